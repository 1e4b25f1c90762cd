// CDrawTStockTrendAdd: an instrument overlaid on the main price figure of a trend page, in
// its own colour and on the scale the page's mode gives it; no grid and no axes of its own.
#include <algorithm>

#include "AnalisysObjData.h"
#include "DrawTStockTrend.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

CDrawTStockTrendAdd::CDrawTStockTrendAdd() : CDrawTStockTrend(CRect(), CRect(), 0) {
  // The page lays the overlay over the main figure's chart: no margins, axes or labels of
  // its own, so its chart is the rectangle it is given.
  if (m_pLinear != nullptr)
    m_pLinear->RemoveAxesStyle(KQ_AXES_MARGIN_LEFT | KQ_AXES_MARGIN_TOP | KQ_AXES_MARGIN_RIGHT | KQ_AXES_MARGIN_BOTTOM |
                               KQ_AXES_LABEL_TOP | KQ_AXES_LABEL_BOTTOM | KQ_AXES_VERT | KQ_AXES_RIGHT |
                               KQ_AXES_BACKGROUND | KQ_AXES_BOUNDARY);
  RecalAxisScalePos();
}

CDrawTStockTrendAdd::~CDrawTStockTrendAdd() { FreeBuffers(); }

void CDrawTStockTrendAdd::FreeBuffers() {
  intraday::FreeBlock(m_hPrice);
  intraday::FreeBlock(m_hVolume);
  intraday::FreeBlock(m_hAverage);
  m_pAddPrice = nullptr;
  m_pAddVolume = nullptr;
  m_pAddAverage = nullptr;
  // The inherited series pointed into the buffers.
  m_pPrice = nullptr;
  m_pAverage = nullptr;
}

void CDrawTStockTrendAdd::SetSize(CRect rect) { CDrawTechKLine::SetSize(rect); }

int CDrawTStockTrendAdd::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }

int CDrawTStockTrendAdd::TitleHitTest(DWORD item, CPoint point) {
  if (m_pLinear == nullptr) return 0;
  CRect test = m_pLinear->GetExplainTextRect();
  test.left = static_cast<int>(item & 0xFFFF);
  test.right = test.left + static_cast<int>(item >> 16);
  test.bottom = test.top + 20;
  if (!test.PtInRect(point)) return 0;
  SetSelected(static_cast<short>(m_nIndex));
  if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
  return 1;
}

void CDrawTStockTrendAdd::Draw(CKqBaseDC* dc, CRect&) {
  if (dc == nullptr || m_pLinear == nullptr) return;
  if (m_bVisible == 0 || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  const char* mode = GetUseSamePtr();
  const double* shared = GetUnitValuePtr();
  double unit = m_dUnitValue;
  if (mode != nullptr && *mode != 0) {
    unit = DrawUnit();
  } else if (shared != nullptr && m_pParentObj != nullptr && m_pParentObj->IsStyle(0x200000)) {
    // The days of a multi-day page share one unit, so each day's line is on the same scale.
    unit = *shared;
  }
  long minimum = 0, maximum = 0;
  AxisRange(unit, true, minimum, maximum);
  const int points = DrawnPoints();
  intraday::DrawBracket bracket(m_pLinear, dc);
  if (points > 0 && m_pPrice != nullptr && m_pMinutePos != nullptr) {
    ColorProperty colour = m_pColor != nullptr ? *m_pColor : intraday::Colour(intraday::kPriceLine);
    if (colour.m_nPenStyle < 0) colour.m_nPenStyle = PS_SOLID;
    if (IsSelected()) colour.m_nWidth = std::max(colour.m_nWidth, 1) + 1;
    const int skip = intraday::FirstCellInClip(dc, m_pMinutePos, points);
    const CTValues<DrawPointInfo> cells{m_pMinutePos + skip, m_nFirstPoint + skip, points - skip};
    m_pLinear->DrawMinutePrice(cells, m_pPrice + m_nFirstPoint + skip, points - skip, maximum, minimum, colour);
  }
  CRect clip = m_pLinear->GetChartRect();
  DrawUserLine(dc, clip);
}
