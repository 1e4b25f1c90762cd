// Proxy requests byte for byte, the tunnel's request, and sessions through each proxy
// kind to the peer: accepted, refused, and closed in the middle of the handshake.
#include "LoginRecords.h"
#include "ProxyRecords.h"
#include "ProxyServer.h"
#include "QuotePeer.h"
#include "comm_test_support.h"

using commtest::ClientWindow;
using commtest::PumpUntil;
using kr::commtest::LoginAnswer;
using kr::commtest::Payload;
using kr::commtest::ProxyServer;
using kr::commtest::QuotePeer;

TEST(ProxyRecords, SocksRequests) {
  // The port goes high byte first: 0x27 0x0F is 39 * 256 + 15 = 9999. The literal is split before
  // "ab" because \x05 would otherwise take a and b as more hex digits.
  EXPECT_EQ(CommBuildSocks4Request("10.0.0.5", 9999, "ab"), std::string("\x04\x01\x27\x0F\x0A\x00\x00\x05" "ab\0", 11));
  std::string named = CommBuildSocks4Request("quote.server", 9999, "ab");
  EXPECT_EQ(named, std::string("\x04\x01\x27\x0F\x00\x00\x00\x01" "ab\0quote.server\0", 24));
  // Three numbers with two dots are a name; an empty user id stays empty.
  EXPECT_EQ(CommBuildSocks4Request("10.0.5", 80, ""), std::string("\x04\x01\x00\x50\x00\x00\x00\x01\0" "10.0.5\0", 16));
  // Looks dotted but is longer than any address: refused rather than copied.
  EXPECT_EQ(CommBuildSocks4Request("0000010.0000000.0.5", 80, ""), "");
  BYTE addr[4] = {127, 0, 0, 1};
  // Eight fixed bytes and the zero of an empty user id; the explicit 9 keeps that last zero in the
  // expected string.
  EXPECT_EQ(CommBuildSocks4ResolvedRequest(addr, 8000), std::string("\x04\x01\x1F\x40\x7F\x00\x00\x01\x00", 9));

  EXPECT_EQ(CommBuildSocks5Greeting(false), std::string("\x05\x01\x00", 3));
  // Two methods are offered, 2 (user and password) before 0 (none), so a proxy that wants no login
  // can still accept this client.
  EXPECT_EQ(CommBuildSocks5Greeting(true), std::string("\x05\x02\x02\x00", 4));
  EXPECT_EQ(CommBuildSocks5Auth("u", "pw"), std::string("\x01\x01u\x02pw", 6));
  // SOCKS 5 sends lengths in one byte, so 255 is the limit and 256 has to give an empty request
  // instead of a length that wraps to 0.
  EXPECT_EQ(CommBuildSocks5Auth(std::string(256, 'u').c_str(), "pw"), "");
  EXPECT_EQ(CommBuildSocks5Connect("10.0.0.5", 9999), std::string("\x05\x01\x00\x01\x0A\x00\x00\x05\x27\x0F", 10));
  // Address type 3, then the length of the name, 4, and the name without a closing zero.
  EXPECT_EQ(CommBuildSocks5Connect("host", 9999), std::string("\x05\x01\x00\x03\x04host\x27\x0F", 11));
  EXPECT_EQ(CommBuildSocks5Connect(std::string(256, 'h').c_str(), 1), "");
  EXPECT_EQ(CommBuildHttpConnect("q.example", 8001),
            "CONNECT q.example:8001 HTTP/1.0\r\nHost: q.example:8001\r\nProxy-Connection: Keep-Alive\r\n\r\n");
}

