/*
 * Drives the SysListView32 control through window messages and simulated mouse and keyboard input,
 * then checks its replies, the notifications its parent receives and the pixels it paints. The
 * fixtures build lists under a shared parent window, while the owner-draw test at the end makes a
 * parent of its own. Where a test must answer the control, it swaps in a window procedure that
 * logs into static or global state, so that state is reset before the step being measured and the
 * procedure is put back afterwards. Input is posted and painting is deferred, so focus, selection
 * and pixels are read only after a pump or a forced update.
 */
#include <string>
#include <vector>

#include "ctl_look_support.h"
#include "ctl_test_support.h"
#include "kr/recording_dc.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;
using ctltest::Note;
using ctltest::Notes;

namespace {

// Lists built here have the control ID 80, which is the number the expected notifications carry.
class ListViewTest : public CtlTest {
 protected:
  // Each column is 80 pixels wide, so column k starts at 80 * k. The hit test and the header click
  // below rely on that arithmetic.
  HWND MakeReport(DWORD style = 0) {
    HWND lv = Make("SysListView32", "", LVS_REPORT | style, 80, 10, 10, 400, 300);
    const char* names[] = {"\xb4\xfa\xc2\xeb", "Name", "Price"};  // 代码
    for (int i = 0; i < 3; ++i) {
      LVCOLUMNA c{};
      c.mask = LVCF_TEXT | LVCF_WIDTH;
      c.pszText = (LPSTR)names[i];
      c.cx = 80;
      SendMessageA(lv, LVM_INSERTCOLUMNA, i, (LPARAM)&c);
    }
    return lv;
  }
  // Inserting at an occupied index pushes the rows from there on down by one. The name goes into
  // sub-item 1; column 2 is never filled, which is why its cell reads back empty. `param` is what
  // the sort callback later compares.
  static int Add(HWND lv, int at, const char* code, const char* name, LPARAM param) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = (LPSTR)code;
    it.lParam = param;
    // The index the control returns, not `at`, addresses the sub-item text that follows.
    int i = (int)SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = (LPSTR)name;
    SendMessageA(lv, LVM_SETITEMTEXTA, i, (LPARAM)&sub);
    return i;
  }
  // The row travels in wParam and the column inside the structure. The buffer starts zeroed, so a
  // row that yields no text reads as an empty string.
  static std::string Cell(HWND lv, int i, int sub) {
    char buf[64] = {0};
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(lv, LVM_GETITEMTEXTA, i, (LPARAM)&it);
    return buf;
  }
};

// A negative result puts the first argument ahead, so the larger value comes first: for 3 and 2 it
// returns -1. Comparing instead of subtracting avoids squeezing a pointer-sized difference into an
// int.
int CALLBACK ByParamDesc(LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : a > b ? -1 : 0; }

// The third insertion goes to index 0, so the rows carry the params 3, 1, 2 from top to bottom;
// the expected cells follow from that order.
TEST_F(ListViewTest, ItemsSubItemsSortAndDelete) {
  HWND lv = MakeReport();
  EXPECT_EQ(Add(lv, 0, "600000", "\xc6\xd6\xb7\xa2", 1), 0);
  EXPECT_EQ(Add(lv, 1, "000001", "PingAn", 2), 1);
  EXPECT_EQ(Add(lv, 0, "000002", "Vanke", 3), 0);  // inserted at the front
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 3);
  struct Case {
    int item, sub;
    std::string text;
  } cases[] = {{0, 0, "000002"}, {0, 1, "Vanke"}, {1, 1, "\xc6\xd6\xb7\xa2"}, {2, 0, "000001"}, {2, 2, ""}};
  for (const Case& c : cases) EXPECT_EQ(Cell(lv, c.item, c.sub), c.text) << c.item << "," << c.sub;

  // LVM_SORTITEMS hands the callback the lParam of two items, not their indexes. The params 3, 1,
  // 2 become 3, 2, 1, which swaps the last two rows.
  SendMessageA(lv, LVM_SORTITEMS, 0, (LPARAM)ByParamDesc);
  EXPECT_EQ(Cell(lv, 0, 0), "000002");
  EXPECT_EQ(Cell(lv, 1, 0), "000001");
  EXPECT_EQ(Cell(lv, 2, 1), "\xc6\xd6\xb7\xa2");

  // Dropping the notes from the insertions leaves just what the deletion sends to be compared.
  Notes().clear();
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETEITEM, 1, 0));
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_NOTIFY, 0, 80, (int)LVN_DELETEITEM}}));
  // Two rows are left, so index 5 is out of range and the call must report failure.
  EXPECT_FALSE(SendMessageA(lv, LVM_DELETEITEM, 5, 0));
  LVFINDINFOA fi{LVFI_STRING, "600000", 0, {0, 0}, 0};
  // A start of -1 makes the search include row 0. With the middle row gone, 600000 has moved up
  // from index 2 to 1.
  EXPECT_EQ(SendMessageA(lv, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&fi), 1);
}

