// Cutting GBK text to a number of bytes: a cut never leaves the lead byte of a double-byte
// character without its trail byte, which would show as a broken glyph and swallow the next
// character on the next join.
#pragma once

#include <afxwin.h>

namespace kr::widgetry::text {

// The length of the longest head of text[0, length) that is at most maxBytes long and ends
// on a character boundary.
inline int HeadOnBoundary(const char* text, int length, int maxBytes) {
  if (maxBytes <= 0) return 0;
  int at = 0;
  while (at < length) {
    const int step = (IsDBCSLeadByte((BYTE)text[at]) && at + 1 < length) ? 2 : 1;
    if (at + step > maxBytes) break;
    at += step;
  }
  return at;
}

inline CString Head(const CString& text, int maxBytes) {
  return text.Left(HeadOnBoundary(text, text.GetLength(), maxBytes));
}

}  // namespace kr::widgetry::text