TEST(ProxyRecords, TunnelRequest) {
  // Two letters per byte, the remainder by 16 first, then the quotient, each added to 'A'. 0x10 is
  // 16: remainder 0, quotient 1, "AB". Bytes count as signed: 0xFF is -1, remainder -1, quotient
  // 0, "@A".
  EXPECT_EQ(CommTunnelLetters("\x00\xFF\x10", 3), "AA@AAB");
  // 0x80 is -128: remainder 0 gives 'A', quotient -8 gives 'A' - 8. 0x7F is 127: remainder 15
  // gives 'P', quotient 7 gives 'H'.
  EXPECT_EQ(CommTunnelLetters("\x80\x7F", 2), std::string("A") + (char)('A' - 8) + "PH");
  // Kind 3 writes an eight-digit counter, then the data as letters; "dTpw" is the Base64 form of
  // "u:p".
  std::string req = CommBuildTunnelRequest(3, "q.host", 8001, "proxy", 3128, "dTpw", 1, "\x00\xFF\x10", 3);
  EXPECT_EQ(req,
            "GET http://q.host:8001/hqqvb.dll?00000001AA@AAB HTTP/1.1\r\nHost: proxy:3128\r\n"
            "Proxy-Connection: Keep-Alive\r\nProxy-Authorization: Basic dTpw\r\n\r\n");
  // Kind 4 puts the data into the URL as it is, without a counter, and keeps the authorisation
  // header even when its value is empty.
  EXPECT_EQ(CommBuildTunnelRequest(4, "h", 1, "p", 2, "", 0, "abc", 3),
            "GET http://h:1/hqqvb.dll?abc HTTP/1.1\r\nHost: p:2\r\nProxy-Connection: Keep-Alive\r\n"
            "Proxy-Authorization: Basic \r\n\r\n");
  // Bytes that would end or split the request line are never put into it.
  EXPECT_EQ(CommBuildTunnelRequest(4, "h", 1, "p", 2, "", 0, "a b", 3), "");
  // The seven bytes are a, CR, LF and "X: y", which would start a header line of their own.
  EXPECT_EQ(CommBuildTunnelRequest(4, "h", 1, "p", 2, "", 0, "a\r\nX: y", 7), "");
}

// A host, proxy host or authorisation with a control character never becomes a line of a
// request of its own.
TEST(ProxyRecords, ControlCharactersInHostsAndCredentialsAreRefused) {
  // Covers CR LF together, each of them alone, a tab, and 0x7F, the control character above the
  // printable ASCII range.
  const char* bad[] = {"proxy.example\r\nX-Injected: 1", "a\nb", "a\rb", "tab\there", "del\x7f"};
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    EXPECT_FALSE(CommIsHeaderText(b));
    EXPECT_EQ(CommBuildHttpConnect(b, 8001), "");
    // The bad text takes the place of the target host, the proxy host and the authorisation in
    // turn, so a check left out for one of them shows up.
    EXPECT_EQ(CommBuildTunnelRequest(3, b, 8001, "proxy", 3128, "dTpw", 1, "a", 1), "");
    EXPECT_EQ(CommBuildTunnelRequest(3, "q.host", 8001, b, 3128, "dTpw", 1, "a", 1), "");
    EXPECT_EQ(CommBuildTunnelRequest(4, "q.host", 8001, "proxy", 3128, b, 0, "a", 1), "");
  }
  // Bytes above 0x7F are no control characters, even where char is signed and they compare below
  // 0x20. A null pointer counts as harmless text, too.
  EXPECT_TRUE(CommIsHeaderText("代理.example"));
  EXPECT_TRUE(CommIsHeaderText(nullptr));
}

namespace {

// Gives each test its own peer that accepts logins, and a way to open a session through a given
// proxy. Within one test the cases share that peer, so its records add up from case to case and
// tests compare against a count taken before.
class ThroughProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    // This answer is not used up, so it serves the login of each case that reaches the peer.
    peer.SetLoginAnswer(LoginAnswer(false));
  }
  // Connects through the proxy and waits until ready or closed.
  std::unique_ptr<CSession> Run(ClientWindow& client, ProxyServer& proxy, int kind, const char* user,
                                const char* password) {
    CommProxyRecord rec;
    rec.m_strHost = "127.0.0.1";
    rec.m_nPort = proxy.Port();
    rec.m_nKind = kind;
    rec.m_strUser = user;
    rec.m_strPassword = password;
    auto s = std::make_unique<CSession>(client.hwnd(), commtest::NotifyMessage());
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void, and
    // this one returns the session.
    EXPECT_NE(s->Connect("127.0.0.1", peer.Port(), "user", "pw", 0, &rec, 258, nullptr), nullptr);
    // Stops on either outcome, so a refused proxy does not use up the whole wait. The caller
    // checks which of the two it was.
    EXPECT_TRUE(PumpUntil([&] {
      return s->GetState() == (int)COMM_STATE_READY || !client.Of(COMM_EVENT_CLOSED).empty();
    }, 10000));
    return s;
  }
  QuotePeer peer;
};

}  // namespace

