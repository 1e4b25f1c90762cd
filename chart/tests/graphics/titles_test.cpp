// The scale's indicator painters on the recording device: title rows, the shapes of the
// formula drawing records, the selection test with its signal strips, and the tip value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../figures/test_indicator.h"
#include "Graphics.h"
#include "MouseTipTextInfo.h"
#include "HostPictures.h"
#include "ImageListEx.h"
#include "graphics_test_support.h"

namespace {

using charttest::ScaleOnRecorder;
using charttest::TestIndicator;

// The figure answers the selection test asks for: the owner's indicator.
struct IndicatorStandIn {
  static inline CTechAnalysisObj* indicator = nullptr;
  // The access in force is saved first, and the new one starts as a copy of it, so that callbacks
  // other than techObj keep working.
  explicit IndicatorStandIn(CTechAnalysisObj* tech) : saved_(CGraphics::GetFigureAccess()) {
    indicator = tech;
    GraphicsFigureAccess a = saved_;
    a.techObj = [](CKqBase*) { return indicator; };
    CGraphics::SetFigureAccess(a);
  }
  ~IndicatorStandIn() { CGraphics::SetFigureAccess(saved_); }
  IndicatorStandIn(const IndicatorStandIn&) = delete;
  IndicatorStandIn& operator=(const IndicatorStandIn&) = delete;

 private:
  GraphicsFigureAccess saved_;
};

// A line with one value at bar 0, shown in the title.
std::unique_ptr<CLineProperty> TitleLine(const char* name, double value, COLORREF colour = RGB(255, 255, 0)) {
  auto line = std::make_unique<CLineProperty>();
  // The one-value buffer has to exist before bar 0 is written.
  line->Alloc(1, 0);
  line->m_pData[0].m_dData = value;
  line->m_strName = name;
  line->SetStyle(0x200000);
  line->m_lColor.m_lColor = colour;
  return line;
}

TEST(TitleRow, ItemsShowTheirValueUnlessItIsExactlyZero) {
  ScaleOnRecorder s;
  // For a value of exactly 0 the label is written, but neither the number nor the triangle the
  // item asks for.
  CToptextType<double> zero("开", 0.0, RGB(255, 0, 0), 2, CToptextType<double>::kTriangle);
  CToptextType<double> down("涨", -1.5, RGB(0, 255, 0), 2, CToptextType<double>::kTriangle);
  CArray<CToptextType<double>*, CToptextType<double>*> items;
  items.Add(&zero);
  items.Add(&down);
  int end = 0;
  // The recording is held by reference and the next Paint starts it afresh, so the polygons have
  // to be looked at before the row is painted again.
  const auto& calls = s.Paint([&] { end = s.g.DrawVarTitle(items); });
  EXPECT_EQ(s.Texts(), (std::vector<std::string>{"开", "涨", "-1.50"}));
  // One triangle only, the falling item's, pointing down: its apex lies below its base.
  std::vector<kr::gdi::RecordedCall> polygons;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(polygons),
               [](const auto& c) { return c.name == "Polygon"; });
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].brushColor, RGB(0, 255, 0));
  EXPECT_GT(end, s.g.m_nChartLeft + 1);

  // The variadic form writes the same row and answers 0.
  s.Paint([&] { EXPECT_EQ(s.g.DrawVarTitle(&zero, &down, nullptr), 0); });
  EXPECT_EQ(s.Texts(), (std::vector<std::string>{"开", "涨", "-1.50"}));
}

