// Where the quote table's sort happens: which headings sort, a sort chosen by column id,
// and the way back to the list's own order.
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

using namespace kq::quote;

BOOL CKqGridTable::CanSortColumn(int nRow, int nCol) {
  jwTableColume* pColumn = GetColumnObject(nCol);
  if (pColumn != nullptr) {
    PageViewInfo page = m_pageInfo;
    int count = 0;
    WORD kind = 0xFFFF;
    if (GetSortRequestKind(&page, pColumn->m_nColumnID, &count, &kind)) {
      const int group = kind & 0xF000;
      // The server sorts lists and markets of these groups only.
      if (kind != kSortCodes && group != 0x1000 && group != 0x2000 && group != 0x4000 && group != 0x8000)
        return FALSE;
    }
  }
  return CKqGridCtrl::CanSortColumn(nRow, nCol);
}

void CKqGridTable::SortByColumnID(WORD nColumnID) {
  m_nSortColumnID = nColumnID;
  m_bSortAscending = 0;
  m_nSortColumn = m_nFixedCols;
  OnColumnsChanged(CString(m_strColumnSet));
  FitColumnToCatalogue(nColumnID);
  Invalidate(FALSE);
  RequestDataOnly(m_nSortColumn, -1, TRUE);
}

void CKqGridTable::SetSortState(WORD nColumnID, BOOL bAscending) {
  m_bSortAscending = (BYTE)(bAscending ? 1 : 0);
  m_nSortColumn = m_nFixedCols;
  m_nSortColumnID = nColumnID;
}

BOOL CKqGridTable::CancelSort() {
  if (m_nSortColumn == -1) return FALSE;
  m_nSortColumn = -1;
  m_LocalSort.Free();
  if (m_nSortColumnID != -1) {
    m_nSortColumnID = -1;
    OnColumnsChanged(CString(m_strColumnSet));
    InitColumnWidth(m_nFixedCols);
  }
  // One plain request in the list's own order.
  m_bSortAscending = 1;
  m_nSortColumn = FindColumnIndex(kColCode);
  RequestDataOnly(m_nSortColumn, -1, TRUE);
  m_nSortColumn = -1;
  return TRUE;
}
