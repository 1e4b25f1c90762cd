// CDrawTechKLine zoom and scroll: the zoom levels, the zoom requests that a page applies to
// all its K-line figures, drag zoom and drag scroll, and the first visible bar.
#include <algorithm>
#include <cmath>

#include "ChartMessages.h"
#include "DragObjManager.h"
#include "DrawTechKLine.h"
#include "DrawTechKLine_indicator.h"
#include "KqLinear.h"
#include "KqView.h"

namespace {

// The view's object style while a drag scrolls the chart (set by the drag loop).
constexpr DWORD kDragScrolling = 0x8000;

// Messages a figure sends its view: the page applies a zoom record carried by a key-down
// message to all its K-line figures; the right-button-up opens the zoom menu.
constexpr WPARAM kZoomDragKey = kFigureZoomKey;
constexpr WPARAM kZoomBoxKey = kFigureBoxZoomKey;
// RButtonUp compares its flags with the same 38, so the two must change together.
constexpr WPARAM kZoomMenuButton = 38;

// No message reads as code 0.
int Code(const jwRefMouseMsg* msg) { return msg != nullptr ? msg->m_cCode : 0; }

bool IsDragZoomCode(int code) {
  return code == MouseDragStep || code == MouseFirstDragStep || code == MouseTimeAxisRight;
}

}  // namespace

// ---- zoom levels --------------------------------------------------------------------------

int CDrawTechKLine::SetHoriCellWidth(int index, CKqView* view, CDrawTechKLine* other, int cells) {
  // Without another figure to copy from, a negative index names no level and nothing changes.
  if (index < 0 && other == nullptr) return 0;
  if (IsKLineDrawType(KLINE_DRAW_INTRADAY)) {
    // An intraday chart has a fixed number of cells, given by the caller, and no bar width. The
    // index is stored without being clamped to the table.
    m_fCellWidth = 0;
    m_nZoomIndex = index;
    m_nHoriCellNum = cells;
    m_fBodyWidth = 0;
  } else if (other != nullptr) {
    // Only the two widths are copied; this figure's own zoom index stays as it was.
    m_fCellWidth = other->m_fCellWidth;
    m_fBodyWidth = other->m_fBodyWidth;
  } else {
    index = std::clamp(index, 0, klinelayout::kZoomLevels - 1);
    m_nZoomIndex = index;
    const bool finance = IsFinance() != 0;
    const float w = finance ? g_fMultiChartWidth[index] : g_fKLineWidth[index];
    // The old body width goes into the new one, so the cell width must not be taken as the only
    // input.
    m_fBodyWidth = klinelayout::BodyForTableWidth(w, m_fBodyWidth, finance);
    m_fCellWidth = w;
  }
  RecalAxisScalePos();
  if (view != nullptr) InvalObject(view);
  // The answer is the spare room in cells: 100 cells with 5 extra bars and 80 days give 25, while
  // 250 days would give -145, meaning that not all fit.
  return m_nHoriCellNum + kline_indicator::ExtraBars(m_pTechObj) - GetDayCount();
}

int CDrawTechKLine::IsZoom(int index) {
  index = std::clamp(index, 0, klinelayout::kZoomLevels - 1);
  if (IsFinance() != 0) {
    // Finance figures have their own width table, in which the first entry stands for the lowest
    // level.
    if (g_fMultiChartWidth[index] != g_fMultiChartWidth[0]) return 1;
  } else if (g_fKLineWidth[index] != klinelayout::kFitAllWidth) {
    return 1;
  }
  ChartArea(1);
  // At the lowest level the figure counts as zoomed only when its bars fill the cells: 300 bars in
  // 200 cells give 1, and 50 bars give 0. ChartArea runs first, before the two counts are
  // compared.
  return m_nHoriPoints >= m_nHoriCellNum ? 1 : 0;
}

// ---- zoom requests ------------------------------------------------------------------------

