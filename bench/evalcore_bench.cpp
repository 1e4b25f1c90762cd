// Standard indicators through the formula engine beside hand-written loops computing the
// same values, over 5,000 instruments of 2,000 bars. The instruments cycle through a pool of
// distinct series so the working set stays modest; every evaluation is a full one. The
// prices are doubles that are no decimals (the engine's plain sums) and, in a second table,
// cent prices (its exact sums in decimal units).
#include <benchmark/benchmark.h>
#include <evalcore/store.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using kr::eval::Bars;

// Times two implementations of six indicators on identical bars. MakePool builds the series,
// RunEngine and RunLoop walk them with one reused evaluator or output buffer, and kIndicators
// pairs each formula name with its loop so one table drives both sides. The registered benchmarks
// run first, while gCents is still false; main then sets gCents for each of its own two tables.
// The loops take kBars as the length of every column they read or write.
constexpr int kInstruments = 5000;
constexpr int kBars = 2000;
constexpr int kPool = 50;

// The seed is fixed and a bar draws the same number of random values in both modes. The walk also
// goes on from the unrounded close, so the cent pool is the plain pool rounded value by value.
std::vector<Bars> MakePool(bool cents) {
  std::vector<Bars> v(kPool);
  uint32_t s = 12345;
  auto rnd = [&s] {
    s = s * 1664525u + 1013904223u;
    // Keeps the upper 24 bits and divides by 2^24, so the result is at least 0 and below 1.
    return (s >> 8) / 16777216.0;
  };
  auto price = [cents](double x) { return cents ? std::round(x * 100) / 100 : x; };
  for (auto& b : v) {
    b.Resize(kBars);
    double p = 10 + rnd() * 50;
    for (int i = 0; i < kBars; ++i) {
      double o = p * (1 + (rnd() - 0.5) * 0.02), c = o * (1 + (rnd() - 0.5) * 0.06);
      b.open[i] = price(o);
      b.close[i] = price(c);
      b.high[i] = price(std::max(o, c) * (1 + rnd() * 0.02));
      b.low[i] = price(std::min(o, c) * (1 - rnd() * 0.02));
      b.vol[i] = cents ? std::round(1000 + rnd() * 9000) : 1000 + rnd() * 9000;
      // The dates only have to rise: they leave the calendar after January, and the last one is
      // 20002100.
      b.date[i] = 20000101 + i;
      p = c;
    }
  }
  return v;
}

bool gCents = false;  // which pool the runs read

// The first call builds both pools, so changing gCents later only switches which one is returned.
const std::vector<Bars>& Pool() {
  static const std::vector<Bars> plain = MakePool(false), cents = MakePool(true);
  return gCents ? cents : plain;
}

// ---- hand-written loops -------------------------------------------------------------
struct Out {
  std::vector<double> a, b, c, d;
  Out() : a(kBars), b(kBars), c(kBars), d(kBars) {}
};

// Keeps a running sum, so the cost per bar does not grow with n. With n = 5 the first value is at
// i = 4; at i = 5 x[5] enters and x[0] leaves. A NAN in x would stay in the sum for good, so the
// input must have none.
void LoopMa(const double* x, int n, double* y) {
  double s = 0;
  for (int i = 0; i < kBars; ++i) {
    s += x[i];
    if (i >= n) s -= x[i - n];
    y[i] = i >= n - 1 ? s / n : NAN;
  }
}
// The weights add up to 1 (2/13 and 11/13 for n = 12) and the first input seeds the average, so
// there are values from bar 0 on.
void LoopEma(const double* x, int n, double* y) {
  const double a = 2.0 / (n + 1), b = (n - 1.0) / (n + 1);
  y[0] = x[0];
  for (int i = 1; i < kBars; ++i) y[i] = a * x[i] + b * y[i - 1];
}
// Leading NANs are passed through and the first number seeds the average; a NAN after that would
// carry into every later bar. With n = 3 and m = 1 a new input weighs 1/3 and the previous result
// 2/3.
void LoopSma(const double* x, int n, int m, double* y) {
  int i = 0;
  while (i < kBars && std::isnan(x[i])) y[i++] = NAN;
  // An input of nothing but NANs leaves i at kBars, where there is no element to seed.
  if (i < kBars) y[i] = x[i];
  const double a = double(m) / n, b = double(n - m) / n;
  for (++i; i < kBars; ++i) y[i] = a * x[i] + b * y[i - 1];
}

