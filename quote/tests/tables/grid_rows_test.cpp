// The grid's shape: rows cut off by a shrink parked until the release timer, insertion and
// deletion with their column hooks, the focus kept on its row, and virtual mode.
#include <gtest/gtest.h>

#include "tables/grid/KqGridCtrl.h"
#include "tables_test_support.h"

namespace {

using tablestest::ColumnGrid;
using tablestest::GridTest;

// A cell that counts its own destruction, put into a row to see when the row goes.
struct CountedCell : CGridCell {
  // The counter is held by address, so it has to outlive the cell: the destructor writes through
  // deaths_ even when it runs inside the grid's own destructor.
  explicit CountedCell(int* deaths) : deaths_(deaths) {}
  ~CountedCell() override { ++*deaths_; }
  int* deaths_;
};

// The cell in the slot is deleted by hand before the new one goes in. The grid owns the new cell
// from then on, so the counter rises when the grid frees the row. The row must exist, since the
// result of GetCell is dereferenced here.
void PlantCountedCell(CKqGridCtrl& grid, int row, int* deaths) {
  delete grid.GetCell(row, 0);
  grid.SetCell(row, 0, new CountedCell(deaths));
  grid.GetCell(row, 0)->szText = "cut";
}

TEST_F(GridTest, ShrunkRowsStayReadableUntilTheReleaseTimer) {
  CKqGridCtrl grid(10, 3, 1, 0);
  ASSERT_NE(CreateIn(grid), 0);
  int deaths = 0;
  PlantCountedCell(grid, 8, &deaths);
  // Taken before the shrink, because GetCell(8, 0) returns null once the count is 5. The pointer
  // may be read only until the timer runs; after that it dangles.
  CGridCell* held = grid.GetCell(8, 0);

  ASSERT_TRUE(grid.SetRowCount(5));
  EXPECT_EQ(grid.GetRowCount(), 5);
  EXPECT_EQ(grid.GetCell(8, 0), nullptr);
  EXPECT_NE(grid.m_nReleaseTimerID, 0u);
  // 1999 leaves the parked cell readable; one more makes 2000, which frees it and sets the timer
  // id and the parked range back to 0.
  Advance(1999);
  EXPECT_EQ(deaths, 0);
  EXPECT_STREQ(held->szText, "cut");
  Advance(1);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(grid.m_nReleaseTimerID, 0u);
  EXPECT_EQ(grid.m_ReleasedRows.nFirst, 0);
  EXPECT_EQ(grid.m_ReleasedRows.nLast, 0);
  grid.DestroyWindow();
}

TEST_F(GridTest, SecondShrinkFreesTheFirstAtOnce) {
  CKqGridCtrl grid(10, 2, 1, 0);
  ASSERT_NE(CreateIn(grid), 0);
  int first = 0, second = 0;
  PlantCountedCell(grid, 9, &first);
  grid.SetRowCount(6);
  Advance(1000);
  PlantCountedCell(grid, 5, &second);
  // m_ReleasedRows holds a single range, so parking rows 3 to 5 first frees rows 6 to 9. nLast is
  // one past the end, hence 3 and 6 below.
  grid.SetRowCount(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(grid.m_ReleasedRows.nFirst, 3);
  EXPECT_EQ(grid.m_ReleasedRows.nLast, 6);
  Advance(1999);  // the timer started again with the second shrink
  EXPECT_EQ(second, 0);
  Advance(1);
  EXPECT_EQ(second, 1);
  grid.DestroyWindow();
}

TEST_F(GridTest, ParkedRowsGoWithTheGrid) {
  // Declared outside the block so that it is still alive when the grid's destructor counts the
  // parked cell.
  int deaths = 0;
  {
    CKqGridCtrl grid(4, 1, 0, 0);
    PlantCountedCell(grid, 3, &deaths);
    grid.SetRowCount(2);  // no window: no timer, the destructor frees them
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST_F(GridTest, ColumnOfAnIdIsInsertedOnce) {
  ColumnGrid grid(3, 1, 1, 0);
  const int col = grid.InsertColumnById(10049, -1);
  ASSERT_EQ(col, 1);
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_STREQ(grid.GetItemText(0, 1), "现价");
  // -2 marks an id that already has a column, whatever position is asked for.
  EXPECT_EQ(grid.InsertColumnById(10049, 0), -2);
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(grid.InsertColumnById(10050, 2), -1);  // at is past the last column
  EXPECT_EQ(grid.InsertColumnById(10050, 0), 0);
  EXPECT_STREQ(grid.GetItemText(0, 0), "涨跌");
  EXPECT_STREQ(grid.GetItemText(0, 2), "现价");
}

TEST_F(GridTest, FocusFollowsItsRowThroughDeletes) {
  const struct {
    int deleted;
    CCellID focusAfter;
  } cases[] = {
      {5, CCellID(-1, -1)},
      {3, CCellID(4, 1)},
      {7, CCellID(5, 1)},
  };
  for (const auto& c : cases) {
    CKqGridCtrl grid(10, 3, 1, 0);
    // A marker just below the focused row. Deleting row 3 or 5 moves it up to row 5, while
    // deleting row 7 leaves it at 6.
    grid.SetItemText(6, 1, "below");
    grid.SetFocusCell(5, 1);
    ASSERT_TRUE(grid.DeleteRow(c.deleted));
    EXPECT_EQ(grid.GetFocusCell(), c.focusAfter) << c.deleted;
    EXPECT_EQ(grid.GetRowCount(), 9);
    EXPECT_EQ(grid.m_arRowHeights.GetSize(), 9);
    EXPECT_STREQ(grid.GetItemText(c.deleted < 6 ? 5 : 6, 1), "below") << c.deleted;
  }
  CKqGridCtrl grid(3, 3, 1, 0);
  EXPECT_FALSE(grid.DeleteRow(3));
  grid.SetFocusCell(2, 2);
  EXPECT_EQ(grid.DeleteColumn(0), 0);  // 0 also when it succeeded
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
}

TEST_F(GridTest, CountsKeepArraysAndFixedPartsInStep) {
  CKqGridCtrl grid(2, 0, 0, 0);
  EXPECT_TRUE(grid.SetFixedRowCount(3));  // grows the grid first
  EXPECT_EQ(grid.GetRowCount(), 3);

  EXPECT_EQ(grid.InsertRow("标题"), 3);    // no columns: one is made first
  EXPECT_EQ(grid.GetColumnCount(), 1);
  EXPECT_STREQ(grid.GetItemText(3, 0), "标题");
  EXPECT_EQ(grid.GetRowHeight(3), 20);
  EXPECT_EQ(grid.InsertRow("x", 9), -1);

  grid.SetRowCount(8);
  // Set by hand, with no sort behind it, to see that deleting the rows resets it to -1.
  grid.m_nSortColumn = 0;
  EXPECT_TRUE(grid.DeleteNonFixedRows());
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetFixedRowCount(), 3);
  EXPECT_EQ(grid.m_nSortColumn, -1);

  grid.SetColumnCount(4);
  EXPECT_EQ(grid.GetRow(1)->GetSize(), 4);
  EXPECT_EQ(grid.InsertColumnCopy(0, 2), 2);
  EXPECT_EQ(grid.GetRow(0)->GetSize(), 5);
  EXPECT_EQ(grid.m_arColWidths.GetSize(), 5);

  EXPECT_TRUE(grid.DeleteAllItems());
  EXPECT_EQ(grid.GetRowCount() + grid.GetColumnCount() + grid.GetFixedRowCount(), 0);
  EXPECT_EQ(grid.m_RowData.GetSize(), 0);
}

TEST_F(GridTest, VirtualRowsHaveHeightsOnly) {
  CKqGridCtrl grid(0, 3, 0, 0);
  // Switched on while the grid has no rows, so the 40000 added next get a height each but no
  // cells, and GetCell gives null even for a valid index.
  grid.SetVirtualMode(TRUE);
  grid.SetRowCount(40000);
  EXPECT_EQ(grid.GetRowCount(), 40000);
  EXPECT_EQ(grid.m_arRowHeights.GetSize(), 40000);
  EXPECT_EQ(grid.m_RowData.GetSize(), 0);
  EXPECT_EQ(grid.GetCell(39999, 0), nullptr);
  grid.SetRowCount(10);  // nothing to park
  EXPECT_EQ(grid.m_ReleasedRows.nLast, 0);
}

}  // namespace
