// A proxy for tests between a client and a quote server (the simulator, or any server that
// speaks the "2003" framing) on 127.0.0.1 that breaks the server's side on command: each
// accepted connection takes the next step of the script, and connections past the script
// are relayed unchanged. The server's frames are read whole, so a fault lands on a frame
// boundary and the step can count frames. Threads of its own; a test thread that pumps
// messages never waits on it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr::commtest {

class FaultProxy {
 public:
  enum class Fault {
    Relay,          // both ways unchanged
    Close,          // closes the connection as soon as it is accepted
    Silent,         // takes the connection and everything the client sends; never answers
    GarbleLogin,    // the login answer (the server's first frame) becomes a compressed
                    // payload that does not inflate
    OversizedHead,  // a frame head announcing 200,000,000 bytes goes before the login answer
    CutAfter,       // closes both sides once `frames` frames after the login answer went out
    Duplicate,      // every frame of the server arrives twice
  };
  struct Step {
    Fault fault = Fault::Relay;
    int frames = 0;  // CutAfter: frames after the login answer that still go through
  };

  explicit FaultProxy(uint16_t serverPort);
  ~FaultProxy();
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;

  uint16_t Port() const { return port_; }
  // Steps for the next connections, in order (appended to those not yet used).
  void Script(const std::vector<Step>& steps);
  int Accepted() const { return accepted_.load(); }
  // Connections that the proxy itself ended (Close, CutAfter).
  int Ended() const { return ended_.load(); }
  // Frames of the server relayed after the login answer, over every connection so far.
  int FramesAfterLogin() const { return framesAfterLogin_.load(); }

 private:
  void AcceptLoop();
  void Serve(int client, Step step);
  void CloseFd(int fd);

  uint16_t serverPort_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> ended_{0};
  std::atomic<int> framesAfterLogin_{0};
  std::mutex mu_;
  std::deque<Step> script_;
  std::vector<int> fds_;
  std::vector<std::thread> threads_;
  std::thread acceptThread_;
};

}  // namespace kr::commtest
