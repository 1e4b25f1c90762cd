// Pixel rules: spans with mix modes, brushes, pens and the line and shape primitives.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"
#include "kr/gdi_dots.h"
#include "win/winerror.h"

namespace kr::gdi {

uint32_t Rop2Apply(int rop2, uint32_t p, uint32_t d) {
  unsigned t = (unsigned)(rop2 - 1) & 15;
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0xFFFFFF;
}

uint32_t Rop3Apply(BYTE rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {  // the common codes without the general sum
    case 0xCC: return s & 0xFFFFFF;
    case 0xF0: return p & 0xFFFFFF;
    case 0xAA: return d & 0xFFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(rop & (1 << i))) continue;
    uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= m;
  }
  return r & 0xFFFFFF;
}

uint32_t MonoQuantise(uint32_t p) {
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFF : 0;
}

static bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

static int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

bool Paint::Pixel(int x, int y, uint32_t* out) const {
  if (solid) {
    *out = color;
    return true;
  }
  if (brush->style == BS_HATCHED) {
    if (HatchBit(brush->hatch, Mod(x - org.x, 8), Mod(y - org.y, 8))) {
      *out = fg;
      return true;
    }
    if (transparentBg) return false;
    *out = bg;
    return true;
  }
  uint32_t px = brush->pattern[(size_t)Mod(y - org.y, brush->patH) * brush->patW + Mod(x - org.x, brush->patW)];
  if (brush->patMono) px = (px & 0xFFFFFF) ? bg : fg;
  *out = px & 0xFFFFFF;
  return true;
}

bool BrushPaint(DeviceContext& dc, HBRUSH h, Paint* out) {
  // The selected brush was found when it was selected; another one is looked up.
  std::shared_ptr<BrushObject> b = h == dc.s.brush ? dc.brushObj : GetBrush(h);
  if (!b || b->style == BS_NULL) return false;
  POINT o = dc.kind == DcKind::Raster ? dc.info.origin : POINT{0, 0};
  *out = Paint{};
  out->org = POINT{dc.s.brushOrg.x + o.x, dc.s.brushOrg.y + o.y};
  if (b->style == BS_SOLID) {
    out->solid = true;
    out->color = ToPixel(h == GetStockObject(DC_BRUSH) ? dc.s.dcBrushColor : b->color);
    return true;
  }
  out->solid = false;
  out->brush = b.get();
  if (b->style == BS_HATCHED) {
    out->fg = ToPixel(b->color);
    out->bg = ToPixel(dc.s.bkColor);
    out->transparentBg = dc.s.bkMode == TRANSPARENT;
  } else {
    out->fg = ToPixel(dc.s.textColor);
    out->bg = ToPixel(dc.s.bkColor);
  }
  // keeps the brush alive for the duration of the drawing call through the table
  return true;
}

namespace {

// A run of one pixel value, four pixels a store: std::fill of 32-bit values stays a loop of
// single stores at -O2, and level lines and arcs spend most of their time in such runs.
inline void FillPixels(uint32_t* p, uint32_t* end, uint32_t v) {
  typedef uint32_t Quad __attribute__((vector_size(16)));
  const Quad four = {v, v, v, v};
  for (; end - p >= 8; p += 8) {
    std::memcpy(p, &four, sizeof four);
    std::memcpy(p + 4, &four, sizeof four);
  }
  for (; p < end; ++p) *p = v;
}

// What a run of spans paints into, looked up once rather than per span.
struct SpanTarget {
  DeviceContext* dc;
  Raster r;
  bool mono;
  const std::vector<RECT>* clip;
  explicit SpanTarget(DeviceContext& d) : dc(&d), r(d.pixels()), mono(d.monochrome()), clip(&d.Clip()) {}
};

void SpanOn(const SpanTarget& t, int y, int x0, int x1, const Paint& paint, int rop2) {
  if (x0 >= x1 || rop2 == R2_NOP || !t.r.bits) return;
  const bool mono = t.mono;
  uint32_t* row = reinterpret_cast<uint32_t*>(t.r.bits + (ptrdiff_t)y * t.r.stride);
  for (const RECT& c : *t.clip) {
    if (y < c.top || y >= c.bottom) continue;
    int a = std::max<int>(x0, c.left), b = std::min<int>(x1, c.right);
    if (a >= b) continue;
    t.dc->DrewClipped(RECT{a, y, b, y + 1});
    if (paint.solid && rop2 == R2_COPYPEN) {
      uint32_t v = mono ? MonoQuantise(paint.color) : paint.color;
      FillPixels(row + a, row + b, v);
      continue;
    }
    for (int x = a; x < b; ++x) {
      uint32_t p;
      if (!paint.Pixel(x, y, &p)) continue;
      if (mono) p = MonoQuantise(p);
      uint32_t v = Rop2Apply(rop2, p, row[x] & 0xFFFFFF);
      row[x] = mono ? MonoQuantise(v) : v;
    }
  }
}

}  // namespace

void Span(DeviceContext& dc, int y, int x0, int x1, const Paint& paint, int rop2) {
  if (x0 >= x1 || rop2 == R2_NOP) return;
  SpanOn(SpanTarget(dc), y, x0, x1, paint, rop2);
}

void FillRasterRegion(DeviceContext& dc, const Region& rgn, const Paint& paint, int rop2) {
  if (rgn.Empty() || rop2 == R2_NOP) return;
  const SpanTarget target(dc);
  for (const RECT& r : rgn.rects())
    for (int y = r.top; y < r.bottom; ++y) SpanOn(target, y, r.left, r.right, paint, rop2);
}

