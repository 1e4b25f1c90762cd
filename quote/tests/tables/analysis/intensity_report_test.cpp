// The strength and interval reports on real windows with the real engine over bar files:
// the columns of code 30, the values formatted into the rows, the ranking after code 5,
// the settings refused while the engine runs, a start the frame could not make, and the
// value formatting rules.
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <string>

#include "../detail/detail_test_support.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "tables/analysis/GridIntensityReport.h"
#include "tables/analysis/GridPhaseReport.h"
#include "tables/grid/GridPaintParts.h"

using namespace detailtest;
namespace fs = std::filesystem;

namespace {

// The unit goes by the size without the sign, so -12345 becomes -1.23 with the same unit as 12345.
// Below 1000 the number keeps an empty unit, and 0x7FFFFFFF stands for no value and leaves both
// texts empty.
TEST(ZetDataItem, NumbersTakeTheirMagnitudeUnit) {
  struct Case {
    double v;
    const char* value;
    const char* unit;
  } cases[] = {{123456789, "1.23", "亿"}, {12345, "1.23", "万"}, {1234, "1.23", "千"},
               {999, "999.00", ""},       {-12345, "-1.23", "万"}, {0x7FFFFFFF, "", ""}};
  for (const Case& c : cases) {
    ZetDataItem item;
    item.SetNumber(c.v);
    EXPECT_EQ(std::string(item.m_strValue), c.value) << c.v;
    EXPECT_EQ(std::string(item.m_strUnit), c.unit) << c.v;
  }
}

class ReportOnEngine : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1200, kToday, {{0x1201, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1201, "000001", "深发", 10000}, {0x1201, "000002", "万科", 10000},
                                        {0x1201, "000004", "国农", 10000}}),
              nullptr);
    // The process id keeps test processes running side by side out of each other's bar files.
    folder_ = fs::temp_directory_path() / ("report_engine_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    CFormulaCalc::SetBarFolder(folder_.string().c_str());
    // Rising fast, falling and rising slowly over 70 days, so that every period up to 60 has a value.
    WriteBars("000001", [](int i) { return 10000 + 50 * i; });
    WriteBars("000002", [](int i) { return 20000 - 40 * i; });
    WriteBars("000004", [](int i) { return 15000 + 3 * i; });
    for (const char* code : {"000001", "000002", "000004"}) {
      CodeInfo ci = Code(0x1201, code);
      stocks.push_back(const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&ci, 0)));
    }
  }
  // The engine's settings and the stock list are static and would carry over into the next test.
  // The message window above all must go, as it points at a report that was local to the test. The
  // folder is let go before it is deleted.
  void TearDown() override {
    StockArea::ayStock.RemoveAll();
    CFormulaCalc::m_pMsgWnd = nullptr;
    CFormulaCalc::m_curSelStockCondition = nullptr;
    CFormulaCalc::SetBarFolder(nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
    DetailTest::TearDown();
  }
  // Writes 70 daily bars as raw StockDay records, so the layout must be the one the engine reads.
  // Each call also appends to closes_, so a code may be written only once per test or its indexes
  // no longer match the bars.
  template <class F>
  void WriteBars(const char* code, F close) {
    std::vector<StockDay> days(70);
    for (int i = 0; i < 70; ++i) {
      StockDay& d = days[(size_t)i];
      std::memset(&d, 0, sizeof d);
      // Every month gets 28 days, which keeps the dates valid in February too. Bar 65 gives 65 /
      // 28 = 2 months and 65 % 28 = 9 days, so 20260101 + 200 + 9 = 20260310.
      d.m_lDate = 20260101 + (i / 28) * 100 + i % 28;
      d.m_lOpenPrice = d.m_lMaxPrice = d.m_lMinPrice = d.m_lClosePrice = close(i);
      d.m_lTotal = 1000;
      d.m_lMoney = 1000 * close(i);
      closes_[code].push_back(close(i) / 1000.0);
    }
    std::ofstream out(folder_ / (std::string("1201") + code + ".day"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(days.data()), (std::streamsize)(days.size() * sizeof(StockDay)));
  }
  // The frame's part: the condition asked for with the code, the engine started on it.
  bool Start(CGridReportAnalysisBase& report, int code) {
    // The report answers with a pointer carried in the message result; null means it has no
    // condition to run, and the engine is left alone.
    auto* condition = reinterpret_cast<SelStockCondition*>(report.SendMessage(JW_USER_COMPILEDATA, code, 0));
    if (!condition) return false;
    condition->m_nEndDate = 20260310;
    // The stocks are added to the static list without emptying it, so a second Start in one test
    // would list each of them twice.
    for (StockUserInfo* s : stocks) StockArea::ayStock.Add(s);
    // The window and the condition have to be in place before Start, which takes neither as an
    // argument.
    CFormulaCalc::m_pMsgWnd = &report;
    CFormulaCalc::m_curSelStockCondition = condition;
    return CFormulaCalc::Start() == 1;
  }
  std::vector<std::string> Headings(CGridReportAnalysisBase& report) {
    std::vector<std::string> out;
    for (int c = report.m_nFixedCols; c < report.GetColumnCount(); ++c)
      out.push_back(report.GetColumnObject(c)->m_strText.GetString());
    return out;
  }
  std::vector<StockUserInfo*> stocks;
  fs::path folder_;
  std::map<std::string, std::vector<double>> closes_;
};

TEST_F(ReportOnEngine, StrengthReportRunsRanksAndRefusesSettingsMeanwhile) {
  CGridIntensityReport report;
  report.m_ayPeriod.RemoveAll();
  for (int p : {1, 2, 0, 4, 5}) report.m_ayPeriod.Add(p);
  report.BuildColumnDefs();
  ASSERT_NE(report.Create(CRect(0, 0, 900, 27 + 20 * 10), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
  report.ResetReport();
  // Five strength columns, two for the current day, and a change and a turnover for each of the
  // five periods: 5 + 2 + 10 = 17.
  ASSERT_EQ(report.m_ayColumnDef.GetSize(), 17);
  EXPECT_EQ(report.m_ayPeriod[2], 10) << "a period of 0 takes its place's default";
  ASSERT_TRUE(Start(report, 29890));
  EXPECT_EQ(report.m_bCalculating, 1);
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    // This has to come before the pumping below, which lets the calculation end and with it the
    // reason to refuse.
    EXPECT_EQ(report.OnReportCommand(29914), -1);
    std::string log;
    for (const std::string& line : kr::UiScript::LogLines()) log += line;
    EXPECT_NE(log.find("对不起，只有在停止当前运行的计算才可更改设置！"), std::string::npos) << log;
  }
  ASSERT_TRUE(kr::test::PumpUntil([&] { return report.m_bCalculating == 0; }));
  const std::vector<std::string> expected = {
      "1日强度(%)", "2日强度(%)", "10日强度(%)", "4日强度(%)", "5日强度(%)", "当日涨跌(%)", "当日换手(%)",
      "1日涨跌(%)", "1日换手(%)", "2日涨跌(%)", "2日换手(%)", "10日涨跌(%)", "10日换手(%)", "4日涨跌(%)",
      "4日换手(%)", "5日涨跌(%)", "5日换手(%)"};
  EXPECT_EQ(Headings(report), expected);
  EXPECT_EQ(report.GetResultRowCount(), 3);
  // The 10-day strength of each stock against the test's own change (no index, no capital).
  const int id = report.FindColumnIdByTitle("10日强度(%)");
  const size_t last = 65;  // 20260310 is the 66th bar
  for (StockUserInfo* s : stocks) {
    const auto& c = closes_[s->GetCode().GetString()];
    // For 000002 this is (17.40 - 17.80) / 17.80 x 100 = -2.247, which is cut to -2.24 where
    // rounding would give -2.25. For 000004 it is 0.198, cut to 0.19.
    const double change = (c[last] - c[last - 10]) / c[last - 10] * 100;
    // Cut to two decimals; on screen the sign shows once, whether or not the column shows
    // the colour marker.
    const int cents = (int)(change * 100);
    ZetOneRowData* row = report.FindRow(s);
    const DWORD flags = report.GetColumnByID((WORD)id)->GetColFlags();
    CString shown = kq::grid::BodyTextLook(report.GetCellText(row, id), flags).text;
    // Only a leading plus or blank is taken off; a minus stays and is compared.
    if (!shown.IsEmpty() && (shown[0] == '+' || shown[0] == ' ')) shown = shown.Mid(1);
    CString want;
    want.Format("%.2f", cents / 100.0);
    EXPECT_EQ(std::string(shown), std::string(want)) << s->GetCode().GetString();
    EXPECT_NEAR(report.GetCellValue(row, id), cents / 100.0, 1e-9) << "a falling value sorts below 0";
  }
  // A heading click ranks by 10日涨跌 ascending, by magnitude where the column it borrows
  // from (涨幅%) sorts so.
  const WORD tenDayId = (WORD)report.FindColumnIdByTitle("10日涨跌(%)");
  const int tenDay = report.FindColumnIndex(tenDayId);
  report.OnHeadingClick(CCellID(0, tenDay));
  const bool magnitude = (report.GetColumnByID(tenDayId)->GetColFlags() & 0x800000) != 0;
  // The changes are about 3.92, -2.24 and 0.19. By magnitude 000004 comes first, by signed value
  // 000002; 000001 is last either way, so row 3 needs no such choice.
  EXPECT_EQ(Text(report, 1, 10058), magnitude ? "000004" : "000002");
  EXPECT_EQ(Text(report, 3, 10058), "000001");
  report.RedrawWindow();
  const std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/strength_report.png").c_str()));
  report.DestroyWindow();
}

TEST_F(ReportOnEngine, AStartTheFrameCouldNotMakeEndsTheCalculation) {
  CGridIntensityReport report;
  ASSERT_NE(report.Create(CRect(0, 0, 600, 200), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
  // No stock in the range: the engine refuses.
  auto* condition = reinterpret_cast<SelStockCondition*>(report.SendMessage(JW_USER_COMPILEDATA, 29890, 0));
  ASSERT_NE(condition, nullptr);
  CFormulaCalc::m_curSelStockCondition = condition;
  EXPECT_EQ(CFormulaCalc::Start(), 0);
  EXPECT_EQ(report.SendMessage(JW_USER_COMPILEDATA, 29890, -2), 1) << "below -1 nothing is done";
  // The refused start leaves no run that could report its end, so the calculation is ended by
  // hand.
  report.EndCalculation();
  EXPECT_EQ(report.OnReportCommand(0), 1);
  EXPECT_TRUE(report.DestroyWindow());
}

TEST_F(ReportOnEngine, IntervalReportPutsTheRankingColumnFirstAndFallsBack) {
  CGridPhaseReport report;
  ASSERT_NE(report.Create(CRect(0, 0, 1200, 200), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
  report.m_nPageCode = 29906;
  report.ResetReport();
  // The begin date must be set before Start, which asks the report for its condition. With the end
  // date set there, the interval runs from bar 56 to bar 65.
  report.m_condition.m_nBeginDate = 20260301;
  ASSERT_TRUE(Start(report, 29906));
  ASSERT_TRUE(kr::test::PumpUntil([&] { return report.m_bCalculating == 0; }));
  std::vector<std::string> headings = Headings(report);
  ASSERT_FALSE(headings.empty());
  EXPECT_EQ(headings[0], "涨跌(%)");
  EXPECT_EQ(Text(report, 1, 10058), "000001") << "the riser first";
  // Re-ranked by another page code without a new run; 29910 without indicators falls back
  // to the last column.
  report.SendMessage(JW_USER_COMPILEDATA, 29908, -2);
  EXPECT_EQ(Headings(report)[0], "量比幅度");
  report.SendMessage(JW_USER_COMPILEDATA, 29910, -2);
  EXPECT_EQ(report.m_nSortColumn, report.GetColumnCount() - 1);
  report.DestroyWindow();
}

// Needs neither window nor engine: the settings are handed over and must arrive in the condition
// unchanged. The two dates are 30 days apart because February 2017 has 28 days. Missing settings
// are answered with -1.
TEST(PhaseReport, TheBeginDateIsThirtyDaysBeforeTheEnd) {
  CGridPhaseReport report;
  report.m_condition.m_nEndDate = 20170301;
  PhaseSettings s;
  s.nEndDate = 20170301;
  s.nBeginDate = 20170130;
  s.nPageCode = 29907;
  EXPECT_EQ(report.ApplyIntervalSettings(&s), 1);
  EXPECT_EQ(report.m_condition.m_nBeginDate, 20170130);
  EXPECT_EQ(report.m_nPageCode, 29907);
  EXPECT_EQ(report.m_condition.m_wFlags & 0x20, 0);
  EXPECT_EQ(report.ApplyIntervalSettings(nullptr), -1);
}

}  // namespace
