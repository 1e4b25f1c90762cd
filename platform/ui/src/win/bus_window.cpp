// The owner's side of window calls that arrive over the session bus: state questions are
// answered at once, calls that change a window run on the window's own thread (they send
// it messages), and the bus thread waits for them a bounded time.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "kr/waitable.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {

struct PendingCall {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  bool live = false;
  LRESULT result = 0;
};

BusCallStatus RunOnWindowThread(HWND hwnd, BusWindowOp op, WPARAM arg, DWORD timeoutMs, LRESULT* result) {
  DWORD tid;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto w = GetWindowRecord(hwnd);
    if (!w || w->destroying) return BusCallStatus::kNoWindow;
    tid = w->threadId;
  }
  auto q = QueueOfThread(tid, false);
  if (!q) return BusCallStatus::kNoWindow;
  auto call = std::make_shared<PendingCall>();
  auto run = [call, hwnd, op, arg] {
    LRESULT r = 0;
    bool live = IsLiveWindow(hwnd);
    if (live) r = op == BusWindowOp::kShow ? ShowWindow(hwnd, (int)arg) : SetForegroundWindow(hwnd);
    std::lock_guard<std::mutex> lock(call->mu);
    call->live = live;
    call->result = r;
    call->done = true;
    call->cv.notify_all();
  };
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    if (!q->alive) return BusCallStatus::kNoWindow;
    q->callbacks.push_back(run);
    NoteArrivalLocked(*q);
  }
  kr::WakeWaiters();
  std::unique_lock<std::mutex> lock(call->mu);
  // A thread that does not look at its queue in time leaves the call to run later; the
  // caller is told it timed out, as a send to a hung window is.
  if (!call->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return call->done; }))
    return BusCallStatus::kTimeout;
  if (!call->live) return BusCallStatus::kNoWindow;
  *result = call->result;
  return BusCallStatus::kOk;
}

}  // namespace

BusCallStatus BusServeWindowCall(HWND hwnd, uint32_t op, WPARAM arg, DWORD timeoutMs, LRESULT* result) {
  *result = 0;
  switch ((BusWindowOp)op) {
    case BusWindowOp::kIsVisible:
      *result = IsWindowVisible(hwnd);
      return BusCallStatus::kOk;
    case BusWindowOp::kIsIconic:
      *result = IsIconic(hwnd);
      return BusCallStatus::kOk;
    case BusWindowOp::kGetParent:
      *result = (LRESULT)GetParent(hwnd);
      return BusCallStatus::kOk;
    case BusWindowOp::kShow:
      if (arg > SW_FORCEMINIMIZE) return BusCallStatus::kRefused;
      return RunOnWindowThread(hwnd, BusWindowOp::kShow, arg, timeoutMs, result);
    case BusWindowOp::kSetForeground:
      return RunOnWindowThread(hwnd, BusWindowOp::kSetForeground, 0, timeoutMs, result);
  }
  return BusCallStatus::kRefused;
}

}  // namespace kr::ui
