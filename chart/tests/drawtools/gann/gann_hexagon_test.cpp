// The Gann hexagon as facts: the numbers of its rings, the 720 written of 816, the date
// lines of 21 March and 21 June, the start number, the marks a double click cycles, the
// title and the parameters through the view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../graphics/drawing_test_support.h"
#include "DrawGannHexagon.h"
#include "TestView.h"

namespace {

constexpr int kSize = 700;

class ParamView : public CTestView {
 public:
  int SetGannParam(long code, void* record) override {
    codes.push_back(code);
    if (code == 113) {
      seen = *static_cast<GannHexagonParam*>(record);
      *static_cast<GannHexagonParam*>(record) = give;
    }
    return 1;
  }
  std::vector<long> codes;
  GannHexagonParam seen, give;
};

class GannHexagon : public ::testing::Test {
 protected:
  void SetUp() override {
    charttest::SettingsWithFormulas();
    hex_.SetRect(CRect(0, 0, kSize, kSize + 20));
  }
  void Paint() {
    CRect all(0, 0, kSize, kSize + 20);
    hex_.Draw(raster_.dc(), all);
  }
  CDrawGannHexagon hex_;
  charttest::Raster raster_{kSize, kSize + 20};
};

}  // namespace

TEST_F(GannHexagon, RingsHoldSixINumbersToEightHundredSixteen) {
  EXPECT_EQ(CDrawGannHexagon::Fun(6, 0), 1);
  EXPECT_EQ(CDrawGannHexagon::Fun(6, 1), 7);
  EXPECT_EQ(CDrawGannHexagon::Fun(6, 15), 721);
  hex_.CalcData();
  std::vector<int> seen(817, 0);
  for (int i = 1; i <= 16; ++i) {
    const int first = 1 + 3 * i * (i - 1);
    EXPECT_EQ(hex_.GetSide(i, 0)->m_pCell[0].m_nNum, first) << i;
    EXPECT_EQ(hex_.GetSide(i, 5)->m_pCell[i - 1].m_nNum, first + 6 * i - 1) << i;
    for (int s = 0; s < 6; ++s)
      for (int j = 0; j < i; ++j) ++seen.at(hex_.GetSide(i, s)->m_pCell[j].m_nNum);
  }
  for (int n = 1; n <= 816; ++n) EXPECT_EQ(seen[n], 1) << n;
  // Ring 1's six cells sit on its vertices, the first at 60 degrees.
  const int r = hex_.GetRadius();
  EXPECT_EQ(r, 350);
  const CPoint c = hex_.GetCenterPoint();
  const CPoint one = hex_.GetCellPoint(1, 0, 1);
  EXPECT_NEAR(one.x - c.x, r / 16.0 * 0.5, 1.5);
  EXPECT_NEAR(c.y - one.y, r / 16.0 * std::sqrt(3.0) / 2, 1.5);
}

TEST_F(GannHexagon, NumbersPastSevenHundredTwentyAreNotWritten) {
  Paint();
  int written = 0, past = 0;
  for (int i = 1; i <= 16; ++i)
    for (int s = 0; s < 6; ++s)
      for (int j = 0; j < i; ++j) {
        const auto& cell = hex_.GetSide(i, s)->m_pCell[j];
        const bool has = !CRect(cell.m_rect).IsRectEmpty();
        if (cell.m_nNum <= 720) written += has;
        else past += has;
      }
  EXPECT_EQ(written, 720);
  EXPECT_EQ(past, 0);
}

