// The K-line figure's layout, zoom and scroll: widths and cells, zoom requests that a page
// hands to all its K-line figures, box zoom, scrolling limits and the vertical range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../graphics/graphics_test_support.h"
#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "FinanceData.h"
#include "StockManager.h"
#include "TestView.h"
#include "market_fixture.h"
#include "test_indicator.h"

namespace {

using charttest::TestIndicator;

// A K-line figure bound to the test indicator instead of a formula.
class KLine : public CDrawTechKLine {
 public:
  KLine(const CRect& rect, CKqView* view, bool intraday = false)
      : CDrawTechKLine(rect, CRect(0, 0, 0, 0), intraday ? -1 : 0, 0) {
    SetParent(view);
    if (!intraday) {
      delete m_pTechObj;
      indicator = new TestIndicator;
      indicator->SetPKLine(this);
      m_pTechObj = indicator;
    }
  }
  // bars bars, shown at the zoom level.
  void Load(AnalisysObjData* data, int bars, int zoom) {
    SetAnalisysData(data);
    m_nHoriPoints = bars;
    SetHoriCellWidth(zoom, nullptr, nullptr, -1);
  }
  float X(int cell) const { return m_pMinutePos[cell].m_fX; }
  TestIndicator* indicator = nullptr;
};

// A page stand-in: applies the zoom records its K-line figures send to all of them, as the
// K-line page does, and keeps what arrived.
class ZoomPage : public CTestView {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN && (wParam == 1024 || wParam == 1025)) {
      auto* record = reinterpret_cast<ZoomInAndOutData*>(lParam);
      arrived.push_back({message, wParam, record->m_cCode});
      if (record->m_cCode != ZoomDragStart)
        for (CDrawTechKLine* f : figures) f->ZoomByPoint(record);
      return 0;
    }
    if (message == WM_RBUTTONUP) {
      arrived.push_back({message, wParam, 0});
      return 0;
    }
    return CTestView::WindowProc(message, wParam, lParam);
  }
  struct Arrival {
    UINT message;
    WPARAM wParam;
    uint8_t code;
    bool operator==(const Arrival&) const = default;
  };
  std::vector<Arrival> arrived;
  std::vector<CDrawTechKLine*> figures;
};

class KLineLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    charttest::FilledSettings();
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
  }
  // Bar data for the page's data set.
  AnalisysObjData* Days(int count) {
    days_.assign(count, StockDay{});
    for (int i = 0; i < count; ++i) days_[i].m_lDate = 20200101 + i;
    data_.m_nDayCount = count;
    data_.m_pDay = days_.data();
    return &data_;
  }

  ZoomPage view_;
  std::vector<StockDay> days_;
  AnalisysObjData data_;
};

// 554 pixels less the right axis (50) and the two spare pixels leave 502 for the bars.
const CRect kRect(0, 0, 554, 320);

TEST_F(KLineLayout, FitAllSpreadsEveryDayOverTheWidth) {
  KLine f(kRect, &view_);
  f.Load(Days(250), 250, 0);
  ASSERT_EQ(f.GetChartRect().Width() - 2, 502);
  EXPECT_FLOAT_EQ(f.GetCellWidth(), 2.008f);
  EXPECT_EQ(f.GetHoriCellNum(), 250);
  EXPECT_EQ(f.GetFirstPoint(), 0);
  EXPECT_EQ(f.GetLastPoint(), 250);
  // The positions step by the cell width from the left; the extra entry is the right edge.
  EXPECT_FLOAT_EQ(f.X(1) - f.X(0), 2.008f);
  EXPECT_EQ(f.m_pMinutePos[250].m_nIndex, f.GetChartRect().right);
}

