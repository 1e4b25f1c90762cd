// The K-line page's default panes and its tick path, each against a baseline of the same
// run. Paint: candles with MA over them, then VOL and MACD panes (5, 1.25 and 1.75 eighths
// of the height), 2,000 bars at 1920 x 1080, at zoom 7 and at zoom 0 (every bar), against
// one FillSolidRect of the same raster (goal: under 16 ms a frame). Tick: one changed last
// bar handed to the formula engine and through the three indicator figures' real-time
// update, on 2,000 and on 32,000 bars, against evaluating the three formulas from scratch
// on 2,000 bars (goal: the 32,000-bar tick within 1.2 times the 2,000-bar one, and far
// below the baseline). DamagedRectPaint: a 200 x 100 damaged rectangle of the zoom-7 page
// against its whole repaint (goal: at most 0.1).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "chart_bench.h"
#include "chart_raster.h"
#include "kr/display.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kPaintBars = 2000;

struct BenchView : krbench::ChartBenchView {
  BenchView() : ChartBenchView("KLinePageBench", kWidth, kHeight) {}
};

// A random-walk day series of count bars in the page's data set.
void FillBars(AnalisysObjData& data, int count) {
  std::vector<StockDay> days = krbench::RandomWalkDays(count, 12345, 19900101, true, 1000);
  data.AllocCur(count);
  data.CopyData(days.data(), count);
}

// The formulas of the store the panes show.
void LoadFormulas() {
  CPublicData& settings = *GetZetPublicData();
  settings.InitExpress(nullptr);
  if (settings.GetExpress("MA", 1) == nullptr)
    LoadSystemFormulas(static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0)));
}

// The default panes over count bars at a zoom level, loaded as a page loads them.
struct Page {
  BenchView view;
  AnalisysObjData data;
  CKqDataSource source;
  std::unique_ptr<CDrawTechKLine> price, ma, vol, macd;

  Page(int count, int zoom) {
    FillBars(data, count);
    source.SetDay(data.GetDay(), count);
    SetJwDataSource(&source);
    const CRect margin(0, 0, 0, 0);
    const int top = kHeight * 5 / 8, middle = top + kHeight * 10 / 64;
    const CRect pricePane(0, 0, kWidth, top), volPane(0, top, kWidth, middle), macdPane(0, middle, kWidth, kHeight);
    price = std::make_unique<CDrawTechKLine>(pricePane, margin, CString("KLINE"), zoom, nullptr, nullptr);
    ma = std::make_unique<CDrawTechKLine>(pricePane, margin, CString("MA"), zoom, price.get(), nullptr);
    vol = std::make_unique<CDrawTechKLine>(volPane, margin, CString("VOL"), zoom, price.get(), nullptr);
    macd = std::make_unique<CDrawTechKLine>(macdPane, margin, CString("MACD"), zoom, price.get(), nullptr);
    for (CDrawTechKLine* f : Figures()) {
      f->SetParent(&view);
      f->SetAnalisysData(&data);
      OnUpdateRecord load{0x0102, count, 0, data.GetDay()};
      f->OnUpdate(&load, &view, 0);
    }
  }
  ~Page() { SetJwDataSource(nullptr); }

  std::vector<CDrawTechKLine*> Figures() { return {price.get(), ma.get(), vol.get(), macd.get()}; }
  std::vector<CDrawTechKLine*> Indicators() { return {ma.get(), vol.get(), macd.get()}; }

  void Paint(CKqBaseDC* dc) {
    for (CDrawTechKLine* f : Figures()) {
      CRect rect = f->GetRect();
      if (f->MissesClip(dc, 5)) continue;  // as the page view leaves them
      f->Draw(dc, rect);
    }
  }

  // A trade moves the last bar: the engine gets the changed bar, each indicator figure
  // its real-time update over the visible bars.
  void Tick(int step) {
    const int count = data.GetDayCount();
    StockDay& last = data.GetDay()[count - 1];
    last.m_lClosePrice += step % 2 == 0 ? 1 : -1;
    last.m_lMaxPrice = std::max(last.m_lMaxPrice, last.m_lClosePrice);
    last.m_lTotal += 10;
    source.SetDay(data.GetDay(), count, 1, 0, 0, 1000, 2, 0, &last);
    OnUpdateRecord tick{kOnUpdateRealTime, count, count - 1, data.GetDay()};
    for (CDrawTechKLine* f : Indicators()) f->OnUpdate(&tick, &view, 1);
  }

  // The three formulas over every bar as if the bars had just arrived.
  void EvaluateFromScratch() {
    const int count = data.GetDayCount();
    source.SetDay(data.GetDay(), count);
    source.Touch(false);
    for (CDrawTechKLine* f : Indicators()) f->GetTechAnaObj()->CalculateValue(data.GetDay(), 0, count);
  }
};

void BM_PagePaint(benchmark::State& state) {
  Page page(kPaintBars, static_cast<int>(state.range(0)));
  BenchRaster raster(kWidth, kHeight);
  for (auto _ : state) {
    raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    page.Paint(raster.dc());
  }
  state.counters["cells"] = page.price->GetHoriCellNum();
}

