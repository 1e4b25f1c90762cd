// CDrawTStockTrend: construction, the update of the price series and its range, the scale
// modes a trend page shares among its price figures, the mapping and interval statistics.
#include "DrawTStockTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AnalisysObjData.h"
#include "CutStockTrend.h"
#include "ETFDataGroup.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "intraday_internal.h"

using intraday::kNoValue;

namespace {

// The value of mode 2 before it began; one for the process, as the mode byte is shared by
// every price figure of a page and the page is made again on a page switch.
double g_dSavedScale = 0;
// A flag of its own is needed because 0 is also a possible saved scale.
bool g_bSavedScale = false;

// Largest |value - reference| of the minute records from..to-1 whose price is above 0.
long PriceDistance(const DrawFenShiData* prices, int from, int to, int32_t reference) {
  long distance = 0;
  if (prices == nullptr) return 0;
  for (int i = from; i < to; ++i) {
    const int32_t p = prices[i].m_lNewPrice;
    if (p <= 0 || p == kNoValue) continue;
    distance = std::max(distance, std::labs(static_cast<long>(p) - reference));
  }
  return distance;
}

// Like PriceDistance, but for a plain series. Values at or below 0 and missing ones are passed
// over, and a null series gives 0, which has no effect on the caller's maximum.
long ValueDistance(const int32_t* values, int from, int to, int32_t reference) {
  long distance = 0;
  if (values == nullptr) return 0;
  for (int i = from; i < to; ++i) {
    const int32_t v = values[i];
    if (v <= 0 || v == kNoValue) continue;
    distance = std::max(distance, std::labs(static_cast<long>(v) - reference));
  }
  return distance;
}

}  // namespace

CDrawTStockTrend::CDrawTStockTrend() = default;

CDrawTStockTrend::CDrawTStockTrend(const CRect& rect, const CRect& margin, DWORD axisStyle)
    : CDrawTechKLine(rect, margin, -1, 2) {
  m_nAxisMode = 2;
  m_nHoriPoints = 241;
  m_bVisible = 1;
  if (m_pLinear != nullptr) {
    intraday::FrameColours(m_pLinear);
    m_pLinear->AddAxesStyle(axisStyle | 0x4700);
    m_pLinear->m_nYLabelStep = 1;  // a price and a percent on every grid row
  }
  // Within a constructor this call reaches the version of this class, even while a derived figure
  // is being built.
  RecalAxisScalePos();
  SetKqHelpID("[分时走势]");
}

CDrawTStockTrend::~CDrawTStockTrend() = default;

// One static record of hooks serves the whole process. It is returned by reference so that the
// page's code can fill it in, and the methods here test a hook before calling it, since it may be
// unset.
CDrawTStockTrend::PageLink& CDrawTStockTrend::GetPageLink() {
  static PageLink link;
  return link;
}

// The hooks are given the page as a CKqBase, so the parent's class is checked first. Under another
// kind of parent the figure gets null and keeps its own scale.
CKqBase* CDrawTStockTrend::TrendPage() const {
  return m_pParentObj != nullptr && m_pParentObj->IsKindOf(RUNTIME_CLASS(CCutStockTrend)) ? m_pParentObj : nullptr;
}

// Points at the page's shared scale. It holds a value per row in mode 0 and a fraction of the
// reference in modes 1 and 2, so read it together with the mode byte.
double* CDrawTStockTrend::GetUnitValuePtr() {
  CKqBase* page = TrendPage();
  const PageLink& link = GetPageLink();
  return page != nullptr && link.unitValue ? link.unitValue(page) : nullptr;
}

char* CDrawTStockTrend::GetUseSamePtr() {
  CKqBase* page = TrendPage();
  const PageLink& link = GetPageLink();
  return page != nullptr && link.scaleMode ? link.scaleMode(page) : nullptr;
}