TEST_F(ListViewTest, SelectionStatesAndTheirNotifications) {
  HWND lv = MakeReport(LVS_SINGLESEL);
  for (int i = 0; i < 4; ++i) Add(lv, i, std::to_string(i).c_str(), "x", i);
  Notes().clear();
  LVITEMA st{};
  // stateMask names the bits to change and state gives their new values, so equal values switch
  // both bits on. The same structure serves for both rows.
  st.state = st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(lv, LVM_SETITEMSTATE, 1, (LPARAM)&st);
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_NOTIFY, 0, 80, (int)LVN_ITEMCHANGING}, {WM_NOTIFY, 0, 80, (int)LVN_ITEMCHANGED}}));
  SendMessageA(lv, LVM_SETITEMSTATE, 3, (LPARAM)&st);
  // Row 1 was selected a moment ago; with LVS_SINGLESEL selecting row 3 must clear it, so the
  // count stays at one.
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 3);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 3);
  // The search begins after the given index and leaves it out. From row 3, itself selected,
  // nothing follows, hence -1; from row 1 with no condition the answer is simply 2.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, 3, LVNI_SELECTED), -1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, 1, LVNI_ALL), 2);

  // Keyboard: Up moves the focus and the selection.
  SetFocus(lv);
  Pump();
  ti::PressKey(VK_UP);
  Pump();
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);

  // A click on the first row's label selects it; NM_CLICK comes with the button's release.
  RECT r{LVIR_LABEL, 0, 0, 0};
  // The rectangle's left member carries the part code in and is overwritten with the left edge, so
  // it has to be set again before the structure can be reused for another query.
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&r));
  Notes().clear();
  ti::Click(ti::ClientPoint(lv, r.left + 5, r.top + 2));
  Pump();
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
  ASSERT_FALSE(Notes().empty());
  EXPECT_EQ(Notes().back(), (Note{WM_NOTIFY, 80, (int)NM_CLICK}));
  LVHITTESTINFO hi{};
  // Two columns of 80 make 160, so a point 5 pixels into the label moves into column 2 on the same
  // row. The message returns the row and stores the column in iSubItem.
  hi.pt = POINT{r.left + 5 + 160, r.top + 2};
  EXPECT_EQ(SendMessageA(lv, LVM_SUBITEMHITTEST, 0, (LPARAM)&hi), 0);
  EXPECT_EQ(hi.iSubItem, 2);
}

// A hot item is recognised in two ways: by what LVM_GETHOTITEM returns, and by the extra
// text-coloured pixels its underline adds to the row.
TEST_F(ListViewTest, AnItemAClickMayActivateIsUnderlinedUnderTheMouse) {
  HWND lv = MakeReport();
  Add(lv, 0, "600000", "PFYH", 0);
  Add(lv, 1, "600036", "ZSYH", 1);
  RECT row0{}, row1{};
  row0.left = row1.left = LVIR_LABEL;
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&row0);
  SendMessageA(lv, LVM_GETITEMRECT, 1, (LPARAM)&row1);
  // Pending painting is flushed first; otherwise the count would describe the row as it looked
  // before the last mouse message.
  auto ink = [&](RECT r) {
    UpdateWindow(lv);
    return looktest::Count(lv, r, GetSysColor(COLOR_WINDOWTEXT));
  };
  const int plain0 = ink(row0), plain1 = ink(row1);
  const LPARAM over1 = MAKELPARAM(row1.left + 5, (row1.top + row1.bottom) / 2);
  // Underlining alone, or activation alone, makes no item hot.
  for (DWORD ex : {DWORD(LVS_EX_UNDERLINEHOT), DWORD(LVS_EX_TWOCLICKACTIVATE)}) {
    // A mask of all ones replaces the whole extended style, so bits set in the previous pass do
    // not linger into this one.
    SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, ~0u, ex);
    SendMessageA(lv, WM_MOUSEMOVE, 0, over1);
    EXPECT_EQ(SendMessageA(lv, LVM_GETHOTITEM, 0, 0), -1) << ex;
  }
  for (DWORD activate : {DWORD(LVS_EX_ONECLICKACTIVATE), DWORD(LVS_EX_TWOCLICKACTIVATE)}) {
    SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, ~0u, LVS_EX_UNDERLINEHOT | activate);
    SendMessageA(lv, WM_MOUSEMOVE, 0, over1);
    EXPECT_EQ(SendMessageA(lv, LVM_GETHOTITEM, 0, 0), 1);
    EXPECT_GT(ink(row1), plain1);
    // The other row's count must not move, which shows that just the item under the mouse is
    // underlined.
    EXPECT_EQ(ink(row0), plain0);
    // Leaving must clear the hot item and repaint its row, so the count comes back to the plain
    // value and the next pass starts from the same state.
    SendMessageA(lv, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(SendMessageA(lv, LVM_GETHOTITEM, 0, 0), -1);
    EXPECT_EQ(ink(row1), plain1);
  }
  DestroyWindow(lv);
}

