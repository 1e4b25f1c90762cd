// The company-information window's finance tables: their columns, the formula a drop
// carries (only a finance one is taken), the one shared formula name written back once,
// and the page type and word the quote and graph modules open with.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <evalcore/expression.h>

#include "../../tables/quote/quote_table_support.h"
#include "SysbenchMessages.h"
#include "info/f10/F10ChartViews.h"
#include "info/finance/InfoModuleTables.h"
#include "tables/columns/jwTableColume.h"

using quotetest::QuoteTableTest;

namespace {

std::vector<int> SortedIds(CKqGridTable& t) {
  std::vector<int> out;
  for (int i = 0; i < t.m_ayColumn.GetSize(); ++i) out.push_back(t.m_ayColumn[i]->m_nColumnID);
  std::sort(out.begin(), out.end());
  return out;
}

class FinanceTablesTest : public QuoteTableTest {
 protected:
  CWinApp app{"finance_tables_test"};
  void TearDown() override {
    LastFinFormula().Empty();
    AfxGetApp()->WriteProfileString("UserData", "LastFinFormula", nullptr);
    QuoteTableTest::TearDown();
  }
};

TEST_F(FinanceTablesTest, EachTableSetsItsOwnColumnsAndAsksForNothing) {
  CTableFinanceAnalyse chart;
  CTableSameVocation peers;
  CTableFinancialBlocks blocks;
  CInfoModuleBaseTable plain;
  struct Case {
    CInfoModuleBaseTable* table;
    std::vector<int> ids;
  } cases[] = {{&chart, {10047, 10073}}, {&peers, {10047, 10058, 10073, 11000}}, {&blocks, {10047, 10073, 11000}}};
  for (Case& c : cases) {
    c.table->AddColumn(10049);  // what a column set had before goes
    c.table->OnColumnsChanged("");
    EXPECT_EQ(SortedIds(*c.table), c.ids);
    EXPECT_EQ(c.table->GetSettingId(), 26190);
    short length = 7;
    EXPECT_EQ(c.table->GetRequestData(nullptr, 3, &length, 0, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(length, 0);
  }
  plain.AddColumn(10049);
  plain.OnColumnsChanged("");
  EXPECT_EQ(SortedIds(plain), std::vector<int>{10049}) << "the plain table keeps its page's columns";
  // No page description yet: nothing to look the peers up for.
  EXPECT_EQ(peers.LoadIndustryPeers(), 0);
}

TEST_F(FinanceTablesTest, OnlyAFinanceFormulaIsTakenAndTheChartTableRemembersItsName) {
  CExpression technical, finance;
  technical.SetName("MACD");
  finance.SetName("ROE");
  finance.SetStyle(kr::quote::finance::kFinanceFormulaStyle);
  CTableFinanceAnalyse chart;
  CTableSameVocation peers;
  struct Case {
    CInfoModuleBaseTable* table;
    WPARAM code;
    CExpression* formula;
    LRESULT taken;
    const char* remembered;
  } cases[] = {
      {&chart, 4098, &technical, 0, ""},   // refused
      {&chart, 4101, &technical, 1, ""},   // no formula code: accepted, nothing done
      {&peers, 4099, &finance, 1, ""},     // taken, applies nothing there
      {&chart, 4100, &finance, 1, "ROE"},  // the chart table's drop takes effect
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table->OnDragData(c.code, (LPARAM)c.formula), c.taken) << c.code << " " << (LPCSTR)c.formula->GetName();
    EXPECT_STREQ(LastFinFormula(), c.remembered);
  }
  EXPECT_EQ(chart.OnDragData(4098, 0), 0) << "no formula at all";
}

TEST_F(FinanceTablesTest, TwoTablesShareTheFormulaAndTheFirstDestroyedWritesIt) {
  AfxGetApp()->WriteProfileString("UserData", "LastFinFormula", "EPS");
  EXPECT_STREQ(ReadLastFinFormula(), "EPS");
  {
    auto* first = new CTableSameVocation;
    CTableFinancialBlocks second;
    LastFinFormula() = "ROE";
    delete first;
    EXPECT_STREQ(AfxGetApp()->GetProfileString("UserData", "LastFinFormula", ""), "ROE");
    EXPECT_TRUE(LastFinFormula().IsEmpty());
    AfxGetApp()->WriteProfileString("UserData", "LastFinFormula", "kept");
  }
  EXPECT_STREQ(AfxGetApp()->GetProfileString("UserData", "LastFinFormula", ""), "kept") << "the second wrote nothing";
}

TEST(F10ChartPages, TheQuoteAndGraphModulesOpenByTheInstrumentsKind) {
  using kr::quote::f10::ChartPageFor;
  PageViewInfo given;
  given.m_nOptions = 0x00A3;
  struct Case {
    bool index;
    long own;
    const PageViewInfo* given;
    bool fixed;
    int type;
    long options;
  } cases[] = {
      {false, 0x10006, nullptr, false, 105, 0x10006},  // 行情分析 of a stock, as the module table has it
      {true, 0x10006, nullptr, false, 36, 0x10006},    // of an index
      {false, 0x12345678, &given, false, 105, 0x120156A3},
      {false, 0x12345678, &given, true, 105, 0x12015606},  // 图形分析 always takes 6
  };
  for (const Case& c : cases) {
    const auto page = ChartPageFor(c.index, c.own, c.given, c.fixed);
    EXPECT_EQ(page.nPageType, c.type);
    EXPECT_EQ(page.nOptions, c.options) << std::hex << c.own;
  }
}

}  // namespace
