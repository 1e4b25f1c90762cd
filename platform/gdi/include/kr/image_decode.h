// Image files decoded from bytes in memory. Kept out of image_file.h, which every unit reads
// through the precompiled umbrella; move it there when that header next changes.
#pragma once

#include "kr/image_file.h"

namespace kr::gdi {

// As ReadImageFile: BMP, PNG, JPEG or GIF (its first frame) by content; false with a message
// for anything else or damage, including data cut short.
bool DecodeImage(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);

}  // namespace kr::gdi
