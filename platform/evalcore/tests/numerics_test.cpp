// Exactness of window sums (flat and tied cent prices), updates that give the bits of full
// runs, periods that change per bar, and the small API promises around them.
#include <evalcore/store.h>

#include <cstring>

#include "test_util.h"

using namespace evaltest;
using namespace kr::eval;

namespace {

// Cent prices: every close is the double nearest to a whole number of cents.
Bars CentBars(size_t n, uint32_t seed, double scale = 1) {
  Bars b;
  b.Resize(n);
  uint32_t s = seed;
  auto rnd = [&s] {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  };
  long cents = static_cast<long>(2000 * scale);
  for (size_t i = 0; i < n; ++i) {
    cents = std::max(1L, cents + static_cast<long>((rnd() - 0.5) * 60 * scale));
    const long open = std::max(1L, cents + static_cast<long>((rnd() - 0.5) * 20 * scale));
    b.close[i] = cents / 100.0;
    b.open[i] = open / 100.0;
    b.high[i] = std::max(cents, open) / 100.0 + 0.05;
    b.low[i] = std::min(cents, open) / 100.0 - 0.05;
    b.vol[i] = 100 + std::floor(rnd() * 9000);
    b.amount[i] = b.vol[i] * b.close[i];
    b.date[i] = 20200101 + static_cast<int>(i);
  }
  return b;
}

void Append(Bars& b, double close) {
  const size_t n = b.Size();
  b.Resize(n + 1);
  b.open[n] = b.high[n] = b.low[n] = b.close[n] = close;
  b.vol[n] = 100;
  b.date[n] = 20300101 + static_cast<int>(n);
}

Bars Prefix(const Bars& b, size_t n) {
  Bars r = b;
  r.Resize(n);
  for (size_t i = 0; i < n; ++i) {
    r.open[i] = b.open[i]; r.high[i] = b.high[i]; r.low[i] = b.low[i];
    r.close[i] = b.close[i]; r.vol[i] = b.vol[i]; r.amount[i] = b.amount[i]; r.date[i] = b.date[i];
  }
  return r;
}

bool SameBits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<double> Column(const Evaluator& ev, size_t out) {
  auto s = ev.Output(out);
  return {s.begin(), s.end()};
}

ProgramPtr MustCompile(const std::string& src) {
  auto r = Compile(src);
  EXPECT_TRUE(r.program) << src << ": " << (r.errors.empty() ? "" : r.errors[0].text);
  return r.program;
}

}  // namespace

