#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics_test_support.h"

namespace {

using charttest::FigureStandIn;
using charttest::ScaleOnRecorder;
using kr::gdi::RecordedCall;

// Tick lines of a left axis: MoveToEx from the outer end, LineTo back to the axis.
struct LeftTicks {
  int major = 0, minor = 0, other = 0;
};

LeftTicks CountLeftTicks(const ScaleOnRecorder& s) {
  LeftTicks t;
  const int axis = s.g.m_nChartLeft;
  for (const auto& c : s.rec.CallsNamed("MoveToEx")) {
    if (c.ints[0] == axis - s.g.m_cTickLen[0])
      ++t.major;
    else if (c.ints[0] == axis - 1)
      ++t.minor;
    else
      ++t.other;
  }
  return t;
}

// The border by layout, as the line ends it draws to. The page is (0, 0, 400, 250), the
// chart (66, 20, 350, 227); lines to the bottom run two pixels past the page.
TEST(Border, ByLayout) {
  FigureStandIn figures;
  using Ends = std::vector<std::pair<long long, long long>>;
  struct Case {
    const char* name;
    bool owner;
    short drawType;
    DWORD add, remove;
    Ends ends;
    bool dottedTop;  // in colour 40
  } cases[] = {
      {"no owner", false, 0, 0, 0, {}, false},
      {"intraday rectangle", true, 1, KQ_AXES_INTRADAY, 0, {{350, 20}, {350, 227}, {66, 227}, {66, 20}}, false},
      {"intraday lines", true, 1, 0, 0, {{66, 227}, {350, 20}, {350, 227}, {402, 227}}, false},
      {"K-line, right margin", true, 0, 0, 0, {{350, 227}, {402, 227}}, true},
      {"K-line, no right margin", true, 0, 0, KQ_AXES_MARGIN_RIGHT, {{400, 20}, {66, 227}, {402, 227}}, false},
  };
  for (const auto& c : cases) {
    ScaleOnRecorder s;
    FigureStandIn::drawType = c.drawType;
    s.g.AddAxesStyle(c.add);
    s.g.RemoveAxesStyle(c.remove);
    RECT r = s.g.m_rcPixel;
    s.g.SetMargin(CRect(66, 20, 50, 23));
    s.g.RecalcRects(r);
    if (!c.owner) s.g.SetThis(nullptr);
    s.Paint([&] { s.g.DrawBorder(); });
    Ends ends;
    for (const auto& line : s.rec.CallsNamed("LineTo")) ends.emplace_back(line.ints[0], line.ints[1]);
    EXPECT_EQ(ends, c.ends) << c.name;
    const auto dots = s.rec.CallsNamed("DotLine");  // x, y, count, step, vertical, colour
    EXPECT_EQ(!dots.empty(), c.dottedTop) << c.name;
    for (const auto& d : dots) EXPECT_EQ(d.ints[5], (long long)charttest::SettingsColour(40)) << c.name;
  }
}

TEST(VerticalAxis, ElevenMajorFortyMinorTicksAndTheEndLabelsByStyle) {
  FigureStandIn figures;
  struct Case {
    DWORD style;
    bool top, bottom;
  } cases[] = {{0, false, false}, {0x100, true, false}, {0x200, false, true}, {0x300, true, true}};
  for (const auto& c : cases) {
    ScaleOnRecorder s;
    s.g.AddAxesStyle(c.style);
    s.g.SetYRefParam(0, 100);
    s.Paint([&] { s.g.YAxis(); });
    // Ticks on 0 < i < 50: the 9 inner majors and all 40 minors; the end majors only label.
    const LeftTicks t = CountLeftTicks(s);
    EXPECT_EQ(t.major, 9) << c.style;
    EXPECT_EQ(t.minor, 40) << c.style;
    EXPECT_EQ(t.other, 0) << c.style;
    const auto texts = s.Texts();
    ASSERT_EQ(texts.size(), 9u + c.top + c.bottom) << c.style;
    EXPECT_EQ(texts.front(), c.top ? "100" : "90") << c.style;
    EXPECT_EQ(texts.back(), c.bottom ? "0" : "10") << c.style;
  }
}

TEST(VerticalAxis, ARangeOfZeroToZeroDrawsNoAxis) {
  FigureStandIn figures;
  struct Axis {
    const char* name;
    void (CGraphics::*paint)();
  } axes[] = {{"YAxis", &CGraphics::YAxis},
              {"YAxis_LogY", &CGraphics::YAxis_LogY},
              {"FenShiYAxis", &CGraphics::FenShiYAxis},
              {"RiXiaRightYAxis", &CGraphics::RiXiaRightYAxis},
              {"FenShiRightYTick", &CGraphics::FenShiRightYTick}};
  for (const auto& a : axes) {
    ScaleOnRecorder s;
    s.g.SetYRefParam(0, 0);
    EXPECT_TRUE(s.Paint([&] { (s.g.*a.paint)(); }).empty()) << a.name;
    s.g.SetYRefParam(0, 50);
    EXPECT_EQ(s.Paint([&] { (s.g.*a.paint)(); }).size() > 0, true) << a.name;
  }
}

TEST(VerticalAxis, LabelsTooWideForTheMarginAreScaledWithTheMultiplierAtTheBottom) {
  FigureStandIn figures;
  // "1234567" is 7 characters of 7 pixels: 49 pixels against a margin of 19 is 30 too
  // wide, which takes 5 characters off.
  struct Case {
    DWORD style;
    short drawType;
    std::string top, bottom;
  } cases[] = {
      {0, 0, "12", "x10万"},
      {0x200, 0, "12", "10"},  // the bottom label proper, no multiplier
      {0, 1, "1211110", ""},   // intraday owners are not scaled
  };
  for (const auto& c : cases) {
    ScaleOnRecorder s;
    FigureStandIn::drawType = c.drawType;
    s.g.AddAxesStyle(c.style);
    s.g.SetYRefParam(1000000, 1234567, -1, -1, 1, 0);
    s.g.m_margin[0].m_nCur = 19;
    s.Paint([&] { s.g.YAxis(); });
    const auto texts = s.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), c.top) << c.style << "/" << c.drawType;
    if (c.bottom.empty()) {
      EXPECT_EQ(texts.size(), 9u);
      continue;
    }
    EXPECT_EQ(texts.back(), c.bottom) << c.style;
    const RecordedCall last = s.rec.CallsNamed("ExtTextOut").back();
    if (c.bottom == "x10万") {
      // In the inverse of the background, framed.
      EXPECT_EQ(last.textColor, RGB(255, 255, 255));
      EXPECT_EQ(s.rec.Count("LineTo"), 49u + 4);
    }
  }
  CGraphics g;
  EXPECT_EQ(g.ConvertIntToStr(5), "越界");
  const struct {
    long multiplier;
    const char* text;
  } names[] = {{10, "x10"},       {100, "x百"},         {1000, "x千"},        {10000, "x万"},
               {100000, "x10万"}, {1000000, "x百万"},   {10000000, "x仟万"}, {100000000, "x亿"},
               {1000000000, "x10亿"}, {1, "越界"},      {0, "越界"}};
  for (const auto& n : names) EXPECT_EQ(g.ConvertIntToStr(n.multiplier), n.text) << n.multiplier;
}

