// The star-field page region as the view builds it; its figures come with the chart pages.
#include "CutStarField.h"

CCutStarField::CCutStarField() = default;

CCutStarField::CCutStarField(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style)
    : CCutBase(rect, stock, view, style) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutStarField::~CCutStarField() = default;

void CCutStarField::SetPageInfo(const PageViewInfo* info) {
  if (info != nullptr) m_pageInfo = *info;
}
