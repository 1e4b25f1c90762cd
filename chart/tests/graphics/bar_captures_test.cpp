// Pictures of the bar forms a person looks at (build/captures/chart), on black in the
// settings' rise and fall colours: every chart kind over the same 120 bars, the marker
// table, the event marks, the highest and lowest labels and a star field. Facts about each
// picture are checked here; the pictures are not compared.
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

CPublicData& Settings() { return charttest::SettingsWithFormulas(); }

COLORREF Colour(short id) { return Settings().GetColorProperty(id)->m_lColor; }

constexpr int kBars = 120;
constexpr int kCell = 6;

// The same 120 bars for every picture: a random walk from 10.00 with its own volume.
std::vector<StockDay> Walk() {
  std::vector<StockDay> days(kBars);
  uint32_t seed = 20240611;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
  };
  int close = 10000;
  for (int i = 0; i < kBars; ++i) {
    StockDay& d = days[i];
    d.m_lDate = 20240101 + i;
    d.m_lOpenPrice = close + (next() % 161) - 80;
    d.m_lClosePrice = std::max(1000, d.m_lOpenPrice + (next() % 501) - 240);
    d.m_lMaxPrice = std::max(d.m_lOpenPrice, d.m_lClosePrice) + next() % 120;
    d.m_lMinPrice = std::min(d.m_lOpenPrice, d.m_lClosePrice) - next() % 120;
    d.m_lTotal = 2000 + static_cast<uint32_t>(next() % 9000);
    close = d.m_lClosePrice;
  }
  return days;
}

// A scale on a raster with a chart 10 pixels in from every side, the bars' pens and
// brushes in the settings' colours, and the pixel geometry of each bar.
struct BarPicture {
  Raster raster;
  CKqBase owner;
  CGraphics g{&owner};
  std::vector<StockDay> days = Walk();
  CPen upPen{PS_SOLID, 1, Colour(41)};
  CPen downPen{PS_SOLID, 1, Colour(42)};
  CBrush upBrush{Colour(43)};
  CBrush downBrush{Colour(44)};
  int lowest = 0, highest = 0;
  int height;

  explicit BarPicture(int h = 280) : raster(kBars * kCell + 20, h, RGB(0, 0, 0)), height(h) {
    Settings();
    g.SetAxesStyle(KQ_AXES_MARGIN_LEFT | KQ_AXES_MARGIN_TOP | KQ_AXES_MARGIN_RIGHT | KQ_AXES_MARGIN_BOTTOM);
    g.SetMargin(CRect(10, 10, 10, 10));
    RECT r{0, 0, kBars * kCell + 20, height};
    g.RecalcRects(r);
    for (int i = 0; i < kBars; ++i) {
      if (days[i].m_lMinPrice < days[lowest].m_lMinPrice) lowest = i;
      if (days[i].m_lMaxPrice > days[highest].m_lMaxPrice) highest = i;
    }
  }

  int X(int i) const { return g.m_nChartLeft + i * kCell + kCell / 2; }
  int Y(int32_t price) const {
    const double lo = days[lowest].m_lMinPrice;
    const double hi = days[highest].m_lMaxPrice;
    // Three pixels of room above and below, as a figure leaves for its marks.
    return g.m_nChartBottom - 3 - static_cast<int>((price - lo) * (g.m_nChartHeight - 6) / (hi - lo));
  }
  CRect Body(int i) const {
    const StockDay& d = days[i];
    return CRect(X(i) - 2, Y(std::max(d.m_lOpenPrice, d.m_lClosePrice)), X(i) + 2,
                 Y(std::min(d.m_lOpenPrice, d.m_lClosePrice)));
  }
  int Up(int i) const { return days[i].m_lClosePrice >= days[i].m_lOpenPrice; }

  // Every bar through the figure's painter in the chart kind.
  void PaintKind(int kind) {
    CKLineChartParam param;
    param.m_nChartType = kind;
    for (const StockDay& d : days) param.m_dVolumeTotal += d.m_lTotal;
    g.BeginDraw(raster.dc());
    for (int i = 0; i < kBars; ++i)
      g.DrawPKByMark(param, days[i], nullptr, nullptr, nullptr, Up(i), i, X(i), Y(days[i].m_lMaxPrice),
                     Y(days[i].m_lMinPrice), Body(i), &upPen, &upBrush, &downPen, &downBrush);
    g.EndDraw();
  }

  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < kBars * kCell + 20; ++x) n += raster.Pixel(x, y) == c;
    return n;
  }
};

