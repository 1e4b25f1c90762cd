// The current finance file ("curfinance.fin"): imported, and the figures of the stocks it
// names looked up.
#include <afx.h>

#include <FinanceData.h>
#include <MarketRecords.h>
#include <StockManager.h>

#include <cstring>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString path = kr::fuzz::PutIn(4, "import.fin", data, size);
  if (CStockManager::InitFinaceData(path) > 0) {
    for (size_t off = 8; off + 10 <= size && off < 8 + 166 * 4; off += 166) {
      CodeInfo ci{};
      ci.m_marketType = (short)0x1101;
      std::memcpy(ci.m_code, data + off + 4, 6);
      CStockManager::GetFinaceData(&ci);
    }
  }
  CStockManager::DelFinaceData(1);
  kr::fuzz::RemoveIn(4, "import.fin");
  kr::fuzz::RemoveIn(4, "curfinance.fin");
  return 0;
}
