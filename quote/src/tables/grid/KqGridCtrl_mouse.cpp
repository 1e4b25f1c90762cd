// The grid's mouse: hit tests across column blocks, the focus row that follows clicks,
// selection, divider drags that size rows and columns (and remember a row height), sorting
// by a heading click that keeps the focused stock in view, the start of row and column
// drags, auto-scroll while the button is held at an edge, the wheel and the icon buttons.
#include <algorithm>
#include <cstdlib>

#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

// The values held in m_nMouseMode. A move without a button sets the two "over divider" modes, a
// press turns them into sizing modes, and the release acts on the mode and goes back to kNothing.
// OnKeyDown compares with the plain numbers 0 and 14, so these must not be renumbered.
enum MouseMode {
  kNothing = 0,
  kSelectAll = 1,
  kSelectCols = 2,
  kSelectRows = 3,
  kSelectCells = 4,
  kOverRowDivider = 6,
  kSizingRow = 7,
  kOverColDivider = 8,
  kSizingCol = 9,
  kPressedFocus = 10,
  kDragRow = 13,
  kDragCol = 14,
};

constexpr UINT kIdsSystem = 30542;
constexpr UINT kIdsRowHeight = 30550;
constexpr UINT kIdsHeaderHeight = 30552;
// A dragged divider cannot make a row lower than this, in pixels.
constexpr int kMinRowHeight = 20;
constexpr WORD kIconColumnID = 10076;
constexpr UINT kCmdTechAnalysis = 30005;
constexpr UINT kCmdMinuteChart = 30006;
constexpr int64_t kContextHelpStyle = 0x10000000;
constexpr UINT kCmdContextHelp = 57669;
constexpr DWORD kHelpTipFlags = 0x1000000;

// The client's "what is this?" mode: the next click asks for help instead of acting.
bool InHelpMode() {
  CPublicData* data = GetZetPublicData();
  return data != nullptr && data->IsStyle(kContextHelpStyle);
}

// The tracking line of a divider drag, drawn by inverting so a second draw erases it.
void InvertLine(CKqGridCtrl* grid, bool vertical, int pos) {
  CRect rc;
  grid->GetClientRect(&rc);
  CDC* dc = grid->GetDC();
  if (dc == nullptr) return;
  if (vertical)
    dc->PatBlt(pos, rc.top, 2, rc.Height(), DSTINVERT);
  else
    dc->PatBlt(rc.left, pos, rc.Width(), 2, DSTINVERT);
  grid->ReleaseDC(dc);
}

// Clears the selected bit of each cell in the map before emptying it, since the map is the only
// list of the cells that carry the bit. m_PrevSelectedCellMap is not touched: callers that want it
// empty do that themselves.
void ClearSelection(CKqGridCtrl* grid) {
  POSITION pos = grid->m_SelectedCellMap.GetStartPosition();
  while (pos != nullptr) {
    ULONGLONG key;
    CCellID cell;
    grid->m_SelectedCellMap.GetNextAssoc(pos, key, cell);
    if (UINT* state = grid->GetItemStatePtr(cell.row, cell.col)) *state &= ~GVIS_SELECTED;
  }
  grid->Invalidate();
  grid->m_SelectedCellMap.RemoveAll();
}

}  // namespace

// ---- hit tests and focus ----------------------------------------------------------------

CCellID CKqGridCtrl::GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck) {
  CRect rcClient;
  GetClientRect(&rcClient);
  int nBlock = 0;
  // With several column blocks side by side, the point is moved into the first block and the block
  // number kept for later. A client width of 902 with 3 blocks gives blocks of 300: x 650 becomes
  // block 2 and x 50. The minimum puts the leftover pixels at the right, such as x 901, into the
  // last block.
  if (m_nColumnBlocks >= 2 && m_nRowsPerBlock > 0) {
    const int nBlockWidth = rcClient.Width() / m_nColumnBlocks;
    if (nBlockWidth > 0) {
      nBlock = std::min(point.x / nBlockWidth, (LONG)m_nColumnBlocks - 1);
      point.x -= nBlock * nBlockWidth;
    }
  }
  const CCellID topLeft = GetTopleftNonFixedCell();
  CCellID cell;

  const int nFixedWidth = GetFixedColumnWidth();
  // Row and column are found separately, and either may be -1 on its own, so callers test the
  // result with IsValid. Without bAllowFixedCellCheck a point over the fixed cells counts as a
  // miss.
  if (point.x < 0 || (!bAllowFixedCellCheck && point.x < nFixedWidth)) {
    cell.col = -1;
  } else if (point.x < nFixedWidth) {
    int x = 0, col = 0;
    for (; col < m_nFixedCols; ++col) {
      x += GetColumnWidth(col);
      if (x > point.x) break;
    }
    cell.col = col;
  } else {
    int x = nFixedWidth, col = topLeft.col;
    // Widths are added from the first scrolled column until the right edge lies beyond the point.
    // An edge pixel belongs to the next column: one spanning 0 to 49 does not hold x 50. Running
    // past the last column gives -1.
    for (; col < m_nCols; ++col) {
      x += GetColumnWidth(col);
      if (x > point.x) break;
    }
    cell.col = col < m_nCols ? col : -1;
  }

  const int nFixedHeight = GetFixedRowHeight();
  if (point.y < 0 || (!bAllowFixedCellCheck && point.y < nFixedHeight)) {
    cell.row = -1;
  } else if (point.y < nFixedHeight) {
    int y = 0, row = 0;
    for (; row < m_nFixedRows; ++row) {
      y += GetRowHeight(row);
      if (y > point.y) break;
    }
    cell.row = row;
  } else {
    int y = nFixedHeight, row = topLeft.row;
    // In a later block the walk stops after one block's worth of rows; in the first it may run to
    // the end of the table.
    const int nLast = nBlock > 0 ? std::min(m_nRows, m_nFixedRows + m_nRowsPerBlock) : m_nRows;
    for (; row < nLast; ++row) {
      y += GetRowHeight(row);
      if (y > point.y) break;
    }
    cell.row = row < nLast ? row : -1;
  }

  // Back from the first block to the real row: row 5 in block 2 with 20 rows per block is row 45.
  // The column is reported as 1 wherever the point lies in a later block, and its heading counts
  // as no cell.
  if (nBlock >= 1) {
    if (cell.row < 1) return CCellID(-1, -1);
    cell.row += m_nRowsPerBlock * nBlock;
    cell.col = 1;
    if (cell.row >= m_nRows) return CCellID(-1, -1);
  }
  return cell;
}

