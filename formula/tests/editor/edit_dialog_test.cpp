// The formula edit dialog over a manager with its own store: loading, a new formula, the
// compile-and-store step as a table of cases, the password gates, the default bodies and
// the layout; and a capture of the editor with a coloured source, parameters and errors.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <KqDataTip.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../formulary_test_support.h"
#include "../manager/manager_fixture.h"
#include "dialogs/DlgError.h"
#include "dialogs/DlgFunctionMan.h"
#include "dialogs/dialogs_res.h"
#include "editor/DlgFormulaEdit.h"
#include "editor/OnlineList.h"
#include "editor/ParamGridCtrl.h"
#include "editor/ScriptEditViewFormula.h"
#include "editor/editor_res.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "tree/TreeCtrlFormula.h"

using namespace formulary;

namespace {

using Host = test::RecordingHost;

class Editor : public test::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    std::error_code ec;
    std::filesystem::remove(kr::test::Native(CKqFilePath::GetPath(4) + "FomulaDefault.cfg"), ec);
    m_editor = m_manager->GetFormulaEditDlg(nullptr);
    ASSERT_NE(m_editor, nullptr);
    m_editor->m_cShowMode = 2;
    m_store = g_pExpressionMap;
    ASSERT_NE(m_store, nullptr);
  }
  void TearDown() override {
    g_hHostWnd = nullptr;
    ManagerFixture::TearDown();
  }
  // A new formula of the type with this name and source, as the user types them.
  void StartNew(int type, const char* name, const char* source) {
    m_editor->m_nFormulaType = type;
    m_editor->ResetForNewFormula();
    m_editor->SetDlgItemText(IDC_EDIT_NAME, name);
    View()->ReplaceAllText(source, FALSE);
  }
  CScriptEditViewFormula* View() { return m_editor->GetSourceView(); }
  CExpression* Stored(const char* name, int type) {
    CValue* v = nullptr;
    return m_store->Lookup(name, type, v) && v ? v->GetExp() : nullptr;
  }
  int NodesOf(const char* name, int type) {
    CTreeCtrlFormula* page = m_manager->FindPageByType(type);
    int n = 0;
    std::string dump = test::Dump(page, false);
    for (size_t at = 0; (at = dump.find(std::string(name) + "\n", at)) != std::string::npos; ++at)
      if (at == 0 || dump[at - 1] == ' ') ++n;
    return n;
  }
  CExpression* Compile() {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    CExpression* e = View()->CompileAndStore(m_editor);
    m_log.clear();
    for (const std::string& line : kr::UiScript::LogLines()) m_log += line + "\n";
    return e;
  }
  CDlgFormulaEdit* m_editor = nullptr;
  CMapVariabile* m_store = nullptr;
  std::string m_log;
};

TEST_F(Editor, ANewFormulaIsStoredOnceAndEditedInPlaceOnTheSecondCompile) {
  Host host;
  g_hHostWnd = host.hwnd;
  StartNew(1, "mytest", "A:MA(CLOSE,5);");
  CExpression* first = Compile();
  ASSERT_NE(first, nullptr) << m_log;
  EXPECT_EQ(Stored("MYTEST", 1), first);
  EXPECT_EQ(NodesOf("MYTEST", 1), 1);
  EXPECT_EQ(m_editor->m_wMode, CDlgFormulaEdit::kModeStored);
  EXPECT_EQ(m_editor->m_strLoadedName, CString("MYTEST"));
  EXPECT_TRUE(first->IsStyle(32));  // added by the editor
  EXPECT_TRUE(first->IsStyle(16));  // a sub-chart by default
  // The second compile replaces the formula under the same entry, with no second node.
  CValue* entry = nullptr;
  m_store->Lookup("MYTEST", 1, entry);
  View()->ReplaceAllText("A:MA(CLOSE,10);", FALSE);
  CExpression* second = Compile();
  ASSERT_NE(second, nullptr);
  CValue* again = nullptr;
  m_store->Lookup("MYTEST", 1, again);
  EXPECT_EQ(again, entry);
  EXPECT_EQ(Stored("MYTEST", 1), second);
  EXPECT_EQ(NodesOf("MYTEST", 1), 1);
  EXPECT_TRUE(second->IsStyle(32));  // the mark carries over
  // The host heard of both stores, and the error list says it passed.
  EXPECT_EQ(host.updated, (std::vector<CExpression*>{first, second}));
  ASSERT_GT(m_editor->m_pErrors->m_wndList.GetItemCount(), 0);
  EXPECT_EQ(m_editor->m_pErrors->m_wndList.GetItemText(0, 0), CString("公式编译（测试）通过!"));
}

