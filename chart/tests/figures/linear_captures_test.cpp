// Pictures of the value scale's series on black in the chart settings' colours, written to
// build/captures/chart/: every output line style side by side, and candles with volume
// sticks and a price line. The facts checked are where ink is and is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "FigureRecords.h"
#include "KLineChartParam.h"
#include "KqLinear.h"
#include "../graphics/drawing_test_support.h"
#include "../graphics/graphics_test_support.h"

using charttest::Raster;

namespace {

constexpr double NV = 2147483647.0;
constexpr int kCells = 40;

// The rise of each bar of the pictures, answered for the scale.
struct RiseOfBars {
  static inline std::vector<int> up;
  RiseOfBars() : saved_(CGraphics::GetFigureAccess()) {
    GraphicsFigureAccess a = saved_;
    a.isUp = [](CKqBase*, int i) { return i >= 0 && i < (int)up.size() ? up[i] : 0; };
    CGraphics::SetFigureAccess(a);
  }
  ~RiseOfBars() { CGraphics::SetFigureAccess(saved_); }
  GraphicsFigureAccess saved_;
};

KqBarColours KLineColours() {
  CPublicData* pd = charttest::FilledSettings();
  return {*pd->GetColorProperty(41), *pd->GetColorProperty(42), *pd->GetColorProperty(43), *pd->GetColorProperty(44)};
}

// One panel of a picture: a scale over a rectangle of the raster, framed, with a caption.
struct Panel {
  CKqBase owner;
  CKqLinear<float> s{&owner};
  std::vector<DrawPointInfo> pos;

  Panel(CRect r, double yMin, double yMax, float cell) {
    s.m_rcMargin = CRect(6, 18, 6, 6);
    RECT rr = r;
    s.RecalcRects(rr);
    s.SetYRefParam(yMin, yMax);
    const int n = static_cast<int>((s.m_nChartWidth - 2) / cell);
    for (int i = 0; i <= n; ++i) pos.push_back({s.m_nChartLeft + 1 + cell / 2 + i * cell, i});
  }
  CTValues<DrawPointInfo> Cells(int count) { return {pos.data(), 0, std::min<int>(count, (int)pos.size() - 1)}; }

