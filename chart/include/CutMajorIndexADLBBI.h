// CCutMajorIndexADLBBI: the market-breadth page region (ADL and BBI) of an index for one
// page type; its figures come with the chart pages.
#pragma once

#include "CutBase.h"

class CCutMajorIndexADLBBI : public CCutBase {
  DECLARE_SERIAL(CCutMajorIndexADLBBI)

 public:
  CCutMajorIndexADLBBI();
  CCutMajorIndexADLBBI(const CRect& rect, CKqView* view, const StockUserInfo* stock, int pageType);
  ~CCutMajorIndexADLBBI() override;

  int m_nPageType = 0;
};
