// JPEG and GIF reading, and pictures loaded as bitmaps and icons. The files are made here
// with the same libraries' encoders.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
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

#include "kr/gdi_raster.h"
#include "kr/image_file.h"
#include "kr_test_support.h"
#include "win/wingdi.h"

namespace {

// The stream closes on return, so the file is complete before the caller opens the same path. An
// earlier file there is truncated, which lets a loop reuse one name.
void WriteAll(const std::string& p, const std::vector<uint8_t>& d) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(d.data()), (std::streamsize)d.size());
}

// An RGB JPEG at top quality: left half red, right half blue, a white bottom band.
std::vector<uint8_t> MakeJpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // through it. Its standard handler ends the process on a fatal error, so the calls below have no
  // results to check.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer, and buf and size are final once compression has finished.
  // jpeg_destroy_compress does not release it, hence the copy and the free at the end.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row((size_t)w * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &row[(size_t)x * 3];
      // For a 32 x 24 picture the band is rows 16 to 23 and red ends at column 15. Both borders
      // lie on 16-pixel block edges, so the halved chroma of the default settings does not bleed
      // across them.
      if (y >= h - 8) p[0] = p[1] = p[2] = 255;
      else if (x < w / 2) p[0] = 255, p[1] = 0, p[2] = 0;
      else p[0] = 0, p[1] = 0, p[2] = 255;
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

// giflib's output callback: UserData is the vector handed to EGifOpen, and returning n reports the
// whole chunk as written.
int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// A 4-colour GIF: a screen of sw x sh with one frame at (left, top), each frame row y
// holding colour (x + y) % 4, and colour 3 transparent.
std::vector<uint8_t> MakeGif(int sw, int sh, int left, int top, int fw, int fh, bool interlace) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &err);
  GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 2, 3}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  gif->SWidth = sw;
  gif->SHeight = sh;
  gif->SColorResolution = 8;
  gif->SBackGroundColor = 0;
  gif->SColorMap = map;
  SavedImage* img = GifMakeSavedImage(gif, nullptr);
  img->ImageDesc = GifImageDesc{left, top, fw, fh, interlace, nullptr};
  img->RasterBits = static_cast<GifByteType*>(std::malloc((size_t)fw * fh));
  // Indices go in from top to bottom even for an interlaced frame, since giflib reorders the rows
  // on writing. Row 1 of a frame eight wide is 1 2 3 0 1 2 3 0.
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) img->RasterBits[y * fw + x] = (GifByteType)((x + y) % 4);
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, 3};
  // The block is attached to saved image 0, so the image must have been added first.
  EGifGCBToSavedExtension(&gcb, gif, 0);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifSpew(gif), GIF_OK);  // frees gif
  return out;
}

uint32_t Rgb(uint32_t p) { return p & 0xFFFFFF; }
// JPEG is lossy, so colours are compared channel by channel. The casts to int let a difference go
// negative for abs instead of wrapping.
bool Near(uint32_t a, uint32_t b, int tol) {
  for (int s : {0, 8, 16})
    if (std::abs((int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF)) > tol) return false;
  return true;
}

TEST(PictureFiles, JpegDecodesAndCutOrGarbageIsRefused) {
  auto jpg = MakeJpeg(32, 24);
  std::string path = kr::test::TestRoot() + "/pic.jpg";
  WriteAll(path, jpg);
  kr::gdi::Image img;
  std::string err;
  ASSERT_TRUE(kr::gdi::ReadImageFile(path, &img, &err)) << err;
  ASSERT_EQ(img.width, 32);
  ASSERT_EQ(img.height, 24);
  // The samples at (3, 2), (28, 2) and (10, 22) lie well inside the red, blue and white areas.
  EXPECT_TRUE(Near(Rgb(img.pixels[2 * 32 + 3]), 0xFF0000, 12)) << std::hex << img.pixels[2 * 32 + 3];
  EXPECT_TRUE(Near(Rgb(img.pixels[2 * 32 + 28]), 0x0000FF, 12));
  EXPECT_TRUE(Near(Rgb(img.pixels[22 * 32 + 10]), 0xFFFFFF, 12));
  EXPECT_EQ(img.pixels[0] >> 24, 0xFFu);

  HBITMAP bm = (HBITMAP)kr::gdi::LoadImageFile(path.c_str(), IMAGE_BITMAP, 16, 12);
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 12);
  DeleteObject(bm);

  // Two bytes leave just the start marker, 40 stop among the header tables, and size - 3 loses the
  // end marker and one byte before it.
  for (size_t n : {size_t(2), size_t(40), jpg.size() / 2, jpg.size() - 3}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> cut(jpg.begin(), jpg.begin() + n);
    EXPECT_FALSE(kr::gdi::DecodeJpeg(cut.data(), cut.size(), &img, &err));
    EXPECT_FALSE(err.empty());
  }
  std::vector<uint8_t> junk = {0xFF, 0xD8};
  uint32_t seed = 11;
  // A fixed seed gives the same junk on each run, and the leading FF D8 gets it past a check of
  // the start marker.
  for (int i = 0; i < 500; ++i) junk.push_back((uint8_t)((seed = seed * 1103515245 + 12345) >> 16));
  EXPECT_FALSE(kr::gdi::DecodeJpeg(junk.data(), junk.size(), &img, &err));
  // Absurd dimensions in an otherwise valid frame header are refused before decoding.
  std::vector<uint8_t> huge = jpg;
  for (size_t i = 2; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // The frame header has two length bytes and a precision byte after FF C0, then height and
      // width at offsets 5 to 8, so both become 65535.
      huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFF;
      break;
    }
  EXPECT_FALSE(kr::gdi::DecodeJpeg(huge.data(), huge.size(), &img, &err));
}

