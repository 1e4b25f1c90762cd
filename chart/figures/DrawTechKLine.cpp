// CDrawTechKLine: construction, defaults, the layout pass, the vertical range and the
// mapping between pixels and bars.
#include "DrawTechKLine.h"

#include <algorithm>
#include <cmath>

#include "DrawTechKLine_indicator.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"

// Indexed by zoom level. Entry 0 holds the fit-all marker instead of a step of the 1, 2, 3 series,
// so it can't be read as a plain width. The table is static and writable, so a change made through
// one figure shows in the others.
float CDrawTechKLine::g_fKLineWidth[klinelayout::kZoomLevels] = {
    klinelayout::kFitAllWidth, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 40, 50, 60, 70, 80};
float CDrawTechKLine::g_fMultiChartWidth[klinelayout::kZoomLevels] = {20,  30,  40,  50,  60,  70,  80,  90, 100,
                                                                      110, 120, 123, 140, 150, 160, 170, 180};
CPoint CDrawTechKLine::m_ptMouseRDown;

namespace {

// Options of the daily chart, as style bits of the chart settings.
constexpr int64_t kOptRightZoom = 0x20;      // zoom keeps the newest bar on the right
constexpr int64_t kOptFromBottom = 0x40;     // a fixed vertical range grows from the bottom
constexpr int64_t kOptRightAxis = 0x100000;  // the value axis on the right

// The union of the two masks below (0x40040 | 0x10010), so removing it clears whichever side was
// set before.
constexpr DWORD kAxesSides = 0x50050;
constexpr DWORD kAxesRight = 0x40040;
constexpr DWORD kAxesLeft = 0x10010;

// Gives 0 or 1. Without a settings object each option reads as off, so callers need no null test.
int Option(int64_t bit) {
  CPublicData* data = GetZetPublicData();
  return data != nullptr && data->IsStyle(bit) != 0;
}

// Points per time mark of an intraday chart by market type.
int PointsPerMarkOf(short type) {
  // The mask drops the low four bits, so 0x4000 to 0x400F match.
  if ((type & 0xFFF0) == 0x4000) return 120;
  // The type is a signed short: values below -0x7000 are the bit patterns 0x8000 to 0x8FFF. The
  // unsigned cast keeps the sign out of the shift when the top digit is compared with 5.
  if (type < -0x7000 || ((static_cast<uint16_t>(type) >> 12) == 0x5)) return 240;
  return 30;
}

// The caller owns the array and must free it with delete[]. An empty vector gives null, which the
// mapping methods test for as "no positions".
template <class T>
T* CopyOut(const std::vector<T>& from) {
  if (from.empty()) return nullptr;
  T* out = new T[from.size()];
  std::copy(from.begin(), from.end(), out);
  return out;
}

}  // namespace

// Reads the current table, fills in four entries and writes it back, so entries set elsewhere
// survive.
void InstallKLineAccess() {
  GraphicsFigureAccess access = CGraphics::GetFigureAccess();
  access.kLine = [](CKqBase* object) -> CDrawTechKLine* {
    // The kind test is what makes the static_cast valid; null or another kind of object gives
    // null.
    return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawTechKLine)) ? static_cast<CDrawTechKLine*>(object)
                                                                                 : nullptr;
  };
  access.techObj = [](CKqBase* object) -> CTechAnalysisObj* {
    // A lambda without captures fits a plain function slot, so the figure is looked up through the
    // installed table, which holds kLine by the time this can be called.
    CDrawTechKLine* figure = CGraphics::GetFigureAccess().kLine(object);
    return figure != nullptr ? figure->GetTechAnaObj() : nullptr;
  };
  access.maxMin = [](CKqBase* object, int which) -> CDispMaxMinValue* {
    CDrawTechKLine* figure = CGraphics::GetFigureAccess().kLine(object);
    CTechAnalysisObj* obj = figure != nullptr ? figure->GetTechAnaObj() : nullptr;
    if (obj == nullptr) return nullptr;
    return which != 0 ? obj->GetCurMaxValue() : obj->GetCurMinValue();
  };
  // The candle colours follow the figure's own rule (a doji against the previous close).
  access.isUp = [](CKqBase* object, int index) -> int {
    CDrawTechKLine* figure = CGraphics::GetFigureAccess().kLine(object);
    return figure != nullptr ? figure->IsUp(index) : 0;
  };
  CGraphics::SetFigureAccess(access);
}

