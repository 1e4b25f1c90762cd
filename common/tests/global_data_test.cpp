// The shared colours and fonts: defaults from the system, the halftone, the colour copy
// the client sends back, the font replacement, and one instance across modules.
#include <gtest/gtest.h>

#include <GlobalData.h>

#include <cstring>

#include "globaldata_peer/peer.h"

namespace {

// Reaches the protected helpers; a second instance is harmless for that.
class GlobalDataProbe : public CGlobalData {
 public:
  using CGlobalData::CreateDitherBitmap;
  using CGlobalData::HalftoneOf;
};

// Reads the colour back from GDI, so a brush that was not remade after a colour change is caught.
// The checks do not stop the test; a bad handle reports failures and returns 0.
COLORREF SolidColor(const CBrush& brush) {
  LOGBRUSH lb{};
  EXPECT_EQ(::GetObjectA(brush.m_hObject, sizeof lb, &lb), (int)sizeof lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_SOLID);
  return lb.lbColor;
}

// Asks the font object itself for its description, which shows what was really created.
LOGFONTA LogFont(CFont& font) {
  LOGFONTA lf{};
  EXPECT_TRUE(font.GetLogFont(&lf));
  return lf;
}

// Text metrics describe the font selected into the device context, so the font is selected first
// and the old one put back before the context is released.
int TmHeight(CFont& font) {
  HDC dc = ::GetDC(NULL);
  HGDIOBJ old = ::SelectObject(dc, font.m_hObject);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(NULL, dc);
  return tm.tmHeight;
}

// Compares the shared instance with the system settings, so it relies on running before the tests
// below that replace its fonts and entry colours. gtest keeps the order of definition unless told
// to shuffle.
TEST(GlobalData, StartsFromTheSystemColoursAndMenuFont) {
  // Pairs each member with its system colour index. The dialog colours have no index of their own
  // and start from the button face and button text.
  const struct {
    COLORREF CGlobalData::*field;
    int sysColor;
  } colours[] = {
      {&CGlobalData::m_clrBtnFace, COLOR_BTNFACE},        {&CGlobalData::m_clrBtnShadow, COLOR_BTNSHADOW},
      {&CGlobalData::m_clrBtnHilite, COLOR_BTNHIGHLIGHT}, {&CGlobalData::m_clrBtnText, COLOR_BTNTEXT},
      {&CGlobalData::m_clrWindowFrame, COLOR_WINDOWFRAME}, {&CGlobalData::m_clrBtnDkShadow, COLOR_3DDKSHADOW},
      {&CGlobalData::m_clrBtnLight, COLOR_3DLIGHT},       {&CGlobalData::m_clrGrayText, COLOR_GRAYTEXT},
      {&CGlobalData::m_clrHilite, COLOR_HIGHLIGHT},       {&CGlobalData::m_clrTextHilite, COLOR_HIGHLIGHTTEXT},
      {&CGlobalData::m_clrDialogBk, COLOR_BTNFACE},       {&CGlobalData::m_clrDialogText, COLOR_BTNTEXT},
  };
  for (const auto& c : colours) EXPECT_EQ(globalData.*c.field, ::GetSysColor(c.sysColor)) << c.sysColor;

  // Every brush is a solid brush of the colour it stands for.
  EXPECT_EQ(SolidColor(globalData.m_brDialogBk), globalData.m_clrDialogBk);
  EXPECT_EQ(SolidColor(globalData.m_brBtnFace), globalData.m_clrBtnFace);
  EXPECT_EQ(SolidColor(globalData.m_brHilite), globalData.m_clrHilite);
  EXPECT_EQ(SolidColor(globalData.m_brBtnDkShadow), globalData.m_clrBtnDkShadow);
  // This member is a bare handle, so FromHandle wraps it in a temporary CBrush that does not own
  // or delete it.
  EXPECT_EQ(SolidColor(*CBrush::FromHandle(globalData.m_hbrBtnHilite)), globalData.m_clrBtnHilite);
  EXPECT_EQ(SolidColor(*CBrush::FromHandle(globalData.m_hbrBtnShadow)), globalData.m_clrBtnShadow);
  for (int i = 0; i < 8; ++i) {
    const CtrlColor& e = globalData.m_ctrlColors[i];
    // Entry 0 starts with the button face as its background, entries 1 to 7 with white.
    EXPECT_EQ(e.clrBk, i == 0 ? ::GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255)) << i;
    EXPECT_EQ(e.clrText, ::GetSysColor(COLOR_BTNTEXT)) << i;
    EXPECT_EQ(SolidColor(e.brBk), e.clrBk) << i;
  }
  EXPECT_EQ(globalData.m_hcurHand, (HCURSOR)NULL);
  EXPECT_EQ(globalData.m_pColorSource, nullptr);
  // The solid halftone below depends on this depth, so the test needs a 32-bit display.
  EXPECT_EQ(globalData.m_nBitsPerPixel, 32);
  // Above 8 bits per pixel the halftone is the solid midway colour.
  EXPECT_EQ(SolidColor(globalData.m_brHalftone),
            GlobalDataProbe::HalftoneOf(globalData.m_clrBtnFace, globalData.m_clrBtnHilite));

