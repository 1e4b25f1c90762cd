// The volume, ratio, open-interest, index, ADL, long/short and buy/sell power figures: their
// ranges, what a push repaints, and what they draw, on a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DrawTBuySellPower.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "KqDrawObj.h"
#include "KqLinear.h"
#include "intraday_test_support.h"
#include "kr/recording_dc.h"

namespace {

using intradaytest::Colour;
using intradaytest::Minutes;
using intradaytest::RepaintView;
using intradaytest::Update;

// A recording device with the chart context over it.
struct Recorder {
  // Declared before dc because dc is built from this device's handle: members are made in this
  // order and destroyed in reverse, so the handle outlives the context over it.
  kr::gdi::RecordingDC rec{800, 400};
  CKqBaseDC dc{CDC::FromHandle(rec.hdc())};
  template <class F>
  const std::vector<kr::gdi::RecordedCall>& Draw(F& figure) {
    // Clearing first leaves only this draw in the list. The result refers to the recorder's own
    // list, so a second Draw on the same recorder changes what an earlier caller still holds.
    rec.Clear();
    CRect r = figure.GetPosition();
    figure.Draw(&dc, r);
    return rec.Calls();
  }
};

// Starts at 0, 0, and the check for a whole repaint in APushBelowTheCloseWidensTheAxis relies on
// it by expecting a top of exactly 0.
const CRect kPane(0, 0, 600, 200);

TEST(VolumeFigure, BarsRiseOrFallWithThePrice) {
  // Fills the shared settings on the first call in the process and does nothing later. Any test
  // may be run alone, so each asks for them itself.
  intradaytest::Settings();
  struct Case {
    const char* what;
    bool withPrices;
    std::vector<char> pens;  // r rise, f fall, per bar
  } cases[] = {
      {"by the price against the minute before; the first bar rises", true, {'r', 'f', 'r', 'r', 'f'}},
      {"without prices every bar rises", false, {'r', 'r', 'r', 'r', 'r'}},
  };
  for (const Case& c : cases) {
    CDrawTVolume figure(kPane, CRect(0, 0, 0, 0), 0);
    figure.SetVertCellNum(4, 1);
    // Against the minute before, 9990 falls, 9995 rises, the second 9995 is unchanged and still
    // counts as a rise, and 9900 falls. Only a lower price gives a falling bar.
    auto minutes = Minutes({10000, 9990, 9995, 9995, 9900});
    std::vector<int32_t> volumes{100, 200, 300, 400, 150};
    std::vector<void*> series{volumes.data()};
    // The minute records take slot 1, after the volumes. Leaving the slot out altogether is the
    // case without prices.
    if (c.withPrices) series.push_back(minutes.data());
    Update u(5, 0, 10000, series);
    figure.OnUpdate(u.get(), nullptr);
    Recorder r;
    const auto& calls = r.Draw(figure);
    const COLORREF rise = Colour(34), fall = Colour(33);
    const int bottom = figure.GetLinear()->GetChartRect().bottom;
    std::vector<char> got;
    for (int i = 0; i < 5; ++i) {
      // A bar is known by its x, by a pen in one of the two colours and by an end above the
      // chart's bottom edge, which leaves out strokes that end on the edge. Each match is
      // appended, so a bar missing or drawn twice makes the lengths differ.
      const int x = static_cast<int>(figure.GetMinutePos(i));
      for (const auto& call : calls)
        if (call.name == "LineTo" && call.ints[0] == x && call.ints[1] < bottom - 1 &&
            (call.penColor == rise || call.penColor == fall))
          got.push_back(call.penColor == rise ? 'r' : 'f');
    }
    EXPECT_EQ(got, c.pens) << c.what;
  }
}

TEST(VolumeFigure, TheMaximumGrowsAndAPushRepaintsTheTail) {
  intradaytest::Settings();
  RepaintView view;
  CDrawTVolume figure(kPane, CRect(0, 0, 0, 0), 0);
  figure.SetParent(&view);
  figure.SetVertCellNum(4, 1);
  // The fourth value is the largest 32-bit integer. Taken as a volume it would become the maximum
  // at the first push and hide the 900 that follows.
  std::vector<int32_t> volumes{100, 400, 300, 0x7FFFFFFF, 200, 900};
  Update load(3, 0, 0, {volumes.data()});
  figure.OnUpdate(load.get(), &view);
  EXPECT_EQ(figure.GetMaxValue().m_dData, 400);
  // The axis runs from zero, so the unit is the maximum over the grid rows: 400 / 4 = 100.
  EXPECT_DOUBLE_EQ(figure.m_dUnitValue, 100);
  const CRect chart = figure.GetLinear()->GetChartRect();
  // No new maximum: from the previous last bar on; the marker is skipped.
  Update push(5, 3, 0, {volumes.data()});
  figure.OnUpdate(push.get(), &view);
  EXPECT_EQ(figure.GetMaxValue().m_dData, 400);
  // The push starts at point 3, so the bar before it is point 2. The rectangle reaches one pixel
  // beyond on either side.
  EXPECT_EQ(view.rects.back().left, static_cast<int>(figure.GetMinutePos(2)) - 1);
  EXPECT_EQ(view.rects.back().right, chart.right + 1);
  // A new maximum repaints the whole figure.
  Update more(6, 5, 0, {volumes.data()});
  figure.OnUpdate(more.get(), &view);
  EXPECT_EQ(figure.GetMaxValue().m_dData, 900);
  EXPECT_EQ(view.rects.back(), CRect(figure.GetDrawRect().left, figure.GetDrawRect().top,
                                     figure.GetDrawRect().right + 1, figure.GetDrawRect().bottom + 1));
  // The maximum goes to a linked figure, and comes back.
  ZetSameParam p;
  // With 0 the figure writes its scale into the record, with 1 it takes the scale from it. A
  // volume figure carries its maximum in m_lReference.
  figure.SameUpdate(&p, 0);
  EXPECT_EQ(p.m_lReference, 900);
  CDrawTVolume other(kPane, CRect(0, 0, 0, 0), 0);
  other.SetVertCellNum(4, 1);
  // This figure never had an update of its own, so the 900 can only come from the record.
  other.SameUpdate(&p, 1);
  EXPECT_EQ(other.GetMaxValue().m_dData, 900);
}

TEST(VolumeFigure, TitleNamesTicksForForex) {
  intradaytest::Settings();
  struct Case {
    short market;
    const char* title;
  } cases[] = {{0x1101, "成交量   "}, {static_cast<short>(0x8100), "跳动量   "}};
  for (const Case& c : cases) {
    CKqDrawObj page;
    StockUserInfo stock;
    stock.m_stockCode.m_marketType = c.market;
    // The figure gets no stock directly: the market type reaches it through the page object set as
    // its parent.
    page.SetStock(&stock);
    CDrawTVolume figure(kPane, CRect(0, 0, 0, 0), KQ_AXES_MARGIN_TOP);
    figure.SetParentObj(&page);
    figure.SetVertCellNum(4, 1);
    std::vector<int32_t> volumes{100, 200};
    Update u(2, 0, 0, {volumes.data()});
    figure.OnUpdate(u.get(), nullptr);
    Recorder r;
    bool found = false;
    for (const auto& call : r.Draw(figure))
      if (call.text == c.title) found = true;
    EXPECT_TRUE(found) << c.title;
  }
}

TEST(IndexTrendFigure, HalfRangeInWholePercents) {
  intradaytest::Settings();
  struct Case {
    const char* what;
    int32_t reference;
    std::vector<int32_t> prices;
    std::vector<int32_t> lead;
    int32_t half;
    double axisHalf;
  } cases[] = {
      {"1.5 % becomes 2 %", 10000, {10150, 10020}, {}, 200, 200},
      {"2 % stays 2 %", 10000, {10200}, {}, 200, 200},
      {"a fall counts as a rise does", 10000, {9750}, {}, 300, 300},
      {"the lead line widens it too", 3000000, {3010000}, {3040000}, 60000, 60000},
      {"without a reference the half range stays as it is", 0, {150}, {}, 150, 150},
  };
  // The largest distance from the reference is rounded up to whole percents of it. 9750 is 250
  // below 10000, 2.5 %, which gives 3 % or 300; the lead's 40000 over 3000000 is 1.33 %, which
  // gives 2 % or 60000.
  for (const Case& c : cases) {
    CDrawTMajorIndexTrend figure(kPane, CRect(0, 0, 0, 0), 0);
    figure.SetVertCellNum(8, 1);
    auto minutes = Minutes(c.prices);
    std::vector<int32_t> lead = c.lead;
    // An absent lead goes in as a null entry, so the slot still exists but holds no series.
    Update u(static_cast<int>(c.prices.size()), 0, c.reference, {minutes.data(), lead.empty() ? nullptr : lead.data()});
    figure.OnUpdate(u.get(), nullptr);
    EXPECT_EQ(figure.m_lHalfRange, c.half) << c.what;
    EXPECT_DOUBLE_EQ(figure.m_dAxisHalfRange, c.axisHalf) << c.what;
    // The axis spans the half range on both sides of the reference over eight rows: 2 * 200 / 8 =
    // 50 in the first case.
    EXPECT_DOUBLE_EQ(figure.m_dUnitValue, 2 * c.axisHalf / 8) << c.what;
  }
}

TEST(IndexTrendFigure, APushBelowTheCloseWidensTheAxis) {
  intradaytest::Settings();
  RepaintView view;
  CDrawTMajorIndexTrend figure(kPane, CRect(0, 0, 0, 0), 0);
  // The updates below pass no view, so the repaint requests reach this one through the parent link
  // alone.
  figure.SetParent(&view);
  figure.SetVertCellNum(8, 1);
  auto minutes = Minutes({10080, 10050, 10020, 9850});
  Update load(2, 0, 10000, {minutes.data()});
  figure.OnUpdate(load.get(), nullptr);
  // The furthest price loaded is 10080, 0.8 % from the close, which rounds up to 1 % or 100. The
  // later 9850 is 1.5 % away and gives 200.
  EXPECT_EQ(figure.m_lHalfRange, 100);
  Update quiet(3, 2, 10000, {minutes.data()});
  figure.OnUpdate(quiet.get(), nullptr);
  EXPECT_EQ(view.rects.back().top, figure.GetLinear()->GetChartRect().top) << "the chart only";
  Update fall(4, 3, 10000, {minutes.data()});
  figure.OnUpdate(fall.get(), nullptr);
  EXPECT_EQ(figure.m_lHalfRange, 200);
  EXPECT_EQ(view.rects.back().top, 0) << "the whole figure";
}

TEST(IndexTrendFigure, ForceBarsFromTheMiddle) {
  intradaytest::Settings();
  CDrawTMajorIndexTrend figure(kPane, CRect(0, 0, 0, 0), 0);
  figure.SetVertCellNum(8, 1);
  auto minutes = Minutes({10100, 10100});
  std::vector<int32_t> force{100, -50};
  // Slot 1 belongs to the lead line and stays null here, so that the force values land in slot 2.
  Update u(2, 0, 10000, {minutes.data(), nullptr, force.data()});
  figure.OnUpdate(u.get(), nullptr);
  Recorder r;
  const auto& calls = r.Draw(figure);
  const CRect chart = figure.GetLinear()->GetChartRect();
  const int middle = (chart.top + chart.bottom) / 2;
  const int x0 = static_cast<int>(figure.GetMinutePos(0)), x1 = static_cast<int>(figure.GetMinutePos(1));
  // Both stay 0 if no stroke matches, so a bar that is missing or in the wrong pen fails the
  // checks below.
  int up = 0, down = 0;
  for (const auto& c : calls) {
    if (c.name != "LineTo") continue;
    // 100 of 200 is half the chart's height, up in the rise pen; -50 a quarter, down.
    if (c.ints[0] == x0 && c.penColor == Colour(9)) up = middle - static_cast<int>(c.ints[1]);
    if (c.ints[0] == x1 && c.penColor == Colour(10)) down = static_cast<int>(c.ints[1]) - middle;
  }
  EXPECT_NEAR(up, chart.Height() / 2, 2);
  EXPECT_NEAR(down, chart.Height() / 4, 2);
}

TEST(LinePanes, WholeUnitsAndTheRangeOfChangedPoints) {
  intradaytest::Settings();
  RepaintView view;
  CDrawTMajorIndexADL adl(kPane, CRect(0, 0, 0, 0));
  adl.SetParent(&view);
  adl.SetVertCellNum(4, 1);
  std::vector<int32_t> values{10000, 15300, 12000, 0x7FFFFFFF, 11000, 9000};
  Update load(3, 0, 0, {values.data()});
  adl.OnUpdate(load.get(), nullptr);
  EXPECT_EQ(adl.GetMinValue().m_dData, 10000);
  EXPECT_EQ(adl.GetMaxValue().m_dData, 15300);
  // Here the axis starts at the lowest value, not at zero: (15300 - 10000) / 4 = 1325.
  EXPECT_DOUBLE_EQ(adl.m_dUnitValue, 1325);
  EXPECT_EQ(adl.m_nCurrentPoint, 2);
  // Inside the range: the title row with the new value, and the points from the previous
  // last one.
  Update push(5, 3, 0, {values.data()});
  const size_t before = view.rects.size();
  adl.OnUpdate(push.get(), nullptr);
  // Exactly two requests, in this order: the title row first, then the tail, which is why the tail
  // is read with back().
  ASSERT_EQ(view.rects.size(), before + 2);
  EXPECT_EQ(view.rects[before], adl.GetLinear()->GetExplainTextRect());
  const CRect tail = view.rects.back();
  EXPECT_LT(tail.Width(), adl.GetDrawRect().Width() / 2);
  // A new low: the whole figure, and the new unit.
  Update low(6, 5, 0, {values.data()});
  adl.OnUpdate(low.get(), nullptr);
  EXPECT_EQ(adl.GetMinValue().m_dData, 9000);
  // The old high is kept while the low moves: (15300 - 9000) / 4 = 1575.
  EXPECT_DOUBLE_EQ(adl.m_dUnitValue, 1575);
  EXPECT_EQ(view.rects.back().left, adl.GetDrawRect().left);
  // Emptied: range and cursor go.
  Update none(0, 0, 0, {});
  adl.OnUpdate(none.get(), nullptr);
  EXPECT_EQ(adl.m_nCurrentPoint, -1);
  EXPECT_EQ(adl.m_pValues, nullptr);
}

// Line segments drawn in any of the pens.
size_t SegmentsIn(const std::vector<kr::gdi::RecordedCall>& calls, std::initializer_list<COLORREF> pens) {
  // Counts calls, not segments: a Polyline through twenty points adds one. The callers therefore
  // only compare the result with zero.
  size_t n = 0;
  for (const auto& c : calls)
    if ((c.name == "LineTo" || c.name == "Polyline" || c.name == "PolylineTo") &&
        std::find(pens.begin(), pens.end(), c.penColor) != pens.end())
      ++n;
  return n;
}

TEST(LinePanes, FlatSeriesDrawOnlyTheFrame) {
  intradaytest::Settings();
  {
    // A constant long/short series has no line; a moving one has.
    CDrawTBBI bbi(kPane, CRect(0, 0, 0, 0));
    bbi.SetVertCellNum(4, 1);
    std::vector<int32_t> flat(20, 5000);
    Update u(20, 0, 0, {flat.data()});
    bbi.OnUpdate(u.get(), nullptr);
    Recorder r;
    EXPECT_EQ(SegmentsIn(r.Draw(bbi), {Colour(37)}), 0u);
    EXPECT_EQ(bbi.GetLinear()->GetBaseDC(), nullptr) << "the drawing bracket was closed";
    // The update holds a pointer to this vector, so the change is made in place and the next
    // record names point 19 as the first changed one.
    flat[19] = 6000;
    Update moved(20, 19, 0, {flat.data()});
    bbi.OnUpdate(moved.get(), nullptr);
    EXPECT_GT(SegmentsIn(r.Draw(bbi), {Colour(37)}), 0u);
  }
  {
    // Buy equal to sell at every point: no bars and no lines.
    CDrawTBuySellPower power(kPane, CRect(0, 0, 0, 0));
    power.SetVertCellNum(4, 1);
    // Both series move, but together. It is the zero difference at each point that leaves the pane
    // empty, not constant values.
    std::vector<int32_t> buy{500, 700, 600}, sell{500, 700, 600};
    Update u(3, 0, 0, {buy.data(), sell.data()});
    power.OnUpdate(u.get(), nullptr);
    Recorder r;
    const std::initializer_list<COLORREF> pens{Colour(38), Colour(39), Colour(9), Colour(10)};
    EXPECT_EQ(SegmentsIn(r.Draw(power), pens), 0u);
    EXPECT_EQ(power.GetLinear()->GetBaseDC(), nullptr);
    sell[1] = 650;
    // The changed point is 1, in the middle, so the record starts at 0 to cover it.
    Update moved(3, 0, 0, {buy.data(), sell.data()});
    power.OnUpdate(moved.get(), nullptr);
    EXPECT_GT(SegmentsIn(r.Draw(power), pens), 0u);
  }
}

TEST(BuySellPower, CurrentValueByIntegerDivision) {
  intradaytest::Settings();
  CDrawTBuySellPower power(kPane, CRect(0, 0, 0, 0));
  power.SetDivide(100, 0, 0);
  std::vector<int32_t> buy{150, 1000}, sell{50, 1250};
  Update u(2, 0, 0, {buy.data(), sell.data()});
  power.OnUpdate(u.get(), nullptr);
  struct Case {
    int point;
    const char *buy, *sell, *difference;
  } cases[] = {{0, "1", "0", "1"}, {1, "10", "12", "-2"}, {2, "", "", ""}};
  // Digits after the division are dropped, not rounded: 50 / 100 shows 0 and 1250 / 100 shows 12.
  // Point 2 lies past the two loaded points and gives empty texts.
  for (const Case& c : cases) {
    CString b, s, d;
    power.CurrentTexts(c.point, b, s, d);
    EXPECT_STREQ(b, c.buy) << c.point;
    EXPECT_STREQ(s, c.sell) << c.point;
    EXPECT_STREQ(d, c.difference) << c.point;
  }
  // The title row shows them.
  Recorder r;
  // Given a device context, the call draws the title row at once, without a Draw. The recorder is
  // new, so its list holds nothing from before.
  power.SetCurrentPoint(0, nullptr, &r.dc);
  std::vector<std::string> texts;
  for (const auto& call : r.rec.Calls())
    if (call.name.rfind("ExtTextOut", 0) == 0 || call.name.rfind("TextOut", 0) == 0) texts.push_back(call.text);
  auto has = [&](const char* t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has(" 卖：0")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has(" 差：1"));
}

TEST(OpenInterest, KeepsItsOwnCopyOfTheValues) {
  intradaytest::Settings();
  CDrawTTotalHolding holding(kPane, CRect(0, 0, 0, 0));
  holding.SetVertCellNum(4, 1);
  // Longer than the 241 points of the default axis, so that the later update of all 300 has
  // something to cut.
  std::vector<int32_t> values(300, 0);
  for (int i = 0; i < 300; ++i) values[i] = 1000 + i;
  Update u(10, 0, 0, {values.data()});
  holding.OnUpdate(u.get(), nullptr);
  values[3] = 1;  // the page's series changes later: the figure's copy does not
  EXPECT_EQ(holding.m_pValues[3], 1003);
  // Only the ten loaded points count, 1000 to 1009, although the vector goes on to 1299.
  EXPECT_EQ(holding.GetMinValue().m_dData, 1000);
  EXPECT_EQ(holding.GetMaxValue().m_dData, 1009);
  // More points than the axis has are cut at the axis's end.
  Update many(300, 0, 0, {values.data()});
  holding.OnUpdate(many.get(), nullptr);
  EXPECT_EQ(holding.m_nCount, 241);
  // Twice the 241 points; the figure's own buffer has to grow with the axis.
  holding.SetHoriPoints(482);
  EXPECT_EQ(holding.m_nBufferPoints, 482);
  Update none(0, 0, 0, {});
  holding.OnUpdate(none.get(), nullptr);
  EXPECT_EQ(holding.m_nCount, 0);
}

TEST(VolumeRatio, RangeAndTitle) {
  intradaytest::Settings();
  CDrawTVolumeRatio ratio(kPane, CRect(0, 0, 0, 0));
  ratio.SetVertCellNum(4, 1);
  std::vector<int32_t> values{18000, 12500, 9000};
  Update u(3, 0, 0, {values.data()});
  ratio.OnUpdate(u.get(), nullptr);
  EXPECT_EQ(ratio.m_nCurrentPoint, 2);
  // The range is that of the values themselves: (18000 - 9000) / 4 = 2250.
  EXPECT_DOUBLE_EQ(ratio.m_dUnitValue, 2250);
  Recorder r;
  r.Draw(ratio);
  // The value is searched for inside each text, so a label around it in the title does not matter.
  bool value = false;
  for (const auto& call : r.rec.Calls())
    if (call.text.find("0.90") != std::string::npos) value = true;
  EXPECT_TRUE(value) << "the last minute's ratio, 9000 / 10000";
}

}  // namespace
