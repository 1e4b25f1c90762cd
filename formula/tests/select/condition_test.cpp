// 综合选股 against a host that records what it is asked: the request a run sends, the
// progress and completion it is told, the result block and the page it asks for; the
// range dialog and the profile it keeps.
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../manager/manager_fixture.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "select/DlgCondition.h"
#include "select/DlgSetStockAndTime.h"
#include "select/SelectRequest.h"
#include "select/UnionFile.h"
#include "select/UnionTree.h"
#include "select/select_res.h"
#include "dialogs/DlgFormulaBrowser.h"
#include "select/DlgIndicatorSelStock.h"
#include "select/DlgIntelligentSelStock.h"
#include "select/DlgUnionList.h"
#include "store/CategoryNames.h"
#include "select/DlgUnionConSelStock.h"

using namespace formulary;
using namespace formulary::select;

namespace {

// The host window: what the dialogs sent, and the answer a start gets.
struct HostLog {
  // The wParam of each JW_USER_COMPILEDATA message, in order of arrival. Tests read back() for the
  // latest one, or clear the list first so that what follows can be told from what the opening
  // sent.
  std::vector<int> codes;
  SelStockCondition request;  // as it came with the last start
  SingleSelCondition single;
  // The number of areas in the last start's range. An empty range gives 0 and a request without a
  // range gives -1, so the two can be told apart.
  int rangeSize = 0;
  std::vector<int> dragCodes;
  std::string dragKey;
  std::vector<std::pair<WPARAM, LPARAM>> zetMain;
  // What HostProc returns for the three start codes. With 1 the dialog goes on into its running
  // state, with 0 it takes the start as refused.
  LRESULT startAnswer = 1;
  std::function<LRESULT(WPARAM, LPARAM)> answer;  // other codes' answers, 0 without
  std::shared_ptr<UnionSelCondition> combined;  // a copy of the last start's, when it had one
};
// A window procedure is a plain function and has no way to the running test, so the log is reached
// through this pointer. It is null outside SetUp and TearDown, and HostProc then hands its
// messages to DefWindowProc.
HostLog* g_host = nullptr;

// Stands in for the host window. It records the three messages the dialogs send, answers them as
// the test has set, and leaves other messages to the default procedure.
LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_host && m == JW_USER_COMPILEDATA) {
    // Recorded before any answer is worked out, so a start that is refused shows up in the list as
    // well.
    g_host->codes.push_back((int)w);
    // For these three codes the lParam is a SelStockCondition. Other codes carry other structures,
    // for example 19 a CodeInfo, so the cast must stay inside this branch. 综合选股 sends 29857 for a
    // run and 29860 for the quote update, 指标选股 sends 29859.
    if (w == 29857 || w == 29859 || w == 29860) {
      const auto* r = reinterpret_cast<const SelStockCondition*>(l);
      g_host->request = *r;
      // Copied while the message is being handled, so tests can compare it after the send has
      // returned. A start without a single condition leaves the earlier contents in place, while
      // the combined copy is reset on each start.
      if (r->m_pSingle) g_host->single.Copy(*r->m_pSingle);
      g_host->combined.reset();
      if (r->m_pUnion) {
        g_host->combined = std::make_shared<UnionSelCondition>();
        g_host->combined->Copy(*r->m_pUnion);
      }
      g_host->rangeSize = r->m_pRange ? (int)r->m_pRange->GetSize() : -1;
      return g_host->startAnswer;
    }
    return g_host->answer ? g_host->answer(w, l) : 0;
  }
  if (g_host && m == JW_USER_DRAGDATA) {
    g_host->dragCodes.push_back((int)w);
    // The text is taken out during the send, so the record does not depend on how long the sender
    // keeps its key structure.
    g_host->dragKey = reinterpret_cast<const KqCurKeyInfo*>(l)->GetText().GetString();
    return 0;
  }
  // The message number is 0 until it has been registered, and 0 is also WM_NULL. Without the
  // second test a WM_NULL would then be taken for this message.
  if (g_host && m == g_nGetZetMainMsg && m != 0) {
    g_host->zetMain.emplace_back(w, l);
    return 1;
  }
  return DefWindowProc(h, m, w, l);
}

std::string Native(const CString& path) { return kr::test::Native(path); }

// Reads a whole file. One that cannot be opened gives an empty vector, so a missing block fails a
// size check instead of stopping the test.
std::vector<unsigned char> FileBytes(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Text(CWnd* dialog, UINT id) {
  CString text;
  dialog->GetDlgItemText(id, text);
  return text.GetString();
}

// The entries of a combo box in the order it shows them, which lets a test compare the whole list
// at once.
std::vector<std::string> Items(CComboBox& combo) {
  std::vector<std::string> out;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString t;
    combo.GetLBText(i, t);
    out.push_back(t.GetString());
  }
  return out;
}

// One "all of" group: MACD's DIF 上穿 DEA.
UnionSelCondition* MacdCrossUnion(const char* name) {
  // Everything here is made with new and the caller owns the result. It is either put in a
  // UnionList and released by FreeUnionList, or deleted directly.
  auto* u = new UnionSelCondition;
  u->m_strName = name;
  u->m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  auto* group = new UnionSelConditionSub;
  group->m_strLabel = "下列条件同时成立";
  group->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  auto* c = new SingleSelCondition;
  c->m_strExp = "MACD";
  c->m_strLine = "DIF";
  // Comparison 4 is the one the description writes as 上穿, and the same number is the row
  // ChooseMacdCross selects in the comparison list.
  c->m_cCompare = 4;
  c->m_strValue1 = "DEA";
  group->m_pConditions->Add(c);
  u->m_pGroups->Add(group);
  return u;
}

// Common ground of the dialog tests: a hidden host window, an empty profile section, no leftover
// result files and two stocks to report. SetUp must run before a dialog is opened, because the
// dialogs talk to g_hHostWnd.
class Selection : public test::ManagerFixture {
 protected:
  void SetUp() override {
    test::ManagerFixture::SetUp();
    // SetUp runs once per test, but a window class can be registered only once under a name in a
    // process. The static initialiser does it the first time and skips it afterwards.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "SelectionTestHost";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_hostWnd = ::CreateWindowExA(0, "SelectionTestHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Set after the window has been created, so the messages of its creation go to the default
    // procedure and leave no trace in the log.
    g_host = &m_host;
    g_hHostWnd = m_hostWnd;
    if (!g_nGetZetMainMsg) g_nGetZetMainMsg = ::RegisterWindowMessageA("ZET_GET_ZETMAIN");
    // A null entry name deletes the whole section. The profile outlives a test, so what one test
    // stored would otherwise become the defaults of the next.
    AfxGetApp()->WriteProfileString(kProfileSection, nullptr, nullptr);
    m_blocks = CKqFilePath::GetPath(0);
    std::error_code ec;
    // Several tests check whether these files exist, and a file left from an earlier run would
    // settle the answer beforehand. The error code overload keeps remove from throwing on a file
    // system error.
    std::filesystem::remove(Native(m_blocks + "条件.blk"), ec);
    std::filesystem::remove(Native(UnionFilePath()), ec);
    // Only the code part is cleared, not the whole record. The block test compares its 8 raw bytes
    // with the file, so no byte of it may be left undefined.
    for (auto& s : m_stocks) std::memset(&s.m_stockCode, 0, sizeof s.m_stockCode);
    m_stocks[0].m_stockCode.m_marketType = 0x1101;
    // Six characters without a terminator: the code field is a fixed array and is read by length.
    std::memcpy(m_stocks[0].m_stockCode.m_code, "600000", 6);
    m_stocks[1].m_stockCode.m_marketType = 0x1201;
    std::memcpy(m_stocks[1].m_stockCode.m_code, "000001", 6);
  }
  void TearDown() override {
    AfxGetApp()->WriteProfileString(kProfileSection, nullptr, nullptr);
    if (m_dialog) {
      // The dialog's window goes first, while the host can still be reached, because the dialog
      // sends the host a code as it is destroyed. A test that has already destroyed the window
      // leaves a null handle here, and only the object is deleted.
      if (m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
      delete m_dialog;
    }
    // Cleared before the host window is destroyed, so HostProc writes nothing into a log whose
    // test is ending.
    g_host = nullptr;
    g_hHostWnd = nullptr;
    ::DestroyWindow(m_hostWnd);
    test::ManagerFixture::TearDown();
  }

  // Opens the dialog modeless, so a test can send a message, look at the result and send the next.
  // The fixture owns the dialog through m_dialog, which holds just one, so call this once per
  // test.
  CDlgCondition* Open(int mode = CDlgCondition::kModeSelect) {
    m_dialog = new CDlgCondition(nullptr, nullptr, mode);
    m_dialog->m_cShowMode = 2;
    EXPECT_TRUE(m_dialog->Create(IDD_CONDITION, nullptr));
    m_dialog->ShowWindow(SW_SHOW);
    // Lets messages posted during creation and showing run before the test begins to drive the
    // controls.
    kr::test::PumpPending();
    return m_dialog;
  }

  // Looks a formula up by name and type. The result is null when there is no formula map, when the
  // name is not in it under that type, or when the entry is null, so callers check it before use.
  CExpression* Formula(const char* name, int type) {
    CValue* v = nullptr;
    return CExpression::m_pExternExpression && CExpression::m_pExternExpression->Lookup(name, type, v) && v
               ? v->GetExp()
               : nullptr;
  }

  // Sets the dialog's controls to MACD's DIF 上穿 DEA. A failed ASSERT in here leaves this helper
  // but not the calling test, which then goes on with whatever the dialog shows.
  void ChooseMacdCross() {
    CExpression* macd = Formula("MACD", 1);
    ASSERT_NE(macd, nullptr);
    // The formula has to be selected first: it fills the list of lines from which DIF is picked
    // next.
    m_dialog->GetTree()->SelectExpression(macd);
    m_dialog->m_wndLine.SelectString(-1, "DIF");
    m_dialog->m_wndCompare.SetCurSel(4);
    // SetCurSel does not send CBN_SELCHANGE, so the notification a user's choice would cause is
    // sent by hand. Without it the dialog would not hear of the new comparison.
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEL_COMPARE, CBN_SELCHANGE), (LPARAM)m_dialog->m_wndCompare.GetSafeHwnd());
    m_dialog->m_wndValue1.SetWindowText("DEA");
  }

  // Plays the host telling the dialog about one examined stock. A null stock means it was examined
  // but not selected, so the done count rises while the number of hits stays.
  void Report(int total, int done, StockUserInfo* stock) {
    SelectResult entry{stock, 1.5};
    SelectProgress p;
    p.m_nTotal = total;
    p.m_nDone = done;
    p.m_pEntry = stock ? &entry : nullptr;
    // Progress and entry are locals of this helper. That holds because SendMessage returns after
    // the dialog has handled them; a posted message would find them gone.
    m_dialog->SendMessage(JW_USER_COMPILEDATA, 4, (LPARAM)&p);
  }

  HostLog m_host;
  HWND m_hostWnd = nullptr;
  CDlgCondition* m_dialog = nullptr;
  CString m_blocks;
  StockUserInfo m_stocks[2];
};

