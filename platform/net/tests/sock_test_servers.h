// Small loopback servers and a message pump for the socket tests. Servers use plain
// blocking POSIX sockets on their own threads and listen on 127.0.0.1 only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace kr::nettest {

// Pumps this thread's messages until done() holds; false after 20 s of real time (a hang).
inline bool PumpUntil(const std::function<bool()>& done, int maxMs = 20000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      if (done()) return true;
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Pumps for a short real time, for checks that something does NOT arrive.
inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

inline bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = (const char*)data;
  while (n) {
    ssize_t w = ::send(fd, (const void*)p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

inline bool ReadExactly(int fd, void* data, size_t n) {
  char* p = (char*)data;
  while (n) {
    ssize_t r = ::recv(fd, (void*)p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= (size_t)r;
  }
  return true;
}

// Reads up to and including "\r\n\r\n" (at most 64 KB); "" when the peer closed first.
inline std::string ReadHeader(int fd) {
  std::string s;
  char c;
  while (s.size() < 65536) {
    if (::recv(fd, (void*)&c, (size_t)1, 0) != 1) return "";
    s += c;
    if (s.size() >= 4 && s.compare(s.size() - 4, 4, "\r\n\r\n") == 0) return s;
  }
  return "";
}

inline std::string ReadCString(int fd) {
  std::string s;
  char c;
  while (::recv(fd, (void*)&c, (size_t)1, 0) == 1 && c) s += c;
  return s;
}

// A port on 127.0.0.1 where nothing listens.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, (sockaddr*)&sa, sizeof sa);
  socklen_t len = sizeof sa;
  ::getsockname(fd, (sockaddr*)&sa, &len);
  ::close(fd);
  return ntohs(sa.sin_port);
}

// Listens on 127.0.0.1 and runs handler(fd) on a thread of its own for each connection
// (the handler's socket is closed after it returns). Stops and joins in the destructor.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int fd)> handler) : handler_(std::move(handler)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, (sockaddr*)&sa, sizeof sa);
    ::listen(listen_, 16);
    socklen_t len = sizeof sa;
    ::getsockname(listen_, (sockaddr*)&sa, &len);
    port_ = ntohs(sa.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    acceptor_.join();
    ::close(listen_);
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
      workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void AcceptLoop() {
    for (;;) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 50) < 0 || stop_) return;
      if (!(p.revents & POLLIN)) continue;
      int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) {
        if (stop_) return;
        continue;
      }
      ++connections_;
      std::lock_guard<std::mutex> lock(mu_);
      open_.push_back(fd);
      workers_.emplace_back([this, fd] {
        handler_(fd);
        {
          std::lock_guard<std::mutex> l(mu_);
          open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
        }
        ::close(fd);
      });
    }
  }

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

}  // namespace kr::nettest
