// The price-volume distribution: how trades split between the bid and the ask, the scale
// around the previous close, history mode, pushed quotes of every market's record, the
// cursor by keys, wheel and click, the price labels in the instrument's decimals, the
// request bytes, and the picture.
#include <filesystem>
#include <string>
#include <vector>

#include "../panel_fixture.h"
#include "CommRealTimeData.h"
#include "CutRBottom.h"
#include "DrawRStockForm.h"
#include "DrawSpread.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "../../graphics/drawing_test_support.h"
#include "kr_test_support.h"

namespace {

using paneltest::Tick;
using Bins = std::vector<CDrawSpread::Bin>;

class PriceDistribution : public paneltest::PanelFixture {
 protected:
  // The base set-up comes first because it creates the market Listed() searches and the view
  // handed to the object. The stock is set before MoveTo, so the object has its instrument when it
  // is first laid out.
  void SetUp() override {
    PanelFixture::SetUp();
    GetZetPublicData()->Init();
    stock_ = Listed(0x1101, "600000");  // previous close 10.00, price unit 1000, two decimals
    // The second rectangle holds margins, not a position: 30 above and 40 below make the 70 pixels
    // that the scale test takes off the height.
    spread_ = new CDrawSpread(CRect(0, 0, 0, 0), CRect(60, 30, 30, 40));
    spread_->SetParent(&view_);
    spread_->SetObjectStyle(CDrawSpread::kShortHeader);
    spread_->SetStockInfo(&stock_, 1, &view_);
    spread_->MoveTo(CRect(0, 0, 260, 400), &view_);
  }
  void TearDown() override {
    // The object works with view_ as its parent, so it is deleted before the base class empties
    // the view and frees the stocks.
    delete spread_;
    PanelFixture::TearDown();
  }
  // Delivers a day's answer under the key the object asks with and always for stock_. A test that
  // switches to another instrument has to build its own answer with that code.
  void Full(const std::vector<StockTick>& ticks) {
    Deliver(spread_, &view_, paneltest::TickAnswer(0x0601, GetPacketIndex(0), spread_->GetAskKey(),
                                                   stock_.m_stockCode, ticks));
  }
  // The raster is thrown away; the call is made for what drawing leaves behind in the object.
  // Tests paint before they read the rows, the edge prices or a bar's position.
  void Paint() {
    charttest::Raster r(260, 400, RGB(0, 0, 0));
    CRect clip(0, 0, 260, 400);
    spread_->Draw(r.dc(), clip);
  }
  // The head carries an empty code and key 0, so the code inside the entry is what ties the push
  // to a stock.
  std::string PushQuote(const CodeInfo& code, const void* record, size_t size) {
    return paneltest::Quotes(0x0A01, 0, 0, CodeInfo{}, {paneltest::Entry(code, StockOtherData{}, record, size)});
  }

