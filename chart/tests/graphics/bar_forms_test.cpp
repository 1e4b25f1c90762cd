// The bar forms of the chart scale on the recording device: every chart kind over short bar
// sequences, the signals of grouped indicators, event marks, the highest and lowest
// labels, the marker shapes and the star field.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../figures/test_indicator.h"
#include "AnalisysObjData.h"
#include "FinanceData.h"
#include "Graphics.h"
#include "KLineChartParam.h"
#include "graphics_test_support.h"

namespace {

// Trace tells the pens apart by colour alone, so kUp, kDown and kSignal must stay different from
// one another; two equal ones would get the same letter and a wrong pen would pass.
constexpr COLORREF kUp = RGB(255, 60, 60);
constexpr COLORREF kDown = RGB(0, 230, 255);
constexpr COLORREF kUpFill = RGB(1, 1, 1);
constexpr COLORREF kDownFill = RGB(0, 200, 220);
constexpr COLORREF kSignal = RGB(0, 255, 0);

// The recorded calls as a line of tokens: "x1,y1>x2,y2" a line from the current position,
// "[l,t,r,b]" four lines round a box, "F" FillRect, "R" Rectangle, "P" Polygon, "E"
// Ellipse, "A" Arc, "B" PatBlt, "I n@x,y" an icon, "T text@x,y" a text. A line carries
// the pen it was drawn with: u(p), d(own), s(ignal); other pens none.
std::string Trace(const std::vector<kr::gdi::RecordedCall>& calls) {
  // A LineTo held back until flush, because only the lines after it show whether it is the first
  // side of a box. The pen is a letter, or a space for a colour outside the three known ones.
  struct Seg {
    long long x1, y1, x2, y2;
    char pen;
  };
  std::vector<std::string> out;
  std::vector<Seg> segs;  // lines not yet written out
  auto penTag = [](COLORREF c) { return c == kUp ? 'u' : c == kDown ? 'd' : c == kSignal ? 's' : ' '; };
  // Writes out the waiting lines from the front. Four that close a box become one token and are
  // passed over together; otherwise one line is written and the test starts again at the next. So
  // 97,60>103,60, 103,60>103,90, 103,90>97,90 and 97,90>97,60 in the up pen become
  // [97,60,103,90]u.
  auto flush = [&] {
    size_t i = 0;
    while (i < segs.size()) {
      if (i + 3 < segs.size()) {
        const Seg& a = segs[i];
        const Seg& b = segs[i + 1];
        const Seg& c = segs[i + 2];
        const Seg& d = segs[i + 3];
        // The box must begin with a horizontal side, return to its starting corner and keep one
        // pen throughout. The last term refuses a box of no width, which stays as separate lines;
        // one of no height still passes.
        const bool box = a.y1 == a.y2 && b.x1 == b.x2 && c.y1 == c.y2 && d.x1 == d.x2 && a.x2 == b.x1 && b.y2 == c.y1 &&
                         c.x2 == d.x1 && d.y2 == a.y1 && d.x2 == a.x1 && a.pen == b.pen && b.pen == c.pen &&
                         c.pen == d.pen && a.x1 == c.x2 && a.x1 != a.x2;
        if (box) {
          std::ostringstream s;
          s << '[' << a.x1 << ',' << a.y1 << ',' << a.x2 << ',' << b.y2 << ']';
          if (a.pen != ' ') s << a.pen;
          out.push_back(s.str());
          i += 4;
          continue;
        }
      }
      std::ostringstream s;
      s << segs[i].x1 << ',' << segs[i].y1 << '>' << segs[i].x2 << ',' << segs[i].y2;
      if (segs[i].pen != ' ') s << segs[i].pen;
      out.push_back(s.str());
      ++i;
    }
    segs.clear();
  };
  // Stops at n numbers or at the end of the list, whichever comes first, so a call recorded with
  // fewer numbers gives a shorter token instead of a read past the end.
  auto joined = [](const std::vector<long long>& v, size_t n, char sep) {
    std::ostringstream s;
    for (size_t i = 0; i < n && i < v.size(); ++i) s << (i ? std::string(1, sep) : "") << v[i];
    return s.str();
  };
  // The current position is tracked here because a recorded LineTo carries only its end point. It
  // starts at 0,0 and moves with both MoveToEx and LineTo, so a chain of LineTo calls after one
  // MoveToEx becomes joined lines.
  long long cx = 0, cy = 0;
  for (const auto& c : calls) {
    if (c.name == "MoveToEx") {
      cx = c.ints[0];
      cy = c.ints[1];
      continue;
    }
    if (c.name == "LineTo") {
      segs.push_back({cx, cy, c.ints[0], c.ints[1], penTag(c.penColor)});
      cx = c.ints[0];
      cy = c.ints[1];
      continue;
    }
    std::string token;
    if (c.name == "FillRect") token = "F" + joined(c.ints, 4, ',');
    if (c.name == "Rectangle") token = "R" + joined(c.ints, 4, ',');
    if (c.name == "Ellipse") token = "E" + joined(c.ints, 4, ',');
    if (c.name == "Arc") token = "A" + joined(c.ints, 4, ',');
    if (c.name == "PatBlt") token = "B" + joined(c.ints, 4, ',');
    if (c.name == "Polygon") {
      std::ostringstream s;
      for (size_t i = 0; i + 1 < c.ints.size(); i += 2) s << (i ? ";" : "") << c.ints[i] << ',' << c.ints[i + 1];
      token = "P" + s.str();
    }
    if (c.name == "ImageList_Draw")
      token = "I" + std::to_string(c.ints[0]) + "@" + std::to_string(c.ints[1]) + "," + std::to_string(c.ints[2]);
    if (c.name == "ExtTextOut") token = "T" + c.text + "@" + joined(c.ints, 2, ',');
    // Calls without a token are passed over before the flush, so one that falls between two sides
    // of an outline does not split the box.
    if (token.empty()) continue;
    // The waiting lines go out before the shape that followed them, which keeps the tokens in
    // drawing order. Lines on either side of a shape are therefore not joined into one box.
    flush();
    out.push_back(token);
  }
  flush();
  std::string all;
  // Nothing drawn gives an empty string, which is what the table rows with an empty trace expect.
  for (const auto& t : out) all += (all.empty() ? "" : " ") + t;
  return all;
}

// One bar as the painters receive it, already in pixels: the direction, the centre x, the y of the
// high and of the low, and the body between open and close. An up bar closes at the body's top, a
// down bar at its bottom.
struct Bar {
  int up, x, y1, y2;
  CRect body;
  uint32_t volume = 0;
  uint16_t mark = 0;
};

// Only the volume and the mark bits are filled in. The prices keep their initial values because
// the painters get the direction and the pixel positions as separate arguments.
StockDay Day(const Bar& b) {
  StockDay day{};
  day.m_lTotal = b.volume;
  day.m_nMark = b.mark;
  return day;
}

// A scale on the recording device with the chart icons loaded: chart (66, 20) to (350, 227).
struct BarScale : charttest::ScaleOnRecorder {
  // The painters get the addresses of these pens and brushes, and param carries the running state
  // of a sequence from bar to bar. A test that needs a fresh sequence takes a new BarScale.
  CPen upPen{PS_SOLID, 1, kUp};
  CPen downPen{PS_SOLID, 1, kDown};
  CBrush upBrush{kUpFill};
  CBrush downBrush{kDownFill};
  CKLineChartParam param;

