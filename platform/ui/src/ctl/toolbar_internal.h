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
  int maxTextRows = 1;  // 0: labels neither shown nor measured
  bool redraw = true;   // WM_SETREDRAW
  bool pressedArrow = false;  // the press is on a split button's arrow part
  // The items' places, worked out again when anything they depend on has changed.
  unsigned generation = 0;
  unsigned laidOut = ~0u;
  DWORD laidStyle = 0, laidExStyle = 0;
  int laidWidth = -1;  // the client width a wrapable bar was laid out for
  std::vector<RECT> rects;
  int rows = 1;
  // The row height of the last layout (measuring the labels is the dear part).
  int rowHeight = 0;
};

// Something a button's place or look depends on has changed: repaint (unless redrawing is
// off) and lay the items out again when next asked.
void Changed(HWND h, ToolState* st);

HWND ToolTarget(HWND h, ToolState* st);
int IndexOf(ToolState* st, int id);
RECT ButtonRect(ToolState* st, int i);
// A button's label: an index into the bar's strings, or a pointer to its own text.
std::string ButtonText(const ToolState* st, const TBBUTTON& b);
// The height of the row of buttons, labels included.
int RowHeight(ToolState* st);
// Rows of the bar as its buttons' wrap states make them.
int Rows(ToolState* st);
// The width of a split drop-down button's arrow part, 0 for a button without one.
int ArrowWidth(const ToolState* st, const TBBUTTON& b);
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
