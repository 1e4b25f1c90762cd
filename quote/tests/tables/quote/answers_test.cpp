// Which answers the quote table takes and how their records reach the rows: its own
// latest request only, pushes always, rows on screen only, never past the bytes received.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KqBase.h"
#include "PublicData.h"
#include "StockManager.h"
#include "kr/display.h"
#include "quote_table_support.h"

using quotetest::Answer;
using quotetest::Deliver;
using quotetest::QuoteTableTest;
using quotetest::Record;
using quotetest::Stock;

namespace {

// Formats a price with the stock's own previous close, unit and decimals, so the tests compare
// whole cell texts without spelling out the format.
std::string PriceText(const StockUserInfo& s, int price) {
  char buf[64];
  CPublicData::LongToString(price, (int)s.m_prevClose, (int)CStockManager::GetStockPriceUnit(&s.m_stockCode),
                            CStockManager::GetStockPriceDecimal(&s.m_stockCode), buf);
  return buf;
}

// Twenty-five stocks in a table that shows fewer rows, so some lie below the window. Row 0 is the
// heading, so stocks_[i] belongs to row i + 1.
class AnswerTest : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    for (int i = 0; i < 25; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "6%05d", i);
      stocks_.emplace_back((short)0x1101, code, "股票", 1000);
    }
    Build(table_, {10047, 10058, 10049});
    // The table keeps pointers to these stocks, so the vector is complete before the fill. Adding
    // to it later could move them.
    Fill(table_, stocks_);
    last_ = table_.FindColumnIndex(10049);
  }
  void TearDown() override {
    table_.DestroyWindow();
    QuoteTableTest::TearDown();
  }
  // A quote that sets only the price, at offset 12, so a change shows up in the one column the
  // tests read.
  Record Quote(const StockUserInfo& s, int price) {
    Record r(s.m_stockCode, 112);
    r.I32(12, price);
    return r;
  }
  std::string Last(int row) { return (LPCTSTR)table_.GetItemText(row, last_); }
  // Has the table build a request and so take this index as its latest. Nothing is sent, and the
  // buffer is freed at once because only the index matters.
  uint8_t Ask() {
    short length = 0;
    const uint8_t index = GetPacketIndex(1);
    delete[] table_.GetRequestData(nullptr, (char)index, &length, -1, nullptr, nullptr, nullptr);
    return index;
  }

  std::vector<Stock> stocks_;
  CKqGridTable table_;
  int last_ = -1;
};

}  // namespace

TEST_F(AnswerTest, OnlyTheTablesLatestOwnRequestIsAnswered) {
  const Record q = Quote(stocks_[0], 1100);
  const uint8_t older = Ask();
  const uint8_t latest = Ask();
  // The key is right but the index belongs to the request before, so the row stays empty.
  auto stale = Answer(0x0201, older, table_.GetAskKey(), 1, false, {&q});
  Deliver(table_, stale);
  EXPECT_EQ(Last(1), "");

  // Now the index is right and the key is off by 4. Both have to match.
  auto other = Answer(0x0201, latest, table_.GetAskKey() + 4, 1, false, {&q});
  Deliver(table_, other);
  EXPECT_EQ(Last(1), "");

  // Another window asks in between: the table's answer is still its own latest.
  GetPacketIndex(1);
  auto mine = Answer(0x0201, latest, table_.GetAskKey(), 1, false, {&q});
  Deliver(table_, mine);
  EXPECT_EQ(Last(1), PriceText(stocks_[0], 1100));
  EXPECT_EQ(CKqGridTable::FromAskKey(table_.GetAskKey()), &table_);
}

