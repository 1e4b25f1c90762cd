// The least-squares line over the figure's closes, the band through its largest
// deviations, and the channel whose outer lines run on.
#include <algorithm>
#include <cmath>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "DrawTools.h"
#include "KqMinuteFigure.h"
#include "KqView.h"

namespace {

// The bars of the figure's data set, when it is a K-line figure with an indicator.
bool FigureBars(CKqMinuteFigure* figure, const StockDay*& bars, int& count) {
  // A null figure needs no test of its own, since dynamic_cast of a null pointer yields null.
  auto* kline = dynamic_cast<CDrawTechKLine*>(figure);
  if (kline == nullptr || kline->GetTechAnaObj() == nullptr) return false;
  AnalisysObjData* data = kline->GetAnalisysData();
  if (data == nullptr || data->m_pDay == nullptr || data->m_nDayCount <= 0) return false;
  // The bars still belong to the data set and are merely borrowed for the calculation. The outputs
  // are written on success alone.
  bars = data->m_pDay;
  count = data->m_nDayCount;
  return true;
}

}  // namespace

CDrawLRecursiveLine::CDrawLRecursiveLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLine(rect, figure) {
  LoadDefaults("HGLine");
}

// Fits a line to the closing prices from the first anchor's bar to the second's, both included.
// The bar number i counts from 0 at the first bar, so intercept is the line's value there and not
// at bar 0 of the data. On false the outputs are unchanged.
bool CDrawLRecursiveLine::Fit(double& slope, double& intercept, int& first, double& count) {
  const StockDay* bars = nullptr;
  int total = 0;
  if (!FigureBars(m_pFigure, bars, total)) return false;
  const int g = std::max(0, SaturatedInt(m_drPosition.m_ptTopLeft.x));
  int h = SaturatedInt(m_drPosition.m_ptBottomRight.x);
  // A negative end is made equal to the start, so it falls into the next branch, which collapses
  // the range onto the first anchor and reports no fit. A single bar does not determine a slope.
  if (h < 0) h = g;
  if (g >= h) {
    m_drPosition.m_ptBottomRight.x = m_drPosition.m_ptTopLeft.x;
    return false;
  }
  // In double: anchors read from a file may span any number of bars.
  const double m = double(h) - g + 1;
  double sc = 0, si = 0, sic = 0, sii = 0;
  for (int i = 0; i < m && g + i < total; ++i) {
    const double c = bars[g + i].m_lClosePrice;
    sc += c;
    si += i;
    sic += i * c;
    sii += double(i) * i;
  }
  // For closes 10, 12 and 14 the sums are sc = 36, si = 3, sic = 40 and sii = 5. That gives den =
  // 15 - 9 = 6, slope = (120 - 108) / 6 = 2 and intercept = 12 - 2 * 1 = 10.
  const double den = m * sii - si * si;
  if (den == 0) return false;
  slope = (m * sic - sc * si) / den;
  intercept = sc / m - slope * (si / m);
  first = g;
  count = m;
  return true;
}

void CDrawLRecursiveLine::NewCalc() {
  double slope = 0, intercept = 0, m = 0;
  int first = 0;
  // Without a fit the anchors keep the heights they had.
  if (!Fit(slope, intercept, first, m)) return;
  m_drPosition.m_ptTopLeft.y = intercept;
  // The last bar is m - 1 steps after the first: intercept 10, slope 2 and three bars end at 14.
  m_drPosition.m_ptBottomRight.y = intercept + slope * (m - 1);
}

CMathBreakLine CDrawLRecursiveLine::GetHandleLine(int) {
  // Draws the stored fit and not the anchors' rectangle. Every index gives the same segment, and
  // with flags 0 it ends at its two bars.
  return GetLine(m_drRegression.m_ptTopLeft, m_drRegression.m_ptBottomRight, 0);
}

void CDrawLRecursiveLine::DrawContent(CDC* dc) {
  for (int k = 1; k <= 3; ++k) {
    const CMathBreakLine line = GetHandleLine(k);
    if (line.IsLineEmpty()) break;
    const CRect& p = line.GetPoints();
    dc->MoveTo(p.left, p.top);
    dc->LineTo(p.right, p.bottom);
    // The plain line's every index is its one segment.
    if (dynamic_cast<CDrawLRecursiveStrip*>(this) == nullptr) break;
  }
}

CPoint CDrawLRecursiveLine::GetHandle(int handle) {
  // The handles sit on the ends of the regression line, which for the band differ from the corners
  // of its rectangle. Until there is a line to show, the rectangle's corners serve instead.
  const CMathBreakLine line = GetHandleLine(1);
  if (!line.IsLineEmpty()) {
    if (handle == 1) return line.GetPoints().TopLeft();
    if (handle == 2) return line.GetPoints().BottomRight();
  }
  if (handle == 1) return m_rect.TopLeft();
  if (handle == 2) return m_rect.BottomRight();
  return CPoint(-1, -1);
}

HCURSOR CDrawLRecursiveLine::GetHandleCursor(int handle) {
  if (handle == 1 || handle == 2) return ::LoadCursor(nullptr, IDC_SIZENWSE);
  if (handle < 0) return ::LoadCursor(nullptr, IDC_SIZEALL);
  return nullptr;
}

