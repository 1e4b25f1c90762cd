// The alert manager and its dialogs against a host window that records what it is asked
// (25, 26, 28, 29, 43) and answers stocks (19), the active view (32) and blocks (24, 30, 31).
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <kr/clock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../manager/manager_fixture.h"
#include "alarm/DlgAddStockToAlarm.h"
#include "alarm/DlgAlarmAnalysis.h"
#include "alarm/DlgAlarmMan.h"
#include "alarm/DlgAlarmParamSet.h"
#include "alarm/DlgAlarmSet.h"
#include "alarm/alarm_res.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

using namespace formulary;
using namespace formulary::alarm;

namespace {

struct Sent {
  int code;
  LPARAM lParam;
};

// The fake host's state for one test: the log of what was asked, and the answers the test sets up
// beforehand.
struct Host {
  std::vector<Sent> sent;
  std::vector<StockUserInfo*> known;  // what request 19 resolves
  CArray<StockUserInfo*, StockUserInfo*> view;
  std::vector<StockUserInfo*> block;
  // 1 fills in the block's members; any other value is returned as it is, with nothing filled in.
  LRESULT blockAnswer = 1;
  std::vector<WPARAM> dragged;
  // Picks the given codes out of the log in the order they were sent, repeats included, so a test
  // can check both order and number without minding other requests.
  std::vector<int> Codes(std::initializer_list<int> of) const {
    std::vector<int> out;
    for (const Sent& s : sent)
      for (int c : of)
        if (s.code == c) out.push_back(c);
    return out;
  }
};
// Null outside a test; HostProc then leaves each message to the default handling instead of
// writing to a log that is gone.
Host* g_host = nullptr;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_host && m == JW_USER_DRAGDATA) {
    g_host->dragged.push_back(w);
    return 0;
  }
  if (!g_host || m != JW_USER_COMPILEDATA) return DefWindowProc(h, m, w, l);
  // Logged before it is answered, so requests answered with 0 are recorded too. lParam is kept as
  // a bare number and may point at something that no longer exists when a test looks at it.
  g_host->sent.push_back({(int)w, l});
  switch (w) {
    case 19:
      for (StockUserInfo* s : g_host->known)
        if (std::memcmp(&s->m_stockCode, reinterpret_cast<const CodeInfo*>(l), sizeof(CodeInfo)) == 0) return (LRESULT)s;
      return 0;
    case 24: {
      // The array lives only for this call. The names go back to the asking window by SendMessage,
      // which returns after they have been handled, so the receiver has to copy them there and
      // then.
      CStringArray names;
      names.Add("自选股");
      reinterpret_cast<CWnd*>(l)->SendMessage(JW_USER_COMPILEDATA, 0, (LPARAM)&names);
      return 0;
    }
    case 31:
      return (LRESULT)g_host->block.size();
    case 30: {
      auto* info = reinterpret_cast<BlockInfo*>(l);
      if (g_host->blockAnswer != 1) return g_host->blockAnswer;
      // The slots are assigned, not added, so the asker must already have sized the array, using
      // the count that request 31 gave.
      for (size_t i = 0; i < g_host->block.size(); ++i) info->m_ayStock[(INT_PTR)i] = g_host->block[i];
      return 1;
    }
    case 32:
      // An lParam of -1 asks for the count alone; otherwise the stocks are first sent to the
      // window given, and the count is still the answer.
      if (l != -1) reinterpret_cast<CWnd*>(l)->SendMessage(JW_USER_COMPILEDATA, 0, (LPARAM)&g_host->view);
      return g_host->view.GetSize();
    default:
      return 0;
  }
}

StockUserInfo* MakeStock(std::vector<std::unique_ptr<StockUserInfo>>& keep, short market, const char* code,
                         const char* name) {
  // The record is kept by unique_ptr, so the pointer handed out stays good while the vector grows.
  auto s = std::make_unique<StockUserInfo>();
  s->m_stockCode.m_marketType = market;
  // Exactly six characters are copied, so a shorter code must not be passed. The name is cut to
  // fit and keeps its closing zero.
  std::memcpy(s->m_stockCode.m_code, code, 6);
  std::memset(s->m_stockName, 0, sizeof s->m_stockName);
  std::strncpy(s->m_stockName, name, sizeof s->m_stockName - 1);
  keep.push_back(std::move(s));
  return keep.back().get();
}

std::string ItemText(CListCtrl& list, int row, int column) { return list.GetItemText(row, column).GetString(); }

