#include "kr/clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "win/winbase.h"

namespace kr {
namespace {

class RealClock : public Clock {
 public:
  uint64_t TickMs() override {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  int64_t UnixMicros() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

RealClock g_real;
std::atomic<Clock*> g_clock{&g_real};
std::atomic<bool> g_manual{false};
std::mutex g_manualMu;

// Never destroyed: clocks may be advanced or listened to by threads ending after main().
std::mutex& g_listenMu = *new std::mutex;
std::map<int, std::function<void()>>& g_listeners = *new std::map<int, std::function<void()>>;
int g_nextListener = 1;

}  // namespace

ManualClock::ManualClock(uint64_t startTickMs, int64_t startUnixMicros) : tick_(startTickMs), unixUs_(startUnixMicros) {}

uint64_t ManualClock::TickMs() {
  std::lock_guard<std::mutex> lock(g_manualMu);
  return tick_;
}
int64_t ManualClock::UnixMicros() {
  std::lock_guard<std::mutex> lock(g_manualMu);
  return unixUs_;
}
void ManualClock::SleepMs(uint32_t ms) { Advance(ms); }
void ManualClock::Advance(uint64_t ms) {
  {
    std::lock_guard<std::mutex> lock(g_manualMu);
    tick_ += ms;
    unixUs_ += (int64_t)ms * 1000;
  }
  NotifyClockListeners();
}
void ManualClock::SetUnixMicros(int64_t us) {
  {
    std::lock_guard<std::mutex> lock(g_manualMu);
    unixUs_ = us;
  }
  NotifyClockListeners();
}

Clock& ProcessClock() { return *g_clock.load(); }
void SetProcessClock(Clock* clock) {
  g_manual = clock != nullptr && dynamic_cast<ManualClock*>(clock) != nullptr;
  g_clock = clock ? clock : &g_real;
  NotifyClockListeners();
}
bool IsManualClock() { return g_manual; }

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
  c->QuadPart = (LONGLONG)kr::ProcessClock().TickMs() * 1000;
  return TRUE;
}
BOOL QueryPerformanceFrequency(LARGE_INTEGER* f) {
  if (!f) return FALSE;
  f->QuadPart = 1000000;
  return TRUE;
}
}
