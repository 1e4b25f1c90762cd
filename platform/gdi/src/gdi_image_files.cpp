/*
 * Decodes BMP, PNG, JPEG and GIF data into 32-bit images, turns those into bitmap and icon
 * objects, copies bitmaps and writes them out as BMP. ReadImageFile loads a whole file and hands
 * it to DecodeImage, which picks a decoder from the leading bytes. The decoders fill the caller's
 * Image with pixels that carry alpha in the top byte, or return false with a message through Fail.
 * LoadImageFile scales such an image and registers the result with AddObject; its icon masks
 * depend on that alpha.
 */
#include <gif_lib.h>
#include <png.h>
#include <setjmp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

// jpeglib.h needs FILE and size_t declared before it.
// INT32 comes from our Win32 types; this keeps libjpeg from declaring its own.
#ifndef _BASETSD_H_
#define _BASETSD_H_
#define KR_UNDEF_BASETSD
#endif
#include <jpeglib.h>
#include <jerror.h>
#ifdef KR_UNDEF_BASETSD
#undef _BASETSD_H_
#undef KR_UNDEF_BASETSD
#endif

#include "gdi_dib.h"
#include "gdi_internal.h"
#include "kr/image_decode.h"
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
  // 14 bytes of file header and the smallest info header of 12, 26 in all, cover the fixed reads
  // below up to d + 25.
  if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return Fail(e, "not a BMP file");
  uint32_t offBits = Le32(d + 10);
  uint32_t hsize = Le32(d + 14);
  BITMAPINFOHEADER h{};
  size_t palEntry = 4;
  // The 12-byte header has 16-bit sizes and three-byte palette entries; the fields it lacks stay
  // zero, which makes the compression BI_RGB.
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
  // A 4-bit image may name at most 16 colours; the count is bounded here before the colour table
  // is sized.
  if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) return Fail(e, "BMP colour count larger than its depth allows");
  int ncolors = DibColorCount(h);
  size_t palOff = 14 + hsize;
  DWORD masks[3] = {0, 0, 0};
  if (h.biCompression == BI_BITFIELDS) {
    // Headers of 52 bytes or more hold the masks at offset 40. After a 40-byte header they follow
    // it, and the palette moves from 54 to 66.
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
  // offBits is compared first so that the subtraction cannot wrap below zero.
  if (offBits > size || size - offBits < need) return Fail(e, "BMP pixel data shorter than its header claims");
  out->width = h.biWidth;
  out->height = H;
  out->pixels.assign((size_t)h.biWidth * H, 0);
  if (!DibToBgrx(h, colors.data(), masks, d + offBits, size - offBits, 0, H, out->pixels.data()))
    return Fail(e, "BMP pixel data damaged");
  // Lower depths carry no alpha, so they are made opaque; 32-bit pixels keep the top byte
  // DibToBgrx gave them.
  if (h.biBitCount != 32)
    for (auto& p : out->pixels) p |= 0xFF000000u;
  return true;
}

static bool DecodePng(const std::vector<uint8_t>& data, Image* out, std::string* e) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return Fail(e, "damaged PNG file");
  // Set between the two reads: the first takes in the header, and the second converts whatever the
  // file holds to this format.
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

namespace {

constexpr uint64_t kMaxPixels = 1u << 26;

// mgr has to stay the first member: JpegFail gets a pointer to it and casts it back to JpegError
// to find jump.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// libjpeg does not allow error_exit to return, so control jumps to the setjmp in DecodeJpeg.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Warnings pass, except running out of data: a cut file is refused, not padded with grey.
void JpegWarn(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegFail(cinfo);
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* e) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Fail(e, "not a JPEG file");
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegWarn;
  // Everything below that longjmp can skip holds no destructor: the rows go straight
  // into out->pixels, which the caller owns.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out->width = out->height = 0;
    out->pixels.clear();
    return Fail(e, "damaged JPEG file");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), (unsigned long)size);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      (uint64_t)cinfo.image_width * cinfo.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return Fail(e, "JPEG too large");
  }
  // Must follow jpeg_read_header, which sets the default colour space. Four bytes per pixel match
  // the uint32_t rows; the fourth is made opaque after decoding.
  cinfo.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&cinfo);
  out->width = (int)cinfo.output_width;
  out->height = (int)cinfo.output_height;
  out->pixels.assign((size_t)out->width * out->height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&out->pixels[(size_t)cinfo.output_scanline * out->width]);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  for (auto& p : out->pixels) p |= 0xFF000000u;
  return true;
}