int ItemImage(CListCtrl& list, int row) {
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  list.GetItem(&item);
  return item.iImage;
}

class AlarmManager : public test::ManagerFixture {
 protected:
  void SetUp() override {
    test::ManagerFixture::SetUp();
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "AlarmManagerHost";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    host_ = ::CreateWindowExA(0, "AlarmManagerHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Set only after the window exists, so the messages of its creation get the default handling.
    g_host = &log_;
    g_hHostWnd = host_;
    // The manager reads these files as it opens; left over from an earlier test, they would put
    // alerts in the list that this test did not add. The error code keeps a missing file from
    // throwing.
    for (const CString& f : {ConditionFilePath(), ResultFilePath()}) {
      std::error_code ec;
      std::filesystem::remove(kr::test::Native(f), ec);
    }
    g_bAlarmRunning = FALSE;
    g_nAlarmCalcPeriod = 5;
    a_ = MakeStock(stocks_, 0x1101, "600000", "浦发银行");
    b_ = MakeStock(stocks_, 0x1201, "000001", "平安银行");
    log_.known = {a_, b_};
  }
  void TearDown() override {
    // The manager goes first, while the host window and its log are still there to take whatever
    // it sends as it closes.
    DestroyAlarmManager();
    g_host = nullptr;
    g_hHostWnd = nullptr;
    ::DestroyWindow(host_);
    g_bAlarmRunning = FALSE;
    test::ManagerFixture::TearDown();
  }
  CDlgAlarmMan* Open() {
    CDlgAlarmMan* m = EnsureAlarmManager(CWnd::FromHandle(host_));
    EXPECT_NE(m, nullptr);
    m->m_cShowMode = 2;
    return m;
  }
  // An alert of one condition formula on the stocks given.
  CAdvancedAlarmData* AddAlarm(CDlgAlarmMan* m, const char* name, WORD flags, std::initializer_list<StockUserInfo*> on) {
    auto* a = new CAdvancedAlarmData;
    a->m_strName = name;
    a->m_nFlags = flags;
    auto* c = new SingleSelCondition;
    c->m_strExp = "UP";
    c->m_nType = 2;
    c->m_cCompare = 8;
    a->SetSingle(c);
    for (StockUserInfo* s : on) a->m_ayStock.Add(s);
    m->m_ayAlarm.Add(a);
    // The alert is added behind the dialogs' back, so the calculation records and the list rows
    // have to be rebuilt by hand to match m_ayAlarm.
    m->BuildCalcList();
    m->FillConditionList();
    return a;
  }
  // A fired alert as the host would report it, without a name: the index is the alert's place in
  // the manager's list, and the manager finds the name from it.
  AlarmDisplayData Fired(int index, const char* code = "600000") {
    AlarmDisplayData r;
    r.m_nTime = 3031015;
    std::memcpy(r.m_code.m_code, code, 6);
    r.m_code.m_marketType = 0x1101;
    r.m_nIndex = index;
    r.m_ayValue.Add(10.5);
    return r;
  }
  HWND host_ = nullptr;
  Host log_;
  std::vector<std::unique_ptr<StockUserInfo>> stocks_;
  StockUserInfo* a_ = nullptr;
  StockUserInfo* b_ = nullptr;
};

TEST_F(AlarmManager, RunStatesAndTheRequestsAroundThem) {
  CDlgAlarmMan* m = Open();
  ASSERT_EQ(log_.Codes({28}).size(), 1u) << "signed up with the host as it opened";
  // The first request of all is the sign-up, and its lParam is the manager itself.
  EXPECT_EQ(log_.sent[0].lParam, (LPARAM)m);
  // No alerts: the run goes on, nothing to hand over.
  m->StartAlarm();
  CString caption;
  m->GetDlgItemText(IDC_ALARM_RUN, caption);
  EXPECT_EQ(caption, "关闭预警");
  EXPECT_TRUE(log_.Codes({25, 43}).empty());
  m->StopAlarm();
  // Emptied so that the checks below see only what the start with alerts sends.
  log_.sent.clear();

  AddAlarm(m, "甲", ALARM_FLAG_DEFAULT, {a_});
  AddAlarm(m, "乙", ALARM_FLAG_DEFAULT & ~ALARM_FLAG_ACTIVE, {b_});
  EXPECT_EQ(ItemText(m->m_wndAlarms, 0, 4), "预警停止");
  m->StartAlarm();
  // One 25 and then one 43 cover the whole list, although it holds two alerts.
  EXPECT_EQ(log_.Codes({25, 43}), (std::vector<int>{25, 43}));
  EXPECT_EQ(log_.Codes({25}).size(), 1u);
  EXPECT_EQ(ItemText(m->m_wndAlarms, 0, 4), "预警中...");
  EXPECT_EQ(ItemText(m->m_wndAlarms, 1, 4), "预警停止") << "switched off before the start";
  // The calculation records run parallel to the alerts, and the one that is switched off is kept
  // in the list as inactive.
  EXPECT_EQ(m->m_ayCalc[0]->m_bActive, 1);
  EXPECT_EQ(m->m_ayCalc[1]->m_bActive, 0);
  EXPECT_FALSE(m->GetDlgItem(IDC_ALARM_SETTINGS)->IsWindowEnabled());
  EXPECT_EQ(ItemImage(m->m_wndAlarms, 0), 0);
  EXPECT_EQ(ItemImage(m->m_wndAlarms, 1), 1);
  log_.sent.clear();
  m->StopAlarm();
  // Stopping sends two requests and nothing else: 26 with a lParam of 0, then 29.
  ASSERT_EQ(log_.sent.size(), 2u);
  EXPECT_EQ(log_.sent[0].code, 26);
  EXPECT_EQ(log_.sent[0].lParam, 0);
  EXPECT_EQ(log_.sent[1].code, 29);
  EXPECT_EQ(ItemText(m->m_wndAlarms, 0, 4), "预警停止");
  // Stopping ends the run but leaves the alert's own switch on, so the next start takes it up
  // again.
  EXPECT_EQ(m->m_ayAlarm[0]->m_nFlags & ALARM_FLAG_ACTIVE, ALARM_FLAG_ACTIVE);
}

TEST_F(AlarmManager, FiredAlertsCountAndEndTheWatchWithoutKeep) {
  // The manual clock lets the test move the timer on without waiting. It is a local, so the
  // process clock must be set back to null before the test ends.
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  CDlgAlarmMan* m = Open();
  AddAlarm(m, "保持", ALARM_FLAG_DEFAULT, {a_});
  AddAlarm(m, "一次", ALARM_FLAG_DEFAULT & ~ALARM_FLAG_KEEP, {a_});
  m->StartAlarm();
  // Two alerts exist, so 0 and 1 are valid indexes and 7 is not.
  AlarmDisplayData kept = Fired(0), once = Fired(1), outside = Fired(7);
  // The answer is the alert's flags after the firing. With the keep flag they come back unchanged;
  // without it the running flag is gone, and that ends the watch.
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 0, (LPARAM)&kept), ALARM_FLAG_DEFAULT);
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 0, (LPARAM)&once), (ALARM_FLAG_DEFAULT & ~ALARM_FLAG_KEEP & ~ALARM_FLAG_RUNNING));
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 0, (LPARAM)&outside), -1) << "an index outside the list";
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 0, 0), -1);
  EXPECT_EQ(kept.m_strName, "保持") << "the host's record gets the name too";
  EXPECT_EQ(ItemText(m->m_wndAlarms, 0, 4), "预警中...");
  EXPECT_EQ(ItemText(m->m_wndAlarms, 1, 4), "预警停止");
  EXPECT_EQ(ItemText(m->m_wndAlarms, 1, 3), "1");
  // Only the two valid reports made rows; the index out of range and the null record added
  // nothing.
  ASSERT_EQ(m->m_wndResults.GetItemCount(), 2);
  EXPECT_EQ(ItemText(m->m_wndResults, 1, 0), "600000");
  EXPECT_EQ(ItemText(m->m_wndResults, 1, 1), "一次");
  EXPECT_EQ(ItemText(m->m_wndResults, 1, 2), "03-03 10:15");
  // Image 3 marks a result not yet seen, and image 2, checked below, one that has been seen.
  EXPECT_EQ(ItemImage(m->m_wndResults, 0), 3);
  // Hiding marks them seen; showing draws them so.
  m->ShowWindow(SW_SHOW);
  m->ShowWindow(SW_HIDE);
  m->ShowWindow(SW_SHOW);
  EXPECT_EQ(ItemImage(m->m_wndResults, 0), 2);
  EXPECT_EQ(ItemImage(m->m_wndResults, 1), 2);
  // The caption counts the first record's passes at the timer.
  m->m_ayCalc[0]->m_nCalcCount = 12;
  clock.Advance(600);
  kr::test::PumpPending();
  CString caption;
  m->GetWindowText(caption);
  EXPECT_EQ(caption, "预警管理 - 共进行12次计算");
  kr::SetProcessClock(nullptr);
  const std::string captures = kr::test::CaptureDir("../formula");
  EXPECT_TRUE(kr::display::CaptureWindow(m->GetSafeHwnd(), (captures + "/alarm_manager.png").c_str()));
}

