// DefWindowProc: the defaults callers rely on.
#include <algorithm>
#include <cstring>

#include "nc_internal.h"
#include "wnd_private.h"

namespace kr::ui {
// The menu code's answer: which menu-bar item lies under a screen point (-1 for none).
int MenuBarItemAt(HWND hwnd, POINT screen);

// Hover state for one window, kept in its record's ext map under "nc.menuhover"; -1 means no item
// is hot.
struct MenuHover {
  int item = -1;
};

// The ext map owns the object through a shared pointer and callers get a bare pointer into it.
// With make false a window that was never hovered gets null and no entry is created, so merely
// asking leaves the record unchanged.
static MenuHover* MenuHoverOf(HWND hwnd, bool make) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = w->ext.find("nc.menuhover");
  if (it != w->ext.end() && it->second) return static_cast<MenuHover*>(it->second.get());
  if (!make) return nullptr;
  auto& slot = w->ext["nc.menuhover"];
  slot = std::make_shared<MenuHover>();
  return static_cast<MenuHover*>(slot.get());
}

// The bar item the mouse rests on, raised by the bar painter while no menu is tracked.
int MenuBarHoverItem(HWND hwnd) {
  MenuHover* h = MenuHoverOf(hwnd, false);
  return h ? h->item : -1;
}
}  // namespace kr::ui

using namespace kr::ui;

