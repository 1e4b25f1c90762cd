// The back-test wizard over a scripted host: the tab strip and the pages' checks, Enter,
// a run to its result window, the optimisation page added and taken away, closing during
// a run; the reports read back from the rich edit; the parameter grid; the ranking.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "../manager/manager_fixture.h"
#include "exch/dialogs/DlgExchParamSet.h"
#include "exch/dialogs/DlgSingleExchCalcResult.h"
#include "exch/exch_res.h"
#include "exch/pages/WizPageExch.h"
#include "exch/ranking/DlgExchOptimize.h"
#include "exch/reports/RichEditCtrlResult.h"
#include "exch/sheet/SheetExchMain.h"
#include "exch_host.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

using namespace formulary;
using namespace formulary::test::exch;

// Matches a part of a line, and the log keeps what earlier steps wrote, so a test calls ClearLog
// just before the step whose message it looks for.
bool Logged(const char* text) {
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

CString Text(CWnd* w, UINT id) {
  CString t;
  w->GetDlgItemText(id, t);
  return t;
}

// Good for asking whether a text is there. Where a position in the control is needed,
// ExchReports::Find asks the control itself, since offsets into this string need not match its
// character positions.
CString AllText(CRichEditCtrl& edit) {
  CString t;
  edit.GetWindowText(t);
  return t;
}

// Gives null when there is no formula store, when the name and type are not in it, or when the
// entry holds no value; the caller has to check. The store keeps the formula, so the pointer is
// not to be deleted.
CExpression* StoreFormula(const char* name, int type) {
  CValue* v = nullptr;
  return CExpression::m_pExternExpression && CExpression::m_pExternExpression->Lookup(name, type, v) && v ? v->GetExp()
                                                                                                        : nullptr;
}

// Sets up a host window answering from host_, two stocks and the MACD formula, and offers the
// steps that drive the sheet. Open comes first, as PageOf, Enter, WaitRun and FillPages all use
// sheet_. A sheet opened is deleted in TearDown, so a test may leave it in any state, even in the
// middle of a run.
class ExchWizard : public test::ManagerFixture {
 protected:
  void SetUp() override {
    test::ManagerFixture::SetUp();
    // Set before the window exists, because HostProc answers the engine's requests only while
    // g_host is set.
    g_host = &host_;
    host_wnd_ = CreateWindowEx(0, HostClass(), "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_hHostWnd = host_wnd_;
    for (int i = 0; i < 2; ++i) {
      auto& s = stocks_[i];
      s.m_stockCode.m_marketType = 0x1201;
      // Size 7 is six digits and the terminator: the codes are 000001 and 000002.
      std::snprintf(s.m_stockCode.m_code, 7, "%06d", i + 1);
      std::snprintf(s.m_stockName, sizeof s.m_stockName, "股票%d", i + 1);
      // Both maps use the text GetCode gives, since HostProc looks up request 19 and
      // AnswerFromFixture looks up the bars with that same text. Highs and lows are left empty and
      // so equal the closes. The first line goes 1, 1, 3 against a flat 2, which puts the crossing
      // on bar 2; 1060 is then 6 % up, and bar 4 is 12 % up for the first stock and 13 % for the
      // second.
      host_.records[s.m_stockCode.GetCode().GetString()] = &s;
      // DIF crosses DEA on bar 2; the close then rises 12 %.
      host_.stocks[s.m_stockCode.GetCode().GetString()] =
          Fixture{{1000, 1000, 1000, 1060, 1120 + 10 * i, 1130}, {}, {}, {1, 1, 3, 3, 3, 3}, {2, 2, 2, 2, 2, 2}};
    }
    macd_ = StoreFormula("MACD", 1);
    // A fatal failure here skips the test's body but still runs TearDown, which therefore has to
    // cope with a sheet that was not opened.
    ASSERT_NE(macd_, nullptr);
    // The dates are static members shared by every test in the program, so they are cleared to
    // keep one test's period out of the next.
    TExchBuy::m_lBeginDate = TExchBuy::m_lEndDate = 0;
  }
  void TearDown() override {
    if (sheet_) {
      // The run is stopped while the host window and g_host still exist, because the worker's
      // requests go there. Only then may the sheet, which holds the engine, be deleted.
      sheet_->Engine().StopCacl();
      if (sheet_->GetSafeHwnd()) sheet_->DestroyWindow();
      delete sheet_;
    }
    // Taken back before the window is destroyed, so that nothing finds a dead handle in it. g_host
    // goes after the window, whose procedure reads it until the end.
    g_hHostWnd = nullptr;
    DestroyWindow(host_wnd_);
    g_host = nullptr;
    test::ManagerFixture::TearDown();
  }

  CSheetExchMain* Open() {
    sheet_ = new CSheetExchMain(nullptr);
    sheet_->m_cShowMode = 2;
    // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(sheet_->Create(IDD_EXCH_SHEET, nullptr));
    // The qualified name calls CWnd's own ShowWindow, passing by any version a derived class may
    // have.
    sheet_->CWnd::ShowWindow(SW_SHOW);
    kr::test::PumpPending();
    return sheet_;
  }
  template <class Page>
  Page* PageOf(UINT id) {
    // Null when the sheet has no page of that id or the page is of another class; the callers use
    // the result unchecked, so a wrong id ends in a crash and not in a failed expectation.
    return dynamic_cast<Page*>(sheet_->GetPageByResourceID(id));
  }
  // The page's check runs inside the SendMessage, message box included. A test that expects a
  // refusal must therefore have its UiScript answer in place before calling this.
  void Enter() {
    sheet_->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    kr::test::PumpPending();
  }
  // Runs until the engine's end reached the sheet.
  void WaitRun() {
    // Each turn of the wait handles messages. A SendMessage from the worker returns only when this
    // thread takes it, so a wait without pumping would leave both threads stuck.
    EXPECT_TRUE(kr::test::WaitUntil([this] { return !sheet_->Engine().IsRunning(); },
                                    [] {
                                      kr::test::PumpPending();
                                      std::this_thread::yield();
                                    }));
    // IsRunning turning false is not relied on as the end of the thread, so the worker is waited
    // for too; the pump after it handles what was still posted.
    sheet_->Engine().WaitWorker();
    kr::test::PumpPending();
  }
  // A list's selection change as the control tells its dialog.
  static void SelChange(CWnd* page, UINT id, int item) {
    auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
    // SetCurSel changes the selection without notifying the parent, so the CBN_SELCHANGE is sent
    // by hand on the next line; without it the page would not react.
    box->SetCurSel(item);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
  }
  // Walks ① to ⑤ with MACD "DIF" 上穿 "DEA", exits at 10 % profit or 5 % loss, two stocks.
  void FillPages(bool market) {
    // Each Enter below both runs the page's check and moves on, so the pages must be filled in
    // this order, with values that pass.
    PageOf<CWizPageExchSelIndicator>(IDD_EXCH_SELECT)->ChooseFormula(0x800000, macd_);
    Enter();
    auto* buy = PageOf<CWizPageExchBuy>(IDD_EXCH_BUY);
    const CTime begin(2024, 1, 1, 0, 0, 0), end(2024, 6, 30, 0, 0, 0);
    static_cast<CDateTimeCtrl*>(buy->GetDlgItem(IDC_EXCH_BEGIN))->SetTime(&begin);
    static_cast<CDateTimeCtrl*>(buy->GetDlgItem(IDC_EXCH_END))->SetTime(&end);
    auto* line = static_cast<CComboBox*>(buy->GetDlgItem(IDC_EXCH_LINE));
    // The search from -1 covers the whole list. A missing name gives -1, which clears the
    // selection instead of picking a wrong line.
    line->SetCurSel(line->FindStringExact(-1, "DIF"));
    SelChange(buy, IDC_EXCH_KIND, 4);
    buy->GetDlgItem(IDC_EXCH_VALUE1)->SetWindowText("DEA");
    // Set without the notification that SelChange would send: the page answers a change of mode by
    // writing an amount of its own (30 for mode 2), while this test wants the 100 set below.
    static_cast<CComboBox*>(buy->GetDlgItem(IDC_EXCH_MONEY_MODE))->SetCurSel(3);
    buy->SetDlgItemText(IDC_EXCH_AMOUNT, "100");
    Enter();
    auto* sell = PageOf<CWizPageExchSell>(IDD_EXCH_SELL);
    sell->CheckDlgButton(IDC_EXCH_SELL_PROFIT, BST_CHECKED);
    sell->SetDlgItemText(IDC_EXCH_SELL_PROFIT_N, "10");
    sell->CheckDlgButton(IDC_EXCH_SELL_LOSS, BST_CHECKED);
    sell->SetDlgItemText(IDC_EXCH_SELL_LOSS_N, "5");
    Enter();
    auto* model = PageOf<CWizPageExchModel>(IDD_EXCH_MODEL);
    // The page already lists the first stock by itself, so adding the second makes two.
    model->AddStock(&stocks_[1]);
    // CheckDlgButton leaves the other button of a pair alone, so both states are written.
    model->CheckDlgButton(IDC_EXCH_SINGLE, market ? BST_UNCHECKED : BST_CHECKED);
    model->CheckDlgButton(IDC_EXCH_MARKET, market ? BST_CHECKED : BST_UNCHECKED);
    // Without a fee the profits can be worked out from the prices alone.
    model->SetDlgItemText(IDC_EXCH_POUNDAGE, "0");
    Enter();
  }

  // g_host points here and host_ holds pointers to stocks_, so both live as long as the fixture,
  // past the end of any run.
  Host host_;
  HWND host_wnd_ = nullptr;
  StockUserInfo stocks_[2];
  // Borrowed from the formula store and not freed here.
  CExpression* macd_ = nullptr;
  CSheetExchMain* sheet_ = nullptr;
};

TEST_F(ExchWizard, TabsAndPagesRefuseWhatTheirChecksRefuse) {
  Open();
  ASSERT_EQ(sheet_->m_wndTabs.GetItemCount(), 5);
  EXPECT_EQ(sheet_->m_wndTabs.GetItem(0)->m_strText, "①");
  EXPECT_EQ(sheet_->m_wndTabs.GetItem(4)->m_nData, IDD_EXCH_RESULT);
  // The active tab does nothing; a later one runs the formula page's check.
  EXPECT_EQ(CSheetExchMain::OnTabSelect(reinterpret_cast<LPARAM>(sheet_->GetSafeHwnd()), 0, IDD_EXCH_SELECT), 1);
  {
    kr::UiScript script;
    // Queued before the call that raises the box; a modal box without an answer would block the
    // test.
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    // The last argument is a page's resource id, the same value the tab keeps in m_nData. Here a
    // non-zero answer goes with the refusal, as the active page stays 0.
    EXPECT_NE(CSheetExchMain::OnTabSelect(reinterpret_cast<LPARAM>(sheet_->GetSafeHwnd()), 1, IDD_EXCH_BUY), 0);
    EXPECT_TRUE(Logged("请选择指标!"));
  }
  EXPECT_EQ(sheet_->GetActiveIndex(), 0);

  // A formula chosen reaches the engine and gives the buy page the default rule; the same
  // one chosen again changes nothing.
  auto* select = PageOf<CWizPageExchSelIndicator>(IDD_EXCH_SELECT);
  select->ChooseFormula(0x800000, macd_);
  EXPECT_EQ(sheet_->Engine().GetExpression(), macd_);
  // A mark to tell whether the default rule is written again: choosing the same formula a second
  // time must leave it standing.
  sheet_->Engine().Setting().m_buy.m_strValue1 = "kept";
  select->ChooseFormula(0x800000, macd_);
  EXPECT_EQ(sheet_->Engine().Setting().m_buy.m_strValue1, "kept");
  EXPECT_EQ(sheet_->SendMessage(JW_USER_COMPILEDATA, kExchFormulaChosen, reinterpret_cast<LPARAM>(macd_)), 0);

  // Enter steps; the buy page refuses a test of no length.
  Enter();
  EXPECT_EQ(sheet_->GetActiveIndex(), 1);
  EXPECT_EQ(sheet_->m_wndTabs.GetCurSel(), 1);
  auto* buy = PageOf<CWizPageExchBuy>(IDD_EXCH_BUY);
  const CTime day(2024, 3, 1, 0, 0, 0);
  static_cast<CDateTimeCtrl*>(buy->GetDlgItem(IDC_EXCH_BEGIN))->SetTime(&day);
  // Begin and end on the same day make a period of length 0.
  static_cast<CDateTimeCtrl*>(buy->GetDlgItem(IDC_EXCH_END))->SetTime(&day);
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    Enter();
    EXPECT_TRUE(Logged("测试时间长度不能为0!"));
  }
  EXPECT_EQ(sheet_->GetActiveIndex(), 1);
  // A money mode puts 30 in the amount; the ignore check wants a period above 0.
  const CTime later(2024, 6, 1, 0, 0, 0);
  static_cast<CDateTimeCtrl*>(buy->GetDlgItem(IDC_EXCH_END))->SetTime(&later);
  SelChange(buy, IDC_EXCH_MONEY_MODE, 2);
  EXPECT_EQ(Text(buy, IDC_EXCH_AMOUNT), "30");
  EXPECT_EQ(Text(buy, IDC_EXCH_MONEY_LABEL2), "元资金");
  SelChange(buy, IDC_EXCH_ADD_MODE, 1);
  buy->CheckDlgButton(IDC_EXCH_IGNORE, BST_CHECKED);
  buy->SetDlgItemText(IDC_EXCH_IGNORE_DAYS, "0");
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    Enter();
    EXPECT_TRUE(Logged("忽略周期必须大于0"));
  }
  // The edit still holds 0, but with the box unticked its value is not checked, so the next Enter
  // passes.
  buy->CheckDlgButton(IDC_EXCH_IGNORE, BST_UNCHECKED);
  Enter();
  EXPECT_EQ(sheet_->GetActiveIndex(), 2);

  // The closing page's checks in order.
  auto* sell = PageOf<CWizPageExchSell>(IDD_EXCH_SELL);
  struct Case {
    // A box of 0 means that no rule is ticked at all, which is the last case.
    UINT box, edit;
    const char* value;
    const char* warning;
  };
  const Case cases[] = {
      {IDC_EXCH_SELL_PERIOD, IDC_EXCH_SELL_PERIOD_N, "", "平仓周期不能为空"},
      {IDC_EXCH_SELL_PERIOD, IDC_EXCH_SELL_PERIOD_N, "0", "平仓周期必须大于0"},
      {IDC_EXCH_SELL_PROFIT, IDC_EXCH_SELL_PROFIT_N, "0", "目标利润止赢必须大于0"},
      {IDC_EXCH_SELL_LOSS, IDC_EXCH_SELL_LOSS_N, "", "损失止损不能为空"},
      {0, 0, "", "平仓条件不能为空"},
  };
  // One rule at a time. The edits keep their texts from earlier cases: in the third case the
  // period still reads 0, yet the warning is about the profit, which shows that an unticked rule
  // is not checked.
  for (const Case& c : cases) {
    for (UINT id : {IDC_EXCH_SELL_PERIOD, IDC_EXCH_SELL_PROFIT, IDC_EXCH_SELL_LOSS}) sell->CheckDlgButton(id, BST_UNCHECKED);
    if (c.box) {
      sell->CheckDlgButton(c.box, BST_CHECKED);
      sell->SetDlgItemText(c.edit, c.value);
    }
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    Enter();
    EXPECT_TRUE(Logged(c.warning)) << c.warning;
    EXPECT_EQ(sheet_->GetActiveIndex(), 2);
  }
  // With every rule ticked and wrong, the first failure in order is the one told; each
  // step mends it and the next one speaks.
  struct Step {
    // The texts of the three edits, all written at each step, and the one warning they should
    // bring.
    const char *period, *profit, *loss, *warning;
  };
  // Read in order, the rows show the sequence of checks: period, then profit, then loss, and for
  // each of them empty before out of range. At "3", "0", "" both profit and loss are wrong and the
  // profit is told.
  const Step steps[] = {
      {"", "", "", "平仓周期不能为空"},          {"0", "", "", "平仓周期必须大于0"},
      {"3", "", "", "目标利润止赢不能为空"},     {"3", "0", "", "目标利润止赢必须大于0"},
      {"3", "10", "", "损失止损不能为空"},       {"3", "10", "-1", "最大损失止损必须大于0"},
  };
  for (UINT id : {IDC_EXCH_SELL_PERIOD, IDC_EXCH_SELL_PROFIT, IDC_EXCH_SELL_LOSS}) sell->CheckDlgButton(id, BST_CHECKED);
  for (const Step& step : steps) {
    sell->SetDlgItemText(IDC_EXCH_SELL_PERIOD_N, step.period);
    sell->SetDlgItemText(IDC_EXCH_SELL_PROFIT_N, step.profit);
    sell->SetDlgItemText(IDC_EXCH_SELL_LOSS_N, step.loss);
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    Enter();
    // Exactly one line means one box: a page that went on checking after its first failure would
    // log more.
    ASSERT_EQ(kr::UiScript::LogLines().size(), 1u) << step.warning;
    EXPECT_TRUE(Logged(step.warning)) << step.warning;
    EXPECT_EQ(sheet_->GetActiveIndex(), 2);
  }
  // Leaves the loss rule alone ticked, with a valid 5, which is enough for the page to pass.
  for (UINT id : {IDC_EXCH_SELL_PERIOD, IDC_EXCH_SELL_PROFIT}) sell->CheckDlgButton(id, BST_UNCHECKED);
  sell->SetDlgItemText(IDC_EXCH_SELL_LOSS_N, "5");
  Enter();
  // Fatal, because everything below works on the model page.
  ASSERT_EQ(sheet_->GetActiveIndex(), 3);

  // The model page lists the host's first stock, refuses a stock twice and takes one
  // dropped on the sheet.
  auto* model = PageOf<CWizPageExchModel>(IDD_EXCH_MODEL);
  ASSERT_EQ(model->m_ayShown.GetSize(), 1);
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    EXPECT_FALSE(model->AddStock(&stocks_[0]));
    EXPECT_TRUE(Logged("已包含股票000001."));
  }
  KqCurKeyInfo key;
  key.Copy(&stocks_[1].m_stockCode);
  // SendMessage returns once the drop has been handled, so the key can be a local.
  sheet_->SendMessage(JW_USER_DRAGDATA, 0, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(model->m_ayShown.GetSize(), 2);
  // Going back from the model page stores nothing.
  sheet_->SendMessage(WM_COMMAND, IDC_EXCH_BACK, 0);
  EXPECT_EQ(sheet_->GetActiveIndex(), 2);
  // Two stocks are shown on the page by now, but the engine's setting is still empty: Back does
  // not carry them over.
  EXPECT_EQ(sheet_->Engine().Setting().m_model.m_ayStocks.GetSize(), 0);
  // A test group's members (host code 67) join the stocks listed, each once.
  CArray<StockArea*, StockArea*> group;
  StockArea block;
  block.m_strText = "测试板块";
  group.Add(&block);
  model->SendMessage(JW_USER_COMPILEDATA, 1, reinterpret_cast<LPARAM>(&group));
  EXPECT_EQ(Text(model, IDC_EXCH_GROUP_TEXT), "测试板块,");
  EXPECT_EQ(model->SendMessage(JW_USER_COMPILEDATA, 3, 0), reinterpret_cast<LRESULT>(&model->m_ayGroup));
  StockUserInfo third;
  third.m_stockCode.m_marketType = 0x1101;
  std::memcpy(third.m_stockCode.m_code, "600000", 6);
  // One member is listed already and one is new, so two listed stocks and this group make three,
  // with the new one last. SaveAndCheck is called directly, without moving the sheet on.
  host_.groupMembers = {&stocks_[0], &third};
  EXPECT_EQ(model->SaveAndCheck(), 1);
  ASSERT_EQ(model->m_record.m_ayStocks.GetSize(), 3);
  EXPECT_EQ(model->m_record.m_ayStocks[2], &third);
}

