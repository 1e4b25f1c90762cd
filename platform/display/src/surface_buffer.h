// Pixel storage shared by the backends: one BGRX buffer per window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kr/display.h"

namespace kr::display {

class SurfaceBuffer {
 public:
  void Resize(int width, int height) {
    std::vector<uint8_t> next(static_cast<size_t>(width) * height * 4, 0);
    int rows = std::min(height, height_), cols = std::min(width, width_);
    for (int y = 0; y < rows; ++y)
      std::memcpy(&next[static_cast<size_t>(y) * width * 4], &pixels_[static_cast<size_t>(y) * width_ * 4],
                  static_cast<size_t>(cols) * 4);
    pixels_.swap(next);
    width_ = width;
    height_ = height;
  }
  Surface view() {
    return Surface{pixels_.empty() ? nullptr : pixels_.data(), width_, height_, width_ * 4};
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

// Intersects area (or the whole surface) with the surface bounds.
inline RECT ClampArea(const RECT* area, int width, int height) {
  RECT r{0, 0, width, height};
  if (area) {
    r.left = std::max<LONG>(area->left, 0);
    r.top = std::max<LONG>(area->top, 0);
    r.right = std::min<LONG>(area->right, width);
    r.bottom = std::min<LONG>(area->bottom, height);
  }
  return r;
}

// Adds the clamped areas to the rectangle and byte counts; false when none is left.
inline bool CountPresent(const RECT* areas, int count, int width, int height, PresentStats* stats) {
  bool any = false;
  for (int i = 0; i < count; ++i) {
    RECT r = ClampArea(&areas[i], width, height);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    any = true;
    ++stats->rects;
    stats->bytes += static_cast<uint64_t>(r.right - r.left) * (r.bottom - r.top) * 4;
  }
  return any;
}

}  // namespace kr::display
