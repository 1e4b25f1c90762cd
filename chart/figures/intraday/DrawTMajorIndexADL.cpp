// CDrawTMajorIndexADL and CDrawTBBI: the advance/decline line and the long/short indicator
// of the index pages, each with its current value in the title row.
#include <algorithm>

#include "DrawTMajorIndex.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

CDrawTMajorIndexADL::CDrawTMajorIndexADL(const CRect& rect, const CRect& margin)
    : CDrawTMajorIndexADL(rect, margin, 0) {}

// One class serves both figures. The flag picks the axis style, colours, title and help id here
// and is read again through IsLongShort when drawing. CDrawTBBI differs just in passing 1.
CDrawTMajorIndexADL::CDrawTMajorIndexADL(const CRect& rect, const CRect& margin, int longShort)
    : CDrawTechKLine(rect, margin, -1, 2), m_bLongShort(longShort) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  intraday::LinePaneScale(m_pLinear, longShort ? 0x6000 : 0x4000, 15,
                          longShort ? intraday::kLongShortText : intraday::kAdlText);
  RecalAxisScalePos();
  SetKqHelpID(longShort ? "[大盘-多空指标]" : "[大盘-ADL指标]");
}

CDrawTBBI::CDrawTBBI(const CRect& rect, const CRect& margin) : CDrawTMajorIndexADL(rect, margin, 1) {}

// The values stay where the update has them and must remain valid until the next update. An empty
// update drops the pointer and the range, and a null one changes nothing.
void CDrawTMajorIndexADL::OnUpdate(void* p, CKqView* view) {
  auto* data = static_cast<FenShiUpdateData*>(p);
  if (data == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (data->m_nCount <= 0) {
    intraday::EmptyRange(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_dUnitValue);
    m_nCount = 0;
    m_pValues = nullptr;
    m_nCurrentPoint = -1;
    return;
  }
  m_pValues = static_cast<int32_t*>(data->Series(0));
  const int from = intraday::TakeCount(*data, m_nCount, m_nCurrentPoint);
  // WidenRange looks at the points from the first changed one on. If the range holds, a narrow
  // repaint is enough; otherwise the line and the labels move and the whole figure is due.
  if (!intraday::WidenRange({m_pValues}, from, m_nCount, m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum,
                            m_dUnitValue)) {
    // The title row, whose value follows the last minute, then the new points.
    if (view != nullptr && m_pLinear != nullptr) {
      // m_rcInvalid carries one rectangle at a time, so the title row has to be handed to the view
      // before the next line overwrites it with the strip of new points.
      m_rcInvalid = m_pLinear->GetExplainTextRect();
      view->InvalObject(this);
    }
    // The strip begins one point before the first changed one, because the segment joining the two
    // changes too. With from 100 and a first visible point of 20 it starts at cell 79.
    GetInvalidRect(std::max(from - 1, 0) - m_nFirstPoint, m_nCount - 1 - m_nFirstPoint, m_rcInvalid);
  } else {
    m_rcInvalid = m_rcDraw;
  }
  if (view != nullptr) view->InvalObject(this);
}

// The unit depends on the number of rows, so it is worked out again after the base has run.
// Without points there is no range to divide.
void CDrawTMajorIndexADL::RecalAxisScalePos() {
  CDrawTechKLine::RecalAxisScalePos();
  if (m_nCount > 0) intraday::WholeUnits(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
}

void CDrawTMajorIndexADL::Draw(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr || m_pLinear == nullptr || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  double maximum = 0, minimum = 0;
  intraday::ShownRange(m_nCount, m_dMaxValue.m_dData, m_dMinValue.m_dData, maximum, minimum);
  intraday::DrawBracket bracket(m_pLinear, dc);
  m_pLinear->SetYRefParam(minimum, maximum, m_dUnitValue, 0, m_nDivide, m_nDeciam);
  m_pLinear->Grid();
  m_pLinear->Axes();
  // A constant long/short series has nothing to show.
  if (IsLongShort() && maximum == minimum) return;
  const int first = m_nFirstPoint;
  const int points = intraday::VisiblePoints(first, m_nHoriPoints, m_nHoriCellNum, m_nCount);
  intraday::DrawVisibleLine(m_pLinear, m_pMinutePos, first, points, m_pValues, maximum, minimum,
                            intraday::Colour(IsLongShort() ? intraday::kLongShortLine : intraday::kAdlLine));
  // The reset lets DrawCurrentPoint treat a current point of 0 or more as not yet drawn.
  m_nDrawnPoint = -1;
  DrawCurrentPoint(dc);
  DrawUserLine(dc, rect);
}

void CDrawTMajorIndexADL::DrawCurrentPoint(CKqBaseDC* dc) {
  if (dc == nullptr || m_pLinear == nullptr) return;
  const auto bracket = intraday::BeginTitleRow(m_pLinear, dc, m_nCurrentPoint != m_nDrawnPoint);
  const int point = m_nCurrentPoint;
  // The pointer and both bounds are tested before the value is read, so -1 and a point past the
  // loaded ones are both harmless.
  const bool has = m_pValues != nullptr && point >= 0 && point < m_nCount && m_pValues[point] != intraday::kNoValue;
  // Stored values are scaled integers: 1234 with a divisor of 100 shows as 12.34. A missing value
  // becomes 0, which a row item hides.
  const double value = has && m_nDivide != 0 ? static_cast<double>(m_pValues[point]) / m_nDivide : 0;
  const bool ls = IsLongShort();
  CToptextType<double> title(ls ? "多空指标   " : "ＡＤＬ指标   ",
                             0, intraday::Colour(ls ? intraday::kLongShortText : intraday::kAdlText).m_lColor);
  CToptextType<double> item(ls ? " 多空：" : " ＡＤＬ：", value,
                            intraday::Colour(ls ? intraday::kLongShortLine : intraday::kAdlLine).m_lColor,
                            static_cast<short>(m_nDeciam));
  m_pLinear->DrawVarTitle(&title, &item, static_cast<CToptextType<double>*>(nullptr));
  m_nDrawnPoint = m_nCurrentPoint;
}

// A negative point is stored as it is, so the title row then shows no value. The base is given no
// device context because the row is drawn here, after the new point is set.
void CDrawTMajorIndexADL::SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc) {
  CDrawTechKLine::SetCurrentPoint(point, view, nullptr);
  m_nCurrentPoint = point;
  if (dc != nullptr) DrawCurrentPoint(dc);
}