TEST_F(ExchWizard, ARunShowsItsResultAndAnOptimisationItsOwnPage) {
  Open();
  FillPages(false);
  ASSERT_EQ(sheet_->GetActiveIndex(), 4);
  EXPECT_FALSE(sheet_->GetDlgItem(IDC_EXCH_NEXT)->IsWindowEnabled());
  auto* settings = PageOf<CWizPageExchResult>(IDD_EXCH_RESULT);
  const CString report = AllText(settings->m_wndReport);
  EXPECT_NE(report.Find("系统测试设定"), -1);
  EXPECT_NE(report.Find("DIF上穿DEA"), -1);
  EXPECT_NE(report.Find("利润达到10%止赢"), -1);
  EXPECT_NE(report.Find("亏损达到5%止损"), -1);
  EXPECT_NE(report.Find("共2支"), -1);
  // This phrase belongs to the shared-money model and must be missing for a test of single stocks.
  EXPECT_EQ(report.Find("采用全市场模型测试"), -1);
  const std::string captures = kr::test::CaptureDir("../formula");
  EXPECT_TRUE(kr::display::CaptureWindow(sheet_->GetSafeHwnd(), (captures + "/exch_settings.png").c_str()));

  // Enter on ⑤ starts the run; its end opens the result window.
  Enter();
  WaitRun();
  EXPECT_EQ(Text(sheet_, IDC_EXCH_EXECUTE), "执行");
  ASSERT_NE(sheet_->m_pSingleResult, nullptr);
  CDlgSingleExchCalcResult* result = sheet_->m_pSingleResult;
  EXPECT_TRUE(result->IsWindowVisible());
  CString caption;
  result->GetWindowText(caption);
  EXPECT_EQ(caption, "技术指标-MACD(12,26,9)-评测结果");
  // Two stocks give three rows, one more than the stocks themselves.
  EXPECT_EQ(result->m_wndStocks.GetItemCount(), 3);
  const CString summary = AllText(result->m_wndReport);
  EXPECT_NE(summary.Find("系统测试摘要"), -1);
  EXPECT_NE(summary.Find("共2支"), -1);
  // Each stock bought 100 at 10.00 on bar 2 and sold at 11.20 / 11.30 (above 10 %).
  TDealFlow* flow = sheet_->Engine().GetDealFlow(-1);
  ASSERT_NE(flow, nullptr);
  ASSERT_EQ(flow->GetAt(0)->m_ayDeals.size(), 2u);
  EXPECT_EQ(flow->GetAt(0)->m_ayDeals[1].m_nType, 5);
  // 100 shares times (11.30 - 10.00) is 130 for the second stock. The closes are 1130 and 1000 in
  // the price unit of 100 that the host gives to request 68.
  EXPECT_DOUBLE_EQ(flow->GetAt(1)->m_ayDeals[1].m_dProfit, 130);
  result->MoveWindow(0, 0, 640, 460);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(result->GetSafeHwnd(), (captures + "/exch_result.png").c_str()));
  // The deals tab lists every deal.
  result->m_wndTabs.SetCurSel(2);
  result->ShowTab();
  // Two stocks with one purchase and one sale each.
  EXPECT_EQ(result->m_wndDeals.GetItemCount(), 4);

  // An optimisation adds the sixth page; Back takes it away and lands on ⑤.
  TExchOptimize& optimize = settings->m_record;
  optimize.ConvertFromExpress(macd_, 0);
  ASSERT_FALSE(optimize.m_ayItems.empty());
  // From 10 to 12 by 1 gives 10, 11 and 12: three combinations, hence the three rows expected in
  // the list below.
  optimize.m_ayItems[0].m_dMin = 10;
  optimize.m_ayItems[0].m_dMax = 12;
  optimize.m_ayItems[0].m_dStep = 1;
  optimize.m_ayItems[0].m_bValid = TRUE;
  sheet_->SendMessage(WM_COMMAND, IDC_EXCH_EXECUTE, 0);
  WaitRun();
  ASSERT_EQ(sheet_->GetPageCount(), 6);
  EXPECT_EQ(sheet_->GetActivePage(), sheet_->GetPageByResourceID(IDD_EXCH_UNION_RESULT));
  EXPECT_EQ(Text(sheet_, IDC_EXCH_EXECUTE), "详情");
  EXPECT_EQ(PageOf<CWizPageUnionExchCaclResult>(IDD_EXCH_UNION_RESULT)->m_wndList.GetItemCount(), 3);
  sheet_->SendMessage(WM_COMMAND, IDC_EXCH_BACK, 0);
  EXPECT_EQ(sheet_->GetPageCount(), 5);
  EXPECT_EQ(sheet_->GetActiveIndex(), 4);
  EXPECT_EQ(Text(sheet_, IDC_EXCH_EXECUTE), "执行");
}

