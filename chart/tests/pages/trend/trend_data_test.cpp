// The trend page's data side: minute answers turned into series by market, pushes as
// sequences, the requests byte for byte, the answers the page takes as its own, the
// multi-day axis, the history day and the small chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../../pages/trend/CutStockTrend_data.h"
#include "trend_answer_bytes.h"
#include "CommRealTimeData.h"
#include "CutStockTrend.h"
#include "DrawTStockTrend.h"
#include "DrawTechKLine.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "ETFDataGroup.h"
#include "KqAnswer.h"
#include "KqFilePath.h"
#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "TestFrame.h"
#include "TestView.h"
#include "kr/clock.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"
#include "market_fixture.h"

using kr::test::GetLe16;
using kr::test::GetLe32;
using trenddata::Point;
using trendtest::Head;
using trendtest::Held;
using trendtest::Put;

namespace {

// ---- series rules, free of the page ---------------------------------------------------------


trenddata::Rules RulesOf(short market, int32_t fallback, int32_t prevClose) {
  trenddata::Rules r;
  r.market = market;
  r.fallback = fallback;
  r.prevClose = prevClose;
  r.dailyVolume = 1000;
  r.ratioPoints = 240;
  return r;
}

TEST(TrendSeries, AnswersBecomeSeriesByMarketAndAnswer) {
  using V = std::vector<int32_t>;
  const std::vector<Point> stockPoints = {{0, 0}, {10100, 0}, {10200, 500}, {10300, 800}};
  struct Case {
    const char* what;
    short market;
    bool minuteRules;  // the 769 rules: the open on the first minutes, the price as average
    bool simpleMean;
    int32_t fallback;
    std::vector<Point> points;
    V prices, volumes, averages;
  } cases[] = {
      {"stock, 769: the open up to the first volume, the price as average until then", 0x1101, true, false, 10050,
       stockPoints, {10050, 10050, 10050, 10300}, {0, 0, 500, 300}, {10050, 10050, 10050, 10144}},
      {"stock, 770 and 1795: neither rule", 0x1101, false, false, 10050, stockPoints, {10050, 10100, 10200, 10300},
       {0, 0, 500, 300}, {10050, 10050, 10200, 10238}},
      {"Hong Kong: each value is the minute's own volume", 0x2000, true, false, 10000, {{10000, 100}, {0, 50}, {10100, 0}},
       {10000, 10000, 10100}, {100, 50, 0}, {10000, 10000, 10000}},
      {"forex: the values as they are, never a running total; the average falls back", (short)0x8100, true, false, 0,
       {{7000, 5}, {7010, 3}}, {7000, 7010}, {5, 3}, {9990, 9990}},
      {"futures: the settlement before the first price", 0x4100, true, false, 3500, {{0, 0}, {3510, 20}},
       {3500, 3510}, {0, 20}, {3500, 3510}},
      {"foreign market or AvgAlg 1: the running mean of the prices", 0x5000, true, true, 100,
       {{100, 10}, {200, 20}, {300, 20}}, {100, 200, 300}, {10, 10, 0}, {100, 150, 200}},
      {"a falling total adds nothing", 0x1101, false, false, 10000, {{10000, 500}, {10100, 400}, {10200, 600}},
       {10000, 10100, 10200}, {500, 0, 100}, {10000, 10000, 10033}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Held h(240);
    trenddata::Rules r = RulesOf(c.market, c.fallback, 9990);
    r.openRule = c.minuteRules;
    r.open = 10050;
    r.simpleMean = c.simpleMean;
    trenddata::Running run;
    trenddata::Series s = h.View();
    const int n = (int)c.points.size();
    ASSERT_EQ(trenddata::Derive(r, c.points.data(), n, s, 0, run), n);
    EXPECT_EQ(h.Prices(n), c.prices);
    EXPECT_EQ(h.First(h.volume, n), c.volumes);
    EXPECT_EQ(h.First(h.average, n), c.averages);
    EXPECT_EQ(h.price[(size_t)n].m_lNewPrice, 0) << "positions after the answer are not touched";
  }
}

TEST(TrendSeries, VolumeRatioAndDayTrendAverages) {
  Held h(240);
  trenddata::Rules r = RulesOf(0x1101, 10000, 10000);
  trenddata::Running run;
  trenddata::Series s = h.View();
  const std::vector<Point> points = {{10000, 400}, {10000, 800}};
  trenddata::Derive(r, points.data(), 2, s, 0, run);
  // (points - 1) x total x 100 / ((i + 1) x daily volume)
  EXPECT_EQ(h.ratio[0], 239 * 400 * 100 / (1 * 1000));
  EXPECT_EQ(h.ratio[1], 239 * 800 * 100 / (2 * 1000));
  r.dailyVolume = 0;
  trenddata::Derive(r, points.data(), 2, s, 0, run = {});
  EXPECT_EQ(h.ratio[1], 0);

  // An index's day trend draws the unweighted index: (offset / 10000 + 1) x previous close.
  r.indexAverage = true;
  const std::vector<Point> index = {{3000, 10, 50.0f}, {3010, 20, -25.0f}};
  trenddata::Derive(r, index.data(), 2, s, 0, run = {});
  EXPECT_EQ(h.average[0], 10050);
  EXPECT_EQ(h.average[1], 9975);
}

// The walks stop at the received bytes whatever the counts claim.
TEST(TrendSeries, AnswerWalksStayInsideTheReceivedLength) {
  std::string minute(156 + 8 * 3, '\0');
  kr::test::PutLe16(minute, 16, 200);
  EXPECT_EQ(trenddata::MinutePoints(minute.data(), (int)minute.size()).size(), 3u);
  EXPECT_EQ(trenddata::MinutePoints(minute.data(), 100).size(), 0u);
  kr::test::PutLe16(minute, 16, (uint16_t)-5);
  EXPECT_EQ(trenddata::MinutePoints(minute.data(), (int)minute.size()).size(), 0u);

  std::string day(140 + 20 * 2 + 7, '\0');
  kr::test::PutLe16(day, 136, 30000);
  EXPECT_EQ(trenddata::DayPoints(day.data(), (int)day.size()).size(), 2u);
  std::string ticks(156 + 24, '\0');
  kr::test::PutLe32(ticks, 152, 0x7FFFFFFF);
  EXPECT_EQ(trenddata::TickPoints(ticks.data(), (int)ticks.size()).size(), 1u);
  std::string index(100 + 8 * 4, '\0');
  kr::test::PutLe16(index, 96, 9);
  EXPECT_EQ(trenddata::IndexPoints(index.data(), (int)index.size()).size(), 4u);
  std::string force(20 + 8 * 2 + 4, '\0');
  kr::test::PutLe16(force, 16, 99);
  std::vector<int32_t> buy, sell, holding;
  EXPECT_EQ(trenddata::ForcePairs(force.data(), (int)force.size(), buy, sell), 2);
  EXPECT_EQ(trenddata::HoldingValues(force.data(), (int)force.size(), holding), 5);
}

// Pushes on three valid minutes with buy and sell forces.
TEST(TrendSeries, PushesAsSequences) {
  Held h(240);
  trenddata::Rules r = RulesOf(0x1101, 10000, 10000);
  trenddata::Running run;
  trenddata::Series s = h.View();
  const std::vector<Point> points = {{10000, 100}, {10100, 300}, {10200, 600}};
  trenddata::Derive(r, points.data(), 3, s, 0, run);
  h.buy = {7, 8, 9};
  h.sell = {4, 5, 0};
  h.buy.resize(240);
  h.sell.resize(240);
  s = h.View();
  int valid = 3;

  // Three minutes ahead: two filled with the last price and no volume, the sell force of
  // the filled minutes the last one there was; the third set.
  trenddata::MinutePush push;
  push.position = 5;
  push.price = 10300;
  push.total = 1000;
  EXPECT_EQ(trenddata::ApplyMinutePush(r, push, s, valid, run), 3) << "the figures redraw from position 2";
  EXPECT_EQ(valid, 6);
  EXPECT_EQ(h.Prices(6), (std::vector<int32_t>{10000, 10100, 10200, 10200, 10200, 10300}));
  EXPECT_EQ(h.First(h.volume, 6), (std::vector<int32_t>{100, 200, 300, 0, 0, 400}));
  EXPECT_EQ(h.First(h.sell, 6), (std::vector<int32_t>{4, 5, 5, 5, 5, 5}));
  EXPECT_EQ(h.First(h.buy, 6), (std::vector<int32_t>{7, 8, 9, 9, 9, 9}));
  EXPECT_EQ(h.average[3], h.average[2]);
  const int32_t weighted = (int32_t)((10000.0 * 100 + 10100.0 * 200 + 10200.0 * 300 + 10300.0 * 400) / 1000 + 0.5);
  EXPECT_EQ(h.average[5], weighted);

  // An earlier minute updates the last filled one.
  push.position = 2;
  push.price = 10400;
  push.total = 1100;
  EXPECT_EQ(trenddata::ApplyMinutePush(r, push, s, valid, run), 6);
  EXPECT_EQ(valid, 6);
  EXPECT_EQ(h.price[5].m_lNewPrice, 10400);
  EXPECT_EQ(h.volume[5], 500);
  EXPECT_EQ(h.price[2].m_lNewPrice, 10200);

  // A falling total moves the price only.
  push.position = 5;
  push.price = 10350;
  push.total = 900;
  trenddata::ApplyMinutePush(r, push, s, valid, run);
  EXPECT_EQ(h.price[5].m_lNewPrice, 10350);
  EXPECT_EQ(h.volume[5], 500);
  EXPECT_EQ(run.volume, 1100);

  // Outside the axis or without a price: nothing.
  push.position = 240;
  EXPECT_EQ(trenddata::ApplyMinutePush(r, push, s, valid, run), -1);
  push.position = 7;
  push.price = 0;
  EXPECT_EQ(trenddata::ApplyMinutePush(r, push, s, valid, run), -1);
  EXPECT_EQ(valid, 6);

  // Pushed ticks carry their own volume: a tick two minutes on fills the gap and adds its
  // volume to the running total.
  EXPECT_EQ(trenddata::ApplyPushedTick(r, 7, 10500, 50, s, valid, run), 6);
  EXPECT_EQ(valid, 8);
  EXPECT_EQ(h.price[6].m_lNewPrice, 10350);
  EXPECT_EQ(h.volume[6], 0);
  EXPECT_EQ(h.volume[7], 50);
  EXPECT_EQ(run.volume, 1150);
  EXPECT_EQ(trenddata::ApplyPushedTick(r, 7, 10600, 30, s, valid, run), 8);
  EXPECT_EQ(h.volume[7], 80);
  EXPECT_EQ(h.price[7].m_lNewPrice, 10600);
}

TEST(TrendSeries, TickChartPushesAddOnePositionATrade) {
  Held h(4);
  trenddata::Rules r = RulesOf(0x1101, 10000, 10000);
  trenddata::Running run;
  trenddata::Series s = h.View();
  int valid = 0;
  EXPECT_EQ(trenddata::ApplyTickChartPush(r, 3, 10100, 200, s, valid, run), 0);
  EXPECT_EQ(trenddata::ApplyTickChartPush(r, 3, 10100, 200, s, valid, run), -1) << "no new volume, no trade";
  EXPECT_EQ(trenddata::ApplyTickChartPush(r, 4, 0, 300, s, valid, run), 1);
  EXPECT_EQ(valid, 2);
  EXPECT_EQ(h.price[1].m_lNewPrice, 10100);
  EXPECT_EQ(h.price[1].m_lExtra, 4u) << "the minute of the trade";
  EXPECT_EQ(h.First(h.volume, 2), (std::vector<int32_t>{200, 100}));
}

// ---- the page ---------------------------------------------------------------------------

constexpr uint32_t kToday = 20250106;  // a Monday

// A headless view that keeps the rectangle of each repaint request.
class RepaintingView : public CTestView {
 public:
  void InvalObject(CKqBase* obj) override {
    if (obj != nullptr) rects.push_back({obj, obj->GetInvalidRect()});
    CTestView::InvalObject(obj);
  }
  std::vector<std::pair<CKqBase*, CRect>> rects;
};

class TrendPageData : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    ASSERT_NE(sysbench_test::AddMarket(0x1100, kToday, {{0x1100, "I", 100}, {0x1101, "A", 1000}},
                                       {{0x1100, "1A0001", "\xD6\xB8\xCA\xFD", 300000},
                                        {0x1101, "600000", "\xC6\xD6\xB7\xA2", 10000}}),
              nullptr);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
    view_.SetMainWnd(&frame_);
    stock_ = *CStockManager::GetStockUserInfo(&code_, 0);
  }
  void TearDown() override {
    delete page_;
    view_.SetMainWnd(nullptr);
    CKqBourseInfo::DelBourseInfo(0x1101);
    kr::SetProcessClock(nullptr);
  }
  void Make(unsigned long style, const StockUserInfo* stock = nullptr) {
    page_ = new CCutStockTrend(CRect(0, 0, 800, 600), &view_, stock != nullptr ? stock : &stock_, style);
  }
  void Deliver(std::vector<char>& answer) { trendtest::Deliver(*page_, answer, &view_); }
  // A 769 answer: open and high/low of its quote, points of (price, running total).
  std::vector<char> Minute(const std::vector<std::pair<int32_t, uint32_t>>& points, int32_t open, uint8_t index = 0,
                           int claimed = -1) {
    std::vector<char> b = Head(769, index, page_->GetAskKey(), stock_.m_stockCode, 156 + 8 * points.size());
    Put<int16_t>(b, 16, (int16_t)(claimed < 0 ? (int)points.size() : claimed));
    Put<int32_t>(b, 44, open);
    Put<int32_t>(b, 48, 10500);
    Put<int32_t>(b, 52, 9800);
    for (size_t i = 0; i < points.size(); ++i) {
      Put<int32_t>(b, 156 + 8 * i, points[i].first);
      Put<uint32_t>(b, 160 + 8 * i, points[i].second);
    }
    return b;
  }
  // A day-trend answer: date, previous close, open, and points of (price, total).
  std::vector<char> Day(uint16_t type, uint8_t index, int32_t date, int32_t prevClose, int32_t tag, int points) {
    std::vector<char> b = Head(type, index, page_->GetAskKey(), page_->GetStock()->m_stockCode, 140 + 20 * (size_t)points);
    Put<int32_t>(b, 16, date);
    Put<int32_t>(b, 20, prevClose);
    Put<int32_t>(b, 24, tag);
    Put<int16_t>(b, 136, (int16_t)points);
    for (int i = 0; i < points; ++i) {
      Put<int32_t>(b, 140 + 20 * (size_t)i, tag);
      Put<uint32_t>(b, 144 + 20 * (size_t)i, 100u * (uint32_t)(i + 1));
    }
    return b;
  }
  // The page's requests for one refresh, the main one first.
  std::vector<std::string> Requests(int index, short* mainLength = nullptr) {
    CArray<char*, char*> requests;
    CArray<short, short> lengths;
    CArray<StockUserInfo*, StockUserInfo*> stocks;
    StockUserInfo* s = nullptr;
    short length = 0;
    char* main = page_->GetRequestData(s, index, length, 0, &stocks, &requests, &lengths);
    if (mainLength) *mainLength = length;
    std::vector<std::string> out;
    if (main != nullptr) out.emplace_back(main, (size_t)length);
    delete[] main;
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) {
      out.emplace_back(requests[i], (size_t)lengths[i]);
      delete[] requests[i];
    }
    return out;
  }
  std::vector<int32_t> Prices(int from, int n) const {
    std::vector<int32_t> out;
    for (int i = from; i < from + n; ++i) out.push_back(page_->m_pPrice[i].m_lNewPrice);
    return out;
  }

  kr::ManualClock clock_;
  CTestFrame frame_;
  RepaintingView view_;
  CodeInfo code_{0x1101, {'6', '0', '0', '0', '0', '0'}};
  StockUserInfo stock_;
  CCutStockTrend* page_ = nullptr;
};

