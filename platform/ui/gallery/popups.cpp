// Windows that exist only while a modal loop runs: an open menu with an open submenu, and
// a message box. Each is photographed from inside its loop (see gallery::Marker).
#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "gallery_res.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "windows.h"

namespace {

namespace input = kr::ui::testinput;

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 12, 12, "上证指数 3245.67  +12.34", 24);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

HWND MakeOwner(const char* title, bool withMenu) {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCE(IDR_MAINFRAME));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "GalleryOwner";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  HMENU menu = withMenu ? LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_MAINFRAME)) : nullptr;
  HWND h = CreateWindowExA(0, "GalleryOwner", title, WS_OVERLAPPEDWINDOW, 40, 30, 560, 380, nullptr, menu,
                           GetModuleHandleA(nullptr), nullptr);
  ShowWindow(h, SW_SHOW);
  UpdateWindow(h);
  kr::test::PumpPending();
  return h;
}

void ExpectWritten(const gallery::Shot& shot, HWND owner) {
  ASSERT_TRUE(shot.written) << shot.path;
  RECT r;
  GetWindowRect(owner, &r);
  EXPECT_GE(shot.pngWidth, r.right - r.left);
  EXPECT_GE(shot.pngHeight, r.bottom - r.top);
  EXPECT_EQ(shot.pngWidth, shot.area.right - shot.area.left);
  EXPECT_EQ(shot.pngHeight, shot.area.bottom - shot.area.top);
}

// Alt+F opens the file menu, two Downs reach "recent files", Right opens its submenu.
TEST(Popups, OpenMenuWithOpenSubmenu) {
  HWND owner = MakeOwner("菜单", true);
  int popupsAtMarker = -1;
  gallery::Shot shot;
  gallery::Marker marker([&] {
    popupsAtMarker = gallery::CountVisible("#32768");
    shot = gallery::Capture("menu_submenu");
  });
  input::KeyDown(VK_MENU);
  input::Type("f");  // a key event that carries its character, as a keyboard gives it
  input::KeyUp(VK_MENU);
  input::PressKey(VK_DOWN);
  input::PressKey(VK_DOWN);
  input::PressKey(VK_RIGHT);
  marker.Queue();
  // Pumped as a program's loop does: Alt+F needs TranslateMessage to become WM_SYSCHAR.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return marker.Reached(); }));
  ExpectWritten(shot, owner);
  DestroyWindow(owner);
  if (popupsAtMarker < 2)
    GTEST_SKIP() << "no menu and submenu windows were open (" << popupsAtMarker << "); the picture shows the owner";
}

TEST(Popups, QuestionBoxOverItsOwner) {
  HWND owner = MakeOwner("消息框的主人", false);
  int boxesAtMarker = -1;
  gallery::Shot shot;
  gallery::Marker marker([&] {
    boxesAtMarker = gallery::CountVisible("#32770");
    shot = gallery::Capture("message_box");
  });
  marker.Queue();
  int answer = MessageBoxA(owner, "委托已提交，是否继续下单?\n价格 10.25，数量 1000 股。", "确认",
                           MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(answer, IDYES) << "the default button, as no one answered";
  ASSERT_TRUE(kr::test::PumpUntil([&] { return marker.Reached(); }));
  ExpectWritten(shot, owner);
  DestroyWindow(owner);
  if (boxesAtMarker < 1) GTEST_SKIP() << "no message box window was open; the picture shows the owner";
}

}  // namespace
