// Invalid areas and WM_PAINT, device contexts over the window surfaces, and the wiring
// to the display layer: a surface per top-level window, children drawing into their
// top-level surface clipped to what of them is visible (their rectangle inside every
// ancestor's client area, minus the siblings above them). What the DCs touched is sent
// to the screen once a cycle, when the thread runs out of messages.
#include <poll.h>
#include <strings.h>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "kr/display.h"
#include "kr/gdi_raster.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_private.h"

namespace kr::ui {

void DeliverSurfaceMouse(HWND top, int x, int y, int button, bool down, bool move);
void DeliverSurfaceWheel(HWND top, int x, int y, int delta);
void DeliverKey(UINT vk, bool down, const std::string& text);

namespace {

struct DcRecord {
  HWND hwnd = nullptr;
  HWND top = nullptr;  // the surface drawn on; nullptr when none
  RECT bounds{0, 0, 0, 0};  // surface pixels the DC can reach
  bool own = false;  // the window's own DC (CS_OWNDC): kept when released
};
std::mutex g_dcMu;
std::map<HDC, DcRecord> g_dcs;
// The client DCs of windows whose class has CS_OWNDC, one a window for its life. A window
// that paints on every tick of a fast timer then makes no DC a tick: GetDC and BeginPaint
// give it again, placed and clipped afresh, with the attributes the window left in it.
std::map<HWND, HDC> g_ownDcs;
// The kept DCs (KeptDC), one a window for its life, and those handed out and not yet released.
std::map<HWND, HDC> g_keptDcs;
std::set<HDC> g_keptBusy;
// The thread that takes the display's events (the first to make a top-level window); the
// windows of every UI thread are on the screen, and their events are handed to the
// thread that owns the window.
DWORD g_displayThread = 0;
thread_local bool g_inConfigure = false;
// Surface areas changed since the last present, by the thread whose DCs changed them and
// the top-level window: each thread presents what it drew. Kept outside the threads' own
// storage, which is gone by the time a thread's windows are destroyed at its exit.
std::mutex g_dirtyMu;
std::map<std::pair<DWORD, HWND>, std::vector<RECT>> g_dirty;
// The iconic state the screen last reported, per window.
std::mutex g_iconicMu;
std::set<HWND> g_iconic;
bool Iconic(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_iconicMu);
  return g_iconic.count(hwnd) != 0;
}
void SetIconic(HWND hwnd, bool iconic) {
  std::lock_guard<std::mutex> lock(g_iconicMu);
  if (iconic) g_iconic.insert(hwnd);
  else g_iconic.erase(hwnd);
}
std::mutex g_grabMu;
HWND g_grab = nullptr;
HWND g_grabCapture = nullptr;

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Overlapping areas merge into their bounding box; past a handful of separate areas one
// box is cheaper to send than the requests for each.
// Adds r to the areas, folding in every area it overlaps so that the areas stay apart.
void AddApart(std::vector<RECT>& list, RECT r) {
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (!Empty(Intersect(*it, r))) {
        r = Union(*it, r);
        list.erase(it);
        merged = true;
        break;
      }
    }
  }
  list.push_back(r);
}

void NoteDirty(HWND top, RECT r) {
  if (Empty(r)) return;
  std::lock_guard<std::mutex> lock(g_dirtyMu);
  auto& list = g_dirty[{GetCurrentThreadId(), top}];
  AddApart(list, r);
  // Past eight areas the two whose union adds the least joins: a row of scattered cells
  // closes its narrowest gaps instead of sending the bounding box of everything.
  constexpr size_t kMaxAreas = 8;
  auto area = [](const RECT& a) { return (long long)(a.right - a.left) * (a.bottom - a.top); };
  while (list.size() > kMaxAreas) {
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) {
        const long long added = area(Union(list[i], list[j])) - area(list[i]) - area(list[j]);
        if (best < 0 || added < best) best = added, bi = i, bj = j;
      }
    const RECT joined = Union(list[bi], list[bj]);
    list.erase(list.begin() + (ptrdiff_t)bj);
    list.erase(list.begin() + (ptrdiff_t)bi);
    AddApart(list, joined);
  }
}

// Runs an event of the screen on the thread that owns the window: its focus, activation
// and queue are that thread's.
void OnOwnerThread(HWND hwnd, std::function<void()> fn) {
  auto w = GetWindowRecord(hwnd);
  DWORD tid = w ? w->threadId : GetCurrentThreadId();
  if (tid == GetCurrentThreadId()) {
    fn();
    return;
  }
  auto q = QueueOfThread(tid, false);
  if (!q) return;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    if (!q->alive) return;
    q->callbacks.push_back(std::move(fn));
    NoteArrivalLocked(*q);
  }
  WakeAll();
}

// What the backend reports while it pumps, under its lock: handled once the pump has
// returned, so that no handler waits on another thread while the backend is held.
thread_local std::vector<std::pair<HWND, std::function<void()>>> g_events;