void LoopMaSet(const Bars& b, Out& o) {
  LoopMa(b.close.data(), 5, o.a.data());
  LoopMa(b.close.data(), 10, o.b.data());
  LoopMa(b.close.data(), 20, o.c.data());
  LoopMa(b.close.data(), 60, o.d.data());
}
void LoopEmaSet(const Bars& b, Out& o) {
  LoopEma(b.close.data(), 5, o.a.data());
  LoopEma(b.close.data(), 10, o.b.data());
  LoopEma(b.close.data(), 20, o.c.data());
}
void LoopMacd(const Bars& b, Out& o) {
  static thread_local std::vector<double> e1(kBars), e2(kBars);
  LoopEma(b.close.data(), 12, e1.data());
  LoopEma(b.close.data(), 26, e2.data());
  for (int i = 0; i < kBars; ++i) o.a[i] = e1[i] - e2[i];
  LoopEma(o.a.data(), 9, o.b.data());
  for (int i = 0; i < kBars; ++i) o.c[i] = (o.a[i] - o.b[i]) * 2;
}
// Rescans the last 9 bars for each bar, fewer at the start, then smooths twice. The order matters:
// the second smoothing reads o.a and the last column reads both results.
void LoopKdj(const Bars& b, Out& o) {
  static thread_local std::vector<double> rsv(kBars);
  for (int i = 0; i < kBars; ++i) {
    double hh = b.high[i], ll = b.low[i];
    for (int j = std::max(0, i - 8); j < i; ++j) {
      hh = std::max(hh, b.high[j]);
      ll = std::min(ll, b.low[j]);
    }
    // A window without any range would divide by zero, so it gives NAN. With high 12, low 10 and
    // close 11 the value is 50.
    rsv[i] = hh == ll ? NAN : (b.close[i] - ll) / (hh - ll) * 100;
  }
  LoopSma(rsv.data(), 3, 1, o.a.data());
  LoopSma(o.a.data(), 3, 1, o.b.data());
  for (int i = 0; i < kBars; ++i) o.c[i] = 3 * o.a[i] - 2 * o.b[i];
}
// Smooths the gains and the absolute changes alike and divides one by the other, which keeps the
// result within 0 to 100. For n = 6 and changes of +0.3 then -0.1, bar 1 gives 100; bar 2 has up =
// 0.25 and all = 0.2667, giving 93.75.
void LoopRsi(const Bars& b, Out& o) {
  const double* c = b.close.data();
  double* outs[3] = {o.a.data(), o.b.data(), o.c.data()};
  const int ns[3] = {6, 12, 24};
  for (int k = 0; k < 3; ++k) {
    int n = ns[k];
    double up = 0, all = 0;
    outs[k][0] = NAN;
    for (int i = 1; i < kBars; ++i) {
      double d = c[i] - c[i - 1];
      double u = d > 0 ? d : 0, a = std::fabs(d);
      if (i == 1) { up = u; all = a; }
      else { up = (u + (n - 1) * up) * (1.0 / n); all = (a + (n - 1) * all) * (1.0 / n); }
      outs[k][i] = all == 0 ? NAN : up / all * 100;
    }
  }
}
void LoopBoll(const Bars& b, Out& o) {
  const double* c = b.close.data();
  LoopMa(c, 20, o.a.data());
  for (int i = 0; i < kBars; ++i) {
    if (i < 19) { o.b[i] = o.c[i] = NAN; continue; }
    double m = o.a[i], s = 0;
    for (int j = 0; j < 20; ++j) s += (c[i - j] - m) * (c[i - j] - m);
    // Divides by 19 for 20 values, the sample deviation; dividing by 20 would narrow the bands.
    double sd = std::sqrt(s / 19);
    o.b[i] = m + 2 * sd;
    o.c[i] = m - 2 * sd;
  }
}

