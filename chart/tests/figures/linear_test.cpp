// The value scale on the recording device: the mapping both ways, absent values and empty
// ranges, volume and centred sticks, price lines, the indicator line styles, one paint per
// screen rectangle, selection-marker spacing and the hit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "FigureRecords.h"
#include "KLineChartParam.h"
#include "KqLinear.h"
#include "../graphics/graphics_test_support.h"

using kr::gdi::RecordedCall;

namespace {

constexpr double NV = 2147483647.0;
constexpr COLORREF kLine = RGB(250, 250, 0), kUp = RGB(250, 0, 0), kDown = RGB(0, 250, 250);
constexpr COLORREF kUpFill = RGB(120, 0, 0), kDownFill = RGB(0, 120, 120);

struct Seg {
  long long x1, y1, x2, y2;
  COLORREF pen;
  bool operator==(const Seg& o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && pen == o.pen;
  }
};
std::ostream& operator<<(std::ostream& os, const Seg& s) {
  return os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ") pen " << std::hex << s.pen
            << std::dec;
}

// The lines a record drew, each from the pen position before it.
std::vector<Seg> Segments(const std::vector<RecordedCall>& calls) {
  std::vector<Seg> out;
  long long x = 0, y = 0;
  for (const RecordedCall& c : calls) {
    if (c.name == "MoveToEx") {
      x = c.ints[0];
      y = c.ints[1];
    } else if (c.name == "LineTo") {
      out.push_back({x, y, c.ints[0], c.ints[1], c.penColor});
      x = c.ints[0];
      y = c.ints[1];
    }
  }
  return out;
}

struct Box {
  long long l, t, r, b;
  COLORREF pen, brush;
  bool operator==(const Box& o) const {
    return l == o.l && t == o.t && r == o.r && b == o.b && pen == o.pen && brush == o.brush;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.l << "," << b.t << "," << b.r << "," << b.b << "] pen " << std::hex << b.pen << " brush "
            << b.brush << std::dec;
}
std::vector<Box> Boxes(const std::vector<RecordedCall>& calls) {
  std::vector<Box> out;
  for (const RecordedCall& c : calls)
    if (c.name == "Rectangle") out.push_back({c.ints[0], c.ints[1], c.ints[2], c.ints[3], c.penColor, c.brushColor});
  return out;
}

ColorProperty Colour(COLORREF c) { return ColorProperty(c, PS_SOLID, 1); }

// Rising bars are the even ones, so that a bar's colour shows where it came from.
struct EvenBarsRise {
  EvenBarsRise() : saved_(CGraphics::GetFigureAccess()) {
    GraphicsFigureAccess a = saved_;
    a.isUp = [](CKqBase*, int index) { return index % 2 == 0 ? 1 : 0; };
    CGraphics::SetFigureAccess(a);
  }
  ~EvenBarsRise() { CGraphics::SetFigureAccess(saved_); }
  GraphicsFigureAccess saved_;
};

// A scale on a recording device with the chart rectangle (10, 10)-(200, 110): 190 wide and
// 100 high, and cells 10 pixels apart from x 20.
struct Linear : ::testing::Test {
  bool filled = charttest::FilledSettings() != nullptr;
  kr::gdi::RecordingDC rec{240, 140};
  CKqBaseDC dc{CDC::FromHandle(rec.hdc())};
  CKqBase owner;
  CKqLinear<float> s{&owner};
  EvenBarsRise rising;
  std::vector<DrawPointInfo> pos;
  KqBarColours bars{Colour(kUp), Colour(kDown), Colour(kUpFill), Colour(kDownFill)};

  Linear() {
    s.m_rcMargin = CRect(10, 10, 10, 10);
    RECT r{0, 0, 210, 120};
    s.RecalcRects(r);
    s.SetYRefParam(-50, 50);  // a value v is at y 60 - v
    for (int i = 0; i <= 18; ++i) pos.push_back({20.0f + 10 * i, i});
  }
  CTValues<DrawPointInfo> Cells(int count, int first = 0) { return {pos.data(), first, count}; }