// Only records the cell, without checking or drawing it, and returns the one before. Callers pair
// it with SetRowFocus: off for the old row before, on for the new row after.
CCellID CKqGridCtrl::SetFocusCell(int nRow, int nCol) {
  CCellID old = m_idCurrentCell;
  m_idCurrentCell = CCellID(nRow, nCol);
  return old;
}

// Both the row and the column must be in view; a fixed row or column counts as in view for its own
// direction.
BOOL CKqGridCtrl::IsCellVisible(int nRow, int nCol) {
  if (!IsValid(nRow, nCol)) return FALSE;
  if (nRow < m_nFixedRows && nCol < m_nFixedCols) return TRUE;
  const CCellRange visible = GetVisibleNonFixedCellRange();
  return (nRow < m_nFixedRows || (nRow >= visible.minRow && nRow <= visible.maxRow)) &&
         (nCol < m_nFixedCols || (nCol >= visible.minCol && nCol <= visible.maxCol));
}

// ---- selection --------------------------------------------------------------------------

void CKqGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRedraw) {
  // Rebuilds the selection in three steps: the old cells lose their bit, the cells a Ctrl press
  // kept come back, and the new range is added. Dragging a range after a Ctrl press therefore adds
  // to what was selected.
  if (!(m_dwGridFlags & GVF_SELECTION)) return;
  const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);
  POSITION pos = m_SelectedCellMap.GetStartPosition();
  while (pos != nullptr) {
    ULONGLONG key;
    CCellID cell;
    m_SelectedCellMap.GetNextAssoc(pos, key, cell);
    if (UINT* state = GetItemStatePtr(cell.row, cell.col)) *state &= ~GVIS_SELECTED;
    // Cells inside the new range are left out here because the loop below redraws them anyway.
    if (!range.InRange(cell) && GetSafeHwnd() != nullptr) InvalidateCellRect(cell);
  }
  // The map holds exactly the cells whose selected bit is set, so that a selection made
  // here is what the range, copy and cut see, and one taken back is gone from them too.
  m_SelectedCellMap.RemoveAll();
  pos = m_PrevSelectedCellMap.GetStartPosition();
  while (pos != nullptr) {
    ULONGLONG key;
    CCellID cell;
    m_PrevSelectedCellMap.GetNextAssoc(pos, key, cell);
    if (UINT* state = GetItemStatePtr(cell.row, cell.col)) {
      *state |= GVIS_SELECTED;
      m_SelectedCellMap.SetAt(key, cell);
    }
  }
  BeginCellBatch();  // a forced redraw of the range paints its cells on one DC
  // A range that is not valid adds nothing, which is how ResetSelectedRange clears the selection
  // with -1 in all four places.
  if (range.IsValid())
    for (int r = nMinRow; r <= nMaxRow; ++r)
      for (int c = nMinCol; c <= nMaxCol; ++c)
        if (UINT* state = GetItemStatePtr(r, c)) {
          *state |= GVIS_SELECTED;
          m_SelectedCellMap.SetAt(GridCellKey(r, c), CCellID(r, c));
          if (GetSafeHwnd() != nullptr) {
            if (bForceRedraw)
              RedrawCell(r, c);
            else
              InvalidateCellRect(CCellID(r, c));
          }
        }
  EndCellBatch();
}

