/*
 * Implements a byte string whose one pointer refers to characters stored behind a header holding
 * length, capacity and lock count. Empty strings can share one static block, while heap blocks
 * have a single owner, so copying a string copies its bytes. Changes of content go through Assign,
 * Append, Reserve and SetLength, which move a string off the shared block before writing and keep
 * the terminator in place. Searching, trimming and case changes walk from the start by
 * kr::GbkCharLen, because a GBK trail byte can equal an ASCII letter or symbol. Indexes and counts
 * are bytes throughout, not characters.
 */
#include "afx/cstring.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "kr/gbk.h"

using kr::detail::CStringData;

namespace {

// The shared empty string: never written to; every writing path allocates first.
struct NilString {
  // The characters sit right behind the header, as in a block from NewData, so code that steps
  // between the two works on both kinds of block.
  CStringData header{0, 0, 0, 0};
  char chars[8] = {};
};
NilString g_nil;

char* NilData() { return g_nil.header.data(); }

// nAlloc counts characters without the terminator, for which one more byte is allocated. The
// ceiling of INT_MAX - 64 leaves room for small additions in int arithmetic. The new block is an
// empty, unlocked string, and it belongs to the caller until stored in m_pchData.
CStringData* NewData(int nAlloc) {
  if (nAlloc < 0 || nAlloc > INT_MAX - 64) throw std::bad_alloc();
  void* p = std::malloc(sizeof(CStringData) + static_cast<size_t>(nAlloc) + 1);
  if (!p) throw std::bad_alloc();
  auto* d = static_cast<CStringData*>(p);
  d->nDataLength = 0;
  d->nAllocLength = nAlloc;
  d->nLocked = 0;
  d->nPad = 0;
  d->data()[0] = '\0';
  return d;
}

// Takes whichever block a string holds. The shared empty one is static storage, so handing it to
// free would be undefined behaviour.
void FreeData(CStringData* d) {
  if (d != &g_nil.header) std::free(d);
}

// Null counts as length 0. The limit matches NewData's, and it makes the narrowing to int
// lossless.
int SafeLen(const char* p) {
  if (!p) return 0;
  size_t n = strlen(p);
  if (n > static_cast<size_t>(INT_MAX - 64)) throw std::bad_alloc();
  return static_cast<int>(n);
}

// Held for reading as well as replacing the hook, since a std::function-like object must not be
// copied while another thread assigns it.
std::mutex g_hookMutex;
kr::LoadStringHook& Hook() {
  // A function-local static is built on first use, so the hook can be set or read during the
  // static initialisation of other source files.
  static kr::LoadStringHook hook;
  return hook;
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Plain
// comparisons keep the result independent of the locale and valid for negative char values, which
// isspace does not accept.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Whether the character [c, c + n) is one of the characters of the NUL-terminated set.
bool InSet(const char* c, size_t n, const char* set) {
  if (!set) return false;
  const char* end = set + strlen(set);
  // The set is walked by whole characters too, and lengths must agree, so a single byte cannot
  // match one half of a two-byte character.
  for (const char* p = set; p < end;) {
    size_t len = kr::GbkCharLen(p, end);
    if (len == n && memcmp(p, c, n) == 0) return true;
    p += len;
  }
  return false;
}

// A copy with ASCII letters of single-byte characters folded to lower case.
std::string FoldLower(const char* s) {
  std::string out(s ? s : "");
  char* p = out.data();
  char* end = p + out.size();
  while (p < end) {
    size_t len = kr::GbkCharLen(p, end);
    if (len == 1) *p = AsciiLower(*p);
    p += len;
  }
  return out;
}

// strcmp promises just the sign of its result; this narrows it to -1, 0 or 1.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Windows printf sizes: %I64 is 64 bits, %I32 is 32 bits, %I alone is pointer-sized.
std::string TranslateFormat(const char* fmt) {
  // Copies the text and rewrites size prefixes inside conversions: "%I64d" becomes "%lld",
  // "%-8I32u" becomes "%-8u" and "%Ix" becomes "%zx". Flags, width and precision are copied before
  // the prefix is looked for, as they precede it.
  std::string out;
  for (const char* p = fmt; *p; ++p) {
    out.push_back(*p);
    if (*p != '%') continue;
    ++p;
    // Both signs of "%%" are consumed together; otherwise the second would be read as the start of
    // a conversion.
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    while (*p && strchr("-+ #0123456789.*", *p)) out.push_back(*p++);
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      out += "ll";
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    } else if (p[0] == 'I' && p[1] && strchr("diouxX", p[1])) {
      out.push_back('z');
      ++p;
    }
    // The format ended inside a conversion. Leaving here keeps the loop's ++p from stepping past
    // the terminator.
    if (!*p) break;
    out.push_back(*p);
  }
  return out;
}

bool FormatToString(LPCTSTR pszFormat, va_list args, std::string& out) {
  if (!pszFormat) return false;
  std::string fmt = TranslateFormat(pszFormat);
  // Most texts fit a small buffer: formatted once there, and only a longer one again.
  char small[256];
  va_list first;
  // vsnprintf uses up the list it is given, so the first attempt runs on a copy and args stays
  // fresh for a second one.
  va_copy(first, args);
  int n = vsnprintf(small, sizeof small, fmt.c_str(), first);
  va_end(first);
  if (n < 0) return false;
  // n leaves out the terminator: 255 characters fit the buffer, 256 do not.
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
    return true;
  }
  // One extra byte for the terminator vsnprintf writes, dropped again afterwards. A 300-character
  // result is sized 301, filled, then cut to 300.
  out.resize(static_cast<size_t>(n) + 1);
  vsnprintf(out.data(), out.size(), fmt.c_str(), args);
  out.resize(static_cast<size_t>(n));
  return true;
}

}  // namespace

