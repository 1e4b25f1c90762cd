// The back-test's calculation of one stock (host request 66) and the prepared runs behind
// it: the back-test worker names each pass's requests ahead, workers on every core answer
// them into slots, and the request the UI thread serves takes its slot's answer. Every
// answer is what that request computed alone gives: the workers run the same function.
#include "exch_calc.h"

#include <afxwin.h>

#include <FinanceData.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <datavault/KqDisk.h>
#include <evalcore/core.h>
#include <evalcore/records.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run_registry.h"
#include "selection_run.h"

namespace kr::eval::runs {

namespace {

constexpr int16_t kDayUnit = 16;

bool IsNumberText(const CString& text) {
  CString t = CString(text).Trim();
  const char c = t.IsEmpty() ? 0 : t[0];
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '+';
}

int PeriodOf(int period) { return period == kPeriodWeek || period == kPeriodMonth ? period : kPeriodDay; }

CString CodeKey(const CodeInfo& code) {
  CString key;
  key.Format("%04X%s", (unsigned)(uint16_t)code.m_marketType, code.GetCode().GetString());
  return key;
}

// A stock's bars as a calculation reads them: up to the end date, adjusted when asked,
// in the request's period.
struct StockBars {
  std::vector<StockDay> days;
  long unit = 1;
};

bool LoadBars(const CodeInfo& code, const std::string& folder, long endDate, bool exRights, int period,
              StockBars& out) {
  if (code.GetCode().IsEmpty()) return false;
  CArray<StockDay, StockDay&> all;
  bool read = false, damaged = false;
  if (!folder.empty()) {
    CString file;
    file.Format("/%04X%s.day", (unsigned)(uint16_t)code.m_marketType, code.GetCode().GetString());
    read = CKqDisk::ReadNativeBarFile((folder + file.GetString()).c_str(), all, &damaged);
  }
  if (!read && !damaged) {
    const CString path = CKqDisk::GetDayOfPath(&code, kDayUnit, 0, nullptr);
    read = !path.IsEmpty() && CKqDisk::ReadBarFile(path, all);
  }
  if (!read) return false;
  INT_PTR n = all.GetSize();
  if (endDate > 0)
    while (n > 0 && all[n - 1].m_lDate > endDate) --n;
  if (n == 0) return false;
  std::vector<StockDay> base(all.GetData(), all.GetData() + n);
  CKqDisk disk;
  KqDiskDayParam param{1, 0, 0, 0, kDayUnit, code};
  if (exRights) {
    KqDayDataRet* adjusted = disk.MakePeriodData(base.data(), static_cast<int>(base.size()), &param, 1, kChuQuanForward);
    if (adjusted && adjusted->m_nSize == static_cast<int>(base.size()))
      base.assign(adjusted->m_pData, adjusted->m_pData + adjusted->m_nSize);
    CKqDisk::FreeDayData(adjusted);
  }
  if (period != kPeriodDay) {
    KqDiskDayParam p = param;
    p.m_nPeriodNum = period == kPeriodWeek ? 7 : 30;
    KqDayDataRet* made = disk.MakePeriodData(base.data(), static_cast<int>(base.size()), &p, 0, 0);
    if (made && made->m_nSize > 0) base.assign(made->m_pData, made->m_pData + made->m_nSize);
    else base.clear();
    CKqDisk::FreeDayData(made);
  }
  if (base.empty()) return false;
  out.days = std::move(base);
  out.unit = CStockManager::GetStockPriceUnit(&code);
  if (out.unit <= 0) out.unit = 1;
  return true;
}

// One line of the answer: the named output's values from the first bar, a number's text
// (or a name no output has) no value throughout.
void FillLine(std::vector<ZetDrawData>& line, const Evaluator& ev, int output, size_t from, size_t count) {
  line.assign(count, ZetDrawData{});
  for (size_t i = 0; i < count; ++i) {
    double v = KQ_NO_VALUE;
    if (output >= 0 && static_cast<size_t>(output) < ev.OutputCount()) {
      const double x = ev.Output(static_cast<size_t>(output))[from + i];
      if (!std::isnan(x) && std::isfinite(x)) v = x;
    }
    line[i].m_dData = v;
  }
}

int LineOf(const CString& text, const Program& p, bool conditionLine) {
  CString t = CString(text).Trim();
  if (t.IsEmpty()) return conditionLine ? 0 : -1;
  if (!conditionLine && IsNumberText(t)) return -1;
  return p.FindOutput(std::string(t.GetString()));
}

// The request's answer from bars already loaded; the evaluator is the caller's (one per
// thread), the program the formula's compiled one.
long Answer(TCaclTemp& t, const StockBars& bars, const ProgramPtr& program, std::span<const double> params,
            Evaluator& ev, Bars& scratch) {
  t.FreeData();
  ToBars(bars.days.data(), static_cast<int>(bars.days.size()), bars.unit, PeriodOf(t.m_nPeriod), scratch,
         program->BarColumns());
  ev.Run(scratch, params);
  size_t from = 0;
  while (from < bars.days.size() && t.m_lBeginDate > 0 && bars.days[from].m_lDate < t.m_lBeginDate) ++from;
  const size_t count = bars.days.size() - from;
  if (count == 0) return 0;  // nothing within the dates: an answer without bars
  t.m_ayDays.resize(count * sizeof(StockDay));
  std::memcpy(t.m_ayDays.data(), bars.days.data() + from, count * sizeof(StockDay));
  t.m_nDayCount = t.m_nProgressCount = t.m_nLimit = static_cast<int>(count);
  FillLine(t.m_ayCondition, ev, LineOf(t.m_strLine, *program, true), from, count);
  FillLine(t.m_ayValue1, ev, LineOf(t.m_strValue1, *program, false), from, count);
  FillLine(t.m_ayValue2, ev, LineOf(t.m_strValue2, *program, false), from, count);
  return 0;
}

// The parameter values a request is evaluated with: its own, else the formula's.
std::vector<double> ParamsOf(const TCaclTemp& t) {
  if (!t.m_ayParams.empty() || !t.m_pExp) return t.m_ayParams;
  std::vector<double> values;
  CMapVariabile* vars = t.m_pExp->GetParamVar();
  for (INT_PTR i = 0; i < vars->GetValueCount(); ++i) values.push_back(vars->GetValueAt(i)->GetValue());
  return values;
}

// ---- prepared runs -----------------------------------------------------------------------

// What one pass asks: everything of a request but the stock.
struct PassKey {
  CExpression* exp = nullptr;
  CString line, value1, value2;
  long begin = 0, end = 0;
  int days = 0, period = kPeriodDay, exRights = 0;
  std::vector<double> params;
  bool Matches(const TCaclTemp& t, const std::vector<double>& p) const {
    return exp == t.m_pExp && line == t.m_strLine && value1 == t.m_strValue1 && value2 == t.m_strValue2 &&
           begin == t.m_lBeginDate && end == t.m_lEndDate && days == t.m_nDays && period == t.m_nPeriod &&
           exRights == t.m_bExactExRights && params == p;
  }
};

struct Slot {
  CodeInfo code{};
  bool ready = false, taken = false;
  long result = 1;
  TCaclTemp answer;
};

// Bars already read in this run, by stock; kept while the period, ex-rights and end date
// stay, so that a run of many parameter sets reads each file once.
struct BarCache {
  int period = -1, exRights = -1;
  long end = -1;
  std::string folder;
  std::map<CString, std::shared_ptr<const StockBars>> bars;  // null: no readable file
};

class Prepared {
 public:
  ~Prepared() { Stop(); }

