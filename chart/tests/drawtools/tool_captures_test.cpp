// Every drawing tool on a K-line figure of 120 bars, unselected and selected, written to
// build/captures/chart/; and the regression tools fitted over the figure's own bars.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../graphics/drawing_test_support.h"
#include "../figures/walking_days.h"
#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "DrawTools.h"
#include "FinanceData.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "TestView.h"

namespace {

using charttest::Raster;

// The view, the figure and the rasters share this size, and Count clamps its area to it.
constexpr int kWidth = 900;
constexpr int kHeight = 520;

// Builds a K-line figure over a test's own bars and puts tools on it. The view and the analysis
// data are members, so they outlive the figures that the test bodies hold.
class ToolCaptures : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, kWidth, kHeight))); }
  void TearDown() override { SetJwDataSource(nullptr); }

  // The analysis data and the load record keep to the caller's vector by pointer, so days must
  // outlive the figure and must not be resized while it is in use. It must hold at least one bar,
  // since the current point is set to the last index.
  std::unique_ptr<CDrawTechKLine> Figure(std::vector<StockDay>& days) {
    charttest::SettingsOverDays(days);
    data_.m_nDayCount = (int)days.size();
    data_.m_pDay = days.data();
    auto f = std::make_unique<CDrawTechKLine>(CRect(0, 0, kWidth, kHeight), CRect(0, 0, 0, 0), CString("KLINE"), 0,
                                              nullptr, nullptr);
    f->SetParent(&view_);
    f->SetAnalisysData(&data_);
    OnUpdateRecord load{0x0102, (int)days.size(), 0, days.data()};
    f->OnUpdate(&load, &view_, 0);
    f->m_nCurrentPoint = (int)days.size() - 1;
    f->RecalcIndicator(&view_);
    return f;
  }

  // The figure makes the tool for the id, and adding it to the figure's list is what gets it
  // painted. The caller may go on using the returned pointer, as the list holds the same object.
  CDrawLine* Add(CDrawTechKLine& fig, int id, CRect rect, COLORREF colour) {
    CDrawLine* line = fig.GetDrawLineObj(id, rect);
    line->SetToolID(id);
    line->SetParent(&view_);
    line->GetLogPen().lopnColor = colour;
    fig.m_lsDrawObj.AddTail(line);
    return line;
  }

  CTestView view_;
  AnalisysObjData data_;
};

// Pixels of the colour; with a tolerance, smoothed text counts too.
int Count(const Raster& r, const CRect& area, COLORREF colour, int tolerance = 0) {
  int n = 0;
  // The area is cut to the raster first, so a rectangle reaching outside it reads no pixel beyond
  // the edge.
  for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(kHeight, area.bottom); ++y)
    for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(kWidth, area.right); ++x) {
      const COLORREF p = r.Pixel(x, y);
      // Each channel must be within the tolerance by itself: with 80, a channel of 200 accepts 120
      // to 255. The comparison adds 1 or 0 to the count.
      n += std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
           std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
           std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance;
    }
  return n;
}

}  // namespace

