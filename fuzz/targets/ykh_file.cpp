// A calculation history file (".ykh") of the floating profit and loss calculator: read
// whole or refused; what reads is written again byte for byte, and no record or entry
// count exceeds what the bytes could hold.
#include <cstdlib>
#include <string>

#include "dialogs/calculators/YkCalcModel.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace yk = kr::quote::ykcalc;
  yk::YkhState state;
  if (!yk::ReadYkh(data, size, state)) return 0;
  size_t entries = 0;
  for (const tagYkInfo& r : state.records)
    entries += r.m_ayBuy.size() + r.m_ayBuyBack.size() + r.m_aySell.size() + r.m_aySellBack.size();
  if (state.records.size() > size / 8 || entries > size / 8) std::abort();
  const std::string again = yk::WriteYkh(state);
  yk::YkhState back;
  if (!yk::ReadYkh(again.data(), again.size(), back) || yk::WriteYkh(back) != again) std::abort();
  return 0;
}
