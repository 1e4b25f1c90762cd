// Report codes: the fixed descriptors of the shell's market reports.
#include "frame/services/ReportMarketInfo.h"

#include <evalcore/records.h>

#include <cstdint>

namespace kr::quote {
namespace {

struct Report {
  int32_t type;
  int32_t options;
  int16_t market;
};

constexpr int16_t kTenMarkets[10] = {0x1141, 0x1101, 0x1102, 0x1201, 0x1202, 0x1103, 0x1203, 0x1104, 0x1204, 0x1206};
// Slots are picked by the last digit of codes 80 to 89 and by the hundreds digit of 8000 to 8999.
// A 0 slot means that the code has no report, so 88 and 8800 to 8899 are refused.
constexpr int16_t kCompositeMarkets[10] = {0x1141, 0x1101, 0x1102, 0x1201, 0x1202, 0x1103, 0x1203, 0x1208, 0, 0x1206};

bool Look(int code, Report& r) {
  static constexpr int16_t kQuotes[10] = {0, 0x1101, 0x1102, 0x1201, 0x1202, 0x1103, 0x1203, 0x1208, 0, 0x1206};
  if (code >= 1 && code <= 9) {
    if (!kQuotes[code]) return false;
    r = {130, 0x8100, kQuotes[code]};
    return true;
  }
  if (code == 31) {
    r = {272, 320, 0x120E};
    return true;
  }
  if (code >= 60 && code <= 69) {
    r = {272, 320, kTenMarkets[code - 60]};
    return true;
  }
  if (code >= 71 && code <= 76) {
    // The options run with the code, from 28514 for 71 to 28519 for 76, while the market word
    // stays the same.
    r = {80, code + 28443, 28513};
    return true;
  }
  if (code >= 80 && code <= 89) {
    if (!kCompositeMarkets[code - 80]) return false;
    r = {272, 330, kCompositeMarkets[code - 80]};
    return true;
  }
  if (code >= 8000 && code <= 8999) {
    const int h = code / 100;
    // 87 is refused here although its slot is filled, because that slot serves the two-digit code
    // 87.
    if (!kCompositeMarkets[h - 80] || h == 87) return false;
    // The last two digits go into the top byte: 8105 gives h = 81, options 5 << 24 | 330 and
    // market 0x1101. The largest, 99 << 24, still fits a positive int32_t.
    r = {272, ((code - 100 * h) << 24) | 330, kCompositeMarkets[h - 80]};
    return true;
  }
  return false;
}

}  // namespace

int GetReportMarketInfo(PageViewInfo* pInfo, int nCode) {
  Report r{};
  if (!pInfo || !Look(nCode, r)) return 0;
  pInfo->m_nPageType = r.type;
  pInfo->m_nOptions = r.options;
  pInfo->m_nMarket = r.market;
  return 1;
}

}  // namespace kr::quote
