// The proxy layer against small SOCKS4, SOCKS4A, SOCKS5 and HTTP CONNECT proxies. After
// a good handshake each proxy writes "HELLO" in the same packet as its reply (so a layer
// that reads past the reply loses it) and then answers each 4 bytes with their upper case.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "kr/asyncsocketex.h"
#include "kr/clock.h"
#include "kr/test/loopback.h"
#include "kr/test/pump.h"

using kr::test::LoopbackServer;
using kr::test::PumpFor;
using kr::test::PumpUntil;
using kr::test::ReadCString;
using kr::test::ReadExactly;
using kr::test::WriteAll;

namespace {

// What the proxy saw.
struct Seen {
  // Guards the strings and the port, which the proxy side writes on its own thread. gotRequest is
  // atomic and is set after them, so a test can poll it without the lock.
  std::mutex mu;
  std::string host, user, pass, request;
  int port = 0;
  std::atomic<bool> gotRequest{false};
};

// Works in whole blocks of four, so "ping" comes back as "PING" while a shorter message would get
// no answer. It ends when the client closes.
void Tunnel(int fd) {
  char b[4];
  while (ReadExactly(fd, b, 4)) {
    for (char& c : b) c = (char)std::toupper((unsigned char)c);
    if (!WriteAll(fd, b, 4)) return;
  }
}

// SOCKS4 and SOCKS4A: reply code cd (90 grants).
void Socks4(int fd, Seen* seen, int cd) {
  // The fixed part of a SOCKS4 request: version, command, two port bytes and four address bytes.
  // The user name follows, ended by a NUL.
  uint8_t h[8];
  if (!ReadExactly(fd, h, 8)) return;
  std::string user = ReadCString(fd);
  std::string host;
  // An address of the form 0.0.0.x with x not zero is the SOCKS4A mark for a host name sent after
  // the user name.
  if (h[4] == 0 && h[5] == 0 && h[6] == 0 && h[7] != 0) {
    host = ReadCString(fd);
  } else {
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, h + 4, text, sizeof text);
    host = text;
  }
  {
    std::lock_guard<std::mutex> l(seen->mu);
    seen->host = host;
    seen->user = user;
    // The port arrives high byte first: 7709 is sent as 0x1E 0x1D, and 30 * 256 + 29 gives it
    // back.
    seen->port = h[2] << 8 | h[3];
  }
  seen->gotRequest = true;
  // Checked after recording, so a test can still see what a malformed request contained. Such a
  // request gets no reply.
  if (h[0] != 4 || h[1] != 1) return;
  // Built from a list because the reply contains zero bytes, at which a C string would stop. It
  // starts with 0, not with the version 4 of the request.
  std::string reply = {0, (char)cd, (char)h[2], (char)h[3], (char)h[4], (char)h[5], (char)h[6], (char)h[7]};
  if (cd == 90) reply += "HELLO";
  WriteAll(fd, reply.data(), reply.size());
  if (cd == 90) Tunnel(fd);
}

// The defaults describe a proxy that wants no login and grants the request, so a case sets just
// the fields in which it differs.
struct Socks5Script {
  bool wantAuth = false;     // insist on user/password
  int forceMethod = -1;      // answer this method whatever was offered
  std::string goodUser, goodPass;
  int rep = 0;               // reply code of the connect request
  bool closeAfterGreeting = false;
};

