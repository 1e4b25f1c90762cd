#include "basekit/compress.h"

#include <zlib.h>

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

namespace {
constexpr int kMaxLevel = 9;

// One zlib deflate stream, set up on the first call and reset on each after it, so a call
// costs the packing alone and not the allocation and clearing of zlib's window and hash
// tables. Its output is zlib's own for the level: compress2 at that level gives the same bytes.
class DeflateStream {
 public:
  DeflateStream() = default;
  ~DeflateStream() { Drop(); }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  int Compress(int level, unsigned char* dest, unsigned long* destLen, const unsigned char* source,
               unsigned long sourceLen) {
    if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
    if (level < 0 || level > kMaxLevel) return kMemError;
    if (const int rc = Ready(level); rc != kOk) return rc;
    z_.next_in = const_cast<Bytef*>(source);
    z_.avail_in = static_cast<uInt>(sourceLen);
    z_.next_out = dest;
    z_.avail_out = static_cast<uInt>(*destLen);
    // One call packs the whole buffer; zlib writes nothing past avail_out, and a stream it
    // could not finish there did not fit.
    const int rc = ::deflate(&z_, Z_FINISH);
    const uLong written = z_.total_out;
    Detach();
    if (rc == Z_STREAM_END) {
      *destLen = written;
      return kOk;
    }
    if (rc == Z_OK || rc == Z_BUF_ERROR) return kBufError;
    Drop();  // a stream zlib refused is set up afresh on the next call
    return rc == Z_MEM_ERROR ? kMemError : kArgError;
  }

 private:
  int Ready(int level) {
    if (!ready_) {
      z_ = z_stream{};
      const int rc = ::deflateInit(&z_, level);
      if (rc != Z_OK) return rc == Z_MEM_ERROR ? kMemError : kArgError;
      ready_ = true;
      level_ = level;
      return kOk;
    }
    if (::deflateReset(&z_) != Z_OK) {
      Drop();
      return Ready(level);
    }
    if (level == level_) return kOk;
#if ZLIB_VERNUM >= 0x12c0
    // A reset stream has taken no input, so the new level holds from the stream's header on.
    if (::deflateParams(&z_, level, Z_DEFAULT_STRATEGY) == Z_OK) {
      level_ = level;
      return kOk;
    }
#endif
    // Older zlib emits the header at the old level from deflateParams: set up afresh instead.
    Drop();
    return Ready(level);
  }

  // The caller's buffers are not kept past the call.
  void Detach() {
    z_.next_in = Z_NULL;
    z_.avail_in = 0;
    z_.next_out = Z_NULL;
    z_.avail_out = 0;
  }

  void Drop() {
    if (ready_) ::deflateEnd(&z_);
    ready_ = false;
  }

  z_stream z_{};
  bool ready_ = false;
  int level_ = 0;
};

// One zlib inflate stream, set up on the first call and reset on each after it.
class InflateStream {
 public:
  InflateStream() = default;
  ~InflateStream() { Drop(); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  int Uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen) {
    if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
    if (const int rc = Ready(); rc != kOk) return rc;
    z_.next_in = const_cast<Bytef*>(source);
    z_.avail_in = static_cast<uInt>(sourceLen);
    z_.next_out = dest;
    z_.avail_out = static_cast<uInt>(*destLen);
    const int rc = ::inflate(&z_, Z_FINISH);
    const uLong written = z_.total_out;
    const bool full = z_.avail_out == 0;
    z_.next_in = Z_NULL;
    z_.avail_in = 0;
    z_.next_out = Z_NULL;
    z_.avail_out = 0;
    switch (rc) {
      case Z_STREAM_END:
        *destLen = written;
        return kOk;
      // Unfinished: out of room when dest is full, otherwise the stream ended early.
      case Z_OK:
      case Z_BUF_ERROR: return full ? kBufError : kDataError;
      case Z_NEED_DICT:
      case Z_DATA_ERROR: return kDataError;
      case Z_MEM_ERROR: Drop(); return kMemError;
      default: Drop(); return kArgError;
    }
  }

 private:
  int Ready() {
    if (ready_) {
      if (::inflateReset(&z_) == Z_OK) return kOk;
      Drop();
    }
    z_ = z_stream{};
    const int rc = ::inflateInit(&z_);
    if (rc != Z_OK) return rc == Z_MEM_ERROR ? kMemError : kArgError;
    ready_ = true;
    return kOk;
  }

  void Drop() {
    if (ready_) ::inflateEnd(&z_);
    ready_ = false;
  }

  z_stream z_{};
  bool ready_ = false;
};
}  // namespace

struct Deflater::State {
  DeflateStream stream;
};

Deflater::Deflater(int level) : level_(level) {}

Deflater::~Deflater() { delete state_; }

int Deflater::Compress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                       unsigned long sourceLen) {
  if (!state_) state_ = new State;
  return state_->stream.Compress(level_, dest, destLen, source, sourceLen);
}

struct Inflater::State {
  InflateStream stream;
};

Inflater::~Inflater() { delete state_; }

int Inflater::Uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                         unsigned long sourceLen) {
  if (!state_) state_ = new State;
  return state_->stream.Uncompress(dest, destLen, source, sourceLen);
}

// The thread's streams live here rather than in the callers' libraries, and are ended with
// the thread.
int CompressWithThreadDeflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                               unsigned long sourceLen, int level) {
  thread_local DeflateStream kept;
  return kept.Compress(level, dest, destLen, source, sourceLen);
}

int UncompressWithThreadInflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                                 unsigned long sourceLen) {
  thread_local InflateStream kept;
  return kept.Uncompress(dest, destLen, source, sourceLen);
}

}  // namespace basekit
