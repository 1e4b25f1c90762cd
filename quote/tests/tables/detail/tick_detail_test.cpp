// The tick detail: the folding of a 0x0601 answer by market as a table of cases, the request,
// the rows of an answer with their direction marks, live quotes and pushed ticks appended,
// and the futures, forex and Hong Kong forms.
#include <gtest/gtest.h>

#include "KqBourseInfo.h"
#include "detail_test_support.h"
#include "tables/detail/GridTrendDetail.h"

using namespace detailtest;
using kr::quote::detail::FoldTickAnswer;

namespace {

// One answer for one market type, with the volumes expected of the ticks that survive the fold, in
// order, and the running total it must hand back.
struct FoldCase {
  const char* what;
  short type;
  std::vector<StockTick> in;
  std::vector<uint32_t> volumes;  // of the ticks kept
  // The total that later quotes are measured against; it stays 0 in the cases whose ticks carry
  // their own volumes.
  long lastTotal;
};

TEST(TickFold, EachMarketKeepsItsTicks) {
  const short stock = 0x1101, hk = 0x2101, hkOwn = 0x2301, forex = (short)0x8101, foreign = 0x5101, wrapped = 0x4801;
  // Stock ticks carry the day's running total, and each kept tick gets its rise over the last one
  // kept. In the first case 1050 is only 50 above 1000, under the lot of 100, so it is dropped and
  // the base stays at 1000; 1300 then yields 250. A falling total leaves the base alone too: 1200
  // after 1000 and 900 yields 200. Forex and foreign futures drop a tick whose minute goes back,
  // but an equal minute stays, as the foreign case with 5, 4, 5 shows.
  const std::vector<FoldCase> cases = {
      {"a rise under a lot counts with the next tick", stock,
       {Tick(1, 100, 1000), Tick(2, 101, 1050), Tick(3, 102, 1300)}, {1000, 250}, 1300},
      {"a first empty tick before the last minute is dropped", stock, {Tick(5, 100, 0), Tick(6, 100, 500)}, {500}, 500},
      {"a first empty tick at the last minute is kept", stock, {Tick(239, 100, 0)}, {0}, 0},
      {"an unchanged total at the same price is dropped", stock, {Tick(1, 100, 300), Tick(2, 100, 300)}, {300}, 300},
      {"an unchanged total at a new price counts only from the last minute", stock,
       {Tick(1, 100, 300), Tick(2, 101, 300), Tick(239, 102, 300)}, {300, 0}, 300},
      {"a falling total is dropped and the next counts from the last kept", stock,
       {Tick(1, 100, 1000), Tick(2, 100, 900), Tick(3, 100, 1200)}, {1000, 200}, 1200},
      {"Hong Kong drops empty trades", hk, {Tick(1, 100, 100), Tick(2, 100, 0), Tick(3, 100, 200)}, {100, 200}, 0},
      {"its 0x2300 market keeps them", hkOwn, {Tick(1, 100, 100), Tick(2, 100, 0)}, {100, 0}, 0},
      {"forex keeps the time order", forex, {Tick(5, 1, 0), Tick(3, 1, 0), Tick(6, 1, 0)}, {0, 0}, 0},
      {"foreign futures keep their own volumes", foreign, {Tick(5, 1, 7), Tick(4, 1, 8), Tick(5, 1, 9)}, {7, 9}, 0},
      {"the 0x4800 family keeps its own volumes", wrapped, {Tick(1, 1, 7), Tick(2, 1, 7)}, {7, 7}, 0},
  };
  for (const FoldCase& c : cases) {
    std::vector<StockTick> out;
    // Starts at a value no case expects, so the fold must write it even where the answer is 0.
    long last = -1;
    // The lot is 100 shares and the last minute 239, the minute at which the cases let an empty or
    // unchanged tick through.
    FoldTickAnswer(c.in.data(), (int)c.in.size(), c.type, 100, 239, out, last);
    std::vector<uint32_t> volumes;
    for (const StockTick& t : out) volumes.push_back(t.lVolume);
    EXPECT_EQ(volumes, c.volumes) << c.what;
    EXPECT_EQ(last, c.lastTotal) << c.what;
  }
}

class TickDetail : public DetailTest {};

TEST_F(TickDetail, AnAnswerFillsTheNewestPageAndQuotesAppendTicks) {
  CGridTrendDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x61, 0x1101, "600000")));
  ASSERT_NE(table.GetCurrentStock(), nullptr);
  EXPECT_EQ(table.m_lHand, 100);
  table.RequestData(0, 0, 0, 0);
  ASSERT_EQ(sent.size(), 1u) << "a stock asks no pushed ticks";
  const auto* ask = reinterpret_cast<const AskData*>(sent[0].data());
  ASSERT_EQ(sent[0].size(), 28u);
  EXPECT_EQ(ask->m_type, 0x0601);
  EXPECT_EQ(ask->m_key, table.GetAskKey());
  EXPECT_EQ(ask->m_count, 1);
  EXPECT_EQ(ask->m_codes[0].GetCode(), "600000");

  const CodeInfo code = Code(0x1101, "600000");
  Bytes a = AnswerTo(table, 0x0601, code);
  a.Put<int32_t>(3);
  // The running totals 1000, 1500 and 1800 become volumes of 1000, 500 and 300 shares, shown
  // further down as 10, 5 and 3 lots.
  a.Put(Tick(1, 10000, 1000, 9990, 10010, 5)).Put(Tick(1, 10010, 1500, 10000, 10010, 20));
  a.Put(Tick(2, 9990, 1800, 9990, 10000, 40));
  quotetest::Deliver(table, a.b);
  ASSERT_EQ(table.GetTickCount(), 3);
  EXPECT_EQ(table.GetTick(1)->lVolume, 500u);
  CTime when;
  // The clock time of minute 1 comes from the market's own sessions, so it is looked up rather
  // than written out; the 05 in the format is the tick's second.
  ASSERT_TRUE(CKqBourseInfo::GetTimer(when, 0x1101, 1, 0, 0));
  EXPECT_EQ(Text(table, 1, 11000), (LPCTSTR)when.Format("%H:%M:05"));
  EXPECT_EQ(Text(table, 2, 11001), "+10.01");
  EXPECT_EQ(Text(table, 2, 11002), "+0.01");
  EXPECT_EQ(Text(table, 3, 11001), "-9.99");
  // The direction: the first tick has none, a trade at the last sell price was bought, one
  // at the last buy price sold.
  EXPECT_EQ(Text(table, 1, 11005), " 10");
  EXPECT_EQ(Text(table, 2, 11005), "+5");
  EXPECT_EQ(Text(table, 3, 11005), "-3");

  // Row 0 is the heading, so the old row count is also the index of the row the push appends.
  const int rows = table.GetRowCount();
  std::vector<char> push = StockPush(code, 3, 10020, 2100, 10010, 10020);
  quotetest::Deliver(table, push);
  ASSERT_EQ(table.GetTickCount(), 4);
  EXPECT_EQ(table.GetTick(3)->lVolume, 300u) << "the pushed total less the total taken";
  EXPECT_EQ(table.GetRowCount(), rows + 1) << "one row appended on the page shown";
  EXPECT_EQ(Text(table, rows, 11001), "+10.02");
  quotetest::Deliver(table, push);
  EXPECT_EQ(table.GetTickCount(), 4) << "an unchanged total makes no tick";

  // A pushed tick block of a stock is not this table's: its quotes bring the trades.
  Bytes block(0x0A06, 0, 0, CodeInfo{});
  // The tick's minute 4 is later than the last one held, so its age is no reason to refuse it; the
  // instrument's market is.
  block.Put<int32_t>(1).Put(code).Put<int32_t>(1).Put(Tick(4, 10030, 100));
  quotetest::Deliver(table, block.b);
  EXPECT_EQ(table.GetTickCount(), 4);
}