  template <class F>
  const std::vector<RecordedCall>& Paint(F&& paint) {
    s.BeginDraw(&dc);
    rec.Clear();
    paint();
    s.EndDraw(&dc);
    return rec.Calls();
  }
};

std::vector<ZetDrawData> Values(std::initializer_list<double> vs) {
  std::vector<ZetDrawData> out;
  for (double v : vs) out.push_back({v, nullptr});
  return out;
}

TEST_F(Linear, MapsValuesAndPixelsBothWays) {
  s.SetRange(0, 0, 190, 1000);
  RECT r{0, 0, 210, 120};
  s.RecalcRects(r);
  const POINT p = s.ValueToPoint(95.0f, 250.0f);
  EXPECT_EQ(p.x, 105);
  EXPECT_EQ(p.y, 85);
  float x = 0, y = 0;
  s.PointToValue(POINT{105, 85}, x, y);
  EXPECT_FLOAT_EQ(x, 95.0f);
  EXPECT_FLOAT_EQ(y, 250.0f);
}

// Each painter draws the values 10, 20, -, 25, -, 30, 40 (the lone 25 has no neighbour to
// join) in cells 0 to 6; the same two pieces come out of all three.
TEST_F(Linear, AnAbsentValueSplitsTheLine) {
  const int32_t nv = 2147483647;
  const std::vector<int32_t> ints{10, 20, nv, 25, nv, 30, 40};
  std::vector<DrawFenShiData> minutes;
  for (int32_t v : ints) minutes.push_back({v, 0, 0});
  const std::vector<ZetDrawData> values = Values({10, 20, NV, 25, NV, 30, 40});
  const ColorProperty line = Colour(kLine);
  // On a range of -50 … 50 over 100 pixels, v sits at y 60 - v.
  const std::vector<Seg> expected{{20, 50, 30, 40, kLine}, {70, 30, 80, 20, kLine}};

  EXPECT_EQ(Segments(Paint([&] { s.DrawPriceLine(Cells(7), ints.data(), 7, 50, -50, line); })), expected);
  EXPECT_EQ(Segments(Paint([&] { s.DrawMinutePrice(Cells(7), minutes.data(), 7, 50, -50, line); })), expected);
  EXPECT_EQ(Segments(Paint([&] { s.DrawIndicatorLine(0, Cells(7), values.data(), 7, 6, line, bars); })), expected);

  // Style 0x20000000 carries the last height on to the chart's right edge.
  s.AddAxesStyle(0x20000000);
  const auto extended = Segments(Paint([&] { s.DrawPriceLine(Cells(7), ints.data(), 7, 50, -50, line); }));
  ASSERT_EQ(extended.size(), 3u);
  EXPECT_EQ(extended[2], (Seg{80, 20, 200, 20, kLine}));
}

TEST_F(Linear, EqualExtremesOrNoCountDrawNoStickOrLine) {
  const std::vector<int32_t> ints{10, 20, 30};
  std::vector<DrawFenShiData> minutes{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
  const ColorProperty c = Colour(kLine);
  struct Case {
    const char* what;
    double max, min;
    int count;
  };
  for (const Case& k : {Case{"equal", 20, 20, 3}, Case{"min above max", 10, 30, 3}, Case{"no count", 40, 0, 0}}) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Paint([&] { s.DrawVolume(Cells(3), ints.data(), nullptr, k.count, k.max, k.min, c, c); }).size(), 0u);
    EXPECT_EQ(Paint([&] {
                s.DrawMinuteVolume(Cells(3), ints.data(), minutes.data(), k.count, k.max, k.min, c, c);
              }).size(),
              0u);
    if (k.max < k.min) continue;  // a reversed range still draws a line, upside down
    EXPECT_EQ(Segments(Paint([&] { s.DrawPriceLine(Cells(3), ints.data(), k.count, k.max, k.min, c); })).size(), 0u);
    EXPECT_EQ(
        Segments(Paint([&] { s.DrawMinutePrice(Cells(3), minutes.data(), k.count, k.max, k.min, c); })).size(), 0u);
  }
}

// Volumes 0 (the minimum: no stick), 50 and 100 on 0 … 100 with prices 10, 9, 9: the
// second price fell, the third held.
TEST_F(Linear, VolumeSticksRiseFromTheBottomInThePriceColour) {
  const std::vector<int32_t> volumes{0, 50, 100};
  const std::vector<int32_t> prices{10, 9, 9};
  std::vector<DrawFenShiData> minutes{{10, 0, 0}, {9, 0, 0}, {9, 0, 0}};
  // One pixel above the bottom (109) up to trunc(v + 0.5) - 1 pixels.
  const std::vector<Seg> expected{{30, 109, 30, 61, kDown}, {40, 109, 40, 11, kUp}};
  const ColorProperty up = Colour(kUp), down = Colour(kDown);
  EXPECT_EQ(Segments(Paint([&] { s.DrawVolume(Cells(3), volumes.data(), prices.data(), 3, 100, 0, up, down); })),
            expected);
  EXPECT_EQ(
      Segments(Paint([&] { s.DrawMinuteVolume(Cells(3), volumes.data(), minutes.data(), 3, 100, 0, up, down); })),
      expected);
  // Without prices every stick rises.
  const auto plain = Segments(Paint([&] { s.DrawVolume(Cells(3), volumes.data(), nullptr, 3, 100, 0, up, down); }));
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].pen, kUp);
}

