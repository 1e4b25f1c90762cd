// The K-line figure of 2,000 bars at 1920 x 1080 painted with 200 drawn lines of all the
// tools over it, against the same figure without lines (goal: at most 1.5 times).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "DrawTools.h"
#include "KqBaseDC.h"
#include "chart_bench.h"
#include "chart_raster.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kBars = 2000, kLines = 200;

struct BenchView : krbench::ChartBenchView {
  BenchView() : ChartBenchView("DrawBench", kWidth, kHeight) {}
};

struct Page {
  BenchView view;
  std::vector<StockDay> days;
  AnalisysObjData data;
  std::unique_ptr<CDrawTechKLine> bare, drawn;

  Page() {
    // The lines' places draw on from where the bars' walk left off.
    krbench::BenchRandom random{777};
    auto next = [&random] { return random.Next(); };
    days = krbench::RandomWalkDays(kBars, random, 20150101);
    data.m_nDayCount = kBars;
    data.m_pDay = days.data();
    const CRect rect(0, 0, kWidth, kHeight);
    for (auto* slot : {&bare, &drawn}) {
      *slot = std::make_unique<CDrawTechKLine>(rect, CRect(0, 0, 0, 0), CString("KLINE"), 0, nullptr, nullptr);
      (*slot)->SetParent(&view);
      (*slot)->SetAnalisysData(&data);
      OnUpdateRecord load{0x0102, kBars, 0, days.data()};
      (*slot)->OnUpdate(&load, &view, 0);
    }
    // One paint lays the figure out, so the lines land on its bars.
    BenchRaster raster(kWidth, kHeight);
    Paint(*drawn, raster.dc());
    const CRect chart = drawn->GetChartRect();
    for (int i = 0; i < kLines; ++i) {
      const int id = DRAWLINE_FIRST + i % (DRAWLINE_LAST - DRAWLINE_FIRST + 1);
      const int x = chart.left + (int)(next() % (unsigned)std::max(1, chart.Width() - 200));
      const int y = chart.top + 100 + (int)(next() % (unsigned)std::max(1, chart.Height() - 200));
      CDrawLine* line = drawn->GetDrawLineObj(id, CRect(x, y, x + 40 + (int)(next() % 160), y - 80 + (int)(next() % 160)));
      line->SetToolID(id);
      line->SetParent(&view);
      drawn->m_lsDrawObj.AddTail(line);
      // The regression tools draw their fit, which a drag makes; made here, they fit now.
      if (auto* fit = dynamic_cast<CDrawLRecursiveLine*>(line)) fit->NewCalc();
    }
  }

  static void Paint(CDrawTechKLine& figure, CKqBaseDC* dc) {
    CRect rect(0, 0, kWidth, kHeight);
    figure.Draw(dc, rect);
  }
};

Page* g_page = nullptr;

void BM_KLineWithoutLines(benchmark::State& state) {
  BenchRaster raster(kWidth, kHeight);
  for (auto _ : state) {
    raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    Page::Paint(*g_page->bare, raster.dc());
  }
}

void BM_KLineWith200Lines(benchmark::State& state) {
  BenchRaster raster(kWidth, kHeight);
  for (auto _ : state) {
    raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    Page::Paint(*g_page->drawn, raster.dc());
  }
}

BENCHMARK(BM_KLineWithoutLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineWith200Lines)->Unit(benchmark::kMillisecond);

void PrintRatio(const krbench::WallTimeReporter& reporter) {
  // The medians of the repetitions; a run of one repetition has only its own time.
  auto ms = [&reporter](const char* name) {
    const double median = reporter.Ms(std::string(name) + "_median");
    return median > 0 ? median : reporter.Ms(name);
  };
  const double bare = ms("BM_KLineWithoutLines"), drawn = ms("BM_KLineWith200Lines");
  if (bare <= 0 || drawn <= 0) return;
  std::printf("200 drawn lines of all tools over the 2,000-bar figure: %.3f ms against %.3f ms; ratio %.2f "
              "(goal: at most 1.5)\n",
              drawn, bare, drawn / bare);
}

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("chartcraft_drawtools_bench");
  if (!home.ok()) return 1;
  InstallKLineAccess();
  {
    Page page;
    g_page = &page;
    std::printf("figure: %d bars; drawn lines: %d\n", page.drawn->GetDayCount(), (int)page.drawn->m_lsDrawObj.GetCount());
    // Both sides store pixels into an 8 MB raster, so their cost follows what the other
    // programs on the machine do with its caches and memory: nine turns each.
    krbench::InitializeInterleaved(&argc, &argv, 9);
    krbench::WallTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter);
    benchmark::Shutdown();
    g_page = nullptr;
  }
  return 0;
}
