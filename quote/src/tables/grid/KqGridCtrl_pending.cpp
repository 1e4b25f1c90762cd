// Temporary bodies of the grid operations whose own files are still being written: each
// goes from here to its concern's file (_geometry, _paint, _keys, _scroll, _mouse, _edit,
// _drag, _sort, _text) together with its real body, until this file is empty and removed.
#include "tables/grid/KqGridCtrl.h"

// ---- geometry and sizing (KqGridCtrl_geometry.cpp) -----------------------------------------
int CKqGridCtrl::GetRowHeight(int nRow) const {
  return nRow >= 0 && nRow < m_arRowHeights.GetSize() ? (int)m_arRowHeights[nRow] : 0;
}
int CKqGridCtrl::GetColumnWidth(int nCol) const {
  return nCol >= 0 && nCol < m_arColWidths.GetSize() ? (int)m_arColWidths[nCol] : -1;
}
BOOL CKqGridCtrl::SetRowHeight(int nRow, int nHeight) {
  if (nRow < 0 || nRow >= m_arRowHeights.GetSize()) return FALSE;
  m_arRowHeights[nRow] = (UINT)nHeight;
  return TRUE;
}
BOOL CKqGridCtrl::SetColumnWidth(int nCol, int nWidth) {
  if (nCol < 0 || nCol >= m_arColWidths.GetSize()) return FALSE;
  m_arColWidths[nCol] = (UINT)nWidth;
  return TRUE;
}
BOOL CKqGridCtrl::SetRowHeights(int, int, int) { return FALSE; }
int CKqGridCtrl::GetFixedRowHeight() const { return 0; }
int CKqGridCtrl::GetFixedColumnWidth() const { return 0; }
int CKqGridCtrl::GetHeadingAreaHeight() const { return 0; }
long CKqGridCtrl::GetVirtualWidth() const { return 0; }
long CKqGridCtrl::GetVirtualHeight() const { return 0; }
CCellID CKqGridCtrl::GetTopleftNonFixedCell() const { return CCellID(m_nFixedRows, m_nFixedCols); }
BOOL CKqGridCtrl::GetCellOrigin(int, int, LPPOINT) { return FALSE; }
BOOL CKqGridCtrl::GetCellRect(int, int, LPRECT) { return FALSE; }
void CKqGridCtrl::SetTopRow(int, int) {}
BOOL CKqGridCtrl::GetTextMetricsEx(CDC*, TEXTMETRIC*) { return FALSE; }
int CKqGridCtrl::GetColumnTextWidth(int, int, int, CDC*, BOOL) { return 0; }
BOOL CKqGridCtrl::FitColumnToCells(int, BOOL) { return FALSE; }
BOOL CKqGridCtrl::FitRowToCells(int, BOOL) { return FALSE; }
void CKqGridCtrl::ExpandColumnsToFit() {}
int CKqGridCtrl::GetCatalogueColumnWidth(WORD) { return 0; }
void CKqGridCtrl::FitColumnToCatalogue(WORD) {}
void CKqGridCtrl::InitColumnWidth(int) {}
CCellRange CKqGridCtrl::GetVisibleNonFixedCellRange(LPRECT) { return CCellRange(); }
CSize CKqGridCtrl::GetTextExtent(int, int, const CString&, CDC*) { return CSize(0, 0); }
CSize CKqGridCtrl::GetCharCountExtent(int, int, CDC*, int) { return CSize(0, 0); }
CSize CKqGridCtrl::GetCellExtent(int, int, CDC*) { return CSize(0, 0); }
BOOL CKqGridCtrl::RecalcRowArea() { return FALSE; }

// ---- paint (KqGridCtrl_paint.cpp) -----------------------------------------------------------
void CKqGridCtrl::RedrawCell(int, int, CDC*, LPARAM) {}
void CKqGridCtrl::RedrawRow(int) {}
void CKqGridCtrl::RedrawHeadingRows() {}
void CKqGridCtrl::InvalidateCellRect(const CCellID&) {}
void CKqGridCtrl::AutoSizeColumnsFromCatalogue() {}
void CKqGridCtrl::AutoSizeColumns(BOOL) {}
int CKqGridCtrl::GetHeadingTextHeight(int, CDC*) { return 0; }
void CKqGridCtrl::ToggleBigFont() {}
CFont* CKqGridCtrl::GetGridFont(int) { return nullptr; }
CFont* CKqGridCtrl::GetCellFont(int, int) { return nullptr; }
CImageList* CKqGridCtrl::CreateDragImage(CPoint*) { return nullptr; }
void CKqGridCtrl::OnDraw(CDC*) {}
int CKqGridCtrl::DrawCustomHeading(CDC*, const CRect&, CFont*) { return 0; }
BOOL CKqGridCtrl::IsCustomHeading() { return FALSE; }
BOOL CKqGridCtrl::OnDrawFixedCellContent(CDC*, int, int, const CRect&, GRID_ITEM*, jwTableColume*) { return FALSE; }
BOOL CKqGridCtrl::DrawFixedCell(CDC*, int, int, CRect, BOOL, UINT, jwTableColume*, UINT*, CFont*, CFont*) {
  return FALSE;
}
BOOL CKqGridCtrl::DrawCell(CDC*, int, int, CRect, BOOL, UINT, jwTableColume*, UINT*, CFont*, CFont*,
                           GridColorPair*) {
  return FALSE;
}
BOOL CKqGridCtrl::PaintCell(CDC*, int, int, CRect, BOOL, UINT, jwTableColume*, UINT*, CFont*, CFont*, GRID_ITEM*,
                            GridColorPair*) {
  return TRUE;
}
void CKqGridCtrl::SetRowFocus(CDC*, int, int, BOOL, UINT) {}
void CKqGridCtrl::SetCellBoxed(int, int, BOOL) {}
BOOL CKqGridCtrl::RedrawVisibleCells() { return FALSE; }
void CKqGridCtrl::DrawBlock(CDC*, int, int) {}

// ---- keys, scrolling and pages (KqGridCtrl_keys.cpp, _scroll.cpp) ---------------------------
void CKqGridCtrl::OnKeyDown(UINT, UINT, UINT) {}
void CKqGridCtrl::OnChar(UINT, UINT, UINT) {}
UINT CKqGridCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
void CKqGridCtrl::OnVScroll(UINT, UINT, CScrollBar*) {}
void CKqGridCtrl::OnHScroll(UINT, UINT, CScrollBar*) {}
void CKqGridCtrl::OnSize(UINT, int, int) {}
void CKqGridCtrl::EnsureVisible(int, int, int, int) {}
void CKqGridCtrl::OnPageKey(UINT, UINT, UINT) {}
void CKqGridCtrl::ResetScrollBars() {}
BOOL CKqGridCtrl::RebuildPages(int, int, int) { return FALSE; }
BOOL CKqGridCtrl::AppendDataRows(int) { return FALSE; }
BOOL CKqGridCtrl::ScrollPagesByRow(BOOL, int) { return FALSE; }
void CKqGridCtrl::GoToPage(int) {}
void CKqGridCtrl::GoToRowPage(int, BOOL) {}
int CKqGridCtrl::GetFocusDataRow() const { return -1; }
int CKqGridCtrl::GetScrollPos32(int, BOOL) { return 0; }
BOOL CKqGridCtrl::SetScrollPos32(int, int, BOOL) { return FALSE; }
void CALLBACK CKqGridCtrl::OnPageTimer(HWND, UINT, UINT_PTR, DWORD) {}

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
