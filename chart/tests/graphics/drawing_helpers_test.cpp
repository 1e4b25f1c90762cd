// The chart settings' drawing helpers on a raster and on the recording device: float
// numbers, signed texts with their arrows, the arrow shapes, triangles, gradients, fonts,
// long resources and the icon list's focus frame.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "ImageListEx.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "drawing_test_support.h"
#include "kr/recording_dc.h"

using charttest::Raster;
using kr::gdi::RecordedCall;
using kr::gdi::RecordingDC;

namespace {

constexpr COLORREF kRise = RGB(200, 10, 10);
constexpr COLORREF kFall = RGB(10, 160, 10);
constexpr COLORREF kLevel = RGB(90, 90, 200);

// The settings built, with rise, fall and level colours of the test's own, so that a
// helper that does not read them is caught.
class DrawingHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    CPublicData* pd = GetZetPublicData();
    pd->Init();
    pd->GetColorProperty(9)->m_lColor = kRise;
    pd->GetColorProperty(10)->m_lColor = kFall;
    pd->GetColorProperty(11)->m_lColor = kLevel;
    ASSERT_TRUE(m_font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体"));
    m_float = pd->CreateFloatFont(m_font);
    ASSERT_NE(m_float, nullptr);
  }

  // Text calls of a record, whatever entry point drew them.
  static std::vector<RecordedCall> Texts(const RecordingDC& rec, const char* name) { return rec.CallsNamed(name); }

  static CSize Extent(HDC dc, CFont* font, const char* text) {
    HGDIOBJ old = ::SelectObject(dc, font->GetSafeHandle());
    SIZE s{};
    ::GetTextExtentPoint32A(dc, text, (int)strlen(text), &s);
    ::SelectObject(dc, old);
    return CSize(s);
  }

  CFont m_font;
  CFont* m_float = nullptr;
};

}  // namespace

TEST_F(DrawingHelpers, FloatFontIsTwoUnitsSmallerAndUnderlined) {
  LOGFONTA lf{};
  m_float->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_STREQ(lf.lfFaceName, "宋体");

  // A positive height shrinks toward zero too; a "System" face becomes 宋体 with its height
  // turned round.
  CFont system;
  ASSERT_TRUE(system.CreateFont(20, 7, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "System"));
  ASSERT_NE(GetZetPublicData()->CreateFloatFont(system), nullptr);
  GetZetPublicData()->GetFloatFont()->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -18);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_STREQ(lf.lfFaceName, "宋体");

  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  EXPECT_EQ(GetZetPublicData()->CreateFloatFont((HFONT)pen.GetSafeHandle()), nullptr);
  EXPECT_EQ(GetZetPublicData()->CreateFloatFont(nullptr), nullptr);

  // A context that cannot measure gives an empty size.
  CDC none;
  EXPECT_EQ(CPublicData::MyGetTextExtent(&none, "12", 2), CSize(0, 0));
  EXPECT_EQ(CPublicData::MyGetTextExtent(nullptr, "12", 2), CSize(0, 0));
}

