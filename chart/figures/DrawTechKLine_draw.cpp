// CDrawTechKLine: what the figure paints around its indicator (frame, grid, axes, the
// move-cost panel, the explanation text and title) and the price bars and output lines the
// indicator paints through it.
#include "DrawTechKLine.h"

#include <algorithm>
#include <cmath>

#include "DrawTechKLine_indicator.h"
#include "FinanceData.h"
#include "ImageListEx.h"
#include "KLineChartParam.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// Chart options as style bits of the settings.
constexpr int64_t kOptPeriodLines = 0x4;       // "日线图, 纵坐标"
// With this bit clear, Draw paints no move cost beside the price bars at all. With it set, the
// next option decides where: in the price pane itself through DrawRight, or in the separate chart
// that MoveRight keeps level with the pane.
constexpr int64_t kOptMoveCostPanel = 0x400000;
constexpr int64_t kOptMoveCostInPane = 0x200000;

// The chart of a view that holds the move-cost panel.
constexpr int kMoveCostChart = 40008;
// An overlay's object style and the id of the volume pane that is never one.
constexpr DWORD kOverlayStyle = 0x40000;
constexpr DWORD kOverlayExempt = 0x20004;

// Without a settings object every option reads as off, so callers need no null check of their own.
int Option(int64_t bit) {
  CPublicData* data = GetZetPublicData();
  return data != nullptr && data->IsStyle(bit) != 0;
}

// Hands out a copy, so a caller may change the colour without touching the settings. A missing
// settings object or entry gives a default ColorProperty.
ColorProperty Colour(short id) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data != nullptr ? data->GetColorEntry(id) : nullptr;
  return c != nullptr ? *c : ColorProperty();
}

// The four K-line colours of the settings: up line, down line, up fill, down fill.
KqBarColours BarColours() {
  KqBarColours out;
  out.m_upLine = Colour(41);
  out.m_downLine = Colour(42);
  out.m_upFill = Colour(43);
  out.m_downFill = Colour(44);
  return out;
}

}  // namespace

// One set of hooks is shared by all figures of this class. Each hook can be empty, so the callers
// here test it before calling it.
CDrawTechKLine::PageQuery& CDrawTechKLine::GetPageQuery() {
  static PageQuery query;
  return query;
}

namespace {

CCutTechAnalysis* PageOf(AnalisysObjData* data) { return data != nullptr ? data->m_pPage : nullptr; }

bool ShowsMoveCost(AnalisysObjData* data) {
  const auto& q = CDrawTechKLine::GetPageQuery();
  return PageOf(data) != nullptr && q.showsMoveCost && q.showsMoveCost(PageOf(data)) != 0;
}

// The rectangle of the view's chart 0, or the fallback.
CRect ChartZeroRect(CKqView* view, const CRect& fallback) {
  CKqDrawObj* chart = view != nullptr ? view->GetChart(0) : nullptr;
  return chart != nullptr ? chart->GetRect() : fallback;
}

}  // namespace