  BarScale() {
    // A function-local static, so the icons are loaded once, by the first BarScale built, however
    // many scales the tests create.
    static bool icons = GetZetPublicData()->InitExpress(nullptr) != 0;
    (void)icons;
  }

  // Paints the bars in order inside a single Paint and returns the trace of that Paint. The
  // position in the vector is passed as the bar index, which also picks the value of an indicator
  // line. The volume total is given rather than summed, so a lone bar of volume 1 can stand for a
  // quarter of a total of 4.
  std::string ByMark(int kind, const std::vector<Bar>& bars, CDragObjManager* group = nullptr, double volumeTotal = 0) {
    param.m_nChartType = kind;
    param.m_dVolumeTotal = volumeTotal;
    Paint([&] {
      for (size_t i = 0; i < bars.size(); ++i) {
        StockDay day = Day(bars[i]);
        g.DrawPKByMark(param, day, group, nullptr, nullptr, bars[i].up, static_cast<int>(i), bars[i].x, bars[i].y1,
                       bars[i].y2, bars[i].body, &upPen, &upBrush, &downPen, &downBrush);
      }
    });
    return Trace(rec.Calls());
  }
};

// Equivolume forms have no chart kind: the figure calls them itself.
constexpr int kEquivolume = 1;
// These two codes share the kind column with the KQ_CHART constants, so they must differ from
// those used in the table; a chart kind with the same value would be sent to DrawEQV or DrawKEQV.
constexpr int kEquivolumeCandle = 2;

TEST(BarForms, EveryChartKindOverBarSequences) {
  // Both bars have the same geometry, so their traces differ only by the pen letter and, in the
  // open-high-low-close form, by the side on which open and close are ticked.
  const Bar up{1, 100, 40, 120, CRect(97, 60, 103, 90), 1};
  const Bar down{0, 100, 40, 120, CRect(97, 60, 103, 90), 1};
  struct Row {
    const char* what;
    int kind;
    // The sequence matters for the kinds that compare a bar with those before it. In the first
    // tower row a rise standing at 50 to 70 meets a fall to 85: the bar shows 50 to 70 in the up
    // pen, then 71 to 85 in the down pen. The KQ_CHART_XO columns follow each other from 97 in
    // steps of 6, whatever the x of the bar that caused them.
    std::vector<Bar> bars;
    // The total from which each bar takes its share of the chart's 284 pixels. Volume 1 of 4 is 71
    // pixels, so the volume-width body runs from 64 to 135 round x 100. The equivolume boxes count
    // both edges: 97 to 167 is 71 columns, and 168 to 309 is the 142 of volume 2. A total of 0
    // draws nothing.
    double volumeTotal;
    const char* trace;
  } rows[] = {
      // The fill starts one pixel inside, so the outline drawn last frames it.
      {"candle up", KQ_CHART_KLINE, {up}, 0, "100,40>100,120u F98,61,103,90 [97,60,103,90]u"},
      {"candle down", KQ_CHART_KLINE, {down}, 0, "100,40>100,120d F98,61,103,90 [97,60,103,90]d"},
      {"bar up: close right at the top, open left at the bottom",
       KQ_CHART_BAR,
       {up},
       0,
       "100,40>100,120u 100,60>103,60u 97,90>100,90u"},
      {"bar down: open left at the top, close right at the bottom",
       KQ_CHART_BAR,
       {down},
       0,
       "100,40>100,120d 97,60>100,60d 100,90>103,90d"},
      {"tower: nothing on the first bar; a fall below the bottom turns it",
       KQ_CHART_TOWER,
       {up,
        {1, 110, 0, 0, CRect(107, 50, 113, 70)},
        {0, 120, 0, 0, CRect(117, 60, 123, 85)},
        {0, 130, 0, 0, CRect(127, 80, 133, 100)}},
       0,
       "[107,50,113,70]u [117,50,123,70]u [117,71,123,85]d [127,80,133,100]d"},
      {"tower: a fall that keeps above the bottom extends the rise",
       KQ_CHART_TOWER,
       {up, {0, 110, 0, 0, CRect(107, 65, 113, 80)}},
       0,
       "[107,60,113,80]u"},
      {"new price: a rise that fails the last top draws nothing",
       KQ_CHART_XO,
       {up,
        {1, 110, 0, 0, CRect(107, 50, 113, 70)},
        {1, 120, 0, 0, CRect(117, 55, 123, 75)},
        {0, 130, 0, 0, CRect(127, 58, 133, 68)},
        {0, 140, 0, 0, CRect(137, 60, 143, 69)}},
       0,
       "[97,50,103,60]u [103,60,109,68]d [109,68,115,69]d"},
      {"new price: a fall short of the ratio does not turn",
       KQ_CHART_XO,
       {up, {0, 110, 0, 0, CRect(107, 70, 113, 92)}},
       0,
       ""},
      {"new price: a running bottom of 0 cannot be reversed from",
       KQ_CHART_XO,
       {{1, 100, 0, 0, CRect(97, 0, 103, 0)}, {0, 110, 0, 0, CRect(107, 5, 113, 40)}},
       0,
       ""},
      {"volume-width candle: a quarter of the volume, a quarter of the chart",
       KQ_CHART_CNDEQV,
       {up},
       4,
       "100,40>100,60u 100,120>100,90u [64,60,135,90]u"},
      {"volume-width candle without volume in view", KQ_CHART_CNDEQV, {up}, 0, ""},
      {"the new-price kind paints as a volume-width candle",
       KQ_CHART_NEWPRICE,
       {down},
       4,
       "100,40>100,60d 100,120>100,90d [64,60,135,90]d"},
      {"equivolume: boxes side by side, each as wide as its share",
       kEquivolume,
       {up, {0, 110, 50, 100, CRect(107, 70, 113, 95), 2}},
       4,
       "[97,40,167,120]u [168,50,309,100]u"},
      {"equivolume candles in their direction's pen",
       kEquivolumeCandle,
       {up, {0, 110, 50, 100, CRect(107, 70, 113, 95), 2}},
       4,
       "97,40>97,120u [97,60,167,90]u 168,50>168,100d [168,70,309,95]d"},
      {"equivolume without volume in view", kEquivolume, {up}, 0, ""},
  };
  for (const Row& row : rows) {
    // A new scale for each row, so the running tops, bottoms and widths of one sequence cannot
    // reach the next.
    BarScale s;
    std::string trace;
    if (row.kind == kEquivolume || row.kind == kEquivolumeCandle) {
      s.param.m_dVolumeTotal = row.volumeTotal;
      s.Paint([&] {
        // The bar is copied, so the painter's arguments are not the table's own entries.
        for (Bar b : row.bars) {
          StockDay day = Day(b);
          if (row.kind == kEquivolume)
            s.g.DrawEQV(s.param, day, b.up, b.x, b.y1, b.y2, b.body, &s.upPen, &s.upBrush, &s.downPen, &s.downBrush);
          else
            s.g.DrawKEQV(s.param, day, b.up, b.x, b.y1, b.y2, b.body, &s.upPen, &s.upBrush, &s.downPen, &s.downBrush);
        }
      });
      trace = Trace(s.rec.Calls());
    } else {
      trace = s.ByMark(row.kind, row.bars, nullptr, row.volumeTotal);
    }
    EXPECT_EQ(trace, row.trace) << row.what;
  }
}

// A single close has nothing to be joined to, so two bars give one line: from the up bar's close
// at its body top, 60, to the down bar's close at its body bottom, 95, in the second bar's pen.
TEST(BarForms, CloseLineStartsAtTheFirstClose) {
  BarScale s;
  const std::string trace =
      s.ByMark(KQ_CHART_CLOSE, {{1, 100, 40, 120, CRect(97, 60, 103, 90)}, {0, 110, 40, 120, CRect(107, 70, 113, 95)}});
  EXPECT_EQ(trace, "100,60>110,95d");
  // The running point still holds the first close after the second bar has been painted.
  EXPECT_EQ(s.param.m_ptRunning, CPoint(100, 60));
}

// A trace names the pen of a line but not the brush of a fill, so the body colours are read back
// from the pixels.
TEST(BarForms, CandleBodyIsFilledWithTheDirectionsBrush) {
  BarScale s;
  s.ByMark(KQ_CHART_KLINE, {{1, 100, 40, 120, CRect(97, 60, 103, 90)}, {0, 120, 40, 120, CRect(117, 60, 123, 90)}});
  EXPECT_EQ(::GetPixel(s.rec.hdc(), 100, 75), kUpFill);  // the wick is covered inside the body
  EXPECT_EQ(::GetPixel(s.rec.hdc(), 100, 50), kUp);      // and shows outside it
  EXPECT_EQ(::GetPixel(s.rec.hdc(), 120, 75), kDownFill);
  EXPECT_EQ(::GetPixel(s.rec.hdc(), 117, 75), kDown);  // outline
}

// ---- signals of the figure group ----------------------------------------------------------

// The group answers of the scale: its members in order and each one's indicator.
struct GroupStandIn {
  static inline std::vector<CKqBase*> members;
  static inline std::map<CKqBase*, CTechAnalysisObj*> indicators;