class Sink : public kr::display::InputSink {
 public:
  void OnButton(HWND hwnd, kr::display::Button b, bool down, int x, int y, unsigned) override {
    using B = kr::display::Button;
    if (b == B::WheelUp || b == B::WheelDown) {
      if (down) DeliverSurfaceWheel(hwnd, x, y, b == B::WheelUp ? WHEEL_DELTA : -WHEEL_DELTA);
      return;
    }
    DeliverSurfaceMouse(hwnd, x, y, b == B::Left ? 0 : b == B::Right ? 1 : 2, down, false);
  }
  void OnMotion(HWND hwnd, int x, int y, unsigned) override { DeliverSurfaceMouse(hwnd, x, y, 0, false, true); }
  void OnKey(HWND, bool down, unsigned vk, const std::string& text, unsigned) override { DeliverKey(vk, down, text); }
  void OnGrabbedKey(bool down, unsigned vk, unsigned m) override {
    using namespace kr::display;
    TakeHotKey(vk, down, false,
               ((m & kAlt) ? MOD_ALT : 0u) | ((m & kControl) ? MOD_CONTROL : 0u) | ((m & kShift) ? MOD_SHIFT : 0u));
  }
  void OnConfigure(HWND hwnd, int x, int y, int w, int h) override {
    // A window lent to another process is placed by its host, never by the screen.
    if (HasForeignParent(hwnd)) return;
    g_inConfigure = true;
    SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    g_inConfigure = false;
  }
  // The surface always holds the window's current pixels: an exposed area is sent again,
  // not repainted.
  void OnExpose(HWND hwnd, const RECT& area) override { NoteDirty(hwnd, area); }
  void OnClose(HWND hwnd) override { PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }
  void OnFocus(HWND hwnd, bool gained) override {
    if (gained && IsLiveWindow(hwnd)) ActivateWindow(hwnd, false);
  }
  void OnTrayButton(uint64_t key, kr::display::Button b, bool down) override {
    using B = kr::display::Button;
    if (b == B::Left || b == B::Right || b == B::Middle) TrayButtonFromDisplay(key, b == B::Left ? 0 : b == B::Right ? 1 : 2, down);
  }
  void OnIconic(HWND hwnd, bool iconic) override {
    SetIconic(hwnd, iconic);
    PostMessageA(hwnd, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
  }
  void OnDropFiles(HWND, int x, int y, const std::vector<std::string>& paths) override {
    DeliverDroppedFiles(POINT{x, y}, paths);
  }
};
Sink g_handler;

// The sink the backend sees: every event waits in g_events for DeliverEvents.
class QueueingSink : public kr::display::InputSink {
 public:
  void OnButton(HWND hwnd, kr::display::Button b, bool down, int x, int y, unsigned m) override {
    Add(hwnd, [=] { g_handler.OnButton(hwnd, b, down, x, y, m); });
  }
  void OnMotion(HWND hwnd, int x, int y, unsigned m) override {
    Add(hwnd, [=] { g_handler.OnMotion(hwnd, x, y, m); });
  }
  void OnKey(HWND hwnd, bool down, unsigned vk, const std::string& text, unsigned m) override {
    Add(hwnd, [=] { g_handler.OnKey(hwnd, down, vk, text, m); });
  }
  void OnGrabbedKey(bool down, unsigned vk, unsigned m) override {
    Add(nullptr, [=] { g_handler.OnGrabbedKey(down, vk, m); });
  }
  void OnConfigure(HWND hwnd, int x, int y, int w, int h) override {
    Add(hwnd, [=] { g_handler.OnConfigure(hwnd, x, y, w, h); });
  }
  void OnExpose(HWND hwnd, const RECT& area) override {
    Add(hwnd, [=] { g_handler.OnExpose(hwnd, area); });
  }
  void OnClose(HWND hwnd) override { g_handler.OnClose(hwnd); }
  void OnFocus(HWND hwnd, bool gained) override {
    Add(hwnd, [=] { g_handler.OnFocus(hwnd, gained); });
  }
  void OnTrayButton(uint64_t key, kr::display::Button b, bool down) override {
    Add(nullptr, [=] { g_handler.OnTrayButton(key, b, down); });
  }
  void OnIconic(HWND hwnd, bool iconic) override {
    Add(hwnd, [=] { g_handler.OnIconic(hwnd, iconic); });
  }
  void OnDropFiles(HWND hwnd, int x, int y, const std::vector<std::string>& paths) override {
    Add(hwnd, [=] { g_handler.OnDropFiles(hwnd, x, y, paths); });
  }

