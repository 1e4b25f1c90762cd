// The side-panel table's layout as tables of (records, style, rectangle) -> rows per
// group, object rectangle, record sizes and cell rectangles.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <functional>
#include <vector>

#include "DrawRTable.h"
#include "PublicData.h"

namespace {

struct Built {
  int rows = 0;
  CRect object;
  std::vector<int> widths;
  std::vector<int> heights;
};

// Records made fresh for each case: sizes given in pixels, no font (so nothing is grown to
// a caption), pen widths 1.
struct Layout {
  const char* what;
  std::vector<GridLine> columns;
  std::vector<GridLine> rows;
  DWORD style;
  int groups;
  int rowsArg;
  CRect rect;
  int wantRows;
  CRect wantObject;
  std::vector<int> wantWidths;
  std::vector<int> wantHeights;
};

GridLine Line(int size, uint16_t flags, int min = 0) {
  GridLine g(size, "", flags, DT_RIGHT, nullptr, nullptr);
  g.m_nMin = min;
  return g;
}

class TableLayout : public ::testing::Test {
 protected:
  void SetUp() override { GetZetPublicData()->Init(); }

  static void Make(CDrawRTable& t, const Layout& c) {
    CGridLineArray columns, rows;
    for (const GridLine& g : c.columns) columns.Add(new GridLine(g));
    for (const GridLine& g : c.rows) rows.Add(new GridLine(g));
    t.AddStyle(c.style);
    JwLOGPEN pen;
    pen.lopnStyle = PS_INSIDEFRAME;
    t.Create(0, (int)c.columns.size(), c.rowsArg, c.groups, nullptr, pen, columns, rows, nullptr);
  }
};

TEST_F(TableLayout, RecordsStyleAndRectangleGiveRowsSizesAndTheObject) {
  // The content is one group's width less the vertical pen: a 100-pixel table has 99.
  const Layout cases[] = {
      // (95 + 10) / 20 rows; the table takes the 100 pixels they need.
      {"one row record of 20 in 95", {Line(0, GL_FILL)}, {Line(20, 0)}, 0, 1, 1, {0, 0, 100, 95},
       5, {0, 0, 100, 100}, {99}, {20}},
      {"borders take their pen", {Line(0, GL_FILL)}, {Line(20, 0)}, 0xF00, 1, 1, {10, 10, 112, 107},
       5, {10, 10, 112, 112}, {99}, {20}},
      {"fill column gets the rest", {Line(30, 0), Line(0, GL_PERCENT | 25), Line(0, GL_FILL, 10)}, {Line(20, 0)}, 0, 1,
       1, {0, 0, 200, 40}, 2, {0, 0, 200, 40}, {30, 49, 120}, {20}},
      {"fill column never below its minimum", {Line(30, 0), Line(0, GL_PERCENT | 25), Line(0, GL_FILL, 10)},
       {Line(20, 0)}, 0, 1, 1, {0, 0, 50, 40}, 2, {0, 0, 53, 40}, {30, 12, 10}, {20}},
      {"a percentage above 100 counts as 0", {Line(7, GL_PERCENT | 0xC8), Line(0, GL_FILL)}, {Line(20, 0)}, 0, 1, 1,
       {0, 0, 100, 20}, 1, {0, 0, 100, 20}, {7, 92}, {20}},
      {"share columns split the width", {Line(0, GL_SHARE), Line(0, GL_SHARE)}, {Line(20, 0)}, 0, 1, 1,
       {0, 0, 100, 20}, 1, {0, 0, 99, 20}, {49, 49}, {20}},
      // Two rows a group; share rows take 80 / 2 unless their minimum is more; the fill
      // row is not counted.
      {"three rows in two groups", {Line(0, GL_FILL)},
       {Line(30, GL_SHARE, 25), Line(30, GL_SHARE, 50), Line(30, GL_FILL)}, 0, 2, 1, {0, 0, 121, 80}, 2,
       {0, 0, 120, 90}, {59}, {40, 50, 30}},
  };
  for (const Layout& c : cases) {
    CDrawRTable t(c.rect);
    Make(t, c);
    EXPECT_EQ(t.GetRowCount(), c.wantRows) << c.what;
    EXPECT_EQ(t.GetRect(), c.wantObject) << c.what;
    for (size_t i = 0; i < c.wantWidths.size(); ++i)
      EXPECT_EQ(t.GetColumnLines()[(INT_PTR)i]->m_nSize, c.wantWidths[i]) << c.what << " column " << i;
    for (size_t i = 0; i < c.wantHeights.size(); ++i)
      EXPECT_EQ(t.GetRowLines()[(INT_PTR)i]->m_nSize, c.wantHeights[i]) << c.what << " row " << i;
    EXPECT_EQ(t.GetCellCount(), t.GetRowCount() * t.GetGroups() * t.GetColCount()) << c.what;
  }
}

TEST_F(TableLayout, CellRectanglesFollowGroupsRowsAndScroll) {
  // Two groups of two 20-pixel rows, row titles 30 wide, a title row of 20 (the first
  // row's height), borders: the second group starts half the object's width along.
  CDrawRTable t(CRect(0, 0, 200, 60));
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", GL_FILL | GL_COLOURED, DT_RIGHT, nullptr, nullptr));
  for (int i = 0; i < 4; ++i) rows.Add(new GridLine(20, "", GL_COLOURED, DT_RIGHT, nullptr, nullptr));
  t.AddStyle(RT_TITLE_ROW | RT_BORDER_LEFT | RT_BORDER_TOP);
  JwLOGPEN pen;
  t.Create(0, 1, 4, 2, nullptr, pen, columns, rows, nullptr);
  t.SetDataRows(4);
  ASSERT_EQ(t.GetRowCount(), 2);
  CRect r;
  ASSERT_TRUE(t.GetCellRect(CPoint(0, 0), r));
  EXPECT_EQ(r.TopLeft(), CPoint(1, 22));
  ASSERT_TRUE(t.GetCellRect(CPoint(0, 1), r));
  EXPECT_EQ(r.top, 42);
  ASSERT_TRUE(t.GetCellRect(CPoint(0, 2), r));
  EXPECT_EQ(r.TopLeft(), CPoint(1 + t.GetRect().Width() / 2, 22)) << "row 2 opens the second group";
  EXPECT_EQ(r.Height(), 20);

  // Off the grid: nothing, an empty rectangle, no change.
  EXPECT_FALSE(t.GetCellRect(CPoint(1, 0), r));
  EXPECT_TRUE(r.IsRectEmpty());
  EXPECT_FALSE(t.GetCellRect(CPoint(0, 4), r));
  EXPECT_EQ(t.IndexToPoint(4), CPoint(-1, -1));
  EXPECT_EQ(t.IndexToPoint(-1), CPoint(-1, -1));
  EXPECT_EQ(t.PointToIndex(CPoint(1, 0)), -1);
  EXPECT_EQ(t.PointToIndex(CPoint(0, 3)), 3);
  t.SetCellText(CPoint(3, 0), "+1");  // ignored
  CString text = "kept";
  t.GetCellText(CPoint(3, 0), text);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(t.SetCurSel(0, nullptr), -1) << "not selectable";

  // Scrolled by a row, the second data row is on top; the scroll stays within the data.
  t.ScrollBy(nullptr, -13);
  ASSERT_TRUE(t.GetCellRect(CPoint(0, 1), r));
  EXPECT_EQ(r.top, 22);
  EXPECT_FALSE(t.GetCellRect(CPoint(0, 0), r));
  t.ScrollTo(nullptr, CPoint(9, 99));
  EXPECT_EQ(t.GetScrollPos(), CPoint(1, 4));
  t.ScrollBy(nullptr, -23);
  EXPECT_EQ(t.GetScrollPos(), CPoint(1, 4));
  t.ScrollBy(nullptr, -22);
  EXPECT_EQ(t.GetScrollPos(), CPoint(1, 2));
  t.ScrollBy(nullptr, -20);
  EXPECT_EQ(t.GetScrollPos(), CPoint(0, 2));
}

TEST_F(TableLayout, CaptionsGrowRowsAndTheRowTitleColumnInTheCaptionFont) {
  CPublicData& pd = *GetZetPublicData();
  FontProperty* font = pd.GetFontEntry(2003);
  ASSERT_NE(font, nullptr);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CFont* old = dc.SelectObject(font->GetFont());
  const CSize wide = dc.GetTextExtent("委买手数", 9);
  const CSize narrow = dc.GetTextExtent("成交", 5);
  dc.SelectObject(old);

  CDrawRTable t(CRect(0, 0, 300, 300));
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "12345", GL_FILL, DT_RIGHT, nullptr, nullptr));
  rows.Add(new GridLine(0, "成交", 0xA00, DT_RIGHT, nullptr, nullptr));
  rows.Add(new GridLine(0, "委买手数", 0xA00, DT_RIGHT, nullptr, nullptr));
  rows.Add(new GridLine(0, "涨跌", 0xA00, DT_RIGHT, nullptr, nullptr));
  t.AddStyle(RT_ROW_TITLES);
  JwLOGPEN pen;
  t.Create(0, 1, 3, 1, font, pen, columns, rows, nullptr);
  EXPECT_TRUE(t.IsStyle(RT_ROWS_GIVEN));
  EXPECT_EQ(t.GetRowCount(), 3);
  EXPECT_EQ(t.GetRowTitleWidth(), wide.cx) << "the widest caption, its terminating zero measured";
  GridLine* first = t.GetRowLines()[0];
  EXPECT_EQ(first->m_nMin, narrow.cy + 1);
  // Share rows of 300 / 3 pixels, each above its minimum.
  EXPECT_EQ(first->m_nSize, 100);
  EXPECT_EQ(t.GetRect().Height(), 300);
}

}  // namespace
