// The grid's shape: row and column counts, fixed rows and columns, insertion and deletion,
// and the parking of rows a shrink cuts off.
#include "tables/grid/KqGridCtrl.h"

#include <algorithm>

#include "tables/columns/jwTableColume.h"

namespace {

// The cells come straight from new here, while InsertRow and SetColumnCount get theirs from
// CreateCell. The caller takes over the row.
GRID_ROW* NewRow(int nCols) {
  GRID_ROW* pRow = new GRID_ROW;
  pRow->SetSize(nCols);
  for (int c = 0; c < nCols; ++c) pRow->SetAt(c, new CGridCell);
  return pRow;
}

}  // namespace

// ---- parked rows ---------------------------------------------------------------------------

void CKqGridCtrl::FreeReleasedRows() {
  // The parked array is a copy of the whole row table, but only the slots from nFirst up to nLast
  // were cut off; the pointers below nFirst are still in use by m_RowData and must not be deleted.
  // A shrink from 10 rows to 6 leaves nFirst 6 and nLast 10, so rows 6 to 9 are freed. Zeroing
  // both bounds makes a second call do nothing.
  RowReleaseList& parked = m_ReleasedRows;
  for (int r = parked.nFirst; r < parked.nLast && r < parked.rows.GetSize(); ++r) delete parked.rows[r];
  parked.rows.RemoveAll();
  parked.nFirst = parked.nLast = 0;
}

// Code that found a cell just before a shrink may still read it for a moment; the cut rows
// are freed by the release timer, the next shrink or the destructor.
void CKqGridCtrl::ParkRows(int nFirst) {
  // There is room for one batch, so the rows of an earlier shrink go first. The call must come
  // before m_RowData is resized, since the copy made here is what keeps the cut pointers
  // reachable.
  FreeReleasedRows();
  m_ReleasedRows.nFirst = nFirst;
  m_ReleasedRows.nLast = (int)m_RowData.GetSize();
  m_ReleasedRows.rows.Copy(m_RowData);
  if (m_hWnd) {
    if (m_nReleaseTimerID) KillTimer(m_nReleaseTimerID);
    m_nReleaseTimerID = SetTimer(GRID_TIMER_RELEASE, GRID_RELEASE_DELAY_MS, nullptr);
  }
}

// Returns FALSE for a timer that is not its own. Clearing the stored ID keeps ParkRows from
// killing a timer that has already ended.
BOOL CKqGridCtrl::OnReleaseTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != GRID_TIMER_RELEASE) return FALSE;
  KillTimer(nIDEvent);
  m_nReleaseTimerID = 0;
  FreeReleasedRows();
  return TRUE;
}

// ---- counts --------------------------------------------------------------------------------

BOOL CKqGridCtrl::SetRowCount(int nRows, int) {
  if (nRows < 0) AfxThrowInvalidArgException();
  if (nRows == m_nRows) return TRUE;
  // The fixed count and the focus are brought inside the new row count first, so neither refers to
  // a row that is about to go.
  m_nFixedRows = std::min(m_nFixedRows, nRows);
  if (m_idCurrentCell.row >= nRows) SetFocusCell(-1, -1);

  const int nOld = m_nRows;
  // Parking has to precede the SetSize below, which drops the cut pointers from the table without
  // deleting the rows they point to.
  if (nRows < nOld && !m_bVirtualMode) ParkRows(nRows);

  m_arRowHeights.SetSize(nRows);
  m_nRows = nRows;
  if (!m_bVirtualMode) m_RowData.SetSize(nRows);
  // Runs on growth alone; after a shrink nOld is above nRows and the loop body is skipped. In
  // virtual mode a new row gets a height but no cells.
  for (int r = nOld; r < nRows; ++r) {
    m_arRowHeights[r] = (UINT)(r < m_nFixedRows ? GetHeadingRowHeight(r) : m_nDefRowHeight);
    if (!m_bVirtualMode) m_RowData[r] = NewRow(m_nCols);
  }
  if (m_hWnd && (m_dwGridFlags & GVF_ALLOWDRAW)) ResetScrollBars();
  return TRUE;
}

