// The analysis reports' local sort: 3,000 result rows ordered by a computed number, against
// std::sort of the same values as doubles (goal: at most 3). The order of one column turned
// sorts the keys the last sort kept; a sort by the other column than the last reads every
// row's cell again (printed beside it, as "vs_sort_other_column").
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
constexpr int kColumn = 11525, kOtherColumn = 11526;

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
      ZetOneRowData* row = report.AddRow(stocks.back().get());
      row->Item(kColumn)->SetNumber(v);
      row->Item(kOtherColumn)->SetNumber(-v / 3);
    }
  }
};

double g_sortNs = 0, g_reportNs = 0, g_otherNs = 0;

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

// Each sort by the other column than the last: no kept key serves it.
void BM_ReportLocalSortOtherColumn(benchmark::State& state) {
  static Rows rows;
  bool other = false;
  for (auto _ : state) {
    other = !other;
    rows.report.SortByColumn(other ? kOtherColumn : kColumn);
    benchmark::DoNotOptimize(rows.report.m_ayStock.GetData());
  }
}

BENCHMARK(BM_StdSortOfTheValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportLocalSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportLocalSortOtherColumn)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.benchmark_name() == "BM_StdSortOfTheValues") g_sortNs = r.GetAdjustedRealTime();
      if (r.benchmark_name() == "BM_ReportLocalSort") g_reportNs = r.GetAdjustedRealTime();
      if (r.benchmark_name() == "BM_ReportLocalSortOtherColumn") g_otherNs = r.GetAdjustedRealTime();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_sortNs > 0) {
    std::printf("vs_sort: %.2f (goal: at most 3)\n", g_reportNs / g_sortNs);
    std::printf("vs_sort_other_column: %.2f\n", g_otherNs / g_sortNs);
  }
  benchmark::Shutdown();
  return 0;
}
