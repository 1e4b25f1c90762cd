// The information data browser and its search. A fill of 10,000 server items (rows made,
// sorted newest first) and a header sort of them against std::sort of the same 63-byte
// keys (goal at most 5 each); the search of 1,000 kept index files of 1,000 records by a
// key that no title holds against reading the same files whole (goal at most 1.5).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "info/browser/BrowseRows.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "kr/paths.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

// Times the browser's fill and header sort on items held in memory, and the key search on index
// files on disk, each beside a plain baseline. MakeItems and MakeFiles prepare the data once,
// before the benchmarks run. Fill passes pointers to the shared items to the one dialog that
// Browser() hands out, and the sort baseline takes its keys from the same items. The search and
// the plain read go over the same folder, so file names and record counts must agree between them.
constexpr int kItems = 10000, kFiles = 1000, kRecords = 1000;
CWnd* g_parent = nullptr;
// Fill hands out pointers into this vector, so it must not be resized once the benchmarks have
// started.
std::vector<InfoIndex> g_items;

void MakeItems() {
  g_items.resize(kItems);
  for (int i = 0; i < kItems; ++i) {
    InfoIndex& r = g_items[(size_t)i];
    std::memset(&r, 0, sizeof r);
    // 7919 shares no factor with 60000, so all 10,000 values differ and arrive out of order:
    // 20200101 for i = 0, 20208020 for i = 1, 20215939 for i = 2.
    r.m_lDate = 20200101 + (i * 7919) % 60000;
    r.m_lTime = 90000 + (i * 31) % 60000;
    // 4099 shares no factor with 10000, so each number from 00000 to 09999 appears once, in mixed
    // order: 00000, 04099, 08198, 02297.
    std::snprintf(r.m_szTitle, sizeof r.m_szTitle, "公告第%05d号：关于董事会决议的说明", (i * 4099) % kItems);
  }
}

CDlgKqInfoDataBrowse* Browser() {
  static CDlgKqInfoDataBrowse* b = nullptr;
  if (!b) {
    // The result of new is not kept: b is expected to be set through the address passed to the
    // constructor.
    new CDlgKqInfoDataBrowse(g_parent, &b, nullptr, 10034);
  }
  return b;
}

void Fill() {
  CArray<InfoIndex*, InfoIndex*> list;
  for (InfoIndex& r : g_items) list.Add(&r);
  Browser()->FillInfoList("%s公告", nullptr, nullptr, nullptr, &list, "公告", "资讯", "公告", "InfoTree.ini", nullptr, 0,
                          0);
}

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    Fill();
    // The count must be the same after every pass, so this also catches a fill that adds to the
    // earlier rows: the second pass would then show 20,000.
    if (Browser()->GetList().GetItemCount() != kItems) state.SkipWithError("rows lost");
  }
}

void BM_HeaderSort(benchmark::State& state) {
  // Filled once outside the timed loop, so only the clicks are measured.
  Fill();
  for (auto _ : state) Browser()->OnHeaderClick(0);
}

void BM_StdSortOfTheKeys(benchmark::State& state) {
  std::vector<std::string> keys;
  for (const InfoIndex& r : g_items) keys.emplace_back((LPCSTR)kr::quote::info::browse::SortKey(
                                          kr::quote::info::browse::ServerRowText(r), 0));
  for (auto _ : state) {
    // Each pass needs a fresh copy, otherwise all but the first would sort keys already in order.
    // The copying is part of the measured time.
    std::vector<std::string> copy = keys;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

// Ends in a backslash because callers append file names directly.
CString Folder() { return CKqFilePath::GetPath(10) + "bench\\"; }

void MakeFiles() {
  CKqTools::CreatPath(Folder());
  std::string bytes(sizeof(InfoIndex) * kRecords, '\0');
  for (int k = 0; k < kRecords; ++k) {
    auto* r = reinterpret_cast<InfoIndex*>(&bytes[sizeof(InfoIndex) * (size_t)k]);
    r->m_lDate = 20260101 + k % 28;
    std::snprintf(r->m_szTitle, sizeof r->m_szTitle, "年度报告第%04d号摘要与说明", k);
  }
  // Every file gets the same bytes; only the name differs, 0000.idx to 0999.idx.
  // BM_ReadTheFilesAlone rebuilds these names, and the search is given the same ".idx".
  for (int f = 0; f < kFiles; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.idx", f);
    std::string native;
    kr::ResolvePath(Folder() + name, &native);
    kr::WriteFileAtomically(native, bytes);
  }
}

void BM_SearchKeptFiles(benchmark::State& state) {
  CStringArray keys;
  keys.Add("没有的词");
  // Stays 0 throughout, so the search is never told to stop early.
  std::atomic<long> stop{0};
  const CString result = ZetSearchPath() + "bench.fav";
  for (auto _ : state)
    if (FindKeyInIndex(Folder(), keys, 0, 0, "s", "k", "t.ini", result, ".idx", nullptr, stop) != 0)
      state.SkipWithError("a hit");
}

void BM_ReadTheFilesAlone(benchmark::State& state) {
  for (auto _ : state) {
    size_t total = 0;
    for (int f = 0; f < kFiles; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "%04d.idx", f);
      CFile file;
      // A file that does not open is passed over here, but the total then falls short and the
      // check after the loop reports it.
      if (!file.Open(Folder() + name, CFile::modeRead | CFile::shareDenyNone)) continue;
      std::vector<char> data((size_t)file.GetLength());
      total += file.Read(data.data(), (UINT)data.size());
    }
    if (total != (size_t)kFiles * kRecords * sizeof(InfoIndex)) state.SkipWithError("bytes lost");
  }
}

BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortOfTheKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeptFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTheFilesAlone)->Unit(benchmark::kMillisecond);

}  // namespace

// The private home comes first, since everything after it may write files. The main window must
// exist before the first Browser() call, which uses it as parent through g_parent.
int main(int argc, char** argv) {
  krbench::PrivateHome home("quoteboard_info_browser_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  CKqControlApp app;
  auto* main = new CMDIFrameWnd;
  if (!main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700))) return 1;
  app.m_pMainWnd = main;
  g_parent = main;
  MakeItems();
  MakeFiles();
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("a fill of 10,000 items", "BM_Fill", "BM_StdSortOfTheKeys", 5);
  reporter.PrintRatio("a header sort of 10,000 items", "BM_HeaderSort", "BM_StdSortOfTheKeys", 5);
  reporter.PrintRatio("a search of 1,000 files of 1,000 records", "BM_SearchKeptFiles", "BM_ReadTheFilesAlone", 1.5);
  if (CDlgKqInfoDataBrowse::s_pSingleton) CDlgKqInfoDataBrowse::s_pSingleton->DestroyWindow();
  if (Browser()) Browser()->DestroyWindow();
  main->DestroyWindow();
  // A CMDIFrameWnd deletes itself when its window is destroyed, so there is no delete, and the app
  // must not keep the dead pointer.
  app.m_pMainWnd = nullptr;
  benchmark::Shutdown();
  return 0;
}
