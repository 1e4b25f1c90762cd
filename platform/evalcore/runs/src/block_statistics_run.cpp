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

namespace kr::eval::runs {

namespace {

constexpr int16_t kDayUnit = 16;

struct Formula {
  ProgramPtr program;  // null: unknown or not compiling, its values are 0
  std::vector<double> params;
};

struct Run {
  int endDate = 0;
  HWND msgWnd = nullptr;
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

struct Reporter {
  std::shared_ptr<Run> run;
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
};

std::mutex g_runsLock;
std::list<Reporter> g_reporters;
std::atomic<int> g_running{0};
std::atomic<bool> g_ending{false};
std::atomic<int> g_workers{0};
std::mutex g_settingsLock;
CString g_barFolder;

int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

Formula Compile(const SingleSelCondition& c) {
  Formula f;
  CMapVariabile* store = CFormulaCalc::m_pExternExpression ? CFormulaCalc::m_pExternExpression
                                                           : CExpression::m_pExternExpression;
  CValue* value = nullptr;
  if (!store || !store->Lookup(c.m_strExp, c.m_nType, value) || !value) return f;
  CExpression* exp = value->GetExpByCompile();
  if (exp && !exp->IsCompile()) exp->Compile();
  if (!exp || !exp->IsCompile()) return f;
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
  const CString code = stock->m_stockCode.GetCode();
  if (code.IsEmpty()) return false;
  bool read = false, damaged = false;
  if (!run.nativeFolder.empty()) {
    CString file;
    file.Format("/%04X%s.day", (unsigned)(uint16_t)stock->m_stockCode.m_marketType, code.GetString());
    read = CKqDisk::ReadNativeBarFile((run.nativeFolder + file.GetString()).c_str(), state.read, &damaged);
  }
  if (!read && !damaged) {
    const CString path = CKqDisk::GetDayOfPath(&stock->m_stockCode, kDayUnit, 0, run.folder);
    read = !path.IsEmpty() && CKqDisk::ReadBarFile(path, state.read);
  }
  if (!read) return false;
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

void Send(HWND wnd, const BlockCalcResult& record) {
  if (g_ending.load()) return;
  if (wnd && ::IsWindow(wnd)) ::SendMessage(wnd, JW_USER_COMPILEDATA, 15, (LPARAM)&record);
}

void Report(const std::shared_ptr<Run>& run, const std::shared_ptr<std::atomic<bool>>& finished) {
  std::vector<std::thread> workers;
  for (int w = 0; w < run->workers; ++w) workers.emplace_back(Work, run);
  const size_t total = run->stocks.size();
  BlockCalcResult record;
  bool complete = true;
  for (size_t i = 0; i < total; ++i) {
    std::vector<double> values;
    {
      std::unique_lock hold(run->lock);
      run->waitFor = i;
      run->changed.wait(hold, [&] { return run->done[i] || run->workersDone == run->workers || run->stop.load(); });
      run->waitFor = SIZE_MAX;
      if (!run->done[i] || run->stop.load()) {
        complete = false;
        break;
      }
      values.swap(run->values[i]);
    }
    record.m_nDone = static_cast<int>(i + 1);
    record.m_ayValues.SetSize(static_cast<INT_PTR>(values.size()));
    for (size_t k = 0; k < values.size(); ++k) record.m_ayValues[static_cast<INT_PTR>(k)] = values[k];
    Send(run->msgWnd, record);
  }
  for (std::thread& t : workers) t.join();
  if (complete && !run->stop.load()) {
    record.m_nDone = static_cast<int>(total + 1);
    record.m_ayValues.RemoveAll();
    record.m_ayValues.Add(0);
    Send(run->msgWnd, record);
  }
  --g_running;
  *finished = true;
}

void JoinEnded() {
  std::list<Reporter> ended;
  {
    std::lock_guard hold(g_runsLock);
    for (auto it = g_reporters.begin(); it != g_reporters.end();) {
      auto next = std::next(it);
      if (it->finished->load()) ended.splice(ended.end(), g_reporters, it);
      it = next;
    }
  }
  for (Reporter& r : ended) r.thread.join();
}

struct EndAtTeardown {
  ~EndAtTeardown() { EndBlockStatistics(nullptr); }
} g_endAtTeardown;

}  // namespace

int StartBlockStatistics() {
  const SelStockCondition* request = CFormulaCalc::m_curSelStockCondition;
  if (!request || StockArea::ayStock.GetSize() == 0) return 0;
  const UnionSelCondition* u = request->m_pUnion;
  if (!u || !u->m_pGroups || u->m_pGroups->GetSize() == 0) return 0;
  auto run = std::make_shared<Run>();
  run->endDate = request->m_nEndDate != 0 ? request->m_nEndDate : Today();
  run->msgWnd = CFormulaCalc::m_pMsgWnd ? CFormulaCalc::m_pMsgWnd->GetSafeHwnd() : nullptr;
  const UnionSelConditionSub* group = u->m_pGroups->GetAt(0);
  for (INT_PTR k = 0; group && group->m_pConditions && k < group->m_pConditions->GetSize(); ++k)
    if (const SingleSelCondition* c = group->m_pConditions->GetAt(k)) run->formulas.push_back(Compile(*c));
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) {
    run->stocks.push_back(StockArea::ayStock[i]);
    run->capital.push_back(CirculatingShares(StockArea::ayStock[i]));
  }
  {
    std::lock_guard hold(g_settingsLock);
    run->folder = g_barFolder;
  }
  std::string native;
  if (kr::ResolvePath(run->folder.IsEmpty() ? CKqFilePath::GetPath(21) : run->folder, &native)) {
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    run->nativeFolder = native;
  }
  const int asked = g_workers.load();
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  run->workers = std::clamp(asked > 0 ? asked : cores, 1, std::max(1, static_cast<int>(run->stocks.size())));
  run->values.resize(run->stocks.size());
  run->done.assign(run->stocks.size(), 0);
  JoinEnded();
  ++g_running;
  std::lock_guard hold(g_runsLock);
  Reporter& r = g_reporters.emplace_back();
  r.run = run;
  r.thread = std::thread(Report, run, r.finished);
  return 1;
}

void StopBlockStatistics() {
  std::lock_guard hold(g_runsLock);
  for (const Reporter& r : g_reporters) {
    r.run->stop = true;
    std::lock_guard wake(r.run->lock);
    r.run->changed.notify_all();
  }
}

void EndBlockStatistics(void (*serve)()) {
  std::list<Reporter> all;
  {
    std::lock_guard hold(g_runsLock);
    all.swap(g_reporters);
  }
  g_ending = true;
  for (Reporter& r : all) {
    r.run->stop = true;
    std::lock_guard wake(r.run->lock);
    r.run->changed.notify_all();
  }
  for (Reporter& r : all) {
    if (serve)
      while (!r.finished->load()) {
        serve();
        std::this_thread::yield();
      }
    r.thread.join();
  }
  g_ending = false;
}

int RunningBlockStatistics() { return g_running.load(); }

void SetBlockStatisticsWorkers(int count) { g_workers = count; }

void SetBlockStatisticsBarFolder(const char* folder) {
  std::lock_guard hold(g_settingsLock);
  g_barFolder = folder ? folder : "";
}

}  // namespace kr::eval::runs