int CDrawTechKLine::ZoomByPoint(ZoomInAndOutData* record) {
  // The answer is 0 on every path, so it does not tell whether the zoom was applied.
  if (record == nullptr || record->m_op1.n == 0) return 0;
  switch (record->m_cCode) {
    case ZoomShowBars:
    case ZoomCellWidth: {
      // The two codes use the record differently. ZoomCellWidth carries a width and a whole-number
      // bar, while ZoomShowBars carries a bar count and the last bar, both as floats.
      float w = record->m_op1.f;
      int current = record->m_op2.n;
      if (record->m_cCode == ZoomShowBars) {
        // A drawing area 802 wide that must show 40 bars gives (802 - 2) / 40 = 20 for each.
        w = static_cast<float>(m_rcDraw.Width() - 2) / record->m_op1.f;
        current = static_cast<int>(record->m_op2.f);
      }
      m_fCellWidth = w;
      m_fBodyWidth = klinelayout::BodyForZoomWidth(w);
      m_nCurrentPoint = current;
      break;
    }
    case ZoomDrag:
    case ZoomRestoreWidth:
      RightHoriMove(record);
      break;
    default:
      return 0;
  }
  RecalAxisScalePos();
  InvalObject(m_pParentView);
  return 0;
}

int CDrawTechKLine::RightHoriMove(ZoomInAndOutData* record) {
  // The number of visible bars, which is also the divisor for a drag: 100 bars of width 8 and a
  // travel of 50 give 50 / 100 + 8 = 8.5. With none visible the method stops before dividing.
  const int n = std::abs(m_nFirstPoint - GetLastPoint());
  if (n == 0) return 0;
  // A drag spreads its travel over the visible bars; a restoring record names the width.
  const float width =
      record->m_cCode == ZoomRestoreWidth ? record->m_op1.f : record->m_op1.f / n + m_fCellWidth;
  if (width == 0) return 0;
  const float widest = IsFinance() != 0 ? g_fMultiChartWidth[klinelayout::kZoomLevels - 1]
                                        : g_fKLineWidth[klinelayout::kZoomLevels - 1];
  // A width beyond the table's widest is refused, not cut back, so the chart stays as it was.
  if (width > widest) return 0;
  // An unchanged width skips the layout but still answers 1.
  if (width != m_fCellWidth) {
    const CRect chart = ChartArea();
    const float body = klinelayout::BodyForZoomWidth(width);
    // A right zoom lays the bars out from the right edge. Its first visible bar is then found by
    // counting the cells back from the bar in the record and clamping the result.
    const bool right = IsRightZoom() != 0;
    StoreHorizontal(right ? klinelayout::LayoutBarsFromRight(chart.left, chart.right, width, body)
                          : klinelayout::LayoutBars(chart.left, chart.right, width, body, 0, false));
    m_fCellWidth = width;
    StoreVertical(chart.top, chart.bottom, true);
    m_nCurrentPoint = record->m_op2.n;
    if (right) m_nFirstPoint = klinelayout::ClampFirst(record->m_op2.n - m_nHoriCellNum, m_nHoriPoints);
    FeedScale(chart);
  }
  return 1;
}

// The message is sent and not posted, so a record on the caller's stack, such as the start record
// in Zoom(), lives long enough. Without a window the request is dropped silently.
void CDrawTechKLine::SendKeyDown(WPARAM code, ZoomInAndOutData* record) {
  CKqView* view = m_pParentView;
  HWND wnd = view != nullptr ? view->GethWnd() : nullptr;
  if (wnd != nullptr) ::SendMessage(wnd, WM_KEYDOWN, code, reinterpret_cast<LPARAM>(record));
}