TEST_F(Selection, ARunStartsWithTheChosenLineReportsItsStocksAndClosesOnTheirBlock) {
  Open();
  ChooseMacdCross();
  EXPECT_EQ(Items(m_dialog->m_wndLine), (std::vector<std::string>{"DIF", "DEA", "MACD"}));
  EXPECT_EQ(Items(m_dialog->m_wndValue1), (std::vector<std::string>{"DEA", "MACD"}));
  // The start goes out inside this call, so the host's log can be read as soon as it returns.
  m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
  ASSERT_FALSE(m_host.codes.empty());
  EXPECT_EQ(m_host.codes.back(), 29857);
  // The bits under 0x0700 are one value naming the kind of run, not separate flags: the tests see
  // 0x0100 for a formula from this tree, 0x0200 for a combined condition, 0x0300 for an indicator
  // line and 0x0400 for sorting. Compare the masked value instead of testing a single bit.
  EXPECT_EQ(m_host.request.m_wFlags & 0x0700, 0x0100);
  EXPECT_EQ(m_host.single.m_strExp, CString("MACD"));
  EXPECT_EQ(m_host.single.m_strLine, CString("DIF"));
  EXPECT_EQ(m_host.single.m_cCompare, 4);
  EXPECT_EQ(m_host.single.m_strValue1, CString("DEA"));
  // No step of this test sets a period, so 6 is what the dialog supplies by itself.
  EXPECT_EQ(m_host.single.m_nPeriod, 6);
  EXPECT_EQ(m_host.rangeSize, 2) << "the two A-share markets by default";
  EXPECT_EQ(m_host.request.m_nEndDate, TodayDate());
  EXPECT_EQ(Text(m_dialog, IDOK), "中止选股&Z");
  EXPECT_FALSE(m_dialog->GetDlgItem(IDCANCEL)->IsWindowEnabled());

  Report(4, 1, &m_stocks[0]);
  Report(4, 2, nullptr);
  // The share is taken of the total, not of the stocks done so far: 1 hit of 4 is 25.00%, where 1
  // of the 2 examined would be 50%.
  EXPECT_EQ(Text(m_dialog, IDC_SEL_STATUS), "选中数: 1,选中比例: 25.00%");
  Report(4, 3, &m_stocks[1]);
  // The bar follows the stocks done, whether or not they were selected: 3 of 4 is 75.
  EXPECT_EQ(m_dialog->m_wndProgress.GetPos(), 75);
  m_dialog->UpdateWindow();
  kr::test::PumpPending();
  const std::string captures = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(captures.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(m_dialog->GetSafeHwnd(), (captures + "/selection_running.png").c_str()));

  m_dialog->SendMessage(JW_USER_COMPILEDATA, 5, 0);
  // rfind with position 0 can match only at the start, so this asks whether the status begins with
  // the text and leaves what comes after it open.
  EXPECT_EQ(Text(m_dialog, IDC_SEL_STATUS).rfind("选股完成!", 0), 0u);
  const std::vector<unsigned char> block = FileBytes(m_blocks + "条件.blk");
  // The block is a 4-byte head followed by 8 bytes per stock, 20 bytes for two. This is an ASSERT
  // because the comparisons below read at offsets 4 and 12 and would run past a shorter vector.
  ASSERT_EQ(block.size(), 4u + 2 * 8);
  int32_t magic;
  std::memcpy(&magic, block.data(), 4);
  EXPECT_EQ(magic, 888);
  EXPECT_EQ(std::memcmp(block.data() + 4, &m_stocks[0].m_stockCode, 8), 0);
  EXPECT_EQ(std::memcmp(block.data() + 12, &m_stocks[1].m_stockCode, 8), 0);
  // The whole list is compared, so a second drag message for the same run would fail here too.
  EXPECT_EQ(m_host.dragCodes, std::vector<int>{4101});
  EXPECT_EQ(m_host.dragKey, "条件");
  // It closes itself: the posted cancel saves the combined conditions on its way out.
  kr::test::PumpPending();
  EXPECT_TRUE(std::filesystem::exists(Native(UnionFilePath()))) << "closed after a run with results";
  m_dialog->DestroyWindow();
  // Going away is reported to the host with code 20, as the last thing it hears. The window handle
  // is null from here on, which TearDown allows for.
  EXPECT_EQ(m_host.codes.back(), 20);
}

TEST_F(Selection, ARefusedStartAStopAndAnEmptyRunLeaveTheDialogOpen) {
  Open();
  ChooseMacdCross();
  // Changed after opening, so only the start is refused. The dialog must then go back to its idle
  // state: the start caption on the button again and no progress bar.
  m_host.startAnswer = 0;
  m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Text(m_dialog, IDOK), "执行选股&Z");
  EXPECT_FALSE(m_dialog->m_wndProgress.IsWindowVisible());

  // A run that selects nothing writes no block and stays.
  m_host.startAnswer = 1;
  m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
  // Both stocks are examined and neither is selected, so the run ends with an empty result list.
  Report(2, 2, nullptr);
  m_dialog->SendMessage(JW_USER_COMPILEDATA, 5, 0);
  EXPECT_EQ(Text(m_dialog, IDC_SEL_STATUS).rfind("选股完成!", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(Native(m_blocks + "条件.blk")));
  EXPECT_TRUE(m_host.dragCodes.empty());
  kr::test::PumpPending();
  // Pumping first gives a posted close the chance to arrive. The window still being there shows
  // that a run without results posts none.
  ASSERT_TRUE(::IsWindow(m_dialog->GetSafeHwnd()));

  // Stop asks; No goes on, Yes sends code 9, and the end says it was stopped.
  m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
  // One stock is selected before the stop, so the block written at the end has something to show.
  Report(3, 1, &m_stocks[0]);
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    // While a run is on, the same IDOK button means stop. The message box opens inside this send,
    // so its answer must have been queued before.
    m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
  }
  EXPECT_EQ(Text(m_dialog, IDOK), "中止选股&Z");
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    // The No round above asked the same question. Clearing the log makes sure the line found below
    // comes from this click.
    kr::UiScript::ClearLog();
    m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
    bool asked = false;
    for (const std::string& line : kr::UiScript::LogLines()) asked |= line.find("是否中止选股？") != std::string::npos;
    EXPECT_TRUE(asked);
  }
  // Stopping only asks the host to stop. The run is over for the dialog when the host sends code
  // 5, as the next step does, and the status text then tells a stopped run from a completed one.
  EXPECT_EQ(m_host.codes.back(), 9);
  m_dialog->SendMessage(JW_USER_COMPILEDATA, 5, 0);
  EXPECT_EQ(Text(m_dialog, IDC_SEL_STATUS).rfind("选股中止!", 0), 0u);
  // One stock makes 4 + 8 = 12 bytes.
  EXPECT_EQ(FileBytes(m_blocks + "条件.blk").size(), 12u) << "the stocks so far are kept";
}

