// The quote table's three cell setters: a number or a text goes into a cell only when it
// differs from what the cell shows, so an unchanged answer repaints nothing.
#include <algorithm>
#include <cstring>

#include "PublicData.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/GridPaintParts.h"
#include "tables/quote/KqGridTable.h"

// CELL_BY_INDEX wins over CELL_BY_ID, and with neither flag nCol is taken as an index. The
// unsigned comparison rejects the -1 of an id that was not found together with an index past the
// end, so a result other than -1 can subscript m_ayColumn.
int CKqGridTable::ResolveColumn(int nCol, int nOptions) {
  int index = nCol;
  if (!(nOptions & CELL_BY_INDEX) && (nOptions & CELL_BY_ID)) index = FindColumnIndex((WORD)nCol);
  if ((unsigned)index >= (unsigned)m_ayColumn.GetSize()) return -1;
  return index;
}

// An unchanged text returns 1 just as a written one does; only m_nCellWrites tells them apart.
// OnAutoPushData compares that counter before and after a push to decide whether the page needs
// sorting again, so it must grow for real changes only.
int CKqGridTable::WriteCellText(int nRow, int nIndex, const char* pszText, int nOptions, void* pHighlight,
                                BOOL bHeadingTitle) {
  if (GetItemText2(nRow, nIndex) == pszText) return 1;
  if (!SetItemText(nRow, nIndex, pszText, 0, 0)) return -1;
  ++m_nCellWrites;
  if (nOptions & CELL_REDRAW) {
    // The changed cell in the highlight, then the row's fixed cells plain (once for a whole
    // quote row).
    RepaintCell(nRow, nIndex, static_cast<GridColorPair*>(pHighlight));
    if (nRow == m_nFormattingRow)
      m_bFixedCellsDue = true;
    else
      RedrawFixedCells(nRow, nIndex);
  }
  // A heading's text is also the column's title, which SetupTable writes back into the heading
  // cells and WidenColumnForText measures.
  if (bHeadingTitle && nRow < m_nFixedRows) m_ayColumn[nIndex]->m_strText = pszText;
  // Even a length of 0 marks the column as measured, at its title's width, so the next
  // FitColumnWidths sizes it.
  WidenColumnForText(nIndex, (nOptions & CELL_MEASURE) ? (int)strlen(pszText) : 0);
  return 1;
}

int CKqGridTable::SetCellVolume(int nRow, int nCol, DWORD dwValue, long lCompare, long lUnit, int nDecimals,
                                int nOptions, void* pHighlight) {
  if (m_ayColumn.GetSize() == 0) return -1;
  const int index = ResolveColumn(nCol, nOptions);
  if (index < 0) return 0;
  static char s_szVolume[CPublicData::kLongToStringMax];
  CPublicData::LongToString((double)dwValue, (double)lCompare, (double)lUnit, (short)nDecimals, s_szVolume);
  return WriteCellText(nRow, index, s_szVolume, nOptions, pHighlight, FALSE);
}

int CKqGridTable::SetCellPrice(int nRow, int nCol, long lValue, long lCompare, long lUnit, int nDecimals,
                               int nOptions, void* pHighlight) {
  if (m_ayColumn.GetSize() == 0) return -1;
  const int index = ResolveColumn(nCol, nOptions);
  if (index < 0) return 0;
  static char s_szPrice[CPublicData::kLongToStringMax];
  CPublicData::LongToString((int)lValue, (int)lCompare, (int)lUnit, (short)nDecimals, s_szPrice);
  // LongToString writes a negative number's own minus behind the '-' marker.
  if (const jwTableColume* column = m_ayColumn[index])
    kq::grid::ShowOneMinus(s_szPrice, column->GetColFlags(), s_szPrice[0] == '-' && s_szPrice[1] == '-');
  return WriteCellText(nRow, index, s_szPrice, nOptions, pHighlight, FALSE);
}

// Success returns the row, unlike the two number setters, which return 1. Row 0 is therefore a
// success, and a failure has to be tested as a negative result.
int CKqGridTable::SetCellText(int nRow, int nCol, CString strText, int nOptions, void* pHighlight) {
  if (m_ayColumn.GetSize() == 0) return -1;
  const int index = ResolveColumn(nCol, nOptions);
  if (index < 0) return -1;
  return WriteCellText(nRow, index, strText, nOptions, pHighlight, TRUE) < 0 ? -1 : nRow;
}

void CKqGridTable::RedrawFixedCells(int nRow, int nExceptCol) {
  BeginCellBatch();
  for (int c = 0; c < m_nFixedCols; ++c)
    if (c != nExceptCol) RedrawCell(nRow, c, nullptr, 0);
  EndCellBatch();
}

// The highlight is drawn straight onto the cell's device context, and only for a data cell in a
// table with a single column block. Other cells, or a call without colours, take the plain
// RedrawCell.
void CKqGridTable::RepaintCell(int nRow, int nCol, GridColorPair* pColors) {
  if (pColors == nullptr || m_nColumnBlocks >= 2 || nRow < m_nFixedRows || nCol < m_nFixedCols) {
    RedrawCell(nRow, nCol, nullptr, 0);
    return;
  }
  CRect rc;
  // Leaving here loses only the highlight: WriteCellText has already stored the text.
  if (m_hWnd == nullptr || !(m_dwGridFlags & GVF_ALLOWDRAW) || !IsCellVisible(nRow, nCol) ||
      !GetCellRect(nRow, nCol, &rc))
    return;
  CDC* pDC = GetCellDC();
  if (pDC == nullptr) return;
  pDC->SetBkMode(TRANSPARENT);
  DrawCell(pDC, nRow, nCol, rc, TRUE, 0, GetColumnObject(nCol), nullptr, nullptr, nullptr, pColors);
  DoneWithCellDC(pDC);
}
