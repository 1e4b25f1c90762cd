// CGraphics painting: the drawing bracket, background, boundary and margin strip, the
// primitives, anchored strings, number texts, the explain rectangle and the operator
// buttons.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics.h"
#include "ImageListEx.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "kr/gdi_dots.h"
#include "PublicData.h"

namespace {

ColorProperty* SettingsColour(short id) {
  CPublicData* data = GetZetPublicData();
  return data ? data->GetColorEntry(id) : nullptr;
}

// One operator button: its code and its image.
struct OperatorButton {
  DWORD code;
  int image;
};

// The buttons asked for, left to right: the first of each pair that is asked.
int OperatorButtons(DWORD buttons, OperatorButton out[3]) {
  CPublicData* data = GetZetPublicData();
  int n = 0;
  if (buttons & 0x20) out[n++] = {0x20, 12};
  if (buttons & 0x100)
    out[n++] = {0x100, 9};
  else if (buttons & 0x200)
    out[n++] = {0x200, 70};
  if (buttons & 0x80)
    out[n++] = {0x80, data && data->IsStyle(0x80) ? 66 : 67};
  else if (buttons & 0x40)
    out[n++] = {0x40, 49};
  return n;
}

constexpr int kButtonWidth = 16;

// True when the DC's clip box, read in chart pixels, leaves nothing of the box visible; a
// scaled or rotated mapping, whose clip box is not in chart pixels, never does.
bool OutsideClip(CDC* dc, int left, int top, int right, int bottom) {
  if (dc->GetMapMode() != MM_TEXT || ::GetGraphicsMode(dc->GetSafeHdc()) == GM_ADVANCED) return false;
  CRect clip;
  if (dc->GetClipBox(&clip) == ERROR || clip.IsRectEmpty()) return false;
  return right <= clip.left || left >= clip.right || bottom <= clip.top || top >= clip.bottom;
}

// A pen line's box from one end to the other, grown by the pen's width.
bool LineOutsideClip(CDC* dc, int x1, int y1, int x2, int y2, int width) {
  const int grow = std::max(width, 1) + 1;
  return OutsideClip(dc, std::min(x1, x2) - grow, std::min(y1, y2) - grow, std::max(x1, x2) + grow,
                     std::max(y1, y2) + grow);
}

}  // namespace

// ---- drawing bracket ----------------------------------------------------------------------

void CGraphics::BeginDraw(CKqBaseDC* dc) {
  // With memory drawing the context stays the one already kept, unless a print asks.
  if (m_bPrinting || !m_bMemoryDraw) {
    m_pDC = dc;
    if (m_pDC) m_nOldBkMode = m_pDC->SetBkMode(TRANSPARENT);
  }
  if (!m_pDC) return;
  DrawBkGround();
  ColorProperty border = GetBorderColor();
  DrawBoundary(border, 0);
}

void CGraphics::EndDraw(CKqBaseDC*) {
  if (m_pDC) m_pDC->SetBkMode(m_nOldBkMode);
  m_pDC = nullptr;
  m_bPrinting = false;
}

void CGraphics::SetPrintScale(HDC& hdc, RECT& rect) {
  const int caps = ::GetDeviceCaps(hdc, HORZRES) + ::GetDeviceCaps(hdc, VERTRES);
  const int extent = std::abs(rect.right - rect.left) + std::abs(rect.bottom - rect.top);
  m_nPrintScale = caps != 0 ? extent / caps : 1;
  m_bPrinting = true;
  RecalcRects(rect);
}

void CGraphics::DrawBkGround() {
  if (!m_pDC || !IsAxesStyle(KQ_AXES_BACKGROUND)) return;
  CBrush brush(GetBackColor().m_lColor);
  CBrush* old = m_pDC->SelectObject(&brush);
  m_pDC->Rectangle(&m_rcClient);
  m_pDC->SelectObject(old);
}

void CGraphics::DrawBoundary(ColorProperty& colour, int inset) {
  if (!m_pDC || !IsAxesStyle(KQ_AXES_BOUNDARY)) return;
  CPen pen(colour.m_nPenStyle, colour.m_nWidth, colour.m_lColor);
  CPen* old = m_pDC->SelectObject(&pen);
  if (m_bPrinting) inset *= m_nPrintScale;
  DrawRectangle(m_rcPixel.left + inset, m_rcPixel.top + inset, m_rcPixel.right - inset, m_rcPixel.bottom - inset);
  m_pDC->SelectObject(old);
}

void CGraphics::DrawMarginRect(DWORD side) {
  if (!m_pDC || !m_pOwner || IsOwnerIntraday()) return;
  if (side == static_cast<DWORD>(-1))
    side = IsAxesStyle(KQ_AXES_MARGIN_RIGHT) ? KQ_AXES_MARGIN_RIGHT : KQ_AXES_MARGIN_LEFT;
  ColorProperty* colour = SettingsColour(89);
  const CRect strip = GetMarginRect(side);
  m_pDC->FillSolidRect(&strip, colour ? colour->m_lColor : 0);
}

