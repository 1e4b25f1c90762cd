// The grid control: counts and fixed cells, cell records, sizes to contents and to the
// window, and the user's in-place editing (keep, drop, typed first character).
#include <gtest/gtest.h>

#include <afxwin.h>
#include <kr/display.h>

#include <filesystem>

#include "gridctrl/GridCtrl.h"
#include "kr/ui_testinput.h"

namespace {

class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    m_parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                 nullptr);
    m_grid.SetRowCount(6);
    m_grid.SetColumnCount(4);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);
    ASSERT_TRUE(m_grid.Create(CRect(0, 0, 300, 200), CWnd::FromHandle(m_parent), 1025));
  }
  void TearDown() override {
    m_grid.DestroyWindow();
    ::DestroyWindow(m_parent);
  }
  HWND m_parent = nullptr;
  CGridCtrl m_grid;
};

TEST_F(Grid, CellsCarryTextAndFormatAndFixedCellsAreMarked) {
  GV_ITEM item;
  item.row = 2;
  item.col = 1;
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  item.strText = "N";
  item.nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  ASSERT_TRUE(m_grid.SetItem(&item));
  EXPECT_EQ(m_grid.GetItemText(2, 1), CString("N"));
  EXPECT_EQ(m_grid.GetItemFormat(2, 1), UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  // Only the format asked for changes.
  item.mask = GVIF_FORMAT;
  item.strText = "ignored";
  item.nFormat = DT_RIGHT;
  m_grid.SetItem(&item);
  EXPECT_EQ(m_grid.GetItemText(2, 1), CString("N"));
  EXPECT_TRUE(m_grid.GetCell(0, 3)->IsFixed());
  EXPECT_TRUE(m_grid.GetCell(4, 0)->IsFixed());
  EXPECT_FALSE(m_grid.GetCell(4, 3)->IsFixed());
  // Out of range: no cell, nothing stored.
  item.row = 6;
  EXPECT_FALSE(m_grid.SetItem(&item));
  EXPECT_EQ(m_grid.GetCell(6, 0), nullptr);
  EXPECT_EQ(m_grid.GetItemText(-1, 0), CString());
  // Growing keeps the cells and marks the new fixed column cells.
  m_grid.SetRowCount(8);
  EXPECT_EQ(m_grid.GetItemText(2, 1), CString("N"));
  EXPECT_TRUE(m_grid.GetCell(7, 0)->IsFixed());
}

TEST_F(Grid, SizesFollowTheTextsAndTheWindow) {
  m_grid.SetItemText(0, 2, "最大");
  m_grid.SetItemText(3, 2, "100000000");
  m_grid.AutoSize();
  const int narrow = m_grid.GetColumnWidth(1);  // empty column: margins only
  EXPECT_GT(m_grid.GetColumnWidth(2), narrow + 40);
  EXPECT_GT(m_grid.GetRowHeight(3), 8);
  m_grid.ExpandColumnsToFit();
  CRect client;
  m_grid.GetClientRect(&client);
  int total = 0;
  for (int c = 0; c < m_grid.GetColumnCount(); ++c) total += m_grid.GetColumnWidth(c);
  EXPECT_EQ(total, client.Width());
  ASSERT_TRUE(m_grid.SetRowHeight(0, 7));
  CRect cell;
  ASSERT_TRUE(m_grid.GetCellRect(1, 1, &cell));
  EXPECT_EQ(cell.top, 7);
  EXPECT_EQ(m_grid.GetCellFromPt(CPoint(cell.left + 1, cell.top + 1)), CPoint(1, 1));
}

TEST_F(Grid, TheUserEditsACellInPlace) {
  m_grid.SetItemText(1, 1, "12");
  // A double click opens the edit with the text; Enter keeps what was typed.
  ASSERT_TRUE(m_grid.EditCell(1, 1));
  ASSERT_TRUE(m_grid.IsEditing());
  m_grid.GetInPlaceEdit()->SetWindowText("26");
  MSG enter{m_grid.GetInPlaceEdit()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(m_grid.PreTranslateMessage(&enter));
  EXPECT_FALSE(m_grid.IsEditing());
  EXPECT_EQ(m_grid.GetItemText(1, 1), CString("26"));
  // Esc drops the edit.
  m_grid.EditCell(1, 1);
  m_grid.GetInPlaceEdit()->SetWindowText("99");
  MSG esc{m_grid.GetInPlaceEdit()->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  m_grid.PreTranslateMessage(&esc);
  EXPECT_EQ(m_grid.GetItemText(1, 1), CString("26"));
  // A character typed on the focused cell starts the edit with it.
  m_grid.SetFocusCell(2, 3);
  m_grid.SendMessage(WM_CHAR, '5', 0);
  ASSERT_TRUE(m_grid.IsEditing());
  m_grid.EndEditing(TRUE);
  EXPECT_EQ(m_grid.GetItemText(2, 3), CString("5"));
  // Heading cells and a grid that is not editable take no edit.
  EXPECT_FALSE(m_grid.EditCell(0, 1));
  EXPECT_FALSE(m_grid.EditCell(1, 0));
  m_grid.SetEditable(FALSE);
  EXPECT_FALSE(m_grid.EditCell(1, 1));
}

TEST_F(Grid, ScrollingKeepsTheHeadingRowAndPaintsOnlyTheRowsInView) {
  m_grid.SetRowCount(101);
  for (int r = 1; r < 101; ++r) m_grid.SetItemText(r, 1, CString('x', 1));
  m_grid.EnsureVisible(100, 1);
  EXPECT_GT(m_grid.GetTopRow(), 80);
  CRect heading, last;
  ASSERT_TRUE(m_grid.GetCellRect(0, 1, &heading));
  EXPECT_EQ(heading.top, 0);
  ASSERT_TRUE(m_grid.GetCellRect(100, 1, &last));
  CRect client;
  m_grid.GetClientRect(&client);
  EXPECT_LE(last.bottom, client.bottom);
  EXPECT_FALSE(m_grid.GetCellRect(1, 1, &last));  // scrolled out
}

}  // namespace
