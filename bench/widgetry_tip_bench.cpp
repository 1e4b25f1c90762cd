// The data tip asked for at a new point with an 8-line text, as on every mouse move over an
// item (it keeps the measure of a text it already holds and moves) against GetTextExtentPoint32 of the same 8 lines in the
// same font (goal: at most 3 times, well under a millisecond). "vs_plain" is the ratio.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <cstring>

#include "KqDataTip.h"

namespace {

const char* const kLines[8] = {"代码 600000", "名称 浦发银行", "最新 12.34", "涨跌 +0.12",
                               "涨幅 +0.98%", "成交量 1234567", "成交额 15234.56万", "换手 0.52%"};
double g_plainSeconds = 0;

CString Text() {
  CString text;
  for (int i = 0; i < 8; ++i) {
    if (i) text += "\r\n";
    text += kLines[i];
  }
  return text;
}

void BM_MeasureLinesPlain(benchmark::State& state) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const char* line : kLines) {
      SIZE size;
      GetTextExtentPoint32A(dc, line, (int)strlen(line), &size);
      benchmark::DoNotOptimize(size);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_plainSeconds = seconds / (double)state.iterations();
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

void BM_TipSetAtANewPoint(benchmark::State& state) {
  CKqDataTip tip;
  if (!tip.Create(nullptr, 0)) {
    state.SkipWithError("the tip was not created");
    return;
  }
  const CString text = Text();
  int x = 100;
  double seconds = 0;
  for (auto _ : state) {
    SetCursorPos(x, 200);
    x = x == 600 ? 100 : x + 1;
    auto t0 = std::chrono::steady_clock::now();
    tip.Set(CPoint(x, 200), "title", text, 30, 5, nullptr, 0);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (g_plainSeconds > 0) state.counters["vs_plain"] = seconds / (double)state.iterations() / g_plainSeconds;
}

}  // namespace

BENCHMARK(BM_MeasureLinesPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipSetAtANewPoint)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
