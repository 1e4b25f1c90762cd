// The report run: every stock of the range gets the values of the report's columns and of
// its indicators' lines at the end date. Workers (one per core unless told) compute, one
// reporter sends in range order, so the records never depend on how many workers there
// were. The run works on copies taken at its start.
#include "report_run.h"

#include <afxwin.h>

#include <BlockRecords.h>
#include <FinanceData.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/core.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "evalcore/FormulaCalc.h"
#include "run_delivery.h"
#include "run_registry.h"
#include "run_support.h"
#include "selection_run.h"

namespace kr::eval::runs {

namespace {

constexpr WORD kExRights = 0x0020;
constexpr int16_t kDayUnit = 16;
// Computed columns take ids from the catalogue's group of internal columns.
constexpr int kFirstColumnId = 11525;

enum class Kind { None, Plain, Period, Share, Date };

// One column as the run computes it.
struct Column {
  int id = -1;
  std::string name;  // the function's name, upper case
  Kind kind = Kind::None;
  ProgramPtr program;
  double param = 1;
  bool hasParam = false;
  bool amount = false;  // an amount: sent in price units, as the reports scale it back
};

// One indicator: its program, parameter values and the ids of its lines.
struct Indicator {
  ProgramPtr program;
  std::vector<double> params;
  std::vector<int> ids;  // per output, -1 for an unnamed one
};

struct Slot {
  bool has = false;
  ReportResult result;
  double betweenAmount = 0;
};

// The stocks' results, each made in place by the worker that computed it and marked done:
// the reporter reads a result once it sees the mark. Nothing is made for a stock before
// (thousands of empty results on the starting thread).
class Slots {
 public:
  void Reset(size_t count) {
    Clear();
    at_ = count ? static_cast<Slot*>(::operator new(count * sizeof(Slot))) : nullptr;
    done_ = std::make_unique<std::atomic<bool>[]>(count);
    count_ = count;
  }
  ~Slots() { Clear(); }
  void Put(size_t i, Slot&& slot) {
    ::new (static_cast<void*>(at_ + i)) Slot(std::move(slot));
    done_[i] = true;
  }
  bool IsDone(size_t i) const { return done_[i].load(); }
  Slot& operator[](size_t i) { return at_[i]; }
  // Frees every result; no worker may be at work.
  void Clear() {
    for (size_t i = 0; i < count_; ++i)
      if (done_[i].load()) at_[i].~Slot();
    ::operator delete(static_cast<void*>(at_));
    at_ = nullptr;
    done_.reset();
    count_ = 0;
  }

 private:
  Slot* at_ = nullptr;
  std::unique_ptr<std::atomic<bool>[]> done_;
  size_t count_ = 0;
};

// One member of a block as the block run reads it, copied at the start.
struct Member {
  CString code;
  double prevClose = 0, unit = 1, capital = kNoValue, eps = kNoValue;
  bool quoted = false;
  double last = 0, volume = 0, amount = 0;
};

struct Block {
  StockUserInfo* pseudo = nullptr;
  std::vector<Member> members;
};

struct Run {
  WORD flags = 0;
  std::vector<Block> blocks;  // the hot-block run; empty for a stock report
  int endDate = 0, beginDate = 0;
  HWND msgWnd = nullptr;
  std::unique_ptr<RunDelivery> delivery;  // made on the starting thread
  std::vector<StockUserInfo*> stocks;
  std::vector<double> capital;  // per stock, NaN for none
  std::vector<Column> columns;
  std::vector<Indicator> indicators;
  ReportColumnList list;
  std::map<int, std::vector<StockDay>> indexBars;  // by exchange word (type & 0xFF00)
  CString folder;
  std::string nativeFolder;  // the bar folder as the system spells it
  int folderFd = -1;         // and open for the run on the starting thread
  int workers = 1;
  bool share = false;
  // The bar columns the programs and the share read, and the volume the host's volume ratio reads.
  unsigned barColumns = kColumnVol;

