// The K-line figure as a page paints it, against the plainest paint of the same raster:
// the price figure of 2,000 bars (fit all) with a three-line MA formula overlaid, painted
// by Draw with grid, axes, title and explanation text (goal: under 16 ms); and one cursor
// move over it, the current point with the explanation redraw and the move-cost
// distribution calculated and painted (goal: under 8 ms). Both against one fill of the
// 1920 x 1080 raster in the same run.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "chart_bench.h"
#include "chart_raster.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kBars = 2000;

struct ChartRaster : BenchRaster {
  ChartRaster() : BenchRaster(kWidth, kHeight) {}
};

struct BenchView : krbench::ChartBenchView {
  BenchView() : ChartBenchView("KLineBench", kWidth, kHeight) {}
};

// A random-walk day series with volumes and amounts, and the page's data set over it.
struct Bars {
  std::vector<StockDay> days = krbench::RandomWalkDays(kBars, 12345, 20150101);
  AnalisysObjData data;

  Bars() {
    data.m_nDayCount = kBars;
    data.m_pDay = days.data();
  }
};

// The price figure and the MA figure over it, loaded as a page loads them.
struct Page {
  BenchView view;
  Bars bars;
  CKqDataSource source;
  std::unique_ptr<CDrawTechKLine> price;
  std::unique_ptr<CDrawTechKLine> lines;

  Page() {
    // The MA formula in the settings' formula store, where the indicator looks it up.
    CPublicData& settings = *GetZetPublicData();
    settings.InitExpress(nullptr);
    auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
    auto* ma = new CExpression(store);
    ma->SetName("BENCHMA");
    ma->SetExpressType(1);
    ma->ChangeExpression("MA1:MA(C,5);MA2:MA(C,10);MA3:MA(C,20);");
    store->AddExpress("BENCHMA", new CExpValue(ma));
    // The page hands the formula engine its bars; here the bench does.
    source.SetDay(bars.days.data(), kBars);
    SetJwDataSource(&source);
    const CRect rect(0, 0, kWidth, kHeight);
    const CRect margin(0, 0, 0, 0);
    price = std::make_unique<CDrawTechKLine>(rect, margin, CString("KLINE"), 0, nullptr, nullptr);
    lines = std::make_unique<CDrawTechKLine>(rect, margin, CString("BENCHMA"), 0, price.get(), nullptr);
    for (CDrawTechKLine* f : {price.get(), lines.get()}) {
      f->SetParent(&view);
      f->SetAnalisysData(&bars.data);
      OnUpdateRecord load{0x0102, kBars, 0, bars.days.data()};
      f->OnUpdate(&load, &view, 0);
    }
  }

  ~Page() { SetJwDataSource(nullptr); }

  void Paint(CKqBaseDC* dc) {
    CRect rect(0, 0, kWidth, kHeight);
    price->Draw(dc, rect);
    lines->Draw(dc, rect);
  }

  // One step of the cursor: the current point with its explanation, then the distribution
  // of the bar under it.
  void MoveCursor(CKqBaseDC* dc, int bar) {
    price->SetCurrentPoint(bar, &view, dc);
    lines->SetCurrentPoint(bar, &view, dc);
    price->DrawCurExplainText(dc);
    lines->DrawCurExplainText(dc);
    CGraphics* scale = price->GetLinear();
    if (scale == nullptr) return;
    scale->CalcMoveCost(&bars.data, config, 0, 0, bar);
    CRect panel(kWidth - 300, 0, kWidth, kHeight);
    scale->PaintMoveCost(config, params, panel, &bars.data, 0);
  }

  CGraphics::MoveCostConfig config{};
  CGraphics::MoveCostParamArray params;
};

Page* g_page = nullptr;

void BM_KLineFigureDraw(benchmark::State& state) {
  ChartRaster raster;
  for (auto _ : state) {
    raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    g_page->Paint(raster.dc());
  }
}

void BM_KLineCursorMove(benchmark::State& state) {
  ChartRaster raster;
  g_page->Paint(raster.dc());
  int bar = kBars / 2;
  for (auto _ : state) {
    g_page->MoveCursor(raster.dc(), bar);
    bar = bar + 1 < kBars ? bar + 1 : kBars / 2;
  }
}

void BM_FillRasterOnce(benchmark::State& state) {
  ChartRaster raster;
  for (auto _ : state) raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
}

// The figure drawn on a window of an X11 display, sent and presented (skipped without
// DISPLAY). The window is made once the display is there: the page's own was made headless.
void BM_KLineFigureDrawX11(benchmark::State& state) {
  if (!krbench::UseX11Display()) {
    state.SkipWithError("no X11 display (set DISPLAY)");
    return;
  }
  BenchView window;
  krbench::ShowBenchWindow(window);
  for (auto _ : state)
    krbench::RepaintWindow(window, nullptr, [](CKqBaseDC* dc) {
      dc->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
      g_page->Paint(dc);
    });
}

BENCHMARK(BM_KLineFigureDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineCursorMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRasterOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineFigureDrawX11)->Unit(benchmark::kMillisecond);  // last: it keeps its X11 connection

void PrintRatios(const krbench::WallTimeReporter& reporter) {
  std::printf("move-cost distribution made: %s\n", g_page->config.m_bValid ? "yes" : "no");
  const double fill = reporter.Ms("BM_FillRasterOnce");
  if (fill <= 0) return;
  std::printf("one fill of the raster: %.3f ms\n", fill);
  const struct {
    const char* name;
    const char* text;
    double goal;
  } rows[] = {
      {"BM_KLineFigureDraw", "2,000-bar price figure with a 3-line MA, drawn", 16},
      {"BM_KLineCursorMove", "one cursor move with the move cost", 8},
      {"BM_KLineFigureDrawX11", "the price figure drawn on X11, sent and presented", 16},
  };
  for (const auto& row : rows) {
    const double ms = reporter.Ms(row.name);
    if (ms <= 0) continue;
    std::printf("%s: %.3f ms (goal: under %.0f ms); ratio to the fill %.2f\n", row.text, ms, row.goal, ms / fill);
  }
}

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("chartcraft_kline_bench");
  if (!home.ok()) return 1;
  InstallKLineAccess();
  {
    Page page;
    g_page = &page;
    // A run that drew nothing would measure nothing: say what the figures hold.
    CTechAnalysisObj* ma = page.lines->GetTechAnaObj();
    std::printf("price figure: %d bars in %d cells; MA lines: %d\n", page.price->GetDayCount(),
                page.price->GetHoriCellNum(), ma != nullptr ? ma->GetSize() : 0);
    benchmark::Initialize(&argc, argv);
    krbench::WallTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    g_page = nullptr;
  }
  return 0;
}
