// The grid's cells: construction and creation, texts, states, formats and colours read
// through the column objects, whole-item reads and writes, and the writes refused in
// virtual mode.
#include <gtest/gtest.h>

#include <string>

#include "PublicData.h"
#include "tables/grid/KqGridCtrl.h"
#include "tables_test_support.h"

namespace {

using tablestest::ColumnGrid;
using tablestest::GridTest;

TEST_F(GridTest, NewGridStartsWithItsDocumentedState) {
  CKqGridCtrl grid;
  EXPECT_EQ(grid.m_dwGridFlags & ~(DWORD)GVF_BIGFONT, (DWORD)GVF_DEFAULT);
  EXPECT_EQ(grid.m_nMenuColumn, -1);
  EXPECT_EQ(grid.m_dwSortFlags, 0u);
  EXPECT_EQ(grid.m_nSortColumn, -1);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
  EXPECT_FALSE(jwTableColumnBase::GetList()->IsEmpty());  // the first grid builds the catalogue

  ASSERT_NE(CreateIn(grid), 0);
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.m_arRowHeights.GetSize(), 0);
  EXPECT_EQ(grid.m_arColWidths.GetSize(), 0);
  // Without profile entries: the default sizes, the heading 4 pixels above its entry.
  EXPECT_EQ(grid.m_nDefRowHeight, 20);
  EXPECT_EQ(grid.m_nDefColWidth, 49);
  EXPECT_EQ(grid.m_nHeaderHeight, 27);
  grid.DestroyWindow();
}

TEST_F(GridTest, CreateTakesIdsFromTheSharedCounter) {
  CKqGridCtrl a(3, 2, 1, 0), b, c;
  const int before = CKqGridCtrl::g_nGridCtrlID;
  EXPECT_EQ(CreateIn(a), before + 1);
  EXPECT_EQ(CreateIn(b, 500), 500);
  EXPECT_EQ(CreateIn(c), before + 3);
  EXPECT_EQ(a.m_arRowHeights.GetSize(), 3);
  EXPECT_EQ(a.GetRowHeight(2), 20);
  EXPECT_EQ(a.GetColumnWidth(1), 49);
  char cls[32] = {};
  GetClassNameA(a.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ZETGridCtrl");
  a.DestroyWindow();
  b.DestroyWindow();
  c.DestroyWindow();
}

TEST_F(GridTest, HeadingTextsComeFromTheColumnObject) {
  ColumnGrid grid(3, 2, 1, 0);
  grid.SetItemText(0, 0, "cell");
  grid.SetItemText(0, 1, "plain");
  grid.SetColumn(0, 10049);
  EXPECT_STREQ(grid.GetItemText(0, 0), "现价");
  EXPECT_STREQ(grid.GetItemText(0, 1), "plain");
  EXPECT_STREQ(grid.GetItemText(1, 0), "");
  EXPECT_STREQ(grid.GetItemText(5, 0), "");
  EXPECT_STREQ(grid.GetItemText(-1, 0), "");

  EXPECT_TRUE(grid.SetItemText(1, 0, "+1.23"));
  EXPECT_STREQ(grid.GetItemText2(1, 0), "+1.23");
  grid.EmptyCell(grid.GetCell(1, 0), 1, 0);
  EXPECT_STREQ(grid.GetItemText(1, 0), "");
  EXPECT_STREQ(grid.GetItemText2(1, 0), "+1.23");
  EXPECT_FALSE(grid.SetItemText(3, 0, "x"));
}

TEST_F(GridTest, FormatsAndColoursGoThroughTheColumnObject) {
  ColumnGrid grid(3, 2, 1, 0);
  grid.SetColumn(0, 10047);
  EXPECT_EQ(*grid.GetItemFormatPtr(1, 1), 0x26u);        // no column object
  EXPECT_EQ(*grid.GetItemFormatPtr(1, 0), 0x27u);        // the record's cell format
  EXPECT_EQ(*grid.GetItemFormatPtr(0, 0), 0x15u);        // the heading format
  EXPECT_FALSE(grid.SetItemFormat(1, 1, 0x20));
  EXPECT_TRUE(grid.SetItemFormat(2, 0, 0x24));
  EXPECT_EQ(jwTableColumnBase::GetByKey(10047)->m_dwDataFormat, 0x24u);
  EXPECT_TRUE(grid.SetItemFormat(0, 0, 0x05));
  EXPECT_EQ(*grid.GetItemFormatPtr(0, 0), 0x05u);
  // A data cell of a non-fixed column never takes the heading's colours.
  EXPECT_EQ(*grid.GetItemBkColorPtr(1, 0), CLR_DEFAULT);
  EXPECT_EQ(*grid.GetItemFgColorPtr(1, 1), CLR_DEFAULT);
}

TEST_F(GridTest, ItemsReadAndWriteByMask) {
  ColumnGrid grid(2, 2, 1, 0);
  grid.SetColumn(1, 10050);
  UINT mask = GVIF_TEXT | GVIF_STATE | GVIF_FORMAT;
  GRID_ITEM in;
  in.row = 1;
  in.col = 1;
  in.m_pMask = &mask;
  in.m_strText = "-0.50";
  in.m_nState = GVIS_BOXED;
  in.m_lParam = 77;
  ASSERT_TRUE(grid.SetItem(&in));
  EXPECT_EQ(grid.GetItemData(1, 1), 0);  // the user value was not in the mask

  GRID_ITEM out;
  out.row = 1;
  out.col = 1;
  ASSERT_TRUE(grid.GetItem(&out));       // a null mask reads as 0x75, which has no state bit
  EXPECT_STREQ(out.m_strText, "-0.50");
  EXPECT_EQ(out.m_nState, 0u);
  EXPECT_EQ(grid.GetItemState(1, 1), (UINT)GVIS_BOXED);
  EXPECT_EQ(out.Format(), 0x26u);

  GRID_ITEM heading;
  heading.col = 1;
  grid.m_mapColumnTitle.SetAt(10050, "涨跌额");
  ASSERT_TRUE(grid.GetItemFromColumn(&heading, grid.GetColumnByID(10050), nullptr));
  EXPECT_STREQ(heading.m_strText, "涨跌额");
  EXPECT_EQ(heading.Format(), 0x15u);

  std::unique_ptr<CGridCell> made(grid.CreateCellFromItem(1, 0, &in));
  EXPECT_STREQ(made->szText, "-0.50");
  EXPECT_NE(grid.GetCell(1, 0), made.get());  // made, not stored
}

TEST_F(GridTest, EmptyRowSearchTreatsTheEmptyValueTextAsEmpty) {
  CKqGridCtrl grid(4, 1, 1, 0);
  grid.SetItemText(1, 0, "1.00");
  grid.SetItemText(2, 0, CPublicData::ZetGetszEmptyText());
  EXPECT_EQ(grid.FindEmptyRow(0), CCellID(2, 0));
  grid.SetItemText(2, 0, "2.00");
  grid.SetItemText(3, 0, "3.00");
  EXPECT_EQ(grid.FindEmptyRow(0), CCellID(4, 0));
  EXPECT_EQ(grid.FindRowOfCell(grid.GetCell(3, 0), 7), 3);  // a column past the end searches column 0
  EXPECT_EQ(grid.FindRowOfCell(nullptr, 0), -1);
}

TEST_F(GridTest, VirtualModeRefusesEveryCellWrite) {
  CKqGridCtrl grid(3, 2, 1, 0);
  grid.SetItemText(1, 1, "kept");
  grid.SetVirtualMode(TRUE);
  GRID_ITEM item;
  item.row = 1;
  item.col = 1;
  item.m_strText = "new";
  CGridCell other;
  EXPECT_FALSE(grid.SetItemText(1, 1, "new"));
  EXPECT_FALSE(grid.SetItem(&item));
  EXPECT_FALSE(grid.SetItemAt(1, 1, &item));
  EXPECT_FALSE(grid.SetCell(1, 1, &other));
  EXPECT_STREQ(grid.GetCell(1, 1)->szText, "kept");
  grid.SetVirtualMode(FALSE);
}

TEST_F(GridTest, SelectedRangeSpansTheSelectedCells) {
  CKqGridCtrl grid(10, 5, 1, 1);
  EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));
  grid.m_SelectedCellMap.SetAt(GridCellKey(7, 2), CCellID(7, 2));
  grid.m_SelectedCellMap.SetAt(GridCellKey(3, 4), CCellID(3, 4));
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 2, 7, 4));
  EXPECT_FALSE(grid.IsValid(CCellRange(3, 2, 10, 4)));
  EXPECT_FALSE(grid.IsValid(CCellRange(5, 2, 3, 4)));
}

