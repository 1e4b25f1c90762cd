/*
 * Drives a rebar through its window messages and checks the rows, child positions and
 * notifications that result, then puts a CReBar with a tool bar into a frame, and last looks at a
 * tool bar's standard images by their pixels. The parent's messages collect in one shared record,
 * which the height helper counts and empties, so a check covers what happened since the previous
 * one. Steps within a test build on each other: indexes, heights and image totals depend on the
 * inserts and loads before them.
 */
#include <string>
#include <vector>

#include "afxwin.h"
#include "ctl_test_support.h"

// Rectangles print as their edges.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << ")";
}

namespace {

using ctltest::Note;
using ctltest::Notes;

class RebarTest : public ctltest::CtlTest {
 protected:
  // The 10 x 10 size does not last: once bands are in, the rebar spans its parent and takes its
  // height from its rows. The id 77 is what the parent's notes carry.
  HWND Rebar(DWORD style) { return Make(REBARCLASSNAMEA, "", style, 77, 0, 0, 10, 10); }
  HWND Child(int id, int w, int h) { return Make("Button", "b", BS_PUSHBUTTON, id, 0, 0, w, h); }
  static BOOL Insert(HWND rb, HWND child, UINT cxMin, UINT cyMin, UINT cx, UINT style = 0, UINT id = 0,
                     const char* text = nullptr) {
    REBARBANDINFOA b{};
    b.cbSize = sizeof b;
    b.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_STYLE | RBBIM_ID | (text ? RBBIM_TEXT : 0);
    b.hwndChild = child;
    b.cxMinChild = cxMin;
    b.cyMinChild = cyMin;
    b.cx = cx;
    b.fStyle = style;
    b.wID = id;
    b.lpText = const_cast<char*>(text);
    // Index -1 appends, so in these tests a band's index is its place in the order of insertion.
    return (BOOL)SendMessageA(rb, RB_INSERTBANDA, (WPARAM)-1, (LPARAM)&b);
  }
  static CRect BandRect(HWND rb, int i) {
    RECT r{};
    SendMessageA(rb, RB_GETRECT, i, (LPARAM)&r);
    return r;
  }
  CRect ChildRect(HWND c) {
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, GetParent(c), (POINT*)&r, 2);
    return r;
  }
  // Counts the height notes since the last call and then empties the whole record, other notes
  // included. It is therefore also how a test starts afresh: the delete sequence further down
  // matches only what came after the previous count.
  int HeightChanges() {
    int n = 0;
    for (const Note& note : Notes()) n += note.message == WM_NOTIFY && note.lParam == (int)RBN_HEIGHTCHANGE;
    Notes().clear();
    return n;
  }
  int ParentWidth() {
    RECT pc;
    GetClientRect(parent_, &pc);
    return pc.right;
  }
};


