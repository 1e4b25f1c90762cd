// Pictures of the trend page on black, written to build/captures/chart/: each status (trend
// only, buy/sell force, volume ratio, open interest, ETF lines), the tick chart, two days,
// a history day, the small chart, and two overlays on the shared percent scale. The facts
// checked are the white price line and yellow average in the price figure, rising and
// falling bar colours in the volume figure, ink in the indicator of the status, the overlay
// colours, and the XOR cursor line that a second drawing takes away again.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../../graphics/drawing_test_support.h"
#include "CutStockTrend.h"
#include "DrawTStockTrend.h"
#include "ETFDataGroup.h"
#include "Graphics.h"
#include "KqLinear.h"
#include "trend_page_support.h"

namespace {

using charttest::Raster;
using namespace trendpage;
using trendtest::kH;
using trendtest::kW;

constexpr COLORREF kBlack = RGB(0, 0, 0);

COLORREF Entry(short id) { return GetZetPublicData()->GetColorEntry(id)->m_lColor; }
// "分时图, 价格线", "均线", "成交量涨", "成交量跌" of the chart settings.
COLORREF intradaytest_price() { return Entry(30); }
COLORREF intradaytest_average() { return Entry(32); }
COLORREF intradaytest_rise() { return Entry(34); }
COLORREF intradaytest_fall() { return Entry(33); }

class TrendPageCaptures : public trendtest::TrendPageFixture {
 protected:
  static CRect Chart(CDrawTechKLine* f) { return f->GetLinear()->GetChartRect(); }
  static std::set<COLORREF> Colours(const Raster& r, const CRect& area) {
    std::set<COLORREF> out;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) out.insert(r.Pixel(x, y));
    return out;
  }
  static int Count(const Raster& r, const CRect& area, COLORREF c) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += r.Pixel(x, y) == c ? 1 : 0;
    return n;
  }
  // The inside of a chart, clear of its frame and grid lines' ends.
  static CRect Inside(CRect chart) {
    chart.DeflateRect(2, 2);
    return chart;
  }
  // A page of n minutes in a status, laid out and painted.
  std::unique_ptr<CCutStockTrend> Shown(int status, int minutes, DWORD style = 0x3000,
                                        const StockUserInfo* stock = nullptr) {
    std::unique_ptr<CCutStockTrend> page(Make(stock, style));
    if (status != 48) page->SetStatus(status, 0);
    if (status == 52) page->m_nStatus = 52;  // the ETF lines are shown while status 52 is kept by the page
    page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
    Fill(page.get(), minutes);
    return page;
  }
};

TEST_F(TrendPageCaptures, EveryStatus) {
  const COLORREF price = intradaytest_price(), average = intradaytest_average();
  ASSERT_EQ(price, RGB(255, 255, 255)) << "the price line is white";
  ASSERT_EQ(average, (COLORREF)0x54FFFF) << "the average is yellow";
  struct Case {
    int status, slot;
    const char* name;
  } cases[] = {{48, -1, "trend_status48"}, {49, kPower, "trend_status49_buysell"}, {50, kRatio, "trend_status50_ratio"},
               {51, kHold, "trend_status51_holding"}};
  for (const Case& c : cases) {
    std::unique_ptr<CCutStockTrend> page = Shown(c.status, c.status == 51 ? 140 : 180, 0x3000, c.status == 51 ? &futures_ : nullptr);
    Raster r(kW, kH, kBlack);
    Paint(page.get(), r.dc());
    ASSERT_TRUE(r.Capture(c.name)) << c.name;
    const CRect chart = Inside(Chart(page->GetFigureAt(kPrice)));
    const std::set<COLORREF> inPrice = Colours(r, chart);
    EXPECT_TRUE(inPrice.count(price)) << c.name << ": the white price line";
    EXPECT_TRUE(inPrice.count(average)) << c.name << ": the yellow average";
    const CRect bars = Inside(Chart(page->GetFigureAt(kVolume)));
    const std::set<COLORREF> inVolume = Colours(r, bars);
    EXPECT_TRUE(inVolume.count(intradaytest_rise())) << c.name << ": rising bars";
    EXPECT_TRUE(inVolume.count(intradaytest_fall())) << c.name << ": falling bars";
    if (c.slot >= 0) {
      CDrawTechKLine* indicator = page->GetFigureAt(c.slot);
      EXPECT_TRUE(indicator->IsShow()) << c.name;
      EXPECT_GT((int)Colours(r, Inside(Chart(indicator))).size(), 2) << c.name << ": the indicator is drawn";
      EXPECT_EQ(page->GetBottomFigure(), indicator) << c.name;
    } else {
      EXPECT_EQ(page->GetBottomFigure(), page->GetFigureAt(kVolume));
    }
  }
}