  GroupStandIn() : saved_(CGraphics::GetFigureAccess()) {
    members.clear();
    indicators.clear();
    // The hooks are copied and just two are replaced, so the others keep answering as before.
    GraphicsFigureAccess a = saved_;
    a.groupAt = [](CDragObjManager*, short i) -> CKqBase* {
      // An index outside the list answers null, so removing a member shortens the group. The
      // manager argument is ignored.
      return i >= 0 && i < static_cast<short>(members.size()) ? members[i] : nullptr;
    };
    a.techObj = [](CKqBase* figure) -> CTechAnalysisObj* {
      auto it = indicators.find(figure);
      // A lookup with find leaves the map unchanged for an unknown figure, where operator[] would
      // insert an entry.
      return it == indicators.end() ? nullptr : it->second;
    };
    CGraphics::SetFigureAccess(a);
  }
  // The hooks belong to CGraphics as a whole, so they are put back for the tests that follow.
  ~GroupStandIn() { CGraphics::SetFigureAccess(saved_); }
  GroupStandIn(const GroupStandIn&) = delete;
  GroupStandIn& operator=(const GroupStandIn&) = delete;

  // Both pointers are borrowed: the figure and its indicator must live as long as the group is
  // painted. The order of the calls is the order in the group.
  void Add(CKqBase* figure, CTechAnalysisObj* indicator) {
    members.push_back(figure);
    indicators[figure] = indicator;
  }
  // A non-null token to pass as the group. The object behind it is not a CDragObjManager, so a
  // hook must not read through the pointer; groupAt leaves it alone.
  CDragObjManager* group() { return reinterpret_cast<CDragObjManager*>(this); }

