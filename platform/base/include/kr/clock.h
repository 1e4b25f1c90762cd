// The process clock. Every time source of the platform (GetTickCount, timeGetTime,
// CTime::GetCurrentTime, Sleep, window and thread timers) reads this one clock, so a
// test can install a manual clock and drive time by hand.
#pragma once

#include <cstdint>
#include <functional>

namespace kr {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale (the tick count).
  virtual uint64_t TickMs() = 0;
  // Wall time: microseconds since 1970-01-01 UTC.
  virtual int64_t UnixMicros() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

// Time moves only when the test says so. Sleep advances it by the time asked (so code
// that sleeps never hangs a test) and wakes everyone waiting on the clock.
class ManualClock : public Clock {
 public:
  explicit ManualClock(uint64_t startTickMs = 1000, int64_t startUnixMicros = 1767225600000000LL);
  // Uninstalls the clock when it is the process clock, so that no thread reads it after.
  ~ManualClock() override;
  uint64_t TickMs() override;
  int64_t UnixMicros() override;
  void SleepMs(uint32_t ms) override;
  void Advance(uint64_t ms);
  void SetUnixMicros(int64_t us);

 private:
  friend class InstalledClock;
  // Moves the time without telling the listeners.
  void Step(uint64_t ms);

  uint64_t tick_;
  int64_t unixUs_;
};

// The clock installed at each call: a reference kept across a change of clock reads the
// new one, never one that was uninstalled (and perhaps destroyed) since.
Clock& ProcessClock();
// Installs a clock for the whole process; nullptr goes back to the real one. The caller
// keeps ownership; a manual clock uninstalls itself as it is destroyed.
void SetProcessClock(Clock* clock);
bool IsManualClock();
// Counts the changes of the process clock: whoever measures a span across a change
// starts the measure again, since two clocks' ticks do not compare.
uint32_t ProcessClockChanges();

// Called after a manual clock moved (from the thread that moved it), so that message
// loops waiting for timers can look again. Returns an id for RemoveClockListener.
int AddClockListener(std::function<void()> fn);
void RemoveClockListener(int id);
void NotifyClockListeners();

}  // namespace kr
