// The 22 standard glyphs as drawn, against the glyph table written out again here.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "../drawing_support.h"
#include "ZetMenuImages.h"
#include "images/images_res.h"
#include "images/library_module.h"

namespace {

using Rows = std::vector<std::string>;

// Works on a copy, so the black original stays usable for further tints. Only 'K' is replaced and
// the dots survive: with 'S', the row "...KK...." becomes "...SS....".
Rows Tint(const Rows& rows, char letter) {
  Rows out = rows;
  for (std::string& r : out)
    for (char& c : r)
      if (c == 'K') c = letter;
  return out;
}

// In these patterns a dot is a pixel where the ground must show through, and a letter names a
// colour that ColourOf looks up. The named patterns have to stay above kGlyphs, because kGlyphs
// copies them during start-up and objects in one source file are initialised in the order they are
// defined.
const Rows kArrowDown = {".........", ".........", ".........", "..KKKKK..", "...KKK...",
                         "....K....", ".........", ".........", "........."};
const Rows kArrowRight = {".........", ".........", "...K.....", "...KK....", "...KKK...",
                          "...KK....", "...K.....", ".........", "........."};
const Rows kMinimize = {".........", ".........", ".........", ".........", ".........",
                        ".........", "..KKKKKK.", "..KKKKKK.", "........."};
const Rows kClose = {".........", ".KK....KK", "..KK..KK.", "...KKKK..", "....KK...",
                     "...KKKK..", "..KK..KK.", ".KK....KK", "........."};
const Rows kMaximize = {"KKKKKKKKK", "KKKKKKKKK", "K.......K", "K.......K", "K.......K",
                        "K.......K", "K.......K", "K.......K", "KKKKKKKKK"};
const Rows kArrowUp = {".........", ".........", ".........", "....K....", "...KKK...",
                       "..KKKKK..", ".........", ".........", "........."};

// By IMAGES_IDS value.
const std::vector<Rows> kGlyphs = {
    kArrowDown,
    Tint(kArrowDown, 'G'),
    kArrowRight,
    Tint(kArrowRight, 'G'),
    Tint(kArrowRight, 'W'),
    Tint(kArrowRight, 'S'),
    {".........", ".........", ".......K.", "......KK.", "WK...KKW.", "WKK.KKW..", ".WKKKW...", "..WKW....",
     "...W....."},
    {".........", ".........", "......G..", ".....GGW.", "G...GGWW.", "GG.GGWW..", ".GGGWW...", "..GWW....",
     "...W....."},
    kMinimize,
    Tint(kMinimize, 'G'),
    {"...KKKKKK", "...KKKKKK", "...K....K", ".KKKKKK.K", ".KKKKKK.K", ".K....KKK", ".K....K..", ".K....K..",
     ".KKKKKK.."},
    {"..GGGGGG.", "..GGGGGG.", "..G....G.", "GGGGGG.G.", "GGGGGG.G.", "G....GGG.", "G....G...", "G....G...",
     "GGGGGG..."},
    kClose,
    Tint(kClose, 'G'),
    kMaximize,
    Tint(kMaximize, 'G'),
    kArrowUp,
    Tint(kArrowUp, 'G'),
    {".........", "..K...K..", "..KK.KK..", "...KKK...", "....K....", "..K...K..", "..KK.KK..", "...KKK...",
     "....K...."},
    {".........", ".........", ".....K...", "....KK...", "...KKK...", "....KK...", ".....K...", ".........",
     "........."},
    {".........", ".........", "..KK..KK.", "...KKKK..", "....KK...", "...KKKK..", "..KK..KK.", ".........",
     "........."},
    {".........", ".........", ".KK..KK..", "..KK..KK.", "...KK..KK", "..KK..KK.", ".KK..KK..", ".........",
     "........."},
};

// The ground has to differ from the four system colours in ColourOf, or a pixel wrongly left
// unpainted could not be told from a painted one.
const COLORREF kGround = RGB(20, 160, 90);

// The standard grays arrive as the system colours they stand for.
COLORREF ColourOf(char c) {
  // The colours are asked for at check time, so the expectations follow the desktop scheme in use.
  // The dot has no case of its own and falls to the default.
  switch (c) {
    case 'K': return GetSysColor(COLOR_BTNTEXT);
    case 'G': return GetSysColor(COLOR_BTNSHADOW);
    case 'S': return GetSysColor(COLOR_BTNFACE);
    case 'W': return GetSysColor(COLOR_BTNHIGHLIGHT);
    default: return kGround;
  }
}


// The canvas gives each glyph a cell of 12 pixels, with the glyph at offset (1, 2). Glyph 3, for
// instance, covers x 37 to 45 and y 2 to 10. Drawing finishes before checking starts, so a draw
// that spills into an earlier cell is noticed too.
TEST(ZetMenuImages, EveryGlyphMatchesItsRowsWithMagentaShowingTheGround) {
  // The loops below index kGlyphs up to 21, so a wrong table size has to stop the test here.
  ASSERT_EQ(kGlyphs.size(), 22u);
  EXPECT_EQ(CZetMenuImages::Size(), CSize(9, 9));
  widgetry_test::Canvas canvas(22 * 12, 12, kGround);
  for (int id = 0; id < 22; ++id) CZetMenuImages::Draw(canvas.dc(), (CZetMenuImages::IMAGES_IDS)id, CPoint(id * 12 + 1, 2));
  for (int id = 0; id < 22; ++id) {
    SCOPED_TRACE(id);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        ASSERT_EQ(canvas.At(id * 12 + 1 + x, 2 + y), ColourOf(kGlyphs[id][y][x])) << x << "," << y;
    // Around the glyph the ground stays.
    EXPECT_EQ(canvas.At(id * 12, 2), kGround);
    // The glyph's last column is id * 12 + 9 and its last row is 10, so this pixel touches its
    // lower right corner from outside.
    EXPECT_EQ(canvas.At(id * 12 + 10, 11), kGround);
  }
}

// Does by hand what is needed to draw from the menu strip at another size: load, set the
// transparent colour, map the grays, then draw between PrepareDrawImage and EndDrawImage.
TEST(ZetMenuImages, StretchedGlyphIsDoubledAndStillTransparent) {
  CZetToolBarImages images;
  // The strip's images are 9 x 9, so the size is set before the strip is loaded.
  images.SetImageSize(CSize(9, 9));
  ASSERT_TRUE(images.Load(IDB_ZET_MENU_IMAGES, kr::widgetry::LibraryModule(), TRUE));
  images.SetTransparentColor(RGB(255, 0, 255));
  ASSERT_TRUE(images.MapTo3dColors());
  widgetry_test::Canvas canvas(24, 24, kGround);
  tagZetDrawState ds;
  ASSERT_TRUE(images.PrepareDrawImage(ds, CSize(18, 18)));
  // While the drawing session is open, GetImageSize(TRUE) reports the stretched size, not the 9 x
  // 9 of the source.
  EXPECT_EQ(CSize(images.GetImageSize(TRUE)), CSize(18, 18));
  ASSERT_TRUE(images.Draw(canvas.dc(), 3, 3, CZetMenuImages::IdCheck));
  images.EndDrawImage(ds);
  const Rows& check = kGlyphs[CZetMenuImages::IdCheck];
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      // The 18 x 18 result starts at 3, so it covers 3 to 20 in both directions.
      bool inside = x >= 3 && x < 21 && y >= 3 && y < 21;
      // Halving maps each 2 x 2 block back to one source pixel: canvas (7, 4) reads row 0, column
      // 2. The test of inside must come first, since x = 23 would give column 10 of a 9-wide row.
      COLORREF want = inside ? ColourOf(check[(y - 3) / 2][(x - 3) / 2]) : kGround;
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
}

}  // namespace
