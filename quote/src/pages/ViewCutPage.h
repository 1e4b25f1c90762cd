// Stand-in of the page views' base: only the stock switch that the linked-window call uses.
#pragma once

#include <afxwin.h>

class StockUserInfo;

class CViewCutPage : public CView {
 public:
  virtual long SwitchStock(int nReason, StockUserInfo* pStock, int bRequest) {
    (void)nReason;
    (void)pStock;
    (void)bRequest;
    return 0;
  }
};
