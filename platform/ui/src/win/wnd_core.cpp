// The window records behind handles, the class table, the tree and z-order, life-cycle
// hooks, the menu bar's place and non-client insets. The Win32 calls on windows are in
// wnd_classes.cpp, wnd_create.cpp, wnd_text.cpp, wnd_geometry.cpp and wnd_metrics.cpp.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_tree.h"

namespace kr::ui {
using namespace wnd;

namespace wnd {

std::unordered_map<uint32_t, std::shared_ptr<Window>>& Windows() {
  static auto* m = new std::unordered_map<uint32_t, std::shared_ptr<Window>>;
  return *m;
}
std::vector<HWND>& TopOrder() {  // top-level windows of this process, topmost first
  static auto* v = new std::vector<HWND>;
  return *v;
}
std::vector<std::shared_ptr<WindowClass>>& Classes() {
  static auto* v = new std::vector<std::shared_ptr<WindowClass>>;
  return *v;
}
ATOM g_nextAtom = 0xC000 - 0x400;  // class atoms below the message atoms

std::vector<HookEntry>& LifeHooks() {
  static auto* v = new std::vector<HookEntry>;
  return *v;
}
int g_nextHookId = 1;
MenuBarHandler g_menuBar;

uint32_t Key(HWND h) { return (uint32_t)(uintptr_t)h; }

bool EqualNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// ---- session-unique handles ------------------------------------------------------------
// Each process takes a range of 16384 handle values from a counter file of the session, so
// a window handle names one window in every process.
uint32_t g_rangeBase = 0;
uint32_t g_rangeNext = 0;

uint32_t TakeRange() {
  std::string dir = kr::RuntimeFolder();
  std::string path = dir + "/kr-hwnd-ranges";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  uint32_t n = 0;
  if (fd >= 0) {
    flock(fd, LOCK_EX);
    char buf[32] = {0};
    ssize_t got = pread(fd, buf, sizeof buf - 1, 0);
    if (got > 0) n = (uint32_t)strtoul(buf, nullptr, 10);
    if (n == 0 || n >= 0xFFFF) n = 1;
    std::string next = std::to_string(n + 1) + "\n";
    if (ftruncate(fd, 0) == 0 && pwrite(fd, next.data(), next.size(), 0) < 0) n = 0;
    flock(fd, LOCK_UN);
    close(fd);
  }
  if (n == 0) n = 0x8000 | ((uint32_t)getpid() & 0x7FFF);  // no runtime folder: best effort
  return n << 16;
}

}  // namespace wnd

std::recursive_mutex& TreeLock() {
  static auto* mu = new std::recursive_mutex;
  return *mu;
}

HWND AllocateWindowHandle() {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  if (g_rangeBase == 0 || g_rangeNext >= 0x10000) {
    g_rangeBase = TakeRange();
    g_rangeNext = 4;
  }
  uint32_t v = g_rangeBase | g_rangeNext;
  g_rangeNext += 4;
  // The desktop's stand-in handle lies in the first range: a window given it would be taken
  // for the desktop (its points left unmapped, say).
  if ((HWND)(uintptr_t)v == GetDesktopWindow()) return AllocateWindowHandle();
  return (HWND)(uintptr_t)v;
}

namespace {
// Every message looks its window up, often several times (the send, the procedure, the
// control's state, its style): each thread remembers its last few look-ups of its own
// windows, good while the table has not changed since. Only a thread's own windows: a
// record another thread works on is still looked up under the lock.
std::atomic<uint64_t> g_tableGeneration{1};
struct RememberedRecord {
  uint64_t generation = 0;
  HWND hwnd = nullptr;
  std::weak_ptr<Window> record;  // weak: remembering a window keeps no record alive
};
constexpr size_t kRemembered = 4;
// Windows go on being destroyed after a thread's own objects are gone (by the program's
// statics at exit): from then on the thread looks up under the lock.
thread_local bool t_rememberedGone = false;
struct Remembered {
  RememberedRecord slots[kRemembered];
  size_t next = 0;
  ~Remembered() { t_rememberedGone = true; }
};
thread_local Remembered t_remembered;
}  // namespace

void wnd::WindowTableChanged() { g_tableGeneration.fetch_add(1, std::memory_order_acq_rel); }

std::shared_ptr<Window> GetWindowRecord(HWND hwnd) {
  if (!hwnd) return nullptr;
  const uint64_t generation = g_tableGeneration.load(std::memory_order_acquire);
  if (!t_rememberedGone)
    for (const RememberedRecord& r : t_remembered.slots)
      if (r.hwnd == hwnd && r.generation == generation)
        if (auto w = r.record.lock()) return w;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = Windows().find(Key(hwnd));
  if (it == Windows().end()) return nullptr;
  if (!t_rememberedGone && it->second->threadId == CurrentThreadId()) {
    RememberedRecord& slot = t_remembered.slots[t_remembered.next++ % kRemembered];
    // Read again under the lock: the table changes only under it.
    slot.generation = g_tableGeneration.load(std::memory_order_relaxed);
    slot.hwnd = hwnd;
    slot.record = it->second;
  }
  return it->second;
}

bool IsLiveWindow(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  return w && !w->destroying;
}

HWND TopLevelOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  while (w && w->parent) {
    auto p = GetWindowRecord(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  return TopOrder();
}

bool WindowScreenRect(HWND hwnd, RECT* rc) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  if (!w) return false;
  RECT r = w->rect;
  auto last = w;
  auto p = w->parent ? GetWindowRecord(w->parent) : nullptr;
  while (p) {
    LONG dx = p->rect.left + p->client.left, dy = p->rect.top + p->client.top;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    last = p;
    p = p->parent ? GetWindowRecord(p->parent) : nullptr;
  }
  if (last->parent) OffsetRect(&r, last->foreignOrigin.x, last->foreignOrigin.y);
  *rc = r;
  return true;
}

bool ClientScreenRect(HWND hwnd, RECT* rc) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  RECT r;
  if (!w || !WindowScreenRect(hwnd, &r)) return false;
  rc->left = r.left + w->client.left;
  rc->top = r.top + w->client.top;
  rc->right = r.left + w->client.right;
  rc->bottom = r.top + w->client.bottom;
  return true;
}