TEST_F(Selection, NothingChosenIsRefusedAndSortModeRanksByTheLine) {
  Open(CDlgCondition::kModeSort);
  EXPECT_FALSE(m_dialog->GetDlgItem(IDC_SEL_TO_BLOCK)->IsWindowVisible());
  CTreeCtrlFormula* tree = m_dialog->GetTree();
  // Only the technical indicators.
  int roots = 0;
  for (HTREEITEM i = tree->GetRootItem(); i; i = tree->GetNextSiblingItem(i)) ++roots;
  // Sort mode has a single root, while select mode also has the roots for the fundamentals and for
  // the combined conditions.
  EXPECT_EQ(roots, 1);
  // This also sets the comparison and value controls, although sort mode hides the comparison. The
  // empty values in the request checked at the end therefore show that they are left out of a
  // sort.
  ChooseMacdCross();
  EXPECT_FALSE(m_dialog->m_wndCompare.IsWindowVisible());
  EXPECT_EQ(Text(m_dialog, IDC_SEL_TITLE), "按下面条件对指标进行排序:");
  m_dialog->UpdateWindow();
  kr::test::PumpPending();
  const std::string captures = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(captures.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(m_dialog->GetSafeHwnd(), (captures + "/selection_sort_mode.png").c_str()));
  m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(m_host.request.m_wFlags & 0x0700, 0x0400);
  EXPECT_TRUE(m_host.single.m_strValue1.IsEmpty());
  EXPECT_TRUE(m_host.single.m_strValue2.IsEmpty());
}

TEST_F(Selection, TheFundamentalsNodeListsItsGroupsAndSendsTheFieldId) {
  Open();
  CTreeCtrlFormula* tree = m_dialog->GetTree();
  ASSERT_TRUE(m_dialog->m_hFieldRoot);
  tree->SelectItem(m_dialog->m_hFieldRoot);
  const std::vector<std::string> lines = Items(m_dialog->m_wndLine);
  const auto separator = std::find(lines.begin(), lines.end(), "---------------");
  ASSERT_NE(separator, lines.end());
  EXPECT_EQ(Items(m_dialog->m_wndCompare).size(), 4u);
  EXPECT_FALSE(m_dialog->m_wndPeriod.IsWindowVisible());
  // The union node itself cannot run.
  tree->SelectItem(m_dialog->m_hUnionRoot);
  // Emptied so that the check at the end covers the refused run alone: an unusable choice must not
  // reach the host with any code.
  m_host.codes.clear();
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
    bool refused = false;
    for (const std::string& line : kr::UiScript::LogLines()) refused |= line.find("请设置合理的条件!") != std::string::npos;
    EXPECT_TRUE(refused);
  }
  EXPECT_TRUE(m_host.codes.empty());
}

// Reads the two profile strings back through ReadSelectProfile. The time is begin and end parted
// by a semicolon; the range is a list of entries, each a number, a comma and a name, closed by a
// semicolon.
TEST_F(Selection, TheProfileKeepsTheRangeTheDatesAndTheOptions) {
  struct Case {
    const char* time;
    const char* range;
    int begin, end;
    std::vector<std::string> names;
  };
  // In the second row the entry 4353 has no name and is dropped, so only the named 4609 is left.
  // In the third row an empty range gives the two default markets.
  const std::vector<Case> cases = {
      {"20240102;20240301", "4353,上证Ａ股;", 20240102, 20240301, {"上证Ａ股"}},
      {"20240102", "4353;4609,深证Ａ股;", 7, 9, {"深证Ａ股"}},  // one part leaves the dates
      {"", "", 7, 9, {"上证Ａ股", "深证Ａ股"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    AfxGetApp()->WriteProfileString(kProfileSection, "时间", c.time);
    AfxGetApp()->WriteProfileString(kProfileSection, "股票范围", c.range);
    SelStockCondition request;
    // 7 and 9 could not come from the stored strings, so finding them afterwards shows that the
    // dates were left untouched.
    request.m_nBeginDate = 7;
    request.m_nEndDate = 9;
    StockRange range;
    CString folder;
    ReadSelectProfile(request, range, folder);
    EXPECT_EQ(request.m_nBeginDate, c.begin);
    EXPECT_EQ(request.m_nEndDate, c.end);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < range.GetSize(); ++i) names.push_back(range[i]->m_strText.GetString());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(request.m_wFlags, 64);
    // ReadSelectProfile fills the range with areas on the heap, and the caller has to release
    // them, once per case here.
    FreeRange(range);
  }
}

TEST_F(Selection, TheRangeDialogRefusesAStartAfterTheEndAndStoresOnEveryClose) {
  StockRange range;
  SelStockCondition request;
  // With 0x1000 set the request uses a historical period, which is why the begin date can be
  // edited below.
  request.m_wFlags = 64 | 0x1000;
  request.m_nBeginDate = 20240305;
  // The end lies four days before the start, so the first attempt to close must fail.
  request.m_nEndDate = 20240301;
  CDlgSetStockAndTime dialog(nullptr, &range, &request);
  dialog.m_cShowMode = 2;
  ASSERT_TRUE(dialog.Create(IDD_SET_STOCK_AND_TIME, nullptr));
  // The range handed in is empty, and the dialog shows the two default markets for it.
  EXPECT_EQ(Text(&dialog, IDC_SET_RANGE), "上海Ａ股,深圳Ａ股");
  EXPECT_TRUE(dialog.m_wndBegin.IsWindowEnabled());
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);  // its one button, and Esc
    bool refused = false;
    for (const std::string& line : kr::UiScript::LogLines()) refused |= line.find("起始时间设置错误。") != std::string::npos;
    EXPECT_TRUE(refused);
  }
  // The refused close has left the window alive. The rest of the test works on its controls, hence
  // the ASSERT.
  ASSERT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
  // The chooser's range replaces the dialog's own.
  StockRange chosen;
  auto* area = new StockArea;
  area->m_strText = "中小板";
  area->m_lData = 4614;
  chosen.Add(area);
  dialog.SendMessage(JW_USER_COMPILEDATA, 1, (LPARAM)&chosen);
  EXPECT_EQ(Text(&dialog, IDC_SET_RANGE), "中小板");
  // Released while the dialog is still open. The profile written at closing still names 中小板, so
  // the dialog must keep its own copy of the areas it is sent.
  FreeRange(chosen);
  SYSTEMTIME begin{};
  begin.wYear = 2024;
  begin.wMonth = 2;
  begin.wDay = 1;
  dialog.m_wndBegin.SetTime(&begin);
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  // Dates are kept as year * 10000 + month * 100 + day: 2024, 2 and 1 give 20240201.
  EXPECT_EQ(request.m_nBeginDate, 20240201);
  EXPECT_EQ(std::string(AfxGetApp()->GetProfileString(kProfileSection, "时间", "")), "20240201;20240301");
  // Number, comma, name and semicolon, the same form that ReadSelectProfile takes apart.
  EXPECT_EQ(std::string(AfxGetApp()->GetProfileString(kProfileSection, "股票范围", "")), "4614,中小板;");
  // Closing may already have destroyed the window, so the handle is checked. The range is released
  // after that, since the dialog was given a pointer to it.
  if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
  FreeRange(range);
}

// A block name becomes part of a path. The table refuses the empty name, the parent folder, both
// kinds of slash, a colon and a control character, while a dot inside a name stays allowed.
TEST(SelectionFiles, BlockNamesRefuseWhatLeavesTheFolder) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"我的选股", true}, {"a.b", true},      {"", false},       {"..", false},        {"a/b", false},
      {"a\\b", false},    {"C:x", false},     {"x\x01", false},  {"..\\Setting", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeBlockName(name), safe) << name;
}

