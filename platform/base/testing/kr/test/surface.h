// Reading what was drawn: a pixel of a top-level window's surface as the display holds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kr/display.h"
#include "windows.h"

namespace kr::test {

// The colour at a point of the window's surface (window, not client, coordinates);
// CLR_INVALID outside it or when the window has no surface.
inline COLORREF SurfacePixel(HWND top, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
  return RGB(p[2], p[1], p[0]);
}

}  // namespace kr::test
