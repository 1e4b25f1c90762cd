// The page splitter with base views in its panes inside a page frame: the proportional
// layout, the page's split permission, moving between panes from the keyboard; and the
// dialog splitter bar's drag, its inverted rectangle and the move it reports.
#include <gtest/gtest.h>

#include <SysbenchMessages.h>

#include <string>
#include <vector>

#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/keys.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "pages/splitter/KqSplitterBase.h"
#include "pages/splitter/KqSplitterWnd.h"

namespace {

// The page's two permissions, which the page definition will carry.
class PageSplitter : public CKqSplitterWnd {
 public:
  BOOL PageAllowsSplitting(CKqChildFrame*) override { return allowSplit; }
  BOOL PageAllowsProportional(CKqChildFrame*) override { return allowProportional; }
  bool allowSplit = true;
  bool allowProportional = true;
};

// A page frame that answers the registered parent message with 7, so that a message passed
// up from the splitter can be told from one the splitter answered itself.
class RecordingPageFrame : public CChildFrame {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == g_zet_parent_msg && g_zet_parent_msg != 0) {
      passedUp.push_back(reinterpret_cast<const MSG*>(lParam)->wParam);
      return 7;
    }
    return CChildFrame::WindowProc(msg, wParam, lParam);
  }
  std::vector<WPARAM> passedUp;
};

class Splitters : public ::testing::Test {
 protected:
  void SetUp() override {
    if (g_zet_parent_msg == 0) g_zet_parent_msg = ::RegisterWindowMessageA("ZET_PARENT_MSG");
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1400, 1000)));
    app.m_pMainWnd = main;
    frame = new RecordingPageFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 900),
                              main));
    main->MDIActivate(frame);
    kr::test::PumpPending();
  }
  void TearDown() override {
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }

  // A rows x cols splitter of base views in the page frame, sized w x h and laid out once.
  void Make(int kind, int rows, int cols, int w, int h, CRuntimeClass* view = RUNTIME_CLASS(CKqBaseView)) {
    ASSERT_TRUE(split.CreateStatic(frame, rows, cols));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) ASSERT_TRUE(split.CreateView(r, c, view, CSize(100, 100), nullptr));
    split.SetKind(kind);
    Resize(w, h);
  }
  void Resize(int w, int h) {
    split.MoveWindow(0, 0, w, h);
    // A kind-5 splitter is laid out by its page frame, not by its own sizing.
    split.RecalcLayout();
  }
  int ColumnWidth(int col) {
    int cur = 0, mn = 0;
    split.GetColumnInfo(col, cur, mn);
    return cur;
  }
  int RowHeight(int row) {
    int cur = 0, mn = 0;
    split.GetRowInfo(row, cur, mn);
    return cur;
  }
  void Mouse(UINT msg, int x, int y) { split.SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y)); }
  void Drag(int x0, int x1, int y) {
    Mouse(WM_LBUTTONDOWN, x0, y);
    Mouse(WM_MOUSEMOVE, x1, y);
    Mouse(WM_LBUTTONUP, x1, y);
  }
  CView* Pane(int r, int c) { return dynamic_cast<CView*>(split.GetPane(r, c)); }
  LRESULT Key(CWnd* sender, UINT vk, UINT message = WM_KEYDOWN) {
    MSG m{};
    m.message = message;
    m.wParam = vk;
    return split.SendMessage(g_zet_parent_msg, (WPARAM)sender, (LPARAM)&m);
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  RecordingPageFrame* frame = nullptr;
  PageSplitter split;
};