// Paints from back to front: scale and grid, then the indicator, then the title row, then the base
// figure. A move-cost figure leaves early and takes no scale of its own here. The indicator paints
// by calling back into DrawKLine and DrawGraphic, so the scale must be set before it runs.
void CDrawTechKLine::Draw(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr) return;
  CKqView* view = GetObjectView();

  if (IsKLineDrawType(KLINE_DRAW_MOVE_COST)) {
    if (ShowsMoveCost(m_pAnalysis)) {
      DrawRightTitle(dc, rect);
      DrawRight(dc, rect);
      return;
    }
    CRect box = ChartZeroRect(view, rect);
    ColorProperty back = Colour(4);
    CFont* font = FontProperty::m_pDefaultFont;
    CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
    const int mode = dc->SetBkMode(TRANSPARENT);
    // The setters return the previous values, which are put back below so that later painting on
    // the same context is not affected. Inverting the background colour keeps the notice readable
    // on it.
    const COLORREF text = dc->SetTextColor(back.GetInvertColor());
    // Two lines centred both ways: DT_VCENTER only centres a single line.
    const CString notice = "移动成本分布\r只能在日线图上显示";
    // DT_CALCRECT rewrites the rectangle it is given, so the measuring works on a copy and box
    // stays whole for the real output.
    CRect measure = box;
    const int height = dc->DrawText(notice, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    CRect out = box;
    // With a box 200 high and text 32 high the text starts 84 below the top. Text taller than the
    // box starts at its top edge instead of above it.
    out.top = box.top + std::max(0, (box.Height() - height) / 2);
    dc->DrawText(notice, &out, DT_CENTER | DT_WORDBREAK);
    dc->SetTextColor(text);
    dc->SetBkMode(mode);
    if (old != nullptr) dc->SelectObject(old);
    return;
  }

  ZetDrawData minimum = GetVerBeginValue();
  ZetDrawData maximum = GetVerEndValue();
  // On an inverted chart m_dMinValue therefore holds the larger value. Code that reads the two
  // members must not assume their order.
  if (IsKLineDrawType(KLINE_DRAW_INVERTED)) std::swap(minimum, maximum);
  m_dMinValue = minimum;
  m_dMaxValue = maximum;
  if (m_pLinear == nullptr) return;

  m_pLinear->BeginDraw(dc);
  // Only the price pane passes a reference price and m_nDivide to the scale. Other indicators use
  // 0 and 1, and a figure without an indicator gets an all-zero scale.
  if (m_pTechObj != nullptr && kline_indicator::IsPriceLine(m_pTechObj)) {
    double firstOpen = 0;
    StockDay* days = m_pAnalysis != nullptr ? kline_indicator::Days(m_pAnalysis) : nullptr;
    // The reference price is the open of the first visible bar. It stays 0 when m_nFirstPoint lies
    // outside the loaded bars.
    if (days != nullptr && m_nFirstPoint >= 0 && m_nFirstPoint < kline_indicator::DayCount(m_pAnalysis))
      firstOpen = days[m_nFirstPoint].m_lOpenPrice;
    m_pLinear->SetYRefParam(minimum.m_dData, maximum.m_dData, m_dUnitValue, firstOpen, m_nDivide, m_nDeciam, -1, dc);
    const bool multi = view != nullptr && view->IsMultiView() != 0;
    if (!multi && ShowsMoveCost(m_pAnalysis) && Option(kOptMoveCostPanel)) {
      if (Option(kOptMoveCostInPane)) {
        DrawRight(dc, rect);
      } else if (CKqDrawObj* panel = view != nullptr ? view->GetChart(kMoveCostChart) : nullptr) {
        // Level with this figure's own pane: the rectangle a view hands its objects is the
        // part of the page it repaints, which spans the other panes too.
        MoveRight(GetRect());
        // The type test guards the cast: the chart found under that id may be another kind of
        // object.
        if (panel->IsKindOf(RUNTIME_CLASS(CDrawTechKLine))) {
          CKqLinear<float>* other = static_cast<CDrawTechKLine*>(panel)->GetLinear();
          // The panel's scale gets the same range, unit and reference price as this one. Together
          // with the equal top and bottom set by MoveRight, this lines its prices up with the
          // bars.
          if (other != nullptr)
            other->SetYRefParam(minimum.m_dData, maximum.m_dData, m_dUnitValue, firstOpen, m_nDivide, m_nDeciam);
        }
      }
    }
  } else if (m_pTechObj != nullptr) {
    m_pLinear->SetYRefParam(minimum.m_dData, maximum.m_dData, m_dUnitValue, 0, 1, m_nDeciam, -1, dc);
  } else {
    m_pLinear->SetYRefParam(0, 0, 0, 0, 0, 0, -1, dc);
  }

  if (!IsSingle()) {
    if (Option(kOptPeriodLines)) DrawVerAxes(dc);
    m_pLinear->Grid();
    m_pLinear->Axes();
    // The draw type is cut to its low 16 bits before it is widened, so a negative value cannot
    // spread its sign into the upper half of the DWORD.
    m_pLinear->DrawOperatorRect(static_cast<DWORD>(static_cast<uint16_t>(m_nKLineDrawType)));
    DrawUserLine(dc, rect);
  }
  m_pLinear->DrawExplainRect();
  m_pLinear->EndDraw(dc);

  if (m_pTechObj != nullptr) {
    // Limits the indicator to bars that exist and cells that fit. With m_nHoriPoints 100,
    // m_nFirstPoint 70 and 50 cells it is given 30; a result of zero or less skips it.
    const int count = std::min(m_nHoriPoints - m_nFirstPoint, m_nHoriCellNum);
    if (count > 0) m_pTechObj->Draw(dc, rect, this, m_nFirstPoint, count);
  }
  DrawCurExplainText(dc);
  CKqMinuteFigure::Draw(dc, rect);
}