// ---- construction -------------------------------------------------------------------------

CDrawTechKLine::CDrawTechKLine() = default;

CDrawTechKLine::CDrawTechKLine(const CRect& rect, const CRect& margin, CString name, int zoomIndex,
                               CDrawTechKLine* other, CExpression* expression)
    : CKqMinuteFigure(rect, margin) {
  // Must precede Default, which reads the draw type to decide between the intraday set-up and
  // building an indicator.
  AddKLineDrawType(KLINE_DRAW_AXIS_SIDE);
  Default(name, zoomIndex, other, expression);
}

CDrawTechKLine::CDrawTechKLine(const CRect& rect, const CRect& margin, int mode, int zoomIndex)
    : CKqMinuteFigure(rect, margin) {
  AddKLineDrawType(mode == -1 ? KLINE_DRAW_INTRADAY : KLINE_DRAW_AXIS_SIDE);
  Default(CString(), zoomIndex, nullptr, nullptr);
}

// Does not run Default, so no indicator is made here and the title strip is not taken off the
// drawing rectangle.
CDrawTechKLine::CDrawTechKLine(int) : CKqMinuteFigure(CRect(), CRect()) {
  AddKLineDrawType(KLINE_DRAW_MOVE_COST);
  m_nVertCellHeight = 36;
}

CDrawTechKLine::~CDrawTechKLine() {
  delete m_pTechObj;
  m_pTechObj = nullptr;
}

BOOL CDrawTechKLine::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CDrawTechKLine)); }

// Lowers m_rcDraw.top by 14 on each run for a non-intraday figure, so a second call on the same
// figure would shrink the drawing area again.
void CDrawTechKLine::Default(CString name, int zoomIndex, CDrawTechKLine* other, CExpression* expression) {
  m_pDay = nullptr;
  m_nHoriPoints = 0;
  // The range starts inside out, maximum lowest and minimum highest, so the first real values
  // compared with it replace both ends. MakeIndicator overwrites it when an indicator is made.
  m_dMaxValue.m_dData = -2147483648.0;
  m_dMinValue.m_dData = 2147483647.0;
  m_nVertCellNum = 0;
  m_dUnitValue = 0;
  m_nFixedVertNum = 0;

  delete m_pTechObj;
  m_pTechObj = nullptr;
  if (IsKLineDrawType(KLINE_DRAW_INTRADAY)) {
    m_nZoomIndex = 0;
  } else {
    m_nVertCellHeight = 54;
    MakeIndicator(name, expression);
    m_rcDraw.top += 14;  // the title line
  }

  // The other figure's first bar is only carried as pending: OnUpdate scrolls there once enough
  // bars have arrived. With no other figure, -1 means nothing is pending and the newest bars are
  // shown.
  if (other != nullptr) {
    m_nCurrentPoint = other->m_nCurrentPoint;
    m_nPrevCurrentPoint = other->m_nPrevCurrentPoint;
    m_nPendingFirst = other->m_nPendingFirst;
  } else {
    m_nPendingFirst = -1;
    m_nFirstPoint = 0;
  }
  m_pAnalysis = nullptr;
  SetHoriCellWidth(zoomIndex, nullptr, other, -1);
}

// The figure owns the indicator made here and deletes it in the destructor. If none is made, the
// range and cell count stay as Default left them.
void CDrawTechKLine::MakeIndicator(CString name, CExpression* expression) {
  m_pTechObj = kline_indicator::Make(name, expression, this);
  if (m_pTechObj == nullptr) return;
  ZetDrawData minimum;
  ZetDrawData maximum;
  kline_indicator::Range(m_pTechObj, minimum, maximum);
  m_dMinValue = minimum;
  m_dMaxValue = maximum;
  const int cells = kline_indicator::PreferredCells(m_pTechObj);
  // A preference of zero or less means no preference, and the current count stands.
  if (cells > 0) m_nVertCellNum = cells;
}

