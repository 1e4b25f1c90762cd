// Small proxy servers for tests: SOCKS (4, 4A and 5 with or without user/password) and
// HTTP CONNECT, listening on 127.0.0.1 and relaying only to 127.0.0.1 (or "localhost").
// Each can refuse, or close in the middle of the handshake, on command.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr::commtest {

class ProxyServer {
 public:
  enum class Kind { Socks, Http };
  enum class Mode { Relay, Refuse, CloseEarly };

  explicit ProxyServer(Kind kind);
  ~ProxyServer();
  ProxyServer(const ProxyServer&) = delete;
  ProxyServer& operator=(const ProxyServer&) = delete;

  uint16_t Port() const { return port_; }
  void SetMode(Mode mode) { mode_ = mode; }
  // SOCKS 5: demand user/password authentication with these values.
  void RequireLogin(const std::string& user, const std::string& password);
  // HTTP: the status line of the answer (default "HTTP/1.0 200 Connection established").
  void SetStatusLine(const std::string& line);
  // Everything the client sent before the relay began, one string per connection.
  std::vector<std::string> Handshakes();

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool HandshakeSocks(int fd, std::string& seen, std::string& host, int& port);
  bool HandshakeHttp(int fd, std::string& seen, std::string& host, int& port);

  Kind kind_;
  std::atomic<Mode> mode_{Mode::Relay};
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string user_, password_, status_ = "HTTP/1.0 200 Connection established";
  bool requireLogin_ = false;
  std::vector<std::string> handshakes_;
  std::vector<int> fds_;
  std::vector<std::thread> threads_;
  std::thread acceptThread_;
};

}  // namespace kr::commtest
