// The F10 frame's pane proportions and its module table: positions by command range, the
// start modules and each position's tabs in the order they are added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/f10/F10Modules.h"

namespace {

using namespace kr::quote::f10;

TEST(F10Layout, ALeftColumnOf176AndTheRowsCutNotRounded) {
  // The right column is the width less 176, so 1000 gives 824. Each row height is cut on its own:
  // for 700 the left rows are 398 and 301, one pixel short of the full height, while the right
  // rows 231 and 469 fill it.
  struct Case {
    int w, h;
    bool rows;
    int right, leftTop, leftBottom, rightTop, rightBottom;
  } cases[] = {
      {1000, 700, true, 824, 398, 301, 231, 469},
      {176, 700, false, 0, 0, 0, 0, 0},  // no right column: the rows stay as they are
      {100, 700, false, -76, 0, 0, 0, 0},
      {177, 100, true, 1, 56, 43, 33, 67},
  };
  for (const Case& c : cases) {
    const PaneLayout l = LayoutFor(c.w, c.h);
    EXPECT_EQ(l.leftWidth, 176);
    // The width is checked even without a right column: 100 less 176 stays -76 and is not raised
    // to 0.
    EXPECT_EQ(l.rightWidth, c.right) << c.w;
    ASSERT_EQ(l.bRows, c.rows) << c.w;
    if (!c.rows) continue;
    EXPECT_EQ(l.leftTop, c.leftTop) << c.w << "x" << c.h;
    EXPECT_EQ(l.leftBottom, c.leftBottom);
    EXPECT_EQ(l.rightTop, c.rightTop);
    EXPECT_EQ(l.rightBottom, c.rightBottom);
  }
}

TEST(F10Modules, RangesStartModulesAndTabs) {
  // Both ends of each range are tested, with the ids just outside. An id that belongs to no range
  // gives position 0.
  const std::pair<int, int> ranges[] = {{30748, 0},     {30749, 1},     {30758, 1}, {30759, 2}, {30768, 2},
                                        {30769, 4},     {30778, 4},     {30779, 8}, {30788, 8}, {30789, 0},
                                        {kLeftColumn, 0}};
  for (auto [id, position] : ranges) EXPECT_EQ(PositionOfModule(id), position) << id;

  const std::vector<std::vector<std::string>> tabs = {{"资讯", "财务", "秘笈", "个股"},
                                                      {"沪指", "走势", "深指", "专家"},
                                                      {"图形分析", "资讯索引", "行情分析"},
                                                      {"同业对比", "图表分析", "板块对比", "资讯浏览"}};
  const int positions[] = {1, 2, 4, 8};
  // A start module need not be the first id of its range: position 2 begins at 30759 but starts
  // with 30760.
  const int starts[] = {30749, 30760, 30769, 30779};
  int count = 0;
  const ModuleRow* rows = ModuleRows(&count);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(StartModule(positions[i]), starts[i]);
    int n = 0;
    const int* order = TabOrder(positions[i], &n);
    std::vector<std::string> titles;
    // The titles are looked up in tab order, not table order. A command missing from the table
    // makes the list too short and one listed twice too long, so the comparison catches both.
    for (int t = 0; t < n; ++t)
      for (int r = 0; r < count; ++r)
        if (rows[r].nCommandId == order[t]) {
          EXPECT_EQ(rows[r].nPosition, positions[i]);
          EXPECT_EQ(PositionOfModule(order[t]), positions[i]);
          titles.emplace_back(rows[r].pszTitle);
        }
    EXPECT_EQ(titles, tabs[i]) << positions[i];
  }
  // The positions are the single values 1, 2, 4 and 8, so 3 is not a combination of two but no
  // position at all.
  EXPECT_EQ(StartModule(3), 0);
  // Starting from -1 shows that TabOrder() writes the count even when it returns null.
  int n = -1;
  EXPECT_EQ(TabOrder(3, &n), nullptr);
  EXPECT_EQ(n, 0);
  // 沪指 shows the index whatever the stock; the trees and the browser the saved code.
  for (int r = 0; r < count; ++r) {
    if (rows[r].nCommandId == 30761) { EXPECT_STREQ(rows[r].pszCode, "1A0001"); }
    if (rows[r].nPosition == 1 || rows[r].nCommandId == 30779) { EXPECT_EQ(rows[r].pszCode, nullptr) << rows[r].nCommandId; }
  }
}

}  // namespace