TEST_F(RebarTest, BandsFillRowsAndTheRebarTellsItsNewHeight) {
  HWND rb = Rebar(RBS_BANDBORDERS | RBS_VARHEIGHT);
  HWND a = Child(1, 50, 20), b = Child(2, 50, 30), c = Child(3, 50, 16);
  const int width = ParentWidth();
  Notes().clear();

  ASSERT_TRUE(Insert(rb, a, 100, 20, 200, RBBS_GRIPPERALWAYS, 11));
  EXPECT_EQ(HeightChanges(), 1);
  EXPECT_EQ(SendMessageA(rb, RB_GETBARHEIGHT, 0, 0), 24);
  EXPECT_EQ(GetParent(a), rb);
  // A second, taller band in the same row: the row grows, and the last band takes the rest.
  ASSERT_TRUE(Insert(rb, b, 80, 30, 150, 0, 12));
  EXPECT_EQ(HeightChanges(), 1);
  EXPECT_EQ(SendMessageA(rb, RB_GETROWCOUNT, 0, 0), 1);
  // 34 is the taller child's 30 plus 4 for the borders. The first band keeps the 200 it asked for;
  // the second asked for 150 but runs to the parent's edge.
  EXPECT_EQ(BandRect(rb, 0), CRect(0, 0, 200, 34));
  EXPECT_EQ(BandRect(rb, 1), CRect(200, 0, width, 34));
  // Children sit after the gripper, centred in their row.
  EXPECT_EQ(ChildRect(a), CRect(8, 7, 200, 27));
  // Centring gives (34 - 20) / 2 = 7 as the first child's top and (34 - 30) / 2 = 2 as the
  // second's.
  EXPECT_EQ(ChildRect(b), CRect(208, 2, width, 32));
  RECT self;
  GetWindowRect(rb, &self);
  EXPECT_EQ(self.right - self.left, width);
  EXPECT_EQ(self.bottom - self.top, 34);

  // A break starts a row, with a border between the rows.
  ASSERT_TRUE(Insert(rb, c, 60, 16, 100, RBBS_BREAK, 13));
  EXPECT_EQ(HeightChanges(), 1);
  EXPECT_EQ(SendMessageA(rb, RB_GETROWCOUNT, 0, 0), 2);
  // This message takes the index of a band, not of a row: 2 is the new band, in the second row.
  // Its height is 16 + 4.
  EXPECT_EQ(SendMessageA(rb, RB_GETROWHEIGHT, 2, 0), 20);
  EXPECT_EQ(SendMessageA(rb, RB_GETBARHEIGHT, 0, 0), 34 + 2 + 20);
  EXPECT_EQ(BandRect(rb, 2), CRect(0, 36, width, 56));

  // Changes that keep the height say nothing; hiding the row gives its height back.
  REBARBANDINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_SIZE;
  info.cx = 260;
  ASSERT_TRUE(SendMessageA(rb, RB_SETBANDINFOA, 0, (LPARAM)&info));
  EXPECT_EQ(HeightChanges(), 0);
  EXPECT_EQ(BandRect(rb, 1).left, 260);
  ASSERT_TRUE(SendMessageA(rb, RB_SHOWBAND, 2, FALSE));
  EXPECT_EQ(HeightChanges(), 1);
  EXPECT_FALSE(IsWindowVisible(c));
  EXPECT_EQ(SendMessageA(rb, RB_GETBARHEIGHT, 0, 0), 34);

  // A band whose minimum no longer fits the row wraps onto the next.
  ASSERT_TRUE(Insert(rb, nullptr, (UINT)width, 10, 0, 0, 14));
  // The hidden band takes no row, so the two are the first row and that of the new band, whose
  // minimum is the full parent width and leaves no room for a neighbour.
  EXPECT_EQ(SendMessageA(rb, RB_GETROWCOUNT, 0, 0), 2);
  EXPECT_EQ(HeightChanges(), 1);

  EXPECT_EQ(SendMessageA(rb, RB_IDTOINDEX, 12, 0), 1);
  EXPECT_EQ(SendMessageA(rb, RB_IDTOINDEX, 99, 0), -1);
  // Band 3 is alone in its row, so removing it also changes the height, and that note comes after
  // the two about the band itself.
  ASSERT_TRUE(SendMessageA(rb, RB_DELETEBAND, 3, 0));
  EXPECT_TRUE(MatchesSequence(Notes(), {{WM_NOTIFY, 0, 77, (int)RBN_DELETINGBAND},
                                        {WM_NOTIFY, 0, 77, (int)RBN_DELETEDBAND},
                                        {WM_NOTIFY, 0, 77, (int)RBN_HEIGHTCHANGE}}));
  // The hidden band still counts, which leaves indexes 0 to 2, so the second delete of 3 is out of
  // range.
  EXPECT_EQ(SendMessageA(rb, RB_GETBANDCOUNT, 0, 0), 3);
  EXPECT_FALSE(SendMessageA(rb, RB_DELETEBAND, 3, 0));
}