// The focus cell stays: row and column deletes, which reset the selection, move the focus
// with its row themselves. What a Ctrl press kept goes too: after a delete its cells may
// name other rows.
void CKqGridCtrl::ResetSelectedRange() {
  if (!(m_dwGridFlags & GVF_SELECTION)) return;
  // This must come first, or SetSelectedRange would select the kept cells again.
  m_PrevSelectedCellMap.RemoveAll();
  SetSelectedRange(-1, -1, -1, -1);
}

void CKqGridCtrl::SelectAllCells() { SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1); }

// The span runs from the selection's start cell to this one in either direction: start 5 and cell
// 2 select columns 2 to 5. SelectRows and SelectCells work the same way.
void CKqGridCtrl::SelectColumns(const CCellID& cell) {
  if (cell.col < m_nFixedCols) return;
  SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, cell.col), m_nRows - 1,
                   std::max(m_SelectionStartCell.col, cell.col));
}

void CKqGridCtrl::SelectRows(const CCellID& cell) {
  if (cell.row < m_nFixedRows) return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), m_nFixedCols,
                   std::max(m_SelectionStartCell.row, cell.row), m_nCols - 1);
}

void CKqGridCtrl::SelectCells(const CCellID& cell) {
  if (cell.row < m_nFixedRows || cell.col < m_nFixedCols) return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), std::min(m_SelectionStartCell.col, cell.col),
                   std::max(m_SelectionStartCell.row, cell.row), std::max(m_SelectionStartCell.col, cell.col));
}

// The mouse mode alone decides the shape of the selection, so it must be set before this call, as
// OnRowHeaderClick and OnHeadingClick do.
void CKqGridCtrl::OnSelecting(const CCellID& cell) {
  switch (m_nMouseMode) {
    case kSelectAll: SelectAllCells(); break;
    case kSelectCols: SelectColumns(cell); break;
    case kSelectRows: SelectRows(cell); break;
    case kSelectCells: SelectCells(cell); break;
    default: break;
  }
}

void CKqGridCtrl::OnRowHeaderClick(CCellID cell) {
  m_nMouseMode = cell.row < m_nFixedRows ? kSelectAll : kSelectRows;
  OnSelecting(cell);
}

void CKqGridCtrl::OnEditSelectAll() { SelectAllCells(); }
void CKqGridCtrl::OnEditCell(int, int, UINT) {}
// Tells whether the point is over the text itself rather than just in its cell, for data rows of
// the listed columns only. *pCell is written only when the answer is TRUE.
BOOL CKqGridCtrl::IsPointOnCellText(CPoint point, CCellID* pCell) {
  static const WORD kTextColumns[] = {10048, 10049, 10053, 10054, 10055, 10056, 10061, 10063};
  const CCellID cell = GetCellFromPt(point, TRUE);
  if (!IsValid(cell) || cell.row < m_nFixedRows) return FALSE;
  jwTableColume* pColumn = GetColumnObject(cell.col);
  if (pColumn == nullptr || std::find(std::begin(kTextColumns), std::end(kTextColumns), pColumn->GetColumnID()) ==
                                std::end(kTextColumns))
    return FALSE;
  const CString raw = GetItemText(cell.row, cell.col);
  // The trimmed copy serves only to find blank cells. The comparison with the placeholder and the
  // measuring use the text as it is, spaces included.
  CString text = raw;
  text.Trim();
  if (text.IsEmpty() || raw == CPublicData::ZetGetszEmptyText()) return FALSE;
  CRect rc;
  if (!GetCellRect(cell, &rc)) return FALSE;
  CDC* dc = GetDC();
  if (dc == nullptr) return FALSE;
  CFont* old = nullptr;
  if (CFont* font = GetCellFont(cell.row, cell.col)) old = dc->SelectObject(font);
  const CSize size = dc->GetTextExtent(raw);
  if (old != nullptr) dc->SelectObject(old);
  ReleaseDC(dc);
  // Where the painter puts the text: by the cell's alignment, inside the cell margin.
  const UINT format = *GetItemFormatPtr(cell.row, cell.col);
  // For a cell from 100 to 200 with a margin of 3 and text 40 wide, the text starts at 103 on the
  // left, 157 when right-aligned and 130 when centred. Right alignment is tested first, so it wins
  // if both bits are set.
  int left = rc.left + s_nCellMargin;
  if (format & DT_RIGHT)
    left = rc.right - s_nCellMargin - size.cx;
  else if (format & DT_CENTER)
    left = (rc.left + rc.right - size.cx) / 2;
  if (point.x < left || point.x >= left + size.cx) return FALSE;
  if (pCell != nullptr) *pCell = cell;
  return TRUE;
}
BOOL CKqGridCtrl::CanDragColumn(int, int) { return TRUE; }

// A column without a column object can be sorted as far as this test goes; SortByColumnKeepFocus
// refuses it later. 10076 is the icon column, which has nothing to sort by.
BOOL CKqGridCtrl::CanSortColumn(int, int nCol) {
  jwTableColume* pColumn = GetColumnObject(nCol);
  if (pColumn == nullptr) return TRUE;
  const WORD id = pColumn->GetColumnID();
  return id != 10073 && id != 10075 && id != 10076;
}