// LVS_EX_FLATSB: the list's own scroll bars lose their raised edges, and get them back.
TEST_F(ListViewTest, FlatScrollBarsDrawNoRaisedEdges) {
  // Sixty rows are far more than a 300-pixel-high list can show, so the vertical bar has something
  // to scroll.
  HWND lv = MakeReport(WS_VSCROLL);
  for (int i = 0; i < 60; ++i) Add(lv, i, "600000", "PFYH", i);
  UpdateWindow(lv);
  RECT client{}, window{};
  GetClientRect(lv, &client);
  GetWindowRect(lv, &window);
  // A client area narrower than the window shows that the bar takes up room. Without it the arrow
  // rectangle below would point at something else, so the test stops here.
  ASSERT_LT(client.right, window.right - window.left) << "the rows need a vertical bar";
  const int thick = GetSystemMetrics(SM_CXVSCROLL);
  // The bar's first arrow, just right of the client area.
  const RECT arrow{client.right, 0, client.right + thick, thick};
  // The bars belong to the non-client area, so RDW_FRAME is needed to repaint them, and
  // RDW_UPDATENOW makes that happen before the pixels are counted.
  auto edges = [&] {
    RedrawWindow(lv, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    return looktest::Count(lv, arrow, GetSysColor(COLOR_3DHIGHLIGHT));
  };
  EXPECT_GT(edges(), 0);
  // Here the mask names just this one bit, so the other extended styles are left as they were; the
  // later call with the same mask and a value of 0 clears it again.
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FLATSB, LVS_EX_FLATSB);
  EXPECT_EQ(edges(), 0);
  // No highlight pixels would also be found if nothing had been drawn, so the shadow colour
  // confirms that the arrow is there.
  EXPECT_GT(looktest::Count(lv, arrow, GetSysColor(COLOR_3DSHADOW)), 0) << "the arrow's frame";
  looktest::Capture(lv, "listview_flat_scrollbars");
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FLATSB, 0);
  EXPECT_GT(edges(), 0);
  DestroyWindow(lv);
}

TEST_F(ListViewTest, OwnerDataAsksTheParentForText) {
  // A member function of a local class cannot reach ordinary locals of the enclosing function, so
  // the counter is static. It keeps its value when the test is repeated in one process, hence the
  // reset below.
  static int imagesAsked;
  imagesAsked = 0;
  struct Spy {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_NOTIFY && ((NMHDR*)l)->code == LVN_GETDISPINFOA) {
        auto* di = (NMLVDISPINFOA*)l;
        // The mask says which members the control wants, and one request may ask for image and
        // text together, so each bit is tested separately.
        if (di->item.mask & LVIF_IMAGE) {
          ++imagesAsked;
          di->item.iImage = 0;
        }
        // pszText points at a buffer the control supplies, and cchTextMax bounds what may be
        // written there. Row 9999, column 2 gives "r9999c2".
        if (di->item.mask & LVIF_TEXT)
          snprintf(di->item.pszText, (size_t)di->item.cchTextMax, "r%dc%d", di->item.iItem, di->item.iSubItem);
        return 0;
      }
      return ctltest::ParentProc(h, m, w, l);
    }
  };
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)Spy::Proc);
  HWND lv = MakeReport(LVS_OWNERDATA);
  // With LVS_OWNERDATA no items are inserted: the list is told only how many there are, and the
  // last valid index is 9999.
  SendMessageA(lv, LVM_SETITEMCOUNT, 10000, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 10000);
  EXPECT_EQ(Cell(lv, 9999, 2), "r9999c2");
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)il);
  kr::gdi::RecordingDC dc(400, 300);
  // WM_PRINTCLIENT makes the list paint into the recording DC during the call, so the drawn
  // strings can be searched at once without reading pixels.
  SendMessageA(lv, WM_PRINTCLIENT, (WPARAM)dc.hdc(), 0);
  bool drewFirst = false;
  for (auto& c : dc.CallsNamed("DrawText")) drewFirst |= c.text == "r0c1";
  EXPECT_TRUE(drewFirst);
  // Only the rows on screen are asked for their image, not all ten thousand.
  EXPECT_GT(imagesAsked, 0);
  // Rows holding a 16-pixel image fit fewer than twenty times into 300 pixels, so 100 leaves room
  // for several requests per row while still catching a walk through the whole list.
  EXPECT_LT(imagesAsked, 100);
  // The list lets go of the image list before it is destroyed, so no later paint can use a dead
  // handle.
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  ImageList_Destroy(il);
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
}

TEST_F(ListViewTest, HeaderClickBecomesColumnClick) {
  HWND lv = MakeReport();
  HWND hd = (HWND)SendMessageA(lv, LVM_GETHEADER, 0, 0);
  ASSERT_TRUE(hd);
  EXPECT_EQ(SendMessageA(hd, HDM_GETITEMCOUNT, 0, 0), 3);
  RECT r{};
  SendMessageA(hd, HDM_GETITEMRECT, 1, (LPARAM)&r);
  EXPECT_EQ(r.left, 80);
  Notes().clear();
  // Column 1 covers x from 80 to 160 in the header, so 120 is its middle, well away from the
  // dividers, where a press would start a resize instead.
  ti::Click(ti::ClientPoint(hd, 120, 5));
  Pump();
  // The click may bring other notifications too, so the column click is looked for anywhere in the
  // log and not just at its end.
  EXPECT_NE(std::find(Notes().begin(), Notes().end(), Note{WM_NOTIFY, 80, (int)LVN_COLUMNCLICK}), Notes().end());
}

}  // namespace

