// CGraphics layout and mapping: the rectangles, values to pixels and heights, the margins
// from the fonts, the label widths and the alignment of a page's margins, the fonts.
#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"

namespace {

// base + trunc(offset), saturated: the offset alone may lie far outside the int32 range.
int32_t AddTruncated(int base, double offset) { return KqSaturateInt(base + std::trunc(offset)); }

// Returns null when there are no settings or no such entry; MeasureIn accepts that.
CFont* SettingsFont(short id) {
  CPublicData* data = GetZetPublicData();
  FontProperty* font = data ? data->GetFontEntry(id) : nullptr;
  return font ? font->GetFont() : nullptr;
}

// With a null font the text is measured in whatever font the DC holds. The former font is put
// back, so measuring leaves the DC as it was.
CSize MeasureIn(CDC* dc, CFont* font, const char* text) {
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  const CSize size = dc->GetTextExtent(text, (int)strlen(text));
  if (old) dc->SelectObject(old);
  return size;
}

}  // namespace

// Derives the whole layout from the client rectangle. m_rcMargin must already be current, because
// the chart area is the pixel rectangle less the margins, and the scales and the font base follow
// from that area.
void CGraphics::RecalcRects(RECT& rect) {
  m_rcClient = rect;
  SetPixelRect(rect);
  m_nChartLeft = m_rcPixel.left + m_rcMargin.left;
  m_nChartTop = m_rcPixel.top + m_rcMargin.top;
  m_nChartRight = m_rcPixel.right - m_rcMargin.right;
  m_nChartBottom = m_rcPixel.bottom - m_rcMargin.bottom;
  m_nChartRect[0] = m_nChartLeft;
  m_nChartRect[1] = m_nChartTop;
  m_nChartRect[2] = m_nChartRight;
  m_nChartRect[3] = m_nChartBottom;
  m_nChartWidth = m_nChartRight - m_nChartLeft;
  m_nChartHeight = m_nChartBottom - m_nChartTop;
  // The scales are value units per pixel: a range of 0 to 100 over 500 pixels gives 0.2. A chart
  // without extent gets 0, which GetPoint tests before dividing.
  m_dScaleX = m_nChartWidth != 0 ? (m_dRangeXMax - m_dRangeXMin) / m_nChartWidth : 0;
  m_dScaleY = m_nChartHeight != 0 ? (m_dRangeYMax - m_dRangeYMin) / m_nChartHeight : 0;
  // GetFontSize derives its heights from this smaller side, so fonts follow the chart only after a
  // layout pass.
  m_nFontBase = std::min(m_nChartHeight, m_nChartWidth);
  m_rcExplain.top = m_rcPixel.top + 1;
  // The explain row takes its height from the top margin measured in SetSizeByFont; its left and
  // right edges are not set here.
  m_rcExplain.bottom = m_margin[1].m_nCur + m_rcPixel.top - 1;
}

// Cuts the figure's share out of the given rectangle. Right and bottom are measured back from the
// far edge, so a ratio of 1 lands exactly on it; with a width of 400 and a right edge of 400, a
// ratio of 0.75 gives 300.
void CGraphics::SetPixelRect(RECT rect) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  m_rcPixel.left = AddTruncated(rect.left, w * m_dRatioLeft);
  m_rcPixel.top = AddTruncated(rect.top, h * m_dRatioTop);
  m_rcPixel.right = KqSaturateInt(rect.right - w * (1 - m_dRatioRight));
  m_rcPixel.bottom = KqSaturateInt(rect.bottom - h * (1 - m_dRatioBottom));
}

// The strip runs the full length of the pixel rectangle, corners included. If several side bits
// are set, the first in the order left, top, right, bottom decides; without one the result is
// empty.
CRect CGraphics::GetMarginRect(DWORD side) const {
  CRect r = m_rcPixel;
  if (side & KQ_AXES_MARGIN_LEFT)
    r.right = m_nChartLeft;
  else if (side & KQ_AXES_MARGIN_TOP)
    r.bottom = m_nChartTop;
  else if (side & KQ_AXES_MARGIN_RIGHT)
    r.left = m_nChartRight;
  else if (side & KQ_AXES_MARGIN_BOTTOM)
    r.top = m_nChartBottom;
  else
    r.SetRectEmpty();
  return r;
}

