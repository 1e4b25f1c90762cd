/*
 * Walks the blocks of a GIF held in memory and cuts single frames out of it. KindAt names the
 * block at the position, BlockLength measures it and SkipBlock moves past it if it fits. SkipFrame
 * and NextFrame build on these to find frame after frame, and WriteFrameFile turns one found run
 * into a complete file. The only state is the Walk the caller passes in.
 */
#include "controls/picture/GifBlocks.h"

#include <cstring>

namespace kr::quote::gif {

namespace {
int U16(const uint8_t* p) { return p[0] | p[1] << 8; }

// The length of the sub-block chain at pos: each sub-block's length + 1, plus the
// terminator; 0 when the chain does not end inside the data.
int ChainLength(const Walk& w, int pos) {
  int at = pos;
  while (at < w.size) {
    // The bytes 02 aa bb 00 give 4: the length byte 2 moves on by 3, and the terminator adds 1.
    const int n = w.data[at];
    if (n == 0) return at - pos + 1;
    at += n + 1;
  }
  return 0;
}

// Refusing 0 and -1 from BlockLength means each successful skip moves forward, so the loops over
// blocks end.
bool Fits(const Walk& w, int bytes) { return w.pos >= 0 && bytes > 0 && w.pos + bytes <= w.size; }
}  // namespace

int GlobalColorTableLength(const uint8_t* data, int size) {
  if (!data || size < 13) return 0;
  const uint8_t packed = data[10];
  // The low three bits give the table size: 7 means 256 entries of 3 bytes, 768 in all.
  return (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0;
}

Block KindAt(const Walk& w) {
  if (w.pos < 0 || w.pos >= w.size) return Block::Unknown;
  switch (w.data[w.pos]) {
    case 0x21:
      if (w.pos + 1 >= w.size) return Block::Unknown;
      switch (w.data[w.pos + 1]) {
        case 0xFF: return Block::Application;
        case 0xFE: return Block::Comment;
        case 0xF9: return Block::Control;
        case 0x01: return Block::PlainText;
        default: return Block::Unknown;
      }
    case 0x2C: return Block::Image;
    case 0x3B: return Block::Trailer;
    default: return Block::Unknown;
  }
}

int BlockLength(const Walk& w) {
  // The head is the number of bytes before the first sub-block; a chain that does not end inside
  // the data makes the whole length 0.
  auto chainAfter = [&](int head) {
    if (w.pos + head >= w.size) return 0;
    const int chain = ChainLength(w, w.pos + head);
    return chain ? head + chain : 0;
  };
  switch (KindAt(w)) {
    // Fixed lengths are returned without a check against the data's end; SkipBlock makes that
    // check.
    case Block::Control: return 8;
    case Block::Trailer: return 1;
    case Block::Application: return chainAfter(14);
    case Block::Comment: return chainAfter(2);
    case Block::PlainText: return chainAfter(15);
    case Block::Image: {
      if (w.pos + 10 > w.size) return 0;
      const uint8_t packed = w.data[w.pos + 9];
      const int local = (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0;
      // The LZW code size byte, then the image's sub-blocks.
      return chainAfter(11 + local);
    }
    default: return -1;
  }
}

bool SkipBlock(Walk& w) {
  const int n = BlockLength(w);
  if (!Fits(w, n)) return false;
  w.pos += n;
  return true;
}

namespace {
// Skips blocks until one of the wanted kinds; false at an unknown block or the trailer.
bool SkipUntil(Walk& w, bool control) {
  for (;;) {
    const Block k = KindAt(w);
    if (k == Block::Image || k == Block::PlainText || (control && k == Block::Control)) return true;
    if (k == Block::Unknown || k == Block::Trailer) return false;
    if (!SkipBlock(w)) return false;
  }
}
}  // namespace

// Takes the same steps as NextFrame, so that both find the same frames. A second control extension
// before the image is skipped like a comment.
bool SkipFrame(Walk& w) {
  if (!SkipUntil(w, true)) return false;
  if (KindAt(w) == Block::Control) {
    if (!SkipBlock(w)) return false;
    if (!SkipUntil(w, false)) return false;
  }
  return SkipBlock(w);
}

bool NextFrame(Walk& w, Frame* f) {
  // Filled locally, so the caller's frame is untouched on failure, though the walk may have moved.
  Frame frame;
  if (!SkipUntil(w, true)) return false;
  frame.runStart = w.pos;
  if (KindAt(w) == Block::Control) {
    if (w.pos + 8 > w.size) return false;
    const uint8_t* c = w.data + w.pos;
    frame.delay = (uint32_t)U16(c + 4);
    // Bits 2 to 4 hold the disposal: a packed byte of 0x09 gives 2.
    frame.disposal = (uint32_t)(c[3] >> 2 & 7);
    if (!SkipBlock(w)) return false;
    if (!SkipUntil(w, false)) return false;
  }
  // A plain text block also ends a run, but its place and size stay 0.
  if (KindAt(w) == Block::Image) {
    if (w.pos + 9 > w.size) return false;
    const uint8_t* d = w.data + w.pos;
    frame.left = U16(d + 1);
    frame.top = U16(d + 3);
    frame.width = U16(d + 5);
    frame.height = U16(d + 7);
  }
  if (!SkipBlock(w)) return false;
  frame.runEnd = w.pos;
  *f = frame;
  return true;
}

void WriteFrameFile(const Walk& w, const Frame& f, uint8_t* out) {
  // With a 768-byte table and a 500-byte run the head is 781 bytes and the trailer lands at 1281,
  // the last byte of FrameFileSize's 1282.
  const int head = 13 + w.colorTableLen;
  std::memcpy(out, w.data, (size_t)head);
  std::memcpy(out + head, w.data + f.runStart, (size_t)(f.runEnd - f.runStart));
  out[head + (f.runEnd - f.runStart)] = 0x3B;
}

}  // namespace kr::quote::gif
