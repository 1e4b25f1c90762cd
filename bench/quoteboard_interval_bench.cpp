// The interval statistics' bar form over 32,000 bars against summing the same fields in a
// plain loop. Counter "vs_plain_sum" (goal at most 1.5): the values cost little beyond one
// pass over the bars. A repaint of the form over 32,000 bars against one over 20, the values
// kept: counter "vs_20_bars" (goal at most 1.1), the paint computes nothing.
#include <benchmark/benchmark.h>

#include <AnalisysObjData.h>
#include <DrawTechKLine.h>
#include <FinanceData.h>
#include <MarketRecords.h>
#include <PublicData.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <vector>

#include "dialogs/statistics/AreaStatisticsDlg.h"
#include "dialogs/statistics/IntervalValues.h"
#include "kr/ui_internal.h"
#include "private_home.h"

namespace {

constexpr int kBars = 32000;

std::vector<StockDay> Bars(int n) {
  // Each field follows its own short cycle, so a bar can be predicted from its index: bar 100 has
  // open 10003, high 10111, low 9917 and close 10071. The date is a plain integer counter, not a
  // calendar: bar 31 gets 19000132. It stays unique and ascending, which lets the first and last
  // bar's dates bound the whole range.
  std::vector<StockDay> bars((size_t)n);
  for (int i = 0; i < n; ++i) {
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
  return bars;
}

// Processor time of the calling thread alone, so waits and other processes do not count. Work done
// on another thread would be missed.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void BM_BarValuesAgainstPlainSum(benchmark::State& state) {
  const std::vector<StockDay> bars = Bars(kBars);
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
    // The check sits between the two timed stretches, so its cost falls on neither side of the
    // ratio.
    if (values.countText != "32000个") {
      state.SkipWithError("the range is not every bar");
      break;
    }
    t0 = ThreadSeconds();
    int32_t high = 0, low = 999999999;
    // The sums need 64 bits: 32,000 bars of at least 100,000 each already give 3.2e9, beyond a
    // signed 32-bit integer.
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
  // A ratio of totals over all iterations, not a mean of ratios, and 0 if no baseline time was
  // gathered.
  state.counters["vs_plain_sum"] = base > 0 ? work / base : 0;
}
BENCHMARK(BM_BarValuesAgainstPlainSum)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One bar form over its own bars, shown (minute bars: no pickers to fill from the dates).
struct StatisticsWindow {
  std::vector<StockDay> bars;
  AnalisysObjData data;
  CAreaStatisticsDlg* dlg = nullptr;

  explicit StatisticsWindow(int n) : bars(Bars(n)) {
    StockUserInfo stock;
    stock.m_stockCode.m_marketType = 0x1101;
    std::memcpy(stock.m_stockCode.m_code, "600000", 6);
    data.m_nDayCount = n;
    // The data borrows the vector's buffer, so bars must not be resized while the dialog lives.
    data.m_pDay = bars.data();
    dlg = new CAreaStatisticsDlg(&stock, &data, 0, nullptr);
    InterzoneData range;
    range.m_lBeginDate = bars.front().m_lDate;
    range.m_lEndDate = bars.back().m_lDate;
    dlg->SetInterval(range);
    dlg->Create(CAreaStatisticsDlg::kBarTemplate, nullptr);
    dlg->ShowWindow(SW_SHOW);
    // Creation and first-paint messages are drained here so that they do not leak into the first
    // timed repaint.
    kr::ui::PumpPending();
  }
  ~StatisticsWindow() {
    dlg->DestroyWindow();
    delete dlg;
    // The vector owns the bars, so the borrowed pointer is cleared before data is destroyed. The
    // dialog, which was given the address of data, is gone by then.
    data.m_pDay = nullptr;
    data.m_nDayCount = 0;
    kr::ui::PumpPending();
  }
  double Repaint() {
    // RDW_UPDATENOW paints before the call returns, so the interval covers the paint itself and
    // not just the invalidation.
    const double t0 = ThreadSeconds();
    ::RedrawWindow(dlg->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return ThreadSeconds() - t0;
  }
};

void BM_RepaintOfManyBarsAgainstFew(benchmark::State& state) {
  // The static initializer runs Init once per process, although the repetitions enter this
  // function repeatedly. It must come before the first window is built.
  static bool settings = (GetZetPublicData()->Init(), true);
  (void)settings;
  StatisticsWindow many(kBars), few(20);
  // Taken once both windows are shown, so the computations of opening them are included. Any later
  // increase comes from the repaints, and the check after the loop reports it.
  const int computed = many.dlg->Recomputations() + few.dlg->Recomputations();
  double manyTime = 0, fewTime = 0;
  for (auto _ : state) {
    // Alternated, so that the machine's load falls on both alike.
    manyTime += many.Repaint();
    fewTime += few.Repaint();
  }
  if (many.dlg->Recomputations() + few.dlg->Recomputations() != computed) state.SkipWithError("a repaint computed");
  if (many.dlg->BarValues().countText != "32000个") state.SkipWithError("the range is not every bar");
  state.counters["vs_20_bars"] = fewTime > 0 ? manyTime / fewTime : 0;
}
BENCHMARK(BM_RepaintOfManyBarsAgainstFew)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return krbench::RunInPrivateHome("quoteboard_interval_bench", argc, argv); }
