/*
 * Turns a link record into its fixed little-endian bytes and back, moving each number byte by byte
 * so that struct padding and the machine's byte order play no part.
 */
#include "frame/LinkRecord.h"

#include <cstring>

namespace {

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
// The top byte is widened before its shift, because as a promoted int a value of 128 or more would
// run into the sign bit.
uint32_t GetU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

void PutF64(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = (uint8_t)(bits >> (8 * i));
}
double GetF64(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= (uint64_t)p[i] << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// A terminated text of at most room - 1 characters.
void PutText(uint8_t* p, size_t room, const std::string& s) {
  size_t n = std::min(s.size(), room - 1);
  std::memcpy(p, s.data(), n);
  p[n] = 0;
}

// Stops at room even without a terminator, so a code that fills all 6 bytes is read whole.
std::string GetText(const uint8_t* p, size_t room) {
  size_t n = 0;
  while (n < room && p[n]) ++n;
  return std::string((const char*)p, n);
}

}  // namespace

LinkRecord::Bytes LinkRecord::ToBytes() const {
  Bytes b{};
  PutU32(&b[0], hTradeWnd);
  PutU32(&b[4], hQuoteWnd);
  PutF64(&b[kPriceAt], price);
  b[kSideAt] = (uint8_t)side;
  PutU32(&b[kValueAt], (uint32_t)value);
  PutText(&b[kTextAt], kSize - kTextAt, text);
  if (!code.empty()) PutText(&b[kCodeAt], kSize - kCodeAt, code);
  return b;
}

bool LinkRecord::FromBytes(const void* data, size_t size, LinkRecord* out) {
  // The exact size is what keeps the fixed offsets below inside the data. On failure out is left
  // untouched.
  if (!data || size != kSize || !out) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  LinkRecord r;
  r.hTradeWnd = GetU32(p);
  r.hQuoteWnd = GetU32(p + 4);
  r.code = GetText(p + kCodeAt, 6);
  r.price = GetF64(p + kPriceAt);
  r.side = (char)p[kSideAt];
  r.value = (int32_t)GetU32(p + kValueAt);
  r.text = GetText(p + kTextAt, kSize - kTextAt);
  *out = r;
  return true;
}
