// A full paint of a stock's trend page on 1920 x 1080 as the view paints it (its background
// once, then the price figure with its average and two overlaid stocks on one percent scale,
// and the volume pane, a whole day of 241 minutes) against one FillSolidRect of the same
// raster, in the same run. Goal: within 4 x.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AnalisysObjData.h"
#include "CutStockTrend.h"
#include "DrawTStockTrend.h"
#include "DrawTVolume.h"
#include "FenShiUpdateData.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "chart_bench.h"
#include "chart_raster.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kPoints = 241;
constexpr int kVolumeTop = 780;

// One double behind two routes: Feed passes its address to OnUpdate, and the unitValue link set in
// main returns the same address for every figure, so the price figure and both overlays refer to
// one value.
double g_shared = 0;
char g_mode = 1;  // the overlays share one percent scale

// A synthetic day for one stock: two sine waves around the reference price, with a volume for each
// minute. The price strays at most 1.3 times the amplitude, so the main stock (10000, 250) stays
// within 9675 to 10325, or 3.25 % either side.
struct Series {
  std::vector<DrawFenShiData> minutes;
  std::vector<int32_t> average, volume;
  int32_t reference;
  Series(int32_t ref, double amplitude, double phase) : reference(ref) {
    // Doubles, because the price-times-volume sum for the 25000 stock passes the 32-bit limit
    // before the day ends.
    double amount = 0, shares = 0;
    for (int i = 0; i < kPoints; ++i) {
      DrawFenShiData m;
      m.m_lNewPrice = ref + static_cast<int32_t>(amplitude * (std::sin(i / 30.0 + phase) + 0.3 * std::sin(i / 6.0)));
      minutes.push_back(m);
      // Between 200 and 500, never zero, so the division by shares below is defined from the first
      // minute on.
      const int32_t v = 200 + static_cast<int32_t>(300 * std::fabs(std::sin(i / 11.0 + phase)));
      volume.push_back(v);
      amount += static_cast<double>(m.m_lNewPrice) * v;
      shares += v;
      // The running volume-weighted average up to this minute, cut to a whole number; in the first
      // minute it equals the price.
      average.push_back(static_cast<int32_t>(amount / shares));
    }
  }
};

// The figures leave the background to the view, as on the page.
constexpr DWORD kFrame = KQ_AXES_MARGIN_LEFT | KQ_AXES_MARGIN_RIGHT | KQ_AXES_BOUNDARY | KQ_AXES_VERT | KQ_AXES_RIGHT;

// The page is declared before the figures, so it is destroyed after them and the parent pointer
// they were given outlasts them.
struct TrendPage {
  CCutStockTrend page;
  Series main{10000, 250, 0}, first{25000, 900, 1.5}, second{4000, 60, 3.0};
  std::unique_ptr<CDrawTStockTrend> price;
  std::unique_ptr<CDrawTVolume> volume;
  std::unique_ptr<CDrawTStockTrendAdd> overlays[2];
  ColorProperty colours[2] = {ColorProperty(RGB(255, 0, 255), PS_SOLID, 1), ColorProperty(RGB(0, 160, 255), PS_SOLID, 1)};

  static void Feed(CDrawTStockTrend& f, Series& s) {
    // Prices first, average second. This array lives only for the call, while the vectors it
    // points to belong to the TrendPage.
    void* series[2] = {s.minutes.data(), s.average.data()};
    FenShiUpdateData d;
    d.m_nCount = kPoints;
    d.m_lReference = s.reference;
    d.m_nSeriesCount = 2;
    d.m_pSeries = series;
    f.OnUpdate(&d, &g_shared, nullptr, nullptr);
  }

  TrendPage() {
    page.AddStyle(0x3000);
    price = std::make_unique<CDrawTStockTrend>(CRect(0, 0, kWidth, kVolumeTop), CRect(0, 0, 0, 0), kFrame);
    price->SetParentObj(&page);
    price->SetVertCellNum(16, 1);
    Feed(*price, main);
    // Read only after the price figure has its cells and data; the overlays are moved onto this
    // rectangle so that their lines share its plot area.
    const CRect chart = price->GetLinear()->GetChartRect();
    Series* s[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
      overlays[i] = std::make_unique<CDrawTStockTrendAdd>();
      overlays[i]->SetParentObj(&page);
      overlays[i]->m_nIndex = i;
      overlays[i]->m_pColor = &colours[i];
      overlays[i]->MoveTo(chart, nullptr);
      overlays[i]->ReSize(CRect(), nullptr, 0);
      overlays[i]->SetVertCellNum(16, 1);
      Feed(*overlays[i], *s[i]);
    }
    volume = std::make_unique<CDrawTVolume>(CRect(0, kVolumeTop, kWidth, kHeight), CRect(0, 0, 0, 0),
                                            kFrame | KQ_AXES_MARGIN_BOTTOM | KQ_AXES_HORI | KQ_AXES_TIME_LABELS);
    volume->SetVertCellNum(6, 1);
    // The reverse of Feed's order: here volume comes first and the minute prices second.
    void* vs[2] = {main.volume.data(), main.minutes.data()};
    FenShiUpdateData d;
    d.m_nCount = kPoints;
    d.m_nSeriesCount = 2;
    d.m_pSeries = vs;
    volume->OnUpdate(&d, nullptr);
  }

  void Paint(CKqBaseDC* dc) {
    dc->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    CRect r = price->GetPosition();
    price->Draw(dc, r);
    // Drawn after the price figure and into the same rectangle, so the overlays land on top of it.
    for (auto& o : overlays) o->Draw(dc, r);
    r = volume->GetPosition();
    volume->Draw(dc, r);
  }
};

void BM_TrendPageFullPaint(benchmark::State& state) {
  BenchRaster raster(kWidth, kHeight);
  TrendPage page;
  for (auto _ : state) page.Paint(raster.dc());
}

// The same fill that Paint starts with, so a ratio of 4 leaves about three fills' time for all the
// figures.
void BM_FillRasterOnce(benchmark::State& state) {
  BenchRaster raster(kWidth, kHeight);
  for (auto _ : state) raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
}

BENCHMARK(BM_TrendPageFullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRasterOnce)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("chartcraft_trend_bench");
  if (!home.ok()) return 1;
  // Set before the benchmarks run, because TrendPage builds and feeds its figures inside one of
  // them.
  auto& link = CDrawTStockTrend::GetPageLink();
  link.unitValue = [](CKqBase*) { return &g_shared; };
  link.scaleMode = [](CKqBase*) { return &g_mode; };

  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("trend page, two overlays, 1920 x 1080", "BM_TrendPageFullPaint", "BM_FillRasterOnce", 4);
  benchmark::Shutdown();
  return 0;
}
