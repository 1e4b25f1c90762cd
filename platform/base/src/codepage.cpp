// Code page 936 through two tables built once from iconv ("GB18030" names GBK's superset;
// its four-byte sequences are not part of 936 and count as invalid here), UTF-8 by hand.

#include "win/codepage.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Zero can mean "no character" because U+0000 comes from the single byte 0 and never from a pair.
constexpr char16_t kNoChar = 0;

struct GbkTables {
  // Double-byte code (lead << 8 | trail) to UTF-16; 0 where the code has no character.
  std::vector<char16_t> decode = std::vector<char16_t>(65536, kNoChar);
  // BMP code unit to GBK: < 0x100 single byte, otherwise lead << 8 | trail; 0 = unmappable.
  std::vector<uint16_t> encode = std::vector<uint16_t>(65536, 0);
};

// Built on the first call; initialization of a local static makes other threads wait until the
// tables are complete. They are only read after that.
const GbkTables& Tables() {
  static const GbkTables* tables = [] {
    auto* t = new GbkTables;
    // encode[0] ends up 0, the same as unmappable, which is why EncodeGbk handles U+0000 apart.
    for (unsigned c = 0; c < 0x80; ++c) t->encode[c] = static_cast<uint16_t>(c);
    // Code page 936 puts the euro sign on the single byte 0x80.
    t->encode[0x20AC] = 0x80;
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    // Without the converter the tables hold only ASCII and the euro sign, so double-byte
    // characters are then treated as having no mapping.
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8];
        char* pin = in;
        char* pout = reinterpret_cast<char*>(out);
        size_t nin = 2, nout = sizeof out;
        // Resets the converter, so a pair that failed leaves no state behind for the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &pin, &nin, &pout, &nout) == static_cast<size_t>(-1)) continue;
        if (sizeof out - nout != 2) continue;  // outside the BMP: never in GBK
        // UTF-16LE puts the low byte first: the pair D6 D0 gives out = 2D 4E, which joins to
        // 0x4E2D.
        char16_t u = static_cast<char16_t>(out[0] | (out[1] << 8));
        if (u == 0 || (u >= 0xD800 && u <= 0xDFFF)) continue;
        uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
        t->decode[code] = u;
        // The first code found keeps a character that several pairs decode to. This also keeps the
        // euro sign on 0x80, since that entry is set before the loop.
        if (t->encode[u] == 0) t->encode[u] = code;
      }
    }
    iconv_close(cd);
    return t;
  }();
  return *tables;
}

// The ANSI, OEM and thread default pages all mean GBK here, whatever the host's locale is.
bool IsGbkPage(UINT cp) {
  return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_GBK;
}

// Decodes GBK into UTF-16; false when some byte sequence had no character.
bool DecodeGbk(const unsigned char* p, size_t n, std::u16string& out) {
  const GbkTables& t = Tables();
  bool ok = true;
  // Each step consumes at least one byte and adds one code unit, so n units are enough.
  out.reserve(out.size() + n);
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
    } else if (c == 0x80) {
      out.push_back(u'\u20AC');
      ++i;
    } else if (i + 1 < n && kr::IsGbkLead(c) && kr::IsGbkTrail(p[i + 1])) {
      char16_t u = t.decode[c << 8 | p[i + 1]];
      if (u == kNoChar) {
        // A well-formed pair without a character takes both bytes and leaves a single '?'.
        ok = false;
        u = u'?';
      }
      out.push_back(u);
      i += 2;
    } else {
      // Here only one byte is consumed, so the byte after a broken lead is decoded on its own. A
      // lead byte at the very end of the input also lands here.
      ok = false;
      out.push_back(u'?');
      ++i;
    }
  }
  return ok;
}

