// Window classes and windows: creation and destruction, the tree and z-order, styles,
// texts, window words and properties, geometry, the virtual desktop's metrics, and
// DefWindowProc's defaults.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr int kTaskbarH = 40;
constexpr int kCaptionH = 19;
constexpr int kSmCaptionH = 15;
constexpr int kMenuH = 19;
constexpr int kFrame = 4;
constexpr int kDlgFrame = 3;
constexpr int kScrollW = 17;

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

struct HookEntry {
  int id;
  CreateHook create;
  DestroyHook destroy;
};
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

}  // namespace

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
  return (HWND)(uintptr_t)v;
}

std::shared_ptr<Window> GetWindowRecord(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = Windows().find(Key(hwnd));
  return it == Windows().end() ? nullptr : it->second;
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
  auto p = w->parent ? GetWindowRecord(w->parent) : nullptr;
  while (p) {
    LONG dx = p->rect.left + p->client.left, dy = p->rect.top + p->client.top;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    p = p->parent ? GetWindowRecord(p->parent) : nullptr;
  }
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
  RECT in = NonClientInsets(w->style, w->exStyle, false, 0);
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

namespace {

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

std::vector<HWND>* SiblingList(const std::shared_ptr<Window>& w) {
  if (w->parent) {
    auto p = GetWindowRecord(w->parent);
    return p ? &p->children : nullptr;
  }
  return &TopOrder();
}

void InsertInOrder(const std::shared_ptr<Window>& w, HWND after) {
  auto* list = SiblingList(w);
  if (!list) return;
  std::erase(*list, w->hwnd);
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

}  // namespace

void DestroyWindowsOfThread(DWORD tid) {
  std::vector<HWND> mine;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (auto& [k, w] : Windows())
      if (w->threadId == tid && !w->parent) mine.push_back(w->hwnd);
  }
  for (HWND h : mine) DestroyTree(h, false);
}

namespace {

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
  std::vector<DestroyHook> hooks;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (auto& e : LifeHooks())
      if (e.destroy) hooks.push_back(e.destroy);
  }
  for (auto& h : hooks) h(hwnd);
  bool top = !w->parent;
  if (top) DisplayWindowDestroyed(hwnd);
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto* list = SiblingList(w);
    if (list) std::erase(*list, hwnd);
    Windows().erase(Key(hwnd));
  }
  ForgetWindowInQueues(w->threadId, hwnd);
  if (top) BusWindowChanged(hwnd);
}

}  // namespace

}  // namespace kr::ui

using namespace kr::ui;

