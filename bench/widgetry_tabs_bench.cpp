// A flat tab window of 100 tabs laid out (AdjustTabs) and painted, as after each tab added
// or scrolled, against drawing the same 100 labels alone in a font of the same kind (goal:
// at most 3 times). "vs_labels" is the ratio.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ZetTabWnd.h"

namespace {

double g_labelsSeconds = 0;

std::vector<CString> Labels() {
  std::vector<CString> labels;
  for (int i = 0; i < 100; ++i) labels.push_back(CString(("板块" + std::to_string(i)).c_str()));
  return labels;
}

// A visible top-level window with the tab window over all of it.
struct Scene {
  CWnd frame;
  std::vector<std::unique_ptr<CWnd>> pages;  // outlive the tab window, which destroys them
  CZetTabWnd tabs;
  Scene() {
    frame.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 300, nullptr, nullptr);
    tabs.Create(CZetTabWnd::STYLE_FLAT, CRect(0, 0, 800, 300), &frame, 1);
    for (const CString& label : Labels()) {
      auto page = std::make_unique<CWnd>();
      page->CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, tabs.m_hWnd, nullptr);
      tabs.AddTab(page.get(), label);
      pages.push_back(std::move(page));
    }
  }
};

void BM_LabelsAlone(benchmark::State& state) {
  Scene scene;
  const std::vector<CString> labels = Labels();
  LOGFONT lf{};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lstrcpyA(lf.lfFaceName, "Arial");
  CFont font;
  font.CreateFontIndirect(&lf);
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    CClientDC dc(&scene.tabs);
    CFont* old = dc.SelectObject(&font);
    int x = 0;
    for (const CString& label : labels) {
      CRect r(x, 280, x + 60, 299);
      dc.DrawText(label, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      x += 60;
    }
    dc.SelectObject(old);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_labelsSeconds = seconds / (double)state.iterations();
}

void BM_FlatTabsLayoutAndPaint(benchmark::State& state) {
  Scene scene;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.tabs.AdjustTabs();
    scene.tabs.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (g_labelsSeconds > 0) state.counters["vs_labels"] = seconds / (double)state.iterations() / g_labelsSeconds;
}

}  // namespace

BENCHMARK(BM_LabelsAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatTabsLayoutAndPaint)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