// Encodes UTF-16 as GBK; unmappable code units (and surrogate pairs) get defChar.
bool EncodeGbk(const char16_t* p, size_t n, std::string& out, std::string_view defChar) {
  const GbkTables& t = Tables();
  bool usedDefault = false;
  out.reserve(out.size() + n * 2);
  for (size_t i = 0; i < n; ++i) {
    char16_t u = p[i];
    // A 0 from the table means unmappable, so U+0000 has to be told apart before the lookup result
    // is used.
    uint16_t code = u == 0 ? 0 : t.encode[u];
    if (u == 0) {
      out.push_back('\0');
    } else if (code == 0) {
      usedDefault = true;
      out.append(defChar);
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
        ++i;  // one character, one default
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      // The lead byte goes first: 0xD6D0 is written as D6, then D0.
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return !usedDefault;
}

// Decodes UTF-8 into UTF-16; each maximal invalid subsequence becomes one `bad`.
bool DecodeUtf8(const unsigned char* p, size_t n, std::u16string& out, char16_t bad) {
  bool ok = true;
  out.reserve(out.size() + n);
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0;
    // The range allowed for the next continuation byte. Some lead bytes narrow it for the second
    // byte; the loop widens it again for the rest.
    unsigned char lo = 0x80, hi = 0xBF;
    // Lead bytes start at C2 because C0 and C1 could only begin overlong forms. Those two, stray
    // continuation bytes and F5 to FF match no branch and leave len at 0, which means invalid.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
      // A second byte below A0 would encode a value under 0x800, which has a shorter form.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
      // Below 90 the value would fit in three bytes; after F4, a byte above 8F would go past
      // U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    size_t j = i + 1;
    bool valid = len > 0;
    // Each continuation byte adds six bits. For E4 B8 AD, cp goes from 0x4 to 0x138 to 0x4E2D.
    for (int k = 1; valid && k < len; ++k, ++j) {
      if (j >= n || p[j] < lo || p[j] > hi) {
        valid = false;
        break;
      }
      cp = cp << 6 | (p[j] & 0x3F);
      lo = 0x80;
      hi = 0xBF;
    }
    if (!valid) {
      ok = false;
      out.push_back(bad);
      // Skips the bytes accepted so far but not the one that failed, which may start a character.
      // E4 B8 41 gives one `bad` and then 'A'.
      i = (len > 0 && j > i + 1) ? j : i + 1;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into two halves. U+1F600 becomes 0xF600,
      // whose upper part 0x3D gives D83D and lower part 0x200 gives DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return ok;
}

// Encodes UTF-16 as UTF-8; lone surrogates become U+FFFD.
bool EncodeUtf8(const char16_t* p, size_t n, std::string& out) {
  bool ok = true;
  // Three bytes per code unit is the worst case; a surrogate pair needs four bytes for two units.
  out.reserve(out.size() + n * 3);
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = p[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      // The reverse of the split in DecodeUtf8: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      ok = false;
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // Four, six and six bits: 0x4E2D becomes E4 B8 AD.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return ok;
}

// Returns 0 so that callers can set the error and leave in one statement; 0 is the failure result
// of both conversion functions.
int Fail(DWORD err) {
  SetLastError(err);
  return 0;
}

}  // namespace

namespace kr {

// The success flag is dropped on purpose of the signature: malformed bytes and unassigned pairs
// simply show up as '?' in the result.
std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  DecodeGbk(reinterpret_cast<const unsigned char*>(gbk.data()), gbk.size(), out);
  return out;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string out;
  EncodeGbk(utf16.data(), utf16.size(), out, "?");
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  std::u16string wide = GbkToUtf16(gbk);
  EncodeUtf8(wide.data(), wide.size(), out);
  return out;
}

// Malformed UTF-8 and characters outside GBK both end as '?', so the result cannot tell them
// apart. A character beyond the BMP gives one '?', not two.
std::string Utf8ToGbk(std::string_view utf8) {
  std::u16string wide;
  DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), wide, u'?');
  return Utf16ToGbk(wide);
}

}  // namespace kr