TEST(SelectionFiles, UnionFileKeepsEmptySlotsAndReadsOnlyItsBytes) {
  UnionList list;
  list.Add(MacdCrossUnion("A"));
  list.Add(nullptr);
  // This condition has a name but is given no groups, so writing and reading also have to cope
  // with a condition that has nothing in it.
  auto* third = new UnionSelCondition;
  third->m_strName = "C";
  list.Add(third);
  const std::vector<unsigned char> bytes = UnionBytes(list);
  int32_t count;
  std::memcpy(&count, bytes.data(), 4);
  // The count at the head covers the slots of the list, empty ones included: 3 here. Reading gives
  // back just the conditions that were there, so A and C end up next to each other at 0 and 1.
  EXPECT_EQ(count, 3) << "the empty slot counts";
  UnionList back;
  EXPECT_EQ(ReadUnionBytes(bytes, back), 2);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[0]->m_strName, CString("A"));
  EXPECT_EQ(back[1]->m_strName, CString("C"));
  EXPECT_EQ(DescribeUnion(back[0]), CString("1.下列条件同时成立\r\n1.1技术指标:MACD.DIF 上穿 DEA\r\n"));
  // Cut anywhere, the read keeps what it read and never passes the bytes.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    UnionList part;
    // The vector holds exactly the first cut bytes, from none up to one short of the whole, so a
    // read beyond the cut would be a read beyond the vector.
    const int read = ReadUnionBytes(std::vector<unsigned char>(bytes.begin(), bytes.begin() + (long)cut), part);
    EXPECT_LE(read, 2);
    // Even a read that broke off may have put conditions in the list, and those must be released
    // as well.
    FreeUnionList(part);
  }
  FreeUnionList(back);
  FreeUnionList(list);
}

}  // namespace

namespace {

TEST_F(Selection, ASavedCombinedConditionIsListedDescribedAndRun) {
  {
    UnionList saved;
    saved.Add(MacdCrossUnion("金叉"));
    // Written before the dialog opens, so the condition is there when the dialog reads its list.
    // Writing does not take over the list, which is released right after.
    ASSERT_TRUE(WriteUnionFile(UnionFilePath(), saved));
    FreeUnionList(saved);
  }
  Open();
  CTreeCtrlFormula* tree = m_dialog->GetTree();
  // Another tab lists the formulas anew: the saved conditions come back under their root.
  m_dialog->m_wndTab.Fill(CExpTabCtrl::kFillFlags[1]);
  // The refill makes new tree items, so a root handle kept from before would be stale. The
  // dialog's handle must be the one a fresh search finds.
  ASSERT_EQ(m_dialog->m_hUnionRoot, tree->FindRootItem(g_strUnion));
  HTREEITEM item = tree->GetChildItem(m_dialog->m_hUnionRoot);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(tree->GetItemText(item), CString("金叉"));
  // Moving to the fundamentals root and then to the saved condition makes the dialog change
  // between two sets of controls, the lists on one side and the description with its edit button
  // on the other.
  tree->SelectItem(m_dialog->m_hFieldRoot);
  EXPECT_TRUE(m_dialog->m_wndLine.IsWindowVisible()) << "the fundamentals root chooses its node again";
  tree->SelectItem(item);
  EXPECT_EQ(Text(m_dialog, IDC_SEL_UNION_TEXT), "1.下列条件同时成立\r\n1.1技术指标:MACD.DIF 上穿 DEA\r\n");
  EXPECT_TRUE(m_dialog->GetDlgItem(IDC_SEL_EDIT_UNION)->IsWindowVisible());
  m_dialog->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(m_host.request.m_wFlags & 0x0700, 0x0200);
  ASSERT_NE(m_host.request.m_pUnion, nullptr);
  EXPECT_EQ(m_host.request.m_pUnion->m_strName, CString("金叉"));
  // Closing writes the saved list back, the condition still in it.
  m_dialog->SendMessage(JW_USER_COMPILEDATA, 5, 0);
  // The run was ended just before with code 5, because the cancel button is disabled during a run.
  // No stock was reported, so the dialog had not closed by itself and the cancel does it.
  m_dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
  UnionList back;
  EXPECT_EQ(ReadUnionFile(UnionFilePath(), back), 1);
  FreeUnionList(back);
}

}  // namespace

namespace {

// The communication notice as the connection hands it to windows.
struct Notice {
  // Eight fields of 4 bytes and a 4-byte pointer make the 36 given as the size. Order and widths
  // form the layout the receiver reads, so a field must not be moved or widened.
  DWORD size = 36, handle = 1, event = 32, serverType = 258, subKind = 2, extra = 0, total = 0, done = 0;
  const BYTE* data = nullptr;
};

TEST_F(Selection, TheQuoteUpdateBarFollowsItsOwnAnswer) {
  Open();
  m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEL_UPDATE, BN_CLICKED), 0);
  EXPECT_EQ(m_host.codes.back(), 29860);
  EXPECT_EQ(m_host.rangeSize, 2);
  ASSERT_TRUE(m_dialog->m_wndProgress.IsWindowVisible());
  // In these 8 bytes the packet type is at offset 0 and the requester's mark at offset 4.
  BYTE packet[8] = {};
  const uint16_t type = 0x0201;
  std::memcpy(packet, &type, 2);
  Notice notice;
  // The notice points at the packet, so writing another mark into the packet below changes what
  // the next notice says without touching the notice itself.
  notice.data = packet;
  notice.total = 400;
  notice.done = 100;
  // Another window's answer moves nothing.
  const uint32_t other = 12345;
  std::memcpy(packet + 4, &other, 4);
  m_dialog->SendMessage(g_nNotifyMessage, 0, (LPARAM)&notice);
  EXPECT_EQ(m_dialog->m_wndProgress.GetPos(), 0);
  // The dialog marks its request with its own address cut to 32 bits, and takes an answer for its
  // own when the mark is the same. That keeps several open windows from moving each other's bars.
  const auto mine = (uint32_t)(UINT_PTR)m_dialog;
  std::memcpy(packet + 4, &mine, 4);
  m_dialog->SendMessage(g_nNotifyMessage, 0, (LPARAM)&notice);
  // 100 of 400 received is 25. When 400 of 400 are in, the bar is hidden instead of staying at
  // 100.
  EXPECT_EQ(m_dialog->m_wndProgress.GetPos(), 25);
  notice.done = 400;
  m_dialog->SendMessage(g_nNotifyMessage, 0, (LPARAM)&notice);
  EXPECT_FALSE(m_dialog->m_wndProgress.IsWindowVisible()) << "all received";
  // A refused update hides the bar at once.
  m_host.startAnswer = 0;
  m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEL_UPDATE, BN_CLICKED), 0);
  EXPECT_FALSE(m_dialog->m_wndProgress.IsWindowVisible());
}

TEST_F(Selection, ARunNamedByTheHostWritesItsOwnBlockUnlessTheNameLeavesTheFolder) {
  Open();
  ChooseMacdCross();
  struct Case {
    const char* name;
    bool own;
  };
  for (const Case& c : {Case{"我的选股", true}, Case{"..\\Setting\\x", false}}) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Removed before each case, so the block found afterwards was written by this run and not by
    // the one before.
    std::filesystem::remove(Native(m_blocks + "条件.blk"), ec);
    const CString name = c.name;
    // Code 2 carries an array whose first element points to the name. Both are locals, which is
    // enough because the message is sent and not posted.
    const CString* record[1] = {&name};
    m_dialog->SendMessage(JW_USER_COMPILEDATA, 2, (LPARAM)record);
    EXPECT_EQ(m_host.codes.back(), 29857);
    Report(1, 1, &m_stocks[0]);
    // A run with results posts the dialog's own close. The loop does not pump messages, so the
    // dialog is still open for the second name.
    m_dialog->SendMessage(JW_USER_COMPILEDATA, 5, 0);
    // The usual block is written whether the host's name is accepted or refused; the named one
    // comes in addition.
    EXPECT_EQ(FileBytes(m_blocks + "条件.blk").size(), 12u);
    if (c.own) {
      EXPECT_EQ(FileBytes(m_blocks + name + ".blk").size(), 12u);
      std::filesystem::remove(Native(m_blocks + name + ".blk"), ec);
    }
    // This is where a file would turn up if the second name were followed out of the block folder.
    EXPECT_FALSE(std::filesystem::exists(Native(CKqFilePath::GetPath(4) + "x.blk")));
    // The name counts for one run. If it stayed, a later start from the button would write the
    // named block again.
    EXPECT_TRUE(m_dialog->m_strRunName.IsEmpty());
  }
}

}  // namespace

