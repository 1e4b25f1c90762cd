/*
 * Works out where a drop-down palette fits next to its anchor, creates it there with the focus,
 * and commits the current colour on deactivation. The hosting itself is the base class's.
 */
#include "controls/palette/FOPopupColorPaletteWnd.h"

#include "controls/palette/FODropColorPaletteControl.h"

BEGIN_MESSAGE_MAP(CFOPopupColorPaletteWnd, CFODropColorPaletteWnd)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CPoint CFOPopupColorPaletteWnd::PlacePopup(DWORD dwStyle, const RECT& anchor, const RECT& work, CSize size) {
  // Touching the work area's edge counts as not fitting: with an anchor from 480 to 500, a height
  // of 200 and a work bottom of 700, 500 + 200 >= 700, so y becomes 280, above the anchor.
  int y = anchor.bottom;
  if (y + size.cy >= work.bottom) y = anchor.top - size.cy;
  int x;
  if (dwStyle & 1) {
    x = anchor.left;
    if (x + size.cx >= work.right) x = anchor.right - size.cx;
  } else {
    x = anchor.right;
    if (x + size.cx >= work.right) x = anchor.left - size.cx;
  }
  return CPoint(x, y);
}

BOOL CFOPopupColorPaletteWnd::CreatePopup(DWORD dwStyle, const RECT* pAnchor, CWnd* pTarget, COLORREF crInitial,
                                          int nWidth, int nHeight, int) {
  if (!pAnchor) return FALSE;
  // Width and height are the client area's; the frame is added around them before placing.
  CRect frame(0, 0, nWidth, nHeight);
  ::AdjustWindowRectEx(&frame, dwStyle | WS_POPUP, FALSE, 0);
  frame.OffsetRect(-frame.left, -frame.top);
  CRect work(0, 0, 0, 0);
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const CPoint at = PlacePopup(dwStyle, *pAnchor, work, frame.Size());
  const CRect rect(at, frame.Size());
  if (!Create(dwStyle | WS_POPUP, rect, pTarget, 0, crInitial, TRUE)) return FALSE;
  SetFocus();
  return TRUE;
}

void CFOPopupColorPaletteWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CFODropColorPaletteWnd::OnActivate(nState, pWndOther, bMinimized);
  // Clicking elsewhere, or hiding the palette after an outcome, commits the colour.
  if (nState == WA_INACTIVE && m_pControl) m_pControl->SelectColor(m_pControl->m_crCurrent, 0);
}
