// The controls library's bitmap work against the plain work it stands on, in the same
// run: the region of a 1920 x 1080 skin beside a loop that only counts the same runs
// (goal: at most 3 times), and 10,000 toolbar images drawn disabled beside a plain BitBlt
// of the same images (goal: at most 5 times). The "vs_plain" counters are the ratios.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ZetBmpProc.h"
#include "ZetToolBarImages.h"

namespace {

constexpr int kSkinW = 1920, kSkinH = 1080;
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr int kImages = 10000, kImageW = 16, kImageH = 15, kStrip = 20;

double g_countSeconds = 0, g_blitSeconds = 0;

// A skin with a transparent run every 24 to 40 pixels of a row, shifted row by row: 60 or
// so runs a row, 65,000 over the picture.
bool Keyed(int x, int y) { return (x + y * 7) % (24 + (y % 17)) < 6; }

CZetBmpProc& Skin() {
  static CZetBmpProc skin;
  if (!skin.IsValid()) {
    skin.Create(kSkinW, kSkinH, 32);
    skin.Fill(RGB(90, 120, 150));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, (HBITMAP)skin);
    for (int y = 0; y < kSkinH; ++y)
      for (int x = 0; x < kSkinW; ++x)
        if (Keyed(x, y)) SetPixel(dc, x, y, kKey);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  return skin;
}

// The skin's pixels as the region scan sees them: 32 bits, bottom row first.
const std::vector<DWORD>& SkinPixels() {
  static std::vector<DWORD> px;
  if (px.empty()) {
    px.resize((size_t)kSkinW * kSkinH);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSkinW, kSkinH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, (HBITMAP)Skin(), 0, kSkinH, px.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
  }
  return px;
}

void BM_CountRunsPlain(benchmark::State& state) {
  const std::vector<DWORD>& px = SkinPixels();
  const DWORD key = 0xFF00FF;
  int64_t runs = 0, rounds = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    runs = 0;
    for (int y = 0; y < kSkinH; ++y) {
      const DWORD* row = px.data() + (size_t)(kSkinH - 1 - y) * kSkinW;
      int x = 0;
      while (x < kSkinW) {
        while (x < kSkinW && (row[x] & 0xFFFFFF) == key) ++x;
        if (x == kSkinW) break;
        while (x < kSkinW && (row[x] & 0xFFFFFF) != key) ++x;
        ++runs;
      }
    }
    benchmark::DoNotOptimize(runs);
    ++rounds;
  }
  g_countSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
  state.counters["runs"] = (double)runs;
}

void BM_ExportRegion(benchmark::State& state) {
  CZetBmpProc& skin = Skin();
  int64_t rounds = 0;
  DWORD rects = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    HRGN rgn = skin.ExportRegion(kKey);
    rects = GetRegionData(rgn, 0, nullptr);
    DeleteObject(rgn);
    ++rounds;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
  state.counters["region_bytes"] = (double)rects;
  if (g_countSeconds > 0) state.counters["vs_plain"] = seconds / g_countSeconds;
}

// A strip of kStrip images on the button face, each with a dark shape, as a file.
std::string StripFile() {
  static std::string path;
  if (!path.empty()) return path;
  path = (std::filesystem::temp_directory_path() / "widgetry_bench_strip.bmp").string();
  CZetBmpProc strip;
  strip.Create(kImageW * kStrip, kImageH, 24);
  strip.Fill(GetSysColor(COLOR_BTNFACE));
  for (int i = 0; i < kStrip; ++i) {
    CRect shape(i * kImageW + 3, 2 + i % 5, i * kImageW + 12, 12);
    strip.Fill(RGB(0, 0, 0), &shape);
  }
  strip.Save(path.c_str());
  return path;
}

struct Canvas {
  HBITMAP bmp;
  HDC dc;
  HGDIOBJ old;
  Canvas() {
    HDC screen = GetDC(nullptr);
    bmp = CreateCompatibleBitmap(screen, 100 * kImageW, 100 * kImageH);
    ReleaseDC(nullptr, screen);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
};

void BM_BlitImagesPlain(benchmark::State& state) {
  CZetToolBarImages images;
  images.Load(StripFile().c_str());
  Canvas canvas;
  HDC well = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(well, images.GetImageWell());
  int64_t rounds = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kImages; ++i)
      BitBlt(canvas.dc, (i % 100) * kImageW, (i / 100) * kImageH, kImageW, kImageH, well, (i % kStrip) * kImageW, 0,
             SRCCOPY);
    ++rounds;
  }
  g_blitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
  SelectObject(well, old);
  DeleteDC(well);
}

void BM_DrawImagesDisabled(benchmark::State& state) {
  CZetToolBarImages images;
  images.Load(StripFile().c_str());
  Canvas canvas;
  CDC* dc = CDC::FromHandle(canvas.dc);
  int64_t rounds = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    tagZetDrawState ds;
    images.PrepareDrawImage(ds);
    for (int i = 0; i < kImages; ++i)
      images.Draw(dc, (i % 100) * kImageW, (i / 100) * kImageH, i % kStrip, FALSE, TRUE);
    images.EndDrawImage(ds);
    ++rounds;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
  if (g_blitSeconds > 0) state.counters["vs_plain"] = seconds / g_blitSeconds;
}

// Each plain case runs first, so the case after it can report its ratio.
BENCHMARK(BM_CountRunsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitImagesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImagesDisabled)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