TEST_F(ThroughProxy, EachKindReachesThePeerAndCarriesRequests) {
  struct {
    const char* name;
    ProxyServer::Kind server;
    int kind;
    const char* user;
    const char* password;
    bool login;
    // The exact bytes the proxy should log for the case, built by the functions that the record
    // tests above check byte for byte.
    std::string handshake;
  } cases[] = {
      {"SOCKS4", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS4, "ab", "", false,
       CommBuildSocks4Request("127.0.0.1", peer.Port(), "ab")},
      {"SOCKS4, empty user", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS4, "", "", false,
       CommBuildSocks4Request("127.0.0.1", peer.Port(), "")},
      {"SOCKS4A", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS4A, "", "", false, ""},
      {"SOCKS5", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS5, "", "", false,
       CommBuildSocks5Greeting(false) + CommBuildSocks5Connect("127.0.0.1", peer.Port())},
      {"SOCKS5 with login", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS5, "u1", "secret", true,
       CommBuildSocks5Greeting(true) + CommBuildSocks5Auth("u1", "secret") +
           CommBuildSocks5Connect("127.0.0.1", peer.Port())},
      {"HTTP CONNECT", ProxyServer::Kind::Http, COMM_PROXY_HTTP_CONNECT, "", "", false,
       CommBuildHttpConnect("127.0.0.1", peer.Port())},
  };
  BYTE local[4] = {127, 0, 0, 1};
  // With SOCKS4A this client resolves the host itself and sends the address, so the expected
  // request is the resolved form, not one with a name in it. It is filled in here because the
  // builder takes the address as a byte array.
  cases[2].handshake = CommBuildSocks4ResolvedRequest(local, peer.Port());
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // proxy and client are declared before the session, so they are destroyed after it.
    ProxyServer proxy(c.server);
    if (c.login) proxy.RequireLogin(c.user, c.password);
    ClientWindow client;
    // The peer serves the whole loop, so the request of this case is the one beyond this count.
    size_t before = peer.Requests().size();
    auto s = Run(client, proxy, c.kind, c.user, c.password);
    ASSERT_EQ(s->GetState(), (int)COMM_STATE_READY);
    // Exactly one handshake: the session got through on its first connection to this proxy,
    // without a second try.
    ASSERT_EQ(proxy.Handshakes().size(), 1u);
    EXPECT_EQ(proxy.Handshakes()[0], c.handshake);
    std::string req = Payload(0x0201, 40);
    ASSERT_EQ(s->Send(req.data(), (int)req.size()), 1);
    // The request passes the relay thread and the peer's reading thread, so its arrival has to be
    // waited for.
    ASSERT_TRUE(PumpUntil([&] { return peer.Requests().size() == before + 1; }, 10000));
    // Requests holds inflated payloads, so this compares the content whether or not the session
    // compressed it.
    EXPECT_EQ(peer.Requests().back(), req);
    // The peer accepts its next connection only after this one has ended.
    s->Disconnect();
  }
}

