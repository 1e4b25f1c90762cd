// Stock selection in the real client on the local quote simulator: the simulator's closed
// days written as the client's bar files, 技术分析 → "选股系统..." opens 综合选股, MACD's DIF
// 上穿 DEA over a history period (设置), 执行选股 runs on every core, and the block "条件"
// holds what a loop of the test's own over the same files selects; the dialog closes on the
// quote page of that block.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <ChartMessages.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/expression.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/ChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/quote/KqGridTable.h"
#include "frame/KqChildFrame.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/Quoteboard_res.h"
#include "app/page_templates.h"
#include "frame/host/ShellWindowHooks.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "manager/DlgFormulaMan.h"
#include "net/CommDispatch.h"
#include "net/InitialLoad.h"
#include "select/DlgCondition.h"
#include "select/DlgIndicatorSelStock.h"
#include "select/DlgIntelligentSelStock.h"
#include "select/SelectRequest.h"
#include "frame/host/HostState.h"
#include <evalcore/FormulaCalc.h>
#include "select/select_res.h"
#include "server/DayFiles.h"
#include "server/Responder.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

constexpr int kHistoryStart = 20240527;

// The test's own reading of the same files: EMA(12) - EMA(26) crossing above its EMA(9)
// on a day of the period.
bool CrossesInPeriod(const CArray<StockDay, StockDay&>& days, long unit) {
  const INT_PTR n = days.GetSize();
  if (n < 2) return false;
  std::vector<double> dif(n), dea(n);
  double e12 = 0, e26 = 0;
  for (INT_PTR i = 0; i < n; ++i) {
    const double c = (double)days[i].m_lClosePrice / (double)unit;
    e12 = i == 0 ? c : (2 * c + 11 * e12) / 13;
    e26 = i == 0 ? c : (2 * c + 25 * e26) / 27;
    dif[i] = e12 - e26;
    dea[i] = i == 0 ? dif[i] : (2 * dif[i] + 8 * dea[i - 1]) / 10;
  }
  for (INT_PTR i = 1; i < n; ++i)
    if (days[i].m_lDate >= kHistoryStart && dif[i - 1] <= dea[i - 1] && dif[i] > dea[i]) return true;
  return false;
}