namespace {

class ListModesTest : public CtlTest {
 protected:
  // Items are named a0, a1 and so on, and carry the control ID 81. A report made this way has no
  // columns yet; the caller has to insert one before its rows have cells to show.
  HWND MakeView(DWORD style, int n, int w, int h) {
    HWND lv = Make("SysListView32", "", style, 81, 10, 10, w, h);
    for (int i = 0; i < n; ++i) {
      std::string t = "a" + std::to_string(i);
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = (LPSTR)t.c_str();
      SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    }
    return lv;
  }
  // Starting from (-1, -1) keeps a failed query from passing for an item that really stands at (0,
  // 0).
  static POINT Pos(HWND lv, int i) {
    POINT p{-1, -1};
    SendMessageA(lv, LVM_GETITEMPOSITION, i, (LPARAM)&p);
    return p;
  }
  // `code` is one of the LVIR_ values; it goes in through the left member, which the reply then
  // overwrites with the edge.
  static RECT Part(HWND lv, int i, int code) {
    RECT r{code, 0, 0, 0};
    SendMessageA(lv, LVM_GETITEMRECT, i, (LPARAM)&r);
    return r;
  }
  // Returns the item's index, or -1 for a miss. `flags` tells which part was hit and is written in
  // both cases.
  static int Hit(HWND lv, int x, int y, UINT* flags) {
    LVHITTESTINFO hi{};
    hi.pt = POINT{x, y};
    int i = (int)SendMessageA(lv, LVM_HITTEST, 0, (LPARAM)&hi);
    *flags = hi.flags;
    return i;
  }
  static int Focused(HWND lv) { return (int)SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED); }
  void Press(UINT vk) {
    ti::PressKey(vk);
    Pump();
  }
};

TEST_F(ListModesTest, ListColumnsHitTestAndArrows) {
  HWND lv = MakeView(LVS_LIST | LVS_SINGLESEL, 10, 300, 100);
  // A fixed column width makes the expected positions independent of how wide the labels are.
  ASSERT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, 60));
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 60);
  int rowH = HIWORD(SendMessageA(lv, LVM_GETITEMSPACING, TRUE, 0));
  RECT rc;
  GetClientRect(lv, &rc);
  // Only whole rows count towards a column. Items run down a column before starting the next: if
  // per were 5, item 7 would stand at x = 7 / 5 * 60 = 60 and y = 7 % 5 = 2 rows down.
  int per = rc.bottom / rowH;
  ASSERT_GE(per, 2);
  ASSERT_LT(per, 10);  // two columns at least
  for (int i = 0; i < 10; ++i) {
    POINT p = Pos(lv, i);
    EXPECT_EQ(p.x, i / per * 60) << i;
    EXPECT_EQ(p.y, i % per * rowH) << i;
    RECT b = Part(lv, i, LVIR_BOUNDS);
    EXPECT_EQ(b.left, p.x) << i;
    EXPECT_EQ(b.bottom - b.top, rowH) << i;
  }
  UINT flags = 0;
  int last = 9;
  RECT label = Part(lv, last, LVIR_LABEL);
  EXPECT_EQ(Hit(lv, label.left + 2, label.top + 2, &flags), last);
  EXPECT_EQ(flags, (UINT)LVHT_ONITEMLABEL);
  EXPECT_EQ(Hit(lv, label.right + 4, label.top + 2, &flags), -1);  // the empty rest of the cell
  // x = 125 lies in the third column. It is empty when two columns hold the ten items, that is,
  // when per is at least 5.
  EXPECT_EQ(Hit(lv, 2 * 60 + 5, 2, &flags), -1);                   // a column with no items
  EXPECT_EQ(flags, (UINT)LVHT_NOWHERE);

  // A click selects; the arrows walk the columns.
  RECT first = Part(lv, 0, LVIR_LABEL);
  ti::Click(ti::ClientPoint(lv, first.left + 2, first.top + 2));
  Pump();
  EXPECT_EQ(Focused(lv), 0);
  // Each key starts from where the one before left the focus. Right moves one column, from 1 to 1
  // + per; the second Right would need item 1 + 2 * per, which is past the end, so the focus
  // stays. Up at item 0 stays too. Under LVS_SINGLESEL the selection must follow each time.
  struct Key {
    UINT vk;
    int focus;
  } keys[] = {{VK_DOWN, 1},   {VK_RIGHT, 1 + per}, {VK_RIGHT, 1 + per}, {VK_LEFT, 1}, {VK_UP, 0},
              {VK_UP, 0},     {VK_END, 9},         {VK_HOME, 0}};
  for (const Key& k : keys) {
    Press(k.vk);
    EXPECT_EQ(Focused(lv), k.focus) << k.vk;
    EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), k.focus) << k.vk;
  }
}

