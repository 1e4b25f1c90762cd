// Texts in the fixed fields of the site, proxy and login records: a field's text runs to its
// size unless a zero ends it earlier, and a text put in is zero-padded and has no zero when
// it fills the field.
#pragma once

#include <afx.h>

#include <algorithm>
#include <cstring>

namespace commfield {

inline CString FieldText(const char* field, size_t size) { return CString(field, (int)strnlen(field, size)); }

inline void SetField(char* field, size_t size, const CString& text) {
  std::memset(field, 0, size);
  std::memcpy(field, (LPCSTR)text, std::min<size_t>((size_t)text.GetLength(), size));
}

// From another fixed field of srcSize bytes.
inline void CopyField(char* dst, size_t size, const char* src, size_t srcSize) {
  const size_t n = strnlen(src, srcSize);
  std::memset(dst, 0, size);
  std::memcpy(dst, src, std::min(n, size));
}

}  // namespace commfield
