// TextOut of short GBK strings on a full-HD surface, beside a plain loop that writes the
// same number of pixels, so the ratio to the memory limit is visible.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kr/gdi_raster.h"
#include "win/wingdi.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kStrings = 100000;
const char* const kTexts[] = {"浦发银行", "600000", "涨幅+2.35%", "成交量", "深证成指", "12.34"};

struct Surface {
  std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 0xFF);
  kr::gdi::Raster raster{px.data(), kWidth, kHeight, kWidth * 4};
};

void BM_TextOut(benchmark::State& state) {
  Surface s;
  HDC hdc = kr::gdi::CreateDCOnRaster(s.raster);
  SetBkMode(hdc, TRANSPARENT);
  long long pixels = 0;
  for (auto _ : state) {
    for (int i = 0; i < kStrings; ++i) {
      const char* t = kTexts[i % 6];
      int x = (i * 97) % (kWidth - 80), y = (i * 13) % (kHeight - 16);
      TextOutA(hdc, x, y, t, static_cast<int>(std::strlen(t)));
    }
    benchmark::ClobberMemory();
  }
  SIZE sz{};
  for (const char* t : kTexts) {
    GetTextExtentPoint32A(hdc, t, static_cast<int>(std::strlen(t)), &sz);
    pixels += static_cast<long long>(sz.cx) * sz.cy;
  }
  state.counters["box_pixels_per_string"] = static_cast<double>(pixels) / 6;
  state.SetItemsProcessed(state.iterations() * kStrings);
  DeleteDC(hdc);
}
BENCHMARK(BM_TextOut)->Unit(benchmark::kMillisecond);

// The same number of text-box pixels (about 48 x 16 per string) written by a loop.
void BM_TextBaselineLoop(benchmark::State& state) {
  Surface s;
  for (auto _ : state) {
    for (int i = 0; i < kStrings; ++i) {
      int x = (i * 97) % (kWidth - 80), y = (i * 13) % (kHeight - 16);
      for (int row = 0; row < 16; ++row) {
        uint32_t* p = reinterpret_cast<uint32_t*>(s.px.data()) + static_cast<size_t>(y + row) * kWidth + x;
        for (int col = 0; col < 48; ++col) p[col] = static_cast<uint32_t>(i);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_TextBaselineLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
