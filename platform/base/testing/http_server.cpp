/*
 * Answers HTTP requests for tests and records what the client sent. For a connection, Serve reads
 * one request, stores it for Seen, then hands the socket to the handler routed for its path or
 * sends the reply set by Answer. A handler can block in WaitForRelease until the test calls
 * Release. One mutex guards routes, reply, records and the release flag.
 */
#include "kr/test/http_server.h"

#include <strings.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdlib>

namespace kr::test {

std::string HttpRequestSeen::Header(const std::string& name) const {
  for (const auto& line : headerLines)
    if (line.size() > name.size() && line[name.size()] == ':' && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
      return line.substr(name.size() + 1);
  return "<none>";
}

LoopbackHttpServer::LoopbackHttpServer() {
  server_ = std::make_unique<LoopbackServer>([this](int fd) { Serve(fd); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Lets blocked handlers go first, then drops server_ while the mutex and routes that Serve uses
  // still exist.
  Release();
  server_.reset();
}

void LoopbackHttpServer::Route(const std::string& path, Handler h) {
  std::lock_guard<std::mutex> l(mu_);
  routes_[path] = std::move(h);
}

void LoopbackHttpServer::Answer(int status, std::string body, std::string extra) {
  std::lock_guard<std::mutex> l(mu_);
  status_ = status;
  body_ = std::move(body);
  extra_ = std::move(extra);
}

std::vector<HttpRequestSeen> LoopbackHttpServer::Seen() {
  std::lock_guard<std::mutex> l(mu_);
  return seen_;
}

void LoopbackHttpServer::WaitForRelease() {
  std::unique_lock<std::mutex> l(mu_);
  cv_.wait(l, [this] { return released_; });
}

void LoopbackHttpServer::Release() {
  {
    std::lock_guard<std::mutex> l(mu_);
    // Nothing here clears the flag, so later waits return at once.
    released_ = true;
  }
  cv_.notify_all();
}

// A non-empty extra must be whole header lines, each ending in CRLF, because the blank line
// follows it directly.
std::string LoopbackHttpServer::Reply(int status, const std::string& body, const std::string& extra) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

void LoopbackHttpServer::Serve(int fd) {
  std::string data;
  char buf[8192];
  size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    data.append(buf, (size_t)n);
  }
  HttpRequestSeen req;
  req.head = data.substr(0, headEnd);
  size_t lineEnd = req.head.find("\r\n");
  std::string first = req.head.substr(0, lineEnd);
  size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
  req.method = first.substr(0, sp1);
  // "GET /a?x=1 HTTP/1.1" has spaces at 3 and 10, giving the six characters "/a?x=1"; without a
  // second space the rest of the line is taken.
  req.target = sp2 > sp1 ? first.substr(sp1 + 1, sp2 - sp1 - 1) : first.substr(sp1 + 1);
  while (lineEnd != std::string::npos) {
    size_t next = req.head.find("\r\n", lineEnd + 2);
    req.headerLines.push_back(req.head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2));
    lineEnd = next;
  }
  std::string length = req.Header("Content-Length");
  size_t want = length == "<none>" ? 0 : strtoul(length.c_str(), nullptr, 10);
  // The reads above may have taken in part of the body already. If the peer closes early, the
  // short body is still recorded and answered.
  req.body = data.substr(headEnd + 4);
  while (req.body.size() < want) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    req.body.append(buf, (size_t)n);
  }
  Handler h;
  std::string answer;
  {
    std::lock_guard<std::mutex> l(mu_);
    // Recorded before the answer goes out, so a client that has its reply finds the request in
    // Seen.
    seen_.push_back(req);
    auto route = routes_.find(req.target.substr(0, req.target.find('?')));
    if (route != routes_.end())
      h = route->second;
    else
      answer = Reply(status_, body_, extra_);
  }
  // Called without the lock, since a handler may use WaitForRelease or Seen, which take it.
  if (h)
    h(fd, req);
  else
    Send(fd, answer);
  ::shutdown(fd, SHUT_WR);
}

}  // namespace kr::test
