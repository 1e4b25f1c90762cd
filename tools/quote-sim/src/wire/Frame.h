// Frames on the quote connection: the "2003" marker, a signed 32-bit payload length and the
// payload, which may be the zlib-packed form. Both directions use the same framing.
#pragma once

#include <string>

#include "wire/Bytes.h"

namespace qsim {

constexpr uint16_t kPackedType = 0x8001;
// Frames this long or longer are dropped by every reader of the protocol.
constexpr int32_t kFrameLimit = 104857600;

// The packed payload of raw: type, zero, packed length, raw length, zlib stream, one zero
// byte. Empty when zlib fails, the input is under 50 bytes or packing does not pay.
Bytes Pack(const Bytes& raw);
// Inflates a packed payload into out; false when payload is not one or is damaged.
bool Unpack(const Bytes& payload, Bytes& out);
bool IsPacked(const Bytes& payload);

// The frame of payload, packed when it is longer than packAbove bytes (a negative value
// never packs). The client starts a new frame at every "2003" it meets, even inside a
// body, so a packed form that happens to hold those four bytes is sent unpacked instead.
Bytes MakeFrame(const Bytes& payload, int packAbove);
bool HoldsMarker(const Bytes& payload);

// Cuts a byte stream into payloads, whatever the split of the reads.
class FrameReader {
 public:
  void Feed(const uint8_t* data, size_t n) { m_buffer.insert(m_buffer.end(), data, data + n); }
  // The next complete payload; false when none is complete yet. Bytes before a marker are
  // skipped, and a frame with an impossible length is dropped.
  bool Next(Bytes& payload);
  // What arrived and is not yet part of a returned payload.
  const Bytes& Pending() const { return m_buffer; }
  void Consume(size_t n) { m_buffer.erase(m_buffer.begin(), m_buffer.begin() + (long)std::min(n, m_buffer.size())); }

 private:
  Bytes m_buffer;
};

// The password digest as the login record carries it: 32 lowercase hex digits.
std::string Md5Text(const std::string& text);

}  // namespace qsim
