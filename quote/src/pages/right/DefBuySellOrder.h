// CDefBuySellOrder: the right-hand panel of the order book (40031): it makes its
// CGridBuySellOrder on first use, gives the panel's instrument to it and hands the view the
// grid's request record for the instrument.
#pragma once

#include "pages/right/DefRightBase.h"

class CGridBuySellOrder;

class CDefBuySellOrder : public CDefRightBase {
  DECLARE_DYNCREATE(CDefBuySellOrder)

 public:
  static constexpr UINT kGridId = 1001;

  // The grid (id 1001, bordered), its six columns, no fixed column.
  CKqGridTable* CreateGrid() override;
  // The view's request record for 40031: the instrument it names becomes the panel's, then
  // the grid builds the request (null when it has nothing to ask).
  LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam) override;

  CGridBuySellOrder* GetBookGrid() const;
};
