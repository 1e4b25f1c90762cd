// The controls with items or a thumb under the flat look: trackbars, header controls,
// toolbars and tab controls. The trackbar, header and tab painters draw on the client.
#include <algorithm>
#include <cstdlib>

#include "coolctrl/cool_painters.h"

using namespace kr::widgetry::coolctrl;
using Manager = CCoolControlsManager;

namespace {
DWORD StyleOf(HWND h) { return (DWORD)::GetWindowLongA(h, GWL_STYLE); }

// The right and bottom edges lie outside, so neighbouring items do not both claim a point: 10 to
// 20 holds 19 but not 20.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

POINT ClientCursor(HWND h) {
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(h, &p);
  return p;
}

void HeaderFrame(HDC dc, const RECT& r, bool active) {
  // Both cases draw two rings. The quiet one gives its inner ring the face colour, which paints
  // over what an active frame left there.
  if (active) Frame(dc, r, {COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW}, {COLOR_3DLIGHT, COLOR_BTNSHADOW});
  else Frame(dc, r, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}, {COLOR_BTNFACE, COLOR_BTNFACE});
}

void Pixel(HDC dc, int x, int y, int colour) { ::SetPixel(dc, x, y, ::GetSysColor(colour)); }

// Every pixel from a to b, both ends included.
void Line(HDC dc, POINT a, POINT b, int colour) {
  // Takes one step per pixel along the longer axis and rounds the other to the nearest. From (0,0)
  // to (4,2), n is 4 and y runs 0, 1, 1, 2, 2. Subtracting n for a falling direction makes the
  // division round the same way there, and n of 0 draws a single pixel.
  const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  for (int i = 0; i <= n; ++i) {
    const int x = n ? a.x + ((b.x - a.x) * i * 2 + (b.x > a.x ? n : -n)) / (2 * n) : a.x;
    const int y = n ? a.y + ((b.y - a.y) * i * 2 + (b.y > a.y ? n : -n)) / (2 * n) : a.y;
    Pixel(dc, x, y, colour);
  }
}

// The pointed thumb, drawn as if it pointed down in (along, across-from-the-flat-end)
// coordinates and turned into place by at().
enum class Point { Down, Up, Left, Right };
void PointedThumb(HDC dc, const RECT& t, Point point, bool active) {
  const bool vertical = point == Point::Left || point == Point::Right;
  const int breadth = vertical ? t.bottom - t.top : t.right - t.left;  // across the point
  const int length = vertical ? t.right - t.left : t.bottom - t.top;   // flat end to tip
  // Below 4 pixels either way there is no room for two rings and a point.
  if (breadth < 4 || length < 4) return;
  const int depth = breadth / 2;
  // u across (0 .. breadth-1), v from the flat end (0) to the tip (length-1).
  auto at = [&](int u, int v) -> POINT {
    switch (point) {
      case Point::Down: return {t.left + u, t.top + v};
      case Point::Up: return {t.left + u, t.bottom - 1 - v};
      case Point::Right: return {t.left + v, t.top + u};
      case Point::Left: return {t.right - 1 - v, t.top + u};
    }
    return {0, 0};
  };
  // The shoulder is where the sides begin to narrow. A thumb 11 wide and 21 long has depth 5, tip
  // 20, shoulder 15 and mid 5. One shorter than its depth narrows from the flat end on.
  const int last = breadth - 1, tip = length - 1, shoulder = std::max(0, tip - depth), mid = last / 2;

  // The face: every row of the shape, narrowing past the shoulder.
  for (int v = 0; v <= tip; ++v) {
    // In that example row 18 is drawn in by 3 * 5 / 5 = 3 and spans 3 to 7, and row 20 shrinks to
    // the single pixel 5.
    int in = v <= shoulder ? 0 : (v - shoulder) * mid / std::max(1, tip - shoulder);
    Line(dc, at(in, v), at(last - in, v), COLOR_BTNFACE);
  }
  // A point toward the top or left has its flat end where the light comes from.
  const bool flatLit = point == Point::Down || point == Point::Right;
  // A quiet thumb has its inner ring in the face colour, so it covers the inner ring of an earlier
  // active one.
  const int lit = COLOR_BTNHIGHLIGHT, dark = active ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW;
  const int lit2 = active ? COLOR_3DLIGHT : COLOR_BTNFACE, dark2 = active ? COLOR_BTNSHADOW : COLOR_BTNFACE;
  for (int ring = 0; ring < 2; ++ring) {
    const int l = ring ? lit2 : lit, d = ring ? dark2 : dark;
    const int u0 = ring, u1 = last - ring, v0 = ring, vs = shoulder, vt = tip - ring;
    const int um = mid;
    // Pointing down or right, the thumb has its flat end at the top or left and gets the lit
    // colour; pointing up or left, that end is at the bottom or right and gets the dark one.
    Line(dc, at(u0, v0), at(u1, v0), flatLit ? l : d);  // the flat end
    Line(dc, at(u0, v0), at(u0, vs), l);                 // the side toward the light
    Line(dc, at(u1, v0), at(u1, vs), d);                 // the side away from it
    Line(dc, at(u0, vs), at(um, vt), l);
    // Drawn last, so the tip pixel shared with the lit slope ends up dark.
    Line(dc, at(u1, vs), at(um, vt), d);
  }
}
}  // namespace

