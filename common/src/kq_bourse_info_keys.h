// Key forming shared by the market's sources: the lower-case form the find indexes keep,
// and the record owner's key of a whole code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MarketRecords.h"
#include "kr/gbk.h"

namespace kq_bourse {

// Lower case as the text classes fold it: ASCII letters only, and never the second byte
// of a GBK character. Returns the length, at most width, stopping at a NUL.
inline size_t LowerKey(const char* src, size_t width, char* dst) {
  size_t n = 0;
  while (n < width && src[n] != '\0') ++n;
  const char* end = src + n;
  for (const char* p = src; p < end;) {
    const size_t len = kr::GbkCharLen(p, end);
    char* d = dst + (p - src);
    if (len == 1) {
      *d = (*p >= 'A' && *p <= 'Z') ? (char)(*p + 32) : *p;
    } else {
      d[0] = p[0];
      d[1] = p[1];
    }
    p += len;
  }
  dst[n] = '\0';
  return n;
}

// Key of a record's whole code, inline: the market loads take it for every record. The
// code is read as one eight-byte word (market type first), not as its six bytes, which
// would stall the load behind two smaller stores.
inline uint64_t FieldKey(const CodeInfo& code) {
  static_assert(sizeof(CodeInfo) == 8 && offsetof(CodeInfo, m_code) == 2);
  uint64_t word;
  memcpy(&word, &code, 8);
  const uint64_t key = word >> 16;
  // Cut at the first NUL byte, without a branch a byte: the two bytes above the code are
  // set, so the lowest zero byte found is the code's first NUL.
  const uint64_t x = key | 0xFFFF000000000000ull;
  const uint64_t zeros = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  if (zeros == 0) return key;
  const int first = __builtin_ctzll(zeros) / 8;
  return first == 0 ? 0 : key & ((1ull << (8 * first)) - 1);
}

}  // namespace kq_bourse