namespace {

TEST_F(Selection, AConditionTreeShowsEachGroupByItsFlagAndEachConditionByItsText) {
  UnionSelCondition* u = MacdCrossUnion("两组");
  auto* any = new UnionSelConditionSub;
  any->m_strLabel = "向前1-5天之间,下列条件之一成立";
  any->m_nBegin = 1;
  any->m_nEnd = 5;
  // The all-flag decides the group's picture: 44 with the flag set and 45 with it at 0. The label
  // is plain text set next to it, so a test must keep the two in step by hand.
  any->m_cAll = 0;
  any->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  auto* up = new SingleSelCondition;
  up->m_strExp = "UP";
  up->m_nType = 2;
  up->m_cCompare = 8;
  any->m_pConditions->Add(up);
  u->m_pGroups->Add(any);
  CWnd parent;
  parent.Attach(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &parent, 1802));
  // An item from before. It must be gone after filling, or the count of four rows below would not
  // hold.
  tree.InsertItem("old");
  EXPECT_EQ(FillConditionTree(&tree, u), 2);
  struct Row {
    std::string text;
    int image;
    const void* data;
  };
  std::vector<Row> rows;
  for (HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g)) {
    // Goes through the group and then its conditions in one loop: from the group itself the step
    // is to its first child, from a child to the next sibling. For two groups of one condition
    // each this gives group, condition, group, condition.
    for (HTREEITEM i = g; i; i = i == g ? tree.GetChildItem(g) : tree.GetNextSiblingItem(i)) {
      int image = 0, selected = 0;
      tree.GetItemImage(i, image, selected);
      // The item data is the address of the group or condition itself, not of a copy. The tree
      // must therefore not be used after the condition has been deleted.
      rows.push_back({tree.GetItemText(i).GetString(), image, (const void*)tree.GetItemData(i)});
    }
  }
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].text, "下列条件同时成立");
  EXPECT_EQ(rows[0].image, 44);
  EXPECT_EQ(rows[0].data, (*u->m_pGroups)[0]);
  EXPECT_EQ(rows[1].text, "技术指标:MACD.DIF 上穿 DEA");
  EXPECT_EQ(rows[1].image, 1);
  EXPECT_EQ(rows[2].text, "向前1-5天之间,下列条件之一成立");
  EXPECT_EQ(rows[2].image, 45);
  EXPECT_EQ(rows[3].text, "条件筛选:UP 条件成立");
  EXPECT_EQ(rows[3].image, 2);
  EXPECT_EQ(rows[3].data, up);
  // The tree goes before the condition its items point to. The parent is detached first, so that
  // its wrapper no longer holds the handle when the window is destroyed.
  tree.DestroyWindow();
  ::DestroyWindow(parent.Detach());
  delete u;
}

}  // namespace

namespace {

// A group row of the editing dialog's tree: label, picture, all-flag.
struct GroupRow {
  std::string label;
  int image;
  int all;
  // The generated comparison takes in all three fields and lets whole vectors of rows be compared
  // in one EXPECT_EQ.
  bool operator==(const GroupRow&) const = default;
};

std::vector<GroupRow> Groups(CTreeCtrl& tree) {
  std::vector<GroupRow> rows;
  for (HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g)) {
    int image = 0, selected = 0;
    tree.GetItemImage(g, image, selected);
    const auto* group = reinterpret_cast<const UnionSelConditionSub*>(tree.GetItemData(g));
    // An item without a group behind it gets -1, which neither state of the flag uses, so it
    // cannot pass for a real group.
    rows.push_back({tree.GetItemText(g).GetString(), image, group ? group->m_cAll : -1});
  }
  return rows;
}