// Maps a value pair to a pixel, y growing upward from the chart bottom. With a left edge of 50, a
// scale of 0.2 and x 33 above the minimum, p.x is 50 + 165 = 215. Only y is held inside the frame;
// x may fall outside the chart.
POINT CGraphics::GetPoint(double x, double y) {
  POINT p;
  p.x = m_dScaleX != 0 ? AddTruncated(m_nChartLeft, (x - m_dRangeXMin) / m_dScaleX) : 0;
  p.y = m_dScaleY != 0 ? KqSaturateInt(m_nChartBottom - (y - m_dRangeYMin) / m_dScaleY) : 0;
  // Never on the frame lines themselves, so a series does not paint over the border.
  if (p.y <= m_nChartTop) p.y = m_nChartTop + 1;
  if (p.y >= m_nChartBottom) p.y = m_nChartBottom - 1;
  m_ptLast = p;
  return p;
}

// Gives a height above the chart bottom, not a y coordinate. For a range of 10 to 20 and a height
// of 200, 15 gives 100; on a logarithmic axis from 1 to 100, 10 gives 100 as well.
int CGraphics::ValueToVertPos(double v) const {
  const double m = m_dYMin;
  const double M = m_dYMax;
  const double H = m_nChartHeight;
  // This value as the minimum means there is none. It matters only where maximum and minimum are
  // equal, and then the value is not offset by the minimum.
  const bool minIsMarker = m == 2147483647.0;
  if (m_nAxesType != 2) {
    if (M != m) return KqSaturateInt((v - m) * H / (M - m));
    return KqSaturateInt(minIsMarker ? H * v + 0.5 : (v - m) * H + 0.5);
  }
  // No logarithm below or at 0: such a value (or minimum) sits on the chart bottom.
  if (v <= 0 || m <= 0) return 0;
  if (M != m) return KqSaturateInt((std::log10(v) - std::log10(m)) * H / (std::log10(M) - std::log10(m)));
  return KqSaturateInt(minIsMarker ? std::log10(v) * H + 0.5 : (std::log10(v) - std::log10(m)) * H + 0.5);
}

// Stores the plain limits, not their logarithms. The pixel scales are left alone, so RecalcRects
// has to run before GetPoint follows the new range, and ValueToVertPos reads m_dYMin and m_dYMax,
// which are not set here.
bool CGraphics::SetRange_LogY(double xMin, double yMin, double xMax, double yMax) {
  m_dRangeXMin = xMin;
  m_dRangeYMin = yMin;
  m_dRangeXMax = xMax;
  m_dRangeYMax = yMax;
  m_nAxesType = 2;
  m_nRangeHeight = KqSaturateInt(yMax - yMin);
  return true;
}

// ---- margins ------------------------------------------------------------------------------

void CGraphics::SetSizeByFont(CDC* dc) {
  // Sizes each margin by a sample text in the font used there. Without a DC the previous sizes
  // stay.
  if (!dc) return;
  const CSize price = MeasureIn(dc, GetFont(5), "999999.99");
  const CSize date = MeasureIn(dc, SettingsFont(2015), "+19990909 ");
  m_margin[0].m_nCur = std::max(price.cx, date.cx) + 4;
  // One text height plus a third: 15 pixels give 20. GetMargin uses it for io.top and for the
  // intraday top margin.
  m_margin[0].m_nSecond = price.cy + price.cy / 3;
  m_margin[2].m_nCur = MeasureIn(dc, GetFont(5), "999.99%").cx;
  m_margin[1].m_nCur = MeasureIn(dc, GetFont(11), "测").cy + 4;
  m_margin[3].m_nCur = MeasureIn(dc, GetFont(4), "测").cy + 4;
  SetMargin(CRect(m_margin[0].m_nCur, m_margin[1].m_nCur, m_margin[2].m_nCur, m_margin[3].m_nCur));
}

