// The selection run: workers (one per core unless told) test the stocks of the range, one
// reporter sends what they found in range order. Each run holds copies of everything it
// was started with, so a run still ending never reads what the next start changed, and the
// records sent never depend on how many workers there were.
#include "selection_run.h"

#include <afxwin.h>

#include <BlockRecords.h>
#include <KqFilePath.h>
#include <FinanceData.h>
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <list>
#include <span>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "evalcore/FormulaCalc.h"
#include "run_delivery.h"
#include "run_registry.h"
#include "run_support.h"

namespace kr::eval::runs {

namespace {

constexpr WORD kExRights = 0x0020;
constexpr WORD kMarkHits = 0x0040;
constexpr WORD kSingle = 0x0100;
constexpr WORD kUnion = 0x0200;
constexpr WORD kSortMode = 0x0400;
constexpr WORD kHistory = 0x1000;
constexpr int kFieldType = 18;
constexpr int16_t kDayUnit = 16;

std::atomic<CFormulaCalc::FieldSource> g_fieldSource{nullptr};

// One evaluation a stock needs: a formula on a period with its parameter values. Tests of
// the same formula, period and parameters share it.
struct EvalSlot {
  ProgramPtr program;
  int period = kPeriodDay;
  std::vector<double> params;
};

// One condition as a run tests it: the lines it reads as output indexes of its evaluation.
struct CondTest {
  SingleSelCondition cond;
  int eval = -1;  // -1: a field value (type 18)
  int line = -1, line1 = -1, line2 = -1;
  int fieldId = 0;
};

struct GroupTest {
  std::vector<int> conds;
  bool all = true;
  int nearest = 0, farthest = 0;  // bars back; both 0 without a window
};

// What a worker found for one stock.
struct StockSlot {
  bool selected = false;
  bool hasValue = false;
  double value = 0;
  std::vector<int> hitDates;  // bars on which the condition held, for the chart's marks
};

struct Run {
  WORD flags = 0;
  int endDate = 0, beginDate = 0;
  HWND msgWnd = nullptr, hostWnd = nullptr;
  std::vector<StockUserInfo*> stocks;
  std::vector<EvalSlot> evals;
  unsigned columns = 0;  // the bar columns the evaluations read beside close, date and time
  std::vector<CondTest> conds;
  std::vector<GroupTest> groups;  // empty for a single condition (conds[0])
  CString name;                   // the condition's text for the chart's marks
  CString folder;
  std::string nativeFolder;  // folder in the system's form, resolved once for the run
  CFormulaCalc::FieldSource field = nullptr;
  int workers = 1;

  std::unique_ptr<RunDelivery> delivery;  // made on the starting thread

