// Hooks of one thread, of another thread of this process, or of every thread of it. A hook
// runs on the thread whose messages it sees. The newest hook runs first; CallNextHookEx
// passes on down the chain; a hook removed while its chain runs is skipped from then on.
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <string>

#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {
std::atomic<uint32_t> g_nextHook{0x5000};

// One list for the process: a hook set from one thread for another must be seen by the
// other without that thread's help. Never freed, so threads ending after static
// destruction still find it.
std::mutex& HookLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<std::shared_ptr<HookRecord>>& Hooks() {  // newest first; guarded by HookLock()
  static auto* v = new std::vector<std::shared_ptr<HookRecord>>;
  return *v;
}
std::atomic<int> g_live{0};  // spares every message the lock while no hook is set

// A chain running on this thread: the hooks it was made of when it began, so that a hook
// set meanwhile waits for the next message.
struct Chain {
  std::vector<std::shared_ptr<HookRecord>> hooks;
  size_t index = 0;  // the running hook
};

void RemoveLocked(std::shared_ptr<HookRecord> h) {
  h->removed = true;
  std::erase(Hooks(), h);
  --g_live;
}

// The hooks a thread set, and those set for it, end with the thread: its id may come back.
struct ThreadHooks {
  std::vector<Chain*> running;
  bool touched = false;
  ~ThreadHooks() {
    if (!touched) return;
    const DWORD me = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(HookLock());
    auto copy = Hooks();
    for (auto& h : copy)
      if (h->owner == me || h->tid == me) RemoveLocked(h);
  }
};
thread_local ThreadHooks t_hooks;

bool Sees(const HookRecord& h, int type, DWORD tid) {
  return !h.removed && h.type == type && (h.tid == 0 || h.tid == tid);
}

bool Removed(const HookRecord& h) {
  std::lock_guard<std::mutex> lock(HookLock());
  return h.removed;
}

LRESULT RunFrom(Chain& c, size_t start, int code, WPARAM w, LPARAM l) {
  for (size_t i = start; i < c.hooks.size(); ++i) {
    if (Removed(*c.hooks[i])) continue;
    c.index = i;
    return c.hooks[i]->proc(code, w, l);
  }
  return 0;
}

bool ThreadExists(DWORD tid) {
  struct stat st;
  return ::stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &st) == 0;
}
}  // namespace

bool HasHooks(int type) {
  if (g_live.load() == 0) return false;
  const DWORD me = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(HookLock());
  for (auto& h : Hooks())
    if (Sees(*h, type, me)) return true;
  return false;
}

LRESULT RunHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  if (g_live.load() == 0) return 0;
  Chain c;
  const DWORD me = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> lock(HookLock());
    for (auto& h : Hooks())
      if (Sees(*h, type, me)) c.hooks.push_back(h);
  }
  if (c.hooks.empty()) return 0;
  t_hooks.touched = true;
  t_hooks.running.push_back(&c);
  LRESULT r = RunFrom(c, 0, code, wParam, lParam);
  t_hooks.running.pop_back();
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
  // Only this process's threads can be hooked: there is no code injection into others.
  const DWORD me = GetCurrentThreadId();
  if (tid && tid != me && !ThreadExists(tid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto h = std::make_shared<HookRecord>();
  h->handle = (HHOOK)(uintptr_t)(g_nextHook += 4);
  h->type = idHook;
  h->proc = fn;
  h->tid = tid;
  h->owner = me;
  t_hooks.touched = true;
  std::lock_guard<std::mutex> lock(HookLock());
  Hooks().insert(Hooks().begin(), h);
  ++g_live;
  return h->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  std::lock_guard<std::mutex> lock(HookLock());
  for (auto& h : Hooks())
    if (h->handle == hhk) {
      RemoveLocked(h);
      return TRUE;
    }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  if (t_hooks.running.empty()) return 0;
  Chain& c = *t_hooks.running.back();
  const size_t mine = c.index;
  LRESULT r = RunFrom(c, mine + 1, code, wParam, lParam);
  c.index = mine;  // a hook may pass on more than once
  return r;
}

}  // extern "C"