TEST_F(AnswerTest, PushesAreTakenWhateverTheirIndexButOnlyForRowsOnScreen) {
  const Record shown = Quote(stocks_[2], 1200);
  const Record hidden = Quote(stocks_[24], 1300);  // row 25, below the window
  // Index 77 and key 0 fit no request of this table, yet the push is taken. The hidden row's
  // record comes first, so the walk has to go on past it to reach the shown one.
  auto push = Answer(0x0A01, 77, 0, 2, true, {&hidden, &shown});
  const int before = table_.GetCellWriteCount();
  Deliver(table_, push);
  EXPECT_EQ(Last(3), PriceText(stocks_[2], 1200));
  // Two records make one cell write: the row out of sight costs none.
  EXPECT_EQ(table_.GetCellWriteCount(), before + 1);
  for (int r = 1; r < table_.GetRowCount(); ++r)
    if (r != 3) { EXPECT_EQ(Last(r), "") << r; }

  // The same push again changes nothing.
  Deliver(table_, push);
  // An equal value is not written again, so the count stays where the first push left it.
  EXPECT_EQ(table_.GetCellWriteCount(), before + 1);
  EXPECT_NE(table_.m_nRefreshTimer, 0u);
}

TEST_F(AnswerTest, AnAnswerIsNotReadPastTheBytesReceived) {
  const Record a = Quote(stocks_[0], 1100), b = Quote(stocks_[1], 1200), c = Quote(stocks_[2], 1300);
  auto answer = Answer(0x0201, Ask(), table_.GetAskKey(), 3, false, {&a, &b, &c});
  // The first record and half of the second arrived.
  Deliver(table_, answer, 20 + 144 + 72);
  EXPECT_EQ(Last(1), PriceText(stocks_[0], 1100));
  EXPECT_EQ(Last(2), "");
  EXPECT_EQ(Last(3), "");

  // A count beyond the records: the walk ends at the end of the bytes.
  auto overcounted = Answer(0x0201, Ask(), table_.GetAskKey(), 500, false, {&b});
  // The count says 500 but one record follows. The bytes end the walk, and that one record is
  // still used.
  Deliver(table_, overcounted);
  EXPECT_EQ(Last(2), PriceText(stocks_[1], 1200));
}

TEST_F(AnswerTest, HongKongRecordsAre108BytesLong) {
  std::vector<Stock> hk;
  hk.emplace_back((short)0x2101, "00001", "长和", 5000);
  hk.emplace_back((short)0x2101, "00002", "中电", 6000);
  Fill(table_, hk);
  // The second row is the real check: a walk that took these records for 112 bytes would start the
  // second one 4 bytes late and miss its code and price.
  Record a(hk[0].m_stockCode, 108), b(hk[1].m_stockCode, 108);
  a.I32(12, 5100);
  b.I32(12, 6100);
  auto answer = Answer(0x0201, Ask(), table_.GetAskKey(), 2, false, {&a, &b});
  Deliver(table_, answer);
  EXPECT_EQ(Last(1), PriceText(hk[0], 5100));
  EXPECT_EQ(Last(2), PriceText(hk[1], 6100));
}

TEST_F(AnswerTest, ASortedAnswerSkipsCodesTheStockManagerDoesNotKnow) {
  // In this mode the answer itself decides which stock stands in which row.
  table_.m_nPagingMode = 1;
  table_.RebuildPages((int)table_.m_ayStock.GetSize(), -1, 0);
  // The lookup knows only the fixture's stocks and gives null for any other code, as for 999999
  // below.
  TableServices().lookUpStock = [this](const CodeInfo* code) -> StockUserInfo* {
    for (Stock& s : stocks_)
      if (ZetCompareCode(&s.m_stockCode, code)) return &s;
    return nullptr;
  };
  Stock unknown((short)0x1101, "999999");
  const Record u = Quote(unknown, 900), x = Quote(stocks_[7], 1700), y = Quote(stocks_[3], 1300);
  auto answer = Answer(0x0203, Ask(), table_.GetAskKey(), 3, false, {&u, &x, &y});
  Deliver(table_, answer);
  // The records came as unknown, stock 7, stock 3. The unknown one leaves no gap, so stock 7 takes
  // row 1 and stock 3 row 2.
  EXPECT_EQ(table_.GetRowStock(1), &stocks_[7]);
  EXPECT_EQ(table_.GetRowStock(2), &stocks_[3]);
  EXPECT_EQ(Last(1), PriceText(stocks_[7], 1700));
  EXPECT_EQ(Last(2), PriceText(stocks_[3], 1300));
  EXPECT_STREQ(table_.GetItemText(1, table_.FindColumnIndex(10058)), CPublicData::GetDispCode(&stocks_[7].m_stockCode));
}