// Every bar gets a cell even where the width does not divide evenly by the bar count.
TEST(KLineLayoutRules, FitAllGivesEveryBarACell) {
  for (int usable : {502, 1000, 1918})
    for (int days : {3, 7, 250, 1999, 2000, 2001}) {
      const klinelayout::Horizontal h =
          klinelayout::LayoutBars(0, usable + 2, 0, klinelayout::kFitAllWidth, days, true);
      EXPECT_EQ(h.cells, days) << usable << " " << days;
      EXPECT_LE(h.points[days - 1].m_fX, usable + 2) << usable << " " << days;
    }
}

// However thin a stored cell width, a layout has no more cells than its bars or its pixels.
TEST(KLineLayoutRules, ThinCellsAreBoundedByTheBarsOrThePixels) {
  struct Case {
    float cell;
    int days;
    int most;
  } cases[] = {{0.02f, 50, 1000}, {0.02f, 5000, 5000}, {0.0001f, 0, 1000}, {2.0f, 10, 500}};
  for (const Case& c : cases) {
    const klinelayout::Horizontal h = klinelayout::LayoutBars(0, 1002, c.cell, c.cell, c.days, c.days > 0);
    EXPECT_EQ(h.cells, c.most) << c.cell << " " << c.days;
    EXPECT_EQ(h.points.size(), (size_t)c.most + 1);
  }
  EXPECT_EQ(klinelayout::LayoutBarsFromRight(0, 1002, 0.001f, 0.001f).cells, 1000);
  // A width of no room, a denormal, negative or not-a-number width gives no cells or the
  // pixels' bound, never a count converted from past an int.
  EXPECT_EQ(klinelayout::LayoutBars(0, 0, 6e-44f, 6e-44f, 5, true).cells, 0);
  EXPECT_EQ(klinelayout::LayoutBars(0, 1002, 6e-44f, 6e-44f, 5, true).cells, 1000);
  EXPECT_EQ(klinelayout::LayoutBars(0, 1002, -2.0f, -2.0f, 5, true).cells, 0);
  EXPECT_EQ(klinelayout::LayoutBarsFromRight(0, 1002, std::nanf(""), 1.0f).cells, 0);
}

TEST_F(KLineLayout, BodiesKeepTheWickCentred) {
  struct {
    int zoom;
    float cell, body;
  } cases[] = {
      {6, 6, 5},  // body 5 is odd: kept
      {7, 7, 5},  // body 6 is even: narrowed by one
      {2, 2, 1},
      {11, 20, 19},
  };
  for (const auto& c : cases) {
    KLine f(kRect, &view_);
    f.Load(Days(300), 300, c.zoom);
    EXPECT_FLOAT_EQ(f.GetCellWidth(), c.cell) << c.zoom;
    EXPECT_FLOAT_EQ(f.GetBodyWidth(), c.body) << c.zoom;
    EXPECT_EQ(f.GetHoriCellNum(), static_cast<int>(502 / c.cell)) << c.zoom;
    // The first bar sits half a body in from the chart's left edge plus two pixels.
    EXPECT_FLOAT_EQ(f.X(0), static_cast<int>(c.body) / 2 + f.GetChartRect().left + 2) << c.zoom;
  }
  // The pure rules, including a held body above 3 and the finance table.
  EXPECT_FLOAT_EQ(klinelayout::BodyForTableWidth(6, 4, false), 4.5f);
  EXPECT_FLOAT_EQ(klinelayout::BodyForTableWidth(0.01f, 0, false), 0.01f);
  EXPECT_FLOAT_EQ(klinelayout::BodyForTableWidth(20, 0, true), 15);
  EXPECT_FLOAT_EQ(klinelayout::BodyForZoomWidth(6), 3);
  EXPECT_FLOAT_EQ(klinelayout::BodyForZoomWidth(3), 2);
}

