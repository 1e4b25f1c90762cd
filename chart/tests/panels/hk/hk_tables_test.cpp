// The Hong Kong text quote, order book, static and value tables and the Hong Kong form as
// (records) -> cell texts: the order texts, the K/M rule, derived levels, the lot kept,
// the answers each takes, and the empty text where the day has no minutes or trades.
#include <gtest/gtest.h>

#include "DrawRHKTable.h"
#include "PublicData.h"
#include "hk_fixture.h"

namespace {

using hktest::HKMarket;
using paneltest::Answer;
using paneltest::Entry;

// Feeds known records to the Hong Kong tables and compares the resulting cell texts. Some tests
// call HandleMainStock directly to check the arithmetic, while others deliver whole answers to
// check which ones a table accepts. SetStockInfo precedes both, because it ties a table to its
// stock and lets it read the static record. Cells are addressed by index, and a price text starts
// with + above the close, - below it, or a space where no comparison is shown.
class HKTables : public HKMarket {};

TEST_F(HKTables, OrderTextsInBothForms) {
  const struct {
    long volume, count;
    int result;
    const char* text;
  } cases[] = {{500, 3, 1, " 500 (003)"},    {0, 3, 0, ""},     {2500, 12, 1, " 2.50K (012)"},
               {1200000, 1500, 1, " 1.20M (01K)"}, {500, 0, 0, ""}};
  // A zero volume or a zero count gives result 0 and an empty text. The count is padded to three
  // characters with zeros, and 1500 orders are cut down to 01K, not rounded up to 02K.
  for (const auto& c : cases) {
    char buffer[64] = "";
    EXPECT_EQ(CDrawRHKTableOrder::FormatOrder(buffer, c.volume, c.count), c.result) << c.volume;
    EXPECT_STREQ(buffer, c.text) << c.volume;
  }
  EXPECT_EQ(CDrawRHKTableOrder::FormatOrder(nullptr, 500, 3), 0);
  CString volume, count;
  // This overload returns the two parts apart, with the blank before the volume and after the
  // count. Here the count keeps two decimals, 1.20K, unlike the 01K form above.
  CDrawRHKTableOrder::FormatOrder(volume, count, 2500, 1200);
  EXPECT_EQ(volume, " 2.50K");
  EXPECT_EQ(count, "1.20K ");
  char form[32] = "";
  // The form pads the count with blanks, not zeros, and writes its queues out in full: 1000 stays
  // 1000 in the form's cells, where the book shows 1.00K.
  EXPECT_EQ(CDrawRHKForm::FormatOrder(form, 500, 3, 1), 1);
  EXPECT_STREQ(form, "+500(  3)");
}

TEST_F(HKTables, TheQuoteShowsLargeQuantitiesByKAndMAndKeepsTheRecordsLot) {
  StockUserInfo s = Listed(0x2101, "00700");
  CDrawRHKTableQuote q(CRect(0, 0, 220, 400), 1);
  q.Create(nullptr);
  q.SetStockInfo(&s, 1, nullptr);
  const StockOtherData o = Other(60, 1000);
  // The unit is chosen before rounding: 999999 is still counted in K and then rounds up to
  // 1000.00K. Exactly 1000 stays a plain number in the quote, although the book turns the same
  // value into 1.00K.
  const struct {
    uint32_t volume;
    const char* text;
  } cases[] = {{999999, " 1000.00K"}, {1000001, " 1.00M"}, {1000, " 1000"}};
  for (const auto& c : cases) {
    KqHKStockRealTime r = Record();
    r.m_lTotal = c.volume;
    StockOtherData other = o;
    q.HandleMainStock(&r, &other, nullptr, 0);
    EXPECT_EQ(Cell(q, 7), c.text);
  }
  KqHKStockRealTime r = Record();
  StockOtherData other = o;
  // The static record of 00700 has a lot of 100, the same as Record(), so 500 is needed to show
  // that the quote's own lot wins and is also stored in the stock manager.
  r.m_nHand = 500;
  q.HandleMainStock(&r, &other, nullptr, 0);
  EXPECT_EQ(Cell(q, 3), " 380.000");
  EXPECT_EQ(Cell(q, 4), "+381.400");
  EXPECT_EQ(Cell(q, 5), "+1.400");
  EXPECT_EQ(Cell(q, 10), " 500") << "the record's lot";
  EXPECT_EQ(CStockManager::GetHKHand(&s.m_stockCode), 500);
  EXPECT_EQ(Cell(q, 11), "-379.000") << "IEP against the close";
  EXPECT_EQ(Cell(q, 13), "+30.42") << "the P/E of the other data";
  EXPECT_EQ(Cell(q, 15), "+380.500") << "加权均价 is the turnover over the volume";
  // Zero volume would make the average price a division by zero, so the cell falls back to the
  // newest price, 381.400.
  r.m_lTotal = 0;
  r.m_nHand = 0;
  q.HandleMainStock(&r, &other, nullptr, 0);
  EXPECT_EQ(Cell(q, 15), "+381.400") << "without volume the nominal price";
  EXPECT_EQ(Cell(q, 10), " 1") << "no lot given: 1";

  // A warrant's exercise price from its static record.
  StockUserInfo w = Listed(0x2103, "17001");
  CDrawRHKTableQuote wq(CRect(0, 0, 220, 400), 0);
  wq.Create(nullptr);
  wq.SetStockInfo(&w, 1, nullptr);
  EXPECT_EQ(Cell(wq, 10), " 5000") << "the static file's lot before any answer";
  wq.HandleMainStock(&r, &other, nullptr, 0);
  EXPECT_EQ(Cell(wq, 14), " 400.000") << (LPCSTR)Cell(wq, 14);
}

TEST_F(HKTables, TheFormDerivesItsLevelsFromTheBestPricesAndTheStepTable) {
  // The close of 00005 is 62.000, so every price in the cases below lies under it and carries a
  // minus.
  StockUserInfo s = Listed(0x2101, "00005");
  CDrawRHKForm f(CRect(0, 0, 260, 500));
  f.Create(nullptr);
  f.SetStockInfo(&s, 1, nullptr);
  EXPECT_EQ(f.GetRowCount(), 17);
  // The record holds only the best bid and ask; the other levels are counted outward by the price
  // step. From 10.050 four steps of 0.05 give ask 5 at 10.250, and from 1.510 four of 0.01 give
  // 1.550. A step of 0.01 cut down to 9 thousandths would show 1.491 at the second bid.
  const struct {
    int32_t bid, ask;
    const char* buys[5];
    const char* ask5;
  } cases[] = {
      // 10.00 lies in the 0.05 band; 1.50 in the 0.01 band, whose step is no whole float.
      {10000, 10050, {"-10.000", "-9.950", "-9.900", "-9.850", "-9.800"}, "-10.250"},
      {1500, 1510, {"-1.500", "-1.490", "-1.480", "-1.470", "-1.460"}, "-1.550"},
  };
  for (const auto& c : cases) {
    KqHKStockRealTime r = Record();
    r.m_lBuyPrice = c.bid;
    r.m_lSellPrice = c.ask;
    r.m_nHand = 400;
    StockOtherData o = Other(30, 10);
    f.HandleMainStock(reinterpret_cast<KqStockRealTime*>(&r), &o, nullptr, 0);
    // Indexes 6 to 10 are bids 1 to 5 going down, while the asks stand above them in reverse, with
    // ask 5 at index 1.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Cell(f, 6 + k), c.buys[k]) << c.bid << " level " << k + 1;
    EXPECT_EQ(Cell(f, 1), c.ask5) << c.bid;
  }
  EXPECT_EQ(CStockManager::GetHKHand(&s.m_stockCode), 400) << "the form keeps the record's lot, not 1";
  EXPECT_EQ(Cell(f, 17), "+7500") << "委差: bids over asks";
  EXPECT_EQ(Cell(f, 22), "+500(  2)") << "ask 1 queue and orders";
  EXPECT_EQ(Cell(f, 23), "+1000(  3)") << "bid 1 queue and orders";
  EXPECT_EQ(Cell(f, 16), " 379.000") << "IEP without a sign";
}

TEST_F(HKTables, EachTableTakesItsAnswersOnly) {
  StockUserInfo s = Listed(0x2101, "00700");
  CDrawRHKTableQuote q(CRect(0, 0, 220, 400), 1);
  CDrawRHKTableOrder o(CRect(0, 0, 220, 400));
  CDrawRHKTableStatic st(CRect(0, 0, 220, 200), 1);
  CDrawRHKValue v(CRect(0, 0, 220, 400));
  q.Create(nullptr);
  o.Create(nullptr);
  st.Create(nullptr);
  v.Create(nullptr, 1);
  CDrawRTable* all[] = {&q, &o, &st, &v};
  for (CDrawRTable* t : all) t->SetStockInfo(&s, 1, nullptr);
  const uint8_t index = (uint8_t)GetPacketIndex(0);

  const AnsHKValueData value = Value(s.m_stockCode, 60, 1000);
  std::vector<char> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  // The third byte of the header is the packet index. Value() leaves it at zero, so it is filled
  // in here, as Answer does from its second argument further down.
  bytes[2] = (char)index;
  for (CDrawRTable* t : all) Deliver(*t, bytes);
  // The close in the answer is 380.000 and the month high is the fourth price, 376.000, hence the
  // minus.
  EXPECT_EQ(Cell(st, 2), "-376.000") << "month high against the answer's close";
  EXPECT_EQ(Cell(st, 1), " 28.750");
  EXPECT_EQ(Cell(v, 14), "-370.000");
  // 2500000 over 60 minutes is 41666.67, shown as 41.67K.
  EXPECT_EQ(Cell(v, 10), " 41.67K") << "volume a minute";
  EXPECT_EQ(Cell(q, 0), "") << "the quote takes no value answer";
  EXPECT_EQ(Cell(o, 2), "");

  // A 0x0201 of the Hong Kong record fills the quote and the book; one whose first entry
  // is a stock's record is none of theirs.
  const KqHKStockRealTime r = Record();
  const StockOtherData other = Other(60, 1000);
  Deliver(q, Answer(0x0201, index, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, other, r)})));
  EXPECT_EQ(Cell(q, 4), "+381.400");
  Deliver(o, Answer(0x0201, index, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, other, r)})));
  EXPECT_EQ(Cell(o, 2), "+381.200");
  EXPECT_EQ(Cell(o, 4), " 1.00K (003)");
  StockUserInfo a = Listed(0x1101, "600000");
  CDrawRHKTableQuote other2(CRect(0, 0, 220, 400), 1);
  other2.Create(nullptr);
  other2.SetStockInfo(&a, 1, nullptr);
  // The entry is well formed but holds the plain stock record. Read with the Hong Kong layout it
  // would give some false price, so the cell has to stay empty.
  KqStockRealTime stock{};
  stock.m_lNewPrice = 1234;
  Deliver(other2, Answer(0x0201, index, 0, a.m_stockCode, paneltest::QuoteBody({Entry(a.m_stockCode, other, stock)})));
  EXPECT_EQ(Cell(other2, 4), "");
  // A Hong Kong record cut short by the bytes received is not read.
  std::vector<char> cut = Answer(0x0201, index, 0, s.m_stockCode, paneltest::QuoteBody({Entry(s.m_stockCode, other, r)}));
  // Only the end of the bytes is removed and nothing before it is adjusted, so the table has to
  // compare the entry's size with what really arrived.
  cut.resize(cut.size() - 4);
  // A new table is used because q already shows a price, and an unread record would leave that
  // text standing.
  CDrawRHKTableQuote fresh(CRect(0, 0, 220, 400), 1);
  fresh.Create(nullptr);
  fresh.SetStockInfo(&s, 1, nullptr);
  Deliver(fresh, cut);
  EXPECT_EQ(Cell(fresh, 4), "");
}