 private:
  static void Add(HWND hwnd, std::function<void()> fn) { g_events.emplace_back(hwnd, std::move(fn)); }
};
QueueingSink g_sink;

// Events of the pumping thread's own windows run now; the others go to their threads.
void DeliverEvents() {
  if (g_events.empty()) return;
  auto events = std::move(g_events);
  g_events.clear();
  for (auto& [hwnd, fn] : events) {
    if (hwnd) OnOwnerThread(hwnd, std::move(fn));
    else fn();
  }
}

// The drawing layer's window DCs (CClientDC, CWindowDC, CPaintDC) come from here; wired when
// the library loads so CClientDC(NULL) has the screen before any window exists.
bool WireDCHooks() {
  static bool wired = [] {
    kr::gdi::WindowDCHooks hooks;
    hooks.getDC = [](HWND h, bool whole) { return whole ? GetWindowDC(h) : GetDC(h); };
    hooks.releaseDC = [](HWND h, HDC dc) { return ReleaseDC(h, dc); };
    hooks.beginPaint = [](HWND h, PAINTSTRUCT* ps) { return BeginPaint(h, ps); };
    hooks.endPaint = [](HWND h, const PAINTSTRUCT* ps) { return EndPaint(h, ps); };
    kr::gdi::SetWindowDCHooks(std::move(hooks));
    InstallScreenSource();
    return true;
  }();
  return wired;
}
const bool g_dcHooksWired = WireDCHooks();

// The loop waits on its queue, not on the display's connection: a watcher wakes it when
// the display has events, then waits for the loop to take them before looking again.
// Never destroyed: the watcher may still wait on them while the process exits.
std::mutex& g_watchMu = *new std::mutex;
std::condition_variable& g_watchCv = *new std::condition_variable;
uint64_t g_pumps = 0;

void WatchDisplay(int fd, DWORD tid, uint64_t generation) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Wakes now and then to see whether its backend was replaced (its descriptor may be
    // closed under the poll, and the number reused by the next backend's connection).
    int r = poll(&p, 1, 250);
    if (kr::display::CurrentGeneration() != generation) return;
    if (r == 0 || (r < 0 && errno == EINTR)) continue;
    if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(g_watchMu);
      seen = g_pumps;
    }
    auto q = QueueOfThread(tid, false);
    if (!q) return;
    {
      std::lock_guard<std::mutex> lock(kr::WaitLock());
      if (!q->alive) return;
      q->callbacks.push_back([] {});  // anything that ends the wait; the pump does the rest
      NoteArrivalLocked(*q);
    }
    WakeAll();
    std::unique_lock<std::mutex> lock(g_watchMu);
    g_watchCv.wait(lock, [&] { return g_pumps != seen; });
  }
}

kr::display::Backend& Backend() {
  static uint64_t wired = 0;
  kr::display::Backend& b = kr::display::Current();
  if (wired != kr::display::CurrentGeneration()) {
    // Also a backend a test put in place after the first one.
    wired = kr::display::CurrentGeneration();
    b.SetInputSink(&g_sink);
    WireDCHooks();
  }
  return b;
}

// Popups without a caption (menus, drop lists, tips, calendars) are placed by us and map
// unmanaged; dialog boxes stay above their owners.
kr::display::WindowRole RoleOf(const Window& w) {
  using T = kr::display::WindowType;
  kr::display::WindowRole role;
  role.owner = w.owner;
  const char* cls = w.cls ? w.cls->name.c_str() : "";
  auto is = [&](const char* name) { return strcasecmp(cls, name) == 0; };
  bool dialog = is("#32770");
  bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
  bool knownPopup = is("#32768") || is(TOOLTIPS_CLASSA);
  if (!dialog && (w.style & WS_POPUP) && !caption &&
      (w.owner || knownPopup || (w.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)))) {
    role.overrideRedirect = true;
    role.type = is("#32768")           ? T::PopupMenu
                : is(TOOLTIPS_CLASSA)  ? T::Tooltip
                : is("ListBox") || is("ComboLBox") ? T::Combo
                                       : T::DropdownMenu;
  } else if (dialog || (w.owner && (w.exStyle & WS_EX_DLGMODALFRAME))) {
    role.type = T::Dialog;
  }
  return role;
}

kr::display::Surface SurfaceOf(HWND top) { return Backend().GetSurface(top); }

// Marks part of a window (client coordinates; nullptr: all) invalid.
void MarkInvalid(HWND hwnd, const RECT* rc, bool erase, bool children) {
  std::vector<HWND> kids;
  DWORD tid;
  RECT area;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto w = GetWindowRecord(hwnd);
    if (!w || w->destroying) return;
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    area = rc ? Intersect(*rc, client) : client;
    if (!IsWindowVisible(hwnd)) return;
    if (!Empty(area)) {
      w->invalidRect = w->invalid ? Union(w->invalidRect, area) : area;
      w->invalid = true;
      if (erase) w->erase = true;
    }
    tid = w->threadId;
    if (children && !(w->style & WS_CLIPCHILDREN)) kids = w->children;
    if (!w->invalid) return;
  }
  SetPaintPending(tid, hwnd, true);
  for (HWND c : kids) {
    auto cw = GetWindowRecord(c);
    if (!cw) continue;
    RECT cr = cw->rect;
    RECT hit = Intersect(area, cr);
    if (Empty(hit)) continue;
    RECT local{hit.left - cr.left - cw->client.left, hit.top - cr.top - cw->client.top,
               hit.right - cr.left - cw->client.left, hit.bottom - cr.top - cw->client.top};
    MarkInvalid(c, &local, erase, true);
  }
}

