// The connection through a SOCKS5 proxy written here: it relays to the scripted peer after
// its handshake, or refuses the tunnel as its script says.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "exchgproto.pb.h"
#include "kr/asyncsocketex.h"
#include "kr/test/loopback.h"
#include "kr_test_support.h"
#include "test_host.h"
#include "trade_peer.h"

namespace dealboard {
namespace {

// The peer's script and Connect get the same text, so the scripted login matches.
constexpr char kDigest[] = "5f4dcc3b5aa765d61d8327deb882cf99";

using kr::test::ReadExactly;
using kr::test::WriteAll;

// One client at a time; user/password login, then CONNECT to an IPv4 or named target.
class Socks5Proxy {
 public:
  // A reply of 0 lets tunnels through; any other value is sent back as the refusal code. m_server
  // is declared last and therefore built last, so Serve finds the other members ready even if a
  // client comes at once.
  Socks5Proxy(std::string user, std::string pass, int reply)
      : m_user(std::move(user)), m_pass(std::move(pass)), m_reply(reply), m_server([this](int fd) { Serve(fd); }) {}
  // Relay looks at this flag at least every 50 ms while idle, so its thread can end even when
  // neither side closes.
  ~Socks5Proxy() { m_stop = true; }
  int port() const { return m_server.port(); }
  int tunnels() const { return m_tunnels; }
  // Returns a copy made under the lock, because the serving thread may write the string meanwhile.
  std::string target() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_target;
  }

