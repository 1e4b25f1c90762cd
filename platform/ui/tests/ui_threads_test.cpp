// Windows of a second UI thread on the screen beside the first thread's: a program's main
// frame is up, another thread opens its own dialog, and that dialog is drawn, captured,
// clicked and closed by its button like any other.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "ctl_look_support.h"
#include "kr/display.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "windows.h"

namespace {

namespace ti = kr::ui::testinput;

std::atomic<int> g_boxCommand{0};

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

LRESULT CALLBACK BoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_COMMAND:
      g_boxCommand = LOWORD(w);
      if (LOWORD(w) == IDOK) DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(h, m, w, l);
  }
}

void Register(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  RegisterClassA(&wc);
}

// Pumps this thread until the event is set, as a program's main loop would.
bool WaitPumping(HANDLE event) {
  for (int i = 0; i < 10000; ++i) {
    if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
    kr::ui::PumpPending();
    MsgWaitForMultipleObjects(1, &event, FALSE, 100, QS_ALLINPUT);
  }
  return false;
}

TEST(UiThreads, ASecondThreadsDialogIsCapturedClickedAndClosedByItsButton) {
  Register("UiThreadsFrame", FrameProc);
  Register("UiThreadsBox", BoxProc);
  // The opener's window first, as in the program: its thread is the display's.
  HWND frame = CreateWindowExA(0, "UiThreadsFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  kr::ui::PumpPending();

  HANDLE shown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> box{nullptr}, button{nullptr};
  g_boxCommand = 0;
  std::thread other([&] {
    HWND b = CreateWindowExA(WS_EX_DLGMODALFRAME, "UiThreadsBox", "second", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             100, 80, 220, 120, nullptr, nullptr, nullptr, nullptr);
    HWND ok = CreateWindowExA(0, "Button", "close", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 60, 40, 90, 26, b,
                              (HMENU)(INT_PTR)IDOK, nullptr, nullptr);
    box = b;
    button = ok;
    ShowWindow(b, SW_SHOW);
    UpdateWindow(b);
    SetEvent(shown);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    SetEvent(ended);
  });
  ASSERT_TRUE(WaitPumping(shown));

  // The screen holds its pixels: the face of its button inside its frame.
  RECT br;
  GetClientRect(button, &br);
  EXPECT_EQ(looktest::Pixel(button, br.right / 2, 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(looktest::Pixel(button, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  std::string dir = kr::test::CaptureDir("threads");
  EXPECT_TRUE(kr::display::CaptureWindow(box, (dir + "/second_thread_dialog.png").c_str()));
  EXPECT_TRUE(kr::display::CaptureWindow(frame, (dir + "/first_thread_frame.png").c_str()));

  // A click on its button reaches its thread and closes it.
  POINT at = ti::ClientPoint(button, br.right / 2, br.bottom / 2);
  ti::Click(at);
  EXPECT_TRUE(WaitPumping(ended));
  other.join();
  EXPECT_EQ(g_boxCommand.load(), IDOK);
  EXPECT_FALSE(IsWindow(box));
  CloseHandle(shown);
  CloseHandle(ended);
  DestroyWindow(frame);
}

}  // namespace
