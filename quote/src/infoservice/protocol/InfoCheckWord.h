// The check word of the information server's frame heads: the length and serial words as
// they lie in the frame (network order, read as stored), each rotated right by its own
// fixed amount, combined by exclusive or. The server uses the same two amounts.
#pragma once

#include <cstdint>

namespace kr::info {

inline constexpr unsigned kLengthRotation = 7;
inline constexpr unsigned kSerialRotation = 19;

constexpr uint32_t RotateRight(uint32_t v, unsigned n) { return (v >> (n & 31)) | (v << ((32 - n) & 31)); }
constexpr uint32_t CheckWord(uint32_t lengthAsStored, uint32_t serialAsStored) {
  return RotateRight(lengthAsStored, kLengthRotation) ^ RotateRight(serialAsStored, kSerialRotation);
}
// Host to network order on this little-endian machine; its own inverse.
constexpr uint32_t ToNetworkOrder(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace kr::info
