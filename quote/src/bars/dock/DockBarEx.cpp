// The client's dock bar: rows of bars laid edge to edge, thin border lines.
#include "bars/dock/DockBarEx.h"

#include <algorithm>

#include "bars/toolbar/ToolBarEx.h"

// Arranges the bars docked at one frame edge into rows and works out the room they need.
// CalcFixedLayout walks m_arrBars, where a null entry ends a row, sets each visible bar after the
// one before it and returns the total size with the borders added. OnNcCalcSize takes the same
// borders off the window, both through CalcInsideRect, and OnNcPaint fills the area left outside
// the client and draws the lines there.
IMPLEMENT_DYNAMIC(CDockBarEx, CDockBar)

BEGIN_MESSAGE_MAP(CDockBarEx, CDockBar)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

int CDockBarEx::OverlapOf(CControlBar* pBar) {
  // The cast gives null for another kind of bar and for a null pBar, so both count as 2. So does a
  // tool bar without a window, whose style cannot be read yet.
  auto* tool = dynamic_cast<CToolBarEx*>(pBar);
  return tool && tool->m_hWnd && (tool->GetStyle() & TBSTYLE_FLAT) ? 0 : 2;
}

CSize CDockBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize result = CControlBar::CalcFixedLayout(bStretch, bHorz);
  const bool horz = IsHorz() != FALSE;
  CSize space;
  if (m_rectLayout.IsRectEmpty()) {
    CRect client;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&client);
    space = client.Size();
  } else {
    CRect in = m_rectLayout;
    CalcInsideRect(in, horz);
    space = in.Size();
  }
  const int room = horz ? space.cx : space.cy;
  // A query moves no window and records no dock position, but a row break found necessary is still
  // inserted into m_arrBars.
  const bool query = m_bLayoutQuery != FALSE;
  HDWP defer = query ? nullptr : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
  // along: position in the row; across: where the row starts.
  int along = -2, across = -2, thick = 0, overlap = 2;
  bool firstRow = true, rowStart = true;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    auto* bar = (CControlBar*)m_arrBars[i];
    if (!bar) {
      // A row without visible bars has thick 0 and takes no space. Otherwise a 26-pixel row
      // starting at -2 with overlap 2 puts the next row at 22.
      if (thick > 0) {
        across += thick - overlap;
        (horz ? result.cy : result.cx) = std::max<int>(horz ? result.cy : result.cx, across);
        firstRow = false;
      }
      along = -overlap;
      thick = 0;
      rowStart = true;
      continue;
    }
    if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE)) continue;
    overlap = OverlapOf(bar);
    // A flat bar keeps its top edge inside the dock bar.
    if (firstRow && thick == 0) across = -overlap;
    if (rowStart) along = -overlap;
    const DWORD mode = (bar->IsFloating() && (bar->GetBarStyle() & CBRS_SIZE_DYNAMIC)) ? (LM_HORZ | LM_MRUWIDTH)
                       : horz ? (LM_HORZ | LM_HORZDOCK)
                              : LM_VERTDOCK;
    const CSize size = bar->CalcDynamicLayout(-1, mode);
    CRect now;
    bar->GetWindowRect(&now);
    ScreenToClient(&now);
    CRect rc = horz ? CRect(CPoint(along, across), size) : CRect(CPoint(across, along), size);
    // A bar already lying further along than the packed position stays there, which keeps the gaps
    // the user left: with along 98 and the window at 150, it remains at 150.
    const int lead = horz ? now.left : now.top;
    if (!m_bFloating && lead > (horz ? rc.left : rc.top)) {
      if (horz) rc.OffsetRect(lead - rc.left, 0);
      else rc.OffsetRect(0, lead - rc.top);
    }
    const int end = horz ? rc.right : rc.bottom;
    if (end > room && !m_bFloating) {
      // A bar running past the end is pulled back, but not over its predecessor. With room 800,
      // overlap 2 and width 200, a bar at 700 moves to 602 if along is 100; if along is 650 it
      // stops at 650 and is cut off.
      const int start = std::max(along, room + overlap - (horz ? rc.Width() : rc.Height()));
      if (horz) rc.OffsetRect(start - rc.left, 0);
      else rc.OffsetRect(0, start - rc.top);
    }
    const int begin = horz ? rc.left : rc.top;
    // The test for a null before the bar stops a bar that already starts its row from being
    // wrapped again without end. After the insertion the loop meets the new null at the same
    // index, closes the row, and then places this bar.
    if (begin >= room - overlap && i > 1 && m_arrBars[i - 1] != nullptr) {
      // No room left in this row: the bar starts the next one.
      m_arrBars.InsertAt(i, (void*)nullptr);
      --i;
      continue;
    }
    if (rc != now) {
      if (defer) defer = ::DeferWindowPos(defer, bar->m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      if (!query && !bar->IsFloating() && bar->m_pDockContext) bar->m_pDockContext->m_rectMRUDockPos = rc;
    }
    along = (horz ? rc.left + rc.Width() : rc.top + rc.Height()) - overlap;
    thick = std::max<int>(thick, horz ? rc.Height() : rc.Width());
    result.cx = std::max<int>(result.cx, rc.right);
    result.cy = std::max<int>(result.cy, rc.bottom);
    rowStart = false;
  }
  if (defer) ::EndDeferWindowPos(defer);
  // The borders: across always, along only when the length is not stretched.
  CRect in(0, 0, 0, 0);
  // An empty rectangle comes back with negative extents, so subtracting them adds the borders: a
  // height of -4 turns 24 into 28. A zero size is left alone, so a dock bar with no bars keeps no
  // thickness.
  CalcInsideRect(in, horz);
  if ((!bStretch || !bHorz) && result.cx) result.cx -= in.Width();
  if ((!bStretch || bHorz) && result.cy) result.cy -= in.Height();
  if (bStretch) (horz ? result.cx : result.cy) = 32767;
  return result;
}

