// The evaluator's column kernels (its only includer, built with its flags: no fused
// multiply-add, so every value keeps the bits of its own operations): columns and their
// spares, element-wise maps (also built for wider vectors, chosen once at load), window
// extremes and statistics, and the recursive filters run a group at a time.
#pragma once

#include <evalcore/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "internal.h"
#include "window_sums.h"

namespace kr::eval {

namespace {

using namespace sums;
inline bool T(double x) { return !std::isnan(x) && x != 0; }
inline double Finite(double x) { return std::isfinite(x) ? x : NaN; }

struct Col {
  bool scalar = false;
  double k = NaN;
  const double* p = nullptr;  // read by bar number
  std::vector<double> own;    // bars [base, n) of a column the operation works out
  size_t base = 0;            // above 0 once the bars an update no longer reads are let go
  double at(size_t i) const { return scalar ? k : p[i]; }
};

// Whole columns let go of on this thread, for the next evaluator's run: many evaluators
// each run once and then kept short would otherwise each take fresh memory.
constexpr size_t kSpareColumns = 32;
thread_local std::vector<std::vector<double>> t_spare;

// The column an operation writes, sized for n bars and read by bar number. A spare column
// comes with old values: the operations write every bar from where they start.
double* Written(Col& c, size_t n) {
  c.scalar = false;
  const size_t room = t_spare.empty() ? 0 : t_spare.back().capacity();
  if (c.own.empty() && n > c.base && room >= n - c.base && room <= 2 * (n - c.base)) {  // not one far too big
    c.own.swap(t_spare.back());
    t_spare.pop_back();
  }
  c.own.resize(n - c.base);
  double* o = c.own.data() - c.base;
  c.p = o;
  return o;
}

// SAR's settings and host functions' arguments are single values; a column gives its last
// valid value.
double ScalarOf(const Col& c, size_t n) {
  if (c.scalar) return c.k;
  for (size_t i = n; i-- > 0;)
    if (!std::isnan(c.p[i])) return c.p[i];
  return NaN;
}

inline long WindowOf(double v) { return std::isnan(v) ? -1 : static_cast<long>(v); }

// Highest (Hi) or lowest value of x over the last N bars (N <= 0: from the first bar) for bars
// [from, n). A missing bar never wins; a window with no value gives no value. The bars are cut
// into blocks of N with running extremes forward and backward inside each block; a window then
// covers the tail of one block and the head of the next, so each bar costs a few comparisons
// without branches whatever N is.
template <bool Hi>
void WindowExtreme(const double* x, size_t from, size_t n, long N, double* o) {
  if (from >= n) return;
  constexpr double kNone = Hi ? -HUGE_VAL : HUGE_VAL;
  // A missing value compares false, so it never replaces the running extreme.
  auto pick = [](double acc, double v) { return Hi ? (v > acc ? v : acc) : (v < acc ? v : acc); };
  auto value = [&](double v) { return v == kNone ? NaN : v; };
  if (N <= 0 || static_cast<size_t>(N) >= n) {
    double acc = from > 0 && !std::isnan(o[from - 1]) ? o[from - 1] : kNone;
    if (N > 0 && from > 0) {  // a window as long as the series: recount what lies before
      acc = kNone;
      for (size_t j = 0; j < from; ++j) acc = pick(acc, x[j]);
    }
    for (size_t i = from; i < n; ++i) {
      acc = pick(acc, x[i]);
      o[i] = value(acc);
    }
    return;
  }
  const size_t w = static_cast<size_t>(N);
  const size_t first = from + 1 >= w ? (from + 1 - w) / w * w : 0;
  thread_local std::vector<double> head, tail;
  if (head.size() < n) {
    head.resize(n);
    tail.resize(n);
  }
  double* pre = head.data();
  double* suf = tail.data();
  for (size_t b = first; b < n; b += w) {
    const size_t e = std::min(b + w, n);
    double acc = kNone;
    for (size_t j = b; j < e; ++j) pre[j] = acc = pick(acc, x[j]);
    acc = kNone;
    for (size_t j = e; j-- > b;) suf[j] = acc = pick(acc, x[j]);
  }
  size_t i = from;
  for (; i < n && i + 1 < w; ++i) o[i] = value(pre[i]);
  for (; i < n; ++i) o[i] = value(pick(suf[i + 1 - w], pre[i]));
}

// The element-wise loops, built once more for processors with wider vectors and chosen when
// the program starts. Each lane does the operation the narrow loop does, so the values are
// the same to the bit; no product is fused with a sum in either build.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KR_EVAL_WIDE 1
#define KR_EVAL_WIDE_TARGET __attribute__((target("avx2")))
bool HasWideVectors() {
  __builtin_cpu_init();  // the library's constructors may run before the runtime's own check
  return __builtin_cpu_supports("avx2");
}
const bool kWideVectors = HasWideVectors();
#else
#define KR_EVAL_WIDE 0
#define KR_EVAL_WIDE_TARGET
#endif

template <class F>
KR_EVAL_WIDE_TARGET void Map1Wide(double* __restrict po, const double* __restrict pa, size_t from, size_t n, F f) {
  for (size_t i = from; i < n; ++i) po[i] = f(pa[i]);
}
template <class F>
KR_EVAL_WIDE_TARGET void Map2Wide(double* __restrict po, const double* __restrict pa, const double* __restrict pb,
                                  size_t from, size_t n, F f) {
  for (size_t i = from; i < n; ++i) po[i] = f(pa[i], pb[i]);
}
template <class F>
KR_EVAL_WIDE_TARGET void Map2WideRight(double* __restrict po, const double* __restrict pa, double kb, size_t from,
                                       size_t n, F f) {
  for (size_t i = from; i < n; ++i) po[i] = f(pa[i], kb);
}
template <class F>
KR_EVAL_WIDE_TARGET void Map2WideLeft(double* __restrict po, double ka, const double* __restrict pb, size_t from,
                                      size_t n, F f) {
  for (size_t i = from; i < n; ++i) po[i] = f(ka, pb[i]);
}

template <class F>
void Map1(double* out, const Col& a, size_t from, size_t n, F f) {
  if (a.scalar) {
    double v = f(a.k);
    for (size_t i = from; i < n; ++i) out[i] = v;
  } else {
#if KR_EVAL_WIDE
    if (kWideVectors) return Map1Wide(out, a.p, from, n, f);
#endif
    const double* __restrict pa = a.p;
    double* __restrict po = out;
    for (size_t i = from; i < n; ++i) po[i] = f(pa[i]);
  }
}

template <class F>
void Map2(double* out, const Col& a, const Col& b, size_t from, size_t n, F f) {
  // Restricted pointers let the element-wise loops run two bars to an instruction.
  double* __restrict po = out;
  if (!a.scalar && !b.scalar) {
#if KR_EVAL_WIDE
    if (kWideVectors) return Map2Wide(out, a.p, b.p, from, n, f);
#endif
    const double* __restrict pa = a.p;
    const double* __restrict pb = b.p;
    for (size_t i = from; i < n; ++i) po[i] = f(pa[i], pb[i]);
  } else if (a.scalar && !b.scalar) {
#if KR_EVAL_WIDE
    if (kWideVectors) return Map2WideLeft(out, a.k, b.p, from, n, f);
#endif
    const double ka = a.k;
    const double* __restrict pb = b.p;
    for (size_t i = from; i < n; ++i) po[i] = f(ka, pb[i]);
  } else if (!a.scalar) {
#if KR_EVAL_WIDE
    if (kWideVectors) return Map2WideRight(out, a.p, b.k, from, n, f);
#endif
    const double* __restrict pa = a.p;
    const double kb = b.k;
    for (size_t i = from; i < n; ++i) po[i] = f(pa[i], kb);
  } else {
    double v = f(a.k, b.k);
    for (size_t i = from; i < n; ++i) po[i] = v;
  }
}

template <class F>
void Map3(double* out, const Col& a, const Col& b, const Col& c, size_t from, size_t n, F f) {
  for (size_t i = from; i < n; ++i) out[i] = f(a.at(i), b.at(i), c.at(i));
}

// Written as selects over values worked out in full, so that the loops over columns need no
// branch per bar.
inline double Cmp(double a, double b, bool r) {
  const double v = r ? 1.0 : 0.0;
  return a == a && b == b ? v : NaN;
}
inline double MaxOf(double a, double b) {
  const double m = a > b ? a : b;
  return a == a && b == b ? m : NaN;
}
inline double MinOf(double a, double b) {
  const double m = a < b ? a : b;
  return a == a && b == b ? m : NaN;
}
inline double Quot(double a, double b) {
  const double d = b == 0 ? NaN : b;  // a division by no value has none, and never traps
  return a / d;
}

double ElemValue(int code, double a, double b, double c) {
  switch (code) {
    case opNeg: return -a;
    case opAdd: return a + b;
    case opSub: return a - b;
    case opMul: return a * b;
    case opDiv: return b == 0 ? NaN : Finite(a / b);
    case opPow: return Finite(std::pow(a, b));
    case opGt: return Cmp(a, b, a > b);
    case opLt: return Cmp(a, b, a < b);
    case opGe: return Cmp(a, b, a >= b);
    case opLe: return Cmp(a, b, a <= b);
    case opEq: return Cmp(a, b, a == b);
    case opNe: return Cmp(a, b, a != b);
    case opAnd: return T(a) && T(b) ? 1.0 : 0.0;
    case opOr: return T(a) || T(b) ? 1.0 : 0.0;
    case opNot: return std::isnan(a) ? NaN : (a == 0 ? 1.0 : 0.0);
    case opAbs: return std::fabs(a);
    case opMax: return MaxOf(a, b);
    case opMin: return MinOf(a, b);
    case opSqrt: return a < 0 ? NaN : std::sqrt(a);
    case opLn: return a <= 0 ? NaN : std::log(a);
    case opLog: return a <= 0 ? NaN : std::log10(a);
    case opExp: return Finite(std::exp(a));
    case opRound: return std::round(a);
    case opIntPart: return std::trunc(a);
    case opMod: return b == 0 || std::isnan(b) ? NaN : std::fmod(a, b);
    case opSign: return std::isnan(a) ? NaN : (a > 0 ? 1.0 : a < 0 ? -1.0 : 0.0);
    case opIf: return T(a) ? b : c;
    case opBetween:
      if (std::isnan(a) || std::isnan(b) || std::isnan(c)) return NaN;
      return (b <= a && a <= c) || (c <= a && a <= b) ? 1.0 : 0.0;
    case opSelect: return T(a) ? b : NaN;
  }
  return NaN;
}


// The same with a window length per bar (and SUM(X,0), from the first bar): differences of
// exact running totals, whatever the lengths.
void VaryingMoments(Moment m, const double* px, const Col& nn, size_t from, size_t n, double* o) {
  thread_local std::vector<WindowAgg> pre;
  thread_local std::vector<FloatSum> cumulative;
  pre.assign(n + 1, WindowAgg{});
  cumulative.assign(n + 1, FloatSum{});
  for (size_t j = 0; j < n; ++j) {
    pre[j + 1] = pre[j];
    pre[j + 1].Add(UnitsOf(px[j]), FixedOf(px[j]), +1);
    cumulative[j + 1] = cumulative[j];
    if (!std::isnan(px[j])) cumulative[j + 1].Add(px[j]);
  }
  for (size_t i = from; i < n; ++i) {
    const long N = WindowOf(nn.at(i));
    if (m == Moment::Sum && N == 0) {  // from the first bar, skipping bars without a value
      const WindowAgg& a = pre[i + 1];
      o[i] = a.missing == static_cast<long>(i + 1) ? NaN
             : !a.other ? Quotient(a.sum, static_cast<int64_t>(kUnitsPerOne))
             : !a.wild  ? FixedToDouble(a.fixed)
                        : cumulative[i + 1].Value();
      continue;
    }
    if (N < 1 || static_cast<long>(i) + 1 < N) { o[i] = NaN; continue; }
    const size_t lo = i + 1 - static_cast<size_t>(N);
    WindowAgg agg;
    agg.len = N;
    agg.missing = pre[i + 1].missing - pre[lo].missing;
    agg.other = pre[i + 1].other - pre[lo].other;
    agg.wild = pre[i + 1].wild - pre[lo].wild;
    agg.sum = pre[i + 1].sum - pre[lo].sum;
    agg.squares = pre[i + 1].squares - pre[lo].squares;
    agg.fixed = pre[i + 1].fixed - pre[lo].fixed;
    o[i] = FinishWindow(m, px, lo, agg, [&] {
      return agg.wild ? RecountedSum(px, lo, i) : FixedToDouble(agg.fixed);
    });
  }
}

// Window statistics over [i-N+1, i]; NaN inside the window gives no value.
enum class Stat { Std, Stdp, Var, Varp, AveDev, DevSq, Slope, Forcast };
double WindowStat(Stat s, const Col& x, size_t i, long N) {
  if (N < 1 || static_cast<long>(i) < N - 1) return NaN;
  WindowAgg agg;
  agg.len = N;
  for (long j = 0; j < N; ++j) {
    double v = x.at(i - j);
    if (std::isnan(v)) return NaN;
    agg.Add(UnitsOf(v), FixedOf(v), +1);
  }
  // The mean of the exact sum, so that a window of equal decimals deviates by nothing.
  double m = FinishWindow(Moment::Mean, nullptr, 0, agg, [&] {
    if (!agg.wild) return FixedToDouble(agg.fixed);
    FloatSum fs;
    for (long j = 0; j < N; ++j) fs.Add(x.at(i - j));
    return fs.Value();
  });
  if (s == Stat::Slope || s == Stat::Forcast) {
    if (N < 2) return NaN;
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (long j = 0; j < N; ++j) {
      double xv = static_cast<double>(j), yv = x.at(i - (N - 1) + j);
      sx += xv; sy += yv; sxy += xv * yv; sxx += xv * xv;
    }
    double slope = (N * sxy - sx * sy) / (N * sxx - sx * sx);
    if (s == Stat::Slope) return slope;
    double icpt = (sy - slope * sx) / N;
    return icpt + slope * (N - 1);
  }
  double sq = 0, ab = 0;
  for (long j = 0; j < N; ++j) {
    double d = x.at(i - j) - m;
    sq += d * d;
    ab += std::fabs(d);
  }
  switch (s) {
    case Stat::Std: return N < 2 ? NaN : std::sqrt(sq / (N - 1));
    case Stat::Stdp: return std::sqrt(sq / N);
    case Stat::Var: return N < 2 ? NaN : sq / (N - 1);
    case Stat::Varp: return sq / N;
    case Stat::AveDev: return ab / N;
    case Stat::DevSq: return sq;
    default: return NaN;
  }
}

// Recursive filters y = a*x + b*y' with fixed weights, run side by side (see Exec). A filter
// starts from its input where the value before has none; a missing input stays missing.
struct FilterGroup {
  static constexpr size_t kMax = 6;
  size_t count = 0;
  double a[kMax], b[kMax];
  const double* x[kMax];
  double* o[kMax];
};

template <size_t G>
void RunFiltersOf(const FilterGroup& g, size_t from, size_t n) {
  double a[G], b[G], p[G];
  const double* x[G];
  double* o[G];
  for (size_t m = 0; m < G; ++m) {
    a[m] = g.a[m];
    b[m] = g.b[m];
    x[m] = g.x[m];
    o[m] = g.o[m];
    p[m] = from > 0 ? o[m][from - 1] : NaN;
  }
  for (size_t i = from; i < n; ++i) {
    for (size_t m = 0; m < G; ++m) {  // in order: a filter may read the one before it
      const double v = x[m][i];
      double y = a[m] * v + b[m] * p[m];
      // Only a missing previous value needs the seed; testing the result keeps the check
      // off the recursion's dependency chain.
      if (std::isnan(y) && std::isnan(p[m])) [[unlikely]] y = v;
      o[m][i] = p[m] = y;
    }
  }
}

#if defined(__SSE2__)
// Filters none of which reads another run two to a vector: each lane does the operations of
// the one-at-a-time loop above, so the values are the same to the bit, in half the
// instructions and with every weight and previous value kept in a register.
template <size_t G>
void RunPairedFiltersOf(const FilterGroup& g, size_t from, size_t n) {
  constexpr size_t P = G / 2;
  __m128d a[P], b[P], p[P];
  const double* x[G];
  double* o[G];
  for (size_t m = 0; m < G; ++m) {
    x[m] = g.x[m];
    o[m] = g.o[m];
  }
  for (size_t k = 0; k < P; ++k) {
    a[k] = _mm_setr_pd(g.a[2 * k], g.a[2 * k + 1]);
    b[k] = _mm_setr_pd(g.b[2 * k], g.b[2 * k + 1]);
    p[k] = from > 0 ? _mm_setr_pd(o[2 * k][from - 1], o[2 * k + 1][from - 1]) : _mm_set1_pd(NaN);
  }
  double a1 = 0, b1 = 0, p1 = NaN;  // the odd one out of an odd group
  if constexpr (G % 2 != 0) {
    a1 = g.a[G - 1];
    b1 = g.b[G - 1];
    p1 = from > 0 ? o[G - 1][from - 1] : NaN;
  }
  for (size_t i = from; i < n; ++i) {
    __m128d v[P], y[P];
    __m128d missing = _mm_setzero_pd();
    for (size_t k = 0; k < P; ++k) {
      v[k] = _mm_loadh_pd(_mm_load_sd(x[2 * k] + i), x[2 * k + 1] + i);
      y[k] = _mm_add_pd(_mm_mul_pd(a[k], v[k]), _mm_mul_pd(b[k], p[k]));
      missing = _mm_or_pd(missing, _mm_cmpunord_pd(y[k], y[k]));
    }
    // One test a bar for every lane; only a bar without a value looks further.
    if (_mm_movemask_pd(missing) != 0) [[unlikely]] {
      for (size_t k = 0; k < P; ++k) {
        // A lane whose previous value is missing has none now either: it takes the seed.
        const __m128d seed = _mm_and_pd(_mm_cmpunord_pd(y[k], y[k]), _mm_cmpunord_pd(p[k], p[k]));
        y[k] = _mm_or_pd(_mm_and_pd(seed, v[k]), _mm_andnot_pd(seed, y[k]));
      }
    }
    for (size_t k = 0; k < P; ++k) {
      _mm_store_sd(o[2 * k] + i, y[k]);
      _mm_storeh_pd(o[2 * k + 1] + i, y[k]);
      p[k] = y[k];
    }
    if constexpr (G % 2 != 0) {
      const double v = x[G - 1][i];
      double y = a1 * v + b1 * p1;
      if (std::isnan(y) && std::isnan(p1)) [[unlikely]] y = v;
      o[G - 1][i] = p1 = y;
    }
  }
}
#endif

// Whether the group runs two to a vector: no member reads another's output of the same bar.
bool FiltersPair(const FilterGroup& g) {
#if defined(__SSE2__)
  for (size_t m = 0; m < g.count; ++m)
    for (size_t k = 0; k < g.count; ++k)
      if (g.x[m] == g.o[k]) return false;
  return true;
#else
  return false;
#endif
}

// Calls run with the group's size as a constant, so that each size gets its own loop.
template <class Run>
void WithGroupSize(size_t count, Run run) {
  switch (count) {
    case 2: run(std::integral_constant<size_t, 2>{}); break;
    case 3: run(std::integral_constant<size_t, 3>{}); break;
    case 4: run(std::integral_constant<size_t, 4>{}); break;
    case 5: run(std::integral_constant<size_t, 5>{}); break;
    default: run(std::integral_constant<size_t, 6>{}); break;
  }
}

void RunFilters(const FilterGroup& g, size_t from, size_t n) {
#if defined(__SSE2__)
  if (FiltersPair(g)) return WithGroupSize(g.count, [&](auto G) { RunPairedFiltersOf<G()>(g, from, n); });
#endif
  WithGroupSize(g.count, [&](auto G) { RunFiltersOf<G()>(g, from, n); });
}

struct Interval {
  size_t first = 0, last = 0;  // [first, last)
};
Interval IntervalOf(const Bars& b) {
  Interval r{0, b.Size()};
  if (b.intervalBegin == 0 && b.intervalEnd == 0) return r;
  size_t n = b.Size();
  size_t f = 0;
  while (f < n && b.intervalBegin && f < b.date.size() && b.date[f] < b.intervalBegin) ++f;
  size_t l = f;
  while (l < n && (!b.intervalEnd || (l < b.date.size() && b.date[l] <= b.intervalEnd))) ++l;
  return {f, l};
}

// Day bars and longer are matched by date alone; minute bars by date and time.
double Stamp(const Bars& b, size_t i, bool withTime) {
  double d = i < b.date.size() ? b.date[i] : 0;
  double t = withTime && i < b.time.size() ? b.time[i] : 0;
  return d * 10000.0 + t;
}

}  // namespace

}  // namespace kr::eval
