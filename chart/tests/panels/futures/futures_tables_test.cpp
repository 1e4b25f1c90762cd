// The futures tables as (market type, records) -> cell texts: rows by order-book depth,
// prices against the previous settlement, levels against the previous close, the
// 亿 amounts of both forms, the totals' open-interest change, the value answer; the
// requests they build; and the gold and foreign-exchange forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawRFuturesForm.h"
#include "DrawRGoldForm.h"
#include "KqAnswer.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "../../chart_test_support.h"
#include "../panel_test_support.h"

namespace {

using paneltest::Answer;
using paneltest::Entry;
using paneltest::EventRecord;

// Builds the futures, gold and currency tables without a window, feeds them records and compares
// the text of single cells. Records arrive in two ways: directly through HandleMainStock or
// HandleStockTrace, or as packet bytes through OnUpdateData, which also puts the checks on code,
// size and type to the test. Stock binding comes before data, since the market type sets the
// number of rows and the requests, and the listed close and scale shape the prices. Several tests
// deliver a record that must be refused before or after a good one, so that an unchanged cell is
// the proof.
const std::vector<std::pair<short, short>> kDay = {{540, 690}, {810, 900}};

// The market types differ in what the tests need: 0x4501 has five book levels, 0x4401 three and
// 0x4101 none, while gold and the currency pair have their own price scales. The last figure of
// each instrument is its previous close in raw units, so 40000 at scale 10 is 4000.0.
class FuturesTables : public paneltest::PanelMarket {
 protected:
  void SetUp() override {
    PanelMarket::SetUp();
    using sysbench_test::AddMarket;
    ASSERT_NE(AddMarket(0x4500, 20260105, {{0x4501, "股指", 10, kDay, 1}}, {{0x4501, "IF2601", "股指2601", 40000}}),
              nullptr);
    ASSERT_NE(AddMarket(0x4400, 20260105, {{0x4401, "三档", 10, kDay, 1}}, {{0x4401, "TF2601", "国债2601", 1000}}),
              nullptr);
    ASSERT_NE(AddMarket(0x4100, 20260105, {{0x4101, "商品", 1, kDay, 0}}, {{0x4101, "CU2601", "沪铜2601", 70000}}),
              nullptr);
    ASSERT_NE(AddMarket(0x4700, 20260105, {{0x4701, "黄金", 100, kDay, 2}}, {{0x4701, "AU9999", "黄金9999", 45000}}),
              nullptr);
    ASSERT_NE(AddMarket(0x8100, 20260105, {{0x8101, "外汇", 10000, kDay, 4}}, {{0x8101, "EURUSD", "欧元美元", 11000}}),
              nullptr);
    CStockManager::InitMarketInfo();
  }

