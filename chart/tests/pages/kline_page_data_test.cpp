// The K-line page's data path through the page itself: received bars merged into what the
// page holds, the current bars and figures that follow, a live tick that leaves the earlier
// bars alone, the information marks, the packet indexes the page takes as its own, and the
// data box and detail-report keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "../figures/test_indicator.h"
#include "../figures/walking_days.h"
#include "../graphics/drawing_test_support.h"
#include "ChartMessages.h"
#include "DrawBox.h"
#include "DrawLine.h"
#include "DrawTip.h"
#include "KqLinear.h"
#include "MoveCost.h"
#include "MouseTipTextInfo.h"
#include "DragObjManager.h"
#include "CommRealTimeData.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "InfoPlugin.h"
#include "KqFilePath.h"
#include "InfoRequests.h"
#include "KqAnswer.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "TechAnalysisObj.h"
#include "TestFrame.h"
#include "TestView.h"
#include "evalcore/expression.h"
#include "kr/test/bytes.h"
#include "kr/uiscript.h"
#include "market_fixture.h"

namespace {

constexpr int kBars = 120;

// Calendar trading days from a date on, weekends left out.
std::vector<int32_t> TradingDays(int count, CTime from) {
  std::vector<int32_t> out;
  while ((int)out.size() < count) {
    if (from.GetDayOfWeek() != 1 && from.GetDayOfWeek() != 7)
      out.push_back(from.GetYear() * 10000 + from.GetMonth() * 100 + from.GetDay());
    from += CTimeSpan(1, 0, 0, 0);
  }
  return out;
}

// A view that keeps what the page sends it.
class RecordingView : public CTestView {
 public:
  long SendMsg(UINT msg, LPARAM lParam) override {
    if (msg == GetOpenDetailReportMessage()) {
      m_detail = *reinterpret_cast<const DetailBarsRecord*>(lParam);
      ++m_nDetail;
    }
    return 0;
  }
  DetailBarsRecord m_detail{};
  int m_nDetail = 0;
};

// A frame that says whether an answer came from its own disk.
class DiskFrame : public CTestFrame {
 public:
  int IsDisk(CNI_General*) override { return m_bDisk; }
  int m_bDisk = 0;
};

class KLinePageData : public ::testing::Test {
 protected:
  void SetUp() override {
    days_ = charttest::WalkingDays(kBars, {4242, 12000, 0, 250, 240, 40000, 90000});
    const std::vector<int32_t> dates = TradingDays(kBars, CTime(2025, 1, 2, 0, 0, 0));
    for (int i = 0; i < kBars; ++i) days_[i].m_lDate = dates[i];
    charttest::SettingsOverDays(days_);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
    view_.SetMainWnd(&frame_);
    std::memcpy(stock_.m_stockCode.m_code, "600000", 6);
    stock_.m_stockCode.m_marketType = 0x1101;
    page_ = new CCutTechAnalysis(CRect(0, 0, 800, 600), &view_, &stock_, 3, 6, (char)0, (char)0);
    page_->ReSize(CRect(0, 0, 800, 600), &view_, 0);
  }
  void TearDown() override {
    delete page_;
    SetJwDataSource(nullptr);
    view_.SetMainWnd(nullptr);
    GetZetPublicData()->RemoveStyle(0x40000 | 0x80000);
  }

  // Bars of the given dates; every price is the tag, so a bar tells where it came from.
  static std::vector<StockDay> Tagged(const std::vector<int32_t>& dates, int tag) {
    std::vector<StockDay> out;
    for (int32_t d : dates) {
      StockDay b{};
      b.m_lDate = d;
      b.m_lOpenPrice = b.m_lMaxPrice = b.m_lMinPrice = b.m_lClosePrice = tag;
      b.m_lTotal = 100;
      out.push_back(b);
    }
    return out;
  }
  // The base bars as dates, a new bar's date negated.
  std::vector<int32_t> Stored(int newTag) const {
    std::vector<int32_t> out;
    const AnalisysObjData* d = page_->GetMainData();
    for (int i = 0; i < d->m_nSrcCount; ++i)
      out.push_back(d->m_pSrcDay[i].m_lClosePrice == newTag ? -d->m_pSrcDay[i].m_lDate : d->m_pSrcDay[i].m_lDate);
    return out;
  }

  // An answer addressed to the page about its stock: the count, 0, the bars.
  std::vector<char> Answer(uint16_t type, uint8_t index, const std::vector<int32_t>& dates) const {
    std::vector<char> bytes(24 + sizeof(StockDay) * dates.size(), 0);
    auto* head = reinterpret_cast<DataHead*>(bytes.data());
    head->m_type = type;
    head->m_index = index;
    head->m_key = page_->GetAskKey();
    std::memcpy(&head->m_privateKey.m_code, &stock_.m_stockCode, sizeof(CodeInfo));
    const int32_t count = (int32_t)dates.size();
    std::memcpy(bytes.data() + 16, &count, 4);
    const std::vector<StockDay> bars = Tagged(dates, 3000);
    if (!bars.empty()) std::memcpy(bytes.data() + 24, bars.data(), sizeof(StockDay) * bars.size());
    if (dates.empty()) bytes.resize(24);
    return bytes;
  }
  // The communication library's event record around an answer: sub-kind 4 (data received),
  // total and data pointer. The answer must outlive the record.
  static std::vector<char> EventRecord(std::vector<char>& bytes) {
    std::vector<char> rec(40, 0);
    const int32_t size = 40, part = 4, total = (int32_t)bytes.size();
    std::memcpy(rec.data(), &size, 4);
    std::memcpy(rec.data() + 16, &part, 4);
    std::memcpy(rec.data() + 24, &total, 4);
    char* p = bytes.data();
    std::memcpy(rec.data() + 32, &p, sizeof p);
    return rec;
  }
  // Through the view, in the event record.
  void Deliver(std::vector<char> bytes) {
    std::vector<char> rec = EventRecord(bytes);
    view_.DeliverAnswer(0, (LPARAM)rec.data());
  }

