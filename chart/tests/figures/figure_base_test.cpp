// The figure base: its drawing rectangle, placement and layout passes, the value-range and
// sum helpers, the pixel-value mapping of the intraday form, positions and time marks,
// decimals, the title name, what it frees, and the drag loop driven by posted input.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "AnalisysObjData.h"
#include "FinanceData.h"
#include "KqLinear.h"
#include "KqMinuteFigure.h"
#include "TestView.h"

namespace {

// Marks a value that is not there. A double holds it exactly, so the floating-point series can
// compare against the same number.
constexpr int32_t kAbsent = 2147483647;

// A figure that notes the calls the base leaves to the K-line figure.
class ProbeFigure : public CKqMinuteFigure {
 public:
  ProbeFigure(const CRect& rect = CRect(0, 0, 200, 100), const CRect& margin = CRect(0, 0, 0, 0))
      : CKqMinuteFigure(rect, margin) {}

  void RecalAxisScalePos() override { ++layouts; }
  // Records the request instead of zooming. A code of -1 means that no message was passed, and
  // zoomAnswer lets a test play a refused zoom.
  int Zoom(CPoint start, CPoint end, jwRefMouseMsg* msg) override {
    zooms.push_back({start, end, msg != nullptr ? msg->m_cCode : -1});
    return zoomAnswer;
  }
  // Keeps the calls in order, so a test can follow a drag step by step. It always answers 1.
  int PlanMove(UINT button, CPoint from, CPoint to, jwRefMouseMsg* msg) override {
    moves.push_back({static_cast<int>(button), from, to, msg != nullptr ? msg->m_cCode : -1});
    return 1;
  }

  // Cells at x = left + i * step, data index i, and the right-edge entry.
  void SetCells(int count, float left, float step) {
    // The array is replaced as a whole and has one entry more than there are cells. It must come
    // from new[] to match this delete[]. SetCells(3, 5, 10) gives positions 5, 15, 25 and the edge
    // entry at 35.
    delete[] m_pMinutePos;
    m_pMinutePos = new DrawPointInfo[count + 1];
    for (int i = 0; i <= count; ++i) m_pMinutePos[i] = {left + i * step, i};
    // In the last entry the index field holds the right edge of the drawing rectangle, not a data
    // index, so that rectangle has to be set before the cells.
    m_pMinutePos[count].m_nIndex = m_rcDraw.right;
    m_nHoriCellNum = count;
  }
  void SetRange(double min, double max) {
    m_dMinValue.m_dData = min;
    m_dMaxValue.m_dData = max;
  }

  struct ZoomCall {
    CPoint start, end;
    int code;
  };
  struct MoveCall {
    int button;
    CPoint from, to;
    int code;
  };
  int layouts = 0;
  int zoomAnswer = 1;
  std::vector<ZoomCall> zooms;
  std::vector<MoveCall> moves;
};

// Fields not named here stay zero. A date of 0 makes a bar that the extremes leave out, and
// kAbsent in a field marks that value as missing.
StockDay Day(int32_t date, int32_t open, int32_t high, int32_t low, int32_t close, int32_t amount, uint32_t volume) {
  StockDay d{};
  d.m_lDate = date;
  d.m_lOpenPrice = open;
  d.m_lMaxPrice = high;
  d.m_lMinPrice = low;
  d.m_lClosePrice = close;
  d.m_lMoney = amount;
  d.m_lTotal = volume;
  return d;
}

}  // namespace

TEST(FigureBaseConstruction, MarginsGiveTheDrawingRectangleAndOversizedOnesCollapseIt) {
  struct Case {
    CRect rect, margin, draw;
  };
  // In the first case the margins come off each side: 200 - 20 leaves the right at 180 and 100 -
  // 15 the bottom at 85. In the second, 10 + 40 exceeds the width of 30, so both sides fall back
  // to 0 and the left margin is dropped too.
  const Case cases[] = {
      {{0, 0, 200, 100}, {10, 5, 20, 15}, {10, 5, 180, 85}},
      // Wider or taller margins than the rectangle leave zero width or height, never an
      // inverted rectangle.
      {{0, 0, 30, 100}, {10, 0, 40, 0}, {0, 0, 0, 100}},
      {{0, 0, 200, 20}, {0, 10, 0, 30}, {0, 0, 200, 0}},
  };
  for (const Case& c : cases) {
    CKqMinuteFigure figure(c.rect, c.margin);
    EXPECT_EQ(figure.GetDrawRect(), c.draw) << c.margin.left << "," << c.margin.right;
  }

  CKqMinuteFigure figure(CRect(0, 0, 200, 100), CRect(0, 0, 0, 0));
  EXPECT_TRUE(figure.IsStyle(KQ_STYLE_NO_HIT));
  EXPECT_NE(figure.GetLinear(), nullptr);
  EXPECT_EQ(figure.m_nVertCellHeight, 18);
  EXPECT_EQ(figure.m_nHoriPoints, 241);
  EXPECT_EQ(figure.GetDivide(), 1000);
  EXPECT_EQ(figure.GetDeciam(), 2);
  EXPECT_EQ(figure.GetCurrentPos(), -1);
  EXPECT_EQ(figure.GetZoomIndex(), -1);

  // The factory's figure has no scale and an empty range.
  CObject* made = RUNTIME_CLASS(CKqMinuteFigure)->CreateObject();
  // The factory uses the default constructor, which creates no scale, so code that receives such a
  // figure must expect a null one. Both ends of its range hold the absent marker.
  auto* factory = static_cast<CKqMinuteFigure*>(made);
  EXPECT_EQ(factory->GetLinear(), nullptr);
  EXPECT_EQ(factory->GetMaxValue().m_dData, 2147483647.0);
  EXPECT_EQ(factory->GetMinValue().m_dData, 2147483647.0);
  EXPECT_TRUE(factory->IsKindOfThis());
  delete made;
}

