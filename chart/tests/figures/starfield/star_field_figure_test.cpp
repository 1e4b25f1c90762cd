// The star-field figure over a page's stars: value ranges, pixel and value, the stars found
// a point and the one a double click chooses.
#include <gtest/gtest.h>

#include <vector>

#include "AnalisysObjData.h"
#include "CutStarField.h"
#include "DrawTStarField.h"

namespace {

// Checks the star-field figure against stars held in memory, with no window or drawing. Each
// fixture test builds a vector of stars and lends it to the page, and the figure reads them
// through its parent link. CalculateMaxMinValue must follow each change of stars before anything
// is mapped or looked up, because pixels, values and hits depend on the ranges it leaves. The last
// test stands apart and creates the figure by its class name.
class StarPage : public CCutStarField {
 public:
  // The stars belong to the test's vector, so the pointer is dropped before the base destructor
  // runs.
  ~StarPage() override { m_pStars = nullptr; }
  // Borrows the vector's storage without copying: the vector must outlive its use here and must
  // not grow, or the pointer dangles.
  void Give(std::vector<StarFieldItem>& stars, long xColumn = 11157, long yColumn = 10049) {
    m_pStars = stars.data();
    m_nStars = (int)stars.size();
    m_lXColumn = xColumn;
    m_lYColumn = yColumn;
  }
};

// A fixed chart rectangle: values live in 108..508 x 108..308 (8 pixels inside).
class Figure : public CDrawTStarField {
 public:
  CRect GetChartRect() override { return CRect(100, 100, 516, 316); }
};

// Keeps the listed order, so tests can identify a found star by its address, as in &stars[2].
std::vector<StarFieldItem> Stars(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<StarFieldItem> out;
  for (auto [x, y] : xy) {
    StarFieldItem s;
    s.m_xValue.m_dData = x;
    s.m_yValue.m_dData = y;
    out.push_back(s);
  }
  return out;
}

class StarFieldFigure : public ::testing::Test {
 protected:
  void SetUp() override { figure.SetParentObj(&page); }
  // Declared before the figure so that it is destroyed after it; the figure holds a pointer to
  // this page.
  StarPage page;
  Figure figure;
};

TEST_F(StarFieldFigure, RangesWidenASingleStarAndHoldPercentChangeToElevenPointOne) {
  struct Case {
    std::vector<StarFieldItem> stars;
    long xColumn, yColumn;
    double xMin, xMax, yMin, yMax;
  } cases[] = {
      {Stars({{5, 2}}), 11157, 10049, 5, 6, 2, 3},
      {Stars({{-30, 1}, {4, 9}, {25, 3}}), 10057, 10049, -11.1, 11.1, 1, 9},
      {Stars({{1, -30}, {2, 25}}), 11157, 10057, 1, 2, -11.1, 11.1},
  };
  for (Case& c : cases) {
    page.Give(c.stars, c.xColumn, c.yColumn);
    figure.CalculateMaxMinValue(-1, -1);
    EXPECT_DOUBLE_EQ(figure.m_dXMin, c.xMin);
    EXPECT_DOUBLE_EQ(figure.m_dXMax, c.xMax);
    EXPECT_DOUBLE_EQ(figure.m_dYMin, c.yMin);
    EXPECT_DOUBLE_EQ(figure.m_dYMax, c.yMax);
  }
  std::vector<StarFieldItem> none;
  page.Give(none);
  figure.CalculateMaxMinValue(-1, -1);
  // The last case left 2 here, so 0 shows that an empty page resets the range.
  EXPECT_EQ(figure.m_dXMax, 0);
  EXPECT_EQ(figure.CountHoriPoints(), 0);
}

TEST_F(StarFieldFigure, EqualXValuesAreOneHorizontalPoint) {
  auto stars = Stars({{1, 1}, {1, 5}, {2, 3}, {3, 3}, {3, 4}});
  page.Give(stars);
  EXPECT_EQ(figure.CountHoriPoints(), 3);
}

TEST_F(StarFieldFigure, PixelsAndValuesMapBothWaysInsideTheEightPixelInset) {
  auto stars = Stars({{0, 0}, {400, 200}});
  page.Give(stars);
  figure.CalculateMaxMinValue(-1, -1);
  // One unit is one pixel here and y grows upwards: 108 + 100 = 208 and 308 - 50 = 258.
  EXPECT_EQ(figure.ValueToDoc(CDoublePoint(100, 50)), CPoint(208, 258));
  const CDoublePoint v = figure.DocToValue(CPoint(208, 258));
  EXPECT_DOUBLE_EQ(v.x, 100);
  EXPECT_DOUBLE_EQ(v.y, 50);
  // Outside the inset the pixel is clamped to its edge; a value below the range maps to 0.
  EXPECT_DOUBLE_EQ(figure.DocToValue(CPoint(101, 101)).y, 200);
  EXPECT_EQ(figure.ValueToDoc(CDoublePoint(-1, -1)), CPoint(0, 0));
}

TEST_F(StarFieldFigure, ADoubleClickChoosesTheNearerStarAndTheFirstOnATie) {
  // Value and pixel units are equal here: x 0..400, y 0..200 over 400 x 200 pixels.
  auto stars = Stars({{0, 0}, {100, 100}, {104, 100}, {108, 100}, {400, 200}});
  page.Give(stars);
  figure.CalculateMaxMinValue(-1, -1);
  CArray<StarFieldItem*, StarFieldItem*> found;
  // The stars at 100, 104 and 108 are all within reach of 103, at distances 3, 1 and 5.
  ASSERT_EQ(figure.GetSelectedStars(found, CDoublePoint(103, 100)), 3);
  EXPECT_EQ(CDrawTStarField::NearestStar(found, CDoublePoint(103, 100)), &stars[2]);
  EXPECT_EQ(CDrawTStarField::NearestStar(found, CDoublePoint(102, 100)), &stars[1]) << "a tie goes to the first";
  EXPECT_EQ(CDrawTStarField::NearestStar(found, CDoublePoint(106, 100)), &stars[2]);

  // The click at 107 is 1 from the star at 108 and 3 from the one at 104, so only stars[3] gets
  // the 0x100 selection flag.
  EXPECT_EQ(figure.MouseDBDown(0, figure.ValueToDoc(CDoublePoint(107, 100)), nullptr), 1);
  EXPECT_TRUE(stars[3].m_nFlags & 0x100);
  EXPECT_EQ(figure.MouseDBDown(0, figure.ValueToDoc(CDoublePoint(250, 20)), nullptr), 0) << "no star there";
  EXPECT_TRUE(stars[3].m_nFlags & 0x100) << "an empty click keeps the selection";
  EXPECT_FALSE(stars[2].m_nFlags & 0x100);
}

TEST_F(StarFieldFigure, APointOutsideTheChartSelectsNothingInPixelForm) {
  auto stars = Stars({{0, 0}, {400, 200}});
  page.Give(stars);
  figure.CalculateMaxMinValue(-1, -1);
  CArray<StarFieldItem*, StarFieldItem*> found;
  EXPECT_EQ(figure.GetSelectedStars(found, CPoint(108, 308)), 1);
  EXPECT_EQ(figure.GetSelectedStars(found, CPoint(99, 308)), 0);
  // The previous call had found one star; a miss must also empty the list.
  EXPECT_EQ(found.GetSize(), 0);
  // The same value point (clamped) finds the star.
  EXPECT_EQ(figure.GetSelectedStars(found, figure.DocToValue(CPoint(99, 308))), 1);
}

TEST_F(StarFieldFigure, ClampedPercentChangesAreFoundAtTheRangeEdge) {
  auto stars = Stars({{-30, 5}, {0, 50}, {30, 100}});
  page.Give(stars, 10057, 10049);
  figure.CalculateMaxMinValue(-1, -1);
  CArray<StarFieldItem*, StarFieldItem*> found;
  // The star at 30 is matched at its clamped position, 11.1, not at its raw value.
  ASSERT_EQ(figure.GetSelectedStars(found, CDoublePoint(11.1, 100)), 1);
  EXPECT_EQ(found[0], &stars[2]);
  ASSERT_EQ(figure.GetSelectedStars(found, CDoublePoint(-11.1, 5)), 1);
  EXPECT_EQ(found[0], &stars[0]);
}

TEST(StarFieldClass, IsMadeByItsNameWithTheFigureDefaults) {
  CRuntimeClass* rc = CRuntimeClass::FromName("CDrawTStarField");
  ASSERT_NE(rc, nullptr);
  CObject* made = rc->CreateObject();
  auto* figure = dynamic_cast<CDrawTStarField*>(made);
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(figure->IsKindOfThis());
  EXPECT_EQ(figure->m_nHoriCellNum, 4);
  EXPECT_EQ(figure->m_nVertCellNum, 10);
  delete made;
}

}  // namespace
