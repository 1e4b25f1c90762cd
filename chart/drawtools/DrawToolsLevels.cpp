// Horizontal level sets (golden section, percent, wave band) and vertical time zones
// (periodic, Fibonacci).
#include <algorithm>
#include <cmath>

#include "DrawTools.h"
#include "KqBaseDC.h"
#include "KqMinuteFigure.h"
#include "KqView.h"

namespace {

// The view style that hides the level labels.
constexpr DWORD kViewNoLevelLabels = 0x200000;
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 20;

// With the labels' colour selected (LabelColour).
void DrawLabel(CDC* dc, const CString& text, int x, int bottom) {
  // The box stands on the given bottom edge, so a label sits just above its line. Format 0 aligns
  // the text to the top left and clips it to the box.
  CRect box(x, bottom - kLabelHeight, x + kLabelWidth, bottom);
  dc->DrawText(text, &box, 0);
}

// A tool's labels all take its pen's colour: set once for them, and put back after, rather
// than set and put back around every label.
class LabelColour {
 public:
  // SetTextColor returns the colour it replaces, which is kept for the destructor. The device
  // context is borrowed and must outlive this object.
  LabelColour(CDC* dc, COLORREF colour) : m_dc(dc), m_old(dc->SetTextColor(colour)) {}
  ~LabelColour() { m_dc->SetTextColor(m_old); }
  // A copy would put the old colour back a second time, possibly in the middle of another tool's
  // drawing.
  LabelColour(const LabelColour&) = delete;
  LabelColour& operator=(const LabelColour&) = delete;

 private:
  CDC* m_dc;
  COLORREF m_old;
};

void Segment(CDC* dc, const CMathBreakLine& line) {
  // The rectangle is used as a pair of points, start in left/top and end in right/bottom. It is
  // not normalized, so left may exceed right.
  const CRect& p = line.GetPoints();
  dc->MoveTo(p.left, p.top);
  dc->LineTo(p.right, p.bottom);
}

}  // namespace

// ---- horizontal levels ----------------------------------------------------------------------

CDrawLGoldenLine::CDrawLGoldenLine(const CRect& rect, CKqMinuteFigure* figure, const char* key)
    : CDrawLLevelLine(rect, figure) {
  // Shared by the tools that differ in their defaults key; the level table is left to the
  // constructor that delegates here and is set after the defaults are loaded.
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  LoadDefaults(key);
}

CDrawLGoldenLine::CDrawLGoldenLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLGoldenLine(rect, figure, "GoldenLine") {
  SetLevels({0.236, 0.382, 0.5, 0.618, 1.618, 2.618});
}

CMathBreakLine CDrawLGoldenLine::GetHandleLine(int handle) {
  // Has to come before the anchors are read, so that the lines are computed from the position it
  // leaves behind.
  SpreadAnchors();
  const double x1 = m_drPosition.m_ptTopLeft.x, y1 = m_drPosition.m_ptTopLeft.y;
  const double x2 = m_drPosition.m_ptBottomRight.x, y2 = m_drPosition.m_ptBottomRight.y;
  const int flags = (int)GetStyle();
  if (handle == 1) return GetLine(CDoublePoint(x1, y1), CDoublePoint(x2, y1), flags);
  if (handle == 2) return GetLine(CDoublePoint(x1, y2), CDoublePoint(x2, y2), flags);
  const int i = handle - 3;
  if (i < 0 || i >= kLevels || !(m_dLevels[i] > 0)) return CMathBreakLine();
  // Level 0 would be the first anchor's height and level 1 the second's. With y1 = 10 and y2 = 20,
  // level 0.382 gives 13.82 and level 1.618 gives 26.18, beyond the second anchor.
  const double y = y1 + m_dLevels[i] * (y2 - y1);
  return GetLine(CDoublePoint(x1, y), CDoublePoint(x2, y), flags);
}

CString CDrawLGoldenLine::LevelLabel(double level) const {
  CString text;
  text.Format("%.3f", level);
  return text;
}

void CDrawLGoldenLine::DrawContent(CDC* dc) {
  CKqView* view = GetObjectView();
  // Without a view there is no style to hide the labels, so they are drawn.
  const bool labels = view == nullptr || view->IsViewStyle(kViewNoLevelLabels) == 0;
  const int count = GetHandleCount();
  const LabelColour colour(dc, m_logPen.lopnColor);
  for (int k = 1; k <= count; ++k) {
    const CMathBreakLine line = GetHandleLine(k);
    // GetHandleLine gives an empty line for an index outside the table or a level that does not
    // count, so this test also keeps the m_dLevels access below in range.
    if (line.IsLineEmpty()) continue;
    Segment(dc, line);
    if (k < 3 || !labels) continue;
    const CRect& p = line.GetPoints();
    const double level = m_dLevels[k - 3];
    // The end points may come in either order, so the smaller x is taken to keep the label at the
    // left end of its line.
    DrawLabel(dc, CachedLabel(k, level, 0, [&] { return LevelLabel(level); }), std::min(p.left, p.right), p.top);
  }
}

