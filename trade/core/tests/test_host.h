// The desk application as the connection tests see it: timers on the manual clock, posts to
// the UI thread run by Pump, texts and commands recorded.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/tcp_client.h"
#include "kr/clock.h"
#include "kr/test/pump.h"

namespace dealboard::test {

class TestHost : public IDeskHost {
 public:
  explicit TestHost(kr::ManualClock& clock) : m_clock(clock) { SetDeskHost(this); }
  ~TestHost() override { SetDeskHost(nullptr); }

  void ShowStatusText(const std::string& text) override { Locked([&] { status.push_back(text); }); }
  void ShowTrayBalloonText(const std::string& text) override { Locked([&] { balloons.push_back(text); }); }
  void PostCommand(unsigned id) override { Locked([&] { commands.push_back(id); }); }
  void SetTimer(unsigned id, unsigned ms) override { Locked([&] { timers[id] = {m_clock.TickMs() + ms, ms}; }); }
  void KillTimer(unsigned id) override { Locked([&] { timers.erase(id); }); }
  void PostToUi(std::function<void()> fn) override { Locked([&] { posted.push_back(std::move(fn)); }); }
  std::string BuildClientKey() override { return "KEY-1"; }

  bool TimerPending(unsigned id) {
    std::lock_guard<std::mutex> g(m_lock);
    return timers.count(id) != 0;
  }
  std::vector<std::string> Balloons() {
    std::lock_guard<std::mutex> g(m_lock);
    return balloons;
  }
  std::vector<unsigned> Commands() {
    std::lock_guard<std::mutex> g(m_lock);
    return commands;
  }

  // Moves the clock and fires the timers that fall due, as the window's loop would.
  void Advance(uint64_t ms) {
    m_clock.Advance(ms);
    while (true) {
      unsigned due = 0;
      {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& [id, t] : timers)
          if (t.due <= m_clock.TickMs()) {
            due = id;
            t.due += t.period;
            break;
          }
      }
      if (!due) return;
      if (client) client->TcpTimerProc(due);
    }
  }

  // Socket events and UI posts for a moment.
  void Pump(int ms = 5) {
    PollSocketFactory::Poll(ms);
    kr::test::PumpPending();
    std::deque<std::function<void()>> run;
    {
      std::lock_guard<std::mutex> g(m_lock);
      run.swap(posted);
    }
    for (auto& fn : run) fn();
  }
  // Pumps until pred holds; the real-time guard only keeps a broken build from hanging.
  bool PumpUntil(const std::function<bool()>& pred, int guardMs = 10000) {
    return kr::test::WaitUntil(pred, [this] { Pump(); }, guardMs);
  }

  TcpClient* client = nullptr;

 private:
  template <class F>
  void Locked(F f) {
    std::lock_guard<std::mutex> g(m_lock);
    f();
  }
  struct Timer {
    uint64_t due, period;
  };
  kr::ManualClock& m_clock;
  std::mutex m_lock;
  std::map<unsigned, Timer> timers;
  std::deque<std::function<void()>> posted;
  std::vector<std::string> status, balloons;
  std::vector<unsigned> commands;
};

}  // namespace dealboard::test
