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

}  // namespace basekit
