/*
 * Draws lines into a pixel buffer and writes such a buffer as a PNG file. EncodePng flattens the
 * rows into bytes, deflates them as one zlib stream and has Chunk wrap the header, the data and
 * the empty end mark in that order.
 */
#include "web/Png.h"

#include <zlib.h>

#include <cstdlib>

namespace qsim {
namespace {

void Be32(std::string& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out += (char)((v >> (8 * i)) & 0xFF);
}

void Chunk(std::string& out, const char type[4], const std::string& data) {
  // The length counts the data alone, whereas the checksum covers type and data, which is why both
  // are joined in body first.
  Be32(out, (uint32_t)data.size());
  std::string body(type, 4);
  body += data;
  out += body;
  Be32(out, (uint32_t)crc32(0L, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size()));
}

}  // namespace

void Picture::Line(int x0, int y0, int x1, int y1, uint32_t rgb) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Bresenham's steps, with dy kept negative: from (0, 0) to (2, 1) err starts at 1 and the pixels
  // are (0, 0), (1, 1), (2, 1).
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, rgb);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

std::string EncodePng(const Picture& p) {
  std::string raw;
  raw.reserve((size_t)p.height * (size_t)(p.width * 3 + 1));
  for (int y = 0; y < p.height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      raw += (char)((c >> 16) & 0xFF);
      raw += (char)((c >> 8) & 0xFF);
      raw += (char)(c & 0xFF);
    }
  }
  uLongf packedSize = compressBound((uLong)raw.size());
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            (uLong)raw.size(), 6);
  // compressBound gave the worst case; compress2 has since put the real length into packedSize.
  packed.resize(packedSize);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string head;
  Be32(head, (uint32_t)p.width);
  Be32(head, (uint32_t)p.height);
  // The length is given because the literal holds zero bytes, at which a plain conversion would
  // stop.
  head += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(out, "IHDR", head);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", std::string());
  return out;
}

}  // namespace qsim
