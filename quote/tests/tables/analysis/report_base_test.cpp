// The reports' result rows: a cell's value by its unit, the columns of the base, the page
// filled with the computed cells, the local sort (序 and 雷 not, equal values in their order)
// and the heading click that toggles the direction, sorting again after cells, rows or the
// list changed.
#include <gtest/gtest.h>

#include <functional>

#include "../detail/detail_test_support.h"
#include "tables/analysis/GridReportAnalysisBase.h"

using namespace detailtest;

namespace {

// The value is the number times its unit, so 1.23 with the unit for ten thousand is 12300. A unit
// that is no magnitude, as in the fifth case, gives 0 and not the bare 7; a text cell gives 0 even
// when its text is a number.
TEST(ZetDataItem, TheValueCountsItsUnit) {
  struct Case {
    BYTE text;
    const char* value;
    const char* unit;
    double expected;
  } cases[] = {{0, "1.23", "亿", 123000000.0}, {0, "1.23", "万", 12300.0}, {0, "2.5", "千", 2500.0},
               {0, "999.00", "", 999.0},      {0, "7", "手", 0.0},         {1, "12", "", 0.0}};
  for (const Case& c : cases) {
    ZetDataItem item;
    item.m_bText = c.text;
    item.m_strValue = c.value;
    item.m_strUnit = c.unit;
    EXPECT_DOUBLE_EQ(item.GetValue(), c.expected) << c.value << c.unit;
  }
  ZetDataItem shown;
  shown.m_strValue = "1.23";
  shown.m_strUnit = "亿";
  EXPECT_EQ(std::string((LPCSTR)shown.GetDisplayText()), "1.23亿");
}

class ReportBase : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1200, kToday, {{0x1201, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1201, "000001", "深发", 2000}, {0x1201, "000002", "万科", 2000}}),
              nullptr);
    ASSERT_NE(report.Create(CRect(0, 0, 500, 27 + 20 * 10), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nCols = 1;
    setup.nFixedRows = 1;
    setup.nFixedCols = 1;
    report.SetupTable(&setup);
    for (const char* code : {"000001", "000002", "600000"}) {
      // The first digit picks the market. 600000 is not in the market added above, so it has to
      // come from what the base class set up.
      const bool sz = code[0] == '0';
      CodeInfo ci = Code(sz ? 0x1201 : 0x1101, code);
      stocks.push_back(const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&ci, 0)));
    }
  }
  void TearDown() override {
    // The report is a child of the base's window, so it goes before the base takes that down.
    report.DestroyWindow();
    DetailTest::TearDown();
  }
  // Sizes the grid to the result rows, so it belongs after the last AddRow and before the page is
  // shown.
  void Lay() {
    DealInitDataParam rows;
    rows.dwFlags = 0x200000;
    rows.nRows = report.GetResultRowCount();
    rows.nCols = 1;
    rows.nFixedRows = 1;
    rows.nFixedCols = 3;
    report.SetupTable(&rows);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int r = report.m_nFixedRows; r < report.GetRowCount(); ++r) out.push_back(Text(report, r, 10047));
    return out;
  }
  CGridReportAnalysisBase report;
  std::vector<StockUserInfo*> stocks;
};

