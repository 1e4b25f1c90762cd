// The back-test engine over bar files: MACD buying on "DIF" 上穿 "DEA", selling at 10 %
// profit or 5 % loss, over 1,000 stocks of 2,500 day bars, through CExchCalcMain with the
// requests 66 answered on this (UI) thread as the client's host does: single-stock money
// with 1 and with 100 parameter sets, shared money with 1; against MACD evaluated on the
// same bars in memory in one thread, as many evaluations. Wall times (the formula work is
// on the workers); the CPU column is this thread's, which answers the requests.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <FinanceData.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/cores.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "exch/engine/ExchCalcMain.h"
#include "day_file_bench.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
// Writes random-walk day bars to a temporary folder, keeps the same bars in memory, and times the
// engine on the files against a bare evaluator on the memory copy. TheMarket builds that data and
// the host window at its first call. RunBacktest fills an engine's settings from it, starts a run
// and pumps messages until HostProc raises g_ended. main builds the market before the benchmarks
// run, so the set-up stays out of their times, then looks the times up by benchmark name and
// prints them as ratios.
constexpr int kStocks = 1000;
constexpr int kBars = 2500;
constexpr const char* kMacd = "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;";

// Raised by HostProc and polled by RunBacktest's loop. Both run on the thread that made the
// window, so a plain bool is enough.
bool g_ended = false;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA) {
    switch (w) {
      case 66: return CFormulaCalc::BvqExchCalc(reinterpret_cast<void*>(l));
      case 68: return 1000;
      case 19: return 0;
      case 7773:
      case 7774:
        g_ended = true;
        // A message sent from another thread is handled inside GetMessage without making it
        // return. The posted WM_NULL does make it return, so the loop gets to see g_ended.
        PostMessage(h, WM_NULL, 0, 0);
        return 0;
    }
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// stocks[i] and inMemory[i] belong together: the bars in memory are those written to that stock's
// file.
struct Market {
  fs::path folder;
  std::vector<StockUserInfo*> stocks;
  std::vector<kr::eval::Bars> inMemory;
  CMapVariabile store;
  CExpression* macd = nullptr;
  HWND hwnd = nullptr;
  int lastDate = 0;

  Market() {
    folder = fs::temp_directory_path() / ("kr_backtest_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The fixed seed gives the same prices in each run of the program, so results can be compared
    // between runs.
    std::mt19937 rng(11);
    std::normal_distribution<double> step(0.0, 0.02);
    for (int s = 0; s < kStocks; ++s) {
      StockUserInfo* stock = krbench::NewStock(s);
      stocks.push_back(stock);
      int date = 20000104;
      // The callback returns the date it held before stepping on, so the first bar is 20000104 and
      // lastDate ends as the last bar's own date, not the day after it.
      const std::vector<StockDay> days = krbench::WalkDays(rng, step, 10 + s % 50, kBars, [&](int) {
        lastDate = date;
        date = krbench::NextDay(date);
        return lastDate;
      });
      inMemory.push_back(krbench::BarsOf(days, 1000));
      krbench::WriteDayFile(folder, *stock, days);
    }
    CFormulaCalc::SetBarFolder(folder.string().c_str());
    macd = new CExpression(&store);
    macd->SetName("MACD");
    macd->SetExpressType(1);
    // The first number is the value a plain run uses. 12, 26 and 9 must stay equal to the literals
    // in BM_MacdInMemory, or the two sides compute different formulas.
    macd->AddParamer("SHORT", new CNumericValue(12, 2, 200, 1));
    macd->AddParamer("LONG", new CNumericValue(26, 2, 200, 1));
    macd->AddParamer("MID", new CNumericValue(9, 2, 200, 1));
    macd->ChangeExpression(kMacd);
    store.AddExpress("MACD", new CExpValue(macd));
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "BacktestBenchHost";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "BacktestBenchHost", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    formulary::g_hHostWnd = hwnd;
  }
  ~Market() {
    DestroyWindow(hwnd);
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Market& TheMarket() {
  static Market market;
  return market;
}

// sets only chooses between one set and the sweep: any value above 1 gives the same 100
// combinations.
void RunBacktest(benchmark::State& state, bool single, int sets) {
  Market& market = TheMarket();
  CExchCalcMain engine;
  engine.Msg().m_hWnd = market.hwnd;
  engine.Msg().m_nMsg = JW_USER_COMPILEDATA;
  TExchSetting& s = engine.Setting();
  s.m_pExp = market.macd;
  s.m_model.m_bSingle = single ? 1 : 0;
  s.m_model.m_dMoney = 1000000;
  s.m_model.m_bBuyAll = 1;
  s.m_model.m_nMaxHold = 100;
  s.m_model.m_nMaxBuy = 1;  // the shared cash in one part: 100 shares a buy
  s.m_model.m_ayStocks.RemoveAll();
  for (StockUserInfo* stock : market.stocks) s.m_model.m_ayStocks.Add(stock);
  s.m_buy = TExchBuy{};
  s.m_buy.m_strLine = "DIF";
  s.m_buy.m_cCompare = 4;
  s.m_buy.m_strValue1 = "DEA";
  s.m_buy.m_nSizing = 3;
  s.m_buy.m_fSizing = 100;
  s.m_sell = TExchSell{};
  s.m_sell.m_bProfit = 1;
  s.m_sell.m_fProfit = 10;
  s.m_sell.m_bLoss = 1;
  s.m_sell.m_fLoss = 5;
  // The date range is static, shared by all TExchBuy objects, so it is set on the class and
  // outlives this engine.
  TExchBuy::m_lBeginDate = 20000104;
  TExchBuy::m_lEndDate = market.lastDate;
  s.m_optimize = TExchOptimize{};
  if (sets > 1) {
    s.m_optimize.ConvertFromExpress(market.macd, 0);
    // SHORT 3..12 and MID 5..14: 100 combinations.
    s.m_optimize.m_ayItems[0] = {"SHORT", 3, 12, 1, TRUE};
    // Items follow the order of the AddParamer calls, so index 2 is MID. Item 1, LONG, stays as
    // ConvertFromExpress left it.
    s.m_optimize.m_ayItems[2] = {"MID", 5, 14, 1, TRUE};
  }
  int deals = 0;
  for (auto _ : state) {
    // Cleared before Start, as a flag left from the last iteration would end the loop below at
    // once.
    g_ended = false;
    if (engine.Start() != 0) {
      state.SkipWithError("the run did not start");
      break;
    }
    // The loop is also what answers the workers' requests, so it must keep running during the run.
    // GetMessage gives 0 on WM_QUIT and -1 on an error, and both end it.
    MSG m;
    while (!g_ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    engine.WaitWorker();
    // A missing result shows as -1 deals, which tells it from a run that made none.
    deals = engine.GetCaclResult(-1) ? engine.GetCaclResult(-1)->m_nDeals : -1;
  }
  state.counters["deals"] = deals;
  state.counters["results"] = engine.GetResultCount();
}

void BM_SingleMoneyOneSet(benchmark::State& state) { RunBacktest(state, true, 1); }
void BM_SingleMoneyHundredSets(benchmark::State& state) { RunBacktest(state, true, 100); }
void BM_SharedMoneyOneSet(benchmark::State& state) { RunBacktest(state, false, 1); }

// The baseline: MACD over every stock's bars in memory on this thread.
void BM_MacdInMemory(benchmark::State& state) {
  Market& market = TheMarket();
  auto compiled = kr::eval::Compile("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;");
  kr::eval::Evaluator ev(compiled.program);
  double sum = 0;
  for (auto _ : state) {
    for (const kr::eval::Bars& bars : market.inMemory) {
      ev.Run(bars);
      sum += ev.Output(0)[bars.Size() - 1];
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The iteration count and UseRealTime become part of the reported name, so a change here needs the
// same change in main's strings.
BENCHMARK(BM_MacdInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SingleMoneyOneSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SharedMoneyOneSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SingleMoneyHundredSets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  AfxSetModuleState(formulary::LibraryModuleState());
  benchmark::Initialize(&argc, argv);
  TheMarket();
  krbench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cores = kr::UsableCores();
  const double base = reporter.wall["BM_MacdInMemory/iterations:3/real_time"];
  std::printf("cores: %.0f\n", cores);
  const struct {
    const char* name;
    int sets;
  } runs[] = {{"BM_SingleMoneyOneSet/iterations:2/real_time", 1},
              {"BM_SharedMoneyOneSet/iterations:2/real_time", 1},
              {"BM_SingleMoneyHundredSets/iterations:1/real_time", 100}};
  for (const auto& r : runs) {
    const double wall = reporter.wall[r.name], cpu = reporter.cpu[r.name];
    // For example, with a baseline of 200 ms and 8 cores one set's share is 25 ms, so a wall time
    // of 50 ms prints 2.00 x; for 100 sets the share is 2,500 ms. A missing or zero time skips the
    // line.
    if (base <= 0 || wall <= 0) continue;
    std::printf("%s: %.2f x the baseline / cores (goal: at most 3 x); UI thread %.3f x the baseline (goal: at most 0.15 x)\n",
                r.name, wall / (r.sets * base / cores), cpu / (r.sets * base));
  }
  benchmark::Shutdown();
  return 0;
}
