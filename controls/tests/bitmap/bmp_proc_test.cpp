// CZetBmpProc over BMP files made by the test: loading and refusing, saving, the clipboard,
// transparent drawing and editing, and the region of a colour.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZetBmpProc.h"
#include "images/images_res.h"
#include "images/library_module.h"
#include "kr/paths.h"
#include "kr/test/bmp_file.h"
#include "kr/test/bytes.h"
#include "kr_test_support.h"
#include "../drawing_support.h"

namespace {

using kr::test::BmpColor;
using kr::test::BmpLayout;

// Checks CZetBmpProc mostly against files, clipboard blocks and pixel patterns that the tests
// build themselves. File cases start from a small BmpLayout changed by With, are written under the
// test root, loaded, and compared with Expected pixel by pixel. Drawing and editing cases fill
// bitmaps through Paint and read them back with PixelOf, while region cases turn a region into
// rectangles with RectsOf. A recurring rule is that a refused load or save leaves the object's
// earlier picture and name in place.
std::string Scratch(const std::string& name) { return kr::test::TestRoot() + "/" + name; }

using widgetry_test::ReadAll;

// The colour a fixture pixel should show once loaded.
COLORREF Expected(const BmpLayout& s, int x, int y) {
  // Up to 8 bits v is an index into the colour table. Above that it is 0xRRGGBB, while a COLORREF
  // has red in the low byte: 0xFF8000 becomes RGB(255, 128, 0), which is 0x0080FF.
  uint32_t v = s.pixel ? s.pixel(x, y) : kr::test::BmpDefaultPixel(s, x, y);
  if (s.bitCount <= 8) {
    BmpColor c = kr::test::BmpTable(s)[v];
    return RGB(c.r, c.g, c.b);
  }
  return RGB(v >> 16 & 255, v >> 8 & 255, v & 255);
}

COLORREF PixelOf(CZetBmpProc& bmp, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, (HBITMAP)bmp);
  COLORREF c = GetPixel(dc, x, y);
  // A bitmap can be selected into only one memory DC at a time, so it is released here for the
  // next reader.
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// A bitmap of w x h whose pixels come from paint(x, y).
template <class F>
void Paint(CZetBmpProc& bmp, int w, int h, F paint) {
  // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on with
  // an unpainted bitmap.
  ASSERT_TRUE(bmp.Create(w, h, 24));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, (HBITMAP)bmp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, paint(x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
}

std::vector<RECT> RectsOf(HRGN rgn) {
  // The first call, without a buffer, only asks for the size: a header followed by the rectangles.
  // An empty region still has the header, with a count of 0.
  DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<BYTE> block(size);
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  EXPECT_EQ(GetRegionData(rgn, size, data), size);
  auto* r = reinterpret_cast<RECT*>(data->Buffer);
  return std::vector<RECT>(r, r + data->rdh.nCount);
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  // The sizes are compared first because std::equal would read past the end of a shorter b.
  // Comparing in order works since the system lists a region's rectangles from top to bottom, then
  // left to right.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const RECT& p, const RECT& q) {
           return EqualRect(&p, &q);
         });
}

struct FileCase {
  const char* what;
  BmpLayout layout;
  bool loads;
};

BmpLayout With(std::function<void(BmpLayout&)> change) {
  BmpLayout s;
  // Five pixels make rows that need padding at many depths: at 24 bits, 15 bytes are stored as 16.
  s.width = 5;
  s.height = 3;
  change(s);
  return s;
}

