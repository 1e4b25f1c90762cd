// The K-line figure as a page paints it, against the plainest paint of the same raster:
// the price figure of 2,000 bars (fit all) with a three-line MA formula overlaid, painted
// by Draw with grid, axes, title and explanation text (goal: under 16 ms); and one cursor
// move over it, the current point with the explanation redraw and the move-cost
// distribution calculated and painted (goal: under 8 ms). Both against one fill of the
// 1920 x 1080 raster in the same run.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqBaseDC.h"
#include "chart_raster.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kBars = 2000;

struct ChartRaster : BenchRaster {
  ChartRaster() : BenchRaster(kWidth, kHeight) {}
};

// A headless chart view: the figures scroll and repaint only through a view.
class BenchView : public CWnd, public CKqView {
 public:
  BenchView() { CreateEx(0, AfxRegisterWndClass(0), "KLineBench", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0); }
  ~BenchView() override {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
  }
  HWND GethWnd() override { return GetSafeHwnd(); }
  CWnd* GetSelfWnd() override { return this; }
  void InvalObject(CKqBase*) override {}
};

// A random-walk day series with volumes and amounts, and the page's data set over it.
struct Bars {
  std::vector<StockDay> days;
  AnalisysObjData data;

  Bars() {
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int32_t close = 10000;
    for (int i = 0; i < kBars; ++i) {
      const int32_t open = close;
      close = open + static_cast<int32_t>(next() % 301) - 150;
      const uint32_t volume = 1000 + next() % 9000;
      days.push_back(StockDay{20150101 + i, open, std::max(open, close) + static_cast<int32_t>(next() % 80),
                              std::min(open, close) - static_cast<int32_t>(next() % 80), close,
                              static_cast<int32_t>(volume * (close / 100)), volume, 0, 0, 0, 0});
    }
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

BENCHMARK(BM_KLineFigureDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineCursorMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRasterOnce)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) real_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Print() const {
    std::printf("move-cost distribution made: %s\n", g_page->config.m_bValid ? "yes" : "no");
    auto fill = real_.find("BM_FillRasterOnce");
    if (fill == real_.end() || fill->second <= 0) return;
    std::printf("one fill of the raster: %.3f ms\n", fill->second);
    const struct {
      const char* name;
      const char* text;
      double goal;
    } rows[] = {
        {"BM_KLineFigureDraw", "2,000-bar price figure with a 3-line MA, drawn", 16},
        {"BM_KLineCursorMove", "one cursor move with the move cost", 8},
    };
    for (const auto& row : rows) {
      auto it = real_.find(row.name);
      if (it == real_.end()) continue;
      std::printf("%s: %.3f ms (goal: under %.0f ms); ratio to the fill %.2f\n", row.text, it->second, row.goal,
                  it->second / fill->second);
    }
  }

 private:
  std::map<std::string, double> real_;
};

}  // namespace

int main(int argc, char** argv) {
  // The settings read and write their files in a private folder, never in a real client's.
  char root[] = "/tmp/chartcraft_kline_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  GetZetPublicData()->Init();
  CKqBaseDC::Init();
  InstallKLineAccess();
  {
    Page page;
    g_page = &page;
    // A run that drew nothing would measure nothing: say what the figures hold.
    CTechAnalysisObj* ma = page.lines->GetTechAnaObj();
    std::printf("price figure: %d bars in %d cells; MA lines: %d\n", page.price->GetDayCount(),
                page.price->GetHoriCellNum(), ma != nullptr ? ma->GetSize() : 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print();
    benchmark::Shutdown();
    g_page = nullptr;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