 private:
  GraphicsFigureAccess saved_;
};

// The price line's own indicator: a trading system in its flags, skipped all the same.
struct PriceLine : charttest::TestIndicator {
  PriceLine() : TestIndicator(0x4) {}
  BOOL IsPKLine() override { return 1; }
};

// The centres are 40 pixels apart and the highs and lows differ by bar, so the coordinates of a
// sign show which bar it belongs to. Value i of an indicator line goes with bar i.
const std::vector<Bar> kThreeBars = {{1, 100, 40, 120, CRect(97, 60, 103, 90)},
                                     {1, 140, 50, 130, CRect(137, 70, 143, 100)},
                                     {0, 180, 60, 140, CRect(177, 80, 183, 110)}};

TEST(BarSignals, TradingSystemSignsBuyUnderTheLowAndSellOverTheHigh) {
  GroupStandIn stand;
  CKqBase price, system;
  PriceLine priceLine;
  // Were this line counted, the first bar would get a buy sign at x 100 - 6 = 94, which the search
  // for "T买@94" below rules out.
  priceLine.AddLine({1, 1, 1}, 0, kSignal, "ENTERLONG");  // the price line's own lines are no signals
  charttest::TestIndicator trading(0x4);
  // The buy value falls on the second bar, whose low is at 130: text at 130 + 17 = 147 and icon at
  // 132. The sell value falls on the third, whose high is at 60: text at 60 - 34 = 26 and icon at
  // 43.
  trading.AddLine({0, 1, 0}, 0, kSignal, "ENTERLONG");
  trading.AddLine({0, 0, 1}, 0, kSignal, "EXITLONG");
  stand.Add(&price, &priceLine);
  stand.Add(&system, &trading);

  BarScale s;
  const std::string trace = s.ByMark(KQ_CHART_BAR, kThreeBars, stand.group());
  EXPECT_NE(trace.find("T买@134,147 I24@134,132"), std::string::npos) << trace;  // x - 6, low + 17 and + 2
  EXPECT_NE(trace.find("T卖@173,26 I84@171,43"), std::string::npos) << trace;    // x - 7, high - 34; x - 9, - 17
  EXPECT_EQ(trace.find("T买@94"), std::string::npos) << trace;                   // nothing on the first bar
  std::vector<std::string> texts = s.Texts();
  ASSERT_EQ(texts.size(), 2u);
  // The sign's text takes the colour of the indicator line, not that of the bar's pen.
  EXPECT_EQ(s.rec.CallsNamed("ExtTextOut")[0].textColor, kSignal);

  // An indicator left out of the signals, and a group of one figure, mark nothing.
  trading.AddStyle(0x1);
  // Searching for a bare T is enough, because among the tokens only a text holds a capital T.
  EXPECT_EQ(s.ByMark(KQ_CHART_BAR, kThreeBars, stand.group()).find('T'), std::string::npos);
  // The style is taken off again so that the next check depends on the size of the group alone.
  trading.RemoveStyle(0x1);
  GroupStandIn::members.pop_back();
  EXPECT_EQ(s.ByMark(KQ_CHART_BAR, kThreeBars, stand.group()).find('T'), std::string::npos);
}

TEST(BarSignals, ColouringLinePaintsItsBarsAndTheRestTakeTheFallingPen) {
  GroupStandIn stand;
  CKqBase price, colours;
  PriceLine priceLine;
  charttest::TestIndicator colouring(0x8);
  // The bar takes the line's own colour, kSignal, although the line is named RED. The first bar
  // has value 0 and is drawn in the down pen even though it rises.
  colouring.AddLine({0, 1, 0}, 0, kSignal, "RED");
  stand.Add(&price, &priceLine);
  stand.Add(&colours, &colouring);

  BarScale s;
  EXPECT_EQ(s.ByMark(KQ_CHART_KLINE, kThreeBars, stand.group()),
            "100,40>100,120d F98,61,103,90 [97,60,103,90]d "
            "140,50>140,130s F138,71,143,100 [137,70,143,100]s "
            "180,60>180,140d F178,81,183,110 [177,80,183,110]d");
  // An up bar in the line's colour keeps the up brush; a down bar is filled in the colour.
  EXPECT_EQ(::GetPixel(s.rec.hdc(), 140, 85), kUpFill);

  // The open-high-low-close form of the same bars takes the same colours.
  s.Paint([&] {
    for (size_t i = 0; i < kThreeBars.size(); ++i) {
      StockDay day{};
      const Bar& b = kThreeBars[i];
      // This form takes no param, so the candle kind left there by ByMark has no part in it.
      s.g.DrawCloseByMark(day, stand.group(), nullptr, nullptr, b.up, static_cast<int>(i), b.x, b.y1, b.y2, b.body,
                          &s.upPen, &s.upBrush, &s.downPen, &s.downBrush);
    }
  });
  EXPECT_EQ(Trace(s.rec.Calls()),
            "100,40>100,120d 100,60>103,60d 97,90>100,90d "
            "140,50>140,130s 140,70>143,70s 137,100>140,100s "
            "180,60>180,140d 177,80>180,80d 180,110>183,110d");
}

TEST(BarSignals, ConditionMarksUnderTheLowFramedWhenSelected) {
  GroupStandIn stand;
  CKqBase a, b;
  charttest::TestIndicator other(0);
  charttest::TestIndicator condition(0x2);
  condition.AddLine({1, 0, 0});
  stand.Add(&a, &other);
  stand.Add(&b, &condition);
  BarScale s;
  // The mark sits at x - 1 and one pixel under the low, 120 + 1, and is drawn before the bar.
  EXPECT_EQ(s.ByMark(KQ_CHART_BAR, {kThreeBars[0]}, stand.group()),
            "I22@99,121 100,40>100,120u 100,60>103,60u 97,90>100,90u");
  condition.AddStyle(0x20000000);
  const std::string framed = s.ByMark(KQ_CHART_BAR, {kThreeBars[0]}, stand.group());
  // Compares what comes before the icon, so the frame must be drawn first. Without a separate icon
  // token the find fails, substr returns the whole trace and the check fails.
  EXPECT_EQ(framed.substr(0, framed.find(" I22")), "R98,121,109,134") << framed;
}

// ---- event marks ----------------------------------------------------------------------------

TEST(BarMarks, EventMarksByMarkBitsAndExRightsStyle) {
  // The mark bits add up, and each draws its own icon in a fixed order: 0x581 is 0x1, 0x100, 0x400
  // and 0x80 together. The style bits add a second icon to 0x80; with both set, 0x80000 wins.
  struct Row {
    uint16_t mark;
    int64_t style;
    const char* trace;
  } rows[] = {
      {0, 0, ""},
      {0x1, 0, "I56@92,21"},  // information: under the chart top, whatever the bar's y
      {0x100, 0, "I22@96,183"},
      {0x400, 0, "I42@92,167"},
      {0x80, 0, "I11@92,183"},
      {0x80, 0x80000, "I97@103,184 I11@92,183"},
      {0x80, 0x40000, "I98@82,184 I11@92,183"},
      {0x80, 0xC0000, "I97@103,184 I11@92,183"},
      {0x581, 0, "I56@92,21 I22@96,183 I42@92,167 I11@92,183"},
  };
  CPublicData* settings = charttest::FilledSettings();
  // The settings are shared by the tests, so the style is restored after the loop. The checks
  // inside must stay EXPECT: an ASSERT would leave the function before the restore.
  const int64_t saved = settings->GetStyle();
  for (const Row& row : rows) {
    BarScale s;
    // Both style bits are cleared first, so the row alone decides them, whatever the settings
    // held.
    settings->SetStyle((saved & ~int64_t{0xC0000}) | row.style);
    StockDay day{};
    day.m_nMark = row.mark;
    CRect body(97, 60, 103, 90);
    s.Paint([&] { s.g.DrawPKMessageMask(100, 200, body, day); });
    EXPECT_EQ(Trace(s.rec.Calls()), row.trace) << std::hex << row.mark << " " << row.style;
  }
  settings->SetStyle(saved);

  // Painted bars put their marks on the chart bottom.
  BarScale s;
  // The chart bottom is 227 and the icon stands 17 pixels above it, at 210, although the bar's low
  // is at 120.
  EXPECT_EQ(s.ByMark(KQ_CHART_BAR, {{1, 100, 40, 120, CRect(97, 60, 103, 90), 0, 0x100}}),
            "100,40>100,120u 100,60>103,60u 97,90>100,90u I22@96,210");
}

// ---- highest and lowest labels --------------------------------------------------------------

struct Label {
  int x, y;        // text origin
  int endX, endY;  // leader end
};

// The labels drawn, in order, with the text size of the labels' font.
std::vector<Label> Labels(BarScale& s, CSize& size) {
  std::vector<Label> out;
  // Each label's first line is its leader; the mark's cross follows it.
  bool leader = true;
  long long endX = 0, endY = 0;
  for (const auto& c : s.rec.Calls()) {
    // Only the first line after a text, or after the start, is taken as a leader; the two lines of
    // the cross are passed over until the next text re-arms the flag.
    if (c.name == "LineTo" && leader) {
      endX = c.ints[0];
      endY = c.ints[1];
      leader = false;
    }
    if (c.name == "ExtTextOut") {
      out.push_back({(int)c.ints[0], (int)c.ints[1], (int)endX, (int)endY});
      leader = true;
    }
  }
  CFont* old = s.dc.SelectObject(s.g.GetFont(12));
  // Measured in the labels' font, with the old font put back afterwards. It is the size of
  // "12.34", so the exact checks at the right edge use the first label only.
  size = s.dc.GetTextExtent("12.34", 5);
  s.dc.SelectObject(old);
  return out;
}

TEST(BarExtremes, LabelsStayInsideTheChart) {
  CDispMaxMinValue high, low;
  high.m_nIndex = 3;
  high.m_dValue = 12340;
  low.m_nIndex = 9;
  low.m_dValue = 9870;
  struct Row {
    const char* what;
    // With the chart at 20 to 227 and its right edge at 350, y 21 and 226 lie one pixel inside the
    // top and bottom, and x 345 leaves 5 pixels on the right.
    int x, yHigh, yLow;
  } rows[] = {
      {"in the middle", 150, 100, 180},
      {"near the top and the bottom", 150, 21, 226},
      {"near the right", 345, 100, 180},
  };
  for (const Row& row : rows) {
    BarScale s;
    // The last two arguments set the label's form: a value of 12340 divided by 1000 with 2
    // decimals reads 12.34.
    s.g.SetYRefParam(9, 13, -1.0, -1.0, 1000, 2);
    s.Paint([&] { EXPECT_EQ(s.g.DrawMaxMin(row.x, row.yHigh, row.yLow, s.g.GetChartRect(), &high, &low), 0); });
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{"12.34", "9.87"})) << row.what;
    CSize size;
    const std::vector<Label> labels = Labels(s, size);
    // This must stop the test, since both labels are indexed below.
    ASSERT_EQ(labels.size(), 2u) << row.what;
    const CRect chart = s.g.GetChartRect();
    for (const Label& l : labels) {
      EXPECT_GE(l.y, chart.top) << row.what;
      EXPECT_LE(l.y + size.cy, chart.bottom + 1) << row.what;
      EXPECT_LE(l.x + size.cx, chart.right) << row.what;
    }
    if (row.x == 150) {
      EXPECT_EQ(labels[0].x, 155) << row.what;  // five pixels right of the mark
      EXPECT_EQ(labels[1].x, 155) << row.what;
    } else {
      // Against the right edge the text goes left of its leader's end.
      EXPECT_EQ(labels[0].endX, chart.right - size.cx) << row.what;
      // The text ends where the leader ends, so its right side stands one text width clear of the
      // chart's edge.
      EXPECT_EQ(labels[0].x + size.cx, labels[0].endX) << row.what;
    }
  }
  // The mark itself: a cross of size 2 on the bar.
  BarScale s;
  s.Paint([&] { s.g.DrawMaxMin(150, 100, 180, CRect(), &high, nullptr); });
  const std::string trace = Trace(s.rec.Calls());
  EXPECT_NE(trace.find("150,100>155,100 148,100>152,100 150,98>150,102"), std::string::npos) << trace;
}

