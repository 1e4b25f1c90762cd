// The grid's geometry without a window: cell rectangles over column blocks and scrolling,
// the visible range, spreading the client over the columns, and cutting rows into pages.
#include <gtest/gtest.h>

#include <vector>

#include "tables/grid/GridLayout.h"

namespace {

using kq::grid::CellRect;
using kq::grid::CellSpan;
using kq::grid::GridGeometry;
using kq::grid::VisibleNonFixedCellRange;

// One heading row 27 high over 40 data rows of 20, a fixed column of 50 and two of 60 and 70,
// shown as two blocks of 20 rows, each block's client 300 x 440.
struct TwoBlocks {
  std::vector<UINT> heights;
  std::vector<UINT> widths{50, 60, 70};
  GridGeometry g;
  TwoBlocks() {
    heights.assign(41, 20);
    heights[0] = 27;
    g.rows = 41;
    g.fixedRows = 1;
    g.cols = 3;
    g.fixedCols = 1;
    g.rowHeights = heights;
    g.colWidths = widths;
    g.rowsPerBlock = 20;
    g.client = RECT{0, 0, 300, 440};
  }
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GridLayout, CellRectsOverTwoBlocksAndScrolling) {
  struct Case {
    int scrollX, scrollY, row, col;
    bool found;
    RECT rc;
  };
  const Case cases[] = {
      // Row 25 is drawn in the second block at the place of row 5.
      {0, 0, 25, 1, true, {350, 107, 409, 126}},
      // Row 40 ends the second block, at the place of row 20, not of row 0.
      {0, 0, 40, 2, true, {410, 407, 479, 426}},
      // Row 20 is the last of the first block.
      {0, 0, 20, 0, true, {0, 407, 49, 426}},
      {0, 0, 21, 1, true, {350, 27, 409, 46}},
      {0, 0, 0, 2, true, {110, 0, 179, 26}},
      // Scrolled by two rows: row 2 is out, with or without a fixed column, and so is its
      // counterpart in the second block; the heading and the rows below the top stay.
      {0, 40, 2, 1, false, {}},
      {0, 40, 2, 0, false, {}},
      {0, 40, 22, 1, false, {}},
      {0, 40, 0, 1, true, {50, 0, 109, 26}},
      {0, 40, 3, 1, true, {50, 27, 109, 46}},
      // A part of a row scrolled counts as the whole row.
      {0, 45, 3, 1, false, {}},
      // Scrolled right past the first data column.
      {50, 0, 5, 1, false, {}},
      {50, 0, 5, 2, true, {50, 107, 119, 126}},
      {50, 0, 5, 0, true, {0, 107, 49, 126}},
      // Outside the grid.
      {0, 0, 41, 1, false, {}},
      {0, 0, 1, 3, false, {}},
      {0, 0, -1, 0, false, {}},
  };
  for (const Case& c : cases) {
    TwoBlocks grid;
    grid.g.scrollX = c.scrollX;
    grid.g.scrollY = c.scrollY;
    RECT rc{};
    SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col << " scroll "
                                    << c.scrollX << "," << c.scrollY);
    ASSERT_EQ(CellRect(grid.g, c.row, c.col, &rc), c.found);
    if (c.found) EXPECT_TRUE(SameRect(rc, c.rc)) << rc.left << "," << rc.top << ","
                                                 << rc.right << "," << rc.bottom;
  }
}

TEST(GridLayout, VisibleRangeFollowsScrollAndClient) {
  struct Case {
    int rows, scrollY, right;
    CellSpan span;
    RECT rc;
  };
  const Case cases[] = {
      // (440 - 20 - 27) / 20 = 19 rows below the top one.
      {41, 0, 300, {1, 1, 20, 2}, {0, 0, 180, 440}},
      // 45 pixels down: the top row is the one only partly scrolled out, plus one.
      {41, 45, 300, {4, 1, 23, 2}, {0, 0, 180, 440}},
      // Fewer rows than fit.
      {6, 0, 300, {1, 1, 5, 2}, {0, 0, 180, 440}},
      // A narrow client ends at the column it reaches.
      {41, 0, 100, {1, 1, 20, 1}, {0, 0, 100, 440}},
      // No data rows: no division, the area is the heading's.
      {1, 0, 300, {1, 1, 0, 2}, {0, 0, 180, 27}},
  };
  for (const Case& c : cases) {
    TwoBlocks grid;
    grid.g.rows = c.rows;
    grid.g.rowsPerBlock = 0;
    grid.heights.resize(c.rows);
    grid.g.rowHeights = grid.heights;
    grid.g.scrollY = c.scrollY;
    grid.g.client.right = c.right;
    RECT rc{};
    const CellSpan span = VisibleNonFixedCellRange(grid.g, &rc);
    SCOPED_TRACE(testing::Message() << "rows " << c.rows << " scroll " << c.scrollY
                                    << " right " << c.right);
    EXPECT_EQ(span.minRow, c.span.minRow);
    EXPECT_EQ(span.minCol, c.span.minCol);
    EXPECT_EQ(span.maxRow, c.span.maxRow);
    EXPECT_EQ(span.maxCol, c.span.maxCol);
    EXPECT_TRUE(SameRect(rc, c.rc)) << rc.right << "," << rc.bottom;
  }
}

TEST(GridLayout, InvalidSizesAnswerDifferently) {
  TwoBlocks grid;
  EXPECT_EQ(kq::grid::RowHeight(grid.g, -1), 0);
  EXPECT_EQ(kq::grid::ColumnWidth(grid.g, -1), -1);
  EXPECT_EQ(kq::grid::FixedRowHeight(grid.g), 27);
  EXPECT_EQ(kq::grid::VirtualHeight(grid.g), 27 + 40 * 20);
}