  DiskFrame frame_;
  RecordingView view_;
  StockUserInfo stock_;
  std::vector<StockDay> days_;
  CCutTechAnalysis* page_ = nullptr;
};

// Stored bars on days 10, 20, 30, 40; each answer's bars against them. Bars the answer
// brought read negative.
TEST_F(KLinePageData, ReceivedBarsMergeIntoTheStoredOnes) {
  using V = std::vector<int32_t>;
  struct Case {
    const char* what;
    V fresh;
    V want;
  } cases[] = {
      {"not ascending: nothing changes", {35, 25}, {10, 20, 30, 40}},
      {"all before", {1, 5}, {-1, -5, 10, 20, 30, 40}},
      {"all after", {50, 60}, {10, 20, 30, 40, -50, -60}},
      {"inside, even on stored dates: dropped", {20, 30}, {10, 20, 30, 40}},
      {"over the end, from a stored date on", {30, 45}, {10, 20, -30, -45}},
      {"over the start, to a stored date", {5, 20}, {-5, -20, 30, 40}},
      {"ending on the oldest stored date", {5, 10}, {-5, -10, 20, 30, 40}},
      {"starting on the newest stored date", {40, 50}, {10, 20, 30, -40, -50}},
      {"covering all", {5, 25, 45}, {-5, -25, -45}},
  };
  AnalisysObjData* main = page_->GetMainData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main->SetNULL();
    std::vector<StockDay> old = Tagged({10, 20, 30, 40}, 1000);
    page_->HandleDayData(main, old.data(), (int)old.size(), &view_, 0, 1);
    ASSERT_EQ(Stored(2000), (V{10, 20, 30, 40}));
    std::vector<StockDay> fresh = Tagged(c.fresh, 2000);
    page_->HandleDayData(main, fresh.data(), (int)fresh.size(), &view_, 0, 1);
    EXPECT_EQ(Stored(2000), c.want);
    // The day page shows the base bars as they are, and its figures know every one.
    ASSERT_EQ(main->m_nDayCount, (int)c.want.size());
    EXPECT_EQ(std::memcmp(main->m_pDay, main->m_pSrcDay, sizeof(StockDay) * c.want.size()), 0);
    EXPECT_EQ(page_->GetTopFigure()->m_nHoriPoints, (int)c.want.size());
  }
  // A first answer keeps only whole bars: a date and four positive prices.
  main->SetNULL();
  std::vector<StockDay> first = Tagged({10, 20, 0, 30}, 1000);
  first[0].m_lMinPrice = 0;
  page_->HandleDayData(main, first.data(), (int)first.size(), &view_, 0, 1);
  EXPECT_EQ(Stored(2000), (V{20, 30}));
}