void CDockBarEx::DrawBorders(CDC* pDC, CRect& rect) {
  const DWORD style = m_dwStyle;
  const bool vert = !IsHorz();
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const bool three = (style & CBRS_BORDER_3D) != 0;
  const int top = (style & CBRS_BORDER_TOP) ? 1 : 0, bottom = (style & CBRS_BORDER_BOTTOM) && !vert ? 1 : 0;
  if (style & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left, rect.top + top, 1, rect.Height() - top - bottom, face);
  if (style & CBRS_BORDER_RIGHT)
    pDC->FillSolidRect(rect.right - (three ? 2 : 1), rect.top + top, 1, rect.Height() - top - bottom, face);
  if (style & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, face);
  if (bottom) pDC->FillSolidRect(rect.left, rect.bottom - (three ? 2 : 1), rect.Width(), 1, face);
  if (three) {
    if (style & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), face);
    if (style & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, face);
    if (style & CBRS_BORDER_RIGHT) pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), face);
    if (bottom) pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, face);
  }
  // Drawn last so that the shadow ends up outermost; with CBRS_BORDER_3D a face line remains
  // inside it.
  if (!vert) {
    if (style & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    if (bottom) pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
  }
  if (style & CBRS_BORDER_LEFT) rect.left += 2;
  if (style & CBRS_BORDER_TOP) rect.top += 2;
  if (style & CBRS_BORDER_RIGHT) rect.right -= 2;
  if (bottom) rect.bottom -= 2;
}

// BeginPaint validates the update region; without it WM_PAINT would keep coming.
void CDockBarEx::OnPaint() {
  // The bars cover what matters; the request is answered without drawing.
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);
  ::EndPaint(m_hWnd, &ps);
}

void CDockBarEx::OnNcPaint() {
  CWindowDC dc(this);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  // A window DC has its origin at the window's corner. The client must be shifted first, because
  // the next line zeroes window.left and window.top.
  client.OffsetRect(-window.left, -window.top);
  window.OffsetRect(-window.left, -window.top);
  dc.ExcludeClipRect(&client);
  dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
  DrawBorders(&dc, window);
}

void CDockBarEx::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  CRect in(0, 0, 0, 0);
  CalcInsideRect(in, IsHorz());
  // With a false first argument the message carries a single RECT, which lies where rgrc[0] does,
  // so this serves both forms. The right and bottom insets are negative, and the max calls keep a
  // collapsed dock bar from getting a client of negative size.
  RECT& r = lpncsp->rgrc[0];
  r.left += in.left;
  r.top += in.top;
  r.right = std::max(r.left, r.right + in.right);
  r.bottom = std::max(r.top, r.bottom + in.bottom);
}