TEST(FigureBasePlacement, MoveLaysOutResizeOnlyWhenEmpty) {
  CTestView view;
  ProbeFigure figure(CRect(0, 0, 200, 100), CRect(10, 10, 10, 10));
  figure.SetParent(&view);

  // A move drops the margins and lays the figure out.
  EXPECT_EQ(figure.MoveTo(CRect(5, 5, 105, 55), nullptr), 1);
  // The margins of 10 given at construction no longer apply: the drawing rectangle equals the new
  // one.
  EXPECT_EQ(figure.GetDrawRect(), CRect(5, 5, 105, 55));
  EXPECT_EQ(figure.layouts, 1);

  // A resize to a rectangle moves without a layout pass.
  EXPECT_EQ(figure.ReSize(CRect(0, 0, 300, 150), nullptr, 2), 1);
  EXPECT_EQ(figure.GetDrawRect(), CRect(0, 0, 300, 150));
  EXPECT_EQ(figure.layouts, 1);

  // An empty one lays out again; mode 2 also repaints the figure in the view.
  view.m_nInvalidations = 0;
  // Mode 1 lays out without repainting even though a view is passed.
  EXPECT_EQ(figure.ReSize(CRect(0, 0, 0, 0), &view, 1), 1);
  EXPECT_EQ(view.m_nInvalidations, 0);
  EXPECT_EQ(figure.ReSize(CRect(0, 0, 0, 0), &view, 2), 1);
  EXPECT_EQ(view.m_nInvalidations, 1);
  // One layout from the move and one from each of the two empty resizes. The empty rectangle
  // itself is not taken over, so the figure keeps its size.
  EXPECT_EQ(figure.layouts, 3);
  EXPECT_EQ(figure.GetDrawRect(), CRect(0, 0, 300, 150));

  // A cell count sets the cell height from the drawing rectangle.
  figure.SetVertCellNum(4, 1);
  // Integer division: 150 pixels in 4 cells give a height of 37.
  EXPECT_EQ(figure.m_nVertCellHeight, 150 / 4);
  EXPECT_EQ(figure.m_nFixedVertNum, 1);
  // A count of 0 keeps the previous height rather than dividing by it, but still runs a layout,
  // the fifth.
  figure.SetVertCellNum(0, 0);
  EXPECT_EQ(figure.m_nVertCellHeight, 150 / 4);
  EXPECT_EQ(figure.layouts, 5);
}

TEST(FigureBaseValues, DivideKeepsAtMostTheGlobalDecimalLimitWhenAsked) {
  struct Case {
    int decimals, limit, kept;
  };
  // With the flag set, 4 decimals drop to 3 while 2 and 3 are kept; with it clear, 4 stays. The
  // divisor of 1000 is the same in each case.
  const Case cases[] = {{4, 1, 3}, {4, 0, 4}, {2, 1, 2}, {3, 1, 3}};
  for (const Case& c : cases) {
    CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
    figure.SetDivide(1000, c.decimals, c.limit);
    EXPECT_EQ(figure.GetDivide(), 1000);
    EXPECT_EQ(figure.GetDeciam(), c.kept) << c.decimals << " limit " << c.limit;
  }
}

TEST(FigureBaseValues, UnitValueFollowsTheCellCount) {
  CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
  double unit = -1;
  // The call returns the maximum and writes the unit only when there are cells: 900 over 4 cells
  // gives 225. Starting from -1 shows whether it was written.
  EXPECT_EQ(figure.RecalUnitMaxValue(900, unit), 900);
  EXPECT_EQ(unit, -1);  // no cells: the unit stays
  figure.m_nVertCellNum = 4;
  EXPECT_EQ(figure.RecalUnitMaxValue(900, unit), 900);
  EXPECT_EQ(unit, 225);
}

