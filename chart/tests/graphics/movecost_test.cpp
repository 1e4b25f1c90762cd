// The move-cost distribution: which bars the float capital reaches back to, which layer a
// bar's chips go to in each scheme, the triangle and its 64-bit products, the profit ratio,
// a chart taller than the start-up buffer, the stored settings value and the painting.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "FinanceData.h"
#include "Graphics.h"
#include "PublicData.h"
#include "graphics_test_support.h"

namespace {

using Buffer = CGraphics::MoveCostBuffer;
using Config = CGraphics::MoveCostConfig;

constexpr int kFloatCapitalItem = 11151;

// A scale whose chart is H rows tall with the Y range 0 … H × 1000, so that a price of
// (H − r) × 1000 sits on row r; bars with no volume unless a test gives them some. The
// process-wide settings a test changes go back when it ends.
struct Scene {
  int H;
  charttest::ScaleOnRecorder s;
  std::vector<StockDay> days;
  AnalisysObjData data;
  Config config;
  int64_t savedStyle = GetZetPublicData()->GetStyle();
  CGraphics::BvqMoveCostData savedUser = *CGraphics::GetBvqMoveData();
  kr::eval::Bars savedBars = GetZetPublicData()->GetDataSource()->GetBars();

  explicit Scene(int height = 200, int bars = 300, int64_t scheme = kqmovecost::kCostBands)
      : H(height), s(CRect(0, 0, 400, height + 43)), days(bars, StockDay{}) {
    EXPECT_EQ(s.g.m_nChartHeight, H);
    s.g.SetYRefParam(0, H * 1000.0);
    for (int i = 0; i < bars; ++i) days[i].m_lDate = 20240000 + i;
    data.m_nDayCount = bars;
    data.m_pDay = days.data();
    GetZetPublicData()->RemoveStyle(kqmovecost::kFlame | kqmovecost::kCostBands | kqmovecost::kActivity |
                                    kqmovecost::kRightThird);
    GetZetPublicData()->AddStyle(scheme);
    CGraphics::GetBvqMoveData()->m_nMode = 2;
    Capital(-1);
  }
  ~Scene() {
    GetZetPublicData()->SetStyle(savedStyle);
    *CGraphics::GetBvqMoveData() = savedUser;
    GetZetPublicData()->GetDataSource()->GetBars() = savedBars;
  }

