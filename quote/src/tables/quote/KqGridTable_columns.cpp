// The quote table's columns: the column objects and the id index, the setup record, the
// fixed cells of a row's stock and the fitting of column widths.
#include <algorithm>
#include <cstdio>

#include "datavault/KqDisk.h"
#include "ExtendsManager.h"
#include "PublicData.h"
#include "StockManager.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

using namespace kq::quote;

// ---- the index ---------------------------------------------------------------------------

void CKqGridTable::RebuildColumnIndex() {
  // Positions in m_ayColumn shift with each insert or removal, so the whole map is built anew. It
  // is emptied first because InitHashTable may only be called on an empty map.
  const int n = (int)m_ayColumn.GetSize();
  m_mapColumnIndex.RemoveAll();
  if (n == 0) return;
  // A fifth more buckets than columns: 10 columns give 12.
  m_mapColumnIndex.InitHashTable((UINT)(n + 0.2 * n));
  for (int i = 0; i < n; ++i)
    if (m_ayColumn[i]) AddColumnIndex(m_ayColumn[i]->m_nColumnID, i);
}

// The first column to claim an id keeps it. When two columns share an id, as after
// OnColumnInserted, lookups by id find the one further left.
void CKqGridTable::AddColumnIndex(WORD nColumnID, int nIndex) {
  int existing = -1;
  if (nIndex < 0 || nIndex >= m_ayColumn.GetSize() || m_mapColumnIndex.Lookup(nColumnID, existing)) return;
  m_mapColumnIndex.SetAt(nColumnID, nIndex);
}

int CKqGridTable::FindColumnIndex(WORD nColumnID) {
  int index = -1;
  return m_mapColumnIndex.Lookup(nColumnID, index) ? index : -1;
}

// An indexed id yields just its one indexed position, even if another column repeats the id; the
// heading row is searched only when the index lacks it. Results are appended, so the returned
// count includes whatever the caller left in the array.
int CKqGridTable::GetColumnIndexes(WORD nColumnID, CArray<int, int>& out) {
  int index = -1;
  if (m_mapColumnIndex.Lookup(nColumnID, index)) {
    out.Add(index);
  } else {
    for (int c = 0; c < m_nCols; ++c) {
      auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, c));
      if (pColumn && pColumn->m_nColumnID == nColumnID) out.Add(c);
    }
  }
  return (int)out.GetSize();
}

// The column set's name is not used here. AddColumn leaves the index alone, so columns added
// through it can be found by id only after a rebuild such as this one.
void CKqGridTable::OnColumnsChanged(CString) { RebuildColumnIndex(); }

// ---- column objects ----------------------------------------------------------------------

jwTableColume* CKqGridTable::GetColumnObject(int nCol) {
  return nCol >= 0 && nCol < m_ayColumn.GetSize() ? m_ayColumn[nCol] : nullptr;
}

// Heading rows answer with the column object itself instead of the cell's own lParam, and row 0
// does so even when there are no fixed rows. GetColumnIndexes and FindColumnIndexByObject rely on
// this when they scan row 0.
LPARAM CKqGridTable::GetItemData(int nRow, int nCol) {
  if (nRow == 0 || (nRow >= 0 && nRow < m_nFixedRows)) return reinterpret_cast<LPARAM>(GetColumnObject(nCol));
  return CKqGridCtrl::GetItemData(nRow, nCol);
}

// An unknown id gives index -1, which GetColumnObject turns into a null pointer.
jwTableColume* CKqGridTable::FindColumnByID(WORD nColumnID, int* pIndex) {
  const int index = FindColumnIndex(nColumnID);
  if (pIndex) *pIndex = index;
  return GetColumnObject(index);
}

jwTableColume* CKqGridTable::GetColumnByID(WORD nColumnID) { return FindColumnByID(nColumnID, nullptr); }

int CKqGridTable::GetColumnIndexByID(WORD nColumnID) {
  int index = -1;
  FindColumnByID(nColumnID, &index);
  return index;
}

// Compares pointers, not ids, so a second object with the same id does not match.
int CKqGridTable::FindColumnIndexByObject(jwTableColume* pColumn) {
  if (pColumn == nullptr) return -1;
  for (int c = 0; c < m_nCols; ++c)
    if (reinterpret_cast<jwTableColume*>(GetItemData(0, c)) == pColumn) return c;
  return -1;
}

