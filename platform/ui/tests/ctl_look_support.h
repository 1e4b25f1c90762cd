// Looking at what controls drew: pixels of their windows as the display holds them, and
// pictures written for a person to open.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "kr/test/captures.h"
#include "kr/test/surface.h"
#include "kr/display.h"
#include "kr/ui_internal.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace looktest {

// A pixel at a client point of hwnd, read from its top-level window's surface.
inline COLORREF Pixel(HWND hwnd, int x, int y) {
  HWND top = kr::ui::TopLevelOf(hwnd);
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  RECT wr;
  GetWindowRect(top, &wr);
  return kr::test::SurfacePixel(top, p.x - wr.left, p.y - wr.top);
}

// How many pixels of the colour lie in a client rectangle of hwnd.
inline int Count(HWND hwnd, RECT r, COLORREF c) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += Pixel(hwnd, x, y) == c;
  return n;
}

// A 16-pixel square picture of one colour for an image list (the caller adds and deletes it).
inline HBITMAP SolidPicture(COLORREF c) {
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 16, 16};
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &all, b);
  DeleteObject(b);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

// Writes the top-level window of hwnd to build/captures/platform/ctlb/<name>.png (beside
// the build's bin/ folder the test runs from).
inline void Capture(HWND hwnd, const std::string& name) {
  std::string dir = kr::test::CaptureDir("ctlb");
  if (!dir.empty()) kr::display::CaptureWindow(kr::ui::TopLevelOf(hwnd), (dir + "/" + name + ".png").c_str());
}

}  // namespace looktest
