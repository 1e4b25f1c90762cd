// The K-line figure's data side: real-time and loaded bars, the indicator it binds, the
// bars it asks for, the price searches and the interval statistics.
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <memory>
#include <vector>

#include "../graphics/graphics_test_support.h"
#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "FinanceData.h"
#include "PublicData.h"
#include "TestFrame.h"
#include "TestView.h"
#include "test_indicator.h"

namespace {

using charttest::TestIndicator;

// Swaps the indicator the base constructor made for a TestIndicator, whose extremes a test sets
// and whose calculate calls it can read back. The figure owns that object; the member indicator
// only borrows it.
class KLine : public CDrawTechKLine {
 public:
  KLine(const CRect& rect, CKqView* view) : CDrawTechKLine(rect, CRect(0, 0, 0, 0), 0, 0) {
    SetParent(view);
    // The base's own indicator has to go first, because overwriting m_pTechObj would leak it.
    delete m_pTechObj;
    indicator = new TestIndicator;
    indicator->SetPKLine(this);
    m_pTechObj = indicator;
  }
  // Sets the bar count directly instead of through OnUpdate, so a test can bind more bars than the
  // figure knows of and let a later update bring in the rest.
  void Load(AnalisysObjData* data, int bars, int zoom) {
    SetAnalisysData(data);
    m_nHoriPoints = bars;
    SetHoriCellWidth(zoom, nullptr, nullptr, -1);
  }
  // Takes a position on screen, counted from the first visible bar, not a bar index. There is no
  // range check.
  float X(int cell) const { return m_pMinutePos[cell].m_fX; }
  TestIndicator* indicator = nullptr;
};

// Keeps the rectangle of every repaint request.
class RecordingView : public CTestView {
 public:
  // Reads the rectangle at the moment of the request, so what the figure does later cannot change
  // the recorded one.
  void InvalObject(CKqBase* obj) override {
    rects.push_back(obj->GetInvalidRect());
    CTestView::InvalObject(obj);
  }
  std::vector<CRect> rects;
};

const CRect kRect(0, 0, 554, 320);

// days_ owns the bars; data_ and the update records only point into it. The figures are locals of
// the tests, so they are destroyed before the view and the bars they use.
class KLineData : public ::testing::Test {
 protected:
  void SetUp() override {
    charttest::FilledSettings();
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
  }
  // count plain bars, dated one a day.
  AnalisysObjData* Days(int count) {
    days_.assign(count, StockDay{});
    for (int i = 0; i < count; ++i) {
      // Plain integer addition: bar 31 gets 20200132. The dates rise but are not calendar days, so
      // the tests that look up dates use kWeek instead.
      days_[i].m_lDate = 20200101 + i;
      days_[i].m_lOpenPrice = days_[i].m_lClosePrice = 1000;
      days_[i].m_lMaxPrice = 1100;
      days_[i].m_lMinPrice = 900;
    }
    return Bind();
  }
  // Takes the vector's address and length as they are now; a later reallocation is not followed.
  AnalisysObjData* Bind() {
    data_.m_nDayCount = static_cast<int>(days_.size());
    data_.m_pDay = days_.data();
    return &data_;
  }
  // count is the total number of bars after the update and first the index of the first changed
  // one: 300 and 299 change the newest bar, 301 and 300 append one.
  OnUpdateRecord Update(uint16_t kind, int count, int first) {
    return OnUpdateRecord{kind, count, first, days_.data()};
  }

