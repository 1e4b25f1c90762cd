// CKqMinuteFigure: construction, placement, the value-range helpers and the pixel-value
// mapping of the intraday form (the K-line figure replaces the mapping with its own).
#include "KqMinuteFigure.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "AnalisysObjData.h"
#include "DrawLine.h"
#include "FinanceData.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"

// Second result of GetPos: the array slot where its scan stopped, while the return value is that
// point's own m_nIndex. After a miss it holds a slot at or past the end; calls turned away at the
// guard leave it untouched.
int g_nFigureProbeIndex = 0;
// SetDivide applies this cap only when its limit argument is non-zero.
signed char g_cFigureDecimalLimit = 3;

namespace {

// Marks an absent value. Being the largest 32-bit integer it would win every maximum search, so
// the range scans below test for it before comparing.
constexpr int32_t kNoValue = 2147483647;
constexpr double kNoValueD = 2147483647.0;
// Start for maximum searches, low enough that an ordinary value replaces it. GetSumValue also uses
// it to mean that nothing has been summed yet.
constexpr double kMaxStart = -2147483648.0;
constexpr short kBackgroundColour = 4;

// A day record's field by value kind; false for a kind outside 1 to 6.
bool DayField(const StockDay& day, int kind, long& value) {
  switch (kind) {
    case FigureValueOpen: value = day.m_lOpenPrice; return true;
    case FigureValueHigh: value = day.m_lMaxPrice; return true;
    case FigureValueLow: value = day.m_lMinPrice; return true;
    case FigureValueClose: value = day.m_lClosePrice; return true;
    case FigureValueVolume: value = static_cast<long>(day.m_lTotal); return true;
    case FigureValueAmount: value = day.m_lMoney; return true;
    default: return false;
  }
}

// The runtime class is checked before the cast, so null or an object of another class gives
// nullptr and the callbacks below fall back to a neutral answer.
CKqMinuteFigure* AsFigure(CKqBase* object) {
  return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)) ? static_cast<CKqMinuteFigure*>(object)
                                                                                 : nullptr;
}

}  // namespace

// Works on a copy of the current access table and replaces four entries before storing it back, so
// entries installed elsewhere survive.
void InstallFigureBaseAccess() {
  GraphicsFigureAccess access = CGraphics::GetFigureAccess();
  access.scaleOf = [](CKqBase* object) -> CGraphics* {
    CKqMinuteFigure* figure = AsFigure(object);
    return figure != nullptr ? figure->GetLinear() : nullptr;
  };
  access.drawType = [](CKqBase* object) -> short {
    CKqMinuteFigure* figure = AsFigure(object);
    return figure != nullptr ? figure->m_nKLineDrawType : 0;
  };
  access.reSize = [](CKqBase* object, const CRect& rect, int mode) {
    if (CKqMinuteFigure* figure = AsFigure(object)) figure->ReSize(rect, figure->GetObjectView(), mode);
  };
  access.explainWidth = [](CKqBase* object) -> int {
    CKqMinuteFigure* figure = AsFigure(object);
    return figure != nullptr ? figure->GetExplainTextWidth() : 0;
  };
  CGraphics::SetFigureAccess(access);
}

// ---- construction -------------------------------------------------------------------------

CKqMinuteFigure::CKqMinuteFigure() {
  // With both ends at the same marker the range is empty, and ValueToDoc answers (-1, -1) until
  // real limits are stored.
  m_dMaxValue.m_dData = kNoValueD;
  m_dMinValue.m_dData = kNoValueD;
}

CKqMinuteFigure::CKqMinuteFigure(const CRect& rect, const CRect& margin)
    : CKqDrawObj(rect), m_rcDraw(DrawRectOf(rect, margin)) {
  AddStyle(KQ_STYLE_NO_HIT);
  m_pLinear = new CKqLinear<float>(this);
  CPublicData* settings = GetZetPublicData();
  // The title takes over the whole background setting and then swaps in its inverted colour, so it
  // stands out against the background. Without settings, or without that entry, m_titleColor keeps
  // its initial state.
  if (ColorProperty* background = settings != nullptr ? settings->GetColorProperty(kBackgroundColour) : nullptr) {
    m_titleColor = *background;
    m_titleColor.m_lColor = background->GetInvertColor();
  }
}

