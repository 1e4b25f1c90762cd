// Another process's top-level window made a child of ours: both processes see the same
// parent, the same place on the screen (following the host when it moves), and the host
// styles, places and repaints it over the session bus.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {

UINT AskMessage() {
  static UINT m = RegisterWindowMessage("KR Bus Embed Ask");
  return m;
}

enum Ask : WPARAM { kParent = 1, kIsChildOfParent, kLeft, kTop, kRight, kBottom, kPaints, kStyle, kQuit };

int g_paints = 0;

// The guest answers what its own process sees of itself.
LRESULT CALLBACK Guest(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  if (m == AskMessage()) {
    RECT r{};
    GetWindowRect(h, &r);
    switch (w) {
      case kParent: return (LRESULT)(uintptr_t)GetParent(h);
      case kIsChildOfParent: return IsChild(GetParent(h), h);
      case kLeft: return r.left;
      case kTop: return r.top;
      case kRight: return r.right;
      case kBottom: return r.bottom;
      case kPaints: return g_paints;
      case kStyle: return (LRESULT)(DWORD)GetWindowLong(h, GWL_STYLE);
      case kQuit: PostQuitMessage(0); return 1;
    }
  }
  return DefWindowProc(h, m, w, l);
}

LRESULT Ask(HWND guest, WPARAM what) { return SendMessage(guest, AskMessage(), what, 0); }

}  // namespace

TEST(BusEmbedChild, DISABLED_Guest) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Guest;
  wc.lpszClassName = "KrBusEmbedGuest";
  RegisterClass(&wc);
  HWND h = CreateWindowEx(WS_EX_APPWINDOW, "KrBusEmbedGuest", "guest", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500,
                          150, 90, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(CreateWindowEx(0, "KrBusEmbedGuest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 30, h, nullptr, nullptr, nullptr),
            nullptr);
  printf("ready\n");
  fflush(stdout);
  kr::test::PumpUntilQuit(20000);
  DestroyWindow(h);
}

TEST(BusEmbed, AnotherProcessWindowLivesInOurChildAndMovesWithIt) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KrBusEmbedHost";
  RegisterClass(&wc);
  HWND top = CreateWindow("KrBusEmbedHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400, nullptr,
                          nullptr, nullptr, nullptr);
  HWND bar = CreateWindow("KrBusEmbedHost", "", WS_CHILD | WS_VISIBLE, 10, 20, 300, 120, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && bar);

  kr::test::ChildTest child("BusEmbedChild.DISABLED_Guest");
  ASSERT_TRUE(child.Started());
  ASSERT_FALSE(child.WaitFor("ready").empty());
  HWND guest = FindWindow("KrBusEmbedGuest", nullptr);
  ASSERT_NE(guest, nullptr);
  EXPECT_FALSE(IsChild(bar, guest));

  // Styles read and written across the bus, as the embedding host changes them.
  LONG style = GetWindowLong(guest, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  LONG ex = GetWindowLong(guest, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_APPWINDOW);
  EXPECT_EQ(SetWindowLong(guest, GWL_EXSTYLE, (ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW), ex);
  EXPECT_EQ(GetWindowLong(guest, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);

  EXPECT_NE(SetParent(guest, bar), nullptr);
  SetWindowLong(guest, GWL_STYLE, (style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD);
  EXPECT_EQ((DWORD)Ask(guest, kStyle) & (WS_CAPTION | WS_CHILD), (DWORD)WS_CHILD);
  ASSERT_TRUE(SetWindowPos(guest, nullptr, 0, 0, 300, 120, SWP_NOZORDER | SWP_NOACTIVATE));

  // Both sides: the parent, the child relation, the rectangle on the screen.
  auto expectInBar = [&](const char* when) {
    SCOPED_TRACE(when);
    RECT barScreen, guestRect;
    GetWindowRect(bar, &barScreen);
    ASSERT_TRUE(GetWindowRect(guest, &guestRect));
    EXPECT_EQ(guestRect.left, barScreen.left);
    EXPECT_EQ(guestRect.top, barScreen.top);
    EXPECT_EQ(guestRect.right, barScreen.right);
    EXPECT_EQ(guestRect.bottom, barScreen.bottom);
    EXPECT_EQ(Ask(guest, kLeft), barScreen.left);
    EXPECT_EQ(Ask(guest, kTop), barScreen.top);
    EXPECT_EQ(Ask(guest, kRight), barScreen.right);
    EXPECT_EQ(Ask(guest, kBottom), barScreen.bottom);
  };
  EXPECT_EQ(GetParent(guest), bar);
  EXPECT_TRUE(IsChild(bar, guest));
  EXPECT_TRUE(IsChild(top, guest));
  EXPECT_EQ((HWND)(uintptr_t)Ask(guest, kParent), bar);
  EXPECT_EQ(Ask(guest, kIsChildOfParent), TRUE);
  expectInBar("embedded");
  SetWindowPos(top, nullptr, 250, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  expectInBar("host frame moved");
  SetWindowPos(bar, nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  expectInBar("bar moved in the frame");

  // The host's repaint draws the guest again on its own thread, its pane with it: a paint
  // the guest lost is made good by the host's next repaint.
  LRESULT before = Ask(guest, kPaints);
  SendMessage(guest, WM_PAINT, 0, 0);
  EXPECT_EQ(Ask(guest, kPaints), before + 2);

  Ask(guest, kQuit);
  child.Rest();
  EXPECT_TRUE(WIFEXITED(child.Close()));
  EXPECT_FALSE(IsWindow(guest));
  DestroyWindow(top);
}
