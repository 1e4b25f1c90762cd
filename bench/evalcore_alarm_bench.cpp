// The alert run: 20 alerts of 250 stocks each (5,000 evaluations of MACDXG on 2,000 day bars
// from files and today's bar from a quote), its first pass and a later pass in which only
// today's bars moved, against MACDXG from scratch on the same bars in memory in one thread.
// Wall times (the pass runs on its workers; the CPU column is the whole process's), medians of
// repetitions, as this machine's times move with its neighbours; a manual clock starts the
// later passes. The process's first start, whose threads and memory are new, is measured once
// before them and printed beside.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/cores.h>
#include <kr/clock.h>
#include <kr/ui_internal.h>

#include <unistd.h>

#include <chrono>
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
constexpr int kAlerts = 20;
constexpr int kPerAlert = 250;
constexpr int kStocks = kAlerts * kPerAlert;
constexpr int kBars = 2000;
constexpr int kQuoteRecord = 144;
constexpr const char* kMacdxg = "DIF:=EMA(CLOSE,12)-EMA(CLOSE,26);DEA:=EMA(DIF,9);CROSS(DIF,DEA);";

int QuoteSize(short) { return kQuoteRecord; }

// The alerts window keeps every record watched.
LRESULT CALLBACK AlertsProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && w == 27) return 0x0008;
  return DefWindowProc(h, m, w, l);
}

struct Market {
  fs::path folder;
  std::vector<StockUserInfo*> stocks;
  std::vector<kr::eval::Bars> inMemory;  // the file's bars and today's
  std::vector<int32_t> lastClose;
  CMapVariabile store;
  SingleSelCondition condition;
  AlarmCalcList list;
  HWND hwnd = nullptr;
  CWnd wnd;
  kr::ManualClock clock;
  int moves = 0;