// ---- pens ------------------------------------------------------------------------------

namespace {

struct PenInfo {
  bool null = true;
  int width = 1;
  bool insideFrame = false;
  bool geometric = false;
  uint32_t color = 0;
  std::vector<int> dashes;  // on, off, on, off ... in pixels; empty: solid
};

PenInfo PenOf(DeviceContext& dc) {
  PenInfo pi;
  const PenObject* p = dc.penObj.get();
  if (!p || p->dash() == PS_NULL) return pi;
  pi.null = false;
  pi.color = ToPixel(dc.s.pen == GetStockObject(DC_PEN) ? dc.s.dcPenColor : p->color);
  pi.geometric = (p->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  int w = p->width;
  if (pi.geometric || !p->extended) w = (int)std::lround(std::fabs(w * ScaleX(dc)));
  pi.width = std::max(1, w);
  pi.insideFrame = p->dash() == PS_INSIDEFRAME;
  if (pi.width == 1 || pi.geometric) {
    switch (p->dash()) {
      case PS_DASH: pi.dashes = {18, 6}; break;
      case PS_DOT: pi.dashes = {3, 3}; break;
      case PS_DASHDOT: pi.dashes = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: pi.dashes = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: pi.dashes = {1, 1}; break;
      case PS_USERSTYLE:
        for (DWORD d : p->userStyle) pi.dashes.push_back(std::max<int>(1, (int)d));
        if (pi.dashes.size() % 2) pi.dashes.push_back(pi.dashes.back());
        break;
      default: break;
    }
  }
  return pi;
}

bool DashOn(const PenInfo& pi, int phase, bool* on) {
  if (pi.dashes.empty()) {
    *on = true;
    return true;
  }
  int total = 0;
  for (int d : pi.dashes) total += d;
  int p = phase % total;
  for (size_t i = 0; i < pi.dashes.size(); ++i) {
    if (p < pi.dashes[i]) {
      *on = (i % 2) == 0;
      return true;
    }
    p -= pi.dashes[i];
  }
  *on = true;
  return true;
}

POINT ToRaster(DeviceContext& dc, POINT p) {
  POINT d = ToDevice(dc, p);
  if (dc.kind == DcKind::Raster) d.x += dc.info.origin.x, d.y += dc.info.origin.y;
  return d;
}

// A 1-pixel line from a to b, b excluded; the dash phase runs on across segments.
void ThinLine(DeviceContext& dc, const PenInfo& pi, POINT a, POINT b) {
  int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int n = std::max(dx, dy);
  int rop2 = dc.s.rop2;
  int phase = dc.dashPhase;
  dc.dashPhase += n;
  Raster r = dc.pixels();
  const std::vector<RECT>& clip = dc.Clip();
  if (n == 0 || !r.bits || clip.empty() || rop2 == R2_NOP) return;
  bool mono = dc.monochrome();
  bool dashed = !pi.dashes.empty();
  bool opaqueGaps = dc.s.bkMode == OPAQUE;
  uint32_t penPx = mono ? MonoQuantise(pi.color) : pi.color;
  uint32_t gapPx = ToPixel(dc.s.bkColor);
  if (mono) gapPx = MonoQuantise(gapPx);
  // The pixels drawn lie in the box from a to b; when one clip rectangle holds the box
  // no pixel needs a test of its own.
  RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
  dc.Drew(box);
  bool inside = false, meets = false;
  for (const RECT& c : clip) {
    if (box.left >= c.left && box.right <= c.right && box.top >= c.top && box.bottom <= c.bottom) inside = true;
    if (box.left < c.right && box.right > c.left && box.top < c.bottom && box.bottom > c.top) meets = true;
  }
  if (!meets) return;  // every pixel would be clipped away
  auto visible = [&](int x, int y) {
    for (const RECT& c : clip)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return true;
    return false;
  };
  // A solid line along a row or a column, the bars' wicks and the tools' levels: each clip
  // rectangle takes its piece in one go, as the clip rectangles never overlap.
  if (!dashed && (dx == 0 || dy == 0)) {
    const bool across = dy == 0;
    const int lo = across ? std::min(a.x, b.x - sx) : std::min(a.y, b.y - sy);
    const int hi = (across ? std::max(a.x, b.x - sx) : std::max(a.y, b.y - sy)) + 1;
    const int at = across ? a.y : a.x;
    for (const RECT& c : clip) {
      if (across ? (at < c.top || at >= c.bottom) : (at < c.left || at >= c.right)) continue;
      const int from = std::max<int>(lo, across ? c.left : c.top), to = std::min<int>(hi, across ? c.right : c.bottom);
      if (from >= to) continue;
      if (across) {
        uint32_t* row = reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)at * r.stride);
        if (rop2 == R2_COPYPEN) {
          FillPixels(row + from, row + to, penPx);
        } else {
          for (int x = from; x < to; ++x) {
            uint32_t v = Rop2Apply(rop2, penPx, row[x] & 0xFFFFFF);
            row[x] = mono ? MonoQuantise(v) : v;
          }
        }
      } else {
        uint8_t* px = r.bits + (ptrdiff_t)from * r.stride + (ptrdiff_t)at * 4;
        for (int y = from; y < to; ++y, px += r.stride) {
          uint32_t& dst = *reinterpret_cast<uint32_t*>(px);
          if (rop2 == R2_COPYPEN) {
            dst = penPx;
          } else {
            uint32_t v = Rop2Apply(rop2, penPx, dst & 0xFFFFFF);
            dst = mono ? MonoQuantise(v) : v;
          }
        }
      }
    }
    return;
  }
  int x = a.x, y = a.y;
  int err = 0;
  // A solid copy held by one clip rectangle, the common slanted line: the same steps as the
  // loop below without its per-pixel tests, a shallow line's pixels of a row as one run.
  if (!dashed && inside && rop2 == R2_COPYPEN) {
    if (dx >= dy) {
      int runStart = x;
      for (int i = 0; i < n; ++i) {
        const int next = x + sx;
        err += 2 * dy;
        const bool step = err > dx;
        if (step || i == n - 1) {
          uint32_t* row = reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)y * r.stride);
          FillPixels(row + std::min(runStart, x), row + std::max(runStart, x) + 1, penPx);
        }
        if (step) y += sy, err -= 2 * dx, runStart = next;
        x = next;
      }
    } else {
      uint8_t* px = r.bits + (ptrdiff_t)y * r.stride + (ptrdiff_t)x * 4;
      const ptrdiff_t down = sy * (ptrdiff_t)r.stride, across = sx * 4;
      for (int i = 0; i < n; ++i) {
        *reinterpret_cast<uint32_t*>(px) = penPx;
        px += down;
        err += 2 * dx;
        if (err > dy) px += across, err -= 2 * dy;
      }
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    bool on = true;
    if (dashed) DashOn(pi, phase + i, &on);
    if ((on || opaqueGaps) && (inside || visible(x, y))) {
      uint32_t& dst = reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)y * r.stride)[x];
      uint32_t p = on ? penPx : gapPx;
      if (rop2 == R2_COPYPEN) {
        dst = p;
      } else {
        uint32_t v = Rop2Apply(rop2, p, dst & 0xFFFFFF);
        dst = mono ? MonoQuantise(v) : v;
      }
    }
    if (dx >= dy) {
      x += sx;
      err += 2 * dy;
      if (err > dx) y += sy, err -= 2 * dx;
    } else {
      y += sy;
      err += 2 * dx;
      if (err > dy) x += sx, err -= 2 * dy;
    }
  }
}

