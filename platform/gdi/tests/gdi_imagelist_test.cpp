#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "afx/gdi.h"
#include "kr/gdi_raster.h"
#include "win/imagelist.h"
#include "win/wingdi.h"

namespace {

struct Surface {
  int w, h;
  std::vector<uint32_t> px;
  HDC dc;
  Surface(int w_, int h_, uint32_t fill) : w(w_), h(h_), px((size_t)w_ * h_, fill) {
    dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4});
  }
  ~Surface() { DeleteDC(dc); }
  uint32_t at(int x, int y) const { return px[(size_t)y * w + x] & 0xFFFFFF; }
};

constexpr COLORREF kMaskColor = RGB(0x80, 0x80, 0x00);
constexpr uint32_t kMaskPx = 0x808000, kGrey = 0x404040;

// Image n of a strip of 4x4 images: colour 0x10*(n+1) in red, x*0x20 in green, y*0x20 in
// blue; its top-left pixel and its right column are the mask colour.
bool Masked(int x, int y) { return (x == 0 && y == 0) || x == 3; }
uint32_t ImagePx(int n, int x, int y) { return (uint32_t)(0x10 * (n + 1)) << 16 | (uint32_t)(x * 0x20) << 8 | (y * 0x20); }

HBITMAP Strip(int count, int firstN = 0) {
  std::vector<uint32_t> bits((size_t)count * 4 * 4);
  for (int n = 0; n < count; ++n)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) bits[(size_t)y * count * 4 + n * 4 + x] = Masked(x, y) ? kMaskPx : ImagePx(firstN + n, x, y);
  return CreateBitmap(count * 4, 4, 1, 32, bits.data());
}

// Every channel within tol.
bool Close(uint32_t a, uint32_t b, int tol) {
  for (int s : {0, 8, 16})
    if (std::abs((int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF)) > tol) return false;
  return true;
}

uint32_t Mix50(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int s : {0, 8, 16}) out |= ((((a >> s) & 0xFF) + ((b >> s) & 0xFF) + 1) / 2) << s;
  return out;
}

TEST(ImageList, StripsWithAMaskColourDrawNormalTransparentAndMask) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 4, 4);
  ASSERT_NE(il, nullptr);
  HBITMAP strip = Strip(3);
  EXPECT_EQ(ImageList_AddMasked(il, strip, kMaskColor), 0);
  EXPECT_EQ(ImageList_AddMasked(il, strip, kMaskColor), 3);
  EXPECT_EQ(ImageList_GetImageCount(il), 6);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);
  EXPECT_EQ(ImageList_GetBkColor(il), (COLORREF)CLR_NONE);

  struct Case {
    const char* name;
    COLORREF bk;  // list background
    UINT style;
    std::function<uint32_t(int, int)> want;  // for image 1 drawn at (1, 1)
  } cases[] = {
      {"normal without background", CLR_NONE, ILD_NORMAL,
       [](int x, int y) { return Masked(x, y) ? kGrey : ImagePx(1, x, y); }},
      {"normal with background", RGB(0, 0, 255), ILD_NORMAL,
       [](int x, int y) { return Masked(x, y) ? 0x0000FFu : ImagePx(1, x, y); }},
      {"transparent ignores background", RGB(0, 0, 255), ILD_TRANSPARENT,
       [](int x, int y) { return Masked(x, y) ? kGrey : ImagePx(1, x, y); }},
      {"mask", CLR_NONE, ILD_MASK, [](int x, int y) { return Masked(x, y) ? 0xFFFFFFu : 0u; }},
      {"blend 50 with highlight", CLR_NONE, ILD_BLEND50,
       [](int x, int y) {
         COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
         uint32_t hp = (hl & 0xFF) << 16 | (hl & 0xFF00) | ((hl >> 16) & 0xFF);
         return Masked(x, y) ? kGrey : Mix50(ImagePx(1, x, y), hp);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageList_SetBkColor(il, c.bk);
    Surface s(6, 6, kGrey);
    ASSERT_TRUE(ImageList_Draw(il, 1, s.dc, 1, 1, c.style));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        bool in = x >= 1 && x < 5 && y >= 1 && y < 5;
        uint32_t want = in ? c.want(x - 1, y - 1) : kGrey;
        EXPECT_TRUE(Close(s.at(x, y), want, (c.style & ILD_BLEND50) ? 1 : 0))
            << x << "," << y << ": " << std::hex << s.at(x, y) << " want " << want;
      }
  }
  Surface s(6, 6, kGrey);
  EXPECT_FALSE(ImageList_Draw(il, 6, s.dc, 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(il, -1, s.dc, 0, 0, ILD_NORMAL));
  DeleteObject(strip);
  EXPECT_TRUE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Destroy(il));
  EXPECT_EQ(ImageList_AddMasked(il, strip, kMaskColor), -1);
}

