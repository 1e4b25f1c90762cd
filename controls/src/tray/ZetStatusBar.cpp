/*
 * Gives a status bar a plain white background: OnEraseBkgnd fills the client area and returns TRUE
 * so that no other erasing follows, while creation and control colours pass through to CStatusBar.
 */
#include "ZetStatusBar.h"

IMPLEMENT_DYNAMIC(CZetStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CZetStatusBar, CStatusBar)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_CREATE()
END_MESSAGE_MAP()

CZetStatusBar::CZetStatusBar() = default;
CZetStatusBar::~CZetStatusBar() = default;

int CZetStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CStatusBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

HBRUSH CZetStatusBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return CStatusBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The panes are drawn transparently over this.
BOOL CZetStatusBar::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, RGB(255, 255, 255));
  return TRUE;
}
