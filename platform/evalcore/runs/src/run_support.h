// What the engine's runs over many stocks share beside their settings and look-ups
// (run_registry.h): a stock's day file read, and their worker threads.
#pragma once

#include <afxwin.h>

#include <FinanceData.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "run_registry.h"

class StockUserInfo;

namespace kr::eval::runs {

// The stock's day file: by its name in the native folder, else (unless that file is damaged)
// the slow way through folder. False when there is none to read. A worker hands its own
// buffer for the file's name, so that a stock costs no allocation.
bool ReadDayFile(const std::string& nativeFolder, const CString& folder, const StockUserInfo& stock,
                 CArray<StockDay, StockDay&>& bars, std::string* pathBuffer = nullptr);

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

}  // namespace kr::eval::runs
