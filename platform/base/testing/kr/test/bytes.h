// Little-endian integers in byte strings, for tests that build or read wire records by
// hand: expected bytes never come from the code under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kr::test {

// The bytes of v, least significant first.
inline std::string Le16(uint16_t v) { return std::string{(char)(v & 0xFF), (char)(v >> 8)}; }
inline std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = (char)(v >> (8 * i));
  return s;
}
inline std::string Le64(uint64_t v) {
  std::string s(8, '\0');
  for (int i = 0; i < 8; ++i) s[i] = (char)(v >> (8 * i));
  return s;
}

// Writes the bytes at `at`, growing a shorter string with zero bytes.
inline void PutLe(std::string& s, size_t at, const std::string& bytes) {
  if (s.size() < at + bytes.size()) s.resize(at + bytes.size());
  s.replace(at, bytes.size(), bytes);
}
inline void PutLe16(std::string& s, size_t at, uint16_t v) { PutLe(s, at, Le16(v)); }
inline void PutLe32(std::string& s, size_t at, uint32_t v) { PutLe(s, at, Le32(v)); }
inline void PutLe64(std::string& s, size_t at, uint64_t v) { PutLe(s, at, Le64(v)); }
inline void PutLe16(void* p, uint16_t v) { std::memcpy(p, Le16(v).data(), 2); }
inline void PutLe32(void* p, uint32_t v) { std::memcpy(p, Le32(v).data(), 4); }

inline uint16_t GetLe16(const void* p) {
  auto* u = static_cast<const unsigned char*>(p);
  return (uint16_t)(u[0] | (u[1] << 8));
}
inline uint32_t GetLe32(const void* p) {
  auto* u = static_cast<const unsigned char*>(p);
  return (uint32_t)u[0] | ((uint32_t)u[1] << 8) | ((uint32_t)u[2] << 16) | ((uint32_t)u[3] << 24);
}
inline uint64_t GetLe64(const void* p) {
  auto* u = static_cast<const unsigned char*>(p);
  return (uint64_t)GetLe32(u) | ((uint64_t)GetLe32(u + 4) << 32);
}
// Reads from any container of bytes (std::string, std::vector<BYTE>, ...) at an offset.
template <class Bytes>
uint16_t GetLe16(const Bytes& b, size_t at) {
  return GetLe16(b.data() + at);
}
template <class Bytes>
uint32_t GetLe32(const Bytes& b, size_t at) {
  return GetLe32(b.data() + at);
}

}  // namespace kr::test
