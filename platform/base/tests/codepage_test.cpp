/*
 * Checks conversion between GBK, UTF-8 and UTF-16, and the string functions that must respect
 * double-byte characters. ToWide and ToNarrow wrap the Windows-style calls in the usual two
 * passes, one to measure and one to convert, and the results are compared with the kr helpers and
 * with fixed byte strings. Other tests cover buffer limits, error codes, malformed input and
 * stepping through mixed text. Error checks clear the last error first where a stale value could
 * hide a failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "kr/gbk.h"
#include "windows.h"

// "中文" is D6 D0 CE C4 in GBK, U+4E2D U+6587, E4 B8 AD E6 96 87 in UTF-8.
namespace {
// The literal is split because "a" and "b" are hex digits and would otherwise be taken into the
// escape before them.
const std::string kGbk = "\xD6\xD0\xCE\xC4" "ab";
const std::u16string kWide = u"\u4E2D\u6587ab";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87" "ab";

// The first call has no output buffer and returns the length needed; the second fills a string of
// that size. The input length is passed explicitly, so no terminator is counted. A failed or empty
// conversion returns 0 and gives an empty string.
std::u16string ToWide(UINT cp, const std::string& in, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n > 0) MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n);
  return out;
}

// Works like ToWide in the other direction. With no default character given, unmappable characters
// get the code page's own substitute.
std::string ToNarrow(UINT cp, const std::u16string& in) {
  int n = WideCharToMultiByte(cp, 0, in.data(), static_cast<int>(in.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  if (n > 0) WideCharToMultiByte(cp, 0, in.data(), static_cast<int>(in.size()), out.data(), n, nullptr, nullptr);
  return out;
}
}  // namespace

TEST(CodePage, RoundTrips) {
  EXPECT_EQ(GetACP(), 936u);
  for (UINT cp : {static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_OEMCP), 936u}) {
    EXPECT_EQ(ToWide(cp, kGbk), kWide);
    EXPECT_EQ(ToNarrow(cp, kWide), kGbk);
  }
  EXPECT_EQ(ToWide(CP_UTF8, kUtf8), kWide);
  EXPECT_EQ(ToNarrow(CP_UTF8, kWide), kUtf8);
  EXPECT_EQ(kr::GbkToUtf8(kGbk), kUtf8);
  EXPECT_EQ(kr::Utf8ToGbk(kUtf8), kGbk);
  EXPECT_EQ(kr::GbkToUtf16(kGbk), kWide);
  EXPECT_EQ(kr::Utf16ToGbk(kWide), kGbk);

  // Every double-byte GBK character that decodes comes back as the same bytes, except the
  // few codes that share a character with an earlier code.
  int decoded = 0, same = 0;
  // Walks the whole lead and trail byte range, leaving out 0x7F, which is not a trail byte. Each
  // pair must give exactly one UTF-16 unit, and "?" marks a pair with no mapping.
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::string ch{static_cast<char>(lead), static_cast<char>(trail)};
      std::u16string w = kr::GbkToUtf16(ch);
      ASSERT_EQ(w.size(), 1u);
      if (w == u"?") continue;
      ++decoded;
      same += kr::Utf16ToGbk(w) == ch;
    }
  EXPECT_GT(decoded, 21000);
  EXPECT_GT(same, decoded - 100);

  // Outside the BMP by way of UTF-8: a surrogate pair each way.
  std::u16string pair = ToWide(CP_UTF8, "\xF0\x9F\x98\x80");
  EXPECT_EQ(pair, u"\U0001F600");
  EXPECT_EQ(ToNarrow(CP_UTF8, pair), "\xF0\x9F\x98\x80");
  // A surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8, and the "x" after
  // it is kept.
  EXPECT_EQ(ToNarrow(CP_UTF8, u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
}

TEST(CodePage, BufferRules) {
  WCHAR w[16];
  // -1 converts the terminating NUL too and counts it.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xD6\xD0" "a", -1, nullptr, 0), 3);
  // The three units are one for the double-byte character, one for "a" and one for the NUL.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xD6\xD0" "a", -1, w, 16), 3);
  EXPECT_EQ(w[0], u'\u4E2D');
  EXPECT_EQ(w[2], u'\0');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, w, 16), 1);

  // Too small: 0, ERROR_INSUFFICIENT_BUFFER, and nothing past the buffer.
  w[2] = u'#';
  SetLastError(0);
  // Three characters do not fit in two units. The "#" stored at w[2] is a guard that shows whether
  // the call wrote past the size it was given.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, w, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(w[2], u'#');

  char n[8] = "#######";
  // Two characters of two bytes each plus the NUL make 5, so a size of 4 fails below and 5 is the
  // smallest that works.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D\u6587", -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D\u6587", -1, n, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(n[4], '#');
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D\u6587", -1, n, 5, nullptr, nullptr), 5);
  EXPECT_STREQ(n, "\xD6\xD0\xCE\xC4");

  // Each entry is a call that must return 0 and set the given error. The lambdas share the buffers
  // above by reference.
  struct Bad {
    std::function<int()> call;
    DWORD error;
  } bad[] = {
      {[&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 0, w, 16); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 3, w, 16); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 3, w, -1); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(1252, 0, "abc", 3, w, 16); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, w, 16); }, ERROR_INVALID_FLAGS},
      {[&] { return WideCharToMultiByte(CP_ACP, 0, u"abc", 0, n, 8, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
      {[&] { return WideCharToMultiByte(CP_UTF8, 0, u"abc", 3, n, 8, "?", nullptr); }, ERROR_INVALID_PARAMETER},
      {[&] { return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, n, 8, nullptr, nullptr); },
       ERROR_NO_UNICODE_TRANSLATION},
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    SCOPED_TRACE(i);
    SetLastError(0);
    EXPECT_EQ(bad[i].call(), 0);
    EXPECT_EQ(GetLastError(), bad[i].error);
  }
}

TEST(CodePage, InvalidSequences) {
  // Each input is converted twice: without flags it must give the lenient text, and with
  // MB_ERR_INVALID_CHARS it must be refused.
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string lenient;
  } cases[] = {
      {CP_ACP, "a\xD6", u"a?"},              // lead byte cut off at the end
      {CP_ACP, "\xD6" "0", u"?0"},           // lead byte with a non-trail byte
      {CP_ACP, "\xFF" "a", u"?a"},
      {CP_ACP, "\x81\x30\x81\x30", u"?0?0"},  // four-byte form is not code page 936
      {CP_UTF8, "\xC0\x80", u"\uFFFD\uFFFD"},  // overlong
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {CP_UTF8, "\xE4\xB8" "a", u"\uFFFDa"},   // truncated sequence
      {CP_UTF8, "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ToWide(c.cp, c.bytes), c.lenient);
    SetLastError(0);
    WCHAR w[16];
    EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()), w, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }

  // Garbage never crashes and never fails the helpers.
  std::mt19937 rng(42);
  // The generator has a fixed seed, so a failing round can be repeated.
  for (int round = 0; round < 200; ++round) {
    std::string junk(static_cast<size_t>(rng() % 64), '\0');
    for (char& ch : junk) ch = static_cast<char>(rng());
    std::u16string wjunk(junk.size() / 2, u'\0');
    for (char16_t& ch : wjunk) ch = static_cast<char16_t>(rng());
    std::string g = kr::Utf8ToGbk(kr::GbkToUtf8(junk));
    // A junk byte gives at most one character, and a character takes at most two GBK bytes, hence
    // the bound of twice the input size.
    EXPECT_LE(g.size(), junk.size() * 2);
    EXPECT_FALSE(kr::Utf16ToGbk(wjunk).size() > wjunk.size() * 2);
    EXPECT_LE(kr::GbkToUtf16(junk).size(), junk.size());
  }
}

TEST(CodePage, DefaultCharacter) {
  char out[16] = {};
  BOOL used = FALSE;
  // U+0E01 (Thai) and an emoji pair have no GBK form.
  int n = WideCharToMultiByte(CP_ACP, 0, u"a\u0E01\U0001F600", 4, out, 16, nullptr, &used);
  EXPECT_EQ(std::string(out, n), "a??");
  EXPECT_TRUE(used);
  n = WideCharToMultiByte(CP_ACP, 0, u"a\u0E01", 2, out, 16, "*", &used);
  EXPECT_EQ(std::string(out, n), "a*");
  // The default may itself be a double-byte character, and both of its bytes are written.
  n = WideCharToMultiByte(CP_ACP, 0, u"a\u0E01", 2, out, 16, "\xA1\xF7", &used);
  EXPECT_EQ(std::string(out, n), "a\xA1\xF7");
  // The flag is still set from earlier calls, so this also shows that a clean conversion resets it
  // to FALSE.
  n = WideCharToMultiByte(CP_ACP, 0, u"ab", 2, out, 16, "*", &used);
  EXPECT_EQ(std::string(out, n), "ab");
  EXPECT_FALSE(used);
  EXPECT_EQ(ToNarrow(CP_ACP, u"\u20AC"), "\x80");
  EXPECT_EQ(ToWide(CP_ACP, "\x80"), u"\u20AC");
}

TEST(CodePage, CharacterStepping) {
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0xFE));
  EXPECT_FALSE(IsDBCSLeadByte(0x80));
  EXPECT_FALSE(IsDBCSLeadByte(0xFF));
  EXPECT_FALSE(IsDBCSLeadByte('A'));
  EXPECT_TRUE(IsDBCSLeadByteEx(936, 0xD6));
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xD6));

  // The offsets are 0 for "a", 1 for D6 D0, 3 for 81 5C, 5 for "b" and 6 for a lead byte with no
  // trail before the NUL. CharNext must step over that last byte alone, or it would skip the
  // terminator and run past the string.
  const char* s = "a\xD6\xD0\x81\x5C" "b\x81";
  const char* p = s;
  std::vector<long> starts;
  while (*p) {
    starts.push_back(p - s);
    p = CharNext(p);
  }
  EXPECT_EQ(starts, (std::vector<long>{0, 1, 3, 5, 6}));
  EXPECT_EQ(CharNext(p), p);  // stays on the NUL
  EXPECT_EQ(CharNextExA(936, s + 1, 0), s + 3);
  EXPECT_EQ(CharPrev(s, s + 5), s + 3);  // not s + 4: 0x5C is a trail byte here
  EXPECT_EQ(CharPrev(s, s + 3), s + 1);
  EXPECT_EQ(CharPrev(s, s + 1), s);
  EXPECT_EQ(CharPrev(s, s), s);
  EXPECT_EQ(CharPrevA(s, s + 7), s + 6);

  char buf[] = "ab\x81\x61z";
  // The byte 0x61 after 0x81 is a trail byte, although it equals "a" in ASCII. Changing it would
  // turn it into a different character.
  EXPECT_STREQ(CharUpper(buf), "AB\x81\x61Z");
  EXPECT_STREQ(CharLowerA(buf), "ab\x81\x61z");
  // A single character passed in place of a pointer is converted and returned as a value; no
  // memory is read.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharUpperA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>('q')))),
            static_cast<ULONG_PTR>('Q'));

  EXPECT_EQ(_mbschr(reinterpret_cast<const unsigned char*>("\x81\x5C"), '\\'), nullptr);
  const auto* m = reinterpret_cast<const unsigned char*>("\x81\x5C\\");
  EXPECT_EQ(_mbschr(m, '\\'), m + 2);
  EXPECT_EQ(_mbsrchr(m, 0x815C), m);
  // The bytes D0 CE do occur in the text, but they are the end of one character and the start of
  // the next, so the search must not match them.
  EXPECT_EQ(_mbsstr(reinterpret_cast<const unsigned char*>("\xD6\xD0\xCE\xC4"),
                    reinterpret_cast<const unsigned char*>("\xD0\xCE")),
            nullptr);
  EXPECT_TRUE(_ismbblead(0xD6));
  EXPECT_FALSE(_ismbblead(0x5C));
}

TEST(CodePage, StringFunctions) {
  char buf[8];
  // The size includes the NUL, so 5 leaves room for four characters.
  EXPECT_STREQ(lstrcpyn(buf, "abcdefghij", 5), "abcd");
  EXPECT_STREQ(lstrcpyn(buf, "ab", 8), "ab");
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_EQ(lstrlen("abc"), 3);
  EXPECT_STREQ(lstrcat(lstrcpy(buf, "ab"), "cd"), "abcd");
  EXPECT_EQ(lstrcmp("a", "b"), -1);
  EXPECT_EQ(lstrcmp("b", "a"), 1);
  EXPECT_EQ(lstrcmpi("ABC", "abc"), 0);
  EXPECT_EQ(lstrcmpi("\x81\x41", "\x81\x61"), -1);  // trail bytes never fold

  // Larger than the 1024-byte limit, so the cut at 1023 characters comes from wsprintf and the
  // long input still fits the array.
  char out[2048];
  EXPECT_EQ(wsprintf(out, "%s-%d", "x", 42), 4);
  EXPECT_STREQ(out, "x-42");
  std::string big(3000, 'z');
  EXPECT_EQ(wsprintf(out, "%s", big.c_str()), 1023);  // 1024 bytes at most, with the NUL
  EXPECT_EQ(strlen(out), 1023u);
}