// Looks through what the script has logged since the last ClearLog. Where the same text may have
// come up earlier, clear the log first.
bool AskedText(const char* text) {
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Sends the dialog the command of a button press without going through the button. The button's
// own state is not asked, so tests check separately whether it is enabled or visible.
void Click(HWND dialog, UINT id) { ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The condition editor answering MACD's DIF 上穿 DEA.
void AnswerMacdCross(HWND dialog, CExpression* macd) {
  // FromHandle gives the real dialog object when its window is known to MFC, and otherwise a
  // temporary CWnd, for which the cast gives null.
  auto* browser = dynamic_cast<CDlgFormulaBrowser*>(CWnd::FromHandle(dialog));
  ASSERT_NE(browser, nullptr);
  browser->GetCurrentTree()->SelectExpression(macd);
  // Shows the formula's lines and comparisons by a direct call, so the lists are filled before the
  // test picks from them.
  browser->ShowChoice(0x800000, reinterpret_cast<LPARAM>(macd));
  browser->m_wndLine.SelectString(-1, "DIF");
  browser->m_wndCompare.SetCurSel(4);
  browser->m_wndValue1.SetWindowText("DEA");
  ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// 条件组合 on a new condition: a condition added through the editor, the flags and windows of
// the groups with their labels and pictures, the checks of the window edits and the name.
TEST_F(Selection, TheCombinationDialogBuildsGroupsWhoseLabelsFollowTheirFlags) {
  CExpression* macd = Formula("MACD", 1);
  ASSERT_NE(macd, nullptr);
  CDlgUnionConSelStock dialog(nullptr);
  dialog.m_bNew = TRUE;
  // The rows are copied at each stage while the dialog is open and compared after it has closed,
  // since the tree is gone by then.
  std::vector<std::vector<GroupRow>> seen;
  std::string conditionText, advanced, edits;
  kr::UiScript::ClearLog();
  kr::UiScript script;
  // Two dialogs are queued in the order in which they open: this one for the combination dialog,
  // and the second for the condition editor that the add button opens from within it.
  script.Dialog([&](HWND d) {
    CTreeCtrl& tree = dialog.m_wndTree;
    char text[64] = {};
    ::GetDlgItemTextA(d, IDC_UNION_ADVANCED, text, sizeof text);
    advanced = text;
    seen.push_back(Groups(tree));
    // 新增条件 into the base group, through the condition editor.
    tree.SelectItem(tree.GetRootItem());
    Click(d, IDC_UNION_ADD);
    // The editor is modal and has run to its end inside the click, so the new child is already in
    // the tree.
    HTREEITEM added = tree.GetChildItem(tree.GetRootItem());
    conditionText = added ? tree.GetItemText(added).GetString() : "";
    Click(d, IDC_UNION_ANY);
    seen.push_back(Groups(tree));
    // Back to all-of, so the window groups that follow start from a base group in its first state.
    Click(d, IDC_UNION_ALL);
    // Windows: both edits needed, the end not below the start; equal ones are taken.
    Click(d, IDC_UNION_ADVANCED);
    // Both edits are still empty, which gives the first of the prompts checked at the end. The
    // next attempt, 5 to 3, gives the second and adds no group.
    Click(d, IDC_UNION_ADD_WINDOW);
    ::SetDlgItemTextA(d, IDC_UNION_WINDOW_START, "5");
    ::SetDlgItemTextA(d, IDC_UNION_WINDOW_END, "3");
    Click(d, IDC_UNION_ADD_WINDOW);
    seen.push_back(Groups(tree));
    ::SetDlgItemTextA(d, IDC_UNION_WINDOW_END, "5");
    Click(d, IDC_UNION_ADD_WINDOW);
    seen.push_back(Groups(tree));
    // The new window group is selected: "any of", then a new window.
    Click(d, IDC_UNION_ANY);
    ::SetDlgItemTextA(d, IDC_UNION_WINDOW_START, "2");
    ::SetDlgItemTextA(d, IDC_UNION_WINDOW_END, "6");
    Click(d, IDC_UNION_RESET_WINDOW);
    seen.push_back(Groups(tree));
    // The base group keeps its place and its lack of window.
    tree.SelectItem(tree.GetRootItem());
    // The base group has no window to set, so this is refused and both edits are emptied. Joining
    // the two texts lets one comparison with an empty string check both.
    Click(d, IDC_UNION_RESET_WINDOW);
    ::GetDlgItemTextA(d, IDC_UNION_WINDOW_START, text, sizeof text);
    edits = text;
    ::GetDlgItemTextA(d, IDC_UNION_WINDOW_END, text, sizeof text);
    edits += text;
    // The base group is still selected here and stays in place. The window group after it is then
    // selected and does go.
    Click(d, IDC_UNION_DELETE);
    tree.SelectItem(tree.GetNextSiblingItem(tree.GetRootItem()));
    Click(d, IDC_UNION_DELETE);
    seen.push_back(Groups(tree));
    ::SetDlgItemTextA(d, IDC_UNION_WINDOW_START, "2");
    ::SetDlgItemTextA(d, IDC_UNION_WINDOW_END, "6");
    // A window group made again for the picture and deleted afterwards, so the finished condition
    // has the base group alone.
    Click(d, IDC_UNION_ADD_WINDOW);
    kr::test::PumpPending();
    const std::string captures = kr::test::CaptureDir("../formula");
    EXPECT_TRUE(kr::display::CaptureWindow(d, (captures + "/union_condition.png").c_str()));
    tree.SelectItem(tree.GetNextSiblingItem(tree.GetRootItem()));
    Click(d, IDC_UNION_DELETE);
    // A name is needed.
    ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    ::SetDlgItemTextA(d, IDC_UNION_NAME, "金叉组合");
    ::SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  script.Dialog([&](HWND d) { AnswerMacdCross(d, macd); });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(advanced, "高级设定&G>>") << "the dialog opens with its windows folded away";
  EXPECT_EQ(conditionText, "技术指标:MACD.DIF 上穿 DEA");
  const GroupRow all{"下列条件同时成立", 44, 1};
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], std::vector<GroupRow>{all});
  EXPECT_EQ(seen[1], std::vector<GroupRow>{GroupRow({"下列条件之一成立", 45, 0})});
  EXPECT_EQ(seen[2], std::vector<GroupRow>{all}) << "a window ending before it starts is refused";
  EXPECT_EQ(seen[3], (std::vector<GroupRow>{all, {"向前5-5天之间,下列条件同时成立", 44, 1}}));
  EXPECT_EQ(seen[4], (std::vector<GroupRow>{all, {"向前2-6天之间,下列条件之一成立", 45, 0}}));
  EXPECT_EQ(seen[5], std::vector<GroupRow>{all}) << "the window group goes, the base group stays";
  EXPECT_EQ(edits, "");
  for (const char* asked : {"请输入天数.", "请输入天数不合法.", "基础条件不能设置.", "名称不能为空！"})
    EXPECT_TRUE(AskedText(asked)) << asked;
  // The slot holds the condition, named, with its one condition.
  std::unique_ptr<UnionSelCondition> made(dialog.m_pCondition);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_strName, CString("金叉组合"));
  ASSERT_EQ(made->m_pGroups->GetSize(), 1);
  ASSERT_EQ((*made->m_pGroups)[0]->m_pConditions->GetSize(), 1);
  const SingleSelCondition& c = *(*(*made->m_pGroups)[0]->m_pConditions)[0];
  EXPECT_EQ(c.m_strExp, CString("MACD"));
  EXPECT_EQ(c.m_strLine, CString("DIF"));
  EXPECT_EQ(c.m_cCompare, 4);
  EXPECT_EQ(c.m_strValue1, CString("DEA"));
}

// 新建组合 and 修改组合 in 综合选股: a new condition is listed and written to Union.exp; one
// left empty is dropped; an edit renames it, and an edit emptied and confirmed deletes it.
TEST_F(Selection, NewAndEditedCombinedConditionsAreListedAndWrittenToTheirFile) {
  CExpression* macd = Formula("MACD", 1);
  ASSERT_NE(macd, nullptr);
  Open();
  CTreeCtrlFormula* tree = m_dialog->GetTree();
  // Reads the names from the file, while the next helper reads them from the tree. Comparing both
  // after a step shows that the change was shown and also written.
  auto saved = [] {
    UnionList list;
    ReadUnionFile(UnionFilePath(), list);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) names.push_back(list[i]->m_strName.GetString());
    FreeUnionList(list);
    return names;
  };
  auto listed = [&] {
    std::vector<std::string> names;
    for (HTREEITEM i = tree->GetChildItem(m_dialog->m_hUnionRoot); i; i = tree->GetNextSiblingItem(i))
      names.push_back(tree->GetItemText(i).GetString());
    return names;
  };
  tree->SelectItem(m_dialog->m_hUnionRoot);
  {
    // Named but empty, and confirmed: dropped.
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      ::SetDlgItemTextA(d, IDC_UNION_NAME, "空");
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    // Confirms the prompt that comes up because the condition has no content. After Yes the
    // condition is given up, though it had a name.
    script.MsgBox(IDYES);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEL_NEW_UNION, BN_CLICKED), 0);
  }
  EXPECT_TRUE(listed().empty());
  {
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      auto* dialog = dynamic_cast<CDlgUnionConSelStock*>(CWnd::FromHandle(d));
      // The base group has to be selected for the add button to have a group to put the condition
      // in.
      dialog->m_wndTree.SelectItem(dialog->m_wndTree.GetRootItem());
      Click(d, IDC_UNION_ADD);
      ::SetDlgItemTextA(d, IDC_UNION_NAME, "金叉");
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    script.Dialog([&](HWND d) { AnswerMacdCross(d, macd); });
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEL_NEW_UNION, BN_CLICKED), 0);
  }
  EXPECT_EQ(listed(), std::vector<std::string>{"金叉"});
  EXPECT_EQ(saved(), std::vector<std::string>{"金叉"});
  // The text belongs to the condition just made, so the dialog has selected it. The edit that
  // follows relies on this and selects nothing itself.
  EXPECT_EQ(Text(m_dialog, IDC_SEL_UNION_TEXT), "1.下列条件同时成立\r\n1.1技术指标:MACD.DIF 上穿 DEA\r\n");
  {
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      ::SetDlgItemTextA(d, IDC_UNION_NAME, "金叉二");
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEL_EDIT_UNION, BN_CLICKED), 0);
  }
  EXPECT_EQ(listed(), std::vector<std::string>{"金叉二"});
  EXPECT_EQ(saved(), std::vector<std::string>{"金叉二"});
  {
    // Its condition deleted; No to the prompt keeps the dialog open, Yes deletes it.
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      auto* dialog = dynamic_cast<CDlgUnionConSelStock*>(CWnd::FromHandle(d));
      // The first child of the base group is its one condition, so deleting it leaves the whole
      // combination empty.
      dialog->m_wndTree.SelectItem(dialog->m_wndTree.GetChildItem(dialog->m_wndTree.GetRootItem()));
      Click(d, IDC_UNION_DELETE);
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
      EXPECT_TRUE(::IsWindowVisible(d));
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    // The answers are used in order: the first OK gets No and the dialog stays, the second gets
    // Yes and the condition is deleted from the list and the file.
    script.MsgBox(IDNO);
    script.MsgBox(IDYES);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEL_EDIT_UNION, BN_CLICKED), 0);
  }
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(saved().empty());
}

}  // namespace