  std::atomic<bool> stop{false};
  // Every worker takes and counts each stock here: each counter on a line of its own.
  alignas(64) std::atomic<size_t> next{0};
  // A worker fills its slot alone and marks it done; the reporter reads a slot once it sees
  // the mark. The reporter is woken when the stock it waits for is done or when so many
  // are done that a batch is likely ready, not for every stock: the worker that meets one
  // of the two marks first takes it down and wakes the reporter, the others see no mark.
  alignas(64) std::atomic<size_t> completed{0};
  alignas(64) std::atomic<size_t> wakeAt{SIZE_MAX};
  std::atomic<size_t> waitFor{SIZE_MAX};
  Slots slots;
  std::mutex lock;
  std::condition_variable changed;
  int workersDone = 0;
  std::unique_ptr<WorkerGroup> workerGroup;  // started with the run, joined by its reporter

  ~Run() {
    if (folderFd >= 0) ::close(folderFd);
  }
};

// The report runs' reporters (before the teardown below, so that it outlives it).
RunRegistry g_reports;

// The kind of a function by its name: the period functions take their period from the
// interval when the run asks for one; the share needs the whole range's total.
Kind KindOf(const std::string& name) {
  if (name == "ZHANGDIEFUDU" || name == "HUANSHOULV" || name == "ZHENGDANGFUDU" || name == "QIANGDU" ||
      name == "LIANGBIFUDU")
    return Kind::Period;
  if (name == "BETWEENSHICHANGBILI") return Kind::Share;
  if (name == "BETWEENBEGINDATE" || name == "BETWEENENDDATE") return Kind::Date;
  return Kind::Plain;
}

double Change(const std::vector<double>& close, size_t last, long n) {
  if (n < 0 || static_cast<long>(last) < n) return kNoValue;
  const double base = close[last - static_cast<size_t>(n)];
  return base == 0 ? kNoValue : (close[last] - base) / base * 100;
}

// ---- one stock ----------------------------------------------------------------------------

// What a worker keeps from stock to stock, so that a stock costs no allocation of its own.
struct WorkerState {
  CArray<StockDay, StockDay&> read;
  std::vector<StockDay> days;
  Bars bars;
  std::string name;  // a day file's name, room kept from stock to stock
  int folderFd = -1;
  WorkerState() = default;
  WorkerState(const WorkerState&) = delete;
  WorkerState& operator=(const WorkerState&) = delete;
  ~WorkerState() {
    if (folderFd >= 0) ::close(folderFd);
  }
};

class StockReport {
 public:
  StockReport(const Run& run, size_t index, WorkerState& state)
      : run_(run), index_(index), stock_(run.stocks[index]), state_(state), bars_(state.bars) {}
  // The bars outlive this stock: their look-up of the host's values must not.
  ~StockReport() { bars_.hostValue = nullptr; }

