#include "gdi_region.h"

#include <algorithm>
#include <cmath>

namespace kr::gdi {

namespace {

struct Interval {
  LONG a, b;  // [a, b)
  bool operator==(const Interval&) const = default;
};

// x intervals of the rectangles that cover the band [y0, y1), merged and sorted.
std::vector<Interval> IntervalsInBand(const std::vector<RECT>& rects, LONG y0, LONG y1) {
  std::vector<Interval> out;
  for (const RECT& r : rects)
    if (r.top <= y0 && r.bottom >= y1 && r.left < r.right) out.push_back({r.left, r.right});
  std::sort(out.begin(), out.end(), [](const Interval& p, const Interval& q) { return p.a < q.a; });
  std::vector<Interval> merged;
  for (const Interval& i : out) {
    if (!merged.empty() && i.a <= merged.back().b)
      merged.back().b = std::max(merged.back().b, i.b);
    else
      merged.push_back(i);
  }
  return merged;
}

std::vector<Interval> CombineIntervals(const std::vector<Interval>& p, const std::vector<Interval>& q,
                                       int mode) {
  std::vector<LONG> xs;
  for (auto& i : p) xs.insert(xs.end(), {i.a, i.b});
  for (auto& i : q) xs.insert(xs.end(), {i.a, i.b});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const std::vector<Interval>& v, LONG x) {
    for (auto& i : v)
      if (x >= i.a && x < i.b) return true;
    return false;
  };
  std::vector<Interval> out;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    bool ia = inside(p, xs[k]), ib = inside(q, xs[k]);
    bool in = mode == RGN_AND ? (ia && ib) : mode == RGN_OR ? (ia || ib) : mode == RGN_XOR ? (ia != ib) : (ia && !ib);
    if (!in) continue;
    if (!out.empty() && out.back().b == xs[k])
      out.back().b = xs[k + 1];
    else
      out.push_back({xs[k], xs[k + 1]});
  }
  return out;
}

// Builds the banded list from per-band intervals, merging equal neighbouring bands.
struct BandBuilder {
  std::vector<RECT> out;
  std::vector<Interval> last;
  LONG lastTop = 0, lastBottom = 0;
  bool have = false;
  void Flush() {
    if (have)
      for (auto& i : last) out.push_back({i.a, lastTop, i.b, lastBottom});
    have = false;
  }
  void Add(LONG y0, LONG y1, std::vector<Interval> v) {
    if (have && lastBottom == y0 && v == last) {
      lastBottom = y1;
      return;
    }
    Flush();
    if (v.empty()) return;
    last = std::move(v);
    lastTop = y0;
    lastBottom = y1;
    have = true;
  }
};

std::vector<LONG> BandEdges(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<LONG> ys;
  for (auto& r : a) ys.insert(ys.end(), {r.top, r.bottom});
  for (auto& r : b) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

}  // namespace

void Region::SetRect(const RECT& r) {
  rects_.clear();
  RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
         std::max(r.top, r.bottom)};
  if (n.left < n.right && n.top < n.bottom) rects_.push_back(n);
}

Region Region::FromRects(const std::vector<RECT>& rects) {
  std::vector<RECT> valid;
  for (const RECT& r : rects)
    if (r.left < r.right && r.top < r.bottom) valid.push_back(r);
  Region out;
  std::vector<LONG> ys = BandEdges(valid, {});
  BandBuilder bb;
  for (size_t k = 0; k + 1 < ys.size(); ++k) bb.Add(ys[k], ys[k + 1], IntervalsInBand(valid, ys[k], ys[k + 1]));
  bb.Flush();
  out.rects_ = std::move(bb.out);
  return out;
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  Region out;
  std::vector<LONG> ys = BandEdges(a.rects_, b.rects_);
  BandBuilder bb;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    auto ia = IntervalsInBand(a.rects_, ys[k], ys[k + 1]);
    auto ib = IntervalsInBand(b.rects_, ys[k], ys[k + 1]);
    bb.Add(ys[k], ys[k + 1], CombineIntervals(ia, ib, mode));
  }
  bb.Flush();
  out.rects_ = std::move(bb.out);
  return out;
}

