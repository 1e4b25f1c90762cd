// Where the table window puts its grid, scroll bars, handle and tab bar: pure functions of
// the client size and the window's state, so the layout and the handle's drag limits are
// tested without windows.
#pragma once

#include <afxwin.h>

namespace kr::quote::tables {

struct TableLayoutInput {
  CRect client;
  int nHScrollWidth = 240;
  int nBarItems = 0;   // tab items and side items of the bar
  int nBarHeight = 0;  // the height the bar's layout asks for (0 when the bar is not shown)
  bool bHasGrid = false;
  bool bHScrollVisible = true;
  bool bVScrollVisible = true;
  bool bDragging = false;  // the handle is dragged
};

struct TableLayout {
  int nHScrollWidth = 0;
  int nBarHeight = 0;
  CRect grid, hscroll, vscroll, handle, bar;
};

TableLayout LayOutTable(const TableLayoutInput& in);

// The horizontal scroll bar's width after the handle moved nLeftward pixels to the left:
// never below twice the bar height, never above the client width less 50.
int DraggedScrollWidth(int nWidth, int nLeftward, int nBarHeight, int nClientWidth);

}  // namespace kr::quote::tables
