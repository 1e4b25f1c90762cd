// CGraphics hit tests and the mouse tip's value: whether a point hits a drawn indicator
// element (the signal strips under and over the bars included), and the value at the
// pointer's height.
#include <cmath>

#include "Graphics.h"
#include "MouseTipTextInfo.h"
#include "KqBase.h"
#include "TechAnalysisObj.h"

namespace {

constexpr DWORD kStyleNotByPosition = 0x10 | 0x20 | 0x40;
constexpr DWORD kStyleArea = 0x4 | 0x80 | 0x200;
constexpr DWORD kStyleSignal = 0x40000;
constexpr DWORD kStyleNoMark = 0x4000;
constexpr DWORD kKindCondition = 0x2, kKindTrading = 0x4, kKindColouredBars = 0x8;
// The title row in Graphics_titles.cpp tests these same three bits to choose the pressed look of
// the button.
constexpr DWORD kMarkCondition = 0x20000000, kMarkColouredBars = 0x40000000, kMarkTrading = 0x80000000;
constexpr int kStrip = 16;

}  // namespace

// Returns 2 for styles that are not tested by position, 1 for a hit and 0 for a miss. The caller's
// rect is changed: it comes back normalised and, for signals, usually moved to the strip that was
// tested.
long CGraphics::IsSelected(DWORD drawStyle, CPoint& point, CRect& rect, short index, void*, CLineProperty*) {
  if (drawStyle & kStyleNotByPosition) return 2;
  rect.NormalizeRect();
  if (!(drawStyle & kStyleSignal)) {
    if (drawStyle & kStyleArea) return rect.PtInRect(point) ? 1 : 0;
    return IsOnLine(rect.TopLeft(), rect.BottomRight(), point) ? 1 : 0;
  }
  const auto& access = GetFigureAccess();
  CTechAnalysisObj* tech = m_pOwner && access.techObj ? access.techObj(m_pOwner) : nullptr;
  if (!tech) return 0;
  DWORD mark = 0;
  // Moves the rectangle to the 16 pixels right beneath it: a bottom of 200 gives 200 to 216.
  auto below = [&] {
    rect.top = rect.bottom;
    rect.bottom = rect.top + kStrip;
  };
  if (tech->IsStyle(kKindCondition)) {
    below();
    mark = kMarkCondition;
  } else if (tech->IsStyle(kKindTrading)) {
    // The last line marks above the bars, the one before it below.
    if (tech->GetSize() == index + 1) {
      rect.bottom = rect.top;
      rect.top = rect.bottom - kStrip;
    } else if (tech->GetSize() == index + 2) {
      below();
    }
    mark = kMarkTrading;
  } else if (tech->IsStyle(kKindColouredBars)) {
    below();
    mark = kMarkColouredBars;
  } else {
    return 0;
  }
  // All four edges count as hits here, whereas PtInRect leaves out the right and bottom ones.
  if (point.x < rect.left || point.x > rect.right || point.y < rect.top || point.y > rect.bottom) return 0;
  if (!(drawStyle & kStyleNoMark)) tech->AddStyle(mark);
  return 1;
}

// Returns 1 with the text filled in, or 0 with it emptied so that no earlier value stays in the
// tip.
int CGraphics::GetTipText(MouseTipTextInfo* info, int, CPoint& point) {
  auto none = [&] {
    if (info) info->m_strValue.Empty();
    return 0;
  };
  if (!info || m_nChartHeight == 0 || m_nYUnit == 0 || point.y > m_nChartBottom) return none();
  double M = m_dYMax, m = m_dYMin;
  if (m_pOwner && !IsOwnerIntraday()) {
    const int packed = GetYLeftMaxWidth(m_pDC, 1);
    const int chars = packed > 0 ? packed >> 16 : 0;
    const int width = packed > 0 ? packed & 0xFFFF : 0;
    if (chars > 0) {
      const float charWidth = static_cast<float>(width) / static_cast<float>(chars);
      const int margin = IsAxesStyle(KQ_AXES_VERT) ? m_rcMargin.left : m_rcMargin.right;
      const int excess = width - margin;
      if (charWidth > 0 && excess > 0) {
        // A label wider than its margin is taken as shortened by powers of ten, one per character
        // that does not fit. Ten characters of 70 pixels in a margin of 50 exceed it by 20, and 20
        // / 7 rounds up to 3, so the range is divided by 1000.
        const int p = static_cast<int>(std::ceil(excess / charWidth));
        const double scale = std::pow(10.0, p);
        M /= scale;
        m /= scale;
      }
    }
  }
  // Counted down from the maximum. For 10 to 20 over 200 pixels, 50 gives 17.5; on a logarithmic
  // axis from 1 to 100, 100 gives 10.
  const int dy = point.y - m_nChartTop;
  double v;
  if (m_nAxesType == 2) {
    // A logarithmic axis needs a range above 0 to have logarithms at all.
    if (M <= 0 || m <= 0) return none();
    const float step = static_cast<float>(std::pow(10.0, (std::log10(M) - std::log10(m)) / m_nChartHeight));
    v = M / std::pow(static_cast<double>(step), dy);
  } else {
    v = M - dy * (M - m) / m_nChartHeight;
  }
  v = static_cast<float>(v);
  // A pointer above the chart makes dy negative and the value larger than the maximum, so it ends
  // here.
  if (!(m <= v && v <= M)) return none();
  Format(m_nYDecimals, info->m_strValue, v / m_nYUnit);
  return 1;
}