  template <class F>
  void Paint(CKqBaseDC* dc, const char* caption, F&& paint) {
    s.BeginDraw(dc);
    CPen frame(PS_SOLID, 1, RGB(128, 0, 0));
    CPen* old = dc->SelectObject(&frame);
    s.DrawRectangle(s.m_nChartLeft, s.m_nChartTop, s.m_nChartRight, s.m_nChartBottom);
    dc->SelectObject(old);
    dc->SetTextColor(RGB(200, 200, 200));
    dc->TextOut(s.m_rcPixel.left + 6, s.m_rcPixel.top + 2, caption, (int)strlen(caption));
    paint();
    s.EndDraw(dc);
  }
};

// A wave about 0 with an absent value at 27, so that every style shows its break.
std::vector<ZetDrawData> Wave() {
  std::vector<ZetDrawData> v;
  for (int i = 0; i < kCells; ++i) v.push_back({i == 27 ? NV : std::round(30 * std::sin(i / 4.0) + 10 * std::cos(i / 1.7)), nullptr});
  return v;
}

TEST(LinearCaptures, EveryIndicatorLineStyle) {
  charttest::FilledSettings();
  RiseOfBars rise;
  RiseOfBars::up.clear();
  for (int i = 0; i < kCells; ++i) RiseOfBars::up.push_back((i / 3) % 2);
  std::vector<ZetDrawData> wave = Wave();
  // The band style draws from each value to a second one that its record carries.
  std::vector<std::vector<uint8_t>> records(kCells, std::vector<uint8_t>(16, 0));
  std::vector<ZetDrawData> band = wave;
  for (int i = 0; i < kCells; ++i) {
    const double second = wave[i].m_dData - 12;
    std::memcpy(records[i].data() + 4, &second, sizeof second);
    band[i].m_pData = records[i].data();
  }
  const KqBarColours colours = KLineColours();
  const ColorProperty line = *GetZetPublicData()->GetColorProperty(97);

  struct Style {
    DWORD style;
    const char* caption;
    const std::vector<ZetDrawData>* values;
  };
  const Style styles[] = {
      {0, "0 line", &wave},          {0x1, "0x1 stick", &wave},        {0x2, "0x2 signed stick", &wave},
      {0x4, "0x4 bar by bar", &wave}, {0x6, "0x6 bar by sign", &wave},  {0x200, "0x200 box", &wave},
      {0x8, "0x8 band", &band},      {0x10, "0x10 crosses", &wave},    {0x20, "0x20 circles", &wave},
      {0x8000, "0x8000 steps", &wave}, {0x40, "0x40 dots", &wave},     {0x1000, "0x1000 zero axis", &wave},
      {0x100, "0x100 records", &wave}, {0x10000, "0x10000 hidden", &wave},
  };
  constexpr int kW = 300, kH = 130, kCols = 4;
  const int rows = (static_cast<int>(std::size(styles)) + kCols - 1) / kCols;
  Raster raster(kW * kCols, kH * rows, RGB(0, 0, 0));
  std::vector<CRect> charts;
  for (size_t k = 0; k < std::size(styles); ++k) {
    const CRect r(kW * (int)(k % kCols), kH * (int)(k / kCols), kW * (int)(k % kCols + 1), kH * (int)(k / kCols + 1));
    Panel p(r, -50, 50, 7);
    p.Paint(raster.dc(), styles[k].caption, [&] {
      const std::vector<ZetDrawData>& v = *styles[k].values;
      p.s.DrawIndicatorLine(styles[k].style, p.Cells(kCells), v.data(), kCells, 5, line, colours);
    });
    charts.push_back(p.s.GetChartRect());
  }
  ASSERT_TRUE(raster.Capture("indicator_line_styles"));

  // Ink inside a chart (its frame left out) unless the style draws nothing.
  auto inked = [&](const CRect& c) {
    for (int y = c.top + 1; y < c.bottom; ++y)
      for (int x = c.left + 1; x < c.right; ++x)
        if (raster.Pixel(x, y) != RGB(0, 0, 0)) return true;
    return false;
  };
  for (size_t k = 0; k < std::size(styles); ++k) {
    SCOPED_TRACE(styles[k].caption);
    // Formula records are painted by the scale's formula painter, which draws nothing yet.
    const bool blank = styles[k].style == 0x10000 || styles[k].style == 0x100;
    EXPECT_EQ(inked(charts[k]), !blank);
  }
}

// 120 bars as candles, as a close line and as volume sticks, for looking at.
TEST(LinearCaptures, CandlesVolumeAndPriceLine) {
  charttest::FilledSettings();
  RiseOfBars rise;
  constexpr int kBars = 120;
  std::vector<StockDay> days;
  std::vector<int32_t> volumes, closes;
  RiseOfBars::up.clear();
  int32_t close = 10000;
  for (int i = 0; i < kBars; ++i) {
    const int32_t open = close;
    close = open + static_cast<int32_t>(400 * std::sin(i * 0.37) + 250 * std::cos(i * 1.3));
    const int32_t high = std::max(open, close) + 50 + (i * 37) % 200;
    const int32_t low = std::min(open, close) - 50 - (i * 53) % 200;
    days.push_back(StockDay{20260101 + i, open, high, low, close, 0, 0, 0, 0, 0, 0});
    volumes.push_back(1000 + (i * 7919) % 4000);
    closes.push_back(close);
    RiseOfBars::up.push_back(close >= open);
  }
  int32_t lo = days[0].m_lMinPrice, hi = days[0].m_lMaxPrice;
  for (const StockDay& d : days) lo = std::min(lo, d.m_lMinPrice), hi = std::max(hi, d.m_lMaxPrice);

  Raster raster(960, 560, RGB(0, 0, 0));
  const KqBarColours colours = KLineColours();
  Panel price(CRect(0, 0, 960, 300), lo, hi, 7.8f);
  CKLineChartParam param;
  param.m_nChartType = 28724;
  price.Paint(raster.dc(), "candles", [&] {
    price.s.DrawCandles(price.Cells(kBars), {days.data(), 0, kBars}, 5, param, colours);
  });
  Panel line(CRect(0, 300, 960, 430), lo, hi, 7.8f);
  line.Paint(raster.dc(), "close line", [&] {
    line.s.DrawPriceLine(line.Cells(kBars), closes.data(), kBars, hi, lo, *GetZetPublicData()->GetColorProperty(97));
  });
  Panel volume(CRect(0, 430, 960, 560), 0, 5000, 7.8f);
  volume.Paint(raster.dc(), "volume", [&] {
    volume.s.DrawVolume(volume.Cells(kBars), volumes.data(), closes.data(), kBars, 5000, 0, colours.m_upLine,
                        colours.m_downLine);
  });
  ASSERT_TRUE(raster.Capture("value_scale_candles_volume"));

  // A rising bar's body is hollow (fill 43 is the black background) inside its outline.
  int rising = 0;
  while (rising < kBars && !(RiseOfBars::up[rising] && days[rising].m_lClosePrice - days[rising].m_lOpenPrice > 300))
    ++rising;
  ASSERT_LT(rising, kBars);
  const int x = KqSaturateInt(price.pos[rising].m_fX);
  const int yMid = price.s.m_nChartBottom -
                   price.s.ValueToVertPos((days[rising].m_lOpenPrice + days[rising].m_lClosePrice) / 2.0);
  EXPECT_EQ(raster.Pixel(x + 1, yMid), RGB(0, 0, 0));
  EXPECT_EQ(raster.Pixel(x + 2, yMid), colours.m_upLine.m_lColor);
}

}  // namespace

