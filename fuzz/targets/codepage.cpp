// Code-page conversion both ways, sized and into short buffers, and the character walk of
// GBK text (a lead byte at the very end must not step past the string).
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {
const UINT kPages[] = {CP_GBK, CP_UTF8, CP_ACP, CP_UTF7, 20127, 437, 1252, 54936};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  UINT cp = kPages[data[0] % (sizeof kPages / sizeof kPages[0])];
  DWORD mbFlags = (data[1] & 1) ? MB_ERR_INVALID_CHARS : 0;
  DWORD wcFlags = (data[1] & 2) ? WC_NO_BEST_FIT_CHARS : 0;
  int shortLen = data[1] >> 3;
  const char* text = reinterpret_cast<const char*>(data + 2);
  int len = (int)(size - 2);

  int n = MultiByteToWideChar(cp, mbFlags, text, len, nullptr, 0);
  std::vector<WCHAR> wide((size_t)(n > 0 ? n : 0) + 1);
  if (n > 0) MultiByteToWideChar(cp, mbFlags, text, len, wide.data(), n);
  std::vector<WCHAR> shortWide((size_t)shortLen ? (size_t)shortLen : 1);  // exact: overruns are seen
  MultiByteToWideChar(cp, mbFlags, text, len, shortWide.data(), shortLen);

  // Back again, from the converted text and from the raw bytes as UTF-16.
  std::vector<WCHAR> raw((size_t)len / 2 + 1);
  std::memcpy(raw.data(), text, (size_t)len / 2 * 2);
  for (auto [src, count] : {std::pair<const WCHAR*, int>{wide.data(), n > 0 ? n : 0},
                            std::pair<const WCHAR*, int>{raw.data(), len / 2}}) {
    BOOL usedDefault = FALSE;
    BOOL* pUsed = (cp == CP_UTF8 || cp == CP_UTF7) ? nullptr : &usedDefault;
    int m = WideCharToMultiByte(cp, wcFlags, src, count, nullptr, 0, nullptr, pUsed);
    std::vector<char> narrow((size_t)(m > 0 ? m : 0) + 1);
    if (m > 0) WideCharToMultiByte(cp, wcFlags, src, count, narrow.data(), m, nullptr, pUsed);
    std::vector<char> shortNarrow((size_t)shortLen ? (size_t)shortLen : 1);
    WideCharToMultiByte(cp, wcFlags, src, count, shortNarrow.data(), shortLen, nullptr, pUsed);
  }

  // The character walk over a NUL-ended copy, forwards and back.
  std::string s(text, (size_t)len);
  s.push_back('\0');
  const char* end = s.c_str() + std::strlen(s.c_str());
  int steps = 0;
  for (const char* p = s.c_str(); *p && steps < 100000; p = CharNextA(p), ++steps) {
  }
  for (const char* p = end; p > s.c_str() && steps > 0; p = CharPrevA(s.c_str(), p), --steps) {
  }
  for (const char* p = s.c_str(); *p && steps < 200000; p = CharNextExA((WORD)cp, p, 0), ++steps) {
  }
  CharUpperBuffA(s.data(), (DWORD)std::strlen(s.c_str()));
  CharLowerA(s.data());
  return 0;
}