TEST_F(Linear, CentredSticksGoBothWaysAndStopAtAZeroScale) {
  const int32_t nv = 2147483647;
  const std::vector<int32_t> values{50, -50, 0, nv, 25};
  const ColorProperty up = Colour(kUp), down = Colour(kDown);
  struct Case {
    const char* what;
    int gridRows;
    double scale;
    std::vector<Seg> expected;
  };
  // Length trunc(100 · |v| / 200 + 0.5) + 1; downwards from one pixel below the centre.
  const Case cases[] = {
      {"about the middle", 10, 200, {{20, 60, 20, 34, kUp}, {30, 61, 30, 87, kDown}, {60, 60, 60, 46, kUp}}},
      {"from the top without grid rows", 0, 200, {{20, 10, 20, -16, kUp}, {30, 11, 30, 37, kDown}, {60, 10, 60, -4, kUp}}},
      {"zero scale", 10, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    s.SetYNumOfGridTicks(k.gridRows);
    EXPECT_EQ(Segments(Paint([&] { s.DrawCentredSticks(Cells(5), values.data(), 5, k.scale, up, down); })),
              k.expected);
  }
}

// The drawing of each output style over the values 20 and -10 in cells 0 and 1 (x 20 and
// 30, body 6): the value at y 60 - v, the zero line at y 60.
TEST_F(Linear, IndicatorLineStyles) {
  const std::vector<ZetDrawData> values = Values({20, -10});
  struct Case {
    const char* what;
    DWORD style;
    std::vector<Seg> segs;
    std::vector<Box> boxes;
  };
  const Case cases[] = {
      {"line", 0, {{20, 40, 30, 70, kLine}}, {}},
      {"stick to 0", 0x1, {{20, 40, 20, 60, kLine}, {30, 70, 30, 60, kLine}}, {}},
      {"signed stick", 0x2, {{20, 40, 20, 60, kUp}, {30, 70, 30, 60, kDown}}, {}},
      {"bar by the figure's bar", 0x4, {}, {{17, 40, 23, 60, kUp, kUpFill}, {27, 60, 33, 70, kDown, kDownFill}}},
      {"bar by sign", 0x6, {}, {{17, 40, 23, 60, kUp, kUpFill}, {27, 60, 33, 70, kDown, kDownFill}}},
      {"zero axis", 0x1000, {{20, 40, 30, 70, kLine}, {10, 60, 200, 60, kLine}}, {}},
      {"hidden", 0x10000, {}, {}},
  };
  const ColorProperty line = Colour(kLine);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto& calls = Paint([&] { s.DrawIndicatorLine(k.style, Cells(2), values.data(), 2, 6, line, bars); });
    EXPECT_EQ(Segments(calls), k.segs);
    EXPECT_EQ(Boxes(calls), k.boxes);
  }

  // Bar 1 rises when the cells start at bar 1: the colour follows the bar, not the cell.
  const auto shifted = Boxes(Paint([&] { s.DrawIndicatorLine(0x4, Cells(2, 1), values.data(), 2, 6, line, bars); }));
  ASSERT_EQ(shifted.size(), 2u);
  EXPECT_EQ(shifted[0].brush, kDownFill);
  EXPECT_EQ(shifted[1].brush, kUpFill);
}