CKqMinuteFigure::~CKqMinuteFigure() {
  // The lines still listed are ours: a page that goes without deleting them first must not
  // leak them. The selection points into the list, so it goes with it.
  m_pSelectedObj = nullptr;
  while (!m_lsDrawObj.IsEmpty()) delete m_lsDrawObj.RemoveHead();
  // The scale is made and deleted as exactly this type (the scale keeps its destructor
  // non-virtual), so deleting it here is sound.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete m_pLinear;
#pragma GCC diagnostic pop
  // The position arrays belong to the figure and must come from new[]; null pointers are fine
  // here.
  delete[] m_pVertPos;
  delete[] m_pHourPos;
  delete[] m_pMinutePos;
  m_zoomData.Destroy();
}

// The margin is four separate insets, not a rectangle: (0, 0, 100, 50) with margin (5, 10, 5, 10)
// gives (5, 10, 95, 40). A right or bottom edge that falls below 0 collapses that axis to zero
// size at 0.
CRect CKqMinuteFigure::DrawRectOf(const CRect& rect, const CRect& margin) {
  CRect r(rect.left + margin.left, rect.top + margin.top, rect.right - margin.right, rect.bottom - margin.bottom);
  if (r.right < 0) r.left = r.right = 0;
  if (r.bottom < 0) r.top = r.bottom = 0;
  return r;
}

BOOL CKqMinuteFigure::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)); }

// ---- placement ----------------------------------------------------------------------------

int CKqMinuteFigure::MoveTo(const CRect& rect, CKqView* view) {
  // The base decides whether the figure moves; on 0 the drawing area and the axis positions stay
  // as they were.
  const int moved = CKqDrawObj::MoveTo(rect, view);
  if (moved == 0) return 0;
  m_rcDraw = DrawRectOf(rect, CRect(0, 0, 0, 0));
  RecalAxisScalePos();
  return moved;
}

// An empty rectangle is not a placement: the axis positions are refreshed where the figure stands,
// mode 2 also invalidates it in the view, and the answer is 1. Otherwise the qualified call runs
// the base placement directly, without going through this class's MoveTo.
int CKqMinuteFigure::ReSize(const CRect& rect, CKqView* view, int mode) {
  if (rect.IsRectEmpty()) {
    RecalAxisScalePos();
    if (mode == 2 && view != nullptr) view->InvalObject(this);
    return 1;
  }
  const int moved = CKqDrawObj::MoveTo(rect, view);
  if (moved != 0) m_rcDraw = DrawRectOf(rect, CRect(0, 0, 0, 0));
  return moved;
}

void CKqMinuteFigure::SetHoriPoints(int points) {
  m_nHoriPoints = points;
  RecalAxisScalePos();
}

void CKqMinuteFigure::SetVertCellHeight(int height) {
  m_nVertCellHeight = height;
  RecalAxisScalePos();
}

void CKqMinuteFigure::SetVertCellNum(int count, int fixed) {
  m_nVertCellNum = count;
  m_nFixedVertNum = fixed;
  // A count of 0 keeps the old height and avoids the division. Integer division drops the
  // remainder: 100 pixels over 3 cells gives 33. The height must be stored before the positions
  // are recalculated.
  if (count != 0) m_nVertCellHeight = (m_rcDraw.bottom - m_rcDraw.top) / count;
  RecalAxisScalePos();
}

// Nothing to recalculate at this level. Callers store their new fields first and call this last,
// an order any replacement depends on.
void CKqMinuteFigure::RecalAxisScalePos() {}

// ---- positions and mapping ----------------------------------------------------------------

float CKqMinuteFigure::GetMinutePos(int index) {
  // -1 stands for "no position", whether the array is absent or the index is outside the cells.
  if (m_pMinutePos == nullptr || index < 0 || index >= m_nHoriCellNum) return -1;
  return m_pMinutePos[index].m_fX;
}