// A run of equal prices after any history: the mean is the price, the deviation exactly
// zero, and a z-score divides 0 by 0, which has no value, after a full run and an update.
TEST(ExactWindows, FlatPricesAfterAnyHistory) {
  auto p = MustCompile(
      "Z:(C-MA(C,20))/STD(C,20);S:STD(C,20);M:MA(C,20);V:VARP(C,5);D:DEVSQ(C,5);A:AVEDEV(C,5);"
      "T:SUM(C,4);");
  ASSERT_TRUE(p);
  for (double scale : {1.0, 300.0}) {  // prices near 20 and near 6,000 before the flat run
    SCOPED_TRACE(scale);
    Bars b = CentBars(37, 7, scale);
    for (int i = 0; i < 40; ++i) Append(b, 10.37);
    Evaluator full(p), inc(p);
    full.Run(b);
    inc.Run(Prefix(b, 50));
    for (size_t n = 51; n <= b.Size(); ++n) inc.Update(Prefix(b, n));
    for (const Evaluator* ev : {&full, &inc}) {
      for (size_t i = 37 + 19; i < b.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::isnan(ev->Output(0)[i]));
        EXPECT_EQ(ev->Output(1)[i], 0.0);
        EXPECT_EQ(ev->Output(2)[i], 10.37);
        EXPECT_EQ(ev->Output(3)[i], 0.0);
        EXPECT_EQ(ev->Output(4)[i], 0.0);
        EXPECT_EQ(ev->Output(5)[i], 0.0);
        EXPECT_EQ(ev->Output(6)[i], 41.48);
      }
    }
  }
  // The same window of decimals after different histories gives the same bits (a window of
  // values that are no decimals is a plain rolling sum, which depends on the bars before).
  auto same = MustCompile("A:MA(C,7);B:STD(C,7);S:SUM(C,7);V:VARP(C,7);");
  const std::vector<double> window = {12.34, 1.2345, 99.99, 0.07, 5000.5, 12.34, 7.77};
  Bars twice = CentBars(23, 21, 400);
  for (double c : window) Append(twice, c);
  const size_t first = twice.Size() - 1;
  Bars later = CentBars(41, 22, 3);
  for (size_t i = 0; i < later.Size(); ++i) Append(twice, later.close[i]);
  for (double c : window) Append(twice, c);
  const size_t second = twice.Size() - 1;
  Evaluator ev2(same);
  ev2.Run(twice);
  for (size_t o = 0; o < 4; ++o) {
    const double a = ev2.Output(o)[first], b = ev2.Output(o)[second];
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "output " << o << ": " << a << " and " << b;
  }
  // Equal values that are not decimals still deviate by nothing.
  auto third = MustCompile("S:STD(C/3,6);Z:(C/3-MA(C/3,6))/STD(C/3,6);");
  Bars b = CentBars(30, 3, 50);
  for (int i = 0; i < 10; ++i) Append(b, 10.01);
  Evaluator ev(third);
  ev.Run(b);
  for (size_t i = 35; i < b.Size(); ++i) {
    EXPECT_EQ(ev.Output(0)[i], 0.0) << i;
    EXPECT_TRUE(std::isnan(ev.Output(1)[i])) << i;
  }
}

// Averages of cent prices that are equal in decimals compare equal, so a cross fires on the
// bar after the tie, whatever history came before.
TEST(ExactWindows, CrossOfTiedAveragesFiresOnTheSameBarWhereverTheSeriesStarts) {
  auto p = MustCompile("X:CROSS(MA(C,5),MA(C,10));E:MA(C,5)=MA(C,10);");
  ASSERT_TRUE(p);
  // Ten bars at 10.00, then swings whose five-bar mean returns to 10.00, then a rise.
  const std::vector<double> tail = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
                                    9.9, 10.1, 9.95, 10.05, 10, 10.2};
  const Bars history = CentBars(60, 11, 120);
  for (size_t start : {0, 1, 2, 3, 7, 13, 29, 44, 60}) {
    SCOPED_TRACE(start);
    Bars b;
    for (size_t i = 60 - start; i < 60; ++i) Append(b, history.close[i]);
    for (double c : tail) Append(b, c);
    Evaluator full(p), inc(p);
    full.Run(b);
    inc.Run(Prefix(b, b.Size() - tail.size()));
    for (size_t n = b.Size() - tail.size() + 1; n <= b.Size(); ++n) inc.Update(Prefix(b, n));
    const size_t t0 = b.Size() - tail.size();
    for (const Evaluator* ev : {&full, &inc}) {
      std::vector<size_t> fired;
      for (size_t i = t0 + 10; i < b.Size(); ++i)
        if (ev->Output(0)[i] == 1) fired.push_back(i - t0);
      EXPECT_EQ(fired, (std::vector<size_t>{15}));
      for (size_t i : {11, 13, 14}) EXPECT_EQ(ev->Output(1)[t0 + i], 1.0) << "tie at " << i;
    }
  }
}

