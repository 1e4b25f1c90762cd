// The main frame's keys: the quick-hide hot key by test input, and the order in which the
// pre-translation offers a key to the views, the shortcut map and the accelerators.
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KqTools.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "app/Quoteboard_res.h"
#include "kr/ui_testinput.h"
#include "mainframe_fixture.h"

namespace kr::quote::test {
namespace {

namespace ti = kr::ui::testinput;

TEST(MainFrameHotKey, SettingValueGivesModifiersAndKey) {
  struct {
    long value;
    UINT mods, vk;
  } rows[] = {
      {122, MOD_CONTROL, VK_F11},                      // F11 alone gets Ctrl
      {0x10000 | 0x40000 | 'H', MOD_ALT | MOD_SHIFT, 'H'},
      {0x40000 | 'H', MOD_ALT, 'H'},
      {0x10000 | 'H', MOD_SHIFT, 'H'},
      {0x20000 | 0x10000 | 'Q', MOD_CONTROL | MOD_SHIFT, 'Q'},
      {0x20000 | 0x40000 | VK_F11, MOD_CONTROL | MOD_ALT, VK_F11},
      {'Z', 0, 'Z'},                                   // no modifier bits, not F11
  };
  for (auto& r : rows) {
    kr::quote::HotKeyChoice k = kr::quote::HotKeyFromSetting(r.value);
    EXPECT_EQ(k.modifiers, r.mods) << std::hex << r.value;
    EXPECT_EQ(k.vk, r.vk) << std::hex << r.value;
  }
}

void Chord(std::initializer_list<UINT> mods, UINT vk) {
  for (UINT m : mods) ti::KeyDown(m);
  ti::PressKey(vk);
  for (UINT m : mods) ti::KeyUp(m);
  kr::test::PumpPending();
}

TEST_F(MainFrameTest, CtrlF11HidesAndRestoresTheFrame) {
  ASSERT_TRUE(frame->IsWindowVisible());
  Chord({VK_CONTROL}, VK_F11);
  EXPECT_FALSE(frame->IsWindowVisible());
  // The plain key is not the chord.
  ti::PressKey(VK_F11);
  kr::test::PumpPending();
  EXPECT_FALSE(frame->IsWindowVisible());
  Chord({VK_CONTROL}, VK_F11);
  EXPECT_TRUE(frame->IsWindowVisible());
  // Another id is not the quick hide.
  frame->SendMessage(WM_HOTKEY, 1234, 0);
  EXPECT_TRUE(frame->IsWindowVisible());
}

// Setting 26228 chooses the chord when the settings are applied again.
TEST_F(MainFrameTest, TheChordFollowsItsSetting) {
  if (!GetZetPublicData()->GetSettingProperty(26228)) GetZetPublicData()->Init();
  ZetSettingProperty* key = GetZetPublicData()->GetSettingProperty(26228);
  ZetSettingProperty* notice = GetZetPublicData()->GetSettingProperty(26213);
  ASSERT_TRUE(key && notice);
  CString oldKey = key->m_strValue, oldNotice = notice->m_strValue;
  key->m_strValue.Format("%d", 0x10000 | 0x40000 | 'H');
  notice->m_strValue = "0";
  frame->ApplySettings();

  Chord({VK_CONTROL}, VK_F11);
  EXPECT_TRUE(frame->IsWindowVisible());
  Chord({VK_MENU, VK_SHIFT}, 'H');
  EXPECT_FALSE(frame->IsWindowVisible());
  Chord({VK_MENU, VK_SHIFT}, 'H');
  EXPECT_TRUE(frame->IsWindowVisible());

  key->m_strValue = oldKey;
  notice->m_strValue = oldNotice;
  frame->ApplySettings();
}

TEST_F(MainFrameTest, TheQuickHideChordIsTheFramesAlone) {
  // Without setting 26228 the frame holds Ctrl+F11; a second owner in the session is refused.
  EXPECT_FALSE(::RegisterHotKey(nullptr, 1, MOD_CONTROL, VK_F11));
}

MSG Key(HWND h, UINT message, UINT vk) { return MSG{h, message, vk, 0x00010001, 0, {0, 0}}; }

TEST_F(MainFrameTest, PreTranslationOrder) {
  RecordingChild* child = AddChild();
  ASSERT_TRUE(child);
  HWND target = child->view->m_hWnd;

  // F10 as WM_KEYDOWN without Ctrl or Alt: to the active view, and consumed.
  MSG f10 = Key(target, WM_KEYDOWN, VK_F10);
  EXPECT_TRUE(frame->PreTranslateMessage(&f10));
  ASSERT_EQ(child->view->keys.size(), 1u);
  EXPECT_EQ(child->view->keys[0].message, (UINT)WM_KEYDOWN);
  EXPECT_EQ(child->view->keys[0].wParam, (WPARAM)VK_F10);

  // F10 as the system gives it (WM_SYSKEYDOWN) is not the view's.
  child->view->keys.clear();
  MSG sysF10 = Key(target, WM_SYSKEYDOWN, VK_F10);
  frame->PreTranslateMessage(&sysF10);
  EXPECT_TRUE(child->view->keys.empty());

  // Ctrl+Alt+Shift+Backspace is swallowed before anything sees it.
  ti::KeyDown(VK_CONTROL);
  ti::KeyDown(VK_MENU);
  ti::KeyDown(VK_SHIFT);
  kr::test::PumpPending();
  MSG back = Key(target, WM_KEYDOWN, VK_BACK);
  EXPECT_TRUE(frame->PreTranslateMessage(&back));
  // Ctrl+Alt+Shift+Enter switches the page's settings: its message box runs a loop of its
  // own, which hands the view the modifiers' presses.
  MSG enter = Key(target, WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(frame->PreTranslateMessage(&enter));
  child->view->keys.clear();
  // With the modifiers down, F10 is not the view's either.
  MSG f10mods = Key(target, WM_KEYDOWN, VK_F10);
  frame->PreTranslateMessage(&f10mods);
  EXPECT_TRUE(child->view->keys.empty());
  ti::KeyUp(VK_SHIFT);
  ti::KeyUp(VK_MENU);
  ti::KeyUp(VK_CONTROL);
  kr::test::PumpPending();
  child->view->keys.clear();

  // Outside the keyboard range nothing is taken.
  MSG move = {target, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(frame->PreTranslateMessage(&move));
}

// The chord after a menu item's tab ("Ctrl+R", "Alt+0", "Shift+F1") as its modifier keys and
// key; false for what is no single chord ("键盘精灵+Ctrl", "Esc", "Enter").
bool ParseChord(const std::string& text, std::vector<UINT>& mods, UINT& vk) {
  mods.clear();
  std::string rest = text;
  for (;;) {
    size_t plus = rest.find('+');
    if (plus == std::string::npos) break;
    std::string mod = rest.substr(0, plus);
    if (mod == "Ctrl") mods.push_back(VK_CONTROL);
    else if (mod == "Alt") mods.push_back(VK_MENU);
    else if (mod == "Shift") mods.push_back(VK_SHIFT);
    else return false;
    rest = rest.substr(plus + 1);
  }
  if (mods.empty()) return false;
  if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9'))) {
    vk = (UINT)rest[0];
    return true;
  }
  if (rest.size() >= 2 && rest[0] == 'F') {
    vk = VK_F1 + (UINT)std::atoi(rest.c_str() + 1) - 1;
    return vk >= VK_F1 && vk <= VK_F12;
  }
  return false;
}

// Every "\tChord" of a menu, with its command, the submenus' included.
void CollectChords(HMENU m, std::map<std::string, std::set<UINT>>& out) {
  for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
    if (HMENU sub = ::GetSubMenu(m, i)) {
      CollectChords(sub, out);
      continue;
    }
    char text[256] = {};
    ::GetMenuStringA(m, (UINT)i, text, sizeof text, MF_BYPOSITION);
    const char* tab = std::strchr(text, '\t');
    if (tab) out[tab + 1].insert(::GetMenuItemID(m, i));
  }
}

// What a trader reads beside a menu item is what pressing it does: every chord the shipped
// menus show, pressed on a page, reaches the page frame as that item's command, and Ctrl+X
// and Ctrl+Z typed into an edit box stay its cut and undo.
TEST_F(MainFrameTest, EveryChordTheMenusShowReachesItsCommand) {
  ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  std::map<std::string, std::set<UINT>> chords;
  for (UINT id = 10000; id < 52000; ++id)
    if (HMENU m = g_ResManager.LoadMenuHandle(id)) {
      CollectChords(m, chords);
      ::DestroyMenu(m);
    }
  g_ResManager.ReleaseResHandle();
  frame->m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  ASSERT_TRUE(frame->m_hAccelTable);
  RecordingChild* child = AddChild();
  ASSERT_TRUE(child);
  int pressed = 0;
  for (const auto& [text, ids] : chords) {
    std::vector<UINT> mods;
    UINT vk = 0;
    if (!ParseChord(text, mods, vk)) continue;
    SCOPED_TRACE(text);
    // One chord, one command: two menus giving one chord two meanings could not both hold.
    ASSERT_EQ(ids.size(), 1u);
    if (text == "Ctrl+F11") continue;  // the quick-hide hot key, above
    for (UINT m : mods) ti::KeyDown(m);
    kr::test::PumpPending();
    child->seen.clear();
    child->commands.clear();
    MSG key = Key(child->view->m_hWnd, mods[0] == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN, vk);
    EXPECT_TRUE(frame->PreTranslateMessage(&key));
    kr::test::PumpPending();
    bool reached = false;
    for (const Seen& s : child->seen) reached |= s.message == WM_COMMAND && LOWORD(s.wParam) == *ids.begin();
    for (UINT c : child->commands) reached |= c == *ids.begin();
    EXPECT_TRUE(reached) << "command " << *ids.begin();
    for (UINT m : mods) ti::KeyUp(m);
    kr::test::PumpPending();
    ++pressed;
  }
  EXPECT_GE(pressed, 15) << "the menus show their chords";

  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), child, 4001));
  ti::KeyDown(VK_CONTROL);
  kr::test::PumpPending();
  for (UINT vk : {(UINT)'X', (UINT)'Z'}) {
    MSG key = Key(edit.m_hWnd, WM_KEYDOWN, vk);
    EXPECT_FALSE(frame->PreTranslateMessage(&key)) << (char)vk;
  }
  MSG other = Key(edit.m_hWnd, WM_KEYDOWN, 'R');
  EXPECT_TRUE(frame->PreTranslateMessage(&other)) << "other chords work in an edit box too";
  ti::KeyUp(VK_CONTROL);
  kr::test::PumpPending();
  ::DestroyAcceleratorTable(frame->m_hAccelTable);
  frame->m_hAccelTable = nullptr;
}

TEST_F(MainFrameTest, F10WithoutAPageFrameIsDropped) {
  MSG f10 = Key(hwnd(), WM_KEYDOWN, VK_F10);
  EXPECT_TRUE(frame->PreTranslateMessage(&f10));
}

}  // namespace
}  // namespace kr::quote::test
