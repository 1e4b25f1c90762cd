#include "run_support.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <datavault/KqDisk.h>
#include <evalcore/expression.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <thread>

#include "evalcore/FormulaCalc.h"

namespace kr::eval::runs {

namespace {
constexpr int16_t kDayUnit = 16;

// The kept threads. It is never freed: its threads wait in it until the process ends, after
// the runs' own ends at teardown have joined their groups.
class ThreadPool {
 public:
  // The copies go in under one hold of the lock and the threads are woken after it: a thread
  // woken while the rest still waited to go in would hold them up on a busy machine.
  void Run(int count, const std::function<void()>& task) {
    size_t start = 0;
    {
      std::lock_guard hold(lock_);
      for (int i = 0; i < count; ++i) tasks_.push_back(task);
      if (tasks_.size() > idle_) start = tasks_.size() - idle_;
    }
    ready_.notify_all();
    for (size_t i = 0; i < start; ++i) std::thread([this] { Serve(); }).detach();
  }

 private:
  void Serve() {
    std::unique_lock hold(lock_);
    for (;;) {
      ++idle_;
      ready_.wait(hold, [&] { return !tasks_.empty(); });
      --idle_;
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      hold.unlock();
      task();
      task = nullptr;
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  size_t idle_ = 0;
};

ThreadPool& Pool() {
  static ThreadPool* pool = new ThreadPool;
  return *pool;
}
}  // namespace

WorkerGroup::WorkerGroup(int count, std::function<void()> body) {
  latch_->left = count;
  Pool().Run(count, [latch = latch_, body] {
    body();
    std::lock_guard hold(latch->lock);
    if (--latch->left == 0) latch->ended.notify_all();
  });
}

void WorkerGroup::Join() {
  std::unique_lock hold(latch_->lock);
  latch_->ended.wait(hold, [&] { return latch_->left == 0; });
}

bool ReadDayFile(const std::string& nativeFolder, const CString& folder, const StockUserInfo& stock,
                 CArray<StockDay, StockDay&>& bars, std::string* pathBuffer) {
  const char* code = stock.m_stockCode.m_code;
  const size_t length = strnlen(code, sizeof stock.m_stockCode.m_code);
  if (length == 0) return false;
  // The file by its name in the resolved folder; only a name spelt otherwise on disk is
  // looked for the slow way.
  bool read = false, damaged = false;
  if (!nativeFolder.empty()) {
    std::string local;
    std::string& path = pathBuffer ? *pathBuffer : local;
    path.assign(nativeFolder);
    char market[8];
    std::snprintf(market, sizeof market, "/%04X", (unsigned)(uint16_t)stock.m_stockCode.m_marketType);
    path.append(market).append(code, length).append(".day");
    read = CKqDisk::ReadNativeBarFile(path.c_str(), bars, &damaged);
  }
  if (!read && !damaged) {
    const CString path = CKqDisk::GetDayOfPath(&stock.m_stockCode, kDayUnit, 0, folder);
    read = !path.IsEmpty() && CKqDisk::ReadBarFile(path, bars);
  }
  return read;
}

ReadyStocks::ReadyStocks(size_t count, int workers)
    : count_(count), workers_(workers), done_(std::make_unique<std::atomic<bool>[]>(count)) {}

bool ReadyStocks::StretchDone() const {
  const size_t to = std::min(waitTo_.load(), count_ - 1);
  for (size_t k = waitFrom_.load(); k <= to; ++k)
    if (!done_[k].load()) return false;
  return true;
}

void ReadyStocks::Done(size_t i) {
  done_[i].store(true);
  // The flag's store before the look at the stretch, and the reporter's stretch before its
  // look at the flags, let one of the two see the other.
  if (i >= waitFrom_.load() && i <= waitTo_.load() && StretchDone()) {
    std::lock_guard hold(lock_);
    changed_.notify_one();
  }
}

void ReadyStocks::WorkerEnded() {
  std::lock_guard hold(lock_);
  ++workersDone_;
  changed_.notify_all();
}

size_t ReadyStocks::Wait(size_t i, size_t stretch, size_t max) {
  if (i >= count_) return 0;
  if (!done_[i].load()) {
    std::unique_lock hold(lock_);
    waitTo_ = std::min(count_, i + std::max<size_t>(1, stretch)) - 1;
    waitFrom_ = i;
    changed_.wait(hold, [&] { return StretchDone() || workersDone_ == workers_; });
    // The start goes first, both ways: a worker never sees a stretch reaching to the end.
    waitFrom_ = SIZE_MAX;
    waitTo_ = SIZE_MAX;
  }
  size_t ready = 0;
  while (i + ready < count_ && ready < max && done_[i + ready].load()) ++ready;
  return ready;
}

}  // namespace kr::eval::runs
