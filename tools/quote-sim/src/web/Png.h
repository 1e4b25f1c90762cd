// PNG files of 24-bit pictures: what the web site serves as a stock's price picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qsim {

// A picture of width × height pixels, rows top down, 0xRRGGBB each.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, uint32_t fill) : width(w), height(h), pixels((size_t)w * (size_t)h, fill) {}
  void Set(int x, int y, uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[(size_t)y * (size_t)width + (size_t)x] = rgb;
  }
  uint32_t At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
  // A line of one pixel's width from (x0, y0) to (x1, y1), both ends drawn.
  void Line(int x0, int y0, int x1, int y1, uint32_t rgb);
};

// The PNG file bytes (colour type 2, 8 bits, no filter, zlib-packed).
std::string EncodePng(const Picture& picture);

}  // namespace qsim