// The handle of a level is the point where the slanted line between the anchors crosses the
// level's height, in pixels. (-1, -1) means the level has no handle.
CPoint CDrawLGoldenLine::LevelHandle(int index) {
  if (index < 0 || index >= kLevels || !(m_dLevels[index] > 0) || m_pFigure == nullptr) return CPoint(-1, -1);
  const CPoint p1 = m_rect.TopLeft(), p2 = m_rect.BottomRight();
  // With both anchors at one height the slanted line crosses no other level, and the interpolation
  // below would divide by zero.
  if (p1.y == p2.y) return CPoint(-1, -1);
  const double y1 = m_drPosition.m_ptTopLeft.y, y2 = m_drPosition.m_ptBottomRight.y;
  const CPoint level =
      m_pFigure->ValueToDoc(CDoublePoint(m_drPosition.m_ptTopLeft.x, y1 + m_dLevels[index] * (y2 - y1)), &m_lineParam);
  // A level beyond the anchors, such as 1.618, is drawn but does not meet the segment between
  // them, so it cannot be gripped.
  if (level.y < std::min(p1.y, p2.y) || level.y > std::max(p1.y, p2.y)) return CPoint(-1, -1);
  // For anchors at (100, 200) and (300, 100), a level at y = 150 gives x = 100 + (-50) * 200 /
  // (-100) = 200.
  const double x = p1.x + double(level.y - p1.y) * (p2.x - p1.x) / double(p2.y - p1.y);
  return CPoint(SaturatedInt(std::round(x)), level.y);
}

CPoint CDrawLGoldenLine::GetHandle(int handle) {
  if (handle == 1) return m_rect.TopLeft();
  if (handle == 2) return m_rect.BottomRight();
  return LevelHandle(handle - FirstLevelHandle());
}

HCURSOR CDrawLGoldenLine::GetHandleCursor(int handle) {
  if (handle == 1 || handle == 2 || handle < 0) return AnchorCursor(handle);
  if (handle == 3) return ::LoadCursor(nullptr, IDC_ARROW);
  // The four-way cursor fits what MoveHandleTo does with a level handle, which is to move the tool
  // as a whole.
  return ::LoadCursor(nullptr, IDC_SIZEALL);
}

// Negative handles stand for a move of the whole object, so level handle 5 is passed on as -5,
// while 1, 2 and already negative handles go through unchanged.
void CDrawLGoldenLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  // A level handle carries the whole set.
  CDrawLine::MoveHandleTo(handle > 2 ? -handle : handle, point, view, flags);
}

CDrawLPercentLine::CDrawLPercentLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLPercentLine(rect, figure, "PercentLine") {
  SetLevels({0.125, 0.25, 0.33, 0.375, 0.5, 0.625, 0.667, 0.75, 0.875});
}

CString CDrawLPercentLine::LevelLabel(double level) const {
  CString text;
  // The stored fraction is shown as a percentage: 0.125 becomes "12.50%".
  text.Format("%.2f%%", level * 100);
  return text;
}

HCURSOR CDrawLPercentLine::GetHandleCursor(int handle) {
  if (handle == 1 || handle == 2 || handle < 0) return AnchorCursor(handle);
  if (handle == 3) return ::LoadCursor(nullptr, IDC_ARROW);
  const int i = handle - 4;
  // Level i belongs to handle i + 4. A level here can be dragged by itself, hence the vertical
  // cursor instead of the golden section's four-way one.
  if (i >= 0 && i < kLevels && m_dLevels[i] > 0) return ::LoadCursor(nullptr, IDC_SIZENS);
  return nullptr;
}

void CDrawLPercentLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  if (MoveAnchorOrLevel(handle, point, view, flags) && view != nullptr) view->InvalObject(nullptr);
}

CDrawLWaveBandLine::CDrawLWaveBandLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLPercentLine(rect, figure, "bdline") {
  // The keyed base constructor is used, so the body of the plain percent constructor with its nine
  // levels does not run for this tool.
  SetLevels({0.25, 0.33, 0.5});
}

// ---- vertical time zones --------------------------------------------------------------------

CDrawLPeriodicLine::CDrawLPeriodicLine(const CRect& rect, CKqMinuteFigure* figure, const char* key)
    : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  LoadDefaults(key);
}

