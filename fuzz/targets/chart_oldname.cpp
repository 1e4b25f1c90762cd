// "oldname.ini": the former names of every section made into the former-name market.
#include <afx.h>

#include <PublicData.h>

#include "chart_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::ChartStocks();
  kr::fuzz::PutIn(4, "oldname.ini", data, size);
  GetZetPublicData()->InitStockWhilomNameToBourseInfo(1);
  kr::fuzz::RemoveIn(4, "oldname.ini");
  return 0;
}
