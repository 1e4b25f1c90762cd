// The price under a point, and the trading-minute text over the midday break.
#include <gtest/gtest.h>

#include <cstring>

#include "quote_table_support.h"

using quotetest::QuoteTableTest;
using quotetest::Stock;

// The first session's open plus the minute gives the time up to and including minute 121, so 570 +
// 121 = 691 reads 11:31. Later minutes count on from the second open less those 121: minute 122
// gives 780 + 1 = 13:01 and minute 240 gives 780 + 119 = 14:59.
TEST(TradeMinute, MinutesAfterTheFirstSessionContinueAtTheSecondOpen) {
  // Sessions 9:30-11:30 (121 minutes) and from 13:00.
  struct Case {
    int minute;
    const char* text;
  } const cases[] = {{0, "09:30"}, {30, "10:00"}, {121, "11:31"}, {122, "13:01"}, {240, "14:59"}};
  for (const Case& c : cases) {
    char text[16] = {};
    FormatTradeMinute(text, c.minute, 121, 13 * 60, 9 * 60 + 30);
    EXPECT_STREQ(text, c.text) << c.minute;
  }
  EXPECT_EQ(GetTradingWindow(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(QuoteTableTest, PointingAtAChangeReadsThePriceOfItsRow) {
  CKqGridTable table;
  Build(table, {10058, 10047, 10049, 10050});
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000", "浦发银行", 1000, 77);
  Fill(table, stocks);
  // The point lies in column 10050, yet the price comes from this neighbouring cell of the same
  // row, and its minus sign is dropped: "-9.77" is read as 9.77.
  table.SetItemText(1, table.FindColumnIndex(10049), "-9.77");
  table.SetItemText(1, table.FindColumnIndex(10050), "--0.23");
  CRect rc;
  ASSERT_TRUE(table.GetCellRect(1, table.FindColumnIndex(10050), &rc));
  unsigned char out[56];
  // The filler is not zero, so the zero found at offset 0 later must have been written by the
  // call.
  std::memset(out, 0xCC, sizeof out);
  ASSERT_EQ(table.GetStockPriceAt(0, rc.CenterPoint(), out), 1);
  float price;
  std::memcpy(&price, out + 52, 4);
  EXPECT_FLOAT_EQ(price, 9.77f);
  int32_t head, prevClose;
  std::memcpy(&head, out, 4);
  std::memcpy(&prevClose, out + 44, 4);
  EXPECT_EQ(head, 0);
  EXPECT_EQ(prevClose, 1000);
  EXPECT_EQ(std::memcmp(out + 6, "600000", 6), 0);
  EXPECT_EQ(table.GetStockPriceAt(0, rc.CenterPoint(), nullptr), 0);
  // An empty price cell gives nothing.
  table.SetItemText(1, table.FindColumnIndex(10049), "");
  EXPECT_EQ(table.GetStockPriceAt(0, rc.CenterPoint(), out), 0);
  table.DestroyWindow();
}
