// The keyboard page and "定义键盘": template files listed by their titles and loaded, saved
// and deleted by their own names, new names that are not plain file names refused, a hot
// key pressed into the definition dialog, and the start-up load of the current template.
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <afxwin.h>

#include <string>
#include <vector>

#include "KeyManager.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "dialogs/input/input_res.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "settings/KeyTemplate.h"
#include "settings/keys/KeySet.h"
#include "settings/keys/KeyboardSet.h"
#include "settings/keys/keys_res.h"
#include "../settings_support.h"

namespace {

namespace input = kr::ui::testinput;

CString Folder() { return CKqFilePath::GetPath(16); }
// True for a folder as well as for a file.
bool Exists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A template whose first function has this sprite text.
void WriteTemplate(const CString& file, const char* sprite) {
  // The key manager holds one list for the whole process. It is emptied first so that the file
  // gets just this function, and again at the end so that the next step does not start with it in
  // memory. The second argument of SaveLoad is 0 to write the file and 1 to read it.
  CKeyManager::Free();
  auto* info = new KeyPageInfo("成交明细", 0);
  info->m_strShortcut = sprite;
  CKeyManager::GetFunList()->Add(info);
  ASSERT_EQ(CKeyManager::SaveLoad(Folder() + file, 0), 1);
  CKeyManager::Free();
}

// Works on three template files, A, B.txt and C, and keeps the choice of the current template
// under a window style name of its own. A and B.txt exist when a test starts; C is left for the
// test that saves under a new name.
class KeyboardPage : public ::testing::Test {
 protected:
  void SetUp() override {
    style = GetZetPublicData()->GetWindowStyle();
    savedStyle = style->m_strName;
    // The style's name is also the name of the section where the current template is stored, so a
    // test name keeps the saved style's own section unchanged.
    style->m_strName = "键盘页测试";
    ::CreateDirectoryA(Folder(), nullptr);
    for (const char* f : {"A", "B.txt", "C"}) ::DeleteFileA(Folder() + f);
    WriteTemplate("A", "aaa");
    WriteTemplate("B.txt", "bbb");
    // The third value is the key template, the one that Current reads back.
    GetZetPublicData()->SaveColorAndKeyTemp("", "", "A");
  }
  void TearDown() override {
    ::WritePrivateProfileStringA(style->m_strName, nullptr, nullptr, WindowStyle::GetWinStyleCfg());
    // Restored only after the section has been deleted: the delete takes its section from
    // m_strName, and in the other order it would erase the settings of the saved style.
    style->m_strName = savedStyle;
    for (const char* f : {"A", "B.txt", "C"}) ::DeleteFileA(Folder() + f);
    CKeyManager::Free();
  }
  static CString Current() {
    CString c, f, k;
    GetZetPublicData()->GetColorAndKeyTemp(c, f, k);
    return k;
  }
  // Sorted, so that the comparisons do not depend on the order in which the combo box lists the
  // files.
  static std::vector<std::string> Titles(CKeyboardSet& page) {
    std::vector<std::string> t;
    for (int i = 0; i < page.m_wndTemplates.GetCount(); ++i) {
      CString s;
      page.m_wndTemplates.GetLBText(i, s);
      t.push_back((LPCSTR)s);
    }
    std::sort(t.begin(), t.end());
    return t;
  }
  static void Choose(CKeyboardSet& page, const char* title) {
    // Selecting from code sends no change notification, so the handler is called by hand
    // afterwards. A title that is not listed gives -1, which clears the selection.
    page.m_wndTemplates.SetCurSel(page.m_wndTemplates.FindStringExact(-1, title));
    page.OnTemplateChanged();
  }
  WindowStyle* style = nullptr;
  CString savedStyle;
};

TEST_F(KeyboardPage, FilesAreListedByTitleAndLoadedAndDeletedByTheirNames) {
  // Loads the current template, A, into the key manager before the page is created, as the page
  // shows the functions held there.
  LoadKeyTemplate("");
  CKeyboardSet page;
  settings_test::RunInSheet(page, IDD_KEYBOARD_SET, [&](HWND sheet) {
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"A", "B"}));
    CString shown;
    page.m_wndTemplates.GetWindowText(shown);
    EXPECT_STREQ(shown, "A") << "the current template is chosen";
    ASSERT_EQ(page.m_wndList.GetItemCount(), 1);
    EXPECT_EQ(page.m_wndList.GetItemText(0, 2), CString("aaa"));

