// Information requests over HTTP: the query encoding, the site URL and the entry keys.
#include <gtest/gtest.h>

#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <SysbenchMessages.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "app/KqControlApp.h"
#include "app/bindings/ApiDownLoad.h"
#include "frame/KqChildFrame.h"
#include "kr/test/http_server.h"
#include "kr/test/pump.h"
#include "net/InfoHttp.h"
#include "net_test_host.h"

using namespace kr::quote::net;
using net_test::Put;

namespace {

// Follows an information request on its way to a download: its bytes are encoded as text, the text
// is appended to a site URL, and the request type decides which keys the entries carry. Most tests
// call these steps directly; the last sends a request through a frame to a loopback server and
// waits for the window message with the result. The library binding is a process-wide pointer, so
// the test that loads it also releases it, leaving it null as the test without the library
// requires.
TEST(InfoHttp, SignedNibblesLowFirstAfterFourFe) {
  // Each byte is read as signed and gives two characters: 'A' plus the remainder by 16, then 'A'
  // plus the quotient, both rounded toward zero. 0x12 is 18, so remainder 2 gives C and quotient 1
  // gives B. 0xF1 is -15, so the remainder gives the character 2 and the quotient 0 gives A.
  struct Case {
    std::vector<unsigned char> bytes;
    const char* tail;
  } cases[] = {
      {{}, ""},
      {{0x00}, "AA"},
      {{0x12}, "CB"},
      {{0x7F}, "PH"},
      {{0xFE}, "?A"},
      {{0x80}, "A9"},  // -128: remainder 0, quotient -8
      {{0xFF}, "@A"},
      {{0xF1}, "2A"},  // -15
  };
  for (const Case& c : cases) {
    CString s = MakeMarkedString(c.bytes.data(), (int)c.bytes.size());
    // Four 0xFE bytes come first even for an empty request; each is -2 and so encodes as ?A.
    EXPECT_STREQ(s.Left(8), "?A?A?A?A");
    EXPECT_STREQ(s.Mid(8), c.tail) << (c.bytes.empty() ? -1 : c.bytes[0]);
  }
}

// A path of the site's own replaces the default one; with neither, the command is dropped too. A
// missing command also leaves off the closing &. An empty host ignores the other arguments and
// gives a fixed loopback URL.
TEST(InfoHttp, SiteUrlVariantsAndLoopback) {
  EXPECT_STREQ(BuildInfoSiteUrl("info.example", "", "info/Info.dll?", "ZetInfoCommand"),
               "http://info.example/info/Info.dll?ZetInfoCommand&");
  EXPECT_STREQ(BuildInfoSiteUrl("info.example", "own/Path?", "info/Info.dll?", "ZetInfoCommand"),
               "http://info.example/own/Path?ZetInfoCommand&");
  EXPECT_STREQ(BuildInfoSiteUrl("h", "", nullptr, "c"), "http://h/");
  EXPECT_STREQ(BuildInfoSiteUrl("h", "", "p?", nullptr), "http://h/p?");
  EXPECT_STREQ(BuildInfoSiteUrl("", "", "p?", "c"), "http://127.0.0.1/info/Info.dll?Info&");
}

TEST(InfoHttp, EntryKeysByRequestType) {
  std::vector<char> longKey(40);
  Put<uint16_t>(longKey, 0, 0x0B05);
  memcpy(longKey.data() + 23, "F10-600036-ABCDE", 16);

  // A 22-byte head with the count at 20, then records of 8 bytes whose code starts at their third
  // byte; the second code thus lies at 22 + 8 + 2 = 32.
  std::vector<char> codes(22 + 3 * 8);
  Put<uint16_t>(codes, 0, 0x0102);
  Put<int16_t>(codes, 20, 3);
  const char* names[] = {"600036", "000001", "IF01"};
  for (int i = 0; i < 3; ++i) memcpy(codes.data() + 22 + 8 * i + 2, names[i], strlen(names[i]));

  std::vector<char> cut = codes;  // count says 3, two fit
  // 38 bytes remain, so the second code ends on the last byte with no zero after it: it has to be
  // read by its width of six, and the count must not lead past the end.
  cut.resize(22 + 2 * 8);

  std::vector<char> text(32);
  Put<uint16_t>(text, 0, 0x0905);
  memcpy(text.data() + 16, "news-key", 8);

  std::vector<char> one(24);
  Put<uint16_t>(one, 0, 0x0202);
  memcpy(one.data() + 18, "600000", 6);

  std::vector<char> formula(4);
  Put<uint16_t>(formula, 0, 0x0709);

  std::vector<char> unknown(4);
  Put<uint16_t>(unknown, 0, 0x0303);

  struct Case {
    const char* name;
    const std::vector<char>& request;
    std::vector<std::string> keys;
  } cases[] = {
      {"0x0B05", longKey, {"F10-600036-ABCDE"}},
      {"0x0102 of three", codes, {"600036", "000001", "IF01"}},
      {"0x0102 cut short", cut, {"600036", "000001"}},
      {"0x0905", text, {"news-key"}},
      {"0x0202", one, {"600000"}},
      {"0x0709", formula, {"下载公式"}},
      {"unknown", unknown, {}},
  };
  for (const Case& c : cases) {
    std::vector<InfoEntry> entries;
    BuildInfoEntries(c.request.data(), (int)c.request.size(), "http://h/p?c&", entries);
    std::vector<std::string> keys;
    for (auto& e : entries) {
      keys.push_back((LPCSTR)e.key);
      // All entries of one request share one URL, since it encodes the whole request and not the
      // single key.
      EXPECT_STREQ(e.url, "http://h/p?c&" + MakeMarkedString(c.request.data(), (int)c.request.size()));
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
  std::vector<InfoEntry> none;
  EXPECT_EQ(BuildInfoEntries(nullptr, 4, "u", none), 0);
  EXPECT_EQ(BuildInfoEntries(longKey.data(), 0, "u", none), 0);
}

// The main window as the download library sees it: it keeps the posted result.
class ResultWnd : public CWnd {
 public:
  ResultWnd() { CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
  ~ResultWnd() override { DestroyWindow(); }
  int posted = 0;
  WPARAM taskId = 0;
  ZetDownloadResult* result = nullptr;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == m_ZET_DOWNLOADDATA_Other_MSG) {
      ++posted;
      taskId = w;
      result = reinterpret_cast<ZetDownloadResult*>(l);
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(InfoHttp, WithoutTheLibraryNothingStarts) {
  // No "Download.dll" beside the tests: no binding is kept, no task starts.
  ASSERT_EQ(g_pApiDownLoad, nullptr);
  InfoDownloadTask task;
  EXPECT_EQ(StartInfoDownload(nullptr, task, "http://127.0.0.1/"), 0u);
  EXPECT_EQ(GetDownloadApi(), nullptr);
  EXPECT_EQ(g_pApiDownLoad, nullptr);
}

TEST(InfoHttp, AFramesRequestIsFetchedFromTheSiteAndTheResultPostedToTheMainWindow) {
  kr::test::LoopbackHttpServer server;
  server.Route("/info/Info.dll", [](int fd, const kr::test::HttpRequestSeen&) {
    kr::test::LoopbackHttpServer::Send(fd, kr::test::LoopbackHttpServer::Reply(200, "F10 正文"));
  });
  // The information site's current entry names the loopback server.
  CKqConfigBase config;
  config.WriteCurrentServer("资讯站点", "本机资讯");
  CKqConfigBase::ServerInfo site;
  site.m_strName = "本机资讯";
  site.m_strAddress.Format("127.0.0.1:%d", server.port());
  site.m_nPort = server.port();
  config.WriteServerInfo("本机资讯", &site, 0);

  CKqControlApp app;
  ResultWnd main;
  app.m_pMainWnd = &main;
  // The library as built, loaded by its folder's path (none lies beside the tests).
  g_pApiDownLoad = new CApiDownLoad;
  ASSERT_TRUE(g_pApiDownLoad->Load(KR_DOWNLOAD_DIR "/Download.dll"));
  ASSERT_EQ(GetDownloadApi(), g_pApiDownLoad) << "the binding made first is the one used";

  std::vector<char> request(40);
  Put<uint16_t>(request, 0, 0x0B05);
  memcpy(request.data() + 23, "F10-600036-ABCDE", 16);
  // Through the page frame's slot, as a chart object hands its request to its host frame.
  CKqChildFrame frame;
  CKqBaseMainFrame* host = &frame;
  host->HttpSendData(request.data(), (int)request.size(), 0, 0);

  // The result arrives as a message to a window of this thread, so the wait has to dispatch
  // messages.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return main.posted > 0; }));
  ZetDownloadResult* r = main.result;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(main.taskId, (WPARAM)r->m_dwTaskId);
  EXPECT_EQ(r->m_dwMode, 0x10000u);
  EXPECT_EQ(r->m_nKind, 1);
  ASSERT_EQ(r->m_nCount, 1);
  EXPECT_EQ(r->m_nFailed, 0);
  EXPECT_STREQ(r->m_aFile[0].m_szKey, "F10-600036-ABCDE");
  EXPECT_EQ(FileText(r->m_aFile[0].m_szPath), "F10 正文");
  const auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 1u);
  // The site entry above sets only name, address and port; the path and the command come from the
  // code under test.
  EXPECT_EQ(seen[0].target, "/info/Info.dll?ZetInfoCommand&" +
                                std::string(MakeMarkedString(request.data(), (int)request.size())));
  // Done while the library is still bound; r is not used afterwards.
  EXPECT_EQ(g_pApiDownLoad->OperatorA(r), 1);

  ReleaseDownloadApi();
  EXPECT_EQ(g_pApiDownLoad, nullptr);
  // main was declared after app and is destroyed first, so app must not keep its address.
  app.m_pMainWnd = nullptr;
}

}  // namespace