namespace kr {
void SetLoadStringHook(LoadStringHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  Hook() = std::move(hook);
}
}  // namespace kr

// ---- storage ----

CString::CString() : m_pchData(NilData()) {}

CString::CString(const CString& src) : m_pchData(NilData()) { Assign(src.m_pchData, src.GetLength()); }

// Takes over the block and leaves the source on the shared empty string, so its destructor has
// nothing to free and it stays usable.
CString::CString(CString&& src) noexcept : m_pchData(src.m_pchData) { src.m_pchData = NilData(); }

CString::CString(LPCSTR psz) : m_pchData(NilData()) {
  // A non-null pointer with a value below 65536 is a resource number, not an address, and must not
  // be dereferenced. If no text can be loaded the string stays empty.
  if (psz && IS_INTRESOURCE(psz))
    LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
  else
    Assign(psz, SafeLen(psz));
}

CString::CString(LPCSTR pch, int nLength) : m_pchData(NilData()) {
  if (pch && nLength > 0) Assign(pch, nLength);
}

CString::CString(char ch, int nRepeat) : m_pchData(NilData()) {
  if (nRepeat > 0) {
    // Moves off the shared empty block before memset writes.
    Reserve(nRepeat);
    memset(m_pchData, ch, static_cast<size_t>(nRepeat));
    SetLength(nRepeat);
  }
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::~CString() { FreeData(Header()); }

// Ensures a private block with room for nMin characters, keeping the text. It allocates for a
// string on the shared block even when nMin is 0, which GetBuffer depends on. Growth is by half:
// capacity 20 with 21 needed gives 30. Pointers into the old block become stale.
void CString::Reserve(int nMin) {
  CStringData* d = Header();
  if (d != &g_nil.header && d->nAllocLength >= nMin) return;
  int grow = d->nAllocLength < INT_MAX / 4 ? d->nAllocLength + d->nAllocLength / 2 : nMin;
  int alloc = nMin > grow ? nMin : grow;
  if (alloc < 15) alloc = 15;
  CStringData* nd = NewData(alloc);
  memcpy(nd->data(), m_pchData, static_cast<size_t>(d->nDataLength) + 1);
  nd->nDataLength = d->nDataLength;
  nd->nLocked = d->nLocked;
  m_pchData = nd->data();
  FreeData(d);
}

// Sets the length and terminator together. n must lie between 0 and the block's capacity; the
// spare byte from NewData makes n equal to the capacity valid.
void CString::SetLength(int n) {
  CStringData* d = Header();
  if (d == &g_nil.header) return;  // nil is always length 0
  d->nDataLength = n;
  m_pchData[n] = '\0';
}

// Replaces the content with n bytes, embedded NULs included. Null or an empty length clears the
// text but keeps the block for reuse, unlike Empty.
void CString::Assign(const char* p, int n) {
  if (n <= 0 || !p) {
    SetLength(0);
    return;
  }
  CStringData* d = Header();
  if (d == &g_nil.header || d->nAllocLength < n) {
    // A new block first: p may point into the old one.
    CStringData* nd = NewData(n);
    memcpy(nd->data(), p, static_cast<size_t>(n));
    nd->nLocked = d->nLocked;
    m_pchData = nd->data();
    SetLength(n);
    FreeData(d);
  } else {
    // memmove, since p may be part of this same string and overlap the destination.
    memmove(m_pchData, p, static_cast<size_t>(n));
    SetLength(n);
  }
}

void CString::Append(const char* p, int n) {
  if (n <= 0 || !p) return;
  int len = GetLength();
  // Written as a subtraction so that the test itself cannot overflow int.
  if (n > INT_MAX - 64 - len) throw std::bad_alloc();
  CStringData* d = Header();
  if (d == &g_nil.header || d->nAllocLength < len + n) {
    // Doubling keeps repeated appends cheap: capacity 15 with 20 characters needed gives 30. Past
    // a quarter of INT_MAX the exact need is used, so the doubling cannot overflow.
    int grow = d->nAllocLength < INT_MAX / 4 ? d->nAllocLength * 2 : len + n;
    int alloc = len + n > grow ? len + n : grow;
    if (alloc < 15) alloc = 15;
    CStringData* nd = NewData(alloc);
    memcpy(nd->data(), m_pchData, static_cast<size_t>(len));
    // p may point into the old block, as in s += s, so that block is freed after this copy.
    memcpy(nd->data() + len, p, static_cast<size_t>(n));
    nd->nLocked = d->nLocked;
    m_pchData = nd->data();
    SetLength(len + n);
    FreeData(d);
  } else {
    memmove(m_pchData + len, p, static_cast<size_t>(n));
    SetLength(len + n);
  }
}

CString& CString::operator=(const CString& src) {
  if (this != &src) Assign(src.m_pchData, src.GetLength());
  return *this;
}

CString& CString::operator=(CString&& src) noexcept {
  if (this != &src) {
    // The old block must go before the pointer is overwritten; the self-assignment test keeps it
    // from being the very block about to be taken.
    FreeData(Header());
    m_pchData = src.m_pchData;
    src.m_pchData = NilData();
  }
  return *this;
}

CString& CString::operator=(LPCSTR psz) {
  Assign(psz, SafeLen(psz));
  return *this;
}

CString& CString::operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCSTR>(psz); }