TEST(PictureFiles, GifFirstFrameOnItsScreenWithTransparency) {
  for (bool interlace : {false, true}) {
    SCOPED_TRACE(interlace);
    // An interlaced file stores rows 0, 8, 16 and then 4, 12 and so on. Read in plain order, row 1
    // would show row 8's colours, which are those of row 0, and the comparison would fail.
    auto gif = MakeGif(12, 20, 2, 1, 8, 17, interlace);
    kr::gdi::Image img;
    std::string err;
    ASSERT_TRUE(kr::gdi::DecodeGif(gif.data(), gif.size(), &img, &err)) << err;
    ASSERT_EQ(img.width, 12);
    ASSERT_EQ(img.height, 20);
    // Index 3 is transparent and must come out as 0, not as its palette colour 1, 2, 3. Screen
    // pixels outside the frame are 0 too.
    const uint32_t palette[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0};
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 12; ++x) {
        bool in = x >= 2 && x < 10 && y >= 1 && y < 18;
        uint32_t want = in ? palette[((x - 2) + (y - 1)) % 4] : 0;
        ASSERT_EQ(img.pixels[y * 12 + x], want) << x << "," << y;
      }
  }
  auto gif = MakeGif(8, 8, 0, 0, 8, 8, false);
  kr::gdi::Image img;
  std::string err;
  // The cuts fall in the signature, the screen descriptor and the colour map, then halfway, and
  // last just before the block terminator and trailer.
  for (size_t n : {size_t(3), size_t(10), size_t(20), gif.size() / 2, gif.size() - 2}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> cut(gif.begin(), gif.begin() + n);
    EXPECT_FALSE(kr::gdi::DecodeGif(cut.data(), cut.size(), &img, &err));
  }
  // A frame that does not fit its screen is refused.
  auto bad = MakeGif(8, 8, 0, 0, 8, 8, false);
  bad[6] = 4;  // screen width 4
  EXPECT_FALSE(kr::gdi::DecodeGif(bad.data(), bad.size(), &img, &err));
  std::vector<uint8_t> junk = {'G', 'I', 'F', '8', '9', 'a'};
  uint32_t seed = 5;
  for (int i = 0; i < 400; ++i) junk.push_back((uint8_t)((seed = seed * 1103515245 + 12345) >> 16));
  EXPECT_FALSE(kr::gdi::DecodeGif(junk.data(), junk.size(), &img, &err));
}

// Screens with a side past 46,340 pixels, loaded at their own size and scaled: the
// sampler's products do not fit an int there.
TEST(PictureFiles, LongSidesLoadWithinTheImage) {
  // A zero cx or cy asks for the picture's own size. 46,340 squared is 2,147,395,600, just under
  // the int limit, while 65,535 squared is about twice that limit.
  struct {
    int sw, sh, cx, cy;
  } cases[] = {{65535, 1, 0, 0}, {1, 65535, 0, 0}, {60000, 2, 50000, 3}, {3, 60000, 2, 50000}};
  std::string path = kr::test::TestRoot() + "/long.gif";
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
    // A one-pixel frame keeps the file tiny however long the screen is, and marks the corner that
    // must come out red.
    auto gif = MakeGif(c.sw, c.sh, 0, 0, 1, 1, false);
    EXPECT_LT(gif.size(), 64u);
    WriteAll(path, gif);
    HBITMAP bm = (HBITMAP)kr::gdi::LoadImageFile(path.c_str(), IMAGE_BITMAP, c.cx, c.cy);
    ASSERT_NE(bm, nullptr);
    BITMAP info{};
    GetObjectA(bm, sizeof info, &info);
    int w = c.cx ? c.cx : c.sw, h = c.cy ? c.cy : c.sh;
    ASSERT_EQ(info.bmWidth, w);
    ASSERT_EQ(info.bmHeight, h);
    std::vector<uint32_t> px((size_t)w * h);
    // The count is in bytes at four per pixel: 50000 x 3 gives 600,000. A bitmap of another depth
    // would not match it.
    ASSERT_EQ(GetBitmapBits(bm, (LONG)(px.size() * 4), px.data()), (LONG)(px.size() * 4));
    EXPECT_EQ(px.front() & 0xFFFFFF, 0xFF0000u);  // the one-pixel frame
    EXPECT_EQ(px.back() & 0xFFFFFF, 0u);          // the screen outside it
    DeleteObject(bm);
  }
}

TEST(PictureFiles, IconFromAPictureMasksItsTransparentPixels) {
  std::string path = kr::test::TestRoot() + "/icon.gif";
  WriteAll(path, MakeGif(4, 4, 0, 0, 4, 4, false));
  HICON icon = (HICON)kr::gdi::LoadImageFile(path.c_str(), IMAGE_ICON);
  ASSERT_NE(icon, nullptr);
  // The grey ground shows which pixels the icon leaves alone: where (x + y) % 4 is 3, it must
  // still be there after drawing.
  std::vector<uint32_t> px(16, 0x808080);
  HDC dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), 4, 4, 16});
  // Zero width and height without DI_DEFAULTSIZE draw the icon at its own 4 x 4 size.
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  const uint32_t rgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px[y * 4 + x] & 0xFFFFFF, rgb[(x + y) % 4]) << x << "," << y;
  DeleteDC(dc);
  DestroyIcon(icon);
  EXPECT_EQ(kr::gdi::LoadImageFile(path.c_str(), IMAGE_CURSOR), nullptr);
  EXPECT_EQ(kr::gdi::LoadImageFile((kr::test::TestRoot() + "/none.gif").c_str(), IMAGE_ICON), nullptr);
}

}  // namespace
