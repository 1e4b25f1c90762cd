// CCutMajorIndexTrend: the market-index trend page region; its figures come with the chart pages.
#pragma once

#include "CutBase.h"

class CCutMajorIndexTrend : public CCutBase {
  DECLARE_SERIAL(CCutMajorIndexTrend)

 public:
  CCutMajorIndexTrend();
  CCutMajorIndexTrend(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutMajorIndexTrend() override;
};