TEST(ZetBmpProcFile, LoadsEveryDepthAndRefusesFilesThatLie) {
  const FileCase cases[] = {
      {"1 bpp", With([](BmpLayout& s) { s.bitCount = 1; }), true},
      {"4 bpp", With([](BmpLayout& s) { s.bitCount = 4; }), true},
      {"8 bpp, biClrUsed 0: 256 entries", With([](BmpLayout& s) { s.bitCount = 8; }), true},
      {"8 bpp, 20 entries", With([](BmpLayout& s) { s.bitCount = 8, s.tableEntries = 20, s.clrUsed = 20; }), true},
      {"16 bpp with masks", With([](BmpLayout& s) {
         s.bitCount = 16, s.compression = BI_BITFIELDS;
         // Each channel is either full or zero, values that survive the narrower 16-bit fields
         // unchanged, so the exact comparison with Expected holds.
         s.pixel = [](int x, int y) { return (x + y) % 2 ? 0xFF00FFu : 0x00FF00u; };
       }),
       true},
      {"24 bpp", With([](BmpLayout& s) { s.bitCount = 24; }), true},
      {"32 bpp with masks", With([](BmpLayout& s) { s.bitCount = 32, s.compression = BI_BITFIELDS; }), true},
      // The class keeps three masks at 32 bits; plain data must leave room for them.
      {"32 bpp, bits right after the header", With([](BmpLayout& s) { s.bitCount = 32; }), false},
      {"not BM", With([](BmpLayout& s) { s.magic[0] = 'M', s.magic[1] = 'B'; }), false},
      {"colour table cut short", With([](BmpLayout& s) { s.bitCount = 8, s.cutBytes = 15 + 1000; }), false},
      {"rows cut short", With([](BmpLayout& s) { s.cutBytes = 1; }), false},
      {"header claims rows not there", With([](BmpLayout& s) { s.claimRowsExtra = 2; }), false},
      {"header claims colours not there", With([](BmpLayout& s) { s.bitCount = 4, s.clrUsed = 16, s.claimColorsExtra = 1; }),
       false},
      {"bits not right after the table", With([](BmpLayout& s) { s.bitCount = 4, s.gapAfterTable = 4; }), false},
      {"offset lies", With([](BmpLayout& s) { s.bitsOffsetDelta = -4; }), false},
      {"header of another size", With([](BmpLayout& s) { s.headerSize = 108; }), false},
      {"run-length compressed", With([](BmpLayout& s) { s.bitCount = 8, s.compression = BI_RLE8; }), false},
      {"top-down rows", With([](BmpLayout& s) { s.topDown = true; }), false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Scratch("case.bmp");
    ASSERT_TRUE(kr::test::WriteBmp(path, c.layout));
    // A new object for each case, since a refused load keeps the earlier picture and would make
    // IsValid true.
    CZetBmpProc bmp;
    ASSERT_EQ(bmp.LoadFromFile(path.c_str()), c.loads);
    if (!c.loads) {
      EXPECT_FALSE(bmp.IsValid());
      EXPECT_EQ(bmp.GetImageType(), 0);
      continue;
    }
    EXPECT_EQ(bmp.GetImageType(), CZetBmpProc::kFile);
    EXPECT_EQ(std::string(bmp.GetFileName()), path);
    EXPECT_EQ(bmp.Size(), CSize(5, 3));
    EXPECT_EQ(bmp.BitsPerPixel(), c.layout.bitCount);
    EXPECT_EQ(bmp.ScanWidth(), kr::test::BmpRowBytes(5, c.layout.bitCount));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) ASSERT_EQ(PixelOf(bmp, x, y), Expected(c.layout, x, y)) << x << "," << y;
  }
}

TEST(ZetBmpProcFile, RefusedLoadKeepsWhatWasLoaded) {
  std::string good = Scratch("good.bmp"), bad = Scratch("bad.bmp");
  ASSERT_TRUE(kr::test::WriteBmp(good, With([](BmpLayout&) {})));
  ASSERT_TRUE(kr::test::WriteBmp(bad, With([](BmpLayout& s) { s.claimRowsExtra = 100; })));
  CZetBmpProc bmp;
  ASSERT_TRUE(bmp.LoadFromFile(good.c_str()));
  // Two kinds of refusal, a header that claims too many rows and a file that does not exist, must
  // both leave the first picture and its name.
  EXPECT_FALSE(bmp.LoadFromFile(bad.c_str()));
  EXPECT_FALSE(bmp.LoadFromFile(Scratch("missing.bmp").c_str()));
  EXPECT_TRUE(bmp.IsValid());
  EXPECT_EQ(std::string(bmp.GetFileName()), good);
}