ATOM RegisterSystemClass(const WNDCLASSEXA& wc) {
  WNDCLASSEXA copy = wc;
  copy.hInstance = nullptr;
  ATOM a = RegisterClassExA(&copy);
  if (a) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (auto& c : Classes())
      if (c->atom == a) c->system = true;
  }
  return a;
}

std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  std::shared_ptr<WindowClass> any;
  for (auto& c : Classes()) {
    bool match = IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name : EqualNoCase(c->name, name);
    if (!match) continue;
    if (c->instance == instance || c->system || !instance || !c->instance) return c;
    any = c;
  }
  return any;  // an application class of another module still serves (one process, one name space)
}

int AddCreateHook(CreateHook hook) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  LifeHooks().push_back({g_nextHookId, std::move(hook), nullptr});
  return g_nextHookId++;
}
int AddDestroyHook(DestroyHook hook) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  LifeHooks().push_back({g_nextHookId, nullptr, std::move(hook)});
  return g_nextHookId++;
}
void RemoveHook(int id) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  std::erase_if(LifeHooks(), [&](const HookEntry& e) { return e.id == id; });
}

void SetMenuBarHandler(MenuBarHandler handler) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  g_menuBar = std::move(handler);
}
const MenuBarHandler& GetMenuBarHandler() { return g_menuBar; }

int MenuBarHeight(HWND hwnd, int width) {
  auto w = GetWindowRecord(hwnd);
  if (!w || !w->menu || (w->style & WS_CHILD)) return 0;
  if (g_menuBar.height) return g_menuBar.height(hwnd, width);
  return kMenuH;
}

