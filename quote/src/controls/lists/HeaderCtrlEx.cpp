#include "controls/lists/HeaderCtrlEx.h"

BEGIN_MESSAGE_MAP(CHeaderCtrlEx, CHeaderCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CHeaderCtrlEx::OnLButtonDown(UINT nFlags, CPoint point) { CHeaderCtrl::OnLButtonDown(nFlags, point); }
void CHeaderCtrlEx::OnLButtonUp(UINT nFlags, CPoint point) { CHeaderCtrl::OnLButtonUp(nFlags, point); }
void CHeaderCtrlEx::OnRButtonDown(UINT nFlags, CPoint point) { CHeaderCtrl::OnRButtonDown(nFlags, point); }
void CHeaderCtrlEx::OnRButtonUp(UINT nFlags, CPoint point) { CHeaderCtrl::OnRButtonUp(nFlags, point); }
void CHeaderCtrlEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CHeaderCtrl::OnKeyDown(nChar, nRepCnt, nFlags); }
