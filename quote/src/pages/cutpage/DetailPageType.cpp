// The detail page types by key and instrument.
#include "pages/cutpage/DetailPageType.h"

#include <evalcore/records.h>

#include "StockManager.h"

namespace kr::quote {

// Rewrites the type in place through a reference. F1 tests 0x24, 0x65 and 0x69 before the
// instrument, so an index on 0x24 still gets 0x65, while one on 0x61 gets 0x66.
int MapDetailPageType(PageViewInfo* pInfo, int nKey) {
  if (!pInfo || pInfo->m_nPageType == 0x90) return 0;
  const bool index = CStockManager::IsIndex(pInfo->m_nMarket);
  int& type = pInfo->m_nPageType;
  if (nKey == kDetailKeyF1) {
    type = (type == 0x24 || type == 0x65 || type == 0x69) ? 0x65 : index ? 0x66 : 0x61;
  } else if (nKey == kDetailKeyF2) {
    type = index ? 0x67 : 0x62;
  } else if (index) {
    // 0x65 is kept for both kinds of instrument; 0x68 is kept for a stock but becomes 0x66 for an
    // index.
    switch (type) {
      case 0x61: case 0x63: case 0x64: type = 0x66; break;
      case 0x62: type = 0x67; break;
      case 0x65: case 0x66: case 0x67: break;
      default: type = 0x66; break;
    }
  } else {
    switch (type) {
      case 0x64: case 0x66: type = 0x61; break;
      case 0x67: type = 0x62; break;
      case 0x61: case 0x62: case 0x63: case 0x65: case 0x68: break;
      default: type = 0x61; break;
    }
  }
  return 1;
}

}  // namespace kr::quote
