// The modules of the company-information (F10) frame: which position a module command
// belongs to, each position's start module, the module table of a position and the
// frame's fixed pane proportions.
#pragma once

#include <afxwin.h>

#include <evalcore/records.h>

class StockUserInfo;

namespace kr::quote::f10 {

// Position keys of the four views; 30792 stands for the left column as a whole.
enum Position : int { kTopLeft = 1, kBottomLeft = 2, kTopRight = 4, kBottomRight = 8, kLeftColumn = 30792 };
constexpr int kFirstModuleCommand = 30749, kLastModuleCommand = 30949;
constexpr int kPageType = 26045;
constexpr int kLeftColumnWidth = 176;

// The position of a module command (30749-30758 top left ... 30779-30788 bottom right), 0
// for any other id.
int PositionOfModule(int nCommandId);
// The module each position opens when nothing was saved for it; 0 for another position.
int StartModule(int nPosition);

// One row of a position's module table.
struct ModuleRow {
  int nPosition;
  int nCommandId;
  const char* pszTitle;
  const char* pszViewClass;  // the page view class by name; resolved when the page is made
  int nPageType;
  int nOptions;
  const char* pszCode;  // nullptr: the code saved as "LastCode"
};
// The rows in table order and, separately, the order their tabs are added in.
const ModuleRow* ModuleRows(int* pCount);
const int* TabOrder(int nPosition, int* pCount);

// An index of the stock market: class 0x1000, an exchange, kind 0 or 14. The window shows
// no company information of one.
bool IsIndexLike(const StockUserInfo* pStock);

// The frame's pane sizes for a client of w x h: the left column and the right column's
// width, then the rows of the left (top, bottom) and right (top, bottom) columns. bRows is
// false when the right column has no positive width: the rows are then left as they are.
struct PaneLayout {
  int leftWidth, rightWidth;
  bool bRows;
  int leftTop, leftBottom, rightTop, rightBottom;
};
PaneLayout LayoutFor(int w, int h);

}  // namespace kr::quote::f10