// ---- sorting by heading -------------------------------------------------------------------

void CKqGridCtrl::OnHeadingClick(CCellID cell, int nOrder) {
  // Outside list mode a heading click selects instead of sorting: the column, or the whole table
  // for a fixed column.
  if (!(m_dwGridFlags & GVF_LISTMODE)) {
    m_nMouseMode = cell.col >= m_nFixedCols ? kSelectCols : kSelectAll;
    OnSelecting(cell);
    return;
  }
  if (!(m_dwGridFlags & GVF_SORTARROW)) return;
  BeginWaitCursor();
  // -1 is a plain click: a new column starts ascending, and the same column again turns the order
  // round.
  if (nOrder != -1) {
    m_bSortAscending = nOrder ? 1 : 0;
  } else if (cell.col != m_nSortColumn) {
    m_nSortColumn = cell.col;
    m_bSortAscending = 1;
  } else {
    m_bSortAscending = !m_bSortAscending;
  }
  SortByColumnKeepFocus(m_nSortColumn, m_bSortAscending, TRUE);
  OnSorted();
  Invalidate();
  EndWaitCursor();
}

BOOL CKqGridCtrl::SortByColumnKeepFocus(int nCol, BOOL bAscending, BOOL bKeepFocus) {
  jwTableColume* pColumn = GetColumnObject(nCol);
  if (pColumn == nullptr || !IsWindowVisible()) return FALSE;
  m_dwSortFlags = pColumn->GetColFlags();
  if (m_dwSortFlags & 0x100000) return FALSE;

  // The selection is kept by row and column, so after the sort it would mark other stocks; it goes
  // before the rows move.
  ClearSelection(this);
  const CCellID focus = m_idCurrentCell;
  // The cell itself, not its row: the sort moves cells, so it finds the stock's new row.
  CGridCell* pFocusCell = IsValid(focus) ? GetCell(focus.row, nCol) : nullptr;
  // Taken before the sort, because the distance from the top row to the focus is what gets
  // restored afterwards.
  const int nTop = GetTopleftNonFixedCell().row;
  const BOOL bSorted = SortTextItems(nCol, bAscending, m_nFixedRows, -1);
  const int nFocusCol = std::max(m_LeftClickDownCell.col >= 0 ? m_LeftClickDownCell.col : focus.col, m_nFixedCols);

  // Following the stock needs a sort that succeeded and no page mode. Otherwise the focus keeps
  // its row number, whichever stock is there now.
  if (bKeepFocus && pFocusCell != nullptr && bSorted && m_nPagingMode == 0) {
    const int nRow = FindRowOfCell(pFocusCell, nCol);
    SetFocusCell(nRow, nFocusCol);
    m_PrevSelectedCellMap.RemoveAll();
    SetRowFocus(nullptr, nRow, nRow, TRUE, 0);
    // With the focus on row 8 and 3 at the top, the distance is 5; if the stock lands on row 20,
    // SetTopRow aims for row 15 at the top. A distance that does not fit above the new row is
    // replaced by one row, or by none for the first data row.
    const int nDistance = focus.row - nTop;
    if (nDistance >= 1 && nDistance < nRow)
      SetTopRow(nRow, nDistance);
    else if (nRow > m_nFixedRows)
      SetTopRow(nRow, 1);
    else
      SetTopRow(m_nFixedRows, 0);
  } else {
    const int nRow = std::max(focus.row, m_nFixedRows);
    SetFocusCell(nRow, nFocusCol);
    SetRowFocus(nullptr, nRow, nRow, TRUE, 0);
  }
  return bSorted;
}

// ---- buttons and moves --------------------------------------------------------------------

namespace {
// A column sized by hand keeps its width, in characters of its font, in the catalogue, so
// every table showing the column opens at that width; the heading may need new height.
void RememberWidthInCatalogue(CKqGridCtrl* grid, jwTableColume* column, int col, int width) {
  CDC* dc = grid->GetDC();
  if (dc == nullptr) return;
  CFont* old = nullptr;
  // The row index equal to the fixed row count is the first data row, so the width is counted in
  // the body font and not the heading's.
  if (CFont* font = grid->GetCellFont(grid->GetFixedRowCount(), col)) old = dc->SelectObject(font);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  if (old != nullptr) dc->SelectObject(old);
  if (tm.tmAveCharWidth > 0) {
    // Rounded up so the column does not come back narrower than it was dragged: 50 pixels at 7 per
    // character give 56 / 7 = 8. The count is stored in a char, hence the limit of 127.
    const int chars = (width + tm.tmAveCharWidth - 1) / tm.tmAveCharWidth;
    column->SetColWidth((char)std::min(chars, 127));
  }
  // Measured after the new width is stored and while the DC is still held. Only row 0 is adjusted.
  const int heading = grid->GetHeadingTextHeight(0, dc);
  if (heading > 0) grid->SetRowHeight(0, heading);
  grid->ReleaseDC(dc);
}
}  // namespace

void CKqGridCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (InHelpMode()) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
    return;
  }
  CRect rcClient;
  GetClientRect(&rcClient);
  // Moves outside the client area matter only while the left button is held, when a captured
  // divider drag may run past the edge.
  if (!rcClient.PtInRect(point) && !(nFlags & MK_LBUTTON)) return;
  if (m_nMouseMode == kDragRow || m_nMouseMode == kDragCol) return;

  if (!(nFlags & MK_LBUTTON)) {
    const CCellID cell = GetCellFromPt(point, TRUE);
    CRect rc;
    const bool haveRect = IsValid(cell) && GetCellRect(cell, &rc);
    const int range = m_nResizeCaptureRange;
    // A divider can be caught from both sides: with a range of 3, a cell from 100 to 180 reacts
    // from x 177 on and below x 103. Below 103 the divider belongs to the column on the left,
    // which OnLButtonDown allows for. Column 0 has none on its left.
    if (haveRect && cell.row < m_nFixedRows && !IsCustomHeading() && (m_dwGridFlags & GVF_COLRESIZE) &&
        CanDragColumn(cell.row, cell.col) &&
        (point.x >= rc.right - range || (cell.col != 0 && point.x < rc.left + range))) {
      // The cursor is loaded only when the mode changes, not on each move.
      if (m_nMouseMode != kOverColDivider) ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
      m_nMouseMode = kOverColDivider;
    } else if (haveRect && cell.col < m_nFixedCols && (m_dwGridFlags & GVF_ROWRESIZE) &&
               (point.y >= rc.bottom - range || (cell.row != 0 && point.y < rc.top + range))) {
      if (m_nMouseMode != kOverRowDivider) ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
      m_nMouseMode = kOverRowDivider;
    } else {
      if (m_nMouseMode != kNothing) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      m_nMouseMode = kNothing;
    }
    m_ptLastMouse = point;
    return;
  }
  if (!IsValid(m_LeftClickDownCell)) return;
  if (m_nMouseMode == kSizingRow) {
    // Inverting at the old place wipes the line and inverting at the new place draws it. This
    // works only while m_ptLastMouse is exactly where the line was last drawn, so it is updated
    // after both calls.
    InvertLine(this, false, m_ptLastMouse.y);
    InvertLine(this, false, point.y);
  } else if (m_nMouseMode == kSizingCol) {
    InvertLine(this, true, m_ptLastMouse.x);
    InvertLine(this, true, point.x);
  }
  m_ptLastMouse = point;
}