TEST_F(RebarTest, TitlesHitTestsAndBandInfo) {
  HWND rb = Rebar(0);
  HWND a = Child(1, 50, 20);
  ASSERT_TRUE(Insert(rb, a, 60, 20, 0, 0, 21, "行情"));
  RECT borders{};
  SendMessageA(rb, RB_GETBANDBORDERS, 0, (LPARAM)&borders);
  EXPECT_GT(borders.left, 8 + 4);  // gripper, title, gap
  EXPECT_EQ(ChildRect(a).left, borders.left);

  // Points across the one band: 3 lies in the gripper's 8 pixels, 10 in the title behind it, and 5
  // past the left border in the child.
  const struct {
    int x;
    UINT flags;
  } hits[] = {{3, RBHT_GRABBER}, {10, RBHT_CAPTION}, {(int)borders.left + 5, RBHT_CLIENT}};
  for (auto& h : hits) {
    RBHITTESTINFO hit{};
    hit.pt = POINT{h.x, 10};
    EXPECT_EQ(SendMessageA(rb, RB_HITTEST, 0, (LPARAM)&hit), 0) << h.x;
    EXPECT_EQ(hit.flags, h.flags) << h.x;
  }

  char text[8];
  REBARBANDINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_TEXT | RBBIM_ID | RBBIM_CHILD | RBBIM_CHILDSIZE;
  info.lpText = text;
  info.cch = sizeof text;
  ASSERT_TRUE(SendMessageA(rb, RB_GETBANDINFOA, 0, (LPARAM)&info));
  EXPECT_STREQ(text, "行情");
  EXPECT_EQ(info.wID, 21u);
  EXPECT_EQ(info.hwndChild, a);
  EXPECT_EQ(info.cxMinChild, 60u);
  // Too small a record is refused, as is a band that is not there.
  info.cbSize = 8;
  EXPECT_FALSE(SendMessageA(rb, RB_GETBANDINFOA, 0, (LPARAM)&info));
  info.cbSize = sizeof info;
  EXPECT_FALSE(SendMessageA(rb, RB_GETBANDINFOA, 5, (LPARAM)&info));
  EXPECT_FALSE(SendMessageA(rb, RB_INSERTBANDA, 0, 0));
}

class CRebarFrame : public CFrameWnd {
 public:
  CReBar m_rebar;
  CToolBar m_tools;
  CWnd m_pane;
  std::vector<UINT> m_commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Noted before the base class sees it, so the id is kept whether or not anything handles the
    // command.
    m_commands.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
  }
};

TEST_F(RebarTest, ReBarHoldsAToolBarAboveTheView) {
  // A frame window deletes itself when its window is destroyed, so it is made with new, and
  // DestroyWindow at the end is its release.
  auto* f = new CRebarFrame;
  ASSERT_TRUE(f->Create(nullptr, "rebar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
  static const UINT buttons[] = {43001, 43002};
  ASSERT_TRUE(f->m_tools.Create(f, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  f->m_tools.SetButtons(buttons, 2);
  ASSERT_TRUE(f->m_rebar.Create(f));
  // The id AFX_IDW_PANE_FIRST marks the window to which RecalcLayout gives the space the bars
  // leave; 10 x 10 is only a start.
  f->m_pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), f, AFX_IDW_PANE_FIRST);
  ASSERT_TRUE(f->m_rebar.AddBar(&f->m_tools, nullptr, nullptr, RBBS_NOGRIPPER));
  EXPECT_EQ(f->m_tools.GetParent(), &f->m_rebar);
  EXPECT_EQ(f->m_rebar.GetReBarCtrl().GetBandCount(), 1u);
  f->RecalcLayout();

  CRect client, bar, tools, pane;
  f->GetClientRect(&client);
  f->m_rebar.GetWindowRect(&bar);
  f->ScreenToClient(&bar);
  f->m_pane.GetWindowRect(&pane);
  f->ScreenToClient(&pane);
  POINT rebarOrigin{0, 0};
  ::ClientToScreen(f->m_rebar.m_hWnd, &rebarOrigin);
  // The bar with its borders (the buttons' client area lies inside them).
  f->m_tools.GetWindowRect(&tools);
  tools.OffsetRect(-rebarOrigin.x, -rebarOrigin.y);
  // 26 for the tool bar and 30 for the row, so the tool bar's top is (30 - 26) / 2 = 2.
  const int toolHeight = 22 + 4, rowHeight = toolHeight + 4;
  EXPECT_EQ(bar, CRect(0, 0, client.right, rowHeight));
  EXPECT_EQ(pane, CRect(0, rowHeight, client.right, client.bottom));
  EXPECT_EQ(tools.top, 2);
  EXPECT_EQ(tools.Height(), toolHeight);

  // Its buttons still speak to the frame.
  CRect r;
  f->m_tools.GetItemRect(1, &r);
  f->m_tools.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  f->m_tools.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  EXPECT_EQ(f->m_commands, std::vector<UINT>{43002});
  f->DestroyWindow();
}

}  // namespace

namespace {

class ToolImagesTest : public ctltest::CtlTest {};

// Whether colour c appears inside r of the DC.
bool Shows(HDC dc, const RECT& r, COLORREF c) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(dc, x, y) == c) return true;
  return false;
}

