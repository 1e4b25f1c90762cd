// The bar editor on a K-line page of the chart library, opened as the page opens it
// ("数据维护" on the page, the chart's command, the page's answer): the bar shown by the
// instrument's unit, change, insert and delete at bar 3 with the chart's bars looked at, a
// change without an edit, a date out of order refused, loads of whole, empty and cut files,
// the weekly period refused, the save and the delete of the chart's file, and the editor
// closed with its chart. Captured.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../../../chart/tests/figures/walking_days.h"
#include "../../../../common/tests/market_fixture.h"
#include "../../dialogs/dialogs_test_support.h"
#include "../../pages/cutpage/cutpage_fixture.h"
#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "data/bars/DayDataUpdate.h"
#include "data/bars/bar_editor_res.h"
#include "datavault/KqDisk.h"
#include "kr/paths.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

using namespace kr::quote::dialogs_test;

std::vector<int32_t> Dates(const AnalisysObjData* d) {
  std::vector<int32_t> out;
  for (int i = 0; i < d->m_nDayCount; ++i) out.push_back(d->m_pDay[i].m_lDate);
  return out;
}

std::string Bytes(const std::vector<StockDay>& bars) {
  return std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(StockDay));
}

std::string FileBytes(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void SetText(HWND dlg, int id, const char* text) { ::SetDlgItemTextA(dlg, id, text); }

class BarEditor : public cutpagetest::CutPageTest {
 protected:
  void SetUp() override {
    kr::UiScript::ClearLog();
    ASSERT_NO_FATAL_FAILURE(CutPageTest::SetUp());
    // Small windows: the page paints under every message box.
    main->MoveWindow(0, 0, 560, 420);
    frame->MoveWindow(0, 0, 520, 380);
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股", 100, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1100, "000001", "上证指数"}, {0x1101, "600000", "浦发银行"}}),
              nullptr);
    stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1));
    ASSERT_NE(stock, nullptr);
    charttest::FreshSettingsWithSystemFormulas();
    SetJwDataSource(GetZetPublicData()->GetDataSource());
    dir = std::filesystem::temp_directory_path() / ("bar_editor_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    page = new CViewCutPage;
    CRect client;
    frame->GetClientRect(&client);
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, frame, AFX_IDW_PANE_FIRST, nullptr));
    page->OnInitialUpdate();
    frame->AddPageView(page);
    frame->SetActiveView(page, FALSE);
    page->ShowKLinePage(stock);
    kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    ASSERT_NE(kline, nullptr);
    // Ten day bars from 10 April 2017, every other day; bar 3 (15 April) has a turnover of
    // 123456 thousands and a volume past 2^31.
    days = charttest::WalkingDays(10, {77, 1200, 20170409, 20, 20, 40000, 9000});
    for (size_t i = 0; i < days.size(); ++i) days[i].m_lDate = 20170409 + 2 * (int32_t)i;
    days[3].m_lMoney = 123456;
    days[3].m_lTotal = 3000000000u;
    Load(days);
  }
  void TearDown() override {
    CutPageTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The chart takes bars as any answer of day bars.
  void Load(std::vector<StockDay> bars) {
    kline->GetMainData()->Free();
    kline->HandleDayData(kline->GetMainData(), bars.data(), (int)bars.size(), page, 1, 1);
    ASSERT_EQ(kline->GetMainData()->m_nDayCount, (int)bars.size());
  }
  // "数据维护" on the page, as the main menu sends it.
  HWND OpenEditor() {
    main->SendMessage(WM_COMMAND, 30019, 0);
    kr::test::PumpPending();
    CWnd* editor = CCutTechAnalysis::s_pDataEditor;
    return editor ? editor->GetSafeHwnd() : nullptr;
  }
  CDayDataUpdate* Editor() { return dynamic_cast<CDayDataUpdate*>(CCutTechAnalysis::s_pDataEditor); }
  AnalisysObjData* Data() { return kline->GetMainData(); }
  // The chart's cursor on bar, and the editor told as a double click tells it.
  void Pick(HWND dlg, int bar) {
    kline->m_nCursor = bar;
    ::SendMessageA(dlg, JW_USER_COMPILEDATA, 0, (LPARAM)kline);
  }

  CViewCutPage* page = nullptr;
  CCutTechAnalysis* kline = nullptr;
  StockUserInfo* stock = nullptr;
  std::vector<StockDay> days;
  std::filesystem::path dir;
};