CString& CString::operator=(char ch) {
  Assign(&ch, 1);
  return *this;
}

CString& CString::operator+=(const CString& s) {
  Append(s.m_pchData, s.GetLength());
  return *this;
}

CString& CString::operator+=(LPCSTR psz) {
  Append(psz, SafeLen(psz));
  return *this;
}

CString& CString::operator+=(char ch) {
  Append(&ch, 1);
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString r;
  // Room for both parts up front, so neither Append has to reallocate.
  r.Reserve(a.GetLength() + b.GetLength());
  r.Append(a.m_pchData, a.GetLength());
  r.Append(b.m_pchData, b.GetLength());
  return r;
}

CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(char a, const CString& b) {
  CString r(a, 1);
  r += b;
  return r;
}

// Gives the block back, and with it the capacity and lock count.
void CString::Empty() {
  FreeData(Header());
  m_pchData = NilData();
}

char CString::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetLength()) return '\0';
  return m_pchData[nIndex];
}

// An index outside the text is ignored. That includes the terminator's position, so the length
// stays right and the shared empty block is not written.
void CString::SetAt(int nIndex, char ch) {
  if (nIndex < 0 || nIndex >= GetLength()) return;
  m_pchData[nIndex] = ch;
}

// ---- comparison ----

int CString::Compare(LPCTSTR psz) const { return Sign(strcmp(m_pchData, psz ? psz : "")); }

