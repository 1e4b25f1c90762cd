/*
 * Encodes a byte buffer as padded Base64 text without line breaks, three input bytes to four
 * characters.
 */
#include "Base64Coding.h"

#include <string>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

BOOL CBase64Coding::Encode(const void* pData, int nLength, CString& strOut) {
  const unsigned char* p = (const unsigned char*)pData;
  std::string out;
  // A null pointer or negative length counts as empty input: the result is an empty string and
  // still TRUE.
  if (!p || nLength < 0) nLength = 0;
  out.reserve(((size_t)nLength + 2) / 3 * 4);
  int i = 0;
  for (; i + 3 <= nLength; i += 3) {
    out += kAlphabet[p[i] >> 2];
    out += kAlphabet[((p[i] & 3) << 4) | (p[i + 1] >> 4)];
    out += kAlphabet[((p[i + 1] & 15) << 2) | (p[i + 2] >> 6)];
    out += kAlphabet[p[i + 2] & 63];
  }
  // One leftover byte makes two characters and two pads: 0x4D becomes "TQ==".
  if (nLength - i == 1) {
    out += kAlphabet[p[i] >> 2];
    out += kAlphabet[(p[i] & 3) << 4];
    out += "==";
  } else if (nLength - i == 2) {
    out += kAlphabet[p[i] >> 2];
    out += kAlphabet[((p[i] & 3) << 4) | (p[i + 1] >> 4)];
    out += kAlphabet[(p[i + 1] & 15) << 2];
    out += '=';
  }
  strOut = out.c_str();
  return TRUE;
}