extern "C" {

// ---- classes ---------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || (!IS_INTRESOURCE(wc->lpszClassName) && !*wc->lpszClassName) ||
      IS_INTRESOURCE(wc->lpszClassName) || wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  for (auto& c : Classes()) {
    if (EqualNoCase(c->name, wc->lpszClassName) && (c->instance == wc->hInstance || c->system)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->atom = g_nextAtom++;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbClsExtra = wc->cbClsExtra;
  c->cbWndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->cbSize >= sizeof(WNDCLASSEXA) ? wc->hIconSm : nullptr;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    if (IS_INTRESOURCE(wc->lpszMenuName))
      c->menuId = (UINT_PTR)wc->lpszMenuName;
    else
      c->menuName = wc->lpszMenuName;
  }
  c->extra.assign((size_t)wc->cbClsExtra, 0);
  Classes().push_back(c);
  return c->atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE inst) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto c = FindClass(name, inst);
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto& [k, w] : Windows())
    if (w->cls == c) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  std::erase(Classes(), c);
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE inst, LPCSTR name, LPWNDCLASSEXA out) {
  auto c = FindClass(name, inst);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->cbClsExtra;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menuId ? (LPCSTR)c->menuId : (c->menuName.empty() ? nullptr : c->menuName.c_str());
  out->lpszClassName = c->name.c_str();
  out->hIconSm = c->iconSmall;
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
  WNDCLASSEXA ex{};
  if (!out || !GetClassInfoExA(inst, name, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR buf, int max) {
  std::string name;
  {
    auto w = GetWindowRecord(hWnd);
    if (w) {
      name = w->cls->name;
    } else if (!BusWindowInfo(hWnd, &name, nullptr, nullptr)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  if (!buf || max <= 0) return 0;
  int n = std::min<int>((int)name.size(), max - 1);
  memcpy(buf, name.data(), (size_t)n);
  buf[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrA(HWND hWnd, int idx) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto& c = *w->cls;
  switch (idx) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return (ULONG_PTR)c.proc;
    case GCLP_HCURSOR: return (ULONG_PTR)c.cursor;
    case GCLP_HICON: return (ULONG_PTR)c.icon;
    case GCLP_HICONSM: return (ULONG_PTR)c.iconSmall;
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)c.background;
    case GCLP_HMODULE: return (ULONG_PTR)c.instance;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)c.cbWndExtra;
    case GCL_CBCLSEXTRA: return (ULONG_PTR)c.cbClsExtra;
    case GCW_ATOM: return c.atom;
    default:
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= c.extra.size()) {
        LONG_PTR v;
        memcpy(&v, c.extra.data() + idx, sizeof v);
        return (ULONG_PTR)v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

ULONG_PTR SetClassLongPtrA(HWND hWnd, int idx, LONG_PTR v) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  ULONG_PTR old = GetClassLongPtrA(hWnd, idx);
  auto& c = *w->cls;
  switch (idx) {
    case GCL_STYLE: c.style = (UINT)v; break;
    case GCLP_WNDPROC: c.proc = (WNDPROC)v; break;
    case GCLP_HCURSOR: c.cursor = (HCURSOR)v; break;
    case GCLP_HICON: c.icon = (HICON)v; break;
    case GCLP_HICONSM: c.iconSmall = (HICON)v; break;
    case GCLP_HBRBACKGROUND: c.background = (HBRUSH)v; break;
    default:
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= c.extra.size()) {
        memcpy(c.extra.data() + idx, &v, sizeof v);
        break;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return old;
}

DWORD GetClassLongA(HWND hWnd, int idx) { return (DWORD)GetClassLongPtrA(hWnd, idx); }
DWORD SetClassLongA(HWND hWnd, int idx, LONG v) { return (DWORD)SetClassLongPtrA(hWnd, idx, v); }

// ---- creation and destruction -------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  auto cls = FindClass(className, inst);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  HWND ownerOrParent = parent;
  if (parent == HWND_MESSAGE) ownerOrParent = nullptr;
  if ((style & WS_CHILD) && !IsWindow(ownerOrParent)) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (ownerOrParent && !GetWindowRecord(ownerOrParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  if (!child && !(style & WS_POPUP)) style |= WS_CLIPSIBLINGS | WS_CAPTION;  // overlapped windows always have a caption
  // Default positions and sizes for overlapped windows; children and popups take 0.
  if (x == CW_USEDEFAULT) {
    if (child || (style & WS_POPUP)) {
      x = y = 0;
    } else {
      static int cascade = 0;
      x = y = 26 * (cascade++ % 10);
      if (y == CW_USEDEFAULT) y = x;
    }
  }
  if (width == CW_USEDEFAULT) {
    if (child || (style & WS_POPUP)) {
      width = height = 0;
    } else {
      width = 1440;
      height = 810;
    }
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  auto w = std::make_shared<Window>();
  w->hwnd = AllocateWindowHandle();
  w->threadId = GetCurrentThreadId();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = inst;
  w->extra.assign((size_t)cls->cbWndExtra, 0);
  if (child) {
    w->parent = ownerOrParent;
    w->id = (UINT_PTR)menu;
  } else {
    w->owner = ownerOrParent ? TopLevelOf(ownerOrParent) : nullptr;
    w->menu = menu;
  }
  w->rect = RECT{x, y, x + width, y + height};
  w->client = DefaultClient(*w, width, height);
  HWND hwnd = w->hwnd;
  CurrentQueuePtr();
  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = inst;
  cs.hMenu = menu;
  cs.hwndParent = ownerOrParent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = (LONG)style;
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    Windows()[Key(hwnd)] = w;
    InsertInOrder(w, HWND_TOP);
  }
  if (HasHooks(WH_CBT)) {
    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    if (RunHooks(WH_CBT, HCBT_CREATEWND, (WPARAM)hwnd, (LPARAM)&cbt)) {
      DestroyTree(hwnd, false);
      return nullptr;
    }
  }
  {
    std::vector<CreateHook> hooks;
    {
      std::lock_guard<std::recursive_mutex> lock(TreeLock());
      for (auto& e : LifeHooks())
        if (e.create) hooks.push_back(e.create);
    }
    for (auto& h : hooks) h(hwnd, cs);
  }
  if (!child && !(style & WS_POPUP) && (style & WS_THICKFRAME)) {
    MINMAXINFO mmi{};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  }
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
    DestroyTree(hwnd, true);
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RecalcClient(hwnd, RECT{x, y, x + width, y + height});
  if (!child) DisplayWindowCreated(hwnd);
  if (SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyTree(hwnd, true);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  {
    RECT c;
    GetClientRect(hwnd, &c);
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    auto rec = GetWindowRecord(hwnd);
    if (rec) {
      POINT p{rec->rect.left + rec->client.left, rec->rect.top + rec->client.top};
      SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
    }
  }
  SendParentNotify(hwnd, WM_CREATE);
  if (!child) BusWindowChanged(hwnd);
  if (style & WS_VISIBLE) {
    if (style & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE)
      ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else
      ShowWindow(hwnd, SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (w->destroying) return TRUE;
  if (HasHooks(WH_CBT) && RunHooks(WH_CBT, HCBT_DESTROYWND, (WPARAM)hWnd, 0)) return FALSE;
  SendParentNotify(hWnd, WM_DESTROY);
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  HWND parent = w->parent;
  RECT r = w->rect;
  DestroyTree(hWnd, true);
  if (wasVisible && parent) InvalidateRect(parent, &r, TRUE);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  if (IsLiveWindow(hWnd)) return TRUE;
  if (GetWindowRecord(hWnd)) return TRUE;  // still answering WM_DESTROY
  return hWnd && BusIsRemoteWindow(hWnd);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = GetWindowRecord(w->parent);
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) return BusIsRemoteWindow(hWnd);
  for (; w; w = w->parent ? GetWindowRecord(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  return w && w->minimized;
}
BOOL IsZoomed(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  return w && w->maximized;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (!enable == (bool)wasDisabled) return wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    HWND f = GetFocus();
    if (f == hWnd || IsChild(hWnd, f)) SetFocus(nullptr);
    if (GetCapture() == hWnd) ReleaseCapture();
  }
  SendMessageA(hWnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

HWND GetParent(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return nullptr;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND h = TopLevelOf(hwnd);
      for (auto r = GetWindowRecord(h); r && r->owner; r = GetWindowRecord(r->owner)) h = r->owner;
      return h;
    }
    default: return nullptr;
  }
}

HWND SetParent(HWND child, HWND newParent) {
  auto w = GetWindowRecord(child);
  if (!w || (newParent && !GetWindowRecord(newParent)) || newParent == child || IsChild(child, newParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RECT screen;
  WindowScreenRect(child, &screen);
  HWND old;
  bool wasTop = !w->parent;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    old = w->parent;
    auto* list = SiblingList(w);
    if (list) std::erase(*list, child);
    w->parent = newParent;
    if (newParent) {
      w->style = (w->style | WS_CHILD) & ~WS_POPUP;
      w->owner = nullptr;
      RECT pc;
      ClientScreenRect(newParent, &pc);
      LONG dx = screen.left - pc.left, dy = screen.top - pc.top;
      w->rect = RECT{dx, dy, dx + (screen.right - screen.left), dy + (screen.bottom - screen.top)};
    } else {
      w->style &= ~WS_CHILD;
      w->rect = screen;
    }
    InsertInOrder(w, HWND_TOP);
  }
  if (wasTop && newParent) {
    DisplayWindowDestroyed(child);
    BusWindowChanged(child);
  } else if (!wasTop && !newParent) {
    DisplayWindowCreated(child);
    BusWindowChanged(child);
  }
  InvalidateRect(child, nullptr, TRUE);
  return old ? old : (wasTop ? nullptr : GetDesktopWindow());
}

HWND GetDesktopWindow(void) {
  // A stand-in: a value that is no window of ours; screen coordinates are its client area.
  return (HWND)(uintptr_t)0x00010010;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_ENABLEDPOPUP) {
    for (HWND h : TopOrder()) {
      auto o = GetWindowRecord(h);
      if (o && o->owner == hWnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return nullptr;
  }
  auto* list = SiblingList(w);
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), hWnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hWnd) {
  if (!hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return TopOrder().empty() ? nullptr : TopOrder().front();
  }
  return GetWindow(hWnd, GW_CHILD);
}
HWND GetNextWindow(HWND hWnd, UINT cmd) { return GetWindow(hWnd, cmd); }

HWND GetDlgItem(HWND hDlg, int id) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hDlg);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    auto r = GetWindowRecord(c);
    if (r && (int)r->id == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  return w && (w->style & WS_CHILD) ? (int)w->id : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam) {
  std::vector<HWND> all;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    std::function<void(HWND)> walk = [&](HWND h) {
      auto w = GetWindowRecord(h);
      if (!w) return;
      for (HWND c : w->children) {
        all.push_back(c);
        walk(c);
      }
    };
    if (parent)
      walk(parent);
    else
      all = TopOrder();
  }
  for (HWND h : all)
    if (IsWindow(h) && !fn(h, lParam)) break;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lParam) {
  for (HWND h : TopLevelWindows())
    if (IsWindow(h) && !fn(h, lParam)) break;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD tid, WNDENUMPROC fn, LPARAM lParam) {
  bool any = false;
  for (HWND h : TopLevelWindows()) {
    auto w = GetWindowRecord(h);
    if (!w || w->threadId != tid) continue;
    any = true;
    if (!fn(h, lParam)) break;
  }
  return any;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD pid) {
  auto w = GetWindowRecord(hWnd);
  if (w) {
    if (pid) *pid = (DWORD)getpid();
    return w->threadId;
  }
  DWORD remote = 0;
  if (BusWindowInfo(hWnd, nullptr, nullptr, &remote)) {
    if (pid) *pid = remote;
    return 1;
  }
  return 0;
}

// ---- texts, words, properties ----------------------------------------------------------

int GetWindowTextA(HWND hWnd, LPSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  buf[0] = 0;
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    std::string title;
    if (!BusWindowInfo(hWnd, nullptr, &title, nullptr)) return 0;
    int n = std::min<int>((int)title.size(), max - 1);
    memcpy(buf, title.data(), (size_t)n);
    buf[n] = 0;
    return n;
  }
  return (int)SendMessageA(hWnd, WM_GETTEXT, (WPARAM)max, (LPARAM)buf);
}

int GetWindowTextLengthA(HWND hWnd) {
  if (!GetWindowRecord(hWnd)) {
    std::string title;
    return BusWindowInfo(hWnd, nullptr, &title, nullptr) ? (int)title.size() : 0;
  }
  return (int)SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0);
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text) {
  if (!GetWindowRecord(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return (BOOL)SendMessageA(hWnd, WM_SETTEXT, 0, (LPARAM)text);
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int idx) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (idx) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return (LONG_PTR)w->id;
    default:
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        memcpy(&v, w->extra.data() + idx, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int idx, LONG_PTR v) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtrA(hWnd, idx);
  if (idx == GWL_STYLE || idx == GWL_EXSTYLE) {
    STYLESTRUCT ss{(DWORD)old, (DWORD)v};
    SendMessageA(hWnd, WM_STYLECHANGING, (WPARAM)idx, (LPARAM)&ss);
    {
      std::lock_guard<std::recursive_mutex> lock(TreeLock());
      if (idx == GWL_STYLE)
        w->style = ss.styleNew;
      else
        w->exStyle = ss.styleNew;
    }
    SendMessageA(hWnd, WM_STYLECHANGED, (WPARAM)idx, (LPARAM)&ss);
    return old;
  }
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  switch (idx) {
    case GWLP_WNDPROC: w->proc = (WNDPROC)v; break;
    case GWLP_HINSTANCE: w->instance = (HINSTANCE)v; break;
    case GWLP_HWNDPARENT:
      if (w->style & WS_CHILD)
        SetParent(hWnd, (HWND)v);
      else
        w->owner = (HWND)v;
      break;
    case GWLP_USERDATA: w->userData = v; break;
    case GWLP_ID: w->id = (UINT_PTR)v; break;
    default:
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= w->extra.size()) {
        memcpy(w->extra.data() + idx, &v, sizeof v);
        break;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return old;
}

LONG GetWindowLongA(HWND hWnd, int idx) {
  if (idx >= 0) {
    auto w = GetWindowRecord(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if ((size_t)idx + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    memcpy(&v, w->extra.data() + idx, sizeof v);
    return v;
  }
  return (LONG)GetWindowLongPtrA(hWnd, idx);
}
LONG SetWindowLongA(HWND hWnd, int idx, LONG v) {
  if (idx >= 0) {
    // 32-bit slots of the extra bytes keep their neighbours.
    auto w = GetWindowRecord(hWnd);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if ((size_t)idx + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG old;
    memcpy(&old, w->extra.data() + idx, sizeof old);
    memcpy(w->extra.data() + idx, &v, sizeof v);
    return old;
  }
  return (LONG)SetWindowLongPtrA(hWnd, idx, v);
}
WORD GetWindowWord(HWND hWnd, int idx) {
  auto w = GetWindowRecord(hWnd);
  if (!w || idx < 0 || (size_t)idx + 2 > w->extra.size()) return 0;
  WORD v;
  memcpy(&v, w->extra.data() + idx, 2);
  return v;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

static std::string PropKey(LPCSTR s) {
  if (IS_INTRESOURCE(s)) return "#" + std::to_string((uintptr_t)s);
  std::string k = s;
  for (auto& c : k)
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
  return k;
}

BOOL SetPropA(HWND hWnd, LPCSTR name, HANDLE data) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !name) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  w->props[PropKey(name)] = data;
  return TRUE;
}
HANDLE GetPropA(HWND hWnd, LPCSTR name) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !name) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}
HANDLE RemovePropA(HWND hWnd, LPCSTR name) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !name) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}
int EnumPropsA(HWND hWnd, PROPENUMPROCA fn) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return -1;
  std::map<std::string, HANDLE> copy;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    copy = w->props;
  }
  int r = -1;
  for (auto& [k, v] : copy) {
    r = fn(hWnd, k.c_str(), v);
    if (!r) break;
  }
  return r;
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR cls, LPCSTR title) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if (parent && parent != GetDesktopWindow()) {
      auto p = GetWindowRecord(parent);
      if (!p) return nullptr;
      list = p->children;
    } else {
      list = TopOrder();
    }
  }
  bool skipping = after != nullptr;
  for (HWND h : list) {
    if (skipping) {
      if (h == after) skipping = false;
      continue;
    }
    auto w = GetWindowRecord(h);
    if (!w || w->destroying) continue;
    if (cls) {
      if (IS_INTRESOURCE(cls) ? w->cls->atom != (ATOM)(uintptr_t)cls : !EqualNoCase(w->cls->name, cls)) continue;
    }
    if (title && w->text != title) continue;
    return h;
  }
  if (!parent || parent == GetDesktopWindow()) {
    if (cls && IS_INTRESOURCE(cls)) return nullptr;  // atoms are per process
    return BusFindWindow(cls, title, skipping ? nullptr : after);
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR cls, LPCSTR title) { return FindWindowExA(nullptr, nullptr, cls, title); }

// ---- geometry ----------------------------------------------------------------------------

BOOL GetWindowRect(HWND hWnd, LPRECT rc) {
  if (!rc) return FALSE;
  if (!WindowScreenRect(hWnd, rc)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rc) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !rc) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  *rc = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL GetWindowInfo(HWND hwnd, PWINDOWINFO pwi) {
  auto w = GetWindowRecord(hwnd);
  if (!w || !pwi) return FALSE;
  GetWindowRect(hwnd, &pwi->rcWindow);
  ClientScreenRect(hwnd, &pwi->rcClient);
  pwi->dwStyle = w->style;
  pwi->dwExStyle = w->exStyle;
  pwi->dwWindowStatus = GetActiveWindow() == hwnd ? 1 : 0;
  pwi->cxWindowBorders = (UINT)w->client.left;
  pwi->cyWindowBorders = (UINT)(w->rect.bottom - w->rect.top - w->client.bottom);
  pwi->atomWindowType = w->cls->atom;
  pwi->wCreatorVersion = 0x0500;
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT pt) {
  RECT c;
  if (!pt || !ClientScreenRect(hWnd, &c)) return FALSE;
  pt->x += c.left;
  pt->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT pt) {
  RECT c;
  if (!pt || !ClientScreenRect(hWnd, &c)) return FALSE;
  pt->x -= c.left;
  pt->y -= c.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n) {
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
  if (from && from != GetDesktopWindow() && !ClientScreenRect(from, &a)) return 0;
  if (to && to != GetDesktopWindow() && !ClientScreenRect(to, &b)) return 0;
  LONG dx = a.left - b.left, dy = a.top - b.top;
  for (UINT i = 0; i < n; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  SetLastError(0);
  return MAKELONG((SHORT)dx, (SHORT)dy);
}

BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT old = w->rect;
  WINDOWPOS pos{hWnd, after, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    pos.x = old.left;
    pos.y = old.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = old.right - old.left;
    pos.cy = old.bottom - old.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
  if (!IsLiveWindow(hWnd)) return FALSE;
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;
  RECT nr{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = nr.left != old.left || nr.top != old.top;
  bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
  if (moved || sized || (flags & SWP_FRAMECHANGED)) RecalcClient(hWnd, nr);
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  if (!(pos.flags & SWP_NOZORDER)) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if (pos.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (pos.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    InsertInOrder(w, pos.hwndInsertAfter);
  }
  bool showChange = false;
  if ((pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    w->style |= WS_VISIBLE;
    showChange = true;
  }
  if ((pos.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    w->style &= ~WS_VISIBLE;
    showChange = true;
  }
  if (!w->parent) {
    if (moved || sized) DisplayWindowMoved(hWnd);
    if (showChange) DisplayWindowShown(hWnd, (w->style & WS_VISIBLE) != 0);
  }
  SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
  if (!(pos.flags & SWP_NOREDRAW) && (moved || sized || showChange || (flags & SWP_FRAMECHANGED))) {
    if (w->style & WS_VISIBLE) RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (w->parent) {
      InvalidateRect(w->parent, &old, TRUE);
      if (w->style & WS_VISIBLE) InvalidateRect(w->parent, &w->rect, TRUE);
    }
  }
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int w, int h, BOOL repaint) {
  return SetWindowPos(hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Deferred positions are applied one by one at the end.
struct DeferList {
  std::vector<WINDOWPOS> items;
};
HDWP BeginDeferWindowPos(int) { return (HDWP) new DeferList; }
HDWP DeferWindowPos(HDWP h, HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!h) return nullptr;
  ((DeferList*)h)->items.push_back(WINDOWPOS{hWnd, after, x, y, cx, cy, flags});
  return h;
}
BOOL EndDeferWindowPos(HDWP h) {
  if (!h) return FALSE;
  auto* d = (DeferList*)h;
  for (auto& p : d->items) SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
  delete d;
  return TRUE;
}

BOOL ShowWindow(HWND hWnd, int cmd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  BOOL was = (w->style & WS_VISIBLE) != 0;
  bool top = !w->parent;
  if (cmd == SW_HIDE) {
    if (!was) return FALSE;
    SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND f = GetFocus();
    if (f == hWnd || IsChild(hWnd, f)) SetFocus(w->parent);
    if (top && GetActiveWindow() == hWnd) ActivateWindow(nullptr, false);
    return was;
  }
  if (!was) SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
  UINT sizeType = SIZE_RESTORED;
  RECT target = w->rect;
  bool resize = false;
  if (cmd == SW_MAXIMIZE || cmd == SW_SHOWMAXIMIZED) {
    if (!w->maximized && !w->minimized) w->normalRect = w->rect;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    if (w->parent) GetClientRect(w->parent, &work);
    target = work;
    w->maximized = true;
    w->minimized = false;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    sizeType = SIZE_MAXIMIZED;
    resize = true;
  } else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE) {
    if (!w->maximized && !w->minimized) w->normalRect = w->rect;
    w->minimized = true;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    sizeType = SIZE_MINIMIZED;
  } else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && (w->maximized || w->minimized)) {
    target = w->normalRect;
    w->maximized = w->minimized = false;
    w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    resize = true;
  }
  UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER;
  bool activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                  cmd != SW_MINIMIZE && !(w->exStyle & WS_EX_NOACTIVATE);
  if (!activate) flags |= SWP_NOACTIVATE;
  if (resize)
    SetWindowPos(hWnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 flags | SWP_FRAMECHANGED);
  else
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
  if (sizeType == SIZE_MINIMIZED) SendMessageA(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
  if (activate && IsLiveWindow(hWnd)) ActivateWindow(hWnd, false);
  return was;
}

BOOL OpenIcon(HWND hWnd) { return ShowWindow(hWnd, SW_RESTORE), TRUE; }
BOOL CloseWindow(HWND hWnd) { return ShowWindow(hWnd, SW_MINIMIZE), TRUE; }

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* p) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !p) return FALSE;
  p->flags = 0;
  p->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE : w->maximized ? SW_SHOWMAXIMIZED : w->minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  p->ptMinPosition = POINT{-1, -1};
  p->ptMaxPosition = POINT{-1, -1};
  p->rcNormalPosition = (w->maximized || w->minimized) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* p) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !p) return FALSE;
  const RECT& r = p->rcNormalPosition;
  if (w->maximized || w->minimized)
    w->normalRect = r;
  else
    SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hWnd, (int)p->showCmd);
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
  RECT in = NonClientInsets(style, exStyle, menu, kMenuH);
  rc->left -= in.left;
  rc->top -= in.top;
  rc->right += in.right;
  rc->bottom += in.bottom;
  return TRUE;
}
BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) { return AdjustWindowRectEx(rc, style, menu, 0); }