// The press decides the mode that OnLButtonUp later acts on, using the divider mode left by the
// last move. OnRButtonDown comes through here too, with MK_RBUTTON in nFlags.
void CKqGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  if (InHelpMode()) return;
  ActivateParentView(GetParentPageView());
  const CCellID cell = GetCellFromPt(point, TRUE);
  SetFocus();
  if (!IsValid(cell)) return;
  m_ptLeftClickDown = point;
  m_LeftClickDownCell = cell;
  // With Shift the range starts at the focus cell of before this press, so this has to be read
  // before SetFocusCell changes it.
  m_SelectionStartCell = (nFlags & MK_SHIFT) ? m_idCurrentCell : cell;

  // A press on the cell that already has the focus gets ready to edit it: the release in this mode
  // calls OnEditCell.
  if (cell == m_idCurrentCell) {
    SetRowFocus(nullptr, cell.row, cell.row, TRUE, 0);
    m_nMouseMode = kPressedFocus;
    if (nFlags & MK_LBUTTON) {
      // With columns 2 to 8 and rows 1 to 20 visible, a cell in column 2 or 8 or in row 1 or 20 is
      // on the edge. Only there are the capture and the auto-scroll timer started, so holding the
      // button can scroll on.
      const CCellRange visible = GetVisibleNonFixedCellRange();
      const bool onEdge = !(cell.col > visible.minCol && cell.col < visible.maxCol) ||
                          !(cell.row > visible.minRow && cell.row < visible.maxRow);
      if (onEdge) {
        SetCapture();
        m_nTimerID = SetTimer(GRID_TIMER_AUTOSCROLL, m_nTimerInterval, nullptr);
      }
    }
    return;
  }

  // A press on a heading sorts or drags on: the focused row stays where it is.
  const bool onHeading = cell.row < m_nFixedRows;
  if (!onHeading) {
    // The old row loses its mark while m_idCurrentCell still names it. A press on a fixed column
    // puts the focus on the first unfixed column of that row.
    if (IsValid(m_idCurrentCell)) SetRowFocus(nullptr, m_idCurrentCell.row, m_idCurrentCell.row, FALSE, nFlags);
    SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
  }

  // A right press only moves the focus and drops the selection. It ends before the capture, so no
  // drag or sizing starts.
  if (nFlags & MK_RBUTTON) {
    ClearSelection(this);
    m_PrevSelectedCellMap.RemoveAll();
    if (!onHeading) SetRowFocus(nullptr, m_idCurrentCell.row, m_idCurrentCell.row, TRUE, 0);
    return;
  }

  SetCapture();
  CRect rc;
  // m_LeftClickDownCell is changed to the column being sized when the divider was caught from its
  // right side, because OnLButtonUp takes the cell to resize from there.
  if (m_nMouseMode == kOverColDivider && onHeading) {
    m_nMouseMode = kSizingCol;
    GetCellRect(cell, &rc);
    if (point.x < rc.left + m_nResizeCaptureRange && cell.col > 0) {
      m_LeftClickDownCell.col = cell.col - 1;
      GetCellRect(m_LeftClickDownCell, &rc);
    }
    InvertLine(this, true, point.x);
    CRect rcClip;
    GetClientRect(&rcClip);
    // The cursor is held to the right of the sized column's left edge, so the drag cannot turn the
    // width negative. ClipCursor wants screen coordinates, and OnLButtonUp lifts the limit again.
    rcClip.left = rc.left + 1;
    ClientToScreen(&rcClip);
    ::ClipCursor(&rcClip);
  } else if (m_nMouseMode == kOverRowDivider) {
    m_nMouseMode = kSizingRow;
    GetCellRect(cell, &rc);
    if (point.y < rc.top + m_nResizeCaptureRange && cell.row > 0) {
      m_LeftClickDownCell.row = cell.row - 1;
      GetCellRect(m_LeftClickDownCell, &rc);
    }
    InvertLine(this, false, point.y);
    CRect rcClip;
    GetClientRect(&rcClip);
    // The same limit for a row: the cursor stays below the top edge of the row being sized.
    rcClip.top = rc.top + 1;
    ClientToScreen(&rcClip);
    ::ClipCursor(&rcClip);
  } else {
    m_PrevSelectedCellMap.RemoveAll();
    // Without Ctrl the old selection goes. With Ctrl its cells are copied to
    // m_PrevSelectedCellMap, from which SetSelectedRange adds them to each new range.
    if (!(nFlags & MK_CONTROL)) {
      ClearSelection(this);
    } else {
      POSITION pos = m_SelectedCellMap.GetStartPosition();
      while (pos != nullptr) {
        ULONGLONG key;
        CCellID c;
        m_SelectedCellMap.GetNextAssoc(pos, key, c);
        m_PrevSelectedCellMap.SetAt(key, c);
      }
    }
    const BOOL bList = (m_dwGridFlags & GVF_LISTMODE) != 0;
    if (onHeading && !IsCustomHeading()) {
      m_ptLastMouse = point;
      if (CanDragColumn(cell.row, cell.col) && cell.col >= m_nFixedCols) {
        m_nMouseMode = kDragCol;
        // TRUE means the drag took place and the press is finished, so no click follows. The
        // capture is released only if this window still holds it.
        if (DragRowOrColumn(nFlags, point.x, point.y)) {
          if (::GetCapture() == m_hWnd) ::ReleaseCapture();
          return;
        }
        // Not dragged: the press ends as a click on the heading.
        m_ptLastMouse = point;
        // SendMessage runs OnLButtonUp at once. The mode is still kDragCol, which goes to its
        // default case, where the heading click sorts; the capture is released there too.
        SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
      } else {
        m_nMouseMode = kNothing;
        ::ReleaseCapture();
      }
      return;
    }
    if (cell.col < m_nFixedCols && !IsCustomHeading()) {
      // A press in a fixed column may become a row drag. If it does not, it goes on below as an
      // ordinary selection press, and the mode is set again.
      m_nMouseMode = kDragRow;
      if (DragRowOrColumn(nFlags, point.x, point.y)) {
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        return;
      }
    }
    m_nMouseMode = bList ? kSelectRows : kSelectCells;
  }
  if (!onHeading) SetRowFocus(nullptr, m_idCurrentCell.row, m_idCurrentCell.row, TRUE, 0);
  m_ptLastMouse = point;
  OnHeadingIconClick(nFlags, point);
}

void CKqGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (InHelpMode()) {
    // InHelpMode was true, which needs the public data to exist, so the pointer is not tested
    // again.
    CPublicData* pData = GetZetPublicData();
    const CString strID = GetKqHelpID(point);
    const CString strText = pData->GetContentsByHelpID(std::atoi(strID));
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CPublicData::OpenTip(ptScreen, strText, strID, nullptr, kHelpTipFlags);
    pData->RemoveStyle(kContextHelpStyle);
    return;
  }
  CWnd::OnLButtonUp(nFlags, point);
  ::ClipCursor(nullptr);
  if (::GetCapture() == m_hWnd) {
    ::ReleaseCapture();
    // ReleaseCapture can already have led to OnCaptureChanged, which stops the timer and zeroes
    // its ID; the test avoids stopping it twice.
    if (m_nTimerID != 0) KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }

  CRect rc;
  switch (m_nMouseMode) {
    case kPressedFocus:
      OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
      break;
    case kSizingCol:
      InvertLine(this, true, m_ptLastMouse.x);
      // A release at the very point of the press was just a click on the divider and changes no
      // size. The tracking line is wiped in either case.
      if (point != m_ptLeftClickDown && GetCellRect(m_LeftClickDownCell, &rc)) {
        const int nWidth = std::max(0, (int)(point.x - rc.left));
        SetColumnWidth(m_LeftClickDownCell.col, nWidth);
        if (jwTableColume* pColumn = GetColumnObject(m_LeftClickDownCell.col))
          RememberWidthInCatalogue(this, pColumn, m_LeftClickDownCell.col, nWidth);
        ResetScrollBars();
        Invalidate();
      }
      break;
    case kSizingRow:
      InvertLine(this, false, m_ptLastMouse.y);
      if (point != m_ptLeftClickDown && GetCellRect(m_LeftClickDownCell, &rc)) {
        const int nHeight = std::max(kMinRowHeight, (int)(point.y - rc.top));
        CPublicData* pData = GetZetPublicData();
        // Fixed rows and data rows save their height under separate profile entries. The height of
        // a data row also becomes m_nDefRowHeight.
        if (m_LeftClickDownCell.row < m_nFixedRows) {
          SetRowHeight(m_LeftClickDownCell.row, nHeight);
          if (pData) pData->WriteProfileInt(kIdsSystem, kIdsHeaderHeight, nHeight);
        } else {
          SetRowHeights(nHeight, m_nFixedRows, m_nRows - 1);
          m_nDefRowHeight = nHeight;
          if (pData) pData->WriteProfileInt(kIdsSystem, kIdsRowHeight, nHeight);
        }
        ResetScrollBars();
        Invalidate();
      }
      break;
    default:
      // A heading click counts only if the button comes up over the cell where it went down, so
      // sliding off cancels it. The focus mark is taken off before the sort, which sets it again
      // on the stock's new row; for a column that cannot be sorted it is put back here.
      if (IsValid(m_LeftClickDownCell) && m_LeftClickDownCell.row < m_nFixedRows && !IsCustomHeading() &&
          m_LeftClickDownCell == GetCellFromPt(point, TRUE)) {
        if (IsValid(m_idCurrentCell)) SetRowFocus(nullptr, m_idCurrentCell.row, m_idCurrentCell.row, FALSE, 0);
        if (CanSortColumn(m_LeftClickDownCell.row, m_LeftClickDownCell.col))
          OnHeadingClick(m_LeftClickDownCell, -1);
        else if (IsValid(m_idCurrentCell))
          SetRowFocus(nullptr, m_idCurrentCell.row, m_idCurrentCell.row, TRUE, 0);
      }
      break;
  }
  m_nMouseMode = kNothing;
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  if (IsValid(m_LeftClickDownCell)) {
    // The owner, or else the parent, gets the usual control notification with this control's ID
    // and window. It is posted, so it is handled after this release has been finished.
    CWnd* pTarget = GetOwner();
    if (pTarget == nullptr) pTarget = GetParent();
    if (pTarget != nullptr) pTarget->PostMessage(WM_COMMAND, (WPARAM)GetDlgCtrlID(), (LPARAM)m_hWnd);
  }
}

void CKqGridCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  if (InHelpMode()) return;
  const CCellID cell = GetCellFromPt(point, TRUE);
  // A right press on no cell or on a heading leaves the focus alone and gets only the default
  // handling.
  if (!IsValid(cell) || ((nFlags & MK_RBUTTON) && cell.row < m_nFixedRows)) {
    CWnd::OnRButtonDown(nFlags, point);
    return;
  }
  OnLButtonDown(nFlags, point);
}

void CKqGridCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
  if (InHelpMode()) {
    // The main frame ends the mode its own way; any other main window just drops it.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
      pMain->SendMessage(WM_COMMAND, kCmdContextHelp, 0);
    else
      GetZetPublicData()->RemoveStyle(kContextHelpStyle);
    return;
  }
  CWnd::OnRButtonUp(nFlags, point);
}

void CKqGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const CCellID cell = GetCellFromPt(point, TRUE);
  CRect rc;
  // A double click on a divider fits the column to its cells, with the same rule as a press for
  // which side it was caught from. Unlike a drag, this does not store the width in the catalogue.
  if (m_nMouseMode == kOverColDivider && IsValid(cell) && GetCellRect(cell, &rc)) {
    const int col = (point.x < rc.left + m_nResizeCaptureRange && cell.col > 0) ? cell.col - 1 : cell.col;
    FitColumnToCells(col);
    Invalidate();
  } else if (m_nMouseMode == kOverRowDivider && IsValid(cell) && GetCellRect(cell, &rc)) {
    const int row = (point.y < rc.top + m_nResizeCaptureRange && cell.row > 0) ? cell.row - 1 : cell.row;
    FitRowToCells(row);
    Invalidate();
  } else if (m_nMouseMode == kNothing) {
    // For a data cell the focus cell is edited. In list mode a press in a fixed column names that
    // cell itself, because the focus never went onto it.
    const CCellID press = m_LeftClickDownCell;
    if (IsValid(press) && press.row >= m_nFixedRows && press.col >= m_nFixedCols)
      OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
    else if ((m_dwGridFlags & GVF_LISTMODE) && IsValid(press) && press.row >= m_nFixedRows && press.col < m_nFixedCols)
      OnEditCell(press.row, press.col, VK_LBUTTON);
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}

