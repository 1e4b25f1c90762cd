// CDrawTechKLine: taking new and changed bars, keeping the indicator calculated and the
// value range current, the bars a chart asks for, and the price searches.
#include "DrawTechKLine.h"

#include <algorithm>
#include <cmath>

#include "DrawTechKLine_indicator.h"
#include "FinanceData.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// The view's current object carries this while a drag scrolls: ranges then cover every bar.
constexpr DWORD kDragScrolling = 0x8000;
constexpr long kNoPrice = 2147483647;
// Parameters at or above this are calendar lengths, not bars a formula looks back over.
constexpr double kParamBarLimit = 360;

bool IsMarker(int32_t v) { return v == 0x7FFFFFFF || v == static_cast<int32_t>(0x80000000); }

bool ValidBar(const StockDay& day) {
  // An aligned overlay's holes (days it did not trade) carry no prices to count.
  if (day.m_lDate == 0x7FFFFFFF || (day.m_lMaxPrice == 0 && day.m_lMinPrice == 0)) return false;
  return day.m_lDate != 0 && !IsMarker(day.m_lMaxPrice) && !IsMarker(day.m_lMinPrice);
}

bool Dragging(CKqView* view) { return view != nullptr && view->IsObjectStyle(kDragScrolling) != 0; }

}  // namespace

// ---- bars of the figure ---------------------------------------------------------------------

void CDrawTechKLine::SetHoriPoints(int points) {
  if (points == 0) m_nCurrentPoint = -1;
  if (m_pTechObj != nullptr) {
    m_pTechObj->SetValueNumber(points);
    if (points == 0) kline_indicator::Recalc(m_pTechObj, this, 0, 0);
  }
  m_nHoriPoints = points;
  RecalAxisScalePos();
}

int CDrawTechKLine::IsFinance() const { return kline_indicator::IsFinance(m_pTechObj) ? 1 : 0; }

void CDrawTechKLine::OnUpdate(void* update, CKqView* view, int visibleOnly) {
  auto* record = static_cast<OnUpdateRecord*>(update);
  if (record == nullptr) return;
  if (record->m_nCount <= 0) {
    // A load of no bars is the page moving to another instrument: the old bars are about
    // to be freed, and the next answer must count as new bars so that the range is taken
    // from them. A push without bars changes nothing.
    if (record->m_nKind != kOnUpdateRealTime) {
      m_pDay = nullptr;
      SetHoriPoints(0);
    }
    return;
  }
  const int count = record->m_nCount;
  const bool realTime = record->m_nKind == kOnUpdateRealTime;
  // Taken before the layout pass, which re-ranges the indicator over the new bars.
  const ZetDrawData oldMin = m_dMinValue;
  const ZetDrawData oldMax = m_dMaxValue;

  m_pDay = record->m_pDay;
  if (m_nCurrentPoint >= count) m_nCurrentPoint = -1;
  const int oldCount = m_nHoriPoints;
  const bool countChanged = count != m_nHoriPoints;
  if (countChanged) SetHoriPoints(count);

  if (m_pTechObj != nullptr) {
    const int first = std::clamp(static_cast<int>(record->m_nFirst), 0, count);
    if (realTime && visibleOnly != 0)
      m_pTechObj->CalculateValue(m_pDay, m_nFirstPoint, GetLastPoint());
    else
      m_pTechObj->CalculateValue(m_pDay, first, count);
  }

  if (realTime) {
    if (m_pTechObj == nullptr) return;
    ZetDrawData lo;
    ZetDrawData hi;
    RangeIndicator(Dragging(view) ? 1 : 0, &lo, &hi);
    if (hi.m_dData > oldMax.m_dData || lo.m_dData < oldMin.m_dData) {
      m_dMinValue.m_dData = std::min(lo.m_dData, oldMin.m_dData);
      m_dMaxValue.m_dData = std::max(hi.m_dData, oldMax.m_dData);
      m_dMaxValue.m_dData =
          m_dMinValue.m_dData + RecalUnitMaxValue(m_dMaxValue.m_dData - m_dMinValue.m_dData, m_dUnitValue);
      InvalObject(view);
      return;
    }
    m_dMinValue = oldMin;
    m_dMaxValue = oldMax;
    const int newest = count - 1 - m_nFirstPoint;  // the newest bar's cell
    if (m_nHoriCellNum <= 0) return;
    const int shownBefore = oldCount - 1 - m_nFirstPoint;  // the cell of the newest bar before
    if (count > oldCount && shownBefore < m_nHoriCellNum && newest >= m_nHoriCellNum) {
      // The newest bar was on screen and the new ones run past the last cell: follow the
      // market, however many bars came. A view scrolled back into history stays where the
      // user put it.
      ScrollTo(view, count - m_nHoriCellNum);
    } else if (newest >= m_nHoriCellNum - 2 && m_pMinutePos != nullptr) {
      const int from = std::max(newest - 1, 0);
      const int left = static_cast<int>(m_pMinutePos[from].m_fX - m_fBodyWidth);
      const int right = static_cast<int>(std::ceil(m_pMinutePos[newest].m_fX + m_fBodyWidth)) + 1;
      InvalObject(CRect(left, m_rcDraw.top, right, m_rcDraw.bottom));
    }
    return;
  }

  if (record->m_nFirst != 0 || !countChanged) return;
  const int newestFirst = count - m_nHoriCellNum;
  if (m_nPendingFirst < 0) {
    ScrollTo(view, newestFirst);
  } else if (newestFirst >= m_nPendingFirst) {
    ScrollTo(view, m_nPendingFirst);
    m_nPendingFirst = -1;
  } else {
    // Not enough bars yet for the other K-line's first point: keep ours until more come.
    ScrollTo(view, m_nFirstPoint);
  }
}

