// The chart scale: layout, value mapping (linear and logarithmic, saturating), reference
// settings, number texts, margins from the settings' fonts, the page-wide alignment of
// label margins, fonts, the drawing bracket, anchored strings and the operator buttons.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "Graphics.h"
#include "ImageListEx.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "drawing_test_support.h"

namespace {

CPublicData& Settings() { return charttest::SettingsWithFormulas(); }

using charttest::Raster;

// A scale on a 400 x 300 figure with the default margins (left 66, right 50, no top or
// bottom): a chart of 284 x 300 pixels, one value unit a pixel.
struct Laid {
  CGraphics g;
  Laid(double yMin = 0, double yMax = 300) {
    Settings();
    g.m_dRangeXMin = 0;
    g.m_dRangeXMax = 284;
    g.m_dRangeYMin = yMin;
    g.m_dRangeYMax = yMax;
    RECT r{0, 0, 400, 300};
    g.RecalcRects(r);
  }
};

}  // namespace

TEST(ScaleSaturation, FloatingToIntTruncatesAndStopsAtTheRange) {
  struct Row {
    double in;
    int32_t out;
  } rows[] = {
      {-2.7, -2},       {2.7, 2},          {2147483646.9, 2147483646}, {2147483647.0, INT_MAX},
      {1e300, INT_MAX}, {-1e300, INT_MIN}, {INFINITY, INT_MAX},        {-INFINITY, INT_MIN},
      {NAN, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(KqSaturateInt(r.in), r.out) << r.in;
}

TEST(ScaleLayout, RatiosAndMarginsMakeTheChartRectangleAndItsScales) {
  Settings();
  CGraphics g;
  g.SetAxesStyle(0xF0000);
  g.SetMargin(CRect(60, 20, 40, 25));
  g.SetRatio(0.1, 0, 0.9, 1.0);
  g.m_dRangeXMax = 340;
  g.m_dRangeYMax = 255;
  RECT r{0, 0, 500, 300};
  g.RecalcRects(r);
  RECT pixel;
  g.GetPixelRect(pixel);
  EXPECT_EQ(CRect(pixel), CRect(50, 0, 450, 300));
  EXPECT_EQ(g.GetChartRect(), CRect(110, 20, 410, 275));
  EXPECT_DOUBLE_EQ(g.m_dScaleX, 340.0 / 300);
  EXPECT_DOUBLE_EQ(g.m_dScaleY, 1.0);
  EXPECT_EQ(g.m_nFontBase, 255);
  EXPECT_EQ(g.GetExplainRect().top, 1);
  EXPECT_EQ(g.GetExplainRect().bottom, 20 - 1);  // the top parameter's width, not the margin
  EXPECT_EQ(g.GetMarginRect(KQ_AXES_MARGIN_LEFT), CRect(50, 0, 110, 300));
  EXPECT_EQ(g.GetMarginRect(KQ_AXES_MARGIN_BOTTOM), CRect(50, 275, 450, 300));
  EXPECT_TRUE(g.GetMarginRect(0x8).IsRectEmpty());

  // A side whose bit is clear gets no margin.
  g.SetAxesStyle(KQ_AXES_MARGIN_LEFT);
  g.SetMargin(CRect(60, 20, 40, 25));
  EXPECT_EQ(g.GetMargin(), CRect(60, 0, 0, 0));
}

TEST(ScaleMapping, GetPointNeverLandsOnTheTopOrBottomEdge) {
  Laid l;
  struct Row {
    double y;
    int py;
  } rows[] = {{150, 150}, {300, 1}, {750, 1}, {299.7, 1}, {0, 299}, {-120, 299}, {0.6, 299}};
  for (const Row& r : rows) EXPECT_EQ(l.g.GetPoint(0, r.y).y, r.py) << r.y;
  EXPECT_EQ(l.g.GetPoint(50.9, 0).x, 66 + 50);
  EXPECT_EQ(l.g.GetPoint(-0.5, 0).x, 66);  // truncated towards zero
  EXPECT_EQ(l.g.m_ptLast.x, 66);
  // A scaled no-value marker saturates instead of wrapping round.
  EXPECT_EQ(l.g.GetPoint(2147483647.0 * 1000, 2147483647.0 * 1000).x, INT_MAX);
  EXPECT_EQ(l.g.GetPoint(0, -1e12).y, 299);

  // Without a range nothing divides by zero: every value maps to 0, then off the edges.
  Laid flat(0, 0);
  flat.g.m_dRangeXMax = 0;
  RECT r{0, 0, 400, 300};
  flat.g.RecalcRects(r);
  const POINT p = flat.g.GetPoint(10, 10);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 1);
}

TEST(ScaleMapping, ValueToVertPosLinearAndEqualEnds) {
  Laid l;  // chart height 300
  struct Row {
    double min, max, v;
    int height;
  } rows[] = {
      {0, 100, 50, 150},
      {0, 100, 100, 300},
      {100, 200, 99.9, 0},  // truncated towards zero, not floored
      {0, 100, -50, -150},
      {10, 10, 10.7, 210},                 // equal ends: the distance times the height, rounded
      {2147483647, 2147483647, 0.5, 150},  // the marker minimum scales the value itself
      {0, 1e-300, 1e10, INT_MAX},          // a huge ratio saturates
  };
  for (const Row& r : rows) {
    l.g.SetYRefParam(r.min, r.max);
    EXPECT_EQ(l.g.ValueToVertPos(r.v), r.height) << r.min << " " << r.max << " " << r.v;
  }
}

TEST(ScaleMapping, LogarithmicHeightsPutValuesAtOrBelowZeroOnTheBottom) {
  Laid l;
  ASSERT_TRUE(l.g.SetRange_LogY(0, 1, 100, 1000.9));
  EXPECT_TRUE(l.g.IsAxesType(2));
  EXPECT_EQ(l.g.m_nRangeHeight, 999);
  EXPECT_DOUBLE_EQ(l.g.m_dRangeYMax, 1000.9);
  struct Row {
    double min, max, v;
    int height;
  } rows[] = {
      {1, 1000, 10, 100},
      {1, 1000, 1000, 300},
      {1, 1000, 0, 0},
      {1, 1000, -5, 0},
      {0, 1000, 10, 0},  // a minimum at 0 has no logarithm
      {-3, 1000, 10, 0},
      {10, 10, 100, 300},                 // equal ends: (log v - log m) × H, rounded
      {2147483647, 2147483647, 10, 300},  // log v × H
      {2147483647, 2147483647, -1, 0},
  };
  for (const Row& r : rows) {
    l.g.SetYRefParam(r.min, r.max);
    EXPECT_EQ(l.g.ValueToVertPos(r.v), r.height) << r.min << " " << r.max << " " << r.v;
  }
}

TEST(ScaleSettings, ColourSlotsStartAtTheirEntriesListedOrNot) {
  CPublicData& d = Settings();
  CGraphics g;
  const short ids[7] = {47, 20, 19, 21, 22, 24, 46};
  const ColorProperty got[7] = {g.GetBackColor(),     g.GetVerGridColor(), g.GetHorGridColor(), g.GetBorderColor(),
                                g.GetTickLineColor(), g.GetTickTXTColor(), g.GetTitleColor()};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(got[i].m_wID, ids[i]);
    EXPECT_EQ(got[i].m_lColor, d.GetColorEntry(ids[i])->m_lColor);
  }
  ColorProperty mine(RGB(1, 2, 3), PS_DOT, 2);
  g.SetGridColor(&mine, &mine);
  mine.m_lColor = RGB(4, 5, 6);  // borrowed, not copied
  EXPECT_EQ(g.GetHorGridColor().m_lColor, RGB(4, 5, 6));
}

