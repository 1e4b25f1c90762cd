// CDrawTStockTrend: drawing the price figure (grid, price and percent axes, average and
// price lines or the ETF lines, the title).
#include <algorithm>

#include "AnalisysObjData.h"
#include "DrawTStockTrend.h"
#include "ETFDataGroup.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

// Paints the price figure in layers: grid and axes, then the lines, then the title. AxisRange
// turns the unit into the minimum and maximum that both the scale and the lines use, so the lines
// sit against the right labels. DrawSeries shows either the ETF lines or the average and price
// pair. The title comes from the page's callback when there is a page, and from DrawOwnTitle when
// there is none.
void CDrawTStockTrend::Draw(CKqBaseDC* dc, CRect& rect) {
  (void)rect;
  if (dc == nullptr || m_pLinear == nullptr) return;
  if (m_bVisible == 0 || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  if (IsStyle(0x4000) && IsStyle(0x800000)) return;

  const double unit = DrawUnit();
  long minimum = 0, maximum = 0;
  AxisRange(unit, false, minimum, maximum);
  // Opened after the early returns because it uses the scale without a null test; it closes only
  // after the title is written.
  intraday::DrawBracket bracket(m_pLinear, dc);
  m_pLinear->SetYRefParam(minimum, maximum, unit, m_lReference, m_nDivide, m_nDeciam);
  m_pLinear->Grid();
  m_pLinear->Axes();
  DrawSeries(dc, minimum, maximum, DrawnPoints());

  CKqBase* page = TrendPage();
  const PageLink& link = GetPageLink();
  if (page != nullptr) {
    if (link.drawTitle) link.drawTitle(page, dc, this);
  } else {
    DrawOwnTitle(dc);
  }
}

void CDrawTStockTrend::DrawSeries(CKqBaseDC*, long minimum, long maximum, int points) {
  if (points <= 0 || m_pMinutePos == nullptr) return;
  if (m_pETF != nullptr) {
    DrawETF(maximum, minimum, points);
    return;
  }
  const int skip = intraday::FirstCellInClip(m_pLinear->GetBaseDC(), m_pMinutePos, points);
  // Cells count from the left of the chart, values from the start of the series: with first point
  // 30 and skip 100, cell 100 takes value 130.
  const int from = m_nFirstPoint + skip;
  const CTValues<DrawPointInfo> cells{m_pMinutePos + skip, from, points - skip};
  // The average goes first so that the price line lies over it where they cross.
  if (m_pAverage != nullptr)
    m_pLinear->DrawPriceLine(cells, m_pAverage + from, points - skip, maximum, minimum,
                             intraday::Colour(intraday::kAverageLine));
  if (m_pPrice != nullptr)
    m_pLinear->DrawMinutePrice(cells, m_pPrice + from, points - skip, maximum, minimum,
                               intraday::Colour(intraday::kPriceLine));
}

void CDrawTStockTrend::DrawETF(double maximum, double minimum, int count) {
  if (m_pETF == nullptr || m_pMinutePos == nullptr || count <= 0) return;
  const CTValues<DrawPointInfo> cells{m_pMinutePos, m_nFirstPoint, count};
  for (POSITION pos = m_pETF->GetStartPosition(); pos != nullptr;) {
    WORD kind = 0;
    ETFData* line = nullptr;
    m_pETF->GetNextAssoc(pos, kind, line);
    if (line == nullptr || line->m_pValues == nullptr || line->m_pColor == nullptr) continue;
    // A line may be shorter than the visible span: length 100, first point 30 and count 120 leave
    // 70 values to draw.
    const int n = std::min(count, line->m_nLength - m_nFirstPoint);
    if (n <= 0) continue;
    m_pLinear->DrawPriceLine(cells, line->m_pValues + m_nFirstPoint, n, maximum, minimum, *line->m_pColor);
  }
}

void CDrawTStockTrend::DrawOwnTitle(CKqBaseDC*) {
  CString name = m_mainTitle.GetName();
  // The figure's own title wins over the stock's name; with neither, no title is drawn.
  if (name.IsEmpty() && m_pStock != nullptr) name = m_pStock->GetName();
  if (name.IsEmpty()) return;
  const bool active = m_pParentView != nullptr && m_pParentView->IsActive();
  CToptextType<double> item(name, 0, intraday::Colour(intraday::kPriceLine).m_lColor, 0,
                            active ? CToptextType<double>::kHighlight : 0);
  m_pLinear->DrawVarTitle(&item, static_cast<CToptextType<double>*>(nullptr));
}
