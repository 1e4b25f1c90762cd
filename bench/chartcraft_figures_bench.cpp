// A figure's paint through its value scale against the plainest paint of the same raster:
// 2,000 candles and three indicator lines on 1920 x 1080 through CKqLinear<float>, against
// one FillSolidRect of the whole raster, in the same run. Goal: the figure under 10 ms.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "AnalisysObjData.h"
#include "FigureRecords.h"
#include "KLineChartParam.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "chart_raster.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "chart_bench.h"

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
    g_days = krbench::RandomWalkDays(kBars, 12345, 20200101, false);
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

// The same paint on a window of an X11 display, sent and presented (skipped without
// DISPLAY): what a frame costs where the trader sees it.
void BM_FigureOnX11(benchmark::State& state) {
  if (!krbench::UseX11Display()) {
    state.SkipWithError("no X11 display (set DISPLAY)");
    return;
  }
  krbench::ChartBenchView view("FiguresBench", kWidth, kHeight);
  krbench::ShowBenchWindow(view);
  Figure figure;
  for (auto _ : state)
    krbench::RepaintWindow(view, nullptr, [&](CKqBaseDC* dc) {
      dc->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
      figure.Paint(dc);
    });
}

BENCHMARK(BM_FigureCandlesAndLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRasterOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FigureOnX11)->Unit(benchmark::kMillisecond);  // last: it keeps its X11 connection

void PrintRatio(const krbench::WallTimeReporter& reporter) {
  const double work = reporter.Ms("BM_FigureCandlesAndLines"), base = reporter.Ms("BM_FillRasterOnce");
  if (work <= 0 || base <= 0) return;
  std::printf("2,000 candles and 3 lines: %.2f ms (goal: under 10 ms); one fill of the raster: %.2f ms; "
              "ratio %.1f\n",
              work, base, work / base);
  if (const double x11 = reporter.Ms("BM_FigureOnX11"); x11 > 0)
    std::printf("the same on X11, sent and presented: %.2f ms (goal: under 10 ms); %.2f times the raster's\n", x11,
                x11 / work);
}

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("chartcraft_figures_bench");
  if (!home.ok()) return 1;
  // Rising bars as the figure answers them: closed at or above the open.
  GraphicsFigureAccess access = CGraphics::GetFigureAccess();
  access.isUp = [](CKqBase*, int i) {
    return i >= 0 && i < static_cast<int>(g_days.size()) && g_days[i].m_lClosePrice >= g_days[i].m_lOpenPrice ? 1 : 0;
  };
  CGraphics::SetFigureAccess(access);

  benchmark::Initialize(&argc, argv);
  krbench::WallTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter);
  benchmark::Shutdown();
  return 0;
}