TEST_F(ExchWizard, ClosingDuringARunWaitsForTheWorker) {
  // Makes the run long enough to be still going when Close arrives. The first line stays at 1
  // above 0 from the first bar to the last, so the length is all that matters here.
  for (auto& [code, f] : host_.stocks) {
    f.close.assign(200000, 1000);
    f.cond.assign(200000, 1);
    f.value1.assign(200000, 0);
  }
  Open();
  FillPages(true);
  ASSERT_EQ(sheet_->GetActiveIndex(), 4);
  sheet_->SendMessage(WM_COMMAND, IDC_EXCH_EXECUTE, 0);
  // SendMessage has returned while the worker goes on: the run is started by the command and not
  // finished in it.
  EXPECT_TRUE(sheet_->Engine().IsRunning());
  // Closing has to serve sent messages while it waits. The worker may be inside a send to the host
  // window, which belongs to this thread, and a plain wait would then not end.
  sheet_->SendMessage(WM_COMMAND, IDC_EXCH_CLOSE, 0);
  // The worker has ended within a bar of the stop; the results of the pass are gone.
  EXPECT_FALSE(sheet_->Engine().IsRunning());
  EXPECT_EQ(sheet_->Engine().GetResultCount(), 0);
}

// ---- the reports ---------------------------------------------------------------------------

