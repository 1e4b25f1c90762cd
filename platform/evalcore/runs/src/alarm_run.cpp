// The alert run: a controller thread makes a pass whenever a record is due, and every pass
// begins and ends on the UI thread (one send each to the run's own window). At the start
// it copies what it needs of the host's list (each record's switch, period, condition and
// stocks with their latest quotes), so it never holds a pointer into that list while it
// computes; at the end it adds the passes to the records' counts and sends the fired
// alerts. The manager may rebuild its list between passes without a race.
#include "alarm_run.h"

#include <afxwin.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/clock.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <tuple>
#include <vector>

#include "evalcore/FormulaCalc.h"
#include "run_registry.h"
#include "run_support.h"
#include "selection_run.h"

namespace kr::eval::runs {

namespace {

constexpr WORD kKeepWatching = 0x0008;
constexpr UINT kReadList = WM_USER + 1;
constexpr UINT kReport = WM_USER + 2;
// A pass looks at the list at least this often, so that an alert added without a new
// start, or switched on, is seen soon even while every other record waits for its period.
constexpr uint64_t kLongestWaitMs = 1000;
// Quote record: code (8), head (24), then open, high, low, new price and volume (32-bit)
// and the amount (float).
constexpr uint32_t kQuoteBody = 32;
constexpr uint32_t kQuoteNeeds = kQuoteBody + 24;

// ---- a condition as the run tests it --------------------------------------------------------

struct PlanEval {
  ProgramPtr program;
  std::vector<double> params;
};
struct PlanCond {
  SingleSelCondition cond;
  int eval = -1;
  int line = -1, line1 = -1, line2 = -1;
};
struct PlanGroup {
  std::vector<int> conds;
  bool all = true;
  int nearest = 0, farthest = 0;
};
// Everything a worker needs of a record's condition, made on the UI thread. Its signature
// changes whenever what it computes does, which starts the record's watch afresh.
struct Plan {
  std::vector<PlanEval> evals;
  std::vector<PlanCond> conds;
  std::vector<PlanGroup> groups;  // empty: conds[0] alone
  std::string signature;
  unsigned columns = 0;  // the bar columns its formulas read beside close, date and time
  bool dates = false;    // whether they read the dates or times
  size_t back = 0;       // bars before the last that its tests read of the formulas' lines
};

// Bars before the tested one that a comparison reads.
size_t BackOf(const SingleSelCondition& c) {
  if (c.m_cCompare == 4 || c.m_cCompare == 5) return 1;
  if (c.m_cCompare == 6 || c.m_cCompare == 7) {
    const double n = std::atof(c.m_strValue1);
    return n >= 1 ? static_cast<size_t>(std::min(n, 1e9)) : 0;
  }
  return 0;
}

bool IsNumberText(const CString& text) {
  CString t = CString(text).Trim();
  const char c = t.IsEmpty() ? 0 : t[0];
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

int LineOf(const CString& text, const Program& p) {
  CString t = CString(text).Trim();
  if (t.IsEmpty() || IsNumberText(t)) return -1;
  const int i = p.FindOutput(std::string(t.GetString()));
  return i < 0 ? -2 : i;
}

int TestedLineOf(const SingleSelCondition& c, const Program& p) {
  const int outputs = static_cast<int>(p.Outputs().size());
  if (outputs == 0) return -1;
  switch (c.m_cCompare) {
    case 8: return outputs - 1;
    case 9: return p.FindOutput("ENTERLONG");
    case 10: return 0;
  }
  return c.m_strLine.IsEmpty() ? 0 : p.FindOutput(std::string(c.m_strLine.GetString()));
}

// False for a condition that names no formula, or one the store does not know or cannot
// compile: the record is then skipped.
bool AddCondition(Plan& plan, const SingleSelCondition& c) {
  if (c.m_strExp.IsEmpty()) return false;
  CMapVariabile* store = CFormulaCalc::m_pExternExpression ? CFormulaCalc::m_pExternExpression
                                                           : CExpression::m_pExternExpression;
  CValue* value = nullptr;
  if (!store || !store->Lookup(c.m_strExp, c.m_nType, value) || !value) return false;
  CExpression* exp = value->GetExpByCompile();
  if (exp && !exp->IsCompile()) exp->Compile();
  ProgramPtr program = exp && exp->IsCompile() ? exp->GetProgram() : nullptr;
  if (!program) return false;
  PlanCond t;
  t.cond.Copy(c);
  std::vector<double> params;
  CMapVariabile* values = exp->GetParamVar();
  for (INT_PTR i = 0; values && i < values->GetValueCount(); ++i) params.push_back(values->GetValueAt(i)->GetValue());
  for (size_t i = 0; i < plan.evals.size() && t.eval < 0; ++i)
    if (plan.evals[i].program == program && plan.evals[i].params == params) t.eval = static_cast<int>(i);
  if (t.eval < 0) {
    plan.columns |= program->BarColumns();
    plan.dates = plan.dates || program->ReadsDates();
    plan.evals.push_back({program, params});
    t.eval = static_cast<int>(plan.evals.size()) - 1;
  }
  t.line = TestedLineOf(c, *program);
  if (c.m_cCompare <= 7) {
    t.line1 = c.m_cCompare == 6 || c.m_cCompare == 7 ? -1 : LineOf(c.m_strValue1, *program);
    t.line2 = LineOf(c.m_strValue2, *program);
  }
  CString key;
  key.Format("%p|%d|%d|%s|%s|%s|", static_cast<const void*>(program.get()), c.m_nType, c.m_cCompare,
             c.m_strLine.GetString(), c.m_strValue1.GetString(), c.m_strValue2.GetString());
  plan.signature += key.GetString();
  for (double p : params) plan.signature += std::to_string(p) + ",";
  plan.conds.push_back(std::move(t));
  plan.back = std::max(plan.back, BackOf(c));
  return true;
}

std::shared_ptr<Plan> MakePlan(const SelStockCondition* condition) {
  if (!condition) return nullptr;
  auto plan = std::make_shared<Plan>();
  if (condition->m_pSingle) {
    if (!AddCondition(*plan, *condition->m_pSingle)) return nullptr;
    return plan;
  }
  const UnionSelCondition* u = condition->m_pUnion;
  if (!u || !u->m_pGroups || u->IsEmpty()) return nullptr;
  for (INT_PTR g = 0; g < u->m_pGroups->GetSize(); ++g) {
    const UnionSelConditionSub* sub = (*u->m_pGroups)[g];
    if (!sub || !sub->m_pConditions || sub->m_pConditions->GetSize() == 0) continue;
    PlanGroup group;
    group.all = sub->m_cAll != 0;
    group.nearest = std::max(0, static_cast<int>(std::min(sub->m_nBegin, sub->m_nEnd)));
    group.farthest = std::max(0, static_cast<int>(std::max(sub->m_nBegin, sub->m_nEnd)));
    size_t back = 0;
    for (INT_PTR k = 0; k < sub->m_pConditions->GetSize(); ++k) {
      const SingleSelCondition* c = (*sub->m_pConditions)[k];
      if (!c) continue;
      if (!AddCondition(*plan, *c)) return nullptr;
      back = std::max(back, BackOf(*c));
      group.conds.push_back(static_cast<int>(plan->conds.size()) - 1);
    }
    plan->back = std::max(plan->back, static_cast<size_t>(group.farthest) + back);
    plan->signature += group.all ? "&" : "|";
    plan->signature += std::to_string(group.nearest) + "-" + std::to_string(group.farthest) + ";";
    plan->groups.push_back(std::move(group));
  }
  if (plan->groups.empty()) return nullptr;
  return plan;
}

// ---- what a pass copies of the host's list -----------------------------------------------

struct Quote {
  bool has = false;
  double open = 0, high = 0, low = 0, close = 0, vol = 0, amount = 0;
};
struct StockCopy {
  CodeInfo code{};
  long unit = 1;
  Quote quote;
};
struct RecordCopy {
  bool active = false;
  int period = 1;
  std::shared_ptr<Plan> plan;
  std::vector<StockCopy> stocks;
};
struct ListCopy {
  std::vector<RecordCopy> records;
};

uint64_t KeyOf(const CodeInfo& c) {
  uint64_t k = 0;
  std::memcpy(&k, &c, sizeof k);
  return k;
}

Quote ReadQuote(CKqDisk& disk, const CodeInfo& code, long unit) {
  Quote q;
  uint32_t size = 0;
  const auto* p = static_cast<const char*>(disk.GetNowData(&code, &size));
  if (!p || size < kQuoteNeeds) return q;
  int32_t v[4];
  uint32_t vol = 0;
  float amount = 0;
  std::memcpy(v, p + kQuoteBody, sizeof v);
  std::memcpy(&vol, p + kQuoteBody + 16, 4);
  std::memcpy(&amount, p + kQuoteBody + 20, 4);
  // No trade yet today: no bar of today.
  if (v[0] <= 0 || v[3] <= 0) return q;
  const double u = static_cast<double>(unit > 0 ? unit : 1);
  q.has = true;
  q.open = v[0] / u;
  q.high = std::max(v[1], v[3]) / u;
  q.low = (v[2] > 0 ? std::min(v[2], v[3]) : v[3]) / u;
  q.close = v[3] / u;
  q.vol = vol;
  q.amount = amount;
  return q;
}

// On the UI thread.
void CopyList(ListCopy& out) {
  auto* list = static_cast<AlarmCalcList*>(CFormulaCalc::m_pAlarmCondition);
  if (!list) return;
  CKqDisk disk;
  out.records.resize(static_cast<size_t>(list->GetSize()));
  for (INT_PTR i = 0; i < list->GetSize(); ++i) {
    const AlarmCalcData* r = (*list)[i];
    RecordCopy& c = out.records[static_cast<size_t>(i)];
    if (!r) continue;
    c.active = r->m_bActive != 0;
    c.period = std::max(1, static_cast<int>(r->m_nPeriod));
    if (!c.active) continue;
    c.plan = MakePlan(r->m_pCondition);
    if (!c.plan) continue;
    c.stocks.reserve(static_cast<size_t>(r->m_ayStock.GetSize()));
    for (INT_PTR s = 0; s < r->m_ayStock.GetSize(); ++s) {
      const StockUserInfo* stock = r->m_ayStock[s];
      if (!stock) continue;
      StockCopy sc;
      sc.code = stock->m_stockCode;
      sc.unit = CStockManager::GetStockPriceUnit(&sc.code);
      sc.quote = ReadQuote(disk, sc.code, sc.unit);
      c.stocks.push_back(sc);
    }
  }
}

// ---- one watched stock ----------------------------------------------------------------------

int TodayOnClock() {
  const CTime now = CTime::GetCurrentTime();
  return now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay();
}

// What a pass's watches share: the bar folder and today.
struct PassFiles {
  std::string native;   // the folder's name in the system's form (empty: not resolved)
  CString folder;       // as the client names it
  int today = 0;
};

// What a worker thread reuses from one stock to the next, pass after pass: the file's
// records, the room of a stock's bars while it is first evaluated (and of the dates and times
// a formula does not read), and the file's name.
struct Scratch {
  CArray<StockDay, StockDay&> days;
  Bars bars;
  std::string name;  // the day file's name
};

// The most bars back the fired alerts' mean closes read.
constexpr size_t kMeanBars = 20;

Scratch& ThreadScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// A stock's bars as a watch holds them between passes: only the columns its formulas read,
// and after its first test only the last bars where they allow. A test lends them to the
// worker's bars (a whole Bars in every watch would be most of what a watch holds).
struct HeldBars {
  std::vector<double> open, high, low, close, vol, amount;
  std::vector<int> date, time;
  size_t dropped = 0;

  size_t Size() const { return dropped + close.size(); }
  // Each held price and volume column beside the same column of b.
  std::array<std::pair<std::vector<double>*, std::vector<double>*>, 6> PairedWith(Bars& b) {
    return {{{&open, &b.open}, {&high, &b.high}, {&low, &b.low}, {&close, &b.close}, {&vol, &b.vol}, {&amount, &b.amount}}};
  }
  void Swap(Bars& b, bool withDates) {
    for (auto [mine, theirs] : PairedWith(b)) mine->swap(*theirs);
    if (withDates) {
      date.swap(b.date);
      time.swap(b.time);
    }
    std::swap(dropped, b.dropped);
  }
};

// One stock under one record: its bars (the day file's, then today's from the latest quote)
// and evaluators, kept from pass to pass. After its first test a watch keeps only the last
// bars its updates and the means read, where the formulas allow: a start then takes no fresh
// memory for the bars of thousands of stocks, and the run holds little for as long as it goes.
struct Watch {
  bool loaded = false, readable = false;
  bool fresh = false;  // its bars were just read into the worker's bars, not yet held
  bool dates = true;
  bool wasTrue = false;
  unsigned columns = kAllColumns;  // those kept beside close
  size_t fileBars = 0;  // bars that came from the file; a bar past them is today's
  HeldBars held;
  std::vector<std::unique_ptr<Evaluator>> evaluators;

  // The file is read into the worker's scratch and its bars made in the worker's bars, whose
  // room serves one stock after another: the watch takes what it keeps of them at its test.
  // folderFd: the folder open in the worker's file table, or -1.
  bool Load(const CodeInfo& code, long unit, const PassFiles& files, int folderFd, const Plan& plan,
            Scratch& scratch) {
    if (loaded) return readable;
    loaded = true;
    readable = false;
    columns = plan.columns;
    dates = plan.dates;
    held = HeldBars{};
    CArray<StockDay, StockDay&>& days = scratch.days;
    const bool read = ReadDayFile(folderFd, files.native, files.folder, code, days, &scratch.name);
    if (!read) return false;
    Bars& bars = scratch.bars;
    bars.dropped = 0;
    // The columns its formulas do not read stay empty; those they read are written whole
    // and keep their length, so that no bar is set to zero first.
    const std::pair<std::vector<double>*, unsigned> others[] = {{&bars.open, kColumnOpen},
                                                               {&bars.high, kColumnHigh},
                                                               {&bars.low, kColumnLow},
                                                               {&bars.vol, kColumnVol},
                                                               {&bars.amount, kColumnAmount}};
    for (const auto& [v, bit] : others)
      if (!(columns & bit)) v->clear();
    INT_PTR n = days.GetSize();
    // A bar of today in the file is what the quotes replace.
    while (n > 0 && days[n - 1].m_lDate >= files.today) --n;
    ToBars(days.GetData(), static_cast<int>(n), unit, kPeriodDay, bars, columns);
    fileBars = static_cast<size_t>(n);
    readable = true;
    fresh = true;
    return true;
  }

  // The watch takes what it keeps of the worker's bars after their first test: the last keep
  // bars, or (keep 0) all of them, their room then its own.
  void Hold(Bars& bars, size_t keep) {
    if (keep == 0 || bars.Size() <= keep) {
      held.Swap(bars, dates);
      // Room for today's bar: growing by one bar later would move every column to a block
      // twice the size.
      for (auto [column, lent] : held.PairedWith(bars))
        if (!column->empty()) column->reserve(held.Size() + 1 - held.dropped);
      return;
    }
    held.dropped = bars.Size() - keep;
    for (auto [mine, theirs] : held.PairedWith(bars)) {
      if (theirs->empty()) continue;
      mine->reserve(keep + 1);  // today's bar may come later
      mine->assign(theirs->end() - static_cast<std::ptrdiff_t>(keep), theirs->end());
    }
  }

  void PutQuote(Bars& bars, const Quote& q, int today) const {
    if (!q.has) return;
    const size_t i = fileBars - bars.dropped;
    const std::tuple<std::vector<double>*, unsigned, double> values[] = {
        {&bars.open, kColumnOpen, q.open}, {&bars.high, kColumnHigh, q.high},  {&bars.low, kColumnLow, q.low},
        {&bars.vol, kColumnVol, q.vol},    {&bars.amount, kColumnAmount, q.amount}};
    if (bars.Size() == fileBars) {
      if (dates) {
        bars.date.push_back(today);
        bars.time.push_back(0);
      }
      bars.close.push_back(q.close);
      for (const auto& [v, bit, value] : values)
        if (columns & bit) v->push_back(value);
    }
    bars.close[i] = q.close;
    for (const auto& [v, bit, value] : values)
      if (columns & bit) (*v)[i] = value;
  }

  bool CondHolds(const Plan& plan, int c, int bar) const {
    if (bar < 0) return false;
    const PlanCond& t = plan.conds[static_cast<size_t>(c)];
    const Evaluator& ev = *evaluators[static_cast<size_t>(t.eval)];
    std::vector<double> missing;
    auto lineOf = [&](int i) -> std::span<const double> {
      if (i == -1) return {};
      if (i < 0 || static_cast<size_t>(i) >= ev.OutputCount()) {
        missing.assign(ev.Size(), kNoValue);
        return missing;
      }
      return ev.Output(static_cast<size_t>(i));
    };
    if (t.line < 0 || static_cast<size_t>(t.line) >= ev.OutputCount()) return false;
    return t.cond.IsTrue(ev.Output(static_cast<size_t>(t.line)), lineOf(t.line1), lineOf(t.line2), bar) != FALSE;
  }

  bool Holds(const Plan& plan, int bar) const {
    if (plan.groups.empty()) return CondHolds(plan, 0, bar);
    for (const PlanGroup& g : plan.groups) {
      bool holds = false;
      for (int back = g.nearest; back <= g.farthest && !holds; ++back) {
        bool all = true, any = false;
        for (int c : g.conds) {
          const bool h = CondHolds(plan, c, bar - back);
          all = all && h;
          any = any || h;
        }
        holds = g.all ? all : any;
      }
      if (!holds) return false;
    }
    return true;
  }

  // Evaluates at the last bar; true when the condition turned true there.
  bool Test(const Plan& plan, const Quote& q, int today, Scratch& scratch) {
    Bars& bars = scratch.bars;
    const bool first = fresh;
    fresh = false;
    // Held bars are lent to the worker's bars for the test and taken back after it.
    struct Lend {
      HeldBars* held;
      Bars& bars;
      ~Lend() {
        if (held) held->Swap(bars, true);
      }
    } lend{first ? nullptr : &held, bars};
    if (!first) held.Swap(bars, true);
    PutQuote(bars, q, today);
    if (bars.Size() == 0) return false;
    if (evaluators.size() != plan.evals.size()) {
      evaluators.clear();
      for (const PlanEval& e : plan.evals) evaluators.push_back(std::make_unique<Evaluator>(e.program));
    }
    bool ran = false;
    size_t reads = 0;
    for (size_t e = 0; e < plan.evals.size(); ++e) {
      Evaluator& ev = *evaluators[e];
      ev.Update(bars, plan.evals[e].params);
      if (ev.Size() != bars.Size()) {
        // Its bars no longer held for what it has to work out again: read afresh next pass.
        loaded = false;
        evaluators.clear();
        return false;
      }
      // After a run from the first bar the watch keeps only what its updates and tests read:
      // the columns of every watch of a start would otherwise stay, in fresh memory, for
      // as long as the run goes on, where a worker's next stock can use them.
      if (!ev.LastWasIncremental()) {
        ran = true;
        ev.KeepForUpdates(plan.back);
        reads = std::max(reads, ev.UpdateReadsBack(plan.back));
      }
    }
    const bool now = Holds(plan, static_cast<int>(bars.Size()) - 1);
    // After the test: a line that is a column of the bars reads them where they were.
    if (first) Hold(bars, ran && reads != SIZE_MAX && !dates ? std::max(reads + 1, kMeanBars) : 0);
    const bool turned = now && !wasTrue;
    wasTrue = now;
    return turned;
  }

  double MeanClose(size_t n) const {
    if (held.Size() < n) return kNoValue;
    double sum = 0;
    for (size_t i = held.Size() - n; i < held.Size(); ++i) sum += held.close[i - held.dropped];
    return sum / static_cast<double>(n);
  }
};

// A stock's place in its record's watches. The watch is made and used by the workers; the
// pass that last queued it only by the controller, so that it queues a stock while workers
// test the ones queued before.
struct WatchEntry {
  std::unique_ptr<Watch> watch;
  uint64_t queued = 0;  // a stock listed twice is tested once a pass
};

struct RecordState {
  std::string signature;
  // By stock: looked up for every stock of every pass.
  std::unordered_map<uint64_t, WatchEntry> watches;
  uint64_t nextDue = 0;
  bool ended = false;  // fired and not to be kept: until the next start
};

// What a pass hands back to the UI thread.
struct Report {
  std::vector<int> passes;  // records evaluated in this pass
  std::vector<AlarmDisplayData> fired;
  std::vector<int> answers;  // per fired alert: the answer to code 27
};

// ---- the run --------------------------------------------------------------------------------

class AlarmRun {
 public:
  // Should the host not have stopped the run, it is let go at the process's end: the thread
  // it would wait for may be waiting on a UI thread that is gone.
  ~AlarmRun() {
    if (!thread_.joinable()) return;
    stop_ = true;
    if (wake_) ::SetEvent(wake_);
    thread_.detach();
  }

  // On the UI thread.
  int Start() {
    std::lock_guard hold(lock_);
    alarmWnd_ = CFormulaCalc::m_pAlarmWnd ? CFormulaCalc::m_pAlarmWnd->GetSafeHwnd() : nullptr;
    if (!CFormulaCalc::m_pAlarmCondition) return 0;
    restart_ = true;
    if (thread_.joinable()) {
      ::SetEvent(wake_);
      return 1;
    }
    // The first pass's helpers start while the window is made and the list read.
    KeepThreadsReady(RunCores() - 1, ThreadFiles::Own);
    if (!MakeWindow()) return 0;
    stop_ = false;
    finished_ = false;
    if (!wake_) wake_ = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (clockListener_ < 0) {
      HANDLE wake = wake_;
      clockListener_ = AddClockListener([wake] { ::SetEvent(wake); });
    }
    states_.clear();
    // The first pass's list is read here, on this (UI) thread, while the run's thread starts.
    std::promise<ListCopy> first;
    thread_ = std::thread([this, copy = first.get_future()]() mutable { Loop(std::move(copy)); });
    ListCopy copy;
    CopyList(copy);
    first.set_value(std::move(copy));
    return 1;
  }

  // On the UI thread: returns once the run has ended, serving its sends meanwhile.
  void Stop(void (*serve)()) {
    std::unique_lock hold(lock_);
    if (!thread_.joinable()) return;
    stop_ = true;
    ::SetEvent(wake_);
    hold.unlock();
    while (!finished_.load()) {
      if (serve) serve();
      std::this_thread::yield();
    }
    thread_.join();
    hold.lock();
    if (clockListener_ >= 0) RemoveClockListener(clockListener_);
    clockListener_ = -1;
    // The window stays for the next start: making one costs a start more than a later pass.
    states_.clear();
  }

  bool Running() {
    std::lock_guard hold(lock_);
    return thread_.joinable() && !finished_.load();
  }

  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kReadList) {
      CopyList(*reinterpret_cast<ListCopy*>(l));
      return 1;
    }
    if (m == kReport) {
      reinterpret_cast<AlarmRun*>(w)->Deliver(*reinterpret_cast<Report*>(l));
      return 1;
    }
    return ::DefWindowProcA(h, m, w, l);
  }

