// The order book beside a chart: its request for each family, the same instrument asked once,
// the history fills of stocks, Hong Kong and futures, the answer counts bounded by the bytes
// received, the live rows of pushes (two alike make one row, the newest 5,000 kept) and the
// four-line cells with their row height.
#include <gtest/gtest.h>

#include "kr/recording_dc.h"
#include "CutRBottom.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "../detail/detail_test_support.h"
#include "right_panel_support.h"
#include "tables/grid/GridPaintParts.h"
#include "pages/right/DefBuySellOrder.h"
#include "tables/right/BuySellOrderRecords.h"
#include "tables/right/GridBuySellOrder.h"

using namespace detailtest;

namespace {

// Runs a real order book panel against hand-built byte records and reads the results back as cell
// text or recorded drawing calls. A test opens the panel on an instrument, has it write its
// request, then delivers an answer built to match that request. The order matters: an answer
// carrying an older request's index is dropped, and once rows exist the same stock writes no new
// request. The fixture holds the current panel and instrument, which the request and answer
// helpers share. Pushes need no request and add to the rows already there.
constexpr short kStockType = 0x1101;
constexpr short kHKType = 0x2101;
constexpr short kFuturesType = 0x4101;

#pragma pack(push, 1)
// A 16-byte head plus ten price and volume pairs of 8 bytes each makes 96.
struct StockBook {
  int16_t time, hand;
  uint32_t total;
  int32_t price, unread;
  struct { int32_t price; uint32_t volume; } bid[5], ask[5];
};
// Carries one bid and one ask price but five volumes a side, so the grid has to work out the
// prices of levels two to five itself.
struct HKBook {
  int16_t time, hand;
  uint32_t total;
  int32_t price, unread, bid, ask;
  uint32_t bidVol[5], askVol[5];
  char rest[20];
};
// Packing matters most here: total starts at offset 2, where default alignment would move it to 4
// and shift every later field.
struct FuturesBook {
  int16_t time;
  uint32_t total;
  int32_t price;
  char unread[8];
  int32_t holding, bid;
  uint32_t bidVol;
  int32_t ask;
  uint32_t askVol;
  int32_t refHolding, counters[4];
};
#pragma pack(pop)
// Records are copied raw, one after another, so a wrong size would misplace every record after the
// first.
static_assert(sizeof(StockBook) == 96 && sizeof(HKBook) == 84 && sizeof(FuturesBook) == 58);

// Builds a ladder 10 units apart around bid1. With bid1 at 10000 the bids run 10000 down to 9960
// with volumes 100 to 500, and the asks 10010 up to 10050 with volumes 200 to 1000. Prices are in
// thousandths, so 10010 shows as 10.01.
StockBook Stock(int16_t minute, uint32_t total, int32_t price, int32_t bid1) {
  StockBook s{};
  s.time = minute;
  s.hand = 100;
  s.total = total;
  s.price = price;
  for (int k = 0; k < 5; ++k) {
    s.bid[k] = {bid1 - 10 * k, (uint32_t)(100 * (k + 1))};
    s.ask[k] = {bid1 + 10 * (k + 1), (uint32_t)(200 * (k + 1))};
  }
  return s;
}

class BookGrid : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    // The sessions are minutes of the day: 600 is 10:00, so a record of minute 1 shows 10:01. With
    // a unit of 1000 the close of 1500 is 1.500, the price that shows as unchanged.
    ASSERT_NE(sysbench_test::AddMarket(0x2100, kToday, {{kHKType, "港股", 1000, {{600, 720}, {840, 960}}, 3}},
                                       {{kHKType, "00005", "汇丰", 1500}}),
              nullptr);
    // Futures open at minute 540, 09:00, and have a unit of 1, so 50000 shows without decimals.
    ASSERT_NE(sysbench_test::AddMarket(0x4100, kToday, {{kFuturesType, "期货", 1, {{540, 690}, {810, 900}}, 0}},
                                       {{kFuturesType, "CU0601", "沪铜", 50000}}),
              nullptr);
  }
  // The panel is a child of parent_, so it goes before the base fixture cleans up. Its window is
  // destroyed before the delete, while the object's own overrides can still run.
  void TearDown() override {
    if (panel) {
      panel->DestroyGrid();
      panel->DestroyWindow();
      delete panel;
    }
    DetailTest::TearDown();
  }
  // The panel beside the chart, `height` pixels tall, showing the instrument.
  CGridBuySellOrder* Open(short type, const char* code, int height = 300) {
    panel = new CDefBuySellOrder;
    EXPECT_TRUE(panel->Create(CWnd::FromHandle(parent_), 40031));
    panel->MoveWindow(0, 0, 240, height);
    CodeInfo ci = Code(type, code);
    stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&ci, 0));
    EXPECT_NE(stock, nullptr);
    panel->SetData(stock);
    return panel->GetBookGrid();
  }
  // The index numbers the request, and the next answer has to carry it to be accepted.
  std::vector<char> Ask(int index = 7) {
    short length = 0;
    std::vector<char> out = righttest::AskPanel(*panel, 40031, stock, index, &length);
    // AskPanel presets the length to -1, so this also proves that a panel with nothing to ask
    // writes 0 rather than leaving the length alone.
    EXPECT_EQ(length, out.empty() ? 0 : 36);
    return out;
  }
  template <class T>
  void Answer(CGridBuySellOrder& g, uint16_t type, const std::vector<T>& records, int claimed = -1, bool i16 = false,
              int index = -1) {
    Bytes a = AnswerTo(g, type, stock->m_stockCode);
    // Byte 2 holds the low byte of the request index; overwriting it makes the answer belong to
    // another request.
    if (index >= 0) a.b[2] = (char)index;
    a.At<uint32_t>(20, 0);
    // Hong Kong and futures answers carry a 16-bit count. The zero at offset 26 fills the rest of
    // the four bytes, so the records start at 28 in both forms.
    if (i16)
      a.At<int16_t>(24, (int16_t)(claimed < 0 ? records.size() : claimed)).At<int16_t>(26, 0);
    else
      a.At<int32_t>(24, claimed < 0 ? (int32_t)records.size() : claimed);
    for (const T& r : records) a.Put(r);
    quotetest::Deliver(g, a.b);
  }
  // A cell is up to four lines joined by \r\n. A leading mark gives the line's colour: + for up, -
  // for down, a blank for unchanged and ? for a volume.
  static std::string Cell(CGridBuySellOrder& g, int row, int col) { return (LPCTSTR)g.GetItemText(row, col); }

  CDefBuySellOrder* panel = nullptr;
  StockUserInfo* stock = nullptr;
};