TEST_F(DrawingHelpers, FloatNumberDrawsItsFractionSmallerAndWithoutThePoint) {
  RecordingDC probe(8, 8);
  const CSize whole = Extent(probe, &m_font, "12");
  const CSize fraction = Extent(probe, m_float, "34");
  const CSize percent = Extent(probe, &m_font, "%");
  ASSERT_GT(whole.cx, 0);
  ASSERT_LT(fraction.cy, whole.cy);
  const int total = whole.cx + fraction.cx + percent.cx;

  const struct {
    const char* what;
    UINT format;
    CRect rect;
    int start;
  } cases[] = {
      {"right", DT_RIGHT | DT_SINGLELINE | DT_VCENTER, {10, 0, 150, 30}, 150 - total},
      {"centre", DT_CENTER | DT_SINGLELINE | DT_BOTTOM, {10, 0, 150, 30}, 10 + (140 - total) / 2},
      {"left", DT_SINGLELINE, {10, 0, 150, 30}, 10},
      {"too narrow", DT_RIGHT | DT_SINGLELINE, {10, 0, 12, 30}, 10},
  };
  for (bool withScale : {false, true}) {
    // The scale only selects plain text outputs; it is not read.
    CGraphics* scale = withScale ? reinterpret_cast<CGraphics*>(&probe) : nullptr;
    for (const auto& c : cases) {
      RecordingDC rec(200, 40);
      CKqBaseDC dc(CDC::FromHandle(rec));
      dc.SelectObject(&m_font);
      const std::string label = std::string(c.what) + (withScale ? " (scale)" : "");
      EXPECT_EQ(CPublicData::DrawFloatNumber(&dc, "12.34%", -1, c.rect, c.format, m_float, scale), c.start) << label;
      const auto parts = Texts(rec, withScale ? "ExtTextOut" : "DrawText");
      ASSERT_EQ(parts.size(), 3u) << label;
      const char* texts[] = {"12", "34", "%"};
      const HFONT fonts[] = {m_font, *m_float, m_font};
      const int lefts[] = {c.start, c.start + whole.cx, c.start + whole.cx + fraction.cx};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].text, texts[i]) << label;
        EXPECT_EQ(parts[i].font, fonts[i]) << label;
        EXPECT_EQ(parts[i].ints[0], lefts[i]) << label;
      }
      if (c.format & DT_BOTTOM) {
        // Each part sits on the bottom in its own height.
        EXPECT_EQ(parts[0].ints[1], 30 - whole.cy) << label;
        EXPECT_EQ(parts[1].ints[1], 30 - fraction.cy) << label;
      }
      if (!withScale) {
        for (const auto& p : parts) EXPECT_EQ(p.ints[4] & (DT_RIGHT | DT_CENTER), 0) << label;
      }
    }
  }
  // Right aligned, the per-cent sign ends at the right edge.
  EXPECT_EQ(cases[0].start + total, 150);

  RecordingDC rec(200, 40);
  CKqBaseDC dc(CDC::FromHandle(rec));
  dc.SelectObject(&m_font);
  const CSize ext = CPublicData::GetFloatTextExt(&dc, "12.34%", -1, m_float);
  EXPECT_EQ(ext.cx, whole.cx + fraction.cx);
  EXPECT_EQ(ext.cy, whole.cy);

  // A number without a point, or without the float font, is drawn whole.
  for (CFont* font : {m_float, static_cast<CFont*>(nullptr)}) {
    rec.Clear();
    const int width = Extent(probe, &m_font, "1234").cx;
    EXPECT_EQ(CPublicData::DrawFloatNumber(&dc, font ? "1234" : "12.34", -1, CRect(0, 0, 100, 20),
                                           DT_RIGHT | DT_SINGLELINE, font),
              100 - (font ? width : Extent(probe, &m_font, "12.34").cx));
    const auto whole_text = rec.CallsNamed("DrawText");
    ASSERT_EQ(whole_text.size(), 1u);
    EXPECT_EQ(whole_text[0].ints, (std::vector<long long>{0, 0, 100, 20, DT_RIGHT | DT_SINGLELINE}));
  }
}

