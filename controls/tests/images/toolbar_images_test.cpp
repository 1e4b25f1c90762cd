// Image strips: disabled drawing, editing resource and file strips, saving them back.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../drawing_support.h"
#include "GlobalData.h"
#include "ZetToolBarImages.h"
#include "images/images_res.h"
#include "images/library_module.h"
#include "kr/paths.h"
#include "kr/test/bmp_file.h"
#include "kr/test/bytes.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"

namespace {

using kr::test::BmpColor;
using kr::test::BmpLayout;

// Each test passes a file name of its own, so one test's strip does not overwrite another's.
std::string Scratch(const std::string& name) { return kr::test::TestRoot() + "/" + name; }

using widgetry_test::ReadAll;

const COLORREF kGround = RGB(20, 160, 90);

class Canvas : public widgetry_test::Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = kGround) : widgetry_test::Canvas(w, h, fill) {}
};


// 16 x 15 images on the button face; image i has a black 3 x 4 block at (4 + i, 5).
bool InShape(int image, int x, int y) { return x >= 4 + image && x < 7 + image && y >= 5 && y < 9; }

// The bitmap writer takes pixels as 0xRRGGBB while a COLORREF keeps red in the low byte, so the
// face colour is put together again in the other order.
BmpLayout StripLayout(int images) {
  BmpLayout s;
  s.width = 16 * images;
  s.height = 15;
  s.bitCount = 24;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // x / 16 picks the image and x % 16 the column inside it: x = 21 is column 5 of image 1, the
  // left edge of its block. The face colour is captured by value because the function is called
  // after StripLayout has returned.
  s.pixel = [face](int x, int y) {
    return InShape(x / 16, x % 16, y) ? 0u : (uint32_t)(GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face));
  };
  return s;
}

// A disabled image appears as two copies of its shape, the shadow at the draw position and the
// highlight one pixel right and down. Image 1 drawn at (3, 2) puts its shadow at x 8 to 10, y 7 to
// 10, and its highlight at x 9 to 11, y 8 to 11.
TEST(ZetToolBarImagesDraw, DisabledShowsTheHighlightCopyUnderTheShadowAndLeavesTheFace) {
  std::string path = Scratch("strip.bmp");
  ASSERT_TRUE(kr::test::WriteBmp(path, StripLayout(2)));
  CZetToolBarImages images;
  ASSERT_TRUE(images.Load(path.c_str()));
  ASSERT_EQ(images.GetCount(), 2);
  Canvas canvas(24, 24);
  tagZetDrawState ds;
  ASSERT_TRUE(images.PrepareDrawImage(ds));
  // Index 2 is one past the end of a strip of two. The refusal must also leave no pixels behind,
  // which the comparison below would reveal.
  EXPECT_FALSE(images.Draw(canvas.dc(), 3, 2, 2, FALSE, TRUE));
  ASSERT_TRUE(images.Draw(canvas.dc(), 3, 2, 1, FALSE, TRUE));
  images.EndDrawImage(ds);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      // The shadow is tested first because it lies on top where the copies overlap: (9, 8) belongs
      // to both and must be shadow.
      COLORREF want = InShape(1, x - 3, y - 2)       ? globalData.m_clrBtnShadow
                      : InShape(1, x - 4, y - 3)     ? globalData.m_clrBtnHilite
                                                     : kGround;
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
}

