// BMP files made byte by byte for tests of bitmap readers: any bit count, a colour table
// given or generated, either row order, and ways to make a file that lies about itself.
// The bytes never come from the code under test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kr/test/bytes.h"

namespace kr::test {

struct BmpColor {
  uint8_t r = 0, g = 0, b = 0;
};

struct BmpLayout {
  int width = 4;
  int height = 3;
  int bitCount = 24;        // 1, 4, 8, 16, 24 or 32
  bool topDown = false;     // negative height, first row on top
  uint32_t compression = 0; // 0 BI_RGB, 3 BI_BITFIELDS (three masks follow the header)
  // The colour table; empty: a generated one of tableEntries (or 2^bitCount up to 8 bpp).
  std::vector<BmpColor> colors;
  int tableEntries = -1;    // entries written when colors is empty; -1: 2^bitCount up to 8 bpp, else 0
  int64_t clrUsed = -1;     // biClrUsed as written; -1: 0 for a full table, else its entries
  // The value of every pixel, (x, y) with y = 0 the top row: an index up to 8 bpp, else
  // 0x00RRGGBB (16 bpp takes 5-5-5 of it). Default: (x + y) for indices, a gradient else.
  std::function<uint32_t(int x, int y)> pixel;

  // Lies and damage.
  char magic[2] = {'B', 'M'};
  int64_t bitsOffsetDelta = 0;  // added to the true bits offset in the file header
  int gapAfterTable = 0;        // zero bytes between the table and the bits
  size_t cutBytes = 0;          // bytes removed from the end of the file
  int64_t claimRowsExtra = 0;   // added to biHeight's magnitude (rows not present)
  int64_t claimColorsExtra = 0; // added to biClrUsed beyond the entries written
  int headerSize = 40;          // biSize as written (the header is always 40 bytes long)
};

// Generated colour table entry i of n: distinct, away from the standard grays.
inline BmpColor BmpTableColor(int i) {
  return BmpColor{(uint8_t)(i * 37 + 11), (uint8_t)(i * 91 + 7), (uint8_t)(i * 53 + 29)};
}

inline uint32_t BmpDefaultPixel(const BmpLayout& s, int x, int y) {
  if (s.bitCount <= 8) return (uint32_t)((x + y) % (1 << s.bitCount));
  return ((uint32_t)(x * 40 % 256) << 16) | ((uint32_t)(y * 60 % 256) << 8) | (uint32_t)((x + y) * 25 % 256);
}

inline int BmpRowBytes(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// The colours written into the table for s.
inline std::vector<BmpColor> BmpTable(const BmpLayout& s) {
  if (!s.colors.empty()) return s.colors;
  int n = s.tableEntries >= 0 ? s.tableEntries : (s.bitCount <= 8 ? (1 << s.bitCount) : 0);
  std::vector<BmpColor> t;
  for (int i = 0; i < n; ++i) t.push_back(BmpTableColor(i));
  return t;
}

// The pixel rows as stored (bottom row first unless topDown).
inline std::string BmpBits(const BmpLayout& s) {
  const int row = BmpRowBytes(s.width, s.bitCount);
  std::string bits((size_t)row * (size_t)s.height, '\0');
  for (int y = 0; y < s.height; ++y) {
    int stored = s.topDown ? y : s.height - 1 - y;
    auto* p = reinterpret_cast<uint8_t*>(&bits[(size_t)stored * row]);
    for (int x = 0; x < s.width; ++x) {
      uint32_t v = s.pixel ? s.pixel(x, y) : BmpDefaultPixel(s, x, y);
      switch (s.bitCount) {
        case 1: p[x / 8] |= (uint8_t)((v & 1) << (7 - x % 8)); break;
        case 4: p[x / 2] |= (uint8_t)((v & 15) << (x % 2 ? 0 : 4)); break;
        case 8: p[x] = (uint8_t)v; break;
        case 16: {
          uint16_t w = (uint16_t)((((v >> 19) & 31) << 10) | (((v >> 11) & 31) << 5) | ((v >> 3) & 31));
          p[2 * x] = (uint8_t)w;
          p[2 * x + 1] = (uint8_t)(w >> 8);
          break;
        }
        case 24:
          p[3 * x] = (uint8_t)v;
          p[3 * x + 1] = (uint8_t)(v >> 8);
          p[3 * x + 2] = (uint8_t)(v >> 16);
          break;
        case 32:
          p[4 * x] = (uint8_t)v;
          p[4 * x + 1] = (uint8_t)(v >> 8);
          p[4 * x + 2] = (uint8_t)(v >> 16);
          p[4 * x + 3] = 0;
          break;
      }
    }
  }
  return bits;
}

// The whole file.
inline std::string MakeBmp(const BmpLayout& s) {
  const std::vector<BmpColor> table = BmpTable(s);
  std::string tableBytes;
  if (s.compression == 3) {
    uint32_t masks16[3] = {0x7C00, 0x03E0, 0x001F}, masks32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (uint32_t m : s.bitCount == 16 ? masks16 : masks32) tableBytes += Le32(m);
  }
  for (const BmpColor& c : table) tableBytes += std::string{(char)c.b, (char)c.g, (char)c.r, '\0'};
  const std::string bits = BmpBits(s);

  int64_t rows = s.height + s.claimRowsExtra;
  std::string info;
  info += Le32((uint32_t)s.headerSize);
  info += Le32((uint32_t)s.width);
  info += Le32((uint32_t)(s.topDown ? -rows : rows));
  info += Le16(1);
  info += Le16((uint16_t)s.bitCount);
  info += Le32(s.compression);
  info += Le32((uint32_t)bits.size());
  info += Le32(2835);
  info += Le32(2835);
  int64_t clrUsed = s.clrUsed;
  if (clrUsed < 0) {
    const size_t full = s.bitCount <= 8 ? (size_t)1 << s.bitCount : 0;
    clrUsed = table.size() == full ? 0 : (int64_t)table.size();
  }
  info += Le32((uint32_t)(clrUsed + s.claimColorsExtra));
  info += Le32(0);

  const uint32_t trueOffset = (uint32_t)(14 + info.size() + tableBytes.size() + (size_t)s.gapAfterTable);
  std::string file;
  file += std::string{s.magic[0], s.magic[1]};
  file += Le32((uint32_t)(trueOffset + bits.size()));
  file += Le32(0);
  file += Le32((uint32_t)(trueOffset + s.bitsOffsetDelta));
  file += info;
  file += tableBytes;
  file += std::string((size_t)s.gapAfterTable, '\0');
  file += bits;
  if (s.cutBytes >= file.size()) return std::string();
  file.resize(file.size() - s.cutBytes);
  return file;
}

// Writes bytes to path; false when the file cannot be written.
inline bool WriteBytesFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline bool WriteBmp(const std::string& path, const BmpLayout& s) { return WriteBytesFile(path, MakeBmp(s)); }

// Offsets of a made file, for tests that read one back.
constexpr size_t kBmpFileHeader = 14;
constexpr size_t kBmpInfoHeader = 40;

}  // namespace kr::test
