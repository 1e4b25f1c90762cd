/*
 * Runs a WinINet-style HTTP client, a download-to-file call and a URL splitter against servers on
 * the loopback address. A test registers replies by path, opens session, connection and request
 * handles in that order, sends, queries headers and then reads the body. Failures show in the
 * return value first and in GetLastError second, which has to be read before another call can
 * replace it. The timeout test swaps the process-wide clock and the proxy test writes to the
 * registry store, so these two act on state beyond their own handles.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kr/test/http_server.h"
#include "kr/clock.h"
#include "kr_test_support.h"
#include "urlmon.h"
#include "windows.h"
#include "wininet.h"

using kr::test::LoopbackHttpServer;

namespace {

// Stops on a zero-byte read or on a failed one, so a body that breaks off shows up as a short
// string and not as an error.
std::string ReadAll(HINTERNET req) {
  std::string out;
  char buf[7];  // odd size: reads cross every boundary
  DWORD got = 0;
  while (InternetReadFile(req, buf, sizeof buf, &got) && got) out.append(buf, got);
  return out;
}

// The number flag makes the call write a DWORD instead of text, which is why len starts as the
// size of an integer. EXPECT is used because gtest's ASSERT macros need a function that returns
// void.
DWORD Status(HINTERNET req) {
  DWORD code = 0, len = sizeof code;
  EXPECT_TRUE(HttpQueryInfo(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &len, nullptr));
  return code;
}

// Owns the session and, once a test sets it, the connection. The destructor also runs when an
// ASSERT leaves the test early, and it closes the child before its parent. Request handles are not
// covered, so the tests close those themselves.
struct Handles {
  HINTERNET session = InternetOpen("kr-test/1.0", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connect = nullptr;
  ~Handles() {
    if (connect) InternetCloseHandle(connect);
    InternetCloseHandle(session);
  }
};

}  // namespace

TEST(HttpClient, GetPostStatusAndChunkedReplies) {
  LoopbackHttpServer server;
  // Two headers share one name so that the lookup by index below has something to step through.
  server.Route("/hello", [](int fd, const auto&) { LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, "hello 行情", "X-Tag: one\r\nX-Tag: two\r\n")); });
  server.Route("/echo", [](int fd, const kr::test::HttpRequestSeen& r) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(201, r.method + "|" + r.body));
  });
  server.Route("/missing", [](int fd, const auto&) { LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(404, "nope")); });
  server.Route("/chunked", [](int fd, const auto&) {
    // Chunk sizes are hexadecimal byte counts: 5 for "first", 1 for "-", 6 for "second", and 0
    // ends the body. The client has to strip this framing and return the 12 bytes "first-second".
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                 "5\r\nfirst\r\n1\r\n-\r\n6\r\nsecond\r\n0\r\n\r\n");
  });
  // The Location is relative, so the client has to resolve it against the host and port it has
  // just asked.
  server.Route("/moved", [](int fd, const auto&) { LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(302, "", "Location: /hello\r\n")); });

  Handles h;
  ASSERT_NE(h.session, nullptr);
  h.connect = InternetConnect(h.session, "127.0.0.1", (INTERNET_PORT)server.port(), nullptr, nullptr,
                              INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(h.connect, nullptr);

  // GET with headers read back by number, by text and by index.
  HINTERNET get = HttpOpenRequest(h.connect, "GET", "/hello", nullptr, nullptr, nullptr, INTERNET_FLAG_RELOAD, 1);
  ASSERT_NE(get, nullptr);
  ASSERT_TRUE(HttpSendRequest(get, nullptr, 0, nullptr, 0));
  EXPECT_EQ(Status(get), 200u);
  DWORD length = 0, len = sizeof length;
  ASSERT_TRUE(HttpQueryInfo(get, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &len, nullptr));
  // The length counts bytes, not characters: in UTF-8 this is 6 for "hello " plus 2 times 3 for
  // the Chinese characters, 12 in all.
  EXPECT_EQ(length, std::string("hello 行情").size());
  char text[64];
  // In and out: it names which match to return and is moved on by a successful query, so it must
  // not be reset between the calls below.
  DWORD idx = 0;
  // The buffer carries the header name in and the value out. The first answer overwrites "X-Tag"
  // with "one", so both the name and len have to be set again before the next query.
  strcpy(text, "X-Tag");
  len = sizeof text;
  ASSERT_TRUE(HttpQueryInfo(get, HTTP_QUERY_CUSTOM, text, &len, &idx));
  EXPECT_STREQ(text, "one");
  strcpy(text, "X-Tag");
  len = sizeof text;
  ASSERT_TRUE(HttpQueryInfo(get, HTTP_QUERY_CUSTOM, text, &len, &idx));
  EXPECT_STREQ(text, "two");
  // Both values have been handed out by now, so a third query with the same index has to end the
  // enumeration with an error.
  strcpy(text, "X-Tag");
  len = sizeof text;
  EXPECT_FALSE(HttpQueryInfo(get, HTTP_QUERY_CUSTOM, text, &len, &idx));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_HTTP_HEADER_NOT_FOUND);
  // Room for the two letters but not for the terminator. The query has to fail and leave the size
  // it needs in len.
  char small[2];
  len = sizeof small;
  EXPECT_FALSE(HttpQueryInfo(get, HTTP_QUERY_STATUS_TEXT, small, &len, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(len, 3u);  // "OK" and its NUL
  EXPECT_EQ(ReadAll(get), "hello 行情");
  InternetCloseHandle(get);

  // POST with added headers and a JSON body.
  HINTERNET post = HttpOpenRequest(h.connect, "POST", "/echo", nullptr, nullptr, nullptr, 0, 1);
  // A length of -1 tells the call to measure the NUL-terminated text itself. Two headers go in at
  // once, parted by CRLF, with none needed after the last.
  ASSERT_TRUE(HttpAddRequestHeaders(post, "Content-Type: application/json\r\nX-Session: abc", (DWORD)-1,
                                    HTTP_ADDREQ_FLAG_ADD));
  // X-Session is already present, so ADD_IF_NEW has to refuse. The check on the received head
  // further down looks for the first value, "abc".
  EXPECT_FALSE(HttpAddRequestHeaders(post, "X-Session: again", (DWORD)-1, HTTP_ADDREQ_FLAG_ADD_IF_NEW));
  std::string json = R"({"Ret":0,"Msg":"成功"})";
  ASSERT_TRUE(HttpSendRequest(post, nullptr, 0, json.data(), (DWORD)json.size()));
  EXPECT_EQ(Status(post), 201u);
  // The route echoes method and body, so this one comparison shows that the verb and the UTF-8
  // bytes of the JSON arrived unchanged.
  EXPECT_EQ(ReadAll(post), "POST|" + json);
  InternetCloseHandle(post);
  // Only the GET and the POST have been sent so far, which makes the POST entry 1. A request added
  // above this point would shift the index and the count.
  auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 2u);
  // The leading CRLF ties the match to the start of a header line, so the same text inside another
  // value would not count.
  EXPECT_NE(seen[1].head.find("\r\nContent-Type: application/json"), std::string::npos);
  EXPECT_NE(seen[1].head.find("\r\nX-Session: abc"), std::string::npos);
  EXPECT_NE(seen[1].head.find("User-Agent: kr-test/1.0"), std::string::npos);

  // An error status is a reply, not a failure of the call.
  HINTERNET miss = HttpOpenRequest(h.connect, "GET", "/missing", nullptr, nullptr, nullptr, 0, 1);
  ASSERT_TRUE(HttpSendRequest(miss, nullptr, 0, nullptr, 0));
  EXPECT_EQ(Status(miss), 404u);
  EXPECT_EQ(ReadAll(miss), "nope");
  InternetCloseHandle(miss);

  // InternetOpenUrl hangs off the session, not the connection, and returns a request that has
  // already been sent.
  HINTERNET chunked = InternetOpenUrl(h.session, (server.url() + "/chunked").c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(chunked, nullptr);
  EXPECT_EQ(ReadAll(chunked), "first-second");
  InternetCloseHandle(chunked);

  HINTERNET moved = InternetOpenUrl(h.session, (server.url() + "/moved").c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(moved, nullptr);
  // 200 and not 302: the redirect is followed inside the open call, and the handle describes the
  // final reply.
  EXPECT_EQ(Status(moved), 200u);
  EXPECT_EQ(ReadAll(moved), "hello 行情");
  InternetCloseHandle(moved);
}

// The total announced at the start binds the writes that follow: going past it fails, and so does
// ending short of it.
TEST(HttpClient, StreamedBodyMustMatchItsDeclaredLength) {
  LoopbackHttpServer server;
  server.Route("/up", [](int fd, const kr::test::HttpRequestSeen& r) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, std::to_string(r.body.size())));
  });
  Handles h;
  h.connect = InternetConnect(h.session, "127.0.0.1", (INTERNET_PORT)server.port(), nullptr, nullptr,
                              INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET req = HttpOpenRequest(h.connect, "POST", "/up", nullptr, nullptr, nullptr, 0, 1);
  INTERNET_BUFFERS in{};
  in.dwStructSize = sizeof in;
  // The rest of the struct is zero, so no body bytes go along with the head and all 40000 are owed
  // through InternetWriteFile.
  in.dwBufferTotal = 40000;
  ASSERT_TRUE(HttpSendRequestEx(req, &in, nullptr, 0, 0));
  std::string piece(16384, 'z');
  DWORD wrote = 0;
  // Two pieces make 32768 bytes, which fits. A third would make 49152, so it is refused, and
  // ending there leaves the body 7232 bytes short.
  ASSERT_TRUE(InternetWriteFile(req, piece.data(), (DWORD)piece.size(), &wrote));
  ASSERT_TRUE(InternetWriteFile(req, piece.data(), (DWORD)piece.size(), &wrote));
  EXPECT_FALSE(InternetWriteFile(req, piece.data(), (DWORD)piece.size(), &wrote));  // past 40000
  EXPECT_FALSE(HttpEndRequest(req, nullptr, 0, 0));                                   // short of it
  // The same request handle is started again after the failed end, so a broken attempt must not
  // leave it unusable. Four writes of 10000 then meet the total exactly, and the server replies
  // with the size it counted.
  ASSERT_TRUE(HttpSendRequestEx(req, &in, nullptr, 0, 0));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(InternetWriteFile(req, piece.data(), 10000, &wrote));
  ASSERT_TRUE(HttpEndRequest(req, nullptr, 0, 0));
  EXPECT_EQ(ReadAll(req), "40000");
  InternetCloseHandle(req);
}

TEST(HttpClient, ConnectionFailuresAndBadInputAreReported) {
  Handles h;
  // A port nobody listens on.
  int deadPort = kr::test::ClosedPort();

  HINTERNET r = InternetOpenUrl(h.session, ("http://127.0.0.1:" + std::to_string(deadPort) + "/x").c_str(),
                                nullptr, 0, 0, 0);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_STRNE(kr::InternetErrorText(GetLastError()), "");

  EXPECT_EQ(InternetOpenUrl(h.session, "ftp://127.0.0.1/file", nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  EXPECT_EQ(InternetOpenUrl(h.session, "not a url", nullptr, 0, 0, 0), nullptr);

  // In WinINet an HTTP connection is not tried until a request is sent. The handle can therefore
  // be made for a dead port, and the failure appears at HttpSendRequest.
  h.connect = InternetConnect(h.session, "127.0.0.1", (INTERNET_PORT)deadPort, nullptr, nullptr,
                              INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET req = HttpOpenRequest(h.connect, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
  // Header text that would smuggle a second header line or raw bytes is refused.
  EXPECT_FALSE(HttpAddRequestHeaders(req, "X-A: 1\rX-B: 2", (DWORD)-1, HTTP_ADDREQ_FLAG_ADD));
  EXPECT_FALSE(HttpAddRequestHeaders(req, "NoColon", (DWORD)-1, HTTP_ADDREQ_FLAG_ADD));
  EXPECT_FALSE(HttpSendRequest(req, nullptr, 0, nullptr, 0));
  DWORD got = 0;
  char b[4];
  EXPECT_FALSE(InternetReadFile(req, b, sizeof b, &got));  // nothing was received
  // The path goes into the request line, where a space would end it early and a CRLF would start a
  // new header. It is refused when the request is opened, before anything is sent.
  EXPECT_EQ(HttpOpenRequest(h.connect, "GET", "/a b\r\nX: y", nullptr, nullptr, nullptr, 0, 0), nullptr);
  // Closed here on purpose, so that the same value can serve as a stale handle below.
  InternetCloseHandle(req);

  // Stale and wrong handles.
  EXPECT_FALSE(InternetCloseHandle(req));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // A live handle of the wrong kind: requests hang off a connection, not a session. It gets a
  // different error from a dead handle.
  EXPECT_EQ(HttpOpenRequest(h.session, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
}

TEST(HttpClient, SilentServerHitsTheReceiveTimeoutOnTheProcessClock) {
  LoopbackHttpServer server;
  // Silent before its headers: the send fails. Silent in the body: the send returns at
  // the headers, the bytes that came are read, then the read fails.
  server.Route("/mute", [&](int, const auto&) { server.WaitForRelease(); });
  // Ten bytes are promised and two are sent, so the client is still owed eight and has to wait for
  // them.
  server.Route("/slow", [&](int fd, const auto&) {
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab");
    server.WaitForRelease();
  });
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  Handles h;
  DWORD timeout = 2000;
  // Set on the session before any request exists, so that both opens below run under it.
  ASSERT_TRUE(InternetSetOption(h.session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
  std::atomic<bool> done{false};
  std::thread ticker([&] {
    // Time passes only while the requests wait: bounded, and stops with them.
    for (int i = 0; i < 800 && !done; ++i) {
      // Each 10 ms of real time moves the clock by 100 ms, so the 2000 ms timeout is reached after
      // about 20 steps, or 0.2 s. The 800 steps cap the loop at roughly 8 s if a request never
      // returns.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      clock.Advance(100);
    }
  });
  HINTERNET mute = InternetOpenUrl(h.session, (server.url() + "/mute").c_str(), nullptr, 0, 0, 0);
  // Saved at once, because the next open may overwrite the last error.
  DWORD muteErr = GetLastError();
  HINTERNET slow = InternetOpenUrl(h.session, (server.url() + "/slow").c_str(), nullptr, 0, 0, 0);
  std::string got;
  char buf[16];
  DWORD n = 0;
  // Declared outside the loop because its last value tells a failed read from a normal end of
  // body, which also stops the loop.
  BOOL ok;
  while ((ok = InternetReadFile(slow, buf, sizeof buf, &n)) && n) got.append(buf, n);
  DWORD slowErr = GetLastError();
  // The ticker uses the clock, so it is stopped and joined before the clock is taken out. The
  // assertions wait until after the join, since leaving the test with a joinable thread would
  // terminate the process.
  done = true;
  ticker.join();
  kr::SetProcessClock(nullptr);
  server.Release();
  EXPECT_EQ(mute, nullptr);
  EXPECT_EQ(muteErr, (DWORD)ERROR_INTERNET_TIMEOUT);
  ASSERT_NE(slow, nullptr);
  EXPECT_EQ(got, "ab");
  EXPECT_FALSE(ok);
  EXPECT_EQ(slowErr, (DWORD)ERROR_INTERNET_TIMEOUT);
  InternetCloseHandle(slow);
}

TEST(HttpClient, DownloadToFileIsWholeOrAbsent) {
  LoopbackHttpServer server;
  std::string big(300000, 'q');
  // One odd byte in a uniform body, so that blocks written in the wrong order or at the wrong
  // offset cannot compare equal.
  big[123] = 'X';
  server.Route("/big", [&](int fd, const auto&) { LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, big)); });
  // Promises 1000 bytes, sends 500 and closes, so the loss can be seen only by checking the
  // declared length.
  server.Route("/half", [&](int fd, const auto&) {
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                                     std::string(500, 'h'));
  });
  server.Route("/gone", [&](int fd, const auto&) { LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(404, "x")); });
  namespace fs = std::filesystem;
  fs::path dir = fs::path(kr::test::TestRoot()) / "dl";
  fs::create_directories(dir);
  std::string good = (dir / "pkg.zip").string();
  ASSERT_EQ(URLDownloadToFile(nullptr, (server.url() + "/big").c_str(), good.c_str(), 0, nullptr), S_OK);
  std::ifstream in(good, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, big);

  // A transfer cut half-way leaves the old file alone and no half file behind.
  std::ofstream(dir / "old.dat") << "previous";
  std::string old = (dir / "old.dat").string();
  EXPECT_NE(URLDownloadToFile(nullptr, (server.url() + "/half").c_str(), old.c_str(), 0, nullptr), S_OK);
  // Here a 404 counts as failure, unlike with HttpSendRequest, because an error page must not be
  // saved as the file.
  EXPECT_NE(URLDownloadToFile(nullptr, (server.url() + "/gone").c_str(), (dir / "new.dat").string().c_str(), 0,
                              nullptr),
            S_OK);
  std::ifstream oldIn(old);
  std::string oldText;
  oldIn >> oldText;
  EXPECT_EQ(oldText, "previous");
  EXPECT_FALSE(fs::exists(dir / "new.dat"));
  // Counting the entries also catches a temporary file left behind under a name the test does not
  // know.
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2);  // pkg.zip and old.dat, no leftovers
}

TEST(HttpClient, SystemProxyFromTheRegistryStoreIsUsed) {
  // The "proxy" is a second loopback server that answers for any URL it is asked for.
  LoopbackHttpServer proxy;
  // A proxy is sent the full URL in the request line, so the route key is the whole URL and not a
  // path. Names under .invalid are reserved and do not resolve, so the reply has to come through
  // the proxy.
  proxy.Route("http://origin.invalid/file", [](int fd, const auto&) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, "via proxy"));
  });
  HKEY key;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  // The setting can name a proxy per scheme, and this form sets the one for http.
  std::string where = "http=127.0.0.1:" + std::to_string(proxy.port());
  RegSetValueEx(key, "ProxyEnable", 0, REG_DWORD, (const BYTE*)&one, sizeof one);
  // The size of a REG_SZ value includes its terminator, hence the extra byte.
  RegSetValueEx(key, "ProxyServer", 0, REG_SZ, (const BYTE*)where.c_str(), (DWORD)where.size() + 1);
  RegCloseKey(key);

  // PRECONFIG takes the proxy from the stored settings, so the session is opened after both values
  // are written.
  HINTERNET s = InternetOpen(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET r = InternetOpenUrl(s, "http://origin.invalid/file", nullptr, 0, 0, 0);
  ASSERT_NE(r, nullptr) << GetLastError();
  EXPECT_EQ(ReadAll(r), "via proxy");
  InternetCloseHandle(r);
  InternetCloseHandle(s);
}

TEST(HttpClient, CrackUrlComponents) {
  URL_COMPONENTS uc{};
  uc.dwStructSize = sizeof uc;
  // A non-zero length with a null pointer asks for a pointer into the URL itself. The parts are
  // not NUL-terminated, so the checks below pair each one with its length.
  uc.dwHostNameLength = uc.dwUrlPathLength = uc.dwExtraInfoLength = uc.dwSchemeLength = 1;
  uc.dwUserNameLength = uc.dwPasswordLength = 1;
  const char* url = "http://user:pw@example.test:5000/datadl?S=20130101&E=20130415";
  ASSERT_TRUE(InternetCrackUrl(url, 0, 0, &uc));
  EXPECT_EQ(uc.nScheme, INTERNET_SCHEME_HTTP);
  EXPECT_EQ(uc.nPort, 5000);
  EXPECT_EQ(std::string(uc.lpszHostName, uc.dwHostNameLength), "example.test");
  EXPECT_EQ(std::string(uc.lpszUserName, uc.dwUserNameLength), "user");
  EXPECT_EQ(std::string(uc.lpszPassword, uc.dwPasswordLength), "pw");
  EXPECT_EQ(std::string(uc.lpszUrlPath, uc.dwUrlPathLength), "/datadl");
  EXPECT_EQ(std::string(uc.lpszExtraInfo, uc.dwExtraInfoLength), "?S=20130101&E=20130415");

  // The other mode: the caller supplies the buffer, and the length is its capacity on the way in.
  // The 16 characters of "a-long-host.test" cannot fit in 8.
  char host[8];
  URL_COMPONENTS small{};
  small.dwStructSize = sizeof small;
  small.lpszHostName = host;
  small.dwHostNameLength = sizeof host;
  EXPECT_FALSE(InternetCrackUrl("https://a-long-host.test/", 0, 0, &small));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  // The length is an output as well, so the capacity is set again after the failed call. "short"
  // needs 6 bytes with its terminator.
  small.dwHostNameLength = sizeof host;
  ASSERT_TRUE(InternetCrackUrl("https://short/", 0, 0, &small));
  EXPECT_STREQ(host, "short");
  // The URL names no port, so the default of the https scheme is filled in.
  EXPECT_EQ(small.nPort, 443);
  EXPECT_FALSE(InternetCrackUrl("no-scheme", 0, 0, &small));
  // Ports are 16-bit, so 99999 is out of range and has to be refused, not cut down to fit.
  EXPECT_FALSE(InternetCrackUrl("http://h:99999/", 0, 0, &small));
}
