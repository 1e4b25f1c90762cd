// The line-drawing bar on the manual clock: made once at the page's top right, hidden by its
// timer when the page is no K-line page and shown again only by the toggle, kept while no
// page frame is active, Ctrl+X handed to the frame once; a capture is looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../bars_fixture.h"
#include "bars/drawbar/DrawToolBar.h"
#include "controls/MainToolBar.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "pages/cutpage/ViewCutPage.h"

namespace barstest {
namespace {

// Reports whatever page type a test last stored in kind, ignoring its argument, so one page can
// stand for any type without being rebuilt.
class KindPage : public CViewCutPage {
 public:
  CutAtTimePageType kind = PageKLine;
  CutAtTimePageType GetType(PageViewInfo*) override { return kind; }
};

// Records the bar's cut command and returns 0 so the base frame does not act on it; every other
// message takes the normal path.
class CommandFrame : public CKqChildFrame {
 public:
  std::vector<UINT> commands;
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == WM_COMMAND && LOWORD(wp) == CDrawToolBar::kCutCommand) {
      commands.push_back(LOWORD(wp));
      return 0;
    }
    return CKqChildFrame::WindowProc(m, wp, lp);
  }
};

// Each test starts with a page active in its frame and no bar, since the bar is made only by the
// first toggle.
class DrawBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any window exists, so timers started later run on the manual clock.
    kr::SetProcessClock(&clock);
    frame = new CommandFrame;
    ASSERT_NO_FATAL_FAILURE(w.Open(frame));
    page = new KindPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 600), frame,
                             AFX_IDW_PANE_FIRST, nullptr));
    frame->SetActiveView(page);
    frame->RecalcLayout();
  }
  void TearDown() override {
    // The bar goes while its frame still exists, and destroying it must empty the global pointer,
    // or the next test would start with a stale one.
    if (g_pDrawToolBar) g_pDrawToolBar->DestroyWindow();
    EXPECT_EQ(g_pDrawToolBar, nullptr);
    w.Close();
    // The clock is a member of the fixture, so the process must let go of it before the fixture
    // ends.
    kr::SetProcessClock(nullptr);
  }
  // Advancing only makes timers due; pumping the messages lets their handlers run before the test
  // looks at the result.
  void Tick(uint64_t ms) {
    clock.Advance(ms);
    kr::test::PumpPending();
  }
  static bool Shown() { return g_pDrawToolBar && g_pDrawToolBar->IsWindowVisible(); }

  kr::ManualClock clock;
  FrameWindows w;
  CommandFrame* frame = nullptr;
  KindPage* page = nullptr;
};