TEST(ScaleSettings, ReferenceParametersKeepWhatTheirMarkersSay) {
  Settings();
  CGraphics g;
  g.SetYRefParam(1, 2, 3.0, 1500, 100, 2, 7);
  struct Row {
    double third, reference;
    int unit, decimals;
    double keptThird, keptReference;
    int keptUnit, keptDecimals;
  } rows[] = {
      {-1.0, -1.0, -1, -1, 3.0, 1500, 100, 2},
      {-1.0, 2147483647.0, -1, -1, 3.0, 1500, 100, 2},
      {5.0, 0, 0, 0, 5.0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    g.SetYRefParam(-1.0, 2147483647.0, r.third, r.reference, r.unit, r.decimals);
    EXPECT_EQ(g.m_dYMin, -1.0);  // the ends are always taken
    EXPECT_EQ(g.m_dYMax, 2147483647.0);
    EXPECT_EQ(g.m_dYThird, r.keptThird);
    EXPECT_EQ(g.m_dYReference, r.keptReference);
    EXPECT_EQ(g.m_nYUnit, r.keptUnit);
    EXPECT_EQ(g.m_nYDecimals, r.keptDecimals);
  }
  // The horizontal form keeps even its minimum for -1.0.
  g.SetXRefParam(4, 9, 1.0, 30, 5, 1);
  g.SetXRefParam(-1.0, 12);
  EXPECT_EQ(g.m_dXMin, 4);
  EXPECT_EQ(g.m_dXMax, 12);
  EXPECT_EQ(g.m_dXTimeOffset, 30);
  EXPECT_EQ(g.m_nXUnit, 5);

  CGraphics fresh;
  EXPECT_EQ(fresh.IsValueRangeSet(), 0);
  fresh.SetYRefParam(0, 0.5);
  EXPECT_EQ(fresh.IsValueRangeSet(), 1);
  fresh.SetYRefParam(NAN, 0);
  EXPECT_EQ(fresh.IsValueRangeSet(), 1);
}

TEST(ScaleTexts, FormatAndValueTests) {
  Settings();
  CGraphics g;
  struct Row {
    int decimals;
    double value;
    const char* text;
  } rows[] = {{0, 12.0, "12"}, {2, 1.5, "1.50"}, {3, -0.25, "-0.250"}};
  for (const Row& r : rows) {
    CString text = "old";
    g.Format(r.decimals, text, r.value);
    EXPECT_STREQ(text, r.text) << r.decimals << " " << r.value;
  }

  const long a = 5, marker = 2147483647, low = -2147483647 - 1;
  EXPECT_EQ(CGraphics::IsValue(&a, &a, static_cast<long*>(nullptr)), 1);
  EXPECT_EQ(CGraphics::IsValue(&a, &marker, static_cast<long*>(nullptr)), 0);
  EXPECT_EQ(CGraphics::IsValue(&low, static_cast<long*>(nullptr)), 0);
  EXPECT_EQ(CGraphics::IsValue(static_cast<long*>(nullptr)), 1);
  const double d = 2147483647.5, dm = 2147483647.0;
  EXPECT_EQ(CGraphics::IsValue(&d, static_cast<double*>(nullptr)), 1);  // a double is compared as it is
  EXPECT_EQ(CGraphics::IsValue(&d, &dm, static_cast<double*>(nullptr)), 0);
  const float f = 2147483647.0f, ok = 3.5f;  // the float truncates into the marker
  EXPECT_EQ(CGraphics::IsValue(&ok, &f, static_cast<float*>(nullptr)), 0);
  const unsigned long u = 0x80000000ul;
  EXPECT_EQ(CGraphics::IsValue(&u, static_cast<unsigned long*>(nullptr)), 0);
}

TEST(ScaleMargins, WidthsComeFromTheSettingsFontsNotTheContextsFont) {
  CPublicData& d = Settings();
  Raster ras(50, 50);
  auto width = [&](short font, const char* text) {
    CFont* old = ras.dc()->SelectObject(d.GetFontEntry(font)->GetFont());
    const CSize s = ras.dc()->GetTextExtent(text, (int)strlen(text));
    ras.dc()->SelectObject(old);
    return s;
  };
  const CSize price = width(2011, "999999.99");
  const CSize date = width(2015, "+19990909 ");
  ASSERT_GT(price.cx, 0);
  // The context's own font measures the label differently, so a width taken from it shows.
  const CSize plain = ras.dc()->GetTextExtent("999999.99", 9);
  ASSERT_NE(plain.cx, price.cx);

  CGraphics g;
  g.SetAxesStyle(0xF0000);
  g.SetSizeByFont(ras.dc());
  EXPECT_EQ(g.GetMargin(0)->m_nCur, std::max(price.cx, date.cx) + 4);
  EXPECT_EQ(g.GetMargin(0)->m_nSecond, price.cy + price.cy / 3);
  EXPECT_EQ(g.GetMargin(2)->m_nCur, width(2011, "999.99%").cx);
  EXPECT_EQ(g.GetMargin(1)->m_nCur, width(2013, "测").cy + 4);
  EXPECT_EQ(g.GetMargin(3)->m_nCur, width(2010, "测").cy + 4);
  EXPECT_EQ(g.GetMargin(),
            CRect(g.GetMargin(0)->m_nCur, g.GetMargin(1)->m_nCur, g.GetMargin(2)->m_nCur, g.GetMargin(3)->m_nCur));
  EXPECT_EQ(g.GetMargin(4), nullptr);
}

TEST(ScaleMargins, GetMarginByLayoutAndBits) {
  Settings();
  struct Row {
    DWORD style;
    int drawType;
    CRect margin;
    int titleHeight;
  } rows[] = {
      // parameters: left (66, 45), top 20, right 50, bottom 23
      {0xD0100, 0, CRect(66, 20, 50, 24), 48},
      {0xD0100, 1, CRect(66, 27, 77, 26), 46},  // intraday: the top follows the left height
      {0x10000, 0, CRect(66, 0, 0, 0), 48},
      {0x40100, 0, CRect(0, 20, 50, 0), 48},
      {0xF0000, 0, CRect(66, 99, 50, 24), 48},  // the top bit keeps the top as it was
  };
  for (const Row& r : rows) {
    CGraphics g;
    g.SetMargin({66, 45, 70}, 0);
    g.SetMargin({77, 35, 60}, 2);  // the K-line layout takes 50 on the right whatever it says
    g.SetAxesStyle(r.style);
    g.m_rcMargin.top = 99;
    CRect io(0, 0, 0, 0);
    EXPECT_EQ(g.GetMargin(io, r.drawType, nullptr), r.margin) << std::hex << r.style << " " << r.drawType;
    EXPECT_EQ(io.top, r.titleHeight);
  }
}

TEST(ScaleFonts, SizesFollowTheChartAndFitTheirMargins) {
  Settings();
  Laid l;  // font base 284 (chart width), margins: left 66, right 50, top and bottom 0
  l.g.m_rcMargin.top = 30;
  l.g.m_rcMargin.bottom = 12;
  struct Row {
    int kind;
    long height;
    LONG weight;
  } rows[] = {
      {0, -18, 700},  {1, -15, 700},                 // 284 / 20 = 14, raised to 15
      {3, -15, 500},  {4, -7, 500},                  // the bottom margin leaves 12 - 4 - 1
      {5, -15, 500},  {10, -12, 500}, {11, -25, 0},  // top: 30 - 3 - 2
      {12, -25, 700},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(l.g.GetFontSize(r.kind), r.height) << r.kind;
    EXPECT_EQ(CGraphics::m_LogFont.lfHeight, r.height);
    EXPECT_EQ(CGraphics::m_LogFont.lfWeight, r.weight) << r.kind;
  }
  EXPECT_EQ(l.g.GetFontSize(7), -25);  // another kind changes nothing
  EXPECT_STREQ(CGraphics::m_LogFont.lfFaceName, "宋体");

  CPublicData& d = Settings();
  struct FontRow {
    int kind;
    short id;
  } fonts[] = {{4, 2010}, {5, 2011}, {9, 2011}, {10, 2012}, {11, 2013}, {0, 2014}, {12, 2014}};
  for (const FontRow& f : fonts) EXPECT_EQ(l.g.GetFont(f.kind), d.GetFontEntry(f.id)->GetFont()) << f.kind;
}

namespace {

// Figures for the page-wide alignment: drawable objects that own a scale, known to the
// scale through the figure access; each counts its re-layouts.
struct Figure : CKqDrawObj {
  CGraphics scale{this};
  int layouts = 0;
};

std::map<CKqBase*, Figure*>& Figures() {
  static std::map<CKqBase*, Figure*> figures;
  return figures;
}

struct FigureAccessScope {
  GraphicsFigureAccess saved = CGraphics::GetFigureAccess();
  FigureAccessScope() {
    GraphicsFigureAccess access;
    access.scaleOf = [](CKqBase* o) -> CGraphics* {
      auto it = Figures().find(o);
      return it == Figures().end() ? nullptr : &it->second->scale;
    };
    access.reSize = [](CKqBase* o, const CRect&, int mode) {
      if (mode == 2) ++Figures()[o]->layouts;
    };
    access.drawType = [](CKqBase*) -> short { return 0; };
    CGraphics::SetFigureAccess(access);
  }
  ~FigureAccessScope() {
    CGraphics::SetFigureAccess(saved);
    Figures().clear();
  }
};

}  // namespace

TEST(ScaleMargins, CalcLeftRightWidthAlignsAPageOnceThenSkips) {
  Settings();
  FigureAccessScope scope;
  Raster ras(50, 50);
  Figure figures[3];
  CArray<CKqDrawObj*, CKqDrawObj*> page;
  const double maxima[3] = {12.5, 123456.75, 88};
  for (int i = 0; i < 3; ++i) {
    Figures()[&figures[i]] = &figures[i];
    page.Add(&figures[i]);
    figures[i].scale.SetRelating(&page, nullptr);
    figures[i].scale.SetYRefParam(0, maxima[i], -1.0, -1.0, 1, 2);
  }
  CGraphics& first = figures[0].scale;
  const int widest = figures[1].scale.GetYLeftMaxWidth(ras.dc(), 0);
  ASSERT_GT(widest, first.GetYLeftMaxWidth(ras.dc(), 0));

  first.CalcLeftRightWidth(ras.dc());
  for (Figure& f : figures) {
    EXPECT_EQ(f.layouts, 1);
    EXPECT_EQ(f.scale.GetMargin(0)->m_nCur, widest);
    EXPECT_EQ(f.scale.GetMargin(0)->m_nThird, widest);
    EXPECT_EQ(f.scale.GetMargin(2)->m_nCur, -1);  // no intraday scale on the page
  }
  first.CalcLeftRightWidth(ras.dc());
  for (Figure& f : figures) EXPECT_EQ(f.layouts, 1) << "the same widths lay nothing out again";

  // Asked for, it runs once more and clears the request.
  first.AddAxesStyle(KQ_AXES_FORCE_WIDTHS);
  first.CalcLeftRightWidth(ras.dc());
  EXPECT_FALSE(first.IsAxesStyle(KQ_AXES_FORCE_WIDTHS));
  for (Figure& f : figures) EXPECT_EQ(f.layouts, 2);

  // A hidden figure neither counts nor is laid out; the narrower page runs again.
  figures[1].ShowObject(0, nullptr);
  first.CalcLeftRightWidth(ras.dc());
  EXPECT_EQ(figures[0].layouts, 3);
  EXPECT_EQ(figures[1].layouts, 2);
  EXPECT_EQ(figures[0].scale.GetMargin(0)->m_nCur,
            std::max(first.GetYLeftMaxWidth(ras.dc(), 0), figures[2].scale.GetYLeftMaxWidth(ras.dc(), 0)));

  // Without an owner the label widths answer -1 and nothing moves.
  CGraphics orphan;
  orphan.SetYRefParam(0, 10);
  EXPECT_EQ(orphan.GetYLeftMaxWidth(ras.dc(), 0), -1);
  EXPECT_EQ(first.GetYLeftMaxWidth(nullptr, 0), -1);
}

TEST(ScaleMargins, PackedLabelWidthCarriesTheCharacterCount) {
  Settings();
  Raster ras(50, 50);
  CKqDrawObj owner;
  CGraphics g(&owner);
  g.SetYRefParam(0, 123456, -1.0, -1.0, 100, 1);  // "1234.6"
  const int packed = g.GetYLeftMaxWidth(ras.dc(), 1);
  EXPECT_EQ(packed >> 16, 6);
  EXPECT_EQ((packed & 0xFFFF) + g.m_cTickLen[0], g.GetYLeftMaxWidth(ras.dc(), 0));
  g.SetYRefParam(0, 0);
  EXPECT_EQ(g.GetYLeftMaxWidth(ras.dc(), 1), -1);
}

TEST(ScaleDrawing, BracketFillsBoundsAndRestoresTheContext) {
  Settings();
  Raster ras(120, 80);
  ColorProperty back(RGB(0, 0, 128), PS_SOLID, 1);
  ColorProperty border(RGB(255, 0, 0), PS_SOLID, 1);
  CGraphics g;
  g.SetBackColor(&back);
  g.SetBorderColor(&border);
  g.SetAxesStyle(KQ_AXES_BACKGROUND | KQ_AXES_BOUNDARY);
  RECT r{0, 0, 120, 80};
  g.RecalcRects(r);
  ras.dc()->SetBkMode(OPAQUE);
  g.BeginDraw(ras.dc());
  EXPECT_EQ(g.GetBaseDC(), ras.dc());
  EXPECT_EQ(ras.dc()->GetBkMode(), TRANSPARENT);
  g.EndDraw(ras.dc());
  EXPECT_EQ(g.GetBaseDC(), nullptr);
  EXPECT_EQ(ras.dc()->GetBkMode(), OPAQUE);
  EXPECT_EQ(ras.Pixel(60, 40), RGB(0, 0, 128));
  EXPECT_EQ(ras.Pixel(0, 40), RGB(255, 0, 0));  // boundary on the pixel rectangle
  EXPECT_EQ(ras.Pixel(60, 0), RGB(255, 0, 0));

  // Printing scales the boundary's inset and ends with the bracket.
  HDC hdc = ras.mem().m_hDC;
  g.SetPrintScale(hdc, r);
  EXPECT_TRUE(g.m_bPrinting);
  const int caps = ::GetDeviceCaps(hdc, HORZRES) + ::GetDeviceCaps(hdc, VERTRES);
  EXPECT_EQ(g.m_nPrintScale, caps ? 200 / caps : 1);
  g.BeginDraw(ras.dc());
  g.EndDraw();
  EXPECT_FALSE(g.m_bPrinting);

  // With memory drawing on and no print, the bracket keeps the context it has.
  g.EnableMemoryDraw(true);
  g.BeginDraw(ras.dc());
  EXPECT_EQ(g.GetBaseDC(), nullptr);
  g.EndDraw();
}

TEST(ScaleDrawing, DottedLinesSetEveryStepthPixel) {
  Settings();
  Raster ras(40, 40);
  CGraphics g;
  ColorProperty blue(RGB(0, 0, 255), PS_SOLID, 1);
  g.BeginDraw(ras.dc());
  g.DrawLine(30, 5, 2, 5, 3, &blue);  // right to left still walks the whole span
  g.DrawLine(10, 20, 10, 30, 4, &blue);
  g.EndDraw();
  for (int x = 2; x <= 30; ++x) EXPECT_EQ(ras.Pixel(x, 5) == RGB(0, 0, 255), (x - 2) % 3 == 0) << x;
  for (int y = 20; y <= 30; ++y) EXPECT_EQ(ras.Pixel(10, y) == RGB(0, 0, 255), (y - 20) % 4 == 0) << y;
}

TEST(ScaleDrawing, PrintStringAnchorsTheTextByTheAlignment) {
  Settings();
  Raster ras(200, 100);
  CGraphics g;
  const char* text = "8888";
  const CSize size = ras.dc()->GetTextExtent(text, 4);
  ASSERT_GT(size.cx, 8);
  struct Row {
    int hor, ver;
    int left, top;  // where the text box must start, relative to the anchor point (100, 50)
  } rows[] = {
      {0, 0, 0, 0},
      {0, 4, 0, -size.cy / 2},
      {1, 0, -size.cx / 2, 0},
      {2, 0, -size.cx, 0},
      {1, 4, -size.cx / 2, -size.cy / 2},
      {2, 8, -size.cx, -size.cy},
      {0, 8, 0, -size.cy},  // the remaining pairs anchor by the height alone
  };
  for (const Row& r : rows) {
    ras.Clear();
    g.SetStringAlign(r.hor, r.ver);
    g.BeginDraw(ras.dc());
    g.PrintString(100, 50, 0, text, nullptr, 2);  // framed: the frame shows the box
    g.EndDraw();
    const CRect ink = ras.Ink();
    EXPECT_EQ(ink.left, 100 + r.left) << r.hor << "," << r.ver;
    EXPECT_EQ(ink.top, 50 + r.top) << r.hor << "," << r.ver;
    EXPECT_EQ(ink.right, 100 + r.left + size.cx + 1) << r.hor << "," << r.ver;
  }
}

namespace {

// A figure group as the relations see it: member ids in order, found through the page.
struct Group {
  std::vector<CKqBase*> members;
};
CDragObjManager* AsManager(Group* g) { return reinterpret_cast<CDragObjManager*>(g); }
Group* AsGroup(CDragObjManager* m) { return reinterpret_cast<Group*>(m); }

}  // namespace

TEST(ScaleRelations, GroupsFindNeighboursAndTheMainChart) {
  Settings();
  GraphicsFigureAccess saved = CGraphics::GetFigureAccess();
  GraphicsFigureAccess access;
  access.groupFind = [](CDragObjManager* m, DWORD id, short* index) {
    const auto& list = AsGroup(m)->members;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->GetID() == id) {
        if (index) *index = static_cast<short>(i);
        return 1;
      }
    return 0;
  };
  access.groupAt = [](CDragObjManager* m, short index) -> CKqBase* {
    const auto& list = AsGroup(m)->members;
    return index >= 0 && index < (short)list.size() ? list[index] : nullptr;
  };
  CGraphics::SetFigureAccess(access);

  CKqDrawObj price, a, b, c;
  b.ShowObject(0, nullptr);
  Group main{{&price}}, panes{{&a, &b, &c}};
  CArray<CDragObjManager*, CDragObjManager*> groups;
  groups.Add(AsManager(&main));
  groups.Add(AsManager(&panes));
  CGraphics ofPrice(&price), ofA(&a);
  ofPrice.SetRelating(nullptr, &groups);
  ofA.SetRelating(nullptr, &groups);

  EXPECT_TRUE(ofPrice.IsMainChart());
  EXPECT_FALSE(ofA.IsMainChart());
  EXPECT_EQ(ofA.GetDragObjManager(&c), AsManager(&panes));
  EXPECT_EQ(ofA.GetDragObjManager(nullptr), AsManager(&panes));  // the owner's group
  EXPECT_EQ(ofA.GetPrevObj(&a, 1), &b);
  EXPECT_EQ(ofA.GetPrevObj(&a, 0), nullptr);
  EXPECT_EQ(ofA.GetPrevObjHaveShow(&a, 1), &c);  // the hidden one is passed over
  EXPECT_EQ(ofA.GetPrevObjHaveShow(&c, 0), &a);
  EXPECT_EQ(ofA.GetPrevObjHaveShow(&c, 1), nullptr);
  CKqDrawObj stranger;
  EXPECT_EQ(ofA.GetPrevObj(&stranger, 1), nullptr);

  CGraphics unrelated(&a);
  EXPECT_FALSE(unrelated.IsMainChart());
  EXPECT_EQ(unrelated.GetDragObjManager(&a), nullptr);
  CGraphics::SetFigureAccess(saved);
}

