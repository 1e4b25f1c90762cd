// What the engine's runs over many stocks share beside their settings and look-ups
// (run_registry.h): a stock's day file read, their worker threads, and the hand-over of the
// stocks the workers are done with to the reporter.
#pragma once

#include <afxwin.h>

#include <FinanceData.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "run_registry.h"

class StockUserInfo;

namespace kr::eval::runs {

// The stock's day file: by its name in the run's folder (open as folderFd in the calling
// thread's file table, else spelt after nativeFolder), else (unless that file is damaged) the
// slow way through folder. False when there is none to read. A worker hands its own buffer for
// the file's name, so that a stock costs no allocation.
bool ReadDayFile(int folderFd, const std::string& nativeFolder, const CString& folder, const CodeInfo& code,
                 CArray<StockDay, StockDay&>& bars, std::string* nameBuffer = nullptr);

// What a group's threads share of the process's open files. Own: each thread has a file
// table of its own, holding none of the process's files but the standard three, so that
// opening and closing files (a worker reading a file a stock) contends with no other thread;
// its body may use only the files it opens itself.
enum class ThreadFiles { Shared, Own };

// A run's workers: count threads running body at once, taken from threads kept from earlier
// runs (made when too few are idle), so that a run does not pay for starting its threads.
// Join (or the end of the group) waits until every one has returned.
class WorkerGroup {
 public:
  WorkerGroup(int count, std::function<void()> body, ThreadFiles files = ThreadFiles::Shared);
  ~WorkerGroup() { Join(); }
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;
  void Join();
  // Takes the copies no thread has begun yet back, for a caller that knows they would find
  // nothing left to do (the work all taken, or the run stopped): a thread woken late on a busy
  // machine then holds up no Join.
  void Withdraw();

 private:
  struct Latch {
    std::mutex lock;
    std::condition_variable ended;
    int left = 0;
  };
  std::shared_ptr<Latch> latch_ = std::make_shared<Latch>();
  ThreadFiles files_;
};

// Has the kept threads that a group of count takes started, where they are not yet, without
// waiting for them: a run that is about to begin starts them while it sets itself up, so that
// its first pass in a process does not wait for them one by one.
void KeepThreadsReady(int count, ThreadFiles files = ThreadFiles::Shared);

// Which stocks of a run the workers are done with, for the reporter to take in list order:
// each stock is handed over by its own flag, without a lock, and the reporter sleeps until
// the stretch it waits for is done, woken only by the worker that completes it.
class ReadyStocks {
 public:
  ReadyStocks(size_t count, int workers);
  // A worker is done with stock i: what it wrote for the stock is the reporter's from now on.
  void Done(size_t i);
  // A worker has taken its last stock.
  void WorkerEnded();
  bool IsDone(size_t i) const { return done_[i].load(); }
  // Waits until the stocks from i on are done, stretch of them or to the end, or every worker
  // has ended; then how many are done from i on, at most max.
  size_t Wait(size_t i, size_t stretch, size_t max);

 private:
  bool StretchDone() const;

  const size_t count_;
  const int workers_;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::mutex lock_;
  std::condition_variable changed_;
  int workersDone_ = 0;  // under lock_
  // The stocks the reporter sleeps for (SIZE_MAX while it does not): only a worker finishing
  // one of them looks whether to wake it.
  std::atomic<size_t> waitFrom_{SIZE_MAX}, waitTo_{SIZE_MAX};
};

}  // namespace kr::eval::runs