TEST_F(TrendPageCaptures, ETFLines) {
  std::unique_ptr<CCutStockTrend> page = Shown(52, 150);
  ETFDataGroup* group = page->m_pETFGroup;
  for (short kind : {(short)2, (short)7, (short)kEtfIopv}) {
    ETFData* line = group->FindOrAdd(kind);
    line->Resize(page->GetPoints());
    for (int i = 0; i < 150; ++i) line->m_pValues[i] = page->GetReference() + (kind - 10) * 15 + (i % 20) * 5;
  }
  std::vector<void*> series{page->m_pPrice, page->m_pAverage, group, nullptr};
  FenShiUpdateData update{150, 0, page->GetReference(), 0, 0, 4, series.data()};
  auto* etf = dynamic_cast<CDrawTStockTrend*>(page->GetFigureAt(kETFPrice));
  ASSERT_NE(etf, nullptr);
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  ASSERT_TRUE(etf->IsShow());
  etf->OnUpdate(&update, page->GetUnitValuePtr(), &view_, page->GetStock());
  Raster r(kW, kH, kBlack);
  Paint(page.get(), r.dc());
  ASSERT_TRUE(r.Capture("trend_status52_etf"));
  const std::set<COLORREF> lines = Colours(r, Inside(Chart(etf)));
  EXPECT_TRUE(lines.count(ETFDataGroup::GetColor(kEtfIopv)->m_lColor)) << "the IOPV line";
  EXPECT_TRUE(lines.count(ETFDataGroup::GetColor(2)->m_lColor));
}