TEST(ScaleExplain, OneActiveScaleAPageAndTheOperatorButtons) {
  Settings();
  FigureAccessScope scope;
  Figure a, b;
  CArray<CKqDrawObj*, CKqDrawObj*> page;
  for (Figure* f : {&a, &b}) {
    Figures()[f] = f;
    page.Add(f);
    f->scale.SetRelating(&page, nullptr);
  }
  b.scale.SetExplainRect(CRect(0, 0, 50, 10), &b, 0);
  EXPECT_TRUE(b.scale.IsAxesStyle(KQ_AXES_EXPLAIN_ACTIVE));
  EXPECT_EQ(b.scale.GetExplainMenuRect(), CRect(0, 0, 0, 10));
  a.scale.SetExplainRect(CRect(5, 0, 60, 10), &a, 0);
  EXPECT_FALSE(b.scale.IsAxesStyle(KQ_AXES_EXPLAIN_ACTIVE));
  EXPECT_TRUE(b.scale.GetExplainRect().IsRectEmpty());
  EXPECT_TRUE(b.scale.GetExplainMenuRect().IsRectEmpty());
  // Other modes: 3 always stores, 2 never, the rest only over a rectangle already there.
  b.scale.SetExplainRect(CRect(1, 1, 9, 9), &b, 1);
  EXPECT_TRUE(b.scale.GetExplainRect().IsRectEmpty());
  b.scale.SetExplainRect(CRect(1, 1, 9, 9), &b, 3);
  b.scale.SetExplainRect(CRect(2, 2, 8, 8), &b, 2);
  EXPECT_EQ(b.scale.GetExplainRect(), CRect(1, 1, 9, 9));
  b.scale.SetExplainRect(CRect(3, 3, 7, 7), &b, 1);
  EXPECT_EQ(b.scale.GetExplainRect(), CRect(3, 3, 7, 7));

  // Left margin, top margin 20: buttons of 16 pixels from pixel left + 1.
  CGraphics g;
  g.SetAxesStyle(KQ_AXES_MARGIN_LEFT | KQ_AXES_MARGIN_TOP);
  g.SetMargin(CRect(66, 20, 0, 0));
  RECT r{0, 0, 300, 200};
  g.RecalcRects(r);
  struct Row {
    DWORD buttons;
    int x;
    int answer;
  } rows[] = {
      {0x20 | 0x100 | 0x80, 1, 0x20}, {0x20 | 0x100 | 0x80, 17, 0x100}, {0x20 | 0x100 | 0x80, 33, 0x80},
      {0x20 | 0x100 | 0x80, 49, -1},  {0x200 | 0x40, 1, 0x200},         {0x100 | 0x200 | 0x40, 17, 0x40},
      {0x20 | 0x100 | 0x80, 0, -1},
  };
  for (const Row& row : rows) EXPECT_EQ(g.IsOperatorRect(CPoint(row.x, 5), row.buttons), row.answer) << row.x;
  EXPECT_EQ(g.IsOperatorRect(CPoint(5, 25), 0x20), -1);  // below the top margin
  CGraphics none;
  none.SetAxesStyle(0);
  EXPECT_EQ(none.IsOperatorRect(CPoint(0, 0), 0x20), -1);
  EXPECT_TRUE(none.GetOperatorRect(1).IsRectNull());
}

