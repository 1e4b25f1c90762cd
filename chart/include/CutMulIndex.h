// CCutMulIndex: the multi-index page region (page types 24 and 33); its figures come with the chart pages.
#pragma once

#include "CutBase.h"

class CCutMulIndex : public CCutBase {
  DECLARE_SERIAL(CCutMulIndex)

 public:
  CCutMulIndex();
  CCutMulIndex(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutMulIndex() override;
};
