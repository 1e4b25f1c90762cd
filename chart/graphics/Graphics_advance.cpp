// CGraphics formula drawings: the shape of one drawing record of a formula output (icons,
// segments with extensions, labels, polylines, sticks, coloured segments, buy and sell
// arrows, rays), painted at the points the value scale worked out for it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DcScopes.h"
#include "SettingsLookups.h"
#include "Graphics.h"
#include "ImageListEx.h"
#include "KqBaseDC.h"
#include "PublicData.h"

namespace {

enum : short {
  kColourBackground = 4,
  kColourRise = 9,
  kColourFall = 10,
  kColourFlat = 11,
  kColourHighlightBack = 89,
};
constexpr int kLabelFont = 12;
constexpr int kAlignLeft = 0, kAlignMiddle = 4;
constexpr int kMarkerSquare = 1024, kMarkerCircle = 8, kMarkerUp = 256, kMarkerText = 0x4000;
constexpr int64_t kStyleLitExtremes = 0x1;
constexpr COLORREF kArrowColour = 0x00DBDB;
constexpr int kIconHalf = 16;

CPublicData* Settings() { return GetZetPublicData(); }

using chartpaint::SettingsColour;
using chartpaint::SettingsStyle;

using chartpaint::FontIn;
using chartpaint::PenIn;

}  // namespace

