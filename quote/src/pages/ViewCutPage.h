// CViewCutPage: the cut page view, base of almost every page view. Declared here with its
// run-time class so that pages can be told apart by kind; its fields and operations come
// with the cut page itself.
#pragma once

#include "pages/base/KqBaseView.h"

class StockUserInfo;

class CViewCutPage : public CKqBaseView {
  DECLARE_DYNCREATE(CViewCutPage)

 public:
  // The linked-window stock switch; 0 until the cut page pages through stocks.
  virtual long SwitchStock(int nReason, StockUserInfo* pStock, int bRequest) {
    (void)nReason;
    (void)pStock;
    (void)bRequest;
    return 0;
  }
};
