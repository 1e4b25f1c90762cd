#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {

constexpr UINT WM_ASK_FOREGROUND = WM_APP + 1;

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  static UINT quit = RegisterWindowMessage("KR Bus Window Test Quit");
  if (m == WM_ASK_FOREGROUND) return (LRESULT)GetForegroundWindow();
  if (m == quit) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

struct ChildWindows {
  unsigned main = 0, hidden = 0, dialog = 0;
};

BOOL CALLBACK Collect(HWND h, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

}  // namespace

TEST(BusWindowChild, DISABLED_Owner) {
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "KrBusWindowOwner";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND main = CreateWindow("KrBusWindowOwner", "行情主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                           nullptr, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindow("KrBusWindowOwner", "隐藏", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
  HWND dialog = CreateWindow("KrBusWindowOwner", "对话框", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 80, 60, main,
                             nullptr, nullptr, nullptr);
  ASSERT_TRUE(main && hidden && dialog);
  printf("ready %08X %08X %08X\n", (unsigned)(uintptr_t)main, (unsigned)(uintptr_t)hidden,
         (unsigned)(uintptr_t)dialog);
  fflush(stdout);
  kr::test::PumpUntilQuit(20000);
  // Gone without a word, as a crash leaves it: the bus lists stay behind.
  fflush(stdout);
  _exit(0);
}

TEST(BusWindow, AnotherProcessWindowAnswersAndObeysAsItsOwnWould) {
  ChildWindows cw;
  kr::test::ChildTest child("BusWindowChild.DISABLED_Owner");
  ASSERT_TRUE(child.Started());
  // The child's first line: the handles of the windows it owns.
  sscanf(child.WaitFor("ready ").c_str(), "ready %X %X %X", &cw.main, &cw.hidden, &cw.dialog);
  ASSERT_NE(cw.main, 0u);
  HWND main = (HWND)(uintptr_t)cw.main, hidden = (HWND)(uintptr_t)cw.hidden, dialog = (HWND)(uintptr_t)cw.dialog;

  // The desktop's list holds the other program's windows, with their process and owner.
  std::vector<HWND> all;
  EnumWindows(Collect, (LPARAM)&all);
  for (HWND h : {main, hidden, dialog}) {
    EXPECT_NE(std::find(all.begin(), all.end(), h), all.end());
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    EXPECT_NE(pid, 0u);
    EXPECT_NE(pid, GetCurrentProcessId());
  }
  EXPECT_EQ(GetParent(main), nullptr);
  EXPECT_EQ(GetParent(dialog), main);

  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_FALSE(IsIconic(main));

  // Minimise and restore: ShowWindow answers the earlier visibility, as for own windows.
  EXPECT_TRUE(ShowWindow(main, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(main));
  EXPECT_TRUE(ShowWindow(main, SW_RESTORE));
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_FALSE(ShowWindow(hidden, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(hidden));
  EXPECT_TRUE(ShowWindow(hidden, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(hidden));

  // The foreground moves in the owner's process.
  EXPECT_TRUE(SetForegroundWindow(dialog));
  EXPECT_EQ((HWND)SendMessage(main, WM_ASK_FOREGROUND, 0, 0), dialog);
  EXPECT_TRUE(SetForegroundWindow(main));
  EXPECT_EQ((HWND)SendMessage(main, WM_ASK_FOREGROUND, 0, 0), main);

  // The process goes without cleaning up: first as a zombie its parent has not waited for, then reaped. Each
  // time its windows answer as dead handles.
  EXPECT_TRUE(PostMessage(main, RegisterWindowMessage("KR Bus Window Test Quit"), 0, 0));
  child.Rest();
  for (int reaped = 0; reaped < 2; ++reaped) {
    SCOPED_TRACE(reaped ? "reaped" : "not yet waited for");
    if (reaped) {
      EXPECT_TRUE(WIFEXITED(child.Close()));
    } else {
      // Its output closed as it ended; its ending may still be under way.
      for (int i = 0; i < 2000 && IsWindow(main); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(GetParent(dialog), nullptr);
    SetLastError(0);
    EXPECT_FALSE(ShowWindow(main, SW_SHOW));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(SetForegroundWindow(main));
    all.clear();
    EnumWindows(Collect, (LPARAM)&all);
    EXPECT_EQ(std::find(all.begin(), all.end(), main), all.end());
  }
}
