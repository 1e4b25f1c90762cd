// The finance summary table beside a chart: the row texts by rule, its two requests, the
// limit and summary answers (one cut short ignored), pushes that move the summary, rows
// written before a limit answer, and a finance panel's table that takes no answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CutRBottom.h"
#include "FinanceData.h"
#include "PublicData.h"
#include "StockManager.h"
#include "pages/right/DefRightBase.h"
#include "tables/right/GridFinance.h"
#include "../detail/detail_test_support.h"

namespace {

using ::kr::quote::right::FinanceInputs;
using ::kr::quote::right::FinanceRowLabel;
using ::kr::quote::right::FinanceSummaryRecord;
using ::kr::quote::right::SummaryRowText;

std::string S(const CString& s) { return std::string((LPCSTR)s); }
std::string Empty() { return S(CPublicData::ZetGetszEmptyText()); }

// The seven reference prices stay fixed around the price of 10000 that the tests mostly pass: one
// above, one equal and one below are enough to reach each sign marker. Minutes default to 10, and
// the bytes not set here stay zero.
FinanceSummaryRecord Summary(uint32_t volume, float amount, int32_t price, int32_t trades, int32_t minutes = 10) {
  FinanceSummaryRecord r{};
  r.m_nMinutes = minutes;
  r.m_nVolume = volume;
  r.m_fAmount = amount;
  r.m_nPrice = price;
  r.m_nTrades = trades;
  r.m_nAverage10 = 10500;
  r.m_nAverage20 = 10000;
  r.m_nAverage50 = 9500;
  r.m_nMonthHigh = 11000;
  r.m_nMonthLow = 9000;
  r.m_nYearHigh = 12000;
  r.m_nYearLow = 8000;
  return r;
}

// Rows 2, 3 and 4 are P/E, turnover and capital. Each case changes one input, so a failing line
// points to the rule that broke.
TEST(FinanceRowTexts, ValuationRowsFollowTheirRules) {
  struct Case {
    const char* what;
    double earnings, capital;
    bool missing;
    int32_t price;
    uint32_t volume;
    std::string pe, turnover, capitalText;
  };
  // The empty text is read at run time, so the expected strings follow whatever the library shows
  // for a missing value.
  const std::string e = Empty();
  // P/E is the price in currency over earnings: 10000 / 1000 = 10.00, and 10.00 / 0.5 = 20.00. The
  // capital's unit changes strictly above 10000, and the turnover's divisor changes with it:
  // 50000000 / 10000 / 10000 gives 0.50, while 50000000 / 10001 gives 4999.50. A missing capital
  // shows the bare empty text, but a zero one still carries its unit.
  const Case cases[] = {
      {"capital at 10000 is 万", 0.5, 10000, false, 10000, 50000000, "20.00", "0.50%", "10000.00万"},
      {"capital above 10000 is 亿", 0.5, 10001, false, 10000, 50000000, "20.00", "4999.50%", "0.01亿"},
      {"tiny capital: no turnover", 0.5, 0.00005, false, 10000, 500000, "20.00", e, "0.00万"},
      {"missing capital", 0.5, 0, true, 10000, 500000, "20.00", e, e},
      {"zero capital", 0.5, 0, false, 10000, 500000, "20.00", e, e + "万"},
      {"negative earnings: no P/E", -0.2, 10000, false, 10000, 50000000, e, "0.50%", "10000.00万"},
      {"no earnings", 0, 10000, false, 10000, 50000000, e, "0.50%", "10000.00万"},
      {"no price", 0.5, 10000, false, 0, 50000000, e, "0.50%", "10000.00万"},
  };
  for (const Case& c : cases) {
    FinanceInputs in;
    in.dEarnings = c.earnings;
    in.dCapital = c.capital;
    in.bCapitalMissing = c.missing;
    // Prices are integers in thousandths here, so 10000 reads as 10.00.
    in.lUnit = 1000;
    in.nDecimals = 2;
    const FinanceSummaryRecord r = Summary(c.volume, 1e6f, c.price, 10);
    EXPECT_EQ(S(SummaryRowText(2, r, in)), c.pe) << c.what;
    EXPECT_EQ(S(SummaryRowText(3, r, in)), c.turnover) << c.what;
    EXPECT_EQ(S(SummaryRowText(4, r, in)), c.capitalText) << c.what;
  }
}

// Rows 5 to 10 are totals and averages, rows 11 to 17 the reference prices. The record is built
// once and then altered, so each later block depends on the values left by the one before.
TEST(FinanceRowTexts, TradingRowsDivideByTradesAndMinutes) {
  FinanceInputs in;
  in.lUnit = 1000;
  // 120000 shares and 1,200,000 in 40 trades over 9 + 1 minutes.
  FinanceSummaryRecord r = Summary(120000, 1200000.f, 10000, 40, 9);
  // Worked from the record: 1200000 / 10000 = 120.00万; 40 trades; 120000 / 40 = 3000 shares or 30
  // lots a trade; 1200000 / 40 = 3.00万 a trade; 120000 / (9 + 1) / 100 = 120 lots a minute;
  // 1200000 / 10 = 12.00万 a minute.
  const char* const want[] = {"120.00万", "40笔", "30手", "3.00万", "120手", "12.00万"};
  for (int row = 5; row <= 10; ++row) EXPECT_EQ(S(SummaryRowText(row, r, in)), want[row - 5]) << FinanceRowLabel(row);
  // Minutes -1: the totals undivided, the volume only by 100.
  r.m_nMinutes = -1;
  // The divisor is minutes plus one, which would be zero at -1. The total then shows whole: 120000
  // / 100 = 1200 lots.
  EXPECT_EQ(S(SummaryRowText(9, r, in)), "1200手");
  EXPECT_EQ(S(SummaryRowText(10, r, in)), "120.00万");
  // Reference prices against the latest price: above it rises, below it falls.
  EXPECT_EQ(S(SummaryRowText(11, r, in)), "+10.50");
  // A price equal to the latest one gets a blank where the sign would stand, so the text keeps the
  // width of the signed ones.
  EXPECT_EQ(S(SummaryRowText(12, r, in)), " 10.00");
  EXPECT_EQ(S(SummaryRowText(17, r, in)), "-8.00");
  // No trades: nothing divided by zero.
  r = Summary(0, 0.f, 10000, 0);
  // The averages, highs and lows and the price are still set in this record, so the zeros in rows
  // 11 to 17 come from a day without trading and not from empty reference prices.
  EXPECT_EQ(S(SummaryRowText(7, r, in)), "0手");
  EXPECT_EQ(S(SummaryRowText(8, r, in)), "0万");
  for (int row = 11; row < 18; ++row) EXPECT_EQ(S(SummaryRowText(row, r, in)), "0") << FinanceRowLabel(row);
}

// Both readers judge by the length passed to them. The limits are floats at offsets 28 and 32, so
// the last one ends at 36 and 36 is the shortest length accepted; a summary needs all 68 bytes.
TEST(FinanceAnswerReaders, CountOnlyTheBytesReceived) {
  // The buffer is larger than either answer, so a refusal at 35 or 67 can come from the length
  // argument alone and a reader that ignored it would still read valid memory.
  char bytes[80] = {};
  const float up = 11.f, down = 9.f;
  std::memcpy(bytes + 28, &up, 4);
  std::memcpy(bytes + 32, &down, 4);
  float u = 0, d = 0;
  EXPECT_FALSE(::kr::quote::right::ReadLimitAnswer(bytes, 35, &u, &d));
  ASSERT_TRUE(::kr::quote::right::ReadLimitAnswer(bytes, 36, &u, &d));
  EXPECT_EQ(u, 11.f);
  EXPECT_EQ(d, 9.f);
  FinanceSummaryRecord r{};
  EXPECT_FALSE(::kr::quote::right::ReadSummaryAnswer(bytes, 67, &r));
  EXPECT_TRUE(::kr::quote::right::ReadSummaryAnswer(bytes, 68, &r));
}

// A push is a 20-byte head with the record count at offset 16, then the records. Within a record
// the code is at 0, the price at 44, the volume at 48 and the amount at 52. The second record
// therefore starts at 20 + 144 = 164.
TEST(FinanceAnswerReaders, APushsRecordIsFoundByCodeWholeInsideTheBytes) {
  // Two stock records of 144 bytes: 600001 first, then 600000 with its price and totals.
  std::vector<char> p(20 + 2 * 144, '\0');
  const int32_t two = 2, price = 10100;
  const uint32_t volume = 130000;
  const float amount = 1.3e6f;
  std::memcpy(p.data() + 16, &two, 4);
  CodeInfo first{}, second{};
  // Both stocks share one market type, so the lookup has to compare the code's characters to tell
  // them apart.
  first.m_marketType = second.m_marketType = 0x1101;
  std::memcpy(first.m_code, "600001", 6);
  std::memcpy(second.m_code, "600000", 6);
  std::memcpy(p.data() + 20, &first, 8);
  std::memcpy(p.data() + 164, &second, 8);
  std::memcpy(p.data() + 164 + 44, &price, 4);
  std::memcpy(p.data() + 164 + 48, &volume, 4);
  std::memcpy(p.data() + 164 + 52, &amount, 4);
  ::kr::quote::right::FinancePush got{};
  // The wanted stock is in the second record, which makes the search step over a whole record that
  // does not match.
  ASSERT_TRUE(::kr::quote::right::FindPushRecord(p.data(), p.size(), &second, &got));
  EXPECT_EQ(got.m_nPrice, price);
  EXPECT_EQ(got.m_nVolume, volume);
  EXPECT_EQ(got.m_fAmount, amount);
  // One byte less leaves the first record whole and breaks the second, the one being looked for.
  EXPECT_FALSE(::kr::quote::right::FindPushRecord(p.data(), p.size() - 1, &second, &got)) << "the record cut short";
  ASSERT_TRUE(::kr::quote::right::FindPushRecord(p.data(), p.size(), nullptr, &got));
  EXPECT_EQ(std::memcmp(got.m_code, &first, 8), 0) << "no code: the first";
  const int32_t one = 1;
  // The bytes still hold both records, but the count now admits the first alone. A record has to
  // lie within the count and within the length.
  std::memcpy(p.data() + 16, &one, 4);
  EXPECT_FALSE(::kr::quote::right::FindPushRecord(p.data(), p.size(), &second, &got)) << "beyond the count";
  const int32_t none = 0;
  // With no code given the first record would do, so a count of zero is the one reason left to
  // refuse.
  std::memcpy(p.data() + 16, &none, 4);
  EXPECT_FALSE(::kr::quote::right::FindPushRecord(p.data(), p.size(), nullptr, &got));
}

// Puts the finance value panel on a test parent with stock 600000. Ask sends the request the way
// the page does, the Send helpers and Push deliver bytes straight to the table, and Label and
// Value read back its cells.
class FinanceGrid : public detailtest::DetailTest {
 protected:
  // The base set-up comes first because the panel is created on its parent_. The table is fetched
  // after SetData, and the cast gives null if the panel holds a table of another class. A fatal
  // failure here skips the test body, while TearDown still runs.
  void SetUp() override {
    DetailTest::SetUp();
    stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1));
    ASSERT_NE(stock, nullptr);
    ASSERT_TRUE(panel.Create(CWnd::FromHandle(parent_), 40034));
    panel.MoveWindow(0, 0, 220, 420);
    panel.SetData(stock);
    grid = dynamic_cast<CGridFinance*>(panel.GetGrid());
    ASSERT_NE(grid, nullptr);
  }
  // The panel's window goes before the base takes down what it set up, since it is a child of the
  // parent window.
  void TearDown() override {
    panel.DestroyWindow();
    DetailTest::TearDown();
  }
  // The table's two requests through the panel, as the chart's right area asks for them.
  void Ask() {
    RightTabMsgData ask;
    // The same index 7 goes into the answers built below, so they match this request.
    int index = 7;
    short length = 0;
    ask.m_nTab = 40034;
    ask.m_pRectOrIndex = &index;
    ask.m_pLength = &length;
    ask.m_pBuffers = &requests;
    ask.m_pLengths = &lengths;
    // The summary request comes back as the message result, while the limit request is appended to
    // the two arrays. The message is sent and not posted because ask and its targets live on this
    // stack frame.
    summaryAsk = reinterpret_cast<char*>(panel.SendMessage(g_zet_parent_msg, 0, (LPARAM)&ask));
    summaryLength = length;
  }
  // The requests are new[] buffers that belong to the caller. Emptying the CArray drops its
  // pointers without freeing what they point to, so the buffers are deleted first. The null and
  // the emptied arrays make a second call harmless.
  void FreeAsks() {
    delete[] summaryAsk;
    summaryAsk = nullptr;
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    requests.RemoveAll();
    lengths.RemoveAll();
  }
  detailtest::Bytes Answer(uint16_t type) { return detailtest::Bytes(type, 7, grid->GetAskKey(), stock->m_stockCode); }
  void SendSummary(const FinanceSummaryRecord& r, size_t cut = 68) {
    detailtest::Bytes b = Answer(0x0606);
    b.b.resize(68);
    // The first 16 bytes stay as Answer wrote them, because type, index, key and code decide
    // whether the table takes the answer. The record supplies the rest: 16 + 52 = 68.
    std::memcpy(b.b.data() + 16, reinterpret_cast<const char*>(&r) + 16, 52);
    // The answer is built whole and cut afterwards, so a shortened one differs from a good one in
    // length alone.
    detailtest::Send(*grid, std::vector<char>(b.b.begin(), b.b.begin() + (long)cut));
  }
  // The key is a parameter so that a test can send an answer addressed to another requester.
  void SendLimits(float up, float down, uint32_t key) {
    detailtest::Bytes b(0x0207, 7, key, stock->m_stockCode);
    b.At(28, up).At(32, down);
    detailtest::Send(*grid, b.b);
  }
  // Builds a push of one record with the layout FindPushRecord reads. No request index or key is
  // filled in; the stock's code inside the record is what ties it to the table.
  void Push(const CodeInfo& code, int32_t price, uint32_t volume, float amount) {
    std::vector<char> p(20 + 144, '\0');
    const uint16_t type = 0x0A01;
    const int32_t one = 1;
    std::memcpy(p.data(), &type, 2);
    std::memcpy(p.data() + 16, &one, 4);
    std::memcpy(p.data() + 20, &code, 8);
    std::memcpy(p.data() + 20 + 44, &price, 4);
    std::memcpy(p.data() + 20 + 48, &volume, 4);
    std::memcpy(p.data() + 20 + 52, &amount, 4);
    detailtest::Send(*grid, p);
  }
  // Column 11080 holds the labels and 11081 the values; they are looked up by id, so the tests do
  // not rely on the column order.
  std::string Label(int row) { return S(grid->GetItemText(row, grid->FindColumnIndex(11080))); }
  std::string Value(int row) { return S(grid->GetItemText(row, grid->FindColumnIndex(11081))); }

  CDefRightChartValue panel;
  // Borrowed from the panel and from the stock manager; neither is deleted here.
  CGridFinance* grid = nullptr;
  StockUserInfo* stock = nullptr;
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  char* summaryAsk = nullptr;
  short summaryLength = 0;
};

