// Where the frame's parts lie, and which part a point is over.
#include <algorithm>

#include "nc_internal.h"

namespace kr::ui::nc {
namespace {

// The right and bottom edges are outside, so neighbours that share an edge cannot both claim a
// pixel. An empty rectangle holds no point, so HitTestLayout can test absent parts without
// checking for them first.
bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool HasDlgFrame(DWORD style, DWORD ex) {
  // The sizing frame takes precedence. WS_CAPTION includes the WS_DLGFRAME bit, so a captioned
  // window without WS_THICKFRAME gets the dialog frame too.
  return !(style & WS_THICKFRAME) && ((ex & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME));
}

}  // namespace

// Works from the outside in: r is the space still unclaimed, and the frame, caption, menu and
// client edge each cut their share from it before the scroll bars split the rest.
Layout ComputeLayout(const Style& s) {
  Layout l;
  l.window = RECT{0, 0, s.width, s.height};
  int outer = 0;
  if (s.exStyle & WS_EX_STATICEDGE) outer += GetSystemMetrics(SM_CXBORDER);
  if (s.style & WS_THICKFRAME) outer += GetSystemMetrics(SM_CXFRAME);
  else if (HasDlgFrame(s.style, s.exStyle)) outer += GetSystemMetrics(SM_CXDLGFRAME);
  else if (s.style & WS_BORDER) outer += GetSystemMetrics(SM_CXBORDER);
  l.outer = outer;
  RECT r{outer, outer, s.width - outer, s.height - outer};
  l.toolWindow = (s.exStyle & WS_EX_TOOLWINDOW) != 0;
  // WS_CAPTION is two bits, one of them WS_BORDER. A plain non-zero test would give a merely
  // bordered window a title bar.
  if ((s.style & WS_CAPTION) == WS_CAPTION) {
    int h = GetSystemMetrics(l.toolWindow ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The caption's last row is a face-coloured line between it and what follows.
    l.caption = RECT{r.left, r.top, r.right, r.top + h - 1};
    r.top += h;
    int bw = GetSystemMetrics(l.toolWindow ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    // Leaves two rows above and two below the button: with h = 19 the caption has 18 rows and the
    // button 14.
    int bh = (h - 1) - 4;
    int top = l.caption.top + 2;
    // Buttons are placed from right to left, and `right` is where the next one ends. With a
    // caption ending at 100 and bw = 16, close spans 82 to 98, maximize 64 to 80 and minimize 48
    // to 64.
    int right = l.caption.right - 2;
    if (s.style & WS_SYSMENU) {
      l.closeBtn = RECT{right - bw, top, right, top + bh};
      right = l.closeBtn.left - 2;
      // Either box style reserves room for both buttons; the help button gets the place only when
      // neither is set.
      if (!l.toolWindow && (s.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        l.maxBtn = RECT{right - bw, top, right, top + bh};
        l.minBtn = RECT{l.maxBtn.left - bw, top, l.maxBtn.left, top + bh};
      } else if (!l.toolWindow && (s.exStyle & WS_EX_CONTEXTHELP)) {
        l.helpBtn = RECT{right - bw, top, right, top + bh};
      }
      // Dialog frames show no icon; tool windows have no room for one.
      if (!l.toolWindow && !(s.exStyle & WS_EX_DLGMODALFRAME)) {
        int icon = GetSystemMetrics(SM_CXSMICON);
        int y = l.caption.top + (l.caption.bottom - l.caption.top - icon) / 2;
        l.icon = RECT{l.caption.left + 2, y, l.caption.left + 2 + icon, y + icon};
      }
    }
  }
  if (s.menuHeight > 0 && !(s.style & WS_CHILD)) {
    l.menu = RECT{r.left, r.top, r.right, r.top + s.menuHeight};
    r.top += s.menuHeight;
  }
  if (s.exStyle & WS_EX_CLIENTEDGE) {
    int e = GetSystemMetrics(SM_CXEDGE);
    r = RECT{r.left + e, r.top + e, r.right - e, r.bottom - e};
  }
  // A window smaller than its frame would turn r inside out. Width 6 with outer 4 gives left 4 and
  // right 2; right becomes 4, an empty but ordered rectangle.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  l.inner = r;
  RECT c = r;
  int sw = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
  // Both cuts come before any bar rectangle is formed, so each bar stops short of the other and
  // the corner gets what is left. When space is short the bar shrinks: an inner width of 10 with
  // sw = 16 gives a 10-pixel bar and an empty client.
  if (s.style & WS_VSCROLL) c.right = std::max(c.left, c.right - sw);
  if (s.style & WS_HSCROLL) c.bottom = std::max(c.top, c.bottom - sh);
  if (s.style & WS_VSCROLL) l.vscroll = RECT{c.right, r.top, r.right, c.bottom};
  if (s.style & WS_HSCROLL) l.hscroll = RECT{r.left, c.bottom, c.right, r.bottom};
  if ((s.style & WS_VSCROLL) && (s.style & WS_HSCROLL)) l.corner = RECT{c.right, c.bottom, r.right, r.bottom};
  l.client = c;
  return l;
}

// Copies the record's fields under the lock, then computes from the copy. An unknown window yields
// a layout whose parts are all empty.
Layout LayoutOf(HWND hwnd) {
  Style s;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto w = GetWindowRecord(hwnd);
    if (!w) return Layout{};
    s.style = w->style;
    s.exStyle = w->exStyle;
    s.width = w->rect.right - w->rect.left;
    s.height = w->rect.bottom - w->rect.top;
  }
  s.menuHeight = MenuBarHeight(hwnd, s.width);
  Layout l = ComputeLayout(s);
  // The client may have been set by the window's own WM_NCCALCSIZE; the record knows it.
  if (auto w = GetWindowRecord(hwnd)) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // Only the client is replaced; the inner rectangle and the scroll bars stay as computed from
    // the style.
    l.client = w->client;
  }
  return l;
}

LRESULT HitTestLayout(const Layout& l, DWORD style, POINT p) {
  if (!In(l.window, p)) return HTNOWHERE;
  if (In(l.client, p)) return HTCLIENT;
  if (In(l.corner, p)) return HTSIZE;
  if (In(l.vscroll, p)) return HTVSCROLL;
  if (In(l.hscroll, p)) return HTHSCROLL;
  if (In(l.menu, p)) return HTMENU;
  RECT framed{l.outer, l.outer, l.window.right - l.outer, l.window.bottom - l.outer};
  if (!In(framed, p)) {
    if (!(style & WS_THICKFRAME) || (style & WS_MAXIMIZE)) return HTBORDER;
    // Along each side, the part near a corner sizes both ways.
    int c = GetSystemMetrics(SM_CXSIZE) + l.outer;
    bool left = p.x < framed.left, right = p.x >= framed.right;
    bool top = p.y < framed.top, bottom = p.y >= framed.bottom;
    // The corner zone is measured from the window's edge. With outer = 4 and SM_CXSIZE = 18, c is
    // 22: the point (10, 1) gives HTTOPLEFT and (30, 1) gives HTTOP.
    bool nearL = p.x < l.window.left + c, nearR = p.x >= l.window.right - c;
    bool nearT = p.y < l.window.top + c, nearB = p.y >= l.window.bottom - c;
    if ((top && nearL) || (left && nearT)) return HTTOPLEFT;
    if ((top && nearR) || (right && nearT)) return HTTOPRIGHT;
    if ((bottom && nearL) || (left && nearB)) return HTBOTTOMLEFT;
    if ((bottom && nearR) || (right && nearB)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    return HTBOTTOM;
  }
  // The extra row is the face-coloured line under the caption, which thus hits as part of it.
  if (!Empty(l.caption) && p.y < l.caption.bottom + 1 && p.y >= l.caption.top) {
    if (In(l.closeBtn, p)) return HTCLOSE;
    if (In(l.maxBtn, p)) return HTMAXBUTTON;
    if (In(l.minBtn, p)) return HTMINBUTTON;
    if (In(l.helpBtn, p)) return HTHELP;
    // There is no left bound, so the gap before the icon and two pixels after it also open the
    // system menu.
    if (!Empty(l.icon) && p.x < l.icon.right + 2) return HTSYSMENU;
    return HTCAPTION;
  }
  return HTBORDER;
}

bool CornerIsGrip(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (!w || (w->style & (WS_VSCROLL | WS_HSCROLL)) != (WS_VSCROLL | WS_HSCROLL)) return false;
  HWND top = TopLevelOf(hwnd);
  auto t = GetWindowRecord(top);
  if (!t || !(t->style & WS_THICKFRAME) || t->maximized || t->minimized) return false;
  if (top == hwnd) return true;
  // A child's corner sizes the frame only where it sits in the frame's own corner.
  RECT wr, pc;
  if (!WindowScreenRect(hwnd, &wr) || !w->parent || !ClientScreenRect(w->parent, &pc)) return false;
  RECT tc;
  ClientScreenRect(top, &tc);
  // The window must end where its parent's client ends, and that must be the frame's client corner
  // as well; one pixel of inset at either level means no grip.
  return wr.right == pc.right && wr.bottom == pc.bottom && pc.right == tc.right && pc.bottom == tc.bottom;
}

}  // namespace kr::ui::nc