TEST(BarCaptures, EveryChartKindOverTheSameBars) {
  struct Kind {
    int code;
    const char* name;
  } kinds[] = {{KQ_CHART_KLINE, "kline"}, {KQ_CHART_CLOSE, "close"},   {KQ_CHART_BAR, "ohlc"},
               {KQ_CHART_TOWER, "tower"}, {KQ_CHART_CNDEQV, "cndeqv"}, {KQ_CHART_NEWPRICE, "newprice"},
               {KQ_CHART_XO, "xo"}};
  for (const Kind& kind : kinds) {
    BarPicture p;
    p.PaintKind(kind.code);
    ASSERT_TRUE(p.raster.Capture(std::string("bar_kind_") + kind.name)) << kind.name;
    // Both directions show, and nothing strays outside the chart but the volume-width
    // bodies, which may spread half a cell.
    EXPECT_GT(p.Count(Colour(41)), 100) << kind.name;
    EXPECT_GT(p.Count(Colour(42)), 100) << kind.name;
    const CRect ink = p.raster.Ink(RGB(0, 0, 0));
    const CRect chart = p.g.GetChartRect();
    const int spread = kind.code == KQ_CHART_CNDEQV || kind.code == KQ_CHART_NEWPRICE ? 10 : 0;
    EXPECT_GE(ink.left, chart.left - spread) << kind.name;
    EXPECT_LE(ink.right, chart.right + 1 + spread) << kind.name;
    EXPECT_GE(ink.top, chart.top) << kind.name;
    EXPECT_LE(ink.bottom, chart.bottom + 1) << kind.name;
  }

  // The equivolume forms, which the figure paints itself, spread over the chart's width by
  // the bars' shares of the volume; each box loses what its edge's truncation cuts off.
  for (int form = 0; form < 2; ++form) {
    BarPicture p;
    CKLineChartParam param;
    for (const StockDay& d : p.days) param.m_dVolumeTotal += d.m_lTotal;
    p.g.BeginDraw(p.raster.dc());
    for (int i = 0; i < kBars; ++i) {
      int up = p.Up(i), x = p.X(i), y1 = p.Y(p.days[i].m_lMaxPrice), y2 = p.Y(p.days[i].m_lMinPrice);
      CRect body = p.Body(i);
      if (form == 0)
        p.g.DrawEQV(param, p.days[i], up, x, y1, y2, body, &p.upPen, &p.upBrush, &p.downPen, &p.downBrush);
      else
        p.g.DrawKEQV(param, p.days[i], up, x, y1, y2, body, &p.upPen, &p.upBrush, &p.downPen, &p.downBrush);
    }
    p.g.EndDraw();
    ASSERT_TRUE(p.raster.Capture(form == 0 ? "bar_kind_eqv" : "bar_kind_keqv"));
    const CRect ink = p.raster.Ink(RGB(0, 0, 0));
    EXPECT_EQ(ink.left, p.g.m_nChartLeft + 1);  // the first bar's body left
    EXPECT_GE(ink.right, p.g.m_nChartRight - kBars);
    EXPECT_LE(ink.right, p.g.m_nChartRight + 2);
  }
}

TEST(BarCaptures, MarkerTable) {
  Settings();
  Raster raster(420, 120, RGB(0, 0, 0));
  CKqBase owner;
  CGraphics g(&owner);
  g.SetAxesStyle(0);
  RECT r{0, 0, 420, 120};
  g.RecalcRects(r);
  const int kinds[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 0x4000, 3};
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CBrush brush(RGB(255, 200, 0));
  CFont* font = g.GetFont(12);
  g.BeginDraw(raster.dc());
  CPen* oldPen = raster.dc()->SelectObject(&pen);
  CBrush* oldBrush = raster.dc()->SelectObject(&brush);
  CFont* oldFont = raster.dc()->SelectObject(font);
  raster.dc()->SetTextColor(RGB(160, 160, 160));
  for (int i = 0; i < 16; ++i) {
    const int x = 26 + (i % 8) * 50;
    const int y = 30 + (i / 8) * 50;
    CString label;
    label.Format("%d", kinds[i]);
    raster.dc()->TextOut(x - 20, y + 10, label);
    g.DrawMarker(x, y, kinds[i], 6, "文");
  }
  g.DrawMarker(CPoint(380, 95), CPoint(396, 112), RGB(60, 160, 255));
  raster.dc()->SelectObject(oldPen);
  raster.dc()->SelectObject(oldBrush);
  raster.dc()->SelectObject(oldFont);
  g.EndDraw();
  ASSERT_TRUE(raster.Capture("bar_markers"));

  EXPECT_EQ(raster.Pixel(26 + 5, 30), RGB(255, 255, 255));     // the cross's arm
  EXPECT_EQ(raster.Pixel(26 + 7 * 50, 30), RGB(255, 200, 0));  // the filled circle's middle
  // Kind 3 leaves its cell black except for its label.
  for (int y = 70; y < 90; ++y)
    for (int x = 26 + 7 * 50 - 8; x <= 26 + 7 * 50 + 8; ++x)
      ASSERT_EQ(raster.Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;
}

TEST(BarCaptures, EventMarks) {
  BarPicture p(240);
  CPublicData& d = Settings();
  const int64_t saved = d.GetStyle();
  d.SetStyle(saved | 0x80000);
  const uint16_t marks[] = {0x1, 0x100, 0x400, 0x80, 0x181};
  for (int n = 0; n < 5; ++n) p.days[15 + n * 22].m_nMark = marks[n];
  p.PaintKind(KQ_CHART_KLINE);
  d.SetStyle(saved);
  ASSERT_TRUE(p.raster.Capture("bar_event_marks"));

  // Information marks hang under the chart top, the others stand on the chart bottom.
  const CRect info(p.X(15) - 8, p.g.m_nChartTop + 1, p.X(15) + 8, p.g.m_nChartTop + 18);
  const CRect exRights(p.X(81) - 8, p.g.m_nChartBottom - 17, p.X(81) + 8, p.g.m_nChartBottom);
  for (const CRect& area : {info, exRights}) {
    int inked = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) inked += p.raster.Pixel(x, y) != RGB(0, 0, 0);
    EXPECT_GT(inked, 20) << area.left;
  }
}

