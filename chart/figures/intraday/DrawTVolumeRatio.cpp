// CDrawTVolumeRatio: the volume-ratio line (the page's ratio x 10000 a minute) with its
// current value in the title row.
#include <algorithm>
#include <cmath>

#include "DrawTVolume.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

// Draws the volume-ratio line and its current value. OnUpdate points at the page's series without
// copying it, puts the cursor on the latest minute and widens the range; Draw paints grid, axes,
// line and title from that state. The range only grows from one update to the next, until an empty
// update resets it. SetCurrentPoint can repaint the title row alone.
CDrawTVolumeRatio::CDrawTVolumeRatio(const CRect& rect, const CRect& margin) : CDrawTechKLine(rect, margin, -1, 2) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  intraday::LinePaneScale(m_pLinear, 0x4000, 17, intraday::kRatioText);
  RecalAxisScalePos();
  SetKqHelpID("[量比指标]");
}

void CDrawTVolumeRatio::OnUpdate(void* p, CKqView* view) {
  auto* data = static_cast<FenShiUpdateData*>(p);
  if (data == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (data->m_nCount <= 0) {
    // The inverted range makes the first real value of the next update set both ends.
    intraday::EmptyRange(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_dUnitValue);
    m_nCount = 0;
    m_pValues = nullptr;
    m_nCurrentPoint = -1;
    return;
  }
  m_pValues = static_cast<int32_t*>(data->Series(0));
  // This moves the cursor back to the latest point, so a minute picked earlier is given up on each
  // non-empty update.
  const int from = intraday::TakeCount(*data, m_nCount, m_nCurrentPoint);
  const bool widened = intraday::WidenRange({m_pValues}, from, m_nCount, m_dMaxValue.m_dData, m_dMinValue.m_dData,
                                             m_nVertCellNum, m_dUnitValue);
  intraday::ChartAndTitleRow(m_pLinear, m_rcDraw, m_rcInvalid);
  // New extremes shift the line and the axis labels, so the whole figure is repainted.
  if (widened) m_rcInvalid = m_rcDraw;
  if (view != nullptr) view->InvalObject(this);
}

void CDrawTVolumeRatio::RecalAxisScalePos() {
  CDrawTechKLine::RecalAxisScalePos();
  // Skipped without points: on the inverted range of an empty update the span, and so the unit,
  // would be negative.
  if (m_nCount > 0) intraday::WholeUnits(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
}

void CDrawTVolumeRatio::Draw(CKqBaseDC* dc, CRect&) {
  if (dc == nullptr || m_pLinear == nullptr || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  double maximum = 0, minimum = 0;
  // Gives 0 to 0 when there are no points or every value so far is the marker, so the inverted
  // range never reaches the scale.
  intraday::ShownRange(m_nCount, m_dMaxValue.m_dData, m_dMinValue.m_dData, maximum, minimum);
  intraday::DrawBracket bracket(m_pLinear, dc);
  // Labels of value / 10000: the range in hundredths over a divisor of 100.
  m_pLinear->SetYRefParam(minimum * 0.01, maximum * 0.01, -1, 0, 100, 2);
  m_pLinear->Grid();
  m_pLinear->Axes();
  const int first = m_nFirstPoint;
  const int points = intraday::VisiblePoints(first, m_nHoriPoints, m_nHoriCellNum, m_nCount);
  // The line takes the unscaled range, because its values are unscaled too; the hundredths serve
  // the labels only. A raw 12500 becomes 125 there and reads 1.25 after the divisor.
  intraday::DrawVisibleLine(m_pLinear, m_pMinutePos, first, points, m_pValues, maximum, minimum,
                            intraday::Colour(intraday::kRatioLine));
  m_nDrawnPoint = -1;  // the whole figure was painted: the title too
  DrawCurrentPoint(dc);
}

void CDrawTVolumeRatio::DrawCurrentPoint(CKqBaseDC* dc) {
  if (dc == nullptr || m_pLinear == nullptr) return;
  const auto bracket = intraday::BeginTitleRow(m_pLinear, dc, m_nCurrentPoint != m_nDrawnPoint);
  CToptextType<double> title("量比指标   ", 0, intraday::Colour(intraday::kPowerText).m_lColor);
  const int point = m_nCurrentPoint;
  // Tests the bounds before reading the value, since the cursor can be -1 or past the series.
  const bool has = m_pValues != nullptr && point >= 0 && point < m_nCount && m_pValues[point] != intraday::kNoValue;
  CToptextType<double> value(" 量比：", has ? m_pValues[point] / 10000.0 : 0, intraday::Colour(intraday::kRatioLine).m_lColor, 2);
  m_pLinear->DrawVarTitle(&title, &value, static_cast<CToptextType<double>*>(nullptr));
  // Remembered so that writing the same point again does not clear the row first.
  m_nDrawnPoint = m_nCurrentPoint;
}

void CDrawTVolumeRatio::SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc) {
  CDrawTechKLine::SetCurrentPoint(point, view, nullptr);
  // A negative point returns the title to the latest minute; without a DC the choice is only
  // stored for the next Draw.
  m_nCurrentPoint = point < 0 ? m_nCount - 1 : point;
  if (dc != nullptr && m_rcDraw.Height() > 1) DrawCurrentPoint(dc);
}
