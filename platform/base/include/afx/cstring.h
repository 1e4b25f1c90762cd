// CString: the MFC string over GBK bytes (TCHAR is char). Length-based storage, so embedded
// NULs survive copies and concatenation; the object is one pointer to the characters, with
// the length and capacity kept in a header just before them.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "windows.h"

class CString;

namespace kr {
// Installed by the resource layer; returns false when the id has no string.
using LoadStringHook = std::function<bool(UINT id, CString* out)>;
void SetLoadStringHook(LoadStringHook hook);

namespace detail {
struct CStringData {
  int nDataLength;   // characters, excluding the terminating NUL
  int nAllocLength;  // capacity, excluding the terminating NUL
  int nLocked;       // LockBuffer count
  int nPad;
  char* data() { return reinterpret_cast<char*>(this + 1); }
};
}  // namespace detail
}  // namespace kr

class CString {
 public:
  CString();
  CString(const CString& src);
  CString(CString&& src) noexcept;
  CString(LPCSTR psz);  // MAKEINTRESOURCE(id) loads the string resource
  CString(LPCSTR pch, int nLength);
  CString(char ch, int nRepeat = 1);
  CString(const unsigned char* psz);
  ~CString();

  CString& operator=(const CString& src);
  CString& operator=(CString&& src) noexcept;
  CString& operator=(LPCSTR psz);
  CString& operator=(const unsigned char* psz);
  CString& operator=(char ch);

  CString& operator+=(const CString& s);
  CString& operator+=(LPCSTR psz);
  CString& operator+=(char ch);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, LPCSTR b);
  friend CString operator+(LPCSTR a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // Access.
  int GetLength() const { return Header()->nDataLength; }
  bool IsEmpty() const { return GetLength() == 0; }
  void Empty();
  operator LPCTSTR() const { return m_pchData; }
  LPCTSTR GetString() const { return m_pchData; }
  char GetAt(int nIndex) const;
  void SetAt(int nIndex, char ch);
  char operator[](int nIndex) const { return GetAt(nIndex); }
  char operator[](unsigned nIndex) const { return GetAt(static_cast<int>(nIndex)); }
  char operator[](long nIndex) const { return GetAt(static_cast<int>(nIndex)); }
  char operator[](unsigned long nIndex) const { return GetAt(static_cast<int>(nIndex)); }
  char operator[](long long nIndex) const { return GetAt(static_cast<int>(nIndex)); }
  char operator[](unsigned long long nIndex) const { return GetAt(static_cast<int>(nIndex)); }

  // Comparison: Compare/Collate by bytes; the NoCase forms fold ASCII letters only.
  int Compare(LPCTSTR psz) const;
  int CompareNoCase(LPCTSTR psz) const;
  int Collate(LPCTSTR psz) const;
  int CollateNoCase(LPCTSTR psz) const;

  // Extraction; counts and indexes out of range are clamped.
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCTSTR pszCharSet) const;
  CString SpanExcluding(LPCTSTR pszCharSet) const;

  // In-place changes. Case mapping leaves both bytes of double-byte characters alone;
  // MakeReverse keeps them whole.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  int Replace(char chOld, char chNew);
  int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
  int Remove(char ch);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCTSTR psz);
  int Delete(int nIndex, int nCount = 1);

  // printf formatting. CString arguments may be passed directly for %s.
  template <class... Args>
  void Format(LPCTSTR pszFormat, const Args&... args) {
    FormatImpl(pszFormat, Pass(args)...);
  }
  template <class... Args>
  void Format(UINT nFormatID, const Args&... args) {
    CString fmt;
    if (fmt.LoadString(nFormatID)) FormatImpl(fmt.m_pchData, Pass(args)...);
  }
  template <class... Args>
  void AppendFormat(LPCTSTR pszFormat, const Args&... args) {
    AppendFormatImpl(pszFormat, Pass(args)...);
  }
  void FormatV(LPCTSTR pszFormat, va_list args);
  void AppendFormatV(LPCTSTR pszFormat, va_list args);

  // Trimming; no argument means white space (space, tab, CR, LF, VT, FF).
  CString& Trim();
  CString& Trim(char chTarget);
  CString& Trim(LPCTSTR pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(char chTarget);
  CString& TrimLeft(LPCTSTR pszTargets);
  CString& TrimRight();
  CString& TrimRight(char chTarget);
  CString& TrimRight(LPCTSTR pszTargets);

  // Searching; -1 when not found. A single byte never matches the trail byte of a
  // double-byte character, and matches start on character boundaries.
  int Find(char ch, int nStart = 0) const;
  int Find(LPCTSTR pszSub, int nStart = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCTSTR pszCharSet) const;
  CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

  // Direct buffer access.
  LPTSTR GetBuffer();
  LPTSTR GetBuffer(int nMinBufLength);
  LPTSTR GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);
  LPTSTR LockBuffer();
  void UnlockBuffer();
  void FreeExtra();
  int GetAllocLength() const { return Header()->nAllocLength; }

  // Resources.
  BOOL LoadString(UINT nID);

 private:
  kr::detail::CStringData* Header() const {
    return reinterpret_cast<kr::detail::CStringData*>(m_pchData) - 1;
  }
  void Assign(const char* p, int n);
  void Append(const char* p, int n);
  void Reserve(int nMin);   // own a writable buffer of at least nMin characters
  void SetLength(int n);
  void FormatImpl(LPCTSTR pszFormat, ...);
  void AppendFormatImpl(LPCTSTR pszFormat, ...);

  // CString goes in as its characters. 32-bit integers are widened with their sign, so that
  // %d reads them as before and %ld (32 bits where this code was written, 64 here) reads the
  // same value instead of stray high bits.
  template <class T>
  static decltype(auto) Pass(const T& v) {
    if constexpr (std::is_base_of_v<CString, T>) {
      return static_cast<LPCTSTR>(v.m_pchData);
    } else if constexpr (std::is_enum_v<T>) {
      return Pass(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 4) {
      if constexpr (std::is_signed_v<T>)
        return static_cast<long long>(v);
      else
        return static_cast<unsigned long long>(v);
    } else {
      return v;
    }
  }

  LPTSTR m_pchData;
};

typedef CString CStringA;

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);