class ExchReports : public ExchWizard {
 protected:
  // Builds a report control and an engine without a sheet. The engine is never run: its settings
  // are written directly, and the result tests make their figures from a TDealFlow of their own.
  void SetUp() override {
    ExchWizard::SetUp();
    parent_ = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    report_.Create(CWnd::FromHandle(parent_), 50000);
    report_.MoveWindow(0, 0, 600, 400);
    engine_ = std::make_unique<CExchCalcMain>();
    auto& s = engine_->Setting();
    s.m_pExp = macd_;
    s.m_model.Copy(TExchModel{});
    s.m_model.m_ayStocks.Add(&stocks_[0]);
    s.m_optimize = TExchOptimize{};
    s.m_sell.m_bProfit = 1;
    s.m_sell.m_fProfit = 10;
    // Static, so the reports see this period through any engine; the next SetUp of ExchWizard
    // clears it again.
    TExchBuy::m_lBeginDate = 20240101;
    TExchBuy::m_lEndDate = 20240630;
  }
  void TearDown() override {
    // The engine goes first, as its settings point at stocks_ and the formula, then the control
    // before the parent that holds it, and last the base with the host window.
    engine_.reset();
    report_.DestroyWindow();
    DestroyWindow(parent_);
    ExchWizard::TearDown();
  }
  // The colour of the first character of the first occurrence of text.
  // The character position of text in the control, -1 when it is not there.
  long Find(const char* text) {
    FINDTEXTEX find{};
    find.chrg.cpMin = 0;
    // -1 searches to the end of the text. Without FR_MATCHCASE the search ignores the case of
    // Latin letters.
    find.chrg.cpMax = -1;
    find.lpstrText = text;
    return report_.FindText(FR_DOWN, &find);
  }
  // Reads one character, so a change of colour later in the text goes unnoticed. It also moves the
  // control's selection. The structure's size has to be filled in before the format is asked for.
  COLORREF ColourOf(const char* text) {
    const long at = Find(text);
    EXPECT_NE(at, -1) << text;
    report_.SetSel(at, at + 1);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    report_.GetSelectionCharFormat(cf);
    return cf.crTextColor;
  }
  HWND parent_ = nullptr;
  CRichEditCtrlResult report_;
  std::unique_ptr<CExchCalcMain> engine_;
};