// There are two ways in. The drag codes turn horizontal travel into a change of bar width, and any
// other code treats start and end as the corners of a box. Neither changes this figure directly:
// the request goes to the window as a record, and ZoomByPoint later applies it.
int CDrawTechKLine::Zoom(CPoint start, CPoint end, jwRefMouseMsg* msg) {
  const int code = Code(msg);
  const bool right = IsRightZoom() != 0;
  const float widest = IsFinance() != 0 ? g_fMultiChartWidth[klinelayout::kZoomLevels - 1]
                                        : g_fKLineWidth[klinelayout::kZoomLevels - 1];
  if (IsDragZoomCode(code)) {
    const int travel = end.x - start.x;
    // Narrower bars only help while more bars are left to come into view.
    if (travel < 0 && (right ? m_nFirstPoint == 0 : GetLastPoint() == m_nHoriPoints)) return 0;
    // The first step only announces the drag. Its travel is not applied.
    if (code == MouseFirstDragStep) {
      ZoomInAndOutData begin;
      begin.m_cCode = ZoomDragStart;
      SendKeyDown(kZoomDragKey, &begin);
      return 1;
    }
    if (m_fCellWidth != 0 && travel != 0) {
      m_zoomData.m_cCode = ZoomDrag;
      m_zoomData.m_op1.f = static_cast<float>(travel);
      // The newest visible bar, which a right-anchored zoom keeps where it is.
      const int last = GetLastPoint() - 1;
      m_zoomData.m_op2.n = last;
      // The old width must be saved before the message goes out, because handling it can change
      // m_fCellWidth.
      KeepRestore(ZoomRestoreWidth, last);
      SendKeyDown(kZoomDragKey, &m_zoomData);
      return 1;
    }
    InvalObject(m_pParentView);
    return 0;
  }

  // At the widest level a box could not enlarge the bars any further, so it is ignored.
  if (m_fCellWidth < widest && m_pMinutePos != nullptr) {
    auto barAt = [&](CPoint pt) {
      // GetPos counts cells from the left of the visible part, so the first visible bar is added
      // to get an index into the data.
      const int cell = GetPos(m_pMinutePos, m_fCellWidth, pt);
      // The box's own bars: the zoom ends on the last bar it covers.
      return cell < 0 ? GetLastPoint() - 1 : cell + m_nFirstPoint;
    };
    int a = barAt(start);
    int b = barAt(end);
    // The box may be drawn in either direction; after the swap a is the older bar.
    if (a > b) std::swap(a, b);
    // Both ends count: bars 120 to 139 make 20. A box over a single bar does nothing but repaint.
    const int count = b - a + 1;
    if (count > 1) {
      m_zoomData.m_cCode = ZoomShowBars;
      m_zoomData.m_op1.f = static_cast<float>(count);
      m_zoomData.m_op2.f = static_cast<float>(b);
      KeepRestore(ZoomCellWidth, m_nCurrentPoint);
      // For these two codes the zoom is not applied yet. The record waits in m_zoomData while the
      // menu is open, and MenuMsg sends it when the zoom command is chosen. Other codes apply it
      // at once.
      if (code == MouseBoxZoom || code == MouseRubberZoom) {
        CKqView* view = m_pParentView;
        HWND wnd = view != nullptr ? view->GethWnd() : nullptr;
        if (wnd != nullptr) ::SendMessage(wnd, WM_RBUTTONUP, kZoomMenuButton, 0);
      } else {
        SendKeyDown(kZoomBoxKey, &m_zoomData);
      }
      return 1;
    }
  }
  InvalObject(m_pParentView);
  return 0;
}

void CDrawTechKLine::KeepRestore(uint8_t code, int point) {
  ZoomInAndOutData* restore = m_zoomData.GetRestore();
  // One restore record is made on first use and overwritten afterwards, so only the width before
  // the latest request can be brought back.
  if (restore == nullptr) {
    restore = new ZoomInAndOutData;
    m_zoomData.SetRestore(restore);
  }
  restore->m_cCode = code;
  restore->m_op1.f = m_fCellWidth;
  restore->m_op2.n = point;
}

// ---- scroll -------------------------------------------------------------------------------