void MarkValid(HWND hwnd, const RECT* rc) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  if (!w || !w->invalid) return;
  if (rc) {
    // A bounding box only shrinks when the validated part covers it along one axis.
    RECT& inv = w->invalidRect;
    if (rc->left <= inv.left && rc->right >= inv.right) {
      if (rc->top <= inv.top && rc->bottom > inv.top) inv.top = std::min(rc->bottom, inv.bottom);
      if (rc->bottom >= inv.bottom && rc->top < inv.bottom) inv.bottom = std::max(rc->top, inv.top);
    }
    if (rc->top <= inv.top && rc->bottom >= inv.bottom) {
      if (rc->left <= inv.left && rc->right > inv.left) inv.left = std::min(rc->right, inv.right);
      if (rc->right >= inv.right && rc->left < inv.right) inv.right = std::max(rc->left, inv.left);
    }
    if (!Empty(inv)) return;
  }
  w->invalid = false;
  w->erase = false;
  w->invalidRect = RECT{0, 0, 0, 0};
  SetPaintPending(w->threadId, hwnd, false);
}

// The screen's DC (a NULL window): a display DC of the display's depth, so bitmaps made
// compatible with it are in colour. Kept in the DC table so ReleaseDC(NULL, dc) frees it.
HDC ScreenDC() {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (dc) {
    std::lock_guard<std::mutex> lock(g_dcMu);
    g_dcs[dc] = DcRecord{};
  }
  return dc;
}

// The screen rectangles a DC of hwnd needs, from one walk up its chain under the tree lock:
// the top-level window's, the window's own (whole) or its client area's, and the part of
// that inside every ancestor's client area. They are what WindowScreenRect and
// ClientScreenRect give window by window; a window paints on every tick of a timer, and
// asking them one by one walked the chain again for each ancestor.
bool ChainGeometry(HWND hwnd, bool whole, HWND* top, RECT* topRect, RECT* area, RECT* vis, bool* ownDc) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  // Kept by the thread so that a walk allocates nothing once the chain was this deep; the
  // records are let go before the walk returns.
  thread_local std::vector<std::shared_ptr<Window>> chain;
  thread_local std::vector<POINT> at;
  struct Clear {
    ~Clear() { chain.clear(); }
  } clear;
  for (auto w = GetWindowRecord(hwnd); w; w = w->parent ? GetWindowRecord(w->parent) : nullptr) chain.push_back(w);
  const size_t n = chain.size();
  if (n == 0) return false;
  at.resize(n);
  // A chain that ends in another process's window is placed by that window's origin.
  const Window& last = *chain[n - 1];
  POINT origin = last.parent ? last.foreignOrigin : POINT{0, 0};
  // Screen position of each window's parent client area, from the top down.
  at[n - 1] = origin;
  for (size_t i = n - 1; i > 0; --i) {
    const Window& p = *chain[i];
    at[i - 1] = POINT{at[i].x + p.rect.left + p.client.left, at[i].y + p.rect.top + p.client.top};
  }
  auto screen = [&](size_t i) {
    RECT r = chain[i]->rect;
    OffsetRect(&r, at[i].x, at[i].y);
    return r;
  };
  auto client = [&](size_t i) {
    const RECT w = screen(i);
    const RECT& c = chain[i]->client;
    return RECT{w.left + c.left, w.top + c.top, w.left + c.right, w.top + c.bottom};
  };
  *top = last.hwnd;
  *ownDc = chain[0]->cls && (chain[0]->cls->style & CS_OWNDC);
  *topRect = screen(n - 1);
  *area = whole ? screen(0) : client(0);
  // Another process's parent clips with its own screen window, not here.
  *vis = *area;
  for (size_t i = 1; i < n; ++i) *vis = Intersect(*vis, client(i));
  // A hidden child, or a child of a hidden one, shows nothing: what it draws would land on
  // the pixels of the windows shown in its place. A hidden top-level window keeps drawing
  // on its own surface, which nothing else shows.
  for (size_t i = 0; i + 1 < n; ++i)
    if (!(chain[i]->style & WS_VISIBLE)) *vis = RECT{0, 0, 0, 0};
  return true;
}

