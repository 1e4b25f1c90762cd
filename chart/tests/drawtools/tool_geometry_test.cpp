// The tools' geometry on a plain mapping: clipping and extension, hits, the level sets and
// time zones, fans, the channel under zoom, keys, and the saved levels' text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawTools.h"
#include "KqBaseDC.h"
#include "kr/recording_dc.h"
#include "../figures/line_figure.h"

namespace {

// Chart 0..400 x 0..300; a bar is `cell` pixels, a value of 1000 at the top falling one a
// pixel.
class GeoFigure : public charttest::LineFigure {
 public:
  CRect GetChartRect() override { return CRect(0, 0, 400, 300); }
  CDoublePoint DocToValue(CPoint p, DrawLineParam* param) override {
    if (param != nullptr) *param = DrawLineParam{1000, 700};
    return CDoublePoint(p.x / cell, 1000.0 - p.y);
  }
  CPoint ValueToDoc(CDoublePoint v, DrawLineParam*) override {
    return CPoint((int)(v.x * cell), (int)(1000 - v.y));
  }
  using CKqMinuteFigure::DocToValue;
  using CKqMinuteFigure::ValueToDoc;
  double cell = 10;
};

// Opens the protected clipping for the table.
class Probe : public CDrawLTrendLine {
 public:
  using CDrawLTrendLine::CDrawLTrendLine;
  CMathBreakLine Clip(CDoublePoint a, CDoublePoint b, int flags) { return GetLine(a, b, flags); }
};

CDoublePoint Px(int x, int y) { return CDoublePoint(x / 10.0, 1000.0 - y); }

// Places a tool with its anchors at two screen points, as a finished drag leaves it.
template <class T>
T* Make(GeoFigure& fig, CPoint a, CPoint b) {
  auto* tool = new T(CRect(a, b), &fig);
  fig.m_lsDrawObj.AddTail(tool);
  tool->SetRect(CRect(a, b));
  return tool;
}

std::vector<CRect> Lines(CDrawLine* tool) {
  std::vector<CRect> out;
  for (int k = 1; k <= tool->GetHandleCount(); ++k) {
    const CMathBreakLine l = tool->GetHandleLine(k);
    out.push_back(l.IsLineEmpty() ? CRect(0, 0, 0, 0) : l.GetPoints());
  }
  return out;
}

}  // namespace

