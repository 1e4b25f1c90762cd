// The download worker against the testing kit's loopback HTTP server: the batches it asks,
// the files it writes from good answers, and what hostile or cut answers leave behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "data/download/DataDownloadTask.h"
#include "download_support.h"
#include "kr/test/http_server.h"

namespace {

using namespace kr::quote::download;
using kr::test::HttpRequestSeen;
using kr::test::LoopbackHttpServer;

// Each test gives the loopback server a route, fills a DataDownloadTask with instruments and runs
// DownloadThreadProc, then checks the requests the server saw, the task's counters and the files
// in the test's folder. BarsOf ties both ends together: the server sends its bars and the test
// expects the same bars on disk. The worker runs on the test's own thread, except in the stop
// test, which must act while an answer is still under way.
CodeInfo Code(const std::string& code, short market = 0x1101) {
  CodeInfo c{};
  c.m_marketType = market;
  std::memcpy(c.m_code, code.data(), std::min<size_t>(6, code.size()));
  return c;
}

// Matches the key together with its equals sign, so a longer name with the same beginning is
// passed over. Values come back as they stand in the target, without percent decoding; a missing
// key gives an empty string.
std::string Query(const std::string& target, const std::string& key) {
  const size_t q = target.find('?');
  std::string rest = q == std::string::npos ? "" : target.substr(q + 1);
  for (size_t start = 0; start <= rest.size();) {
    size_t amp = rest.find('&', start);
    if (amp == std::string::npos) amp = rest.size();
    const std::string pair = rest.substr(start, amp - start);
    if (pair.compare(0, key.size() + 1, key + "=") == 0) return pair.substr(key.size() + 1);
    start = amp + 1;
  }
  return "";
}

// A distinct run of day bars per code.
std::vector<StockDay> BarsOf(const std::string& code) {
  // The last three digits choose the closes: 600003 gives a base of 30, so its eight bars close at
  // 31 to 38.
  const int32_t base = std::stoi(code) % 1000 * 10;
  return dltest::Days(1, 8, base);
}

// The service's answer to a request: one gzip member per code asked, code lines first.
std::string Answer(const std::string& target) {
  std::string codes = Query(target, "C"), lines, body, plain;
  std::vector<std::string> list;
  // A code counts only when a comma follows it, matching the trailing comma in the worker's lists:
  // "600005,600006," gives two.
  for (size_t s = 0, c; (c = codes.find(',', s)) != std::string::npos; s = c + 1) list.push_back(codes.substr(s, c - s));
  for (const std::string& code : list) {
    const std::string bars = dltest::Bytes(BarsOf(code));
    // The offset is taken before the bars are added and counts unpacked bytes. Eight bars are 320
    // bytes, so the second code starts at 320 however small its gzip member is.
    lines += code + ":" + std::to_string(plain.size()) + "\r\n";
    plain += bars;
    body += dltest::Gzip(bars);
  }
  std::string joined;
  for (const std::string& c : list) joined += c + ",";
  return LoopbackHttpServer::Reply(200, body, lines + "stockcode: " + joined + "\r\noriginal-length: " +
                                                  std::to_string(plain.size()) + "\r\n");
}

// The server and folder are new for each test, so requests and files of one test do not reach
// another.
class DownloadWorker : public ::testing::Test {
 protected:
  DownloadWorker() : dir("worker") {}
  // The url carries the dates only; the codes, market and kind that the tests look up in a request
  // are added by the worker. The period must agree with the kind, so it is derived from it here.
  void Prepare(DataDownloadTask& task, int kind = kKindDay) {
    task.url = http.url() + "/datadl?S=20240101&E=20240110";
    task.kind = kind;
    task.period = PeriodOfKind(kind);
    task.folder = dir.path.string();
  }
  // The name is the market in four hex digits and then the code, as in 1101600000.day. The cast to
  // an unsigned 16-bit value keeps a negative market from printing as eight digits.
  std::filesystem::path FileOf(const std::string& code, short market = 0x1101, const char* ext = "day") {
    char name[32];
    std::snprintf(name, sizeof name, "%04X%s.%s", (unsigned)(uint16_t)market, code.c_str(), ext);
    return dir.path / name;
  }
  LoopbackHttpServer http;
  dltest::TempFolder dir;
};

// A batch takes at most five codes here, so seven Shanghai codes go as five and two. The Shenzhen
// code then needs a third request, although the second has room left.
TEST_F(DownloadWorker, SevenEntriesGoInTwoBatchesAndEveryFileHoldsItsBars) {
  http.Route("/datadl", [](int fd, const HttpRequestSeen& r) { LoopbackHttpServer::Send(fd, Answer(r.target)); });
  DataDownloadTask task;
  Prepare(task);
  for (const char* c : {"600000", "600001", "600002", "600003", "600004", "600005", "600006"})
    task.shanghai.push_back(Code(c));
  task.shenzhen.push_back(Code("000001", 0x1201));
  // This returns when the worker has finished, so the requests, counters and files below are
  // final.
  DownloadThreadProc(&task);

  const std::vector<HttpRequestSeen> seen = http.Seen();
  // The list is indexed up to 2 below, so a wrong count ends the test here.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(Query(seen[0].target, "C"), "600000,600001,600002,600003,600004,");
  EXPECT_EQ(Query(seen[1].target, "C"), "600005,600006,") << "a batch holds no codes of both markets";
  EXPECT_EQ(Query(seen[2].target, "C"), "000001,");
  EXPECT_EQ(Query(seen[0].target, "P"), "SH");
  EXPECT_EQ(Query(seen[2].target, "P"), "SZ");
  EXPECT_EQ(Query(seen[0].target, "T"), "3") << "day bars";
  EXPECT_EQ(Query(seen[0].target, "S"), "20240101");
  EXPECT_EQ(task.files.load(), 8);
  EXPECT_EQ(task.dropped.load(), 0);
  for (const char* c : {"600000", "600003", "600006"}) EXPECT_EQ(dltest::FileBytes(FileOf(c)), dltest::Bytes(BarsOf(c))) << c;
  EXPECT_EQ(dltest::FileBytes(FileOf("000001", 0x1201)), dltest::Bytes(BarsOf("000001")));
}

TEST_F(DownloadWorker, TheKindNamesTheRequestAndPiecesOfAnotherKindAreSkipped) {
  http.Route("/datadl", [](int fd, const HttpRequestSeen& r) { LoopbackHttpServer::Send(fd, Answer(r.target)); });
  for (int kind : {kKindOneMinute, kKindFiveMinute}) {
    DataDownloadTask task;
    Prepare(task, kind);
    task.shanghai.push_back(Code("600000"));
    DownloadThreadProc(&task);
    // Requests of both rounds pile up in the same server, so the last one belongs to this kind.
    EXPECT_EQ(Query(http.Seen().back().target, "T"), kind == kKindOneMinute ? "1" : "2");
    // The answer carries day keys: none of them reaches a minute file.
    EXPECT_EQ(task.files.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(FileOf("600000", 0x1101, kind == kKindOneMinute ? "1mn" : "5mn")));
  }
}

// Hostile and broken answers: the file written before stays byte for byte.
TEST_F(DownloadWorker, BadAnswersLeaveTheFilesAsTheyWere) {
  // Days 20-25 do not overlap the served days 1-8, so a merge shows as 6 + 8 = 14 keys and a
  // rejected answer as the same six.
  const std::string old = dltest::Bytes(dltest::Days(20, 25));
  const std::string bars = dltest::Bytes(BarsOf("600000"));
  const std::string member = dltest::Gzip(bars);
  std::string badCrc = member;
  // The seventh byte from the end is in the member's CRC, so the bars inflate correctly and only
  // the checksum disagrees.
  badCrc[badCrc.size() - 7] ^= 1;
  struct Case {
    const char* name;
    std::string reply;
    bool written;
  };
  auto reply = [&](const std::string& head, const std::string& body) { return LoopbackHttpServer::Reply(200, body, head); };
  const std::string lengthLine = "original-length: " + std::to_string(bars.size()) + "\r\n";
  const Case cases[] = {
      {"good", reply("600000:0\r\nstockcode: 600000,\r\n" + lengthLine, member), true},
      {"a code not asked", reply("600009:0\r\nstockcode: 600009,\r\n" + lengthLine, member), false},
      {"unpacked length differs", reply("600000:0\r\nstockcode: 600000,\r\noriginal-length: 999\r\n", member), false},
      {"bad CRC", reply("600000:0\r\nstockcode: 600000,\r\n" + lengthLine, badCrc), false},
      {"no original-length", reply("600000:0\r\nstockcode: 600000,\r\n", member), false},
      {"cut body",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(member.size() + 50) +
           "\r\nConnection: close\r\n600000:0\r\nstockcode: 600000,\r\n" + lengthLine + "\r\n" + member,
       false},
      {"no Content-Length: read to its end",
       "HTTP/1.1 200 OK\r\nConnection: close\r\n600000:0\r\nstockcode: 600000,\r\n" + lengthLine + "\r\n" + member,
       true},
      {"not found", LoopbackHttpServer::Reply(404, "no"), false},
  };
  for (const Case& c : cases) {
    // Written anew for each case, since the good answer has already changed the file.
    dltest::PutBytes(FileOf("600000"), old);
    // The server's thread may still be sending when the worker has given up on the answer
    // and the cases are gone: the route keeps a copy of its reply.
    http.Route("/datadl", [answer = c.reply](int fd, const HttpRequestSeen&) { LoopbackHttpServer::Send(fd, answer); });
    DataDownloadTask task;
    Prepare(task);
    task.shanghai.push_back(Code("600000"));
    DownloadThreadProc(&task);
    const std::string now = dltest::FileBytes(FileOf("600000"));
    if (c.written) {
      EXPECT_EQ(dltest::Keys(now).size(), 14u) << c.name;
    } else {
      EXPECT_EQ(now, old) << c.name;
      // A refused answer must leave a note as well as the old file, or the failure would go
      // unseen.
      EXPECT_FALSE(task.Notes().empty()) << c.name << ": the reason is noted";
    }
  }
}

// A stop request is seen between reads: the worker ends without storing what it had.
TEST_F(DownloadWorker, AStopRequestEndsTheWorkerBeforeTheNextBatch) {
  http.Route("/datadl", [&](int fd, const HttpRequestSeen& r) {
    const std::string all = Answer(r.target);
    // The blank line counts as part of the head, so the first send carries the full header and
    // four bytes of the body. The rest waits for the release, which leaves the worker in the
    // middle of an answer.
    const size_t head = all.find("\r\n\r\n") + 4;
    LoopbackHttpServer::Send(fd, all.substr(0, head + 4));
    http.WaitForRelease();
    LoopbackHttpServer::Send(fd, all.substr(head + 4));
  });
  DataDownloadTask task;
  Prepare(task);
  // Six codes make two batches, so a worker that missed the stop would send a second request.
  for (const char* c : {"600000", "600001", "600002", "600003", "600004", "600005"}) task.shanghai.push_back(Code(c));
  std::thread worker([&] { DownloadThreadProc(&task); });
  while (http.Seen().empty()) std::this_thread::yield();
  // The stop is set before the server is released. In the other order the worker could receive the
  // rest and store its files first.
  task.stop = true;
  http.Release();
  // The worker uses the task by reference, so it must have ended before the checks and before the
  // task goes out of scope.
  worker.join();
  EXPECT_EQ(http.Seen().size(), 1u) << "no batch after the stop";
  EXPECT_FALSE(std::filesystem::exists(FileOf("600000")));
}

}  // namespace