// ---- trackbars ---------------------------------------------------------------------------

void Manager::CCMTrackbar::DrawControl(HDC, const RECT&) {
  const DWORD style = StyleOf(m_hWnd);
  // The trackbar reports its rectangles in client coordinates, so a client device context is used
  // instead of the one passed in.
  HDC dc = ::GetDC(m_hWnd);
  RECT channel{}, thumb{};
  ::SendMessageA(m_hWnd, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
  ::SendMessageA(m_hWnd, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
  if (style & TBS_VERT) {
    // Reported lying down, as for a horizontal bar: stood up first. A rectangle that is
    // already upright is taken as it is.
    if (channel.right - channel.left > channel.bottom - channel.top) {
      // Swaps the axes: a channel reported as left 10, top 5, right 110, bottom 9 becomes top 10,
      // bottom 110 and 4 wide. Its left edge does not matter yet, as it is worked out from the
      // thumb below.
      const RECT lying = channel;
      channel.top = lying.left;
      channel.bottom = lying.right;
      channel.right = channel.left + (lying.bottom - lying.top);
    }
    const int width = channel.right - channel.left;
    // Centres the channel on the thumb and then shifts it by style. A thumb from 0 to 22 with a
    // channel 4 wide gives 0 + 11 - 2 + 1 = 10, which stays for TBS_LEFT, becomes 9 for TBS_BOTH
    // and 8 with neither.
    int left = thumb.left + (thumb.right - thumb.left) / 2 - width / 2 + 1;
    if (style & TBS_BOTH) left -= 1;
    else if (!(style & TBS_LEFT)) left -= 2;
    channel.left = left;
    channel.right = left + width;
  }
  if (IsActive()) Frame(dc, channel, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_3DDKSHADOW, COLOR_3DLIGHT});
  else Frame(dc, channel, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_BTNFACE, COLOR_BTNFACE});
  if (!(style & TBS_NOTHUMB)) {
    // With ticks on both sides the thumb has no point, so a plain box is filled and framed.
    if (style & TBS_BOTH) {
      FillSys(dc, thumb, COLOR_BTNFACE);
      HeaderFrame(dc, thumb, IsActive());
    } else {
      // The point faces the ticks: left or up when the style asks for it, otherwise right or down.
      Point point = (style & TBS_VERT) ? ((style & TBS_LEFT) ? Point::Left : Point::Right)
                                       : ((style & TBS_TOP) ? Point::Up : Point::Down);
      PointedThumb(dc, thumb, point, IsActive());
    }
  }
  ::ReleaseDC(m_hWnd, dc);
}

