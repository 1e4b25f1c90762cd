// The interval statistics' bar form over 32,000 bars against summing the same fields in a
// plain loop. Counter "vs_plain_sum" (goal at most 1.5): the values cost little beyond one
// pass over the bars.
#include <benchmark/benchmark.h>

#include <FinanceData.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "dialogs/statistics/IntervalValues.h"

namespace {

constexpr int kBars = 32000;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void BM_BarValuesAgainstPlainSum(benchmark::State& state) {
  std::vector<StockDay> bars((size_t)kBars);
  for (int i = 0; i < kBars; ++i) {
    StockDay& d = bars[(size_t)i];
    d = StockDay{};
    d.m_lDate = 19000101 + i;
    d.m_lOpenPrice = 10000 + i % 97;
    d.m_lMaxPrice = 10100 + i % 89;
    d.m_lMinPrice = 9900 + i % 83;
    d.m_lClosePrice = 10050 + i % 79;
    d.m_lMoney = 1000 + i % 13;
    d.m_lTotal = 100000u + (uint32_t)(i % 17);
  }
  kr::quote::stats::PriceRule rule;
  rule.marketType = 0x1101;
  kr::quote::stats::BarInput in;
  in.bars = bars.data();
  in.count = kBars;
  in.hasFinance = true;
  in.capital = 1e9;
  double work = 0, base = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    const auto values = kr::quote::stats::ComputeBarValues(in, rule);
    benchmark::DoNotOptimize(values.texts.size());
    work += ThreadSeconds() - t0;
    if (values.countText != "32000个") {
      state.SkipWithError("the range is not every bar");
      break;
    }
    t0 = ThreadSeconds();
    int32_t high = 0, low = 999999999;
    int64_t volume = 0, amount = 0;
    for (const StockDay& d : bars) {
      high = std::max(high, d.m_lMaxPrice);
      low = std::min(low, d.m_lMinPrice);
      volume += d.m_lTotal;
      amount += d.m_lMoney;
    }
    benchmark::DoNotOptimize(high + low + volume + amount);
    base += ThreadSeconds() - t0;
  }
  state.counters["vs_plain_sum"] = base > 0 ? work / base : 0;
}
BENCHMARK(BM_BarValuesAgainstPlainSum)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
