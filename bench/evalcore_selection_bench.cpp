// The selection run over bar files: MACD "DIF" 上穿 "DEA" over 5,000 stocks of 2,000 day
// bars, through CFormulaCalc::Start to code 5 on a window of this (UI) thread, on every core
// and on one worker, against MACD evaluated on the same bars held in memory in one thread.
// Wall times (the run's work is on its workers, not on the thread that waits); the files are
// read once before, so the cache is warm. The bare read of every file on one thread shows
// how much of a worker's time per stock the file system itself takes, and the same read on
// every core the least an all-core run can take.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <FinanceData.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/cores.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "day_file_bench.h"

namespace {

namespace fs = std::filesystem;
constexpr int kStocks = 5000;
constexpr int kBars = 2000;
constexpr const char* kMacd = "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;";

bool g_ended = false;
int g_selected = 0;

LRESULT CALLBACK RunWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && w == 5) {
    g_ended = true;
    if (l) g_selected = reinterpret_cast<const SelectProgress*>(l)->m_nSelected;
    PostMessage(h, WM_NULL, 0, 0);
    return 0;
  }
  if (m == JW_USER_COMPILEDATA) return 0;
  return DefWindowProc(h, m, w, l);
}

struct Market {
  fs::path folder;
  std::vector<StockUserInfo*> stocks;
  std::vector<kr::eval::Bars> inMemory;
  CMapVariabile store;
  HWND hwnd = nullptr;
  CWnd wnd;

