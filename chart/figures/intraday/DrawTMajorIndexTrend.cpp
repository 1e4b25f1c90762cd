// CDrawTMajorIndexTrend: an index's minute line with its lead line and force bars, on an
// axis of whole percents of the previous close that only widens during the day.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "AnalisysObjData.h"
#include "DrawTMajorIndex.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

using intraday::kNoValue;

namespace {

// Called from the catch blocks below, which end the exception there. If there is no public data
// object the message is dropped.
void Report(const char* text) {
  if (CPublicData* data = GetZetPublicData()) data->ExceptionHandler(text, static_cast<int>(std::strlen(text)));
}

}  // namespace

CDrawTMajorIndexTrend::CDrawTMajorIndexTrend(const CRect& rect, const CRect& margin, DWORD axisStyle)
    : CDrawTechKLine(rect, margin, -1, 2) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  if (m_pLinear != nullptr) {
    intraday::FrameColours(m_pLinear);
    if (CMarginParam* top = m_pLinear->GetMargin(1)) top->m_nSecond = top->m_nThird = 20;
    m_pLinear->AddAxesStyle(axisStyle | 0x4700);
    m_pLinear->m_nYLabelStep = 1;
  }
  RecalAxisScalePos();
  SetKqHelpID("[大盘-分时走势]");
}

// Series 0 holds the minute records, 1 the lead line and 2 the force bars. The update finds the
// largest distance from the previous close, then either repaints the new tail or builds a new
// axis. Force values play no part in the range.
void CDrawTMajorIndexTrend::OnUpdate(void* p, CKqView* view) {
  try {
    auto* data = static_cast<FenShiUpdateData*>(p);
    if (data == nullptr) return;
    if (view == nullptr) view = m_pParentView;
    if (data->m_nCount <= 0) {
      m_lHalfRange = 0;
      m_dAxisHalfRange = 0;
      m_dUnitValue = 0;
      m_nCount = 0;
      m_pPrice = nullptr;
      m_pLead = nullptr;
      m_pForce = nullptr;
      return;
    }
    m_pPrice = static_cast<DrawFenShiData*>(data->Series(0));
    m_pLead = static_cast<int32_t*>(data->Series(1));
    m_pForce = static_cast<int32_t*>(data->Series(2));
    // The old half range and reference are read before they are overwritten, as comparing them
    // decides how much is repainted.
    const int32_t oldHalf = m_lHalfRange;
    const int32_t oldReference = m_lReference;
    const int32_t R = data->m_lReference;
    m_lReference = R;
    const int previousCount = m_nCount;
    m_nCount = data->m_nCount;
    const int from = intraday::ChangedFrom(data->m_nStart, m_nCount, previousCount);

    // Starting from the old half range means just the changed points need scanning, and the axis
    // cannot shrink until an empty update sets it to 0.
    long half = oldHalf;
    for (int i = from; m_pPrice != nullptr && i < m_nCount; ++i) {
      const int32_t price = m_pPrice[i].m_lNewPrice;
      // A price of 0 would count as a distance of the whole reference, a 100 % move, so missing
      // prices are passed over.
      if (price > 0 && price != kNoValue) half = std::max(half, std::labs(static_cast<long>(price) - R));
    }
    for (int i = from; m_pLead != nullptr && i < m_nCount; ++i) {
      const int32_t lead = m_pLead[i];
      if (lead > 0 && lead != kNoValue) half = std::max(half, std::labs(static_cast<long>(lead) - R));
    }
    m_lHalfRange = KqSaturateInt(static_cast<double>(half));

    // The axis stands, so the repaint starts at the point before the first changed one, from which
    // the line runs on.
    if (m_lHalfRange == oldHalf && R == oldReference && m_pLinear != nullptr) {
      CRect rect = m_pLinear->GetChartRect();
      const int cell = from - 1 - m_nFirstPoint;
      if (from > 0 && m_pMinutePos != nullptr && cell >= 0 && cell < m_nHoriCellNum)
        rect.left = std::max<LONG>(rect.left, KqSaturateInt(m_pMinutePos[cell].m_fX) - 1);
      rect.right += 1;
      rect.bottom += 1;
      m_rcInvalid = rect;
    } else {
      // The half range is raised to a whole percent. With R 300000 and a half range of 4000 this
      // gives 133, not a multiple of 100, so percents is 1 + 1 = 2 and the axis reaches 6000. A
      // half range of 6000 gives 200 and stays.
      const long long tenThousandths = R != 0 ? static_cast<long long>(m_lHalfRange) * 10000 / R : 0;
      if (R != 0 && tenThousandths % 100 != 0) {
        const long long percents = static_cast<long long>(m_lHalfRange) * 100 / R + 1;
        m_dAxisHalfRange = static_cast<double>(R) * static_cast<double>(percents) / 100.0;
        // The raised value is stored back, so later points inside the axis compare equal with it
        // and cause no new scale.
        m_lHalfRange = KqSaturateInt(m_dAxisHalfRange);
      } else {
        m_dAxisHalfRange = m_lHalfRange;
      }
      // Rows cover both sides of the reference: a half range of 6000 over 4 rows is 3000 a row.
      m_dUnitValue = m_nVertCellNum > 0 ? 2 * m_dAxisHalfRange / m_nVertCellNum : 0;
      CRect rect = GetPosition();
      rect.top = 0;
      m_rcInvalid = rect;
    }
    if (view != nullptr) view->InvalObject(this);
  } catch (...) {
    Report("void CDrawTMajorIndexTrend::OnUpdate(void* pNewData, CKqView* pView)");
  }
}