  void Start(const TCaclTemp& pattern, const CodeInfo* const* codes, int count, int workers) {
    Stop();
    std::unique_lock hold(lock_);
    key_ = PassKey{pattern.m_pExp, pattern.m_strLine, pattern.m_strValue1, pattern.m_strValue2,
                   pattern.m_lBeginDate, pattern.m_lEndDate, pattern.m_nDays, pattern.m_nPeriod,
                   pattern.m_bExactExRights, ParamsOf(pattern)};
    program_ = pattern.m_pExp && pattern.m_pExp->IsCompile() ? pattern.m_pExp->GetProgram() : nullptr;
    slots_.clear();
    byCode_.clear();
    next_ = 0;
    taken_ = 0;
    stop_ = false;
    if (!program_ || count <= 0) return;
    slots_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (codes[i]) slots_[static_cast<size_t>(i)].code = *codes[i];
      byCode_.emplace(CodeKey(slots_[static_cast<size_t>(i)].code), static_cast<size_t>(i));
    }
    const std::string folder = BarFolder();
    const int period = PeriodOf(key_.period);
    if (cache_.period != period || cache_.exRights != key_.exRights || cache_.end != key_.end ||
        cache_.folder != folder) {
      cache_ = BarCache{period, key_.exRights, key_.end, folder, {}};
    }
    window_ = std::max(8, 4 * workers);
    for (int w = 0; w < workers; ++w) threads_.emplace_back([this] { Work(); });
  }

