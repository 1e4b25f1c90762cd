// BMP files read by LoadBMPImage, good and lying, and the face pictures of face.ini.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FaceBmpMan.h"
#include "KqTools.h"
#include "kr/paths.h"
#include "kr/test/bmp_file.h"
#include "kr_test_support.h"

namespace {

using kr::test::BmpLayout;

std::string Home() {
  std::string native;
  kr::ResolvePath(CKqTools::ZetGetCurrentExeBasePath(), &native);
  return native;
}

COLORREF PixelOf(HBITMAP bmp, int x, int y) {
  HDC dc = ::CreateCompatibleDC(NULL);
  // The old object is selected back before the DC goes, because GDI lets a bitmap be in just one
  // DC at a time and the same bitmap is read here once for each pixel.
  HGDIOBJ old = ::SelectObject(dc, bmp);
  COLORREF c = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return c;
}

// The colour a made file shows at (x, y).
COLORREF Expected(const BmpLayout& s, int x, int y) {
  // At 8 bpp or less v is an index into the colour table; above that it is 0xRRGGBB. COLORREF
  // keeps red in the low byte, so 0x112233 has to come out as RGB(0x11, 0x22, 0x33), which is
  // 0x00332211.
  uint32_t v = s.pixel ? s.pixel(x, y) : kr::test::BmpDefaultPixel(s, x, y);
  if (s.bitCount <= 8) {
    kr::test::BmpColor c = kr::test::BmpTable(s)[v];
    return RGB(c.r, c.g, c.b);
  }
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

BmpLayout Layout(int bits, int width = 5, int height = 3) {
  BmpLayout s;
  s.bitCount = bits;
  s.width = width;
  s.height = height;
  return s;
}

// One made file and its expected outcome. checkPixels matters only when loads is true, since a
// refused file yields no bitmap to look at.
struct Row {
  const char* name;
  BmpLayout layout;
  bool loads;
  bool checkPixels;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // Width 5 makes padding count: rows are padded to 4 bytes, so the 15 bytes of a 24 bpp row take
  // 16 and the 5 bytes of an 8 bpp row take 8.
  for (int bits : {1, 4, 8, 24, 32}) rows.push_back({"plain", Layout(bits), true, true});
  BmpLayout topDown = Layout(24);
  topDown.topDown = true;
  rows.push_back({"top-down", topDown, true, true});
  BmpLayout fewColors = Layout(8);
  fewColors.tableEntries = 16;
  rows.push_back({"8 bpp, 16 colours used", fewColors, true, true});
  BmpLayout masks = Layout(32);
  masks.compression = BI_BITFIELDS;
  rows.push_back({"32 bpp with masks", masks, true, true});

  BmpLayout s = Layout(8);
  s.magic[0] = 'M';
  s.magic[1] = 'B';
  rows.push_back({"not BM", s, false, false});
  s = Layout(8);
  // Three rows of 8 bytes make 24; the other 800 leave 224 bytes of the table, 56 of its 256
  // entries.
  s.cutBytes = 3 * 8 + 800;  // every row and most of the 1,024-byte table
  rows.push_back({"colour table cut short", s, false, false});
  s = Layout(8);
  s.claimColorsExtra = 1;
  s.clrUsed = 256;
  rows.push_back({"claims more colours than present", s, false, false});
  s = Layout(24);
  // One byte missing from the last row stored is enough for a refusal.
  s.cutBytes = 1;
  rows.push_back({"rows cut short", s, false, false});
  s = Layout(4);
  s.claimRowsExtra = 2;
  rows.push_back({"claims more rows than present", s, false, false});
  s = Layout(24);
  s.headerSize = 12;
  rows.push_back({"not a 40-byte header", s, false, false});
  s = Layout(8);
  s.compression = 1;  // run-length
  rows.push_back({"compressed", s, false, false});
  s = Layout(24, 0, 3);
  rows.push_back({"no width", s, false, false});
  // The file header's bits offset is not consulted: the rows are read after the table.
  s = Layout(8);
  // The 16 gap bytes are taken for the first two 8-byte rows, so the file loads but its colours
  // are shifted and go unchecked.
  s.gapAfterTable = 16;
  rows.push_back({"bits not right after the table", s, true, false});
  return rows;
}

TEST(LoadBMPImage, ReadsEveryDepthAndRefusesWhatTheFileDoesNotHold) {
  const std::string file = kr::test::TestRoot() + "/row.bmp";
  for (const Row& r : Rows()) {
    SCOPED_TRACE(testing::Message() << r.name << ", " << r.layout.bitCount << " bpp");
    ASSERT_TRUE(kr::test::WriteBmp(file, r.layout));
    CBitmap keep;
    // A 1x1 bitmap already in keep makes a refusal visible: had the loader detached or deleted it
    // before checking the file, the handle would differ.
    keep.Attach(::CreateBitmap(1, 1, 1, 32, nullptr));
    const HGDIOBJ old = keep.m_hObject;
    CBitmap bitmap;
    ASSERT_EQ(CFaceBmpMan::LoadBMPImage(r.loads ? bitmap : keep, file.c_str(), NULL), r.loads ? 1 : 0);
    if (!r.loads) {
      EXPECT_EQ(keep.m_hObject, old) << "a refused file leaves the bitmap as it was";
      continue;
    }
    BITMAP bm{};
    ASSERT_TRUE(bitmap.GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, r.layout.width);
    EXPECT_EQ(bm.bmHeight, r.layout.height);
    if (!r.checkPixels) continue;
    for (int y = 0; y < r.layout.height; ++y)
      for (int x = 0; x < r.layout.width; ++x)
        EXPECT_EQ(PixelOf(bitmap, x, y), Expected(r.layout, x, y)) << x << "," << y;
  }
  CBitmap none;
  EXPECT_EQ(CFaceBmpMan::LoadBMPImage(none, (kr::test::TestRoot() + "/missing.bmp").c_str(), NULL), 0);
  EXPECT_EQ(none.m_hObject, nullptr);
}

TEST(LoadBMPImage, PaletteOnlyForTablesOfAtMost256Colours) {
  const std::string file = kr::test::TestRoot() + "/pal.bmp";
  BmpLayout eight = Layout(8);  // biClrUsed 0: all 256 entries
  ASSERT_TRUE(kr::test::WriteBmp(file, eight));
  CBitmap bitmap;
  CPalette palette;
  ASSERT_EQ(CFaceBmpMan::LoadBMPImage(bitmap, file.c_str(), &palette), 1);
  ASSERT_NE(palette.m_hObject, nullptr);
  ASSERT_EQ(palette.GetEntryCount(), 256);
  PALETTEENTRY e[256];
  ASSERT_EQ(palette.GetPaletteEntries(0, 256, e), 256u);
  for (int i : {0, 1, 100, 255}) {
    kr::test::BmpColor c = kr::test::BmpTableColor(i);
    EXPECT_EQ(e[i].peRed, c.r) << i;
    EXPECT_EQ(e[i].peGreen, c.g) << i;
    EXPECT_EQ(e[i].peBlue, c.b) << i;
    EXPECT_EQ(e[i].peFlags, 0) << i;
  }

  ASSERT_TRUE(kr::test::WriteBmp(file, Layout(24)));
  CBitmap bitmap24;
  CPalette none;
  EXPECT_EQ(CFaceBmpMan::LoadBMPImage(bitmap24, file.c_str(), &none), 1);
  EXPECT_NE(bitmap24.m_hObject, nullptr);
  EXPECT_EQ(none.m_hObject, nullptr) << "2^24 colours make no palette";
}

// Writes newface\face.ini and the pictures it may name; each picture is one colour.
class FaceIni : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = Home() + "newface/";
    // Each case its own list and pictures: none of an earlier case's in this process.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void Picture(const std::string& name, COLORREF c) {
    BmpLayout s = Layout(24, 32, 32);
    // Turns a COLORREF, red in the low byte, into the 0xRRGGBB the layout wants: RGB(255, 255, 0)
    // is 0x0000FFFF going in and 0xFFFF00 coming out.
    uint32_t v = ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
    s.pixel = [v](int, int) { return v; };
    ASSERT_TRUE(kr::test::WriteBmp(folder_ + name, s));
  }
  void Ini(const std::string& text) { std::ofstream(folder_ + "face.ini", std::ios::binary) << text; }
  // The colour image i of a list shows.
  static COLORREF Shown(CImageList& list, int i, int side) {
    HDC screen = ::GetDC(NULL);
    HDC dc = ::CreateCompatibleDC(screen);
    // The page is made from the screen DC because a new memory DC holds a 1x1 monochrome bitmap,
    // and a page compatible with that would have no colours.
    HBITMAP page = ::CreateCompatibleBitmap(screen, side, side);
    ::ReleaseDC(NULL, screen);
    HGDIOBJ old = ::SelectObject(dc, page);
    RECT all{0, 0, side, side};
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::ImageList_Draw(list, i, dc, 0, 0, ILD_NORMAL);
    COLORREF c = ::GetPixel(dc, side / 2, side / 2);
    ::SelectObject(dc, old);
    ::DeleteObject(page);
    ::DeleteDC(dc);
    return c;
  }
  std::string folder_;
};