TEST_F(GannHexagon, DateLinesOfMarchAndJune) {
  const struct {
    int date;
    int angles[6];
  } rows[] = {{20250321, {0, 90, 180, 270, 120, 240}}, {20260621, {90, 180, 270, 360, 210, 330}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.date);
    hex_.SetDateTime(row.date);
    hex_.SetCalc(0);
    Paint();
    int got[6];
    hex_.GetDateLineAngles(got);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k] % 360, row.angles[k] % 360) << k;
    // The cross shows in its blue between the rings; the yellow lines at their angles.
    const CPoint c = hex_.GetCenterPoint();
    // Points of 19 along a line from the centre to the outline in the colour: the rings
    // cross it, and along a vertex the numbers sit on it.
    auto along = [&](int degrees, COLORREF colour) {
      const double a = degrees * 3.14159265358979 / 180;
      int n = 0;
      for (int k = 1; k < 20; ++k) {
        const double d = hex_.OutlineDistance(degrees) * k / 20;
        n += raster_.Pixel(c.x + (int)std::lround(d * std::cos(a)), c.y - (int)std::lround(d * std::sin(a))) == colour;
      }
      return n;
    };
    for (int k = 0; k < 4; ++k) EXPECT_GE(along(row.angles[k], RGB(30, 116, 162)), 6) << row.angles[k];
    for (int k = 4; k < 6; ++k) EXPECT_GE(along(row.angles[k], RGB(255, 255, 0)), 6) << row.angles[k];
    EXPECT_EQ(along(row.angles[0] + 45, RGB(30, 116, 162)), 0);
    EXPECT_EQ(along(row.angles[0] + 45, RGB(255, 255, 0)), 0);
  }
  // The lines end on the outline: a vertex at 0 degrees, a side's middle at 30.
  EXPECT_NEAR(hex_.OutlineDistance(0), 350, 1e-9);
  EXPECT_NEAR(hex_.OutlineDistance(30), 350 * std::cos(3.14159265358979 / 6), 1e-6);
  EXPECT_NEAR(hex_.OutlineDistance(-30), 350 * std::cos(3.14159265358979 / 6), 1e-6);
  hex_.SetDateTime(-1);
  hex_.SetCalc(0);
  hex_.CalcData();
  EXPECT_EQ(hex_.GetDateAngle(), 0);
}

TEST_F(GannHexagon, MarksCycleAndSurviveANewStart) {
  hex_.SetBase(100);
  hex_.SetUint(0.1f);
  Paint();
  EXPECT_EQ(hex_.GetStartNum(), 10);
  const auto* cell = &hex_.GetSide(2, 1)->m_pCell[0];  // number 9
  ASSERT_EQ(cell->m_nNum, 9);
  const CPoint at = CRect(cell->m_rect).CenterPoint();
  for (int want : {1, 2, 0}) {
    EXPECT_EQ(hex_.SetCurSel(1, at), 1);
    EXPECT_EQ(cell->m_nState & CDrawGannHexagon::kMarkMask, want);
  }
  EXPECT_EQ(hex_.SetCurSel(1, CPoint(2, kSize + 18)), 0) << "off every number";
  hex_.SetCurSel(1, at);
  // A new start moves the red number; the mark stays.
  hex_.SetBase(90);
  hex_.SetCalc(0);
  Paint();
  EXPECT_EQ(hex_.GetStartNum(), 9);
  EXPECT_EQ(cell->m_nState, 1 | CDrawGannHexagon::kStartFlag);
  EXPECT_EQ(hex_.GetSide(2, 1)->m_pCell[1].m_nState, 0) << "number 10";
}

TEST_F(GannHexagon, TitleAndParameters) {
  ParamView view;
  hex_.SetParent(&view);
  hex_.SetBase(12.34f);
  hex_.SetUint(0.1f);
  hex_.SetDateTime(20260105);
  hex_.SetDecimal(3);
  EXPECT_EQ(std::string(hex_.GetTitle()), "江恩六角  起始时间:20260105   起始价格:12.340   变换系数:0.100");
  EXPECT_NE(hex_.GetStartTime(), -1);
  view.give = {20, 2, 20260321};
  EXPECT_EQ(hex_.SetParame(), 1);
  EXPECT_EQ(view.codes, std::vector<long>{113});
  EXPECT_NEAR(view.seen.m_dStart, 12.34, 1e-5);
  EXPECT_EQ(view.seen.m_nDate, 20260105);
  EXPECT_FLOAT_EQ(hex_.GetBase(), 20);
  EXPECT_FLOAT_EQ(hex_.GetUint(), 2);
  EXPECT_EQ(hex_.GetDateTime(), 20260321);
  EXPECT_EQ(hex_.GetStartTime(), -1);
  hex_.CalcData();
  EXPECT_EQ(hex_.GetStartNum(), 40);
  EXPECT_EQ(hex_.GetDateAngle(), 0);
}