TEST_F(Editor, CompileAndStoreCases) {
  test::AddStoreFormula(m_store, "MA2", 1, "M:MA(C,2);");
  test::AddStoreFormula(m_store, "MA3", 1, "M:MA(C,3);");
  test::AddStoreFormula(m_store, "CX", 2, "C>O;");
  struct Case {
    const char* what;
    int type;
    const char* load;  // a stored formula to edit, or null for a new one
    const char* name;
    const char* source;
    bool stored;
    const char* message;  // in the log when refused by a message
  } cases[] = {
      {"new name taken with the same type", 2, nullptr, "CX", "C<O;", false, "公式 \"CX\" 已经存在，请改名保存"},
      {"new name taken by another type", 1, nullptr, "CX", "X:C;", true, nullptr},
      {"empty name", 1, nullptr, "  ", "X:C;", false, "请输入名称！"},
      {"renamed onto an existing name", 1, "MA2", "MA3", "M:MA(C,4);", false, "公式 \"MA3\" 已经存在，请改名保存"},
      {"a syntax error keeps the stored version", 1, "MA2", "MA2", "M:MA(C,;", false, nullptr},
      {"renamed", 1, "MA2", "MA4", "M:MA(C,5);", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CExpression* before = c.load ? Stored(c.load, c.type) : nullptr;
    const CString beforeSource = before ? before->GetSource() : CString();
    if (c.load) {
      ASSERT_NE(before, nullptr);
      ASSERT_TRUE(m_editor->LoadFormula(before));
      // The name edit is disabled after a load; a rename comes through it all the same.
      m_editor->SetDlgItemText(IDC_EDIT_NAME, c.name);
      View()->ReplaceAllText(c.source, FALSE);
    } else {
      StartNew(c.type, c.name, c.source);
    }
    CExpression* got = Compile();
    EXPECT_EQ(got != nullptr, c.stored) << m_log;
    if (c.message) { EXPECT_NE(m_log.find(c.message), std::string::npos) << m_log; }
    if (c.load && !c.stored) {
      EXPECT_EQ(Stored(c.load, c.type), before);
      EXPECT_EQ(before->GetSource(), beforeSource);
    }
  }
  // The rename moved MA2 to MA4; MA3 is as it was; CX exists under both types.
  EXPECT_EQ(Stored("MA2", 1), nullptr);
  ASSERT_NE(Stored("MA4", 1), nullptr);
  EXPECT_EQ(Stored("MA4", 1)->GetSource(), CString("M:MA(C,5);"));
  EXPECT_EQ(Stored("MA3", 1)->GetSource(), CString("M:MA(C,3);"));
  EXPECT_NE(Stored("CX", 1), nullptr);
  EXPECT_EQ(Stored("CX", 2)->GetSource(), CString("C>O;"));
}

TEST_F(Editor, PlacementPasswordAndMarksOfAStore) {
  // Frequently used (1) carries over; the placement follows the radios.
  test::AddStoreFormula(m_store, "FQ", 1, "X:C;", 1 | 8);
  ASSERT_TRUE(m_editor->LoadFormula(Stored("FQ", 1)));
  EXPECT_EQ(m_editor->IsDlgButtonChecked(IDC_EDIT_MAIN_CHART), BST_CHECKED);
  m_editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_SUB_CHART, BN_CLICKED), 0);
  CExpression* e = Compile();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsStyle(1));
  EXPECT_TRUE(e->IsStyle(16));
  EXPECT_FALSE(e->IsStyle(8));
  EXPECT_TRUE(e->GetPWD().IsEmpty());  // the box was not ticked
  // With 主图叠加 the formula carries 8 and not 16.
  m_editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_MAIN_CHART, BN_CLICKED), 0);
  e = Compile();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsStyle(8));
  EXPECT_FALSE(e->IsStyle(16));
  // A password typed with the box ticked is set; a load shows what was typed at the prompt
  // and a save that leaves it keeps the same hash.
  m_editor->CheckDlgButton(IDC_EDIT_PASSWORD_CHECK, BST_CHECKED);
  m_editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_PASSWORD_CHECK, BN_CLICKED), 0);
  m_editor->SetDlgItemText(IDC_EDIT_PASSWORD, "pw1");
  e = Compile();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsValidPWD("pw1"));
  const CString hash = e->GetPWD();
  {
    kr::UiScript script;
    script.Dialog([](HWND prompt) {
      ::SetDlgItemTextA(prompt, 1000, "pw1");
      ::SendMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(m_editor->LoadFormula(e));
  }
  CString shown;
  m_editor->GetDlgItemText(IDC_EDIT_PASSWORD, shown);
  EXPECT_EQ(shown, CString("pw1"));
  e = Compile();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetPWD(), hash);
  EXPECT_TRUE(e->IsValidPWD("pw1"));
}