const COLORREF kColors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)};

TEST_F(FaceIni, FivePicturesFillAllListsAndEveryThird) {
  std::string text = "5\r\n";
  for (int i = 0; i < 5; ++i) {
    std::string name = "f" + std::to_string(i) + ".bmp";
    Picture(name, kColors[i]);
    // Names are parted by two spaces or a line end in turn; both must work as separators.
    text += name + (i % 2 ? "\r\n" : "  ");
  }
  Ini(text);
  // The constructor reads face.ini, so the list and pictures must be on disk first.
  CFaceBmpMan man;
  EXPECT_EQ(man.m_nCount, 5);
  // m_nThirdCount is 1, matching 5 / 3, while the third lists hold two images, because picture 0
  // counts as well as picture 3.
  EXPECT_EQ(man.m_nThirdCount, 1);
  EXPECT_EQ(man.GetImageList(0).GetImageCount(), 5);
  EXPECT_EQ(man.GetImageList(1).GetImageCount(), 5);
  EXPECT_EQ(man.GetImageList(2).GetImageCount(), 2);
  EXPECT_EQ(man.GetImageList(3).GetImageCount(), 2);
  // 99 is no list's number and falls back to the small third list.
  EXPECT_EQ(&man.GetImageList(99), &man.m_ilSmallThird);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    BITMAP bm{};
    ASSERT_TRUE(man.m_ppLarge[i]->GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, 32);
    ASSERT_TRUE(man.m_ppSmall[i]->GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 16);
    EXPECT_EQ(Shown(man.m_ilLarge, i, 32), kColors[i]);
    EXPECT_EQ(Shown(man.m_ilSmall, i, 16), kColors[i]);
  }
  // Pictures 0 and 3 in the third-lists.
  EXPECT_EQ(Shown(man.m_ilLargeThird, 1, 32), kColors[3]);
  EXPECT_EQ(Shown(man.m_ilSmallThird, 0, 16), kColors[0]);
}