int CKqMinuteFigure::GetHourPos(int index) {
  // Indexes up to and including m_nHourNum + 1 are accepted, so the array must hold m_nHourNum + 2
  // entries.
  if (m_pHourPos == nullptr || index < 0 || index > m_nHourNum + 1) return -1;
  return static_cast<int>(m_pHourPos[index]);
}

// N points have N - 1 gaps, and two pixels of the width are left out: a width of 242 with 121
// points gives 240 / 120 = 2. The answer 0 means there is no usable mapping, which also covers a
// missing position array.
double CKqMinuteFigure::IntradayCellWidth() const {
  if (m_pMinutePos == nullptr || m_nHoriPoints <= 1) return 0;
  return static_cast<double>(m_rcDraw.Width() - 2) / (m_nHoriPoints - 1);
}

// A non-zero exact searches the stored positions and needs the point inside the drawing area,
// vertically too. Zero computes the index from the even cell width, ignores y and sets no upper
// bound, so callers may get an index past the last cell.
int CKqMinuteFigure::GetHoriPos(CPoint point, int exact) {
  if (exact != 0) {
    if (m_pMinutePos == nullptr) return -1;
    int left = m_rcDraw.left;
    for (int i = 0; i < m_nHoriCellNum; ++i) {
      const int x = static_cast<int>(m_pMinutePos[i].m_fX);
      // PtInRect leaves out the right edge, so the extra pixel gives column x to the cell that
      // ends there. With a left edge of 8 and positions 10 and 14, cell 0 takes 8 to 10 and cell 1
      // takes 11 to 14; the shared column 10 goes to the first match.
      const CRect cell(left, m_rcDraw.top, x + 1, m_rcDraw.bottom);
      if (cell.PtInRect(point)) return i;
      left = x;
    }
    return -1;
  }
  const double cell = IntradayCellWidth();
  // A positive width also proves that m_pMinutePos is set, which the next statement relies on.
  if (cell <= 0) return -1;
  const double offset = point.x - m_pMinutePos[0].m_fX;
  const int index = static_cast<int>(offset / cell);
  // The cast truncates towards zero, so a point just left of the first position would share index
  // 0 with the first cell. With cells of 4, an offset of -2 truncates to 0 and becomes -1.
  return offset < 0 ? index - 1 : index;
}

// x becomes a cell index, y a value interpolated up from the chart's bottom: with a range of 10 to
// 20, a bottom of 200 and a height of 100, y = 150 gives 10 * 50 / 100 + 10 = 15. A chart less
// than one pixel high leaves the value at 0. A given param receives the range as saturated
// integers.
CDoublePoint CKqMinuteFigure::DocToValue(CPoint point, DrawLineParam* param) {
  const double max = m_dMaxValue.m_dData;
  const double min = m_dMinValue.m_dData;
  if (param != nullptr) {
    param->m_nMax = KqSaturateInt(max);
    param->m_nMin = KqSaturateInt(min);
  }
  CDoublePoint value(GetHoriPos(point, 0), 0);
  const CRect chart = GetChartRect();
  if (chart.Height() >= 1) value.y = (max - min) * (chart.bottom - point.y) / chart.Height() + min;
  return value;
}

CPoint CKqMinuteFigure::ValueToDoc(CDoublePoint value, DrawLineParam* param) {
  (void)param;
  const double max = m_dMaxValue.m_dData;
  const double min = m_dMinValue.m_dData;
  // Equal limits would divide by zero below, so the point is reported as (-1, -1).
  if (max == min) return CPoint(-1, -1);
  // A range that converts to integer 0 is treated as flat and puts the value on the bottom edge.
  const double d = KqSaturateInt(max - min) != 0 ? (value.y - min) * m_rcDraw.Height() / (max - min) : 0;
  CPoint point(-1, m_rcDraw.bottom - KqSaturateInt(d));
  const double cell = IntradayCellWidth();
  // Half a cell is added so the point lands mid-cell and maps back to the same index: with a first
  // position of 10 and cells of 4, index 3 gives 10 + 12 + 2 = 24, and GetHoriPos computes 14 / 4
  // = 3. Without positions x stays -1.
  if (m_pMinutePos != nullptr && m_nHoriPoints > 1)
    point.x = static_cast<int>(m_pMinutePos[0].m_fX) + KqSaturateInt(cell * value.x + cell * 0.5);
  return point;
}

