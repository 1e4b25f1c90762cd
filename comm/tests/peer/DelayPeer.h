// A quote server for timing tests: it answers the login of each connection after a set
// delay on the process clock (a manual clock in tests, so the delay is exact), refuses it
// with a text, or never answers. Any number of connections; it reads and drops whatever
// else arrives.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr::commtest {

class DelayPeer {
 public:
  enum class Mode { Answer, Refuse, Silent };
  // Answer: the login answer delayMs after the login arrived. Refuse: the refusal text
  // at once. Silent: nothing, ever.
  explicit DelayPeer(Mode mode, uint32_t delayMs = 0, std::string refusal = std::string());
  ~DelayPeer();
  DelayPeer(const DelayPeer&) = delete;
  DelayPeer& operator=(const DelayPeer&) = delete;

  uint16_t Port() const { return port_; }
  // Connections whose login arrived and has not been answered (waiting out the delay, or
  // silent), still open.
  int Holding();
  // Logins received, and answers sent, over the peer's life.
  int Logins() const { return logins_.load(); }
  int Answered() const { return answered_.load(); }

 private:
  struct Conn {
    int fd = -1;
    bool login = false;
    bool answered = false;
    uint64_t dueMs = 0;
  };
  void Loop();
  void SendDue();  // clock listener: answers whose delay has run out
  void Answer(Conn& c);

  Mode mode_;
  uint32_t delayMs_;
  std::string reply_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> logins_{0};
  std::atomic<int> answered_{0};
  std::mutex mu_;
  std::vector<Conn> conns_;
  std::thread thread_;
};

}  // namespace kr::commtest