 private:
  void Serve(int fd) {
    // Held through handshake and relay, so a second client waits until the first tunnel is over.
    std::lock_guard<std::mutex> oneAtATime(m_serving);
    int up = Handshake(fd);
    if (up >= 0) {
      ++m_tunnels;
      Relay(fd, up);
      close(up);
    }
  }
  // The upstream socket, or -1 when the tunnel is refused.
  int Handshake(int fd) {
    // The greeting is a version byte, a count and that many method bytes. Method 2 is user and
    // password; a client that does not offer it gets 0xFF, "no acceptable method".
    unsigned char g[2];
    if (!ReadExactly(fd, g, 2) || g[0] != 5) return -1;
    std::string methods(g[1], '\0');
    if (!ReadExactly(fd, methods.data(), methods.size())) return -1;
    if (methods.find('\x02') == std::string::npos) {
      WriteAll(fd, "\x05\xFF", 2);
      return -1;
    }
    WriteAll(fd, "\x05\x02", 2);
    unsigned char v[2];
    if (!ReadExactly(fd, v, 2)) return -1;
    std::string user(v[1], '\0');
    unsigned char pl = 0;
    if (!ReadExactly(fd, user.data(), user.size()) || !ReadExactly(fd, &pl, 1)) return -1;
    std::string pass(pl, '\0');
    if (!ReadExactly(fd, pass.data(), pass.size())) return -1;
    bool ok = user == m_user && pass == m_pass;
    // The length is passed as 2 because the success reply contains a zero byte. The 1 of the
    // failure reply is the detail that the wrong-password case expects in OnProxyError.
    WriteAll(fd, ok ? "\x01\x00" : "\x01\x01", 2);
    if (!ok) return -1;
    // Version, command, a reserved byte and the address type. Commands other than CONNECT (1) end
    // the handshake without a reply.
    unsigned char r[4];
    if (!ReadExactly(fd, r, 4) || r[1] != 1) return -1;
    std::string host;
    // Type 1 carries four raw address bytes, type 3 a length byte and a name. IPv6 falls to the
    // last branch and is dropped.
    if (r[3] == 1) {
      unsigned char a[4];
      if (!ReadExactly(fd, a, 4)) return -1;
      char text[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, a, text, sizeof text);
      host = text;
    } else if (r[3] == 3) {
      unsigned char n = 0;
      if (!ReadExactly(fd, &n, 1)) return -1;
      host.resize(n);
      if (!ReadExactly(fd, host.data(), n)) return -1;
    } else {
      return -1;
    }
    unsigned char pb[2];
    if (!ReadExactly(fd, pb, 2)) return -1;
    // The port comes high byte first: 0x1F 0x90 gives 31 * 256 + 144 = 8080.
    int port = pb[0] << 8 | pb[1];
    {
      // Noted before the tunnel is tried, so target() also tells what a refused client asked for.
      std::lock_guard<std::mutex> g(m_lock);
      m_target = host + ":" + std::to_string(port);
    }
    int up = -1;
    // Goes no further than the local machine. A named target such as "localhost" is read correctly
    // but gets no upstream socket.
    if (m_reply == 0 && host == "127.0.0.1") {
      up = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      sa.sin_port = htons(static_cast<uint16_t>(port));
      if (connect(up, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(up);
        up = -1;
      }
    }
    unsigned char reply[10] = {5, static_cast<unsigned char>(up >= 0 ? 0 : m_reply ? m_reply : 5), 0, 1, 127, 0, 0, 1, pb[0], pb[1]};
    WriteAll(fd, reply, sizeof reply);
    return up;
  }
  void Relay(int a, int b) {
    char buf[16384];
    while (!m_stop) {
      pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      // A timeout only leads back to the m_stop check.
      if (poll(p, 2, 50) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        // Any event counts, not just POLLIN: a hang-up also leads to recv, whose 0 or -1 ends the
        // relay. The other end of the pair is p[1 - i].
        if (!p[i].revents) continue;
        ssize_t n = recv(p[i].fd, buf, sizeof buf, 0);
        if (n <= 0 || !WriteAll(p[1 - i].fd, buf, static_cast<size_t>(n))) return;
      }
    }
  }

  std::string m_user, m_pass;
  int m_reply;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_tunnels{0};
  std::mutex m_lock, m_serving;
  std::string m_target;
  kr::test::LoopbackServer m_server;  // last: its threads stop before the state they use goes
};

struct Handler : INetworkHandler {
  std::vector<uint16_t> types;
  std::vector<int> errors;
  std::vector<std::pair<int, int>> proxyErrors;
  bool OnMessage(const char* frame) override {
    types.push_back(FrameType(frame));
    if (FrameType(frame) == 2) {
      exchg::RspUserLogin rsp;
      // FrameLength includes the 16-byte header, so the payload starts at 16 and is 16 bytes
      // shorter. A login reply with a result other than 0 leaves the state alone.
      if (rsp.ParseFromArray(frame + 16, static_cast<int>(FrameLength(frame) - 16)) && rsp.result() == 0)
        SetLoginState(kLoggedIn);
    }
    return true;
  }
  void OnError(int error) override { errors.push_back(error); }
  void OnProxyError(int code, int detail) override { proxyErrors.emplace_back(code, detail); }
};

class TcpClientProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    ASSERT_TRUE(config.Open(kr::test::TestRoot() + "/tConfig.db"));
    ASSERT_TRUE(custom.Open(kr::test::TestRoot() + "/tCustom.db"));
    // The client keeps pointers to both stores, which are declared before it and so outlive it. It
    // is given no socket factory and connects for real here.
    client = std::make_unique<TcpClient>(nullptr, &config, &custom);
    host.client = client.get();
    client->SetHandler(&handler);
  }
  void TearDown() override {
    // The connection and the sender end before the client is freed, and the process clock is reset
    // last, before the member it points to goes.
    client->Close();
    client->StopSender();
    client.reset();
    kr::SetProcessClock(nullptr);
  }
  // The default proxy as the settings pages store it: the password goes through the
  // store's protection and must come back for the proxy's login.
  void UseProxy(int port, const char* password) {
    ProxyRecord r{};
    std::strcpy(r.name, "office");
    std::strcpy(r.host, "127.0.0.1");
    r.port = port;
    r.type = ProxyTypeFromName("Socks5");
    std::strcpy(r.user, "pxuser");
    std::strcpy(r.password, password);
    ASSERT_TRUE(WriteProxyRecord(config, r));
    // The record lies in config under its name, while custom only says which name is the default.
    // Both have to be set for the client to use the proxy.
    ASSERT_TRUE(custom.SetValue(PROFILE_PROXY, "Config", "Default", "office"));
  }

