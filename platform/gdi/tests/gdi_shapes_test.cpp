// Pixel checks of shapes, brushes, blits and the 3-D helpers on small surfaces. Curved
// edges are checked at points clearly inside or outside, not pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "kr/gdi_raster.h"
#include "win/wingdi.h"

namespace {

struct Surface {
  int w, h;
  std::vector<uint32_t> px;
  HDC dc;
  Surface(int w_, int h_, uint32_t fill = 0xFFFFFF) : w(w_), h(h_), px((size_t)w_ * h_, fill) {
    dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4});
  }
  ~Surface() { DeleteDC(dc); }
  uint32_t at(int x, int y) const { return px[(size_t)y * w + x] & 0xFFFFFF; }
  bool anyNear(int x, int y, uint32_t c) const {
    for (int j = y - 1; j <= y + 1; ++j)
      for (int i = x - 1; i <= x + 1; ++i)
        if (i >= 0 && j >= 0 && i < w && j < h && at(i, j) == c) return true;
    return false;
  }
};

// A memory DC with a 32-bpp top-down DIB section whose pixels the test writes directly.
struct MemImage {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
  int w, h;
  MemImage(int w_, int h_, std::vector<uint32_t> pixels) : w(w_), h(h_) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    for (size_t i = 0; i < pixels.size(); ++i) bits[i] = pixels[i];
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bm);
  }
  ~MemImage() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

// A monochrome bitmap from rows of '1' (set) and '.' (clear).
HBITMAP MonoBitmap(const std::vector<const char*>& rows) {
  int w = (int)std::strlen(rows[0]), h = (int)rows.size();
  int stride = ((w + 15) / 16) * 2;
  std::vector<uint8_t> bits((size_t)stride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '1') bits[(size_t)y * stride + x / 8] |= 0x80 >> (x % 8);
  return CreateBitmap(w, h, 1, 1, bits.data());
}

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

