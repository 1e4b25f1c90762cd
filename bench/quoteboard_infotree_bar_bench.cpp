// The information-tree bar's menu (LoadInfoTree) over an "InfoTree.ini" of 200 sections x 20
// keys against reading the same sections and keys with the profile functions alone (goal at
// most 3): the tree's folders, items and their records are what the bar adds.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstdio>
#include <string>

#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "app/KqControlApp.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "info/tree/NewsTreeCtrl.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

constexpr int kSections = 200;
constexpr int kKeys = 20;
CDlgToolBarInfoTree* g_bar = nullptr;

CString MenuPath() { return CKqFilePath::GetPath(4) + "InfoTree.ini"; }

void MakeInfoTree() {
  std::string text;
  char line[160];
  for (int s = 0; s < kSections; ++s) {
    // Ten top folders of twenty sub-folders each.
    std::snprintf(line, sizeof line, "[资讯%02d-分类%02d]\r\n", s / 20, s % 20);
    text += line;
    for (int k = 0; k < kKeys; ++k) {
      std::snprintf(line, sizeof line, "条目%02d=标题%02d;%s\r\n", k, k, k % 2 ? "url" : "abc");
      text += line;
    }
  }
  CFile f(MenuPath(), CFile::modeCreate | CFile::modeWrite);
  f.Write(text.data(), (UINT)text.size());
  f.Close();
}

void BM_LoadInfoTree(benchmark::State& state) {
  for (auto _ : state) {
    g_bar->LoadInfoTree("InfoTree.ini");
    if (g_bar->m_pInfoTree->GetCount() < (UINT)(kSections * kKeys)) state.SkipWithError("items lost");
  }
}

void BM_ProfileReadsAlone(benchmark::State& state) {
  const CString path = MenuPath();
  for (auto _ : state) {
    int read = 0;
    CStringArray sections;
    CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, path);
    for (INT_PTR s = 0; s < sections.GetSize(); ++s) {
      CStringArray keys;
      CWriteReadStandardConfig::ReadConfigSectionEntry(sections[s], keys, path);
      for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        CString value;
        read += CWriteReadStandardConfig::ReadConfigString(sections[s], keys[k], value, path) ? 1 : 0;
      }
    }
    if (read != kSections * kKeys) state.SkipWithError("keys lost");
    benchmark::DoNotOptimize(read);
  }
}

BENCHMARK(BM_LoadInfoTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileReadsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The file goes to a private program folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_infotree_bar_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  CKqControlApp app;
  auto* main = new CMDIFrameWnd;
  if (!main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700))) return 1;
  app.m_pMainWnd = main;
  main->EnableDocking(CBRS_ALIGN_ANY);
  MakeInfoTree();
  CFrameBarMap map;
  g_bar = dynamic_cast<CDlgToolBarInfoTree*>(CreateFrameSideBars(&map, main, nullptr, kBarInfoTree));
  if (!g_bar || !g_bar->m_pInfoTree) return 1;
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the information menu of 200 x 20 items", "BM_LoadInfoTree", "BM_ProfileReadsAlone", 3);
  DestroyControlBarMap(&map, TRUE);
  main->DestroyWindow();
  app.m_pMainWnd = nullptr;
  benchmark::Shutdown();
  return 0;
}
