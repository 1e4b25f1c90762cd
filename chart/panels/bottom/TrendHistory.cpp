#include "TrendHistory.h"

#include "CutStockTrend.h"

namespace kr::chart {

uint32_t TrendHistoryDate(CKqDrawObj* obj) {
  // The trend page keeps no past day yet: its history header comes with the trend pages.
  if (dynamic_cast<CCutStockTrend*>(obj) == nullptr) return 0;
  return 0;
}

}  // namespace kr::chart
