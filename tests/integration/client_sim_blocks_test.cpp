// Block statistics in the real client on the local quote simulator of 2000 stocks: the
// simulator's closed days written as the client's bar files, its four sectors (the 0x0806
// archive and block.def) as a group, command 29801 opens 板块分析, "均价" (MA weighted by
// circulating shares) is added, 开始分析 runs through the host's codes and the engine on
// every core, and each sector's value equals a weighted mean the test works out from the
// same files and finance records; the table is sorted and saved, a sector's chart opened.
// The linked A/B/H table opens through ZetOpenExpress (no command of the client sends it)
// with the client's column names in its header menu and the client's quote values.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <FinanceData.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/core.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "blocks/BlockColumns.h"
#include "blocks/DlgBlockAnalysis.h"
#include "blocks/DlgBlockPicAnalysis.h"
#include "blocks/DlgUniteAnalysis.h"
#include "blocks/blocks_res.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "frame/host/HostState.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/quote/KqGridTable.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "manager/DlgFormulaMan.h"
#include "server/DayFiles.h"

namespace {

namespace fs = std::filesystem;
using formulary::blocks::CDlgBlockAnalysis;
using formulary::blocks::CDlgBlockPicAnalysis;
using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

// Only the stock count departs from the shared test settings, so whatever else those settings fix
// holds for this market too.
qsim::Settings ManyStocks() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.stocks = 2000;
  return s;
}

// SetUp puts the simulator's bars into the client's own directory but does not log in, so each
// test begins with LogInAndWait, which returns once the code tables, sector files and finance
// records that the expected values rest on have arrived.
class BlocksOnSimulator : public clientsim::ClientFixture<Quiet, CKqChildFrame, CKqControlApp> {
 protected:
  BlocksOnSimulator() : ClientFixture("BlocksOnSimulator", clientsim::kShownPage, ManyStocks()) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
    // Bars left by an earlier run would mix with this market's, so the directory is emptied before
    // the new files are written. The error code keeps a failed removal from throwing.
    const std::string bars = kr::test::Native(CKqFilePath::GetPath(21));
    std::error_code ec;
    fs::remove_all(bars, ec);
    std::string error;
    ASSERT_GT(qsim::WriteDayFiles(sim.market(), bars, error), 0) << error;
    // Without a kept definition file the dialog starts with no added column; the tests of three
    // columns and of the file's exact text at the end depend on this.
    fs::remove(kr::test::Native(CDlgBlockAnalysis::DefinitionPath()), ec);
  }
  void TearDown() override {
    // A test stopped by a failed ASSERT leaves the dialog open, so it is destroyed here while the
    // frame and the application still exist.
    if (CDlgBlockAnalysis::s_pInstance) CDlgBlockAnalysis::s_pInstance->DestroyWindow();
    // The flag has to be set while the base closes the pages and is cleared again afterwards, so
    // that a later test in the same process does not start in the closing state.
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  // Counts the .blk files except the one named 自选板块, which is not one of the simulator's sectors.
  // A directory that cannot be opened yields an end iterator and so 0, which lets the caller poll
  // before the client has created it.
  static size_t SectorFiles() {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kr::test::Native(CKqFilePath::GetPath(0)), ec))
      n += e.path().extension() == ".blk" && e.path().stem() != "自选板块";
    return n;
  }
  void LogInAndWait() {
    LogIn();
    // Both code tables and at least four sector files must be there, since the block groups need
    // the codes as well as the sectors' members.
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200) && SectorFiles() >= 4; },
                          60000))
        << sim.Dump();
    CodeInfo first{};
    first.m_marketType = 0x1101;
    std::memcpy(first.m_code, sim.market().Instruments()[0].code.data(), 6);
    // The map may not exist yet when polling starts, so the pointer is tested before the count.
    // The weights in SharesOf come from these records.
    ASSERT_TRUE(PumpUntil([&] { return CStockManager::m_mapFinDiscData && CStockManager::m_mapFinDiscData->GetCount() > 100; },
                          60000))
        << "finance records";
    kr::test::PumpPending();
  }
  // Sends the dialog the notification its list would send, with item as the row and sub as the
  // column. SendMessage returns after the handler has run, so the structure can live on the stack.
  // A column click normally carries NMLISTVIEW, whose leading fields are laid out like those used
  // here.
  void Notify(CWnd* dialog, UINT id, UINT code, int item, int sub) {
    NMITEMACTIVATE n{};
    n.hdr.hwndFrom = dialog->GetDlgItem(id)->GetSafeHwnd();
    n.hdr.idFrom = id;
    n.hdr.code = code;
    n.iItem = item;
    n.iSubItem = sub;
    dialog->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
  }
};