TEST_F(BookGrid, EachFamilyAsksItsTypeForAtLeastFiveRecordsAndTheSameStockOnce) {
  struct Case {
    short type;
    const char* code;
    uint16_t ask;
  } cases[] = {{kStockType, "600000", 0x0602}, {kHKType, "00005", 0x0607}, {kFuturesType, "CU0601", 0x0608}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CGridBuySellOrder* g = Open(c.type, c.code, 100);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetColumnCount(), 6);
    EXPECT_EQ(g->m_nFixedRows, 0);
    EXPECT_EQ(g->m_nFixedCols, 0);
    const std::vector<char> r = Ask(7);
    ASSERT_EQ(r.size(), 36u);
    const auto* ask = reinterpret_cast<const AskData*>(r.data());
    EXPECT_EQ(ask->m_type, c.ask);
    EXPECT_EQ(ask->m_index, 7);
    EXPECT_EQ(ask->m_key, g->GetAskKey());
    EXPECT_EQ(ask->m_privateKey.m_code.m_marketType, c.type);
    EXPECT_EQ(ask->m_count, 2);
    EXPECT_EQ(ask->m_codes[0].GetCode(), c.code);
    EXPECT_EQ(kr::quote::right::FieldAt<int16_t>(r.data(), 36, 28), 0);
    // 100 pixels would give 100 / 86 + 1 = 2, so the minimum of five applies.
    EXPECT_EQ(kr::quote::right::FieldAt<int16_t>(r.data(), 36, 30), 5) << "a short panel still asks five";
    EXPECT_EQ(kr::quote::right::FieldAt<uint32_t>(r.data(), 36, 32), 0u);
    // Open is about to overwrite the pointer. Clearing it as well keeps TearDown from deleting the
    // same panel twice should a later step end the test early.
    panel->DestroyGrid();
    panel->DestroyWindow();
    delete panel;
    panel = nullptr;
  }
  // A tall panel asks one more than it shows; forex has no order book.
  CGridBuySellOrder* g = Open(kStockType, "600000", 900);
  ASSERT_NE(g, nullptr);
  CRect area;
  g->GetClientRect(&area);
  const std::vector<char> r = Ask(7);
  ASSERT_EQ(r.size(), 36u);
  // 86 is the row height before anything is painted. If the grid got all 900 pixels, this would be
  // 900 / 86 + 1 = 11.
  EXPECT_EQ(kr::quote::right::FieldAt<int16_t>(r.data(), 36, 30), area.Height() / 86 + 1);

  // With rows, the same stock again asks nothing and keeps them; an answer to an older
  // request is not taken.
  const std::vector<char> again = Ask(8);
  ASSERT_EQ(again.size(), 36u) << "no rows yet: asked again";
  Answer(*g, 0x0602, std::vector<StockBook>{Stock(1, 1000, 10010, 10000)}, -1, false, 7);
  ASSERT_EQ(g->DataRows(), 0) << "the answer to the request before the last is stale";
  Answer(*g, 0x0602, std::vector<StockBook>{Stock(1, 1000, 10010, 10000), Stock(2, 1500, 10000, 10000)});
  ASSERT_EQ(g->DataRows(), 2);
  EXPECT_TRUE(Ask(9).empty());
  EXPECT_EQ(g->DataRows(), 2);
}