TEST(ToolGeometry, GetLineClipsAndExtendsToTheChartEdge) {
  GeoFigure fig;
  Probe probe(CRect(0, 0, 0, 0), &fig);
  const struct {
    const char* name;
    CPoint a, b;
    int flags;
    CRect want;  // (0,0,0,0): empty
  } cases[] = {
      {"inside", {10, 20}, {100, 120}, 0, {10, 20, 100, 120}},
      {"second end beyond the right edge", {200, 100}, {600, 100}, 0, {200, 100, 400, 100}},
      {"both ends outside", {-50, 100}, {500, 100}, 0, {0, 0, 0, 0}},
      {"coincident points", {50, 50}, {50, 50}, 0x3000, {0, 0, 0, 0}},
      {"left open to the left edge", {100, 100}, {200, 100}, 0x1000, {0, 100, 200, 100}},
      {"right open to the right edge", {100, 100}, {200, 100}, 0x2000, {100, 100, 400, 100}},
      {"right open down to the bottom edge", {100, 100}, {100, 200}, 0x2000, {100, 100, 100, 300}},
      {"both open, a diagonal", {100, 100}, {110, 110}, 0x3000, {0, 0, 300, 300}},
      {"left open upwards to the top", {100, 200}, {100, 250}, 0x1000, {100, 0, 100, 250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CMathBreakLine l = probe.Clip(Px(c.a.x, c.a.y), Px(c.b.x, c.b.y), c.flags);
    const CRect got = l.IsLineEmpty() ? CRect(0, 0, 0, 0) : l.GetPoints();
    EXPECT_TRUE(got == c.want) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

TEST(ToolGeometry, HandlesHitWithinThreePixelsAndTheBodyCloserThanThree) {
  GeoFigure fig;
  charttest::LinesView view;
  auto* line = Make<CDrawLTrendLine>(fig, {100, 100}, {200, 100});
  EXPECT_EQ(line->HitTest({103, 97}, &view, 1, 0), 1);
  EXPECT_EQ(line->HitTest({197, 103}, &view, 1, 0), 2);
  EXPECT_EQ(line->HitTest({150, 102}, &view, 1, 0), -1);
  EXPECT_EQ(line->HitTest({150, 103}, &view, 1, 0), 0);
  auto* slope = Make<CDrawLTrendLine>(fig, {100, 100}, {200, 150});
  EXPECT_EQ(slope->HitTest({150, 126}, &view, 1, 0), -1);
  EXPECT_EQ(slope->HitTest({300, 200}, &view, 1, 0), 0) << "on the line past the segment's end";
  // A body drag moves both anchors by the mouse delta from the press.
  ASSERT_EQ(line->HitTest({150, 101}, &view, 1, 0), -1);
  line->MoveHandleTo(-1, CPoint(160, 111), &view, 0);
  EXPECT_EQ(line->GetPosition(), CRect(110, 110, 210, 110));
  // Coincident anchors leave nothing to hit.
  auto* dot = Make<CDrawLTrendLine>(fig, {50, 50}, {50, 50});
  EXPECT_TRUE(dot->GetHandleLine(1).IsLineEmpty());
  EXPECT_EQ(dot->HitTest({50, 60}, &view, 1, 0), 0);
}

TEST(ToolGeometry, FibonacciZonesStandAtTheSeriesWithTheirLabels) {
  GeoFigure fig;
  auto* fib = Make<CDrawLFibonacciLine>(fig, {10, 100}, {90, 200});
  ASSERT_EQ(fib->GetHandleCount(), 12);
  // Its first paint pins the unit to one bar.
  charttest::LinesView view;
  fib->SetParent(&view);
  CRect clip(0, 0, 0, 0);
  fib->Draw(nullptr, clip);
  ASSERT_DOUBLE_EQ(fib->GetValueRect().m_ptBottomRight.x, fib->GetValueRect().m_ptTopLeft.x + 1);
  const int bars[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144};
  std::vector<CRect> lines = Lines(fib);
  for (int k = 1; k <= 12; ++k) {
    const int x = 10 + bars[k - 1] * 10;
    if (x > 400) {
      EXPECT_EQ(lines[k - 1], CRect(0, 0, 0, 0)) << k;
      continue;
    }
    EXPECT_EQ(lines[k - 1], CRect(x, 0, x, 300)) << k;
  }
  std::string labels;
  for (int k = 1; k <= 12; ++k) labels += std::string(fib->LineLabel(k)) + ",";
  EXPECT_EQ(labels, ",,2,3,5,8,13,21,34,55,89,,");
}

TEST(ToolGeometry, GoldenAndPercentLevelsWithLabelsAndHandles) {
  GeoFigure fig;
  // y1 = 100 and y2 = 200 as values: pixels 900 and 800 on a chart that reaches 700, so
  // values are lifted by 200 into view (pixels 100 and 0 stand for 900 and 1000).
  auto* golden = Make<CDrawLGoldenLine>(fig, {100, 200}, {100, 100});
  const double y1 = golden->GetValueRect().m_ptTopLeft.y, y2 = golden->GetValueRect().m_ptBottomRight.y;
  ASSERT_DOUBLE_EQ(y1, 800);
  ASSERT_DOUBLE_EQ(y2, 900);
  std::vector<CRect> lines = Lines(golden);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], CRect(0, 200, 400, 200));
  EXPECT_EQ(lines[1], CRect(0, 100, 400, 100));
  // 0.236 … 0.618 of the way up, 1.618 beyond, 2.618 off the chart.
  const int want[] = {176, 161, 150, 138, 38};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(lines[2 + i].top, want[i], 1) << i;
  EXPECT_EQ(lines[7], CRect(0, 0, 0, 0));
  EXPECT_EQ(golden->LevelLabel(0.618), "0.618");
  EXPECT_EQ(golden->LevelLabel(2.618), "2.618");
  // Anchors on one bar still give each level a direction.
  EXPECT_DOUBLE_EQ(golden->GetValueRect().m_ptBottomRight.x, golden->GetValueRect().m_ptTopLeft.x + 1);

  auto* percent = Make<CDrawLPercentLine>(fig, {100, 200}, {200, 100});
  ASSERT_EQ(percent->GetLevelCount(), 9);
  EXPECT_EQ(percent->LevelLabel(0.125), "12.50%");
  EXPECT_EQ(percent->LevelLabel(0.875), "87.50%");
  std::vector<int> handles;
  for (int n = 1; n <= percent->GetHandleCount(); ++n) {
    const CPoint p = percent->GetHandle(n);
    if (p != CPoint(-1, -1)) handles.push_back(n);
  }
  EXPECT_EQ(handles, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Dragging level handle 4 sets the first factor from the mouse height; outside the span
  // nothing changes.
  charttest::LinesView view;
  percent->MoveHandleTo(4, CPoint(150, 150), &view, 0);
  EXPECT_DOUBLE_EQ(percent->GetLevels()[0], 0.5);
  percent->MoveHandleTo(4, CPoint(150, 250), &view, 0);
  EXPECT_DOUBLE_EQ(percent->GetLevels()[0], 0.5);
}

TEST(ToolGeometry, GannBoxHasTwentyOneLinesAndItsFansReachTheRightEdge) {
  GeoFigure fig;
  auto* gann = Make<CDrawLGannLine>(fig, {100, 200}, {200, 100});
  ASSERT_EQ(gann->GetHandleCount(), 21);
  std::vector<CRect> lines = Lines(gann);
  for (int k = 1; k <= 21; ++k) EXPECT_NE(lines[k - 1], CRect(0, 0, 0, 0)) << k;
  EXPECT_EQ(lines[0], CRect(100, 200, 200, 200));
  EXPECT_EQ(lines[20], CRect(100, 200, 200, 100)) << "the diagonal stays within the box";
  // The fans through the right side (lines 13-16) run on from anchor 1 to the edge.
  for (int k = 13; k <= 16; ++k) {
    EXPECT_EQ(lines[k - 1].TopLeft(), CPoint(100, 200)) << k;
    EXPECT_EQ(lines[k - 1].right, 400) << k;
  }
  // The speed fan keeps only its fans and the diagonal.
  auto* speed = Make<CDrawLSpeedLine>(fig, {100, 200}, {200, 100});
  int drawn = 0;
  for (const CRect& r : Lines(speed)) drawn += r != CRect(0, 0, 0, 0);
  EXPECT_EQ(drawn, 3);
}

TEST(ToolGeometry, ParallelChannelKeepsItsPixelOffsetWhenZoomed) {
  GeoFigure fig;
  charttest::LinesView view;
  auto* channel = Make<CDrawLParallelLine>(fig, {100, 100}, {200, 100});
  EXPECT_EQ(channel->GetHandle(3), CPoint(100, 120));
  EXPECT_EQ(Lines(channel)[2], CRect(0, 120, 400, 120));
  fig.cell = 5;  // zoomed out: the bars halve
  CRect clip(0, 0, 400, 300);
  channel->Draw(nullptr, clip);
  channel->SetRect(fig.ValueToDoc(channel->GetValueRect(), nullptr));
  EXPECT_EQ(channel->GetPosition(), CRect(50, 100, 100, 100));
  EXPECT_EQ(channel->GetHandle(3), CPoint(50, 120));
  // Dragging handle 3 sets the offset to the mouse's distance from the main line.
  channel->MoveHandleTo(3, CPoint(70, 135), &view, 0);
  EXPECT_EQ(channel->GetOffset(), 35);
}

TEST(ToolGeometry, KeysNudgeByTheStepWhichStaysBetweenFourAndThirty) {
  GeoFigure fig;
  charttest::LinesView view;
  auto* line = Make<CDrawLTrendLine>(fig, {100, 100}, {200, 150});
  for (int i = 0; i < 11; ++i) EXPECT_EQ(line->OnChar(107, 1, 0, &view), 1);
  EXPECT_EQ(line->GetKeyStep(), 15);
  for (int i = 0; i < 40; ++i) line->OnChar(187, 1, 0, &view);
  EXPECT_EQ(line->GetKeyStep(), 30);
  for (int i = 0; i < 40; ++i) line->OnChar(189, 1, 0, &view);
  EXPECT_EQ(line->GetKeyStep(), 4);
  EXPECT_EQ(line->OnChar(VK_RIGHT, 1, 0, &view), 1);
  EXPECT_EQ(line->GetPosition(), CRect(104, 100, 204, 150));
  EXPECT_DOUBLE_EQ(line->GetValueRect().m_ptTopLeft.x, 10.4);
  EXPECT_EQ(line->OnChar('Q', 1, 0, &view), 0);
  CDrawLTrendLine orphan(CRect(0, 0, 1, 1), nullptr);
  EXPECT_EQ(orphan.OnChar(VK_RIGHT, 1, 0, &view), 0);
}

TEST(ToolGeometry, SavedLevelsSkipEmptyPiecesAndDropZeros) {
  double levels[12] = {};
  CDrawLine::ParseLinePercent("0.5;;0.25", levels, 12);
  EXPECT_DOUBLE_EQ(levels[0], 0.5);
  EXPECT_DOUBLE_EQ(levels[1], 0.25);
  for (int i = 2; i < 12; ++i) EXPECT_EQ(levels[i], 0) << i;
  const double table[3] = {0.5, 0, 0.25};
  EXPECT_EQ(CDrawLine::FormatLinePercent(table, 3), "0.500000;0.250000;");
}

TEST(ToolGeometry, ArcAndRadiusArcHits) {
  GeoFigure fig;
  charttest::LinesView view;
  // Half an ellipse centred at (200, 200), half-axes 100 and 100: a circle of radius 100.
  auto* arc = Make<CDrawLArc>(fig, {100, 200}, {200, 100});
  EXPECT_EQ(arc->HitTest({200, 100}, &view, 1, 0), 2);
  EXPECT_EQ(arc->HitTest({271, 129}, &view, 1, 0), -1) << "on the curve";
  EXPECT_EQ(arc->HitTest({200, 200}, &view, 1, 0), 0) << "the centre";
  auto* radius = Make<CDrawLRadiusArc>(fig, {100, 200}, {200, 200});
  // Radius 100: the half level's circle has radius 50.
  EXPECT_EQ(radius->HitTest({100, 150}, &view, 1, 0), -1);
  EXPECT_EQ(radius->HitTest({100, 130}, &view, 1, 0), 0) << "between two circles";
}

// A tool keeps its pen and labels from one paint to the next: changed pen or levels must
// show on the next paint, as after the property sheet or a level drag.
TEST(ToolGeometry, ARepaintShowsAChangedPenAndChangedLevels) {
  GeoFigure fig;
  auto* percent = Make<CDrawLPercentLine>(fig, {100, 200}, {200, 100});
  kr::gdi::RecordingDC rec(400, 300);
  CKqBaseDC dc(CDC::FromHandle(rec));
  CRect clip(0, 0, 400, 300);
  auto paint = [&](std::vector<std::string>& texts) {
    rec.Clear();
    percent->Draw(&dc, clip);
    texts.clear();
    for (const auto& call : rec.CallsNamed("DrawText")) texts.push_back(call.text);
    const auto lines = rec.CallsNamed("LineTo");
    EXPECT_FALSE(lines.empty());
    return lines.empty() ? CLR_INVALID : lines.front().penColor;
  };
  std::vector<std::string> texts;
  EXPECT_EQ(paint(texts), RGB(255, 0, 0));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "12.50%");

  percent->GetLogPen().lopnColor = RGB(0, 255, 0);
  percent->GetLevels()[0] = 0.45;
  EXPECT_EQ(paint(texts), RGB(0, 255, 0));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "45.00%");
}

// Flat and upright tools (an empty extent) always meet the clip, hidden ones never; a
// slanted one meets the clips its widened extent crosses, the open side's run included.
TEST(ToolGeometry, FlatAndUprightToolsAlwaysMeetTheClip) {
  GeoFigure fig;
  fig.m_rcDraw = CRect(0, 0, 400, 300);
  const struct {
    const char* name;
    CPoint a, b;
    DWORD open;
    CRect clip;
    bool meets;
  } cases[] = {
      {"flat, crossed", {100, 100}, {200, 100}, 0, {150, 50, 160, 150}, true},
      {"flat, clip above", {100, 100}, {200, 100}, 0, {150, 10, 160, 90}, true},
      {"upright, clip to its left", {100, 100}, {100, 200}, 0, {10, 150, 90, 160}, true},
      {"slanted, crossed", {100, 100}, {200, 200}, 0, {150, 150, 160, 160}, true},
      {"slanted, touching its corner", {100, 100}, {200, 200}, 0, {200, 200, 210, 210}, true},
      {"slanted, clip beyond its end", {100, 100}, {200, 200}, 0, {250, 250, 260, 260}, false},
      {"slanted, reached by its open side", {100, 100}, {200, 200}, DRAWLINE_RIGHT_OPEN, {250, 250, 260, 260}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* line = Make<CDrawLTrendLine>(fig, c.a, c.b);
    line->RemoveStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
    line->AddStyle(c.open);
    EXPECT_EQ(line->Intersects(c.clip) != 0, c.meets);
    line->AddStyle(KQ_STYLE_NO_HIT);
    EXPECT_FALSE(line->Intersects(c.clip));
  }
}