// The intraday axes colour their labels about the middle row: rise above, flat on it,
// fall below.
TEST(VerticalAxis, IntradayLabelsRiseFallAndFlatAboutTheMiddle) {
  FigureStandIn figures;
  FigureStandIn::drawType = 1;
  struct Axis {
    void (CGraphics::*paint)();
    const char *top, *middle, *bottom;
  } axes[] = {{&CGraphics::FenShiYAxis, "11", "10", "9"},
              {&CGraphics::FenShiRightYTick, "10.00%", "0.00%", "10.00%"}};
  for (const auto& a : axes) {
    ScaleOnRecorder s;
    s.g.AddAxesStyle(KQ_AXES_INTRADAY | KQ_AXES_LABEL_TOP | KQ_AXES_LABEL_BOTTOM);
    s.g.SetYRefParam(9, 11, -1, 10, 1, 0);
    s.Paint([&] { (s.g.*a.paint)(); });
    const auto labels = s.rec.CallsNamed("ExtTextOut");
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[0].text, a.top);
    EXPECT_EQ(labels[5].text, a.middle);
    EXPECT_EQ(labels[10].text, a.bottom);
    for (size_t q = 0; q < labels.size(); ++q) {
      const short colour = q < 5 ? 9 : q == 5 ? 11 : 10;
      EXPECT_EQ(labels[q].textColor, charttest::SettingsColour(colour)) << q;
    }
  }
}