TEST(GridLayout, ExpandColumnsToFitAddsUpToTheClient) {
  struct Case {
    int client;
    std::vector<UINT> widths;
  };
  // The columns add up to 180; the client less 2 pixels is what they must fill.
  const Case cases[] = {
      // 7 short over three: 2 from each, 1 more from the first.
      {175, {47, 58, 68}},
      {187, {52, 62, 71}},
      {180, {49, 59, 70}},
      {182, {50, 60, 70}},
  };
  for (const Case& c : cases) {
    std::vector<UINT> widths{50, 60, 70};
    kq::grid::ExpandColumnsToFit(widths, c.client);
    EXPECT_EQ(widths, c.widths) << "client " << c.client;
  }
  std::vector<UINT> none;
  kq::grid::ExpandColumnsToFit(none, 100);
  EXPECT_TRUE(none.empty());
}

TEST(GridLayout, PagesCutTheDataRows) {
  struct Case {
    int dataRows, area, defRow, blocks;
    int rowsPerBlock;
    std::vector<kq::grid::PageRange> pages;
  };
  const Case cases[] = {
      {101, 400, 20, 1, 20, {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}}},
      {101, 400, 20, 2, 20, {{1, 40}, {41, 80}, {81, 100}}},
      {102, 400, 20, 1, 20, {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}, {101, 101}}},
      // A row height below 1 counts as 10.
      {31, 100, 0, 1, 10, {{1, 10}, {11, 20}, {21, 30}}},
      // No data rows, no row area.
      {1, 400, 20, 1, 20, {}},
      {0, 400, 20, 1, 20, {}},
      {101, 0, 20, 1, 0, {}},
  };
  for (const Case& c : cases) {
    const kq::grid::PageBuild build = kq::grid::BuildPages(c.dataRows, 1, c.area, c.defRow,
                                                           c.blocks);
    SCOPED_TRACE(testing::Message() << c.dataRows << " rows, area " << c.area << ", "
                                    << c.blocks << " blocks");
    EXPECT_EQ(build.rowsPerBlock, c.rowsPerBlock);
    ASSERT_EQ(build.pages.size(), c.pages.size());
    for (size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(build.pages[i].first, c.pages[i].first) << "page " << i;
      EXPECT_EQ(build.pages[i].last, c.pages[i].last) << "page " << i;
    }
  }
}

TEST(GridLayout, ScrollStepsMoveByTheRowsAndColumnsAtTheEdge) {
  struct Case {
    bool vertical;
    UINT code;
    int pos, track;
    int expected;
  };
  // Body 440 - 27 = 413 high, 300 - 50 = 250 wide; the largest positions 400 and 100.
  const Case cases[] = {
      {true, SB_LINEDOWN, 0, 0, 20},
      {true, SB_LINEDOWN, 395, 0, 400},
      {true, SB_LINEDOWN, 400, 0, 400},
      {true, SB_LINEUP, 40, 0, 20},
      {true, SB_LINEUP, 0, 0, 0},
      {true, SB_PAGEDOWN, 0, 0, 400},
      {true, SB_PAGEUP, 300, 0, 0},
      {true, SB_THUMBTRACK, 40, 200, 40},
      {true, SB_THUMBPOSITION, 40, 200, 200},
      {true, SB_BOTTOM, 0, 0, 400},
      {false, SB_LINERIGHT, 0, 0, 60},
      {false, SB_LINERIGHT, 60, 0, 100},
      {false, SB_LINELEFT, 60, 0, 0},
      {false, SB_LINELEFT, 0, 0, 0},
      {false, SB_THUMBTRACK, 0, 30, 30},
      {false, SB_PAGERIGHT, 0, 0, 100},
  };
  for (const Case& c : cases) {
    TwoBlocks grid;
    grid.g.rowsPerBlock = 0;
    (c.vertical ? grid.g.scrollY : grid.g.scrollX) = c.pos;
    const int next = c.vertical ? kq::grid::NextVScrollPos(grid.g, c.code, c.track, 400)
                                : kq::grid::NextHScrollPos(grid.g, c.code, c.track, 100);
    EXPECT_EQ(next, c.expected) << (c.vertical ? "v" : "h") << " code " << c.code << " from "
                                << c.pos;
  }
  TwoBlocks grid;
  const kq::grid::ScrollRanges ranges = kq::grid::ComputeScrollRanges(grid.g, 27);
  EXPECT_EQ(ranges.vMax, 799);
  EXPECT_EQ(ranges.vPage, 413);
  EXPECT_EQ(ranges.hMax, 129);
  grid.heights.resize(6);
  grid.g.rows = 6;
  grid.g.rowHeights = grid.heights;
  EXPECT_EQ(kq::grid::ComputeScrollRanges(grid.g, 27).vMax, 0);
}

TEST(GridLayout, PageKeysWrapAndMarkTheEnd) {
  struct Case {
    UINT key;
    int from;
    int page;
    bool end;
  };
  const Case cases[] = {
      {VK_NEXT, 1, 2, true},  {VK_NEXT, 0, 1, false}, {VK_NEXT, 2, 0, false},
      {VK_PRIOR, 0, 2, true}, {VK_PRIOR, 2, 1, false}, {VK_END, 0, 2, true},
      {VK_HOME, 2, 0, false},
  };
  for (const Case& c : cases) {
    const kq::grid::PageKeyResult r = kq::grid::PageKeyStep(c.key, c.from, 3);
    EXPECT_EQ(r.page, c.page) << "key " << c.key << " from " << c.from;
    EXPECT_EQ(r.endMarked, c.end) << "key " << c.key << " from " << c.from;
  }
}

}  // namespace
