// The dialog splitter bar: hit test, drag with an inverted rectangle, the move told to the host.
#include "pages/splitter/KqSplitterBase.h"

#include <algorithm>

namespace {
// Runs a splitter bar that has no window of its own: the bar is the gap between two panes,
// measured in the host's client coordinates. A press inside it starts a drag, moves shift an
// inverted rectangle, and the release sends the distance as kMovedMessage. The release does not
// move the panes; OffsetWindowSide is there for shifting a window's edge or position.
constexpr int kCursorVertical = 28549;
constexpr int kCursorHorizontal = 28551;
}  // namespace

CKqSplitterBase::CKqSplitterBase() = default;
CKqSplitterBase::~CKqSplitterBase() {
  if (m_hCursor) {
    // Cursors and icons are one kind of object on this platform.
    ::DestroyIcon(m_hCursor);
    m_hCursor = nullptr;
  }
}

void CKqSplitterBase::SetFirstPane(CWnd* pPane, int) { m_pFirst = pPane; }
void CKqSplitterBase::SetSecondPane(CWnd* pPane, int) { m_pSecond = pPane; }

void CKqSplitterBase::Init(CWnd* pHost, CWnd* pFirst, CWnd* pSecond, int nOrientation) {
  m_pHost = pHost;
  m_pFirst = pFirst;
  m_pSecond = pSecond;
  // Any value other than kVertical counts as horizontal.
  m_nOrientation = nOrientation == kVertical ? kVertical : kHorizontal;
  m_hCursor = nullptr;
}

HCURSOR CKqSplitterBase::SplitCursor() {
  if (!m_hCursor)
    m_hCursor = ::LoadCursorA(::AfxGetResourceHandle(),
                              MAKEINTRESOURCEA(m_nOrientation == kVertical ? kCursorVertical : kCursorHorizontal));
  return m_hCursor;
}

BOOL CKqSplitterBase::GetBarRect(CRect& rect) {
  if (!m_pHost || !m_pFirst || !m_pSecond || !m_pFirst->m_hWnd || !m_pSecond->m_hWnd) return FALSE;
  CRect a, b;
  m_pFirst->GetWindowRect(&a);
  m_pSecond->GetWindowRect(&b);
  m_pHost->ScreenToClient(&a);
  m_pHost->ScreenToClient(&b);
  if (m_nOrientation == kVertical)
    rect.SetRect(a.right, std::min(a.top, b.top), b.left, std::max(a.bottom, b.bottom));
  else
    rect.SetRect(std::min(a.left, b.left), a.bottom, std::max(a.right, b.right), b.top);
  // The bar's size and place are kept for ClampPoint and for the repaint on release. A drag does
  // not measure again, so they stay as they were at the press. Panes ending at 200 and starting at
  // 205 give a margin of 5.
  m_nMarginX = rect.Width();
  m_nMarginY = rect.Height();
  m_rcBar = rect;
  return TRUE;
}

CPoint CKqSplitterBase::ClampPoint(CPoint point) const {
  CRect client;
  m_pHost->GetClientRect(&client);
  // Keeps the pointer two bar widths from the edges, 10 pixels for a bar of 5. Along the bar's
  // length this can turn the rectangle inside out; the max calls keep the clamp bounds in order,
  // and the drag ignores that coordinate.
  client.DeflateRect(2 * m_nMarginX, 2 * m_nMarginY);
  point.x = std::clamp<LONG>(point.x, client.left, std::max(client.left, client.right));
  point.y = std::clamp<LONG>(point.y, client.top, std::max(client.top, client.bottom));
  return point;
}

BOOL CKqSplitterBase::OnLButtonDown(CPoint point) {
  CRect bar;
  if (!GetBarRect(bar) || !bar.PtInRect(point)) return FALSE;
  // Capture keeps moves and the release coming to the host when the pointer leaves it.
  m_pHost->SetCapture();
  ::SetCursor(SplitCursor());
  m_bDragging = TRUE;
  m_ptPress = m_ptLast = point;
  m_rcDrag = bar;
  DrawDragRect(m_rcDrag);
  return TRUE;
}

BOOL CKqSplitterBase::OnMouseMove(CPoint point, CWnd*) {
  if (!m_bDragging) {
    CRect bar;
    if (GetBarRect(bar) && bar.PtInRect(point)) {
      ::SetCursor(SplitCursor());
      return TRUE;
    }
    return FALSE;
  }
  ::SetCursor(SplitCursor());
  point = ClampPoint(point);
  // Inverting the same rectangle twice restores the screen, so the old place must be drawn again
  // before the shift.
  DrawDragRect(m_rcDrag);
  if (m_nOrientation == kVertical)
    m_rcDrag.OffsetRect(point.x - m_ptLast.x, 0);
  else
    m_rcDrag.OffsetRect(0, point.y - m_ptLast.y);
  m_ptLast = point;
  DrawDragRect(m_rcDrag);
  return TRUE;
}

BOOL CKqSplitterBase::OnLButtonUp(CPoint point, CWnd* pWnd) {
  if (!m_bDragging) return FALSE;
  point = ClampPoint(point);
  DrawDragRect(m_rcDrag);
  bool sideways = m_nOrientation == kVertical;
  long offset = sideways ? point.x - m_ptPress.x : point.y - m_ptPress.y;
  CWnd* target = pWnd ? pWnd : m_pHost;
  // The distance runs from the press to the clamped release, positive to the right or downwards; a
  // click without movement sends nothing.
  if (offset != 0 && target) target->SendMessage(kMovedMessage, sideways ? 1 : 0, (LPARAM)offset);
  m_pHost->InvalidateRect(&m_rcBar);
  if (::GetCapture() == m_pHost->m_hWnd) ::ReleaseCapture();
  m_bDragging = FALSE;
  m_ptPress = m_ptLast = CPoint(-1, -1);
  return TRUE;
}

void CKqSplitterBase::DrawDragRect(const CRect& rect) {
  if (!m_pHost || !m_pHost->m_hWnd) return;
  CClientDC dc(m_pHost);
  CBrush brush(::GetSysColor(COLOR_BTNFACE));
  CBrush* old = dc.SelectObject(&brush);
  dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
  // The old brush goes back first, because a brush still selected in a device context cannot be
  // deleted properly.
  dc.SelectObject(old);
}

void CKqSplitterBase::OffsetWindowSide(CWnd* pWnd, int nDelta, int nSide, BOOL bHorizontal) {
  if (!pWnd || !pWnd->m_hWnd || !m_pHost) return;
  CRect rc;
  pWnd->GetWindowRect(&rc);
  m_pHost->ScreenToClient(&rc);
  // Sides 0 and 1 move one edge by nDelta, while 2 takes nDelta as the new position and keeps the
  // size. For a window from 100 to 300 and nDelta 20 the results are 120 to 300, 100 to 320 and 20
  // to 220.
  switch (nSide) {
    case 0:
      (bHorizontal ? rc.left : rc.top) += nDelta;
      break;
    case 1:
      (bHorizontal ? rc.right : rc.bottom) += nDelta;
      break;
    case 2:
      if (bHorizontal)
        rc.OffsetRect(nDelta - rc.left, 0);
      else
        rc.OffsetRect(0, nDelta - rc.top);
      break;
    default:
      return;
  }
  pWnd->MoveWindow(&rc);
}
