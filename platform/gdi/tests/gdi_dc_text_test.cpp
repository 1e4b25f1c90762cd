// Text and printing through real device contexts: a memory DC on a DIB section, and a
// printer DC from CreateDC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "kr_test_support.h"
#include "win/wingdi.h"

namespace {

// A memory DC drawing into a top-down 32-bpp DIB section, cleared to white.
struct MemSurface {
  int w, h;
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ oldBm = nullptr;
  // Points into memory that belongs to the DIB section, so it is valid until bm is deleted. Rows
  // are w pixels apart with no padding, since 32-bit rows are DWORD-aligned at any width.
  uint32_t* bits = nullptr;
  MemSurface(int w_, int h_) : w(w_), h(h_) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // The negative height puts row 0 at the top, which lets at() index with y * w + x. A positive
    // one would turn the surface upside down for at() and ink().
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    oldBm = SelectObject(dc, bm);
    std::fill(bits, bits + (size_t)w * h, 0xFFFFFFu);
  }
  // The first bitmap goes back into the DC before anything is deleted, because GDI does not delete
  // a bitmap that is still selected.
  ~MemSurface() {
    SelectObject(dc, oldBm);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  // The top byte is masked off: it carries no colour in a BI_RGB pixel, and drawing may leave
  // something in it.
  uint32_t at(int x, int y) const { return bits[(size_t)y * w + x] & 0xFFFFFF; }
  // Bounding box of pixels that are not `bg`; right/bottom exclusive.
  RECT ink(uint32_t bg = 0xFFFFFF) const {
    // Starts inside out so that the first differing pixel sets all four sides. A blank surface
    // keeps left = w and right = 0, so callers test left < right to tell ink from none.
    RECT r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) != bg) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          // The + 1 makes the far sides exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  int inkedRows(int x0, int x1) const {
    int n = 0;
    for (int y = 0; y < h; ++y) {
      bool any = false;
      for (int x = x0; x < x1 && !any; ++x) any = at(x, y) != 0xFFFFFF;
      n += any;
    }
    return n;
  }
};

// A negative height asks for that character height, a positive one for a cell height that includes
// internal leading. The caller deletes the font, after selecting it out of its DC.
HFONT MakeFont(const char* face, int height, BYTE pitch = DEFAULT_PITCH) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfPitchAndFamily = pitch;
  // At most LF_FACESIZE - 1 bytes are copied into the zeroed struct, so a long name still ends in
  // a NUL.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// The length passed is in bytes, so a double-byte character counts as two. A failed call is
// reported as a test failure, but the helper still returns and the test goes on.
SIZE Extent(HDC dc, const std::string& s) {
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &sz));
  return sz;
}

TEST(DcText, TextOutInksInsideTheExtentAndCellsAreSixAndTwelve) {
  struct Case {
    const char* face;
    BYTE pitch;
  } faces[] = {{"宋体", DEFAULT_PITCH}, {"新宋体", DEFAULT_PITCH}, {"Fixedsys", DEFAULT_PITCH},
               {"Courier New", FIXED_PITCH}, {"黑体", FIXED_PITCH}};
  const char* texts[] = {"Hello, 600036", "行情报价", "深证A股"};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.face);
    MemSurface s(240, 40);
    HFONT font = MakeFont(f.face, -12, f.pitch);
    HGDIOBJ old = SelectObject(s.dc, font);
    EXPECT_EQ(Extent(s.dc, "A").cx, 6);
    EXPECT_EQ(Extent(s.dc, "W").cx, 6);
    EXPECT_EQ(Extent(s.dc, "中").cx, 12);
    // Mixed widths add up without extra spacing: 12 + 6 + 12 + 6 = 36.
    EXPECT_EQ(Extent(s.dc, "中A国1").cx, 36);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(s.dc, &tm));
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmMaxCharWidth, 12);
    int widths[2] = {};
    // The range 'a' to 'b' is inclusive, so the call fills two entries and the array needs both.
    ASSERT_TRUE(GetCharWidthA(s.dc, 'a', 'b', widths));
    EXPECT_EQ(widths[0], 6);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(0, 0, 0));
    for (const char* t : texts) {
      SCOPED_TRACE(t);
      std::fill(s.bits, s.bits + (size_t)s.w * s.h, 0xFFFFFFu);
      // An origin away from the edges leaves room for stray ink to the left of or above the text
      // to show.
      const int x = 7, y = 9;
      ASSERT_TRUE(TextOutA(s.dc, x, y, t, (int)std::strlen(t)));
      SIZE ext = Extent(s.dc, t);
      EXPECT_EQ(ext.cy, tm.tmHeight);
      RECT ink = s.ink();
      // Must come before the bounds below, because the inside-out box of a blank surface would
      // pass several of them.
      ASSERT_LT(ink.left, ink.right) << "nothing drawn";
      EXPECT_GE(ink.left, x);
      EXPECT_GE(ink.top, y);
      EXPECT_LE(ink.right, x + ext.cx);
      EXPECT_LE(ink.bottom, y + ext.cy);
      // Twelve is the widest cell. For the four double-byte characters the extent is 48, so ink
      // has to end after 7 + 48 - 12 = 43 and no later than 55.
      EXPECT_GT(ink.right, x + ext.cx - 12);  // the last character was drawn too
    }
    SelectObject(s.dc, old);
    DeleteObject(font);
  }
}