TEST(ImageList, DrawExBlendsWithAColourPartImagesAndGreysDisabled) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP strip = Strip(1);
  ASSERT_EQ(ImageList_AddMasked(il, strip, kMaskColor), 0);
  // Blend half with red; only the top-left 2x2 is drawn.
  Surface s(4, 4, kGrey);
  ASSERT_TRUE(ImageList_DrawEx(il, 0, s.dc, 0, 0, 2, 2, CLR_NONE, RGB(255, 0, 0), ILD_BLEND50));
  EXPECT_EQ(s.at(0, 0), kGrey);
  for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
    uint32_t want = Mix50(ImagePx(0, x, y), 0xFF0000);
    EXPECT_TRUE(Close(s.at(x, y), want, 1)) << x << "," << y;
  }
  EXPECT_EQ(s.at(2, 1), kGrey);
  EXPECT_EQ(s.at(1, 2), kGrey);
  // Disabled: greyed through the mask.
  Surface g(4, 4, kGrey);
  IMAGELISTDRAWPARAMS p{};
  p.cbSize = sizeof p;
  p.himl = il;
  p.i = 0;
  p.hdcDst = g.dc;
  p.rgbBk = CLR_NONE;
  p.rgbFg = CLR_NONE;
  p.fStyle = ILD_TRANSPARENT;
  p.fState = ILS_SATURATE;
  ASSERT_TRUE(ImageList_DrawIndirect(&p));
  EXPECT_EQ(g.at(0, 0), kGrey);
  EXPECT_EQ(g.at(3, 2), kGrey);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) {
      if (Masked(x, y)) continue;
      uint32_t v = g.at(x, y);
      EXPECT_EQ(v & 0xFF, (v >> 8) & 0xFF) << x << "," << y;
      EXPECT_EQ(v & 0xFF, (v >> 16) & 0xFF) << x << "," << y;
    }
  EXPECT_LT(g.at(0, 1), g.at(2, 3));  // brightness order kept
  // Partly off the surface, and clipped by the DC: only the visible part is drawn.
  for (POINT at : {POINT{-2, -1}, POINT{2, 3}}) {
    Surface c(4, 4, kGrey);
    HRGN clip = CreateRectRgn(0, 0, 3, 4);
    SelectClipRgn(c.dc, clip);
    DeleteObject(clip);
    ASSERT_TRUE(ImageList_Draw(il, 0, c.dc, at.x, at.y, ILD_TRANSPARENT));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        int ix = x - at.x, iy = y - at.y;
        bool in = x < 3 && ix >= 0 && ix < 4 && iy >= 0 && iy < 4 && !Masked(ix, iy);
        EXPECT_EQ(c.at(x, y), in ? ImagePx(0, ix, iy) : kGrey) << at.x << " " << x << "," << y;
      }
  }
  DeleteObject(strip);
  ImageList_Destroy(il);
}

