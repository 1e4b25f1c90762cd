// Segments, the extended line, the rectangle, the arrows and the two arcs.
#include <algorithm>
#include <cmath>

#include "DrawTools.h"
#include "KqBaseDC.h"
#include "KqMinuteFigure.h"
#include "KqView.h"

namespace {

HCURSOR SystemCursor(LPCSTR id) { return ::LoadCursor(nullptr, id); }

// The squared pixel tolerance of a hit on a radius arc's circle.
constexpr double kCircleSlack = 200;
// The tolerance of a hit on the arc's ellipse equation.
constexpr double kEllipseSlack = 10000000;
// The arrow has a fixed pixel size, used for its tracker rectangle in Draw and for its hit box in
// HitTest; the two have to agree for the visible arrow to be the one that is gripped.
constexpr int kArrowWidth = 12;
constexpr int kArrowHeight = 18;

}  // namespace

// ---- the plain base -------------------------------------------------------------------------

CMathBreakLine CDrawLPlainLine::GetHandleLine(int handle) {
  // The tool has a single segment, so any other index is an empty line, which DrawContent and the
  // hit tests take as nothing there.
  if (handle != 1) return CMathBreakLine();
  return GetLine(m_drPosition.m_ptTopLeft, m_drPosition.m_ptBottomRight, (int)GetStyle());
}

void CDrawLPlainLine::DrawContent(CDC* dc) {
  const CMathBreakLine line = GetHandleLine(1);
  if (line.IsLineEmpty()) return;
  const CRect& p = line.GetPoints();
  dc->MoveTo(p.left, p.top);
  dc->LineTo(p.right, p.bottom);
}

HCURSOR CDrawLPlainLine::GetHandleCursor(int handle) {
  if (handle == 1 || handle == 2) return SystemCursor(IDC_SIZENWSE);
  if (handle < 0) return SystemCursor(IDC_SIZEALL);
  return nullptr;
}

// Sides carry the odd numbers of the corner handles they start from: side 1 runs from corner 1 to
// corner 3, side 3 from corner 3 to corner 5, and side 7 closes the box back at corner 1. Even
// numbers belong to the handles between corners and give an empty line.
CMathBreakLine CDrawLPlainLine::BoxSide(int handle) {
  const double x1 = m_drPosition.m_ptTopLeft.x, y1 = m_drPosition.m_ptTopLeft.y;
  const double x2 = m_drPosition.m_ptBottomRight.x, y2 = m_drPosition.m_ptBottomRight.y;
  const int flags = (int)GetStyle();
  switch (handle) {
    case 1: return GetLine(CDoublePoint(x1, y1), CDoublePoint(x2, y1), flags);
    case 3: return GetLine(CDoublePoint(x2, y1), CDoublePoint(x2, y2), flags);
    case 5: return GetLine(CDoublePoint(x2, y2), CDoublePoint(x1, y2), flags);
    case 7: return GetLine(CDoublePoint(x1, y2), CDoublePoint(x1, y1), flags);
    default: return CMathBreakLine();
  }
}

void CDrawLPlainLine::DrawBoxSides(CDC* dc) {
  for (int side : {1, 3, 5, 7}) {
    const CMathBreakLine line = BoxSide(side);
    // One side may be empty while others are not, so the loop goes on to the next side instead of
    // stopping.
    if (line.IsLineEmpty()) continue;
    const CRect& p = line.GetPoints();
    dc->MoveTo(p.left, p.top);
    dc->LineTo(p.right, p.bottom);
  }
}

// ---- segments -------------------------------------------------------------------------------

CDrawLTrendLine::CDrawLTrendLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {
  LoadDefaults("trendline");
}

void CDrawLTrendLine::OnOpen(int, CKqView* view) { OpenProperty(view, true, nullptr, nullptr); }

CDrawLLongLine::CDrawLLongLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  LoadDefaults("LongLine");
}

void CDrawLLongLine::OnOpen(int, CKqView* view) { OpenProperty(view, true, nullptr, nullptr); }