// Pushes past the page on screen: every tick stays on one page, the page that fills
// up is shown whole and the user on the newest page follows onto the next; a user paged back
// keeps the rows shown.
TEST_F(TickDetail, PushedTicksFillThePageAndMoveOnToTheNext) {
  CGridTrendDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x61, 0x1101, "600000")));
  table.RequestData(0, 0, 0, 0);
  const CodeInfo code = Code(0x1101, "600000");
  Bytes a = AnswerTo(table, 0x0601, code);
  a.Put<int32_t>(15);
  // Each total is a full lot above the one before, so the fold keeps all fifteen ticks.
  for (int i = 0; i < 15; ++i) a.Put(Tick((int16_t)i, 10000, 100u * (uint32_t)(i + 1), 9990, 10010));
  quotetest::Deliver(table, a.b);
  ASSERT_EQ(table.GetTickCount(), 15);
  const int capacity = table.m_nRowsPerBlock * table.m_nColumnBlocks;
  ASSERT_EQ(capacity, 10);
  // Walks the pages in order: each must start right after the previous one ends and hold no more
  // than the capacity, and the last must end at the last tick. A gap, an overlap or a tick left
  // off fails it. The data row count includes the heading rows, hence the same end value.
  auto pagesCoverTheTicks = [&] {
    // Pages count records from the heading row.
    int next = table.m_nFixedRows;
    for (int p = 0; p < table.m_nPageCount; ++p) {
      const PAGEINFO* page = table.GetPage(p);
      if (page->nFirstRow != next || page->nLastRow - page->nFirstRow + 1 > capacity) return false;
      next = page->nLastRow + 1;
    }
    return next == table.m_nFixedRows + table.GetTickCount() && table.m_nDataRows == next;
  };
  uint32_t total = 1500;
  // Twelve pushes take 15 ticks to 27. The fifth fills the second page, the sixth opens the third,
  // which ends with 7 ticks. The price rises by 0.01 a push, so the text of the last row tells
  // which push it shows.
  for (int k = 1; k <= 12; ++k) {
    total += 100;
    std::vector<char> push = StockPush(code, 20, 10000 + 10 * k, total, 9990, 10010);
    quotetest::Deliver(table, push);
    ASSERT_EQ(table.GetTickCount(), 15 + k);
    ASSERT_TRUE(pagesCoverTheTicks()) << k;
    ASSERT_EQ(table.m_nCurPage, table.m_nPageCount - 1) << k;
    const PAGEINFO* shown = table.GetPage(table.m_nCurPage);
    EXPECT_EQ(table.GetRowCount() - 1, shown->nLastRow - shown->nFirstRow + 1) << k;
    char want[16];
    std::snprintf(want, sizeof want, "+10.%02d", k);
    EXPECT_EQ(Text(table, table.GetRowCount() - 1, 11001), want) << k;
  }
  EXPECT_EQ(table.m_nPageCount, 3);

  table.GoToPage(0);
  const int rows = table.GetRowCount();
  const std::string first = Text(table, 1, 11000);
  // The total must keep rising, or the push would make no tick and the unchanged page would prove
  // nothing.
  total += 100;
  std::vector<char> push = StockPush(code, 21, 10200, total, 9990, 10010);
  quotetest::Deliver(table, push);
  EXPECT_EQ(table.m_nCurPage, 0);
  EXPECT_EQ(table.GetRowCount(), rows);
  EXPECT_EQ(Text(table, 1, 11000), first);
  EXPECT_TRUE(pagesCoverTheTicks());
}