namespace {

// The hot bar item follows the mouse; the bar is redrawn only when it changes.
void SetMenuHover(HWND hwnd, int item) {
  // Only a real item may create the state. Clearing the hover of a window that has none finds null
  // and stops at the next line, with no repaint.
  MenuHover* h = MenuHoverOf(hwnd, item >= 0);
  if (!h || h->item == item) return;
  h->item = item;
  if (item >= 0) {
    // Leaving the window's non-client area ends the hover with WM_NCMOUSELEAVE.
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
    // Tracking ends once the leave message has been posted, so it is requested again at each
    // change to another item.
    TrackMouseEvent(&t);
  }
  nc::Repaint(hwnd);
}

// The layout is relative to the window's own corner, so the screen point is shifted first: with
// the window at (100, 50), the screen point (110, 60) is tested as (10, 10).
LRESULT HitTest(HWND hwnd, POINT screen) {
  auto w = GetWindowRecord(hwnd);
  RECT wr;
  if (!w || !WindowScreenRect(hwnd, &wr)) return HTNOWHERE;
  return nc::HitTestLayout(nc::LayoutOf(hwnd), w->style, POINT{screen.x - wr.left, screen.y - wr.top});
}

// Icons given to one window by WM_SETICON. A null member means none was set, and WM_GETICON then
// falls back to the class icon.
struct Icons {
  HICON big = nullptr, small = nullptr;
};

// The pair is created on first use, even by a mere WM_GETICON, so null comes back only when the
// window has no record.
Icons* IconsOf(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
  auto& slot = w->ext["nc.icons"];
  if (!slot) slot = std::make_shared<Icons>();
  return static_cast<Icons*>(slot.get());
}

// A lone Alt (pressed and let go with no other key between) enters the menu bar.
bool LoneAlt(WPARAM vk) {
  // The key being released must be Alt itself, and the queue's last recorded key message must
  // still be an Alt press. If that record holds another key, as after Alt+F, the release does not
  // count as a lone Alt.
  if (vk != VK_MENU && vk != VK_LMENU && vk != VK_RMENU) return false;
  const MSG& last = CurrentQueue().lastKeyMsg;
  return last.message == WM_SYSKEYDOWN && (last.wParam == VK_MENU || last.wParam == VK_LMENU || last.wParam == VK_RMENU);
}

// HTSIZE is not among the cases and would give the arrow, which is why WM_SETCURSOR turns a grip
// corner into HTBOTTOMRIGHT before calling this.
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

// Many cases don't act themselves but send a more specific message to the same window, such as
// WM_SYSCOMMAND, WM_CONTEXTMENU, WM_SIZE or WM_MOVE. The window's own procedure therefore sees
// that message first and can handle it differently. A window without a record and a message with
// no case both yield 0.
extern "C" LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = (CREATESTRUCTA*)lParam;
      // The name may be a resource ordinal carried in the pointer's low word. That is not an
      // address, so it must not be read as a string.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
        w->text = cs->lpszName;
      }
      // FALSE here would make the window's creation fail.
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // lParam: the window rectangle in parent coordinates, replaced by the client's.
      RECT* r = (RECT*)lParam;
      if (!r) return 0;
      nc::Style st;
      st.style = w->style;
      st.exStyle = w->exStyle;
      st.width = r->right - r->left;
      st.height = r->bottom - r->top;
      // The width is set before this line because the bar's height is asked for at that width. A
      // child window gets no menu bar, whatever its menu field holds.
      st.menuHeight = (w->menu && !(w->style & WS_CHILD)) ? MenuBarHeight(hwnd, st.width) : 0;
      // The layout counts from the window's corner, so the client rectangle is moved back by the
      // window's origin. If a window at (100, 100) has its layout client start at (4, 23), the
      // client starts at (104, 123) in parent coordinates.
      nc::Layout l = nc::ComputeLayout(st);
      *r = RECT{r->left + l.client.left, r->top + l.client.top, r->left + l.client.right, r->top + l.client.bottom};
      return 0;
    }
    // The macros read signed 16-bit values, so points left of or above the primary screen keep
    // their negative coordinates.
    case WM_NCHITTEST: return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: {
      {
        // The lock covers just the text change and is released before the display, the bus and the
        // repaint are called.
        std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
        w->text = lParam ? (const char*)lParam : "";
      }
      if (!w->parent && !w->messageOnly) {
        DisplayTitleChanged(hwnd);
        BusWindowChanged(hwnd);
      }
      // WS_CAPTION is two bits, one of them WS_BORDER. Testing for nonzero would also match a
      // window with a plain border and no caption, so the whole mask is compared.
      if ((w->style & WS_CAPTION) == WS_CAPTION) nc::Repaint(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
      // wParam counts the terminating zero. "Hello" with wParam 4 copies 3 characters, writes the
      // zero at index 3 and returns 3. The test for wParam 0 above keeps the subtraction from
      // wrapping around.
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
      // The empty paint pair validates the update region. Without it the system would go on
      // producing WM_PAINT for this window.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->cls->background;
      // A class without a background brush leaves erasing to the program, and 0 says that nothing
      // was erased.
      if (!br) return 0;
      // A class may give a system colour index plus one in place of a brush handle. COLOR_WINDOW
      // is 5, so it arrives as 6 and is turned back into 5 here.
      if ((uintptr_t)br <= 31) br = GetSysColorBrush((int)(uintptr_t)br - 1);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect((HDC)wParam, &rc, br);
      return 1;
    }
    case WM_NCPAINT: {
      nc::Layout l = nc::LayoutOf(hwnd);
      // When the client area covers the whole window there is no frame to draw, so no window DC is
      // taken.
      if (EqualRect(&l.client, &l.window)) return 0;
      HDC dc = GetWindowDC(hwnd);
      if (!dc) return 0;
      nc::PaintFrame(hwnd, dc, 0);
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_NCACTIVATE: {
      {
        std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
        // The state is stored even when lParam is -1; that value suppresses just the repaint
        // below.
        w->ncActive = wParam != 0;
      }
      // lParam -1 asks for the state without a repaint.
      if (lParam != -1) nc::Repaint(hwnd);
      return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION: case WM_QUERYOPEN: return TRUE;
    // WM_MOVE and WM_SIZE come from here, so a window procedure that handles this message without
    // passing it on receives neither for that change. SetWindowPos adds SWP_NOMOVE and SWP_NOSIZE
    // for whatever did not change, which keeps needless messages away.
    case WM_WINDOWPOSCHANGED: {
      auto* pos = (WINDOWPOS*)lParam;
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) {
        // The client offset is relative to the window's corner: a window at (10, 20) with its
        // client at (4, 23) reports (14, 43).
        POINT p{w->rect.left + w->client.left, w->rect.top + w->client.top};
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
      }
      // A frame change can alter the client area while the outer size stays the same, so it also
      // sends WM_SIZE.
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
      // The hit code is read as signed because HTERROR is negative.
      LRESULT ht = (SHORT)LOWORD(lParam);
      if (ht == HTCLIENT) {
        if (w->cls->cursor) SetCursor(w->cls->cursor);
        return w->cls->cursor ? TRUE : FALSE;
      }
      if (ht == HTERROR) return FALSE;
      if (ht == HTSIZE && nc::CornerIsGrip(hwnd)) ht = HTBOTTOMRIGHT;
      SetCursor(StandardCursor(CursorForHit(ht)));
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent) {
        // A nonzero answer from the parent wins. A parent that also ends up here answers
        // MA_ACTIVATE when no ancestor decides otherwise.
        LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) SetFocus(hwnd);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_RBUTTONUP carries client coordinates but WM_CONTEXTMENU expects screen ones. The
      // non-client message below is already in screen coordinates and passes its lParam on
      // unchanged.
      ClientToScreen(hwnd, &p);
      SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_NCRBUTTONUP:
      SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, lParam);
      return 0;
    case WM_CONTEXTMENU:
      // An lParam of -1 marks a request from the keyboard, which has no point to hit-test.
      if (lParam != -1 && (w->style & WS_SYSMENU)) {
        // On the caption the system menu is the window's context menu.
        LRESULT ht = SendMessageA(hwnd, WM_NCHITTEST, 0, lParam);
        if (ht == HTCAPTION || ht == HTSYSMENU) {
          POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
          nc::OpenSystemMenu(hwnd, &at);
          return 0;
        }
      }
      [[fallthrough]];
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Context menu and wheel messages climb from child to parent this way until a window handles
      // them or a window that is not a child returns 0.
      if ((w->style & WS_CHILD) && w->parent) return SendMessageA(w->parent, msg, wParam, lParam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // GetKeyState is negative while the key is down. Shift+F10 counts as the menu key, so this
      // test has to come before the one for plain F10.
      if (wParam == VK_APPS || (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0))
        SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1);
      else if ((wParam == VK_F10 && GetKeyState(VK_CONTROL) >= 0) || LoneAlt(wParam))
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSKEYDOWN:
      // F10 also arrives as WM_SYSKEYDOWN without Alt, so the Alt bit is checked explicitly. The
      // focus may be in a child, but the close command goes to its top-level window.
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
        SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    // Bit 29 of lParam is set while Alt is held. The character travels in the command's lParam,
    // whereas a lone Alt or F10 sends 0 there.
    case WM_SYSCHAR:
      // Alt with a letter opens the menu-bar item it names; Alt+Space the system menu.
      if ((lParam & ((LPARAM)1 << 29)) && wParam != VK_TAB && wParam != VK_ESCAPE && wParam != VK_RETURN)
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wParam);
      return 0;
    case WM_SYSCOMMAND: return nc::OnSysCommand(hwnd, wParam, lParam);
    case WM_NCMOUSEMOVE:
      // Over any non-client part other than the menu the item becomes -1, which clears the hover.
      if (GetMenu(hwnd) && !(w->style & WS_CHILD))
        SetMenuHover(hwnd, wParam == HTMENU ? MenuBarItemAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) : -1);
      return 0;
    case WM_NCMOUSELEAVE: SetMenuHover(hwnd, -1); return 0;
    case WM_NCLBUTTONDOWN:
      SetMenuHover(hwnd, -1);  // the press opens or presses the item; tracking shows it
      return nc::OnNcLButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
      else if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      else if (wParam == HTVSCROLL || wParam == HTHSCROLL)
        nc::OnNcLButtonDown(hwnd, wParam, lParam);  // a quick second click on a scroll bar is one more click
      return 0;
    case WM_SHOWWINDOW: return 0;
    case WM_NOTIFYFORMAT: return NFR_ANSI;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      HDC dc = (HDC)wParam;
      bool edit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      // The text background and the returned brush use the same colour, so text blends into the
      // control. The brush belongs to the system and the caller must not delete it.
      SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_3DFACE));
      return (LRESULT)GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_3DFACE);
    }
    case WM_SETICON: {
      Icons* ic = IconsOf(hwnd);
      if (!ic) return 0;
      // Any wParam other than ICON_BIG writes the small slot. The reference lets the old handle be
      // returned after the new one is stored; neither icon is destroyed here.
      HICON& slot = wParam == ICON_BIG ? ic->big : ic->small;
      HICON old = slot;
      slot = (HICON)lParam;
      if ((w->style & WS_CAPTION) == WS_CAPTION) nc::Repaint(hwnd);
      return (LRESULT)old;
    }
    case WM_GETICON: {
      Icons* ic = IconsOf(hwnd);
      // Each size falls back on its own: with just a big icon set, ICON_BIG returns it while
      // ICON_SMALL returns the class's small icon.
      HICON big = ic && ic->big ? ic->big : w->cls->icon;
      HICON small = ic && ic->small ? ic->small : w->cls->iconSmall;
      if (wParam == ICON_BIG) return (LRESULT)big;
      if (wParam == ICON_SMALL) return (LRESULT)small;
      return (LRESULT)(small ? small : big);  // ICON_SMALL2: the small one, else the big one
    }
    case WM_QUERYDRAGICON: return (LRESULT)w->cls->icon;
    case WM_CANCELMODE:
      // Capture held by another window is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default: return 0;
  }
}