// ---- accessors ----------------------------------------------------------------------------

int CDrawTechKLine::GetLastPoint() const { return std::min(m_nHoriPoints, m_nFirstPoint + m_nHoriCellNum); }

int CDrawTechKLine::GetDayCount() const { return m_nHoriPoints; }

// The end is exclusive: with first bar 100, 50 cells and 120 bars, GetLastPoint is min(120, 150) =
// 120, so index 120 gives -1 while 119 has a position.
float CDrawTechKLine::GetDataPos(int index) {
  if (index < m_nFirstPoint || index >= GetLastPoint()) return -1;
  return GetMinutePos(index - m_nFirstPoint);
}

// ---- layout -------------------------------------------------------------------------------

CRect CDrawTechKLine::MeasureMargins() {
  CRect report(0, 0, 0, 0);
  CKqView* view = m_pParentView;
  CWnd* wnd = view != nullptr ? view->GetSelfWnd() : nullptr;
  CDC dc;
  // Text is measured on a memory DC in the view's mapping: a window DC would cost a
  // surface look-up for no drawing.
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr && dc.CreateCompatibleDC(nullptr)) {
    // The view's mapping must be on the DC before measuring, or text sizes would come out in other
    // units than the chart's.
    view->OnPrepareDC(&dc, nullptr);
    m_pLinear->GetMargin(report, m_nKLineDrawType, &dc);
  } else {
    m_pLinear->GetMargin(report, m_nKLineDrawType, nullptr);
  }
  return report;
}

// Tests m_pLinear before calling MeasureMargins, which uses it unchecked. Without a scale the
// whole drawing rectangle is the chart.
CRect CDrawTechKLine::ChartArea(int heightFactor) {
  if (m_pLinear == nullptr) return m_rcDraw;
  const CRect report = MeasureMargins();
  // Grid cells follow the measured top margin: a factor of 3 and a top of 18 give 54. An indicator
  // that is the price line keeps its own cell height.
  if (m_pTechObj == nullptr || !kline_indicator::IsPriceLine(m_pTechObj)) m_nVertCellHeight = heightFactor * report.top;
  // A copy, so that the figure's own rectangle can't be altered by the call.
  RECT draw = m_rcDraw;
  m_pLinear->RecalcRects(draw);
  return m_pLinear->GetChartRect();
}

// Frees the old positions, so a pointer to m_pMinutePos must not be kept across a layout pass. A
// layout without points leaves it null.
void CDrawTechKLine::StoreHorizontal(const klinelayout::Horizontal& h) {
  m_nHoriCellNum = h.cells;
  m_fCellWidth = h.cell;
  m_fBodyWidth = h.body;
  delete[] m_pMinutePos;
  m_pMinutePos = CopyOut(h.points);
}

// The current cell count and height go in and the settled ones are written back, so each pass
// starts from the result of the one before.
void CDrawTechKLine::StoreVertical(int chartTop, int chartBottom, bool zeroWhenNone) {
  const bool even = IsKLineDrawType(KLINE_DRAW_INTRADAY) && m_nAxisMode == 2;
  const klinelayout::Vertical v = klinelayout::VerticalCells(chartBottom - chartTop, m_nFixedVertNum, m_nVertCellNum,
                                                             m_nVertCellHeight, even, zeroWhenNone);
  m_nVertCellNum = v.count;
  m_nVertCellHeight = v.height;
  delete[] m_pVertPos;
  // Needs the count stored just above; with the old one the rows would not match the grid.
  m_pVertPos = CopyOut(klinelayout::GridRows(chartTop, chartBottom, m_nVertCellNum));
}

// Runs after StoreVertical, because it passes on the vertical cell count. Intraday figures leave
// before the margin and grid colour steps.
void CDrawTechKLine::FeedScale(const CRect& chart) {
  if (m_pLinear == nullptr) return;
  m_pLinear->SetRange(0, 0, chart.Width(), chart.Height());
  RECT draw = m_rcDraw;
  m_pLinear->RecalcRects(draw);
  m_pLinear->SetXNumOfTicks(m_nHourNum);
  m_pLinear->SetYNumOfTicks(m_nVertCellNum);
  if (IsKLineDrawType(KLINE_DRAW_INTRADAY)) return;
  CMarginParam* margin = m_pLinear->GetMargin(0);
  if (margin != nullptr) margin->m_nSecond = margin->m_nThird = margin->m_nCur;
  CPublicData* data = GetZetPublicData();
  if (data != nullptr) m_pLinear->SetGridColor(data->GetColorEntry(88), data->GetColorEntry(87));
}

