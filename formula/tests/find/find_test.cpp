// Formula find: the range flags, the keyword history, the rows a search lists for a
// category, stop and close during a search, and a result shown in the target window.
#include <gtest/gtest.h>

#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../formulary_test_support.h"
#include "app/ModuleState.h"
#include "find/DlgFormulaFind.h"
#include "find/formula_find_res.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"

using namespace formulary;

namespace {

// Pairs of wParam and lParam in order of arrival. They live outside the fixture because a window
// procedure is a plain callback with no fixture at hand, so SetUp must clear them.
std::vector<std::pair<WPARAM, LPARAM>> g_shown;
LRESULT CALLBACK TargetProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == JW_USER_DRAGDATA) {
    g_shown.emplace_back(w, l);
    return 1;
  }
  return DefWindowProcA(h, msg, w, l);
}

class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static loads the library on the first test only; later tests reuse the handle.
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    // MFC looks up resources through the current module state, so the library's state must be in
    // place before a dialog is made. The previous one is kept for TearDown.
    m_prev = AfxSetModuleState(LibraryModuleState());
    WNDCLASSA wc{};
    wc.lpfnWndProc = TargetProc;
    wc.lpszClassName = "FindTestTarget";
    ::RegisterClassA(&wc);
    m_target = ::CreateWindowExA(0, "FindTestTarget", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 300,
                                 nullptr, nullptr, nullptr, nullptr);
    g_shown.clear();
    m_map = new CMapVariabile;
    CExpression::m_pExternExpression = m_map;
    g_pExpressionMap = m_map;
    // The types 1, 2 and 4 are single bits, so Open(4) lets only MACDJC through while 0xFFFF takes
    // in all three types.
    Add("MACD", 1, "平滑异同平均线", "DIF:EMA(C,12)-EMA(C,26);");
    Add("MA", 1, "均线", "MA1:MA(C,5);");
    Add("MACDJC", 4, "MACD金叉系统", "ENTERLONG:CROSS(C,MA(C,5));");
    Add("MAXG", 2, "均线选股", "CROSS(C,MA(C,10));");
    test::AddStoreFormula(m_map, "MAHIDE", 1, "C;");  // not searchable: no find style
  }
  // The dialog closes first, while the map its search reads still exists; the global pointers are
  // cleared before the map is deleted. The saved handle is tested rather than m_dlg, which a test
  // may already have closed.
  void TearDown() override {
    if (m_dlg && ::IsWindow(m_hDlg)) m_dlg->SendMessage(WM_COMMAND, IDCANCEL);
    g_pExpressionMap = nullptr;
    CExpression::m_pExternExpression = nullptr;
    DeleteVarsMap(m_map);
    ::DestroyWindow(m_target);
    AfxSetModuleState(m_prev);
  }
  void Add(const char* name, BYTE type, const char* describe, const char* source) {
    CValue* v = test::AddStoreFormula(m_map, name, type, source);
    v->GetExp()->SetDescribe(describe);
    // This bit makes a formula eligible for the search; MAHIDE is stored without it.
    v->AddStyle(0x800000);
  }
  void Open(int mask) {
    m_dlg = NewFormulaFindDlg(mask, CWnd::FromHandle(m_target));
    ASSERT_NE(m_dlg, nullptr);
    m_hDlg = m_dlg->GetSafeHwnd();
  }
  // CheckDlgButton changes the box without sending BN_CLICKED, so no click handler runs and a test
  // must untick IDC_FIND_ALL itself.
  void Tick(UINT id, bool on) { m_dlg->CheckDlgButton(static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED); }
  void SearchFor(const char* key) {
    m_dlg->m_comboKey.SetWindowText(key);
    m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED), 0);
    // Rows reach the dialog as messages from the search thread, so this thread has to pump while
    // it waits. A failed assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(kr::test::PumpUntil([&] { return !m_dlg->IsSearching(); }));
  }
  // The rows without their numbers (which follow the store's order), sorted; the numbers
  // must run from 1.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int i = 0; i < m_dlg->m_listResult.GetItemCount(); ++i) {
      EXPECT_EQ(std::string(m_dlg->m_listResult.GetItemText(i, 0)), std::to_string(i + 1));
      std::string row;
      for (int c = 1; c < 4; ++c) row += std::string(c > 1 ? "|" : "") + (LPCTSTR)m_dlg->m_listResult.GetItemText(i, c);
      out.push_back(row);
    }
    // The order is by bytes, so "MACDJC|..." comes before "MACD|...": 'J' (0x4A) is less than '|'
    // (0x7C).
    std::sort(out.begin(), out.end());
    return out;
  }
  // Row order follows the store, so tests look an index up by name; -1 means the name is not
  // listed.
  int RowOf(const char* name) {
    for (int i = 0; i < m_dlg->m_listResult.GetItemCount(); ++i)
      if (m_dlg->m_listResult.GetItemText(i, 1) == name) return i;
    return -1;
  }
  std::string Status() {
    CString s;
    m_dlg->GetDlgItemText(IDC_FIND_STATUS, s);
    return (LPCTSTR)s;
  }
  AFX_MODULE_STATE* m_prev = nullptr;
  HWND m_target = nullptr;
  CMapVariabile* m_map = nullptr;
  CDlgFormulaFind* m_dlg = nullptr;
  HWND m_hDlg = nullptr;
};

