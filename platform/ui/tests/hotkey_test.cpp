/*
 * Registers system hot keys, types chords with synthetic input and checks which messages come out.
 * One window owns the registrations and another has the focus, so a matched chord shows up as
 * WM_HOTKEY and an unmatched one as plain key messages. Both windows write to one log, which is
 * filtered by key and emptied after each step. The last test starts this same executable again to
 * show that chords are exclusive between processes and are freed when a process ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "kr_test_support.h"
#include "win/winbase.h"
#include "win/winerror.h"
#include "win/winuser.h"

namespace ti = kr::ui::testinput;

namespace {
std::vector<std::string> g_log;

// WM_HOTKEY carries the id in w, the modifiers in the low word of l and the key in the high word,
// logged in that order. With Alt held, keys arrive as the WM_SYSKEY messages, so these are logged
// under the same names.
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_HOTKEY:
      g_log.push_back("hotkey " + std::to_string(w) + " " + std::to_string(LOWORD(l)) + " " + std::to_string(HIWORD(l)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: g_log.push_back("down " + std::to_string(w)); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: g_log.push_back("up " + std::to_string(w)); break;
    default: break;
  }
  return DefWindowProc(h, m, w, l);
}

class HotKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "HotKeyWnd";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    owner_ = CreateWindow("HotKeyWnd", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
    focus_ = CreateWindow("HotKeyWnd", "focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
    // Typed keys go to the focus, so it is placed on the window that registers nothing by default.
    SetActiveWindow(focus_);
    SetFocus(focus_);
    kr::ui::PumpPending();
    g_log.clear();
  }
  void TearDown() override {
    DestroyWindow(owner_);
    DestroyWindow(focus_);
    kr::ui::PumpPending();
  }
  // Presses key with the modifiers held, in order, and lets go of all of them.
  static void Chord(std::vector<UINT> mods, UINT key) {
    for (UINT m : mods) ti::KeyDown(m);
    ti::PressKey(key);
    // Released in reverse order, as nested presses would be, and pumped before returning so the
    // log is complete.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) ti::KeyUp(*it);
    kr::ui::PumpPending();
  }
  // Only what reached the windows about key, modifiers left out.
  static std::vector<std::string> Seen(UINT key) {
    std::vector<std::string> out;
    // The leading space makes the suffix match a whole number: " 72" fits "down 72" but not "down
    // 172". Hot key entries are kept whatever their key, so an unexpected one cannot go unnoticed.
    std::string k = " " + std::to_string(key);
    for (const std::string& e : g_log)
      if (e.rfind("hotkey", 0) == 0 || e.size() >= k.size() && e.compare(e.size() - k.size(), k.size(), k) == 0)
        out.push_back(e);
    // Emptied here, so each call reports only what happened since the one before.
    g_log.clear();
    return out;
  }
  HWND owner_ = nullptr, focus_ = nullptr;
};
}  // namespace

TEST_F(HotKeys, ExactChordGoesToItsOwnerAndOnlyItsReleaseToTheFocus) {
  ASSERT_TRUE(RegisterHotKey(owner_, 99998, MOD_CONTROL, VK_F11));
  ASSERT_TRUE(RegisterHotKey(owner_, 7, MOD_ALT | MOD_SHIFT, 'H'));
  // In "hotkey 99998 2 122", 2 is MOD_CONTROL and 122 is VK_F11. In "hotkey 7 5 72", 5 is MOD_ALT
  // (1) plus MOD_SHIFT (4) and 72 is 'H'. The press is consumed by the match, so only "up" remains
  // of the key itself.
  struct Case {
    std::vector<UINT> mods;
    UINT key;
    std::vector<std::string> seen;
  } cases[] = {
      {{VK_CONTROL}, VK_F11, {"hotkey 99998 2 122", "up 122"}},
      {{VK_SHIFT, VK_MENU}, 'H', {"hotkey 7 5 72", "up 72"}},
      // Other modifiers make another chord: the key is typed as usual.
      {{}, VK_F11, {"down 122", "up 122"}},
      {{VK_CONTROL, VK_SHIFT}, VK_F11, {"down 122", "up 122"}},
      {{VK_MENU}, 'H', {"down 72", "up 72"}},
  };
  for (const Case& c : cases) {
    Chord(c.mods, c.key);
    EXPECT_EQ(Seen(c.key), c.seen) << "key " << c.key << " with " << c.mods.size() << " modifiers";
  }
  // Held down, the chord repeats unless MOD_NOREPEAT was asked for.
  ti::KeyDown(VK_CONTROL);
  ti::KeyDown(VK_F11);
  // A second press with no release between counts as auto-repeat.
  ti::KeyDown(VK_F11);
  ti::KeyUp(VK_F11);
  ti::KeyUp(VK_CONTROL);
  kr::ui::PumpPending();
  EXPECT_EQ(Seen(VK_F11), (std::vector<std::string>{"hotkey 99998 2 122", "hotkey 99998 2 122", "up 122"}));
  // The id has to be freed before it can be registered again on the same window with other flags.
  ASSERT_TRUE(UnregisterHotKey(owner_, 99998));
  ASSERT_TRUE(RegisterHotKey(owner_, 99998, MOD_CONTROL | MOD_NOREPEAT, VK_F11));
  ti::KeyDown(VK_CONTROL);
  ti::KeyDown(VK_F11);
  ti::KeyDown(VK_F11);
  ti::KeyUp(VK_F11);
  ti::KeyUp(VK_CONTROL);
  kr::ui::PumpPending();
  EXPECT_EQ(Seen(VK_F11), (std::vector<std::string>{"hotkey 99998 2 122", "up 122"}));
  // Unregistered, the chord is an ordinary key again.
  ASSERT_TRUE(UnregisterHotKey(owner_, 99998));
  Chord({VK_CONTROL}, VK_F11);
  EXPECT_EQ(Seen(VK_F11), (std::vector<std::string>{"down 122", "up 122"}));
}

TEST_F(HotKeys, WindowlessHotKeyIsPostedToTheRegisteringThread) {
  ASSERT_TRUE(RegisterHotKey(nullptr, 3, MOD_CONTROL, 'Q'));
  // Taken by hand: pumping would dispatch the thread message to nobody.
  ti::KeyDown(VK_CONTROL);
  ti::PressKey('Q');
  ti::KeyUp(VK_CONTROL);
  MSG m{};
  // The filter picks out the hot key message alone and leaves the queued key messages behind.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(m.lParam, MAKELPARAM(MOD_CONTROL, 'Q'));
  EXPECT_TRUE(UnregisterHotKey(nullptr, 3));
}

TEST_F(HotKeys, OneOwnerPerChordAndBadCallsFail) {
  ASSERT_TRUE(RegisterHotKey(owner_, 1, MOD_CONTROL, VK_F11));
  // owner_ holds Ctrl+F11 under id 1 while these run. The first two rows collide on the chord, the
  // third on the id although its chord is free, and the rest fail on their arguments.
  struct Case {
    HWND hwnd;
    int id;
    UINT mods;
    UINT vk;
    DWORD error;
  } cases[] = {
      {focus_, 2, MOD_CONTROL, VK_F11, ERROR_HOTKEY_ALREADY_REGISTERED},
      // MOD_NOREPEAT is how it repeats, not another chord.
      {focus_, 2, MOD_CONTROL | MOD_NOREPEAT, VK_F11, ERROR_HOTKEY_ALREADY_REGISTERED},
      {owner_, 1, MOD_ALT, VK_F12, ERROR_HOTKEY_ALREADY_REGISTERED},  // the id is taken on that window
      {(HWND)(UINT_PTR)0x7FFF0001, 2, MOD_ALT, VK_F12, ERROR_INVALID_WINDOW_HANDLE},
      {focus_, 2, 0x0100, VK_F12, ERROR_INVALID_PARAMETER},
      {focus_, 2, MOD_ALT, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Reset for each row, so an error left by the previous call cannot pass for this one.
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(c.hwnd, c.id, c.mods, c.vk)) << c.id << " " << c.mods << " " << c.vk;
    EXPECT_EQ(GetLastError(), c.error) << c.id << " " << c.mods << " " << c.vk;
  }
  SetLastError(0);
  // A registration is found by window and id together: id 1 exists on owner_ but not on focus_.
  EXPECT_FALSE(UnregisterHotKey(focus_, 1));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_HOTKEY_NOT_REGISTERED);
  // A window that goes away gives its chords back.
  DestroyWindow(owner_);
  // Cleared so that TearDown does not use the handle of a window that is already gone.
  owner_ = nullptr;
  EXPECT_TRUE(RegisterHotKey(focus_, 2, MOD_CONTROL, VK_F11));
  EXPECT_TRUE(UnregisterHotKey(focus_, 2));
}

// Another program of the session: prints what its registrations answered.
TEST(HotKeysChild, DISABLED_Register) {
  // F11 is held by the parent test and F9 by nobody, so one call should fail and the other
  // succeed.
  for (UINT vk : {(UINT)VK_F11, (UINT)VK_F9}) {
    SetLastError(0);
    BOOL ok = RegisterHotKey(nullptr, 5, MOD_CONTROL, vk);
    printf("child %u %d %lu\n", vk, ok, (unsigned long)(ok ? 0 : GetLastError()));
    if (ok) UnregisterHotKey(nullptr, 5);
  }
  // Ends holding Ctrl+F8: a program that dies keeps nothing.
  printf("child held %d\n", RegisterHotKey(nullptr, 6, MOD_CONTROL, VK_F8));
  // _exit skips the flushing of stdio buffers, and output to a pipe is normally buffered, so
  // without this the parent could read nothing. It also skips exit handlers, leaving Ctrl+F8
  // registered when the process ends.
  fflush(stdout);
  _exit(0);
}

TEST_F(HotKeys, AChordHeldByOneProcessIsRefusedToAnother) {
  ASSERT_TRUE(RegisterHotKey(owner_, 1, MOD_CONTROL, VK_F11));
  // The child test is disabled in ordinary runs and has to be enabled by flag. grep drops the test
  // framework's own lines, leaving those that start with "child".
  std::string cmd = "'" + kr::test::SelfExecutable() +
                    "' --gtest_also_run_disabled_tests --gtest_filter=HotKeysChild.DISABLED_Register 2>&1 | grep '^child'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char line[256];
  while (fgets(line, sizeof line, p)) out += line;
  // Waits for the command to finish, so the child has ended before its Ctrl+F8 is claimed below.
  pclose(p);
  // F11 (122) is refused with 1409, ERROR_HOTKEY_ALREADY_REGISTERED; F9 (120) is granted with
  // error 0; and F8 was held at exit.
  EXPECT_EQ(out, "child 122 0 1409\nchild 120 1 0\nchild held 1\n");
  EXPECT_TRUE(RegisterHotKey(focus_, 2, MOD_CONTROL, VK_F8)) << "the ended process's chord is free";
  EXPECT_TRUE(UnregisterHotKey(focus_, 2));
  EXPECT_TRUE(UnregisterHotKey(owner_, 1));
}
