// Pictures of the intraday figures on black in the settings' colours, written to
// build/captures/Chartcraft/: a day's trend with its volume, two overlays on one percent
// scale, an index with its lead line, force bars, ADL and long/short panes, and the volume
// ratio, buy/sell power and open-interest panes. The facts checked are where the ink of
// each part is and in which colour.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CutStockTrend.h"
#include "DrawTBuySellPower.h"
#include "DrawTMajorIndex.h"
#include "DrawTStockTrend.h"
#include "DrawTVolume.h"
#include "KqLinear.h"
#include "intraday_test_support.h"

namespace {

using intradaytest::Colour;
using intradaytest::Page;
using intradaytest::Update;

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kPoints = 241;
// The reference close in integer price units: a move of 220 from it is 2.2 %.
constexpr int32_t kRef = 10000;
// Frame bits a page gives its figures: side margins with both axes, background, border.
constexpr DWORD kFrame = KQ_AXES_MARGIN_LEFT | KQ_AXES_MARGIN_RIGHT | KQ_AXES_BACKGROUND | KQ_AXES_BOUNDARY |
                         KQ_AXES_VERT | KQ_AXES_RIGHT;
// ... and the bottom pane the time axis.
constexpr DWORD kTimeAxis = KQ_AXES_MARGIN_BOTTOM | KQ_AXES_HORI | KQ_AXES_TIME_LABELS;

// A day of minutes: a wave about the close, the running average and the volumes.
struct Day {
  // The three arrays run in step: one index is one minute in each.
  std::vector<DrawFenShiData> minutes;
  std::vector<int32_t> average, volume;
  // The price is a slow wave plus a fast one of 0.3 times its height, so it stays within 1.3
  // amplitudes of the reference: 286 for an amplitude of 220. The phase shifts only the slow wave,
  // which sets the lines of several stocks apart.
  Day(int count, int32_t reference, double amplitude, double phase = 0) {
    double amount = 0, shares = 0;
    for (int i = 0; i < count; ++i) {
      DrawFenShiData m;
      m.m_lNewPrice = reference + static_cast<int32_t>(amplitude * std::sin(i / 30.0 + phase) +
                                                       amplitude * 0.3 * std::sin(i / 6.0));
      if (i == 90) m.m_nFlags = 1;  // an information mark
      minutes.push_back(m);
      // Lies between 200 and 470, so the division by the sum of shares below is never by zero.
      const int32_t v = 200 + static_cast<int32_t>(150 * std::fabs(std::sin(i / 11.0))) + (i % 7) * 20;
      volume.push_back(v);
      // The sums are doubles because an index overflows 32 bits quickly: at a price of 3000000 and
      // 200 shares a minute adds 600 million, too much by the fourth minute.
      amount += static_cast<double>(m.m_lNewPrice) * v;
      shares += v;
      average.push_back(static_cast<int32_t>(amount / shares));
    }
  }
};

// Takes the figure over and hands it back, so that a figure can be built and given its grid in one
// expression.
template <class F>
std::unique_ptr<F> Laid(std::unique_ptr<F> f, int cells) {
  f->SetVertCellNum(cells, 1);
  return f;
}

// Leaves Count at its default tolerance, for lines and bars drawn with solid pens; HasText allows
// 60 for smoothed edges.
bool HasColour(const Page& p, const CRect& r, COLORREF c, int atLeast = 1) { return p.Count(r, c) >= atLeast; }
// Text is smoothed: its ink is near the colour.
bool HasText(const Page& p, const CRect& r, COLORREF c) { return p.Count(r, c, 60) >= 8; }

TEST(IntradayCaptures, TrendWithAverageAndVolume) {
  intradaytest::Settings();
  Page page(kW, kH);
  // The two panes are stacked at one width and with the same side margins, so their minutes line
  // up; only the lower one carries the time axis.
  auto trend = Laid(std::make_unique<CDrawTStockTrend>(CRect(0, 0, kW, 420), CRect(0, 0, 0, 0), kFrame), 8);
  auto volume = std::make_unique<CDrawTVolume>(CRect(0, 420, kW, kH), CRect(0, 0, 0, 0),
                                               kFrame | kTimeAxis | KQ_AXES_MARGIN_TOP);
  volume->GetLinear()->SetMargin(CRect(0, 18, 0, 0));
  volume->SetVertCellNum(4, 1);
  trend->GetMainTitle()->m_strName = "示例股份";
  Day day(150, kRef, 220);
  // The order of the arrays tells the figure what they are: the trend takes prices, then the
  // average; the volume pane takes volumes, then the prices.
  Update ut(150, 0, kRef, {day.minutes.data(), day.average.data()});
  trend->OnUpdate(ut.get(), nullptr, nullptr, nullptr);
  Update uv(150, 0, kRef, {day.volume.data(), day.minutes.data()});
  volume->OnUpdate(uv.get(), nullptr);

  CRect r = trend->GetPosition();
  trend->Draw(page.dc, r);
  r = volume->GetPosition();
  volume->Draw(page.dc, r);
  ASSERT_TRUE(page.Save("trend_minute_volume"));

  const CRect chart = trend->GetLinear()->GetChartRect();
  // At least one pixel for each of the 150 minutes, so a line that breaks off early fails.
  EXPECT_TRUE(HasColour(page, chart, RGB(255, 255, 255), 150)) << "white price line";
  EXPECT_TRUE(HasColour(page, chart, Colour(32), 150)) << "yellow average line";
  // Only the minutes given are drawn: nothing of the lines right of the last one.
  const int lastX = static_cast<int>(trend->GetMinutePos(149));
  // 149 is the last of the 150 minutes. Two pixels allow for the pen, and the inset by one keeps
  // the border out of the count.
  EXPECT_FALSE(HasColour(page, CRect(lastX + 2, chart.top + 1, chart.right - 1, chart.bottom - 1), Colour(32)));
  // Rise and fall bars.
  const CRect bars = volume->GetLinear()->GetChartRect();
  EXPECT_TRUE(HasColour(page, bars, Colour(34), 100)) << "rising volume";
  EXPECT_TRUE(HasColour(page, bars, Colour(33), 100)) << "falling volume";
  // The percent axis on the right: rises above the middle, falls below it.
  const CRect right(chart.right + 4, chart.top, kW, chart.top + chart.Height() / 2 - 8);
  // Starts 8 pixels below the middle, as the upper area ends 8 above it, so whatever is printed at
  // the reference itself counts for neither side.
  const CRect below(chart.right + 4, chart.top + chart.Height() / 2 + 8, kW, chart.bottom);
  EXPECT_TRUE(HasText(page, right, Colour(9)));
  EXPECT_FALSE(HasText(page, right, Colour(10)));
  EXPECT_TRUE(HasText(page, below, Colour(10)));
}

TEST(IntradayCaptures, APushedTailPaintsWhatAWholePaintWould) {
  intradaytest::Settings();
  // Collects the rectangles the figure asks to have repainted.
  intradaytest::RepaintView view;
  Day day(150, kRef, 220);
  auto figure = Laid(std::make_unique<CDrawTStockTrend>(CRect(0, 0, kW, 420), CRect(0, 0, 0, 0), kFrame), 8);
  figure->SetParent(&view);
  // The highest and lowest minutes come first, so the push keeps the scale.
  Update load(120, 0, kRef, {day.minutes.data(), day.average.data()});
  figure->OnUpdate(load.get(), nullptr, &view, nullptr);
  Page pushed(kW, 420), whole(kW, 420);
  CRect r = figure->GetPosition();
  figure->Draw(pushed.dc, r);
  // Starts at 119, the last minute already drawn, so that the new stretch joins the old line;
  // minutes 120 to 122 are new. The pointers still lead to the start of the day, not to minute
  // 119.
  Update push(123, 119, kRef, {day.minutes.data(), day.average.data()});
  figure->OnUpdate(push.get(), nullptr, &view, nullptr);
  const CRect tail = view.rects.back();
  // A rectangle from the chart's left edge would mean a full repaint, and the comparison below
  // would then prove nothing about the tail.
  ASSERT_GT(tail.left, figure->GetLinear()->GetChartRect().left);
  // Does what a window's paint does with its invalid area: the figure still draws itself with its
  // full rectangle, and only the clip holds back the rest. Restoring takes the clip away again.
  const int saved = pushed.dc->SaveDC();
  pushed.dc->IntersectClipRect(&tail);
  figure->Draw(pushed.dc, r);
  pushed.dc->RestoreDC(saved);
  // The same figure in the same state, so a differing pixel can only be one that the push changed
  // outside the rectangle it asked for.
  figure->Draw(whole.dc, r);
  int differ = 0;
  for (int y = 0; y < 420; ++y)
    for (int x = 0; x < kW; ++x)
      if (pushed.at(x, y) != whole.at(x, y)) ++differ;
  EXPECT_EQ(differ, 0);
  // Makes sure there is a new line in the tail at all, since two pictures without it would match
  // too.
  EXPECT_TRUE(HasColour(whole, CRect(tail.left + 2, 0, tail.right, 420), RGB(255, 255, 255)));
}

TEST(IntradayCaptures, TwoOverlaysOnOnePercentScale) {
  intradaytest::Settings();
  // Stands in for the page the figures hang from. Its mode and shared value are static and so
  // outlive this object.
  intradaytest::PageStandIn link;
  using Link = intradaytest::PageStandIn;
  Link::mode = 1;
  CCutStockTrend& host = link.page;

  Page page(kW, 420);
  auto trend = Laid(std::make_unique<CDrawTStockTrend>(CRect(0, 0, kW, 420), CRect(0, 0, 0, 0), kFrame), 8);
  trend->SetParentObj(&host);
  const CRect chart = trend->GetLinear()->GetChartRect();
  std::unique_ptr<CDrawTStockTrendAdd> overlays[2];
  // Relative moves, not prices, are compared: the main line stays within 1.95 % of its close, the
  // first overlay moves more and the second, 60 on 4000, has a slow wave of just 1.5 %.
  Day main(200, kRef, 150);
  Day a(200, 25000, 900, 1.5);  // a dearer stock moving 3.6 %
  Day b(200, 4000, 60, 3.0);
  Day* days[2] = {&a, &b};
  const int32_t refs[2] = {25000, 4000};
  // The overlays hold pointers into this array, so it must stay in place until they are drawn.
  ColorProperty colours[2] = {ColorProperty(RGB(255, 0, 255), PS_SOLID, 1), ColorProperty(RGB(0, 160, 255), PS_SOLID, 1)};
  Update um(200, 0, kRef, {main.minutes.data(), main.average.data()});
  // The main line and both overlays are handed the same shared value, and they are all updated
  // before the first Draw: the first overlay moves more than the main line, so the main line's
  // scale is not final until then.
  trend->OnUpdate(um.get(), &Link::shared, nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    overlays[i] = std::make_unique<CDrawTStockTrendAdd>();
    overlays[i]->SetParentObj(&host);
    overlays[i]->m_nIndex = i;
    overlays[i]->m_pColor = &colours[i];
    overlays[i]->MoveTo(chart, nullptr);
    overlays[i]->MoveTo(chart, nullptr);
    overlays[i]->ReSize(CRect(), nullptr, 0);
    overlays[i]->SetVertCellNum(8, 1);
    // An overlay is measured against its own close, 25000 or 4000, which is what puts stocks of
    // such different prices on one scale. It has no average line.
    Update uo(200, 0, refs[i], {days[i]->minutes.data()});
    overlays[i]->OnUpdate(uo.get(), &Link::shared, nullptr, nullptr);
  }
  // The selection belongs to the class, not to one overlay, and is put back to -1 below so that it
  // does not reach later tests.
  CDrawTStockTrendAdd::SetSelected(1);
  CRect r = trend->GetPosition();
  trend->Draw(page.dc, r);
  // Drawn after the trend, whose frame includes a background that would cover them.
  for (auto& o : overlays) o->Draw(page.dc, r);
  ASSERT_TRUE(page.Save("trend_two_overlays_percent"));
  CDrawTStockTrendAdd::SetSelected(-1);

  // The widest relative move sets the scale of all three, so each overlay stays inside.
  EXPECT_GT(Link::shared, 0.035);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(HasColour(page, chart, colours[i].m_lColor, 150)) << i;
    EXPECT_FALSE(HasColour(page, CRect(0, 0, kW, chart.top), colours[i].m_lColor)) << i;
  }
  EXPECT_TRUE(HasColour(page, chart, RGB(255, 255, 255), 150));
}