  // The index runs through the first group of rows and on into the second. The first character of
  // a price is a direction mark and not a sign: "-4090.0" is a price of 4090.0 under its
  // reference, and a leading space means no direction. An empty string is a cell that has not been
  // filled, which differs from a filled blank " ".
  template <class T>
  static CString Cell(T& t, int index) {
    CString s;
    t.GetCellText(CPoint(0, index), s);
    return s;
  }
  // A contract of 0x4501 at 4123.4 over a settlement of 4100.0, book 4123.2 / 4123.6.
  static KqQHRealTime Contract() {
    // Fields not set below stay zero. Raw prices are in tenths, and previous settlement 41000
    // differs from the listed close 40000, so a change of 23.4 can only come from the settlement.
    KqQHRealTime r{};
    r.m_lOpen = 41010;
    r.m_lMaxPrice = 41300;
    r.m_lMinPrice = 40900;
    r.m_lNewPrice = 41234;
    r.m_lTotal = 12000;
    r.m_lChiCangLiang = 50000;
    r.m_buy1 = {41232, 7};
    r.m_sell1 = {41236, 9};
    r.m_lPreJieSuanPrice = 41000;
    r.m_lJieSuanPrice = 41200;
    r.m_fAmount = 123456789.0f;
    r.m_nHand = 1;
    r.m_lPreCloseChiCang = 49000;
    r.m_lAvgPrice = 41150;
    return r;
  }
  // Volumes are 10 to 14 on the bid side and 20 to 24 on the ask side, so each level can be told
  // apart by its volume; index 4 is the fifth level.
  static QHMaiMaiRealTime Book() {
    QHMaiMaiRealTime m{};
    for (int k = 0; k < 5; ++k) {
      m.m_buy[k] = {41232 - 2 * k, 10 + k};
      m.m_sell[k] = {41236 + 2 * k, 20 + k};
    }
    return m;
  }
  // The body is a count of one, then an 88-byte entry: the 8-byte code at offset 4 and the levels
  // at offset 12. A 0x0A0A push has an empty code in its header, so the entry's code is the only
  // one that names the contract.
  static std::vector<char> BookAnswer(uint16_t type, const CodeInfo& code, const QHMaiMaiRealTime& m, uint8_t index) {
    std::vector<char> body(4 + 88, 0);
    const int32_t one = 1;
    std::memcpy(body.data(), &one, 4);
    std::memcpy(body.data() + 4, &code, 8);
    std::memcpy(body.data() + 12, &m, sizeof m);
    return Answer(type, index, 0, type == 0x0A0A ? CodeInfo{} : code, body);
  }
  // The event record exists only during the call, so whatever a table shows later must have been
  // copied out of it.
  static void Deliver(CKqBase& t, std::vector<char> bytes) {
    std::vector<char> rec = EventRecord(bytes);
    t.OnUpdateData(rec.data(), nullptr);
  }
};

TEST_F(FuturesTables, RowsFollowTheMarketsOrderBookDepthAndOnlyLevelMarketsAskForTheBook) {
  const struct {
    short type;
    const char* code;
    int rows;
    int requests;
  } cases[] = {{0x4501, "IF2601", 21, 1}, {0x4401, "TF2601", 17, 1}, {0x4101, "CU2601", 11, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    StockUserInfo s = Listed(c.type, c.code);
    CDrawRFuturesForm f(CRect(0, 0, 220, 500));
    f.Create(nullptr, &s);
    f.SetStockInfo(&s, 1, nullptr);
    EXPECT_EQ(f.GetRowCount(), c.rows);
    // Two groups stand side by side, which is why the data rows are twice the rows shown.
    EXPECT_EQ(f.GetDataRows(), 2 * c.rows);
    CArray<char*, char*> requests;
    CArray<short, short> lengths;
    StockUserInfo* out = nullptr;
    short length = 0;
    // The quote request is the returned buffer, while the book request is appended to the array
    // with the same packet index. The caller owns both kinds and releases them with delete[].
    char* own = f.GetRequestData(out, 7, length, 0, nullptr, &requests, &lengths);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(reinterpret_cast<AskData*>(own)->m_type, 0x0201);
    EXPECT_EQ(length, 28);
    ASSERT_EQ(requests.GetSize(), c.requests);
    if (c.requests == 1) {
      EXPECT_EQ(reinterpret_cast<AskData*>(requests[0])->m_type, 0x0209);
      EXPECT_EQ(reinterpret_cast<AskData*>(requests[0])->m_index, 7);
      EXPECT_EQ(lengths[0], 28);
    }
    delete[] own;
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
  }
}

TEST_F(FuturesTables, AContractsQuoteAndBookFillTheForm) {
  StockUserInfo s = Listed(0x4501, "IF2601");
  CDrawRFuturesForm f(CRect(0, 0, 220, 500));
  f.Create(nullptr, &s);
  f.SetStockInfo(&s, 1, nullptr);
  KqQHRealTime r = Contract();
  StockOtherData o{};
  o.m_lCurrent = 3;
  o.m_lOutside = 6500;
  o.m_lInside = 5500;
  f.HandleMainStock(&r, &o, nullptr);
  // Cells from n onwards are the right-hand group, so n + k stands beside k.
  const int n = f.GetRowCount();
  const CString empty = CPublicData::ZetGetszEmptyText();
  // Prices compare with the settlement 4100.0; the amount in 亿 with three decimals.
  EXPECT_EQ(Cell(f, 0), "+23.4");
  EXPECT_EQ(Cell(f, 1), "+4123.4");
  EXPECT_EQ(Cell(f, 2), "-4090.0");
  EXPECT_EQ(Cell(f, 4), " 4100.0");
  EXPECT_EQ(Cell(f, 5), "+0.98%");
  EXPECT_EQ(Cell(f, 6), "+12000");
  EXPECT_EQ(Cell(f, 7), "+3");
  EXPECT_EQ(Cell(f, 10), "+6500");
  EXPECT_EQ(Cell(f, n + 0), "+0.57%");
  EXPECT_EQ(Cell(f, n + 1), "+50000");
  // Open interest of 50000 less the 49000 held at the previous close.
  EXPECT_EQ(Cell(f, n + 2), "+1000");
  EXPECT_EQ(Cell(f, n + 5), " 1.235亿");
  EXPECT_EQ(Cell(f, n + 10), "+5500");
  // A quote carries one level only, and the ratio and difference stay unfilled until a book is
  // delivered.
  EXPECT_EQ(Cell(f, n + 6), CString()) << "the ratio comes with the book only";
  // Level 1 from the quote: ask 1 the sixth level row (after ask 5..2), bid 1 the next.
  EXPECT_EQ(Cell(f, 15), "+4123.6");
  EXPECT_EQ(Cell(f, 16), "+4123.2");
  EXPECT_EQ(Cell(f, n + 15), "+9");

  // The book: every level of the market's depth, prices against the previous close 4000.0.
  QHMaiMaiRealTime m = Book();
  Deliver(f, BookAnswer(0x0209, s.m_stockCode, m, 0));
  EXPECT_EQ(Cell(f, 11), "+4124.4") << "ask 5";
  EXPECT_EQ(Cell(f, n + 11), "+24");
  EXPECT_EQ(Cell(f, 20), "+4122.4") << "bid 5";
  EXPECT_EQ(Cell(f, n + 20), "+14");
  // 60 bid against 110 ask: -29.41 %, and the difference of 50.
  EXPECT_EQ(Cell(f, n + 6), "-29.41%");
  EXPECT_EQ(Cell(f, n + 7), "-50");

  // A pushed book moves a level; a push of another contract changes nothing.
  m.m_sell[4].m_lPrice = 41300;
  Deliver(f, BookAnswer(0x0A0A, s.m_stockCode, m, 0));
  EXPECT_EQ(Cell(f, 11), "+4130.0");
  // The price is changed again before the foreign push, so taking it by mistake would show 4140.0
  // instead of leaving 4130.0.
  m.m_sell[4].m_lPrice = 41400;
  Deliver(f, BookAnswer(0x0A0A, charttest::Code(0x4501, "IF2602"), m, 0));
  EXPECT_EQ(Cell(f, 11), "+4130.0");
  (void)empty;
}

// The refused answers come first, while the cell is still empty; after a good one, a wrongly
// accepted record with the same price could not be noticed.
TEST_F(FuturesTables, AQuoteAnswerIsTakenOnlyWithTheFuturesRecordSize) {
  StockUserInfo s = Listed(0x4501, "IF2601");
  CDrawRFuturesForm f(CRect(0, 0, 220, 500));
  f.Create(nullptr, &s);
  f.SetStockInfo(&s, 1, nullptr);
  KqQHRealTime r = Contract();
  StockOtherData o{};
  // An entry of a stock code is sized 112 by its market: not a futures record.
  KqStockRealTime stockRecord{};
  stockRecord.m_lNewPrice = 41234;
  // The header names the futures contract, but the entry inside belongs to a stock, and the
  // entry's own code decides its size.
  Deliver(f, Answer(0x0201, 0, 0, s.m_stockCode,
                    paneltest::QuoteBody({Entry(charttest::Code(0x1101, "600000"), o, stockRecord)})));
  EXPECT_EQ(Cell(f, 1), CString());
  // Cut short: the record does not fit.
  std::vector<char> cut = Answer(0x0201, 0, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, o, r)}));
  // One byte less is enough for the last entry to run past the packet.
  cut.resize(cut.size() - 1);
  Deliver(f, cut);
  EXPECT_EQ(Cell(f, 1), CString());
  Deliver(f, Answer(0x0201, 0, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, o, r)})));
  EXPECT_EQ(Cell(f, 1), "+4123.4");
}