// Goes through the SOCKS5 stages in order: greeting, choice of method, login if method 2 was
// chosen, connect request, reply. Returning early at any stage stands for a proxy that drops the
// connection there.
void Socks5(int fd, Seen* seen, Socks5Script sc) {
  uint8_t g[2];
  if (!ReadExactly(fd, g, 2)) return;
  std::vector<uint8_t> methods(g[1]);
  if (!ReadExactly(fd, methods.data(), methods.size())) return;
  if (sc.closeAfterGreeting) return;
  bool offersAuth = false;
  for (uint8_t m : methods) offersAuth |= m == 2;
  // A forced method wins over everything else, even if the client never offered it. Otherwise a
  // login is chosen when wanted and offered, 0xFF says that no offered method will do, and 0 means
  // no login.
  uint8_t method = sc.forceMethod >= 0 ? (uint8_t)sc.forceMethod : sc.wantAuth ? (offersAuth ? 2 : 0xFF) : 0;
  uint8_t mr[2] = {5, method};
  WriteAll(fd, mr, 2);
  if (method == 0xFF) return;
  if (method == 2) {
    // The login message is a version byte of 1, then the user name and the password, each behind
    // its own length byte. v takes the version and the first length.
    uint8_t v[2];
    if (!ReadExactly(fd, v, 2)) return;
    std::string user(v[1], '\0');
    ReadExactly(fd, user.data(), user.size());
    uint8_t pl;
    ReadExactly(fd, &pl, 1);
    std::string pass(pl, '\0');
    ReadExactly(fd, pass.data(), pass.size());
    {
      std::lock_guard<std::mutex> l(seen->mu);
      seen->user = user;
      seen->pass = pass;
    }
    bool ok = v[0] == 1 && user == sc.goodUser && pass == sc.goodPass;
    // In the login reply 0 means accepted. The 1 sent on refusal is the code the wrong-password
    // case expects to get back.
    uint8_t ar[2] = {1, (uint8_t)(ok ? 0 : 1)};
    WriteAll(fd, ar, 2);
    if (!ok) return;
  }
  uint8_t r[4];
  if (!ReadExactly(fd, r, 4)) return;
  std::string host;
  // Type 1 is a raw IPv4 address, and type 3 is a name behind a length byte. Another type leaves
  // host empty.
  if (r[3] == 1) {
    uint8_t a[4];
    ReadExactly(fd, a, 4);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, a, text, sizeof text);
    host = text;
  } else if (r[3] == 3) {
    uint8_t n;
    ReadExactly(fd, &n, 1);
    host.resize(n);
    ReadExactly(fd, host.data(), n);
  }
  uint8_t p[2];
  ReadExactly(fd, p, 2);
  {
    std::lock_guard<std::mutex> l(seen->mu);
    seen->host = host;
    seen->port = p[0] << 8 | p[1];
  }
  seen->gotRequest = true;
  // A domain request gets a domain-typed reply, so both reply lengths are exercised.
  std::string reply = {5, (char)sc.rep, 0};
  // With a name the reply is 3 + 1 + 1 + 10 + 2 = 17 bytes, and with an address 3 + 5 + 2 = 10.
  // The layer has to work out the length from the type byte, or it would cut into the "HELLO" that
  // follows.
  if (r[3] == 3) {
    reply += (char)3;
    // Has to equal the length of "bound.test".
    reply += (char)10;
    reply += "bound.test";
  } else {
    reply += std::string{1, 127, 0, 0, 1};
  }
  reply += std::string{(char)p[0], (char)p[1]};
  if (sc.rep == 0) reply += "HELLO";
  WriteAll(fd, reply.data(), reply.size());
  if (sc.rep == 0) Tunnel(fd);
}

// HTTP CONNECT: answers with the given head (status line and headers, without the blank line).
void Http(int fd, Seen* seen, std::string head) {
  std::string req = kr::test::ReadHeader(fd);
  {
    std::lock_guard<std::mutex> l(seen->mu);
    seen->request = req;
  }
  seen->gotRequest = true;
  if (req.empty()) return;
  std::string reply = head + "\r\nProxy-Agent: test\r\n\r\n";
  // "HTTP/1.1 " takes nine characters, so index 9 is the first digit of the status. 200 opens the
  // tunnel, while 302, 403 and a line that is not HTTP do not.
  bool ok = head.compare(9, 1, "2") == 0;
  if (ok) reply += "HELLO";
  WriteAll(fd, reply.data(), reply.size());
  if (ok) Tunnel(fd);
}

// The application end of the socket: it sends toSend once connected, collects what arrives, and
// counts its notifications so that a test can spot a missing or repeated one. connectError starts
// at -1 to tell "not called yet" from success, which is 0.
class Client : public CAsyncSocketEx {
 public:
  int connects = 0, connectError = -1, closes = 0;
  std::vector<int> proxyErrors;
  std::vector<WPARAM> proxyCodes;
  std::string in;
  std::string toSend = "ping";

  void OnConnect(int e) override {
    ++connects;
    connectError = e;
    if (!e) {
      // Sent from inside the notification, so this also checks that the tunnel accepts data as
      // soon as the connect is reported.
      EXPECT_EQ(Send(toSend.data(), (int)toSend.size()), (int)toSend.size());
    }
  }
  void OnReceive(int) override {
    char b[256];
    int n;
    while ((n = Receive(b, sizeof b)) > 0) in.append(b, (size_t)n);
  }
  void OnClose(int) override { ++closes; }

