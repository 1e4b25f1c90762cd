/*
 * Turns payloads into marked, length-prefixed frames and cuts a received byte stream back into
 * payloads. MakeFrame packs a payload only if that helps; FrameReader collects bytes through Feed
 * and gives out one payload per Next, still packed if it came so, which leaves IsPacked and Unpack
 * to the caller. Md5Text stands apart from the framing.
 */
#include "wire/Frame.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>

namespace qsim {

namespace {
const uint8_t kMarker[4] = {'2', '0', '0', '3'};
}

bool HoldsMarker(const Bytes& payload) {
  return std::search(payload.begin(), payload.end(), kMarker, kMarker + 4) != payload.end();
}

Bytes Pack(const Bytes& raw) {
  if (raw.size() < 50) return {};
  uLongf packed = compressBound(raw.size());
  Bytes stream(packed);
  if (compress(stream.data(), &packed, raw.data(), raw.size()) != Z_OK) return {};
  // The packed form costs 12 header bytes and a closing zero: for 1000 raw bytes a stream of 987
  // saves nothing and is refused, one of 986 is taken.
  if (packed + 13 >= raw.size()) return {};
  Writer w(12 + packed + 1);
  // Writer has zeroed the buffer, so the two bytes at 2 and the last byte need no write.
  w.u16(0, kPackedType).u32(4, (uint32_t)packed).u32(8, (uint32_t)raw.size()).raw(12, stream.data(), packed);
  return w.take();
}

// Asking for 13 bytes also keeps the subtraction of 12 in Unpack from wrapping.
bool IsPacked(const Bytes& payload) { return payload.size() >= 13 && Reader(payload).u16(0) == kPackedType; }

bool Unpack(const Bytes& payload, Bytes& out) {
  if (!IsPacked(payload)) return false;
  Reader r(payload);
  const uint32_t packed = r.u32(4), rawSize = r.u32(8);
  // Both lengths come from the sender, so they are checked before they size a buffer or a read.
  if (packed > payload.size() - 12 || rawSize > (uint32_t)kFrameLimit) return false;
  Bytes raw(rawSize);
  uLongf got = rawSize;
  // got goes in as the room in raw and comes back as the bytes written; a stream shorter than
  // announced fails. out is untouched on failure.
  if (uncompress(raw.data(), &got, payload.data() + 12, packed) != Z_OK || got != rawSize) return false;
  out = std::move(raw);
  return true;
}

Bytes MakeFrame(const Bytes& payload, int packAbove) {
  Bytes body;
  if (packAbove >= 0 && payload.size() > (size_t)packAbove) {
    body = Pack(payload);
    // Clearing body gives the same result as a failed Pack: the payload goes out as it is.
    if (HoldsMarker(body)) body.clear();
  }
  const Bytes& sent = body.empty() ? payload : body;
  Writer w(8);
  w.raw(0, kMarker, 4).i32(4, (int32_t)sent.size()).append(sent);
  return w.take();
}

bool FrameReader::Next(Bytes& payload) {
  for (;;) {
    auto it = std::search(m_buffer.begin(), m_buffer.end(), kMarker, kMarker + 4);
    if (it == m_buffer.end()) {
      // Keep a tail that may be the start of a marker split over two reads.
      const size_t keep = std::min<size_t>(3, m_buffer.size());
      m_buffer.erase(m_buffer.begin(), m_buffer.end() - (long)keep);
      return false;
    }
    // Brings the marker to the front, so the length lies at 4 and the payload at 8.
    m_buffer.erase(m_buffer.begin(), it);
    if (m_buffer.size() < 8) return false;
    const int32_t n = Reader(m_buffer).i32(4);
    if (n < 0 || n >= kFrameLimit) {
      // Drops only the marker, not the length it claims, so a real frame close behind it is still
      // found.
      m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 4);
      continue;
    }
    // The unfinished frame stays in the buffer for the next Feed to complete.
    if (m_buffer.size() < 8 + (size_t)n) return false;
    payload.assign(m_buffer.begin() + 8, m_buffer.begin() + 8 + n);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 8 + n);
    return true;
  }
}

std::string Md5Text(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return {};
  // The chain stops at the first failing step, yet the context is freed either way.
  const bool ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx, text.data(), text.size()) == 1 &&
                  EVP_DigestFinal_ex(ctx, digest, &len) == 1 && len == 16;
  EVP_MD_CTX_free(ctx);
  if (!ok) return {};
  std::string out;
  for (unsigned i = 0; i < 16; ++i) {
    // High half first: the byte 0x3A gives "3a".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace qsim
