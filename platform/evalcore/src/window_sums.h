// Window sums for the evaluator's MA, SUM and variance kernels (its only includer): exact in
// decimal units where a window holds decimals, plain rolling sums where it does not, and the
// exact fixed-point sums of the windows whose length changes per bar.
#pragma once

#include <algorithm>
#include <utility>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "internal.h"

namespace kr::eval::sums {

constexpr double NaN = kNoValue;

// A window's sum, mean and variance are exact where the window holds decimals and plain where
// it does not:
// - Quotes are decimals. A value that is the double nearest to a multiple of 1/10000 counts
//   as a whole number of those units; a window of such values is summed exactly in units and
//   rounded once, so that its result depends only on its values (equal windows give equal
//   bits, averages that are equal in cents compare equal whatever their window lengths, a
//   window of equal values deviates by exactly 0).
// - A window of fixed length holding anything else is a plain rolling sum, as a hand loop's;
//   the sum starts afresh at bars its values decide (see RollingMoments), so that an update
//   that continues the rolling sum of the run before gives the bits of a full run.
constexpr double kUnitsPerOne = 10000;
constexpr int64_t kNoUnits = INT64_MIN;  // no value
constexpr int64_t kNotDecimal = INT64_MIN + 1;
// Units stay below 2^46, so that squares and their sums over a window fit in 128 bits.
constexpr double kUnitsLimit = 0x1p46;
constexpr long kExactVarianceWindow = 1L << 17;
using Wide = __int128;
constexpr Wide kNotFixed = -(Wide(1) << 120);

// The whole number of units that x is the double nearest to, as a double, or no value (x is
// missing, too large, or no decimal of four places). A quotient is rounded correctly, so x is
// the double nearest r/10000 exactly when r/10000 gives x back; and when it is, x*10000 lies
// within 0.01 of r, so rounding the product finds r. No branch: a column converts two values
// to an instruction.
inline double DecimalUnits(double x) {
  const double u = x * kUnitsPerOne;
  const double r = (u + 0x1.8p52) - 0x1.8p52;  // the nearest whole number, while |u| < 2^51
  const double back = r / kUnitsPerOne;
  return back == x && std::fabs(r) < kUnitsLimit ? r : NaN;
}

inline int64_t UnitsOf(double x) {
  const double r = DecimalUnits(x);
  return r == r ? static_cast<int64_t>(r) : std::isnan(x) ? kNoUnits : kNotDecimal;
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

// Where a plain rolling sum of one operation stands after its run: the sum of the window
// ending at bar `at`, for an update to continue from.
struct RollingState {
  size_t at = SIZE_MAX;
  double sum = 0;
};

// A value leaving the window that outweighs the sum left by 2^12 takes the sum's precision
// with it: the sum starts afresh.
inline bool Outweighs(double out, double sum) { return std::fabs(out) > 0x1p12 * std::fabs(sum); }
inline double FreshSum(const double* px, size_t lo, size_t hi) {
  double s = 0;
  for (size_t j = lo; j <= hi; ++j) s += px[j];
  return s;
}

inline size_t RestartEvery(long N) { return std::max<size_t>(1024, 16 * static_cast<size_t>(N)); }

// What DecimalUnitsOf finds over a column's bars.
struct UnitCounts {
  long none = 0, nonFinite = 0;  // bars without units; bars without a finite value
  double maxAbs = 0;             // the largest magnitude of units
  double least = HUGE_VAL, most = -HUGE_VAL;  // the smallest and largest value
  void Merge(const UnitCounts& o) {
    none += o.none;
    nonFinite += o.nonFinite;
    maxAbs = std::max(maxAbs, o.maxAbs);
    least = std::min(least, o.least);
    most = std::max(most, o.most);
  }
};

// The units of a column's bars [lo, hi) (DecimalUnits) into v, with their UnitCounts; two
// bars to an instruction where the machine has them.
inline UnitCounts DecimalUnitsOf(const double* x, size_t lo, size_t hi, double* v) {
  UnitCounts c;
  size_t j = lo;
#ifdef __SSE2__
  const __m128d scale = _mm_set1_pd(kUnitsPerOne), magic = _mm_set1_pd(0x1.8p52);
  const __m128d limit = _mm_set1_pd(kUnitsLimit), dmax = _mm_set1_pd(DBL_MAX), none = _mm_set1_pd(NaN);
  const __m128d abs = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
  const __m128i one = _mm_set1_epi64x(1);
  __m128i noUnits = _mm_setzero_si128(), nonFinite = _mm_setzero_si128();
  __m128d maxAbs = _mm_setzero_pd();
  __m128d least = _mm_set1_pd(HUGE_VAL), most = _mm_set1_pd(-HUGE_VAL);
  const __m128d within = _mm_set1_pd(0x1p-6);
  bool decimals = true;
  for (; j + 2 <= hi; j += 2) {
    const __m128d a = _mm_loadu_pd(x + j);
    const __m128d u = _mm_mul_pd(a, scale);
    const __m128d r = _mm_sub_pd(_mm_add_pd(u, magic), magic);
    least = _mm_min_pd(a, least);  // a missing value leaves them as they were
    most = _mm_max_pd(a, most);
    const __m128d finite = _mm_cmple_pd(_mm_and_pd(a, abs), dmax);
    nonFinite = _mm_add_epi64(nonFinite, _mm_andnot_si128(_mm_castpd_si128(finite), one));
    // A decimal's product lies within 0.01 of its units: after bars that were no decimals,
    // values far from them skip the division, which is most of the cost.
    if (!decimals) {
      const __m128d nearUnits = _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(u, r), abs), within);
      if (!_mm_movemask_pd(nearUnits)) {
        _mm_storeu_pd(v + j, none);
        noUnits = _mm_add_epi64(noUnits, _mm_set1_epi64x(1));
        continue;
      }
    }
    const __m128d ok = _mm_and_pd(_mm_cmpeq_pd(_mm_div_pd(r, scale), a), _mm_cmplt_pd(_mm_and_pd(r, abs), limit));
    decimals = _mm_movemask_pd(ok) != 0;
    _mm_storeu_pd(v + j, _mm_or_pd(_mm_and_pd(ok, r), _mm_andnot_pd(ok, none)));
    maxAbs = _mm_max_pd(maxAbs, _mm_and_pd(ok, _mm_and_pd(r, abs)));
    noUnits = _mm_add_epi64(noUnits, _mm_andnot_si128(_mm_castpd_si128(ok), one));
  }
  alignas(16) long long n1[2], n2[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(n1), noUnits);
  _mm_store_si128(reinterpret_cast<__m128i*>(n2), nonFinite);
  c.none = static_cast<long>(n1[0] + n1[1]);
  c.nonFinite = static_cast<long>(n2[0] + n2[1]);
  alignas(16) double m2[2];
  _mm_store_pd(m2, maxAbs);
  c.maxAbs = std::max(m2[0], m2[1]);
  _mm_store_pd(m2, least);
  c.least = std::min(m2[0], m2[1]);
  _mm_store_pd(m2, most);
  c.most = std::max(m2[0], m2[1]);
#endif
  for (; j < hi; ++j) {
    v[j] = DecimalUnits(x[j]);
    c.none += v[j] != v[j];
    c.nonFinite += !(std::fabs(x[j]) <= DBL_MAX);
    if (v[j] == v[j]) c.maxAbs = std::max(c.maxAbs, std::fabs(v[j]));
    if (x[j] == x[j]) {
      c.least = std::min(c.least, x[j]);
      c.most = std::max(c.most, x[j]);
    }
  }
  return c;
}

