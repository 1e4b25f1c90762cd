// The generic painter (the sunken border every framed control shares), how a painter
// redraws, the frame pieces, the scroll-bar painter and the scroll-bar control.
#include <algorithm>
#include <cstdint>

#include "coolctrl/cool_painters.h"

namespace kr::widgetry::coolctrl {

void FillSys(HDC dc, const RECT& r, int colour) {
  // An empty or inverted rectangle is skipped, so callers may pass strips that have shrunk to
  // nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = ::CreateSolidBrush(::GetSysColor(colour));
  ::FillRect(dc, &r, b);
  ::DeleteObject(b);
}

// The top and left strips stop one pixel short, which gives the top-right and bottom-left corner
// pixels to the bottomRight colour. In a 10 by 10 rectangle the top strip covers x 0 to 8 and the
// right strip covers x 9 over the full height.
void Rect3d(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  FillSys(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  FillSys(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  FillSys(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  FillSys(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

// Draws from the outermost ring inwards on its own copy of the rectangle. A small rectangle simply
// runs out: 4 by 4 shrinks to 2 by 2 and then to nothing, and Rect3d skips the third ring.
void Frame(HDC dc, RECT r, const Ring* rings, int count) {
  for (int i = 0; i < count; ++i) {
    Rect3d(dc, r, rings[i].topLeft, rings[i].bottomRight);
    ::InflateRect(&r, -1, -1);
  }
}

namespace {
int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is formed in 64 bits so that it cannot overflow. For a product of zero or more and
  // a positive divisor, half the divisor is added to round to nearest: 7 * 5 / 10 becomes (35 + 5)
  // / 10 = 4.
  int64_t p = (int64_t)a * b;
  int64_t half = (c < 0 ? -c : c) / 2;
  return (int)((p >= 0) == (c > 0) ? (p + (p >= 0 ? half : -half)) / c : (p - (p >= 0 ? half : -half)) / c);
}

// The scroll frame of arrows and thumbs.
void ScrollFrame(HDC dc, const RECT& r, bool active) {
  if (active) Frame(dc, r, {COLOR_BTNFACE, COLOR_3DDKSHADOW}, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW});
  else Frame(dc, r, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}, {COLOR_BTNFACE, COLOR_BTNFACE});
}
}  // namespace

// Works along one axis, so the same sums serve horizontal and vertical bars. The early returns
// leave the thumb fields as ScrollParts starts them, and the painter then draws a thumb only if
// its length is above zero.
ScrollParts LayoutScrollBar(int length, bool controlBar, bool enabled, const SCROLLINFO* si) {
  ScrollParts p;
  p.arrow = ::GetSystemMetrics(SM_CXHSCROLL);
  // A bar too short for two full arrows splits its length between them: 20 pixels with 17-pixel
  // arrows gives 10 each.
  if (length < 2 * p.arrow) p.arrow = length / 2;
  if ((controlBar && !enabled) || !si) return p;
  // Both ends count, so 0 to 100 is a range of 101.
  const int range = si->nMax - si->nMin + 1;
  if (range == 0) return p;
  p.info = true;
  const int track = length - 2 * p.arrow;
  // Windows 9x reports the high bit: its thumbs may be as short as half an arrow.
  const int minThumb = (::GetVersion() & 0x80000000u) ? p.arrow / 2 : 8;
  // The thumb's share of the track equals the page's share of the range. With length 200, arrows
  // of 16, range 101 and page 10, the track is 168 and the thumb 10 * 168 / 101, rounded to 17.
  // Without a page the system's fixed thumb size is used.
  int thumb = si->nPage == 0 ? ::GetSystemMetrics(SM_CXHTHUMB) : MulDivRound((int)si->nPage, track, range);
  thumb = std::max(thumb, minThumb);
  if (thumb >= track) {
    if (!controlBar) return p;
    thumb = track;
  }
  int offset = 0;
  // A page as large as the range leaves nothing to scroll and would divide by zero below.
  // Otherwise the last position, range less page, puts the thumb at the track's end: in the
  // example above, position 91 gives offset 151, and 151 + 17 = 168.
  if (range == (int)si->nPage) --thumb;
  else offset = (int)((int64_t)(si->nPos - si->nMin) * (track - thumb) / (range - (int)si->nPage));
  if (offset < 0 || offset + thumb > track || thumb <= 0) return p;
  p.thumbStart = p.arrow + offset;
  p.thumbLength = thumb;
  return p;
}

void PaintScrollBar(HDC dc, const RECT& r, bool vertical, bool controlBar, bool active, HWND hwnd, int bar) {
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  // Turns a stretch along the bar into a rectangle that spans its full thickness, whichever way
  // the bar runs.
  auto along = [&](int from, int to) {
    return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
  };
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  const bool enabled = ::IsWindowEnabled(hwnd) != FALSE;
  // A disabled scroll-bar control is not asked for its data, and a failed read is handed on as
  // null; either way the arrows are drawn without a thumb.
  const bool read = (!controlBar || enabled) && ::GetScrollInfo(hwnd, bar, &si);
  ScrollParts p = LayoutScrollBar(length, controlBar, enabled, read ? &si : nullptr);
  ScrollFrame(dc, along(0, p.arrow), active);
  ScrollFrame(dc, along(length - p.arrow, length), active);
  if (p.thumbLength > 0) ScrollFrame(dc, along(p.thumbStart, p.thumbStart + p.thumbLength), active);
}

}  // namespace kr::widgetry::coolctrl

using namespace kr::widgetry::coolctrl;
using CCMControl = CCoolControlsManager::CCMControl;
using CCMScrollBar = CCoolControlsManager::CCMScrollBar;

// ---- the generic painter -----------------------------------------------------------------

LRESULT CCMControl::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(); return PassOn(uMsg, wParam, lParam);
    case WM_PAINT:
    case WM_NCPAINT:
      PassOn(uMsg, wParam, lParam);
      // The control has just painted its own look over the flat one: what was painted
      // last is gone, so the look it keeps must be drawn again.
      m_nOldState &= ~kActive;
      Redraw();
      return 0;
    case WM_ENABLE:
      PassOn(uMsg, wParam, lParam);
      Redraw();
      return 0;
    case WM_NCDESTROY: {
      // The handle is kept in a local because RemoveControl deletes this painter. The old
      // procedure must get the message before that, and no member may be touched afterwards.
      HWND self = m_hWnd;
      PassOn(uMsg, wParam, lParam);
      GetCtrlManager().RemoveControl(self);  // deletes this
      return 0;
    }
    default: return PassOn(uMsg, wParam, lParam);
  }
}