// Solid 1-pixel upright segments, as pairs of raster points, in the copy mode: the lines of
// a time zone. A column's pixels each lie in a cache line of their own, so drawing one column
// after another fetches the rows' lines once per column and jumps a row's stride per pixel;
// row by row, left to right, the columns share the lines they meet in and the memory is
// walked in its own order. One pen and one mode, so the order of the segments cannot show.
// False, and nothing drawn, unless every segment is such a column.
bool UprightColumns(DeviceContext& dc, const PenInfo& pi, const POINT* seg, int n) {
  if (pi.null || pi.width > 1 || !pi.dashes.empty() || dc.s.rop2 != R2_COPYPEN || n <= 0) return false;
  for (int i = 0; i < n; ++i)
    if (seg[2 * i].x != seg[2 * i + 1].x) return false;
  // What the last segment leaves, as a line drawn on its own would.
  dc.dashPhase = std::abs(seg[2 * n - 1].y - seg[2 * n - 2].y);
  const Raster r = dc.pixels();
  const std::vector<RECT>& clip = dc.Clip();
  if (!r.bits || clip.empty()) return true;
  const uint32_t px = dc.monochrome() ? MonoQuantise(pi.color) : pi.color;
  struct Column {
    int x, top, bottom;
  };
  std::vector<Column> columns;
  columns.reserve((size_t)n);
  int top = INT32_MAX, bottom = INT32_MIN;
  for (int i = 0; i < n; ++i) {
    const POINT a = seg[2 * i], b = seg[2 * i + 1];
    if (a.y == b.y) continue;
    // The pixels a line from a to b paints: from a on, b left out.
    const int lo = a.y < b.y ? a.y : b.y + 1, hi = a.y < b.y ? b.y : a.y + 1;
    for (const RECT& c : clip) {
      if (a.x < c.left || a.x >= c.right) continue;
      const int from = std::max<int>(lo, c.top), to = std::min<int>(hi, c.bottom);
      if (from >= to) continue;
      columns.push_back(Column{(int)a.x, from, to});
      dc.DrewClipped(RECT{a.x, from, a.x + 1, to});
      top = std::min(top, from);
      bottom = std::max(bottom, to);
    }
  }
  // Two lines on one column (bars closer than a pixel) paint it once.
  std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
    return a.x != b.x ? a.x < b.x : a.top != b.top ? a.top < b.top : a.bottom < b.bottom;
  });
  columns.erase(std::unique(columns.begin(), columns.end(),
                            [](const Column& a, const Column& b) {
                              return a.x == b.x && a.top == b.top && a.bottom == b.bottom;
                            }),
                columns.end());
  // Each row asks for the lines its columns meet a few rows further down, so those come in
  // while this row is painted rather than one after another as the stores reach them.
  constexpr int kAhead = 4;
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)y * r.stride);
    const bool ahead = y + kAhead < bottom;
    for (const Column& c : columns) {
      if (y < c.top || y >= c.bottom) continue;
      if (ahead) __builtin_prefetch(reinterpret_cast<uint8_t*>(row + c.x) + kAhead * (ptrdiff_t)r.stride, 1);
      row[c.x] = px;
    }
  }
  return true;
}