// ---- the engine ---------------------------------------------------------------------
kr::eval::ProgramPtr Program(const char* name) {
  static kr::eval::FormulaLibrary lib;
  // The library is static and filled on the first call only.
  if (lib.Names().empty())
    for (const auto& r : kr::eval::SystemFormulas()) lib.Add(r);
  // Compiled from text with periods 5, 10 and 20, the ones LoopEmaSet computes, so both sides do
  // the same work.
  if (std::string(name) == "EMA") return kr::eval::Compile("EMA1:EMA(CLOSE,5);EMA2:EMA(CLOSE,10);EMA3:EMA(CLOSE,20);").program;
  return lib.Get(name).program;
}

struct Indicator {
  const char* name;
  void (*loop)(const Bars&, Out&);
};
// The registered benchmarks keep pointers to these entries, so the array must outlive the runs.
const Indicator kIndicators[] = {
    {"MA", LoopMaSet}, {"EMA", LoopEmaSet}, {"MACD", LoopMacd},
    {"KDJ", LoopKdj},  {"RSI", LoopRsi},    {"BOLL", LoopBoll},
};

double RunEngine(const kr::eval::ProgramPtr& p) {
  kr::eval::Evaluator ev(p);
  double sink = 0;
  for (int i = 0; i < kInstruments; ++i) {
    ev.Run(Pool()[i % kPool]);
    // Reading a value from each result and returning the sum gives the timed work a use.
    sink += ev.Output(0)[kBars - 1];
  }
  return sink;
}
double RunLoop(void (*loop)(const Bars&, Out&)) {
  Out o;
  double sink = 0;
  for (int i = 0; i < kInstruments; ++i) {
    loop(Pool()[i % kPool], o);
    sink += o.a[kBars - 1];
  }
  return sink;
}

// Compiling stays outside the timed loop, while making the evaluator in RunEngine is inside it.
// One iteration counts as 5,000 x 2,000 = 10,000,000 items.
void BM_Engine(benchmark::State& st, const Indicator* ind) {
  auto p = Program(ind->name);
  for (auto _ : st) benchmark::DoNotOptimize(RunEngine(p));
  st.SetItemsProcessed(st.iterations() * kInstruments * kBars);
}
void BM_Loop(benchmark::State& st, const Indicator* ind) {
  for (auto _ : st) benchmark::DoNotOptimize(RunLoop(ind->loop));
  st.SetItemsProcessed(st.iterations() * kInstruments * kBars);
}

// Takes the fastest of three runs, since interference from other processes can only add time.
double Seconds(const std::function<void()>& f) {
  double best = 1e9;
  for (int r = 0; r < 3; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& ind : kIndicators) {
    benchmark::RegisterBenchmark((std::string("Engine/") + ind.name).c_str(), BM_Engine, &ind)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Loop/") + ind.name).c_str(), BM_Loop, &ind)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (bool cents : {false, true}) {
    gCents = cents;
    std::printf("\n%-6s %12s %12s %8s   (%d instruments x %d bars, best of 3, %s)\n", "", "engine s", "loop s",
                "ratio", kInstruments, kBars, cents ? "cent prices" : "prices that are no decimals");
    for (const auto& ind : kIndicators) {
      auto p = Program(ind.name);
      double e = Seconds([&] { benchmark::DoNotOptimize(RunEngine(p)); });
      double l = Seconds([&] { benchmark::DoNotOptimize(RunLoop(ind.loop)); });
      // A ratio above 1 means the engine took longer than the loop.
      std::printf("%-6s %12.4f %12.4f %8.2f\n", ind.name, e, l, e / l);
    }
  }
  return 0;
}