BOOL CKqGridCtrl::SetColumnCount(int nCols, int) {
  if (nCols < 0) AfxThrowInvalidArgException();
  if (nCols == m_nCols) return TRUE;
  m_nFixedCols = std::min(m_nFixedCols, nCols);
  if (m_idCurrentCell.col >= nCols) SetFocusCell(-1, -1);

  const int nOld = m_nCols;
  // Unlike cut rows, cut cells are not parked: they are emptied and deleted at once, so a cell
  // pointer from these columns is dead after this call.
  if (nCols < nOld && !m_bVirtualMode) {
    for (int r = 0; r < m_RowData.GetSize(); ++r) {
      GRID_ROW* pRow = m_RowData[r];
      if (pRow == nullptr) continue;
      for (int c = nCols; c < nOld && c < pRow->GetSize(); ++c) {
        EmptyCell(pRow->GetAt(c), r, c);
        delete pRow->GetAt(c);
        pRow->SetAt(c, nullptr);
      }
    }
  }
  m_nCols = nCols;
  m_arColWidths.SetSize(nCols);
  // Every stored row is widened before the loop below puts new cells into it by index.
  if (!m_bVirtualMode)
    for (int r = 0; r < m_RowData.GetSize(); ++r)
      if (m_RowData[r]) m_RowData[r]->SetSize(nCols);
  for (int c = nOld; c < nCols; ++c) {
    m_arColWidths[c] = (UINT)GetDefColumnWidth(c);
    if (!m_bVirtualMode)
      for (int r = 0; r < m_RowData.GetSize(); ++r)
        if (m_RowData[r]) m_RowData[r]->SetAt(c, CreateCell(r, c));
  }
  if (m_hWnd) {
    ResetScrollBars();
    Invalidate();
  }
  return TRUE;
}

BOOL CKqGridCtrl::SetFixedRowCount(int nFixedRows) {
  // Asking for more fixed rows than there are makes the grid grow to that number. The focus is
  // then dropped if it would lie in a fixed row, as the current cell belongs to the data rows.
  if (nFixedRows > m_nRows && !SetRowCount(nFixedRows)) return FALSE;
  if (m_idCurrentCell.row >= 0 && m_idCurrentCell.row < nFixedRows) SetFocusCell(-1, -1);
  m_nFixedRows = nFixedRows;
  if (m_hWnd && (m_dwGridFlags & GVF_ALLOWDRAW)) Invalidate();
  return TRUE;
}

BOOL CKqGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols)) return FALSE;
  if (m_idCurrentCell.col >= 0 && m_idCurrentCell.col < nFixedCols) SetFocusCell(-1, -1);
  m_nFixedCols = nFixedCols;
  if (m_hWnd && (m_dwGridFlags & GVF_ALLOWDRAW)) Invalidate();
  return TRUE;
}

// ---- insertion -----------------------------------------------------------------------------

int CKqGridCtrl::InsertRow(LPCTSTR lpszHeading, int nRow) {
  // A negative nRow appends, while an index at or past the end is refused: with 5 rows, -1 adds
  // row 5 but 5 itself returns -1.
  if (nRow >= 0 && nRow >= m_nRows) return -1;
  // The heading text goes into column 0, so a grid without columns gets one first.
  if (m_nCols == 0) SetColumnCount(1);
  const int nNew = nRow < 0 ? m_nRows : nRow;
  m_arRowHeights.InsertAt(nNew, (UINT)m_nDefRowHeight);
  if (!m_bVirtualMode) {
    GRID_ROW* pRow = new GRID_ROW;
    pRow->SetSize(m_nCols);
    m_RowData.InsertAt(nNew, pRow);
  }
  // The count goes up before the cells are created and the text is set, so the new index already
  // counts as a row of the grid.
  ++m_nRows;
  if (!m_bVirtualMode)
    for (int c = 0; c < m_nCols; ++c) m_RowData[nNew]->SetAt(c, CreateCell(nNew, c));
  SetItemText(nNew, 0, lpszHeading ? lpszHeading : "", 0);
  m_arRowHeights[nNew] = (UINT)m_nDefRowHeight;
  ResetScrollBars();
  return nNew;
}

int CKqGridCtrl::InsertColumnCopy(int nSrcCol, int nCol, BOOL bResetScrollBars) {
  if (nCol >= 0 && nCol >= m_nCols) return -1;
  if (nSrcCol < 0 || nSrcCol >= m_nCols) return -1;
  // The selection is kept by cell position, so it is cleared before the columns shift.
  SetSelectedRange(-1, -1, -1, -1);
  if (m_nRows == 0) SetRowCount(1);
  const int nNew = nCol < 0 ? m_nCols : nCol;
  m_arColWidths.InsertAt(nNew, (UINT)GetColumnWidth(nSrcCol));
  if (!m_bVirtualMode) {
    for (int r = 0; r < m_nRows; ++r) {
      GRID_ROW* pRow = GetRow(r);
      if (pRow == nullptr) return -1;
      // The source is read before the new cell is inserted, so nSrcCol keeps its old meaning even
      // when the copy lands in front of it. Copying column 4 to place 2 reads cell 4 in each row,
      // which then moves to 5.
      CGridCell* pSrc = pRow->GetAt(nSrcCol);
      CGridCell* pCell = CreateCell(r, nNew);
      if (pSrc) {
        pCell->state = pSrc->state;
        pCell->szText = pSrc->szText;
        pCell->szText2 = pSrc->szText2;
        pCell->lParam = pSrc->lParam;
      }
      pRow->InsertAt(nNew, pCell);
    }
  }
  ++m_nCols;
  OnColumnInserted(nSrcCol, nNew);
  if (bResetScrollBars) ResetScrollBars();
  return nNew;
}

