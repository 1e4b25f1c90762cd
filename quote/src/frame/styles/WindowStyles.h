// What the window-style and template menus share with their tests: the font zoom's step
// rule and the command ranges.
#pragma once

#include <afx.h>

namespace kr::quote {

constexpr UINT kFirstStyleCommand = 40613;   // 21 styles at most
constexpr UINT kLastStyleCommand = 40633;
constexpr UINT kFirstColourCommand = 28872;  // 11 colour schemes at most
constexpr UINT kLastColourCommand = 28882;
constexpr UINT kFirstFontCommand = 28883;    // 11 font schemes at most
constexpr UINT kLastFontCommand = 28893;
constexpr UINT kFontSmaller = 28766;
constexpr UINT kFontLarger = 28767;

// Whether one zoom step from zoom stays within 0.7 to 1.3: the step is added in single
// precision and the sum compared with the limits in double, so from 1 three steps up
// (1.1, 1.2, then just above 1.3) or down (0.9, 0.8, then just below 0.7) stop at the
// third. Step 0 (back to 1) is always allowed.
bool FontZoomStepAllowed(float zoom, int step);

}  // namespace kr::quote