  StockUserInfo stock_;
  CDrawSpread* spread_ = nullptr;
};

TEST_F(PriceDistribution, TradesSplitBetweenTheBidAndTheAsk) {
  struct Case {
    const char* what;
    std::vector<StockTick> ticks;
    // A bin is the price, the volume at the bid and the volume at the ask. Ticks carry the day's
    // running total, so a trade is the difference from the tick before: totals 500 and 800 make
    // trades of 500 and 300. Halving drops an odd share, 401 giving 200 and 200, and a single
    // share leaves a bin of two zeros. A total falling from 500 to 300 adds nothing but becomes
    // the new base, so 350 then counts as 50.
    Bins bins;  // highest price first
  } cases[] = {
      {"at the bid and at the ask",
       {Tick(0, 10000, 500, 10000, 10010), Tick(1, 10010, 800, 10000, 10010)},
       {{10010, 0, 300}, {10000, 500, 0}}},
      {"nearer the bid", {Tick(0, 10002, 400, 10000, 10010)}, {{10002, 400, 0}}},
      {"half to each side between bid and ask", {Tick(0, 10005, 401, 10000, 10010)}, {{10005, 200, 200}}},
      {"one share between adds nothing", {Tick(0, 10005, 1, 10000, 10010)}, {{10005, 0, 0}}},
      {"an unchanged total adds nothing",
       {Tick(0, 10000, 500, 10000, 10010), Tick(1, 10010, 500, 10000, 10010)},
       {{10000, 500, 0}}},
      {"a total going back restarts the differences",
       {Tick(0, 10000, 500, 10000, 10010), Tick(1, 10000, 300, 10000, 10010), Tick(2, 10010, 350, 10000, 10010)},
       {{10010, 0, 50}, {10000, 500, 0}}},
      {"prices too far apart to be summed in one array",
       {Tick(0, 1000, 500, 1000, 1010), Tick(1, 900000, 800, 900000, 900010), Tick(2, 1000, 900, 990, 1000)},
       {{900000, 300, 0}, {1000, 500, 100}}},
  };
  for (const Case& c : cases) {
    Full(c.ticks);
    EXPECT_EQ(spread_->GetBins(), c.bins) << c.what;
    // A day's answer is summed by price in one array, later trades are found by price
    // one by one: the same trades make the same bins either way.
    Full({c.ticks.front()});
    // The first tick went in as a day's answer, which clears the bins and sets the base total; the
    // others follow singly, so each difference is taken across calls.
    for (size_t i = 1; i < c.ticks.size(); ++i)
      spread_->HandleData(CDrawSpread::Ticks{1, false, &c.ticks[i]}, &view_, 0);
    EXPECT_EQ(spread_->GetBins(), c.bins) << c.what << ", one by one";
  }
  // Pushed trades carry their own volume: a Hong Kong stock's extend its day, a stock's
  // change nothing (its quotes bring them).
  auto tickPush = [](const CodeInfo& code, const StockTick& t) {
    // The push is the 16-byte head, a 32-bit 1, the 8-byte code, another 32-bit 1 and then one
    // tick.
    std::string push = paneltest::Head(0x0A06, 0, 0, CodeInfo{});
    push += kr::test::Le32(1) + paneltest::Bytes(&code, 8) + kr::test::Le32(1) + paneltest::Bytes(&t, sizeof t);
    return push;
  };
  Full({Tick(0, 10000, 500, 10000, 10010)});
  Deliver(spread_, &view_, tickPush(stock_.m_stockCode, Tick(1, 10010, 700, 10000, 10010)));
  // The pushed trade of 700 at the ask would show as a bin at 10010 if it were counted.
  EXPECT_EQ(spread_->GetBins(), (Bins{{10000, 500, 0}}));
  ASSERT_NE(sysbench_test::AddMarket(0x2100, 20260105, {{0x2101, "港股", 1000, {{570, 690}, {780, 900}}, 3}},
                                     {{0x2101, "00005", "汇丰控股", 60000}}),
            nullptr);
  StockUserInfo hk = Listed(0x2101, "00005");
  spread_->SetStockInfo(&hk, 1, &view_);
  // Full() would send the code of stock_, so the answer for the new instrument is built here.
  Deliver(spread_, &view_,
          paneltest::TickAnswer(0x0601, GetPacketIndex(0), spread_->GetAskKey(), hk.m_stockCode,
                                {Tick(0, 60000, 400, 60000, 60050), Tick(1, 60000, 100, 60000, 60050)}));
  // The volumes 400 and 100 are added up. Read as running totals, the step down to 100 would add
  // nothing and leave 400.
  EXPECT_EQ(spread_->GetBins(), (Bins{{60000, 500, 0}})) << "each trade's own volume";
  Deliver(spread_, &view_, tickPush(hk.m_stockCode, Tick(2, 60050, 300, 60000, 60050)));
  EXPECT_EQ(spread_->GetBins(), (Bins{{60050, 0, 300}, {60000, 500, 0}}));
  // So its request signs up for them beside the day's ticks.
  StockUserInfo* s = nullptr;
  short length = 0;
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  // The day's request is the return value and is freed at once, since only the extra request
  // placed in the array is examined.
  delete[] spread_->GetRequestData(s, 1, length, 0, nullptr, &requests, &lengths);
  ASSERT_EQ(requests.GetSize(), 1);
  EXPECT_EQ(reinterpret_cast<AskData*>(requests[0])->m_type, 0x0A06);
  EXPECT_EQ(reinterpret_cast<AskData*>(requests[0])->m_key, spread_->GetAskKey());
  delete[] requests[0];
}

TEST_F(PriceDistribution, TheScaleCentresOnTheCloseWithEvenRows) {
  EXPECT_TRUE(spread_->IsStyle(CDrawSpread::kTotalsPush) != 0) << "a stock takes pushed totals";
  Paint();
  EXPECT_TRUE(spread_->IsStyle(CDrawSpread::kNoBins)) << "no bins: only the background";
  // Every trade at the previous close: half the rows of 0.01 on either side.
  spread_->MoveTo(CRect(0, 0, 260, 70 + 18 * 9 + 5), &view_);  // nine rows of 18 pixels fit
  Full({Tick(0, 10000, 500, 10000, 10010)});
  Paint();
  EXPECT_FALSE(spread_->IsStyle(CDrawSpread::kNoBins));
  const int rows = spread_->GetRows();
  // The object is 30 + 40 + 9 * 18 + 5 = 237 pixels high. Less the margins, 167 pixels hold nine
  // rows of 18, and nine becomes ten so that the close has equally many rows above and below.
  EXPECT_EQ(rows, 10) << "odd rows are raised by one";
  // One row is 0.01, which is 10 at a price unit of 1000: five rows each way put the edges at
  // 10050 and 9950.
  EXPECT_EQ(spread_->GetTopPrice(), 10000 + rows / 2 * 10);
  EXPECT_EQ(spread_->GetBottomPrice(), 10000 - rows / 2 * 10);
  EXPECT_EQ(spread_->GetCols() % 2, 0);
  // A wider day widens the scale: the farthest price is on the edge.
  Full({Tick(0, 10000, 500, 10000, 10010), Tick(1, 10300, 900, 10290, 10300)});
  Paint();
  EXPECT_EQ(spread_->GetTopPrice(), 10300);
  // The scale stays symmetric about the close: 10300 is 300 above 10000, so the lower edge drops
  // to 9700 although nothing traded there.
  EXPECT_EQ(spread_->GetBottomPrice(), 9700);
}

TEST_F(PriceDistribution, HistoryModeTakesOnlyTheHistoryDay) {
  spread_->AddStyle(CDrawSpread::kHistory);
  Full({Tick(0, 10000, 500, 10000, 10010)});
  EXPECT_TRUE(spread_->GetBins().empty()) << "a 0x0601 answer is ignored";
  // This close is a static member shared by the whole process, so it is set before the history
  // answer arrives and put back to 0 at the end of the test.
  CDrawRStockForm::s_nHisPreClose = 9900;
  Deliver(spread_, &view_,
          paneltest::TickAnswer(0x0604, GetPacketIndex(0), spread_->GetAskKey(), stock_.m_stockCode,
                                {Tick(0, 9950, 300, 9940, 9950)}));
  EXPECT_EQ(spread_->GetBins(), (Bins{{9950, 0, 300}}));
  EXPECT_EQ(spread_->GetCentrePrice(), 9900) << "the history day's previous close";
  // On a live day this quote would add a bin at 9960, since its total of 900 is above the 300
  // already taken.
  KqStockRealTime q{};
  q.m_lNewPrice = 9960;
  q.m_lTotal = 900;
  q.m_buy[0].m_lPrice = 9950;
  q.m_sell[0].m_lPrice = 9960;
  Deliver(spread_, &view_, PushQuote(stock_.m_stockCode, &q, sizeof q));
  EXPECT_EQ(spread_->GetBins(), (Bins{{9950, 0, 300}})) << "pushes change nothing";
  CDrawRStockForm::s_nHisPreClose = 0;
}

TEST_F(PriceDistribution, PushedQuotesAreReadInTheirMarketsOwnRecord) {
  struct Case {
    short type;
    std::vector<int32_t> record;  // as 32-bit words
    bool read;
    int32_t bid, ask;
  } cases[] = {
      {0x1101, std::vector<int32_t>(28, 0), true, 0, 0},
      {0x4501, std::vector<int32_t>(24, 0), true, 0, 0},
      {(short)0x8101, std::vector<int32_t>(6, 0), true, 0, 0},
      {0x2101, std::vector<int32_t>(27, 0), true, 0, 0},
      {0x1101, std::vector<int32_t>(16, 0), false, 0, 0},  // too short for the ask at 64
      {0x1100, std::vector<int32_t>(20, 0), true, 0, 0},   // an index: no book
  };
  for (Case& c : cases) {
    std::vector<int32_t>& w = c.record;
    // The price is the word at byte 12. Later words hold 100 plus their own index, so a wrong
    // offset shows in the value read: the bid at byte 24 is word 6 and must be 106, the ask at
    // byte 64 is word 16 and must be 116.
    w[3] = 1234;
    for (size_t i = 0; i < w.size(); ++i)
      if (i > 3) w[i] = 100 + (int32_t)i;
    int32_t price = 0, bid = 0, ask = 0;
    uint32_t total = 0;
    const bool read = CDrawSpread::QuoteBidAsk(c.type, reinterpret_cast<const char*>(w.data()), (int)w.size() * 4,
                                               price, total, bid, ask);
    EXPECT_EQ(read, c.read) << std::hex << c.type;
    // The record of 16 words is 64 bytes long and ends just where the ask would begin, so it is
    // refused and there are no values to compare.
    if (!read) continue;
    // The cast matters for 0x8101, which is negative as a short; the top four bits then choose the
    // record layout.
    const int group = (unsigned short)c.type & 0xF000;
    if (c.type == 0x1100) {
      EXPECT_EQ(bid, 0);
      EXPECT_EQ(ask, 0);
      continue;
    }
    const int bidAt = group == 0x8000 ? 16 : 24;
    const int askAt = group == 0x8000 ? 20 : group == 0x4000 ? 32 : group == 0x2000 ? 28 : 64;
    EXPECT_EQ(price, 1234);
    EXPECT_EQ(bid, w[(size_t)bidAt / 4]) << std::hex << c.type;
    EXPECT_EQ(ask, w[(size_t)askAt / 4]) << std::hex << c.type;
  }
  // A stock's pushed quote adds the volume since the last tick taken.
  Full({Tick(0, 10000, 500, 10000, 10010)});
  KqStockRealTime q{};
  q.m_lNewPrice = 10010;
  q.m_lTotal = 800;
  q.m_buy[0].m_lPrice = 10000;
  q.m_sell[0].m_lPrice = 10010;
  // The total of 800 less the 500 already taken leaves 300, booked at the ask because the new
  // price equals it.
  Deliver(spread_, &view_, PushQuote(stock_.m_stockCode, &q, sizeof q));
  EXPECT_EQ(spread_->GetBins(), (Bins{{10010, 0, 300}, {10000, 500, 0}}));
}

TEST_F(PriceDistribution, KeysWheelAndClickMoveTheCursor) {
  Full({Tick(0, 10020, 100, 10010, 10020), Tick(1, 10010, 300, 10010, 10020), Tick(2, 10000, 600, 10000, 10010)});
  Paint();
  ASSERT_EQ(spread_->GetLastIndex(), 2);
  struct Step {
    UINT key;
    bool cursor;
    // One object runs through the steps, so each starts where the last one ended. Index 0 is the
    // highest price, 10020, and 2 the lowest. The first Down enters at 0, Down from 2 wraps to 0
    // and Up from 0 wraps to 2. Escape leaves the mode with the index at 0, and the next Up enters
    // at 2.
    int index;
  } steps[] = {{VK_DOWN, true, 0}, {VK_DOWN, true, 1}, {VK_END, true, 2}, {VK_DOWN, true, 0},
               {VK_UP, true, 2},   {VK_HOME, true, 0}, {VK_ESCAPE, false, 0}, {VK_UP, true, 2}};
  for (const Step& s : steps) {
    EXPECT_EQ(spread_->OnChar(s.key, 1, 0, &view_), 1);
    EXPECT_EQ(spread_->IsCursorMode(), s.cursor) << s.key;
    EXPECT_EQ(spread_->GetCursorIndex(), s.index) << s.key;
  }
  EXPECT_EQ(spread_->OnChar('A', 1, 0, &view_), 0) << "other keys go on";
  // The wheel: 240 up is two Ups; outside the object nothing.
  EXPECT_EQ(spread_->MouseWheel(0, 240, CPoint(100, 100)), 1);
  // The steps ended on index 2, and one notch is 120, so 240 moves the cursor from 2 through 1 to
  // 0.
  EXPECT_EQ(spread_->GetCursorIndex(), 0);
  // x = 900 lies outside the object's width of 260, so the wheel is left unhandled.
  EXPECT_EQ(spread_->MouseWheel(0, -120, CPoint(900, 100)), 0);
  // A click at the bar of a price picks that price.
  Paint();
  // Bar positions come from the last painting, which is why the object is painted before this
  // call.
  const int y = spread_->GetBarY(1);
  ASSERT_GT(y, 0);
  spread_->HitTest(CPoint(130, y), &view_, 1, 0);
  EXPECT_EQ(spread_->GetCursorIndex(), 1);
  // One bin: the keys cannot enter the cursor.
  spread_->OnChar(VK_ESCAPE, 1, 0, &view_);
  Full({Tick(0, 10000, 100, 10000, 10010)});
  // The key goes back unhandled and the cursor mode stays off.
  EXPECT_EQ(spread_->OnChar(VK_DOWN, 1, 0, &view_), 0);
  EXPECT_FALSE(spread_->IsCursorMode());
}

TEST_F(PriceDistribution, PriceLabelsInTheInstrumentsDecimals) {
  ASSERT_NE(sysbench_test::AddMarket(0x4500, 20260105, {{0x4501, "期货", 1000, {{570, 690}, {780, 900}}, 3}},
                                     {{0x4501, "IF2601", "股指2601", 10050}}),
            nullptr);
  struct Case {
    short type;
    const char* code;
    int32_t price;
    // Both markets store prices in thousandths but show three or two decimals. Digits past the
    // last decimal are cut and not rounded: 999 gives 0.99 and 123456 gives 123.45. Small values
    // keep their leading zeros, so 5 gives 0.005.
    const char* text;
  } cases[] = {
      {0x4501, "IF2601", 10050, "10.050"}, {0x4501, "IF2601", 5, "0.005"},   {0x1101, "600000", 10050, "10.05"},
      {0x1101, "600000", 999, "0.99"},      {0x1101, "600000", 123456, "123.45"},
  };
  for (const Case& c : cases) {
    StockUserInfo s = Listed(c.type, c.code);
    spread_->SetStockInfo(&s, 1, &view_);
    EXPECT_EQ(std::string(spread_->FormatPrice(c.price)), c.text) << c.code;
  }
  StockUserInfo futures = Listed(0x4501, "IF2601");
  spread_->SetStockInfo(&futures, 1, &view_);
  EXPECT_TRUE(spread_->IsStyle(CDrawSpread::kTotalsPush) != 0);
}

TEST_F(PriceDistribution, TheDayRequestAndTheHistoryRequest) {
  StockUserInfo* stock = nullptr;
  short length = 0;
  char* ask = spread_->GetRequestData(stock, 0x1234, length, 0, nullptr, nullptr, nullptr);
  ASSERT_NE(ask, nullptr);
  // A 20-byte head and one code of 8 bytes make 28.
  EXPECT_EQ(length, 28);
  // The stock pointer is an output: it went in as nullptr and comes back as the object's own
  // stock.
  EXPECT_EQ(stock, spread_->GetStock());
  const auto* a = reinterpret_cast<const AskData*>(ask);
  EXPECT_EQ(a->m_type, 0x0601);
  // The index field is one byte, so only the low byte of 0x1234 is kept.
  EXPECT_EQ(a->m_index, 0x34);
  EXPECT_EQ(a->m_key, spread_->GetAskKey());
  EXPECT_EQ(a->m_count, 1);
  EXPECT_EQ(std::memcmp(&a->m_codes[0], &stock_.m_stockCode, 8), 0);
  delete[] ask;

  // Bins are put in first, so that the check after the history request can show them being
  // cleared.
  Full({Tick(0, 10000, 500, 10000, 10010)});
  spread_->AddStyle(CDrawSpread::kHistory);
  ask = spread_->GetRequestData(stock, 7, length, 0, nullptr, nullptr, nullptr);
  ASSERT_EQ(length, 44);
  EXPECT_TRUE(spread_->GetBins().empty()) << "a history request starts from nothing";
  a = reinterpret_cast<const AskData*>(ask);
  EXPECT_EQ(a->m_type, 0x0604);
  // Only one code is sent, yet the count is 3: the 16 bytes after it fill two further code slots,
  // and 20 + 3 * 8 = 44 agrees with the length.
  EXPECT_EQ(a->m_count, 3);
  int16_t all = 0;
  // The two bytes at 28 hold -1 and the 14 after them, up to the end at 44, stay zero.
  std::memcpy(&all, ask + 28, 2);
  EXPECT_EQ(all, -1);
  EXPECT_EQ(std::string(ask + 30, 14), std::string(14, '\0')) << "no trend page: date 0";
  delete[] ask;
}

TEST_F(PriceDistribution, ThePictureAndTheTabOfTheArea) {
  Full({Tick(0, 10030, 200, 10020, 10030), Tick(1, 10020, 900, 10020, 10030), Tick(2, 10010, 1500, 10010, 10020),
        Tick(3, 10000, 2600, 10000, 10010), Tick(4, 10000, 3000, 9990, 10000), Tick(5, 9990, 3800, 9990, 10000),
        Tick(6, 9980, 4100, 9980, 9990), Tick(7, 10010, 4900, 10000, 10010)});
  spread_->OnChar(VK_DOWN, 1, 0, &view_);
  // Two Downs put the cursor on index 1, the price 10020, away from bar 3, whose length is
  // measured below.
  spread_->OnChar(VK_DOWN, 1, 0, &view_);
  charttest::Raster r(260, 400, *GetTableColour(4));
  CRect clip(0, 0, 260, 400);
  spread_->Draw(r.dc(), clip);
  // Buying at the ask to the left in the rising colour, selling at the bid to the right in
  // the falling colour; the largest volume's bar runs the half width.
  const CRect chart = spread_->GetChartRect();
  const int centre = chart.CenterPoint().x;
  // Counts the pixels of one colour between two columns over the chart's full height, so the
  // checks need no exact bar positions.
  auto count = [&](int x0, int x1, COLORREF c) {
    int n = 0;
    for (int y = chart.top; y < chart.bottom; ++y)
      for (int x = x0; x < x1; ++x) n += r.Pixel(x, y) == c;
    return n;
  };
  EXPECT_GT(count(chart.left, centre - 2, *GetTableColour(9)), 20);
  EXPECT_GT(count(centre + 2, chart.right + 3, *GetTableColour(10)), 20);
  // The total rises from 1500 to 2600 at the bid price 10000, which makes the 1100. The 400 traded
  // there next were at the ask and count on the other side, so they do not lengthen this bar.
  const int y = spread_->GetBarY(3);  // 10.00: 1100 at the bid, the largest volume
  ASSERT_GT(y, 0);
  EXPECT_EQ(r.Pixel(chart.right + 1, y), *GetTableColour(10)) << "full-length bar";
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::kr::test::SelfExecutable()).parent_path().parent_path() / "captures";
  std::error_code ec;
  fs::create_directories(root / "Chartcraft", ec);
  ASSERT_TRUE(r.Capture("panels_side_panel_spread"));
  // The error code form keeps a failed move from throwing; the picture check itself rests on
  // Capture.
  fs::rename(root / "chart" / "panels_side_panel_spread.png", root / "Chartcraft" / "side_panel_spread.png", ec);

