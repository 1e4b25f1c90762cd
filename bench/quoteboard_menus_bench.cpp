// The information menu's builder over a 500-item "InfoTree.ini" (ten pop-ups of fifty
// items, every item recorded for its command) against one parse of the same file (goal at
// most 3).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstdio>
#include <string>

#include "frame/info/InfoItems.h"
#include "frame/menus/MenuBuilders.h"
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

int CountItems(CMenu* menu) {
  int n = 0;
  for (int i = 0; i < (int)menu->GetMenuItemCount(); ++i) {
    if (CMenu* sub = menu->GetSubMenu(i))
      n += CountItems(sub);
    else if (menu->GetMenuItemID(i) > kr::quote::menus::kInfoEntries)
      ++n;
  }
  return n;
}

void BM_BuildInfoMenu(benchmark::State& state) {
  MakeInfoTree();
  for (auto _ : state) {
    // The menu as it opens: the placeholder alone, the walk at it.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kr::quote::menus::kInfoEntries, "资讯");
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nID = kr::quote::menus::kInfoEntries;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
    kr::quote::menus::BuildInfoEntries(&ui);
    state.PauseTiming();
    // The count and the menu's end are not the builder's work.
    if (CountItems(&menu) != kItems) state.SkipWithError("items lost");
    menu.DestroyMenu();
    state.ResumeTiming();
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

BENCHMARK(BM_BuildInfoMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The file goes to a private program folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_menus_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the information menu of 500 items", "BM_BuildInfoMenu", "BM_ParseOnce", 3);
  benchmark::Shutdown();
  return 0;
}