TEST_F(FinanceGrid, AsksForTheLimitsBesideTheSummaryOfThePanelsStock) {
  EXPECT_EQ(S(grid->GetTableName()), "财务报表");
  EXPECT_EQ(S(grid->GetKqHelpID()), "[个股-右小图值]");
  EXPECT_EQ(grid->GetColumnCount(), 2);
  Ask();
  ASSERT_NE(summaryAsk, nullptr);
  // The array holds the limit request alone; the summary request is the one returned.
  ASSERT_EQ(requests.GetSize(), 1);
  ASSERT_EQ(lengths[0], 28);
  EXPECT_EQ(summaryLength, 28);
  struct {
    const char* bytes;
    uint16_t type;
  } asks[] = {{requests[0], 0x0207}, {summaryAsk, 0x0606}};
  // The two requests differ in type and agree in the rest: same index, same key, and the stock's
  // code both as the single entry and as the private key.
  for (const auto& a : asks) {
    const auto* ask = reinterpret_cast<const AskData*>(a.bytes);
    EXPECT_EQ(ask->m_type, a.type);
    EXPECT_EQ(ask->m_index, 7);
    EXPECT_EQ(ask->m_key, grid->GetAskKey());
    EXPECT_EQ(ask->m_count, 1);
    EXPECT_EQ(ask->m_option, 0);
    EXPECT_EQ(std::memcmp(&ask->m_codes[0], &stock->m_stockCode, 8), 0);
    EXPECT_EQ(std::memcmp(&ask->m_privateKey, &stock->m_stockCode, 8), 0);
  }
  FreeAsks();
  // Without arrays the limit request is not made at all.
  short length = 0;
  char* only = grid->GetRequestData(nullptr, 7, &length, 0, nullptr, nullptr, nullptr);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(reinterpret_cast<const AskData*>(only)->m_type, 0x0606);
  delete[] only;
}