 protected:
  // Code and detail are pushed together, so the same index in both lists belongs to one report.
  // Other layer events are ignored.
  int OnLayerCallback(const CAsyncSocketExLayer*, int type, int code, WPARAM w, LPARAM) override {
    if (type == LAYERCALLBACK_LAYERSPECIFIC) {
      proxyErrors.push_back(code);
      proxyCodes.push_back(w);
    }
    return 1;
  }
};

class ProxyLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA d;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
  }
  void TearDown() override { WSACleanup(); }

  // Stacks a proxy layer of the type on c and starts the connect to target.
  void Start(Client& c, CAsyncProxySocketLayer& layer, int type, int port, const char* user, const char* pass,
             const char* target, UINT targetPort) {
    // A null user picks the overload without a login. This differs from an empty string, which the
    // SOCKS4 case passes as its password.
    if (user) layer.SetProxy(type, "127.0.0.1", port, user, pass);
    else layer.SetProxy(type, "127.0.0.1", port);
    ASSERT_TRUE(c.AddLayer(&layer));
    ASSERT_TRUE(c.Create());
    BOOL ok = c.Connect(target, targetPort);
    // Connect usually cannot finish at once: FALSE with WSAEWOULDBLOCK means it is under way, and
    // the outcome arrives later through OnConnect.
    ASSERT_TRUE(ok || CAsyncSocketEx::GetLastError() == WSAEWOULDBLOCK) << CAsyncSocketEx::GetLastError();
  }
};

// server runs on the proxy side, and check runs in the test afterwards. check is called with the
// mutex of Seen already held, so it must not lock it again.
struct GoodCase {
  const char* name;
  int type;
  const char* user;
  const char* pass;
  const char* target;
  std::function<void(int, Seen*)> server;
  std::function<void(Seen&)> check;
};

