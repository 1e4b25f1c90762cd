// Where a grid's cells lie, as pure functions of its sizes, scroll positions and client:
// the grid window and its tests share them, so a table of rectangles checks the geometry
// without a window.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

namespace kq::grid {

// What the geometry needs of a grid; the arrays are borrowed, never kept.
struct GridGeometry {
  int rows = 0;
  int fixedRows = 0;
  int cols = 0;
  int fixedCols = 0;
  std::span<const UINT> rowHeights;
  std::span<const UINT> colWidths;
  int rowsPerBlock = 0;  // 0: one block
  // The client as the grid sees it: one block's share when there are several blocks.
  RECT client{0, 0, 0, 0};
  int scrollX = 0;  // pixels
  int scrollY = 0;
};

struct CellPos {
  int row = -1;
  int col = -1;
};

struct CellSpan {
  int minRow = -1;
  int minCol = -1;
  int maxRow = -1;
  int maxCol = -1;
};

int RowHeight(const GridGeometry& g, int row);    // 0 for an invalid row
int ColumnWidth(const GridGeometry& g, int col);  // -1 for an invalid column
int FixedRowHeight(const GridGeometry& g);
int FixedColumnWidth(const GridGeometry& g);
int VirtualWidth(const GridGeometry& g);
int VirtualHeight(const GridGeometry& g);

// The first data cell in view. Every data row is taken to be as high as the first one, so
// the top row costs one division whatever the number of rows.
CellPos TopLeftNonFixedCell(const GridGeometry& g);
// The data cells in view; pRect (may be null) gets the area they cover.
CellSpan VisibleNonFixedCellRange(const GridGeometry& g, RECT* pRect);
// FALSE for an invalid cell or a data cell scrolled out above or left of the view.
bool CellOrigin(const GridGeometry& g, int row, int col, POINT* pt);
// A row past the first block is drawn in the block that holds it, at the height of its
// counterpart in the first block.
bool CellRect(const GridGeometry& g, int row, int col, RECT* rc);

// Spreads the difference between the client (less 2 pixels) and the columns over every
// column, the remainder over the first ones, so the widths add up to the client exactly.
void ExpandColumnsToFit(std::vector<UINT>& widths, int clientWidth);

// The scroll position a scroll code leads to outside page mode; maxPos is the largest
// position the bar takes (range maximum less the page plus one). The vertical line step is
// the height of the row that enters or leaves at the top, the horizontal one the width of
// the column that does; SB_THUMBTRACK does not scroll vertically until the thumb is let go.
int NextVScrollPos(const GridGeometry& g, UINT code, int trackPos, int maxPos);
int NextHScrollPos(const GridGeometry& g, UINT code, int trackPos, int maxPos);
// The range maximum of each bar (0 when everything fits) and the page it shows.
struct ScrollRanges {
  int vMax = 0;
  int vPage = 0;
  int hMax = 0;
  int hPage = 0;
};
ScrollRanges ComputeScrollRanges(const GridGeometry& g, int headingHeight);

// One page of a paged grid: its first and last data row, both inclusive.
struct PageRange {
  int first = 0;
  int last = 0;
};

struct PageBuild {
  int rowsPerBlock = 0;
  std::vector<PageRange> pages;
};

// Cuts the data rows fixedRows .. dataRows - 1 into pages of rowsPerBlock x columnBlocks
// rows, rowsPerBlock being what fits the row area.
PageBuild BuildPages(int dataRows, int fixedRows, int rowAreaHeight, int defRowHeight,
                     int columnBlocks);

// A page key in page mode: Page Down from the last page goes back to page 0 and Page Up from
// page 0 to the last; the end is marked when the last page is reached by Page Down, Page Up
// or End, so the bar shows one past it.
struct PageKeyResult {
  int page = 0;
  bool endMarked = false;
};
PageKeyResult PageKeyStep(UINT key, int curPage, int pageCount);

// The page that holds a data row; -1 when none does.
int PageOfRow(std::span<const PageRange> pages, int row);

}  // namespace kq::grid