// A real-time push record for the page's instrument at a minute.
std::vector<char> RealTime(const CodeInfo& code, uint16_t minute, int32_t price, uint32_t total) {
  std::vector<char> b(20 + 32 + 112, 0);
  Put<uint16_t>(b, 0, 0x0A01);
  Put<int32_t>(b, 16, 1);
  std::memcpy(b.data() + 20, &code, 8);
  Put<uint16_t>(b, 28, minute);
  Put<int32_t>(b, 20 + 36, price + 10);
  Put<int32_t>(b, 20 + 40, price - 10);
  Put<int32_t>(b, 20 + 44, price);
  Put<uint32_t>(b, 20 + 48, total);
  return b;
}

std::string Expected28(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code, uint16_t count = 1,
                       size_t size = 28) {
  std::string r(size, '\0');
  kr::test::PutLe16(r, 0, type);
  r[2] = (char)index;
  kr::test::PutLe32(r, 4, key);
  std::memcpy(r.data() + 8, &code, 8);
  kr::test::PutLe16(r, 16, count);
  std::memcpy(r.data() + 20, &code, 8);
  return r;
}

TEST_F(TrendPageData, RequestsByteForByte) {
  Make(0x3000);
  const uint32_t key = page_->GetAskKey();
  const CodeInfo& code = stock_.m_stockCode;
  // The minute chart: 769 (with the indicator of the status after it).
  EXPECT_EQ(Requests(9), (std::vector<std::string>{Expected28(769, 9, key, code)}));
  page_->m_nStatus = trendpage::kBuySell;
  EXPECT_EQ(Requests(9), (std::vector<std::string>{Expected28(769, 9, key, code), Expected28(771, 9, key, code)}));
  page_->m_nStatus = trendpage::kHolding;
  EXPECT_EQ(Requests(9), (std::vector<std::string>{Expected28(769, 9, key, code), Expected28(1547, 9, key, code)}));
  // 770 for an instrument that is not overlaid: owned by the page, with the open interest.
  {
    CArray<char*, char*> requests;
    CArray<short, short> lengths;
    StockUserInfo* s = &stock_;
    short length = 0;
    char* rec = page_->GetRequestData(s, 4, length, 770, nullptr, &requests, &lengths);
    ASSERT_EQ(length, 28);
    EXPECT_EQ(std::string(rec, 28), Expected28(770, 4, key, code));
    ASSERT_EQ(requests.GetSize(), 1);
    EXPECT_EQ(std::string(requests[0], 28), Expected28(1547, 4, key, code));
    delete[] rec;
    delete[] requests[0];
  }
  page_->m_nStatus = trendpage::kTrendOnly;

  // The tick chart: 773.
  page_->AddStyle(CCutStockTrend::kTickChart);
  EXPECT_EQ(Requests(3), (std::vector<std::string>{Expected28(773, 3, key, code)}));
  page_->RemoveStyle(CCutStockTrend::kTickChart);

  // Multi-day: one 40-byte day request per missing older day, today's first when asked.
  page_->AddStyle(CCutStockTrend::kMultiDay);
  short length = -1;
  std::vector<std::string> want;
  for (int32_t offset : {-1, -2}) {
    want.push_back(Expected28(772, 5, key, code, 2, 40));
    kr::test::PutLe32(want.back(), 28, (uint32_t)offset);
  }
  EXPECT_EQ(Requests(5, &length), want);
  EXPECT_EQ(length, 40);
  page_->m_cWithToday = 1;
  want.insert(want.begin(), Expected28(772, 5, key, code, 2, 40));
  EXPECT_EQ(Requests(5), want);
  page_->m_cWithToday = 0;
  page_->RemoveStyle(CCutStockTrend::kMultiDay);

  // The history day (its date) and the small chart (today): 36 bytes.
  page_->AddStyle(CCutStockTrend::kHistoryDay);
  page_->m_hisHead.m_head.m_lDate = 20241231;
  std::string history = Expected28(772, 6, key, code, 2, 36);
  kr::test::PutLe32(history, 28, 20241231);
  EXPECT_EQ(Requests(6), (std::vector<std::string>{history}));
  page_->RemoveStyle(CCutStockTrend::kHistoryDay);

  // ETF lines: n = chosen kinds + 2, units = ((2n + 10) >> 3) + 1, kinds 1, 0 and the chosen;
  // the components first with their four display kinds.
  std::unique_ptr<ETFDataGroup> ownLines, ownParts;
  if (page_->m_pETFGroup == nullptr) page_->m_pETFGroup = (ownLines = std::make_unique<ETFDataGroup>()).get();
  if (page_->m_pETFComponents == nullptr)
    page_->m_pETFComponents = (ownParts = std::make_unique<ETFDataGroup>()).get();
  page_->SwitchPage(page_->GetStock());
  page_->m_nStatus = trendpage::kETF;
  const std::vector<std::string> etf = Requests(8);
  if (ownLines) page_->m_pETFGroup = nullptr;
  if (ownParts) page_->m_pETFComponents = nullptr;
  ASSERT_EQ(etf.size(), 2u);
  std::string lines = Expected28(774, 8, key, code, 3, 44);
  for (auto [at, v] : {std::pair{28, 3}, {30, 1}, {32, 0}, {34, 26}}) kr::test::PutLe16(lines, at, (uint16_t)v);
  EXPECT_EQ(etf[0], lines);
  std::string parts = Expected28(776, 8, key, code, 3, 44);
  for (auto [at, v] : {std::pair{28, 4}, {30, 0}, {32, 26}, {34, -1}, {36, -1}}) kr::test::PutLe16(parts, at, (uint16_t)v);
  EXPECT_EQ(etf[1], parts);
}

