// What a splitter derived from the framework's can rely on: hit codes, the inside rectangle
// under borders, the parts it is asked to draw, the tracking hooks a drag goes through, and
// the keyboard split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "kr/test/pump.h"

namespace {

class PaneView : public CView {
  DECLARE_DYNCREATE(PaneView)

 protected:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PaneView, CView)

// Records the parts it draws and the tracking calls a drag ends in.
class RecordingSplitter : public CSplitterWnd {
 public:
  using CSplitterWnd::GetInsideRect;
  std::vector<std::string> log;

 protected:
  void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override {
    // Indexed by nType, so the order has to follow ESplitType.
    static const char* names[] = {"box", "bar", "cross", "border"};
    // The framework also calls this without a context, to invalidate a part instead of drawing it.
    // Such calls are not logged but still reach the base class.
    if (pDC)
      log.push_back(std::string(names[nType]) + " " + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                    "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
  }
  void TrackColumnSize(int x, int col) override {
    // Logged before the base class applies the size, so the log shows the raw position the drag
    // ended at.
    log.push_back("column " + std::to_string(col) + " to " + std::to_string(x));
    CSplitterWnd::TrackColumnSize(x, col);
  }
  void TrackRowSize(int y, int row) override {
    log.push_back("row " + std::to_string(row) + " to " + std::to_string(y));
    CSplitterWnd::TrackRowSize(y, row);
  }
};

class AfxSplitter : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "split", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300)));
    // The numbers in the tests rest on these sizes: bars and gaps of 4 pixels inside a border of
    // 2. They are set before the splitter's window and panes are made.
    split.m_cxSplitter = split.m_cySplitter = split.m_cxSplitterGap = split.m_cySplitterGap = 4;
    split.m_cxBorder = split.m_cyBorder = 2;
    ASSERT_TRUE(split.CreateStatic(frame, 2, 2));
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) ASSERT_TRUE(split.CreateView(r, c, RUNTIME_CLASS(PaneView), CSize(100, 80), nullptr));
    split.MoveWindow(0, 0, 400, 300);
    // Lays the panes out in the final size. Column 0 covers x 2 to 102 with its bar up to 106; row
    // 0 covers y 2 to 82 with its bar up to 86.
    split.RecalcLayout();
  }
  void TearDown() override {
    // Destroying the frame takes the splitter's window with it, before the fixture's split member
    // goes away.
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    kr::test::PumpPending();
  }
  int Column(int col) {
    int cur = 0, mn = 0;
    split.GetColumnInfo(col, cur, mn);
    return cur;
  }
  // Sent straight to the splitter in its client coordinates, so the message is handled before this
  // returns and the real pointer plays no part.
  void Mouse(UINT msg, int x, int y) { split.SendMessage(msg, 0, MAKELPARAM(x, y)); }

  CFrameWnd* frame = nullptr;
  RecordingSplitter split;
};

TEST_F(AfxSplitter, HitCodesAndPartsFollowTheBordersAndGaps) {
  CRect inside;
  split.GetInsideRect(inside);
  EXPECT_EQ(inside, CRect(2, 2, 398, 298));
  CRect pane;
  split.GetPane(0, 0)->GetWindowRect(&pane);
  split.ScreenToClient(&pane);
  EXPECT_EQ(pane, CRect(2, 2, 102, 82)) << "panes start inside the border";

  struct Case {
    CPoint pt;
    int code;
  } cases[] = {
      {{50, 40}, CSplitterWnd::noHit},
      {{103, 40}, CSplitterWnd::vSplitterBar1},
      {{200, 84}, CSplitterWnd::hSplitterBar1},
      {{103, 84}, CSplitterWnd::splitterIntersection1},
      {{106, 40}, CSplitterWnd::noHit},
  };
  // The right edge is exclusive: x 103 is on the bar, but 106 is already the next pane's first
  // pixel. The point (103, 84) lies in both bars and counts as their crossing.
  for (const Case& c : cases) EXPECT_EQ(split.HitTest(c.pt), c.code) << c.pt.x << "," << c.pt.y;

  split.log.clear();
  split.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // The crossing comes after both bars, since it covers the square where they overlap.
  EXPECT_EQ(split.log, (std::vector<std::string>{"border 0,0,400,300", "bar 102,2,106,298", "bar 2,82,398,86",
                                                 "cross 102,82,106,86"}));
}

TEST_F(AfxSplitter, ADragEndsInTheTrackHooksAndACancelDropsIt) {
  split.log.clear();
  Mouse(WM_LBUTTONDOWN, 103, 84);
  EXPECT_EQ(::GetCapture(), split.m_hWnd);
  Mouse(WM_MOUSEMOVE, 153, 124);
  Mouse(WM_LBUTTONUP, 153, 124);
  EXPECT_EQ(split.log, (std::vector<std::string>{"row 0 to 124", "column 0 to 153"})) << "an intersection moves both";
  // The hook gets a position in the window, and the width leaves out the border: 153 - 2 = 151.
  EXPECT_EQ(Column(0), 151);
  EXPECT_EQ(::GetCapture(), nullptr);

  split.log.clear();
  // The bar now starts at 2 + 151 = 153, so 154 is on it, and y 40 is clear of the moved
  // horizontal bar.
  Mouse(WM_LBUTTONDOWN, 154, 40);
  Mouse(WM_MOUSEMOVE, 250, 40);
  // Ends the drag without calling a hook, so the button release that follows finds nothing to
  // finish.
  split.SendMessage(WM_CANCELMODE);
  Mouse(WM_LBUTTONUP, 250, 40);
  EXPECT_TRUE(split.log.empty());
  EXPECT_EQ(Column(0), 151);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(AfxSplitter, TheKeyboardSplitMovesBarsWithArrowsUntilEnterOrEsc) {
  ASSERT_TRUE(split.DoKeyboardSplit());
  for (UINT vk : {VK_RIGHT, VK_RIGHT, VK_DOWN}) split.SendMessage(WM_KEYDOWN, vk, 0);
  split.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  // The tracker starts in the middle of the crossing (104, 84) and moves 8 pixels a key.
  EXPECT_EQ(Column(0), 104 + 16 - 2);
  int cur = 0, mn = 0;
  split.GetRowInfo(0, cur, mn);
  EXPECT_EQ(cur, 84 + 8 - 2);

  ASSERT_TRUE(split.DoKeyboardSplit());
  // Moves the tracker first, so that Esc has a change to drop.
  split.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  split.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(Column(0), 118) << "Esc keeps the bars where they were";
}

}  // namespace
