// The quote table's walk over the records of a quote answer or push, on any bytes cut at
// any length: every record it hands on lies whole inside the bytes received, records
// follow each other without gaps, and the walk stops at a record of unknown size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "tables/quote/QuoteRecordWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: how much of the answer was received (a fraction of it); byte 1: the count's width.
  const size_t body = size - 2;
  const size_t received = body * data[0] / 255;
  // Exactly the received bytes on the heap, so a read past them is caught.
  std::vector<char> answer(data + 2, data + 2 + received);
  if (received < 20) return 0;
  const char* p = answer.data();
  const char* end = p + received;
  DataHead head;
  std::memcpy(&head, p, sizeof head);
  int count = 0;
  if (data[1] & 1) {
    int32_t c;
    std::memcpy(&c, p + 16, 4);
    count = c;
  } else {
    uint16_t c;
    std::memcpy(&c, p + 16, 2);
    count = c;
  }
  const char* expected = p + 20;
  const int visited = kq::quote::WalkQuoteRecords(&head, p + 20, count, end, [&](const char* r) {
    if (r != expected) std::abort();
    const int size = kq::quote::QuoteRecordSize(r, &head);
    if (size <= 0 || r + size > end) std::abort();
    // Read the whole record, as the formatters do.
    char sink = 0;
    for (int i = 0; i < size; ++i) sink = (char)(sink ^ r[i]);
    volatile char kept = sink;
    (void)kept;
    expected = r + size;
    return true;
  });
  if (visited < 0 || (count >= 0 && visited > count)) std::abort();
  return 0;
}