TEST_F(KLineLayout, GridRowsRunFromTheBottomToTheTop) {
  EXPECT_EQ(klinelayout::GridRows(10, 110, 3), (std::vector<int>{110, 77, 43, 10}));
  EXPECT_TRUE(klinelayout::GridRows(10, 110, 0).empty());
  // A fixed count keeps the count; otherwise the height gives it; an odd count above one is
  // evened.
  EXPECT_EQ(klinelayout::VerticalCells(100, 1, 4, 18, false, false).height, 25);
  EXPECT_EQ(klinelayout::VerticalCells(100, 0, 0, 18, false, false).count, 5);
  EXPECT_EQ(klinelayout::VerticalCells(100, 0, 0, 18, true, false).count, 4);
  // A band with room for one cell keeps it.
  EXPECT_EQ(klinelayout::VerticalCells(54, 0, 0, 46, true, false).count, 1);
  EXPECT_EQ(klinelayout::VerticalCells(40, 0, 0, 46, true, false).count, 0);
  EXPECT_EQ(klinelayout::VerticalCells(100, 0, 0, 0, false, false).count, 1);
  EXPECT_EQ(klinelayout::VerticalCells(100, 0, 0, 0, false, true).count, 0);
}

TEST_F(KLineLayout, ZoomRecordsReachEveryFigureOfThePage) {
  KLine a(kRect, &view_);
  KLine b(kRect, &view_);
  KLine c(kRect, &view_);
  for (KLine* f : {&a, &b, &c}) {
    f->Load(Days(400), 400, 6);
    view_.figures.push_back(f);
  }
  const float before = a.GetCellWidth();
  const int y = 100;

  // Box zoom over cells 10..29: 20 bars fill the drawing width (code 1).
  ASSERT_EQ(a.Zoom(CPoint((int)a.X(10), y), CPoint((int)a.X(29), y), nullptr), 1);
  const float shown = (kRect.Width() - 2) / 20.0f;
  for (KLine* f : {&a, &b, &c}) {
    EXPECT_FLOAT_EQ(f->GetCellWidth(), shown);
    EXPECT_EQ(f->GetLastPoint() - 1, 29) << "the box's last bar is the newest one shown";
  }

  // Its restoring record (code 2) brings the width back.
  ZoomInAndOutData* restore = a.GetZoomInAndOutData()->GetRestore();
  ASSERT_NE(restore, nullptr);
  EXPECT_EQ(restore->m_cCode, ZoomCellWidth);
  for (KLine* f : {&a, &b, &c}) f->ZoomByPoint(restore);
  for (KLine* f : {&a, &b, &c}) EXPECT_FLOAT_EQ(f->GetCellWidth(), before);

  // A drag step of 40 pixels spreads over the visible bars (code 3); the zoom is anchored
  // on the right, so the newest visible bar stays.
  const int visible = a.GetLastPoint() - a.GetFirstPoint();
  const int newest = a.GetLastPoint() - 1;
  jwRefMouseMsg drag = MakeMouseMsg(MouseDragStep);
  ASSERT_EQ(a.Zoom(CPoint(0, y), CPoint(40, y), &drag), 1);
  for (KLine* f : {&a, &b, &c}) {
    EXPECT_FLOAT_EQ(f->GetCellWidth(), 40.0f / visible + before);
    EXPECT_EQ(f->GetLastPoint() - 1, newest);
    EXPECT_LT(f->GetHoriCellNum(), visible);
  }
  EXPECT_EQ(a.GetZoomInAndOutData()->GetRestore(), restore) << "the restoring record is made once";

  // Its restoring record (code 4) sets the width the drag started from.
  EXPECT_EQ(restore->m_cCode, ZoomRestoreWidth);
  for (KLine* f : {&a, &b, &c}) f->ZoomByPoint(restore);
  for (KLine* f : {&a, &b, &c}) EXPECT_FLOAT_EQ(f->GetCellWidth(), before);

  using A = ZoomPage::Arrival;
  EXPECT_EQ(view_.arrived, (std::vector<A>{{WM_KEYDOWN, 1025, ZoomShowBars}, {WM_KEYDOWN, 1024, ZoomDrag}}));
}

