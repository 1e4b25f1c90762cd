// Pictures a person looks at (build/captures/chart): the arrow shapes with signed texts
// and float numbers, and a selected object's trackers. Facts about them are checked here;
// the pictures are not compared.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "drawing_test_support.h"

using charttest::Raster;

namespace {

// A drawable element that paints its rectangle as a framed box, as a drawing tool would.
class Box : public CKqDrawObj {
 public:
  using CKqDrawObj::CKqDrawObj;
  void Draw(CKqBaseDC* dc, CRect&) override {
    CPen pen(PS_SOLID, 1, RGB(255, 200, 0));
    CPen* old = dc->SelectObject(&pen);
    CGdiObject* brush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&m_rect);
    dc->SelectObject(old);
    dc->SelectObject(brush);
  }
};

}  // namespace

TEST(DrawingCaptures, ArrowShapesAndSignedTexts) {
  CPublicData* pd = GetZetPublicData();
  pd->Init();
  Raster raster(260, 110, RGB(0, 0, 0));
  CKqBaseDC* dc = raster.dc();
  // Up forms on the first row in the rise colour, down forms below in the fall colour.
  for (DWORD shape = 0; shape <= 5; ++shape) {
    const int x = 10 + (int)shape * 24;
    CPublicData::DrawArrow(dc, CRect(x, 8, x + 16, 24), pd->GetColorProperty(9)->GetColor(), (shape << 16) | 1);
    CPublicData::DrawArrow(dc, CRect(x, 30, x + 16, 46), pd->GetColorProperty(10)->GetColor(), shape << 16);
  }
  CFont font;
  ASSERT_TRUE(font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体"));
  CFont* floatFont = pd->CreateFloatFont(font);
  CFont* old = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  CPublicData::DrawTextA(dc, "+1.20", 170, 8);
  CPublicData::DrawTextA(dc, "-0.35", 170, 30);
  CPublicData::DrawTextA(dc, " 0.00", 170, 52);
  dc->SetTextColor(RGB(255, 255, 255));
  CPublicData::DrawFloatNumber(dc, "12.34%", -1, CRect(10, 60, 150, 80), DT_RIGHT | DT_SINGLELINE | DT_BOTTOM,
                               floatFont);
  CPublicData::DrawFloatNumber(dc, "-5.678", -1, CRect(10, 84, 150, 104), DT_LEFT | DT_SINGLELINE | DT_VCENTER,
                               floatFont);
  dc->SelectObject(old);
  CPublicData::KqDrawGradientRect(dc, CRect(170, 76, 250, 88), RGB(255, 60, 60), RGB(0, 0, 0), 1);
  CPublicData::Draw3DStyle(dc, CRect(200, 96, 216, 108), 1, (float)RGB(60, 160, 255), 0);
  ASSERT_TRUE(raster.Capture("arrow_shapes"));

  EXPECT_EQ(raster.Pixel(14, 14), pd->GetColorProperty(9)->GetColor());  // shape 0 up
  EXPECT_EQ(raster.Pixel(14, 34), pd->GetColorProperty(10)->GetColor());  // shape 0 down
  // Shape 4 has no downward form and shape 5 none at all: their cells stay black.
  for (int y = 30; y < 46; ++y)
    for (int x = 106; x < 146; ++x) ASSERT_EQ(raster.Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;
}

TEST(DrawingCaptures, SelectedObjectTrackers) {
  Raster raster(120, 80, RGB(0, 0, 0));
  Box box(CRect(20, 15, 100, 65));
  box.AddStyle(KQ_STYLE_SELECTED);
  CRect all(0, 0, 120, 80);
  box.Draw(raster.dc(), all);
  box.DrawTracker(raster.dc(), CKqDrawObj::selected, all);
  ASSERT_TRUE(raster.Capture("selected_object_trackers"));

  // Every handle's square is inverted over the black: white from 2 pixels above and left
  // of the handle, black again 3 pixels beyond it, with the box's line through it
  // inverted to its complement.
  for (int n = 1; n <= 8; ++n) {
    const CPoint p = box.GetHandle(n);
    EXPECT_EQ(raster.Pixel(p.x - 2, p.y - 2), RGB(255, 255, 255)) << n;
    EXPECT_EQ(raster.Pixel(p.x + 3, p.y + 3), RGB(0, 0, 0)) << n;
  }
  EXPECT_EQ(raster.Pixel(20, 15), RGB(0, 55, 255));
  EXPECT_EQ(raster.Pixel(60, 40), RGB(0, 0, 0));
}