// Paints one record and returns a status code. p1 and p2 are references: extended segments and
// rays overwrite them, and the caller sees the new points. The count matters only to icons, and
// the size only to sticks, part lines and arrows.
int CGraphics::DrawAdvance(DWORD&, int&, ColorProperty& colour, POINT& p1, POINT& p2, ZetDrawData&,
                           ZetDrawOtherData* record, int& count, int size) {
  if (!m_pDC || !record) return kAdvanceDone;
  CKqBaseDC* dc = m_pDC;
  CBrush brush(colour.m_lColor);
  CBrush* oldBrush = dc->SelectObject(&brush);
  // Puts the old brush back on every way out of the function. It is declared after the brush and
  // so destroyed before it; a GDI object must not be deleted while it is still selected.
  struct BrushBack {
    CKqBaseDC* dc;
    CBrush* old;
    ~BrushBack() {
      if (old) dc->SelectObject(old);
    }
  } brushBack{dc, oldBrush};

  auto line = [&](POINT a, POINT b) {
    dc->MoveTo(a);
    dc->LineTo(b);
  };
  auto ends = [&](POINT a, POINT b) {
    line(a, b);
    DrawMarker(a, kMarkerSquare, 2);
    DrawMarker(b, kMarkerSquare, 2);
  };
  // The inner max keeps the bounds in order, which std::clamp requires, even if the chart's bottom
  // lies above its top.
  auto clampY = [&](int y) { return std::clamp(y, m_nChartTop, std::max(m_nChartTop, m_nChartBottom)); };

  switch (record->m_cType) {
    case ZET_DRAW_ICON: {
      CPublicData* data = Settings();
      CImageListEx* icons = data ? data->GetExpressImages(1) : nullptr;
      if (!icons || !icons->GetSafeHandle()) return kAdvanceNoIcons;
      if (count <= 0) return kAdvanceDone;
      const int x = p1.x, y = p1.y;
      // The icon needs a box of 16 pixels to each side of its point inside the chart. Otherwise
      // nothing is drawn, and the first side that fails, tested in the order top, bottom, left,
      // right, is reported.
      if (y - kIconHalf < m_nChartTop) return kAdvanceOutTop;
      if (y + kIconHalf > m_nChartBottom) return kAdvanceOutBottom;
      if (x - kIconHalf < m_nChartLeft) return kAdvanceOutLeft;
      if (x + kIconHalf > m_nChartRight) return kAdvanceOutRight;
      icons->Draw(dc, record->m_cParamA, CPoint(x, y), 1);
      return kAdvanceDone;
    }
    case ZET_DRAW_SEGMENT: {
      // The given part and its end markers are painted before the points are changed; the
      // extension follows as a separate line.
      ends(p1, p2);
      const int mode = record->m_cMode;
      // A vertical segment has no slope to extend along: it stays as given.
      if (mode >= ZET_EXTEND_LEFT && mode <= ZET_EXTEND_BOTH && p1.x != p2.x) {
        // Slope and intercept in pixels, the intercept taken through the midpoint: (10, 20) and
        // (30, 60) give s = 2 and n = 0. Extended to x = 100 the line would reach y = 200; with
        // the chart's bottom at 150 it is cut back to (75, 150).
        const double s = double(p2.y - p1.y) / double(p2.x - p1.x);
        const double n = (p1.y + p2.y) * 0.5 - s * (p1.x + p2.x) * 0.5;
        auto at = [&](int x) { return POINT{x, KqSaturateInt(n + s * x)}; };
        // An end outside the chart's height goes back along the line to the edge it
        // crosses; a flat line cannot leave through the top or bottom.
        auto inside = [&](POINT p) {
          if (s == 0) return p;
          if (p.y > m_nChartBottom) {
            p.x = KqSaturateInt((m_nChartBottom - n) / s);
            p.y = KqSaturateInt(n + s * p.x);
          }
          if (p.y < m_nChartTop) {
            p.x = KqSaturateInt((m_nChartTop - n) / s);
            p.y = KqSaturateInt(n + s * p.x);
          }
          return p;
        };
        // A one-sided extension moves the points so that only the added piece is drawn below,
        // while extending both ways draws from edge to edge.
        if (mode == ZET_EXTEND_LEFT) {
          p2 = p1;
          p1 = inside(at(m_nChartLeft));
        } else if (mode == ZET_EXTEND_RIGHT) {
          p1 = p2;
          p2 = inside(at(m_nChartRight));
        } else {
          p1 = inside(at(m_nChartLeft));
          p2 = inside(at(m_nChartRight));
        }
      }
      line(p1, p2);
      return kAdvanceDone;
    }
    case ZET_DRAW_TEXT: {
      if (!record->m_pText) return kAdvanceDone;
      const CString& text = *record->m_pText;
      // Must be selected before the text is measured, since the extent depends on the font.
      FontIn font(dc, GetFont(kLabelFont));
      // PrintString works with the object's alignment, so the caller's setting is saved here and
      // restored after the label.
      const int oldHor = m_nAlignHor, oldVer = m_nAlignVer;
      SetStringAlign(kAlignLeft, kAlignMiddle);
      const bool lit = SettingsStyle(kStyleLitExtremes);
      dc->SetTextColor(lit ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : colour.m_lColor);
      const ColorProperty back = SettingsColour(kColourBackground);
      PenIn pen(dc, back.m_nPenStyle, back.m_nWidth, back.GetInvertColor());
      const CSize extent = dc->GetTextExtent(text, text.GetLength());
      const int w = extent.cx, h = extent.cy;
      // Keeps the label's middle line one text height away from the top and bottom. In a chart
      // from 0 to 200 with 12-pixel text, a point at y = 3 gets its label at 12. If the chart is
      // too low for both limits, the bottom one wins.
      const int y = std::min(std::max(p2.y, m_nChartTop + h), m_nChartBottom - h);
      // Normally 5 pixels right of the point; a label that would not fit from p2.x on is set flush
      // with the right edge. With the edge at 400 and 60-pixel text, x = 100 gives 105 and x = 350
      // gives 340.
      const int x = p2.x > m_nChartRight - w ? m_nChartRight - w : p2.x + 5;
      if (lit) dc->FillSolidRect(CRect(x, y - h / 2, x + w, y - h / 2 + h), SettingsColour(kColourHighlightBack));
      DrawMarker(p2, kMarkerSquare, 2);
      PrintString(x, y, 0, text, nullptr, 1);
      SetStringAlign(oldHor, oldVer);
      return kAdvanceDone;
    }
    case ZET_DRAW_POLYLINE:
      // Each record carries one point, and a non-zero parameter starts a new line. The line
      // continues from the context's current position, so nothing may move that position between
      // the records of one polyline.
      if (record->m_cParamA)
        dc->MoveTo(p1);
      else
        dc->LineTo(p1);
      return kAdvanceDone;
    case ZET_DRAW_STICK: {
      // Half the stick's width: 255 means "take the caller's size", other values are the width
      // itself. A width of 7 gives 3, so integer division narrows odd widths by a pixel.
      const int h = record->m_cParamA == 255 ? size / 2 : record->m_cParamA / 2;
      if (record->m_cParamB) {
        // The hollow form is an outline whose fifth point closes it; the other form is a rectangle
        // filled with the record's brush.
        const POINT outline[5] = {{p1.x - h, p1.y}, {p1.x + h, p1.y}, {p1.x + h, p2.y}, {p1.x - h, p2.y}, {p1.x - h, p1.y}};
        dc->Polyline(outline, 5);
      } else {
        dc->Rectangle(p1.x - h, p1.y, p1.x + h, p2.y);
      }
      return kAdvanceDone;
    }
    case ZET_DRAW_PARTLINE: {
      PenIn pen(dc, SettingsColour(record->m_cParamA == 1 ? kColourRise : kColourFlat));
      line(p1, p2);
      DrawMarker(p1, kMarkerCircle, size);
      return kAdvanceDone;
    }
    case ZET_DRAW_ARROW: {
      if (record->m_cParamA != 1) return kAdvanceDone;
      const ColorProperty rise = SettingsColour(kColourRise);
      CPen solid(rise.m_nPenStyle, 2, kArrowColour);
      CPen dashDot(PS_DASHDOT, 0, kArrowColour);
      CPen* oldPen = dc->SelectObject(&solid);
      if (record->m_cMode == 1) {
        dc->SetTextColor(rise.m_lColor);
        // The buy mark stands one and a half sizes left of its point: with size 10 and x = 100 the
        // letter goes to 85, and the line runs from there to p2.
        const int xb = KqSaturateInt(p1.x - 1.5 * size);
        DrawMarker(xb, p1.y, kMarkerText, size, "B");
        line(POINT{xb, p1.y}, p2);
        dc->SelectObject(&dashDot);
        DrawMarker(xb, p1.y - 5, kMarkerUp, 4);
      } else if (record->m_cMode == 2) {
        dc->SetTextColor(SettingsColour(kColourFall).m_lColor);
        DrawMarker(p1.x, p1.y, kMarkerText, size, "S");
        dc->SelectObject(&dashDot);
        DrawMarker(p1.x, p1.y - 5, kMarkerUp, 4);
      } else {
        line(p1, p2);
      }
      // The two pens are locals of this case, so the old pen must be selected again before they
      // are destroyed.
      dc->SelectObject(oldPen);
      return kAdvanceDone;
    }
    case ZET_DRAW_RAY: {
      const double k = record->m_dValue;
      // Mirrors b to the other side of a and sets its height from the slope: with a = (100, 50),
      // b.x = 130 and k = 0.5, b becomes (70, 35). A slope of 0 leaves both points as given.
      auto backward = [&](POINT& a, POINT& b) {
        if (k == 0) return;
        b.x = 2 * a.x - b.x;
        b.y = clampY(KqSaturateInt(k * (b.x - a.x) + a.y));
      };
      auto forward = [&](POINT& a, POINT& b) {
        if (k == 0) return;
        b.y = clampY(KqSaturateInt(k * (b.x - a.x) + a.y));
      };
      if (record->m_cMode == 1) {
        backward(p1, p2);
      } else if (record->m_cMode == 2) {
        // The backward half overwrites the points, so copies are kept and put back before the
        // forward half is worked out; the shared call below then paints that second half.
        const POINT a = p1, b = p2;
        backward(p1, p2);
        ends(p1, p2);
        p1 = a;
        p2 = b;
        forward(p1, p2);
      } else {
        forward(p1, p2);
      }
      ends(p1, p2);
      return kAdvanceDone;
    }
    default:
      return kAdvanceDone;
  }
}
