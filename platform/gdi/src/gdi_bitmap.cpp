// Bitmaps: device bitmaps, monochrome bitmaps, DIB sections and the DIB transfer calls.
#include <algorithm>
#include <cstring>

#include "gdi_dib.h"
#include "gdi_internal.h"
#include "win/winerror.h"

namespace kr::gdi {

// A DIB section that is not 32 bpp keeps its pixels twice: dibBits in the program's own format,
// and store as the 32-bit raster that Row hands to the calls below. This rebuilds the whole of
// store from dibBits, replacing what store held. A 32 bpp section returns at once because its
// store is the very memory the program was given.
void BitmapObject::PullFromDib() {
  if (!dib || bpp == 32 || dibBits.empty()) return;
  DibToBgrx(header, colors.data(), nullptr, dibBits.data(), dibBits.size(), 0, height, reinterpret_cast<uint32_t*>(store.data()));
}

// The opposite direction: store is converted back into dibBits. It has to follow writes made
// through Row, or a program reading the pointer it got from CreateDIBSection would still see the
// old pixels.
void BitmapObject::PushToDib() {
  if (!dib || bpp == 32 || dibBits.empty()) return;
  BgrxToDib(reinterpret_cast<const uint32_t*>(store.data()), width, height, header, colors.data(), 0, height, dibBits.data());
}

namespace {

std::shared_ptr<BitmapObject> NewBitmap(int w, int h, bool mono) {
  auto bm = std::make_shared<BitmapObject>();
  bm->Allocate(w, h, mono);
  return bm;
}

bool DcMono(HDC hdc) {
  auto dc = GetDC_(hdc);
  return dc && dc->monochrome();
}

// Copies the table so that the bitmap does not depend on the caller's BITMAPINFO afterwards. The
// caller must supply as many entries after the header as DibColorCount reports.
std::vector<RGBQUAD> ColorsOf(const BITMAPINFO* bmi) {
  int n = DibColorCount(bmi->bmiHeader);
  return std::vector<RGBQUAD>(bmi->bmiColors, bmi->bmiColors + n);
}

// With BI_BITFIELDS the channel masks stand directly after the header, where a colour table would
// otherwise begin, hence the cast.
const DWORD* MasksOf(const BITMAPINFO* bmi) {
  return bmi->bmiHeader.biCompression == BI_BITFIELDS ? reinterpret_cast<const DWORD*>(bmi->bmiColors) : nullptr;
}

}  // namespace

}  // namespace kr::gdi

using namespace kr::gdi;

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
  // The product is taken in 64 bits so that it cannot wrap before the test. The cap of 1 << 28
  // pixels, for instance 16384 x 16384, also keeps the size at four bytes a pixel to 1 << 30,
  // which fits a LONG.
  if (w < 0 || h < 0 || planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) ||
      (int64_t)w * h > (1 << 28)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (w == 0 || h == 0) return StockBitmap();
  auto bm = NewBitmap(w, h, bpp == 1);
  HBITMAP hb = (HBITMAP)AddObject(bm);
  if (bits) SetBitmapBits(hb, (DWORD)(((w * bpp + 15) / 16) * 2 * h), bits);
  return hb;
}

HBITMAP CreateBitmapIndirect(const BITMAP* b) {
  if (!b) return nullptr;
  return CreateBitmap(b->bmWidth, b->bmHeight, b->bmPlanes, b->bmBitsPixel, b->bmBits);
}

