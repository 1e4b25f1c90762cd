// The K-line figure of 2,000 bars at 1920 x 1080 painted with 200 drawn lines of all the
// tools over it, against the same figure without lines (goal: at most 1.5 times).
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
#include "DrawTools.h"
#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"
#include "chart_raster.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kBars = 2000, kLines = 200;

class BenchView : public CWnd, public CKqView {
 public:
  BenchView() { CreateEx(0, AfxRegisterWndClass(0), "DrawBench", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0); }
  ~BenchView() override {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
  }
  HWND GethWnd() override { return GetSafeHwnd(); }
  CWnd* GetSelfWnd() override { return this; }
  void InvalObject(CKqBase*) override {}
};

struct Page {
  BenchView view;
  std::vector<StockDay> days;
  AnalisysObjData data;
  std::unique_ptr<CDrawTechKLine> bare, drawn;

  Page() {
    uint32_t seed = 777;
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

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) real_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Print() const {
    auto bare = real_.find("BM_KLineWithoutLines");
    auto drawn = real_.find("BM_KLineWith200Lines");
    if (bare == real_.end() || drawn == real_.end() || bare->second <= 0) return;
    std::printf("200 drawn lines of all tools over the 2,000-bar figure: %.3f ms against %.3f ms; ratio %.2f "
                "(goal: at most 1.5)\n",
                drawn->second, bare->second, drawn->second / bare->second);
  }

 private:
  std::map<std::string, double> real_;
};

}  // namespace

int main(int argc, char** argv) {
  // The settings read and write their files in a private folder, never in a real client's.
  char root[] = "/tmp/chartcraft_drawtools_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  GetZetPublicData()->Init();
  CKqBaseDC::Init();
  InstallKLineAccess();
  {
    Page page;
    g_page = &page;
    std::printf("figure: %d bars; drawn lines: %d\n", page.drawn->GetDayCount(), (int)page.drawn->m_lsDrawObj.GetCount());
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