TEST_F(FuturesTables, TheSecondFormPutsTheLevelsFirstAndShowsAmountsWithTwoDecimals) {
  StockUserInfo s = Listed(0x4501, "IF2601");
  CDrawRFuturesForm2 f(CRect(0, 0, 220, 600));
  f.Create(nullptr, &s);
  f.SetStockInfo(&s, 1, nullptr);
  EXPECT_EQ(f.GetRowCount(), 21);
  KqQHRealTime r = Contract();
  // The limits lie ten percent either side of the settlement: 41000 + 4100 and 41000 - 4100.
  r.m_lUpPrice = 45100;
  r.m_lDownPrice = 36900;
  StockOtherData o{};
  f.HandleMainStock(&r, &o, nullptr);
  // With the levels on top, ask 5 is row 0 and ask 1 row 4; the right-hand group starts at 21, so
  // 32 is the cell beside the last price in row 11.
  EXPECT_EQ(Cell(f, 4), "+4123.6");
  EXPECT_EQ(Cell(f, 11), "+4123.4");
  EXPECT_EQ(Cell(f, 17), "+4510.0");
  EXPECT_EQ(Cell(f, 32), " 1.23亿");
  // Volume over open interest, 12000 / 50000.
  EXPECT_EQ(Cell(f, 33), " 24.00%");
  EXPECT_EQ(Cell(f, 38), "-3690.0");
  QHMaiMaiRealTime m = Book();
  f.HandleMainStock(&m, nullptr);
  EXPECT_EQ(Cell(f, 0), "+4124.4");
  EXPECT_EQ(Cell(f, 21), "+24");
  EXPECT_EQ(Cell(f, 36), "-29.41%");
}