// A push of one record repaints its changed cells and its row's fixed cells in one DC, and
// sends those cells, not the stretch of the row they span: the cells lie apart, more than
// the screen keeps as separate areas.
TEST_F(QuoteTableTest, APushOfOneRecordSendsItsCellsNotItsRow) {
  // The window is 1920 wide so that the thirty columns have room and the changed cells lie far
  // apart.
  HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 200, nullptr, nullptr, nullptr,
                               nullptr);
  std::vector<Stock> stocks;
  for (int i = 0; i < 4; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "6%05d", i);
    stocks.emplace_back((short)0x1101, code, "股票", 1000);
  }
  CKqGridTable table;
  Build(table,
        {10073, 10058, 10047, 10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057, 10059, 10060,
         10061, 10062, 10063, 10064, 10065, 10066, 10067, 10069, 10070, 10071, 10072, 10102, 10103, 10104, 10105},
        4, 1920, CWnd::FromHandle(popup));
  Fill(table, stocks);
  // The first painting is let out now, so that its bytes do not count towards the push.
  kr::test::PumpPending();
  // The texts are gathered row by row, so cell (r, c) is at r * columns + c. The comparison below
  // relies on this.
  auto texts = [&] {
    std::vector<CString> all;
    for (int r = 0; r < table.GetRowCount(); ++r)
      for (int c = 0; c < table.GetColumnCount(); ++c) all.push_back(table.GetItemText2(r, c));
    return all;
  };
  // Three fields follow the price, so going from 1200 to 1300 changes cells in several places of
  // the row.
  auto quote = [&](int price) {
    Record r(stocks[1].m_stockCode, 112);
    r.I32(12, price);
    r.I32(4, price + 10);
    r.I32(16, 100000 + price);
    return r;
  };
  const Record earlier = quote(1200), now = quote(1300);
  // An earlier push fills the row first, so the measured one changes existing texts.
  auto first = Answer(0x0A01, 77, 0, 1, true, {&earlier});
  Deliver(table, first);
  kr::test::PumpPending();
  const std::vector<CString> before = texts();
  auto push = Answer(0x0A01, 77, 0, 1, true, {&now});
  const uint64_t sentBefore = kr::display::Current().Stats().bytes;
  Deliver(table, push);
  kr::test::PumpPending();
  const double sent = (double)(kr::display::Current().Stats().bytes - sentBefore);

  const std::vector<CString> after = texts();
  const int cols = table.GetColumnCount();
  int changed = 0;
  double cells = 0;
  // Four bytes a pixel. The rectangle includes its right and bottom edges, hence the + 1, and a
  // cell without a rectangle counts as nothing.
  auto cellBytes = [&](int row, int col) {
    RECT rc;
    return table.GetCellRect(row, col, &rc) ? 4.0 * (rc.right - rc.left + 1) * (rc.bottom - rc.top + 1) : 0.0;
  };
  // Row 2 belongs to stocks[1]. Its scrolling cells count only when their text changed, its fixed
  // cells in any case, because a push repaints them.
  for (int c = table.GetFixedColumnCount(); c < cols; ++c)
    if (before[(size_t)2 * cols + c] != after[(size_t)2 * cols + c]) ++changed, cells += cellBytes(2, c);
  for (int c = 0; c < table.GetFixedColumnCount(); ++c) cells += cellBytes(2, c);
  // With few changed cells the limit below would say little, so the test first makes sure there
  // are more than three.
  ASSERT_GT(changed, 3) << "the push should change cells apart across the row";
  EXPECT_GT(sent, 0);
  // Twice the cells' own size leaves room for overhead while staying tied to the cells and not to
  // the row's full width.
  EXPECT_LE(sent, 2 * cells) << changed << " cells of " << cells << " bytes";
  table.DestroyWindow();
  DestroyWindow(popup);
}
