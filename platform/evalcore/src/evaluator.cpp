// Column kernels and the evaluator: each operation makes one pass over the bars.
#include <evalcore/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>

#include "internal.h"

namespace kr::eval {

namespace {

constexpr double NaN = kNoValue;
inline bool T(double x) { return !std::isnan(x) && x != 0; }
inline double Finite(double x) { return std::isfinite(x) ? x : NaN; }

struct Col {
  bool scalar = false;
  double k = NaN;
  const double* p = nullptr;
  std::vector<double> own;
  double at(size_t i) const { return scalar ? k : p[i]; }
};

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

template <class F>
void Map1(double* out, const Col& a, size_t from, size_t n, F f) {
  if (a.scalar) {
    double v = f(a.k);
    for (size_t i = from; i < n; ++i) out[i] = v;
  } else {
    const double* pa = a.p;
    for (size_t i = from; i < n; ++i) out[i] = f(pa[i]);
  }
}

template <class F>
void Map2(double* out, const Col& a, const Col& b, size_t from, size_t n, F f) {
  if (!a.scalar && !b.scalar) {
    const double* pa = a.p;
    const double* pb = b.p;
    for (size_t i = from; i < n; ++i) out[i] = f(pa[i], pb[i]);
  } else if (a.scalar && !b.scalar) {
    const double ka = a.k;
    const double* pb = b.p;
    for (size_t i = from; i < n; ++i) out[i] = f(ka, pb[i]);
  } else if (!a.scalar) {
    const double* pa = a.p;
    const double kb = b.k;
    for (size_t i = from; i < n; ++i) out[i] = f(pa[i], kb);
  } else {
    double v = f(a.k, b.k);
    for (size_t i = from; i < n; ++i) out[i] = v;
  }
}

template <class F>
void Map3(double* out, const Col& a, const Col& b, const Col& c, size_t from, size_t n, F f) {
  for (size_t i = from; i < n; ++i) out[i] = f(a.at(i), b.at(i), c.at(i));
}

inline double Cmp(double a, double b, bool r) {
  return std::isnan(a) || std::isnan(b) ? NaN : (r ? 1.0 : 0.0);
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
    case opMax: return std::isnan(a) || std::isnan(b) ? NaN : std::max(a, b);
    case opMin: return std::isnan(a) || std::isnan(b) ? NaN : std::min(a, b);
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

// ---- window sums -------------------------------------------------------------------------
// A window's sum, mean and variance are worked out from exact sums, rounded once at the end,
// so that they depend only on the values in the window: never on where the series started or
// how the window got there (an update gives the bits of a full run), and windows of equal
// values give equal results.
// - Quotes are decimals. A value that is the double nearest to a multiple of 1/10000 counts
//   as a whole number of those units; windows of such values are exact in decimal, so that
//   averages that are equal in cents compare equal whatever their window lengths.
// - Other values are summed exactly as fixed-point numbers of 2^-64 below 2^40 in magnitude.
// - A window holding a value outside both falls back on a compensated sum of its values.
constexpr double kUnitsPerOne = 10000;
constexpr int64_t kNoUnits = INT64_MIN;  // no value
constexpr int64_t kNotDecimal = INT64_MIN + 1;
// Units stay below 2^46, so that squares and their sums over a window fit in 128 bits.
constexpr double kUnitsLimit = 0x1p46;
constexpr long kExactVarianceWindow = 1L << 17;
using Wide = __int128;
constexpr Wide kNotFixed = -(Wide(1) << 120);

// x is the double nearest to r/10000 when |x - r/10000| < ulp(x)/2 (r/10000 is never halfway
// between two doubles). x*10000 - r is worked out exactly, from x split into halves whose
// products with 10000 are exact: a division would cost more than the rest of the window.
inline int64_t UnitsOf(double x) {
  const double u = x * kUnitsPerOne;
  const double r = (u + 0x1.8p52) - 0x1.8p52;  // the nearest whole number
  const double c = 134217729.0 * x, xh = c - (c - x), xl = x - xh;
  const double d = (xh * kUnitsPerOne - r) + xl * kUnitsPerOne;
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const uint64_t e = (bits >> 52) & 0x7FF;
  const uint64_t ulpBits = (e > 52 ? e - 52 : 1) << 52;
  double ulp;
  std::memcpy(&ulp, &ulpBits, sizeof ulp);
  const bool ok = std::fabs(u) < kUnitsLimit && std::fabs(d) < kUnitsPerOne / 2 * ulp;  // false for no value
  const int64_t whole = static_cast<int64_t>(ok ? r : 0);
  return ok ? whole : std::isnan(x) ? kNoUnits : kNotDecimal;
}

// x * 2^64 as a whole number, when that is exact and |x| < 2^40.
inline Wide FixedOf(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int e = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mant = bits & ((uint64_t(1) << 52) - 1);
  if (e == 0 && mant == 0) return 0;
  if (e == 0 || e >= 1023 + 40) return kNotFixed;  // tiny, large, infinite or no value
  mant |= uint64_t(1) << 52;
  const int shift = e - 1011;  // x * 2^64 = mant * 2^(e - 1075 + 64)
  Wide v;
  if (shift >= 0) {
    v = Wide(mant) << shift;
  } else {
    if (shift <= -53 || (mant & ((uint64_t(1) << -shift) - 1))) return kNotFixed;
    v = Wide(mant >> -shift);
  }
  return bits >> 63 ? -v : v;
}

// A function of the exact sum alone; the lowest bit of 2^-64 is dropped so that the fraction
// converts as a signed number (an unsigned conversion branches on its top bit).
inline double FixedToDouble(Wide s) {
  const auto hi = static_cast<int64_t>(s >> 64);
  const auto frac = static_cast<int64_t>(static_cast<uint64_t>(s) >> 1);
  return static_cast<double>(hi) + static_cast<double>(frac) * 0x1p-63;
}

int BitLength(unsigned __int128 v) {
  const auto hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
  return hi ? 128 - __builtin_clzll(hi) : lo ? 64 - __builtin_clzll(lo) : 0;
}

// num / den (den > 0) rounded once to the nearest double.
double Quotient(Wide num, int64_t den) {
  constexpr Wide kExact = Wide(1) << 53;
  if (num > -kExact && num < kExact && den < (int64_t(1) << 53)) [[likely]]
    return static_cast<double>(static_cast<int64_t>(num)) / static_cast<double>(den);
  const bool neg = num < 0;
  auto a = static_cast<unsigned __int128>(neg ? -num : num);
  const auto d = static_cast<unsigned __int128>(den);
  // At least 57 quotient bits, then the remainder as a sticky bit below them: one rounding.
  const int k = std::max(0, 57 - (BitLength(a) - BitLength(d)));
  a <<= k;
  const unsigned __int128 q = a / d, r = a % d;
  const double v = std::ldexp(static_cast<double>(q | (r != 0 ? 1 : 0)), -k);
  return neg ? -v : v;
}

// A compensated sum (Knuth's two-sum: the rounding error of every addition is kept apart).
struct FloatSum {
  double s = 0, c = 0;
  void Add(double a) {
    const double t = s + a, z = t - s;
    c += (s - (t - z)) + (a - z);
    s = t;
  }
  double Value() const { return s + c; }
};

// What a window holds: missing, non-decimal and non-fixed bars, and the exact sums.
struct WindowAgg {
  long len = 0, missing = 0, other = 0, wild = 0;
  Wide sum = 0, squares = 0;  // of units, decimal bars only
  Wide fixed = 0;             // of fixed-point values, fixed bars only
  void Add(int64_t u, Wide f, int sign) {
    missing += sign * (u == kNoUnits);
    other += sign * (u == kNotDecimal);
    wild += sign * (f == kNotFixed && u != kNoUnits);
    const int64_t v = u <= kNotDecimal ? 0 : u;
    const Wide fv = f == kNotFixed ? 0 : f;
    if (sign > 0) {
      sum += v; squares += Wide(v) * v; fixed += fv;
    } else {
      sum -= v; squares -= Wide(v) * v; fixed -= fv;
    }
  }
};

enum class Moment { Mean, Sum, Var, Varp, Std, Stdp };

// The value of the full window [lo, lo + agg.len) of px. floatSum gives the window's sum when
// it holds values that are not decimals.
template <class FloatSumOf>
double FinishWindow(Moment m, const double* px, size_t lo, const WindowAgg& agg, FloatSumOf floatSum) {
  const long N = agg.len;
  if (agg.missing) return NaN;
  switch (m) {
    case Moment::Mean:
      return agg.other ? floatSum() / N : Quotient(agg.sum, static_cast<int64_t>(N * kUnitsPerOne));
    case Moment::Sum:
      return agg.other ? floatSum() : Quotient(agg.sum, static_cast<int64_t>(kUnitsPerOne));
    default: break;
  }
  const bool sample = m == Moment::Var || m == Moment::Std;
  const bool root = m == Moment::Std || m == Moment::Stdp;
  if (sample && N < 2) return NaN;
  double v;
  if (!agg.other && N < kExactVarianceWindow) {
    // N * sum(u^2) - sum(u)^2 is exact, and zero exactly when every value is the same.
    const Wide num = Wide(N) * agg.squares - agg.sum * agg.sum;
    const int64_t den = static_cast<int64_t>(N) * (sample ? N - 1 : N) * 100000000LL;
    v = Quotient(num, den);
  } else {
    const double mean = floatSum() / N;
    const double* w = px + lo;
    double q[4] = {0, 0, 0, 0};
    long j = 0;
    for (; j + 4 <= N; j += 4)  // four partial sums: independent adds
      for (int k = 0; k < 4; ++k) q[k] += (w[j + k] - mean) * (w[j + k] - mean);
    for (; j < N; ++j) q[0] += (w[j] - mean) * (w[j] - mean);
    const double sq = (q[0] + q[1]) + (q[2] + q[3]);
    // Equal values deviate by nothing, though their rounded mean may be an ulp off them.
    if (sq <= N * 0x1p-90 * mean * mean && std::all_of(w, w + N, [&](double y) { return y == w[0]; }))
      return 0.0;
    v = sq / (sample ? N - 1 : N);
  }
  return root ? std::sqrt(v) : v;
}

// The sum of a window that holds values outside both exact forms.
double RecountedSum(const double* px, size_t lo, size_t hi) {
  FloatSum f;
  for (size_t j = lo; j <= hi; ++j) f.Add(px[j]);
  return f.Value();
}

// MA, SUM and the variance family over one window length, rolled bar by bar over exact sums.
// kUnits / kFixed: whether the bars in reach hold decimals / values that are not decimals,
// so that a run over quotes keeps only whole numbers of units.
// Acc: the sum of units (64 bits hold fewer than 2^17 of them).
// kClean: no bar in reach is missing or outside both exact forms, so nothing needs counting.
template <Moment M, bool kUnits, bool kFixed, class Acc, bool kClean>
void RollingMomentsOf(const double* px, const int64_t* units, const Wide* fixed, long N, size_t start,
                      size_t n, double* o) {
  constexpr bool kSquares = M != Moment::Mean && M != Moment::Sum;
  const size_t w = static_cast<size_t>(N);
  long missing = 0, other = 0, wild = 0;
  Acc sum = 0;
  Wide squares = 0, fsum = 0;
  auto step = [&](size_t j, int sign) {
    [[maybe_unused]] const int64_t u = units[j];
    // Without decimals in reach a missing bar is one that is not fixed: the recount of such a
    // window gives no value.
    if constexpr (kUnits && !kClean) missing += sign * (u == kNoUnits);
    if constexpr (kUnits) {
      const int64_t v = u <= kNotDecimal ? 0 : u;
      if (sign > 0) sum += v; else sum -= v;
      if constexpr (kSquares) {
        if (sign > 0) squares += Wide(v) * v; else squares -= Wide(v) * v;
      }
    }
    if constexpr (kFixed) {
      const Wide f = fixed[j];
      const bool bad = !kClean && f == kNotFixed;
      if constexpr (kUnits) other += sign * (u == kNotDecimal);
      if constexpr (!kClean) wild += sign * (bad && u != kNoUnits);
      const Wide fv = bad ? 0 : f;
      if (sign > 0) fsum += fv; else fsum -= fv;
    }
  };
  for (size_t j = start + 1 - w; j <= start; ++j) step(j, +1);
  const int64_t den = static_cast<int64_t>(M == Moment::Sum ? kUnitsPerOne : N * kUnitsPerOne);
  const double denF = static_cast<double>(den);
  for (size_t i = start;;) {
    const size_t lo = i + 1 - w;
    double r;
    if (missing) {
      r = NaN;
    } else if (kUnits && !other) {
      if constexpr (kSquares) {
        WindowAgg agg;
        agg.len = N;
        agg.sum = sum;
        agg.squares = squares;
        r = FinishWindow(M, px, lo, agg, [] { return 0.0; });
      } else if (sum > -Acc(int64_t(1) << 53) && sum < Acc(int64_t(1) << 53)) [[likely]] {
        r = static_cast<double>(static_cast<int64_t>(sum)) / denF;
      } else {
        r = Quotient(sum, den);
      }
    } else {
      const double s = wild ? RecountedSum(px, lo, i) : FixedToDouble(fsum);
      if constexpr (M == Moment::Sum) r = s;
      else if constexpr (M == Moment::Mean) r = s / N;
      else {
        WindowAgg agg;
        agg.len = N;
        agg.other = 1;
        r = FinishWindow(M, px, lo, agg, [s] { return s; });
      }
    }
    o[i] = r;
    if (++i >= n) break;
    step(i, +1);
    step(i - w, -1);
  }
}

template <Moment M, bool kClean>
void RollingMomentsFor(const double* px, const int64_t* units, const Wide* fixed, long N, size_t start,
                       size_t n, double* o, bool decimals, bool others) {
  if (others && !decimals) {
    RollingMomentsOf<M, false, true, Wide, kClean>(px, units, fixed, N, start, n, o);
  } else if (N < (1L << 17)) {
    if (others) RollingMomentsOf<M, true, true, int64_t, kClean>(px, units, fixed, N, start, n, o);
    else RollingMomentsOf<M, true, false, int64_t, kClean>(px, units, fixed, N, start, n, o);
  } else {
    if (others) RollingMomentsOf<M, true, true, Wide, kClean>(px, units, fixed, N, start, n, o);
    else RollingMomentsOf<M, true, false, Wide, kClean>(px, units, fixed, N, start, n, o);
  }
}

template <Moment M>
void RollingMomentsFor(const double* px, const int64_t* units, const Wide* fixed, long N, size_t start,
                       size_t n, double* o, bool decimals, bool others, bool clean) {
  if (clean) RollingMomentsFor<M, true>(px, units, fixed, N, start, n, o, decimals, others);
  else RollingMomentsFor<M, false>(px, units, fixed, N, start, n, o, decimals, others);
}

// fixedOf gives the fixed-point values, worked out only when some bar in reach needs them.
template <class FixedOf>
void RollingMoments(Moment m, const double* px, const int64_t* units, FixedOf fixedOf, long N,
                    size_t from, size_t n, double* o) {
  const size_t start = std::max(from, static_cast<size_t>(N - 1));
  std::fill(o + from, o + std::min(start, n), NaN);
  if (start >= n) return;
  const size_t lo = start + 1 - static_cast<size_t>(N);
  bool decimals = false, others = false, missing = false;
  for (size_t j = lo; j < n; ++j) {
    decimals |= units[j] > kNotDecimal;
    others |= units[j] == kNotDecimal;
    missing |= units[j] == kNoUnits;
  }
  const Wide* fixed = others ? fixedOf(lo) : nullptr;
  bool clean = !missing;
  for (size_t j = lo; clean && others && j < n; ++j) clean = fixed[j] != kNotFixed;
  switch (m) {
    case Moment::Mean: RollingMomentsFor<Moment::Mean>(px, units, fixed, N, start, n, o, decimals, others, clean); break;
    case Moment::Sum: RollingMomentsFor<Moment::Sum>(px, units, fixed, N, start, n, o, decimals, others, clean); break;
    case Moment::Var: RollingMomentsFor<Moment::Var>(px, units, fixed, N, start, n, o, decimals, others, clean); break;
    case Moment::Varp: RollingMomentsFor<Moment::Varp>(px, units, fixed, N, start, n, o, decimals, others, clean); break;
    case Moment::Std: RollingMomentsFor<Moment::Std>(px, units, fixed, N, start, n, o, decimals, others, clean); break;
    case Moment::Stdp: RollingMomentsFor<Moment::Stdp>(px, units, fixed, N, start, n, o, decimals, others, clean); break;
  }
}

// The same with a window length per bar (and SUM(X,0), from the first bar): differences of
// exact running totals, whatever the lengths.
void VaryingMoments(Moment m, const double* px, const int64_t* units, const Wide* fixed, const Col& nn,
                    size_t from, size_t n, double* o) {
  thread_local std::vector<WindowAgg> pre;
  thread_local std::vector<FloatSum> cumulative;
  pre.assign(n + 1, WindowAgg{});
  cumulative.assign(n + 1, FloatSum{});
  for (size_t j = 0; j < n; ++j) {
    pre[j + 1] = pre[j];
    pre[j + 1].Add(units[j], fixed[j], +1);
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
  // A column's decimal units and fixed-point values (see UnitsOf, FixedOf).
  struct Units {
    uint64_t pass = 0;
    size_t lo = 0, fixedLo = 0;  // valid for bars [lo, n) and [fixedLo, n)
    std::vector<int64_t> v;
    std::vector<Wide> fixed;
    std::vector<double> flat;  // a single value as a column
  };
  std::vector<Units> units;  // per slot
  uint64_t pass = 0;
  std::vector<std::unique_ptr<Evaluator>> subs;  // per operation, for opFormula
};

Evaluator::Evaluator(ProgramPtr program) : program_(std::move(program)), state_(std::make_unique<State>()) {
  if (program_) {
    state_->slots.resize(program_->slotCount_);
    state_->units.resize(program_->slotCount_);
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
  Exec(bars, 0);
  ran_ = true;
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
  Exec(bars, from);
}

void Evaluator::Exec(const Bars& bars, size_t from) {
  const size_t n = bars.Size();
  auto& S = state_->slots;
  const auto& ops = program_->ops_;
  const uint64_t pass = ++state_->pass;
  // Decimal units and fixed-point values of a column, worked out once per pass for every
  // window function that reads it.
  auto unitsOf = [&](int slot, size_t lo) -> State::Units& {
    auto& u = state_->units[slot];
    if (u.pass != pass) {
      u.pass = pass;
      u.lo = u.fixedLo = n;
    }
    if (u.v.size() < n) {
      u.v.resize(n);
      u.fixed.resize(n);
    }
    const Col& c = S[slot];
    if (c.scalar) {
      u.flat.assign(n, c.k);
      std::fill(u.v.begin() + static_cast<long>(lo), u.v.begin() + static_cast<long>(n), UnitsOf(c.k));
    } else {
      for (size_t j = lo; j < u.lo; ++j) u.v[j] = UnitsOf(c.p[j]);
    }
    u.lo = std::min(u.lo, lo);
    return u;
  };
  auto fixedOf = [&](int slot, size_t lo) -> const Wide* {
    auto& u = state_->units[slot];
    const Col& c = S[slot];
    for (size_t j = lo; j < u.fixedLo; ++j) u.fixed[j] = FixedOf(c.scalar ? c.k : c.p[j]);
    u.fixedLo = std::min(u.fixedLo, lo);
    return u.fixed.data();
  };
  // Two neighbouring recursive filters over columns run in one pass: their dependency
  // chains then overlap instead of following one another.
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
  for (size_t oi = 0; oi < ops.size(); ++oi) {
    const Program::Op& op = *ops[oi];
    Col& out = S[oi];
    double a1, b1, a2, b2;
    auto independent = [&](const Program::Op& next) {
      for (int j = 0; j < next.argc; ++j)
        if (next.a[j] == static_cast<int>(oi)) return false;
      return true;
    };
    if (oi + 1 < ops.size() && filterWeights(op, a1, b1) && independent(*ops[oi + 1]) &&
        filterWeights(*ops[oi + 1], a2, b2)) {
      Col& out2 = S[oi + 1];
      for (Col* c : {&out, &out2}) {
        c->scalar = false;
        c->own.resize(n);
        c->p = c->own.data();
      }
      const double* x1 = S[op.a[0]].p;
      const double* x2 = S[ops[oi + 1]->a[0]].p;
      double* o1 = out.own.data();
      double* o2 = out2.own.data();
      double p1 = from > 0 ? o1[from - 1] : NaN, p2 = from > 0 ? o2[from - 1] : NaN;
      for (size_t i = from; i < n; ++i) {
        double y1 = a1 * x1[i] + b1 * p1, y2 = a2 * x2[i] + b2 * p2;
        if (std::isnan(y1) && std::isnan(p1)) [[unlikely]] y1 = x1[i];
        if (std::isnan(y2) && std::isnan(p2)) [[unlikely]] y2 = x2[i];
        o1[i] = p1 = y1;
        o2[i] = p2 = y2;
      }
      ++oi;
      continue;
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
    out.own.resize(n);
    double* o = out.own.data();
    out.p = o;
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
      case opDiv: Map2(o, A(0), A(1), from, n, [](double a, double b) { return b == 0 ? NaN : a / b; }); break;
      // The common element-wise operations get their own loops; the rest share one.
      case opNeg: Map1(o, A(0), from, n, [](double a) { return -a; }); break;
      case opAbs: Map1(o, A(0), from, n, [](double a) { return std::fabs(a); }); break;
      case opMax: Map2(o, A(0), A(1), from, n, [](double a, double b) { return ElemValue(opMax, a, b, 0); }); break;
      case opMin: Map2(o, A(0), A(1), from, n, [](double a, double b) { return ElemValue(opMin, a, b, 0); }); break;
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
          for (size_t i = from; i < n; ++i) o[i] = i < k ? NaN : x.p[i - k];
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
          const size_t lo = from + 1 >= static_cast<size_t>(N) ? from + 1 - static_cast<size_t>(N) : 0;
          auto& u = unitsOf(op.a[0], lo);
          RollingMoments(m, px ? px : u.flat.data(), u.v.data(), [&](size_t at) { return fixedOf(op.a[0], at); },
                         N, from, n, o);
        } else if (!nn.scalar || (N == 0 && m == Moment::Sum)) {
          auto& u = unitsOf(op.a[0], 0);
          VaryingMoments(m, px ? px : u.flat.data(), u.v.data(), fixedOf(op.a[0], 0), nn, from, n, o);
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