TEST(BarExtremes, OwnerStyleOrNoOwnerDrawsNothing) {
  CDispMaxMinValue high;
  high.m_dValue = 1;
  BarScale s;
  s.owner.AddStyle(0x40000);
  // The blocking style bit is also the return value, while a scale without an owner returns 0.
  s.Paint([&] { EXPECT_EQ(s.g.DrawMaxMin(150, 100, 180, CRect(), &high, &high), 0x40000); });
  EXPECT_TRUE(s.rec.Calls().empty());
  s.g.SetThis(nullptr);
  s.Paint([&] { EXPECT_EQ(s.g.DrawMaxMin(150, 100, 180, CRect(), &high, &high), 0); });
  EXPECT_TRUE(s.rec.Calls().empty());
}

// ---- markers ----------------------------------------------------------------------------------

TEST(BarMarkers, EveryKindAtOnePoint) {
  struct Row {
    // The kind is compared as a whole value, not bit by bit: 3 draws neither 1 nor 2. The size is
    // a reach from the centre, so size 4 at 100 spans 96 to 104.
    int kind, size;
    const char* trace;
  } rows[] = {
      {1, 4, "96,100>104,100 100,96>100,104"},
      {2, 4, "102,97>97,102 97,97>102,102"},
      {4, 4, "96,100>104,100 98,97>102,103 102,97>98,103"},
      {8, 4, "A96,96,104,104"},
      {16, 6, "94,103>106,103 106,103>100,94 100,94>94,103"},
      {32, 4, "96,100>100,104 100,104>104,100 104,100>100,96 100,96>96,100"},
      {64, 4, "[96,96,104,104]"},
      {128, 4, "E96,96,104,104"},
      {256, 6, "P94,103;106,103;100,94"},
      {512, 4, "P96,100;100,104;104,100;100,96"},
      {1024, 4, "R96,96,104,104"},
      {2048, 4, "B98,98,4,4"},
      {4096, 6, "P94,97;106,97;100,106"},
      {8192, 4, "I56@88,20"},
      {0x4000, 6, "THi@97,97"},
      {3, 4, ""},
      {0, 4, ""},
      {0x8000, 4, ""},
  };
  for (const Row& row : rows) {
    BarScale s;
    s.Paint([&] { s.g.DrawMarker(100, 100, row.kind, row.size, "Hi"); });
    EXPECT_EQ(Trace(s.rec.Calls()), row.trace) << row.kind;
  }
  // While printing the size grows by the print scale.
  BarScale s;
  s.Paint([&] {
    s.g.m_bPrinting = true;
    s.g.m_nPrintScale = 3;
    // Size 2 times the print scale 3 is a reach of 6, hence the box from 94 to 106.
    s.g.DrawMarker(100, 100, 64, 2);
  });
  EXPECT_EQ(Trace(s.rec.Calls()), "[94,94,106,106]");
}