CDrawLPeriodicLine::CDrawLPeriodicLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLPeriodicLine(rect, figure, "dengbi") {
  SetLevels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

double CDrawLPeriodicLine::LineBar(int k) const {
  const double x1 = m_drPosition.m_ptTopLeft.x, x2 = m_drPosition.m_ptBottomRight.x;
  if (k == 1) return x1;
  if (k == 2) return x2;
  return x1 + (x2 - x1) * m_dLevels[k - 2];
}

CMathBreakLine CDrawLPeriodicLine::GetHandleLine(int handle) {
  // Line kLevels + 1 is the last whose index, handle - 2, still lies in the table, which LineBar
  // relies on.
  if (handle < 1 || handle > GetLevelCount() || handle > kLevels + 1) return CMathBreakLine();
  if (handle >= 3 && !(m_dLevels[handle - 2] > 0)) return CMathBreakLine();
  const double x = LineBar(handle);
  return GetLine(CDoublePoint(x, m_drPosition.m_ptTopLeft.y), CDoublePoint(x, m_drPosition.m_ptBottomRight.y),
                 (int)GetStyle());
}

CString CDrawLPeriodicLine::LineLabel(int k) const {
  CString text;
  // The second line alone carries a text, the distance between the anchors: 10 and 15 give "5".
  // The absolute value keeps it positive when the second anchor lies to the left.
  if (k == 2) text.Format("%i", SaturatedInt(std::fabs(m_drPosition.m_ptBottomRight.x - m_drPosition.m_ptTopLeft.x)));
  return text;
}

void CDrawLPeriodicLine::DrawContent(CDC* dc) {
  // The cap matches the size of the arrays below, whatever number of handles is reported.
  const int count = std::min(GetHandleCount(), kLevels + 1);
  CMathBreakLine lines[kLevels + 1];
  for (int k = 1; k <= count; ++k) lines[k - 1] = GetHandleLine(k);
  // In the copy mode the lines go first, in one call, then the labels: the labels are in the
  // pen's colour, and a glyph blended over its own colour leaves it, so the picture is what
  // line, label, line ... paints, while the platform paints the columns a band of rows at a
  // time. In the XOR preview each label stays between its lines.
  const bool together = dc->GetROP2() == R2_COPYPEN;
  if (together) {
    // Each line takes two points and one count entry. Empty lines are left out without a gap, so n
    // is both the next free slot and the number of segments to paint.
    POINT points[2 * (kLevels + 1)];
    DWORD counts[kLevels + 1];
    int n = 0;
    for (int k = 0; k < count; ++k) {
      if (lines[k].IsLineEmpty()) continue;
      const CRect& p = lines[k].GetPoints();
      points[2 * n] = {p.left, p.top};
      points[2 * n + 1] = {p.right, p.bottom};
      counts[n++] = 2;
    }
    if (n > 0) dc->PolyPolyline(points, counts, n);
  }
  const LabelColour colour(dc, m_logPen.lopnColor);
  for (int k = 1; k <= count; ++k) {
    const CMathBreakLine& line = lines[k - 1];
    if (line.IsLineEmpty()) continue;
    if (!together) Segment(dc, line);
    // What either kind of zone labels a line with: the anchors' distance or the level.
    const double span = m_drPosition.m_ptBottomRight.x - m_drPosition.m_ptTopLeft.x;
    const double level = k >= 2 && k - 2 < kLevels ? m_dLevels[k - 2] : 0;
    const CString& label = CachedLabel(k, span, level, [&] { return LineLabel(k); });
    if (label.IsEmpty()) continue;
    const CRect& p = line.GetPoints();
    // The larger y is the lower end of the vertical line, whichever way it runs, so the label
    // stands to the right of the line at its foot.
    DrawLabel(dc, label, p.left, std::max(p.top, p.bottom));
  }
}

HCURSOR CDrawLPeriodicLine::GetHandleCursor(int handle) {
  if (handle == 1 || handle == 2 || handle < 0) return AnchorCursor(handle);
  return ::LoadCursor(nullptr, IDC_SIZENS);
}

void CDrawLPeriodicLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  CDrawLine::MoveHandleTo(handle, point, view, flags);
}

void CDrawLPeriodicLine::Draw(CKqBaseDC* dc, CRect& clip) {
  if (m_pFigure == nullptr || dc == nullptr) return;
  // The anchors' pixel rectangle is renewed before painting, because the tool may have been given
  // new values since the last Draw.
  m_rect = AnchorRect(false);
  PaintContent(dc, clip, true);
}

CDrawLFibonacciLine::CDrawLFibonacciLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLPeriodicLine(rect, figure, "FeiBoNaQi") {
  SetLevels({1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233});
}

CString CDrawLFibonacciLine::LineLabel(int k) const {
  CString text;
  if (k >= 3 && k <= 11) text.Format("%i", SaturatedInt(m_dLevels[k - 2]));
  return text;
}

void CDrawLFibonacciLine::Draw(CKqBaseDC* dc, CRect& clip) {
  // The unit is one bar whatever the second anchor says.
  m_drPosition.m_ptBottomRight.x = m_drPosition.m_ptTopLeft.x + 1;
  CDrawLPeriodicLine::Draw(dc, clip);
}

// Dragging an anchor changes just its height, since the horizontal unit is fixed by Draw. To shift
// the zones along the time axis the whole tool has to be moved with a negative handle; handle 0
// and those above 2 do nothing.
void CDrawLFibonacciLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT) {
  if (m_pFigure == nullptr) return;
  CRect r = m_rect;
  if (handle == 1)
    r.top = point.y;
  else if (handle == 2)
    r.bottom = point.y;
  else if (handle < 0)
    r = MovedRect(handle, point);
  else
    return;
  MoveTo(r, view);
}
