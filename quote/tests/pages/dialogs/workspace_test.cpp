// The workspace manager and the recording of pages in the current workspace.
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <afxwin.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "pages/dialogs/TabGroups.h"
#include "pages/dialogs/WorkMan.h"
#include "pages/dialogs/tab_dialogs_res.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "../../dialogs/dialogs_test_support.h"

namespace {

using kr::quote::dialogs_test::BoxTexts;
using kr::quote::dialogs_test::Capture;
using kr::quote::dialogs_test::Press;

CString TableFile() { return CKqFilePath::GetPath(5) + "页面设置.cfg"; }

// Each page is a section of its own, named after the page. The shortcut is "9" and the name, so
// "P101" gets "9P101", which the page menu shows behind its tab.
void AddPage(const std::string& name, bool shown = true) {
  ::WritePrivateProfileStringA(name.c_str(), "页面ID", "26201", TableFile());
  ::WritePrivateProfileStringA(name.c_str(), "快键", ("9" + name).c_str(), TableFile());
  ::WritePrivateProfileStringA(name.c_str(), "在主菜单里显示", shown ? "1" : "0", TableFile());
}

// Reads the first column only. The row goes into wParam, while the item carries the column and the
// buffer.
std::vector<std::string> Rows(HWND dlg, int id) {
  HWND list = ::GetDlgItem(dlg, id);
  std::vector<std::string> out;
  for (int i = 0; i < (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
    char buf[256] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    ::SendMessageA(list, LVM_GETITEMTEXTA, i, (LPARAM)&item);
    out.emplace_back(buf);
  }
  return out;
}

// -1 means that no row is marked. The mark is kept apart from the selected state of the rows.
int Mark(HWND dlg, int id) { return (int)::SendMessageA(::GetDlgItem(dlg, id), LVM_GETSELECTIONMARK, 0, 0); }

// Sets both the state and the mark, since a list view holds them separately. The state change
// notifies the dialog, which then shows the pages of the chosen group.
void SelectRow(HWND dlg, int id, int row) {
  LVITEMA item{};
  item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(::GetDlgItem(dlg, id), LVM_SETITEMSTATE, row, (LPARAM)&item);
  ::SendMessageA(::GetDlgItem(dlg, id), LVM_SETSELECTIONMARK, 0, row);
}

// Renames the marked row of a list through its label editor.
void Rename(HWND dlg, int button, int list, const char* text) {
  // The button has to start the label editing first, as the edit control exists only while a label
  // is being edited.
  Press(dlg, button);
  HWND edit = (HWND)::SendMessageA(::GetDlgItem(dlg, list), LVM_GETEDITCONTROL, 0, 0);
  ASSERT_NE(edit, nullptr);
  ::SetWindowTextA(edit, text);
  ::SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  // Lets messages still waiting in the queue run, so the caller sees the list and the file after
  // the rename.
  kr::test::PumpPending();
}

// The keys of a section in file order; a section that does not exist gives an empty list.
std::vector<std::string> Keys(const char* section) {
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, GetWindowTabPath());
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.emplace_back(keys[i]);
  return out;
}

class Workspaces : public kr::quote::dialogs_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A profile of its own keeps the current group that a test sets out of the client's settings.
    profile_ = CKqFilePath::GetPath(4) + "workspace_test.ini";
    ::DeleteFileA(profile_);
    ::DeleteFileA(GetWindowTabPath());
    ::DeleteFileA(TableFile());
    // The application only borrows the string's buffer here. TearDown therefore clears the pointer
    // before the fixture's string goes away.
    app.m_pszProfileName = profile_;
  }
  void TearDown() override {
    app.m_pszProfileName = nullptr;
    for (const CString& f : {profile_, GetWindowTabPath(), TableFile()}) ::DeleteFileA(f);
    MainWindowTest::TearDown();
  }
  // The key serves as its own value; the tests look at the keys alone.
  void Write(const char* section, const char* key) {
    CWriteReadStandardConfig::WriteConfigString(section, key, key, GetWindowTabPath());
  }
  CString profile_;
};

TEST_F(Workspaces, PagesGoIntoTheCurrentGroupOnly) {
  PageDefine page;
  page.m_strName = "我的页面";
  EXPECT_EQ(AddPageToGroup(&page), 0) << "no current group";
  EXPECT_EQ(::GetFileAttributesA(GetWindowTabPath()), INVALID_FILE_ATTRIBUTES) << "and no file";
  // This entry names the current group, which decides the section that pages go into.
  app.WriteProfileString("TAB页面分组", "TAB页面分组", "盘中");
  EXPECT_EQ(AddPageToGroup(&page), 1) << "the first write makes the file";
  // Adding the same page again succeeds too, but writes the same key, so the section still holds
  // it once.
  EXPECT_EQ(AddPageToGroup(&page), 1);
  EXPECT_EQ(Keys("盘中"), (std::vector<std::string>{"我的页面"}));
  // Removing a page the group doesn't have also returns 1, so the result does not tell whether a
  // key was deleted.
  EXPECT_EQ(RemovePageFromGroup("别的页面"), 1);
  EXPECT_EQ(RemovePageFromGroup("我的页面"), 1);
  EXPECT_TRUE(Keys("盘中").empty());
}