TEST_F(HKTables, NoMinutesOrTradesYetShowTheEmptyText) {
  StockUserInfo s = Listed(0x2101, "00700");
  CDrawRHKValue v(CRect(0, 0, 220, 400));
  v.Create(nullptr, 1);
  v.SetStockInfo(&s, 1, nullptr);
  CDrawRHKTableStatic st(CRect(0, 0, 220, 200), 1);
  st.Create(nullptr);
  st.SetStockInfo(&s, 1, nullptr);
  const CString empty = CPublicData::ZetGetszEmptyText();
  // Zero minutes and zero trades are the divisors of rows 10 to 13, which must show the
  // placeholder and not divide.
  AnsHKValueData value = Value(s.m_stockCode, 0, 0);
  v.HandleMainStock(&value, nullptr);
  for (int row : {10, 11, 12, 13}) EXPECT_EQ(Cell(v, row), empty) << row;
  KqHKStockRealTime r = Record();
  // A low of zero stands for a day without a price, which adds row 3 to the empty ones.
  r.m_lMinPrice = 0;
  StockOtherData o = Other(0, 0);
  v.HandleMainStock(&r, &o, nullptr);
  for (int row : {3, 10, 11, 12, 13}) EXPECT_EQ(Cell(v, row), empty) << row;
  st.HandleMainStock(&r, &o, nullptr);
  for (int row : {0, 4, 9}) EXPECT_EQ(Cell(st, row), empty) << row;
  // A value that depends on neither minutes nor trades is still shown beside the empty rows.
  EXPECT_EQ(Cell(v, 0), " 100");
}

