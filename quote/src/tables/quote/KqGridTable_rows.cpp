// The quote table's stock list and rows: the list behind the rows, pages of it shown in
// the grid, the stock of a row and the visible row of a code.
#include <algorithm>
#include <cstring>

#include "KqBase.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

using namespace kq::quote;

namespace {
// ShowPage assigns this as the entire state of each cell in the current row, so any other state
// bits in those cells are lost.
constexpr UINT kFocusRowState = 0x22;
}

// ---- the stock list ----------------------------------------------------------------------

void CKqGridTable::SetStocks(StockList* pStocks, int nCount) {
  // nCount only decides whether there is anything to do; the loop runs over the size of pStocks.
  // The list must not be m_ayStock itself, which is emptied before pStocks is read.
  if (pStocks == nullptr || nCount < 1) return;
  m_ayStock.RemoveAll();
  // One null entry per fixed row comes first, so that a stock's index in m_ayStock equals its grid
  // row when the page starts at the top.
  m_ayStock.SetSize(m_nFixedRows);
  m_nPendingPageRow = -1;
  for (INT_PTR i = 0; i < pStocks->GetSize(); ++i) {
    StockUserInfo* pStock = pStocks->GetAt(i);
    m_ayStock.Add(pStock);
    // Only the first match counts. The cast reads the page's code in place, so m_nMarket and the
    // fields after it must keep the layout of CodeInfo.
    if (m_nPendingPageRow == -1 && pStock && ZetCompareCode(&pStock->m_stockCode, reinterpret_cast<const CodeInfo*>(&m_pageInfo.m_nMarket)))
      m_nPendingPageRow = (int)i + 1;
  }
}

// Only the addresses of the records are kept, so the caller's array must outlive its use in the
// table.
void CKqGridTable::SetStockRecords(StockUserInfo* pRecords, int nCount) {
  if (pRecords == nullptr || nCount < 1) return;
  StockList list;
  for (int i = 0; i < nCount; ++i) list.Add(&pRecords[i]);
  SetStocks(&list, nCount);
}

void CKqGridTable::AddStock(StockUserInfo* pStock) { m_ayStock.Add(pStock); }

// Drops the leading null entries for the fixed rows too; SetStocks puts them back.
void CKqGridTable::ClearStocks() { m_ayStock.RemoveAll(); }

StockUserInfo* CKqGridTable::GetStockAt(int nRow) {
  return nRow >= 0 && nRow < m_ayStock.GetSize() ? m_ayStock[nRow] : nullptr;
}

BOOL CKqGridTable::MoveRow(int nFrom, int nTo, int) {
  const int n = (int)m_ayStock.GetSize();
  if (nFrom < 0 || nFrom >= n || nTo < 0 || nTo >= n || nFrom == nTo || m_ayStock[nFrom] == nullptr) return FALSE;
  StockUserInfo* pStock = m_ayStock[nFrom];
  m_ayStock.RemoveAt(nFrom);
  // Removing the stock shifts later entries up by one, hence nTo - 1 on a move down. With A, B, C
  // at 1 to 3, moving 1 to 3 gives B, A, C: the stock lands before the one that stood at nTo.
  m_ayStock.InsertAt(nFrom < nTo ? nTo - 1 : nTo, pStock);
  RebuildPages(m_nDataRows, -1, 0);
  RefreshPage(0, 0);
  return TRUE;
}

// Appends to pOut and returns its total size, including whatever the caller had in it. On a
// server-sorted table the order is known only from the grid rows, so just the rows now in the grid
// are collected.
int CKqGridTable::GetAllStocks(StockList* pOut) {
  if (pOut == nullptr) return 0;
  if (IsServerSorted()) {
    for (int r = m_nFixedRows; r < m_nRows; ++r)
      if (StockUserInfo* pStock = GetRowStock(r)) pOut->Add(pStock);
  } else {
    for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i)
      if (m_ayStock[i]) pOut->Add(m_ayStock[i]);
  }
  return (int)pOut->GetSize();
}

BOOL CKqGridTable::GetVisibleWindow(int* pFirst, int* pCount) {
  const int top = GetTopleftNonFixedCell().row;
  // One less than the top visible row, so an unscrolled table with one fixed row gives 0.
  const int first = top - 1;
  const CCellRange visible = GetVisibleNonFixedCellRange();
  const int n = visible.maxRow >= top ? visible.maxRow - top + 1 : 0;
  *pFirst = first;
  *pCount = n;
  return n > 0;
}

