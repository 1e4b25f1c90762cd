// The screen, font, arrow, window-picture and menu tools of CKqTools.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KqTools.h"
#include "kr/recording_dc.h"
#include "kr/paths.h"
#include "kr/test/bytes.h"
#include "kr_test_support.h"

namespace {

std::string ReadAll(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Native(const CString& winPath) {
  std::string native;
  // An ASSERT cannot be used in a function that returns a value, so a path that fails to resolve
  // marks the test as failed and goes on with what it has.
  EXPECT_TRUE(kr::ResolvePath(winPath, &native));
  return native;
}

TEST(ScreenTools, ScreenAndSystemFamily) {
  // A width of exactly 800 still counts as small.
  EXPECT_EQ(CKqTools::IsScreenLess800(), ::GetSystemMetrics(SM_CXSCREEN) <= 800 ? 1 : 0);
  EXPECT_EQ(CKqTools::IsWindowsVer(0), 1);
  EXPECT_EQ(CKqTools::IsWindowsVer(1), 0);
  EXPECT_EQ(CKqTools::IsWindowsVer(2), 0);
}

TEST(ScreenTools, CreateFontFromFaceSizeAndStyleBits) {
  // A LOGFONTA face holds 31 bytes and the terminator, so 40 characters have to be cut.
  const std::string longFace(40, 'F');
  // 16 double-byte characters: 32 bytes, one more than the face holds.
  std::string wideFace;
  for (int i = 0; i < 16; ++i) wideFace += "宋";
  // A null wantFace leaves the name to the checks after the loop. Without a face the size and
  // style are ignored too: 30 with bold bits still gives height 16 and normal weight.
  const struct {
    const char* face;
    int size, style;
    const char* wantFace;
    LONG height, weight;
    BYTE italic, underline;
  } cases[] = {
      {nullptr, 30, 2 | 4, "宋体", -16, FW_NORMAL, 0, 0},  // the default, whatever was asked
      {"", 30, 8, "宋体", -16, FW_NORMAL, 0, 0},
      {"Arial", 12, 2, "Arial", -12, FW_BOLD, 0, 0},
      {"Arial", 12, 4 | 8, "Arial", -12, FW_NORMAL, 1, 1},
      {"Arial", 12, 1 | 16, "Arial", -12, FW_NORMAL, 0, 0},  // other bits mean nothing
      {longFace.c_str(), 9, 0, nullptr, -9, FW_NORMAL, 0, 0},
      {wideFace.c_str(), 9, 0, nullptr, -9, FW_NORMAL, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face ? c.face : "(null)");
    CFont* font = CKqTools::CreateFontA(const_cast<char*>(c.face), c.size, c.style);
    ASSERT_NE(font, nullptr);
    LOGFONTA lf{};
    ASSERT_TRUE(font->GetLogFont(&lf));
    // A negative height asks for the size of the characters themselves, without the internal
    // leading of the cell.
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(lf.lfUnderline, c.underline);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    if (c.wantFace) { EXPECT_STREQ(lf.lfFaceName, c.wantFace); }
    // The caller owns the font that CreateFontA returns.
    delete font;
  }
  CFont* cut = CKqTools::CreateFontA(const_cast<char*>(longFace.c_str()), 9, 0);
  LOGFONTA lf{};
  cut->GetLogFont(&lf);
  EXPECT_EQ(std::string(lf.lfFaceName), longFace.substr(0, 31));
  delete cut;
  CFont* wide = CKqTools::CreateFontA(const_cast<char*>(wideFace.c_str()), 9, 0);
  wide->GetLogFont(&lf);
  // Cutting at 31 bytes would split the sixteenth character, so 15 whole ones, 30 bytes, are left.
  EXPECT_EQ(std::string(lf.lfFaceName), wideFace.substr(0, 30)) << "never half a character";
  delete wide;
}

TEST(ScreenTools, DrawArrowOutlinesAndFillsTheTriangle) {
  // An even box (16 x 20: middle 18, 30) and an odd one (15 x 17: middle 17, 28).
  const CRect even(10, 20, 26, 40), odd(10, 20, 25, 37);
  // The first or the lone middle vertex is the tip: direction 0 points up, 1 down, 2 left and 3
  // right. Middles round down, as in (10 + 25) / 2 = 17 and (20 + 37) / 2 = 28 for the odd box.
  const struct {
    CRect box;
    char dir;
    std::vector<long long> outline;  // x, y of each vertex, the first repeated
  } cases[] = {
      {even, 0, {18, 20, 10, 40, 26, 40, 18, 20}}, {even, 1, {10, 20, 26, 20, 18, 40, 10, 20}},
      {even, 2, {10, 30, 26, 40, 26, 20, 10, 30}}, {even, 3, {10, 20, 10, 40, 26, 30, 10, 20}},
      {odd, 0, {17, 20, 10, 37, 25, 37, 17, 20}},  {odd, 1, {10, 20, 25, 20, 17, 37, 10, 20}},
      {odd, 2, {10, 28, 25, 37, 25, 20, 10, 28}},  {odd, 3, {10, 20, 10, 37, 25, 28, 10, 20}},
  };
  const COLORREF fill = RGB(200, 30, 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << (int)c.dir << " box " << c.box.Width());
    // A new recorder for each case, so the calls counted below belong to this arrow alone.
    kr::gdi::RecordingDC rec(64, 64);
    CDC* dc = CDC::FromHandle(rec.hdc());
    DrawArrow(dc, c.box, 0, fill, c.dir);
    auto lines = rec.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].ints, c.outline);
    EXPECT_EQ(rec.Count("FillRgn"), 1u);
    // The centroid lies well inside every one of these triangles.
    int cx = (int)((c.outline[0] + c.outline[2] + c.outline[4]) / 3);
    // For the even box and direction 0 this is the point (18, 33), from (18 + 10 + 26) / 3 and (20
    // + 40 + 40) / 3.
    int cy = (int)((c.outline[1] + c.outline[3] + c.outline[5]) / 3);
    EXPECT_EQ(::GetPixel(rec.hdc(), cx, cy), fill);
  }

  kr::gdi::RecordingDC rec(64, 64);
  const COLORREF before = ::GetPixel(rec.hdc(), 15, 30);
  // Directions outside 0 to 3 must draw nothing; the pixel compared before and after lies inside
  // the box.
  for (char dir : {(char)4, (char)-1, (char)100}) DrawArrow(CDC::FromHandle(rec.hdc()), even, 0, fill, dir);
  EXPECT_TRUE(rec.Calls().empty());
  EXPECT_EQ(::GetPixel(rec.hdc(), 15, 30), before);
  // A missing DC has nothing to check afterwards; the call just has to return.
  DrawArrow(nullptr, even, 0, fill, 0);
}