// Turns the measured sizes into margins, giving 0 to a side whose style is off. A null DC reuses
// the last measured sizes. Bit 0 of drawType selects the intraday form, and only the top of io is
// written.
CRect CGraphics::GetMargin(CRect& io, int drawType, CDC* dc) {
  if (dc) SetSizeByFont(dc);
  const bool intraday = (drawType & 1) != 0;
  m_rcMargin.left = IsAxesStyle(KQ_AXES_MARGIN_LEFT) ? m_margin[0].m_nCur : 0;
  io.top = m_margin[0].m_nSecond + (intraday ? 1 : 3);
  // With the top margin style set, m_rcMargin.top keeps the value it already had.
  if (!IsAxesStyle(KQ_AXES_MARGIN_TOP))
    m_rcMargin.top =
        IsAxesStyle(KQ_AXES_LABEL_TOP) ? (intraday ? m_margin[0].m_nSecond / 2 + 5 : m_margin[1].m_nCur) : 0;
  m_rcMargin.right = IsAxesStyle(KQ_AXES_MARGIN_RIGHT) ? (intraday ? m_margin[2].m_nCur : 50) : 0;
  m_rcMargin.bottom = IsAxesStyle(KQ_AXES_MARGIN_BOTTOM) ? m_margin[3].m_nCur + (intraday ? 3 : 1) : 0;
  return m_rcMargin;
}

void CGraphics::Refresh(CDC* dc, UINT, long) {
  SetSizeByFont(dc);
  CRect none(0, 0, 0, 0);
  // SetSizeByFont has just run, so the null DC avoids measuring twice; draw type 0 picks the form
  // that is not intraday.
  GetMargin(none, 0, nullptr);
}

// ---- label widths -------------------------------------------------------------------------

int CGraphics::GetYLeftMaxWidth(CKqBaseDC* dc, int packed) {
  // Returns -1 if there is nothing to measure. The plain form is tick length plus text width; the
  // packed form holds the character count in the high 16 bits and the width, without tick, in the
  // low ones. Seven characters of 49 pixels give 7 * 65536 + 49 = 458801.
  if (!dc || m_dYMax == 0 || !m_pOwner) return -1;
  CString text;
  Format(m_nYDecimals, text, m_nYUnit != 0 ? m_dYMax / m_nYUnit : m_dYMax);
  const int width = MeasureIn(dc, GetFont(6), text).cx;
  if (!packed) return m_cTickLen[0] + width;
  // The high half of 8 is 0, so GetTipText reads it as no characters.
  if (text.IsEmpty()) return 8;
  return text.GetLength() * 65536 + (width & 0xFFFF);
}

int CGraphics::GetYRightMaxWidth(CKqBaseDC* dc) {
  if (!dc || m_dYMax == 0 || !m_pOwner) return -1;
  if (!IsOwnerIntraday()) return m_rcMargin.right;
  // The label is the maximum's distance from the reference: 11 against 10 gives 10.00%. A
  // reference of 0 counts as 0%.
  const double percent = m_dYReference != 0 ? std::fabs((m_dYMax - m_dYReference) / m_dYReference) * 100 : 0;
  CString text;
  text.Format("%.2f%%", percent);
  return MeasureIn(dc, GetFont(6), text).cx + m_cTickLen[2];
}

