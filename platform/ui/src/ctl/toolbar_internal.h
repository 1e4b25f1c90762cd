// What the tool bar's sources share: the bar's state and the calls one part makes in another.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl::toolbar {

struct ToolState {
  std::vector<TBBUTTON> buttons;
  std::vector<std::string> strings;
  std::vector<std::pair<HBITMAP, int>> bitmaps;  // strip and its image count
  std::vector<HBITMAP> owned;                     // the standard strips made for this bar
  int imageCount = 0;
  int bw = 24, bh = 22, bmw = 16, bmh = 15;
  HIMAGELIST images = nullptr;
  HIMAGELIST hotImages = nullptr;  // drawn for the button under the mouse when set
  HWND tooltips = nullptr;
  HWND notify = nullptr;
  int pressed = -1;
  int indent = 0;
  DWORD exStyle = 0;
  HFONT font = nullptr;
  HWND self = nullptr;
  int hot = -1;  // the button under the mouse, raised on a flat bar
};

HWND ToolTarget(HWND h, ToolState* st);
int IndexOf(ToolState* st, int id);
RECT ButtonRect(ToolState* st, int i);
// A button's label: an index into the bar's strings, or a pointer to its own text.
std::string ButtonText(const ToolState* st, const TBBUTTON& b);
// The height of the row of buttons, labels included.
int RowHeight(ToolState* st);
int ToolHit(ToolState* st, POINT p);
void SetBit(HWND h, ToolState* st, int id, BYTE bit, bool on);
void ToolClick(HWND h, ToolState* st, int i);
void PaintToolbar(HWND h, HDC dc, ToolState* st);

// Saving to and restoring from the registry store (TB_SAVERESTOREA).
BOOL SaveButtons(ToolState* st, const TBSAVEPARAMSA& p);
BOOL RestoreButtons(HWND h, ToolState* st, const TBSAVEPARAMSA& p);
// The customise dialog (TB_CUSTOMIZE, a double click with CCS_ADJUSTABLE).
void Customize(HWND bar);

}  // namespace kr::ui::ctl::toolbar
