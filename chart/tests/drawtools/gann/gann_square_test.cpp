// The Gann square as facts: its numbering in both arrangements, a cell's price, degrees
// and percent for resistance and support, the grid's cells under zoom and pan, the labels
// that fall back to numbers, and the parameters through the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../graphics/drawing_test_support.h"
#include "DrawGannSquare.h"
#include "MouseTipTextInfo.h"
#include "TestView.h"

namespace {

// The numbers row by row from the top.
std::vector<std::vector<int>> Grid(const CDrawGannSquare& g) {
  // The outer index is the row and the inner one the column, while GetNum takes the column first.
  std::vector<std::vector<int>> rows(g.GetYCell(), std::vector<int>(g.GetXCell()));
  for (int r = 0; r < g.GetYCell(); ++r)
    for (int c = 0; c < g.GetXCell(); ++c) rows[r][c] = g.GetNum(c, r);
  return rows;
}

// Returns a square already laid out: the counts, arrangement and rectangle are set before
// CalcData, which numbers and places the cells from them. The count has to be odd and within the
// accepted range, or the expectation inside fails.
std::unique_ptr<CDrawGannSquare> Square(int cells, char sort, CRect rect = CRect(0, 0, 520, 520)) {
  auto g = std::make_unique<CDrawGannSquare>();
  EXPECT_TRUE(g->SetXCell(cells) && g->SetYCell(cells));
  g->SetSortType(sort);
  g->SetRect(rect);
  g->CalcData();
  return g;
}

// A view that answers the parameter dialog as the user would.
class ParamView : public CTestView {
 public:
  // Plays the dialog by copying the record into seen and then overwriting it with give. With
  // answer 0 it acts as a cancel and leaves the record untouched, though the code is still logged.
  int SetGannParam(long code, void* record) override {
    codes.push_back(code);
    if (code == 112 && answer) {
      // The copy must come first, since the next statement replaces what the square passed in.
      seen = *static_cast<GannSquareParam*>(record);
      *static_cast<GannSquareParam*>(record) = give;
    }
    return answer;
  }
  std::vector<long> codes;
  int answer = 1;
  GannSquareParam seen, give;
};

}  // namespace

TEST(GannSquare, NumbersBothArrangements) {
  const auto spiral = Square(5, 0);
  // The spiral starts with 1 in the centre, puts 2 to its right and 3 above that, then runs
  // anticlockwise. Each ring closes at its bottom right corner on an odd square: 9, then 25.
  EXPECT_EQ(Grid(*spiral), (std::vector<std::vector<int>>{{17, 16, 15, 14, 13},
                                                          {18, 5, 4, 3, 12},
                                                          {19, 6, 1, 2, 11},
                                                          {20, 7, 8, 9, 10},
                                                          {21, 22, 23, 24, 25}}));
  const auto plain = Square(5, 1);
  // The plain arrangement fills each column from the bottom up before moving right, so with 5
  // cells the bottom row steps 1, 6, 11 and the top row 5, 10, 15.
  const auto p = Grid(*plain);
  EXPECT_EQ(p[4], (std::vector<int>{1, 6, 11, 16, 21}));
  EXPECT_EQ(p[0], (std::vector<int>{5, 10, 15, 20, 25}));

  // Each pair is column, then row. In the 9 x 9 spiral the centre is {4, 4} and 81 lies bottom
  // right; in the plain one 1 lies bottom left and 81 top right.
  const struct {
    char sort;
    int one[2], two[2], last[2];
  } nines[] = {{0, {4, 4}, {5, 4}, {8, 8}}, {1, {0, 8}, {0, 7}, {8, 0}}};
  for (const auto& n : nines) {
    SCOPED_TRACE(int(n.sort));
    const auto g = Square(9, n.sort);
    EXPECT_EQ(g->GetNum(n.one[0], n.one[1]), 1);
    EXPECT_EQ(g->GetNum(n.two[0], n.two[1]), 2);
    EXPECT_EQ(g->GetNum(n.last[0], n.last[1]), 81);
    // Every number once.
    std::vector<int> seen(82, 0);
    // The 82 slots make 81 a valid index, and at() throws on a number outside 0 to 81 instead of
    // writing past the vector.
    for (const auto& row : Grid(*g))
      for (int v : row) ++seen.at(v);
    EXPECT_EQ(seen[0], 0);
    for (int v = 1; v <= 81; ++v) EXPECT_EQ(seen[v], 1) << v;
  }
}