void CDrawTechKLine::ScrollTo(CKqView* view, int first) {
  if (m_pParentView == nullptr) return;
  // Clamping lets callers pass any index, including one before the first bar or past the last.
  m_nFirstPoint = klinelayout::ClampFirst(first, m_nHoriPoints);
  if (m_pLinear != nullptr) m_pLinear->SetXRefParam(m_nFirstPoint, -1.0);
  if (m_pTechObj == nullptr) return;
  if (m_pParentView->IsObjectStyle(kDragScrolling) != 0) {
    // While dragging, the whole range stays and the visible one becomes a window in it.
    ZetDrawData visibleMin;
    ZetDrawData visibleMax;
    // The visible range must be read before the second call, which recalculates the indicator over
    // all bars and would replace it.
    RangeIndicator(0, &visibleMin, &visibleMax);
    RangeIndicator(1, nullptr, nullptr);
    CreateVerPos(visibleMin, visibleMax, nullptr);
    return;
  }
  RangeIndicator(0, &m_dMinValue, &m_dMaxValue);
  // Outside intraday charts the top is moved so that the span becomes what RecalUnitMaxValue gives
  // for it; the minimum stays fixed.
  if (!IsKLineDrawType(KLINE_DRAW_INTRADAY))
    m_dMaxValue.m_dData = m_dMinValue.m_dData + RecalUnitMaxValue(m_dMaxValue.m_dData - m_dMinValue.m_dData, m_dUnitValue);
  if (view != nullptr) InvalObject(view);
}

void CDrawTechKLine::ScrollBy(CKqView* view, int delta) {
  if (delta != 0) ScrollTo(view, m_nFirstPoint + delta);
}

void CDrawTechKLine::ScrollBy(CKqView* view, UINT step) {
  // Steps 0 to 3 are codes for one bar or one page back or forward, and m_nVertCellHeight serves
  // as the page size in bars. Larger values are taken as a number of bars.
  switch (step) {
    case 0:
      ScrollBy(view, -1);
      break;
    case 1:
      ScrollBy(view, 1);
      break;
    case 2:
      ScrollBy(view, -m_nVertCellHeight);
      break;
    case 3:
      ScrollBy(view, m_nVertCellHeight);
      break;
    default:
      // The cast picks the int overload. Without it this method would call itself without end.
      ScrollBy(view, static_cast<int>(step));
      break;
  }
}

// The indicator is recalculated either over all bars or from the first visible bar up to
// GetLastPoint(), and its range is read afterwards. Callers pass null when they only want the
// recalculation. Without an indicator the outputs are not written.
void CDrawTechKLine::RangeIndicator(int whole, ZetDrawData* minimum, ZetDrawData* maximum) {
  if (m_pTechObj == nullptr) return;
  if (whole != 0)
    kline_indicator::Recalc(m_pTechObj, this, 0, m_nHoriPoints);
  else
    kline_indicator::Recalc(m_pTechObj, this, m_nFirstPoint, GetLastPoint());
  ZetDrawData lo;
  ZetDrawData hi;
  kline_indicator::Range(m_pTechObj, lo, hi);
  if (minimum != nullptr) *minimum = lo;
  if (maximum != nullptr) *maximum = hi;
}

