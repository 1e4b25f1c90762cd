// Dotted rules drawn as runs rather than one call a pixel: a chart's grid is thousands of
// dots a frame.
#pragma once

#include "win/wingdi.h"

namespace kr::gdi {

// Sets `count` pixels to `color`, the first at logical (x, y) and each next one `step`
// logical units on (down when vertical, else right), exactly as that many SetPixel calls
// would: same mapping, clip, monochrome rule and drawn bounds. False for a bad DC.
BOOL DotLine(HDC hdc, int x, int y, int count, int step, bool vertical, COLORREF color);

}  // namespace kr::gdi
