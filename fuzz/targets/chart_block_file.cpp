// The chart settings' block files: read (both layouts, converting the older one), searched
// for one key, appended to and rewritten.
#include <afx.h>

#include <PublicData.h>
#include <StockManager.h>

#include "chart_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::ChartStocks();
  CPublicData& pd = *GetZetPublicData();
  kr::fuzz::PutIn(0, "fuzz.blk", data, size);
  CStockInfoArray stocks;
  CStringArray names;
  pd.ReadBlock(&stocks, "fuzz", 0, nullptr, nullptr, &names);
  const CodeInfo key = kr::fuzz::ChartCode("600000");
  pd.ReadBlock(nullptr, "fuzz", 1, &key);
  CStockInfoArray offered;
  offered.Add(const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&key, 0)));
  pd.AddDelToBlock("fuzz", 1, &offered, "");
  pd.OperatorBlock("fuzz", &offered, 0);
  kr::fuzz::RemoveIn(0, "fuzz.blk");
  return 0;
}
