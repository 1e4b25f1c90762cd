// Column kernels and the evaluator: each operation makes one pass over the bars.
#include <evalcore/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <cstdint>
#include <cstring>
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

struct Evaluator::State {
  std::vector<Col> slots;
  // A column's decimal units (see DecimalUnits).
  struct Units {
    uint64_t pass = 0;
    size_t lo = 0;  // valid for bars [lo, n)
    std::vector<double> v;
    UnitCounts counts;  // over [lo, n)
    std::vector<double> totals;  // UnitTotals from lo, when totalsPass is this pass
    uint64_t totalsPass = 0;
    std::vector<double> flat;  // a single value as a column
  };
  std::vector<Units> units;  // per slot
  std::vector<RollingState> rolling;  // per operation: the plain window sums an update continues
  std::vector<uint64_t> donePass;      // per operation: the pass that has worked it out early
  uint64_t pass = 0;
  std::vector<std::unique_ptr<Evaluator>> subs;  // per operation, for opFormula
};

Evaluator::Evaluator(ProgramPtr program) : program_(std::move(program)), state_(std::make_unique<State>()) {
  if (program_) {
    state_->slots.resize(program_->slotCount_);
    state_->units.resize(program_->slotCount_);
    state_->rolling.resize(program_->ops_.size());
    state_->subs.resize(program_->ops_.size());
    for (size_t i = 0; i < program_->ops_.size(); ++i)
      if (program_->ops_[i]->code == opFormula)
        state_->subs[i] = std::make_unique<Evaluator>(program_->subs_[program_->ops_[i]->sub]);
  }
}

Evaluator::~Evaluator() = default;

size_t Evaluator::OutputCount() const { return program_ ? program_->outputs_.size() : 0; }

std::span<const double> Evaluator::Output(size_t i) const {
  if (!program_ || i >= program_->outputSlots_.size()) return {};
  const Col& c = state_->slots[program_->outputSlots_[i]];
  if (c.scalar) {
    // A single value is handed out as a column like every other output.
    auto& self = const_cast<Col&>(c);
    self.own.assign(size_, c.k);
    return {self.own.data(), size_};
  }
  return {c.p, size_};
}

std::span<const double> Evaluator::Output2(size_t i) const {
  if (!program_ || i >= program_->outputSlots2_.size() || program_->outputSlots2_[i] < 0) return {};
  const Col& c = state_->slots[program_->outputSlots2_[i]];
  if (c.scalar) {
    auto& self = const_cast<Col&>(c);
    self.own.assign(size_, c.k);
    return {self.own.data(), size_};
  }
  return {c.p, size_};
}

void Evaluator::Run(const Bars& bars, std::span<const double> params) {
  if (!program_) return;
  params_ = program_->DefaultParams();
  for (size_t i = 0; i < params.size() && i < params_.size(); ++i) params_[i] = params[i];
  size_ = bars.Size();
  incremental_ = false;
  from_ = 0;
  for (Col& c : state_->slots)  // a run from the first bar needs every column whole again
    if (c.base) {
      c.own.clear();
      c.base = 0;
    }
  Exec(bars, 0);
  ran_ = true;
}