namespace {

struct GifInput {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

int GifRead(GifFileType* gif, GifByteType* buf, int n) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  // A negative n counts as 0, and pos never passes size. At the end of the data giflib gets a
  // short count and takes it as a failed read.
  size_t take = std::min<size_t>((size_t)std::max(n, 0), in->size - in->pos);
  std::memcpy(buf, in->data + in->pos, take);
  in->pos += take;
  return (int)take;
}

// Closes the decoder on every way out of DecodeGif once it is open, early failures included.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int err = 0;
    if (gif) DGifCloseFile(gif, &err);
  }
};

}  // namespace

// The first frame of a GIF on its logical screen; pixels outside the frame and
// transparent ones come out with alpha 0.
bool DecodeGif(const uint8_t* data, size_t size, Image* out, std::string* e) {
  if (size < 6 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
    return Fail(e, "not a GIF file");
  GifInput in{data, size};
  int err = 0;
  // in is declared before g, so it outlives the decoder that reads through it.
  GifCloser g{DGifOpen(&in, GifRead, &err)};
  GifFileType* gif = g.gif;
  if (!gif) return Fail(e, "damaged GIF file");
  if (gif->SWidth <= 0 || gif->SHeight <= 0 || (uint64_t)gif->SWidth * gif->SHeight > kMaxPixels)
    return Fail(e, "GIF too large");
  int transparent = -1;
  GifRecordType type;
  do {
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Fail(e, "damaged GIF file");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return Fail(e, "damaged GIF file");
      // ext[0] is the length of the block and its data follow; a graphics control block has 4
      // bytes. Its transparent index holds for the image that comes next.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // The remaining sub-blocks must be read to their end, or the next record type would be taken
      // from the middle of them.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return Fail(e, "damaged GIF file");
      }
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(e, "damaged GIF file");
      const GifImageDesc& d = gif->Image;
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      // The row writes below have no further check, so the frame must lie within the logical
      // screen. 64-bit sums keep Left + Width from overflowing.
      if (!map || d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 ||
          (int64_t)d.Left + d.Width > gif->SWidth || (int64_t)d.Top + d.Height > gif->SHeight)
        return Fail(e, "damaged GIF frame");
      // 256 entries cover every value of an 8-bit pixel; indexes past the file's map come out
      // transparent.
      std::vector<uint32_t> colors(256, 0);
      for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        colors[i] = 0xFF000000u | (uint32_t)c.Red << 16 | (uint32_t)c.Green << 8 | c.Blue;
      }
      if (transparent >= 0 && transparent < 256) colors[transparent] = 0;
      out->width = gif->SWidth;
      out->height = gif->SHeight;
      out->pixels.assign((size_t)out->width * out->height, 0);
      std::vector<GifPixelType> line((size_t)d.Width);
      // Interlaced frames store every 8th row, then the 4th, the 2nd and the rest.
      static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      std::vector<int> order;
      if (d.Interlace) {
        // For 10 rows the file order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (int pass = 0; pass < 4; ++pass)
          for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) order.push_back(y);
      } else {
        for (int y = 0; y < d.Height; ++y) order.push_back(y);
      }
      for (int y : order) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
          out->pixels.clear();
          out->width = out->height = 0;
          return Fail(e, "damaged GIF file");
        }
        uint32_t* row = &out->pixels[(size_t)(d.Top + y) * out->width + d.Left];
        for (int x = 0; x < d.Width; ++x) row[x] = colors[line[x]];
      }
      return true;
    }
  } while (type != TERMINATE_RECORD_TYPE);
  return Fail(e, "GIF file without an image");
}

bool ReadImageFile(const std::string& path, Image* out, std::string* e) {
  std::ifstream f(Native(path), std::ios::binary);
  if (!f) return Fail(e, "cannot open the image file");
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return DecodeImage(data.data(), data.size(), out, e);
}

