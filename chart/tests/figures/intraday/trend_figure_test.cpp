// The main price figure and its overlays: the half range the day's prices give, the scale
// modes a page shares, the scale exchange, pushes that repaint only the new tail, and the
// ETF lines with their colour table.
#include <gtest/gtest.h>

#include <vector>

#include "CutStockTrend.h"
#include "DrawTVolume.h"
#include "kr/recording_dc.h"
#include "market_fixture.h"
#include "StockManager.h"
#include "DrawTStockTrend.h"
#include "ETFDataGroup.h"
#include "KqLinear.h"
#include "intraday_test_support.h"

namespace {

using intradaytest::Minutes;
using intradaytest::PageStandIn;
using intradaytest::RepaintView;
using intradaytest::Update;

constexpr int32_t kRef = 10000;  // 10.00 at divisor 1000

// A price figure of 241 points with eight grid rows (four each side of the close).
struct TrendFixture {
  bool filled = intradaytest::Settings() != nullptr;
  RepaintView view;
  CDrawTStockTrend figure{CRect(0, 0, 600, 300), CRect(0, 0, 0, 0), 0};
  TrendFixture() {
    figure.SetParent(&view);
    figure.SetVertCellNum(8, 1);
  }
};

TEST(TrendFigure, HalfRangeFromTheDaysPrices) {
  struct Case {
    const char* what;
    std::vector<int32_t> prices;
    int32_t high, low;
    std::vector<int32_t> averages;  // empty: no average series
    bool averageCounts;
    int32_t half;
  } cases[] = {
      // One price tick (10 at two decimals) a grid row: 4 rows each side.
      {"no trade yet", {0, 0, 0}, 0, 0, {}, false, 40},
      {"prices only", {10100, 10300, 9900}, 0, 0, {}, false, 300},
      {"the day's high and low win", {10100, 10050}, 10500, 9800, {}, false, 500},
      {"the low side too", {10100}, 10200, 9300, {}, false, 700},
      {"one trade: high equals low", {10200, 10200}, 10200, 10200, {}, false, 200},
      {"an average beyond the prices counts when asked", {10100, 10100}, 0, 0, {10400, 10350}, true, 400},
      {"and only when asked", {10100, 10100}, 0, 0, {10400, 10350}, false, 100},
      {"not with the day's high and low", {10100}, 10200, 9900, {10600}, true, 200},
  };
  for (const Case& c : cases) {
    TrendFixture f;
    auto minutes = Minutes(c.prices);
    std::vector<int32_t> averages = c.averages;
    static int askAverage = 1;
    std::vector<void*> series{minutes.data(), averages.empty() ? nullptr : averages.data(), nullptr,
                              c.averageCounts ? &askAverage : nullptr};
    Update u(static_cast<int>(c.prices.size()), 0, kRef, series, c.high, c.low);
    double shared = 0;
    f.figure.OnUpdate(u.get(), &shared, &f.view, nullptr);
    EXPECT_EQ(f.figure.GetHalfRange(), c.half) << c.what;
    EXPECT_DOUBLE_EQ(f.figure.GetUnitValue(), 2.0 * c.half / 8) << c.what;
    // Without a page the shared value is the figure's own unit.
    EXPECT_DOUBLE_EQ(shared, f.figure.GetUnitValue()) << c.what;
  }
}

TEST(TrendFigure, TheHalfRangeOnlyGrowsUntilEmptied) {
  TrendFixture f;
  auto minutes = Minutes({10300, 10100, 10050, 10020});
  Update first(2, 0, kRef, {minutes.data()});
  f.figure.OnUpdate(first.get(), nullptr, &f.view, nullptr);
  EXPECT_EQ(f.figure.GetHalfRange(), 300);
  // Later minutes that move less keep the day's range.
  Update later(4, 2, kRef, {minutes.data()});
  f.figure.OnUpdate(later.get(), nullptr, &f.view, nullptr);
  EXPECT_EQ(f.figure.GetHalfRange(), 300);

  // Emptied: range and series go, the shared value too; a draw shows the frame alone.
  double shared = 5;
  Update none(0, 0, 0, {});
  f.figure.OnUpdate(none.get(), &shared, &f.view, nullptr);
  EXPECT_EQ(f.figure.GetHalfRange(), 0);
  EXPECT_EQ(f.figure.GetPrices(), nullptr);
  EXPECT_EQ(f.figure.GetPointCount(), 0);
  EXPECT_EQ(shared, 0);
}

TEST(TrendFigure, ScaleModesOfThePage) {
  // Each step: the mode asked, then the mode and shared value after it.
  struct Step {
    int ask;
    char mode;
    double shared;
  } steps[] = {
      {1, 1, 0},       // one percent scale for every instrument: the figures fill it in
      {2, 2, 0.1},     // plus or minus 10 percent, the percent scale kept
      {2, 1, 0.034},   // asked again: back to the percent scale as it was
      {2, 2, 0.1},
      {0, 0, 0},       // leaving mode 2 by another mode goes to the own scale
      {2, 1, 0.034},   // ... and mode 2 then still gives back the kept scale
      {1, 1, 0},
      {0, 0, 0},
  };
  double shared = 0;
  char mode = 0;
  int i = 0;
  for (const Step& s : steps) {
    if (i == 1 || i == 3) shared = 0.034;  // what the figures left on the percent scale
    CDrawTStockTrend::Empty(&shared, &mode, s.ask);
    EXPECT_EQ(mode, s.mode) << "step " << i;
    EXPECT_DOUBLE_EQ(shared, s.shared) << "step " << i;
    ++i;
  }
}

TEST(TrendFigure, PercentModeSharesTheWidestRelativeRange) {
  PageStandIn page;
  PageStandIn::mode = 1;
  TrendFixture main;
  TrendFixture overlay;
  main.figure.SetParentObj(&page.page);
  overlay.figure.SetParentObj(&page.page);
  auto a = Minutes({10300});  // +3 % of 10.00
  auto b = Minutes({20200});  // +1 % of 20.00
  Update ua(1, 0, kRef, {a.data()});
  Update ub(1, 0, 20000, {b.data()});
  main.figure.OnUpdate(ua.get(), &PageStandIn::shared, &main.view, nullptr);
  overlay.figure.OnUpdate(ub.get(), &PageStandIn::shared, &overlay.view, nullptr);
  EXPECT_DOUBLE_EQ(PageStandIn::shared, 0.03);
  // Both draw +/- 3 % of their own close.
  long lo = 0, hi = 0;
  overlay.figure.AxisRange(overlay.figure.DrawUnit(), false, lo, hi);
  EXPECT_EQ(lo, 19400);
  EXPECT_EQ(hi, 20600);
  // Mode 2: a fixed 10 %.
  PageStandIn::mode = 2;
  main.figure.OnUpdate(ua.get(), &PageStandIn::shared, &main.view, nullptr);
  main.figure.AxisRange(main.figure.DrawUnit(), false, lo, hi);
  EXPECT_EQ(lo, 9000);
  EXPECT_EQ(hi, 11000);
}

TEST(TrendFigure, SameUpdateHandsTheScaleOver) {
  TrendFixture from;
  TrendFixture to;
  auto m = Minutes({10250});
  Update u(1, 0, kRef, {m.data()});
  from.figure.OnUpdate(u.get(), nullptr, &from.view, nullptr);
  ZetSameParam p;
  EXPECT_EQ(from.figure.SameUpdate(&p, 0), 1);
  EXPECT_EQ(p.m_lHalfRange, 250);
  EXPECT_EQ(p.m_lReference, kRef);
  // A field not given keeps the receiver's own.
  p.m_lReference = ZetSameParam::kSameNoValue;
  to.figure.SetReference(12345);
  const size_t repaints = to.view.rects.size();
  EXPECT_EQ(to.figure.SameUpdate(&p, 1), 1);
  EXPECT_EQ(to.figure.GetHalfRange(), 250);
  EXPECT_EQ(to.figure.GetReference(), 12345);
  EXPECT_DOUBLE_EQ(to.figure.GetUnitValue(), from.figure.GetUnitValue());
  EXPECT_EQ(to.view.rects.size(), repaints + 1);
  EXPECT_EQ(to.figure.SameUpdate(nullptr, 1), 0);
}

TEST(TrendFigure, APushRepaintsFromThePreviousLastPointUnlessTheScaleMoves) {
  TrendFixture f;
  std::vector<int32_t> prices(60, 10100);
  prices[0] = 10300;
  auto minutes = Minutes(prices);
  const CRect chart = f.figure.GetLinear()->GetChartRect();

  Update load(30, 0, kRef, {minutes.data()});
  f.figure.OnUpdate(load.get(), nullptr, &f.view, nullptr);
  ASSERT_EQ(f.view.rects.size(), 1u);
  // A new day: the whole figure with its axes, and above it (the reference changed).
  EXPECT_EQ(f.view.rects[0].left, f.figure.GetDrawRect().left);
  EXPECT_EQ(f.view.rects[0].top, 0);

  // The last minute moves, then a minute is added: from the point before the change on.
  struct Push {
    int count, start;
  } pushes[] = {{30, 29}, {31, 30}, {33, 31}};
  for (const Push& p : pushes) {
    Update u(p.count, p.start, kRef, {minutes.data()});
    f.figure.OnUpdate(u.get(), nullptr, &f.view, nullptr);
    const CRect r = f.view.rects.back();
    const int x = static_cast<int>(f.figure.GetMinutePos(p.start - 1));
    EXPECT_EQ(r.left, x - 1) << p.start;
    EXPECT_EQ(r.right, chart.right + 1) << p.start;
    EXPECT_EQ(r.top, chart.top) << p.start;
  }

  // A price beyond the day's range rescales everything.
  minutes[33].m_lNewPrice = 10500;
  Update wide(34, 33, kRef, {minutes.data()});
  f.figure.OnUpdate(wide.get(), nullptr, &f.view, nullptr);
  EXPECT_EQ(f.view.rects.back(), CRect(f.figure.GetDrawRect().left, f.figure.GetDrawRect().top,
                                       f.figure.GetDrawRect().right + 1, f.figure.GetDrawRect().bottom + 1));
  EXPECT_EQ(f.figure.GetHalfRange(), 500);
}

// Segments drawn in the pen colour.
size_t Segments(const kr::gdi::RecordingDC& rec, COLORREF pen) {
  size_t n = 0;
  for (const auto& c : rec.Calls())
    if (c.name == "LineTo" && c.penColor == pen) ++n;
  return n;
}

TEST(TrendFigure, APaintAfterAPushDrawsTheLinesFromThePreviousLastPointOnly) {
  TrendFixture f;
  CDrawTVolume volume(CRect(0, 300, 600, 400), CRect(0, 0, 0, 0), 0);
  volume.SetParent(&f.view);
  volume.SetVertCellNum(2, 1);
  std::vector<int32_t> prices(120), volumes(120);
  for (int i = 0; i < 120; ++i) {
    prices[i] = kRef + (i % 9) * 10 - 40;
    volumes[i] = 100 + (i % 5) * 30;
  }
  auto minutes = Minutes(prices);
  Update load(100, 0, kRef, {minutes.data()});
  f.figure.OnUpdate(load.get(), nullptr, &f.view, nullptr);
  Update vload(100, 0, 0, {volumes.data(), minutes.data()});
  volume.OnUpdate(vload.get(), &f.view);

  kr::gdi::RecordingDC rec(640, 420);
  CKqBaseDC dc(CDC::FromHandle(rec.hdc()));
  const COLORREF white = intradaytest::Colour(30);
  CRect r = f.figure.GetPosition();
  f.figure.Draw(&dc, r);
  EXPECT_EQ(Segments(rec, white), 99u) << "a whole paint draws the day";

  // The last minute and one more: the view paints what the figures invalidated, clipped.
  Update push(101, 99, kRef, {minutes.data()});
  f.figure.OnUpdate(push.get(), nullptr, &f.view, nullptr);
  Update vpush(101, 99, 0, {volumes.data(), minutes.data()});
  volume.OnUpdate(vpush.get(), &f.view);
  const size_t n = f.view.rects.size();
  for (size_t k = n - 2; k < n; ++k) {
    const CRect tail = f.view.rects[k];
    rec.Clear();
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&tail);
    CDrawTechKLine* figure = k == n - 2 ? static_cast<CDrawTechKLine*>(&f.figure) : &volume;
    CRect whole = figure->GetPosition();
    figure->Draw(&dc, whole);
    dc.RestoreDC(saved);
    // From point 98 to 100, and a cell or two left of the clip that the device cuts away:
    // not the day again.
    if (k == n - 2) {
      EXPECT_GE(Segments(rec, white), 2u);
      EXPECT_LE(Segments(rec, white), 4u);
    } else {
      const size_t bars = Segments(rec, intradaytest::Colour(33)) + Segments(rec, intradaytest::Colour(34));
      EXPECT_GE(bars, 2u);
      EXPECT_LE(bars, 5u);
    }
  }
}