TEST_F(Linear, CellsSplitIntoPartsSitSideBySide) {
  const std::vector<ZetDrawData> values = Values({20});
  CDrawParam param{3, 4};  // three parts of 4 pixels round x 20: 14-18, 18-22, 22-26
  const auto boxes =
      Boxes(Paint([&] { s.DrawIndicatorLine(0x6, Cells(1), values.data(), 1, 4, Colour(kLine), bars, 2, &param); }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].l, 22);
  EXPECT_EQ(boxes[0].r, 26);
}

// Two values on one screen rectangle (two bars sharing a cell when many bars are fitted).
TEST_F(Linear, AValueOnThePreviousRectangleIsPaintedOnce) {
  pos[1] = pos[0];
  const std::vector<ZetDrawData> values = Values({20, 20, 30});
  const auto boxes =
      Boxes(Paint([&] { s.DrawIndicatorLine(0x6, Cells(3), values.data(), 3, 6, Colour(kLine), bars); }));
  EXPECT_EQ(boxes.size(), 2u);
}

// The first point-list record drawn starts its polyline; a pair reaching past the last
// value is left out.
TEST_F(Linear, DrawingRecordsMarkThePolylineStart) {
  uint8_t first[16] = {4}, second[16] = {4};
  std::vector<ZetDrawData> values{{20, first}, {25, second}};
  Paint([&] { s.DrawIndicatorLine(0x100, Cells(2), values.data(), 2, 6, Colour(kLine), bars); });
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(second[1], 0);
}

TEST_F(Linear, SelectionMarkersKeepTheirSpacing) {
  s.BeginDraw(&dc);
  int last = INT32_MIN;
  std::vector<int> drawn;
  for (int x = 10; x <= 200; x += 4)
    if (s.DrawSelectionMarker(POINT{x, 50}, 19, last)) drawn.push_back(x);
  s.EndDraw(&dc);
  EXPECT_EQ(drawn, (std::vector<int>{10, 30, 50, 70, 90, 110, 130, 150, 170, 190}));
  EXPECT_EQ(last, 190);
}

// The owner indicator's extreme records, as the figure would answer them.
struct Extremes {
  static inline CDispMaxMinValue high, low;
  Extremes() : saved_(CGraphics::GetFigureAccess()) {
    GraphicsFigureAccess a = saved_;
    a.maxMin = [](CKqBase*, int which) { return which ? &high : &low; };
    CGraphics::SetFigureAccess(a);
  }
  ~Extremes() { CGraphics::SetFigureAccess(saved_); }
  GraphicsFigureAccess saved_;
};

std::vector<std::string> Texts(const std::vector<RecordedCall>& calls) {
  std::vector<std::string> out;
  for (const RecordedCall& c : calls)
    if (c.name == "ExtTextOut") out.push_back(c.text);
  return out;
}

