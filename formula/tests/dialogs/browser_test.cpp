// The formula browser over a manager with its own store: the replies of a browse request
// to its host, and the condition editor with its lines, comparisons and finance items.
#include <gtest/gtest.h>

#include <ColumnCatalogue.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <EditEidolon.h>

#include <functional>
#include <string>
#include <vector>

#include "../formulary_test_support.h"
#include "../manager/manager_fixture.h"
#include "dialogs/DlgFormulaBrowser.h"
#include "dialogs/DlgNotesAndEidolon.h"
#include "dialogs/dialogs_res.h"
#include "editor/DlgFormulaEdit.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "tree/TreeGroup.h"

using namespace formulary;

namespace {

// Runs the formula browser as a modal dialog over the manager's own store and checks what leaves
// it: the messages a browse request sends to the recording host, or the condition the dialog holds
// after OK. Because DoModal and OpenExpress block, a UiScript step is queued first; it runs while
// the dialog is open, drives it by messages and copies what it saw into locals checked afterwards.
// The fixture lends the host window and the column groups to the library through two globals for
// the length of one test.
class Browser : public test::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    // Replies go to the window this global names, so it has to point at the recording host before
    // a request is opened.
    g_hHostWnd = m_host.hwnd;
    // The old map is saved instead of assumed null, so TearDown can put back whatever was there.
    m_prevGroups = g_pGroupMap;
    g_pGroupMap = m_groups.Map();
    // These three entries in two groups are the whole finance list the dialog can offer. Their
    // order here is also the order the finance test expects in the line box.
    m_groups.Add("股本数据", 11151, "总股本(万)");
    m_groups.Add("股本数据", 11157, "流通A股");
    m_groups.Add("财务数据", 11195, "每股收益(元)");
  }
  // Undoes SetUp backwards. The globals are reset while m_host and m_groups still exist, since the
  // members die only after TearDown; otherwise the library would keep pointers to destroyed
  // objects.
  void TearDown() override {
    g_pGroupMap = m_prevGroups;
    g_hHostWnd = nullptr;
    ManagerFixture::TearDown();
  }
  // A failed lookup and an entry without a value both give null, so a test needs one assertion on
  // the result.
  static CExpression* Stored(const char* name, BYTE type) {
    CValue* value = nullptr;
    return g_pExpressionMap->Lookup(name, type, value) && value ? value->GetExp() : nullptr;
  }
  // FromHandlePermanent finds only windows already attached to an MFC object, which holds for a
  // dialog run by DoModal. The cast is unchecked, so the handle must be the browser's own.
  static CDlgFormulaBrowser* Of(HWND dialog) {
    return static_cast<CDlgFormulaBrowser*>(CWnd::FromHandlePermanent(dialog));
  }
  // The user's click on a formula in the browser's tree.
  static void Choose(CDlgFormulaBrowser* browser, CExpression* exp) {
    CTreeCtrlFormula* tree = browser->GetCurrentTree();
    // The node is searched by expression pointer, not by its text. If it is missing, ASSERT_NE
    // leaves just this helper: the caller goes on with the old selection.
    CTreeGroup* node = tree->FindNodeByExpression(exp, 0);
    ASSERT_NE(node, nullptr) << (LPCTSTR)exp->GetName();
    tree->SelectItem(node->m_hItem);
  }
  // IsWindowVisible also needs every parent to be visible, so the answer means something only
  // while the dialog is on screen, inside a script step.
  static bool Shown(CDlgFormulaBrowser* browser, UINT id) { return browser->GetDlgItem(id)->IsWindowVisible() != 0; }
  static std::string Text(CDlgFormulaBrowser* browser, UINT id) {
    CString text;
    browser->GetDlgItemText(id, text);
    return (LPCTSTR)text;
  }
  // Returns the texts in index order, so comparing the vector checks order and completeness at
  // once.
  static std::vector<std::string> Items(CComboBox& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      out.emplace_back((LPCTSTR)text);
    }
    return out;
  }
  static std::string Selected(CComboBox& combo) {
    CString text;
    // Without a selection GetCurSel gives -1 and the text stays empty.
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return (LPCTSTR)text;
  }
  // Looks for the text anywhere in a log line. The log is shared by all scripts, so it has to be
  // cleared before the step under test, or an earlier prompt would count.
  static bool Asked(const char* text) {
    for (const std::string& line : kr::UiScript::LogLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // A condition run through the dialog; act drives it, then OK.
  INT_PTR RunCondition(CDlgFormulaBrowser& browser, const std::function<void(CDlgFormulaBrowser*)>& act) {
    browser.m_nMode = CDlgFormulaBrowser::kModeCondition;
    kr::UiScript script;
    // Queued before DoModal, which returns only once the dialog has closed. OK is sent after act,
    // so whatever act selected or typed is what the dialog stores. Holding act by reference is
    // fine because the step runs within this call.
    script.Dialog([&](HWND dialog) {
      act(Of(dialog));
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    return browser.DoModal();
  }

  // A condition as a caller copies it in before the run.
  static void SetCondition(CDlgFormulaBrowser& browser, const char* exp, int type, const char* line = "",
                           int compare = 0, const char* value1 = "", const char* value2 = "") {
    // The period is not set here; a test that needs one sets it after this call. compare is the
    // index in the comparison box, so 1 is 小于 and 3 is 介于.
    SingleSelCondition& c = browser.m_condition;
    c.m_strExp = exp;
    c.m_nType = type;
    c.m_strLine = line;
    c.m_cCompare = static_cast<BYTE>(compare);
    c.m_strValue1 = value1;
    c.m_strValue2 = value2;
  }

  test::RecordingHost m_host;
  // Backs the map that g_pGroupMap points to during a test.
  test::ColumnGroups m_groups;
  CMapStringToPtr* m_prevGroups = nullptr;
};

TEST_F(Browser, AnIndicatorRequestListsIndicatorsOnlyAndRepliesToTheHostOnOkAndCancel) {
  CExpression* macd = Stored("MACD", 1);
  ASSERT_NE(macd, nullptr);
  KqOpenExpressUseData request(0x721);
  CString title = "请选择技术指标";
  // The request keeps a pointer to the title, so the string must outlive both OpenExpress calls.
  request.m_pText = &title;
  std::string tree, caption;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dialog) {
      CDlgFormulaBrowser* browser = Of(dialog);
      // Taken before the choice, so it shows the tree as the request built it.
      tree = test::Dump(browser->GetCurrentTree(), false);
      char text[64] = {};
      ::GetWindowTextA(dialog, text, sizeof text);
      caption = text;
      Choose(browser, macd);
      EXPECT_TRUE(Shown(browser, IDC_BROWSER_NOTES));
      EXPECT_FALSE(Shown(browser, IDC_BROWSER_COMPARE));  // browsing edits no condition
      EXPECT_FALSE(Shown(browser, IDC_BROWSER_MODIFY));
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // The return value does not carry the choice; the formula arrives at the host as a message.
    EXPECT_EQ(OpenExpress(0, &request), 0);
  }
  EXPECT_EQ(caption, "请选择技术指标");
  EXPECT_NE(tree.find("技术指标"), std::string::npos) << tree;
  EXPECT_NE(tree.find("MACD"), std::string::npos) << tree;
  // The first three are names of the other kinds; KDJXG is a stored formula of type 2. The full
  // name is searched, because plain KDJ is an indicator and belongs in this tree.
  for (const char* other : {"条件筛选", "交易系统", "五彩Ｋ线", "KDJXG"}) EXPECT_EQ(tree.find(other), std::string::npos) << tree;
  ASSERT_EQ(m_host.replies.size(), 1u);
  EXPECT_EQ(m_host.replies[0].message, JW_USER_COMPILEDATA);
  EXPECT_EQ(m_host.replies[0].code, 29863u);
  EXPECT_EQ(m_host.replies[0].data, reinterpret_cast<LPARAM>(macd));
  {
    kr::UiScript script;
    script.Dialog([&](HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    OpenExpress(0, &request);
  }
  // Replies pile up across both runs: index 0 is from OK, index 1 from Cancel. Message and code
  // are the same in both, so the host tells them apart by the data alone, a formula pointer or
  // -12.
  ASSERT_EQ(m_host.replies.size(), 2u);
  EXPECT_EQ(m_host.replies[1].message, JW_USER_COMPILEDATA);
  EXPECT_EQ(m_host.replies[1].code, 29863u);
  EXPECT_EQ(m_host.replies[1].data, -12);
}

TEST_F(Browser, EachReplyKindReachesTheHostAsItsOwnMessage) {
  CExpression* ma = Stored("MA", 1);
  ASSERT_NE(ma, nullptr);
  ma->AddStyle(8);  // a main-chart formula: the only kind a drop request lists
  const UINT drag = JW_USER_DRAGDATA, data = JW_USER_COMPILEDATA;
  // okMessage and okCode are the message and WPARAM expected after OK, cancelSends whether Cancel
  // is reported too, and tabs whether the tab control has pages. For 0x721 OK sends
  // JW_USER_COMPILEDATA with 29863 and Cancel sends one reply; for 0x711 OK sends JW_USER_DRAGDATA
  // with 4100 and Cancel sends nothing.
  struct Case {
    int type;
    UINT okMessage;  // 0: nothing sent
    WPARAM okCode;
    bool cancelSends;
    bool tabs;
  } cases[] = {
      {0x701, drag, 4099, false, true},   {0x711, drag, 4100, false, false}, {0x721, data, 29863, true, true},
      {0x731, data, 29864, true, true},   {0x801, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    KqOpenExpressUseData request(c.type);
    // OK acts on this preset, so the step below needs no click in the tree.
    request.m_pData = ma;  // the formula chosen at the start
    int tabs = -1;
    std::string tree;
    m_host.replies.clear();
    {
      kr::UiScript script;
      script.Dialog([&](HWND dialog) {
        CDlgFormulaBrowser* browser = Of(dialog);
        tabs = browser->m_wndTab.GetItemCount();
        tree = test::Dump(browser->GetCurrentTree(), false);
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      });
      OpenExpress(0, &request);
    }
    EXPECT_EQ(tabs > 0, c.tabs) << std::hex << c.type;
    // Both sides are negations. For 0x711 tabs is false, so the right side is true and KDJ must be
    // absent; for the other types it must be listed.
    EXPECT_EQ(tree.find("KDJ") == std::string::npos, !c.tabs) << std::hex << c.type << tree;
    if (c.okMessage) {
      ASSERT_EQ(m_host.replies.size(), 1u) << std::hex << c.type;
      EXPECT_EQ(m_host.replies[0].message, c.okMessage) << std::hex << c.type;
      EXPECT_EQ(m_host.replies[0].code, c.okCode) << std::hex << c.type;
      EXPECT_EQ(m_host.replies[0].data, reinterpret_cast<LPARAM>(ma)) << std::hex << c.type;
    } else {
      EXPECT_TRUE(m_host.replies.empty()) << std::hex << c.type;
    }
    EXPECT_EQ(request.m_pData, ma) << std::hex << c.type;  // 0x800 hands it back in the request
    // Emptied again so that a count of 1 below can come only from Cancel and not from the OK run.
    m_host.replies.clear();
    {
      kr::UiScript script;
      script.Dialog([&](HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
      OpenExpress(0, &request);
    }
    EXPECT_EQ(m_host.replies.size(), c.cancelSends ? 1u : 0u) << std::hex << c.type;
  }
}

TEST_F(Browser, OkWithoutAFormulaAsksAndStaysAndAFormulaHandedOverIsChosen) {
  CExpression* kdj = Stored("KDJ", 1);
  ASSERT_NE(kdj, nullptr);
  KqOpenExpressUseData request(0x721);
  bool stayed = false;
  LRESULT taken = 0;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dialog) {
      CDlgFormulaBrowser* browser = Of(dialog);
      CTreeCtrlFormula* tree = browser->GetCurrentTree();
      tree->SelectItem(tree->GetRootItem());  // the root: no formula
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      // A refused OK shows as a window still visible once SendMessage has returned.
      stayed = ::IsWindowVisible(dialog) != 0;
      // Code 4098 hands the open dialog a formula. The answer 1 says it was taken, and the next OK
      // replies with it although nothing was clicked in the tree.
      taken = ::SendMessageA(dialog, JW_USER_DRAGDATA, 4098, reinterpret_cast<LPARAM>(kdj));
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // Answers the box raised by the first OK. It is queued after the dialog step because the box
    // opens while that step is still running; unanswered, it would block the step.
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    OpenExpress(0, &request);
  }
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(Asked("请选择一个公式!"));
  EXPECT_EQ(taken, 1);
  // Exactly one reply: the refused OK told the host nothing.
  ASSERT_EQ(m_host.replies.size(), 1u);
  EXPECT_EQ(m_host.replies[0].data, reinterpret_cast<LPARAM>(kdj));
}

TEST_F(Browser, NotesShowTheChosenFormulasUsageAndTheTreesModifyOpensTheEditor) {
  CExpression* macd = Stored("MACD", 1);
  ASSERT_NE(macd, nullptr);
  KqOpenExpressUseData request(0x721);
  request.m_pData = macd;
  bool asked = false, notes = false, editor = false;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dialog) {
      CDlgFormulaBrowser* browser = Of(dialog);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_BROWSER_NOTES, BN_CLICKED), 0);
      // The notes window does not block: the message returns while it is still visible. The
      // pointer is tested first, as the manager may hold none.
      notes = m_manager->m_pNotes && m_manager->m_pNotes->IsWindowVisible() && m_manager->m_pNotes->m_pExpression == macd;
      CTreeCtrlFormula* tree = browser->GetCurrentTree();
      // With the root selected there is no formula, so the same button now has to ask instead of
      // showing notes.
      tree->SelectItem(tree->GetRootItem());
      kr::UiScript::ClearLog();
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_BROWSER_NOTES, BN_CLICKED), 0);
      asked = Asked("请选择一个公式!");
      // 修改公式 of the tree's menu: the editor takes the formula.
      ::SendMessageA(dialog, WM_USER + 104, 2, reinterpret_cast<LPARAM>(macd));
      // Read after the message, so an editor created by it is seen as well.
      CDlgFormulaEdit* edit = m_manager->m_pEditor;
      editor = edit && edit->IsWindowVisible();
      // Hidden before Cancel, so the editor does not stay on screen when the browser closes.
      if (edit) edit->ShowWindow(SW_HIDE);
      ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    script.MsgBox(IDOK);
    OpenExpress(0, &request);
  }
  EXPECT_TRUE(notes);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(editor);
}

TEST_F(Browser, OneUnnamedLineShowsAsTheFirstLineAndIsStoredEmpty) {
  // The formula has a single output with no name before it, which leaves the line box without a
  // name to show.
  CValue* value = test::AddStoreFormula(g_pExpressionMap, "ONELINE", 1, "MA(C,5);");
  ASSERT_NE(value, nullptr);
  CDlgFormulaBrowser browser(nullptr, nullptr);
  SetCondition(browser, "ONELINE", 1);
  browser.m_condition.m_nPeriod = kr::eval::kPeriodWeek;
  std::vector<std::string> lines;
  std::string period;
  ASSERT_EQ(RunCondition(browser,
                         [&](CDlgFormulaBrowser* b) {
                           lines = Items(b->m_wndLine);
                           period = Selected(b->m_wndPeriod);
                           EXPECT_EQ(Text(b, IDC_BROWSER_LINE_LABEL), "指标线");
                           b->m_wndValue1.SetWindowText("12.5");
                         }),
            IDOK);
  EXPECT_EQ(lines, std::vector<std::string>{"第1条指标线"});
  EXPECT_EQ(period, "周线");
  // 第1条指标线 is only a label for the box. Storing it would make the condition name a line the
  // formula does not have, so the empty name must survive the round trip.
  EXPECT_EQ(browser.m_condition.m_strLine, "");
  EXPECT_EQ(browser.m_condition.m_nType, 1);
  EXPECT_EQ(browser.m_condition.m_nPeriod, kr::eval::kPeriodWeek);
  EXPECT_EQ(browser.m_condition.m_strValue1, "12.5");
  EXPECT_EQ(browser.m_condition.m_strExp, "ONELINE");
}

TEST_F(Browser, TheComparisonChoosesTheSecondOperandAndTheOtherLinesAreOperands) {
  CDlgFormulaBrowser browser(nullptr, nullptr);
  // The trailing zeros are deliberate input: "10.000" has to appear as "10" and "20.50" as "20.5".
  SetCondition(browser, "MACD", 1, "DIF", 3, "10.000", "20.50");
  // The expected operand controls for one comparison: the word between the two boxes, whether the
  // second box and the closing 之间 are visible, and the entries of the first box.
  struct Row {
    int compare;
    const char* joint;  // "" hidden
    bool second, between;
    std::vector<std::string> firstOperands;
  };
  // The tested line DIF is never offered against itself, which leaves DEA and MACD. For 6 and 7
  // the first box takes a number of periods, so it lists no lines, and the second box names the
  // line being crossed.
  const std::vector<Row> rows = {
      {0, "", false, false, {"DEA", "MACD"}},
      {3, "与", true, true, {"DEA", "MACD"}},
      {6, "周期后上穿", true, false, {}},
      {7, "周期后下破", true, false, {}},
  };
  std::string line, joint, value1, value2;
  std::vector<std::string> compares;
  ASSERT_EQ(RunCondition(browser,
                         [&](CDlgFormulaBrowser* b) {
                           // As the stored condition left it.
                           line = Selected(b->m_wndLine);
                           joint = Shown(b, IDC_BROWSER_AND) ? Text(b, IDC_BROWSER_AND) : "";
                           EXPECT_TRUE(Shown(b, IDC_BROWSER_BETWEEN));
                           EXPECT_EQ(Text(b, IDC_BROWSER_BETWEEN), "之间");
                           CString v1, v2;
                           b->m_wndValue1.GetWindowText(v1);
                           b->m_wndValue2.GetWindowText(v2);
                           value1 = (LPCTSTR)v1;
                           value2 = (LPCTSTR)v2;
                           compares = Items(b->m_wndCompare);
                           for (const Row& r : rows) {
                             // SetCurSel does not notify the parent, so CBN_SELCHANGE is sent by
                             // hand; without it the dialog would keep the layout of the previous
                             // row.
                             b->m_wndCompare.SetCurSel(r.compare);
                             b->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BROWSER_COMPARE, CBN_SELCHANGE),
                                            reinterpret_cast<LPARAM>(b->m_wndCompare.GetSafeHwnd()));
                             EXPECT_EQ(Shown(b, IDC_BROWSER_AND) ? Text(b, IDC_BROWSER_AND) : "", r.joint) << r.compare;
                             EXPECT_EQ(Shown(b, IDC_BROWSER_VALUE2), r.second) << r.compare;
                             EXPECT_EQ(Shown(b, IDC_BROWSER_BETWEEN), r.between) << r.compare;
                             EXPECT_EQ(Items(b->m_wndValue1), r.firstOperands) << r.compare;
                             // The second box keeps its entries even while hidden, as with
                             // comparison 0.
                             EXPECT_EQ(Items(b->m_wndValue2), (std::vector<std::string>{"DEA", "MACD"})) << r.compare;
                           }
                           // No notification follows this time. The loop ended at 7, and the
                           // stored 6 shows that OK reads the index from the box itself.
                           b->m_wndCompare.SetCurSel(6);
                           b->m_wndValue1.SetWindowText("3");
                           b->m_wndValue2.SetWindowText("DEA");
                         }),
            IDOK);
  EXPECT_EQ(line, "DIF");
  EXPECT_EQ(joint, "与");
  EXPECT_EQ(value1, "10");
  EXPECT_EQ(value2, "20.5");
  // A formula line has eight comparisons, 0 to 7; finance items get the first four.
  EXPECT_EQ(compares.size(), 8u);
  EXPECT_EQ(browser.m_condition.m_strLine, "DIF");
  EXPECT_EQ(browser.m_condition.m_cCompare, 6);
  EXPECT_EQ(browser.m_condition.m_strValue1, "3");
  EXPECT_EQ(browser.m_condition.m_strValue2, "DEA");
}

