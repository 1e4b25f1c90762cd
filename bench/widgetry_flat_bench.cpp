// A full paint (frames, backgrounds, every child) of a dialog of 200 standard controls under
// the flat look against the same dialog without it (goal: at most 2 times). "vs_plain" is
// the ratio.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <vector>

#include "CoolControlsManager.h"

namespace {

double g_plainSeconds = 0;

// 20 rows of ten controls: edits, push buttons, check boxes, radio buttons, drop-down
// combos, framed list boxes, scroll bars, read-only edits, default buttons, edits.
HWND MakeDialog() {
  HWND dlg = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", "flat", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 1010,
                             660, nullptr, nullptr, nullptr, nullptr);
  struct Kind {
    const char* cls;
    DWORD style;
    DWORD ex;
    const char* text;
  } const kinds[] = {
      {"Edit", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, "600000"},
      {"Button", BS_PUSHBUTTON, 0, "确定"},
      {"Button", BS_AUTOCHECKBOX, 0, "勾选"},
      {"Button", BS_AUTORADIOBUTTON, 0, "单选"},
      {"ComboBox", CBS_DROPDOWN, 0, ""},
      {"ListBox", WS_VSCROLL, WS_EX_CLIENTEDGE, ""},
      {"ScrollBar", SBS_HORZ, 0, ""},
      {"Edit", ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, "只读"},
      {"Button", BS_DEFPUSHBUTTON, 0, "应用"},
      {"Edit", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, "12.34"},
  };
  for (int i = 0; i < 200; ++i) {
    const Kind& k = kinds[i % 10];
    const int x = 5 + (i % 10) * 100, y = 5 + (i / 10) * 30;
    CreateWindowExA(k.ex, k.cls, k.text, WS_CHILD | WS_VISIBLE | k.style, x, y, 94, k.cls[0] == 'C' ? 120 : 24, dlg,
                    (HMENU)(INT_PTR)(1000 + i), nullptr, nullptr);
  }
  return dlg;
}

double PaintAll(benchmark::State& state, HWND dlg) {
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  return seconds / (double)state.iterations();
}

void BM_DialogPaintPlain(benchmark::State& state) {
  HWND dlg = MakeDialog();
  g_plainSeconds = PaintAll(state, dlg);
  DestroyWindow(dlg);
}

void BM_DialogPaintFlat(benchmark::State& state) {
  HWND dlg = MakeDialog();
  GetCtrlManager().Install(dlg);
  if (CCoolControlsManager::m_ctrlMap.GetCount() < 180) {
    state.SkipWithError("the controls were not managed");
    DestroyWindow(dlg);
    return;
  }
  const double flat = PaintAll(state, dlg);
  if (g_plainSeconds > 0) state.counters["vs_plain"] = flat / g_plainSeconds;
  DestroyWindow(dlg);
}

}  // namespace

BENCHMARK(BM_DialogPaintPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogPaintFlat)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
