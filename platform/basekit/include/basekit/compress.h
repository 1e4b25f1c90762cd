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

// compress2's contract at one level (0 stored to 9 smallest; any other answers kMemError),
// for a caller that packs whole buffers often (a formula page on every save): zlib's own
// stream, byte for byte what compress2 at that level writes, from one deflate stream that is
// set up on the first use and only reset after it, instead of allocating and clearing
// zlib's window and tables on every call. Nothing is written past destLen; a stream that
// does not fit is kBufError. Not shared between threads.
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

// Deflater::Compress and Inflater::Uncompress through the streams the calling thread keeps
// (one deflate stream, re-levelled when a call asks for another level, and one inflate
// stream; each set up on first use and freed when the thread ends). For code in a library
// that is loaded and freed by name: objects it kept per thread itself would keep it from
// being unloaded.
int CompressWithThreadDeflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                               unsigned long sourceLen, int level);
int UncompressWithThreadInflater(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                                 unsigned long sourceLen);

// compress2's contract at levels 1 to 9 for a large buffer, packed in up to parts pieces at
// once on threads of their own: one zlib stream (its header, the pieces' deflate blocks
// one after the other, each piece primed with the 32 kB before it, and the whole buffer's
// check), which any inflate reads as it reads compress2's, a little larger than compress2's
// and not byte for byte the same. A buffer too small to share out is packed on the calling
// thread's kept stream as CompressWithThreadDeflater packs it. Nothing is written past
// destLen; a stream that does not fit is kBufError.
int CompressInParts(unsigned char* dest, unsigned long* destLen, const unsigned char* source, unsigned long sourceLen,
                    int level, int parts);

// uncompress's contract for a whole zlib stream, for a caller that unpacks often (a formula
// page on every load): one inflate stream set up on the first use and only reset after it.
// A stream that fails its check or ends early is kDataError; one that does not fit at dest
// is kBufError, and nothing is written past destLen. Not shared between threads.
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