// What delta means depends on the code: pixels for the vertical steps, horizontal travel for the
// drag zooms, and the new first bar itself in the default case.
int CDrawTechKLine::Scroll(CKqView* view, int delta, jwRefMouseMsg* msg) {
  if (m_pTechObj == nullptr) return 0;
  const int code = Code(msg);
  const bool fixed = m_nFixedVertExtent != 0;
  const bool fromBottom = IsFromBottom() != 0;
  switch (code) {
    case MouseDragMoveEnd:
      RangeIndicator(0, nullptr, nullptr);
      break;
    case MouseScrollStep:
      if (fixed) {
        // Moving both ends by the same amount shifts the scale without changing its height;
        // MouseDragStepFixed below moves one end only and so stretches it.
        m_fVerBeginPos -= delta;
        m_fVerEndPos -= delta;
        m_fVerValueOffset = static_cast<float>((fromBottom ? m_fVerBeginPos : m_fVerEndPos) * m_dUnitValue);
      }
      break;
    case MouseDragStepFixed:
      if (fixed) {
        if (fromBottom)
          m_fVerEndPos -= delta;
        else
          m_fVerBeginPos -= delta;
      }
      break;
    case MouseDragMoveStart: {
      ZetDrawData lo;
      ZetDrawData hi;
      // The range is read as the indicator last left it, before the whole-range call replaces it.
      // MouseScrollByDragObj recalculates the visible range first.
      kline_indicator::Range(m_pTechObj, lo, hi);
      RangeIndicator(1, nullptr, nullptr);
      CreateVerPos(lo, hi, nullptr);
      break;
    }
    case MouseScrollByDragObj: {
      ZetDrawData lo;
      ZetDrawData hi;
      RangeIndicator(0, &lo, &hi);
      RangeIndicator(1, nullptr, nullptr);
      CreateVerPos(lo, hi, nullptr);
      break;
    }
    case MouseDragStep:
    case MouseFirstDragStep:
    case MouseTimeAxisRight:
      if (delta != 0) {
        // PlanMove passes start.x - end.x, so a drag from 100 to 150 arrives as -50. It becomes a
        // travel of 50, which widens the bars, or stays -50 and narrows them when the zoom is
        // anchored at the right.
        const int travel = IsRightZoom() != 0 ? delta : -delta;
        Zoom(CPoint(0, 0), CPoint(travel, 0), msg);
        if (code == MouseTimeAxisRight) {
          CArray<CDrawTechKLine*, CDrawTechKLine*> figures;
          ChartFigures(figures);
          // The new width brings other bars into view, so each K-line figure on the chart
          // recalculates its visible range.
          for (INT_PTR i = 0; i < figures.GetSize(); ++i) figures[i]->RangeIndicator(0, nullptr, nullptr);
        }
      }
      break;
    default: {
      m_nFirstPoint = klinelayout::ClampFirst(delta, m_nHoriPoints);
      if (m_pLinear != nullptr) m_pLinear->SetXRefParam(m_nFirstPoint, -1.0);
      if (code == MouseTimeAxisLeft) {
        RangeIndicator(0, &m_dMinValue, &m_dMaxValue);
      } else if (IsSingle()) {
        ZetDrawData lo;
        ZetDrawData hi;
        RangeIndicator(0, &lo, &hi);
        RangeIndicator(1, nullptr, nullptr);
        CreateVerPos(lo, hi, nullptr);
      } else {
        RangeIndicator(0, &m_dMinValue, &m_dMaxValue);
      }
      break;
    }
  }
  // This relies on the numeric order of the mouse codes: those from MouseDragMoveStart to
  // MouseDragStepFixed are not repainted here.
  if (code < MouseDragMoveStart || code > MouseDragStepFixed) InvalObject(view);
  return 1;
}

void CDrawTechKLine::ChartFigures(CArray<CDrawTechKLine*, CDrawTechKLine*>& out) {
  out.RemoveAll();
  CArray<CKqDrawObj*, CKqDrawObj*>* list = m_pLinear != nullptr ? m_pLinear->GetDrawList() : nullptr;
  if (list != nullptr) {
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      CKqDrawObj* obj = list->GetAt(i);
      if (obj != nullptr && obj->IsKindOf(RUNTIME_CLASS(CDrawTechKLine))) out.Add(static_cast<CDrawTechKLine*>(obj));
    }
  }
  // The list is never empty, so callers can loop over it even when the figure has no axes object.
  if (out.GetSize() == 0) out.Add(this);
}

