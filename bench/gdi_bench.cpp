// Drawing throughput on a 1920x1080 surface, each figure beside a plain memory loop that
// touches the same number of pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "kr/gdi_dots.h"
#include "kr/gdi_raster.h"
#include "win/wingdi.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Right and bottom are exclusive. The line benchmarks reuse the same type as a segment from (l, t)
// to (r, b).
struct Rect4 {
  int l, t, r, b;
};

// The fixed seed gives equal arguments equal shapes, so a benchmark and its baseline draw the same
// work.
std::vector<Rect4> RandomRects(int n, int maxSide) {
  std::mt19937 rng(42);
  std::vector<Rect4> v(n);
  for (auto& r : v) {
    r.l = (int)(rng() % kW), r.t = (int)(rng() % kH);
    // Adding 1 before clipping keeps each side at least one pixel long, since l is at most 1919.
    // With maxSide 32, l = 1910 and a draw of 20 give min(1920, 1931) = 1920, a width of 10.
    r.r = std::min(kW, r.l + 1 + (int)(rng() % maxSide));
    r.b = std::min(kH, r.t + 1 + (int)(rng() % maxSide));
  }
  return v;
}

void BM_FillRect(benchmark::State& st) {
  std::vector<uint32_t> px((size_t)kW * kH);
  HDC dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), kW, kH, kW * 4});
  HBRUSH br = CreateSolidBrush(RGB(10, 20, 30));
  auto rects = RandomRects(1000000, 32);
  int64_t pixels = 0;
  // Pixels under overlapping rectangles count once for each rectangle, as each fill writes them
  // again.
  for (auto& r : rects) pixels += (int64_t)(r.r - r.l) * (r.b - r.t);
  for (auto _ : st) {
    for (auto& r : rects) {
      RECT q{r.l, r.t, r.r, r.b};
      FillRect(dc, &q, br);
    }
    benchmark::ClobberMemory();
  }
  st.counters["pixels"] = (double)pixels;
  DeleteObject(br);
  DeleteDC(dc);
}
BENCHMARK(BM_FillRect)->Unit(benchmark::kMillisecond);

void BM_FillRectBaseline(benchmark::State& st) {
  std::vector<uint32_t> px((size_t)kW * kH);
  auto rects = RandomRects(1000000, 32);
  for (auto _ : st) {
    // The fill value is RGB(10, 20, 30) laid out as 0x00RRGGBB, while a COLORREF holds red in its
    // low byte.
    for (auto& r : rects)
      for (int y = r.t; y < r.b; ++y) std::fill(&px[(size_t)y * kW + r.l], &px[(size_t)y * kW + r.r], 0x0A141Eu);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRectBaseline)->Unit(benchmark::kMillisecond);

void BM_LineTo(benchmark::State& st) {
  std::vector<uint32_t> px((size_t)kW * kH);
  HDC dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), kW, kH, kW * 4});
  auto segs = RandomRects(1000000, 16);
  for (auto _ : st) {
    for (auto& s : segs) {
      // LineTo moves the current position to its end point, so each separate segment has to set
      // its own start.
      MoveToEx(dc, s.l, s.t, nullptr);
      LineTo(dc, s.r, s.b);
    }
    benchmark::ClobberMemory();
  }
  DeleteDC(dc);
}
BENCHMARK(BM_LineTo)->Unit(benchmark::kMillisecond);

void BM_LineBaseline(benchmark::State& st) {
  std::vector<uint32_t> px((size_t)kW * kH);
  auto segs = RandomRects(1000000, 16);
  for (auto _ : st) {
    for (auto& s : segs) {
      // The longer side gives the step count, and it is never 0 because both sides are at least 1.
      // From (10, 20) to (18, 24), n is 8 and i = 3 lands on (13, 21). The end point is left out,
      // as LineTo does.
      int n = std::max(s.r - s.l, s.b - s.t);
      for (int i = 0; i < n; ++i) px[(size_t)(s.t + i * (s.b - s.t) / n) * kW + s.l + i * (s.r - s.l) / n] = 0;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LineBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

// A chart's dotted grid on the whole surface: a row every 20 pixels and a column every 40,
// a dot every third pixel, set one SetPixel at a time (the baseline) and as DotLine runs.
template <bool kRuns>
void DottedGrid(benchmark::State& st) {
  std::vector<uint32_t> px((size_t)kW * kH);
  HDC dc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), kW, kH, kW * 4});
  const COLORREF ink = RGB(90, 0, 0);
  for (auto _ : st) {
    for (int y = 0; y < kH; y += 20) {
      // The count matches the SetPixel loop: 1919 / 3 + 1 = 640 dots, the last at x = 1917.
      if (kRuns) kr::gdi::DotLine(dc, 0, y, (kW - 1) / 3 + 1, 3, false, ink);
      else
        for (int x = 0; x < kW; x += 3) SetPixel(dc, x, y, ink);
    }
    for (int x = 0; x < kW; x += 40) {
      // Down a column it is 1079 / 3 + 1 = 360 dots, the last at y = 1077.
      if (kRuns) kr::gdi::DotLine(dc, x, 0, (kH - 1) / 3 + 1, 3, true, ink);
      else
        for (int y = 0; y < kH; y += 3) SetPixel(dc, x, y, ink);
    }
    benchmark::DoNotOptimize(px.data());
  }
  DeleteDC(dc);
}
void BM_DottedGridPixels(benchmark::State& st) { DottedGrid<false>(st); }
void BM_DottedGridRuns(benchmark::State& st) { DottedGrid<true>(st); }
BENCHMARK(BM_DottedGridPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DottedGridRuns)->Unit(benchmark::kMicrosecond);