// The table's full layout has 18 rows, the first two for the price limits. Until a limit answer
// comes, the 16 summary rows are appended to an empty table and so sit two places higher: the
// total amount, row 5 in the layout, appears at 3.
TEST_F(FinanceGrid, RowsBeforeALimitAnswerThenEachAtItsPlace) {
  Ask();
  FreeAsks();
  SendSummary(Summary(120000, 1200000.f, 10000, 40, 9));
  ASSERT_EQ(grid->GetRowCount(), 16) << "the summary's rows from the first";
  EXPECT_EQ(Label(0), "市盈率");
  EXPECT_EQ(Label(3), "总金额");
  EXPECT_EQ(Value(3), "120.00万");
  SendLimits(11.f, 9.f, grid->GetAskKey() + 1);
  EXPECT_EQ(Label(0), "市盈率") << "a limit answer of another key";
  // The limit rows go to places 0 and 1, over the P/E and turnover rows written there before.
  SendLimits(11.f, 9.f, grid->GetAskKey());
  EXPECT_EQ(Label(0), "涨停价");
  EXPECT_EQ(Label(1), "跌停价");
  // Under a frame that is not the main frame the prices are in units of 1 with 2 decimals,
  // against the previous close 10000.
  EXPECT_EQ(Value(0), "-11.00");
  // Now that the table has rows, the same summary lands at the layout's own places and the last
  // two rows are added, which makes 18.
  SendSummary(Summary(120000, 1200000.f, 10000, 40, 9));
  ASSERT_EQ(grid->GetRowCount(), 18);
  for (int row = 0; row < 18; ++row) EXPECT_EQ(Label(row), FinanceRowLabel(row)) << row;
  EXPECT_EQ(Value(6), "40笔");
  EXPECT_EQ(Value(7), "30手");
  EXPECT_EQ(Value(9), "120手");
  // A summary cut short of its 68 bytes changes nothing.
  SendSummary(Summary(999999, 1.f, 10000, 1, 9), 67);
  // The cut record carries 1 trade and a volume of 999999, so a partial read would show here.
  EXPECT_EQ(grid->GetSummary()->m_nTrades, 40);
  EXPECT_EQ(Value(6), "40笔");
}