// Check lists and stock lists put their small image before the first column's text: the
// row grows to hold it, and a click on it hits the icon, not the label.
TEST_F(ListModesTest, ReportRowsShowTheirSmallImage) {
  HWND lv = MakeView(LVS_REPORT, 2, 200, 100);
  LVCOLUMNA c{};
  c.mask = LVCF_WIDTH;
  c.cx = 120;
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&c);
  RECT bare = Part(lv, 0, LVIR_ICON);
  EXPECT_EQ(bare.right, bare.left);  // nothing to show without an image list

  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
  HBITMAP red = looktest::SolidPicture(RGB(255, 0, 0));
  // ImageList_Add copies the bitmap's pixels, so the bitmap can be deleted straight away.
  ImageList_Add(il, red, nullptr);
  DeleteObject(red);
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)il);

  RECT icon = Part(lv, 1, LVIR_ICON), label = Part(lv, 1, LVIR_LABEL), row = Part(lv, 1, LVIR_BOUNDS);
  EXPECT_EQ(icon.right - icon.left, 16);
  // The row must hold the 16-pixel image with at least one pixel to spare.
  EXPECT_GE(row.bottom - row.top, 17);
  EXPECT_GE(icon.top, row.top);
  EXPECT_LE(icon.bottom, row.bottom);
  // The label starts exactly where the icon ends, so no strip between them belongs to neither
  // part.
  EXPECT_EQ(label.left, icon.right);
  UINT flags = 0;
  EXPECT_EQ(Hit(lv, icon.left + 3, icon.top + 3, &flags), 1);
  EXPECT_EQ(flags, (UINT)LVHT_ONITEMICON);
  EXPECT_EQ(Hit(lv, label.left + 10, label.top + 3, &flags), 1);
  EXPECT_EQ(flags, (UINT)LVHT_ONITEMLABEL);
  UpdateWindow(lv);
  // The centre of the icon rectangle must be red: the items were inserted without an image index
  // and show image 0, the only one in the list.
  EXPECT_EQ(looktest::Pixel(lv, icon.left + 8, icon.top + 8), RGB(255, 0, 0));
  // The window goes before the image list, since the list still refers to it.
  DestroyWindow(lv);
  ImageList_Destroy(il);
}

TEST_F(ListModesTest, IconGridPositionsArrangeAndArrows) {
  HWND lv = MakeView(LVS_ICON, 6, 250, 220);
  DWORD spacing = (DWORD)SendMessageA(lv, LVM_GETITEMSPACING, FALSE, 0);
  int cx = LOWORD(spacing), cy = HIWORD(spacing);
  // The cell width is pinned because perRow depends on it: 250 / 75 gives 3, so items 0 to 2 fill
  // the first row and 3 to 5 the second. Item 4 then stands at x = 4 % 3 * 75 = 75, y = cy.
  ASSERT_EQ(cx, 75);
  int perRow = 250 / cx;
  for (int i = 0; i < 6; ++i) {
    POINT p = Pos(lv, i);
    EXPECT_EQ(p.x, i % perRow * cx) << i;
    EXPECT_EQ(p.y, i / perRow * cy) << i;
  }
  // The icon sits centred above its label; each answers the hit test as itself.
  RECT icon = Part(lv, 4, LVIR_ICON), label = Part(lv, 4, LVIR_LABEL);
  EXPECT_EQ((icon.left + icon.right) / 2, (label.left + label.right) / 2);
  EXPECT_LE(icon.bottom, label.top);
  UINT flags = 0;
  EXPECT_EQ(Hit(lv, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2, &flags), 4);
  EXPECT_EQ(flags, (UINT)LVHT_ONITEMICON);
  EXPECT_EQ(Hit(lv, (label.left + label.right) / 2, label.top + 2, &flags), 4);
  EXPECT_EQ(flags, (UINT)LVHT_ONITEMLABEL);
  // A point level with the icon but beside it hits nothing: an item answers for its icon and
  // label, not for its whole cell.
  EXPECT_EQ(Hit(lv, icon.left - 12, icon.top, &flags), -1);

  LVITEMA sel{};
  sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(lv, LVM_SETITEMSTATE, 0, (LPARAM)&sel);
  SetFocus(lv);
  // With three per row the focus goes 0, 1, 4, 3, 3, 0. The second Left is at the start of its row
  // and must not wrap back to item 2.
  struct Key {
    UINT vk;
    int focus;
  } keys[] = {{VK_RIGHT, 1}, {VK_DOWN, 1 + perRow}, {VK_LEFT, perRow}, {VK_LEFT, perRow}, {VK_UP, 0}};
  for (const Key& k : keys) {
    Press(k.vk);
    EXPECT_EQ(Focused(lv), k.focus) << k.vk;
  }

  // A moved item stays put until the view is arranged again.
  ASSERT_TRUE(SendMessageA(lv, LVM_SETITEMPOSITION, 5, MAKELPARAM(10, 300)));
  EXPECT_EQ(Pos(lv, 5).x, 10);
  EXPECT_EQ(Pos(lv, 5).y, 300);
  Press(VK_DOWN);  // from item 0 the nearest below in its column
  // Item 3 stands directly under item 0 and wins over item 5, which was moved to (10, 300) and is
  // also below.
  EXPECT_EQ(Focused(lv), perRow);
  ASSERT_TRUE(SendMessageA(lv, LVM_ARRANGE, LVA_DEFAULT, 0));
  // Arranging puts item 5 back in the grid, at x = 5 % 3 * 75 = 150 in the second row.
  EXPECT_EQ(Pos(lv, 5).x, 5 % perRow * cx);
  EXPECT_EQ(Pos(lv, 5).y, 5 / perRow * cy);
  ASSERT_TRUE(SendMessageA(lv, LVM_ARRANGE, LVA_ALIGNLEFT, 0));
  RECT rc;
  GetClientRect(lv, &rc);
  // Aligned left, the grid fills column by column, so division and remainder change places. With
  // two items to a column, item 5 would land in the third column, second row.
  int perCol = rc.bottom / cy;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Pos(lv, i).x, i / perCol * cx) << i;
    EXPECT_EQ(Pos(lv, i).y, i % perCol * cy) << i;
  }

  // The small-icon view fills rows of narrower cells; the report view does not arrange.
  SetWindowLongA(lv, GWL_STYLE, (LONG)((GetWindowLongA(lv, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_SMALLICON));
  // The positions still come from the previous view, so they are laid out afresh before being
  // compared with the smaller cells.
  SendMessageA(lv, LVM_ARRANGE, LVA_DEFAULT, 0);
  DWORD small = (DWORD)SendMessageA(lv, LVM_GETITEMSPACING, TRUE, 0);
  int sx = LOWORD(small), sy = HIWORD(small);
  int perSmall = 250 / sx;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Pos(lv, i).x, i % perSmall * sx) << i;
    EXPECT_EQ(Pos(lv, i).y, i / perSmall * sy) << i;
  }
  // Only the view-type bits are exchanged; the window's other styles have to survive the switch.
  SetWindowLongA(lv, GWL_STYLE, (LONG)((GetWindowLongA(lv, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT));
  EXPECT_FALSE(SendMessageA(lv, LVM_ARRANGE, LVA_DEFAULT, 0));
}

}  // namespace