TEST_F(Find, RangesGiveTheirFlags) {
  Open(0xFFFF);
  EXPECT_EQ(Status(), "０个对象");
  EXPECT_TRUE(m_dlg->IsDlgButtonChecked(IDC_FIND_ALL));
  Tick(IDC_FIND_ALL, false);
  Tick(IDC_FIND_NAME, true);
  // Name gives 0x200 and notes add 0x800, making 0xA00. With IDC_FIND_ALL ticked the result is
  // 0x3E00, bits 9 to 13, which includes both.
  EXPECT_EQ(m_dlg->RangeFlags(), 0x200);
  Tick(IDC_FIND_NOTES, true);
  EXPECT_EQ(m_dlg->RangeFlags(), 0xA00);
  Tick(IDC_FIND_ALL, true);
  EXPECT_EQ(m_dlg->RangeFlags(), 0x3E00);
}

TEST_F(Find, ACategoryListsItsFormulasWithNameDescriptionAndPlace) {
  Open(0xFFFF);
  // The lower-case key finds upper-case names, so case does not matter. MA is left out because
  // neither its name nor its description holds the key.
  SearchFor("macd");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"MACDJC|MACD金叉系统|交易系统", "MACD|平滑异同平均线|技术指标"}));
  EXPECT_EQ(Status(), "找到 2 个对象");
  // Closed here because the next Open overwrites m_dlg and m_hDlg, and TearDown closes only the
  // dialog they name last.
  m_dlg->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(::IsWindow(m_hDlg));

  Open(4);
  SearchFor("MA");
  EXPECT_EQ(Rows(), std::vector<std::string>{"MACDJC|MACD金叉系统|交易系统"});
  // The keywords: newest first, one that begins an older one is not added.
  SearchFor("MACD");
  SearchFor("MA");
  SearchFor("CROSS");
  // The list grows to MA, then MACD, MA; the second MA begins MACD and is skipped; CROSS makes it
  // CROSS, MACD, MA.
  ASSERT_EQ(m_dlg->m_comboKey.GetCount(), 3);
  CString first;
  m_dlg->m_comboKey.GetLBText(0, first);
  EXPECT_EQ(first, CString("CROSS"));
}

TEST_F(Find, ActivatingAResultShowsItInTheTargetAndMovesBesideIt) {
  Open(0xFFFF);
  SearchFor("均线");
  ASSERT_EQ(m_dlg->m_listResult.GetItemCount(), 3);  // MA, MAXG and MACD's description
  m_map->RemoveKey("MAXG", 2);  // the store changes after the search: that row finds nothing
  const int ma = RowOf("MA");
  ASSERT_GE(ma, 0);
  CRect row;
  m_dlg->m_listResult.GetItemRect(ma, &row, LVIR_BOUNDS);
  m_dlg->m_listResult.SetItemState(ma, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // A click on the selected row activates it.
  const LPARAM at = MAKELPARAM(row.left + 10, row.CenterPoint().y);
  m_dlg->m_listResult.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  m_dlg->m_listResult.SendMessage(WM_LBUTTONUP, 0, at);
  CValue* value = nullptr;
  ASSERT_TRUE(m_map->Lookup("MA", 1, value));
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].first, 4098u);
  // The target receives the address of the expression held in the store, not of a copy.
  EXPECT_EQ(g_shown[0].second, reinterpret_cast<LPARAM>(value->GetExp()));
  CRect me, target;
  m_dlg->GetWindowRect(&me);
  ::GetWindowRect(m_target, &target);
  // The dialog's left edge meets the target's right edge: the target starts at x 20 and is 300
  // wide, so both are at 320.
  EXPECT_EQ(me.left, target.right);
  const std::string dir = kr::test::CaptureDir("../formula");
  m_dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(m_hDlg, (dir + "/find.png").c_str()));

  m_dlg->m_listResult.SetItemState(RowOf("MAXG"), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_dlg->m_listResult.SendMessage(WM_KEYDOWN, VK_RETURN);
  // Enter on the row of the removed formula sends nothing, so the count stays at the one earlier
  // click.
  EXPECT_EQ(g_shown.size(), 1u);
}

