#include "basekit/compress.h"

#include <libdeflate.h>
#include <zlib.h>

#include <climits>
#include <memory>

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
  libdeflate_compressor* compressor = nullptr;
};

Deflater::Deflater(int level) : level_(level) {}

Deflater::~Deflater() {
  if (state_ && state_->compressor) libdeflate_free_compressor(state_->compressor);
  delete state_;
}

int Deflater::Compress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                       unsigned long sourceLen) {
  if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
  if (!state_) state_ = new State;
  if (!state_->compressor) state_->compressor = libdeflate_alloc_compressor(level_);
  if (!state_->compressor) return kMemError;  // also a level outside 0 to 12
  // It writes nothing past the room it is given, and answers 0 when the stream does not fit.
  const size_t n = libdeflate_zlib_compress(state_->compressor, source, sourceLen, dest, *destLen);
  if (n == 0) return kBufError;
  *destLen = static_cast<unsigned long>(n);
  return kOk;
}

struct Inflater::State {
  libdeflate_decompressor* decompressor = nullptr;
};

Inflater::~Inflater() {
  if (state_ && state_->decompressor) libdeflate_free_decompressor(state_->decompressor);
  delete state_;
}

int Inflater::Uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                         unsigned long sourceLen) {
  if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
  if (!state_) state_ = new State;
  if (!state_->decompressor) state_->decompressor = libdeflate_alloc_decompressor();
  if (!state_->decompressor) return kMemError;
  size_t got = 0;
  switch (libdeflate_zlib_decompress(state_->decompressor, source, sourceLen, dest, *destLen, &got)) {
    case LIBDEFLATE_SUCCESS:
      *destLen = static_cast<unsigned long>(got);
      return kOk;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return kBufError;
    default: return kDataError;
  }
}

int CompressWithThreadDeflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                               unsigned long sourceLen, int level) {
  constexpr int kLevels = 13;
  if (level < 0 || level >= kLevels) return kMemError;  // as a deflater of that level answers
  thread_local std::unique_ptr<Deflater> kept[kLevels];
  if (!kept[level]) kept[level] = std::make_unique<Deflater>(level);
  return kept[level]->Compress(dest, destLen, source, sourceLen);
}

int UncompressWithThreadInflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                                 unsigned long sourceLen) {
  thread_local Inflater kept;
  return kept.Uncompress(dest, destLen, source, sourceLen);
}

}  // namespace basekit