// Folds copies of both sides, ASCII letters only, then compares bytes. Null acts as an empty
// string, and as with Compare, strcmp stops at the first NUL.
int CString::CompareNoCase(LPCTSTR psz) const {
  return Sign(strcmp(FoldLower(m_pchData).c_str(), FoldLower(psz).c_str()));
}

// Collation is plain byte order; no locale takes part.
int CString::Collate(LPCTSTR psz) const { return Compare(psz); }
int CString::CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// With the CString on the right the operands swap, so the direction of the test swaps too.
bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

// ---- extraction ----

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }

// Clamps both values to the text, so out-of-range input gives a shorter or empty result: on "abc",
// Mid(2, 5) is "c" and Mid(9, 1) is empty. The cut is by bytes and can split a two-byte character
// if the caller's index does.
CString CString::Mid(int nFirst, int nCount) const {
  int len = GetLength();
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  if (nFirst > len) nFirst = len;
  if (nCount > len - nFirst) nCount = len - nFirst;
  return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount > GetLength()) nCount = GetLength();
  return CString(m_pchData, nCount);
}

CString CString::Right(int nCount) const {
  int len = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount > len) nCount = len;
  return CString(m_pchData + len - nCount, nCount);
}

// Returns the leading part made up of characters from the set. A null set matches nothing, so the
// result is empty here, while SpanExcluding then returns the whole text.
CString CString::SpanIncluding(LPCTSTR pszCharSet) const {
  const char* end = m_pchData + GetLength();
  const char* p = m_pchData;
  while (p < end) {
    size_t n = kr::GbkCharLen(p, end);
    if (!InSet(p, n, pszCharSet)) break;
    p += n;
  }
  return Left(static_cast<int>(p - m_pchData));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const {
  const char* end = m_pchData + GetLength();
  const char* p = m_pchData;
  while (p < end) {
    size_t n = kr::GbkCharLen(p, end);
    if (InSet(p, n, pszCharSet)) break;
    p += n;
  }
  return Left(static_cast<int>(p - m_pchData));
}

// ---- in-place changes ----

CString& CString::MakeUpper() {
  char* end = m_pchData + GetLength();
  for (char* p = m_pchData; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    // Two-byte characters are stepped over whole, as changing a trail byte that looks like a
    // letter would turn it into another character.
    if (n == 1) *p = AsciiUpper(*p);
    p += n;
  }
  return *this;
}

CString& CString::MakeLower() {
  char* end = m_pchData + GetLength();
  for (char* p = m_pchData; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    if (n == 1) *p = AsciiLower(*p);
    p += n;
  }
  return *this;
}

// Fills a second buffer from the back, one whole character at a time, so the bytes of a two-byte
// character keep their order: 'a', 'b' and a pair XY become XY, 'b', 'a'.
CString& CString::MakeReverse() {
  int len = GetLength();
  if (len < 2) return *this;
  std::string out(static_cast<size_t>(len), '\0');
  const char* end = m_pchData + len;
  size_t w = static_cast<size_t>(len);
  for (const char* p = m_pchData; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    w -= n;
    memcpy(&out[w], p, n);
    p += n;
  }
  memcpy(m_pchData, out.data(), out.size());
  return *this;
}

int CString::Replace(char chOld, char chNew) {
  int count = 0;
  char* end = m_pchData + GetLength();
  for (char* p = m_pchData; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    if (n == 1 && *p == chOld) {
      *p = chNew;
      ++count;
    }
    p += n;
  }
  return count;
}

// Tries a match at each character boundary and builds the result aside, so both arguments may
// point into this string. Inserted text is not searched again: replacing "aa" by "b" in "aaa"
// gives "ba" and a count of 1. A null replacement deletes the matches.
int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
  int oldLen = SafeLen(pszOld);
  if (oldLen == 0) return 0;
  int newLen = SafeLen(pszNew);
  std::string out;
  int count = 0;
  const char* end = m_pchData + GetLength();
  const char* p = m_pchData;
  while (p < end) {
    if (end - p >= oldLen && memcmp(p, pszOld, static_cast<size_t>(oldLen)) == 0) {
      out.append(pszNew ? pszNew : "", static_cast<size_t>(newLen));
      p += oldLen;
      ++count;
    } else {
      size_t n = kr::GbkCharLen(p, end);
      out.append(p, n);
      p += n;
    }
  }
  if (count > 0) Assign(out.data(), static_cast<int>(out.size()));
  return count;
}