TEST_F(ToolImagesTest, StandardImagesLoadWithTheirCountsAndAreDrawn) {
  HWND tb = Make("ToolbarWindow32", "", 0, 5, 0, 0, 400, 40);
  // The totals run on from load to load, so the order matters: 15, then 12 more, then 5 more. Id
  // 77 adds nothing and leaves 32.
  const struct {
    UINT id;
    LRESULT total;
  } loads[] = {{IDB_STD_SMALL_COLOR, 15}, {IDB_VIEW_SMALL_COLOR, 27}, {IDB_HIST_SMALL_COLOR, 32}, {77, 32}};
  for (auto& load : loads) EXPECT_EQ(SendMessageA(tb, TB_LOADIMAGES, load.id, (LPARAM)HINST_COMMCTRL), load.total) << load.id;
  EXPECT_EQ(SendMessageA(tb, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, 0), 32) << "only the common controls have them";
  TBADDBITMAP large{HINST_COMMCTRL, IDB_STD_LARGE_COLOR};
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 15, (LPARAM)&large), 32) << "the first new image's index";

  TBBUTTON buttons[2] = {};
  // The STD_ indexes serve unshifted because the standard small images were loaded first and so
  // start at 0.
  buttons[0].iBitmap = STD_DELETE;
  buttons[1].iBitmap = STD_FILESAVE;
  for (int i = 0; i < 2; ++i) {
    buttons[i].idCommand = 100 + i;
    buttons[i].fsState = TBSTATE_ENABLED;
  }
  ASSERT_TRUE(SendMessageA(tb, TB_ADDBUTTONSA, 2, (LPARAM)buttons));
  HDC screen = GetDC(tb);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateBitmap(400, 40, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  // Draws from the tool bar's client origin, so the item rectangles fetched next are also pixel
  // coordinates in the bitmap.
  SendMessageA(tb, WM_PRINTCLIENT, (WPARAM)dc, 0);
  RECT del{}, save{};
  SendMessageA(tb, TB_GETITEMRECT, 0, (LPARAM)&del);
  SendMessageA(tb, TB_GETITEMRECT, 1, (LPARAM)&save);
  EXPECT_TRUE(Shows(dc, del, RGB(192, 0, 0)));    // the red cross
  EXPECT_FALSE(Shows(dc, del, RGB(0, 64, 160)));
  EXPECT_TRUE(Shows(dc, save, RGB(0, 64, 160)));  // the blue disk
  // The bitmap has to leave the DC first, since GDI does not delete a bitmap that is still
  // selected.
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(tb, screen);
}

}  // namespace
