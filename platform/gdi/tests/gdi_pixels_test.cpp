/*
 * Draws through GDI calls onto small in-memory surfaces and compares the pixels with an
 * expectation worked out apart from the drawing code: a plain loop, a truth table or a slower way
 * of drawing the same thing. Pixels are read as 0xRRGGBB while a COLORREF keeps red in its low
 * byte, so the two forms of one colour look reversed. Pens, brushes and bitmaps made by a test are
 * swapped out of their DC before they are deleted, because deleting a selected object fails.
 * Further tests cover mapping modes, object lifetime, regions, the recording DC and rectangle
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "afx/gdi.h"
#include "kr/gdi_dots.h"
#include "kr/gdi_raster.h"
#include "kr/recording_dc.h"
#include "win/wingdi.h"

namespace {

// A surface of its own with a DC on it, cleared to white.
struct Surface {
  int w, h;
  // The DC draws straight into this storage through a raw pointer, so the vector must not be
  // reallocated while the DC lives. Tests that assign new contents keep the length at w * h.
  std::vector<uint32_t> px;
  HDC dc;
  Surface(int w_, int h_, uint32_t fill = 0xFFFFFF) : w(w_), h(h_), px((size_t)w_ * h_, fill) {
    // The last raster argument is the row length in bytes, four per pixel with no padding.
    dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4});
  }
  // The destructor body runs before the members are destroyed, so the DC is gone before the pixels
  // it points to.
  ~Surface() { DeleteDC(dc); }
  // Drops the top byte, which is not part of the colour. There is no range check: x and y must lie
  // on the surface.
  uint32_t at(int x, int y) const { return px[(size_t)y * w + x] & 0xFFFFFF; }
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

TEST(PixelRules, RectangleFillsLeftTopInclusiveRightBottomExclusive) {
  struct Case {
    // The third rectangle has no width and must paint nothing. The last has its corners swapped
    // and must paint the same pixels as the first.
    RECT r;
  } cases[] = {{{2, 3, 7, 9}}, {{0, 0, 1, 1}}, {{5, 5, 5, 8}}, {{7, 9, 2, 3}}};
  for (const auto& c : cases) {
    Surface s(12, 12);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(s.dc, &c.r, b);
    DeleteObject(b);
    // Puts the corners in order for the expectation: {7, 9, 2, 3} becomes {2, 3, 7, 9}, which is
    // columns 2 to 6 and rows 3 to 8.
    RECT n{std::min(c.r.left, c.r.right), std::min(c.r.top, c.r.bottom), std::max(c.r.left, c.r.right),
           std::max(c.r.top, c.r.bottom)};
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        bool in = x >= n.left && x < n.right && y >= n.top && y < n.bottom;
        ASSERT_EQ(s.at(x, y), in ? kBlack : kWhite) << x << "," << y;
      }
  }
}

TEST(PixelRules, RectangleWithPenOutlinesTheSameBoxAndNullPenShrinks) {
  Surface s(12, 12);
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(s.dc, red);
  // Right 6 and bottom 5 are outside the box, so the pen runs along columns 1 and 5 and rows 1 and
  // 4, and the brush fills columns 2 to 4 of rows 2 and 3.
  Rectangle(s.dc, 1, 1, 6, 5);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool edge = (x == 1 || x == 5) && y >= 1 && y <= 4 ? true : (y == 1 || y == 4) && x >= 1 && x <= 5;
      bool inside = x > 1 && x < 5 && y > 1 && y < 4;
      ASSERT_EQ(s.at(x, y), edge ? kBlack : inside ? 0xFF0000u : kWhite) << x << "," << y;
    }
  Surface t(12, 12);
  SelectObject(t.dc, GetStockObject(NULL_PEN));
  SelectObject(t.dc, GetStockObject(BLACK_BRUSH));
  // The same box with a pen covers 5 x 4 pixels. Without one the fill is columns 1 to 4 and rows 1
  // to 3, which makes 12.
  Rectangle(t.dc, 1, 1, 6, 5);
  int count = 0;
  for (uint32_t p : t.px) count += (p & 0xFFFFFF) == kBlack;
  EXPECT_EQ(count, 4 * 3);  // one pixel smaller on the right and bottom
  // The red brush is still selected in s, and deleting it would fail until another takes its
  // place.
  SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(PixelRules, LineToStopsOnePixelShort) {
  struct Case {
    POINT a, b;
    // The length is the larger of the two distances, as the end point is left out. From (0, 0) to
    // (6, 2) that is 6 pixels; at x = 5 the exact y is 1.67, so the last one is (5, 2).
    int pixels;
    POINT last;
  } cases[] = {{{1, 1}, {8, 1}, 7, {7, 1}}, {{1, 1}, {1, 8}, 7, {1, 7}}, {{8, 8}, {1, 1}, 7, {2, 2}},
               {{0, 0}, {6, 2}, 6, {5, 2}}};
  for (const auto& c : cases) {
    Surface s(10, 10);
    MoveToEx(s.dc, c.a.x, c.a.y, nullptr);
    LineTo(s.dc, c.b.x, c.b.y);
    int n = 0;
    for (uint32_t p : s.px) n += (p & 0xFFFFFF) == kBlack;
    EXPECT_EQ(n, c.pixels);
    EXPECT_EQ(s.at(c.a.x, c.a.y), kBlack);
    EXPECT_EQ(s.at(c.b.x, c.b.y), kWhite);
    EXPECT_EQ(s.at(c.last.x, c.last.y), kBlack);
    // The current position moves to the end point itself although that pixel stays unpainted, so a
    // following line would start there and fill it.
    POINT cur;
    GetCurrentPositionEx(s.dc, &cur);
    EXPECT_EQ(cur.x, c.b.x);
  }
}

TEST(PixelRules, OnePixelDashedPenPattern) {
  struct Case {
    int style;
    // The lengths add up to 24 pixels, or 6 for PS_DOT, and 96 is a multiple of both, so the line
    // holds whole patterns.
    std::vector<int> runs;  // on, off, ...
  } cases[] = {{PS_DASH, {18, 6}}, {PS_DOT, {3, 3}}, {PS_DASHDOT, {9, 6, 3, 6}}, {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
  for (const auto& c : cases) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
      // Three colours tell the outcomes apart: black for dashes, blue for gaps filled in OPAQUE
      // mode, and green for gaps left alone in TRANSPARENT mode.
      Surface s(100, 3, 0x00FF00);
      HPEN pen = CreatePen(c.style, 1, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(s.dc, pen);
      SetBkMode(s.dc, mode);
      SetBkColor(s.dc, RGB(0, 0, 255));
      MoveToEx(s.dc, 0, 1, nullptr);
      LineTo(s.dc, 96, 1);
      std::vector<uint32_t> want;
      // Even entries of runs are dashes and odd ones are gaps. PS_DASHDOT thus gives 9 black, 6
      // gap, 3 black, 6 gap, and starts again at x = 24.
      while (want.size() < 96)
        for (size_t i = 0; i < c.runs.size(); ++i)
          for (int k = 0; k < c.runs[i]; ++k) want.push_back(i % 2 == 0 ? 0 : mode == OPAQUE ? 0x0000FF : 0x00FF00);
      for (int x = 0; x < 96; ++x) ASSERT_EQ(s.at(x, 1), want[x]) << "style " << c.style << " x " << x;
      SelectObject(s.dc, old);
      DeleteObject(pen);
    }
  }
}

TEST(PixelRules, XorAndNotXorDrawnTwiceRestore) {
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    Surface s(32, 32);
    // The unsigned multiplication wraps and scatters the values, so the shapes are mixed with a
    // varied ground and not with one flat colour.
    for (int i = 0; i < 32 * 32; ++i) s.px[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
    std::vector<uint32_t> before = s.px;
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(12, 200, 77));
    HBRUSH br = CreateSolidBrush(RGB(90, 1, 250));
    SelectObject(s.dc, pen);
    SelectObject(s.dc, br);
    SetROP2(s.dc, rop);
    // These modes undo themselves: with R2_NOTXORPEN, pen bit 0 and ground bit 0, the first pass
    // gives 1 and the second 0 again. This holds where shapes overlap too, provided a call touches
    // the same pixels in both passes.
    for (int pass = 0; pass < 2; ++pass) {
      MoveToEx(s.dc, 2, 3, nullptr);
      LineTo(s.dc, 29, 20);
      Ellipse(s.dc, 4, 4, 20, 28);
      Rectangle(s.dc, 10, 1, 31, 12);
      POINT tri[] = {{0, 31}, {15, 10}, {31, 31}};
      Polygon(s.dc, tri, 3);
      // Without this check, calls that drew nothing would pass the comparison below.
      if (pass == 0) {
        EXPECT_NE(s.px, before);
      }
    }
    // Whole 32-bit words are compared, so the top byte has to be as it was as well.
    EXPECT_EQ(s.px, before) << "rop2 " << rop;
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(br);
  }
}

TEST(PixelRules, Rop2MixesAgainstTruthTable) {
  // each mix mode on pen bits P and destination bits D
  struct Case {
    int rop;
    // Takes and returns single bits, 0 or 1, which is why NOT is written as 1 - x; the ~ operator
    // would also set the higher bits.
    int (*f)(int p, int d);
  } cases[] = {{R2_BLACK, [](int, int) { return 0; }},          {R2_NOTMERGEPEN, [](int p, int d) { return 1 - (p | d); }},
               {R2_MASKNOTPEN, [](int p, int d) { return (1 - p) & d; }}, {R2_NOTCOPYPEN, [](int p, int) { return (1 - p); }},
               {R2_MASKPENNOT, [](int p, int d) { return p & (1 - d); }}, {R2_NOT, [](int, int d) { return (1 - d); }},
               {R2_XORPEN, [](int p, int d) { return p ^ d; }},       {R2_NOTMASKPEN, [](int p, int d) { return 1 - (p & d); }},
               {R2_MASKPEN, [](int p, int d) { return p & d; }},      {R2_NOTXORPEN, [](int p, int d) { return 1 - (p ^ d); }},
               {R2_NOP, [](int, int d) { return d; }},                {R2_MERGENOTPEN, [](int p, int d) { return (1 - p) | d; }},
               {R2_COPYPEN, [](int p, int) { return p; }},            {R2_MERGEPENNOT, [](int p, int d) { return p | (1 - d); }},
               {R2_MERGEPEN, [](int p, int d) { return p | d; }},     {R2_WHITE, [](int, int) { return 1; }}};
  for (const auto& c : cases)
    for (int p = 0; p < 2; ++p)
      for (int d = 0; d < 2; ++d) {
        // White has its colour bits all set and black has none, so one pixel tests one row of the
        // table. With R2_MASKPENNOT, p = 1 and d = 0 must give white, and the other three pairs
        // black.
        Surface s(2, 1, d ? kWhite : kBlack);
        HPEN pen = CreatePen(PS_SOLID, 1, p ? RGB(255, 255, 255) : 0);
        SelectObject(s.dc, pen);
        SetROP2(s.dc, c.rop);
        MoveToEx(s.dc, 0, 0, nullptr);
        // The end point is left out, so this paints just the pixel at (0, 0).
        LineTo(s.dc, 1, 0);
        EXPECT_EQ(s.at(0, 0), c.f(p, d) ? kWhite : kBlack) << "rop2 " << c.rop << " p" << p << " d" << d;
        SelectObject(s.dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
      }
}

// Blits a 2x2 source over a 2x2 destination with a 2x2 pattern so that the four pixels
// cover the four (S, D) combinations, for P = 0 and P = 1.
TEST(PixelRules, Rop3CodesAgainstTruthTable) {
  struct Case {
    DWORD rop;
    // Works on single bits like the table for pen modes, with the source bit added. In the last
    // two entries s chooses: 0x00B8074A gives d where s is 1 and p elsewhere, 0x00E20746 gives p
    // where s is 1 and d elsewhere.
    int (*f)(int p, int s, int d);
  } cases[] = {
      {SRCCOPY, [](int, int s, int) { return s; }},
      {SRCPAINT, [](int, int s, int d) { return s | d; }},
      {SRCAND, [](int, int s, int d) { return s & d; }},
      {SRCINVERT, [](int, int s, int d) { return s ^ d; }},
      {SRCERASE, [](int, int s, int d) { return s & (1 - d); }},
      {NOTSRCCOPY, [](int, int s, int) { return (1 - s); }},
      {NOTSRCERASE, [](int, int s, int d) { return 1 - (s | d); }},
      {MERGECOPY, [](int p, int s, int) { return p & s; }},
      {MERGEPAINT, [](int, int s, int d) { return (1 - s) | d; }},
      {PATCOPY, [](int p, int, int) { return p; }},
      {PATPAINT, [](int p, int s, int d) { return p | (1 - s) | d; }},
      {PATINVERT, [](int p, int, int d) { return p ^ d; }},
      {DSTINVERT, [](int, int, int d) { return (1 - d); }},
      {BLACKNESS, [](int, int, int) { return 0; }},
      {WHITENESS, [](int, int, int) { return 1; }},
      {0x00B8074A, [](int p, int s, int d) { return ((d ^ p) & s) ^ p; }},  // PSDPxax: mask with pattern
      {0x00E20746, [](int p, int s, int d) { return ((p ^ d) & s) ^ d; }},  // DSPDxax: mask with destination
  };
  for (const auto& c : cases)
    for (int p = 0; p < 2; ++p) {
      Surface src(2, 2), dst(2, 2);
      src.px = {0, 0, 0xFFFFFF, 0xFFFFFF};  // S: 0 0 / 1 1
      dst.px = {0, 0xFFFFFF, 0, 0xFFFFFF};  // D: 0 1 / 0 1
      HBRUSH br = CreateSolidBrush(p ? RGB(255, 255, 255) : 0);
      SelectObject(dst.dc, br);
      BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, c.rop);
      for (int i = 0; i < 4; ++i) {
        // Follows the layout set above: the lower row has source 1 and the right column has
        // destination 1. For PATPAINT with p = 0, only i = 2 (s 1, d 0) comes out black.
        int s = i >= 2, d = i % 2;
        EXPECT_EQ(dst.px[i] & 0xFFFFFF, c.f(p, s, d) ? kWhite : kBlack)
            << std::hex << "rop " << c.rop << " p" << p << " s" << s << " d" << d;
      }
      // The brush has to leave the DC before it can be deleted, and the DC itself lives on to the
      // end of the loop body.
      SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
      DeleteObject(br);
    }
}

// Every code on colours whose bits differ, against the code's own definition bit by bit: bit
// (P << 2 | S << 1 | D) of the code is the outcome.
TEST(PixelRules, EveryRop3CodeIsItsTruthTableBitByBit) {
  const uint32_t srcPx[] = {0x00F0CC, 0x5A3C0F, 0xFFFFFF, 0x000000};
  const uint32_t dstPx[] = {0x0FAA33, 0xC3A50F, 0x123456, 0xFEDCBA};
  const COLORREF brush = RGB(0x96, 0x69, 0xE1);
  // The COLORREF above holds the same colour as 0xE16996, with red lowest, so it could not be used
  // directly in the bit loop.
  const uint32_t p = 0x9669E1;  // the brush as a pixel
  for (int code = 0; code < 256; ++code) {
    Surface src(4, 1), dst(4, 1);
    std::copy(std::begin(srcPx), std::end(srcPx), src.px.begin());
    std::copy(std::begin(dstPx), std::end(dstPx), dst.px.begin());
    HBRUSH br = CreateSolidBrush(brush);
    HGDIOBJ old = SelectObject(dst.dc, br);
    // The code sits in bits 16 to 23 of the raster operation. The low word stays zero here, so the
    // blit has to find the operation from that one byte.
    BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, (DWORD)code << 16);
    for (int x = 0; x < 4; ++x) {
      uint32_t want = 0;
      for (int bit = 0; bit < 24; ++bit) {
        // Builds the index for one colour bit. With P 0, S 1 and D 0 it is 2, and bit 2 of 0xCC,
        // the code in SRCCOPY, is 1, which is the source bit.
        const int i = (int)((p >> bit) & 1) << 2 | (int)((srcPx[x] >> bit) & 1) << 1 | (int)((dstPx[x] >> bit) & 1);
        want |= (uint32_t)((code >> i) & 1) << bit;
      }
      ASSERT_EQ(dst.at(x, 0), want) << std::hex << "code " << code << " x " << x;
    }
    SelectObject(dst.dc, old);
    DeleteObject(br);
  }
  // From a monochrome source the bits take the destination's text (0) and background (1)
  // colours first.
  HBITMAP monoBits = CreateBitmap(7, 1, 1, 1, nullptr);  // four pixels at once and three alone
  HDC mono = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMono = SelectObject(mono, monoBits);
  // Even columns become 0 bits and odd columns 1 bits, so text and background colours alternate in
  // the result.
  for (int x = 0; x < 7; ++x) SetPixel(mono, x, 0, x % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  const uint32_t text = 0x965A3C, back = 0x69A5C3;  // the two colours as pixels
  for (int code = 0; code < 256; ++code) {
    // A fresh destination for each code, since the blit overwrites the values that the expectation
    // takes as D.
    Surface dst(7, 1);
    for (int x = 0; x < 7; ++x) dst.px[x] = dstPx[x % 4];
    SetTextColor(dst.dc, RGB(0x96, 0x5A, 0x3C));
    SetBkColor(dst.dc, RGB(0x69, 0xA5, 0xC3));
    HBRUSH br = CreateSolidBrush(brush);
    HGDIOBJ old = SelectObject(dst.dc, br);
    BitBlt(dst.dc, 0, 0, 7, 1, mono, 0, 0, (DWORD)code << 16);
    for (int x = 0; x < 7; ++x) {
      // The source bit is replaced by a full colour before the operation is applied. The code
      // therefore works on 24 differing bits here too, not on plain black and white.
      const uint32_t sv = x % 2 ? back : text;
      uint32_t want = 0;
      for (int bit = 0; bit < 24; ++bit) {
        const int i = (int)((p >> bit) & 1) << 2 | (int)((sv >> bit) & 1) << 1 | (int)((dstPx[x % 4] >> bit) & 1);
        want |= (uint32_t)((code >> i) & 1) << bit;
      }
      ASSERT_EQ(dst.at(x, 0), want) << std::hex << "monochrome source, code " << code << " x " << x;
    }
    SelectObject(dst.dc, old);
    DeleteObject(br);
  }
  // The bitmap is still selected in mono; putting the old one back first lets it be deleted.
  SelectObject(mono, oldMono);
  DeleteDC(mono);
  DeleteObject(monoBits);
}

TEST(PixelRules, MonochromeToColourBlitUsesTextAndBackgroundColours) {
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, mono);
  SetPixel(mem, 0, 0, RGB(0, 0, 0));
  SetPixel(mem, 1, 0, RGB(255, 255, 255));
  Surface s(2, 1);
  SetTextColor(s.dc, RGB(200, 10, 20));
  SetBkColor(s.dc, RGB(5, 100, 250));
  BitBlt(s.dc, 0, 0, 2, 1, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(s.at(0, 0), 0xC80A14u);  // 0 bits take the text colour
  EXPECT_EQ(s.at(1, 0), 0x0564FAu);  // 1 bits take the background colour

  // and back: colour pixels equal to the source's background colour become white
  SetBkColor(s.dc, RGB(5, 100, 250));
  // Pixel 1 holds 0x0564FA, which is the background colour RGB(5, 100, 250), and becomes white.
  // Pixel 0 holds the text colour, which does not match, and becomes black.
  BitBlt(mem, 0, 0, 2, 1, s.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(mono);
}

TEST(PixelRules, ClippingToARegionWithAHole) {
  Surface s(10, 10);
  HRGN outer = CreateRectRgn(1, 1, 9, 9), hole = CreateRectRgn(3, 3, 6, 6);
  // The 8 x 8 square loses a 3 x 3 hole, which leaves 55 pixels that no single rectangle can
  // describe, hence COMPLEXREGION.
  ASSERT_EQ(CombineRgn(outer, outer, hole, RGN_DIFF), COMPLEXREGION);
  SelectClipRgn(s.dc, outer);
  RECT all{0, 0, 10, 10};
  FillRect(s.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool in = x >= 1 && x < 9 && y >= 1 && y < 9 && !(x >= 3 && x < 6 && y >= 3 && y < 6);
      ASSERT_EQ(s.at(x, y), in ? kBlack : kWhite) << x << "," << y;
    }
  RECT box;
  // The box is the outer bounds of the clip and does not show the hole; the return value is what
  // tells that there is more than one rectangle.
  EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
  EXPECT_TRUE(box.left == 1 && box.top == 1 && box.right == 9 && box.bottom == 9);
  // SaveDC/RestoreDC bring the unclipped state back
  int saved = SaveDC(s.dc);
  // Of the region, just the pixel (1, 1) lies within 0 to 2 both ways, so the clip becomes a plain
  // rectangle with its right edge at 2.
  IntersectClipRect(s.dc, 0, 0, 2, 2);
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 2);
  RestoreDC(s.dc, saved);
  EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
  DeleteObject(outer);
  DeleteObject(hole);
}

// One call of upright lines is painted row by row; it must paint what the same lines drawn
// one by one paint: both directions, a repeated column, a zero-length segment, off the
// surface, through a clip with a hole, on a monochrome bitmap, and mixed with a slanted line
// or in XOR, which go the line-by-line way.
TEST(PixelRules, PolyPolylineOfUprightLinesPaintsWhatLineToPaints) {
  // Points are taken in pairs, start then end: 16 points make eight separate lines. Column 5
  // appears twice, once drawn upwards and once downwards.
  const std::vector<POINT> upright = {{2, 1},  {2, 18}, {5, 17}, {5, 0},  {5, 3},  {5, 12}, {9, 4},
                                      {9, 4},  {0, 0},  {0, 19}, {19, 19}, {19, -5}, {25, 2}, {25, 9},
                                      {12, -3}, {12, 30}};
  std::vector<POINT> withSlant = upright;
  withSlant.insert(withSlant.end(), {{1, 2}, {17, 15}});
  struct Case {
    const char* name;
    const std::vector<POINT>* points;
    int rop2;
    bool clipped, mono;
  } cases[] = {{"upright", &upright, R2_COPYPEN, false, false},
               {"upright, clip with a hole", &upright, R2_COPYPEN, true, false},
               {"upright, monochrome", &upright, R2_COPYPEN, true, true},
               {"with a slanted line", &withSlant, R2_COPYPEN, true, false},
               {"xor", &upright, R2_XORPEN, false, false}};
  constexpr int kSize = 20;
  for (const auto& c : cases) {
    // Builds bitmap, DC, clip and pen anew for each run, so the two pictures differ in nothing but
    // how the lines are issued.
    auto paint = [&](bool oneCall) {
      BITMAPINFO bi{};
      // The negative height makes the rows run from top to bottom.
      bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kSize, -kSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP bm = c.mono ? CreateBitmap(kSize, kSize, 1, 1, nullptr)
                          : CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ oldBitmap = SelectObject(dc, bm);
      RECT all{0, 0, kSize, kSize};
      FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
      HRGN outer = CreateRectRgn(1, 1, 18, 18), hole = CreateRectRgn(4, 6, 10, 9);
      CombineRgn(outer, outer, hole, RGN_DIFF);
      if (c.clipped) SelectClipRgn(dc, outer);
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      SetROP2(dc, c.rop2);
      const std::vector<POINT>& pts = *c.points;
      if (oneCall) {
        // One count per line, each 2, so the call joins no line to the next.
        const std::vector<DWORD> counts(pts.size() / 2, 2);
        EXPECT_TRUE(PolyPolyline(dc, pts.data(), counts.data(), (DWORD)counts.size())) << c.name;
      } else {
        for (size_t i = 0; i + 1 < pts.size(); i += 2) {
          MoveToEx(dc, pts[i].x, pts[i].y, nullptr);
          LineTo(dc, pts[i + 1].x, pts[i + 1].y);
        }
      }
      // Reading back through GetPixel gives colours for both kinds of bitmap, so one comparison
      // serves the 32-bit and the monochrome case.
      std::vector<COLORREF> out;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) out.push_back(GetPixel(dc, x, y));
      // Pen and bitmap go out of the DC before they are deleted, and the DC goes before the
      // bitmap.
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBitmap);
      DeleteObject(pen);
      DeleteObject(outer);
      DeleteObject(hole);
      DeleteDC(dc);
      DeleteObject(bm);
      return out;
    };
    const std::vector<COLORREF> byLine = paint(false), byCall = paint(true);
    // Two blank pictures would match as well, so the one drawn line by line must first differ from
    // plain white.
    EXPECT_NE(std::count(byLine.begin(), byLine.end(), RGB(255, 255, 255)), kSize * kSize) << c.name;
    for (int i = 0; i < kSize * kSize; ++i)
      ASSERT_EQ(byCall[i], byLine[i]) << c.name << " at " << i % kSize << "," << i / kSize;
  }
}

// A copy reads the source as it was before the copy, even within one surface; source pixels
// outside their surface and destination pixels outside the clip are left as they were.
TEST(PixelRules, SourceCopyWithinOneSurfaceAndPastItsEdges) {
  struct Case {
    const char* what;
    // Destination corner, size, then source corner. In the first case row 0 is copied to row 2 and
    // row 2 to row 4, so a plain top-down copy would put row 0 into row 4.
    int xd, yd, w, h, xs, ys;
    RECT clip;
  } cases[] = {
      {"down and right, overlapping", 1, 2, 4, 3, 0, 0, {0, 0, 6, 6}},
      {"up and left, overlapping", 0, 0, 4, 4, 1, 2, {0, 0, 6, 6}},
      {"source past the right and bottom edges", 0, 0, 4, 4, 4, 3, {0, 0, 6, 6}},
      {"clipped destination", 0, 3, 6, 3, 0, 0, {2, 0, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s(6, 6);
    // Gives the 36 pixels distinct values from 0x010101 to 0x242424, so a pixel taken from the
    // wrong place shows.
    for (int i = 0; i < 36; ++i) s.px[i] = 0x010101u * (i + 1);
    const std::vector<uint32_t> before = s.px;
    HRGN clip = CreateRectRgnIndirect(&c.clip);
    SelectClipRgn(s.dc, clip);
    BitBlt(s.dc, c.xd, c.yd, c.w, c.h, s.dc, c.xs, c.ys, SRCCOPY);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        // Maps a destination pixel back to its source. In the first case (3, 3) comes from (2, 1),
        // whose index is 8 and whose value is 0x090909.
        const int sx = x - c.xd + c.xs, sy = y - c.yd + c.ys;
        // The source corners are not negative, so only the upper limits need a test. In the third
        // case the source starts at column 4, so destination column 2 would read column 6 and
        // keeps its own value.
        const bool copied = x >= c.xd && x < c.xd + c.w && y >= c.yd && y < c.yd + c.h && sx < 6 && sy < 6 &&
                            PtInRect(&c.clip, POINT{x, y});
        ASSERT_EQ(s.px[(size_t)y * 6 + x], copied ? before[(size_t)sy * 6 + sx] : before[(size_t)y * 6 + x])
            << x << "," << y;
      }
    DeleteObject(clip);
  }
}

TEST(Mapping, LoEnglishHundredUnitsIsOneInch) {
  for (int dpi : {96, 600}) {
    // The surface is two inches square at the given resolution, 192 x 192 pixels at 96 dpi, so the
    // one-inch square must leave part of it white.
    std::vector<uint32_t> px((size_t)dpi * 2 * dpi * 2, 0xFFFFFF);
    kr::gdi::DeviceInfo info;
    // The mapping mode works in inches, so the DC has to be told how many pixels make one.
    info.dpiX = info.dpiY = dpi;
    HDC dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), dpi * 2, dpi * 2, dpi * 8}, info);
    SetMapMode(dc, MM_LOENGLISH);
    // A unit is a hundredth of an inch, so 100 units are 96 pixels at 96 dpi and 600 at 600 dpi.
    // Going down the surface takes a negative y.
    POINT p[2] = {{0, 0}, {100, -100}};
    LPtoDP(dc, p, 2);
    EXPECT_EQ(p[1].x - p[0].x, dpi);
    EXPECT_EQ(p[1].y - p[0].y, dpi);  // y grows upwards in logical units
    RECT r{0, 0, 100, -100};
    FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    int n = 0;
    for (uint32_t v : px) n += (v & 0xFFFFFF) == 0;
    // A square inch is 9,216 pixels at 96 dpi and 360,000 at 600 dpi; one row or column too many
    // or too few would change the count.
    EXPECT_EQ(n, dpi * dpi);
    POINT back = p[1];
    DPtoLP(dc, &back, 1);
    EXPECT_EQ(back.x, 100);
    EXPECT_EQ(back.y, -100);
    DeleteDC(dc);
  }
}

TEST(Objects, DeletingASelectedObjectFailsAndStockObjectsStay) {
  HDC mem = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(mem, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  // The failed call must leave the pen usable, which the LOGPEN read below confirms by its width
  // and colour.
  EXPECT_FALSE(DeleteObject(pen));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  SelectObject(mem, old);
  EXPECT_TRUE(DeleteObject(pen));
  // Once the pen is really deleted its handle no longer names an object, and the type is 0.
  EXPECT_EQ(GetObjectType(pen), 0u);
  // Deleting a stock object reports success but does nothing, so the brush must still be there
  // afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), (DWORD)OBJ_BRUSH);
  // a bitmap goes into one memory DC at a time
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  ASSERT_NE(SelectObject(mem, bm), nullptr);
  EXPECT_EQ(SelectObject(other, bm), nullptr);
  // Deleting the DC releases the bitmap selected in it, so the other DC can take it now.
  DeleteDC(mem);
  EXPECT_NE(SelectObject(other, bm), nullptr);
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(bm));
}

TEST(Regions, CombineModesAndRegionData) {
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), r = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    // The two squares have 16 pixels each and share the 2 x 2 block from (2, 2). That gives 16 +
    // 16 - 4 = 28 for RGN_OR and 28 - 4 = 24 for RGN_XOR; RGN_COPY takes the first region alone.
    int count;  // pixels
  } cases[] = {{RGN_AND, 4}, {RGN_OR, 28}, {RGN_XOR, 24}, {RGN_DIFF, 12}, {RGN_COPY, 16}};
  for (const auto& c : cases) {
    CombineRgn(r, a, b, c.mode);
    // The scan starts at -1 and ends at 6, one pixel beyond the squares on each side, so a region
    // that is too large is counted too.
    int n = 0;
    for (int y = -1; y < 7; ++y)
      for (int x = -1; x < 7; ++x) n += PtInRegion(r, x, y);
    EXPECT_EQ(n, c.count) << c.mode;
    // Called without a buffer, it returns the number of bytes needed; the second call fills the
    // buffer and returns the same number.
    DWORD size = GetRegionData(r, 0, nullptr);
    std::vector<char> buf(size);
    ASSERT_EQ(GetRegionData(r, size, reinterpret_cast<RGNDATA*>(buf.data())), size);
    HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data()));
    EXPECT_TRUE(EqualRgn(copy, r));
    DeleteObject(copy);
    // a header that claims more rectangles than the buffer holds is refused
    reinterpret_cast<RGNDATA*>(buf.data())->rdh.nCount += 1;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data())), nullptr);
  }
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(r);
}

TEST(Recording, RecordsCallsWithArgumentsAndCurrentObjects) {
  // The recorder is passed wherever a DC is expected, so the calls below look just like drawing
  // code.
  kr::gdi::RecordingDC rec(50, 50);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 8, 7));
  SelectObject(rec, pen);
  SetROP2(rec, R2_XORPEN);
  MoveToEx(rec, 1, 2, nullptr);
  LineTo(rec, 10, 20);
  Rectangle(rec, 3, 4, 5, 6);
  auto lines = rec.CallsNamed("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].ints, (std::vector<long long>{10, 20}));
  // A recorded call carries the pen, its colour and the mix mode that were current when it was
  // made, not just its own arguments.
  EXPECT_EQ(lines[0].pen, pen);
  EXPECT_EQ(lines[0].penColor, RGB(9, 8, 7));
  EXPECT_EQ(lines[0].rop2, R2_XORPEN);
  EXPECT_EQ(rec.Count("Rectangle"), 1u);
  rec.Clear();
  EXPECT_TRUE(rec.Calls().empty());
  // Clearing the records does not deselect anything, so the pen has to be swapped out before it is
  // deleted.
  SelectObject(rec, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(MfcTypes, RectOperations) {
  CRect r(10, 20, 30, 60);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  // The right edge at x = 30 is outside, just as the left edge at x = 10 is inside.
  EXPECT_FALSE(r.PtInRect(CPoint(30, 20)));
  CRect a(0, 0, 10, 10), b(5, 0, 20, 10), out;
  EXPECT_TRUE(out.IntersectRect(&a, &b));
  EXPECT_EQ(out, CRect(5, 0, 10, 10));
  EXPECT_EQ(a | b, CRect(0, 0, 20, 10));
  // The second rectangle spans the full height of the first, so what is left is still one
  // rectangle, columns 0 to 4.
  EXPECT_TRUE(out.SubtractRect(&a, &b));
  EXPECT_EQ(out, CRect(0, 0, 5, 10));
  CRect inner(2, 2, 4, 4);
  out.SubtractRect(&a, &inner);  // a hole cannot be expressed: a stays whole
  EXPECT_EQ(out, a);
  CRect n(30, 60, 10, 20);
  n.NormalizeRect();
  EXPECT_EQ(n, r);
  // Both sides move in: left 10 + 1 and right 30 - 1, top 20 + 2 and bottom 60 - 2, so the width
  // shrinks by 2 and the height by 4.
  r.DeflateRect(1, 2);
  EXPECT_EQ(r, CRect(11, 22, 29, 58));
}

}  // namespace

namespace {

// Two surfaces, one dotted pixel by pixel and one by DotLine, under the same set-up.
void ExpectDotLineMatchesPixels(const char* name, int x, int y, int count, int step, bool vertical,
                                const std::function<void(HDC)>& setUp) {
  Surface a(40, 30), b(40, 30);
  setUp(a.dc);
  setUp(b.dc);
  RECT before;
  // The drawn bounds are taken once before the dots, so both DCs enter the comparison from the
  // same state.
  kr::gdi::TakeDrawnBounds(a.dc, &before);
  kr::gdi::TakeDrawnBounds(b.dc, &before);
  const COLORREF ink = RGB(200, 30, 90);
  for (int i = 0; i < count; ++i)
    SetPixel(a.dc, vertical ? x : x + i * step, vertical ? y + i * step : y, ink);
  ASSERT_TRUE(kr::gdi::DotLine(b.dc, x, y, count, step, vertical, ink)) << name;
  EXPECT_EQ(a.px, b.px) << name;
  // Both start as zeros, so they also compare equal when there are no bounds to report.
  RECT ra{}, rb{};
  EXPECT_EQ(kr::gdi::TakeDrawnBounds(a.dc, &ra), kr::gdi::TakeDrawnBounds(b.dc, &rb)) << name;
  EXPECT_TRUE(EqualRect(&ra, &rb)) << name << ": " << rb.left << "," << rb.top << "," << rb.right << "," << rb.bottom;
}

}  // namespace

TEST(PixelRules, DotLineSetsThePixelsSetPixelWould) {
  auto none = [](HDC) {};
  // The hole is taller than the outer rectangle and cuts it into two strips, columns 3 to 9 and 17
  // to 32, so a row of dots crosses a gap.
  auto holed = [](HDC dc) {
    HRGN outer = CreateRectRgn(3, 2, 33, 26), hole = CreateRectRgn(10, 0, 17, 30);
    CombineRgn(outer, outer, hole, RGN_DIFF);
    SelectClipRgn(dc, outer);
    // The DC keeps its own copy of the clip, so both regions can go before anything is drawn.
    DeleteObject(outer);
    DeleteObject(hole);
  };
  auto moved = [](HDC dc) {
    // A point lands at its logical position minus the window origin plus the viewport origin: x +
    // 3 and y - 4. Row 7 is thus drawn on row 3.
    SetViewportOrgEx(dc, 5, -3, nullptr);
    SetWindowOrgEx(dc, 2, 1, nullptr);
  };
  auto scaled = [](HDC dc) {
    // The mode comes first because the extents take effect just in the scalable modes. Then x is
    // multiplied by 2/3 and y by 3/2: dots three units apart in a row lie two pixels apart, and
    // dots two apart in a column lie three apart.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 3, 2, nullptr);
    SetViewportExtEx(dc, 2, 3, nullptr);
  };
  struct Case {
    const char* name;
    // The values are logical. The row past both edges runs from -7 to 51 on a surface 40 wide, and
    // a count of zero must still return true while painting nothing.
    int x, y, count, step;
    bool vertical;
    std::function<void(HDC)> setUp;
  } cases[] = {
      {"row every third", 1, 4, 12, 3, false, none},
      {"column every second", 7, 0, 15, 2, true, none},
      {"row past both edges", -7, 9, 30, 2, false, none},
      {"column past the bottom", 39, 20, 9, 3, true, none},
      {"row off the surface", 0, 30, 10, 1, false, none},
      {"row through a holed clip", 0, 5, 20, 2, false, holed},
      {"column through a holed clip", 12, 0, 30, 1, true, holed},
      {"column in the hole", 11, 0, 10, 3, true, holed},
      {"row moved by the origins", 0, 7, 14, 3, false, moved},
      {"column on a scaled mapping", 9, 0, 12, 2, true, scaled},
      {"row on a scaled mapping", 0, 6, 14, 3, false, scaled},
      {"nothing to draw", 3, 3, 0, 3, false, none},
  };
  for (const auto& c : cases) ExpectDotLineMatchesPixels(c.name, c.x, c.y, c.count, c.step, c.vertical, c.setUp);
}
