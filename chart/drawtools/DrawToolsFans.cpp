// The Gann box with its fans, the speed fan and the parallel channel.
#include <algorithm>
#include <cmath>

#include "DrawTools.h"
#include "KqBaseDC.h"
#include "KqMinuteFigure.h"
#include "KqView.h"

namespace {

// All four edges count as inside, whereas CRect::PtInRect leaves out the right and bottom edges,
// so a point on the last column or row of the area is still accepted.
bool Inside(const CRect& r, CPoint p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Line k of the box-and-fan numbering over n levels; 0 when k names no line.
struct FanLine {
  CDoublePoint a, b;
  // GannLine sets this for the two groups of fan lines and clears it for the box sides, the inner
  // grid and the diagonal.
  bool open;  // takes the tool's flags
};

// The numbers run in blocks: 1 to 4 are the box sides, then n horizontals, n verticals, n fans to
// the x2 side, n fans to the y2 side, and last the diagonal. With n = 4 the blocks are 5-8, 9-12,
// 13-16 and 17-20, and the diagonal is 21. A number outside them returns false and leaves out
// untouched.
bool GannLine(const CDoubleRect& r, const double* levels, int n, int k, FanLine& out) {
  const double x1 = r.m_ptTopLeft.x, y1 = r.m_ptTopLeft.y, x2 = r.m_ptBottomRight.x, y2 = r.m_ptBottomRight.y;
  auto level = [&](int i) { return levels[i]; };
  if (k == 1) out = {{x1, y1}, {x2, y1}, false};
  else if (k == 2) out = {{x2, y1}, {x2, y2}, false};
  else if (k == 3) out = {{x2, y2}, {x1, y2}, false};
  else if (k == 4) out = {{x1, y2}, {x1, y1}, false};
  else if (k >= 5 && k <= n + 4) {
    // A level is a fraction of the way from the first anchor to the second: with y1 = 100, y2 =
    // 200 and level 0.25 the line lies at 125. Because the difference is signed, this also holds
    // when the anchors are inverted.
    const double y = y1 + (y2 - y1) * level(k - 5);
    out = {{x1, y}, {x2, y}, false};
  } else if (k >= n + 5 && k <= 2 * n + 4) {
    const double x = x1 + (x2 - x1) * level(k - n - 5);
    out = {{x, y1}, {x, y2}, false};
  } else if (k >= 2 * n + 5 && k <= 3 * n + 4) {
    out = {{x1, y1}, {x2, y1 + (y2 - y1) * level(k - 2 * n - 5)}, true};
  } else if (k >= 3 * n + 5 && k <= 4 * n + 4) {
    out = {{x1, y1}, {x1 + (x2 - x1) * level(k - 3 * n - 5), y2}, true};
  } else if (k == 4 * n + 5) {
    out = {{x1, y1}, {x2, y2}, false};
  } else {
    return false;
  }
  return true;
}

// The counted levels first, in table order, so the numbering runs over them only.
int Counted(const double* levels, int size, double* out) {
  // Closes the gaps that unset levels leave in the table: {0.5, 0, 0.75} becomes {0.5, 0.75} with
  // n = 2. The caller's out array must have room for size values, since every level may count.
  int n = 0;
  for (int i = 0; i < size; ++i)
    if (levels[i] > 0) out[n++] = levels[i];
  return n;
}

}  // namespace

// ---- Gann box -------------------------------------------------------------------------------

CDrawLGannLine::CDrawLGannLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_RIGHT_OPEN);
  LoadDefaults("spline");
  SetLevels({0.125, 0.25, 0.333, 0.5});
}

CMathBreakLine CDrawLGannLine::GetHandleLine(int handle) {
  double levels[kLevels];
  const int n = Counted(m_dLevels, kLevels, levels);
  FanLine line;
  if (!GannLine(m_drPosition, levels, n, handle, line)) return CMathBreakLine();
  // The style's open end goes to the fan lines alone; the box, its grid and the diagonal get 0 and
  // stop at their computed ends.
  return GetLine(line.a, line.b, line.open ? (int)GetStyle() : 0);
}