// Every formula gives, after a chain of updates (ticks on the last bar, new bars), the very
// bits a full run gives: on cent prices and on prices that are no decimals.
TEST(ExactWindows, UpdatesGiveTheBitsOfFullRuns) {
  const char* formulas[] = {
      "MA(C,5)", "MA(C,60)", "SUM(C,10)", "SUM(V,0)", "STD(C,20)", "STDP(C,7)", "VAR(C,3)",
      "VARP(C,12)", "AVEDEV(C,9)", "DEVSQ(C,4)", "SLOPE(C,6)", "FORCAST(C,6)", "WMA(C,8)",
      "(C-MA(C,20))/STD(C,20)", "MA(C/3,7)", "SUM(C*1.1,5)", "STD(C/7,10)", "MA(EMA(C,12)-EMA(C,26),9)",
      "MA(C,BARSLAST(C>O)+1)", "STD(C,BARSLAST(C<O)+2)", "SUM(C/3,BARSLAST(C>O)+1)",
      "EMA(C,BARSLAST(C>O)+2)", "SMA(C,BARSLAST(C>O)+2,1)", "WMA(C,BARSLAST(C>O)+1)",
      "CROSS(MA(C,5),MA(C,10))", "SMA(SMA(C,3,1),3,1)",
      "SMA(MAX(C-REF(C,1),0),6,1)/SMA(ABS(C-REF(C,1)),6,1)+EMA(C,5)-EMA(C,9)",
  };
  Bars cents = CentBars(260, 5);
  Bars other = cents;
  for (double& c : other.close) c *= 1.0 / 3 + 1;  // not decimals any more
  for (const Bars* base : {&cents, &other}) {
    for (const char* f : formulas) {
      SCOPED_TRACE(f);
      SCOPED_TRACE(base == &cents ? "cents" : "other");
      auto p = MustCompile(std::string("A:") + f + ";");
      ASSERT_TRUE(p);
      Bars live = Prefix(*base, 200);
      Evaluator inc(p);
      inc.Run(live);
      for (int step = 0; step < 60; ++step) {
        if (step % 3 == 2) {
          live = Prefix(*base, live.Size() + 1);
        } else {
          const size_t l = live.Size() - 1;
          live.close[l] = base == &cents ? std::round(live.close[l] * 101) / 100 : live.close[l] * 1.01;
          live.high[l] = std::max(live.high[l], live.close[l]);
          live.vol[l] += 10;
        }
        inc.Update(live);
        ASSERT_TRUE(inc.LastWasIncremental());
        Evaluator full(p);
        full.Run(live);
        auto want = Column(full, 0), got = Column(inc, 0);
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i)
          ASSERT_TRUE(SameBits(want[i], got[i])) << "step " << step << " bar " << i << ": " << got[i]
                                                 << " after updates, " << want[i] << " in a full run";
      }
    }
  }
}

// Windows of decimals are the exact decimal sums rounded once (where a plain sum of the
// doubles is off), at every offset of the column; a window holding a value that is no decimal
// is the plain sum of its values.
TEST(ExactWindows, DecimalWindowsAreExactDecimalSums) {
  struct {
    std::vector<double> window;
    double sum;  // of the decimals, the double nearest
  } cases[] = {
      {{0.1, 0.2, 0.3}, 0.6},
      {{1.2345, 2.0001, -0.0346}, 3.2},
      {{0.07, 0.07, 0.07, 0.07, 0.07, 0.07, 0.07}, 0.49},
      {{9999.99, 0.01, -10000}, 0},
  };
  for (const auto& c : cases) {
    const long N = static_cast<long>(c.window.size());
    for (size_t lead : {0, 1, 2, 5}) {  // where the window falls among the bars
      SCOPED_TRACE(testing::Message() << c.sum << " after " << lead);
      Bars b;
      for (size_t i = 0; i < lead; ++i) Append(b, 3.21);
      for (double v : c.window) Append(b, v);
      const std::string n = std::to_string(N);
      auto sum = First("A:SUM(C," + n + ");", b), ma = First("A:MA(C," + n + ");", b);
      EXPECT_EQ(sum.back(), c.sum);
      EXPECT_EQ(ma.back(), std::round(c.sum * 10000) / (N * 10000.0));
    }
  }
  // A single value as the column, read by two windows.
  Bars six = SixBars();
  auto both = EvaluateSource("A:SUM(0.1,3);B:MA(0.1,2);C:SUM(0.1,3);", six);
  ASSERT_EQ(both.outputs.size(), 3u);
  EXPECT_TRUE(SameSeries({N, N, 0.3, 0.3, 0.3, 0.3}, both.outputs[0]));
  EXPECT_TRUE(SameSeries({N, 0.1, 0.1, 0.1, 0.1, 0.1}, both.outputs[1]));
  EXPECT_TRUE(SameSeries({N, N, 0.3, 0.3, 0.3, 0.3}, both.outputs[2]));
  // 1.23456 has five places: the window is summed as it stands, left to right.
  Bars b;
  for (double v : {0.1, 1.23456, 0.2}) Append(b, v);
  EXPECT_EQ(First("A:SUM(C,3);", b).back(), (0.1 + 1.23456) + 0.2);
}