// Looks at just enough bytes to choose a decoder, which then does its own checks of the data.
// Input too short for the signatures ends as an unknown format.
bool DecodeImage(const uint8_t* d, size_t size, Image* out, std::string* e) {
  if (size >= 2 && d[0] == 'B' && d[1] == 'M') return DecodeBmp(d, size, out, e);
  if (size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(std::vector<uint8_t>(d, d + size), out, e);
  if (size >= 2 && d[0] == 0xFF && d[1] == 0xD8) return DecodeJpeg(d, size, out, e);
  if (size >= 6 && std::memcmp(d, "GIF8", 4) == 0) return DecodeGif(d, size, out, e);
  return Fail(e, "unknown image format");
}

bool WriteBmpFile(const std::string& path, HBITMAP hb, int bpp, std::string* e) {
  auto bm = GetBitmap(hb);
  if (!bm) return Fail(e, "not a bitmap");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Fail(e, "unsupported depth");
  int ncolors = bpp <= 8 ? 1 << bpp : 0;
  // BITMAPINFO declares a single colour, so the buffer adds room for 256, the size of the table at
  // 8 bits.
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
  // Set again because GetDIBits may write into the header, and this count must match the table
  // written to the file.
  h.biClrUsed = (DWORD)ncolors;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  // At 4 bits the pixels start at 14 + 40 + 16 * 4 = 118. The writes below must keep this order:
  // file header, info header, colour table, pixels.
  fh.bfOffBits = (DWORD)(sizeof fh + sizeof h + ncolors * 4);
  fh.bfSize = (DWORD)(fh.bfOffBits + bits.size());
  std::string tmp = Native(path);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return Fail(e, "cannot create the file");
  bool ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(&h, sizeof h, 1, f) == 1 &&
            (ncolors == 0 || std::fwrite(bmi->bmiColors, 4, (size_t)ncolors, f) == (size_t)ncolors) &&
            std::fwrite(bits.data(), 1, bits.size(), f) == bits.size();
  // fclose stands first so that the file is closed even after a failed write; it can also report
  // an error from flushing the last data.
  ok = (std::fclose(f) == 0) && ok;
  return ok ? true : Fail(e, "write failed");
}

}  // namespace kr::gdi

using namespace kr::gdi;

namespace kr::gdi {

HANDLE LoadImageFile(const char* path, UINT type, int cx, int cy, UINT flags) {
  if (!path || (type != IMAGE_BITMAP && type != IMAGE_ICON)) return nullptr;
  Image img;
  if (!ReadImageFile(path, &img) || img.width <= 0 || img.height <= 0 ||
      img.pixels.size() < (size_t)img.width * (size_t)img.height)
    return nullptr;
  if (type == IMAGE_ICON && (flags & LR_DEFAULTSIZE)) {
    if (cx <= 0) cx = 32;
    if (cy <= 0) cy = 32;
  }
  int w = cx > 0 ? cx : img.width, h = cy > 0 ? cy : img.height;
  // Scaled in 64 bits: a side of more than 46,340 pixels overflows the products in int.
  auto sample = [&](int x, int y) {
    // Nearest pixel: with a 64-wide image drawn 32 wide, x 5 reads column 10.
    size_t sy = std::min<size_t>((size_t)((int64_t)y * img.height / h), (size_t)img.height - 1);
    size_t sx = std::min<size_t>((size_t)((int64_t)x * img.width / w), (size_t)img.width - 1);
    return img.pixels[sy * (size_t)img.width + sx];
  };
  bool mono = flags & LR_MONOCHROME;
  auto bm = std::make_shared<BitmapObject>();
  bm->Allocate(w, h, mono);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = sample(x, y) & 0xFFFFFF;
      bm->Row(y)[x] = mono ? MonoQuantise(v) : v;
    }
  if (type == IMAGE_BITMAP) return (HANDLE)AddObject(bm);
  // Icons: pixels less than half opaque are the transparent part of the mask, and black
  // in the colour image so that the mask-then-image drawing leaves the background.
  auto mask = std::make_shared<BitmapObject>();
  mask->Allocate(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Alpha 0x7F is transparent and 0x80 opaque. White in the mask keeps the background under
      // DrawIconEx's AND; black clears it for the colour.
      bool clear = (sample(x, y) >> 24) < 0x80;
      mask->Row(y)[x] = clear ? 0xFFFFFF : 0;
      if (clear) bm->Row(y)[x] = 0;
    }
  auto ic = std::make_shared<IconObject>();
  // With a colour image present the mask has the plain height, not the doubled one that DrawIconEx
  // expects of an icon without colour.
  ic->color = bm;
  ic->mask = mask;
  return (HANDLE)AddObject(ic);
}

}  // namespace kr::gdi

// Copies bitmaps and returns null for other types. The result is a new object even at the same
// size, and a side of zero or less takes the source's.
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_BITMAP) return nullptr;
  auto src = GetBitmap(image);
  if (!src) return nullptr;
  // A DIB section of another depth holds its picture in its bits until drawing pulls it.
  if (src->dib && src->bpp != 32) src->PullFromDib();
  int w = cx > 0 ? cx : src->width, h = cy > 0 ? cy : src->height;
  auto bm = std::make_shared<BitmapObject>();
  bm->Allocate(w, h, src->mono || (flags & LR_MONOCHROME));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bm->Row(y)[x] = src->Row((int)((int64_t)y * src->height / h))[(int64_t)x * src->width / w];
  HANDLE out = (HANDLE)AddObject(bm);
  // The original goes after its pixels have been read; src still holds a reference until the
  // function returns.
  if (flags & LR_COPYDELETEORG) DeleteObject(image);
  return out;
}
