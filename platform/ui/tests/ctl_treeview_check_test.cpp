/*
 * Exercises a tree view control's check boxes, drag notifications, drag images, image lists and
 * info tips, using window messages plus simulated mouse and keyboard input. The fixture swaps the
 * parent window's procedure for one that writes notifications into globals, so a test acts, pumps
 * the queue where input is involved, and compares what was heard with what the control reports.
 * MakeTree creates the window and its two items, and the measuring helpers need both, so it comes
 * before them. Pixel checks draw into a memory bitmap instead of reading the screen. The info tip
 * test installs a parent procedure of its own.
 */
#include <string>
#include <vector>

#include "afxcmn.h"
#include "ctl_test_support.h"
#include "win/imagelist.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;

namespace {

// One click or drag as the parent heard it. For a click, item stays null and pt stays (0,0),
// because those fields are read from the notification only for drags.
struct Heard {
  UINT code;
  HTREEITEM item;
  POINT pt;
  UINT stateThen;  // the watched item's state image when the notification came
};
// Global, like the variables below, because a window procedure is a plain callback and has no
// pointer to the fixture.
std::vector<Heard> g_heard;
HWND g_tree = nullptr;
HTREEITEM g_watch = nullptr;
// What the parent returns for NM_CLICK. Non-zero claims the click, and the control then leaves the
// check box alone.
LRESULT g_clickAnswer = 0;

// Records clicks and drags and answers 0 to other notifications. It asks the tree for the watched
// item's state from inside the notification, so the value is the one that held before the control
// went on to act.
LRESULT CALLBACK TreeParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY) {
    auto* nm = (NMTREEVIEWA*)l;
    UINT code = nm->hdr.code;
    if (code == NM_CLICK || code == TVN_BEGINDRAGA || code == TVN_BEGINRDRAGA) {
      // The state image index sits in bits 12 to 15 of the item state, so the shift turns 0x2000
      // into 2.
      UINT state = (UINT)SendMessageA(g_tree, TVM_GETITEMSTATE, (WPARAM)g_watch, TVIS_STATEIMAGEMASK) >> 12;
      bool drag = code != NM_CLICK;
      // The cast to NMTREEVIEWA is relied on beyond its header only for the two drag codes; a
      // click is not read any further than hdr.
      g_heard.push_back({code, drag ? nm->itemNew.hItem : nullptr, drag ? nm->ptDrag : POINT{0, 0}, state});
      return code == NM_CLICK ? g_clickAnswer : 0;
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

class TreeCheckTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)TreeParent);
    // The globals outlive a test, so what the previous one heard or answered has to be dropped
    // here.
    g_heard.clear();
    g_clickAnswer = 0;
  }
  void TearDown() override {
    // Put back before the base TearDown, so that messages sent while it runs no longer reach
    // TreeParent, which would query g_tree.
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    g_tree = nullptr;
    CtlTest::TearDown();
  }
  // Can be called several times in one test. The earlier window is destroyed first, and a_ and b_
  // then name items of the new tree, so handles and rectangles taken before the call are stale.
  // g_watch is not updated here.
  void MakeTree(DWORD style) {
    if (tree_) DestroyWindow(tree_);
    tree_ = g_tree = Make("SysTreeView32", "", TVS_HASBUTTONS | TVS_LINESATROOT | style, 90, 10, 10, 200, 300);
    a_ = Add("alpha");
    b_ = Add("beta");
  }
  HTREEITEM Add(const char* text) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = (LPSTR)text;
    return (HTREEITEM)SendMessageA(tree_, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  }
  // The item's state image index: 0 means no box, 1 unchecked, 2 checked.
  UINT Image(HTREEITEM i) { return (UINT)SendMessageA(tree_, TVM_GETITEMSTATE, (WPARAM)i, TVIS_STATEIMAGEMASK) >> 12; }
  RECT Label(HTREEITEM i) {
    RECT r{};
    // TVM_GETITEMRECT reads the item handle from the start of the very rectangle it fills. A
    // 64-bit handle covers both left and top, hence the copy by size. The TRUE in the call asks
    // for the text's rectangle, not the whole row.
    memcpy(&r, &i, sizeof i);
    SendMessageA(tree_, TVM_GETITEMRECT, TRUE, (LPARAM)&r);
    return r;
  }
  // The middle of the check box just left of the label.
  POINT Box(HTREEITEM i) {
    // The offset of 8 holds only while no picture stands between box and label. With a 16-pixel
    // image list the label moves 17 to the right, and the box is then found at 8 + 17 = 25 left of
    // it.
    RECT r = Label(i);
    return ti::ClientPoint(tree_, r.left - 8, (r.top + r.bottom) / 2);
  }
  // A screen point 5 pixels inside the label at mid height. dx and dy shift it, which gives a
  // second point on the same item.
  POINT OnLabel(HTREEITEM i, int dx = 0, int dy = 0) {
    RECT r = Label(i);
    return ti::ClientPoint(tree_, r.left + 5 + dx, (r.top + r.bottom) / 2 + dy);
  }
  HWND tree_ = nullptr;
  HTREEITEM a_ = nullptr, b_ = nullptr;
};