TEST(ZetBmpProcResource, LoadsByIdAndKeepsTheIdAsExtraInfo) {
  HINSTANCE lib = kr::widgetry::LibraryModule();
  CZetBmpProc bmp;
  EXPECT_FALSE(bmp.LoadFromResourceID(4242, lib));
  ASSERT_TRUE(bmp.LoadFromResourceID(IDB_ZET_MENU_IMAGES, lib));
  EXPECT_EQ(bmp.GetImageType(), CZetBmpProc::kResource);
  EXPECT_EQ(bmp.GetInAddInfo(), (DWORD)IDB_ZET_MENU_IMAGES);
  EXPECT_EQ(bmp.Size(), CSize(198, 9));
  EXPECT_EQ(bmp.BitsPerPixel(), 4);
  EXPECT_EQ(PixelOf(bmp, 0, 0), RGB(255, 0, 255));
  EXPECT_EQ(PixelOf(bmp, 3, 3), RGB(0, 0, 0));  // the top row of the first arrow
}

TEST(ZetBmpProcCreate, RefusesEmptySizesAndDepthsItCannotHold) {
  CZetBmpProc bmp;
  EXPECT_FALSE(bmp.Create(0, 10, 24));
  EXPECT_FALSE(bmp.Create(10, 0, 24));
  EXPECT_FALSE(bmp.Create(10, 10, 12));
  // After the refusals the object is still empty, and its queries answer with zero or an empty
  // rectangle.
  EXPECT_FALSE(bmp.IsValid());
  EXPECT_EQ(bmp.BitsPerPixel(), 0);
  EXPECT_TRUE(bmp.Rect().IsRectEmpty());
  ASSERT_TRUE(bmp.Create(CSize(10, 4), 8));
  EXPECT_EQ(bmp.GetImageType(), CZetBmpProc::kBlank);
  EXPECT_EQ(bmp.BitsPerPixel(), 8);
  // Rows are padded to a multiple of four bytes: 10 pixels of one byte are stored as 12.
  EXPECT_EQ(bmp.ScanWidth(), 12);
  EXPECT_EQ(CZetBmpProc::GetVersion(), 576u);
}

TEST(ZetBmpProcSave, EightBitsGiveAFullTableAndReloadToTheSamePixels) {
  // Grays, so that every pixel has its own entry whatever table the system picks.
  CZetBmpProc bmp;
  // The 24 grays are all different and fit a byte: y adds at most 21, less than the step of 40
  // between columns, and the largest is 5 * 40 + 3 * 7 = 221.
  Paint(bmp, 6, 4, [](int x, int y) { BYTE v = (BYTE)(x * 40 + y * 7); return RGB(v, v, v); });
  std::string path = Scratch("saved.bmp");
  ASSERT_TRUE(bmp.Save(path.c_str(), 8));
  EXPECT_EQ(std::string(bmp.GetFileName()), path);
  // Save converts the object as well as the file: it was painted at 24 bits and now holds 8.
  EXPECT_EQ(bmp.BitsPerPixel(), 8);

  std::string file = ReadAll(path);
  // 1078 is the 14-byte file header, the 40-byte info header and 256 table entries of 4 bytes.
  // Each row of 6 pixels is padded to 8 bytes, and there are 4 rows, 1110 bytes in all.
  ASSERT_EQ(file.size(), 1078u + 8 * 4);
  EXPECT_EQ(file.substr(0, 2), "BM");
  // A BMP file keeps its total size at byte 2, the offset of its pixels at byte 10 and the bits
  // per pixel at byte 28.
  EXPECT_EQ(kr::test::GetLe32(file, 2), file.size());
  EXPECT_EQ(kr::test::GetLe32(file, 10), 1078u);
  EXPECT_EQ(kr::test::GetLe16(file, 28), 8u);

  CZetBmpProc back;
  ASSERT_TRUE(back.LoadFromFile(path.c_str()));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelOf(back, x, y), PixelOf(bmp, x, y)) << x << "," << y;
  EXPECT_TRUE(back == bmp);
}

