// The analysis reports' local sort: 3,000 result rows ordered by a computed number (the
// cells' texts read back with their units), against std::sort of the same values as
// doubles. Counter "vs_sort" (goal: at most 3).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "tables/analysis/GridReportAnalysisBase.h"

namespace {

constexpr int kRows = 3000;
constexpr int kColumn = 11525;

struct Rows {
  std::vector<std::unique_ptr<StockUserInfo>> stocks;
  std::vector<double> values;
  CGridReportAnalysisBase report;
  Rows() {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> value(-2e8, 2e8);
    for (int i = 0; i < kRows; ++i) {
      stocks.push_back(std::make_unique<StockUserInfo>());
      const double v = value(rng);
      values.push_back(v);
      report.AddRow(stocks.back().get())->Item(kColumn)->SetNumber(v);
    }
  }
};

double g_sortNs = 0, g_reportNs = 0;

void BM_StdSortOfTheValues(benchmark::State& state) {
  static Rows rows;
  for (auto _ : state) {
    std::vector<double> v = rows.values;
    std::sort(v.begin(), v.end(), std::greater<double>());
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_ReportLocalSort(benchmark::State& state) {
  static Rows rows;
  bool ascending = false;
  for (auto _ : state) {
    rows.report.m_bSortAscending = ascending;
    ascending = !ascending;
    rows.report.SortByColumn(kColumn);
    benchmark::DoNotOptimize(rows.report.m_ayStock.GetData());
  }
}

BENCHMARK(BM_StdSortOfTheValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportLocalSort)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.benchmark_name() == "BM_StdSortOfTheValues") g_sortNs = r.GetAdjustedRealTime();
      if (r.benchmark_name() == "BM_ReportLocalSort") g_reportNs = r.GetAdjustedRealTime();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_sortNs > 0) std::printf("vs_sort: %.2f (goal: at most 3)\n", g_reportNs / g_sortNs);
  benchmark::Shutdown();
  return 0;
}