namespace {

// The text is copied because the notification's pointer is good only while the message is handled.
// hasText keeps a null pointer, meaning a cancelled edit, apart from an empty label.
struct LvLabelNote {
  UINT code;
  int item;
  bool hasText;
  std::string text;
};
std::vector<LvLabelNote> g_lvLabels;
// The parent's answers: nonzero at the beginning refuses the edit, while nonzero at the end
// accepts the new text. The defaults therefore let an edit start and succeed.
LRESULT g_lvBegin = 0, g_lvEnd = TRUE;

// Every WM_NOTIFY structure begins with the header, so only hdr is read until the code shows that
// the rest really is an NMLVDISPINFOA.
LRESULT CALLBACK LvLabelParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY) {
    auto* di = (NMLVDISPINFOA*)l;
    if (di->hdr.code == LVN_BEGINLABELEDITA || di->hdr.code == LVN_ENDLABELEDITA) {
      g_lvLabels.push_back({di->hdr.code, di->item.iItem, di->item.pszText != nullptr,
                            di->item.pszText ? di->item.pszText : ""});
      return di->hdr.code == LVN_BEGINLABELEDITA ? g_lvBegin : g_lvEnd;
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

class ListLabelTest : public ListModesTest {
 protected:
  // The base SetUp comes first because it provides parent_. The answers are reset here since a
  // test may leave them changed.
  void SetUp() override {
    ListModesTest::SetUp();
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)LvLabelParent);
    g_lvLabels.clear();
    g_lvBegin = 0;
    g_lvEnd = TRUE;
  }
  // The usual procedure goes back before the base class tears the window down, so messages sent
  // during teardown no longer reach the label log.
  void TearDown() override {
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    ListModesTest::TearDown();
  }
  static std::string Label(HWND lv, int i) {
    char buf[64] = {0};
    LVITEMA it{};
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(lv, LVM_GETITEMTEXTA, i, (LPARAM)&it);
    return buf;
  }
};

