// The news ticker of the status line: 1,000 ticks of a single line scrolling a
// 5,000-pixel strip in a 1,920-pixel cell (each tick moves the offset and paints), against
// 1,000 copies of the cell from a strip of the same size. A tick should cost at most 1.3
// times the copy: the strip is drawn once, a tick only copies it.
#include <benchmark/benchmark.h>
#include <afxwin.h>

#include <vector>

#include "info/ticker/ScollNewsCtrl.h"
#include "ratio_reporter.h"

namespace {

using namespace kr::quote::ticker;

constexpr int kCell = 1920, kHeight = 26, kTicks = 1000;

struct Ticker {
  CWnd parent;
  CScollNewsCtrl* ticker = nullptr;
  Ticker() {
    parent.CreateEx(0, "STATIC", "status", WS_POPUP | WS_VISIBLE, CRect(0, 0, kCell, kHeight), nullptr, 0);
    Settings().mode = kSingleLine;
    ticker = CScollNewsCtrl::CreateTicker(&parent, nullptr, "", nullptr);
    ticker->MoveWindow(0, 0, kCell, kHeight);
    std::vector<TickerItem> items(40);
    std::vector<TickerItem*> ptrs;
    for (size_t i = 0; i < items.size(); ++i) {
      items[i].text.Format("模拟新闻第%d条：两市成交放大", (int)i + 1);
      items[i].image = 2;
      ptrs.push_back(&items[i]);
    }
    ticker->SetItems(ptrs, -1);
    // The pointer over an item would pause the ticks.
    ::SetCursorPos(3 * kCell, 10 * kHeight);
  }
  ~Ticker() {
    CScollNewsCtrl::DestroyAll();
    parent.DestroyWindow();
  }
};

void BM_CopyCellFromStrip(benchmark::State& state) {
  HDC screen = ::GetDC(nullptr);
  HDC strip = ::CreateCompatibleDC(screen), cell = ::CreateCompatibleDC(screen);
  HBITMAP sb = ::CreateCompatibleBitmap(screen, kStripLength, kHeight), cb = ::CreateCompatibleBitmap(screen, kCell, kHeight);
  HGDIOBJ o1 = ::SelectObject(strip, sb), o2 = ::SelectObject(cell, cb);
  int offset = 0;
  for (auto _ : state)
    for (int i = 0; i < kTicks; ++i) {
      offset = (offset + 3) % (kStripLength - kCell);
      ::BitBlt(cell, 0, 0, kCell, kHeight, strip, offset, 0, SRCCOPY);
    }
  ::SelectObject(strip, o1), ::SelectObject(cell, o2);
  ::DeleteObject(sb), ::DeleteObject(cb);
  ::DeleteDC(strip), ::DeleteDC(cell);
  ::ReleaseDC(nullptr, screen);
}

void BM_TickerTicks(benchmark::State& state) {
  Ticker t;
  state.counters["extent"] = t.ticker->m_nExtent;
  if (t.ticker->m_nExtent < kStripLength - 200) state.SkipWithError("the strip is shorter than 5,000 pixels");
  int paints = 0;
  for (auto _ : state)
    for (int i = 0; i < kTicks; ++i) {
      t.ticker->m_nPaintedPieces = 0;
      t.ticker->Tick();
      t.ticker->UpdateWindow();
      paints += t.ticker->m_nPaintedPieces > 0;
    }
  if (paints == 0) state.SkipWithError("the ticks painted nothing");
  state.counters["painted"] = paints;
}

BENCHMARK(BM_CopyCellFromStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickerTicks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("1,000 ticks of the ticker on a 5,000-pixel strip", "BM_TickerTicks", "BM_CopyCellFromStrip", 1.3);
  benchmark::Shutdown();
  return 0;
}