TEST_F(KLineLayout, BoxZoomNeedsTwoBarsAndAsksTheMenuForABox) {
  KLine f(kRect, &view_);
  f.Load(Days(400), 400, 6);
  view_.figures.push_back(&f);
  const int y = 100;
  const float before = f.GetCellWidth();

  // Both ends over one bar: nothing is asked and nothing changes.
  EXPECT_EQ(f.Zoom(CPoint((int)f.X(5), y), CPoint((int)f.X(5) + 1, y), nullptr), 0);
  EXPECT_TRUE(view_.arrived.empty());
  EXPECT_FLOAT_EQ(f.GetCellWidth(), before);

  // A box drawn with the right button opens the zoom menu instead of zooming.
  jwRefMouseMsg box = MakeMouseMsg(MouseBoxZoom);
  EXPECT_EQ(f.Zoom(CPoint((int)f.X(5), y), CPoint((int)f.X(9), y), &box), 1);
  ASSERT_EQ(view_.arrived.size(), 1u);
  EXPECT_EQ(view_.arrived[0].message, (UINT)WM_RBUTTONUP);
  EXPECT_EQ(view_.arrived[0].wParam, 38u);
  EXPECT_FLOAT_EQ(f.GetCellWidth(), before);
}

TEST_F(KLineLayout, DragZoomNarrowsOnlyWhileMoreBarsCanCome) {
  KLine f(kRect, &view_);
  f.Load(Days(40), 40, 6);  // 83 cells: every bar is already in view
  jwRefMouseMsg drag = MakeMouseMsg(MouseDragStep);
  EXPECT_EQ(f.Zoom(CPoint(40, 0), CPoint(0, 0), &drag), 0);
  EXPECT_TRUE(view_.arrived.empty());
  // Fitting all bars is worth offering only when they fill the cells shown now.
  EXPECT_EQ(f.IsZoom(0), 0);
  EXPECT_EQ(f.IsZoom(3), 1);
  EXPECT_EQ(f.IsZoom(99), 1) << "levels beyond the table take the last";
  // A width beyond the widest level is refused.
  ZoomInAndOutData wide;
  wide.m_cCode = ZoomDrag;
  wide.m_op1.f = 100000;
  wide.m_op2.n = f.GetLastPoint();
  EXPECT_EQ(f.RightHoriMove(&wide), 0);
  EXPECT_FLOAT_EQ(f.GetCellWidth(), 6);
}

TEST_F(KLineLayout, ScrollingStaysInsideTheBars) {
  KLine f(kRect, &view_);
  f.Load(Days(300), 300, 6);
  const int cells = f.GetHoriCellNum();
  ASSERT_GT(cells, 10);

  f.ScrollTo(&view_, 100);
  f.SetCurrentPoint(100 + cells, &view_, nullptr);  // one past the last visible bar
  EXPECT_EQ(f.GetFirstPoint(), 101);
  f.SetCurrentPoint(50, &view_, nullptr);
  EXPECT_EQ(f.GetFirstPoint(), 50);
  f.SetCurrentPoint(-1, &view_, nullptr);
  EXPECT_EQ(f.GetFirstPoint(), 50);

  f.ScrollTo(&view_, 100000);
  EXPECT_EQ(f.GetFirstPoint(), 299);
  f.ScrollTo(&view_, -5);
  EXPECT_EQ(f.GetFirstPoint(), 0);
  f.ScrollBy(&view_, 1u);
  EXPECT_EQ(f.GetFirstPoint(), 1);
}

TEST_F(KLineLayout, ADragReachesTheFirstBar) {
  KLine f(kRect, &view_);
  f.Load(Days(300), 300, 6);
  f.ScrollTo(&view_, 1);
  const int y = 100;
  // Dragging one bar to the right shows the bar before: first point 0.
  EXPECT_EQ(f.PlanMove(1, CPoint((int)f.X(1), y), CPoint((int)f.X(2), y), nullptr), 1);
  EXPECT_EQ(f.GetFirstPoint(), 0);
  // Beyond it the drag is refused.
  EXPECT_EQ(f.PlanMove(1, CPoint((int)f.X(1), y), CPoint((int)f.X(2), y), nullptr), 0);
  EXPECT_EQ(f.GetFirstPoint(), 0);
}

