// Back-testing in the real client on the local quote simulator: the simulator's closed days
// written as the client's bar files, 技术分析 → "系统测试平台" opens the wizard, MACD's DIF
// 上穿 DEA over 50 stocks with exits at 10 % profit or 5 % loss, in the single-stock and the
// whole-market model; the deals equal a simulation of the test's own over the same files,
// and the evaluation file saved reads back.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <datavault/KqDisk.h>
#include <evalcore/expression.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/KqControlApp.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "exch/dialogs/DlgSingleExchCalcResult.h"
#include "exch/exch_res.h"
#include "exch/pages/WizPageExch.h"
#include "exch/ranking/DlgExchOptimize.h"
#include "exch/sheet/SheetExchMain.h"
#include "frame/KqChildFrame.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "manager/DlgFormulaMan.h"
#include "server/DayFiles.h"
#include "store/CategoryNames.h"
#include "tree/TreeCtrlFormula.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

constexpr int kStocks = 50;
constexpr double kFee = 0.003;

// The test's own back-test of one stock: DIF and DEA over every bar to the end, tested from
// the begin date; a buy of 100 shares when the previous DIF is below today's DEA and
// today's DIF above it, a sale at more than 10 % above or 5 % below the buy price, the
// last bar closing what is held. With shared money a buy signal while holding (which adds
// nothing) keeps the position on that bar.
std::vector<TDealFlowItem> Simulate(const CArray<StockDay, StockDay&>& all, long unit, int begin, int end,
                                    bool shared) {
  std::vector<const StockDay*> days;
  for (INT_PTR i = 0; i < all.GetSize(); ++i)
    if (all[i].m_lDate <= end) days.push_back(&all[i]);
  const size_t n = days.size();
  std::vector<double> dif(n), dea(n);
  double e12 = 0, e26 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double c = (double)days[i]->m_lClosePrice / (double)unit;
    e12 = i == 0 ? c : (2 * c + 11 * e12) / 13;
    e26 = i == 0 ? c : (2 * c + 25 * e26) / 27;
    dif[i] = e12 - e26;
    dea[i] = i == 0 ? dif[i] : (2 * dif[i] + 8 * dea[i - 1]) / 10;
  }
  size_t first = 0;
  while (first < n && days[first]->m_lDate < begin) ++first;
  std::vector<TDealFlowItem> deals;
  int shares = 0;
  double cost = 0, bought = 0;
  auto sell = [&](size_t i, short reason) {
    const double c = (double)days[i]->m_lClosePrice / (double)unit;
    deals.push_back({reason, days[i]->m_lDate, c, shares, shares * c * (1 - kFee) - (1 + kFee) * cost, 0});
    shares = 0;
    cost = 0;
  };
  for (size_t i = first; i < n; ++i) {
    const double c = (double)days[i]->m_lClosePrice / (double)unit;
    const bool signal = i > first && dif[i - 1] < dea[i] && dea[i] < dif[i];
    if (signal && shares == 0) {
      shares = 100;
      cost = 100 * c;
      bought = c;
      deals.push_back({100, days[i]->m_lDate, c, 100, 0, 0});
    } else if (signal && shared) {
      continue;
    }
    if (shares > 0 && ((c - bought) / bought > 0.10 || (c - bought) / bought < -0.05))
      sell(i, (c - bought) / bought > 0.10 ? 5 : 4);
  }
  if (shares > 0) sell(n - 1, 8);
  return deals;
}

