/*
 * Checks CString from construction to formatting and raw buffer access, with special care for GBK
 * text, where the second byte of a character can equal an ASCII letter or a backslash. Most tests
 * run a table of inputs and compare raw bytes through one helper, so embedded NULs and split
 * characters show up. Positions and lengths count bytes, not characters. The string loading test
 * installs a hook shared by the process and has to clear it again before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "afx.h"

// GBK bytes used below: "中文" is D6 D0 CE C4. 0x815C and 0x8141/0x8161 are double-byte
// characters whose trail bytes are '\\', 'A' and 'a'.
#define ZH "中文"
#define BS "\x81\x5C"
// These macros are pasted next to other literals. Keeping the pieces separate matters: a hex
// escape takes in as many hex digits as follow, so "\x41" directly followed by A in one literal
// would be read as a single escape.
#define UA "\x81\x41"
#define LA "\x81\x61"

namespace {
// Takes the length from the string instead of searching for a NUL, so embedded NULs count in
// comparisons.
std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }
}  // namespace

TEST(CString, ConstructionAndAssignment) {
  EXPECT_EQ(Bytes(CString(ZH)), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Bytes(CString('x', 3)), "xxx");
  EXPECT_EQ(Bytes(CString('x', 0)), "");
  EXPECT_EQ(Bytes(CString("abcdef", 3)), "abc");
  EXPECT_EQ(Bytes(CString(static_cast<LPCSTR>(nullptr))), "");
  EXPECT_EQ(Bytes(CString(reinterpret_cast<const unsigned char*>("uc"))), "uc");

  // Embedded NULs survive copy, move and concatenation.
  CString nul("a\0b", 3);
  CString copy = nul;
  EXPECT_EQ(copy.GetLength(), 3);
  CString joined = copy + nul;
  EXPECT_EQ(Bytes(joined), std::string("a\0ba\0b", 6));
  CString moved = std::move(joined);
  EXPECT_EQ(moved.GetLength(), 6);
  // Moving takes the contents away, and the source is expected to be an empty, usable string.
  EXPECT_TRUE(joined.IsEmpty());

  CString s;
  s = "abc";
  // Assigning a character replaces the whole string instead of appending.
  s = 'z';
  EXPECT_EQ(Bytes(s), "z");
  s = static_cast<LPCSTR>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ(static_cast<LPCTSTR>(s), "");
}

TEST(CString, AliasingOwnCharacters) {
  CString s("hello");
  s += s;
  EXPECT_EQ(Bytes(s), "hellohello");
  // The source lies inside the string's own buffer, so the characters must be copied before that
  // buffer is overwritten or released.
  s = static_cast<LPCTSTR>(s) + 5;
  EXPECT_EQ(Bytes(s), "hello");
  // Both arguments refer to the string being written, so the result has to be built completely
  // before the old text goes.
  s.Format("[%s|%s]", s, static_cast<LPCTSTR>(s));
  EXPECT_EQ(Bytes(s), "[hello|hello]");
  for (int i = 0; i < 12; ++i) s += static_cast<LPCTSTR>(s);  // grows past many reallocations
  // "[hello|hello]" has 13 characters, and twelve doublings give 13 * 4096 = 53248.
  EXPECT_EQ(s.GetLength(), 13 << 12);
}

TEST(CString, ConcatenationMixes) {
  CString a("ab");
  EXPECT_EQ(Bytes(a + CString("cd")), "abcd");
  EXPECT_EQ(Bytes(a + "cd"), "abcd");
  EXPECT_EQ(Bytes("cd" + a), "cdab");
  EXPECT_EQ(Bytes(a + 'c'), "abc");
  EXPECT_EQ(Bytes('c' + a), "cab");
  a += ZH;
  a += '!';
  a += CString("x");
  EXPECT_EQ(Bytes(a), "ab" ZH "!x");
}

TEST(CString, Comparisons) {
  CString abc("abc");
  EXPECT_TRUE(abc == "abc" && "abc" == abc && abc == CString("abc"));
  EXPECT_TRUE(abc != "abd" && "abd" != abc);
  EXPECT_TRUE(abc < "abd" && "abb" < abc && abc < CString("b"));
  EXPECT_TRUE(abc > "ab" && "b" > abc);
  EXPECT_TRUE(abc <= "abc" && abc >= "abc" && "abc" <= abc && "abc" >= abc);
  // A null pointer compares like an empty string.
  EXPECT_TRUE(CString() == static_cast<LPCSTR>(nullptr));
  // Bytes compare unsigned: a GBK character sorts after every ASCII character.
  EXPECT_GT(CString(ZH).Compare("z"), 0);

  struct Case {
    const char* a;
    const char* b;
    // Expected result of both CompareNoCase and CollateNoCase, which must be exactly -1, 0 or 1
    // and not merely have the right sign. Folding byte by byte would turn the trail 'A' into 'a'
    // and make UA equal to LA; comparing whole characters leaves 0x41 below 0x61, hence -1.
    int noCase;
  } cases[] = {
      {"Hello", "hELLO", 0},
      {"abc", "ABD", -1},
      {"b", "A", 1},
      {UA, LA, -1},       // trail bytes 'A' and 'a' are different characters
      {"A" ZH, "a" ZH, 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase);
    EXPECT_EQ(CString(c.a).CollateNoCase(c.b), c.noCase);
  }
}

TEST(CString, MidLeftRightClamp) {
  CString s("abcdef");
  // Out-of-range arguments are clamped: Mid(-3, 2) moves the start to 0 but keeps the count of 2,
  // giving "ab", and Mid(4, 100) stops at the end. The last SpanExcluding row passes over the
  // backslash value at byte 1, a trail byte, and stops at the real backslash at byte 3.
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Mid(2), "cdef"},      {s.Mid(2, 2), "cd"},   {s.Mid(-3, 2), "ab"},  {s.Mid(4, 100), "ef"},
      {s.Mid(10), ""},         {s.Mid(1, -1), ""},    {s.Left(2), "ab"},     {s.Left(-1), ""},
      {s.Left(99), "abcdef"},  {s.Right(2), "ef"},    {s.Right(-5), ""},     {s.Right(99), "abcdef"},
      {CString(ZH "ab").SpanIncluding(ZH), ZH},       {CString("aab" ZH).SpanIncluding("ab"), "aab"},
      {CString("ab;cd").SpanExcluding(";,"), "ab"},    {CString(BS "x\\").SpanExcluding("\\"), BS "x"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bytes(cases[i].got), cases[i].want);
  }
}

TEST(CString, AccessByIndex) {
  CString s("abc");
  EXPECT_EQ(s[1], 'b');
  EXPECT_EQ(s[size_t{2}], 'c');
  // Reading past the end gives NUL instead of failing.
  EXPECT_EQ(s.GetAt(5), '\0');
  s.SetAt(0, 'X');
  s.SetAt(9, 'Y');  // out of range: ignored
  EXPECT_EQ(Bytes(s), "Xbc");
}

TEST(CString, SearchIsDoubleByteAware) {
  // Expected values are byte offsets, or -1 for no match. In ZH "A" BS "\\/" the Chinese text
  // fills bytes 0 to 3, 'A' is at 4, BS takes 5 and 6, the real backslash is at 7 and the slash at
  // 8, so the searches give 7, 4, 7 and 7.
  struct Case {
    const char* text;
    int findBackslash;
    int findA;
    int reverseBackslash;
    int oneOfSlashes;
  } cases[] = {
      {"a\\b", 1, -1, 1, 1},
      {BS, -1, -1, -1, -1},              // '\\' only as a trail byte
      {BS "\\", 2, -1, 2, 2},
      {UA "A", -1, 2, -1, -1},
      {ZH "A" BS "\\/", 7, 4, 7, 7},
      {"\x81", -1, -1, -1, -1},         // a lone lead byte at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CString s(c.text);
    EXPECT_EQ(s.Find('\\'), c.findBackslash);
    EXPECT_EQ(s.Find('A'), c.findA);
    EXPECT_EQ(s.ReverseFind('\\'), c.reverseBackslash);
    EXPECT_EQ(s.FindOneOf("\\/"), c.oneOfSlashes);
  }

  CString s("ab" ZH "ab");
  EXPECT_EQ(s.Find("ab"), 0);
  // The start offset skips the match at 0. The next one follows two letters and four GBK bytes, at
  // 6.
  EXPECT_EQ(s.Find("ab", 1), 6);
  EXPECT_EQ(s.Find(ZH), 2);
  EXPECT_EQ(s.Find("\xD0\xCE"), -1);  // spans two characters' halves
  EXPECT_EQ(s.Find('a', 6), 6);
  // A start equal to the length, 8, is legal but leaves no character to match, whereas the empty
  // string below is still found there. A negative start or one beyond the length gives -1.
  EXPECT_EQ(s.Find('a', 8), -1);
  EXPECT_EQ(s.Find('a', -1), -1);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find("", 8), 8);
  EXPECT_EQ(s.Find("x", 9), -1);
  EXPECT_EQ(CString(BS "\\").Find('\\', 1), 2);  // a start inside a character moves past it
  EXPECT_EQ(CString("\x81\x7F").Find('\x7F'), 1);  // 0x7F is never a trail byte
  EXPECT_EQ(CString("x" ZH).FindOneOf(ZH), 1);
}

TEST(CString, ReplaceRemoveInsertDelete) {
  // Matches do not overlap, so "aaaa" holds two "aa". An empty search text replaces nothing, and a
  // null replacement deletes the matches.
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int count;
    const char* want;
  } replaces[] = {
      {"a.b.c", ".", "::", 2, "a::b::c"},
      {"aaaa", "aa", "b", 2, "bb"},
      {"abc", "x", "y", 0, "abc"},
      {"abc", "", "y", 0, "abc"},
      {"abcabc", "b", nullptr, 2, "acac"},
      {BS "\\", "\\", "/", 1, BS "/"},
      {ZH ZH, ZH, "z", 2, "zz"},
  };
  for (const Case& c : replaces) {
    SCOPED_TRACE(c.text);
    CString s(c.text);
    EXPECT_EQ(s.Replace(c.from, c.to), c.count);
    EXPECT_EQ(Bytes(s), c.want);
  }

  CString s(BS "\\" UA "A");
  EXPECT_EQ(s.Replace('\\', '/'), 1);
  EXPECT_EQ(s.Replace('A', 'B'), 1);
  EXPECT_EQ(Bytes(s), BS "/" UA "B");
  EXPECT_EQ(s.Remove('B'), 1);
  // The byte 0x5C still in the string is the trail byte of BS, so there is no backslash character
  // to remove.
  EXPECT_EQ(s.Remove('\x5C'), 0);
  EXPECT_EQ(Bytes(s), BS "/" UA);

  CString t("ace");
  // Insert and Delete return the new length. A position past the end inserts at the end, and a
  // negative one inserts at the front, so the four bytes of ZH take the length from 6 to 10.
  EXPECT_EQ(t.Insert(1, 'b'), 4);
  EXPECT_EQ(t.Insert(3, "d"), 5);
  EXPECT_EQ(t.Insert(99, "!"), 6);
  EXPECT_EQ(t.Insert(-4, ZH), 10);
  EXPECT_EQ(Bytes(t), ZH "abcde!");
  EXPECT_EQ(t.Delete(0, 4), 6);
  // The count is cut at the end of the string: from index 4 of "abcde!" two characters go and 4
  // remain. A start past the end, as in the next call, changes nothing.
  EXPECT_EQ(t.Delete(4, 99), 4);
  EXPECT_EQ(t.Delete(9), 4);
  EXPECT_EQ(t.Delete(1, 0), 4);
  EXPECT_EQ(t.Delete(1), 3);
  EXPECT_EQ(Bytes(t), "acd");
  // A NUL inserted as a character counts towards the length like any other.
  EXPECT_EQ(t.Insert(1, '\0'), 4);
  EXPECT_EQ(Bytes(t), std::string("a\0cd", 4));
}

TEST(CString, CaseAndReverse) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
    // Reversal swaps whole characters: the two bytes of each GBK character keep their order while
    // the characters change places. A lone lead byte counts as one character.
    const char* reversed;
  } cases[] = {
      {"Ab1z", "AB1Z", "ab1z", "z1bA"},
      {LA "a", LA "A", LA "a", "a" LA},   // the trail byte 'a' stays
      {UA "A", UA "A", UA "a", "A" UA},
      {ZH "x", ZH "X", ZH "x", "x\xCE\xC4\xD6\xD0"},
      {"\x81", "\x81", "\x81", "\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CString s(c.text);
    // Each call works on a temporary copy, so s stays unchanged for the next check.
    EXPECT_EQ(Bytes(CString(s).MakeUpper()), c.upper);
    EXPECT_EQ(Bytes(CString(s).MakeLower()), c.lower);
    EXPECT_EQ(Bytes(CString(s).MakeReverse()), c.reversed);
  }
}

TEST(CString, Trim) {
  EXPECT_EQ(Bytes(CString(" \t\r\n x y \v\f").Trim()), "x y");
  EXPECT_EQ(Bytes(CString("  x ").TrimLeft()), "x ");
  EXPECT_EQ(Bytes(CString("  x ").TrimRight()), "  x");
  EXPECT_EQ(Bytes(CString("   ").Trim()), "");
  EXPECT_EQ(Bytes(CString("xxaxx").Trim('x')), "a");
  EXPECT_EQ(Bytes(CString("xxaxx").TrimLeft('x')), "axx");
  // The argument is a set of characters, not a prefix or suffix, so '-' and '+' go in whatever
  // order they occur.
  EXPECT_EQ(Bytes(CString("-+a+-").Trim("+-")), "a");
  EXPECT_EQ(Bytes(CString("-+a+-").TrimRight("+-")), "-+a");
  // A trail byte that looks like a target stays with its character.
  EXPECT_EQ(Bytes(CString("\\" BS "\\").Trim('\\')), BS);
  // The bytes are 81 41 41 41. The last two are letters and go; the first 41 belongs to the
  // character begun by 81 and stays.
  EXPECT_EQ(Bytes(CString(UA "AA").TrimRight("A")), UA);
  EXPECT_EQ(Bytes(CString(ZH "a" ZH).Trim(ZH)), "a");
}

TEST(CString, Tokenize) {
  CString s(";a;;" ZH ",c;");
  std::vector<std::string> got;
  int pos = 0;
  // Tokenize takes its start from pos and moves it on, skipping runs of separators, so ";;" gives
  // no empty token. The end is signalled by pos becoming -1, which is why the loop tests pos and
  // not the token.
  for (CString tok = s.Tokenize(";,", pos); pos != -1; tok = s.Tokenize(";,", pos)) got.push_back(Bytes(tok));
  EXPECT_EQ(got, (std::vector<std::string>{"a", ZH, "c"}));

  pos = 0;
  EXPECT_EQ(Bytes(CString(BS "\\x").Tokenize("\\", pos)), BS);
  pos = 0;
  EXPECT_EQ(Bytes(CString(";;;").Tokenize(";", pos)), "");
  EXPECT_EQ(pos, -1);
  pos = 2;
  // Without separators the rest of the string from pos is one token. The next call finds nothing
  // left and sets pos to -1.
  EXPECT_EQ(Bytes(CString("abc").Tokenize("", pos)), "c");
  CString("abc").Tokenize("", pos);
  EXPECT_EQ(pos, -1);
}

TEST(CString, FormatFollowsPrintf) {
  CString s;
  s.Format("%d|%5s|%-3d|%.2f|%x|%c|%%", -12, "ab", 7, 2.5, 255u, 'q');
  EXPECT_EQ(Bytes(s), "-12|   ab|7  |2.50|ff|q|%");

  CString name(ZH);
  s.Format("<%s>", name);  // a CString argument, as callers pass it
  EXPECT_EQ(Bytes(s), "<" ZH ">");

  LONG neg = -5;
  DWORD big = 0xFFFFFFFFu;
  // LONG and DWORD are 32 bits wide as on Windows, and the I64 prefix marks 64-bit arguments.
  // Shifting -1 left by 40 gives -2^40, or -1099511627776.
  s.Format("%ld %lu %d %I64d %I64u", neg, big, neg, static_cast<__int64>(-1) << 40, ~0ULL);
  EXPECT_EQ(Bytes(s), "-5 4294967295 -5 -1099511627776 18446744073709551615");

  s.AppendFormat("+%03d", 7);
  EXPECT_EQ(Bytes(s).substr(Bytes(s).size() - 4), "+007");

  // The lengths reach 102400, so output cut at a fixed buffer size would fail here. "%*d" takes
  // its width from the argument and pads with spaces, which leaves the digit in the last position.
  for (size_t len : {size_t{1}, size_t{255}, size_t{256}, size_t{4095}, size_t{65536}, size_t{100 * 1024}}) {
    std::string body(len, 'k');
    s.Format("%s", body.c_str());
    EXPECT_EQ(static_cast<size_t>(s.GetLength()), len);
    s.Format("%*d", static_cast<int>(len), 1);
    EXPECT_EQ(static_cast<size_t>(s.GetLength()), len);
    EXPECT_EQ(s[static_cast<int>(len) - 1], '1');
  }
}

TEST(CString, BufferAccess) {
  CString s;
  char* p = s.GetBuffer(10);
  ASSERT_GE(s.GetAllocLength(), 10);
  strcpy(p, "hello");
  // Writing through the pointer does not update the stored length. ReleaseBuffer without an
  // argument sets it by looking for the NUL.
  s.ReleaseBuffer();
  EXPECT_EQ(Bytes(s), "hello");

  p = s.GetBuffer(0);  // keeps the contents
  EXPECT_STREQ(p, "hello");
  p[1] = 'E';
  // An explicit length cuts the text: "hEllo" becomes "hEl".
  s.ReleaseBuffer(3);
  EXPECT_EQ(Bytes(s), "hEl");

  p = s.GetBufferSetLength(6);
  EXPECT_EQ(s.GetLength(), 6);
  memcpy(p, "a\0bcde", 6);
  s.ReleaseBuffer(6);  // explicit length keeps an embedded NUL
  EXPECT_EQ(Bytes(s), std::string("a\0bcde", 6));
  // Without a length the scan stops at the embedded NUL after 'a', so the rest is dropped.
  s.ReleaseBuffer();
  EXPECT_EQ(Bytes(s), "a");

  s.ReleaseBuffer(1000);  // clamped to the buffer
  EXPECT_LE(s.GetLength(), s.GetAllocLength());

  CString t("abc");
  t.GetBuffer(500);
  t.ReleaseBuffer();
  EXPECT_GE(t.GetAllocLength(), 500);
  // The capacity of at least 500 shrinks to the length, 3, and the text is kept.
  t.FreeExtra();
  EXPECT_EQ(t.GetAllocLength(), 3);
  EXPECT_EQ(Bytes(t), "abc");

  CString empty;
  char* e = empty.GetBuffer();
  e[0] = '\0';  // writable even when empty
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());
  CString never;
  never.ReleaseBuffer();
  EXPECT_TRUE(never.IsEmpty());

  CString locked("xy");
  char* l = locked.LockBuffer();
  l[0] = 'X';
  locked.UnlockBuffer();
  EXPECT_EQ(Bytes(locked), "Xy");
  locked.Empty();
  EXPECT_EQ(locked.GetLength(), 0);
}

TEST(CString, LoadStringThroughHook) {
  CString s("keep");
  // With no hook installed, loading fails and the string keeps its old value.
  kr::SetLoadStringHook(nullptr);
  EXPECT_FALSE(s.LoadString(7));
  EXPECT_EQ(Bytes(s), "keep");

  kr::SetLoadStringHook([](UINT id, CString* out) {
    if (id != 7) return false;
    *out = "seven %d";
    return true;
  });
  EXPECT_TRUE(s.LoadString(7));
  EXPECT_EQ(Bytes(s), "seven %d");
  EXPECT_FALSE(s.LoadString(8));
  EXPECT_EQ(Bytes(s), "seven %d");
  // MAKEINTRESOURCE packs a number into a pointer value, so the constructor must recognise it as
  // an id and load the string instead of reading from that address. An id the hook rejects gives
  // an empty string.
  EXPECT_EQ(Bytes(CString(MAKEINTRESOURCE(7))), "seven %d");
  EXPECT_EQ(Bytes(CString(MAKEINTRESOURCE(8))), "");
  // The unsigned first argument selects the overload that loads the format text by id, here "seven
  // %d".
  s.Format(7u, 3);
  EXPECT_EQ(Bytes(s), "seven 3");
  kr::SetLoadStringHook(nullptr);
}