// Each push that is taken replaces the totals, adds one trade and refreshes the minutes from the
// market's clock. The steps build on one another, so the expected counts depend on their order.
TEST_F(FinanceGrid, PushesOfThePanelsStockMoveTheSummary) {
  Ask();
  FreeAsks();
  SendSummary(Summary(120000, 1200000.f, 10000, 40, 9));
  CStockManager::GetStockType(0x1101)->m_curPos = 59;
  Push(stock->m_stockCode, 10100, 130000, 1300000.f);
  EXPECT_EQ(grid->GetSummary()->m_nTrades, 41);
  EXPECT_EQ(grid->GetSummary()->m_nMinutes, 59) << "the market's clock";
  // No limit answer has come, yet the amount is at 5 and not at 3: the summary left 16 rows,
  // enough for the push to write this row at its layout place.
  EXPECT_EQ(Value(5), "130.00万");
  // 130000 / (59 + 1) / 100 = 21.67, and the fraction is dropped.
  EXPECT_EQ(Value(9), "21手");
  // An equal total is one more trade all the same.
  Push(stock->m_stockCode, 10100, 130000, 1300000.f);
  EXPECT_EQ(Value(6), "42笔");
  // A shrinking total, and another stock, leave the summary alone.
  Push(stock->m_stockCode, 10100, 129999, 1300000.f);
  CodeInfo other = stock->m_stockCode;
  // Turns 600000 into 600009 with the market unchanged, so one differing character must be enough
  // to reject the push.
  other.m_code[5] = '9';
  Push(other, 10100, 999999, 1300000.f);
  // Still 42 after two rejected pushes; counting either of them would give 43.
  EXPECT_EQ(grid->GetSummary()->m_nTrades, 42);
  EXPECT_EQ(grid->GetSummary()->m_nVolume, 130000u);
  // A clock not running keeps the minutes the summary had.
  CStockManager::GetStockType(0x1101)->m_curPos = 0;
  Push(stock->m_stockCode, 10100, 140000, 1400000.f);
  EXPECT_EQ(grid->GetSummary()->m_nMinutes, 59);
  // 140000 / (59 + 1) / 100 = 23.33, shown as 23.
  EXPECT_EQ(Value(9), "23手");
  // An answer without minutes takes the clock's; -1 leaves the totals undivided.
  CStockManager::GetStockType(0x1101)->m_curPos = -1;
  SendSummary(Summary(140000, 1400000.f, 10000, 40, 0));
  EXPECT_EQ(grid->GetSummary()->m_nMinutes, -1);
  EXPECT_EQ(Value(9), "1400手");
  EXPECT_EQ(Value(10), "140.00万");
}