// ---- primitives ---------------------------------------------------------------------------

void CGraphics::DrawLine(int x1, int y1, int x2, int y2, int dotStep, ColorProperty* colour) {
  if (!m_pDC) return;
  if (colour && dotStep > 0) {
    // Dots are pixels, not pen strokes: they follow the print pen's rule by hand, so a
    // monochrome print has no coloured grid.
    COLORREF ink = colour->m_lColor;
    if (m_pDC->IsPrinting() && (m_pDC->IsMonochromePrint() || ink == RGB(255, 255, 255)))
      ink = CKqBaseDC::m_clPrintTextColor;
    if (y1 == y2) {
      const int from = std::min(x1, x2);
      kr::gdi::DotLine(m_pDC->GetSafeHdc(), from, y1, (std::max(x1, x2) - from) / dotStep + 1, dotStep, false, ink);
    } else {
      const int from = std::min(y1, y2);
      kr::gdi::DotLine(m_pDC->GetSafeHdc(), x1, from, (std::max(y1, y2) - from) / dotStep + 1, dotStep, true, ink);
    }
    return;
  }
  // A line the clip hides is not stroked; the pen still ends where the line would.
  CPen* current = colour ? nullptr : m_pDC->GetCurrentPen();
  LOGPEN held{};
  const int width = colour ? colour->m_nWidth : current && current->GetLogPen(&held) ? held.lopnWidth.x : 64;
  if (LineOutsideClip(m_pDC, x1, y1, x2, y2, width)) {
    m_pDC->MoveTo(x2, y2);
    return;
  }
  if (colour) {
    CPen pen(colour->m_nPenStyle, colour->m_nWidth, colour->m_lColor);
    CPen* old = m_pDC->SelectObject(&pen);
    m_pDC->MoveTo(x1, y1);
    m_pDC->LineTo(x2, y2);
    m_pDC->SelectObject(old);
    return;
  }
  m_pDC->MoveTo(x1, y1);
  m_pDC->LineTo(x2, y2);
}

void CGraphics::DrawLine(POINT from, POINT to, int dotStep, ColorProperty* colour) {
  DrawLine(from.x, from.y, to.x, to.y, dotStep, colour);
}

void CGraphics::DrawCircle(int x, int y, int r) {
  if (m_pDC) m_pDC->Arc(x - r, y - r, x + r, y + r, x, y + r, x, y + r);
}

void CGraphics::DrawFilledCircle(int x, int y, int r) {
  if (m_pDC) m_pDC->Ellipse(x - r, y - r, x + r, y + r);
}

void CGraphics::DrawRectangle(int left, int top, int right, int bottom) {
  if (!m_pDC) return;
  m_pDC->MoveTo(left, top);
  m_pDC->LineTo(right, top);
  m_pDC->LineTo(right, bottom);
  m_pDC->LineTo(left, bottom);
  m_pDC->LineTo(left, top);
}

void CGraphics::DrawRectangle(POINT topLeft, POINT bottomRight) {
  DrawRectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CGraphics::PrintString(int x, int y, double angle, const char* text, const char*, int flags, CFont*) {
  if (!m_pDC || !text) return;
  const int length = (int)strlen(text);
  const CSize size = m_pDC->GetTextExtent(text, length);
  const int W = size.cx;
  const int H = size.cy;
  const double theta = angle * M_PI / 180.0;
  const double s = std::sin(theta);
  const double c = std::cos(theta);
  double a;
  double b;
  const int hor = m_nAlignHor;
  const int ver = m_nAlignVer;
  if (hor == 0 && ver == 0) {
    a = x;
    b = y;
  } else if (hor == 0 && ver == 4) {
    a = x - s * (H / 2);
    b = y - H / 2;
  } else if (hor == 1 && ver == 0) {
    a = x - c * (W / 2);
    b = y;
  } else if (hor == 2 && ver == 0) {
    a = x - c * W;
    b = y + s * W;
  } else if ((hor == 1 || hor == 2) && (ver == 4 || ver == 8)) {
    const int dx = hor == 1 ? W / 2 : W;
    const int dy = ver == 4 ? H / 2 : H;
    a = x - dx * c - dy * s;
    b = y + dx * s - dy * c;
  } else {
    a = x - s * H;
    b = y - c * H;
  }
  const int ax = KqSaturateInt(a);
  const int by = KqSaturateInt(b);
  // An upright label the clip hides is not drawn; its box grows by its height for the
  // glyphs' overhang, and a DC that places text otherwise than by its top left draws it.
  if (angle == 0 && m_pDC->GetTextAlign() == 0 && OutsideClip(m_pDC, ax - H, by - H, ax + W + H, by + 2 * H)) return;
  if (flags & 2) {
    ColorProperty border = GetBorderColor();
    CPen pen(border.m_nPenStyle, border.m_nWidth, border.m_lColor);
    CPen* old = m_pDC->SelectObject(&pen);
    DrawRectangle(ax, by, ax + W, by + H - 3);
    m_pDC->SelectObject(old);
  }
  m_pDC->TextOut(ax, by, text, length);
}

void CGraphics::Format(int decimals, CString& text, double value) const {
  CString format;
  format.Format("%%.%df", std::clamp(decimals, 0, 20));
  text.Format(format, value);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '.') text = text.Left(text.GetLength() - 1);
}