// Running totals of units over [lo, hi), a bar without units counting 0; exact while
// maxAbs * (hi - lo) < 2^53, so that a difference of two is the exact sum of the bars between.
inline void UnitTotals(const double* v, size_t lo, size_t hi, double* total) {
  double acc = 0;
  for (size_t j = lo; j < hi; ++j) {
    const double u = v[j] == v[j] ? v[j] : 0.0;
    total[j] = acc += u;
  }
}

// A column's units as a window kernel reads them: valid for bars [lo, n), with the counts of
// UnitCounts over those bars and, when asked for and exact, their running totals from lo.
struct UnitsView {
  const double* v;
  size_t lo;
  UnitCounts counts;
  const double* totals = nullptr;
};

// How many bars of [lo, n) hold no units below limit, and how many no finite value: two bars to an
// instruction (written out, as the loop's counters defeat the compiler's own vectoriser).
inline std::pair<long, long> CountBadAndMissing(const double* px, const double* units, double limit, size_t lo,
                                                size_t n) {
  long b = 0, m = 0;
  size_t j = lo;
#ifdef __SSE2__
  const __m128d lim = _mm_set1_pd(limit), dmax = _mm_set1_pd(DBL_MAX);
  const __m128d abs = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
  const __m128i one = _mm_set1_epi64x(1);
  __m128i bad = _mm_setzero_si128(), missing = _mm_setzero_si128();
  for (; j + 2 <= n; j += 2) {
    const __m128d u = _mm_loadu_pd(units + j), x = _mm_loadu_pd(px + j);
    bad = _mm_add_epi64(bad, _mm_andnot_si128(_mm_castpd_si128(_mm_cmplt_pd(_mm_and_pd(u, abs), lim)), one));
    missing = _mm_add_epi64(missing, _mm_andnot_si128(_mm_castpd_si128(_mm_cmple_pd(_mm_and_pd(x, abs), dmax)), one));
  }
  alignas(16) long long n1[2], n2[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(n1), bad);
  _mm_store_si128(reinterpret_cast<__m128i*>(n2), missing);
  b = static_cast<long>(n1[0] + n1[1]);
  m = static_cast<long>(n2[0] + n2[1]);
#endif
  for (; j < n; ++j) {
    b += !(std::fabs(units[j]) < limit);
    m += !(std::fabs(px[j]) <= DBL_MAX);
  }
  return {b, m};
}

