// The quote table's formula columns: the worker part's lines become columns 11324 + i and
// each computed line is written into them, a row per value.
#include <algorithm>

#include "ColumnCatalogue.h"
#include "StockManager.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

using namespace kq::quote;

namespace {
// Turns the lines of a formula into table columns and writes their computed values into the cells
// as text. SetLines gives each shown line a column id and keeps the pair in m_mapLineColumn;
// FillLineColumn finds its column through that map, so SetLines has to run before values arrive.
// OnLineCalculated takes two kinds of call: with a line it passes the values on, without one it
// marks the start or end of a calculation.
constexpr DWORD kColOwnColour = 0x1000;
constexpr int kFinancePageType = 162;
constexpr int kFinancePageOption = 30782;
}  // namespace

void CKqGridTable::SetLines(CArray<CLineProperty*, CLineProperty*>* pLines) {
  // Widths are remembered by column index, which means something else once the columns change.
  m_mapColumnWidth.RemoveAll();
  DealInitDataParam setup;
  setup.nRows = 1;
  setup.nCols = 1;
  setup.nFixedRows = 1;
  setup.nFixedCols = 3;
  if (pLines == nullptr) {
    DeleteNonFixedRows();
    ClearStocks();
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    SetupTable(&setup);
    return;
  }
  m_mapLineColumn.RemoveAll();
  for (int i = 0; i < pLines->GetSize(); ++i) {
    CLineProperty* pLine = pLines->GetAt(i);
    // Hidden lines use up their id too.
    const WORD id = (WORD)(kColFirstFormula + i);
    if (pLine == nullptr || !pLine->IsStyle(kLineShown)) continue;
    m_mapLineColumn.SetAt(pLine, id);
    AddColumn(id);
    jwTableColume* pColumn = nullptr;
    for (int c = 0; c < m_ayColumn.GetSize(); ++c)
      if (m_ayColumn[c]->m_nColumnID == id) pColumn = m_ayColumn[c];
    if (pColumn == nullptr) continue;
    // The colour is held by pointer, so the line must live as long as its column.
    pColumn->m_strText = pLine->m_strName;
    // The column shows the line's colour as it changes.
    pColumn->m_pTextColor = &pLine->m_lColor.m_lColor;
    UINT& flags = *pColumn->m_pMask;
    flags |= kColOwnColour;
    if (id == kColFirstFormula) flags = (flags & ~0x60000u) | 0x80000u;
    if (CZetTableColProperty* pRecord = jwTableColumnBase::GetByKey(id)) {
      pRecord->m_strName = pLine->m_strName;
      // The width is passed as a char, hence the cap at 127.
      pColumn->SetColWidth((char)std::min(pLine->m_strName.GetLength() + 1, 127));
    }
  }
  setup.dwFlags = TABLE_SETUP_COLUMNS;
  SetupTable(&setup);
  setup.dwFlags = 0x200000;
  setup.nRows = 0;
  SetupTable(&setup);
}

void CKqGridTable::OnLineCalculated(int nColumn, CLineProperty* pLine, CalcItem* pItem, int* pRow, DWORD dwFlags) {
  if (pLine) {
    FillLineColumn(nColumn, pLine, pItem, pRow, 0, dwFlags);
    return;
  }
  // A single run sends the same flag at both ends; m_bInCalculation tells the start from the end,
  // and the return keeps one call from being both.
  if (!m_bInCalculation && (dwFlags & (CALC_SINGLE | CALC_FIRST))) {
    m_bInCalculation = true;
    if (m_hThread == nullptr && m_hWnd) ShowWindow(SW_HIDE);
    return;
  }
  if (m_bInCalculation && (dwFlags & (CALC_SINGLE | CALC_LAST))) {
    m_bInCalculation = false;
    OnSorted();
    if (m_nRows > m_nFixedRows && m_nCols > m_nFixedCols) {
      SetFocusCell(m_nFixedRows, m_nFixedCols);
      SetSelectedRange(m_nFixedRows, 0, m_nFixedRows, m_nCols - 1);
    }
    if (m_hWnd) {
      if (CDC* pDC = CWnd::GetDC()) {
        SetRowHeight(0, std::max(GetCellExtent(0, 0, pDC).cy, (LONG)m_nHeaderHeight));
        CWnd::ReleaseDC(pDC);
      }
      Invalidate(TRUE);
      ShowWindow(SW_SHOW);
    }
  }
}

void CKqGridTable::FillLineColumn(int, CLineProperty* pLine, CalcItem* pItem, int* pRow, int nWidth, DWORD dwFlags) {
  const int n = pLine ? pLine->GetSize() : 0;
  if (n < 0 || pRow == nullptr) return;
  if (m_nPagingMode) {
    RebuildPages(n + m_nFixedRows, -1, 0);
    return;
  }
  int codeCol = -1, nameCol = -1;
  if (dwFlags & CALC_LIST) {
    codeCol = FindColumnIndex(kColCode);
    nameCol = FindColumnIndex(kColName);
  }
  // The caller's row is 0 until the first line of an item makes the rows; later lines given the
  // same pRow then fill the same rows. A list appends: with 11 rows and one value, *pRow becomes
  // 11 and the table grows to 12.
  if (*pRow <= 0) {
    if (!(dwFlags & (CALC_LIST | CALC_SINGLE))) return;
    *pRow = (dwFlags & CALC_LIST) ? m_nRows : m_nFixedRows;
    SetRowCount(*pRow + n);
  }
  WORD id = 0;
  if (!m_mapLineColumn.Lookup(pLine, id)) return;
  const int col = FindColumnIndex(id);
  if (col < 0) return;
  int width = nWidth;
  // A column's width only grows from fill to fill, starting from its own width, at most 12.
  if (!m_mapColumnWidth.Lookup(col, width)) width = std::min(m_ayColumn[col]->GetColWidth(), 12);
  const bool bNamesFromItem =
      m_pageInfo.m_nPageType == kFinancePageType && m_pageInfo.m_nOptions == kFinancePageOption;
  // With 101 rows, one of them fixed, and *pRow 1, a single run writes value 0 to row 100 and
  // value 99 to row 1.
  for (int i = 0; i < n && *pRow + i < m_nRows; ++i) {
    const int row = *pRow + i;
    // A single run puts the newest value on top.
    const int target = (dwFlags & CALC_SINGLE) ? m_nRows - 1 - i - (*pRow - m_nFixedRows) : row;
    const CString text = pLine->GetFormat(i);
    SetItemText(target, col, text);
    width = std::max(width, text.GetLength() + 1);
    if (pItem && codeCol >= 0) SetItemText(target, codeCol, pItem->m_code.GetCode());
    if (pItem && nameCol >= 0) {
      if (bNamesFromItem) {
        SetItemText(target, nameCol, pItem->GetName());
      } else if (const StockUserInfo* pStock = CStockManager::GetStockUserInfo(&pItem->m_code, 1)) {
        SetItemText(target, nameCol, pStock->GetName());
        // The name cell carries the stock pointer as well as the text.
        if (CGridCell* pCell = GetCell(target, nameCol)) pCell->lParam = reinterpret_cast<LPARAM>(pStock);
        AddStock(const_cast<StockUserInfo*>(pStock));
      }
    }
  }
  m_ayColumn[col]->SetColWidth((char)std::min(width, 127));
  m_mapColumnWidth.SetAt(col, width);
  InitColumnWidth(col);
}