// Mode 1 takes all stocks, mode 2 the visible window, and other values the rows with a selected
// cell. Mode 2 also records the window in m_nWindowFirst, m_nWindowEnd and m_nWindowCount.
int CKqGridTable::GetStocks(StockList* pOut, int nMode) {
  if (pOut == nullptr) return 0;
  if (nMode == 1) return GetAllStocks(pOut);
  if (nMode == 2) {
    int first = 0, n = 0;
    GetVisibleWindow(&first, &n);
    const int size = (int)m_ayStock.GetSize();
    // A window not sized yet shows the top of the list.
    if (first == 0 && n < 4) n = std::min(30, size);
    m_nWindowFirst = first;
    m_nWindowEnd = first + n;
    // The window is cut only when it passes both the grid and the list.
    if (m_nWindowEnd > m_nRows && m_nWindowEnd > size) {
      m_nWindowEnd = size;
      n = m_nWindowEnd - first;
    }
    if (n < 1) return 0;
    m_nWindowCount = n + 1;
    // The end is inclusive because first lies one row above the top. With rows 5 to 14 visible,
    // first is 4 and n is 10, so rows 4 to 14 are read, 11 in all.
    for (int r = m_nWindowFirst; r <= m_nWindowFirst + n; ++r) {
      // Rows beyond the grid have no cells yet, so their stocks come from the list.
      StockUserInfo* pStock = r < m_nRows ? GetRowStock(r) : GetStockAt(r);
      if (pStock) pOut->Add(pStock);
    }
    return (int)pOut->GetSize();
  }
  const CCellRange range = GetSelectedCellRange();
  for (int r = std::max(range.minRow, 0); r <= range.maxRow; ++r)
    for (int c = std::max(range.minCol, 0); c <= range.maxCol; ++c)
      if (GetItemState(r, c) & GVIS_SELECTED) {
        if (StockUserInfo* pStock = GetRowStock(r)) pOut->Add(pStock);
        // One selected cell is enough; going on would add the row's stock once per selected
        // column.
        break;
      }
  // Mode 5 leaves the selection standing; the other modes that get here clear it.
  if (nMode != 5) {
    ResetSelectedRange();
    Invalidate(FALSE);
  }
  return (int)pOut->GetSize();
}

// ---- rows --------------------------------------------------------------------------------

StockUserInfo* CKqGridTable::GetRowStock(int nRow) {
  // The stock pointer travels as item data of the name cell, with the code cell as fallback when
  // that column is absent or holds none. Row 0 and below give null.
  if (nRow < 1) return nullptr;
  int col = FindColumnIndex(kColName);
  StockUserInfo* pStock = col >= 0 ? reinterpret_cast<StockUserInfo*>(CKqGridCtrl::GetItemData(nRow, col)) : nullptr;
  if (pStock == nullptr && (col = FindColumnIndex(kColCode)) >= 0)
    pStock = reinterpret_cast<StockUserInfo*>(CKqGridCtrl::GetItemData(nRow, col));
  return pStock;
}

StockUserInfo* CKqGridTable::GetCurrentStock() {
  StockUserInfo* pStock = nullptr;
  if (m_idCurrentCell.IsValid()) pStock = GetRowStock(m_idCurrentCell.row);
  if (pStock == nullptr && m_LeftClickDownCell.IsValid()) pStock = GetRowStock(m_LeftClickDownCell.row);
  return pStock;
}

// Searches only the rows on screen, so null does not mean that the code is missing from the list.
// pRow is written only on a match.
StockUserInfo* CKqGridTable::FindRowByCode(CodeInfo* pCode, int* pRow) {
  if (pCode == nullptr) return nullptr;
  const int top = GetTopleftNonFixedCell().row;
  int last = GetVisibleNonFixedCellRange().maxRow;
  // Blocks side by side show further rows at the same height: rows 1 to 20 in 3 blocks reach row 1
  // + 20 * 3 - 1 = 60.
  if (m_nColumnBlocks > 1) last = top + (last - top + 1) * m_nColumnBlocks - 1;
  last = std::min(last, m_nRows - 1);
  for (int r = std::max(top, 1); r <= last; ++r) {
    StockUserInfo* pStock = GetRowStock(r);
    if (pStock && ZetCompareCode(&pStock->m_stockCode, pCode)) {
      if (pRow) *pRow = r;
      return pStock;
    }
  }
  return nullptr;
}

