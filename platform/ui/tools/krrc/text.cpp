// Encoding conversions through iconv, and the case rules of script words.
#include "text.h"

#include <iconv.h>

#include <cctype>

namespace krrc {

// Supports the script compiler with error throwing, case-blind word comparison and charset
// conversion. ToUtf16 runs Iconv, which reports failure through a flag, and turns that flag into a
// CompileError at the caller's Loc. ValidUtf8 converts nothing: it checks the bytes and tells
// plain ASCII from text with multibyte sequences.
void Fail(const Loc& loc, const std::string& msg) { throw CompileError(loc, msg); }

std::string Upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}
bool EqNoCase(const std::string& a, const char* b) { return Upper(a) == Upper(b); }

std::string Iconv(const std::string& in, const char* from, const char* to, bool* ok) {
  *ok = true;
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) {
    *ok = false;
    return "";
  }
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  // There is one call and no retry, so a full buffer counts as failure just as an invalid sequence
  // does; what was converted before the stop is still returned.
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) *ok = false;
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

bool ValidUtf8(const std::string& s, bool* nonAscii) {
  *nonAscii = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    *nonAscii = true;
    // How many continuation bytes must follow: 0xE4 & 0xF0 is 0xE0, so two. A stray 0x80 matches
    // no lead pattern and gives -1.
    int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0) return false;
    for (int k = 1; k <= n; ++k)
      if (i + k >= s.size() || ((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

std::u16string ToUtf16(const std::string& gbk, const Loc& loc) {
  bool ok;
  std::string bytes = Iconv(gbk, "GB18030", "UTF-16LE", &ok);
  if (!ok) Fail(loc, "text is not valid GBK");
  std::u16string out;
  // The low byte comes first: bytes 2D 4E make 0x4E2D.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back((char16_t)((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8)));
  return out;
}

}  // namespace krrc
