// CParamGridCtrl: the formula editor's parameter table on the grid kit: one row per
// parameter (name, minimum, maximum, current value, test step) under a fixed heading row,
// with the row numbers in a fixed first column.
#pragma once

#include <gridctrl/GridCtrl.h>

class CExpression;
class CMapVariabile;
class CNumericValue;

class CParamGridCtrl : public CGridCtrl {
 public:
  enum : int { kColName = 1, kColMin = 2, kColMax = 3, kColValue = 4, kColStep = 5, kColumns = 6 };

  // capacity rows under the heading, every cell set as the layout says, sized to contents,
  // the heading row as high as an "A".
  BOOL InitParamGrid(int capacity);
  // The value without trailing zeros ("0.5", "12"); FALSE for a cell that does not exist.
  BOOL SetItemDouble(int row, int col, double value);
  // A new value from a row (the caller owns it), none for a row without a name. Number
  // text is normalised first; what is not a number reads as 0.
  CNumericValue* GetParamRow(int row, CString& name) const;
  // Every row, in order, handed to the expression (an empty row as an empty name).
  void AddParamsToExpression(CExpression* expression) const;
  // The parameters of map (the values with the parameter style) from the first row, or
  // below the rows in use when append; without a map and append 0 the table is cleared.
  void FillParams(CMapVariabile* map, BOOL append);
};