  // The system menu font is GB2312, so its face stays; the character set is the default.
  NONCLIENTMETRICSA ncm{};
  // The call reads the size to learn which layout it is to fill, so it has to be set first.
  ncm.cbSize = sizeof ncm;
  ASSERT_TRUE(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  ASSERT_EQ(ncm.lfMenuFont.lfCharSet, GB2312_CHARSET);
  LOGFONTA normal = LogFont(globalData.m_fontNormal);
  EXPECT_STREQ(normal.lfFaceName, ncm.lfMenuFont.lfFaceName);
  EXPECT_EQ(normal.lfHeight, ncm.lfMenuFont.lfHeight);
  EXPECT_EQ(normal.lfCharSet, DEFAULT_CHARSET);
  LOGFONTA bold = LogFont(globalData.m_fontBold), under = LogFont(globalData.m_fontUnderline);
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(bold.lfUnderline, 0);
  EXPECT_EQ(under.lfUnderline, 1);
  EXPECT_EQ(under.lfWeight, normal.lfWeight);
  LOGFONTA down = LogFont(globalData.m_fontVertDown), up = LogFont(globalData.m_fontVertUp);
  EXPECT_STREQ(down.lfFaceName, "Arial");
  // Escapement is in tenths of a degree counterclockwise: 2700 runs the text downwards and 900
  // upwards.
  EXPECT_EQ(down.lfEscapement, 2700);
  EXPECT_EQ(up.lfEscapement, 900);
  EXPECT_EQ(down.lfOrientation, 900);
  EXPECT_EQ(down.lfHeight, ncm.lfMenuFont.lfHeight);

  // The reported height is the measured font height plus 2. TRUE asks for the horizontal font,
  // FALSE for the vertical one.
  EXPECT_EQ(globalData.GetTextHeight(TRUE), TmHeight(globalData.m_fontNormal) + 2);
  EXPECT_EQ(globalData.GetTextHeight(FALSE), TmHeight(globalData.m_fontVertDown) + 2);
}

TEST(GlobalData, HalftoneIsMidwayPerChannelTruncatedTowardZero) {
  // The result is face + (hilite - face) / 2 in integer arithmetic. 192 to 255 gives 192 + 31 =
  // 223. 255 to 0 gives 255 - 127 = 128, where a plain average would give 127. 101 to 100 stays at
  // 101, because -1 / 2 is 0.
  const struct {
    int face, hilite, want;
  } rows[] = {
      {192, 255, 223}, {212, 255, 233}, {0, 255, 127}, {255, 0, 128}, {100, 101, 100}, {101, 100, 101}, {7, 7, 7},
  };
  for (const auto& r : rows) {
    // Each row in one channel, the others fixed, so a channel mix-up shows too.
    EXPECT_EQ(GlobalDataProbe::HalftoneOf(RGB(r.face, 10, 20), RGB(r.hilite, 10, 20)), RGB(r.want, 10, 20));
    EXPECT_EQ(GlobalDataProbe::HalftoneOf(RGB(10, r.face, 20), RGB(10, r.hilite, 20)), RGB(10, r.want, 20));
    EXPECT_EQ(GlobalDataProbe::HalftoneOf(RGB(10, 20, r.face), RGB(10, 20, r.hilite)), RGB(10, 20, r.want));
  }
}

// The pattern of 8-bit screens: a one-pixel checkerboard whose bottom row starts with
// the highlight (0xAA) and the next one up with the face (0x55).
TEST(GlobalData, DitherBitmapIsAFaceAndHighlightCheckerboard) {
  GlobalDataProbe probe;
  HDC screen = ::GetDC(NULL);
  HBITMAP dither = probe.CreateDitherBitmap(screen);
  ::ReleaseDC(NULL, screen);
  ASSERT_NE(dither, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(::GetObjectA(dither, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 8);
  HDC dc = ::CreateCompatibleDC(NULL);
  // GetPixel needs the bitmap selected into a memory context. It is selected out again before
  // being deleted, since GDI does not delete a bitmap that is still selected.
  HGDIOBJ old = ::SelectObject(dc, dither);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // GetPixel counts rows from the top, so 7 - y is the row counted from the bottom. At y = 7
      // the even columns are highlight, at y = 6 the odd ones, so (0,7) is highlight and (0,6) is
      // face.
      bool bit = ((7 - y) % 2 == 0) ? (x % 2 == 0) : (x % 2 == 1);  // 0xAA bottom, 0x55 above
      EXPECT_EQ(::GetPixel(dc, x, y), bit ? hilite : face) << x << "," << y;
    }
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(dither);
}

TEST(GlobalData, SetControlColorRegistersOrCopiesTheColourTable) {
  int marker = 0;
  // Type 1 is expected just to remember the address, so a pointer to any object will do. Passing
  // NULL clears it and leaves the colours as they were.
  globalData.SetControlColor(1, &marker);
  EXPECT_EQ(globalData.m_pColorSource, &marker);
  const COLORREF editBefore = globalData.m_ctrlColors[1].clrBk;
  globalData.SetControlColor(1, NULL);
  EXPECT_EQ(globalData.m_pColorSource, nullptr);
  EXPECT_EQ(globalData.m_ctrlColors[1].clrBk, editBefore);

  // Type 0 with NULL: nothing at all, not even a new brush.
  HGDIOBJ dialogBrush = globalData.m_brDialogBk.m_hObject;
  globalData.SetControlColor(0, NULL);
  EXPECT_EQ(globalData.m_brDialogBk.m_hObject, dialogBrush);

  // What the client sends back through the other libraries: globalData itself. Colours
  // stay; the dialog brush and the eight entry brushes are made again.
  for (int i = 0; i < 8; ++i) {
    globalData.m_ctrlColors[i].clrBk = RGB(i * 20, 100, 200);
    globalData.m_ctrlColors[i].clrText = RGB(1, i, 3);
    // A brush does not follow its colour member, so it is made again after the change. That way
    // each entry is consistent before the copy below.
    globalData.CreateBrush(&globalData.m_ctrlColors[i].brBk, globalData.m_ctrlColors[i].clrBk);
  }
  // Slot 0 holds the dialog brush and slots 1 to 8 the entry brushes, hence the i + 1 below.
  HGDIOBJ before[9] = {globalData.m_brDialogBk.m_hObject};
  for (int i = 0; i < 8; ++i) before[i + 1] = globalData.m_ctrlColors[i].brBk.m_hObject;
  const HGDIOBJ faceBrush = globalData.m_brBtnFace.m_hObject;
  // Source and target are the same object here, so the copy must not clear an entry before reading
  // it.
  globalData.SetControlColor(0, &globalData);
  EXPECT_NE(globalData.m_brDialogBk.m_hObject, before[0]);
  EXPECT_EQ(SolidColor(globalData.m_brDialogBk), globalData.m_clrDialogBk);
  for (int i = 0; i < 8; ++i) {
    const CtrlColor& e = globalData.m_ctrlColors[i];
    EXPECT_EQ(e.clrBk, RGB(i * 20, 100, 200)) << i;
    EXPECT_EQ(e.clrText, RGB(1, i, 3)) << i;
    EXPECT_NE(e.brBk.m_hObject, before[i + 1]) << i;
    EXPECT_EQ(SolidColor(e.brBk), e.clrBk) << i;
  }
  EXPECT_EQ(globalData.m_brBtnFace.m_hObject, faceBrush) << "only the table is copied";

  // From another object: the dialog pair and the table, nothing of the system colours.
  GlobalDataProbe other;
  other.m_clrDialogBk = RGB(1, 2, 3);
  // The button face is changed in the source as well, to show that it does not come across with
  // the dialog colours.
  other.m_clrBtnFace = RGB(9, 9, 9);
  other.m_ctrlColors[6].clrText = RGB(4, 5, 6);
  globalData.SetControlColor(0, &other);
  EXPECT_EQ(globalData.m_clrDialogBk, RGB(1, 2, 3));
  EXPECT_EQ(SolidColor(globalData.m_brDialogBk), RGB(1, 2, 3));
  EXPECT_EQ(globalData.m_ctrlColors[6].clrText, RGB(4, 5, 6));
  EXPECT_EQ(globalData.m_clrBtnFace, ::GetSysColor(COLOR_BTNFACE));

  // Re-reading the system puts the table back at its defaults.
  globalData.UpdateSysColors();
  // The values taken from the other object are gone, which also gives the next tests a known
  // colour table.
  EXPECT_EQ(globalData.m_clrDialogBk, ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(globalData.m_ctrlColors[3].clrBk, RGB(255, 255, 255));
}

TEST(GlobalData, SetMenuFontReplacesOneFamilyAtATime) {
  // Kept to show that replacing the downward font leaves the upward one as it was.
  const LOGFONTA upBefore = LogFont(globalData.m_fontVertUp);

  LOGFONTA vert{};
  // A negative height asks for the character height without internal leading, a positive one for
  // the cell height.
  vert.lfHeight = -20;
  vert.lfEscapement = 2700;
  std::strcpy(vert.lfFaceName, "黑体");
  ASSERT_TRUE(globalData.SetMenuFont(&vert, FALSE));
  EXPECT_STREQ(LogFont(globalData.m_fontVertDown).lfFaceName, "黑体");
  // The text height has to be measured again with the new font; a height kept from the old one
  // would fail here.
  EXPECT_EQ(globalData.GetTextHeight(FALSE), TmHeight(globalData.m_fontVertDown) + 2);
  const LOGFONTA upAfter = LogFont(globalData.m_fontVertUp);
  EXPECT_STREQ(upAfter.lfFaceName, upBefore.lfFaceName);
  EXPECT_EQ(upAfter.lfHeight, upBefore.lfHeight);

  LOGFONTA horz{};
  horz.lfHeight = -16;
  horz.lfWeight = FW_NORMAL;
  std::strcpy(horz.lfFaceName, "宋体");
  ASSERT_TRUE(globalData.SetMenuFont(&horz, TRUE));
  // Three fonts come from this one description, differing in weight and underline, so those
  // changes must be made on a copy.
  EXPECT_EQ(horz.lfUnderline, 0) << "the caller's font is left plain";
  EXPECT_EQ(horz.lfWeight, FW_NORMAL);
  EXPECT_EQ(LogFont(globalData.m_fontNormal).lfHeight, -16);
  EXPECT_EQ(LogFont(globalData.m_fontBold).lfWeight, FW_BOLD);
  EXPECT_EQ(LogFont(globalData.m_fontBold).lfHeight, -16);
  EXPECT_EQ(LogFont(globalData.m_fontUnderline).lfUnderline, 1);
  EXPECT_EQ(globalData.GetTextHeight(TRUE), TmHeight(globalData.m_fontNormal) + 2);
  EXPECT_FALSE(globalData.SetMenuFont(NULL, TRUE));
}

TEST(GlobalData, AnotherModuleSharesTheOneInstance) {
  // If each module had its own copy of the object, the two addresses would differ. The lines after
  // it check that a write on either side is visible on the other.
  EXPECT_EQ(PeerGlobalData(), static_cast<const void*>(&globalData));
  PeerSetEditColor(RGB(12, 34, 56));
  EXPECT_EQ(globalData.m_ctrlColors[1].clrBk, RGB(12, 34, 56));
  EXPECT_EQ(SolidColor(globalData.m_ctrlColors[1].brBk), RGB(12, 34, 56));
  globalData.m_clrDialogBk = RGB(7, 8, 9);
  EXPECT_EQ(PeerDialogBk(), RGB(7, 8, 9));
}

}  // namespace
