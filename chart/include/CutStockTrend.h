// CCutStockTrend: the intraday trend page region of one stock; its figures come with the
// chart pages.
#pragma once

#include "CutBase.h"

class CCutStockTrend : public CCutBase {
  DECLARE_SERIAL(CCutStockTrend)

 public:
  CCutStockTrend();
  CCutStockTrend(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style);
  ~CCutStockTrend() override;

  // The display status: 0x30 for futures and foreign markets, 0x31 for the others.
  void SetStatus(int status, int redraw);
  int GetStatus() const { return m_nStatus; }

  // Cleared when the view reuses the page for another stock.
  int m_bRedraw = 1;

 private:
  int m_nStatus = 0;
};
