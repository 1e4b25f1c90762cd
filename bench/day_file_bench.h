// What the benchmarks of the engine's runs over day files share: each run's wall time kept for
// the figures printed after the run, and the files read once beforehand, so that every run
// finds them in the system's cache.
#pragma once

#include <benchmark/benchmark.h>

#include <afx.h>

#include <MarketRecords.h>
#include <datavault/KqDisk.h>

#include <map>
#include <string>
#include <vector>

namespace krbench {

class WallReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) wall[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> wall;
};

inline void WarmDayFiles(const std::vector<StockUserInfo*>& stocks, const std::string& folder) {
  for (StockUserInfo* s : stocks) {
    CArray<StockDay, StockDay&> days;
    CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, folder.c_str()), days);
  }
}

}  // namespace krbench
