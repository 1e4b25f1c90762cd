// Editing cell contents: the end of an in-place edit, paste into and cut from editable cells.
#include <afxole.h>

#include "controls/InPlaceEdit.h"
#include "tables/grid/KqGridCtrl.h"

CInPlaceEdit* CKqGridCtrl::CreateInPlaceEdit(const CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                             const CString& strText, UINT nFirstChar) {
  return new CInPlaceEdit(this, rect, dwStyle, nID, nRow, nCol, strText, nFirstChar);
}

void CKqGridCtrl::OnEndInPlaceEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  if (pNMHDR == nullptr || !::IsWindow(GetSafeHwnd())) return;
  const GRID_ITEM* pItem = reinterpret_cast<const GRID_ITEM*>(pNMHDR + 1);
  const int nRow = pItem->row, nCol = pItem->col;
  const UINT nEndKey = (UINT)pItem->m_lParam;

  if (nEndKey != VK_ESCAPE && pItem->m_strText.Compare(GetItemText(nRow, nCol)) != 0) m_dwGridFlags |= GVF_MODIFIED;
  // Escape brings back the cell's first text, which is written back all the same.
  SetItemTextRedraw(nRow, nCol, pItem->m_strText);
  InvalidateCellRect(CCellID(nRow, nCol));
  if (m_dwGridFlags & GVF_NOTIFY) SendMessageToParent(nRow, nCol, GRID_NOTIFY_ENDEDIT);

  // A move key ends this edit and opens the next cell's, so typing runs on down a column.
  if (nEndKey >= VK_PRIOR && nEndKey <= VK_DOWN) {
    OnKeyDown(nEndKey, 1, 0);
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, nEndKey);
  }
}

void CKqGridCtrl::OnEditPaste() {
  if (!(m_dwGridFlags & GVF_EDITABLE)) return;
  CCellID cell = m_idCurrentCell;
  if (!IsValid(cell)) cell = GetTopleftNonFixedCell();
  if (!IsValid(cell)) return;
  COleDataObject data;
  if (data.AttachClipboard()) PasteTextToGrid(cell, &data);
  data.Release();
}

void CKqGridCtrl::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  const CCellID cell = m_idCurrentCell;
  const BOOL bEditable = (m_dwGridFlags & GVF_EDITABLE) && IsValid(cell) &&
                         !(GetItemState(cell.row, cell.col) & GVIS_READONLY);
  pCmdUI->Enable(bEditable && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CKqGridCtrl::CutSelectedText() {
  if (!(m_dwGridFlags & GVF_EDITABLE)) return;
  POSITION pos = m_SelectedCellMap.GetStartPosition();
  while (pos != nullptr) {
    ULONGLONG key;
    CCellID cell;
    m_SelectedCellMap.GetNextAssoc(pos, key, cell);
    if (!IsValid(cell) || (GetItemState(cell.row, cell.col) & GVIS_READONLY)) continue;
    if (CGridCell* pCell = GetCell(cell.row, cell.col)) {
      EmptyCell(pCell, cell.row, cell.col);
      m_dwGridFlags |= GVF_MODIFIED;
    }
  }
  Invalidate();
}
