// The block dialogs' two heavy reads. The combination's intersection of two blocks of 3,000
// members each, read from their files, against std::set_intersection of the same keys read
// from the same files and sorted (counter "vs_set_intersection", goal at most 3). The search
// of the blocks holding a stock ("所属板块") over 500 files of 200 members against reading
// the same files whole (counter "vs_reading", goal at most 1.5).
#include <benchmark/benchmark.h>

#include <afx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/tests/market_fixture.h"
#include "KqBlock.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "dialogs/blocks/BlockCalDlg.h"

namespace {

// Codes run from 600000 to 605999. The index ranges used below have to stay inside this: the
// largest file start is 5799, whose last member is index 5998.
constexpr int kStocks = 6000;
constexpr int kMembers = 3000;
constexpr int kFiles = 500;
constexpr int kFileMembers = 200;

double ThreadSeconds() {
  // Processor time of this thread only, so time spent waiting for the disk or for other processes
  // is in neither side of the ratios.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// i must stay below 400000 for the code to keep six digits. The code is copied without its
// terminator, and c{} leaves whatever is not written at zero.
CodeInfo CodeOf(int i) {
  CodeInfo c{};
  c.m_marketType = 0x1101;
  char text[8];
  std::snprintf(text, sizeof text, "%06d", 600000 + i);
  std::memcpy(c.m_code, text, 6);
  return c;
}

void MakeMarket() {
  static bool made = false;
  // Both benchmarks call this and each repetition runs its benchmark function again, so the flag
  // keeps the market from being added twice.
  if (made) return;
  made = true;
  std::vector<sysbench_test::Instrument> records;
  // Sized before the loop because the records keep c_str() pointers into these strings; growing
  // the vector would move them and leave the pointers dangling.
  std::vector<std::string> codes(kStocks);
  for (int i = 0; i < kStocks; ++i) {
    codes[i] = CodeOf(i).GetCode().GetString();
    records.push_back({0x1101, codes[i].c_str(), "股票"});
  }
  sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股"}}, records);
}

// Members first..first+count-1, every seventh swapped with its neighbour so that no file
// is in code order.
std::vector<CodeInfo> Members(int first, int count) {
  std::vector<CodeInfo> keys;
  for (int i = 0; i < count; ++i) keys.push_back(CodeOf(first + i));
  for (size_t i = 0; i + 1 < keys.size(); i += 7) std::swap(keys[i], keys[i + 1]);
  return keys;
}

// Treats each 8-byte member as one integer. That order need not be code order; set_intersection
// only needs both lists sorted the same way. An empty block gives an empty vector.
std::vector<uint64_t> SortedKeys(const char* name) {
  CZetAllocBuffer buffer;
  const int n = ReadBlock(buffer, const_cast<char*>(name));
  std::vector<uint64_t> keys((size_t)n);
  if (n > 0) std::memcpy(keys.data(), ::GlobalLock(buffer.m_hMem), (size_t)n * 8);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void BM_IntersectionAgainstSetIntersection(benchmark::State& state) {
  MakeMarket();
  kr::sysbench::WriteBlockMembers("one", Members(0, kMembers));
  // Block "one" holds indices 0 to 2999 and "two" 1500 to 4499, so they share 1500 to 2999, which
  // is the kMembers / 2 checked below.
  kr::sysbench::WriteBlockMembers("two", Members(kMembers / 2, kMembers));
  double work = 0, base = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    kr::quote::blocks::StockList out;
    kr::quote::blocks::CombineBlocks("one", "two", kr::quote::blocks::BlockOperation::Intersection, out);
    work += ThreadSeconds() - t0;
    if (out.GetSize() != kMembers / 2) {
      state.SkipWithError("the intersection is wrong");
      break;
    }
    t0 = ThreadSeconds();
    // The baseline reads and sorts both files again in every iteration, since the combination it
    // is measured against also starts from the files.
    const std::vector<uint64_t> a = SortedKeys("one"), b = SortedKeys("two");
    std::vector<uint64_t> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    benchmark::DoNotOptimize(both.data());
    base += ThreadSeconds() - t0;
  }
  state.counters["vs_set_intersection"] = base > 0 ? work / base : 0;
}

void ReadAll(const CStringArray& paths) {
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    CFile f(paths[i], CFile::modeRead);
    std::string data((size_t)f.GetLength(), '\0');
    f.Read(data.data(), (UINT)data.size());
    f.Close();
    benchmark::DoNotOptimize(data.data());
  }
}

void BM_BlocksOfAStockAgainstReading(benchmark::State& state) {
  MakeMarket();
  CStringArray paths;
  for (int f = 0; f < kFiles; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "块%03d", f);
    // Starts move on by 37 and wrap at 5800: f = 76 covers indices 2812 to 3011, and f = 157
    // starts at 9. Stock 603000 is index 3000, so 16 of the 500 files hold it.
    kr::sysbench::WriteBlockMembers(name, Members((f * 37) % (kStocks - kFileMembers), kFileMembers));
    // ReadAll opens these paths, so folder and suffix must match where WriteBlockMembers puts a
    // block.
    paths.Add(CKqFilePath::GetPath(0) + name + ".blk");
  }
  const StockUserInfo* stock = CStockManager::GetStockUserInfo("603000", 0x1101, 1, 0);
  if (!stock) {
    state.SkipWithError("no stock");
    return;
  }
  double work = 0, base = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    CStringArray names;
    GetZetPublicData()->StockInBlockList(stock, names, "");
    work += ThreadSeconds() - t0;
    benchmark::DoNotOptimize(names.GetData());
    t0 = ThreadSeconds();
    ReadAll(paths);
    base += ThreadSeconds() - t0;
  }
  state.counters["vs_reading"] = base > 0 ? work / base : 0;
}

BENCHMARK(BM_IntersectionAgainstSetIntersection)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BlocksOfAStockAgainstReading)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The block files go to a private program folder, never into a real client's.
  char root[] = "/tmp/quoteboard_blocks_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  // Must come before the benchmarks run, because they write their block files as they start.
  setenv("KR_HOME", root, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // The error_code overload does not throw, so a failed removal leaves the exit code at 0.
  std::filesystem::remove_all(root, ec);
  return 0;
}
