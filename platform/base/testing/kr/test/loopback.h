// Loopback TCP for tests: a server on 127.0.0.1 that runs a scripted conversation per
// connection, and blocking read/write helpers for those scripts. Plain POSIX sockets on
// threads of their own, so a test's thread stays free to pump its messages.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr::test {

// False when the peer went away first.
bool WriteAll(int fd, const void* data, size_t n);
inline bool WriteAll(int fd, const std::string& s) { return WriteAll(fd, s.data(), s.size()); }
bool ReadExactly(int fd, void* data, size_t n);
// Up to and including "\r\n\r\n" (at most 64 KB); "" when the peer closed first.
std::string ReadHeader(int fd);
// Up to a NUL byte (not kept) or the end of the stream.
std::string ReadCString(int fd);

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

// Listens on 127.0.0.1 and runs handler(fd) on a thread of its own for each connection;
// the socket is closed after the handler returns. The destructor shuts down the
// connections still open (their reads fail) and joins every thread.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int fd)> handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void AcceptLoop();

  std::function<void(int)> handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  std::mutex mu_;
  std::vector<int> open_;
  std::vector<std::thread> workers_;
};

}  // namespace kr::test
