// Instrument tables: loading 30,000 instruments from market files, then a million mixed
// look-ups by code and by pinyin initials.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Pinyin.h"
#include "StockManager.h"

namespace {

constexpr int kMarkets = 5, kPerMarket = 6000, kLookups = 1000000;
// Each id with its low bit set becomes the type of its market's instruments: 0x1100 gives 0x1101.
const short kMarketIds[kMarkets] = {0x1100, 0x1200, 0x1300, 0x1500, 0x1600};

struct Key {
  std::string code, initials;
  short type;
};

// Filled by WriteMarketFiles and read by BM_MixedLookups, which takes a remainder by its size, so
// it must not be empty by then.
std::vector<Key>& Keys() {
  static std::vector<Key> keys;
  return keys;
}

// Advances the caller's state in place, wrapping modulo 2^32, so a given seed repeats the same
// sequence on every run.
uint32_t Next(uint32_t& s) { return s = s * 1103515245u + 12345u; }

// Writes the market files once: four-character names of GB2312 characters.
void WriteMarketFiles() {
  uint32_t seed = 7;
  for (int m = 0; m < kMarkets; ++m) {
    const short type = (short)(kMarketIds[m] | 1);
    std::vector<char> buf(CStockManager::MarketDataSize(1, kPerMarket));
    auto* desc = reinterpret_cast<CommBourseInfo*>(buf.data());
    StoreFixedText(desc->m_name, ("m" + std::to_string(m)).c_str(), 20);
    desc->m_marketType = (uint16_t)kMarketIds[m];
    desc->m_typeCount = 1;
    desc->m_date = 20240105;
    StockType& kind = desc->m_types[0];
    StoreFixedText(kind.m_typeName, "A", 20);
    kind.m_typeCode = type;
    kind.m_total = kPerMarket;
    kind.m_priceUnit = 1000;
    kind.m_periods[0] = {570, 690};
    kind.m_periods[1] = {780, 900};
    auto* recs = reinterpret_cast<StockInitInfo*>(buf.data() + 32 + 80 + 4);
    for (int i = 0; i < kPerMarket; ++i) {
      char code[7];
      // Market digit plus five-digit index, so codes never repeat across markets: m = 1, i = 42
      // gives "200042". Six digits and the terminator fill the buffer exactly.
      snprintf(code, sizeof(code), "%d%05d", m + 1, i);
      char name[9];
      for (int c = 0; c < 4; ++c) {
        // Lead bytes run from 0xB0 to 0xD7 and trail bytes from 0xA1 to 0xFE.
        name[2 * c] = (char)(0xB0 + Next(seed) % 40);
        name[2 * c + 1] = (char)(0xA1 + Next(seed) % 94);
      }
      name[8] = '\0';
      StoreFixedText(recs[i].m_name, name, 16);
      recs[i].m_code.m_marketType = type;
      StoreFixedText(recs[i].m_code.m_code, code, 6);
      recs[i].m_prevClose = 1000 + i;
      char normal[32];
      NormalizeName(name, normal, sizeof(normal));
      char* block = nullptr;
      int count = 0, stride = 0;
      ExpandInitials(normal, &block, &count, &stride);
      // Keeps only the first string of the block, or an empty one when there is none. The key
      // copies it, so the block can be freed next.
      Keys().push_back({code, count > 0 ? block : "", type});
      FreeInitials(block);
    }
    CKqBourseInfo* market = nullptr;
    CStockManager::AddMarketData(reinterpret_cast<OneMarketData*>(buf.data()), kPerMarket, &market, nullptr, 1);
    CStockManager::SaveStockToFile(market);
  }
  // Drops the tables built here, so the benchmarks have to read them back from the files.
  CStockManager::FreeStock();
}

void BM_LoadMarketFiles(benchmark::State& state) {
  for (auto _ : state) {
    // Inside the timed loop: every pass loads into empty tables, and its time includes freeing the
    // previous ones.
    CStockManager::FreeStock();
    CStockManager::InitDataFile("");
  }
  int total = CKqBourseInfo::GetAllStock(nullptr, 0);
  if (total != kMarkets * kPerMarket) state.SkipWithError("instruments missing");
  state.counters["instruments"] = total;
  // An inverted rate is seconds per instrument: 30,000 loaded in 30 ms shows as 1 us.
  state.counters["per_instrument"] =
      benchmark::Counter((double)total * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixedLookups(benchmark::State& state) {
  // Loads its own tables outside the timing, so the case also works when a filter leaves the load
  // benchmark out.
  CStockManager::FreeStock();
  CStockManager::InitDataFile("");
  const std::vector<Key>& keys = Keys();
  long found = 0;
  for (auto _ : state) {
    // Reseeding makes each pass look up the same keys in the same order.
    uint32_t seed = 11;
    for (int i = 0; i < kLookups; ++i) {
      const Key& k = keys[Next(seed) % keys.size()];
      const StockUserInfo* rec = (i & 1) ? CStockManager::GetStockUserInfo(k.initials.c_str(), k.type, 4, 0)
                                         : CStockManager::GetStockUserInfo(k.code.c_str(), k.type, 1, 0);
      found += rec != nullptr;
    }
  }
  benchmark::DoNotOptimize(found);
  state.counters["found"] = (double)found / state.iterations();
  state.counters["per_lookup"] = benchmark::Counter((double)kLookups * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadMarketFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedLookups)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Market files go to a private folder, never into a real client's.
  char root[] = "/tmp/sysbench_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  // Must be set before the market files are written.
  setenv("KR_HOME", root, 1);
  WriteMarketFiles();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CStockManager::FreeStock();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