// ---- the indicator --------------------------------------------------------------------------

void CDrawTechKLine::RecalcIndicator(CKqView* view) {
  if (m_pTechObj == nullptr) return;
  m_pTechObj->CalculateValue(m_pDay, 0, m_nHoriPoints);
  kline_indicator::Recalc(m_pTechObj, this, Dragging(view) ? 0 : m_nFirstPoint, m_nHoriPoints);
  kline_indicator::Range(m_pTechObj, m_dMinValue, m_dMaxValue);
  m_dMaxValue.m_dData =
      m_dMinValue.m_dData + RecalUnitMaxValue(m_dMaxValue.m_dData - m_dMinValue.m_dData, m_dUnitValue);
  InvalObject(view);
}

int CDrawTechKLine::SetTechAnaObj(CTechAnalysisObj* obj, CKqView* view, long, short) {
  if (obj == nullptr) return 0;
  if (obj != m_pTechObj) delete m_pTechObj;
  m_pTechObj = obj;
  obj->SetPKLine(this);
  SetPKLineName(obj->GetName());
  const int cells = kline_indicator::PreferredCells(obj);
  if (cells > 0) m_nVertCellNum = cells;
  const int bars = m_pAnalysis != nullptr ? kline_indicator::DayCount(m_pAnalysis) : m_nHoriPoints;
  SetHoriPoints(bars);
  RecalcIndicator(view);
  return 1;
}

void CDrawTechKLine::SetPeriod(const char* period, CKqView* view) {
  if (m_pTechObj == nullptr) return;
  m_pTechObj->SetPeriod(period);
  RecalcIndicator(view);
}

void CDrawTechKLine::SetAnaPeriod(const char* period) {
  if (m_pTechObj != nullptr) m_pTechObj->SetPeriod(period);
}

void CDrawTechKLine::OnOpen(int handle, CKqView* view) {
  if (handle == kFigureLineHandle && m_pSelectedObj != nullptr) {
    CKqMinuteFigure::OnOpen(handle, view);
    return;
  }
  if (m_pTechObj != nullptr && m_pTechObj->OnOpen() != 0) RecalcIndicator(view);
}

int CDrawTechKLine::GetNeedDataNumber() {
  CPublicData* settings = GetZetPublicData();
  double longest = 0;
  CArray<CDrawTechKLine*, CDrawTechKLine*> figures;
  ChartFigures(figures);
  for (INT_PTR i = 0; i < figures.GetSize() && settings != nullptr; ++i) {
    CTechAnalysisObj* obj = figures[i]->GetTechAnaObj();
    if (obj == nullptr) continue;
    CExpression* formula = settings->GetExpress(obj->GetName(), 0);
    if (formula == nullptr) continue;
    CMapVariabile* params = formula->GetParamVar();
    for (INT_PTR p = 0; p < params->GetValueCount(); ++p) {
      CValue* value = params->GetValueAt(p);
      if (value == nullptr) continue;
      const double v = value->GetValue();
      if (v < kParamBarLimit && v > longest) longest = v;
    }
  }
  return m_nHoriCellNum + static_cast<int>(longest) - m_nHoriPoints;
}