// The corners are converted separately and not normalised. Values grow upwards, so the top-left
// corner normally carries the larger y.
CDoubleRect CKqMinuteFigure::DocToValue(const CRect& rect, DrawLineParam* param) {
  return CDoubleRect(DocToValue(rect.TopLeft(), param), DocToValue(rect.BottomRight(), param));
}

CRect CKqMinuteFigure::ValueToDoc(const CDoubleRect& rect, DrawLineParam* param) {
  return CRect(ValueToDoc(rect.m_ptTopLeft, param), ValueToDoc(rect.m_ptBottomRight, param));
}

int CKqMinuteFigure::GetPos(DrawPointInfo* points, float width, CPoint& pt) {
  if (points == nullptr || width == 0 || m_nHoriCellNum <= 0) return -1;
  // Starts about a cell before the expected match instead of at 0, which assumes points spaced by
  // width. With a first point at 10, a width of 4 and x = 31, the scan starts at 4 (position 26,
  // too far) and matches slot 5 at 30, within half a width.
  int i = static_cast<int>((pt.x - points[0].m_fX - 1) / width - 1);
  if (i < 0) i = 0;
  for (; i < m_nHoriCellNum; ++i) {
    if (std::fabs(points[i].m_fX - static_cast<float>(pt.x)) <= width / 2) {
      g_nFigureProbeIndex = i;
      return points[i].m_nIndex;
    }
  }
  g_nFigureProbeIndex = i;
  return -1;
}

void CKqMinuteFigure::GetInvalidRect(int from, int to, CRect& rect) {
  // A positive to is one past the last cell: 3 to 6 covers cells 3 to 5. The two ends may come in
  // either order; the strip is widened by a pixel on each side and then cut to the drawing area.
  if (to > 0) --to;
  const int left = static_cast<int>(GetMinutePos(from < to ? from : to)) - 1;
  const int right = static_cast<int>(GetMinutePos(from < to ? to : from)) + 1;
  rect.SetRect(left, m_rcDraw.top, right, m_rcDraw.bottom);
  rect.IntersectRect(rect, m_rcDraw);
}

CRect CKqMinuteFigure::GetChartRect() { return m_pLinear != nullptr ? m_pLinear->GetChartRect() : CRect(); }

int CKqMinuteFigure::GetMouseClipRect(RECT* rect, CPoint pt) {
  (void)pt;
  CKqView* view = GetObjectView();
  HWND hwnd = view != nullptr ? view->GethWnd() : nullptr;
  // The output is written only on success, so after a 0 the caller's rectangle is unchanged.
  if (rect == nullptr || hwnd == nullptr) return 0;
  CRect chart = GetChartRect();
  // ClientToScreen expects client coordinates, so the view's document mapping has to come first.
  view->DocToClient(chart);
  POINT corners[2] = {{chart.left, chart.top}, {chart.right, chart.bottom}};
  ::ClientToScreen(hwnd, &corners[0]);
  ::ClientToScreen(hwnd, &corners[1]);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return 1;
}

int CKqMinuteFigure::GetCurrentPos(int* previous) const {
  if (previous != nullptr) *previous = m_nPrevCurrentPoint;
  return m_nCurrentPoint;
}

// Counts from one: a miss, -1 from the exact search, becomes 0.
int CKqMinuteFigure::GetCurrentHoriPos(CPoint point) { return GetHoriPos(point, 1) + 1; }

// ---- title --------------------------------------------------------------------------------

void CKqMinuteFigure::SetPKLineName(CString name) {
  // The status is appended as a decimal number, so "ABC" with status 2 becomes "ABC2". The cast is
  // there because Format takes variable arguments and %s needs a plain character pointer.
  m_strPKLineName.Format("%s%i", static_cast<const char*>(name), static_cast<int>(m_cStatus));
}

void CKqMinuteFigure::SetMainTitle(CString title) { m_mainTitle.m_strName = title; }