TEST_F(ExchReports, SettingsOfBothModelsWithAndWithoutOptimisation) {
  report_.WriteSettings(engine_.get());
  CString text = AllText(report_);
  EXPECT_NE(text.Find("股票1\t\t"), -1) << "one stock is named";
  EXPECT_EQ(text.Find("采用全市场模型测试"), -1);
  EXPECT_EQ(text.Find("系统将对以下参数进行优化"), -1);
  EXPECT_EQ(ColourOf("测试方法"), kExchBlack);
  EXPECT_EQ(ColourOf("技术指标-MACD"), kExchBlue);
  EXPECT_EQ(ColourOf("利润达到10%止赢"), kExchBlue);

  auto& s = engine_->Setting();
  // The shared-money model. With buying all switched off, the limit of 3 gets its own line in the
  // report.
  s.m_model.m_bSingle = 0;
  s.m_model.m_bBuyAll = 0;
  s.m_model.m_nMaxBuy = 3;
  s.m_model.m_ayStocks.Add(&stocks_[1]);
  TExchOptimize optimize;
  optimize.ConvertFromExpress(macd_, 0);
  // Only the second parameter is marked, so it alone counts: 20, 25 and 30 make the 3
  // combinations. The record is passed as an argument, and the engine's own m_optimize stays
  // empty.
  optimize.m_ayItems[1].m_bValid = TRUE;
  optimize.m_ayItems[1].m_dMin = 20;
  optimize.m_ayItems[1].m_dMax = 30;
  optimize.m_ayItems[1].m_dStep = 5;
  report_.WriteSettings(engine_.get(), &optimize);
  text = AllText(report_);
  EXPECT_NE(text.Find("共2支"), -1);
  EXPECT_EQ(ColourOf("采用全市场模型测试"), kExchRed);
  EXPECT_NE(text.Find("最大单次买入股票数：3支"), -1);
  EXPECT_NE(text.Find("系统将对以下参数进行优化:( 优化次数3)"), -1);
  EXPECT_NE(text.Find(" LONG：范围( 20.00--30.00 )，步长：5.00"), -1);
}

