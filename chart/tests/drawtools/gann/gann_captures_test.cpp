// Pictures of both Gann diagrams as the page shows them, written to build/captures/chart/:
// the 9 x 9 square in prices and the hexagon with its date lines and a marked number.
#include <gtest/gtest.h>

#include "../../graphics/drawing_test_support.h"
#include "DrawGannHexagon.h"
#include "DrawGannSquare.h"
#include "PublicData.h"

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 640;

}  // namespace

TEST(GannCaptures, TheNineByNineSquare) {
  charttest::SettingsWithFormulas();
  CDrawGannSquare::SetShowNum(0);
  CDrawGannSquare g;
  g.SetBase(12.34f);
  g.SetUint(0.1f);
  charttest::Raster r(kWidth, kHeight);
  CRect all(0, 0, kWidth, kHeight);
  g.Draw(r.dc(), all);
  const CPoint centre = CRect(g.GetCell(1)->m_rect).CenterPoint();
  g.SetCurSel(1, CRect(g.GetCell(30)->m_rect).CenterPoint());
  g.Draw(r.dc(), all);
  ASSERT_TRUE(r.Capture("gann_square"));
  EXPECT_EQ(CDrawGannSquare::IsPriceFit(), 1);
  // The centre cell in its red, the centre row in cyan, a diagonal in blue, the pick in violet.
  const CRect one(g.GetCell(1)->m_rect);
  EXPECT_EQ(r.Pixel(one.left + 3, one.top + 3), RGB(200, 0, 0));
  EXPECT_EQ(r.Pixel(CRect(g.GetCell(2)->m_rect).left + 3, centre.y + 12), RGB(0, 200, 200));
  EXPECT_EQ(r.Pixel(CRect(g.GetCell(3)->m_rect).left + 3, CRect(g.GetCell(3)->m_rect).top + 3), RGB(0, 0, 200));
  const CRect picked(g.GetCell(30)->m_rect);
  EXPECT_EQ(r.Pixel(picked.left + 3, picked.top + 3), RGB(200, 100, 255));
  // The title's frame line along its bottom row; the grid below it.
  EXPECT_LT(CRect(g.GetCell(81)->m_rect).bottom, kHeight);
  EXPECT_GT(CRect(g.GetCell(17)->m_rect).top, CDrawGannBase::kTitleHeight);
}

TEST(GannCaptures, TheHexagon) {
  charttest::SettingsWithFormulas();
  CDrawGannHexagon g;
  g.SetBase(123.4f);
  g.SetUint(1.0f);
  g.SetDateTime(20260621);
  charttest::Raster r(kWidth, kHeight);
  CRect all(0, 0, kWidth, kHeight);
  g.Draw(r.dc(), all);
  const auto& marked = g.GetSide(5, 2)->m_pCell[1];
  g.SetCurSel(1, CRect(marked.m_rect).CenterPoint());
  g.Draw(r.dc(), all);
  ASSERT_TRUE(r.Capture("gann_hexagon"));
  EXPECT_EQ(g.GetStartNum(), 123);
  EXPECT_EQ(marked.m_nState & CDrawGannHexagon::kMarkMask, 1);
}

TEST(GannCaptures, ATwentyFiveSquareOfSupportLevelsFallsBackToNumbers) {
  charttest::SettingsWithFormulas();
  CDrawGannSquare::SetShowNum(0);
  CDrawGannSquare g;
  ASSERT_TRUE(g.SetXCell(25) && g.SetYCell(25));
  g.SetCalcType(1);
  g.SetSortType(1);
  g.SetBase(1234.56f);
  g.SetUint(1.0f);
  charttest::Raster r(kWidth, kHeight);
  CRect all(0, 0, kWidth, kHeight);
  g.Draw(r.dc(), all);
  ASSERT_TRUE(r.Capture("gann_square_25_numbers"));
  EXPECT_EQ(CDrawGannSquare::IsPriceFit(), 0);
  const std::string title = g.GetTitle().GetString();
  EXPECT_NE(title.find("支撑位   普通排列   显示编号"), std::string::npos) << title;
  EXPECT_STREQ(g.GetCell(625)->m_szPrice, "610.560");
}
