// Image files: BMP read and write, PNG, JPEG and GIF read. Files are bounded by their real size; a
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

// Decodes BMP, PNG, JPEG or GIF (its first frame) by content; false with a message for
// anything else or damage, including files cut short.
bool ReadImageFile(const std::string& path, Image* out, std::string* error = nullptr);
bool DecodeBmp(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);
bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);
// Transparent pixels and those outside the first frame have alpha 0.
bool DecodeGif(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);
// A bitmap (IMAGE_BITMAP) or an icon (IMAGE_ICON, masked where the picture is less than
// half opaque) from any of those files, scaled to cx x cy when they are positive.
// LR_MONOCHROME and, for icons, LR_DEFAULTSIZE are honoured. LoadImage itself belongs to
// the window layer's resources; this is the file reader behind pictures of every format.
HANDLE LoadImageFile(const char* path, UINT type, int cx = 0, int cy = 0, UINT flags = 0);
// Writes the bitmap as a bottom-up BMP of 1, 4, 8, 24 or 32 bpp (paletted depths get a
// grey ramp unless the bitmap is a DIB with its own colours).
bool WriteBmpFile(const std::string& path, HBITMAP bitmap, int bpp, std::string* error = nullptr);

}  // namespace kr::gdi
