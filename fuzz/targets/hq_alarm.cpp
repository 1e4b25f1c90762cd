// The price alarm's file and its checks: "HqAlarm.Dat" read whole (a damaged file changes
// nothing; a read file writes back to bytes that read the same), and the same bytes as a
// pushed quote answer walked within its length over watched stocks of every layout.
#include <cstdlib>
#include <cstring>

#include "alarm/HqAlarmManager.h"
#include "fuzz_support.h"

namespace {
StockUserInfo g_info;
const StockUserInfo* Stock(const CodeInfo&) { return &g_info; }
int Decimals(short) { return 3; }
int TotalTime(short) { return 240; }
int Minute(short, int index) { return 570 + index; }
const HqAlarmMarket kMarket{&Stock, &Decimals, &TotalTime, &Minute};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_info.m_prevClose = data[0] & 1 ? 0 : 10000;
  g_info.m_fiveDayVolume = data[0] >> 1;
  HqAlarmManager model(CString(), &kMarket);
  if (model.FromBytes(data + 1, size - 1)) {
    const std::string once = model.ToBytes();
    HqAlarmManager again(CString(), &kMarket);
    if (!again.FromBytes(once.data(), once.size()) || again.ToBytes() != once) std::abort();
  } else if (!model.Stocks().empty() || model.m_dwMask != HqAlarmManager::kDefaultMask) {
    std::abort();
  }
  model.m_dwMask = 0x7FF;
  for (short type : {(short)0x1101, (short)0x1100, (short)0x2100, (short)0x4100, (short)0x5100, (short)0x8100}) {
    auto s = std::make_unique<HqAlarmStockPriData>();
    s->m_ciStockCode.m_marketType = type;
    std::memcpy(s->m_ciStockCode.m_code, "600000", 6);
    model.AppendStock(std::move(s));
  }
  model.CheckRealTime(data + 1, (long)(size - 1));
  return 0;
}