// ---- headers -----------------------------------------------------------------------------

BOOL Manager::CCMHeaderCtrl::NeedsRedraw(const POINT& point) {
  // Adds up the item widths to find the one under the pointer. With widths 50 and 80, x = 60
  // passes item 0, which covers 0 to 49, and hits item 1, which covers 50 to 129.
  POINT p = point;
  ::ScreenToClient(m_hWnd, &p);
  int hit = -1, x = 0;
  const int count = (int)::SendMessageA(m_hWnd, HDM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    ::SendMessageA(m_hWnd, HDM_GETITEMA, i, (LPARAM)&item);
    if (p.x >= x && p.x < x + item.cxy) {
      hit = i;
      break;
    }
    x += item.cxy;
  }
  // A repaint is spared only while the pointer stays on the item found hot by the last paint; -1
  // stands for no item on both sides of the comparison.
  return !(m_hWnd == m_hControl && hit == m_nHotItem);
}

void Manager::CCMHeaderCtrl::DrawControl(HDC, const RECT&) {
  // The old value is kept so that the end of this method can tell whether the pointer has just
  // left the items.
  const int before = m_nHotItem;
  m_nHotItem = -1;
  HDC dc = ::GetDC(m_hWnd);
  POINT cursor;
  ::GetCursorPos(&cursor);
  HWND parent = ::GetParent(m_hWnd);
  bool counts = true;
  if (parent) {
    RECT pc;
    ::GetClientRect(parent, &pc);
    POINT pp = cursor;
    ::ScreenToClient(parent, &pp);
    // A header can reach past its parent's client area, and a pointer out there must not light an
    // item that is clipped from view.
    counts = Inside(pc, pp);
  }
  POINT p = cursor;
  ::ScreenToClient(m_hWnd, &p);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  int right = client.left;
  const int count = (int)::SendMessageA(m_hWnd, HDM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    RECT item{};
    ::SendMessageA(m_hWnd, HDM_GETITEMRECT, i, (LPARAM)&item);
    const bool hot = counts && Inside(item, p);
    if (hot) m_nHotItem = i;
    HeaderFrame(dc, item, hot);
    // The largest right edge is taken because, once columns are reordered, the item with the last
    // index need not be the rightmost.
    right = std::max(right, (int)item.right);
  }
  // The empty strip after the last item gets a quiet frame of its own.
  if (right < client.right) HeaderFrame(dc, RECT{right, client.top, client.right, client.bottom}, false);
  ::ReleaseDC(m_hWnd, dc);

  // A parent with a painter of its own shares the hot look: it becomes hot while an item is hot
  // and is told to cool down only if the paint before had a hot item.
  if (CCMControl* list = Painter(parent)) {
    if (m_nHotItem != -1) list->SetState(0, kHot, TRUE);
    else if (before != -1) list->SetState(kHot, 0, TRUE);
  }
}

// ---- toolbars ----------------------------------------------------------------------------

namespace {
// The index of the first button that is no separator and holds the client point, or -1.
int ToolbarHit(HWND h, POINT p, bool* enabled) {
  const int count = (int)::SendMessageA(h, TB_BUTTONCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    ::SendMessageA(h, TB_GETBUTTON, i, (LPARAM)&b);
    // The gap of a separator counts as no button, so a pointer there gives -1.
    if (b.fsStyle & TBSTYLE_SEP) continue;
    RECT r{};
    ::SendMessageA(h, TB_GETITEMRECT, i, (LPARAM)&r);
    if (Inside(r, p)) {
      // Written on a hit alone, so the caller has to set a starting value.
      if (enabled) *enabled = (b.fsState & TBSTATE_ENABLED) != 0;
      return i;
    }
  }
  return -1;
}

// Where the client's origin lies in the window.
POINT ClientOrigin(HWND h) {
  RECT w;
  ::GetWindowRect(h, &w);
  POINT c{0, 0};
  ::ClientToScreen(h, &c);
  // Both points are in screen coordinates: a window at (100, 200) whose client begins at (102,
  // 202) gives (2, 2).
  return {c.x - w.left, c.y - w.top};
}
}  // namespace

