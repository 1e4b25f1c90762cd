// The data download service: GET /datadl over HTTP on the simulator's own loop, and the list
// of downloadable sets on the quote connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "logged_in_test.h"
#include "server/DownloadAnswers.h"
#include "server/Responder.h"

namespace qsim::testing {
namespace {

// One request, the whole response until the server closes.
std::string HttpGet(int port, const std::string& target) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // An empty string stands for a failed connection, so the callers' checks for a status line fail
  // instead of reading from a dead socket.
  if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
    close(fd);
    return "";
  }
  // No body follows, so the blank line ends the request. The read loop below finishes when the
  // server closes its side.
  const std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
  (void)!send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
  close(fd);
  return out;
}

// The members of a gzip body, unpacked one after another.
std::string Gunzip(const std::string& body) {
  std::string out;
  z_stream z{};
  // 31 is the largest window, 15, plus 16, which tells zlib to expect a gzip header and trailer.
  inflateInit2(&z, 31);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  z.avail_in = (uInt)body.size();
  char buf[65536];
  while (z.avail_in > 0) {
    // The output buffer is handed over afresh each round; what inflate left of avail_out tells how
    // many bytes it wrote.
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    const int rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
    // inflateReset keeps next_in and avail_in, so the next round starts at the first byte of the
    // following member. Without it, the output would end after the first code's bars.
    if (rc == Z_STREAM_END) inflateReset(&z);
    else if (rc != Z_OK) break;
  }
  inflateEnd(&z);
  return out;
}

using Download = LoggedInTest;

TEST_F(Download, DayBarsOfTheAskedCodesInOneMemberEach) {
  ASSERT_GT(sim.server().HttpPort(), 0);
  // Taking 100 from a yyyymmdd number goes back one month: 20240603 becomes 20240503.
  const std::string from = std::to_string(kTestDay - 100), to = std::to_string(kTestDay);
  const std::string reply =
      HttpGet(sim.server().HttpPort(), "/datadl?S=" + from + "&E=" + to + "&C=600001,999999,600000,&T=3&P=SH&A=0&L=3");
  const size_t end = reply.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos) << reply;
  // The head keeps the line break of its last header, so the searches below can include "\r\n"
  // whichever header comes last.
  const std::string head = reply.substr(0, end + 2), body = reply.substr(end + 4);
  EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
  const std::string plain = Gunzip(body);
  // The mirror's day bars of the range, as 0x0414 answers carry them.
  std::string expect1, expect0;
  // The order is that of the request, 600001 before 600000, not sorted by code. The first pass
  // fills expect1 while it is empty, the second expect0.
  for (int i : {mirror.Find(0x1101, "600001"), mirror.Find(0x1101, "600000")}) {
    ASSERT_GE(i, 0);
    const Bytes all = Responder::BarRecords(mirror, (size_t)i, 16);
    std::string in;
    // Bars are 40 bytes and begin with their date. Both ends of the range are included.
    for (size_t k = 0; k < all.size(); k += 40) {
      const uint32_t key = Reader(all).u32(k);
      if (key >= (uint32_t)std::stoi(from) && key <= (uint32_t)kTestDay) in.append((const char*)all.data() + k, 40);
    }
    (expect1.empty() ? expect1 : expect0) = in;
  }
  // An empty expect1 would have let the second code's bars land in it, and the offsets checked
  // below would prove nothing.
  ASSERT_FALSE(expect1.empty());
  EXPECT_EQ(plain, expect1 + expect0);
  // Each code is listed with the offset of its bars in the unpacked data: with 20 bars for 600001,
  // 600000 would start at 800.
  EXPECT_NE(head.find("600001:0\r\n600000:" + std::to_string(expect1.size()) + "\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("stockcode: 600001,600000,\r\n"), std::string::npos) << "the unknown code is left out";
  EXPECT_NE(head.find("original-length: " + std::to_string(plain.size()) + "\r\n"), std::string::npos);
}

TEST_F(Download, MinuteKindsAndBadRequests) {
  const int port = sim.server().HttpPort();
  const std::string day = "20240531";  // the Friday before the test day, closed
  for (const char* t : {"1", "2"}) {
    const std::string reply = HttpGet(port, "/datadl?S=" + day + "&E=" + day + "&C=000001,&T=" + t + "&P=SZ");
    const std::string plain = Gunzip(reply.substr(reply.find("\r\n\r\n") + 4));
    const size_t bars = plain.size() / 40;
    // T=1 gives one-minute bars and T=2 five-minute bars: 240 / 5 = 48.
    EXPECT_EQ(bars, std::string(t) == "1" ? 240u : 48u) << "one day of minute bars";
    // A day key such as 20240531 has eight digits and stays below this bound, so passing it shows
    // that the key carries more than a date.
    if (bars > 0) { EXPECT_GT(Reader(Bytes(plain.begin(), plain.end())).u32(0), 100000000u) << "minute keys"; }
  }
  // Bad parameters on the known path are refused with 400, a path without a service with 404.
  EXPECT_EQ(HttpGet(port, "/datadl?S=2024&E=20240101&T=3&P=SH").rfind("HTTP/1.1 400", 0), 0u);
  EXPECT_EQ(HttpGet(port, "/datadl?S=20240101&E=20240101&T=9&P=SH").rfind("HTTP/1.1 400", 0), 0u);
  EXPECT_EQ(HttpGet(port, "/other").rfind("HTTP/1.1 404", 0), 0u);
}

TEST_F(Download, TheListOfSetsOnTheQuoteConnection) {
  Writer request(62);
  request.u16(0, 0x0403).u32(4, 0x55AA).u16(16, 5).u16(20, 128);
  const Bytes answer = Ask1(request.take());
  Reader r(answer);
  ASSERT_EQ(r.u16(0), 0x0403);
  EXPECT_EQ(r.u32(4), 0x55AAu) << "the requester key back";
  EXPECT_EQ(r.u16(16), 0x80);
  // Each set takes 66 bytes, a 2-byte number and a 64-byte name, so the entries start at 26 and
  // 92.
  ASSERT_EQ(r.u32(22), 2u);
  EXPECT_EQ(r.u16(26), 1);
  EXPECT_EQ(r.text(28, 64), "\xC9\xCF\xD6\xA4\xCA\xFD\xBE\xDD");
  EXPECT_EQ(r.u16(26 + 66), 2);
  EXPECT_EQ(r.text(28 + 66, 64), "\xC9\xEE\xD6\xA4\xCA\xFD\xBE\xDD");
}

}  // namespace
}  // namespace qsim::testing