// The depth follows the DC: 1 bpp for a monochrome one, otherwise 32. An empty size gives a real 1
// x 1 monochrome bitmap, not a failure.
HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h) {
  if (!GetDC_(hdc) || w < 0 || h < 0) return nullptr;
  if (w == 0 || h == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  return CreateBitmap(w, h, 1, DcMono(hdc) ? 1 : 32, nullptr);
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int w, int h) { return CreateCompatibleBitmap(hdc, w, h); }

// Bitmap bits in the device format: 1 bpp rows padded to 16 bits, or 32-bit BGRX.
LONG GetBitmapBits(HBITMAP h, LONG size, LPVOID out) {
  auto bm = GetBitmap(h);
  if (!bm || !out) return 0;
  // The program may have written straight into dibBits, so store is refreshed before its rows are
  // read.
  if (bm->dib && bm->bpp != 32) bm->PullFromDib();
  bool mono = bm->mono;
  // Monochrome rows are padded to 16 bits: a width of 17 gives (17 + 15) / 16 = 2 words, so 4
  // bytes.
  LONG stride = mono ? ((bm->width + 15) / 16) * 2 : bm->width * 4;
  LONG total = std::min<LONG>(size, stride * bm->height);
  auto* o = static_cast<uint8_t*>(out);
  std::memset(o, 0, (size_t)std::max<LONG>(total, 0));
  // A row is copied only if it fits whole. With a stride of 4 and a size of 10, rows 0 and 1 are
  // written and the last two bytes keep the zeros from the memset.
  for (int y = 0; y < bm->height && (y + 1) * stride <= total; ++y) {
    uint32_t* row = bm->Row(y);
    if (mono) {
      // The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1. A colour other
      // than black counts as a set bit.
      for (int x = 0; x < bm->width; ++x)
        if (row[x] & 0xFFFFFF) o[y * stride + x / 8] |= (uint8_t)(0x80 >> (x & 7));
    } else {
      std::memcpy(o + (size_t)y * stride, row, (size_t)stride);
    }
  }
  return total;
}

LONG SetBitmapBits(HBITMAP h, DWORD size, const void* in) {
  auto bm = GetBitmap(h);
  if (!bm || !in || bm->stock) return 0;
  LONG stride = bm->mono ? ((bm->width + 15) / 16) * 2 : bm->width * 4;
  const auto* p = static_cast<const uint8_t*>(in);
  // Only complete rows present in the input are taken, and input beyond the bitmap's height is
  // ignored.
  int rows = std::min<int>(bm->height, (int)(size / (DWORD)stride));
  for (int y = 0; y < rows; ++y) {
    uint32_t* row = bm->Row(y);
    if (bm->mono) {
      for (int x = 0; x < bm->width; ++x) row[x] = (p[y * stride + x / 8] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    } else {
      std::memcpy(row, p + (size_t)y * stride, (size_t)stride);
    }
  }
  if (bm->dib) bm->PushToDib();
  return rows * stride;
}

BOOL GetBitmapDimensionEx(HBITMAP h, LPSIZE size) {
  auto bm = GetBitmap(h);
  if (!bm || !size) return FALSE;
  *size = bm->dimension;
  return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP h, int w, int hh, LPSIZE old) {
  auto bm = GetBitmap(h);
  if (!bm) return FALSE;
  // The previous value goes out before it is overwritten. The dimension is merely stored for the
  // program; the pixel size does not change.
  if (old) *old = bm->dimension;
  bm->dimension = SIZE{w, hh};
  return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT, void** bits, HANDLE, DWORD) {
  // Cleared first, so a failed call leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!bmi || !DibHeaderValid(bmi->bmiHeader)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  auto bm = std::make_shared<BitmapObject>();
  bm->dib = true;
  bm->header = h;
  // Only the basic header is kept, even if the caller passed a larger one, so its size field must
  // say so.
  bm->header.biSize = sizeof(BITMAPINFOHEADER);
  bm->width = h.biWidth;
  bm->height = std::abs((int)h.biHeight);
  bm->bpp = h.biBitCount;
  bm->colors = ColorsOf(bmi);
  bm->header.biSizeImage = (DWORD)(DibStride(bm->width, bm->bpp) * bm->height);
  if (bm->bpp == 32) {
    bm->store.assign((size_t)bm->width * 4 * bm->height, 0);
    if (h.biHeight < 0) {
      bm->row0 = bm->store.data();
      bm->stride = bm->width * 4;
    } else {
      // A bottom-up section has its top row last in memory, so row0 points there and the stride is
      // negative. For 2 x 3 pixels row0 is at byte 16 and the stride is -8, which puts row 2 at
      // byte 0.
      bm->stride = -bm->width * 4;
      bm->row0 = bm->store.data() + (size_t)(bm->height - 1) * bm->width * 4;
    }
    if (bits) *bits = bm->store.data();
  } else {
    bm->store.assign((size_t)bm->width * 4 * bm->height, 0);
    bm->row0 = bm->store.data();
    bm->stride = bm->width * 4;
    bm->dibBits.assign(DibStride(bm->width, bm->bpp) * bm->height, 0);
    // Zeroed dibBits mean colour index 0 in a paletted section, which need not be black, so store
    // is derived from them.
    bm->PullFromDib();
    if (bits) *bits = bm->dibBits.data();
  }
  return (HBITMAP)AddObject(bm);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* h, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  if (!h || h->biWidth <= 0 || h->biHeight == 0) return nullptr;
  int w = h->biWidth, hh = std::abs((int)h->biHeight);
  // A DIB made "compatible" with no DC or a monochrome one is monochrome, as GDI does
  bool mono = (h->biBitCount == 1 && !hdc) || DcMono(hdc);
  if ((int64_t)w * hh > (1 << 28)) return nullptr;
  auto bm = NewBitmap(w, hh, mono);
  HBITMAP hb = (HBITMAP)AddObject(bm);
  // The line count comes from the height in bmi, which describes the bits, and not from the header
  // that sized the bitmap.
  if ((init & CBM_INIT) && bits && bmi) SetDIBits(hdc, hb, 0, (UINT)std::abs((int)bmi->bmiHeader.biHeight), bits, bmi, usage);
  return hb;
}

int SetDIBits(HDC, HBITMAP h, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT) {
  auto bm = GetBitmap(h);
  if (!bm || !bits || !bmi || !DibHeaderValid(bmi->bmiHeader) || bm->stock) return 0;
  const BITMAPINFOHEADER& hd = bmi->bmiHeader;
  int W = hd.biWidth, H = std::abs((int)hd.biHeight);
  // Clamped to the scans left after start: with H = 10 and start = 8, a request for 5 becomes 2,
  // and a start past the end gives 0.
  lines = std::min<UINT>(lines, (UINT)std::max(0, H - (int)start));
  std::vector<uint32_t> px((size_t)W * H, 0);
  auto colors = ColorsOf(bmi);
  if (!DibToBgrx(hd, colors.data(), MasksOf(bmi), static_cast<const uint8_t*>(bits), DibStride(W, hd.biBitCount) * lines,
                 (int)start, (int)lines, px.data()))
    return 0;
  bool bottomUp = hd.biHeight > 0;
  for (UINT k = 0; k < lines; ++k) {
    int scan = (int)start + (int)k;
    // Scan 0 of a bottom-up DIB is the bottom row, so with H = 10 it lands on y = 9; a top-down
    // DIB maps scans to rows directly.
    int y = bottomUp ? H - 1 - scan : scan;
    if (y < 0 || y >= bm->height) continue;
    uint32_t* row = bm->Row(y);
    for (int x = 0; x < std::min(W, bm->width); ++x) {
      uint32_t v = px[(size_t)y * W + x] & 0xFFFFFF;
      row[x] = bm->mono ? MonoQuantise(v) : v;
    }
  }
  if (bm->dib) bm->PushToDib();
  return (int)lines;
}

int GetDIBits(HDC, HBITMAP h, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT) {
  auto bm = GetBitmap(h);
  if (!bm || !bmi) return 0;
  BITMAPINFOHEADER& hd = bmi->bmiHeader;
  if (hd.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (bm->dib && bm->bpp != 32 && bm->selected) bm->PushToDib();
  if (hd.biBitCount == 0) {  // the caller asks for the format
    hd.biWidth = bm->width;
    hd.biHeight = bm->height;
    hd.biPlanes = 1;
    hd.biBitCount = (WORD)(bm->mono ? 1 : bm->bpp);
    hd.biCompression = BI_RGB;
    hd.biSizeImage = (DWORD)(DibStride(bm->width, hd.biBitCount) * bm->height);
    return 1;
  }
  if (hd.biWidth <= 0 || hd.biHeight == 0) return 0;
  int H = std::abs((int)hd.biHeight);
  hd.biSizeImage = (DWORD)(DibStride(hd.biWidth, hd.biBitCount) * H);
  // Number of palette entries to fill in, such as 16 for 4 bpp; above 8 bpp there is no table.
  int n = hd.biBitCount <= 8 ? 1 << hd.biBitCount : 0;
  if (hd.biCompression == BI_BITFIELDS && (hd.biBitCount == 16 || hd.biBitCount == 32)) {
    // The masks of the layout the bits below are written in (5-5-5, or 8-8-8 in BGRX).
    DWORD* masks = reinterpret_cast<DWORD*>(bmi->bmiColors);
    bool wide = hd.biBitCount == 32;
    masks[0] = wide ? 0xFF0000 : 0x7C00;
    masks[1] = wide ? 0x00FF00 : 0x03E0;
    masks[2] = wide ? 0x0000FF : 0x001F;
  }
  if (hd.biBitCount == 1) {
    bmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    bmi->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  } else if (n > 0 && !bm->colors.empty()) {
    for (int i = 0; i < n && i < (int)bm->colors.size(); ++i) bmi->bmiColors[i] = bm->colors[i];
  } else if (n > 0) {
    for (int i = 0; i < n; ++i) {  // an even grey ramp for paletted requests of a colour bitmap
      // At 4 bpp the step is 17, so entry 1 is 17 and entry 15 is 255.
      BYTE v = (BYTE)(i * 255 / (n - 1));
      bmi->bmiColors[i] = RGBQUAD{v, v, v, 0};
    }
  }
  // Without a buffer the call is a query: the header and colour table are already filled in by
  // this point.
  if (!bits) return (int)std::min<UINT>(lines, (UINT)H);
  if (hd.biWidth != bm->width || H != bm->height) {
    // other sizes: sample the bitmap
    std::vector<uint32_t> px((size_t)hd.biWidth * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < hd.biWidth; ++x) {
        // Takes the nearest source pixel, rounding down: reading a 100-wide bitmap at width 50
        // maps x = 49 to column 98.
        int sx = x * bm->width / hd.biWidth, sy = y * bm->height / H;
        px[(size_t)y * hd.biWidth + x] = bm->Row(sy)[sx];
      }
    BgrxToDib(px.data(), hd.biWidth, H, hd, bmi->bmiColors, (int)start, (int)lines, static_cast<uint8_t*>(bits));
  } else {
    std::vector<uint32_t> px((size_t)bm->width * bm->height);
    // Rows are gathered one by one through Row because a bottom-up 32 bpp section stores them in
    // reverse, while the conversion is handed one contiguous top-down picture.
    for (int y = 0; y < bm->height; ++y) std::memcpy(&px[(size_t)y * bm->width], bm->Row(y), (size_t)bm->width * 4);
    BgrxToDib(px.data(), bm->width, bm->height, hd, bmi->bmiColors, (int)start, (int)lines, static_cast<uint8_t*>(bits));
  }
  return (int)std::min<UINT>(lines, (UINT)std::max(0, H - (int)start));
}