BOOL CKqGridTable::OnColumnAdded(WORD nColumnID, int nCol) {
  if (nCol < 0) return 1;
  auto* pColumn = new jwTableColume(nColumnID);
  pColumn->col = nCol;
  // A position past the end appends: column 9 of a table with 5 goes in at 5. The array owns the
  // new object, and OnColumnDeleted frees it.
  m_ayColumn.InsertAt(std::min<INT_PTR>(nCol, m_ayColumn.GetSize()), pColumn);
  RebuildColumnIndex();
  return nCol;
}

// The new column repeats the source's id, row and state. Its text and widths are those the
// constructor gives it, not the source's.
BOOL CKqGridTable::OnColumnInserted(int nSrcCol, int nNewCol) {
  jwTableColume* pSource = GetColumnObject(nSrcCol);
  if (pSource == nullptr || nNewCol < 0) return FALSE;
  auto* pColumn = new jwTableColume(pSource->m_nColumnID);
  pColumn->row = pSource->row;
  pColumn->col = nNewCol;
  pColumn->m_nState = pSource->m_nState;
  m_ayColumn.InsertAt(std::min<INT_PTR>(nNewCol, m_ayColumn.GetSize()), pColumn);
  RebuildColumnIndex();
  return TRUE;
}

// Also moves a column, since an id already present is removed first. The position counts in the
// array after that removal: moving A to 2 in A B C D leaves B C D, then gives B C A D. The old
// object is deleted and a fresh one made, so pointers to it die and its state and width are not
// carried over.
void CKqGridTable::InsertColumnAt(int nPosition, WORD nColumnID) {
  for (INT_PTR i = 0; i < m_ayColumn.GetSize(); ++i)
    if (m_ayColumn[i]->m_nColumnID == nColumnID) {
      delete m_ayColumn[i];
      m_ayColumn.RemoveAt(i);
      break;
    }
  const INT_PTR at = std::clamp<INT_PTR>(nPosition, 0, m_ayColumn.GetSize());
  m_ayColumn.InsertAt(at, new jwTableColume(nColumnID));
  RebuildColumnIndex();
}

// Changes the grid's side only: widths, cells and column count. m_ayColumn is left as it is. A
// negative position appends, while one at or beyond the present count is refused with -1.
int CKqGridTable::InsertGridColumn(jwTableColume* pColumn, int nPosition, BOOL bFit, int, GRID_ITEM* pSource) {
  if (nPosition >= m_nCols || pColumn == nullptr) return -1;
  const int at = nPosition < 0 ? m_nCols : nPosition;
  if (m_nRows == 0) SetRowCount(1);
  // Looked up before the insert shifts the columns to its right.
  const int shown = FindColumnIndexByObject(pColumn);
  m_arColWidths.InsertAt(at, 0u);
  // Each row's new cell comes from the first source that applies: the caller's item, a copy of the
  // cell where this column is already shown, the column itself for the heading, or an empty item.
  // In virtual mode no cells are inserted.
  if (!m_bVirtualMode) {
    for (int r = 0; r < m_nRows; ++r) {
      GRID_ROW* pRow = GetRow(r);
      if (pRow == nullptr) continue;
      CGridCell* pCell = nullptr;
      CGridCell* pShown = shown >= 0 && shown < pRow->GetSize() ? pRow->GetAt(shown) : nullptr;
      if (pSource) {
        pCell = CreateCellFromItem(r, at, pSource);
      } else if (pShown) {
        pCell = CreateCell(r, at);
        pCell->state = pShown->state;
        pCell->szText = pShown->szText;
        pCell->szText2 = pShown->szText2;
        pCell->lParam = pShown->lParam;
      } else if (r == 0) {
        pCell = CreateCellFromItem(r, at, pColumn);
      } else {
        const GRID_ITEM empty;
        pCell = CreateCellFromItem(r, at, &empty);
      }
      pRow->InsertAt(at, pCell);
    }
  }
  // Raised before the heading and width are touched, because an appended column's index equals the
  // old count.
  ++m_nCols;
  if (CGridCell* pHeading = GetCell(0, at)) {
    pHeading->lParam = reinterpret_cast<LPARAM>(pColumn);
    pHeading->szText = pColumn->m_strText;
  }
  SetColumnWidth(at, GetDefColumnWidth(at));
  // The focus stays on the column it was on: with the focus in column 3, an insert at 2 moves it
  // to 4.
  if (m_idCurrentCell.IsValid() && m_idCurrentCell.col >= at) ++m_idCurrentCell.col;
  if (bFit)
    FitColumnToCells(at);
  else
    ResetScrollBars();
  if (shown >= 0) RefreshPage(0, 0);
  return at;
}