// Over a ground of distinct pixels, through a clip, and with the button colours changed
// between two draws of one image in one session: only the shape's two copies change, each
// in the colours of its own draw.
TEST(ZetToolBarImagesDraw, DisabledKeepsEveryOtherPixelUnderAClipAndFollowsNewColours) {
  std::string path = Scratch("strip_ground.bmp");
  ASSERT_TRUE(kr::test::WriteBmp(path, StripLayout(3)));
  CZetToolBarImages images;
  ASSERT_TRUE(images.Load(path.c_str()));
  Canvas canvas(40, 24);
  // The factors keep red at 234 or less and green at 230 or less, so neither wraps and the two
  // together identify a pixel's position.
  auto ground = [](int x, int y) { return RGB(x * 6, y * 10, (x * y) % 200); };
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) SetPixel(canvas.hdc(), x, y, ground(x, y));
  const CRect clip(0, 0, 40, 8);
  // The ground is painted before the clip is set, as the clip would block SetPixel below row 7.
  // SelectClipRgn works with a copy of the region, so the region can be deleted at once.
  HRGN rgn = CreateRectRgnIndirect(&clip);
  SelectClipRgn(canvas.hdc(), rgn);
  DeleteObject(rgn);
  // globalData is shared with other tests, so colours and brushes are both remembered here and put
  // back after the second draw.
  const COLORREF hilite = globalData.m_clrBtnHilite, shadow = globalData.m_clrBtnShadow;
  HBRUSH hiliteBrush = globalData.m_hbrBtnHilite, shadowBrush = globalData.m_hbrBtnShadow;
  tagZetDrawState ds;
  ASSERT_TRUE(images.PrepareDrawImage(ds));
  ASSERT_TRUE(images.Draw(canvas.dc(), 1, 2, 0, FALSE, TRUE));
  // The second draw's highlight is the first key a stamp could take: it must still show.
  const COLORREF hilite2 = RGB(255, 0, 255), shadow2 = RGB(0, 0, 255);
  // Colours and brushes are changed together so that they agree whichever of them the drawing
  // uses.
  globalData.m_clrBtnHilite = hilite2;
  globalData.m_clrBtnShadow = shadow2;
  globalData.m_hbrBtnHilite = CreateSolidBrush(hilite2);
  globalData.m_hbrBtnShadow = CreateSolidBrush(shadow2);
  // The result is kept and asserted only after the old values are back. An ASSERT here would
  // return early and leave the changed colours behind for later tests.
  const bool drew = images.Draw(canvas.dc(), 18, 1, 0, FALSE, TRUE);
  images.EndDrawImage(ds);
  // The temporary brushes are deleted while globalData still holds their handles; the assignments
  // below overwrite the only copies.
  DeleteObject(globalData.m_hbrBtnHilite);
  DeleteObject(globalData.m_hbrBtnShadow);
  globalData.m_clrBtnHilite = hilite;
  globalData.m_clrBtnShadow = shadow;
  globalData.m_hbrBtnHilite = hiliteBrush;
  globalData.m_hbrBtnShadow = shadowBrush;
  ASSERT_TRUE(drew);
  // The clip is lifted before the whole canvas is compared, including the rows it protected.
  SelectClipRgn(canvas.hdc(), nullptr);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      COLORREF want = ground(x, y);
      // PtInRect leaves out the bottom edge, so rows 0 to 7 can change. Of the first draw only
      // shadow row 7 shows, as its highlight starts at row 8. The second draw shows shadow rows 6
      // and 7, and its highlight is visible at just (25, 7), the rest being under the shadow or
      // clipped.
      if (clip.PtInRect(CPoint(x, y))) {
        if (InShape(0, x - 1, y - 2)) want = shadow;
        else if (InShape(0, x - 2, y - 3)) want = hilite;
        else if (InShape(0, x - 18, y - 1)) want = shadow2;
        else if (InShape(0, x - 19, y - 2)) want = hilite2;
      }
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
}

// Loading the same resource again succeeds without adding its images a second time, so the count
// stays 22. A strip from a resource then refuses updates, deletions and saving.
TEST(ZetToolBarImagesEdit, ResourceStripIsAppendedOnceAndCannotBeEdited) {
  CZetToolBarImages images;
  images.SetImageSize(CSize(9, 9));
  HINSTANCE lib = kr::widgetry::LibraryModule();
  ASSERT_TRUE(images.Load(IDB_ZET_MENU_IMAGES, lib, TRUE));
  ASSERT_TRUE(images.Load(IDB_ZET_MENU_IMAGES, lib, TRUE));
  EXPECT_EQ(images.GetCount(), 22);
  // The offset is the index at which a resource's images begin in the list, and -1 means that the
  // resource was never loaded.
  EXPECT_EQ(images.GetResourceOffset(IDB_ZET_MENU_IMAGES), 0);
  EXPECT_EQ(images.GetResourceOffset(12345), -1);
  EXPECT_FALSE(images.IsUserImagesList());

  Canvas one(9, 9);
  // Take hands the bitmap over to the test, which deletes it below.
  HBITMAP bmp = one.Take();
  EXPECT_FALSE(images.UpdateImage(0, bmp));
  // DeleteImage returns 0 here for a refusal and also returns 0 after deletions that work, so only
  // the count tells them apart.
  EXPECT_EQ(images.DeleteImage(0), 0);
  EXPECT_EQ(images.GetCount(), 22);
  EXPECT_FALSE(images.Save(Scratch("resource.bmp").c_str()));
  DeleteObject(bmp);

  EXPECT_FALSE(images.Load(4242, lib, TRUE));
  images.Clear();
  EXPECT_FALSE(images.IsValid());
  EXPECT_EQ(images.GetCount(), 0);
}