// Follows the state image through mouse, keyboard and direct messages. The steps build on each
// other: each part leaves the boxes in the state the next one expects.
TEST_F(TreeCheckTest, CheckBoxesToggleByClickAndSpace) {
  MakeTree(TVS_CHECKBOXES);
  g_watch = a_;
  EXPECT_EQ(Image(a_), 1u);  // new items start unchecked
  TVHITTESTINFO hi{};
  RECT lr = Label(a_);
  // The same spot that Box clicks, here in client coordinates as TVM_HITTEST wants them. This
  // shows that the clicks below really land on the state icon.
  hi.pt = POINT{lr.left - 8, (lr.top + lr.bottom) / 2};
  EXPECT_EQ((HTREEITEM)SendMessageA(tree_, TVM_HITTEST, 0, (LPARAM)&hi), a_);
  EXPECT_EQ(hi.flags, (UINT)TVHT_ONITEMSTATEICON);

  // NM_CLICK comes while the box still shows the old state; the click selects nothing.
  clock_.Advance(1000);
  ti::Click(Box(a_));
  Pump();
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].code, (UINT)NM_CLICK);
  EXPECT_EQ(g_heard[0].stateThen, 1u);
  EXPECT_EQ(Image(a_), 2u);
  EXPECT_EQ(Image(b_), 1u);
  EXPECT_EQ((HTREEITEM)SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0), nullptr);
  // A second passes before the next click at the same point, so that the pair is not taken for a
  // double click.
  clock_.Advance(1000);
  ti::Click(Box(a_));
  Pump();
  EXPECT_EQ(Image(a_), 1u);
  // A parent that answers NM_CLICK keeps the box as it is; a click on the label does not toggle.
  g_clickAnswer = 1;
  clock_.Advance(1000);
  ti::Click(Box(a_));
  Pump();
  EXPECT_EQ(Image(a_), 1u);
  g_clickAnswer = 0;
  clock_.Advance(1000);
  ti::Click(OnLabel(a_));
  Pump();
  EXPECT_EQ(Image(a_), 1u);

  // Space toggles the caret item.
  SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b_);
  // Key presses go to the window with the focus, and selecting an item by message does not promise
  // to move it there.
  SetFocus(tree_);
  Pump();
  ti::PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(Image(b_), 2u);
  EXPECT_EQ(Image(a_), 1u);
  ti::PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(Image(b_), 1u);

  // The state image is an ordinary part of the state for TVM_SETITEM and TVM_GETITEM.
  TVITEMA it{};
  it.mask = TVIF_STATE;
  it.hItem = b_;
  // TVIS_BOLD is set in state but left out of stateMask, so it must be ignored. Reading back with
  // both bits in the mask gives 0x2000 alone.
  it.state = INDEXTOSTATEIMAGEMASK(2) | TVIS_BOLD;
  it.stateMask = TVIS_STATEIMAGEMASK;
  ASSERT_TRUE(SendMessageA(tree_, TVM_SETITEMA, 0, (LPARAM)&it));
  TVITEMA back{};
  back.mask = TVIF_STATE;
  back.hItem = b_;
  back.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
  ASSERT_TRUE(SendMessageA(tree_, TVM_GETITEMA, 0, (LPARAM)&back));
  EXPECT_EQ(back.state, (UINT)INDEXTOSTATEIMAGEMASK(2));  // outside the mask nothing changed

  // Without the style there is no box: Space and clicks left of the label change nothing.
  MakeTree(0);
  // The new tree has new items, and TreeParent queries g_watch on every click, so it must name one
  // of them.
  g_watch = a_;
  EXPECT_EQ(Image(a_), 0u);
  SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a_);
  SetFocus(tree_);
  Pump();
  ti::PressKey(VK_SPACE);
  clock_.Advance(1000);
  ti::Click(Box(a_));
  Pump();
  EXPECT_EQ(Image(a_), 0u);
}

