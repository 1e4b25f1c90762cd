// Block statistics: the engine's block run of five formulas (MA, EMA, MACD, KDJ, RSI) over
// 5,000 stocks of 2,000 day bars in bar files, its code 15 records stored by a window of
// this (UI) thread as the client stores them, then the index and ComputeGroup over 300
// blocks — against the five formulas on the same bars in memory in one thread (goal: at
// most 3 × the baseline / cores). Wall times: the run's work is on its workers. Then the
// index and the aggregation alone for 20,000 stocks in 300 blocks against a plain loop
// adding the same values (goal: at most 3 ×).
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "blocks/BlockColumns.h"
#include "blocks/BlockIndex.h"
#include "day_file_bench.h"

namespace {

namespace fs = std::filesystem;
using namespace formulary::blocks;
// Times a block run from bar files to finished table, and its last stage alone. Market holds the
// stocks, their bars on disk and in memory, and the formulas as a selection condition. RunBlocks
// starts CFormulaCalc on that condition, and RunWindowProc stores the records into g_group until
// the closing one arrives; then the index and the table are built. Stored supplies ready results,
// so BM_IndexAndAggregation and BM_PlainSums work on the same numbers without a run. main turns
// the recorded times into ratios.
constexpr int kBars = 2000, kBlocks = 300;

// Pairs of name and text. The stored expressions, the conditions, the table's columns and the
// baseline's evaluators all come from this table, so both sides compute the same. Columns() has
// the count 5 written out and must follow a change here.
const char* const kFormulas[][2] = {
    {"MA", "MA1:MA(CLOSE,5);MA2:MA(CLOSE,10);MA3:MA(CLOSE,20);"},
    {"EMA", "E1:EMA(CLOSE,12);E2:EMA(CLOSE,26);"},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;"},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;"},
    {"RSI", "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"},
};

// A group of blocks over the stocks, each block 2 % of them drawn at random.
BlockTypeInfo* MakeGroup(const std::vector<StockUserInfo*>& stocks) {
  // The caller owns the group, but the stocks in it are shared with the caller's vector. The fixed
  // seed draws the same members at each call for the same number of stocks.
  auto* g = new BlockTypeInfo;
  std::mt19937 draw(11);
  // Both bounds are inclusive, hence size() - 1; an empty vector would wrap round to a huge bound,
  // so stocks must not be empty.
  std::uniform_int_distribution<size_t> pick(0, stocks.size() - 1);
  for (int b = 0; b < kBlocks; ++b) {
    auto* block = new BlockInfo;
    block->m_strName.Format("B%d", b);
    // 5,000 stocks give 100 draws a block, 20,000 give 400. The draws are independent, so a stock
    // can be in several blocks and also twice in one.
    for (size_t k = 0; k < stocks.size() / 50; ++k) block->m_ayStock.Add(stocks[pick(draw)]);
    g->m_ayBlock.Add(block);
  }
  for (StockUserInfo* s : stocks) g->m_ayStock.Add(s);
  return g;
}

std::vector<ListColHandName> Columns() {
  std::vector<ListColHandName> columns = FixedColumns();
  // The formula columns follow the fixed ones. i % 3 gives 0, 1, 2, 0, 1, so they do not all share
  // one setting.
  for (int i = 0; i < 5; ++i) columns.push_back({kFormulas[i][0], kFormulas[i][0], i % 3, 1, 70});
  return columns;
}

StockUserInfo* NewStock(int s) {
  auto* stock = new StockUserInfo;
  // Odd numbers get 0x1101 and even ones 0x1201: s = 42 becomes code "000042" with 0x1201.
  stock->m_stockCode.m_marketType = (short)(s % 2 ? 0x1101 : 0x1201);
  char code[8];
  std::snprintf(code, sizeof code, "%06d", s);
  StoreFixedText(stock->m_stockCode.m_code, code, 6);
  return stock;
}

