// Hover tracking: WM_MOUSEHOVER once the pointer has rested for the hover time, on the
// process clock; a move out of the hover rectangle starts the rest over, leaving the window
// ends it, and each request gives one message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {
namespace ti = kr::ui::testinput;

// Messages as text in the order they arrived; SetUp empties it once its own pointer move has been
// pumped.
std::vector<std::string> g_seen;

// Writes a hover as client point and wParam flags, such as "hover 50,50 0". WM_TIMER is recorded
// too, so a tracking timer that reached the window would break the comparisons.
LRESULT CALLBACK HoverProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEHOVER)
    g_seen.push_back("hover " + std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l)) + " " +
                     std::to_string(w));
  if (m == WM_MOUSELEAVE) g_seen.push_back("leave");
  if (m == WM_TIMER) g_seen.push_back("timer " + std::to_string(w));
  return DefWindowProc(h, m, w, l);
}

// Two 100 x 100 windows stand side by side with a gap, and the pointer starts at 150,150, which is
// client point 50,50 of a_. Time moves only through Wait, so limits can be tested to the
// millisecond.
class Hover : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    // Each test builds a new fixture but the class stays registered for the process, so this runs
    // once.
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = HoverProc;
      wc.lpszClassName = "HoverTest";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    a_ = CreateWindow("HoverTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr, nullptr, nullptr, nullptr);
    b_ = CreateWindow("HoverTest", "", WS_POPUP | WS_VISIBLE, 300, 100, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ti::MoveTo(POINT{150, 150});
    kr::ui::PumpPending();
    g_seen.clear();
  }
  void TearDown() override {
    ti::MoveTo(POINT{0, 0});
    kr::ui::PumpPending();
    DestroyWindow(a_);
    DestroyWindow(b_);
    // The clock is a member, so it must be taken out before the fixture is gone.
    kr::SetProcessClock(nullptr);
  }
  BOOL Track(DWORD flags, DWORD time, HWND h = nullptr) {
    TRACKMOUSEEVENT t{sizeof t, flags, h ? h : a_, time};
    return TrackMouseEvent(&t);
  }
  // The clock moves first and the pump then delivers what has fallen due; no real time is waited
  // for.
  void Wait(uint64_t ms) {
    clock_.Advance(ms);
    kr::ui::PumpPending();
  }
  kr::ManualClock clock_;
  HWND a_ = nullptr, b_ = nullptr;
};

TEST_F(Hover, ComesOnceAfterTheRestWithTheClientPointAndTheButtons) {
  ASSERT_TRUE(Track(TME_HOVER, 50));
  Wait(49);
  EXPECT_TRUE(g_seen.empty());
  Wait(1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"hover 50,50 0"})) << "the window never sees the tracking timer";
  Wait(500);
  EXPECT_EQ(g_seen.size(), 1u) << "one message a request";
}

TEST_F(Hover, DefaultTimeIsTheSystemsHoverTime) {
  UINT ms = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &ms, 0));
  EXPECT_EQ(ms, 400u);
  ASSERT_TRUE(Track(TME_HOVER | TME_LEAVE, HOVER_DEFAULT));
  TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&q));
  EXPECT_EQ(q.hwndTrack, a_);
  EXPECT_EQ(q.dwFlags, (DWORD)(TME_HOVER | TME_LEAVE));
  // The query gives the resolved 400 ms, not the HOVER_DEFAULT constant that was passed.
  EXPECT_EQ(q.dwHoverTime, 400u);
  Wait(399);
  EXPECT_TRUE(g_seen.empty());
  Wait(1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"hover 50,50 0"}));
}

TEST_F(Hover, SmallMovesKeepTheRestLargerOnesStartItOver) {
  ASSERT_TRUE(Track(TME_HOVER, 100));
  Wait(60);
  ti::MoveTo(POINT{151, 151});  // inside the 4 x 4 hover rectangle
  Wait(40);
  // 60 + 40 ms completes the rest despite the move, and the message carries the newer point.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"hover 51,51 0"}));

  g_seen.clear();
  ASSERT_TRUE(Track(TME_HOVER, 100));
  Wait(60);
  ti::MoveTo(POINT{160, 150});
  // 120 ms after the request but only 60 after the move; the 40 ms that follow complete the new
  // rest.
  Wait(60);
  EXPECT_TRUE(g_seen.empty()) << "the rest began again at the move";
  Wait(40);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"hover 60,50 0"}));
}

TEST_F(Hover, LeavingTheWindowOrCancellingEndsIt) {
  ASSERT_TRUE(Track(TME_HOVER | TME_LEAVE, 100));
  // This point lies in b_, so a_ is left before its 100 ms are up.
  ti::MoveTo(POINT{350, 150});
  Wait(200);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"leave"}));

  g_seen.clear();
  ti::MoveTo(POINT{150, 150});
  ASSERT_TRUE(Track(TME_HOVER, 100));
  ASSERT_TRUE(Track(TME_HOVER | TME_CANCEL, 0));
  Wait(200);
  EXPECT_TRUE(g_seen.empty());

  // Asked for a window the pointer is not over, nothing comes.
  ASSERT_TRUE(Track(TME_HOVER, 100, b_));
  Wait(200);
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