TEST(TrendFigure, PricesMapToTheAxisOfTheHalfRange) {
  TrendFixture f;
  auto minutes = Minutes({10300, 9900});
  Update u(2, 0, kRef, {minutes.data()});
  f.figure.OnUpdate(u.get(), nullptr, &f.view, nullptr);
  const CRect chart = f.figure.GetLinear()->GetChartRect();
  const double x = 10;
  // The close in the middle, the half range at the edges, and back.
  EXPECT_NEAR(f.figure.ValueToDoc(CDoublePoint(x, kRef), nullptr).y, (chart.top + chart.bottom) / 2.0, 1);
  EXPECT_NEAR(f.figure.ValueToDoc(CDoublePoint(x, kRef + 300), nullptr).y, chart.top, 1);
  EXPECT_NEAR(f.figure.ValueToDoc(CDoublePoint(x, kRef - 300), nullptr).y, chart.bottom, 1);
  const CPoint p = f.figure.ValueToDoc(CDoublePoint(x, 10150), nullptr);
  EXPECT_NEAR(f.figure.DocToValue(p, nullptr).y, 10150, 8);
}

TEST(TrendFigure, MinutesFilledBeforeTheGivenStartCountToo) {
  TrendFixture f;
  std::vector<int32_t> prices(40, 10100);
  auto minutes = Minutes(prices);
  Update load(30, 0, kRef, {minutes.data()});
  f.figure.OnUpdate(load.get(), nullptr, &f.view, nullptr);
  // Three minutes ahead, the page naming only the last as changed: the two it filled are
  // new to the figure as well.
  minutes[30].m_lNewPrice = 10600;
  Update ahead(33, 32, kRef, {minutes.data()});
  f.figure.OnUpdate(ahead.get(), nullptr, &f.view, nullptr);
  EXPECT_EQ(f.figure.GetHalfRange(), 600);
}

