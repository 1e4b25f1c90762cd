/*
 * Handles creation, input and sizing through CReBar or Default() but draws nothing: painting only
 * validates the update region, and erasing is declined.
 */
#include "ZetReBar.h"

IMPLEMENT_DYNAMIC(CZetReBar, CReBar)

BEGIN_MESSAGE_MAP(CZetReBar, CReBar)
  ON_WM_CREATE()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CZetReBar::CZetReBar() = default;
CZetReBar::~CZetReBar() = default;

int CZetReBar::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CReBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0; }
void CZetReBar::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CZetReBar::OnLButtonDown(UINT nFlags, CPoint point) { CReBar::OnLButtonDown(nFlags, point); }
// The update region is validated without drawing: the control's own painting never runs.
void CZetReBar::OnPaint() { CPaintDC dc(this); }
void CZetReBar::OnSize(UINT, int, int) { Default(); }
void CZetReBar::OnDestroy() { CReBar::OnDestroy(); }
// FALSE reports the background as not erased, so Windows keeps the window marked for erasing.
BOOL CZetReBar::OnEraseBkgnd(CDC*) { return FALSE; }