// Aligns the charts of a page: the first pass finds the widest labels among the shown objects, the
// second gives every one of their scales those same widths.
void CGraphics::CalcLeftRightWidth(CKqBaseDC* dc) {
  if (!m_pDrawList || !dc || !m_pOwner) return;
  const GraphicsFigureAccess& access = GetFigureAccess();
  if (!access.scaleOf) return;
  int left = -1;
  int right = -1;
  for (INT_PTR i = 0; i < m_pDrawList->GetSize(); ++i) {
    CKqDrawObj* object = m_pDrawList->GetAt(i);
    CGraphics* scale = object && object->IsShow() ? access.scaleOf(object) : nullptr;
    if (!scale) continue;
    left = std::max(left, scale->GetYLeftMaxWidth(dc, 0));
    if (scale->IsAxesStyle(KQ_AXES_INTRADAY)) right = std::max(right, scale->GetYRightMaxWidth(dc));
  }
  const bool unchanged = left == m_nLastLeftWidth && right == m_nLastRightWidth;
  // Resizing is skipped while the widths are unchanged, unless it is forced. A negative width
  // means nothing could be measured; the force style then stays set, so a later call tries again.
  if ((!IsAxesStyle(KQ_AXES_FORCE_WIDTHS) && unchanged) || left < 0 || (IsOwnerIntraday() && right < 0)) return;

  for (INT_PTR i = 0; i < m_pDrawList->GetSize(); ++i) {
    CKqDrawObj* object = m_pDrawList->GetAt(i);
    CGraphics* scale = object && object->IsShow() ? access.scaleOf(object) : nullptr;
    if (!scale) continue;
    scale->m_margin[0] = {left, left, left};
    scale->m_margin[2] = {right, right, right};
    if (access.reSize) access.reSize(object, CRect(0, 0, 0, 0), 2);
  }
  m_nLastLeftWidth = left;
  m_nLastRightWidth = right;
  RemoveAxesStyle(KQ_AXES_FORCE_WIDTHS);
}

// ---- fonts --------------------------------------------------------------------------------

long CGraphics::GetFontSize(int kind) {
  const int B = m_nFontBase;
  // Negative heights ask GDI for the character height, and min() with -15 makes 15 pixels the
  // smallest: a base of 600 with divisor 20 gives -30, a base of 200 gives -10 and becomes -15.
  auto computed = [](int base, int divisor) { return std::min(base / -divisor, -15); };
  long h = m_LogFont.lfHeight;
  switch (kind) {
    case 0:
      h = computed(B, 15);
      m_LogFont.lfWeight = 700;
      break;
    case 1:
    case 2:
      h = computed(B, 20);
      m_LogFont.lfWeight = 700;
      break;
    case 3:
      h = computed(B, 25);
      m_LogFont.lfWeight = 500;
      break;
    case 4: {
      h = computed(B, 25);
      const int room = m_rcMargin.bottom - m_cTickLen[3] - 1;
      // The text must fit beneath the ticks: a bottom margin of 20 with ticks of 4 leaves 15, so
      // -24 becomes -15.
      if (-h > room) h = -room;
      m_LogFont.lfWeight = 500;
      break;
    }
    case 5:
      h = -15;
      m_LogFont.lfWeight = 500;
      break;
    case 10:
      // The weight is not set for this kind, so the one from the previous call remains.
      h = -12;
      break;
    case 11:
    case 12: {
      h = computed(B, 10);
      const int room = m_rcMargin.top - m_cTickLen[1] - 2;
      if (-h > room) h = -room;
      m_LogFont.lfWeight = kind == 11 ? 0 : 700;
      break;
    }
    default:
      return m_LogFont.lfHeight;
  }
  // Height and weight go into the shared m_LogFont, so the next call with a known kind overwrites
  // them.
  m_LogFont.lfHeight = h;
  return h;
}

// Picks a font from the settings, independently of GetFontSize. Several kinds share an entry,
// unlisted kinds get the default one, and the result is null if the entry is absent.
CFont* CGraphics::GetFont(int kind) const {
  switch (kind) {
    case 4:
      return SettingsFont(2010);
    case 5:
    case 6:
    case 8:
    case 9:
      return SettingsFont(2011);
    case 10:
      return SettingsFont(2012);
    case 11:
      return SettingsFont(2013);
    default:
      return SettingsFont(2014);
  }
}