TEST(TitleRow, FigureFormWritesNameParametersAndLinesUntilOneDoesNotFit) {
  ScaleOnRecorder s;
  CNameProperty title;
  title.m_strName = "TT";
  title.m_strParam = "(5)";
  auto a = TitleLine("A", 1.26);
  // Eighty wide letters cannot fit the row. The line stands between two short ones to tell
  // stopping at it from merely skipping it.
  auto wide = TitleLine(std::string(80, 'W').c_str(), 2);
  auto b = TitleLine("B", 3);
  CArray<CLineProperty*, CLineProperty*> lines;
  lines.Add(a.get());
  lines.Add(wide.get());
  lines.Add(b.get());
  int end = 0;
  // The 3 after the two zeros is the number of decimals, which turns 1.26 into "1.260"; the later
  // calls pass 1 and 2 there.
  s.Paint([&] { end = s.g.DrawVarTitle(&s.owner, title, &lines, 0, 0, 3, 0, 0, 0); });
  // The label that does not fit ends the row: the short line after it is not written.
  EXPECT_EQ(s.Texts(), (std::vector<std::string>{"TT", "(5)", "A:", "1.260"}));
  EXPECT_GT(end, 0);
  EXPECT_LT(end, s.g.GetExplainTextRect().right);

  // Style 256 and 512 leave name and parameters out; only the lines remain.
  title.SetStyle(256 | 512);
  // Removes the wide line from the array, which holds plain pointers; the unique_ptr still owns
  // it. B now follows A directly.
  lines.RemoveAt(1);
  s.Paint([&] { s.g.DrawVarTitle(&s.owner, title, &lines, 0, 0, 1, 0, 0, 0); });
  EXPECT_EQ(s.Texts(), (std::vector<std::string>{"A:", "1.3", "B:", "3.0"}));

  // Volumes are written whole while price lines take the decimals given.
  auto volume = TitleLine("VOLUME", 41322);
  // This line comes from the same helper as the price lines, so apart from its value only its name
  // sets it apart.
  lines.Add(volume.get());
  s.Paint([&] { s.g.DrawVarTitle(&s.owner, title, &lines, 0, 0, 2, 0, 0, 0); });
  EXPECT_EQ(s.Texts(), (std::vector<std::string>{"A:", "1.26", "B:", "3.00", "VOLUME:", "41322"}));

  // Neither lines nor a title: nothing at all.
  CNameProperty empty;
  CArray<CLineProperty*, CLineProperty*> none;
  const auto& calls = s.Paint([&] { end = s.g.DrawVarTitle(&s.owner, empty, &none, 0, 0, 3, 0, 0, 0); });
  // The earlier call left a positive end here, so 0 shows that this call really answered.
  EXPECT_EQ(end, 0);
  EXPECT_TRUE(calls.empty());
}

TEST(TitleRow, AMarkedParameterEndingALineNameIsReplacedByItsValue) {
  ScaleOnRecorder s;
  CPublicData* settings = GetZetPublicData();
  settings->InitExpress(nullptr);
  auto* store = static_cast<CMapVariabile*>(settings->GetExchangeData()->GetAt(0));
  // The expression goes into the shared settings, not into something local to the test, so it has
  // to be taken out again at the end.
  auto* exp = new CExpression(store);
  exp->SetName("TTMA");
  exp->SetExpressType(1);
  // The first number, 5, is the parameter's current value and is what appears in the label: "MAN"
  // ends in the key "N" and becomes "MA5:".
  exp->AddParamer("N", new CNumericValue(5, 1, 100, 1));
  store->AddExpress("TTMA", new CExpValue(exp));

  CNameProperty title;
  // The title has to carry the name under which the expression was stored, since the parameters
  // are found through it.
  title.m_strName = "TTMA";
  title.SetStyle(1 | 256 | 512);
  // 2147483647.0 is the no-value marker, so the label stands alone with no number after it.
  auto man = TitleLine("MAN", 2147483647.0);
  auto inside = TitleLine("MNA", 2147483647.0);  // the key inside the name, not at its end
  CArray<CLineProperty*, CLineProperty*> lines;
  lines.Add(man.get());
  lines.Add(inside.get());
  s.Paint([&] { s.g.DrawVarTitle(&s.owner, title, &lines, 0, 0, 3, 0, 0, 0); });
  EXPECT_EQ(s.Texts(), (std::vector<std::string>{"MA5:", "MNA:"}));
  // Without this, later tests in the same process would still find TTMA in the shared store.
  store->RemoveKey("TTMA", 1);
}

// ---- DrawAdvance ------------------------------------------------------------------------

struct AdvanceCase {
  const char* what;
  ZetDrawOtherData record;
  POINT p1, p2;
  int result;
  POINT want1, want2;  // the points afterwards
};

