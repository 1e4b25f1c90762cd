/*
 * Converts device-independent bitmap scanlines of 1 to 32 bits per pixel to and from a top-down
 * array of 32-bit pixels, with red in bits 16-23 and blue in the low byte. Both directions take a
 * window of scanlines, flip rows when the height is positive, and share the same palette size
 * rule. Decoding checks the header and the buffer size itself; encoding checks neither, so its
 * caller must have done so.
 */
#include "gdi_dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kr::gdi {

// Zero or oversized biClrUsed means a full palette: at 8 bits, 0 and 300 both give 256, while 10
// gives 10.
int DibColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  // Compared unsigned: a count of 2^31 or more must not turn negative.
  DWORD max = 1u << h.biBitCount;
  return (int)(h.biClrUsed && h.biClrUsed < max ? h.biClrUsed : max);
}

bool DibHeaderValid(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) && h.biSize != 12) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32768 || std::abs((long)h.biHeight) > 32768) return false;
  // Each side may reach 32768, but the area is capped too: 16384 x 16384 is exactly 2^28 and
  // passes, 32768 x 32768 does not.
  if ((uint64_t)h.biWidth * (uint64_t)std::abs((long)h.biHeight) > (1ull << 28)) return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 24: return h.biCompression == BI_RGB;
    case 16: case 32: return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    default: return false;
  }
}

namespace {
int Shift(DWORD mask) {
  int s = 0;
  // Without this exit a zero mask would keep the loop below running forever.
  if (!mask) return 0;
  while (!(mask & 1)) mask >>= 1, ++s;
  return s;
}
int Bits(DWORD mask) {
  mask >>= Shift(mask);
  int n = 0;
  while (mask & 1) mask >>= 1, ++n;
  return n;
}
uint32_t Channel(uint32_t v, DWORD mask) {
  if (!mask) return 0;
  uint32_t c = (v & mask) >> Shift(mask);
  int n = Bits(mask);
  if (n >= 8) return c >> (n - 8);
  // Rescales with rounding so that full intensity maps to 255. For a 5-bit channel, 16 gives (4080
  // + 15) / 31 = 132 and 31 gives 255.
  return (c * 255 + ((1u << n) - 1) / 2) / ((1u << n) - 1);
}
}  // namespace

bool DibToBgrx(const BITMAPINFOHEADER& h, const RGBQUAD* colors, const DWORD* masks, const uint8_t* bits,
               size_t size, int start, int lines, uint32_t* out) {
  if (!DibHeaderValid(h) || !bits) return false;
  int w = h.biWidth, H = std::abs((int)h.biHeight);
  bool bottomUp = h.biHeight > 0;
  size_t stride = DibStride(w, h.biBitCount);
  int ncolors = DibColorCount(h);
  DWORD rm = 0, gm = 0, bm = 0;
  if (h.biBitCount == 16) rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
  if (h.biBitCount == 32) rm = 0xFF0000, gm = 0xFF00, bm = 0xFF;
  // With no masks supplied, the defaults set above stay in force.
  if (h.biCompression == BI_BITFIELDS && masks) rm = masks[0], gm = masks[1], bm = masks[2];
  auto pal = [&](unsigned i) -> uint32_t {
    // An index past the palette decodes as black, for example pixel value 12 with only 10 colours.
    if ((int)i >= ncolors || !colors) return 0;
    return (uint32_t)colors[i].rgbRed << 16 | (uint32_t)colors[i].rgbGreen << 8 | colors[i].rgbBlue;
  };
  for (int k = 0; k < lines; ++k) {
    int scan = start + k;
    if (scan < 0 || scan >= H) continue;
    // The buffer begins at scanline start, so the offset uses k, not scan. Skipped scanlines still
    // take up their place in it.
    size_t off = (size_t)k * stride;
    // A short buffer stops the decode here, leaving the rows already converted in out.
    if (off + stride > size) return false;
    const uint8_t* row = bits + off;
    // With H = 10 and start = 2, the first bottom-up scanline lands in output row 7.
    int y = bottomUp ? H - 1 - scan : scan;
    uint32_t* o = out + (size_t)y * w;
    for (int x = 0; x < w; ++x) {
      uint32_t v = 0;
      switch (h.biBitCount) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        case 1: v = pal((row[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: v = pal((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
        case 8: v = pal(row[x]); break;
        case 16: {
          uint32_t p = row[2 * x] | row[2 * x + 1] << 8;
          v = Channel(p, rm) << 16 | Channel(p, gm) << 8 | Channel(p, bm);
          break;
        }
        case 24: v = (uint32_t)row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x]; break;
        case 32: {
          uint32_t p;
          std::memcpy(&p, row + 4 * x, 4);
          v = (h.biCompression == BI_BITFIELDS) ? (Channel(p, rm) << 16 | Channel(p, gm) << 8 | Channel(p, bm)) : p;
          break;
        }
      }
      o[x] = v;
    }
  }
  return true;
}

void BgrxToDib(const uint32_t* in, int width, int height, const BITMAPINFOHEADER& h, const RGBQUAD* colors,
               int start, int lines, uint8_t* bits) {
  int w = std::min<int>(width, h.biWidth), H = std::abs((int)h.biHeight);
  bool bottomUp = h.biHeight > 0;
  size_t stride = DibStride(h.biWidth, h.biBitCount);
  int ncolors = DibColorCount(h);
  auto nearest = [&](uint32_t v) -> unsigned {
    unsigned best = 0;
    long bestD = -1;
    for (int i = 0; i < ncolors; ++i) {
      long dr = (long)colors[i].rgbRed - ((v >> 16) & 255), dg = (long)colors[i].rgbGreen - ((v >> 8) & 255),
           db = (long)colors[i].rgbBlue - (v & 255);
      long d = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lowest index on a tie; bestD of -1 means nothing has been
      // compared yet.
      if (bestD < 0 || d < bestD) bestD = d, best = (unsigned)i;
      if (d == 0) break;
    }
    return best;
  };
  for (int k = 0; k < lines; ++k) {
    int scan = start + k;
    if (scan < 0 || scan >= H) continue;
    int y = bottomUp ? H - 1 - scan : scan;
    uint8_t* row = bits + (size_t)k * stride;
    // The 1 and 4 bit cases OR into the row, so it must start at zero. This also clears padding
    // and columns beyond the source width.
    std::memset(row, 0, stride);
    if (y >= height) continue;
    const uint32_t* src = in + (size_t)y * width;
    for (int x = 0; x < w; ++x) {
      uint32_t v = src[x] & 0xFFFFFF;
      switch (h.biBitCount) {
        case 1: if (colors && nearest(v)) row[x >> 3] |= (uint8_t)(0x80 >> (x & 7)); break;
        case 4: row[x >> 1] |= (uint8_t)((colors ? nearest(v) : 0) << ((x & 1) ? 0 : 4)); break;
        case 8: row[x] = (uint8_t)(colors ? nearest(v) : 0); break;
        case 16: {
          uint16_t p = (uint16_t)(((v >> 19) & 31) << 10 | ((v >> 11) & 31) << 5 | ((v >> 3) & 31));
          row[2 * x] = (uint8_t)p;
          row[2 * x + 1] = (uint8_t)(p >> 8);
          break;
        }
        case 24:
          row[3 * x] = (uint8_t)v;
          row[3 * x + 1] = (uint8_t)(v >> 8);
          row[3 * x + 2] = (uint8_t)(v >> 16);
          break;
        case 32: std::memcpy(row + 4 * x, &v, 4); break;
      }
    }
  }
}

}  // namespace kr::gdi