TEST_F(ThroughProxy, RefusalsAndEarlyClosesGiveOneFailureRecordAndAClose) {
  struct {
    const char* name;
    ProxyServer::Kind server;
    int kind;
    ProxyServer::Mode mode;
    // Null keeps the server's default line, which is a 200.
    const char* status;  // HTTP status line
    bool login;          // proxy demands a login the client does not have
    // The end of the expected failure text: the proxy's reply code, its HTTP status line, or the
    // statement that it closed or took no offered login method.
    std::string reason;
  } cases[] = {
      {"SOCKS4 refuses", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS4, ProxyServer::Mode::Refuse, nullptr, false,
       "应答码 91"},
      {"SOCKS4 closes", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS4, ProxyServer::Mode::CloseEarly, nullptr, false,
       "代理服务器关闭了连接"},
      {"SOCKS5 refuses the connect", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS5, ProxyServer::Mode::Refuse, nullptr,
       false, "应答码 2"},
      {"SOCKS5 closes after the greeting", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS5,
       ProxyServer::Mode::CloseEarly, nullptr, false, "代理服务器关闭了连接"},
      {"SOCKS5 wants a login", ProxyServer::Kind::Socks, COMM_PROXY_SOCKS5, ProxyServer::Mode::Relay, nullptr, true,
       "代理服务器不接受登录方式"},
      {"HTTP 403", ProxyServer::Kind::Http, COMM_PROXY_HTTP_CONNECT, ProxyServer::Mode::Refuse, nullptr, false,
       "HTTP/1.0 403 Forbidden"},
      {"HTTP phrase without 2xx", ProxyServer::Kind::Http, COMM_PROXY_HTTP_CONNECT, ProxyServer::Mode::Relay,
       "HTTP/1.0 407 Connection established", false, "HTTP/1.0 407 Connection established"},
      {"HTTP closes", ProxyServer::Kind::Http, COMM_PROXY_HTTP_CONNECT, ProxyServer::Mode::CloseEarly, nullptr, false,
       "代理服务器关闭了连接"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProxyServer proxy(c.server);
    proxy.SetMode(c.mode);
    // The 407 case carries the phrase of a success, so a client that looks at the words instead of
    // the code would go on. The server itself does not relay either, as the code starts with 4.
    if (c.status) proxy.SetStatusLine(c.status);
    // The client passes no user and so offers only method 0; the proxy, wanting method 2, answers
    // 0xFF.
    if (c.login) proxy.RequireLogin("x", "y");
    ClientWindow client;
    auto s = Run(client, proxy, c.kind, "", "");
    // Run has returned at the close event, so the failure record has to be there by then: the
    // reason comes before the close.
    auto failures = client.Of(COMM_EVENT_FAILURE);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].sub, (DWORD)COMM_FAIL_REFUSED);
    EXPECT_EQ(failures[0].handle, s->GetHandle());
    // The text in front of the reason is the same for HTTP proxies, SOCKS in its wording included.
    EXPECT_EQ(failures[0].bytes, "SOCKS代理服务器拒绝提供代理服务.原因：" + c.reason);
    auto closed = client.Of(COMM_EVENT_CLOSED);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].sub, 0u);
    // No case here relays, so no login may have reached the peer at any point of the loop.
    EXPECT_TRUE(peer.Logins().empty());
  }
}

