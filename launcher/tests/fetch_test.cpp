// The fetcher against the test kit's HTTP server, and the package completion that decides
// what of an answer is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/socket.h>

#include <mutex>
#include <string>

#include "app/folders.h"
#include "basekit/sha256.h"
#include "install/workers.h"
#include "kr/test/files.h"
#include "kr/test/http_server.h"
#include "kr/test/loopback.h"
#include "kr/test/refused_port.h"
#include "kr/test/tls_server.h"
#include "sink.h"
#include "update/fetch.h"
#include "update/manifest.h"

namespace {

using kr::test::LoopbackHttpServer;
using launcher::test::Sink;

// The code starts at 1, not 0, so a fetch whose callback never ran can't pass for a success.
struct Result {
  std::string body;
  int code = 1;
  std::string message;
};

// Runs one fetch and hands back what its callback was given. The callback writes into r by
// reference and r is returned right after run_fetch, so this helper relies on the callback having
// run by then. The tests that look only at the outcome pass a null window.
Result Fetch(const std::string& url, HWND notify) {
  Result r;
  launcher::FetchRequest req{url, notify, [&](const std::string& b, int c, const std::string& m) {
                               r.body = b;
                               r.code = c;
                               r.message = m;
                             }};
  launcher::run_fetch(req);
  return r;
}

TEST(Fetch, ProgressAndSizeLineFollowContentLength) {
  LoopbackHttpServer server;
  const std::string body(600000, 'k');
  server.Route("/up/with.zip", [&](int fd, const kr::test::HttpRequestSeen&) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, body));
  });
  // No Content-Length here: the body ends where the connection closes, so the fetcher can't know
  // the total beforehand.
  server.Route("/up/without.zip", [&](int fd, const kr::test::HttpRequestSeen&) {
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
  });
  Sink sink;
  Result r = Fetch(server.url() + "/up/with.zip", sink.hwnd());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(sink.Log(), "文件总大小:600000bytes\r\n");
  std::vector<LPARAM> progress = sink.Args(launcher::kMsgProgress);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  // The steps between 0 and 100 depend on how the bytes arrive, so only their order is checked,
  // not their values.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  // Drops the first fetch's posts; the checks below compare whole lists and would otherwise count
  // them too.
  sink.Clear();
  r = Fetch(server.url() + "/up/without.zip", sink.hwnd());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(sink.Log(), "");
  // With no total there is nothing to take a percentage of: the opening 0 is posted, and no 100
  // follows even though the fetch succeeds.
  EXPECT_EQ(sink.Args(launcher::kMsgProgress), std::vector<LPARAM>{0});

  const std::vector<kr::test::HttpRequestSeen> seen = server.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_NE(seen[0].Header("User-Agent").find("Pelions /2.0"), std::string::npos);
}

// Four ways to fail, each with its own code: an error status, a refused connection, a body cut
// short and a URL that can't be parsed.
TEST(Fetch, FailuresGiveTheirCodes) {
  LoopbackHttpServer server;
  server.Answer(404, "gone");
  // The header promises 100000 bytes and 11 arrive before the connection closes. The status is
  // 200, so only the missing length tells this from a success.
  server.Route("/cut.zip", [](int fd, const kr::test::HttpRequestSeen&) {
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\nfirst bytes");
  });
  kr::test::RefusedPort refused;

  Result r = Fetch(server.url() + "/nothing.zip", nullptr);
  EXPECT_EQ(r.code, launcher::kFetchRequest);
  EXPECT_EQ(r.message, "错误码404");
  // The server did send "gone" with its 404, but an error page must not reach the caller as
  // content.
  EXPECT_EQ(r.body, "");

  r = Fetch("http://127.0.0.1:" + std::to_string(refused.Port()) + "/x.zip", nullptr);
  EXPECT_EQ(r.code, launcher::kFetchConnect);
  EXPECT_FALSE(r.message.empty());

  r = Fetch(server.url() + "/cut.zip", nullptr);
  EXPECT_EQ(r.code, launcher::kFetchBody);
  EXPECT_FALSE(r.message.empty());

  r = Fetch("/UpdateLogs.cfg", nullptr);  // what an empty [config] url gives
  EXPECT_EQ(r.code, launcher::kFetchBadUrl);
  EXPECT_EQ(r.message, "请求URL解析失败，请检查配置文件");
}