TEST_F(BookGrid, AStockAnswerShowsTradesOverTheFiveLevels) {
  CGridBuySellOrder* g = Open(kStockType, "600000");
  ASSERT_NE(g, nullptr);
  Ask();
  std::vector<StockBook> books = {Stock(1, 1000, 10010, 10000), Stock(2, 1300, 10000, 10000),
                                  Stock(3, 1300, 9990, 10000)};
  // Empties only the fifth ask of the second record; its bid stays, so one cell shows both an
  // empty and a filled half.
  books[1].ask[4] = {0, 0};
  Answer(*g, 0x0602, books);
  ASSERT_EQ(g->DataRows(), 3);
  // There is no earlier record to subtract, so the total of 1000 shares stands as the volume: 10
  // hands of 100.
  EXPECT_EQ(Cell(*g, 0, 0), "09:31\r\n+10.01\r\n?10\r\n+买") << "the first record's whole volume, in hands";
  // 1300 - 1000 = 300 shares, 3 hands. The price equals the best bid, which makes it a sale.
  EXPECT_EQ(Cell(*g, 1, 0), "09:32\r\n 10.00\r\n?3\r\n-卖") << "the growth over the record before";
  EXPECT_EQ(Cell(*g, 2, 0), "09:33\r\n-9.99\r\n?13\r\n+买") << "no growth: the whole volume";
  // Column k shows level k, the ask above the bid: here 200 and 100 shares, so 2 hands and 1.
  EXPECT_EQ(Cell(*g, 1, 1), "+10.01\r\n?2\r\n 10.00\r\n?1");
  EXPECT_EQ(Cell(*g, 1, 5), " －\r\n?－\r\n-9.96\r\n?5") << "an empty level shows the empty text";

  // The push of the stock adds a row; the same trade again adds none; no volume, none.
  std::vector<char> push = StockPush(stock->m_stockCode, 4, 10020, 1500, 10010, 10020, 300);
  quotetest::Deliver(*g, push);
  quotetest::Deliver(*g, push);
  ASSERT_EQ(g->DataRows(), 4);
  // The push brings its own trade volume, 300 shares, so no difference between totals is needed.
  EXPECT_EQ(Cell(*g, 3, 0), "09:34\r\n+10.02\r\n?3\r\n+买");
  EXPECT_EQ(Cell(*g, 3, 1), "+10.02\r\n?7\r\n+10.01\r\n?5");
  std::vector<char> none = StockPush(stock->m_stockCode, 5, 10030, 1600, 10010, 10030, 0);
  quotetest::Deliver(*g, none);
  EXPECT_EQ(g->DataRows(), 4);
  std::vector<char> other = StockPush(Code(0x1100, "1A0001"), 5, 10030, 1600, 10010, 10030, 100);
  quotetest::Deliver(*g, other);
  EXPECT_EQ(g->DataRows(), 4) << "another instrument's push";

  // A claimed count beyond the bytes received walks only the whole records.
  Ask(11);
  EXPECT_EQ(g->DataRows(), 4) << "the same stock keeps its rows";
}