// The K-line right axis labels percent change from its reference with the sign: a fall
// must read as one without its colour; an indicator pane's plain values below zero too.
// Where the widest label would reach back to its tick, every label gives up decimals, so
// the minus sign stays clear of the tick's line.
TEST(VerticalAxis, RightAxisLabelsGiveUpDecimalsNeverTheirSign) {
  FigureStandIn figures;
  struct Case {
    int mainChart, margin;
    double min, max, reference;
    int decimals;
    const char *top, *middle, *bottom;
  } cases[] = {
      {1, 120, 9, 11, 10, 0, "10.00%", "0.00%", "-10.00%"},
      {1, 50, 9, 11, 10, 0, "10.0%", "0.0%", "-10.0%"},
      {1, 30, 9, 11, 10, 0, "10%", "0%", "-10%"},
      {0, 120, -689.87, 140.96, -1, 2, "140.96", "-274.46", "-689.87"},
      {0, 50, -689.87, 140.96, -1, 2, "141.0", "-274.5", "-689.9"},
  };
  for (const Case& c : cases) {
    FigureStandIn::mainChart = c.mainChart;
    ScaleOnRecorder s;
    s.g.SetMargin(CRect(66, 20, c.margin, 23));
    RECT r = CRect(0, 0, 400, 250);
    s.g.RecalcRects(r);
    s.g.AddAxesStyle(KQ_AXES_LABEL_TOP | KQ_AXES_LABEL_BOTTOM);
    s.g.SetYRefParam(c.min, c.max, -1, c.reference, 1, c.decimals);
    s.Paint([&] { s.g.RiXiaRightYAxis(); });
    const auto texts = s.Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), c.top) << c.margin;
    EXPECT_EQ(texts[texts.size() / 2], c.middle) << c.margin;
    EXPECT_EQ(texts.back(), c.bottom) << c.margin;
  }
}

// The right axis's multiplier, framed, ends where its labels end: inside the pane.
TEST(VerticalAxis, TheRightAxisMultiplierStaysInsideThePane) {
  FigureStandIn figures;
  ScaleOnRecorder s;
  s.g.SetMargin(CRect(66, 20, 19, 23));
  RECT r = CRect(0, 0, 400, 250);
  s.g.RecalcRects(r);
  s.g.SetYRefParam(1000000, 1234567, -1, -1, 1, 0);
  s.Paint([&] { s.g.RiXiaRightYAxis(); });
  const auto texts = s.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "x10万");
  int rightmost = 0;
  for (const auto& line : s.rec.CallsNamed("LineTo")) rightmost = std::max(rightmost, (int)line.ints[0]);
  EXPECT_LT(rightmost, s.g.m_rcPixel.right) << "the frame's right side is on the pane";
}

TEST(VerticalAxis, LogarithmicLabelsSitByValueAndNoneAtOrBelowZero) {
  FigureStandIn figures;
  struct Case {
    double min, max;
    std::vector<std::string> labels;
  } cases[] = {{1, 1000, {"100", "1000"}}, {0, 1000, {}}, {-5, 1000, {}}, {1, -1, {}}};
  for (const auto& c : cases) {
    ScaleOnRecorder s;
    s.g.SetYNumOfTicks(3);  // 3 cells of 5 ticks
    s.g.SetYRefParam(c.min, c.max);
    // Heights map one to one onto the chart.
    s.g.SetRange_LogY(0, 0, 1, s.g.m_nChartHeight);
    RECT r = s.g.m_rcPixel;
    s.g.RecalcRects(r);
    s.Paint([&] {
      s.g.YAxis();
      s.g.Grid();
    });
    EXPECT_EQ(s.Texts(), c.labels) << c.min;
    if (c.labels.empty()) continue;
    // 100 lies two thirds up the decades from 1 to 1000, and so does its tick.
    const int y = s.g.m_nChartBottom - 2 * s.g.m_nChartHeight / 3;
    bool tick = false;
    for (const auto& m : s.rec.CallsNamed("MoveToEx")) tick |= m.ints[0] == s.g.m_nChartLeft - 3 && m.ints[1] == y;
    EXPECT_TRUE(tick);
  }
}