TEST_F(ExchReports, SummaryAndDetailsOfAResult) {
  // No trades, less than a year: the average profit is the net profit, the share 0.00,
  // and the summary's signals per year the plain count.
  TDealFlow flow;
  auto* stock = flow.Add(new TDealFlowStock("000001", "股票1", 100000));
  stock->m_nBuySignals = 7;
  stock->m_nBars = 125;
  // -1 takes all stocks together; further down, 0 takes the one at that index and the figures then
  // carry its code.
  TExchFigures f = ExchFigures(flow, -1, TRUE, 100000);
  // Cleared before each report so that a search cannot hit words of the one before.
  report_.Clear();
  report_.WriteSummary(&f, engine_.get());
  CString text = AllText(report_);
  EXPECT_NE(text.Find("平均利润:0.00元"), -1) << (LPCSTR)text;
  EXPECT_NE(text.Find("(占0.00%)"), -1);
  EXPECT_NE(text.Find("年均信号数量:7.00次"), -1);
  report_.Clear();
  report_.WriteDetails(&f, engine_.get());
  text = AllText(report_);
  EXPECT_NE(text.Find("年均信号数量:14.00次/年"), -1) << "7 / (125 / 250)";

  // The profit factor takes the stored loss with either sign.
  stock->AddDeal({100, 20240102, 10, 100, 0, 0});
  stock->AddDeal({5, 20240110, 13, 100, 300, 5});
  stock->AddDeal({100, 20240201, 10, 100, 0, 0});
  stock->AddDeal({4, 20240210, 9, 100, -100, 5});
  f = ExchFigures(flow, 0, TRUE, 100000);
  EXPECT_EQ(f.m_strStock, "000001");
  EXPECT_EQ(f.m_nTrades, 2);
  report_.Clear();
  report_.WriteDetails(&f, engine_.get());
  text = AllText(report_);
  EXPECT_NE(text.Find("盈利系数:0.50"), -1) << (LPCSTR)text;
  EXPECT_NE(text.Find("测试股票:000001"), -1);
  // Flips the stored loss from -100 to 100; the factor must stay 0.50.
  f.m_dLoss = 100;
  report_.Clear();
  report_.WriteDetails(&f, engine_.get());
  EXPECT_NE(AllText(report_).Find("盈利系数:0.50"), -1);
  EXPECT_EQ(report_.ShowResult(nullptr, -1, 0, TRUE), -1);
  // This engine has not run, so there is nothing to show, and the answer is the same -1 as for no
  // engine at all.
  EXPECT_EQ(report_.ShowResult(engine_.get(), -1, 0, TRUE), -1) << "no result";
}