// A 5 x 3 bitmap with a known colour at each corner.
HBITMAP Corners() {
  HDC screen = ::GetDC(NULL);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would pass that
  // format on.
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 5, 3);
  ::ReleaseDC(NULL, screen);
  HDC dc = ::CreateCompatibleDC(NULL);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::SetPixel(dc, 0, 0, RGB(255, 0, 0));
  ::SetPixel(dc, 4, 0, RGB(0, 255, 0));
  ::SetPixel(dc, 0, 2, RGB(0, 0, 255));
  ::SetPixel(dc, 4, 2, RGB(1, 2, 3));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // The bitmap was selected out of its DC above, so the caller, who now owns it, can select it
  // elsewhere.
  return bmp;
}

// Returning false from the hook breaks off a write at the moment before the finished file takes
// its final name.
bool StopBeforeRename(const std::string&, const std::string&) { return false; }

TEST(ScreenTools, DdbToDibAndWriteDibMakeABmpFile) {
  CBitmap bitmap;
  bitmap.Attach(Corners());
  EXPECT_EQ(CKqTools::DDBToDIB(bitmap, 3, NULL), (HANDLE)NULL) << "bit fields are refused";

  HANDLE dib = CKqTools::DDBToDIB(bitmap, BI_RGB, NULL);
  ASSERT_NE(dib, (HANDLE)NULL);
  const SIZE_T blockSize = ::GlobalSize(dib);
  // A 40-byte header and three rows of five 4-byte pixels, 100 bytes; rows of 32-bit pixels need
  // no padding.
  ASSERT_EQ(blockSize, 40u + 5 * 4 * 3);
  const auto* block = static_cast<const BYTE*>(::GlobalLock(dib));
  BITMAPINFOHEADER h;
  std::memcpy(&h, block, sizeof h);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 5);
  EXPECT_EQ(h.biHeight, 3);
  EXPECT_EQ(h.biBitCount, 32);
  EXPECT_EQ(h.biSizeImage, 60u);
  // Bottom-up rows straight after the header, blue first.
  const BYTE* bottomLeft = block + 40;
  // The lower left corner was set to blue, and it comes first in the block.
  EXPECT_EQ(bottomLeft[0], 255);
  EXPECT_EQ(bottomLeft[2], 0);
  // The top row is the last of three, two rows of 20 bytes further on. Its left pixel is red,
  // which is the third byte of a pixel.
  const BYTE* topLeft = block + 40 + 2 * 20;
  EXPECT_EQ(topLeft[2], 255);
  // Copied while the block is still locked, for the comparison with the file.
  const std::string blockBytes(reinterpret_cast<const char*>(block), blockSize);
  ::GlobalUnlock(dib);

  const CString path = CString(kr::test::TestRoot().c_str()) + "\\shot.bmp";
  ASSERT_EQ(CKqTools::WriteDIB(path, dib), 1);
  const std::string file = ReadAll(Native(path));
  // The file is the block with a 14-byte file header in front, 114 bytes. The pixels therefore
  // start at 14 + 40 = 54, the offset checked below.
  ASSERT_EQ(file.size(), blockSize + 14);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(kr::test::GetLe32(file, 2), blockSize + 14);
  EXPECT_EQ(kr::test::GetLe32(file, 6), 0u);
  EXPECT_EQ(kr::test::GetLe32(file, 10), 54u);
  EXPECT_EQ(file.substr(14), blockBytes);

  // A write that does not complete leaves the old picture whole.
  kr::SetBeforeRenameHook(StopBeforeRename);
  // A block of another size and content, so that a replaced or damaged picture would show in the
  // comparison.
  HANDLE other = ::GlobalAlloc(GMEM_FIXED, 40 + 4);
  std::memset(::GlobalLock(other), 0, 44);
  ::GlobalUnlock(other);
  EXPECT_EQ(CKqTools::WriteDIB(path, other), 0);
  // The hook stays set for the whole process, so it has to be removed before the next write.
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(ReadAll(Native(path)), file);

  EXPECT_EQ(CKqTools::WriteDIB(path, NULL), 0);
  // The block is still usable after the earlier writes: WriteDIB leaves it to the caller, who
  // frees it at the end.
  EXPECT_EQ(CKqTools::WriteDIB(CString(kr::test::TestRoot().c_str()) + "\\no\\such\\folder\\x.bmp", dib), 0);
  ::GlobalFree(other);
  ::GlobalFree(dib);
}