TEST(DcText, ExtTextOutOpaqueAndClipped) {
  MemSurface s(100, 30);
  HFONT font = MakeFont("宋体", -12);
  SelectObject(s.dc, font);
  SetBkColor(s.dc, RGB(0, 0, 255));
  SetTextColor(s.dc, RGB(255, 0, 0));
  // Opaque: the whole rectangle takes the background colour, even where text is short.
  RECT box{10, 5, 60, 25};
  ASSERT_TRUE(ExtTextOutA(s.dc, 12, 7, ETO_OPAQUE, &box, "ab", 2, nullptr));
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      if (!in) {
        // An opaque fill must stop at the box, whose right and bottom sides are exclusive.
        ASSERT_EQ(s.at(x, y), 0xFFFFFFu) << x << "," << y;
      } else if (x >= 12 + 12 || y < 7) {
        // Checked just where no glyph can be: right of the two 6-pixel cells that start at 12, or
        // above the text's top at 7. The pixel reads 0x0000FF because blue is its low byte,
        // whereas a COLORREF keeps red there.
        ASSERT_EQ(s.at(x, y), 0x0000FFu) << x << "," << y;
      }
    }
  // Clipped: nothing lands outside the rectangle though the text runs past it.
  std::fill(s.bits, s.bits + (size_t)s.w * s.h, 0xFFFFFFu);
  // In opaque mode the character cells would be filled with blue and ink() would count that as
  // drawn text.
  SetBkMode(s.dc, TRANSPARENT);
  RECT clip{0, 0, 15, 30};
  // Six bytes are three characters, 36 pixels wide, so the clip at 15 cuts through the second one.
  ASSERT_TRUE(ExtTextOutA(s.dc, 0, 5, ETO_CLIPPED, &clip, "中文字", 6, nullptr));
  RECT ink = s.ink();
  ASSERT_LT(ink.left, ink.right);
  EXPECT_LE(ink.right, 15);
  // lpDx places each character where the caller says.
  std::fill(s.bits, s.bits + (size_t)s.w * s.h, 0xFFFFFFu);
  // With these advances the second letter's cell runs from 30 to 36; with the font's own it would
  // end at 12.
  INT dx[] = {30, 30};
  ASSERT_TRUE(ExtTextOutA(s.dc, 0, 5, 0, nullptr, "ll", 2, dx));
  ink = s.ink();
  EXPECT_GE(ink.right, 30);
  EXPECT_LE(ink.right, 36);
  // Selecting a stock font releases the test's font so that it can be deleted. Stock objects need
  // no deletion.
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(DcText, DrawTextCalcRectWrapsWhereTheExtentSaysAndDrawsThoseLines) {
  MemSurface s(200, 120);
  HFONT font = MakeFont("宋体", -12);
  SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  TEXTMETRICA tm{};
  GetTextMetricsA(s.dc, &tm);
  const int lh = tm.tmHeight;
  // Widths follow from 6-pixel and 12-pixel cells. "alpha beta" is 10 * 6 = 60, which fits in 66
  // but not in 59. Four of the seven double-byte characters fill 48. "abc中文" needs 18 + 24 = 42,
  // more than 40, so it breaks before the last character and the widest line is 18 + 12 = 30.
  struct Case {
    const char* text;
    int width;
    int lines;
    int widest;  // of the wrapped lines, by GetTextExtentPoint32
  } cases[] = {
      {"alpha beta gamma", 66, 2, 60},       // "alpha beta" | "gamma"
      {"alpha beta gamma", 59, 3, 30},       // one word a line
      {"上海证券交易所", 48, 2, 48},          // between double-byte characters
      {"abc中文", 40, 2, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The rectangle starts with no height, so the bottom checked below has to come from the
    // measurement.
    RECT rc{10, 10, 10 + c.width, 10};
    // With DT_CALCRECT nothing is drawn: the call returns the text height and pulls the right side
    // in to the widest line. The length -1 means the text ends at its NUL.
    int h = DrawTextA(s.dc, c.text, -1, &rc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, lh * c.lines);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 10);
    EXPECT_EQ(rc.right, 10 + c.widest);
    EXPECT_EQ(rc.bottom, 10 + lh * c.lines);
    // Drawing into that rectangle inks the same number of lines, inside it.
    std::fill(s.bits, s.bits + (size_t)s.w * s.h, 0xFFFFFFu);
    // Uses the original width, not the measured one, so the wrapping decision is the same. The
    // extra height keeps the last line from being cut.
    RECT draw{10, 10, 10 + c.width, 110};
    EXPECT_EQ(DrawTextA(s.dc, c.text, -1, &draw, DT_WORDBREAK), lh * c.lines);
    RECT ink = s.ink();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, rc.right);
    EXPECT_LE(ink.bottom, rc.bottom);
    // The upper bounds alone would also hold if a line were missing, so ink must reach into the
    // last line's band.
    EXPECT_GT(ink.bottom, rc.bottom - lh);  // the last line is there
  }
  // Without DT_CALCRECT nothing changes the rectangle; single line with ellipsis stays inside.
  std::fill(s.bits, s.bits + (size_t)s.w * s.h, 0xFFFFFFu);
  RECT one{0, 0, 40, 20};
  // Twelve letters need 72 pixels and 40 are given, so the text has to be shortened.
  DrawTextA(s.dc, "abcdefghijkl", -1, &one, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(one.right, 40);
  EXPECT_LE(s.ink().right, 40);
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// Opened in binary so that PDF bytes arrive unchanged. A file that cannot be opened gives an empty
// string, for which PageTreeCount answers -1.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Searches the raw bytes for a page tree and returns its page count, or -1 if none is found.
// Dictionary keys have no fixed order, so both are tried, and [^>] keeps a match from running past
// the end of one dictionary into another.
int PageTreeCount(const std::string& pdf) {
  std::smatch m;
  if (std::regex_search(pdf, m, std::regex(R"(/Type\s*/Pages[^>]*?/Count\s+(\d+))"))) return std::stoi(m[1]);
  if (std::regex_search(pdf, m, std::regex(R"(/Count\s+(\d+)[^>]*?/Type\s*/Pages\b)"))) return std::stoi(m[1]);
  return -1;
}

TEST(Printing, TwoPageJobThroughCreateDC) {
  HDC dc = CreateDCA("WINSPOOL", "报表打印机", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  // Millimetres to pixels at 600 dpi in integers, multiplying before dividing: 210 * 6000 / 254
  // truncates to 4960, and the height to 7015.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 210 * 600 * 10 / 254);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 297 * 600 * 10 / 254);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);

  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "日报";
  ASSERT_GT(StartDocA(dc, &di), 0);
  EXPECT_EQ(StartDocA(dc, &di), SP_ERROR);  // one job at a time
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    // An open page has to be ended before another can start; the failed call must leave the first
    // page usable.
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    Rectangle(dc, 600, 600, 1200, 1200 + page * 300);
    TextOutA(dc, 600, 1500, "第一页", 6);
    ASSERT_GT(EndPage(dc), 0);
  }
  // The loop has already ended its second page, so there is no page left to end.
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  ASSERT_GT(EndDoc(dc), 0);
  std::string path = kr::LastPrintFile(dc);
  ASSERT_FALSE(path.empty());
  // Read after EndDoc has finished the job and before DeleteDC makes the DC forget the path.
  std::string pdf = ReadAll(path);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(PageTreeCount(pdf), 2);
  ASSERT_TRUE(DeleteDC(dc));
  // The printer and its page went with the DC.
  EXPECT_STREQ(kr::LastPrintFile(dc), "");
  // The deleted handle is used on purpose: a stale DC must give an error result.
  EXPECT_EQ(StartPage(dc), SP_ERROR);

  // Other drivers still give display information DCs.
  HDC disp = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(disp, nullptr);
  EXPECT_EQ(GetDeviceCaps(disp, TECHNOLOGY), DT_RASDISPLAY);
  DeleteDC(disp);
}

TEST(Printing, DeletingADcMidJobDropsThePartialFile) {
  // The lower-case driver name has to reach the printer as well, or StartDocA below would not
  // succeed.
  HDC dc = CreateDCA("winspool", "p", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "partial";
  const std::string path = kr::test::TestRoot() + "/partial-test.pdf";
  // Points into path, which therefore has to outlive the StartDocA call.
  di.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  // Neither EndPage nor EndDoc has run, so the deletion itself has to abandon the job.
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace

namespace {

// Output function for GrayStringA. It draws in the coordinates of the DC it is handed, where (0,
// 0) stands for the string's origin, and TRUE reports success.
BOOL CALLBACK DrawBar(HDC dc, LPARAM, int) {
  RECT r{2, 2, 6, 4};
  FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  return TRUE;
}

}  // namespace

TEST(DcText, GrayStringInksTheShapeWithTheBrushAndLeavesTheRest) {
  MemSurface s(60, 30);
  HFONT f = MakeFont("SimSun", 12);
  HGDIOBJ old = SelectObject(s.dc, f);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  // Text of its own extent at (10, 5): only grey ink, inside the extent.
  ASSERT_TRUE(GrayStringA(s.dc, grey, nullptr, (LPARAM) "AB", 0, 10, 5, 0, 0));
  // With no output function the data is taken as a string; a count of 0 means its length is found
  // from the NUL, and zero sizes mean it is measured.
  RECT ink = s.ink();
  SIZE ext = Extent(s.dc, "AB");
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 10 + ext.cx);
  EXPECT_LE(ink.bottom, 5 + ext.cy);
  EXPECT_LT(ink.left, ink.right);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) ASSERT_TRUE(s.at(x, y) == 0xFFFFFF || s.at(x, y) == 0x808080) << x << "," << y;

  // The caller's output function, clipped to the given size; no brush: the grey-text colour.
  MemSurface t(30, 30);
  ASSERT_TRUE(GrayStringA(t.dc, nullptr, DrawBar, 0, 0, 20, 20, 4, 3));
  RECT bar = t.ink();
  // The origin 20 plus the bar's offset 2 gives 22. The bar would end at 26 and 24, but the 4 by 3
  // size cuts it at 24 and 23.
  EXPECT_EQ(bar.left, 22);
  EXPECT_EQ(bar.top, 22);
  EXPECT_EQ(bar.right, 24);  // the function's 4-wide bar is cut at the width
  EXPECT_EQ(bar.bottom, 23);
  COLORREF g = GetSysColor(COLOR_GRAYTEXT);
  // Swaps red and blue, since COLORREF and the surface's pixels store them at opposite ends.
  EXPECT_EQ(t.at(22, 22), (uint32_t)(GetRValue(g) << 16 | GetGValue(g) << 8 | GetBValue(g)));
  // A function without a size cannot be measured.
  EXPECT_FALSE(GrayStringA(t.dc, nullptr, DrawBar, 0, 0, 0, 0, 0, 0));
  SelectObject(s.dc, old);
  DeleteObject(f);
  DeleteObject(grey);
}

TEST(Printing, OldEscapesDriveAJobOnPrintersOnly) {
  HDC dc = kr::CreatePrinterDC("报表打印机", 210, 297, 40);
  ASSERT_NE(dc, nullptr);
  // QUERYESCSUPPORT reads the code to ask about through its input pointer, so the code is passed
  // by address with its size.
  auto supported = [&](HDC h, int code) { return Escape(h, QUERYESCSUPPORT, sizeof code, (LPCSTR)&code, nullptr); };
  for (int code : {NEWFRAME, STARTDOC, ENDDOC, GETPHYSPAGESIZE, QUERYESCSUPPORT}) EXPECT_EQ(supported(dc, code), 1) << code;
  EXPECT_EQ(supported(dc, 4096), 0);
  // An unsupported escape answers 0 when called, in line with what the query said.
  EXPECT_EQ(Escape(dc, 4096, 0, nullptr, nullptr), 0);
  POINT page{};
  ASSERT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page), 1);
  EXPECT_EQ(page.x, GetDeviceCaps(dc, PHYSICALWIDTH));
  EXPECT_EQ(page.y, GetDeviceCaps(dc, PHYSICALHEIGHT));
  ASSERT_EQ(Escape(dc, STARTDOC, 4, "周报", nullptr), 1);
  // STARTDOC opens the job but no page; NEWFRAME below needs one to finish.
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);  // page one out, page two begun
  // Ends the page that NEWFRAME began, which makes the second of the two pages counted below.
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  EXPECT_EQ(PageTreeCount(ReadAll(kr::LastPrintFile(dc))), 2);
  DeleteDC(dc);

  HDC disp = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(supported(disp, QUERYESCSUPPORT), 1);
  // A display DC knows the query itself but none of the job escapes tried here, so callers can use
  // the query to tell the two apart.
  EXPECT_EQ(supported(disp, NEWFRAME), 0);
  EXPECT_EQ(Escape(disp, GETPHYSPAGESIZE, 0, nullptr, &page), 0);
  DeleteDC(disp);
}