  RecordingView view_;
  std::vector<StockDay> days_;
  AnalisysObjData data_;
};

TEST_F(KLineData, RealTimeHighAboveTheRangeWidensItAndRepaintsTheFigure) {
  KLine f(kRect, &view_);
  f.Load(Days(300), 300, 6);
  const int cells = f.GetHoriCellNum();
  f.indicator->SetExtremes(100, 200);
  f.ScrollTo(&view_, 300 - cells);  // the newest bar in the last cell
  ASSERT_EQ(f.GetLastPoint(), 300);

  // Only the maximum leaves the old range of 100 to 200. The higher minimum of 120 must not narrow
  // it, which gives 100 to 250.
  f.indicator->SetExtremes(120, 250);
  view_.rects.clear();
  OnUpdateRecord rt = Update(kOnUpdateRealTime, 300, 299);
  f.OnUpdate(&rt, &view_, 0);
  EXPECT_DOUBLE_EQ(f.GetMinValue().m_dData, 100);  // the union of both ranges
  EXPECT_DOUBLE_EQ(f.GetMaxValue().m_dData, 250);
  ASSERT_EQ(view_.rects.size(), 1u);
  // The qualified call bypasses virtual dispatch and so yields the base class's rectangle,
  // whatever the figure's own version returns at that moment.
  EXPECT_EQ(view_.rects[0], f.CKqBase::GetInvalidRect()) << "the whole figure";
  // Without visibleOnly the indicator recalculates from the changed bar.
  ASSERT_FALSE(f.indicator->calculateCalls.empty());
  EXPECT_EQ(f.indicator->calculateCalls.back().begin, 299);
  EXPECT_EQ(f.indicator->calculateCalls.back().end, 300);

  // Inside the range: only the last two bars, widened by the body, are repainted.
  f.indicator->SetExtremes(130, 240);
  // Requests pile up in the view, so the list is emptied before each update whose repaints are
  // counted.
  view_.rects.clear();
  f.OnUpdate(&rt, &view_, 1);
  EXPECT_DOUBLE_EQ(f.GetMinValue().m_dData, 100);
  EXPECT_DOUBLE_EQ(f.GetMaxValue().m_dData, 250);
  ASSERT_EQ(view_.rects.size(), 1u);
  const CRect r = view_.rects[0];
  // The newest bar sits in cell cells - 1. The strip must cover the full bodies of the last two
  // cells, yet start to the right of the middle of the third from last.
  EXPECT_LE(r.left, f.X(cells - 2) - f.GetBodyWidth() / 2);
  EXPECT_GT(r.left, f.X(cells - 3));
  EXPECT_GE(r.right, f.X(cells - 1) + f.GetBodyWidth() / 2);
  EXPECT_EQ(f.indicator->calculateCalls.back().begin, f.GetFirstPoint()) << "visible bars only";
  EXPECT_EQ(f.indicator->calculateCalls.back().end, 300);
}

TEST_F(KLineData, AnAppendedBarScrollsByOneWhileTheNewestBarsShow) {
  KLine f(kRect, &view_);
  // 301 bars are in memory but the figure is told of 300, so the first update's count of 301 makes
  // exactly one new bar.
  f.Load(Days(301), 300, 6);
  const int cells = f.GetHoriCellNum();
  f.indicator->SetExtremes(100, 200);
  f.ScrollTo(&view_, 300 - cells);

  OnUpdateRecord rt = Update(kOnUpdateRealTime, 301, 300);
  f.OnUpdate(&rt, &view_, 0);
  EXPECT_EQ(f.GetDayCount(), 301);
  EXPECT_EQ(f.GetFirstPoint(), 301 - cells);
  EXPECT_EQ(f.GetLastPoint(), 301);

  // Two bars in one update: the chart still ends on the newest.
  days_.resize(303, days_.back());
  // The record is built again after the resize, since growing the vector can move the bars and
  // leave the old record's pointer dangling.
  rt = Update(kOnUpdateRealTime, 303, 301);
  f.OnUpdate(&rt, &view_, 0);
  EXPECT_EQ(f.GetFirstPoint(), 303 - cells);
  EXPECT_EQ(f.GetLastPoint(), 303);

  // Scrolled back in history, a new bar moves nothing.
  f.ScrollTo(&view_, 100);
  rt = Update(kOnUpdateRealTime, 301, 300);
  f.OnUpdate(&rt, &view_, 0);
  EXPECT_EQ(f.GetFirstPoint(), 100);
}

TEST_F(KLineData, ALoadShowsTheNewestBarsOrThePendingFirstPoint) {
  struct {
    int pending;
    int expectFirst;  // -1: the newest bars
    int expectPending;
  } const cases[] = {
      {-1, -1, -1},
      {50, 50, -1},     // the other K-line's first point, restored once
      {295, 7, 295},    // does not fit yet: the first point stays, the pending one waits
  };
  for (const auto& c : cases) {
    KLine f(kRect, &view_);
    // Starts with 10 bars scrolled to 7, a position that neither the newest bars nor the pending
    // 50 would give. Finding 7 after the load of 300 therefore proves that the first point stayed.
    // With 295 pending, only 5 bars would be left to fill the cells.
    f.Load(Days(300), 10, 6);
    f.indicator->SetExtremes(100, 200);
    f.ScrollTo(&view_, 7);
    f.SetPendingFirstPoint(c.pending);
    OnUpdateRecord load = Update(0x0102, 300, 0);
    f.OnUpdate(&load, &view_, 0);
    const int cells = f.GetHoriCellNum();
    EXPECT_EQ(f.GetFirstPoint(), c.expectFirst < 0 ? 300 - cells : c.expectFirst) << c.pending;
    EXPECT_EQ(f.GetPendingFirstPoint(), c.expectPending) << c.pending;
  }
}

TEST_F(KLineData, APushWithoutBarsChangesNothingALoadWithoutBarsDropsThemAndAStaleCurrentPointGoes) {
  KLine f(kRect, &view_);
  f.Load(Days(300), 300, 6);
  f.indicator->SetExtremes(100, 200);
  // Index 299 is valid for 300 bars. The empty push must leave it alone, while the load of 200
  // bars puts it out of range and resets it to -1.
  f.SetCurrentPoint(299, &view_, nullptr);
  OnUpdateRecord none = Update(kOnUpdateRealTime, 0, 0);
  f.OnUpdate(&none, &view_, 0);
  EXPECT_EQ(f.GetCurrentPoint(), 299);
  EXPECT_EQ(f.GetDayCount(), 300);

  OnUpdateRecord fewer = Update(0x0102, 200, 0);
  f.OnUpdate(&fewer, &view_, 0);
  EXPECT_EQ(f.GetCurrentPoint(), -1);
  EXPECT_EQ(f.GetDayCount(), 200);

  // A load without bars (another instrument coming) drops them, so that its bars, however
  // many, are new bars and range the figure again.
  OnUpdateRecord empty = Update(0x0102, 0, 0);
  f.OnUpdate(&empty, &view_, 0);
  EXPECT_EQ(f.GetDayCount(), 0);
  // Changed between two loads of the same 200 bars, so a range kept from before would show up as a
  // minimum of 100. The record can be used again because days_ has not been resized.
  f.indicator->SetExtremes(1, 2);
  f.OnUpdate(&fewer, &view_, 0);
  EXPECT_DOUBLE_EQ(f.GetMinValue().m_dData, 1) << "ranged over the new bars";
}

TEST_F(KLineData, ANewIndicatorReplacesTheOldAndTakesItsRange) {
  // Counts destructions in an int outside the object, which can still be read once the object is
  // gone.
  struct Counted : TestIndicator {
    explicit Counted(int* deleted) : deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
  };
  // Declared before the figure so that it outlives it: the figure's destructor may still delete a
  // Counted if the test ends early.
  int deleted = 0;
  KLine f(kRect, &view_);
  f.Load(Days(120), 120, 6);
  EXPECT_EQ(f.SetTechAnaObj(nullptr, &view_, 0, 0), 0);

  auto* first = new Counted(&deleted);
  first->GetNameProperty()->m_strName = "FIRST";
  first->SetExtremes(5, 50);
  ASSERT_EQ(f.SetTechAnaObj(first, &view_, 0, 0), 1);
  // The figure deletes the indicator it replaces, as the count further down shows for the next
  // one, so this pointer must not be used again.
  f.indicator = nullptr;
  EXPECT_EQ(f.GetTechAnaObj(), first);
  EXPECT_EQ(first->GetPKLine(), &f);
  EXPECT_EQ(f.GetPKLineName(), "FIRST0");  // with the data set's status
  EXPECT_DOUBLE_EQ(f.GetMinValue().m_dData, 5);
  EXPECT_DOUBLE_EQ(f.GetMaxValue().m_dData, 50);
  ASSERT_FALSE(first->calculateCalls.empty());
  EXPECT_EQ(first->calculateCalls.back().begin, 0);
  EXPECT_EQ(first->calculateCalls.back().end, 120);

  auto* second = new TestIndicator;
  second->SetExtremes(-1, 1);
  f.SetTechAnaObj(second, &view_, 0, 0);
  EXPECT_EQ(deleted, 1);
  // Binding an indicator takes its range afresh. A union with the former 5 to 50, as real-time
  // updates make, would leave 50 here.
  EXPECT_DOUBLE_EQ(f.GetMaxValue().m_dData, 1);
}

TEST_F(KLineData, OnlyParametersBelow360RaiseTheBarsAskedFor) {
  CPublicData& settings = *GetZetPublicData();
  settings.InitExpress(nullptr);
  auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
  ASSERT_NE(store, nullptr);
  auto* formula = new CExpression(store);
  formula->SetName("ZZNEED");
  formula->SetExpressType(1);
  store->AddExpress("ZZNEED", new CExpValue(formula));

  KLine f(kRect, &view_);
  f.Load(Days(100), 100, 6);
  // The name is what ties the figure to the stored formula; the test indicator itself knows
  // nothing of its parameters.
  f.indicator->GetNameProperty()->m_strName = "ZZNEED";
  const int cells = f.GetHoriCellNum();
  struct {
    double param;
    int extra;
  } const cases[] = {{500, 0}, {360, 0}, {250, 250}};
  // The request is the visible cells plus the parameter, less the 100 bars already loaded. With
  // 250 that is cells + 150; with 360, the first value that no longer counts, it is cells - 100,
  // which may be negative.
  for (const auto& c : cases) {
    formula->AddParamer("N", new CNumericValue(c.param));
    EXPECT_EQ(f.GetNeedDataNumber(), cells + c.extra - 100) << c.param;
  }
}

// Five trading days around a weekend.
const StockDay kWeek[] = {
    {20240102, 10000, 10500, 9800, 10200, 5000, 100, 0, 0, 0, 0},
    {20240103, 10200, 11000, 10100, 10800, 6000, 200, 0, 0, 0, 0},
    {20240104, 10800, 10900, 9500, 9600, 7000, 300, 0, 0, 0, 0},
    {20240105, 9600, 10000, 9400, 9900, 8000, 400, 0, 0, 0, 0},
    {20240108, 9900, 10300, 9800, 10100, 9000, 500, 0, 0, 0, 0},
};

TEST_F(KLineData, PriceSearchesSkipBarsWithoutValues) {
  days_.assign(std::begin(kWeek), std::end(kWeek));
  days_[1].m_lMaxPrice = 0x7FFFFFFF;  // no value: its high must not win
  KLine f(kRect, &view_);
  f.Load(Bind(), 5, 6);

  ZetDrawData low;
  EXPECT_EQ(f.GetMaxMinPrice(0, 5, 0, low), 10900);
  EXPECT_DOUBLE_EQ(low.m_dData, 9400);
  // The end index is exclusive: bars 0 and 1 are searched, and bar 2's low of 9500 would otherwise
  // beat the 9800 expected below.
  EXPECT_EQ(f.GetMaxMinPrice(0, 2, 20000, low), 20000) << "the caller's maximum carries over";
  EXPECT_DOUBLE_EQ(low.m_dData, 9800);
  // A range starting past the last bar gives 0 for both values instead of reading beyond the data.
  EXPECT_EQ(f.GetMaxMinPrice(5, 9, 0, low), 0);
  EXPECT_DOUBLE_EQ(low.m_dData, 0);

  CDispMaxMinValue lo;
  CDispMaxMinValue hi;
  CKLineChartParam param;
  // Passed in as 1 to show that the search overwrites it: with the high at bar 2 and the low at
  // bar 3 it comes back as -1.
  param.m_nDirection = 1;
  f.GetMaxMinPrice(0, 5, lo, hi, &param);
  EXPECT_EQ(hi.m_nIndex, 2);
  EXPECT_EQ(lo.m_nIndex, 3);
  EXPECT_DOUBLE_EQ(param.m_dVolumeTotal, 1300);  // the bar without a high is left out
  EXPECT_EQ(param.m_nDirection, -1);

  EXPECT_EQ(f.GetMaxMinVolume(0, 5, 0, low), 500);
  EXPECT_DOUBLE_EQ(low.m_dData, 100);

  EXPECT_EQ(f.GetFirstOpenPrice(), 10000);
  double up = 0;
  double down = 0;
  EXPECT_EQ(f.CaclUpDownPercent(up, down, 0), 1);
  // Both percentages are measured from the first open, 10000: the high of 10900 gives 9 and the
  // low of 9400 gives -6. Bar 1 is still left out.
  EXPECT_DOUBLE_EQ(up, 9.0);
  EXPECT_DOUBLE_EQ(down, -6.0);
  // The first open is the divisor, so at 0 the call returns 0 and clears both results.
  days_[0].m_lOpenPrice = 0;
  EXPECT_EQ(f.CaclUpDownPercent(up, down, 0), 0);
  EXPECT_EQ(up, 0);
  EXPECT_EQ(down, 0);
}

TEST_F(KLineData, DatesFindTheirBarOrTheOneBefore) {
  days_.assign(std::begin(kWeek), std::end(kWeek));
  KLine f(kRect, &view_);
  long nearest = 0;
  EXPECT_EQ(f.FindDate(20240104, nearest), -2) << "no data";
  f.Load(Bind(), 5, 6);
  // An exact hit returns the index and sets nearest to -1. A miss returns -1 and puts the last bar
  // before the date in nearest, or -1 when the date precedes the first bar.
  struct {
    long date;
    int index;
    long nearest;
  } const cases[] = {
      {20240102, 0, -1}, {20240104, 2, -1}, {20240108, 4, -1},
      {20240106, -1, 3}, {20231231, -1, -1}, {20991231, -1, 4},
  };
  for (const auto& c : cases) {
    // 99 is no expected result, so a call that failed to write nearest would be caught.
    nearest = 99;
    EXPECT_EQ(f.FindDate(c.date, nearest), c.index) << c.date;
    EXPECT_EQ(nearest, c.nearest) << c.date;
  }
  // Both ends count, and an end date without a bar falls back to the one before: the 3rd, 4th and
  // 5th make 3. A start before the first bar gives 0, even though the end date exists.
  EXPECT_EQ(f.GetCycNum(20240103, 20240106), 3);
  EXPECT_EQ(f.GetCycNum(20240102, 20240108), 5);
  EXPECT_EQ(f.GetCycNum(20231201, 20240104), 0);
}

TEST_F(KLineData, IntervalStatisticsOfDatesAndOfTheLastBoxZoom) {
  days_.assign(std::begin(kWeek), std::end(kWeek));
  days_[0].m_lNationalDebtRatio = 0;
  KLine f(kRect, &view_);
  f.Load(Bind(), 5, 6);

  InterzoneData all;
  // A marker that must survive: the call fills in its results without wiping the caller's
  // structure.
  all.m_lReserved[0] = 77;
  ASSERT_EQ(f.GetInterzoneData(&all), 1);
  EXPECT_EQ(all.m_lBeginDate, 20240102);  // dates 0: the first and last bars
  EXPECT_EQ(all.m_lEndDate, 20240108);
  EXPECT_EQ(all.m_lReserved[0], 77);
  EXPECT_EQ(all.m_nCount, 5);
  EXPECT_EQ(all.m_lPrevClose, 10000) << "from bar 0: the first open";
  EXPECT_DOUBLE_EQ(all.m_dVolume, 1500);

  InterzoneData mid;
  mid.m_lBeginDate = 20240103;
  mid.m_lEndDate = 20240106;
  ASSERT_EQ(f.GetInterzoneData(&mid), 1);
  EXPECT_EQ(mid.m_nCount, 3);
  EXPECT_EQ(mid.m_lFirstOpen, 10200);
  EXPECT_EQ(mid.m_lHigh, 11000);
  EXPECT_EQ(mid.m_tmHigh.GetDay(), 3);
  EXPECT_EQ(mid.m_lLow, 9400);
  EXPECT_EQ(mid.m_tmLow.GetDay(), 5);
  EXPECT_EQ(mid.m_lLastClose, 9900);
  EXPECT_EQ(mid.m_lPrevClose, 10200) << "the close before the range";
  // Sums over bars 1 to 3: amounts 6000 + 7000 + 8000, and closes 10800 + 9600 + 9900 on the next
  // line.
  EXPECT_DOUBLE_EQ(mid.m_dAmount, 21000);
  EXPECT_DOUBLE_EQ(mid.m_dClose, 30300);

  // The box zoom: 2 bars counted back from its operand.
  f.GetZoomInAndOutData()->m_op1.f = 2;
  f.GetZoomInAndOutData()->m_op2.f = 1;
  InterzoneData box;
  // Dates of -1 select the box zoom, whereas 0 selects the whole data.
  box.m_lBeginDate = box.m_lEndDate = -1;
  ASSERT_EQ(f.GetInterzoneData(&box), 1);
  // The operands 2 and 1 give bars 1 to 3: only bar 1 opens at 10200 and only bar 3 closes at
  // 9900.
  EXPECT_EQ(box.m_lFirstOpen, 10200);
  EXPECT_EQ(box.m_lLastClose, 9900);

  InterzoneData reversed;
  reversed.m_lBeginDate = 20240105;
  reversed.m_lEndDate = 20240103;
  EXPECT_EQ(f.GetInterzoneData(&reversed), 0);
}

TEST_F(KLineData, StatisticsWindowTextsForAKnownRange) {
  days_.assign(std::begin(kWeek), std::end(kWeek));
  KLine f(kRect, &view_);
  f.Load(Bind(), 5, 6);
  CTestFrame frame;
  CKqDataSource* source = GetZetPublicData()->GetDataSource();
  // The data source is shared through the global settings, so the capital is remembered here and
  // put back at the end.
  const double capital = source->GetBars().capital;
  source->SetCapital(3000);

  // Holds the windows while controls carries bare pointers to them. CalculateValue goes by
  // position: 0 to 19 are the texts, 20 the start date and 21 the end date.
  std::vector<std::unique_ptr<CWnd>> owned;
  CArray<CWnd*, CWnd*> controls;
  for (int i = 0; i < 20; ++i) {
    auto text = std::make_unique<CWnd>();
    ASSERT_TRUE(text->Create("STATIC", "-", WS_CHILD, CRect(0, 0, 10, 10), &view_, 100 + i));
    controls.Add(text.get());
    owned.push_back(std::move(text));
  }
  // The third field of SYSTEMTIME is the day of the week, left at 0; the day of the month is the
  // fourth.
  const SYSTEMTIME from{2024, 1, 0, 3, 0, 0, 0, 0};
  const SYSTEMTIME to{2024, 1, 0, 6, 0, 0, 0, 0};  // a Saturday: the Friday before
  for (const SYSTEMTIME* st : {&from, &to}) {
    auto picker = std::make_unique<CDateTimeCtrl>();
    ASSERT_TRUE(picker->Create(WS_CHILD, CRect(0, 0, 80, 20), &view_, 200));
    picker->SetTime(const_cast<SYSTEMTIME*>(st));
    controls.Add(picker.get());
    owned.push_back(std::move(picker));
  }
  auto textOf = [&](int i) {
    CString s;
    controls[i]->GetWindowText(s);
    return std::string((LPCSTR)s);
  };

  // The view's instrument is of no known market: prices in whole units, two decimals.
  EXPECT_EQ(f.CalculateValue(&controls, 0), 0);
  // The range is bars 1 to 3. Volume 200 + 300 + 400 is 900, which is 30% of the capital of 3000;
  // the mean close is 30300 / 3 = 10100. The change is 9900 - 10200 = -300, or -2.94%, and the
  // swing is (11000 - 9400) / 10200 = 15.686%.
  const struct {
    int control;
    const char* text;
  } expected[] = {
      {19, "共3组数据"}, {0, "10200.00"}, {13, "2024-01-03"}, {1, "11000.00"},  {14, "2024-01-03"},
      {2, "9400.00"},       {15, "2024-01-05"}, {3, "9900.00"},  {16, "2024-01-05"}, {4, "900"},
      {5, "2100万"},     {10, "10100.00"},  {11, "233333.33"}, {6, "3000"}, {12, "30%"},
      {7, "-2.94%"},     {8, "15.686"},  {9, "-300.00"},
  };
  for (const auto& e : expected) EXPECT_EQ(textOf(e.control), e.text) << e.control;

  // A reversed range writes nothing.
  const SYSTEMTIME late{2024, 1, 0, 8, 0, 0, 0, 0};
  // Moves the start to the 8th, past the end date of the 6th. The marker text set next would be
  // overwritten if the call still wrote its results.
  static_cast<CDateTimeCtrl*>(controls[20])->SetTime(const_cast<SYSTEMTIME*>(&late));
  controls[19]->SetWindowText("kept");
  f.CalculateValue(&controls, 0);
  EXPECT_EQ(textOf(19), "kept");
  source->SetCapital(capital);
}

}  // namespace