class BacktestOnSimulator : public clientsim::ClientFixture<Quiet, CKqChildFrame, CKqControlApp> {
 protected:
  BacktestOnSimulator() : ClientFixture("BacktestOnSimulator", clientsim::kShownPage, Settings()) {}
  // A market of enough stocks for the test's fifty.
  static qsim::Settings Settings() {
    qsim::Settings s = qsim::testing::TestSettings();
    s.stocks = 60;
    return s;
  }
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
    m_bars = kr::test::Native(CKqFilePath::GetPath(21));
    std::error_code ec;
    fs::remove_all(m_bars, ec);
    std::string error;
    ASSERT_GT(qsim::WriteDayFiles(sim.market(), m_bars, error), 0) << error;
    fs::remove(kr::test::Native(CKqFilePath::GetPath(4) + "exchsetting.cfg"), ec);
  }
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }

  // Drives the wizard through its pages and runs it; the sheet is still open afterwards.
  void RunWizard(CSheetExchMain* sheet, bool market) {
    auto enter = [&] {
      sheet->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
      kr::test::PumpPending();
    };
    auto* select = dynamic_cast<CWizPageExchSelIndicator*>(sheet->GetPageByResourceID(IDD_EXCH_SELECT));
    ASSERT_NE(select, nullptr);
    select->ChooseFormula(0x800000, GetZetPublicData()->GetExpress("MACD", 1));
    enter();
    auto* buy = dynamic_cast<CWizPageExchBuy*>(sheet->GetPageByResourceID(IDD_EXCH_BUY));
    ASSERT_EQ(sheet->GetActivePage(), buy);
    const CTime from(m_begin / 10000, m_begin / 100 % 100, m_begin % 100, 0, 0, 0);
    const CTime to(m_end / 10000, m_end / 100 % 100, m_end % 100, 0, 0, 0);
    static_cast<CDateTimeCtrl*>(buy->GetDlgItem(IDC_EXCH_BEGIN))->SetTime(&from);
    static_cast<CDateTimeCtrl*>(buy->GetDlgItem(IDC_EXCH_END))->SetTime(&to);
    auto* line = static_cast<CComboBox*>(buy->GetDlgItem(IDC_EXCH_LINE));
    line->SetCurSel(line->FindStringExact(-1, "DIF"));
    auto* kind = static_cast<CComboBox*>(buy->GetDlgItem(IDC_EXCH_KIND));
    kind->SetCurSel(4);
    buy->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXCH_KIND, CBN_SELCHANGE), (LPARAM)kind->GetSafeHwnd());
    buy->GetDlgItem(IDC_EXCH_VALUE1)->SetWindowText("DEA");
    auto* money = static_cast<CComboBox*>(buy->GetDlgItem(IDC_EXCH_MONEY_MODE));
    money->SetCurSel(3);
    buy->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXCH_MONEY_MODE, CBN_SELCHANGE), (LPARAM)money->GetSafeHwnd());
    buy->SetDlgItemText(IDC_EXCH_AMOUNT, "100");
    enter();
    CWnd* sell = sheet->GetPageByResourceID(IDD_EXCH_SELL);
    sell->CheckDlgButton(IDC_EXCH_SELL_PROFIT, BST_CHECKED);
    sell->SetDlgItemText(IDC_EXCH_SELL_PROFIT_N, "10");
    sell->CheckDlgButton(IDC_EXCH_SELL_LOSS, BST_CHECKED);
    sell->SetDlgItemText(IDC_EXCH_SELL_LOSS_N, "5");
    enter();
    auto* model = dynamic_cast<CWizPageExchModel*>(sheet->GetPageByResourceID(IDD_EXCH_MODEL));
    ASSERT_EQ(sheet->GetActivePage(), model);
    // The stocks of the last run come back with the settings.
    if (market) { EXPECT_EQ(model->m_ayShown.GetSize(), kStocks); }
    for (StockUserInfo* s : m_stocks) {
      bool shown = false;
      for (INT_PTR i = 0; i < model->m_ayShown.GetSize() && !shown; ++i) shown = model->m_ayShown[i] == s;
      if (!shown) model->AddStock(s);
    }
    model->CheckDlgButton(IDC_EXCH_SINGLE, market ? BST_UNCHECKED : BST_CHECKED);
    model->CheckDlgButton(IDC_EXCH_MARKET, market ? BST_CHECKED : BST_UNCHECKED);
    model->SetDlgItemText(IDC_EXCH_MONEY, "100000000");
    model->SetDlgItemText(IDC_EXCH_MAX_HOLD, "100");
    model->CheckDlgButton(IDC_EXCH_BUY_ALL, BST_CHECKED);
    model->CheckDlgButton(IDC_EXCH_BUY_SOME, BST_UNCHECKED);
    model->SetDlgItemText(IDC_EXCH_MAX_BUY, "1");
    model->SetDlgItemText(IDC_EXCH_POUNDAGE, "0.003");
    enter();
    ASSERT_EQ(sheet->GetActiveIndex(), 4);
    auto* settings = dynamic_cast<CWizPageExchResult*>(sheet->GetActivePage());
    ASSERT_NE(settings, nullptr);
    CString report;
    settings->m_wndReport.GetWindowText(report);
    EXPECT_NE(report.Find("利润达到10%止赢"), -1);
    EXPECT_EQ(report.Find("采用全市场模型测试") != -1, market);
    // The page and its report are children of the sheet: each is painted before the picture.
    settings->m_wndReport.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    settings->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    clientsim::CaptureRedrawn(sheet, market ? "backtest_settings_market.png" : "backtest_settings.png");
    // Enter on ⑤ runs the test on every core; the result window opens at its end.
    enter();
    ASSERT_TRUE(kr::test::WaitUntil([&] { return !sheet->Engine().IsRunning(); },
                                    [] {
                                      kr::test::PumpPending();
                                      std::this_thread::yield();
                                    }));
    kr::test::PumpPending();
  }

  void ExpectSimulated(CSheetExchMain* sheet, bool shared) {
    TDealFlow* flow = sheet->Engine().GetDealFlow(-1);
    ASSERT_NE(flow, nullptr);
    int trades = 0;
    for (StockUserInfo* stock : m_stocks) {
      CArray<StockDay, StockDay&> days;
      ASSERT_TRUE(CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&stock->m_stockCode, 16, 0, nullptr), days));
      const auto expected =
          Simulate(days, CStockManager::GetStockPriceUnit(&stock->m_stockCode), m_begin, m_end, shared);
      TDealFlowStock* got = flow->GetFlowFormCode(stock->GetCode(), stock->m_stockCode.m_marketType);
      ASSERT_NE(got, nullptr) << stock->GetCode().GetString();
      ASSERT_EQ(got->m_ayDeals.size(), expected.size()) << stock->GetCode().GetString();
      for (size_t i = 0; i < expected.size(); ++i) {
        const TDealFlowItem& a = got->m_ayDeals[i];
        const TDealFlowItem& b = expected[i];
        EXPECT_EQ(a.m_nType, b.m_nType) << stock->GetCode().GetString() << " deal " << i;
        EXPECT_EQ(a.m_nDate, b.m_nDate);
        EXPECT_NEAR(a.m_dPrice, b.m_dPrice, 1e-9);
        EXPECT_EQ(a.m_nShares, b.m_nShares);
        EXPECT_NEAR(a.m_dProfit, b.m_dProfit, 1e-6);
        trades += a.m_nType != 100;
      }
    }
    EXPECT_GT(trades, 10) << "the market gives the test nothing to trade";
    EXPECT_EQ(sheet->Engine().GetCaclResult(-1)->m_nDeals, trades);
  }

  // The first count instruments of the simulator's market the client knows.
  void PickStocks(int count) {
    m_stocks.clear();
    for (const auto& instrument : sim.market().Instruments()) {
      if ((int)m_stocks.size() == count) break;
      CodeInfo code{};
      code.m_marketType = (short)instrument.type;
      std::memcpy(code.m_code, instrument.code.data(), std::min<size_t>(6, instrument.code.size()));
      const StockUserInfo* stock = CStockManager::GetStockUserInfo(&code, 0);
      if (stock) m_stocks.push_back(const_cast<StockUserInfo*>(stock));
    }
  }

  std::string m_bars;
  std::vector<StockUserInfo*> m_stocks;
  int m_begin = 0, m_end = qsim::testing::kTestDay;
};