TEST(ScaleCaptures, OperatorButtonsAndAFrame) {
  CPublicData& d = Settings();
  Raster ras(360, 240);
  CKqDrawObj owner;
  CGraphics g(&owner);
  g.SetAxesStyle(0xF0000 | KQ_AXES_BACKGROUND | KQ_AXES_BOUNDARY | KQ_AXES_VERT | KQ_AXES_HORI | KQ_AXES_LABEL_TOP);
  ColorProperty black(0, PS_SOLID, 1);
  g.SetBackColor(&black);
  CRect io(0, 0, 0, 0);
  g.GetMargin(io, 0, ras.dc());  // the K-line layout: 50 on the right, room for three buttons
  g.SetYRefParam(10.5, 19.95, -1.0, 15.2, 1, 2);
  g.SetXRefParam(0, 100, -1.0, -1.0, 1, 0);
  RECT r{0, 0, 360, 240};
  g.RecalcRects(r);
  g.BeginDraw(ras.dc());
  g.DrawMarginRect(static_cast<DWORD>(-1));
  g.Axes();
  g.Grid();
  g.DrawOperatorRect(0x800 | 0x20 | 0x100 | 0x80);
  g.EndDraw();
  EXPECT_TRUE(ras.Capture("scale_frame_buttons"));

  // The frame: black inside (a grid cell's middle), the boundary in the border colour.
  const CRect chart = g.GetChartRect();
  EXPECT_EQ(ras.Pixel(chart.left + chart.Width() / 20, chart.top + chart.Height() / 20), RGB(0, 0, 0));
  EXPECT_EQ(ras.Pixel(0, 120), d.GetColorEntry(21)->m_lColor);
  // Buttons: 16 pixels each from the chart's right edge, inside the top margin.
  CImageListEx* images = d.GetExpressImages(0);
  ASSERT_TRUE(images && images->GetImageCount() > 70);
  const CRect anchor = g.GetOperatorRect(1);
  EXPECT_EQ(anchor.left, g.GetChartRect().right);
  for (int button = 0; button < 3; ++button) {
    int inked = 0;
    for (int x = anchor.left + 16 * button + 1; x < anchor.left + 16 * (button + 1) - 1; ++x)
      for (int y = 1; y < g.GetMargin().top - 1; ++y) inked += ras.Pixel(x, y) != RGB(0, 0, 0);
    EXPECT_GT(inked, 10) << button;
  }
}