// Switches the scale mode. Mode 0 uses the figure's own unit, mode 1 the largest relative half
// range seen on the page, and mode 2 a fixed 0.1, that is 10 % each way. Asking for mode 2 twice
// from mode 1 returns to mode 1: a shared 0.034 is put aside for 0.1, then brought back.
void CDrawTStockTrend::Empty(double* shared, char* mode, int newMode) {
  if (shared == nullptr || mode == nullptr) return;
  if (newMode == 2 && *mode == 1) {
    *mode = 2;
    // The value has to be saved before the shared one is overwritten with 0.1.
    g_dSavedScale = *shared;
    g_bSavedScale = true;
    *shared = 0.1;
    return;
  }
  // This test must come before the one for mode 2 below, which would end in mode 0 and lose the
  // way back to mode 1.
  if (newMode == 2 && g_bSavedScale) {
    *mode = 1;
    *shared = g_dSavedScale;
    g_bSavedScale = false;
    g_dSavedScale = 0;
    return;
  }
  // Mode 2 without such a return goes to mode 0, even if newMode is 1.
  if (*mode == 2) {
    *mode = 0;
    *shared = 0;
    return;
  }
  *mode = static_cast<char>(newMode);
  *shared = newMode == 2 ? 0.1 : 0;
}

int CDrawTStockTrend::DrawnPoints() const {
  const int first = m_nFirstPoint;
  return intraday::VisiblePoints(first, m_nHoriPoints, m_nHoriCellNum, m_nCount);
}

// With a reference of 1000, HalfCells() 4 and a unit of 12.5 the axis runs from 950 to 1050.
void CDrawTStockTrend::AxisRange(double unit, bool round, long& minimum, long& maximum) const {
  // The same whole distance on both sides: the middle row is the previous close itself,
  // and reads 0.00 % on the percent axis.
  const long half = KqSaturateInt(HalfCells() * unit + (round ? 0.5 : 0));
  minimum = static_cast<long>(m_lReference) - half;
  maximum = static_cast<long>(m_lReference) + half;
}

double CDrawTStockTrend::DrawUnit() {
  const char* mode = GetUseSamePtr();
  const double* shared = GetUnitValuePtr();
  if (mode != nullptr && *mode != 0 && shared != nullptr && HalfCells() > 0)
    return m_lReference * *shared / HalfCells();
  return m_dUnitValue;
}

// start is the first changed point. The result is left in m_rcInvalid, and the caller passes the
// figure to the view.
void CDrawTStockTrend::InvalidateFrom(int start, bool scaleChanged, bool referenceChanged) {
  if (m_pLinear == nullptr) return;
  // A new scale moves every line and relabels both axes: the whole figure.
  CRect rect = scaleChanged ? m_rcDraw : m_pLinear->GetChartRect();
  // The line runs on from the previous last point: nothing left of it changes while the
  // scale stays, so a push repaints only the new tail, not the whole day.
  const int cell = start - 1 - m_nFirstPoint;
  // With start 120 and a first visible point of 0 the repaint begins at cell 119. If that cell is
  // not on screen, the whole chart is taken.
  if (!scaleChanged && start > 0 && m_pMinutePos != nullptr && cell >= 0 && cell < m_nHoriCellNum)
    rect.left = std::max<LONG>(rect.left, KqSaturateInt(m_pMinutePos[cell].m_fX) - 1);
  // A rectangle's right and bottom edges lie outside it, so one more pixel takes in the border
  // lines.
  rect.right += 1;
  rect.bottom += 1;
  if (referenceChanged) rect.top = 0;
  m_rcInvalid = rect;
}