TEST_F(ReportBase, ThePageShowsTheComputedCellsAndSortsByThem) {
  std::vector<WORD> ids;
  for (INT_PTR i = 0; i < report.m_ayColumn.GetSize(); ++i) ids.push_back(report.m_ayColumn[i]->m_nColumnID);
  EXPECT_EQ(ids, (std::vector<WORD>{10073, 10075, 10058, 10047}));
  report.AddColumn(10067);
  // A column added by hand is not yet part of the lookup or of the grid's count; both are brought
  // up to date before cells are shown under it.
  report.RebuildColumnIndex();
  report.SetColumnCount((int)report.m_ayColumn.GetSize());
  // With their units these are 30000, 100000000 and 30000. Sorted by the bare numbers, the second
  // would come first instead of last.
  const char* amounts[] = {"3.00", "1.00", "3.00"};
  const char* units[] = {"万", "亿", "万"};
  for (size_t i = 0; i < stocks.size(); ++i) {
    ASSERT_NE(stocks[i], nullptr);
    report.AddRow(stocks[i])->SetNumber(10067, amounts[i], units[i]);
  }
  EXPECT_EQ(report.AddRow(stocks[0]), report.FindRow(stocks[0])) << "one row a stock";
  EXPECT_EQ(report.GetResultRowCount(), 3);
  Lay();
  report.ShowPage(report.GetPage(report.m_nCurPage));
  EXPECT_EQ(Names(), (std::vector<std::string>{"深发", "万科", "浦发"}));
  EXPECT_EQ(Text(report, 2, 10067), "1.00亿");

  // 序 does not sort; 成交额 sorts by its value with the unit, equal values in their order.
  report.SortByColumn(10073);
  EXPECT_EQ(Names(), (std::vector<std::string>{"深发", "万科", "浦发"}));
  const int amount = report.FindColumnIndex(10067);
  report.OnHeadingClick(CCellID(0, amount));
  EXPECT_TRUE(report.GetSortAscending());
  EXPECT_EQ(Names(), (std::vector<std::string>{"深发", "浦发", "万科"}));
  report.OnHeadingClick(CCellID(0, amount));
  EXPECT_FALSE(report.GetSortAscending()) << "a second click turns the order";
  // Turning the direction does not turn the ties: the two equal amounts keep the order they were
  // added in.
  EXPECT_EQ(Names(), (std::vector<std::string>{"万科", "深发", "浦发"}));

  report.ClearRows(TRUE, -1);
  EXPECT_EQ(report.GetResultRowCount(), 0);
  EXPECT_EQ(report.m_ayStock.GetSize(), 0);
}

// A sort of the column sorted last sorts the keys it kept; any change of a cell's text or unit,
// of the rows or of the list between the two sorts is read.
TEST_F(ReportBase, SortingAgainReadsWhatChangedSinceTheLastSort) {
  constexpr int kId = 11525;
  auto order = [&] {
    // The list keeps places for the fixed rows at its front, so the first stock lies at
    // m_nFixedRows.
    std::vector<StockUserInfo*> out;
    for (INT_PTR i = report.m_nFixedRows; i < report.m_ayStock.GetSize(); ++i) out.push_back(report.m_ayStock[i]);
    return out;
  };
  StockUserInfo* a = stocks[0];
  StockUserInfo* b = stocks[1];
  StockUserInfo* c = stocks[2];
  report.AddRow(a)->SetNumber(kId, "5.00");
  report.AddRow(b)->SetNumber(kId, "2.00");
  report.m_bSortAscending = 0;
  report.SortByColumn(kId);
  ASSERT_EQ(order(), (std::vector<StockUserInfo*>{a, b}));

  // Each step builds on the one before, so their order matters. With 5 and 2 at the start, b rises
  // to 9, then the unit makes a 50000, then a turns to text and counts 0. The new c, at -1, goes
  // first.
  struct Step {
    const char* what;
    std::function<void()> change;
    BYTE ascending;
    std::vector<StockUserInfo*> expected;
  } steps[] = {
      {"the same order again", [] {}, 0, {a, b}},
      {"the order turned", [] {}, 1, {b, a}},
      {"a text written in place", [&] { report.FindRow(b)->Find(kId)->m_strValue = "9.00"; }, 1, {a, b}},
      {"a unit written in place", [&] { report.FindRow(a)->Find(kId)->m_strUnit = "万"; }, 1, {b, a}},
      {"a cell turned text", [&] { report.FindRow(a)->Find(kId)->m_bText = 1; }, 1, {a, b}},
      {"a row added", [&] { report.AddRow(c)->SetNumber(kId, "-1.00"); }, 1, {c, a, b}},
      {"the cell gone", [&] { report.FindRow(b)->RemoveAll(); }, 1, {c, a, b}},
      {"the list reordered", [&] { std::swap(report.m_ayStock[2], report.m_ayStock[3]); }, 1, {c, b, a}},
  };
  for (const Step& step : steps) {
    step.change();
    // The direction is set directly and not by a heading click, so that each sort is of the same
    // column and only the named change differs.
    report.m_bSortAscending = step.ascending;
    report.SortByColumn(kId);
    EXPECT_EQ(order(), step.expected) << step.what;
  }
}

}  // namespace