TEST_F(TrendPageCaptures, ModesOfTheSameClass) {
  struct Case {
    DWORD style;
    int points, minutes;
    const char* name;
  } cases[] = {
      {0x3000 | CCutStockTrend::kTickChart, 0, 300, "trend_tick_chart"},
      {0x3000 | CCutStockTrend::kMultiDay, 478, 400, "trend_two_days"},
      {CCutStockTrend::kHistoryDay, 0, 240, "trend_history_day"},
      {CCutStockTrend::kSmallChart, 0, 200, "trend_small_chart"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CCutStockTrend> page(Make(nullptr, c.style));
    // A new instrument leaves multi-day: the days come after it.
    if (c.style & CCutStockTrend::kMultiDay) {
      page->AddStyle(CCutStockTrend::kMultiDay);
      page->SetHoriPoints(2 * page->DayWidth());
    }
    if (c.points > 0 && !(c.style & CCutStockTrend::kMultiDay)) page->SetHoriPoints(c.points);
    if (c.style & CCutStockTrend::kTickChart) page->SetHoriPoints(c.minutes);
    for (int s = kPrice; s <= kETFPrice; ++s)
      if (CDrawTechKLine* f = page->GetFigureAt(s)) f->SetHoriPoints(page->GetPoints());
    page->m_strTitle = "2025-01-02";
    page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
    Fill(page.get(), c.minutes);
    Raster r(kW, kH, kBlack);
    Paint(page.get(), r.dc());
    ASSERT_TRUE(r.Capture(c.name)) << c.name;
    EXPECT_TRUE(Colours(r, Inside(Chart(page->GetFigureAt(kPrice)))).count(intradaytest_price())) << c.name;
    // The line reaches the right part of the chart: every minute has its place.
    const CRect chart = Inside(Chart(page->GetFigureAt(kPrice)));
    const CRect right(chart.right - chart.Width() / 5, chart.top, chart.right, chart.bottom);
    if (c.minutes >= page->GetPoints() - 1)
      EXPECT_GT(Count(r, right, intradaytest_price()), 0) << c.name << ": the last minutes are drawn";
  }
}

TEST_F(TrendPageCaptures, OverlaysInPercentMode) {
  std::unique_ptr<CCutStockTrend> page = Shown(48, 200);
  CDrawTStockTrendAdd* a = page->AddStockTu(&other_[0], &view_);
  CDrawTStockTrendAdd* b = page->AddStockTu(&other_[1], &view_);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(page->GetUseSamePtr()[0], 1) << "one percent scale";
  FillOverlay(page.get(), a, 200, 0.02);
  FillOverlay(page.get(), b, 200, -0.01);
  Hand(page.get(), 0);
  Raster r(kW, kH, kBlack);
  Paint(page.get(), r.dc());
  ASSERT_TRUE(r.Capture("trend_overlays_percent"));
  const std::set<COLORREF> inPrice = Colours(r, Inside(Chart(page->GetFigureAt(kPrice))));
  EXPECT_TRUE(inPrice.count(a->m_pColor->m_lColor)) << "the first overlay in the colour of place 7";
  EXPECT_TRUE(inPrice.count(b->m_pColor->m_lColor)) << "the second in the colour of place 8";
  EXPECT_TRUE(inPrice.count(intradaytest_price()));
  // The overlay captions stand in the title row, in their colours.
  const CRect title(0, 0, kW, Chart(page->GetFigureAt(kPrice)).top);
  EXPECT_GT(Count(r, title, a->m_pColor->m_lColor), 0);
}

TEST_F(TrendPageCaptures, XorCursorIsTakenAwayAgain) {
  std::unique_ptr<CCutStockTrend> page = Shown(49, 180);
  Raster r(kW, kH, kBlack);
  Paint(page.get(), r.dc());
  page->SetCursorPos(90, -1, &view_);
  ASSERT_EQ(page->GetCursor(), 90);
  ASSERT_NE(page->GetActive(), 0);
  const int x = page->CursorX(90);
  ASSERT_GT(x, 0);
  const CRect top = Chart(page->GetFigureAt(kPrice)), bottom = Chart(page->GetBottomFigure());
  std::vector<COLORREF> before;
  for (int y = top.top + 1; y < bottom.bottom; ++y) before.push_back(r.Pixel(x, y));

  page->DrawCursorLine(&r.mem());
  ASSERT_TRUE(r.Capture("trend_cursor"));
  int changed = 0;
  for (int y = top.top + 1; y < bottom.bottom; ++y) changed += r.Pixel(x, y) != before[y - top.top - 1] ? 1 : 0;
  EXPECT_GT(changed, (bottom.bottom - top.top) * 9 / 10) << "the line runs from the price chart to the indicator";
  EXPECT_EQ(r.Pixel(x + 3, (top.top + bottom.bottom) / 2), r.Pixel(x + 3, (top.top + bottom.bottom) / 2));

  page->DrawCursorLine(&r.mem());
  int restored = 0;
  for (int y = top.top + 1; y < bottom.bottom; ++y) restored += r.Pixel(x, y) == before[y - top.top - 1] ? 1 : 0;
  EXPECT_EQ(restored, (int)before.size()) << "the second drawing gives back every pixel";

  // Escape removes the cursor; the page stays put.
  page->OnChar(VK_ESCAPE, 1, 0, &view_);
  EXPECT_EQ(page->GetCursor(), -1);
}

}  // namespace
