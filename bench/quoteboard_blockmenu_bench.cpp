// The block menu of a page: all 20 sections of 15 blocks of block.def built as popups, plus
// the look-up of the last block's id, against the least any reader of the file does: read
// it once and split it into lines. Counter "vs_read_split" (goal at most 5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <evalcore/records.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "file_baseline.h"
#include "PublicData.h"
#include "kr/paths.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

constexpr int kSections = 20;
constexpr int kKeys = 15;
constexpr UINT kFirstUserBlock = 26280;

CString MakeBlockDef() {
  std::string text;
  for (int s = 0; s < kSections; ++s) {
    char line[64];
    std::snprintf(line, sizeof line, "[行业分类%02d]\r\n", s);
    text += line;
    for (int k = 0; k < kKeys; ++k) {
      std::snprintf(line, sizeof line, "板块%02d%02d=%d\r\n", s, k, k);
      text += line;
    }
  }
  const CString path = CKqFilePath::GetPath(0) + "block.def";
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(text.data(), (UINT)text.size());
  f.Close();
  // The shipped report tabs, where a block's market class is looked up.
  const std::string tabs = "[1000]\r\n上证A股=82;8100;1101\r\n深证A股=82;8100;1201\r\n自选板块=82;300;1101;;40\r\n";
  CFile t(CKqFilePath::GetPath(4) + "ReportTab.ini", CFile::modeCreate | CFile::modeWrite);
  t.Write(tabs.data(), (UINT)tabs.size());
  t.Close();
  // Installed long before it is read: a file changed a moment ago is parsed on every read.
  std::string native;
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  if (!kr::ResolvePath(path, &native, nullptr) || utimensat(AT_FDCWD, native.c_str(), times, 0) != 0)
    std::fprintf(stderr, "block.def could not be dated back\n");
  return path;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The menu of every section and the look-up of the last block's id.
bool MenuAndLookUp() {
  const UINT last = kFirstUserBlock + kSections * kKeys - 1;
  CMenu menu;
  menu.CreatePopupMenu();
  CViewCutPage::MenuList subs;
  CViewCutPage::CreateBlockMenu(nullptr, &menu, kFirstUserBlock, &subs, 0xF2, nullptr, 0, nullptr);
  PageViewInfo info;
  CViewCutPage::CreateBlockMenu(&info, nullptr, last, nullptr, 0xF2, nullptr, 0, nullptr);
  benchmark::DoNotOptimize(info.m_szBlockName[0]);
  for (INT_PTR i = 0; i < subs.GetSize(); ++i) delete subs[i];
  return subs.GetSize() == kSections && info.GetBlockName() == "板块1914";
}

// Both in every round, so a busy machine weighs on the two alike: "vs_read_split" is the
// menu's thread time over the plain read's.
void BM_BlockMenuAgainstOneRead(benchmark::State& state) {
  const CString path = MakeBlockDef();
  double work = 0, base = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    if (!MenuAndLookUp()) {
      state.SkipWithError("the menu or the last block is wrong");
      break;
    }
    work += ThreadSeconds() - t0;
    t0 = ThreadSeconds();
    ReadAndSplitLines(path);
    base += ThreadSeconds() - t0;
  }
  state.counters["vs_read_split"] = base > 0 ? work / base : 0;
}

BENCHMARK(BM_BlockMenuAgainstOneRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // block.def goes to a private program folder, never into a real client's.
  char root[] = "/tmp/quoteboard_blockmenu_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
