/*
 * Reads the first date field of a trend page's history header, giving 0 unless that page is in
 * history-day mode.
 */
#include "TrendHistory.h"

#include "CutStockTrend.h"

namespace kr::chart {

uint32_t TrendHistoryDate(CKqDrawObj* obj) {
  auto* page = dynamic_cast<CCutStockTrend*>(obj);
  // The cast gives null both for a null object and for another kind of page, so the style is read
  // only on a real trend page.
  if (page == nullptr || !page->IsStyle(CCutStockTrend::kHistoryDay)) return 0;
  const int32_t date = page->GetHisHead()->m_head.m_lDate;
  return date > 0 ? (uint32_t)date : 0;
}

}  // namespace kr::chart