TEST_F(HKTables, TheBookSharesItsBarByTheQueuesHalfWithoutAny) {
  StockUserInfo s = Listed(0x2101, "00700");
  CDrawRHKTableOrder o(CRect(0, 0, 220, 400));
  o.Create(nullptr);
  o.SetStockInfo(&s, 1, nullptr);
  // Before any record both queue sums are zero, so the share has no quotient and the bar is split
  // evenly.
  EXPECT_DOUBLE_EQ(o.BidShare(), 0.5);
  KqHKStockRealTime r = Record();
  // The book takes a null for the other data, since its share needs only the record's queues:
  // 15000 of 22500.
  o.HandleMainStock(&r, nullptr, nullptr, 0);
  EXPECT_DOUBLE_EQ(o.BidShare(), 15000.0 / 22500.0);
  EXPECT_EQ(o.GetBidText(), "+381.200 ");
  EXPECT_EQ(Cell(o, 1), "买入价");
  StockUserInfo other = Listed(0x2101, "00005");
  o.SetStockInfo(&other, 1, nullptr);
  EXPECT_DOUBLE_EQ(o.BidShare(), 0.5) << "a new stock forgets the book";
}

TEST_F(HKTables, ValueAndStaticAskForTheirAnswerTheBookForNone) {
  StockUserInfo s = Listed(0x2101, "00700");
  CDrawRHKValue v(CRect(0, 0, 220, 400));
  v.Create(nullptr, 0);
  v.SetStockInfo(&s, 1, nullptr);
  CDrawRHKTableOrder o(CRect(0, 0, 220, 400));
  o.Create(nullptr);
  o.SetStockInfo(&s, 1, nullptr);
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  StockUserInfo* out = nullptr;
  // Starting at -1 shows that the call sets the length itself, 28 with a request and 0 without
  // one.
  short length = -1;
  char* ask = v.GetRequestData(out, 9, length, 0, &stocks, nullptr, nullptr);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(reinterpret_cast<AskData*>(ask)->m_type, 0x0609);
  EXPECT_EQ(length, 28);
  // The request comes from new[] and belongs to the caller, so each one returned has to be
  // released this way.
  delete[] ask;
  EXPECT_EQ(o.GetRequestData(out, 9, length, 0, &stocks, nullptr, nullptr), nullptr);
  EXPECT_EQ(length, 0);
  // Both tables add the same stock and it is counted twice, so the list does not drop duplicates.
  // The book adds its stock even though it returns no request.
  EXPECT_EQ(stocks.GetSize(), 2) << "both name their stock for the pushes";
  // A warrant's value table reads the implied volatility of its static record.
  StockUserInfo w = Listed(0x2103, "17001");
  v.SetStockInfo(&w, 1, nullptr);
  // The answer carries a volatility of 28750, so 32.500 in row 5 can only come from the warrant's
  // static record, while the stock earlier showed the answer's 28.750.
  AnsHKValueData value = Value(w.m_stockCode, 60, 10);
  v.HandleMainStock(&value, nullptr);
  EXPECT_EQ(Cell(v, 5), " 32.500") << (LPCSTR)Cell(v, 5);
}

}  // namespace
