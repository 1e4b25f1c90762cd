#include "basekit/compress.h"

#include <zlib.h>

#include <climits>

namespace basekit {
namespace {
bool Fits(unsigned long n) { return n <= 0xFFFFFFFFul; }
}  // namespace

int compress2(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen,
              int level) {
  if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
  uLongf out = *destLen;
  int rc = ::compress2(dest, &out, source, sourceLen, level);
  if (rc == Z_OK) *destLen = out;
  return rc;
}

int compress(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen) {
  return compress2(dest, destLen, source, sourceLen, Z_DEFAULT_COMPRESSION);
}

unsigned long compressBound(unsigned long sourceLen) { return ::compressBound(sourceLen); }

int uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen) {
  if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
  // zlib never writes past destLen; a short destination gives Z_BUF_ERROR.
  uLongf out = *destLen;
  int rc = ::uncompress(dest, &out, source, sourceLen);
  if (rc == Z_OK) *destLen = out;
  return rc;
}

}  // namespace basekit