  void Stop() {
    {
      std::lock_guard hold(lock_);
      stop_ = true;
    }
    room_.notify_all();
    ready_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
  }

  void Forget() {
    Stop();
    std::lock_guard hold(lock_);
    slots_.clear();
    byCode_.clear();
    cache_ = BarCache{};
    program_ = nullptr;
  }

  // The prepared answer of the request, waiting while it is not ready; false when the run
  // prepared no such request.
  bool Take(TCaclTemp& t, long& result) {
    if (!t.m_pCode) return false;
    const CString key = CodeKey(*static_cast<const CodeInfo*>(t.m_pCode));
    std::unique_lock hold(lock_);
    if (slots_.empty()) return false;
    std::vector<double> own;
    if (t.m_ayParams.empty()) own = ParamsOf(t);
    if (!key_.Matches(t, t.m_ayParams.empty() ? own : t.m_ayParams)) return false;
    auto [first, last] = byCode_.equal_range(key);
    Slot* slot = nullptr;
    size_t index = 0;
    for (auto it = first; it != last && !slot; ++it)
      if (!slots_[it->second].taken) {
        slot = &slots_[it->second];
        index = it->second;
      }
    if (!slot) return false;
    slot->taken = true;
    // The workers may run ahead of the first request not yet taken by the window. Waking a
    // worker costs this (UI) thread more than the answer itself, so once half the window is
    // free again it wakes one of those waiting for room, which wakes the next.
    while (taken_ < slots_.size() && slots_[taken_].taken) ++taken_;
    if (HasRoomLocked()) room_.notify_one();
    ready_.wait(hold, [&] { return slot->ready || stop_; });
    if (!slot->ready) return false;
    result = slot->result;
    t.m_ayDays.swap(slot->answer.m_ayDays);
    t.m_ayCondition.swap(slot->answer.m_ayCondition);
    t.m_ayValue1.swap(slot->answer.m_ayValue1);
    t.m_ayValue2.swap(slot->answer.m_ayValue2);
    t.m_nDayCount = slot->answer.m_nDayCount;
    t.m_nProgressCount = slot->answer.m_nProgressCount;
    t.m_nLimit = slot->answer.m_nLimit;
    // What the slot keeps now is the caller's emptied arrays: freed with the pass, not here
    // on the UI thread.
    (void)index;
    return true;
  }

