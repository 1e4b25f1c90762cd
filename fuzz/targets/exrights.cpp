// Ex-rights files (".PWR"): imported, then each stock's events applied to day bars in
// both adjustment directions. The import replaces the program's table and its default
// file only once the file parsed; both are cleared after each input.
#include <afx.h>

#include <FinanceData.h>
#include <MarketRecords.h>
#include <StockManager.h>

#include <cstring>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString path = kr::fuzz::PutIn(4, "import.PWR", data, size);
  if (CStockManager::InitChuQuanData(path) > 0) {
    // The codes of the file, as its stock heads name them (16 bytes, code at 2), each head
    // followed by 20-byte events up to a time of -1.
    size_t off = 12;
    for (int stocks = 0; stocks < 8 && off + 16 <= size; ++stocks) {
      CodeInfo ci{};
      ci.m_marketType = (short)0x1101;
      std::memcpy(ci.m_code, data + off + 2, 6);
      off += 16;
      while (off + 4 <= size && std::memcmp(data + off, "\xff\xff\xff\xff", 4) != 0) off += 20;
      off += 4;
      CChuQuanArray events;
      CStockManager::GetChuQuanData(&ci, events);
      StockDay bars[4] = {};
      for (int i = 0; i < 4; ++i) {
        bars[i].m_lDate = 20100101 + 10000 * i;
        bars[i].m_lOpenPrice = bars[i].m_lMaxPrice = bars[i].m_lMinPrice = bars[i].m_lClosePrice = 1000 + i;
        bars[i].m_lMoney = 1000;
        bars[i].m_lTotal = 100;
      }
      CStockManager::CaclExRight(bars, 4, &ci, (int)kChuQuanForward);
      CStockManager::CaclExRight(bars, 4, &ci, (int)kChuQuanBackward);
    }
  }
  CStockManager::DelChuQuanData(1);
  kr::fuzz::RemoveIn(4, "import.PWR");
  kr::fuzz::RemoveIn(4, "default.PWR");
  return 0;
}