  // The area's tab 40002 makes it, lays it out under the form and asks for its ticks.
  CCutRBottom area(CRect(0, 0, 0, 0), &stock_, &view_);
  area.SetPageType(3);
  // The area gets its size before the tab is chosen, so the new object can be laid out at once.
  area.MoveTo(CRect(0, 0, 280, 600), &view_);
  area.ChangeTabType(40002);
  CDrawSpread* tab = area.GetSpread();
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->IsShow());
  EXPECT_GT(tab->GetRect().Height(), 100);
  EXPECT_GE(tab->GetRect().top, area.GetCurForm()->GetRect().bottom) << "below the form";
  StockUserInfo* s = nullptr;
  short length = 0;
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  // The visible tab's request comes back as the return value, while others may be added to the
  // arrays; both kinds are the caller's to delete.
  char* own = area.GetRequestData(s, 5, length, 0, nullptr, &requests, &lengths);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(reinterpret_cast<AskData*>(own)->m_type, 0x0601);
  EXPECT_EQ(reinterpret_cast<AskData*>(own)->m_key, tab->GetAskKey());
  delete[] own;
  for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
  // A new instrument empties it until its own day arrives.
  Deliver(&area, &view_,
          paneltest::TickAnswer(0x0601, GetPacketIndex(0), tab->GetAskKey(), stock_.m_stockCode,
                                {Tick(0, 10000, 500, 10000, 10010)}));
  // The answer went to the area, not to the object, so bins here show that the area passes it on
  // to its tab.
  EXPECT_FALSE(tab->GetBins().empty());
  // A click on it, once painted, puts the cursor on the nearest price.
  charttest::Raster shown(280, 600);
  CRect whole(0, 0, 280, 600);
  // The click needs a painted object, since the nearest price is found from the drawn bars.
  tab->Draw(shown.dc(), whole);
  EXPECT_EQ(area.MouseDown(0, tab->GetRect().CenterPoint(), nullptr), 1);
  EXPECT_TRUE(tab->IsCursorMode());
  StockUserInfo other = Listed(0x1101, "600001");
  area.SetStockInfo(&other);
  // The old instrument's bins must go at once, before any answer for the new one, or they would
  // stand under the wrong stock.
  EXPECT_TRUE(tab->GetBins().empty());
  EXPECT_EQ(std::string(tab->GetStock()->m_stockCode.m_code, 6), "600001");
}

}  // namespace