// m_hControl is the control the hover timer last marked hot, so a cursor resting on the same
// control causes no new drawing.
BOOL CCMControl::NeedsRedraw(const POINT&) { return m_hWnd != m_hControl; }

// A window DC has its origin at the window's own corner, borders included, so the screen rectangle
// is moved to 0,0. Redraw releases the DC.
void CCMControl::PrepareDraw(HDC& hDC, RECT& rect) {
  hDC = ::GetWindowDC(m_hWnd);
  ::GetWindowRect(m_hWnd, &rect);
  ::OffsetRect(&rect, -rect.left, -rect.top);
}

void CCMControl::DrawControl(HDC hDC, const RECT& rect) { DrawBorder(hDC, rect); }

BOOL CCMControl::IsFocused() { return ::GetFocus() == m_hWnd; }

void CCMControl::Redraw() {
  // An override may hand back another window's DC, as CCMEditCombo does with its parent's, which
  // is why the release at the end asks the DC for its window.
  HDC dc = nullptr;
  RECT rect{};
  PrepareDraw(dc, rect);
  if (!dc) return;
  if (::GetWindowLongA(m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    POINT client{0, 0};
    ::ClientToScreen(m_hWnd, &client);
    // Here the client area starts one pixel further in than a two-pixel client edge would put it,
    // so the frame moves in by one to lie against the client area.
    if (client.x - window.left == 3) ::InflateRect(&rect, -1, -1);
  }
  // Focus is asked for afresh on each redraw, not tracked from messages, so overrides of IsFocused
  // can count child windows too.
  if (IsFocused() == 1) m_nState |= kFocused;
  else m_nState &= ~kFocused;
  if (rect.bottom - rect.top < 30) m_nState |= kSmall;
  else m_nState &= ~kSmall;
  // Already painted in the look it keeps: the control's own paint has not been drawn over
  // by anything that would need the flat look again.
  const bool stillHot = (m_nOldState & kHot) && (m_nState & kHot);
  const bool stillFocused = (m_nOldState & kFocused) && (m_nState & kFocused);
  if (!stillHot && !stillFocused) DrawControl(dc, rect);
  // Stored even when drawing was skipped, since the next call compares against it. WM_PAINT clears
  // the active bits here to force a drawing.
  m_nOldState = m_nState;
  ::ReleaseDC(::WindowFromDC(dc), dc);
}

void CCMControl::SetState(int nStateRemove, int nStateAdd, BOOL bRedraw) {
  // Bits are removed before others are added, so a bit named in both ends up set.
  m_nState = (WORD)(nStateAdd | (m_nState & ~nStateRemove));
  if (bRedraw) Redraw();
}

void CCMControl::DrawBorder(HDC hDC, const RECT& rect) {
  Ring inner;
  // The first match wins: active comes before disabled and read-only, and those before small.
  // Redraw sets kSmall and CCMEdit sets kReadOnly before coming here.
  if (IsActive()) inner = {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
  else if (!::IsWindowEnabled(m_hWnd) || (m_nState & kReadOnly)) inner = {COLOR_BTNFACE, COLOR_BTNFACE};
  else if (m_nState & kSmall) inner = {COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT};
  else inner = {COLOR_3DLIGHT, COLOR_3DLIGHT};
  Frame(hDC, rect, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, inner);

  const DWORD style = (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE);
  const int e = ::GetSystemMetrics(SM_CXEDGE), s = ::GetSystemMetrics(SM_CXHSCROLL);
  const bool v = (style & WS_VSCROLL) != 0, h = (style & WS_HSCROLL) != 0;
  const RECT& r = rect;
  // With both bars present each stops short of the shared corner. In a 200 by 100 window with
  // 2-pixel edges and 17-pixel bars, the horizontal one runs from 2,81 to 181,98 and the vertical
  // one from 181,2 to 198,81.
  if (h) {
    RECT bar{r.left + e, r.bottom - s - e, v ? r.right - s - e : r.right - e, r.bottom - e};
    PaintScrollBar(hDC, bar, false, false, IsActive(), m_hWnd, SB_HORZ);
  }
  if (v) {
    RECT bar{r.right - s - e, r.top + e, r.right - e, h ? r.bottom - s - e : r.bottom - e};
    PaintScrollBar(hDC, bar, true, false, IsActive(), m_hWnd, SB_VERT);
  }
}

// ---- the scroll-bar control --------------------------------------------------------------

LRESULT CCMScrollBar::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // SBM_SETPOS carries its redraw flag in lParam, SBM_SETSCROLLINFO in wParam. Without the flag
  // the message is just passed on and the flat look is not redrawn.
  const bool redraw = (uMsg == SBM_SETPOS && lParam) || (uMsg == SBM_SETSCROLLINFO && wParam) ||
                      uMsg == SBM_SETRANGEREDRAW;
  if (redraw) {
    PassOn(uMsg, wParam, lParam);
    Redraw();
    return 0;
  }
  if (uMsg == SBM_SETPOS || uMsg == SBM_SETSCROLLINFO) return PassOn(uMsg, wParam, lParam);
  return CCMControl::WindowProc(uMsg, wParam, lParam);
}

void CCMScrollBar::DrawControl(HDC hDC, const RECT& rect) {
  const bool vertical = (::GetWindowLongA(m_hWnd, GWL_STYLE) & SBS_VERT) != 0;
  PaintScrollBar(hDC, rect, vertical, true, IsActive(), m_hWnd, SB_CTL);
}