TEST_F(TrendPageData, AnIndexOfPageTypes18And27AsksFor777) {
  const CodeInfo index{0x1100, {'1', 'A', '0', '0', '0', '1'}};
  const StockUserInfo* rec = CStockManager::GetStockUserInfo(&index, 0);
  ASSERT_NE(rec, nullptr);
  Make(0x3000 | CCutStockTrend::kSmallChart, rec);
  const std::vector<std::string> r = Requests(2);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(GetLe16(r[0], 0), 777);
  EXPECT_EQ(r[0].size(), 36u);
  EXPECT_EQ(GetLe32(r[0], 28), 0u);
  EXPECT_EQ(page_->m_cScaleMode[3], 1);
}

TEST_F(TrendPageData, TheRefreshGoesOutAsOneCompositeAfter150ms) {
  Make(0x3000);
  page_->m_nStatus = trendpage::kBuySell;
  page_->RequestData();
  const uint8_t index = GetPacketIndex(0);
  clock_.Advance(150);
  kr::test::PumpPending();
  ASSERT_FALSE(frame_.m_sent.empty());
  const std::string& packet = frame_.m_sent.back().packet;
  ASSERT_EQ(GetLe16(packet, 0), 0x8FFE);
  const size_t m = GetLe16(packet, 16);
  ASSERT_GE(m, 3u);
  size_t at = 18 + 2 * m;
  std::vector<uint16_t> types;
  for (size_t i = 0; i < m; ++i) {
    types.push_back(GetLe16(packet, at));
    if (types.back() == 769) { EXPECT_EQ((uint8_t)packet[at + 2], index); }
    at += GetLe16(packet, 18 + 2 * i);
  }
  EXPECT_EQ(types[0], 769);
  EXPECT_EQ(types[1], 771);
  EXPECT_EQ(types[2], 0x0A01) << "the page's instrument pushed";
}