TEST(Shapes, CurvesFillInsideAndLeaveOutside) {
  struct Probe {
    int x, y;
    uint32_t color;
  };
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<Probe> probes;
  } cases[] = {
      {"ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 42, 22); },
       {{22, 12, kRed}, {2, 2, kWhite}, {41, 21, kWhite}, {5, 4, kWhite}, {2, 12, kBlack}, {22, 2, kBlack},
        {1, 12, kWhite}, {43, 12, kWhite}, {22, 23, kWhite}}},
      {"roundrect", [](HDC dc) { RoundRect(dc, 2, 2, 32, 22, 10, 10); },
       {{16, 12, kRed}, {2, 2, kWhite}, {31, 21, kWhite}, {2, 12, kBlack}, {31, 12, kBlack},
        {16, 2, kBlack}, {16, 21, kBlack}, {4, 12, kRed}}},
      // Counter-clockwise from 0 degrees to 90 degrees: the upper right quarter.
      {"pie", [](HDC dc) { Pie(dc, 0, 0, 41, 41, 40, 20, 20, 0); },
       {{28, 12, kRed}, {12, 12, kWhite}, {12, 28, kWhite}, {28, 28, kWhite}, {20, 10, kBlack}}},
      // The chord cuts the same quarter along the line from (40, 20) to (20, 0).
      {"chord", [](HDC dc) { Chord(dc, 0, 0, 41, 41, 40, 20, 20, 0); },
       {{32, 8, kRed}, {24, 16, kWhite}, {12, 12, kWhite}, {28, 28, kWhite}, {20, 38, kWhite}}},
      // Clockwise the same points give the chord of the other three quarters.
      {"chord cw", [](HDC dc) { SetArcDirection(dc, AD_CLOCKWISE); Chord(dc, 0, 0, 41, 41, 40, 20, 20, 0); },
       {{32, 8, kWhite}, {24, 16, kRed}, {12, 12, kRed}, {28, 28, kRed}, {20, 38, kRed}}},
      {"arc", [](HDC dc) { Arc(dc, 0, 0, 41, 41, 40, 20, 20, 0); },
       {{20, 20, kWhite}, {30, 10, kWhite}, {6, 34, kWhite}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(48, 44);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(s.dc, red);
    c.draw(s.dc);
    for (const Probe& p : c.probes) EXPECT_EQ(s.at(p.x, p.y), p.color) << p.x << "," << p.y;
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  }
  // The arc is outlined near 45 degrees and nowhere near 225 degrees.
  Surface s(48, 44);
  Arc(s.dc, 0, 0, 41, 41, 40, 20, 20, 0);
  EXPECT_TRUE(s.anyNear(34, 6, kBlack));
  EXPECT_FALSE(s.anyNear(6, 34, kBlack));
}

TEST(Shapes, WidePenCoversItsWidthAcrossTheLine) {
  Surface s(60, 40);
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
  SelectObject(s.dc, pen);
  MoveToEx(s.dc, 10, 20, nullptr);
  LineTo(s.dc, 50, 20);
  MoveToEx(s.dc, 30, 30, nullptr);
  LineTo(s.dc, 30, 39);
  for (int y = 18; y <= 22; ++y) EXPECT_EQ(s.at(30, y), kBlue) << y;
  EXPECT_EQ(s.at(30, 15), kWhite);
  EXPECT_EQ(s.at(30, 25), kWhite);
  for (int x = 28; x <= 32; ++x) EXPECT_EQ(s.at(x, 35), kBlue) << x;
  EXPECT_EQ(s.at(25, 35), kWhite);
  EXPECT_EQ(s.at(35, 35), kWhite);
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Brushes, HatchPatternsRepeatEveryEightPixels) {
  struct Case {
    int hatch;
    std::function<bool(int, int)> on;  // over the 8x8 cell
  } cases[] = {
      {HS_HORIZONTAL, [](int, int y) { return y == 7; }},
      {HS_VERTICAL, [](int x, int) { return x == 7; }},
      {HS_CROSS, [](int x, int y) { return x == 7 || y == 7; }},
      {HS_FDIAGONAL, [](int x, int y) { return x == y; }},
      {HS_BDIAGONAL, [](int x, int y) { return x == 7 - y; }},
      {HS_DIAGCROSS, [](int x, int y) { return x == y || x == 7 - y; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hatch);
    for (int mode : {OPAQUE, TRANSPARENT}) {
      Surface s(16, 16, kGreen);
      HBRUSH b = CreateHatchBrush(c.hatch, RGB(255, 0, 0));
      SetBkColor(s.dc, RGB(0, 0, 255));
      SetBkMode(s.dc, mode);
      RECT r{0, 0, 16, 16};
      FillRect(s.dc, &r, b);
      DeleteObject(b);
      int lines = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          bool on = c.on(x % 8, y % 8);
          lines += on;
          ASSERT_EQ(s.at(x, y), on ? kRed : mode == OPAQUE ? kBlue : kGreen) << x << "," << y;
        }
      EXPECT_GT(lines, 0);
    }
  }
}

TEST(Brushes, PatternBrushesTileFromTheBrushOrigin) {
  // Colour pattern: a 2x2 bitmap tiles exactly.
  MemImage pat(2, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC});
  HBRUSH b = CreatePatternBrush(pat.bm);
  ASSERT_NE(b, nullptr);
  Surface s(6, 6);
  RECT r{1, 1, 6, 6};
  FillRect(s.dc, &r, b);
  DeleteObject(b);
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) ASSERT_EQ(s.at(x, y), pat.bits[(y % 2) * 2 + x % 2] & 0xFFFFFF) << x << "," << y;
  EXPECT_EQ(s.at(0, 0), kWhite);
  // Monochrome pattern: clear bits take the text colour, set bits the background colour.
  HBITMAP mono = MonoBitmap({"1.", ".."});
  HBRUSH mb = CreatePatternBrush(mono);
  Surface t(4, 4);
  SetTextColor(t.dc, RGB(255, 0, 0));
  SetBkColor(t.dc, RGB(0, 0, 255));
  RECT all{0, 0, 4, 4};
  FillRect(t.dc, &all, mb);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(t.at(x, y), (x % 2 == 0 && y % 2 == 0) ? kBlue : kRed) << x << "," << y;
  DeleteObject(mb);
  DeleteObject(mono);
}

