// The owner's side of window calls that arrive over the session bus: state questions are
// answered at once, calls that change a window run on the window's own thread (they send
// it messages), and the bus thread waits for them a bounded time. Styles travel, the other
// window longs (procedures, user data) mean nothing outside their process and do not.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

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

BusCallStatus RunOnWindowThread(HWND hwnd, std::function<LRESULT()> op, DWORD timeoutMs, LRESULT* result) {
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
  auto run = [call, hwnd, op] {
    LRESULT r = 0;
    bool live = IsLiveWindow(hwnd);
    if (live) r = op();
    std::lock_guard<std::mutex> lock(call->mu);
    call->live = live;
    call->result = r;
    call->done = true;
    call->cv.notify_all();
  };
  // Queued as a send: a window thread that waits on a send of its own (to us, say) still
  // serves it, as Windows serves window calls of other processes then.
  auto s = std::make_shared<SentMessage>();
  s->notify = true;
  s->fromBus = true;
  s->call = run;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    if (!q->alive) return BusCallStatus::kNoWindow;
    q->incoming.push_back(s);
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

// Our windows whose screen window sits in another process's (kEmbed succeeded). A handle
// is not reused while its window lives, and a stale entry only costs one re-placement.
std::mutex g_nativeMu;
std::set<HWND> g_native;
bool IsNativelyEmbedded(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_nativeMu);
  return g_native.count(hwnd) != 0;
}
void NoteNativelyEmbedded(HWND hwnd, bool embedded) {
  std::lock_guard<std::mutex> lock(g_nativeMu);
  if (embedded) g_native.insert(hwnd);
  else g_native.erase(hwnd);
}

}  // namespace

BusCallStatus BusServeRepaint(HWND hwnd, DWORD timeoutMs) {
  // A bare WM_PAINT with nothing invalid draws nothing, so a host that repaints the window it
  // embeds would never see a lost paint made good: the whole tree is invalidated and drawn.
  LRESULT ignored = 0;
  return RunOnWindowThread(hwnd, [=] {
    return (LRESULT)RedrawWindow(hwnd, nullptr, nullptr,
                                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }, timeoutMs, &ignored);
}

BusCallStatus BusServeWindowCall(HWND hwnd, uint32_t op, WPARAM arg, LPARAM arg2, DWORD timeoutMs, LRESULT* result) {
  *result = 0;
  switch ((BusWindowOp)op) {
    case BusWindowOp::kGetLong:
      if ((int)arg != GWL_STYLE && (int)arg != GWL_EXSTYLE) return BusCallStatus::kRefused;
      *result = (LRESULT)(DWORD)GetWindowLongA(hwnd, (int)arg);
      return BusCallStatus::kOk;
    case BusWindowOp::kSetLong: {
      int index = (int)arg;
      if (index != GWL_STYLE && index != GWL_EXSTYLE) return BusCallStatus::kRefused;
      LONG value = (LONG)arg2;
      return RunOnWindowThread(hwnd, [=] { return (LRESULT)(DWORD)SetWindowLongA(hwnd, index, value); }, timeoutMs,
                               result);
    }
    case BusWindowOp::kSetPos: {
      RECT r = UnpackRect((int64_t)arg);
      UINT flags = (UINT)((uint64_t)arg2 & 0xFFFFFFFF);
      HWND after = (HWND)(intptr_t)(int32_t)((uint64_t)arg2 >> 32);
      return RunOnWindowThread(
          hwnd, [=] { return (LRESULT)SetWindowPos(hwnd, after, r.left, r.top, r.right, r.bottom, flags); }, timeoutMs,
          result);
    }
    case BusWindowOp::kGetRect: {
      RECT r;
      if (!WindowScreenRect(hwnd, &r)) return BusCallStatus::kNoWindow;
      *result = (LRESULT)PackRect(r.left, r.top, r.right, r.bottom);
      return BusCallStatus::kOk;
    }
    case BusWindowOp::kAdopt: {
      HWND parent = (HWND)arg;
      POINT origin = UnpackPoint((int64_t)arg2);
      return RunOnWindowThread(hwnd, [=] { return (LRESULT)AdoptByForeignParent(hwnd, parent, origin); }, timeoutMs,
                               result);
    }
    case BusWindowOp::kHostMoved: {
      bool embedded = false;
      {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        auto w = GetWindowRecord(hwnd);
        if (!w) return BusCallStatus::kNoWindow;
        if (w->parent && !GetWindowRecord(w->parent)) {
          w->foreignOrigin = UnpackPoint((int64_t)arg);
          *result = 1;
          embedded = IsNativelyEmbedded(hwnd);
        }
      }
      // Inside the host's screen window the X window moves with that window by itself;
      // a move of the parent within it must be passed on.
      if (embedded) {
        LRESULT ignored = 0;
        RunOnWindowThread(hwnd, [=] { DisplayWindowMoved(hwnd); return (LRESULT)1; }, timeoutMs, &ignored);
      }
      return BusCallStatus::kOk;
    }
    case BusWindowOp::kEmbed: {
      if (!HasForeignParent(hwnd)) return BusCallStatus::kRefused;
      uint64_t native = (uint64_t)arg;
      return RunOnWindowThread(hwnd, [=] {
        bool ok = DisplayWindowEmbed(hwnd, native);
        NoteNativelyEmbedded(hwnd, ok);
        return (LRESULT)ok;
      }, timeoutMs, result);
    }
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
      return RunOnWindowThread(hwnd, [=] { return (LRESULT)ShowWindow(hwnd, (int)arg); }, timeoutMs, result);
    case BusWindowOp::kSetForeground:
      return RunOnWindowThread(hwnd, [=] { return (LRESULT)SetForegroundWindow(hwnd); }, timeoutMs, result);
  }
  return BusCallStatus::kRefused;
}

}  // namespace kr::ui