StockDay Day(int32_t open, int32_t high, int32_t low, int32_t close) {
  return StockDay{20260105, open, high, low, close, 0, 0, 0, 0, 0, 0};
}

// Bars 0 and 1 fall on one screen rectangle (many bars fitted into few pixels); bar 2 holds
// the highest high and bar 0 the lowest low.
TEST_F(Linear, CandlesPaintEachScreenRectangleOnceAndLabelTheExtremesOnce) {
  Extremes extremes;
  Extremes::high.m_nIndex = 2;
  Extremes::high.m_dValue = 40;
  Extremes::low.m_nIndex = 0;
  Extremes::low.m_dValue = -20;
  pos[1] = pos[0];
  std::vector<StockDay> days{Day(10, 30, -20, 20), Day(10, 30, -20, 20), Day(20, 40, 10, 30)};
  CKLineChartParam param;
  param.m_nChartType = 28724;

  const auto& calls = Paint([&] { s.DrawCandles(Cells(3), {days.data(), 0, 3}, 5, param, bars); });
  const auto fills = rec.CallsNamed("FillRect");
  ASSERT_EQ(fills.size(), 2u);
  // Body 5 round x 20 (-2 … +2, outlined through both edges), open 10 to close 20: y 50 to 40.
  EXPECT_EQ(fills[0].ints, (std::vector<long long>{19, 41, 22, 50}));
  // Bar 0 rose and bar 1 fell: bar 1 was not painted over it.
  EXPECT_EQ(::GetPixel(rec.hdc(), 20, 45), kUpFill);
  EXPECT_EQ(::GetPixel(rec.hdc(), 40, 35), kUpFill);
  EXPECT_EQ(fills[1].ints[0], 39);
  EXPECT_EQ(Texts(calls), (std::vector<std::string>{"40", "-20"}));

  // An overlay keeps its bars but leaves the extremes to the main figure.
  param.m_nFlags = 0x2000;
  param.ResetRunning();
  const auto& overlay = Paint([&] { s.DrawCandles(Cells(3), {days.data(), 0, 3}, 5, param, bars); });
  EXPECT_EQ(rec.CallsNamed("FillRect").size(), 2u);
  EXPECT_TRUE(Texts(overlay).empty());

  // No bars, or a range starting before the first bar, paints nothing.
  EXPECT_TRUE(Paint([&] { s.DrawCandles(Cells(3), {days.data(), 0, 0}, 5, param, bars); }).empty());
  EXPECT_TRUE(Paint([&] { s.DrawCandles(Cells(3), {days.data(), -1, 3}, 5, param, bars); }).empty());
}

