/*
 * Runs a small trading server on one background thread: it accepts a client, cuts the byte stream
 * into frames, records each one and answers logins, orders and account queries from the scenario.
 * Test threads read the record or wait on it under m_lock. They may also write to the client while
 * the server thread does, and m_writeLock keeps the two apart. m_client holds the current
 * descriptor or -1; swapping in -1 ends the connection, but the server thread alone closes the
 * descriptor.
 */
#include "trade_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "dealboard/wire/requests.h"
#include "exchgproto.pb.h"
#include "kr/test/bytes.h"

namespace dealboard::test {

// Bytes 0 and 1 are 0xFF, 2 and 3 the type, 4 to 7 the total length with the header, the rest
// zero. A payload of 3 bytes gives a total of 19.
std::string PeerBuildFrame(uint16_t type, const std::string& payload) {
  uint32_t total = static_cast<uint32_t>(payload.size() + 16);
  std::string f(16, '\0');
  f[0] = f[1] = static_cast<char>(0xFF);
  kr::test::PutLe16(f, 2, type);
  kr::test::PutLe32(f, 4, total);
  return f + payload;
}

TradePeer::TradePeer(const std::string& scenario) {
  std::istringstream in(scenario);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb) || verb[0] == '#') continue;
    if (verb == "user") {
      std::string name, digest;
      words >> name >> digest;
      m_users.emplace_back(name, digest);
    } else if (verb == "token") {
      words >> m_token;
    } else if (verb == "order") {
      words >> m_orderResult;
    } else if (verb == "account") {
      words >> m_account;
    }
  }
  m_listen = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
  m_port = ntohs(a.sin_port);
  listen(m_listen, 4);
  // Started last: the thread uses the scenario fields without a lock, so they must be complete by
  // now.
  m_thread = std::thread([this] { Serve(); });
}

TradePeer TradePeer::FromFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Built directly in the caller's storage, since the running thread holds this and the object
  // must not move.
  return TradePeer(text.str());
}

// The stop flag is set before the shutdowns that wake the thread, so it sees the flag when it
// wakes. The listening socket is closed only after the join, when the thread no longer uses it.
TradePeer::~TradePeer() {
  m_stop = true;
  m_stalled = false;
  shutdown(m_listen, SHUT_RDWR);
  int c = m_client.exchange(-1);
  if (c >= 0) shutdown(c, SHUT_RDWR);
  m_thread.join();
  close(m_listen);
}

std::vector<PeerFrame> TradePeer::Frames() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_frames;
}

// The predicate runs with m_lock held, so it must not call Frames or another wait. Returns false
// when the time runs out first.
bool TradePeer::WaitFor(const std::function<bool(const std::vector<PeerFrame>&)>& pred, int guardMs) {
  std::unique_lock<std::mutex> g(m_lock);
  return m_changed.wait_for(g, std::chrono::milliseconds(guardMs), [&] { return pred(m_frames); });
}

bool TradePeer::WaitForType(uint16_t type, size_t count, int guardMs) {
  return WaitFor(
      [&](const std::vector<PeerFrame>& fs) {
        size_t n = 0;
        for (const auto& f : fs) n += f.type == type;
        return n >= count;
      },
      guardMs);
}

bool TradePeer::WaitForConnections(int count, int guardMs) {
  std::unique_lock<std::mutex> g(m_lock);
  return m_changed.wait_for(g, std::chrono::milliseconds(guardMs), [&] { return m_connections >= count; });
}

void TradePeer::Write(int fd, const std::string& bytes) {
  std::lock_guard<std::mutex> g(m_writeLock);
  size_t off = 0;
  while (fd >= 0 && off < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return;
    off += static_cast<size_t>(n);
  }
}

void TradePeer::SendRaw(const std::string& bytes, bool byteByByte) {
  int fd = m_client;
  if (!byteByByte) return Write(fd, bytes);
  for (char c : bytes) {
    Write(fd, std::string(1, c));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void TradePeer::SendFrame(uint16_t type, const std::string& payload) { SendRaw(PeerBuildFrame(type, payload)); }

void TradePeer::Drop(const std::string& halfFrameFirst) {
  // Swapping in -1 first makes a second Drop return at once and tells Serve to leave its loop and
  // close the socket.
  int fd = m_client.exchange(-1);
  if (fd < 0) return;
  if (!halfFrameFirst.empty()) Write(fd, halfFrameFirst.substr(0, halfFrameFirst.size() / 2));
  shutdown(fd, SHUT_RDWR);
}

void TradePeer::Serve() {
  while (!m_stop) {
    int fd = accept(m_listen, nullptr, nullptr);
    if (fd < 0) return;
    int connection;
    {
      std::lock_guard<std::mutex> g(m_lock);
      connection = ++m_connections;
    }
    m_changed.notify_all();
    m_client = fd;
    std::string buf;
    char chunk[65536];
    while (!m_stop && m_client == fd) {
      if (m_stalled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      buf.append(chunk, static_cast<size_t>(n));
      // One read may hold several frames or part of one: 40 bytes with totals of 24 and 16 give
      // two frames, while an incomplete frame stays in buf for the next read.
      while (buf.size() >= 16) {
        uint32_t total = kr::test::GetLe32(buf, 4);
        if (static_cast<unsigned char>(buf[0]) != 0xFF || static_cast<unsigned char>(buf[1]) != 0xFF || total < 16) {
          buf.clear();  // a broken client stream: the test sees no frame
          break;
        }
        if (buf.size() < total) break;
        PeerFrame f{kr::test::GetLe16(buf, 2), buf.substr(16, total - 16), connection};
        buf.erase(0, total);
        {
          // Recorded before it is answered, so a test that has the reply also finds the request.
          std::lock_guard<std::mutex> g(m_lock);
          m_frames.push_back(f);
        }
        m_changed.notify_all();
        Handle(fd, f);
      }
    }
    // Clears m_client only if it still holds this descriptor. A failed exchange overwrites its
    // first argument, so a copy is passed and fd stays intact for close.
    int expected = fd;
    m_client.compare_exchange_strong(expected, -1);
    close(fd);
  }
}

// Runs on the server thread. Types other than 1, 68 and 44 are recorded but get no answer, and 44
// gets one only when the scenario names an account.
void TradePeer::Handle(int fd, const PeerFrame& f) {
  if (f.type == 1) {
    exchg::ReqUserLogin req;
    exchg::RspUserLogin rsp;
    bool ok = false;
    if (req.ParseFromString(f.payload))
      for (const auto& [name, digest] : m_users) ok |= name == req.user_name() && digest == req.password();
    rsp.set_result(ok ? 0 : 1);
    if (ok) {
      rsp.set_token(m_token);
    } else {
      rsp.set_result_text("用户名或密码错误");
    }
    Write(fd, PeerBuildFrame(2, wire::SerializePayload(rsp)));
  } else if (f.type == 68) {
    exchg::ReqOrderInsert2 req;
    exchg::RspOrderInsert rsp;
    rsp.set_result(m_orderResult);
    if (req.ParseFromString(f.payload)) {
      rsp.set_contract_code(req.order().contract_code());
      rsp.set_quantity(req.order().quantity());
      rsp.set_price(req.order().price());
    } else {
      rsp.set_result(-2);
    }
    rsp.set_order_id("O" + std::to_string(++m_orderSeq));
    Write(fd, PeerBuildFrame(69, wire::SerializePayload(rsp)));
  } else if (f.type == 44 && m_account) {
    exchg::Account acc;
    acc.set_account_id(m_account);
    Write(fd, PeerBuildFrame(45, wire::SerializePayload(acc)));
  }
}

}  // namespace dealboard::test