// Takes over the series, finds the half range about the previous close, derives the unit, marks
// the area to repaint and last brings the page's shared scale up to date. Later steps use the
// results of earlier ones, so the order matters.
void CDrawTStockTrend::OnUpdate(void* p, double* shared, CKqView* view, StockUserInfo*) {
  auto* data = static_cast<FenShiUpdateData*>(p);
  if (data == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (data->m_nCount <= 0) {
    m_lHalfRange = 0;
    m_dUnitValue = 0;
    m_lReference = 0;
    m_nCount = 0;
    m_pPrice = nullptr;
    m_pAverage = nullptr;
    m_pETF = nullptr;
    // Clearing the shared scale matters in mode 1, where it otherwise only grows, through
    // std::max.
    if (shared != nullptr) *shared = 0;
    return;
  }

  m_pPrice = static_cast<DrawFenShiData*>(data->Series(0));
  m_pAverage = static_cast<int32_t*>(data->Series(1));
  m_pETF = static_cast<ETFDataGroup*>(data->Series(2));
  // Series 3 is used as a flag alone: if it is there, the average line may widen the range.
  const bool averageInRange = data->Series(3) != nullptr;
  // The previous values are kept so that InvalidateFrom can be told whether the scale or the
  // reference moved.
  const int32_t oldReference = m_lReference;
  const int32_t oldHalf = m_lHalfRange;
  const double oldUnit = m_dUnitValue;
  m_lReference = data->m_lReference;
  const int previousCount = m_nCount;
  m_nCount = data->m_nCount;
  const int32_t ref = m_lReference;
  const int from = intraday::ChangedFrom(data->m_nStart, m_nCount, previousCount);
  const int to = m_nCount;
  const int32_t high = data->m_lHigh;
  const int32_t low = data->m_lLow;

  // The smallest half range: one price tick a grid row, so a flat day does not blow one
  // tick up to the whole height.
  long minHalf = 0;
  if (m_nDeciam > 0) {
    // With a divisor of 1000 and 2 decimals a tick is 10, so HalfCells() 4 gives a smallest half
    // range of 40. The reference is added before the conversion to a whole number and taken off
    // afterwards.
    const double tick = m_nDivide / std::pow(10.0, m_nDeciam);
    minHalf = KqSaturateInt(tick * HalfCells() + ref + 0.5) - ref;
  }

  long half = m_lHalfRange;
  if (m_pETF != nullptr) {
    // With fund lines the half range starts from the day's high and low, not from its earlier
    // value.
    half = (high >= 1 && low >= 1) ? std::max<long>(high - ref, ref - low) : 0;
    for (POSITION pos = m_pETF->GetStartPosition(); pos != nullptr;) {
      WORD kind = 0;
      ETFData* line = nullptr;
      m_pETF->GetNextAssoc(pos, kind, line);
      if (line == nullptr || line->m_pValues == nullptr) continue;
      // The limits start reversed so that the first real value replaces both. A line can be
      // shorter than the price series, hence the bound by its own length.
      long top = -2147483647L - 1, bottom = 2147483647L;
      if (intraday::Extremes(line->m_pValues, from, std::min(to, line->m_nLength), top, bottom) && top - ref > half)
        half = top - ref;
    }
  } else {
    // A flat day takes the distance of the scanned prices alone. With a high and a low the larger
    // of their distances counts too: reference 1000, high 1030 and low 980 give at least 30. If
    // either is missing, the old half range and the prices decide.
    const long distance = PriceDistance(m_pPrice, from, to, ref);
    const bool flatDay = high == low && high != 0;
    if (flatDay) {
      half = distance;
    } else if (high != 0 && low != 0) {
      half = std::max({half, std::max<long>(high - ref, ref - low), distance});
    } else {
      half = std::max(half, distance);
    }
    // The average is considered where high and low do not settle the range.
    if ((flatDay || high == 0 || low == 0) && averageInRange)
      half = std::max(half, ValueDistance(m_pAverage, from, to, ref));
  }
  half = std::max(half, minHalf);
  m_lHalfRange = KqSaturateInt(static_cast<double>(half));
  // The half range covers half the rows, hence the factor 2: 40 over 8 rows is 10 a row.
  m_dUnitValue = m_nVertCellNum > 0 ? 2.0 * m_lHalfRange / m_nVertCellNum : 0;

  const bool referenceChanged = oldReference != ref;
  InvalidateFrom(from, referenceChanged || oldHalf != m_lHalfRange || oldUnit != m_dUnitValue, referenceChanged);

  char* mode = GetUseSamePtr();
  if (shared != nullptr) {
    // Mode 0 publishes this figure's unit, mode 1 raises the common fraction if this figure needs
    // more, and mode 2 holds it at 0.1.
    if (mode == nullptr || *mode == 0) {
      *shared = m_dUnitValue;
    } else if (*mode == 1) {
      if (ref != 0) {
        // A half range of 30 on a reference of 1000 is 0.03. Taking the larger value lets figures
        // with different prices share one percent axis: a shared 0.05 stays 0.05.
        const double relative =
            (KqSaturateInt(HalfCells() * m_dUnitValue + ref + 0.5) - static_cast<double>(ref)) / ref;
        *shared = std::max(relative, *shared);
      }
    } else if (*mode == 2) {
      *shared = 0.1;
    }
  }
  if (view != nullptr) view->InvalObject(this);
}

// A new row count changes the unit but not the half range. The shared scale then follows the same
// mode rules as in OnUpdate.
void CDrawTStockTrend::RecalAxisScalePos() {
  CDrawTechKLine::RecalAxisScalePos();
  if (m_nVertCellNum <= 0) return;
  m_dUnitValue = 2.0 * m_lHalfRange / m_nVertCellNum;
  double* shared = GetUnitValuePtr();
  if (shared == nullptr) return;
  const char* mode = GetUseSamePtr();
  if (mode == nullptr || *mode == 0) {
    *shared = m_dUnitValue;
  } else if (*mode == 1 && m_lReference != 0) {
    const double relative =
        (KqSaturateInt(HalfCells() * m_dUnitValue + m_lReference + 0.5) - static_cast<double>(m_lReference)) /
        m_lReference;
    *shared = std::max(relative, *shared);
  } else if (*mode == 2) {
    *shared = 0.1;
  }
}

// With set 0 the figure writes its scale into param; otherwise it takes the scale from there and
// repaints. A field equal to kSameNoValue leaves the figure's own value alone. The result is 0 for
// a null param alone.
int CDrawTStockTrend::SameUpdate(ZetSameParam* param, int set) {
  if (param == nullptr) return 0;
  if (set == 0) {
    param->m_dUnitValue = m_dUnitValue;
    param->m_lHalfRange = m_lHalfRange;
    param->m_lReference = m_lReference;
    return 1;
  }
  if (param->m_dUnitValue != ZetSameParam::kSameNoValue) m_dUnitValue = param->m_dUnitValue;
  if (param->m_lHalfRange != ZetSameParam::kSameNoValue) m_lHalfRange = param->m_lHalfRange;
  if (param->m_lReference != ZetSameParam::kSameNoValue) m_lReference = param->m_lReference;
  if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
  return 1;
}

// The value limits are renewed from the current unit before the base converts the point, so a
// changed scale does not leave old limits in use.
CDoublePoint CDrawTStockTrend::DocToValue(CPoint point, DrawLineParam* param) {
  long minimum = 0, maximum = 0;
  AxisRange(m_dUnitValue, true, minimum, maximum);
  m_dMinValue.m_dData = minimum;
  m_dMaxValue.m_dData = maximum;
  return CKqMinuteFigure::DocToValue(point, param);
}

// The base supplies x, and y is worked out here over the chart rectangle.
CPoint CDrawTStockTrend::ValueToDoc(CDoublePoint point, DrawLineParam* param) {
  long minimum = 0, maximum = 0;
  AxisRange(m_dUnitValue, true, minimum, maximum);
  m_dMinValue.m_dData = minimum;
  m_dMaxValue.m_dData = maximum;
  CPoint out = CKqMinuteFigure::ValueToDoc(point, param);
  // Heights over the chart the lines are drawn in, as DocToValue reads them back: a line
  // drawn at a price stays at that price.
  const CRect chart = m_pLinear != nullptr ? m_pLinear->GetChartRect() : m_rcDraw;
  // With an axis from 900 to 1100 and a chart 400 high, the price 1000 lies 200 above the bottom.
  // Equal limits would divide by 0, so the base's y is kept then.
  if (maximum != minimum)
    out.y = chart.bottom - KqSaturateInt((point.y - minimum) * chart.Height() / static_cast<double>(maximum - minimum));
  return out;
}

// An inexact lookup with a known cell width goes to CKqMinuteFigure, other lookups to
// CDrawTechKLine. Without minute positions the answer is -1.
int CDrawTStockTrend::GetHoriPos(CPoint point, int exact) {
  if (m_pMinutePos == nullptr) return -1;
  if (exact == 0 && m_fCellWidth > 0) return CKqMinuteFigure::GetHoriPos(point, exact);
  return CDrawTechKLine::GetHoriPos(point, exact);
}

// The base must set the new size first, as the overlays are given the chart rectangle that results
// from it.
void CDrawTStockTrend::SetSize(CRect rect) {
  CDrawTechKLine::SetSize(rect);
  CKqBase* page = TrendPage();
  const PageLink& link = GetPageLink();
  if (page != nullptr && link.resizeOverlays && m_pLinear != nullptr) link.resizeOverlays(page, m_pLinear->GetChartRect());
}

CString CDrawTStockTrend::GetKqHelpID(CPoint point) {
  if (m_pParentObj != nullptr && m_pParentObj->IsStyle(0x400000)) return "[TICK图]";
  return CKqHelpID::GetKqHelpID(point);
}

// ---- interval statistics ------------------------------------------------------------------

namespace {

// The point of a time (hhmm) in the instrument's sessions: exact, else -1 with the nearest
// point before it (or -1) in nearest.
int PointOfTime(short market, int points, long time, int& nearest) {
  nearest = -1;
  for (int i = 0; i < points; ++i) {
    const long t = CKqBourseInfo::GetTimeByPos(market, i);
    if (t < 0) continue;
    if (t == time) return i;
    // The last earlier point wins. If the sessions break between 1130 and 1301, asking for 1200
    // leaves the point of 1130 in nearest.
    if (t < time) nearest = i;
  }
  return -1;
}

}  // namespace

// Fills data with the figures of an interval, given either by the zoom selection or by two times.
// The returns of 0 come before the first write, so data is then unchanged.
int CDrawTStockTrend::GetInterzoneData(InterzoneData* data) {
  if (data == nullptr || m_pPrice == nullptr || m_nCount <= 0) return 0;
  const int limit = std::min(m_nHoriPoints, m_nFirstPoint + m_nHoriCellNum);
  int start = 0;
  int end = 0;
  int count = 0;
  // Both dates at -1 mean the interval comes from the zoom operands, width first and right end
  // second. A width of 30 and an end of 99 give end 101, start 71 and a count of min(30, 31) = 30.
  if (data->m_lBeginDate == -1 && data->m_lEndDate == -1) {
    const double width = m_zoomData.m_op1.f;
    end = static_cast<int>(m_zoomData.m_op2.f + 2);
    start = static_cast<int>(end - width);
    if (start >= limit) return 0;
    start = std::max(start, 0);
    if (end >= limit) end = limit - 1;
    count = std::min(static_cast<int>(width), end - start + 1);
  } else {
    if (data->m_lEndDate < data->m_lBeginDate) return 0;
    const short market = m_pStock != nullptr ? m_pStock->m_stockCode.m_marketType : 0;
    int nearest = -1;
    end = PointOfTime(market, m_nHoriPoints, data->m_lEndDate, nearest);
    // A time that matches no point falls back to the nearest earlier one. If there is none, the
    // end becomes the last visible point and the start becomes 0.
    if (end < 0) end = nearest >= 0 ? nearest : limit - 1;
    // PointOfTime resets nearest on entry, so the result for the end time does not carry over to
    // the start.
    start = PointOfTime(market, m_nHoriPoints, data->m_lBeginDate, nearest);
    if (start < 0) start = nearest >= 0 ? nearest : 0;
    if (start >= limit) return 0;
    if (end >= limit) end = limit - 1;
    count = end - start + 1;
  }
  if (count < 1) return 0;
  // Only the points the page has given can be read.
  count = std::min(count, m_nCount - start);
  if (count < 1) return 0;

  // The record is cleared so that no old figures survive, but the caller's dates and reserved
  // bytes are put back.
  const InterzoneData keep = *data;
  *data = InterzoneData();
  data->m_lBeginDate = keep.m_lBeginDate;
  data->m_lEndDate = keep.m_lEndDate;
  std::memcpy(data->m_lReserved, keep.m_lReserved, sizeof data->m_lReserved);
  data->m_nCount = count;
  // The first 8 bytes of the stock code are split over two fields, 4 bytes each, so the layout of
  // that structure matters here.
  if (m_pStock != nullptr) std::memcpy(&data->m_lCode, &m_pStock->m_stockCode, 4);
  if (m_pStock != nullptr) std::memcpy(&data->m_lWord, reinterpret_cast<const char*>(&m_pStock->m_stockCode) + 4, 4);
  data->m_lFirstOpen = m_pPrice[start].m_lNewPrice;
  // The reversed limits also serve as a mark: if no valid price turns up, high stays below low and
  // both results become 0.
  long high = -2147483647L - 1, low = 2147483647L;
  for (int i = start; i < start + count; ++i) {
    const int32_t p = m_pPrice[i].m_lNewPrice;
    if (p == kNoValue || p <= 0) continue;
    high = std::max<long>(high, p);
    low = std::min<long>(low, p);
  }
  data->m_lHigh = high < low ? 0 : high;
  data->m_lLow = high < low ? 0 : low;
  data->m_lLastClose = m_pPrice[start + count - 1].m_lNewPrice;
  // The close before the interval is the price of the preceding point. At the start of the day it
  // is the stock's previous close or, without a stock, the first price.
  if (start > 0)
    data->m_lPrevClose = m_pPrice[start - 1].m_lNewPrice;
  else
    data->m_lPrevClose = m_pStock != nullptr ? m_pStock->m_prevClose : m_pPrice[0].m_lNewPrice;
  return 1;
}