// Paints bars from..to-1, with bar from in the first cell of the pane: from 70 and to 100 give 30
// bars. The colours are read from the settings on every call, so a change there shows with the
// next paint.
void CDrawTechKLine::DrawKLine(CKqBaseDC* dc, CRect&, int from, int to, CKLineChartParam* param) {
  if (m_pLinear == nullptr || m_pMinutePos == nullptr || m_pAnalysis == nullptr || param == nullptr) return;
  StockDay* days = kline_indicator::Days(m_pAnalysis);
  if (days == nullptr || from < 0 || to <= from) return;
  KqBarColours colours = BarColours();
  // An overlay is painted in its indicator's own colour so that it stands apart from the main
  // bars. The up fill alone keeps the settings' colour. The flag is written into the caller's
  // param and is still set there after the return.
  if (IsStyle(kOverlayStyle) && !IsID(kOverlayExempt)) {
    param->m_nFlags |= 0x2000;
    if (m_pTechObj != nullptr) {
      if (ColorProperty* own = m_pTechObj->GetDefColor()) {
        colours.m_upLine = *own;
        colours.m_downLine = *own;
        colours.m_downFill = *own;
      }
    }
  }
  const CTValues<DrawPointInfo> cells{m_pMinutePos, 0, m_nHoriCellNum};
  const CTValues<StockDay> bars{days, from, to - from};
  m_pLinear->BeginDraw(dc);
  m_pLinear->DrawCandles(cells, bars, std::trunc(m_fBodyWidth), *param, colours);
  m_pLinear->EndDraw(dc);
}

// Paints one output line of the indicator. Unlike DrawKLine, the cells start at first, so a line
// whose values begin later in the pane is placed from that cell on.
void CDrawTechKLine::DrawGraphic(DWORD kind, CKqBaseDC* dc, ColorProperty* colour, const ZetDrawData* values, double,
                                 double, int first, int count, int part, CDrawParam* param, short lineId) {
  if (m_pLinear == nullptr || m_pMinutePos == nullptr || values == nullptr || count <= 0) return;
  int width = static_cast<int>(std::trunc(m_fBodyWidth));
  // Figures drawn side by side share one body width. A body of 9 with 2 parts gives 4 pixels each,
  // the fraction being dropped, and more parts than pixels give 0. The result is also left in
  // param for the painting code and the caller.
  if (param != nullptr && param->m_nParts > 0) {
    param->m_nPartWidth = static_cast<int>(std::trunc(m_fBodyWidth / param->m_nParts));
    width = param->m_nPartWidth;
  }
  const CTValues<DrawPointInfo> cells{m_pMinutePos, first, m_nHoriCellNum};
  const ColorProperty line = colour != nullptr ? *colour : ColorProperty();
  m_pLinear->BeginDraw(dc);
  m_pLinear->DrawIndicatorLine(kind, cells, values, count, width, line, BarColours(), part, param, lineId);
  m_pLinear->EndDraw(dc);
}

