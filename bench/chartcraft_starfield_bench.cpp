// A real-time push (0x0A01) of 500 quotes into a star field of 4,000 Shanghai stocks placed
// by percent change and price: the pushed stars are found by their codes, recomputed and put
// back in order by x. The baseline is one std::sort of the 4,000 star records by x (goal: the
// push within 3 times the sort).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../common/tests/market_fixture.h"
#include "AnalisysObjData.h"
#include "CutStarField.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "chart_bench.h"
#include "ratio_reporter.h"

namespace {

constexpr int kStars = 4000, kPushed = 500;
constexpr uint32_t kToday = 20250106;

std::string Code(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "%06d", 600000 + i);
  return text;
}

// The page with the market's stocks listed and one star each, placed by 涨幅% and 现价.
class Field : public CCutStarField {
 public:
  Field() {
    m_lXColumn = 10057;
    m_lYColumn = 10049;
    for (int i = 0; i < kStars; ++i) {
      const std::string code = Code(i);
      auto* s = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(code.c_str(), 0x1101, 1, 0));
      if (s != nullptr) m_stocks.Add(s);
    }
    HandleAnsDynamicData(nullptr, 0, 0, 0, 0);
  }
};

// A push of every eighth stock's quote, at one of two price levels.
std::string Push(int level) {
  std::string a(16, '\0');
  const uint16_t type = 0x0A01;
  std::memcpy(a.data(), &type, 2);
  const int32_t n = kPushed;
  a.append(reinterpret_cast<const char*>(&n), 4);
  for (int k = 0; k < kPushed; ++k) {
    const int i = k * (kStars / kPushed);
    CodeInfo code{};
    code.m_marketType = 0x1101;
    std::memcpy(code.m_code, Code(i).c_str(), 6);
    StockOtherData other{};
    KqStockRealTime q{};
    q.m_lNewPrice = 10000 + ((i * 7919 + level * 3001) % 2001) - 1000;  // +-10 % about 10.00
    q.m_lOpen = q.m_lMaxPrice = q.m_lMinPrice = q.m_lNewPrice;
    a.append(reinterpret_cast<const char*>(&code), 8);
    a.append(reinterpret_cast<const char*>(&other), sizeof other);
    a.append(reinterpret_cast<const char*>(&q), sizeof q);
  }
  return a;
}

void BM_StarFieldPush(benchmark::State& state) {
  Field field;
  const std::string pushes[2] = {Push(0), Push(1)};
  int k = 0;
  for (auto _ : state) {
    const std::string& p = pushes[k++ & 1];
    benchmark::DoNotOptimize(field.HandlePush(p.data(), (int)p.size()));
  }
  int n = 0;
  StarFieldItem* s = field.GetStarFieldItem(n);
  if (n != kStars || !std::is_sorted(s, s + n, [](const StarFieldItem& a, const StarFieldItem& b) { return a.X() < b.X(); }))
    state.SkipWithError("the stars are not all there in order");
}
BENCHMARK(BM_StarFieldPush);

void BM_SortStarRecords(benchmark::State& state) {
  std::vector<StarFieldItem> source(kStars);
  std::mt19937 random(7);
  for (StarFieldItem& s : source) s.m_xValue.m_dData = std::uniform_real_distribution<double>(-10, 10)(random);
  std::vector<StarFieldItem> work(kStars);
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), work.begin());
    std::sort(work.begin(), work.end(), [](const StarFieldItem& a, const StarFieldItem& b) { return a.X() < b.X(); });
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_SortStarRecords);

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("chartcraft_starfield_bench");
  if (!home.ok()) return 1;
  std::vector<std::string> codes;
  std::vector<sysbench_test::Instrument> stocks;
  codes.reserve(kStars);
  for (int i = 0; i < kStars; ++i) codes.push_back(Code(i));
  for (int i = 0; i < kStars; ++i) stocks.push_back({0x1101, codes[(size_t)i].c_str(), "A", 10000});
  if (sysbench_test::AddMarket(0x1100, kToday, {{0x1101, "A", 1000}}, stocks) == nullptr) return 1;
  {
    // A run over fewer stars would measure less: say what the page holds.
    Field field;
    int n = 0;
    field.GetStarFieldItem(n);
    std::printf("stars: %d, pushed a time: %d\n", n, kPushed);
    if (n != kStars) return 1;
  }
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("push of 500 into 4,000 stars", "BM_StarFieldPush", "BM_SortStarRecords", 3.0);
  benchmark::Shutdown();
  return 0;
}