  std::atomic<bool> stop{false};
  std::atomic<size_t> next{0};
  std::vector<StockSlot> slots;
  // A slot is the reporter's once its stock is handed over; the workers take no lock for it.
  std::unique_ptr<ReadyStocks> ready;
};

// The selection runs' reporters (before the teardown below, so that it outlives it).
RunRegistry g_selections;

bool IsNumberText(const CString& text) {
  CString t = CString(text).Trim();
  const char c = t.IsEmpty() ? 0 : t[0];
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// The line a condition tests: a trading system's ENTERLONG, a condition formula's last
// output, a colour K-line's first, else the named line (the first when none is named).
int TestedLine(const SingleSelCondition& c, const Program& p) {
  const int outputs = static_cast<int>(p.Outputs().size());
  if (outputs == 0) return -1;
  switch (c.m_cCompare) {
    case 8: return outputs - 1;
    case 9: return p.FindOutput("ENTERLONG");
    case 10: return 0;
  }
  if (c.m_strLine.IsEmpty()) return 0;
  return p.FindOutput(std::string(c.m_strLine.GetString()));
}

// -1 for a number; -2 for a name no line has; else the line's index.
int OperandLine(const CString& text, const Program& p) {
  CString t = CString(text).Trim();
  if (t.IsEmpty() || IsNumberText(t)) return -1;
  const int i = p.FindOutput(std::string(t.GetString()));
  return i < 0 ? -2 : i;
}

int PeriodOf(short period) {
  return period == kPeriodWeek || period == kPeriodMonth ? int{period} : int{kPeriodDay};
}

// Adds one condition to the run; false when its formula is unknown or does not compile.
bool AddCondition(Run& run, const SingleSelCondition& c) {
  CondTest t;
  t.cond.Copy(c);
  if (c.m_nType == kFieldType) {
    t.fieldId = std::atoi(c.m_strLine);
    run.conds.push_back(std::move(t));
    return true;
  }
  CExpression* exp = FindFormula(c);
  if (!exp) return false;
  ProgramPtr program = exp->GetProgram();
  if (!program) return false;
  std::vector<double> params;
  CMapVariabile* values = exp->GetParamVar();
  for (INT_PTR i = 0; i < values->GetValueCount(); ++i) params.push_back(values->GetValueAt(i)->GetValue());
  const int period = PeriodOf(c.m_nPeriod);
  for (size_t i = 0; i < run.evals.size() && t.eval < 0; ++i)
    if (run.evals[i].program == program && run.evals[i].period == period && run.evals[i].params == params)
      t.eval = static_cast<int>(i);
  if (t.eval < 0) {
    run.columns |= program->BarColumns();
    run.evals.push_back({program, period, params});
    t.eval = static_cast<int>(run.evals.size()) - 1;
  }
  t.line = TestedLine(c, *program);
  if (c.m_cCompare <= 7) {
    t.line1 = c.m_cCompare == 6 || c.m_cCompare == 7 ? -1 : OperandLine(c.m_strValue1, *program);
    t.line2 = OperandLine(c.m_strValue2, *program);
  }
  run.conds.push_back(std::move(t));
  return true;
}

bool BuildConditions(Run& run, const SelStockCondition& request) {
  const bool single = (request.m_wFlags & (kSingle | kSortMode)) != 0 && request.m_pSingle != nullptr;
  const bool combined = (request.m_wFlags & kUnion) != 0 && request.m_pUnion != nullptr;
  if (combined && !single) {
    const UnionSelCondition& u = *request.m_pUnion;
    if (u.IsEmpty()) return false;
    run.name = u.m_strName;
    for (INT_PTR g = 0; g < u.m_pGroups->GetSize(); ++g) {
      const UnionSelConditionSub* sub = (*u.m_pGroups)[g];
      if (!sub || !sub->m_pConditions || sub->m_pConditions->GetSize() == 0) continue;
      GroupTest group;
      group.all = sub->m_cAll != 0;
      group.nearest = std::max(0, static_cast<int>(std::min(sub->m_nBegin, sub->m_nEnd)));
      group.farthest = std::max(0, static_cast<int>(std::max(sub->m_nBegin, sub->m_nEnd)));
      for (INT_PTR k = 0; k < sub->m_pConditions->GetSize(); ++k) {
        const SingleSelCondition* c = (*sub->m_pConditions)[k];
        if (!c) continue;
        if (!AddCondition(run, *c)) return false;
        group.conds.push_back(static_cast<int>(run.conds.size()) - 1);
      }
      run.groups.push_back(std::move(group));
    }
    return !run.groups.empty();
  }
  if (!single) return false;
  request.m_pSingle->GetDescribe(run.name);
  return AddCondition(run, *request.m_pSingle);
}

// ---- one stock ----------------------------------------------------------------------------

// What a worker keeps from one stock to the next: its disk object (for the periods and
// ex-rights) and an evaluator per evaluation of the run.
struct WorkerState {
  CKqDisk disk;
  std::vector<std::unique_ptr<Evaluator>> evaluators;
  CArray<StockDay, StockDay&> read;
  std::string path;
  std::vector<StockDay> adjusted;
  Bars day, week, month;
};

// The values of a condition's line (and its operands' lines) over the bars its evaluation
// ran on; a field value is one value held on every bar.
struct CondValues {
  std::span<const double> line, line1, line2;
  std::vector<double> constant, missing;
  const std::vector<int>* dates = nullptr;  // of the evaluation's bars
};

class StockTest {
 public:
  StockTest(const Run& run, WorkerState& state, StockUserInfo* stock) : run_(run), state_(state), stock_(stock) {}

  StockSlot Test() {
    StockSlot slot;
    if (!stock_ || !Load()) return slot;
    for (size_t e = 0; e < run_.evals.size(); ++e)
      if (!Evaluate(e)) return slot;
    values_.resize(run_.conds.size());
    for (size_t c = 0; c < run_.conds.size(); ++c) Values(c, values_[c]);
    const int last = static_cast<int>(base_.size()) - 1;
    int first = last;
    if (run_.flags & kHistory) {
      first = 0;
      while (first < last && base_[first].m_lDate < run_.beginDate) ++first;
    }
    for (int bar = first; bar <= last; ++bar) {
      if (!Holds(bar)) continue;
      slot.selected = true;
      slot.hitDates.push_back(base_[bar].m_lDate);
    }
    if (run_.groups.empty()) {
      const int at = BarOf(values_[0], last);
      if (at >= 0 && at < static_cast<int>(values_[0].line.size()) && !std::isnan(values_[0].line[at])) {
        slot.hasValue = true;
        slot.value = values_[0].line[at];
      }
    }
    return slot;
  }

 private:
  bool Load() {
    CArray<StockDay, StockDay&>& all = state_.read;
    if (!ReadDayFile(-1, run_.nativeFolder, run_.folder, stock_->m_stockCode, all, &state_.path)) return false;
    INT_PTR n = all.GetSize();
    while (n > 0 && all[n - 1].m_lDate > run_.endDate) --n;
    if (n == 0) return false;
    base_ = std::span<const StockDay>(all.GetData(), static_cast<size_t>(n));
    param_ = KqDiskDayParam{1, 0, 0, 0, kDayUnit, stock_->m_stockCode};
    if (run_.flags & kExRights) {
      KqDayDataRet* adjusted = state_.disk.MakePeriodData(base_.data(), static_cast<int>(base_.size()), &param_, 1,
                                                          kChuQuanForward);
      if (adjusted && adjusted->m_nSize == static_cast<int>(base_.size())) {
        state_.adjusted.assign(adjusted->m_pData, adjusted->m_pData + adjusted->m_nSize);
        base_ = state_.adjusted;
      }
      CKqDisk::FreeDayData(adjusted);
    }
    unit_ = CStockManager::GetStockPriceUnit(&stock_->m_stockCode);
    return true;
  }

  const Bars& BarsOf(int period) {
    Bars& b = period == kPeriodWeek ? state_.week : period == kPeriodMonth ? state_.month : state_.day;
    bool& made = period == kPeriodWeek ? weekMade_ : period == kPeriodMonth ? monthMade_ : dayMade_;
    if (made) return b;
    made = true;
    if (period == kPeriodDay) {
      ToBars(base_.data(), static_cast<int>(base_.size()), unit_, period, b, run_.columns);
      return b;
    }
    KqDiskDayParam p = param_;
    p.m_nPeriodNum = period == kPeriodWeek ? 7 : 30;
    KqDayDataRet* made2 = state_.disk.MakePeriodData(base_.data(), static_cast<int>(base_.size()), &p, 0, 0);
    ToBars(made2 ? made2->m_pData : nullptr, made2 ? made2->m_nSize : 0, unit_, period, b, run_.columns);
    CKqDisk::FreeDayData(made2);
    return b;
  }

  bool Evaluate(size_t e) {
    const EvalSlot& slot = run_.evals[e];
    auto& ev = state_.evaluators[e];
    if (!ev) ev = std::make_unique<Evaluator>(slot.program);
    const Bars& bars = BarsOf(slot.period);
    if (bars.Size() == 0) return false;
    ev->Run(bars, slot.params);
    return true;
  }

  void Values(size_t c, CondValues& out) {
    const CondTest& t = run_.conds[c];
    if (t.eval < 0) {
      const double v = run_.field ? run_.field(stock_, t.fieldId) : kNoValue;
      out.constant.assign(1, v);
      out.line = out.constant;
      return;
    }
    const Evaluator& ev = *state_.evaluators[t.eval];
    const int period = run_.evals[t.eval].period;
    out.dates = &BarsOf(period).date;
    // A line the formula lacks is a line of no values, filled only when one is missing.
    auto missing = [&]() -> std::span<const double> {
      out.missing.assign(ev.Size(), kNoValue);
      return out.missing;
    };
    auto lineOf = [&](int i) -> std::span<const double> {
      if (i == -1) return {};
      if (i < 0 || static_cast<size_t>(i) >= ev.OutputCount()) return missing();
      return ev.Output(static_cast<size_t>(i));
    };
    out.line = t.line < 0 ? missing() : lineOf(t.line);
    out.line1 = lineOf(t.line1);
    out.line2 = lineOf(t.line2);
  }

  // The bar of a condition's evaluation that covers day bar `bar`: the first bar of its
  // period ending on or after that day.
  int BarOf(const CondValues& v, int bar) const {
    if (!v.dates) return 0;  // a field value holds on every bar
    const std::vector<int>& dates = *v.dates;
    if (dates.size() == base_.size()) return bar;
    const int day = base_[bar].m_lDate;
    auto it = std::lower_bound(dates.begin(), dates.end(), day);
    return it == dates.end() ? static_cast<int>(dates.size()) - 1 : static_cast<int>(it - dates.begin());
  }

  bool CondHolds(int c, int bar) const {
    const CondValues& v = values_[static_cast<size_t>(c)];
    const int at = BarOf(v, bar);
    return run_.conds[static_cast<size_t>(c)].cond.IsTrue(v.line, v.line1, v.line2, at) != FALSE;
  }

  bool GroupHoldsAt(const GroupTest& g, int bar) const {
    if (bar < 0) return false;
    for (int c : g.conds) {
      const bool holds = CondHolds(c, bar);
      if (g.all && !holds) return false;
      if (!g.all && holds) return true;
    }
    return g.all;
  }

  bool Holds(int bar) const {
    if (run_.groups.empty()) return CondHolds(0, bar);
    for (const GroupTest& g : run_.groups) {
      bool holds = false;
      for (int back = g.nearest; back <= g.farthest && !holds; ++back) holds = GroupHoldsAt(g, bar - back);
      if (!holds) return false;
    }
    return true;
  }

  const Run& run_;
  WorkerState& state_;
  StockUserInfo* stock_;
  std::span<const StockDay> base_;  // the file's bars up to the end date, or their adjusted copy
  KqDiskDayParam param_{};
  long unit_ = 1;
  bool dayMade_ = false, weekMade_ = false, monthMade_ = false;
  std::vector<CondValues> values_;
};

// ---- workers and reporter ----------------------------------------------------------------

void Work(const std::shared_ptr<Run>& run) {
  WorkerState state;
  state.evaluators.resize(run->evals.size());
  const size_t total = run->stocks.size();
  while (!run->stop.load(std::memory_order_relaxed)) {
    const size_t i = run->next.fetch_add(1);
    if (i >= total) break;
    run->slots[i] = StockTest(*run, state, run->stocks[i]).Test();
    run->ready->Done(i);
  }
  run->ready->WorkerEnded();
}

// The stocks a batch reports at most: the records of as many tested stocks as are ready when
// the reporter looks go to the window's thread in one send.
constexpr size_t kBatch = 512;

class Reporter {
 public:
  explicit Reporter(struct Run& run) : run_(run), total_(run.stocks.size()) {
    progress_.m_nTotal = static_cast<int>(total_);
    // Room for a batch up front: the messages point into these.
    records_.reserve(2 * kBatch);
    entries_.reserve(kBatch);
    messages_.reserve(2 * kBatch);
    owners_.reserve(2 * kBatch);
    batch_.reserve(kBatch);
    stockOf_.reserve(kBatch);
    hostOwn_ = run_.hostWnd != run_.delivery->Window() ? run_.hostWnd : nullptr;
  }

  // The stocks in range order while the workers test them, until the end or a stop.
  void ReportTested() {
    for (size_t i = 0; i < total_ && !run_.stop.load();) {
      const size_t ready = WaitReady(i);
      if (ready == 0) break;  // stopped before this stock
      Begin();
      for (size_t k = 0; k < ready; ++k) Add(i + k);
      if (!Deliver([this] { return !run_.stop.load(); })) break;
      i += ready;
    }
  }

  // After the workers: the ranking of a sort-mode run, then the end.
  void Finish() {
    std::stable_sort(ranked_.begin(), ranked_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t from = 0; from < ranked_.size() && !g_selections.Ending(); from += kBatch) {
      Begin();
      for (size_t k = from; k < std::min(ranked_.size(), from + kBatch); ++k) {
        ++progress_.m_nSelected;
        entries_.push_back({run_.stocks[ranked_[k].second], ranked_[k].first});
        progress_.m_pEntry = &entries_.back();
        Push(run_.msgWnd, 4, kNoOwner);
      }
      Deliver([] { return true; });
    }
    progress_.m_pEntry = nullptr;
    Begin();
    Push(run_.msgWnd, 5, kNoOwner);
    Push(run_.hostWnd, 18, kNoOwner);
    Deliver([] { return true; });
  }

 private:
  static constexpr size_t kNoOwner = SIZE_MAX;

  // Waits until the stocks from i on are tested, a percent of them or to the end; then counts
  // those ready from i, at most a batch. None when the run stopped before stock i.
  size_t WaitReady(size_t i) { return run_.ready->Wait(i, total_ / 100, kBatch); }

  void Begin() {
    records_.clear();
    entries_.clear();
    messages_.clear();
    owners_.clear();
    batch_.clear();
    stockOf_.clear();
  }

  // A message with the progress as it stands; owner: the stock of the batch whose records it
  // opens (kNoOwner: it follows another of its stock, or reports none).
  void Push(HWND wnd, int code, size_t owner) {
    if (!wnd) return;
    records_.push_back(progress_);
    messages_.push_back({static_cast<WPARAM>(code), &records_.back(), wnd == hostOwn_ ? hostOwn_ : nullptr});
    owners_.push_back(owner);
  }

  // Stock i's records: code 4 for a selection, else one at most a percent.
  void Add(size_t i) {
    const size_t owner = batch_.size();
    batch_.push_back(std::move(run_.slots[i]));
    stockOf_.push_back(i);
    const StockSlot& slot = batch_.back();
    const size_t first = messages_.size();
    auto opener = [&] { return messages_.size() == first ? owner : kNoOwner; };
    progress_.m_nDone = static_cast<int>(i + 1);
    progress_.m_pEntry = nullptr;
    const int percent = static_cast<int>(progress_.m_nDone * 100 / total_);
    if (run_.flags & kSortMode) {
      if (slot.hasValue) ranked_.emplace_back(slot.value, i);
    } else if (slot.selected) {
      ++progress_.m_nSelected;
      entries_.push_back({run_.stocks[i], slot.hasValue ? slot.value : 0});
      progress_.m_pEntry = &entries_.back();
      Push(run_.msgWnd, 4, opener());
      if (percent != lastPercent_) Push(run_.hostWnd, 17, opener());
      lastPercent_ = percent;
      if (messages_.size() == first) Mark(owner);  // no window to tell: marked all the same
      return;
    }
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    Push(run_.msgWnd, 4, opener());
    Push(run_.hostWnd, 17, opener());
  }

  // The chart's marks of a selected stock, made before its first record goes out.
  void Mark(size_t owner) {
    const StockSlot& slot = batch_[owner];
    if (!(run_.flags & kMarkHits) || !slot.selected) return;
    const CodeInfo* code = &run_.stocks[stockOf_[owner]]->m_stockCode;
    for (int date : slot.hitDates) CKqDataSource::AddSeleckStockPoint(code, date, run_.name);
  }

  // Sends the batch: a stock's records open only while more is wanted, and none goes out
  // once the client is going. False when the run is to end here; its progress is then that of
  // the last record sent, as if the run had not gone beyond that stock.
  bool Deliver(const std::function<bool()>& more) {
    size_t at = 0;
    const auto wanted = [&] {
      const size_t owner = owners_[at++];
      if (g_selections.Ending()) return false;
      if (owner == kNoOwner) return true;
      if (!more()) return false;
      Mark(owner);
      return true;
    };
    const SelectProgress before = progress_;
    const size_t sent = run_.delivery->Send(messages_.data(), messages_.size(), wanted);
    if (sent == messages_.size() && more()) return true;
    // Stopped (within a record's handling, or while the batch went out): the stocks after the
    // last one reported count as never reached.
    progress_ = sent > 0 ? records_[sent - 1] : before;
    std::erase_if(ranked_, [&](const auto& r) { return r.second >= static_cast<size_t>(progress_.m_nDone); });
    return false;
  }

  Run& run_;
  const size_t total_;
  SelectProgress progress_;
  int lastPercent_ = -1;
  HWND hostOwn_ = nullptr;  // the host window when the delivery's window is another
  std::vector<SelectProgress> records_;
  std::vector<SelectResult> entries_;
  std::vector<RunMessage> messages_;
  std::vector<size_t> owners_;
  std::vector<StockSlot> batch_;
  std::vector<size_t> stockOf_;
  std::vector<std::pair<double, size_t>> ranked_;
};

void Report(const std::shared_ptr<Run>& run, const std::shared_ptr<std::atomic<bool>>& finished) {
  {
    Reporter reporter(*run);
    WorkerGroup workers(run->workers, [run] { Work(run); });
    reporter.ReportTested();
    run->stop = true;  // a run that ended early leaves nothing for its workers
    workers.Join();
    reporter.Finish();
  }
  g_selections.Ended();
  *finished = true;
}

// Ends the runs left when the library's statics go, should the host not have ended them.
struct EndAtTeardown {
  ~EndAtTeardown() { EndSelections(nullptr); }
} g_endAtTeardown;

}  // namespace

namespace {

// A price column from whole units: every lane of a vector division rounds as the division of
// one value does, so the prices are the same to the bit, at two or four a step. One division
// a value, one at a time, took longer than the rest of the conversion.
#if defined(__x86_64__)
__attribute__((target("avx"))) void DivideWide(double* v, size_t n, double unit) {
  const __m256d u = _mm256_set1_pd(unit);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) _mm256_storeu_pd(v + i, _mm256_div_pd(_mm256_loadu_pd(v + i), u));
  for (; i < n; ++i) v[i] /= unit;
}
#endif

void DivideByUnit(std::vector<double>& column, double unit) {
  if (unit == 1) return;  // exact already
  double* v = column.data();
  const size_t n = column.size();
  size_t i = 0;
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx");
  if (wide) return DivideWide(v, n, unit);
  const __m128d u = _mm_set1_pd(unit);
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(v + i, _mm_div_pd(_mm_loadu_pd(v + i), u));
#endif
  for (; i < n; ++i) v[i] /= unit;
}

}  // namespace

// Into a worker's own Bars, whose columns keep their room from one stock to the next. One
// pass over the records: each 40-byte record is read once and spread over the columns
// (a pass per column read the file's bytes seven times, strided, and cost four times as
// much as the whole file's read); the prices are divided by their unit after, column by column.
void ToBars(const StockDay* days, int count, long priceUnit, int period, Bars& b, unsigned columns) {
  b.period = period;
  const size_t n = static_cast<size_t>(std::max(0, count));
  const double unit = static_cast<double>(priceUnit > 0 ? priceUnit : 1);
  b.close.resize(n);
  b.date.resize(n);
  b.time.resize(n, 0);
  int* date = b.date.data();
  double* close = b.close.data();
  if ((columns & kAllColumns) == kAllColumns) {
    b.Resize(n);
    double *open = b.open.data(), *high = b.high.data(), *low = b.low.data();
    double *amount = b.amount.data(), *vol = b.vol.data();
    for (size_t i = 0; i < n; ++i) {
      const StockDay& d = days[i];
      date[i] = d.m_lDate;
      open[i] = static_cast<double>(d.m_lOpenPrice);
      high[i] = static_cast<double>(d.m_lMaxPrice);
      low[i] = static_cast<double>(d.m_lMinPrice);
      close[i] = static_cast<double>(d.m_lClosePrice);
      amount[i] = static_cast<double>(d.m_lMoney);
      vol[i] = static_cast<double>(d.m_lTotal);
    }
    for (std::vector<double>* price : {&b.open, &b.high, &b.low, &b.close}) DivideByUnit(*price, unit);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    date[i] = days[i].m_lDate;
    close[i] = static_cast<double>(days[i].m_lClosePrice);
  }
  DivideByUnit(b.close, unit);
  // A column left out is empty; one kept costs a pass of its own over the records.
  auto column = [&](std::vector<double>& v, unsigned bit, auto value, bool price) {
    if (!(columns & bit)) {
      v.clear();
      return;
    }
    v.resize(n);
    for (size_t i = 0; i < n; ++i) v[i] = value(days[i]);
    if (price) DivideByUnit(v, unit);
  };
  column(b.open, kColumnOpen, [](const StockDay& d) { return static_cast<double>(d.m_lOpenPrice); }, true);
  column(b.high, kColumnHigh, [](const StockDay& d) { return static_cast<double>(d.m_lMaxPrice); }, true);
  column(b.low, kColumnLow, [](const StockDay& d) { return static_cast<double>(d.m_lMinPrice); }, true);
  column(b.amount, kColumnAmount, [](const StockDay& d) { return static_cast<double>(d.m_lMoney); }, false);
  column(b.vol, kColumnVol, [](const StockDay& d) { return static_cast<double>(d.m_lTotal); }, false);
}

std::string BarFolder() { return NativeBarFolder(RunBarFolder()); }


int StartSelection() {
  const SelStockCondition* request = CFormulaCalc::m_curSelStockCondition;
  if (!request || StockArea::ayStock.GetSize() == 0) return 0;
  auto run = std::make_shared<Run>();
  run->flags = request->m_wFlags;
  run->endDate = request->m_nEndDate != 0 ? request->m_nEndDate : Today();
  run->beginDate = request->m_nBeginDate;
  run->msgWnd = CFormulaCalc::m_pMsgWnd ? CFormulaCalc::m_pMsgWnd->GetSafeHwnd() : nullptr;
  run->hostWnd = CFormulaCalc::m_pHostWnd ? CFormulaCalc::m_pHostWnd->GetSafeHwnd() : nullptr;
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) run->stocks.push_back(StockArea::ayStock[i]);
  if (!BuildConditions(*run, *request)) return 0;
  run->folder = RunBarFolder();
  run->nativeFolder = NativeBarFolder(run->folder);
  run->field = g_fieldSource.load();
  run->workers = RunWorkers(run->stocks.size());
  run->slots.resize(run->stocks.size());
  run->ready = std::make_unique<ReadyStocks>(run->stocks.size(), run->workers);
  // One order across the two windows: the delivery's is the dialog's, else the host's.
  run->delivery = std::make_unique<RunDelivery>(run->msgWnd ? run->msgWnd : run->hostWnd);
  g_selections.Start([run] { run->stop = true; },
                     [run](const std::shared_ptr<std::atomic<bool>>& finished) { Report(run, finished); });
  return 1;
}

void StopSelections() { g_selections.StopAll(); }

void EndSelections(void (*serve)()) { g_selections.EndAll(serve); }

int RunningSelections() { return g_selections.Running(); }

}  // namespace kr::eval::runs

void CFormulaCalc::SetFieldSource(FieldSource source) { kr::eval::runs::g_fieldSource = source; }
CFormulaCalc::FieldSource CFormulaCalc::GetFieldSource() { return kr::eval::runs::g_fieldSource.load(); }