 private:
  bool MakeWindow() {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &AlarmRun::Proc;
      wc.lpszClassName = "KrAlarmRun";
      return ::RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    // A window serves the thread that made it: one left by a start on another thread is
    // that thread's to end.
    if (wnd_ && ::IsWindow(wnd_) && wndThread_ == std::this_thread::get_id()) return true;
    wnd_ = ::CreateWindowExA(0, "KrAlarmRun", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    wndThread_ = std::this_thread::get_id();
    return wnd_ != nullptr;
  }

  // On the UI thread, at the end of a pass.
  void Deliver(Report& report) {
    auto* list = static_cast<AlarmCalcList*>(CFormulaCalc::m_pAlarmCondition);
    if (list)
      for (int i : report.passes)
        if (i < list->GetSize() && (*list)[i]) ++(*list)[i]->m_nCalcCount;
    HWND target;
    {
      std::lock_guard hold(lock_);
      target = alarmWnd_;
    }
    report.answers.assign(report.fired.size(), -1);
    for (size_t k = 0; k < report.fired.size(); ++k) {
      if (stop_.load()) break;  // asked to end: nothing more is told
      if (!target || !::IsWindow(target)) break;
      report.answers[k] = static_cast<int>(
          ::SendMessage(target, JW_USER_COMPILEDATA, 27, reinterpret_cast<LPARAM>(&report.fired[k])));
    }
  }

  void Loop(std::future<ListCopy> first) {
    PassFiles files;
    files.folder = RunBarFolder();
    files.native = NativeBarFolder(files.folder);
    while (!stop_.load()) {
      {
        std::lock_guard hold(lock_);
        if (restart_) {
          for (auto& [i, s] : states_) s.ended = false;
          restart_ = false;
        }
      }
      ListCopy copy;
      if (first.valid()) copy = first.get();
      else if (!::SendMessage(wnd_, kReadList, 0, reinterpret_cast<LPARAM>(&copy))) break;
      if (stop_.load()) break;
      const uint64_t now = ProcessClock().TickMs();
      Report report;
      Pass(copy, now, files, report);
      if (!report.passes.empty() || !report.fired.empty()) {
        if (!::SendMessage(wnd_, kReport, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&report))) break;
        for (size_t k = 0; k < report.fired.size(); ++k)
          if (report.answers[k] >= 0 && !(report.answers[k] & kKeepWatching))
            states_[report.fired[k].m_nIndex].ended = true;
      }
      uint64_t deadline = now + kLongestWaitMs;
      for (const auto& [i, s] : states_)
        if (i < static_cast<int>(copy.records.size()) && copy.records[static_cast<size_t>(i)].plan && !s.ended)
          deadline = std::min(deadline, s.nextDue);
      // A move of a manual clock sets the event too, so a move between reading the clock
      // and waiting is never missed.
      for (uint64_t t = ProcessClock().TickMs(); t < deadline && !stop_.load() && !restart_.load();
           t = ProcessClock().TickMs())
        ::WaitForSingleObject(wake_, static_cast<DWORD>(deadline - t));
    }
    finished_ = true;
  }