// o[i] = sqrt(o[i]) over [lo, hi), two to an instruction where the machine has them (the
// compiler keeps std::sqrt scalar for errno's sake).
inline void RootsOf(double* o, size_t lo, size_t hi) {
  size_t i = lo;
#ifdef __SSE2__
  for (; i + 2 <= hi; i += 2) _mm_storeu_pd(o + i, _mm_sqrt_pd(_mm_loadu_pd(o + i)));
#endif
  for (; i < hi; ++i) o[i] = std::sqrt(o[i]);
}

[[gnu::noinline]] inline bool AllEqual(const double* w, long N) {
  return std::all_of(w, w + N, [&](double y) { return y == w[0]; });
}

// The variance of a window of N values w that holds something other than decimals,
// about its plain mean: two passes, the second in four running sums (two bars to an
// instruction where the machine has them). Equal values deviate by nothing, though their
// mean may be an ulp off them.
// The variance; the deviations take its root.
template <Moment M>
[[gnu::always_inline]] inline double PlainVariance(const double* w, long N, double mean) {
  constexpr bool kSample = M == Moment::Var || M == Moment::Std;
  if (kSample && N < 2) return NaN;
  long j = 0;
  double sq;
#ifdef __SSE2__
  const __m128d m = _mm_set1_pd(mean);
  __m128d q0 = _mm_setzero_pd(), q1 = _mm_setzero_pd();
  for (; j + 4 <= N; j += 4) {
    const __m128d d0 = _mm_sub_pd(_mm_loadu_pd(w + j), m), d1 = _mm_sub_pd(_mm_loadu_pd(w + j + 2), m);
    q0 = _mm_add_pd(q0, _mm_mul_pd(d0, d0));
    q1 = _mm_add_pd(q1, _mm_mul_pd(d1, d1));
  }
  alignas(16) double a[2], b[2];
  _mm_store_pd(a, q0);
  _mm_store_pd(b, q1);
  double q[4] = {a[0], a[1], b[0], b[1]};
#else
  double q[4] = {0, 0, 0, 0};
  for (; j + 4 <= N; j += 4)
    for (int k = 0; k < 4; ++k) q[k] += (w[j + k] - mean) * (w[j + k] - mean);
#endif
  for (; j < N; ++j) q[0] += (w[j] - mean) * (w[j] - mean);
  sq = (q[0] + q[1]) + (q[2] + q[3]);
  if (sq <= N * 0x1p-90 * mean * mean && AllEqual(w, N)) [[unlikely]] return 0.0;
  return sq * (1.0 / static_cast<double>(kSample ? N - 1 : N));
}

