// The shortcut dialog and its key capture edit: keystrokes to the sets' text form, key names
// read back to their codes, and the sets of a fixture file shown, re-bound, saved and copied
// with the file's fixed set and current set left as they are.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "settings/keys/DlgShortKey.h"
#include "settings/keys/KeyEdit.h"
#include "settings/keys/ShortKeyMap.h"
#include "settings/keys/keys_res.h"
#include "../settings_support.h"

namespace {

namespace input = kr::ui::testinput;

// The path is the one the dialog itself uses, so a fixture written here is what the dialog opens.
CString IniPath() { return CDlgShortKey::FilePath(); }

// The file is written directly and not through the profile calls, so the cached copy is dropped
// first; otherwise the dialog could be shown the sets of the test before.
void WriteIni(const std::string& text) {
  ::CreateDirectoryA(CKqFilePath::GetPath(4), nullptr);
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath());
  CFile f;
  ASSERT_TRUE(f.Open(IniPath(), CFile::modeCreate | CFile::modeWrite));
  f.Write(text.data(), (UINT)text.size());
  f.Close();
}

std::string Ini() { return settings_test::Contents(IniPath()); }

using settings_test::DeliverThroughWindows;

TEST(KeyCodeToName, EveryNamedCodeReadsBackAndOthersHaveNoName) {
  int named = 0;
  // Tries each possible virtual key code. A code may go without a name, but a name that is given
  // must lead back to the same code, or a saved binding would be read as another key.
  for (UINT code = 0; code < 256; ++code) {
    CString name;
    if (!KeyCodeToName(code, name)) continue;
    ++named;
    EXPECT_EQ(KeyNameToCode(name), (int)code) << (LPCSTR)name;
  }
  // Digits, letters, keypad digits and F1 to F12, 58 in all.
  EXPECT_EQ(named, 10 + 26 + 10 + 12);
  CString name;
  // Several of these lie just outside a named range: 0x2F comes before '0', 0x5B after 'Z' and F13
  // after F12, so a range test that is off by one shows up here.
  for (UINT code : {(UINT)VK_RETURN, (UINT)VK_ESCAPE, (UINT)VK_CONTROL, 0x7Cu /* F13 */, (UINT)VK_OEM_1, 0x2Fu, 0x5Bu})
    EXPECT_FALSE(KeyCodeToName(code, name)) << code;
}

// Puts the capture edit in a real frame window, since it reacts to key messages that reach it
// through the focus.
class KeyCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A frame window deletes its own object when the window is destroyed, so TearDown calls
    // DestroyWindow and there is no delete. The edit is a member, and just its window goes with
    // the frame.
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "capture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 120)));
    // Read-only, so typed characters do not enter the text by themselves and what is shown comes
    // from the key handling.
    ASSERT_TRUE(edit.Create(ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30),
                            frame, IDC_SHORTKEY_EDIT));
    edit.SetFocus();
    DeliverThroughWindows();
  }
  void TearDown() override { frame->DestroyWindow(); }
  std::string Text() const {
    CString t;
    edit.GetWindowText(t);
    return (LPCSTR)t;
  }
  CFrameWnd* frame = nullptr;
  CKeyEdit edit;
};

