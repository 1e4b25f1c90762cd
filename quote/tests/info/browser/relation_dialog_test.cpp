// The browser's association strings dialog: the caller's pair stored as it opens, adding
// (a name again replaces its template; the list stays as it opened), deleting with and
// without a selection, the template of a chosen name, and OK with an empty template.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>

#include "../../bars/bars_fixture.h"
#include "KqFilePath.h"
#include "info/browser/KqIERelationStrSetDlg.h"
#include "info/browser/relation_res.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

std::string Stored(const char* name) { return (LPCSTR)CKqIERelationStrSetDlg::StoredTemplate(name); }

std::string Boxes() {
  std::string out;
  for (const std::string& l : ::kr::UiScript::LogLines())
    if (l.find("MessageBox") != std::string::npos) out += l + "\n";
  return out;
}

TEST(RelationDialog, AddDeleteChooseAndOk) {
  barstest::FrameWindows w;
  ASSERT_NO_FATAL_FAILURE(w.Open());
  CWinApp* app = AfxGetApp();
  // The program's profile, as its start-up names it.
  static const CString profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
  app->m_pszProfileName = profile;
  app->WriteProfileString(CKqIERelationStrSetDlg::kSection, nullptr, nullptr);
  app->WriteProfileString(CKqIERelationStrSetDlg::kSection, "行情", "http://info.test/q/%s.htm");
  IERelationString pair{"资料", "http://info.test/f10/%s.htm"};
  CKqIERelationStrSetDlg dlg(w.main);
  dlg.m_pRelation = &pair;
  ASSERT_TRUE(dlg.Create(CKqIERelationStrSetDlg::IDD, w.main));
  EXPECT_EQ(Stored("资料"), "http://info.test/f10/%s.htm") << "the caller's pair is stored as the dialog opens";
  ASSERT_EQ(dlg.m_wndName.GetCount(), 2);
  auto press = [&](int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg.m_hWnd, id)); };

  // Adding: empty fields are refused; a name again replaces its template, the list stays.
  struct Add {
    const char *name, *text, *box;
  } adds[] = {{"", "x", "\"关联名称\"不能为空!"}, {"新闻", "", "\"关联字串\"不能为空!"},
              {"行情", "http://info.test/quote/%s", "加入成功!"}, {"新闻", "http://info.test/n/%s", "加入成功!"}};
  for (const Add& a : adds) {
    ::kr::UiScript::ClearLog();
    dlg.m_wndName.SetWindowText(a.name);
    dlg.m_wndText.SetWindowText(a.text);
    press(IDC_RELATION_ADD);
    EXPECT_NE(Boxes().find(a.box), std::string::npos) << a.box << Boxes();
  }
  EXPECT_EQ(Stored("行情"), "http://info.test/quote/%s");
  EXPECT_EQ(Stored("新闻"), "http://info.test/n/%s");
  EXPECT_EQ(dlg.m_wndName.GetCount(), 2) << "the new name shows the next time";

  // Choosing a name shows its template; deleting without a selection only clears.
  dlg.m_wndName.SetCurSel(dlg.m_wndName.FindStringExact(-1, "行情"));
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELATION_NAME, CBN_SELCHANGE), (LPARAM)dlg.m_wndName.m_hWnd);
  CString text;
  dlg.m_wndText.GetWindowText(text);
  EXPECT_STREQ(text, "http://info.test/quote/%s");
  press(IDC_RELATION_DELETE);
  EXPECT_EQ(Stored("行情"), "") << "the selected name is removed";
  EXPECT_EQ(dlg.m_wndName.GetCount(), 1);
  dlg.m_wndName.SetCurSel(-1);
  dlg.m_wndName.SetWindowText("资料");
  dlg.m_wndText.SetWindowText("still");
  press(IDC_RELATION_DELETE);
  dlg.m_wndText.GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(Stored("资料"), "http://info.test/f10/%s.htm") << "nothing selected: nothing removed";

  // OK with an empty template: the profile stays, the pair takes the shown texts.
  dlg.m_wndName.SetWindowText("资料");
  dlg.m_wndText.SetWindowText("");
  press(IDOK);
  EXPECT_STREQ(pair.name, "资料");
  EXPECT_TRUE(pair.text.IsEmpty());
  EXPECT_EQ(Stored("资料"), "http://info.test/f10/%s.htm");
  if (::IsWindow(dlg.m_hWnd)) dlg.DestroyWindow();
  w.Close();
}

}  // namespace