// ---- rectangle ------------------------------------------------------------------------------

CDrawLRect::CDrawLRect(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {
  LoadDefaults("dwrect");
}

void CDrawLRect::DrawContent(CDC* dc) { DrawBoxSides(dc); }

HCURSOR CDrawLRect::GetHandleCursor(int handle) {
  if (handle < 0) return SystemCursor(IDC_SIZEALL);
  // Goes past the plain base, which knows cursors for handles 1 and 2 alone, because the rectangle
  // has eight handles.
  return CKqDrawObj::GetHandleCursor(handle);
}

// The handles run clockwise from the top left corner: odd ones are corners and set two edges, even
// ones lie between them and set one. A negative handle shifts the whole rectangle. The edges are
// not put in order here, so a left edge dragged past the right one gives left greater than right.
void CDrawLRect::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT) {
  if (m_pFigure == nullptr) return;
  CRect r = m_rect;
  switch (handle) {
    case 1: r.left = point.x, r.top = point.y; break;
    case 2: r.top = point.y; break;
    case 3: r.right = point.x, r.top = point.y; break;
    case 4: r.right = point.x; break;
    case 5: r.right = point.x, r.bottom = point.y; break;
    case 6: r.bottom = point.y; break;
    case 7: r.left = point.x, r.bottom = point.y; break;
    case 8: r.left = point.x; break;
    default:
      if (handle < 0) r = MovedRect(handle, point);
      break;
  }
  MoveTo(r, view);
}

// ---- arrows ---------------------------------------------------------------------------------

CDrawLArrow::CDrawLArrow(const CRect& rect, CKqMinuteFigure* figure, int kind) : CDrawLPlainLine(rect, figure) {
  // The kind doubles as the tool's identity and picks which set of defaults is loaded.
  m_nToolID = kind;
  LoadDefaults(kind == DRAWLINE_ARROW_UP ? "UpArrow" : "DownArrow");
}

// Each shape is a seven-point outline relative to an origin slightly below the top of rect. For a
// rect at (100, 200) the up arrow's tip is at (106, 204) and its foot at y = 214; the down arrow's
// tip is at (106, 211). The outline uses the pen the caller selected.
void CDrawLArrow::DrawArrow(CDC* dc, const CRect& rect, int up) {
  static const POINT kDown[7] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
  static const POINT kUp[7] = {{4, 10}, {4, 6}, {0, 6}, {6, 0}, {12, 6}, {8, 6}, {8, 10}};
  const POINT* shape = up ? kUp : kDown;
  const CPoint origin(rect.left, rect.top + (up ? 4 : 2));
  POINT pts[7];
  for (int i = 0; i < 7; ++i) pts[i] = {origin.x + shape[i].x, origin.y + shape[i].y};
  CBrush brush;
  // The fill takes the pen's colour, so body and outline look like one shape.
  brush.CreateSolidBrush(m_logPen.lopnColor);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const int oldFill = dc->SetPolyFillMode(ALTERNATE);
  dc->Polygon(pts, 7);
  dc->SetPolyFillMode(oldFill);
  // The old brush must be back in the context before the local one is destroyed at the end of the
  // function, since GDI objects should not be deleted while selected.
  dc->SelectObject(oldBrush);
}

void CDrawLArrow::Draw(CKqBaseDC* dc, CRect& clip) {
  if (m_pFigure == nullptr || dc == nullptr) return;
  m_rect = AnchorRect(false);
  if (!Intersects(clip)) return;
  // Only the top left anchor places the arrow; the size is replaced by the fixed one, and the
  // tracker drawn below uses the result.
  m_rect = CRect(m_rect.left, m_rect.top, m_rect.left + kArrowWidth, m_rect.top + kArrowHeight);
  CPen* oldPen = dc->SelectObject(&Pen());
  DrawArrow(dc, m_rect, IsUp());
  dc->SelectObject(oldPen);
  if (m_pFigure->IsSelected(this)) DrawTracker(dc, selected, clip);
}

