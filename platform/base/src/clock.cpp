/*
 * Answers time queries and sleeps through one forwarding clock, which uses the real time until
 * another clock is installed. The Win32 functions at the end go through ProcessClock(), and the
 * forwarder looks up the installed clock on each call, so a kept reference stays good across
 * changes. A ManualClock holds its own tick and wall time and moves them only when told.
 * Installing, uninstalling or moving it ends with a call to the registered listeners, made after
 * the locks are released.
 */
#include "kr/clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "win/winbase.h"

namespace kr {
namespace {

uint64_t RealTickMs() {
  using namespace std::chrono;
  return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
int64_t RealUnixMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The installed clock, null for the real one. A manual clock is read only under
// g_installMu, and it is uninstalled under that lock before it is destroyed, so no reader
// is inside it then. Lock order: the waits' lock, g_installMu, g_manualMu; listeners are
// told with none of these held. Never destroyed: threads ending after main() read the time.
std::atomic<Clock*> g_clock{nullptr};
// The same object as g_clock when that is a ManualClock, otherwise null; guarded by g_installMu.
ManualClock* g_manualClock = nullptr;
// Mirrors g_manualClock != nullptr, so that IsManualClock() needs no lock.
std::atomic<bool> g_manual{false};
// Goes up on each install and uninstall, so two differing reads show that the clock changed in
// between.
std::atomic<uint32_t> g_changes{0};
std::mutex& g_installMu = *new std::mutex;
std::mutex g_manualMu;

std::mutex& g_listenMu = *new std::mutex;
std::map<int, std::function<void()>>& g_listeners = *new std::map<int, std::function<void()>>;
int g_nextListener = 1;

// The real clock without a lock; an installed one under the lock it is uninstalled by.
template <class Real, class Installed>
auto Read(Real real, Installed installed) {
  if (g_clock.load() == nullptr) return real();
  std::unique_lock<std::mutex> lock(g_installMu);
  // Loaded again because the clock may have been uninstalled between the first check and taking
  // the lock.
  if (Clock* c = g_clock.load()) return installed(*c);
  lock.unlock();
  return real();
}

}  // namespace

class InstalledClock : public Clock {
 public:
  uint64_t TickMs() override {
    return Read(RealTickMs, [](Clock& c) { return c.TickMs(); });
  }
  int64_t UnixMicros() override {
    return Read(RealUnixMicros, [](Clock& c) { return c.UnixMicros(); });
  }
  // A manual clock never blocks: sleeping advances it, and the waits hear of it.
  void SleepMs(uint32_t ms) override {
    bool stepped = false;
    Clock* other = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_installMu);
      // Step, not Advance: Advance would call the listeners with g_installMu held, and one that
      // reads the time would block on that lock.
      if (g_manualClock)
        g_manualClock->Step(ms), stepped = true;
      else
        other = g_clock.load();
    }
    if (stepped)
      NotifyClockListeners();
    else if (other)
      other->SleepMs(ms);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

ManualClock::ManualClock(uint64_t startTickMs, int64_t startUnixMicros) : tick_(startTickMs), unixUs_(startUnixMicros) {}

ManualClock::~ManualClock() {
  bool installed = false;
  {
    std::lock_guard<std::mutex> lock(g_installMu);
    if (g_clock.load() == this) {
      installed = true;
      g_clock = nullptr;
      g_manualClock = nullptr;
      g_manual = false;
      ++g_changes;
    }
  }
  if (installed) NotifyClockListeners();
}

uint64_t ManualClock::TickMs() {
  std::lock_guard<std::mutex> lock(g_manualMu);
  return tick_;
}
int64_t ManualClock::UnixMicros() {
  std::lock_guard<std::mutex> lock(g_manualMu);
  return unixUs_;
}
void ManualClock::SleepMs(uint32_t ms) { Advance(ms); }
// Moves both times by the same amount without telling anyone; 1500 ms adds 1500 to tick_ and
// 1500000 to unixUs_. Callers notify afterwards.
void ManualClock::Step(uint64_t ms) {
  std::lock_guard<std::mutex> lock(g_manualMu);
  tick_ += ms;
  unixUs_ += (int64_t)ms * 1000;
}
void ManualClock::Advance(uint64_t ms) {
  Step(ms);
  NotifyClockListeners();
}
// Moves the wall time only; the tick count stays, so intervals measured with it do not jump.
void ManualClock::SetUnixMicros(int64_t us) {
  {
    std::lock_guard<std::mutex> lock(g_manualMu);
    unixUs_ = us;
  }
  NotifyClockListeners();
}

Clock& ProcessClock() {
  static InstalledClock* const installed = new InstalledClock;
  return *installed;
}
// Null brings back the real clock. The caller keeps ownership, and setting the same clock again
// still counts as a change.
void SetProcessClock(Clock* clock) {
  {
    std::lock_guard<std::mutex> lock(g_installMu);
    g_manualClock = dynamic_cast<ManualClock*>(clock);
    g_manual = g_manualClock != nullptr;
    g_clock = clock;
    ++g_changes;
  }
  NotifyClockListeners();
}
bool IsManualClock() { return g_manual; }
uint32_t ProcessClockChanges() { return g_changes.load(); }

int AddClockListener(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(g_listenMu);
  int id = g_nextListener++;
  g_listeners.emplace(id, std::move(fn));
  return id;
}
void RemoveClockListener(int id) {
  std::lock_guard<std::mutex> lock(g_listenMu);
  g_listeners.erase(id);
}
// Calls a copy, so a listener may add or remove listeners without blocking on g_listenMu. One
// removed during the pass can still be called from the copy.
void NotifyClockListeners() {
  std::map<int, std::function<void()>> copy;
  {
    std::lock_guard<std::mutex> lock(g_listenMu);
    copy = g_listeners;
  }
  for (auto& [id, fn] : copy) fn();
}

}  // namespace kr

namespace {
void FillSystemTime(int64_t unixUs, bool local, SYSTEMTIME* st) {
  time_t secs = (time_t)(unixUs / 1000000);
  int ms = (int)((unixUs % 1000000) / 1000);
  if (unixUs < 0 && unixUs % 1000000) {
    secs -= 1;
    ms += 1000;
  }
  struct tm tmv {};
  if (local)
    localtime_r(&secs, &tmv);
  else
    gmtime_r(&secs, &tmv);
  st->wYear = (WORD)(tmv.tm_year + 1900);
  st->wMonth = (WORD)(tmv.tm_mon + 1);
  st->wDayOfWeek = (WORD)tmv.tm_wday;
  st->wDay = (WORD)tmv.tm_mday;
  st->wHour = (WORD)tmv.tm_hour;
  st->wMinute = (WORD)tmv.tm_min;
  st->wSecond = (WORD)tmv.tm_sec;
  st->wMilliseconds = (WORD)ms;
}
}  // namespace

extern "C" {
// The cast keeps the low 32 bits, so the value wraps to 0 after 4294967296 ms, about 49.7 days.
DWORD GetTickCount() { return (DWORD)kr::ProcessClock().TickMs(); }
ULONGLONG GetTickCount64() { return kr::ProcessClock().TickMs(); }
DWORD timeGetTime() { return (DWORD)kr::ProcessClock().TickMs(); }
void Sleep(DWORD ms) { kr::ProcessClock().SleepMs(ms); }
void GetLocalTime(LPSYSTEMTIME st) {
  if (st) FillSystemTime(kr::ProcessClock().UnixMicros(), true, st);
}
void GetSystemTime(LPSYSTEMTIME st) {
  if (st) FillSystemTime(kr::ProcessClock().UnixMicros(), false, st);
}
BOOL QueryPerformanceCounter(LARGE_INTEGER* c) {
  if (!c) return FALSE;
  // Milliseconds scaled to the 1000000 per second reported below; the counter therefore moves in
  // steps of 1000.
  c->QuadPart = (LONGLONG)kr::ProcessClock().TickMs() * 1000;
  return TRUE;
}
BOOL QueryPerformanceFrequency(LARGE_INTEGER* f) {
  if (!f) return FALSE;
  f->QuadPart = 1000000;
  return TRUE;
}
}
