// The picture of the three move-cost schemes (build/captures/chart/movecost_schemes.png):
// each beside the candles it was computed from, on black in the settings' colours, with its
// legend. Facts about the picture are checked; the picture itself is looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "FinanceData.h"
#include "Graphics.h"
#include "KLineChartParam.h"
#include "KqBase.h"
#include "PublicData.h"
#include "drawing_test_support.h"

using charttest::Raster;

namespace {

constexpr int kBars = 200;
constexpr int kCell = 4;
constexpr int kChartWidth = kBars * kCell + 20;
constexpr int kPanelWidth = 300;
constexpr int kRowHeight = 330;

CPublicData& Settings() { return charttest::SettingsWithFormulas(); }
COLORREF Colour(short id) { return Settings().GetColorProperty(id)->m_lColor; }

// A rise, a fall and a sideways stretch, so that the chips of different ages sit at
// different prices.
std::vector<StockDay> Days() {
  std::vector<StockDay> days(kBars);
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
  };
  int close = 10000;
  int month = 1, day = 1;
  const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int i = 0; i < kBars; ++i) {
    const int drift = i < 80 ? 60 : i < 140 ? -70 : 0;
    StockDay& d = days[i];
    d = StockDay{};
    d.m_lDate = 20240000 + month * 100 + day;
    if (++day > monthDays[month - 1]) day = 1, ++month;
    d.m_lOpenPrice = close + (next() % 101) - 50;
    d.m_lClosePrice = std::max(2000, d.m_lOpenPrice + drift + (next() % 301) - 150);
    d.m_lMaxPrice = std::max(d.m_lOpenPrice, d.m_lClosePrice) + next() % 90;
    d.m_lMinPrice = std::min(d.m_lOpenPrice, d.m_lClosePrice) - next() % 90;
    d.m_lTotal = 4000 + static_cast<uint32_t>(next() % 6000);
    close = d.m_lClosePrice;
  }
  return days;
}

// One scheme's row of the picture: the candles on the left, the distribution's own panel
// on the right, both over the same price range.
struct SchemeRow {
  CKqBase owner;
  CGraphics kline{&owner};
  CGraphics panel{&owner};
  int top;

  SchemeRow(int y, double lo, double hi) : top(y) {
    for (CGraphics* g : {&kline, &panel}) {
      g->SetAxesStyle(KQ_AXES_BOUNDARY | KQ_AXES_MARGIN_LEFT | KQ_AXES_MARGIN_TOP | KQ_AXES_MARGIN_RIGHT |
                      KQ_AXES_MARGIN_BOTTOM);
      g->SetMargin(CRect(10, 10, 10, 10));
      g->SetYRefParam(lo, hi);
    }
    RECT k{0, y, kChartWidth, y + kRowHeight};
    kline.RecalcRects(k);
    RECT p{kChartWidth, y, kChartWidth + kPanelWidth, y + kRowHeight};
    panel.RecalcRects(p);
  }
};

TEST(MoveCostCapture, ThreeSchemesBesideTheirCandles) {
  Settings();
  CPublicData& settings = Settings();
  const int64_t savedStyle = settings.GetStyle();
  const kr::eval::Bars savedBars = settings.GetDataSource()->GetBars();
  std::vector<StockDay> days = Days();
  AnalisysObjData data;
  data.m_nDayCount = kBars;
  data.m_pDay = days.data();
  double lo = days[0].m_lMinPrice, hi = days[0].m_lMaxPrice;
  for (const StockDay& d : days) {
    lo = std::min<double>(lo, d.m_lMinPrice);
    hi = std::max<double>(hi, d.m_lMaxPrice);
  }
  lo -= 200;
  hi += 200;
  // About 150 days of trading turn the float over once.
  settings.GetDataSource()->SetFinaceData(11151, 150 * 7000 / 10000.0);
  settings.GetDataSource()->SetCapital(10500);

  const int64_t schemes[] = {kqmovecost::kCostBands, kqmovecost::kFlame, kqmovecost::kActivity};
  Raster raster(kChartWidth + kPanelWidth, 3 * kRowHeight, RGB(0, 0, 0));
  CPen upPen(PS_SOLID, 1, Colour(41)), downPen(PS_SOLID, 1, Colour(42));
  CBrush upBrush(Colour(43)), downBrush(Colour(44));
  const int cursor = kBars - 1;

  for (int s = 0; s < 3; ++s) {
    settings.RemoveStyle(kqmovecost::kCostBands | kqmovecost::kFlame | kqmovecost::kActivity | kqmovecost::kRightThird);
    settings.AddStyle(schemes[s]);
    CGraphics::SetMoveCostParam();
    SchemeRow row(s * kRowHeight, lo, hi);
    const CRect chart = row.kline.GetChartRect();
    auto Y = [&](int32_t price) { return chart.top + static_cast<int>((hi - price) * chart.Height() / (hi - lo)); };

    CKLineChartParam param;
    param.m_nChartType = KQ_CHART_KLINE;
    row.kline.BeginDraw(raster.dc());
    row.kline.DrawBoundary(*settings.GetColorProperty(21), 0);
    for (int i = 0; i < kBars; ++i) {
      const StockDay& d = days[i];
      const int x = chart.left + i * kCell + kCell / 2;
      const CRect body(x - 1, Y(std::max(d.m_lOpenPrice, d.m_lClosePrice)), x + 1,
                       Y(std::min(d.m_lOpenPrice, d.m_lClosePrice)));
      row.kline.DrawPKByMark(param, days[i], nullptr, nullptr, nullptr, d.m_lClosePrice >= d.m_lOpenPrice, i, x,
                             Y(d.m_lMaxPrice), Y(d.m_lMinPrice), body, &upPen, &upBrush, &downPen, &downBrush);
    }
    row.kline.EndDraw();

    CGraphics::MoveCostConfig config;
    ASSERT_EQ(row.panel.CalcMoveCost(&data, config, 0, 0, cursor), 1) << s;
    CRect panelRect = row.panel.GetChartRect();
    row.panel.BeginDraw(raster.dc());
    row.panel.DrawBoundary(*settings.GetColorProperty(21), 0);
    ASSERT_EQ(row.panel.PaintMoveCost(config, *CGraphics::GetMoveCostParamArray(), panelRect, &data, 0), 1);
    row.panel.EndDraw();

    // The distribution grows from the panel's left edge (the line's end pixel is left
    // open) and its fullest row reaches the right edge.
    const CRect pc = row.panel.GetChartRect();
    int widest = 0;
    for (int y = pc.top + 1; y < pc.bottom; ++y) {
      int x = pc.left + 1;
      while (x < pc.right && raster.Pixel(x, y) != RGB(0, 0, 0)) ++x;
      widest = std::max(widest, x - pc.left);
    }
    EXPECT_GE(widest, pc.Width() - 2) << s;
    const CGraphics::MoveCostDetail& detail = *CGraphics::GetMoveCostDetail();
    EXPECT_EQ(detail.m_lDate, days[cursor].m_lDate);
    if (schemes[s] != kqmovecost::kCostBands) {
      EXPECT_GT(detail.m_fProfit, 0.0f) << s;
      EXPECT_LT(detail.m_fProfit, 1.0f) << s;
    }
  }
  ASSERT_TRUE(raster.Capture("movecost_schemes"));
  settings.SetStyle(savedStyle);
  settings.GetDataSource()->GetBars() = savedBars;
}

}  // namespace