void CDrawTechKLine::RecalAxisScalePos() {
  // Both pointers are cleared at once because the early returns below would otherwise leave them
  // pointing at freed memory.
  delete[] m_pHourPos;
  m_pHourPos = nullptr;
  delete[] m_pMinutePos;
  m_pMinutePos = nullptr;
  m_nHourNum = 0;
  const bool intraday = IsKLineDrawType(KLINE_DRAW_INTRADAY) != 0;

  if (!intraday && m_pLinear != nullptr) {
    // The old side is removed before the new one is added; otherwise switching the axis option
    // would leave both sides on.
    m_pLinear->RemoveAxesStyle(kAxesSides);
    if (IsKLineDrawType(KLINE_DRAW_AXIS_SIDE)) m_pLinear->AddAxesStyle(Option(kOptRightAxis) ? kAxesRight : kAxesLeft);
  }
  const CRect chart = ChartArea();

  int pointsPerMark = 0;
  if (intraday) {
    // Nothing to spread: the pass stops with no positions and no time marks, and the vertical grid
    // stays as it was.
    if (m_nHoriPoints <= 0) {
      m_nHoriCellNum = 0;
      m_fCellWidth = 0;
      return;
    }
    // The intraday cell width stays as the zoom set it (0): the points are spread instead.
    const float cell = m_fCellWidth;
    StoreHorizontal(klinelayout::LayoutIntraday(chart.left, chart.right, m_nHoriPoints));
    m_fCellWidth = cell;
    m_fBodyWidth = 0;
    std::vector<int> marks;
    StockUserInfo* stock = m_pParentView != nullptr ? m_pParentView->GetStock() : nullptr;
    if (stock != nullptr) {
      const short type = stock->m_stockCode.m_marketType;
      for (int i = 0; i < m_nHoriPoints; ++i) {
        const long hhmm = CKqBourseInfo::GetTimeByPos(type, i);
        // The time is read as hours and minutes in one number: 1030 % 100 = 30. A negative time
        // becomes -1, which matches neither the hour nor the half hour.
        const int minute = hhmm >= 0 ? static_cast<int>(hhmm % 100) : -1;
        // Half hours are marked only below 482 points, which keeps longer sessions from crowding
        // the axis. The last point of a session is marked whatever its minute.
        if (minute == 0 || (minute == 30 && m_nHoriPoints < 482) || CKqBourseInfo::IsLastOfSession(type, i))
          marks.push_back(i);
      }
      if (m_pLinear != nullptr) m_pLinear->SetXAxisPoints(std::vector<int32_t>(marks.begin(), marks.end()), m_nHoriPoints);
      // The average spacing: 240 cells with 8 marks give 30. With no marks, the market type
      // supplies the figure and the division by zero is avoided.
      pointsPerMark = marks.empty() ? PointsPerMarkOf(type) : m_nHoriCellNum / static_cast<int>(marks.size());
    } else {
      marks = klinelayout::PlainTimeMarks(m_nHoriPoints);
    }
    m_nHourNum = static_cast<int>(marks.size());
    // Two extra slots hold the chart's left and right edges around the marks; m_nHourNum counts
    // the marks alone.
    m_pHourPos = new float[m_nHourNum + 2];
    m_pHourPos[0] = static_cast<float>(chart.left);
    // A mark beyond the laid-out cells is pulled back to the last one, so the read stays inside
    // the array.
    for (int i = 0; i < m_nHourNum; ++i) m_pHourPos[i + 1] = m_pMinutePos[std::min(marks[i], m_nHoriCellNum - 1)].m_fX;
    m_pHourPos[m_nHourNum + 1] = static_cast<float>(chart.right);
    m_nCurrentPoint = 0;
  } else {
    // The bar count comes from the data set, not from m_nHoriPoints.
    const int days = m_pAnalysis != nullptr ? kline_indicator::DayCount(m_pAnalysis) : 0;
    StoreHorizontal(klinelayout::LayoutBars(chart.left, chart.right, m_fCellWidth, m_fBodyWidth, days,
                                            m_pAnalysis != nullptr));
    if (m_nHoriCellNum == 0) return;
  }

  StoreVertical(chart.top, chart.bottom, false);

  // The first bar can be settled only now that the cell count is known. The scroll passes a null
  // view, and it comes before SetXRefParam, which needs the final first bar.
  m_nFirstPoint = klinelayout::FirstPointFor(m_nFirstPoint, m_nCurrentPoint, m_nHoriCellNum, m_nHoriPoints);
  ScrollTo(nullptr, m_nFirstPoint);

  FeedScale(chart);
  if (intraday && pointsPerMark > 0 && m_pLinear != nullptr) m_pLinear->SetXRefParam(m_nFirstPoint, pointsPerMark);
}

