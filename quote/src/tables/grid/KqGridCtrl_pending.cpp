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
void CKqGridCtrl::OnEndInPlaceEdit(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
}
void CKqGridCtrl::OnEditPaste() {}
void CKqGridCtrl::OnUpdateEditPaste(CCmdUI*) {}
void CKqGridCtrl::CutSelectedText() {}
BOOL CKqGridCtrl::DragRowOrColumn(UINT, int, int) { return FALSE; }
int CKqGridCtrl::TrackDragTarget(CRect&, CPoint, const CRect&) { return -1; }
BOOL CKqGridCtrl::MoveColumn(int, int, int) { return FALSE; }
BOOL CKqGridCtrl::MoveRow(int, int, int) { return FALSE; }
void CKqGridCtrl::OnColumnsMoved() {}
BOOL CKqGridCtrl::GetPageView() { return FALSE; }
// Needs CInPlaceEdit (quote/src/controls/); moves to KqGridCtrl_services.cpp with it.
CInPlaceEdit* CKqGridCtrl::CreateInPlaceEdit(const CRect&, DWORD, UINT, int, int, const CString&, UINT) {
  return nullptr;
}

// ---- sort (KqGridCtrl_sort.cpp) -------------------------------------------------------------
BOOL CKqGridCtrl::SortColumn(WORD, BOOL) { return FALSE; }
BOOL CKqGridCtrl::SortTextItems(int, BOOL, int, int) { return FALSE; }
double CKqGridCtrl::GetLocalSortValue(int, StockUserInfo*) { return 0; }
int CKqGridCtrl::CompareText(const CString& a, const CString& b) { return a.Compare(b) < 0 ? -1 : a.Compare(b) > 0; }
BOOL CKqGridCtrl::CancelSort() { return FALSE; }
BOOL CKqGridCtrl::IsLocalSortStale() { return FALSE; }
LocalSortRecord* LocalSortState::LocalSort(int, int, CArray<StockUserInfo*, StockUserInfo*>*, int, BOOL) {
  return nullptr;
}
BOOL LocalSortState::BuildFinanceRecords() { return FALSE; }
void LocalSortState::Free() {
  nCount = 0;
  nKept = 0;
  nLastAscending = -1;
}

// ---- text and clipboard (KqGridCtrl_text.cpp) -----------------------------------------------
int CKqGridCtrl::SaveAsText(LPCTSTR, int, int) { return 0; }
BOOL CKqGridCtrl::SaveAsCommaText(LPCTSTR) { return FALSE; }
BOOL CKqGridCtrl::SaveAsBitmap(LPCTSTR, CWnd*, int) { return FALSE; }
COleDataSource* CKqGridCtrl::CopyTextFromGrid() { return nullptr; }
BOOL CKqGridCtrl::PasteTextToGrid(CCellID, COleDataObject*) { return FALSE; }
void CKqGridCtrl::OnEditCut() {}
void CKqGridCtrl::OnEditCopy() {}
void CKqGridCtrl::OnUpdateEditCopy(CCmdUI*) {}
void CKqGridCtrl::OnUpdateEditCut(CCmdUI*) {}
void CKqGridCtrl::OnUpdateEditSelectAll(CCmdUI*) {}
UINT CKqGridCtrl::GetCodeClipboardFormat() { return 0; }
