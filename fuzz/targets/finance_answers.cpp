// The finance summary's readers on any bytes cut at any length: the limit answer, the
// 68-byte summary and a quote push's record (the first, or by code) are read only whole inside the bytes
// received, and every row text of what was read is made, whatever the figures.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "tables/right/GridFinance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  using namespace kr::quote::right;
  FinanceSummaryRecord record{};
  switch (mode % 3) {
    case 0: {
      float up = 0, down = 0;
      const bool read = ReadLimitAnswer(bytes, n, &up, &down);
      if (read != (n >= 36)) std::abort();
      if (read) (void)LimitRowText(up, (long)(mode * 1000), (long)(mode % 7) * 10, mode % 4);
      return 0;
    }
    case 1:
      if (ReadSummaryAnswer(bytes, n, &record) != (n >= sizeof record)) std::abort();
      break;
    default: {
      FinancePush push{};
      const bool read = FindPushRecord(bytes, n, (mode & 0x80) && n >= 28 ? bytes + 20 : nullptr, &push);
      if (read && n < 76) std::abort();
      if (!read) return 0;
      record.m_nVolume = push.m_nVolume;
      record.m_fAmount = push.m_fAmount;
      record.m_nPrice = push.m_nPrice;
      record.m_nTrades = (int32_t)(mode >> 2) - 8;
      record.m_nMinutes = (int32_t)(mode >> 4) - 2;
      break;
    }
  }
  // The finance inputs from the bytes after the record, when there are any.
  FinanceInputs in;
  if (n >= sizeof record + 16) {
    float earnings, capital;
    std::memcpy(&earnings, bytes + sizeof record, 4);
    std::memcpy(&capital, bytes + sizeof record + 4, 4);
    in.dEarnings = earnings;
    in.dCapital = capital;
    in.bCapitalMissing = (bytes[sizeof record + 8] & 1) != 0;
    std::memcpy(&in.lUnit, bytes + sizeof record + 9, 2);
    in.lUnit &= 0xFFFF;
    in.nDecimals = bytes[sizeof record + 11] % 5;
  }
  for (int row = 0; row < kFinanceRows; ++row) {
    const CString text = SummaryRowText(row, record, in);
    if (text.GetLength() > 200) std::abort();
  }
  return 0;
}