TEST(BarCaptures, HighestAndLowestLabels) {
  BarPicture p(200);
  // The highest bar is moved to the right edge, where its label must turn left.
  std::swap(p.days[p.highest], p.days[kBars - 2]);
  p.highest = kBars - 2;
  p.PaintKind(KQ_CHART_KLINE);
  CDispMaxMinValue high, low;
  high.m_nIndex = p.highest;
  high.m_dValue = p.days[p.highest].m_lMaxPrice;
  low.m_nIndex = p.lowest;
  low.m_dValue = p.days[p.lowest].m_lMinPrice;
  p.g.SetYRefParam(p.days[p.lowest].m_lMinPrice, p.days[p.highest].m_lMaxPrice, -1.0, -1.0, 1000, 2);
  p.g.BeginDraw(p.raster.dc());
  p.g.DrawMaxMin(p.X(p.highest), p.Y(high.m_dValue), 0, p.g.GetChartRect(), &high, nullptr);
  p.g.DrawMaxMin(p.X(p.lowest), 0, p.Y(low.m_dValue), p.g.GetChartRect(), nullptr, &low);
  p.g.EndDraw();
  ASSERT_TRUE(p.raster.Capture("bar_extreme_labels"));

  // The labels are white (the inverse of the black background) and stay in the chart.
  CRect white(10000, 10000, -1, -1);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < kBars * kCell + 20; ++x)
      if (p.raster.Pixel(x, y) == RGB(255, 255, 255)) {
        white.left = std::min<LONG>(white.left, x);
        white.top = std::min<LONG>(white.top, y);
        white.right = std::max<LONG>(white.right, x + 1);
        white.bottom = std::max<LONG>(white.bottom, y + 1);
      }
  const CRect chart = p.g.GetChartRect();
  ASSERT_LT(white.left, white.right);
  EXPECT_GE(white.top, chart.top);
  EXPECT_LE(white.bottom, chart.bottom + 1);
  EXPECT_LE(white.right, chart.right + 1);
}

TEST(BarCaptures, StarField) {
  Settings();
  Raster raster(420, 300, RGB(0, 0, 0));
  CKqBase owner;
  CGraphics g(&owner);
  g.SetAxesStyle(KQ_AXES_MARGIN_LEFT | KQ_AXES_MARGIN_TOP | KQ_AXES_MARGIN_RIGHT | KQ_AXES_MARGIN_BOTTOM);
  g.SetMargin(CRect(20, 20, 20, 20));
  RECT r{0, 0, 420, 300};
  g.RecalcRects(r);
  g.SetXRefParam(0, 1000);
  g.SetYRefParam(-10, 10);
  std::vector<StarFieldItem> stars(40);
  uint32_t seed = 7;
  for (size_t i = 0; i < stars.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    stars[i].m_xValue.m_dData = (seed >> 8) % 1001;
    seed = seed * 1103515245u + 12345u;
    stars[i].m_yValue.m_dData = static_cast<double>((seed >> 8) % 2001) / 100 - 10;
    stars[i].m_cState = static_cast<uint8_t>(i % 3);
    stars[i].m_nFlags = i % 5 == 0 ? 0x100 : 0;
  }
  stars[0].m_xValue.m_dData = 1000;  // the corners
  stars[0].m_yValue.m_dData = 10;
  stars[1].m_xValue.m_dData = 0;
  stars[1].m_yValue.m_dData = -10;
  CPen frame(PS_SOLID, 1, Colour(21));
  g.BeginDraw(raster.dc());
  CPen* old = raster.dc()->SelectObject(&frame);
  g.DrawRectangle(g.m_nChartLeft, g.m_nChartTop, g.m_nChartRight, g.m_nChartBottom);
  raster.dc()->SelectObject(old);
  g.DrawStars(0, nullptr, stars.data(), nullptr, 0, static_cast<int>(stars.size()), nullptr);
  g.EndDraw();
  ASSERT_TRUE(raster.Capture("bar_star_field"));

  // Inside the frame only: the corner stars touch its inner side.
  const CRect ink = raster.Ink(RGB(0, 0, 0));
  EXPECT_EQ(ink, CRect(20, 20, 401, 281));
  int inside = 0;
  for (int y = 21; y < 280; ++y)
    for (int x = 21; x < 400; ++x) inside += raster.Pixel(x, y) != RGB(0, 0, 0);
  EXPECT_GT(inside, 40 * 20);
}

}  // namespace