BOOL CKqGridTable::OnColumnDeleted(int nCol) {
  if (nCol < 0 || nCol >= m_ayColumn.GetSize()) return FALSE;
  delete m_ayColumn[nCol];
  m_ayColumn.RemoveAt(nCol);
  RebuildColumnIndex();
  return TRUE;
}

void CKqGridTable::RemoveColumns(int nFirst, int nLast) {
  const int n = (int)m_ayColumn.GetSize();
  // As first or last column, -1 stands for the start or the end of the array.
  if (nFirst == -1) nFirst = 0;
  if (nLast == -1) nLast = n;
  nFirst = std::clamp(nFirst, 0, n);
  nLast = std::clamp(nLast, nFirst, n);
  for (int i = nFirst; i < nLast; ++i) delete m_ayColumn[i];
  m_ayColumn.RemoveAt(nFirst, n - nFirst);
  // AddColumn counts the fixed columns up again from zero as they are added.
  m_nFixedCols = 0;
  RebuildColumnIndex();
}

namespace {

// Where a fixed column goes among the fixed columns already there.
int FixedColumnPosition(CKqGridTable* t, WORD id) {
  // Searches the array itself and not the index, which AddColumn does not keep current while it
  // builds the columns.
  auto indexOf = [t](WORD other) {
    for (int i = 0; i < t->m_ayColumn.GetSize(); ++i)
      if (t->m_ayColumn[i]->m_nColumnID == other) return i;
    return -1;
  };
  // A missing neighbour must stay -1; adding one to it would give 0, which counts as a real
  // position.
  auto after = [&](WORD other) {
    const int i = indexOf(other);
    return i < 0 ? -1 : i + 1;
  };
  auto before = [&](WORD other) { return indexOf(other); };
  // Takes the first neighbour that exists, or the front of the table when none does.
  auto first = [](std::initializer_list<int> tries) {
    for (int p : tries)
      if (p >= 0) return p;
    return 0;
  };
  switch (id) {
    // With sequence and info mark present, the name finds no code column and goes after the mark,
    // at 2. A code added next goes before the name, also at 2, giving sequence, mark, code, name.
    case kColName: return first({after(kColCode), after(kColInfoMark), after(kColSequence)});
    case kColCode: return first({before(kColName), after(kColInfoMark), after(kColSequence)});
    case kColInfoMark: return first({after(kColSequence), before(kColName), before(kColCode)});
    case kColArrow: return first({after(kColName), before(kColCode), before(kColSequence)});
    default: return 0;
  }
}

}  // namespace

// An id without a registered column definition, or one already in the table, is ignored. The id
// index is not updated here, so a rebuild has to follow before lookups by id.
void CKqGridTable::AddColumn(WORD nColumnID) {
  if (jwTableColumnBase::GetByKey(nColumnID) == nullptr) return;
  for (int i = 0; i < m_ayColumn.GetSize(); ++i)
    if (m_ayColumn[i]->m_nColumnID == nColumnID) return;
  auto* pColumn = new jwTableColume(nColumnID);
  if (!IsFixedColumnID(nColumnID)) {
    m_ayColumn.Add(pColumn);
    return;
  }
  // Fixed columns are placed beside other fixed ones or at the front, while the rest are appended.
  // That keeps the first m_nFixedCols entries the fixed ones, as loops over the fixed cells
  // assume.
  ++m_nFixedCols;
  m_ayColumn.InsertAt(FixedColumnPosition(this, nColumnID), pColumn);
}

// ---- setup -------------------------------------------------------------------------------