// Live ticks on a page whose stock went ex-rights half way: the first push only takes the
// day's totals, the next one opens a bar, a third moves it. The bars before it stay byte
// for byte what the full computation made (still adjusted), and every indicator ends on the
// value a computation from scratch gives.
TEST_F(KLinePageData, TickRebuildsOnlyTheNewestBar) {
  const int32_t lastDate = days_.back().m_lDate;
  const uint32_t tradingDay = (uint32_t)TradingDays(1, CTime(2025, 1, 2, 0, 0, 0) + CTimeSpan(180, 0, 0, 0))[0];
  ASSERT_GT(tradingDay, (uint32_t)lastDate);
  ASSERT_NE(sysbench_test::AddMarket(0x1100, tradingDay, {{0x1101, "A", 1000}},
                                     {{0x1101, "600000", "\xC6\xD6\xB7\xA2", 12000}}),
            nullptr);
  // A dividend on bar 60: the bars before it come out lower under forward adjustment.
  const bool hadTable = CStockManager::m_mapChuQuanData != nullptr;
  if (!hadTable) CStockManager::m_mapChuQuanData = new CChuQuanMap;
  CChuQuanArray* events = CStockManager::GetChuQuanAyData(&stock_.m_stockCode);
  ASSERT_NE(events, nullptr);
  auto* event = new ChuQuanData{1, days_[60].m_lDate, 1.0f, -1.5f, 0, 0, 0, 1.5f};
  events->Add(event);
  GetZetPublicData()->AddStyle(0x40000);

  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  ASSERT_EQ(main->m_nDayCount, kBars);
  ASSERT_LT(main->m_pDay[0].m_lClosePrice, days_[0].m_lClosePrice) << "adjusted before the event";
  EXPECT_EQ(main->m_pDay[kBars - 1].m_lClosePrice, days_[kBars - 1].m_lClosePrice);
  const std::vector<StockDay> before(main->m_pDay, main->m_pDay + kBars);

  std::vector<char> raw(CommRealTimeData::kHeadSize + 112, 0);
  auto* record = reinterpret_cast<CommRealTimeData*>(raw.data());
  record->m_ciStockCode = stock_.m_stockCode;
  auto push = [&](int32_t open, int32_t high, int32_t low, int32_t last, int32_t volume, float amount) {
    char* q = record->m_cBody;
    for (auto [offset, v] : {std::pair{0, open}, {4, high}, {8, low}, {12, last}, {16, volume}})
      std::memcpy(q + offset, &v, 4);
    std::memcpy(q + 20, &amount, 4);
    page_->HandleNowData(record, 30, &view_, reinterpret_cast<StockOtherData*>(record->m_cHead));
  };
  push(12500, 12600, 12400, 12550, 1000000, 1.2e9f);
  EXPECT_EQ(main->m_nSrcCount, kBars) << "the first push only takes the totals";
  push(12500, 12800, 12400, 12700, 1200000, 1.5e9f);
  ASSERT_EQ(main->m_nSrcCount, kBars + 1);
  push(12500, 12900, 12300, 12650, 1300000, 1.6e9f);
  ASSERT_EQ(main->m_nDayCount, kBars + 1);
  const StockDay& bar = main->m_pDay[kBars];
  EXPECT_EQ((uint32_t)bar.m_lDate, tradingDay);
  EXPECT_EQ(bar.m_lClosePrice, 12650);
  EXPECT_EQ(bar.m_lMaxPrice, 12900);
  EXPECT_EQ(std::memcmp(main->m_pDay, before.data(), sizeof(StockDay) * kBars), 0)
      << "the earlier bars, marks and adjustment included, are as they were";

  // Each indicator's newest value against a fresh evaluation of the same bars.
  std::vector<StockDay> now(main->m_pDay, main->m_pDay + main->m_nDayCount);
  int compared = 0;
  for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) {
    CDrawTechKLine* f = page_->GetFigure(i);
    CTechAnalysisObj* t = f->GetTechAnaObj();
    if (t == nullptr || t->IsPKLine() || t->GetSize() == 0 || !f->IsShow()) continue;
    f->RecalcIndicator(&view_);
    std::vector<double> live;
    for (int k = 0; k < t->GetSize(); ++k) {
      CLineProperty* line = t->GetDataAt(k);
      ASSERT_GE(line->GetSize(), (int)now.size()) << t->GetName();
      live.push_back(line->m_pData[now.size() - 1].m_dData);
    }
    CKqDataSource fresh(nullptr, 0x120000);
    fresh.SetAsk(nullptr, kr::eval::kPeriodDay);
    fresh.SetDay(now.data(), (int)now.size(), page_->m_nVolumeDivisor, 0, 0, page_->m_nPriceUnit, page_->m_nPriceDecimal);
    CKqDataSource* shared = GetJwDataSource();
    SetJwDataSource(&fresh);
    CTechAnalysisObj* scratch = CTechAnalysisObj::GetTechAnalysisObj(t->GetName(), 0);
    ASSERT_NE(scratch, nullptr);
    ASSERT_EQ(scratch->UpDate(t->GetName(), 1), 1);
    scratch->SetValueNumber((int)now.size());
    scratch->CalculateValue(now.data(), 0, (int)now.size());
    SetJwDataSource(shared);
    ASSERT_EQ(scratch->GetSize(), t->GetSize());
    for (int k = 0; k < t->GetSize(); ++k)
      EXPECT_NEAR(live[k], scratch->GetDataAt(k)->m_pData[now.size() - 1].m_dData, 1e-6)
          << t->GetName() << " line " << k;
    delete scratch;
    ++compared;
  }
  EXPECT_GE(compared, 2) << "VOL and MACD at least";

  for (INT_PTR i = 0; i < events->GetSize(); ++i)
    if (events->GetAt(i) == event) events->RemoveAt(i);
  delete event;
  if (!hadTable) CStockManager::DelChuQuanData(1);
  CKqBourseInfo::DelBourseInfo(0x1101);
}

// A pushed answer through the view: the page finds its stock's record wherever it stands
// among the records, the first one included, and leaves a push without it alone. The
// first push of the page's stock takes the day's totals, the next one opens today's bar.
TEST_F(KLinePageData, PushedRecordsAreFoundAtAnyPlace) {
  const uint32_t tradingDay = (uint32_t)TradingDays(1, CTime(2025, 1, 2, 0, 0, 0) + CTimeSpan(180, 0, 0, 0))[0];
  ASSERT_NE(sysbench_test::AddMarket(0x1100, tradingDay, {{0x1101, "A", 1000}},
                                     {{0x1101, "600000", "\xC6\xD6\xB7\xA2", 12000}}),
            nullptr);
  CodeInfo other = stock_.m_stockCode;
  std::memcpy(other.m_code, "600001", 6);
  // Head of 20 bytes with the record count at 16; per record the code, 24 bytes of other
  // data (the minute first) and a stock's 112-byte quote.
  auto push = [&](const std::vector<CodeInfo>& codes, int32_t last, int32_t volume) {
    constexpr int kRecord = CommRealTimeData::kHeadSize + 112;
    std::vector<char> bytes(20 + kRecord * codes.size(), 0);
    reinterpret_cast<DataHead*>(bytes.data())->m_type = 0x0A01;
    const int32_t count = (int32_t)codes.size();
    std::memcpy(bytes.data() + 16, &count, 4);
    for (size_t i = 0; i < codes.size(); ++i) {
      char* r = bytes.data() + 20 + kRecord * i;
      std::memcpy(r, &codes[i], sizeof(CodeInfo));
      const uint16_t minute = 30;
      std::memcpy(r + 8, &minute, 2);
      char* q = r + CommRealTimeData::kHeadSize;
      for (auto [offset, v] : {std::pair{0, last}, {4, last + 100}, {8, last - 100}, {12, last}, {16, volume}})
        std::memcpy(q + offset, &v, 4);
      const float amount = (float)volume * (float)last / 1000.0f;
      std::memcpy(q + 20, &amount, 4);
    }
    Deliver(std::move(bytes));
  };
  view_.AddObject(page_);
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  ASSERT_EQ(main->m_nSrcCount, kBars);

  const struct {
    const char* what;
    std::vector<CodeInfo> codes;
    bool taken;
  } cases[] = {
      {"another stock only", {other}, false},
      {"the page's stock first", {stock_.m_stockCode, other}, true},
      {"the page's stock second", {other, stock_.m_stockCode}, true},
  };
  for (const auto& c : cases) {
    main->m_lLastVolume = 0;
    push(c.codes, 12550, 1000000);
    EXPECT_EQ(main->m_lLastVolume, c.taken ? 1000000 : 0) << c.what;
  }
  push({stock_.m_stockCode}, 12700, 1200000);
  ASSERT_EQ(main->m_nSrcCount, kBars + 1) << "today's bar opened";
  EXPECT_EQ((uint32_t)main->m_pSrcDay[kBars].m_lDate, tradingDay);
  EXPECT_EQ(main->m_pSrcDay[kBars].m_lClosePrice, 12700);
  push({stock_.m_stockCode}, 12650, 1300000);
  EXPECT_EQ(main->m_nSrcCount, kBars + 1) << "a later push moves that bar";
  EXPECT_EQ(main->m_pSrcDay[kBars].m_lClosePrice, 12650);
  view_.RemoveAllObj();
  CKqBourseInfo::DelBourseInfo(0x1101);
}