TEST_F(Editor, LoadingShowsTheParametersAndACancelledPromptRefusesIt) {
  CExpression* macd = Stored("MACD", 1);
  ASSERT_NE(macd, nullptr);
  ASSERT_TRUE(m_editor->SendMessage(WM_USER + 104, 0, reinterpret_cast<LPARAM>(macd)));
  CString caption;
  m_editor->GetWindowText(caption);
  EXPECT_EQ(caption, CString("技术指标-MACD"));
  CParamGridCtrl* grid = m_editor->m_pParamGrid;
  std::vector<std::string> names;
  for (int r = 1; r <= 3; ++r) names.push_back(static_cast<LPCTSTR>(grid->GetItemText(r, 1)));
  EXPECT_EQ(names, (std::vector<std::string>{"SHORT", "LONG", "MID"}));
  EXPECT_EQ(grid->GetItemText(1, 4), CString("12"));
  CString shown = View()->GetSourceText(), stored = macd->GetSource();
  shown.Replace("\r\n", "\n");
  stored.Replace("\r\n", "\n");
  EXPECT_EQ(shown, stored);
  EXPECT_FALSE(m_editor->GetDlgItem(IDC_EDIT_NAME)->IsWindowEnabled());
  // Other types than indicators have no placement.
  for (int type : {2, 4, 8}) {
    StartNew(type, "T", "C>O;");
    EXPECT_FALSE(m_editor->GetDlgItem(IDC_EDIT_MAIN_CHART)->IsWindowEnabled()) << type;
    EXPECT_FALSE(m_editor->GetDlgItem(IDC_EDIT_SUB_CHART)->IsWindowEnabled()) << type;
  }
  StartNew(1, "T", "X:C;");
  EXPECT_TRUE(m_editor->GetDlgItem(IDC_EDIT_SUB_CHART)->IsWindowEnabled());
  // A protected formula whose prompt is cancelled is not loaded; the name comes back.
  CValue* locked = test::AddStoreFormula(m_store, "LOCKED", 1, "X:C;");
  locked->GetExp()->SetPWD("secret");
  m_editor->SetDlgItemText(IDC_EDIT_NAME, "BEFORE");
  {
    kr::UiScript script;
    script.Dialog([](HWND prompt) { ::SendMessageA(prompt, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(m_editor->SendMessage(WM_USER + 104, 0, reinterpret_cast<LPARAM>(locked->GetExp())), 0);
  }
  CString name;
  m_editor->GetDlgItemText(IDC_EDIT_NAME, name);
  EXPECT_EQ(name, CString("BEFORE"));
}

TEST_F(Editor, TheParameterTable) {
  CParamGridCtrl* grid = m_editor->m_pParamGrid;
  EXPECT_EQ(grid->GetRowCount(), 101);
  EXPECT_EQ(grid->GetColumnCount(), 6);
  EXPECT_EQ(grid->GetItemText(0, 4), CString("当前值"));
  CExpression exp;
  exp.AddParamer("N", new CNumericValue(12, 1, 100, 1));
  exp.AddParamer("M", new CNumericValue(26, 1, 100, 1));
  grid->FillParams(exp.GetParamVar(), FALSE);
  const char* rows[2][5] = {{"N", "1", "100", "12", "1"}, {"M", "1", "100", "26", "1"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid->GetItemText(r + 1, c + 1), CString(rows[r][c])) << r << c;
  // A second body appends below; 0.5 shows as 0.5.
  CExpression second;
  second.AddParamer("P", new CNumericValue(0.5, 0, 1, 0.1));
  grid->FillParams(second.GetParamVar(), TRUE);
  EXPECT_EQ(grid->GetItemText(3, 1), CString("P"));
  EXPECT_EQ(grid->GetItemText(3, 4), CString("0.5"));
  EXPECT_EQ(grid->GetItemText(3, 5), CString("0.1"));
  // Empty numbers read as 0; full-width digits are read too.
  grid->SetItemText(4, 1, "Q");
  grid->SetItemText(4, 4, "３");
  CString name;
  CNumericValue* q = grid->GetParamRow(4, name);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(name, CString("Q"));
  EXPECT_EQ(q->m_dValue, 3);
  EXPECT_EQ(q->m_dMin, 0);
  EXPECT_EQ(q->m_dMax, 0);
  EXPECT_EQ(q->m_dTestStep, 0);
  delete q;
  EXPECT_EQ(grid->GetParamRow(5, name), nullptr);
  // Every named row goes to the formula.
  CExpression target;
  grid->AddParamsToExpression(&target);
  EXPECT_EQ(target.GetParamVarCount(), 4);
  // Clearing empties the cells but keeps the row numbers.
  grid->FillParams(nullptr, FALSE);
  EXPECT_EQ(grid->GetItemText(1, 1), CString());
  EXPECT_EQ(grid->GetItemText(3, 4), CString());
  EXPECT_EQ(grid->GetItemText(3, 0), CString("3"));
}

TEST_F(Editor, DefaultBodiesRoundTripWholeWithTheirLineBreaks) {
  const CString multi = "A:C;\r\nB:O;\r\n{ note }";
  CString big;
  for (int i = 0; i < 300; ++i) big += "X:=C+1234;";  // 3,000 bytes
  for (const CString& body : {multi, big}) {
    CDlgFormulaEdit::WriteDefaultBody("DEFTEST 测试", body);
    EXPECT_EQ(CDlgFormulaEdit::ReadDefaultBody("DEFTEST 测试"), body);
  }
  // A save of a changed body records the body as loaded; 恢复缺省 brings it back.
  test::AddStoreFormula(m_store, "DEF", 1, "X:C;");
  ASSERT_TRUE(m_editor->LoadFormula(Stored("DEF", 1)));
  View()->ReplaceAllText("X:O;", FALSE);
  {
    kr::UiScript script;
    EXPECT_TRUE(m_editor->Save());
  }
  EXPECT_FALSE(m_editor->IsWindowVisible());
  ASSERT_TRUE(m_editor->LoadFormula(Stored("DEF", 1)));
  EXPECT_EQ(View()->GetSourceText(), CString("X:O;"));
  m_editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_RESTORE, BN_CLICKED), 0);
  EXPECT_EQ(View()->GetSourceText(), CString("X:C;"));
}

TEST_F(Editor, EnterBreaksTheLineAndTheWindowHasAFloor) {
  m_editor->ShowWindow(SW_SHOW);
  StartNew(1, "T", "AB");
  View()->SetFocus();
  View()->GetRichEditCtrl().SetSel(1, 1);
  MSG enter{View()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(m_editor->PreTranslateMessage(&enter));
  kr::test::PumpPending();
  EXPECT_EQ(View()->GetSourceText(), CString("A\r\nB"));
  EXPECT_TRUE(m_editor->IsWindowVisible());  // no button was pressed
  CRect small(0, 0, 300, 200);
  m_editor->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&small));
  EXPECT_EQ(small.Width(), CDlgFormulaEdit::kMinWidth);
  EXPECT_EQ(small.Height(), CDlgFormulaEdit::kMinHeight);
  // Growing the window grows the editor; the parameter table keeps its size.
  CRect grid0, view0, grid1, view1;
  m_editor->m_pParamGrid->GetWindowRect(&grid0);
  View()->GetWindowRect(&view0);
  m_editor->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE);
  m_editor->m_pParamGrid->GetWindowRect(&grid1);
  View()->GetWindowRect(&view1);
  EXPECT_EQ(grid1.Size(), grid0.Size());
  EXPECT_GT(view1.Width(), view0.Width());
  EXPECT_GT(view1.Height(), view0.Height());
  m_editor->ShowWindow(SW_HIDE);
}