TEST(TrendFigure, IntervalStatisticsOfTheBoxZoom) {
  TrendFixture f;
  auto minutes = Minutes({10000, 10100, 10300, 9900, 10050, 10200});
  Update u(6, 0, kRef, {minutes.data()});
  f.figure.OnUpdate(u.get(), nullptr, &f.view, nullptr);
  StockUserInfo stock;
  stock.m_prevClose = 9950;
  f.figure.SetStock(&stock);
  // A box of width 3 ending at point 2: end = 2 + 2 = 4, start 1.
  f.figure.GetZoomInAndOutData()->m_op1.f = 3;
  f.figure.GetZoomInAndOutData()->m_op2.f = 2;
  InterzoneData d;
  d.m_lBeginDate = d.m_lEndDate = -1;
  ASSERT_EQ(f.figure.GetInterzoneData(&d), 1);
  EXPECT_EQ(d.m_nCount, 3);
  EXPECT_EQ(d.m_lFirstOpen, 10100);
  EXPECT_EQ(d.m_lHigh, 10300);
  EXPECT_EQ(d.m_lLow, 9900);
  EXPECT_EQ(d.m_lLastClose, 9900);
  EXPECT_EQ(d.m_lPrevClose, 10000);
  // Times the wrong way round fail; a null record too.
  InterzoneData bad;
  bad.m_lBeginDate = 1400;
  bad.m_lEndDate = 1000;
  EXPECT_EQ(f.figure.GetInterzoneData(&bad), 0);
  EXPECT_EQ(f.figure.GetInterzoneData(nullptr), 0);
}

