// CCutGannAnalysis: the Gann analysis page region; its figures come with the chart pages.
#pragma once

#include <evalcore/records.h>

#include "CutBase.h"

class CCutGannAnalysis : public CCutBase {
  DECLARE_SERIAL(CCutGannAnalysis)

 public:
  CCutGannAnalysis();
  CCutGannAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock);
  ~CCutGannAnalysis() override;

  // Takes a copy of the page descriptor (none keeps the one it has).
  void SetPageInfo(const PageViewInfo* info);
  const PageViewInfo& GetPageInfo() const { return m_pageInfo; }
  // Builds the page's figures for the stock; non-zero when they are in place.
  int Create(const StockUserInfo* stock, CKqView* view);

 private:
  PageViewInfo m_pageInfo;
};