TEST_F(ToolCaptures, EveryToolOnAKLineFigure) {
  std::vector<StockDay> days = charttest::WalkingDays(120, {4242, 10000, 20200101, 220, 280, 50000, 80000});
  auto fig = Figure(days);
  Raster first(kWidth, kHeight, RGB(0, 0, 0));
  CRect all(0, 0, kWidth, kHeight);
  fig->Draw(first.dc(), all);
  const CRect chart = fig->GetChartRect();
  // More than 400 pixels makes each of the five columns at least 80 wide, leaving room for a tool
  // inside its margins.
  ASSERT_GT(chart.Width(), 400);
  // Nineteen tools in a 5 x 4 grid of cells over the chart, each in its own colour.
  const int cw = chart.Width() / 5, ch = chart.Height() / 4;
  struct Placed {
    int id;
    COLORREF colour;
    CDrawLine* line;
    CRect cell;
  };
  std::vector<Placed> placed;
  // The tools are stored in id order without gaps, so placed[id - DRAWLINE_FIRST] finds a tool
  // further down.
  for (int id = DRAWLINE_FIRST; id <= DRAWLINE_LAST; ++id) {
    const int i = id - DRAWLINE_FIRST;
    // The index runs along the rows: tool 7 lands in column 2, row 1.
    const CRect cell(chart.left + (i % 5) * cw, chart.top + (i / 5) * ch, chart.left + (i % 5 + 1) * cw,
                     chart.top + (i / 5 + 1) * ch);
    // All three channels change with the index and stay within a byte: the last, 18, gives 220,
    // 93, 228. No two tools share a colour, so an exact match belongs to one of them.
    const COLORREF colour = RGB(40 + 10 * i, 255 - 9 * i, 120 + 6 * i);
    // Top is deliberately the larger y: the anchors run from bottom left to top right, like an
    // upward drag. Normalising the rectangle would turn the tools over.
    CRect at(cell.left + cw / 5, cell.bottom - ch / 5, cell.right - cw / 5, cell.top + ch / 5);
    if (id == DRAWLINE_ARROW_UP || id == DRAWLINE_ARROW_DOWN) at = CRect(cell.CenterPoint(), cell.CenterPoint());
    placed.push_back({id, colour, Add(*fig, id, at, colour), cell});
  }
  static_cast<CDrawLText*>(placed[DRAWLINE_TEXT - DRAWLINE_FIRST].line)->SetText("突破 breakout");

  Raster plain(kWidth, kHeight, RGB(0, 0, 0));
  fig->Draw(plain.dc(), all);
  ASSERT_TRUE(plain.Capture("drawtools_all"));
  // Each tool alone (the others hidden), so that none paints over another.
  auto alone = [&](const Placed& shown, Raster& r) {
    // Tools are matched by address, so shown has to be a reference to an element of placed; a copy
    // would hide them all. The styles stay as set until the next call.
    for (const Placed& p : placed) {
      if (&p == &shown)
        p.line->RemoveStyle(KQ_STYLE_NO_HIT);
      else
        p.line->AddStyle(KQ_STYLE_NO_HIT);
    }
    fig->Draw(r.dc(), all);
  };
  for (const Placed& p : placed) {
    // The regression tools need a drag to fit; every other tool shows at once.
    if (p.id >= DRAWLINE_RECURSIVE && p.id <= DRAWLINE_RECURSIVE_CHUNNEL) continue;
    Raster r(kWidth, kHeight, RGB(0, 0, 0));
    alone(p, r);
    // Smoothed text blends the pen colour with the background, so the text tool gets a tolerance
    // and the others must match exactly.
    EXPECT_GT(Count(r, chart, p.colour, p.id == DRAWLINE_TEXT ? 80 : 0), 8) << p.id;
  }

  // Selected: the tracker marks its handles by inverting what is under them.
  const Placed& golden = placed[DRAWLINE_GOLDEN - DRAWLINE_FIRST];
  // This raster and the next differ in the selection alone, so any changed pixel comes from the
  // tracker.
  Raster plainGolden(kWidth, kHeight, RGB(0, 0, 0));
  alone(golden, plainGolden);
  fig->m_pSelectedObj = golden.line;
  Raster chosen(kWidth, kHeight, RGB(0, 0, 0));
  alone(golden, chosen);
  ASSERT_TRUE(chosen.Capture("drawtools_golden_selected"));
  for (int n : {1, 2}) {
    const CPoint h = golden.line->GetHandle(n);
    // XOR with white inverts each channel, so black under a handle turns white. The sample is 2
    // pixels right of the handle's centre, still inside a mark that reaches 2 pixels each way.
    EXPECT_EQ(chosen.Pixel(h.x + 2, h.y + 1), RGB(255, 255, 255) ^ plainGolden.Pixel(h.x + 2, h.y + 1)) << n;
  }
  // Three pixels out is past the mark, so the pixel must be as it was without the selection.
  EXPECT_EQ(chosen.Pixel(golden.line->GetHandle(1).x + 3, golden.line->GetHandle(1).y + 3),
            plainGolden.Pixel(golden.line->GetHandle(1).x + 3, golden.line->GetHandle(1).y + 3))
      << "five pixels square";
  fig->m_pSelectedObj = nullptr;
}

