// DrawText's formatting, apart from any device: prefixes, tabs, line and word breaks,
// ellipses and alignment, measured with one font. The device side draws the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "font_engine.h"

namespace kr::text {

struct Line {
  std::string text;     // GBK, prefixes removed, tabs kept
  int x = 0;            // left edge of the line's text box
  int y = 0;            // top of the line's text box
  int width = 0;
  int underlineX = -1;  // prefix underline: start relative to x, or -1 for none
  int underlineWidth = 0;
};

struct Options {
  unsigned format = 0;  // DT_* bits
  int tabLength = 8;    // in average character widths
  int leftMargin = 0;
  int rightMargin = 0;
};

struct Result {
  std::vector<Line> lines;
  RECT bounds{};        // the rectangle DT_CALCRECT answers
  int height = 0;       // what DrawText returns
  int tabWidth = 0;     // pixels between tab stops; 0 when tabs are not expanded
};

// Lays out text in rc. Line positions are in the same coordinates as rc.
Result Format(font::Font& font, std::string_view text, const RECT& rc, const Options& options);

// Width of a line of text with tabs expanded every tabWidth pixels (0: tabs are glyphs).
int LineWidth(font::Font& font, std::string_view text, int tabWidth);

}  // namespace kr::text
