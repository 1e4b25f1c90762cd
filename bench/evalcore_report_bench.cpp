// The strength report's run over bar files: 3,000 stocks of 80 day bars and its 17 columns
// (strength, change and turnover over 3, 5, 10, 20 and 60 days and the last day), through
// CFormulaCalc::Start to code 5 on a window of this (UI) thread, against the same functions
// evaluated over the same bars held in memory in one thread. Wall times, medians of
// repetitions, as this machine's times move with its neighbours; the files are read once
// before, so the cache is warm. The process's first run, whose threads are new, is measured
// once before them and printed beside. Goal: at most 3 x the baseline / cores.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/cores.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "day_file_bench.h"

namespace {

namespace fs = std::filesystem;
// Builds one synthetic market, as day files and as bars in memory, and times the same 17 columns
// over both. Market owns the bars, the column definitions and the window; a Request points a run
// at those columns. A run is begun by setting the current condition and calling Start, and the
// calling thread then dispatches messages until RunWindowProc sees code 5. The in-memory benchmark
// takes its functions and periods from the same definitions, so the two sides cannot drift apart.
constexpr int kStocks = 3000;
// Must exceed the longest period: a change over 60 bars ending at index 79 reads index 19.
constexpr int kBars = 80;
constexpr int kPeriods[] = {3, 5, 10, 20, 60};

// Both are plain variables because the window procedure runs on the thread that owns the window,
// the same one that waits on them.
bool g_ended = false;
long g_values = 0;

LRESULT CALLBACK RunWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && w == 4) {
    if (const auto* p = reinterpret_cast<const ReportProgress*>(l); p && p->m_pItem) g_values += (long)p->m_pItem->m_values.size();
    return 1;
  }
  if (m == JW_USER_COMPILEDATA && w == 5) {
    g_ended = true;
    // GetMessage handles a sent message internally without returning. The posted WM_NULL makes it
    // return, so the waiting loop looks at g_ended again instead of blocking.
    PostMessage(h, WM_NULL, 0, 0);
    return 1;
  }
  if (m == JW_USER_COMPILEDATA) return 1;
  return DefWindowProc(h, m, w, l);
}

struct Market {
  fs::path folder;
  std::vector<StockUserInfo*> stocks;
  std::vector<kr::eval::Bars> inMemory;
  // These three vectors own the objects that the raw pointers in list and in the definitions refer
  // to. Holding them by unique_ptr keeps their addresses fixed while the vectors grow.
  std::vector<std::unique_ptr<FormulaBaseOtherColData>> defs;
  std::vector<std::unique_ptr<FormulaGeneralParam>> params;
  std::vector<std::unique_ptr<nodElement>> elements;
  CArray<FormulaBaseOtherColData*, FormulaBaseOtherColData*> list;
  HWND hwnd = nullptr;
  CWnd wnd;

  void Def(const char* name, double period) {
    auto d = std::make_unique<FormulaBaseOtherColData>();
    d->m_strTitle = name;
    d->m_pFunction = kr::eval::FindFunction(name);
    elements.push_back(std::make_unique<nodElement>(period));
    params.push_back(std::make_unique<FormulaGeneralParam>());
    params.back()->Add(elements.back().get());
    d->m_pParam = params.back().get();
    // The raw pointer has to be taken before the move below, which leaves d null.
    list.Add(d.get());
    defs.push_back(std::move(d));
  }