// A series of cents with stretches of values that are no decimals, missing bars and a huge
// value passing through, updated bar by bar across the plain sum's fresh start at bar 1024:
// every update gives the bits of a full run, windows of decimals are their exact decimal
// means wherever they stand, and a plain mean keeps no trace of the huge value once it left.
TEST(ExactWindows, MixedSeriesUpdatedAcrossAFreshStart) {
  Bars base = CentBars(1100, 17);
  std::vector<long> cents(base.Size());
  for (size_t i = 0; i < base.Size(); ++i) {
    cents[i] = std::lround(base.close[i] * 100);
    if ((i / 40) % 4 == 1) base.close[i] = cents[i] / 300.0;    // no decimals
    if (i % 97 == 50) base.close[i] = NAN;                      // missing
    if (i == 1004) base.close[i] = 1e15 / 3;                    // huge, and no decimal
  }
  const char* formulas[] = {"MA(C,5)", "SUM(C,20)", "MA(C,200)", "STD(C,10)", "VARP(C,3)", "STDP(C,150)",
                            "SUM(C,1)"};
  for (const char* f : formulas) {
    SCOPED_TRACE(f);
    auto p = MustCompile(std::string("A:") + f + ";");
    Bars live = Prefix(base, 1000);
    Evaluator inc(p);
    inc.Run(live);
    for (int step = 0; step < 150; ++step) {
      if (step % 3 == 2) {
        live = Prefix(base, live.Size() + 1);
      } else {  // the last bar ticks: a decimal, a value that is none, or no value
        const size_t l = live.Size() - 1;
        live.close[l] = step % 5 == 0 ? 12.34 : step % 5 == 1 ? 12.34 / 7 : step % 5 == 3 ? NAN : base.close[l];
      }
      inc.Update(live);
      Evaluator full(p);
      full.Run(live);
      auto want = Column(full, 0), got = Column(inc, 0);
      ASSERT_EQ(want.size(), got.size());
      for (size_t i = 0; i < want.size(); ++i)
        ASSERT_TRUE(SameBits(want[i], got[i])) << "step " << step << " bar " << i << ": " << got[i]
                                               << " after updates, " << want[i] << " in a full run";
    }
  }
  auto ma = First("A:MA(C,5);", base);
  size_t decimalWindows = 0;
  for (size_t i = 4; i < base.Size(); ++i) {
    bool decimal = true;
    long sum = 0;
    for (size_t j = i - 4; j <= i; ++j) {
      decimal &= (j / 40) % 4 != 1 && j % 97 != 50 && j != 1004;
      sum += cents[j];
    }
    if (!decimal) continue;
    ++decimalWindows;
    ASSERT_EQ(ma[i], static_cast<double>(sum * 100) / 50000.0) << i;
  }
  EXPECT_GT(decimalWindows, 500u);
  // Plain windows after the huge value left them: a plain sum of their values again.
  for (size_t i = 1009; i < 1040; ++i) {
    double s = 0;
    for (size_t j = i - 4; j <= i; ++j) s += base.close[j];
    if (!std::isnan(s)) EXPECT_NEAR(ma[i], s / 5, 1e-12) << i;
  }
}

