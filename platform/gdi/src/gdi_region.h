// Regions as y-x banded rectangle lists: rows of equal height, each a sorted list of
// disjoint x intervals, adjacent rows with equal intervals merged.
#pragma once

#include <vector>

#include "win/wingdi.h"

namespace kr::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { SetRect(r); }
  static Region FromRects(const std::vector<RECT>& rects);  // any rectangles, overlaps allowed
  // Pixels whose centres lie inside the polygon(s) by the fill rule.
  static Region FromPolygons(const POINT* pts, const int* counts, int polys, int fillMode);
  static Region FromEllipse(const RECT& box);
  // The pixels of row y inside the ellipse of FromEllipse, as [x0, x1); false for none.
  static bool EllipseRow(const RECT& box, LONG y, LONG* x0, LONG* x1);
  static Region FromRoundRect(const RECT& box, int ew, int eh);

  void SetRect(const RECT& r);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  RECT Bounds() const;
  int Complexity() const { return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  void Offset(int dx, int dy);
  bool operator==(const Region& o) const;

  // mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
  static Region Combine(const Region& a, const Region& b, int mode);

 private:
  std::vector<RECT> rects_;  // banded, sorted by top then left
};

}  // namespace kr::gdi