TEST_F(ToolCaptures, RegressionFitsTheClosesAndTheBandTheirDeviations) {
  std::vector<StockDay> days(3);
  // The closes lie on one straight line, 10000 a bar, so the fit passes through them exactly. The
  // highs exceed it by 2000, 2000 and 5000, and the lows fall short by 2000, 2000 and 0.
  const int closes[] = {10000, 20000, 30000}, highs[] = {12000, 22000, 35000}, lows[] = {8000, 18000, 30000};
  for (int i = 0; i < 3; ++i) {
    days[i].m_lDate = 20240101 + i;
    days[i].m_lOpenPrice = closes[i];
    days[i].m_lClosePrice = closes[i];
    days[i].m_lMaxPrice = highs[i];
    days[i].m_lMinPrice = lows[i];
    days[i].m_lTotal = 1000;
  }
  auto fig = Figure(days);
  Raster r(kWidth, kHeight, RGB(0, 0, 0));
  CRect all(0, 0, kWidth, kHeight);
  fig->Draw(r.dc(), all);
  // The drag points sit at 15000 and 25000, off the closes of 10000 and 30000, so a line drawn
  // through the mouse positions would fail the checks below.
  const CPoint bar0 = fig->ValueToDoc(CDoublePoint(0, 15000), nullptr);
  const CPoint bar2 = fig->ValueToDoc(CDoublePoint(2, 25000), nullptr);
  ASSERT_LT(bar0.x, bar2.x);

  auto* line = static_cast<CDrawLRecursiveLine*>(Add(*fig, DRAWLINE_RECURSIVE, CRect(bar0, bar0), RGB(255, 0, 255)));
  // The tool starts with both anchors on bar 0; moving handle 2 to bar 2 sets the span and fits
  // the line.
  line->MoveHandleTo(2, bar2, &view_, 0);
  EXPECT_DOUBLE_EQ(line->GetValueRect().m_ptTopLeft.x, 0);
  EXPECT_DOUBLE_EQ(line->GetValueRect().m_ptBottomRight.x, 2);
  EXPECT_NEAR(line->GetRegression().m_ptTopLeft.y, 10000, 1e-6);
  EXPECT_NEAR(line->GetRegression().m_ptBottomRight.y, 30000, 1e-6);

  auto* band = static_cast<CDrawLRecursiveStrip*>(Add(*fig, DRAWLINE_RECURSIVE_STRIP, CRect(bar0, bar0), RGB(0, 255, 255)));
  band->MoveHandleTo(2, bar2, &view_, 0);
  // The band takes the largest deviation on each side: 35000 - 30000 = 5000 above at bar 2, and
  // 10000 - 8000 = 2000 below at bar 0.
  EXPECT_NEAR(band->GetAbove(), 5000, 1e-6);
  EXPECT_NEAR(band->GetBelow(), 2000, 1e-6);
  // Each edge is the fitted line shifted by its deviation: 30000 + 5000 at the right end, 10000 -
  // 2000 at the left.
  EXPECT_NEAR(band->GetUpper().m_ptBottomRight.y, 35000, 1e-6);
  EXPECT_NEAR(band->GetLower().m_ptTopLeft.y, 8000, 1e-6);
  // Dragged to the left of its first anchor the band collapses onto that bar and keeps
  // its lines.
  const CDoubleRect before = band->GetUpper();
  band->MoveHandleTo(2, CPoint(bar0.x - 40, bar0.y), &view_, 0);
  EXPECT_DOUBLE_EQ(band->GetValueRect().m_ptBottomRight.x, band->GetValueRect().m_ptTopLeft.x);
  // One bar gives no slope to fit, so the upper edge must still end at the earlier 35000.
  EXPECT_DOUBLE_EQ(band->GetUpper().m_ptBottomRight.y, before.m_ptBottomRight.y);
}