TEST(ExchTip, WordsAreCutAtColonsAndSpaces) {
  struct Case {
    const char* line;
    int pos;
    const char* word;
  };
  // The second and third rows share a line: from position 6 the word runs across the slash up to
  // the colon, from 12 just the part after the slash is given. A position on a space joins both
  // sides, so "a b" gives "ab"; the full-width colon cuts like the plain one, and an empty line
  // gives an empty word.
  const Case cases[] = {
      {"胜率:50.00%", 2, "胜率"},
      {"  平均盈利/平均亏损:1.20", 6, "平均盈利/平均亏损"},
      {"  平均盈利/平均亏损:1.20", 12, "平均亏损"},
      {"交易次数   10次", 4, "交易次数"},
      {"a b", 1, "ab"},
      {"测试方法：技术指标", 4, "测试方法"},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExchTipWord(c.line, c.pos), c.word) << c.line << " @" << c.pos;
}

TEST_F(ExchReports, AReportWordShowsItsTip) {
  const std::string file = kr::test::Native(CKqFilePath::GetPath(4) + "EXCHTIP.INI");
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the report looks for a tip. Binary mode keeps the line ends as written.
  std::ofstream(file, std::ios::binary) << "[设置]\r\n胜率=盈利交易所占的比例\r\n";
  report_.WriteSettings(engine_.get());
  report_.Clear();
  TDealFlow flow;
  flow.Add(new TDealFlowStock("000001", "股票1", 100000));
  const TExchFigures f = ExchFigures(flow, -1, TRUE, 100000);
  report_.WriteSummary(&f, engine_.get());
  const long at = Find("胜率:");
  ASSERT_NE(at, -1);
  CString word;
  // One character past the start, so that the point lies inside the word and not on its edge.
  const CString tip = report_.TipAt(report_.GetCharPos(at + 1), &word);
  EXPECT_EQ(word, "胜率");
  EXPECT_EQ(tip, "盈利交易所占的比例");
  EXPECT_EQ(report_.TipAt(report_.GetCharPos(Find("成功率:") + 1)), "") << "a word the file has no tip for";
  std::filesystem::remove(file);
}

// ---- the parameter grid ----------------------------------------------------------------------

TEST_F(ExchWizard, TheGridAcceptsFewerThanTenThousandCombinations) {
  TExchOptimize record;
  record.m_ayItems.resize(1);
  record.m_ayItems[0].m_strName = "N";
  record.m_ayItems[0].m_bValid = TRUE;
  record.m_ayItems[0].m_dMin = 0;
  record.m_ayItems[0].m_dMax = 100;
  record.m_ayItems[0].m_dStep = 0;  // shown and counted as a twentieth of the range
  {
    kr::UiScript script;
    CString step;
    // The callback runs while DoModal blocks, so it is queued first. The text is copied out
    // because the dialog is gone once DoModal returns.
    script.Dialog([&](HWND d) {
      char text[32] = {};
      ::GetDlgItemTextA(d, IDC_EXCH_PARAM_EDIT + 2, text, sizeof text);
      step = text;
      ::EndDialog(d, IDCANCEL);
    });
    CDlgExchParamSet dialog(&record, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A twentieth of 0 to 100 is 5.
    EXPECT_EQ(step, "5.00");
  }
  // From 1 to max by 1 gives max combinations: 9999 is the largest count taken and 10000 the first
  // refused.
  for (int max : {9999, 10000}) {
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      ::SetDlgItemTextA(d, IDC_EXCH_PARAM_EDIT + 0, "1");
      ::SetDlgItemTextA(d, IDC_EXCH_PARAM_EDIT + 1, std::to_string(max).c_str());
      ::SetDlgItemTextA(d, IDC_EXCH_PARAM_EDIT + 2, "1");
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
      // A refused OK leaves the dialog open, and DoModal would not return unless it were ended
      // here.
      if (::IsWindow(d)) ::EndDialog(d, IDCANCEL);
    });
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    CDlgExchParamSet dialog(&record, nullptr);
    const INT_PTR ended = dialog.DoModal();
    EXPECT_EQ(ended, max == 9999 ? IDOK : IDCANCEL) << max;
    EXPECT_EQ(Logged("优化计算次数不能大于10000次!"), max == 10000);
  }
  // The refused second pass has written nothing back: the record still holds the 9999 of the
  // first.
  EXPECT_EQ(record.GetCaclUionCount(), 9999);
  // A record without parameters shows a notice in the place of the count.
  TExchOptimize none;
  kr::UiScript script;
  CString count;
  script.Dialog([&](HWND d) {
    char text[64] = {};
    ::GetDlgItemTextA(d, IDC_EXCH_PARAM_COUNT, text, sizeof text);
    count = text;
    ::EndDialog(d, IDCANCEL);
  });
  CDlgExchParamSet dialog(&none, nullptr);
  dialog.DoModal();
  EXPECT_EQ(count, "无参数，无法进行优化设置!");
}

