// What the mouse and keyboard do on the frame: moving and sizing loops, caption buttons
// held down, the system menu, and WM_SYSCOMMAND.
#include <algorithm>

#include "nc_internal.h"
#include "win/wingdi.h"

namespace kr::ui {
// The window manager takes the press (and its release) once it runs a move or size; the
// input state forgets the button so it does not stay down. Kept with the input state.
void InputButtonTakenByDisplay(UINT vk);
}  // namespace kr::ui

namespace kr::ui::nc {
namespace {

bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsMouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}
bool IsKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// Window rectangle <-> screen, for children in their parent's client coordinates.
POINT ParentOrigin(HWND hwnd) {
  POINT o{0, 0};
  auto w = GetWindowRecord(hwnd);
  if (w && (w->style & WS_CHILD) && w->parent) ClientToScreen(w->parent, &o);
  return o;
}

void Place(HWND hwnd, const RECT& screen) {
  POINT o = ParentOrigin(hwnd);
  SetWindowPos(hwnd, nullptr, screen.left - o.x, screen.top - o.y, screen.right - screen.left, screen.bottom - screen.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

MINMAXINFO MinMax(HWND hwnd) {
  MINMAXINFO m{};
  m.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  m.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  m.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&m);
  return m;
}

// The rectangle a size from `edge` gives when the mouse moved (dx, dy), within the limits.
RECT Sized(RECT r, int edge, int dx, int dy, const MINMAXINFO& mm) {
  bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  auto limit = [](int size, int lo, int hi) { return std::clamp(size, lo, std::max(lo, hi)); };
  if (left) r.left = r.right - limit(r.right - r.left - dx, mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x);
  if (right) r.right = r.left + limit(r.right - r.left + dx, mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x);
  if (top) r.top = r.bottom - limit(r.bottom - r.top - dy, mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y);
  if (bottom) r.bottom = r.top + limit(r.bottom - r.top + dy, mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y);
  return r;
}

// Moves or sizes the window until the button comes up (mouse) or Enter (keyboard); Esc
// puts it back where it was. edge 0 sizes from the side the first arrow key names.
void MoveSizeLoop(HWND hwnd, bool sizing, int edge, bool mouse, POINT start) {
  RECT orig;
  if (!GetWindowRect(hwnd, &orig)) return;
  MINMAXINFO mm = MinMax(hwnd);
  // With the mouse, the loop starts with the first move: a click that does not move is
  // no move at all.
  bool started = false;
  auto begin = [&] {
    started = true;
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
  };
  if (!mouse) begin();
  POINT at = start;
  RECT cur = orig;
  bool cancel = false;
  auto follow = [&](POINT p) {
    at = p;
    int dx = p.x - start.x, dy = p.y - start.y;
    RECT want = orig;
    if (sizing) want = Sized(orig, edge, dx, dy, mm);
    else OffsetRect(&want, dx, dy);
    SendMessageA(hwnd, sizing ? WM_SIZING : WM_MOVING, sizing ? (WPARAM)edge : 0, (LPARAM)&want);
    if (!EqualRect(&want, &cur)) {
      cur = want;
      Place(hwnd, cur);
    }
  };
  MSG m;
  while ((!started || GetCapture() == hwnd) && NextTrackingMessage(&m)) {
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      if (mouse) break;
      continue;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      if (mouse && (!sizing || edge)) {
        POINT p = MessageScreenPoint(m);
        if (!started && p.x == start.x && p.y == start.y) continue;
        if (!started) begin();
        follow(p);
      }
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      int step = GetKeyState(VK_CONTROL) < 0 ? 1 : 8;
      int dx = 0, dy = 0, pick = 0;
      switch (m.wParam) {
        case VK_ESCAPE: cancel = true; break;
        case VK_RETURN: break;
        case VK_LEFT: dx = -step, pick = WMSZ_LEFT; break;
        case VK_RIGHT: dx = step, pick = WMSZ_RIGHT; break;
        case VK_UP: dy = -step, pick = WMSZ_TOP; break;
        case VK_DOWN: dy = step, pick = WMSZ_BOTTOM; break;
        default: continue;
      }
      if (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN) break;
      if (sizing && !edge) {
        // The first arrow only chooses the side.
        edge = pick;
        continue;
      }
      follow(POINT{at.x + dx, at.y + dy});
      continue;
    }
    if (IsMouse(m.message) || IsKey(m.message)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (!started) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  if (cancel && !EqualRect(&cur, &orig)) Place(hwnd, orig);
  SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

UINT ButtonCommand(HWND hwnd, LRESULT ht) {
  auto w = GetWindowRecord(hwnd);
  switch (ht) {
    case HTCLOSE: return SC_CLOSE;
    case HTMINBUTTON: return SC_MINIMIZE;
    case HTMAXBUTTON: return w && w->maximized ? SC_RESTORE : SC_MAXIMIZE;
    case HTHELP: return SC_CONTEXTHELP;
    default: return 0;
  }
}

bool ButtonEnabled(HWND hwnd, LRESULT ht) {
  DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
  switch (ht) {
    case HTCLOSE: return CloseAllowed(hwnd);
    case HTMINBUTTON: return (style & WS_MINIMIZEBOX) != 0;
    case HTMAXBUTTON: return (style & WS_MAXIMIZEBOX) != 0;
    default: return true;
  }
}

RECT ButtonRect(const Layout& l, LRESULT ht) {
  switch (ht) {
    case HTCLOSE: return l.closeBtn;
    case HTMINBUTTON: return l.minBtn;
    case HTMAXBUTTON: return l.maxBtn;
    default: return l.helpBtn;
  }
}

void PaintButton(HWND hwnd, const RECT& r, LRESULT pressed) {
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  PaintFrame(hwnd, dc, pressed);
  ReleaseDC(hwnd, dc);
}

// The button looks pushed while the mouse is over it; letting go over it is the command.
void TrackButton(HWND hwnd, LRESULT ht) {
  if (!ButtonEnabled(hwnd, ht)) return;
  Layout l = LayoutOf(hwnd);
  RECT r = ButtonRect(l, ht);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT onScreen = r;
  OffsetRect(&onScreen, wr.left, wr.top);
  SetCapture(hwnd);
  bool over = true, done = false;
  PaintButton(hwnd, r, ht);
  MSG m;
  while (GetCapture() == hwnd && NextTrackingMessage(&m)) {
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      over = In(onScreen, MessageScreenPoint(m));
      done = true;
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      bool now = In(onScreen, MessageScreenPoint(m));
      if (now != over) PaintButton(hwnd, r, (over = now) ? ht : 0);
      continue;
    }
    if (IsMouse(m.message) || IsKey(m.message)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  PaintButton(hwnd, r, 0);
  if (done && over) SendMessageA(hwnd, WM_SYSCOMMAND, ButtonCommand(hwnd, ht), 0);
}

// The hit code of the frame part that sizes from a WMSZ_ side.
LRESULT HitOfEdge(int edge) { return edge + (HTLEFT - WMSZ_LEFT); }

void SyncSystemMenu(HWND hwnd, HMENU m) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return;
  DWORD s = w->style;
  bool max = w->maximized, min = w->minimized;
  auto set = [&](UINT id, bool on) { EnableMenuItem(m, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, max || min);
  set(SC_MOVE, !max);
  set(SC_SIZE, (s & WS_THICKFRAME) && !max && !min);
  set(SC_MINIMIZE, (s & WS_MINIMIZEBOX) && !min);
  set(SC_MAXIMIZE, (s & WS_MAXIMIZEBOX) && !max);
}

// Painting asks every captioned window for its system menu; the copy goes with the window,
// so a later window that gets the same handle starts from the standard menu.
const int g_sysMenuHook = AddDestroyHook([](HWND hwnd) { GetSystemMenu(hwnd, TRUE); });

}  // namespace

void OpenSystemMenu(HWND hwnd, const POINT* at) {
  HMENU m = GetSystemMenu(hwnd, FALSE);
  if (!m) return;
  SyncSystemMenu(hwnd, m);
  Layout l = LayoutOf(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int x = wr.left + l.caption.left, y = wr.top + (l.caption.bottom > l.caption.top ? l.caption.bottom + 1 : l.outer);
  if (at) x = at->x, y = at->y;
  UINT cmd = (UINT)TrackPopupMenu(m, TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, 0, hwnd, nullptr);
  if (cmd && IsWindow(hwnd)) SendMessageA(hwnd, WM_SYSCOMMAND, cmd, 0);
}

LRESULT OnNcLButtonDown(HWND hwnd, WPARAM ht, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (ht) {
    case HTCAPTION:
      SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      return 0;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM:
    case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
      SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE | (ht - HTLEFT + WMSZ_LEFT), lParam);
      return 0;
    case HTSIZE:
      // The grip where the scroll bars meet sizes the frame it sits in the corner of.
      if (CornerIsGrip(hwnd)) SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, lParam);
      return 0;
    case HTCLOSE: case HTMINBUTTON: case HTMAXBUTTON: case HTHELP:
      TrackButton(hwnd, (LRESULT)ht);
      return 0;
    case HTSYSMENU:
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_SYSMENU) SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
      return 0;
    case HTVSCROLL:
    case HTHSCROLL:
      TrackScrollBar(hwnd, ht == HTVSCROLL ? SB_VERT : SB_HORZ, p);
      return 0;
    case HTMENU: {
      const MenuBarHandler& mb = GetMenuBarHandler();
      if (mb.click) mb.click(hwnd, p);
      return 0;
    }
    default: return 0;
  }
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return 0;
  UINT cmd = (UINT)(wParam & 0xFFF0);
  UINT code = (UINT)(wParam & 0x000F);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (cmd) {
    case SC_MOVE:
    case SC_SIZE: {
      bool sizing = cmd == SC_SIZE;
      if (w->maximized || (sizing && !(w->style & WS_THICKFRAME))) return 0;
      bool mouse = code != 0;
      if (!mouse) GetCursorPos(&p);
      LRESULT hit = sizing ? HitOfEdge((int)code) : HTCAPTION;
      // A real window manager moves a top-level window better than we can.
      if (mouse && !(w->style & WS_CHILD) && DisplayBeginMoveSize(hwnd, hit, p)) {
        InputButtonTakenByDisplay(VK_LBUTTON);
        return 0;
      }
      MoveSizeLoop(hwnd, sizing, sizing ? (int)code : 0, mouse, p);
      return 0;
    }
    case SC_CLOSE:
      if (CloseAllowed(hwnd)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOUSEMENU: OpenSystemMenu(hwnd); return 0;
    case SC_KEYMENU: {
      if ((w->style & WS_CHILD) && w->parent) {
        HWND top = TopLevelOf(hwnd);
        if (top && top != hwnd) SendMessageA(top, WM_SYSCOMMAND, wParam, lParam);
        return 0;
      }
      UINT ch = (UINT)lParam;
      if (ch == ' ') {
        if (w->style & WS_SYSMENU) OpenSystemMenu(hwnd);
        return 0;
      }
      const MenuBarHandler& mb = GetMenuBarHandler();
      if (mb.keyMenu) mb.keyMenu(hwnd, ch);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace kr::ui::nc
