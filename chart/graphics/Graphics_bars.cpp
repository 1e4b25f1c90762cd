// CGraphics bar forms: one bar of a K-line chart in each chart kind, the bars coloured and
// marked by the signals of the figure group's indicators, the event marks of a bar, the
// labels of the highest and lowest price, the marker shapes and the star field.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "AnalisysObjData.h"
#include "SettingsLookups.h"
#include "DcScopes.h"
#include "FinanceData.h"
#include "Graphics.h"
#include "ImageListEx.h"
#include "KLineChartParam.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

namespace {

enum : short {
  kColourBackground = 4,
  kColourHighlightBack = 89,
};

// Places of the chart icon strip.
enum : int {
  kImageExRights = 11,
  kImageCondition = 22,
  kImageBuy = 24,
  kImageMemo = 42,
  kImageInformation = 56,
  kImageSell = 84,
  kImageStar = 91,
  kImageExRightsBack = 97,
  kImageExRightsAuto = 98,
};

// Line style of a signal line.
constexpr DWORD kSignalLine = 0x200000;

// Bits of a bar's mark word.
enum : uint16_t {
  kMarkInformation = 0x1,
  kMarkExRights = 0x80,
  kMarkSelected = 0x100,
  kMarkMemo = 0x400,
};

// Style-mask bits of the settings.
constexpr int64_t kStyleLitExtremes = 0x1;
constexpr int64_t kStyleExRightsAuto = 0x40000;
constexpr int64_t kStyleExRightsBack = 0x80000;
// An owner style that keeps the extreme labels away.
constexpr DWORD kOwnerNoExtremes = 0x40000;

CPublicData* Settings() { return GetZetPublicData(); }

using chartpaint::SettingsColour;
using chartpaint::SettingsStyle;

CImageListEx* ChartImages() {
  CPublicData* data = Settings();
  CImageListEx* images = data ? data->GetExpressImages(0) : nullptr;
  return images && images->GetSafeHandle() ? images : nullptr;
}

void DrawImage(CKqBaseDC* dc, int image, int x, int y, UINT style = ILD_TRANSPARENT) {
  if (CImageListEx* images = ChartImages()) images->Draw(dc, image, CPoint(x, y), style);
}

using chartpaint::FontIn;
using chartpaint::PenIn;

// Outline of the box between two rows, whichever is higher.
void Box(CGraphics& g, int left, int y1, int right, int y2) {
  g.DrawRectangle(left, std::min(y1, y2), right, std::max(y1, y2));
}

// One bar in the chart kind of the parameter. A kind without a painter draws nothing.
void PaintKind(CGraphics& g, CKLineChartParam& param, StockDay& day, int up, int x, int y1, int y2, CRect& body,
               CPen* upPen, CBrush* upBrush, CPen* downPen, CBrush* downBrush) {
  switch (param.m_nChartType) {
    case KQ_CHART_KLINE:
      g.DrawPKline(up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
      break;
    case KQ_CHART_CLOSE:
      g.DrawClose(param, day, up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
      break;
    case KQ_CHART_BAR:
      g.DrawAmerica(up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
      break;
    case KQ_CHART_TOWER:
      g.DrawTowerline(param, day, up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
      break;
    // Both kinds have one form: a kind the user chose never disappears for want of a signal.
    case KQ_CHART_CNDEQV:
    case KQ_CHART_NEWPRICE:
      g.DrawCNDEQV(param, day, up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
      break;
    case KQ_CHART_XO:
      g.DrawNPline(param, day, up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
      break;
    default:
      break;
  }
}

struct SignalResult {
  bool colouredAsked = false;  // an indicator of the group asks for coloured bars
  bool painted = false;        // a colouring line painted this bar
};

// Examines every indicator of a group of two figures or more at the bar: conditions put
// their mark under the low, trading systems their buy or sell sign, colouring lines paint
// the bar in their colour through paint (up pen, up brush, down pen, down brush).
template <class Paint>
SignalResult WalkSignals(CGraphics& g, CDragObjManager* group, int index, int x, int y1, int y2, CBrush* upBrush,
                         const Paint& paint) {
  SignalResult result;
  const GraphicsFigureAccess& access = CGraphics::GetFigureAccess();
  if (!group || !access.groupAt || !access.techObj || !access.groupAt(group, 1)) return result;
  CKqBaseDC* dc = g.m_pDC;
  for (short i = 0; i < SHRT_MAX; ++i) {
    CKqBase* figure = access.groupAt(group, i);
    if (!figure) break;
    CTechAnalysisObj* tech = access.techObj(figure);
    if (!tech || tech->IsStyle(TECH_NO_SIGNAL_COLOUR) || tech->IsPKLine()) continue;
    if (tech->IsStyle(TECH_COLOUR_BARS)) result.colouredAsked = true;
    for (int n = 0; n < tech->GetSize(); ++n) {
      CLineProperty* line = tech->GetDataAt(n);
      if (!line || line->IsEmpty() || !line->IsStyle(kSignalLine) || !line->IsTrue(index)) continue;
      if (tech->IsStyle(TECH_CONDITION)) {
        DrawImage(dc, kImageCondition, x - 1, y2 + 1, tech->IsStyle(TECH_SELECTED_CONDITION) ? 3 : 1);
      } else if (tech->IsStyle(TECH_TRADING_SYSTEM)) {
        const UINT style = tech->IsStyle(TECH_SELECTED_TRADING_SYSTEM) ? 3 : 1;
        FontIn font(dc, g.GetFont(12));
        const COLORREF old = dc->SetTextColor(line->m_lColor.m_lColor);
        if (line->m_strName != "EXITLONG") {
          dc->TextOut(x - 6, y2 + 17, CString("买"));
          DrawImage(dc, kImageBuy, x - 6, y2 + 2, style);
        } else {
          dc->TextOut(x - 7, y1 - 34, CString("卖"));
          DrawImage(dc, kImageSell, x - 9, y1 - 17, style);
        }
        dc->SetTextColor(old);
      } else if (tech->IsStyle(TECH_COLOUR_BARS)) {
        const ColorProperty& colour = line->m_lColor;
        CPen pen(colour.m_nPenStyle, colour.m_nWidth, colour.m_lColor);
        CBrush brush(colour.m_lColor);
        paint(&pen, upBrush, &pen, &brush);
        result.painted = true;
      }
    }
  }
  return result;
}

}  // namespace

// ---- the bar painters ----------------------------------------------------------------------

void CGraphics::DrawPKline(int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen, CBrush* upBrush, CPen* downPen,
                           CBrush* downBrush) {
  if (!m_pDC) return;
  PenIn pen(m_pDC, up ? upPen : downPen);
  m_pDC->MoveTo(x, y1);
  m_pDC->LineTo(x, y2);
  // The outline comes last, so the fill starts one pixel in and the wick shows only outside
  // the body.
  CBrush* brush = up ? upBrush : downBrush;
  const CRect inside(body.left + 1, body.top + 1, body.right, body.bottom);
  if (brush && !inside.IsRectEmpty()) m_pDC->FillRect(&inside, brush);
  DrawRectangle(body.left, body.top, body.right, body.bottom);
}

void CGraphics::DrawClose(CKLineChartParam& param, StockDay&, int& up, int& x, int&, int&, CRect& body, CPen* upPen,
                          CBrush*, CPen* downPen, CBrush*) {
  if (!m_pDC) return;
  const int closeY = up ? body.top : body.bottom;
  CPoint& running = param.m_ptRunning;
  const bool first = running.x == -1 && running.y == -1;
  if (first) {
    running = CPoint(x, closeY);
  } else if (x != running.x) {
    // The line continues from where the previous bar left the device's position.
    PenIn pen(m_pDC, up ? upPen : downPen);
    m_pDC->LineTo(x, closeY);
  }
  if (first || x == running.x) m_pDC->MoveTo(x, running.y);
}

void CGraphics::DrawAmerica(int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen, CBrush*, CPen* downPen,
                            CBrush*) {
  if (!m_pDC) return;
  PenIn pen(m_pDC, up ? upPen : downPen);
  m_pDC->MoveTo(x, y1);
  m_pDC->LineTo(x, y2);
  // The close tick points right, the open tick left; the body's top is the close of an up bar.
  if (up) {
    m_pDC->MoveTo(x, body.top);
    m_pDC->LineTo(body.right, body.top);
    m_pDC->MoveTo(body.left, body.bottom);
    m_pDC->LineTo(x, body.bottom);
  } else {
    m_pDC->MoveTo(body.left, body.top);
    m_pDC->LineTo(x, body.top);
    m_pDC->MoveTo(x, body.bottom);
    m_pDC->LineTo(body.right, body.bottom);
  }
}

void CGraphics::DrawTowerline(CKLineChartParam& param, StockDay&, int& up, int&, int&, int&, CRect& body, CPen* upPen,
                              CBrush*, CPen* downPen, CBrush*) {
  if (!m_pDC) return;
  int& D = param.m_nDirection;
  int& T = param.m_nTop;
  int& B = param.m_nBottom;
  const int top = body.top;
  const int bottom = body.bottom;
  if (D == -1) {
    D = up ? 1 : 0;
    T = top;
    B = bottom;
    return;
  }
  if (D == 1 && up) {
    PenIn pen(m_pDC, upPen);
    Box(*this, body.left, top, body.right, bottom);
    T = top;
    B = bottom;
  } else if (D == 1) {
    // A falling bar in a rising tower: it only turns the tower once it closes below the
    // running bottom.
    if (bottom == B) return;
    if (bottom < B) {
      PenIn pen(m_pDC, upPen);
      Box(*this, body.left, T, body.right, bottom);
    } else {
      {
        PenIn pen(m_pDC, upPen);
        Box(*this, body.left, T, body.right, B);
      }
      PenIn pen(m_pDC, downPen);
      Box(*this, body.left, B + 1, body.right, bottom);
      D = 0;
    }
    B = bottom;
    if (T >= B) T = B;
  } else if (!up) {
    PenIn pen(m_pDC, downPen);
    Box(*this, body.left, top, body.right, bottom);
    T = top;
    B = bottom;
  } else {
    if (top == T) return;
    if (top > T) {
      PenIn pen(m_pDC, downPen);
      Box(*this, body.left, top, body.right, B);
    } else {
      {
        PenIn pen(m_pDC, downPen);
        Box(*this, body.left, T, body.right, B);
      }
      PenIn pen(m_pDC, upPen);
      Box(*this, body.left, top, body.right, T - 1);
      D = 1;
    }
    if (top < B) {
      T = top;
    } else {
      T = B;
      B = top;
    }
  }
}

void CGraphics::DrawNPline(CKLineChartParam& param, StockDay&, int& up, int&, int&, int&, CRect& body, CPen* upPen,
                           CBrush*, CPen* downPen, CBrush*) {
  if (!m_pDC) return;
  int& X = param.m_ptRunning.x;
  int& D = param.m_nDirection;
  int& T = param.m_nTop;
  int& B = param.m_nBottom;
  const float r = param.m_fRatio;
  const int w = body.Width();
  const int top = body.top;
  const int bottom = body.bottom;
  if (D == -1) {
    D = up ? 1 : 0;
    T = top;
    B = bottom;
    X = body.left;
    return;
  }
  auto rising = [&] {
    PenIn pen(m_pDC, upPen);
    Box(*this, X, top, X + w, T);
    B = T;
    T = top;
    D = 1;
    X += w;
  };
  auto falling = [&] {
    PenIn pen(m_pDC, downPen);
    Box(*this, X, B, X + w, bottom);
    T = B;
    B = bottom;
    D = 0;
    X += w;
  };
  // A reversal is measured against the running bottom or top; at 0 there is nothing to
  // measure against, so the chart does not turn.
  if (D == 1) {
    if (up && top < T)
      rising();
    else if (!up && B != 0 && static_cast<float>(bottom - B) / static_cast<float>(B) > r)
      falling();
  } else {
    if (!up && bottom > B)
      falling();
    else if (up && T != 0 && static_cast<float>(T - top) / static_cast<float>(T) > r)
      rising();
  }
}

void CGraphics::DrawCNDEQV(CKLineChartParam& param, StockDay& day, int& up, int& x, int& y1, int& y2, CRect& body,
                           CPen* upPen, CBrush*, CPen* downPen, CBrush*) {
  // Without volume in view there is no width to share out.
  if (!m_pDC || param.m_dVolumeTotal == 0) return;
  const double half = m_nChartWidth * (static_cast<double>(day.m_lTotal) / param.m_dVolumeTotal) * 0.5;
  body.left = KqSaturateInt(x - half);
  body.right = KqSaturateInt(x + half);
  PenIn pen(m_pDC, up ? upPen : downPen);
  m_pDC->MoveTo(x, y1);
  m_pDC->LineTo(x, body.top);
  m_pDC->MoveTo(x, y2);
  m_pDC->LineTo(x, body.bottom);
  DrawRectangle(body.left, body.top, body.right, body.bottom);
}

void CGraphics::DrawEQV(CKLineChartParam& param, StockDay& day, int&, int&, int& y1, int& y2, CRect& body, CPen* upPen,
                        CBrush*, CPen*, CBrush*) {
  if (!m_pDC || param.m_dVolumeTotal == 0) return;
  int& running = param.m_ptRunning.x;
  if (running == -1) running = body.left;
  const int left = running;
  const int right = KqSaturateInt(static_cast<double>(day.m_lTotal) / param.m_dVolumeTotal * m_nChartWidth + left);
  PenIn pen(m_pDC, upPen);
  Box(*this, left, y1, right - 1, y2);
  running = right;
}

void CGraphics::DrawKEQV(CKLineChartParam& param, StockDay& day, int& up, int&, int& y1, int& y2, CRect& body,
                         CPen* upPen, CBrush*, CPen* downPen, CBrush*) {
  if (!m_pDC || param.m_dVolumeTotal == 0) return;
  int& running = param.m_ptRunning.x;
  if (running == -1) running = body.left;
  const int left = running;
  const int right = KqSaturateInt(static_cast<double>(day.m_lTotal) / param.m_dVolumeTotal * m_nChartWidth + left);
  PenIn pen(m_pDC, up ? upPen : downPen);
  m_pDC->MoveTo(left, y1);
  m_pDC->LineTo(left, y2);
  Box(*this, left, body.top, right - 1, body.bottom);
  running = right;
}

// ---- bars by the signals of the group --------------------------------------------------------

int CGraphics::DrawPKByMark(CKLineChartParam& param, StockDay& day, CDragObjManager* group, CDispMaxMinValue*,
                            CDispMaxMinValue*, int up, int index, int x, int y1, int y2, CRect body, CPen* upPen,
                            CBrush* upBrush, CPen* downPen, CBrush* downBrush) {
  if (!m_pDC) return 0;
  const SignalResult walk =
      WalkSignals(*this, group, index, x, y1, y2, upBrush, [&](CPen* pen1, CBrush* brush1, CPen* pen2, CBrush* brush2) {
        CRect bar = body;
        PaintKind(*this, param, day, up, x, y1, y2, bar, pen1, brush1, pen2, brush2);
      });
  if (walk.colouredAsked) {
    // Bars no colouring line claims all take the falling pen, so the coloured ones stand out.
    if (!walk.painted) PaintKind(*this, param, day, up, x, y1, y2, body, downPen, upBrush, downPen, downBrush);
  } else {
    PaintKind(*this, param, day, up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
  }
  DrawPKMessageMask(x, m_nChartBottom, body, day);
  return 0;
}

int CGraphics::DrawCloseByMark(StockDay& day, CDragObjManager* group, CDispMaxMinValue*, CDispMaxMinValue*, int up,
                               int index, int x, int y1, int y2, CRect body, CPen* upPen, CBrush* upBrush,
                               CPen* downPen, CBrush* downBrush) {
  if (!m_pDC) return 0;
  const SignalResult walk =
      WalkSignals(*this, group, index, x, y1, y2, upBrush, [&](CPen* pen1, CBrush* brush1, CPen* pen2, CBrush* brush2) {
        CRect bar = body;
        DrawAmerica(up, x, y1, y2, bar, pen1, brush1, pen2, brush2);
      });
  if (walk.colouredAsked) {
    if (!walk.painted) DrawAmerica(up, x, y1, y2, body, downPen, upBrush, downPen, downBrush);
  } else {
    DrawAmerica(up, x, y1, y2, body, upPen, upBrush, downPen, downBrush);
  }
  DrawPKMessageMask(x, m_nChartBottom, body, day);
  return 0;
}

// ---- event marks and extreme labels --------------------------------------------------------

void CGraphics::DrawPKMessageMask(int x, int y, CRect&, StockDay& day) {
  if (!m_pDC || !ChartImages()) return;
  const uint16_t mark = day.m_nMark;
  if (mark & kMarkInformation) DrawImage(m_pDC, kImageInformation, x - 8, m_nChartTop + 1);
  if (mark & kMarkSelected) DrawImage(m_pDC, kImageCondition, x - 4, y - 17);
  if (mark & kMarkMemo) DrawImage(m_pDC, kImageMemo, x - 8, y - 33);
  if (mark & kMarkExRights) {
    if (SettingsStyle(kStyleExRightsBack))
      DrawImage(m_pDC, kImageExRightsBack, x + 3, y - 16);
    else if (SettingsStyle(kStyleExRightsAuto))
      DrawImage(m_pDC, kImageExRightsAuto, x - 18, y - 16);
    DrawImage(m_pDC, kImageExRights, x - 8, y - 17);
  }
}

// The labels keep to the scale's own chart rectangle; the rectangle a caller passes is its
// copy of the same and is not consulted.
int CGraphics::DrawMaxMin(int x, int yHigh, int yLow, CRect, CDispMaxMinValue* high, CDispMaxMinValue* low) {
  if (!m_pOwner || !m_pDC) return 0;
  if (const DWORD bits = m_pOwner->IsStyle(kOwnerNoExtremes)) return static_cast<int>(bits);
  const bool lit = SettingsStyle(kStyleLitExtremes);
  const ColorProperty back = SettingsColour(kColourBackground);
  FontIn font(m_pDC, GetFont(12));
  const COLORREF oldText = m_pDC->SetTextColor(lit ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : back.GetInvertColor());
  CPen pen(back.m_nPenStyle, back.m_nWidth, back.GetInvertColor());
  const int oldHor = m_nAlignHor;
  const int oldVer = m_nAlignVer;
  SetStringAlign(0, 4);

  int labelX = x;
  const struct {
    CDispMaxMinValue* record;
    int y;
  } marks[2] = {{high, yHigh}, {low, yLow}};
  for (const auto& mark : marks) {
    if (!mark.record || mark.record->m_dValue == 2147483647.0 || mark.record->m_dValue == -2147483648.0) continue;
    double value = mark.record->m_dValue;
    if (m_nYUnit != 0) value /= m_nYUnit;
    CString text;
    Format(m_nYDecimals, text, value);
    const CSize size = m_pDC->GetTextExtent(text, text.GetLength());
    const int h = size.cy;
    const int w = size.cx;
    int labelY = mark.y;
    if (labelY - m_nChartTop < h) labelY = m_nChartTop + h / 2;
    if (labelY + h / 2 > m_nChartBottom) labelY = m_nChartBottom - h / 2;
    if (labelX + 5 + w > m_nChartRight) labelX = m_nChartRight - w - 5;
    {
      PenIn in(m_pDC, &pen);
      DrawLine(x, mark.y, labelX + 5, labelY);
      DrawMarker(x, mark.y, 1, 2);
    }
    // A label pushed against the right edge goes to the leader's left, out of the axis.
    int textX = labelX + 5;
    if (textX + w == m_nChartRight) textX -= w;
    if (lit) {
      const CRect area(textX, labelY - h / 2, textX + w, labelY - h / 2 + h);
      m_pDC->FillSolidRect(&area, SettingsColour(kColourHighlightBack).m_lColor);
    }
    PrintString(textX, labelY, 0, text);
  }

  SetStringAlign(oldHor, oldVer);
  m_pDC->SetTextColor(oldText);
  return 0;
}

// ---- markers -------------------------------------------------------------------------------

void CGraphics::DrawMarker(int x, int y, int kind, int size, const char* text) {
  if (!m_pDC) return;
  const int s = m_bPrinting ? size * m_nPrintScale : size;
  const double root2 = std::sqrt(2.0);
  const double root3 = std::sqrt(3.0);
  auto at = [](double v) { return KqSaturateInt(v); };
  auto outline = [&](const POINT* p, int n) {
    m_pDC->MoveTo(p[0]);
    for (int i = 1; i < n; ++i) m_pDC->LineTo(p[i]);
    m_pDC->LineTo(p[0]);
  };
  // Triangles have their centre of gravity on the point: the base a third of the height
  // from it, the apex two thirds.
  const int third = at(root3 * s / 3);
  const int twoThirds = at(2 * root3 * s / 3);
  const POINT up[3] = {{x - s, y + third}, {x + s, y + third}, {x, y - twoThirds}};
  const POINT down[3] = {{x - s, y - third}, {x + s, y - third}, {x, y + twoThirds}};
  const POINT diamond[4] = {{x - s, y}, {x, y + s}, {x + s, y}, {x, y - s}};
  switch (kind) {
    case 1:
      DrawLine(x - s, y, x + s, y);
      DrawLine(x, y - s, x, y + s);
      break;
    case 2: {
      const double d = root2 * s / 2;
      DrawLine(at(x + d), at(y - d), at(x - d), at(y + d));
      DrawLine(at(x - d), at(y - d), at(x + d), at(y + d));
      break;
    }
    case 4: {
      const int h = at(root3 * s / 2);
      const int half = at(s / 2.0);
      DrawLine(x - s, y, x + s, y);
      DrawLine(x - half, y - h, x + half, y + h);
      DrawLine(x + half, y - h, x - half, y + h);
      break;
    }
    case 8:
      DrawCircle(x, y, s);
      break;
    case 16:
      outline(up, 3);
      break;
    case 32:
      outline(diamond, 4);
      break;
    case 64:
      DrawRectangle(x - s, y - s, x + s, y + s);
      break;
    case 128:
      DrawFilledCircle(x, y, s);
      break;
    case 256:
      m_pDC->Polygon(up, 3);
      break;
    case 512:
      m_pDC->Polygon(diamond, 4);
      break;
    case 1024:
      m_pDC->Rectangle(x - s, y - s, x + s, y + s);
      break;
    case 2048:
      m_pDC->PatBlt(x - s / 2, y - s / 2, s, s, DSTINVERT);
      break;
    case 4096:
      m_pDC->Polygon(down, 3);
      break;
    case 8192:
      DrawImage(m_pDC, kImageInformation, x - 12, m_nChartTop);
      break;
    case 0x4000:
      if (text) m_pDC->TextOut(x - s / 2, y - s / 2, text, static_cast<int>(strlen(text)));
      break;
    default:
      break;
  }
}

void CGraphics::DrawMarker(POINT from, POINT to, COLORREF colour) {
  if (!m_pDC) return;
  CRect bar(from, to);
  bar.NormalizeRect();
  CPublicData::Draw3DStyle(m_pDC, bar, 1, static_cast<float>(colour), colour);
}

// ---- star field ----------------------------------------------------------------------------

long CGraphics::DrawStars(DWORD, POINT*, StarFieldItem* items, ColorProperty*, int start, int count, const char*) {
  if (!m_pDC || !items || count < 1 || start < 0) return 0;
  // A range too small to divide by spreads the stars as if it were 1.
  auto usable = [](double range) { return range > -0.000005 && range < 0.00005 ? 1.0 : range; };
  const double xRange = usable(m_dXMax - m_dXMin);
  const double yRange = usable(m_dYMax - m_dYMin);
  for (int i = start; i < count; ++i) {
    // The record is packed: its values are read out rather than pointed into.
    const double x = items[i].X();
    const double y = items[i].Y();
    const uint8_t kind = items[i].m_cState;
    const bool selected = items[i].IsSelected();
    if (!IsValue(&x, &y, static_cast<const double*>(nullptr))) continue;
    const int py = std::max(
        m_nChartTop,
        std::min(m_nChartBottom, m_nChartBottom - KqSaturateInt((m_nChartHeight - 16) * (y - m_dYMin) / yRange) - 8));
    const int px =
        std::max(m_nChartLeft, KqSaturateInt((m_nChartWidth - 16) * (x - m_dXMin) / xRange) + m_nChartLeft + 8);
    int image = kImageStar;
    if (kind <= 2) image += kind;
    if (kind <= 2 && selected) image += 3;
    DrawImage(m_pDC, image, std::min(m_nChartRight, px) - 8, py - 8);
  }
  return 0;
}
