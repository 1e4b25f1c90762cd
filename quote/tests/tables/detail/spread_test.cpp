// The price distribution: ticks and quotes folded into price levels, the splits into active
// buying and selling, the shared bar scale and the bar cells' layouts, a push after a sort,
// the columns the mouse cannot drag, and the table on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "kr/display.h"
#include "kr/test/captures.h"
#include "detail_test_support.h"
#include "tables/detail/GridSpread.h"

using namespace detailtest;
using kr::quote::detail::BarScale;
using kr::quote::detail::LayOutBarCell;
using kr::quote::detail::SpreadBarScale;
using kr::quote::detail::SpreadBook;
using kr::quote::detail::SpreadLevel;

namespace {

std::vector<int32_t> Prices(const SpreadBook& b) {
  std::vector<int32_t> out;
  for (const SpreadLevel& l : b.levels) out.push_back(l.lPrice);
  return out;
}

TEST(SpreadLevels, TicksFoldIntoDescendingLevelsWithTheirSplits) {
  SpreadBook book;
  // buy 100 / sell 102: 102 was bought, 100 sold, 101 midway.
  const std::vector<StockTick> ticks = {Tick(1, 102, 300, 100, 102), Tick(2, 100, 500, 100, 102),
                                        Tick(3, 101, 801, 100, 102), Tick(4, 102, 900, 100, 102),
                                        Tick(5, 0, 1000, 100, 102)};
  book.AddTicks(ticks.data(), (int)ticks.size(), false, 239);
  EXPECT_EQ(Prices(book), (std::vector<int32_t>{102, 101, 100}));
  EXPECT_EQ(book.levels[0].lVolume, 300 + 99);
  EXPECT_EQ(book.levels[0].lBuyVolume, 300 + 99);
  EXPECT_EQ(book.levels[2].lSellVolume, 200);
  EXPECT_EQ(book.levels[1].lVolume, 301);
  EXPECT_EQ(book.levels[1].lSellVolume, 150) << "midway: half each, the odd share lost";
  EXPECT_EQ(book.levels[1].lBuyVolume, 150);
  EXPECT_EQ(book.VolumeSum(), 900) << "a tick without a price is skipped";

  // Own volumes (Hong Kong): every tick counts in full.
  SpreadBook own;
  const std::vector<StockTick> trades = {Tick(1, 50, 30, 49, 50), Tick(2, 50, 30, 49, 50)};
  own.AddTicks(trades.data(), 2, true, 239);
  ASSERT_EQ(own.levels.size(), 1u);
  EXPECT_EQ(own.levels[0].lVolume, 60);
  EXPECT_DOUBLE_EQ(own.ShareOf(own.levels[0]), 100.0);

  // Two trades whose sum passes 32 bits: the level stays at the largest volume, not below 0.
  SpreadBook huge;
  const std::vector<StockTick> big = {Tick(1, 50, 2038004089u, 49, 50), Tick(2, 50, 2038004089u, 49, 50)};
  huge.AddTicks(big.data(), 2, true, 239);
  ASSERT_EQ(huge.levels.size(), 1u);
  EXPECT_EQ(huge.levels[0].lVolume, INT32_MAX);
  EXPECT_EQ(huge.levels[0].lBuyVolume, INT32_MAX);
}

TEST(SpreadLevels, QuotesFoldTheirGrowthAndGiveTheOddShareToBuying) {
  SpreadBook book;
  EXPECT_EQ(book.AddRealTime(100, 301, 99, 101, false), 1);
  EXPECT_EQ(book.levels[0].lBuyVolume, 151) << "midway: the odd share is bought";
  EXPECT_EQ(book.levels[0].lSellVolume, 150);
  EXPECT_EQ(book.AddRealTime(100, 400, 100, 101, false), 0);
  EXPECT_EQ(book.levels[0].lSellVolume, 249);
  EXPECT_EQ(book.AddRealTime(105, 400, 104, 105, false), -1) << "a new price without new volume adds nothing";
  EXPECT_EQ(book.levels.size(), 1u);
  // An index's quotes add volume but split none of it.
  SpreadBook index;
  index.AddRealTime(3000, 5000, 0, 0, true);
  EXPECT_EQ(index.levels[0].lVolume, 5000);
  EXPECT_EQ(index.levels[0].lBuyVolume + index.levels[0].lSellVolume, 0);
  EXPECT_EQ(SpreadBarScale(index.levels).empty, true) << "nothing classified: no bars";
}

TEST(SpreadLevels, BothBarColumnsShareTheLargerScale) {
  std::vector<SpreadLevel> levels(2);
  levels[0].lSellVolume = 100;
  levels[0].lBuyVolume = 900;
  levels[1].lSellVolume = 300;
  levels[1].lBuyVolume = 0;
  const BarScale s = SpreadBarScale(levels);
  EXPECT_FALSE(s.empty);
  EXPECT_EQ(s.top, 900);
  EXPECT_EQ(s.bottom, 0) << "a minimum above 0 becomes 0";
}

TEST(SpreadLevels, BarCellsGrowFromTheBorderOfTheirColumns) {
  const CRect cell(100, 20, 200, 40);
  // "内 盘" (left layout): the number right, the bar from the left edge.
  const auto left = LayOutBarCell(cell, DT_LEFT, 0.5);
  EXPECT_EQ(left.text, CRect(170, 20, 200, 40));
  EXPECT_EQ(left.bar, CRect(103, 23, 103 + 35, 37));
  // "外 盘" (right layout): the number left, the bar growing leftwards from the right edge.
  const auto right = LayOutBarCell(cell, DT_RIGHT, 0.5);
  EXPECT_EQ(right.text, CRect(100, 20, 130, 40));
  EXPECT_EQ(right.bar.right, 197);
  EXPECT_EQ(right.bar.left, 197 - (197 - 133) / 2);
  const auto empty = LayOutBarCell(cell, DT_LEFT, 0.0);
  EXPECT_EQ(empty.bar.Width(), 1) << "a bar is at least a pixel wide";
  const auto centred = LayOutBarCell(cell, DT_CENTER, 1.0);
  EXPECT_FALSE(centred.hasText);
  EXPECT_EQ(centred.bar.top, 23);
}

class Spread : public DetailTest {};

TEST_F(Spread, AnAnswerBuildsTheLevelsAndAPushAfterASortFindsItsLevel) {
  CGridSpread table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x62, 0x1101, "600000"), 600, 27 + 20 * 12 + 2));
  EXPECT_EQ(table.GetColumnBlocks(), 1);
  EXPECT_EQ(table.GetFixedColumnCount(), 1) << "the price column is fixed";
  EXPECT_FALSE(table.CanDragColumn(0, table.FindColumnIndex(11070)));
  EXPECT_FALSE(table.CanDragColumn(0, table.FindColumnIndex(11066)));
  table.RequestData(0, 0, 0, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(reinterpret_cast<const AskData*>(sent[0].data())->m_type, 0x0601);
  const CodeInfo code = Code(0x1101, "600000");
  Bytes a = AnswerTo(table, 0x0601, code);
  a.Put<int32_t>(4);
  a.Put(Tick(1, 10010, 1000, 10000, 10010)).Put(Tick(2, 10000, 1600, 10000, 10010));
  a.Put(Tick(3, 10020, 2000, 10010, 10020)).Put(Tick(4, 10010, 2400, 10000, 10010));
  quotetest::Deliver(table, a.b);
  ASSERT_EQ(table.GetLevelCount(), 3);
  EXPECT_EQ(Text(table, 1, 11066), "+10.02");
  EXPECT_EQ(Text(table, 2, 11067), "+14") << "1000 + 400 shares in lots";
  EXPECT_EQ(Text(table, 2, 11069), "58.33  ");
  EXPECT_EQ(Text(table, 2, 11070), "+14");
  EXPECT_EQ(Text(table, 3, 11068), "+6");

  // Sorted by volume ascending: 10.02 (4 lots), 10.00 (6), 10.01 (14).
  table.OnHeadingClick(CCellID(0, table.FindColumnIndex(11067)), -1);
  EXPECT_EQ(Text(table, 1, 11066), "+10.02");
  EXPECT_EQ(Text(table, 3, 11066), "+10.01");
  // A push at 10.00 still finds its level: the levels stay in price order underneath.
  std::vector<char> push = StockPush(code, 5, 10000, 3400, 10000, 10010);
  quotetest::Deliver(table, push);
  ASSERT_EQ(table.GetLevelCount(), 3);
  EXPECT_EQ(table.Book().levels[2].lVolume, 1600);
  EXPECT_EQ(Text(table, 3, 11066), " 10.00") << "the sort follows: 10.00 now has the most";
  // Escape leaves the sort; the price order comes back.
  table.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(Text(table, 1, 11066), "+10.02");

  // The bar columns take what the other columns leave, in two equal parts.
  CRect client;
  table.GetClientRect(&client);
  int others = 0;
  for (int c = 0; c < table.GetColumnCount(); ++c)
    if (c != table.FindColumnIndex(11068) && c != table.FindColumnIndex(11070)) others += table.GetColumnWidth(c);
  EXPECT_EQ(table.GetColumnWidth(table.FindColumnIndex(11068)), (client.right - 2 - others) / 2);
  EXPECT_EQ(table.GetColumnWidth(table.FindColumnIndex(11070)), table.GetColumnWidth(table.FindColumnIndex(11068)));

  table.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/detail_spread.png").c_str()));
}