namespace {

// Candles with event marks, American bars, a close line and wide-pen indicator lines over
// their grid and axes: the picture the clip tests cut into.
void PaintSeries(CKqBaseDC* dc, const std::vector<StockDay>& days, const std::vector<ZetDrawData>& wave) {
  const int bars = static_cast<int>(days.size());
  int32_t lo = days[0].m_lMinPrice, hi = days[0].m_lMaxPrice;
  for (const StockDay& d : days) lo = std::min(lo, d.m_lMinPrice), hi = std::max(hi, d.m_lMaxPrice);
  KqBarColours colours = KLineColours();
  colours.m_upLine.m_nWidth = 3;
  ColorProperty wide = *GetZetPublicData()->GetColorProperty(97);
  wide.m_nWidth = 4;
  const int32_t kinds[] = {KQ_CHART_KLINE, KQ_CHART_BAR, KQ_CHART_CLOSE};
  for (int k = 0; k < 3; ++k) {
    Panel p(CRect(0, 150 * k, 640, 150 * (k + 1)), lo, hi, 7.3f);
    p.Paint(dc, "bars", [&] {
      p.s.Grid();
      p.s.Axes();
      CKLineChartParam param;
      param.m_nChartType = kinds[k];
      p.s.DrawCandles(p.Cells(bars), {days.data(), 0, bars}, 5, param, colours);
    });
  }
  const DWORD styles[] = {0, 0x1, 0x6, 0x10, 0x20, 0x8000};
  for (int k = 0; k < 6; ++k) {
    Panel p(CRect(640, 75 * k, 960, 75 * (k + 1)), -50, 50, 7.3f);
    p.Paint(dc, "line", [&] {
      p.s.DrawIndicatorLine(styles[k], p.Cells(bars), wave.data(), bars, 5, wide, colours);
    });
  }
}

}  // namespace

// A repaint clipped to a damaged rectangle leaves out what lies outside it and draws
// inside it exactly what the whole picture shows there, wherever the rectangle cuts
// through bars, lines, marks and axes.
TEST(LinearCaptures, AClippedRepaintEqualsTheWholePictureInsideTheClip) {
  charttest::FilledSettings();
  RiseOfBars rise;
  constexpr int kBars = 80;
  std::vector<StockDay> days;
  RiseOfBars::up.clear();
  int32_t close = 10000;
  for (int i = 0; i < kBars; ++i) {
    const int32_t open = close;
    close = open + static_cast<int32_t>(400 * std::sin(i * 0.37) + 250 * std::cos(i * 1.3));
    days.push_back(StockDay{20260101 + i, open, std::max(open, close) + 50 + (i * 37) % 200,
                            std::min(open, close) - 50 - (i * 53) % 200, close, 0, 0, 0, 0, 0, 0});
    days.back().m_nMark = i % 9 == 0 ? 0x581 : 0;  // information, ex-rights, selected, memo
    RiseOfBars::up.push_back(close >= open);
  }
  std::vector<ZetDrawData> wave;
  for (int i = 0; i < kBars; ++i) wave.push_back({i == 27 ? NV : std::round(40 * std::sin(i / 4.0)), nullptr});

  Raster whole(960, 450, RGB(0, 0, 0));
  PaintSeries(whole.dc(), days, wave);
  ASSERT_TRUE(whole.Capture("clipped_series_whole"));
  const CRect cases[] = {
      {300, 40, 500, 140},  // inside the candles
      {200, 100, 260, 400}, // down through the three bar kinds
      {331, 0, 332, 450},   // one column
      {560, 0, 720, 225},   // the candles' right axis and the lines beside it
      {0, 140, 120, 310},   // the left edge across two panes
      {700, 300, 960, 450}, // the last lines' right end
  };
  const COLORREF junk = RGB(255, 0, 255);
  for (const CRect& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
    Raster part(960, 450, junk);
    part.dc()->IntersectClipRect(&c);
    part.dc()->FillSolidRect(&c, RGB(0, 0, 0));
    PaintSeries(part.dc(), days, wave);
    part.dc()->SelectClipRgn(nullptr);  // pixels outside a clip read as none
    int wrong = 0, outside = 0;
    for (int y = 0; y < 450; ++y)
      for (int x = 0; x < 960; ++x) {
        if (c.PtInRect(CPoint(x, y)))
          wrong += part.Pixel(x, y) != whole.Pixel(x, y);
        else
          outside += part.Pixel(x, y) != junk;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0);
  }
}
