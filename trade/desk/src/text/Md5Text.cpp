/*
 * Computes the digest once in the constructor and keeps it as hexadecimal text and as 16 bytes.
 */
#include "text/Md5Text.h"

#include <cstdlib>

#include "basekit/md5.h"

CMd5Text::CMd5Text(const CString& text) {
  MD5Sum sum;
  m_text = sum.Calculate((const char*)text, (size_t)text.GetLength());
  for (int i = 0; i < 16; ++i) {
    // Two digits form one byte, with a terminator for strtoul: "a3" becomes 0xA3.
    char pair[3] = {m_text[2 * i], m_text[2 * i + 1], 0};
    m_digest[i] = (unsigned char)std::strtoul(pair, nullptr, 16);
  }
}

CString Md5Hex(const CString& text) { return CMd5Text(text).Text(); }
