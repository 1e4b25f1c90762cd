// CGridRightBase: the quote table as the right-hand panels' grid: no title, no horizontal
// scroll bar, the instrument of the page the user works in, and "+" / "-" and row
// activations handed to the panel. CGridRightPlacing lists placings in its date column.
#pragma once

#include <afxwin.h>

#include "tables/quote/KqGridTable.h"

class CGridRightBase : public CKqGridTable {
  DECLARE_DYNCREATE(CGridRightBase)

 public:
  CString GetTableName() override { return CString(); }
  StockUserInfo* GetCurrentStock() override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

class CGridRightPlacing : public CGridRightBase {
  DECLARE_DYNCREATE(CGridRightPlacing)

 public:
  CGridRightPlacing();
  // Whatever the column set, the one column is the date.
  void OnColumnsChanged(CString strColumnSet) override;
  // The date column takes the whole width: a row's text is one line.
  afx_msg void OnSize(UINT nType, int cx, int cy) override;
  void FitDateColumn();
};