TEST_F(Browser, TheFinanceRootOffersTheFirstFourComparisonsAndTheItemsOfBothGroups) {
  CDlgFormulaBrowser browser(nullptr, nullptr);
  // A finance condition stores its item as the id in text form: "11195" has to select 每股收益(元), and
  // compare 1 has to select 小于.
  SetCondition(browser, "", CDlgFormulaBrowser::kFinanceType, "11195", 1, "0.5");
  std::vector<std::string> lines, compares;
  std::string line, compare, root;
  bool period = true;
  ASSERT_EQ(RunCondition(browser,
                         [&](CDlgFormulaBrowser* b) {
                           lines = Items(b->m_wndLine);
                           compares = Items(b->m_wndCompare);
                           line = Selected(b->m_wndLine);
                           compare = Selected(b->m_wndCompare);
                           period = Shown(b, IDC_BROWSER_PERIOD);
                           EXPECT_EQ(Text(b, IDC_BROWSER_LINE_LABEL), "财务指标");
                           EXPECT_FALSE(Shown(b, IDC_BROWSER_VALUE2));
                           CTreeCtrlFormula* tree = b->GetCurrentTree();
                           root = (LPCTSTR)tree->GetItemText(tree->GetSelectedItem());
                         }),
            IDOK);
  EXPECT_EQ(root, "当前<基本面/行情>选股");
  EXPECT_EQ(lines, (std::vector<std::string>{"总股本(万)", "流通A股", "每股收益(元)"}));
  EXPECT_EQ(compares, (std::vector<std::string>{"大于", "小于", "等于", "介于"}));
  EXPECT_EQ(line, "每股收益(元)");
  EXPECT_EQ(compare, "小于");
  EXPECT_FALSE(period);
  EXPECT_EQ(browser.m_condition.m_nType, 18);
  EXPECT_EQ(browser.m_condition.m_strLine, "11195");  // the item's id
  // The name went in empty; OK fills it with the text of the root.
  EXPECT_EQ(browser.m_condition.m_strExp, "当前<基本面/行情>选股");
  EXPECT_EQ(browser.m_condition.m_strValue1, "0.5");

  // Chosen by a click from a formula: the total share first.
  CDlgFormulaBrowser clicked(nullptr, nullptr);
  // Starts on a formula, so the finance root is reached by a change of selection and not by the
  // stored condition.
  SetCondition(clicked, "KDJ", 1);
  ASSERT_EQ(RunCondition(clicked,
                         [&](CDlgFormulaBrowser* b) {
                           CTreeCtrlFormula* tree = b->GetCurrentTree();
                           b->m_wndTab.Fill(CExpTabCtrl::kFillFlags[1]);  // 所有: the roots made again
                           // Looked up only after the refill, because an item handle taken before
                           // it would name a deleted root.
                           tree->SelectItem(tree->FindRootItem("当前<基本面/行情>选股"));
                           compares = Items(b->m_wndCompare);
                           line = Selected(b->m_wndLine);
                         }),
            IDOK);
  EXPECT_EQ(compares.size(), 4u);
  EXPECT_EQ(line, "总股本(万)");
  // With no item stored, the first in the list is taken and its id is kept.
  EXPECT_EQ(clicked.m_condition.m_strLine, "11151");
}

