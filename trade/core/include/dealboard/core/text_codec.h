// Text edges of the trading client: GBK inside the program, UTF-8 in the databases and on
// the web API, Base64 for the binary records kept as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dealboard {

// The UTF-8 form of a GBK text (the text itself when it is pure 7-bit ASCII).
class CAnsiToUtf8 {
 public:
  explicit CAnsiToUtf8(std::string_view ansi);
  const char* c_str() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  operator const char*() const { return m_text.c_str(); }

 private:
  std::string m_text;
};

// The GBK form of a UTF-8 text.
class CUtf8ToAnsi {
 public:
  explicit CUtf8ToAnsi(std::string_view utf8);
  const char* c_str() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  operator const char*() const { return m_text.c_str(); }

 private:
  std::string m_text;
};

// The length of the longest prefix of text, at most maxBytes, that ends on a character
// boundary of GBK (a lead byte 0x81-0xFE takes the byte after it along). Stops at the
// terminator.
size_t GbkPrefixLength(const char* text, size_t maxBytes);
// Copies at most size - 1 bytes of text, never half a character, and terminates.
void CopyGbk(char* out, size_t size, const char* text);

// Standard alphabet, '=' filler.
std::string Base64Encode(const void* bytes, size_t length);
// Decoding stops at the first character outside the alphabet (the filler included); a
// trailing group of fewer than four characters yields the whole bytes it holds.
std::string Base64Decode(std::string_view text);

}  // namespace dealboard
