/*
 * Runs the WinInet-style client against loopback HTTP and TLS servers. The tests check that a body
 * can be read while the server is still sending it, that a truncated body is told apart from a
 * complete one, and that a redirect from HTTPS to HTTP needs the caller's consent. Each test opens
 * its own session, and the handlers write raw replies, so the framing of every body is under the
 * test's control.
 */
#include <gtest/gtest.h>

#include <string>

#include "kr/test/http_server.h"
#include "kr/test/tls_server.h"
#include "windows.h"
#include "wininet.h"

using kr::test::HttpRequestSeen;
using kr::test::LoopbackHttpServer;

namespace {

struct Session {
  HINTERNET h = InternetOpen("kr-test/1.0", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  Session() {
    // Only a safety net for a client that waits for the whole body: the test then fails
    // instead of hanging. A correct client never comes near it.
    DWORD ms = 20000;
    InternetSetOption(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
  }
  ~Session() { InternetCloseHandle(h); }
};

struct Read {
  std::string body;
  bool ok = true;
  DWORD error = 0;
};

// Reads until a call fails or succeeds with zero bytes, which marks the end of the body. What
// arrived before a failure stays in body, so a test can check both the partial data and the error.
// The error is fetched straight after the loop, before another call can replace it.
Read ReadToEnd(HINTERNET req) {
  Read r;
  char buf[4096];
  DWORD got = 0;
  while ((r.ok = InternetReadFile(req, buf, sizeof buf, &got)) && got) r.body.append(buf, got);
  if (!r.ok) r.error = GetLastError();
  return r;
}

}  // namespace

TEST(HttpStreaming, SendReturnsAtTheHeadersAndReadsFollowTheBody) {
  LoopbackHttpServer server;
  // The server holds back the rest of the body until the test has read the first part:
  // a client that waited for the whole reply would never get there.
  server.Route("/parts", [&](int fd, const HttpRequestSeen&) {
    // Sends 5 of the 10 declared bytes; "-rest" supplies the other 5 after the release.
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nfirst");
    server.WaitForRelease();
    LoopbackHttpServer::Send(fd, "-rest");
  });
  Session s;
  HINTERNET c = InternetConnect(s.h, "127.0.0.1", (INTERNET_PORT)server.port(), nullptr, nullptr,
                                INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET req = HttpOpenRequest(c, "GET", "/parts", nullptr, nullptr, nullptr,
                                  INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 1);
  ASSERT_TRUE(HttpSendRequest(req, nullptr, 0, nullptr, 0)) << GetLastError();
  DWORD status = 0, length = 0, len = sizeof status;
  ASSERT_TRUE(HttpQueryInfo(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr));
  // len is both input and output, so it is set again before the second query.
  len = sizeof length;
  ASSERT_TRUE(HttpQueryInfo(req, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &len, nullptr));
  EXPECT_EQ(status, 200u);
  EXPECT_EQ(length, 10u);

  // Far larger than the body, so the read below must return the 5 bytes at hand instead of waiting
  // to fill the buffer.
  char buf[262144] = {};
  DWORD got = 0;
  DWORD available = 0;
  ASSERT_TRUE(InternetQueryDataAvailable(req, &available, 0, 0));
  EXPECT_EQ(available, 5u);
  ASSERT_TRUE(InternetReadFile(req, buf, sizeof buf, &got));
  EXPECT_EQ(std::string(buf, got), "first");
  // Has to come after the first read and before ReadToEnd: the handler is waiting for it, and
  // without it the remaining bytes would never be sent.
  server.Release();
  Read rest = ReadToEnd(req);
  EXPECT_TRUE(rest.ok) << rest.error;
  EXPECT_EQ(rest.body, "-rest");
  EXPECT_TRUE(InternetReadFile(req, buf, sizeof buf, &got));  // the end stays the end
  EXPECT_EQ(got, 0u);
  InternetCloseHandle(req);
  InternetCloseHandle(c);
}

// Each reply ends with the server closing the connection, and only the framing tells the client
// whether the body was complete. Data received before the cut must still be delivered ahead of the
// error.
TEST(HttpStreaming, ABodyCutShortFailsAfterWhatArrived) {
  LoopbackHttpServer server;
  std::string half(500, 'h');
  server.Route("/declared", [&](int fd, const auto&) {
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + half);
  });
  server.Route("/chunked", [&](int fd, const auto&) {
    // 1f4 is hexadecimal for 500, so the first chunk is whole. The second announces 10, which is
    // 16 bytes, but only the 4 of "only" follow, and the closing zero-length chunk is missing too.
    // The expected body is therefore 504 bytes and then a failure.
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                 "1f4\r\n" + half + "\r\n10\r\nonly");
  });
  server.Route("/undeclared", [&](int fd, const auto&) {
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + half);
  });
  struct Case {
    const char* path;
    bool ok;
    std::string body;
  };
  const Case cases[] = {
      {"/declared", false, half},
      {"/chunked", false, half + "only"},
      {"/undeclared", true, half},  // without a length, the close is the end
  };
  Session s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HINTERNET req = InternetOpenUrl(s.h, (server.url() + c.path).c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(req, nullptr) << GetLastError();
    // Opening succeeds even for the truncated replies, because their headers are intact; the
    // failure shows up only while reading.
    Read r = ReadToEnd(req);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.body, c.body);
    if (!c.ok) {
      EXPECT_EQ(r.error, (DWORD)ERROR_INTERNET_CONNECTION_ABORTED);
      EXPECT_STRNE(kr::InternetErrorText(r.error), "");
    }
    InternetCloseHandle(req);
  }
}

