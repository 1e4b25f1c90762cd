// The list box's state: the combo box reads its list's items directly.
#pragma once

#include <string>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {

struct LbItem {
  std::string text;
  ULONG_PTR data = 0;
  bool sel = false;
  int height = 0;
};

struct ListBoxState {
  std::vector<LbItem> items;
  int caret = -1;   // focus item
  int anchor = -1;  // extended selection anchor
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;
  int hExtent = 0;  // LB_SETHORIZONTALEXTENT: the width the items may take
  int left = 0;     // pixels scrolled sideways, with WS_HSCROLL and an extent wider than the list
  // A combo box's list: notifications go to the combo, and a click ends the drop-down.
  HWND combo = nullptr;
  std::function<void(bool ok)> picked;
  bool barClick = false;  // a dropped list lends its capture to its own scroll bar
  bool hovering = false;  // the selection follows the pointer, not a choice yet
};

// Brings the list's scroll bar up to date with its items and size (a combo's list, after
// the combo shows or hides the bar).
void UpdateListScroll(HWND list);

}  // namespace kr::ui::ctl