TEST(TrendFigure, IntervalStatisticsBetweenTwoTimes) {
  // 9:30 to 11:30 and 13:00 to 15:00.
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股"}}, {{0x1101, "600000", "浦发", 1000}}),
            nullptr);
  const StockUserInfo* stock = CStockManager::GetStockUserInfo("600000", 0x1101, 0x11, 0);
  ASSERT_NE(stock, nullptr);
  TrendFixture f;
  f.figure.SetStock(const_cast<StockUserInfo*>(stock));
  std::vector<int32_t> prices(241);
  for (int i = 0; i < 241; ++i) prices[i] = kRef + i;
  auto minutes = Minutes(prices);
  Update u(241, 0, kRef, {minutes.data()});
  f.figure.OnUpdate(u.get(), nullptr, &f.view, nullptr);
  struct Case {
    long begin, end;
    int ok, count;
    int32_t open, prev;
  } cases[] = {
      {931, 933, 1, 3, kRef + 1, kRef},          // minutes 1 to 3, the one before them the previous
      {930, 930, 1, 1, kRef, 1000},              // the first minute: the stock's previous close
      {1200, 1301, 1, 2, kRef + 120, kRef + 119},  // the lunch break: from 11:30 on
      {1400, 1300, 0, 0, 0, 0},                  // the wrong way round
  };
  for (const Case& c : cases) {
    InterzoneData d;
    d.m_lBeginDate = c.begin;
    d.m_lEndDate = c.end;
    ASSERT_EQ(f.figure.GetInterzoneData(&d), c.ok) << c.begin;
    if (!c.ok) continue;
    EXPECT_EQ(d.m_nCount, c.count) << c.begin;
    EXPECT_EQ(d.m_lFirstOpen, c.open) << c.begin;
    EXPECT_EQ(d.m_lPrevClose, c.prev) << c.begin;
    EXPECT_EQ(d.m_lHigh, c.open + c.count - 1) << c.begin;
  }
  CStockManager::FreeStock();
}

