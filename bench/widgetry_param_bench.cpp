// The formula parameter panel laying out a 4,000-byte description with nine parameters in
// its flowing text form, as it does on every scroll step, against DrawText of the same
// text in the same font and width (goal: at most 3 times, and under a 16 ms frame).
// "vs_drawtext" is the ratio.
#include <benchmark/benchmark.h>

#include <afxwin.h>
#include <evalcore/expression.h>

#include <chrono>

#include "EditEidolon.h"

namespace {

constexpr int kWidth = 360, kHeight = 200;
double g_drawTextSeconds = 0;

CString Description() {
  const char* phrase = "短期均线上穿长期均线时给出买入信号，下穿时给出卖出信号；";
  CString text;
  int next = 1;
  while (text.GetLength() < 4000) {
    text += phrase;
    if (next <= 9 && text.GetLength() > next * 400) text.AppendFormat("第%d个参数为 Param#%d 日，", next, next), ++next;
  }
  return text.Left(4000);
}

struct Formula {
  CExpression exp;
  Formula() {
    CString source = "A:C";
    for (int i = 1; i <= 9; ++i) {
      CString name;
      name.Format("P%d", i);
      exp.AddParamer(name, new CNumericValue(i * 5, 1, 100, 1));
      source += "+" + name;
    }
    exp.ChangeExpression(source + ";");
  }
};

void BM_DrawTextOfTheDescription(benchmark::State& state) {
  const CString text = Description();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, kWidth, 2000);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "GB321");
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT area{0, 0, kWidth - 2 * GetSystemMetrics(SM_CXHSCROLL), 2000};
  double seconds = 0;
  for (auto _ : state) {
    RECT r = area;
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DrawTextA(dc, text, text.GetLength(), &r, DT_WORDBREAK));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_drawTextSeconds = seconds / (double)state.iterations();
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBmp);
  DeleteObject(font);
  DeleteObject(bmp);
  DeleteDC(dc);
}

void BM_PanelLayoutOnAScrollStep(benchmark::State& state) {
  Formula formula;
  CWnd parent;
  parent.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, kWidth + 20, kHeight + 20, nullptr, nullptr);
  CEditEidolon panel;
  if (!panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &parent, 1)) {
    state.SkipWithError("the panel was not created");
    return;
  }
  panel.SetText(Description(), formula.exp.GetParamVar(), 0);
  if (panel.GetTotalHeight() <= kHeight) {
    state.SkipWithError("the description does not scroll");
    return;
  }
  int step = 0;
  double seconds = 0;
  for (auto _ : state) {
    // Down a line and back, as a user holding the arrow would see it.
    UINT code = (step++ & 1) ? SB_LINEUP : SB_LINEDOWN;
    auto t0 = std::chrono::steady_clock::now();
    panel.SendMessage(WM_VSCROLL, code, 0);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double each = seconds / (double)state.iterations();
  state.counters["ms"] = each * 1000;
  if (g_drawTextSeconds > 0) state.counters["vs_drawtext"] = each / g_drawTextSeconds;
  panel.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_DrawTextOfTheDescription)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelLayoutOnAScrollStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