TEST_F(ThroughProxy, TunnelSendsTheLoginAsLettersAndReadsFramesFromTheResponse) {
  // The peer stands in for the HTTP proxy: it sees the GET request as it is, and its
  // answer frame comes back behind an HTTP status line and headers.
  CommProxyRecord rec;
  rec.m_strHost = "127.0.0.1";
  rec.m_nPort = peer.Port();
  rec.m_nKind = COMM_PROXY_HTTP_GET;
  rec.m_strUser = "u";
  rec.m_strPassword = "p";
  ClientWindow client;
  CSession s(client.hwnd(), commtest::NotifyMessage());
  // q.host is only text in the GET line. The connection goes to the proxy address in rec, which is
  // the peer.
  ASSERT_NE(s.Connect("q.host", 8001, "user", "pw", 0, &rec, 258, nullptr), nullptr);
  std::string login = CommBuildLogin148(258, false, "user", "pw");
  // Host names the proxy and not the target, and "dTpw" is Base64 for the "u:p" set above.
  std::string tail = " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                     "\r\nProxy-Connection: Keep-Alive\r\nProxy-Authorization: Basic dTpw\r\n\r\n";
  ASSERT_TRUE(PumpUntil([&] { return peer.RawReceived().find("\r\n\r\n") != std::string::npos; }, 10000));
  std::string raw = peer.RawReceived();
  std::string head = "GET http://q.host:8001/hqqvb.dll?";
  ASSERT_EQ(raw.compare(0, head.size(), head), 0) << raw;
  // The start value of the counter is left open: the test takes the eight characters as they come,
  // checks below that they are digits, and derives the next value from them.
  std::string counter = raw.substr(head.size(), 8);
  EXPECT_EQ(raw, head + counter + CommTunnelLetters(login.data(), (int)login.size()) + tail);
  EXPECT_EQ(counter.find_first_not_of("0123456789"), std::string::npos);

  // No Content-Length here: the frame right behind the blank line has to be found all the same.
  peer.SendRaw("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" +
               kr::commtest::Frame(LoginAnswer(false)));
  ASSERT_TRUE(PumpUntil([&] { return s.GetState() == (int)COMM_STATE_READY; }, 10000));
  // Every later packet is one more GET with the next counter value.
  std::string req = Payload(0x0201, 10);
  ASSERT_EQ(s.Send(req.data(), (int)req.size()), 1);
  char next[16];
  // Same width with leading zeros, so 00000007 is followed by 00000008.
  snprintf(next, sizeof next, "%08d", atoi(counter.c_str()) + 1);
  std::string second = head + next + CommTunnelLetters(req.data(), (int)req.size()) + tail;
  // Waits for the full size of both requests, because the second one may arrive in several reads.
  ASSERT_TRUE(PumpUntil([&] { return peer.RawReceived().size() >= raw.size() + second.size(); }, 10000));
  // RawReceived keeps the bytes of one connection from its start, so this also shows that both
  // GETs used the same connection and nothing came between them.
  EXPECT_EQ(peer.RawReceived().substr(raw.size()), second);
  auto sends = client.Of(COMM_EVENT_SEND, COMM_PART_START);
  ASSERT_FALSE(sends.empty());
  // The send notification carries the proxy kind in extra.
  EXPECT_EQ(sends.back().extra, (DWORD)COMM_PROXY_HTTP_GET);
}