  // The float capital item, in units of 10,000 shares.
  void Capital(double tenThousands) {
    GetZetPublicData()->GetDataSource()->SetFinaceData(kFloatCapitalItem, tenThousands);
  }
  // Bar i spans rows top … bottom (its high on top, its low on bottom).
  void Bar(int i, int top, int bottom, uint32_t volume, int closeRow = -1) {
    days[i].m_lMaxPrice = (H - top) * 1000;
    days[i].m_lMinPrice = (H - bottom) * 1000;
    days[i].m_lClosePrice = (H - (closeRow < 0 ? bottom : closeRow)) * 1000;
    days[i].m_lTotal = volume;
  }
  int Calc(int cursor) { return s.g.CalcMoveCost(&data, config, 0, 0, cursor); }
  const Buffer& Rows() const { return CGraphics::GetMoveCostBuffer(); }
  double LayerSum(int layer) const {
    double sum = 0;
    for (int r = 0; r < Rows().Rows(); ++r) sum += Rows().At(layer, r);
    return sum;
  }
  // The layers hold cumulated chips; the layer a bar went to is the deepest one that still
  // shows its row.
  int LayerOfRow(int row, bool deeperHoldsMore) const {
    int found = -1;
    for (int l = 0; l < kqmovecost::kLayers; ++l)
      if (Rows().At(l, row) > 0 && (found < 0 || deeperHoldsMore == (l > found))) found = l;
    return found;
  }
};

TEST(MoveCost, TheFloatCapitalChoosesHowFarBackTheChipsReach) {
  // Every bar trades 1,100 shares over rows 40 … 50 (uniform: 100 a row on ten rows), so the
  // total of the cumulated layer 0 counts the bars that contributed.
  struct Case {
    double capital;  // units of 10,000 shares; negative uses the fallback
    int fallback;
    int cursor;
    int result;
    int bars;
  } cases[] = {
      {0, 500, 250, 1, 1},                              // nothing to reach: the cursor bar alone
      {0.25, 500, 250, 1, 3},                           // 2,500 shares: the third bar back from the cursor reaches them
      {0.5, 500, 250, 1, 5},  {1e6, 500, 250, 1, 251},  // never reached: back to bar 0
      {-1, 500, 290, 1, 291},                           // the fallback reaches past the first bar
      {-1, 500, 299, 1, 300}, {-1, 120, 250, 1, 121},  {-1, 0, 250, 0, 0},  // a fallback below 1 is no distribution
      {0, 500, 300, 0, 0},                                                  // the cursor is no bar
  };
  for (const Case& c : cases) {
    Scene sc;
    for (int i = 0; i < 300; ++i) sc.Bar(i, 40, 50, 1100);
    sc.Capital(c.capital);
    sc.config.m_nFallbackDays = c.fallback;
    sc.config.m_bValid = 1;
    ASSERT_EQ(sc.Calc(c.cursor), c.result) << c.capital << " " << c.cursor;
    EXPECT_EQ(sc.config.m_bValid, c.result);
    if (c.result) {
      EXPECT_DOUBLE_EQ(sc.LayerSum(0), 1000.0 * c.bars) << c.capital << " " << c.cursor;
    }
  }

  // Without days or without an owner figure there is nothing to compute.
  Scene sc;
  AnalisysObjData empty;
  EXPECT_EQ(sc.s.g.CalcMoveCost(&empty, sc.config, 0, 0, 0), 0);
  CGraphics lone;
  EXPECT_EQ(lone.CalcMoveCost(&sc.data, sc.config, 0, 0, 10), 0);
}

TEST(MoveCost, TriangleOverTheBarsRowsWithoutOverflow) {
  Scene sc;
  CGraphics::GetBvqMoveData()->m_nMode = 1;
  sc.Capital(0);
  // 4,000,000,000 shares: 4 × w × 4 is far beyond 32 bits.
  sc.Bar(100, 40, 50, 4000000000u);
  ASSERT_EQ(sc.Calc(100), 1);
  struct Row {
    int row;
    double chips;
  } rows[] = {{39, 0}, {40, 0}, {41, 4e8 / 2.5}, {44, 6.4e8}, {45, 8e8}, {46, 6.4e8}, {49, 1.6e8}, {50, 0}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(sc.Rows().At(4, r.row), r.chips) << r.row;

  // A bar whose high and low share a row adds nothing.
  Scene one;
  CGraphics::GetBvqMoveData()->m_nMode = 1;
  one.Capital(0);
  one.Bar(100, 70, 70, 5000);
  ASSERT_EQ(one.Calc(100), 1);
  EXPECT_EQ(one.LayerSum(0), 0);
}

TEST(MoveCost, LayersByAgeInEachScheme) {
  // Each bar of interest on rows of its own; the others trade nothing.
  struct Case {
    int64_t scheme;
    int fallback;
    int back;  // bars before the cursor
    int layer;
  } cases[] = {
      // Five equal bands over N = 100: 21 bars a band, the newest band on top.
      {kqmovecost::kCostBands, 100, 0, 4},
      {kqmovecost::kCostBands, 100, 20, 4},
      {kqmovecost::kCostBands, 100, 21, 3},
      {kqmovecost::kCostBands, 100, 83, 1},
      {kqmovecost::kCostBands, 100, 84, 0},
      {kqmovecost::kCostBands, 100, 100, 0},
      // Default day counts 10, 20 … 100.
      {kqmovecost::kFlame, 200, 5, 0},
      {kqmovecost::kFlame, 200, 15, 1},
      {kqmovecost::kFlame, 200, 20, 1},  // a day count's own bar is in the older layer's range
      {kqmovecost::kFlame, 200, 21, 2},
      {kqmovecost::kFlame, 200, 99, 9},
      {kqmovecost::kFlame, 200, 150, 10},
      {kqmovecost::kActivity, 200, 15, 1},
      {kqmovecost::kActivity, 200, 150, 10},
  };
  for (const Case& c : cases) {
    Scene sc(200, 300, c.scheme);
    sc.config.m_nFallbackDays = c.fallback;
    const int cursor = 250;
    sc.Bar(cursor - c.back, 60, 61, 2000);
    ASSERT_EQ(sc.Calc(cursor), 1);
    // Flame and cost bands add the older layers into the newer ones' totals downwards,
    // activity upwards.
    const bool activity = c.scheme == kqmovecost::kActivity;
    EXPECT_EQ(sc.LayerOfRow(60, !activity), c.layer) << c.scheme << " back " << c.back;
  }

  // A bar before the first of the N days adds nothing.
  Scene sc(200, 300, kqmovecost::kFlame);
  sc.config.m_nFallbackDays = 100;
  sc.Bar(100, 60, 61, 2000);
  ASSERT_EQ(sc.Calc(250), 1);
  EXPECT_EQ(sc.LayerSum(0), 0);

  // An empty list of day counts is no distribution.
  Scene none(200, 300, kqmovecost::kActivity);
  CGraphics::GetBvqMoveData()->m_nActiveCount = 0;
  none.config.m_bValid = 1;
  EXPECT_EQ(none.Calc(250), 0);
  EXPECT_EQ(none.config.m_bValid, 0);
}

TEST(MoveCost, ProfitRatioAndPercentages) {
  // The cursor closes on row 100. One bar's chips sit on row 99 (above the close: trapped),
  // three times as many on row 100 itself (bought at the close: profit).
  Scene sc(200, 300, kqmovecost::kFlame);
  sc.config.m_nFallbackDays = 200;
  sc.Bar(250, 100, 101, 6000, 100);  // cursor bar: 3,000 on row 100 (its own bottom row gets none)
  sc.Bar(235, 99, 100, 2000);        // 15 bars back: 1,000 on row 99
  ASSERT_EQ(sc.Calc(250), 1);
  const CGraphics::MoveCostDetail& d = *CGraphics::GetMoveCostDetail();
  EXPECT_EQ(d.m_lDate, 20240250);
  EXPECT_EQ(d.m_fCloseRow, 100.0f);
  EXPECT_FLOAT_EQ(d.m_fProfit, 0.75f);
  // Chips older than 10 days: the 15-day bar's quarter; older than 20: none, which ends
  // the list.
  EXPECT_FLOAT_EQ(d.m_fFlame[0], 25.0f);
  EXPECT_EQ(d.m_fFlame[1], 0.0f);
  EXPECT_DOUBLE_EQ(sc.config.m_dMax, 3000.0);

  Scene act(200, 300, kqmovecost::kActivity);
  act.config.m_nFallbackDays = 200;
  act.Bar(250, 100, 101, 6000, 100);
  act.Bar(235, 99, 100, 2000);
  ASSERT_EQ(act.Calc(250), 1);
  const CGraphics::MoveCostDetail& a = *CGraphics::GetMoveCostDetail();
  EXPECT_FLOAT_EQ(a.m_fProfit, 0.75f);
  // Bought within 10 days: the cursor bar's three quarters; within 20 days: all, which ends
  // the list.
  EXPECT_FLOAT_EQ(a.m_fActive[0], 75.0f);
  EXPECT_EQ(a.m_fActive[1], 0.0f);
}

TEST(MoveCost, ATallChartGrowsTheBufferOnce) {
  Scene tall(1500, 300);
  tall.Capital(0);
  tall.Bar(10, 1390, 1500, 111000);  // down to the chart's bottom row
  ASSERT_EQ(tall.Calc(10), 1);
  ASSERT_GE(tall.Rows().Rows(), 1500);
  EXPECT_DOUBLE_EQ(tall.Rows().At(0, 1499), 1000.0);
  EXPECT_DOUBLE_EQ(tall.Rows().At(0, 1390), 1000.0);
  const double* storage = tall.Rows().Layer(0);
  // Later computations, on this chart or a smaller one, keep the storage and clear it.
  ASSERT_EQ(tall.Calc(10), 1);
  Scene small(200, 300);
  small.Capital(0);
  small.Bar(10, 0, 10, 1100);
  ASSERT_EQ(small.Calc(10), 1);
  EXPECT_EQ(small.Rows().Layer(0), storage);
  EXPECT_EQ(small.Rows().At(0, 1499), 0.0);
  EXPECT_DOUBLE_EQ(small.Rows().At(0, 9), 100.0);
}

TEST(MoveCost, StoredSettingsAreTakenOnlyWhole) {
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / "movecost_profile_test.ini";
  std::filesystem::remove(ini);
  const std::string iniPath = ini.string();
  CGraphics::BvqMoveCostData& user = *CGraphics::GetBvqMoveData();
  const CGraphics::BvqMoveCostData saved = user;
  EXPECT_EQ(CGraphics::BvqMoveCostData::Save(), 0);  // no application, no profile
  {
    CWinApp app("MoveCostProfile");
    app.m_pszProfileName = iniPath.c_str();
    EXPECT_EQ(CGraphics::BvqMoveCostData::Load(), 0);  // nothing stored yet

    user.m_nMode = 2;
    user.m_nFlameDays[0] = 7;
    user.m_nActiveCount = 3;
    ASSERT_EQ(CGraphics::BvqMoveCostData::Save(), 1);
    user = CGraphics::BvqMoveCostData();
    ASSERT_EQ(CGraphics::BvqMoveCostData::Load(), 1);
    EXPECT_EQ(user.m_nMode, 2);
    EXPECT_EQ(user.m_nFlameDays[0], 7);
    EXPECT_EQ(user.m_nActiveCount, 3);

    // A shorter or longer value is not the record: the current settings stay.
    for (UINT bytes : {140u, 152u}) {
      std::vector<BYTE> other(bytes, 0x11);
      ASSERT_TRUE(app.WriteProfileBinary("UserData", "MoveCostData", other.data(), bytes));
      user = CGraphics::BvqMoveCostData();
      EXPECT_EQ(CGraphics::BvqMoveCostData::Load(), 0) << bytes;
      EXPECT_EQ(user.m_nMode, 1) << bytes;
      EXPECT_EQ(user.m_nFlameDays[0], 10) << bytes;
    }
    app.m_pszProfileName = nullptr;
  }
  user = saved;
  std::filesystem::remove(ini);
}

TEST(MoveCost, LayerColoursFollowTheScheme) {
  Scene sc;
  struct Case {
    int64_t scheme;
    int layer;
    COLORREF colour;
  } cases[] = {
      // Flame mountain from 0x0000FF (red 255): the newest chips yellow, older ones redder.
      {kqmovecost::kFlame, 0, RGB(255, 255, 0)},
      {kqmovecost::kFlame, 1, RGB(255, 0, 0)},
      {kqmovecost::kFlame, 10, RGB(255, 252, 0)},
      // Activity from 0xFF0000 (blue 255).
      {kqmovecost::kActivity, 0, RGB(0, 0, 255)},
      {kqmovecost::kActivity, 9, RGB(0, 252, 3)},
      {kqmovecost::kActivity, 10, RGB(0, 255, 0)},
      // Cost bands from 0x202020 step down by 25 a layer, modulo 256; the last layer is
      // the background.
      {kqmovecost::kCostBands, 0, RGB(32, 32, 32)},
      {kqmovecost::kCostBands, 2, RGB(238, 238, 238)},
      {kqmovecost::kCostBands, 10, charttest::SettingsColour(4)},
  };
  for (const Case& c : cases) {
    GetZetPublicData()->RemoveStyle(kqmovecost::kFlame | kqmovecost::kCostBands | kqmovecost::kActivity);
    GetZetPublicData()->AddStyle(c.scheme);
    CGraphics::SetMoveCostParam();
    CGraphics::MoveCostParamArray& params = *CGraphics::GetMoveCostParamArray();
    ASSERT_EQ(params.m_ayParam.GetSize(), 11);
    EXPECT_EQ(params.m_ayParam[c.layer]->m_cIndex, c.layer);
    EXPECT_EQ(params.m_ayParam[c.layer]->m_lColor, c.colour) << c.scheme << " layer " << c.layer;
  }
}

// What the painting drew, by the recorder.
struct Painted {
  std::vector<std::string> texts;
  std::vector<COLORREF> textColours;
  std::vector<std::vector<long long>> segments;  // x, y of a MoveToEx and of the LineTo after it
};

Painted Paint(Scene& sc, CRect panel) {
  CGraphics::SetMoveCostParam();
  Painted p;
  int result = -1;
  const auto& calls = sc.s.Paint(
      [&] { result = sc.s.g.PaintMoveCost(sc.config, *CGraphics::GetMoveCostParamArray(), panel, &sc.data, 0); });
  EXPECT_EQ(result, sc.config.m_bValid ? 1 : 0);
  for (size_t i = 0; i < calls.size(); ++i) {
    if (!calls[i].text.empty()) {
      p.texts.push_back(calls[i].text);
      p.textColours.push_back(calls[i].textColor);
    }
    if (calls[i].name == "LineTo" && i > 0 && calls[i - 1].name == "MoveToEx")
      p.segments.push_back({calls[i - 1].ints[0], calls[i - 1].ints[1], calls[i].ints[0], calls[i].ints[1]});
  }
  return p;
}

TEST(MoveCost, PaintingPlacesRowsLegendAndSummary) {
  for (bool rightThird : {false, true}) {
    Scene sc(200, 300, kqmovecost::kFlame | (rightThird ? kqmovecost::kRightThird : int64_t{0}));
    sc.config.m_nFallbackDays = 200;
    // The newest chips on row 102, a row the flame scheme draws (every third), at the close.
    sc.Bar(250, 102, 103, 6000, 102);
    sc.Bar(235, 99, 100, 2000);
    ASSERT_EQ(sc.Calc(250), 1);
    GetZetPublicData()->GetDataSource()->SetCapital(2.5e7);
    const CRect chart = sc.s.g.GetChartRect();
    CRect panel = chart;
    const Painted p = Paint(sc, panel);

    // Row 102 holds the maximum: it reaches a third of the width leftwards from the right
    // edge, or the whole width rightwards from the left edge.
    const long long reach = rightThird ? static_cast<int>(chart.right - chart.Width() / 3.0) : chart.right;
    const long long origin = rightThird ? chart.right : chart.left;
    bool longest = false;
    ASSERT_FALSE(p.segments.empty());
    for (const auto& s : p.segments) {
      EXPECT_EQ(s[2], origin);
      EXPECT_TRUE(s[1] == chart.top + 99 || s[1] == chart.top + 102) << s[1];
      longest |= s[1] == chart.top + 102 && s[0] == reach;
    }
    EXPECT_TRUE(longest) << rightThird;

    const std::vector<std::string> want = {"10天前25.00%", "成本分布日期：20240250", "获利盘：75.00%", "套牢盘：25.00%",
                                           "流通盘：25.00亿"};
    EXPECT_EQ(p.texts, want) << rightThird;
  }

  // The capital's forms.
  struct Case {
    double capital;
    const char* text;
  } capitals[] = {
      {-2147483648.0, "流通盘：-"}, {KQ_NO_VALUE, "流通盘：-"}, {10000, "流通盘：100.00万"}, {3.5e6, "流通盘：3.50亿"}};
  for (const Case& c : capitals) {
    Scene sc(200, 300, kqmovecost::kActivity);
    sc.config.m_nFallbackDays = 200;
    sc.Bar(250, 100, 101, 6000, 100);
    sc.Bar(235, 99, 100, 2000);
    ASSERT_EQ(sc.Calc(250), 1);
    GetZetPublicData()->GetDataSource()->SetCapital(c.capital);
    CRect panel = sc.s.g.GetChartRect();
    const Painted p = Paint(sc, panel);
    ASSERT_FALSE(p.texts.empty());
    EXPECT_EQ(p.texts.front(), "10天内75.00%");
    // Black cannot be read on the newest layer's deep blue.
    EXPECT_EQ(p.textColours.front(), RGB(255, 255, 255));
    EXPECT_EQ(p.texts.back(), c.text);
  }

  // The cost bands have neither legend nor summary; an invalid configuration paints nothing.
  Scene bands(200, 300, kqmovecost::kCostBands);
  bands.config.m_nFallbackDays = 100;
  bands.Bar(250, 100, 101, 6000, 100);
  ASSERT_EQ(bands.Calc(250), 1);
  CRect panel = bands.s.g.GetChartRect();
  EXPECT_TRUE(Paint(bands, panel).texts.empty());
  bands.config.m_bValid = 0;
  const Painted none = Paint(bands, panel);
  EXPECT_TRUE(none.segments.empty());
}

}  // namespace