LRESULT Manager::CCMToolbar::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Forgets the hot button before each paint; DrawControl finds it again from the pointer's
  // position, and it stays -1 if nothing is drawn.
  if (uMsg == WM_PAINT || uMsg == WM_NCPAINT) m_nHotItem = -1;
  return CCMControl::WindowProc(uMsg, wParam, lParam);
}

BOOL Manager::CCMToolbar::NeedsRedraw(const POINT& point) {
  POINT p = point;
  ::ScreenToClient(m_hWnd, &p);
  const int hit = ToolbarHit(m_hWnd, p, nullptr);
  return !(m_hWnd == m_hControl && hit == m_nHotItem);
}

void Manager::CCMToolbar::DrawControl(HDC hDC, const RECT&) {
  // Flat toolbars keep their own look.
  if (StyleOf(m_hWnd) & TBSTYLE_FLAT) return;
  const POINT p = ClientCursor(m_hWnd);
  // Item rectangles come in client coordinates, while the device context here starts at the
  // window's corner, so each rectangle is moved by this offset.
  const POINT origin = ClientOrigin(m_hWnd);
  bool enabled = false;
  const int under = ToolbarHit(m_hWnd, p, &enabled);
  // A disabled button is recorded too, though it gets no hot frame. NeedsRedraw compares plain
  // hits, and without this it would ask for a repaint at every move over such a button.
  m_nHotItem = under;
  const int count = (int)::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0);
  const int D = COLOR_3DDKSHADOW, H = COLOR_BTNHIGHLIGHT, L = COLOR_3DLIGHT, S = COLOR_BTNSHADOW, F = COLOR_BTNFACE;
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    ::SendMessageA(m_hWnd, TB_GETBUTTON, i, (LPARAM)&b);
    if (b.fsStyle & TBSTYLE_SEP) continue;
    RECT r{};
    ::SendMessageA(m_hWnd, TB_GETITEMRECT, i, (LPARAM)&r);
    ::OffsetRect(&r, origin.x, origin.y);
    const bool latched = (b.fsState & TBSTATE_CHECKED) != 0;
    const bool hot = i == under && enabled;
    // Checked buttons have the dark colour first and look sunken; the others have the highlight
    // first and look raised. The quiet forms fill the inner ring with the face colour to cover a
    // former hot frame.
    if (latched && hot) Frame(hDC, r, {D, H}, {S, S});
    else if (latched) Frame(hDC, r, {S, H}, {F, F});
    else if (hot) Frame(hDC, r, {H, D}, {L, S});
    else Frame(hDC, r, {H, S}, {F, F});
  }
}

// ---- tab controls ------------------------------------------------------------------------