// Installed as the hook before the rename, its false answer makes Save fail at that step.
bool FailRename(const std::string&, const std::string&) { return false; }

TEST(ZetBmpProcSave, AFailedWriteKeepsTheOldFileAndTheOldName) {
  std::string old = Scratch("old.bmp"), target = Scratch("target.bmp");
  ASSERT_TRUE(kr::test::WriteBmp(old, With([](BmpLayout&) {})));
  ASSERT_TRUE(kr::test::WriteBmp(target, With([](BmpLayout& s) { s.bitCount = 4; })));
  const std::string before = ReadAll(target);
  CZetBmpProc bmp;
  ASSERT_TRUE(bmp.LoadFromFile(old.c_str()));

  kr::SetBeforeRenameHook(FailRename);
  EXPECT_FALSE(bmp.Save(target.c_str(), 24));
  EXPECT_FALSE(bmp.Save(target.c_str(), 0));
  // The hook is shared by the whole process; left in place it would also fail the good Save below
  // and those of later tests.
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(ReadAll(target), before);
  EXPECT_EQ(std::string(bmp.GetFileName()), old);

  EXPECT_FALSE(bmp.Save(target.c_str(), 12));
  CZetBmpProc blank;
  ASSERT_TRUE(blank.Create(2, 2, 24));
  EXPECT_FALSE(blank.Save());  // no name to write to
  ASSERT_TRUE(bmp.Save(target.c_str()));
  EXPECT_EQ(std::string(bmp.GetFileName()), target);
  // The target was written at 4 bits, so finding 24 here shows that the file was really replaced.
  EXPECT_EQ(kr::test::GetLe16(ReadAll(target), 28), 24u);
}