// Tunnel answers are HTTP responses: digits in the head ("12003") are no frame marker,
// each body is as long as its Content-Length says, and the next head follows it.
TEST_F(ThroughProxy, TunnelHeadsAreReadAsHeadsAndBodiesByTheirLength) {
  CommProxyRecord rec;
  rec.m_strHost = "127.0.0.1";
  rec.m_nPort = peer.Port();
  rec.m_nKind = COMM_PROXY_HTTP_GET;
  ClientWindow client;
  CSession s(client.hwnd(), commtest::NotifyMessage());
  ASSERT_NE(s.Connect("q.host", 8001, "user", "pw", 0, &rec, 258, nullptr), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return peer.RawReceived().find("\r\n\r\n") != std::string::npos; }, 10000));

  std::string login = kr::commtest::Frame(LoginAnswer(false));
  // Sized to make the body exactly 12003 bytes: the login frame has 8 + 32 = 40, so the filler has
  // 11955 and its frame 11963.
  std::string filler = Payload(0x0201, 12003 - login.size() - 8, 4);
  std::string body = login + kr::commtest::Frame(filler);
  ASSERT_EQ(body.size(), 12003u);
  // "2003" stands twice in this head, inside the length and as a header value. A reader that
  // searched the head for the frame marker would start a frame there and lose step.
  peer.SendRaw("HTTP/1.1 200 OK\r\nContent-Length: 12003\r\nX-Marker: 2003\r\n\r\n" + body);
  // The login answer is not among the received packets, so a count of 1 means the filler. Waiting
  // for a close as well ends a failed run early.
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 1 || !client.Of(COMM_EVENT_CLOSED).empty(); },
                        10000));
  ASSERT_EQ(s.GetState(), (int)COMM_STATE_READY) << (client.Of(COMM_EVENT_FAILURE).empty()
                                                         ? ""
                                                         : client.Of(COMM_EVENT_FAILURE)[0].bytes);
  EXPECT_EQ(client.Received()[0], filler);

  // Heads and bodies cut anywhere, an empty body between, and a head whose name is in
  // another case.
  std::string second = Payload(0x0202, 30, 5);
  std::string third = Payload(0x0203, 40, 6);
  // f2 has 38 bytes and f3 has 48. Only f2 is announced by a length; the last head has none, so f3
  // is read without one.
  std::string f2 = kr::commtest::Frame(second), f3 = kr::commtest::Frame(third);
  // In pieces of 5 bytes the cuts fall inside status lines, header names, blank lines and frame
  // heads, so the reader has to keep its place between reads.
  peer.SetSplit(5);
  peer.SendRaw("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"
               "HTTP/1.1 200 OK\r\ncontent-length:" + std::to_string(f2.size()) + "\r\n\r\n" + f2 +
               "HTTP/1.0 200 OK\r\n\r\n" + f3);
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 3 || !client.Of(COMM_EVENT_CLOSED).empty(); },
                        10000));
  // The whole list is compared, so a packet lost, doubled or out of order fails the test.
  EXPECT_EQ(client.Received(), (std::vector<std::string>{filler, second, third}));
  EXPECT_TRUE(client.Of(COMM_EVENT_FAILURE).empty());
  EXPECT_TRUE(client.Of(COMM_EVENT_CLOSED).empty());
}

TEST_F(ThroughProxy, TunnelAnswersThatCannotBeReadEndTheSession) {
  // Only the proxy's own refusal is a refusal; answers that cannot be read are protocol
  // errors, after which the client tries again.
  struct {
    const char* name;
    std::string answer;
    // Failure text and kind are both checked: the refused case carries the proxy's status line,
    // the others a fixed text for what could not be read.
    std::string failure;
    DWORD kind;
  } cases[] = {
      {"refused", "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n",
       "代理服务器拒绝了请求：HTTP/1.1 502 Bad Gateway", COMM_FAIL_REFUSED},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n", "代理服务器应答的编码无法读取",
       COMM_FAIL_PROTOCOL},
      {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\n", "代理服务器应答的长度无法读取",
       COMM_FAIL_PROTOCOL},
      {"endless head", "HTTP/1.1 200 OK\r\n" + std::string(9000, 'h'), "代理服务器应答头过长", COMM_FAIL_PROTOCOL},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommProxyRecord rec;
    rec.m_strHost = "127.0.0.1";
    rec.m_nPort = peer.Port();
    rec.m_nKind = COMM_PROXY_HTTP_GET;
    ClientWindow client;
    CSession s(client.hwnd(), commtest::NotifyMessage());
    // Accepted counts over the whole loop, so the connection of this case is the one beyond this
    // value.
    size_t before = peer.Accepted();
    ASSERT_NE(s.Connect("q.host", 8001, "user", "pw", 0, &rec, 258, nullptr), nullptr);
    // Needed before SendRaw: the peer keeps its last descriptor after a connection ends, so an
    // answer queued too early would be written to the previous case's connection and lost.
    ASSERT_TRUE(PumpUntil([&] { return peer.Accepted() > (int)before; }, 10000));
    // Sent without waiting for the GET. The last answer has 9017 bytes and no blank line, so the
    // session has to give up on size alone.
    peer.SendRaw(c.answer);
    ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }, 10000));
    auto failures = client.Of(COMM_EVENT_FAILURE);
    // One record per case, even for the protocol errors, after which the client would connect
    // again.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].sub, c.kind);
    EXPECT_EQ(failures[0].bytes, c.failure);
    // No part of an unreadable answer may be handed on as a packet.
    EXPECT_TRUE(client.Received().empty());
  }
}