int CKqGridTable::SetupTable(DealInitDataParam* pParam) {
  // The flags are independent and may be combined. Columns come first because the row steps below
  // write into the fixed columns they create.
  if (pParam == nullptr) return 0;
  const DWORD flags = pParam->dwFlags;
  if (flags & TABLE_SETUP_COLUMNS) {
    ResetTableState();
    OnColumnsChanged(CString(pParam->strColumnSet));
    const int nCols = (int)m_ayColumn.GetSize();
    pParam->nCols = nCols;
    if (nCols > 0) {
      const int nFixedCols = m_nFixedCols;
      SetRowCount(pParam->nRows);
      SetColumnCount(nCols);
      SetFixedColumnCount(nFixedCols);
      SetFixedRowCount(pParam->nFixedRows);
      // Every heading row of a column shows that column's own record.
      for (int r = 0; r < pParam->nFixedRows && r < m_nRows; ++r)
        for (int c = 0; c < nCols; ++c) {
          jwTableColume* pColumn = m_ayColumn[c];
          // A column has one object for all its heading rows, so after the loop row holds the last
          // of them: 1 when there are two.
          pColumn->row = r;
          pColumn->col = c;
          if (CGridCell* pCell = GetCell(r, c)) {
            pCell->lParam = reinterpret_cast<LPARAM>(pColumn);
            pCell->szText = pColumn->m_strText;
          }
        }
      for (int c = 0; c < nCols; ++c) InitColumnWidth(c);
      RecalcRowArea();
      ResetScrollBars();
    }
  }
  const int n = (int)m_ayStock.GetSize();
  if (flags & TABLE_SETUP_STOCK_ROWS) {
    if (m_nPagingMode) {
      RebuildPages(n, -1, 0);
    } else if (m_bVirtualMode) {
      SetRowCount(n);
    } else {
      // A long list is filled in two steps so the first rows show at once. With 200 stocks, 30
      // rows are filled now, 200 is kept in m_nDelayParam and a one-second timer is set. Without a
      // window there is no timer, and m_nDelayTimer is 0.
      FillRows(std::min(n, 30), TRUE);
      if (n >= 30) {
        m_nDelayParam = n;
        if (m_nDelayTimer && m_hWnd) KillTimer(m_nDelayTimer);
        m_nDelayTimer = m_hWnd ? SetTimer(kDelayTimer, 1000, nullptr) : 0;
      }
    }
  }
  if (flags & TABLE_SETUP_STOCK_ROWS_PLAIN) {
    if (m_nPagingMode) {
      RebuildPages(n, -1, 0);
    } else {
      SetRowCount(m_nFixedRows + n);
      for (int r = m_nFixedRows; r < m_nRows && r < n; ++r) {
        StockUserInfo* pStock = m_ayStock[r];
        if (pStock == nullptr) continue;
        for (int c = 0; c < m_nFixedCols; ++c) {
          jwTableColume* pColumn = GetColumnObject(c);
          SetItemText(r, c, pColumn && pColumn->m_nColumnID == kColCode ? CPublicData::GetDispCode(&pStock->m_stockCode)
                                                                         : pStock->GetName());
        }
      }
    }
  }
  if ((flags & TABLE_SETUP_RECORDS_MASK) && pParam->nRows >= 0) {
    if (m_nPagingMode) {
      // Here nRows counts records without the headings. 100 records under one heading row make a
      // total of 101, and a table that starts at its last record starts at 100; otherwise -1 is
      // passed.
      const int total = pParam->nRows + m_nFixedRows;
      RebuildPages(total, StartsAtLastRecord((int)flags) ? total - 1 : -1, (int)flags);
    } else {
      SetRowCount(m_nFixedRows + pParam->nRows);
      const CString empty = CPublicData::ZetGetszEmptyText();
      for (int r = m_nFixedRows; r < m_nFixedRows + pParam->nRows; ++r)
        for (int c = 0; c < m_nFixedCols; ++c) SetItemText(r, c, empty);
    }
  }
  return 0;
}