TEST(FigureBaseValues, DayExtremesResetOnlyTheirOwnStartAndSkipAbsentOrUndatedBars) {
  // The undated bar holds 999 and 1, so it would win nearly every comparison if it were counted.
  // The bar after it has a date but no values and must not win a maximum with its marker.
  const StockDay days[] = {
      Day(20240102, 100, 120, 90, 110, 5000, 70),
      Day(20240103, 105, 130, 95, 125, 6000, 80),
      Day(0, 999, 999, 1, 999, 1, 1),  // no date: left out
      Day(20240105, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent),
      Day(20240108, 95, 115, 85, 100, 4000, 60),
  };
  struct Case {
    int kind;
    long startMax, startMin;
    long max, min;
    int maxIndex, minIndex;
  };
  // An index of -1 means that the caller's start was never beaten. For high, the starting maximum
  // of 1000 is thrown away and 130 at bar 1 wins, while the starting minimum of 0 stays. Low works
  // the other way round and finds 85 at bar 4.
  const Case cases[] = {
      // Open keeps the caller's starts: a start beyond every value survives.
      {FigureValueOpen, 1000, 0, 1000, 0, -1, -1},
      {FigureValueOpen, 0, 1000, 105, 95, 1, 4},
      // High resets only the maximum, low only the minimum.
      {FigureValueHigh, 1000, 0, 130, 0, 1, -1},
      {FigureValueLow, 1000, 0, 1000, 85, -1, 4},
      {FigureValueVolume, 0, 1000, 80, 60, 1, 4},
      {FigureValueAmount, 0, 100000, 6000, 4000, 1, 4},
  };
  CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
  for (const Case& c : cases) {
    long max = c.startMax, min = c.startMin;
    // The indexes are set again for each case because the call writes them only when a bar beats
    // the start.
    int maxIndex = -1, minIndex = -1;
    figure.GetMaxMinValue(c.kind, days, 0, 5, maxIndex, minIndex, max, min);
    EXPECT_EQ(max, c.max) << "kind " << c.kind;
    EXPECT_EQ(min, c.min) << "kind " << c.kind;
    EXPECT_EQ(maxIndex, c.maxIndex) << "kind " << c.kind;
    EXPECT_EQ(minIndex, c.minIndex) << "kind " << c.kind;
  }
  // The range ends before `to`.
  long max = 0, min = 1000;
  int maxIndex = -1, minIndex = -1;
  // With `to` at 1 only bar 0 is read, so its close of 110 is both extremes.
  figure.GetMaxMinValue(FigureValueClose, days, 0, 1, maxIndex, minIndex, max, min);
  EXPECT_EQ(max, 110);
  EXPECT_EQ(min, 110);
}

TEST(FigureBaseValues, SumsRunThroughToAndStayAtTheMarkerWithoutValues) {
  const StockDay days[] = {
      Day(20240102, 100, 120, 90, 110, 5000, 70),
      Day(20240103, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent),
      Day(20240104, 105, 130, 95, 125, 6000, 80),
  };
  CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
  double sum = 0;
  // Unlike the extremes, a sum includes the bar at `to`: 110 + 125 = 235, with the absent bar
  // between them skipped.
  figure.GetSumValue(FigureValueClose, days, 0, 2, sum);
  EXPECT_EQ(sum, 235.0);
  figure.GetSumValue(FigureValueVolume, days, 0, 0, sum);
  EXPECT_EQ(sum, 70.0);
  // Without a single value the result is a marker and not 0, which keeps it apart from a true sum
  // of nothing. The 70 left by the call before is not carried over.
  figure.GetSumValue(FigureValueClose, days, 1, 1, sum);
  EXPECT_EQ(sum, -2147483648.0);
}

