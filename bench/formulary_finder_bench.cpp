// The keyboard finder over 50,000 stocks and 2,000 formulas: the keys "6", "60" and "600",
// timed to the first line on screen and to the pass's end, against a bare IsFind scan of
// the same stocks (goals: the first line below 0.1 x the scan, the "600" pass within 3 x).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ModuleState.h"
#include "app/OpenExpress.h"
#include "finder/WndKeyboard.h"
#include "../formula/tests/finder/stock_table.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStocks = 50000;
constexpr int kFormulas = 2000;

struct Scene {
  formulary::test::StockTable stocks;
  CMapVariabile store;

  Scene() {
    char code[8], name[16], initials[8];
    for (int i = 0; i < kStocks; ++i) {
      const bool shanghai = i < kStocks / 2;
      std::snprintf(code, sizeof code, "%06d", shanghai ? 600000 + i : i);
      std::snprintf(name, sizeof name, "股票%d", i);
      std::snprintf(initials, sizeof initials, "GP%d", i % 100);
      stocks.Add(code, name, initials, static_cast<short>(shanghai ? 0x1101 : 0x1201));
    }
    CExpression::m_pExternExpression = &store;
    for (int i = 0; i < kFormulas; ++i) {
      auto* exp = new CExpression(&store);
      exp->SetName(("F" + std::to_string(i)).c_str());
      exp->SetExpressType(1);
      store.AddExpress(exp->GetName(), new CExpValue(exp));
    }
    formulary::g_pExpressionMap = &store;
    KqOpenExpressUseData ranges(0x500);
    ranges.m_pData = stocks.Order();
    formulary::UpdateKeyboardFromHost(0x500, &ranges);
  }
  ~Scene() {
    formulary::DestroyKeyboard();
    formulary::g_pExpressionMap = nullptr;
    for (INT_PTR i = 0; i < store.GetValueCount(); ++i) delete store.GetValueAt(i);
    store.RemoveAll();
    CExpression::m_pExternExpression = nullptr;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

std::map<std::string, double> g_seconds;

// Serves the finder's messages the moment they arrive, as the client's message loop does
// (a pump that sleeps between looks would time its own naps), until done() holds.
template <class Done>
void Serve(Done done) {
  MSG m;
  while (!done()) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    } else {
      std::this_thread::yield();
    }
  }
}

void BM_IsFindScan(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    const auto start = Clock::now();
    int found = 0;
    for (StockUserInfo* s : scene.stocks.table) {
      int a = 0, pos = 0, b = 0;
      if (s->IsFind("600", a, pos, b) >= 0) ++found;
    }
    benchmark::DoNotOptimize(found);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_IsFindScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The moment the list takes a pass's first line (the list paints it then), seen by a hook
// on the calls of window procedures: the loop that serves the thread's messages may go on
// to the next batch before it looks again.
HWND g_list = nullptr;
bool g_waitingForLine = false;
Clock::time_point g_firstLine;
LRESULT CALLBACK WatchList(int code, WPARAM w, LPARAM l) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(l);
  if (code == HC_ACTION && g_waitingForLine && call->hwnd == g_list && call->message == LB_ADDSTRING) {
    g_waitingForLine = false;
    g_firstLine = Clock::now();
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// One keystroke's pass from an empty list: the time to its first line in the list, or to
// its end (every line added and the thread idle).
void Pass(benchmark::State& state, const char* key, bool toFirstLine) {
  TheScene();
  CKeyboardDataList& list = formulary::g_pWndKeyboard->m_wndList;
  if (!g_list) {
    g_list = list.GetSafeHwnd();
    SetWindowsHookExA(WH_CALLWNDPROC, &WatchList, nullptr, GetCurrentThreadId());
  }
  auto settled = [&] { return list.DoneGeneration() == list.Generation(); };
  for (auto _ : state) {
    list.StartSearch("");
    Serve(settled);
    list.SendMessage(LB_RESETCONTENT);
    g_waitingForLine = toFirstLine;
    const auto start = Clock::now();
    list.StartSearch(key);
    if (toFirstLine) {
      Serve([&] { return !g_waitingForLine; });
      state.SetIterationTime(std::chrono::duration<double>(g_firstLine - start).count());
    } else {
      Serve(settled);
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    Serve(settled);
  }
}
// Ten iterations: each also waits out the rest of its pass, which the time leaves out.
void BM_FirstLine(benchmark::State& s, const char* key) { Pass(s, key, true); }
void BM_Pass(benchmark::State& s, const char* key) { Pass(s, key, false); }
BENCHMARK_CAPTURE(BM_FirstLine, 6, "6")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FirstLine, 60, "60")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FirstLine, 600, "600")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Pass, 6, "6")->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Pass, 60, "60")->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Pass, 600, "600")->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Medians of five runs: the machine is shared.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        g_seconds[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
};

void PrintRatio(const char* what, const char* work, const char* base, const char* goal) {
  if (!g_seconds.count(work) || !g_seconds.count(base) || g_seconds[base] <= 0) return;
  std::printf("%s: %.2f x the scan%s%s%s\n", what, g_seconds[work] / g_seconds[base], *goal ? " (goal: " : "", goal,
              *goal ? ")" : "");
}

}  // namespace

int main(int argc, char** argv) {
  char root[] = "/tmp/formulary_finder_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* key : {"6", "60", "600"}) {
    const std::string first = std::string("first line of \"") + key + "\"";
    const std::string pass = std::string("the \"") + key + "\" pass";
    PrintRatio(first.c_str(), (std::string("BM_FirstLine/") + key).c_str(), "BM_IsFindScan", "below 0.1 x");
    PrintRatio(pass.c_str(), (std::string("BM_Pass/") + key).c_str(), "BM_IsFindScan",
               key == std::string("600") ? "within 3 x" : "");
  }
  benchmark::Shutdown();
  return 0;
}
