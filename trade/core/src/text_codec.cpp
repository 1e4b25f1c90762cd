#include "dealboard/core/text_codec.h"

#include <cstdint>

#include "kr/gbk.h"

namespace dealboard {
namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

size_t GbkPrefixLength(const char* text, size_t maxBytes) {
  if (!text) return 0;
  size_t i = 0;
  while (i < maxBytes && text[i] != '\0') {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (c >= 0x81 && c <= 0xFE) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      // The four-byte form of GB18030 has a digit second.
      n = next >= 0x30 && next <= 0x39 ? 4 : 2;
      for (size_t k = 1; k < n; ++k)
        if (text[i + k] == '\0') return i;  // a torn character at the end is left out
    }
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

void CopyGbk(char* out, size_t size, const char* text) {
  if (!out || size == 0) return;
  size_t n = GbkPrefixLength(text, size - 1);
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = '\0';
}

CAnsiToUtf8::CAnsiToUtf8(std::string_view ansi) : m_text(IsAscii(ansi) ? std::string(ansi) : kr::GbkToUtf8(ansi)) {}
CUtf8ToAnsi::CUtf8ToAnsi(std::string_view utf8) : m_text(IsAscii(utf8) ? std::string(utf8) : kr::Utf8ToGbk(utf8)) {}

std::string Base64Encode(const void* bytes, size_t length) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (size_t rest = length - i) {
    uint32_t v = p[i] << 16;
    if (rest == 2) v |= p[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : text) {
    int v = SextetOf(c);
    if (v < 0) break;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace dealboard
