// The daily detail: the merge of answers into the store of base bars, the averages, the
// date texts by period, the first ask, and the table asking newer bars first and older ones
// as the user pages back, from the server and from the local data.
#include <gtest/gtest.h>

#include "detail_test_support.h"
#include "tables/detail/GridTechDetail.h"

using namespace detailtest;
using kr::quote::detail::MergeBars;
using kr::quote::detail::ShownBar;

namespace {

StockDay Bar(int32_t date, int32_t close, uint32_t total = 1000, uint16_t mark = 0) {
  StockDay d{};
  d.m_lDate = date;
  d.m_lOpenPrice = close - 10;
  d.m_lMaxPrice = close + 20;
  d.m_lMinPrice = close - 20;
  d.m_lClosePrice = close;
  d.m_lTotal = total;
  d.m_nMark = mark;
  return d;
}

std::vector<int32_t> Closes(const std::vector<StockDay>& bars) {
  std::vector<int32_t> out;
  for (const StockDay& d : bars) out.push_back(d.m_lClosePrice);
  return out;
}

TEST(DailyBars, MergeKeepsOneBarADateInDateOrder) {
  struct Case {
    const char* what;
    std::vector<StockDay> stored, added;
    std::vector<int32_t> closes;
  };
  StockDay zeroPrice = Bar(20261203, 100);
  zeroPrice.m_lMinPrice = 0;
  const std::vector<Case> cases = {
      {"older bars go before", {Bar(20261210, 110), Bar(20261211, 111)}, {Bar(20261208, 108), Bar(20261209, 109)},
       {108, 109, 110, 111}},
      {"the same date keeps the bar that came later", {Bar(20261210, 110)}, {Bar(20261210, 120)}, {120}},
      {"unless that one must not replace", {Bar(20261210, 110)}, {Bar(20261210, 120, 1000, 0x800)}, {110}},
      {"a date of 0 and a bar without prices go", {Bar(20261210, 110)}, {Bar(0, 50), zeroPrice}, {110}},
      {"a date past 2^31 as unsigned sorts last", {Bar(20261210, 110)}, {Bar((int32_t)0x90000000u, 130)}, {110, 130}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Closes(MergeBars(c.stored, c.added.data(), (int)c.added.size())), c.closes) << c.what;
}

TEST(DailyBars, AveragesDatesAndTheFirstAsk) {
  std::vector<ShownBar> rows;
  for (int i = 1; i <= 6; ++i) rows.push_back({Bar(20261200 + i, 100 * i, 10 * (uint32_t)i), 0, 0});
  kr::quote::detail::AverageBars(rows);
  EXPECT_EQ(rows[3].lAverageClose, 400) << "the first four bars are their own average";
  EXPECT_EQ(rows[4].lAverageClose, 300);
  EXPECT_EQ(rows[5].lAverageClose, 400);
  EXPECT_EQ(rows[5].lAverageVolume, 40);

  EXPECT_EQ(kr::quote::detail::BarDateText(20261217, 6), "2026/12/17");
  EXPECT_EQ(kr::quote::detail::BarDateText(36u * 100000000u + 12171030u, 2), "12/17 10:30")
      << "a minute key drops its year";
  EXPECT_EQ(kr::quote::detail::BarDateText(36u * 100000000u + 12171430u, 10), "12/17 14:30");

  EXPECT_EQ(kr::quote::detail::FirstAskCount(2, 300, 20), 90);
  EXPECT_EQ(kr::quote::detail::FirstAskCount(1, 100, 20), 50) << "fewer than 24 asks 50";
  EXPECT_EQ(kr::quote::detail::FirstAskCount(1, 100, 0), 50);
}

class DailyDetail : public DetailTest {
 protected:
  static const ReqDayData& Params(const std::vector<char>& request) {
    return *reinterpret_cast<const ReqDayData*>(request.data() + 20);
  }
  void Answer(CGridTechDetail& table, const std::vector<StockDay>& bars) {
    Bytes a = AnswerTo(table, 0x0413, Code(0x1101, "600000"));
    a.Put<int32_t>((int32_t)bars.size()).Put<int32_t>(0);
    for (const StockDay& d : bars) a.Put(d);
    quotetest::Deliver(table, a.b);
  }
};

TEST_F(DailyDetail, NewestBarsFirstThenOlderOnesAsThePagesGoBack) {
  CGridTechDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x65, 0x1101, "600000", 6)));
  table.RequestData(0, 0, 0, 0);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 44u);
  const auto* ask = reinterpret_cast<const AskData*>(sent[0].data());
  EXPECT_EQ(ask->m_type, 0x0413);
  EXPECT_EQ(ask->m_count, 3);
  EXPECT_EQ(Params(sent[0]).m_lBeginPosition, 0);
  EXPECT_GE(Params(sent[0]).m_nDayCount, 24);
  EXPECT_EQ(Params(sent[0]).m_nPeriodUnit, 16);
  EXPECT_EQ(Params(sent[0]).m_nMultiple, 1);

  std::vector<StockDay> newest;
  for (int i = 0; i < 30; ++i) newest.push_back(Bar(20261101 + i, 10000 + i));
  Answer(table, newest);
  ASSERT_EQ(table.m_ayShow.size(), 30u);
  EXPECT_EQ(table.m_reqDay.m_lBeginPosition, 30);
  EXPECT_EQ(Text(table, table.GetRowCount() - 1, 11020), "2026/11/30") << "the newest bar is shown";

  // A second answer of older bars and one bar again: one store in date order.
  Answer(table, {Bar(20261030, 9000), Bar(20261031, 9100), Bar(20261130, 10100)});
  ASSERT_EQ(table.m_ayShow.size(), 32u);
  EXPECT_EQ(table.m_ayShow.front().bar.m_lDate, 20261030);
  EXPECT_EQ(table.m_ayShow.back().bar.m_lClosePrice, 10100);
  EXPECT_EQ(table.m_reqDay.m_lBeginPosition, 33);

  // Home asks from where the last answer ended; the bars from the local data count apart.
  sent.clear();
  table.OnPageKey(VK_HOME, 1, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Params(sent[0]).m_lBeginPosition, 33);
  EXPECT_EQ(Params(sent[0]).m_nDayCount, table.GetRowCount() - 1 < 24 ? 50 : table.GetRowCount() - 1);
  host.fromDisk = 1;
  Answer(table, {Bar(20261029, 8900)});
  EXPECT_EQ(table.m_reqDay.m_lBeginPosition, 33);
  EXPECT_EQ(table.m_reqDay.m_nDiskCount, 1);
  EXPECT_EQ(table.m_ayShow.size(), 33u);

  // Another instrument's answer or an old index is not taken.
  Bytes other = AnswerTo(table, 0x0413, Code(0x1100, "1A0001"));
  other.Put<int32_t>(1).Put<int32_t>(0).Put(Bar(20261028, 1));
  quotetest::Deliver(table, other.b);
  EXPECT_EQ(table.m_ayShow.size(), 33u);
}