TEST(FigureBaseValues, ArrayExtremesSkipTheAbsentMarker) {
  CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
  const int32_t values[] = {40, kAbsent, -7, 55, 12};
  long min = 0;
  // The last but one argument is the starting maximum, and min goes in as a start and comes back
  // as the result.
  EXPECT_EQ(figure.GetMaxMinValue(values, 0, 5, 0, min), 55);
  EXPECT_EQ(min, -7);
  // Bars 0 to 2 hold 40, nothing and -7, so neither start is beaten and both come back.
  min = -100;
  EXPECT_EQ(figure.GetMaxMinValue(values, 0, 3, 100, min), 100);
  EXPECT_EQ(min, -100);
  ZetDrawData dmin;
  dmin.m_dData = 2147483647.0;
  EXPECT_EQ(figure.GetMaxMinValue(values, 0, 5, -2147483647L, dmin), 55);
  EXPECT_EQ(dmin.m_dData, -7.0);
  // The cast picks the integer overload, since a bare nullptr would fit several. Without an array
  // the start, 9, is returned.
  EXPECT_EQ(figure.GetMaxMinValue(static_cast<const int32_t*>(nullptr), 0, 5, 9, min), 9);

  ZetDrawData series[5];
  const double raw[] = {1.5, 2147483647.0, -3.25, 8.0, 0.0};
  for (int i = 0; i < 5; ++i) series[i].m_dData = raw[i];
  CDispMaxMinValue low, high;
  figure.GetMaxMinValue(series, 0, 5, low, high);
  EXPECT_EQ(low.m_nIndex, 2);
  EXPECT_EQ(low.m_dValue, -3.25);
  EXPECT_EQ(high.m_nIndex, 3);
  EXPECT_EQ(high.m_dValue, 8.0);
  // An all-absent range leaves both records at their starts.
  figure.GetMaxMinValue(series, 1, 2, low, high);
  // The records still held -3.25 and 8 from the previous call, so this also shows that each call
  // starts them afresh.
  EXPECT_EQ(low.m_dValue, 2147483647.0);
  EXPECT_EQ(high.m_dValue, -2147483648.0);

  ZetDrawData top, bottom;
  // This form takes the caller's starts, 0 and 100, and both are beaten. The absent entry at index
  // 1 would otherwise have become the maximum.
  top.m_dData = 0;
  bottom.m_dData = 100;
  EXPECT_EQ(figure.GetMaxMinValue(series, 0, 5, top, bottom).m_dData, 8.0);
  EXPECT_EQ(bottom.m_dData, -3.25);
}

