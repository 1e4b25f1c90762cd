// Sizes of the classic menu look, in pixels at 96 dpi.
#pragma once

namespace kr::menu {

constexpr int kPopupFrame = 3;       // the raised 3-D edge and one pixel of face inside it
constexpr int kItemMinHeight = 19;   // a text item of a popup
constexpr int kSeparatorHeight = 9;  // an etched line in the middle
constexpr int kTextLeft = 20;        // the check column before an item's caption
constexpr int kArrowRoom = 18;       // the submenu arrow after the caption
constexpr int kAccelGap = 16;        // between the longest caption and the accelerators
constexpr int kPopupMinWidth = 60;
constexpr int kBarPad = 7;           // before and after a bar item's caption
constexpr int kGlyphCell = 16;       // a system bitmap (HBMMENU_*) in a popup
constexpr int kColumnGap = 4;        // between the columns of a popup, room for the bar's line
constexpr int kSubmenuOverlap = 0;   // a submenu's left edge against its parent's right

}  // namespace kr::menu
