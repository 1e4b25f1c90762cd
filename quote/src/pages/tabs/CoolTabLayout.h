// The button tab strip's geometry as pure functions of its items' measured captions, its
// mode and its client rectangle: item widths, the right-end buttons, where each item of a
// paint goes, whether the expander shows, which tab comes first into view, the ideal size.
// The strip measures its captions in its font and hands the widths in; nothing here draws.
#pragma once

#include <windows.h>

#include <vector>

namespace kr::quote::tabs {

// One item as the layout sees it.
struct ItemText {
  int width = 0;         // the caption's width in the strip's font
  int bytes = 0;         // the caption's length in bytes (a GBK character is two)
  bool image = false;    // drawn as a 14-pixel glyph
};

// Below this many pixels left before the right-end limit a tab is not drawn.
constexpr int kMinSpaceLeft = 21;
constexpr int kExpanderSize = 16;
constexpr int kImageWidth = 14;

// An item's width for a paint. cell: the multi-row or equal-width cell; margin: the
// configured "Margin", added for strips with the bitmap background.
int ItemWidth(const ItemText& item, DWORD mode, int cell, int margin);

// Sum over the right items of (caption + 12), plus the buttons, plus 4.
int RightAreaWidth(const std::vector<ItemText>& right, int buttonTotal);

// The right-end buttons from the client's right edge leftwards, in array order.
struct ButtonPlacement {
  std::vector<RECT> rects;
  int total = 0;
};
ButtonPlacement LayoutButtons(const RECT& client, DWORD mode, const std::vector<int>& widths);

struct StripInput {
  RECT client{};
  DWORD mode = 0;
  int firstVisible = 0;
  int gap = 6;
  int rows = 2;
  int margin = 0;
  // Left edge of the leftmost shown button; no button: INT_MAX.
  int buttonsLeft = 0x7FFFFFFF;
  int buttonTotal = 0;
  std::vector<ItemText> left, tabs, right;
};

struct StripGeometry {
  std::vector<RECT> left, tabs, right;  // empty rectangles: not drawn
  DWORD mode = 0;         // the mode after the paint (bit 0x1 may be cleared)
  int firstVisible = 0;   // after the paint (a negative one becomes 0)
  bool fits = true;       // false once a tab did not fit
  int drawn = 0;          // tabs drawn
  RECT expander{};        // empty: not shown
  int tabLimit = 0;       // where the tabs must stop
};
// Where every item of one paint goes. The tab area starts 2 pixels below the client top.
StripGeometry LayoutStrip(const StripInput& in);

// The first visible tab that brings nIndex into view, for the captions' widths.
struct EnsureInput {
  RECT client{};
  int index = 0;
  int firstVisible = 0;
  bool multiRow = false;
  int rows = 2;
  int buttonTotal = 0;
  std::vector<int> leftWidths;  // caption widths of the left items
  std::vector<ItemText> right;
  std::vector<int> tabWidths;   // caption widths of the tabs
};
// -1 when the index is out of range.
int FirstVisibleFor(const EnsureInput& in);

// The strip's wish: (width of "A" + 1, height of "A" + 4); in multi-row mode one row (the
// height a quarter more) for at most 9 tabs on a screen under 800 pixels or 12 otherwise,
// else two rows and 2.5 times the height.
struct IdealSize {
  SIZE size{};
  int rows = 0;  // 0 outside multi-row mode
};
IdealSize ComputeIdealSize(SIZE letterA, bool multiRow, int tabCount, bool screenLess800);

}  // namespace kr::quote::tabs