int CKqGridCtrl::InsertColumnById(WORD nColumnID, int nCol, BOOL bResetScrollBars) {
  if (nCol >= 0 && nCol >= m_nCols) return -1;
  // A column ID may occur once in the grid. The duplicate is reported as -2, apart from the -1 of
  // a bad position, and before anything has changed.
  if (GetColumnByID(nColumnID) != nullptr) return -2;
  const int nWidth = GetCatalogueColumnWidth(nColumnID);
  SetSelectedRange(-1, -1, -1, -1);
  if (m_nRows == 0) SetRowCount(1);
  const int nNew = nCol < 0 ? m_nCols : nCol;
  m_arColWidths.InsertAt(nNew, (UINT)nWidth);
  if (!m_bVirtualMode) {
    for (int r = 0; r < m_nRows; ++r) {
      GRID_ROW* pRow = GetRow(r);
      if (pRow == nullptr) return -1;
      pRow->InsertAt(nNew, CreateCell(r, nNew));
    }
  }
  ++m_nCols;
  OnColumnAdded(nColumnID, nNew);
  if (bResetScrollBars) ResetScrollBars();
  return nNew;
}

// ---- deletion ------------------------------------------------------------------------------

BOOL CKqGridCtrl::DeleteRow(int nRow) {
  if (nRow < 0 || nRow >= m_nRows) return FALSE;
  if (!m_bVirtualMode && GetRow(nRow) == nullptr) return FALSE;
  // Taken before the selection is reset, so the focus is judged below by where it stood on entry.
  const CCellID focus = m_idCurrentCell;
  ResetSelectedRange();
  if (!m_bVirtualMode) {
    delete m_RowData[nRow];
    m_RowData.RemoveAt(nRow);
  }
  m_arRowHeights.RemoveAt(nRow);
  --m_nRows;
  if (nRow < m_nFixedRows) --m_nFixedRows;
  // The focus stays with its row: deleting row 3 moves a focus on row 7 to 6, and deleting row 7
  // itself leaves none.
  if (focus.row == nRow)
    SetFocusCell(-1, -1);
  else if (focus.row > nRow)
    SetFocusCell(focus.row - 1, focus.col);
  ResetScrollBars();
  return TRUE;
}

int CKqGridCtrl::DeleteColumn(int nCol, BOOL bResetScrollBars) {
  if (nCol < 0 || nCol >= m_nCols) return 0;
  SetSelectedRange(-1, -1, -1, -1);
  if (!m_bVirtualMode) {
    for (int r = 0; r < m_nRows; ++r) {
      GRID_ROW* pRow = GetRow(r);
      if (pRow == nullptr) return 0;
      if (nCol >= pRow->GetSize()) AfxThrowInvalidArgException();
      CGridCell* pCell = pRow->GetAt(nCol);
      EmptyCell(pCell, r, nCol);
      delete pCell;
      pRow->RemoveAt(nCol);
    }
  }
  // The width goes after the cells, then the count drops, so OnColumnDeleted below finds the grid
  // already without the column.
  m_arColWidths.RemoveAt(nCol);
  --m_nCols;
  if (nCol < m_nFixedCols) --m_nFixedCols;
  if (m_idCurrentCell.col == nCol)
    SetFocusCell(-1, -1);
  else if (m_idCurrentCell.col > nCol)
    SetFocusCell(m_idCurrentCell.row, m_idCurrentCell.col - 1);
  OnColumnDeleted(nCol);
  if (bResetScrollBars) ResetScrollBars();
  return 0;
}

BOOL CKqGridCtrl::DeleteNonFixedRows() {
  // Going from the bottom up leaves the indexes still to be visited unshifted. The first pass has
  // r equal to the row count, which DeleteRow refuses; with 4 rows and 1 fixed, rows 3, 2 and 1
  // then go.
  for (int r = m_nRows; r >= m_nFixedRows; --r) DeleteRow(r);
  m_nSortColumn = -1;
  return TRUE;
}

BOOL CKqGridCtrl::DeleteAllItems(BOOL bResetScrollBars) {
  for (INT_PTR i = 0; i < m_arPages.GetSize(); ++i) delete m_arPages[i];
  m_arPages.RemoveAll();
  m_nPageCount = 0;
  m_nCurPage = 0;
  // bResetScrollBars also decides whether the selection is reset here; the two selection maps
  // further down are emptied either way.
  if (bResetScrollBars) ResetSelectedRange();
  m_arRowHeights.RemoveAll();
  m_arColWidths.RemoveAll();
  if (!m_bVirtualMode)
    for (INT_PTR r = 0; r < m_RowData.GetSize(); ++r) delete m_RowData[r];
  m_RowData.RemoveAll();
  // Whatever was selected is gone with its rows.
  m_SelectedCellMap.RemoveAll();
  m_PrevSelectedCellMap.RemoveAll();
  SetFocusCell(-1, -1);
  m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
  if (bResetScrollBars) ResetScrollBars();
  return TRUE;
}
