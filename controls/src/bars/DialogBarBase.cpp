/*
 * Serves as a thin common base for dialog bars on top of CDialogBar. The message map routes window
 * messages to handlers that either call the CDialogBar handler or give the message to Default();
 * only non-client painting is swallowed.
 */
#include "DialogBarBase.h"

IMPLEMENT_DYNAMIC(CDialogBarBase, CDialogBar)

BEGIN_MESSAGE_MAP(CDialogBarBase, CDialogBar)
  ON_WM_CREATE()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_NCPAINT()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CDialogBarBase::CDialogBarBase() = default;
CDialogBarBase::~CDialogBarBase() = default;

// MAKEINTRESOURCE carries the numeric template id in the string pointer that CDialogBar::Create
// takes.
BOOL CDialogBarBase::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return CDialogBar::Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBarBase::PreTranslateMessage(MSG* pMsg) { return CDialogBar::PreTranslateMessage(pMsg); }
void CDialogBarBase::PostNcDestroy() { CDialogBar::PostNcDestroy(); }

// A result of -1 makes Windows abandon the window, so it is kept; anything else becomes 0.
int CDialogBarBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialogBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}
HBRUSH CDialogBarBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return CDialogBar::OnCtlColor(pDC, pWnd, nCtlColor);
}
void CDialogBarBase::OnDestroy() { CDialogBar::OnDestroy(); }
void CDialogBarBase::OnLButtonDown(UINT nFlags, CPoint point) { CDialogBar::OnLButtonDown(nFlags, point); }
// The bars sit flush in the shell's frames, which draw the separations themselves.
void CDialogBarBase::OnNcPaint() {}
// Default() passes on the current message with its original parameters, so the arguments stay
// unnamed.
void CDialogBarBase::OnSize(UINT, int, int) { Default(); }
void CDialogBarBase::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CDialogBarBase::OnLButtonUp(UINT, CPoint) { Default(); }
void CDialogBarBase::OnLButtonDblClk(UINT nFlags, CPoint point) { CDialogBar::OnLButtonDblClk(nFlags, point); }
