// The page region as the view builds it; its figures come with the chart pages.
#include "CutMajorIndexTrend.h"

CCutMajorIndexTrend::CCutMajorIndexTrend() = default;

CCutMajorIndexTrend::CCutMajorIndexTrend(const CRect& rect, const StockUserInfo* stock, CKqView* view) : CCutBase(rect, stock, view, 0) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutMajorIndexTrend::~CCutMajorIndexTrend() = default;
