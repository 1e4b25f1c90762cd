// The market-breadth page region as the view builds it; its figures come with the chart
// pages.
#include "CutMajorIndexADLBBI.h"

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI() = default;

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI(const CRect& rect, CKqView* view, const StockUserInfo* stock,
                                           int pageType)
    : CCutBase(rect, stock, view, 0), m_nPageType(pageType) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutMajorIndexADLBBI::~CCutMajorIndexADLBBI() = default;
