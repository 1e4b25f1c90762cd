// Little-endian byte buffers: every record the simulator sends or reads is laid out with
// these, field by field, so no structure packing or host byte order leaks onto the wire.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qsim {

using Bytes = std::vector<uint8_t>;

// A growing buffer written at explicit offsets; writing past the end zero-fills the gap.
class Writer {
 public:
  Writer() = default;
  explicit Writer(size_t size) : m_bytes(size, 0) {}

  Writer& u8(size_t at, uint8_t v) { return raw(at, &v, 1); }
  Writer& u16(size_t at, uint16_t v) {
    uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
    return raw(at, b, 2);
  }
  Writer& u32(size_t at, uint32_t v) {
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    return raw(at, b, 4);
  }
  Writer& i16(size_t at, int16_t v) { return u16(at, (uint16_t)v); }
  Writer& i32(size_t at, int32_t v) { return u32(at, (uint32_t)v); }
  Writer& f32(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(at, bits);
  }
  // A fixed-width text field: the bytes of text cut at width, then zeros.
  Writer& text(size_t at, std::string_view text, size_t width) {
    grow(at + width);
    const size_t n = text.size() < width ? text.size() : width;
    if (n) std::memcpy(m_bytes.data() + at, text.data(), n);
    return *this;
  }
  Writer& raw(size_t at, const void* data, size_t n) {
    grow(at + n);
    if (n) std::memcpy(m_bytes.data() + at, data, n);
    return *this;
  }
  Writer& append(const void* data, size_t n) { return raw(m_bytes.size(), data, n); }
  Writer& append(const Bytes& b) { return append(b.data(), b.size()); }
  void grow(size_t size) {
    if (m_bytes.size() < size) m_bytes.resize(size, 0);
  }

  size_t size() const { return m_bytes.size(); }
  const Bytes& bytes() const { return m_bytes; }
  Bytes take() { return std::move(m_bytes); }

 private:
  Bytes m_bytes;
};

// Reads fields of a received record; anything past the end reads as zero, so a short
// request can never make the server read outside what arrived.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  explicit Reader(const Bytes& b) : Reader(b.data(), b.size()) {}

  size_t size() const { return m_size; }
  const uint8_t* data() const { return m_data; }
  bool has(size_t at, size_t n) const { return at <= m_size && n <= m_size - at; }
  uint8_t u8(size_t at) const { return has(at, 1) ? m_data[at] : 0; }
  uint16_t u16(size_t at) const { return has(at, 2) ? (uint16_t)(m_data[at] | m_data[at + 1] << 8) : 0; }
  uint32_t u32(size_t at) const {
    if (!has(at, 4)) return 0;
    return (uint32_t)m_data[at] | (uint32_t)m_data[at + 1] << 8 | (uint32_t)m_data[at + 2] << 16 |
           (uint32_t)m_data[at + 3] << 24;
  }
  int16_t i16(size_t at) const { return (int16_t)u16(at); }
  int32_t i32(size_t at) const { return (int32_t)u32(at); }
  float f32(size_t at) const {
    uint32_t bits = u32(at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  // A text field up to its first zero or its width.
  std::string text(size_t at, size_t width) const {
    std::string out;
    for (size_t i = 0; i < width && has(at + i, 1) && m_data[at + i]; ++i) out += (char)m_data[at + i];
    return out;
  }
  Reader sub(size_t at, size_t n) const {
    if (!has(at, 0)) return Reader(m_data, 0);
    if (n > m_size - at) n = m_size - at;
    return Reader(m_data + at, n);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace qsim
