// The simulator's sockets: the trading port, the web API's port and the console, in one
// poll loop on one thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Sim.h"

namespace tsim {

class Server {
 public:
  explicit Server(Sim& sim) : m_sim(sim) {}
  ~Server();
  // Binds both ports (0: any free one). false with a reason.
  bool Listen(const Settings& settings, std::string& error);
  int Port() const { return m_port; }
  int HttpPort() const { return m_httpPort; }
  // Serves until the console says "quit" (its end only stops the reading); console lines
  // come from inFd.
  void Run(int inFd);
  // One pass of the loop, waiting at most timeoutMs; false once "quit" came.
  bool RunOnce(int inFd, int timeoutMs);

 private:
  struct Http {
    std::string in, out;
    bool answered = false;
  };
  void Accept(int listenFd, bool http);
  void OnConsole(int fd);
  void OnHttpBytes(int fd, Http& h);
  void CloseConnection(int fd);
  void Deliver(const std::vector<Sim::Push>& pushes);

  Sim& m_sim;
  int m_listen = -1, m_httpListen = -1;
  int m_port = 0, m_httpPort = 0;
  std::map<int, Sim::Connection> m_conns;
  std::map<int, std::string> m_pending;  // bytes a trading connection has not taken yet
  std::map<int, Http> m_http;
  std::string m_console;
  bool m_consoleOpen = true;
  bool m_running = true;
  bool m_manualClock = false;
};

}  // namespace tsim
