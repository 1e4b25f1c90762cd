#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "gdi_dib.h"
#include "gdi_internal.h"
#include "kr/image_file.h"
#include "kr/paths.h"

namespace kr::gdi {

namespace {
// Windows-style names are resolved; native paths pass through.
std::string Native(const std::string& path) {
  std::string out;
  return kr::ResolvePath(path.c_str(), &out) ? out : path;
}
bool Fail(std::string* e, const char* msg) {
  if (e) *e = msg;
  return false;
}
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
}  // namespace

bool DecodeBmp(const uint8_t* d, size_t size, Image* out, std::string* e) {
  if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return Fail(e, "not a BMP file");
  uint32_t offBits = Le32(d + 10);
  uint32_t hsize = Le32(d + 14);
  BITMAPINFOHEADER h{};
  size_t palEntry = 4;
  if (hsize == 12) {
    h.biSize = 12;
    h.biWidth = Le16(d + 18);
    h.biHeight = (int16_t)Le16(d + 20);
    h.biPlanes = Le16(d + 22);
    h.biBitCount = Le16(d + 24);
    palEntry = 3;
  } else {
    if (hsize < 40 || 14 + (size_t)hsize > size) return Fail(e, "BMP header truncated");
    std::memcpy(&h, d + 14, sizeof h);
  }
  if (!DibHeaderValid(h)) return Fail(e, "unsupported or damaged BMP header");
  int ncolors = DibColorCount(h);
  size_t palOff = 14 + hsize;
  DWORD masks[3] = {0, 0, 0};
  if (h.biCompression == BI_BITFIELDS) {
    if (hsize >= 52) {
      std::memcpy(masks, d + 14 + 40, 12);
    } else {
      if (palOff + 12 > size) return Fail(e, "BMP masks truncated");
      std::memcpy(masks, d + palOff, 12);
      palOff += 12;
    }
  }
  if (palOff + ncolors * palEntry > size) return Fail(e, "BMP colour table truncated");
  std::vector<RGBQUAD> colors(ncolors);
  for (int i = 0; i < ncolors; ++i) {
    const uint8_t* p = d + palOff + i * palEntry;
    colors[i] = RGBQUAD{p[0], p[1], p[2], 0};
  }
  int H = std::abs((int)h.biHeight);
  size_t need = DibStride(h.biWidth, h.biBitCount) * H;
  if (offBits > size || size - offBits < need) return Fail(e, "BMP pixel data shorter than its header claims");
  out->width = h.biWidth;
  out->height = H;
  out->pixels.assign((size_t)h.biWidth * H, 0);
  if (!DibToBgrx(h, colors.data(), masks, d + offBits, size - offBits, 0, H, out->pixels.data()))
    return Fail(e, "BMP pixel data damaged");
  if (h.biBitCount != 32)
    for (auto& p : out->pixels) p |= 0xFF000000u;
  return true;
}

static bool DecodePng(const std::vector<uint8_t>& data, Image* out, std::string* e) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return Fail(e, "damaged PNG file");
  img.format = PNG_FORMAT_BGRA;
  if (img.width == 0 || img.height == 0 || (uint64_t)img.width * img.height > (1u << 26)) {
    png_image_free(&img);
    return Fail(e, "PNG too large");
  }
  out->width = (int)img.width;
  out->height = (int)img.height;
  out->pixels.assign((size_t)img.width * img.height, 0);
  if (!png_image_finish_read(&img, nullptr, out->pixels.data(), 0, nullptr)) {
    png_image_free(&img);
    return Fail(e, "damaged PNG file");
  }
  return true;
}

bool ReadImageFile(const std::string& path, Image* out, std::string* e) {
  std::ifstream f(Native(path), std::ios::binary);
  if (!f) return Fail(e, "cannot open the image file");
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data.data(), data.size(), out, e);
  if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(data, out, e);
  return Fail(e, "unknown image format");
}

bool WriteBmpFile(const std::string& path, HBITMAP hb, int bpp, std::string* e) {
  auto bm = GetBitmap(hb);
  if (!bm) return Fail(e, "not a bitmap");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Fail(e, "unsupported depth");
  int ncolors = bpp <= 8 ? 1 << bpp : 0;
  std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(buf.data());
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  h.biSize = sizeof h;
  h.biWidth = bm->width;
  h.biHeight = bm->height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)bpp;
  h.biCompression = BI_RGB;
  h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;
  h.biClrUsed = (DWORD)ncolors;
  std::vector<uint8_t> bits(DibStride(bm->width, bpp) * bm->height);
  GetDIBits(nullptr, hb, 0, (UINT)bm->height, bits.data(), bmi, DIB_RGB_COLORS);
  h.biClrUsed = (DWORD)ncolors;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = (DWORD)(sizeof fh + sizeof h + ncolors * 4);
  fh.bfSize = (DWORD)(fh.bfOffBits + bits.size());
  std::string tmp = Native(path);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return Fail(e, "cannot create the file");
  bool ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(&h, sizeof h, 1, f) == 1 &&
            (ncolors == 0 || std::fwrite(bmi->bmiColors, 4, (size_t)ncolors, f) == (size_t)ncolors) &&
            std::fwrite(bits.data(), 1, bits.size(), f) == bits.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok ? true : Fail(e, "write failed");
}

}  // namespace kr::gdi

using namespace kr::gdi;

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!(flags & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name) || type != IMAGE_BITMAP) return nullptr;
  Image img;
  if (!ReadImageFile(name, &img)) return nullptr;
  auto bm = std::make_shared<BitmapObject>();
  bool mono = flags & LR_MONOCHROME;
  int w = cx > 0 ? cx : img.width, h = cy > 0 ? cy : img.height;
  bm->Allocate(w, h, mono);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = img.pixels[(size_t)(y * img.height / h) * img.width + x * img.width / w] & 0xFFFFFF;
      bm->Row(y)[x] = mono ? MonoQuantise(v) : v;
    }
  return (HANDLE)AddObject(bm);
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_BITMAP) return nullptr;
  auto src = GetBitmap(image);
  if (!src) return nullptr;
  int w = cx > 0 ? cx : src->width, h = cy > 0 ? cy : src->height;
  auto bm = std::make_shared<BitmapObject>();
  bm->Allocate(w, h, src->mono || (flags & LR_MONOCHROME));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bm->Row(y)[x] = src->Row(y * src->height / h)[x * src->width / w];
  HANDLE out = (HANDLE)AddObject(bm);
  if (flags & LR_COPYDELETEORG) DeleteObject(image);
  return out;
}