TEST_F(FuturesTables, TotalsShowTheOpenInterestAddedSinceTheLastUpdate) {
  StockUserInfo s = Listed(0x4501, "IF2601");
  CDrawRFuturesTotalTable t(CRect(0, 0, 220, 300));
  t.Create(nullptr);
  t.SetStockInfo(&s, 1, nullptr);
  EXPECT_EQ(t.GetRowCount(), 7);
  KqQHRealTime r = Contract();
  r.m_lLongOpen = 300;
  r.m_lAvgPrice = 120;  // the short positions closed
  StockOtherData o{};
  t.HandleMainStock(&r, &o, nullptr);
  const CString empty = CPublicData::ZetGetszEmptyText();
  // There is no earlier quote to compare with, so the cell shows the empty text rather than a
  // change equal to the whole 50000.
  EXPECT_EQ(Cell(t, 8), empty);
  EXPECT_EQ(Cell(t, 9), " ");
  EXPECT_EQ(Cell(t, 2), "+4120.0");
  EXPECT_EQ(Cell(t, 4), "+300");
  EXPECT_EQ(Cell(t, 12), "+120");
  r.m_lChiCangLiang += 25;
  t.HandleMainStock(&r, &o, nullptr);
  EXPECT_EQ(Cell(t, 8), "+25");
  // The change is measured from the update just before: 50025 to 49985 is -40, whereas from the
  // first quote it would be -15.
  r.m_lChiCangLiang -= 40;
  t.HandleMainStock(&r, &o, nullptr);
  EXPECT_EQ(Cell(t, 8), "-40");
  // A new stock starts over.
  t.SetStockInfo(&s, 1, nullptr);
  t.HandleMainStock(&r, &o, nullptr);
  EXPECT_EQ(Cell(t, 8), empty);
}

TEST_F(FuturesTables, TheValueTableTakesItsOwnAnswerAndAsksForIt) {
  StockUserInfo s = Listed(0x4501, "IF2601");
  CDrawRFuturesValue t(CRect(0, 0, 220, 300));
  t.Create(nullptr);
  t.SetStockInfo(&s, 1, nullptr);
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  StockUserInfo* out = nullptr;
  short length = 0;
  // This table hands its stock to the caller through the list and returns its own request, which
  // the caller deletes.
  char* ask = t.GetRequestData(out, 3, length, 0, &stocks, nullptr, nullptr);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(reinterpret_cast<AskData*>(ask)->m_type, 0x060A);
  EXPECT_EQ(stocks.GetSize(), 1);
  delete[] ask;
  std::vector<char> body(64, 0);
  // The reference price sits at offset 12 and seven prices fill offsets 36 to 64, the end of the
  // body. Against 41000 the first is a rise, the third is equal and so has no direction, and the
  // last is a fall.
  const int32_t ref = 41000, prices[7] = {41100, 40900, 41000, 42000, 39000, 45000, 36000};
  std::memcpy(body.data() + 12, &ref, 4);
  std::memcpy(body.data() + 36, prices, sizeof prices);
  // The answer repeats the request's packet index 3 and the table's own key.
  Deliver(t, Answer(0x060A, 3, t.GetAskKey(), s.m_stockCode, body));
  EXPECT_EQ(Cell(t, 0), "+4110.0");
  EXPECT_EQ(Cell(t, 2), " 4100.0");
  EXPECT_EQ(Cell(t, 6), "-3600.0");
  // Keys and the wheel move the first row shown; down stops at the last row.
  t.MoveTo(CRect(0, 0, 220, 60), nullptr);
  EXPECT_EQ(t.OnChar(VK_DOWN, 1, 0, nullptr), 1);
  EXPECT_EQ(t.GetScrollPos().y, 1);
  // A wheel step of +120 goes one row back up; the result is 1 when the table used the input and 0
  // when it did not.
  EXPECT_EQ(t.MouseWheel(0, 120, CPoint(10, 10)), 1);
  EXPECT_EQ(t.GetScrollPos().y, 0);
  EXPECT_EQ(t.MouseWheel(0, -240, CPoint(500, 500)), 0) << "outside the table";
  // Ten presses are more than the seven rows allow, so the position has to stop at index 6 or
  // before.
  for (int i = 0; i < 10; ++i) t.OnChar(VK_DOWN, 1, 0, nullptr);
  EXPECT_LE(t.GetScrollPos().y, 6);
  // A quote only repaints it.
  KqQHRealTime r = Contract();
  StockOtherData o{};
  Deliver(t, Answer(0x0201, 3, t.GetAskKey(), s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, o, r)})));
  EXPECT_EQ(Cell(t, 2), " 4100.0");
  EXPECT_EQ(Cell(t, 6), "-3600.0");
}