TEST_F(AlarmManager, RequestTable) {
  CDlgAlarmMan* m = Open();
  AddAlarm(m, "Alpha", ALARM_FLAG_DEFAULT, {a_});
  // These are sent by address, so they must stay alive until the last request of the test.
  CString upper("ALPHA"), none("beta"), empty;
  // The rows run in order on the same manager, so what one changes is still there for the next.
  // Request 4 looks a name up without regard to case: ALPHA finds Alpha and answers 1, beta
  // answers 0, and an empty or null name answers -1.
  const struct {
    WPARAM code;
    LPARAM lParam;
    LRESULT answer;
  } rows[] = {
      {3, 0, 1},  {4, (LPARAM)&upper, 1}, {4, (LPARAM)&none, 0}, {4, (LPARAM)&empty, -1}, {4, 0, -1},
      {1, 0, -1}, {2, 0, -1},            {7, 0, 0},             {8, 0, 0},              {8, (LPARAM)&none, 0},
      {9, (LPARAM)&upper, 1}, {5, 7, 1}, {42, 0, 1},
  };
  for (const auto& r : rows) EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, r.code, r.lParam), r.answer) << r.code;
  EXPECT_EQ(m->m_ayAlarm[0]->m_nFlags & (ALARM_FLAG_ACTIVE | ALARM_FLAG_RUNNING), 0) << "9 switched it off";
  // Alpha is switched off by now and 8 still answers 1, so that request goes by the name and not
  // by whether the alert is on.
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 8, (LPARAM)&upper), 1);
  // 1: a stock the alert holds answers 1 and tells the host nothing; another one is added,
  // bracketed by 26 and 25 while the run is on.
  m->StartAlarm();
  log_.sent.clear();
  // A copy at another address: the stock must be recognised by its contents, not by its pointer.
  StockUserInfo same = *a_;
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 1, (LPARAM)&same), 1);
  EXPECT_TRUE(log_.sent.empty());
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 1, (LPARAM)b_), 0);
  // The run is ended with 26 before the list changes, then the new list is handed over with 25 and
  // 43.
  EXPECT_EQ(log_.Codes({25, 26, 43}), (std::vector<int>{26, 25, 43}));
  EXPECT_EQ(m->m_ayCalc[0]->m_ayStock.GetSize(), 2);
  // 6 switches the current alert on and starts.
  m->StopAlarm();
  EXPECT_EQ(m->SendMessage(JW_USER_COMPILEDATA, 6, 0), 1);
  EXPECT_TRUE(g_bAlarmRunning);
  // The file was written by the confirmed changes, before any close.
  AlarmList saved;
  // The manager is still open here, so the second stock must already be on disk. Reading makes new
  // alert records, which the test frees itself.
  EXPECT_EQ(ReadConditionFile(ConditionFilePath(), saved), 1);
  ASSERT_EQ(saved.GetSize(), 1);
  EXPECT_EQ(saved[0]->m_ayStock.GetSize(), 2);
  FreeAlarms(saved);
}

