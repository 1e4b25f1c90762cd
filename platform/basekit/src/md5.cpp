/*
 * Hashes a block of bytes with MD5 through OpenSSL and keeps the result as 32 lowercase hex digits
 * in m_text, which Calculate returns and the next call overwrites.
 */
#include "basekit/md5.h"

#include <openssl/evp.h>

#include <cstring>

MD5Sum::MD5Sum() { m_text[0] = 0; }

const char* MD5Sum::Calculate(const void* bytes, size_t count) {
  static const char kHex[] = "0123456789abcdef";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // Emptied first, so that each failure return below gives an empty text.
  m_text[0] = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return m_text;
  bool ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, count ? bytes : "", count) == 1 && EVP_DigestFinal_ex(ctx, digest, &len) == 1 &&
            len == 16;
  EVP_MD_CTX_free(ctx);
  if (!ok) return m_text;
  for (unsigned i = 0; i < 16; ++i) {
    m_text[2 * i] = kHex[digest[i] >> 4];
    m_text[2 * i + 1] = kHex[digest[i] & 15];
  }
  m_text[32] = 0;
  return m_text;
}
