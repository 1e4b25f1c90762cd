// CDrawTVolume: the volume bars of an intraday page, rising or falling by the minute's
// price against the minute before.
#include "DrawTVolume.h"

#include <algorithm>

#include "AnalisysObjData.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

// Draws one volume bar a minute on a scale that starts at 0. OnUpdate keeps pointers into the
// page's series instead of copying them, so the series must outlive the figure's use of them,
// until the next update replaces or clears them. It also works out the maximum and the smallest
// area to repaint, and Draw paints from that state. SameUpdate lets several panes share one
// maximum by reading it from each and then setting it.
CDrawTVolume::CDrawTVolume() = default;

CDrawTVolume::CDrawTVolume(const CRect& rect, const CRect& margin, DWORD style)
    : CDrawTechKLine(rect, margin, -1, 2) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  if (m_pLinear != nullptr) {
    intraday::FrameColours(m_pLinear);
    m_pLinear->AddAxesStyle(style | 0x4000);
    m_pLinear->SetTickTXTColor(GetZetPublicData()->GetColorEntry(intraday::kVolumeText));
    m_pLinear->m_nYLabelStep = 1;
  }
  SetDivide(1, 0, 0);
  RecalAxisScalePos();
  SetKqHelpID("[分时成交量]");
}

void CDrawTVolume::OnUpdate(void* p, CKqView* view) {
  auto* data = static_cast<FenShiUpdateData*>(p);
  if (data == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (data->m_nCount <= 0) {
    m_dMaxValue.m_dData = 0;
    m_dUnitValue = 0;
    m_nCount = 0;
    // Dropped so that Draw cannot reach the page's old series after an empty update.
    m_pVolume = nullptr;
    m_pPrice = nullptr;
    return;
  }
  m_pVolume = static_cast<int32_t*>(data->Series(0));
  // Prices count only when the update carries exactly two series; otherwise Draw passes a null
  // price pointer on.
  m_pPrice = data->m_nSeriesCount == 2 ? static_cast<DrawFenShiData*>(data->Series(1)) : nullptr;
  const int previousCount = m_nCount;
  m_nCount = data->m_nCount;
  const int from = intraday::ChangedFrom(data->m_nStart, m_nCount, previousCount);
  // A partial update can only widen the range: the earlier bars are the same.
  const long old = KqSaturateInt(m_dMaxValue.m_dData);
  // A full update measures again from 0, so the maximum can fall. A partial one starts from the
  // old value: after 500, a bar of 300 leaves it and a bar of 620 raises it.
  long maximum = from == 0 ? 0 : std::max(old, 0L);
  long minimum = 0;
  intraday::Extremes(m_pVolume, from, m_nCount, maximum, minimum);
  if (m_pLinear != nullptr) {
    CRect rect = m_pLinear->GetChartRect();
    // The cell of the point before the first changed one: with first changed point 120 and first
    // visible point 20 it is 99. While the maximum holds, only the chart from one pixel left of
    // that cell is repainted; a new maximum rescales every bar and takes the whole figure.
    const int cell = from - 1 - m_nFirstPoint;
    if (maximum == old && from > 0 && m_pMinutePos != nullptr && cell >= 0 && cell < m_nHoriCellNum)
      rect.left = std::max<LONG>(rect.left, KqSaturateInt(m_pMinutePos[cell].m_fX) - 1);
    else if (maximum != old)
      rect = m_rcDraw;
    // Windows rectangles leave out their right and bottom edges, so one more pixel each way takes
    // those edges in.
    rect.right += 1;
    rect.bottom += 1;
    m_rcInvalid = rect;
  }
  if (maximum != old) {
    m_dMaxValue.m_dData = maximum;
    // The unit may be a fraction here, unlike in the line panes: 1050 over 4 cells gives 262.5.
    // Without cells it is 0, which avoids dividing by zero.
    m_dUnitValue = m_nVertCellNum > 0 ? static_cast<double>(maximum) / m_nVertCellNum : 0;
  }
  if (view != nullptr) view->InvalObject(this);
}

void CDrawTVolume::RecalAxisScalePos() {
  CDrawTechKLine::RecalAxisScalePos();
  if (m_nVertCellNum > 0) m_dUnitValue = m_dMaxValue.m_dData / m_nVertCellNum;
}

// With set 0 it reports this pane's maximum; otherwise it adopts the shared one, higher or lower,
// and works out the unit again. The no-value marker leaves the scale alone. A later partial update
// widens from the adopted maximum.
int CDrawTVolume::SameUpdate(ZetSameParam* param, int set) {
  if (param == nullptr) return 0;
  if (set == 0) {
    param->m_lReference = KqSaturateInt(m_dMaxValue.m_dData);
    return 1;
  }
  if (param->m_lReference != ZetSameParam::kSameNoValue) {
    m_dMaxValue.m_dData = param->m_lReference;
    if (m_nVertCellNum > 0) m_dUnitValue = m_dMaxValue.m_dData / m_nVertCellNum;
    if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
  }
  return 1;
}

void CDrawTVolume::Draw(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr || m_pLinear == nullptr) return;
  if (m_bVisible == 0 || m_nVertCellNum < 1 || m_nHoriPoints < 1) return;
  if (IsStyle(0x4000) && IsStyle(0x800000)) return;
  const double maximum = std::max(m_dMaxValue.m_dData, 0.0);
  intraday::DrawBracket bracket(m_pLinear, dc);
  m_pLinear->SetYRefParam(0, maximum, 0, 0, 1, 0);
  m_pLinear->Grid();
  m_pLinear->Axes();
  const int first = m_nFirstPoint;
  // For first point 200, 241 axis points, 60 cells and 230 values this is the least of 41, 60 and
  // 30, so 30 bars.
  const int points = intraday::VisiblePoints(first, m_nHoriPoints, m_nHoriCellNum, m_nCount);
  if (points > 0 && m_pVolume != nullptr && m_pMinutePos != nullptr) {
    // The first bar drawn is left of the clip: its rising pen, taken for want of the bar
    // before it, never shows.
    const int skip = intraday::FirstCellInClip(dc, m_pMinutePos, points);
    const int from = first + skip;
    const CTValues<DrawPointInfo> cells{m_pMinutePos + skip, from, points - skip};
    m_pLinear->DrawMinuteVolume(cells, m_pVolume + from, m_pPrice != nullptr ? m_pPrice + from : nullptr,
                                points - skip, maximum, 0, intraday::Colour(intraday::kVolumeRise),
                                intraday::Colour(intraday::kVolumeFall));
  }
  if (m_pLinear->IsAxesStyle(0x20000)) {
    // Forex has no volume: its bars count the price changes.
    const StockUserInfo* stock = m_pParentObj != nullptr ? m_pParentObj->GetStock() : nullptr;
    if (stock == nullptr && m_pParentView != nullptr) stock = m_pParentView->GetStock();
    // Only the top bit of the 16-bit market type decides; with no stock at all the title is the
    // one for volume.
    const bool forex = stock != nullptr && (static_cast<uint16_t>(stock->m_stockCode.m_marketType) & 0x8000) != 0;
    CToptextType<double> title(forex ? "跳动量   " : "成交量   ", 0, intraday::Colour(intraday::kVolumeText).m_lColor);
    m_pLinear->DrawVarTitle(&title, static_cast<CToptextType<double>*>(nullptr));
  }
  DrawUserLine(dc, rect);
}