  Market() {
    folder = fs::temp_directory_path() / ("kr_selection_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0.0, 0.015);
    for (int s = 0; s < kStocks; ++s) {
      StockUserInfo* stock = krbench::NewStock(s);
      stocks.push_back(stock);
      StockArea::ayStock.Add(stock);
      int date = 20000104;
      const std::vector<StockDay> days = krbench::WalkDays(rng, step, 10 + s % 50, kBars, [&](int) {
        const int d = date;
        date = krbench::NextDay(date);
        return d;
      });
      inMemory.push_back(krbench::BarsOf(days));
      krbench::WriteDayFile(folder, *stock, days);
    }
    CFormulaCalc::SetBarFolder(folder.string().c_str());
    auto* e = new CExpression(&store);
    e->SetName("MACD");
    e->SetExpressType(1);
    e->ChangeExpression(kMacd);
    store.AddExpress("MACD", new CExpValue(e));
    CFormulaCalc::m_pExternExpression = &store;
    WNDCLASS wc{};
    wc.lpfnWndProc = RunWindowProc;
    wc.lpszClassName = "SelectionBenchWindow";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "SelectionBenchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    wnd.Attach(hwnd);
    CFormulaCalc::m_pMsgWnd = &wnd;
  }
  ~Market() {
    wnd.Detach();
    DestroyWindow(hwnd);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Market& TheMarket() {
  static Market market;
  return market;
}

void RunSelection(benchmark::State& state, int workers) {
  Market& market = TheMarket();
  SingleSelCondition cross;
  cross.m_strExp = "MACD";
  cross.m_nType = 1;
  cross.m_strLine = "DIF";
  cross.m_cCompare = 4;
  cross.m_strValue1 = "DEA";
  SelStockCondition request;
  request.m_wFlags = 0x0100;
  request.m_pSingle = &cross;
  request.m_nEndDate = 20991231;
  CFormulaCalc::SetWorkerCount(workers);
  for (auto _ : state) {
    g_ended = false;
    CFormulaCalc::m_curSelStockCondition = &request;
    if (CFormulaCalc::Start() != 1) {
      state.SkipWithError("the run did not start");
      break;
    }
    MSG m;
    while (!g_ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  }
  state.counters["selected"] = g_selected;
  (void)market;
}

void BM_SelectionAllCores(benchmark::State& state) { RunSelection(state, 0); }
void BM_SelectionOneWorker(benchmark::State& state) { RunSelection(state, 1); }

// The baseline: the same evaluation and test over bars already in memory, on this thread.
void BM_MacdInMemory(benchmark::State& state) {
  Market& market = TheMarket();
  auto compiled = kr::eval::Compile(kMacd);
  kr::eval::Evaluator ev(compiled.program);
  int selected = 0;
  for (auto _ : state) {
    selected = 0;
    for (const kr::eval::Bars& bars : market.inMemory) {
      ev.Run(bars);
      auto dif = ev.Output(0), dea = ev.Output(1);
      const size_t n = dif.size();
      if (n > 1 && dif[n - 2] <= dea[n - 2] && dif[n - 1] > dea[n - 1]) ++selected;
    }
    benchmark::DoNotOptimize(selected);
  }
  state.counters["selected"] = selected;
}

// The bare reading of every day file, one thread, into one reused array: what the file
// system costs before any column is made.
void BM_ReadDayFiles(benchmark::State& state) {
  Market& market = TheMarket();
  CArray<StockDay, StockDay&> days;
  std::string path;
  size_t bars = 0;
  for (auto _ : state) {
    bars = 0;
    for (StockUserInfo* s : market.stocks) {
      path.assign(market.folder.string()).append("/1101").append(s->m_stockCode.m_code, 6).append(".day");
      if (CKqDisk::ReadNativeBarFile(path.c_str(), days, nullptr)) bars += (size_t)days.GetSize();
    }
    benchmark::DoNotOptimize(bars);
  }
  state.counters["bars"] = (double)bars;
}

// The same bare reading on every core, the stocks shared out as the run shares them: the
// least an all-core run can take while it reads every file.
void BM_ReadDayFilesAllCores(benchmark::State& state) {
  Market& market = TheMarket();
  const unsigned cores = kr::UsableCores();
  for (auto _ : state) {
    std::atomic<size_t> next{0};
    std::atomic<size_t> bars{0};
    auto work = [&] {
      CArray<StockDay, StockDay&> days;
      std::string path;
      size_t mine = 0;
      for (size_t k; (k = next.fetch_add(1)) < market.stocks.size();) {
        const StockUserInfo* s = market.stocks[k];
        path.assign(market.folder.string()).append("/1101").append(s->m_stockCode.m_code, 6).append(".day");
        if (CKqDisk::ReadNativeBarFile(path.c_str(), days, nullptr)) mine += (size_t)days.GetSize();
      }
      bars += mine;
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < cores; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    benchmark::DoNotOptimize(bars.load());
  }
}

BENCHMARK(BM_MacdInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadDayFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadDayFilesAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SelectionAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SelectionOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheMarket();
  krbench::WarmDayFiles(TheMarket().stocks, TheMarket().folder.string());
  krbench::WallReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cores = kr::UsableCores();
  const double base = reporter.wall["BM_MacdInMemory/iterations:3/real_time"];
  const double all = reporter.wall["BM_SelectionAllCores/iterations:3/real_time"];
  const double one = reporter.wall["BM_SelectionOneWorker/iterations:2/real_time"];
  const double read = reporter.wall["BM_ReadDayFiles/iterations:3/real_time"];
  const double readAll = reporter.wall["BM_ReadDayFilesAllCores/iterations:5/real_time"];
  if (base > 0 && all > 0 && one > 0) {
    std::printf("cores: %.0f\n", cores);
    std::printf("all workers: %.2f x the in-memory baseline / cores (goal: at most 3 x)\n", all / (base / cores));
    std::printf("speed-up over one worker: %.2f x cores (goal: at least 0.6 x)\n", one / all / cores);
    // What one worker spends on a stock beyond the evaluation: its file, its columns, the
    // test and the report; the bare read of the file is the part the file system takes.
    const double perStock = 1000.0 / kStocks;  // ms for all stocks -> us a stock
    std::printf("one worker: %.2f x the in-memory baseline; %.1f us a stock beyond the evaluation, "
                "of which %.1f us the bare read (%.2f x the baseline)\n",
                one / base, (one - base) * perStock, read * perStock, read / base);
    std::printf("the bare read on all cores: %.2f x the in-memory baseline / cores\n", readAll / (base / cores));
  }
  benchmark::Shutdown();
  return 0;
}