// Nothing was asked or answered before this push, so the table has to create the record itself,
// and its trade count starts at 1.
TEST_F(FinanceGrid, APushFirstMakesTheSummaryFromNothing) {
  Push(stock->m_stockCode, 10100, 100, 1000.f);
  ASSERT_NE(grid->GetSummary(), nullptr);
  EXPECT_EQ(grid->GetSummary()->m_nTrades, 1);
  // P/E, turnover, capital, amount, then the trades, appended from the first row.
  EXPECT_EQ(Label(0), "市盈率");
  // Trades are row 6 in the layout; without the two limit rows they end up at 4.
  EXPECT_EQ(Label(4), "成交笔数");
  EXPECT_EQ(Value(4), "1笔");
}

// The right-hand view a panel sits in, counting the keys it is handed.
class KeyCountingView : public CWnd {
 public:
  int keys = 0;
  // Counts a key that reaches this window and then lets CWnd handle it as usual.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN && (wParam == VK_ADD || wParam == VK_SUBTRACT)) ++keys;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Both panels share one counting parent, so the count shows which table lets the keys travel up
// and which one consumes them.
TEST_F(FinanceGrid, PlusAndMinusStayInTheTableWhileThePlacingsPassThemOn) {
  KeyCountingView host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300),
                            CWnd::FromHandle(parent_), 5));
  CDefRightChartValue values;
  CDefRightPlacing placing;
  ASSERT_TRUE(values.Create(&host, 40034));
  ASSERT_TRUE(placing.Create(&host, 40032));
  values.SetData(stock);
  placing.SetData(stock);
  ASSERT_NE(values.GetGrid(), nullptr);
  ASSERT_NE(placing.GetGrid(), nullptr);
  // SendMessage returns after the key has been handled, so the counter can be read at once.
  for (UINT key : {VK_ADD, VK_SUBTRACT}) values.GetGrid()->SendMessage(WM_KEYDOWN, key, 0);
  EXPECT_EQ(host.keys, 0) << "the finance table keeps + and -";
  for (UINT key : {VK_ADD, VK_SUBTRACT}) placing.GetGrid()->SendMessage(WM_KEYDOWN, key, 0);
  EXPECT_EQ(host.keys, 2) << "the placing table hands them to its panel, which walks the tabs";
  // The panels go before the host, whose destruction would take its child windows along.
  values.DestroyWindow();
  placing.DestroyWindow();
  host.DestroyWindow();
}