// Each row presses at a point, moves by (dx, dy) in three steps and releases. The expected code is
// the single drag notification, or 0 when none may come.
TEST_F(TreeCheckTest, MovingPastTheDragDistanceStartsOneDrag) {
  struct Case {
    DWORD style;
    ti::Button button;
    int dx, dy;
    bool onItem;
    UINT expect;  // 0: no drag
  } cases[] = {
      {0, ti::Button::Left, 12, 0, true, TVN_BEGINDRAGA},
      {0, ti::Button::Left, 0, -9, true, TVN_BEGINDRAGA},
      {0, ti::Button::Right, 12, 6, true, TVN_BEGINRDRAGA},
      {0, ti::Button::Left, 3, 3, true, 0},  // within the drag distance
      {0, ti::Button::Left, 12, 0, false, 0},  // pressed below the items
      {TVS_DISABLEDRAGDROP, ti::Button::Left, 12, 0, true, 0},
  };
  // A fresh tree per row keeps selection and drag state from leaking into the next one, and the
  // style can only be given at creation here.
  for (const Case& c : cases) {
    clock_.Advance(1000);
    MakeTree(c.style);
    g_watch = b_;
    g_heard.clear();
    RECT r = Label(b_);
    // Kept in client coordinates because a drag must report where the button went down, not where
    // the pointer passed the drag distance. b_ is the last item, so 40 pixels below it is empty
    // space.
    POINT client = c.onItem ? POINT{r.left + 5, (r.top + r.bottom) / 2} : POINT{r.left + 5, r.bottom + 40};
    POINT down = ti::ClientPoint(tree_, client.x, client.y);
    ti::MoveTo(down);
    ti::ButtonDown(down, c.button);
    Pump();
    // Several moves: the drag, once started, is not announced again.
    for (int step = 1; step <= 3; ++step) {
      // Multiplying before dividing keeps the integer steps even: a dx of 12 gives 4, 8, 12.
      // Dividing step by 3 first would give 0, 0, 12.
      ti::MoveTo(POINT{down.x + c.dx * step / 3, down.y + c.dy * step / 3});
      Pump();
    }
    ti::ButtonUp(POINT{down.x + c.dx, down.y + c.dy}, c.button);
    Pump();
    std::vector<Heard> drags;
    // A press and release may also produce NM_CLICK, which is not what this test counts.
    for (const Heard& hd : g_heard)
      if (hd.code != NM_CLICK) drags.push_back(hd);
    if (!c.expect) {
      EXPECT_TRUE(drags.empty()) << c.dx << "," << c.dy;
      continue;
    }
    ASSERT_EQ(drags.size(), 1u) << c.dx << "," << c.dy;
    EXPECT_EQ(drags[0].code, c.expect);
    EXPECT_EQ(drags[0].item, b_);
    EXPECT_EQ(drags[0].pt.x, client.x);
    EXPECT_EQ(drags[0].pt.y, client.y);
  }
  // A press released before moving, then a plain move with no button, starts nothing.
  MakeTree(0);
  g_heard.clear();
  // The later move of 30 pixels is well past the distance that started drags above, so only the
  // released button can hold a drag back.
  POINT at = OnLabel(a_);
  ti::Click(at);
  ti::MoveTo(POINT{at.x + 30, at.y});
  Pump();
  // TreeParent records nothing but clicks and the two drag codes, so any other code here would be
  // a drag.
  for (const Heard& hd : g_heard) EXPECT_EQ(hd.code, (UINT)NM_CLICK);
}

