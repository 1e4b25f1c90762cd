// Point and segment hits of the scale's selection test.
#include <cstdlib>

#include "Graphics.h"

int CGraphics::IsOnDot(CPoint p1, CPoint p2, CPoint point) {
  auto within1 = [&](CPoint end) { return std::abs(point.x - end.x) <= 1 && std::abs(point.y - end.y) <= 1; };
  return within1(p1) || within1(p2) ? 1 : 0;
}

int CGraphics::IsOnLine(CPoint p1, CPoint p2, CPoint point) {
  if (IsOnDot(p1, p2, point)) return 1;
  const CPoint a = p1.x <= p2.x ? p1 : p2;
  const CPoint b = p1.x <= p2.x ? p2 : p1;
  if (point.x < a.x || point.x > b.x) return 0;
  // A vertical segment is tested in the order its ends were given: stored bottom to top,
  // it is hit only near its ends.
  if (a.x == b.x) return p1.y <= point.y && point.y <= p2.y ? 1 : 0;
  const float k = float(b.y - a.y) / float(b.x - a.x);
  const float lineY = k * float(point.x - a.x) + float(a.y);
  return std::abs(lineY - float(point.y)) < 8 ? 1 : 0;
}