// ---- vertical range -----------------------------------------------------------------------

ZetDrawData CDrawTechKLine::GetVerBeginValue() {
  ZetDrawData value;
  if (m_pTechObj == nullptr) return value;
  // The shared percent range comes first, then the main K-line's range for an indicator drawn on
  // the price pane, then the indicator's own.
  if (ZetDrawData minimum, maximum; PercentRange(minimum, maximum)) return minimum;
  if (kline_indicator::OnPricePane(m_pTechObj) && m_pParentObj != nullptr) {
    CKqBase* main = m_pParentObj->GetObj(0x20000);
    // The test against this stops the call from recursing into itself when this figure is the main
    // one.
    if (main != nullptr && main != this && main->IsKindOf(RUNTIME_CLASS(CDrawTechKLine)))
      return static_cast<CDrawTechKLine*>(main)->GetVerBeginValue();
  }
  ZetDrawData minimum;
  ZetDrawData maximum;
  kline_indicator::Range(m_pTechObj, minimum, maximum);
  return minimum;
}

// Must try its sources in the same order as GetVerBeginValue, or the two ends could come from
// different scales.
ZetDrawData CDrawTechKLine::GetVerEndValue() {
  ZetDrawData value;
  if (m_pTechObj == nullptr) return value;
  if (ZetDrawData minimum, maximum; PercentRange(minimum, maximum)) return maximum;
  if (kline_indicator::OnPricePane(m_pTechObj) && m_pParentObj != nullptr) {
    CKqBase* main = m_pParentObj->GetObj(0x20000);
    if (main != nullptr && main != this && main->IsKindOf(RUNTIME_CLASS(CDrawTechKLine)))
      return static_cast<CDrawTechKLine*>(main)->GetVerEndValue();
  }
  ZetDrawData minimum;
  ZetDrawData maximum;
  kline_indicator::Range(m_pTechObj, minimum, maximum);
  return maximum;
}

// False tells the callers to try their next source. It applies only to a price line whose page has
// at least one overlay.
bool CDrawTechKLine::PercentRange(ZetDrawData& minimum, ZetDrawData& maximum) {
  const auto& q = GetPageQuery();
  CCutTechAnalysis* page = m_pAnalysis != nullptr ? m_pAnalysis->m_pPage : nullptr;
  if (m_pTechObj == nullptr || !m_pTechObj->IsPKLine() || m_pParentObj == nullptr || page == nullptr) return false;
  if (!q.overlayCount || q.overlayCount(page) <= 0) return false;
  // Each stock on its own price scale would put prices of 10 and 30 in one pane: one of
  // them clipped. The same percent range about each one's first open lines them up.
  if (m_pParentObj->CalcMaxDownUpPercent() == 0) return false;
  minimum.m_dData = m_pTechObj->GetMinValue(this, m_pParentObj->GetMinPercent());
  maximum.m_dData = m_pTechObj->GetMaxValue(this, m_pParentObj->GetMaxPercent());
  // An empty or inverted range is refused, even though both outputs have been written by then.
  return minimum.m_dData < maximum.m_dData;
}