// A 4-bit strip over the standard palette: silver ground, image i marked by a pixel of
// colour index 9 + i at (i, 0).
BmpLayout PalettedStrip(int images) {
  BmpLayout s;
  s.width = 16 * images;
  s.height = 15;
  s.bitCount = 4;
  s.colors = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},     {128, 0, 128},
              {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},     {255, 255, 0},
              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  // Image 2 has its marker at x = 34, where 34 % 16 and 34 / 16 are both 2, and gets colour index
  // 11. With 16 colours the index must stay below 16, which limits how many images a strip can
  // have.
  s.pixel = [](int x, int y) { return y == 0 && x % 16 == x / 16 ? 9u + x / 16 : 7u; };
  return s;
}

// Reads the table that PalettedStrip writes, so markers set on a canvas and markers stored in a
// file have the same colours.
COLORREF Palette(int i) {
  BmpColor c = PalettedStrip(1).colors[i];
  return RGB(c.r, c.g, c.b);
}

// The image a strip shows at index, by its marker pixel.
int MarkerOf(CZetToolBarImages& images, int index) {
  // Both the marker's place and its colour must fit, and -1 means that none did. The checks are
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  Canvas canvas(16, 15);
  tagZetDrawState ds;
  EXPECT_TRUE(images.PrepareDrawImage(ds));
  EXPECT_TRUE(images.Draw(canvas.dc(), 0, 0, index));
  images.EndDrawImage(ds);
  for (int i = 0; i < 6; ++i)
    if (canvas.At(i, 0) == Palette(9 + i)) return i;
  return -1;
}

// Follows the markers through the edits: 0 1 2, after adding 0 1 2 4, after replacing 5 1 2 4,
// after deleting index 1 5 2 4. The same order must then come back from the saved file.
TEST(ZetToolBarImagesEdit, FileStripAddsReplacesDeletesAndSavesWithTheStandardGrays) {
  std::string path = Scratch("user.bmp");
  ASSERT_TRUE(kr::test::WriteBmp(path, PalettedStrip(3)));
  CZetToolBarImages images;
  ASSERT_TRUE(images.Load(path.c_str()));
  ASSERT_TRUE(images.IsUserImagesList());
  EXPECT_FALSE(images.IsReadOnly());
  ASSERT_EQ(images.GetCount(), 3);

  // Image 3 (marker 4 at x 4) is appended, image 0 takes marker 5, image 1 is deleted.
  auto markedImage = [](int marker) {
    // The new image uses the button face as its ground because that is how the strip's silver is
    // shown once loaded.
    Canvas c(16, 15, GetSysColor(COLOR_BTNFACE));
    SetPixel(c.hdc(), marker, 0, Palette(9 + marker));
    return c.Take();
  };
  HBITMAP four = markedImage(4), five = markedImage(5);
  // The new image goes to the end, so its index equals the count before the call.
  EXPECT_EQ(images.AddImage(four), 3);
  EXPECT_TRUE(images.UpdateImage(0, five));
  EXPECT_EQ(images.DeleteImage(1), 0);
  EXPECT_EQ(images.DeleteImage(3), 0);  // out of range: refused
  // The source bitmaps are deleted before the markers are read, so the strip must have taken over
  // their pixels by now.
  DeleteObject(four);
  DeleteObject(five);
  ASSERT_EQ(images.GetCount(), 3);
  EXPECT_EQ(MarkerOf(images, 0), 5);
  EXPECT_EQ(MarkerOf(images, 1), 2);
  EXPECT_EQ(MarkerOf(images, 2), 4);

  // Without a name, Save writes back to the file the strip was loaded from.
  ASSERT_TRUE(images.Save());
  std::string file = ReadAll(path);
  // The two headers take 14 + 40 bytes and the palette 16 entries of 4 bytes. The length is
  // asserted first so that the reads below stay within the file.
  ASSERT_GE(file.size(), 54u + 64u);
  EXPECT_EQ(kr::test::GetLe32(file, 2), file.size());
  EXPECT_EQ(kr::test::GetLe32(file, 10), 54u + 64u);
  // Three images of 16 pixels make the width 48, and the file must still have 4 bits a pixel.
  EXPECT_EQ(kr::test::GetLe32(file, 18), 48u);
  EXPECT_EQ(kr::test::GetLe16(file, 28), 4u);
  // Entry 7 is silver again, not the face colour it was shown in.
  EXPECT_EQ(kr::test::GetLe32(file, 54 + 7 * 4), 0xC0C0C0u);
  EXPECT_EQ(kr::test::GetLe32(file, 54 + 8 * 4), 0x808080u);

  // A fresh object has nothing but the file to go by, so this checks the saved pixels and not just
  // the header.
  CZetToolBarImages back;
  ASSERT_TRUE(back.Load(path.c_str()));
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(MarkerOf(back, 0), 5);
  EXPECT_EQ(MarkerOf(back, 1), 2);
  EXPECT_EQ(MarkerOf(back, 2), 4);
}

