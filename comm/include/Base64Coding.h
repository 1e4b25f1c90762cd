// Base64 text of bytes (standard alphabet and padding). The text goes into header
// values, so it never carries a line break.
#pragma once

#include <afx.h>

class CBase64Coding {
 public:
  CBase64Coding() = default;
  virtual ~CBase64Coding() = default;

  // Replaces strOut by the encoding of the bytes; always TRUE.
  virtual BOOL Encode(const void* pData, int nLength, CString& strOut);
  BOOL Encode(const CString& strIn, CString& strOut) { return Encode((LPCSTR)strIn, strIn.GetLength(), strOut); }
};
