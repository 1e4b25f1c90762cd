#include "basekit/compress.h"

#include <zlib.h>

#include <algorithm>
#include <thread>
#include <vector>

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

namespace {
constexpr unsigned long kWindow = 32768;
// Below this a piece's own set-up (a stream, a thread) costs more than it saves.
constexpr unsigned long kLeastPiece = 48 * 1024;

// One piece as raw deflate blocks, primed with the window before it; the last piece ends
// the stream, the others end on a byte with an empty stored block so that the next piece's
// blocks follow on.
struct Piece {
  const unsigned char* from = nullptr;
  unsigned long length = 0;
  const unsigned char* dictionary = nullptr;
  unsigned long dictionaryLength = 0;
  bool last = false;
  std::vector<unsigned char> out;
  int rc = kOk;

  void Pack(int level) {
    z_stream z{};
    if (::deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      rc = kMemError;
      return;
    }
    if (dictionaryLength > 0 &&
        ::deflateSetDictionary(&z, dictionary, static_cast<uInt>(dictionaryLength)) != Z_OK) {
      ::deflateEnd(&z);
      rc = kMemError;
      return;
    }
    out.resize(::deflateBound(&z, length) + 16);
    z.next_in = const_cast<Bytef*>(from);
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    const int r = ::deflate(&z, flush);
    const bool done = last ? r == Z_STREAM_END : r == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    out.resize(z.total_out);
    ::deflateEnd(&z);
    rc = done ? kOk : kBufError;
  }
};
}  // namespace

int CompressInParts(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen,
                    int level, int parts) {
  if (!dest || !destLen || (!source && sourceLen) || !Fits(*destLen) || !Fits(sourceLen)) return kArgError;
  if (level < 1 || level > kMaxLevel) return kMemError;
  const unsigned long count = std::min<unsigned long>(std::max(parts, 1), sourceLen / kLeastPiece);
  if (count < 2) return CompressWithThreadDeflater(dest, destLen, source, sourceLen, level);
  std::vector<Piece> pieces(count);
  const unsigned long each = sourceLen / count;
  for (unsigned long i = 0; i < count; ++i) {
    Piece& p = pieces[i];
    p.from = source + i * each;
    p.length = i + 1 == count ? sourceLen - i * each : each;
    p.dictionaryLength = i == 0 ? 0 : std::min(kWindow, i * each);
    p.dictionary = p.from - p.dictionaryLength;
    p.last = i + 1 == count;
  }
  std::vector<std::thread> helpers;
  helpers.reserve(count - 1);
  for (unsigned long i = 1; i < count; ++i) helpers.emplace_back([&pieces, i, level] { pieces[i].Pack(level); });
  pieces[0].Pack(level);
  for (std::thread& t : helpers) t.join();
  // zlib's header for the level (as compress2 writes it), the pieces, the big-endian check.
  const unsigned char flags = level == 1 ? 0x01 : level < 6 ? 0x5E : level == 6 ? 0x9C : 0xDA;
  unsigned long total = 2 + 4;
  for (const Piece& p : pieces) {
    if (p.rc != kOk) return p.rc;
    total += p.out.size();
  }
  if (total > *destLen) return kBufError;
  unsigned char* at = dest;
  *at++ = 0x78;
  *at++ = flags;
  for (const Piece& p : pieces) at = std::copy(p.out.begin(), p.out.end(), at);
  const uLong check = ::adler32(::adler32(0, Z_NULL, 0), source, static_cast<uInt>(sourceLen));
  for (int shift = 24; shift >= 0; shift -= 8) *at++ = static_cast<unsigned char>(check >> shift);
  *destLen = total;
  return kOk;
}

int UncompressWithThreadInflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                                 unsigned long sourceLen) {
  thread_local InflateStream kept;
  return kept.Uncompress(dest, destLen, source, sourceLen);
}

}  // namespace basekit
