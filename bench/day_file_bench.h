// What the benchmarks of the engine's runs over day files share: each run's wall time kept for
// the figures printed after the run, and the files read once beforehand, so that every run
// finds them in the system's cache.
#pragma once

#include <benchmark/benchmark.h>

#include <afx.h>

#include <MarketRecords.h>
#include <datavault/KqDisk.h>
#include <evalcore/core.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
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
  // The median of a benchmark's repetitions (its only time when it has none), 0 when it
  // did not run.
  double Median(const std::string& benchmark) const {
    const std::string prefix = benchmark + "/";
    double only = 0;
    for (const auto& [name, ms] : wall) {
      if (name.rfind(prefix, 0) != 0) continue;
      if (name.ends_with("_median")) return ms;
      if (name.find("repeats:") == std::string::npos) only = ms;
    }
    return only;
  }
};

inline void WarmDayFiles(const std::vector<StockUserInfo*>& stocks, const std::string& folder) {
  for (StockUserInfo* s : stocks) {
    CArray<StockDay, StockDay&> days;
    CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, folder.c_str()), days);
  }
}

// The calendar day after date (yyyymmdd; February has 29 days every year).
inline int NextDay(int date) {
  int y = date / 10000, m = date / 100 % 100, d = date % 100;
  static const int len[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (++d > len[m - 1]) d = 1, ++m;
  if (m > 12) m = 1, ++y;
  return y * 10000 + m * 100 + d;
}

// A stock of market 0x1101 with code s written as six digits.
inline StockUserInfo* NewStock(int s) {
  auto* stock = new StockUserInfo;
  stock->m_stockCode.m_marketType = 0x1101;
  char code[8];
  std::snprintf(code, sizeof code, "%06d", s);
  StoreFixedText(stock->m_stockCode.m_code, code, 6);
  return stock;
}

// count day bars of a random walk from price (steps drawn by step from rng), prices in
// thousandths, the day of bar b given by dateOf(b); high and low spread apart by spread.
inline std::vector<StockDay> WalkDays(std::mt19937& rng, std::normal_distribution<double>& step, double price,
                                      int count, const std::function<int(int)>& dateOf, int32_t spread = 0) {
  std::vector<StockDay> days((size_t)count);
  for (int b = 0; b < count; ++b) {
    StockDay& d = days[(size_t)b];
    std::memset(&d, 0, sizeof d);
    d.m_lDate = dateOf(b);
    d.m_lOpenPrice = (int32_t)(price * 1000);
    price *= 1 + step(rng);
    d.m_lClosePrice = (int32_t)(price * 1000);
    d.m_lMaxPrice = std::max(d.m_lOpenPrice, d.m_lClosePrice) + spread;
    d.m_lMinPrice = std::min(d.m_lOpenPrice, d.m_lClosePrice) - spread;
    d.m_lTotal = 10000;
  }
  return days;
}

// The same bars in memory, prices divided by unit.
inline kr::eval::Bars BarsOf(const std::vector<StockDay>& days, double unit = 1) {
  kr::eval::Bars bars;
  bars.Resize(days.size());
  for (size_t b = 0; b < days.size(); ++b) {
    const StockDay& d = days[b];
    bars.date[b] = d.m_lDate;
    bars.open[b] = d.m_lOpenPrice / unit;
    bars.close[b] = d.m_lClosePrice / unit;
    bars.high[b] = d.m_lMaxPrice / unit;
    bars.low[b] = d.m_lMinPrice / unit;
    bars.vol[b] = d.m_lTotal;
  }
  return bars;
}

// The stock's day file in folder, named as the runs look for it (market word, then code).
inline void WriteDayFile(const std::filesystem::path& folder, const StockUserInfo& stock,
                         const std::vector<StockDay>& days) {
  char name[32];
  std::snprintf(name, sizeof name, "%04X%.6s.day", (unsigned)(uint16_t)stock.m_stockCode.m_marketType,
                stock.m_stockCode.m_code);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(days.data()), (std::streamsize)(days.size() * sizeof(StockDay)));
}

}  // namespace krbench