TEST_F(TickDetail, AnAnswerOfAnotherRequestOrInstrumentIsNotTaken) {
  CGridTrendDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x61, 0x1101, "600000")));
  table.RequestData(0, 0, 0, 0);
  // Each answer is wrong in one way only: this one has the right key and code but another request
  // index, the next the right index but another code. Together they show that both checks are
  // needed.
  Bytes stale(0x0601, (uint8_t)(table.GetLastRequestIndex() + 1), table.GetAskKey(), Code(0x1101, "600000"));
  stale.Put<int32_t>(1).Put(Tick(1, 10000, 100));
  quotetest::Deliver(table, stale.b);
  Bytes other = AnswerTo(table, 0x0601, Code(0x1100, "1A0001"));
  other.Put<int32_t>(1).Put(Tick(1, 10000, 100));
  quotetest::Deliver(table, other.b);
  EXPECT_EQ(table.GetTickCount(), 0);
}

TEST_F(TickDetail, FuturesStoreTheirFirstTotalAndForexReadsOnlyItsRecord) {
  CGridTrendDetail futures;
  ASSERT_NO_FATAL_FAILURE(Open(futures, Page(0x61, 0x1101, "999999")));
  ASSERT_EQ(futures.GetCurrentStock(), nullptr) << "an unknown code binds nothing";
  // The table was opened on a code it cannot find, so the test can bind an instrument of its own
  // without setting up a futures market.
  futures.m_pStock = new quotetest::Stock(0x4101, "IF0001", "", 3000);
  quotetest::Record q(futures.m_pStock->m_stockCode, 96);
  // Offset 12 holds the price, 16 the running total, 20 the open interest and 32 the sell price,
  // as the checks on the tick below confirm.
  q.I32(12, 3010).I32(16, 40).I32(20, 777).I32(24, 3000).I32(32, 3020);
  futures.AppendQuote(q.bytes.data());
  EXPECT_EQ(futures.GetTickCount(), 0) << "nothing loaded yet: the total is only stored";
  EXPECT_EQ(futures.m_lLastTotalVolume, 40);
  // The total goes from the stored 40 to 55, so the tick gets 15; counting from 0 would have shown
  // the earlier 40 as a trade.
  q.I32(16, 55);
  futures.AppendQuote(q.bytes.data());
  ASSERT_EQ(futures.GetTickCount(), 1);
  EXPECT_EQ(futures.GetTick(0)->lVolume, 15u);
  EXPECT_EQ(futures.GetTick(0)->lExtra, 777) << "the open interest";
  EXPECT_EQ(futures.GetTick(0)->lSellPrice, 3020);

  CGridTrendDetail forex;
  ASSERT_NO_FATAL_FAILURE(Open(forex, Page(0x61, 0x1101, "999999")));
  forex.m_pStock = new quotetest::Stock((short)0x8101, "USDCNY");
  // The record is the 24-byte forex quote and nothing after it.
  std::vector<char> only(32 + 24, '\0');
  // The code goes first, and the quote starts at byte 32 with its price 12 bytes in. The buffer
  // ends with the quote, so buy and sell prices must come out as 0 and not be read from beyond it.
  std::memcpy(only.data(), &forex.m_pStock->m_stockCode, 8);
  const int32_t last = 70123;
  std::memcpy(only.data() + 32 + 12, &last, 4);
  forex.AppendQuote(only.data());
  ASSERT_EQ(forex.GetTickCount(), 1);
  EXPECT_EQ(forex.GetTick(0)->lPrice, last);
  EXPECT_EQ(forex.GetTick(0)->lBuyPrice, 0);
  EXPECT_EQ(forex.GetTick(0)->lSellPrice, 0);
  // The instrument was bound after the table opened, so the columns are set up again before the
  // forex set is checked.
  forex.OnColumnsChanged("");
  EXPECT_EQ(forex.GetColumnCountOfTable(), 3) << "time, price, change";
  EXPECT_EQ(forex.m_nColumnBlocks, 3);
}