TEST_F(AlarmManager, DeletingTheLastRowSelectsRowZeroAndTheFilesSurviveAReopen) {
  CDlgAlarmMan* m = Open();
  AddAlarm(m, "一", ALARM_FLAG_DEFAULT, {a_});
  AddAlarm(m, "二", ALARM_FLAG_DEFAULT, {b_});
  // Request 3 makes the second row current, so the delete removes the last row and the selection
  // has to move up to 0.
  m->SendMessage(JW_USER_COMPILEDATA, 3, 1);
  m->DeleteAlarm();
  EXPECT_EQ(m->m_nCurAlarm, 0);
  EXPECT_EQ(m->m_wndAlarms.GetItemCount(), 1);
  EXPECT_EQ(m->m_wndAlarms.GetItemState(0, LVIS_SELECTED), (UINT)LVIS_SELECTED);
  // Index 0 is the alert that was left, so the count and the name checked after the reopening must
  // both belong to it.
  AlarmDisplayData fired = Fired(0);
  m->SendMessage(JW_USER_COMPILEDATA, 0, (LPARAM)&fired);
  // Destroying the manager drops its lists, so what the second one shows can only come from the
  // files.
  DestroyAlarmManager();
  m = Open();
  ASSERT_EQ(m->m_ayAlarm.GetSize(), 1);
  EXPECT_EQ(m->m_ayAlarm[0]->m_strName, "一");
  EXPECT_EQ(m->m_ayAlarm[0]->m_nAlarmCount, 1);
  ASSERT_EQ(m->m_ayResult.GetSize(), 1);
  EXPECT_EQ(m->m_ayResult[0]->m_strName, "一");
  EXPECT_EQ(m->m_wndResults.GetItemCount(), 1);
}

