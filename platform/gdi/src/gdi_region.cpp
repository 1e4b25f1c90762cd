#include "gdi_region.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace kr::gdi {

namespace {

struct Interval {
  LONG a, b;  // [a, b)
  bool operator==(const Interval&) const = default;
};

// Sorted x intervals merged where they overlap or touch.
std::vector<Interval> Merged(std::vector<Interval> v) {
  std::sort(v.begin(), v.end(), [](const Interval& p, const Interval& q) { return p.a < q.a; });
  std::vector<Interval> merged;
  for (const Interval& i : v) {
    if (!merged.empty() && i.a <= merged.back().b)
      merged.back().b = std::max(merged.back().b, i.b);
    else
      merged.push_back(i);
  }
  return merged;
}

// Two sorted lists of disjoint intervals combined by mode in one pass over their ends.
std::vector<Interval> CombineIntervals(const Interval* p, size_t np, const Interval* q, size_t nq, int mode) {
  constexpr LONG kEnd = std::numeric_limits<LONG>::max();
  std::vector<Interval> out;
  size_t ip = 0, iq = 0;  // the first interval of each list that ends after x
  auto next = [&](LONG after) {
    LONG best = kEnd;
    for (size_t k = ip; k < np && k < ip + 2; ++k) {
      if (p[k].a > after) best = std::min(best, p[k].a);
      else if (p[k].b > after) best = std::min(best, p[k].b);
    }
    for (size_t k = iq; k < nq && k < iq + 2; ++k) {
      if (q[k].a > after) best = std::min(best, q[k].a);
      else if (q[k].b > after) best = std::min(best, q[k].b);
    }
    return best;
  };
  if (!np && !nq) return out;
  LONG x = np && nq ? std::min(p[0].a, q[0].a) : np ? p[0].a : q[0].a;
  while (true) {
    while (ip < np && p[ip].b <= x) ++ip;
    while (iq < nq && q[iq].b <= x) ++iq;
    if (ip == np && iq == nq) break;
    LONG to = next(x);
    if (to == kEnd) break;
    bool ia = ip < np && p[ip].a <= x, ib = iq < nq && q[iq].a <= x;
    bool in = mode == RGN_AND ? (ia && ib) : mode == RGN_OR ? (ia || ib) : mode == RGN_XOR ? (ia != ib) : (ia && !ib);
    if (in) {
      if (!out.empty() && out.back().b == x)
        out.back().b = to;
      else
        out.push_back({x, to});
    }
    x = to;
  }
  return out;
}

// The bands of a banded list: runs of rectangles with the same top and bottom.
struct Band {
  LONG top, bottom;
  std::vector<Interval> xs;
};

std::vector<Band> BandsOf(const std::vector<RECT>& rects) {
  std::vector<Band> bands;
  for (const RECT& r : rects) {
    if (bands.empty() || bands.back().top != r.top || bands.back().bottom != r.bottom)
      bands.push_back({r.top, r.bottom, {}});
    bands.back().xs.push_back({r.left, r.right});
  }
  return bands;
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

namespace {

// Rectangles already in the banded order (by top, then left; a band's rectangles of one
// height, apart and not touching; bands not overlapping), as a scan of a picture row by row
// gives them.
bool AlreadyBanded(const std::vector<RECT>& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    const RECT& r = v[i];
    if (r.left >= r.right || r.top >= r.bottom) return false;
    if (i == 0) continue;
    const RECT& p = v[i - 1];
    if (r.top == p.top) {
      if (r.bottom != p.bottom || r.left <= p.right) return false;
    } else if (r.top < p.bottom) {
      return false;
    }
  }
  return true;
}

}  // namespace

Region Region::FromRects(const std::vector<RECT>& rects) {
  if (AlreadyBanded(rects)) {
    // One pass: each band is taken as it stands, or joins the band above it when the two
    // touch and have the same rectangles across.
    Region out;
    std::vector<RECT>& o = out.rects_;
    o.reserve(rects.size());
    size_t prev = 0;  // where the last band written starts
    for (size_t i = 0; i < rects.size();) {
      size_t j = i;
      while (j < rects.size() && rects[j].top == rects[i].top) ++j;
      const size_t width = o.size() - prev;
      bool join = width == j - i && width > 0 && o[prev].bottom == rects[i].top;
      for (size_t k = 0; join && k < width; ++k)
        join = o[prev + k].left == rects[i + k].left && o[prev + k].right == rects[i + k].right;
      if (join) {
        for (size_t k = prev; k < o.size(); ++k) o[k].bottom = rects[i].bottom;
      } else {
        prev = o.size();
        o.insert(o.end(), rects.begin() + (ptrdiff_t)i, rects.begin() + (ptrdiff_t)j);
      }
      i = j;
    }
    return out;
  }
  std::vector<RECT> valid;
  valid.reserve(rects.size());
  for (const RECT& r : rects)
    if (r.left < r.right && r.top < r.bottom) valid.push_back(r);
  std::stable_sort(valid.begin(), valid.end(), [](const RECT& p, const RECT& q) { return p.top < q.top; });
  std::vector<LONG> ys = BandEdges(valid, {});
  // Sweep the bands from the top, keeping the rectangles that cover the current one.
  std::vector<const RECT*> active;
  size_t next = 0;
  BandBuilder bb;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    LONG y0 = ys[k], y1 = ys[k + 1];
    active.erase(std::remove_if(active.begin(), active.end(), [&](const RECT* r) { return r->bottom <= y0; }),
                 active.end());
    while (next < valid.size() && valid[next].top <= y0) active.push_back(&valid[next++]);
    std::vector<Interval> xs;
    xs.reserve(active.size());
    for (const RECT* r : active) xs.push_back({r->left, r->right});
    bb.Add(y0, y1, Merged(std::move(xs)));
  }
  bb.Flush();
  Region out;
  out.rects_ = std::move(bb.out);
  return out;
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  const std::vector<RECT>&ra = a.rects_, &rb = b.rects_;
  if (ra.empty() || rb.empty()) {
    bool keepA = mode != RGN_AND, keepB = mode == RGN_OR || mode == RGN_XOR;
    if (ra.empty()) return keepB ? b : Region();
    return keepA ? a : Region();
  }
  BandBuilder bb;
  // Bands of a wholly above b come through unchanged (but for AND): copied, not swept,
  // so that adding rows below a large region costs what the new rows cost.
  size_t skip = 0;
  if (mode != RGN_AND) {
    while (skip < ra.size() && ra[skip].bottom <= rb.front().top) ++skip;
    if (skip) {
      size_t last = skip;
      while (last > 0 && ra[last - 1].top == ra[skip - 1].top) --last;
      bb.out.assign(ra.begin(), ra.begin() + last);
      for (size_t k = last; k < skip; ++k) bb.last.push_back({ra[k].left, ra[k].right});
      bb.lastTop = ra[skip - 1].top;
      bb.lastBottom = ra[skip - 1].bottom;
      bb.have = true;
    }
  }
  std::vector<Band> ba = BandsOf(std::vector<RECT>(ra.begin() + skip, ra.end())), bq = BandsOf(rb);
  std::vector<LONG> ys;
  ys.reserve(2 * (ba.size() + bq.size()));
  for (const Band& t : ba) ys.insert(ys.end(), {t.top, t.bottom});
  for (const Band& t : bq) ys.insert(ys.end(), {t.top, t.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Bands of each list are disjoint and sorted, so each elementary band lies in at most
  // one band of each, found by walking forward.
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    LONG y0 = ys[k], y1 = ys[k + 1];
    while (ia < ba.size() && ba[ia].bottom <= y0) ++ia;
    while (ib < bq.size() && bq[ib].bottom <= y0) ++ib;
    const Band* pa = ia < ba.size() && ba[ia].top <= y0 ? &ba[ia] : nullptr;
    const Band* pb = ib < bq.size() && bq[ib].top <= y0 ? &bq[ib] : nullptr;
    bb.Add(y0, y1, CombineIntervals(pa ? pa->xs.data() : nullptr, pa ? pa->xs.size() : 0, pb ? pb->xs.data() : nullptr,
                                    pb ? pb->xs.size() : 0, mode));
  }
  bb.Flush();
  Region out;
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

namespace {

// std::ceil to a LONG for the coordinates of a row: a library call at -O2 that an arc makes
// twice for each of its rows and rings.
LONG CeilToLong(double v) {
  const LONG t = (LONG)v;
  return t < v ? t + 1 : t;
}

}  // namespace

bool Region::EllipseRow(const RECT& box, LONG y, LONG* x0, LONG* x1) {
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
  if (a <= 0 || b <= 0 || y < box.top || y >= box.bottom) return false;
  double dy = (y + 0.5 - cy) / b;
  double t = 1 - dy * dy;
  if (t < 0) return false;
  double half = a * std::sqrt(t);
  *x0 = CeilToLong(cx - half - 0.5), *x1 = CeilToLong(cx + half - 0.5);
  return *x0 < *x1;
}

Region Region::FromEllipse(const RECT& box) {
  std::vector<RECT> rows;
  for (LONG y = box.top; y < box.bottom; ++y) {
    LONG x0, x1;
    if (EllipseRow(box, y, &x0, &x1)) rows.push_back({x0, y, x1, y + 1});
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
