// The arithmetic of the two-pane proportional layout, apart from any window: how the
// extent along the split axis is shared between the panes from the ratio, the bar gap and
// the panes' minimum (fixed) sizes.
#pragma once

namespace kr::quote::splitpane {

struct TwoPaneInputs {
  int extent = 0;          // inside width (side by side) or height (stacked)
  float ratio = 0.5f;      // share of the first pane
  int gap = 0;             // the bar gap along the axis
  int min0 = 0, min1 = 0;  // minimum sizes along the axis; 0 means free
  bool fixed0 = false, fixed1 = false;
};

struct TwoPaneSizes {
  int first = 0;
  int second = 0;
};

// The current sizes of the two panes before the gap is taken from the last one.
TwoPaneSizes ShareTwoPanes(const TwoPaneInputs& in);

// What a bar drag leaves: the ideal size of the pane before the bar, and whether the
// current sizes follow it at once (only without minimum sizes on either side).
struct DragResult {
  int ideal = 0;
  int limit = 1;  // 3 when the drag crossed a minimum, 1 otherwise
  bool dropBefore = false;  // a dynamic splitter loses the pane before the bar
  bool dropAfter = false;   // ... or the one after it
  bool setsCurrent = false;
  TwoPaneSizes current;
};
// pos: where the bar was dropped, in the coordinates of the pane before it; cur/min: the
// current and minimum sizes of the panes before (0) and after (1) the bar; extent: the
// inside extent along the axis; beforeIsFirst: the bar follows the first pane.
DragResult DragBar(int pos, int cur0, int cur1, int min0, int min1, int extent, bool beforeIsFirst);

// The ratio a layout leaves: the first pane's share of the extent (the current sizes when
// the extent is empty, one half when both are).
float RatioOf(int cur0, int cur1, int extent);

// The profile value "<hidden column> <size 0> <hidden row> <size 1>": as many numbers as
// stand at its start, separated by blanks, each held within 32 bits; the fields it lacks
// keep what they held. Returns how many were read.
struct PanesValue {
  int hiddenCol = -1;
  int size0 = -1;
  int hiddenRow = -1;
  int size1 = -1;
};
int ParsePanesValue(const char* text, PanesValue& value);

}  // namespace kr::quote::splitpane
