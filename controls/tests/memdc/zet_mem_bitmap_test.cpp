// CZetMemBitmap: a bitmap of the owner's client area, cleared, written on and copied into.
#include <gtest/gtest.h>

#include "ZetMemBitmap.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Reads the bitmap's pixels through a DC of its own.
class Reader {
 public:
  explicit Reader(CBitmap& b) {
    // A bitmap can be selected into only one DC at a time, so a test creates its Reader after the
    // last drawing call.
    m_dc.CreateCompatibleDC(nullptr);
    m_old = m_dc.SelectObject(b.m_hObject);
  }
  ~Reader() { m_dc.SelectObject(m_old); }
  COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }

 private:
  CDC m_dc;
  HGDIOBJ m_old;
};

class ZetMemBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A popup without a border has a client area as large as its window, so the bitmap should come
    // out at 60 x 40.
    ASSERT_TRUE(m_owner.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 60, 40), nullptr, 0));
    m_bitmap.init(&m_owner);
    // Clear also draws a black outline, so the outermost pixels of the ground are black, not
    // white.
    m_bitmap.Clear(0, 0, 60, 40, kWhite);
  }
  void TearDown() override { m_owner.DestroyWindow(); }
  CWnd m_owner;
  CZetMemBitmap m_bitmap;
};

TEST_F(ZetMemBitmapTest, IsTheSizeOfTheClientAreaAndClearsWithAnOutline) {
  BITMAP bm{};
  ASSERT_TRUE(m_bitmap.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, 60);
  EXPECT_EQ(bm.bmHeight, 40);
  // The third and fourth arguments are the right and bottom edges, not a size: the box covers x 10
  // to 29 and y 10 to 19, and (30, 15) stays white.
  m_bitmap.Clear(10, 10, 30, 20, kRed);
  Reader r(m_bitmap);
  struct Probe {
    int x, y;
    COLORREF want;
  } const probes[] = {
      {10, 10, kBlack}, {29, 19, kBlack}, {20, 10, kBlack}, {11, 11, kRed},
      {28, 18, kRed},   {30, 20, kWhite}, {30, 15, kWhite}, {5, 5, kWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(r.At(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST_F(ZetMemBitmapTest, TextOutWritesInAPointFontWithinItsExtent) {
  m_bitmap.TextOut(4, 6, 90, "Ab", kBlue);
  // Nine points at the screen's 96 dpi: 12 pixels.
  CFont font;
  // A second font built the same way supplies the text's extent; the height and face checks below
  // are made on this one.
  font.CreatePointFont(90, "宋体");
  CDC measure;
  measure.CreateCompatibleDC(nullptr);
  CFont* old = measure.SelectObject(&font);
  CSize ext = measure.GetTextExtent("Ab");
  measure.SelectObject(old);
  LOGFONTA lf{};
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_STREQ(lf.lfFaceName, "宋体");

  Reader r(m_bitmap);
  int inked = 0, bluish = 0, stray = 0;
  // The loops leave out the outermost pixels, where the outline of Clear would count as ink.
  for (int y = 1; y < 39; ++y)
    for (int x = 1; x < 59; ++x) {
      COLORREF c = r.At(x, y);
      bool inside = x >= 4 && x < 4 + ext.cx && y >= 6 && y < 6 + ext.cy;
      if (c == kWhite) continue;
      if (!inside) ++stray;
      ++inked;
      // The margin of 100 admits smoothed edges: halfway between blue and white is about (128,
      // 128, 255), a difference of 127.
      if (GetBValue(c) > GetRValue(c) + 100) ++bluish;
    }
  // Without this check, a call that drew nothing would pass the next two with zero counts.
  EXPECT_GT(inked, 10);
  EXPECT_EQ(bluish, inked) << "every inked pixel is of the text colour";
  EXPECT_EQ(stray, 0) << "the ground stays";
}

TEST_F(ZetMemBitmapTest, DrawImageCopiesTheDestinationSizedPartFromTheSourceCorner) {
  // Source: left half red, right half green.
  CBitmap source;
  {
    CDC* screen = CDC::FromHandle(::GetDC(nullptr));
    source.CreateCompatibleBitmap(screen, 20, 20);
    ::ReleaseDC(nullptr, screen->m_hDC);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ o = dc.SelectObject(source.m_hObject);
    dc.FillSolidRect(0, 0, 10, 20, kRed);
    dc.FillSolidRect(10, 0, 10, 20, kGreen);
    // The source must be out of this DC before DrawImage can select it into another.
    dc.SelectObject(o);
  }
  // The source rectangle's size does not count, only its corner.
  m_bitmap.DrawImage(&source, CRect(30, 10, 40, 22), CRect(8, 0, 9, 1));
  // A null source must change nothing; the rectangle spans the whole bitmap, so the probes would
  // show any effect.
  m_bitmap.DrawImage(nullptr, CRect(0, 0, 60, 40), CRect(0, 0, 60, 40));
  Reader r(m_bitmap);
  // The copy starts at source column 8, so x 30 and 31 take the red columns 8 and 9, and x 32
  // takes column 10, the first green one. Pixels just outside the 10 x 12 destination stay white.
  struct Probe {
    int x, y;
    COLORREF want;
  } const probes[] = {
      {30, 10, kRed},   {31, 21, kRed},   {32, 10, kGreen}, {39, 21, kGreen},
      {40, 15, kWhite}, {29, 15, kWhite}, {35, 22, kWhite}, {35, 9, kWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(r.At(p.x, p.y), p.want) << p.x << "," << p.y;
}

}  // namespace