double g_wholePaint = 0;

void BM_PagePaintTimed(benchmark::State& state) {
  Page page(kPaintBars, 7);
  BenchRaster raster(kWidth, kHeight);
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    page.Paint(raster.dc());
    ++count;
  }
  g_wholePaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
}

// A 200 x 100 damaged rectangle in the price pane, painted as a paint of it paints: clipped,
// its background cleared, the figures that reach into it drawn (goal: "vs_whole" at most 0.1).
void BM_DamagedRectPaint(benchmark::State& state) {
  Page page(kPaintBars, 7);
  BenchRaster raster(kWidth, kHeight);
  const CRect damaged(kWidth / 2 - 100, kHeight / 4 - 50, kWidth / 2 + 100, kHeight / 4 + 50);
  raster.dc()->IntersectClipRect(&damaged);
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    raster.dc()->FillSolidRect(&damaged, RGB(0, 0, 0));
    page.Paint(raster.dc());
    ++count;
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
  if (g_wholePaint > 0) state.counters["vs_whole"] = each / g_wholePaint;
}

// The page on an X11 window (skipped without DISPLAY): a repaint of the 200 x 100 damaged
// rectangle drawn and sent, against the whole repaint timed before it in the same run
// (goals: "time_vs_whole" at most 0.1, "bytes_vs_rect" at most 2).
void BM_DamagedRectX11(benchmark::State& state) {
  if (!krbench::UseX11Display()) {
    state.SkipWithError("no X11 display (set DISPLAY)");
    return;
  }
  Page page(kPaintBars, 7);
  krbench::ShowBenchWindow(page.view);
  const CRect damaged(kWidth / 2 - 100, kHeight / 4 - 50, kWidth / 2 + 100, kHeight / 4 + 50);
  auto repaint = [&](const CRect* clip) {
    krbench::RepaintWindow(page.view, clip, [&](CKqBaseDC* dc) {
      if (clip != nullptr) dc->FillSolidRect(clip, RGB(0, 0, 0));
      else dc->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
      page.Paint(dc);
    });
  };
  kr::display::Backend& screen = kr::display::Current();
  const auto wholeStart = std::chrono::steady_clock::now();
  constexpr int kWhole = 20;
  for (int i = 0; i < kWhole; ++i) repaint(nullptr);
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - wholeStart).count() / kWhole;
  const uint64_t before = screen.Stats().bytes;
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    repaint(&damaged);
    ++count;
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
  const double bytes = (double)(screen.Stats().bytes - before) / (double)count;
  state.counters["whole_ms"] = whole * 1000;
  state.counters["time_vs_whole"] = each / whole;
  state.counters["bytes_vs_rect"] = bytes / (4.0 * damaged.Width() * damaged.Height());
}

void BM_FillRaster(benchmark::State& state) {
  BenchRaster raster(kWidth, kHeight);
  for (auto _ : state) raster.dc()->FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
}

void BM_Tick(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)), 7);
  int step = 0;
  for (auto _ : state) page.Tick(step++);
}

void BM_FromScratch(benchmark::State& state) {
  Page page(kPaintBars, 7);
  for (auto _ : state) page.EvaluateFromScratch();
}

BENCHMARK(BM_PagePaint)->Arg(7)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagePaintTimed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DamagedRectPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tick)->Arg(2000)->Arg(32000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FromScratch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamagedRectX11)->Unit(benchmark::kMillisecond);  // last: it keeps its X11 connection

void PrintRatios(const krbench::WallTimeReporter& reporter) {
  const double fill = reporter.Ms("BM_FillRaster");
  for (const char* name : {"BM_PagePaint/7", "BM_PagePaint/0"}) {
    const double paint = reporter.Ms(name);
    if (paint <= 0 || fill <= 0) continue;
    std::printf("%s: %.3f ms a frame (goal: under 16 ms); %.2f times one fill (%.3f ms)\n", name, paint,
                paint / fill, fill);
  }
  const double small = reporter.Ms("BM_Tick/2000"), large = reporter.Ms("BM_Tick/32000"),
               scratch = reporter.Ms("BM_FromScratch");
  if (small > 0 && large > 0) std::printf("tick on 32,000 bars against 2,000: %.2f (goal: within 1.2)\n", large / small);
  if (small > 0 && scratch > 0)
    std::printf("tick on 2,000 bars against evaluating from scratch: %.3f; on 32,000: %.3f\n", small / scratch,
                large / scratch);
}

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("chartcraft_klinepage_bench");
  if (!home.ok()) return 1;
  InstallKLineAccess();
  LoadFormulas();
  {
    // A run that drew nothing would measure nothing: say what the panes hold.
    Page probe(kPaintBars, 7);
    for (CDrawTechKLine* f : probe.Figures()) {
      CTechAnalysisObj* obj = f->GetTechAnaObj();
      std::printf("%s: %d bars, %d cells, %d lines\n", obj != nullptr ? (const char*)obj->GetName() : "?",
                  f->GetDayCount(), f->GetHoriCellNum(), obj != nullptr ? obj->GetSize() : 0);
    }
  }
  benchmark::Initialize(&argc, argv);
  krbench::WallTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
