// The composite ranking page's split of an answer (0x0205) into its rankings, on any bytes
// cut at any length: every part is a 24-byte head with a single ranking bit, in bit order,
// holding only whole entries that lie inside the bytes received.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tables/ranking/ZetGridTableSpe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  namespace rk = kr::quote::ranking;
  const uint8_t* answer = data + 1;
  // Byte 0: the part of the bytes that has been received.
  const size_t received = (size - 1) * (data[0] + 1) / 256;
  size_t entries = 0;
  uint16_t last = 0;
  for (const rk::RankBlock& block : rk::SplitAnswer(answer, received)) {
    if (block.bytes.size() < (size_t)rk::kHeadLength) std::abort();
    if ((block.bytes.size() - rk::kHeadLength) % rk::kEntryLength != 0) std::abort();
    uint16_t kind = 0, count = 0;
    std::memcpy(&kind, block.bytes.data() + 16, 2);
    std::memcpy(&count, block.bytes.data() + 18, 2);
    if (kind != block.kind || (kind & (kind - 1)) != 0 || kind > 0x100 || kind <= last) std::abort();
    if ((size_t)count * rk::kEntryLength + rk::kHeadLength != block.bytes.size()) std::abort();
    last = kind;
    entries += count;
  }
  if (received >= (size_t)rk::kHeadLength && entries * rk::kEntryLength > received - rk::kHeadLength) std::abort();
  return 0;
}