// The label changes only when Return ends the edit and the parent agrees. A refusal or Escape must
// leave "a1" in place.
TEST_F(ListLabelTest, EditAcceptedRefusedCancelledInEachView) {
  struct Case {
    DWORD view;
    UINT endKey;
    LRESULT parentSays;
    const char* label;
  } cases[] = {
      {LVS_LIST, VK_RETURN, TRUE, "\xd0\xc2"},  // 新
      {LVS_ICON, VK_RETURN, FALSE, "a1"},
      {LVS_SMALLICON, VK_ESCAPE, TRUE, "a1"},
      {LVS_REPORT, VK_RETURN, TRUE, "\xd0\xc2"},
  };
  int id = 120;
  for (const Case& c : cases) {
    HWND lv = Make("SysListView32", "", c.view | LVS_EDITLABELS, id++, 10, 10, 300, 200);
    // Without a column a report row has no label area for the editor to cover.
    if (c.view == LVS_REPORT) {
      LVCOLUMNA col{};
      col.mask = LVCF_WIDTH;
      col.cx = 100;
      SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
    }
    for (int i = 0; i < 3; ++i) {
      std::string t = "a" + std::to_string(i);
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = (LPSTR)t.c_str();
      SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    }
    g_lvLabels.clear();
    g_lvEnd = c.parentSays;
    HWND edit = (HWND)SendMessageA(lv, LVM_EDITLABELA, 1, 0);
    ASSERT_TRUE(edit) << c.view;
    EXPECT_EQ((HWND)SendMessageA(lv, LVM_GETEDITCONTROL, 0, 0), edit);
    // The edit lies over the label.
    RECT label = Part(lv, 1, LVIR_LABEL), er;
    // The edit's rectangle is in screen coordinates and the label's in client ones, so the label
    // corner is converted before comparing. The tolerance allows for the editor's border.
    GetWindowRect(edit, &er);
    POINT lt{label.left, label.top};
    ClientToScreen(lv, &lt);
    EXPECT_NEAR(er.top, lt.y, 2) << c.view;
    EXPECT_NEAR(er.left, lt.x, 3) << c.view;
    EXPECT_EQ(Text(edit), "a1");
    // The typed character is expected to replace "a1" rather than join it, so the editor has to
    // open with its whole text selected.
    ti::Type("\xd0\xc2");
    Pump();
    ti::PressKey(c.endKey);
    Pump();
    EXPECT_EQ(Label(lv, 1), c.label) << c.view;
    EXPECT_FALSE(IsWindow(edit));
    ASSERT_EQ(g_lvLabels.size(), 2u) << c.view;
    EXPECT_EQ(g_lvLabels[0].code, LVN_BEGINLABELEDITA);
    EXPECT_EQ(g_lvLabels[0].item, 1);
    EXPECT_EQ(g_lvLabels[0].text, "a1");
    EXPECT_EQ(g_lvLabels[1].code, LVN_ENDLABELEDITA);
    // Return hands the parent the typed text even when it is going to refuse it; Escape reports a
    // null pointer instead.
    EXPECT_EQ(g_lvLabels[1].hasText, c.endKey == VK_RETURN) << c.view;
    DestroyWindow(lv);
  }
}

// Editing by mouse takes a click on an item that is already selected, followed by a wait long
// enough to rule out a double click.
TEST_F(ListLabelTest, SecondClickEditsAndDeletionCancels) {
  HWND lv = Make("SysListView32", "", LVS_LIST | LVS_EDITLABELS, 130, 10, 10, 300, 200);
  for (int i = 0; i < 3; ++i) {
    std::string t = "a" + std::to_string(i);
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = (LPSTR)t.c_str();
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  RECT label = Part(lv, 2, LVIR_LABEL);
  POINT at = ti::ClientPoint(lv, label.left + 2, label.top + 2);
  ti::Click(at);
  Pump();
  // The first click only selects, however long one waits. The pause also keeps the next click from
  // counting as the second half of a double click.
  clock_.Advance(1000);
  Pump();
  EXPECT_FALSE(SendMessageA(lv, LVM_GETEDITCONTROL, 0, 0));
  ti::Click(at);
  Pump();
  // One millisecond past the double-click time, the delayed start of the edit comes due; the pump
  // then delivers it.
  clock_.Advance(GetDoubleClickTime() + 1);
  Pump();
  HWND edit = (HWND)SendMessageA(lv, LVM_GETEDITCONTROL, 0, 0);
  ASSERT_TRUE(edit);
  // This drops the note for the start of the edit, so the one expected below is the cancellation
  // caused by deleting the item.
  g_lvLabels.clear();
  SendMessageA(lv, LVM_DELETEITEM, 2, 0);
  EXPECT_FALSE(IsWindow(edit));
  ASSERT_EQ(g_lvLabels.size(), 1u);
  EXPECT_FALSE(g_lvLabels[0].hasText);
  // A parent that says no to the start leaves no editor.
  g_lvBegin = TRUE;
  EXPECT_FALSE(SendMessageA(lv, LVM_EDITLABELA, 0, 0));
  EXPECT_FALSE(SendMessageA(lv, LVM_GETEDITCONTROL, 0, 0));
}

}  // namespace

