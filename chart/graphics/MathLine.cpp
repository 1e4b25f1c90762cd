// Line maths of the drawing tools and hit tests.
#include "MathLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Truncation towards zero that saturates instead of overflowing: a nearly vertical line
// puts far-off coordinates through here.
int Trunc(double v) {
  // NaN would fail both comparisons below and reach a cast whose result is undefined.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(v);
}

// Both ends count and may come in either order: 5 is within 10 and 0.
bool Within(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

// The line is kept as p1 and a slope: (0, 0) and (10, 5) give 0.5. Two equal points count as a
// vertical line.
CMathLine::CMathLine(CPoint p1, CPoint p2) : m_nX(p1.x), m_nY(p1.y) {
  if (p1.x == p2.x) {
    m_dSlope = kVerticalSlope;
    m_bVert = 1;
  } else {
    m_dSlope = double(p2.y - p1.y) / double(p2.x - p1.x);
  }
}

// With slopeGiven the value is the slope itself, otherwise an angle in radians. Only exact
// equality with kVerticalSlope makes the line vertical, so other steep slopes stay slanted.
CMathLine::CMathLine(CPoint p, double value, int slopeGiven)
    : m_nX(p.x), m_nY(p.y), m_dSlope(slopeGiven ? value : std::tan(value)) {
  m_bVert = m_dSlope == kVerticalSlope ? 1 : 0;
}

// The cast selects the plain copy constructor; without it this constructor would delegate to
// itself. The end points are dropped, so the copy is an unbounded line.
CMathLine::CMathLine(const CMathBreakLine& other) : CMathLine(static_cast<const CMathLine&>(other)) {}

CMathLine CMathLine::operator=(const CMathLine& other) {
  m_nX = other.m_nX;
  m_nY = other.m_nY;
  m_dSlope = other.m_dSlope;
  m_bVert = other.m_bVert;
  return *this;
}

int CMathLine::GetY(int x, int& y) const {
  if (m_bVert) return 0;
  y = Trunc((double(x) - m_nX) * m_dSlope + m_nY);
  return 1;
}

int CMathLine::GetX(int y, int& x) const {
  if (m_bVert) {
    x = m_nX;
    return 1;
  }
  // A horizontal line has no single x for a y, even for its own, and the division below needs a
  // non-zero slope.
  if (m_dSlope == 0) return 0;
  x = Trunc((double(y) - m_nY) / m_dSlope + m_nX);
  return 1;
}

int CMathLine::IntersectsLine(const CMathLine& other, CPoint& at) const {
  if (m_bVert != other.m_bVert) {
    const CMathLine& vert = m_bVert ? *this : other;
    const CMathLine& slant = m_bVert ? other : *this;
    int y = 0;
    slant.GetY(vert.m_nX, y);
    at = CPoint(vert.m_nX, y);
    return 1;
  }
  // Parallel lines give 0 and leave the point alone, and so do two lines that coincide.
  if (m_bVert || m_dSlope == other.m_dSlope) return 0;
  const double k1 = m_dSlope, k2 = other.m_dSlope;
  // Comes from setting both line equations equal. Slope 1 through (0, 0) and slope -1 through (10,
  // 0) give 10 / 2 = 5, so the point is (5, 5). The y below uses x before truncation, so a steep
  // slope does not magnify the lost fraction.
  const double x = (k1 * m_nX - k2 * other.m_nX + (double(other.m_nY) - m_nY)) / (k1 - k2);
  at = CPoint(Trunc(x), Trunc(k1 * (x - m_nX) + m_nY));
  return 1;
}

// The result is the number of points stored. The out rectangle only carries two points, left/top
// and right/bottom, and is not normalised; a single hit fills both.
int CMathLine::IntersectsRect(const CRect& rect, CRect& out) const {
  if (!m_bVert && m_dSlope == 0) {
    if (!Within(m_nY, rect.top, rect.bottom)) return 0;
    out = CRect(rect.left, m_nY, rect.right, m_nY);
    return 2;
  }
  if (m_bVert) {
    if (!Within(m_nX, rect.left, rect.right)) return 0;
    out = CRect(m_nX, rect.top, m_nX, rect.bottom);
    return 2;
  }
  CPoint found[2];
  int n = 0;
  auto take = [&](int x, int y) {
    if (n < 2) found[n++] = CPoint(x, y);
  };
  int v = 0;
  if (GetY(rect.left, v) && Within(v, rect.top, rect.bottom)) take(rect.left, v);
  if (GetX(rect.top, v) && Within(v, rect.left, rect.right)) take(v, rect.top);
  if (GetY(rect.right, v) && Within(v, rect.top, rect.bottom)) take(rect.right, v);
  // The bottom edge excludes its smaller x end: a line through that corner has already
  // been found on the left edge.
  if (GetX(rect.bottom, v) && v > std::min(rect.left, rect.right) && v <= std::max(rect.left, rect.right))
    take(v, rect.bottom);
  if (n == 0) return 0;
  if (n == 1) found[1] = found[0];
  out = CRect(found[0].x, found[0].y, found[1].x, found[1].y);
  return n;
}

// A signed distance: positive below a horizontal line (greater y) or right of a vertical one. For
// a slanted line the perpendicular through p gives the foot, and p left of the foot makes it
// negative. For slope 1 through (0, 0), the point (10, 0) has its foot at (5, 5) and distance
// 7.07, truncated to 7.
int CMathLine::PointToLine(CPoint p) const {
  if (!m_bVert && m_dSlope == 0) return p.y - m_nY;
  if (m_bVert) return p.x - m_nX;
  CPoint at;
  IntersectsLine(GetVertLine(&p), at);
  const double dx = double(at.x) - p.x, dy = double(at.y) - p.y;
  const int d = Trunc(std::sqrt(dy * dy + dx * dx));
  return p.x < at.x ? -d : d;
}

// Truncation comes before the test, so beside a slanted line a true distance of 2.9 still hits and
// 3 does not.
int CMathLine::IsPtOnLine(CPoint p) const { return std::abs(double(PointToLine(p))) < 3 ? 1 : 0; }

CMathLine CMathLine::GetVertLine(const CPoint* p) const {
  const CPoint through = p ? *p : GetPT();
  if (m_bVert) return CMathLine(through, 0.0, 1);
  // Handled apart because -1 / slope would divide by zero; otherwise slope 2 gives -0.5.
  if (m_dSlope == 0) return CMathLine(through, kVerticalSlope, 1);
  return CMathLine(through, -1.0 / m_dSlope, 1);
}

// Walks the distance along the line, starting at from only when that point passes the hit test.
// With slope 0.75 and distance 10, dx is sqrt(100 / 1.5625) = 8 and dy is 6. On a vertical line a
// positive distance increases y.
CPoint CMathLine::PtOnLine(double distance, const CPoint* from) const {
  const CPoint start = (from && IsPtOnLine(*from)) ? *from : GetPT();
  if (m_bVert) return CPoint(start.x, Trunc(start.y + std::trunc(distance)));
  const double dx = std::copysign(std::sqrt(distance * distance / (m_dSlope * m_dSlope + 1)), distance);
  return CPoint(Trunc(start.x + std::trunc(dx + 0.5)), Trunc(start.y + std::trunc(dx * m_dSlope + 0.5)));
}

// The rectangle holds the two end points as given, so left may exceed right; the range tests
// accept either order.
CMathBreakLine::CMathBreakLine(CPoint p1, CPoint p2) : CMathLine(p1, p2), m_rcPoints(p1.x, p1.y, p2.x, p2.y) {}

bool CMathBreakLine::IsLineEmpty() const {
  return m_rcPoints.left == 0 && m_rcPoints.top == 0 && m_rcPoints.right == 0 && m_rcPoints.bottom == 0;
}

bool CMathBreakLine::InXRange(int x) const { return Within(x, m_rcPoints.left, m_rcPoints.right); }
bool CMathBreakLine::InYRange(int y) const { return Within(y, m_rcPoints.top, m_rcPoints.bottom); }

int CMathBreakLine::GetY(int x, int& y) const { return InXRange(x) ? CMathLine::GetY(x, y) : 0; }

int CMathBreakLine::GetX(int y, int& x) const { return InYRange(y) ? CMathLine::GetX(y, x) : 0; }

int CMathBreakLine::IsPtOnLine(CPoint p) const {
  // A point outside one range only goes on to the distance test, so (50, 2) still hits the segment
  // (0, 0) to (100, 0).
  if (!InXRange(p.x) && !InYRange(p.y)) return 0;
  return CMathLine::IsPtOnLine(p);
}

// Filters the unbounded line's edge crossings by the segment's own extent. A segment wholly inside
// the rectangle therefore gives 0: (2, 5) to (8, 5) in a 10 by 10 square crosses no edge.
int CMathBreakLine::IntersectsRect(const CRect& rect, CRect& out) const {
  CRect all;
  const int n = CMathLine::IntersectsRect(rect, all);
  CPoint kept[2];
  int k = 0;
  const CPoint found[2] = {CPoint(all.left, all.top), CPoint(all.right, all.bottom)};
  for (int i = 0; i < n; ++i)
    if (InXRange(found[i].x) && InYRange(found[i].y)) kept[k++] = found[i];
  if (k == 0) return 0;
  if (k == 1) kept[1] = found[n - 1];
  out = CRect(kept[0].x, kept[0].y, kept[1].x, kept[1].y);
  return k;
}