    Choose(page, "B");
    ASSERT_EQ(page.m_wndList.GetItemCount(), 1) << "the file with its extension is loaded";
    EXPECT_EQ(page.m_wndList.GetItemText(0, 2), CString("bbb"));
    // The setting holds the file name with its extension, not the title B, as the next load needs
    // the name to find the file.
    EXPECT_EQ(Current(), CString("B.txt"));
    settings_test::Capture(sheet, "keyboard_page.png");

    page.OnDelete();
    EXPECT_FALSE(Exists(Folder() + "B.txt"));
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"A"}));
    // The row of the deleted template stays on show, because OnDelete does not go on to load
    // another one.
    EXPECT_EQ(page.m_wndList.GetItemCount(), 1) << "deleting reloads nothing";
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
}

TEST_F(KeyboardPage, SaveAsRefusesAListedNameAndAPathAndSaveWritesTheShownFile) {
  LoadKeyTemplate("");
  CKeyboardSet page;
  settings_test::RunInSheet(page, IDD_KEYBOARD_SET, [&](HWND sheet) {
    // The three answers are queued in advance and used up one for each of the OnSaveAs calls
    // below.
    kr::UiScript script;
    // A listed name: the input dialog itself says so and stays until it is cancelled.
    script.Dialog([](HWND input) {
      ::SetDlgItemTextA(input, IDC_INPUT_TEXT, "A");
      ::SendMessageA(input, WM_COMMAND, IDOK, 0);
    });
    // The file behind a title.
    script.Dialog([](HWND input) {
      ::SetDlgItemTextA(input, IDC_INPUT_TEXT, "B.txt");
      ::SendMessageA(input, WM_COMMAND, IDOK, 0);
    });
    // A name that would leave the keyboard folder.
    script.Dialog([](HWND input) {
      ::SetDlgItemTextA(input, IDC_INPUT_TEXT, "..\\x");
      ::SendMessageA(input, WM_COMMAND, IDOK, 0);
    });
    kr::UiScript::ClearLog();
    page.OnSaveAs();
    page.OnSaveAs();
    page.OnSaveAs();
    const auto log = kr::UiScript::LogLines();
    std::string all;
    for (const auto& l : log) all += l + "\n";
    size_t taken = 0;
    // Counts the refusals: one for A, which is a listed title, and one for B.txt, which is listed
    // as B but is the name of an existing file. Checking titles alone would let the second through
    // and overwrite that file.
    for (size_t at = all.find("该命名已经存在"); at != std::string::npos; at = all.find("该命名已经存在", at + 1)) ++taken;
    EXPECT_EQ(taken, 2u) << all;
    EXPECT_NE(all.find("不能作为键盘名称"), std::string::npos) << all;
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"A", "B"}));
    // From the keyboard folder this name would lead to the folder above, so the path itself and
    // GetPath(4) are both checked for a stray file.
    EXPECT_FALSE(Exists(Folder() + "..\\x"));
    EXPECT_FALSE(Exists(CKqFilePath::GetPath(4) + "x"));

    // A new name is written at once and becomes current.
    script.Dialog([](HWND input) {
      ::SetDlgItemTextA(input, IDC_INPUT_TEXT, "C");
      ::SendMessageA(input, WM_COMMAND, IDOK, 0);
    });
    page.OnSaveAs();
    EXPECT_TRUE(Exists(Folder() + "C"));
    EXPECT_EQ(Current(), CString("C"));

    // Saving while a name is shown asks nothing.
    auto* info = reinterpret_cast<KeyPageInfo*>(page.m_wndList.GetItemData(0));
    info->m_strShortcut = "ccc";
    kr::UiScript::ClearLog();
    page.OnSave();
    EXPECT_TRUE(kr::UiScript::LogLines().empty());
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  // Reading the file replaces the list in memory, so "ccc" below can only have come from the disk.
  ASSERT_EQ(CKeyManager::SaveLoad(Folder() + "C", 1), 1);
  ASSERT_EQ(CKeyManager::GetFunList()->GetSize(), 1);
  EXPECT_EQ((*CKeyManager::GetFunList())[0]->m_strShortcut, CString("ccc"));
}