// Each column keeps the bars before the next update's first that a reader may still ask
// for: the operations named below read their inputs, and their own column, at most that
// many bars back; any other operation may read all of them (or write below where it starts).
// Keep in step with Exec.
void Evaluator::KeepForUpdates(size_t back) {
  if (!program_ || !ran_ || size_ == 0) return;
  constexpr size_t kAll = SIZE_MAX;
  const auto& ops = program_->ops_;
  auto& S = state_->slots;
  std::vector<size_t> need(S.size(), 0);
  for (const auto* slots : {&program_->outputSlots_, &program_->outputSlots2_})
    for (int s : *slots)
      if (s >= 0) need[static_cast<size_t>(s)] = std::max(need[static_cast<size_t>(s)], back);
  for (size_t oi = 0; oi < ops.size(); ++oi) {
    const Program::Op& op = *ops[oi];
    size_t inputs = kAll, own = kAll;
    switch (op.code) {
      case opAdd: case opSub: case opMul: case opDiv: case opNeg: case opAbs: case opMax: case opMin:
      case opGt: case opLt: case opAnd: case opOr: case opSelect: case opNot: case opSqrt: case opLn:
      case opLog: case opExp: case opRound: case opIntPart: case opSign: case opPow: case opGe: case opLe:
      case opEq: case opNe: case opMod: case opIf: case opBetween: case opDate: case opYear: case opMonth:
      case opDay: case opTime: case opHour: case opMinute:
        inputs = own = 0;
        break;
      case opEma: case opSma: case opDma: case opValueWhen: case opBarsLast:  // the bar before
        inputs = 0;
        own = 1;
        break;
      case opCross:
        inputs = 1;
        own = 0;
        break;
      case opRef:  // by a constant number of bars
        if (op.argc == 2 && op.a[1] >= 0 && ops[static_cast<size_t>(op.a[1])]->code == opConst &&
            WindowOf(ops[static_cast<size_t>(op.a[1])]->k) >= 0) {
          inputs = static_cast<size_t>(WindowOf(ops[static_cast<size_t>(op.a[1])]->k));
          own = 0;
        }
        break;
      default: break;
    }
    if (op.scalar) inputs = kAll;  // a single value may be worked out of a whole column
    need[oi] = std::max(need[oi], own);
    for (int j = 0; j < op.argc; ++j)
      if (op.a[j] >= 0) need[static_cast<size_t>(op.a[j])] = std::max(need[static_cast<size_t>(op.a[j])], inputs);
  }
  const size_t from = size_ - 1;  // where the next update starts
  for (size_t s = 0; s < S.size(); ++s) {
    Col& c = S[s];
    if (c.scalar || need[s] == kAll || c.own.empty() || c.p != c.own.data() - c.base) continue;
    const size_t keep = from - std::min(from, need[s]);
    if (keep <= c.base) continue;
    std::vector<double> tail(c.p + keep, c.p + size_);
    c.own.swap(tail);
    c.base = keep;
    c.p = c.own.data() - keep;
    if (t_spare.size() < kSpareColumns) t_spare.push_back(std::move(tail));
  }
}

