// A raw-socket client and an in-process simulator for the tests: the server runs on its
// own thread on a free loopback port with the manual clock.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "market/Market.h"
#include "server/Login.h"
#include "server/Server.h"
#include "wire/Frame.h"

namespace qsim::testing {

inline Settings TestSettings() {
  Settings s = Settings::Defaults();
  s.port = 0;
  s.clock = ClockMode::kManual;
  s.stocks = 20;
  s.years = 1;
  s.pushIntervalMs = 3600000;  // pushes only after posted ticks
  s.services.rows.clear();     // no service list after the login unless a test asks for it
  s.httpPort = 0;              // the download service on a port of its own
  s.promptSeconds = 0;         // no information notices unless a test asks for them
  s.welcomePage = false;       // no system announcement window unless a test asks for it
  return s;
}

constexpr int32_t kTestDay = 20240603;  // a Monday

class Simulator {
 public:
  explicit Simulator(Settings s = TestSettings()) : m_settings(s), m_market(s, kTestDay) {
    m_server = std::make_unique<Server>(m_settings, m_market, [](const std::string&) {});
    std::string error;
    m_ok = m_server->Listen(error);
    if (m_ok) m_thread = std::thread([this] { m_server->Run(); });
  }
  ~Simulator() {
    if (m_ok) {
      m_server->Stop();
      m_thread.join();
    }
  }
  bool ok() const { return m_ok; }
  int port() const { return m_server->Port(); }
  Server& server() { return *m_server; }
  const Settings& settings() const { return m_settings; }

 private:
  Settings m_settings;
  Market m_market;
  std::unique_ptr<Server> m_server;
  std::thread m_thread;
  bool m_ok = false;
};

class RawClient {
 public:
  explicit RawClient(int port) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = connect(m_fd, (sockaddr*)&a, sizeof a) == 0;
  }
  ~RawClient() { close(m_fd); }
  bool connected() const { return m_connected; }

  void SendRaw(const Bytes& b) { (void)!send(m_fd, b.data(), b.size(), MSG_NOSIGNAL); }
  void SendFrame(const Bytes& payload) { SendRaw(MakeFrame(payload, -1)); }

  // The next payload as it came (packed or not); false when the server closed first. A
  // broken server fails the test after a generous wait rather than hanging it.
  bool NextRaw(Bytes& payload) {
    for (;;) {
      if (m_reader.Next(payload)) return true;
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return false;
      uint8_t buf[65536];
      const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      m_reader.Feed(buf, (size_t)n);
    }
  }
  // The next payload, inflated when packed.
  bool Next(Bytes& payload) {
    if (!NextRaw(payload)) return false;
    Bytes raw;
    if (IsPacked(payload) && Unpack(payload, raw)) payload = raw;
    return true;
  }
  // The next payload of a type, skipping others.
  bool NextOf(uint16_t type, Bytes& payload) {
    while (Next(payload))
      if (Reader(payload).u16(0) == type) return true;
    return false;
  }
  // True when the server closes the connection without sending anything more.
  bool ClosedQuietly() {
    Bytes p;
    return !NextRaw(p);
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
  FrameReader m_reader;
};

inline Bytes LongLogin(uint16_t serverType, const std::string& user, const std::string& password) {
  Writer w(148);
  w.u16(0, serverType).u32(4, 3).u16(16, 16).text(20, user, 64).text(84, Md5Text(password), 64);
  return w.take();
}

inline Bytes ShortLogin(const std::string& user, const std::string& password) {
  Writer w(48);
  w.u16(0, 0x0A00).text(16, user, 16).text(32, password, 16);
  return w.take();
}

// An AskData of a type with codes from offset 20.
inline Bytes Ask(uint16_t type, std::initializer_list<std::pair<uint16_t, const char*>> codes, uint8_t index = 7,
                 uint32_t key = 0x1234) {
  Writer w(28);
  w.u16(0, type).u8(2, index).u32(4, key).u16(16, (uint16_t)codes.size());
  size_t at = 20;
  for (const auto& [t, c] : codes) {
    if (at == 20) w.u16(8, t).text(10, c, 6);
    w.u16(at, t).text(at + 2, c, 6);
    at += 8;
  }
  w.grow(at + 8);
  return w.take();
}

inline Bytes Composite(const std::vector<Bytes>& members) {
  Writer w(18);
  w.u16(0, 0x8FFE).u16(16, (uint16_t)members.size());
  size_t at = 18 + 2 * members.size();
  for (size_t k = 0; k < members.size(); ++k) {
    w.u16(18 + 2 * k, (uint16_t)members[k].size()).raw(at, members[k].data(), members[k].size());
    at += members[k].size();
  }
  return w.take();
}

}  // namespace qsim::testing
