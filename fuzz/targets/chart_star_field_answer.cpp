// The star-field page's walk over a dynamic-report answer: the masks and the declared
// length come from the answer itself, the received length from the input's size.
#include <afx.h>

#include <CutStarField.h>
#include <MarketRecords.h>
#include <QuoteRecords.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 28) return 0;
  uint32_t mask1 = 0, mask2 = 0, length = 0;
  std::memcpy(&mask1, data + 16, 4);
  std::memcpy(&mask2, data + 20, 4);
  std::memcpy(&length, data + 24, 4);
  // A copy of exactly the bytes after the head, so a read past them is caught.
  std::vector<uint8_t> area(data + 28, data + size);
  const long received = (long)area.size();
  long seen = 0;
  const int n = CCutStarField::WalkDynReport(area.empty() ? nullptr : area.data(), (long)(length & 0x7FFFFFFF),
                                             received, mask1, mask2, 1 + data[2] * 16,
                                             [&](const CodeInfo&, const KqStockRealTime&, const StockOtherData&) {
                                               ++seen;
                                             });
  if (n != seen || n < 0) __builtin_trap();
  return 0;
}
