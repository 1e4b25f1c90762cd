// The screen's DC (GetDC(NULL), CClientDC(NULL)): bitmaps made compatible with it are in
// colour, so double buffering built on it keeps its colours; ReleaseDC frees it.
#include <gtest/gtest.h>

#include "afxwin.h"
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

}  // namespace