TEST_F(DrawingHelpers, SignedTextTakesItsColourAndArrowFromTheSign) {
  RecordingDC probe(8, 8);
  const CSize number = Extent(probe, &m_font, "1.20");
  const int ay = 20 + (number.cy - 10) / 2;  // the arrow's top beside a line of text
  const struct {
    const char* text;
    COLORREF colour;
    int keep;
    const char* drawn;
    COLORREF ink;
    int arrow;  // 1 up, 0 down, -1 none
  } cases[] = {
      {"+1.20", (COLORREF)-1, 0, "1.20", kRise, 1},
      {"-1.20", (COLORREF)-1, 0, "1.20", kFall, 0},
      {" 1.20", (COLORREF)-1, 0, "1.20", kLevel, -1},
      {"+1.20", RGB(1, 2, 3), 0, "1.20", RGB(1, 2, 3), 1},
      {"-1.20", (COLORREF)-1, 1, "-1.20", kFall, 0},
  };
  for (const auto& c : cases) {
    RecordingDC rec(200, 60);
    CKqBaseDC dc(CDC::FromHandle(rec));
    dc.SelectObject(&m_font);
    dc.SetTextColor(RGB(7, 7, 7));
    const int width = CPublicData::DrawTextA(&dc, c.text, 100, 20, c.colour, 1, 1, c.keep);
    EXPECT_EQ(width, Extent(probe, &m_font, c.drawn).cx) << c.text;
    const auto texts = rec.CallsNamed("ExtTextOut");
    ASSERT_EQ(texts.size(), 1u) << c.text;
    EXPECT_EQ(texts[0].text, c.drawn) << c.text;
    EXPECT_EQ(texts[0].textColor, c.ink) << c.text;
    EXPECT_EQ(texts[0].ints[0], 100) << c.text;
    EXPECT_EQ(dc.GetTextColor(), RGB(7, 7, 7)) << c.text;
    const auto arrows = rec.CallsNamed("Polygon");
    if (c.arrow < 0) {
      EXPECT_TRUE(arrows.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(arrows.size(), 1u) << c.text;
    const std::vector<long long> up{90, ay + 8, 98, ay + 8, 94, ay};
    const std::vector<long long> down{90, ay + 2, 98, ay + 2, 94, ay + 10};
    EXPECT_EQ(arrows[0].ints, c.arrow == 1 ? up : down) << c.text;
    EXPECT_EQ(arrows[0].brushColor, c.ink) << c.text;
    EXPECT_EQ(arrows[0].penColor, c.ink) << c.text;
  }

  // Right aligned against a bottom: x moves left by the width and the arrow is centred
  // between y and the bottom. With a format, the text goes into its rectangle, cut at the
  // right limit, over the background shrunk by 2 at top and bottom.
  RecordingDC rec(200, 60);
  CKqBaseDC dc(CDC::FromHandle(rec));
  dc.SelectObject(&m_font);
  const UINT format = DT_SINGLELINE | DT_VCENTER;
  EXPECT_EQ(CPublicData::DrawTextA(&dc, "+1.20", 150, 20, (COLORREF)-1, 1, 1, 0, 1, 140, 50, format, RGB(9, 9, 9)),
            number.cx);
  const int x = 150 - number.cx;
  const auto arrows = rec.CallsNamed("Polygon");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].ints[0], x - 10);
  EXPECT_EQ(arrows[0].ints[5], 20 + (50 - 20 - 10) / 2);
  const auto fills = rec.CallsNamed("FillRect");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].ints, (std::vector<long long>{x, 22, 140, 48}));
  const auto boxed = rec.CallsNamed("DrawText");
  ASSERT_EQ(boxed.size(), 1u);
  EXPECT_EQ(boxed[0].ints, (std::vector<long long>{x, 20, 140, 50, format}));

  EXPECT_EQ(CPublicData::DrawTextA(&dc, "", 0, 0), 0);
}

TEST_F(DrawingHelpers, ArrowShapesFromTheTypesHighWord) {
  // Corner (20, 30). Outlined shapes are polygons with the colour's pen and brush; the
  // block arrows are filled regions; a pixel inside shows the colour.
  const COLORREF ink = RGB(0, 0, 200);
  const struct {
    DWORD type;
    std::vector<long long> polygon;  // empty: not an outlined polygon
    bool filled;
    CPoint inside;
  } cases[] = {
      {0x00000001, {20, 38, 28, 38, 24, 30}, false, {24, 36}},
      {0x00000000, {20, 32, 28, 32, 24, 40}, false, {24, 34}},
      {0x00010001, {}, true, {26, 36}},
      {0x00010000, {}, true, {26, 34}},
      {0x00020001, {20, 30, 24, 34, 20, 38}, false, {21, 34}},
      {0x00020000, {20, 30, 24, 34, 20, 38}, false, {21, 34}},
      {0x00030001, {}, true, {26, 38}},
      {0x00030000, {}, true, {26, 34}},
      {0x00040001, {22, 32, 22, 38, 28, 38, 28, 31}, false, {25, 35}},
  };
  for (const auto& c : cases) {
    RecordingDC rec(64, 64);
    CKqBaseDC dc(CDC::FromHandle(rec));
    CPublicData::DrawArrow(&dc, CRect(20, 30, 40, 50), ink, c.type);
    const auto polygons = rec.CallsNamed("Polygon");
    if (c.polygon.empty()) {
      EXPECT_TRUE(polygons.empty()) << std::hex << c.type;
      EXPECT_EQ(rec.Count("FillRgn"), 1u) << std::hex << c.type;
    } else {
      ASSERT_EQ(polygons.size(), 1u) << std::hex << c.type;
      EXPECT_EQ(polygons[0].ints, c.polygon) << std::hex << c.type;
      EXPECT_EQ(polygons[0].penColor, ink) << std::hex << c.type;
      EXPECT_EQ(polygons[0].brushColor, ink) << std::hex << c.type;
    }
    EXPECT_EQ(::GetPixel(rec, c.inside.x, c.inside.y), ink) << std::hex << c.type;
  }
  // Shape 4 has no downward form; shapes past the table draw nothing.
  for (DWORD type : {0x00040000u, 0x00050001u, 0xFFFF0001u}) {
    RecordingDC rec(64, 64);
    CKqBaseDC dc(CDC::FromHandle(rec));
    CPublicData::DrawArrow(&dc, CRect(20, 30, 40, 50), ink, type);
    EXPECT_TRUE(rec.Calls().empty()) << std::hex << type;
  }
}