RECT MenuBarRect(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  RECT r{0, 0, 0, 0};
  if (!w || !w->menu || (w->style & WS_CHILD)) return r;
  // The client edge lies below the bar, so it does not push the bar in.
  RECT in = NonClientInsets(w->style, w->exStyle & ~WS_EX_CLIENTEDGE, false, 0);
  int width = w->rect.right - w->rect.left;
  r.left = in.left;
  r.top = in.top;
  r.right = width - in.right;
  r.bottom = r.top + MenuBarHeight(hwnd, r.right - r.left);
  return r;
}

RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu, int menuHeight) {
  int b = 0;
  if (style & WS_THICKFRAME)
    b = kFrame;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = kDlgFrame;
  else if (style & WS_BORDER)
    b = 1;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  RECT r{b, b, b, b};
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += (exStyle & WS_EX_TOOLWINDOW) ? kSmCaptionH : kCaptionH;
  if (menu) r.top += menuHeight;
  return r;
}

namespace wnd {

// Client rectangle (window coordinates) for a window of the given size.
RECT DefaultClient(const Window& w, int width, int height) {
  bool menu = w.menu && !(w.style & WS_CHILD);
  RECT in = NonClientInsets(w.style, w.exStyle, menu, menu ? (g_menuBar.height ? g_menuBar.height(w.hwnd, width) : kMenuH) : 0);
  RECT c{in.left, in.top, width - in.right, height - in.bottom};
  if (w.style & WS_VSCROLL) c.right -= kScrollW;
  if (w.style & WS_HSCROLL) c.bottom -= kScrollW;
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// Asks the window for its client area (WM_NCCALCSIZE) for a window rectangle in parent
// coordinates, and stores rect and client.
void RecalcClient(HWND hwnd, const RECT& rect) {
  NCCALCSIZE_PARAMS p{};
  p.rgrc[0] = rect;
  WINDOWPOS pos{};
  p.lppos = &pos;
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&p.rgrc[0]);
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  if (!w) return;
  w->rect = rect;
  RECT c = p.rgrc[0];
  w->client = RECT{c.left - rect.left, c.top - rect.top, c.right - rect.left, c.bottom - rect.top};
}

void PlaceWindow(HWND hwnd, const RECT& rect, WINDOWPOS* pos, bool recalc) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return;
  if (!recalc) {
    // A pure move keeps the frame, so the client keeps its place in the window.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    w->rect = rect;
    return;
  }
  NCCALCSIZE_PARAMS p{};
  RECT oldClient;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    oldClient = RECT{w->rect.left + w->client.left, w->rect.top + w->client.top, w->rect.left + w->client.right,
                     w->rect.top + w->client.bottom};
    p.rgrc[1] = w->rect;
  }
  p.rgrc[0] = rect;
  p.rgrc[2] = oldClient;
  p.lppos = pos;
  SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, (LPARAM)&p);
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  w = GetWindowRecord(hwnd);
  if (!w) return;
  w->rect = rect;
  RECT c = p.rgrc[0];
  w->client = RECT{c.left - rect.left, c.top - rect.top, c.right - rect.left, c.bottom - rect.top};
}

std::vector<HWND>* SiblingList(const std::shared_ptr<Window>& w) {
  if (w->parent) {
    auto p = GetWindowRecord(w->parent);
    return p ? &p->children : nullptr;
  }
  return &TopOrder();
}

void InsertPlain(const std::shared_ptr<Window>& w, std::vector<HWND>* list, HWND after);

namespace {

// Windows a top-level window owns stay above it, as dialogs stay above the frame that
// opened them: after the owner moves in the order, those now below it go right above it,
// in their own order, and theirs above them.
void KeepOwnedAbove(std::vector<HWND>& list, HWND owner, int depth = 0) {
  if (depth > 16) return;
  auto at = std::find(list.begin(), list.end(), owner);
  if (at == list.end()) return;
  std::vector<HWND> below;
  for (auto it = at + 1; it != list.end(); ++it) {
    auto o = GetWindowRecord(*it);
    if (o && !o->parent && o->owner == owner) below.push_back(*it);
  }
  if (below.empty()) return;
  for (HWND h : below) std::erase(list, h);
  at = std::find(list.begin(), list.end(), owner);
  list.insert(at, below.begin(), below.end());
  for (HWND h : below) KeepOwnedAbove(list, h, depth + 1);
}

}  // namespace