TEST(GannSquare, CellsRefuseEvenAndOutOfRangeCounts) {
  CDrawGannSquare g;
  // A refused count returns 0 and leaves the earlier one in place, here the default of 9.
  for (int bad : {0, -3, 8, 27}) EXPECT_EQ(g.SetXCell(bad), 0) << bad;
  EXPECT_EQ(g.GetXCell(), 9);
  EXPECT_EQ(g.SetXCell(25), 1);
  EXPECT_EQ(g.SetYCell(24), 0);
}

TEST(GannSquare, PricesDegreesAndPercentOfACell) {
  // Cell 3 is two steps from the start of 10, so it is 10 + 2 * 0.5 = 11 or 10 - 2 * 0.5 = 9,
  // which is 10 percent up or down. The maximum is cell 81 at 50 when prices rise, and the start
  // itself when they fall.
  const struct {
    char calc;
    const char* price;
    float percent;
    float max;
  } rows[] = {{0, "11.000", 10.0f, 10.0f + 80 * 0.5f}, {1, "9.000", -10.0f, 10.0f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.calc));
    CDrawGannSquare g;
    g.SetBase(10);
    g.SetUint(0.5f);
    g.SetCalcType(r.calc);
    g.SetRect(CRect(0, 0, 470, 470));
    g.CalcData();
    const CDrawGannSquare::CellParam* cell = g.GetCell(3);
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->m_szPrice, r.price);
    EXPECT_FLOAT_EQ(cell->m_fDegree, 0.72f);
    EXPECT_NEAR(cell->m_fPercent, r.percent, 1e-4);
    EXPECT_FLOAT_EQ(g.GetMaxData(), r.max);
    // The tip over the cell says the same.
    MouseTipTextInfo tip;
    CPoint at = CRect(cell->m_rect).CenterPoint();
    ASSERT_EQ(g.GetTipText(&tip, 0, at), 1);
    EXPECT_EQ(tip.m_strTitle, "江恩工具");
    const std::string want = std::string("编号：3\r\n数据：") + r.price + "\r\n度数：0.72\r\n百分比：" +
                             (r.calc ? "-10.00%" : "10.00%");
    EXPECT_EQ(std::string(tip.m_strText), want);
  }
  // A start of 0 counts as 1 for the percent; a price-less square has no prices.
  CDrawGannSquare zero;
  zero.SetUint(1);
  zero.SetRect(CRect(0, 0, 470, 470));
  zero.CalcData();
  // Cell 2 costs 0 + 1 = 1, and a rise of 1 over the substituted start of 1 gives 100 percent
  // where dividing by 0 would give none.
  EXPECT_NEAR(zero.GetCell(2)->m_fPercent, 100.0f, 1e-4);
  CDrawGannSquare bare;
  bare.SetCrcType(1);
  bare.SetRect(CRect(0, 0, 470, 470));
  bare.CalcData();
  EXPECT_STREQ(bare.GetCell(2)->m_szPrice, "");
}

TEST(GannSquare, CellsFollowZoomAndPan) {
  // A client area of 450 x 450 under the 20-pixel title: 50-pixel columns at zoom 10.
  auto g = Square(9, 0, CRect(0, 0, 450, 470));
  EXPECT_EQ(g->GetClientRect(), CRect(0, 20, 450, 470));
  // A cell's rectangle begins 2 pixels inside its column and row and ends at their far edge.
  EXPECT_EQ(g->GetRectByPoint(0, 0), CRect(2, 22, 50, 70));
  // Number 1 is in column 4, row 4: left is 4 * 50 + 2 = 202 and top is 20 + 4 * 50 + 2 = 222.
  EXPECT_EQ(g->GetRectByNum(1), CRect(202, 222, 250, 270));
  // Zoom 5 keeps the grid in the top-left quarter, 20 doubles it past the area.
  ASSERT_EQ(g->SetZoom(5L), 1);
  EXPECT_EQ(g->GetZoomRect(), CRect(0, 20, 225, 245));
  g->CalcData();
  EXPECT_EQ(CRect(g->GetCell(81)->m_rect).BottomRight(), CPoint(8 * 25 + 2 + 23, 20 + 8 * 25 + 2 + 23));
  // The argument's type picks the meaning: a long is the zoom itself, while a plain int is a
  // direction, 0 for out and 1 for in.
  EXPECT_EQ(g->SetZoom(0), 0) << "not below 5";
  g->SetZoom(20L);
  EXPECT_EQ(g->GetZoomRect(), CRect(0, 20, 900, 920));
  EXPECT_EQ(g->SetZoom(1), 0) << "not above 20";
  g->SetZoom(10L);
  g->CalcData();
  // A double click picks the cell under it, the pan taken into account.
  g->Pan(100, 50);
  int col = -1, row = -1;
  EXPECT_EQ(g->ConvertPoint(CPoint(60, 60), col, row), 0) << "left of the moved grid";
  // Taking off the pan leaves (225, 245), and 225 / 50 and (245 - 20) / 50 both give 4, the centre
  // cell with number 1.
  EXPECT_EQ(g->SetCurSel(1, CPoint(100 + 225, 50 + 245)), 1);
  EXPECT_EQ(g->GetSelected(), 1);
}