// Rows covered by a line of width w with round ends from a to b.
void WideSegmentRows(POINT a, POINT b, int w, std::vector<RECT>* rows) {
  double r = w / 2.0;
  double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
  double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
  int y0 = (int)std::floor(std::min(ay, by) - r), y1 = (int)std::ceil(std::max(ay, by) + r);
  int x0 = (int)std::floor(std::min(ax, bx) - r), x1 = (int)std::ceil(std::max(ax, bx) + r);
  for (int y = y0; y <= y1; ++y) {
    int first = INT32_MAX, last = INT32_MIN;
    for (int x = x0; x <= x1; ++x) {
      double px = x + 0.5, py = y + 0.5;
      double t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0, 1.0) : 0.0;
      double ex = px - (ax + t * vx), ey = py - (ay + t * vy);
      if (ex * ex + ey * ey <= r * r) first = std::min(first, x), last = std::max(last, x);
    }
    if (first <= last) rows->push_back(RECT{first, y, last + 1, y + 1});
  }
}

// Strokes a path of raster points; closed joins the last point to the first.
void Stroke(DeviceContext& dc, const PenInfo& pi, const POINT* pts, int n, bool closed) {
  if (pi.null || n < 2) return;
  if (pi.width <= 1) {
    for (int i = 0; i + 1 < n; ++i) ThinLine(dc, pi, pts[i], pts[i + 1]);
    if (closed) ThinLine(dc, pi, pts[n - 1], pts[0]);
    return;
  }
  std::vector<RECT> rows;
  for (int i = 0; i + 1 < n; ++i) WideSegmentRows(pts[i], pts[i + 1], pi.width, &rows);
  if (closed) WideSegmentRows(pts[n - 1], pts[0], pi.width, &rows);
  Paint p;
  p.color = pi.color;
  FillRasterRegion(dc, Region::FromRects(rows), p, dc.s.rop2);
}

void FillShape(DeviceContext& dc, const Region& rgn) {
  Paint p;
  if (BrushPaint(dc, dc.s.brush, &p)) FillRasterRegion(dc, rgn, p, dc.s.rop2);
}

void StrokeRegion(DeviceContext& dc, const PenInfo& pi, const Region& rgn) {
  Paint p;
  p.color = pi.color;
  FillRasterRegion(dc, rgn, p, dc.s.rop2);
}

RECT RasterRect(DeviceContext& dc, int l, int t, int r, int b) {
  RECT d = ToDeviceRect(dc, RECT{l, t, r, b});
  if (dc.kind == DcKind::Raster) OffsetRect(&d, dc.info.origin.x, dc.info.origin.y);
  return d;
}

RECT Grow(RECT r, int a, int b) { return RECT{r.left - a, r.top - a, r.right + b, r.bottom + b}; }

// Outline and interior of a closed shape made by 'make' from its bounding box.
template <class Make>
void OutlinedShape(DeviceContext& dc, RECT box, Make make) {
  PenInfo pi = PenOf(dc);
  if (pi.null) {
    // without a pen the shape is one pixel smaller on the right and bottom
    FillShape(dc, make(RECT{box.left, box.top, box.right - 1, box.bottom - 1}));
    return;
  }
  int w = pi.width;
  RECT outer = pi.insideFrame ? box : Grow(box, (w - 1) / 2, w / 2);
  outer.right -= pi.insideFrame ? 0 : 0;
  RECT inner = pi.insideFrame ? Grow(box, -w, -w) : Grow(box, -(1 + w / 2), -(1 + (w - 1) / 2));
  Region in = inner.left < inner.right && inner.top < inner.bottom ? make(inner) : Region();
  FillShape(dc, in);
  StrokeRegion(dc, pi, Region::Combine(make(outer), in, RGN_DIFF));
}

double AngleOf(double x, double y, double cx, double cy) {
  double a = std::atan2(-(y - cy), x - cx);
  return a < 0 ? a + 2 * M_PI : a;
}

bool InSector(double a, double start, double end, bool ccw) {
  if (!ccw) std::swap(start, end);
  double span = end - start;
  if (span <= 0) span += 2 * M_PI;
  double d = a - start;
  if (d < 0) d += 2 * M_PI;
  return d <= span;
}

// InSector for many pixels of one arc: a pixel clearly off both bounding rays is placed
// by the signs of two cross products; only those within a hair of a ray (or a sweep of
// nearly none or a whole turn) take the angle, so every pixel lands where InSector puts it.
class SectorTest {
 public:
  SectorTest(double cx, double cy, double a0, double a1, bool ccw) : cx_(cx), cy_(cy), a0_(a0), a1_(a1), ccw_(ccw) {
    double start = a0, end = a1;
    if (!ccw) std::swap(start, end);
    double span = end - start;
    if (span <= 0) span += 2 * M_PI;
    full_ = span >= 2 * M_PI;
    exact_ = span < 1e-6 || 2 * M_PI - span < 1e-6;
    narrow_ = span < M_PI;
    sx_ = std::cos(start), sy_ = std::sin(start);
    ex_ = std::cos(end), ey_ = std::sin(end);
  }

  bool Keep(double px, double py) const {
    if (full_) return InSector(AngleOf(px, py, cx_, cy_), a0_, a1_, ccw_);
    if (!exact_) {
      const double vx = px - cx_, vy = -(py - cy_);
      const double margin = 1e-7 * (std::fabs(vx) + std::fabs(vy));
      const double fromStart = sx_ * vy - sy_ * vx, toEnd = vx * ey_ - vy * ex_;
      if (narrow_) {  // inside: left of the start ray and right of the end ray
        if (fromStart > margin && toEnd > margin) return true;
        if (fromStart < -margin || toEnd < -margin) return false;
      } else {  // outside: inside the narrow wedge from the end ray to the start ray
        if (fromStart < -margin && toEnd < -margin) return false;
        if (fromStart > margin || toEnd > margin) return true;
      }
    }
    return InSector(AngleOf(px, py, cx_, cy_), a0_, a1_, ccw_);
  }