  Slot Compute(std::vector<std::unique_ptr<Evaluator>>& columnEvals, std::vector<std::unique_ptr<Evaluator>>& indEvals) {
    Slot slot;
    slot.result.m_pStock = stock_;
    if (!stock_ || !Load()) return slot;
    slot.result.m_values.reserve(run_.list.m_columns.size());
    const size_t last = bars_.Size() - 1;
    // The bars of the interval and the period the period functions take over it.
    first_ = 0;
    if (run_.beginDate > 0)
      while (first_ < last && bars_.date[first_] < run_.beginDate) ++first_;
    const long count = static_cast<long>(last - first_ + 1);
    intervalPeriod_ = first_ > 0 ? count : count - 1;
    if (run_.share)
      for (size_t i = first_; i <= last; ++i) slot.betweenAmount += bars_.amount[i];
    for (size_t c = 0; c < run_.columns.size(); ++c) {
      const Column& col = run_.columns[c];
      if (!col.program || col.kind == Kind::Share) continue;
      if (col.kind == Kind::Date) {
        const int date = col.name == "BETWEENBEGINDATE" ? bars_.date[first_] : bars_.date[last];
        CString text;
        text.Format("%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
        slot.result.m_texts.emplace_back(col.id, text);
        continue;
      }
      auto& ev = columnEvals[c];
      if (!ev) ev = std::make_unique<Evaluator>(col.program);
      double param = col.param;
      if (col.kind == Kind::Period && (run_.flags & kReportInterval)) param = static_cast<double>(intervalPeriod_);
      const double p[1] = {param};
      ev->Run(bars_, col.hasParam ? std::span<const double>(p, 1) : std::span<const double>());
      if (ev->OutputCount() == 0) continue;
      std::span<const double> out = ev->Output(0);
      if (out.size() <= last || std::isnan(out[last]) || std::isinf(out[last])) continue;
      double v = out[last];
      if (col.amount) v /= static_cast<double>(unit_);
      slot.result.m_values.emplace_back(col.id, v);
    }
    for (size_t k = 0; k < run_.indicators.size(); ++k) {
      const Indicator& ind = run_.indicators[k];
      auto& ev = indEvals[k];
      if (!ev) ev = std::make_unique<Evaluator>(ind.program);
      ev->Run(bars_, ind.params);
      for (size_t o = 0; o < ind.ids.size() && o < ev->OutputCount(); ++o) {
        std::span<const double> out = ev->Output(o);
        if (ind.ids[o] < 0 || out.size() <= last || std::isnan(out[last]) || std::isinf(out[last])) continue;
        slot.result.m_values.emplace_back(ind.ids[o], out[last]);
      }
    }
    slot.has = true;
    return slot;
  }

 private:
  bool Load() {
    CArray<StockDay, StockDay&>& all = state_.read;
    if (!ReadDayFile(state_.folderFd, run_.nativeFolder, run_.folder, stock_->m_stockCode, all, &state_.name)) return false;
    INT_PTR n = all.GetSize();
    while (n > 0 && all[n - 1].m_lDate > run_.endDate) --n;
    if (n == 0) return false;
    const StockDay* days = all.GetData();
    unit_ = CStockManager::GetStockPriceUnit(&stock_->m_stockCode);
    if (unit_ <= 0) unit_ = 1;
    if (run_.flags & kExRights) {
      state_.days.assign(days, days + n);
      CKqDisk disk;
      KqDiskDayParam param{1, 0, 0, 0, kDayUnit, stock_->m_stockCode};
      KqDayDataRet* adjusted =
          disk.MakePeriodData(state_.days.data(), static_cast<int>(state_.days.size()), &param, 1, kChuQuanForward);
      if (adjusted && adjusted->m_nSize == static_cast<int>(state_.days.size()))
        state_.days.assign(adjusted->m_pData, adjusted->m_pData + adjusted->m_nSize);
      CKqDisk::FreeDayData(adjusted);
      days = state_.days.data();
    }
    ToBars(days, static_cast<int>(n), unit_, kPeriodDay, bars_, run_.barColumns);
    bars_.capital = run_.capital[index_];
    bars_.intervalBegin = run_.beginDate > 0 ? run_.beginDate : 0;
    bars_.intervalEnd = run_.endDate;
    bars_.hostValue = [this](const std::string& name, std::span<const double> args) { return Host(name, args); };
    return true;
  }

  // The functions the stock's bars alone do not give.
  double Host(const std::string& name, std::span<const double> args) const {
    const size_t last = bars_.Size() - 1;
    if (name == "QIANGDU") {
      const long n = args.empty() || std::isnan(args[0]) ? 1 : static_cast<long>(args[0]);
      const double own = Change(bars_.close, last, n);
      if (std::isnan(own)) return kNoValue;
      auto it = run_.indexBars.find(stock_->m_stockCode.m_marketType & 0xFF00);
      if (it == run_.indexBars.end() || it->second.empty()) return own;
      // The index over the same days: its bars up to the stock's last day.
      const std::vector<StockDay>& ix = it->second;
      size_t at = ix.size();
      while (at > 0 && ix[at - 1].m_lDate > bars_.date[last]) --at;
      if (at == 0 || static_cast<long>(at - 1) < n) return own;
      const double base = ix[at - 1 - static_cast<size_t>(n)].m_lClosePrice;
      if (base == 0) return own;
      return own - (ix[at - 1].m_lClosePrice - base) / base * 100;
    }
    if (name == "LIANGBIFUDU") {
      const long n = args.empty() || std::isnan(args[0]) ? 5 : static_cast<long>(args[0]);
      if (n < 1 || static_cast<long>(last + 1) < 2 * n) return kNoValue;
      double now = 0, before = 0;
      for (long j = 0; j < n; ++j) {
        now += bars_.vol[last - static_cast<size_t>(j)];
        before += bars_.vol[last - static_cast<size_t>(n + j)];
      }
      return before == 0 ? kNoValue : now / before;
    }
    return kNoValue;
  }

  const Run& run_;
  size_t index_;
  StockUserInfo* stock_;
  WorkerState& state_;
  Bars& bars_;
  long unit_ = 1;
  size_t first_ = 0;
  long intervalPeriod_ = 0;
};

// ---- workers and reporter ----------------------------------------------------------------

void Work(const std::shared_ptr<Run>& run) {
  std::vector<std::unique_ptr<Evaluator>> columnEvals(run->columns.size()), indEvals(run->indicators.size());
  WorkerState state;
  // The worker's thread has a file table of its own: the folder is opened in it.
  state.folderFd = OpenBarFolder(run->nativeFolder);
  const size_t total = run->stocks.size();
  while (!run->stop.load()) {
    const size_t i = run->next.fetch_add(1);
    if (i >= total) break;
    run->slots.Put(i, StockReport(*run, i, state).Compute(columnEvals, indEvals));
    const size_t completed = run->completed.fetch_add(1) + 1;
    size_t at = run->wakeAt.load(), stock = i;
    if ((completed >= at && run->wakeAt.compare_exchange_strong(at, SIZE_MAX)) ||
        (i == run->waitFor.load() && run->waitFor.compare_exchange_strong(stock, SIZE_MAX))) {
      std::lock_guard hold(run->lock);
      run->changed.notify_one();
    }
  }
  std::lock_guard hold(run->lock);
  ++run->workersDone;
  run->changed.notify_all();
}

// The reporter is woken when about this many stocks are done past the one it reported last
// (or the progress is due); it then sends every record ready in one go, at most kMostSent,
// so that a reporter or window thread held up on a busy machine catches up in one send.
constexpr size_t kBatch = 256;
constexpr size_t kMostSent = 4096;
// The longest the progress waits for a batch to fill.
constexpr auto kProgressEvery = std::chrono::milliseconds(25);

bool Wanted() { return !g_reports.Ending(); }

void Send(const Run& run, int code, const void* record) { run.delivery->Send(static_cast<WPARAM>(code), record, Wanted); }

// The block functions over one block's members' latest quotes.
ReportResult BlockValues(const Run& run, const Block& b) {
  ReportResult r;
  r.m_pStock = b.pseudo;
  double rise = 0, weightedRise = 0, weights = 0, vol = 0, amount = 0, capital = 0, value = 0, earnings = 0;
  int rising = 0, traded = 0;
  const Member* lead = nullptr;
  const Member* lag = nullptr;
  double leadRise = 0, lagRise = 0;
  for (const Member& m : b.members) {
    if (!m.quoted) continue;
    vol += m.volume;
    amount += m.amount;
    if (m.volume > 0) ++traded;
    if (!std::isnan(m.capital)) {
      capital += m.capital;
      if (!std::isnan(m.eps) && m.eps > 0) {
        value += m.last / m.unit * m.capital;
        earnings += m.eps * m.capital;
      }
    }
    if (m.last <= 0 || m.prevClose <= 0) continue;
    const double change = (m.last - m.prevClose) / m.prevClose * 100;
    rise += change;
    ++rising;
    if (!std::isnan(m.capital)) {
      weightedRise += change * m.capital;
      weights += m.capital;
    }
    if (!lead || change > leadRise) lead = &m, leadRise = change;
    if (!lag || change < lagRise) lag = &m, lagRise = change;
  }
  for (const Column& col : run.columns) {
    const std::string& f = col.name;
    double v = kNoValue;
    if (f == "BK_ZHANGDIEFUDU") v = rising ? rise / rising : kNoValue;
    else if (f == "BK_Q_ZHANGDIEFUDU") v = weights > 0 ? weightedRise / weights : rising ? rise / rising : kNoValue;
    else if (f == "BK_VOL") v = vol;
    else if (f == "BK_AMOUNT") v = amount;
    else if (f == "BK_DEAL") v = b.members.empty() ? kNoValue : 100.0 * traded / (double)b.members.size();
    else if (f == "BK_HUANSHOULV") v = capital > 0 ? vol / capital * 100 : kNoValue;
    else if (f == "BK_SHIYING") v = earnings > 0 ? value / earnings : kNoValue;
    else if (f == "BK_NUM") v = (double)b.members.size();
    else if (f == "BK_LINGZHANG" || f == "BK_LINGDIE") {
      const Member* m = f == "BK_LINGZHANG" ? lead : lag;
      if (m) r.m_texts.emplace_back(col.id, m->code);
      continue;
    }
    if (!std::isnan(v)) r.m_values.emplace_back(col.id, v);
  }
  return r;
}

void ReportBlocks(const std::shared_ptr<Run>& run) {
  const size_t total = run->blocks.size();
  std::vector<ReportResult> results(total);
  std::vector<ReportProgress> progress(total);
  std::vector<RunMessage> messages(total);
  for (size_t k = 0; k < total; ++k) {
    const Block& b = run->blocks[k];
    results[k] = BlockValues(*run, b);
    progress[k].m_nTotal = static_cast<int>(total);
    progress[k].m_nDone = static_cast<int>(k + 1);
    progress[k].m_pItem = b.pseudo ? &results[k] : nullptr;
    messages[k] = {4, &progress[k]};
  }
  run->delivery->Send(messages.data(), total, [&] { return !run->stop.load() && Wanted(); });
}

// Waits for the workers that began: every stock is done or the run stopped, so a copy no
// thread has begun yet would only find that.
void JoinWorkers(Run& run) {
  run.workerGroup->Withdraw();
  run.workerGroup->Join();
}

void Ended(Run& run, const std::shared_ptr<std::atomic<bool>>& finished);

void Report(const std::shared_ptr<Run>& run, const std::shared_ptr<std::atomic<bool>>& finished) {
  if (!run->blocks.empty() || (run->flags & kReportBlocks)) {
    Send(*run, 30, &run->list);
    ReportBlocks(run);
    ReportProgress end;
    end.m_nTotal = end.m_nDone = static_cast<int>(run->blocks.size());
    Send(*run, 5, &end);
    g_reports.Ended();
    *finished = true;
    return;
  }
  Send(*run, 30, &run->list);
  const size_t total = run->stocks.size();
  ReportProgress progress;
  progress.m_nTotal = static_cast<int>(total);
  const auto wanted = [&] { return !run->stop.load() && Wanted(); };
  // Waits for stock i and, until the progress is due, for a batch's worth after it. Then
  // the slots from i on that are done, at most kMostSent: their number (0 when the run was
  // stopped before stock i).
  auto due = std::chrono::steady_clock::now() + kProgressEvery;
  auto waitFor = [&](size_t i) {
    const auto isDone = [&](size_t k) { return run->slots.IsDone(k); };
    std::unique_lock hold(run->lock);
    const auto ended = [&] { return run->workersDone == run->workers; };
    const size_t batch = std::min(total, i + kBatch);
    run->waitFor = i;
    run->wakeAt = batch;
    if (!run->changed.wait_until(hold, due, [&] { return ended() || (isDone(i) && run->completed >= batch); })) {
      run->waitFor = i;
      run->changed.wait(hold, [&] { return ended() || isDone(i); });
    }
    run->waitFor = SIZE_MAX;
    run->wakeAt = SIZE_MAX;
    hold.unlock();
    size_t ready = 0;
    while (i + ready < total && ready < kMostSent && isDone(i + ready)) ++ready;
    due = std::chrono::steady_clock::now() + kProgressEvery;
    return ready;
  };
  std::vector<ReportProgress> records;
  std::vector<RunMessage> messages;
  auto deliver = [&] {
    messages.resize(records.size());
    for (size_t k = 0; k < records.size(); ++k) messages[k] = {4, &records[k]};
    return run->delivery->Send(messages.data(), messages.size(), wanted);
  };
  size_t reported = 0;
  if (run->share) {
    // The share of the range's amount needs every stock first: the progress moves while
    // the workers compute, then the results go out.
    while (reported < total && !run->stop.load()) {
      const size_t ready = waitFor(reported);
      if (ready == 0) break;
      records.assign(ready, progress);
      for (size_t k = 0; k < ready; ++k) records[k].m_nDone = static_cast<int>(reported + k + 1);
      const size_t sent = deliver();
      if (sent > 0) progress.m_nDone = static_cast<int>(reported + sent);
      reported += sent;
      if (sent < ready) break;
    }
    double sum = 0;
    for (size_t i = 0; i < reported; ++i) sum += run->slots[i].betweenAmount;
    records.clear();
    for (size_t i = 0; i < reported; ++i) {
      Slot& slot = run->slots[i];
      if (!slot.has) continue;
      for (const Column& col : run->columns)
        if (col.kind == Kind::Share && col.program && sum > 0)
          slot.result.m_values.emplace_back(col.id, slot.betweenAmount / sum * 100);
      records.push_back(progress);
      records.back().m_pItem = &slot.result;
    }
    if (!run->stop.load()) deliver();
  } else {
    while (reported < total && !run->stop.load()) {
      const size_t ready = waitFor(reported);
      if (ready == 0) break;
      records.assign(ready, progress);
      for (size_t k = 0; k < ready; ++k) {
        Slot& slot = run->slots[reported + k];
        records[k].m_nDone = static_cast<int>(reported + k + 1);
        records[k].m_pItem = slot.has ? &slot.result : nullptr;
      }
      if (reported + ready == total) {
        // The last records: the end goes with them in the one delivery, and the window's
        // thread is woken once less. Every stock is done: a worker not back yet (one woken
        // late on a busy machine) only finds that, so the end does not wait for it.
        run->workerGroup->Withdraw();
        ReportProgress end = progress;
        end.m_nDone = static_cast<int>(total);
        messages.resize(ready + 1);
        for (size_t k = 0; k < ready; ++k) messages[k] = {4, &records[k]};
        messages[ready] = {5, &end};
        size_t asked = 0;
        const size_t sent = run->delivery->Send(messages.data(), messages.size(), [&] {
          // The records while the run is wanted, the end while the window is.
          return (asked++ < ready ? !run->stop.load() : true) && Wanted();
        });
        if (sent == ready + 1) {
          JoinWorkers(*run);
          Ended(*run, finished);
          return;
        }
        if (sent > 0) progress.m_nDone = static_cast<int>(reported + std::min(sent, ready));
        break;
      }
      const size_t sent = deliver();
      if (sent > 0) progress.m_nDone = static_cast<int>(reported + sent);
      reported += sent;
      if (sent < ready) break;
    }
  }
  run->stop = true;
  JoinWorkers(*run);
  progress.m_pItem = nullptr;
  Send(*run, 5, &progress);
  Ended(*run, finished);
}

void Ended(Run& run, const std::shared_ptr<std::atomic<bool>>& finished) {
  g_reports.Ended();
  // The results are freed here, after the end went out, not on the window's thread.
  run.slots.Clear();
  *finished = true;
}

struct EndAtTeardown {
  ~EndAtTeardown() { EndReports(nullptr); }
} g_endAtTeardown;

void Launch(const std::shared_ptr<Run>& run) {
  g_reports.Start([run] { run->stop = true; },
                  [run](const std::shared_ptr<std::atomic<bool>>& finished) { Report(run, finished); });
}

double CapitalOf(const StockUserInfo* stock) {
  HisFinanceData* his = CStockManager::GetFinaceData(&stock->m_stockCode, -1);
  if (!his) return kNoValue;
  const double v = reinterpret_cast<const CKqFinanceData*>(his)->CAPITAL(&stock->m_stockCode).m_dData;
  return v == static_cast<double>(INT32_MIN) || v <= 0.0001 ? kNoValue : v;
}

// A column's program: the function alone, or with its parameter as P. Kept from run to run
// (the functions are the engine's own and do not change), so that a run's start on the
// window's thread compiles only columns it has not seen.
ProgramPtr ColumnProgram(const std::string& function, bool hasParam, double param) {
  static std::mutex lock;
  static std::map<std::pair<std::string, double>, ProgramPtr> kept;
  constexpr size_t kMostKept = 512;
  const std::string source = hasParam ? function + "(P)" : function;
  std::lock_guard hold(lock);
  const auto key = std::make_pair(source, hasParam ? param : 0.0);
  if (auto it = kept.find(key); it != kept.end()) return it->second;
  std::vector<ParamDef> params;
  if (hasParam) params.push_back(ParamDef{"P", -1e9, 1e9, param, 1});
  ProgramPtr program = Compile(source, params).program;
  if (kept.size() >= kMostKept) kept.clear();
  kept.emplace(key, program);
  return program;
}

}  // namespace

bool IsReportRequest(const SelStockCondition* request) {
  return request && (request->m_pColumns || ((request->m_wFlags & kReportBlocks) && request->m_pBlocks));
}

namespace {

// A block's pseudo-stock by its name: the block market's name index, else its records.
StockUserInfo* PseudoStockOf(const CString& name) {
  if (const StockUserInfo* s = CStockManager::GetBlockUserInfo(name, 2)) return const_cast<StockUserInfo*>(s);
  CKqBourseInfo* market = nullptr;
  if (!CKqBourseInfo::GetMap()->Lookup((long)kMarketBlock, market) || !market) return nullptr;
  for (int i = 0; i < market->GetStockCount(); ++i)
    if (StockUserInfo* s = market->GetAt(i); s && s->GetName().CompareNoCase(name) == 0) return s;
  return nullptr;
}

double EpsOf(const StockUserInfo* stock) {
  HisFinanceData* his = CStockManager::GetFinaceData(&stock->m_stockCode, -1);
  if (!his) return kNoValue;
  const double v = reinterpret_cast<const CKqFinanceData*>(his)->GetDataByID(11195).m_dData;
  return v == static_cast<double>(INT32_MIN) ? kNoValue : v;
}

// The hot-block run: every block of the list with its members' quotes, copied here.
std::shared_ptr<Run> BlockRun(const SelStockCondition& request) {
  auto run = std::make_shared<Run>();
  run->flags = request.m_wFlags;
  for (INT_PTR i = 0; i < request.m_pBlocks->GetSize(); ++i) {
    BlockInfo* info = request.m_pBlocks->GetAt(i);
    if (!info) continue;
    Block b;
    b.pseudo = PseudoStockOf(info->m_strName);
    for (INT_PTR k = 0; k < info->m_ayStock.GetSize(); ++k) {
      StockUserInfo* s = info->m_ayStock[k];
      if (!s) continue;
      Member m;
      m.code = s->GetCode();
      m.prevClose = s->m_prevClose;
      m.unit = static_cast<double>(std::max(1L, CStockManager::GetStockPriceUnit(&s->m_stockCode)));
      m.capital = CapitalOf(s);
      m.eps = EpsOf(s);
      void* p = nullptr;
      if (request.m_pNowData && request.m_pNowData->Lookup(m.code, p) && p) {
        const auto* now = static_cast<const BlockNowData*>(p);
        m.quoted = true;
        m.last = now->m_lNewPrice;
        m.volume = now->m_lTotal;
        m.amount = now->m_fAmount;
      }
      b.members.push_back(std::move(m));
    }
    run->blocks.push_back(std::move(b));
  }
  if (request.m_pColumns && request.m_pColumns->m_pColumns)
    for (INT_PTR i = 0; i < request.m_pColumns->m_pColumns->GetSize(); ++i) {
      const FormulaBaseOtherColData* def = request.m_pColumns->m_pColumns->GetAt(i);
      if (!def) continue;
      Column col;
      col.id = def->m_nColumnID;
      if (def->m_pFunction && def->m_pFunction->name) col.name = def->m_pFunction->name;
      run->list.m_columns.push_back({col.id, def->m_strTitle});
      run->columns.push_back(std::move(col));
    }
  return run;
}

}  // namespace

int StartReport() {
  const SelStockCondition* request = CFormulaCalc::m_curSelStockCondition;
  if (request && (request->m_wFlags & kReportBlocks) && request->m_pBlocks) {
    auto run = BlockRun(*request);
    run->msgWnd = CFormulaCalc::m_pMsgWnd ? CFormulaCalc::m_pMsgWnd->GetSafeHwnd() : nullptr;
    run->delivery = std::make_unique<RunDelivery>(run->msgWnd);
    Launch(run);
    return 1;
  }
  if (!IsReportRequest(request) || StockArea::ayStock.GetSize() == 0) return 0;
  auto run = std::make_shared<Run>();
  // The workers (one per stock of the range at most) have their threads started while the
  // run is set up below.
  run->workers = RunWorkers(static_cast<size_t>(StockArea::ayStock.GetSize()));
  KeepThreadsReady(run->workers, ThreadFiles::Own);
  run->flags = request->m_wFlags;
  run->endDate = request->m_nEndDate > 0 ? request->m_nEndDate : Today();
  run->beginDate = request->m_nBeginDate;
  run->msgWnd = CFormulaCalc::m_pMsgWnd ? CFormulaCalc::m_pMsgWnd->GetSafeHwnd() : nullptr;
  // The exchanges of the range, taken on this one pass over its stocks (a range comes market
  // by market).
  std::vector<int> exchanges;
  const INT_PTR count = StockArea::ayStock.GetSize();
  run->stocks.reserve(static_cast<size_t>(count));
  run->capital.reserve(static_cast<size_t>(count));
  for (INT_PTR i = 0; i < count; ++i) {
    StockUserInfo* stock = StockArea::ayStock[i];
    run->stocks.push_back(stock);
    run->capital.push_back(stock ? CapitalOf(stock) : kNoValue);
    if (!stock) continue;
    const int exchange = stock->m_stockCode.m_marketType & 0xFF00;
    if (exchanges.empty() || exchanges.back() != exchange) exchanges.push_back(exchange);
  }
  int nextId = kFirstColumnId;
  const CalcColumnRequest& asked = *request->m_pColumns;
  if (asked.m_pColumns)
    for (INT_PTR i = 0; i < asked.m_pColumns->GetSize(); ++i) {
      FormulaBaseOtherColData* def = asked.m_pColumns->GetAt(i);
      if (!def) continue;
      // The ids go back into the report's definitions here, on its own thread.
      def->m_nColumnID = nextId++;
      Column col;
      col.id = def->m_nColumnID;
      if (def->m_pFunction && def->m_pFunction->name) {
        col.name = def->m_pFunction->name;
        col.kind = KindOf(col.name);
        col.amount = col.name == "AMOUNT" || col.name == "BETWEENAMOUNT";
        const bool takes = def->m_pFunction->maxArgs > 0;
        col.hasParam = takes && (def->m_pParam || col.kind == Kind::Period);
        if (def->m_pParam) col.param = def->m_pParam->GetValue(0, 1);
        col.program = ColumnProgram(col.name, col.hasParam, col.param);
        if (col.kind == Kind::Share && col.program) run->share = true;
      }
      run->list.m_columns.push_back({col.id, def->m_strTitle});
      run->columns.push_back(std::move(col));
    }
  if (asked.m_pIndicators)
    for (INT_PTR i = 0; i < asked.m_pIndicators->GetSize(); ++i) {
      const SingleSelCondition* c = asked.m_pIndicators->GetAt(i);
      CExpression* exp = c ? FindFormula(*c) : nullptr;
      ProgramPtr program = exp ? exp->GetProgram() : nullptr;
      if (!program) continue;
      Indicator ind;
      ind.program = program;
      CMapVariabile* values = exp->GetParamVar();
      for (INT_PTR k = 0; values && k < values->GetValueCount(); ++k) ind.params.push_back(values->GetValueAt(k)->GetValue());
      for (const OutputInfo& out : program->Outputs()) {
        if (out.name.empty()) {
          ind.ids.push_back(-1);
          continue;
        }
        CString title;
        title.Format("%s.%s", c->m_strExp.GetString(), out.name.c_str());
        ind.ids.push_back(nextId);
        run->list.m_columns.push_back({nextId++, title});
      }
      run->indicators.push_back(std::move(ind));
    }
  for (const Column& col : run->columns)
    if (col.program) run->barColumns |= col.program->BarColumns();
  for (const Indicator& ind : run->indicators) run->barColumns |= ind.program->BarColumns();
  if (run->share) run->barColumns |= kColumnAmount;
  run->folder = RunBarFolder();
  run->nativeFolder = NativeBarFolder(run->folder);
  run->folderFd = OpenBarFolder(run->nativeFolder);
  // The exchanges' main indexes, for the strength against the market.
  for (const int exchange : exchanges) {
    if (run->indexBars.count(exchange)) continue;
    std::vector<StockDay>& bars = run->indexBars[exchange];
    const StockUserInfo* index = CStockManager::GetMainIndexInfo(static_cast<short>(exchange));
    CArray<StockDay, StockDay&> all;
    if (index && CStockManager::IsIndex(index->m_stockCode.m_marketType) &&
        ReadDayFile(run->folderFd, run->nativeFolder, run->folder, index->m_stockCode, all))
      bars.assign(all.GetData(), all.GetData() + all.GetSize());
  }
  run->slots.Reset(run->stocks.size());
  // The workers start before the reporter and its column list: they compute while the
  // reporter's thread starts and the window lays the list out. They open and close a file a
  // stock: on threads with file tables of their own they contend for none.
  run->workerGroup = std::make_unique<WorkerGroup>(run->workers, [run] { Work(run); }, ThreadFiles::Own);
  // The first delivery from this thread makes its courier window, which can take
  // milliseconds: the workers need no delivery and compute meanwhile.
  run->delivery = std::make_unique<RunDelivery>(run->msgWnd);
  Launch(run);
  return 1;
}

void StopReports() { g_reports.StopAll(); }

void EndReports(void (*serve)()) { g_reports.EndAll(serve); }

int RunningReports() { return g_reports.Running(); }
}  // namespace kr::eval::runs
