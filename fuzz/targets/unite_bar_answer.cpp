// The linked analysis's day-bar answer cut at any length: only bars that lie whole inside
// the received bytes become closes, and the day rises over them are finite or refused.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialogs/watch/DlgUniteAnalysis.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  // Byte 0: the received fraction of the answer; bytes 1-4 today, 5-8 the last price.
  int32_t today, last;
  std::memcpy(&today, data + 1, 4);
  std::memcpy(&last, data + 5, 4);
  const size_t body = size - 9, received = body * data[0] / 255;
  // Exactly the received bytes on the heap, so a read past them is caught.
  std::vector<unsigned char> answer(data + 9, data + 9 + received);
  const std::vector<UniteClose> closes = UniteClosesOfAnswer(answer.data(), answer.size());
  if (!closes.empty() && 24 + 40 * closes.size() > received) std::abort();
  for (int days : {1, 5, 10, 20, 60}) {
    double rise = 0;
    if (UniteDayRise(closes, today, last, days, rise) && !std::isfinite(rise)) std::abort();
  }
  return 0;
}
