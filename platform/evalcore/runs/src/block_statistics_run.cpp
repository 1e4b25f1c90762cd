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
#include <memory>
#include <string>
#include <vector>

#include "evalcore/FormulaCalc.h"
#include "run_delivery.h"
#include "run_support.h"
#include "selection_run.h"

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
  unsigned columns = 0;  // the bar columns the formulas read beside close, date and time
  CString folder;
  std::string nativeFolder;
  int workers = 1;

  std::atomic<bool> stop{false};
  std::atomic<size_t> next{0};
  // A stock's values (each formula's, then the shares) side by side in one block, the
  // reporter's once the stock is handed over: the workers take no lock and make no
  // allocation for them.
  size_t width = 1;
  std::vector<double> values;
  std::unique_ptr<ReadyStocks> ready;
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
  std::string path;
  Bars bars;
  std::vector<std::unique_ptr<Evaluator>> evaluators;
};

bool LoadBars(const Run& run, StockUserInfo* stock, WorkerState& state) {
  if (!ReadDayFile(-1, run.nativeFolder, run.folder, stock->m_stockCode, state.read, &state.path)) return false;
  INT_PTR n = state.read.GetSize();
  while (n > 0 && state.read[n - 1].m_lDate > run.endDate) --n;
  if (n == 0) return false;
  ToBars(state.read.GetData(), static_cast<int>(n), CStockManager::GetStockPriceUnit(&stock->m_stockCode), kPeriodDay,
         state.bars, run.columns);
  return true;
}

// Into out: each formula's first output at the last bar (0 where it has none), then the shares.
void Evaluate(const Run& run, size_t i, WorkerState& state, double* out) {
  std::fill(out, out + run.width, 0.0);
  out[run.width - 1] = run.capital[i];
  if (!run.stocks[i] || !LoadBars(run, run.stocks[i], state)) return;
  state.bars.capital = run.capital[i] > 0 ? run.capital[i] : kNoValue;
  for (size_t f = 0; f < run.formulas.size(); ++f) {
    const Formula& formula = run.formulas[f];
    if (!formula.program) continue;
    auto& ev = state.evaluators[f];
    if (!ev) ev = std::make_unique<Evaluator>(formula.program);
    ev->RunFor(0, state.bars, formula.params);  // the record reads the first line only
    if (ev->OutputCount() == 0 || ev->Size() == 0) continue;
    const double v = ev->Output(0)[ev->Size() - 1];
    if (!std::isnan(v)) out[f] = v;
  }
}

void Work(const std::shared_ptr<Run>& run) {
  WorkerState state;
  state.evaluators.resize(run->formulas.size());
  const size_t total = run->stocks.size();
  while (!run->stop.load(std::memory_order_relaxed)) {
    const size_t i = run->next.fetch_add(1);
    if (i >= total) break;
    Evaluate(*run, i, state, run->values.data() + i * run->width);
    run->ready->Done(i);
  }
  run->ready->WorkerEnded();
}

// The records of a batch at most: as many as are ready when the reporter looks go to the
// window's thread in one send, so that it is woken once for them.
constexpr size_t kBatch = 4096;

void Report(const std::shared_ptr<Run>& run, const std::shared_ptr<std::atomic<bool>>& finished) {
  WorkerGroup workers(run->workers, [run] { Work(run); });
  const size_t total = run->stocks.size();
  const auto wanted = [&] { return !run->stop.load() && !g_reporters.Ending(); };
  // A batch's records, the closing one (numbered count + 1) after the last stock's: it goes
  // in the same send, only while the run is still wanted.
  std::vector<BlockCalcResult> records(std::min(total, kBatch) + 1);
  std::vector<RunMessage> messages;
  messages.reserve(records.size());
  for (size_t i = 0; i < total && wanted();) {
    // Woken when a percent more is done (or the rest), everything done then goes.
    const size_t ready = run->ready->Wait(i, total / 100, kBatch);
    if (ready == 0) break;  // stopped before this stock
    messages.clear();
    for (size_t k = 0; k < ready; ++k) {
      BlockCalcResult& record = records[k];
      record.m_nDone = static_cast<int>(i + k + 1);
      record.m_ayValues.SetSize(static_cast<INT_PTR>(run->width));
      std::copy_n(run->values.data() + (i + k) * run->width, run->width, record.m_ayValues.GetData());
      messages.push_back({15, &record});
    }
    if (i + ready == total) {
      BlockCalcResult& closing = records[ready];
      closing.m_nDone = static_cast<int>(total + 1);
      closing.m_ayValues.SetSize(1);
      closing.m_ayValues[0] = 0;
      messages.push_back({15, &closing});
    }
    if (run->delivery->Send(messages.data(), messages.size(), wanted) < messages.size()) break;
    i += ready;
  }
  run->stop = true;  // a run that ended early leaves nothing for its workers
  workers.Join();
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
  for (const Formula& f : run->formulas)
    if (f.program) run->columns |= f.program->BarColumns();
  run->width = run->formulas.size() + 1;
  run->folder = RunBarFolder();
  run->nativeFolder = NativeBarFolder(run->folder);
  run->workers = RunWorkers(run->stocks.size());
  run->values.resize(run->stocks.size() * run->width);
  run->ready = std::make_unique<ReadyStocks>(run->stocks.size(), run->workers);
  g_reporters.Start([run] { run->stop = true; },
                     [run](const std::shared_ptr<std::atomic<bool>>& finished) { Report(run, finished); });
  return 1;
}

void StopBlockStatistics() { g_reporters.StopAll(); }

void EndBlockStatistics(void (*serve)()) { g_reporters.EndAll(serve); }

int RunningBlockStatistics() { return g_reporters.Running(); }

}  // namespace kr::eval::runs