// ---- the ranking -----------------------------------------------------------------------------

CExchOptimizeMain* g_ranker = nullptr;

// Stands in for the ranking dialog: hands the worker's notifications to the ranker on the window's
// thread, which lets it go on from one formula to the next. The end of the chain stops here and is
// not passed on.
LRESULT CALLBACK RankProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && g_ranker) {
    if (g_host) g_host->heard.push_back({static_cast<int>(w), l});
    if (w == kExchRankEnd) {
      g_host->ended = true;
      // GetMessage handles sent messages without returning, so setting ended would not wake the
      // loop in run. The posted WM_NULL makes it return, and the loop then sees the flag.
      PostMessage(h, WM_NULL, 0, 0);
      return 0;
    }
    g_ranker->OnExchMsg(static_cast<int>(w), l);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(ExchWizard, TheRankingKeepsEachFormulasFirstBestResult) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RankProc;
  wc.lpszClassName = "ExchRankTest";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, "ExchRankTest", "", WS_POPUP, 0, 0, 600, 300, nullptr, nullptr, nullptr, nullptr);
  CListCtrl list;
  list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 500, 200), CWnd::FromHandle(window), 1104);
  CExchOptimizeMain ranker;
  g_ranker = &ranker;
  ranker.Msg().m_hWnd = window;
  ranker.Msg().m_nMsg = JW_USER_COMPILEDATA;
  ranker.m_pList = &list;
  ranker.InitFormulaList(&list);
  CMapVariabile store;
  auto make = [&](const char* name, const char* source) {
    auto* e = new CExpression(&store);
    e->SetName(name);
    e->SetExpressType(4);
    e->ChangeExpression(source);
    store.AddExpress(name, new CExpValue(e));
    return e;
  };
  CExpression* good = make("GOOD", "ENTERLONG:C>0;EXITLONG:C<0;");
  // Both formulas have the same source, so a difference between their rows comes from the host's
  // answers. C>0 holds on every fixture bar and C<0 on none, which leaves selling to the 10 %
  // profit rule set below.
  CExpression* bad = make("BAD", "ENTERLONG:C>0;EXITLONG:C<0;");
  ranker.m_ayAll.Add(good);
  ranker.m_ayAll.Add(bad);
  ranker.ShowFormulas(&list);
  ranker.m_pDefaultStock = &stocks_[0];
  ranker.Setting().m_sell.m_bProfit = 1;
  ranker.Setting().m_sell.m_fProfit = 10;
  ranker.Setting().m_buy.m_nSizing = 3;
  ranker.Setting().m_buy.m_fSizing = 100;
  ranker.Setting().m_model.m_dPoundage = 0;
  auto run = [&] {
    // Cleared before the start: a flag left from the run before would end the loop at once.
    host_.ended = false;
    host_.heard.clear();
    // The ticks are read anew for each run, so a change made by SetAllChecks counts from the next
    // one.
    ranker.CollectChecked(&list);
    ranker.StartRanking();
    MSG m;
    while (!host_.ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    ranker.WaitWorker();
  };
  // None ticked: the chain ends at once.
  run();
  ASSERT_FALSE(host_.heard.empty());
  // The first message heard is the end itself, so no formula was started.
  EXPECT_EQ(host_.heard.front().code, kExchRankEnd);

  // The failing formula's row stays empty and the next one runs.
  ranker.SetAllChecks(&list, TRUE);
  // HostProc calls this on the test's thread, so it can use the test's locals without a lock.
  host_.calc = [&](TCaclTemp& t) -> long {
    if (t.m_pExp == bad) return 1;  // no bars: the shared... single pass totals nothing
    return AnswerFromFixture(t);
  };
  ranker.Setting().m_model.m_bSingle = 0;  // shared money: no stock with bars fails the run
  run();
  const CString first = list.GetItemText(0, 2);
  EXPECT_NE(first, "");
  EXPECT_NE(first, "0.00");
  EXPECT_EQ(list.GetItemText(1, 2), "");
  // A second ranking keeps the first stored result; the target chosen ranks.
  host_.calc = nullptr;
  ranker.m_nStatistic = 4;
  run();
  // The target has changed to 4, yet this row reads as before, because its stored result is kept;
  // the second row had none and is filled now.
  EXPECT_EQ(list.GetItemText(0, 2), first);
  EXPECT_NE(list.GetItemText(1, 2), "");
  // Cleared while both windows still exist, so that messages sent during their destruction go to
  // DefWindowProc and not to a ranker about to end.
  g_ranker = nullptr;
  list.DestroyWindow();
  DestroyWindow(window);
}

}  // namespace