TEST_F(DrawingHelpers, TrianglesPointUpOrDownFromTheirCentre) {
  RecordingDC rec(64, 64);
  CKqBaseDC dc(CDC::FromHandle(rec));
  CPublicData::DrawTriangle(&dc, 30, 30, 10, 1);
  CPublicData::DrawTriangle(&dc, 30, 30, 10, 0);
  const auto polygons = rec.CallsNamed("Polygon");
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].ints, (std::vector<long long>{30, 20, 22, 35, 38, 35}));
  EXPECT_EQ(polygons[1].ints, (std::vector<long long>{30, 40, 22, 25, 38, 25}));
}

TEST_F(DrawingHelpers, GradientsRunInStripsFromTheStartColour) {
  Raster raster(40, 20);
  CKqBaseDC* dc = raster.dc();
  const COLORREF from = RGB(200, 0, 40), to = RGB(0, 200, 240);
  // One pixel wide: one strip, in the start colour.
  CPublicData::KqDrawGradientRect(dc, CRect(5, 0, 6, 10), from, to, 1);
  EXPECT_EQ(raster.Pixel(5, 0), from);
  EXPECT_EQ(raster.Pixel(6, 0), RGB(255, 255, 255));
  // Four rows: each part start + (end - start) * i / 4.
  CPublicData::KqDrawGradientRect(dc, CRect(10, 0, 20, 4), from, to, 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(raster.Pixel(15, i), RGB(200 - 50 * i, 50 * i, 40 + 50 * i)) << i;

  // Nothing for an empty rectangle or a negative start; the context's objects stay.
  RecordingDC rec(40, 20);
  CKqBaseDC probe(CDC::FromHandle(rec));
  const HGDIOBJ pen = ::GetCurrentObject(rec, OBJ_PEN), brush = ::GetCurrentObject(rec, OBJ_BRUSH);
  CPublicData::KqDrawGradientRect(&probe, CRect(5, 5, 5, 10), from, to, 1);
  CPublicData::KqDrawGradientRect(&probe, CRect(-2, 0, 6, 10), from, to, 1);
  EXPECT_TRUE(rec.Calls().empty());
  CPublicData::KqDrawGradientRect(&probe, CRect(0, 0, 8, 8), from, to, 1);
  EXPECT_EQ(rec.Count("FillRect"), 8u);
  EXPECT_EQ(::GetCurrentObject(rec, OBJ_PEN), pen);
  EXPECT_EQ(::GetCurrentObject(rec, OBJ_BRUSH), brush);

  // Lines toward a level: part - (part - level) / n * i.
  CPublicData::DrawFromTo(dc, CRect(0, 10, 4, 14), 0, 0.0f, RGB(200, 100, 40));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(raster.Pixel(2, 10 + i), RGB(200 - 50 * i, 100 - 25 * i, 40 - 10 * i)) << i;
  CPublicData::DrawFromTo(dc, CRect(30, 10, 34, 12), 1, 255.0f, RGB(55, 155, 255));
  EXPECT_EQ(raster.Pixel(30, 11), RGB(55, 155, 255));
  EXPECT_EQ(raster.Pixel(33, 11), RGB(205, 230, 255));
  rec.Clear();
  CPublicData::DrawFromTo(&probe, CRect(0, 0, 8, 8), 2, 0.0f, RGB(1, 2, 3));
  EXPECT_TRUE(rec.Calls().empty());
}

TEST_F(DrawingHelpers, BarStyleHasAGradientFrontAndDarkerFaces) {
  Raster raster(60, 60, RGB(0, 0, 0));
  const COLORREF front = RGB(0x4F, 0x8F, 0xCF);
  CPublicData::Draw3DStyle(raster.dc(), CRect(10, 20, 30, 50), 1, (float)front, 0);
  EXPECT_EQ(raster.Pixel(10, 35), front);
  EXPECT_EQ(raster.Pixel(20, 17), RGB(0x40, 0x80, 0xC0));  // top face
  EXPECT_EQ(raster.Pixel(32, 35), RGB(0x40, 0x80, 0xC0));  // right face
  // Any other style fades the colour toward the level row by row.
  CPublicData::Draw3DStyle(raster.dc(), CRect(40, 0, 50, 2), 0, 0.0f, RGB(100, 100, 100));
  EXPECT_EQ(raster.Pixel(45, 0), RGB(100, 100, 100));
  EXPECT_EQ(raster.Pixel(45, 1), RGB(50, 50, 50));
}

TEST_F(DrawingHelpers, LongResourcesComeWholeFromTheModule) {
  CString text = "kept";
  EXPECT_EQ(CPublicData::LoadLongResource(text, 28799), 0);
  EXPECT_EQ(text, "kept");
  // Bytes as they are, an embedded zero and GBK text included.
  ASSERT_EQ(CPublicData::LoadLongResource(text, 28700), 1);
  const std::string page("<html><body>\xd0\xd0\xc7\xe9 r\xe9sum\xe9\r\n\0tail</body></html>", 44);
  EXPECT_EQ(std::string((const char*)text, text.GetLength()), page);
  // The HTML type is the default: asking for another type finds nothing.
  EXPECT_EQ(CPublicData::LoadLongResource(text, 28700, MAKEINTRESOURCE(10)), 0);
  EXPECT_EQ(CPublicData::LoadLongResource(text, 28700, MAKEINTRESOURCE(23)), 1);
  EXPECT_EQ(CPublicData::LoadLongResource(text, 28701), 1);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(DrawingHelpers, IconListStyleTwoAddsADottedFrameInTheInverseBackground) {
  CImageListEx images;
  ASSERT_TRUE(images.Create(16, 17, ILC_COLOR24 | ILC_MASK, 1, 1));
  CBitmap strip;
  ASSERT_TRUE(strip.CreateBitmap(16, 17, 1, 32, nullptr));
  ASSERT_EQ(images.Add(&strip, RGB(0, 128, 128)), 0);
  GetZetPublicData()->GetColorProperty(4)->m_lColor = RGB(0, 0, 0x40);

  RecordingDC rec(64, 64);
  CDC* dc = CDC::FromHandle(rec);
  images.Draw(dc, 0, CPoint(20, 10), ILD_TRANSPARENT | CImageListEx::kFocusFrame);
  auto frames = rec.CallsNamed("Rectangle");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].ints, (std::vector<long long>{19, 10, 30, 23}));
  EXPECT_EQ(frames[0].penColor, RGB(255, 255, 0xBF));
  EXPECT_EQ(frames[0].brushColor, CLR_INVALID);
  // Dotted: down the left side (clear of the image) the frame's pixels alternate.
  int inked = 0;
  for (int y = 10; y < 23; ++y) inked += ::GetPixel(rec, 19, y) == RGB(255, 255, 0xBF);
  EXPECT_GT(inked, 3);
  EXPECT_LT(inked, 10);
  // The frame's pen is not left behind.
  EXPECT_NE(::GetCurrentObject(rec, OBJ_PEN), frames[0].pen);

  rec.Clear();
  images.Draw(dc, 0, CPoint(20, 10), ILD_TRANSPARENT | CImageListEx::kFocusFrame, CRect(0, 0, 40, 40));
  frames = rec.CallsNamed("Rectangle");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].ints, (std::vector<long long>{0, 0, 40, 40}));

  rec.Clear();
  images.Draw(dc, 0, CPoint(20, 10), ILD_TRANSPARENT);
  EXPECT_EQ(rec.Count("Rectangle"), 0u);
}