TEST_F(TrendPageData, TheMinuteAnswerIsTakenOnlyAsThePagesOwn) {
  stock_.m_prevClose = 0;  // the first traded price stands in for it
  Make(0x3000);
  ASSERT_EQ(page_->m_nPoints, 240);
  std::vector<char> a = Minute({{0, 0}, {10100, 200}, {10200, 300}}, 10080);
  // Another owner, another instrument: nothing.
  std::vector<char> other = a;
  Put<uint32_t>(other, 4, page_->GetAskKey() + 1);
  Deliver(other);
  EXPECT_EQ(page_->m_nValid, 0);
  std::vector<char> elsewhere = a;
  const CodeInfo index{0x1100, {'1', 'A', '0', '0', '0', '1'}};
  std::memcpy(elsewhere.data() + 8, &index, 8);
  Deliver(elsewhere);
  EXPECT_EQ(page_->m_nValid, 0);

  Deliver(a);
  EXPECT_EQ(page_->m_nValid, 3);
  EXPECT_EQ(page_->m_lReference, 10100);
  EXPECT_EQ(Prices(0, 3), (std::vector<int32_t>{10080, 10080, 10200}));
  EXPECT_EQ(page_->m_pVolume[1], 200);
  EXPECT_EQ(page_->m_dTotalVolume, 300);
  EXPECT_EQ(std::memcmp(page_->m_hisHead.m_head.m_quote, a.data() + 44, 112), 0) << "the quote kept";

  // A count beyond what arrived: only what arrived.
  std::vector<char> claims = Minute({{10000, 10}, {10000, 20}}, 10000, 0, 240);
  Deliver(claims);
  EXPECT_EQ(page_->m_nValid, 2);
}