// The levels are in price order, so the last page is no newest page: the table opens on
// its first, full page, and a new price pushed while the user reads a page leaves the user
// on it (the grid's rule for appended records would move a user on a full last page to a
// new page of one level).
TEST_F(Spread, ItOpensOnAFullFirstPageAndANewPriceKeepsThePageShown) {
  CGridSpread table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x62, 0x1101, "600000")));  // ten rows a page
  table.RequestData(0, 0, 0, 0);
  const CodeInfo code = Code(0x1101, "600000");
  Bytes a = AnswerTo(table, 0x0601, code);
  a.Put<int32_t>(25);
  for (int k = 0; k < 25; ++k) a.Put(Tick((int16_t)k, 10000 + 10 * k, 100u * (k + 1), 9990 + 10 * k, 10000 + 10 * k));
  quotetest::Deliver(table, a.b);
  ASSERT_EQ(table.GetLevelCount(), 25);
  ASSERT_EQ(table.GetPageCount(), 3);
  EXPECT_EQ(table.GetCurPage(), 0);
  EXPECT_EQ(table.GetRowCount(), 1 + 10);
  EXPECT_EQ(Text(table, 1, 11066), "+10.24") << "from the day's highest price down";
  EXPECT_EQ(Text(table, 10, 11066), "+10.15");
  EXPECT_EQ(Text(table, 1, 11070), "+1") << "each trade at the ask was bought";

  // On the second page, a new lowest price: the page stays, its rows move down one level.
  table.GoToPage(1);
  ASSERT_EQ(table.GetCurPage(), 1);
  EXPECT_EQ(Text(table, 1, 11066), "+10.14");
  Send(table, StockPush(code, 30, 9000, 2600, 9000, 9010));
  ASSERT_EQ(table.GetLevelCount(), 26);
  EXPECT_EQ(table.GetPageCount(), 3);
  EXPECT_EQ(table.GetCurPage(), 1);
  EXPECT_EQ(Text(table, 1, 11066), "+10.14");
  EXPECT_EQ(table.GetRowCount(), 1 + 10);
  // Up to a full last page (30 levels), then one more level: the user on that page stays.
  table.GoToPage(2);
  for (int k = 0; k < 4; ++k)
    Send(table, StockPush(code, (uint16_t)(31 + k), 8900 - 10 * k, 2700u + 100 * k, 8890 - 10 * k, 8900 - 10 * k));
  ASSERT_EQ(table.GetLevelCount(), 30);
  ASSERT_EQ(table.GetCurPage(), 2);
  ASSERT_EQ(table.GetRowCount(), 1 + 10);
  Send(table, StockPush(code, 40, 8000, 3200, 7990, 8000));
  ASSERT_EQ(table.GetLevelCount(), 31);
  EXPECT_EQ(table.GetPageCount(), 4);
  EXPECT_EQ(table.GetCurPage(), 2) << "not moved to a page of one level";
  EXPECT_EQ(table.GetRowCount(), 1 + 10);
  EXPECT_EQ(Text(table, 10, 11066), "-8.87");
}

TEST_F(Spread, AZeroSumShowsNoShare) {
  CGridSpread table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x62, 0x1101, "600000")));
  table.RequestData(0, 0, 0, 0);
  Bytes a = AnswerTo(table, 0x0601, Code(0x1101, "600000"));
  a.Put<int32_t>(1).Put(Tick(239, 10000, 0, 9990, 10010));
  quotetest::Deliver(table, a.b);
  ASSERT_EQ(table.GetLevelCount(), 1) << "a price reached at the close gets its level, with no volume";
  EXPECT_EQ(Text(table, 1, 11069), "");
}

}  // namespace