TEST_F(KeyCapture, KeystrokesShowTheirCombinationOrLeaveTheSavedText) {
  struct Row {
    const char* what;
    std::vector<UINT> held;
    UINT key;              // 0: the held keys alone
    const char* whileHeld;  // the text with every key still down; null: not looked at
    const char* after;      // the text once every key is up
    // Modifiers are joined by plus signs and a colon comes before the key, so Ctrl, Shift and K
    // give "Ctrl+Shift:K". A modifier alone is shown while it is down, but the saved text returns
    // on release. Alt+A arrives as a system key and is passed on, while with Ctrl held as well
    // Windows sends ordinary key messages, so Ctrl+Alt+A is captured.
    std::vector<UINT> passed;
  } rows[] = {
      {"Ctrl+Shift+K", {VK_CONTROL, VK_SHIFT}, 'K', nullptr, "Ctrl+Shift:K", {}},
      {"F12", {}, VK_F12, nullptr, "F12", {}},
      {"keypad 3", {}, VK_NUMPAD3, nullptr, "NUM3", {}},
      {"Ctrl alone", {VK_CONTROL}, 0, "Ctrl", "Ctrl:A", {}},
      {"Enter", {}, VK_RETURN, nullptr, "Ctrl:A", {}},
      {"Escape", {}, VK_ESCAPE, nullptr, "Ctrl:A", {}},
      {"Alt+A, a system key", {VK_MENU}, 'A', nullptr, "Ctrl:A", {VK_MENU, 'A'}},
      {"Ctrl+Alt+A", {VK_CONTROL, VK_MENU}, 'A', nullptr, "Ctrl+Alt:A", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from the same saved text, so "Ctrl:A" afterwards means that the keystroke
    // changed nothing.
    edit.SetKeyText("Ctrl:A");
    for (UINT k : r.held) input::KeyDown(k);
    if (r.key) input::KeyDown(r.key);
    std::vector<UINT> passed = DeliverThroughWindows();
    if (r.whileHeld) { EXPECT_EQ(Text(), r.whileHeld); }
    if (r.key) input::KeyUp(r.key);
    // The modifiers go up in the reverse order of pressing and after the main key, so the
    // combination is complete when the key itself is released.
    for (auto k = r.held.rbegin(); k != r.held.rend(); ++k) input::KeyUp(*k);
    std::vector<UINT> more = DeliverThroughWindows();
    // Key-downs can be passed on in either delivery, so both lists are joined before the
    // comparison.
    passed.insert(passed.end(), more.begin(), more.end());
    EXPECT_EQ(Text(), r.after);
    EXPECT_EQ(passed, r.passed) << "the key-downs that went on to the edit and its parent";
  }
}

// The dialog on a fixture file: "Mine" is current, "Locked" fixed.
class ShortKeyDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entries of Mine are out of numerical order and 7 is empty, which lets the tests see that
    // the list keeps file order and leaves out entries without a key.
    WriteIni(
        "[Config]\r\nCurrentSet=Mine\r\n[Mine]\r\n3=Ctrl:A\r\n7=\r\n1=F5\r\n"
        "[Locked]\r\nFixed=1\r\n4=Shift:B\r\n");
    g_ShortKeyMap.Load("");  // as start-up leaves it: the functions' descriptions
  }
  void TearDown() override {
    // The map is global, so it is put back to an empty one for the tests that follow.
    g_ShortKeyMap = ShortKeyMap();
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath());
    ::DeleteFileA(IniPath());
  }
  // The script runs act from inside DoModal, on the live dialog. Each act has to end the dialog
  // itself, or DoModal does not return.
  void Run(const std::function<void(CDlgShortKey&)>& act, const char* capture = nullptr) {
    CDlgShortKey dlg(nullptr);
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      act(dlg);
      if (capture) settings_test::Capture(h, capture);
    });
    dlg.DoModal();
  }
  // Gives a row as number, description and key text, for example "3|Ctrl+A|Ctrl:A". The
  // description is a name of the function and may look like a key, but the binding is the last
  // part.
  static std::vector<std::string> Rows(CDlgShortKey& dlg) {
    std::vector<std::string> rows;
    for (int i = 0; i < dlg.m_wndList.GetItemCount(); ++i)
      rows.push_back(std::to_string(dlg.m_wndList.GetItemData(i)) + "|" + (LPCSTR)dlg.m_wndList.GetItemText(i, 0) +
                     "|" + (LPCSTR)dlg.m_wndList.GetItemText(i, 1));
    return rows;
  }
  static void Choose(CDlgShortKey& dlg, const char* set) {
    // As this sends no change notification, the handler has to be called next to load the rows of
    // the set.
    dlg.m_wndSets.SetCurSel(dlg.m_wndSets.FindStringExact(-1, set));
    dlg.OnSetChanged();
  }
};

TEST_F(ShortKeyDialog, TheCurrentSetIsShownAndABindingIsPressedInAndSaved) {
  const std::string before = Ini();
  Run(
      [&](CDlgShortKey& dlg) {
        ASSERT_EQ(dlg.m_wndSets.GetCount(), 2);
        CString shown;
        dlg.m_wndSets.GetWindowText(shown);
        EXPECT_STREQ(shown, "Mine");
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"3|Ctrl+A|Ctrl:A", "1|Ctrl+Shift+Alt+F1|F5"}))
            << "the empty entry is not listed";
        dlg.BeginEdit(0, 0);
        EXPECT_FALSE(dlg.m_wndEdit.IsWindowVisible()) << "the description is not edited";
        dlg.BeginEdit(0, 1);
        ASSERT_TRUE(dlg.m_wndEdit.IsWindowVisible());
        EXPECT_EQ(::GetFocus(), dlg.m_wndEdit.m_hWnd);
        // In a dialog these two keys normally mean Cancel and OK, so the edit must keep them from
        // reaching the dialog.
        input::PressKey(VK_ESCAPE);
        input::PressKey(VK_RETURN);
        DeliverThroughWindows();
        EXPECT_TRUE(dlg.m_wndEdit.IsWindowVisible()) << "Escape and Enter in the edit close nothing";
        input::KeyDown(VK_CONTROL);
        input::KeyDown(VK_SHIFT);
        input::PressKey('K');
        input::KeyUp(VK_SHIFT);
        input::KeyUp(VK_CONTROL);
        DeliverThroughWindows();
        dlg.m_wndSets.SetFocus();  // the edit loses the focus: the cell takes its text
        DeliverThroughWindows();
        EXPECT_FALSE(dlg.m_wndEdit.IsWindowVisible());
        EXPECT_EQ(dlg.m_wndList.GetItemText(0, 1), CString("Ctrl+Shift:K"));
        EXPECT_EQ(Ini(), before) << "nothing is written before Apply";
        settings_test::Capture(dlg.m_hWnd, "short_key_dialog.png");
        // The set is saved before the dialog is cancelled, so the checks below also show that
        // Cancel does not take back a set already saved.
        dlg.SaveSet();
        dlg.EndDialog(IDCANCEL);
      });
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath());
  // Ini reads the bytes of the file itself, so the profile cache is flushed just before.
  const std::string after = Ini();
  EXPECT_NE(after.find("3=Ctrl+Shift:K"), std::string::npos) << after;
  EXPECT_NE(after.find("CurrentSet=Mine"), std::string::npos);
  EXPECT_NE(after.find("7="), std::string::npos) << "the unlisted entry stays";
  // A fresh map reads the file again, which proves that the text form written by the dialog is the
  // one the shortcut lookup understands.
  ShortKeyMap map;
  ASSERT_EQ(map.Load(""), 1);
  const auto* k = map.BindingsOf('K');
  ASSERT_TRUE(k && k->size() == 1u) << "the saved value is one the map reads";
  EXPECT_EQ((*k)[0].nModifiers, ShortKeyRecord::kCtrl | ShortKeyRecord::kShift);
}