// An information index answer about the page's stock marks the bar of each item's date
// (the date behind the record's three leading bytes); one about another stock does not.
TEST_F(KLinePageData, InformationItemsMarkTheirBars) {
  view_.AddObject(page_);
  page_->m_nVolumeDivisor = 100;  // shares in hands, not the period code
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  auto infoAnswer = [&](const CodeInfo& code, int32_t date) {
    std::vector<char> bytes(sizeof(InfoAnswerHead) + sizeof(InfoIndex), 0);
    auto* head = reinterpret_cast<InfoAnswerHead*>(bytes.data());
    head->m_nType = kInfoIndexRequest;
    head->m_cIndex = (uint8_t)GetPacketIndex(0);
    head->m_code = code;
    std::strcpy(head->m_szUnion, "%s盘后资讯路径;p;k;f");
    head->m_lDataLength = sizeof(InfoIndex);
    auto* item = reinterpret_cast<InfoIndex*>(bytes.data() + sizeof(InfoAnswerHead));
    item->m_lDate = date;
    std::strcpy(item->m_szTitle, "notice");
    return bytes;
  };
  StockUserInfo other = stock_;
  std::memcpy(other.m_stockCode.m_code, "600036", 6);
  Deliver(infoAnswer(other.m_stockCode, days_[40].m_lDate));
  EXPECT_EQ(page_->GetDynNewsData(), nullptr) << "another stock's items";
  Deliver(infoAnswer(stock_.m_stockCode, days_[50].m_lDate));
  ASSERT_NE(page_->GetDynNewsData(), nullptr);
  EXPECT_EQ(main->m_pDay[50].m_nMark & 0x2001, 0x2001);
  EXPECT_EQ(main->m_pDay[49].m_nMark & 0x0001, 0);
  EXPECT_EQ(main->m_pDay[40].m_nMark & 0x0001, 0);
  // The formula engine got the remade bars with the volume divisor: VOL reads volume / 100.
  {
    CKqDataSource fresh(nullptr, 0x120000);
    fresh.SetDay(main->m_pDay, main->m_nDayCount, page_->m_nVolumeDivisor, 0, 0, page_->m_nPriceUnit,
                 page_->m_nPriceDecimal);
    const kr::eval::Bars& got = GetJwDataSource()->GetBars();
    ASSERT_EQ(got.vol.size(), fresh.GetBars().vol.size());
    EXPECT_EQ(got.vol, fresh.GetBars().vol);
  }
  // Another stock: the items were the old one's.
  view_.RemoveAllObj();
  page_->SetStockInfo(&other);
  EXPECT_EQ(page_->GetDynNewsData(), nullptr);
}

// Answers addressed to the page count while their index is one the page issued; reading
// the local file issues nothing.
TEST_F(KLinePageData, OnlyIssuedIndexesAreThePagesAnswers) {
  view_.AddObject(page_);
  AnalisysObjData* main = page_->GetMainData();
  ASSERT_EQ(page_->ReadLocalData(&stock_), 0);  // no file: nothing read, nothing issued
  const uint8_t mine = (uint8_t)GetPacketIndex(1);
  page_->RequestDayLineData(&stock_, 6, 0, -1, 1, mine);
  GetPacketIndex(1);  // a quote table asks later
  Deliver(Answer(0x0414, 0, {20250105}));
  EXPECT_FALSE(main->IsSave()) << "index 0 was never sent";
  Deliver(Answer(0x0414, mine, {20250106}));
  ASSERT_TRUE(main->IsSave()) << "the page's own answer survives the later request";
  EXPECT_EQ(main->m_pSrcDay[0].m_lDate, 20250106);
  view_.RemoveAllObj();
}

