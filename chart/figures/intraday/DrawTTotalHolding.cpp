// CDrawTTotalHolding: the open-interest line of a futures trend page. Unlike the other
// panes it keeps its own copy of the values, one a horizontal point.
#include <algorithm>
#include <cstring>

#include "DrawTVolume.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

// Draws the open-interest line from a copy of the values held in a global block that the figure
// owns. OnUpdate copies the page's series, adjusts the range and invalidates; Draw later paints
// from the copy, so it does not depend on the page's buffer. DrawCurrentPoint writes the title
// row, either at the end of Draw or alone when SetCurrentPoint is given a DC.
CDrawTTotalHolding::CDrawTTotalHolding(const CRect& rect, const CRect& margin) : CDrawTechKLine(rect, margin, -1, 2) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  intraday::LinePaneScale(m_pLinear, 0x4000, 20, intraday::kVolumeText);
  // Needs m_nHoriPoints set first, as that is the size of the block.
  SizeBuffer(m_nHoriPoints);
  RecalAxisScalePos();
  SetKqHelpID("[总持指标]");
}

CDrawTTotalHolding::~CDrawTTotalHolding() {
  intraday::FreeBlock(m_hValues);
  m_pValues = nullptr;
}

// A failed allocation or a size of zero leaves m_nBufferPoints at 0, which makes OnUpdate clamp
// its count to 0 and stop before reading values.
void CDrawTTotalHolding::SizeBuffer(int points) {
  intraday::AllocInts(m_hValues, m_pValues, points);
  m_nBufferPoints = m_pValues != nullptr ? points : 0;
}

void CDrawTTotalHolding::SetHoriPoints(int points) {
  // AllocInts hands back a fresh zeroed block, so an unchanged size skips it to keep the copied
  // values.
  if (points != m_nBufferPoints) SizeBuffer(points);
  CDrawTechKLine::SetHoriPoints(points);
}

void CDrawTTotalHolding::OnUpdate(void* p, CKqView* view) {
  auto* data = static_cast<FenShiUpdateData*>(p);
  if (data == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (data->m_nCount <= 0) {
    m_dMaxValue.m_dData = 0;
    m_dMinValue.m_dData = 0;
    m_dUnitValue = 0;
    m_nCount = 0;
    if (m_pValues != nullptr) std::memset(m_pValues, 0, sizeof(int32_t) * m_nBufferPoints);
    return;
  }
  // Points past the buffer have no place on the axis.
  const int previousCount = m_nCount;
  m_nCount = std::min<int>(data->m_nCount, m_nBufferPoints);
  // The copy takes the series from point 0, while the extremes below are scanned only from the
  // first changed point.
  if (const auto* series = static_cast<const int32_t*>(data->Series(0)); series != nullptr && m_pValues != nullptr)
    std::memcpy(m_pValues, series, sizeof(int32_t) * m_nCount);
  if (m_pValues == nullptr || m_nCount <= 0) return;
  // The title row shows the latest minute until a cursor picks another, as the ratio's.
  m_nCurrentPoint = m_nCount - 1;
  // With 100 points before, a start of 120 and 121 points now, this gives 100, so the minutes from
  // 100 to 119 are scanned too.
  const int from = intraday::ChangedFrom(data->m_nStart, m_nCount, previousCount);
  const long oldMax = KqSaturateInt(m_dMaxValue.m_dData);
  long maximum = oldMax;
  long minimum = KqSaturateInt(m_dMinValue.m_dData);
  // A full update drops the old range and starts again from the first value; a marker there starts
  // it from 0.
  if (from == 0) {
    maximum = minimum = m_pValues[0] == intraday::kNoValue ? 0 : m_pValues[0];
  }
  intraday::Extremes(m_pValues, from, m_nCount, maximum, minimum);
  m_dMinValue.m_dData = minimum;
  intraday::ChartAndTitleRow(m_pLinear, m_rcDraw, m_rcInvalid);
  if (maximum != oldMax || from == 0) {
    // For 1000 to 1050 over 4 cells the span is 50 and the unit 12, the fraction being cut off.
    m_dMaxValue.m_dData = maximum;
    // The rule the axis recomputation applies too, so a resize does not move the scale.
    intraday::WholeUnits(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
    // A new scale moves the whole line and its labels, so the chart and title row alone are not
    // enough.
    m_rcInvalid = m_rcDraw;
  }
  if (view != nullptr) view->InvalObject(this);
}

void CDrawTTotalHolding::RecalAxisScalePos() {
  CDrawTechKLine::RecalAxisScalePos();
  if (m_nHoriPoints > 0) intraday::WholeUnits(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
}

void CDrawTTotalHolding::Draw(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || m_pLinear == nullptr) return;
  if (m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  intraday::DrawBracket bracket(m_pLinear, dc);
  m_pLinear->SetYRefParam(m_dMinValue.m_dData, m_dMaxValue.m_dData, m_dUnitValue, 0, 1, 0);
  m_pLinear->Grid();
  m_pLinear->Axes();
  const int first = m_nFirstPoint;
  const int points = intraday::VisiblePoints(first, m_nHoriPoints, m_nHoriCellNum, m_nCount);
  intraday::DrawVisibleLine(m_pLinear, m_pMinutePos, first, points, m_pValues, m_dMaxValue.m_dData,
                            m_dMinValue.m_dData, intraday::Colour(intraday::kRatioLine));
  // With points present the cursor is never -1, so the title code below sees another point and
  // clears its row first.
  m_nDrawnPoint = -1;
  DrawCurrentPoint(dc);
  DrawUserLine(dc, rect);
}

void CDrawTTotalHolding::DrawCurrentPoint(CKqBaseDC* dc) {
  if (dc == nullptr || m_pLinear == nullptr) return;
  // Must stay in scope until the title is written. Inside Draw it is empty, because the scale
  // already has a DC there; on a cursor move it opens and closes its own drawing.
  const auto bracket = intraday::BeginTitleRow(m_pLinear, dc, m_nCurrentPoint != m_nDrawnPoint);
  const int point = m_nCurrentPoint;
  // A cursor off the series or on a marker shows 0.
  const bool has = m_pValues != nullptr && point >= 0 && point < m_nCount && m_pValues[point] != intraday::kNoValue;
  CToptextType<double> title("总持指标", 0, intraday::Colour(intraday::kPowerText).m_lColor);
  CToptextType<double> value(" 总持:", has ? m_pValues[point] : 0, intraday::Colour(intraday::kRatioLine).m_lColor, 0);
  m_pLinear->DrawVarTitle(&title, &value, static_cast<CToptextType<double>*>(nullptr));
  m_nDrawnPoint = m_nCurrentPoint;
}

void CDrawTTotalHolding::SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc) {
  // The base call gets no DC; the title is painted here, after the cursor is settled.
  CDrawTechKLine::SetCurrentPoint(point, view, nullptr);
  // A negative point means the latest minute. Without points this gives -1, which DrawCurrentPoint
  // takes as no value.
  m_nCurrentPoint = point < 0 ? m_nCount - 1 : point;
  if (dc != nullptr && m_rcDraw.Height() >= 1) DrawCurrentPoint(dc);
}
