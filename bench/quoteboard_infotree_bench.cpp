// The information items of a 500-item "InfoTree.ini": finding the last item by counting, as
// a menu command without its menu's record does, against one parse of the same file (goal
// at most 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "KqFilePath.h"
#include "frame/info/InfoItems.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

constexpr int kItems = 500;

void MakeInfoTree() {
  std::string text;
  char line[160];
  for (int i = 0; i < kItems; ++i) {
    if (i % 50 == 0) {
      std::snprintf(line, sizeof line, "[资讯分组%02d]\r\n", i / 50);
      text += line;
    }
    std::snprintf(line, sizeof line, "信息项目%03d=https://info.example/item%03d?user=%%%%USER;url\r\n", i, i);
    text += line;
  }
  CFile f(kr::quote::info::InfoTreePath(), CFile::modeCreate | CFile::modeWrite);
  f.Write(text.data(), (UINT)text.size());
  f.Close();
}

void BM_FindLastItem(benchmark::State& state) {
  MakeInfoTree();
  for (auto _ : state) {
    CString key, section;
    const CString value = kr::quote::info::FindIniValue("InfoTree.ini", kItems - 1, &key, &section, nullptr);
    if (key != "信息项目499") state.SkipWithError("last item not found");
    benchmark::DoNotOptimize(value);
  }
}

void BM_ParseOnce(benchmark::State& state) {
  MakeInfoTree();
  for (auto _ : state) {
    auto entries = kr::quote::info::ReadIniEntries(kr::quote::info::InfoTreePath());
    if (entries.size() != (size_t)kItems) state.SkipWithError("items lost");
    benchmark::DoNotOptimize(entries);
  }
}

BENCHMARK(BM_FindLastItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The file goes to a private program folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_infotree_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the last of 500 information items", "BM_FindLastItem", "BM_ParseOnce", 3);
  benchmark::Shutdown();
  return 0;
}