// ---- the condition dialog ---------------------------------------------------------------------

TEST_F(AlarmManager, ConditionDialog) {
  CDlgAlarmMan* m = Open();
  AddAlarm(m, "Alpha", ALARM_FLAG_DEFAULT, {a_});
  CMapVariabile* store = CExpression::m_pExternExpression;
  ASSERT_NE(store, nullptr);
  CExpression* cond = test::AddStoreFormula(store, "TUP", 2, "CLOSE>OPEN;")->GetExp();
  CExpression* system = test::AddStoreFormula(store, "TSYS", 4, "ENTERLONG:CLOSE>OPEN;EXITLONG:CLOSE<OPEN;")->GetExp();
  // Types 2 and 4: comparisons 8 and 9, name + "系统".
  for (auto [exp, compare] : {std::pair{cond, 8}, std::pair{system, 9}}) {
    // Each round starts from an empty record, so the condition, the comparison and the stock found
    // in it afterwards were put there by the dialog.
    CAdvancedAlarmData record;
    kr::UiScript script;
    // The steps are queued before DoModal and run once the dialog is up, which is why the checks
    // on its controls stand inside.
    script.Dialog([&](HWND h) {
      auto* d = static_cast<CDlgAlarmSet*>(CWnd::FromHandle(h));
      d->OnSelectFormula(0x800000, (LPARAM)exp);
      CString name;
      d->GetDlgItemText(IDC_ASET_NAME, name);
      EXPECT_EQ(name, exp->GetName() + "系统");
      EXPECT_EQ(d->m_wndPeriod.GetCurSel(), 6);
      EXPECT_FALSE(d->GetDlgItem(IDOK)->IsWindowEnabled()) << "no stock yet";
      d->AddStock(a_);
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    CDlgAlarmSet dialog(m, &record, nullptr, m->GetSafeHwnd());
    dialog.m_bNewMode = true;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(record.m_pSingle, nullptr);
    // The comparison follows the formula's type: 8 for the type 2 formula and 9 for the type 4
    // one.
    EXPECT_EQ(record.m_pSingle->m_cCompare, compare);
    EXPECT_EQ(record.m_nKind, 1);
    EXPECT_EQ(record.m_ayStock.GetSize(), 1);
  }
  // A duplicate name in other case is refused in the new mode only; a code listed under
  // another market is refused; an edit keeps the bits the dialog has no box for.
  StockUserInfo* otherMarket = MakeStock(stocks_, 0x1201, "600000", "其他");
  // The record edited is itself in the manager's list, so alpha clashes with its own name, Alpha.
  // As a new alert that is a duplicate; as an edit it is just the same alert being renamed.
  CAdvancedAlarmData* edited = m->m_ayAlarm[0];
  edited->m_nFlags = 0xC040 | ALARM_FLAG_SOUND;
  for (bool newMode : {true, false}) {
    kr::UiScript script;
    bool refusedName = false, refusedCode = false;
    script.Dialog([&](HWND h) {
      auto* d = static_cast<CDlgAlarmSet*>(CWnd::FromHandle(h));
      {
        kr::UiScript::ClearLog();
        // The record already holds 600000 of market 0x1101; the stock offered has the same code
        // under 0x1201.
        refusedCode = !d->AddStock(otherMarket);
      }
      d->SetDlgItemText(IDC_ASET_NAME, "alpha");
      ::CheckDlgButton(h, IDC_ASET_KEEP, BST_CHECKED);
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
      // Refused means that the window is still there and no result has been set. The dialog must
      // then be cancelled here, or DoModal would not return.
      refusedName = ::IsWindow(h) && d->m_nModalResult == -1;
      if (refusedName) ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CDlgAlarmSet dialog(m, edited, nullptr, m->GetSafeHwnd());
    dialog.m_bNewMode = newMode;
    const INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(refusedCode);
    EXPECT_EQ(result, newMode ? IDCANCEL : IDOK) << "new mode " << newMode;
    if (!newMode) {
      // Exact equality shows three things at once: the bits of 0xC040 survive, the sound flag
      // stays on, and the ticked box adds the keep flag and no other.
      EXPECT_EQ(edited->m_nFlags, 0xC040 | ALARM_FLAG_SOUND | ALARM_FLAG_KEEP);
      EXPECT_EQ(edited->m_strName, "alpha");
    }
  }
  // Block mode: the names come with 24, the members with 31 and 30; a block that cannot be
  // read keeps the list.
  log_.block = {a_, b_};
  // First the host refuses to give the members, then it gives both.
  for (LRESULT answer : {0, 1}) {
    log_.blockAnswer = answer;
    CAdvancedAlarmData record;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* d = static_cast<CDlgAlarmSet*>(CWnd::FromHandle(h));
      ::CheckDlgButton(h, IDC_ASET_BLOCK_MODE, BST_CHECKED);
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_ASET_BLOCK_MODE, BN_CLICKED), 0);
      EXPECT_FALSE(d->GetDlgItem(IDC_ASET_ADD)->IsWindowEnabled());
      // Setting a check box or a selection from code sends no notification, so the click and the
      // selection change are sent by hand; without them the dialog would not load the block.
      d->m_wndBlocks.SetCurSel(0);
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_ASET_BLOCKS, CBN_SELCHANGE), (LPARAM)d->m_wndBlocks.GetSafeHwnd());
      EXPECT_EQ(d->m_ayStock.GetSize(), answer == 1 ? 2 : 0);
      d->SetDlgItemText(IDC_ASET_NAME, "板块");
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    // The block is loaded as the list takes the focus and again as it is chosen.
    if (answer == 0) script.MsgBox(IDOK).MsgBox(IDOK);
    CDlgAlarmSet dialog(m, &record, nullptr, m->GetSafeHwnd());
    dialog.DoModal();
    // Checked for both answers: the record gets the block's name and flag even when its members
    // could not be read.
    EXPECT_EQ(record.m_strBlock, "自选股");
    EXPECT_EQ(record.m_nFlags & ALARM_FLAG_BLOCK, ALARM_FLAG_BLOCK);
  }
}