void CKqGridTable::ShowPage(PAGEINFO* pPage) {
  if (pPage == nullptr) return;
  // nLastRow is inclusive: a page of 31 to 60 with one fixed row needs 31 grid rows.
  SetRowCount(pPage->nLastRow - pPage->nFirstRow + m_nFixedRows + 1);
  if (!m_idCurrentCell.IsValid() && pPage->nLastRow != -1) m_idCurrentCell = CCellID(m_nFixedRows, m_nFixedCols);
  const BOOL bServerSorted = IsServerSorted();
  const int lastRow = std::min(m_nColumnBlocks * m_nRowsPerBlock, m_nRows - 1);
  // Grid rows restart at m_nFixedRows on every page, while virtualRow goes on counting through the
  // whole list.
  int virtualRow = pPage->nFirstRow;
  for (int r = m_nFixedRows; r <= lastRow; ++r, ++virtualRow) {
    // A server-sorted page waits for the sorted answer to say which stock goes where.
    StockUserInfo* pStock = bServerSorted ? nullptr : GetStockAt(virtualRow);
    for (int c = 0; c < m_nCols; ++c) {
      CGridCell* pCell = GetCell(r, c);
      if (pCell == nullptr) continue;
      SetStockCell(r, c, pCell, pStock, virtualRow, 0, 0);
      if (r == m_idCurrentCell.row) pCell->state = kFocusRowState;
    }
  }
  FitColumnWidths();
  Invalidate(FALSE);
}

// A null pStock means the row's own stock. Bit 0 of nFlags forces a refill; without it a row that
// already holds the stock is left alone.
StockUserInfo* CKqGridTable::SetRowStock(int nRow, StockUserInfo* pStock, int nFlags) {
  StockUserInfo* pOwn = GetRowStock(nRow);
  if (pStock == nullptr) pStock = pOwn;
  if (!(nFlags & 1) && pOwn == pStock) return pStock;
  for (int c = 0; c < m_nCols; ++c) {
    CGridCell* pCell = GetCell(nRow, c);
    if (pCell == nullptr) continue;
    // Old text and state are wiped first so nothing of the previous stock remains; fixed columns
    // skip this and go straight to SetStockCell.
    if (c >= m_nFixedCols) {
      pCell->state = 0;
      pCell->szText.Empty();
      pCell->szText2.Empty();
    }
    SetStockCell(nRow, c, pCell, pStock, -1, 1, 0);
  }
  return pStock;
}

int CKqGridTable::RefreshVisibleRows() {
  StockUserInfo* pLast = nullptr;
  const int top = GetTopleftNonFixedCell().row;
  const int last = std::min(GetVisibleNonFixedCellRange().maxRow, m_nRows - 1);
  // Flag 1 is needed here, since a null stock resolves to the row's own and would otherwise return
  // early.
  for (int r = std::max(top, m_nFixedRows); r <= last; ++r) pLast = SetRowStock(r, nullptr, 1);
  return pLast != nullptr;
}

// Renumbers the sequence column by position after a sort, starting from the page's first row, or 1
// without a page. Numbers 91 to 120 have at most 3 digits, so the width becomes 4.
void CKqGridTable::OnSorted() {
  const int col = FindColumnIndex(kColSequence);
  if (col < 0) return;
  const PAGEINFO* pPage = GetPage(m_nCurPage);
  int number = pPage ? pPage->nFirstRow : 1;
  int longest = 0;
  for (int r = m_nFixedRows; r < m_nRows; ++r, ++number) {
    CString text;
    text.Format("%i", number);
    if (CGridCell* pCell = GetCell(r, col)) {
      pCell->szText = text;
      pCell->szText2 = text;
    }
    longest = std::max(longest, text.GetLength());
  }
  if (jwTableColume* pColumn = GetColumnObject(col)) pColumn->SetColWidth((char)(longest + 1));
  InitColumnWidth(col);
}

// ---- tick answers ------------------------------------------------------------------------

int CKqGridTable::FindTickRecord(const DataHead* pHead, int nLength, StockUserInfo* pStock) {
  if (pStock == nullptr) pStock = GetCurrentStock();
  if (pHead == nullptr || pStock == nullptr || nLength < 20) return -1;
  constexpr int kBlockHead = 12;  // the code and the tick count
  constexpr int kTickSize = 24;
  const char* p = reinterpret_cast<const char*>(pHead);
  int32_t blocks = 0;
  // Copied with memcpy because the fields of a received buffer need not be aligned.
  std::memcpy(&blocks, p + 16, 4);
  int at = 20;
  for (int32_t i = 0; i < blocks && nLength - at >= kBlockHead; ++i) {
    uint32_t ticks = 0;
    // Dividing the bytes left, rather than multiplying the count, keeps a huge tick count from
    // overflowing: 60 bytes left allow (60 - 12) / 24 = 2 ticks.
    std::memcpy(&ticks, p + at + 8, 4);
    // A block whose ticks run past the bytes received is not read, nor anything after it.
    if (ticks > (uint32_t)(nLength - at - kBlockHead) / kTickSize) break;
    CodeInfo code;
    std::memcpy(&code, p + at, sizeof code);
    if (ZetCompareCode(&code, &pStock->m_stockCode)) return at;
    at += kBlockHead + (int)ticks * kTickSize;
  }
  return -1;
}