void Evaluator::Update(const Bars& bars, std::span<const double> params) {
  if (!program_) return;
  std::vector<double> p = program_->DefaultParams();
  for (size_t i = 0; i < params.size() && i < p.size(); ++i) p[i] = params[i];
  bool same = ran_ && p.size() == params_.size() &&
              std::equal(p.begin(), p.end(), params_.begin(),
                         [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
  if (!same || !program_->causal_ || size_ == 0 || bars.Size() < size_) {
    Run(bars, params);
    return;
  }
  size_t from = size_ - 1;
  size_ = bars.Size();
  incremental_ = true;
  from_ = from;
  Exec(bars, from);
}

// Keep in step with the operations below that read a column of the bars other than close,
// date and time.
unsigned Program::BarColumns() const {
  unsigned columns = 0;
  for (const auto& op : ops_) {
    switch (op->code) {
      case opOpen: case opBetweenOpen: columns |= kColumnOpen; break;
      case opHigh: case opBetweenHigh: columns |= kColumnHigh; break;
      case opLow: case opBetweenLow: columns |= kColumnLow; break;
      case opVol: case opBetweenVol: case opHuanShou: columns |= kColumnVol; break;
      case opAmount: case opBetweenAmount: columns |= kColumnAmount; break;
      case opSar: case opZhenDang: columns |= kColumnHigh | kColumnLow; break;
      case opFormula: {
        const auto sub = static_cast<size_t>(op->sub);
        columns |= sub < subs_.size() && subs_[sub] ? subs_[sub]->BarColumns() : kAllColumns;
        break;
      }
      default: break;
    }
  }
  return columns;
}

// Keep in step with the operations below that read the bars' dates or times.
bool Program::ReadsDates() const {
  for (const auto& op : ops_) {
    switch (op->code) {
      case opDate: case opYear: case opMonth: case opDay: case opTime: case opHour: case opMinute:
      case opBetweenOpen: case opBetweenClose: case opBetweenLow: case opBetweenHigh: case opBetweenVol:
      case opBetweenAmount: case opBetweenBegin: case opBetweenEnd: case opOther:
        return true;
      case opFormula: {
        const auto sub = static_cast<size_t>(op->sub);
        if (op->period != 0 || sub >= subs_.size() || !subs_[sub] || subs_[sub]->ReadsDates()) return true;
        break;
      }
      default: break;
    }
  }
  return false;
}

void Evaluator::Exec(const Bars& bars, size_t from) {
  const size_t n = bars.Size();
  auto& S = state_->slots;
  const auto& ops = program_->ops_;
  const uint64_t pass = ++state_->pass;
  // Decimal units of a column, worked out once per pass for every window function that reads it.
  auto unitsOf = [&](int slot, size_t lo) -> State::Units& {
    auto& u = state_->units[slot];
    if (u.pass != pass) {
      u.pass = pass;
      u.lo = n;
      u.counts = {};
    }
    if (u.v.size() < n) u.v.resize(n);
    const Col& c = S[slot];
    if (c.scalar) {
      u.flat.assign(n, c.k);
      u.lo = n;  // a single value's column is filled afresh for each reader
      u.counts = {};
    }
    if (lo < u.lo) {
      const UnitCounts more = DecimalUnitsOf(c.scalar ? u.flat.data() : c.p, lo, u.lo, u.v.data());
      u.counts.Merge(more);
      u.lo = lo;
      u.totalsPass = 0;
    }
    return u;
  };
  // Recursive filters with fixed weights over columns whose inputs are ready run in one pass,
  // up to kGroup of them: their dependency chains then overlap instead of following one
  // another (RSI's six, KDJ's K and the D over it, MACD's two averages). A filter may take a
  // filter of the group before it as its input; each keeps its own operations, so the values
  // are those of one pass each.
  auto filterWeights = [&](const Program::Op& op, double& a, double& b) {
    if ((op.code != opEma && op.code != opSma) || op.scalar || S[op.a[0]].scalar) return false;
    if (!S[op.a[1]].scalar || (op.code == opSma && !S[op.a[2]].scalar)) return false;
    double N = S[op.a[1]].k;
    double M = op.code == opSma ? S[op.a[2]].k : 2.0;
    double den = op.code == opSma ? N : N + 1;
    if (std::isnan(N) || std::isnan(M) || N < 1 || den == 0) return false;
    a = M / den;
    b = (op.code == opSma ? N - M : N - 1) / den;
    return true;
  };
  constexpr size_t kGroup = 6, kLookAhead = 24;
  auto& done = state_->donePass;
  done.resize(ops.size());
  for (size_t oi = 0; oi < ops.size(); ++oi) {
    if (done[oi] == pass) continue;  // worked out with a group of filters before
    const Program::Op& op = *ops[oi];
    Col& out = S[oi];
    auto independent = [&](const Program::Op& next) {
      for (int j = 0; j < next.argc; ++j)
        if (next.a[j] == static_cast<int>(oi)) return false;
      return true;
    };
    FilterGroup g;
    if (filterWeights(op, g.a[0], g.b[0])) {
      size_t members[kGroup] = {oi};
      g.count = 1;
      double* written[kGroup] = {};
      auto start = [&](size_t k) { written[g.count - 1] = Written(S[k], n); };
      start(oi);
      for (size_t k = oi + 1; k < ops.size() && k <= oi + kLookAhead && g.count < kGroup; ++k) {
        const Program::Op& next = *ops[k];
        if (done[k] == pass || (next.code != opEma && next.code != opSma)) continue;
        bool ready = true;  // inputs worked out before oi, or the input is a member
        for (int j = 0; j < next.argc; ++j) {
          const auto in = static_cast<size_t>(next.a[j]);
          ready &= in < oi || (j == 0 && std::find(members, members + g.count, in) != members + g.count);
        }
        if (!ready || !filterWeights(next, g.a[g.count], g.b[g.count])) continue;
        members[g.count++] = k;
        start(k);
      }
      if (g.count > 1) {
        for (size_t m = 0; m < g.count; ++m) {
          g.x[m] = S[ops[members[m]]->a[0]].p;
          g.o[m] = written[m];
          done[members[m]] = pass;
        }
        RunFilters(g, from, n);
        continue;
      }
    }
    // HHV and LLV over the same window length (the range of a bar) share one window pass.
    auto extremeWindow = [&](const Program::Op& o, long& N) {
      if ((o.code != opHhv && o.code != opLlv) || o.scalar || S[o.a[0]].scalar || !S[o.a[1]].scalar ||
          std::isnan(S[o.a[1]].k))
        return false;
      N = WindowOf(S[o.a[1]].k);
      return true;
    };
    long w1 = 0, w2 = 0;
    if (oi + 1 < ops.size() && extremeWindow(op, w1) && independent(*ops[oi + 1]) &&
        extremeWindow(*ops[oi + 1], w2) && w1 == w2) {
      const Program::Op& op2 = *ops[oi + 1];
      Col& out2 = S[oi + 1];
      for (Col* c : {&out, &out2}) {
        c->scalar = false;
        c->own.resize(n);
        c->p = c->own.data();
      }
      const double* x1 = S[op.a[0]].p;
      const double* x2 = S[op2.a[0]].p;
      const bool hi1 = op.code == opHhv, hi2 = op2.code == opHhv;
      double* o1 = out.own.data();
      double* o2 = out2.own.data();
      if (hi1) WindowExtreme<true>(x1, from, n, w1, o1);
      else WindowExtreme<false>(x1, from, n, w1, o1);
      if (hi2) WindowExtreme<true>(x2, from, n, w2, o2);
      else WindowExtreme<false>(x2, from, n, w2, o2);
      ++oi;
      continue;
    }
    auto A = [&](int j) -> const Col& { return S[op.a[j]]; };
    if (op.scalar) {
      out.scalar = true;
      double v = NaN;
      switch (op.code) {
        case opConst: v = op.k; break;
        case opParam: v = params_[static_cast<size_t>(op.k)]; break;
        case opPeriod: v = bars.period; break;
        case opCapital: v = bars.capital; break;
        case opNull: v = NaN; break;
        case opFinance: {
          auto it = bars.finance.find(static_cast<int>(op.k));
          v = it == bars.finance.end() ? NaN : it->second;
          break;
        }
        case opHost: {
          if (bars.hostValue) {
            std::vector<double> args;
            for (int j = 0; j < op.argc; ++j) args.push_back(ScalarOf(A(j), n));
            v = bars.hostValue(op.s, args);
          }
          break;
        }
        case opBetweenOpen: case opBetweenClose: case opBetweenLow: case opBetweenHigh:
        case opBetweenVol: case opBetweenAmount: case opBetweenBegin: case opBetweenEnd: {
          Interval iv = IntervalOf(bars);
          if (iv.first >= iv.last) break;
          if (op.code == opBetweenOpen) v = bars.open[iv.first];
          else if (op.code == opBetweenClose) v = bars.close[iv.last - 1];
          else if (op.code == opBetweenBegin) v = iv.first < bars.date.size() ? bars.date[iv.first] : NaN;
          else if (op.code == opBetweenEnd) v = iv.last - 1 < bars.date.size() ? bars.date[iv.last - 1] : NaN;
          else {
            double acc = op.code == opBetweenLow ? HUGE_VAL : op.code == opBetweenHigh ? -HUGE_VAL : 0;
            for (size_t i = iv.first; i < iv.last; ++i) {
              if (op.code == opBetweenLow) acc = std::min(acc, bars.low[i]);
              else if (op.code == opBetweenHigh) acc = std::max(acc, bars.high[i]);
              else if (op.code == opBetweenVol) acc += bars.vol[i];
              else acc += bars.amount[i];
            }
            v = acc;
          }
          break;
        }
        default:  // element-wise over single values
          v = ElemValue(op.code, op.argc > 0 ? A(0).k : NaN, op.argc > 1 ? A(1).k : NaN,
                        op.argc > 2 ? A(2).k : NaN);
      }
      out.k = v;
      continue;
    }
    out.scalar = false;
    auto pointAt = [&](const std::vector<double>& v) {
      if (v.size() >= n) {
        out.p = v.data();
      } else {  // a short column reads as no value past its end
        out.own.assign(n, NaN);
        std::copy(v.begin(), v.end(), out.own.begin());
        out.p = out.own.data();
      }
    };
    switch (op.code) {
      case opOpen: pointAt(bars.open); continue;
      case opHigh: pointAt(bars.high); continue;
      case opLow: pointAt(bars.low); continue;
      case opClose: pointAt(bars.close); continue;
      case opVol: pointAt(bars.vol); continue;
      case opAmount: pointAt(bars.amount); continue;
      default: break;
    }
    double* o = Written(out, n);
    const int code = op.code;
    switch (code) {
      case opDate: case opYear: case opMonth: case opDay:
        for (size_t i = from; i < n; ++i) {
          double d = i < bars.date.size() ? bars.date[i] : NaN;
          long di = static_cast<long>(d);
          o[i] = code == opDate ? d : code == opYear ? di / 10000 : code == opMonth ? (di / 100) % 100 : di % 100;
          if (std::isnan(d)) o[i] = NaN;
        }
        break;
      case opTime: case opHour: case opMinute:
        for (size_t i = from; i < n; ++i) {
          if (i >= bars.time.size()) { o[i] = NaN; continue; }
          int t = bars.time[i];
          o[i] = code == opTime ? t : code == opHour ? t / 100 : t % 100;
        }
        break;
      case opAdd: Map2(o, A(0), A(1), from, n, [](double a, double b) { return a + b; }); break;
      case opSub: Map2(o, A(0), A(1), from, n, [](double a, double b) { return a - b; }); break;
      case opMul: Map2(o, A(0), A(1), from, n, [](double a, double b) { return a * b; }); break;
      case opDiv: Map2(o, A(0), A(1), from, n, [](double a, double b) { return Quot(a, b); }); break;
      // The common element-wise operations get their own loops; the rest share one.
      case opNeg: Map1(o, A(0), from, n, [](double a) { return -a; }); break;
      case opAbs: Map1(o, A(0), from, n, [](double a) { return std::fabs(a); }); break;
      case opMax: Map2(o, A(0), A(1), from, n, [](double a, double b) { return MaxOf(a, b); }); break;
      case opMin: Map2(o, A(0), A(1), from, n, [](double a, double b) { return MinOf(a, b); }); break;
      case opGt: Map2(o, A(0), A(1), from, n, [](double a, double b) { return Cmp(a, b, a > b); }); break;
      case opLt: Map2(o, A(0), A(1), from, n, [](double a, double b) { return Cmp(a, b, a < b); }); break;
      case opAnd: Map2(o, A(0), A(1), from, n, [](double a, double b) { return T(a) && T(b) ? 1.0 : 0.0; }); break;
      case opOr: Map2(o, A(0), A(1), from, n, [](double a, double b) { return T(a) || T(b) ? 1.0 : 0.0; }); break;
      case opSelect: Map2(o, A(0), A(1), from, n, [](double a, double b) { return T(a) ? b : NaN; }); break;
      case opNot: case opSqrt: case opLn: case opLog: case opExp: case opRound: case opIntPart: case opSign:
        Map1(o, A(0), from, n, [code](double a) { return ElemValue(code, a, 0, 0); });
        break;
      case opPow: case opGe: case opLe: case opEq: case opNe: case opMod:
        Map2(o, A(0), A(1), from, n, [code](double a, double b) { return ElemValue(code, a, b, 0); });
        break;
      case opIf: case opBetween:
        Map3(o, A(0), A(1), A(2), from, n, [code](double a, double b, double c) { return ElemValue(code, a, b, c); });
        break;
      case opEma: case opSma: {
        const Col& x = A(0);
        if (!A(1).scalar || (code == opSma && !A(2).scalar)) {
          // Weights that change per bar; a bar without usable weights has no value, and the
          // filter starts again from the input after it.
          double prev = from > 0 ? o[from - 1] : NaN;
          for (size_t i = from; i < n; ++i) {
            const double N = A(1).at(i), M = code == opSma ? A(2).at(i) : 2.0;
            const double den = code == opSma ? N : N + 1;
            const double wOld = code == opSma ? N - M : N - 1;
            const double v = x.at(i);
            double y = NaN;
            if (!std::isnan(N) && !std::isnan(M) && N >= 1 && den != 0)
              y = std::isnan(prev) ? v : (M / den) * v + (wOld / den) * prev;
            o[i] = prev = y;
          }
          break;
        }
        double N = A(1).k;
        double M = code == opSma ? A(2).k : 2.0;
        double den = code == opSma ? N : N + 1;
        double wNew = M, wOld = code == opSma ? N - M : N - 1;
        if (std::isnan(N) || std::isnan(M) || N < 1 || den == 0) { std::fill(o + from, o + n, NaN); break; }
        // Weights instead of a division per bar keep the recursion's dependency chain short.
        const double a = wNew / den, b = wOld / den;
        double prev = from > 0 ? o[from - 1] : NaN;
        if (!x.scalar) {
          const double* px = x.p;
          for (size_t i = from; i < n; ++i) {
            double v = px[i];
            double y = a * v + b * prev;
            // Only a missing previous value needs the seed; testing the result keeps the
            // check off the recursion's dependency chain. A missing input stays missing.
            if (std::isnan(y) && std::isnan(prev)) [[unlikely]] y = v;
            o[i] = y;
            prev = y;
          }
          break;
        }
        for (size_t i = from; i < n; ++i) {
          double v = x.at(i);
          double y = std::isnan(prev) ? v : a * v + b * prev;
          o[i] = y;
          prev = y;
        }
        break;
      }
      case opDma: {
        const Col& x = A(0);
        const Col& a = A(1);
        double prev = from > 0 ? o[from - 1] : NaN;
        for (size_t i = from; i < n; ++i) {
          double v = x.at(i), w = a.at(i);
          double y = std::isnan(v) || std::isnan(w) ? NaN : std::isnan(prev) ? v : w * v + (1 - w) * prev;
          o[i] = y;
          prev = y;
        }
        break;
      }
      case opWma: {
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          if (N < 1 || static_cast<long>(i) < N - 1) { o[i] = NaN; continue; }
          double s = 0;
          for (long j = 0; j < N; ++j) s += (N - j) * x.at(i - j);
          o[i] = s / (N * (N + 1) / 2.0);
        }
        break;
      }
      case opRef: case opRefx: {
        const Col& x = A(0);
        const Col& nn = A(1);
        if (code == opRef && nn.scalar && !x.scalar && WindowOf(nn.k) >= 0) {
          const size_t k = static_cast<size_t>(WindowOf(nn.k));
          const size_t mid = std::min(n, std::max(from, k));
          std::fill(o + from, o + mid, NaN);
          if (mid < n) std::memcpy(o + mid, x.p + (mid - k), (n - mid) * sizeof *o);
          break;
        }
        for (size_t i = from; i < n; ++i) {
          long k = WindowOf(nn.at(i));
          if (k < 0) { o[i] = NaN; continue; }
          long j = code == opRef ? static_cast<long>(i) - k : static_cast<long>(i) + k;
          o[i] = j < 0 || j >= static_cast<long>(n) ? NaN : x.at(j);
        }
        break;
      }
      case opHhv: case opLlv: case opHhvBars: case opLlvBars: {
        const Col& x = A(0);
        const Col& nn = A(1);
        const bool hi = code == opHhv || code == opHhvBars;
        const bool bars_ = code == opHhvBars || code == opLlvBars;
        if (!bars_ && nn.scalar && !x.scalar && !std::isnan(nn.k)) {
          const long N = WindowOf(nn.k);
          if (hi) WindowExtreme<true>(x.p, from, n, N, o);
          else WindowExtreme<false>(x.p, from, n, N, o);
          break;
        }
        for (size_t i = from; i < n; ++i) {
          double wv = nn.at(i);
          if (std::isnan(wv)) { o[i] = NaN; continue; }
          long N = WindowOf(wv);
          size_t lo = N <= 0 || static_cast<long>(i) + 1 < N ? 0 : i + 1 - N;
          double best = NaN;
          size_t at = 0;
          for (size_t j = i + 1; j-- > lo;) {  // newest first: ties keep the latest bar
            double v = x.at(j);
            if (std::isnan(v)) continue;
            if (std::isnan(best) || (hi ? v > best : v < best)) { best = v; at = j; }
          }
          o[i] = bars_ ? (std::isnan(best) ? NaN : static_cast<double>(i - at)) : best;
        }
        break;
      }
      case opCount: case opExist: case opEvery: {
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) {
          double wv = nn.at(i);
          if (std::isnan(wv)) { o[i] = NaN; continue; }
          long N = WindowOf(wv);
          if (code == opEvery && (N < 1 || static_cast<long>(i) + 1 < N)) { o[i] = 0; continue; }
          size_t lo = N <= 0 || static_cast<long>(i) + 1 < N ? 0 : i + 1 - N;
          long cnt = 0;
          for (size_t j = lo; j <= i; ++j) cnt += T(x.at(j));
          long len = static_cast<long>(i - lo + 1);
          o[i] = code == opCount ? cnt : code == opExist ? (cnt > 0) : (cnt == len);
        }
        break;
      }
      case opCross: {
        const Col& a = A(0);
        const Col& b = A(1);
        for (size_t i = from; i < n; ++i) {
          if (i == 0) { o[i] = 0; continue; }
          double a0 = a.at(i), b0 = b.at(i), a1 = a.at(i - 1), b1 = b.at(i - 1);
          o[i] = a0 > b0 && a1 <= b1 ? 1.0 : 0.0;  // comparisons with NaN are false
        }
        break;
      }
      case opLongCross: {
        const Col& a = A(0);
        const Col& b = A(1);
        const Col& nn = A(2);
        for (size_t i = from; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          bool ok = N >= 1 && static_cast<long>(i) >= N && a.at(i) > b.at(i);
          for (long j = 1; ok && j <= N; ++j) ok = a.at(i - j) < b.at(i - j);
          o[i] = ok ? 1.0 : 0.0;
        }
        break;
      }
      case opValueWhen: {
        const Col& c = A(0);
        const Col& x = A(1);
        for (size_t i = from; i < n; ++i) o[i] = T(c.at(i)) ? x.at(i) : (i > 0 ? o[i - 1] : NaN);
        break;
      }
      case opBarsLast: {
        const Col& c = A(0);
        for (size_t i = from; i < n; ++i) o[i] = T(c.at(i)) ? 0.0 : (i > 0 ? o[i - 1] + 1 : NaN);
        break;
      }
      case opBarsCount: case opBarsSince: {
        const Col& c = A(0);
        size_t first = n;
        for (size_t j = 0; j < n; ++j) {
          double v = c.at(j);
          if (code == opBarsCount ? !std::isnan(v) : T(v)) { first = j; break; }
        }
        for (size_t i = from; i < n; ++i)
          o[i] = i < first ? NaN : static_cast<double>(i - first) + (code == opBarsCount ? 1 : 0);
        break;
      }
      case opFilter: {
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          bool ok = T(x.at(i));
          for (long j = 1; ok && j <= N && static_cast<long>(i) - j >= 0; ++j)
            if (o[i - j] == 1.0) ok = false;
          o[i] = ok ? 1.0 : 0.0;
        }
        break;
      }
      case opBackSet: {
        const Col& x = A(0);
        const Col& nn = A(1);
        std::fill(o, o + n, 0.0);
        for (size_t i = 0; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          if (T(x.at(i)) && N > 0)
            for (long j = 0; j < N && static_cast<long>(i) - j >= 0; ++j) o[i - j] = 1.0;
        }
        break;
      }
      case opStd: case opStdp: case opVar: case opVarp: case opMa: case opSum: {
        static constexpr Moment kind[] = {Moment::Std, Moment::Stdp, Moment::Var, Moment::Varp};
        const Moment m = code == opMa ? Moment::Mean : code == opSum ? Moment::Sum : kind[code - opStd];
        const Col& x = A(0);
        const Col& nn = A(1);
        const long N = nn.scalar ? WindowOf(nn.k) : -1;
        const double* px = x.scalar ? nullptr : x.p;
        if (nn.scalar && N >= 1) {
          auto unitsFrom = [&](size_t lo, bool wantTotals) {
            State::Units& u = unitsOf(op.a[0], lo);
            UnitsView view{u.v.data(), u.lo, u.counts};
            // Worth it for a full run over decimals, where every window of the column reads them.
            if (wantTotals && u.lo == 0 && u.counts.none == 0 && u.counts.maxAbs * static_cast<double>(n) < 0x1p53) {
              if (u.totalsPass != pass) {
                if (u.totals.size() < n) u.totals.resize(n);
                UnitTotals(u.v.data(), 0, n, u.totals.data());
                u.totalsPass = pass;
              }
              view.totals = u.totals.data();
            }
            return view;
          };
          if (!px) px = unitsOf(op.a[0], n).flat.data();
          RollingMoments(m, px, unitsFrom, N, from, n, o, state_->rolling[oi]);
        } else if (!nn.scalar || (N == 0 && m == Moment::Sum)) {
          if (!px) {
            unitsOf(op.a[0], 0);
            px = state_->units[op.a[0]].flat.data();
          }
          VaryingMoments(m, px, nn, from, n, o);
        } else {
          std::fill(o + from, o + n, NaN);
        }
        break;
      }
      case opAveDev: case opDevSq: case opSlope: case opForcast: {
        static constexpr Stat kind[] = {Stat::AveDev, Stat::DevSq, Stat::Slope, Stat::Forcast};
        const Stat s = kind[code - opAveDev];
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) o[i] = WindowStat(s, x, i, WindowOf(nn.at(i)));
        break;
      }
      case opLast: {
        const Col& x = A(0);
        const Col& na = A(1);
        const Col& nb = A(2);
        for (size_t i = from; i < n; ++i) {
          long a = WindowOf(na.at(i)), b = WindowOf(nb.at(i));
          long hi = static_cast<long>(i) - b;
          long lo = a == 0 ? 0 : static_cast<long>(i) - a;
          bool ok = a >= 0 && b >= 0 && lo >= 0 && hi >= 0 && lo <= hi;
          for (long j = lo; ok && j <= hi; ++j) ok = T(x.at(j));
          o[i] = ok ? 1.0 : 0.0;
        }
        break;
      }
      case opSar: {
        // The trend state is not kept in the column, so the whole series is recomputed.
        long N = WindowOf(ScalarOf(A(0), n));
        double step = ScalarOf(A(1), n) / 100, limit = ScalarOf(A(2), n) / 100;
        std::fill(o, o + n, NaN);
        if (N < 1 || static_cast<long>(n) < N || !(step > 0) || !(limit > 0)) break;
        size_t s0 = static_cast<size_t>(N - 1);
        bool up = bars.close[s0] >= bars.close[0];
        double hh = -HUGE_VAL, ll = HUGE_VAL;
        for (size_t j = 0; j <= s0; ++j) {
          hh = std::max(hh, bars.high[j]);
          ll = std::min(ll, bars.low[j]);
        }
        double sar = up ? ll : hh, ep = up ? hh : ll, af = step;
        o[s0] = sar;
        for (size_t i = s0 + 1; i < n; ++i) {
          sar += af * (ep - sar);
          if (up && bars.low[i] < sar) {
            up = false; sar = ep; ep = bars.low[i]; af = step;
          } else if (!up && bars.high[i] > sar) {
            up = true; sar = ep; ep = bars.high[i]; af = step;
          } else if (up && bars.high[i] > ep) {
            ep = bars.high[i]; af = std::min(af + step, limit);
          } else if (!up && bars.low[i] < ep) {
            ep = bars.low[i]; af = std::min(af + step, limit);
          }
          o[i] = sar;
        }
        break;
      }
      case opConstLast: {
        double v = n ? A(0).at(n - 1) : NaN;
        std::fill(o, o + n, v);
        break;
      }
      case opZhangDie: {
        const Col& nn = A(0);
        for (size_t i = from; i < n; ++i) {
          long N = WindowOf(nn.at(i));
          if (N < 0 || static_cast<long>(i) < N) { o[i] = NaN; continue; }
          double base = bars.close[i - N];
          o[i] = base == 0 ? NaN : (bars.close[i] - base) / base * 100;
        }
        break;
      }
      case opHuanShou: {
        const Col& nn = A(0);
        double cap = bars.capital;
        for (size_t i = from; i < n; ++i) {
          long N = WindowOf(nn.at(i));
          if (N < 1 || static_cast<long>(i) < N - 1 || std::isnan(cap) || cap == 0) { o[i] = NaN; continue; }
          double s = 0;
          for (long j = 0; j < N; ++j) s += bars.vol[i - j];
          o[i] = s / cap * 100;
        }
        break;
      }
      case opZhenDang: {
        const Col& nn = A(0);
        for (size_t i = from; i < n; ++i) {
          long N = WindowOf(nn.at(i));
          if (N < 1 || static_cast<long>(i) < N) { o[i] = NaN; continue; }
          double hh = -HUGE_VAL, ll = HUGE_VAL;
          for (long j = 0; j < N; ++j) {
            hh = std::max(hh, bars.high[i - j]);
            ll = std::min(ll, bars.low[i - j]);
          }
          double base = bars.close[i - N];
          o[i] = base == 0 ? NaN : (hh - ll) / base * 100;
        }
        break;
      }
      case opFormula: {
        Evaluator& sub = *state_->subs[oi];
        if (op.period == 0 || op.period == bars.period) {
          if (from > 0) sub.Update(bars); else sub.Run(bars);
          auto v = sub.Output(op.subOut);
          std::copy(v.begin() + std::min(from, v.size()), v.end(), o + std::min(from, v.size()));
          break;
        }
        const Bars* other = bars.otherPeriod ? bars.otherPeriod(op.period) : nullptr;
        std::fill(o, o + n, NaN);
        if (!other || other->Size() == 0) break;
        sub.Run(*other);
        auto v = sub.Output(op.subOut);
        size_t j = 0;
        const bool withTime = op.period < kPeriodDay;
        for (size_t i = 0; i < n; ++i) {  // the other-period bar that holds this bar
          double s = Stamp(bars, i, withTime);
          while (j < other->Size() && Stamp(*other, j, withTime) < s) ++j;
          if (j < other->Size()) o[i] = v[j];
        }
        break;
      }
      case opOther: {
        // The other instrument's bar of the same date (and time for minute bars); none
        // there, no value.
        std::fill(o, o + n, NaN);
        const Bars* other = bars.otherInstrument ? bars.otherInstrument(op.s) : nullptr;
        if (!other) break;
        const std::vector<double>* columns[] = {&other->open, &other->high, &other->low,
                                                &other->close, &other->vol, &other->amount};
        const std::vector<double>& column = *columns[static_cast<int>(op.k)];
        const bool withTime = bars.period < kPeriodDay;
        size_t j = 0;
        for (size_t i = 0; i < n; ++i) {
          const double s = Stamp(bars, i, withTime);
          while (j < other->Size() && Stamp(*other, j, withTime) < s) ++j;
          if (j < other->Size() && j < column.size() && Stamp(*other, j, withTime) == s) o[i] = column[j];
        }
        break;
      }
      default:
        std::fill(o + from, o + n, NaN);
    }
  }
}

SourceResult EvaluateSource(std::string_view source, const Bars& bars,
                            const std::vector<ParamDef>& params, std::span<const double> values) {
  auto r = Compile(source, params);
  SourceResult out;
  out.errors = std::move(r.errors);
  if (!r.program) return out;
  Evaluator ev(r.program);
  ev.Run(bars, values);
  for (size_t i = 0; i < ev.OutputCount(); ++i) {
    auto s = ev.Output(i);
    out.outputs.emplace_back(s.begin(), s.end());
  }
  return out;
}

}  // namespace kr::eval
