// Password hashes: the MD5 digest of a text's bytes as 32 lower-case hexadecimal digits.
#pragma once

#include <afx.h>

class CMd5Text {
 public:
  explicit CMd5Text(const CString& text);
  const unsigned char* Digest() const { return m_digest; }
  const CString& Text() const { return m_text; }

 private:
  unsigned char m_digest[16];
  CString m_text;
};

CString Md5Hex(const CString& text);
