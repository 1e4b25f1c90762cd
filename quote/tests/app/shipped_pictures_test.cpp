// The pictures the client ships for the charts: the icon strip 28601 among its resources (the
// one strip the charts, lists and trees take their images from) and the formula icons in the
// program folder's images folder.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Width and height of a bitmap handle; (0, 0) without one.
CSize SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || ::GetObject(bitmap, sizeof info, &info) == 0) return CSize(0, 0);
  return CSize(info.bmWidth, info.bmHeight);
}

TEST(ShippedPictures, TheIconStripIsAResourceOfTheClient) {
  LPCSTR name = MAKEINTRESOURCE(28601);
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_BITMAP);
  ASSERT_NE(module, nullptr) << "bitmap 28601 in the client's resources";
  HBITMAP strip = ::LoadBitmap(module, name);
  // 99 places of 16 x 17.
  EXPECT_EQ(SizeOf(strip), CSize(99 * 16, 17));
  // The places the charts, the formula library's trees and the favourites trees draw carry a
  // picture: not all teal (the mask).
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc.SelectObject(strip);
  for (int place : {6, 9, 11, 12, 22, 49, 66, 67, 70, 0, 1, 2, 3, 4, 5, 7, 8, 27, 28, 29, 30, 42, 65}) {
    int drawn = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 16; ++x) drawn += dc.GetPixel(place * 16 + x, y) != RGB(0, 128, 128);
    EXPECT_GT(drawn, 10) << "place " << place;
  }
  dc.SelectObject(old);
  ::DeleteObject(strip);
}

TEST(ShippedPictures, TheFormulaIconsLieInTheProgramsImagesFolder) {
  const fs::path file = fs::path(KR_QUOTEBOARD_PROGRAM).parent_path() / "Images" / "icons_express.bmp";
  ASSERT_TRUE(fs::exists(file)) << file;
  HBITMAP icons = static_cast<HBITMAP>(::LoadImage(nullptr, file.string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_EQ(SizeOf(icons), CSize(16 * 16, 17));
  if (icons != nullptr) ::DeleteObject(icons);
}

}  // namespace