HCURSOR CDrawLGannLine::GetHandleCursor(int handle) {
  if (handle == 1 || handle == 2 || handle < 0) return AnchorCursor(handle);
  return ::LoadCursor(nullptr, IDC_ARROW);
}

void CDrawLGannLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  // A point outside the drawing area drops the whole move instead of being clamped, so the box
  // stays where the last accepted point put it.
  if (m_pFigure == nullptr || !Inside(m_pFigure->GetDrawRect(), point)) return;
  CDrawLine::MoveHandleTo(handle, point, view, flags);
}

// ---- speed fan ------------------------------------------------------------------------------

CDrawLSpeedLine::CDrawLSpeedLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_RIGHT_OPEN);
  LoadDefaults("BvqSpeedLine");
  SetLevels({0.5, 0.75});
}

CMathBreakLine CDrawLSpeedLine::GetHandleLine(int handle) {
  double levels[kLevels];
  const int n = Counted(m_dLevels, kLevels, levels);
  // Only the fans through the right side and the diagonal.
  const bool fan = handle >= 2 * n + 5 && handle <= 3 * n + 4;
  // The numbering is that of GannLine, with the unused blocks skipped. With two counted levels the
  // fans are 9 and 10 and the diagonal is 13; every other handle gives an empty line.
  if (!fan && handle != 4 * n + 5) return CMathBreakLine();
  FanLine line;
  if (!GannLine(m_drPosition, levels, n, handle, line)) return CMathBreakLine();
  // The open field is not consulted here, so the diagonal takes the style's flags as well, unlike
  // in the Gann box.
  return GetLine(line.a, line.b, (int)GetStyle());
}

void CDrawLSpeedLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  // The move is tried first and does not depend on a view; the view is needed just for the redraw
  // after a successful move.
  if (MoveAnchorOrLevel(handle, point, view, flags) && view != nullptr) view->InvalObject(this);
}

// ---- parallel channel -----------------------------------------------------------------------

CDrawLParallelLine::CDrawLParallelLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  LoadDefaults("prline");
  SetLevels({});
}

// Handles 1 and 2 are the anchors. Handle 3 and the level handles from 4 on are points set off
// from the first anchor along the line's normal, through which GetHandleLine lays the parallels.
// (-1, -1) means there is no such handle.
CPoint CDrawLParallelLine::GetHandle(int handle) {
  const CPoint p1 = m_rect.TopLeft(), p2 = m_rect.BottomRight();
  if (handle == 1) return p1;
  if (handle == 2) return p2;
  double distance = 0;
  if (handle == 3) {
    distance = m_nOffset;
  } else {
    const int i = handle - 4;
    if (i < 0 || i >= kLevels || !(m_dLevels[i] > 0)) return CPoint(-1, -1);
    // Levels are multiples of the channel's offset, so an offset of 40 pixels and a level of 0.5
    // put the parallel 20 pixels from the main line.
    distance = m_nOffset * m_dLevels[i];
  }
  // The unit normal towards larger x; downwards for a flat line.
  double nx = 0, ny = 1;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Coinciding anchors would divide by zero, and a flat line has no side with larger x, so both
  // keep the downward normal. For a line running (30, 40) the length is 50 and the normal (-0.8,
  // 0.6), which is flipped to (0.8, -0.6).
  if (length > 0 && dy != 0) {
    nx = -dy / length;
    ny = dx / length;
    if (nx < 0) nx = -nx, ny = -ny;
  }
  const CPoint at(SaturatedInt(std::round(p1.x + distance * nx)), SaturatedInt(std::round(p1.y + distance * ny)));
  if (m_pFigure == nullptr || !Inside(m_pFigure->GetDrawRect(), at)) return CPoint(-1, -1);
  return at;
}

