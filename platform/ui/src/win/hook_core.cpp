// Thread-local hooks. The newest hook runs first; CallNextHookEx passes on down the
// chain; a hook removed while its chain runs is skipped from then on.
#include <atomic>

#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {
std::atomic<uint32_t> g_nextHook{0x5000};

struct ChainPos {
  int type;
  size_t index;  // position of the running hook in the thread's list (newest first)
};
thread_local std::vector<ChainPos> t_chain;

LRESULT RunFrom(ThreadQueue& q, int type, size_t start, int code, WPARAM w, LPARAM l) {
  for (size_t i = start; i < q.hooks.size(); ++i) {
    auto h = q.hooks[i];
    if (h->removed || h->type != type) continue;
    t_chain.push_back({type, i});
    LRESULT r = h->proc(code, w, l);
    t_chain.pop_back();
    return r;
  }
  return 0;
}
}  // namespace

bool HasHooks(int type) {
  ThreadQueue& q = CurrentQueue();
  for (auto& h : q.hooks)
    if (!h->removed && h->type == type) return true;
  return false;
}

LRESULT RunHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  ThreadQueue& q = CurrentQueue();
  ++q.hookDepth;
  LRESULT r = RunFrom(q, type, 0, code, wParam, lParam);
  if (--q.hookDepth == 0) std::erase_if(q.hooks, [](const std::shared_ptr<HookRecord>& h) { return h->removed; });
  return r;
}

}  // namespace kr::ui

using namespace kr::ui;

extern "C" {

HHOOK SetWindowsHookExA(int idHook, HOOKPROC fn, HINSTANCE, DWORD tid) {
  if (!fn) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (idHook) {
    case WH_KEYBOARD: case WH_MOUSE: case WH_CALLWNDPROC: case WH_GETMESSAGE: case WH_CBT: break;
    default:
      SetLastError(ERROR_INVALID_HOOK_FILTER);
      return nullptr;
  }
  // Hooks are thread-local: another thread's id or a global hook means this thread.
  if (tid && tid != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto h = std::make_shared<HookRecord>();
  h->handle = (HHOOK)(uintptr_t)(g_nextHook += 4);
  h->type = idHook;
  h->proc = fn;
  ThreadQueue& q = CurrentQueue();
  q.hooks.insert(q.hooks.begin(), h);
  // Positions of running chains shift by one.
  for (auto& c : t_chain) ++c.index;
  return h->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  ThreadQueue& q = CurrentQueue();
  for (size_t i = 0; i < q.hooks.size(); ++i) {
    auto& h = q.hooks[i];
    if (h->handle == hhk && !h->removed) {
      h->removed = true;
      if (q.hookDepth == 0) q.hooks.erase(q.hooks.begin() + (long)i);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  if (t_chain.empty()) return 0;
  ChainPos pos = t_chain.back();
  return RunFrom(CurrentQueue(), pos.type, pos.index + 1, code, wParam, lParam);
}

}  // extern "C"