// A DC on the window's top-level surface. Client DCs start at the client origin; window
// DCs at the window's corner. Clipped to the visible part.
// kept: the window's kept DC, made once and started afresh each time (KeptDC).
HDC MakeDC(HWND hwnd, bool whole, const RECT* paint, bool kept = false) {
  HWND top = nullptr;
  RECT topRect, area, vis;
  bool ownDc = false;
  if (!ChainGeometry(hwnd, whole, &top, &topRect, &area, &vis, &ownDc)) top = nullptr;
  ownDc = ownDc && !whole;
  kept = kept && !whole && !ownDc;
  // Whatever is drawn now goes under the drag image, which comes back before the present.
  if (top) DragImageOff(top);
  kr::display::Surface s{};
  if (top) s = SurfaceOf(top);
  if (!s.bits) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
      std::lock_guard<std::mutex> lock(g_dcMu);
      g_dcs[dc] = DcRecord{hwnd};
    }
    return dc;
  }
  if (paint) {
    RECT p{area.left + paint->left, area.top + paint->top, area.left + paint->right, area.top + paint->bottom};
    vis = Intersect(vis, p);
  }
  kr::gdi::Raster raster{s.bits, s.width, s.height, s.stride};
  kr::gdi::DeviceInfo info;
  info.origin = POINT{area.left - topRect.left, area.top - topRect.top};
  RECT b{vis.left - topRect.left, vis.top - topRect.top, vis.right - topRect.left, vis.bottom - topRect.top};
  b = Intersect(b, RECT{0, 0, s.width, s.height});
  if (Empty(b)) b = RECT{0, 0, 0, 0};
  info.bounds = b;
  HDC dc = nullptr;
  if (ownDc || kept) {
    {
      std::lock_guard<std::mutex> lock(g_dcMu);
      auto& held = ownDc ? g_ownDcs : g_keptDcs;
      auto it = held.find(hwnd);
      if (it != held.end()) dc = it->second;
      // A kept DC still in use (a repaint inside a repaint) is not started afresh under
      // its user: that one gets a DC of its own.
      if (kept && dc && !g_keptBusy.insert(dc).second) {
        dc = nullptr;
        kept = false;
      }
    }
    // Placed on the surface as it is now; the clip starts again from the window's. An own
    // DC keeps the attributes the window left in it, a kept DC starts as a new one.
    if (dc && !(ownDc ? kr::gdi::RebindRaster(dc, raster, info) : kr::gdi::ResetRasterDC(dc, raster, info))) dc = nullptr;
  }
  if (!dc) {
    dc = kr::gdi::CreateDCOnRaster(raster, info);
    if (!dc) return nullptr;
    if (ownDc || kept) {
      static const int forget = AddDestroyHook([](HWND gone) {
        std::vector<HDC> held;
        {
          std::lock_guard<std::mutex> lock(g_dcMu);
          for (auto* map : {&g_ownDcs, &g_keptDcs}) {
            auto it = map->find(gone);
            if (it == map->end()) continue;
            held.push_back(it->second);
            g_dcs.erase(it->second);
            g_keptBusy.erase(it->second);
            map->erase(it);
          }
        }
        for (HDC h : held) DeleteDC(h);
      });
      (void)forget;
      std::lock_guard<std::mutex> lock(g_dcMu);
      (ownDc ? g_ownDcs : g_keptDcs)[hwnd] = dc;
      if (kept) g_keptBusy.insert(dc);
    }
  }
  if (Empty(b)) {
    IntersectClipRect(dc, 0, 0, 0, 0);
  } else {
    ClipHiddenParts(hwnd, dc, area);
  }
  std::lock_guard<std::mutex> lock(g_dcMu);
  g_dcs[dc] = DcRecord{hwnd, top, b, ownDc || kept};
  return dc;
}

// The visible popup that should hold the pointer: the capture's own top-level window
// when it is such a popup, else the topmost popup that window owns (directly or through
// other owned windows), so that a click anywhere on the screen reaches the capture.
HWND PopupToGrab() {
  HWND cap = GetCapture();
  HWND top = cap ? TopLevelOf(cap) : nullptr;
  if (!top) return nullptr;
  // A tip shows beside whatever holds the capture but waits for no click of its own.
  auto grabs = [](HWND h) {
    auto w = GetWindowRecord(h);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) return false;
    kr::display::WindowRole role = RoleOf(*w);
    return role.overrideRedirect && role.type != kr::display::WindowType::Tooltip;
  };
  if (grabs(top)) return top;
  HWND menu = nullptr;
  for (HWND h : TopLevelWindows()) {
    if (!grabs(h)) continue;
    for (auto w = GetWindowRecord(h); w && w->owner; w = GetWindowRecord(w->owner))
      if (w->owner == top) return h;
    // An open menu is tracked whoever holds the capture, owned or not.
    auto w = GetWindowRecord(h);
    if (!menu && w && RoleOf(*w).type == kr::display::WindowType::PopupMenu) menu = h;
  }
  return menu;
}

void UpdatePointerGrab() {
  HWND cap = GetCapture();
  HWND want = PopupToGrab();
  std::lock_guard<std::mutex> lock(g_grabMu);
  if (want == g_grab && cap == g_grabCapture) return;
  g_grab = want;
  g_grabCapture = cap;
  Backend().GrabPointer(want);
}

}  // namespace

kr::display::Surface TopSurface(HWND top) { return SurfaceOf(top); }
void NoteSurfaceChanged(HWND top, RECT r) { NoteDirty(top, r); }

bool DisplayGrabKey(UINT vk, UINT mods, bool grab) {
  using namespace kr::display;
  unsigned m = ((mods & MOD_ALT) ? kAlt : 0u) | ((mods & MOD_CONTROL) ? kControl : 0u) |
               ((mods & MOD_SHIFT) ? kShift : 0u);
  return Backend().GrabKey(vk, m, grab);
}