// The hit test for what DrawGraphic paints. Cells and part width are worked out in the same way in
// both, and a change to one must be made in the other or clicks will miss the painted line.
// Returns -1 when there is nothing to test; days may be passed on as null.
int CDrawTechKLine::SelDrawGraphic(CPoint point, DWORD kind, const ZetDrawData* values, int first, int count, int part,
                                   CDrawParam* param, DWORD flags) {
  if (m_pLinear == nullptr || m_pMinutePos == nullptr || values == nullptr || m_nFirstPoint < 0) return -1;
  int width = static_cast<int>(std::trunc(m_fBodyWidth));
  if (param != nullptr && param->m_nParts > 0) {
    param->m_nPartWidth = static_cast<int>(std::trunc(m_fBodyWidth / param->m_nParts));
    width = param->m_nPartWidth;
  }
  const CTValues<DrawPointInfo> cells{m_pMinutePos, first, m_nHoriCellNum};
  StockDay* days = m_pAnalysis != nullptr ? kline_indicator::Days(m_pAnalysis) : nullptr;
  return m_pLinear->HitIndicatorLine(kind, point, cells, values, count, width, days, part, param, flags);
}

// Tests the bars that DrawKLine paints, with the same cells and the same truncated body width.
// From bar 70 of 100 with 50 cells, only the 30 existing bars are tested.
int CDrawTechKLine::GetSelKLine(CPoint point, int from, DWORD flags) {
  if (m_pLinear == nullptr || m_pMinutePos == nullptr || m_pAnalysis == nullptr || from < 0) return -1;
  StockDay* days = kline_indicator::Days(m_pAnalysis);
  const int total = kline_indicator::DayCount(m_pAnalysis);
  if (days == nullptr || total <= 0 || from >= total) return -1;
  const CTValues<DrawPointInfo> cells{m_pMinutePos, 0, m_nHoriCellNum};
  const CTValues<StockDay> bars{days, from, std::min(total - from, m_nHoriCellNum)};
  return m_pLinear->HitCandle(point, cells, bars, std::trunc(m_fBodyWidth), flags);
}

// Draws a vertical line at the first bar of each new period, as the page's hook reports it. A hook
// answer that is negative or past the visible bars ends the walk.
void CDrawTechKLine::DrawVerAxes(CKqBaseDC* dc) {
  const auto& q = GetPageQuery();
  CCutTechAnalysis* page = PageOf(m_pAnalysis);
  if (m_pLinear == nullptr || page == nullptr || !q.nextPeriodBar || dc == nullptr) return;
  const CRect chart = m_pLinear->GetChartRect();
  ColorProperty colour = Colour(88);
  const int step = std::max(1, static_cast<int>(std::trunc(m_fCellWidth)));
  // Far enough to the left that the first visible line passes the spacing test.
  int lastX = -1000;
  const int last = GetLastPoint();
  for (int bar = m_nFirstPoint; bar < last;) {
    const int start = q.nextPeriodBar(page, bar);
    if (start < 0 || start >= last) break;
    const float x = GetDataPos(start);
    // Lines need more than 19 pixels between them. For starts at x 100, 110 and 120 the second is
    // left out and the third is drawn, because lastX moves only when a line is painted.
    if (x >= 0 && x - lastX > 19) {
      m_pLinear->DrawLine(static_cast<int>(x), chart.top, static_cast<int>(x), chart.bottom, 3, &colour);
      lastX = static_cast<int>(x);
    }
    // The step is at least one bar and is counted from the later of the two positions, so the loop
    // moves forward even if the hook answers with an earlier bar.
    bar = std::max(start, bar) + step;
  }
}

