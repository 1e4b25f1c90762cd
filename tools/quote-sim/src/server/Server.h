// The listening socket and its clients, served from one thread over one shared market:
// reading and answering requests, the login, pushes every interval, and the clock.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "info/InfoService.h"
#include "market/Market.h"
#include "server/Settings.h"

namespace qsim {

// The exchange's local date (UTC+8) and seconds after its midnight, for a UTC time.
void ExchangeTime(int64_t utcSeconds, int32_t& date, int& secondsOfDay);
// The market as the real clock finds it at a UTC time: the current (or last) trading day,
// run to the present second of its session.
Market MarketAt(const Settings& settings, int64_t utcSeconds);

class Server {
 public:
  using Log = std::function<void(const std::string&)>;
  Server(const Settings& settings, Market& market, Log log);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and listens; false with a message when that fails.
  bool Listen(std::string& error);
  int Port() const { return m_port; }
  // The data download service's port ([Http] Port on the same address); 0 when it serves
  // none (switched off, or its port was taken: logged).
  int HttpPort() const { return m_httpPort; }
  // Serves until Stop is called (from any thread or a signal handler).
  void Run();
  void Stop();
  // Moves the manual clock by n trading seconds (from any thread); pushes follow at once.
  void PostTicks(int n);
  int ClientCount() const { return m_clientCount.load(); }
  // Whether some client has asked for the quote pushes of this code (from any thread):
  // a test knows the pushes will reach it before it moves the clock.
  bool IsRegistered(const std::string& code) const;

 private:
  struct Client;
  struct HttpClient;
  void Accept();
  void AcceptHttp();
  void ServeHttp(HttpClient& c, bool readable);
  bool ListenHttp(std::string& error);
  void Read(Client& c);
  void Flush(Client& c);
  void Queue(Client& c, const Bytes& payload);
  void OnPayload(Client& c, const Bytes& payload);
  void AdvanceClock();
  void PushAll();

  Settings m_settings;
  Market& m_market;
  Log m_log;
  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_clientCount{0};
  mutable std::mutex m_registeredLock;
  std::set<std::string> m_registered;
  std::mutex m_postLock;
  long m_posted = 0;
  std::vector<Client*> m_clients;
  int m_httpListen = -1;
  int m_httpPort = 0;
  std::vector<HttpClient*> m_httpClients;
  int m_newDays = 0;
  uint32_t m_serverId = 1;
  InfoLedger m_infoLedger;
  double m_sessionCarry = 0;
  int64_t m_lastClockMs = 0;
};

}  // namespace qsim