// ---- analysis, options, add-stock -------------------------------------------------------------

TEST_F(AlarmManager, AnalysisFiltersAndWritesTheListedRows) {
  ResultList results;
  auto add = [&](int time, const char* code, const char* name, int values, const char* text) {
    auto* r = new AlarmDisplayData;
    r->m_nTime = time;
    std::memcpy(r->m_code.m_code, code, 6);
    r->m_strName = name;
    // The values count up from 1.25, so the column in which a number appears tells which value it
    // is.
    for (int k = 0; k < values; ++k) r->m_ayValue.Add(1.25 + k);
    r->m_strText = text;
    results.Add(r);
  };
  // The filters below name these results by their place in this order, 0 to 3.
  add(3031015, "600000", "甲", 0, "a\r\nb");
  add(3021200, "000001", "乙", 1, "");
  add(3031400, "000001", "甲", 2, "");
  add(3031500, "600000", "Ab", 3, "x");
  CDlgAlarmAnalysis dialog(&results, nullptr, nullptr);
  dialog.m_cShowMode = 2;
  ASSERT_TRUE(dialog.Create(IDD_ALARM_ANALYSIS, nullptr));
  EXPECT_EQ(dialog.m_wndList.GetItemCount(), 4);
  // Each box has its entry for everything plus the distinct values: three names, as one occurs
  // twice, and two codes.
  EXPECT_EQ(dialog.m_wndCondition.GetCount(), 4);
  EXPECT_EQ(dialog.m_wndStock.GetCount(), 3);
  // In the list a line break in the text is shown as a space and a semicolon; the text output
  // further down keeps the break.
  EXPECT_EQ(ItemText(dialog.m_wndList, 0, 6), "a ;b");
  // The limits are packed like the alert times, both ends included: 3030000 to 3032359 is the
  // whole of March 3 and takes in 3031015, 3031400 and 3031500. -1 leaves an end open, and AB
  // matches Ab because case does not count.
  const struct {
    const char* condition;
    const char* stock;
    int begin, end;
    std::vector<int> rows;
  } filters[] = {
      {"所有条件", "所有股票", -1, -1, {0, 1, 2, 3}},
      {"甲", "所有股票", -1, -1, {0, 2}},
      {"AB", "所有股票", -1, -1, {3}},
      {"所有条件", "000001", -1, -1, {1, 2}},
      {"所有条件", "所有股票", 3030000, 3032359, {0, 2, 3}},  // March 3
      {"所有条件", "所有股票", 3020000, 3022359, {1}},        // March 2
  };
  for (const auto& f : filters) {
    dialog.Filter(f.condition, f.stock, f.begin, f.end);
    EXPECT_EQ(dialog.m_rows, f.rows) << f.condition << " " << f.stock << " " << f.begin;
  }
  // The last filter left a single row, and the output writes the rows listed, so all four are
  // brought back first.
  dialog.Filter("所有条件", "所有股票", -1, -1);
  // Eight tabs stand between the time and the description however many values there are; missing
  // ones leave their places empty, so the description stays in its column.
  const std::string expected =
      "股票代码\t预警名称\t预警时间(月-日 时:分)\t五日平均\t十日平均\t二十日平均\t预警描述\r\n"
      "600000\t\t甲\t03-03 10:15\t\t\t\t\t\t\t\ta\r\nb\r\n"
      "000001\t\t乙\t03-02 12:00\t\t1.25\t\t\t\t\t\t\r\n"
      "000001\t\t甲\t03-03 14:00\t\t1.25\t\t2.25\t\t\t\t\r\n"
      "600000\t\tAb\t03-03 15:00\t\t1.25\t\t2.25\t\t3.25\t\tx\r\n";
  EXPECT_EQ(dialog.OutputText(), expected);
  const std::string captures = kr::test::CaptureDir("../formula");
  dialog.ShowWindow(SW_SHOW);
  dialog.UpdateWindow();
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(dialog.GetSafeHwnd(), (captures + "/alarm_analysis.png").c_str()));
  // An end day before the start day, and one after today, put both pickers back.
  const CTime now = CTime::GetCurrentTime();
  // The first day of the current month from 00:00 to 23:59; in March that is 3010000 to 3012359.
  dialog.m_nBegin = (now.GetMonth() * 100 + 1) * 10000;
  dialog.m_nEnd = now.GetMonth() * 1000000 + 1 * 10000 + 2359;
  const int keptBegin = dialog.m_nBegin, keptEnd = dialog.m_nEnd;
  // Three days on is after today on any date, even when it falls in the next month.
  const CTime later = now + CTimeSpan(3, 0, 0, 0);
  dialog.m_wndEnd.SetTime(&later);
  // The change is reported to the dialog by hand, as the control would do for a day picked by the
  // user.
  NMHDR change{dialog.m_wndEnd.GetSafeHwnd(), IDC_AANA_END, DTN_DATETIMECHANGE};
  dialog.SendMessage(WM_NOTIFY, IDC_AANA_END, (LPARAM)&change);
  EXPECT_EQ(dialog.m_nBegin, keptBegin);
  EXPECT_EQ(dialog.m_nEnd, keptEnd);
  dialog.DestroyWindow();
  // No fired alerts: the title line alone.
  ResultList none;
  CDlgAlarmAnalysis empty(&none, nullptr, nullptr);
  ASSERT_TRUE(empty.Create(IDD_ALARM_ANALYSIS, nullptr));
  EXPECT_EQ(empty.m_wndCondition.GetCount(), 1);
  // The title line is everything up to the first line break, and the 2 takes in the break itself.
  EXPECT_EQ(empty.OutputText(), expected.substr(0, expected.find("\r\n") + 2));
  empty.DestroyWindow();
  // The dialogs were only given a pointer to the list, so the results are freed here, after the
  // dialog that used them is gone.
  FreeResults(results);
}

