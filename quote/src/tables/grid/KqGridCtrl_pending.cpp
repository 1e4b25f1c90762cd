// Temporary bodies of the grid operations whose own files are still being written: each
// goes from here to its concern's file (_geometry, _paint, _keys, _scroll, _mouse, _edit,
// _drag, _sort, _text) together with its real body, until this file is empty and removed.
#include "tables/grid/KqGridCtrl.h"

// ---- mouse and selection (KqGridCtrl_mouse.cpp) ---------------------------------------------
CCellID CKqGridCtrl::GetCellFromPt(CPoint, BOOL) { return CCellID(); }
CCellID CKqGridCtrl::SetFocusCell(int nRow, int nCol) {
  CCellID old = m_idCurrentCell;
  m_idCurrentCell = CCellID(nRow, nCol);
  return old;
}
BOOL CKqGridCtrl::IsCellVisible(int, int) { return FALSE; }
void CKqGridCtrl::SetSelectedRange(int, int, int, int, BOOL) {}
void CKqGridCtrl::ResetSelectedRange() {}
void CKqGridCtrl::SelectAllCells() {}
void CKqGridCtrl::SelectColumns(const CCellID&) {}
void CKqGridCtrl::SelectRows(const CCellID&) {}
void CKqGridCtrl::SelectCells(const CCellID&) {}
void CKqGridCtrl::OnSelecting(const CCellID&) {}
BOOL CKqGridCtrl::SortByColumnKeepFocus(int, BOOL, BOOL) { return FALSE; }
void CKqGridCtrl::OnLButtonUp(UINT, CPoint) {}
void CKqGridCtrl::OnLButtonDown(UINT, CPoint) {}
void CKqGridCtrl::OnRButtonDown(UINT, CPoint) {}
void CKqGridCtrl::OnRButtonUp(UINT, CPoint) {}
void CKqGridCtrl::OnLButtonDblClk(UINT, CPoint) {}
void CKqGridCtrl::OnMouseMove(UINT, CPoint) {}
void CKqGridCtrl::OnRowHeaderClick(CCellID) {}
void CKqGridCtrl::OnHeadingClick(CCellID, int) {}
void CKqGridCtrl::OnEditSelectAll() {}
void CKqGridCtrl::OnEditCell(int, int, UINT) {}
BOOL CKqGridCtrl::IsPointOnCellText(CPoint, CCellID*) { return FALSE; }
BOOL CKqGridCtrl::CanDragColumn(int, int) { return TRUE; }
BOOL CKqGridCtrl::CanSortColumn(int, int) { return TRUE; }
BOOL CKqGridCtrl::OnHeadingIconClick(UINT, CPoint) { return FALSE; }
BOOL CKqGridCtrl::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
void CKqGridCtrl::OnCaptureChanged(CWnd*) {}
BOOL CKqGridCtrl::OnMouseWheel(UINT, short, CPoint) { return FALSE; }
BOOL CKqGridCtrl::OnAutoScrollTimer(UINT_PTR) { return FALSE; }

// ---- editing and drags (KqGridCtrl_edit.cpp, _drag.cpp) -------------------------------------