// Bars the host read from its own disk: kept with the disk flag, except for the 15, 30 and
// 60 minute periods. After the end of history Left asks nothing more.
TEST_F(KLinePageData, DiskAnswersAndTheEndOfHistory) {
  view_.AddObject(page_);
  AnalisysObjData* main = page_->GetMainData();
  frame_.m_bDisk = 1;
  for (int period : {3, 4, 5}) {
    page_->m_nPeriod = period;
    Deliver(Answer(0x0414, (uint8_t)GetPacketIndex(0), {20250106}));
    EXPECT_FALSE(main->IsSave()) << "period " << period;
  }
  page_->m_nPeriod = 6;
  Deliver(Answer(0x0414, (uint8_t)GetPacketIndex(0), {20250106, 20250107}));
  ASSERT_EQ(main->m_nSrcCount, 2);
  EXPECT_EQ(main->m_pSrcDay[1].m_nMark & 0x0800, 0x0800);
  EXPECT_EQ(page_->GetReqDayData()->m_nDiskCount, 2);
  frame_.m_bDisk = 0;

  // Left asks for more history by the bar count it stores in the request.
  ReqDayData* req = page_->GetReqDayData();
  req->m_nDayCount = 0;
  ASSERT_EQ(page_->OnKey(VK_LEFT, 0, 0), 1);
  EXPECT_GT(req->m_nDayCount, 0) << "more history is asked while the server has some";
  Deliver(Answer(0x0206, (uint8_t)GetPacketIndex(0), {}));
  EXPECT_EQ(req->m_lBeginPosition, -1);
  req->m_nDayCount = 0;
  EXPECT_EQ(page_->OnKey(VK_LEFT, 0, 0), 1);
  EXPECT_EQ(req->m_nDayCount, 0) << "nothing asked past the end of history";
  view_.RemoveAllObj();
}

TEST_F(KLinePageData, DataBoxTurnoverAndDetailReport) {
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  int layout = 0;
  CStringArray* rows = page_->MakeBoxTexts(days_[5], days_[4].m_lClosePrice, layout);
  // Date, four prices, placeholder, volume, amount, change, turnover (no capital known:
  // 0), the last field, amplitude, cursor value.
  ASSERT_EQ(rows->GetSize(), 13);
  EXPECT_EQ(layout, 4);
  char zero[32] = {};
  CKqDrawObj::LongToString(0, 0, 1, 0, zero, 4);
  EXPECT_EQ((*rows)[9], CString(zero));
  delete rows;

  // With the cursor on the newest bar, an answer that moves that bar refreshes the box.
  page_->OnChar(VK_LEFT, 1, 0, &view_);
  page_->OnChar(VK_END, 1, 0, &view_);
  ASSERT_EQ(page_->GetCursorPos(), kBars - 1);
  ASSERT_NE(page_->GetBox(), nullptr);
  std::vector<StockDay> moved(days_.end() - 1, days_.end());
  moved[0].m_lClosePrice += 777;
  moved[0].m_lMaxPrice = std::max(moved[0].m_lMaxPrice, moved[0].m_lClosePrice);
  page_->HandleDayData(main, moved.data(), 1, &view_, 0, 1);
  ASSERT_EQ(page_->GetCursorPos(), kBars - 1);
  char close[96] = {};
  CKqDrawObj::LongToString(moved[0].m_lClosePrice, days_[kBars - 2].m_lClosePrice, page_->m_nPriceUnit,
                           page_->m_nPriceDecimal, close, 0);
  ASSERT_GE(page_->GetBox()->GetTexts().GetSize(), 5);
  EXPECT_EQ(page_->GetBox()->GetTexts()[4], CString(close)) << "the box shows the new close";

  ASSERT_EQ(page_->OnKey(VK_F1, 0, 0), 1);
  EXPECT_EQ(view_.m_nDetail, 1);
  EXPECT_EQ(view_.m_detail.m_nPageType, 101);
  EXPECT_EQ(view_.m_detail.m_pBars, main->m_pDay);
  ASSERT_NE(view_.m_detail.m_pCount, nullptr);
  EXPECT_EQ(*view_.m_detail.m_pCount, kBars);
  EXPECT_EQ(view_.m_detail.m_pStock, page_->GetStock());
}

}  // namespace

namespace {

std::string g_infoRequest;
WNDPROC g_frameProc = nullptr;

LRESULT CALLBACK CatchInfoRequest(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == EXPRESS_ZiXun_Data_Request) {
    g_infoRequest.assign(reinterpret_cast<const char*>(l), (size_t)w);
    return 1;
  }
  return CallWindowProc(g_frameProc, h, m, w, l);
}

// The information index over HTTP: the request goes to the host frame's window once, under
// the next information request index; an answer under another index is not the page's.
TEST_F(KLinePageData, InformationIndexAskedOfTheHostFrame) {
  g_infoRequest.clear();
  g_frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(frame_.GethWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CatchInfoRequest)));
  const uint8_t next = (uint8_t)(GetZetHttpDataReqIndex(0) + 1);
  page_->RequestZiIndexData();
  page_->RequestZiIndexData();  // asked already
  SetWindowLongPtr(frame_.GethWnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  ASSERT_EQ(g_infoRequest.size(), 30u);
  EXPECT_EQ(kr::test::GetLe16(g_infoRequest, 0), 0x1102);
  EXPECT_EQ((uint8_t)g_infoRequest[2], next);
  EXPECT_EQ(kr::test::GetLe16(g_infoRequest, 18), 0xFFFF);
  EXPECT_EQ(kr::test::GetLe16(g_infoRequest, 20), 1);
  EXPECT_EQ(g_infoRequest.substr(22, 8), std::string(reinterpret_cast<const char*>(&stock_.m_stockCode), 8));
  EXPECT_EQ((uint8_t)GetZetHttpDataReqIndex(0), next);

  // An answer under an older index leaves the page without items.
  std::vector<char> answer = Answer(0x0102, (uint8_t)(next - 1), {});
  std::vector<char> rec = EventRecord(answer);
  page_->OnHttpUpdateData(rec.data(), &view_);
  EXPECT_EQ(page_->GetDynNewsData(), nullptr);
}

}  // namespace