TEST_F(BookGrid, CountsAreBoundedByTheBytesReceivedAndANullRecordChangesNothing) {
  CGridBuySellOrder* g = Open(kStockType, "600000");
  ASSERT_NE(g, nullptr);
  Ask();
  // Claims 100000 records while only two follow; reading by the claim would run far past the
  // buffer.
  Answer(*g, 0x0602, std::vector<StockBook>{Stock(1, 1000, 10010, 10000), Stock(2, 1300, 10000, 10000)}, 100000);
  EXPECT_EQ(g->DataRows(), 2);
  g->OnBuySellOrderData(nullptr, 3);
  g->OnHKBuySellOrderData(nullptr, 3);
  g->OnFuturesBuySellOrderData(nullptr, 3);
  EXPECT_EQ(g->DataRows(), 2);
  Answer(*g, 0x0602, std::vector<StockBook>{}, 0);
  EXPECT_EQ(g->DataRows(), 2) << "a count of 0 is ignored";

  // Room for two whole Hong Kong records and 50 bytes of a third: (246 - 28) / 84 gives 2, and the
  // partial record is not counted. The type in the first two bytes selects the 84-byte size and
  // the 16-bit count.
  std::vector<char> bytes(28 + 84 * 2 + 50, '\0');
  const uint16_t type = 0x0607;
  std::memcpy(bytes.data(), &type, 2);
  const int16_t claimed = 30000;
  std::memcpy(bytes.data() + 24, &claimed, 2);
  int size = 0;
  EXPECT_EQ(kr::quote::right::BookAnswerRecords(bytes.data(), (int)bytes.size(), &size), 2);
  EXPECT_EQ(size, 84);
  // 27 bytes are one short of the head, so there is no record to count.
  EXPECT_EQ(kr::quote::right::BookAnswerRecords(bytes.data(), 27, &size), 0);
}