int CDrawLRecursiveLine::MoveTo(const CRect& rect, CKqView* view) {
  if (rect == m_rect || view == nullptr || m_pFigure == nullptr) return 0;
  view->InvalObject(nullptr);
  m_drPosition = m_pFigure->DocToValue(rect, nullptr);
  // The rectangle is kept as given. Its heights are provisional, because MoveHandleTo refits right
  // after this call and a successful fit replaces them.
  m_rect = rect;
  view->InvalObject(nullptr);
  return 1;
}

void CDrawLRecursiveLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT) {
  if (m_pFigure == nullptr) return;
  MoveTo(MovedRect(handle, point), view);
  // Must follow MoveTo, since Fit takes its range of bars from the anchors that MoveTo has just
  // written.
  NewCalc();
  // The plain line shows the fit between its anchors; the band keeps its own segments.
  if (dynamic_cast<CDrawLRecursiveStrip*>(this) == nullptr) m_drRegression = m_drPosition;
}

void CDrawLRecursiveLine::OnOpen(int, CKqView* view) { OpenProperty(view, true, nullptr, nullptr); }

CDrawLRecursiveStrip::CDrawLRecursiveStrip(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLRecursiveLine(rect, figure) {
  // Runs after the base constructor has loaded the plain line's defaults, so this set is the later
  // of the two.
  LoadDefaults("HGDLine");
}

double CDrawLRecursiveStrip::SlopeData(double slope, int32_t bar, int32_t first, double intercept) {
  // The fitted value at a bar: with slope 2, first bar 10 and intercept 10, bar 12 gives 14.
  return slope * (bar - first) + intercept;
}

void CDrawLRecursiveStrip::NewCalc() {
  double slope = 0, intercept = 0, m = 0;
  int first = 0;
  if (!Fit(slope, intercept, first, m)) return;
  const StockDay* bars = nullptr;
  int total = 0;
  // The result needs no check, because Fit has just succeeded with the same figure.
  FigureBars(m_pFigure, bars, total);
  // Starting at zero keeps the upper line from falling below the fit and the lower one from rising
  // above it.
  double above = 0, below = 0;
  for (int i = 0; i < m && first + i < total; ++i) {
    const double f = SlopeData(slope, first + i, first, intercept);
    // Highs and lows are measured, though the fit itself uses closes. At a fitted value of 14, a
    // high of 17 asks for 3 above and a low of 12 for 2 below; the largest of each over the range
    // sets the band.
    above = std::max(above, bars[first + i].m_lMaxPrice - f);
    below = std::max(below, f - bars[first + i].m_lMinPrice);
  }
  const double x1 = m_drPosition.m_ptTopLeft.x, x2 = m_drPosition.m_ptBottomRight.x;
  const double y1 = intercept, y2 = intercept + slope * (m - 1);
  m_dAbove = above;
  m_dBelow = below;
  m_drRegression = CDoubleRect(CDoublePoint(x1, y1), CDoublePoint(x2, y2));
  // Both outer lines are the fit shifted by a constant, so they are parallel to it, and their
  // distances from it may differ.
  m_drUpper = CDoubleRect(CDoublePoint(x1, y1 + above), CDoublePoint(x2, y2 + above));
  m_drLower = CDoubleRect(CDoublePoint(x1, y1 - below), CDoublePoint(x2, y2 - below));
  // The rectangle spans the band, so the whole band is redrawn and hit.
  m_drPosition.m_ptTopLeft.y = y1 + above;
  // Overwriting the heights does not disturb a later fit, which reads just the x of the anchors.
  m_drPosition.m_ptBottomRight.y = y2 - below;
}

// Index 1 must remain the regression line, because GetHandle places the anchor handles on its
// ends.
CMathBreakLine CDrawLRecursiveStrip::GetHandleLine(int handle) {
  switch (handle) {
    case 1: return GetLine(m_drRegression.m_ptTopLeft, m_drRegression.m_ptBottomRight, 0);
    case 2: return GetLine(m_drUpper.m_ptTopLeft, m_drUpper.m_ptBottomRight, 0);
    case 3: return GetLine(m_drLower.m_ptTopLeft, m_drLower.m_ptBottomRight, 0);
    default: return CMathBreakLine();
  }
}

CDrawLRecursiveChunnel::CDrawLRecursiveChunnel(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLRecursiveStrip(rect, figure) {
  // The style acts on the outer lines through GetHandleLine below, while the regression line is
  // given 0 there and stays between its bars.
  AddStyle(DRAWLINE_RIGHT_OPEN);
  LoadDefaults("HGChannel");
}

CMathBreakLine CDrawLRecursiveChunnel::GetHandleLine(int handle) {
  const int flags = (int)GetStyle();
  switch (handle) {
    case 1: return GetLine(m_drRegression.m_ptTopLeft, m_drRegression.m_ptBottomRight, 0);
    case 2: return GetLine(m_drUpper.m_ptTopLeft, m_drUpper.m_ptBottomRight, flags);
    case 3: return GetLine(m_drLower.m_ptTopLeft, m_drLower.m_ptBottomRight, flags);
    default: return CMathBreakLine();
  }
}