  Market() {
    folder = fs::temp_directory_path() / ("kr_alarm_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 rng(11);
    std::normal_distribution<double> step(0.0, 0.015);
    for (int s = 0; s < kStocks; ++s) {
      StockUserInfo* stock = krbench::NewStock(s);
      stocks.push_back(stock);
      int date = 20000104;
      const std::vector<StockDay> days = krbench::WalkDays(rng, step, 10 + s % 50, kBars, [&](int) {
        const int d = date++;
        if (date % 100 > 28) date = date / 100 * 100 + 101;
        return d;
      });
      lastClose.push_back(days.back().m_lClosePrice);
      // One bar more for today's, which the quotes move.
      kr::eval::Bars bars = krbench::BarsOf(days);
      bars.Resize(kBars + 1);
      inMemory.push_back(std::move(bars));
      krbench::WriteDayFile(folder, *stock, days);
    }
    kr::SetProcessClock(&clock);
    CFormulaCalc::SetBarFolder(folder.string().c_str());
    auto* e = new CExpression(&store);
    e->SetName("MACDXG");
    e->SetExpressType(2);
    e->ChangeExpression(kMacdxg);
    store.AddExpress("MACDXG", new CExpValue(e));
    CFormulaCalc::m_pExternExpression = &store;
    condition.m_strExp = "MACDXG";
    condition.m_nType = 2;
    condition.m_cCompare = 8;
    for (int a = 0; a < kAlerts; ++a) {
      auto* r = new AlarmCalcData("");
      r->m_pCondition = new SelStockCondition;
      r->m_pCondition->m_wFlags = 0x0010;
      r->m_pCondition->m_pSingle = &condition;
      r->m_bActive = 1;
      r->m_nPeriod = 1;
      for (int s = 0; s < kPerAlert; ++s) r->m_ayStock.Add(stocks[(size_t)(a * kPerAlert + s)]);
      list.Add(r);
    }
    CKqDisk::SetNowDataSizeRule(&QuoteSize);
    WNDCLASS wc{};
    wc.lpfnWndProc = AlertsProc;
    wc.lpszClassName = "AlarmBenchWindow";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "AlarmBenchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    wnd.Attach(hwnd);
    CFormulaCalc::m_pAlarmWnd = &wnd;
    CFormulaCalc::m_pAlarmCondition = &list;
    Move();
  }
  ~Market() {
    CFormulaCalc::StopAlarm();
    wnd.Detach();
    DestroyWindow(hwnd);
    std::error_code ec;
    fs::remove_all(folder, ec);
    kr::SetProcessClock(nullptr);
  }
  // Every stock's quote moves a little: one 0x0201 answer of all of them.
  void Move() {
    ++moves;
    std::vector<char> packet(20 + (size_t)kStocks * kQuoteRecord, 0);
    const uint16_t type = 0x0201, count = kStocks;
    std::memcpy(packet.data(), &type, 2);
    std::memcpy(packet.data() + 16, &count, 2);
    for (int s = 0; s < kStocks; ++s) {
      char* r = packet.data() + 20 + (size_t)s * kQuoteRecord;
      std::memcpy(r, &stocks[(size_t)s]->m_stockCode, 8);
      const int32_t close = lastClose[(size_t)s] + ((s + moves) % 7 - 3) * 10;
      const int32_t body[5] = {lastClose[(size_t)s], std::max(close, lastClose[(size_t)s]),
                               std::min(close, lastClose[(size_t)s]), close, 5000};
      std::memcpy(r + 32, body, sizeof body);
      kr::eval::Bars& bars = inMemory[(size_t)s];
      bars.date[kBars] = 20991231;
      bars.open[kBars] = body[0];
      bars.high[kBars] = body[1];
      bars.low[kBars] = body[2];
      bars.close[kBars] = body[3];
      bars.vol[kBars] = body[4];
    }
    CKqDisk disk;
    disk.KeepNowData(packet.data(), (uint32_t)packet.size());
  }
  // Serves the run's sends until every record has been tested count times, looking at the
  // counts as soon as a send is served.
  void WaitForPasses(int count) {
    for (;;) {
      kr::ui::ServeIncomingSends();
      bool done = true;
      for (INT_PTR i = 0; i < list.GetSize(); ++i) done = done && list[i]->m_nCalcCount >= count;
      if (done) return;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  void ResetCounts() {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) list[i]->m_nCalcCount = 0;
  }
};

Market& TheMarket() {
  static Market market;
  return market;
}

void BM_MacdxgInMemory(benchmark::State& state) {
  Market& market = TheMarket();
  auto compiled = kr::eval::Compile(kMacdxg);
  kr::eval::Evaluator ev(compiled.program);
  int fired = 0;
  for (auto _ : state) {
    fired = 0;
    for (const kr::eval::Bars& bars : market.inMemory) {
      ev.Run(bars);
      auto out = ev.Output(ev.OutputCount() - 1);
      if (!out.empty() && out.back() != 0 && !std::isnan(out.back())) ++fired;
    }
    benchmark::DoNotOptimize(fired);
  }
  state.counters["true"] = fired;
}

// The process's first start: its wall time.
double FirstStartOfTheProcess() {
  Market& market = TheMarket();
  market.ResetCounts();
  const auto begin = std::chrono::steady_clock::now();
  CFormulaCalc::StartAlarm();
  market.WaitForPasses(1);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// A start: every watch is made again and evaluated from the first bar.
void BM_AlarmFirstPass(benchmark::State& state) {
  Market& market = TheMarket();
  for (auto _ : state) {
    state.PauseTiming();
    CFormulaCalc::StopAlarm();
    market.ResetCounts();
    state.ResumeTiming();
    CFormulaCalc::StartAlarm();
    market.WaitForPasses(1);
  }
}

// The run goes on; only today's bars moved since its last pass.
void BM_AlarmLaterPass(benchmark::State& state) {
  Market& market = TheMarket();
  CFormulaCalc::StopAlarm();
  market.ResetCounts();
  CFormulaCalc::StartAlarm();
  market.WaitForPasses(1);
  int passes = 1;
  for (auto _ : state) {
    state.PauseTiming();
    market.Move();
    state.ResumeTiming();
    market.clock.Advance(1000);
    market.WaitForPasses(++passes);
  }
}

BENCHMARK(BM_MacdxgInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_AlarmFirstPass)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AlarmLaterPass)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheMarket();
  krbench::WarmDayFiles(TheMarket().stocks, TheMarket().folder.string());
  const double cold = FirstStartOfTheProcess();
  krbench::WallReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cores = kr::UsableCores();
  const double base = reporter.Median("BM_MacdxgInMemory");
  const double first = reporter.Median("BM_AlarmFirstPass");
  const double later = reporter.Median("BM_AlarmLaterPass");
  if (base > 0 && first > 0 && later > 0) {
    std::printf("cores: %.0f\n", cores);
    std::printf("first pass: %.2f x the in-memory baseline / cores (goal: at most 3 x)\n", first / (base / cores));
    std::printf("later pass: %.3f x the in-memory baseline (goal: at most 0.05 x)\n", later / base);
    std::printf("the process's first start: %.1f ms, %.2f x the baseline / cores\n", cold, cold / (base / cores));
  }
  benchmark::Shutdown();
  return 0;
}