extern "C" {

// Converts into a temporary string first and copies only when the whole result fits. A buffer that
// is too small is therefore left untouched, and a size query returns the same count as the real
// call.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr) ||
      (cchWideChar > 0 && static_cast<const void*>(lpMultiByteStr) == lpWideCharStr))
    return Fail(ERROR_INVALID_PARAMETER);
  // With -1 the terminator is converted and counted too, so "ab" returns 3. With an explicit
  // length nothing is appended, and the output ends in a NUL only if the input did.
  size_t n = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  const auto* p = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  std::u16string out;
  bool ok;
  if (IsGbkPage(CodePage)) {
    if (dwFlags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS |
                                      MB_ERR_INVALID_CHARS))
      return Fail(ERROR_INVALID_FLAGS);
    ok = DecodeGbk(p, n, out);
  } else if (CodePage == CP_UTF8) {
    if (dwFlags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
    ok = DecodeUtf8(p, n, out, u'\uFFFD');
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Without the flag, bad input is not an error: the replacement characters already in `out` are
  // returned.
  if (!ok && (dwFlags & MB_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  // A zero-sized buffer asks for the needed size, in UTF-16 code units.
  if (cchWideChar == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(cchWideChar)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  memcpy(lpWideCharStr, out.data(), out.size() * sizeof(WCHAR));
  return static_cast<int>(out.size());
}

// The counterpart of MultiByteToWideChar, with the same temporary result and size query, but
// counting bytes. What happens to unmappable text depends on the page: GBK uses the default
// character, UTF-8 uses U+FFFD.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr) ||
      (cbMultiByte > 0 && static_cast<const void*>(lpWideCharStr) == lpMultiByteStr))
    return Fail(ERROR_INVALID_PARAMETER);
  size_t n = 0;
  if (cchWideChar == -1) {
    while (lpWideCharStr[n]) ++n;
    // Counts the terminator, so it is converted with the text.
    ++n;
  } else {
    n = static_cast<size_t>(cchWideChar);
  }
  std::string out;
  if (IsGbkPage(CodePage)) {
    if (dwFlags & ~static_cast<DWORD>(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS |
                                      WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS))
      return Fail(ERROR_INVALID_FLAGS);
    std::string_view def = "?";
    if (lpDefaultChar && *lpDefaultChar) {
      // A default is one character: a single byte or a GBK pair.
      size_t len = strnlen(lpDefaultChar, 2);
      def = std::string_view(lpDefaultChar, len == 2 ? kr::GbkCharLen(lpDefaultChar, lpDefaultChar + 2) : 1);
    }
    bool mapped = EncodeGbk(lpWideCharStr, n, out, def);
    // Written in both cases and before the size checks, so a size query or a call that fails for
    // lack of space reports it as well.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = mapped ? FALSE : TRUE;
  } else if (CodePage == CP_UTF8) {
    // UTF-8 can express every character, so a default character has no meaning there and asking
    // for one is an error.
    if (lpDefaultChar || lpUsedDefaultChar) return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
    // The encoder runs either way; lone surrogates become an error only when the flag asks for it.
    if (!EncodeUtf8(lpWideCharStr, n, out) && (dwFlags & WC_ERR_INVALID_CHARS))
      return Fail(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (cbMultiByte == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(cbMultiByte)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  memcpy(lpMultiByteStr, out.data(), out.size());
  return static_cast<int>(out.size());
}

UINT GetACP() { return CP_GBK; }
UINT GetOEMCP() { return CP_GBK; }
// The pages the conversions above accept.
BOOL IsValidCodePage(UINT CodePage) { return CodePage == CP_GBK || CodePage == CP_UTF8; }

BOOL IsDBCSLeadByte(BYTE TestChar) { return kr::IsGbkLead(TestChar) ? TRUE : FALSE; }

// For UTF-8 the answer is a plain FALSE; only an unknown page also sets the last error.
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  if (IsGbkPage(CodePage)) return IsDBCSLeadByte(TestChar);
  if (CodePage == CP_UTF8) return FALSE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

LPSTR CharNextA(LPCSTR lpsz) {
  // At the terminator the pointer stays where it is, so a loop has to test for NUL itself.
  if (!lpsz || !*lpsz) return const_cast<LPSTR>(lpsz);
  // The terminating NUL always lies beyond a valid trail byte, so reading p[1] is safe.
  return const_cast<LPSTR>(lpsz + kr::GbkCharLen(lpsz, lpsz + 2));
}

LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart) return const_cast<LPSTR>(lpszStart);
  // Walk forward from the start: only that tells lead bytes from trail bytes.
  LPCSTR p = lpszStart;
  for (;;) {
    LPCSTR next = p + kr::GbkCharLen(p, lpszCurrent);
    // p is the start of the last character that begins before lpszCurrent. If lpszCurrent points
    // at a trail byte, this is the start of that same character. The cost grows with the distance
    // from lpszStart.
    if (next >= lpszCurrent) return const_cast<LPSTR>(p);
    p = next;
  }
}

LPSTR CharNextExA(WORD CodePage, LPCSTR lpCurrentChar, DWORD) {
  if (!lpCurrentChar || !*lpCurrentChar) return const_cast<LPSTR>(lpCurrentChar);
  if (IsGbkPage(CodePage)) return CharNextA(lpCurrentChar);
  // Outside the GBK pages each byte counts as one character, UTF-8 included.
  return const_cast<LPSTR>(lpCurrentChar + 1);
}

LPSTR CharPrevExA(WORD CodePage, LPCSTR lpStart, LPCSTR lpCurrentChar, DWORD) {
  if (IsGbkPage(CodePage)) return CharPrevA(lpStart, lpCurrentChar);
  if (!lpStart || !lpCurrentChar || lpCurrentChar <= lpStart) return const_cast<LPSTR>(lpStart);
  return const_cast<LPSTR>(lpCurrentChar - 1);
}

LPSTR CharNext(LPCSTR lpsz) { return CharNextA(lpsz); }
LPSTR CharPrev(LPCSTR lpszStart, LPCSTR lpszCurrent) { return CharPrevA(lpszStart, lpszCurrent); }

}  // extern "C"

namespace {
// Maps single-byte characters and steps over pairs whole. A trail byte can have the value of an
// ASCII letter: in 81 61, changing 61 to 41 would turn the pair into another character.
template <class Map>
void MapCaseBuff(char* p, size_t n, Map map) {
  const char* end = p + n;
  while (p < end) {
    size_t len = kr::GbkCharLen(p, end);
    if (len == 1) *p = map(*p);
    p += len;
  }
}
// Plain ASCII ranges, so the result does not depend on the C locale.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

extern "C" {

LPSTR CharUpperA(LPSTR lpsz) {
  auto v = reinterpret_cast<ULONG_PTR>(lpsz);
  // An argument with nothing above its low 16 bits is a character, not a pointer: 0x61 returns
  // 0x41, and null returns null. The unsigned cast keeps bytes from 0x80 up from being
  // sign-extended into the returned pointer.
  if ((v >> 16) == 0) return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(
      static_cast<unsigned char>(AsciiUpper(static_cast<char>(v & 0xFF)))));
  MapCaseBuff(lpsz, strlen(lpsz), AsciiUpper);
  return lpsz;
}

LPSTR CharLowerA(LPSTR lpsz) {
  auto v = reinterpret_cast<ULONG_PTR>(lpsz);
  // The same test for a character passed in place of a pointer, here 0x41 returning 0x61.
  if ((v >> 16) == 0) return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(
      static_cast<unsigned char>(AsciiLower(static_cast<char>(v & 0xFF)))));
  MapCaseBuff(lpsz, strlen(lpsz), AsciiLower);
  return lpsz;
}

LPSTR CharUpper(LPSTR lpsz) { return CharUpperA(lpsz); }
LPSTR CharLower(LPSTR lpsz) { return CharLowerA(lpsz); }

DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  // The length counts bytes and is used as given; a NUL inside the buffer does not end the work.
  MapCaseBuff(lpsz, cchLength, AsciiUpper);
  return cchLength;
}

DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  MapCaseBuff(lpsz, cchLength, AsciiLower);
  return cchLength;
}

int lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(strlen(lpString)) : 0; }

LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return strcpy(lpString1, lpString2);
}

LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  // A null argument or a size of 0 or less leaves the destination unchanged, without a terminator
  // being written.
  if (!lpString1 || !lpString2 || iMaxLength <= 0) return lpString1;
  int i = 0;
  // iMaxLength includes the terminator: with 4, "abcdef" is copied as "abc".
  for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = '\0';
  return lpString1;
}

LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return strcat(lpString1, lpString2);
}

}  // extern "C"

namespace {
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
// With fold, ASCII letters of single-byte characters compare without case; trail bytes of
// double-byte characters are compared as they are.
int CompareBytes(LPCSTR a, LPCSTR b, bool fold) {
  // A null string compares as an empty one, so two nulls are equal. Bytes are read unsigned, which
  // puts those from 0x80 up after ASCII.
  const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  bool trail = false;  // both strings are at a trail byte (their lead bytes were equal)
  for (;; ++p, ++q) {
    int c1 = *p, c2 = *q;
    if (fold && !trail) {
      if (c1 >= 'A' && c1 <= 'Z') c1 += 32;
      if (c2 >= 'A' && c2 <= 'Z') c2 += 32;
    }
    // The difference is taken after folding and reduced to -1, 0 or 1; reaching the NUL in both
    // strings gives 0.
    if (c1 != c2 || c1 == 0) return Sign(c1 - c2);
    // A byte just handled as a trail never counts as a lead, even if its value would allow it.
    // Both current bytes are equal or differ only in case and are not NUL, so reading p[1] and
    // q[1] stays within the strings.
    trail = !trail && kr::IsGbkLead(*p) && kr::IsGbkTrail(p[1]) && kr::IsGbkTrail(q[1]);
  }
}
}  // namespace

