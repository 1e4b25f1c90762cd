// A figure's paint through its value scale against the plainest paint of the same raster:
// 2,000 candles and three indicator lines on 1920 x 1080 through CKqLinear<float>, against
// one FillSolidRect of the whole raster, in the same run. Goal: the figure under 10 ms.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "FigureRecords.h"
#include "KLineChartParam.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "chart_raster.h"
#include "KqLinear.h"
#include "PublicData.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kBars = 2000, kLines = 3;

struct ChartRaster : BenchRaster {
  ChartRaster() : BenchRaster(kWidth, kHeight) {}
};

std::vector<StockDay> g_days;

// A random-walk day series, the cells of a fit-all layout, and three moving averages.
struct Figure {
  CKqBase owner;
  CKqLinear<float> scale{&owner};
  std::vector<DrawPointInfo> cells;
  std::vector<std::vector<ZetDrawData>> lines;
  KqBarColours colours;
  ColorProperty lineColour[kLines];
  CKLineChartParam param;

  Figure() {
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int32_t close = 10000;
    g_days.clear();
    for (int i = 0; i < kBars; ++i) {
      const int32_t open = close;
      close = open + static_cast<int32_t>(next() % 301) - 150;
      g_days.push_back(StockDay{20200101 + i, open, std::max(open, close) + static_cast<int32_t>(next() % 80),
                                std::min(open, close) - static_cast<int32_t>(next() % 80), close, 0, 0, 0, 0, 0,
                                0});
    }
    int32_t lo = g_days[0].m_lMinPrice, hi = g_days[0].m_lMaxPrice;
    for (const StockDay& d : g_days) lo = std::min(lo, d.m_lMinPrice), hi = std::max(hi, d.m_lMaxPrice);

    scale.m_rcMargin = CRect(66, 20, 50, 23);
    RECT r{0, 0, kWidth, kHeight};
    scale.RecalcRects(r);
    scale.SetYRefParam(lo, hi);
    // Fit-all: every bar in the usable width, bodies thinner than a pixel.
    const float cell = (scale.m_nChartWidth - 2) / static_cast<float>(kBars);
    for (int i = 0; i <= kBars; ++i) cells.push_back({scale.m_nChartLeft + 2 + i * cell, i});

    const int spans[kLines] = {5, 10, 20};
    for (int k = 0; k < kLines; ++k) {
      std::vector<ZetDrawData> v(kBars);
      double sum = 0;
      for (int i = 0; i < kBars; ++i) {
        sum += g_days[i].m_lClosePrice;
        if (i >= spans[k]) sum -= g_days[i - spans[k]].m_lClosePrice;
        v[i].m_dData = i + 1 >= spans[k] ? sum / spans[k] : 2147483647.0;
      }
      lines.push_back(std::move(v));
    }
    CPublicData* pd = GetZetPublicData();
    colours = {*pd->GetColorProperty(41), *pd->GetColorProperty(42), *pd->GetColorProperty(43),
               *pd->GetColorProperty(44)};
    for (int k = 0; k < kLines; ++k) lineColour[k] = *pd->GetDefTechColor(k);
    param.m_nChartType = 28724;
  }

  void Paint(CKqBaseDC* dc) {
    const CTValues<DrawPointInfo> all{cells.data(), 0, kBars};
    param.ResetRunning();
    scale.BeginDraw(dc);
    scale.DrawCandles(all, {g_days.data(), 0, kBars}, 0.01f, param, colours);
    for (int k = 0; k < kLines; ++k) scale.DrawIndicatorLine(0, all, lines[k].data(), kBars, 0, lineColour[k], colours);
    scale.EndDraw(dc);
  }
};

void BM_FigureCandlesAndLines(benchmark::State& state) {
  ChartRaster raster;
  Figure figure;
  for (auto _ : state) {
    raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    figure.Paint(raster.dc());
  }
}

void BM_FillRasterOnce(benchmark::State& state) {
  ChartRaster raster;
  for (auto _ : state) raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
}

BENCHMARK(BM_FigureCandlesAndLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRasterOnce)->Unit(benchmark::kMillisecond);

// Prints each run as the console does and keeps its time per iteration, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) real_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Print() const {
    auto w = real_.find("BM_FigureCandlesAndLines"), b = real_.find("BM_FillRasterOnce");
    if (w == real_.end() || b == real_.end() || b->second <= 0) return;
    std::printf("2,000 candles and 3 lines: %.2f ms (goal: under 10 ms); one fill of the raster: %.2f ms; "
                "ratio %.1f\n",
                w->second, b->second, w->second / b->second);
  }

 private:
  std::map<std::string, double> real_;
};

}  // namespace

int main(int argc, char** argv) {
  // The settings read and write their files in a private folder, never in a real client's.
  char root[] = "/tmp/chartcraft_figures_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  GetZetPublicData()->Init();
  CKqBaseDC::Init();
  // Rising bars as the figure answers them: closed at or above the open.
  GraphicsFigureAccess access = CGraphics::GetFigureAccess();
  access.isUp = [](CKqBase*, int i) {
    return i >= 0 && i < static_cast<int>(g_days.size()) && g_days[i].m_lClosePrice >= g_days[i].m_lOpenPrice ? 1 : 0;
  };
  CGraphics::SetFigureAccess(access);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