TEST_F(Browser, AConditionFormulaTestsItsSignalAndAGoneFormulaIsAskedFor) {
  CDlgFormulaBrowser browser(nullptr, nullptr);
  SetCondition(browser, "KDJXG", 2, "K", 0, "5");
  bool line = true;
  ASSERT_EQ(RunCondition(browser, [&](CDlgFormulaBrowser* b) { line = Shown(b, IDC_BROWSER_LINE); }), IDOK);
  EXPECT_FALSE(line);
  // 8 is one past the last entry of the comparison box and marks a condition formula. The line "K"
  // and the value "5" passed in do not apply to one, so both come back empty.
  EXPECT_EQ(browser.m_condition.m_cCompare, 8);
  EXPECT_EQ(browser.m_condition.m_strLine, "");
  EXPECT_EQ(browser.m_condition.m_strValue1, "");

  CDlgFormulaBrowser gone(nullptr, nullptr);
  // No stored formula has this name, so the dialog opens with nothing chosen and OK behaves as it
  // does on the root.
  SetCondition(gone, "NOSUCH", 1);
  bool stayed = false;
  kr::UiScript::ClearLog();
  {
    gone.m_nMode = CDlgFormulaBrowser::kModeCondition;
    kr::UiScript script;
    script.Dialog([&](HWND dialog) {
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      stayed = ::IsWindowVisible(dialog) != 0;
    });
    script.MsgBox(IDOK);
    // The refused OK must not end the dialog with IDOK.
    EXPECT_EQ(gone.DoModal(), IDCANCEL);
  }
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(Asked("请选择一个公式!"));
}

TEST_F(Browser, Capture) {
  CDlgFormulaBrowser browser(nullptr, nullptr);
  // Comparison 3 shows both operand boxes and their words, so the picture covers the full row.
  SetCondition(browser, "MACD", 1, "DIF", 3, "-0.5", "0.5");
  const std::string dir = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(dir.empty());
  RunCondition(browser, [&](CDlgFormulaBrowser* b) {
    // The parameters' edits stand in the wizard text, one per parameter.
    int placed = 0;
    for (INT_PTR i = 0; i < b->m_pPanel->GetDrawDataCount(); ++i) placed += b->m_pPanel->GetDrawDataAt(i)->m_pSpinEdit ? 1 : 0;
    // MACD has three parameters, hence three edits; draw data without an edit adds 0.
    EXPECT_EQ(placed, 3);
    // Paints what is invalid and then handles the waiting messages, so the picture is not taken
    // half drawn.
    b->UpdateWindow();
    kr::test::PumpPending();
    EXPECT_TRUE(kr::display::CaptureWindow(b->GetSafeHwnd(), (dir + "/browser.png").c_str()));
  });
}

}  // namespace
