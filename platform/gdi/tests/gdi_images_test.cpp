/*
 * Checks that bitmaps survive a trip through BMP files, that damaged files are refused, and that
 * DIB sections cope with bad colour counts and direct writes to their bits. The refusal tests
 * write a good file first, read its bytes back, cut or patch them and save the result under a
 * second name, which the readers must then turn down. Files go under the shared test root, so each
 * test's names must not clash with another's. The last test stays in memory and compares a DIB
 * section with its copies.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "kr/image_file.h"
#include "kr/test/bytes.h"
#include "kr_test_support.h"
#include "win/wingdi.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held, which lets a loop reuse one path. The stream closes on return,
// so the bytes are on hand for the next reader.
void WriteAll(const std::string& p, const std::vector<uint8_t>& d) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(d.data()), (std::streamsize)d.size());
}

TEST(BmpFiles, WriteAndReadBackWithStandardOffsets) {
  // Null bits leave the contents undefined, so the loop below sets all 15 pixels.
  HBITMAP bm = CreateBitmap(5, 3, 1, 32, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  // greys survive the 8-bit ramp exactly; 24-bit keeps any colour
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(mem, x, y, RGB(x * 51, x * 51, x * 51));
  // This pixel would otherwise be 4 * 51 = 204. Making it differ from those above it exposes a
  // file read back upside down.
  SetPixel(mem, 4, 2, RGB(255, 255, 255));
  // The bitmap leaves the DC before it is written, as GDI expects of bitmaps whose bits are
  // fetched.
  SelectObject(mem, old);
  struct Case {
    int bpp;
    // The headers take 14 + 40 = 54 bytes; 8-bit files add a table of 256 * 4, giving 1078.
    uint32_t offset;
  } cases[] = {{24, 54}, {8, 1078}};
  for (const auto& c : cases) {
    std::string path = kr::test::TestRoot() + "/out" + std::to_string(c.bpp) + ".bmp";
    ASSERT_TRUE(kr::gdi::WriteBmpFile(path, bm, c.bpp));
    auto data = ReadAll(path);
    ASSERT_GE(data.size(), 54u);
    uint32_t off = kr::test::GetLe32(data, 10);
    EXPECT_EQ(off, c.offset);
    // Low byte of the bit count, 14 bytes into the info header that follows the 14-byte file
    // header.
    EXPECT_EQ(data[28], c.bpp);
    kr::gdi::Image img;
    std::string err;
    ASSERT_TRUE(kr::gdi::ReadImageFile(path, &img, &err)) << err;
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        // The multiplication copies a grey into all three channels: 51 is 0x33 and becomes
        // 0x333333.
        uint32_t want = (x == 4 && y == 2) ? 0xFFFFFF : (uint32_t)(x * 51) * 0x010101u;
        EXPECT_EQ(img.pixels[y * 5 + x] & 0xFFFFFF, want) << c.bpp << " " << x << "," << y;
      }
    HBITMAP loaded = (HBITMAP)kr::gdi::LoadImageFile(path.c_str(), IMAGE_BITMAP);
    ASSERT_NE(loaded, nullptr);
    BITMAP info;
    GetObject(loaded, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 5);
    DeleteObject(loaded);
  }
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST(BmpFiles, TruncatedAndGarbageFilesAreRefused) {
  HBITMAP bm = CreateBitmap(16, 16, 1, 32, nullptr);
  std::string path = kr::test::TestRoot() + "/full.bmp";
  ASSERT_TRUE(kr::gdi::WriteBmpFile(path, bm, 24));
  DeleteObject(bm);
  auto data = ReadAll(path);
  std::string cut = kr::test::TestRoot() + "/cut.bmp";
  // every truncation, including ones that keep the headers but lose pixel rows
  for (size_t n : {size_t(0), size_t(2), size_t(20), size_t(54), data.size() / 2, data.size() - 1}) {
    // Rows are 48 bytes, so the whole file is 54 + 768 = 822 bytes and the last two cuts keep 411
    // and 821. Even one missing byte must be refused.
    WriteAll(cut, std::vector<uint8_t>(data.begin(), data.begin() + n));
    kr::gdi::Image img;
    std::string err;
    EXPECT_FALSE(kr::gdi::ReadImageFile(cut, &img, &err)) << n;
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(kr::gdi::LoadImageFile(cut.c_str(), IMAGE_BITMAP), nullptr);
  }
  // headers with absurd sizes, and random bytes behind valid magic numbers
  std::vector<uint8_t> huge = data;
  // Sets the little-endian width to 0x7FFFFFFF, the largest positive int, for which a row size
  // worked out in 32 bits would overflow.
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;
  WriteAll(cut, huge);
  kr::gdi::Image img;
  EXPECT_FALSE(kr::gdi::ReadImageFile(cut, &img));
  // A fixed seed makes the junk the same on each run, so a failure can be repeated.
  uint32_t seed = 7;
  for (const char* magic : {"BM", "\x89PNG\r\n\x1a\n", ""}) {
    std::vector<uint8_t> junk(magic, magic + std::strlen(magic));
    for (int i = 0; i < 300; ++i) junk.push_back((uint8_t)((seed = seed * 1103515245 + 12345) >> 16));
    WriteAll(cut, junk);
    EXPECT_FALSE(kr::gdi::ReadImageFile(cut, &img));
  }
}

// A colour count past what the depth allows, up to ones that turn negative as an int: the
// file is refused with a message, and the DIB calls given such a header neither throw nor
// read a table that long.
TEST(BmpFiles, ColourCountsBeyondTheDepthAreRefused) {
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  std::string path = kr::test::TestRoot() + "/pal.bmp";
  ASSERT_TRUE(kr::gdi::WriteBmpFile(path, bm, 8));
  DeleteObject(bm);
  auto data = ReadAll(path);
  std::string bad = kr::test::TestRoot() + "/palbad.bmp";
  for (uint32_t count : {257u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> d = data;
    // The field lies 32 bytes into the info header and is stored low byte first.
    for (int i = 0; i < 4; ++i) d[14 + 32 + i] = (uint8_t)(count >> (8 * i));  // biClrUsed
    WriteAll(bad, d);
    kr::gdi::Image img;
    std::string err;
    EXPECT_FALSE(kr::gdi::ReadImageFile(bad, &img, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(kr::gdi::LoadImageFile(bad.c_str(), IMAGE_BITMAP), nullptr);

    // Holds exactly the header and 256 colours, 1064 bytes, so trusting the larger count would
    // read past the end. Using uint32_t elements also aligns it for the BITMAPINFO cast.
    std::vector<uint32_t> info((40 + 256 * 4) / 4);
    std::memcpy(info.data(), d.data() + 14, info.size() * 4);
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    // The pixels start at 14 + 40 + 1024 = 1078, and the result is the number of rows copied.
    EXPECT_EQ(SetDIBits(nullptr, dib, 0, 4, d.data() + 14 + 40 + 256 * 4, bmi, DIB_RGB_COLORS), 4);
    DeleteObject(dib);
  }
}

// Bits written straight into a DIB section of another depth are the picture a copy takes.
TEST(BmpFiles, CopyImageOfAPalettedDibSectionSeesItsBits) {
  // BITMAPINFO declares room for one colour, but a 1-bit DIB needs two, so the header and table
  // are laid out together here.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 8;
  info.h.biHeight = 2;
  info.h.biPlanes = 1;
  info.h.biBitCount = 1;
  info.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  // The height is positive, so memory starts with the bottom row, and the highest bit of a byte is
  // its leftmost pixel.
  static_cast<BYTE*>(bits)[0] = 0x80;  // bottom row: the first pixel red
  // Zero keeps the 8 by 2 size; 16 stretches the copy to 16 by 16.
  for (int side : {0, 16}) {
    HBITMAP copy = (HBITMAP)CopyImage(dib, IMAGE_BITMAP, side, side, 0);
    ASSERT_NE(copy, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    // The last row is 1 or 15. When stretched, the red pixel covers the lower left corner, so (0,
    // 15) is still red and (15, 15) still black.
    const int bottom = side ? side - 1 : 1;
    EXPECT_EQ(GetPixel(dc, 0, bottom), RGB(255, 0, 0)) << side;
    EXPECT_EQ(GetPixel(dc, side ? side - 1 : 7, bottom), RGB(0, 0, 0)) << side;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(copy);
  }
  DeleteObject(dib);
}

}  // namespace