TEST(Blits, StretchShrinkMirrorAndMaskedCopies) {
  MemImage src(2, 2, {kRed, kGreen, kBlue, kBlack});
  // Twice the size: each source pixel becomes a 2x2 block.
  Surface s(8, 8);
  SetStretchBltMode(s.dc, COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(s.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(s.at(x, y), src.bits[(y / 2) * 2 + x / 2]) << x << "," << y;
  EXPECT_EQ(s.at(4, 0), kWhite);
  // A negative width mirrors: green lands just left of red, black just left of blue.
  Surface m(6, 2);
  ASSERT_TRUE(StretchBlt(m.dc, 3, 0, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY));
  int red = -1, green = -1;
  for (int x = 0; x < 6; ++x) {
    if (m.at(x, 0) == kRed) red = x;
    if (m.at(x, 0) == kGreen) green = x;
  }
  ASSERT_GE(green, 0);
  EXPECT_EQ(red, green + 1);
  EXPECT_EQ(m.at(green, 1), kBlack);
  EXPECT_EQ(m.at(red, 1), kBlue);

  // MaskBlt: set mask bits take the foreground ROP (copy), clear ones the background
  // ROP (leave the destination).
  HBITMAP mask = MonoBitmap({"1.", ".1"});
  Surface k(2, 2, kWhite);
  ASSERT_TRUE(MaskBlt(k.dc, 0, 0, 2, 2, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(k.at(0, 0), kRed);
  EXPECT_EQ(k.at(1, 0), kWhite);
  EXPECT_EQ(k.at(0, 1), kWhite);
  EXPECT_EQ(k.at(1, 1), kBlack);
  DeleteObject(mask);

  // TransparentBlt skips the key colour, stretched too.
  Surface t(4, 2, 0x808080);
  ASSERT_TRUE(TransparentBlt(t.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 2, RGB(0, 255, 0)));
  EXPECT_EQ(t.at(0, 0), kRed);
  EXPECT_EQ(t.at(1, 0), kRed);
  EXPECT_EQ(t.at(2, 0), 0x808080u);
  EXPECT_EQ(t.at(3, 0), 0x808080u);
  EXPECT_EQ(t.at(0, 1), kBlue);
  EXPECT_EQ(t.at(3, 1), kBlack);
}

// At one size the key is compared without the source's top byte, and only pixels inside the
// destination's clip and the source's own reach are written.
TEST(Blits, TransparentCopyAtOneSizeKeepsToTheClipAndTheSource) {
  const uint32_t kKey = 0x00FF00, kGround = 0x404040;
  std::vector<uint32_t> pixels(4 * 3);
  for (int i = 0; i < 12; ++i) pixels[(size_t)i] = i % 3 == 0 ? (0xFF000000u | kKey) : 0x01000000u * (uint32_t)i + 0x100 * (uint32_t)i + 7;
  MemImage src(4, 3, pixels);
  Surface d(8, 6, kGround);
  HRGN clip = CreateRectRgn(2, 0, 5, 3);
  SelectClipRgn(d.dc, clip);
  DeleteObject(clip);
  // Source columns 1..5 of a 4-wide image: the last two lie past its edge.
  ASSERT_TRUE(TransparentBlt(d.dc, 1, 1, 5, 3, src.dc, 1, 0, 5, 3, RGB(0, 255, 0)));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const int sx = x - 1 + 1, sy = y - 1;
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3 && sx < 4 && sy >= 0 && sy < 3;
      const uint32_t s = inside ? src.bits[sy * 4 + sx] & 0xFFFFFF : kKey;
      ASSERT_EQ(d.at(x, y), s != kKey ? s : kGround) << x << "," << y;
    }
}

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

TEST(Blits, AlphaBlendConstantAndPerPixel) {
  // Constant alpha over an opaque destination.
  MemImage src(2, 1, {0x00FF8040, 0x00000000});
  Surface s(2, 1, 0x204060);
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(s.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, half));
  for (int x = 0; x < 2; ++x)
    for (int shift : {0, 8, 16}) {
      int want = (int)((Channel(src.bits[x], shift) * 128 + Channel(0x204060, shift) * (255 - 128)) / 255.0 + 0.5);
      EXPECT_NEAR((int)Channel(s.at(x, 0), shift), want, 1) << x << " " << shift;
    }
  // Premultiplied per-pixel alpha: opaque, half and clear pixels.
  MemImage pre(3, 1, {0xFFFF0000, 0x80008000, 0x00000000});
  Surface p(3, 1, 0x0000FF);
  BLENDFUNCTION per{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(p.dc, 0, 0, 3, 1, pre.dc, 0, 0, 3, 1, per));
  EXPECT_EQ(p.at(0, 0), kRed);
  EXPECT_NEAR((int)Channel(p.at(1, 0), 8), 0x80, 1);
  EXPECT_NEAR((int)Channel(p.at(1, 0), 0), 0xFF * 127 / 255, 1);
  EXPECT_EQ(p.at(2, 0), kBlue);
  // A source rectangle outside the source bitmap is refused.
  EXPECT_FALSE(AlphaBlend(p.dc, 0, 0, 3, 1, pre.dc, 1, 0, 3, 1, per));
}

TEST(Blits, GradientFillRunsFromColourToColour) {
  Surface s(101, 3);
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {101, 3, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT gr{0, 1};
  ASSERT_TRUE(GradientFill(s.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(s.at(0, 1), kRed);
  EXPECT_NEAR((int)Channel(s.at(100, 1), 0), 255, 3);
  EXPECT_LE((int)Channel(s.at(100, 1), 16), 3);
  EXPECT_NEAR((int)Channel(s.at(50, 0), 16), 128, 3);
  EXPECT_NEAR((int)Channel(s.at(50, 2), 0), 127, 3);
  for (int x = 1; x < 101; ++x) ASSERT_LE(Channel(s.at(x, 1), 16), Channel(s.at(x - 1, 1), 16));
  // Vertical: rows change, columns do not.
  Surface t(3, 50);
  TRIVERTEX w[2] = {{0, 0, 0, 0, 0, 0}, {3, 50, 0xFF00, 0xFF00, 0xFF00, 0}};
  ASSERT_TRUE(GradientFill(t.dc, w, 2, &gr, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(t.at(0, 0), kBlack);
  EXPECT_EQ(t.at(0, 25), t.at(2, 25));
  EXPECT_LT(t.at(1, 10), t.at(1, 40));
}

TEST(Bitmaps, DibSectionsAndDibBitsKeepRowOrderAndPadding) {
  // A bottom-up 24-bpp DIB section: drawing at the top lands in the last stored row.
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  SetPixel(dc, 0, 0, RGB(0x10, 0x20, 0x30));
  SetPixel(dc, 2, 1, RGB(0x40, 0x50, 0x60));
  GdiFlush();
  auto* b = static_cast<uint8_t*>(p);
  const int stride = 12;  // 9 bytes padded to 4
  EXPECT_EQ(b[stride + 0], 0x30);
  EXPECT_EQ(b[stride + 1], 0x20);
  EXPECT_EQ(b[stride + 2], 0x10);
  EXPECT_EQ(b[6], 0x60);
  EXPECT_EQ(b[8], 0x40);
  // Bits written while the section is not selected show once it is.
  SelectObject(dc, old);
  b[3] = 0xFF, b[4] = 0, b[5] = 0;
  SelectObject(dc, dib);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0xFF));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
  SelectObject(dc, old);

  // GetDIBits of a device bitmap into a top-down 24-bpp buffer, and SetDIBits of an 8-bpp
  // DIB with a colour table into it.
  HBITMAP ddb = CreateBitmap(3, 2, 1, 32, nullptr);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  info.h = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  info.colors[1] = {0xFF, 0, 0, 0};  // blue
  info.colors[2] = {0, 0, 0xFF, 0};  // red
  uint8_t idx[8] = {1, 2, 1, 0, 2, 2, 2, 0};
  ASSERT_EQ(SetDIBits(dc, ddb, 0, 2, idx, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  BITMAPINFO out{};
  out.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  uint8_t got[24] = {};
  ASSERT_EQ(GetDIBits(dc, ddb, 0, 2, got, &out, DIB_RGB_COLORS), 2);
  const uint8_t want[24] = {0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  for (int i = 0; i < 24; ++i) {
    if (i % 12 >= 9) continue;  // row padding
    EXPECT_EQ(got[i], want[i]) << i;
  }
  // Asking for the header alone fills in the size.
  BITMAPINFO q{};
  q.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(dc, ddb, 0, 2, nullptr, &q, DIB_RGB_COLORS), 0);
  EXPECT_EQ(q.bmiHeader.biWidth, 3);
  EXPECT_EQ(std::abs(q.bmiHeader.biHeight), 2);
  DeleteObject(ddb);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Helpers, EdgesFocusFrameControlsAndDisabledState) {
  const uint32_t light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_3DHIGHLIGHT),
                 shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW),
                 face = GetSysColor(COLOR_3DFACE);
  auto px = [](COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  {
    Surface s(10, 10);
    RECT r{1, 1, 9, 9};
    ASSERT_TRUE(DrawEdge(s.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.bottom, 7);
    EXPECT_EQ(s.at(1, 4), px(light));   // outer top-left
    EXPECT_EQ(s.at(8, 4), px(dark));    // outer bottom-right
    EXPECT_EQ(s.at(4, 2), px(hi));      // inner top-left
    EXPECT_EQ(s.at(4, 7), px(shadow));  // inner bottom-right
    EXPECT_EQ(s.at(5, 5), px(face));
    EXPECT_EQ(s.at(0, 0), kWhite);
    RECT sunk{1, 1, 9, 9};
    DrawEdge(s.dc, &sunk, EDGE_SUNKEN, BF_RECT);
    EXPECT_EQ(s.at(1, 4), px(shadow));
    EXPECT_EQ(s.at(8, 4), px(hi));
  }
  {
    // A focus rectangle is a dotted inversion: drawn twice it leaves nothing behind.
    Surface s(12, 12, 0x336699);
    std::vector<uint32_t> before = s.px;
    RECT r{1, 1, 11, 11};
    ASSERT_TRUE(DrawFocusRect(s.dc, &r));
    EXPECT_EQ(s.at(1, 1), 0x336699u ^ 0xFFFFFF);
    EXPECT_EQ(s.at(2, 1), 0x336699u);
    EXPECT_EQ(s.at(3, 1), 0x336699u ^ 0xFFFFFF);
    EXPECT_EQ(s.at(5, 5), 0x336699u);
    DrawFocusRect(s.dc, &r);
    EXPECT_EQ(s.px, before);
  }
  {
    Surface s(16, 16);
    RECT r{0, 0, 16, 16};
    ASSERT_TRUE(DrawFrameControl(s.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    EXPECT_EQ(s.at(8, 8), px(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(s.at(3, 3), px(GetSysColor(COLOR_WINDOW)));
    RECT u{0, 0, 16, 16};
    DrawFrameControl(s.dc, &u, DFC_BUTTON, DFCS_BUTTONCHECK);
    EXPECT_EQ(s.at(8, 8), px(GetSysColor(COLOR_WINDOW)));
    RECT b{0, 0, 16, 16};
    DrawFrameControl(s.dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH);
    EXPECT_EQ(s.at(8, 8), px(face));
  }
  {
    // Disabled: the image's shape in shadow, with a highlight copy one pixel down-right.
    MemImage img(2, 2, {kBlack, kWhite, kWhite, kWhite});
    SelectObject(img.dc, img.old);  // a bitmap is selected into one DC at a time
    Surface s(6, 6, 0x808000);
    ASSERT_TRUE(DrawStateA(s.dc, nullptr, nullptr, (LPARAM)img.bm, 0, 1, 1, 0, 0, DST_BITMAP | DSS_DISABLED));
    EXPECT_EQ(s.at(1, 1), px(shadow));
    EXPECT_EQ(s.at(2, 2), px(hi));
    EXPECT_EQ(s.at(2, 1), 0x808000u);
    EXPECT_EQ(s.at(0, 0), 0x808000u);
    // Normal: the bitmap as it is.
    Surface n(4, 4);
    ASSERT_TRUE(DrawStateA(n.dc, nullptr, nullptr, (LPARAM)img.bm, 0, 1, 1, 0, 0, DST_BITMAP | DSS_NORMAL));
    EXPECT_EQ(n.at(1, 1), kBlack);
    EXPECT_EQ(n.at(2, 1), kWhite);
  }
}

}  // namespace