  kr::ManualClock clock;
  test::TestHost host{clock};
  CProfileDB config, custom;
  std::unique_ptr<TcpClient> client;
  Handler handler;
};

TEST_F(TcpClientProxyTest, LogsInAndRoundTripsAnOrderThroughTheTunnel) {
  test::TradePeer peer(std::string("user alice ") + kDigest + "\norder 0\n");
  Socks5Proxy proxy("pxuser", "px\"pass'", 0);
  // The quotes in the password show that it passes through the store and the proxy login
  // unchanged.
  UseProxy(proxy.port(), "px\"pass'");

  ASSERT_TRUE(client->Connect("127.0.0.1", peer.port(), "alice", kDigest, 1000));
  ASSERT_TRUE(host.PumpUntil([&] { return LoginState() == kLoggedIn; }));
  EXPECT_EQ(proxy.tunnels(), 1);
  EXPECT_EQ(proxy.target(), "127.0.0.1:" + std::to_string(peer.port()));
  ASSERT_FALSE(peer.Frames().empty());
  // The first thing the peer sees is the login frame, so no byte of the SOCKS handshake leaked
  // into the tunnel.
  EXPECT_EQ(peer.Frames()[0].type, 1);

  CTradeDataCache cache;
  HttpApi http;
  QuoteSubscriptions quotes;
  TradeRequests requests(*client, cache, http, quotes);
  ASSERT_TRUE(requests.SubmitOrder("AG01", 0, 0, 200, 5120000, false));
  // Type 69 is the answer to the order; it has to arrive once.
  ASSERT_TRUE(host.PumpUntil([&] { return std::count(handler.types.begin(), handler.types.end(), 69) == 1; }));
  EXPECT_TRUE(handler.errors.empty());
  EXPECT_TRUE(handler.proxyErrors.empty());
}

TEST_F(TcpClientProxyTest, RefusedTunnelIsReportedWithTheProxysReason) {
  test::TradePeer peer(std::string("user alice ") + kDigest + "\n");
  struct {
    const char* name;
    const char* password;
    int reply;
    int code, detail;
  } cases[] = {
      {"connection refused by the proxy", "secret", 5, PROXYERROR_REQUESTFAILED, 5},
      {"wrong proxy password", "wrong", 0, PROXYERROR_AUTHFAILED, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handler.errors.clear();
    handler.proxyErrors.clear();
    // This proxy accepts "secret". In the second case its reply is 0, so the stored "wrong" is the
    // sole reason for the refusal.
    Socks5Proxy proxy("pxuser", "secret", c.reply);
    UseProxy(proxy.port(), c.password);
    ASSERT_TRUE(client->Connect("127.0.0.1", peer.port(), "alice", kDigest, 1000));
    ASSERT_TRUE(host.PumpUntil([&] { return !handler.errors.empty(); }));
    ASSERT_EQ(handler.proxyErrors.size(), 1u);
    EXPECT_EQ(handler.proxyErrors[0].first, c.code);
    EXPECT_EQ(handler.proxyErrors[0].second, c.detail) << "the proxy's own reply code";
    EXPECT_NE(handler.errors[0], 0);
    EXPECT_EQ(LoginState(), kLoggedOut);
    EXPECT_EQ(peer.Connections(), 0) << "nothing reached the server";
    EXPECT_TRUE(host.TimerPending(kReconnectTimer)) << "the next attempt is scheduled";
    // Stops the scheduled retry before this round's proxy is destroyed and the next one starts.
    client->Close();
  }
}

}  // namespace
}  // namespace dealboard