CMathBreakLine CDrawLParallelLine::GetHandleLine(int handle) {
  if (handle == 1 || handle == 2)
    return GetLine(m_drPosition.m_ptTopLeft, m_drPosition.m_ptBottomRight, (int)GetStyle());
  if (handle < 3 || m_pFigure == nullptr) return CMathBreakLine();
  const CPoint through = GetHandle(handle);
  if (through.x == -1 && through.y == -1) return CMathBreakLine();
  const CPoint p1 = m_rect.TopLeft(), p2 = m_rect.BottomRight();
  // Two equal points give no direction for a parallel to follow.
  if (p1 == p2) return CMathBreakLine();
  const CMathLine main(p1, p2);
  // A vertical line has no finite slope, so the special slope constant stands in for it.
  const CMathLine parallel = main.IsVert() ? CMathLine(through, CMathLine::kVerticalSlope, 1)
                                           : CMathLine(through, main.GetSlope(), 1);
  CRect cut;
  // The parallel is cut directly to the chart rectangle instead of going through GetLine, so it
  // spans the chart whatever the style's flags are. Any result other than 2 gives no segment to
  // draw.
  if (parallel.IntersectsRect(m_pFigure->GetChartRect(), cut) != 2) return CMathBreakLine();
  return CMathBreakLine(cut.TopLeft(), cut.BottomRight());
}

HCURSOR CDrawLParallelLine::GetHandleCursor(int handle) {
  if (handle == 1 || handle == 2 || handle < 0) return AnchorCursor(handle);
  return ::LoadCursor(nullptr, IDC_SIZENS);
}

void CDrawLParallelLine::Draw(CKqBaseDC* dc, CRect& clip) {
  if (m_pFigure == nullptr || dc == nullptr) return;
  // GetHandle and the parallels work from the pixel rectangle, so it has to be brought up to date
  // with the anchors before anything is painted.
  m_rect = AnchorRect(false);
  PaintContent(dc, clip, false);
}

// Returns 1 when the tool was moved and 0 when the rectangle is unchanged or there is no view or
// figure. The view is invalidated on both sides of the change, once with the old position in place
// and once with the new one.
int CDrawLParallelLine::MoveTo(const CRect& rect, CKqView* view) {
  if (rect == m_rect || view == nullptr || m_pFigure == nullptr) return 0;
  view->InvalObject(nullptr);
  m_drPosition = m_pFigure->DocToValue(rect, nullptr);
  // The pixels are derived back from the stored values rather than copied from rect, so m_rect
  // agrees with what the next Draw will compute.
  m_rect = AnchorRect(false);
  view->InvalObject(nullptr);
  return 1;
}

void CDrawLParallelLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  if (m_pFigure == nullptr || !Inside(m_pFigure->GetDrawRect(), point)) return;
  if (handle == 1 || handle == 2 || handle < 0) {
    CDrawLine::MoveHandleTo(handle, point, view, flags);
    return;
  }
  const CPoint p1 = m_rect.TopLeft(), p2 = m_rect.BottomRight();
  if (p1 == p2) return;
  const int distance = CMathLine(p1, p2).PointToLine(point);
  if (handle == 3) {
    // The level parallels are multiples of this offset, so dragging handle 3 moves them along in
    // proportion.
    m_nOffset = distance;
  } else {
    const int i = handle - 4;
    // A zero offset would be the divisor below, and a level that does not count has no parallel to
    // drag.
    if (i < 0 || i >= kLevels || !(m_dLevels[i] > 0) || m_nOffset == 0) return;
    // The inverse of the product in GetHandle: a drag to 30 pixels with an offset of 40 stores
    // 0.75, which puts the parallel at 30 pixels again.
    m_dLevels[i] = double(distance) / m_nOffset;
  }
  if (view != nullptr) view->InvalObject(nullptr);
}
