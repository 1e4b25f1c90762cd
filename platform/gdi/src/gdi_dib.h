// Conversions between device-independent bitmap bits and BGRX pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "win/wingdi.h"

namespace kr::gdi {

// Bytes per DIB row (rows are padded to 4 bytes).
inline size_t DibStride(int width, int bpp) { return (((size_t)width * bpp + 31) / 32) * 4; }
// Colour table entries a header implies (0 above 8 bpp).
int DibColorCount(const BITMAPINFOHEADER& h);
// Checks the header describes something this layer decodes (1, 4, 8, 16, 24, 32 bpp,
// BI_RGB or BI_BITFIELDS, sane sizes).
bool DibHeaderValid(const BITMAPINFOHEADER& h);

// Decodes 'lines' rows starting at DIB scan line 'start' (scan 0 is the bottom row of a
// bottom-up DIB) into 'out' (width * |height| BGRX pixels, top row first). 'size' bounds
// the bytes that may be read from 'bits'. masks: the BI_BITFIELDS masks or null.
bool DibToBgrx(const BITMAPINFOHEADER& h, const RGBQUAD* colors, const DWORD* masks, const uint8_t* bits,
               size_t size, int start, int lines, uint32_t* out);
// Encodes BGRX pixels (top row first) as DIB rows of the header's format; colours are
// matched to the nearest palette entry for paletted formats.
void BgrxToDib(const uint32_t* in, int width, int height, const BITMAPINFOHEADER& h, const RGBQUAD* colors,
               int start, int lines, uint8_t* bits);

}  // namespace kr::gdi