// Compacts in place: w marks where the next kept character goes and does not pass p, so unread
// bytes are not overwritten.
int CString::Remove(char ch) {
  int count = 0;
  char* end = m_pchData + GetLength();
  char* w = m_pchData;
  for (char* p = m_pchData; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    if (n == 1 && *p == ch) {
      ++count;
    } else {
      memmove(w, p, n);
      w += n;
    }
    p += n;
  }
  if (count > 0) SetLength(static_cast<int>(w - m_pchData));
  return count;
}

int CString::Insert(int nIndex, char ch) {
  int len = GetLength();
  if (nIndex < 0) nIndex = 0;
  if (nIndex > len) nIndex = len;
  // Must come before m_pchData is used below, because it may move the text to a new block.
  Reserve(len + 1);
  // Shifts the tail without its terminator; SetLength writes a new one.
  memmove(m_pchData + nIndex + 1, m_pchData + nIndex, static_cast<size_t>(len - nIndex));
  m_pchData[nIndex] = ch;
  SetLength(len + 1);
  return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz) {
  int len = GetLength();
  if (nIndex < 0) nIndex = 0;
  if (nIndex > len) nIndex = len;
  int n = SafeLen(psz);
  if (n == 0) return len;
  // Joined in a separate buffer, so psz may point into this string.
  std::string out(m_pchData, static_cast<size_t>(nIndex));
  out.append(psz, static_cast<size_t>(n));
  out.append(m_pchData + nIndex, static_cast<size_t>(len - nIndex));
  Assign(out.data(), static_cast<int>(out.size()));
  return GetLength();
}

// Returns the resulting length, also when there is nothing to delete. A count past the end is cut
// to what remains.
int CString::Delete(int nIndex, int nCount) {
  int len = GetLength();
  if (nIndex < 0) nIndex = 0;
  if (nCount <= 0 || nIndex >= len) return len;
  if (nCount > len - nIndex) nCount = len - nIndex;
  memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, static_cast<size_t>(len - nIndex - nCount));
  SetLength(len - nCount);
  return GetLength();
}

// ---- formatting ----

void CString::FormatV(LPCTSTR pszFormat, va_list args) {
  // Formatted aside first, as an argument may be this string's own text. A null format or a
  // formatting error leaves the string empty, whereas AppendFormatV leaves it as it was.
  std::string out;
  if (!FormatToString(pszFormat, args, out)) {
    Empty();
    return;
  }
  Assign(out.data(), static_cast<int>(out.size()));
}

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args) {
  std::string out;
  if (FormatToString(pszFormat, args, out)) Append(out.data(), static_cast<int>(out.size()));
}

void CString::FormatImpl(LPCTSTR pszFormat, ...) {
  va_list ap;
  va_start(ap, pszFormat);
  FormatV(pszFormat, ap);
  va_end(ap);
}

void CString::AppendFormatImpl(LPCTSTR pszFormat, ...) {
  va_list ap;
  va_start(ap, pszFormat);
  AppendFormatV(pszFormat, ap);
  va_end(ap);
}

// ---- trimming ----