namespace {

// Replaces the file's contents. Binary mode keeps each line end as written, where text mode would
// turn \r\n into \r\r\n.
void WriteText(const CString& path, const std::string& text) {
  std::ofstream out(Native(path), std::ios::binary);
  out << text;
}

// 智能选股: its two files made empty when missing; the groups as tabs and their formulas
// (blank keys left out) in the list and in the batch request the host gets at opening;
// a formula's stocks from the selection file as far as the host knows them.
TEST_F(Selection, TheIntelligentDialogListsItsGroupsAsksForTheBatchAndShowsTheStocksKnown) {
  const CString groups = CDlgIntelligentSelStock::GroupFilePath(), picks = CDlgIntelligentSelStock::SelectFilePath();
  std::error_code ec;
  // Both files must be missing for the first opening, which is there to show that the dialog
  // creates them empty. The shared SetUp does not remove them.
  std::filesystem::remove(Native(groups), ec);
  std::filesystem::remove(Native(picks), ec);
  {
    CDlgIntelligentSelStock dialog(nullptr);
    kr::UiScript script;
    script.Dialog([](HWND) {});
    dialog.DoModal();
  }
  EXPECT_TRUE(std::filesystem::exists(Native(groups)) && std::filesystem::file_size(Native(groups)) == 0);
  EXPECT_TRUE(std::filesystem::exists(Native(picks)) && std::filesystem::file_size(Native(picks)) == 0);

  // The second key is made of blanks and must not appear. KC stands in both groups and stays twice
  // in the batch, since the formulas of all groups are sent one after another.
  WriteText(groups, "[趋势]\r\nUP=\r\n   =\r\nKC=\r\n[反转]\r\nKC=\r\n");
  // Keys are a market letter followed by a six-character code. The three stand for a stock the
  // host knows, one it does not know in the same market, and one from a market it has no answer
  // for.
  WriteText(picks, "[UP]\r\nA600000=\r\nA999999=\r\nB000001=\r\n");
  StockUserInfo known;
  std::memset(&known.m_stockCode, 0, sizeof known.m_stockCode);
  known.m_stockCode.m_marketType = 'A';
  std::memcpy(known.m_stockCode.m_code, "600000", 6);
  struct Batch {
    WORD flags = 0;
    std::string label;
    int all = -1;
    std::vector<std::string> formulas;
  } batch;
  std::vector<std::string> asked;
  int shown = -1;
  // Set before the dialog is made, because the dialog asks while it opens.
  m_host.answer = [&](WPARAM code, LPARAM l) -> LRESULT {
    if (code == 19) {
      const auto* c = reinterpret_cast<const CodeInfo*>(l);
      // The code has no terminator, so six characters are taken by length. The letter is put in
      // front, which gives the spelling of the selection file again.
      asked.push_back(std::string(1, (char)c->m_marketType) + std::string(c->m_code, 6));
      // The default instrument for an unknown code, none for another market.
      return c->m_marketType == 'A' ? reinterpret_cast<LRESULT>(&known) : 0;
    }
    // The list of stocks the dialog shows. A999999 was answered with the record of 600000, so the
    // dialog has to compare the code it gets back with the one it asked for. B000001 got none,
    // which leaves one stock of three.
    if (code == 21) shown = (int)reinterpret_cast<const CArray<StockUserInfo*, StockUserInfo*>*>(l)->GetSize();
    if (code == 48) {
      const auto* r = reinterpret_cast<const SelStockCondition*>(l);
      batch.flags = r->m_wFlags;
      // The batch is one combined condition with a single group. Its flag is 0, so the formulas
      // stand beside each other as alternatives and need not hold together.
      const UnionSelConditionSub* g = (*r->m_pUnion->m_pGroups)[0];
      batch.label = g->m_strLabel.GetString();
      batch.all = g->m_cAll;
      for (INT_PTR i = 0; i < g->m_pConditions->GetSize(); ++i) {
        const SingleSelCondition* c = (*g->m_pConditions)[i];
        EXPECT_EQ(c->m_nType, 2);
        EXPECT_EQ(c->m_cCompare, 8);
        batch.formulas.push_back(c->m_strExp.GetString());
      }
    }
    return 0;
  };
  std::vector<std::string> tabs, items;
  std::string count;
  m_host.codes.clear();
  {
    CDlgIntelligentSelStock dialog(nullptr);
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      for (int i = 0; i < dialog.m_wndTab.GetItemCount(); ++i) {
        char text[32] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        dialog.m_wndTab.GetItem(i, &item);
        tabs.push_back(text);
      }
      for (int i = 0; i < dialog.m_wndList.GetItemCount(); ++i) items.push_back(dialog.m_wndList.GetItemText(i, 0).GetString());
      count = Text(&dialog, IDC_SMART_COUNT);
      EXPECT_TRUE(::IsWindowVisible(d)) << "shown again once the batch goes unanswered";
      const std::string captures = kr::test::CaptureDir("../formula");
      EXPECT_TRUE(kr::display::CaptureWindow(d, (captures + "/intelligent_selection.png").c_str()));
      ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SMART_NOTES_BUTTON, BN_CLICKED), 0);
      EXPECT_EQ(Text(&dialog, IDC_SMART_NOTES_BUTTON), "选出股票...");
      EXPECT_TRUE(dialog.GetDlgItem(IDC_SMART_NOTES)->IsWindowVisible());
    });
    dialog.DoModal();
  }
  // The answer refers to locals of this test, while m_host lives on into TearDown. It is dropped
  // so that a late message cannot reach them.
  m_host.answer = nullptr;
  EXPECT_EQ(tabs, (std::vector<std::string>{"趋势", "反转"}));
  EXPECT_EQ(items, (std::vector<std::string>{"UP", "KC"}));
  EXPECT_EQ(batch.flags, 0x8000);
  EXPECT_EQ(batch.label, "批量选股");
  EXPECT_EQ(batch.all, 0);
  // The list in the dialog shows the formulas of the first tab, UP and KC. The batch goes on
  // through the second group, which adds its own KC.
  EXPECT_EQ(batch.formulas, (std::vector<std::string>{"UP", "KC", "KC"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"A600000", "A999999", "B000001"}));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(count, "共选中1支股票！");
  EXPECT_NE(std::find(m_host.codes.begin(), m_host.codes.end(), 37), m_host.codes.end());
  EXPECT_EQ(m_host.codes.back(), 20);
  // Removed here because no other step of the fixture clears these two files.
  std::filesystem::remove(Native(groups), ec);
  std::filesystem::remove(Native(picks), ec);
}

// 指标选股 with its panel. The dialog is made modeless so that the test drives it between
// messages; its panel asks it for the condition its controls show.
class Indicator : public Selection {
 protected:
  void TearDown() override {
    // This dialog goes before the base class drops the host, for the same reason as in
    // Selection::TearDown: it may still have something to send.
    if (m_indicator) {
      if (m_indicator->GetSafeHwnd()) m_indicator->DestroyWindow();
      delete m_indicator;
    }
    Selection::TearDown();
  }
  CDlgIndicatorSelStock* OpenIndicator(int endDate = 0, int beginDate = 0, WORD flags = 64) {
    // The request is filled in and the show mode set before Create, so the dialog finds them when
    // it sets up its controls.
    m_indicator = new CDlgIndicatorSelStock(nullptr);
    m_indicator->m_request.m_nEndDate = endDate;
    m_indicator->m_request.m_nBeginDate = beginDate;
    m_indicator->m_request.m_wFlags = flags;
    m_indicator->m_cShowMode = 2;
    EXPECT_TRUE(m_indicator->Create(IDD_INDICATOR_SELECT, nullptr));
    m_indicator->ShowWindow(SW_SHOW);
    kr::test::PumpPending();
    return m_indicator;
  }
  void ChooseLine(const char* line, int compare, const char* value) {
    CExpression* macd = Formula("MACD", 1);
    ASSERT_NE(macd, nullptr);
    // The same order as in ChooseMacdCross: the formula first, then its line, then the comparison
    // with its notification sent by hand, and the value last.
    m_indicator->GetTree()->SelectExpression(macd);
    m_indicator->m_wndLine.SelectString(-1, line);
    m_indicator->m_wndCompare.SetCurSel(compare);
    m_indicator->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IND_COMPARE, CBN_SELCHANGE),
                             (LPARAM)m_indicator->m_wndCompare.GetSafeHwnd());
    m_indicator->m_wndValue1.SetWindowText(value);
  }
  HWND Panel() { return m_indicator->GetPanel()->GetSafeHwnd(); }
  CTreeCtrl& PanelTree() { return m_indicator->GetPanel()->m_wndTree; }
  // The panel's tree as lines, with conditions indented by two blanks under their group, so that
  // order and nesting can be checked in one comparison.
  std::vector<std::string> PanelRows() {
    std::vector<std::string> rows;
    CTreeCtrl& tree = PanelTree();
    for (HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g)) {
      rows.push_back(tree.GetItemText(g).GetString());
      for (HTREEITEM c = tree.GetChildItem(g); c; c = tree.GetNextSiblingItem(c))
        rows.push_back("  " + std::string(tree.GetItemText(c).GetString()));
    }
    return rows;
  }
  // True when a start has reached the host at any time since the list was last emptied; it does
  // not say whether the host accepted it.
  bool Started() const { return std::count(m_host.codes.begin(), m_host.codes.end(), 29859) > 0; }

  CDlgIndicatorSelStock* m_indicator = nullptr;
};

