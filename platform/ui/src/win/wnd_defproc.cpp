// DefWindowProc: the defaults callers rely on.
#include <algorithm>
#include <cstring>

#include "wnd_private.h"

using namespace kr::ui;

namespace {

// Alt went down and nothing else has since: letting it go enters the menu bar.
thread_local bool t_loneAlt = false;

LRESULT HitTest(HWND hwnd, POINT screen) {
  auto w = GetWindowRecord(hwnd);
  RECT wr, cr;
  if (!w || !WindowScreenRect(hwnd, &wr) || !ClientScreenRect(hwnd, &cr)) return HTNOWHERE;
  auto in = [](const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  if (!in(wr, screen)) return HTNOWHERE;
  if (in(cr, screen)) return HTCLIENT;
  RECT bar = MenuBarRect(hwnd);
  if (bar.bottom > bar.top) {
    RECT sb{wr.left + bar.left, wr.top + bar.top, wr.left + bar.right, wr.top + bar.bottom};
    if (in(sb, screen)) return HTMENU;
  }
  if ((w->style & WS_VSCROLL) && screen.x >= cr.right && screen.y >= cr.top && screen.y < cr.bottom) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && screen.y >= cr.bottom && screen.x >= cr.left && screen.x < cr.right) return HTHSCROLL;
  RECT ins = NonClientInsets(w->style, w->exStyle, false, 0);
  int frame = ins.left;
  if (w->style & WS_THICKFRAME) {
    bool l = screen.x < wr.left + frame, r = screen.x >= wr.right - frame;
    bool t = screen.y < wr.top + frame, b = screen.y >= wr.bottom - frame;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (b && l) return HTBOTTOMLEFT;
    if (b && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (b) return HTBOTTOM;
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION && screen.y < cr.top) {
    int capTop = wr.top + frame;
    int capH = (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    if (screen.y >= capTop && screen.y < capTop + capH) {
      int btn = GetSystemMetrics(SM_CXSIZE);
      int right = wr.right - frame;
      if (w->style & WS_SYSMENU) {
        if (screen.x >= right - btn) return HTCLOSE;
        right -= btn;
        if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
          if (screen.x >= right - btn) return HTMAXBUTTON;
          right -= btn;
          if (screen.x >= right - btn) return HTMINBUTTON;
        }
        if (screen.x < wr.left + frame + btn) return HTSYSMENU;
      }
      return HTCAPTION;
    }
  }
  return HTBORDER;
}

LPCSTR CursorForHit(LRESULT ht) {
  switch (ht) {
    case HTLEFT: case HTRIGHT: return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

}  // namespace

extern "C" LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = (CREATESTRUCTA*)lParam;
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // lParam: the window rectangle in parent coordinates, replaced by the client's.
      RECT* r = (RECT*)lParam;
      if (!r) return 0;
      bool menu = w->menu && !(w->style & WS_CHILD);
      int width = r->right - r->left;
      RECT in = NonClientInsets(w->style, w->exStyle, menu, menu ? MenuBarHeight(hwnd, width) : 0);
      RECT c{r->left + in.left, r->top + in.top, r->right - in.right, r->bottom - in.bottom};
      if (w->style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
      if (w->style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
      if (c.right < c.left) c.right = c.left;
      if (c.bottom < c.top) c.bottom = c.top;
      *r = c;
      return 0;
    }
    case WM_NCHITTEST: return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: {
      {
        std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
        w->text = lParam ? (const char*)lParam : "";
      }
      if (!w->parent) {
        DisplayTitleChanged(hwnd);
        BusWindowChanged(hwnd);
      }
      if ((w->style & WS_CAPTION) == WS_CAPTION) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
      size_t n = std::min(w->text.size(), (size_t)wParam - 1);
      memcpy((char*)lParam, w->text.data(), n);
      ((char*)lParam)[n] = 0;
      return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
      return (LRESULT)w->text.size();
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->cls->background;
      if (!br) return 0;
      if ((uintptr_t)br <= 31) br = GetSysColorBrush((int)(uintptr_t)br - 1);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect((HDC)wParam, &rc, br);
      return 1;
    }
    case WM_NCPAINT: {
      const MenuBarHandler& mb = GetMenuBarHandler();
      RECT bar = MenuBarRect(hwnd);
      if (mb.paint && bar.bottom > bar.top) {
        HDC dc = GetWindowDC(hwnd);
        if (dc) {
          mb.paint(hwnd, dc, bar);
          ReleaseDC(hwnd, dc);
        }
      }
      return 0;
    }
    case WM_NCACTIVATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION: case WM_QUERYOPEN: return TRUE;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = (WINDOWPOS*)lParam;
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) {
        POINT p{w->rect.left + w->client.left, w->rect.top + w->client.top};
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
      }
      if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
        RECT c;
        GetClientRect(hwnd, &c);
        WPARAM type = w->maximized ? SIZE_MAXIMIZED : w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessageA(hwnd, WM_SIZE, type, MAKELPARAM(c.right, c.bottom));
      }
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* m = (MINMAXINFO*)lParam;
      if (!m) return 0;
      m->ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
      m->ptMaxPosition = POINT{-4, -4};
      m->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      m->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      return 0;
    }
    case WM_SETCURSOR: {
      // Parents decide first; then the class cursor in the client area.
      if ((w->style & WS_CHILD) && w->parent && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      LRESULT ht = (SHORT)LOWORD(lParam);
      if (ht == HTCLIENT) {
        if (w->cls->cursor) SetCursor(w->cls->cursor);
        return w->cls->cursor ? TRUE : FALSE;
      }
      if (ht == HTERROR) return FALSE;
      SetCursor(StandardCursor(CursorForHit(ht)));
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent) {
        LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) SetFocus(hwnd);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_NCRBUTTONUP:
      SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, lParam);
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if ((w->style & WS_CHILD) && w->parent) return SendMessageA(w->parent, msg, wParam, lParam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam == VK_APPS || (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0))
        SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1);
      // F10, or Alt pressed and let go with no key between, enters the menu bar.
      else if (wParam == VK_F10 || (wParam == VK_MENU && t_loneAlt))
        SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      t_loneAlt = false;
      return 0;
    case WM_KEYDOWN:
      t_loneAlt = false;
      return 0;
    case WM_SYSKEYDOWN:
      t_loneAlt = wParam == VK_MENU && !(lParam & (1 << 30));
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
        SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCHAR:
      if (HIWORD(lParam) & KF_ALTDOWN) SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wParam);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_KEYMENU: {
          const MenuBarHandler& mb = GetMenuBarHandler();
          if (mb.keyMenu) mb.keyMenu(hwnd, (UINT)lParam);
          return 0;
        }
        default: return 0;
      }
    case WM_NCLBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const MenuBarHandler& mb = GetMenuBarHandler();
      if (wParam == HTMENU && mb.click) mb.click(hwnd, p);
      return 0;
    }
    case WM_NCLBUTTONUP:
      switch (wParam) {
        case HTCLOSE: SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
        case HTMAXBUTTON: SendMessageA(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam); break;
        case HTMINBUTTON: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SHOWWINDOW: return 0;
    case WM_NOTIFYFORMAT: return NFR_ANSI;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      HDC dc = (HDC)wParam;
      bool edit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_3DFACE));
      return (LRESULT)GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_3DFACE);
    }
    case WM_GETICON: return (LRESULT)(wParam == ICON_SMALL ? w->cls->iconSmall : w->cls->icon);
    case WM_QUERYDRAGICON: return (LRESULT)w->cls->icon;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default: return 0;
  }
}