namespace {
template <class Pred>
int LeadingRun(const char* s, int len, Pred match) {
  const char* end = s + len;
  const char* p = s;
  while (p < end) {
    size_t n = kr::GbkCharLen(p, end);
    if (!match(p, n)) break;
    p += n;
  }
  return static_cast<int>(p - s);
}

// Start of the trailing run of matching characters, found walking forward so that trail
// bytes are never taken for characters of their own.
template <class Pred>
int TrailingRunStart(const char* s, int len, Pred match) {
  const char* end = s + len;
  // Start of the current run of matches, reset by a non-match. In " a " the run at 0 ends at 'a'
  // and the one at 2 survives, so 2 is returned; without a final run it is the full length.
  const char* runStart = nullptr;
  for (const char* p = s; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    if (match(p, n)) {
      if (!runStart) runStart = p;
    } else {
      runStart = nullptr;
    }
    p += n;
  }
  return static_cast<int>((runStart ? runStart : end) - s);
}
}  // namespace

CString& CString::TrimLeft() {
  int n = LeadingRun(m_pchData, GetLength(), [](const char* c, size_t len) { return len == 1 && IsSpace(*c); });
  if (n > 0) Delete(0, n);
  return *this;
}

CString& CString::TrimLeft(char chTarget) {
  int n = LeadingRun(m_pchData, GetLength(), [chTarget](const char* c, size_t len) { return len == 1 && *c == chTarget; });
  if (n > 0) Delete(0, n);
  return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets) {
  int n = LeadingRun(m_pchData, GetLength(), [pszTargets](const char* c, size_t len) { return InSet(c, len, pszTargets); });
  if (n > 0) Delete(0, n);
  return *this;
}

CString& CString::TrimRight() {
  // Trimming on the right is just a shorter length, with no bytes moved.
  SetLength(TrailingRunStart(m_pchData, GetLength(), [](const char* c, size_t len) { return len == 1 && IsSpace(*c); }));
  return *this;
}

CString& CString::TrimRight(char chTarget) {
  SetLength(TrailingRunStart(m_pchData, GetLength(), [chTarget](const char* c, size_t len) { return len == 1 && *c == chTarget; }));
  return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets) {
  SetLength(TrailingRunStart(m_pchData, GetLength(), [pszTargets](const char* c, size_t len) { return InSet(c, len, pszTargets); }));
  return *this;
}

// Right before left, so that the left trim has fewer bytes to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCTSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

// ---- searching ----

namespace {
// First character boundary at or after byte index start.
const char* BoundaryAtOrAfter(const char* s, const char* end, int start) {
  // Walks from the start because a boundary cannot be told from the byte at start alone. With a
  // two-byte character at 0, a start of 1 yields 2.
  const char* p = s;
  while (p < end && p - s < start) p += kr::GbkCharLen(p, end);
  return p;
}
}  // namespace

int CString::Find(char ch, int nStart) const {
  int len = GetLength();
  if (nStart < 0 || nStart >= len) return -1;
  const char* end = m_pchData + len;
  for (const char* p = BoundaryAtOrAfter(m_pchData, end, nStart); p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    if (n == 1 && *p == ch) return static_cast<int>(p - m_pchData);
    p += n;
  }
  return -1;
}

// nStart may equal the length, where an empty pszSub is still found. Candidates are tried at
// character boundaries, so a match cannot begin on a trail byte.
int CString::Find(LPCTSTR pszSub, int nStart) const {
  int len = GetLength();
  if (!pszSub || nStart < 0 || nStart > len) return -1;
  int m = SafeLen(pszSub);
  const char* end = m_pchData + len;
  for (const char* p = BoundaryAtOrAfter(m_pchData, end, nStart); end - p >= m;) {
    if (memcmp(p, pszSub, static_cast<size_t>(m)) == 0) return static_cast<int>(p - m_pchData);
    if (p == end) break;
    p += kr::GbkCharLen(p, end);
  }
  return -1;
}