TEST(Fetch, HttpsIsNeverDowngraded) {
  // A plain HTTP server that answers whatever arrives at once, as servers answer bytes
  // they cannot parse, and keeps what it was sent.
  std::mutex mu;
  // Shared by the server's handler and the test body; both take mu before touching it.
  std::string received;
  kr::test::LoopbackServer plain([&](int fd) {
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      std::lock_guard<std::mutex> lock(mu);
      received.append(buf, (size_t)n);
    }
    // The answer is a well-formed manifest, so a fetcher that fell back to plain HTTP would come
    // back with code 0 and a body, and the checks below would fail.
    kr::test::WriteAll(fd, LoopbackHttpServer::Reply(200, "[updatelogs]\n2017.02.10=1\n"));
  });
  Result r = Fetch("https://127.0.0.1:" + std::to_string(plain.port()) + "/UpdateLogs.cfg", nullptr);
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.body, "");
  std::lock_guard<std::mutex> lock(mu);
  // A request in clear text would show its method among the received bytes; the opening of a TLS
  // handshake doesn't hold a request line.
  EXPECT_EQ(received.find("GET"), std::string::npos) << "the request went out in the clear";
}

// The download worker over a served package, with the manifest's hash as given.
struct Download {
  std::string log;
  bool ok = false;
  // Whether the package was in the packets folder when the worker ended, noted before the helper
  // deletes it.
  bool kept = false;
};

// Writes a manifest ending in shaLine, points the launcher at the server and runs the worker for
// one version. The package is deleted at the end, so each call starts without the one before it,
// and kept speaks for this run alone.
Download RunDownloadOf(LoopbackHttpServer& server, const std::string& shaLine) {
  // The stream is a temporary that closes at the end of the statement, so the manifest is complete
  // on disk before the worker starts.
  std::ofstream(kr::test::Native(launcher::ManifestFile().c_str()), std::ios::binary)
      << "[updatelogs]\n2017.02.10=1\n" << shaLine;
  launcher::set_update_url(server.url() + "/up");
  Sink sink;
  launcher::WorkerJob job;
  job.dialog = sink.hwnd();
  job.list = {"2017.02.10"};
  Download d;
  d.ok = launcher::RunDownload(job);
  d.log = sink.Log();
  // The outcome must be posted exactly once and agree with the return value: 0 for success, 1 for
  // failure.
  EXPECT_EQ(sink.Args(launcher::kMsgDownloaded), std::vector<LPARAM>{d.ok ? 0 : 1});
  std::error_code ec;
  d.kept = std::filesystem::exists(kr::test::Native((launcher::PacketsFolder() + "2017.02.10.zip").c_str()), ec);
  std::filesystem::remove(kr::test::Native((launcher::PacketsFolder() + "2017.02.10.zip").c_str()), ec);
  return d;
}

TEST(Fetch, PackagesAreKeptOnlyWhenWholeAndAsTheManifestSays) {
  LoopbackHttpServer server;
  const std::string package = "PK package bytes";
  server.Route("/up/2017.02.10.zip", [&](int fd, const kr::test::HttpRequestSeen&) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, package));
  });
  // The digest covers the body alone, without the HTTP headers.
  const std::string right = basekit::Sha256Hex(package.data(), package.size());

  Download d = RunDownloadOf(server, "[sha256]\n2017.02.10.zip=" + right + "\n");
  EXPECT_TRUE(d.ok);
  EXPECT_TRUE(d.kept);
  EXPECT_NE(d.log.find("升级包2017.02.10.zip下载完成"), std::string::npos) << d.log;
  EXPECT_EQ(d.log.find("未经校验"), std::string::npos);

  std::string upper = right;
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  d = RunDownloadOf(server, "[sha256]\n2017.02.10.zip=" + upper + "\n");
  EXPECT_TRUE(d.ok) << "hex digits in either case";

  std::string wrong = right;
  // Swaps the first digit for another hex digit ('0' becomes '1', anything else '0'), so the
  // digest stays well-formed and differs in its value only.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  d = RunDownloadOf(server, "[sha256]\n2017.02.10.zip=" + wrong + "\n");
  EXPECT_FALSE(d.ok);
  // The body arrived whole, so the digest is the only ground for throwing it away.
  EXPECT_FALSE(d.kept);
  EXPECT_NE(d.log.find("校验失败"), std::string::npos) << d.log;

  // Without a digest the package is still kept over plain HTTP, but the log has to say that it was
  // not checked.
  d = RunDownloadOf(server, "");
  EXPECT_TRUE(d.ok);
  EXPECT_TRUE(d.kept);
  EXPECT_NE(d.log.find("升级包2017.02.10.zip未经校验"), std::string::npos) << d.log;
}