TEST(IntradayCaptures, IndexWithLeadForceAdlAndLongShort) {
  intradaytest::Settings();
  Page page(kW, kH);
  auto index = Laid(std::make_unique<CDrawTMajorIndexTrend>(CRect(0, 0, kW, 340), CRect(0, 0, 0, 0), kFrame), 8);
  auto adl = Laid(std::make_unique<CDrawTMajorIndexADL>(CRect(0, 340, kW, 470), CRect(0, 0, 0, 0)), 4);
  auto bbi = Laid(std::make_unique<CDrawTBBI>(CRect(0, 470, kW, kH), CRect(0, 0, 0, 0)), 4);
  // These two are built without style bits, so they are given the index's frame here, which gives
  // the three panes the same side margins. The casts give the list one type.
  for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(adl.get()), static_cast<CDrawTechKLine*>(bbi.get())})
    f->GetLinear()->AddAxesStyle(kFrame);
  const int n = 180;
  const int32_t ref = 3000000;  // 3000.000
  Day day(n, ref, 20000);       // about 0.9 %, the lead 1 %: the axis shows 1 %
  std::vector<int32_t> lead(n), force(n), adlValues(n), bbiValues(n);
  for (int i = 0; i < n; ++i) {
    lead[i] = ref + static_cast<int32_t>(30000 * std::sin(i / 40.0));
    // Swings through zero several times, so both the rising and the falling colour appear.
    force[i] = static_cast<int32_t>(90 * std::sin(i / 9.0));
    adlValues[i] = 100000 + i * 800 - static_cast<int32_t>(20000 * std::sin(i / 15.0));
    bbiValues[i] = 50000 + static_cast<int32_t>(30000 * std::sin(i / 20.0));
  }
  // Prices, lead and force, in this order. The two panes below pass 0 as the reference.
  Update ui(n, 0, ref, {day.minutes.data(), lead.data(), force.data()});
  index->OnUpdate(ui.get(), nullptr);
  Update ua(n, 0, 0, {adlValues.data()});
  adl->OnUpdate(ua.get(), nullptr);
  Update ub(n, 0, 0, {bbiValues.data()});
  bbi->OnUpdate(ub.get(), nullptr);
  for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(index.get()), static_cast<CDrawTechKLine*>(adl.get()),
                            static_cast<CDrawTechKLine*>(bbi.get())}) {
    CRect r = f->GetPosition();
    f->Draw(page.dc, r);
  }
  ASSERT_TRUE(page.Save("index_lead_force_adl_longshort"));

  // The lead comes to at most 29999 from the close after truncation, at minute 63, and the prices
  // to about 26000, so the axis has been widened to the full percent.
  EXPECT_DOUBLE_EQ(index->m_dAxisHalfRange, 30000.0) << "1 % of the close";
  const CRect chart = index->GetLinear()->GetChartRect();
  EXPECT_TRUE(HasColour(page, chart, RGB(255, 255, 255), 150)) << "index line";
  EXPECT_TRUE(HasColour(page, chart, Colour(32), 150)) << "lead line";
  // The close lies in the middle: bars of positive force are looked for above it and negative ones
  // below.
  const int middle = (chart.top + chart.bottom) / 2;
  EXPECT_TRUE(HasColour(page, CRect(chart.left, chart.top, chart.right, middle), Colour(9), 100)) << "rising force";
  EXPECT_TRUE(HasColour(page, CRect(chart.left, middle + 1, chart.right, chart.bottom), Colour(10), 100))
      << "falling force";
  EXPECT_TRUE(HasColour(page, adl->GetLinear()->GetChartRect(), Colour(36), 100));
  EXPECT_TRUE(HasColour(page, bbi->GetLinear()->GetChartRect(), Colour(37), 100));
}