BOOL CKqMinuteFigure::IsDrawTitle() {
  CKqView* view = GetObjectView();
  return view != nullptr && !view->IsMultiType(0x400) && !m_mainTitle.IsEmpty();
}

void CKqMinuteFigure::Draw(CKqBaseDC* dc, CRect& rect) {
  (void)rect;
  // When the title is not drawn, m_nExplainWidth keeps the width from the last time it was.
  if (m_pLinear == nullptr || !IsDrawTitle()) return;
  m_pLinear->BeginDraw(dc);
  m_nExplainWidth = m_pLinear->DrawVarTitle(this, m_mainTitle, nullptr, -1, 0, 3, 0, 0, 0);
  m_pLinear->EndDraw(dc);
}

// Only a selected object of type 5 has a tip of its own; the tip record is left for the
// view to clear.
int CKqMinuteFigure::GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) {
  if (m_pSelectedObj != nullptr && m_pSelectedObj->IsObjType(0xFF) == 5) return m_pSelectedObj->GetTipText(info, n, pt);
  return 0;
}

// ---- answers the base leaves to the K-line figure -----------------------------------------

int CKqMinuteFigure::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::RButtonDown(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::Zoom(CPoint, CPoint, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::ZoomByPoint(ZoomInAndOutData*) { return 0; }
int CKqMinuteFigure::CreateVerPos(ZetDrawData, ZetDrawData, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::PlanMove(UINT, CPoint, CPoint, jwRefMouseMsg*) { return 0; }
int CKqMinuteFigure::GetCycNum(long, long) { return 0; }
CTechAnalysisObj* CKqMinuteFigure::GetTechAnaObj() { return nullptr; }

// ---- values -------------------------------------------------------------------------------

void CKqMinuteFigure::SetDivide(int divide, int decimals, int limit) {
  m_nDivide = divide;
  m_nDeciam = decimals;
  // With a non-zero limit and the initial cap, 5 decimals become 3; with limit 0 they stay 5.
  if (limit != 0 && m_nDeciam > g_cFigureDecimalLimit) m_nDeciam = g_cFigureDecimalLimit;
}

double CKqMinuteFigure::RecalUnitMaxValue(double range, double& unit) {
  // Without cells the caller's unit is left as it was. The range is returned unchanged either way.
  if (m_nVertCellNum > 0) unit = range / m_nVertCellNum;
  return range;
}

// Covers from up to but not including to. The high kind restarts max and the low kind restarts
// min; every other limit continues from the caller's value, so it must be initialised and can be
// carried over several calls. An index changes only when its limit is beaten, and equal values
// keep the earlier one.
void CKqMinuteFigure::GetMaxMinValue(int kind, const StockDay* days, int from, int to, int& maxIndex, int& minIndex,
                                     long& max, long& min) {
  if (kind == FigureValueHigh) max = static_cast<long>(kMaxStart);
  if (kind == FigureValueLow) min = kNoValue;
  if (days == nullptr) return;
  for (int i = from; i < to; ++i) {
    long value = 0;
    if (!DayField(days[i], kind, value)) return;
    // A record with date 0 counts as empty, so its fields must not pull the minimum down.
    if (value == kNoValue || days[i].m_lDate == 0) continue;
    if (value > max) {
      max = value;
      maxIndex = i;
    }
    // Tested separately from the maximum, because the first value found may have to set both
    // limits.
    if (value < min) {
      min = value;
      minIndex = i;
    }
  }
}

void CKqMinuteFigure::GetSumValue(int kind, const StockDay* days, int from, int to, double& sum) {
  sum = kMaxStart;
  if (days == nullptr) return;
  // Here to is included, unlike in the maximum and minimum scans, so days[to] must be readable.
  for (int i = from; i <= to; ++i) {
    long value = 0;
    if (!DayField(days[i], kind, value)) return;
    if (value == kNoValue) continue;
    // The first real value turns the marker into a true zero. A range without values therefore
    // answers kMaxStart, which a caller can tell from a sum of 0.
    if (sum == kMaxStart) sum = 0;
    sum += static_cast<double>(value);
  }
}

// Widens the caller's limits: max comes back as the return value, min is updated in place. Values
// 5, none, 9 with max 0 and min 7 return 9 and leave min at 5.
long CKqMinuteFigure::GetMaxMinValue(const int32_t* values, int from, int to, long max, long& min) {
  if (values == nullptr) return max;
  for (int i = from; i < to; ++i) {
    if (values[i] == kNoValue) continue;
    if (values[i] > max) max = values[i];
    if (values[i] < min) min = values[i];
  }
  return max;
}

long CKqMinuteFigure::GetMaxMinValue(const int32_t* values, int from, int to, long max, ZetDrawData& min) {
  if (values == nullptr) return max;
  for (int i = from; i < to; ++i) {
    if (values[i] == kNoValue) continue;
    if (values[i] > max) max = values[i];
    // A min that starts at kNoValueD gives way to the first present value.
    if (values[i] < min.m_dData) min.m_dData = values[i];
  }
  return max;
}

// The minimum comes first in the argument list. Both limits restart here, so nothing carries over
// from earlier calls, but the indexes are written only when a value is found: check the value
// against its start before using the index.
void CKqMinuteFigure::GetMaxMinValue(const ZetDrawData* values, int from, int to, CDispMaxMinValue& min,
                                     CDispMaxMinValue& max) {
  min.m_dValue = kNoValueD;
  max.m_dValue = kMaxStart;
  if (values == nullptr) return;
  for (int i = from; i < to; ++i) {
    const double v = values[i].m_dData;
    if (v == kNoValueD) continue;
    if (v > max.m_dValue) {
      max.m_dValue = v;
      max.m_nIndex = i;
    }
    if (v < min.m_dValue) {
      min.m_dValue = v;
      min.m_nIndex = i;
    }
  }
}

// Continues from the caller's limits, unlike the overload above that restarts them, so several
// series can be folded into one range.
ZetDrawData CKqMinuteFigure::GetMaxMinValue(const ZetDrawData* values, int from, int to, ZetDrawData max,
                                            ZetDrawData& min) {
  if (values == nullptr) return max;
  for (int i = from; i < to; ++i) {
    const double v = values[i].m_dData;
    if (v == kNoValueD) continue;
    if (v > max.m_dData) max.m_dData = v;
    if (v < min.m_dData) min.m_dData = v;
  }
  return max;
}

// A non-zero start is the widest swing about base found so far; a zero start asks for the
// highest value above base.
long CKqMinuteFigure::GetMaxDiff(const int32_t* values, int from, int to, long base, long start) {
  if (values == nullptr) return 0;
  if (start != 0) {
    long result = start;
    for (int i = from; i < to; ++i) {
      // With base 100 and a start of 5, the values 92 and 103 differ by 8 and 3, so the result is
      // 8.
      const long diff = std::labs(static_cast<long>(values[i]) - base);
      if (diff > result) result = diff;
    }
    return result;
  }
  // The search starts at 0, so a range with no positive value answers -base. With base 100, a
  // highest value of 104 gives 4 and one of 95 gives -5.
  long largest = 0;
  for (int i = from; i < to; ++i)
    if (values[i] > largest) largest = values[i];
  return largest - base;
}

// Here a non-zero start is a highest price to beat and a zero start asks for the widest
// swing about base, the reverse of the integer form above.
long CKqMinuteFigure::GetMaxDiff(const DrawFenShiData* records, int from, int to, long base, long start) {
  if (records == nullptr) return 0;
  // If no price beats start, the answer is start - base, which is negative when start lies below
  // base.
  if (start != 0) {
    long highest = start;
    for (int i = from; i < to; ++i)
      if (records[i].m_lNewPrice > highest) highest = records[i].m_lNewPrice;
    return highest - base;
  }
  long widest = 0;
  for (int i = from; i < to; ++i) {
    // A price of 0 or less is not a trade level; counted, a 0 against a base of 1000 would report
    // a swing of 1000 and flatten the real movement.
    if (records[i].m_lNewPrice <= 0) continue;
    const long diff = std::labs(static_cast<long>(records[i].m_lNewPrice) - base);
    if (diff > widest) widest = diff;
  }
  return widest;
}