TEST_F(Editor, Capture) {
  CExpression* macd = Stored("MACD", 1);
  ASSERT_NE(macd, nullptr);
  ASSERT_TRUE(m_editor->LoadFormula(macd));
  m_editor->ShowWindow(SW_SHOW);
  m_editor->SetWindowPos(nullptr, 40, 40, 620, 460, SWP_NOZORDER);
  CString source = macd->GetSource();
  source += "\r\n{ 注释 } ERR:MA(CLOSE,;";
  View()->ReplaceAllText(source, FALSE);
  View()->ColourRange(0, View()->GetCharCount(), TRUE);
  Compile();  // an error: the list shows it
  EXPECT_TRUE(m_editor->m_pErrors->IsWindowVisible());
  ASSERT_GT(m_editor->m_pErrors->m_wndList.GetItemCount(), 0);
  EXPECT_EQ(m_editor->m_pErrors->m_wndList.GetItemText(0, 0).Left(7), CString("错误号:"));
  m_editor->UpdateWindow();
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(m_editor->GetSafeHwnd(), (dir + "/editor.png").c_str()));
  m_editor->ShowWindow(SW_HIDE);
}

}  // namespace

namespace {

TEST_F(Editor, TheManagerOpensItForModifyNewAndTheRequestsAndRemovesThroughIt) {
  m_manager->ShowWindow(SW_SHOW);
  CTreeCtrlFormula* page = m_manager->GetPage(0);
  CExpression* macd = Stored("MACD", 1);
  ASSERT_NE(macd, nullptr);
  page->SelectExpression(macd);
  // 修改 on MACD: the editor shows it, the manager waits.
  m_manager->SendMessage(WM_COMMAND, MAKEWPARAM(1073, BN_CLICKED), 0);
  EXPECT_TRUE(m_editor->IsWindowVisible());
  CString caption;
  m_editor->GetWindowText(caption);
  EXPECT_EQ(caption, CString("技术指标-MACD"));
  EXPECT_FALSE(m_manager->GetDlgItem(1069)->IsWindowEnabled());
  // Cancel hides it and gives the manager back.
  m_editor->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(m_editor->IsWindowVisible());
  EXPECT_TRUE(m_manager->GetDlgItem(1069)->IsWindowEnabled());
  // 新建: an empty formula of the page's category.
  m_manager->SendMessage(WM_COMMAND, MAKEWPARAM(1069, BN_CLICKED), 0);
  EXPECT_TRUE(m_editor->IsWindowVisible());
  m_editor->GetWindowText(caption);
  EXPECT_EQ(caption, CString("技术指标-新建"));
  EXPECT_EQ(m_editor->m_wMode, CDlgFormulaEdit::kModeNew);
  EXPECT_EQ(View()->GetSourceText(), CString());
  EXPECT_GE(m_editor->m_wndGroups.FindStringExact(-1, "自定义"), 0);
  m_editor->SendMessage(WM_COMMAND, IDCANCEL, 0);
  // Request 0x100 opens a formula, 0xF00 a new one for a chart.
  KqOpenExpressUseData edit(0x100);
  edit.m_pData = Stored("KDJ", 1);
  OpenExpress(0, &edit);
  m_editor->GetWindowText(caption);
  EXPECT_EQ(caption, CString("技术指标-KDJ"));
  m_editor->SendMessage(WM_COMMAND, IDCANCEL, 0);
  KqOpenExpressUseData fresh(0xF00);
  EXPECT_EQ(reinterpret_cast<CWnd*>(OpenExpress(0, &fresh)), m_editor);
  EXPECT_EQ(m_editor->m_wMode, 12);
  m_editor->SendMessage(WM_COMMAND, IDCANCEL, 0);
  // A formula deleted for good from the recycle bin leaves the store through the editor's
  // view, and a protected one whose prompt is cancelled stays.
  CValue* gone = test::AddStoreFormula(m_store, "GONE", 1, "X:C;");
  CValue* kept = test::AddStoreFormula(m_store, "KEPT", 1, "X:O;");
  kept->GetExp()->SetPWD("pw");
  page->SelectExpression(macd);
  page->AddFormula("GONE", gone);
  page->SelectExpression(macd);
  page->AddFormula("KEPT", kept);
  EXPECT_EQ(g_hFormulaSourceView, View()->GetSafeHwnd());
  auto itemOf = [&](CValue* v) { return page->FindNodeByExpression(v->GetExp(), 0)->m_hItem; };
  {
    // To the recycle bin: a protected formula asks for its password first.
    kr::UiScript script;
    script.Dialog([](HWND prompt) { ::SendMessageA(prompt, WM_COMMAND, IDCANCEL, 0); });
    page->DeleteItemEx(itemOf(kept), TRUE);
  }
  EXPECT_FALSE(page->IsInRecycleBin(itemOf(kept)));
  page->DeleteItemEx(itemOf(gone), TRUE);
  ASSERT_TRUE(page->IsInRecycleBin(itemOf(gone)));
  EXPECT_NE(Stored("GONE", 1), nullptr);
  // From the bin, for good: out of the store.
  page->DeleteItemEx(itemOf(gone), FALSE);
  EXPECT_EQ(Stored("GONE", 1), nullptr);
  EXPECT_NE(Stored("KEPT", 1), nullptr);
  m_manager->ShowWindow(SW_HIDE);
}

// The choice list under the caret: the functions holding a typed word, a formula's lines
// after its name and a dot, every function on Ctrl+Space; Enter puts the choice in, Esc
// keeps the text, typing in the list goes on in the editor; and the tip text of a word.
TEST_F(Editor, TheChoiceListOffersFunctionsAndAFormulasLinesAndPutsTheChoiceIn) {
  m_editor->ShowWindow(SW_SHOW);
  StartNew(1, "T", "");
  CScriptEditViewFormula* view = View();
  view->SetFocus();
  CRichEditCtrl& edit = view->GetRichEditCtrl();
  auto type = [&](const char* chars) {
    const long end = view->GetCharCount();
    edit.SetSel(end, end);
    for (const char* c = chars; *c; ++c) view->SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
  };
  auto items = [&] {
    std::vector<std::string> out;
    COnlineList* list = view->GetChoiceList();
    for (int i = 0; list && i < list->GetItemCount(); ++i) out.push_back(static_cast<LPCTSTR>(list->GetItemText(i, 0)));
    return out;
  };
  auto choose = [&](const std::string& text) {
    COnlineList* list = view->GetChoiceList();
    const std::vector<std::string> all = items();
    const auto it = std::find(all.begin(), all.end(), text);
    ASSERT_NE(it, all.end()) << text;
    list->SetSelectionMark(static_cast<int>(it - all.begin()));
    list->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  };

  type("X:=ma");
  ASSERT_TRUE(view->IsChoiceListVisible());
  std::vector<std::string> offered = items();
  EXPECT_NE(std::find(offered.begin(), offered.end(), "EMA"), offered.end());
  for (const std::string& name : offered) EXPECT_NE(name.find("MA"), std::string::npos) << name;
  EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
  choose("EMA");  // a function: it takes the typed word's place
  EXPECT_EQ(view->GetSourceText(), CString("X:=EMA"));
  long a = 0, b = 0;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 6);
  EXPECT_FALSE(view->IsChoiceListVisible());

