// A small HTTP/1.1 server on 127.0.0.1 for the tests: one request per connection, routes
// chosen by path. It never reaches beyond the loopback address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr::test {

// head holds the request line and the headers without the blank line. path keeps its query string,
// and body may be shorter than declared if the client closed early.
struct HttpRequestSeen {
  std::string method, path, head, body;
};

// One thread accepts, and each connection gets its own worker. mu_ guards routes_, seen_ and
// released_, while workers_ belongs to the accept thread until that thread has been joined.
class LoopbackHttpServer {
 public:
  // A handler writes the whole reply on the socket (status line, headers, body).
  using Handler = std::function<void(int fd, const HttpRequestSeen&)>;

  LoopbackHttpServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one and getsockname reads it
    // back.
    bind(listen_, (sockaddr*)&a, sizeof a);
    socklen_t len = sizeof a;
    getsockname(listen_, (sockaddr*)&a, &len);
    port_ = ntohs(a.sin_port);
    listen(listen_, 16);
    // Started last, when the socket is already listening and the members the thread uses have been
    // constructed.
    thread_ = std::thread([this] { Loop(); });
  }
  // Stalled handlers are released first, or joining them would hang. The accept thread is joined
  // before the workers because it is the one that adds to the list. A client that keeps its
  // connection open without finishing a request still holds this up.
  ~LoopbackHttpServer() {
    stopping_ = true;
    {
      std::lock_guard<std::mutex> l(mu_);
      released_ = true;
    }
    cv_.notify_all();
    shutdown(listen_, SHUT_RDWR);
    close(listen_);
    thread_.join();
    for (auto& t : workers_) t.join();
  }

  int Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Route(const std::string& path, Handler h) {
    std::lock_guard<std::mutex> l(mu_);
    routes_[path] = std::move(h);
  }
  std::vector<HttpRequestSeen> Seen() {
    std::lock_guard<std::mutex> l(mu_);
    return seen_;
  }
  // Handlers that stall wait here until the test (or the destructor) releases them.
  void WaitForRelease() {
    std::unique_lock<std::mutex> l(mu_);
    // The flag stays set, so waits that begin after a release return at once.
    cv_.wait(l, [this] { return released_; });
  }
  void Release() {
    {
      std::lock_guard<std::mutex> l(mu_);
      released_ = true;
    }
    cv_.notify_all();
  }

  static void Send(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
      // end the test process.
      ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += (size_t)n;
    }
  }
  // Each line in extra needs its own CRLF, since the blank line follows it directly.
  static std::string Reply(int status, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" +
           body;
  }

 private:
  void Loop() {
    while (!stopping_) {
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) break;
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  void Serve(int fd) {
    std::string data;
    char buf[8192];
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        close(fd);
        return;
      }
      data.append(buf, (size_t)n);
    }
    HttpRequestSeen req;
    req.head = data.substr(0, headEnd);
    size_t sp1 = req.head.find(' '), sp2 = req.head.find(' ', sp1 + 1);
    req.method = req.head.substr(0, sp1);
    req.path = req.head.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t want = 0;
    std::string lower = req.head;
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    // 17 is the length of the searched text: CRLF, the 14 letters of the name and the colon.
    // strtoul skips the space after it.
    if (size_t cl = lower.find("\r\ncontent-length:"); cl != std::string::npos) want = strtoul(lower.c_str() + cl + 17, nullptr, 10);
    req.body = data.substr(headEnd + 4);
    while (req.body.size() < want) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.body.append(buf, (size_t)n);
    }
    Handler h;
    {
      std::lock_guard<std::mutex> l(mu_);
      seen_.push_back(req);
      std::string key = req.path.substr(0, req.path.find('?'));
      // The handler is copied out and run without the lock, because WaitForRelease takes the same
      // mutex and would deadlock.
      if (routes_.count(key)) h = routes_[key];
    }
    if (h)
      h(fd, req);
    else
      Send(fd, Reply(404, "no route"));
    shutdown(fd, SHUT_WR);
    close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<std::thread> workers_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::map<std::string, Handler> routes_;
  std::vector<HttpRequestSeen> seen_;
};

}  // namespace kr::test