// Recursive filters run side by side (RSI's six, KDJ's K and the D over it) give the values
// each filter gives run alone: y = a*x + b*y' from the first value, bar by bar.
TEST(Filters, FiltersSideBySideGiveTheValuesOfEachAlone) {
  const Bars b = CentBars(300, 23);
  FormulaLibrary lib;
  for (const auto& rec : SystemFormulas()) lib.Add(rec);
  auto filter = [](const std::vector<double>& x, double a, double w) {
    std::vector<double> y(x.size());
    double prev = NAN;
    for (size_t i = 0; i < x.size(); ++i) {
      double v = a * x[i] + w * prev;
      if (std::isnan(v) && std::isnan(prev)) v = x[i];
      y[i] = prev = v;
    }
    return y;
  };
  std::vector<double> up(b.Size(), NAN), all(b.Size(), NAN);
  for (size_t i = 1; i < b.Size(); ++i) {
    up[i] = std::max(b.close[i] - b.close[i - 1], 0.0);
    all[i] = std::fabs(b.close[i] - b.close[i - 1]);
  }
  Evaluator rsi(lib.Get("RSI").program);
  rsi.Run(b);
  const double ns[] = {6, 12, 24};
  for (size_t k = 0; k < 3; ++k) {
    const auto u = filter(up, 1 / ns[k], (ns[k] - 1) / ns[k]), a = filter(all, 1 / ns[k], (ns[k] - 1) / ns[k]);
    for (size_t i = 1; i < b.Size(); ++i)
      ASSERT_TRUE(SameBits(rsi.Output(k)[i], u[i] / (a[i] == 0 ? NAN : a[i]) * 100)) << "RSI" << k + 1 << " bar " << i;
  }
  Evaluator kdj(lib.Get("KDJ").program);
  kdj.Run(b);
  const auto rsv = First("A:(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;", b);
  const auto k = filter(rsv, 1.0 / 3, 2.0 / 3), d = filter(k, 1.0 / 3, 2.0 / 3);
  for (size_t i = 0; i < b.Size(); ++i) {
    ASSERT_TRUE(SameBits(kdj.Output(0)[i], k[i])) << "K bar " << i;
    ASSERT_TRUE(SameBits(kdj.Output(1)[i], d[i])) << "D bar " << i;
  }
}

// Groups of two to six filters none of which reads another, over inputs with holes (the
// filter starts again after each), give the bits of each filter run alone, in a full run and
// bar by bar through updates whose last bar moves.
TEST(Filters, GroupsOfEverySizeGiveEachFiltersBitsAcrossHolesAndUpdates) {
  const Bars b = CentBars(260, 31);
  const std::string hole = "X:=(C-REF(C,1))/MOD(BARSCOUNT(C),17);Y:=C/MOD(BARSCOUNT(C)+5,23);";
  const char* filters[] = {"SMA(X,6,1)", "EMA(Y,12)", "SMA(Y,24,2)", "EMA(X,5)", "SMA(C,9,3)", "SMA(X,12,1)"};
  for (size_t count = 2; count <= 6; ++count) {
    SCOPED_TRACE(count);
    std::string src = hole;
    for (size_t k = 0; k < count; ++k) src += "F" + std::to_string(k) + ":" + filters[k] + ";";
    auto p = MustCompile(src);
    ASSERT_TRUE(p);
    Evaluator full(p), inc(p);
    full.Run(b);
    inc.Run(Prefix(b, 200));
    for (size_t n = 201; n <= b.Size(); ++n) {
      Bars moved = Prefix(b, n);  // a trade moves the last bar before it settles
      moved.close[n - 1] += 0.37;
      inc.Update(moved);
      inc.Update(Prefix(b, n));
    }
    for (size_t k = 0; k < count; ++k) {
      const auto alone = First(hole + "F:" + filters[k] + ";", b);
      size_t holes = 0;
      for (size_t i = 0; i < b.Size(); ++i) {
        holes += std::isnan(alone[i]);
        ASSERT_TRUE(SameBits(full.Output(k)[i], alone[i])) << filters[k] << " bar " << i;
        ASSERT_TRUE(SameBits(inc.Output(k)[i], alone[i])) << filters[k] << " updated, bar " << i;
      }
      if (k != 4) EXPECT_GT(holes, 5u) << filters[k];  // the holes are there to restart from
    }
  }
}