TEST(GannSquare, PricesThatDoNotFitShowNumbersAndSayIt) {
  charttest::SettingsWithFormulas();
  // This flag is static and shared by every square, so the test sets it rather than rely on what
  // ran before.
  CDrawGannSquare::SetShowNum(0);
  const struct {
    int width;
    int fit;
    const char* tail;
  } rows[] = {{900, 1, "显示价格"}, {180, 0, "显示编号"}};
  // Nine columns get about 100 pixels each at width 900 but 20 at width 180, too few for a price
  // such as 1234.500.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.width);
    CDrawGannSquare g;
    g.SetBase(1234.5f);
    g.SetUint(0.1f);
    charttest::Raster raster(r.width, 400);
    CRect all(0, 0, r.width, 400);
    g.Draw(raster.dc(), all);
    EXPECT_EQ(CDrawGannSquare::IsPriceFit(), r.fit);
    const std::string title = g.GetTitle().GetString();
    EXPECT_EQ(title.substr(title.size() - std::string(r.tail).size()), r.tail) << title;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(title.rfind("江恩正方   起始价格:1234.50   变换系数:0.100   格数:9   阻力位   逆时针螺旋排列   ", 0), 0u)
        << title;
  }
}

TEST(GannSquare, ParametersGoThroughTheViewAndAreTakenWhenConfirmed) {
  ParamView view;
  CDrawGannSquare::SetShowNum(0);
  CDrawGannSquare g;
  g.SetParent(&view);
  g.SetBase(10);
  g.SetRect(CRect(0, 0, 450, 470));
  g.CalcData();
  // The values are start 12.5, step 0.25 and 7 cells, then 1 for arrangement, calculation and
  // number display. Both fractions are exact in a float, so they compare equal when offered again
  // below.
  view.give = {12.5, 0.25, 7, 1, 1, 1};
  EXPECT_EQ(g.SetParame(), 1);
  EXPECT_EQ(view.codes, std::vector<long>{112});
  EXPECT_DOUBLE_EQ(view.seen.m_dStart, 10);
  // The step is held as a float, and 0.1 is not exact there, hence the tolerance that the start of
  // 10 does not need.
  EXPECT_NEAR(view.seen.m_dStep, 0.1, 1e-6);
  EXPECT_EQ(view.seen.m_nCells, 9);
  EXPECT_EQ(view.seen.m_nSort, 0);
  EXPECT_EQ(view.seen.m_nCalc, 0);
  EXPECT_EQ(view.seen.m_nShowNum, 0);
  EXPECT_FLOAT_EQ(g.GetBase(), 12.5f);
  EXPECT_FLOAT_EQ(g.GetUint(), 0.25f);
  EXPECT_EQ(g.GetXCell(), 7);
  EXPECT_EQ(g.GetYCell(), 7);
  EXPECT_EQ(g.GetSortType(), 1);
  EXPECT_EQ(g.GetCalcType(), 1);
  EXPECT_EQ(CDrawGannSquare::IsNum(), 1);
  EXPECT_EQ(g.IsCalc(), 0) << "laid out again at the next paint";
  EXPECT_GT(view.m_nInvalidations, 0);
  // The same values again change nothing; a cancel neither.
  EXPECT_EQ(g.SetParame(), 0);
  view.answer = 0;
  view.give.m_nCells = 11;
  EXPECT_EQ(g.SetParame(), 0);
  EXPECT_EQ(g.GetXCell(), 7);
  // Puts the static flag back for the tests that follow.
  CDrawGannSquare::SetShowNum(0);
}