// Hit testing walks the tree from the top: visible windows whose rectangle holds the point;
// disabled windows stop the search at themselves, HTTRANSPARENT answers let the search go on.
static HWND HitChild(HWND parent, POINT screen) {
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto p = GetWindowRecord(parent);
    if (!p) return nullptr;
    kids = p->children;
  }
  for (HWND c : kids) {
    auto w = GetWindowRecord(c);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r;
    if (!WindowScreenRect(c, &r)) continue;
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
    if (w->style & WS_DISABLED) return c;
    RECT cr;
    ClientScreenRect(c, &cr);
    if (screen.x >= cr.left && screen.x < cr.right && screen.y >= cr.top && screen.y < cr.bottom) {
      if (HWND deeper = HitChild(c, screen)) return deeper;
    }
    LRESULT ht = SendMessageA(c, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (ht == HTTRANSPARENT) continue;
    return c;
  }
  return nullptr;
}

HWND WindowFromPoint(POINT pt) {
  for (HWND h : TopLevelWindows()) {
    auto w = GetWindowRecord(h);
    if (!w || !(w->style & WS_VISIBLE) || w->minimized) continue;
    RECT r;
    WindowScreenRect(h, &r);
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
    RECT cr;
    ClientScreenRect(h, &cr);
    if (!(w->style & WS_DISABLED) && pt.x >= cr.left && pt.x < cr.right && pt.y >= cr.top && pt.y < cr.bottom) {
      if (HWND c = HitChild(h, pt)) return c;
    }
    return h;
  }
  return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  RECT c;
  if (!GetClientRect(parent, &c)) return nullptr;
  if (pt.x < 0 || pt.y < 0 || pt.x >= c.right || pt.y >= c.bottom) return nullptr;
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    kids = GetWindowRecord(parent)->children;
  }
  for (HWND h : kids) {
    auto w = GetWindowRecord(h);
    if (!w) continue;
    if ((flags & 1) && !(w->style & WS_VISIBLE)) continue;       // CWP_SKIPINVISIBLE
    if ((flags & 2) && (w->style & WS_DISABLED)) continue;       // CWP_SKIPDISABLED
    if ((flags & 4) && (w->exStyle & WS_EX_TRANSPARENT)) continue;  // CWP_SKIPTRANSPARENT
    if (pt.x >= w->rect.left && pt.x < w->rect.right && pt.y >= w->rect.top && pt.y < w->rect.bottom) return h;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, 0); }

