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

struct Deflater::State {
  z_stream stream{};
  bool ready = false;
};

Deflater::Deflater(int level) : level_(level) {}

Deflater::~Deflater() {
  if (state_ && state_->ready) deflateEnd(&state_->stream);
  delete state_;
}

int Deflater::Compress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                       unsigned long sourceLen) {
  if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
  if (!state_) state_ = new State;
  z_stream& s = state_->stream;
  if (!state_->ready) {
    // compress2's stream: its level, zlib's default window, memory and strategy.
    const int rc = deflateInit(&s, level_);
    if (rc != Z_OK) return rc;
    state_->ready = true;
  } else if (deflateReset(&s) != Z_OK) {
    return kMemError;
  }
  s.next_in = const_cast<unsigned char*>(source);
  s.avail_in = static_cast<uInt>(sourceLen);
  s.next_out = dest;
  s.avail_out = static_cast<uInt>(*destLen);
  const int rc = deflate(&s, Z_FINISH);
  if (rc == Z_STREAM_END) {
    *destLen = s.total_out;
    return kOk;
  }
  // Out of room (compress2's Z_BUF_ERROR), or a stream error.
  return rc == Z_OK || rc == Z_BUF_ERROR ? kBufError : rc;
}

}  // namespace basekit