TEST_F(KLineLayout, ValueRangeAndVerticalPositions) {
  KLine f(kRect, &view_);
  f.Load(Days(300), 300, 6);
  f.indicator->SetExtremes(-3.7, 12.9);
  f.ScrollTo(&view_, 0);
  long lo = 0;
  long hi = 0;
  f.GetVertValueRange(lo, hi);
  EXPECT_EQ(lo, -3);  // towards zero, not down
  EXPECT_EQ(hi, 12);

  // Values map inside the chart, kept one pixel off its top and bottom.
  const CRect chart = f.GetChartRect();
  EXPECT_EQ(f.LongToVertPos(-3.7), chart.bottom - 1);
  EXPECT_EQ(f.LongToVertPos(1000), chart.top + 1);

  // Equal extremes have no mapping.
  f.indicator->SetExtremes(5, 5);
  f.ScrollTo(&view_, 0);
  EXPECT_EQ(f.ValueToDoc(CDoublePoint(3, 5), nullptr), CPoint(-1, -1));
}

// A bar's value point and the pixel under it agree, the first visible bar included.
TEST_F(KLineLayout, BarsAndPixelsMapBothWays) {
  KLine f(kRect, &view_);
  f.Load(Days(300), 300, 6);
  f.indicator->SetExtremes(0, 100);
  f.ScrollTo(&view_, 10);
  const CRect chart = f.GetChartRect();
  for (int bar : {10, 11, 40, 10 + f.GetHoriCellNum() - 1}) {
    const CPoint pt = f.ValueToDoc(CDoublePoint(bar, 50), nullptr);
    EXPECT_EQ(pt.x, static_cast<int>(f.GetDataPos(bar))) << bar;
    EXPECT_EQ(pt.y, chart.bottom - chart.Height() / 2) << bar;
    EXPECT_EQ(f.GetHoriPos(pt, 1), bar) << bar;
    EXPECT_EQ(f.GetHoriPos(pt, 0), bar) << bar;
  }
  // Left of the first bar the nearest-cell form counts down; the exact form finds none.
  const CPoint before(static_cast<int>(f.X(0) - f.GetCellWidth()), 100);
  EXPECT_EQ(f.GetHoriPos(before, 0), 9);
  EXPECT_EQ(f.GetHoriPos(before, 1), -1);
}

TEST_F(KLineLayout, ADraggingViewFixesTheVerticalWindow) {
  KLine f(kRect, &view_);
  f.Load(Days(300), 300, 6);
  f.indicator->SetExtremes(100, 400);
  CKqDrawObj page;
  page.AddStyle(0x8000);  // the view's current object while a drag scrolls
  view_.SetCurObj(&page);
  f.ScrollTo(&view_, 10);
  view_.SetCurObj(nullptr);

  // One pixel is worth the range over the chart height; the window starts at the minimum.
  const int height = f.GetChartRect().Height();
  ASSERT_GT(height, 0);
  const double unit = 300.0 / height;
  EXPECT_DOUBLE_EQ(f.m_dUnitValue, unit);
  EXPECT_EQ(f.m_nFixedVertExtent, static_cast<int>(300 / unit));
  EXPECT_EQ(f.GetVerBeginPos(), static_cast<int>(100 / unit));
  EXPECT_EQ(f.GetVerEndPos(), static_cast<int>(height + static_cast<float>(100 / unit)));

  // A vertical drag step moves both ends; a fixed-range step only one (the window grows
  // from the bottom with the settings' default).
  const int begin = f.GetVerBeginPos();
  const int end = f.GetVerEndPos();
  jwRefMouseMsg step = MakeMouseMsg(MouseScrollStep);
  f.Scroll(&view_, 10, &step);
  EXPECT_EQ(f.GetVerBeginPos(), begin - 10);
  EXPECT_EQ(f.GetVerEndPos(), end - 10);
  jwRefMouseMsg fixed = MakeMouseMsg(MouseDragStepFixed);
  f.Scroll(&view_, 5, &fixed);
  EXPECT_EQ(f.GetVerBeginPos(), begin - 10);
  EXPECT_EQ(f.GetVerEndPos(), end - 15);
  EXPECT_EQ(f.CreateVerPos(ZetDrawData{1, nullptr}, ZetDrawData{2, nullptr}, &fixed), 1);
  EXPECT_EQ(f.GetVerEndPos(), end - 15) << "a fixed-range step keeps the window";
}