TEST_F(FaceIni, TakesOnlyTheNamesPresentAndKeepsThePlaceOfBadOnes) {
  // This picture is on disk and well formed, so only the length of its name can keep it out.
  const std::string longName = std::string(49, 'n') + ".bmp";  // 53 characters
  Picture("a.bmp", kColors[0]);
  Picture(longName, kColors[1]);
  std::ofstream(folder_ + "junk.bmp", std::ios::binary) << "BM not a picture";
  Picture("d.bmp", kColors[3]);
  // A count far beyond the names; a missing file, an over-long name and a damaged file.
  Ini("1000000 a.bmp " + longName + " junk.bmp missing.bmp d.bmp");
  CFaceBmpMan man;
  // The count of 1000000 is cut to the five names found; the three bad ones still take a place.
  ASSERT_EQ(man.m_nCount, 5);
  EXPECT_EQ(man.m_nThirdCount, 1);
  EXPECT_EQ(man.m_ilLarge.GetImageCount(), 5);
  EXPECT_EQ(man.m_ilSmall.GetImageCount(), 5);
  EXPECT_EQ(man.m_ilLargeThird.GetImageCount(), 2);
  EXPECT_NE(man.m_ppLarge[0]->m_hObject, nullptr);
  // The pointers at the bad indexes are still valid; the CBitmap objects behind them just hold no
  // handle.
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(man.m_ppLarge[i]->m_hObject, nullptr) << i;
    EXPECT_EQ(man.m_ppSmall[i]->m_hObject, nullptr) << i;
  }
  // The picture after them is still at its own index.
  EXPECT_EQ(Shown(man.m_ilLarge, 4, 32), kColors[3]);
  // Third-list image 1 comes from picture 3, the missing one, so both lists must show the same
  // blank.
  EXPECT_EQ(Shown(man.m_ilLargeThird, 1, 32), Shown(man.m_ilLarge, 3, 32));
}

TEST_F(FaceIni, MissingOrEmptyList) {
  CFaceBmpMan none;
  EXPECT_EQ(none.m_nCount, 0);
  // 0 means the list could not be opened, 1 that it was read, even when it names nothing.
  EXPECT_EQ(none.LoadFaceBmp(), 0);
  Ini("");
  EXPECT_EQ(none.LoadFaceBmp(), 1);
  EXPECT_EQ(none.m_nCount, 0);
  // A negative count is taken as none, though a name follows it.
  Ini("-3 a.bmp");
  EXPECT_EQ(none.LoadFaceBmp(), 1);
  EXPECT_EQ(none.m_nCount, 0);
  EXPECT_EQ(none.m_ilLarge.GetImageCount(), 0);
}

}  // namespace