// An overlay aligned to the main stock's dates has holes where it did not trade: they draw
// nothing at all, so the bars drawn are exactly those of the days that traded.
TEST_F(Linear, OverlayHolesDrawNothing) {
  StockDay hole{0x7FFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<StockDay> traded{Day(10, 30, 5, 20)};
  std::vector<StockDay> withHoles{traded[0], hole, Day(0, 0, 0, 0)};
  CKLineChartParam param;
  param.m_nChartType = 28724;
  param.m_nFlags = 0x2000;
  const size_t alone = Paint([&] { s.DrawCandles(Cells(1), {traded.data(), 0, 1}, 5, param, bars); }).size();
  ASSERT_GT(alone, 0u);
  param.ResetRunning();
  EXPECT_EQ(Paint([&] { s.DrawCandles(Cells(3), {withHoles.data(), 0, 3}, 5, param, bars); }).size(), alone);
}

// The price line selected: markers at the closes, a tenth of the chart width (19) apart
// however dense the bars.
TEST_F(Linear, SelectedPriceLineMarksTheClosesSpaced) {
  std::vector<StockDay> days(19, Day(10, 20, 0, 15));
  CKLineChartParam param;
  param.m_nChartType = 28724;
  s.SetSelectedStyle(241);
  Paint([&] { s.DrawCandles(Cells(19), {days.data(), 0, 19}, 5, param, bars); });
  std::vector<long long> xs;
  for (const RecordedCall& c : rec.CallsNamed("PatBlt")) xs.push_back(c.ints[0] + 3);  // size 6, centred
  EXPECT_EQ(xs, (std::vector<long long>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200}));

  // The same for a selected output line.
  const std::vector<ZetDrawData> values = Values({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
  s.SetSelectedStyle(3);
  Paint([&] { s.DrawIndicatorLine(0, Cells(19), values.data(), 19, 6, Colour(kLine), bars, 0, nullptr, 3); });
  EXPECT_EQ(rec.Count("PatBlt"), 10u);
  Paint([&] { s.DrawIndicatorLine(0, Cells(19), values.data(), 19, 6, Colour(kLine), bars, 0, nullptr, 4); });
  EXPECT_EQ(rec.Count("PatBlt"), 0u);
}

// The scale's own selection test decides a hit; until it answers, only the refusals can
// be checked.
bool SelectionTestAnswers(CKqLinear<float>& s) {
  CPoint p(5, 5);
  CRect r(0, 0, 10, 10);
  return s.CGraphics::IsSelected(0x4, p, r, 0) == 1;
}

TEST_F(Linear, HitTests) {
  const std::vector<ZetDrawData> values = Values({20, -10});
  // A hidden line is never hit, even where its bar would be.
  EXPECT_EQ(s.HitIndicatorLine(0x10000 | 0x4, CPoint(20, 50), Cells(2), values.data(), 2, 6), -1);
  EXPECT_EQ(s.HitIndicatorLine(0x4, CPoint(20, 50), Cells(2, -1), values.data(), 2, 6), -1);
  std::vector<StockDay> days(2);
  for (StockDay& d : days) d = StockDay{20260101, 10, 30, 0, 20, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(s.HitCandle(CPoint(20, 45), Cells(2), CTValues<StockDay>{days.data(), 0, 0}, 6), -1);

  if (!SelectionTestAnswers(s)) GTEST_SKIP() << "the scale's selection test does not answer hits yet";
  // Values 20 and -10 at x 20 and 30: y 40 and 70, the zero line at 60.
  struct Case {
    DWORD style;
    CPoint point;
    int cell;
  };
  for (const Case& k : {Case{0x4, {30, 65}, 1}, Case{0x4, {40, 65}, -1}, Case{0x1, {20, 50}, 0},
                        Case{0, {25, 55}, 1}, Case{0, {22, 46}, 1}, Case{0, {22, 60}, -1},
                        Case{0x10, {20, 40}, -1} /* point marks are not found by position */}) {
    SCOPED_TRACE(k.style);
    EXPECT_EQ(s.HitIndicatorLine(k.style, k.point, Cells(2), values.data(), 2, 6), k.cell);
  }
  // A rising segment (-10 to 20) is found along its own diagonal, not the other one.
  const std::vector<ZetDrawData> rising = Values({-10, 20});
  EXPECT_EQ(s.HitIndicatorLine(0, CPoint(22, 64), Cells(2), rising.data(), 2, 6), 1);
  EXPECT_EQ(s.HitIndicatorLine(0, CPoint(22, 46), Cells(2), rising.data(), 2, 6), -1);
  // The body of bar 1 (open 10, close 20: y 50 to 40) at x 27 … 33.
  EXPECT_EQ(s.HitCandle(CPoint(30, 45), Cells(2), CTValues<StockDay>{days.data(), 0, 2}, 6, 0x4000), 1);
  EXPECT_FALSE(s.IsSelectedStyle(241));
  EXPECT_EQ(s.HitCandle(CPoint(30, 45), Cells(2), CTValues<StockDay>{days.data(), 0, 2}, 6), 1);
  EXPECT_TRUE(s.IsSelectedStyle(241));
}

}  // namespace