TEST(ImageList, ReplaceRemoveIconsAndMaskBitmaps) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP strip = Strip(3);
  ASSERT_EQ(ImageList_AddMasked(il, strip, kMaskColor), 0);
  // Removing image 1 moves image 2 down to index 1.
  ASSERT_TRUE(ImageList_Remove(il, 1));
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  EXPECT_FALSE(ImageList_Remove(il, 2));
  Surface s(4, 4, kGrey);
  ImageList_Draw(il, 1, s.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(s.at(1, 1), ImagePx(2, 1, 1));
  // Replace image 0 from a bitmap and a monochrome mask (set bits transparent).
  HBITMAP other = Strip(1, 7);
  const uint16_t maskRows[4] = {0x00F0, 0x0000, 0x0000, 0x0000};  // top row clear, 16-bit padded
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskRows);
  ASSERT_TRUE(ImageList_Replace(il, 0, other, mask));
  EXPECT_FALSE(ImageList_Replace(il, 5, other, mask));
  Surface r(4, 4, kGrey);
  ImageList_Draw(il, 0, r.dc, 0, 0, ILD_TRANSPARENT);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(r.at(x, 0), kGrey) << x;
  EXPECT_EQ(r.at(1, 2), ImagePx(7, 1, 2));
  EXPECT_EQ(r.at(3, 2), kMaskPx);  // with a mask bitmap the mask colour is just a colour
  // An icon taken out and put back draws the same.
  HICON icon = ImageList_GetIcon(il, 1, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(ImageList_AddIcon(il, icon), 2);
  Surface a(4, 4, kGrey), b(4, 4, kGrey), c(4, 4, kGrey);
  ImageList_Draw(il, 1, a.dc, 0, 0, ILD_TRANSPARENT);
  ImageList_Draw(il, 2, b.dc, 0, 0, ILD_TRANSPARENT);
  DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(a.px, b.px);
  EXPECT_EQ(a.px, c.px);
  DestroyIcon(icon);
  ASSERT_TRUE(ImageList_RemoveAll(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  // Resizing empties the list; a strip narrower than one image still gives one.
  ASSERT_TRUE(ImageList_SetIconSize(il, 8, 8));
  EXPECT_EQ(ImageList_AddMasked(il, strip, kMaskColor), 0);
  EXPECT_EQ(ImageList_GetImageCount(il), 1);
  EXPECT_EQ(ImageList_Create(0, 4, ILC_MASK, 1, 1), nullptr);
  DeleteObject(strip);
  DeleteObject(other);
  DeleteObject(mask);
  ImageList_Destroy(il);
}

TEST(ImageList, CImageListOwnsItsHandle) {
  HIMAGELIST h = nullptr;
  {
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
    h = list;
    CBitmap strip;
    strip.Attach(Strip(2));
    EXPECT_EQ(list.Add(&strip, kMaskColor), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    list.SetBkColor(RGB(0, 255, 0));
    Surface s(4, 4, kGrey);
    CDC dc;
    dc.Attach(s.dc);
    ASSERT_TRUE(list.Draw(&dc, 1, CPoint(0, 0), ILD_NORMAL));
    dc.Detach();
    EXPECT_EQ(s.at(0, 0), 0x00FF00u);
    EXPECT_EQ(s.at(1, 0), ImagePx(1, 1, 0));
    EXPECT_EQ(CImageList::FromHandle(h)->GetImageCount(), 2);
  }
  EXPECT_FALSE(ImageList_Destroy(h));  // the wrapper destroyed it
}

}  // namespace

// Restoring the "old" object of a DC that had none selected, or selecting a font whose
// handle was never made, selects nothing and answers null.
TEST(DcObjects, ANullOrEmptyObjectSelectsNothing) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  HGDIOBJ font = ::GetCurrentObject(dc.m_hDC, OBJ_FONT);
  CFont empty;
  EXPECT_EQ(dc.SelectObject(&empty), nullptr);
  EXPECT_EQ(dc.SelectObject((CFont*)nullptr), nullptr);
  EXPECT_EQ(dc.SelectObject((CPen*)nullptr), nullptr);
  EXPECT_EQ(dc.SelectObject((CBrush*)nullptr), nullptr);
  EXPECT_EQ(dc.SelectObject((CBitmap*)nullptr), nullptr);
  EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_FONT), font);
}

// The safe getters answer null for a null wrapper, the way callers test a font or a DC that
// may not exist, and the handle otherwise.
TEST(DcObjects, SafeHandlesOfNullAndLiveWrappers) {
  // Through volatile pointers, so that no caller-side knowledge decides the answer.
  CFont* volatile noFont = nullptr;
  CDC* volatile noDC = nullptr;
  CImageList* volatile noList = nullptr;
  EXPECT_EQ(noFont->GetSafeHandle(), nullptr);
  EXPECT_EQ(noDC->GetSafeHdc(), nullptr);
  EXPECT_EQ(noList->GetSafeHandle(), nullptr);
  CBrush brush;
  ASSERT_TRUE(brush.CreateSolidBrush(RGB(1, 2, 3)));
  EXPECT_EQ(brush.GetSafeHandle(), brush.m_hObject);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  EXPECT_EQ(dc.GetSafeHdc(), dc.m_hDC);
  CImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24, 1, 1));
  EXPECT_EQ(list.GetSafeHandle(), list.m_hImageList);
}