// The client's own application object, so that the block's quote page opens by its type.
class SelectionOnSimulator : public clientsim::ClientFixture<Quiet, CKqChildFrame, CKqControlApp> {
 protected:
  SelectionOnSimulator() : ClientFixture("SelectionOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
    m_bars = kr::test::Native(CKqFilePath::GetPath(21));
    std::error_code ec;
    fs::remove_all(m_bars, ec);
    std::string error;
    ASSERT_GT(qsim::WriteDayFiles(sim.market(), m_bars, error), 0) << error;
    fs::remove(kr::test::Native(CKqFilePath::GetPath(0) + "条件.blk"), ec);
    ForgetSelectionProfile();
  }
  // The library's profile keeps the range, the period and the options from run to run: this
  // test starts from none and leaves none.
  static void ForgetSelectionProfile() {
    ::WritePrivateProfileStringA("选股-时间-股票范围-选项", nullptr, nullptr, CKqFilePath::GetPath(4) + "ZodeZud.INI");
  }
  void TearDown() override {
    ForgetSelectionProfile();
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  std::string m_bars;
};

TEST_F(SelectionOnSimulator, MacdCrossOverAHistoryPeriodFillsTheBlockAndOpensItsPage) {
  // The client reads each file as the closed days of the simulator's 0x0414 answers.
  const auto& instruments = sim.market().Instruments();
  for (size_t i = 0; i < instruments.size(); ++i) {
    CodeInfo code{};
    code.m_marketType = (short)instruments[i].type;
    std::memcpy(code.m_code, instruments[i].code.data(), std::min<size_t>(6, instruments[i].code.size()));
    CArray<StockDay, StockDay&> days;
    ASSERT_TRUE(CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&code, 16, 0, nullptr), days)) << instruments[i].code;
    const qsim::Bytes answer = qsim::Responder::ClosedDayRecords(sim.market(), i);
    ASSERT_EQ((size_t)days.GetSize() * sizeof(StockDay), answer.size());
    EXPECT_EQ(std::memcmp(days.GetData(), answer.data(), answer.size()), 0) << instruments[i].code;
  }
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  // Ten minutes into the session, so the stocks the page lists have traded.
  sim.server().PostTicks(600);
  kr::test::PumpPending();

  std::string status, capture;
  bool rangeShown = false;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      auto* dialog = dynamic_cast<CDlgCondition*>(CWnd::FromHandle(dlg));
      ASSERT_NE(dialog, nullptr);
      dialog->m_cShowMode = 2;
      CExpression* macd = GetZetPublicData()->GetExpress("MACD", 1);
      ASSERT_NE(macd, nullptr);
      dialog->GetTree()->SelectExpression(macd);
      dialog->m_wndLine.SelectString(-1, "DIF");
      dialog->m_wndCompare.SetCurSel(4);
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SEL_COMPARE, CBN_SELCHANGE), (LPARAM)dialog->m_wndCompare.GetSafeHwnd());
      dialog->m_wndValue1.SetWindowText("DEA");
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SEL_SETTINGS, BN_CLICKED), 0);
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      // The run goes on while the dialog shows its progress; its end closes the dialog.
      capture = "selection_running.png";
      clientsim::CaptureRedrawn(dialog, capture.c_str());
      ASSERT_TRUE(PumpUntil([&] {
        CString text;
        dialog->GetDlgItemText(IDC_SEL_STATUS, text);
        status = text.GetString();
        return status.rfind("选股完成!", 0) == 0;
      }));
      // The initial load's refresh, sent by its thread, may come while this dialog's loop
      // runs under the formula library's own module state: the block page it binds again
      // must keep its rows.
      frame->SendMessage(g_nGetZetMain, g_nGetZetMain + 2, 0);
    });
    script.Dialog([&](HWND settings) {
      char text[64] = {};
      ::GetDlgItemTextA(settings, IDC_SET_RANGE, text, sizeof text);
      rangeShown = std::string(text) == "上证Ａ股,深证Ａ股";
      ::SendMessageA(settings, WM_COMMAND, MAKEWPARAM(IDC_SET_HISTORY, BN_CLICKED), 0);
      ::CheckDlgButton(settings, IDC_SET_HISTORY, BST_CHECKED);
      ::SendMessageA(settings, WM_COMMAND, MAKEWPARAM(IDC_SET_HISTORY, BN_CLICKED), 0);
      SYSTEMTIME begin{};
      begin.wYear = kHistoryStart / 10000;
      begin.wMonth = kHistoryStart / 100 % 100;
      begin.wDay = kHistoryStart % 100;
      ::SendMessageA(::GetDlgItem(settings, IDC_SET_BEGIN), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&begin);
      SYSTEMTIME end{};
      end.wYear = qsim::testing::kTestDay / 10000;
      end.wMonth = qsim::testing::kTestDay / 100 % 100;
      end.wDay = qsim::testing::kTestDay % 100;
      ::SendMessageA(::GetDlgItem(settings, IDC_SET_END), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&end);
      ::SendMessageA(settings, WM_COMMAND, IDCANCEL, 0);
    });
    // 技术分析 → "选股系统...".
    main->SendMessage(WM_COMMAND, 29857, 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_TRUE(rangeShown);
  EXPECT_EQ(g_pFormulaAppWnd, nullptr) << "the dialog's slot is cleared once it has gone";
  // The test's own selection over the stocks the host collected for the range, in their
  // order.
  std::vector<std::string> expected;
  std::vector<StockUserInfo*> range;
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) range.push_back(StockArea::ayStock[i]);
  ASSERT_GT(range.size(), 10u);
  for (StockUserInfo* stock : range) {
    CArray<StockDay, StockDay&> days;
    if (!CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&stock->m_stockCode, 16, 0, nullptr), days)) continue;
    INT_PTR n = days.GetSize();
    while (n > 0 && days[n - 1].m_lDate > qsim::testing::kTestDay) --n;
    days.SetSize(n);
    if (CrossesInPeriod(days, CStockManager::GetStockPriceUnit(&stock->m_stockCode)))
      expected.push_back(stock->GetCode().GetString());
  }
  ASSERT_FALSE(expected.empty()) << "the market gives the test nothing to find";
  CString percent;
  percent.Format("选中数: %i,选中比例: %.2f%%", (int)expected.size(), 100.0 * (double)expected.size() / (double)range.size());
  EXPECT_EQ(status, std::string("选股完成!") + percent.GetString());

  // The block holds the test's selection, in order.
  std::ifstream in(kr::test::Native(CKqFilePath::GetPath(0) + "条件.blk"), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4 + 8 * expected.size());
  std::vector<std::string> got;
  for (size_t i = 0; i < expected.size(); ++i) {
    CodeInfo code;
    std::memcpy(&code, bytes.data() + 4 + 8 * i, 8);
    got.push_back(code.GetCode().GetString());
  }
  EXPECT_EQ(got, expected);

  // The report page the host opens on block "条件": the selected stocks in the block's
  // order, with the simulator's prices.
  CKqGridTable* grid = nullptr;
  auto rowCodes = [&] {
    std::vector<std::string> codes;
    for (int r = grid->m_nFixedRows; r < grid->GetRowCount(); ++r)
      if (StockUserInfo* s = grid->GetRowStock(r)) codes.push_back(s->GetCode().GetString());
    return codes;
  };
  // The page frame the host made last: the test's main window is no MDI frame, so which
  // frame is active once the modal dialog has gone depends on activation order.
  ASSERT_TRUE(PumpUntil([&] {
    CKqChildFrame* page = CKqChildFrame::GetLastCreated();
    CViewCutPage* view = page ? page->GetActiveCutPageView() : nullptr;
    CTableBaseWnd* table = view ? view->GetTableWnd() : nullptr;
    grid = table && ::IsWindow(table->GetSafeHwnd()) ? table->GetTable() : nullptr;
    return grid && grid->GetPageInfo().GetBlockName() == "条件" && rowCodes() == expected;
  })) << "the block page's rows: " << (grid ? rowCodes().size() : 0) << " of " << expected.size() << ", block \""
       << (grid ? grid->GetPageInfo().GetBlockName().GetString() : "") << "\", page type "
       << (grid ? grid->GetPageInfo().m_nPageType : -1) << ", grid rows " << (grid ? grid->GetRowCount() : -1)
       << ", data rows " << (grid ? grid->m_nDataRows : -1) << ", rows a page " << (grid ? grid->m_nRowsPerBlock : -1)
       << ", pages " << (grid ? grid->GetPageCount() : -1) << ", row area " << (grid ? grid->GetRowArea().Height() : -1)
       << ", its frame active " << (grid && grid->GetParentChildFrame() == GetActiveChildFrame()) << ", stocks "
       << [&] {
            CArray<StockUserInfo*, StockUserInfo*> all;
            return grid ? grid->GetAllStocks(&all) : -1;
          }()
       << ", server-sorted " << (grid && grid->IsServerSorted()) << ", current page " << (grid ? grid->m_nCurPage : -1);
  EXPECT_EQ(grid->GetPageInfo().m_nPageType, 130);
  const int price = grid->FindColumnIndex(10049);
  ASSERT_GE(price, 0);
  EXPECT_TRUE(PumpUntil([&] {
    const CString text = grid->GetItemText(grid->m_nFixedRows, price);
    return !text.IsEmpty() && text != CPublicData::ZetGetszEmptyText();
  })) << "the first row's price answered";
  Capture("selection_block_page.png");
}