// Covers both ways to make a request, by URL and through a connection handle. The plain server
// counts what reaches it, which proves that a refused redirect was never followed, not merely
// reported as an error.
TEST(HttpStreaming, SecurePagesDoNotRedirectToPlainOnes) {
  LoopbackHttpServer plain;
  plain.Answer(200, "plain");
  auto redirect = [](const std::string& to) {
    return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  };
  kr::test::LoopbackTlsServer tls("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure");
  tls.Route("/to-plain", redirect(plain.url() + "/file"));
  // A relative target stays on the TLS server. /landing has no route of its own and gets the reply
  // given to the constructor, "secure".
  tls.Route("/to-secure", redirect("/landing"));
  Session s;

  // Certificates are checked: until the test trusts the server's, nothing gets through.
  EXPECT_EQ(InternetOpenUrl(s.h, (tls.url() + "/landing").c_str(), nullptr, 0, 0, 0), nullptr);
  EXPECT_NE(GetLastError(), 0u);
  // Takes no session handle, yet the requests made below through the already open session depend
  // on it. The last line of the test clears it again.
  kr::SetInternetTrustFile(tls.CaFile().c_str());

  struct Case {
    const char* path;
    DWORD flags;
    DWORD error;  // 0: the body below arrives
    const char* body;
  };
  const Case cases[] = {
      {"/to-plain", 0, ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, ""},
      {"/to-plain", INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP, 0, "plain"},
      {"/to-secure", 0, 0, "secure"},
  };
  for (const Case& c : cases) {
    // The flags are part of the trace because two rows share the path /to-plain.
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.flags));
    HINTERNET req = InternetOpenUrl(s.h, (tls.url() + c.path).c_str(), nullptr, 0, c.flags, 0);
    if (c.error) {
      // A refused redirect yields no handle, so this branch has nothing to close.
      EXPECT_EQ(req, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(req, nullptr) << GetLastError();
    EXPECT_EQ(ReadToEnd(req).body, c.body);
    InternetCloseHandle(req);
  }
  EXPECT_EQ(plain.Seen().size(), 1u);  // only the request that allowed it reached it

  // The same rule through a connection and a request, where the caller can also choose
  // to see the redirect itself.
  HINTERNET conn = InternetConnect(s.h, "127.0.0.1", (INTERNET_PORT)tls.port(), nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET req = HttpOpenRequest(conn, "GET", "/to-plain", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 1);
  EXPECT_FALSE(HttpSendRequest(req, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
  InternetCloseHandle(req);
  // With automatic redirects off, the same request succeeds and the 302 itself is the answer, so
  // the HTTPS to HTTP rule does not come into play.
  req = HttpOpenRequest(conn, "GET", "/to-plain", nullptr, nullptr, nullptr,
                        INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_AUTO_REDIRECT, 1);
  ASSERT_TRUE(HttpSendRequest(req, nullptr, 0, nullptr, 0)) << GetLastError();
  DWORD status = 0, len = sizeof status;
  ASSERT_TRUE(HttpQueryInfo(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr));
  EXPECT_EQ(status, 302u);
  InternetCloseHandle(req);
  InternetCloseHandle(conn);
  // Still the single request from the table: neither the refused redirect nor the unfollowed one
  // contacted the plain server.
  EXPECT_EQ(plain.Seen().size(), 1u);
  kr::SetInternetTrustFile(nullptr);
}
