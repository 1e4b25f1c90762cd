// The screen's DC (GetDC(NULL), CClientDC(NULL)): bitmaps made compatible with it are in
// colour, so double buffering built on it keeps its colours; ReleaseDC frees it.
#include <gtest/gtest.h>

#include <vector>

#include "afxwin.h"
#include "kr/test/pump.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

// Draws red, green and blue into an off-screen bitmap made compatible with screen and reads
// them back; a monochrome bitmap would turn them all black or white.
void ExpectColourBuffer(HDC screen) {
  HBITMAP bmp = CreateCompatibleBitmap(screen, 6, 2);
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};
  for (int i = 0; i < 3; ++i) {
    RECT r{i * 2, 0, i * 2 + 2, 2};
    HBRUSH b = CreateSolidBrush(colours[i]);
    FillRect(mem, &r, b);
    DeleteObject(b);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetPixel(mem, i * 2 + 1, 1), colours[i]) << "band " << i;
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST(ScreenDC, HasTheDisplayDepthAndSize) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), GetSystemMetrics(SM_CYSCREEN));
  ExpectColourBuffer(screen);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(ScreenDC, ReleaseFreesItOnce) {
  HDC screen = GetDC(nullptr);
  HDC whole = GetWindowDC(nullptr);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(whole, nullptr);
  EXPECT_NE(screen, whole);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, whole), 1);
  // Gone: a second release and any use of the handle fail.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0);
  EXPECT_FALSE(DeleteDC(whole));
}

TEST(ScreenDC, ClientDCOfNoWindowDoubleBuffersInColour) {
  CClientDC dc(static_cast<HWND>(nullptr));
  ASSERT_NE(dc.GetSafeHdc(), nullptr);
  EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
  ExpectColourBuffer(dc.GetSafeHdc());
}

LRESULT CALLBACK FillProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT all;
    GetClientRect(h, &all);
    HBRUSH b = CreateSolidBrush((COLORREF)GetWindowLongPtr(h, GWLP_USERDATA));
    FillRect(dc, &all, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// A frameless top-level window that paints itself in one colour.
HWND Painted(int x, int y, int w, int h, COLORREF c, bool visible = true) {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = "ScreenFill";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  HWND hw = CreateWindowExA(0, "ScreenFill", "", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtr(hw, GWLP_USERDATA, (LONG_PTR)c);
  if (visible) ShowWindow(hw, SW_SHOWNOACTIVATE);
  UpdateWindow(hw);
  return hw;
}

// What the user sees: the shown windows in their z-order over the desktop colour, hidden
// ones not at all; pixels off the screen are not read.
TEST(ScreenDC, ReadsTheWindowsInZOrderOverTheDesktop) {
  const COLORREF desk = GetSysColor(COLOR_DESKTOP);
  HWND low = Painted(100, 100, 60, 40, RGB(200, 0, 0));
  HWND high = Painted(130, 110, 60, 40, RGB(0, 0, 200));
  HWND hidden = Painted(90, 90, 120, 80, RGB(0, 200, 0), false);
  SetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  kr::test::PumpPending();

  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 100);
  HGDIOBJ old = SelectObject(mem, bmp);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 200, 100, screen, 80, 80, SRCCOPY));
  struct Probe {
    int x, y;
    COLORREF want;
  };
  const std::vector<Probe> probes = {
      {5, 5, desk},                 // (85, 85): nothing but the desktop
      {25, 25, RGB(200, 0, 0)},     // (105, 105): the lower window alone
      {55, 35, RGB(0, 0, 200)},     // (135, 115): both; the upper one shows
      {105, 55, RGB(0, 0, 200)},    // (185, 135): the upper one alone
      {115, 65, desk},              // (195, 145): past both
      {25, 35, RGB(200, 0, 0)},     // (105, 115): under the lower only
      {25, 65, desk},               // (105, 145): under the hidden one only
  };
  for (const Probe& p : probes) EXPECT_EQ(GetPixel(mem, p.x, p.y), p.want) << p.x << "," << p.y;

  // Through the general path (a stretch) the same picture arrives.
  HBITMAP half = CreateCompatibleBitmap(screen, 100, 50);
  HDC mem2 = CreateCompatibleDC(screen);
  HGDIOBJ old2 = SelectObject(mem2, half);
  ASSERT_TRUE(StretchBlt(mem2, 0, 0, 100, 50, screen, 80, 80, 200, 100, SRCCOPY));
  for (const Probe& p : probes) EXPECT_EQ(GetPixel(mem2, p.x / 2, p.y / 2), p.want) << "stretched " << p.x << "," << p.y;

  // Off the screen's edge the destination keeps what it had.
  const int w = GetSystemMetrics(SM_CXSCREEN);
  RECT all{0, 0, 200, 100};
  HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
  FillRect(mem, &all, white);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 200, 100, screen, w - 50, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mem, 10, 10), desk);
  EXPECT_EQ(GetPixel(mem, 60, 10), RGB(255, 255, 255));

  SelectObject(mem2, old2);
  DeleteDC(mem2);
  DeleteObject(half);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  ReleaseDC(nullptr, screen);
  for (HWND h : {low, high, hidden}) DestroyWindow(h);
}

}  // namespace
