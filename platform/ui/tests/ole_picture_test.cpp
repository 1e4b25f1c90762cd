// OLE pictures from a stream over a global block: a JPEG sized in HIMETRIC and drawn upright,
// a GIF's transparent pixel left undrawn, data of no picture refused, and the block going
// with the stream when asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// INT32 comes from our Win32 types; this keeps libjpeg from declaring its own.
#ifndef _BASETSD_H_
#define _BASETSD_H_
#define KR_UNDEF_BASETSD
#endif
#include <jpeglib.h>
#ifdef KR_UNDEF_BASETSD
#undef _BASETSD_H_
#undef KR_UNDEF_BASETSD
#endif

#include "win/globalmem.h"
#include "win/muldiv.h"
#include "win/ole_picture.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

// Top half red, bottom half blue, at top quality.
std::vector<uint8_t> MakeJpeg(int w, int h) {
  // Encodes in memory. The first h / 2 rows are red and the rest blue, so for h = 20 rows 0 to 9
  // are red and 10 to 19 blue.
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager goes in before jpeg_create_compress, which already reports its failures
  // through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer itself; buf and size are only final after jpeg_finish_compress,
  // and the caller frees the buffer with free.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set first; the quality comes after, since the defaults would
  // reset it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row((size_t)w * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &row[(size_t)x * 3];
      p[0] = y < h / 2 ? 255 : 0, p[1] = 0, p[2] = y < h / 2 ? 0 : 255;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  std::free(buf);
  return out;
}

// 2 x 1: a red pixel, then one of the transparent index.
const uint8_t kTransparentGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x01, 0x00, 0x81, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x2C,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0A, 0x00, 0x3B};

// Returns a reference the caller must Release, or null when the load fails, with the result in hr
// if asked for. The stream is made to own the block, so releasing it frees both and no GlobalFree
// follows.
IPicture* Load(const void* data, size_t size, HRESULT* hr = nullptr) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  LPSTREAM stream = nullptr;
  EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
  IPicture* picture = nullptr;
  HRESULT r = OleLoadPicture(stream, (LONG)size, FALSE, IID_IPicture, (LPVOID*)&picture);
  if (hr) *hr = r;
  stream->Release();
  return picture;
}

// A memory DC over a green bitmap. Neither test picture draws green, so a green pixel is one that
// Render left alone.
struct Canvas {
  Canvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would have no colours.
    bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
  }
  ~Canvas() {
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
};

// JPEG is lossy, so each channel may be off by up to 39. CLR_INVALID reads as 255 in all three
// channels and so matches neither red nor blue.
bool Near(COLORREF c, COLORREF want) {
  return std::abs(GetRValue(c) - GetRValue(want)) < 40 && std::abs(GetGValue(c) - GetGValue(want)) < 40 &&
         std::abs(GetBValue(c) - GetBValue(want)) < 40;
}

TEST(OlePicture, AJpegIsSizedInHimetricAndDrawnUpright) {
  const std::vector<uint8_t> jpeg = MakeJpeg(40, 20);
  IPicture* picture = Load(jpeg.data(), jpeg.size());
  ASSERT_NE(picture, nullptr);
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  // An inch is 2540 HIMETRIC units: at 96 dpi, 40 pixels give 1058 and 20 give 529.
  EXPECT_EQ(w, MulDiv(40, 2540, dpiX));
  EXPECT_EQ(h, MulDiv(20, 2540, dpiY));

  Canvas canvas(40, 20);
  // HIMETRIC y runs upwards, so the source starts at the top edge, h, and goes down by -h.
  EXPECT_EQ(picture->Render(canvas.dc, 0, 0, 40, 20, 0, h, w, -h, nullptr), S_OK);
  // Rows 3 and 16 stay clear of the colour change at row 10, where compression may blend the two.
  EXPECT_TRUE(Near(GetPixel(canvas.dc, 20, 3), RGB(255, 0, 0)));
  EXPECT_TRUE(Near(GetPixel(canvas.dc, 20, 16), RGB(0, 0, 255)));
  // A positive height counts up from the bottom: the picture comes out upside down.
  EXPECT_EQ(picture->Render(canvas.dc, 0, 0, 40, 20, 0, 0, w, h, nullptr), S_OK);
  EXPECT_TRUE(Near(GetPixel(canvas.dc, 20, 3), RGB(0, 0, 255)));
  picture->Release();
}

TEST(OlePicture, AGifsTransparentPixelLeavesTheDeviceAsItWas) {
  IPicture* picture = Load(kTransparentGif, sizeof kTransparentGif);
  ASSERT_NE(picture, nullptr);
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  Canvas canvas(2, 1);
  EXPECT_EQ(picture->Render(canvas.dc, 0, 0, 2, 1, 0, h, w, -h, nullptr), S_OK);
  // Compared exactly, as GIF stores palette colours without loss.
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0, 255, 0));
  picture->Release();
}

TEST(OlePicture, DataOfNoPictureOrTheWrongInterfaceIsRefused) {
  const char text[] = "not a picture at all";
  HRESULT hr = S_OK;
  EXPECT_EQ(Load(text, sizeof text, &hr), nullptr);
  EXPECT_EQ(hr, CTL_E_INVALIDPICTURE);
  const std::vector<uint8_t> jpeg = MakeJpeg(8, 8);
  // A third of the file still starts with the JPEG signature, so looking at the first bytes alone
  // would not refuse it.
  EXPECT_EQ(Load(jpeg.data(), jpeg.size() / 3, &hr), nullptr) << "cut short";
  EXPECT_EQ(hr, CTL_E_INVALIDPICTURE);

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, jpeg.size());
  std::memcpy(GlobalLock(block), jpeg.data(), jpeg.size());
  GlobalUnlock(block);
  LPSTREAM stream = nullptr;
  // With FALSE the block stays the test's own, to be freed at the end.
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
  void* out = nullptr;
  EXPECT_NE(OleLoadPicture(stream, 0, FALSE, IID_IStream, &out), S_OK);
  EXPECT_EQ(out, nullptr);
  stream->Release();
  EXPECT_EQ(GlobalSize(block), jpeg.size()) << "kept: the stream was not to free it";
  GlobalFree(block);
}

}  // namespace
