// The price table: a 0x0601 answer of 50,000 ticks folded into price levels against
// std::sort of the same prices. Counter "vs_std_sort" (goal at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tables/detail/SpreadBook.h"

namespace {

constexpr int kTicks = 50000;

std::vector<kr::quote::detail::StockTick> Answer() {
  std::vector<kr::quote::detail::StockTick> ticks((size_t)kTicks);
  uint32_t total = 0;
  uint32_t seed = 12345;
  for (int i = 0; i < kTicks; ++i) {
    seed = seed * 1103515245u + 12345u;
    auto& t = ticks[(size_t)i];
    t.nTime = (int16_t)(i * 240 / kTicks);
    t.lPrice = 10000 + (int32_t)((seed >> 16) % 400) - 200;
    total += 100 + (seed >> 24);
    t.lVolume = total;
    t.lBuyPrice = t.lPrice - 1;
    t.lSellPrice = t.lPrice + 1;
  }
  return ticks;
}

double g_stdSort = 0;

void BM_StdSortPrices(benchmark::State& state) {
  const auto ticks = Answer();
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<int32_t> prices;
    prices.reserve(ticks.size());
    for (const auto& t : ticks) prices.push_back(t.lPrice);
    std::sort(prices.begin(), prices.end(), [](int32_t a, int32_t b) { return a > b; });
    benchmark::DoNotOptimize(prices.data());
    ++count;
  }
  g_stdSort = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
}

void BM_FoldIntoLevels(benchmark::State& state) {
  const auto ticks = Answer();
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    kr::quote::detail::SpreadBook book;
    book.AddTicks(ticks.data(), (int)ticks.size(), false, 240);
    benchmark::DoNotOptimize(book.levels.data());
    ++count;
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
  if (g_stdSort > 0) state.counters["vs_std_sort"] = each / g_stdSort;
}

}  // namespace

BENCHMARK(BM_StdSortPrices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldIntoLevels)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