TEST_F(BookGrid, HongKongLevelsStepByTheTickAndFuturesShowTheOpenInterestChange) {
  CGridBuySellOrder* g = Open(kHKType, "00005");
  ASSERT_NE(g, nullptr);
  Ask();
  HKBook hk{};
  hk.time = 1;
  hk.hand = 400;
  hk.total = 8000;
  hk.price = 1500;
  hk.bid = 1500;
  hk.ask = 1510;
  for (int k = 0; k < 5; ++k) {
    hk.bidVol[k] = 1000u * (k + 1);
    hk.askVol[k] = 2000u * (k + 1);
  }
  Answer(*g, 0x0607, std::vector<HKBook>{hk}, -1, true);
  ASSERT_EQ(g->DataRows(), 1);
  EXPECT_EQ(Cell(*g, 0, 0), "10:01\r\n 1.500\r\n?8000\r\n-卖") << "Hong Kong volumes are shares";
  EXPECT_EQ(Cell(*g, 0, 1), "+1.510\r\n?2000\r\n 1.500\r\n?1000");
  // Two ticks of 10 units from the best prices: 1510 + 20 = 1530 and 1500 - 20 = 1480. The volumes
  // come from the record's third entries.
  EXPECT_EQ(Cell(*g, 0, 3), "+1.530\r\n?6000\r\n-1.480\r\n?3000") << "0.01 apart at this price";

  // Open reuses the panel pointer, so the Hong Kong panel goes first, and g must be taken again
  // from the new one.
  panel->DestroyGrid();
  panel->DestroyWindow();
  delete panel;
  g = Open(kFuturesType, "CU0601");
  ASSERT_NE(g, nullptr);
  Ask();
  FuturesBook f[3]{};
  // A rise followed by a fall, all above the reference of 900, so each way of choosing the base
  // gives a result that can be checked.
  const int32_t holdings[] = {1000, 1200, 1100};
  for (int i = 0; i < 3; ++i) {
    f[i].time = (int16_t)(i + 1);
    f[i].total = 10u * (i + 1);
    f[i].price = 50010;
    f[i].holding = holdings[i];
    f[i].bid = 50000;
    f[i].bidVol = 3;
    f[i].ask = 50010;
    f[i].askVol = 4;
    f[i].refHolding = 900;
    f[i].counters[0] = 7;
  }
  Answer(*g, 0x0608, std::vector<FuturesBook>(f, f + 3), -1, true);
  ASSERT_EQ(g->DataRows(), 3);
  EXPECT_EQ(Cell(*g, 0, 0), "09:01\r\n+50010\r\n?10\r\n+买");
  EXPECT_EQ(Cell(*g, 0, 1), "+50010\r\n?4\r\n 50000\r\n?3");
  const std::string empty = (LPCTSTR)CPublicData::ZetGetszEmptyText();
  // 1000 - 900 = 100.
  EXPECT_EQ(Cell(*g, 0, 2), "+1000\r\n+100\r\n" + empty + "\r\n?－") << "the first: against the reference";
  EXPECT_EQ(Cell(*g, 1, 2), "+1200\r\n+200\r\n" + empty + "\r\n?－") << "a rise: against the record before";
  // 1100 is below the 1200 before it, so the base is the reference again: 1100 - 900 = 200, not
  // -100.
  EXPECT_EQ(Cell(*g, 2, 2), "+1100\r\n+200\r\n" + empty + "\r\n?－") << "a fall: against the reference";
  EXPECT_EQ(Cell(*g, 0, 3).substr(0, 4), "+7\r\n");
  // The fall to 1100 did not replace the remembered value, and the first push below is compared
  // with this 1200.
  EXPECT_EQ(g->m_lLastHolding, 1200);

  // Pushes: a fall of the open interest shows no change, the next is measured from it.
  auto push = [&](uint16_t minute, int32_t holding) {
    quotetest::Record r(stock->m_stockCode, 96);
    std::memcpy(r.bytes.data() + 8, &minute, 2);
    r.Other(4, 2);
    r.I32(12, 50020).I32(20, holding).I32(24, 50010).I32(28, 5).I32(32, 50020).I32(36, 6);
    std::vector<char> a = quotetest::Answer(0x0A01, 0, 0, 1, true, {&r});
    quotetest::Deliver(*g, a);
  };
  push(4, 1150);
  push(5, 1180);
  ASSERT_EQ(g->DataRows(), 5);
  EXPECT_EQ(Cell(*g, 3, 2), "+1150\r\n" + empty + "\r\n" + empty + "\r\n?－") << "below 1200: no change";
  // 1180 - 1150 = 30: unlike a fall inside an answer, a pushed fall does become the new base.
  EXPECT_EQ(Cell(*g, 4, 2), "+1180\r\n+30\r\n" + empty + "\r\n?－");
  EXPECT_EQ(Cell(*g, 4, 0), "09:05\r\n+50020\r\n?2\r\n+买");
}