TEST_F(AlarmManager, OptionsWrapTheirPeriodAndShareTheSound) {
  const struct {
    int value, delta, next;
  } steps[] = {{86400, 1, 1}, {1, -1, 86400}, {5, 1, 6}, {0, -1, 86400}};
  // Stepping wraps round within 1 to 86400: one up from 86400 gives 1, and one down from 1 gives
  // 86400. A start of 0, below the range, also steps down to 86400.
  for (const auto& s : steps) EXPECT_EQ(CDlgAlarmParamSet::StepPeriod(s.value, s.delta), s.next);
  CDlgAlarmMan* m = Open();
  AddAlarm(m, "一", ALARM_FLAG_DEFAULT, {a_});
  AddAlarm(m, "二", ALARM_FLAG_DEFAULT, {b_});
  // The unshared round comes first, so the other alert can be seen to keep its own sound before
  // the shared round changes it.
  for (bool shared : {false, true}) {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      ::SetDlgItemTextA(h, IDC_APARAM_SOUND, shared ? "all.wav" : "one.wav");
      ::SetDlgItemTextA(h, IDC_APARAM_PERIOD, "999999");
      ::CheckDlgButton(h, IDC_APARAM_SHARE, shared ? BST_CHECKED : BST_UNCHECKED);
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    // The settings apply to the current alert, so the second one is made current and selected in
    // each round.
    m->m_nCurAlarm = 1;
    m->m_wndAlarms.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m->OnSettings();
    // Unlike stepping, typing does not wrap: 999999 becomes 86400.
    EXPECT_EQ(g_nAlarmCalcPeriod, 86400) << "a typed period is held to the range";
    EXPECT_EQ(m->m_ayAlarm[1]->m_strSound, shared ? "all.wav" : "one.wav");
    EXPECT_EQ(m->m_ayAlarm[0]->m_strSound == "all.wav", shared);
    // The first alert's calculation record takes the new period only in the shared round, although
    // the global period changes in both.
    EXPECT_EQ(m->m_ayCalc[0]->m_nPeriod == 86400, shared);
    EXPECT_EQ((m->m_nOptions & ALARM_OPT_SHARE_SOUND) != 0, shared);
  }
  // From the condition dialog: one alert, both boxes off.
  CAdvancedAlarmData single;
  kr::UiScript script;
  bool disabled = false;
  script.Dialog([&](HWND h) {
    // Noted while the dialog is open, because its controls are gone once DoModal returns.
    disabled = !::IsWindowEnabled(::GetDlgItem(h, IDC_APARAM_SHARE)) && !::IsWindowEnabled(::GetDlgItem(h, IDC_APARAM_SAVE));
    ::SetDlgItemTextA(h, IDC_APARAM_PERIOD, "30");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  CDlgAlarmParamSet dialog(&single, m);
  dialog.DoModal();
  EXPECT_TRUE(disabled);
  // Although a single alert was given, the period set is the one for the whole process.
  EXPECT_EQ(g_nAlarmCalcPeriod, 30);
}

TEST_F(AlarmManager, AddStockListsNoBlockAlertsAndAnswersItsResults) {
  CDlgAlarmMan* m = Open();
  AddAlarm(m, "一", ALARM_FLAG_DEFAULT, {a_});
  AddAlarm(m, "板块", ALARM_FLAG_DEFAULT | ALARM_FLAG_BLOCK, {a_})->m_strBlock = "自选股";
  AddAlarm(m, "三", ALARM_FLAG_DEFAULT, {b_});
  StockUserInfo* unknown = MakeStock(stocks_, 0x1101, "600999", "不知");
  // The three answers for the first alert: 1 for a stock it already holds, 0 for one that is
  // added, and 2 for 600999, which is missing from the stocks the host knows.
  const struct {
    StockUserInfo* offered;
    int alarm;
    int result;
  } cases[] = {{a_, 0, 1}, {b_, 0, 0}, {unknown, 0, 2}};
  for (const auto& c : cases) {
    // The host's active view is the dialog's source of stocks, so each case puts exactly one stock
    // there.
    log_.view.RemoveAll();
    log_.view.Add(c.offered);
    // No case expects -9, so a script that never ran would show up as a failure.
    int rows = 0, result = -9;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* d = static_cast<CDlgAddStockToAlarm*>(CWnd::FromHandle(h));
      rows = d->m_wndList.GetItemCount();
      m->m_nCurAlarm = c.alarm;
      result = d->AddFirstStock();
      ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    CDlgAddStockToAlarm dialog(m, CWnd::FromHandle(host_));
    dialog.DoModal();
    EXPECT_EQ(rows, 2) << "the block alert is not offered";
    EXPECT_EQ(result, c.result) << c.offered->m_stockCode.GetCode();
  }
  // No stock in the view: it closes itself.
  log_.view.RemoveAll();
  // No step is queued for this dialog, so the cancel result has to come from the dialog itself.
  kr::UiScript script;
  CDlgAddStockToAlarm dialog(m, CWnd::FromHandle(host_));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
