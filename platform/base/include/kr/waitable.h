// Kernel objects that a thread can wait on (events, mutexes, semaphores, threads,
// processes) and the one wait loop they share. Other libraries add their own waitable
// objects (a thread's message queue) and wait on ours together with a condition of their
// own (MsgWaitForMultipleObjects).
//
// Every waitable state of the process is guarded by one lock, WaitLock(). Whoever
// changes such state does so under that lock and then calls WakeWaiters(). Timeouts are
// measured on the process clock: under a manual clock a timed wait ends when the clock is
// advanced past its deadline, never on real time.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kr/handle_table.h"
#include "win/wintypes.h"

namespace kr {

class Waitable : public KernelObject {
 public:
  // All members are called with WaitLock() held; threadId is the waiting thread.
  // True when a wait by this thread would be satisfied now (no side effects).
  virtual bool IsSignaled(DWORD threadId) = 0;
  // Takes what a satisfied wait takes (an auto-reset event resets, a semaphore counts
  // down, a mutex becomes owned). False when the object is not signaled after all.
  // *abandoned is set when the wait takes a mutex whose owner ended without releasing.
  virtual bool TryAcquire(DWORD threadId, bool* abandoned) {
    *abandoned = false;
    return IsSignaled(threadId);
  }
  // Gives back what TryAcquire took, for a wait-all that could not take every object.
  virtual void Undo(DWORD threadId) { (void)threadId; }
  // A thread starts or stops waiting on this object.
  virtual void WaitBegins() {}
  virtual void WaitEnds() {}
  // Non-zero for objects whose state another process changes without waking us: waiters
  // look again at least this often (real milliseconds).
  virtual uint32_t PollIntervalMs() const { return 0; }
};

std::mutex& WaitLock();
// Wakes every waiting thread to look at its objects again. Call after changing state
// under WaitLock() (the lock may be released by then).
void WakeWaiters();

// The waitable object of a handle, pseudo-handles of the current thread and process
// included; nullptr when the handle is not a waitable kernel object.
std::shared_ptr<Waitable> LookupWaitable(HANDLE h);

// Waits for any (or all) of objects, or for extra() to become true, or for the timeout.
// Returns WAIT_OBJECT_0 + i (WAIT_ABANDONED_0 + i for an abandoned mutex),
// WAIT_OBJECT_0 + objects.size() when extra() was true, or WAIT_TIMEOUT. extra is called
// with WaitLock() held and must not block; whoever makes it true calls WakeWaiters().
// extraPollMs: when non-zero, extra() is looked at again at least this often.
// Objects given twice in a wait-all give WAIT_FAILED (ERROR_INVALID_PARAMETER).
DWORD WaitForObjects(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll, DWORD timeoutMs,
                     const std::function<bool()>& extra = nullptr, uint32_t extraPollMs = 0);

}  // namespace kr