TEST_F(Splitters, AProportionalSplitterKeepsTheFirstPaneShareWhenThePageAllowsIt) {
  struct Case {
    const char* what;
    int kind;
    bool allowed;
    int ideal;  // set after the first layout at 900 x 600
    int expect;  // the first column at 1200 x 900
  } cases[] = {
      {"a third stays a third", 5, true, 300, 400},
      {"a first pane as wide as the page is reset to half", 5, true, 900, 600},
      {"without the page's leave the framework layout holds", 5, false, 300, 300},
      {"other kinds keep the ideal width", 2, true, 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    split.allowProportional = c.allowed;
    Make(c.kind, 2, 2, 900, 600);
    split.SetColumnInfo(0, c.ideal, 0);
    split.SetRowInfo(0, 200, 0);
    Resize(900, 600);
    Resize(1200, 900);
    EXPECT_EQ(ColumnWidth(0), c.expect);
    EXPECT_EQ(ColumnWidth(1), 1200 - c.expect - 1) << "one-pixel bars";
    if (c.kind == 5 && c.allowed) {
      EXPECT_EQ(RowHeight(0), 300) << "rows keep their share too";
    }
    split.DestroyWindow();
  }
}

TEST_F(Splitters, ADraggedBarSetsTheProportionsTheNextResizeKeeps) {
  Make(5, 1, 2, 900, 600);
  split.SetColumnInfo(0, 300, 0);
  Resize(900, 600);
  ASSERT_EQ(ColumnWidth(0), 300);
  Drag(300, 450, 100);
  EXPECT_EQ(ColumnWidth(0), 450);
  EXPECT_EQ(::GetCapture(), nullptr);
  Resize(1200, 600);
  EXPECT_EQ(ColumnWidth(0), 600) << "450 of 900 is half, not the 300 of before the drag";
}

TEST_F(Splitters, BarsStayPutWithoutThePageSplitPermission) {
  split.allowSplit = false;
  Make(1, 1, 2, 900, 600);
  split.SetColumnInfo(0, 300, 0);
  Resize(900, 600);
  Drag(300, 450, 100);
  EXPECT_EQ(ColumnWidth(0), 300);
  EXPECT_EQ(::GetCapture(), nullptr);
  split.allowSplit = true;
  Drag(300, 450, 100);
  EXPECT_EQ(ColumnWidth(0), 450);
}

TEST_F(Splitters, TabAndArrowsMoveTheCurrentViewBetweenPanes) {
  Make(3, 2, 2, 900, 600);
  frame->SetCurrentView(Pane(0, 0));
  struct Step {
    UINT vk;
    LRESULT result;
    int row, col;  // the current view after the key
  } steps[] = {
      {VK_TAB, 1, 0, 1},
      {VK_RIGHT, 0, 0, 1},  // no pane to the right of the last column
      {VK_LEFT, 1, 0, 0},
      {VK_DOWN, 0, 0, 0},   // up and down reach only grid table panes
      {VK_RIGHT, 1, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.vk);
    EXPECT_EQ(Key(frame->GetCurrentView(), s.vk), s.result);
    EXPECT_EQ(frame->GetCurrentView(), Pane(s.row, s.col));
  }
  EXPECT_TRUE(frame->passedUp.empty());

  // Keys that select no direction, and messages other than key-down, go to the page frame.
  EXPECT_EQ(Key(Pane(0, 1), 'A'), 7);
  EXPECT_EQ(Key(Pane(0, 1), VK_TAB, WM_CHAR), 7);
  EXPECT_EQ(frame->passedUp, (std::vector<WPARAM>{'A', VK_TAB}));
  EXPECT_EQ(split.SendMessage(g_zet_parent_msg, (WPARAM)Pane(0, 1), 0), 0) << "no message record";
}

TEST_F(Splitters, ACutPagePaneMovesOnlyWithShiftArrows) {
  Make(5, 1, 2, 900, 600, RUNTIME_CLASS(CViewCutPage));
  frame->SetCurrentView(Pane(0, 1));
  EXPECT_EQ(Key(Pane(0, 1), VK_LEFT), 7) << "a plain arrow is the cut page's own";
  EXPECT_EQ(frame->GetActiveView(), Pane(0, 1));
  {
    kr::test::HeldKeys shift({VK_SHIFT});
    EXPECT_EQ(Key(Pane(0, 1), VK_LEFT), 1);
  }
  EXPECT_EQ(frame->GetActiveView(), Pane(0, 0));
}

TEST_F(Splitters, ATwoPanePageIsCapturedForALook) {
  // The splitter fills its page frame, as a page's splitter does.
  CRect client;
  frame->GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  Make(5, 1, 2, w, h);
  split.SetColumnInfo(0, w / 3, 0);
  Resize(w, h);
  split.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(main->m_hWnd, (dir + "/splitter_two_panes.png").c_str()));

  // The bar is one pixel of the chart border colour between the two panes.
  CPoint bar(w / 3, h / 2), pane(w / 6, h / 2);
  split.ClientToScreen(&bar);
  split.ClientToScreen(&pane);
  CRect wnd;
  main->GetWindowRect(&wnd);
  COLORREF barColour = kr::test::SurfacePixel(main->m_hWnd, bar.x - wnd.left, bar.y - wnd.top);
  EXPECT_NE(barColour, CLR_INVALID);
  EXPECT_NE(barColour, kr::test::SurfacePixel(main->m_hWnd, pane.x - wnd.left, pane.y - wnd.top));
}