  // Keep for all pixel centres from x0 to x1 of a row at once: 1 when every one is kept, -1
  // when none is, 0 when they must be taken one by one. Along a row both cross products are
  // linear and the margin convex, so a side clearly held at both ends is held in between.
  int Run(double x0, double x1, double py) const {
    if (full_ || exact_) return 0;
    const double vy = -(py - cy_);
    auto sides = [&](double px, bool& startIn, bool& startOut, bool& endIn, bool& endOut) {
      const double vx = px - cx_;
      const double margin = 1e-7 * (std::fabs(vx) + std::fabs(vy));
      const double fromStart = sx_ * vy - sy_ * vx, toEnd = vx * ey_ - vy * ex_;
      startIn = fromStart > margin, startOut = fromStart < -margin;
      endIn = toEnd > margin, endOut = toEnd < -margin;
    };
    bool si0, so0, ei0, eo0, si1, so1, ei1, eo1;
    sides(x0, si0, so0, ei0, eo0);
    sides(x1, si1, so1, ei1, eo1);
    const bool startIn = si0 && si1, startOut = so0 && so1, endIn = ei0 && ei1, endOut = eo0 && eo1;
    if (narrow_) {
      if (startIn && endIn) return 1;
      if (startOut || endOut) return -1;
    } else {
      if (startOut && endOut) return -1;
      if (startIn || endIn) return 1;
    }
    return 0;
  }
  // A whole turn (or none): every row may keep pixels.
  bool Full() const { return full_ || exact_; }

 private:
  double cx_, cy_, a0_, a1_;
  bool ccw_, full_ = false, exact_ = false, narrow_ = false;
  double sx_ = 0, sy_ = 0, ex_ = 0, ey_ = 0;
};

enum class ArcKind { Arc, Chord, Pie };

// Points where the radials through (xs, ys) and (xe, ye) meet the ellipse.
POINT OnEllipse(double cx, double cy, double rx, double ry, double ang) {
  return POINT{(LONG)std::lround(cx + rx * std::cos(ang) - 0.5), (LONG)std::lround(cy - ry * std::sin(ang) - 0.5)};
}