void DisplayWindowCreated(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return;
  if (!g_displayThread) g_displayThread = GetCurrentThreadId();
  int width = std::max<LONG>(1, w->rect.right - w->rect.left), height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
  Backend().Create(hwnd, w->rect.left, w->rect.top, width, height, w->text);
  Backend().SetRole(hwnd, RoleOf(*w));
}
bool DisplayTrayIcon(uint64_t key, uint8_t* bgrx, int width, int height, const std::string& tipGbk) {
  return Backend().ShowTrayIcon(key, kr::display::Surface{bgrx, width, height, width * 4}, tipGbk);
}
void DisplayTrayIconRemoved(uint64_t key) {
  Backend().RemoveTrayIcon(key);
}
void DisplayWindowDestroyed(HWND hwnd) {
  {
    std::lock_guard<std::mutex> lock(g_dirtyMu);
    std::erase_if(g_dirty, [&](const auto& e) { return e.first.second == hwnd; });
  }
  SetIconic(hwnd, false);
  {
    std::lock_guard<std::mutex> lock(g_grabMu);
    if (g_grab == hwnd) {
      g_grab = g_grabCapture = nullptr;
      Backend().GrabPointer(nullptr);
    }
  }
  Backend().Destroy(hwnd);
}
void DisplayWindowMoved(HWND hwnd) {
  if (g_inConfigure) return;
  auto w = GetWindowRecord(hwnd);
  if (!w) return;
  RECT r = w->rect;
  // A window lent to another process keeps its own surface; the screen places it by its
  // screen rectangle, inside the host's screen window.
  if (HasForeignParent(hwnd)) WindowScreenRect(hwnd, &r);
  Backend().Move(hwnd, r.left, r.top, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top));
}
uint64_t DisplayNativeWindow(HWND top) {
  return Backend().NativeWindow(top);
}
bool DisplayWindowEmbed(HWND hwnd, uint64_t nativeParent) {
  DisplayWindowMoved(hwnd);  // the backend embeds at the window's current screen place
  bool ok = Backend().Embed(hwnd, nativeParent);
  DisplayWindowMoved(hwnd);
  return ok;
}
void DisplayWindowShown(HWND hwnd, bool visible) {
  auto w = GetWindowRecord(hwnd);
  if (visible && w) Backend().SetRole(hwnd, RoleOf(*w));  // styles may have changed since creation
  Backend().Show(hwnd, visible);
  SetIconic(hwnd, false);
  if (visible && w && w->minimized) DisplayWindowShowState(hwnd);
}
void DisplayWindowShowState(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (!w || w->parent || !(w->style & WS_VISIBLE)) return;
  bool iconic = Iconic(hwnd);
  if (w->minimized == iconic) return;
  if (w->minimized) {
    SetIconic(hwnd, true);
    Backend().Minimize(hwnd);
  } else {
    SetIconic(hwnd, false);
    Backend().Show(hwnd, true);
  }
}
void DisplayTitleChanged(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (w) Backend().SetTitle(hwnd, w->text);
}
void DisplayPump() {
  if (!g_displayThread || g_displayThread != GetCurrentThreadId()) return;
  static uint64_t watched = 0;
  kr::display::Backend& b = Backend();
  if (watched != kr::display::CurrentGeneration()) {
    watched = kr::display::CurrentGeneration();
    if (int fd = b.EventFd(); fd >= 0) std::thread(WatchDisplay, fd, g_displayThread, watched).detach();
  }
  UpdatePointerGrab();
  Backend().Pump(0);
  {
    std::lock_guard<std::mutex> lock(g_watchMu);
    ++g_pumps;
  }
  g_watchCv.notify_all();
  DeliverEvents();
}
// Called before the thread waits. Round trips to the display (a grab, a position asked)
// may have read events without leaving the connection readable for the watcher: they
// are taken here, so none waits behind the thread's sleep.
bool DisplayHasDirty() {
  std::lock_guard<std::mutex> lock(g_dirtyMu);
  const DWORD self = GetCurrentThreadId();
  auto it = g_dirty.lower_bound({self, nullptr});
  return it != g_dirty.end() && it->first.first == self;
}