  type("+KDJ.");
  offered = items();
  EXPECT_EQ(offered, (std::vector<std::string>{"D-绘图", "J-绘图", "K-绘图"}));
  choose("K-绘图");  // a line: its name goes in at the caret
  EXPECT_EQ(view->GetSourceText(), CString("X:=EMA+KDJ.K"));

  type("+MA");
  ASSERT_TRUE(view->IsChoiceListVisible());
  view->GetChoiceList()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(view->IsChoiceListVisible());
  EXPECT_EQ(view->GetSourceText(), CString("X:=EMA+KDJ.K+MA"));
  type("X");  // MAX: still a function to offer
  ASSERT_TRUE(view->IsChoiceListVisible());
  EXPECT_EQ(items(), std::vector<std::string>{"MAX"});
  // A press in the list keeps it; one elsewhere in the dialog hides it.
  auto press = [&](HWND at) {
    MSG msg{at, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2), 0, {}};
    static_cast<CWnd*>(m_editor)->PreTranslateMessage(&msg);
  };
  press(view->GetChoiceList()->GetSafeHwnd());
  EXPECT_TRUE(view->IsChoiceListVisible());
  press(m_editor->GetDlgItem(IDC_EDIT_NAME)->GetSafeHwnd());
  EXPECT_FALSE(view->IsChoiceListVisible());
  EXPECT_EQ(view->GetSourceText(), CString("X:=EMA+KDJ.K+MAX"));
  type("");
  view->ShowChoiceListAt(view->GetCaretPoint(), SW_SHOWNOACTIVATE, "MAX", TRUE, 13, 16);
  ASSERT_TRUE(view->IsChoiceListVisible());
  view->GetChoiceList()->SetFocus();
  view->GetChoiceList()->SendMessage(WM_CHAR, 'Y', 0);  // goes on in the editor
  EXPECT_EQ(view->GetSourceText(), CString("X:=EMA+KDJ.K+MAXY"));
  EXPECT_FALSE(view->IsChoiceListVisible());  // MAXY names nothing

  // Ctrl+Space on an empty line: every function, a described one as "name-description".
  type("\r");
  view->SendMessage(WM_COMMAND, 32774, 0);
  ASSERT_TRUE(view->IsChoiceListVisible());
  int functions = 0;
  for (INT_PTR i = 0; i < CExpression::m_pExternFunction->GetValueCount(); ++i)
    if (dynamic_cast<CFunExpresion*>(CExpression::m_pExternFunction->GetValueAt(i))) ++functions;
  offered = items();
  EXPECT_EQ(static_cast<int>(offered.size()), functions);
  const auto described = std::find_if(offered.begin(), offered.end(), [](const std::string& t) {
    return t.find('-') != std::string::npos;
  });
  ASSERT_NE(described, offered.end());
  const std::string name = described->substr(0, described->find('-'));
  const CString before = view->GetSourceText();
  choose(*described);
  EXPECT_EQ(view->GetSourceText(), before + name.c_str());

  // Tips: a known function's description, nothing over a word that is none.
  view->ReplaceAllText("X:=EMA(C,2);", FALSE);
  CString word;
  long ws = 0, we = 0;
  const CPoint overEma = edit.GetCharPos(4) + CPoint(1, 1);
  EXPECT_EQ(view->GetTipText(word, 0, overEma.x, overEma.y, ws, we), view->GetDescription("EMA"));
  EXPECT_FALSE(view->GetDescription("EMA").IsEmpty());
  EXPECT_EQ(word, CString("EMA"));
  EXPECT_EQ(view->GetTipText(word, 2, overEma.x, overEma.y, ws, we), CString("EMA"));
  EXPECT_EQ(ws, 3);
  EXPECT_EQ(we, 6);
  const CPoint overX = edit.GetCharPos(0) + CPoint(1, 1);
  EXPECT_TRUE(view->GetTipText(word, 0, overX.x, overX.y, ws, we).IsEmpty());
  // The mouse over EMA hands the shared tip its name and description; over X nothing.
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(overX.x, overX.y));
  EXPECT_EQ(view->m_pTip, nullptr);
  CPoint screen = overEma;
  view->ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);  // the tip opens beside the pointer
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(overEma.x, overEma.y));
  ASSERT_NE(view->m_pTip, nullptr);
  EXPECT_EQ(view->m_pTip->GetTitle(), CString("EMA"));
  EXPECT_EQ(view->m_pTip->GetText(), view->GetDescription("EMA"));
  view->HideTip();
  m_editor->ShowWindow(SW_HIDE);
}