int CDrawLArrow::HitTest(CPoint point, CKqView* view, int select, UINT flags) {
  if (view != nullptr && view->IsMouseStatus(WM_LBUTTONUP)) view->InvalObject(this);
  // Built anew from the top left corner, so the test does not depend on Draw having set the fixed
  // size. PtInRect leaves out the right and bottom edges, which makes the box exactly 12 by 18
  // pixels.
  const CRect box(m_rect.left, m_rect.top, m_rect.left + kArrowWidth, m_rect.top + kArrowHeight);
  if (box.PtInRect(point)) {
    // The point of the hit is kept as the start of a possible drag, and MoveHandleTo refuses to
    // move while it is still -1.
    m_nLastMouseX = point.x;
    m_nLastMouseY = point.y;
    return -1;
  }
  return CDrawLine::HitTest(point, view, select, flags);
}

HCURSOR CDrawLArrow::GetHandleCursor(int handle) {
  // All eight handles show the move cursor, because pulling any of them moves the arrow and does
  // not resize it.
  if ((handle >= 1 && handle <= 8) || handle < 0) return SystemCursor(IDC_SIZEALL);
  return nullptr;
}

void CDrawLArrow::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT) {
  if (m_pFigure == nullptr || m_nLastMouseX == -1 || handle == 0 || handle > 8) return;
  // Whichever handle was gripped, the move is made as one of the whole object.
  MoveTo(MovedRect(-1, point), view);
}

// ---- arcs -----------------------------------------------------------------------------------