namespace {

// Formulas meant for the price pane: dropped again they take their figure away, another
// one of their kind takes its place; a replace drop puts a formula on the figure it lands
// on.
TEST_F(KLinePageData, PricePaneFormulaDrops) {
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  auto names = [&] {
    std::vector<CString> out;
    CDragObjManager* pane = page_->GetPane(0);
    for (int i = 0; i < pane->GetCount(); ++i) {
      auto* f = dynamic_cast<CDrawTechKLine*>(pane->GetObjByPos((short)i));
      if (f != nullptr && f->IsShow() && f->GetTechAnaObj() != nullptr) out.push_back(f->GetTechAnaObj()->GetName());
    }
    return out;
  };
  auto drop = [&](const char* name, UINT kind) {
    CExpression* e = GetZetPublicData()->GetExpress(name, 1);
    EXPECT_NE(e, nullptr) << name;
    CCutTechAnalysis::FormulaDrop rec{14, 0, e};
    return page_->OnDragData(kind, (LPARAM)&rec);
  };
  using V = std::vector<CString>;
  ASSERT_EQ(names(), (V{"KLINE", "MA"}));
  EXPECT_NE(drop("BOLL", 0), 0);
  EXPECT_EQ(names(), (V{"KLINE", "BOLL"})) << "another price-pane formula takes MA's place";
  EXPECT_EQ(page_->GetPaneCount(), 3);
  EXPECT_NE(drop("BOLL", 0), 0);
  EXPECT_EQ(names(), (V{"KLINE"})) << "the same formula again takes its figure away";
  EXPECT_NE(drop("EXPMA", 0), 0);
  EXPECT_EQ(names(), (V{"KLINE", "EXPMA"})) << "on a pane without one it joins the price pane";
  EXPECT_EQ(page_->GetPaneCount(), 3);

  // Replace: the indicator pane under the pointer (none here: the current indicator).
  CDrawTechKLine* macd = page_->GetBottomFigure();
  ASSERT_NE(macd->GetTechAnaObj(), nullptr);
  ASSERT_EQ(macd->GetTechAnaObj()->GetName(), "MACD");
  page_->SetActive(macd);
  EXPECT_NE(drop("KDJ", 12), 0);
  EXPECT_EQ(page_->GetBottomFigure()->GetTechAnaObj()->GetName(), "KDJ");
  EXPECT_EQ(page_->GetPaneCount(), 3) << "no pane added";
}

}  // namespace

namespace {

// The value at the pointer's height stands in the axis margin beside the pane under the
// pointer; the keyboard's cross-hair has no such tip.
TEST_F(KLinePageData, ValueTipInTheAxisMargin) {
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  page_->SetTipSwitch(1);
  ASSERT_EQ(page_->AddObjToView(&view_, 1), 1);
  CDrawTip* tip = page_->GetVerTip();
  ASSERT_NE(tip, nullptr);
  GetZetPublicData()->RemoveStyle(0x200 | 0x100000);
  CDrawTechKLine* volume = page_->GetPane(1)->GetFirst() != nullptr
                               ? static_cast<CDrawTechKLine*>(page_->GetPane(1)->GetFirst())
                               : nullptr;
  ASSERT_NE(volume, nullptr);
  const CRect chart = volume->GetChartRect();
  const CPoint pt(chart.CenterPoint());
  page_->MouseMove(0, pt, nullptr);
  ASSERT_TRUE(tip->IsShow());
  CRect margin = volume->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_LEFT);
  if (margin.Width() <= 0) margin = volume->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_RIGHT);
  ASSERT_GT(margin.Width(), 0);
  EXPECT_EQ(tip->GetRect().left, margin.left);
  EXPECT_EQ(tip->GetRect().right, margin.right);
  EXPECT_EQ(tip->GetRect().CenterPoint().y, pt.y);
  MouseTipTextInfo info;
  CPoint at = pt;
  ASSERT_TRUE(volume->GetLinear()->GetTipText(&info, 0, at));
  EXPECT_EQ(tip->GetText(), info.m_strValue);
  EXPECT_FALSE(tip->GetText().IsEmpty());

  GetZetPublicData()->AddStyle(0x200);
  page_->MouseMove(0, pt, nullptr);
  EXPECT_FALSE(tip->IsShow()) << "hidden in keyboard cross-hair mode";
  GetZetPublicData()->RemoveStyle(0x200);
  view_.RemoveAllObj();
}

}  // namespace

namespace {

// Under the inverse rate every later recompute (more history, an overlay's answer, a
// refresh) converts the rebuilt bars once more, hands the main set to the formula engine and
// gives every figure the new block: the old one is freed (valgrind sees no invalid read) and
// MA stands on the converted closes.
TEST_F(KLinePageData, InverseRateHoldsOverEveryRecompute) {
  view_.AddObject(page_);
  page_->m_nPriceUnit = 1000;  // as the stock table has it for a share
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  StockUserInfo other = stock_;
  std::memcpy(other.m_stockCode.m_code, "600036", 6);
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    ASSERT_EQ(page_->AddObjByCode(&other, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr), 0);
  }
  ASSERT_EQ(page_->GetAnalisysDataList()->GetSize(), 2);
  AnalisysObjData* overlay = (*page_->GetAnalisysDataList())[1];
  page_->MenuMsg(28734, 0);
  ASSERT_TRUE(page_->IsFanHuiLv());

