// What the selection and report runs share: their reporter threads, kept until joined, with
// the stop, end and running count over them; and the look-ups both make at a start.
#pragma once

#include <afxwin.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class CExpression;
class SingleSelCondition;

namespace kr::eval::runs {

class WorkerGroup;

class RunRegistry {
 public:
  RunRegistry();
  ~RunRegistry();
  // Starts a reporter: body runs on a thread of its own, kept from earlier runs like the
  // workers' (a new thread on a machine whose cores the workers fill may get none until
  // they end), and gets the flag to set when it has sent its last report; stop asks the run
  // to end.
  void Start(std::function<void()> stop, std::function<void(const std::shared_ptr<std::atomic<bool>>&)> body);
  void StopAll();
  // Ends every run for good and joins its thread: no report goes out meanwhile (Ending), and
  // serve (when given) delivers the sends a reporter made before.
  void EndAll(void (*serve)());
  bool Ending() const { return ending_.load(); }
  int Running() const { return running_.load(); }
  // A reporter says it has ended.
  void Ended() { --running_; }

 private:
  struct Reporter {
    std::function<void()> stop;
    std::unique_ptr<WorkerGroup> thread;
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
  };
  // Joins the reporters of ended runs, so that a long session does not keep their threads.
  void JoinEnded();

  std::mutex lock_;
  std::list<Reporter> reporters_;
  std::atomic<int> running_{0};
  std::atomic<bool> ending_{false};
};

// The runs' settings: workers (0 one per core) and the bar folder (empty: the client's).
void SetRunWorkers(int count);
// The processors the process may run on (counted once), at least 1.
int RunCores();
// The workers a run over that many stocks takes.
int RunWorkers(size_t stocks);
void SetRunBarFolder(const char* folder);
// The bar folder as set, and that folder (or the client's data folder) in the system's form
// without a trailing slash, empty when it does not resolve.
CString RunBarFolder();
std::string NativeBarFolder(const CString& folder);
// That folder open for reading its files by name (in the calling thread's file table), -1
// when it has no such form or does not open.
int OpenBarFolder(const std::string& native);

// Today as yyyymmdd (local time); 0 when unknown.
int Today();
// A condition's formula from the run's store, compiled; null when unknown or not compiling.
CExpression* FindFormula(const SingleSelCondition& c);

}  // namespace kr::eval::runs
