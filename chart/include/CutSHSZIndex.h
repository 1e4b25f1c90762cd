// CCutSHSZIndex: the page region of the two exchange indices side by side; its figures come with the chart pages.
#pragma once

#include "CutBase.h"

class CCutSHSZIndex : public CCutBase {
  DECLARE_SERIAL(CCutSHSZIndex)

 public:
  CCutSHSZIndex();
  CCutSHSZIndex(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutSHSZIndex() override;
};