TEST_F(BarEditor, ShowsTheCursorsBarAndChangesInsertsAndDeletesAtIt) {
  kline->m_nCursor = 3;
  HWND dlg = OpenEditor();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Caption(dlg), "数据维护 （鼠标双击后面选中指定日期K线）");
  // The bar under the cursor, by the instrument's unit of 100 and its two decimals.
  EXPECT_EQ(Text(dlg, IDC_BAR_DATE), "20170415");
  EXPECT_EQ(Text(dlg, IDC_BAR_DATE_WORDS), "2017年04月15日");
  char close[32];
  std::snprintf(close, sizeof close, "%.2f", days[3].m_lClosePrice / 100.0);
  EXPECT_EQ(Text(dlg, IDC_BAR_CLOSE), close);
  EXPECT_EQ(Text(dlg, IDC_BAR_TURNOVER), "123456000");
  EXPECT_EQ(Text(dlg, IDC_BAR_VOLUME), "3000000000");
  Capture(dlg, "bar_editor.png");

  // The same command again brings the open editor forward, no second one.
  HWND again = OpenEditor();
  EXPECT_EQ(again, dlg);

  // A double click on bar 5 of the price pane hands the editor the chart at that bar.
  const CPoint at =
      kline->GetTopFigure()->ValueToDoc(CDoublePoint{5.0, (double)Data()->m_pDay[5].m_lClosePrice}, nullptr);
  EXPECT_EQ(kline->MouseDBDown(MK_LBUTTON, at, nullptr), 1);
  EXPECT_EQ(Text(dlg, IDC_BAR_DATE), "20170419");
  EXPECT_EQ(Editor()->SelectedBar(), 5);
  Pick(dlg, 3);

  // Nothing typed: a change does nothing, neither does an edit of the date alone.
  Press(dlg, IDC_BAR_CHANGE);
  SetText(dlg, IDC_BAR_DATE, "20170416");
  Press(dlg, IDC_BAR_CHANGE);
  EXPECT_EQ(Dates(Data())[3], 20170415);
  EXPECT_EQ(Editor()->SelectedBar(), 3);

  // A change of the close at bar 3: ten bars, the new close at the unit.
  SetText(dlg, IDC_BAR_DATE, "20170415");
  SetText(dlg, IDC_BAR_CLOSE, "12.5");
  Press(dlg, IDC_BAR_CHANGE);
  ASSERT_EQ(Data()->m_nDayCount, 10);
  EXPECT_EQ(Data()->m_pDay[3].m_lClosePrice, 1250);
  EXPECT_EQ(Data()->m_pDay[3].m_lMoney, 123456) << "the turnover read back in thousands";
  EXPECT_EQ(Data()->m_pDay[3].m_lTotal, 3000000000u);
  EXPECT_EQ(Data()->m_pSrcDay[3].m_lClosePrice, 1250) << "the chart's own bars changed, not only the shown ones";
  // The selection went with the edit: the buttons wait for the next bar.
  EXPECT_EQ(Editor()->SelectedBar(), -1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_BAR_CHANGE)));
  EXPECT_EQ(Text(dlg, IDC_BAR_CLOSE), "");
  Press(dlg, IDC_BAR_DELETE);
  EXPECT_EQ(Data()->m_nDayCount, 10) << "no bar selected";

  // Insert before bar 3 a bar of 14 April: eleven bars, old bar 3 now at 4.
  Pick(dlg, 3);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_BAR_INSERT)));
  SetText(dlg, IDC_BAR_DATE, "20170414");
  SetText(dlg, IDC_BAR_OPEN, "12.3456");
  Press(dlg, IDC_BAR_INSERT);
  ASSERT_EQ(Data()->m_nDayCount, 11);
  EXPECT_EQ(Data()->m_pDay[3].m_lDate, 20170414);
  EXPECT_EQ(Data()->m_pDay[3].m_lOpenPrice, 1234) << "12.3456 at unit 100, cut";
  EXPECT_EQ(Data()->m_pDay[4].m_lDate, 20170415);

  // Delete bar 3 (the one inserted): ten bars again, the old ones.
  Pick(dlg, 3);
  Press(dlg, IDC_BAR_DELETE);
  ASSERT_EQ(Data()->m_nDayCount, 10);
  EXPECT_EQ(Dates(Data())[3], 20170415);
  EXPECT_EQ(Dates(Data())[2], 20170413);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(BarEditor, AnEditChangesTheChartsOwnBarsNotTheAdjustedOnesItShows) {
  // The shown bars carry a price adjustment before bar 5; the chart's own bars do not.
  for (int i = 0; i < 5; ++i) Data()->m_pDay[i].m_lClosePrice /= 2;
  kline->m_nCursor = 7;
  HWND dlg = OpenEditor();
  ASSERT_NE(dlg, nullptr);
  SetText(dlg, IDC_BAR_CLOSE, "30");
  Press(dlg, IDC_BAR_CHANGE);
  ASSERT_EQ(Data()->m_nSrcCount, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Data()->m_pSrcDay[i].m_lClosePrice, i == 7 ? 3000 : days[i].m_lClosePrice) << i;
}

