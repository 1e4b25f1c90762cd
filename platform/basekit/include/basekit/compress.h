// Packet and block compression of the suite: zlib's compress/uncompress contract
// (0 = success, the length in/out parameter), kept behind our own names so that callers
// never depend on which zlib the process has loaded.
#pragma once

#include <cstdint>

namespace basekit {

enum : int {
  kOk = 0,
  kMemError = -4,   // allocation failed
  kBufError = -5,   // destination too small: nothing was written past it
  kDataError = -3,  // input is not a valid compressed stream
  kArgError = -2,   // null pointers or sizes beyond 32 bits
};

// destLen: in, the room at dest; out, the bytes written.
int compress(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen);
int compress2(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen,
              int level);
// The worst-case compressed size of sourceLen bytes.
unsigned long compressBound(unsigned long sourceLen);
int uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen);

// compress2's contract at one level (1 fastest to 12 smallest), for a caller that packs
// whole buffers often (a formula page on every save): a zlib stream that uncompress (any
// inflate) reads, made by a whole-buffer deflater that takes about half of zlib's time at
// the fastest level and packs a little smaller, so its bytes are not zlib's own. Its tables
// are made once, on the first use. Not shared between threads.
class Deflater {
 public:
  explicit Deflater(int level);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  int Compress(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen);

 private:
  struct State;
  State* state_ = nullptr;  // made on the first use
  int level_;
};

// Deflater::Compress and Inflater::Uncompress through the ones the calling thread keeps (one
// deflater a level, made on first use). For code in a library that is loaded and freed by
// name: objects it kept per thread itself would keep it from being unloaded.
int CompressWithThreadDeflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                               unsigned long sourceLen, int level);
int UncompressWithThreadInflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                                 unsigned long sourceLen);

// uncompress's contract for a whole zlib stream, for a caller that unpacks often (a formula
// page on every load): libdeflate's whole-buffer inflater, about three times as fast as
// zlib's, kept from one use to the next. A stream that fails its check or ends early is
// kDataError; one that does not fit at dest is kBufError, and nothing is written past
// destLen. Not shared between threads.
class Inflater {
 public:
  Inflater() = default;
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  int Uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen);

 private:
  struct State;
  State* state_ = nullptr;
};

}  // namespace basekit