TEST(TrendOverlay, SelectionAndTitleHit) {
  intradaytest::Settings();
  RepaintView view;
  CDrawTStockTrendAdd a, b;
  a.SetParent(&view);
  b.SetParent(&view);
  a.m_nIndex = 0;
  b.m_nIndex = 1;
  a.MoveTo(CRect(66, 27, 550, 280), &view);
  CDrawTStockTrendAdd::SetSelected(-1);
  const CRect title = a.GetLinear()->GetExplainTextRect();
  const DWORD item = static_cast<DWORD>(100) | (static_cast<DWORD>(60) << 16);
  EXPECT_EQ(a.TitleHitTest(item, CPoint(99, title.top + 5)), 0);
  EXPECT_EQ(a.TitleHitTest(item, CPoint(130, title.top + 5)), 1);
  EXPECT_TRUE(a.IsSelected());
  EXPECT_FALSE(b.IsSelected());
  EXPECT_EQ(a.MouseDown(MK_LBUTTON, CPoint(100, 100), nullptr), 0);
  CDrawTStockTrendAdd::SetSelected(-1);
}

TEST(TrendOverlay, BuffersAreFreedOnce) {
  CDrawTStockTrendAdd overlay;
  overlay.m_hPrice = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10 * sizeof(DrawFenShiData));
  overlay.m_pAddPrice = static_cast<DrawFenShiData*>(::GlobalLock(overlay.m_hPrice));
  overlay.m_pPrice = overlay.m_pAddPrice;
  overlay.FreeBuffers();
  EXPECT_EQ(overlay.m_hPrice, nullptr);
  EXPECT_EQ(overlay.m_pPrice, nullptr);
  overlay.FreeBuffers();  // and again from the destructor
}