  auto ma = [&]() -> CDrawTechKLine* {
    for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i)
      if (CTechAnalysisObj* t = page_->GetFigure(i)->GetTechAnaObj(); t != nullptr && t->GetName() == "MA")
        return page_->GetFigure(i);
    return nullptr;
  };
  int overlayShown = 0;
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    // Laid out and painted as the view would: every figure ranges and draws its bars (a
    // freed block shows here).
    page_->ReSize(CRect(0, 0, 800, 600), &view_, 0);
    for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) page_->GetFigure(i)->RecalcIndicator(&view_);
    charttest::Raster raster(800, 600, RGB(0, 0, 0));
    for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) {
      CDrawTechKLine* f = page_->GetFigure(i);
      if (!f->IsShow()) continue;
      CRect rect = f->GetRect();
      f->Draw(raster.dc(), rect);
    }
    page_->Draw(raster.dc());
    // The day page's current bars are its base bars at the inverse rate, once.
    ASSERT_EQ(main->m_nDayCount, main->m_nSrcCount);
    for (int i = 0; i < main->m_nDayCount; ++i)
      ASSERT_EQ(main->m_pDay[i].m_lClosePrice, klinepage::InversePrice(main->m_pSrcDay[i].m_lClosePrice, 1000)) << i;
    // The overlay, on the main dates, likewise.
    int shown = 0;
    for (int i = 0; i < overlay->m_nDayCount; ++i) {
      const StockDay& b = overlay->m_pDay[i];
      if (b.m_lDate == 0x7FFFFFFF) continue;
      const StockDay* src = std::find_if(overlay->m_pSrcDay, overlay->m_pSrcDay + overlay->m_nSrcCount,
                                         [&](const StockDay& s) { return s.m_lDate == b.m_lDate; });
      ASSERT_NE(src, overlay->m_pSrcDay + overlay->m_nSrcCount);
      EXPECT_EQ(b.m_lClosePrice, klinepage::InversePrice(src->m_lClosePrice, 1000)) << i;
      ++shown;
    }
    // Every figure reads the block of its set as it stands now.
    for (INT_PTR i = 0; i < page_->GetFigureCount(); ++i) {
      CDrawTechKLine* f = page_->GetFigure(i);
      const AnalisysObjData* own = f->GetAnalisysData() != nullptr ? f->GetAnalisysData() : main;
      if (f->GetPKLineData() != nullptr) { EXPECT_EQ(f->GetPKLineData(), own->m_pDay) << "figure " << i; }
    }
    // The formula engine reads the converted closes; MA is the mean of them.
    const kr::eval::Bars& bars = GetJwDataSource()->GetBars();
    ASSERT_EQ((int)bars.Size(), main->m_nDayCount);
    EXPECT_NEAR(bars.close[main->m_nDayCount - 1], main->m_pDay[main->m_nDayCount - 1].m_lClosePrice / 1000.0, 1e-3);
    CDrawTechKLine* f = ma();
    ASSERT_NE(f, nullptr);
    CTechAnalysisObj* t = f->GetTechAnaObj();
    f->RecalcIndicator(&view_);
    CLineProperty* line = t->GetDataAt(0);
    const int n = main->m_nDayCount;
    ASSERT_GE(line->GetSize(), n);
    std::vector<StockDay> now(main->m_pDay, main->m_pDay + n);
    CKqDataSource fresh(nullptr, 0x120000);
    fresh.SetAsk(nullptr, kr::eval::kPeriodDay);
    fresh.SetDay(now.data(), n, page_->m_nVolumeDivisor, 0, 0, page_->m_nPriceUnit, page_->m_nPriceDecimal);
    CKqDataSource* shared = GetJwDataSource();
    SetJwDataSource(&fresh);
    std::unique_ptr<CTechAnalysisObj> scratch(CTechAnalysisObj::GetTechAnalysisObj("MA", 0));
    ASSERT_NE(scratch, nullptr);
    ASSERT_EQ(scratch->UpDate("MA", 1), 1);
    scratch->SetValueNumber(n);
    scratch->CalculateValue(now.data(), 0, n);
    SetJwDataSource(shared);
    EXPECT_NEAR(line->m_pData[n - 1].m_dData, scratch->GetDataAt(0)->m_pData[n - 1].m_dData, 1e-6);
    overlayShown = shown;
  };
  check("switched on");

  // More history: bars before the first.
  const std::vector<int32_t> earlier = TradingDays(20, CTime(2024, 11, 1, 0, 0, 0));
  Deliver(Answer(0x0414, (uint8_t)GetPacketIndex(0), earlier));
  ASSERT_EQ(main->m_nSrcCount, kBars + 20);
  check("more history");

  // The overlay's own answer: its bars on half the main dates.
  std::vector<int32_t> half;
  for (int i = 0; i < kBars; i += 2) half.push_back(days_[i].m_lDate);
  std::vector<char> bytes = Answer(0x0414, (uint8_t)GetPacketIndex(0), half);
  std::memcpy(&reinterpret_cast<DataHead*>(bytes.data())->m_privateKey.m_code, &other.m_stockCode, sizeof(CodeInfo));
  Deliver(std::move(bytes));
  ASSERT_GT(overlay->m_nSrcCount, 0);
  check("an overlay answer");
  EXPECT_EQ(overlayShown, (int)half.size());

  // A refresh rebuilds everything from the base bars.
  page_->Refresh(&view_, JW_USER_UPDATEDATA, 0);
  check("a refresh");

  // Off again: the plain prices.
  page_->MenuMsg(28734, 0);
  // Up to rounding: one step of the truncated inverse is price² / unit² at this price.
  const double p = main->m_pSrcDay[kBars].m_lClosePrice;
  EXPECT_NEAR(main->m_pDay[kBars].m_lClosePrice, p, p * p / 1e6 + 1);
  view_.RemoveAllObj();
}

}  // namespace