// Must point to the current group before a run starts, since the window procedure uses it without
// a check.
BlockTypeInfo* g_group = nullptr;  // what the window stores the records into
bool g_closed = false;

LRESULT CALLBACK RunWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && w == 15) {
    const auto* r = reinterpret_cast<const BlockCalcResult*>(l);
    // A done count above the number of stocks marks the closing record. It carries no row to
    // store; it only ends the wait.
    if (r->m_nDone > g_group->m_ayStock.GetSize()) {
      g_closed = true;
      // Wakes GetMessage, which does not return for messages sent from other threads, so that the
      // loop can test g_closed.
      PostMessage(h, WM_NULL, 0, 0);
      return 0;
    }
    auto* row = new BlockCalcRet;
    // The last value is the weight and the ones before it are the results: of six values, 0 to 4
    // go into the row and 5 becomes the weight. A record must therefore hold at least one value.
    for (INT_PTR i = 0; i + 1 < r->m_ayValues.GetSize(); ++i) row->m_ayValues.Add(r->m_ayValues[i]);
    g_group->m_ayCalcRet.Add(row);
    // Memory from malloc has to be given back with free, not delete. One weight is added for each
    // row, so the two arrays keep matching indexes.
    auto* weight = static_cast<BlockOtherData*>(std::malloc(sizeof(BlockOtherData)));
    weight->m_dValue = r->m_ayValues[r->m_ayValues.GetSize() - 1];
    g_group->m_ayOtherData.Add(weight);
    return 0;
  }
  if (m == JW_USER_COMPILEDATA) return 0;
  return DefWindowProc(h, m, w, l);
}

struct Market {
  static constexpr int kStocks = 5000;
  fs::path folder;
  std::vector<StockUserInfo*> stocks;
  std::vector<kr::eval::Bars> inMemory;
  CMapVariabile store;
  HWND hwnd = nullptr;
  // Wraps hwnd for m_pMsgWnd, which takes a CWnd pointer rather than a handle.
  CWnd wnd;
  UnionSelCondition condition;