extern "C" {

int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return CompareBytes(lpString1, lpString2, false); }
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) { return CompareBytes(lpString1, lpString2, true); }
int lstrlen(LPCSTR lpString) { return lstrlenA(lpString); }
LPSTR lstrcpy(LPSTR a, LPCSTR b) { return lstrcpyA(a, b); }
LPSTR lstrcpyn(LPSTR a, LPCSTR b, int n) { return lstrcpynA(a, b, n); }
LPSTR lstrcat(LPSTR a, LPCSTR b) { return lstrcatA(a, b); }
int lstrcmp(LPCSTR a, LPCSTR b) { return lstrcmpA(a, b); }
int lstrcmpi(LPCSTR a, LPCSTR b) { return lstrcmpiA(a, b); }

int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) {
  if (!lpOut || !lpFmt) return 0;
  // The size of the caller's buffer is not known here, so it must have room for the formatted
  // text, up to 1024 bytes with the terminator.
  constexpr int kMax = 1024;
  int n = vsnprintf(lpOut, kMax, lpFmt, arglist);
  if (n < 0) {
    lpOut[0] = '\0';
    return 0;
  }
  // vsnprintf returns the length the full text would have had; when it was cut, the 1023
  // characters really written are reported.
  return n < kMax ? n : kMax - 1;
}

int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
  va_list ap;
  va_start(ap, lpFmt);
  int n = wvsprintfA(lpOut, lpFmt, ap);
  va_end(ap);
  return n;
}

int wvsprintf(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) { return wvsprintfA(lpOut, lpFmt, arglist); }

int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...) {
  va_list ap;
  va_start(ap, lpFmt);
  int n = wvsprintfA(lpOut, lpFmt, ap);
  va_end(ap);
  return n;
}

// The range test rejects values such as 0x1B0, which the cast alone would reduce to 0xB0.
int _ismbblead(unsigned int c) { return kr::IsGbkLead(static_cast<unsigned char>(c)) && c < 0x100; }
int _ismbbtrail(unsigned int c) { return kr::IsGbkTrail(static_cast<unsigned char>(c)) && c < 0x100; }

// c is a single byte or a pair as lead << 8 | trail, so D6 D0 is sought as 0xD6D0. Walking by
// characters keeps a single-byte c from matching a trail byte.
unsigned char* _mbschr(const unsigned char* str, unsigned int c) {
  if (!str) return nullptr;
  const char* s = reinterpret_cast<const char*>(str);
  const char* end = s + strlen(s);
  // The terminator is compared too, so searching for 0 returns the end of the string.
  for (const char* p = s; p <= end;) {
    size_t len = p < end ? kr::GbkCharLen(p, end) : 1;
    unsigned int ch = len == 2 ? (static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]))
                               : static_cast<unsigned char>(p[0]);
    if (ch == c) return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(p));
    if (p == end) break;
    p += len;
  }
  return nullptr;
}

unsigned char* _mbsrchr(const unsigned char* str, unsigned int c) {
  if (!str) return nullptr;
  const char* s = reinterpret_cast<const char*>(str);
  const char* end = s + strlen(s);
  const char* found = nullptr;
  // Runs to the end and keeps the latest match, because character boundaries can only be found
  // going forward.
  for (const char* p = s; p <= end;) {
    size_t len = p < end ? kr::GbkCharLen(p, end) : 1;
    unsigned int ch = len == 2 ? (static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]))
                               : static_cast<unsigned char>(p[0]);
    if (ch == c) found = p;
    if (p == end) break;
    p += len;
  }
  return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(found));
}

unsigned char* _mbsstr(const unsigned char* str, const unsigned char* strSearch) {
  if (!str || !strSearch) return nullptr;
  const char* s = reinterpret_cast<const char*>(str);
  const char* sub = reinterpret_cast<const char*>(strSearch);
  size_t n = strlen(s), m = strlen(sub);
  // An empty search string matches at the start.
  if (m == 0) return const_cast<unsigned char*>(str);
  const char* end = s + n;
  // Moves by whole characters, so a match never begins at a trail byte. The bound keeps memcmp
  // inside the string.
  for (const char* p = s; p + m <= end; p += kr::GbkCharLen(p, end)) {
    if (memcmp(p, sub, m) == 0) return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(p));
  }
  return nullptr;
}

}  // extern "C"
