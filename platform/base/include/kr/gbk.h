// GBK byte rules and conversions between GBK and UTF-8/UTF-16. Every narrow string of the
// system is GBK; these are the edges where text leaves for a UTF-8 or UTF-16 world.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kr {

constexpr bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Bytes of the character at p (1 or 2); a lead byte without a valid trail before end is a
// character of its own.
inline size_t GbkCharLen(const char* p, const char* end) {
  if (p + 1 < end && IsGbkLead(static_cast<unsigned char>(p[0])) &&
      IsGbkTrail(static_cast<unsigned char>(p[1])))
    return 2;
  return 1;
}

// Invalid or unmappable input becomes '?' (U+003F); nothing ever fails.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);

}  // namespace kr
