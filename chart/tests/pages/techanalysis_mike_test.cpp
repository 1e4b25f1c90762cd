// The MIKE levels against values worked out by hand, the life of their curves, and the
// settings section the per-period parameters are read from.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <windows.h>

#include "FinanceData.h"
#include "KqConfigBase.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

namespace {

StockDay Bar(int high, int low, int close) {
  StockDay d{};
  d.m_lMaxPrice = high;
  d.m_lMinPrice = low;
  d.m_lClosePrice = close;
  d.m_lOpenPrice = close;
  return d;
}

// Bars 0-24 are alike (high 12000, low 10000, close 11000: typical 11000), bar 25 jumps
// (typical 45001 / 3 = 15000 truncated), bar 26 closes at 14000. Bar 25 sees only the alike
// bars; bar 26 sees bars 1-25.
TEST(TechAnalysisMike, LevelsOfTheBarsBeforeAsWorkedOut) {
  std::vector<StockDay> bars(25, Bar(12000, 10000, 11000));
  bars.push_back(Bar(20000, 10000, 15001));
  bars.push_back(Bar(13000, 12000, 14000));
  CTechAnalysisMIKE mike;
  mike.SetValueNumber(static_cast<int>(bars.size()));
  mike.CalculateValue(bars.data(), 0, static_cast<int>(bars.size()));

  // HH 12000, LL 10000, S 275000 at bar 25; HH 20000, LL 10000, S 279000 at bar 26.
  const int expected[][7] = {
      {12000, 13000, 14000, 10000, 9000, 8000, 15001},
      {12320, 21160, 30000, 2320, 1160, 0, 14000},
  };
  for (int p = 0; p < 25; ++p)
    for (int c = 0; c < 7; ++c) ASSERT_EQ(mike.GetCurveData(c)[p], 0) << "bar " << p << " curve " << c;
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 7; ++c)
      EXPECT_EQ(mike.GetCurveData(c)[25 + row], expected[row][c]) << "bar " << 25 + row << " curve " << c;
}

TEST(TechAnalysisMike, CurvesComeWithTheSizeAndGoWithTheObject) {
  std::vector<StockDay> bars(30, Bar(12000, 10000, 11000));
  CTechAnalysisMIKE mike;
  // Nothing sized yet: nothing to write into.
  mike.CalculateValue(bars.data(), 0, 30);
  EXPECT_EQ(mike.GetCurves(), 0);

  mike.SetValueNumber(30);
  ASSERT_EQ(mike.GetCurves(), 7);
  std::vector<int32_t*> curves;
  for (int c = 0; c < 7; ++c) {
    curves.push_back(mike.GetCurveData(c));
    ASSERT_NE(::GlobalHandle(curves.back()), nullptr) << "curve " << c << " is a global block";
  }
  // A range past the sized bars is refused.
  mike.CalculateValue(bars.data(), 0, 31);
  EXPECT_EQ(mike.GetCurveData(6)[29], 0);

  mike.DestroyObj();
  EXPECT_EQ(mike.GetCurves(), 0);
  EXPECT_EQ(mike.GetCurveData(0), nullptr);
  EXPECT_EQ(mike.GetDataCount(), 0);
  for (int32_t* curve : curves) EXPECT_EQ(::GlobalHandle(curve), nullptr) << "freed";
  ZetDrawData min, max;
  mike.GetMaxMinValue(min, max);
  EXPECT_EQ(max.m_dData, TECH_EMPTY_MAX);
  EXPECT_EQ(min.m_dData, TECH_EMPTY_MIN);
}

// The parameter values of a period come from the section named by the formula, cut to the
// 15 characters the key holds.
TEST(TechAnalysisMike, PeriodParametersFromTheFormulaSection) {
  const CString saved = g_strProfile;
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / "techanalysis_mike_test.ini";
  std::filesystem::remove(ini);
  g_strProfile = ini.string().c_str();
  ::WritePrivateProfileString("MIKE", "日线", "13;", g_strProfile);
  ::WritePrivateProfileString("ABCDEFGHIJKLMNO", "周线", "9;4;", g_strProfile);

  CTechAnalysisMIKE mike;
  mike.SetPeriod("日线");
  EXPECT_EQ(mike.GetMaxParam(), 13);
  EXPECT_EQ(mike.GetPeriod(), "日线");

  CTechAnalysisMIKE renamed;
  renamed.Create("ABCDEFGHIJKLMNOPQRST", 0, 0, 0);
  renamed.SetPeriod("周线");
  EXPECT_EQ(renamed.GetMaxParam(), 9) << "one parameter slot: the first value";
  renamed.SetPeriod("月线");  // nothing stored: the period stays
  EXPECT_EQ(renamed.GetPeriod(), "周线");

  std::filesystem::remove(ini);
  g_strProfile = saved;
}

}  // namespace