namespace {
// The owner of an owner-drawn report: answers the row height it is told and fills each row
// it is asked to draw with a colour of the row's own.
struct OwnerLog {
  UINT height = 30;
  // These are copies taken as the messages arrive. Their plain values can be checked later, but a
  // copied hDC is no longer usable once its message has returned.
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
} g_owner;

// Rows 0, 1 and 2 get a red value of 40, 100 and 160, so a pixel shows which row was drawn there.
// From row 4 on the value would exceed a byte and wrap.
COLORREF RowColour(UINT i) { return RGB(40 + 60 * i, 200, 10); }

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MEASUREITEM) {
    auto* mis = (MEASUREITEMSTRUCT*)l;
    // The structure is logged before the height is filled in, so the log shows what the control
    // sent.
    g_owner.measured.push_back(*mis);
    mis->itemHeight = g_owner.height;
    return TRUE;
  }
  if (m == WM_DRAWITEM) {
    auto* dis = (const DRAWITEMSTRUCT*)l;
    g_owner.drawn.push_back(*dis);
    HBRUSH b = CreateSolidBrush(RowColour(dis->itemID));
    FillRect(dis->hDC, &dis->rcItem, b);
    DeleteObject(b);
    return TRUE;
  }
  return DefWindowProcA(h, m, w, l);
}
}  // namespace

TEST(ListViewOwnerDraw, ReportRowsAreMeasuredAndDrawnByTheOwner) {
  // A window class can be registered only once per process under one name. The static keeps the
  // first result, so a repeated run does not fail on a second registration.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "LvOwnerDrawParent";
    return RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  // The log must be clean before the windows are created, since the row height is asked for during
  // creation, before there are columns or items.
  g_owner = OwnerLog{};
  HWND owner = CreateWindowExA(0, "LvOwnerDrawParent", "", WS_POPUP | WS_VISIBLE, 40, 40, 420, 300, nullptr,
                               nullptr, nullptr, nullptr);
  HWND lv = CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                            LVS_SHOWSELALWAYS, 0, 0, 400, 280, owner, (HMENU)91, nullptr, nullptr);
  ASSERT_FALSE(g_owner.measured.empty());
  EXPECT_EQ(g_owner.measured[0].CtlType, (UINT)ODT_LISTVIEW);
  EXPECT_EQ(g_owner.measured[0].CtlID, 91u);
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = (LPSTR) "col";
    c.cx = 120;
    SendMessageA(lv, LVM_INSERTCOLUMNA, i, (LPARAM)&c);
  }
  for (int i = 0; i < 3; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = i;
    it.pszText = (LPSTR) "600000";
    it.lParam = 100 + i;
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  LVITEMA sel{};
  sel.stateMask = sel.state = LVIS_SELECTED;
  SendMessageA(lv, LVM_SETITEMSTATE, 1, (LPARAM)&sel);
  // Painting waits for the pump, so after this clear the log should hold one full drawing per row,
  // in row order.
  g_owner.drawn.clear();
  kr::test::PumpPending();

  ASSERT_EQ(g_owner.drawn.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const DRAWITEMSTRUCT& d = g_owner.drawn[i];
    EXPECT_EQ(d.CtlType, (UINT)ODT_LISTVIEW);
    EXPECT_EQ(d.CtlID, 91u);
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemAction, (UINT)ODA_DRAWENTIRE);
    EXPECT_EQ(d.hwndItem, lv);
    EXPECT_EQ(d.itemData, (ULONG_PTR)(100 + i));
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1);
    // The owner's height is the row height everywhere: paint, item rectangles, hit tests.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, i, (LPARAM)&r));
    EXPECT_EQ(d.rcItem.top, r.top);
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 30);
    EXPECT_EQ(r.bottom - r.top, 30);
    // x = 200 lies in the second column, which spans 120 to 240, so the owner's rectangle must
    // cover the whole row and not just the first cell.
    EXPECT_EQ(looktest::Pixel(lv, 200, (d.rcItem.top + d.rcItem.bottom) / 2), RowColour(i));
  }

  // A new font keeps the owner's height; moving the list asks the owner again.
  g_owner.height = 18;
  SendMessageA(lv, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), TRUE);
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&r);
  // The owner would now answer 18, so a height still at 30 proves that the font change did not ask
  // it.
  EXPECT_EQ(r.bottom - r.top, 30);
  // The position really changes, from (0, 0) to (1, 1), while the size stays; that alone must make
  // the list measure again.
  SetWindowPos(lv, nullptr, 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&r);
  EXPECT_EQ(r.bottom - r.top, 18);

  // Without the style the list draws its own rows and asks nothing.
  DestroyWindow(lv);
  g_owner = OwnerLog{};
  HWND plain = CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 400, 280, owner,
                               (HMENU)92, nullptr, nullptr);
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.pszText = (LPSTR) "1";
  SendMessageA(plain, LVM_INSERTITEMA, 0, (LPARAM)&it);
  // The plain list gets the same kind of call that made the owner-drawn one measure again, so an
  // empty log means the style is what decides.
  SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  kr::test::PumpPending();
  EXPECT_TRUE(g_owner.measured.empty());
  EXPECT_TRUE(g_owner.drawn.empty());
  // Destroying the owner takes its child list with it, and the last pump drains what is left in
  // the queue before another test runs.
  DestroyWindow(owner);
  kr::test::PumpPending();
}