// Clicks 停止 while a given row is being listed. The search thread waits on that row's
// message, so the search stops there whatever the machine's load: a pump may serve many
// rows before a test looks again.
class StoppingFind : public CDlgFormulaFind {
 public:
  using CDlgFormulaFind::CDlgFormulaFind;
  // Row count at which to press stop; 0 lets the search run to its end.
  int m_nStopAt = 0;
  bool m_bPlayingAtStop = false;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CDlgFormulaFind::WindowProc(msg, wParam, lParam);
    // The base class handles the message first, so the new row is already counted: with 3 this is
    // true right after the third row goes in.
    if (msg == kMsgRow && m_nStopAt && m_listResult.GetItemCount() == m_nStopAt) {
      // Sampled before the stop is sent, since stopping also halts the clip.
      m_bPlayingAtStop = m_animate.IsPlaying();
      SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_STOP, BN_CLICKED), 0);
    }
    return r;
  }
};

TEST_F(Find, StopKeepsTheRowsAndTheirCountAndTheNextSearchListsAgain) {
  // K00 to K49 do not hold the key in their names; the search finds them by the description "KEY".
  for (int i = 0; i < 50; ++i) {
    CString name;
    name.Format("K%02d", i);
    Add(name, 1, "KEY", "C;");
  }
  // Built directly because Open makes the plain dialog; m_dlg and m_hDlg are still set, since
  // SearchFor and TearDown work through them.
  auto* dlg = new StoppingFind(0xFFFF, CWnd::FromHandle(m_target));
  m_dlg = dlg;
  m_hDlg = dlg->GetSafeHwnd();
  // The searching clip is open from the start but plays only while a search runs.
  char cls[32] = {0};
  ::GetClassNameA(dlg->m_animate.GetSafeHwnd(), cls, sizeof cls);
  EXPECT_STREQ(cls, "SysAnimate32");
  EXPECT_FALSE(dlg->m_animate.IsPlaying());
  dlg->m_nStopAt = 3;
  SearchFor("KEY");
  EXPECT_TRUE(dlg->m_bPlayingAtStop);
  EXPECT_FALSE(dlg->m_animate.IsPlaying());
  EXPECT_EQ(dlg->m_listResult.GetItemCount(), 3);
  EXPECT_EQ(Status(), "找到 3 个对象");
  EXPECT_TRUE(dlg->GetDlgItem(IDC_FIND_SEARCH)->IsWindowEnabled());
  EXPECT_FALSE(dlg->GetDlgItem(IDC_FIND_STOP)->IsWindowEnabled());

  dlg->m_nStopAt = 0;
  SearchFor("KEY");
  // The second search starts from an empty list: 50 rows, not 53 with the three kept ones.
  EXPECT_EQ(dlg->m_listResult.GetItemCount(), 50);
  EXPECT_EQ(Status(), "找到 50 个对象");
}

TEST_F(Find, ClosingDuringASearchStopsItAndWaitsForIt) {
  for (int i = 0; i < 50; ++i) {
    CString name;
    name.Format("K%02d", i);
    Add(name, 1, "KEY", "C;");
  }
  Open(0xFFFF);
  m_dlg->m_comboKey.SetWindowText("KEY");
  m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED), 0);
  // Nothing is served yet, so the thread is still waiting on its first message.
  ASSERT_TRUE(m_dlg->IsSearching());
  // The close has to end the search before it returns, because TearDown then deletes the map the
  // thread reads.
  m_dlg->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(::IsWindow(m_hDlg));
  // Serves whatever is still queued, so a late message for the closed dialog would show up here.
  kr::test::PumpPending();
  EXPECT_TRUE(g_shown.empty());
}

}  // namespace
