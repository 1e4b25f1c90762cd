/*
 * Draws filled and stroked shapes through a Graphics onto an in-memory Bitmap, then reads single
 * pixels back to check coverage and edges, along with the failure results for bad arguments.
 */
#include <gtest/gtest.h>

#include "gdiplus.h"

using namespace Gdiplus;

TEST(Gdiplus, ShapesOnABitmap) {
  Bitmap bmp(40, 30);
  ASSERT_EQ(bmp.GetLastStatus(), Ok);
  Graphics g(&bmp);
  g.Clear(Color(255, 255, 255));
  SolidBrush red(Color(255, 0, 0));
  EXPECT_EQ(g.FillRectangle(&red, 2, 2, 10, 10), Ok);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  SolidBrush blue(Color(0, 0, 255));
  EXPECT_EQ(g.FillEllipse(&blue, 20, 10, 16, 16), Ok);
  Pen green(Color(0, 255, 0), 1);
  // A pen one unit wide centred on y = 28.5 spans 28 to 29, which the test expects to fill row 28
  // completely, so antialiasing mixes no white into the green read back below.
  EXPECT_EQ(g.DrawLine(&green, 0.0f, 28.5f, 40.0f, 28.5f), Ok);
  EXPECT_EQ(g.FillPolygon(&red, static_cast<const Point*>(nullptr), 3), InvalidParameter);

  Color c;
  ASSERT_EQ(bmp.GetPixel(5, 5, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
  ASSERT_EQ(bmp.GetPixel(12, 12, &c), Ok);  // right and bottom edges stay outside
  EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
  ASSERT_EQ(bmp.GetPixel(28, 18, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
  ASSERT_EQ(bmp.GetPixel(20, 10, &c), Ok);  // corner of the ellipse's box: outside it
  EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
  ASSERT_EQ(bmp.GetPixel(10, 28, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
  // Columns run from 0 to 39, so x = 40 is the first one outside.
  EXPECT_EQ(bmp.GetPixel(40, 0, &c), InvalidParameter);
  EXPECT_EQ(Bitmap::FromFile(u"no-such-file.png"), nullptr);
}