TEST_F(DrawBar, MadeAtThePagesTopRightAndHiddenOffKLinePages) {
  frame->ToggleDrawToolBar();
  CDrawToolBar* bar = g_pDrawToolBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(bar->GetOwner(), page->GetTopLevelParent()) << "a popup of the page's own window";
  char title[32] = {};
  bar->GetWindowText(title, sizeof title);
  EXPECT_STREQ(title, "画线工具条");
  CRect area, own;
  page->GetClientRect(&area);
  frame->ClientToScreen(&area);
  bar->GetWindowRect(&own);
  EXPECT_EQ(own.right, area.right - 4);
  EXPECT_EQ(own.top, area.top + 20);

  CMainToolBar* tools = bar->GetToolBar();
  ASSERT_NE(tools, nullptr);
  ASSERT_EQ(tools->GetButtonCount(), 20);
  for (int i = 0; i < 20; ++i) {
    TBBUTTON b{};
    // Button i carries command i and image i, so the command table and the bitmap's images must
    // keep the same order.
    tools->SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
    EXPECT_EQ(b.idCommand, (int)CDrawToolBar::kCommands[i]) << i;
    EXPECT_EQ(b.iBitmap, i);
    CString text;
    text.LoadString(CDrawToolBar::kCommands[i]);
    // The string holds prompt and tip around a line feed: for "ab\nab" lf is 2, and Left(2) equals
    // Mid(3).
    const int lf = text.Find('\n');
    ASSERT_GT(lf, 0) << b.idCommand;
    EXPECT_EQ(text.Left(lf), text.Mid(lf + 1)) << "prompt and tip alike";
  }
  CRect bounds;
  tools->GetWindowRect(&bounds);
  EXPECT_EQ(own.right, bounds.right + 2);
  EXPECT_EQ(own.bottom, bounds.bottom + 1);

  const std::string dir = kr::test::CaptureDir("../quote/bars");
  bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  kr::test::PumpPending();
  if (!dir.empty()) kr::display::CaptureWindow(bar->GetSafeHwnd(), (dir + "/draw_bar.png").c_str());

  Tick(500);
  EXPECT_TRUE(Shown()) << "a K-line page keeps it";
  page->kind = CKqView::PageIndexKLine;
  Tick(500);
  EXPECT_TRUE(Shown());
  page->kind = CKqView::PageTrend;
  // The clock stands at 1000 ms here; 499 more gives 1499, just short of the third 500 ms pass,
  // which the next 1 ms reaches.
  Tick(499);
  EXPECT_TRUE(Shown());
  Tick(1);
  EXPECT_FALSE(Shown()) << "hidden within 500 ms";
  page->kind = CKqView::PageKLine;
  // Three timer periods, enough to catch a bar that shows itself again.
  Tick(1500);
  EXPECT_FALSE(Shown()) << "back on a K-line page it stays hidden";
  frame->ToggleDrawToolBar();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(g_pDrawToolBar, bar) << "made once";
  frame->ToggleDrawToolBar();
  EXPECT_FALSE(Shown());

  // The last toggle left the bar hidden, so this also covers closing it while hidden.
  bar->SendMessage(WM_COMMAND, IDCANCEL);
  kr::test::PumpPending();
  EXPECT_EQ(g_pDrawToolBar, nullptr) << "the close box ends it and empties the slot";
}

TEST_F(DrawBar, WithoutAPageFrameItStaysAndItsTimerRuns) {
  frame->ToggleDrawToolBar();
  // A type that would hide the bar, so only the missing main window can explain its staying.
  page->kind = CKqView::PageTable;
  w.app.m_pMainWnd = nullptr;  // no active page frame to be found
  Tick(1500);
  EXPECT_TRUE(Shown());
  w.app.m_pMainWnd = w.main;
  Tick(500);
  EXPECT_FALSE(Shown()) << "the timer kept running";
}

TEST_F(DrawBar, CtrlXGoesToTheFrameOnceAndCtrlIsReleased) {
  frame->ToggleDrawToolBar();
  CDrawToolBar* bar = g_pDrawToolBar;
  ASSERT_NE(bar, nullptr);
  BYTE keys[256] = {};
  auto press = [&](UINT vk, bool ctrl) {
    ::GetKeyboardState(keys);
    // The high bit 0x80 marks a key as down; the other keys keep the state just read.
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG msg{bar->GetToolBar()->GetSafeHwnd(), WM_KEYDOWN, vk, 0, 0, {0, 0}};
    return bar->PreTranslateMessage(&msg);
  };
  EXPECT_FALSE(press('X', true)) << "the key goes on to the focused control";
  // The frame records only kCutCommand, so this also pins that constant to 29790.
  EXPECT_EQ(frame->commands, std::vector<UINT>{29790});
  EXPECT_GE(::GetKeyState(VK_CONTROL), 0) << "Ctrl marked released";
  EXPECT_FALSE(press('X', false));
  EXPECT_FALSE(press('C', true));
  // X without Ctrl and Ctrl with C added nothing to the first press.
  EXPECT_EQ(frame->commands.size(), 1u);
}

}  // namespace
}  // namespace barstest
