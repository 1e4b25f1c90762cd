// Creating and destroying windows, and walking the tree (parents, owners, children, z-order).
#include <algorithm>
#include <cstring>

#include "kr/clock.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_tree.h"

using namespace kr::ui;
using namespace kr::ui::wnd;

extern "C" {

// ---- creation and destruction -------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  auto cls = FindClass(className, inst);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  HWND ownerOrParent = parent;
  // HWND_MESSAGE is a marker and not a window, so it is dropped before the parent checks;
  // messageOnly below remembers it.
  if (parent == HWND_MESSAGE) ownerOrParent = nullptr;
  if ((style & WS_CHILD) && !IsWindow(ownerOrParent)) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  // IsWindow also accepts windows of other processes, but a parent or owner given here must have a
  // record in this one.
  if (ownerOrParent && !GetWindowRecord(ownerOrParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  // For a child the menu argument carries the control's id, so it is not checked as a menu.
  if (!child && menu) {
    // The menu becomes the window's bar, as SetMenu installs one.
    if (!IsMenu(menu)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return nullptr;
    }
    kr::menu::EnsureMenuBarHandler();
  }
  if (!child && !(style & WS_POPUP)) style |= WS_CLIPSIBLINGS | WS_CAPTION;  // overlapped windows always have a caption
  // Default positions and sizes for overlapped windows; children and popups take 0.
  const bool defaultPlace = x == CW_USEDEFAULT && !child && !(style & WS_POPUP);
  // Only x is tested: when it is the default, a y given by the caller is replaced too.
  if (x == CW_USEDEFAULT) {
    if (child || (style & WS_POPUP)) {
      x = y = 0;
    } else {
      static int cascade = 0;
      // Steps go 0, 26, 52 up to 234, then start again at 0.
      x = y = 26 * (cascade++ % 10);
      if (y == CW_USEDEFAULT) y = x;
    }
  }
  // As with the place, a default width decides the height as well.
  if (width == CW_USEDEFAULT) {
    if (child || (style & WS_POPUP)) {
      width = height = 0;
    } else {
      // Never larger than the screen's work area (a real screen may be small).
      RECT work;
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      width = std::min<int>(1440, work.right - work.left);
      height = std::min<int>(810, work.bottom - work.top);
    }
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (defaultPlace) {
    // A cascaded place keeps the whole window on the work area.
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The upper limit is applied first and the lower one last, so a window larger than the area
    // still shows its top left corner. On an area from 0 to 1280 a window 1280 wide moves from x =
    // 26 to min(26, 0) = 0.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  }

  auto w = std::make_shared<Window>();
  w->hwnd = AllocateWindowHandle();
  w->threadId = GetCurrentThreadId();
  w->cls = cls;
  w->proc = cls->proc;
  // The window starts hidden whatever was asked. The local style keeps the WS_VISIBLE bit, and
  // ShowWindow at the end acts on it.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = inst;
  w->extra.assign((size_t)cls->cbWndExtra, 0);
  if (child) {
    w->parent = ownerOrParent;
    w->id = (UINT_PTR)menu;
  } else {
    // An owner is always a top-level window: a dialog created with a button as its parent is owned
    // by the frame around that button.
    w->owner = ownerOrParent ? TopLevelOf(ownerOrParent) : nullptr;
    w->menu = menu;
  }
  w->messageOnly = parent == HWND_MESSAGE;
  w->rect = RECT{x, y, x + width, y + height};
  // A first estimate, so that code running before WM_NCCALCSIZE finds a usable client area;
  // RecalcClient replaces it after WM_NCCREATE.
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
    // From here the handle resolves. The record must be in the table before the first message,
    // since the procedure and the hooks look the window up by its handle.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    Windows()[Key(hwnd)] = w;
    WindowTableChanged();
    InsertInOrder(w, HWND_TOP);
  }
  if (HasHooks(WH_CBT)) {
    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    // A nonzero result refuses the window. It goes without destroy messages, as it has not yet
    // been sent WM_NCCREATE.
    if (RunHooks(WH_CBT, HCBT_CREATEWND, (WPARAM)hwnd, (LPARAM)&cbt)) {
      DestroyTree(hwnd, false);
      return nullptr;
    }
  }
  {
    std::vector<CreateHook> hooks;
    {
      // The hooks are copied under the lock and called outside it, so a hook may add or remove
      // hooks without upsetting the loop.
      std::lock_guard<std::recursive_mutex> lock(TreeLock());
      for (auto& e : LifeHooks())
        if (e.create) hooks.push_back(e.create);
    }
    for (auto& h : hooks) h(hwnd, cs);
  }
  if (!child && !(style & WS_POPUP) && (style & WS_THICKFRAME)) {
    // This comes before WM_NCCREATE, so a procedure cannot count here on state it sets up in that
    // message.
    MINMAXINFO mmi{};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  }
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
    DestroyTree(hwnd, true);
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // The procedure may have destroyed its own window. The handle is asked, because w keeps the
  // record alive even after it has left the table.
  if (!IsWindow(hwnd)) return nullptr;
  RecalcClient(hwnd, RECT{x, y, x + width, y + height});
  // Children live inside their parent's window and message-only windows are never shown, so
  // neither gets a display window or is announced on the bus.
  const bool listed = !child && !w->messageOnly;
  if (listed) {
    DisplayWindowCreated(hwnd);
    // Known to other programs from WM_CREATE on: a window may hand its handle to another
    // program while it is being made, and that program may place or embed it at once.
    BusWindowChanged(hwnd);
  }
  // Only -1 refuses the window, unlike WM_NCCREATE, where zero does.
  if (SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyTree(hwnd, true);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  if (!child && !(style & WS_POPUP)) {
    // Overlapped windows get no WM_SIZE or WM_MOVE here, only this mark; children and popups are
    // told their size and place at once.
    if (auto rec = GetWindowRecord(hwnd)) rec->needSize = true;
  } else {
    RECT c;
    GetClientRect(hwnd, &c);
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    // Looked up again because the WM_SIZE handler may have destroyed the window.
    auto rec = GetWindowRecord(hwnd);
    if (rec) {
      // WM_MOVE carries the client area's corner, not the frame's: a popup at 100 with a 3 pixel
      // frame reports 103.
      POINT p{rec->rect.left + rec->client.left, rec->rect.top + rec->client.top};
      SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
    }
  }
  SendParentNotify(hwnd, WM_CREATE);
  if (listed) BusWindowChanged(hwnd);
  // Tests the style the caller asked for, as the record had its WS_VISIBLE bit removed.
  if (style & WS_VISIBLE) {
    if (style & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE)
      ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else
      ShowWindow(hwnd, SW_SHOW);
  }
  // Showing the window runs its handlers, which may destroy it, so the handle is checked a last
  // time.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the thread that created a window may destroy it.
  if (w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handler of WM_DESTROY may call this again for the same window; the destruction under way
  // simply goes on.
  if (w->destroying) return TRUE;
  if (HasHooks(WH_CBT) && RunHooks(WH_CBT, HCBT_DESTROYWND, (WPARAM)hWnd, 0)) return FALSE;
  // Sent while the window is still whole, so the parent can still query it.
  SendParentNotify(hWnd, WM_DESTROY);
  // A visible child is hidden first, as any hidden window is: its parent takes the focus
  // from it, so the focus never rests on a window that is going.
  if ((w->style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE)) {
    ShowWindow(hWnd, SW_HIDE);
    // Hiding sends messages, and a handler may already have destroyed the window.
    if (!IsLiveWindow(hWnd)) return TRUE;
  }
  // Visibility, parent and place are noted first, because DestroyTree clears WS_VISIBLE and
  // removes the record from the table.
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
  // No record here: the handle may still belong to another process on the bus.
  return hWnd && BusIsRemoteWindow(hWnd);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  if (hwnd && parent && !GetWindowRecord(hwnd) && BusIsRemoteWindow(hwnd)) {
    // Another process's window embedded in ours: its parent as its process sees it.
    LRESULT r = 0;
    if (!BusWindowCall(hwnd, BusWindowOp::kGetParent, 0, &r) || !r) return FALSE;
    HWND up = (HWND)r;
    if (!GetWindowRecord(up)) return FALSE;
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return FALSE;
    // The remote window's parent is one of ours, so the rest of the climb goes through our own
    // table.
    return up == parent || IsChild(parent, up);
  }
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  // The climb starts at the parent, so a window is not its own child, and it ends at the first
  // window without WS_CHILD: ownership does not count.
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = GetWindowRecord(w->parent);
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  if (hWnd && !GetWindowRecord(hWnd)) {
    LRESULT r = 0;
    return BusWindowCall(hWnd, BusWindowOp::kIsVisible, 0, &r) && r;
  }
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) return FALSE;
  // Every ancestor must be visible too. A parent in another process has no record here, so the
  // climb ends there and that parent's state is not considered.
  for (; w; w = w->parent ? GetWindowRecord(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  // Looks only at the window's own bit: a child of a disabled parent still counts as enabled.
  // Without a record in this process the answer is FALSE.
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    LRESULT r = 0;
    return hWnd && BusWindowCall(hWnd, BusWindowOp::kIsIconic, 0, &r) && r;
  }
  return w->minimized;
}
BOOL IsZoomed(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  return w && w->maximized;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return FALSE;
  // The result tells whether the window was disabled before the call, not whether the call worked.
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // A window about to be disabled drops any mode it is in (capture, a menu, a drag) first,
  // even when it is disabled already, so no mode outlives the ability to end it.
  if (!enable) SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
  // Handling WM_CANCELMODE may have destroyed the window.
  if (!GetWindowRecord(hWnd)) return wasDisabled;
  // Both sides say "disabled": the state wanted and the state before. When they agree nothing
  // changes and WM_ENABLE is not sent.
  if (!enable == (bool)wasDisabled) return wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    // Focus on the window or on a control inside it is dropped, so no keys go to something that is
    // now disabled. The style is already changed, so handlers run by this see the new state.
    HWND f = GetFocus();
    if (f == hWnd || IsChild(hWnd, f)) SetFocus(nullptr);
    if (GetCapture() == hWnd) ReleaseCapture();
  }
  SendMessageA(hWnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

HWND GetParent(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    // Another program's top-level window: its owner, as its own process sees it.
    LRESULT r = 0;
    return hWnd && BusWindowCall(hWnd, BusWindowOp::kGetParent, 0, &r) ? (HWND)r : nullptr;
  }
  // Children report their parent, top-level windows their owner, which may be null.
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    // A top-level window's parent is the desktop, which callers walk up to as a stop.
    case GA_PARENT: return (w->style & WS_CHILD) && w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND h = TopLevelOf(hwnd);
      // Follows owners up to a window without one: for a message box owned by a dialog that a
      // frame owns, the result is the frame.
      for (auto r = GetWindowRecord(h); r && r->owner; r = GetWindowRecord(r->owner)) h = r->owner;
      return h;
    }
    default: return nullptr;
  }
}

HWND SetParent(HWND child, HWND newParent) {
  if (child && newParent && !GetWindowRecord(child) && GetWindowRecord(newParent) && BusIsRemoteWindow(child)) {
    // The old parent is asked for before the adoption, which changes it.
    HWND old = GetParent(child);
    if (!BusAdoptWindow(child, newParent)) return nullptr;
    return old ? old : GetDesktopWindow();
  }
  auto w = GetWindowRecord(child);
  // A window may not go under itself or one of its own descendants: the parent links would form a
  // ring, and the loops that climb them would never end.
  if (!w || (newParent && !GetWindowRecord(newParent)) || newParent == child || IsChild(child, newParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RECT screen;
  // Measured while the old parent link still holds, so the window can keep its place on the
  // screen.
  WindowScreenRect(child, &screen);
  HWND old;
  bool wasTop = !w->parent;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    old = w->parent;
    // SiblingList chooses the list by w->parent, so the window must leave the old list before that
    // field changes.
    auto* list = SiblingList(w);
    if (list) std::erase(*list, child);
    w->parent = newParent;
    if (newParent) {
      w->style = (w->style | WS_CHILD) & ~WS_POPUP;
      w->owner = nullptr;
      RECT pc;
      ClientScreenRect(newParent, &pc);
      LONG dx = screen.left - pc.left, dy = screen.top - pc.top;
      // The screen place is turned into the new parent's client coordinates: a window at 300 under
      // a client area starting at 100 gets 200. Width and height stay the same.
      w->rect = RECT{dx, dy, dx + (screen.right - screen.left), dy + (screen.bottom - screen.top)};
    } else {
      w->style &= ~WS_CHILD;
      w->rect = screen;
    }
    // With the parent already changed, this puts the window on top in its new list.
    InsertInOrder(w, HWND_TOP);
  }
  // Only a move between top level and child makes or drops the display window; going from one
  // parent to another leaves the display alone.
  if (wasTop && newParent) {
    DisplayWindowDestroyed(child);
    BusWindowChanged(child);
  } else if (!wasTop && !newParent) {
    DisplayWindowCreated(child);
    BusWindowChanged(child);
  }
  InvalidateRect(child, nullptr, TRUE);
  // A window that was top-level gives null even on success, so null alone does not mean failure.
  return old ? old : (wasTop ? nullptr : GetDesktopWindow());
}

// In handle range 1 this value would be the fourth handle given out (offsets 4, 8, 12, 16);
// AllocateWindowHandle skips it.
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
  // Child lists run from top to bottom, so the front one is the topmost child.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_ENABLEDPOPUP) {
    // The search runs from the top down, so the uppermost visible, enabled window owned directly
    // by hWnd wins.
    for (HWND h : TopOrder()) {
      auto o = GetWindowRecord(h);
      if (o && o->owner == hWnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return nullptr;
  }
  auto* list = SiblingList(w);
  // There is no list when the parent belongs to another process.
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), hWnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // Next means further down in the z-order and previous means further up; both ends give null.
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
  // Looks at direct children only, from the top down, so the upper one wins when two share an id.
  // Ids are compared as int, which lets -1 match.
  for (HWND c : w->children) {
    auto r = GetWindowRecord(c);
    if (r && (int)r->id == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  auto w = GetWindowRecord(hWnd);
  // Zero means no child window or no record, but it can also be a child's real id.
  return w && (w->style & WS_CHILD) ? (int)w->id : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam) {
  // Handles are gathered first and the callback runs without the lock, so it may create, move or
  // destroy windows; those gone by their turn are skipped.
  std::vector<HWND> all;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // Each child is followed by its own descendants before its next sibling. A null parent gives
    // the top-level windows alone, without their children.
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
  // Works on a copy of the list, so the callback may change the real one. A callback that stops
  // here also keeps the other programs' windows from being listed.
  for (HWND h : TopLevelWindows())
    if (IsWindow(h) && !fn(h, lParam)) return TRUE;
  // Then the other programs' windows of the session, as the desktop lists them all.
  for (HWND h : BusOtherWindows())
    if (!fn(h, lParam)) break;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD tid, WNDENUMPROC fn, LPARAM lParam) {
  bool any = false;
  for (HWND h : TopLevelWindows()) {
    auto w = GetWindowRecord(h);
    if (!w || w->threadId != tid) continue;
    // Set before the callback runs: the result says whether the thread has a top-level window,
    // even if the callback stops at the first.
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
    // The bus supplies a process id but no thread id; 1 only tells the caller that the window was
    // found.
    return 1;
  }
  return 0;
}

}  // extern "C"

namespace kr::ui {

bool HasForeignParent(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  // A parent handle is set, yet no record here belongs to it.
  return w && w->parent && !GetWindowRecord(w->parent);
}

// SetParent for a parent in another process: the window keeps its place on the screen,
// leaves the top-level list (it is no longer activated or listed as ours alone) and stays
// on the bus, so its host can move, style and paint it.
HWND AdoptByForeignParent(HWND child, HWND parent, POINT origin) {
  auto w = GetWindowRecord(child);
  // A parent in this process is refused here; SetParent handles that case.
  if (!w || !parent || GetWindowRecord(parent)) return nullptr;
  RECT screen;
  WindowScreenRect(child, &screen);
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    old = w->parent;
    // Must come before the parent changes, as SiblingList finds no list for a foreign parent. The
    // window is then in no list of this process.
    if (auto* list = wnd::SiblingList(w)) std::erase(*list, child);
    w->parent = parent;
    w->style = (w->style | WS_CHILD) & ~WS_POPUP;
    w->owner = nullptr;
    // WindowScreenRect adds this origin back, so the rectangle is stored without it: screen left
    // 500 with origin 120 is kept as 380, and 380 + 120 gives 500 again.
    w->foreignOrigin = origin;
    LONG dx = screen.left - origin.x, dy = screen.top - origin.y;
    w->rect = RECT{dx, dy, dx + (screen.right - screen.left), dy + (screen.bottom - screen.top)};
  }
  BusWindowChanged(child);
  InvalidateRect(child, nullptr, TRUE);
  return old ? old : GetDesktopWindow();
}

}  // namespace kr::ui