TEST(EtfGroup, ColourTableAndKinds) {
  ETFDataGroup group;
  struct Row {
    short kind;
    const char* name;
    COLORREF colour;
  } rows[] = {{0, "成交价", 0xFFFFFF}, {11, "ETF卖5", 0x800000}, {22, "ETF卖自动", 0x008000},
              {26, "IOPV", 0xD0C800}, {28, "成本线2", 0x6E6E6E}};
  for (const Row& r : rows) {
    ASSERT_NE(ETFDataGroup::GetColor(r.kind), nullptr) << r.kind;
    EXPECT_EQ(ETFDataGroup::GetColor(r.kind)->m_lColor, r.colour) << r.kind;
    EXPECT_STREQ(ETFDataGroup::GetColor(r.kind)->m_strName, r.name) << r.kind;
  }
  EXPECT_EQ(ETFDataGroup::GetColor(29), nullptr);
  EXPECT_EQ(ETFDataGroup::GetColor(-1), nullptr);

  const short kinds[] = {0, 2, 26, 2, 40, -1};
  group.AddKinds(kinds);
  EXPECT_EQ(group.GetCount(), 3);  // a repeat keeps its line, a kind past the table is none
  group.ResizeAll(241);
  ColorProperty* colour = nullptr;
  int32_t* iopv = group.Lookup(26, &colour);
  ASSERT_NE(iopv, nullptr);
  EXPECT_EQ(colour, ETFDataGroup::GetColor(26));
  iopv[5] = 7;
  group.ZeroAll();
  EXPECT_EQ(iopv[5], 0);
  short out[4] = {};
  EXPECT_EQ(group.CollectKinds(out, 4), 2);  // price and volume are not lines of their own
  const short show[4] = {2, 26, -1, -1};
  group.SetShowKinds(show);
  EXPECT_TRUE(group.IsShowKind(26));
  EXPECT_FALSE(group.IsShowKind(3));
  group.RemoveAll();
  EXPECT_EQ(group.GetCount(), 0);
  EXPECT_EQ(group.Lookup(26), nullptr);
}

TEST(TrendFigure, EtfLinesSetTheRangeFromTheirChangedPoints) {
  TrendFixture f;
  ETFDataGroup group;
  const short kinds[] = {26, -1};
  group.AddKinds(kinds);
  group.ResizeAll(241);
  int32_t* iopv = group.Lookup(26);
  iopv[0] = 10100;
  iopv[1] = 10600;
  auto minutes = Minutes({10100, 10150});
  Update u(2, 0, kRef, {minutes.data(), nullptr, &group}, 10200, 9900);
  f.figure.OnUpdate(u.get(), nullptr, &f.view, nullptr);
  EXPECT_EQ(f.figure.GetHalfRange(), 600);
}

TEST(TrendFigure, HelpIdsAndArchive) {
  TrendFixture f;
  EXPECT_STREQ(f.figure.GetKqHelpID(CPoint(1, 1)), "[分时走势]");
  CCutStockTrend page;
  page.AddStyle(0x400000);
  f.figure.SetParentObj(&page);
  EXPECT_STREQ(f.figure.GetKqHelpID(CPoint(1, 1)), "[TICK图]");
  // The figures are made by the page again: an archive holds nothing of them.
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    f.figure.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(mem.GetLength(), 0u);
  // A page archive names them by class: both are made again from the name.
  for (const char* name : {"CDrawTStockTrend", "CDrawTVolume"}) {
    CObject* made = CRuntimeClass::CreateObject(name);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, name);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDrawTechKLine))) << name;
    CRect r(0, 0, 10, 10);
    static_cast<CDrawTechKLine*>(made)->Draw(nullptr, r);  // made bare: draws nothing
    delete made;
  }
}

}  // namespace
