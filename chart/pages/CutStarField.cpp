// The star-field page region as the view builds it; its figures come with the chart pages.
#include "CutStarField.h"

#include "AnalisysObjData.h"

CCutStarField::CCutStarField() = default;

CCutStarField::CCutStarField(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style)
    : CCutBase(rect, stock, view, style) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutStarField::~CCutStarField() { delete[] m_pStars; }

void CCutStarField::SetPageInfo(const PageViewInfo* info) {
  if (info != nullptr) m_pageInfo = *info;
}

StarFieldItem* CCutStarField::GetStarFieldItem(int& count) {
  count = m_pStars != nullptr ? m_nStars : 0;
  return count > 0 ? m_pStars : nullptr;
}

void CCutStarField::GetColumnID(long& xColumn, long& yColumn) const {
  xColumn = m_lXColumn;
  yColumn = m_lYColumn;
}

void CCutStarField::SetSelectedStar(StockUserInfo*, StarFieldItem* star) {
  if (star == nullptr) return;
  for (int i = 0; i < m_nStars; ++i) m_pStars[i].m_nMarketType &= ~0x100;
  star->m_nMarketType |= 0x100;
  Invalidate();
}