void ArcShape(HDC hdc, DeviceContext& dc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  RECT box = RasterRect(dc, l, t, r, b);
  POINT s = ToRaster(dc, POINT{xs, ys}), e = ToRaster(dc, POINT{xe, ye});
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  bool ccw = dc.s.arcDirection == AD_COUNTERCLOCKWISE;
  // y-up in the device flips the sense of the sweep
  if (ScaleY(dc) < 0) ccw = !ccw;
  double a0 = AngleOf(s.x, s.y, cx, cy), a1 = AngleOf(e.x, e.y, cx, cy);
  PenInfo pi = PenOf(dc);
  int w = pi.null ? 1 : pi.width;
  const RECT outerBox = Grow(box, (w - 1) / 2, w / 2 - 1);
  const RECT innerBox = Grow(box, -(w / 2 + 1), -((w - 1) / 2 + 1) - 1);
  POINT ps = OnEllipse(cx, cy, rx, ry, a0), pe = OnEllipse(cx, cy, rx, ry, a1);
  // The chord keeps the half of the ellipse on the side of the line ps-pe where the
  // middle of the arc lies, whether the arc is shorter or longer than half a turn.
  auto SideOfChord = [&](double x, double y) {
    return (pe.x + 0.5 - (ps.x + 0.5)) * (y - (ps.y + 0.5)) - (pe.y - ps.y) * (x - (ps.x + 0.5));
  };
  double sweep = ccw ? a1 - a0 : a0 - a1;
  if (sweep <= 0) sweep += 2 * M_PI;
  double am = a0 + (ccw ? sweep : -sweep) / 2;
  double midSide = SideOfChord(cx + rx * std::cos(am), cy - ry * std::sin(am)) < 0 ? -1.0 : 1.0;
  auto filter = [&](const Region& src, bool sector) {
    // Kept pixels go in as runs along the row: the same pixels as one rectangle each,
    // at a fraction of the cost of banding them.
    std::vector<RECT> runs;
    for (const RECT& q : src.rects())
      for (int y = q.top; y < q.bottom; ++y) {
        int from = q.left;
        for (int x = q.left; x < q.right; ++x) {
          bool keep;
          if (sector) {
            keep = InSector(AngleOf(x + 0.5, y + 0.5, cx, cy), a0, a1, ccw);
          } else {  // chord: the arc's side of the line ps-pe
            keep = SideOfChord(x + 0.5, y + 0.5) * midSide >= 0;
          }
          if (!keep) {
            if (from < x) runs.push_back(RECT{from, y, x, y + 1});
            from = x + 1;
          }
        }
        if (from < q.right) runs.push_back(RECT{from, y, q.right, y + 1});
      }
    return Region::FromRects(runs);
  };
  if (kind != ArcKind::Arc) {
    const Region inner = Region::FromEllipse(innerBox);
    Region fill = kind == ArcKind::Pie ? filter(inner, true) : filter(inner, false);
    FillShape(dc, fill);
  }
  if (pi.null) return;
  // The ring between the two ellipses, row by row, and of it the pixels in the sector:
  // painted as they are found, which is what banding them into a region would paint.
  const SpanTarget target(dc);
  Paint ink;
  ink.color = pi.color;
  const int rop2 = dc.s.rop2;
  const SectorTest sector(cx, cy, a0, a1, ccw);
  // Rows and columns outside every clip rectangle would paint nothing: a large arc
  // reaching off the chart costs only what shows.
  RECT reach{0, 0, 0, 0};
  for (const RECT& c : *target.clip) {
    if (reach.left >= reach.right) reach = c;
    reach = RECT{std::min(reach.left, c.left), std::min(reach.top, c.top), std::max(reach.right, c.right),
                 std::max(reach.bottom, c.bottom)};
  }
  auto sectorRuns = [&](LONG y, LONG x0, LONG x1) {
    x0 = std::max(x0, reach.left), x1 = std::min(x1, reach.right);
    if (x0 >= x1) return;
    const int whole = sector.Run(x0 + 0.5, x1 - 0.5, y + 0.5);
    if (whole < 0) return;
    if (whole > 0) {
      SpanOn(target, y, x0, x1, ink, rop2);
      return;
    }
    LONG from = x0;
    for (LONG x = x0; x < x1; ++x) {
      if (sector.Keep(x + 0.5, y + 0.5)) continue;
      SpanOn(target, y, from, x, ink, rop2);
      from = x + 1;
    }
    SpanOn(target, y, from, x1, ink, rop2);
  };
  // Only rows the sector reaches can keep a pixel: the ellipse's height at the ends of the
  // sweep, or its top or bottom when the sweep passes them, and the centre; with the pen's
  // width and two pixels to spare. A half-circle arc skips the other half of its rows.
  LONG rowTop = std::max(outerBox.top, reach.top), rowEnd = std::min(outerBox.bottom, reach.bottom);
  if (!sector.Full()) {
    const double orx = (outerBox.right - outerBox.left) / 2.0, ory = (outerBox.bottom - outerBox.top) / 2.0;
    auto upAt = [&](double a) {  // upward height of the outer ellipse at polar angle a
      const double c = std::cos(a), sn = std::sin(a);
      return sn / std::sqrt(c * c / (orx * orx) + sn * sn / (ory * ory));
    };
    auto passes = [&](double a) {
      return InSector(a, a0, a1, ccw) || InSector(a + 1e-6, a0, a1, ccw) || InSector(a - 1e-6, a0, a1, ccw);
    };
    const double up = passes(M_PI / 2) ? ory : std::max({0.0, upAt(a0), upAt(a1)});
    const double down = passes(3 * M_PI / 2) ? ory : std::max({0.0, -upAt(a0), -upAt(a1)});
    const double spare = 2.0 + w;
    rowTop = std::max<LONG>(rowTop, (LONG)std::max<double>(INT32_MIN, std::floor(cy - up - spare)));
    rowEnd = std::min<LONG>(rowEnd, (LONG)std::min<double>(INT32_MAX, std::ceil(cy + down + spare)));
  }
  for (LONG y = rowTop; y < rowEnd; ++y) {
    LONG o0, o1, i0, i1;
    if (!Region::EllipseRow(outerBox, y, &o0, &o1)) continue;
    if (!Region::EllipseRow(innerBox, y, &i0, &i1) || i1 <= o0 || i0 >= o1) {
      sectorRuns(y, o0, o1);
      continue;
    }
    sectorRuns(y, o0, std::min(i0, o1));
    sectorRuns(y, std::max(i1, o0), o1);
  }
  POINT c{(LONG)std::floor(cx), (LONG)std::floor(cy)};
  if (kind == ArcKind::Pie) {
    POINT p1[] = {ps, c, pe};
    dc.dashPhase = 0;
    Stroke(dc, pi, p1, 3, false);
  } else if (kind == ArcKind::Chord) {
    POINT p1[] = {pe, ps};
    Stroke(dc, pi, p1, 2, false);
  }
  (void)hdc;
}

}  // namespace

}  // namespace kr::gdi

using namespace kr::gdi;

#define DC_OR(ret)                        \
  auto dc = GetDC_(hdc);                  \
  if (!dc) {                              \
    SetLastError(ERROR_INVALID_HANDLE);   \
    return ret;                           \
  }

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DC_OR(FALSE);
  if (old) *old = dc->s.current;
  dc->s.current = POINT{x, y};
  dc->dashPhase = 0;
  Record(hdc, "MoveToEx", {x, y});
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
  DC_OR(FALSE);
  if (pt) *pt = dc->s.current;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DC_OR(FALSE);
  Record(hdc, "LineTo", {x, y});
  POINT pts[] = {ToRaster(*dc, dc->s.current), ToRaster(*dc, POINT{x, y})};
  Stroke(*dc, PenOf(*dc), pts, 2, false);
  dc->s.current = POINT{x, y};
  return TRUE;
}

static std::vector<long long> Flat(const POINT* pts, int n) {
  std::vector<long long> v;
  for (int i = 0; i < n; ++i) v.push_back(pts[i].x), v.push_back(pts[i].y);
  return v;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  DC_OR(FALSE);
  if (!pts || count < 2) return FALSE;
  Record(hdc, "Polyline", Flat(pts, count));
  std::vector<POINT> r(pts, pts + count);
  for (auto& p : r) p = ToRaster(*dc, p);
  dc->dashPhase = 0;
  Stroke(*dc, PenOf(*dc), r.data(), count, false);
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count) {
  DC_OR(FALSE);
  if (!pts || count == 0) return FALSE;
  Record(hdc, "PolylineTo", Flat(pts, (int)count));
  std::vector<POINT> r{ToRaster(*dc, dc->s.current)};
  for (DWORD i = 0; i < count; ++i) r.push_back(ToRaster(*dc, pts[i]));
  Stroke(*dc, PenOf(*dc), r.data(), (int)r.size(), false);
  dc->s.current = pts[count - 1];
  return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys) {
  DC_OR(FALSE);
  if (!pts || !counts) return FALSE;
  Record(hdc, "PolyPolyline", {(long long)polys});
  const PenInfo pi = PenOf(*dc);
  if (polys > 0 && std::all_of(counts, counts + polys, [](DWORD c) { return c == 2; })) {
    std::vector<POINT> r(pts, pts + 2 * (size_t)polys);
    for (auto& q : r) q = ToRaster(*dc, q);
    if (UprightColumns(*dc, pi, r.data(), (int)polys)) return TRUE;
  }
  const POINT* p = pts;
  for (DWORD i = 0; i < polys; ++i) {
    if (counts[i] < 2) return FALSE;
    std::vector<POINT> r(p, p + counts[i]);
    for (auto& q : r) q = ToRaster(*dc, q);
    dc->dashPhase = 0;
    Stroke(*dc, pi, r.data(), (int)r.size(), false);
    p += counts[i];
  }
  return TRUE;
}