TEST(IntradayCaptures, RatioPowerAndOpenInterest) {
  intradaytest::Settings();
  Page page(kW, 480);
  auto ratio = Laid(std::make_unique<CDrawTVolumeRatio>(CRect(0, 0, kW, 160), CRect(0, 0, 0, 0)), 4);
  auto power = Laid(std::make_unique<CDrawTBuySellPower>(CRect(0, 160, kW, 320), CRect(0, 0, 0, 0)), 4);
  auto holding = Laid(std::make_unique<CDrawTTotalHolding>(CRect(0, 320, kW, 480), CRect(0, 0, 0, 0)), 4);
  // As for the index page, the frame is added after building, so the panes share their side
  // margins.
  for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(ratio.get()), static_cast<CDrawTechKLine*>(power.get()),
                            static_cast<CDrawTechKLine*>(holding.get())})
    f->GetLinear()->AddAxesStyle(kFrame);
  power->SetDivide(100, 0, 0);
  const int n = 200;
  std::vector<int32_t> r(n), buy(n), sell(n), oi(n);
  for (int i = 0; i < n; ++i) {
    r[i] = 12000 + static_cast<int32_t>(6000 * std::exp(-i / 40.0)) + static_cast<int32_t>(800 * std::sin(i / 8.0));
    // The two waves differ in period, so the difference changes sign: -20000 at minute 0 and about
    // +29700 at minute 27. Both difference colours checked below depend on this.
    buy[i] = 50000 + static_cast<int32_t>(20000 * std::sin(i / 17.0));
    sell[i] = 50000 + static_cast<int32_t>(20000 * std::cos(i / 13.0));
    oi[i] = 880000 + i * 120 + static_cast<int32_t>(3000 * std::sin(i / 10.0));
  }
  Update u1(n, 0, 0, {r.data()});
  ratio->OnUpdate(u1.get(), nullptr);
  // Buy first, then sell; the pane derives the difference from the two itself.
  Update u2(n, 0, 0, {buy.data(), sell.data()});
  power->OnUpdate(u2.get(), nullptr);
  Update u3(n, 0, 0, {oi.data()});
  holding->OnUpdate(u3.get(), nullptr);
  for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(ratio.get()), static_cast<CDrawTechKLine*>(power.get()),
                            static_cast<CDrawTechKLine*>(holding.get())}) {
    CRect rect = f->GetPosition();
    f->Draw(page.dc, rect);
  }
  ASSERT_TRUE(page.Save("ratio_power_open_interest"));
  // The ratio and the open interest use the same colour, 35, so each is looked for only within its
  // own chart.
  EXPECT_TRUE(HasColour(page, ratio->GetLinear()->GetChartRect(), Colour(35), 100));
  const CRect pc = power->GetLinear()->GetChartRect();
  EXPECT_TRUE(HasColour(page, pc, Colour(38), 100)) << "buy line";
  EXPECT_TRUE(HasColour(page, pc, Colour(39), 100)) << "sell line";
  EXPECT_TRUE(HasColour(page, pc, Colour(9), 50)) << "difference up";
  EXPECT_TRUE(HasColour(page, pc, Colour(10), 50)) << "difference down";
  EXPECT_TRUE(HasColour(page, holding->GetLinear()->GetChartRect(), Colour(35), 100));
}

}  // namespace
