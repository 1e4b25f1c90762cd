/*
 * Tests window and thread timers on a clock moved by hand, so periods pass without real waiting.
 * The fixture installs the clock before it makes the window and removes it after the window is
 * destroyed. Moving the clock does not itself run a handler: the count changes when the pump or
 * DispatchMessage delivers the timer's message. The counts are globals, set back to zero before
 * use, because the window procedure and the callback get no pointer to the fixture.
 */
#include <gtest/gtest.h>

#include "kr/clock.h"
#include "kr/ui_internal.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {
int g_ticks = 0;
bool g_killInHandler = false;

LRESULT CALLBACK TimerProcWnd(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER && w == 7) {
    ++g_ticks;
    if (g_killInHandler) KillTimer(h, 7);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

int g_callbacks = 0;
VOID CALLBACK OnThreadTimer(HWND, UINT, UINT_PTR, DWORD) { ++g_callbacks; }

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    // The static makes registration happen once per process; the class name stays taken for later
    // tests.
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = TimerProcWnd;
      wc.lpszClassName = "TimerTestWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    hwnd_ = CreateWindow("TimerTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_ticks = 0;
    g_killInHandler = false;
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    kr::SetProcessClock(nullptr);
  }
  kr::ManualClock clock_;
  HWND hwnd_ = nullptr;
};
}  // namespace

TEST_F(Timers, FiresOncePerAdvancedPeriodNotMore) {
  ASSERT_EQ(SetTimer(hwnd_, 7, 1000, nullptr), 7u);
  kr::ui::PumpPending();
  EXPECT_EQ(g_ticks, 0);
  clock_.Advance(999);
  kr::ui::PumpPending();
  EXPECT_EQ(g_ticks, 0);
  for (int s = 1; s <= 3; ++s) {
    // 999 ms have already passed, so 1 ms completes the first period. The second pump shows that
    // one period is not delivered twice.
    clock_.Advance(s == 1 ? 1 : 1000);
    kr::ui::PumpPending();
    kr::ui::PumpPending();
    EXPECT_EQ(g_ticks, s);
  }
  // A loop that falls behind gets one message, not a burst.
  clock_.Advance(5000);
  kr::ui::PumpPending();
  EXPECT_EQ(g_ticks, 4);
  EXPECT_TRUE(KillTimer(hwnd_, 7));
  EXPECT_FALSE(KillTimer(hwnd_, 7));
  clock_.Advance(5000);
  kr::ui::PumpPending();
  EXPECT_EQ(g_ticks, 4);
}

TEST_F(Timers, KilledInsideItsHandlerStops) {
  g_killInHandler = true;
  SetTimer(hwnd_, 7, 1000, nullptr);
  for (int s = 0; s < 3; ++s) {
    clock_.Advance(1000);
    kr::ui::PumpPending();
  }
  EXPECT_EQ(g_ticks, 1);
}

TEST_F(Timers, ThreadTimerCallbackAndBlockingLoopWakesOnClock) {
  g_callbacks = 0;
  // Without a window the system chooses the id, so it must be kept for KillTimer.
  UINT_PTR id = SetTimer(nullptr, 0, 500, OnThreadTimer);
  ASSERT_NE(id, 0u);
  clock_.Advance(500);
  kr::ui::PumpPending();
  EXPECT_EQ(g_callbacks, 1);
  // GetMessage blocks until the clock moves past the due time.
  std::thread mover([this] {
    // Gives the main thread time to block in GetMessage first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock_.Advance(500);
  });
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  mover.join();
  EXPECT_EQ(m.message, (UINT)WM_TIMER);
  EXPECT_EQ(m.wParam, id);
  // Retrieving the message does not run the callback; dispatching it does.
  DispatchMessage(&m);
  EXPECT_EQ(g_callbacks, 2);
  EXPECT_TRUE(KillTimer(nullptr, id));
  // A retrieved WM_TIMER of a timer killed since is not delivered.
  SetTimer(hwnd_, 7, 100, nullptr);
  clock_.Advance(100);
  ASSERT_TRUE(PeekMessage(&m, hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE));
  KillTimer(hwnd_, 7);
  DispatchMessage(&m);
  EXPECT_EQ(g_ticks, 0);
}