// Checks the drag image first by its measurements and then by its pixels, with a solid red picture
// that cannot be mistaken for text.
TEST_F(TreeCheckTest, DragImageHoldsTheItemsPictureAndLabel) {
  MakeTree(0);
  // One 16x16 picture of solid red.
  HIMAGELIST icons = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
  HBITMAP red = CreateBitmap(16, 16, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, red);
  RECT all{0, 0, 16, 16};
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // The bitmap has to leave the DC before the image list can read it. ImageList_Add copies the
  // pixels and returns the new index, 0 for the first, so the bitmap can be deleted right after.
  SelectObject(dc, old);
  ASSERT_EQ(ImageList_Add(icons, red, nullptr), 0);
  DeleteObject(red);
  SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)icons);

  // An arbitrary number that is no item handle. The control must recognise that it does not know
  // it and return 0, not follow it as a pointer.
  EXPECT_EQ(SendMessageA(tree_, TVM_CREATEDRAGIMAGE, 0, (LPARAM)(HTREEITEM)0x7777), 0);  // no such item
  auto drag = (HIMAGELIST)SendMessageA(tree_, TVM_CREATEDRAGIMAGE, 0, (LPARAM)a_);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(drag), 1);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(drag, &cx, &cy));
  RECT label = Label(a_);
  // Room for the 16-pixel picture and the label, with 4 pixels of slack: a label 30 wide asks for
  // at least 42.
  EXPECT_GE(cx, 16 + (label.right - label.left) - 4);
  EXPECT_GE(cy, 16);

  // Drawn out: the picture on the left, the label's ink to its right.
  HBITMAP surface = CreateBitmap(cx, cy, 1, 32, nullptr);
  old = SelectObject(dc, surface);
  RECT s{0, 0, cx, cy};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &s, white);
  DeleteObject(white);
  ASSERT_TRUE(ImageList_Draw(drag, 0, dc, 0, 0, ILD_NORMAL));
  // x = 8 is the middle of the 16-pixel picture.
  EXPECT_EQ(GetPixel(dc, 8, cy / 2), RGB(255, 0, 0));
  int ink = 0;
  // Starting at 18 skips the picture. Each pixel in the window text colour adds 1, and more than
  // 10 of them means that a text was drawn.
  for (int x = 18; x < cx; ++x)
    for (int y = 0; y < cy; ++y) ink += GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_GT(ink, 10);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  // The image list made by TVM_CREATEDRAGIMAGE belongs to the caller. The tree's own list is
  // detached before it is destroyed, so the tree does not keep a dead handle.
  ImageList_Destroy(drag);
  SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  ImageList_Destroy(icons);
}

// Runs the same check and drag image features through CTreeCtrl. MakeTree is not used, so tree_
// stays null and the window is destroyed at the end of the test.
TEST_F(TreeCheckTest, WrapperReadsAndSetsChecksAndMakesDragImages) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES, CRect(0, 0, 200, 200), CWnd::FromHandle(parent_), 91));
  // TreeParent is still the parent's procedure and sends its queries to g_tree, so it has to know
  // this window too.
  g_tree = tree.GetSafeHwnd();
  HTREEITEM item = tree.InsertItem("\xd6\xd0\xce\xc4");  // 中文
  EXPECT_FALSE(tree.GetCheck(item));
  EXPECT_TRUE(tree.SetCheck(item));
  EXPECT_TRUE(tree.GetCheck(item));
  EXPECT_EQ(tree.GetItemState(item, TVIS_STATEIMAGEMASK), (UINT)INDEXTOSTATEIMAGEMASK(2));
  EXPECT_TRUE(tree.SetCheck(item, FALSE));
  EXPECT_FALSE(tree.GetCheck(item));
  CImageList* drag = tree.CreateDragImage(item);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->GetImageCount(), 1);
  // CreateDragImage hands over a heap object that the caller deletes.
  delete drag;
  tree.DestroyWindow();
}

}  // namespace