// MA's first line at the stock's last bar, over the same file the engine reads.
double MaOf(const StockUserInfo* s, CExpression* ma) {
  CArray<StockDay, StockDay&> days;
  // An unreadable or empty file gives 0. The caller still adds the stock's shares to the weights,
  // so such a stock pulls the mean down instead of dropping out.
  if (!CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, nullptr), days) || days.GetSize() == 0)
    return 0;
  // Bars hold prices as integers in the stock's price unit: with a unit of 100, a stored 1234
  // becomes 12.34. A unit of zero or less is replaced by 1 so that the divisions below stay
  // defined.
  const long unitValue = CStockManager::GetStockPriceUnit(&s->m_stockCode);
  const double unit = unitValue > 0 ? (double)unitValue : 1.0;
  kr::eval::Bars b;
  b.Resize((size_t)days.GetSize());
  for (INT_PTR i = 0; i < days.GetSize(); ++i) {
    b.date[(size_t)i] = days[i].m_lDate;
    b.open[(size_t)i] = days[i].m_lOpenPrice / unit;
    b.high[(size_t)i] = days[i].m_lMaxPrice / unit;
    b.low[(size_t)i] = days[i].m_lMinPrice / unit;
    b.close[(size_t)i] = days[i].m_lClosePrice / unit;
    b.amount[(size_t)i] = (double)days[i].m_lMoney;
    b.vol[(size_t)i] = (double)days[i].m_lTotal;
  }
  std::vector<double> params;
  // The parameters are read from the formula as it is loaded, so the expected value follows its
  // current periods and no period is written into the test.
  for (INT_PTR i = 0; i < ma->GetParamVar()->GetValueCount(); ++i) params.push_back(ma->GetParamVar()->GetValueAt(i)->GetValue());
  kr::eval::Evaluator ev(ma->GetProgram());
  ev.Run(b, params);
  // Output 0 is the formula's first line and its last element belongs to the newest bar. The index
  // needs at least one bar, which the early return above ensures.
  const double v = ev.Output(0)[ev.Size() - 1];
  // A single NaN would spread through the sector's whole sum, so a last bar without a value counts
  // as 0.
  return std::isnan(v) ? 0 : v;
}

// A stock without a finance record, or with the no-value mark in that field, gets weight 0 and so
// leaves both the sum and the weights unchanged.
double SharesOf(const StockUserInfo* s) {
  const HisFinanceData* f = CStockManager::GetFinaceData(&s->m_stockCode);
  if (!f) return 0;
  const double v = reinterpret_cast<const CKqFinanceData*>(f)->CAPITAL(&s->m_stockCode).m_dData;
  return v == kFinanceNoValue ? 0 : v;
}

