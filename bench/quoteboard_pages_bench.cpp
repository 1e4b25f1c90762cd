// The page table's look-up of the page for a stock, key by key through the profile
// functions, against the least any reader of the file does: read it once and split it into
// lines. The stock matches only the last of 500 pages, so every page is read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <evalcore/records.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "private_home.h"
#include "ratio_reporter.h"
#include "KqFilePath.h"
#include "file_baseline.h"
#include "kr/paths.h"
#include "pages/table/KqPageInfoSetting.h"

namespace {

constexpr int kPages = 500;

// 500 user pages as the installation prepares them; only the last one opens 600500.
CString MakeTable() {
  std::string text;
  for (int i = 0; i < kPages; ++i) {
    char section[512];
    std::snprintf(section, sizeof section,
                  "[用户页面%03d]\r\n快键=YH%03d\r\n描述=第%d个页面\r\n页面ID=26201\r\n不可覆盖=0\r\n"
                  "固定分类页签名称=\r\n不允许改变窗口大小=1\r\n打开类型=36864\r\n打开代码=%06d\r\n所属组别=1\r\n"
                  "适用风格=65535\r\n",
                  i, i, i, i == kPages - 1 ? 600500 : 100000 + i);
    text += section;
  }
  const CString path = CKqFilePath::GetPath(5) + "页面设置.cfg";
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(text.data(), (UINT)text.size());
  f.Close();
  // A table prepared long before it is read, as an installation's is: a file changed a
  // moment ago is parsed again on every read, since it could still change unseen.
  std::string native;
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  if (!kr::ResolvePath(path, &native, nullptr) || utimensat(AT_FDCWD, native.c_str(), times, 0) != 0)
    std::fprintf(stderr, "the page table could not be dated back\n");
  return path;
}

void BM_FindPageForStock(benchmark::State& state) {
  MakeTable();
  CKqPageInfoSetting table;
  KqCurKeyInfo stock;
  stock.m_nMarket = 0x1101;
  std::memcpy(stock.m_szCode, "600500", 6);
  PageDefine result;
  for (auto _ : state) benchmark::DoNotOptimize(table.FindPageForStock(&stock, &result));
  if (table.FindPageForStock(&stock, &result) != 1 || result.m_strName != "用户页面499")
    state.SkipWithError("the last page was not found");
}

void BM_ReadAndSplitTableOnce(benchmark::State& state) {
  const CString path = MakeTable();
  for (auto _ : state) ReadAndSplitLines(path);
}

BENCHMARK(BM_FindPageForStock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndSplitTableOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The page table goes to a private program folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_pages_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the page for a stock, last of 500", "BM_FindPageForStock", "BM_ReadAndSplitTableOnce", 50);
  benchmark::Shutdown();
  return 0;
}