// The row is not checked, so the icons work in data rows: OnLButtonDown gets here for those, while
// a press on an ordinary heading has returned earlier.
BOOL CKqGridCtrl::OnHeadingIconClick(UINT, CPoint point) {
  if (s_hIconBitmap == nullptr) return FALSE;
  const CCellID cell = GetCellFromPt(point, TRUE);
  jwTableColume* pColumn = IsValid(cell) ? GetColumnObject(cell.col) : nullptr;
  CRect rc;
  if (pColumn == nullptr || pColumn->GetColumnID() != kIconColumnID || !GetCellRect(cell, &rc)) return FALSE;
  UINT nCmd = 0;
  // Two icons of 16 pixels lie side by side from the cell's left edge: with the edge at 200, x 200
  // to 215 is the first and 216 to 231 the second. Further right nothing is sent.
  if (point.x >= rc.left && point.x < rc.left + 16)
    nCmd = kCmdTechAnalysis;
  else if (point.x >= rc.left + 16 && point.x < rc.left + 32)
    nCmd = kCmdMinuteChart;
  if (nCmd == 0) return FALSE;
  if (CKqChildFrame* pFrame = GetActiveChildFrame()) ((CWnd*)pFrame)->PostMessage(WM_COMMAND, nCmd, 0);
  return TRUE;
}

BOOL CKqGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT) {
    // Only the hovering modes need a shape: Windows sends no WM_SETCURSOR while the mouse is
    // captured, as it is during sizing.
    LPCTSTR shape = m_nMouseMode == kOverRowDivider ? IDC_SIZENS
                    : m_nMouseMode == kOverColDivider ? IDC_SIZEWE
                                                       : IDC_ARROW;
    ::SetCursor(::LoadCursor(nullptr, shape));
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CKqGridCtrl::OnCaptureChanged(CWnd* pWnd) {
  // Once another window takes the capture, the release may never arrive here, and the timer would
  // go on scrolling.
  if (pWnd != this && m_nTimerID != 0) {
    KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }
}

BOOL CKqGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint) {
  // -1 means one page per wheel message, whatever the size of the turn.
  if (m_nRowsPerWheelNotch == -1) {
    PostMessage(WM_VSCROLL, zDelta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    return TRUE;
  }
  // One notch is 120, so with 3 rows per notch it gives 3 arrow keys, and the focus moves along
  // with the wheel as it does with the keyboard. The division drops fractions: a delta of 30 gives
  // 90 / 120 = 0 and moves nothing.
  const int n = zDelta * m_nRowsPerWheelNotch / WHEEL_DELTA;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) PostMessage(WM_KEYDOWN, n > 0 ? VK_UP : VK_DOWN, 0);
  return TRUE;
}

BOOL CKqGridCtrl::OnAutoScrollTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != GRID_TIMER_AUTOSCROLL) return FALSE;
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  CRect rc;
  GetClientRect(&rc);
  // A column drag skips the vertical part and scrolls only sideways.
  if (m_nMouseMode != kDragCol) {
    CCellID cell;
    // The x is pulled into the client area so that a pointer beyond the left or right side still
    // finds a row. Scrolling is done by sending arrow keys, which takes it through OnKeyDown.
    const int x = std::clamp((int)pt.x, (int)rc.left, (int)rc.right - 1);
    if (pt.y > rc.bottom) {
      SendMessage(WM_KEYDOWN, VK_DOWN, 0);
      cell = GetCellFromPt(CPoint(x, rc.bottom - 1), TRUE);
    } else if (pt.y < GetFixedRowHeight()) {
      SendMessage(WM_KEYDOWN, VK_UP, 0);
      cell = GetCellFromPt(CPoint(x, GetFixedRowHeight() + 1), TRUE);
    }
    // The arrow key has already moved the focus by one row. It is moved again only if the row at
    // the edge is a different one, so that the focus ends up under the pointer's side of the
    // table.
    if (IsValid(cell) && cell.row >= m_nFixedRows && cell.row != m_idCurrentCell.row) {
      if (IsValid(m_idCurrentCell)) SetRowFocus(nullptr, m_idCurrentCell.row, m_idCurrentCell.row, FALSE, 0);
      SetFocusCell(cell.row, std::max(m_idCurrentCell.col, m_nFixedCols));
      SetRowFocus(nullptr, cell.row, cell.row, TRUE, 0);
    }
  }
  // With two or more column blocks there is no sideways scrolling here, since the blocks already
  // fill the width.
  if (m_nColumnBlocks < 2) {
    if (pt.x > rc.right)
      SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    else if (pt.x < GetFixedColumnWidth())
      SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  }
  return TRUE;
}
