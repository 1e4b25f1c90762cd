/*
 * Checks the Win32-style waitable objects, critical sections, interlocked calls and MFC lock
 * classes within one thread, between threads and between processes. For the cross-process cases
 * the test binary starts itself again with a role in its environment; the child acts on it during
 * static initialisation and reports through its exit code. Many waits use a zero timeout, which
 * polls and, on success, also takes the object. A manual clock is installed for the whole process,
 * so the cases that use one have it uninstalled before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "afxmt.h"
#include "kr/clock.h"
#include "kr/waitable.h"
#include "kr_test_support.h"
#include "windows.h"

namespace {

// Helper roles for the cross-process cases: the test binary started again with
// KR_SYNCH_ROLE set does one thing and exits before any test runs.
int RunRole(const char* role) {
  std::string r = role;
  if (r == "probe-event") {  // exit code 1: the name existed
    HANDLE h = CreateEvent(nullptr, TRUE, FALSE, "shared-evt");
    // Creation succeeds whether or not the name existed, so only the last error tells the two
    // apart, and it has to be read before another call changes it.
    return h && GetLastError() == ERROR_ALREADY_EXISTS ? 1 : (h ? 0 : 2);
  }
  if (r == "hold-event") {
    // The event is created before ready is signalled, so once the parent wakes, a probe will find
    // the name. The parent must have made ready and quit before it starts this role.
    HANDLE h = CreateEvent(nullptr, TRUE, FALSE, "shared-evt");
    if (!h || GetLastError() == ERROR_ALREADY_EXISTS) return 3;
    HANDLE ready = OpenEvent(EVENT_ALL_ACCESS, FALSE, "ready");
    HANDLE quit = OpenEvent(SYNCHRONIZE, FALSE, "quit");
    if (!ready || !quit) return 4;
    SetEvent(ready);
    return WaitForSingleObject(quit, 60000) == WAIT_OBJECT_0 ? 0 : 5;
  }
  if (r == "abandon-mutex") {  // ends owning the mutex
    // Exit code 6 means the parent's mutex was not found, so a fresh mutex made here cannot pass
    // for the shared one. On success the process exits without a release.
    HANDLE m = CreateMutex(nullptr, FALSE, "shared-mtx");
    if (!m || GetLastError() != ERROR_ALREADY_EXISTS) return 6;
    return WaitForSingleObject(m, 0) == WAIT_OBJECT_0 ? 0 : 7;
  }
  return 99;
}
// Initialising this is what runs the role; the value itself is not read. It happens before main,
// and _Exit ends the process without running destructors or exit handlers.
const int g_role = [] {
  if (const char* role = std::getenv("KR_SYNCH_ROLE")) std::_Exit(RunRole(role));
  return 0;
}();

// Starts this binary in a role. Without process it waits up to 60 seconds and returns the child's
// exit code; with process it returns 0 at once and the caller must close the handle. 1000 means
// the start failed, a value no role returns.
DWORD RunSelf(const char* role, HANDLE* process = nullptr) {
  // The child inherits this environment, so the variable is set before CreateProcess and removed
  // straight after, or later children would take the role as well.
  setenv("KR_SYNCH_ROLE", role, 1);
  std::string cl = "\"" + kr::test::SelfExecutable() + "\"";
  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcess(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi);
  unsetenv("KR_SYNCH_ROLE");
  EXPECT_TRUE(ok);
  if (!ok) return 1000;
  CloseHandle(pi.hThread);
  if (process) {
    *process = pi.hProcess;
    return 0;
  }
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return code;
}

struct ManualClockScope {
  kr::ManualClock clock;
  ManualClockScope() { kr::SetProcessClock(&clock); }
  // The destructor body runs before the member is destroyed, so the clock is uninstalled while it
  // still exists. An earlier clock is not put back, so scopes do not nest.
  ~ManualClockScope() { kr::SetProcessClock(nullptr); }
};

}  // namespace

// A manual-reset event stays set through both waits; an auto-reset one is taken by the first, so
// the second times out.
TEST(Events, ManualAndAutoResetTable) {
  struct Case {
    BOOL manual, initial;
    DWORD first, second;  // two zero-timeout waits after creation
  } cases[] = {
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    HANDLE e = CreateEvent(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.first) << c.manual << c.initial;
    EXPECT_EQ(WaitForSingleObject(e, 0), c.second) << c.manual << c.initial;
    SetEvent(e);
    ResetEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  }
}

TEST(Events, SetWakesWaiterInAnotherThread) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> got{12345};
  std::thread t([&] { got = WaitForSingleObject(e, INFINITE); });
  SetEvent(e);
  t.join();
  EXPECT_EQ(got, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);  // the waiter took the signal
  CloseHandle(e);
}

TEST(Events, PulseReleasesWaiterAndLeavesEventReset) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  PulseEvent(e);  // nobody waits: nothing happens
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  std::atomic<bool> done{false};
  std::thread t([&] {
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    done = true;
  });
  // A pulse that comes before the wait begins is lost, so one call is not enough: the loop pulses
  // until the thread reports that it woke.
  while (!done) {
    PulseEvent(e);
    std::this_thread::yield();
  }
  t.join();
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Waits, WaitAllTakesNothingUntilEveryObjectIsSignaled) {
  HANDLE ev = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  HANDLE sem = CreateSemaphore(nullptr, 0, 2, nullptr);
  HANDLE mtx = CreateMutex(nullptr, FALSE, nullptr);
  HANDLE all[] = {ev, sem, mtx};
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
  // The failed wait-all left the auto-reset event set and the mutex free.
  std::thread([&] {
    // Tested from another thread because this one could lock the mutex again even if the wait-all
    // had taken it.
    EXPECT_EQ(WaitForSingleObject(mtx, 0), WAIT_OBJECT_0);
    ReleaseMutex(mtx);
  }).join();
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  SetEvent(ev);

  LONG prev = -1;
  ASSERT_TRUE(ReleaseSemaphore(sem, 1, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mtx));  // the wait-all made us its owner

  HANDLE dup[] = {ev, ev};
  EXPECT_EQ(WaitForMultipleObjects(2, dup, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  for (HANDLE h : all) CloseHandle(h);
}

TEST(Waits, WaitAnyGivesLowestSignaledIndexAndErrors) {
  HANDLE a = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE b = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  HANDLE c = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  HANDLE hs[] = {a, b, c};
  EXPECT_EQ(WaitForMultipleObjects(3, hs, FALSE, 0), WAIT_OBJECT_0 + 1);
  ResetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(3, hs, FALSE, 0), WAIT_OBJECT_0 + 2);
  HANDLE bad[] = {a, (HANDLE)(uintptr_t)0x7FFF0000};
  EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForMultipleObjects(0, hs, FALSE, 0), WAIT_FAILED);
  for (HANDLE h : hs) CloseHandle(h);
}

TEST(Waits, TimedWaitUnderManualClockEndsWhenClockAdvances) {
  ManualClockScope manual;
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> got{0};
  std::atomic<bool> done{false};
  std::thread t([&] {
    got = WaitForSingleObject(e, 5000);
    done = true;
  });
  // The waiter starts its timeout at some tick we cannot see; each advance wakes it to
  // look again, and only the clock can end the wait.
  int advances = 0;
  while (!done) {
    manual.clock.Advance(1000);
    ++advances;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  t.join();
  EXPECT_EQ(got, WAIT_TIMEOUT);
  // Each advance is 1000 ms, so four cover at most 4000 of the 5000 ms. The count can be higher,
  // as advances made before the wait began do not shorten it.
  EXPECT_GE(advances, 5);

  // A signal still ends a timed wait at once, clock untouched.
  std::thread t2([&] { got = WaitForSingleObject(e, 60000); });
  SetEvent(e);
  t2.join();
  EXPECT_EQ(got, WAIT_OBJECT_0);
  CloseHandle(e);
}

// A thread that waits on nothing but its predicate, until told to finish; `looking` is set
// each time it looks, so that the test knows the wait has begun.
struct PredicateWaiter {
  // These are declared before thread, and the thread starts in the constructor body, so it never
  // sees them uninitialised. got is stored before done, so a true done means got is final.
  std::atomic<bool> looking{false}, finish{false}, done{false};
  std::atomic<DWORD> got{0};
  std::thread thread;
  explicit PredicateWaiter(DWORD timeoutMs) {
    thread = std::thread([this, timeoutMs] {
      got = kr::WaitForObjects({}, false, timeoutMs, [this] {
        looking = true;
        looking.notify_all();
        return finish.load();
      });
      done = true;
    });
    // Blocks until the predicate has run once, so a test that swaps the clock next does so under a
    // wait already in progress.
    looking.wait(false);
  }
  // Ends the wait if it still goes on; what it returned is in got.
  void Stop() {
    // finish is set before the notification, so the woken predicate sees it. The joinable check
    // lets the destructor call this again after a test already has.
    finish = true;
    kr::NotifyClockListeners();
    if (thread.joinable()) thread.join();
  }
  ~PredicateWaiter() { Stop(); }
};

TEST(Waits, AWaitBegunUnderAManualClockOutlivesThatClock) {
  // The storage outlives the clock: a waiter still holding the clock would call into what
  // is left of it.
  std::optional<kr::ManualClock> clock(std::in_place, 5000);
  kr::SetProcessClock(&*clock);
  PredicateWaiter waiter(INFINITE);
  clock.reset();
  EXPECT_FALSE(kr::IsManualClock()) << "a destroyed clock uninstalls itself";
  // The waiter wakes, looks, and goes on waiting by the real clock.
  waiter.looking = false;
  // looking was cleared first; otherwise the wait below would return because of the first look and
  // prove nothing.
  kr::NotifyClockListeners();
  waiter.looking.wait(false);
  EXPECT_FALSE(waiter.done);
  waiter.Stop();
  EXPECT_EQ(waiter.got, WAIT_OBJECT_0);
}

TEST(Waits, ATimedWaitAcrossAChangeOfClockTimesOutByTheNewClock) {
  kr::ManualClock first(1000), second(500000000);
  kr::SetProcessClock(&first);
  PredicateWaiter waiter(5000);
  // The second clock's ticks are far from the first's: measured against the first's, the
  // wait would end at once.
  kr::SetProcessClock(&second);
  // The bound turns a wait that never times out into a failure instead of a hang: Stop then ends
  // it through the predicate, and got is not WAIT_TIMEOUT.
  int advances = 0;
  while (!waiter.done && advances < 100) {
    second.Advance(1000);
    ++advances;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  waiter.Stop();
  EXPECT_EQ(waiter.got, WAIT_TIMEOUT);
  EXPECT_GE(advances, 5);
  EXPECT_LT(advances, 100);
  kr::SetProcessClock(nullptr);
}

TEST(Mutexes, RecursiveOwnershipAndOwnerOnlyRelease) {
  HANDLE m = CreateMutex(nullptr, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owner count 2
  std::thread([&] {
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
  }).join();
  EXPECT_TRUE(ReleaseMutex(m));
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT); }).join();
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  std::thread([&] {
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    ReleaseMutex(m);
  }).join();
  CloseHandle(m);
}

TEST(Mutexes, OwnerThreadEndingAbandonsTheMutex) {
  HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));  // an abandoned wait still gives ownership
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST(Semaphores, CountsAndLimits) {
  EXPECT_EQ(CreateSemaphore(nullptr, 3, 2, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  HANDLE s = CreateSemaphore(nullptr, 2, 3, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  LONG prev = -1;
  // The count is 0 and the limit 3, so adding 4 is refused outright: the next release still finds
  // 0, and by adding 3 fills the semaphore.
  EXPECT_FALSE(ReleaseSemaphore(s, 4, &prev));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TOO_MANY_POSTS);
  EXPECT_TRUE(ReleaseSemaphore(s, 3, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
  CloseHandle(s);
}

TEST(NamedObjects, SameNameInOneProcessIsOneObject) {
  HANDLE a = CreateEvent(nullptr, TRUE, FALSE, "Local\\evt");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  HANDLE b = CreateEvent(nullptr, FALSE, FALSE, "evt");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  HANDLE c = OpenEvent(EVENT_ALL_ACCESS, FALSE, "evt");
  ASSERT_NE(c, nullptr);
  SetEvent(b);
  EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // still manual-reset: the creator's kind

  // Events and mutexes share one set of names, so asking for a name held by another kind fails as
  // an invalid handle.
  EXPECT_EQ(CreateMutex(nullptr, FALSE, "evt"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, "nothing"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  for (HANDLE h : {a, b, c}) CloseHandle(h);
  EXPECT_EQ(OpenEvent(SYNCHRONIZE, FALSE, "evt"), nullptr);
  HANDLE d = CreateEvent(nullptr, FALSE, FALSE, "evt");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(d, 0), WAIT_TIMEOUT);  // a new object, not the old state
  CloseHandle(d);

  HANDLE s1 = CreateSemaphore(nullptr, 1, 1, "sem");
  HANDLE s2 = OpenSemaphore(SYNCHRONIZE, FALSE, "sem");
  EXPECT_EQ(WaitForSingleObject(s2, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s1, 0), WAIT_TIMEOUT);
  CloseHandle(s1);
  CloseHandle(s2);
}

TEST(NamedObjects, EventNameIsFreeOnceItsHolderProcessExits) {
  HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, "ready");
  HANDLE quit = CreateEvent(nullptr, TRUE, FALSE, "quit");
  HANDLE holder = nullptr;
  RunSelf("hold-event", &holder);
  ASSERT_NE(holder, nullptr);
  // Waiting on the holder too means that a child which ends early fails the assert with index 1 at
  // once, without using up the 60 seconds.
  HANDLE both[] = {ready, holder};
  ASSERT_EQ(WaitForMultipleObjects(2, both, FALSE, 60000), WAIT_OBJECT_0);  // signalled across processes

  EXPECT_EQ(RunSelf("probe-event"), 1u);  // the second process sees ERROR_ALREADY_EXISTS

  SetEvent(quit);
  ASSERT_EQ(WaitForSingleObject(holder, 60000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(holder, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(holder);

  // This process has no handle to shared-evt of its own, so the name depended on the holder alone.
  EXPECT_EQ(RunSelf("probe-event"), 0u);  // the third does not
  CloseHandle(ready);
  CloseHandle(quit);
}

TEST(NamedObjects, MutexOwnedByAnEndedProcessIsAbandoned) {
  // Kept open while the child runs, so the object and its abandoned state outlast the child.
  HANDLE m = CreateMutex(nullptr, FALSE, "shared-mtx");
  ASSERT_EQ(RunSelf("abandon-mutex"), 0u);  // the child took the mutex and ended
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT); }).join();
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // released cleanly: no longer abandoned
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST(CriticalSections, RecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_EQ(cs.RecursionCount, 2);
  std::thread([&] { EXPECT_FALSE(TryEnterCriticalSection(&cs)); }).join();
  LeaveCriticalSection(&cs);
  std::thread([&] { EXPECT_FALSE(TryEnterCriticalSection(&cs)); }).join();
  LeaveCriticalSection(&cs);
  std::thread([&] {
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
  }).join();

  // A plain long, so the total of 8 x 10000 can be relied on only if the section shuts out the
  // other threads.
  long counter = 0;
  std::vector<std::thread> ts;
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&] {
      for (int k = 0; k < 10000; ++k) {
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&cs);
}

TEST(Interlocked, EightThreadsAndReturnValues) {
  // Each pass changes n by +1 -1 +1, a net 1, and sum by 3: 8 x 20000 passes give 160000 and
  // 480000.
  volatile LONG n = 0, sum = 0;
  std::vector<std::thread> ts;
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&] {
      for (int k = 0; k < 20000; ++k) {
        InterlockedIncrement(&n);
        InterlockedExchangeAdd(&sum, 3);
        InterlockedDecrement(&n);
        InterlockedIncrement(&n);
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(n, 160000);
  EXPECT_EQ(sum, 480000);

  volatile LONG v = 5;
  // Increment and decrement return the new value; the exchange calls return the old one.
  // Compare-exchange takes the new value second and the comparand third.
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 1), 9);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 10);  // no match: unchanged
  EXPECT_EQ(v, 10);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 10), 10);
  EXPECT_EQ(v, 1);
  int x, y;
  PVOID volatile p = &x;
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &y, &y), &x);
  EXPECT_EQ(InterlockedExchangePointer(&p, &y), &x);
  EXPECT_EQ(p, &y);
}

TEST(MfcSync, SingleAndMultiLock) {
  CMutex mutex;
  {
    // TRUE locks on construction, and the end of the block unlocks, which is why the later thread
    // can take the mutex.
    CSingleLock lock(&mutex, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    std::thread([&] { EXPECT_FALSE(CSingleLock(&mutex).Lock(0)); }).join();
  }
  std::thread([&] {
    CSingleLock l(&mutex);
    EXPECT_TRUE(l.Lock(0));
  }).join();

  // CEvent takes the initial state first and manual reset second: e1 starts set and e2 unset, both
  // manual-reset. So the wait-all times out and the wait-any gives index 0.
  CEvent e1(TRUE, TRUE), e2(FALSE, TRUE);
  CSyncObject* objs[] = {&e1, &e2};
  CMultiLock multi(objs, 2);
  EXPECT_EQ(multi.Lock(0, TRUE), WAIT_TIMEOUT);
  EXPECT_EQ(multi.Lock(0, FALSE), WAIT_OBJECT_0);
  EXPECT_TRUE(multi.IsLocked(0));
  e2.SetEvent();
  EXPECT_EQ(multi.Lock(0, TRUE), WAIT_OBJECT_0);

  CSemaphore sem(1, 1);
  CSingleLock s(&sem, TRUE);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
  s.Unlock();
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
}