// ---- explain rectangle and operator buttons -----------------------------------------------

void CGraphics::SetExplainRect(CRect rect, CKqBase* object, int mode) {
  switch (mode) {
    case 0: {
      m_rcExplain = rect;
      if (!rect.IsRectEmpty()) AddAxesStyle(KQ_AXES_EXPLAIN_ACTIVE);
      // At most one scale of a page is active: the others let go.
      const GraphicsFigureAccess& access = GetFigureAccess();
      if (!m_pDrawList || !access.scaleOf) break;
      for (INT_PTR i = 0; i < m_pDrawList->GetSize(); ++i) {
        CKqDrawObj* other = m_pDrawList->GetAt(i);
        if (!other || other == object) continue;
        CGraphics* scale = access.scaleOf(other);
        if (scale && scale != this && scale->IsAxesStyle(KQ_AXES_EXPLAIN_ACTIVE)) scale->SetExplainEmpty();
      }
      break;
    }
    case 2:
      break;
    case 3:
      m_rcExplain = rect;
      break;
    default:
      if (!m_rcExplain.IsRectEmpty()) m_rcExplain = rect;
      break;
  }
}

void CGraphics::SetExplainEmpty() {
  if (!IsAxesStyle(KQ_AXES_EXPLAIN_ACTIVE)) return;
  RemoveAxesStyle(KQ_AXES_EXPLAIN_ACTIVE);
  m_rcExplain.SetRectEmpty();
}

CRect CGraphics::GetExplainTextRect() const {
  return CRect(m_nChartLeft + 1, m_rcPixel.top + 1, m_nChartLeft + 1 + m_nChartWidth,
               m_rcMargin.top + m_rcPixel.top - 1);
}

CRect CGraphics::GetExplainMenuRect() const {
  if (!IsAxesStyle(KQ_AXES_EXPLAIN_ACTIVE)) return CRect(0, 0, 0, 0);
  return CRect(m_rcExplain.left, m_rcExplain.top, m_rcExplain.left, m_rcExplain.bottom);
}

// The rectangle is an anchor: its left edge is where the buttons start. Without a margin
// it is all zero.
CRect CGraphics::GetOperatorRect(int kind) const {
  const int bottom = m_rcPixel.top + m_rcMargin.top;
  if (IsAxesStyle(KQ_AXES_MARGIN_RIGHT)) return CRect(m_nChartRight, m_rcPixel.top, m_nChartRight, bottom);
  if (IsAxesStyle(KQ_AXES_MARGIN_LEFT)) {
    CRect r(m_rcPixel.left, m_rcPixel.top, m_nChartLeft, bottom);
    if (kind == 1) r.left = r.right - m_nChartLeft;
    if (kind == 2) r.left = r.right = m_rcPixel.left + 1;
    return r;
  }
  return CRect(0, 0, 0, 0);
}

int CGraphics::IsOperatorRect(CPoint point, DWORD buttons) const {
  const CRect anchor = GetOperatorRect(2);
  if (anchor.IsRectNull()) return -1;
  OperatorButton list[3];
  const int n = OperatorButtons(buttons, list);
  for (int i = 0; i < n; ++i) {
    const CRect slot(anchor.left + i * kButtonWidth, anchor.top, anchor.left + (i + 1) * kButtonWidth, anchor.bottom);
    if (slot.PtInRect(point)) return static_cast<int>(list[i].code);
  }
  return -1;
}

void CGraphics::DrawOperatorRect(DWORD buttons) {
  CPublicData* data = GetZetPublicData();
  CImageListEx* images = data ? data->GetExpressImages(0) : nullptr;
  if (!m_pDC || !images || !images->GetSafeHandle()) return;
  const CRect anchor = GetOperatorRect(1);
  OperatorButton list[3];
  const int n = OperatorButtons(buttons, list);
  if (buttons & 0x800) {
    ColorProperty* background = SettingsColour(4);
    const COLORREF frame = background ? background->GetInvertColor() : 0xFFFFFF;
    const CRect row(anchor.left, anchor.top, anchor.left + std::max(n, 1) * kButtonWidth, anchor.bottom);
    m_pDC->Draw3dRect(&row, frame, frame);
  }
  for (int i = 0; i < n; ++i)
    images->Draw(m_pDC, list[i].image, CPoint(anchor.left + i * kButtonWidth, anchor.top), ILD_TRANSPARENT);
}
