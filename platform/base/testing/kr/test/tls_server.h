// A TLS server on 127.0.0.1 for tests of the secure paths: a certificate of its own for
// "127.0.0.1", made when the server starts and written as PEM to CaFile() so that the code
// under test can be told to trust it. One request per connection, answered by the reply of
// its path (the whole reply's bytes) or by the default; every request target is recorded.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kr/test/loopback.h"

namespace kr::test {

class LoopbackTlsServer {
 public:
  explicit LoopbackTlsServer(std::string defaultReply);
  ~LoopbackTlsServer();

  int port() const { return server_->port(); }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port()); }
  // The server's certificate, the only authority that signs it.
  const std::string& CaFile() const { return caFile_; }
  void Route(const std::string& path, std::string reply);
  std::vector<std::string> Targets();

 private:
  void Serve(int fd);

  struct Tls;
  std::unique_ptr<Tls> tls_;
  std::string caFile_;
  std::mutex mu_;
  std::map<std::string, std::string> routes_;
  std::string default_;
  std::vector<std::string> targets_;
  std::unique_ptr<LoopbackServer> server_;  // last: stops before the state it uses goes
};

}  // namespace kr::test