TEST(FigureBaseValues, LargestDifferenceReadsAZeroStartOppositelyInItsTwoForms) {
  CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
  // About a base of 100 these lie 10, 30 and 30 away.
  const int32_t values[] = {90, 130, 70};
  DrawFenShiData minutes[3];
  minutes[0].m_lNewPrice = 90;
  minutes[1].m_lNewPrice = 0;  // no trade yet: left out of the swing
  minutes[2].m_lNewPrice = 70;
  // The result is computed while the table is filled, so one loop can check both overloads.
  struct Case {
    const char* what;
    long result, expected;
  };
  // For prices, a positive start competes with the swings: 5 loses to 30, 50 wins. A start of 0
  // gives the highest price less the base, so 70 alone gives -30. For minutes it is reversed:
  // start 95 is the highest so far and gives 95 - 100 = -5, while 0 asks for the widest swing.
  // Counting the minute without a trade would make that 100 instead of 30.
  const Case cases[] = {
      {"values, start: widest swing about base", figure.GetMaxDiff(values, 0, 3, 100, 5), 30},
      {"values, start above every swing", figure.GetMaxDiff(values, 0, 3, 100, 50), 50},
      {"values, zero start: highest minus base", figure.GetMaxDiff(values, 0, 3, 100, 0), 30},
      {"values, zero start under base", figure.GetMaxDiff(values, 2, 3, 100, 0), -30},
      {"values, none", figure.GetMaxDiff(static_cast<const int32_t*>(nullptr), 0, 3, 100, 5), 0},
      {"minutes, start: highest minus base", figure.GetMaxDiff(minutes, 0, 3, 100, 95), -5},
      {"minutes, start, empty range", figure.GetMaxDiff(minutes, 0, 0, 100, 95), -5},
      {"minutes, zero start: widest swing", figure.GetMaxDiff(minutes, 0, 3, 100, 0), 30},
      {"minutes, zero start, empty range", figure.GetMaxDiff(minutes, 0, 0, 100, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(FigureBaseMapping, ValuesAndPixelsMapThroughTheRangeAndTheCells) {
  // 101 pixels wide, 11 points: cells of (101 - 2) / 10 = 9.9 pixels from x = 0.
  ProbeFigure figure(CRect(0, 0, 101, 100));
  // The number of points sets the cell width, while SetCells supplies the first position. The two
  // must agree, here 11 and 9.9, for a value to land on its cell.
  figure.m_nHoriPoints = 11;
  figure.SetCells(11, 0, 9.9f);
  CGraphics* scale = figure.GetLinear();
  scale->m_nChartLeft = 0, scale->m_nChartRight = 101, scale->m_nChartTop = 0, scale->m_nChartBottom = 100;

  figure.SetRange(1000, 1000);
  // A range of zero height cannot be divided by, so both coordinates come back as -1.
  EXPECT_EQ(figure.ValueToDoc(CDoublePoint(3, 1000), nullptr), CPoint(-1, -1));

  figure.SetRange(1000, 2000);
  // x: first position + trunc(cell * index + cell / 2); y: from the drawing bottom.
  EXPECT_EQ(figure.ValueToDoc(CDoublePoint(3, 1500), nullptr), CPoint(34, 50));
  // Half of the first cell is 4.95, cut to 4. The value at the top of the range lands on y 0. For
  // index 3 above, 29.7 + 4.95 = 34.65 gives 34, and half the range gives y 50.
  EXPECT_EQ(figure.ValueToDoc(CDoublePoint(0, 2000), nullptr), CPoint(4, 0));

  DrawLineParam param{};
  // The way back divides 34 by 9.9 and cuts 3.43 to 3, so the pixel returns to the index it came
  // from. The call also writes the range it used into param.
  const CDoublePoint back = figure.DocToValue(CPoint(34, 50), &param);
  EXPECT_EQ(back.x, 3);
  EXPECT_DOUBLE_EQ(back.y, 1500);
  EXPECT_EQ(param.m_nMax, 2000);
  EXPECT_EQ(param.m_nMin, 1000);
  // Left of the first position the index is one lower than the truncation gives.
  EXPECT_EQ(figure.GetHoriPos(CPoint(-3, 10), 0), -1);
  // -12 / 9.9 is -1.2, which truncates to -1 and is then lowered to -2. Without that step, -3
  // would count as index 0.
  EXPECT_EQ(figure.GetHoriPos(CPoint(-12, 10), 0), -2);

  // Each corner is mapped like a single point, so the rectangle joins the two results above.
  const CRect rect = figure.ValueToDoc(CDoubleRect(CDoublePoint(0, 2000), CDoublePoint(3, 1500)), nullptr);
  EXPECT_EQ(rect, CRect(4, 0, 34, 50));

  // A range under 1 after truncation puts every value on the bottom line.
  figure.SetRange(1000, 1000.5);
  // The range of 0.5 truncates to 0. Even its highest value is drawn at the bottom, 100, instead
  // of dividing by zero.
  EXPECT_EQ(figure.ValueToDoc(CDoublePoint(3, 1000.5), nullptr).y, 100);

  // A chart less than one pixel high maps every pixel to 0.
  scale->m_nChartBottom = 0;
  EXPECT_EQ(figure.DocToValue(CPoint(34, 50), nullptr).y, 0);

  // Without positions or with a single point there is no x.
  figure.SetRange(1000, 2000);
  figure.m_nHoriPoints = 1;
  // The cell width divides by the points less one, which would be zero here, so both directions
  // answer -1.
  EXPECT_EQ(figure.ValueToDoc(CDoublePoint(3, 1500), nullptr).x, -1);
  EXPECT_EQ(figure.GetHoriPos(CPoint(34, 50), 0), -1);
}

TEST(FigureBaseMapping, ExactHitsWalkTheCellsFromTheDrawingLeft) {
  ProbeFigure figure(CRect(10, 0, 110, 100));
  figure.SetCells(4, 20, 20);  // cells at 20, 40, 60, 80
  struct Case {
    int x, y, index;
  };
  // A cell takes the pixels after the position before it up to and including its own: 20 belongs
  // to cell 0, 21 to cell 1. The first cell reaches back to the drawing's left edge at 10. x 81 is
  // past the last position, 5 is outside on the left, and y 100 is already below the rectangle,
  // whose bottom is exclusive.
  const Case cases[] = {{10, 50, 0}, {20, 50, 0}, {21, 50, 1}, {80, 50, 3}, {81, 50, -1}, {5, 50, -1}, {30, 100, -1}};
  for (const Case& c : cases) EXPECT_EQ(figure.GetHoriPos(CPoint(c.x, c.y), 1), c.index) << c.x << "," << c.y;
  // The exact walk would put x 50 in cell 2, between 40 and 60; this call answers one more.
  EXPECT_EQ(figure.GetCurrentHoriPos(CPoint(50, 50)), 3);
}

TEST(FigureBaseMapping, CellAndTimeMarkPositionsRefuseIndexesOutside) {
  ProbeFigure figure;
  // Before the first layout there are no arrays, and both calls must answer -1 rather than read
  // through null.
  EXPECT_EQ(figure.GetMinutePos(0), -1);
  EXPECT_EQ(figure.GetHourPos(0), -1);

  figure.SetCells(3, 5, 10);
  EXPECT_EQ(figure.GetMinutePos(0), 5);
  EXPECT_EQ(figure.GetMinutePos(2), 25);
  EXPECT_EQ(figure.GetMinutePos(3), -1);  // the right-edge entry is no cell
  EXPECT_EQ(figure.GetMinutePos(-1), -1);

  figure.m_nHourNum = 2;
  // Two marks need four entries, so valid indexes run from 0 to 3. Positions are cut to whole
  // pixels: 60.7 gives 60.
  figure.m_pHourPos = new float[4]{0.0f, 60.7f, 120.2f, 199.9f};
  EXPECT_EQ(figure.GetHourPos(1), 60);
  EXPECT_EQ(figure.GetHourPos(3), 199);  // count + 1: the right edge
  EXPECT_EQ(figure.GetHourPos(4), -1);
  EXPECT_EQ(figure.GetHourPos(-1), -1);
}

TEST(FigureBaseMapping, PositionLookupAndInvalidRectangle) {
  ProbeFigure figure(CRect(0, 0, 200, 100));
  figure.SetCells(10, 5, 10);  // 5, 15, … 95
  // Raising the stored indexes by 100 shows that GetPos returns the entry's data index and not its
  // place in the array.
  for (int i = 0; i < 10; ++i) figure.m_pMinutePos[i].m_nIndex = 100 + i;
  CPoint pt(46, 0);
  // x 46 lies one pixel past the fifth position, 45, whose index is 104.
  EXPECT_EQ(figure.GetPos(figure.m_pMinutePos, 10, pt), 104);
  pt.x = 95;
  EXPECT_EQ(figure.GetPos(figure.m_pMinutePos, 10, pt), 109);
  pt.x = 150;
  EXPECT_EQ(figure.GetPos(figure.m_pMinutePos, 10, pt), -1);
  // Back to a point that was found before, so the two answers of -1 below come from the null array
  // and the zero count alone.
  pt.x = 46;
  EXPECT_EQ(figure.GetPos(nullptr, 10, pt), -1);
  EXPECT_EQ(figure.GetPos(figure.m_pMinutePos, 0, pt), -1);

  CRect rect;
  // to is lowered by one, then the smaller of the two is the left.
  figure.GetInvalidRect(2, 5, rect);
  // `to` becomes 4, so the positions are 25 and 45, widened by one pixel on each side to 24 and
  // 46.
  EXPECT_EQ(rect, CRect(24, 0, 46, 100));
  figure.GetInvalidRect(5, 2, rect);
  // Here `to` becomes 1, and positions 55 and 15 change places to give 14 and 56.
  EXPECT_EQ(rect, CRect(14, 0, 56, 100));
  // Clipped to the drawing rectangle, whose height it spans.
  figure.m_rcDraw = CRect(5, 10, 200, 90);
  figure.GetInvalidRect(0, 1, rect);
  // Both ends are at position 5, giving 4 to 6 before clipping; the drawing's left edge cuts that
  // to 5.
  EXPECT_EQ(rect, CRect(5, 10, 6, 90));
}

TEST(FigureBaseTitle, LineNameCarriesTheStatusAndIsMatchedByPart) {
  CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
  // The status is joined to the name when the name is set, so it has to come first.
  figure.SetStatus(-2);
  figure.SetPKLineName("MA");
  EXPECT_STREQ(figure.GetPKLineName(), "MA-2");
  // The text is looked for inside "MA-2": "MA" is found there, the longer "MACD" is not.
  EXPECT_TRUE(figure.IsSwitchLine("MA"));
  EXPECT_FALSE(figure.IsSwitchLine("MACD"));

  // A title is drawn only with a view and a text.
  EXPECT_FALSE(figure.IsDrawTitle());
  CTestView view;
  figure.SetParent(&view);
  // The view alone is not enough, and before it the title was refused without one.
  EXPECT_FALSE(figure.IsDrawTitle());
  figure.SetMainTitle("日线");
  EXPECT_TRUE(figure.IsDrawTitle());
}

TEST(FigureBaseLifetime, FreesTheLinesStillListedAndTheZoomChain) {
  // The counter lives outside the figure, so it can be read once the figure and its lines are
  // gone. The figure deletes through CObject, whose virtual destructor leads here.
  struct Counted : CObject {
    explicit Counted(int* gone) : m_gone(gone) {}
    ~Counted() override { ++*m_gone; }
    int* m_gone;
  };
  int gone = 0;
  {
    CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
    figure.GetDrawObjList()->AddTail(new Counted(&gone));
    figure.GetDrawObjList()->AddTail(new Counted(&gone));
    // The figure's own record now leads a chain of two on the heap. Each record owns the next, so
    // only the first is handed over and the test deletes neither.
    auto* restore = new ZoomInAndOutData;
    restore->SetRestore(new ZoomInAndOutData);
    figure.GetZoomInAndOutData()->SetRestore(restore);
  }
  EXPECT_EQ(gone, 2);
}

TEST(FigureBaseLifetime, TheScaleFindsTheFiguresScaleAndDrawType) {
  CKqMinuteFigure figure(CRect(0, 0, 10, 10), CRect());
  figure.AddKLineDrawType(KLINE_DRAW_INTRADAY | KLINE_DRAW_INVERTED);
  // The scale reaches a figure through this table of functions rather than by knowing its class.
  // The entries must be in place by the time a figure exists.
  const GraphicsFigureAccess& access = CGraphics::GetFigureAccess();
  ASSERT_NE(access.scaleOf, nullptr);
  EXPECT_EQ(access.scaleOf(&figure), figure.GetLinear());
  EXPECT_EQ(access.drawType(&figure), KLINE_DRAW_INTRADAY | KLINE_DRAW_INVERTED);
  // A plain drawing object has no scale. The lookup has to recognise that and answer null instead
  // of treating it as a figure.
  CKqDrawObj plain(CRect(0, 0, 10, 10));
  EXPECT_EQ(access.scaleOf(&plain), nullptr);
  // Draw types are separate bits: removing one leaves the other set.
  figure.RemoveKLineDrawType(KLINE_DRAW_INTRADAY);
  EXPECT_EQ(figure.IsKLineDrawType(KLINE_DRAW_INTRADAY), 0);
  EXPECT_NE(figure.IsKLineDrawType(KLINE_DRAW_INVERTED), 0);
}

TEST(FigureRecords, ZoomRecordsOwnTheirChainAndCopiesCarryOnlyTheRequest) {
  ZoomInAndOutData head;
  head.m_cCode = ZoomShowBars;
  head.m_op1.n = 120;
  auto* middle = new ZoomInAndOutData;
  middle->m_cCode = ZoomCellWidth;
  middle->m_op1.f = 6.5f;
  middle->SetRestore(new ZoomInAndOutData);
  head.SetRestore(middle);

  // A copy takes the code and its operand but no chain. If two records held the same chain, both
  // would free it.
  ZoomInAndOutData copy(head);
  EXPECT_EQ(copy.m_cCode, ZoomShowBars);
  EXPECT_EQ(copy.m_op1.n, 120);
  EXPECT_EQ(copy.GetRestore(), nullptr);

  // A move hands the chain over and empties the source, so only one of the two destructors frees
  // it.
  ZoomInAndOutData moved(std::move(head));
  EXPECT_EQ(moved.GetRestore(), middle);
  EXPECT_EQ(head.GetRestore(), nullptr);
  EXPECT_EQ(moved.GetRestore()->m_op1.f, 6.5f);
  // Destroy clears the pointer as well as freeing the chain, which makes a second call harmless.
  moved.Destroy();
  EXPECT_EQ(moved.GetRestore(), nullptr);
  moved.Destroy();  // nothing left to free
}

// ---- the drag loop, driven by input posted to the view before it runs --------------------

namespace {

// MouseZoom runs its own message loop and returns only when the drag ends. Input is therefore
// queued first, and each script ends with a button release or Escape so that the loop can finish.
class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window is needed even without a screen: messages are posted to its handle, and the drag
    // captures the mouse with it.
    ASSERT_TRUE(view.CreateHeadless(CRect(0, 0, 400, 300)));
    figure.SetParent(&view);
    CGraphics* scale = figure.GetLinear();
    scale->m_nChartLeft = 10, scale->m_nChartRight = 390, scale->m_nChartTop = 10, scale->m_nChartBottom = 290;
  }
  void Post(UINT message, WPARAM wParam, int x, int y) {
    ::PostMessage(view.GethWnd(), message, wParam, MAKELPARAM(x, y));
  }
  CTestView view;
  // Declared after the view and so destroyed before it, because the figure keeps a pointer to the
  // view.
  ProbeFigure figure{CRect(0, 0, 400, 300)};
};

}  // namespace

TEST_F(DragTest, RightDragZoomsTheBandOrderedByXAndSelectsItsColumns) {
  Post(WM_MOUSEMOVE, MK_RBUTTON, 150, 120);
  Post(WM_MOUSEMOVE, MK_RBUTTON, 60, 200);
  Post(WM_RBUTTONUP, 0, 60, 200);
  // The drag starts at (200, 50) and ends further left at (60, 200). The zoom gets the points
  // ordered by x, each keeping its own y, so the start may lie below the end.
  EXPECT_NE(figure.MouseZoom(2, CPoint(200, 50), nullptr), 0);
  ASSERT_EQ(figure.zooms.size(), 1u);
  EXPECT_EQ(figure.zooms[0].start, CPoint(60, 200));
  EXPECT_EQ(figure.zooms[0].end, CPoint(200, 50));
  EXPECT_EQ(figure.zooms[0].code, MouseRubberZoom);
  // The selection covers the columns from 60 to 200 over the full height of the figure, whatever y
  // the drag reached.
  EXPECT_EQ(view.GetSelRect(), CRect(60, 0, 200, 300));
  // The mouse must be released when the loop ends, or the view would go on receiving input meant
  // for other windows.
  EXPECT_EQ(::GetCapture(), nullptr);

  // A refused zoom reports nothing and selects nothing new.
  figure.zoomAnswer = 0;
  // Clears the selection of the first drag, so that one made by the refused zoom would be seen.
  view.SetSelRect(CRect());
  Post(WM_MOUSEMOVE, MK_RBUTTON, 250, 120);
  Post(WM_RBUTTONUP, 0, 250, 120);
  EXPECT_EQ(figure.MouseZoom(2, CPoint(200, 50), nullptr), 0);
  // The second zoom was asked for and refused, so the call is counted although MouseZoom answers
  // 0.
  EXPECT_EQ(figure.zooms.size(), 2u);
  EXPECT_TRUE(view.GetSelRect().IsRectNull());
}

TEST_F(DragTest, EscapeForgetsHorizontalTravelAndAReleaseAtTheStartDoesNotZoom) {
  struct Case {
    const char* what;
    std::vector<MSG> input;
    size_t zooms;
  };
  auto msg = [](UINT m, WPARAM w, int x, int y) {
    MSG out{};
    out.message = m, out.wParam = w, out.lParam = MAKELPARAM(x, y);
    return out;
  };
  // The drags start at (200, 50). Escape puts x back to the start but keeps y: after (300, 50)
  // nothing is left to zoom, after (300, 90) a travel of 40 down remains and still zooms. A
  // release at the starting point never zooms, whatever path led there.
  const Case cases[] = {
      {"escape after a horizontal drag",
       {msg(WM_MOUSEMOVE, MK_RBUTTON, 300, 50), msg(WM_KEYDOWN, VK_ESCAPE, 0, 0)},
       0},
      {"escape keeps a vertical travel",
       {msg(WM_MOUSEMOVE, MK_RBUTTON, 300, 90), msg(WM_KEYDOWN, VK_ESCAPE, 0, 0)},
       1},
      {"back at the start", {msg(WM_MOUSEMOVE, MK_RBUTTON, 240, 80), msg(WM_MOUSEMOVE, MK_RBUTTON, 200, 50),
                             msg(WM_RBUTTONUP, 0, 200, 50)}, 0},
      {"release without moving", {msg(WM_RBUTTONUP, 0, 200, 50)}, 0},
      {"left drag", {msg(WM_MOUSEMOVE, MK_LBUTTON, 260, 70), msg(WM_LBUTTONUP, 0, 260, 70)}, 1},
  };
  for (const Case& c : cases) {
    figure.zooms.clear();
    for (const MSG& m : c.input) ::PostMessage(view.GethWnd(), m.message, m.wParam, m.lParam);
    // The button comes from the first message. The release without a move carries 0 there and so
    // counts as the right button.
    const UINT button = c.input.front().wParam == MK_LBUTTON ? 1 : 2;
    figure.MouseZoom(button, CPoint(200, 50), nullptr);
    EXPECT_EQ(figure.zooms.size(), c.zooms) << c.what;
  }
  // The left drag zooms without a qualifier.
  ASSERT_EQ(figure.zooms.size(), 1u);
  // Holds the call of the last case, the left drag; -1 is what the probe notes when it gets no
  // message.
  EXPECT_EQ(figure.zooms[0].code, -1);
}

TEST_F(DragTest, ALeftPressDuringARightDragMovesInsteadOfZooming) {
  CKqDrawObj page(CRect(0, 0, 400, 300));
  // The view needs a current object, since the move marks its style on that object.
  view.SetCurObj(&page);
  Post(WM_MOUSEMOVE, MK_RBUTTON, 210, 50);
  // The right button is still held, so the flags carry both. From here the drag moves the chart.
  Post(WM_LBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, 210, 50);
  Post(WM_MOUSEMOVE, MK_RBUTTON, 230, 50);
  Post(WM_MOUSEMOVE, MK_RBUTTON, 250, 60);
  Post(WM_RBUTTONUP, 0, 250, 60);
  EXPECT_NE(figure.MouseZoom(2, CPoint(200, 50), nullptr), 0);
  EXPECT_TRUE(figure.zooms.empty());
  struct Expected {
    CPoint from, to;
    int code;
  };
  // The first mouse move comes before the left press and is not reported. The press reports the
  // way from the start to (210, 50), and the first step still counts from the start, not from the
  // press. Later steps count from the one before: (230, 50) to (250, 60). The release adds no
  // step.
  const Expected expected[] = {
      {{200, 50}, {210, 50}, MouseDragMoveStart},
      {{200, 50}, {230, 50}, MouseFirstDragStep},
      {{230, 50}, {250, 60}, MouseDragStep},
  };
  ASSERT_EQ(figure.moves.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(figure.moves[i].button, 2) << i;
    EXPECT_EQ(figure.moves[i].from, expected[i].from) << i;
    EXPECT_EQ(figure.moves[i].to, expected[i].to) << i;
    EXPECT_EQ(figure.moves[i].code, expected[i].code) << i;
  }
  EXPECT_TRUE(page.IsStyle(0x8000 | 0x10000));
  // The page is local and the view outlives it, so the view must not keep the pointer.
  view.SetCurObj(nullptr);
}

TEST_F(DragTest, AFigureWithoutAViewDoesNotDrag) {
  // No input is queued here, so the call has to return before its loop starts and before the mouse
  // is captured.
  ProbeFigure alone;
  EXPECT_EQ(alone.MouseZoom(2, CPoint(10, 10), nullptr), 0);
  EXPECT_EQ(::GetCapture(), nullptr);
}