int GetSystemMetrics(int idx) {
  switch (idx) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return kScreenW;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return kScreenH;
    case SM_CXFULLSCREEN: return kScreenW;
    case SM_CYFULLSCREEN: return kScreenH - kTaskbarH - kCaptionH;
    case SM_CXMAXIMIZED: return kScreenW + 2 * kFrame;
    case SM_CYMAXIMIZED: return kScreenH - kTaskbarH + 2 * kFrame;
    case SM_CXMAXTRACK: return kScreenW + 12;
    case SM_CYMAXTRACK: return kScreenH + 12;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CXHSCROLL: case SM_CYVSCROLL: case SM_CXHTHUMB: case SM_CYVTHUMB:
      return kScrollW;
    case SM_CYCAPTION: return kCaptionH;
    case SM_CYSMCAPTION: return kSmCaptionH;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return kDlgFrame;
    case SM_CXFRAME: case SM_CYFRAME: return kFrame;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return kMenuH;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_DBCSENABLED: case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT: case SM_NETWORK: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    default: return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pv, UINT) {
  (void)uiParam;
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *(RECT*)pv = RECT{0, 0, kScreenW, kScreenH - kTaskbarH};
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = (NONCLIENTMETRICSA*)pv;
      if (!m) return FALSE;
      UINT size = m->cbSize ? m->cbSize : (UINT)sizeof(NONCLIENTMETRICSA);
      memset(m, 0, std::min<size_t>(size, sizeof *m));
      m->cbSize = size;
      m->iBorderWidth = 1;
      m->iScrollWidth = m->iScrollHeight = kScrollW;
      m->iCaptionWidth = 18;
      m->iCaptionHeight = kCaptionH - 1;
      m->iSmCaptionWidth = 12;
      m->iSmCaptionHeight = kSmCaptionH - 1;
      m->iMenuWidth = 18;
      m->iMenuHeight = kMenuH - 1;
      LOGFONTA lf{};
      lf.lfHeight = -12;
      lf.lfWeight = 400;
      lf.lfCharSet = 134;  // GB2312_CHARSET
      strcpy(lf.lfFaceName, "宋体");
      m->lfCaptionFont = lf;
      m->lfCaptionFont.lfWeight = 700;
      m->lfSmCaptionFont = lf;
      m->lfMenuFont = lf;
      m->lfStatusFont = lf;
      m->lfMessageFont = lf;
      return TRUE;
    }
    case SPI_GETKEYBOARDCUES:
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETICONTITLEWRAP:
      if (pv) *(BOOL*)pv = action == SPI_GETKEYBOARDCUES ? FALSE : TRUE;
      return TRUE;
    case SPI_GETFLATMENU:
    case SPI_GETMENUDROPALIGNMENT:
      if (pv) *(BOOL*)pv = FALSE;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (pv) *(UINT*)pv = 3;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      if (pv) *(UINT*)pv = 4;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMENUSHOWDELAY:
      if (pv) *(UINT*)pv = 400;
      return TRUE;
    case SPI_GETBORDER:
      if (pv) *(int*)pv = 1;
      return TRUE;
    case SPI_GETICONTITLELOGFONT: {
      if (!pv) return FALSE;
      LOGFONTA lf{};
      lf.lfHeight = -12;
      lf.lfWeight = 400;
      lf.lfCharSet = 134;
      strcpy(lf.lfFaceName, "宋体");
      *(LOGFONTA*)pv = lf;
      return TRUE;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

BOOL FlashWindow(HWND hWnd, BOOL) { return IsWindow(hWnd) ? TRUE : FALSE; }
BOOL FlashWindowEx(PFLASHWINFO p) { return p && IsWindow(p->hwnd); }

}  // extern "C"
