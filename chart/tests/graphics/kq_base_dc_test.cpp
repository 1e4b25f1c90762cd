/*
 * Draws through a CKqBaseDC wrapped around an in-memory raster and reads back pixels, selected GDI
 * objects and colour attributes to see which colour reached the device. The wrapped context's
 * printing flag and the wrapper's m_nColorPrint together choose between screen, colour print and
 * monochrome print. The print colours are static, so a test that changes them calls Init()
 * afterwards and puts the old values back. The last tests cover who owns the handles and whether
 * calls made through a plain CDC pointer arrive.
 */
#include "KqBaseDC.h"

#include <gtest/gtest.h>

#include "drawing_test_support.h"

namespace {

using charttest::Raster;

// Asks the output handle for its current pen instead of looking at the CPen the test passed in, so
// a substituted pen shows up.
COLORREF SelectedPenColour(CDC& dc) {
  LOGPEN lp{};
  GetObject(GetCurrentObject(dc.m_hDC, OBJ_PEN), sizeof lp, &lp);
  return lp.lopnColor;
}

COLORREF SelectedBrushColour(CDC& dc) {
  LOGBRUSH lb{};
  GetObject(GetCurrentObject(dc.m_hDC, OBJ_BRUSH), sizeof lb, &lb);
  return lb.lbColor;
}

// The values index Row::expected, so their order must match its columns.
enum Mode { Screen, ColourPrint, MonoPrint };

class KqBaseDCModes : public ::testing::Test {
 protected:
  // Runs once for the whole suite, not before each test.
  static void SetUpTestSuite() {
    CKqBaseDC::m_clPrintBKColor = RGB(255, 255, 255);
    CKqBaseDC::m_clPrintTextColor = RGB(0, 0, 0);
    ASSERT_EQ(CKqBaseDC::Init(), 1);
  }
};

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(200, 0, 0);

TEST_F(KqBaseDCModes, EachOperationOnScreenAndInBothPrintModes) {
  struct Row {
    const char* what;
    COLORREF given;
    COLORREF expected[3];  // screen, colour print, monochrome print
  };
  // Colour printing swaps only black fills for the paper colour and keeps red; monochrome printing
  // turns both into paper.
  const Row fills[] = {
      {"black fill", kBlack, {kBlack, kWhite, kWhite}},
      {"red fill", kRed, {kRed, kRed, kWhite}},
  };
  // Text and pens go the other way: white would vanish on paper, so it prints in the text colour,
  // and monochrome printing does the same to red.
  const Row texts[] = {
      {"white text", kWhite, {kWhite, kBlack, kBlack}},
      {"red text", kRed, {kRed, kRed, kBlack}},
  };
  const Row pens[] = {
      {"white pen", kWhite, {kWhite, kBlack, kBlack}},
      {"red pen", kRed, {kRed, kRed, kBlack}},
  };
  const Row brushes[] = {
      {"black brush", kBlack, {kBlack, kWhite, kWhite}},
      {"red brush", kRed, {kRed, kRed, kWhite}},
  };
  const Row backs[] = {
      {"red background", kRed, {kRed, kRed, kWhite}},
  };
  for (int mode : {Screen, ColourPrint, MonoPrint}) {
    Raster canvas(20, 20);
    // The flag belongs to the wrapped context and is set before the wrapper is built on it.
    canvas.mem().m_bPrinting = mode != Screen;
    CKqBaseDC dc(&canvas.mem());
    dc.m_nColorPrint = mode == MonoPrint ? 0 : 1;
    EXPECT_EQ(dc.IsMonochromePrint(), mode == MonoPrint);
    for (const Row& r : fills) {
      dc.FillSolidRect(0, 0, 4, 4, r.given);
      EXPECT_EQ(GetPixel(dc.m_hDC, 1, 1), r.expected[mode]) << r.what << " mode " << mode;
      dc.FillSolidRect(CRect(4, 0, 8, 4), r.given);
      EXPECT_EQ(GetPixel(dc.m_hDC, 5, 1), r.expected[mode]) << r.what << " (rect) mode " << mode;
    }
    for (const Row& r : texts) {
      dc.SetTextColor(r.given);
      EXPECT_EQ(dc.GetTextColor(), r.expected[mode]) << r.what << " mode " << mode;
    }
    for (const Row& r : pens) {
      CPen pen(PS_SOLID, 1, r.given);
      CPen* old = dc.SelectObject(&pen);
      EXPECT_EQ(SelectedPenColour(dc), r.expected[mode]) << r.what << " mode " << mode;
      // Deselects the pen before it is destroyed at the end of the iteration.
      dc.SelectObject(old);
    }
    for (const Row& r : brushes) {
      CBrush brush(r.given);
      CBrush* old = dc.SelectObject(&brush);
      EXPECT_EQ(SelectedBrushColour(dc), r.expected[mode]) << r.what << " mode " << mode;
      dc.SelectObject(old);
      dc.FillRect(CRect(8, 0, 12, 4), &brush);
      EXPECT_EQ(GetPixel(dc.m_hDC, 9, 1), r.expected[mode]) << r.what << " (FillRect) mode " << mode;
      CRgn rgn;
      rgn.CreateRectRgn(12, 0, 16, 4);
      // With the black brush in colour printing, FillRect above gives white while this call leaves
      // black.
      dc.FillRgn(&rgn, &brush);
      // A region keeps its brush except in monochrome printing.
      EXPECT_EQ(GetPixel(dc.m_hDC, 13, 1), mode == MonoPrint ? kWhite : r.given) << r.what << " (FillRgn)";
    }
    for (const Row& r : backs) {
      dc.SetBkColor(r.given);
      EXPECT_EQ(dc.GetBkColor(), r.expected[mode]) << r.what << " mode " << mode;
    }
    // The cast picks the void pointer overload, and a Raster is not a GDI object, so the result is
    // null in each mode.
    EXPECT_EQ(dc.SelectObject((void*)&canvas), nullptr);
  }
}

TEST_F(KqBaseDCModes, PrintColoursFollowTheSharedSettings) {
  // Neither colour is plain black or white, so fixed defaults could not pass.
  CKqBaseDC::m_clPrintTextColor = RGB(0, 0, 128);
  CKqBaseDC::m_clPrintBKColor = RGB(250, 250, 240);
  CKqBaseDC::Init();
  Raster canvas(20, 20);
  canvas.mem().m_bPrinting = TRUE;
  CKqBaseDC dc(&canvas.mem());
  dc.m_nColorPrint = 0;
  CPen pen(PS_SOLID, 1, kRed);
  CPen* old = dc.SelectObject(&pen);
  EXPECT_EQ(SelectedPenColour(dc), RGB(0, 0, 128));
  dc.SelectObject(old);
  dc.FillSolidRect(0, 0, 3, 3, kRed);
  EXPECT_EQ(GetPixel(dc.m_hDC, 1, 1), RGB(250, 250, 240));
  // Later tests in the suite expect black on white, and the suite set-up does not run again.
  CKqBaseDC::m_clPrintTextColor = kBlack;
  CKqBaseDC::m_clPrintBKColor = kWhite;
  CKqBaseDC::Init();
}

TEST(KqBaseDC, AWrapperLeavesThePaintContextUsable) {
  Raster canvas(20, 20);
  HDC before = canvas.mem().m_hDC;
  {
    // The inner scope destroys the wrapper first, so the checks after it show that the borrowed
    // handle survived.
    CKqBaseDC dc(&canvas.mem());
    EXPECT_FALSE(dc.m_bOwnsHandles);
    EXPECT_EQ(dc.m_hDC, before);
    EXPECT_EQ(dc.m_hAttribDC, canvas.mem().m_hAttribDC);
    dc.FillSolidRect(0, 0, 2, 2, kRed);
  }
  EXPECT_EQ(canvas.mem().m_hDC, before);
  EXPECT_EQ(GetPixel(before, 0, 0), kRed);
  canvas.mem().FillSolidRect(2, 2, 2, 2, RGB(0, 90, 0));
  EXPECT_EQ(GetPixel(before, 3, 3), RGB(0, 90, 0));

  CKqBaseDC own;
  EXPECT_TRUE(own.m_bOwnsHandles);
  EXPECT_EQ(own.m_nColorPrint, 1);
}

// The text calls of a chart go through the context's own overrides even when the caller
// holds a plain CDC pointer, so printing contexts can route them.
TEST(KqBaseDC, TextCallsThroughTheBaseReachTheOutputHandle) {
  // Overrides only the pointer-and-length form. The CString call below is made on the base, so a
  // count of 1 means it was forwarded through the virtual function.
  struct Counting : CKqBaseDC {
    using CKqBaseDC::CKqBaseDC;
    int calls = 0;
    BOOL TextOut(int x, int y, LPCSTR text, int count) override {
      ++calls;
      return CKqBaseDC::TextOut(x, y, text, count);
    }
  };
  Raster canvas(20, 20);
  Counting dc(&canvas.mem());
  CDC* base = &dc;
  base->SetTextColor(RGB(0, 0, 0));
  base->TextOut(0, 0, CString("W"));
  EXPECT_EQ(dc.calls, 1);
  // Glyph shapes depend on the font, so one non-white pixel near the origin is enough.
  bool inked = false;
  for (int y = 0; y < 16 && !inked; ++y)
    for (int x = 0; x < 16 && !inked; ++x) inked = GetPixel(canvas.mem().m_hDC, x, y) != kWhite;
  EXPECT_TRUE(inked);
  CRect r(0, 0, 20, 20);
  EXPECT_TRUE(base->RectVisible(&r));
  EXPECT_TRUE(base->PtVisible(5, 5));
  // QUERYESCSUPPORT takes the number of the escape being asked about as input data, hence the
  // address of a variable.
  int query = QUERYESCSUPPORT;
  EXPECT_EQ(base->Escape(QUERYESCSUPPORT, sizeof query, (LPCSTR)&query, nullptr), 1);
  int newFrame = NEWFRAME;
  EXPECT_EQ(base->Escape(QUERYESCSUPPORT, sizeof newFrame, (LPCSTR)&newFrame, nullptr), 0);  // not a printer
}

}  // namespace
