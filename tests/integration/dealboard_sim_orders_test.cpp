// The trading screen against the built trading-server simulator: the shipped layout from
// DuiRes.res, a buy from the buy form reaching the simulator, trading and its reply coming
// back, the fund window and the sell form's largest quantity following the pushed account
// and positions, and the lock page.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <mmsystem.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dealboard_sim_fixture.h"
#include "trade_sim_process.h"
#include "dialogs/DialogLog.h"
#include "dialogs/DlgLogin.h"
#include "kr/clock.h"
#include "kr/uiscript.h"
#include "layout/DuiControls.h"
#include "layout/DuiLayoutWnd.h"
#include "layout/DuiQueueWnd.h"
#include "layout/DuiVFundWnd.h"
#include "app/DealboardDoc.h"
#include "views/DealboardView.h"
#include "views/FormViewDuiHost.h"
#include "views/FormViewEntrustClose.h"
#include "views/FormViewEntrustOpen.h"
#include "views/FormViewOrder.h"
#include "views/FormViewOrders.h"
#include "views/form_ids.h"

namespace {

const char kOrdersDemoMd5[] = "fe01ce2a7fbac8fafaed7c982a04e229";


class DealboardSimOrdersTest : public dealboard::test::DealboardSimFixture {
 protected:
  void SetUp() override {
    MakeFolder("dbord-");
    ASSERT_TRUE(sim.Start(folder, std::string("[Server]\nPort=0\nHttpPort=0\n[Accounts]\ndemo=") + kOrdersDemoMd5 +
                                      "\n[Market]\nSeed=5\nContracts=20\nClock=manual\n"));
    kr::SetProcessClock(&clock);
    // The shipped column sets, so that the lists under the forms show what they list.
    ASSERT_NO_FATAL_FAILURE(MergeShippedRows());
    ASSERT_NO_FATAL_FAILURE(ServeFromSimulator());
    for (int i = 0; i < 64; ++i) script.Dialog([this](HWND d) { Answer(d); });
    DuiLib::CPaintManagerUI::SetResourcePath("");
    DuiLib::CPaintManagerUI::SetResourceZip(KR_DEALBOARD_DUIRES);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& x : seen) fprintf(stderr, "shown: %s\n", x.c_str());
    if (frame && ::IsWindow(frame->m_hWnd)) ::SendMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
    kr::test::PumpPending();
    app.m_pMainWnd = nullptr;
    delete doc;
    kr::SetProcessClock(nullptr);
    DuiLib::CPaintManagerUI::SetResourceZip(nullptr);
    std::filesystem::remove_all(folder);
  }
  void Answer(HWND d) {
    char buf[512] = {};
    if (::GetDlgItem(d, 1032)) {  // the login dialog
      seen.push_back("login");
      ::SetDlgItemTextA(d, 1028, "demo");
      ::SetDlgItemTextA(d, 1030, "demo");
      ::SendMessage(d, WM_COMMAND, 1032, 0);
      return;
    }
    ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
    seen.push_back(buf);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  }
  bool Saw(const std::string& part) const {
    for (const std::string& s : seen)
      if (s.find(part) != std::string::npos) return true;
    return false;
  }
  CFormViewOrder* Form(const char* container) {
    auto* c = static_cast<CWndContainerUI*>(layout->PaintManager().FindControl(container));
    return c ? dynamic_cast<CFormViewOrder*>(c->GetHostedWnd()) : nullptr;
  }
  void Click(CWnd* form, UINT id) {
    form->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)form->GetDlgItem(id)->m_hWnd);
  }

  std::vector<std::string> seen;
  CWinApp app{"DealboardSimOrdersTest"};
  CMainFrame* frame = nullptr;
  CDealboardDoc* doc = nullptr;
  CDuiLayoutWnd* layout = nullptr;
};