 private:
  void Work() {
    auto ev = std::make_unique<Evaluator>(program_);
    Bars scratch;
    for (;;) {
      size_t i = 0;
      TCaclTemp request;
      std::shared_ptr<const StockBars> bars;
      bool cached = false;
      CString key;
      {
        std::unique_lock hold(lock_);
        if (!(stop_ || next_ >= slots_.size() || next_ < taken_ + window_)) {
          ++waitingForRoom_;
          // Once full, the window waits to be half free: see Take.
          room_.wait(hold, [&] { return stop_ || next_ >= slots_.size() || next_ + window_ / 2 <= taken_ + window_; });
          --waitingForRoom_;
        }
        if (stop_ || next_ >= slots_.size()) return;
        i = next_++;
        if (HasRoomLocked()) room_.notify_one();
        request.m_pExp = key_.exp;
        request.m_strLine = key_.line;
        request.m_strValue1 = key_.value1;
        request.m_strValue2 = key_.value2;
        request.m_lBeginDate = key_.begin;
        request.m_lEndDate = key_.end;
        request.m_nDays = key_.days;
        request.m_nPeriod = key_.period;
        request.m_bExactExRights = key_.exRights;
        key = CodeKey(slots_[i].code);
        auto it = cache_.bars.find(key);
        if (it != cache_.bars.end()) {
          bars = it->second;
          cached = true;
        }
      }
      long result = 1;
      if (!cached) {
        auto loaded = std::make_shared<StockBars>();
        if (LoadBars(slots_[i].code, cache_.folder, key_.end, key_.exRights != 0, cache_.period, *loaded))
          bars = loaded;
      }
      if (bars) result = Answer(request, *bars, program_, key_.params, *ev, scratch);
      {
        std::lock_guard hold(lock_);
        if (!cached) cache_.bars.emplace(key, bars);
        slots_[i].answer = std::move(request);
        slots_[i].result = result;
        slots_[i].ready = true;
      }
      ready_.notify_all();
    }
  }

  // Workers wait for room and the window is half free. lock_ held.
  bool HasRoomLocked() const {
    return waitingForRoom_ > 0 && next_ < slots_.size() && next_ + window_ / 2 <= taken_ + window_;
  }

  std::mutex lock_;
  std::condition_variable room_;   // the workers wait for the window to move on
  std::condition_variable ready_;  // a request waits for its slot
  PassKey key_;
  ProgramPtr program_;
  std::vector<Slot> slots_;
  std::multimap<CString, size_t> byCode_;
  size_t next_ = 0, taken_ = 0, window_ = 8;
  int waitingForRoom_ = 0;
  bool stop_ = false;
  BarCache cache_;
  std::vector<std::thread> threads_;
};

Prepared& ThePrepared() {
  static Prepared prepared;
  return prepared;
}

std::atomic<int> g_exchWorkers{0};

}  // namespace

long ExchCalcAlone(TCaclTemp& t) {
  t.FreeData();
  if (!t.m_pCode || !t.m_pExp) return 1;
  if (!t.m_pExp->IsCompile()) t.m_pExp->Compile();
  ProgramPtr program = t.m_pExp->IsCompile() ? t.m_pExp->GetProgram() : nullptr;
  if (!program) return 1;
  StockBars bars;
  if (!LoadBars(*static_cast<const CodeInfo*>(t.m_pCode), BarFolder(), t.m_lEndDate, t.m_bExactExRights != 0,
                PeriodOf(t.m_nPeriod), bars))
    return 1;
  Evaluator ev(program);
  Bars scratch;
  return Answer(t, bars, program, ParamsOf(t), ev, scratch);
}

long ExchCalc(TCaclTemp& t) {
  long result = 1;
  if (ThePrepared().Take(t, result)) return result;
  return ExchCalcAlone(t);
}

void PrepareExchCalc(const TCaclTemp& pattern, const CodeInfo* const* codes, int count) {
  const int asked = g_exchWorkers.load();
  const int workers = std::clamp(asked > 0 ? asked : RunCores(), 1, std::max(1, count));
  ThePrepared().Start(pattern, codes, count, workers);
}

void EndExchCalc() { ThePrepared().Forget(); }

void SetExchWorkers(int count) { g_exchWorkers = count; }

}  // namespace kr::eval::runs