// An overlay asks with its own key and takes only its own 770; its pushes move its last
// point; the page's own instrument keeps its series.
TEST_F(TrendPageData, OverlaysAskWithTheirOwnKeyAndTakeTheirOwnAnswers) {
  const CodeInfo index{0x1100, {'1', 'A', '0', '0', '0', '1'}};
  const StockUserInfo* other = CStockManager::GetStockUserInfo(&index, 0);
  ASSERT_NE(other, nullptr);
  Make(0x3000);
  std::vector<char> mine = Minute({{10000, 100}, {10100, 300}}, 10000);
  Deliver(mine);
  CDrawTStockTrendAdd* overlay = page_->AddStockTu(other, &view_);
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->GetAskKey(), page_->GetAskKey());

  page_->RequestData();
  const uint8_t n = GetPacketIndex(0);
  clock_.Advance(150);
  kr::test::PumpPending();
  // The members of every packet sent, whichever server each went to.
  std::vector<std::string> members;
  for (const auto& sent : frame_.m_sent) {
    const std::string& packet = sent.packet;
    const size_t m = GetLe16(packet, 16);
    size_t at = 18 + 2 * m;
    for (size_t i = 0; i < m; ++i) {
      const size_t len = GetLe16(packet, 18 + 2 * i);
      members.push_back(packet.substr(at, len));
      at += len;
    }
  }
  auto has = [&](const std::string& r) { return std::find(members.begin(), members.end(), r) != members.end(); };
  EXPECT_TRUE(has(Expected28(769, n, page_->GetAskKey(), stock_.m_stockCode)));
  EXPECT_TRUE(has(Expected28(770, n, overlay->GetAskKey(), other->m_stockCode))) << "the overlay's own key";
  EXPECT_EQ(page_->m_cScaleMode[3], 0) << "an index overlaid does not make the page an index's";

  // The overlay's 770 under the page's key is not the overlay's; under its own key it is.
  std::vector<char> theirs = Head(770, n, page_->GetAskKey(), other->m_stockCode, 156 + 8 * 3);
  Put<int16_t>(theirs, 16, 3);
  Put<int32_t>(theirs, 44, 300000);
  for (int i = 0; i < 3; ++i) {
    Put<int32_t>(theirs, 156 + 8 * (size_t)i, 300000 + 100 * i);
    Put<uint32_t>(theirs, 160 + 8 * (size_t)i, 10u * (uint32_t)(i + 1));
  }
  Deliver(theirs);
  EXPECT_EQ(overlay->m_nAddCount, 0);
  Put<uint32_t>(theirs, 4, overlay->GetAskKey());
  Deliver(theirs);
  ASSERT_EQ(overlay->m_nAddCount, 3);
  EXPECT_EQ(overlay->m_pAddPrice[2].m_lNewPrice, 300200);
  EXPECT_EQ(overlay->m_pAddVolume[1], 10);
  EXPECT_EQ(page_->m_nValid, 2) << "the page's own series stay";
  EXPECT_EQ(page_->m_pPrice[1].m_lNewPrice, 10100);

  // A push of both: the overlay's point 4 after a filled gap, the page's minute 3.
  // An index record's body is 80 bytes, a stock's 112.
  std::vector<char> push(20 + (32 + 80) + (32 + 112), 0);
  Put<uint16_t>(push, 0, 0x0A01);
  Put<int32_t>(push, 16, 2);
  const CodeInfo* codes[] = {&other->m_stockCode, &stock_.m_stockCode};
  for (int k = 0; k < 2; ++k) {
    const size_t r = 20 + (32 + 80) * (size_t)k;
    std::memcpy(push.data() + r, codes[k], 8);
    Put<uint16_t>(push, r + 8, (uint16_t)(k == 0 ? 4 : 3));
    Put<int32_t>(push, r + 44, k == 0 ? 301000 : 10200);
    Put<uint32_t>(push, r + 48, k == 0 ? 45u : 500u);
  }
  Deliver(push);
  ASSERT_EQ(overlay->m_nAddCount, 5);
  EXPECT_EQ(overlay->m_pAddPrice[3].m_lNewPrice, 300200);
  EXPECT_EQ(overlay->m_pAddPrice[4].m_lNewPrice, 301000);
  EXPECT_EQ(overlay->m_pAddVolume[4], 15);
  EXPECT_EQ(page_->m_nValid, 4);
  EXPECT_EQ(page_->m_pPrice[3].m_lNewPrice, 10200);
}