// 函数管理: the kinds, the functions of one kind sorted by their text, a function without a
// description under its key, 插入 putting the template in and nothing for a value that is
// no function; 关闭 forgets it.
TEST_F(Editor, TheFunctionManagerListsByKindAndInsertsATemplate) {
  m_editor->ShowWindow(SW_SHOW);
  StartNew(1, "T", "X:=");
  m_editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_FUNCTION_MAN, BN_CLICKED), 0);
  CDlgFunctionMan* manager = m_editor->m_pFunctionMan;
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->IsWindowVisible());
  CString caption;
  manager->GetWindowText(caption);
  EXPECT_EQ(caption, CString("函数管理"));
  ASSERT_EQ(manager->m_wndKinds.GetItemCount(), 12);
  EXPECT_EQ(manager->m_wndKinds.GetItemText(4, 0), CString("逻辑函数"));
  EXPECT_EQ(manager->m_wndKinds.GetItemText(0, 0), CString("所有函数"));

  CMapVariabile* functions = g_pFunctionMap;
  ASSERT_NE(functions, nullptr);
  auto count = [&](int kind) {
    int n = 0;
    for (INT_PTR i = 0; i < functions->GetValueCount(); ++i)
      if (auto* fn = dynamic_cast<CFunExpresion*>(functions->GetValueAt(i)))
        if (!(fn->GetOperator() & 0x8000) && (kind == 0 || fn->IsFunType(kind))) ++n;
    return n;
  };
  EXPECT_EQ(manager->m_wndFunctions.GetItemCount(), count(0));
  for (int i = 0; i < manager->m_wndFunctions.GetItemCount(); ++i) {  // no operator among them
    auto* fn = reinterpret_cast<CFunExpresion*>(manager->m_wndFunctions.GetItemData(i));
    EXPECT_FALSE(fn->GetOperator() & 0x8000) << static_cast<LPCTSTR>(manager->m_wndFunctions.GetItemText(i, 0));
  }
  manager->m_wndKinds.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CListCtrl& list = manager->m_wndFunctions;
  ASSERT_EQ(list.GetItemCount(), count(4));
  ASSERT_GT(list.GetItemCount(), 0);
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    auto* fn = reinterpret_cast<CFunExpresion*>(list.GetItemData(i));
    ASSERT_NE(fn, nullptr);
    EXPECT_TRUE(fn->IsFunType(4)) << static_cast<LPCTSTR>(fn->GetFunName());
    const CString expected = fn->GetDescribe().IsEmpty() ? functions->GetObjectName(fn)
                                                          : fn->GetFunName() + "-" + fn->GetDescribe();
    EXPECT_EQ(list.GetItemText(i, 0), expected);
    lines.push_back(static_cast<LPCTSTR>(list.GetItemText(i, 0)));
  }
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));

  // 插入 puts the selected function's template in at the caret.
  auto* first = reinterpret_cast<CFunExpresion*>(list.GetItemData(0));
  int caret = 0;
  const CString definition = first->GetFunDefMode(&caret);
  View()->GetRichEditCtrl().SetSel(3, 3);
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CString notes;
  manager->m_wndNotes.GetWindowText(notes);
  EXPECT_EQ(notes, first->GetNotes());  // the selected function's notes (the engine gives its functions none)
  manager->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FUNCTION_INSERT, BN_CLICKED), 0);
  EXPECT_EQ(View()->GetSourceText(), CString("X:=") + definition);
  long a = 0, b = 0;
  View()->GetRichEditCtrl().GetSel(a, b);
  EXPECT_EQ(a, 3 + caret);
  // A value without the function mark puts nothing in.
  first->RemoveStyle(0x2000000);
  manager->InsertFunction(first);
  first->AddStyle(0x2000000);
  EXPECT_EQ(View()->GetSourceText(), CString("X:=") + definition);

  manager->SetWindowPos(nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  manager->UpdateWindow();
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(manager->GetSafeHwnd(), (dir + "/function_manager.png").c_str()));

  manager->SendMessage(WM_COMMAND, IDCANCEL, 0);
  kr::test::PumpPending();
  EXPECT_EQ(m_editor->m_pFunctionMan, nullptr);
  m_editor->ShowWindow(SW_HIDE);
}

}  // namespace