// Scans forward and keeps the last hit, since walking backwards could take a trail byte for ch.
int CString::ReverseFind(char ch) const {
  const char* end = m_pchData + GetLength();
  const char* found = nullptr;
  for (const char* p = m_pchData; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    if (n == 1 && *p == ch) found = p;
    p += n;
  }
  return found ? static_cast<int>(found - m_pchData) : -1;
}

int CString::FindOneOf(LPCTSTR pszCharSet) const {
  const char* end = m_pchData + GetLength();
  for (const char* p = m_pchData; p < end;) {
    size_t n = kr::GbkCharLen(p, end);
    if (InSet(p, n, pszCharSet)) return static_cast<int>(p - m_pchData);
    p += n;
  }
  return -1;
}

// Returns the next token and moves iStart past the delimiter behind it; runs of delimiters yield
// no empty tokens. For ",a,b" split on ",", start 0 gives "a" and 3, then "b" and 5, and the third
// call sets -1 and returns an empty string. Callers should stop on -1.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const {
  int len = GetLength();
  if (iStart < 0 || iStart >= len) {
    iStart = -1;
    return CString();
  }
  if (!pszTokens || !*pszTokens) {
    // No delimiters: the rest is one token, and the next call ends the walk.
    CString rest = Mid(iStart);
    iStart = len + 1;
    return rest;
  }
  CString tail(m_pchData + iStart, len - iStart);
  int including = tail.SpanIncluding(pszTokens).GetLength();
  if (iStart + including >= len) {
    iStart = -1;
    return CString();
  }
  int from = iStart + including;
  int excluding = CString(m_pchData + from, len - from).SpanExcluding(pszTokens).GetLength();
  iStart = from + excluding + 1;
  return Mid(from, excluding);
}

// ---- buffer access ----

LPTSTR CString::GetBuffer() { return GetBuffer(0); }

// The result is a private, writable block, even for an empty string. After writing, ReleaseBuffer
// has to be called so that the stored length matches the text again.
LPTSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength < GetLength()) nMinBufLength = GetLength();
  Reserve(nMinBufLength);
  return m_pchData;
}

// Bytes beyond the old length are not initialised here; the caller is expected to fill them.
LPTSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  Reserve(nNewLength);
  SetLength(nNewLength);
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  CStringData* d = Header();
  if (d == &g_nil.header) return;
  // A negative length means the text ends at its NUL. The search stops at the capacity, in case
  // the caller filled the block without one.
  if (nNewLength < 0) nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(d->nAllocLength)));
  if (nNewLength > d->nAllocLength) nNewLength = d->nAllocLength;
  SetLength(nNewLength);
}

// The count lives in the header and is carried along when a block is replaced. FreeExtra consults
// it, keeping a heap block for a locked empty string.
LPTSTR CString::LockBuffer() {
  LPTSTR p = GetBuffer(0);
  ++Header()->nLocked;
  return p;
}

void CString::UnlockBuffer() {
  CStringData* d = Header();
  if (d != &g_nil.header && d->nLocked > 0) --d->nLocked;
}

// Shrinks the block to exactly the text, which moves it, so pointers from GetBuffer become stale.
void CString::FreeExtra() {
  CStringData* d = Header();
  if (d == &g_nil.header || d->nAllocLength == d->nDataLength) return;
  if (d->nDataLength == 0 && d->nLocked == 0) {
    Empty();
    return;
  }
  CStringData* nd = NewData(d->nDataLength);
  memcpy(nd->data(), m_pchData, static_cast<size_t>(d->nDataLength) + 1);
  nd->nDataLength = d->nDataLength;
  nd->nLocked = d->nLocked;
  m_pchData = nd->data();
  FreeData(d);
}

// ---- resources ----

BOOL CString::LoadString(UINT nID) {
  // The hook is copied under the mutex but called after its release, so it may itself load strings
  // or set a hook without deadlock. It fills a separate string, which leaves this one unchanged on
  // failure.
  kr::LoadStringHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = Hook();
  }
  if (!hook) return FALSE;
  CString loaded;
  if (!hook(nID, &loaded)) return FALSE;
  *this = std::move(loaded);
  return TRUE;
}