// With several column blocks the request is scaled: 30 rows in 2 blocks become 60.
void CKqGridTable::FillRows(int nRows, BOOL bFromStart) {
  if (m_nColumnBlocks > 1) nRows *= m_nColumnBlocks;
  // Read before SetRowCount changes m_nRows. When not filling from the start, only the rows added
  // by this call are filled.
  const int first = bFromStart ? 0 : m_nRows;
  SetRowCount(nRows);
  const int top = GetTopleftNonFixedCell().row;
  const CCellRange visible = GetVisibleNonFixedCellRange();
  // Without a valid visible range, rows up to 25 are treated as visible.
  const int last = visible.maxRow >= 0 ? visible.maxRow : 25;
  for (int r = first; r < nRows && r < m_ayStock.GetSize(); ++r) {
    StockUserInfo* pStock = m_ayStock[r];
    if (pStock == nullptr) continue;
    for (int c = 0; c < m_nFixedCols; ++c) SetStockCell(r, c, GetCell(r, c), pStock, -1, FALSE, 0);
    // Value cells are emptied only in visible rows, so figures from a row's former stock do not
    // stand beside the new name.
    if (r >= top && r <= last)
      for (int c = m_nFixedCols; c < m_nCols; ++c)
        if (CGridCell* pCell = GetCell(r, c)) {
          pCell->state = 0;
          pCell->szText.Empty();
          pCell->szText2.Empty();
        }
  }
}

// ---- the fixed cells of a stock ------------------------------------------------------------

CString CKqGridTable::SetStockCell(int nRow, int nCol, CGridCell* pCell, StockUserInfo* pStock, int nSequence,
                                   int nRedraw, int) {
  // Fills the cells that come from the stock or from local data. Any other column keeps its cell
  // and returns the text already there, since quote records supply those values. A null stock is
  // allowed: name, code and previous close then become empty, and the name and code cells carry a
  // null lParam.
  jwTableColume* pColumn = GetColumnObject(nCol);
  if (pColumn == nullptr || pCell == nullptr) return CString();
  const WORD id = pColumn->m_nColumnID;
  CString text;
  if (IsFinanceColumnID(id)) {
    pCell->state = 0;
    pCell->szText.Empty();
    pCell->szText2.Empty();
    double value = kNoValue;
    // In a table sorted locally by this column the value comes from the sort's own records, less
    // the nKept rows: sequence 12 with 2 kept asks for record 10. A sequence of -1, or a sort
    // without records, falls back to the stock's stored finance data; if that is missing too,
    // kNoValue goes to the formatter.
    if (m_LocalSort.nColumnID == id && m_LocalSort.pRecords != nullptr && nSequence >= 0) {
      value = GetLocalSortValue(nSequence - m_LocalSort.nKept, pStock);
    } else if (pStock) {
      if (auto* pFinance = reinterpret_cast<CKqFinanceData*>(CKqDisk::GetFinaceData(&pStock->m_stockCode, -1)))
        value = pFinance->GetDataByID(id).m_dData;
    }
    text = FormatFinanceValue(value);
  } else if (id == kColName) {
    if (pStock) text = pStock->GetName();
    pCell->lParam = reinterpret_cast<LPARAM>(pStock);
  } else if (id == kColCode) {
    if (pStock) text = CPublicData::GetDispCode(&pStock->m_stockCode);
    pCell->lParam = reinterpret_cast<LPARAM>(pStock);
  } else if (id == kColPrevClose) {
    if (pStock) {
      char buf[CPublicData::kLongToStringMax];
      CPublicData::LongToString((int)pStock->m_prevClose, (int)pStock->m_prevClose,
                                (int)CStockManager::GetStockPriceUnit(&pStock->m_stockCode),
                                CStockManager::GetStockPriceDecimal(&pStock->m_stockCode), buf);
      text = buf;
    }
  } else if (id == kColSequence) {
    // With -1 the number comes from the row, counting from 1 below the headings: row 5 under one
    // heading row shows 5. Any other sequence is shown as given.
    text.Format("%i", nSequence == -1 ? nRow - m_nFixedRows + 1 : nSequence);
  } else if (id == kColInfoMark) {
    text = pStock && IsInfoMarked(pStock) ? "*" : " ";
  } else if (id == kColArrow) {
    text = "!";
  } else if (id >= kColSpotFirst && id <= kColSpotLast) {
    // The column's title is the lookup key, so changing a heading through SetCellText also changes
    // which value is fetched.
    if (pStock) text = g_extendManager.GetExtendValue(pStock->GetCode(), pColumn->m_strText);
  } else {
    return pCell->szText;
  }
  pCell->szText = text;
  pCell->szText2 = text;
  WidenColumnForText(nCol, text.GetLength());
  if (nRedraw) RedrawCell(nRow, nCol);
  return text;
}