TEST_F(ProxyLayer, EachProxyKindOpensATunnelThatCarriesBytesBothWays) {
  const GoodCase cases[] = {
      {"socks4", PROXYTYPE_SOCKS4, "alice", "", "127.0.0.9", [](int fd, Seen* s) { Socks4(fd, s, 90); },
       [](Seen& s) {
         EXPECT_EQ(s.host, "127.0.0.9");
         EXPECT_EQ(s.user, "alice");
       }},
      {"socks4a by name", PROXYTYPE_SOCKS4A, nullptr, nullptr, "quotes.example.test",
       [](int fd, Seen* s) { Socks4(fd, s, 90); }, [](Seen& s) { EXPECT_EQ(s.host, "quotes.example.test"); }},
      {"socks5 no login", PROXYTYPE_SOCKS5, nullptr, nullptr, "quotes.example.test",
       [](int fd, Seen* s) { Socks5(fd, s, {}); }, [](Seen& s) { EXPECT_EQ(s.host, "quotes.example.test"); }},
      {"socks5 login", PROXYTYPE_SOCKS5, "bob", "s3cret", "127.0.0.9",
       [](int fd, Seen* s) {
         Socks5Script sc;
         sc.wantAuth = true;
         sc.goodUser = "bob";
         sc.goodPass = "s3cret";
         Socks5(fd, s, sc);
       },
       [](Seen& s) {
         EXPECT_EQ(s.user, "bob");
         EXPECT_EQ(s.pass, "s3cret");
         EXPECT_EQ(s.host, "127.0.0.9");
       }},
      {"http", PROXYTYPE_HTTP11, nullptr, nullptr, "quotes.example.test",
       [](int fd, Seen* s) { Http(fd, s, "HTTP/1.0 200 Connection established"); },
       [](Seen& s) {
         // Compares the whole request, so an added header or a change in order fails here. Host
         // and port appear both in the CONNECT line and in the Host header.
         EXPECT_EQ(s.request, "CONNECT quotes.example.test:7709 HTTP/1.1\r\nHost: quotes.example.test:7709\r\n\r\n");
       }},
      {"http basic login", PROXYTYPE_HTTP11, "user", "pass", "quotes.example.test",
       [](int fd, Seen* s) { Http(fd, s, "HTTP/1.1 200 OK"); },
       [](Seen& s) { EXPECT_NE(s.request.find("\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos); }},
      {"http login with line breaks", PROXYTYPE_HTTP11, "u\r\nX-Injected: 1", "p", "quotes.example.test",
       [](int fd, Seen* s) { Http(fd, s, "HTTP/1.1 200 OK"); },
       [](Seen& s) {
         // The user name contains a CRLF, which must not become a header line of its own. Four
         // line ends are right: the CONNECT line, Host, the login header and the blank line.
         EXPECT_EQ(s.request.find("\r\nX-Injected"), std::string::npos);
         size_t lines = 0;
         // Moves on by 2 after each match, the length of a CRLF, so the blank line is counted as a
         // separate one.
         for (size_t i = s.request.find("\r\n"); i != std::string::npos; i = s.request.find("\r\n", i + 2)) ++lines;
         EXPECT_EQ(lines, 4u) << s.request;
       }},
  };
  for (const GoodCase& gc : cases) {
    SCOPED_TRACE(gc.name);
    // Declared in the order of dependence. Destruction runs backwards, so the client goes before
    // the layer it points to, and the record outlives the proxy whose handler writes to it.
    Seen seen;
    LoopbackServer proxy([&](int fd) { gc.server(fd, &seen); });
    CAsyncProxySocketLayer layer;
    Client c;
    Start(c, layer, gc.type, proxy.port(), gc.user, gc.pass, gc.target, 7709);
    // Nine bytes are "HELLO" plus "PING". The second condition ends the wait early when the
    // connect fails, so the checks below report the cause instead of a timeout.
    ASSERT_TRUE(PumpUntil([&] { return c.in.size() >= 9 || (c.connects > 0 && c.connectError != 0); }));
    EXPECT_EQ(c.connectError, 0);
    EXPECT_TRUE(c.proxyErrors.empty());
    EXPECT_EQ(c.in, "HELLOPING");
    EXPECT_EQ(layer.GetLayerState(), LAYERSTATE_CONNECTED);
    // The HTTP proxy stores the raw request and does not fill in port, so the check applies to the
    // SOCKS kinds.
    if (gc.type != PROXYTYPE_HTTP11) {
      EXPECT_EQ(seen.port, 7709);
    }
    std::lock_guard<std::mutex> l(seen.mu);
    gc.check(seen);
    c.Close();
  }
}

struct BadCase {
  const char* name;
  int type;
  const char* user;
  const char* pass;
  std::function<void(int, Seen*)> server;
  int proxyError;
  WPARAM code;  // the proxy's own code, where it gives one
};

// Whatever goes wrong in the handshake, the application should see one failed connect, one proxy
// error, no data and no close.
TEST_F(ProxyLayer, EveryRefusalOrBrokenReplyEndsTheConnectWithItsOwnCode) {
  const BadCase cases[] = {
      {"socks4 refused", PROXYTYPE_SOCKS4, nullptr, nullptr, [](int fd, Seen* s) { Socks4(fd, s, 91); },
       PROXYERROR_REQUESTFAILED, 91},
      {"socks5 refused", PROXYTYPE_SOCKS5, nullptr, nullptr,
       [](int fd, Seen* s) {
         Socks5Script sc;
         // A reply code other than 0 is a refusal, and the same number has to reach the client as
         // the detail of the error.
         sc.rep = 2;
         Socks5(fd, s, sc);
       },
       PROXYERROR_REQUESTFAILED, 2},
      {"socks5 wrong password", PROXYTYPE_SOCKS5, "bob", "wrong",
       [](int fd, Seen* s) {
         Socks5Script sc;
         sc.wantAuth = true;
         sc.goodUser = "bob";
         sc.goodPass = "s3cret";
         Socks5(fd, s, sc);
       },
       PROXYERROR_AUTHFAILED, 1},
      {"socks5 wants a login we lack", PROXYTYPE_SOCKS5, nullptr, nullptr,
       [](int fd, Seen* s) {
         Socks5Script sc;
         // Chooses login although the client was given no user name, so the layer has nothing to
         // answer with.
         sc.forceMethod = 2;
         Socks5(fd, s, sc);
       },
       PROXYERROR_AUTHREQUIRED, 2},
      {"socks5 no common method", PROXYTYPE_SOCKS5, "bob", "x",
       [](int fd, Seen* s) {
         Socks5Script sc;
         // 0xFF is the proxy's way of saying that none of the offered methods is acceptable.
         sc.forceMethod = 0xFF;
         Socks5(fd, s, sc);
       },
       PROXYERROR_AUTHTYPEUNKNOWN, 0xFF},
      {"http forbidden", PROXYTYPE_HTTP11, nullptr, nullptr,
       [](int fd, Seen* s) { Http(fd, s, "HTTP/1.1 403 Forbidden"); }, PROXYERROR_REQUESTFAILED, 403},
      {"http 3xx is no tunnel", PROXYTYPE_HTTP11, nullptr, nullptr,
       [](int fd, Seen* s) { Http(fd, s, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/"); },
       PROXYERROR_REQUESTFAILED, 302},
      {"http login required", PROXYTYPE_HTTP11, nullptr, nullptr,
       [](int fd, Seen* s) { Http(fd, s, "HTTP/1.1 407 Proxy Authentication Required"); }, PROXYERROR_AUTHREQUIRED,
       407},
      {"http login refused", PROXYTYPE_HTTP11, "user", "bad",
       [](int fd, Seen* s) { Http(fd, s, "HTTP/1.1 407 Proxy Authentication Required"); }, PROXYERROR_AUTHFAILED,
       407},
      {"http garbage", PROXYTYPE_HTTP11, nullptr, nullptr, [](int fd, Seen* s) { Http(fd, s, "SSH-2.0-OpenThing x"); },
       PROXYERROR_PROTOCOL, 0},
      {"http endless header", PROXYTYPE_HTTP11, nullptr, nullptr,
       [](int fd, Seen* s) {
         kr::test::ReadHeader(fd);
         s->gotRequest = true;
         std::string line = "HTTP/1.1 200 OK\r\n";
         WriteAll(fd, line.data(), line.size());
         // Each line is 10 + 100 + 2 = 112 bytes, so 200 of them make 22400 bytes without a blank
         // line. The layer has to give up by itself instead of collecting a header that never
         // ends. A failed write means it has closed.
         std::string filler = "X-Filler: " + std::string(100, 'a') + "\r\n";
         for (int i = 0; i < 200; ++i)
           if (!WriteAll(fd, filler.data(), filler.size())) return;
       },
       PROXYERROR_PROTOCOL, 0},
      {"socks5 closes mid-handshake", PROXYTYPE_SOCKS5, nullptr, nullptr,
       [](int fd, Seen* s) {
         Socks5Script sc;
         sc.closeAfterGreeting = true;
         Socks5(fd, s, sc);
       },
       PROXYERROR_NOCONN, 0},
      {"socks4 reply cut short", PROXYTYPE_SOCKS4, nullptr, nullptr,
       [](int fd, Seen*) {
         uint8_t h[8];
         ReadExactly(fd, h, 8);
         ReadCString(fd);
         // Three of the eight reply bytes. The second is 90, the code for granted, yet an
         // incomplete reply must not pass as success. The length is given because the text
         // contains zero bytes.
         WriteAll(fd, "\0\x5a\0", 3);
       },
       PROXYERROR_NOCONN, 0},
  };
  for (const BadCase& bc : cases) {
    SCOPED_TRACE(bc.name);
    Seen seen;
    LoopbackServer proxy([&](int fd) { bc.server(fd, &seen); });
    CAsyncProxySocketLayer layer;
    Client c;
    Start(c, layer, bc.type, proxy.port(), bc.user, bc.pass, "127.0.0.9", 7709);
    ASSERT_TRUE(PumpUntil([&] { return c.connects > 0; }));
    // Keeps the messages moving a little longer, so that a second connect notification or a late
    // close would be counted below.
    PumpFor(30);
    EXPECT_EQ(c.connects, 1);
    EXPECT_NE(c.connectError, 0);
    ASSERT_EQ(c.proxyErrors.size(), 1u);
    EXPECT_EQ(c.proxyErrors[0], bc.proxyError);
    // A code of 0 in the table means the detail is not checked.
    if (bc.code) {
      EXPECT_EQ(c.proxyCodes[0], bc.code);
    }
    EXPECT_EQ(c.in, "") << "no byte of a failed handshake reaches the application";
    // The connection was never open as far as the application knows, so a close notification would
    // have nothing to close.
    EXPECT_EQ(c.closes, 0);
    EXPECT_EQ(layer.GetLayerState(), LAYERSTATE_ABORTED);
    c.Close();
  }
}

TEST_F(ProxyLayer, UnreachableProxyReportsNoConnectionWithTheSocketError) {
  CAsyncProxySocketLayer layer;
  Client c;
  Start(c, layer, PROXYTYPE_SOCKS5, kr::test::ClosedPort(), nullptr, nullptr, "127.0.0.9", 7709);
  ASSERT_TRUE(PumpUntil([&] { return c.connects > 0; }));
  // Here the TCP connect to the proxy itself fails, before any handshake, and the socket's own
  // error has to come through unchanged.
  EXPECT_EQ(c.connectError, WSAECONNREFUSED);
  ASSERT_EQ(c.proxyErrors.size(), 1u);
  EXPECT_EQ(c.proxyErrors[0], PROXYERROR_NOCONN);
}

TEST_F(ProxyLayer, TargetNameThatWouldBreakTheRequestIsRefusedBeforeConnecting) {
  Seen seen;
  LoopbackServer proxy([&](int fd) { Http(fd, &seen, "HTTP/1.1 200 OK"); });
  CAsyncProxySocketLayer layer;
  // Set up by hand instead of through Start, which asserts that the connect gets under way. Here
  // it has to fail at once.
  layer.SetProxy(PROXYTYPE_HTTP11, "127.0.0.1", proxy.port());
  Client c;
  ASSERT_TRUE(c.AddLayer(&layer));
  ASSERT_TRUE(c.Create());
  // The target is written into the CONNECT line, where its CRLF would add a header, so it has to
  // be refused.
  EXPECT_FALSE(c.Connect("evil.test:1 HTTP/1.1\r\nX: y", 80));
  EXPECT_EQ(CAsyncSocketEx::GetLastError(), WSAEINVAL);
  // Gives a stray connection time to show before the count is checked. Since Connect has already
  // reported the failure, OnConnect must not report it again.
  PumpFor(50);
  EXPECT_EQ(proxy.connections(), 0);
  EXPECT_EQ(c.connects, 0);
}

// The proxy accepts and then stays silent, and the manual clock lets the test cross the time limit
// without waiting for it.
TEST_F(ProxyLayer, StalledHandshakeTimesOutOnTheProcessClock) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  Seen seen;
  std::atomic<bool> release{false};
  LoopbackServer proxy([&](int fd) {
    // Three bytes is the smallest SOCKS5 greeting: version, method count and one method. Reading
    // it shows that the handshake has begun before the clock is moved.
    uint8_t g[3];
    ReadExactly(fd, g, 3);
    seen.gotRequest = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // never answers
  });
  {
    // The inner scope destroys the client and the layer while the manual clock is still installed.
    CAsyncProxySocketLayer layer;
    Client c;
    Start(c, layer, PROXYTYPE_SOCKS5, proxy.port(), nullptr, nullptr, "127.0.0.9", 7709);
    ASSERT_TRUE(PumpUntil([&] { return seen.gotRequest.load(); }));
    // Stops 1 ms short of the limit, where nothing may happen yet. The single millisecond added
    // further down reaches it, so the two steps pin the exact boundary.
    clock.Advance(CAsyncProxySocketLayer::kHandshakeTimeoutMs - 1);
    PumpFor(50);
    EXPECT_EQ(c.connects, 0) << "still within the time allowed";
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return c.connects > 0; }));
    EXPECT_EQ(c.connectError, WSAETIMEDOUT);
    ASSERT_EQ(c.proxyErrors.size(), 1u);
    EXPECT_EQ(c.proxyErrors[0], PROXYERROR_TIMEOUT);
    c.Close();
  }
  // Lets the handler leave its loop, so that the proxy's thread can finish.
  release = true;
  kr::SetProcessClock(nullptr);
}

// The server here is the target itself and speaks no proxy protocol. Any handshake byte from the
// layer would be echoed by the tunnel and spoil the expected "HELLOPING".
TEST_F(ProxyLayer, WithoutAProxyTheLayerPassesEverythingThrough) {
  LoopbackServer target([](int fd) {
    WriteAll(fd, "HELLO", 5);
    Tunnel(fd);
  });
  CAsyncProxySocketLayer layer;
  layer.SetProxy(PROXYTYPE_NOPROXY);
  Client c;
  ASSERT_TRUE(c.AddLayer(&layer));
  ASSERT_TRUE(c.Create());
  // The result is not checked, since a connect still under way also returns FALSE. The wait for
  // nine bytes below decides.
  c.Connect("127.0.0.1", (UINT)target.port());
  ASSERT_TRUE(PumpUntil([&] { return c.in.size() >= 9; }));
  EXPECT_EQ(c.in, "HELLOPING");
  EXPECT_TRUE(c.proxyErrors.empty());
}

}  // namespace