// Gives the separate move-cost chart the top and bottom of rect and keeps its left and right. It
// acts only for a price indicator with the panel option on and the in-pane option off.
void CDrawTechKLine::MoveRight(const CRect& rect) {
  if (!Option(kOptMoveCostPanel) || Option(kOptMoveCostInPane)) return;
  if (m_pTechObj == nullptr || !kline_indicator::IsPriceLine(m_pTechObj)) return;
  CKqView* view = GetObjectView();
  CKqDrawObj* panel = view != nullptr ? view->GetChart(kMoveCostChart) : nullptr;
  if (panel == nullptr) return;
  CRect at = panel->GetRect();
  // Draw calls this on every paint, so a panel already in place must be left alone; otherwise each
  // paint would move it again.
  if (at.top == rect.top && at.bottom == rect.bottom) return;
  at.top = rect.top;
  at.bottom = rect.bottom;
  // The panel is painted by its own view (beside this one on a page frame): that view
  // repaints it where it now stands.
  CKqView* own = panel->GetObjectView();
  panel->MoveTo(at, own != nullptr ? own : view);
}

void CDrawTechKLine::DrawRight(CKqBaseDC* dc, CRect& rect) {
  const auto& q = GetPageQuery();
  CCutTechAnalysis* page = PageOf(m_pAnalysis);
  if (m_pLinear == nullptr || page == nullptr || !q.moveCost) return;
  CGraphics::MoveCostConfig* config = q.moveCost(page);
  if (config == nullptr) return;
  // The page works the distribution out when its bars come or the tab is chosen, which can
  // be before this chart has its height (the panel is sized after its tab's message) or its
  // price range; a result that no longer fits is worked out again, at the same bar.
  const int count = m_pAnalysis != nullptr ? kline_indicator::DayCount(m_pAnalysis) : 0;
  // The test on count also protects the clamp, whose upper bound must not be below its lower one.
  // With 100 bars a stored bar of 120 is taken as 99. A config that is not valid is passed on to
  // PaintMoveCost without being worked out here.
  if (config->m_bValid && count > 0 && !m_pLinear->MoveCostFits(*config))
    m_pLinear->CalcMoveCost(m_pAnalysis, *config, m_nFirstPoint, GetLastPoint(), std::clamp(config->m_nBar, 0, count - 1));
  CRect panel = ChartZeroRect(GetObjectView(), rect);
  m_pLinear->BeginDraw(dc);
  m_pLinear->PaintMoveCost(*config, *CGraphics::GetMoveCostParamArray(), panel, m_pAnalysis, 0);
  m_pLinear->EndDraw(dc);
}

void CDrawTechKLine::DrawRightTitle(CKqBaseDC* dc, CRect&) {
  CPublicData* data = GetZetPublicData();
  CImageListEx* images = data != nullptr ? data->GetExpressImages(0) : nullptr;
  if (dc == nullptr || m_pLinear == nullptr || images == nullptr || images->GetSafeHandle() == nullptr) return;
  const CRect chart = m_pLinear->GetChartRect();
  static const int kIcons[] = {27, 59, 58, 57};
  // The icons run leftwards from the chart's right edge, 16 pixels apart: with the edge at 200
  // they stand at 184, 168, 152 and 136. The first entry of the table is therefore the rightmost.
  int x = chart.right;
  for (int icon : kIcons) {
    x -= 16;
    images->Draw(dc, icon, CPoint(x, m_rcDraw.top), ILD_TRANSPARENT);
  }
}

void CDrawTechKLine::DrawCurExplainText(CKqBaseDC* dc) {
  if (m_pTechObj == nullptr || m_pLinear == nullptr || dc == nullptr || !IsShow()) return;
  CKqView* view = GetObjectView();
  m_pLinear->BeginDraw(dc);
  // Old text is wiped only when the current bar has changed since the last call. The fill also
  // covers the explanation frame, which is why the frame is drawn again. This must come before
  // m_nExplainWidth is updated, since the box to clear is that of the previous text.
  if (m_nPrevCurrentPoint != -1 && m_nPrevCurrentPoint != m_nCurrentPoint) {
    const CRect box = GetExplaintRect();
    dc->FillSolidRect(&box, Colour(4).m_lColor);
    m_pLinear->DrawExplainRect();
  }
  m_pLinear->DrawActive();
  const CRect text = m_pLinear->GetExplainTextRect();
  const int active = view != nullptr && view->IsActive() && view->IsMultiView() ? 1 : 0;
  // The title row places itself after the previous shown figure of the pane; the
  // indicator is told which bar's values to write.
  const int end = m_pTechObj->DrawExplainText(dc, this, m_nCurrentPoint, text.top, m_nDivide, m_nDeciam, active);
  // Despite its name this holds the x position where the text ended, not a width; GetExplaintRect
  // uses it as a right edge.
  m_nExplainWidth = std::max(0, end);
  m_pLinear->EndDraw(dc);
  m_nPrevCurrentPoint = m_nCurrentPoint;
}