TEST_F(DealboardSimOrdersTest, ABuyFromTheFormReachesTheSimulatorAndTheLockPageLocks) {
  frame = dealboard::test::MakeFrame();
  ASSERT_NE(frame, nullptr);
  // The screen as the program makes it, before the login's replies: the document's one view
  // in the main frame, whose layout hosts the views in that document, where the replies
  // find them.
  app.m_pMainWnd = frame;
  doc = new CDealboardDoc;
  doc->m_bAutoDelete = FALSE;
  CCreateContext ctx;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CDealboardView);
  ctx.m_pCurrentDoc = doc;
  ctx.m_pCurrentFrame = frame;
  auto* view = static_cast<CDealboardView*>(RUNTIME_CLASS(CDealboardView)->CreateObject());
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 640), frame, AFX_IDW_PANE_FIRST,
                           &ctx));
  frame->SetActiveView(view, FALSE);
  frame->MoveWindow(0, 0, 1040, 760);
  frame->RecalcLayout();
  view->OnInitialUpdate();
  kr::test::PumpPending();
  layout = view->GetLayoutWnd();
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(Until([&] { return InLog("合约列表已加载"); }));
  const HWND screen = frame->m_hWnd;
  CFormViewOrder* buy = Form("entrust_buy");
  CFormViewOrder* sell = Form("entrust_sell");
  ASSERT_TRUE(buy && sell);

  // The first contract: the simulator's first position is a long one of it.
  auto& cache = dealboard::CTradeDataCache::Instance();
  const exchg::Contract c = cache.ContractsInOrder().front();
  exchg::ContractExt ext;
  cache.GetContractExt(c.code(), ext);
  buy->ChooseContract(c, false);
  // A request of one type goes at most once a second on the client's clock: the login's own
  // quote request may have taken this second, so the form's waits for the next.
  clock.Advance(2000);
  ASSERT_TRUE(Until([&] { return atof(buy->Text(IDC_ORDER_PRICE)) > 0; })) << "the quote prices the form";
  EXPECT_NE(buy->Text(IDC_ORDER_MAX), "0") << "the funds allow some";
  buy->GetDlgItem(IDC_ORDER_QTY)->SetWindowText("1");
  // A tick over the last price is the simulator's best ask: the buy crosses and trades.
  {
    const CString last = buy->Text(IDC_ORDER_PRICE);
    const int dot = last.Find('.');
    const int decimals = dot < 0 ? 0 : last.GetLength() - dot - 1;
    CString ask;
    ask.Format("%.*f", decimals, (order_form::PriceToWire(atof(last)) + ext.price_tick()) / 1000.0);
    buy->GetDlgItem(IDC_ORDER_PRICE)->SetWindowText(ask);
  }
  const uint32_t price = order_form::PriceToWire(atof(buy->Text(IDC_ORDER_PRICE)));
  exchg::ChiChang longBefore, shortBefore;
  cache.FindHoldings(c.code(), longBefore, shortBefore);
  const int64_t availableBefore = cache.account.available();
  dealboard::test::Capture(screen, "orders_buy_priced");
  kr::sound::StartRecording();
  // Past the second of the login's requests, so the lists' requests after the trade go out.
  clock.Advance(2000);
  Click(buy, IDC_ORDER_BUY);
  EXPECT_TRUE(Saw("确定要提交商品[" + c.name() + "]的买入委托单吗")) << "asked first";
  ASSERT_TRUE(Until([&] { return InLog("下单成功 - 品种："); }));
  std::istringstream order(sim.Say("orders demo"));
  int count = 0, direction = -1, offset = -1;
  std::string code;
  uint32_t units = 0, sentPrice = 0;
  order >> count >> code >> direction >> offset >> units >> sentPrice;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(code, c.code());
  EXPECT_EQ(direction, 0);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(units, (uint32_t)c.volume_multiple()) << "one hand in units";
  EXPECT_EQ(sentPrice, price);
  ASSERT_TRUE(Until([&] { return Saw("下单成功 - 品种：" + c.name()); }));
  EXPECT_TRUE(Until([&] {
    for (const kr::sound::Played& p : kr::sound::Recorded())
      if (p.name.size() >= 9 && p.name.compare(p.name.size() - 9, 9, "成功1.wav") == 0) return true;
    return false;
  })) << "the success sound";
  kr::sound::StopRecording();

  // The trade's pushed positions hold one hand more, and the sell form offers it.
  sell->ChooseContract(c, false);
  exchg::ChiChang longPos, shortPos;
  ASSERT_TRUE(Until([&] {
    cache.FindHoldings(c.code(), longPos, shortPos);
    return longPos.available_quantity() == longBefore.available_quantity() + c.volume_multiple();
  })) << longBefore.available_quantity() << " -> " << longPos.available_quantity();
  ASSERT_TRUE(Until([&] { return sell->Text(IDC_ORDER_MAX) != "0"; }));
  EXPECT_EQ(atoi(sell->Text(IDC_ORDER_MAX)), longPos.available_quantity() / c.volume_multiple());
  EXPECT_TRUE(InLog("已成交")) << "the trade's notice is logged";
  // The lists under the forms: the day's orders and trades hold the buy.
  auto* orders = static_cast<CFormViewAllOrder*>(doc->FindView(RUNTIME_CLASS(CFormViewAllOrder)));
  auto* trades = static_cast<CFormViewTrade*>(doc->FindView(RUNTIME_CLASS(CFormViewTrade)));
  ASSERT_TRUE(orders && trades);
  auto lists = [&](CKrReportCtrl& grid) {
    for (int i = 0; i < grid.GetRecords()->GetCount(); ++i)
      if (std::string((LPCSTR)grid.GetItemText(i, "column_code")) == c.code()) return true;
    return false;
  };
  EXPECT_TRUE(Until([&] { return lists(orders->Grid()) && lists(trades->Grid()); }))
      << orders->Grid().GetRecords()->GetCount() << " " << trades->Grid().GetRecords()->GetCount();
  dealboard::test::Capture(screen, "orders_after_buy");

  // The fund window follows the account reply that comes after the order (a request of
  // one type goes at most once a second on the client's clock).
  clock.Advance(2000);
  auto hosted = [&](const char* name) {
    return static_cast<CWndContainerUI*>(layout->PaintManager().FindControl(name))->GetHostedWnd();
  };
  auto* fundView = dynamic_cast<CFormViewVFund*>(hosted("view_vfund"));
  auto* queueView = dynamic_cast<CFormViewQueue*>(hosted("view_queue"));
  ASSERT_TRUE(fundView && queueView && fundView->FundWnd() && queueView->QueueWnd());
  auto fundText = [&](const char* n) { return std::string((LPCSTR)fundView->FundWnd()->Find(n)->GetText()); };
  ASSERT_TRUE(Until([&] { return fundText("txt_commission") == "1.00"; })) << "[" << fundText("txt_commission") << "]";
  EXPECT_EQ(dealboard::CTradeDataCache::Instance().lastAvailable, cache.account.available());
  EXPECT_LT(cache.account.available(), availableBefore) << "the trade's margin and fee are held";
  CString shown = fundText("txt_available").c_str();
  shown.Remove(',');
  EXPECT_NEAR(atof(shown), cache.account.available() / 1000.0, 0.006);

  // The book follows the contract the form chose; a double click on a level prices the forms.
  CDuiQueueWnd* queue = queueView->QueueWnd();
  EXPECT_STREQ(queue->Code(), c.code().c_str());
  buy->RefreshQuote();
  ASSERT_TRUE(Until([&] { return std::string((LPCSTR)queue->Find("sell_px1")->GetText()) != "-"; }));
  dealboard::test::Capture(screen, "orders_book_and_funds");
  CString ask = queue->Find("sell_px1")->GetText();
  ask.Remove(',');
  buy->CheckDlgButton(IDC_ORDER_PRICE_LOCK, BST_UNCHECKED);
  queue->PaintManager().SendNotify(queue->Find("item_sell1"), "itemactivate");
  EXPECT_DOUBLE_EQ(atof(buy->Text(IDC_ORDER_PRICE)), atof(ask));
  EXPECT_DOUBLE_EQ(atof(sell->Text(IDC_ORDER_PRICE)), atof(ask));

  // An order off the step never leaves the form.
  if (ext.price_tick() > 1) {
    CString off;
    off.Format("%.3f", (price + 1) / 1000.0);
    buy->GetDlgItem(IDC_ORDER_PRICE)->SetWindowText(off);
    Click(buy, IDC_ORDER_BUY);
    EXPECT_TRUE(Saw("您输入的价格") ) << (LPCSTR)off;
    EXPECT_EQ(sim.Say("orders demo").substr(0, 2), "1 ");
  }

  // A quick market buy goes at limit-up; a second one inside a second is refused.
  auto* quick = dynamic_cast<CFormViewEntrustOpen*>(hosted("quick_open"));
  ASSERT_NE(quick, nullptr);
  quick->ChooseContract(c, true);
  static_cast<CComboBox*>(quick->GetDlgItem(IDC_ENTRUST_TYPE))->SetCurSel(1);
  ASSERT_TRUE(quick->IsMarket());
  quick->GetDlgItem(IDC_ORDER_QTY)->SetWindowText("1");
  quick->Submit(true);
  EXPECT_TRUE(Saw("确定要提交商品[" + c.name() + "]的委托单吗，动作：开多，数量：1.00？"));
  ASSERT_TRUE(Until([&] { return sim.Say("orders demo").substr(0, 2) == "2 "; }));
  std::istringstream second(sim.Say("orders demo"));
  second >> count >> code >> direction >> offset >> units >> sentPrice;
  EXPECT_EQ(sentPrice, c.upper_limit_price()) << "a market buy at limit-up";
  quick->Submit(true);
  EXPECT_TRUE(Saw("下单速度太快"));

  // A quick market close of the long position goes at limit-down.
  auto* quickClose = dynamic_cast<CFormViewEntrustClose*>(hosted("quick_close"));
  ASSERT_NE(quickClose, nullptr);
  quickClose->ChooseContract(c, true);
  quickClose->SetSide(0);
  quickClose->UpdateMaxQuantity();
  EXPECT_NE(quickClose->Text(IDC_ORDER_MAX), "0") << "the long position's hands";
  static_cast<CComboBox*>(quickClose->GetDlgItem(IDC_ENTRUST_TYPE))->SetCurSel(1);
  quickClose->GetDlgItem(IDC_ORDER_QTY)->SetWindowText("1");
  // A market close is checked on the step too: the price shown is the quote's.
  quickClose->GetDlgItem(IDC_ORDER_PRICE)->SetWindowText(sell->Text(IDC_ORDER_PRICE));
  clock.Advance(2000);
  quickClose->Submit();
  ASSERT_TRUE(Until([&] { return sim.Say("orders demo").substr(0, 2) == "3 "; }))
      << (LPCSTR)quickClose->Text(IDC_ORDER_PRICE) << " " << ext.price_tick();
  std::istringstream third(sim.Say("orders demo"));
  third >> count >> code >> direction >> offset >> units >> sentPrice;
  EXPECT_EQ(direction, 0);
  EXPECT_EQ(offset, 1) << "a close";
  EXPECT_EQ(sentPrice, c.lower_limit_price()) << "a long's market close at limit-down";
  auto tab = [&](const char* name) {
    return static_cast<DuiLib::CTabLayoutUI*>(layout->PaintManager().FindControl(name));
  };
  // The order panel's own tabs switch the pages, as a click on them does.
  auto option = [&](const char* name) { layout->PaintManager().FindControl(name)->Activate(); };
  option("opt_quick");
  option("opt_quick_close");
  EXPECT_EQ(tab("tab_order")->GetCurSel(), 1);
  EXPECT_EQ(tab("tab_quick")->GetCurSel(), 1);
  kr::test::PumpPending();
  EXPECT_TRUE(quickClose->IsWindowVisible());
  EXPECT_FALSE(buy->IsWindowVisible());
  dealboard::test::Capture(screen, "orders_quick_close");
  option("opt_quick_open");
  dealboard::test::Capture(screen, "orders_quick_open");
  option("opt_entrust");
  EXPECT_EQ(tab("tab_order")->GetCurSel(), 0);

  // The lock command shows the lock page until the password; a second lock locks again.
  GetAppContext().m_strPasswordHash = LoginPasswordHash("demo", "demo");
  auto* lockTab = static_cast<DuiLib::CTabLayoutUI*>(layout->PaintManager().FindControl("tab_lock"));
  ASSERT_NE(lockTab, nullptr);
  CWnd* lockView = static_cast<CWndContainerUI*>(layout->PaintManager().FindControl("view_lock"))->GetHostedWnd();
  ASSERT_NE(lockView, nullptr);
  for (int round = 0; round < 2; ++round) {
    frame->SendMessage(WM_COMMAND, 2130, 0);
    EXPECT_EQ(lockTab->GetCurSel(), 1) << round;
    EXPECT_FALSE(buy->IsWindowVisible()) << round;
    if (round == 0) dealboard::test::Capture(screen, "orders_locked");
    lockView->GetDlgItem(IDC_LOCK_PASSWORD)->SetWindowText("demo");
    Click(lockView, IDC_LOCK_UNLOCK);
    EXPECT_EQ(lockTab->GetCurSel(), 0) << round;
    EXPECT_TRUE(buy->IsWindowVisible()) << round;
  }
  // Alt+F2 leaves the sell panel alone.
  frame->SendMessage(WM_COMMAND, 2142, 0);
  EXPECT_FALSE(buy->IsWindowVisible());
  EXPECT_TRUE(sell->IsWindowVisible());
  frame->SendMessage(WM_COMMAND, 2143, 0);
  EXPECT_TRUE(buy->IsWindowVisible());
}

}  // namespace