// Element-wise operations over columns, a column and a number, and a number and a column give
// each bar the bits of the same operation on that bar's values, in a full run and through
// updates whose last bar moves, across holes, zeros and signs.
TEST(ElementWise, EachBarHasTheBitsOfItsOwnOperation) {
  const Bars b = CentBars(203, 17);
  const size_t n = b.Size();
  std::vector<double> x(n), y(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = b.close[i] - b.open[i];
    const double m = static_cast<double>((i + 1) % 7);
    y[i] = m == 0 ? NAN : (b.high[i] - b.low[i]) / m - 0.05;
  }
  auto both = [](double a, double c, double v) { return std::isnan(a) || std::isnan(c) ? NAN : v; };
  struct Op {
    const char* formula;
    double (*want)(double, double);
  };
  const Op ops[] = {
      {"X+Y", [](double a, double c) { return a + c; }},
      {"X-Y", [](double a, double c) { return a - c; }},
      {"X*Y", [](double a, double c) { return a * c; }},
      {"X/Y", [](double a, double c) { return c == 0 ? NAN : a / c; }},
      {"Y/X", [](double a, double c) { return a == 0 ? NAN : c / a; }},
      {"X*100", [](double a, double) { return a * 100; }},
      {"3/X", [](double a, double) { return a == 0 ? NAN : 3 / a; }},
      {"0.25-Y", [](double, double c) { return 0.25 - c; }},
      {"ABS(X)", [](double a, double) { return std::fabs(a); }},
      {"-Y", [](double, double c) { return -c; }},
      {"MAX(X,0)", [](double a, double) { return std::isnan(a) ? NAN : a > 0 ? a : 0.0; }},
  };
  const Op selects[] = {
      {"MAX(X,Y)", [](double a, double c) { return a > c ? a : c; }},
      {"MIN(X,Y)", [](double a, double c) { return a < c ? a : c; }},
      {"X>Y", [](double a, double c) { return a > c ? 1.0 : 0.0; }},
      {"X<Y", [](double a, double c) { return a < c ? 1.0 : 0.0; }},
  };
  const std::string cols = "X:=C-O;Y:=(H-L)/MOD(BARSCOUNT(C),7)-0.05;";
  auto check = [&](const Op& op, bool select) {
    SCOPED_TRACE(op.formula);
    auto p = MustCompile(cols + "A:" + op.formula + ";");
    ASSERT_TRUE(p);
    for (size_t start : {size_t{0}, size_t{190}}) {
      Evaluator ev(p);
      ev.Run(Prefix(b, start == 0 ? n : start));
      for (size_t m = start + 1; start != 0 && m <= n; ++m) {
        Bars moved = Prefix(b, m);  // a trade moves the last bar before it settles
        moved.close[m - 1] += 0.37;
        moved.high[m - 1] += 0.5;
        ev.Update(moved);
        ev.Update(Prefix(b, m));
      }
      for (size_t i = 0; i < n; ++i) {
        const double want = select ? both(x[i], y[i], op.want(x[i], y[i])) : op.want(x[i], y[i]);
        ASSERT_TRUE(SameBits(ev.Output(0)[i], want)) << "bar " << i << " from " << start << ": "
                                                     << ev.Output(0)[i] << ", want " << want;
      }
    }
  };
  for (const Op& op : ops) check(op, false);
  for (const Op& op : selects) check(op, true);
  size_t zeros = 0;
  for (double v : x) zeros += v == 0;
  EXPECT_GT(zeros, 3u);  // divisions by zero are among the bars
}