TEST_F(FuturesTables, GoldTakesQuotesButNoBooks) {
  StockUserInfo s = Listed(0x4701, "AU9999");
  CDrawRGoldForm g(CRect(0, 0, 220, 300));
  g.Create(nullptr, nullptr);
  g.SetStockInfo(&s, 1, nullptr);
  EXPECT_EQ(g.GetRowCount(), 6);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  StockUserInfo* out = nullptr;
  short length = 0;
  // The returned quote request is not looked at here, but it still has to be released.
  delete[] g.GetRequestData(out, 1, length, 0, nullptr, &requests, &lengths);
  EXPECT_EQ(requests.GetSize(), 0) << "0x4701 has no book request";
  KqQHRealTime r{};
  r.m_lOpen = 45010;
  r.m_lMaxPrice = 45500;
  r.m_lMinPrice = 44800;
  r.m_lNewPrice = 45200;
  r.m_lTotal = 800;
  r.m_buy1 = {45190, 1};
  r.m_sell1 = {45210, 2};
  r.m_lPreJieSuanPrice = 45000;
  StockOtherData o{};
  Deliver(g, Answer(0x0201, 0, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, o, r)})));
  EXPECT_EQ(Cell(g, 0), "+452.00");
  // 45200 - 45000 = 200, shown as 2.00 at scale 100; over 45000 that is 0.44%.
  EXPECT_EQ(Cell(g, 3), "+2.00");
  EXPECT_EQ(Cell(g, 5), "+800");
  EXPECT_EQ(Cell(g, 6), " ");
  EXPECT_EQ(Cell(g, 7), " 450.00");
  EXPECT_EQ(Cell(g, 9), "+0.44%");
  // The text is kept and compared after both book types, the answer and the push, since either one
  // could overwrite it.
  const CString before = Cell(g, 2);
  Deliver(g, BookAnswer(0x0209, s.m_stockCode, Book(), 0));
  Deliver(g, BookAnswer(0x0A0A, s.m_stockCode, Book(), 0));
  EXPECT_EQ(Cell(g, 2), before);

  // The same form bound to an index contract does ask for a book, so the request follows the
  // market type of the stock and not the kind of form. The array is still empty from the first
  // form, which makes the count of 1 exact.
  StockUserInfo main = Listed(0x4501, "IF2601");
  CDrawRGoldForm g2(CRect(0, 0, 220, 300));
  g2.Create(nullptr, nullptr);
  g2.SetStockInfo(&main, 1, nullptr);
  delete[] g2.GetRequestData(out, 1, length, 0, nullptr, &requests, &lengths);
  ASSERT_EQ(requests.GetSize(), 1) << "0x4501 asks for its book";
  EXPECT_EQ(reinterpret_cast<AskData*>(requests[0])->m_type, 0x0209);
  delete[] requests[0];
}

