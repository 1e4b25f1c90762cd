// Window and thread timers on the process clock. A timer belongs to the queue of its
// window's thread; WM_TIMER is generated from that queue when nothing else waits, once
// per period at most (a late loop gets one message, not a burst).
#include <atomic>

#include "kr/clock.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_private.h"

using namespace kr::ui;

namespace {
// Thread timer ids are unique in the process, not per thread: callers key tables shared
// between threads by them.
std::atomic<UINT_PTR> g_nextThreadTimer{0x7FF0};
}  // namespace

extern "C" {

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  DWORD tid = GetCurrentThreadId();
  if (hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto w = GetWindowRecord(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != tid) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  if (uElapse < USER_TIMER_MINIMUM) uElapse = USER_TIMER_MINIMUM;
  if (uElapse > USER_TIMER_MAXIMUM) uElapse = USER_TIMER_MAXIMUM;
  auto q = CurrentQueuePtr();
  uint64_t due = kr::ProcessClock().TickMs() + uElapse;
  UINT_PTR id;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    if (!hWnd) {
      // Thread timers: the id is ours unless it names an existing thread timer.
      bool existing = false;
      for (auto& t : q->timers)
        if (!t.hwnd && t.id == nIDEvent && nIDEvent) existing = true;
      id = existing ? nIDEvent : ++g_nextThreadTimer;
    } else {
      id = nIDEvent;
    }
    bool replaced = false;
    for (auto& t : q->timers) {
      if (t.hwnd == hWnd && t.id == id) {
        t.period = uElapse;
        t.proc = lpTimerFunc;
        t.due = due;
        replaced = true;
      }
    }
    if (!replaced) q->timers.push_back(Timer{hWnd, id, uElapse, lpTimerFunc, due});
    NoteArrivalLocked(*q);
  }
  kr::WakeWaiters();
  // A window timer with id 0 still exists; Windows returns 1 then to mean success.
  return hWnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  DWORD tid = GetCurrentThreadId();
  if (hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto w = GetWindowRecord(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    tid = w->threadId;
  }
  auto q = QueueOfThread(tid, tid == GetCurrentThreadId());
  if (!q) return FALSE;
  std::lock_guard<std::mutex> lock(kr::WaitLock());
  size_t before = q->timers.size();
  std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
  // A WM_TIMER already retrieved but not dispatched is dropped by DispatchMessage.
  return q->timers.size() != before;
}

}  // extern "C"