// A period that changes per bar is the period of that bar: each bar has the value the same
// function gives at that bar with that bar's period written as a number.
TEST(VaryingPeriods, EachBarUsesItsOwnPeriod) {
  const char* templates[] = {
      "MA(C,%s)", "SUM(C,%s)", "STD(C,%s)", "STDP(C,%s)", "VAR(C,%s)", "VARP(C,%s)",
      "AVEDEV(C,%s)", "DEVSQ(C,%s)", "SLOPE(C,%s)", "FORCAST(C,%s)", "WMA(C,%s)",
      "HHV(H,%s)", "LLVBARS(L,%s)", "REF(C,%s)", "COUNT(C>O,%s)", "EVERY(C>O,%s)",
      "LONGCROSS(C,MA(C,3),%s)", "LAST(C>O,%s,1)", "LAST(C>O,5,%s-1)", "SUM(C,%s-1)",
  };
  const Bars b = CentBars(80, 9);
  const std::string period = "(1+MOD(BARSCOUNT(C)*7,5))";  // 3 4 5 1 2 3 ...
  auto periods = First("P:" + period + ";", b);
  for (const char* t : templates) {
    SCOPED_TRACE(t);
    auto with = [&](const std::string& p) {
      char buf[128];
      std::snprintf(buf, sizeof buf, t, p.c_str());
      return First(std::string("A:") + buf + ";", b);
    };
    auto varying = with(period);
    std::vector<std::vector<double>> fixed;
    for (int k = 1; k <= 5; ++k) fixed.push_back(with(std::to_string(k)));
    ASSERT_EQ(varying.size(), b.Size());
    for (size_t i = 0; i < b.Size(); ++i) {
      const auto& want = fixed[static_cast<size_t>(periods[i]) - 1];
      EXPECT_TRUE(SameBits(want[i], varying[i])) << "bar " << i << " period " << periods[i] << ": "
                                                 << varying[i] << ", want " << want[i];
    }
  }
  // Recursive filters take each bar's weights: Y = (2X + (N-1)Y') / (N+1) with that bar's N.
  auto ema = First("A:EMA(C," + period + ");", b);
  double y = b.close[0];
  for (size_t i = 1; i < b.Size(); ++i) {
    const double n = periods[i];
    y = (2 / (n + 1)) * b.close[i] + ((n - 1) / (n + 1)) * y;
    EXPECT_NEAR(ema[i], y, 1e-12) << i;
  }
  auto constant = First("A:SMA(C,C*0+5,C*0+2)-SMA(C,5,2);", b);
  for (double d : constant) EXPECT_NEAR(d, 0, 1e-12);
}

TEST(Api, OutputNamesInAnyLetterCase) {
  // The second byte of this GBK character is the letter 'a'; it is not a lower-case letter.
  auto r = Compile("Dif:C;dea:MA(C,2);\xB0\x61x:C;");
  ASSERT_TRUE(r.program);
  const Program& p = *r.program;
  EXPECT_EQ(p.Outputs()[2].name, "\xB0\x61X");
  struct {
    const char* name;
    int index;
  } cases[] = {{"DIF", 0}, {"dif", 0}, {"dIf", 0}, {"DEA", 1}, {"Dea", 1},
               {"\xB0\x61x", 2}, {"\xB0\x61X", 2}, {"\xB0\x41X", -1}, {"DI", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(p.FindOutput(c.name), c.index) << c.name;
  // Another formula's line, named in lower case.
  FormulaLibrary lib;
  for (const auto& rec : SystemFormulas()) lib.Add(rec);
  auto ref = lib.CompileSource("A:macd.dif;B:Macd.Dea;", {});
  EXPECT_TRUE(ref.program) << (ref.errors.empty() ? "" : ref.errors[0].text);
}

TEST(Api, EvaluateSourceHandsBackErrors) {
  const Bars b = SixBars();
  struct {
    const char* source;
    int error;  // 0: compiles
  } cases[] = {
      {"A:MA(C,3);B:C;", 0},
      {"A:NOSUCH(C);", kErrUnknownFunction},
      {"A:MA(C,3;", kErrMissingRightParen},
      {"A:MA(C);", kErrArgumentCount},
      {"", kErrEmptyFormula},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto r = EvaluateSource(c.source, b);
    if (c.error == 0) {
      EXPECT_TRUE(r.errors.empty());
      ASSERT_EQ(r.outputs.size(), 2u);
      EXPECT_TRUE(SameSeries({N, N, 11, 12, 13, 14}, r.outputs[0]));
    } else {
      EXPECT_TRUE(r.outputs.empty());
      ASSERT_FALSE(r.errors.empty());
      EXPECT_EQ(r.errors[0].number, c.error);
      EXPECT_FALSE(r.errors[0].text.empty());
    }
  }
}