// A host that records the moves its bar reports.
class BarHost : public CWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == CKqSplitterBase::kMovedMessage) moves.push_back({wParam, lParam});
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> moves;
};

TEST(SplitterBar, ADragReportsItsOffsetAndLeavesThePixelsAsTheyWere) {
  BarHost hostWnd;
  BarHost* host = &hostWnd;
  // A dialog-like host: the drag rectangle is drawn over its children.
  LPCTSTR cls = AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
  ASSERT_TRUE(host->CreateEx(0, cls, "bar", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
  CStatic left, right;
  ASSERT_TRUE(left.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 200), host, 1));
  ASSERT_TRUE(right.Create("", WS_CHILD | WS_VISIBLE, CRect(104, 0, 400, 200), host, 2));
  host->UpdateWindow();
  kr::test::PumpPending();
  CKqSplitterBase bar;
  bar.Init(host, &left, &right, CKqSplitterBase::kVertical);
  CRect rc;
  ASSERT_TRUE(bar.GetBarRect(rc));
  EXPECT_EQ(rc, CRect(100, 0, 104, 200));

  auto pixel = [&](int x, int y) {
    CPoint p(x, y);
    host->ClientToScreen(&p);
    CRect w;
    host->GetWindowRect(&w);
    return kr::test::SurfacePixel(host->m_hWnd, p.x - w.left, p.y - w.top);
  };
  const COLORREF atBar = pixel(102, 100), beyond = pixel(112, 100);
  EXPECT_FALSE(bar.OnLButtonDown(CPoint(50, 100))) << "a press beside the bar is not a drag";
  ASSERT_TRUE(bar.OnLButtonDown(CPoint(102, 100)));
  EXPECT_EQ(::GetCapture(), host->m_hWnd);
  EXPECT_NE(pixel(102, 100), atBar) << "the drag rectangle is inverted over the bar";
  bar.OnMouseMove(CPoint(112, 140));
  EXPECT_EQ(pixel(102, 100), atBar) << "moving erases it where it was";
  EXPECT_NE(pixel(112, 100), beyond);
  EXPECT_EQ(bar.GetDragRect(), CRect(110, 0, 114, 200)) << "only along the bar's axis";
  bar.OnLButtonUp(CPoint(112, 140));
  EXPECT_EQ(pixel(112, 100), beyond) << "the second drawing restores the pixels";
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(bar.IsDragging());
  ASSERT_EQ(host->moves.size(), 1u);
  EXPECT_EQ(host->moves[0], (std::pair<WPARAM, LPARAM>{1, 10}));

  // A release where the press was reports nothing; a far drag stops short of the edge.
  ASSERT_TRUE(bar.OnLButtonDown(CPoint(102, 100)));
  bar.OnLButtonUp(CPoint(102, 100));
  EXPECT_EQ(host->moves.size(), 1u);
  ASSERT_TRUE(bar.OnLButtonDown(CPoint(102, 100)));
  bar.OnLButtonUp(CPoint(-50, 100));
  ASSERT_EQ(host->moves.size(), 2u);
  EXPECT_EQ(host->moves[1].second, 8 - 102) << "kept twice the bar width inside the host";
  host->DestroyWindow();
}

}  // namespace
