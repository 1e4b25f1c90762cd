/*
 * Works out where cells lie, which of them are visible, how far the grid scrolls and how its rows
 * split into pages. The functions keep no state: the geometry comes in as a GridGeometry and the
 * results go back by value or through the caller's pointers. TopLeftNonFixedCell turns the scroll
 * offsets into the first cell shown after the fixed ones; the visible range, the cell origins and
 * both scroll steps build on it, so a change there shifts them all. BuildPages makes the inclusive
 * row ranges that PageOfRow searches.
 */
#include "tables/grid/GridLayout.h"

#include <algorithm>

namespace kq::grid {

namespace {

// Checks the spans as well as the counts, because a span shorter than its count would otherwise be
// read past its end.
bool ValidCell(const GridGeometry& g, int row, int col) {
  return row >= 0 && row < g.rows && col >= 0 && col < g.cols &&
         row < static_cast<int>(g.rowHeights.size()) &&
         col < static_cast<int>(g.colWidths.size());
}

// Sums the half-open range from first to end, cut to the span; an empty range gives 0.
int SumOf(std::span<const UINT> values, int first, int end) {
  int sum = 0;
  end = std::min(end, static_cast<int>(values.size()));
  for (int i = std::max(first, 0); i < end; ++i) sum += static_cast<int>(values[i]);
  return sum;
}

}  // namespace

int RowHeight(const GridGeometry& g, int row) {
  if (row < 0 || row >= g.rows || row >= static_cast<int>(g.rowHeights.size())) return 0;
  return static_cast<int>(g.rowHeights[row]);
}

// A column out of range gives -1, whereas RowHeight gives 0.
int ColumnWidth(const GridGeometry& g, int col) {
  if (col < 0 || col >= g.cols || col >= static_cast<int>(g.colWidths.size())) return -1;
  return static_cast<int>(g.colWidths[col]);
}

int FixedRowHeight(const GridGeometry& g) { return SumOf(g.rowHeights, 0, g.fixedRows); }
int FixedColumnWidth(const GridGeometry& g) { return SumOf(g.colWidths, 0, g.fixedCols); }
int VirtualWidth(const GridGeometry& g) { return SumOf(g.colWidths, 0, g.cols); }
int VirtualHeight(const GridGeometry& g) { return SumOf(g.rowHeights, 0, g.rows); }

// A partly scrolled column counts as gone: with 80-pixel columns and scrollX 100, two are skipped.
// The bound of cols - 1 keeps at least the last column.
CellPos TopLeftNonFixedCell(const GridGeometry& g) {
  CellPos cell;
  int col = g.fixedCols;
  int x = 0;
  while (x < g.scrollX && col < g.cols - 1) {
    x += ColumnWidth(g, col);
    ++col;
  }
  cell.col = col;
  int row = g.fixedRows;
  if (row < g.rows - 1) {
    const int h = RowHeight(g, row);
    // Takes the first scrollable row's height for all rows and rounds up: scrollY 50 at height 20
    // skips 3 rows. The result is not capped at the row count, so callers must check it.
    if (h != 0 && h != -1) row += g.scrollY / h + (g.scrollY % h != 0 ? 1 : 0);
  }
  cell.row = row;
  return cell;
}

CellSpan VisibleNonFixedCellRange(const GridGeometry& g, RECT* pRect) {
  const RECT& rc = g.client;
  const CellPos topLeft = TopLeftNonFixedCell(g);
  const int fixedHeight = FixedRowHeight(g);
  int lastRow = topLeft.row;
  bool divided = false;
  if (topLeft.row < g.rows) {
    const int h = RowHeight(g, topLeft.row);
    if (h != 0 && h != -1) {
      // Counts whole rows only: bottom 200, h 20 and a fixed height of 20 give 8 rows after the
      // first, nine in all.
      lastRow = topLeft.row + (rc.bottom - h - fixedHeight) / h;
      divided = true;
    }
  }
  lastRow = std::min(lastRow, g.rows - 1);
  int x = FixedColumnWidth(g);
  int col = topLeft.col;
  while (col < g.cols) {
    x += ColumnWidth(g, col);
    // The column that crosses the right edge still counts as visible. If the columns run out
    // first, col equals g.cols and is cut back below.
    if (x >= rc.right) {
      x = rc.right;
      break;
    }
    ++col;
  }
  const int lastCol = std::min(col, g.cols - 1);
  if (pRect) *pRect = RECT{0, 0, x, divided ? rc.bottom : fixedHeight};
  return CellSpan{topLeft.row, topLeft.col, lastRow, lastCol};
}

// Fails for cells scrolled off above or to the left, but not for those beyond the right or bottom
// edge.
bool CellOrigin(const GridGeometry& g, int row, int col, POINT* pt) {
  if (!ValidCell(g, row, col)) return false;
  const CellPos topLeft = TopLeftNonFixedCell(g);
  if (row >= g.fixedRows && row < topLeft.row) return false;
  if (col >= g.fixedCols && col < topLeft.col) return false;
  const int x = col < g.fixedCols
                    ? SumOf(g.colWidths, 0, col)
                    : FixedColumnWidth(g) + SumOf(g.colWidths, topLeft.col, col);
  const int y = row < g.fixedRows
                    ? SumOf(g.rowHeights, 0, row)
                    : FixedRowHeight(g) + SumOf(g.rowHeights, topLeft.row, row);
  if (pt) *pt = POINT{x, y};
  return true;
}

// Rows past the first block are laid out in further blocks, each one client width to the right.
// With 20 rows per block, row 45 takes position 5 in block 2, while row 40 is still position 20 of
// block 1, which is why exact multiples are handled apart.
bool CellRect(const GridGeometry& g, int row, int col, RECT* rc) {
  if (!ValidCell(g, row, col)) return false;
  int position = row;
  int xOffset = 0;
  const int k = g.rowsPerBlock;
  if (k >= 1 && row > k) {
    const int block = row % k == 0 ? (row - 1) / k : row / k;
    position = row % k == 0 ? k : row % k;
    xOffset = block * (g.client.right - g.client.left);
  }
  POINT origin;
  if (!CellOrigin(g, position, col, &origin)) return false;
  if (rc) {
    *rc = RECT{origin.x + xOffset, origin.y,
               origin.x + xOffset + ColumnWidth(g, col) - 1,
               origin.y + RowHeight(g, position) - 1};
  }
  return true;
}

// Spreads the difference evenly and gives the remainder to the leading columns, one pixel each.
// Three columns of 100 in a client width of 310 have d = 8, q = 2 and a remainder of 2, so they
// become 103, 103 and 102.
void ExpandColumnsToFit(std::vector<UINT>& widths, int clientWidth) {
  const int cols = static_cast<int>(widths.size());
  if (cols == 0) return;
  int total = 0;
  for (UINT w : widths) total += static_cast<int>(w);
  const int d = clientWidth - 2 - total;
  const int q = d / cols;
  if (q != 0) {
    for (UINT& w : widths) w = static_cast<UINT>(static_cast<int>(w) + q);
  }
  // Division truncates toward zero, so when shrinking the remainder is taken away: d = -7 over
  // three columns takes 2 from each and 1 more from the first.
  if (d < 1) {
    const int n = -d % cols;
    for (int i = 0; i < n; ++i) widths[i] -= 1;
  } else {
    const int n = d % cols;
    for (int i = 0; i < n; ++i) widths[i] += 1;
  }
}

// A page is the client height less the fixed rows. Tracking the thumb falls to the default and
// leaves the position alone, unlike in NextHScrollPos.
int NextVScrollPos(const GridGeometry& g, UINT code, int trackPos, int maxPos) {
  const int pos = g.scrollY;
  const CellPos topLeft = TopLeftNonFixedCell(g);
  const int body = (g.client.bottom - g.client.top) - FixedRowHeight(g);
  switch (code) {
    case SB_LINEUP:
      if (pos > 0 && topLeft.row > g.fixedRows)
        return std::max(pos - RowHeight(g, topLeft.row - 1), 0);
      return pos;
    case SB_LINEDOWN:
      if (pos < maxPos) return std::min(pos + RowHeight(g, topLeft.row), maxPos);
      return pos;
    case SB_PAGEUP:
      // Raising maxPos to 0 keeps the bounds in order, which std::clamp requires.
      return std::clamp(pos - body, 0, std::max(maxPos, 0));
    case SB_PAGEDOWN:
      return std::clamp(pos + body, 0, std::max(maxPos, 0));
    case SB_THUMBPOSITION:
      return std::clamp(trackPos, 0, std::max(maxPos, 0));
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return std::max(maxPos, 0);
    default:
      return pos;
  }
}

int NextHScrollPos(const GridGeometry& g, UINT code, int trackPos, int maxPos) {
  const int pos = g.scrollX;
  const CellPos topLeft = TopLeftNonFixedCell(g);
  const int body = (g.client.right - g.client.left) - FixedColumnWidth(g);
  switch (code) {
    case SB_LINERIGHT:
      if (pos < maxPos) return std::min(pos + ColumnWidth(g, topLeft.col), maxPos);
      return pos;
    case SB_LINELEFT:
      // Stepping left needs a scrolled-off column, whose own width is the step.
      if (topLeft.col - 1 >= g.fixedCols)
        return std::max(pos - ColumnWidth(g, topLeft.col - 1), 0);
      return pos;
    case SB_PAGERIGHT:
      return std::clamp(pos + body, 0, std::max(maxPos, 0));
    case SB_PAGELEFT:
      return std::clamp(pos - body, 0, std::max(maxPos, 0));
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return std::clamp(trackPos, 0, std::max(maxPos, 0));
    case SB_LEFT:
      return 0;
    case SB_RIGHT:
      return std::max(maxPos, 0);
    default:
      return pos;
  }
}

ScrollRanges ComputeScrollRanges(const GridGeometry& g, int headingHeight) {
  ScrollRanges r;
  r.vPage = std::max((g.client.bottom - g.client.top) - headingHeight, 0);
  r.hPage = std::max((g.client.right - g.client.left) - FixedColumnWidth(g), 0);
  const int rowsHeight = VirtualHeight(g) - headingHeight;
  // The range ends at the last pixel, hence the -1: 480 pixels of rows on a 280-pixel page give
  // 479. Rows that fit give 0.
  r.vMax = rowsHeight > r.vPage ? rowsHeight - 1 : 0;
  r.hMax = std::max(VirtualWidth(g) - FixedColumnWidth(g) - 1, 0);
  return r;
}

// dataRows includes the fixed rows. With 101 rows, 1 fixed, height 400, row height 20 and 2 column
// blocks, 100 rows fill 5 blocks on 3 pages: 1-40, 41-80 and 81-100.
PageBuild BuildPages(int dataRows, int fixedRows, int rowAreaHeight, int defRowHeight,
                     int columnBlocks) {
  PageBuild build;
  if (defRowHeight < 1) defRowHeight = 10;
  build.rowsPerBlock = std::max(rowAreaHeight, 0) / defRowHeight;
  const int rows = dataRows - fixedRows;
  // rowsPerBlock is already set here, so a grid without data still reports it, with no pages.
  if (dataRows <= 0 || rowAreaHeight <= 0 || rows <= 0 || build.rowsPerBlock < 1) return build;
  columnBlocks = std::max(columnBlocks, 1);
  const int blocks = (rows + build.rowsPerBlock - 1) / build.rowsPerBlock;
  const int pages = (blocks + columnBlocks - 1) / columnBlocks;
  const int perPage = build.rowsPerBlock * columnBlocks;
  build.pages.reserve(pages);
  for (int p = 0; p < pages; ++p) {
    const int first = fixedRows + p * perPage;
    build.pages.push_back(PageRange{first, std::min(first + perPage - 1, dataRows - 1)});
  }
  return build;
}

// Paging wraps at both ends. endMarked is set on arriving at the last page, by wrapping back from
// the first, stepping onto it or pressing End; Page Down on a single page leaves it false.
PageKeyResult PageKeyStep(UINT key, int curPage, int pageCount) {
  PageKeyResult r{curPage, false};
  if (pageCount < 1) return PageKeyResult{0, false};
  const int last = pageCount - 1;
  switch (key) {
    case VK_PRIOR:
      r.page = curPage <= 0 ? last : curPage - 1;
      r.endMarked = curPage <= 0;
      break;
    case VK_NEXT:
      r.page = curPage >= last ? 0 : curPage + 1;
      r.endMarked = r.page == last && curPage < last;
      break;
    case VK_END:
      r.page = last;
      r.endMarked = true;
      break;
    case VK_HOME:
      r.page = 0;
      break;
    default:
      break;
  }
  return r;
}

// Both ends of a range belong to the page; a row on no page, such as a fixed one, gives -1.
int PageOfRow(std::span<const PageRange> pages, int row) {
  for (size_t i = 0; i < pages.size(); ++i) {
    if (row >= pages[i].first && row <= pages[i].last) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kq::grid