// The home page's 特色选股: 指标选股 (29859) runs a line over a range through the host's
// progress window and closes; 智能选股 (29860) opens on its groups.
TEST_F(SelectionOnSimulator, IndicatorAndIntelligentSelectionOpenFromTheirCommands) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  bool progressShown = false, indicatorSeen = false, intelligentSeen = false;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      auto* dialog = dynamic_cast<CDlgIndicatorSelStock*>(CWnd::FromHandle(dlg));
      ASSERT_NE(dialog, nullptr);
      indicatorSeen = true;
      dialog->m_cShowMode = 2;
      // The two A-share markets, as the range dialog would give them.
      SelStockCondition kept;
      CString folder;
      formulary::select::ReadSelectProfile(kept, dialog->m_range, folder);
      CExpression* macd = GetZetPublicData()->GetExpress("MACD", 1);
      ASSERT_NE(macd, nullptr);
      dialog->GetTree()->SelectExpression(macd);
      dialog->m_wndLine.SelectString(-1, "DIF");
      dialog->m_wndCompare.SetCurSel(4);
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_IND_COMPARE, CBN_SELCHANGE), (LPARAM)dialog->m_wndCompare.GetSafeHwnd());
      dialog->m_wndValue1.SetWindowText("DEA");
      clientsim::CaptureRedrawn(dialog, "indicator_selection.png");
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      progressShown = kr::quote::host::GetHostState().pSelectProgressDlg != nullptr;
    });
    main->SendMessage(WM_COMMAND, 29859, 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_TRUE(indicatorSeen);
  EXPECT_TRUE(progressShown) << "the host shows its progress window for the run";
  EXPECT_GT(StockArea::ayStock.GetSize(), 10) << "the range's stocks were collected";
  // The run ends after its dialog has gone: the host's progress window closes with it.
  EXPECT_TRUE(PumpUntil([] {
    return CFormulaCalc::GetRunningCount() == 0 && kr::quote::host::GetHostState().pSelectProgressDlg == nullptr;
  }));
  EXPECT_EQ(g_pFormulaAppWnd, nullptr);
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      auto* dialog = dynamic_cast<CDlgIntelligentSelStock*>(CWnd::FromHandle(dlg));
      ASSERT_NE(dialog, nullptr);
      intelligentSeen = true;
      clientsim::CaptureRedrawn(dialog, "intelligent_selection.png");
    });
    main->SendMessage(WM_COMMAND, 29860, 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_TRUE(intelligentSeen);
  EXPECT_EQ(g_pFormulaAppWnd, nullptr);
}

}  // namespace