TEST_F(Editor, TheChoosersPopUpOverTheSourceAndPutTheChoiceIn) {
  m_editor->ShowWindow(SW_SHOW);
  StartNew(1, "T", "X:=");
  View()->GetRichEditCtrl().SetSel(3, 3);
  m_editor->SendMessage(WM_COMMAND, ID_FORMULA_INSERT_FUNCTION, 0);
  CTreeCtrlFormula* tree = m_editor->m_pPopupTree;
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->IsWindowVisible());
  EXPECT_EQ(tree->m_nKind, CTreeCtrlFormula::kKindFunctionChooser);
  CRect view, popup;
  View()->GetWindowRect(&view);
  tree->GetWindowRect(&popup);
  EXPECT_EQ(popup.left, view.left + view.Width() / 2);
  EXPECT_EQ(popup.top, view.top);
  EXPECT_EQ(popup.Height(), view.Height());
  std::vector<std::string> roots;
  for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r))
    roots.emplace_back((LPCTSTR)tree->GetItemText(r));
  EXPECT_EQ(roots, (std::vector<std::string>{"所有", "行情", "时间", "引用", "逻辑", "算术", "数学", "统计", "指标",
                                             "大盘", "常数"}));
  // Under 所有 every listed function, no operator; under 逻辑 only the logic functions.
  auto children = [&](HTREEITEM root) {
    std::vector<std::string> out;
    for (HTREEITEM c = tree->GetChildItem(root); c; c = tree->GetNextSiblingItem(c))
      out.emplace_back((LPCTSTR)tree->GetItemText(c));
    return out;
  };
  int listed = 0, logic = 0;
  for (INT_PTR i = 0; i < g_pFunctionMap->GetValueCount(); ++i)
    if (auto* fn = dynamic_cast<CFunExpresion*>(g_pFunctionMap->GetValueAt(i)); fn && !(fn->GetOperator() & 0x8000)) {
      ++listed;
      logic += fn->IsFunType(4) ? 1 : 0;
    }
  HTREEITEM all = tree->GetRootItem();
  const std::vector<std::string> everything = children(all);
  EXPECT_EQ(static_cast<int>(everything.size()), listed);
  EXPECT_EQ(static_cast<int>(children(tree->FindRootItem("逻辑")).size()), logic);
  EXPECT_TRUE(std::is_sorted(everything.begin(), everything.end()));
  tree->Expand(all, TVE_EXPAND);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../formula");
  EXPECT_TRUE(kr::display::CaptureWindow(tree->GetSafeHwnd(), (dir + "/function_chooser.png").c_str()));
  HTREEITEM cross = nullptr;
  for (HTREEITEM c = tree->GetChildItem(all); c; c = tree->GetNextSiblingItem(c))
    if (tree->GetItemText(c).Left(6) == "CROSS-" || tree->GetItemText(c) == "CROSS") cross = c;
  ASSERT_NE(cross, nullptr);
  // Its activation puts the template in at the caret; the tree hides when it loses the focus.
  tree->SelectItem(cross);
  tree->ActivateItem();
  CValue* value = nullptr;
  ASSERT_TRUE(g_pFunctionMap->Lookup("CROSS", value));
  const CString templ = static_cast<CFunExpresion*>(value)->GetFunDefMode();
  EXPECT_EQ(View()->GetSourceText(), CString("X:=") + templ);
  View()->SetFocus();
  kr::test::PumpPending();
  EXPECT_FALSE(tree->IsWindowVisible());

  // The formula chooser: the manager's pages; MACD's activation puts its body in.
  m_editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_INSERT_FORMULA, BN_CLICKED), 0);
  EXPECT_EQ(m_editor->m_pPopupTree, tree);
  EXPECT_TRUE(tree->IsWindowVisible());
  EXPECT_EQ(tree->m_nKind, CTreeCtrlFormula::kKindFormulaChooser);
  const std::string pages = test::Dump(tree, false);
  for (const char* root : {"技术指标", "条件筛选", "交易系统", "五彩Ｋ线"}) EXPECT_NE(pages.find(root), std::string::npos) << pages;
  CValue* macd = nullptr;
  ASSERT_TRUE(m_store->Lookup("MACD", 1, macd));
  CTreeGroup* node = tree->FindNodeByExpression(macd->GetExp(), 0);
  ASSERT_NE(node, nullptr);
  View()->ReplaceAllText("", FALSE);
  tree->SelectItem(node->m_hItem);
  tree->ActivateItem();
  EXPECT_NE(View()->GetSourceText().Find("DIF:EMA(CLOSE,SHORT)"), -1) << (LPCTSTR)View()->GetSourceText();
  // Asked for the functions while the formulas show, it stays as it is.
  m_editor->SendMessage(WM_COMMAND, ID_FORMULA_INSERT_FORMULA, 0);
  ASSERT_TRUE(tree->IsWindowVisible());
  m_editor->SendMessage(WM_COMMAND, ID_FORMULA_INSERT_FUNCTION, 0);
  EXPECT_EQ(tree->m_nKind, CTreeCtrlFormula::kKindFormulaChooser);
}
