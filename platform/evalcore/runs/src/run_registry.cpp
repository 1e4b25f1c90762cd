/*
 * Keeps reporter threads in one list under a lock, beside the settings and look-ups that runs
 * need. Each start first joins the reporters whose finished flag is set; ending takes over the
 * whole list, asks each reporter to stop and joins it. The running count falls only through Ended,
 * not at a join.
 */
#include "run_registry.h"

#include <evalcore/records.h>

#include <KqFilePath.h>
#include <kr/cores.h>
#include <kr/paths.h>

#include <fcntl.h>

#include <algorithm>
#include <ctime>
#include <thread>

#include "evalcore/FormulaCalc.h"
#include "run_support.h"

namespace kr::eval::runs {

// Defaulted here because the header only declares WorkerGroup, and deleting it through Reporter's
// unique_ptr needs the full type.
RunRegistry::RunRegistry() = default;
RunRegistry::~RunRegistry() = default;

void RunRegistry::Start(std::function<void()> stop,
                        std::function<void(const std::shared_ptr<std::atomic<bool>>&)> body) {
  // Comes before the lock is taken: JoinEnded locks the same non-recursive mutex.
  JoinEnded();
  // Counted before the thread exists, so a body that ends at once cannot take the count below
  // zero.
  ++running_;
  std::lock_guard hold(lock_);
  Reporter& r = reporters_.emplace_back();
  r.stop = std::move(stop);
  r.thread = std::make_unique<WorkerGroup>(1, [body = std::move(body), finished = r.finished] { body(finished); });
}

void RunRegistry::JoinEnded() {
  std::list<Reporter> ended;
  {
    std::lock_guard hold(lock_);
    for (auto it = reporters_.begin(); it != reporters_.end();) {
      // Taken before the splice, which moves the node to the other list, where stepping on would
      // leave reporters_.
      auto next = std::next(it);
      if (it->finished->load()) ended.splice(ended.end(), reporters_, it);
      it = next;
    }
  }
  // Joined outside the lock, so a slow thread does not hold up StopAll.
  for (Reporter& r : ended) r.thread->Join();
}

void RunRegistry::StopAll() {
  std::lock_guard hold(lock_);
  // Runs under the lock, so a stop function must not call Start or StopAll.
  for (const Reporter& r : reporters_) r.stop();
}

void RunRegistry::EndAll(void (*serve)()) {
  std::list<Reporter> all;
  {
    std::lock_guard hold(lock_);
    all.swap(reporters_);
  }
  ending_ = true;
  for (Reporter& r : all) r.stop();
  // A reporter may be inside a send to this thread when the flag is set: the sends are
  // served until it has finished, or the two would wait for each other.
  for (Reporter& r : all) {
    if (serve)
      while (!r.finished->load()) {
        serve();
        std::this_thread::yield();
      }
    r.thread->Join();
  }
  ending_ = false;
}

namespace {
std::atomic<int> g_workers{0};
std::mutex g_settingsLock;
CString g_barFolder;
}  // namespace

void SetRunWorkers(int count) { g_workers = count; }

int RunCores() {
  // Counted once: runs ask for it at every start or pass.
  static const int cores = kr::UsableCores();
  return cores;
}

int RunWorkers(size_t stocks) {
  const int asked = g_workers.load();
  // With 8 asked and 3 stocks this gives 3; with no stocks the upper bound is still 1, which keeps
  // the clamp's range valid.
  return std::clamp(asked > 0 ? asked : RunCores(), 1, std::max(1, static_cast<int>(stocks)));
}

void SetRunBarFolder(const char* folder) {
  std::lock_guard hold(g_settingsLock);
  g_barFolder = folder ? folder : "";
}

CString RunBarFolder() {
  std::lock_guard hold(g_settingsLock);
  return g_barFolder;
}

std::string NativeBarFolder(const CString& folder) {
  std::string native;
  if (!kr::ResolvePath(folder.IsEmpty() ? CKqFilePath::GetPath(21) : folder, &native)) return std::string();
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

int OpenBarFolder(const std::string& native) {
  return native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 give 20240305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

CExpression* FindFormula(const SingleSelCondition& c) {
  CMapVariabile* store = CFormulaCalc::m_pExternExpression ? CFormulaCalc::m_pExternExpression
                                                           : CExpression::m_pExternExpression;
  if (!store) return nullptr;
  CValue* value = nullptr;
  if (!store->Lookup(c.m_strExp, c.m_nType, value) || !value) return nullptr;
  CExpression* exp = value->GetExpByCompile();
  // Compiled on first use, then checked again because compiling can fail.
  if (exp && !exp->IsCompile()) exp->Compile();
  return exp && exp->IsCompile() ? exp : nullptr;
}

}  // namespace kr::eval::runs
