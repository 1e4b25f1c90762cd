// The side-panel table's keys, hit tests, stock list, base request and the answers it
// counts as its own.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <cstring>

#include "DrawRTable.h"
#include "PublicData.h"
#include "../panel_test_support.h"

namespace {

// Drives CDrawRTable through its public calls and checks the return values, current cell, scroll
// position, host message or request bytes that come back. Each test fills column and row records,
// creates the table over a fixed rectangle, gives it data rows or stocks where the case needs
// them, and then sends keys, points or answer headers. State builds up within a test: a key starts
// from the cell the last one left, and an answer is judged by the indexes asked under before it.
// The packet counter is shared with other elements, so indexes are compared with values read from
// it.
class TableInput : public paneltest::PanelMarket {
 protected:
  // rows records of 20 pixels, one column 60 wide, in groups.
  static void Grid(CDrawRTable& t, int records, int groups, DWORD style = 0) {
    CGridLineArray columns, rows;
    columns.Add(new GridLine(60, "", GL_COLOURED, DT_RIGHT, nullptr, nullptr));
    for (int i = 0; i < records; ++i) rows.Add(new GridLine(20, "", GL_COLOURED, DT_RIGHT, nullptr, nullptr));
    // The style goes in before Create, which settles the rows from the rectangle as well as the
    // records: one 20-pixel record in a 60-pixel rectangle gives three rows.
    t.AddStyle(style);
    JwLOGPEN pen;
    t.Create(0, 1, 1, groups, GetZetPublicData()->GetFontEntry(2003), pen, columns, rows, nullptr);
  }
};

TEST_F(TableInput, ArrowKeysMoveTheCurrentCellWithinTheGroupsAndTheData) {
  // Three row records in two groups: two rows a group.
  CDrawRTable t(CRect(0, 0, 200, 40));
  Grid(t, 3, 2);
  t.SetDataRows(3);
  ASSERT_EQ(t.GetRowCount(), 2);
  EXPECT_EQ(t.OnChar(VK_UP, 1, 0, nullptr), 0) << "no row above row 0";
  // Three data rows fit the 2 x 2 = 4 places of the two groups, so down is refused even from row
  // 0.
  EXPECT_EQ(t.OnChar(VK_DOWN, 1, 0, nullptr), 0) << "every data row is shown";
  // Right adds one group's rows to the current row, 0 + 2 = 2, and left takes them off again.
  EXPECT_EQ(t.OnChar(VK_RIGHT, 1, 0, nullptr), 1);
  EXPECT_EQ(t.GetCurPos(), CPoint(0, 2)) << "into the second group";
  EXPECT_EQ(t.OnChar(VK_LEFT, 1, 0, nullptr), 1);
  EXPECT_EQ(t.GetCurPos(), CPoint(0, 0)) << "and back to the first";
  EXPECT_EQ(t.OnChar(VK_UP + 100, 1, 0, nullptr), 0);
  t.OnChar(VK_RIGHT, 1, 0, nullptr);
  t.OnChar(VK_UP, 1, 0, nullptr);
  EXPECT_EQ(t.GetCurPos(), CPoint(0, 1));
  // From row 1 this would reach row 1 + 2 = 3, but the data rows end at 2. The key still returns 1
  // although the cell stays where it was.
  EXPECT_EQ(t.OnChar(VK_RIGHT, 1, 0, nullptr), 1);
  EXPECT_EQ(t.GetCurPos(), CPoint(0, 1)) << "past the data rows it wraps within the group";

  // One group: left and right are not keys of the table.
  CDrawRTable one(CRect(0, 0, 100, 60));
  Grid(one, 1, 1);
  ASSERT_EQ(one.GetRowCount(), 3);
  one.AddRow(5);
  one.SetDataRows(8);
  EXPECT_EQ(one.OnChar(VK_LEFT, 1, 0, nullptr), 0);
  EXPECT_EQ(one.OnChar(VK_RIGHT, 1, 0, nullptr), 0);
  // More data than shows: down walks to the last data row, scrolling it into view.
  int moves = 0;
  while (one.OnChar(VK_DOWN, 1, 0, nullptr) == 1) ++moves;
  // Seven moves lead from row 0 to row 7, where down returns 0 and ends the loop. Three rows show
  // at once, so with row 7 at the bottom the top row is 7 - 2 = 5.
  EXPECT_EQ(moves, 7);
  EXPECT_EQ(one.GetCurPos(), CPoint(0, 7));
  EXPECT_EQ(one.GetScrollPos(), CPoint(0, 5));
  EXPECT_EQ(one.OnChar(VK_UP, 1, 0, nullptr), 1);

  // No data rows: no keys.
  CDrawRTable none(CRect(0, 0, 100, 60));
  Grid(none, 1, 1);
  EXPECT_EQ(none.OnChar(VK_DOWN, 1, 0, nullptr), 0);
}

TEST_F(TableInput, HitTestsFindOnlyCellsWithValuesThatCount) {
  CDrawRTable t(CRect(0, 0, 200, 40));
  CGridLineArray columns, rows;
  columns.Add(new GridLine(60, "", GL_COLOURED, DT_LEFT, nullptr, nullptr));
  columns.Add(new GridLine(60, "", 0, DT_LEFT, nullptr, nullptr));
  rows.Add(new GridLine(20, "", 0, DT_RIGHT, nullptr, nullptr));
  t.AddStyle(RT_SELECTABLE);
  JwLOGPEN pen;
  t.Create(0, 2, 1, 1, GetZetPublicData()->GetFontEntry(2003), pen, columns, rows, nullptr);
  t.SetDataRows(2);
  for (int i = 0; i < 4; ++i) t.SetCellText(t.IndexToPoint(i), " 10.00");
  CString text;
  // Hits count cells row by row from 1: with two columns, row 1 begins at 1 x 2 + 1 = 3. The text
  // comes back without its leading blank.
  EXPECT_EQ(t.HitTestEx(CPoint(5, 30), nullptr, nullptr, &text), 3) << "column 0, row 1";
  EXPECT_EQ(text, "10.00");
  EXPECT_EQ(t.HitTestEx(CPoint(65, 10), nullptr, nullptr, nullptr), -1) << "a column without values";
  EXPECT_EQ(t.HitTestEx(CPoint(5, 90), nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(t.HitTest(CPoint(5, 30), nullptr, 1, 0), 3);
  EXPECT_EQ(t.GetCurPos(), CPoint(0, 1));
  EXPECT_EQ(t.RButtonUp(0, CPoint(5, 10), nullptr, nullptr), 1);
  EXPECT_EQ(t.GetCurPos(), CPoint(0, 0));

  // A double click on a value hands the host its number and the table's stock.
  paneltest::MessageFrame frame;
  paneltest::FrameView view;
  view.SetMainWnd(&frame);
  t.SetParent(&view);
  StockUserInfo stock = Listed(0x1101, "600000");
  t.SetStockInfo(&stock, 1, nullptr);
  // The minus sign shows that the host gets the size of the number: "-10.00" arrives as 10.
  for (int i = 0; i < 4; ++i) t.SetCellText(t.IndexToPoint(i), "-10.00");
  EXPECT_EQ(t.MouseDBDown(0, CPoint(80, 10), nullptr), 0) << "no value under the point";
  EXPECT_TRUE(frame.messages.empty());
  EXPECT_EQ(t.MouseDBDown(0, CPoint(5, 10), nullptr), 1);
  ASSERT_EQ(frame.messages.size(), 1u);
  EXPECT_EQ(frame.messages[0].first, 3344u);
  EXPECT_EQ(frame.cellFlag, 1);
  EXPECT_EQ(frame.cellValue, 10);
  EXPECT_EQ(frame.cellStock.GetCode(), "600000");
  jwRefMouseMsg byCurrent;
  byCurrent.m_cCode = 2;
  // The point lies far outside the table, so the value can come only from the current cell. The
  // flag sent is then 0, where a hit by point sent 1.
  EXPECT_EQ(t.MouseDBDown(0, CPoint(500, 500), &byCurrent), 1) << "call type 2 takes the current cell";
  EXPECT_EQ(frame.cellFlag, 0);

  t.AddStyle(RT_HISTORY);
  // Both points hit values before the style was added, so the style alone turns them away.
  EXPECT_EQ(t.RButtonUp(0, CPoint(5, 30), nullptr, nullptr), 0) << "history mode takes no mouse input";
  EXPECT_EQ(t.MouseDBDown(0, CPoint(5, 10), nullptr), 0);
}

TEST_F(TableInput, AStockListNamesItsStocksInTheFirstColumn) {
  StockUserInfo stocks[3] = {Listed(0x1101, "600000"), Listed(0x1103, "010107"), Listed(0x1104, "500001")};
  CDrawRTable t(CRect(0, 0, 200, 60));
  CGridLineArray columns, rows;
  columns.Add(new GridLine(80, "名称", GL_COLOURED, DT_LEFT, nullptr, GetTableColour(6)));
  rows.Add(new GridLine(20, "", 0, DT_RIGHT, nullptr, nullptr));
  t.AddStyle(RT_TITLE_ROW);
  JwLOGPEN pen;
  t.Create(0, 1, 1, 1, GetZetPublicData()->GetFontEntry(2003), pen, columns, rows, nullptr);
  ASSERT_EQ(t.GetRowCount(), 2) << "a 20-pixel title row over 40 pixels of rows";
  t.SetStockInfo(stocks, 3, nullptr);
  // The data rows are the smaller of 3 stocks and 2 rows, while the stock count below stays at 3.
  EXPECT_EQ(t.GetDataRows(), 2) << "as many stocks as rows";
  CString name;
  t.GetCellText(CPoint(0, 1), name);
  // Data rows are numbered without the title row, so row 1 names the second stock in the list.
  EXPECT_EQ(name, "21国债");
  EXPECT_EQ(t.GetStock()->GetCode(), "600000");
  EXPECT_EQ(t.GetStockCount(), 3);
  t.SetStockInfo(nullptr, 2, nullptr);
  EXPECT_EQ(t.GetStockCount(), 3) << "a null list changes nothing";
}

TEST_F(TableInput, TheBaseRequestAndTheAnswersItCountsAsItsOwn) {
  CDrawRTable t(CRect(0, 0, 100, 20));
  StockUserInfo* asked = nullptr;
  short length = 0;
  EXPECT_EQ(t.GetRequestData(asked, 5, length, 0, nullptr, nullptr, nullptr), nullptr) << "no stock, no request";

  StockUserInfo stock = Listed(0x1101, "600000");
  t.SetStockInfo(&stock, 1, nullptr);
  // An argument of 1 moves the shared counter on and returns the new index; 0, used further down,
  // reads the latest without moving it.
  const uint8_t mine = GetPacketIndex(1);
  char* request = t.GetRequestData(asked, 0x100 + mine, length, 0, nullptr, nullptr, nullptr);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(length, 28);
  EXPECT_EQ(asked, t.GetStock());
  AskData ask;
  // The caller owns the returned array, so its 28 bytes are copied out before delete[].
  std::memcpy(&ask, request, 28);
  delete[] request;
  EXPECT_EQ(ask.m_type, 0x0201);
  EXPECT_EQ(ask.m_index, mine) << "the low byte of the index";
  EXPECT_EQ(ask.m_operator, 0);
  EXPECT_EQ(ask.m_key, t.GetAskKey());
  EXPECT_EQ(std::memcmp(&ask.m_privateKey.m_code, &stock.m_stockCode, 8), 0);
  EXPECT_EQ(ask.m_count, 1);
  EXPECT_EQ(ask.m_option, 0);
  EXPECT_EQ(std::memcmp(&ask.m_codes[0], &stock.m_stockCode, 8), 0);

  // Another element's later request does not drop the table's answer.
  GetPacketIndex(1);
  DataHead head{};
  head.m_type = 0x0201;
  head.m_index = mine;
  head.m_key = t.GetAskKey();
  EXPECT_TRUE(t.IsMyAnswerIndex(&head));
  // This refusal relies on the counter having moved past mine: while an index is still the latest,
  // it is accepted whatever the key.
  head.m_key = t.GetAskKey() + 1;
  EXPECT_FALSE(t.IsMyAnswerIndex(&head)) << "another element's answer under that index";
  head.m_index = GetPacketIndex(0);
  EXPECT_TRUE(t.IsMyAnswerIndex(&head)) << "the latest index counts for every table";
  head.m_key = t.GetAskKey();
  // The cast wraps below zero, so the result differs from both mine and the latest index even when
  // mine is under 7.
  head.m_index = (uint8_t)(mine - 7);
  EXPECT_FALSE(t.IsMyAnswerIndex(&head)) << "an index the table never asked under";
  // Key and index are those just refused; only the type has changed.
  head.m_type = 0x0A01;
  EXPECT_TRUE(t.IsMyAnswerIndex(&head)) << "pushes always count";

  // A new stock forgets the indexes asked for the old one; the same stock keeps them.
  head.m_type = 0x0201;
  head.m_index = mine;
  t.SetStockInfo(&stock, 1, nullptr);
  EXPECT_TRUE(t.IsMyAnswerIndex(&head));
  StockUserInfo other = Listed(0x1103, "010107");
  t.SetStockInfo(&other, 1, nullptr);
  EXPECT_FALSE(t.IsMyAnswerIndex(&head));
  EXPECT_EQ(t.IsSelfDataEx(&other.m_stockCode), 1);
  EXPECT_EQ(t.IsSelfDataEx(&stock.m_stockCode), 0);
}

}  // namespace