// A history is read from the newest bar back: the newest page is full (the grid's pages,
// filled from the oldest, would leave a few bars on it), the oldest takes the rest.
TEST_F(DailyDetail, TheNewestPageIsAFullOne) {
  CGridTechDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x65, 0x1101, "600000", 6)));  // one block of ten rows
  table.RequestData(0, 0, 0, 0);
  std::vector<StockDay> bars;
  for (int i = 1; i <= 25; ++i) bars.push_back(Bar(20261100 + i, 10000 + i));
  Answer(table, bars);
  ASSERT_EQ(table.GetPageCount(), 3);
  EXPECT_EQ(table.GetCurPage(), 2);
  ASSERT_EQ(table.GetRowCount(), 1 + 10);
  EXPECT_EQ(Text(table, 1, 11020), "2026/11/16");
  EXPECT_EQ(Text(table, 10, 11020), "2026/11/25");
  table.OnPageKey(VK_PRIOR, 1, 0);
  ASSERT_EQ(table.GetRowCount(), 1 + 10);
  EXPECT_EQ(Text(table, 1, 11020), "2026/11/06");
  // Older bars arrive for the page back: the page read stays on screen, still ten bars.
  Answer(table, {Bar(20261030, 9000), Bar(20261031, 9100)});
  ASSERT_EQ(table.m_ayShow.size(), 27u);
  ASSERT_EQ(table.GetRowCount(), 1 + 10);
  EXPECT_EQ(Text(table, 10, 11020), "2026/11/15");
  table.OnPageKey(VK_HOME, 1, 0);
  EXPECT_EQ(table.GetCurPage(), 0);
  EXPECT_EQ(Text(table, 1, 11020), "2026/10/30");
  EXPECT_EQ(table.GetRowCount(), 1 + 7);
}

TEST_F(DailyDetail, SortingByAColumnAndBack) {
  CGridTechDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x65, 0x1101, "600000", 6)));
  table.RequestData(0, 0, 0, 0);
  Answer(table, {Bar(20261201, 10200), Bar(20261202, 10000), Bar(20261203, 10300)});
  table.m_bSortAscending = FALSE;
  table.SortRecords(11025);
  ASSERT_EQ(table.m_ayShow.size(), 3u);
  EXPECT_EQ(table.m_ayShow[0].bar.m_lClosePrice, 10300);
  EXPECT_EQ(table.m_ayShow[2].bar.m_lClosePrice, 10000);
}

}  // namespace
