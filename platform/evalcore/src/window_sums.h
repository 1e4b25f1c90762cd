// Exact window sums: sums, means and variances of a window worked out from exact sums and
// rounded once, for the evaluator's MA, SUM and variance kernels (its only includer).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "internal.h"

namespace kr::eval::sums {

constexpr double NaN = kNoValue;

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

inline int BitLength(unsigned __int128 v) {
  const auto hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
  return hi ? 128 - __builtin_clzll(hi) : lo ? 64 - __builtin_clzll(lo) : 0;
}

// num / den (den > 0) rounded once to the nearest double.
inline double Quotient(Wide num, int64_t den) {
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
inline double RecountedSum(const double* px, size_t lo, size_t hi) {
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
    // A missing bar is counted whatever else the window holds: without decimals in reach it
    // is also not fixed, and left uncounted it would add nothing to the sum, as if it were 0.
    if constexpr (!kClean) missing += sign * (u == kNoUnits);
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

}  // namespace kr::eval::sums
