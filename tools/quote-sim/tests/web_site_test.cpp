// The web site and the information folders: the pages, the price picture, /echo, files of
// a folder overriding by name and no name leaving the folder; the information paths of the
// login; the site beside the authentication on one listener.
#include <gtest/gtest.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "info/FolderFiles.h"
#include "info/InfoPaths.h"
#include "server/InfoAnswers.h"
#include "sim_client.h"
#include "web/WebSite.h"

namespace qsim {
namespace {

namespace fs = std::filesystem;
using testing::kTestDay;
using testing::TestSettings;

// Tests the web site's answers, the lookup of files in a folder, the information paths and the
// expert questions, mostly by calling the code directly; the last test alone goes through a
// listener and a socket. Body and Head split a response at its first blank line, Request builds
// what a site is asked, WriteFile and TempFolder prepare files on disk, and DecodePng turns a
// picture back into pixels. WebSiteTest gives its tests a market and one stock of it; each test
// makes its own WebSite where it needs one.
std::string Body(const std::string& response) { return response.substr(response.find("\r\n\r\n") + 4); }
// The last header comes back without its line end, so a search that includes "\r\n" cannot match
// that one.
std::string Head(const std::string& response) { return response.substr(0, response.find("\r\n\r\n")); }

HttpRequest Request(const std::string& method, const std::string& path, const std::string& body = std::string()) {
  HttpRequest r;
  r.method = method;
  r.path = path;
  r.body = body;
  return r;
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  // An ofstream does not create missing folders, so they are made first; binary mode keeps the
  // bytes as given.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A folder of the test's own, gone with it.
struct TempFolder {
  // The process id and the name of the running test keep tests that run side by side out of each
  // other's folders. It needs a running test, since the name is taken from it.
  fs::path root = fs::temp_directory_path() / ("qsim_web_" + std::to_string(getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() {
    // Process ids come round again, so a folder left by a run that was cut short is cleared first.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~TempFolder() { fs::remove_all(root); }
};

uint32_t Be32(const std::string& s, size_t at) {
  // Without the unsigned casts a byte above 0x7F would be sign-extended and spoil the higher
  // bytes. The bytes 00 00 01 2C give 300.
  return (uint32_t)(unsigned char)s[at] << 24 | (uint32_t)(unsigned char)s[at + 1] << 16 |
         (uint32_t)(unsigned char)s[at + 2] << 8 | (uint32_t)(unsigned char)s[at + 3];
}

// The pixels of one of the site's pictures (8-bit RGB, no filter): width, height, rows.
bool DecodePng(const std::string& png, int& w, int& h, std::string& rows) {
  if (png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return false;
  std::string idat;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the walk moves on by
  // 12 bytes more than the data. It starts after the 8-byte signature.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t n = Be32(png, at);
    const std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, n);
    // The CRC covers the type and the data but not the length, hence the start at at + 4 and the n
    // + 4 bytes.
    const uint32_t crc = (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), n + 4);
    if (crc != Be32(png, at + 8 + n)) return false;
    if (type == "IHDR") {
      w = (int)Be32(data, 0);
      h = (int)Be32(data, 4);
    }
    // The data of several IDAT chunks forms one zlib stream, so it is joined before it is
    // inflated.
    if (type == "IDAT") idat += data;
    at += 12 + n;
  }
  // A row is one filter byte and three bytes a pixel: a picture of 2 by 2 inflates to 2 * (2 * 3 +
  // 1) = 14 bytes. The final check wants exactly that many, so a short stream fails too.
  uLongf size = (uLongf)(h * (w * 3 + 1));
  rows.assign(size, '\0');
  return uncompress(reinterpret_cast<Bytef*>(rows.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                    (uLong)idat.size()) == Z_OK &&
         size == rows.size();
}

class WebSiteTest : public ::testing::Test {
 protected:
  // Must stay above stock, which is a reference initialised from it.
  Market market{TestSettings(), kTestDay};
  const Instrument& stock = market.Instruments()[market.Markets()[0].members[1]];
};

TEST_F(WebSiteTest, PagesPictureAndEchoAnswerTheirPaths) {
  WebSite site(market, std::string());
  const std::string code = stock.code;
  struct Case {
    std::string method, path, body;
    int status;
    std::string type, contains;
  } cases[] = {
      {"GET", "/", "", 200, "text/html; charset=gbk", "stock/" + code + ".htm\">" + code + " " + stock.name},
      {"GET", "/stock/" + code + ".htm", "", 200, "text/html; charset=gbk", "<img src=\"/pic/" + code + ".png\""},
      {"GET", "/stock/" + code + ".htm", "", 200, "text/html; charset=gbk", "<a href=\"../finance/" + code + ".htm\">"},
      {"GET", "/stock/" + code + ".htm", "", 200, "text/html; charset=gbk", "<form method=post action=\"/echo\">"},
      {"GET", "/finance/" + code + ".htm", "", 200, "text/html; charset=gbk", "财务分析"},
      {"GET", "/pic/" + code + ".png", "", 200, "image/png", "IHDR"},
      {"GET", "/echo?code=600036&name=%C6%D6%B7%A2", "", 200, "text/html; charset=gbk",
       "<p>GET</p><pre>code=600036&amp;name=%C6%D6%B7%A2</pre>"},
      {"POST", "/echo", "code=600036&a=<b>", 200, "text/html; charset=gbk", "<p>POST</p><pre>code=600036&amp;a=&lt;b&gt;</pre>"},
      {"GET", "/stock/999999.htm", "", 404, "text/html; charset=gbk", "999999"},
      {"GET", "/nothing", "", 404, "text/html; charset=gbk", "没有这个页面"},
      {"PUT", "/", "", 405, "text/html; charset=gbk", ""},
  };
  // The length is held against the bytes of the body, not its characters. An empty contains is
  // found in any body, so the PUT row checks just the status and the headers. The echo rows expect
  // the query and the body undecoded, with only the HTML characters escaped.
  for (const Case& c : cases) {
    const std::string r = site.Answer(Request(c.method, c.path, c.body));
    EXPECT_EQ(r.find("HTTP/1.1 " + std::to_string(c.status)), 0u) << c.path << "\n" << Head(r);
    EXPECT_NE(Head(r).find("Content-Type: " + c.type + "\r\n"), std::string::npos) << c.path;
    EXPECT_NE(Head(r).find("Content-Length: " + std::to_string(Body(r).size())), std::string::npos) << c.path;
    EXPECT_NE(Body(r).find(c.contains), std::string::npos) << c.path << "\n" << Body(r).substr(0, 400);
  }
  // The finance page: one row per day of the history, newest first.
  const std::string finance = site.FinancePage(*site.Stock(code));
  // Counts rows that open with a bare data cell; a heading row written the same way would make the
  // count one too high.
  size_t rows = 0;
  for (size_t at = finance.find("<tr><td>"); at != std::string::npos; at = finance.find("<tr><td>", at + 1)) ++rows;
  EXPECT_EQ(rows, stock.days.size());
  char newest[16];
  // The date is a decimal number: 20240531 gives 20240531 / 10000 = 2024, then 05, then 31.
  std::snprintf(newest, sizeof newest, "%04u-%02u-%02u", stock.days.back().date / 10000,
                stock.days.back().date / 100 % 100, stock.days.back().date % 100);
  // Eight is the length of "<tr><td>", so the newest date has to be the first cell of the first
  // row.
  EXPECT_EQ(finance.find(newest), finance.find("<tr><td>") + 8);

  // The picture: its size, its grey frame and the closes drawn in red and green.
  int w = 0, h = 0;
  std::string px;
  ASSERT_TRUE(DecodePng(site.PricePicture(*site.Stock(code)), w, h, px));
  ASSERT_EQ(w, WebSite::kPictureWidth);
  ASSERT_EQ(h, WebSite::kPictureHeight);
  auto at = [&](int x, int y) {
    // Skips y whole rows with their filter bytes, then this row's own filter byte. At a width of
    // 100, pixel (2, 1) lies at 301 + 1 + 6 = 308.
    const size_t i = (size_t)y * (size_t)(w * 3 + 1) + 1 + (size_t)x * 3;
    return (uint32_t)(unsigned char)px[i] << 16 | (uint32_t)(unsigned char)px[i + 1] << 8 | (unsigned char)px[i + 2];
  };
  EXPECT_EQ(at(0, 0), 0x808080u);
  EXPECT_EQ(at(w - 1, h / 2), 0x808080u);
  int red = 0, green = 0;
  // Stays inside the one-pixel frame. The limits below ask only that both colours are really
  // drawn, not for an exact picture.
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      red += at(x, y) == 0xE00000;
      green += at(x, y) == 0x00A000;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);
}

TEST_F(WebSiteTest, FolderFilesOverrideByNameAndNoNameLeavesTheFolder) {
  TempFolder t;
  const fs::path folder = t.root / "site";
  WriteFile(folder / "stock" / (stock.code + ".htm"), "<title>own</title>own page");
  WriteFile(folder / "a.txt", "A");
  // Lies one level above the folder and does exist, so the names that lead to it must fail because
  // they are refused, not because there is nothing to read.
  WriteFile(t.root / "secret.txt", "secret");
  fs::create_directories(folder / "empty");
  // The link's name has no step up in it, so a look at the name alone would let it through.
  fs::create_symlink(t.root / "secret.txt", folder / "link.txt");
  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {"a.txt", true},
      {"stock/" + stock.code + ".htm", true},
      {"stock\\" + stock.code + ".htm", true},  // the client's separator
      {"../secret.txt", false},
      {"stock/../../secret.txt", false},
      {"stock/../a.txt", false},  // no step up at all
      {(t.root / "secret.txt").string(), false},
      {"link.txt", false},  // a link that leads out
      {"empty", false},
      {"none.txt", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string bytes;
    EXPECT_EQ(ReadFolderFile(folder.string(), c.name, bytes), c.found) << c.name;
    if (!c.found) { EXPECT_EQ(bytes, "") << c.name; }
  }
  WebSite site(market, folder.string());
  // Without a folder this path gives the made page; the file of the same name takes its place.
  EXPECT_EQ(Body(site.Answer(Request("GET", "/stock/" + stock.code + ".htm"))), "<title>own</title>own page");
  EXPECT_NE(Body(site.Answer(Request("GET", "/stock/../../secret.txt"))).find("没有这个页面"), std::string::npos);
  EXPECT_EQ(site.Answer(Request("GET", "/a.txt")).find("HTTP/1.1 200"), 0u);
}

TEST_F(WebSiteTest, InformationRequestsTakeTheFolderFileTheyName) {
  TempFolder t;
  WriteFile(t.root / "f10" / "600000.txt", "自己的公司概况");
  // One 512-byte record with its title at offset 11. The five characters are ten bytes, two each
  // in GBK.
  std::string records(512, '\0');
  std::memcpy(&records[11], "自己的标题", 10);
  WriteFile(t.root / "f10" / "shase600000.idx", records);
  auto request = [&](uint16_t type, const std::string& name) {
    Writer w(420);
    // Each text stops a byte short of the next field: 36 + 127 = 163 with the next at 164, and 164
    // + 63 = 227 with the name at 228.
    w.u16(0, type).u8(2, 7).u32(4, 0x1234).u16(8, stock.type).text(10, stock.code, 6);
    w.text(36, "%sF10资讯路径;模拟资讯; ;infopath.ini", 127).text(164, "公司概况", 63).text(228, name, 191);
    return w.take();
  };
  Bytes out;
  const Bytes text = request(0x0503, "f10/600000.txt");
  ASSERT_TRUE(InfoFolderAnswer(t.root.string(), Reader(text), out));
  Reader a(out);
  EXPECT_EQ(a.u16(0), 0x0503);
  EXPECT_EQ(a.u32(4), 0x1234u);
  // Seven characters of two bytes each; the length at 416 counts bytes, and the text follows at
  // 420.
  EXPECT_EQ(a.i32(416), 14);
  EXPECT_EQ(a.text(420, 14), "自己的公司概况");

  // The backslash has to find the file that was written with a slash.
  const Bytes index = request(0x0502, "f10\\shase600000.idx");
  ASSERT_TRUE(InfoFolderAnswer(t.root.string(), Reader(index), out));
  Reader b(out);
  EXPECT_EQ(b.text(32, 128), "%sF10资讯路径;模拟资讯; ;infopath.ini") << "the union string where index answers have it";
  EXPECT_EQ(b.i32(416), 512);
  EXPECT_EQ(b.text(420 + 11, 63), "自己的标题");

  // A missing file, a step out of the folder and an empty name all give false.
  for (const std::string& name : {"f10/none.txt", "../f10/600000.txt", ""}) {
    const Bytes r = request(0x0503, name);
    EXPECT_FALSE(InfoFolderAnswer(t.root.string(), Reader(r), out)) << name;
  }
  EXPECT_FALSE(InfoFolderAnswer(std::string(), Reader(text), out)) << "no folder, the made answer";

  // The made "最新公告" is a page with the stock's picture on the site.
  const std::string notice = F10Text(stock, "最新公告", "http://127.0.0.1:17710");
  EXPECT_NE(notice.find("<img src=\"http://127.0.0.1:17710/pic/" + stock.code + ".png\""), std::string::npos) << notice;
}

TEST_F(WebSiteTest, TheExpertServiceAnswersQuestionsLaterNewestFirst) {
  WebSite site(market, std::string());
  int64_t now = 1000;
  std::vector<std::string> log;
  // The desk reads the time through the last function, so the test moves now instead of waiting.
  // With a delay of 60 seconds, the questions asked at 1000 and 1030 are both hidden at 1030; at
  // 1070 the first shows, at 1100 both.
  ExpertDesk desk(60, 20260105, [&](const std::string& l) { log.push_back(l); }, [&] { return now; });
  EXPECT_EQ(Head(site.Answer(Request("GET", "/zjjp/kq_info/ques_list.asp"))).rfind("HTTP/1.1 404", 0), 0u)
      << "no desk, no service";
  site.SetExpertDesk(&desk);
  const std::string deal = "/zjjp/kq_info/ques_deal.asp";
  // "&" and "=" of the question arrive encoded: one field.
  EXPECT_NE(Body(site.Answer(Request("POST", deal, "name=demo&specialname=x&stockcode=600000&content=a%26b%3Dc/d&isfrom=2")))
                .find("问题提交成功"),
            std::string::npos);
  EXPECT_EQ(log.back(), "expert question from \"demo\" on 600000 to x: \"a&b=c/d\"");
  // A question without content is refused and uses up no number: the next one taken is listed as
  // 2.
  EXPECT_NE(Body(site.Answer(Request("POST", deal, "name=demo&stockcode=600000&content="))).find("问题提交失败"),
            std::string::npos);
  now += 30;
  site.Answer(Request("POST", deal, "name=lee&stockcode=&content=%B4%F3%C5%CC"));
  EXPECT_EQ(Body(site.Answer(Request("GET", "/zjjp/kq_info/ques_list.asp"))), "") << "none answered yet";
  now += 40;  // the first is 70 s old, the second 40 s
  const std::string first = Body(site.Answer(Request("GET", "/zjjp/kq_info/ques_list.asp")));
  // "/" separates the fields of the list, so the one inside the question comes back as the
  // two-byte full-width slash A3 AF. The literal is split there because the d would otherwise be
  // read as part of the hex escape.
  EXPECT_EQ(first.rfind("1/demo/a&b=c\xA3\xAF" "d/模拟专家/", 0), 0u) << first;
  // Eleven is the length of "/600000<br>", the code field and the end of the entry.
  EXPECT_EQ(first.substr(first.size() - 11), "/600000<br>");
  now += 30;
  const std::string both = Body(site.Answer(Request("GET", "/zjjp/kq_info/ques_list.asp")));
  EXPECT_EQ(both.rfind("2/lee/大盘/模拟专家/", 0), 0u) << "newest first: " << both;
  EXPECT_EQ(both.substr(both.size() - first.size()), first) << "the older part stays as it was";
  EXPECT_NE(both.find("/-<br>"), std::string::npos) << "an empty code is a field of its own";
  const std::string user = Body(site.Answer(Request("GET", "/cinfo/?enterprise=E5&client=U5&password=P5")));
  for (const char* v : {"E5", "U5", "P5"}) EXPECT_NE(user.find(v), std::string::npos) << v;
}

TEST(InfoPathsTest, TheQuoteLoginNamesBothExchangesFourPaths) {
  const std::string s = InfoPathSection();
  EXPECT_EQ(s.find("[资讯路径-模拟资讯]\r\n"), 0u);
  for (const char* exchange : {"上证", "深证"})
    for (const char* kind : {"F10", "分时", "盘后", "报表"}) {
      const std::string key = std::string(exchange) + kind + "资讯路径=";
      // The line break in front makes the key match only at the start of a line.
      const size_t at = s.find("\r\n" + key);
      ASSERT_NE(at, std::string::npos) << key;
      // Takes the rest of the line after the key. With at = 100, a key of 15 bytes and the line
      // end at 150, the value starts at 117 and has 150 - 100 - 2 - 15 = 33 bytes.
      const std::string value = s.substr(at + 2 + key.size(), s.find("\r\n", at + 2) - at - 2 - key.size());
      EXPECT_NE(value.find(".idx;"), std::string::npos) << key << value;
      EXPECT_NE(value.find("%s"), std::string::npos) << key << value;
    }
}

// Sends one request and collects bytes until the server closes the connection, so it suits only a
// server that closes after its answer. A failed connect gives an empty string.
std::string Fetch(int port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
    close(fd);
    return std::string();
  }
  (void)!send(fd, request.data(), request.size(), 0);
  std::string answer;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, (size_t)n);
  close(fd);
  return answer;
}

TEST_F(WebSiteTest, TheSiteAndTheAuthenticationShareOneListener) {
  WebSite site(market, std::string());
  // Each round takes a new listener, while the one site serves both.
  for (bool siteOnly : {false, true}) {
    AuthListener listener({{"demo", Md5Text("demo")}}, [](const std::string&) {});
    std::string error;
    // Port 0 lets the system choose a free port, which Port() then reports to Fetch.
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, error)) << error;
    // The site is attached before Start, so the first request already finds it.
    ServeWebSite(listener, site, siteOnly);
    listener.Start();
    const std::string page = Fetch(listener.Port(), "GET /stock/" + stock.code + ".htm HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(page.find(stock.name), std::string::npos) << page.substr(0, 200);
    const std::string body = "loginid=demo&password=" + Md5Text("demo");
    const std::string auth =
        Fetch(listener.Port(), "POST /auth HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    if (siteOnly) EXPECT_EQ(auth.find("HTTP/1.1 404"), 0u) << "a site of its own serves no logins";
    else EXPECT_NE(auth.find("\"error\":0"), std::string::npos) << auth;
    listener.Stop();
  }
}

}  // namespace
}  // namespace qsim
