// The intraday trend page region as the view builds and reuses it; its figures come with
// the chart pages.
#include "CutStockTrend.h"

CCutStockTrend::CCutStockTrend() = default;

CCutStockTrend::CCutStockTrend(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style)
    : CCutBase(rect, stock, view, style) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutStockTrend::~CCutStockTrend() = default;

void CCutStockTrend::SetStatus(int status, int) { m_nStatus = status; }
