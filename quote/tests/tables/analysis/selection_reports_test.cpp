// The indicator ranking report's indicators and refusal, and the selection result table's
// request, count and rate.
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <cstring>
#include <string>

#include "../detail/detail_test_support.h"
#include "kr/uiscript.h"
#include "tables/analysis/GridSelStockResult.h"
#include "tables/analysis/GridTechSortResult.h"
#include "tables/grid/GridPaintParts.h"

using namespace detailtest;

namespace {

// Drives two report windows through the same message, JW_USER_COMPILEDATA, whose first parameter
// picks the action and whose second carries a pointer or a small negative value. The ranking tests
// pass formulas made by the fixture and call EndCalculation after a run before starting the next.
// The selection test passes a whole request and checks what the grid keeps of it. Results are then
// read back through the indicator list, the status text or the cell text as drawn.
class SelectionReports : public DetailTest {
 protected:
  // Each call makes a separate expression with the same one-line body, so the tests tell
  // indicators apart by name alone. The expression is registered in store_ and also returned raw,
  // to be passed as a message parameter.
  CExpression* Formula(const char* name) {
    auto* e = new CExpression(&store_);
    e->SetName(name);
    e->SetExpressType(1);
    e->ChangeExpression("A:CLOSE;");
    store_.AddExpress(name, new CExpValue(e));
    return e;
  }
  std::vector<std::string> Names(const CGridReportAnalysisBase& r) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < r.m_ayIndicator.GetSize(); ++i) out.push_back(r.m_ayIndicator[i]->m_strExp.GetString());
    return out;
  }
  CMapVariabile store_;
};

