// The dockable tool bar's sizing against one wrapping pass: a 40-button bar docked upright
// measured as its dock bar asks (the platform's fixed layout, wrapping at every button), and
// the same bar fitted to a height (the bisection over widths, a wrap and a measure at each
// step), each against one WrapToolBar + CalcSize at one width. Goal: within 20 x, so the
// search stays a few passes over records the bar reads once.
#include <benchmark/benchmark.h>

#include <afxwin.h>
#include <afxext.h>

#include <vector>

#include "bars/toolbar/ToolBarEx.h"
#include "ratio_reporter.h"

namespace {

constexpr int kButtons = 40;

struct Bench {
  CFrameWnd* frame = nullptr;
  CToolBarEx bar;
  Bench() {
    frame = new CFrameWnd;
    frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480));
    bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC, CRect(0, 0, 0, 0));
    std::vector<UINT> ids;
    for (int i = 0; i < kButtons; ++i) {
      if (i && i % 8 == 0) ids.push_back(ID_SEPARATOR);
      ids.push_back(40001 + (UINT)i);
    }
    bar.SetButtons(ids.data(), (int)ids.size());
    // Labels of different lengths, so that the buttons differ in width.
    for (int i = 0; i < bar.GetCount(); ++i) {
      CString text;
      text.Format("按钮%d%s", i, i % 3 ? "" : "长");
      bar.SetButtonText(i, text);
    }
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
  }
};

Bench& The() {
  static Bench* b = new Bench;
  return *b;
}

void BM_WrapAndMeasure(benchmark::State& state) {
  CToolBarEx& bar = The().bar;
  std::vector<TBBUTTON> data((size_t)bar.GetCount());
  for (int i = 0; i < bar.GetCount(); ++i) bar.GetButtonRecord(i, &data[(size_t)i]);
  for (auto _ : state) {
    bar.WrapToolBar(data.data(), (int)data.size(), 100, LM_VERTDOCK);
    benchmark::DoNotOptimize(bar.CalcSize(data.data(), (int)data.size(), LM_VERTDOCK));
  }
}

void BM_DockedUpright(benchmark::State& state) {
  CToolBarEx& bar = The().bar;
  for (auto _ : state) benchmark::DoNotOptimize(bar.CalcDynamicLayout(-1, LM_VERTDOCK));
}

void BM_FittedToAHeight(benchmark::State& state) {
  CToolBarEx& bar = The().bar;
  for (auto _ : state) benchmark::DoNotOptimize(bar.CalcDynamicLayout(400, LM_LENGTHY));
}

BENCHMARK(BM_WrapAndMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DockedUpright)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FittedToAHeight)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("a 40-button tool bar docked upright", "BM_DockedUpright", "BM_WrapAndMeasure", 20);
  reporter.PrintRatio("the same bar fitted to a height (the bisection)", "BM_FittedToAHeight", "BM_WrapAndMeasure", 20);
  benchmark::Shutdown();
  return 0;
}