TEST_F(ShortKeyDialog, AFixedSetIsNeitherEditedNorSavedButCopiesIntoAnEditableSet) {
  kr::UiScript::ClearLog();
  Run([&](CDlgShortKey& dlg) {
    Choose(dlg, "Locked");
    EXPECT_EQ(dlg.m_nFixed, 1);
    EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"4|Shift+A|Shift:B"}));
    dlg.BeginEdit(0, 1);
    EXPECT_FALSE(dlg.m_wndEdit.IsWindowVisible());
    // Changes the row behind the back of the edit, so that SaveSet has to refuse by itself and
    // does not merely find nothing changed. The same text later shows that the copy is taken from
    // the list and not from the file.
    dlg.m_wndList.SetItemText(0, 1, "F9");
    dlg.SaveSet();
    EXPECT_EQ(Ini().find("4=F9"), std::string::npos) << "a fixed set is not saved";

    struct Refused {
      const char* name;
      const char* box;
    } refused[] = {
        {"", "请输入新建快捷键分组的名字！"},
        {"[a]", "请输入新建快捷键分组的名字！"},
        {"mine", "该快捷键分组的名字已经使用！"},
    };
    for (const Refused& r : refused) {
      SCOPED_TRACE(r.name);
      kr::UiScript::ClearLog();
      dlg.SetDlgItemText(IDC_SHORTKEY_NEWNAME, r.name);
      dlg.OnNewSet();
      const auto log = kr::UiScript::LogLines();
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find(r.box), std::string::npos) << log[0];
    }
    EXPECT_EQ(dlg.m_wndSets.GetCount(), 2);

    dlg.SetDlgItemText(IDC_SHORTKEY_NEWNAME, "Copy");
    // Creates the set from the rows on show, selects it and leaves the dialog in the editable
    // state, although the source set was fixed.
    dlg.OnNewSet();
    CString shown;
    dlg.m_wndSets.GetWindowText(shown);
    EXPECT_STREQ(shown, "Copy");
    EXPECT_EQ(dlg.m_nFixed, 0);
    dlg.BeginEdit(0, 1);
    EXPECT_TRUE(dlg.m_wndEdit.IsWindowVisible()) << "the copy is editable";
    dlg.EndDialog(IDCANCEL);
  });
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath());
  // The reads below use an empty default, so an entry that does not exist comes back as empty
  // text.
  CString fixed, copied, current;
  ::GetPrivateProfileStringA("Copy", "Fixed", "", fixed.GetBuffer(16), 16, IniPath());
  fixed.ReleaseBuffer();
  ::GetPrivateProfileStringA("Copy", "4", "", copied.GetBuffer(32), 32, IniPath());
  copied.ReleaseBuffer();
  ::GetPrivateProfileStringA("Config", "CurrentSet", "", current.GetBuffer(32), 32, IniPath());
  current.ReleaseBuffer();
  EXPECT_STREQ(fixed, "") << "the copy has no Fixed entry";
  EXPECT_STREQ(copied, "F9") << "the list as shown";
  EXPECT_STREQ(current, "Mine") << "choosing a set does not make it current";
}

TEST_F(ShortKeyDialog, WithoutTheFileEverythingIsEmptyAndNothingIsWritten) {
  ::DeleteFileA(IniPath());
  // Even SaveSet followed by OK must not create the file when there is no set to save.
  Run([&](CDlgShortKey& dlg) {
    EXPECT_EQ(dlg.m_wndSets.GetCount(), 0);
    EXPECT_EQ(dlg.m_wndList.GetItemCount(), 0);
    dlg.SaveSet();
    dlg.EndDialog(IDOK);
  });
  EXPECT_EQ(::GetFileAttributesA(IniPath()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
