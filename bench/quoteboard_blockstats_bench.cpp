// A selection's start over the whole market: CollectBlockStocks over 200 blocks of 250
// stocks drawn from 50,000, against inserting the same codes into a hash set. Counter
// "vs_hash_set" (goal at most 2): collecting must cost little beyond finding each code once.
#include <benchmark/benchmark.h>

#include <BlockRecords.h>
#include <evalcore/records.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <unordered_set>
#include <vector>

#include "KqBaseMainFrame.h"
#include "MarketRecords.h"
#include "frame/host/BlockStocks.h"

namespace {

// 200 x 250 makes 50,000 draws with repeats, so only about 63% of the stocks, some 31,600, turn up
// at least once.
constexpr int kStocks = 50000, kBlocks = 200, kPerBlock = 250;

// The members of "B<n>" are block n's, handed out as the page frame hands a block's.
class BlockSource : public CKqBaseMainFrame {
 public:
  // The pointers are borrowed from the benchmark's stocks vector, which must not be resized while
  // they are in use.
  std::vector<std::vector<StockUserInfo*>> blocks;
  const StockUserInfo* GetStockUserInfo(PageViewInfo* info, int& count, CArray<StockUserInfo*, StockUserInfo*>* list,
                                        int*) override {
    // Skips the leading "B", so "B17" gives 17. The index is not checked: names must match the
    // "B%d" made below and stay under the number of blocks.
    const int n = std::atoi(info->m_szBlockName + 1);
    const auto& members = blocks[(size_t)n];
    list->SetSize((INT_PTR)members.size());
    std::memcpy(list->GetData(), members.data(), members.size() * sizeof(StockUserInfo*));
    count = (int)members.size();
    return nullptr;
  }
};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void BM_CollectAgainstHashSet(benchmark::State& state) {
  std::vector<StockUserInfo> stocks((size_t)kStocks);
  for (int i = 0; i < kStocks; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", i);
    // Odd indices get 0x1101 and even ones 0x1201, but every code is unique, so counting codes
    // alone counts stocks.
    stocks[(size_t)i].m_stockCode.m_marketType = (short)(i % 2 ? 0x1101 : 0x1201);
    std::memcpy(stocks[(size_t)i].m_stockCode.m_code, code, 6);
  }
  BlockSource source;
  // The fixed seed gives every repetition the same blocks.
  std::mt19937 draw(17);
  std::uniform_int_distribution<int> pick(0, kStocks - 1);
  source.blocks.resize(kBlocks);
  for (auto& block : source.blocks)
    for (int k = 0; k < kPerBlock; ++k) block.push_back(&stocks[(size_t)pick(draw)]);
  std::vector<StockArea> areas((size_t)kBlocks);
  CArray<StockArea*, StockArea*> range;
  for (int b = 0; b < kBlocks; ++b) {
    areas[(size_t)b].m_strText.Format("B%d", b);
    areas[(size_t)b].m_lData = -1;
    range.Add(&areas[(size_t)b]);
  }
  std::unordered_set<uint64_t> expected;
  for (const auto& block : source.blocks)
    for (StockUserInfo* s : block) {
      uint64_t key = 0;
      // Six code bytes go into a zeroed 8-byte key; the market type is left out.
      std::memcpy(&key, s->m_stockCode.m_code, 6);
      expected.insert(key);
    }

  double work = 0, base = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    CollectBlockStocks(&range, nullptr, &source);
    work += ThreadSeconds() - t0;
    // ayStock is static, so this also fails if a call adds to the previous iteration's result.
    // Only the number is compared, not which stocks were collected.
    if (StockArea::ayStock.GetSize() != (INT_PTR)expected.size()) {
      state.SkipWithError("the collected stocks are not the distinct codes");
      break;
    }
    t0 = ThreadSeconds();
    // Starts empty and unreserved in each iteration, so its growth is part of the baseline.
    std::unordered_set<uint64_t> set;
    for (const auto& block : source.blocks)
      for (StockUserInfo* s : block) {
        uint64_t key = 0;
        std::memcpy(&key, s->m_stockCode.m_code, 6);
        set.insert(key);
      }
    benchmark::DoNotOptimize(set.size());
    base += ThreadSeconds() - t0;
  }
  state.counters["vs_hash_set"] = base > 0 ? work / base : 0;
  // The static list outlives the local stocks, so it is emptied before they are destroyed.
  StockArea::ayStock.RemoveAll();
}
BENCHMARK(BM_CollectAgainstHashSet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