// Selections made in code show in the range that Copy and Cut read, cell for cell with the
// selected bit; a Ctrl press's kept cells join the new range; a reset leaves nothing.
TEST_F(GridTest, SelectionsMadeInCodeAreTheSelectedRangeAndAResetEmptiesIt) {
  CKqGridCtrl grid(6, 4, 1, 1);
  ASSERT_NE(CreateIn(grid), 0);
  auto marked = [&] {
    std::string rows;
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 4; ++c) rows += (grid.GetItemState(r, c) & GVIS_SELECTED) ? '#' : '.';
      rows += '/';
    }
    return rows;
  };
  grid.SelectAllCells();
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 5, 3));
  EXPECT_EQ(grid.m_SelectedCellMap.GetCount(), 15);
  grid.SetSelectedRange(2, 2, 3, 3);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 3, 3));
  EXPECT_EQ(grid.m_SelectedCellMap.GetCount(), 4);
  EXPECT_EQ(marked(), "..../..../..##/..##/..../..../");

  grid.m_PrevSelectedCellMap.SetAt(GridCellKey(5, 1), CCellID(5, 1));
  grid.SetSelectedRange(1, 3, 1, 3);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 5, 3));
  EXPECT_EQ(grid.m_SelectedCellMap.GetCount(), 2);
  EXPECT_EQ(marked(), "..../...#/..../..../..../.#../");

  grid.ResetSelectedRange();
  EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));
  EXPECT_TRUE(grid.m_SelectedCellMap.IsEmpty());
  EXPECT_TRUE(grid.m_PrevSelectedCellMap.IsEmpty());
  EXPECT_EQ(marked(), "..../..../..../..../..../..../");

  // Select All then Cut empties every body cell; the headings stay.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c) grid.SetItemText(r, c, "x");
  grid.SetGridFlags(grid.GetGridFlags() | GVF_EDITABLE, FALSE);
  grid.SelectAllCells();
  grid.CutSelectedText();
  std::string texts;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c) texts += grid.GetItemText(r, c).IsEmpty() ? '.' : 'x';
  EXPECT_EQ(texts, "xxxxx...x...x...x...x...");
  grid.DestroyWindow();
}

}  // namespace