// One dialog is carried through every step, and later steps use what earlier ones left: the rows
// computed by the run feed the sort, the sorted first row names the chart and the page, and
// closing the dialog comes last.
TEST_F(BlocksOnSimulator, SectorMeansOfMaWeightedByCirculatingSharesSortedSavedAndCharted) {
  LogInAndWait();
  main->SendMessage(WM_COMMAND, 29801, 0);
  CDlgBlockAnalysis* dialog = CDlgBlockAnalysis::s_pInstance;
  ASSERT_NE(dialog, nullptr) << "29801 opened no 板块分析";
  EXPECT_TRUE(dialog->IsWindowVisible());
  ASSERT_GE(dialog->Tabs().GetItemCount(), 2);
  // The second tab is block.def's section: the four sectors, loaded on its first choice.
  dialog->Tabs().SetCurSel(1);
  // Selecting a tab by message raises no TCN_SELCHANGE in Windows, so the test sends it; without
  // it the sectors would not be loaded.
  NMHDR tab{dialog->Tabs().GetSafeHwnd(), IDC_BLOCK_TABS, TCN_SELCHANGE};
  dialog->SendMessage(WM_NOTIFY, IDC_BLOCK_TABS, (LPARAM)&tab);
  ASSERT_EQ(dialog->Table(1)->rows.size(), 4u);

  {
    // The script has to be in place before the command is sent, because the dialog opens and is
    // answered while SendMessage is still running.
    kr::UiScript script;
    script.Dialog([](HWND h) {
      ::SetDlgItemTextA(h, IDC_PROJECT_FORMULA, "MA");
      ::SendDlgItemMessageA(h, IDC_PROJECT_FORMAT, CB_SETCURSEL, 1, 0);  // "123.45"
      ::SendDlgItemMessageA(h, IDC_PROJECT_METHOD, CB_SETCURSEL, 1, 0);  // "流通盘加权平均"
      ::SetDlgItemTextA(h, IDC_PROJECT_NAME, "均价");
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    dialog->SendMessage(WM_COMMAND, IDC_BLOCK_ADD, 0);
  }
  // The three are the sector's name, its stock count and the added 均价.
  ASSERT_EQ(dialog->Columns().size(), 3u);
  dialog->SendMessage(WM_COMMAND, IDC_BLOCK_START, 0);
  EXPECT_FALSE(dialog->GetDlgItem(IDC_BLOCK_START)->IsWindowEnabled());
  // The run continues after the command returns, so messages are pumped until the values are in
  // and the start button, disabled during the run, is enabled again.
  ASSERT_TRUE(PumpUntil([&] { return dialog->Table(1)->computed == 3 && dialog->GetDlgItem(IDC_BLOCK_START)->IsWindowEnabled(); },
                        120000))
      << "the run's end";
  EXPECT_EQ(kr::quote::host::GetHostState().pBatchProgressDlg, nullptr) << "code 14 closed the progress window";

  // Each sector's weighted mean, worked out here.
  BlockTypeInfo* group = kr::quote::host::GetHostState().pBlockTypeList->GetAt(1);
  CExpression* ma = GetZetPublicData()->GetExpress("MA", 1);
  ASSERT_NE(ma, nullptr);
  ASSERT_EQ(group->m_ayCalcRet.GetSize(), group->m_ayStock.GetSize());
  std::vector<std::string> expected;
  for (INT_PTR b = 0; b < group->m_ayBlock.GetSize(); ++b) {
    const BlockInfo* block = group->m_ayBlock[b];
    ASSERT_GT(block->m_ayStock.GetSize(), 0) << block->m_strName.GetString();
    // Each sector's mean is the sum of MA times shares over the sum of shares. Values of 10 and 20
    // with 1 and 3 shares give (10 + 60) / 4 = 17.5.
    double sum = 0, weights = 0;
    for (INT_PTR k = 0; k < block->m_ayStock.GetSize(); ++k) {
      const double w = SharesOf(block->m_ayStock[k]);
      sum += MaOf(block->m_ayStock[k], ma) * w;
      weights += w;
    }
    // A sector whose stocks all lack shares would make the division below 0 / 0.
    ASSERT_GT(weights, 0);
    const double mean = sum / weights;
    // The values leave out the name, so index 1 here is column 2 of the list. The tolerance is
    // relative: a mean of 20 may be off by 2e-8.
    EXPECT_NEAR(dialog->Table(1)->rows[(size_t)b].values[1], mean, 1e-9 * std::fabs(mean)) << block->m_strName.GetString();
    char cell[64];
    std::snprintf(cell, sizeof cell, "%.2f", mean);
    // These tab-joined rows serve twice, against the list before it is sorted and as the source of
    // the saved text.
    expected.push_back(std::string(block->m_strName) + "\t" + std::to_string(block->m_ayStock.GetSize()) + "\t" + cell);
  }
  CListCtrl& list = dialog->List();
  auto rows = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < list.GetItemCount(); ++r)
      out.push_back(std::string(list.GetItemText(r, 0)) + "\t" + std::string(list.GetItemText(r, 1)) + "\t" +
                    std::string(list.GetItemText(r, 2)));
    return out;
  };
  EXPECT_EQ(rows(), expected);

  // A click on the column sorts its values descending.
  Notify(dialog, IDC_BLOCK_LIST, LVN_COLUMNCLICK, 0, 2);
  std::vector<double> shown;
  for (int r = 0; r < list.GetItemCount(); ++r) shown.push_back(std::atof(list.GetItemText(r, 2)));
  // Reading backwards turns the descending test into an ascending one. The values come from cells
  // of two decimals, so equal neighbours are accepted.
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
  clientsim::CaptureRedrawn(dialog, "block_analysis_on_simulator.png");

  // 保存结果: the text of the table in block order.
  const CString saved = CKqFilePath::GetPath(4) + "BlockAnalyseResult.Bak";
  {
    kr::UiScript script;
    script.FilePath(kr::test::Native(saved));
    dialog->SendMessage(WM_COMMAND, IDC_BLOCK_SAVE, 0);
  }
  std::string text = "板块名\t\t股票数\t\t均价\t\t\r\n";
  for (const std::string& row : expected) {
    // For "ABC\t12\t3.45" t1 is 3 and t2 is 6, so the name is "ABC", the count is the two
    // characters from 4, and the rest from 7 is the mean.
    const size_t t1 = row.find('\t'), t2 = row.find('\t', t1 + 1);
    const std::string name = row.substr(0, t1);
    // A name shorter than 8 bytes is followed by two tabs and a longer one by a single tab. The
    // length is in bytes, not characters.
    text += name + (name.size() < 8 ? "\t\t" : "\t") + row.substr(t1 + 1, t2 - t1 - 1) + "\t\t" + row.substr(t2 + 1) +
            "\t\t\r\n";
  }
  EXPECT_EQ(clientsim::FileBytes(saved), text);

  // The chart of the first row's sector over its column.
  const std::string firstName = std::string(list.GetItemText(0, 0));
  Notify(dialog, IDC_BLOCK_LIST, NM_DBLCLK, 0, 2);
  HWND chart = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM out) {
    // FromHandlePermanent gives null for a window MFC does not own, and the cast passes null on,
    // so foreign windows are skipped.
    if (dynamic_cast<CDlgBlockPicAnalysis*>(CWnd::FromHandlePermanent(h)) && ::IsWindowVisible(h))
      *reinterpret_cast<HWND*>(out) = h;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&chart));
  ASSERT_NE(chart, nullptr);
  char caption[64] = {};
  ::GetWindowTextA(chart, caption, sizeof caption);
  EXPECT_EQ(firstName, caption);
  auto* pic = dynamic_cast<CDlgBlockPicAnalysis*>(CWnd::FromHandlePermanent(chart));
  int counted = 0, all = 0;
  for (int n : pic->Data().blockCounts) counted += n;
  for (int n : pic->Data().groupCounts) all += n;
  // The group's counts must cover each of its stocks once, while the block's counts add up to the
  // stocks listed for the chart.
  EXPECT_EQ(all, (int)group->m_ayStock.GetSize());
  EXPECT_EQ((size_t)counted, pic->Data().items.size());
  EXPECT_GT(counted, 0);
  clientsim::CaptureRedrawn(pic, "block_chart_on_simulator.png");
  ::DestroyWindow(chart);

  // A double click on the sector's name opens its quote page.
  Notify(dialog, IDC_BLOCK_LIST, NM_DBLCLK, 0, 0);
  CKqGridTable* grid = nullptr;
  // The page may appear only after further messages, so each poll walks again from the newest
  // frame and accepts a null at every step. Comparing the block's name keeps a page opened earlier
  // from passing.
  EXPECT_TRUE(PumpUntil([&] {
    CKqChildFrame* page = CKqChildFrame::GetLastCreated();
    CViewCutPage* view = page ? page->GetActiveCutPageView() : nullptr;
    CTableBaseWnd* t = view ? view->GetTableWnd() : nullptr;
    grid = t && ::IsWindow(t->GetSafeHwnd()) ? t->GetTable() : nullptr;
    return grid && std::string(grid->GetPageInfo().GetBlockName()) == firstName;
  })) << "the sector's page";

  // This frees the groups, so group and the blocks reached through it must not be used from here
  // on.
  dialog->DestroyWindow();
  EXPECT_EQ(kr::quote::host::GetHostState().pBlockTypeList, nullptr) << "code 12 freed the groups";
  EXPECT_EQ(clientsim::FileBytes(CDlgBlockAnalysis::DefinitionPath()), "[均价]\n;MA\n1-1\n");
}