// User values replace the right axis's regular ticks, each with a dotted grid line; the
// minimum itself gets none, and the grid then draws no horizontal lines of its own.
TEST(VerticalAxis, UserValuesMarkTheRightAxis) {
  FigureStandIn figures;
  CPublicData* settings = charttest::FilledSettings();
  const int64_t style = settings->GetStyle();
  settings->AddStyle(0x2);
  settings->RemoveStyle(0x8);  // no vertical grid lines
  ScaleOnRecorder s;
  s.g.SetYRefParam(0, 40, -1, -1, 1, 0);
  for (double u : {0.0, 10.0, 30.0}) s.g.AddUsrDefAxis(u, 0);
  s.Paint([&] {
    s.g.RiXiaRightYAxis();
    s.g.Grid();
  });
  EXPECT_EQ(s.Texts(), (std::vector<std::string>{"10", "30"}));
  const auto ticks = s.rec.CallsNamed("LineTo");
  ASSERT_EQ(ticks.size(), 2u);
  for (const auto& t : ticks) EXPECT_EQ(t.ints[0], s.g.m_nChartRight);
  EXPECT_EQ(ticks[0].ints[1], s.g.m_nChartBottom - s.g.ValueToVertPos(10));
  // Dots every third pixel between the chart's sides, one row a value.
  const int width = s.g.m_nChartRight - 1 - (s.g.m_nChartLeft + 1);
  const auto rows = s.rec.CallsNamed("DotLine");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) EXPECT_EQ(r.ints[2], width / 3 + 1);
  settings->SetStyle(style);
}

TEST(HorizontalAxis, CrowdedLabelsDropWithTheirTicks) {
  FigureStandIn figures;
  // Labels 100 apart over 0 to 1000 at 7 pixels a digit: 40 pixels a label leaves room
  // for all, 16 for every other one.
  struct Case {
    int chartWidth;
    std::vector<std::string> labels;
    int majorTicks;
  } cases[] = {
      {400, {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}, 9},
      {160, {"0", "200", "400", "600", "800", "1000"}, 4},
  };
  for (const auto& c : cases) {
    ScaleOnRecorder s(CRect(0, 0, 66 + c.chartWidth + 50, 250));
    s.g.SetXRefParam(0, 1000);
    s.Paint([&] { s.g.XAxis(); });
    EXPECT_EQ(s.Texts(), c.labels) << c.chartWidth;
    int major = 0, minor = 0;
    for (const auto& l : s.rec.CallsNamed("LineTo")) {
      major += l.ints[1] == s.g.m_nChartBottom + s.g.m_cTickLen[3];
      minor += l.ints[1] == s.g.m_nChartBottom + 2;
    }
    EXPECT_EQ(major, c.majorTicks) << c.chartWidth;
    EXPECT_EQ(minor, 40) << c.chartWidth;
  }
}

TEST(HorizontalAxis, TimeLabelsComeFromTheOwnersPage) {
  FigureStandIn figures;
  struct Case {
    DWORD pageStyle;
    bool owner;
    std::vector<std::string> labels;
  } cases[] = {
      {0, true, {"09:30/3", "10:30/3", "11:30/3", "12:30/3", "13:30/4"}},
      {0x400000, true, {"09:30/2", "10:30/2", "11:30/2", "12:30/2", "13:30/2"}},
      {0, false, {}},
  };
  for (const auto& c : cases) {
    ScaleOnRecorder s;
    s.page.AddStyle(c.pageStyle);
    if (!c.owner) s.g.SetThis(nullptr);
    s.g.AddAxesStyle(KQ_AXES_TIME_LABELS);
    s.g.SetXNumOfTicks(4);
    s.g.SetXRefParam(-1.0, -1.0, -1.0, 0, 60);
    s.Paint([&] { s.g.XAxis(); });
    EXPECT_EQ(s.Texts(), c.labels) << c.pageStyle;
    if (!c.owner) {
      EXPECT_EQ(s.rec.Count("LineTo"), 16u);  // the minor ticks only
    }
  }
}

TEST(Grid, CountsBelowOneCountAsOne) {
  FigureStandIn figures;
  CPublicData* settings = charttest::FilledSettings();
  const int64_t style = settings->GetStyle();
  settings->AddStyle(0x8 | 0x2);
  for (int n : {0, -3}) {
    ScaleOnRecorder s;
    s.g.SetYRefParam(1, 1000);
    s.g.SetXNumOfGridTicks(n);
    s.g.SetYNumOfGridTicks(n);
    s.Paint([&] {
      s.g.Grid();
      s.g.Grid_LogY();
      s.g.YAxisTitle("元", TRUE);
    });
    EXPECT_EQ(s.rec.Count("DotLine") + s.rec.Count("LineTo"), 0u) << n;
    // One cell: the title's box runs the whole chart height.
    const auto title = s.rec.CallsNamed("DrawText");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].ints[1], s.g.m_nChartBottom - s.g.m_nChartHeight);
  }
  settings->SetStyle(style);
}

}  // namespace