// Installed as the hook that runs before the rename, it returns false to make the save fail at
// that step.
bool FailRename(const std::string&, const std::string&) { return false; }

TEST(ZetToolBarImagesEdit, ReadOnlyFilesAndFailedWritesKeepTheOldFile) {
  std::string path = Scratch("kept.bmp");
  ASSERT_TRUE(kr::test::WriteBmp(path, PalettedStrip(2)));
  const std::string before = ReadAll(path);
  {
    // The block ends this strip's life before the file is made read-only and loaded again.
    CZetToolBarImages images;
    ASSERT_TRUE(images.Load(path.c_str()));
    // The deletion makes the strip differ from its file, so a save that went through would change
    // the bytes compared below.
    ASSERT_EQ(images.DeleteImage(0), 0);
    kr::SetBeforeRenameHook(FailRename);
    EXPECT_FALSE(images.Save());
    // The check above is EXPECT, not ASSERT, so this reset is reached even when it fails and later
    // saves are not affected.
    kr::SetBeforeRenameHook(nullptr);
    EXPECT_EQ(ReadAll(path), before);
  }
  // The attribute is set before loading because IsReadOnly is checked right after the load.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  CZetToolBarImages images;
  ASSERT_TRUE(images.Load(path.c_str()));
  EXPECT_TRUE(images.IsReadOnly());
  ASSERT_EQ(images.DeleteImage(0), 0);
  EXPECT_FALSE(images.Save());
  EXPECT_EQ(ReadAll(path), before);
}

TEST(ZetToolBarImagesClipboard, CopiesTheImageOrSaysItCouldNot) {
  std::string path = Scratch("clip.bmp");
  ASSERT_TRUE(kr::test::WriteBmp(path, PalettedStrip(2)));
  CZetToolBarImages images;
  ASSERT_TRUE(images.Load(path.c_str()));
  ASSERT_TRUE(images.CopyImageToClipboard(1));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The clipboard owns this handle, so the test must not delete it.
  HBITMAP copied = (HBITMAP)GetClipboardData(CF_BITMAP);
  CloseClipboard();
  ASSERT_NE(copied, nullptr);
  BITMAP bm{};
  GetObject(copied, sizeof bm, &bm);
  // The size is that of one image, not of the 32-pixel-wide strip.
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 15);

  // Index 7 lies outside the strip of two, and that failure is reported in a message box. The
  // script answers it with OK and its log keeps the text for the search below.
  kr::UiScript script;
  kr::UiScript::ClearLog();
  script.MsgBox(IDOK);
  // The resource handle must be the same after the failure, so code that switches it to fetch the
  // message has to switch it back.
  HINSTANCE before = AfxGetResourceHandle();
  EXPECT_FALSE(images.CopyImageToClipboard(7));
  EXPECT_EQ(AfxGetResourceHandle(), before);
  std::string log;
  for (const std::string& line : kr::UiScript::LogLines()) log += line + "\n";
  EXPECT_NE(log.find("无法复制图标到剪贴板!"), std::string::npos) << log;
}

}  // namespace