namespace {

// Returns a bitmap w wide and 16 high in one colour, which the caller must delete. The DC gets its
// old bitmap back, so the new one is free for an image list to read.
HBITMAP Solid(HDC dc, int w, COLORREF c) {
  HBITMAP bm = CreateBitmap(w, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  RECT all{0, 0, w, 16};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  return bm;
}

}  // namespace

TEST_F(TreeCheckTest, PicturesStandBetweenTheCheckBoxAndTheLabelTheSelectedOneWhenSelected) {
  MakeTree(TVS_CHECKBOXES | TVS_SHOWSELALWAYS);
  // Measured before the image list is set, to serve as the base for the shift checked below.
  RECT plain = Label(a_);
  HDC dc = CreateCompatibleDC(nullptr);
  HIMAGELIST icons = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
  HBITMAP red = Solid(dc, 16, RGB(255, 0, 0)), blue = Solid(dc, 16, RGB(0, 0, 255));
  ImageList_Add(icons, red, nullptr);
  ImageList_Add(icons, blue, nullptr);
  DeleteObject(red);
  DeleteObject(blue);
  SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)icons);
  TVITEMA it{};
  it.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = a_;
  it.iImage = 0;
  it.iSelectedImage = 1;
  SendMessageA(tree_, TVM_SETITEMA, 0, (LPARAM)&it);

  RECT label = Label(a_);
  // 16 for the picture and 1 for the gap before the label.
  EXPECT_EQ(label.left, plain.left + 17);
  EXPECT_GE(label.bottom - label.top, 16);  // rows grow to the pictures
  // The picture covers -17 to -2 from the label's left edge, so -9 and -4 hit it, -25 falls in the
  // box column beyond it, and 3 is on the text.
  struct Case {
    int dx;  // from the label's left
    UINT flags;
  } cases[] = {{-9, TVHT_ONITEMICON}, {-4, TVHT_ONITEMICON}, {-25, TVHT_ONITEMSTATEICON}, {3, TVHT_ONITEMLABEL}};
  for (const Case& c : cases) {
    TVHITTESTINFO hi{};
    hi.pt = POINT{label.left + c.dx, (label.top + label.bottom) / 2};
    EXPECT_EQ((HTREEITEM)SendMessageA(tree_, TVM_HITTEST, 0, (LPARAM)&hi), a_) << c.dx;
    EXPECT_EQ(hi.flags, c.flags) << c.dx;
  }

  RECT rc;
  GetClientRect(tree_, &rc);
  HBITMAP surface = CreateBitmap(rc.right, rc.bottom, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  // Has the tree paint itself into the memory bitmap and reads one pixel near the middle of the
  // picture, 8 pixels in from its left edge at -17.
  auto iconPixel = [&] {
    SendMessageA(tree_, WM_PRINTCLIENT, (WPARAM)dc, 0);
    return GetPixel(dc, label.left - 9, (label.top + label.bottom) / 2);
  };
  EXPECT_EQ(iconPixel(), RGB(255, 0, 0));
  SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a_);
  // Selecting the item swaps its picture from iImage (0, red) to iSelectedImage (1, blue).
  EXPECT_EQ(iconPixel(), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  ImageList_Destroy(icons);
}

// A state image list stands in for the check boxes: its picture of the item's state index
// is drawn, so an owner's third state (partly ticked) shows; its width makes the column.
TEST_F(TreeCheckTest, AStateImageListDrawsTheItemsStateIndex) {
  // No TVS_CHECKBOXES, so the column to the left of the label comes from the state image list
  // alone.
  MakeTree(0);
  RECT plain = Label(a_);
  HDC dc = CreateCompatibleDC(nullptr);
  HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
  // Index 0 means that an item has no state image, so the first colour only fills that place. From
  // 1 on, the array index, the list index and the state index agree.
  const COLORREF colours[] = {RGB(1, 1, 1), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (COLORREF c : colours) {
    HBITMAP solid = Solid(dc, 16, c);
    ImageList_Add(states, solid, nullptr);
    DeleteObject(solid);
  }
  SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)states);
  // The state column adds exactly the list's width, without the extra pixel that a normal picture
  // brings.
  EXPECT_EQ(Label(a_).left, plain.left + 16);
  RECT rc;
  GetClientRect(tree_, &rc);
  HBITMAP surface = CreateBitmap(rc.right, rc.bottom, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  for (UINT index : {1u, 2u, 3u}) {
    TVITEMA it{};
    it.mask = TVIF_HANDLE | TVIF_STATE;
    it.hItem = a_;
    it.state = INDEXTOSTATEIMAGEMASK(index);
    it.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageA(tree_, TVM_SETITEMA, 0, (LPARAM)&it);
    SendMessageA(tree_, WM_PRINTCLIENT, (WPARAM)dc, 0);
    RECT label = Label(a_);
    // The column starts 16 left of the label, so 9 left of it is 7 pixels inside the picture.
    EXPECT_EQ(GetPixel(dc, label.left - 9, (label.top + label.bottom) / 2), colours[index]) << index;
    TVHITTESTINFO hi{};
    hi.pt = POINT{label.left - 9, (label.top + label.bottom) / 2};
    SendMessageA(tree_, TVM_HITTEST, 0, (LPARAM)&hi);
    EXPECT_EQ(hi.flags, (UINT)TVHT_ONITEMSTATEICON);
  }
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_STATE, 0);
  ImageList_Destroy(states);
}