int CDrawTechKLine::GetVerBeginPos() { return static_cast<int>(m_fVerBeginPos); }
int CDrawTechKLine::GetVerEndPos() { return static_cast<int>(m_fVerEndPos); }

// Returns 0 only without an indicator or chart height. A flat range returns 1 with the positions
// left at zero.
int CDrawTechKLine::CreateVerPos(ZetDrawData minimum, ZetDrawData maximum, jwRefMouseMsg* msg) {
  const CRect chart = GetChartRect();
  if (m_pTechObj == nullptr || chart.Height() == 0) return 0;
  // A fixed-step drag keeps the positions already worked out, so this stands before the resets.
  if (msg != nullptr && msg->m_cCode == MouseDragStepFixed) return 1;
  m_nFixedVertExtent = 0;
  m_fVerBeginPos = 0;
  m_fVerEndPos = 0;
  m_fVerValueOffset = 0;
  const double height = chart.Height();
  // Value per pixel. Range 1000 to 1400 over 200 pixels gives 2. If the indicator's whole range is
  // 800 to 1600, the extent is 400 pixels, the visible part runs from 500 to 700, and the offset
  // is 1000 from the bottom or 1400 from the top.
  m_dUnitValue = (maximum.m_dData - minimum.m_dData) / height;
  if (m_dUnitValue == 0) return 1;
  ZetDrawData whole[2];
  kline_indicator::Range(m_pTechObj, whole[0], whole[1]);
  m_nFixedVertExtent = KqSaturateInt((whole[1].m_dData - whole[0].m_dData) / m_dUnitValue);
  if (m_nFixedVertExtent != 0) {
    m_fVerBeginPos = static_cast<float>(minimum.m_dData / m_dUnitValue);
    m_fVerEndPos = static_cast<float>(height + m_fVerBeginPos);
    m_fVerValueOffset = static_cast<float>((IsFromBottom() ? m_fVerBeginPos : m_fVerEndPos) * m_dUnitValue);
  }
  return 1;
}

void CDrawTechKLine::GetVertValueRange(long& minimum, long& maximum) {
  minimum = KqSaturateInt(m_dMinValue.m_dData);
  maximum = KqSaturateInt(m_dMaxValue.m_dData);
}

// Values outside the range stick to the chart's edge, less the inset, unlike ValueToDoc, which
// lets them run outside.
int CDrawTechKLine::LongToVertPos(double value) {
  const CRect chart = GetChartRect();
  const double range = m_dMaxValue.m_dData - m_dMinValue.m_dData;
  int d = 0;
  // With a 200-pixel chart and range 1000 to 2000, value 1500 lies about 100 pixels above the
  // bottom. A range that reduces to zero as an integer puts the value at the bottom instead of
  // dividing by it.
  if (KqSaturateInt(range) != 0) d = KqSaturateInt(chart.Height() * (value - m_dMinValue.m_dData) / range + 0.5);
  int y = chart.bottom - d;
  y = std::max(y, chart.top + m_nVertInset);
  y = std::min(y, chart.bottom - m_nVertInset);
  return y;
}

// ---- mapping ------------------------------------------------------------------------------

CPoint CDrawTechKLine::ValueToDoc(CDoublePoint point, DrawLineParam* param) {
  // Filled before the flat-range return, so the caller gets the limits even when the point comes
  // back as (-1, -1).
  if (param != nullptr) {
    param->m_nMax = KqSaturateInt(m_dMaxValue.m_dData);
    param->m_nMin = KqSaturateInt(m_dMinValue.m_dData);
  }
  const double range = m_dMaxValue.m_dData - m_dMinValue.m_dData;
  if (range == 0) return CPoint(-1, -1);
  const CRect chart = GetChartRect();
  CPoint out;
  out.y = chart.bottom;
  if (KqSaturateInt(range) != 0) out.y -= KqSaturateInt(chart.Height() * (point.y - m_dMinValue.m_dData) / range);
  // Position of the first cell, the base for x. With x0 = 50, cell width 8 and first bar 100, bar
  // 103.7 is cut to 103 and lands at 74; bar 90 lands at -10, one pixel per bar.
  const double x0 = m_pMinutePos != nullptr ? m_pMinutePos[0].m_fX : 0;
  // A bar before the first visible one lands left of the chart by its distance; the first
  // visible bar itself keeps its cell, so a line anchored there does not jump to the edge.
  if (point.x > 0 && point.x < m_nFirstPoint)
    out.x = KqSaturateInt(point.x - m_nFirstPoint);
  else
    out.x = KqSaturateInt((std::trunc(point.x) - m_nFirstPoint) * m_fCellWidth + x0);
  return out;
}