// ---- star field -----------------------------------------------------------------------------

TEST(BarStars, StarsSitInsideTheChartByTheirValues) {
  StarFieldItem items[5];
  auto set = [&](int i, double x, double y, uint8_t kind, uint16_t market = 0) {
    items[i].m_xValue.m_dData = x;
    items[i].m_yValue.m_dData = y;
    items[i].m_cState = kind;
    items[i].m_nFlags = market;
  };
  set(0, 100, 50, 0);           // the maxima: 8 pixels inside the right and top edges
  set(1, 0, 0, 2, 0x100);       // the minima, a selected star
  set(2, 50, 25, 7);            // a kind out of range takes the first picture
  set(3, 2147483647.0, 25, 1);  // no value
  set(4, 100, -2147483648.0, 1);
  BarScale s;
  // The star centres run from 8 pixels inside one edge to 8 inside the other, 74 to 342 across,
  // and the icon's corner lies 8 to the left of the centre. X 50 is half way at 208, so its icon
  // is at 200.
  s.g.SetXRefParam(0, 100);
  s.g.SetYRefParam(0, 50);
  s.Paint([&] { EXPECT_EQ(s.g.DrawStars(0, nullptr, items, nullptr, 0, 5, nullptr), 0); });
  // Five items give three icons: one item lacks its x and another its y, and either is enough to
  // leave a star out.
  EXPECT_EQ(Trace(s.rec.Calls()), "I91@334,20 I96@66,211 I91@200,116");
  // The star at the X maximum is centred 8 pixels inside the right edge.
  EXPECT_EQ(334 + 8, s.g.GetChartRect().right - 8);

  // An empty count, a negative start and a null array each draw nothing.
  for (auto [start, count, array] :
       {std::tuple{0, 0, items}, std::tuple{-1, 5, items}, std::tuple{0, 5, static_cast<StarFieldItem*>(nullptr)}}) {
    s.Paint([&] { s.g.DrawStars(0, nullptr, array, nullptr, start, count, nullptr); });
    EXPECT_TRUE(s.rec.Calls().empty()) << start << " " << count;
  }
  // A range too small to divide by counts as 1.
  s.g.SetXRefParam(5, 5);
  set(0, 5.5, 50, 0);
  s.Paint([&] { s.g.DrawStars(0, nullptr, items, nullptr, 0, 1, nullptr); });
  // With the range taken as 1, 5.5 lies half way from 5 to 6 and lands at 200, as 50 did in 0 to
  // 100.
  EXPECT_EQ(Trace(s.rec.Calls()), "I91@200,20");
}

}  // namespace