TEST_F(BookGrid, LiveRowsKeepTheNewestFiveThousand) {
  CGridBuySellOrder* g = Open(kStockType, "600000");
  ASSERT_NE(g, nullptr);
  Ask();
  std::vector<StockBook> books;
  // Three records more than the grid keeps. The minute wraps at 240, the length of the stock
  // trading day, and each total grows by 100 shares, so every trade is one hand.
  for (int i = 0; i < CGridBuySellOrder::kMaxRows + 3; ++i)
    books.push_back(Stock((int16_t)(i % 240), 100u * (i + 1), 10000, 10000));
  Answer(*g, 0x0602, books);
  ASSERT_EQ(g->DataRows(), CGridBuySellOrder::kMaxRows) << "a longer answer shows its newest";
  // Its total is 400, so ?1 shows that the volume was still taken against the dropped third
  // record; treated as a first record it would read ?4.
  EXPECT_EQ(Cell(*g, 0, 0).substr(0, 19), "09:33\r\n 10.00\r\n?1\r\n") << "the fourth record, its own volume";
  // Kept before the push, because dropping the oldest row moves this one up to row 0. Its time,
  // 09:34, tells it from the old row 0.
  const std::string second = Cell(*g, 1, 0);
  std::vector<char> push = StockPush(stock->m_stockCode, 200, 10050, 1, 10000, 10050, 700);
  quotetest::Deliver(*g, push);
  ASSERT_EQ(g->DataRows(), CGridBuySellOrder::kMaxRows);
  EXPECT_EQ(Cell(*g, 0, 0), second) << "the oldest row went";
  // Minute 200 is 09:30 plus 200 minutes and the 90-minute midday break, 14:20.
  EXPECT_EQ(Cell(*g, CGridBuySellOrder::kMaxRows - 1, 0).substr(0, 14), "14:20\r\n+10.05\r");
}

TEST_F(BookGrid, CellsPaintFourColouredLinesAndTheRowTakesTheirHeight) {
  CGridBuySellOrder* g = Open(kStockType, "600000");
  ASSERT_NE(g, nullptr);
  Ask();
  Answer(*g, 0x0602, std::vector<StockBook>{Stock(1, 1000, 10010, 10000), Stock(2, 1300, 10000, 10000)});
  // The height before painting. No whole line height gives 4 * band + 4 = 86, so the checks at the
  // end can pass only if painting changed it.
  ASSERT_EQ(g->GetRowHeight(1), 86);
  kr::gdi::RecordingDC rec(300, 200);
  CDC dc;
  dc.Attach(rec.hdc());
  // The line height is measured with the cell's own font, and the old font is put back so that
  // PaintCell starts from an unchanged DC.
  CFont* font = g->BookFont(1, 0);
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const int band = dc.GetTextExtent("A").cy;
  if (old) dc.SelectObject(old);
  GRID_ITEM item;
  item.row = 1;
  item.col = 0;
  item.m_strText = g->GetItemText(1, 0);
  UINT format = DT_RIGHT;
  EXPECT_TRUE(g->PaintCell(&dc, 1, 0, CRect(0, 0, 60, 86), TRUE, 0, nullptr, &format, font, nullptr, &item, nullptr));
  // The handle belongs to the recorder; left attached, the CDC destructor would delete it.
  dc.Detach();
  const std::vector<kr::gdi::RecordedCall> texts = rec.CallsNamed("DrawText");
  // Stops the test here on a wrong count, since the checks below index the four calls directly.
  ASSERT_EQ(texts.size(), 4u);
  kq::grid::PaletteScope palette;
  EXPECT_EQ(texts[0].textColor & 0xFFFFFF, palette->flat & 0xFFFFFF) << "the time";
  EXPECT_EQ(texts[1].textColor & 0xFFFFFF, palette->flat & 0xFFFFFF) << "at the previous close";
  EXPECT_EQ(texts[3].textColor & 0xFFFFFF, palette->fall & 0xFFFFFF) << "-卖 in the fall colour";
  EXPECT_NE(texts[2].textColor & 0xFFFFFF, palette->fall & 0xFFFFFF) << "the volume colour";
  // Each line starts one line height below the last, after a 2-pixel margin; the same margin at
  // the bottom makes up the 4 in the row height.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(texts[i].ints[1], 2 + i * band) << i;
  EXPECT_EQ(g->GetRowHeight(1), 4 * band + 4);
  EXPECT_EQ(g->m_nDefRowHeight, 4 * band + 4);
}

}  // namespace
