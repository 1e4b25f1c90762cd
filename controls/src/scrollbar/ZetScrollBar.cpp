// CZetScrollBar: the reflected scroll codes go on to the owner; the rest is the control's.
#include "ZetScrollBar.h"

BEGIN_MESSAGE_MAP(CZetScrollBar, CScrollBar)
  ON_WM_CREATE()
  ON_WM_HSCROLL_REFLECT()
  ON_WM_VSCROLL_REFLECT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CZetScrollBar::CZetScrollBar() = default;
CZetScrollBar::~CZetScrollBar() = default;

void CZetScrollBar::Forward(UINT message, UINT nSBCode, UINT nPos) {
  // The owner tells this bar from its other bars by the object, which a page sharing a
  // bar with its tab window needs: the handle would name a window it does not own.
  if (m_hOnerWnd) ::SendMessageA(m_hOnerWnd, message, MAKEWPARAM(nSBCode, nPos), (LPARAM)this);
}

void CZetScrollBar::HScroll(UINT nSBCode, UINT nPos) { Forward(WM_HSCROLL, nSBCode, nPos); }
void CZetScrollBar::VScroll(UINT nSBCode, UINT nPos) { Forward(WM_VSCROLL, nSBCode, nPos); }

void CZetScrollBar::OnLButton(UINT, CPoint) {}

int CZetScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }

void CZetScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}

void CZetScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }

BOOL CZetScrollBar::SetScrollInfo(SCROLLINFO* lpScrollInfo, BOOL bRedraw) {
  return ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
}

BOOL CZetScrollBar::EnableScrollBar(UINT nArrowFlags) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }

BOOL CZetScrollBar::PreTranslateMessage(MSG* pMsg) { return CScrollBar::PreTranslateMessage(pMsg); }

LRESULT CZetScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CScrollBar::WindowProc(message, wParam, lParam);
}

int CZetScrollBar::OnCreate(LPCREATESTRUCT) { return Default() == -1 ? -1 : 0; }

void CZetScrollBar::OnLButtonDown(UINT nFlags, CPoint point) {
  Default();
  OnLButton(nFlags, point);
}

void CZetScrollBar::OnLButtonUp(UINT, CPoint) { Default(); }
void CZetScrollBar::OnMouseMove(UINT, CPoint) { Default(); }
