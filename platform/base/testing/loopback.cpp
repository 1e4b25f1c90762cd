/*
 * Small blocking socket helpers and a threaded TCP server on the loopback address. The server's
 * constructor binds a port chosen by the system and starts an acceptor thread, which gives each
 * connection a worker that runs the handler and then closes the socket. The mutex guards the list
 * of open sockets and the worker threads, which the acceptor, the workers and the destructor
 * share.
 */
#include "kr/test/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace kr::test {

// send may take part of the data, so the loop moves on by what was taken. MSG_NOSIGNAL turns a
// closed peer into a false return instead of a SIGPIPE that would end the process.
bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = (const char*)data;
  while (n) {
    ssize_t w = ::send(fd, (const void*)p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

bool ReadExactly(int fd, void* data, size_t n) {
  char* p = (char*)data;
  while (n) {
    ssize_t r = ::recv(fd, (void*)p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= (size_t)r;
  }
  return true;
}

// Reads byte by byte so that nothing after the blank line is taken from the socket: a body stays
// there for the next read. Returns an empty string when the peer ends first or 65536 bytes bring
// no blank line.
std::string ReadHeader(int fd) {
  std::string s;
  char c;
  while (s.size() < 65536) {
    if (::recv(fd, (void*)&c, (size_t)1, 0) != 1) return "";
    s += c;
    if (s.size() >= 4 && s.compare(s.size() - 4, 4, "\r\n\r\n") == 0) return s;
  }
  return "";
}

std::string ReadCString(int fd) {
  std::string s;
  char c;
  while (::recv(fd, (void*)&c, (size_t)1, 0) == 1 && c) s += c;
  return s;
}

int ClosedPort() {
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

LoopbackServer::LoopbackServer(std::function<void(int fd)> handler) : handler_(std::move(handler)) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  ::shutdown(listen_, SHUT_RDWR);
  // The acceptor must end first, so that no worker or socket is added while the lists are emptied.
  acceptor_.join();
  ::close(listen_);
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    // Joined outside the lock, since a finishing worker needs the mutex to take its socket off the
    // list.
    workers.swap(workers_);
  }
  for (auto& t : workers) t.join();
}

void LoopbackServer::AcceptLoop() {
  for (;;) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 50) < 0 || stop_) return;
    if (!(p.revents & POLLIN)) continue;
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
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
        // Off the list before the close: the number may be reused at once, and the destructor
        // would then shut down a stranger's descriptor.
        std::lock_guard<std::mutex> l(mu_);
        open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
      }
      ::close(fd);
    });
  }
}

}  // namespace kr::test