// Over https the transport vouches for a package the manifest gives no digest for; a
// server whose certificate is not trusted gets nothing through.
TEST(Fetch, OverHttpsTheCertificateDecides) {
  const std::string package = "PK package bytes";
  kr::test::LoopbackTlsServer tls(LoopbackHttpServer::Reply(404, ""));
  tls.Route("/up/2017.02.10.zip", LoopbackHttpServer::Reply(200, package));
  std::ofstream(kr::test::Native(launcher::ManifestFile().c_str()), std::ios::binary) << "[updatelogs]\n2017.02.10=1\n";
  launcher::set_update_url(tls.url() + "/up");
  const std::string saved = launcher::PacketsFolder() + "2017.02.10.zip";
  // The untrusted pass has to come first: the trust file set in the second pass stays in force
  // until it is reset after the loop.
  for (bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "not trusted");
    if (trusted) kr::SetInternetTrustFile(tls.CaFile().c_str());
    Sink sink;
    launcher::WorkerJob job{sink.hwnd(), {"2017.02.10"}, nullptr};
    EXPECT_EQ(launcher::RunDownload(job), trusted) << sink.Log();
    EXPECT_EQ(sink.Log().find("未经校验"), std::string::npos) << sink.Log();
    EXPECT_EQ(kr::test::FileText(saved.c_str()), trusted ? package : "");
  }
  // Takes back the trust setting, so that later tests don't accept this server's certificate
  // authority.
  kr::SetInternetTrustFile(nullptr);
}

TEST(Fetch, ABrokenDownloadKeepsNothingAndStopsTheWalk) {
  LoopbackHttpServer server;
  // The body opens with a ZIP signature but ends after 8 of its 5000 bytes, so it is the length
  // that gives it away, not the content.
  server.Route("/up/2017.02.10.zip", [](int fd, const kr::test::HttpRequestSeen&) {
    LoopbackHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\nPK\3\4 cut");
  });
  const std::string stale = launcher::PacketsFolder() + "2017.02.10.zip";
  // A package from an earlier run under the same name. It must survive, which shows that a partial
  // body never overwrites the destination.
  std::ofstream(kr::test::Native(stale.c_str()), std::ios::binary) << "stale";
  std::ofstream(kr::test::Native(launcher::ManifestFile().c_str()), std::ios::binary) << "";
  launcher::set_update_url(server.url() + "/up");
  Sink sink;
  launcher::WorkerJob job{sink.hwnd(), {"2017.02.10", "2017.03.01"}, nullptr};
  EXPECT_FALSE(launcher::RunDownload(job));
  EXPECT_NE(sink.Log().find("升级包2017.02.10.zip下载出错："), std::string::npos) << sink.Log();
  EXPECT_EQ(kr::test::FileText(stale.c_str()), "stale");
  // One request for a list of two: the worker stopped at the first failure.
  ASSERT_EQ(server.Seen().size(), 1u) << "the second package is not fetched";
}

// Calls the completion directly, without a server. An error code leaves the manifest on disk
// untouched and posts 1; code 0 replaces it and posts 0.
TEST(Fetch, TheManifestIsReplacedOnlyByAWholeAnswer) {
  const std::string file = launcher::ManifestFile();
  std::ofstream(kr::test::Native(file.c_str()), std::ios::binary) << "[updatelogs]\n2017.02.10=0\n";
  Sink sink;
  launcher::OnManifestFetched(sink.hwnd(), 0, "", launcher::kFetchConnect, "refused");
  EXPECT_EQ(kr::test::FileText(file.c_str()), "[updatelogs]\n2017.02.10=0\n");
  EXPECT_EQ(sink.Args(launcher::kMsgManifest), std::vector<LPARAM>{1});

  sink.Clear();
  launcher::OnManifestFetched(sink.hwnd(), 0, "[updatelogs]\n2017.03.01=0\n", 0, "");
  EXPECT_EQ(kr::test::FileText(file.c_str()), "[updatelogs]\n2017.03.01=0\n");
  EXPECT_EQ(sink.Args(launcher::kMsgManifest), std::vector<LPARAM>{0});
}

}  // namespace