// The panel's conditions come from the dialog's controls; a repeat anywhere in the group is
// refused; what the panel holds is run in place of the tree's formula.
TEST_F(Indicator, ThePanelBuildsFromTheControlsRefusesRepeatsAndIsRunBeforeTheTreesChoice) {
  OpenIndicator();
  EXPECT_EQ(Text(m_indicator, IDC_IND_SUMMARY), "不使用历史时段选股!\r\n上海Ａ股,深圳Ａ股");
  EXPECT_FALSE(m_indicator->GetPanel()->GetDlgItem(IDC_LIST_ADD)->IsWindowEnabled()) << "nothing chosen yet";
  CTreeCtrlFormula* tree = m_indicator->GetTree();
  std::vector<std::string> roots;
  for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r)) roots.push_back(tree->GetItemText(r).GetString());
  EXPECT_EQ(roots, std::vector<std::string>{"技术指标"});

  kr::UiScript::ClearLog();
  m_indicator->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(AskedText("请输入选股条件再执行,谢谢！"));
  EXPECT_FALSE(Started());

  ChooseLine("DIF", 4, "DEA");
  EXPECT_TRUE(m_indicator->GetPanel()->GetDlgItem(IDC_LIST_ADD)->IsWindowEnabled());
  Click(Panel(), IDC_LIST_ADD);
  // The controls have not changed, so this second click offers the same condition again and must
  // be refused.
  Click(Panel(), IDC_LIST_ADD);
  EXPECT_TRUE(AskedText("条件重复，请重新选择！"));
  ChooseLine("DEA", 5, "0");
  Click(Panel(), IDC_LIST_ADD);
  // With the second condition selected, the first is still a repeat.
  CTreeCtrl& panelTree = PanelTree();
  panelTree.SelectItem(panelTree.GetNextSiblingItem(panelTree.GetChildItem(panelTree.GetRootItem())));
  // The refusal text is in the log from the first repeat already. Without clearing it the check
  // below would pass whatever happens.
  kr::UiScript::ClearLog();
  // The stored condition is DIF with comparison 4 and value DEA; this one has comparison 1 and
  // value 1 and is refused all the same. A repeat is thus told by formula and line, while DEA of
  // the same formula was accepted above.
  ChooseLine("DIF", 1, "1");
  Click(Panel(), IDC_LIST_ADD);
  EXPECT_TRUE(AskedText("条件重复，请重新选择！"));
  Click(Panel(), IDC_LIST_ANY);
  EXPECT_EQ(PanelRows(), (std::vector<std::string>{"下列条件之一成立", "  技术指标:MACD.DIF 上穿 DEA",
                                                   "  技术指标:MACD.DEA 下破 0"}));
  m_indicator->UpdateWindow();
  kr::test::PumpPending();
  const std::string captures = kr::test::CaptureDir("../formula");
  EXPECT_TRUE(kr::display::CaptureWindow(m_indicator->GetSafeHwnd(), (captures + "/indicator_selection.png").c_str()));

  m_indicator->CheckDlgButton(IDC_IND_EXRIGHTS, BST_CHECKED);
  m_indicator->SendMessage(WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(Started());
  // The mask joins the kind bits 0x0700 with the ex-rights bit 0x0020, so 0x0220 checks both: a
  // combined condition with the box ticked.
  EXPECT_EQ(m_host.request.m_wFlags & 0x0720, 0x0220) << "the combined condition, forward ex-rights";
  EXPECT_EQ(m_host.rangeSize, 0) << "a range never set reaches the host empty";
  ASSERT_TRUE(m_host.combined);
  ASSERT_EQ(m_host.combined->m_pGroups->GetSize(), 1);
  EXPECT_EQ((*m_host.combined->m_pGroups)[0]->m_cAll, 0);
  EXPECT_EQ((*m_host.combined->m_pGroups)[0]->m_pConditions->GetSize(), 2);
  // The dialog was opened with an end date of 0, and the request carries today instead.
  EXPECT_EQ(m_host.request.m_nEndDate, TodayDate());
  // The panel writes the saved list (none) once, as it goes.
  EXPECT_FALSE(std::filesystem::exists(Native(UnionFilePath())));
  m_indicator->DestroyWindow();
  UnionList saved;
  EXPECT_EQ(ReadUnionFile(UnionFilePath(), saved), 0);
  // The file's existence is checked as well, since a count of 0 alone would not prove that an
  // empty list was written.
  EXPECT_TRUE(std::filesystem::exists(Native(UnionFilePath())));
}

// One indicator line over the period the range dialog set; the summary follows the dialog.
TEST_F(Indicator, OneLineRunsOverThePeriodTheRangeDialogSets) {
  // The end date comes first in this helper, then the begin date. 0x1000 turns the historical
  // period on.
  OpenIndicator(20240105, 20231201, 64 | 0x1000);
  kr::UiScript script;
  script.Dialog([](HWND d) { ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0); });
  Click(m_indicator->GetSafeHwnd(), IDC_IND_RANGE);
  // The summary writes month and day without leading zeros, so 20231201 becomes 2023-12-1 and
  // 20240105 becomes 2024-1-5.
  EXPECT_EQ(Text(m_indicator, IDC_IND_SUMMARY),
            "使用历史时段选股!\r\n选股时段为：2023-12-1 至 2024-1-5 止\r\n上海Ａ股,深圳Ａ股");
  script.Dialog([](HWND d) {
    ::CheckDlgButton(d, IDC_SET_HISTORY, BST_UNCHECKED);
    // CheckDlgButton changes the box without telling the dialog, so the click is sent separately
    // for the dialog to take up the new state.
    Click(d, IDC_SET_HISTORY);
    ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Click(m_indicator->GetSafeHwnd(), IDC_IND_RANGE);
  EXPECT_EQ(Text(m_indicator, IDC_IND_SUMMARY), "不使用历史时段选股!\r\n上海Ａ股,深圳Ａ股");

  ChooseLine("DIF", 4, "DEA");
  m_indicator->SendMessage(WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(Started());
  EXPECT_EQ(m_host.request.m_wFlags & 0x0720, 0x0300) << "one line, ex-rights left off";
  EXPECT_FALSE(m_host.combined);
  EXPECT_EQ(m_host.single.m_strExp, CString("MACD"));
  EXPECT_EQ(m_host.single.m_strLine, CString("DIF"));
  EXPECT_EQ(m_host.single.m_cCompare, 4);
  EXPECT_EQ(m_host.single.m_strValue1, CString("DEA"));
  // Turning the historical period off leaves the end date given at opening in force. Today is
  // filled in when there is none, as the test before shows.
  EXPECT_EQ(m_host.request.m_nEndDate, 20240105);
}

// 保存条件: refused empty, named by its formulas, an existing name overwritten only on Yes;
// 装入条件 puts a saved one back into the panel; the saved list is the file's at the end.
TEST_F(Indicator, SavedConditionsAreNamedOverwrittenOnYesAndPickedBack) {
  constexpr UINT kNameEdit = 1177;
  OpenIndicator();
  kr::UiScript::ClearLog();
  Click(Panel(), IDC_LIST_SAVE);
  EXPECT_TRUE(AskedText("条件为空，请输入条件再保存,谢谢！"));

  ChooseLine("DIF", 4, "DEA");
  Click(Panel(), IDC_LIST_ADD);
  CDlgUnionList* panel = m_indicator->GetPanel();
  std::string offered;
  {
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      char text[64] = {};
      ::GetDlgItemTextA(d, kNameEdit, text, sizeof text);
      // Read before the name is replaced: the prompt starts with a name made from the formulas in
      // the panel.
      offered = text;
      ::SetDlgItemTextA(d, kNameEdit, "金叉");
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    Click(Panel(), IDC_LIST_SAVE);
  }
  EXPECT_EQ(offered, "MACD");
  ASSERT_EQ(panel->GetSaved().GetSize(), 1);
  // Makes the panel's group any-of, while the saved one is still all-of. The flag thus tells below
  // whether saving under the same name has replaced it, and the saved condition is shown to be
  // separate from the panel's.
  Click(Panel(), IDC_LIST_ANY);
  const auto saveAs = [&](const char* name, int answer) {
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      ::SetDlgItemTextA(d, kNameEdit, name);
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    // The box comes up because the name is taken. It is asked after the name prompt has been
    // answered, and the answer is the one the caller chose.
    script.MsgBox(answer);
    Click(Panel(), IDC_LIST_SAVE);
  };
  saveAs("金叉", IDNO);
  ASSERT_EQ(panel->GetSaved().GetSize(), 1);
  EXPECT_EQ((*panel->GetSaved()[0]->m_pGroups)[0]->m_cAll, 1) << "No keeps the saved one";
  EXPECT_TRUE(AskedText("有重名,请确认是否覆盖?"));
  saveAs("金叉", IDYES);
  ASSERT_EQ(panel->GetSaved().GetSize(), 1);
  EXPECT_EQ((*panel->GetSaved()[0]->m_pGroups)[0]->m_cAll, 0) << "Yes replaces it";

  // Emptied, then the saved one picked back.
  CTreeCtrl& tree = PanelTree();
  tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
  // Deleting the condition leaves its group with the any-of label, so the panel is empty of
  // conditions before the saved one is brought back.
  Click(Panel(), IDC_LIST_DELETE);
  EXPECT_EQ(PanelRows(), std::vector<std::string>{"下列条件之一成立"});
  std::vector<std::string> listed;
  {
    kr::UiScript script;
    script.Dialog([&](HWND d) {
      CListBox* list = static_cast<CListBox*>(CWnd::FromHandle(::GetDlgItem(d, IDC_PICK_LIST)));
      for (int i = 0; i < list->GetCount(); ++i) {
        CString t;
        list->GetText(i, t);
        listed.push_back(t.GetString());
      }
      ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    Click(Panel(), IDC_LIST_LOAD);
  }
  // OK was sent without selecting a row, and the panel still receives the one saved condition,
  // with the flag of the version that overwrote it.
  EXPECT_EQ(listed, std::vector<std::string>{"金叉"});
  EXPECT_EQ(PanelRows(), (std::vector<std::string>{"下列条件之一成立", "  技术指标:MACD.DIF 上穿 DEA"}));
  m_indicator->SendMessage(WM_COMMAND, IDCANCEL, 0);
  m_indicator->DestroyWindow();
  // Saving and loading conditions must not have set off a run along the way.
  EXPECT_FALSE(Started());
  UnionList saved;
  ASSERT_EQ(ReadUnionFile(UnionFilePath(), saved), 1);
  EXPECT_EQ(saved[0]->m_strName, CString("金叉"));
  FreeUnionList(saved);
}

}  // namespace