  Market() {
    folder = fs::temp_directory_path() / ("kr_report_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 rng(11);
    std::normal_distribution<double> step(0.0, 0.015);
    for (int s = 0; s < kStocks; ++s) {
      StockUserInfo* stock = krbench::NewStock(s);
      stocks.push_back(stock);
      StockArea::ayStock.Add(stock);
      // Counts 28 days to a month so that every date is valid: bar 0 is 20240101, bar 28 is
      // 20240201 and the last, bar 79, is 20240324.
      const std::vector<StockDay> days = krbench::WalkDays(rng, step, 10 + s % 50, kBars,
                                                           [](int b) { return 20240101 + (b / 28) * 100 + b % 28; });
      kr::eval::Bars bars = krbench::BarsOf(days, 1000);
      bars.capital = 1e7;
      inMemory.push_back(std::move(bars));
      // The file is written from the same days as the bars in memory, so both sides work on equal
      // prices.
      krbench::WriteDayFile(folder, *stock, days);
    }
    // The columns come to 17: five here, two for the last day, and two for each of the five
    // periods.
    for (int p : kPeriods) Def("QIANGDU", p);
    Def("ZHANGDIEFUDU", 1);
    Def("HUANSHOULV", 1);
    for (int p : kPeriods) {
      Def("ZHANGDIEFUDU", p);
      Def("HUANSHOULV", p);
    }
    CFormulaCalc::SetBarFolder(folder.string().c_str());
    WNDCLASS wc{};
    wc.lpfnWndProc = RunWindowProc;
    wc.lpszClassName = "ReportBenchWindow";
    RegisterClass(&wc);
    // The window belongs to the thread that first calls TheMarket, so that thread must also run
    // the message loops.
    hwnd = CreateWindowEx(0, "ReportBenchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    wnd.Attach(hwnd);
    CFormulaCalc::m_pMsgWnd = &wnd;
  }
  ~Market() {
    // Detaching first keeps the CWnd destructor from destroying the window a second time.
    wnd.Detach();
    DestroyWindow(hwnd);
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, which would end the process from
    // a destructor.
    fs::remove_all(folder, ec);
  }
};

Market& TheMarket() {
  static Market market;
  return market;
}

// The strength report's condition over the market's columns.
struct Request {
  CalcColumnRequest columns;
  SelStockCondition condition;
  // The condition points at this object's own columns member, so a copy would still refer to the
  // original, and the object must live until its run has ended. The worker count is reset here
  // too, so a different count has to be set after construction.
  explicit Request(Market& market) {
    columns.m_pColumns = &market.list;
    condition.m_wFlags = 0x400;
    condition.m_nEndDate = 20991231;
    condition.m_pColumns = &columns;
    CFormulaCalc::SetWorkerCount(0);
  }
};

void BM_StrengthReportRun(benchmark::State& state) {
  Request r(TheMarket());
  SelStockCondition& request = r.condition;
  for (auto _ : state) {
    // Cleared before Start, as a flag left over from the previous run would end the wait at once.
    g_ended = false;
    g_values = 0;
    CFormulaCalc::m_curSelStockCondition = &request;
    if (CFormulaCalc::Start() != 1) {
      state.SkipWithError("the run did not start");
      break;
    }
    MSG m;
    while (!g_ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  }
  state.counters["values"] = (double)g_values;
}

// The process's first run: its wall time.
double FirstRunOfTheProcess() {
  // Made before the clock starts, so building the market and the request is not part of the
  // measured time.
  Request r(TheMarket());
  g_ended = false;
  CFormulaCalc::m_curSelStockCondition = &r.condition;
  const auto begin = std::chrono::steady_clock::now();
  // 0 stands for a run that did not start.
  if (CFormulaCalc::Start() != 1) return 0;
  MSG m;
  while (!g_ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The run on one worker: what a stock costs from its file to its record.
void BM_StrengthReportOneWorker(benchmark::State& state) {
  Request r(TheMarket());
  // Has to follow the Request, whose constructor sets the count to 0.
  CFormulaCalc::SetWorkerCount(1);
  for (auto _ : state) {
    g_ended = false;
    CFormulaCalc::m_curSelStockCondition = &r.condition;
    if (CFormulaCalc::Start() != 1) {
      state.SkipWithError("the run did not start");
      break;
    }
    MSG m;
    while (!g_ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  }
  CFormulaCalc::SetWorkerCount(0);
}

// The same run with nobody to report to: what the workers alone cost.
void BM_StrengthReportUnreported(benchmark::State& state) {
  Market& market = TheMarket();
  Request r(market);
  SelStockCondition& request = r.condition;
  // Without a window no code 5 arrives, so the loop below polls the running count instead.
  CFormulaCalc::m_pMsgWnd = nullptr;
  for (auto _ : state) {
    CFormulaCalc::m_curSelStockCondition = &request;
    if (CFormulaCalc::Start() != 1) {
      state.SkipWithError("the run did not start");
      break;
    }
    while (CFormulaCalc::GetRunningCount() > 0) std::this_thread::yield();
  }
  // Put back after a failed start as well; the other benchmarks wait for code 5 and would block
  // without the window.
  CFormulaCalc::m_pMsgWnd = &market.wnd;
}

// The baseline: the 17 functions compiled once and evaluated over the bars in memory.
void BM_StrengthInMemory(benchmark::State& state) {
  Market& market = TheMarket();
  std::vector<std::unique_ptr<kr::eval::Evaluator>> evals;
  std::vector<double> periods;
  for (const auto& d : market.defs) {
    std::vector<kr::eval::ParamDef> params{kr::eval::ParamDef{"P", 0, 1000, 1, 1}};
    // Each column gets its own evaluator of a text such as QIANGDU(P), compiled before timing
    // starts; the period is passed only when it runs.
    evals.push_back(std::make_unique<kr::eval::Evaluator>(kr::eval::Compile(std::string(d->m_pFunction->name) + "(P)", params).program));
    periods.push_back(d->m_pParam->GetValue(0));
  }
  long values = 0;
  for (auto _ : state) {
    values = 0;
    for (kr::eval::Bars& bars : market.inMemory) {
      // Answers with the percentage change of the close over n bars, whatever name is asked for:
      // from 1000 to 1050 gives 5. An n of bars.Size() or more would wrap the unsigned index. The
      // lambda refers to the bars it is stored in, so inMemory must not be resized afterwards.
      bars.hostValue = [&bars](const std::string&, std::span<const double> args) {
        const size_t last = bars.Size() - 1, n = (size_t)args[0];
        return (bars.close[last] - bars.close[last - n]) / bars.close[last - n] * 100;
      };
      for (size_t c = 0; c < evals.size(); ++c) {
        const double p[1] = {periods[c]};
        evals[c]->Run(bars, p);
        // Counts a column only if its last bar has a number; a full result would be 3,000 x 17 =
        // 51,000.
        values += !std::isnan(evals[c]->Output(0).back());
      }
    }
    benchmark::DoNotOptimize(values);
  }
  state.counters["values"] = (double)values;
}

// Real time is used because the thread that waits does little of a run's work itself. One
// iteration per repetition makes each of the nine runs a sample for the median.
BENCHMARK(BM_StrengthInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_StrengthReportRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_StrengthReportOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StrengthReportUnreported)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::WarmDayFiles(TheMarket().stocks, TheMarket().folder.string());
  // Must come before RunSpecifiedBenchmarks, or the threads would no longer be new.
  const double cold = FirstRunOfTheProcess();
  krbench::WallReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cores = kr::UsableCores();
  const double base = reporter.Median("BM_StrengthInMemory");
  const double run = reporter.Median("BM_StrengthReportRun");
  // Skips the summary when a median is missing or zero, which also keeps base out of a division by
  // zero.
  if (base > 0 && run > 0) {
    std::printf("cores: %.0f\n", cores);
    // With a baseline of 800 ms on 8 cores the yardstick is 100 ms, so a run of 250 ms prints
    // 2.50.
    std::printf("report run: %.2f x the in-memory baseline / cores (goal: at most 3 x)\n", run / (base / cores));
    std::printf("the process's first run: %.1f ms, %.2f x the baseline / cores\n", cold, cold / (base / cores));
  }
  benchmark::Shutdown();
  return 0;
}
