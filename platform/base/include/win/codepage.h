// Code pages and the byte-string helpers of the Win32 API. The ANSI and OEM code pages are
// both 936 (GBK); CharNext and friends step over GBK double-byte characters.
#pragma once

#include <cstdarg>

#include "win/wintypes.h"
#include "win/winerror.h"
#include "kr/gbk.h"

// The small values select whichever page is configured for that role, while the larger ones name a
// page directly; CP_ACP, CP_OEMCP and CP_GBK thus all lead to 936 here.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_GBK 936
#define CP_UTF16LE 1200
#define CP_UTF16BE 1201
#define CP_UTF7 65000
#define CP_UTF8 65001

// Single bits, to be combined with OR. MB_ flags belong to MultiByteToWideChar and WC_ flags to
// the reverse call: rejecting invalid input is 0x08 in one and 0x80 in the other.
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

extern "C" {
// The source is counted in bytes, the target in UTF-16 units: 'A' plus one double-byte GBK
// character is 3 bytes but 2 units. A target size of 0 asks for the size needed.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT CodePage);

// Meaningful only at a character's start, since trail bytes can also lie in 0x81-0xFE.
BOOL IsDBCSLeadByte(BYTE TestChar);
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
LPSTR CharNextA(LPCSTR lpsz);
// Needs the string's start because a byte seen backwards may be either half of a pair.
LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
LPSTR CharNextExA(WORD CodePage, LPCSTR lpCurrentChar, DWORD dwFlags);
LPSTR CharPrevExA(WORD CodePage, LPCSTR lpStart, LPCSTR lpCurrentChar, DWORD dwFlags);
LPSTR CharNext(LPCSTR lpsz);
LPSTR CharPrev(LPCSTR lpszStart, LPCSTR lpszCurrent);
// A pointer whose high bits are zero is a single character, converted and returned as such.
LPSTR CharUpperA(LPSTR lpsz);
LPSTR CharLowerA(LPSTR lpsz);
LPSTR CharUpper(LPSTR lpsz);
LPSTR CharLower(LPSTR lpsz);
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);

int lstrlenA(LPCSTR lpString);
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
// iMaxLength includes the NUL, so 4 leaves room for 3 bytes, which may split a double-byte
// character.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2);
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);
int lstrlen(LPCSTR lpString);
LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2);
LPSTR lstrcpyn(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2);
int lstrcmp(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2);

// Output is limited to 1024 bytes including the NUL, as on Windows.
int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);
int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...);
int wvsprintf(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);

int _ismbblead(unsigned int c);
int _ismbbtrail(unsigned int c);
// A double-byte c is lead * 256 + trail, so bytes B0 A1 are sought as 0xB0A1.
unsigned char* _mbschr(const unsigned char* str, unsigned int c);
unsigned char* _mbsrchr(const unsigned char* str, unsigned int c);
unsigned char* _mbsstr(const unsigned char* str, const unsigned char* strSearch);
}