static BOOL PolyPolygonImpl(HDC hdc, DeviceContext& dc, const POINT* pts, const INT* counts, int polys) {
  int total = 0;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  std::vector<POINT> r(pts, pts + total);
  for (auto& q : r) q = ToRaster(dc, q);
  FillShape(dc, Region::FromPolygons(r.data(), counts, polys, dc.s.polyFill));
  PenInfo pi = PenOf(dc);
  const POINT* p = r.data();
  for (int i = 0; i < polys; ++i) {
    dc.dashPhase = 0;
    Stroke(dc, pi, p, counts[i], true);
    p += counts[i];
  }
  (void)hdc;
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  DC_OR(FALSE);
  if (!pts || count < 2) return FALSE;
  Record(hdc, "Polygon", Flat(pts, count));
  return PolyPolygonImpl(hdc, *dc, pts, &count, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys) {
  DC_OR(FALSE);
  if (!pts || !counts || polys <= 0) return FALSE;
  Record(hdc, "PolyPolygon", {polys});
  return PolyPolygonImpl(hdc, *dc, pts, counts, polys);
}

static std::vector<POINT> Bezier(const POINT* pts, DWORD count, POINT start) {
  std::vector<POINT> out{start};
  for (DWORD i = 0; i + 2 < count; i += 3) {
    POINT p0 = out.back(), p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
    const int steps = 16;
    for (int k = 1; k <= steps; ++k) {
      double t = double(k) / steps, u = 1 - t;
      double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
      double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
      out.push_back(POINT{(LONG)std::lround(x), (LONG)std::lround(y)});
    }
  }
  return out;
}

BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD count) {
  DC_OR(FALSE);
  if (!pts || count < 4 || (count - 1) % 3) return FALSE;
  Record(hdc, "PolyBezier", Flat(pts, (int)count));
  auto line = Bezier(pts + 1, count - 1, pts[0]);
  for (auto& p : line) p = ToRaster(*dc, p);
  dc->dashPhase = 0;
  PenInfo pi = PenOf(*dc);
  Stroke(*dc, pi, line.data(), (int)line.size(), false);
  // the end point belongs to the curve
  POINT endp[] = {line.back(), POINT{line.back().x + 1, line.back().y}};
  if (pi.width <= 1) Stroke(*dc, pi, endp, 2, false);
  return TRUE;
}

BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD count) {
  DC_OR(FALSE);
  if (!pts || count < 3 || count % 3) return FALSE;
  Record(hdc, "PolyBezierTo", Flat(pts, (int)count));
  auto line = Bezier(pts, count, dc->s.current);
  for (auto& p : line) p = ToRaster(*dc, p);
  Stroke(*dc, PenOf(*dc), line.data(), (int)line.size(), false);
  dc->s.current = pts[count - 1];
  return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC_OR(FALSE);
  Record(hdc, "Rectangle", {l, t, r, b});
  RECT box = RasterRect(*dc, l, t, r, b);
  PenInfo pi = PenOf(*dc);
  if (!pi.null && pi.width == 1 && !pi.dashes.empty()) {
    // dashed outline: the pattern runs around the frame
    FillShape(*dc, Region(Grow(box, -1, -1)));
    POINT p[] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
    dc->dashPhase = 0;
    Stroke(*dc, pi, p, 4, true);
    return TRUE;
  }
  OutlinedShape(*dc, box, [](RECT q) { return Region(q); });
  return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  DC_OR(FALSE);
  Record(hdc, "RoundRect", {l, t, r, b, w, h});
  RECT box = RasterRect(*dc, l, t, r, b);
  int ew = LogicalToDeviceX(hdc, w), eh = LogicalToDeviceY(hdc, h);
  OutlinedShape(*dc, box, [&](RECT q) { return Region::FromRoundRect(q, ew, eh); });
  return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  DC_OR(FALSE);
  Record(hdc, "Ellipse", {l, t, r, b});
  RECT box = RasterRect(*dc, l, t, r, b);
  OutlinedShape(*dc, box, [](RECT q) { return Region::FromEllipse(q); });
  return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC_OR(FALSE);
  Record(hdc, "Arc", {l, t, r, b, xs, ys, xe, ye});
  ArcShape(hdc, *dc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
  return TRUE;
}

BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC_OR(FALSE);
  Record(hdc, "ArcTo", {l, t, r, b, xs, ys, xe, ye});
  ArcShape(hdc, *dc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
  dc->s.current = POINT{xe, ye};
  return TRUE;
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC_OR(FALSE);
  Record(hdc, "Chord", {l, t, r, b, xs, ys, xe, ye});
  ArcShape(hdc, *dc, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
  return TRUE;
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC_OR(FALSE);
  Record(hdc, "Pie", {l, t, r, b, xs, ys, xe, ye});
  ArcShape(hdc, *dc, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
  return TRUE;
}

static bool RasterPixel(DeviceContext& dc, int x, int y, POINT* out) {
  POINT p = ToRaster(dc, POINT{x, y});
  for (const RECT& c : dc.Clip())
    if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) {
      *out = p;
      return true;
    }
  return false;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DC_OR(CLR_INVALID);
  Record(hdc, "SetPixel", {x, y, (long long)color});
  POINT p;
  if (!RasterPixel(*dc, x, y, &p)) return CLR_INVALID;
  Raster r = dc->pixels();
  dc->DrewClipped(RECT{p.x, p.y, p.x + 1, p.y + 1});
  uint32_t v = ToPixel(color);
  if (dc->monochrome()) v = MonoQuantise(v);
  reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)p.y * r.stride)[p.x] = v;
  return ToColor(v);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

BOOL kr::gdi::DotLine(HDC hdc, int x, int y, int count, int step, bool vertical, COLORREF color) {
  DC_OR(FALSE);
  Record(hdc, "DotLine", {x, y, count, step, vertical ? 1 : 0, (long long)color});
  if (count <= 0) return TRUE;
  Raster r = dc->pixels();
  if (!r.bits) return TRUE;
  uint32_t v = ToPixel(color);
  if (dc->monochrome()) v = MonoQuantise(v);
  const DcState& s = dc->s;
  if (step <= 0 || s.mapMode != MM_TEXT || s.graphicsMode == GM_ADVANCED) {
    // Scaled or turned mappings round each dot on its own: place them one by one.
    for (int i = 0; i < count; ++i) {
      POINT p;
      const int along = i * step;
      if (!RasterPixel(*dc, vertical ? x : x + along, vertical ? y + along : y, &p)) continue;
      dc->DrewClipped(RECT{p.x, p.y, p.x + 1, p.y + 1});
      reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)p.y * r.stride)[p.x] = v;
    }
    return TRUE;
  }
  // A translation: the dots stay `step` raster pixels apart on one row or column, and
  // each clip rectangle (they do not overlap) takes the dots that fall inside it.
  const POINT first = ToRaster(*dc, POINT{x, y});
  const int start = vertical ? first.y : first.x;
  const int last = start + (count - 1) * step;
  for (const RECT& c : dc->Clip()) {
    const int lo = vertical ? c.top : c.left, hi = vertical ? c.bottom : c.right;
    const int across = vertical ? first.x : first.y;
    if (vertical ? (across < c.left || across >= c.right) : (across < c.top || across >= c.bottom)) continue;
    if (hi <= start || lo > last) continue;
    int a = lo <= start ? start : start + (lo - start + step - 1) / step * step;
    if (a >= hi || a > last) continue;
    const int b = std::min(last, hi - 1);
    const int end = a + (b - a) / step * step;  // the last dot inside
    if (vertical) {
      dc->DrewClipped(RECT{across, a, across + 1, end + 1});
      for (int p = a; p <= end; p += step) reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)p * r.stride)[across] = v;
    } else {
      dc->DrewClipped(RECT{a, across, end + 1, across + 1});
      uint32_t* row = reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)across * r.stride);
      for (int p = a; p <= end; p += step) row[p] = v;
    }
  }
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC_OR(CLR_INVALID);
  POINT p;
  Raster r = dc->pixels();
  if (!r.bits) return CLR_INVALID;
  if (!RasterPixel(*dc, x, y, &p)) return CLR_INVALID;
  return ToColor(reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)p.y * r.stride)[p.x] & 0xFFFFFF);
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  DC_OR(FALSE);
  Record(hdc, "ExtFloodFill", {x, y, (long long)color, type});
  POINT s;
  Raster r = dc->raster();
  if (!r.bits || !RasterPixel(*dc, x, y, &s)) return FALSE;
  Region clip = Region::FromRects(dc->Clip());
  auto at = [&](int px, int py) { return reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)py * r.stride)[px] & 0xFFFFFF; };
  uint32_t c = ToPixel(color);
  uint32_t seed = at(s.x, s.y);
  auto inside = [&](int px, int py) {
    if (!clip.Contains(px, py)) return false;
    uint32_t v = at(px, py);
    return type == FLOODFILLSURFACE ? v == c : v != c;
  };
  if (!inside(s.x, s.y)) return FALSE;
  (void)seed;
  std::vector<uint8_t> seen((size_t)r.width * r.height, 0);
  std::vector<RECT> rows;
  std::vector<POINT> stack{s};
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    if (seen[(size_t)p.y * r.width + p.x] || !inside(p.x, p.y)) continue;
    int a = p.x, b = p.x;
    while (a - 1 >= 0 && !seen[(size_t)p.y * r.width + a - 1] && inside(a - 1, p.y)) --a;
    while (b + 1 < r.width && !seen[(size_t)p.y * r.width + b + 1] && inside(b + 1, p.y)) ++b;
    for (int i = a; i <= b; ++i) {
      seen[(size_t)p.y * r.width + i] = 1;
      if (p.y > 0) stack.push_back(POINT{i, p.y - 1});
      if (p.y + 1 < r.height) stack.push_back(POINT{i, p.y + 1});
    }
    rows.push_back(RECT{a, p.y, b + 1, p.y + 1});
  }
  FillShape(*dc, Region::FromRects(rows));
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF color) { return ExtFloodFill(hdc, x, y, color, FLOODFILLBORDER); }