void DisplayPresentAll() {
  DragImageBack();
  if (!g_displayThread) return;
  UpdatePointerGrab();
  if (g_displayThread == GetCurrentThreadId()) {
    Backend().Pump(0);
    DeliverEvents();
  }
  std::vector<std::pair<HWND, std::vector<RECT>>> dirty;
  {
    std::lock_guard<std::mutex> lock(g_dirtyMu);
    DWORD self = GetCurrentThreadId();
    for (auto it = g_dirty.lower_bound({self, nullptr}); it != g_dirty.end() && it->first.first == self;) {
      dirty.emplace_back(it->first.second, std::move(it->second));
      it = g_dirty.erase(it);
    }
  }
  for (auto& [top, areas] : dirty)
    if (IsWindowVisible(top)) Backend().Present(top, areas.data(), static_cast<int>(areas.size()));
  // A large picture can fill the connection: while it waits to write, the client library
  // reads what the server sends into its own queue, and the watcher, seeing nothing to read,
  // would let the thread sleep on a click already here. The thread waits only once a look
  // finds none, and what a look delivers wakes it again.
  if (g_displayThread == GetCurrentThreadId())
    for (int guard = 0; guard < 64 && Backend().Pump(0) > 0; ++guard) DeliverEvents();
}
bool DisplayBeginMoveSize(HWND top, LRESULT hitCode, POINT screen) {
  using M = kr::display::MoveSize;
  M what;
  switch (hitCode) {
    case HTCAPTION: what = M::Move; break;
    case HTLEFT: what = M::Left; break;
    case HTRIGHT: what = M::Right; break;
    case HTTOP: what = M::Top; break;
    case HTBOTTOM: what = M::Bottom; break;
    case HTTOPLEFT: what = M::TopLeft; break;
    case HTTOPRIGHT: what = M::TopRight; break;
    case HTBOTTOMLEFT: what = M::BottomLeft; break;
    case HTBOTTOMRIGHT: what = M::BottomRight; break;
    default: return false;
  }
  auto w = GetWindowRecord(top);
  if (!w || w->parent) return false;
  // What is drawn so far goes out first, so the window the manager drags looks current.
  DisplayPresentAll();
  return Backend().BeginMoveSize(top, what, screen.x, screen.y);
}

void SendPendingNcPaint(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if (!w->ncPaint) return;
    w->ncPaint = false;
  }
  if (IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

HDC KeptDC(HWND hwnd) {
  if (!hwnd || !GetWindowRecord(hwnd)) return nullptr;
  return MakeDC(hwnd, false, nullptr, true);
}

void NoteDrawnSoFar(HDC dc) {
  DcRecord rec;
  {
    std::lock_guard<std::mutex> lock(g_dcMu);
    auto it = g_dcs.find(dc);
    if (it == g_dcs.end()) return;
    rec = it->second;
  }
  RECT drawn{0, 0, 0, 0};
  if (kr::gdi::TakeDrawnBounds(dc, &drawn) && rec.top) NoteDirty(rec.top, Intersect(rec.bounds, drawn));
}

}  // namespace kr::ui

using namespace kr::ui;

extern "C" {

BOOL InvalidateRect(HWND hWnd, const RECT* rc, BOOL erase) {
  if (!hWnd) return TRUE;  // the desktop: nothing of ours
  if (!GetWindowRecord(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  MarkInvalid(hWnd, rc, erase != 0, true);
  return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(hWnd, nullptr, erase);
  RECT box;
  if (GetRgnBox(rgn, &box) == 0) return FALSE;
  return InvalidateRect(hWnd, &box, erase);
}

BOOL ValidateRect(HWND hWnd, const RECT* rc) {
  if (!GetWindowRecord(hWnd)) return FALSE;
  MarkValid(hWnd, rc);
  return TRUE;
}

BOOL ValidateRgn(HWND hWnd, HRGN rgn) {
  if (!rgn) return ValidateRect(hWnd, nullptr);
  RECT box;
  GetRgnBox(rgn, &box);
  return ValidateRect(hWnd, &box);
}

BOOL UpdateWindow(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return FALSE;
  if (w->invalid && !IsWindowVisible(hWnd)) MarkValid(hWnd, nullptr);
  if (w->invalid) {
    SendMessageA(hWnd, WM_PAINT, 0, 0);
    SendPendingNcPaint(hWnd);
  }
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    kids = w->children;
  }
  for (HWND c : kids) UpdateWindow(c);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* rc, HRGN rgn, UINT flags) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return FALSE;
  RECT box;
  const RECT* area = rc;
  if (rgn && GetRgnBox(rgn, &box)) area = &box;
  bool children = (flags & RDW_ALLCHILDREN) != 0;
  if (flags & RDW_INVALIDATE) {
    MarkInvalid(hWnd, area, (flags & RDW_ERASE) != 0, false);
    if (flags & RDW_FRAME) w->ncPaint = true;
    if (children || !(flags & RDW_NOCHILDREN)) {
      std::vector<HWND> kids;
      {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        if (children || !(w->style & WS_CLIPCHILDREN)) kids = w->children;
      }
      for (HWND c : kids) RedrawWindow(c, nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
    }
  }
  if (flags & RDW_INTERNALPAINT) {
    w->internalPaint = true;
    SetPaintPending(w->threadId, hWnd, true);
  }
  if (flags & RDW_VALIDATE) MarkValid(hWnd, area);
  if (flags & RDW_UPDATENOW) UpdateWindow(hWnd);
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT rc, BOOL) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  if (rc) *rc = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  return w->invalid;
}

int GetUpdateRgn(HWND hWnd, HRGN rgn, BOOL erase) {
  RECT r;
  BOOL any = GetUpdateRect(hWnd, &r, erase);
  if (!rgn) return 0;
  SetRectRgn(rgn, r.left, r.top, r.right, r.bottom);
  return any ? SIMPLEREGION : NULLREGION;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !ps) return nullptr;
  memset(ps, 0, sizeof *ps);
  CaretPaintBegin(hWnd);
  bool erase;
  bool nc;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    ps->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    erase = w->erase;
    nc = w->ncPaint;
    w->ncPaint = false;
    w->internalPaint = false;
  }
  MarkValid(hWnd, nullptr);
  if (nc) SendMessageA(hWnd, WM_NCPAINT, 1, 0);
  HDC dc = MakeDC(hWnd, false, &ps->rcPaint);
  ps->hdc = dc;
  ps->fErase = TRUE;
  if (erase && dc) ps->fErase = SendMessageA(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
  else if (!erase) ps->fErase = FALSE;
  return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  if (ps->hdc) ReleaseDC(hWnd, ps->hdc);
  CaretPaintEnd(hWnd);
  return TRUE;
}