namespace {
// Tab rows at a side of the control; not every platform header names them.
#ifndef TCS_VERTICAL
#define TCS_VERTICAL 0x0080
#endif
#ifndef TCS_RIGHT
#define TCS_RIGHT 0x0002
#endif

enum class Side { Top, Left, Right, Bottom };

// TCS_RIGHT and TCS_BOTTOM are the same bit, 0x0002, so TCS_VERTICAL must be tested first to tell
// which one is meant.
Side SideOf(DWORD style) {
  if (style & TCS_VERTICAL) return (style & TCS_RIGHT) ? Side::Right : Side::Left;
  return (style & TCS_BOTTOM) ? Side::Bottom : Side::Top;
}

// One tab's frame, written for tabs on top (u along the row, v from the outer edge to the
// open side) and turned so that the open side faces the display area.
void TabFrame(HDC dc, const RECT& r, Side side, bool hot, bool leftEdge, bool rightEdge) {
  const bool across = side == Side::Left || side == Side::Right;
  const int w = across ? r.bottom - r.top : r.right - r.left;
  const int h = across ? r.right - r.left : r.bottom - r.top;
  // Leaves out tabs too small for the corners and lines below.
  if (w < 4 || h < 3) return;
  auto at = [&](int u, int v) -> POINT {
    switch (side) {
      case Side::Top: return {r.left + u, r.top + v};
      // Here v counts upward: in a tab from top 100 to bottom 120, v = 0 is row 119, the outer
      // edge.
      case Side::Bottom: return {r.left + u, r.bottom - 1 - v};
      case Side::Left: return {r.left + v, r.top + u};
      case Side::Right: return {r.right - 1 - v, r.top + u};
    }
    return {0, 0};
  };
  auto line = [&](int u0, int v0, int u1, int v1, int colour) { Line(dc, at(u0, v0), at(u1, v1), colour); };
  const int innerLit = hot ? COLOR_3DLIGHT : COLOR_BTNFACE;
  const int outerDark = hot ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, innerDark = hot ? COLOR_BTNSHADOW : COLOR_BTNFACE;
  if (leftEdge) {
    line(0, 2, 0, h - 1, COLOR_BTNHIGHLIGHT);
    line(1, 2, 1, h - 1, innerLit);
    Pixel(dc, at(1, 1).x, at(1, 1).y, COLOR_BTNHIGHLIGHT);
  }
  // The outer line stops short of both corners to round them. With w = 60 it runs from 2 to 57,
  // the corner pixel sits at (58, 1) and the right side stands at 59.
  line(2, 0, w - 3, 0, COLOR_BTNHIGHLIGHT);
  line(2, 1, w - 3, 1, innerLit);
  if (rightEdge) {
    line(w - 1, 2, w - 1, h - 1, outerDark);
    line(w - 2, 2, w - 2, h - 1, innerDark);
    Pixel(dc, at(w - 2, 1).x, at(w - 2, 1).y, outerDark);
  }
}
}  // namespace

LRESULT Manager::CCMTabControl::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // DrawControl sets a hot tab but does not clear an old one, so the reset before each paint
  // belongs here.
  if (uMsg == WM_PAINT || uMsg == WM_NCPAINT) m_nHotItem = -1;
  return CCMControl::WindowProc(uMsg, wParam, lParam);
}

BOOL Manager::CCMTabControl::NeedsRedraw(const POINT& point) {
  TCHITTESTINFO hit{};
  hit.pt = point;
  ::ScreenToClient(m_hWnd, &hit.pt);
  // The message returns -1 off the tabs, the same value m_nHotItem has when none is hot.
  const int index = (int)::SendMessageA(m_hWnd, TCM_HITTEST, 0, (LPARAM)&hit);
  return !(m_hWnd == m_hControl && index == m_nHotItem);
}

