// The tracking frame of drags: inverted, moved in one call, erased by a null rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "afx/gdi.h"
#include "kr/recording_dc.h"
#include "win/wingdi.h"

namespace {

struct Surface {
  int w, h;
  std::vector<uint32_t> px;
  HDC dc;
  Surface(int w_, int h_) : w(w_), h(h_), px((size_t)w_ * h_, 0xFFFFFF) {
    dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4});
  }
  ~Surface() { DeleteDC(dc); }
  uint32_t at(int x, int y) const { return px[(size_t)y * w + x] & 0xFFFFFF; }
  int Changed() const {
    int n = 0;
    for (uint32_t p : px) n += (p & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

}  // namespace

TEST(DragRect, FrameOfTheThicknessMovesInOneCallAndANullRectangleErases) {
  Surface s(40, 40);
  CDC dc;
  dc.Attach(s.dc);
  CBrush white;
  white.CreateSolidBrush(RGB(255, 255, 255));
  const CRect a(5, 5, 25, 25), b(8, 5, 28, 25);
  dc.DrawDragRect(&a, CSize(2, 3), nullptr, CSize(0, 0), &white);
  struct {
    int x, y;
    uint32_t want;
  } first[] = {{5, 5, kBlack},   {6, 7, kBlack},   {7, 8, kWhite},   {23, 10, kBlack},
               {22, 10, kWhite}, {10, 22, kBlack}, {10, 21, kWhite}, {25, 10, kWhite}};
  for (const auto& p : first) EXPECT_EQ(s.at(p.x, p.y), p.want) << p.x << "," << p.y;
  EXPECT_EQ(s.Changed(), 20 * 20 - 16 * 14);

  // The old frame goes, the new one comes; where they overlap stays inverted.
  dc.DrawDragRect(&b, CSize(2, 3), &a, CSize(2, 3), &white);
  EXPECT_EQ(s.at(5, 10), kWhite);
  EXPECT_EQ(s.at(8, 10), kBlack);
  EXPECT_EQ(s.at(27, 10), kBlack);
  EXPECT_EQ(s.at(12, 5), kBlack);
  EXPECT_EQ(s.Changed(), 20 * 20 - 16 * 14);

  dc.DrawDragRect(nullptr, CSize(0, 0), &b, CSize(2, 3), &white);
  EXPECT_EQ(s.Changed(), 0);

  // The default brush is a halftone: neighbours of the frame differ.
  dc.DrawDragRect(&a, CSize(4, 4), nullptr, CSize(0, 0));
  EXPECT_NE(s.at(5, 5), s.at(6, 5));
  EXPECT_EQ(s.at(5, 5), s.at(6, 6));
  // Drawn where it is, nothing changes: half the frame's pixels stay inverted.
  dc.DrawDragRect(&a, CSize(4, 4), &a, CSize(4, 4));
  EXPECT_EQ(s.Changed(), (20 * 20 - 12 * 12) / 2);
  dc.Detach();
}