TEST_F(BacktestOnSimulator, MacdCrossOverFiftyStocksInBothModels) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  PickStocks(kStocks);
  ASSERT_EQ((int)m_stocks.size(), kStocks);
  // From the 60th bar of the first stock's file, so that the averages have settled.
  CArray<StockDay, StockDay&> first;
  ASSERT_TRUE(CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&m_stocks[0]->m_stockCode, 16, 0, nullptr), first));
  ASSERT_GT(first.GetSize(), 120);
  m_begin = first[60].m_lDate;

  const std::string evaluation = kr::test::Native(CKqFilePath::GetPath(4) + "backtest.exh");
  for (bool market : {false, true}) {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      auto* sheet = dynamic_cast<CSheetExchMain*>(CWnd::FromHandlePermanent(dlg));
      ASSERT_NE(sheet, nullptr);
      RunWizard(sheet, market);
      ExpectSimulated(sheet, market);
      ASSERT_NE(sheet->m_pSingleResult, nullptr);
      EXPECT_TRUE(sheet->m_pSingleResult->IsWindowVisible());
      sheet->m_pSingleResult->MoveWindow(0, 0, 700, 520);
      clientsim::CaptureRedrawn(sheet->m_pSingleResult, market ? "backtest_result_market.png" : "backtest_result.png");
      // 保存结果 writes the evaluation file, which reads back whole.
      EXPECT_EQ(sheet->Engine().Save(nullptr, evaluation.c_str()), 0);
      CExchCalcMain reader;
      EXPECT_EQ(reader.Open(nullptr, evaluation.c_str()), 0);
      ASSERT_NE(reader.GetDealFlow(-1), nullptr);
      EXPECT_EQ(reader.GetDealFlow(-1)->GetCount(), (size_t)kStocks);
      EXPECT_EQ(reader.GetCaclResult(-1)->m_nDeals, sheet->Engine().GetCaclResult(-1)->m_nDeals);
      sheet->SendMessage(WM_COMMAND, IDC_EXCH_CLOSE, 0);
    });
    // 技术分析 → "系统测试平台".
    main->SendMessage(WM_COMMAND, 29869, 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// The sales of a trading system that enters on a rising close and exits on a falling one,
// all bars of the file, the last bar closing what is held.
int RisingCloseSales(const StockUserInfo* stock) {
  CArray<StockDay, StockDay&> days;
  CodeInfo code = stock->m_stockCode;
  if (!CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&code, 16, 0, nullptr), days)) return -1;
  int sales = 0;
  bool holding = false;
  for (INT_PTR i = 1; i < days.GetSize(); ++i) {
    const long c = days[i].m_lClosePrice, before = days[i - 1].m_lClosePrice;
    if (c > before) holding = true;
    if (c < before && holding) ++sales, holding = false;
  }
  return sales + (holding ? 1 : 0);
}