TEST_F(KeyboardPage, StartUpLoadsOnlyAPlainFileName) {
  // What the key manager holds after the load: the file's function, the one it had, or
  // nothing (a plain name of no file is loaded, and loading empties the list first).
  struct Row {
    // "B" is a plain name, but the file is B.txt, so the load leaves an empty list. The last four
    // names hold a separator, a drive prefix or a control character; they are refused before
    // anything is emptied, and the old function remains.
    const char* current;
    const char* after;
  } rows[] = {{"A", "成交明细"}, {"B.txt", "成交明细"}, {"B", ""},        {"..\\A", "留下"},
              {"x/A", "留下"},  {"C:A", "留下"},      {"a\tb", "留下"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.current);
    GetZetPublicData()->SaveColorAndKeyTemp("", "", r.current);
    CKeyManager::Free();
    // The marker function tells a refused name from a load that found nothing: the first leaves it
    // in the list, the second removes it.
    CKeyManager::GetFunList()->Add(new KeyPageInfo("留下", 0));
    LoadKeyTemplate("");
    const auto* list = CKeyManager::GetFunList();
    EXPECT_EQ(list->GetSize() > 0 ? std::string((LPCSTR)(*list)[0]->m_strName) : std::string(), r.after);
  }
}

TEST(KeySetDialog, ShiftOrCtrlWithANamedKeyWritesTheHotKeyAndAltAloneLeavesIt) {
  KeyPageInfo info("分价表", 1);
  info.m_key.StrToKey("Ctrl+A");
  info.m_strShortcut = "FJB";
  CKeySet dlg(nullptr);
  dlg.m_strName = info.m_strName;
  // The dialog edits this record in place, so the checks after DoModal look at info itself.
  dlg.m_pInfo = &info;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(dlg.GetDlgItem(IDC_KEY_SET_NAME)->GetWindowTextLength() > 0, true);
    CString text;
    dlg.GetDlgItemText(IDC_KEY_SET_HOTKEY, text);
    EXPECT_STREQ(text, "Ctrl+A");
    dlg.GetDlgItem(IDC_KEY_SET_HOTKEY)->SetFocus();
    input::KeyDown(VK_MENU);
    input::PressKey('Q');
    input::KeyUp(VK_MENU);
    // Keystrokes are queued, so they must be delivered before the text of the edit means anything.
    settings_test::DeliverThroughWindows();
    dlg.GetDlgItemText(IDC_KEY_SET_HOTKEY, text);
    EXPECT_STREQ(text, "Ctrl+A") << "Alt alone leaves it";
    input::KeyDown(VK_SHIFT);
    input::PressKey(VK_F5);
    input::KeyUp(VK_SHIFT);
    settings_test::DeliverThroughWindows();
    dlg.GetDlgItemText(IDC_KEY_SET_HOTKEY, text);
    EXPECT_STREQ(text, "Shift+F5");
    settings_test::Capture(h, "key_set.png");
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(info.m_key.GetStringByKeys(), CString("Shift+F5"));
  // A new hot key must not disturb the sprite text, which belongs to the same record.
  EXPECT_EQ(info.m_strShortcut, CString("FJB"));
}

}  // namespace
