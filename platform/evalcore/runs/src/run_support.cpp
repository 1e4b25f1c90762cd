#include "run_support.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <datavault/KqDisk.h>
#include <evalcore/expression.h>
#include <kr/paths.h>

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
  void Run(int count, const std::function<void()>& task, const void* owner) {
    size_t start = 0;
    {
      std::lock_guard hold(lock_);
      for (int i = 0; i < count; ++i) tasks_.push_back({owner, task});
      if (tasks_.size() > idle_) start = tasks_.size() - idle_;
    }
    ready_.notify_all();
    Spawn(start);
  }

  // Takes the owner's copies that no thread has begun out of the queue: their number.
  int Withdraw(const void* owner) {
    std::lock_guard hold(lock_);
    const auto before = tasks_.size();
    std::erase_if(tasks_, [&](const Task& t) { return t.owner == owner; });
    return static_cast<int>(before - tasks_.size());
  }

 private:
  // Starts count threads: the caller makes one, which makes half the rest and a second that
  // makes the other half, before each serves. A first run's threads then start in a few
  // thread starts' time, not one after another on the starting (window) thread.
  void Spawn(size_t count) {
    if (count == 0) return;
    std::thread([this, count] {
      const size_t rest = count - 1;
      Spawn(rest / 2);
      Spawn(rest - rest / 2);
      Serve();
    }).detach();
  }

  void Serve() {
    std::unique_lock hold(lock_);
    for (;;) {
      ++idle_;
      ready_.wait(hold, [&] { return !tasks_.empty(); });
      --idle_;
      std::function<void()> task = std::move(tasks_.front().body);
      tasks_.pop_front();
      hold.unlock();
      task();
      task = nullptr;
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable ready_;
  struct Task {
    const void* owner;
    std::function<void()> body;
  };
  std::deque<Task> tasks_;
  size_t idle_ = 0;
};

ThreadPool& Pool() {
  static ThreadPool* pool = new ThreadPool;
  return *pool;
}
}  // namespace

WorkerGroup::WorkerGroup(int count, std::function<void()> body) {
  latch_->left = count;
  Pool().Run(
      count,
      [latch = latch_, body] {
        body();
        std::lock_guard hold(latch->lock);
        if (--latch->left == 0) latch->ended.notify_all();
      },
      latch_.get());
}

void WorkerGroup::Withdraw() {
  const int withdrawn = Pool().Withdraw(latch_.get());
  if (withdrawn == 0) return;
  std::lock_guard hold(latch_->lock);
  if ((latch_->left -= withdrawn) == 0) latch_->ended.notify_all();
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

}  // namespace kr::eval::runs