Region Region::FromPolygons(const POINT* pts, const int* counts, int polys, int fillMode) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  LONG ymin = 0, ymax = 0;
  bool first = true;
  const POINT* p = pts;
  for (int k = 0; k < polys; ++k) {
    int n = counts[k];
    for (int i = 0; i < n; ++i) {
      POINT s = p[i], e = p[(i + 1) % n];
      if (first) ymin = ymax = s.y, first = false;
      ymin = std::min({ymin, s.y, e.y});
      ymax = std::max({ymax, s.y, e.y});
      if (s.y == e.y) continue;
      edges.push_back({double(s.x), double(s.y), double(e.x), double(e.y), s.y < e.y ? 1 : -1});
    }
    p += n;
  }
  std::vector<RECT> rows;
  std::vector<std::pair<double, int>> xs;
  for (LONG y = ymin; y < ymax; ++y) {
    double cy = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      double lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
      if (cy < lo || cy >= hi) continue;
      double x = e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      xs.push_back({x, e.dir});
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
      wind += xs[i].second;
      bool inAfter = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
      if (inAfter && i + 1 < xs.size()) {
        // pixel x is inside when its centre x + 0.5 lies in [xs[i], xs[i+1])
        LONG x0 = (LONG)std::ceil(xs[i].first - 0.5);
        LONG x1 = (LONG)std::ceil(xs[i + 1].first - 0.5);
        if (x0 < x1) rows.push_back({x0, y, x1, y + 1});
      }
    }
  }
  return FromRects(rows);
}

Region Region::FromEllipse(const RECT& box) {
  std::vector<RECT> rows;
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
  if (a <= 0 || b <= 0) return Region();
  for (LONG y = box.top; y < box.bottom; ++y) {
    double dy = (y + 0.5 - cy) / b;
    double t = 1 - dy * dy;
    if (t < 0) continue;
    double half = a * std::sqrt(t);
    LONG x0 = (LONG)std::ceil(cx - half - 0.5), x1 = (LONG)std::ceil(cx + half - 0.5);
    if (x0 < x1) rows.push_back({x0, y, x1, y + 1});
  }
  return FromRects(rows);
}

Region Region::FromRoundRect(const RECT& box, int ew, int eh) {
  ew = std::min<int>(std::abs(ew), box.right - box.left);
  eh = std::min<int>(std::abs(eh), box.bottom - box.top);
  if (ew <= 1 || eh <= 1) return Region(box);
  std::vector<RECT> rows;
  double a = ew / 2.0, b = eh / 2.0;
  double cyTop = box.top + b, cyBot = box.bottom - b;
  double cxL = box.left + a, cxR = box.right - a;
  for (LONG y = box.top; y < box.bottom; ++y) {
    double py = y + 0.5;
    double dy = py < cyTop ? (cyTop - py) / b : py > cyBot ? (py - cyBot) / b : 0;
    double t = 1 - dy * dy;
    if (t < 0) continue;
    double half = a * std::sqrt(t);
    LONG x0 = (LONG)std::ceil(cxL - half - 0.5), x1 = (LONG)std::ceil(cxR + half - 0.5);
    if (x0 < x1) rows.push_back({x0, y, x1, y + 1});
  }
  return FromRects(rows);
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_[0];
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& q) const {
  for (const RECT& r : rects_)
    if (std::max(r.left, q.left) < std::min(r.right, q.right) && std::max(r.top, q.top) < std::min(r.bottom, q.bottom))
      return true;
  return false;
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

bool Region::operator==(const Region& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i)
    if (std::memcmp(&rects_[i], &o.rects_[i], sizeof(RECT)) != 0) return false;
  return true;
}

}  // namespace kr::gdi