namespace {

// An indicator that needs `bars` bars before its first value.
class NeedsBars : public charttest::TestIndicator {
 public:
  explicit NeedsBars(int bars) {
    m_nParamCount = 1;
    m_pParam = new int32_t[1]{bars};
  }
};

// Down at zoom level 0 (every bar shown) applies level 0 again: the figures then lack the
// bars their indicators need before the first one, and more history is asked as for Left.
TEST_F(KLinePageData, DownAtTheWidestZoomAsksForMoreHistory) {
  view_.AddObject(page_);
  constexpr int kMany = 800;  // more than the narrowest cells hold
  std::vector<StockDay> many = charttest::WalkingDays(kMany, {77, 12000, 0, 250, 240, 40000, 90000});
  const std::vector<int32_t> dates = TradingDays(kMany, CTime(2021, 1, 4, 0, 0, 0));
  for (int i = 0; i < kMany; ++i) many[i].m_lDate = dates[i];
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, many.data(), kMany, &view_, 0, 1);
  for (int i = 0; i < 20 && page_->GetZoomLevel() != 0; ++i) page_->OnKey(VK_DOWN, 0, 0);
  ASSERT_EQ(page_->GetZoomLevel(), 0);
  ReqDayData* req = page_->GetReqDayData();
  req->m_nDayCount = 0;
  page_->m_nHistoryGate = 0;  // the answers to the earlier steps' requests came
  // The bottom indicator reads 26 bars before its first value, as MACD's long average does.
  CDrawTechKLine* bottom = page_->GetBottomFigure();
  ASSERT_NE(bottom, nullptr);
  ASSERT_TRUE(bottom->SetTechAnaObj(new NeedsBars(26), &view_, 1000, 2));
  ASSERT_EQ(page_->OnKey(VK_DOWN, 0, 0), 1);
  EXPECT_EQ(page_->GetZoomLevel(), 0);
  EXPECT_GT(req->m_nDayCount, 0) << "more history asked";
  view_.RemoveAllObj();
}

// The stock's drawn lines come with its first bars, once: later answers add none.
TEST_F(KLinePageData, TheDrawnLinesComeWithTheFirstBars) {
  view_.AddObject(page_);
  CDrawTechKLine* k = page_->GetTopFigure();
  ASSERT_NE(k, nullptr);
  // A save never makes the drawn-line folder; loading the lines makes it.
  CKqFilePath::GetPath(1);
  const CString path = CKqMinuteFigure::GetDrawLineFile(&stock_);
  CDrawLine* trend = k->GetDrawLineObj(30077, CRect(10, 10, 100, 100));
  ASSERT_NE(trend, nullptr);
  trend->SetToolID(30077);
  k->m_lsDrawObj.AddTail(trend);
  ASSERT_EQ(k->SaveDrawLine(&stock_, 1), 1);
  k->DrawObjOperate(&view_, DrawDeleteAll, 1);
  ASSERT_EQ(k->m_lsDrawObj.GetCount(), 0);
  Deliver(Answer(0x0414, (uint8_t)GetPacketIndex(0), {20250106, 20250107}));
  ASSERT_TRUE(page_->GetMainData()->IsSave());
  EXPECT_EQ(k->m_lsDrawObj.GetCount(), 1);
  Deliver(Answer(0x0414, (uint8_t)GetPacketIndex(0), {20250108}));
  EXPECT_EQ(k->m_lsDrawObj.GetCount(), 1) << "once";
  view_.RemoveAllObj();
  ::DeleteFile(path);
}

}  // namespace

namespace {

// The moving cost at a bar: computed on the K-line's price range into the settings every
// page shares (the distribution drawn in the price pane), only on day bars.
TEST_F(KLinePageData, TheMovingCostIsComputedAtTheBar) {
  view_.AddObject(page_);
  AnalisysObjData* main = page_->GetMainData();
  page_->HandleDayData(main, days_.data(), kBars, &view_, 0, 1);
  GetZetPublicData()->AddStyle(0x200000);
  kqmovecost::MoveCostConfig& cost = CCutTechAnalysis::GetMoveCostConfig();
  cost.m_bValid = 0;
  page_->UpdateCostData(nullptr, kBars - 1);
  EXPECT_TRUE(cost.m_bValid) << "computed at the newest bar";
  cost.m_bValid = 0;
  page_->m_nPeriod = 5;
  page_->UpdateCostData(nullptr, kBars - 1);
  EXPECT_FALSE(cost.m_bValid) << "not on minute bars";
  page_->m_nPeriod = 6;
  GetZetPublicData()->RemoveStyle(0x200000);
  view_.RemoveAllObj();
}

}  // namespace