TEST_F(KLineLayout, IntradayWithoutBarsHasNoCells) {
  KLine f(kRect, &view_, true);
  EXPECT_EQ(f.GetHoriCellNum(), 0);
  EXPECT_EQ(f.m_pMinutePos, nullptr);
  EXPECT_EQ(f.GetMinutePos(0), -1);
  EXPECT_EQ(f.GetHoriPos(CPoint(100, 100), 0), -1);
  EXPECT_EQ(f.GetHoriPos(CPoint(100, 100), 1), -1);

  // With points they spread over the width, first and last one pixel inside.
  f.SetHoriPoints(241);
  EXPECT_EQ(f.GetHoriCellNum(), 241);
  const CRect chart = f.GetChartRect();
  EXPECT_FLOAT_EQ(f.GetMinutePos(0), chart.left + 1.5f);
  EXPECT_NEAR(f.GetMinutePos(240), chart.right - 1 + 0.5f, 0.01);
  EXPECT_EQ(f.GetHoriPos(CPoint((int)f.GetMinutePos(120), 100), 1), 120);
}

// Intraday time marks: on the hour and half hour (and at each session's end) of the
// stock's trading times; without a stock about every 30th point.
TEST_F(KLineLayout, IntradayTimeMarksFollowTheTradingTimes) {
  struct {
    bool withStock;
    std::vector<int> marks;
  } cases[] = {
      {false, {30, 60, 90, 120, 150, 180, 210, 240}},
      // 9:30 to 11:30 and 13:00 to 15:00; 11:30 ends the morning.
      {true, {0, 30, 60, 90, 120, 150, 180, 210, 240}},
  };
  for (const auto& c : cases) {
    ZoomPage view;
    ASSERT_TRUE(view.CreateHeadless(CRect(0, 0, 800, 600)));
    if (c.withStock) {
      // Any stock of a known market answers the view once the market is there.
      ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股"}}, {{0x1101, "600000", "浦发", 1000}}),
                nullptr);
      const StockUserInfo* stock = CStockManager::GetStockUserInfo("600000", 0x1101, 0x11, 0);
      ASSERT_NE(stock, nullptr);
      view.SetStock(const_cast<StockUserInfo*>(stock));
    }
    // A view always answers a stock (the default one at worst): only a figure without a
    // view has none.
    KLine f(kRect, c.withStock ? &view : nullptr, true);
    f.SetHoriPoints(241);
    ASSERT_EQ(f.m_nHourNum, static_cast<int>(c.marks.size())) << c.withStock;
    const CRect chart = f.GetChartRect();
    EXPECT_EQ(f.GetHourPos(0), chart.left);
    for (size_t i = 0; i < c.marks.size(); ++i)
      EXPECT_EQ(f.GetHourPos(static_cast<int>(i) + 1), static_cast<int>(f.GetMinutePos(c.marks[i]))) << i;
    EXPECT_EQ(f.GetHourPos(f.m_nHourNum + 1), chart.right);
  }
  CStockManager::FreeStock();
}

}  // namespace
