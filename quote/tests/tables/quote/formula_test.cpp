// Formula columns: a formula's drawn outputs become columns 11324 + i, a single run is
// written newest first, a list run appends a row block per stock and needs no owner.
#include <gtest/gtest.h>

#include <vector>

#include "PublicData.h"
#include "quote_table_support.h"

using quotetest::QuoteTableTest;
using quotetest::Stock;

namespace {

// Opens the inherited data source and run flag to the tests, which feed bars through the first and
// check that the second is cleared.
class FormulaTable : public CKqGridTable {
 public:
  CKqDataSource* Source() { return m_pDataSource; }
  long* RunFlag() { return m_pRunFlag; }
};

class FormulaTest : public QuoteTableTest {
 protected:
  // Runs before each test, but the settings and the formula store outlive a test. The static flag
  // therefore initialises the settings once per process, and the formula is added only if it can't
  // be found.
  void SetUp() override {
    QuoteTableTest::SetUp();
    static bool ready = false;
    CPublicData& settings = *GetZetPublicData();
    if (!ready) {
      ready = true;
      settings.Init();
      settings.InitExpress(nullptr);
    }
    auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
    if (settings.GetExpress("QTFORMULA", 1) == nullptr) {
      auto* formula = new CExpression(store);
      formula->SetName("QTFORMULA");
      formula->SetExpressType(1);
      // 0 means the text compiled. B is marked NODRAW and stands between two drawn outputs, so
      // that a gap in the column ids can be seen.
      ASSERT_EQ(formula->ChangeExpression("A:CLOSE;B:OPEN,NODRAW;C:HIGH;"), 0);
      store->AddExpress("QTFORMULA", new CExpValue(formula));
    }
  }
  // Derives whole bars from the closes: 10 becomes open 9, high 11, low 8. Closes are given oldest
  // first, with dates counting up from 20240101, so more than 31 would run past the month.
  void Bars(FormulaTable& table, std::vector<double> closes) {
    kr::eval::Bars bars;
    bars.Resize(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) {
      bars.close[i] = closes[i];
      bars.open[i] = closes[i] - 1;
      bars.high[i] = closes[i] + 1;
      bars.low[i] = closes[i] - 2;
      bars.date[i] = 20240101 + (int)i;
    }
    table.Source()->SetBars(bars);
    table.Source()->Touch(false);
  }
  // Reads a column from top to bottom without the heading rows. The id must be a shown column, as
  // the lookup result is used unchecked.
  std::vector<std::string> Column(CKqGridTable& table, WORD id) {
    std::vector<std::string> out;
    const int col = table.FindColumnIndex(id);
    for (int r = table.GetFixedRowCount(); r < table.GetRowCount(); ++r)
      out.emplace_back((LPCTSTR)table.GetItemText(r, col));
    return out;
  }
};

}  // namespace

TEST_F(FormulaTest, DrawnOutputsBecomeColumnsAndASingleRunIsWrittenNewestFirst) {
  FormulaTable table;
  Build(table, {10058, 10047});
  EXPECT_EQ(table.SetFormula("qtformula", 3), 0);  // not a formula type
  EXPECT_EQ(table.SetFormula("NOSUCHFORMULA", 1), 0);
  ASSERT_EQ(table.SetFormula("QTFORMULA", 1), 1);
  EXPECT_GE(table.FindColumnIndex(11324), 0);
  EXPECT_EQ(table.FindColumnIndex(11325), -1);  // NODRAW: no column, but its id is used up
  // C is the third output, so its id is 11324 + 2 even though it is only the second column added.
  EXPECT_GE(table.FindColumnIndex(11326), 0);
  EXPECT_STREQ(table.m_ayColumn[table.FindColumnIndex(11326)]->m_strText, "C");

  Bars(table, {10, 11, 12});
  Stock stock((short)0x1101, "600000");
  table.Calculate(&stock, nullptr, CALC_SINGLE);
  // The bars went in as 10, 11, 12; the rows come out reversed, with the latest on top.
  EXPECT_EQ(Column(table, 11324), (std::vector<std::string>{"12.00", "11.00", "10.00"}));
  // The high is the close plus 1, so this also shows that C reads its own series and not A's.
  EXPECT_EQ(Column(table, 11326), (std::vector<std::string>{"13.00", "12.00", "11.00"}));
  EXPECT_TRUE(table.IsWindowVisible());
  table.DestroyWindow();
}

TEST_F(FormulaTest, AListRunWithoutAnOwnerAppendsEachStocksRows) {
  FormulaTable table;
  Build(table, {10058, 10047});
  ASSERT_EQ(table.SetFormula("QTFORMULA", 1), 1);
  // With a single bar each stock yields one row, which makes the appended blocks easy to count.
  Bars(table, {20});
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000");
  stocks.emplace_back((short)0x1101, "600036");
  CArray<StockUserInfo*, StockUserInfo*> list;
  // The list holds pointers into the vector, so it is filled only after both stocks are in; a
  // later emplace_back could move them.
  for (Stock& s : stocks) list.Add(&s);
  table.CalcStockList(&list, nullptr);
  EXPECT_EQ(Column(table, 10058), (std::vector<std::string>{"600000", "600036"}));
  EXPECT_EQ(Column(table, 11324), (std::vector<std::string>{"20.00", "20.00"}));
  // No run flag may stay set once the list run is over.
  EXPECT_EQ(table.RunFlag(), nullptr);
  EXPECT_TRUE(table.IsWindowVisible());

  // A one-stock list is shown again at its end too.
  list.RemoveAt(1);
  table.CalcStockList(&list, nullptr);
  EXPECT_TRUE(table.IsWindowVisible());
  table.DestroyWindow();
}