TEST_F(BarEditor, ADateOutOfItsNeighboursOrderIsRefusedAndTheBarsStay) {
  kline->m_nCursor = 3;
  HWND dlg = OpenEditor();
  ASSERT_NE(dlg, nullptr);
  const std::vector<int32_t> before = Dates(Data());
  struct Case {
    int mode;
    const char* date;
  };
  // Bar 3 is 15 April between 13 and 17 April.
  for (const Case& c : {Case{IDC_BAR_CHANGE, "20170417"}, Case{IDC_BAR_CHANGE, "20170412"},
                        Case{IDC_BAR_INSERT, "20170415"}, Case{IDC_BAR_INSERT, "20170413"}}) {
    kr::UiScript::ClearLog();
    Pick(dlg, 3);
    SetText(dlg, IDC_BAR_DATE, c.date);
    SetText(dlg, IDC_BAR_HIGH, "99");
    Press(dlg, c.mode);
    EXPECT_EQ(Dates(Data()), before) << c.date;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"日期必须在前后两根K线的日期之间！"}) << c.date;
    EXPECT_EQ(Editor()->SelectedBar(), 3) << "the bar stays picked to be put right";
  }
  kr::UiScript::ClearLog();
  SetText(dlg, IDC_BAR_VOLUME, "many");
  Press(dlg, IDC_BAR_CHANGE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"请输入正确的日期和数值！"});
  EXPECT_EQ(Dates(Data()), before);
}

TEST_F(BarEditor, LoadsWholeBarFilesOnlyAndLeavesOthersAsTheyAre) {
  HWND dlg = OpenEditor();
  ASSERT_NE(dlg, nullptr);
  std::vector<StockDay> ten = charttest::WalkingDays(10, {5, 3000, 20180102, 20, 20, 1000, 500});
  const std::string whole = Bytes(ten);
  struct Case {
    const char* name;
    std::string bytes;
    int bars;                 // the chart's bars after the load
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"400.day", whole, 10, {}},
      {"0.day", "", 10, {}},
      {"401.day", whole + "x", 10, {"无效的文件格式！"}},
      {"missing.day", "", 10, {"文件不存在！"}},
  };
  for (const Case& c : cases) {
    Load(days);
    const std::string path = (dir / c.name).string();
    if (std::string(c.name) != "missing.day") std::ofstream(path, std::ios::binary) << c.bytes;
    kr::UiScript::ClearLog();
    kr::UiScript script;
    script.FilePath(path);
    Press(dlg, IDC_BAR_LOAD_FILE);
    EXPECT_EQ(BoxTexts(), c.boxes) << c.name;
    ASSERT_EQ(Data()->m_nDayCount, c.bars) << c.name;
    const int32_t first = c.bytes.size() == 400 ? ten[0].m_lDate : days[0].m_lDate;
    EXPECT_EQ(Data()->m_pDay[0].m_lDate, first) << c.name;
    if (std::string(c.name) != "missing.day") { EXPECT_EQ(FileBytes(path), c.bytes) << c.name << ": the file untouched"; }
  }
  // The request parameters say the page holds all it needs.
  EXPECT_EQ(kline->GetReqDayData()->m_nDiskCount, 32767);
  EXPECT_EQ(kline->GetReqDayData()->m_lBeginPosition, 268435455);

  // Weekly bars are made from day bars: nothing is loaded, saved or deleted.
  kline->m_nPeriod = 7;
  const std::vector<int32_t> before = Dates(Data());
  kr::UiScript::ClearLog();
  Press(dlg, IDC_BAR_LOAD_FILE);
  Press(dlg, IDC_BAR_SAVE_FILE);
  Press(dlg, IDC_BAR_DELETE_ALL);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"只有一分钟、五分钟、日线才能够装入！",
                                                  "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！",
                                                  "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！"}));
  EXPECT_EQ(Dates(Data()), before);
}

TEST_F(BarEditor, SavesTheChartsBarsAndDeletesItsFileOnlyWhenTheUserSaysSo) {
  kline->m_nCursor = 0;
  HWND dlg = OpenEditor();
  ASSERT_NE(dlg, nullptr);
  // Saved where the user says, the marks of the chart's bars left out.
  const std::string saved = (dir / "saved.day").string();
  {
    kr::UiScript script;
    script.FilePath(saved);
    Press(dlg, IDC_BAR_SAVE_FILE);
  }
  std::vector<StockDay> want = days;
  for (StockDay& d : want) d.m_nMark = d.m_nReserved = d.m_nMarkId = 0;
  EXPECT_EQ(FileBytes(saved), Bytes(want));

  // 全部删除 asks first: No keeps the file and the bars.
  const CString own = CKqDisk::GetDayOfPath(&stock->m_stockCode, 16, 0, nullptr);
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(own, &native));
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  std::ofstream(native, std::ios::binary) << Bytes(want);
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    Press(dlg, IDC_BAR_DELETE_ALL);
  }
  EXPECT_TRUE(std::filesystem::exists(native));
  EXPECT_EQ(Data()->m_nDayCount, 10);
  frame->sent.clear();
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    Press(dlg, IDC_BAR_DELETE_ALL);
  }
  EXPECT_FALSE(std::filesystem::exists(native));
  EXPECT_EQ(Data()->m_nDayCount, 0);
  EXPECT_FALSE(frame->sent.empty()) << "the chart asks for its bars again";

  // The page frame closed: the chart going closes the editor and the pointer with it.
  SetClosingAllPages(true);
  frame->DestroyWindow();
  SetClosingAllPages(false);
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(dlg));
  EXPECT_EQ(CCutTechAnalysis::s_pDataEditor, nullptr);
}

}  // namespace
