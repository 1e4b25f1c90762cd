// The trading lists against the built trading-server simulator: the views are made by
// name through the factory inside the client's frame, as the layout makes them, and the
// client logs in to a simulator started on free ports with a manual clock. Every list
// holds the simulator's account, quotes move the positions and the account's equity, an
// open order cancelled by a double click leaves the open orders, and a grid exports;
// pre-orders go out over the web API and a watched code outlives its view.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "desk_test_support.h"
#include "dealboard_sim_fixture.h"
#include "trade_sim_process.h"
#include "dialogs/DialogLog.h"
#include "kr/clock.h"
#include "kr/uiscript.h"
#include "text/DisplayNames.h"
#include "text/ResultCodes.h"
#include "layout/DuiControls.h"
#include "layout/DuiLayoutWnd.h"
#include "layout/DuiVFundWnd.h"
#include "views/FormViewAccount.h"
#include "views/FormViewContract.h"
#include "views/FormViewDuiHost.h"
#include "views/FormViewFund.h"
#include "views/FormViewLock.h"
#include "views/FormViewOrders.h"
#include "views/FormViewPosition.h"
#include "views/FormViewPreOrder.h"
#include "views/FormViewReport.h"
#include "views/list_view_host.h"

namespace {

const char kMd5Demo[] = "fe01ce2a7fbac8fafaed7c982a04e229";


class DealboardSimListsTest : public dealboard::test::DealboardSimFixture {
 protected:
  void SetUp() override {
    MakeFolder("dblists-");
    {
      // The simulator opens fund-password envelopes with a key; these lists need none.
      std::ofstream(folder + "/sim.key") << "";
    }
    ASSERT_TRUE(sim.Start(folder, "[Server]\nPort=0\nHttpPort=0\nKeyFile=" + folder + "/sim.key\n[Accounts]\ndemo=" +
                                      kMd5Demo + "\n[Http]\nRefuseOrders=au01\n[Market]\nSeed=5\nContracts=20\nClock=manual\n"));
    kr::SetProcessClock(&clock);
    ASSERT_NO_FATAL_FAILURE(MergeShippedRows());
    ASSERT_NO_FATAL_FAILURE(ServeFromSimulator());
    dealboard::HttpApi::Instance().SetBaseUrl("http://127.0.0.1:" + std::to_string(sim.httpPort));
    GetAppContext().m_bBalanceIncludeDp = 1;
    for (int i = 0; i < 64; ++i) script.Dialog([this](HWND d) { Answer(d); });
    // The fund window's skin comes from the shipped archive, as the client sets it at start.
    DuiLib::CPaintManagerUI::SetResourcePath("");
    DuiLib::CPaintManagerUI::SetResourceZip(KR_DEALBOARD_DUIRES);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& x : seen) fprintf(stderr, "shown: %s\n", x.c_str());
    if (::IsWindow(hwnd)) ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    kr::test::PumpPending();
    host.reset();
    dealboard::HttpApi::Instance().WaitIdle();
    kr::SetProcessClock(nullptr);
    DuiLib::CPaintManagerUI::SetResourceZip(nullptr);
    GetAppContext().m_bBalanceIncludeDp = 0;
    GetAppContext().m_bMmMode = 0;
    dealboard::TradeRequests::Instance().SetMmMode(false);
    std::filesystem::remove_all(folder);
  }
  void Answer(HWND d) {
    if (::GetDlgItem(d, 1032)) {  // the login
      seen.push_back("login");
      if (allowLogin && !loggedIn) {
        loggedIn = true;
        ::SetDlgItemTextA(d, 1028, "demo");
        ::SetDlgItemTextA(d, 1030, "demo");
        ::SendMessage(d, WM_COMMAND, 1032, 0);
      }
      return;
    }
    char buf[512] = {};
    ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
    seen.push_back(buf);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  }
  // The client's frame and a host of views in it.
  void OpenFrame() {
    frame = dealboard::test::MakeFrame();
    ASSERT_NE(frame, nullptr);
    hwnd = frame->m_hWnd;
    host = std::make_unique<dealboard::test::ListViewHost>(frame);
  }
  // The login the start-up's prompt held back, until the contracts are in.
  bool LogIn() {
    allowLogin = true;
    frame->PostMessage(WM_COMMAND, 2124, 0);
    return Until([&] { return InLog("合约列表已加载"); });
  }
  // The quote timer's second: the web API's quotes take the frame's reply path.
  void QuoteSecond() {
    const int before = frame->QuoteReplies();
    clock.Advance(1000);
    kr::NotifyClockListeners();
    ASSERT_TRUE(Until([&] { return frame->QuoteReplies() > before; }));
    kr::test::PumpPending();
  }

