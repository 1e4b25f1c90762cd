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

// compress2 at one level, for a caller that packs often (a formula page on every save): the
// same bytes and results, but the deflater's tables are made once and reset for each use
// instead of being allocated and cleared every time. Not shared between threads.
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

}  // namespace basekit