TEST_F(TrendPageData, FuturesTakeTheSettlementAndETFAnswersChangeNothing) {
  ASSERT_NE(sysbench_test::AddMarket(0x4100, kToday, {{0x4101, "F", 1000}}, {{0x4101, "cu2501", "Í­", 70000}}),
            nullptr);
  const StockUserInfo* cu = CStockManager::GetStockUserInfo("cu2501", 0x4101, 1, 0);
  ASSERT_NE(cu, nullptr);
  Make(0x3000, cu);
  // The previous settlement at 84 is the reference and stands in for a missing first price.
  std::vector<char> a = Head(769, 0, page_->GetAskKey(), cu->m_stockCode, 156 + 8 * 2);
  Put<int16_t>(a, 16, 2);
  Put<int32_t>(a, 84, 69500);
  Put<int32_t>(a, 156 + 8, 69800);
  Put<uint32_t>(a, 160 + 8, 4);
  Deliver(a);
  EXPECT_EQ(page_->m_lReference, 69500);
  EXPECT_EQ(page_->m_pPrice[0].m_lNewPrice, 69500);
  EXPECT_EQ(page_->m_pPrice[1].m_lNewPrice, 69800);
  // The open interest of a push: 0 repeats the one before.
  std::vector<char> push = RealTime(cu->m_stockCode, 2, 69900, 10);
  Put<int32_t>(push, 20 + 52, 1234);
  Deliver(push);
  EXPECT_EQ(page_->m_pHolding[2], 1234);
  push = RealTime(cu->m_stockCode, 3, 69950, 12);
  Deliver(push);
  EXPECT_EQ(page_->m_pHolding[3], 1234);

  // 774 and 776 are the page's and change nothing.
  std::vector<int32_t> before(page_->m_pVolume, page_->m_pVolume + page_->m_nPoints);
  const int valid = page_->m_nValid;
  for (uint16_t type : {774, 776}) {
    std::vector<char> etf = Head(type, 0, page_->GetAskKey(), cu->m_stockCode, 400);
    Put<int16_t>(etf, 16, 50);
    Deliver(etf);
  }
  EXPECT_EQ(page_->m_nValid, valid);
  EXPECT_EQ(std::vector<int32_t>(page_->m_pVolume, page_->m_pVolume + page_->m_nPoints), before);
  CKqBourseInfo::DelBourseInfo(0x4101);
}

// UIConfig.ini [Env] AvgAlg 1, read on every answer: the minute answer draws the running
// mean of the prices, an overlay's own 770 on the page keeps the fallback.
TEST_F(TrendPageData, AvgAlgOneDrawsTheRunningMeanOfTheMinuteAnswer) {
  const CString ini = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::WritePrivateProfileStringA("Env", "AvgAlg", "1", ini);
  Make(0x3000);
  std::vector<char> a = Minute({{10000, 100}, {10300, 1000}, {10600, 1100}}, 10000);
  Deliver(a);
  EXPECT_EQ(std::vector<int32_t>(page_->m_pAverage, page_->m_pAverage + 3), (std::vector<int32_t>{10000, 10150, 10300}));
  ::WritePrivateProfileStringA("Env", "AvgAlg", "0", ini);
  Deliver(a);
  EXPECT_EQ(page_->m_pAverage[1], (int32_t)((10000.0 * 100 + 10300.0 * 900) / 1000 + 0.5)) << "read again";
  ::WritePrivateProfileStringA("Env", "AvgAlg", nullptr, ini);
}

TEST_F(TrendPageData, BuySellForceAndOpenInterestRepeatAZero) {
  Make(0x3000);
  std::vector<char> f = Head(771, 0, page_->GetAskKey(), stock_.m_stockCode, 20 + 8 * 3);
  Put<int16_t>(f, 16, 3);
  for (auto [at, v] : {std::pair{20, 5}, {24, 7}, {28, 0}, {32, 8}, {36, 6}, {40, 0}}) Put<int32_t>(f, (size_t)at, v);
  Deliver(f);
  EXPECT_EQ(std::vector<int32_t>(page_->m_pBuyForce, page_->m_pBuyForce + 3), (std::vector<int32_t>{5, 5, 6}));
  EXPECT_EQ(std::vector<int32_t>(page_->m_pSellForce, page_->m_pSellForce + 3), (std::vector<int32_t>{7, 8, 8}));
  // 522 for the instrument replaces the last valid position's forces.
  std::vector<char> minutes = Minute({{10000, 10}, {10000, 20}, {10000, 30}}, 10000);
  Deliver(minutes);
  std::vector<char> now = Head(0x020A, 0, 0, stock_.m_stockCode, 124);
  std::memcpy(now.data() + 20, &stock_.m_stockCode, 8);
  Put<float>(now, 108, 12.9f);
  Put<float>(now, 120, 3.2f);
  Deliver(now);
  EXPECT_EQ(page_->m_pBuyForce[2], 12);
  EXPECT_EQ(page_->m_pSellForce[2], 3);
}

TEST_F(TrendPageData, PushesExtendTheMinuteChartAndTheTickChart) {
  Make(0x3000);
  std::vector<char> a = Minute({{10000, 100}, {10100, 300}}, 10000);
  Deliver(a);
  std::vector<char> push = RealTime(stock_.m_stockCode, 4, 10300, 700);
  Deliver(push);
  EXPECT_EQ(page_->m_nValid, 5);
  EXPECT_EQ(Prices(0, 5), (std::vector<int32_t>{10000, 10100, 10100, 10100, 10300}));
  EXPECT_EQ(page_->m_pVolume[4], 400);
  // Another instrument's push changes nothing.
  const CodeInfo index{0x1100, {'1', 'A', '0', '0', '0', '1'}};
  std::vector<char> others = RealTime(index, 6, 9000, 900);
  Deliver(others);
  EXPECT_EQ(page_->m_nValid, 5);

  // A tick push: two blocks, ours the second, claiming more trades than arrived.
  std::vector<char> ticks(20 + (12 + 24) + (12 + 24 * 2), 0);
  Put<uint16_t>(ticks, 0, 0x0A06);
  Put<int32_t>(ticks, 16, 2);
  std::memcpy(ticks.data() + 20, &index, 8);
  Put<int32_t>(ticks, 28, 1);
  const size_t ours = 20 + 12 + 24;
  std::memcpy(ticks.data() + ours, &stock_.m_stockCode, 8);
  Put<int32_t>(ticks, ours + 8, 2);
  Put<int16_t>(ticks, ours + 12, 5);
  Put<int32_t>(ticks, ours + 16, 10400);
  Put<uint32_t>(ticks, ours + 20, 30);
  Put<int16_t>(ticks, ours + 36, 6);
  Put<int32_t>(ticks, ours + 40, 10500);
  Put<uint32_t>(ticks, ours + 44, 20);
  Deliver(ticks);
  EXPECT_EQ(page_->m_nValid, 7);
  EXPECT_EQ(Prices(5, 2), (std::vector<int32_t>{10400, 10500}));
  EXPECT_EQ(page_->m_pVolume[5], 30);
  EXPECT_EQ(page_->m_pVolume[6], 20);
  EXPECT_EQ(page_->m_dTotalVolume, 750);
  Put<int32_t>(ticks, ours + 8, 50);  // claims 50 trades, carries 2: not taken at all
  Deliver(ticks);
  EXPECT_EQ(page_->m_dTotalVolume, 750);
  EXPECT_EQ(page_->m_nValid, 7);

  // The tick chart grows by 100 positions when at most three are free.
  page_->AddStyle(CCutStockTrend::kTickChart);
  std::vector<char> chart = Head(773, 0, page_->GetAskKey(), stock_.m_stockCode, 156 + 24 * 4);
  Put<int32_t>(chart, 40, 10000);
  Put<int32_t>(chart, 152, 4);
  for (int i = 0; i < 4; ++i) {
    Put<int32_t>(chart, 156 + 24 * (size_t)i, 1);
    Put<int32_t>(chart, 160 + 24 * (size_t)i, 10000 + i);
    Put<uint32_t>(chart, 164 + 24 * (size_t)i, 100u * (uint32_t)(i + 1));
  }
  Deliver(chart);
  ASSERT_EQ(page_->m_nPoints, 4);
  ASSERT_EQ(page_->m_nValid, 4);
  // Trades keep their time as HHMMSS: a minute position becomes its session time.
  auto sessionTime = [&](int minute) {
    CTime t;
    EXPECT_NE(CKqBourseInfo::GetTimer(t, 0x1101, minute, 0, 0), 0);
    return (uint32_t)(t.GetHour() * 10000 + t.GetMinute() * 100);
  };
  EXPECT_EQ(page_->m_pPrice[3].m_lExtra, sessionTime(1));
  EXPECT_GT(sessionTime(1), 93000u);
  std::vector<char> trade = RealTime(stock_.m_stockCode, 2, 10050, 450);
  Deliver(trade);
  EXPECT_EQ(page_->m_nPoints, 104);
  EXPECT_EQ(page_->m_nValid, 5);
  EXPECT_EQ(page_->m_pVolume[4], 50);
  EXPECT_EQ(page_->m_pPrice[4].m_lExtra, sessionTime(2));
  // The time text of the trade reads the same time.
  CString when, hm;
  page_->GetTimeByPos(4, when, 1);
  hm.Format("%02d:%02d", (int)(sessionTime(2) / 10000), (int)(sessionTime(2) / 100 % 100));
  EXPECT_EQ(when.Right(5), hm);
}