TEST_F(Workspaces, TheManagerListsAddsRenamesAndDeletesGroupsAndTheirPages) {
  AddPage("行情A");
  AddPage("行情B");
  Write("AM", "AM");      // a group's own key names no page
  Write("AM", "行情A");
  Write("AM", "无此页");  // listed: it comes after the found page
  Write("PM", "行情B");
  CWorkMan dlg;
  kr::UiScript::ClearLog();
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Rows(h, IDC_WS_GROUPS), (std::vector<std::string>{"AM", "PM"}));
    EXPECT_EQ(Mark(h, IDC_WS_GROUPS), -1) << "no current group: the first group's pages, no group marked";
    EXPECT_EQ(Rows(h, IDC_WS_PAGES), (std::vector<std::string>{"行情A", "无此页"}));
    EXPECT_EQ(Mark(h, IDC_WS_PAGES), 0);
    // Deleting with the default answer, No, changes nothing.
    SelectRow(h, IDC_WS_GROUPS, 1);
    // The page list follows the selected group: row 1 is "PM" with its single page.
    EXPECT_EQ(Rows(h, IDC_WS_PAGES), (std::vector<std::string>{"行情B"}));
    Press(h, IDC_WS_DELETE_GROUP);
    EXPECT_EQ(Rows(h, IDC_WS_GROUPS), (std::vector<std::string>{"AM", "PM"}));
    EXPECT_EQ(Keys("PM"), (std::vector<std::string>{"行情B"}));
    // A new group: its section with its own key, its page list empty.
    Press(h, IDC_WS_ADD_GROUP);
    EXPECT_EQ(Rows(h, IDC_WS_GROUPS), (std::vector<std::string>{"AM", "PM", "Noon"}));
    EXPECT_TRUE(Rows(h, IDC_WS_PAGES).empty());
    EXPECT_EQ(Keys("Noon"), (std::vector<std::string>{"Noon"}));
    // Renaming to another group's name in another letter case is refused (the sections
    // would merge); to a new name every key moves.
    SelectRow(h, IDC_WS_GROUPS, 1);
    Rename(h, IDC_WS_RENAME_GROUP, IDC_WS_GROUPS, "am");
    // A refused name leaves the old label in the list, and the keys of both groups stay where they
    // are.
    EXPECT_EQ(Rows(h, IDC_WS_GROUPS)[1], "PM");
    EXPECT_EQ(Keys("AM"), (std::vector<std::string>{"AM", "行情A", "无此页"}));
    Rename(h, IDC_WS_RENAME_GROUP, IDC_WS_GROUPS, "Close");
    EXPECT_EQ(Rows(h, IDC_WS_GROUPS)[1], "Close");
    EXPECT_EQ(Keys("Close"), (std::vector<std::string>{"行情B"}));
    EXPECT_TRUE(Keys("PM").empty());
    SelectRow(h, IDC_WS_GROUPS, 0);
    Capture(h, "workspaces.png");
  });
  // This script serves the name dialog that opens while the first script is pressing the add
  // button, so both have to be queued before DoModal. The taken name "pm" leaves the input dialog
  // open for a second try.
  script.Dialog([&](HWND input) {  // the new group's name, first one taken in another case
    EXPECT_EQ(kr::quote::dialogs_test::Caption(input), "请输入名称...");
    ::SetDlgItemTextA(input, 10246, "pm");
    Press(input, IDOK);
    EXPECT_TRUE(::IsWindow(input));
    ::SetDlgItemTextA(input, 10246, "Noon");
    Press(input, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The boxes in order of appearance: the question before deleting "PM", the refusal of "pm" for
  // the new group, and the refusal of "am" when renaming.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"确定删除工作区 [PM] 吗？", "该命名已经存在，请重新输入",
                                                  "该命名已经存在，请重新输入"}));
}

TEST_F(Workspaces, ThePageMenuHasAColumnOfTwentyAndAChosenPageJoinsTheGroup) {
  // The names run from P101 to P145, all with three digits, so sorting them as text gives the same
  // order as by number.
  for (int i = 1; i <= 45; ++i) AddPage("P" + std::to_string(100 + i));
  AddPage("Hidden", false);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  CStringArray choices;
  // The hidden page is left out of the count.
  ASSERT_EQ(CWorkMan::BuildPageMenu(menu, choices), 45);
  std::vector<int> columns;
  // Collects the one-based positions that start a new column. With 45 pages these are 21 and 41,
  // giving columns of 20, 20 and 5.
  for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    if (menu.GetMenuState(i, MF_BYPOSITION) & MF_MENUBARBREAK) columns.push_back(i + 1);
  EXPECT_EQ(columns, (std::vector<int>{21, 41}));
  CString text;
  menu.GetMenuString(0, text, MF_BYPOSITION);
  // An entry is the running number, the page name and, behind the tab, the shortcut from the
  // page's section.
  EXPECT_EQ(text, "1、P101\t9P101");

  Write("AM", "AM");
  // The group is stored as "am" and its section is "AM"; the row is still marked, so letter case
  // does not matter.
  app.WriteProfileString("TAB页面分组", "TAB页面分组", "am");
  CWorkMan dlg;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Mark(h, IDC_WS_GROUPS), 0);
    Press(h, IDC_WS_ADD_PAGE);
    Press(h, IDC_WS_ADD_PAGE);
    // The list takes a page a second time, whereas the file below has the key just once.
    EXPECT_EQ(Rows(h, IDC_WS_PAGES), (std::vector<std::string>{"P103", "P103"}));
  });
  // One answer for each press of the add button. Choice 3 is the third page, P103.
  script.PopupMenu(3);
  script.PopupMenu(3);
  dlg.DoModal();
  EXPECT_EQ(Keys("AM"), (std::vector<std::string>{"AM", "P103"})) << "the section keeps one key";
}

}  // namespace