TEST(DrawAdvance, RecordsMoveTheirPointsAndAnswerTheirCodes) {
  ScaleOnRecorder s;  // chart 66 … 350 wide, 20 … 227 high
  // The expected points are written as plain numbers for this layout, so a moved chart has to stop
  // the test here instead of failing case after case.
  ASSERT_EQ(s.g.m_nChartLeft, 66);
  ASSERT_EQ(s.g.m_nChartTop, 20);
  const int right = s.g.m_nChartRight, top = s.g.m_nChartTop;
  // The mode byte is read by kind. For a segment (2), 1 extends left, 2 right and 3 both ways; for
  // a ray (8), 0 is forward, 1 backward and 2 both. The value is the ray's slope in pixels: from
  // (100, 150) over 20 pixels, slope 1 gives (120, 170) forward and (80, 130) backward, while -10
  // would reach -50 and stops at the chart's top.
  auto rec = [](uint8_t kind, uint8_t a, uint8_t mode, double value = 0) {
    ZetDrawOtherData r;
    r.m_cType = kind;
    r.m_cParamA = a;
    r.m_cMode = mode;
    r.m_dValue = value;
    return r;
  };
  // Rising segment y = 250 - x: it reaches the left edge at 184 and leaves through the top
  // at x = 230 before it reaches the right edge.
  const std::vector<AdvanceCase> cases = {
      {"segment, both ways", rec(2, 0, 3), {100, 150}, {120, 130}, -1, {66, 184}, {230, 20}},
      {"segment, right", rec(2, 0, 2), {100, 150}, {120, 130}, -1, {120, 130}, {230, 20}},
      {"segment, left", rec(2, 0, 1), {100, 150}, {120, 130}, -1, {66, 184}, {100, 150}},
      {"vertical segment as given", rec(2, 0, 3), {100, 150}, {100, 130}, -1, {100, 150}, {100, 130}},
      {"flat segment, both ways", rec(2, 0, 3), {100, 150}, {120, 150}, -1, {66, 150}, {right, 150}},
      {"ray of slope 0 backward: not mirrored", rec(8, 0, 1, 0), {100, 150}, {120, 150}, -1, {100, 150}, {120, 150}},
      {"ray backward", rec(8, 0, 1, 1), {100, 150}, {120, 150}, -1, {100, 150}, {80, 130}},
      {"ray forward, limited to the top", rec(8, 0, 0, -10), {100, 150}, {120, 150}, -1, {100, 150}, {120, top}},
      {"ray both ways ends forward", rec(8, 0, 2, 1), {100, 150}, {120, 150}, -1, {100, 150}, {120, 170}},
      {"unknown kind", rec(9, 0, 0), {100, 150}, {120, 150}, -1, {100, 150}, {120, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZetDrawOtherData r = c.record;
    // The points are passed as variables because the call writes the moved ones back, and the
    // table has to stay unchanged.
    POINT p1 = c.p1, p2 = c.p2;
    DWORD u1 = 0;
    int u2 = 0, count = 1;
    ZetDrawData u3;
    ColorProperty colour(RGB(255, 0, 255), PS_SOLID, 1);
    // Starts at 0 so that the expected -1 can only come from the call.
    int result = 0;
    s.Paint([&] { result = s.g.DrawAdvance(u1, u2, colour, p1, p2, u3, &r, count, 6); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(p1.x, c.want1.x);
    EXPECT_EQ(p1.y, c.want1.y);
    EXPECT_EQ(p2.x, c.want2.x);
    EXPECT_EQ(p2.y, c.want2.y);
    // The last line drawn ends at the final second point.
    const auto lines = s.rec.CallsNamed("LineTo");
    // The unknown kind is left out, since it need not draw a line at all.
    if (c.record.m_cType == 2 || c.record.m_cType == 8) {
      // Has to abort, because back() on an empty list is undefined.
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back().ints[0], c.want2.x);
      EXPECT_EQ(lines.back().ints[1], c.want2.y);
    }
  }
}

TEST(DrawAdvance, IconsStayInsideTheChart) {
  // The formula icons come from the images folder when the settings first start.
  charthost::ShipHostPictures();
  GetZetPublicData()->InitExpress(nullptr);
  ScaleOnRecorder s;
  ZetDrawOtherData icon;
  icon.m_cType = ZET_DRAW_ICON;
  icon.m_cParamA = 2;
  // The point is taken by value, so whatever the call does to it never reaches the next check.
  auto draw = [&](POINT p, int count = 1) {
    DWORD u1 = 0;
    int u2 = 0;
    ZetDrawData u3;
    ColorProperty colour;
    POINT p2 = p;
    int result = 0;
    s.Paint([&] { result = s.g.DrawAdvance(u1, u2, colour, p, p2, u3, &icon, count, 6); });
    return result;
  };
  // A missing list and a list without a handle both count as no icons. The answer for that state
  // is still checked before the rest is skipped.
  if (!GetZetPublicData()->GetExpressImages(1) || !GetZetPublicData()->GetExpressImages(1)->GetSafeHandle()) {
    EXPECT_EQ(draw({100, 100}), CGraphics::kAdvanceNoIcons);
    GTEST_SKIP() << "the formula icons are not installed here";
  }
  const int top = s.g.m_nChartTop, right = s.g.m_nChartRight;
  // An icon needs 16 pixels between its point and the top edge. One pixel less answers with the
  // code of the side it crosses, as the next four checks show.
  EXPECT_EQ(draw({100, top + 16}), CGraphics::kAdvanceDone);
  EXPECT_EQ(draw({100, top + 15}), CGraphics::kAdvanceOutTop);
  EXPECT_EQ(draw({100, s.g.m_nChartBottom - 15}), CGraphics::kAdvanceOutBottom);
  EXPECT_EQ(draw({s.g.m_nChartLeft + 15, 100}), CGraphics::kAdvanceOutLeft);
  EXPECT_EQ(draw({right - 15, 100}), CGraphics::kAdvanceOutRight);
  // Looks at the latest paint, the one past the right edge.
  EXPECT_EQ(s.rec.Calls().size(), 0u) << "an icon that sticks out draws nothing";
  EXPECT_EQ(draw({100, 100}, 0), CGraphics::kAdvanceDone);
}

TEST(DrawAdvance, ArrowsTextsAndSticksFromBuiltRecords) {
  ScaleOnRecorder s;
  // Record and points are copies, so a case can reuse them. The recording stays available
  // afterwards for checks on shapes as well as texts.
  auto draw = [&](ZetDrawOtherData r, POINT p1, POINT p2) {
    DWORD u1 = 0;
    int u2 = 0, count = 1;
    ZetDrawData u3;
    ColorProperty colour(RGB(0, 128, 255), PS_SOLID, 1);
    s.Paint([&] { s.g.DrawAdvance(u1, u2, colour, p1, p2, u3, &r, count, 8); });
    return s.Texts();
  };
  ZetDrawOtherData buy;
  buy.m_cType = ZET_DRAW_ARROW;
  buy.m_cParamA = 1;
  buy.m_cMode = 1;
  EXPECT_EQ(draw(buy, {200, 100}, {200, 140}), std::vector<std::string>{"B"});
  ZetDrawOtherData sell = buy;
  sell.m_cMode = 2;
  EXPECT_EQ(draw(sell, {200, 100}, {200, 140}), std::vector<std::string>{"S"});
  ZetDrawOtherData off = buy;
  // With m_cParamA at 0 the arrow is switched off: neither its letter nor its polygon is drawn.
  off.m_cParamA = 0;
  EXPECT_TRUE(draw(off, {200, 100}, {200, 140}).empty());
  EXPECT_EQ(s.rec.Count("Polygon"), 0u);

  // The record keeps a pointer to this string, so the string has to live until the drawing is
  // done.
  const CString label = "高";
  ZetDrawOtherData text;
  text.m_cType = ZET_DRAW_TEXT;
  text.m_pText = &label;
  EXPECT_EQ(draw(text, {200, 100}, {200, 100}), std::vector<std::string>{"高"});
  text.m_pText = nullptr;
  EXPECT_TRUE(draw(text, {200, 100}, {200, 100}).empty());

  // A stick of the cell's width (255) spans half the size each side of x.
  ZetDrawOtherData stick;
  stick.m_cType = ZET_DRAW_STICK;
  stick.m_cParamA = 255;
  draw(stick, {200, 100}, {200, 140});
  const auto boxes = s.rec.CallsNamed("Rectangle");
  ASSERT_EQ(boxes.size(), 1u);
  // The size passed is 8, so the stick reaches 4 pixels each way from x = 200; its height runs
  // from the first point to the second.
  EXPECT_EQ(boxes[0].ints, (std::vector<long long>{196, 100, 204, 140}));
}

// ---- IsSelected -------------------------------------------------------------------------

TEST(IsSelected, AreasLinesAndSignalStrips) {
  ScaleOnRecorder s;
  TestIndicator condition(0x2);
  IndicatorStandIn standIn(&condition);
  struct Case {
    const char* what;
    DWORD style;
    CPoint point;
    long want;
  };
  // Given with left and right swapped, so the cases also show that the order of the corners does
  // not matter.
  const CRect box(20, 10, 10, 20);  // normalised to (10, 10, 20, 20)
  const std::vector<Case> cases = {
      {"not testable by position", 0x20, {500, 500}, 2},
      {"area: inside", 0x4, {19, 15}, 1},
      {"area: right edge misses", 0x4, {20, 15}, 0},
      {"segment: on the diagonal", 0, {15, 15}, 1},
      {"segment: off it", 0, {11, 19}, 0},
      {"signal: the strip's bottom edge hits", 0x40000 | 0x4000, {20, 36}, 1},
      {"signal: the bars themselves miss", 0x40000 | 0x4000, {15, 15}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rectangle and point are copied for each case because a signal test replaces the rectangle
    // with its strip.
    CRect r = box;
    CPoint p = c.point;
    EXPECT_EQ(s.g.IsSelected(c.style, p, r, 0), c.want);
  }
  EXPECT_EQ(condition.GetStyle() & 0xE0000000u, 0u) << "style 0x4000 leaves no mark";

  CRect r = box;
  CPoint p(10, 20);
  EXPECT_EQ(s.g.IsSelected(0x40000, p, r, 0), 1);
  // The strip is 16 pixels high and hangs from the bars' bottom, from 20 to 36. It is handed back
  // in place of the bars' rectangle.
  EXPECT_EQ(r, CRect(10, 20, 20, 36));
  EXPECT_TRUE(condition.IsStyle(0x20000000));

  // A trading system's last line marks above the bars, the line before it below.
  TestIndicator trading(0x4);
  trading.AddLine({1});
  trading.AddLine({1});
  // Takes over from the condition indicator for the calls that follow.
  IndicatorStandIn tradingIn(&trading);
  CRect above = box, below = box;
  // Both points lie on the outer edges of their strips, which still hit: 10 - 16 = -6 above and 20
  // + 16 = 36 below.
  CPoint pa(15, -6), pb(15, 36);
  EXPECT_EQ(s.g.IsSelected(0x40000, pa, above, 1), 1);
  EXPECT_EQ(above, CRect(10, -6, 20, 10));
  EXPECT_EQ(s.g.IsSelected(0x40000, pb, below, 0), 1);
  EXPECT_TRUE(trading.IsStyle(0x80000000));

  TestIndicator plain(0x1);
  IndicatorStandIn plainIn(&plain);
  CRect rp = box;
  CPoint pp(15, 15);
  // An indicator that is neither a condition nor a trading system has no signal strip, so even a
  // point inside the bars misses.
  EXPECT_EQ(s.g.IsSelected(0x40000, pp, rp, 0), 0);
}

// ---- GetTipText -------------------------------------------------------------------------

TEST(GetTipText, TheValueAtThePointersHeight) {
  ScaleOnRecorder s;
  MouseTipTextInfo info;
  auto tip = [&](double max, int y, int axes = 0, double min = 10.0) {
    // Range and axis type stay in the scale between calls, so both are set anew each time. The two
    // -1.0 leave the third value and the reference as they were.
    s.g.SetYRefParam(min, max, -1.0, -1.0, 1, 2);
    s.g.SetAxesType(axes);
    CPoint p(100, y);
    int result = 0;
    // The old text shows that a call without a value clears the string instead of leaving it.
    info.m_strValue = "old";
    s.Paint([&] { result = s.g.GetTipText(&info, 0, p); });
    return std::make_pair(result, std::string(info.m_strValue));
  };
  const int top = s.g.m_nChartTop, bottom = s.g.m_nChartBottom;
  // At the top the value is the maximum in single precision: 10.1 rounds up, out of range.
  EXPECT_EQ(tip(10.1, top), std::make_pair(0, std::string()));
  // 10.5 is exact in single precision, so the value equals the maximum and still counts as in
  // range.
  EXPECT_EQ(tip(10.5, top), std::make_pair(1, std::string("10.50")));
  // The bottom edge belongs to the chart and gives the minimum, 10; one pixel lower there is no
  // value.
  EXPECT_EQ(tip(20, bottom), std::make_pair(1, std::string("10.00")));
  EXPECT_EQ(tip(20, bottom + 1), std::make_pair(0, std::string()));
  EXPECT_EQ(tip(100, top, 2, 1), std::make_pair(1, std::string("100.00")));
  // A logarithmic axis over a range reaching 0 has no value to give.
  EXPECT_EQ(tip(100, top + 5, 2, 0), std::make_pair(0, std::string()));
  CPoint p(100, top);
  s.Paint([&] { EXPECT_EQ(s.g.GetTipText(nullptr, 0, p), 0); });
}

}  // namespace