TEST_F(SelectionReports, IndicatorChoicesReplaceAddAndRefuseWithoutAny) {
  CGridTechSortResult report;
  ASSERT_NE(report.Create(CRect(0, 0, 600, 200), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
  CExpression* macd = Formula("MACD");
  CExpression* kdj = Formula("KDJ");
  CExpression* rsi = Formula("RSI");
  // Differs from the first formula only in case and is a different object, so a duplicate check by
  // pointer or by exact text would let it through.
  CExpression* lower = Formula("macd");
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    // Clearing the log first makes the count of one below cover this message alone.
    kr::UiScript::ClearLog();
    EXPECT_EQ(report.SendMessage(JW_USER_COMPILEDATA, 29863, 0), 0) << "no indicator: nothing starts";
    ASSERT_EQ(kr::UiScript::LogLines().size(), 1u);
    EXPECT_NE(kr::UiScript::LogLines()[0].find("请先选择分析指标！"), std::string::npos);
  }
  EXPECT_NE(report.SendMessage(JW_USER_COMPILEDATA, 29864, (LPARAM)macd), 0);
  report.EndCalculation();
  report.SendMessage(JW_USER_COMPILEDATA, 29864, (LPARAM)kdj);
  report.EndCalculation();
  EXPECT_EQ(report.GetIndicatorText(), "指标:MACD,KDJ");
  // The same name in another case adds nothing, and still runs.
  EXPECT_NE(report.SendMessage(JW_USER_COMPILEDATA, 29864, (LPARAM)lower), 0);
  report.EndCalculation();
  report.SendMessage(JW_USER_COMPILEDATA, 29864, (LPARAM)rsi);
  report.EndCalculation();
  // Four add messages leave three names, in the order they were chosen.
  EXPECT_EQ(Names(report), (std::vector<std::string>{"MACD", "KDJ", "RSI"}));
  // "更改分析指标" leaves the one chosen; the chooser's cancel changes nothing.
  report.SendMessage(JW_USER_COMPILEDATA, 29863, (LPARAM)kdj);
  EXPECT_EQ(Names(report), (std::vector<std::string>{"KDJ"}));
  auto* condition = reinterpret_cast<SelStockCondition*>(&report.m_condition);
  ASSERT_NE(condition->m_pColumns, nullptr);
  // The condition points at the report's own list instead of a copy, so later changes to the list
  // show through it.
  EXPECT_EQ(condition->m_pColumns->m_pIndicators, &report.m_ayIndicator);
  // The mask drops bit 0x20, so 0x400 and 0x420 both pass, while a change in another bit of the
  // flags fails.
  EXPECT_EQ(condition->m_wFlags & 0xFFDF, 0x400);
  // Here -12 stands in the pointer's place as the cancel result, so the handler must test for it
  // before using the parameter as an expression.
  EXPECT_EQ(report.SendMessage(JW_USER_COMPILEDATA, 29863, -12), 0);
  EXPECT_EQ(Names(report), (std::vector<std::string>{"KDJ"}));
  report.EndCalculation();
  report.DestroyWindow();
}

TEST_F(SelectionReports, SelectionResultsCountTheirRateAndKeepTheRangeOfAnEmptyRequest) {
  CGridSelStockResult grid;
  ASSERT_NE(grid.Create(CRect(0, 0, 600, 200), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
  EXPECT_EQ(grid.GetStatusText(), "") << "no selection yet";
  CArray<StockArea*, StockArea*> range;
  StockArea block;
  block.m_strText = "条件";
  block.m_lData = -1;
  range.Add(&block);
  SelStockCondition request;
  request.m_pRange = &range;
  SingleSelCondition single;
  single.m_strExp = "MACD";
  request.m_pSingle = &single;
  auto* own = reinterpret_cast<SelStockCondition*>(grid.SendMessage(JW_USER_COMPILEDATA, 29857, (LPARAM)&request));
  // The message answers with the address of the grid's own condition, not that of the request
  // passed in.
  ASSERT_EQ(own, &grid.m_condition);
  EXPECT_EQ(own->m_pSingle->m_strExp, "MACD");
  ASSERT_EQ(grid.m_ayStockArea.GetSize(), 1);
  EXPECT_EQ(grid.m_ayStockArea[0]->m_strText, "条件");
  // A request with an empty range keeps the report's.
  CArray<StockArea*, StockArea*> none;
  request.m_pRange = &none;
  grid.SendMessage(JW_USER_COMPILEDATA, 29859, (LPARAM)&request);
  ASSERT_EQ(grid.m_ayStockArea.GetSize(), 1);
  EXPECT_EQ(grid.m_ayStockArea[0]->m_strText, "条件");
  EXPECT_EQ(grid.SendMessage(JW_USER_COMPILEDATA, 29857, -1), 0);

  // 37 of 1200 examined: 3 (3.08 cut); none examined: 0.
  std::vector<StockUserInfo> stocks(1200);
  // The first 37 stocks become rows and all 1200 go into the static list that serves as the
  // divisor: 37 * 100 / 1200 = 3.08, shown as 3.
  for (size_t i = 0; i < stocks.size(); ++i) {
    if (i < 37) grid.AddRow(&stocks[i]);
    StockArea::ayStock.Add(&stocks[i]);
  }
  // The page code alone chooses the leading words of the status text; the rows stay the same for
  // both checks.
  grid.m_nPageCode = 29857;
  EXPECT_EQ(grid.GetStatusText(), "条件选股,共选中 37 个，选中率 3%。 ");
  grid.m_nPageCode = 29860;
  // The list is static and holds pointers into the local vector, so emptying it tests the zero
  // divisor and also leaves no stale pointers for later tests.
  StockArea::ayStock.RemoveAll();
  EXPECT_EQ(grid.GetStatusText(), "智能选股,共选中 37 个，选中率 0%。 ");
  grid.ClearRows(TRUE, -1);
  grid.DestroyWindow();
}

}  // namespace

// An indicator's column drops the colour marker, so a negative value keeps its own minus
// behind it; a price column drops it too, and a price under the previous close has no sign.
TEST_F(SelectionReports, AFallingIndicatorValueShowsItsMinus) {
  CGridTechSortResult report;
  ASSERT_NE(report.Create(CRect(0, 0, 600, 200), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
  report.SendMessage(JW_USER_COMPILEDATA, 29864, (LPARAM)Formula("MACD"));
  report.EndCalculation();
  ReportColumnList columns;
  columns.m_columns = {{20001, "MACD.DIF"}, {20002, "最低价"}};
  report.ApplyColumnDefs(&columns);
  CodeInfo code{};
  code.m_marketType = 0x1101;
  // Copies the six digits without a terminator; the rest of the code was zeroed above.
  std::memcpy(code.m_code, "600000", 6);
  ReportResult result;
  result.m_pStock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 0));
  ASSERT_NE(result.m_pStock, nullptr);
  // Both values go to the same stock, so the second pass also shows that a new result replaces the
  // old one in its row.
  for (double v : {-0.52, 0.52}) {
    result.m_values = {{20001, v}};
    report.AddCalcResult(&result);
    const CString text = report.GetCellText(report.FindRow(result.m_pStock), 20001);
    const DWORD flags = report.GetColumnByID(20001)->GetColFlags();
    // The check is on the text left after BodyTextLook has applied the column's flags, since the
    // raw cell text may still carry the marker.
    EXPECT_EQ(std::string(kq::grid::BodyTextLook(text, flags).text), v < 0 ? "-0.52" : "0.52") << text.GetString();
    EXPECT_DOUBLE_EQ(report.GetCellValue(report.FindRow(result.m_pStock), 20001), v);
  }
  // A price under the previous close is marked to fall, and is shown without a sign.
  const double low = result.m_pStock->m_prevClose / 1000.0 - 1;
  result.m_values = {{20002, low}};
  report.AddCalcResult(&result);
  const CString text = report.GetCellText(report.FindRow(result.m_pStock), 20002);
  const kq::grid::TextLook look = kq::grid::BodyTextLook(text, report.GetColumnByID(20002)->GetColFlags());
  CString want;
  want.Format("%.2f", low);
  EXPECT_EQ(std::string(look.text), std::string(want)) << text.GetString();
  // With no sign in the text, the fall is told only by this flag.
  EXPECT_TRUE(look.down);
  report.DestroyWindow();
}
