// CZetScrollBar: a scroll reaches the chosen owner with the bar object's address, nothing
// reaches anyone without an owner, and the position calls act on the bar itself.
#include <gtest/gtest.h>

#include <vector>

#include "ZetScrollBar.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace {

namespace input = kr::ui::testinput;

// A framework window that reflects its bar's scrolls and keeps every scroll it gets.
class Recorder : public CWnd {
 public:
  explicit Recorder(int x) { CreateEx(0, nullptr, "rec", WS_POPUP | WS_VISIBLE | WS_HSCROLL, x, 0, 300, 100, nullptr, nullptr); }
  ~Recorder() override {
    if (m_hWnd) DestroyWindow();
  }
  struct Scroll {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Scroll> scrolls;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HSCROLL || message == WM_VSCROLL) scrolls.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  Recorder parent{0}, owner{400};
  CZetScrollBar bar;
  Fixture() {
    bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(10, 10, 210, 30), &parent, 7);
    bar.SetScrollRange(0, 100);
    kr::test::PumpPending();
  }
  // A press and release on the right arrow.
  void StepRight() {
    input::Click(input::ClientPoint(bar.m_hWnd, 195, 10));
    kr::test::PumpPending();
  }
};

TEST(ZetScrollBar, TheOwnerGetsTheScrollWithTheBarObjectAndNoOneElseDoes) {
  Fixture f;
  f.StepRight();
  EXPECT_TRUE(f.owner.scrolls.empty()) << "no owner yet";

  f.bar.SetOnerWnd(f.owner.m_hWnd);
  f.StepRight();
  ASSERT_FALSE(f.owner.scrolls.empty());
  for (const auto& s : f.owner.scrolls) {
    EXPECT_EQ(s.message, (UINT)WM_HSCROLL);
    EXPECT_EQ(s.lParam, (LPARAM)&f.bar) << "the object, not its window";
  }
  EXPECT_EQ(LOWORD(f.owner.scrolls.front().wParam), (UINT)SB_LINERIGHT);

  f.owner.scrolls.clear();
  f.bar.SetOnerWnd(nullptr);
  f.StepRight();
  EXPECT_TRUE(f.owner.scrolls.empty());
}

TEST(ZetScrollBar, PositionCallsActOnTheBarNeverOnTheOwnersScrollBars) {
  Fixture f;
  f.bar.SetOnerWnd(f.owner.m_hWnd);
  ::SetScrollRange(f.owner.m_hWnd, SB_HORZ, 0, 100, FALSE);
  CScrollBar& plain = f.bar;  // what a caller holding the base sees is the same bar
  EXPECT_EQ(f.bar.SetScrollPos(40), 0);
  EXPECT_EQ(plain.GetScrollPos(), 40);
  EXPECT_EQ(::GetScrollPos(f.owner.m_hWnd, SB_HORZ), 0);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 10, 20, 0, 15, 0};
  EXPECT_TRUE(f.bar.SetScrollInfo(&si));
  int lo = 0, hi = 0;
  plain.GetScrollRange(&lo, &hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  f.bar.ShowScrollBar(FALSE);
  EXPECT_FALSE(f.bar.IsWindowVisible());
  EXPECT_TRUE(f.owner.IsWindowVisible());
}

}  // namespace
