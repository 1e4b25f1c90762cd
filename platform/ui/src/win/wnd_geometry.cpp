// Window and client rectangles, moving and sizing, showing, placement, hit tests by point.
#include <algorithm>
#include <cstring>

#include "kr/clock.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_tree.h"

using namespace kr::ui;
using namespace kr::ui::wnd;

extern "C" {

// ---- geometry ----------------------------------------------------------------------------

BOOL GetWindowRect(HWND hWnd, LPRECT rc) {
  if (!rc) return FALSE;
  // A handle without a record here may belong to another process, so the bus is asked first. If it
  // does not answer, the local lookup below decides the error.
  if (hWnd && !GetWindowRecord(hWnd)) {
    LRESULT r = 0;
    if (BusWindowCall(hWnd, BusWindowOp::kGetRect, 0, &r)) {
      *rc = UnpackRect((int64_t)r);
      return TRUE;
    }
  }
  if (!WindowScreenRect(hWnd, rc)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The origin is always (0, 0), so right and bottom are the client's width and height. Callers in
// this code use them that way, for example when packing WM_SIZE.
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
  // The client rectangle counts from the window's corner, so what lies below its bottom edge is
  // the lower border. A window 300 high whose client ends at 296 has a border of 4.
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

// A null window or the desktop stands for the screen, whose origin is (0, 0). With client origins
// at (100, 50) and (30, 20), every point moves by (70, 30), and the result packs 70 in the low
// word and 30 in the high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n) {
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
  if (from && from != GetDesktopWindow() && !ClientScreenRect(from, &a)) return 0;
  if (to && to != GetDesktopWindow() && !ClientScreenRect(to, &b)) return 0;
  LONG dx = a.left - b.left, dy = a.top - b.top;
  for (UINT i = 0; i < n; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // A shift of zero also returns 0, just as failure does. Clearing the error lets a caller tell
  // the two apart.
  SetLastError(0);
  return MAKELONG((SHORT)dx, (SHORT)dy);
}

// The order is: settle the rectangle with WM_WINDOWPOSCHANGING, place the window, set its order
// and visibility, tell the display, activate, send WM_WINDOWPOSCHANGED, then invalidate. Handlers
// run in between and may destroy the window, hence the repeated IsLiveWindow checks.
BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto w = GetWindowRecord(hWnd);
  if (!w && hWnd) {
    // Another process's window, placed on its own thread; its coordinates are its
    // parent's, which may be ours.
    LRESULT r = 0;
    // The flags fill the low 32 bits and the insert-after handle the high 32, so both fit into the
    // one LPARAM.
    uint64_t word = (uint64_t)flags | ((uint64_t)(uint32_t)(uintptr_t)after << 32);
    if (BusWindowCall(hWnd, BusWindowOp::kSetPos, (WPARAM)PackRect(x, y, cx, cy), &r, (LPARAM)word)) return (BOOL)r;
  }
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // This copy is needed to the end: PlaceWindow may change w->rect, while the move and size tests
  // and the parent's invalidation need the former place.
  RECT old = w->rect;
  WINDOWPOS pos{hWnd, after, x, y, cx, cy, flags};
  // Ignored arguments are replaced by the current values, so the handler of WM_WINDOWPOSCHANGING
  // sees the real rectangle and the comparison below finds no change. BringWindowToTop, for one,
  // passes zeros here.
  if (flags & SWP_NOMOVE) {
    pos.x = old.left;
    pos.y = old.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = old.right - old.left;
    pos.cy = old.bottom - old.top;
  }
  // The handler may rewrite pos, so the new rectangle is built from pos and not from the
  // arguments.
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
  if (!IsLiveWindow(hWnd)) return FALSE;
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;
  RECT nr{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = nr.left != old.left || nr.top != old.top;
  bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
  if (moved || sized || (flags & SWP_FRAMECHANGED)) PlaceWindow(hWnd, nr, &pos, sized || (flags & SWP_FRAMECHANGED));
  // The flags now record what really happened. DefWindowProcA reads them to choose between sending
  // WM_MOVE, WM_SIZE, both or neither.
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  if (!(pos.flags & SWP_NOZORDER)) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // The two special handles also switch the topmost style bit; any other insert-after value
    // changes the order and leaves that bit as it was.
    if (pos.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (pos.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    InsertInOrder(w, pos.hwndInsertAfter);
  }
  bool showChange = false;
  // showChange is set only when the visible bit really flips, so showing a window that is already
  // visible does not activate it here.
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
  // A window lent to another process's window keeps a screen window of its own (inside the
  // host's): it is placed and shown there as a top-level window is.
  if (!w->parent || HasForeignParent(hWnd)) {
    if (moved || sized) DisplayWindowMoved(hWnd);
    if (showChange) DisplayWindowShown(hWnd, (w->style & WS_VISIBLE) != 0);
  }
  // A top-level window that appears is activated before it hears that it moved, so that its
  // WM_WINDOWPOSCHANGED handler already finds itself active and focused.
  if (showChange && !w->parent && (w->style & WS_VISIBLE) && !(flags & SWP_NOACTIVATE) &&
      !(w->exStyle & WS_EX_NOACTIVATE))
    ActivateWindow(hWnd, false);
  // Activation can run the program's handlers, and one of them may have destroyed the window.
  if (!IsLiveWindow(hWnd)) return FALSE;
  SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
  if (moved || sized) BusHostMoved(hWnd);
  if (!(pos.flags & SWP_NOREDRAW) && (moved || sized || showChange || (flags & SWP_FRAMECHANGED))) {
    if (w->style & WS_VISIBLE) RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // Both places are in the parent's client coordinates. The old one must be repainted to uncover
    // what lay beneath, even when the window is now hidden; the new one matters only while the
    // window is visible.
    if (w->parent) {
      InvalidateRect(w->parent, &old, TRUE);
      if (w->style & WS_VISIBLE) InvalidateRect(w->parent, &w->rect, TRUE);
    }
  }
  return TRUE;
}

// The null insert-after handle has no effect because SWP_NOZORDER is set.
BOOL MoveWindow(HWND hWnd, int x, int y, int w, int h, BOOL repaint) {
  return SetWindowPos(hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Deferred positions are applied one by one at the end.
struct DeferList {
  std::vector<WINDOWPOS> items;
};
HDWP BeginDeferWindowPos(int) { return (HDWP) new DeferList; }
// Nothing moves yet and the window is not checked. The same handle comes back each time, because
// the list grows behind it.
HDWP DeferWindowPos(HDWP h, HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!h) return nullptr;
  ((DeferList*)h)->items.push_back(WINDOWPOS{hWnd, after, x, y, cx, cy, flags});
  return h;
}
BOOL EndDeferWindowPos(HDWP h) {
  if (!h) return FALSE;
  auto* d = (DeferList*)h;
  // Entries run in the order they were added, and one that fails does not stop the rest or change
  // the TRUE result.
  for (auto& p : d->items) SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
  delete d;
  return TRUE;
}

// The result is whether the window was visible before the call, not whether the call succeeded.
// Maximize, minimize and restore first update the state fields and styles, then SetWindowPos
// applies the rectangle and the visibility.
BOOL ShowWindow(HWND hWnd, int cmd) {
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    LRESULT was = 0;
    if (hWnd && BusWindowCall(hWnd, BusWindowOp::kShow, (WPARAM)cmd, &was)) return (BOOL)was;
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
    // Focus must not stay in a hidden window or its descendants, so it goes to the parent. A
    // top-level window has none and passes null.
    if (f == hWnd || IsChild(hWnd, f)) SetFocus(w->parent);
    if (top && GetActiveWindow() == hWnd) {
      // The activation goes back to the owner (a modal dialog's, say) when it can take it.
      HWND owner = w->owner;
      // The owner has to be enabled by now to get the activation back, so a modal dialog's code
      // must enable it before hiding the dialog. Otherwise null is passed.
      bool ownerTakes = owner && IsLiveWindow(owner) && IsWindowVisible(owner) && IsWindowEnabled(owner);
      ActivateWindow(ownerTakes ? owner : nullptr, false);
    }
    return was;
  }
  if (!was) SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
  UINT sizeType = SIZE_RESTORED;
  RECT target = w->rect;
  bool resize = false;
  if (cmd == SW_MAXIMIZE || cmd == SW_SHOWMAXIMIZED) {
    // The normal rectangle is saved only when leaving the normal state. A window that is maximized
    // and then minimized thus keeps its original rectangle, not the maximized one.
    if (!w->maximized && !w->minimized) w->normalRect = w->rect;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // A child is maximized to its parent's client area instead of the screen's work area.
    if (w->parent) GetClientRect(w->parent, &work);
    target = work;
    w->maximized = true;
    w->minimized = false;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    sizeType = SIZE_MAXIMIZED;
    resize = true;
  } else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE) {
    if (!w->maximized && !w->minimized) w->normalRect = w->rect;
    // Minimizing changes state and style but leaves w->rect and resize alone. Hit testing must
    // therefore check the minimized flag, since the old rectangle is still there.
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
  // Only a top-level window is activated, and not for the commands that show or minimize without
  // activation.
  bool activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                  cmd != SW_MINIMIZE && !(w->exStyle & WS_EX_NOACTIVATE);
  if (!activate) flags |= SWP_NOACTIVATE;
  if (resize)
    SetWindowPos(hWnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 flags | SWP_FRAMECHANGED);
  else
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
  // The minimizing path passes SWP_NOSIZE, so WM_WINDOWPOSCHANGED does not lead to a WM_SIZE by
  // itself; it is sent here.
  if (sizeType == SIZE_MINIMIZED) SendMessageA(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
  if (w->needSize && IsLiveWindow(hWnd)) {
    // The size and place an overlapped window was created with are told on its first show,
    // unless that show resized it and so told them already.
    w->needSize = false;
    if (!resize && sizeType != SIZE_MINIMIZED) {
      RECT c;
      GetClientRect(hWnd, &c);
      SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
      POINT p{w->rect.left + w->client.left, w->rect.top + w->client.top};
      SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
    }
  }
  // SetWindowPos activates only a window that has just appeared; this call also covers one that
  // was already visible.
  if (activate && IsLiveWindow(hWnd)) ActivateWindow(hWnd, false);
  if (top && IsLiveWindow(hWnd)) DisplayWindowShowState(hWnd);
  return was;
}

// The comma drops ShowWindow's result, which tells the earlier visibility, and returns TRUE in its
// place.
BOOL OpenIcon(HWND hWnd) { return ShowWindow(hWnd, SW_RESTORE), TRUE; }
BOOL CloseWindow(HWND hWnd) { return ShowWindow(hWnd, SW_MINIMIZE), TRUE; }

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* p) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !p) return FALSE;
  p->flags = 0;
  // Hidden takes precedence: a hidden maximized window reports SW_HIDE, though the normal
  // rectangle below still comes from normalRect.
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
  // While the window is maximized or minimized the rectangle is only stored. If showCmd is
  // SW_SHOWNORMAL, the ShowWindow call below then restores the window to it.
  if (w->maximized || w->minimized)
    w->normalRect = r;
  else
    SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hWnd, (int)p->showCmd);
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  // A style with neither the child nor the popup bit is an overlapped window, which has a caption
  // even if the style does not say so.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
  RECT in = NonClientInsets(style, exStyle, menu, kMenuH);
  // The insets grow the wanted client rectangle outwards. Insets of 4, 23, 4 and 4 turn (0, 0,
  // 200, 100) into (-4, -23, 204, 104), which is 208 by 127.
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
    // The list is copied so that the lock is not held while WM_NCHITTEST runs program code. Such
    // code may change the tree, so each child's record is looked up again in the loop.
    kids = p->children;
  }
  for (HWND c : kids) {
    auto w = GetWindowRecord(c);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r;
    if (!WindowScreenRect(c, &r)) continue;
    // Right and bottom edges are exclusive, so two windows sharing an edge never both claim a
    // point on it.
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
    if (!WindowRegionHolds(c, screen)) continue;
    if (w->style & WS_DISABLED) return c;
    RECT cr;
    ClientScreenRect(c, &cr);
    // Descendants are searched only inside the client area. If none takes the point, the child
    // itself is still asked below.
    if (screen.x >= cr.left && screen.x < cr.right && screen.y >= cr.top && screen.y < cr.bottom) {
      if (HWND deeper = HitChild(c, screen)) return deeper;
    }
    LRESULT ht = SendMessageA(c, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (ht == HTTRANSPARENT) continue;
    return c;
  }
  return nullptr;
}

// The window of a shown top-level window under a point, null when the point is not on it.
static HWND HitTopLevel(HWND h, POINT pt) {
  auto w = GetWindowRecord(h);
  // A minimized window keeps its former rectangle and would otherwise still catch points there.
  if (!w || !(w->style & WS_VISIBLE) || w->minimized) return nullptr;
  RECT r;
  WindowScreenRect(h, &r);
  if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) return nullptr;
  if (!WindowRegionHolds(h, pt)) return nullptr;
  RECT cr;
  ClientScreenRect(h, &cr);
  // A disabled top-level window is returned itself, without looking at its children.
  if (!(w->style & WS_DISABLED) && pt.x >= cr.left && pt.x < cr.right && pt.y >= cr.top && pt.y < cr.bottom) {
    if (HWND c = HitChild(h, pt)) return c;
  }
  return h;
}

HWND WindowFromPoint(POINT pt) {
  // The first hit wins, so the result depends on the order in which TopLevelWindows lists the
  // windows.
  for (HWND h : TopLevelWindows())
    if (HWND hit = HitTopLevel(h, pt)) return hit;
  return nullptr;
}

// Takes a point in the parent's client coordinates and looks at direct children only, sending no
// WM_NCHITTEST. A point outside the client area gives null; one inside it that no child holds
// gives the parent.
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
    // A child's rect is already in the parent's client coordinates, so the point needs no
    // conversion.
    if (pt.x >= w->rect.left && pt.x < w->rect.right && pt.y >= w->rect.top && pt.y < w->rect.bottom) return h;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, 0); }

}  // extern "C"

namespace kr::ui {

// The given top-level window is tried first, even if another one lies above it at that point. When
// it is null, a child or not under the point, the normal search over all top-level windows
// decides.
HWND WindowFromPointOn(HWND top, POINT pt) {
  auto w = top ? GetWindowRecord(top) : nullptr;
  if (w && !w->parent)
    if (HWND hit = HitTopLevel(top, pt)) return hit;
  return WindowFromPoint(pt);
}

}  // namespace kr::ui
