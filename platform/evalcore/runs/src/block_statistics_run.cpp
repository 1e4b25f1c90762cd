// The block-statistics run: workers (one per core unless told) evaluate every column formula
// on each stock's day bars up to the run's date; one reporter sends, in list order, a code 15
// record per stock (its running number, each formula's first output at the last bar, then the
// stock's circulating shares), and a closing record numbered count + 1. A stopped run sends
// nothing more, not even the closing record: the host has told its dialog already.
#include "block_statistics_run.h"

#include <afxwin.h>

#include <BlockRecords.h>
#include <FinanceData.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "evalcore/FormulaCalc.h"
#include "run_delivery.h"
#include "run_support.h"

namespace kr::eval::runs {

namespace {

struct Formula {
  ProgramPtr program;  // null: unknown or not compiling, its values are 0
  std::vector<double> params;
};

struct Run {
  int endDate = 0;
  HWND msgWnd = nullptr;
  std::unique_ptr<RunDelivery> delivery;  // made on the starting thread
  std::vector<StockUserInfo*> stocks;
  std::vector<double> capital;  // per stock, read on the starting thread
  std::vector<Formula> formulas;
  CString folder;
  std::string nativeFolder;
  int workers = 1;

  std::atomic<bool> stop{false};
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::vector<double>> values;  // per stock once done
  std::vector<char> done;
  int workersDone = 0;
  size_t waitFor = SIZE_MAX;
};

RunRegistry g_reporters;
// Ends the runs left when the library's statics go, should the host not have ended them.
struct EndAtTeardown {
  ~EndAtTeardown() { g_reporters.EndAll(nullptr); }
} g_endAtTeardown;

Formula Compile(const SingleSelCondition& c) {
  Formula f;
  CExpression* exp = FindFormula(c);
  if (!exp) return f;
  f.program = exp->GetProgram();
  CMapVariabile* params = exp->GetParamVar();
  for (INT_PTR i = 0; i < params->GetValueCount(); ++i) f.params.push_back(params->GetValueAt(i)->GetValue());
  return f;
}

double CirculatingShares(StockUserInfo* stock) {
  if (!stock) return 0;
  const HisFinanceData* record = CStockManager::GetFinaceData(&stock->m_stockCode);
  if (!record) return 0;
  const double v = reinterpret_cast<const CKqFinanceData*>(record)->CAPITAL(&stock->m_stockCode).m_dData;
  return v == kFinanceNoValue || std::isnan(v) ? 0 : v;
}

struct WorkerState {
  CArray<StockDay, StockDay&> read;
  Bars bars;
  std::vector<std::unique_ptr<Evaluator>> evaluators;
};

bool LoadBars(const Run& run, StockUserInfo* stock, WorkerState& state) {
  if (!ReadDayFile(run.nativeFolder, run.folder, *stock, state.read)) return false;
  INT_PTR n = state.read.GetSize();
  while (n > 0 && state.read[n - 1].m_lDate > run.endDate) --n;
  if (n == 0) return false;
  const StockDay* days = state.read.GetData();
  const long unitValue = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  const double unit = static_cast<double>(unitValue > 0 ? unitValue : 1);
  Bars& b = state.bars;
  b.period = kPeriodDay;
  b.Resize(static_cast<size_t>(n));
  for (INT_PTR i = 0; i < n; ++i) {
    b.date[i] = days[i].m_lDate;
    b.open[i] = days[i].m_lOpenPrice / unit;
    b.high[i] = days[i].m_lMaxPrice / unit;
    b.low[i] = days[i].m_lMinPrice / unit;
    b.close[i] = days[i].m_lClosePrice / unit;
    b.amount[i] = static_cast<double>(days[i].m_lMoney);
    b.vol[i] = static_cast<double>(days[i].m_lTotal);
  }
  return true;
}

// Each formula's first output at the last bar (0 where it has none), then the shares.
std::vector<double> Evaluate(const Run& run, size_t i, WorkerState& state) {
  std::vector<double> out(run.formulas.size() + 1, 0.0);
  out.back() = run.capital[i];
  if (!run.stocks[i] || !LoadBars(run, run.stocks[i], state)) return out;
  state.bars.capital = run.capital[i] > 0 ? run.capital[i] : kNoValue;
  for (size_t f = 0; f < run.formulas.size(); ++f) {
    const Formula& formula = run.formulas[f];
    if (!formula.program) continue;
    auto& ev = state.evaluators[f];
    if (!ev) ev = std::make_unique<Evaluator>(formula.program);
    ev->Run(state.bars, formula.params);
    if (ev->OutputCount() == 0 || ev->Size() == 0) continue;
    const double v = ev->Output(0)[ev->Size() - 1];
    if (!std::isnan(v)) out[f] = v;
  }
  return out;
}

void Work(const std::shared_ptr<Run>& run) {
  WorkerState state;
  state.evaluators.resize(run->formulas.size());
  const size_t total = run->stocks.size();
  while (!run->stop.load()) {
    const size_t i = run->next.fetch_add(1);
    if (i >= total) break;
    std::vector<double> values = Evaluate(*run, i, state);
    std::lock_guard hold(run->lock);
    run->values[i] = std::move(values);
    run->done[i] = 1;
    if (i == run->waitFor) run->changed.notify_one();
  }
  std::lock_guard hold(run->lock);
  ++run->workersDone;
  run->changed.notify_all();
}

// The records of a batch: as many as are ready when the reporter looks, so that the window's
// thread is woken once for them.
constexpr size_t kBatch = 256;

void Report(const std::shared_ptr<Run>& run, const std::shared_ptr<std::atomic<bool>>& finished) {
  WorkerGroup workers(run->workers, [run] { Work(run); });
  const size_t total = run->stocks.size();
  const auto wanted = [&] { return !run->stop.load() && !g_reporters.Ending(); };
  std::vector<BlockCalcResult> records(kBatch);
  std::vector<RunMessage> messages;
  std::vector<std::vector<double>> values(kBatch);
  bool complete = true;
  for (size_t i = 0; i < total;) {
    size_t ready = 0;
    {
      std::unique_lock hold(run->lock);
      run->waitFor = i;
      run->changed.wait(hold, [&] { return run->done[i] || run->workersDone == run->workers || run->stop.load(); });
      run->waitFor = SIZE_MAX;
      if (!run->done[i] || run->stop.load()) {
        complete = false;
        break;
      }
      while (i + ready < total && ready < kBatch && run->done[i + ready]) {
        values[ready].swap(run->values[i + ready]);
        ++ready;
      }
    }
    messages.resize(ready);
    for (size_t k = 0; k < ready; ++k) {
      BlockCalcResult& record = records[k];
      record.m_nDone = static_cast<int>(i + k + 1);
      record.m_ayValues.SetSize(static_cast<INT_PTR>(values[k].size()));
      for (size_t v = 0; v < values[k].size(); ++v) record.m_ayValues[static_cast<INT_PTR>(v)] = values[k][v];
      messages[k] = {15, &record};
    }
    if (run->delivery->Send(messages.data(), ready, wanted) < ready) {
      complete = false;
      break;
    }
    i += ready;
  }
  workers.Join();
  if (complete && !run->stop.load()) {
    BlockCalcResult record;
    record.m_nDone = static_cast<int>(total + 1);
    record.m_ayValues.Add(0);
    run->delivery->Send(15, &record, [] { return !g_reporters.Ending(); });
  }
  g_reporters.Ended();
  *finished = true;
}

}  // namespace

int StartBlockStatistics() {
  const SelStockCondition* request = CFormulaCalc::m_curSelStockCondition;
  if (!request || StockArea::ayStock.GetSize() == 0) return 0;
  const UnionSelCondition* u = request->m_pUnion;
  if (!u || !u->m_pGroups || u->m_pGroups->GetSize() == 0) return 0;
  auto run = std::make_shared<Run>();
  run->endDate = request->m_nEndDate != 0 ? request->m_nEndDate : Today();
  run->msgWnd = CFormulaCalc::m_pMsgWnd ? CFormulaCalc::m_pMsgWnd->GetSafeHwnd() : nullptr;
  run->delivery = std::make_unique<RunDelivery>(run->msgWnd);
  const UnionSelConditionSub* group = u->m_pGroups->GetAt(0);
  for (INT_PTR k = 0; group && group->m_pConditions && k < group->m_pConditions->GetSize(); ++k)
    if (const SingleSelCondition* c = group->m_pConditions->GetAt(k)) run->formulas.push_back(Compile(*c));
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) {
    run->stocks.push_back(StockArea::ayStock[i]);
    run->capital.push_back(CirculatingShares(StockArea::ayStock[i]));
  }
  run->folder = RunBarFolder();
  run->nativeFolder = NativeBarFolder(run->folder);
  run->workers = RunWorkers(run->stocks.size());
  run->values.resize(run->stocks.size());
  run->done.assign(run->stocks.size(), 0);
  g_reporters.Start([run] { run->stop = true; },
                     [run](const std::shared_ptr<std::atomic<bool>>& finished) { Report(run, finished); });
  return 1;
}

void StopBlockStatistics() { g_reporters.StopAll(); }

void EndBlockStatistics(void (*serve)()) { g_reporters.EndAll(serve); }

int RunningBlockStatistics() { return g_reporters.Running(); }

}  // namespace kr::eval::runs