// A push hands the figures the series from the previous last position: the price figure
// repaints from there to its right edge, not the whole day.
TEST_F(TrendPageData, APushRepaintsOnlyFromThePreviousLastPosition) {
  GetZetPublicData()->Init();
  Make(0x3000);
  page_->AddObjToView(&view_, 1);
  page_->MoveTo(CRect(0, 0, 800, 600), &view_);
  std::vector<std::pair<int32_t, uint32_t>> minutes;
  for (int i = 0; i < 30; ++i) minutes.push_back({10000 + (i % 5) * 20, 100u * (uint32_t)(i + 1)});
  std::vector<char> a = Minute(minutes, 10000);
  a[48] = a[49] = a[50] = a[51] = 0;  // no day high or low beyond the minutes
  std::memset(a.data() + 52, 0, 4);
  Deliver(a);
  ASSERT_EQ(page_->m_nValid, 30);
  auto* price = page_->GetFigureAt(trendpage::kPrice);
  ASSERT_NE(price, nullptr);
  const CRect chart = price->GetLinear()->GetChartRect();
  ASSERT_GT(chart.Width(), 100);
  struct Step {
    uint16_t minute;
    int from;  // the first position the figures are handed
  } steps[] = {{29, 29}, {30, 29}, {33, 30}};
  uint32_t total = 3000;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.minute);
    view_.rects.clear();
    std::vector<char> push = RealTime(stock_.m_stockCode, st.minute, 10040, total += 50);
    Put<int32_t>(push, 20 + 36, 0);
    Put<int32_t>(push, 20 + 40, 0);
    Deliver(push);
    const CRect* seen = nullptr;
    for (const auto& [obj, r] : view_.rects)
      if (obj == price) seen = &r;
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->left, (int)price->GetMinutePos(st.from - 1) - 1);
    EXPECT_GT(seen->left, chart.left + chart.Width() / 10);
    EXPECT_EQ(seen->right, chart.right + 1);
  }
}