// With exact 0 the index is plain arithmetic and may lie before the first bar or past the last, so
// the caller must check it. Otherwise the point must hit a cell, or the result is -1.
int CDrawTechKLine::GetHoriPos(CPoint point, int exact) {
  if (m_pMinutePos == nullptr) return -1;
  if (exact == 0) {
    const double w = m_fCellWidth;
    if (w <= 0) return -1;
    // Half a cell is added to pick the nearest position: with the first at 10 and width 8, x = 13
    // gives cell 0 and x = 14 gives cell 1.
    const int b = static_cast<int>(point.x - m_pMinutePos[0].m_fX + w / 2);
    int index = static_cast<int>(b / w);
    // The cast rounds towards zero, so x = 5 in that example (b = -1) would fall in cell 0; the
    // step down makes it -1.
    if (b < 0) --index;
    return index + m_nFirstPoint;
  }
  if (!IsKLineDrawType(KLINE_DRAW_INTRADAY)) {
    const int cell = GetPos(m_pMinutePos, m_fCellWidth, point);
    if (cell < 0) return -1;
    // Cells to the right of the newest bar answer with that bar.
    return std::min(cell + m_nFirstPoint, m_nHoriPoints - 1);
  }
  for (int i = 0; i < m_nHoriCellNum; ++i) {
    const int left = static_cast<int>(m_pMinutePos[i].m_fX - m_fBodyWidth / 2);
    // A cell reaches to the next point, and the last one to the edge of the drawing rectangle. A
    // point left of the first cell matches none.
    const int right = i + 1 < m_nHoriCellNum ? static_cast<int>(m_pMinutePos[i + 1].m_fX) : m_rcDraw.right;
    if (CRect(left, m_rcDraw.top, right, m_rcDraw.bottom).PtInRect(point)) return i + m_nFirstPoint;
  }
  return -1;
}

// An intraday index counts from the start of the data, so the first visible bar is taken off to
// find the cell. Bars out of view give -1.
float CDrawTechKLine::GetMinutePos(int index) {
  if (!IsKLineDrawType(KLINE_DRAW_INTRADAY)) return CKqMinuteFigure::GetMinutePos(index);
  if (m_pMinutePos == nullptr || index < 0 || index >= m_nHoriPoints) return -1;
  const int cell = index - m_nFirstPoint;
  if (cell < 0 || cell >= m_nHoriCellNum) return -1;
  return m_pMinutePos[cell].m_fX;
}

void CDrawTechKLine::GetInvalidRect(int from, int to, CRect& rect) {
  if (!IsKLineDrawType(KLINE_DRAW_INTRADAY)) {
    CKqMinuteFigure::GetInvalidRect(from, to, rect);
    return;
  }
  rect.SetRectEmpty();
  if (m_pMinutePos == nullptr || m_nHoriCellNum <= 0) return;
  const int last = m_nHoriCellNum - 1;
  // Here from and to are cells, not bar indexes. Clamping keeps a range partly off screen inside
  // the array.
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  const int a = static_cast<int>(m_pMinutePos[std::min(from, to)].m_fX);
  const int b = static_cast<int>(m_pMinutePos[std::max(from, to)].m_fX);
  // One pixel is added on each side to cover the line's ends: points at 40.6 and 90.2 give 39 to
  // 91. The two cells may come in either order.
  rect.SetRect(a - 1, m_rcDraw.top, b + 1, m_rcDraw.bottom);
}

// Read from the settings on each call, so a changed option takes effect without rebuilding the
// figure.
int CDrawTechKLine::IsRightZoom() const { return Option(kOptRightZoom); }
int CDrawTechKLine::IsFromBottom() const { return Option(kOptFromBottom); }
