// What the engine's runs over many stocks share: today's date, a formula of the store
// compiled, a stock's day file read, and the reporter threads of the runs of one kind.
#pragma once

#include <afxwin.h>

#include <FinanceData.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CExpression;
class StockUserInfo;

namespace kr::eval::runs {

// Today as yyyymmdd (local time); 0 when the day cannot be had.
int Today();
// The store's formula of this name and type, compiled; null when unknown or not compiling.
CExpression* CompiledFormula(const CString& name, int type);
// The folder of the bar files in the system's form (the client's data folder when empty),
// without a trailing separator; empty when it cannot be resolved.
std::string NativeBarFolder(const CString& folder);
// The stock's day file: by its name in the native folder, else (unless that file is damaged)
// the slow way through folder. False when there is none to read. A worker hands its own
// buffer for the file's name, so that a stock costs no allocation.
bool ReadDayFile(const std::string& nativeFolder, const CString& folder, const StockUserInfo& stock,
                 CArray<StockDay, StockDay&>& bars, std::string* pathBuffer = nullptr);

// The reporter threads of the runs of one kind, each kept until it is joined: at the next
// start once its run has ended, or when the runs end for good. Run has an atomic `stop`.
template <class Run>
class Reporters {
 public:
  ~Reporters() { EndAll(nullptr); }
  // Joins the ended reporters, then starts report(run, finished) on a thread of its own.
  template <class Fn>
  void Start(const std::shared_ptr<Run>& run, Fn report) {
    JoinEnded();
    std::lock_guard hold(m_lock);
    Reporter& r = m_reporters.emplace_back();
    r.run = run;
    r.thread = std::thread(report, run, r.finished);
  }
  void StopAll() {
    std::lock_guard hold(m_lock);
    for (const Reporter& r : m_reporters) Stop(*r.run);
  }
  // Ends every run for good and waits for its thread; serve (when given) delivers the sends a
  // reporter made to this thread meanwhile, or the two would wait for each other. No report
  // is sent while this runs.
  void EndAll(void (*serve)()) {
    std::list<Reporter> all;
    {
      std::lock_guard hold(m_lock);
      all.swap(m_reporters);
    }
    m_ending = true;
    for (Reporter& r : all) Stop(*r.run);
    for (Reporter& r : all) {
      if (serve)
        while (!r.finished->load()) {
          serve();
          std::this_thread::yield();
        }
      r.thread.join();
    }
    m_ending = false;
  }
  bool Ending() const { return m_ending.load(); }

 private:
  struct Reporter {
    std::shared_ptr<Run> run;
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
  };
  static void Stop(Run& run) {
    run.stop = true;
    std::lock_guard wake(run.lock);
    run.changed.notify_all();
  }
  void JoinEnded() {
    std::list<Reporter> ended;
    {
      std::lock_guard hold(m_lock);
      for (auto it = m_reporters.begin(); it != m_reporters.end();) {
        auto next = std::next(it);
        if (it->finished->load()) ended.splice(ended.end(), m_reporters, it);
        it = next;
      }
    }
    for (Reporter& r : ended) r.thread.join();
  }
  std::mutex m_lock;
  std::list<Reporter> m_reporters;
  std::atomic<bool> m_ending{false};
};

}  // namespace kr::eval::runs