void Manager::CCMTabControl::DrawControl(HDC, const RECT&) {
  const DWORD style = StyleOf(m_hWnd);
  if (style & TCS_BUTTONS) return;
  const Side side = SideOf(style);
  HDC dc = ::GetDC(m_hWnd);
  // TCM_ADJUSTRECT with FALSE turns the client rectangle into the display area inside the tabs,
  // and growing that by 4 pixels reaches the border around it.
  RECT area;
  ::GetClientRect(m_hWnd, &area);
  ::SendMessageA(m_hWnd, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  ::InflateRect(&area, 4, 4);
  const int count = (int)::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0);
  const int sel = (int)::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0);
  RECT selected{};
  if (sel >= 0) ::SendMessageA(m_hWnd, TCM_GETITEMRECT, sel, (LPARAM)&selected);

  // The far edges of the display area in shadow, the ring inside it in the face colour.
  RECT a = area;
  const int S = COLOR_BTNSHADOW;
  switch (side) {
    case Side::Top:
      ::OffsetRect(&a, 0, 2);
      FillSys(dc, RECT{a.left, a.bottom - 1, a.right, a.bottom}, S);
      FillSys(dc, RECT{a.right - 1, a.top, a.right, a.bottom}, S);
      break;
    case Side::Left:
      ::OffsetRect(&a, 2, 0);
      FillSys(dc, RECT{a.left, a.bottom - 1, a.right, a.bottom}, S);
      FillSys(dc, RECT{a.right - 1, a.top, a.right, a.bottom}, S);
      break;
    case Side::Right:
      ::InflateRect(&a, 0, -1);
      a.right -= 2;
      FillSys(dc, RECT{a.left, a.bottom - 1, a.right, a.bottom}, S);
      // The edge toward the tabs is drawn in two pieces, leaving a gap where the selected tab
      // joins the page. With that tab from 40 to 70, the pieces end at 40 and begin again at 70.
      FillSys(dc, RECT{a.right - 1, a.top, a.right, selected.top}, S);
      FillSys(dc, RECT{a.right - 1, selected.bottom, a.right, a.bottom}, S);
      break;
    case Side::Bottom:
      ::OffsetRect(&a, 0, 2);
      // The same gap for tabs below, measured along the bottom edge.
      FillSys(dc, RECT{a.left, a.bottom - 1, selected.left, a.bottom}, S);
      FillSys(dc, RECT{selected.right, a.bottom - 1, a.right, a.bottom}, S);
      FillSys(dc, RECT{a.right - 1, a.top, a.right, a.bottom}, S);
      break;
  }
  RECT ring = a;
  ::InflateRect(&ring, -1, -1);
  Rect3d(dc, ring, COLOR_BTNFACE, COLOR_BTNFACE);

  const POINT cursor = ClientCursor(m_hWnd);
  for (int i = 0; i < count; ++i) {
    if (i == sel) continue;
    RECT r{};
    ::SendMessageA(m_hWnd, TCM_GETITEMRECT, i, (LPARAM)&r);
    const bool hot = Inside(r, cursor);
    if (hot) m_nHotItem = i;
    // A tab beside the selected one leaves out the edge they share: with sel = 2, tab 1 has no
    // right edge and tab 3 no left one. When sel is -1, sel + 1 is 0, and without the sel < 0 test
    // the first tab would lose its left edge.
    TabFrame(dc, r, side, hot, i != sel + 1 || sel < 0, i != sel - 1 || sel < 0);
  }
  // The selected tab comes last because its enlarged frame reaches 2 pixels into its neighbours.
  if (sel >= 0) {
    RECT r = selected;
    // Tested before the rectangle grows, so the pointer counts for the tab's reported bounds as it
    // does for the others.
    const bool hot = Inside(r, cursor);
    if (hot) m_nHotItem = sel;
    switch (side) {
      // The frame grows by 2 pixels on three sides, and the side toward the page stays where it
      // is.
      case Side::Top: r.left -= 2, r.top -= 2, r.right += 2; break;
      case Side::Bottom: r.left -= 2, r.bottom += 2, r.right += 2; break;
      case Side::Left: r.left -= 2, r.top -= 2, r.bottom += 2; break;
      case Side::Right: r.right += 2, r.top -= 2, r.bottom += 2; break;
    }
    TabFrame(dc, r, side, hot, true, true);
    // When the first tab was selected its frame reached 2 pixels further left, where no other tab
    // draws, so that strip is cleared with the face colour. With first.left at 2 it covers 0 to 2.
    if (sel > 0 && (side == Side::Top || side == Side::Bottom)) {
      RECT first{};
      ::SendMessageA(m_hWnd, TCM_GETITEMRECT, 0, (LPARAM)&first);
      const int h = selected.bottom - selected.top + 2;
      const int top = side == Side::Top ? selected.top - 2 : selected.top;
      FillSys(dc, RECT{first.left - 2, top, first.left, top + h}, COLOR_BTNFACE);
    }
  }
  ::ReleaseDC(m_hWnd, dc);
}