TEST_F(BacktestOnSimulator, TheRankingBackTestsEachTickedTradingSystem) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  // When the tests share one process, the library and its manager outlive the earlier
  // test's client, whose window would stay the library's host: this client takes its place.
  formulary::g_hHostWnd = main->GetSafeHwnd();
  PickStocks(8);
  ASSERT_EQ(m_stocks.size(), 8u);
  // Two trading systems of the user's own on the manager's trading page.
  CDlgFormulaMan* manager = GetFormulaManDlg();
  CTreeCtrlFormula* page = manager->FindPageByType(formulary::kCategoryTrading);
  ASSERT_NE(page, nullptr);
  CMapVariabile* store = CExpression::m_pExternExpression;
  ASSERT_NE(store, nullptr);
  auto add = [&](const char* name, const char* source) {
    auto* exp = new CExpression(store);
    exp->SetName(name);
    exp->SetExpressType(formulary::kCategoryTrading);
    EXPECT_EQ(exp->ChangeExpression(source), 0) << name;
    auto* value = new CExpValue(exp);
    store->AddExpress(name, value);
    EXPECT_NE(page->InsertFormulaNode("", formulary::kCategoryTrading, "自编", value, page->FindRootItem(""), 0), nullptr);
    return exp;
  };
  CExpression* rising = add("RANKUP", "ENTERLONG:C>REF(C,1);EXITLONG:C<REF(C,1);");
  CExpression* unticked = add("RANKOFF", "ENTERLONG:C>0;EXITLONG:C<0;");
  // The last wizard run left an indicator's rule in the settings: the ranking's trading
  // systems still trade on their own lines.
  {
    CExchCalcMain saved;
    saved.Setting().m_buy.m_cCompare = 4;
    saved.Setting().m_buy.m_strLine = "DIF";
    saved.Setting().m_buy.m_strValue1 = "DEA";
    saved.Setting().m_model.m_dMoney = 1000000;
  }

  int expectedSales = 0;
  for (StockUserInfo* s : m_stocks) expectedSales += RisingCloseSales(s);
  ASSERT_GT(expectedSales, 50);
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    auto* dialog = dynamic_cast<CDlgExchOptimize*>(CWnd::FromHandlePermanent(dlg));
    ASSERT_NE(dialog, nullptr);
    CExchOptimizeMain& ranker = dialog->m_engine;
    const int up = ranker.FindFormulaRow(rising), off = ranker.FindFormulaRow(unticked);
    ASSERT_GE(up, 0);
    ASSERT_GE(off, 0);
    dialog->m_wndList.SetCheck(up, TRUE);
    ranker.m_ayStocks.RemoveAll();
    for (StockUserInfo* s : m_stocks) ranker.m_ayStocks.Add(s);
    ranker.m_pDefaultStock = nullptr;
    // 交易数 ranks.
    static_cast<CComboBox*>(dialog->GetDlgItem(IDC_RANK_TARGET))->SetCurSel(3);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(kr::test::WaitUntil([&] { return dialog->GetDlgItem(IDC_RANK_NOTE)->IsWindowVisible(); },
                                    [] {
                                      kr::test::PumpPending();
                                      std::this_thread::yield();
                                    }));
    CString note, caption;
    dialog->GetDlgItemText(IDC_RANK_NOTE, note);
    dialog->GetDlgItemText(IDOK, caption);
    EXPECT_EQ(note, "完成优选!");
    EXPECT_EQ(caption, "开始");
    const TExchCaclResult* best = ranker.GetFormulaResult(rising);
    ASSERT_NE(best, nullptr);
    CString sales;
    sales.Format("%.02f", (double)expectedSales);
    EXPECT_EQ(dialog->m_wndList.GetItemText(up, 5), sales) << "交易数 over the eight stocks' files";
    EXPECT_NE(dialog->m_wndList.GetItemText(up, 2), "");
    EXPECT_EQ(ranker.GetFormulaResult(unticked), nullptr);
    EXPECT_EQ(dialog->m_wndList.GetItemText(off, 2), "");
    dialog->MoveWindow(0, 0, 640, 420);
    clientsim::CaptureRedrawn(dialog, "ranking_on_simulator.png");
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  // 交易优选: the tool bars enable it over a stock's chart, which this test does not open,
  // so the command goes to the page frame's router past its state.
  frame->OnCmdMsg(29866, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
