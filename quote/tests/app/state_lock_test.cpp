// The state lock under a manual clock: a caller never waits past its second for a lock
// another thread keeps, and a failed access changes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <kr/clock.h>

#include "app/StateLock.h"

namespace {

// Reaches the lock itself so that a second thread can keep it.
struct HeldStateLock : CStateLock {
  CMutex& Mutex() { return m_Mutex; }
};

struct ManualClockScope {
  kr::ManualClock clock;
  ManualClockScope() { kr::SetProcessClock(&clock); }
  ~ManualClockScope() { kr::SetProcessClock(nullptr); }
};

TEST(StateLock, FreeLockStoresAndCompares) {
  CStateLock lock;
  EXPECT_TRUE(lock.IsState(0));
  EXPECT_FALSE(lock.IsState(1));
  EXPECT_TRUE(lock.SetState(-1));
  EXPECT_TRUE(lock.IsState(-1));
  EXPECT_FALSE(lock.IsState(0));
}

// Runs call on a thread while the clock moves in 100 ms steps; answers its result and the
// clock time it took.
template <typename Call>
std::pair<BOOL, uint64_t> TimedOnThread(ManualClockScope& manual, Call call) {
  std::atomic<bool> done{false};
  BOOL result = 2;
  uint64_t took = 0;
  std::thread caller([&] {
    uint64_t start = manual.clock.TickMs();
    result = call();
    took = manual.clock.TickMs() - start;
    done = true;
  });
  while (!done) {
    manual.clock.Advance(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  caller.join();
  return {result, took};
}

TEST(StateLock, HeldLockFailsBothCallsAfterASecondAndKeepsTheState) {
  ManualClockScope manual;
  HeldStateLock lock;
  ASSERT_TRUE(lock.SetState(7));

  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    CSingleLock keep(&lock.Mutex());
    ASSERT_TRUE(keep.Lock());
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto [set, setTook] = TimedOnThread(manual, [&] { return lock.SetState(3); });
  EXPECT_EQ(set, FALSE);
  EXPECT_GE(setTook, 1000u);
  // The value that is stored still reads as a failure while the lock is kept.
  auto [is, isTook] = TimedOnThread(manual, [&] { return lock.IsState(7); });
  EXPECT_EQ(is, FALSE);
  EXPECT_GE(isTook, 1000u);

  release = true;
  holder.join();
  EXPECT_TRUE(lock.IsState(7));
}

}  // namespace