// ---- price searches -------------------------------------------------------------------------

namespace {

// The bars a search may read: from..to-1 inside 0..count.
struct BarRange {
  const StockDay* days;
  int from;
  int to;
};

// The figure's own bars, else those of its data set (a figure loaded before its first update).
const StockDay* BarsOf(const StockDay* days, const AnalisysObjData* data) {
  return days != nullptr ? days : data != nullptr ? kline_indicator::Days(data) : nullptr;
}

BarRange Clip(const StockDay* days, int count, int from, int to) {
  if (days == nullptr) return {nullptr, 0, 0};
  return {days, std::max(from, 0), std::min(to, count)};
}

}  // namespace

long CDrawTechKLine::GetMaxMinPrice(int from, int to, long max, ZetDrawData& min) {
  const BarRange r = Clip(BarsOf(m_pDay, m_pAnalysis), m_nHoriPoints, from, to);
  bool found = false;
  long lo = kNoPrice;
  for (int i = r.from; i < r.to; ++i) {
    const StockDay& d = r.days[i];
    if (!ValidBar(d)) continue;
    // The caller's maximum carries over: an indicator widens its range range by range.
    if (d.m_lMaxPrice > max) max = d.m_lMaxPrice;
    lo = std::min<long>(lo, d.m_lMinPrice);
    found = true;
  }
  min.m_dData = found ? static_cast<double>(lo) : 0.0;
  return found ? max : 0;
}

void CDrawTechKLine::GetMaxMinPrice(int from, int to, CDispMaxMinValue& min, CDispMaxMinValue& max,
                                    CKLineChartParam* param) {
  min.Empty();
  max.Empty();
  double volume = 0;
  const BarRange r = Clip(BarsOf(m_pDay, m_pAnalysis), m_nHoriPoints, from, to);
  for (int i = r.from; i < r.to; ++i) {
    const StockDay& d = r.days[i];
    if (!ValidBar(d)) continue;
    volume += d.m_lTotal;
    if (max.m_nIndex < 0 || d.m_lMaxPrice > max.m_dValue) {
      max.m_nIndex = i;
      max.m_dValue = d.m_lMaxPrice;
    }
    if (min.m_nIndex < 0 || d.m_lMinPrice < min.m_dValue) {
      min.m_nIndex = i;
      min.m_dValue = d.m_lMinPrice;
    }
  }
  if (param != nullptr) {
    param->m_dVolumeTotal = volume;
    param->ResetRunning();
  }
}

long CDrawTechKLine::GetMaxMinVolume(int from, int to, long max, ZetDrawData& min) {
  const BarRange r = Clip(BarsOf(m_pDay, m_pAnalysis), m_nHoriPoints, from, to);
  bool found = false;
  double lo = 0;
  for (int i = r.from; i < r.to; ++i) {
    const StockDay& d = r.days[i];
    if (!ValidBar(d)) continue;
    const long v = static_cast<long>(d.m_lTotal);
    if (v > max) max = v;
    if (!found || v < lo) lo = static_cast<double>(v);
    found = true;
  }
  min.m_dData = lo;
  return found ? max : 0;
}

long CDrawTechKLine::GetFirstOpenPrice() {
  const BarRange r = Clip(BarsOf(m_pDay, m_pAnalysis), m_nHoriPoints, m_nFirstPoint, GetLastPoint());
  for (int i = r.from; i < r.to; ++i)
    if (ValidBar(r.days[i])) return r.days[i].m_lOpenPrice;
  return kNoPrice;
}

int CDrawTechKLine::CaclUpDownPercent(double& up, double& down, double) {
  up = 0;
  down = 0;
  const long open = GetFirstOpenPrice();
  if (open == kNoPrice || std::fabs(static_cast<double>(open)) <= 0.001) return 0;
  ZetDrawData lo;
  const long hi = GetMaxMinPrice(m_nFirstPoint, GetLastPoint(), 0, lo);
  const double p = static_cast<double>(open);
  up = (hi - p) * 100 / p;
  down = (lo.m_dData - p) * 100 / p;
  return 1;
}