namespace {
// One entry per request, holding the item's label. A "+" is added when the text buffer did not
// arrive empty, so comparing with plain "alpha" checks that as well.
std::vector<std::string> g_tipAsked;

// Answers the tip of "alpha" only; every request is heard.
LRESULT CALLBACK TipParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY && ((NMHDR*)l)->code == TVN_GETINFOTIPA) {
    auto* tip = (NMTVGETINFOTIPA*)l;
    char text[64] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = tip->hItem;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(g_tree, TVM_GETITEMA, 0, (LPARAM)&item);
    g_tipAsked.push_back(std::string(text) + (tip->pszText[0] ? "+" : ""));
    // Cuts the text to the size the control offers. For other items the buffer is left as it came,
    // which means no tip.
    if (std::string(text) == "alpha") lstrcpynA(tip->pszText, "tip of alpha", tip->cchTextMax);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// The tip window whose tool is the tree's.
HWND TipOf(HWND tree) {
  // Tip windows are top-level, so the search runs over the desktop's children, each call going on
  // after the last one found. A process may have several; TTM_GETTOOLINFOA succeeds only for one
  // that knows this window and id.
  for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w;
       w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr)) {
    TTTOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = tree;
    info.uId = 1;
    if (SendMessageA(w, TTM_GETTOOLINFOA, 0, (LPARAM)&info)) return w;
  }
  return nullptr;
}
}  // namespace

TEST_F(TreeCheckTest, AnInfoTipTreeAsksItsParentOncePerItemAndShowsTheTextLeft) {
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)TipParent);
  g_tipAsked.clear();
  MakeTree(TVS_INFOTIP);
  // Sends WM_MOUSEMOVE straight to the tree, so the result is there on return and no Pump is
  // needed. The message takes client coordinates, while the helpers give screen points.
  auto move = [&](POINT screen) {
    POINT c = screen;
    ScreenToClient(tree_, &c);
    SendMessageA(tree_, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
  };
  move(OnLabel(a_));
  move(OnLabel(a_, 3));  // the same item: not asked again
  ASSERT_EQ(g_tipAsked, std::vector<std::string>({"alpha"}));
  HWND tip = TipOf(tree_);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tip));
  char text[64] = {};
  TTTOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = tree_;
  info.uId = 1;
  // TTM_GETTEXTA writes into this buffer, whose size goes in wParam.
  info.lpszText = text;
  SendMessageA(tip, TTM_GETTEXTA, sizeof text, (LPARAM)&info);
  EXPECT_STREQ(text, "tip of alpha");
  // An item whose parent leaves the text empty shows none; off the items nothing is asked.
  move(OnLabel(b_));
  EXPECT_FALSE(IsWindowVisible(tip));
  // Well below the two items but still inside the 300-pixel window, so the move reaches the tree
  // without touching an item.
  move(ti::ClientPoint(tree_, 150, 280));
  EXPECT_EQ(g_tipAsked, std::vector<std::string>({"alpha", "beta"}));
  // Without the style no tip is asked for.
  g_tipAsked.clear();
  MakeTree(0);
  move(OnLabel(a_));
  EXPECT_TRUE(g_tipAsked.empty());
}