// MA, SUM and the variance family over one window length N, for bars [from, n) of px, with
// units from unitsFrom(lo, totals): the UnitsView of bars from lo on (with running totals when
// asked; the bars from one before the first window in reach are asked for). Windows of
// decimals are summed exactly in units (whole numbers held in doubles: every sum stays below
// 2^53); other windows roll a plain sum, which starts afresh on every bar that is a multiple
// of RestartEvery(N), after a window that rolled none and when a value leaving outweighs the
// sum (Outweighs), so that a plain window's sum depends only on the bars since such a start,
// rounding drift stays bounded and a huge value that passed through leaves no trace. A
// window holding a missing or infinite value has no value.
template <Moment M, class UnitsFrom>
void RollingMoments(const double* px, UnitsFrom unitsFrom, long N, size_t from, size_t n, double* o,
                    RollingState& state) {
  constexpr bool kSquares = M != Moment::Mean && M != Moment::Sum;
  const size_t start = std::max(from, static_cast<size_t>(N - 1));
  std::fill(o + from, o + std::min(start, n), NaN);
  if (start >= n) return;
  const size_t w = static_cast<size_t>(N);
  const size_t lo = start + 1 - w;
  const UnitsView view = unitsFrom(lo > 0 ? lo - 1 : 0, !kSquares);
  const double* units = view.v;
  // Units below `limit` keep every window sum of units, and every sum on the way from one window
  // to the next (and, for the variance family, of their squares in 128 bits), exact.
  const double limit =
      kSquares && N >= kExactVarianceWindow ? 0 : std::min(kUnitsLimit, 0x1p53 / static_cast<double>(N + 1));
  auto isBad = [&](size_t j) { return !(std::fabs(units[j]) < limit); };
  // An update continues the plain sum of the window before `start` when that window rolled one.
  const bool continues = from > 0 && state.at == start - 1;
  if (from > 0 && !continues && start >= w) {
    bool plainBefore = false, missingBefore = false;
    for (size_t j = start - w; j < start; ++j) {
      plainBefore |= isBad(j);
      missingBefore |= !(std::fabs(px[j]) <= DBL_MAX);
    }
    if (plainBefore && !missingBefore) {  // not kept: worked out again from the first bar
      RollingMoments<M>(px, unitsFrom, N, 0, n, o, state);
      return;
    }
  }
  // A full run's windows all start in the bars the units were counted over.
  const auto [bad, missing] = view.lo == lo && limit == kUnitsLimit
                                  ? std::pair<long, long>(view.counts.none, view.counts.nonFinite)
                                  : CountBadAndMissing(px, units, limit, lo, n);
  const double den = M == Moment::Sum ? kUnitsPerOne : static_cast<double>(N) * kUnitsPerOne;
  // A plain mean is its sum times 1/N, as a hand loop's would be within a rounding.
  [[maybe_unused]] const double plainScale = M == Moment::Sum ? 1.0 : 1.0 / static_cast<double>(N);
  const size_t restart = RestartEvery(N);
  // The value of a plain window ending at bar i from its rolling sum (plainVar: before the
  // root a deviation takes).
  constexpr bool kRoot = M == Moment::Std || M == Moment::Stdp;
  auto plainVar = [&](size_t i, double sum) {
    if constexpr (kSquares) return PlainVariance<M>(px + (i + 1 - w), N, sum * plainScale);
    else return sum * plainScale;
  };
  auto plainValue = [&](size_t i, double sum) { return kRoot ? std::sqrt(plainVar(i, sum)) : plainVar(i, sum); };
  if constexpr (kSquares) {
    // Decimals throughout, small enough that the sums of units and of their squares, and
    // N * squares - sum^2, fit in 64 bits (prices below some thousands, over the usual windows):
    // the exact numerators of FinishWindow, then the quotients and roots two to an instruction.
    constexpr bool kSample = M == Moment::Var || M == Moment::Std;
    const double nn = static_cast<double>(N);
    if (bad == 0 && view.lo == lo && N < kExactVarianceWindow && !(kSample && N < 2) &&
        view.counts.maxAbs * view.counts.maxAbs * nn * nn < 0x1p62) {
      int64_t us = 0, uq = 0;
      for (size_t j = lo; j <= start; ++j) {
        const auto u = static_cast<int64_t>(units[j]);
        us += u;
        uq += u * u;
      }
      bool fits = true;
      for (size_t i = start;;) {
        const int64_t num = N * uq - us * us;
        fits &= num < (int64_t(1) << 53);
        o[i] = static_cast<double>(num);
        if (++i >= n) break;
        const auto in = static_cast<int64_t>(units[i]), out = static_cast<int64_t>(units[i - w]);
        us += in - out;
        uq += in * in - out * out;
      }
      if (fits) {  // else a numerator too large for a double: the general path below
        const double den = nn * (kSample ? nn - 1 : nn) * 100000000.0;
        double* __restrict out = o;
        for (size_t i = start; i < n; ++i) out[i] /= den;
        if constexpr (M == Moment::Std || M == Moment::Stdp) RootsOf(o, start, n);
        if (n >= start + 2) state = {};
        return;
      }
    }
  }
  if (!kSquares && bad == 0 && view.totals && view.lo == lo) {
    // Decimals throughout, and the column's running totals exact: each window's sum is a
    // difference of two, and the quotients go two to an instruction.
    const double* __restrict t = view.totals;
    double* __restrict out = o;
    out[start] = t[start] / den;  // lo is the totals' first bar
    for (size_t i = start + 1; i < n; ++i) out[i] = (t[i] - t[i - w]) / den;
    if (n >= start + 2) state = {};
    return;
  }
  if (!kSquares && bad == 0) {
    // Decimals throughout: the rolling sum of units, then the quotients two to an instruction.
    double s = 0;
    for (size_t j = lo; j <= start; ++j) s += units[j];
    o[start] = s;
    for (size_t i = start + 1; i < n; ++i) o[i] = s += units[i] - units[i - w];
    for (size_t i = start; i < n; ++i) o[i] /= den;
    if (n >= start + 2) state = {};  // else the window before keeps what it had
    return;
  }
  if (missing == 0 && bad == static_cast<long>(n - lo)) {
    // Values of one sign within a factor of 2^11 * N of each other: every window sum is at
    // least N times the smallest, so no value leaving outweighs it and the check can go.
    const double least = view.counts.least, most = view.counts.most;
    const double minAbs = least > 0 ? least : most < 0 ? -most : 0, maxAbs = least > 0 ? most : -least;
    const bool mayOutweigh = !(view.lo == lo && minAbs > 0 && maxAbs <= 0x1p11 * static_cast<double>(N) * minAbs);
    // No decimal in reach: a plain rolling sum, afresh at the fixed bars; the sum of the window
    // before the last is kept for an update.
    double s = continues ? state.sum : 0;
    auto roll = [&](size_t i, size_t end) {
      double acc = s;  // a local, so that the stores to o never make it go through memory
      while (i < end) {
        if (i % restart == 0 || (i == start && !continues)) {
          acc = FreshSum(px, i + 1 - w, i);
          o[i] = plainVar(i, acc);
          ++i;
        }
        const size_t stop = std::min(end, (i / restart + (i % restart ? 1 : 0)) * restart);
        if (!mayOutweigh) {
          for (; i < stop; ++i) {
            acc += px[i] - px[i - w];
            o[i] = plainVar(i, acc);
          }
        }
        for (; i < stop; ++i) {
          acc += px[i] - px[i - w];
          if (Outweighs(px[i - w], acc)) [[unlikely]] acc = FreshSum(px, i + 1 - w, i);
          o[i] = plainVar(i, acc);
        }
      }
      s = acc;
    };
    if (n >= start + 2) {
      roll(start, n - 1);
      state = {n - 2, s};
      roll(n - 1, n);
    } else {
      roll(start, n);
    }
    if constexpr (kRoot) RootsOf(o, start, n);
    return;
  }
  // Decimal, plain and missing windows mixed, or the variance family.
  long wBad = 0, wMissing = 0;
  double us = 0;                     // units, decimal bars only
  [[maybe_unused]] Wide squares = 0;  // of units, decimal bars only
  auto unitsAt = [&](size_t j) { return std::fabs(units[j]) < limit ? units[j] : 0.0; };
  auto step = [&](size_t j, int sign) {
    const bool b = !(std::fabs(units[j]) < limit);
    wBad += sign * b;
    wMissing += sign * !(std::fabs(px[j]) <= DBL_MAX);
    const double u = unitsAt(j);
    us += sign > 0 ? u : -u;
    if constexpr (kSquares) {
      const auto v = static_cast<int64_t>(u);
      if (sign > 0) squares += Wide(v) * v; else squares -= Wide(v) * v;
    }
  };
  for (size_t j = lo; j <= start; ++j) step(j, +1);
  // The plain sum of the window before, when it rolled one.
  bool rolled = continues;
  double s = rolled ? state.sum : 0;
  size_t next = (start + restart - 1) / restart * restart;
  if (n >= start + 2) state = {};
  for (size_t i = start;;) {
    const size_t wlo = i + 1 - w;
    double r;
    if (wMissing) {
      r = NaN;
      rolled = false;
    } else if (!wBad) {
      rolled = false;
      if constexpr (kSquares) {
        WindowAgg agg;
        agg.len = N;
        agg.sum = static_cast<int64_t>(us);
        agg.squares = squares;
        r = FinishWindow(M, px, wlo, agg, [] { return 0.0; });
      } else {
        r = us / den;
      }
    } else {
      if (!rolled || i == next) {
        s = FreshSum(px, wlo, i);
      } else {
        s += px[i] - px[i - w];
        if (Outweighs(px[i - w], s)) s = FreshSum(px, wlo, i);
      }
      rolled = true;
      if (i + 2 == n) state = {i, s};
      r = plainValue(i, s);
    }
    o[i] = r;
    next += i == next ? restart : 0;
    if (++i >= n) break;
    step(i, +1);
    step(i - w, -1);
  }
}

template <class UnitsFrom>
void RollingMoments(Moment m, const double* px, UnitsFrom units, long N, size_t from, size_t n, double* o,
                    RollingState& state) {
  switch (m) {
    case Moment::Mean: RollingMoments<Moment::Mean>(px, units, N, from, n, o, state); break;
    case Moment::Sum: RollingMoments<Moment::Sum>(px, units, N, from, n, o, state); break;
    case Moment::Var: RollingMoments<Moment::Var>(px, units, N, from, n, o, state); break;
    case Moment::Varp: RollingMoments<Moment::Varp>(px, units, N, from, n, o, state); break;
    case Moment::Std: RollingMoments<Moment::Std>(px, units, N, from, n, o, state); break;
    case Moment::Stdp: RollingMoments<Moment::Stdp>(px, units, N, from, n, o, state); break;
  }
}

}  // namespace kr::eval::sums