// The finance panel uses the same table class for fixed figures. An answer correct in key, code
// and length must still leave no summary and no change in the rows.
TEST_F(FinanceGrid, TheFinancePanelsTableTakesNoAnswer) {
  CDefFinance finance;
  ASSERT_TRUE(finance.Create(CWnd::FromHandle(parent_), 40030));
  finance.MoveWindow(0, 0, 220, 420);
  finance.SetData(stock);
  auto* own = dynamic_cast<CGridFinance*>(finance.GetGrid());
  ASSERT_NE(own, nullptr);
  const int figures = own->GetRowCount();
  EXPECT_GT(figures, 10) << "the finance figures, one per row";
  EXPECT_EQ(S(own->GetItemText(0, own->FindColumnIndex(11080))), "总股本");
  short length = 0;
  // The request is made for its effect on the table and the buffer freed at once; delete[] accepts
  // null, so this holds whether or not a request is returned.
  delete[] own->GetRequestData(nullptr, 7, &length, 0, nullptr, nullptr, nullptr);
  detailtest::Bytes b(0x0606, 7, own->GetAskKey(), stock->m_stockCode);
  b.b.resize(68);
  detailtest::Send(*own, b.b);
  Push(stock->m_stockCode, 10100, 100, 1000.f);
  detailtest::Send(*own, b.b);
  EXPECT_EQ(own->GetSummary(), nullptr);
  EXPECT_EQ(own->GetRowCount(), figures);
  finance.DestroyWindow();
}

}  // namespace
