/*
 * Checks that the Windows-style time calls follow a manual clock and that kernel handles stay
 * unique after closing. The clock is process-wide state: each clock test installs a local one and
 * sets it back to null before that object goes out of scope.
 */
#include <gtest/gtest.h>

#include "kr/clock.h"
#include "kr/handle_table.h"
#include "windows.h"

TEST(ManualClock, AdvancingMovesTickCountByExactlyThatMuch) {
  kr::ManualClock clock(5000);
  kr::SetProcessClock(&clock);
  DWORD t0 = GetTickCount();
  for (uint64_t step : {1u, 17u, 1000u, 86400000u}) {
    clock.Advance(step);
    EXPECT_EQ(GetTickCount() - t0, step);
    // Taking a new base after each step measures every advance alone.
    t0 = GetTickCount();
  }
  EXPECT_EQ(timeGetTime(), GetTickCount());
  Sleep(250);  // a manual clock never blocks: sleeping advances it
  EXPECT_EQ(GetTickCount() - t0, 250u);
  kr::SetProcessClock(nullptr);
}

TEST(ManualClock, LocalTimeFollowsTheClockAndListenersHearAdvances) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  int heard = 0;
  int id = kr::AddClockListener([&] { ++heard; });
  SYSTEMTIME a{}, b{};
  GetSystemTime(&a);
  clock.Advance(61 * 1000);
  GetSystemTime(&b);
  EXPECT_EQ((b.wMinute * 60 + b.wSecond) - (a.wMinute * 60 + a.wSecond), 61);
  EXPECT_EQ(heard, 1);
  // After removal the count must stay at 1 through another advance. The listener captures a local
  // by reference, so it must not outlive the test.
  kr::RemoveClockListener(id);
  clock.Advance(1);
  EXPECT_EQ(heard, 1);
  kr::SetProcessClock(nullptr);
}

namespace {
struct Dummy : kr::KernelObject {
  const char* TypeName() const override { return "dummy"; }
};
}  // namespace

TEST(HandleTable, HandlesAreNonZeroMultiplesOfFourAndNeverReused) {
  HANDLE a = kr::RegisterKernelObject(std::make_shared<Dummy>());
  HANDLE b = kr::RegisterKernelObject(std::make_shared<Dummy>());
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ((uintptr_t)a % 4, 0u);
  EXPECT_LE((uintptr_t)b, 0xFFFFFFFFu);
  EXPECT_TRUE(CloseHandle(a));
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(a));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // Registered after a was closed, so a table that recycled freed values could return a again
  // here.
  HANDLE c = kr::RegisterKernelObject(std::make_shared<Dummy>());
  EXPECT_NE(c, a);
  EXPECT_EQ(kr::LookupKernelObject(a), nullptr);
  EXPECT_NE(kr::LookupKernelObjectAs<Dummy>(b), nullptr);
  CloseHandle(b);
  CloseHandle(c);
}