  // A stock's watch is made by the worker that tests it first: a start has a watch to make
  // for every stock, and the controller would make them one after another.
  struct Job {
    int record = 0;
    WatchEntry* entry = nullptr;
    const StockCopy* stock = nullptr;
  };

  // A pass's work runs on up to a thread a core, the controller's among them, taken from the
  // runs' kept threads: a later pass computes a bar a stock, and starting a thread for each
  // core would cost more than that. The helpers have file tables of their own: a first pass
  // opens and closes a file a stock on every core, which on one shared table wait for each
  // other. Where stocks have their files to read (a start) they begin once the first record's
  // stocks are queued and test them while the controller queues the rest (thousands of
  // look-ups); a later pass, a bar a stock, queues them all first. A pass ends when its jobs
  // are done: a helper the system has not woken by then takes no part (on a loaded machine
  // waiting for every helper to wake cost more than the pass).
  void Pass(const ListCopy& copy, uint64_t now, PassFiles& files, Report& report) {
    ++passes_;
    const auto isDue = [now](const RecordCopy& r, const RecordState& s) {
      return r.active && r.plan && !s.ended && now >= s.nextDue;
    };
    size_t due = 0;
    for (size_t i = 0; i < copy.records.size(); ++i)
      if (isDue(copy.records[i], states_[static_cast<int>(i)])) due += copy.records[i].stocks.size();
    if (due == 0) return;
    files.today = TodayOnClock();
    // Jobs are written before they are published; the workers read only published ones.
    std::vector<Job> jobs(due);
    std::atomic<size_t> published{0};
    std::atomic<bool> queued{false};  // every job published
    std::vector<const Plan*> plans(copy.records.size(), nullptr);
    const int count = std::clamp(static_cast<int>(due), 1, RunCores());
    // Jobs are taken a few at a time, so that the workers of a later pass (a bar a stock)
    // meet on the shared counter less often; one at a time towards the end, so that no
    // worker is left with a few files to read while the others wait.
    const size_t chunk = std::clamp<size_t>(due / (static_cast<size_t>(count) * 32), 1, 16);
    const size_t tail = static_cast<size_t>(count) * 4;
    std::atomic<size_t> next{0};
    // The jobs that fired with their stocks' mean closes, in the order their tests ended,
    // taken by the worker while the watch is in its cache: the controller reads this short
    // list, not every job and watch, whose lines the workers' cores hold.
    struct Fired {
      size_t job;
      int means;
      double mean[3];
    };
    const std::unique_ptr<Fired[]> fired(new Fired[due]);
    std::atomic<size_t> firedCount{0};
    // Whether job k is there, waiting while the controller queues.
    auto arrived = [&](size_t k) {
      for (;;) {
        if (k < published.load(std::memory_order_acquire)) return true;
        if (queued.load(std::memory_order_acquire)) return k < published.load(std::memory_order_acquire);
        std::this_thread::yield();
      }
    };
    const std::function<void()> work = [&] {
      Scratch& scratch = ThreadScratch();
      // The folder is opened in the worker's file table when it first has a file to read, and
      // each file in it: the folder's own path is not walked again for every stock, and a
      // folder put in its place is read next pass. A later pass reads none.
      struct Folder {
        int fd = -1;
        bool opened = false;
        ~Folder() {
          if (fd >= 0) ::close(fd);
        }
      } folder;
      for (size_t take = chunk;;) {
        const size_t from = next.fetch_add(take);
        for (size_t k = from; k < from + take; ++k) {
          if (!arrived(k) || stop_.load()) return;
          Job& j = jobs[k];
          const Plan& plan = *plans[static_cast<size_t>(j.record)];
          std::unique_ptr<Watch>& w = j.entry->watch;
          if (!w) w = std::make_unique<Watch>();
          if (!w->loaded && !folder.opened) {
            folder.opened = true;
            folder.fd = OpenBarFolder(files.native);
          }
          if (!w->Load(j.stock->code, j.stock->unit, files, folder.fd, plan, scratch)) continue;
          if (!w->Test(plan, j.stock->quote, files.today, scratch)) continue;
          Fired& f = fired[firedCount.fetch_add(1)];
          f.job = k;
          f.means = 0;
          for (size_t n : {5u, 10u, 20u}) {
            const double mean = w->MeanClose(n);
            if (std::isnan(mean)) break;
            f.mean[f.means++] = mean;
          }
        }
        const size_t known = queued.load() ? published.load() : due;
        take = known - std::min(known, from + take) > tail ? chunk : 1;
      }
    };
    std::unique_ptr<WorkerGroup> helpers;
    auto startHelpers = [&] {
      if (!helpers && count > 1) helpers = std::make_unique<WorkerGroup>(count - 1, work, ThreadFiles::Own);
    };
    size_t total = 0;
    bool reading = false;  // a queued stock's watch reads its file
    for (size_t i = 0; i < copy.records.size(); ++i) {
      const RecordCopy& r = copy.records[i];
      RecordState& s = states_[static_cast<int>(i)];
      if (!r.active || !r.plan) continue;
      if (s.signature != r.plan->signature) {
        s.signature = r.plan->signature;
        s.watches.clear();
      }
      if (!isDue(r, s)) continue;
      s.nextDue = now + static_cast<uint64_t>(r.period) * 1000;
      plans[i] = r.plan.get();
      report.passes.push_back(static_cast<int>(i));
      s.watches.reserve(r.stocks.size());
      for (const StockCopy& stock : r.stocks) {
        WatchEntry& e = s.watches.try_emplace(KeyOf(stock.code)).first->second;
        if (e.queued == passes_) continue;
        e.queued = passes_;
        // The last pass's workers were joined: their watches are read here safely.
        reading = reading || !e.watch || !e.watch->loaded;
        jobs[total++] = {static_cast<int>(i), &e, &stock};
      }
      published.store(total, std::memory_order_release);
      if (reading) startHelpers();
    }
    queued.store(true, std::memory_order_release);
    if (total > 0) startHelpers();
    work();
    if (helpers) {
      helpers->Withdraw();
      helpers->Join();
    }
    // The alerts go out in the order of the records and their stocks, and share the pass's
    // minute, read once.
    const size_t firings = firedCount.load();
    if (firings == 0) return;
    std::sort(fired.get(), fired.get() + firings, [](const Fired& a, const Fired& b) { return a.job < b.job; });
    const AlarmDisplayData empty;
    report.fired.reserve(firings);
    for (size_t k = 0; k < firings; ++k) {
      const Fired& f = fired[k];
      const Job& j = jobs[f.job];
      AlarmDisplayData& a = report.fired.emplace_back(empty);
      a.SetCodeInfo(&j.stock->code);
      a.m_ayValue.SetSize(f.means);
      for (int m = 0; m < f.means; ++m) a.m_ayValue[m] = f.mean[m];
      a.m_nIndex = j.record;
      a.m_nFlags = ALARM_RESULT_NEW;
    }
  }

  std::mutex lock_;
  std::thread thread_;
  HANDLE wake_ = nullptr;
  HWND wnd_ = nullptr;
  std::thread::id wndThread_;
  HWND alarmWnd_ = nullptr;
  std::atomic<bool> stop_{false}, finished_{false};
  std::atomic<bool> restart_{false};
  int clockListener_ = -1;
  std::map<int, RecordState> states_;  // the controller's own
  uint64_t passes_ = 0;
};

AlarmRun& TheRun() {
  static AlarmRun run;
  return run;
}

}  // namespace

int StartAlarmRun() { return TheRun().Start(); }
void StopAlarmRun(void (*serve)()) { TheRun().Stop(serve); }
bool AlarmRunning() { return TheRun().Running(); }

}  // namespace kr::eval::runs
