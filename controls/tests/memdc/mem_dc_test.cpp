// CMemDC: drawing lands on the target at the target's coordinates, within its clip box;
// a printing DC is drawn on directly and left alive.
#include <gtest/gtest.h>

#include "MemDC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A 100 x 80 white memory DC standing for a window's paint DC.
struct Target {
  CDC dc;
  CBitmap bitmap;
  HGDIOBJ old;
  Target() {
    dc.CreateCompatibleDC(nullptr);
    CDC* screen = CDC::FromHandle(::GetDC(nullptr));
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that could not store the colours.
    bitmap.CreateCompatibleBitmap(screen, 100, 80);
    ::ReleaseDC(nullptr, screen->m_hDC);
    old = dc.SelectObject(bitmap.m_hObject);
    dc.FillSolidRect(0, 0, 100, 80, kWhite);
  }
  // The bitmap has to leave the DC before the members are destroyed, as GDI does not delete a
  // selected bitmap.
  ~Target() { dc.SelectObject(old); }
};

TEST(MemDC, DrawsIntoTheClipBoxAndCopiesItToTheTargetAtTheEnd) {
  Target t;
  ::IntersectClipRect(t.dc.m_hDC, 30, 20, 70, 60);
  {
    CMemDC mem(&t.dc);
    EXPECT_NE(mem.m_hDC, t.dc.m_hDC);
    // This fills the clip box exactly: x from 30 to 69 and y from 20 to 59.
    mem->FillSolidRect(30, 20, 40, 40, kBlue);
    mem->FillSolidRect(40, 30, 10, 10, kRed);
    EXPECT_EQ(t.dc.GetPixel(45, 35), kWhite) << "nothing shows before the end";
  }
  struct Probe {
    int x, y;
    COLORREF want;
  } const probes[] = {
      {45, 35, kRed},  {40, 30, kRed},  {49, 39, kRed},  {50, 40, kBlue}, {30, 20, kBlue},
      {69, 59, kBlue}, {70, 59, kWhite}, {29, 20, kWhite}, {69, 60, kWhite}, {5, 5, kWhite},
  };
  ::SelectClipRgn(t.dc.m_hDC, nullptr);
  // The clip was lifted first because GetPixel gives CLR_INVALID outside it, which would hide the
  // white surroundings.
  for (const Probe& p : probes) EXPECT_EQ(t.dc.GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST(MemDC, APrintingDCIsDrawnOnDirectlyAndNotDeleted) {
  Target t;
  t.dc.m_bPrinting = TRUE;
  {
    CMemDC mem(&t.dc);
    EXPECT_EQ(mem.m_hDC, t.dc.m_hDC);
    EXPECT_EQ(mem.m_hAttribDC, t.dc.m_hAttribDC);
    EXPECT_TRUE(mem.IsPrinting());
    mem->FillSolidRect(10, 10, 5, 5, kRed);
    // Read while mem is still alive: the pixel is already there, without a copy at the end.
    EXPECT_EQ(t.dc.GetPixel(12, 12), kRed);
  }
  EXPECT_NE(::GetObjectType(t.dc.m_hDC), 0u) << "the target's DC outlives the object";
  t.dc.FillSolidRect(20, 20, 5, 5, kBlue);
  EXPECT_EQ(t.dc.GetPixel(22, 22), kBlue);
}

}  // namespace