TEST(ScreenTools, WriteWindowToDibSavesTheClientAreaOrSaysItCouldNot) {
  // A popup without a border has a client area as large as the window, so the picture is exactly
  // 30 by 20.
  HWND hwnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 30, 20, NULL, NULL, NULL, NULL);
  ASSERT_NE(hwnd, (HWND)NULL);
  HDC dc = ::GetDC(hwnd);
  RECT all{0, 0, 30, 20};
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  ::FillRect(dc, &all, red);
  ::DeleteObject(red);
  ::ReleaseDC(hwnd, dc);
  CWnd* wnd = CWnd::FromHandle(hwnd);

  const CString path = CString(kr::test::TestRoot().c_str()) + "\\window.bmp";
  ASSERT_EQ(CKqTools::WriteWindowToDIB(path, wnd), 1);
  const std::string file = ReadAll(Native(path));
  ASSERT_EQ(file.size(), 14u + 40 + 30 * 20 * 4);
  EXPECT_EQ(kr::test::GetLe32(file, 14 + 4), 30u);
  EXPECT_EQ(kr::test::GetLe32(file, 14 + 8), 20u);
  // The pixels start at 54 and the red byte is the third of each. The whole area is red, so the
  // order of the rows does not matter here.
  EXPECT_EQ((BYTE)file[54 + 2], 255) << "red in the first pixel";

  EXPECT_EQ(CKqTools::WriteWindowToDIB(CString(kr::test::TestRoot().c_str()) + "\\missing\\w.bmp", wnd), 0);
  EXPECT_EQ(CKqTools::WriteWindowToDIB(path, NULL), 0);
  ::DestroyWindow(hwnd);
}

TEST(ScreenTools, DelMenuUIItemTrimsFromTheEnd) {
  // first is the index from which items are removed. With 5 items and first 3 the items 3 and 4
  // go, which makes 2; a first at or past the end removes nothing, and 0 empties the menu.
  const struct {
    int items, first, deleted;
  } cases[] = {{5, 3, 2}, {5, 7, 0}, {5, 5, 0}, {5, 0, 5}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " from " << c.first);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The ids count up from 100, so the id at position 0 shows which end was trimmed.
    for (int i = 0; i < c.items; ++i) menu.AppendMenu(MF_STRING, 100 + i, "item");
    EXPECT_EQ(CKqTools::DelMenuUIItem(&menu, c.first), c.deleted);
    EXPECT_EQ(menu.GetMenuItemCount(), c.items - c.deleted);
    if (c.items - c.deleted > 0) { EXPECT_EQ(menu.GetMenuItemID(0), 100u) << "the first items stay"; }
  }
  EXPECT_EQ(CKqTools::DelMenuUIItem(nullptr, 0), 0);
}

}  // namespace