void CDrawTechKLine::ScrollGroups(CKqView* view, int delta, uint8_t code, bool firstOnly) {
  CArray<CDragObjManager*, CDragObjManager*>* groups = m_pLinear != nullptr ? m_pLinear->GetDragObj() : nullptr;
  if (groups == nullptr) return;
  jwRefMouseMsg msg = MakeMouseMsg(code);
  for (INT_PTR g = 0; g < groups->GetSize(); ++g) {
    CDragObjManager* group = groups->GetAt(g);
    // Groups that answer 0 to this figure's id are passed over. With firstOnly, the first group
    // that matches is the only one scrolled.
    if (group == nullptr || group->Compare(m_dwID) == 0) continue;
    group->Scroll(view, delta, &msg);
    if (firstOnly) return;
  }
}

int CDrawTechKLine::PlanMove(UINT, CPoint start, CPoint end, jwRefMouseMsg* msg) {
  try {
    const int code = Code(msg);
    CKqView* view = m_pParentView;
    int newFirst = m_nFirstPoint;
    // The start and end of a drag move nothing; they skip to the loop below and reach the figures
    // with the first bar unchanged.
    if (code != MouseDragMoveStart && code != MouseDragMoveEnd) {
      if (code == MouseScrollByDragObj) {
        ScrollGroups(view, m_nFirstPoint, MouseScrollByDragObj, true);
        if (m_pParentObj != nullptr) m_pParentObj->InvalObject(view);
        return 1;
      }
      if (code != MouseTimeAxisLeft && code != MouseTimeAxisRight && start.y != end.y) {
        // The vertical part goes to the groups before the horizontal part is looked at. A
        // MouseDragStep stretches their scale and other codes shift it.
        ScrollGroups(view, end.y - start.y, code == MouseDragStep ? MouseDragStepFixed : MouseScrollStep, false);
        if (view != nullptr) view->RefreshWindow();
      }
      if (IsDragZoomCode(code)) {
        // Only this figure is called, since Zoom() sends a request that the page applies to all
        // its K-line figures.
        Scroll(view, start.x - end.x, msg);
        return 1;
      }
      const int from = GetPos(m_pMinutePos, m_fCellWidth, start);
      const int to = GetPos(m_pMinutePos, m_fCellWidth, end);
      if (from == to) return 0;
      // Dragging from cell 30 to cell 25 adds 5 to the first bar, so a pull to the left shows
      // newer bars. A result out of range is refused, not clamped: with GetLastPoint() at 200, bar
      // 197 is accepted and 198 is not.
      newFirst = m_nFirstPoint + (from - to);
      // A drag may reach the first bar itself.
      if (newFirst < 0 || newFirst >= GetLastPoint() - 2) return 0;
    }
    CArray<CDrawTechKLine*, CDrawTechKLine*> figures;
    ChartFigures(figures);
    // All K-line figures on the chart receive the same first bar, which keeps them lined up.
    for (INT_PTR i = 0; i < figures.GetSize(); ++i) figures[i]->Scroll(view, newFirst, msg);
    if (m_pParentObj != nullptr) m_pParentObj->InvalObject(view);
    return 1;
  } catch (...) {
    // An exception ends the move with 0, but whatever was already scrolled stays where it is.
    return 0;
  }
}

void CDrawTechKLine::SetCurrentPoint(int index, CKqView* view, CKqBaseDC* dc) {
  (void)dc;
  m_nCurrentPoint = index;
  // A negative index clears the current bar without scrolling.
  if (index < 0) return;
  // The chart scrolls only as far as needed. With first bar 100 and 50 cells, bars 100 to 149 are
  // in view: index 90 becomes the new first bar, and index 150 gives 150 - 50 + 1 = 101, which
  // puts it in the last cell.
  if (index < m_nFirstPoint)
    ScrollTo(view, index);
  else if (index >= m_nFirstPoint + m_nHoriCellNum)
    ScrollTo(view, index - m_nHoriCellNum + 1);
}