  std::vector<std::string> seen;
  bool loggedIn = false;
  bool allowLogin = false;  // the start-up's login prompt waits until the views stand
  CMainFrame* frame = nullptr;
  HWND hwnd = nullptr;
  std::unique_ptr<dealboard::test::ListViewHost> host;
};

TEST_F(DealboardSimListsTest, EveryListHoldsTheAccountAndQuotesCancelsAndExportsReachThem) {
  ASSERT_NO_FATAL_FAILURE(OpenFrame());
  // The views stand in the frame before the login's replies come.
  auto* positions = host->Make<CFormViewPosition>("CFormViewPosition", CRect(0, 0, 780, 180));
  auto* account = host->Make<CFormViewAccount>("CFormViewAccount", CRect(0, 180, 780, 500));
  auto* undone = host->Make<CFormViewUndone>("CFormViewUndone", CRect(0, 0, 780, 250));
  auto* orders = host->Make<CFormViewAllOrder>("CFormViewAllOrder", CRect(0, 250, 780, 500));
  auto* trades = host->Make<CFormViewTrade>("CFormViewTrade", CRect(0, 0, 780, 250));
  auto* stats = host->Make<CFormViewTradeStats>("CFormViewTradeStats", CRect(0, 250, 780, 500));
  auto* details = host->Make<CFormViewPosdetail>("CFormViewPosdetail", CRect(0, 0, 780, 500));
  auto* fund = host->Make<CFormViewFund>("CFormViewFund", CRect(0, 0, 780, 500));
  auto* vfund = host->Make<CFormViewVFund>("CFormViewVFund", CRect(0, 0, 260, 500));
  ASSERT_TRUE(positions && account && undone && orders && trades && stats && details && fund && vfund);
  ASSERT_NE(vfund->FundWnd(), nullptr);
  kr::test::PumpPending();
  ASSERT_TRUE(LogIn());
  // The position details are asked for only in mm mode; the view asks when refreshed.
  dealboard::TcpClient::Instance().SendEmpty(66);
  dealboard::CTradeDataCache& cache = dealboard::CTradeDataCache::Instance();
  ASSERT_TRUE(Until([&] {
    return positions->Grid().GetRecords()->GetCount() > 0 && trades->Grid().GetRecords()->GetCount() > 0 &&
           undone->Grid().GetRowCount() > 1 && orders->Grid().GetRecords()->GetCount() > 0 &&
           !account->Cell(1, 1).IsEmpty() && details->Grid().GetRecords()->GetCount() > 0;
  })) << positions->Grid().GetRecords()->GetCount() << " " << trades->Grid().GetRecords()->GetCount() << " "
      << undone->Grid().GetRowCount() << " " << orders->Grid().GetRecords()->GetCount() << " "
      << (LPCSTR)account->Cell(1, 1) << " " << details->Grid().GetRecords()->GetCount();
  int known = 0;
  for (const exchg::ChiChang& p : cache.positions.positions()) known += cache.HasContract(p.contract_code());
  EXPECT_EQ(positions->Grid().GetRecords()->GetCount(), known);
  EXPECT_EQ(std::string(account->Cell(1, 1)), std::to_string(cache.account.account_id()));
  EXPECT_EQ(std::string(account->Cell(0, 1)), "demo") << "the account's text";
  ASSERT_TRUE(Until([&] { return !cache.GetUserRealName().empty(); }));
  EXPECT_EQ(std::string(account->Cell(0, 3)), cache.GetUserRealName()) << "the holder's name, after either reply";
  EXPECT_GT(stats->Grid().GetRecords()->GetCount(), 0);

  // Two quote seconds five simulated seconds apart: the floating profits and the equity move.
  sim.Say("tick 5");
  QuoteSecond();
  auto fundText = [&](const char* name) {
    DuiLib::CControlUI* c = vfund->FundWnd()->Find(name);
    CString t = c ? CString(c->GetText()) : CString();
    t.Remove(',');
    return t;
  };
  const double first = positions->Grid().GetItemDouble(0, "column_dynprofit");
  const double firstDetail = details->Grid().GetItemDouble(0, "column_dynprofit");
  const double total1 = cache.totalFloatingProfit;
  const CString equity1 = account->Cell(5, 1);
  const CString floating1 = account->Cell(8, 3);
  const CString fundEquity1 = fundText("txt_dynbalance");
  sim.Say("tick 5");
  QuoteSecond();
  EXPECT_NE(positions->Grid().GetItemDouble(0, "column_dynprofit"), first) << "the position moved";
  EXPECT_NE(details->Grid().GetItemDouble(0, "column_dynprofit"), firstDetail) << "its detail row moved";
  EXPECT_NE(cache.totalFloatingProfit, total1);
  EXPECT_NE(account->Cell(5, 1), equity1) << "the equity follows with balanceincludedp";
  EXPECT_NE(account->Cell(8, 3), floating1) << "the account's floating profit";
  EXPECT_NE(fundText("txt_dynbalance"), fundEquity1) << "the fund window follows";
  CString expected;
  expected.Format("%.2f", cache.account.balance() / 1000.0 + cache.totalFloatingProfit);
  CString shown = account->Cell(5, 1);
  shown.Remove(',');
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(fundText("txt_dynbalance"), expected);
  CString floating;
  floating.Format("%.2f", cache.totalFloatingProfit);
  shown = account->Cell(8, 3);
  shown.Remove(',');
  EXPECT_EQ(shown, floating);
  EXPECT_EQ(fundText("txt_dynprofit"), floating);
  // The views overlap in the frame: each picture shows its views alone.
  std::vector<CWnd*> all = {positions, account, undone, orders, trades, stats, details, fund, vfund};
  auto only = [&](std::vector<CWnd*> shown) {
    for (CWnd* w : all) w->ShowWindow(std::find(shown.begin(), shown.end(), w) != shown.end() ? SW_SHOW : SW_HIDE);
  };
  only({positions, account});
  dealboard::test::Capture(hwnd, "sim_list_positions_account");

  // An open order cancelled by a double click: asked, sent, answered (30, 62), gone.
  CKrReportRecord* group = undone->GroupRow();
  ASSERT_NE(group, nullptr);
  ASSERT_GT(group->GetChilds()->GetCount(), 0);
  auto* first_order = static_cast<CKrReportRecord*>(group->GetChilds()->GetAt(0));
  const CString id = first_order->m_strKey;
  const int openBefore = group->GetChilds()->GetCount();
  only({undone, orders});
  dealboard::test::Capture(hwnd, "sim_list_undone");
  undone->Grid().SetFocusedRow(undone->Grid().FindRow(first_order));
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr = {undone->Grid().m_hWnd, 1003, static_cast<UINT>(NM_DBLCLK)};
  nm.pRow = undone->Grid().FindRow(first_order);
  undone->SendMessage(WM_NOTIFY, 1003, reinterpret_cast<LPARAM>(&nm));
  ASSERT_TRUE(Until([&] { return InLog("撤单成功"); }));
  ASSERT_TRUE(Until([&] {
    CKrReportRecord* g = undone->GroupRow();
    return g && g->GetChilds()->GetCount() == openBefore - 1;
  }));
  for (int i = 0; i < undone->GroupRow()->GetChilds()->GetCount(); ++i)
    EXPECT_NE(static_cast<CKrReportRecord*>(undone->GroupRow()->GetChilds()->GetAt(i))->m_strKey, id);
  bool listedCancelled = false;
  for (int i = 0; i < orders->Grid().GetRecords()->GetCount(); ++i)
    if (orders->Grid().GetRecordKey(i) == id)
      listedCancelled = orders->Grid().GetItemText(i, "column_orderstatus") == OrderStateName(3);
  EXPECT_TRUE(listedCancelled) << "all orders list it cancelled";
  dealboard::test::Capture(hwnd, "sim_list_orders");
  only({trades, stats});
  dealboard::test::Capture(hwnd, "sim_list_trades_stats");
  only({details});
  dealboard::test::Capture(hwnd, "sim_list_posdetail");

  // The money flows of the last seven days, as the view's query asks for them.
  fund->SendMessage(WM_COMMAND, 1058, 0);
  ASSERT_TRUE(Until([&] { return fund->Grid().GetRecords()->GetCount() > 0; }));
  EXPECT_EQ(fund->Grid().GetRecords()->GetCount(), 2) << "the simulator's 21008 booking is not shown";
  EXPECT_EQ(fund->Grid().GetItemText(0, "column_category"), MoneyFlowTypeName(11200));
  EXPECT_EQ(std::string(fund->Grid().GetItemText(0, "column_fund_comment")), "入金");
  for (int i = 0; i < fund->Grid().GetRecords()->GetCount(); ++i)
    EXPECT_NE(fund->Grid().GetItemText(i, "column_category"), MoneyFlowTypeName(21008));
  only({fund});
  dealboard::test::Capture(hwnd, "sim_list_fund");
  // The frame leaves its background to the views: the fund window beside the money flows.
  fund->SetWindowPos(nullptr, 260, 0, 520, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  only({vfund, fund});
  dealboard::test::Capture(hwnd, "sim_list_fund_window");

  // The export of the positions (its menu is the grid tests'): the bytes of the rows as shown.
  const std::string csv = std::string(GetAppDir(1)) + "表格数据.csv";
  ASSERT_TRUE(positions->Grid().ExportTo(csv.c_str()));
  std::ifstream in(csv, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  EXPECT_EQ(text, positions->Grid().ExportText());
  EXPECT_NE(text.find("商品代码"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), known + 1);
}

TEST_F(DealboardSimListsTest, PreOrdersGoOutOverTheWebApiAndAWatchedCodeStays) {
  ASSERT_NO_FATAL_FAILURE(OpenFrame());
  auto* preorders = host->Make<CFormViewPreOrder>("CFormViewPreOrder", CRect(0, 0, 780, 250));
  auto* watch = host->Make<CFormViewReport>("CFormViewReport", CRect(0, 250, 780, 500));
  auto* contracts = host->Make<CFormViewContract>("CFormViewContract", CRect(0, 0, 780, 500));
  ASSERT_TRUE(preorders && watch && contracts);
  contracts->ShowWindow(SW_HIDE);
  kr::test::PumpPending();
  ASSERT_TRUE(LogIn());
  dealboard::CTradeDataCache& cache = dealboard::CTradeDataCache::Instance();
  ASSERT_TRUE(cache.HasContract("ag01") && cache.HasContract("au01"));

  // Picked by a double click in the contract list: on the watch list, stored for the user,
  // priced by quotes.
  ASSERT_TRUE(Until([&] { return contracts->Grid().FindRecord("ag01") != nullptr; }));
  CXTPReportRow* agRow = contracts->Grid().FindRow(contracts->Grid().FindRecord("ag01"));
  ASSERT_NE(agRow, nullptr);
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr = {contracts->Grid().m_hWnd, 1001, static_cast<UINT>(NM_DBLCLK)};
  nm.pRow = agRow;
  contracts->SendMessage(WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&nm));
  ASSERT_NE(watch->Grid().FindRecord("ag01"), nullptr);
  sim.Say("tick 5");
  QuoteSecond();
  EXPECT_FALSE(watch->Grid().GetItemText(0, "column_newpx").IsEmpty()) << "the watched code is quoted";

  // Three pre-orders, one of a code the simulator refuses: after the replies only it stays.
  dealboard::TradeRequests& requests = dealboard::TradeRequests::Instance();
  exchg::Contract ag, au;
  ASSERT_TRUE(cache.GetContract("ag01", ag) && cache.GetContract("au01", au));
  const uint32_t agHand = std::max(1, ag.volume_multiple()), auHand = std::max(1, au.volume_multiple());
  ASSERT_TRUE(requests.SubmitOrder("ag01", 0, 0, agHand, 5000000, true));
  ASSERT_TRUE(requests.SubmitOrder("au01", 0, 0, 2 * auHand, 400000, true));
  ASSERT_TRUE(requests.SubmitOrder("ag01", 1, 0, agHand, 5000000, true));
  ASSERT_EQ(preorders->Grid().GetRecords()->GetCount(), 3);
  preorders->CheckDlgButton(1039, BST_CHECKED);
  preorders->SendMessage(WM_COMMAND, MAKEWPARAM(1039, BN_CLICKED), 0);
  preorders->SendMessage(WM_COMMAND, 1048, 0);
  EXPECT_EQ(preorders->Outstanding(), 3);
  ASSERT_TRUE(Until([&] { return preorders->Outstanding() == 0; }));
  ASSERT_EQ(preorders->Grid().GetRecords()->GetCount(), 1);
  EXPECT_EQ(std::string(preorders->Grid().GetItemText(0, "column_code")), "au01");
  EXPECT_EQ(std::string(preorders->Grid().GetItemText(0, "column_orderhand")), "2");
  EXPECT_EQ(cache.PreOrders().size(), 1u);
  EXPECT_TRUE(Until([&] { return InLog("预埋单发送失败：该合约暂停网页下单"); }));
  dealboard::test::Capture(hwnd, "sim_list_preorder_watch");
  preorders->ShowWindow(SW_HIDE);
  watch->ShowWindow(SW_HIDE);
  contracts->ShowWindow(SW_SHOW);
  dealboard::test::Capture(hwnd, "sim_list_contracts");

  // As after a restart: the user's store read again from its file, a new watch list loads
  // the stored code.
  watch->DestroyWindow();
  dealboard::UserStore().Close();
  ASSERT_TRUE(dealboard::UserStore().Open((LPCSTR)(GetUserDataDir() + "tUser.db")));
  auto* again = host->Make<CFormViewReport>("CFormViewReport", CRect(0, 250, 780, 500));
  ASSERT_NE(again, nullptr);
  again->LoadWatchList();
  ASSERT_EQ(again->Grid().GetRecords()->GetCount(), 1);
  EXPECT_EQ(std::string(again->Grid().GetRecordKey(0)), "ag01");
  cache.ClearPreOrders();
}

TEST_F(DealboardSimListsTest, InMmModeDetailsHangUnderTheirPositionsWithTheirStopsAndOrdersComeByTheOtherQueries) {
  GetAppContext().m_bMmMode = 1;
  dealboard::TradeRequests::Instance().SetMmMode(true);
  ASSERT_NO_FATAL_FAILURE(OpenFrame());
  auto* details = host->Make<CFormViewPosdetail>("CFormViewPosdetail", CRect(0, 0, 780, 250));
  auto* orders = host->Make<CFormViewAllOrder>("CFormViewAllOrder", CRect(0, 250, 780, 500));
  ASSERT_TRUE(details && orders);
  kr::test::PumpPending();
  ASSERT_TRUE(LogIn());
  // The login asks for the details (66) itself in this mode, and for the orders by 100/126.
  ASSERT_TRUE(Until([&] {
    return details->Grid().GetRecords()->GetCount() > 0 && orders->Grid().GetRecords()->GetCount() > 0;
  }));
  int stops = 0, none = 0;
  for (int i = 0; i < details->Grid().GetRecords()->GetCount(); ++i) {
    CKrReportRecord* top = details->Grid().GetRecordAt(i);
    EXPECT_NE(std::string(top->m_strKey).find('-'), std::string::npos) << "keyed by code and direction";
    ASSERT_EQ(top->GetChilds()->GetCount(), 1) << (LPCSTR)top->m_strKey;
    auto* d = static_cast<CKrReportRecord*>(top->GetChilds()->GetAt(0));
    EXPECT_EQ(d->GetText("column_code"), top->GetText("column_code"));
    EXPECT_EQ(std::string(d->GetText("column_tradeid")).size(), 10u);
    if (d->GetText("column_stoplosspx") == "-") {
      ++none;
      EXPECT_EQ(std::string(d->GetText("column_stopprofitpx")), "-");
    } else {
      ++stops;
      EXPECT_GT(d->GetDouble("column_stopprofitpx"), d->GetDouble("column_stoplosspx"));
    }
  }
  EXPECT_EQ(stops, 1);
  EXPECT_GT(none, 0);
  // Every state of the simulator's orders is listed with the boxes all ticked.
  std::set<std::string> states;
  for (int i = 0; i < orders->Grid().GetRecords()->GetCount(); ++i)
    states.insert(std::string(orders->Grid().GetItemText(i, "column_orderstatus")));
  EXPECT_GE(states.size(), 5u);
  dealboard::test::Capture(hwnd, "sim_list_posdetail_mm");
}

TEST_F(DealboardSimListsTest, TheShippedLayoutsListTabsHostEveryListAndTheRepliesReachThem) {
  ASSERT_NO_FATAL_FAILURE(OpenFrame());
  // The frame's document, which the layout's views join, as the client's own first view gives it.
  ASSERT_NE((host->Make<CFormViewLock>("CFormViewLock", CRect(0, 0, 10, 10))), nullptr);
  // The layout's views join the document of the program's main window, the frame.
  CWinApp app("DealboardListsLayout");
  app.m_pMainWnd = frame;
  struct Screen {
    CWinApp* app;
    CWnd wnd;
    CDuiLayoutWnd* layout = nullptr;
    ~Screen() {
      delete layout;
      if (wnd.GetSafeHwnd()) wnd.DestroyWindow();
      app->m_pMainWnd = nullptr;
    }
  } screen{&app};
  ASSERT_TRUE(screen.wnd.CreateEx(0, AfxRegisterWndClass(0), "screen", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  CRect(0, 0, 1000, 640), nullptr, 0));
  screen.layout = new CDuiLayoutWnd;
  ASSERT_TRUE(screen.layout->Create(screen.wnd.m_hWnd, "主布局", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0));
  ::MoveWindow(screen.layout->GetHWND(), 0, 0, 1000, 640, TRUE);
  kr::test::PumpPending();
  auto hosted = [&](const char* name) -> CWnd* {
    auto* c = static_cast<CWndContainerUI*>(screen.layout->PaintManager().FindControl(name));
    return c ? c->GetHostedWnd() : nullptr;
  };
  auto* positions = dynamic_cast<CFormViewPosition*>(hosted("list_position"));
  auto* undone = dynamic_cast<CFormViewUndone*>(hosted("list_undone"));
  auto* trades = dynamic_cast<CFormViewTrade*>(hosted("list_trade"));
  auto* account = dynamic_cast<CFormViewAccount*>(hosted("list_account"));
  auto* contracts = dynamic_cast<CFormViewContract*>(hosted("list_contract"));
  ASSERT_TRUE(positions && undone && trades && account && contracts);
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(Until([&] {
    return positions->Grid().GetRecords()->GetCount() > 0 && undone->Grid().GetRowCount() > 1 &&
           trades->Grid().GetRecords()->GetCount() > 0 && !account->Cell(1, 1).IsEmpty() &&
           contracts->Grid().GetRecords()->GetCount() > 0;
  })) << positions->Grid().GetRecords()->GetCount() << " " << undone->Grid().GetRowCount() << " "
      << trades->Grid().GetRecords()->GetCount() << " " << (LPCSTR)account->Cell(1, 1) << " "
      << contracts->Grid().GetRecords()->GetCount() << " " << (positions->GetDocument() == host->Doc());
  // A contract double-clicked in the contract tab lands on the watch tab, quoted.
  auto* watch = dynamic_cast<CFormViewReport*>(hosted("list_report"));
  ASSERT_NE(watch, nullptr);
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr = {contracts->Grid().m_hWnd, 1001, static_cast<UINT>(NM_DBLCLK)};
  nm.pRow = contracts->Grid().FindRow(contracts->Grid().FindRecord("ag01"));
  ASSERT_NE(nm.pRow, nullptr);
  contracts->SendMessage(WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&nm));
  ASSERT_NE(watch->Grid().FindRecord("ag01"), nullptr);
  sim.Say("tick 5");
  QuoteSecond();
  EXPECT_FALSE(positions->Grid().GetItemText(0, "column_newpx").IsEmpty());
  EXPECT_FALSE(watch->Grid().GetItemText(0, "column_newpx").IsEmpty());
  // Every tab of the lists, as a trader picks it.
  auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(screen.layout->PaintManager().FindControl("tab_lists"));
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < 11; ++i) {
    auto* option = static_cast<CTabRefOptionUI*>(
        screen.layout->PaintManager().FindControl(("opt_list" + std::to_string(i)).c_str()));
    ASSERT_NE(option, nullptr) << i;
    ASSERT_TRUE(option->Activate()) << i;
    kr::test::PumpPending();
    EXPECT_EQ(tabs->GetCurSel(), i);
    if (auto* flows = dynamic_cast<CFormViewFund*>(hosted("list_fund")); flows && flows->IsWindowVisible()) {
      // The money flows come on their query, a week back by default.
      flows->SendMessage(WM_COMMAND, 1058, 0);
      ASSERT_TRUE(Until([&] { return flows->Grid().GetRecords()->GetCount() > 0; }));
    }
    dealboard::test::Capture(screen.wnd.m_hWnd, "sim_layout_list" + std::to_string(i));
  }
}

}  // namespace
