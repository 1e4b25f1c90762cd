// A small HTTP/1.1 server on 127.0.0.1 for the tests, on top of LoopbackServer: one
// request per connection, answered by the route of its path or by the one answer the test
// set; every request is recorded. It never reaches beyond the loopback address.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kr/test/loopback.h"

namespace kr::test {

struct HttpRequestSeen {
  std::string method;
  std::string target;  // as on the request line, query included
  std::string head;    // request line and header lines, without the blank line
  std::vector<std::string> headerLines;
  std::string body;
  // What follows "name:" on the first header line of that name (case-insensitive), as
  // sent; "<none>" when there is no such line.
  std::string Header(const std::string& name) const;
};

class LoopbackHttpServer {
 public:
  // A handler writes the whole reply on the socket (status line, headers, body).
  using Handler = std::function<void(int fd, const HttpRequestSeen&)>;

  LoopbackHttpServer();
  ~LoopbackHttpServer();

  int port() const { return server_->port(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
  // Requests whose path (the target without its query) is `path` go to h.
  void Route(const std::string& path, Handler h);
  // The reply to every request no route takes (extra: header lines as for Reply); until
  // set, 404 "no route".
  void Answer(int status, std::string body, std::string extra = "");
  std::vector<HttpRequestSeen> Seen();

  // Handlers that stall wait here until the test (or the destructor) releases them.
  void WaitForRelease();
  void Release();

  static void Send(int fd, const std::string& s) { WriteAll(fd, s); }
  // A complete reply with Content-Length and "Connection: close"; extra holds header lines,
  // each ending in "\r\n".
  static std::string Reply(int status, const std::string& body, const std::string& extra = "");

 private:
  void Serve(int fd);

  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::map<std::string, Handler> routes_;
  int status_ = 404;
  std::string body_ = "no route";
  std::string extra_;
  std::vector<HttpRequestSeen> seen_;
  std::unique_ptr<LoopbackServer> server_;  // last: stops before the state it uses goes
};

}  // namespace kr::test