TEST_F(FuturesTables, ForeignExchangeInTenRowsOrAStripAndAZeroBidChangesNothing) {
  StockUserInfo s = Listed((short)0x8101, "EURUSD");
  CDrawRForeignForm rows(CRect(0, 0, 220, 300)), strip(CRect(0, 0, 600, 60));
  rows.Create(nullptr, (short)0);
  strip.Create(nullptr, (short)1);
  rows.SetStockInfo(&s, 1, nullptr);
  strip.SetStockInfo(&s, 1, nullptr);
  // Both layouts hold ten cells: one group of ten rows, or five groups of two.
  EXPECT_EQ(rows.GetRowCount(), 10);
  EXPECT_EQ(rows.GetGroups(), 1);
  EXPECT_EQ(strip.GetRowCount(), 2);
  EXPECT_EQ(strip.GetGroups(), 5);
  KqForexRealTime r{11010, 11100, 10950, 11050, 11049, 11051};
  StockOtherData o{};
  // Only the bid differs from the good record, so the bid alone causes the refusal. It is tried on
  // the empty form as an answer, and later on the filled form as a push.
  KqForexRealTime zeroBid = r;
  zeroBid.m_lBuyPrice = 0;
  // Answers carry the pair's own 24-byte record.
  Deliver(rows, Answer(0x0201, 0, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, o, zeroBid)})));
  EXPECT_EQ(Cell(rows, 0), CString());
  Deliver(rows, Answer(0x0201, 0, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, o, r)})));
  EXPECT_EQ(Cell(rows, 0), "+1.1050");
  EXPECT_EQ(Cell(rows, 1), "+0.0050");
  EXPECT_EQ(Cell(rows, 2), "+0.45%");
  // The range of 150 is taken over the low, 150 / 10950 = 1.37%; over the close of 11000 it would
  // be 1.36%.
  EXPECT_EQ(Cell(rows, 3), "+1.37%");
  EXPECT_EQ(Cell(rows, 4), "+1.1049");
  EXPECT_EQ(Cell(rows, 6), " 1.1000");
  std::vector<char> push = paneltest::PushAnswer({Entry(s.m_stockCode, o, zeroBid)});
  Deliver(rows, push);
  EXPECT_EQ(Cell(rows, 4), "+1.1049");
  // 1.0990 is under the close of 1.1000, so the mark turns to a fall.
  r.m_lNewPrice = 10990;
  Deliver(strip, paneltest::PushAnswer({Entry(s.m_stockCode, o, r)}));
  EXPECT_EQ(Cell(strip, 0), "-1.0990");
}

TEST_F(FuturesTables, TheTickListSplitsEachTradeByTheChangeOfOpenInterest) {
  StockUserInfo s = Listed(0x4501, "IF2601");
  CDrawRFuturesTick t(CRect(0, 0, 300, 200));
  t.Create(nullptr);
  t.SetStockInfo(&s, 1, nullptr);
  EXPECT_EQ(t.GetColCount(), 5);
  // The total is the volume traded so far, not that of one trade, so a row's volume is the
  // difference from the tick before. Bid and ask are the same in each tick, 4099.0 and 4101.0.
  auto tick = [](uint32_t total, int32_t price, uint32_t interest) {
    StockTick k{};
    k.m_nTime = 10;
    k.m_lNewPrice = price;
    k.m_lCurrent = total;
    k.m_lBuyPrice = 40990;
    k.m_lSellPrice = 41010;
    k.m_nCount = interest;
    return k;
  };
  auto cell = [&](int col, int row) {
    CString text;
    t.GetCellText(CPoint(col, row), text);
    return text;
  };
  // Volumes in hands of 100.
  StockTick a = tick(10000, 41010, 5000);  // no interest before: half and half
  t.HandleStockTrace(&a, 0, nullptr);
  EXPECT_EQ(cell(1, 0), "+4101.0");
  EXPECT_EQ(cell(2, 0), "+100");
  EXPECT_EQ(cell(3, 0), "+50");
  EXPECT_EQ(cell(4, 0), "+50");
  // The row count is used as the position of the next tick, the first one beyond the rows already
  // there.
  const int row = t.GetRowCount(), rows = t.GetDataRows();
  StockTick same = tick(10000, 41000, 5000);
  t.HandleStockTrace(&same, row, nullptr);
  EXPECT_EQ(t.GetDataRows(), rows) << "an unchanged volume adds nothing";
  // Opened plus closed is the 6000 traded, and opened less closed is the 4000 added, which gives
  // 5000 and 1000, or 50 and 10 hands.
  StockTick b = tick(16000, 40990, 9000);  // 6000 traded, interest up 4000: 5000 opened, 1000 closed
  t.HandleStockTrace(&b, row, nullptr);
  EXPECT_EQ(t.GetDataRows(), rows + 1) << "a row past the rows per group is added";
  EXPECT_EQ(cell(2, row), "-60") << "at or under the previous bid";
  EXPECT_EQ(cell(3, row), "+50");
  EXPECT_EQ(cell(4, row), "+10");
}

}  // namespace
