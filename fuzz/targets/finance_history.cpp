// The finance graphic page's reader of a report history answer (0x0802) on any bytes cut at
// any length: only whole reports inside the bytes received are kept, in the answer's order,
// one a year, each the last report of its year.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "pages/views/KqGraphicFinanceView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace kr::quote::financegraphic;
  const uint8_t* answer = data + 1;
  const size_t n = size - 1;
  // Byte 0: the part of the bytes that has been received.
  const size_t received = n * (data[0] + 1) / 256;
  int kept[kMaxReports];
  const int count = YearlyReports(answer, received, kept);
  if (count < 0 || count > kMaxReports) std::abort();
  auto yearOf = [&](int at) {
    int32_t date = 0;
    std::memcpy(&date, answer + at, 4);
    return date / 10000;
  };
  std::set<int> years;
  for (int i = 0; i < count; ++i) {
    if (kept[i] < kRecordsAt || (size_t)kept[i] + kRecordLength > received) std::abort();
    if ((kept[i] - kRecordsAt) % kRecordLength != 0) std::abort();
    if (i > 0 && kept[i] <= kept[i - 1]) std::abort();
    if (!years.insert(yearOf(kept[i])).second) std::abort();
  }
  return 0;
}
