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
#include <vector>

#include "app/ModuleState.h"
#include "app/OpenExpress.h"
#include "finder/WndKeyboard.h"
#include "kr/test/pump.h"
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
BENCHMARK(BM_IsFindScan)->UseManualTime()->Unit(benchmark::kMillisecond);

// arg 0: time to the first line; 1: time to the pass's end.
void Finder(benchmark::State& state, const char* key) {
  Scene& scene = TheScene();
  CWndKeyboard* finder = formulary::g_pWndKeyboard;
  CKeyboardDataList& list = finder->m_wndList;
  auto settle = [&] { kr::test::PumpUntil([&] { return list.DoneGeneration() == list.Generation(); }); };
  (void)scene;
  for (auto _ : state) {
    list.StartSearch("");
    settle();
    list.SendMessage(LB_RESETCONTENT);
    const auto start = Clock::now();
    list.StartSearch(key);
    if (state.range(0) == 0) kr::test::PumpUntil([&] { return list.GetCount() > 0; });
    settle();
    // The pass's end for arg 1; for arg 0 the first line was seen before it settled.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
void BM_Finder6(benchmark::State& s) { Finder(s, "6"); }
void BM_Finder60(benchmark::State& s) { Finder(s, "60"); }
void BM_Finder600(benchmark::State& s) { Finder(s, "600"); }
BENCHMARK(BM_Finder6)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Finder60)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Finder600)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first line alone: timed when it arrives, the rest of the pass left out.
void BM_FirstLine600(benchmark::State& state) {
  Scene& scene = TheScene();
  (void)scene;
  CKeyboardDataList& list = formulary::g_pWndKeyboard->m_wndList;
  auto settle = [&] { kr::test::PumpUntil([&] { return list.DoneGeneration() == list.Generation(); }); };
  for (auto _ : state) {
    list.StartSearch("");
    settle();
    list.SendMessage(LB_RESETCONTENT);
    const auto start = Clock::now();
    list.StartSearch("600");
    kr::test::PumpUntil([&] { return list.GetCount() > 0; });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    settle();
  }
}
BENCHMARK(BM_FirstLine600)->UseManualTime()->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) g_seconds[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
};

void PrintRatio(const char* what, const char* work, const char* base, const char* goal) {
  if (!g_seconds.count(work) || !g_seconds.count(base) || g_seconds[base] <= 0) return;
  std::printf("%s: %.2f x the scan (goal: %s)\n", what, g_seconds[work] / g_seconds[base], goal);
}

}  // namespace

int main(int argc, char** argv) {
  char root[] = "/tmp/formulary_finder_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio("first line of \"600\"", "BM_FirstLine600", "BM_IsFindScan", "below 0.1 x");
  PrintRatio("the \"600\" pass", "BM_Finder600", "BM_IsFindScan", "within 3 x");
  benchmark::Shutdown();
  return 0;
}