TEST(ZetBmpProcClipboard, RoundTripsAndRefusesAShortBlock) {
  CZetBmpProc bmp;
  Paint(bmp, 3, 2, [](int x, int y) { return RGB(x * 80, y * 120, 30); });
  ASSERT_TRUE(bmp.SaveToClipboard());
  CZetBmpProc back;
  ASSERT_TRUE(back.LoadFromClipboard());
  EXPECT_EQ(back.GetImageType(), CZetBmpProc::kClipboard);
  EXPECT_TRUE(back == bmp);

  // A block whose header claims rows that are not there.
  BITMAPINFOHEADER h{sizeof h, 3, 50, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Room for two rows of 12 bytes, 3 pixels of 3 bytes plus padding, against the 50 rows or 600
  // bytes that the header claims.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof h + 12 * 2);
  std::memcpy(GlobalLock(block), &h, sizeof h);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Once the clipboard accepts the block it belongs to the system, so the test must not free it.
  SetClipboardData(CF_DIB, block);
  CloseClipboard();
  EXPECT_FALSE(back.LoadFromClipboard());
  // The refused block leaves the picture from the first, good load.
  EXPECT_TRUE(back == bmp);
}

TEST(ZetBmpProcCopy, AreaOutsideTheSourceIsMovedToTheOriginAndCut) {
  CZetBmpProc src;
  Paint(src, 8, 6, [](int x, int y) { return RGB(x * 30, y * 40, 0); });
  // Where asked starts outside the source, it keeps its size and moves to the origin: (-3, -2, 2,
  // 2) is 5 x 4 and becomes (0, 0, 5, 4). Where it starts inside but runs over, it is cut: (6, 3,
  // 20, 30) ends at the source's 8 x 6.
  struct Case {
    CRect asked;
    CRect taken;
  } cases[] = {
      {CRect(2, 1, 5, 4), CRect(2, 1, 5, 4)},
      {CRect(-3, -2, 2, 2), CRect(0, 0, 5, 4)},
      {CRect(6, 3, 20, 30), CRect(6, 3, 8, 6)},
      {CRect(9, 9, 12, 11), CRect(0, 0, 3, 2)},
  };
  for (const Case& c : cases) {
    CRect asked = c.asked;
    CZetBmpProc part;
    ASSERT_TRUE(part.LoadFromObject(src, &asked));
    EXPECT_EQ(part.GetImageType(), CZetBmpProc::kCopy);
    ASSERT_EQ(part.Size(), c.taken.Size());
    // Matching the first and last pixels checks both the offset and the extent of the copy; right
    // and bottom are exclusive, hence the - 1 for the last one.
    EXPECT_EQ(PixelOf(part, 0, 0), PixelOf(src, c.taken.left, c.taken.top));
    EXPECT_EQ(PixelOf(part, part.Width() - 1, part.Height() - 1), PixelOf(src, c.taken.right - 1, c.taken.bottom - 1));
  }
  CZetBmpProc whole, twin;
  whole = (HBITMAP)src;
  twin = whole;
  EXPECT_EQ(whole.Size(), src.Size());
  EXPECT_EQ(PixelOf(whole, 7, 5), PixelOf(src, 7, 5));
  EXPECT_TRUE(twin == whole);
  // Shows that assignment copies the pixels: if twin shared the bitmap of whole, filling one would
  // change both and they would still be equal.
  twin.Fill(RGB(1, 2, 3), nullptr);
  EXPECT_TRUE(twin != whole);
}

const COLORREF kGround = RGB(0, 128, 0);
// Red and blue are equal here, so the value reads the same whichever of them comes first.
const COLORREF kKey = RGB(255, 0, 255);

// 4 x 2: magenta on the left half, red and blue on the right.
void KeyedFixture(CZetBmpProc& bmp) {
  Paint(bmp, 4, 2, [](int x, int y) { return x < 2 ? kKey : y == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
}

TEST(ZetBmpProcDraw, TransparentDrawingShowsTheGroundOrOnlyTheKey) {
  CZetBmpProc bmp;
  KeyedFixture(bmp);
  for (BOOL invert : {FALSE, TRUE}) {
    SCOPED_TRACE(invert);
    CZetBmpProc ground;
    Paint(ground, 10, 6, [](int, int) { return kGround; });
    ASSERT_TRUE(ground.CopyTran(bmp, kKey, 3, 2, nullptr, invert));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
        COLORREF image = inside ? PixelOf(bmp, x - 3, y - 2) : kGround;
        bool keyed = inside && image == kKey;
        // Plain drawing skips the key and inverted drawing shows nothing else. The image covers x
        // 3 to 6 and y 2 to 3: its key pixel at (3, 2) gives ground, or magenta when inverted, and
        // its red pixel at (5, 2) gives red, or ground when inverted.
        COLORREF want = !inside ? kGround : invert ? (keyed ? kKey : kGround) : (keyed ? kGround : image);
        ASSERT_EQ(PixelOf(ground, x, y), want) << x << "," << y;
      }
  }
}

TEST(ZetBmpProcDraw, TileRepeatsInsideTheRectangleAndCenterPlacesOnce) {
  CZetBmpProc bmp;
  Paint(bmp, 3, 2, [](int x, int y) { return RGB(x * 100, y * 100, 50); });
  CZetBmpProc ground;
  Paint(ground, 12, 8, [](int, int) { return kGround; });
  // At 7 x 5 the area is no multiple of the 3 x 2 tile. Tiles start at x 1, 4 and 7, so the last
  // column and row of tiles are cut and must not spill over the edge.
  CRect area(1, 1, 8, 6);
  ASSERT_TRUE(ground.CopyTranTile(bmp, &area, kKey));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(PixelOf(ground, x, y), area.PtInRect(CPoint(x, y)) ? PixelOf(bmp, (x - 1) % 3, (y - 1) % 2) : kGround)
          << x << "," << y;

  // From here ground stays selected in dc, so its pixels are read through dc; PixelOf could not
  // select it a second time.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, (HBITMAP)ground);
  CDC* cdc = CDC::FromHandle(dc);
  CRect centre(0, 0, 8, 6);
  ASSERT_TRUE(bmp.DrawCenter(*cdc, &centre));
  EXPECT_EQ(GetPixel(dc, 3, 2), PixelOf(bmp, 0, 0));  // left 4 - 3/2, top 3 - 2/2
  EXPECT_EQ(GetPixel(dc, 5, 3), PixelOf(bmp, 2, 1));
  EXPECT_FALSE(bmp.DrawTile(*cdc, nullptr));
  // Left equals right, so the rectangle has height but no width and must be refused like a missing
  // one.
  CRect empty(4, 4, 4, 9);
  EXPECT_FALSE(bmp.DrawCenter(*cdc, &empty));
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(ZetBmpProcEdit, ReSetColorChangesOnlyTheOldColour) {
  CZetBmpProc bmp;
  KeyedFixture(bmp);
  CZetBmpProc before;
  // ReSetColor changes the bitmap in place, so the old pixels are kept here for comparison.
  before = bmp;
  ASSERT_TRUE(bmp.ReSetColor(kKey, RGB(10, 20, 30)));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      COLORREF was = PixelOf(before, x, y);
      EXPECT_EQ(PixelOf(bmp, x, y), was == kKey ? RGB(10, 20, 30) : was) << x << "," << y;
    }
}

TEST(ZetBmpProcRegion, LeavesOutThePixelsOfTheColourAsStored) {
  CZetBmpProc bmp;
  KeyedFixture(bmp);  // magenta | red over blue
  // The colour is read as 0xRRGGBB, unlike a COLORREF. Leaving out blue removes the right half of
  // the lower row, which gives the whole row (0, 0, 4, 1) and the half row (0, 1, 2, 2).
  // Neighbouring rows with the same span join, so a colour that is not in the picture gives one
  // rectangle.
  struct Case {
    COLORREF clr;
    std::vector<RECT> rects;
  } cases[] = {
      // Stored order: 0x0000FF is blue, so the red row stays in.
      {0x0000FF, {{0, 0, 4, 1}, {0, 1, 2, 2}}},
      {0xFF0000, {{0, 0, 2, 1}, {0, 1, 4, 2}}},
      {0xFF00FF, {{2, 0, 4, 2}}},
      {0x123456, {{0, 0, 4, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clr);
    HRGN rgn = bmp.ExportRegion(c.clr);
    ASSERT_NE(rgn, nullptr);
    EXPECT_TRUE(SameRects(RectsOf(rgn), c.rects));
    // The caller owns the region it is given and has to delete it.
    DeleteObject(rgn);
  }
  CZetBmpProc plain;
  Paint(plain, 5, 5, [](int, int) { return RGB(7, 8, 9); });
  // When every pixel has the colour the result is a valid but empty region, which callers can tell
  // from the null given for an object without a bitmap.
  HRGN none = plain.ExportRegion(0x070809);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(RectsOf(none).empty());
  DeleteObject(none);
  CZetBmpProc invalid;
  EXPECT_EQ(invalid.ExportRegion(0), nullptr);
}

TEST(ZetBmpProcRegion, ManyRunsGiveTheSameRegionAsOneBuiltRunByRun) {
  // 200 runs a row over 11 rows: more than one batch of rectangles.
  const int w = 400, h = 11;
  CZetBmpProc bmp;
  Paint(bmp, w, h, [](int x, int y) { return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
  // CombineRgn needs an existing region as its destination, so the union starts from an empty one.
  HRGN expected = CreateRectRgn(0, 0, 0, 0);
  // White pixels are those where x + y is odd, so even rows start at x = 1 and odd rows at x = 0.
  for (int y = 0; y < h; ++y)
    for (int x = (y + 1) % 2; x < w; x += 2) {
      HRGN run = CreateRectRgn(x, y, x + 1, y + 1);
      CombineRgn(expected, expected, run, RGN_OR);
      DeleteObject(run);
    }
  HRGN got = bmp.ExportRegion(0x000000);
  ASSERT_NE(got, nullptr);
  std::vector<RECT> rects = RectsOf(got);
  // 200 single-pixel runs on each of 11 rows. The runs shift by one from row to row, so none can
  // join with those above or below.
  EXPECT_EQ(rects.size(), 2200u);
  EXPECT_TRUE(SameRects(rects, RectsOf(expected)));
  DeleteObject(got);
  DeleteObject(expected);
}

}  // namespace
