#include "run_support.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <datavault/KqDisk.h>
#include <evalcore/expression.h>
#include <kr/paths.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <thread>
#include <vector>

#include "evalcore/FormulaCalc.h"

namespace kr::eval::runs {

namespace {
constexpr int16_t kDayUnit = 16;

// A thread's own file table, with the process's files it was copied with closed in it but
// the standard three (a copy would keep a socket or a lock another thread closes alive).
// Should the files not close, the thread keeps sharing the process's table.
void OwnFileTable() {
#if defined(__SANITIZE_THREAD__)
  // The thread sanitizer follows descriptors by number across the process: the same number
  // in two tables would look like one file shared without a lock.
  return;
#endif
  if (::unshare(CLONE_FILES) != 0) return;
  if (::syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
  std::vector<int> open;
  if (DIR* fds = ::opendir("/proc/thread-self/fd")) {
    while (const dirent* e = ::readdir(fds))
      if (const int fd = std::atoi(e->d_name); fd > 2 && fd != ::dirfd(fds)) open.push_back(fd);
    ::closedir(fds);
  }
  for (int fd : open) ::close(fd);
}

// The kept threads. It is never freed: its threads wait in it until the process ends, after
// the runs' own ends at teardown have joined their groups.
class ThreadPool {
 public:
  explicit ThreadPool(ThreadFiles files) : files_(files) {}

  // The copies go in under one hold of the lock and the threads are woken after it: a thread
  // woken while the rest still waited to go in would hold them up on a busy machine.
  void Run(int count, const std::function<void()>& task, const void* owner) {
    size_t start = 0;
    {
      std::lock_guard hold(lock_);
      for (int i = 0; i < count; ++i) tasks_.push_back({owner, task});
      if (tasks_.size() > idle_ + starting_) start = tasks_.size() - idle_ - starting_;
      starting_ += start;
    }
    ready_.notify_all();
    Spawn(start);
  }

  // Starts threads until count are made, without waiting for them.
  void Reserve(size_t count) {
    size_t start = 0;
    {
      std::lock_guard hold(lock_);
      if (count > made_ + starting_) start = count - made_ - starting_;
      starting_ += start;
    }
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
  // The threads one Spawn starts wait for each other before they serve: one that served at
  // once would take a core from those still to be made, and a thread made while every core
  // computes waits for a time slice (milliseconds) before it runs. Not for long, though: on a
  // loaded machine the work begins with the threads there are.
  struct Batch {
    std::mutex lock;
    std::condition_variable all;
    size_t left;
    explicit Batch(size_t count) : left(count) {}
    void ArriveAndWait() {
      std::unique_lock hold(lock);
      if (--left == 0) all.notify_all();
      else all.wait_for(hold, std::chrono::milliseconds(2), [&] { return left == 0; });
    }
  };

  // Starts count threads: the caller makes one, which makes half the rest and a second that
  // makes the other half, before each serves. A first run's threads then start in a few
  // thread starts' time, not one after another on the starting (window) thread.
  void Spawn(size_t count, std::shared_ptr<Batch> batch = nullptr) {
    if (count == 0) return;
    if (!batch) batch = std::make_shared<Batch>(count);
    std::thread([this, count, batch] {
      const size_t rest = count - 1;
      Spawn(rest / 2, batch);
      Spawn(rest - rest / 2, batch);
      if (files_ == ThreadFiles::Own) OwnFileTable();
      batch->ArriveAndWait();
      Serve();
    }).detach();
  }

  void Serve() {
    std::unique_lock hold(lock_);
    --starting_;
    ++made_;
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
  size_t made_ = 0;      // threads serving
  size_t starting_ = 0;  // threads asked for that do not serve yet
  const ThreadFiles files_;
};

ThreadPool& Pool(ThreadFiles files) {
  static ThreadPool* shared = new ThreadPool(ThreadFiles::Shared);
  static ThreadPool* own = new ThreadPool(ThreadFiles::Own);
  return files == ThreadFiles::Own ? *own : *shared;
}
}  // namespace

WorkerGroup::WorkerGroup(int count, std::function<void()> body, ThreadFiles files) : files_(files) {
  latch_->left = count;
  Pool(files_).Run(
      count,
      [latch = latch_, body] {
        body();
        std::lock_guard hold(latch->lock);
        if (--latch->left == 0) latch->ended.notify_all();
      },
      latch_.get());
}

void KeepThreadsReady(int count, ThreadFiles files) {
  if (count > 0) Pool(files).Reserve(static_cast<size_t>(count));
}

void WorkerGroup::Withdraw() {
  const int withdrawn = Pool(files_).Withdraw(latch_.get());
  if (withdrawn == 0) return;
  std::lock_guard hold(latch_->lock);
  if ((latch_->left -= withdrawn) == 0) latch_->ended.notify_all();
}

void WorkerGroup::Join() {
  std::unique_lock hold(latch_->lock);
  latch_->ended.wait(hold, [&] { return latch_->left == 0; });
}

bool ReadDayFile(int folderFd, const std::string& nativeFolder, const CString& folder, const CodeInfo& code,
                 CArray<StockDay, StockDay&>& bars, std::string* nameBuffer) {
  const size_t length = strnlen(code.m_code, sizeof code.m_code);
  if (length == 0) return false;
  // The file by its name in the resolved folder; only a name spelt otherwise on disk is
  // looked for the slow way.
  bool read = false, damaged = false;
  if (folderFd >= 0 || !nativeFolder.empty()) {
    std::string local;
    std::string& name = nameBuffer ? *nameBuffer : local;
    if (folderFd >= 0)
      name.clear();
    else
      name.assign(nativeFolder).push_back('/');
    // "%04X%s.day" spelt by hand: formatting it would cost more than the rest of the name.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const unsigned market = static_cast<uint16_t>(code.m_marketType);
    for (int shift = 12; shift >= 0; shift -= 4) name.push_back(kHex[(market >> shift) & 0xF]);
    name.append(code.m_code, length).append(".day");
    read = CKqDisk::ReadBarFileAt(folderFd >= 0 ? folderFd : AT_FDCWD, name.c_str(), bars, &damaged);
  }
  if (!read && !damaged) {
    const CString path = CKqDisk::GetDayOfPath(&code, kDayUnit, 0, folder);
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