TEST_F(TickDetail, HongKongTicksShowTheirTradeLetterAndArePushed) {
  // The market must exist before the table opens, or the code would bind nothing. Its sessions are
  // in minutes of the day: 570 is 09:30, so minute 1 shows as 09:31 below.
  ASSERT_NE(sysbench_test::AddMarket(0x2000, kToday, {{0x2001, "主板", 1000, {{570, 720}, {780, 960}}, 3}},
                                     {{0x2001, "00001", "长实", 50000}}),
            nullptr);
  CGridTrendDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x61, 0x2001, "00001")));
  ASSERT_NE(table.GetCurrentStock(), nullptr);
  table.RequestData(0, 0, 0, 0);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(reinterpret_cast<const AskData*>(sent[1].data())->m_type, 0x0A06) << "Hong Kong signs up for its ticks";
  const CodeInfo code = Code(0x2001, "00001");
  Bytes a = AnswerTo(table, 0x0601, code);
  // The last argument is the trade letter: 'X' is shown in place of the seconds, while 'A' leaves
  // the time with its second, 07.
  a.Put<int32_t>(2).Put(Tick(1, 50000, 1000, 0, 0, 0, 'X')).Put(Tick(2, 50100, 2000, 0, 0, 7, 'A'));
  quotetest::Deliver(table, a.b);
  ASSERT_EQ(table.GetTickCount(), 2);
  EXPECT_EQ(Text(table, 1, 11000), "09:31X");
  CTime when;
  ASSERT_TRUE(CKqBourseInfo::GetTimer(when, 0x2001, 2, 0, 0));
  EXPECT_EQ(Text(table, 2, 11000), (LPCTSTR)when.Format("%H:%M:07")) << "'A' takes the plain time";
  Bytes block(0x0A06, 0, 0, CodeInfo{});
  // Minute 3 follows the last held minute, 2, and is taken; minute 1 goes back and is not.
  block.Put<int32_t>(1).Put(code).Put<int32_t>(2).Put(Tick(3, 50200, 300)).Put(Tick(1, 50300, 400));
  quotetest::Deliver(table, block.b);
  ASSERT_EQ(table.GetTickCount(), 3) << "a tick older than the last held stops the block";
  // Read as a running total, 300 after 2000 would be a fall and not a trade.
  EXPECT_EQ(table.GetTick(2)->lVolume, 300u) << "pushed ticks carry their own volume";
}

}  // namespace