// The area of this figure's own title text, starting after the previous shown figure's. With a
// text rectangle from 10, a previous end of 120 and an own end of 260 it spans 120 to 260. An own
// end of 90 gives zero width at 120.
CRect CDrawTechKLine::GetExplaintRect() {
  if (m_pLinear == nullptr) return CRect();
  CRect box = m_pLinear->GetExplainTextRect();
  int left = box.left;
  CKqBase* prev = m_pLinear->GetPrevObjHaveShow(this, 0);
  if (prev != nullptr && prev->IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)))
    left = std::max(left, static_cast<CKqMinuteFigure*>(prev)->GetExplainTextWidth());
  box.left = left;
  box.right = std::max(left, m_nExplainWidth);
  return box;
}

// Returns the index of the bar under the point, or -1. With wholeHeight set the full height of the
// pane counts; otherwise only the body between open and close does, so a point on the wick alone
// is a miss.
int CDrawTechKLine::PointInDrawKLine(CPoint point, int wholeHeight) {
  StockDay* days = m_pAnalysis != nullptr ? kline_indicator::Days(m_pAnalysis) : nullptr;
  const int total = m_pAnalysis != nullptr ? kline_indicator::DayCount(m_pAnalysis) : 0;
  if (days == nullptr || total <= 0 || m_rcDraw.IsRectEmpty() || m_pMinutePos == nullptr) return -1;
  // Equal limits leave no scale to place a price on.
  if (m_dMaxValue.m_dData == m_dMinValue.m_dData) return -1;
  const int last = std::min(GetLastPoint(), total);
  for (int i = m_nFirstPoint; i < last; ++i) {
    // Positions are counted from the first visible cell while i counts from the first loaded bar,
    // hence the subtraction.
    const float x = m_pMinutePos[i - m_nFirstPoint].m_fX;
    // m_fX is the middle of the body. With x 50 and a width of 7 the bar covers 46 to 53, both
    // ends included.
    const int left = static_cast<int>(x - m_fBodyWidth / 2);
    const int right = static_cast<int>(left + m_fBodyWidth);
    int top = m_rcDraw.top;
    int bottom = m_rcDraw.bottom;
    if (wholeHeight == 0) {
      const int a = LongToVertPos(days[i].m_lOpenPrice);
      const int b = LongToVertPos(days[i].m_lClosePrice);
      top = std::min(a, b);
      // The extra pixel keeps a bar with equal open and close from shrinking to a single row.
      bottom = std::max(a, b) + 1;
    }
    if (point.x >= left && point.x <= right && point.y >= top && point.y <= bottom) return i;
  }
  return -1;
}

int CDrawTechKLine::IsUp(int index) {
  StockDay* days = m_pAnalysis != nullptr ? kline_indicator::Days(m_pAnalysis) : nullptr;
  const int total = m_pAnalysis != nullptr ? kline_indicator::DayCount(m_pAnalysis) : 0;
  if (days == nullptr || index < 0 || index >= total) return 0;
  const StockDay& d = days[index];
  if (d.m_lClosePrice > d.m_lOpenPrice) return 1;
  if (d.m_lClosePrice < d.m_lOpenPrice) return 0;
  // With open and close equal, the previous close decides: an unchanged price counts as up, a
  // lower one as down. The first bar has nothing before it and counts as up.
  return index == 0 || d.m_lClosePrice >= days[index - 1].m_lClosePrice ? 1 : 0;
}