TEST_F(TrendPageData, MultiDayMergesDaysInDateOrderAndDropsTheOldest) {
  Make(0x3000);
  std::vector<char> today = Minute({{10000, 100}, {10100, 300}}, 10000);
  Deliver(today);
  page_->AddStyle(CCutStockTrend::kMultiDay);
  page_->m_nExtraDays = 2;
  page_->RequestData();
  const uint8_t index = GetPacketIndex(0);
  const int w = page_->DayWidth();
  ASSERT_EQ(w, 240);

  // 2 January arrives before 3 January: each goes in its date's place, today stays last.
  std::vector<char> d2 = Day(772, index, 20250102, 9800, 2000, 240);
  std::vector<char> d3 = Day(772, index, 20250103, 9900, 3000, 240);
  Deliver(d3);
  Deliver(d2);
  ASSERT_EQ(page_->m_nPoints, 3 * w);
  ASSERT_EQ(page_->m_ayDays.GetSize(), 2);
  EXPECT_EQ(page_->m_ayDays[0]->m_head.m_lDate, 20250102);
  EXPECT_EQ(page_->m_ayDays[1]->m_head.m_lDate, 20250103);
  EXPECT_EQ(Prices(0, 1)[0], 2000);
  EXPECT_EQ(Prices(w - 1, 2), (std::vector<int32_t>{2000, 3000}));
  EXPECT_EQ(Prices(2 * w, 2), (std::vector<int32_t>{10000, 10100})) << "today's minutes after the older days";
  EXPECT_EQ(page_->m_nValid, 2 * w + 2);
  // Times and marks read the blocks with the width they were merged with.
  EXPECT_EQ(page_->GetTimeByPos(0) / 10000, 20250102);
  EXPECT_EQ(page_->GetTimeByPos(w - 1) / 10000, 20250102);
  EXPECT_EQ(page_->GetTimeByPos(w) / 10000, 20250103);
  EXPECT_EQ(page_->GetTimeByPos(w + 5) % 10000, page_->GetTimeByPos(5) % 10000);
  EXPECT_EQ(page_->MinuteOfDay(2 * w + 7), 7);
  // Today's push lands in today's block.
  std::vector<char> push = RealTime(stock_.m_stockCode, 2, 10200, 400);
  Deliver(push);
  EXPECT_EQ(page_->m_nValid, 2 * w + 3);
  EXPECT_EQ(page_->m_pPrice[2 * w + 2].m_lNewPrice, 10200);

  // A day older than all held ones when both are held: not shown. A newer one (from a
  // later request: the index is the page's own although another window took a newer one)
  // drops the oldest.
  std::vector<char> d1 = Day(772, index, 20241231, 9700, 1000, 240);
  Deliver(d1);
  EXPECT_EQ(page_->m_ayDays[0]->m_head.m_lDate, 20250102);
  page_->m_ayDays[1]->m_head.m_lDate = 20250101;  // as if 3 January were not yet held
  GetPacketIndex(1);
  std::vector<char> d3again = Day(772, index, 20250103, 9900, 3300, 240);
  Deliver(d3again);
  ASSERT_EQ(page_->m_ayDays.GetSize(), 2);
  EXPECT_EQ(page_->m_ayDays[0]->m_head.m_lDate, 20250101);
  EXPECT_EQ(page_->m_ayDays[1]->m_head.m_lDate, 20250103);
  EXPECT_EQ(Prices(0, 1)[0], 3000) << "the former second day moved to the front";
  EXPECT_EQ(Prices(w, 1)[0], 3300);
  EXPECT_EQ(page_->m_nPoints, 3 * w);

  // A stale answer (an index issued before the last fresh request) changes nothing.
  page_->RequestData();
  std::vector<char> stale = Day(772, index, 20250103, 9900, 4444, 240);
  Deliver(stale);
  EXPECT_EQ(Prices(w, 1)[0], 3300);

  // Fewer days: the oldest block leaves the front of every series, with one width.
  EXPECT_EQ(page_->MultiDayMenu(29930), 1);
  EXPECT_EQ(page_->m_nExtraDays, 1);
  ASSERT_EQ(page_->m_ayDays.GetSize(), 1);
  EXPECT_EQ(page_->m_nPoints, 2 * w);
  EXPECT_EQ(page_->m_nValid, w + 3);
  EXPECT_EQ(Prices(0, 1)[0], 3300);
  EXPECT_EQ(page_->m_pPrice[w + 2].m_lNewPrice, 10200);
  // Back to one day.
  EXPECT_EQ(page_->MultiDayMenu(29851), 1);
  EXPECT_FALSE(page_->IsStyle(CCutStockTrend::kMultiDay));
  EXPECT_EQ(page_->m_ayDays.GetSize(), 0);
  EXPECT_EQ(page_->m_nPoints, w);
}

// Multi-day from the tick chart: today comes as a day trend too (offset 0) and stays the
// last block whatever order the days arrive in.
TEST_F(TrendPageData, MultiDayFromTheTickChartAsksForTodayToo) {
  Make(0x3000 | CCutStockTrend::kTickChart);
  EXPECT_EQ(page_->MultiDayMenu(29931), 1);
  EXPECT_EQ(page_->m_nExtraDays, 2);
  EXPECT_EQ(page_->m_cWithToday, 1);
  EXPECT_FALSE(page_->IsStyle(CCutStockTrend::kTickChart));
  EXPECT_TRUE(page_->IsStyle(CCutStockTrend::kMultiDay));
  page_->RequestData();
  const uint8_t index = GetPacketIndex(0);
  const int w = page_->DayWidth();
  std::vector<char> today = Day(772, index, (int32_t)kToday, 10000, 10100, 5);
  std::vector<char> older = Day(772, index, 20250103, 9900, 9000, w);
  Deliver(today);
  EXPECT_EQ(page_->m_nValid, 5);
  Deliver(older);
  ASSERT_EQ(page_->m_nPoints, 2 * w);
  EXPECT_EQ(page_->m_nValid, w + 5);
  EXPECT_EQ(Prices(w - 1, 2), (std::vector<int32_t>{9000, 10100}));
  EXPECT_EQ(page_->m_hisHead.m_head.m_lDate, (int32_t)kToday);
  // A negative date counts trading days back from the market's: 3 January is one before.
  std::vector<char> again = Day(772, index, -1, 9900, 9100, w);
  Deliver(again);
  EXPECT_EQ(page_->m_ayDays.GetSize(), 1);
  EXPECT_EQ(Prices(0, 1)[0], 9100) << "the held day of that date is reused";
}

TEST_F(TrendPageData, HistoryDayAndSmallChartTakeTheirDay) {
  Make(0x3000 | CCutStockTrend::kHistoryDay);
  StockHistoryTrendHead head;
  head.m_lDate = 20250103;
  page_->SetHisTrend(&head);
  EXPECT_EQ(page_->m_strTitle, CString("2025/01/03 五"));
  page_->RequestData();
  const uint8_t index = GetPacketIndex(0);
  std::vector<char> day = Day(772, index, 20250103, 9900, 9950, 240);
  Deliver(day);
  EXPECT_EQ(page_->m_nValid, 240);
  EXPECT_EQ(page_->m_lReference, 9900);
  EXPECT_EQ(page_->m_pPrice[0].m_lNewPrice, 9950);
  EXPECT_EQ(page_->m_pVolume[1], 100);
  // The history day never grows with pushes.
  std::vector<char> push = RealTime(stock_.m_stockCode, 10, 10300, 90000);
  Deliver(push);
  EXPECT_EQ(page_->m_pPrice[10].m_lNewPrice, 9950);
  delete page_;
  page_ = nullptr;

  // The small chart: today's day trend, then pushes while its day is the market's.
  Make(0x3000 | CCutStockTrend::kSmallChart);
  EXPECT_EQ(page_->m_hisHead.m_head.m_lDate, (int32_t)kToday);
  page_->RequestData();
  std::vector<char> now = Day(772, GetPacketIndex(0), (int32_t)kToday, 10000, 10010, 3);
  Deliver(now);
  EXPECT_EQ(page_->m_nValid, 3);
  Deliver(push);
  EXPECT_EQ(page_->m_nValid, 11);
  EXPECT_EQ(page_->m_pPrice[10].m_lNewPrice, 10300);
}

}  // namespace
