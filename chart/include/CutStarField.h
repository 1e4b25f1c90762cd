// CCutStarField: the star-field page region, also the DDE report page; its figures come
// with the chart pages.
#pragma once

#include <evalcore/records.h>

#include "CutBase.h"

class CCutStarField : public CCutBase {
  DECLARE_SERIAL(CCutStarField)

 public:
  CCutStarField();
  CCutStarField(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style);
  ~CCutStarField() override;

  // Takes a copy of the page descriptor (none keeps the one it has).
  virtual void SetPageInfo(const PageViewInfo* info);
  const PageViewInfo& GetPageInfo() const { return m_pageInfo; }

 protected:
  PageViewInfo m_pageInfo;
};