// The unit comes from the axis half range kept as a double, so the fraction lost in m_lHalfRange
// does not reach the grid.
void CDrawTMajorIndexTrend::RecalAxisScalePos() {
  try {
    CDrawTechKLine::RecalAxisScalePos();
    if (m_nHoriPoints > 0 && m_nVertCellNum > 0) m_dUnitValue = 2 * m_dAxisHalfRange / m_nVertCellNum;
  } catch (...) {
    Report("void CDrawTMajorIndexTrend::RecalAxisScalePos()");
  }
}

void CDrawTMajorIndexTrend::Draw(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr || m_pLinear == nullptr || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  const int first = m_nFirstPoint;
  const int points = intraday::VisiblePoints(first, m_nHoriPoints, m_nHoriCellNum, m_nCount);
  const double halfCells = m_nVertCellNum / 2;
  // The axis is rebuilt from the unit, equally far on both sides of the reference: 4 rows of 3000
  // about 300000 run from 294000 to 306000.
  const long half = KqSaturateInt(halfCells * m_dUnitValue + 0.5);
  const long minimum = static_cast<long>(m_lReference) - half;
  const long maximum = static_cast<long>(m_lReference) + half;
  intraday::DrawBracket bracket(m_pLinear, dc);
  m_pLinear->SetYRefParam(minimum, maximum, m_dUnitValue, m_lReference, m_nDivide, m_nDeciam);
  m_pLinear->Grid();
  m_pLinear->Axes();
  if (points > 0 && m_pMinutePos != nullptr) {
    // Cells before the clip area are left out. The positions and the series have to move by the
    // same skip, or values would land on the wrong minutes: with 120 points and a skip of 100, 20
    // points are drawn from first + 100.
    const int skip = intraday::FirstCellInClip(dc, m_pMinutePos, points);
    const int from = first + skip, n = points - skip;
    const CTValues<DrawPointInfo> cells{m_pMinutePos + skip, from, n};
    if (m_pPrice != nullptr)
      m_pLinear->DrawMinutePrice(cells, m_pPrice + from, n, maximum, minimum, intraday::Colour(intraday::kPriceLine));
    // A force of 200 spans the plot's height.
    if (m_pForce != nullptr)
      m_pLinear->DrawCentredSticks(cells, m_pForce + from, n, 200, intraday::Colour(intraday::kRise),
                                   intraday::Colour(intraday::kFall));
    if (m_pLead != nullptr)
      m_pLinear->DrawPriceLine(cells, m_pLead + from, n, maximum, minimum, intraday::Colour(intraday::kAverageLine));
  }
  // The title row belongs to the parent, which draws it after the lines.
  if (m_pParentObj != nullptr) m_pParentObj->DrawMultiTitle(dc, nullptr);
  DrawUserLine(dc, rect);
}