// m_nFitWidth is counted in characters and gathers the widest text since the last FitColumnWidths;
// 0 means nothing measured yet. A title of 4 starts it at 5, and a text of 9 raises it to 10.
void CKqGridTable::WidenColumnForText(int nIndex, int nTextLength) {
  jwTableColume* pColumn = GetColumnObject(nIndex);
  if (pColumn == nullptr) return;
  CString title;
  if (!m_mapColumnTitle.Lookup((long)pColumn->m_nColumnID, title)) title = pColumn->m_strText;
  const int titleLength = title.GetLength();
  if (pColumn->m_nFitWidth == 0) pColumn->m_nFitWidth = titleLength + 1;
  pColumn->m_nFitWidth = std::max(pColumn->m_nFitWidth, nTextLength + 1);
  // Room for two more characters in the sort column's heading. A title of 4 at width 5 becomes 7,
  // which no longer meets the test, so repeated calls do not add it again.
  if (nIndex == m_nSortColumn && pColumn->m_nFitWidth < titleLength + 2) pColumn->m_nFitWidth += 2;
}

// Returns 1 when sized, 0 when there are no widths or the index is out of range, and -2 when no
// column has the id.
int CKqGridTable::AutoSizeColumn(int nColumn, int nChars, int nExtraPixels, BOOL bByIndex) {
  if (m_arColWidths.GetSize() == 0) return 0;
  CArray<int, int> indexes;
  if (bByIndex) {
    if (nColumn < 0 || nColumn >= m_nCols) return 0;
    indexes.Add(nColumn);
  } else if (GetColumnIndexes((WORD)nColumn, indexes) == 0) {
    return -2;
  }
  for (INT_PTR i = 0; i < indexes.GetSize(); ++i) {
    const int col = indexes[i];
    SetColumnWidth(col, GetCharCountExtent(m_nFixedRows, col, nullptr, nChars).cx + nExtraPixels);
  }
  return 1;
}

// Turns the widths gathered by WidenColumnForText into column widths and clears them for the next
// round, so it belongs after an answer's cells have been written.
void CKqGridTable::FitColumnWidths() {
  const int n = (int)m_ayColumn.GetSize();
  if (n == 0 || m_hWnd == nullptr) return;
  CDC* pDC = CWnd::GetDC();
  if (pDC == nullptr) return;
  CFont* pOld = pDC->SelectObject(GetGridFont(1));
  // At least 1, because the width is a divisor below.
  const int charWidth = std::max(1, (int)pDC->GetTextExtent("0", 1).cx);
  pDC->SelectObject(pOld);
  CWnd::ReleaseDC(pDC);

  CRect client;
  GetClientRect(&client);
  // Columns not measured this round count with their present width, since they still take up
  // space.
  const int widths = [&] {
    int total = 0;
    for (int i = 0; i < n; ++i) total += m_ayColumn[i]->m_nFitWidth ? m_ayColumn[i]->m_nFitWidth : m_ayColumn[i]->GetColWidth();
    return total;
  }();
  // One and a half characters stay free at the edge. With characters of 8 pixels and a client
  // width of 812, 800 pixels remain, or 100 characters; columns needing 90 leave 10 spare.
  const int available = client.Width() - charWidth * 3 / 2;
  const int spare = available / charWidth - widths;
  for (int i = 0; i < n; ++i) {
    jwTableColume* pColumn = m_ayColumn[i];
    if (pColumn->m_nFitWidth == 0) continue;
    int extra = 0;
    // With 8 columns, 3 spare characters widen the first three by one each, while 20 widen each
    // measured column by 2 and leave the remainder unused. With nothing to spare the columns keep
    // their full measured width.
    if (spare >= 1 && spare < n)
      extra = i < spare ? 1 : 0;
    else if (spare >= 1)
      extra = spare / n;
    int width = pColumn->m_nFitWidth + extra;
    // These three columns have set widths, whatever was measured or spare.
    if (pColumn->m_nColumnID == kColInfoMark) width = 1;
    if (pColumn->m_nColumnID == kColArrow) width = 6;
    if (pColumn->m_nColumnID == kColCode) width = 9;
    // The width is stored as a char, so 127 is the most it can hold.
    pColumn->SetColWidth((char)std::min(width, 127));
    pColumn->m_nFitWidth = 0;
    // Comes after SetColWidth, so that the grid column is set up from the new width.
    InitColumnWidth(i);
  }
  ResetScrollBars();
}
