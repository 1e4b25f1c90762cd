// The Gann page region as the view builds it; its figures come with the chart pages.
#include "CutGannAnalysis.h"

CCutGannAnalysis::CCutGannAnalysis() = default;

CCutGannAnalysis::CCutGannAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock)
    : CCutBase(rect, stock, view, 0) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutGannAnalysis::~CCutGannAnalysis() = default;

void CCutGannAnalysis::SetPageInfo(const PageViewInfo* info) {
  if (info != nullptr) m_pageInfo = *info;
}

int CCutGannAnalysis::Create(const StockUserInfo* stock, CKqView*) {
  SetStock(const_cast<StockUserInfo*>(stock));
  return 1;
}