TEST_F(BlocksOnSimulator, TheLinkedTableOpensThroughTheLibraryWithTheClientsNamesAndValues) {
  LogInAndWait();
  // Two companies of A shares only, then a code the client does not know, which ends the lines.
  std::vector<const qsim::Instrument*> shares;
  for (const qsim::Instrument& i : sim.market().Instruments())
    if (i.type == 0x1101 && !i.index && shares.size() < 2) shares.push_back(&i);
  ASSERT_EQ(shares.size(), 2u);
  std::string lines;
  for (size_t n = 0; n < shares.size(); ++n)
    lines += "[" + std::to_string(n) + "]\r\nA-Type=4353\r\nA-Code=" + shares[n]->code + "\r\n";
  // 4353 is 0x1101 in decimal. The known code in section 3 shows that reading stops at the unknown
  // one: if that were merely skipped, there would be three companies instead of two.
  lines += "[2]\r\nA-Type=4353\r\nA-Code=699999\r\n[3]\r\nA-Type=4353\r\nA-Code=" + shares[0]->code + "\r\n";
  kr::test::PutFile(formulary::blocks::CDlgUniteAnalysis::LinesPath(), lines);
  std::error_code ec;
  // Without a kept column file the table starts with no columns, so the five counted below are the
  // five chosen here.
  fs::remove(kr::test::Native(formulary::blocks::CDlgUniteAnalysis::ColumnsPath()), ec);

  KqOpenExpressUseData request(0xC00);
  g_pApiCompile->OpenExpress(0, &request);
  formulary::blocks::CDlgUniteAnalysis* table = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM out) {
    if (auto* t = dynamic_cast<formulary::blocks::CDlgUniteAnalysis*>(CWnd::FromHandlePermanent(h)))
      *reinterpret_cast<formulary::blocks::CDlgUniteAnalysis**>(out) = t;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&table));
  ASSERT_NE(table, nullptr) << "0xC00 opened no linked table";
  EXPECT_TRUE(table->IsWindowVisible());
  ASSERT_EQ(table->Companies().size(), 2u);

  // The header's menu carries the client's "联动分析" names by class: each choice to the
  // right of the last column appends it.
  CHeaderCtrl* header = table->List().GetHeaderCtrl();
  // The order of these paths fixes the columns' order, and with it the cell indices 0 to 4
  // compared below.
  for (const std::vector<std::string>& path : std::vector<std::vector<std::string>>{
           {"A股", "A股名称"}, {"A股", "A股最新价"}, {"A股", "A股5日涨幅"}, {"其他", "总股本"}, {"其他", "每股收益"}}) {
    kr::UiScript script;
    script.PopupMenuPath(path);
    // An x of 2000 is meant to lie beyond the last column, where a choice appends a column.
    header->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2000, 3));
    kr::test::PumpPending();
    // A path still pending means that no menu took it.
    EXPECT_EQ(script.Pending(), 0u) << path[1];
  }
  ASSERT_EQ(table->Columns().size(), 5u);
  EXPECT_EQ(table->Columns()[1].title, CString("A股最新价"));
  for (size_t n = 0; n < shares.size(); ++n) {
    const qsim::Instrument& i = *shares[n];
    CodeInfo code{};
    code.m_marketType = 0x1101;
    std::memcpy(code.m_code, i.code.data(), 6);
    const double unit = (double)CStockManager::GetStockPriceUnit(&code);
    const qsim::Bar& last = i.days.back();
    // Five bars before the last: with 30 days the last index is 29 and this one is 24. The
    // instrument needs at least six bars.
    const qsim::Bar& before = i.days[i.days.size() - 6];
    auto two = [](double v) {
      char t[64];
      std::snprintf(t, sizeof t, "%.2f", v);
      return std::string(t);
    };
    const std::vector<CString>& cells = table->Lines()[n].cells;
    // The cell holds at most the first 16 bytes of the name.
    EXPECT_EQ(std::string(cells[0]), i.name.substr(0, 16));
    EXPECT_EQ(std::string(cells[1]), two(i.reference / unit)) << "the quote's yesterday close before any quote";
    // The price unit cancels out in the ratio, so raw prices serve: 1100 after 1000 gives 10.00.
    EXPECT_EQ(std::string(cells[2]), two(((double)last.close - before.close) / before.close * 100));
    EXPECT_EQ(std::string(cells[3]), two(i.capital));
    EXPECT_EQ(std::string(cells[4]), two(i.earnings));
  }
  clientsim::CaptureRedrawn(table, "unite_analysis_on_simulator.png");
  table->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

}  // namespace
