// Image files: BMP read and write, PNG read. Files are bounded by their real size; a
// header that claims more than the file holds is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/wingdi.h"

namespace kr::gdi {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // BGRX (alpha in the top byte for PNG), top row first
};

// Decodes BMP or PNG by content; false with a message for anything else or damage.
bool ReadImageFile(const std::string& path, Image* out, std::string* error = nullptr);
bool DecodeBmp(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);
// Writes the bitmap as a bottom-up BMP of 1, 4, 8, 24 or 32 bpp (paletted depths get a
// grey ramp unless the bitmap is a DIB with its own colours).
bool WriteBmpFile(const std::string& path, HBITMAP bitmap, int bpp, std::string* error = nullptr);

}  // namespace kr::gdi