void InsertInOrder(const std::shared_ptr<Window>& w, HWND after) {
  auto* list = SiblingList(w);
  if (!list) return;
  std::erase(*list, w->hwnd);
  if (!w->parent) {
    struct Keep {
      std::vector<HWND>* list;
      HWND hwnd;
      ~Keep() { KeepOwnedAbove(*list, hwnd); }
    } keep{list, w->hwnd};
    InsertPlain(w, list, after);
    return;
  }
  InsertPlain(w, list, after);
}

void InsertPlain(const std::shared_ptr<Window>& w, std::vector<HWND>* list, HWND after) {
  if (after == HWND_BOTTOM) {
    list->push_back(w->hwnd);
    return;
  }
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || !after) {
    auto pos = list->begin();
    if (!w->parent && !(w->exStyle & WS_EX_TOPMOST)) {
      // Ordinary windows stay below topmost ones.
      while (pos != list->end()) {
        auto o = GetWindowRecord(*pos);
        if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
        ++pos;
      }
    }
    list->insert(pos, w->hwnd);
    return;
  }
  auto it = std::find(list->begin(), list->end(), after);
  if (it == list->end())
    list->insert(list->begin(), w->hwnd);
  else
    list->insert(it + 1, w->hwnd);
}

void DestroyTree(HWND hwnd, bool sendMessages);

}  // namespace wnd

void DestroyWindowsOfThread(DWORD tid) {
  std::vector<HWND> mine;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (auto& [k, w] : Windows())
      if (w->threadId == tid && !w->parent) mine.push_back(w->hwnd);
  }
  for (HWND h : mine) DestroyTree(h, false);
}

namespace wnd {

void SendParentNotify(HWND hwnd, UINT event) {
  auto w = GetWindowRecord(hwnd);
  if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) || !w->parent) return;
  SendMessageA(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(event, w->id), (LPARAM)hwnd);
}

// Destruction: owned windows, then WM_DESTROY to the window before its children, and
// WM_NCDESTROY to the children before the window; records go after WM_NCDESTROY.
void DestroyTree(HWND hwnd, bool send) {
  std::shared_ptr<Window> w = GetWindowRecord(hwnd);
  if (!w || w->destroying) return;
  w->destroying = true;
  std::vector<HWND> owned, children;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (auto& [k, o] : Windows())
      if (o->owner == hwnd && !o->destroying) owned.push_back(o->hwnd);
    children = w->children;
  }
  for (HWND o : owned) DestroyTree(o, send);
  InputForgetWindow(hwnd);
  HotKeysForgetWindow(hwnd);
  if (send) {
    if (w->style & WS_VISIBLE) {
      std::lock_guard<std::recursive_mutex> lock(TreeLock());
      w->style &= ~WS_VISIBLE;
    }
    WNDPROC proc = w->proc;
    if (proc) proc(hwnd, WM_DESTROY, 0, 0);
  }
  for (HWND c : children) DestroyTree(c, send);
  if (send && w->proc) w->proc(hwnd, WM_NCDESTROY, 0, 0);
  std::shared_ptr<void> controlState;  // freed outside the lock
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    controlState = std::move(w->control);
    w->controlTag = nullptr;
  }
  controlState.reset();
  std::vector<DestroyHook> hooks;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (auto& e : LifeHooks())
      if (e.destroy) hooks.push_back(e.destroy);
  }
  for (auto& h : hooks) h(hwnd);
  bool top = !w->parent && !w->messageOnly;
  bool foreignChild = w->parent && !GetWindowRecord(w->parent);
  if (top || foreignChild) DisplayWindowDestroyed(hwnd);
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto* list = SiblingList(w);
    if (list) std::erase(*list, hwnd);
    WindowTableChanged();
    Windows().erase(Key(hwnd));
  }
  ForgetWindowInQueues(w->threadId, hwnd);
  if (top || foreignChild) BusWindowChanged(hwnd);
}

}  // namespace wnd

}  // namespace kr::ui