CDrawLArc::CDrawLArc(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {
  LoadDefaults("ArcLine1");
}

void CDrawLArc::DrawContent(CDC* dc) {
  const CPoint p1 = m_rect.TopLeft(), p2 = m_rect.BottomRight();
  // The first anchor is a side end of the ellipse and the second its top or bottom, so the centre
  // is (p2.x, p1.y). Anchors (100, 200) and (150, 120) give a box from (100, 120) to (200, 280)
  // once normalized, with centre (150, 200). Normalizing is needed as the second anchor may lie on
  // any side of the first.
  CRect box(p1.x, 2 * p1.y - p2.y, 2 * p2.x - p1.x, p2.y);
  box.NormalizeRect();
  // The first anchor mirrored across the centre, which is the other end of the half ellipse. The
  // two ends are then sorted by x, because the direction of the arc depends on which one is the
  // right end.
  const CPoint other(2 * p2.x - p1.x, p1.y);
  const CPoint left = p1.x <= other.x ? p1 : other;
  const CPoint right = p1.x <= other.x ? other : p1;
  // Counter-clockwise: from the right end over the top, or from the left end under.
  if (p2.y < p1.y)
    dc->Arc(box.left, box.top, box.right, box.bottom, right.x, right.y, left.x, left.y);
  else
    dc->Arc(box.left, box.top, box.right, box.bottom, left.x, left.y, right.x, right.y);
}

int CDrawLArc::HitTest(CPoint point, CKqView* view, int, UINT) {
  // The anchors are tested before the curve, so that a point near both grips the handle and not
  // the whole arc.
  for (int n = 1; n <= 2; ++n) {
    const CRect r = GetHandleRect(n, view);
    if (!r.IsRectNull() && point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
      return n;
  }
  const CMathBreakLine line = GetHandleLine(1);
  if (line.IsLineEmpty()) return 0;
  const CRect& p = line.GetPoints();
  const double dx = p.right - p.left, dy = p.bottom - p.top;
  // Offsets from the ellipse's centre, which is the second anchor's x and the first anchor's y, as
  // in DrawContent.
  const double ex = point.x - m_rect.right, ey = point.y - m_rect.top;
  // The ellipse equation multiplied out by both squared half axes, which avoids dividing by zero
  // for a flat arc. With half axes 50 and 80 the target is 2500 * 6400 = 16000000, and the first
  // anchor, at ex = -50 and ey = 0, gives just that value.
  const double value = ex * ex * dy * dy + ey * ey * dx * dx;
  const double target = dx * dx * dy * dy;
  if (value > target - kEllipseSlack && value < target + kEllipseSlack) {
    m_nLastMouseX = point.x;
    m_nLastMouseY = point.y;
    return -1;
  }
  return 0;
}

void CDrawLArc::OnOpen(int, CKqView* view) { OpenProperty(view, true, nullptr, nullptr); }

CDrawLRadiusArc::CDrawLRadiusArc(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  LoadDefaults("ArcLine2");
  // Fractions of the distance between the anchors, each giving the radius of one arc around the
  // first anchor.
  SetLevels({0.666666, 0.611111, 0.5, 0.388888, 0.333333});
}

CMathBreakLine CDrawLRadiusArc::GetHandleLine(int handle) {
  if (handle != 1 && handle != 2) return CMathBreakLine();
  return GetLine(m_drPosition.m_ptTopLeft, m_drPosition.m_ptBottomRight, (int)GetStyle());
}

void CDrawLRadiusArc::DrawContent(CDC* dc) {
  const CMathBreakLine line = GetHandleLine(1);
  if (line.IsLineEmpty()) return;
  const CRect& p = line.GetPoints();
  dc->MoveTo(p.left, p.top);
  dc->LineTo(p.right, p.bottom);
  const double dx = p.right - p.left, dy = p.bottom - p.top;
  // The length of the radius line in pixels. For a line running (30, -40) it is 50, so level 0.5
  // draws an arc of radius 25.
  const int r = (int)std::sqrt(dx * dx + dy * dy);
  const bool rises = p.bottom < p.top;
  for (int i = 0; i < kLevels; ++i) {
    if (!(m_dLevels[i] > 0)) continue;
    const int radius = SaturatedInt(m_dLevels[i] * r);
    const int cx = p.left, cy = p.top;
    // Arcs are drawn counter-clockwise, GDI's default direction. Starting at the right end gives
    // the upper half, starting at the left end the lower half, so the arcs open to the side of the
    // second anchor.
    if (rises)
      dc->Arc(cx - radius, cy - radius, cx + radius, cy + radius, cx + radius, cy, cx - radius, cy);
    else
      dc->Arc(cx - radius, cy - radius, cx + radius, cy + radius, cx - radius, cy, cx + radius, cy);
  }
}

int CDrawLRadiusArc::HitTest(CPoint point, CKqView* view, int select, UINT flags) {
  // Handles and the radius line take precedence; the arcs are tested when the base finds nothing.
  const int base = CDrawLine::HitTest(point, view, select, flags);
  if (base != 0) return base;
  const CMathBreakLine line = GetHandleLine(1);
  if (line.IsLineEmpty()) return 0;
  const CRect& p = line.GetPoints();
  const double rx = p.right - p.left, ry = p.bottom - p.top;
  const double r2 = rx * rx + ry * ry;
  const double dx = point.x - p.left, dy = point.y - p.top;
  const double d2 = dx * dx + dy * dy;
  for (int i = 0; i < 5; ++i) {
    const double t = m_dLevels[i];
    if (!(t > 0)) continue;
    // Squares are compared, which saves a root but makes the tolerance in pixels shrink as the
    // radius grows. At radius 25 distances from about 20.6 to 28.7 hit, at radius 100 just about
    // one pixel either side.
    if (d2 > t * t * r2 - kCircleSlack && d2 < t * t * r2 + kCircleSlack) return -1;
  }
  return 0;
}

void CDrawLRadiusArc::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  CDrawLine::MoveHandleTo(handle, point, view, flags);
  // Read after the base has moved the anchor, so the radius follows the new rectangle. Width or
  // height may be negative, and squaring removes the sign.
  const double dx = m_rect.Width(), dy = m_rect.Height();
  m_dRadius = std::sqrt(dx * dx + dy * dy);
}