  Market() {
    folder = fs::temp_directory_path() / ("kr_blockstats_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0.0, 0.015);
    for (int s = 0; s < kStocks; ++s) {
      StockUserInfo* stock = NewStock(s);
      stocks.push_back(stock);
      StockArea::ayStock.Add(stock);
      // Every bar up to the run's date is read.
      const std::vector<StockDay> days =
          krbench::WalkDays(rng, step, 10 + s % 50, kBars, [](int b) { return 20000101 + b; }, 10);
      inMemory.push_back(krbench::BarsOf(days));
      krbench::WriteDayFile(folder, *stock, days);
    }
    CFormulaCalc::SetBarFolder(folder.string().c_str());
    // The condition is a small tree: one group holding one condition per formula. m_strExp names
    // the formula, so it has to match the name used in AddExpress.
    condition.m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
    auto* group = new UnionSelConditionSub;
    group->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
    condition.m_pGroups->Add(group);
    for (const auto& f : kFormulas) {
      auto* e = new CExpression(&store);
      e->SetName(f[0]);
      e->SetExpressType(1);
      e->ChangeExpression(f[1]);
      store.AddExpress(f[0], new CExpValue(e));
      auto* c = new SingleSelCondition;
      c->m_strExp = f[0];
      c->m_nType = 1;
      group->m_pConditions->Add(c);
    }
    CFormulaCalc::m_pExternExpression = &store;
    WNDCLASS wc{};
    wc.lpfnWndProc = RunWindowProc;
    wc.lpszClassName = "BlockStatisticsBenchWindow";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    wnd.Attach(hwnd);
    CFormulaCalc::m_pMsgWnd = &wnd;
  }
  ~Market() {
    // Detached first, so that the CWnd's own destructor, which runs after this body, does not
    // destroy the same window again.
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

// A count of 0 leaves the number of workers to the engine. It is set back at the end so that later
// runs do not inherit this one's count.
void RunBlocks(benchmark::State& state, int workers) {
  Market& market = TheMarket();
  // The engine is given the address of this local, so the run must be over before the function
  // returns.
  SelStockCondition request;
  request.m_wFlags = 0x4000;
  request.m_pUnion = &market.condition;
  // Lies beyond the bars' date numbers, which rise by one from 20000101 and are not calendar
  // dates: 2,000 bars end at 20002100. No bar is cut off.
  request.m_nEndDate = 20991231;
  CFormulaCalc::SetWorkerCount(workers);
  const std::vector<ListColHandName> columns = Columns();
  double checksum = 0;
  for (auto _ : state) {
    // Records are appended, so a reused group would still hold the rows of earlier runs. Building
    // the group counts in the measured time.
    std::unique_ptr<BlockTypeInfo> group(MakeGroup(market.stocks));
    g_group = group.get();
    g_closed = false;
    CFormulaCalc::m_curSelStockCondition = &request;
    if (CFormulaCalc::Start() != 1) {
      state.SkipWithError("the run did not start");
      break;
    }
    // The records reach RunWindowProc through this loop, so the index may be built only once it
    // has ended.
    MSG m;
    while (!g_closed && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    TabStockSortData index;
    index.Build(*group);
    ListDrowData table;
    // The rows are made here, as wide as the columns, before ComputeGroup works on the table.
    AppendRows(*group, columns.size(), table);
    ComputeGroup(*group, index, columns, table, nullptr);
    checksum = table.rows[0].values[1];
  }
  benchmark::DoNotOptimize(checksum);
  CFormulaCalc::SetWorkerCount(0);
}

void BM_BlockRunAllCores(benchmark::State& state) { RunBlocks(state, 0); }
// The same on one worker: what a stock costs from its file to its record beside the formulas.
void BM_BlockRunOneWorker(benchmark::State& state) { RunBlocks(state, 1); }

// The baseline: the five formulas over bars already in memory, on this thread.
void BM_FormulasInMemory(benchmark::State& state) {
  Market& market = TheMarket();
  std::vector<std::unique_ptr<kr::eval::Evaluator>> evs;
  // Compiled once outside the timed loop, so the baseline is evaluation alone.
  for (const auto& f : kFormulas) evs.push_back(std::make_unique<kr::eval::Evaluator>(kr::eval::Compile(f[1]).program));
  double sum = 0;
  for (auto _ : state) {
    for (const kr::eval::Bars& bars : market.inMemory)
      for (auto& ev : evs) {
        ev->Run(bars);
        sum += ev->Output(0)[ev->Size() - 1];
      }
    benchmark::DoNotOptimize(sum);
  }
}

// The index and the aggregation alone over results already stored.
struct Stored {
  std::vector<StockUserInfo*> stocks;
  std::unique_ptr<BlockTypeInfo> group;
  Stored() {
    for (int s = 0; s < 20000; ++s) stocks.push_back(NewStock(s));
    // The shuffle separates list order from the order in which the stocks were made and numbered;
    // its fixed seed repeats the same order.
    std::shuffle(stocks.begin(), stocks.end(), std::mt19937(5));
    group.reset(MakeGroup(stocks));
    for (INT_PTR i = 0; i < group->m_ayStock.GetSize(); ++i) {
      auto* row = new BlockCalcRet;
      // Row i belongs to stock i of the group's list. Row 100 holds 3, 4, 5, 6, 7, as 100 % 97 =
      // 3, and its weight is 1000 + 100 % 13 = 1009.
      for (int k = 0; k < 5; ++k) row->m_ayValues.Add((double)(i % 97) + k);
      group->m_ayCalcRet.Add(row);
      auto* w = static_cast<BlockOtherData*>(std::malloc(sizeof(BlockOtherData)));
      w->m_dValue = 1000 + (double)(i % 13);
      group->m_ayOtherData.Add(w);
    }
  }
};

Stored& TheStored() {
  static Stored stored;
  return stored;
}

void BM_IndexAndAggregation(benchmark::State& state) {
  Stored& s = TheStored();
  const std::vector<ListColHandName> columns = Columns();
  for (auto _ : state) {
    TabStockSortData index;
    index.Build(*s.group);
    ListDrowData table;
    AppendRows(*s.group, columns.size(), table);
    ComputeGroup(*s.group, index, columns, table, nullptr);
    benchmark::DoNotOptimize(table.rows.back().values.back());
  }
}

// The same values added by a loop that knows each member's place already.
void BM_PlainSums(benchmark::State& state) {
  Stored& s = TheStored();
  // Stock pointers are turned into row numbers before the timing starts, so the timed loop does no
  // look-ups by stock.
  std::map<const StockUserInfo*, int> place;
  for (INT_PTR i = 0; i < s.group->m_ayStock.GetSize(); ++i) place[s.group->m_ayStock[i]] = (int)i;
  std::vector<std::vector<int>> members;
  for (INT_PTR b = 0; b < s.group->m_ayBlock.GetSize(); ++b) {
    members.emplace_back();
    for (INT_PTR k = 0; k < s.group->m_ayBlock[b]->m_ayStock.GetSize(); ++k)
      members.back().push_back(place[s.group->m_ayBlock[b]->m_ayStock[k]]);
  }
  for (auto _ : state) {
    std::vector<std::vector<double>> sums(members.size(), std::vector<double>(5, 0.0));
    for (size_t b = 0; b < members.size(); ++b)
      for (int p : members[b]) {
        const double w = s.group->m_ayOtherData[p]->m_dValue;
        // A weighted sum without a division by the total weight: row 100 adds 3 * 1009 = 3027 to
        // its block's first sum.
        for (int k = 0; k < 5; ++k) sums[b][(size_t)k] += s.group->m_ayCalcRet[p]->m_ayValues[k] * w;
      }
    benchmark::DoNotOptimize(sums.back().back());
  }
}

BENCHMARK(BM_FormulasInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_BlockRunAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BlockRunOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// Only the aggregates of the five repetitions are reported; main picks the median by its "_median"
// name.
BENCHMARK(BM_PlainSums)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IndexAndAggregation)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheMarket();
  krbench::WarmDayFiles(TheMarket().stocks, TheMarket().folder.string());
  krbench::WallReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cores = kr::UsableCores();
  // These names carry the iteration and repetition counts of the registrations above, and have to
  // change with them. A time that is not above zero leaves its line out below.
  const double base = reporter.wall["BM_FormulasInMemory/iterations:2/real_time"];
  const double run = reporter.wall["BM_BlockRunAllCores/iterations:3/real_time"];
  const double one = reporter.wall["BM_BlockRunOneWorker/iterations:2/real_time"];
  const double plain = reporter.wall["BM_PlainSums/repeats:5/real_time_median"];
  const double aggregate = reporter.wall["BM_IndexAndAggregation/repeats:5/real_time_median"];
  std::printf("cores: %.0f\n", cores);
  if (base > 0 && run > 0)
    std::printf("block run with aggregation: %.2f x the in-memory baseline / cores (goal: at most 3 x)\n",
                run / (base / cores));
  // The times are in milliseconds: 400 for the baseline and 500 for one worker print 1.25 x and
  // 100 * 1000 / 5000 = 20.0 us a stock.
  if (base > 0 && one > 0)
    std::printf("one worker: %.2f x the in-memory baseline; %.1f us a stock beyond the formulas\n", one / base,
                (one - base) * 1000.0 / Market::kStocks);
  if (plain > 0 && aggregate > 0)
    std::printf("index and aggregation: %.2f x the plain sums (goal: at most 3 x)\n", aggregate / plain);
  benchmark::Shutdown();
  return 0;
}