HDC GetDC(HWND hWnd) {
  if (!hWnd) return ScreenDC();
  if (!GetWindowRecord(hWnd)) return nullptr;
  return MakeDC(hWnd, false, nullptr);
}
HDC GetDCEx(HWND hWnd, HRGN clip, DWORD flags) {
  HDC dc = (flags & DCX_WINDOW) ? GetWindowDC(hWnd) : GetDC(hWnd);
  if (dc && clip && (flags & DCX_INTERSECTRGN)) ExtSelectClipRgn(dc, clip, RGN_AND);
  return dc;
}
HDC GetWindowDC(HWND hWnd) {
  if (!hWnd) return ScreenDC();
  if (!GetWindowRecord(hWnd)) return nullptr;
  return MakeDC(hWnd, true, nullptr);
}

// Only notes what the DC drew, inside what it reaches; DisplayPresentAll sends it. A DC
// taken to convert coordinates or to measure text notes nothing.
int ReleaseDC(HWND hWnd, HDC dc) {
  (void)hWnd;
  DcRecord rec;
  {
    std::lock_guard<std::mutex> lock(g_dcMu);
    auto it = g_dcs.find(dc);
    if (it == g_dcs.end()) return 0;
    rec = it->second;
    if (!rec.own) g_dcs.erase(it);
    g_keptBusy.erase(dc);
  }
  RECT drawn{0, 0, 0, 0};
  const bool drew = kr::gdi::TakeDrawnBounds(dc, &drawn);
  if (!rec.own) DeleteDC(dc);
  if (rec.top && drew) NoteDirty(rec.top, Intersect(rec.bounds, drawn));
  return 1;
}

HWND WindowFromDC(HDC dc) {
  std::lock_guard<std::mutex> lock(g_dcMu);
  auto it = g_dcs.find(dc);
  return it == g_dcs.end() ? nullptr : it->second.hwnd;
}

BOOL ScrollWindow(HWND hWnd, int dx, int dy, const RECT* rc, const RECT* clip) {
  return ScrollWindowEx(hWnd, dx, dy, rc, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE) != ERROR;
}

// Moves the pixels and invalidates what was uncovered; children move with SW_SCROLLCHILDREN
// (or always, for ScrollWindow without a rectangle).
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN update,
                   LPRECT prcUpdate, UINT flags) {
  RECT client;
  if (!GetClientRect(hWnd, &client)) return ERROR;
  RECT area = prcScroll ? Intersect(*prcScroll, client) : client;
  if (prcClip) area = Intersect(area, *prcClip);
  HDC dc = GetDC(hWnd);
  if (dc) {
    ScrollDC(dc, dx, dy, &area, &area, nullptr, nullptr);
    ReleaseDC(hWnd, dc);
  }
  RECT uncovered = area;
  if (dx > 0) uncovered.right = std::min(area.right, area.left + dx);
  else if (dx < 0) uncovered.left = std::max(area.left, area.right + dx);
  if (dy > 0) uncovered.bottom = std::min(area.bottom, area.top + dy);
  else if (dy < 0) uncovered.top = std::max(area.top, area.bottom + dy);
  if (dx && dy) uncovered = area;  // both directions: the bounding box is everything
  if (prcUpdate) *prcUpdate = uncovered;
  if (update) SetRectRgn(update, uncovered.left, uncovered.top, uncovered.right, uncovered.bottom);
  if ((flags & SW_SCROLLCHILDREN) || !prcScroll) {
    std::vector<HWND> kids;
    if (auto w = GetWindowRecord(hWnd)) {
      std::lock_guard<std::recursive_mutex> lock(TreeLock());
      kids = w->children;
    }
    for (HWND c : kids) {
      auto cw = GetWindowRecord(c);
      if (cw)
        SetWindowPos(c, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (flags & SW_INVALIDATE) InvalidateRect(hWnd, &uncovered, (flags & SW_ERASE) != 0);
  return Empty(uncovered) ? NULLREGION : SIMPLEREGION;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

}  // extern "C"
