// CDrawTMajorIndexADL and CDrawTBBI: the advance/decline line and the long/short indicator
// of the index pages, each with its current value in the title row.
#include <algorithm>
#include <memory>

#include "DrawTMajorIndex.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

CDrawTMajorIndexADL::CDrawTMajorIndexADL(const CRect& rect, const CRect& margin)
    : CDrawTMajorIndexADL(rect, margin, 0) {}

CDrawTMajorIndexADL::CDrawTMajorIndexADL(const CRect& rect, const CRect& margin, int longShort)
    : CDrawTechKLine(rect, margin, -1, 2), m_bLongShort(longShort) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  if (m_pLinear != nullptr) {
    intraday::FrameColours(m_pLinear);
    m_pLinear->AddAxesStyle((longShort ? 0x6000 : 0x4000) | KQ_AXES_MARGIN_TOP);
    CRect m = m_pLinear->GetMargin();
    m.top = 15;
    m_pLinear->SetMargin(m);
    m_pLinear->SetTickTXTColor(
        GetZetPublicData()->GetColorEntry(longShort ? intraday::kLongShortText : intraday::kAdlText));
    m_pLinear->m_nYLabelStep = 1;
  }
  RecalAxisScalePos();
  SetKqHelpID(longShort ? "[大盘-多空指标]" : "[大盘-ADL指标]");
}

CDrawTBBI::CDrawTBBI(const CRect& rect, const CRect& margin) : CDrawTMajorIndexADL(rect, margin, 1) {}

void CDrawTMajorIndexADL::OnUpdate(void* p, CKqView* view) {
  auto* data = static_cast<FenShiUpdateData*>(p);
  if (data == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (data->m_nCount <= 0) {
    m_dMaxValue.m_dData = -2147483648.0;
    m_dMinValue.m_dData = 2147483647.0;
    m_dUnitValue = 0;
    m_nCount = 0;
    m_pValues = nullptr;
    m_nCurrentPoint = -1;
    return;
  }
  m_pValues = static_cast<int32_t*>(data->Series(0));
  const int previousCount = m_nCount;
  m_nCount = data->m_nCount;
  m_nCurrentPoint = m_nCount - 1;
  const int from = intraday::ChangedFrom(data->m_nStart, m_nCount, previousCount);
  const long oldMax = KqSaturateInt(m_dMaxValue.m_dData);
  const long oldMin = KqSaturateInt(m_dMinValue.m_dData);
  long maximum = oldMax, minimum = oldMin;
  intraday::Extremes(m_pValues, from, m_nCount, maximum, minimum);
  if (maximum == oldMax && minimum == oldMin) {
    // The title row, whose value follows the last minute, then the new points.
    if (view != nullptr && m_pLinear != nullptr) {
      m_rcInvalid = m_pLinear->GetExplainTextRect();
      view->InvalObject(this);
    }
    GetInvalidRect(std::max(from - 1, 0) - m_nFirstPoint, m_nCount - 1 - m_nFirstPoint, m_rcInvalid);
  } else {
    m_dMaxValue.m_dData = maximum;
    m_dMinValue.m_dData = minimum;
    intraday::WholeUnits(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
    m_rcInvalid = m_rcDraw;
  }
  if (view != nullptr) view->InvalObject(this);
}

void CDrawTMajorIndexADL::RecalAxisScalePos() {
  CDrawTechKLine::RecalAxisScalePos();
  if (m_nCount > 0) intraday::WholeUnits(m_dMaxValue.m_dData, m_dMinValue.m_dData, m_nVertCellNum, m_dUnitValue);
}

void CDrawTMajorIndexADL::Draw(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr || m_pLinear == nullptr || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  const bool ranged = m_nCount > 0 && m_dMinValue.m_dData <= m_dMaxValue.m_dData;
  const double minimum = ranged ? m_dMinValue.m_dData : 0;
  const double maximum = ranged ? m_dMaxValue.m_dData : 0;
  intraday::DrawBracket bracket(m_pLinear, dc);
  m_pLinear->SetYRefParam(minimum, maximum, m_dUnitValue, 0, m_nDivide, m_nDeciam);
  m_pLinear->Grid();
  m_pLinear->Axes();
  // A constant long/short series has nothing to show.
  if (IsLongShort() && maximum == minimum) return;
  const int first = m_nFirstPoint;
  const int points = std::max(0, std::min({m_nHoriPoints - first, m_nHoriCellNum, m_nCount - first}));
  if (points > 0 && m_pValues != nullptr && m_pMinutePos != nullptr) {
    const CTValues<DrawPointInfo> cells{m_pMinutePos, first, points};
    m_pLinear->DrawPriceLine(cells, m_pValues + first, points, maximum, minimum,
                             intraday::Colour(IsLongShort() ? intraday::kLongShortLine : intraday::kAdlLine));
  }
  m_nDrawnPoint = -1;
  DrawCurrentPoint(dc);
  DrawUserLine(dc, rect);
}

void CDrawTMajorIndexADL::DrawCurrentPoint(CKqBaseDC* dc) {
  if (dc == nullptr || m_pLinear == nullptr) return;
  std::unique_ptr<intraday::DrawBracket> bracket;
  if (m_pLinear->GetBaseDC() == nullptr) bracket = std::make_unique<intraday::DrawBracket>(m_pLinear, dc);
  if (m_nCurrentPoint != m_nDrawnPoint) {
    CRect area = m_pLinear->GetExplainTextRect();
    area.DeflateRect(1, 1);
    dc->FillSolidRect(&area, intraday::Colour(intraday::kBackground).m_lColor);
  }
  const int point = m_nCurrentPoint;
  const bool has = m_pValues != nullptr && point >= 0 && point < m_nCount && m_pValues[point] != intraday::kNoValue;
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

void CDrawTMajorIndexADL::SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc) {
  CDrawTechKLine::SetCurrentPoint(point, view, nullptr);
  m_nCurrentPoint = point;
  if (dc != nullptr) DrawCurrentPoint(dc);
}
