// The information text view on the simulator: an F10 text asked through the real page
// frame comes back from the simulator and shows in a CInfoTextCtrl signed up for answers.
// The client's HTML view end to end: the browser window the information views create
// (CKqBrowseWnd) opens a site's stock page over HTTP with its picture, follows a link by a
// click on its box and posts a form, whose answer comes back from the site's /echo.
#include <gtest/gtest.h>

#include <cstdlib>

#include <afxdisp.h>
#include <afxwin.h>
#include <exdisp.h>

#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqBase.h"
#include "client_sim_fixture.h"
#include "info/browser/KqBrowseWnd.h"
#include "info/text/InfoTextCtrl.h"
#include "server/InfoAnswers.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/http_server.h"
#include "kr/test/surface.h"
#include "kr/ui_internal.h"
#include "kr/webpage.h"

namespace {

using kr::test::HttpRequestSeen;
using kr::test::LoopbackHttpServer;

std::string Bmp(int w, int h, const char bgr[3]) {
  std::string b;
  int row = (w * 3 + 3) / 4 * 4;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += (char)((v >> (8 * i)) & 0xFF);
  };
  b += "BM";
  u32((uint32_t)(54 + row * h));
  u32(0);
  u32(54);
  u32(40);
  u32((uint32_t)w);
  u32((uint32_t)h);
  b += std::string("\x01\x00\x18\x00", 4);
  for (int i = 0; i < 6; ++i) u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.append(bgr, 3);
    b += std::string((size_t)(row - w * 3), '\0');
  }
  return b;
}

class COwner : public CWnd, public IKqBrowseOwner {
 public:
  std::vector<std::string> urls;
  std::vector<std::string> posts;
  void OnBrowseBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, const std::vector<BYTE>& post, LPCTSTR, BOOL*) override {
    urls.push_back(url);
    posts.emplace_back(post.begin(), post.end());
  }
};

TEST(ClientInfoPages, TheSitesStockPageItsPictureALinkAndAFormPost) {
  LoopbackHttpServer site;
  const char green[3] = {0, (char)0xC0, 0};
  site.Route("/stock/600000.htm", [](int fd, const HttpRequestSeen&) {
    LoopbackHttpServer::Send(
        fd, LoopbackHttpServer::Reply(200,
                                      "<html><head><title>浦发银行</title></head><body bgcolor=#FFFFFF>"
                                      "<h3>600000 浦发银行</h3><img src=\"/pic/600000.bmp\" width=60 height=30>"
                                      "<p><a href=\"finance.htm\">财务分析</a></p>"
                                      "<form method=post action=\"/echo\"><input name=code value=600000>"
                                      "<input type=submit value=\"查询\"></form></body></html>",
                                      "Content-Type: text/html; charset=gb2312\r\n"));
  });
  site.Route("/pic/600000.bmp", [green](int fd, const HttpRequestSeen&) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, Bmp(6, 3, green), "Content-Type: image/bmp\r\n"));
  });
  site.Route("/stock/finance.htm", [](int fd, const HttpRequestSeen&) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, "<title>财务分析</title><p>每股收益 0.52"));
  });
  site.Route("/echo", [](int fd, const HttpRequestSeen& r) {
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, "<title>echo</title><p>" + r.body));
  });

  CKqBrowseWnd::ResetForTests();
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "资讯", WS_POPUP | WS_VISIBLE, 0, 0, 480, 320, nullptr, nullptr));
  CKqBrowseWnd wnd;
  ASSERT_TRUE(wnd.CreateBrowser(&owner, CRect(0, 0, 480, 320)));
  IWebBrowser2* wb = nullptr;
  ASSERT_EQ(wnd.m_wndBrowser.GetControlUnknown()->QueryInterface(IID_IWebBrowser2, (void**)&wb), S_OK);
  HWND view = wnd.m_wndBrowser.m_hWnd;
  // Pages come in on the window's thread after Navigate returns.
  auto settle = [&] {
    EXPECT_TRUE(kr::test::PumpUntil([&] {
      VARIANT_BOOL busy = VARIANT_FALSE;
      wb->get_Busy(&busy);
      return !busy;
    }));
  };
  auto go = [&](const std::string& url) {
    BSTR b = kr::afx::BstrFromText(url.c_str());
    wb->Navigate(b, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(b);
    settle();
  };
  auto pixel = [&](int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(view, &p);
    RECT wr;
    ::GetWindowRect(owner.m_hWnd, &wr);
    return kr::test::SurfacePixel(owner.m_hWnd, p.x - wr.left, p.y - wr.top);
  };

  go(site.url() + "/stock/600000.htm");
  EXPECT_TRUE(owner.urls.empty()) << "the first navigation is nobody's";
  std::string text = kr::web::ShownText(view);
  EXPECT_NE(text.find("600000 浦发银行"), std::string::npos) << text;
  // The picture comes from the site after the page: the page is laid out again for it.
  int greenPixels = 0;
  auto pictureShown = [&] {
    ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    greenPixels = 0;
    for (int y = 30; y < 90; ++y)
      for (int x = 0; x < 100; ++x) greenPixels += pixel(x, y) == RGB(0, 0xC0, 0);
    return std::abs(greenPixels - 60 * 30) <= 60;
  };
  EXPECT_TRUE(kr::test::PumpUntil(pictureShown)) << greenPixels << ": the picture, stretched to its box";
  std::string dir = kr::test::CaptureDir("../integration");
  if (!dir.empty()) kr::display::CaptureWindow(owner.m_hWnd, (dir + "/client_info_page.png").c_str());

  // The link: a press and release on its words.
  int lx = -1, ly = -1;
  for (int y = 60; y < 160 && lx < 0; y += 2)
    for (int x = 0; x < 200 && lx < 0; x += 2) {
      ::SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
      size_t before = owner.urls.size();
      ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
      if (owner.urls.size() > before) {
        lx = x;
        ly = y;
      }
    }
  settle();
  ASSERT_GE(lx, 0) << "no link found on the page";
  EXPECT_EQ(owner.urls.back(), site.url() + "/stock/finance.htm");
  EXPECT_NE(kr::web::ShownText(view).find("每股收益"), std::string::npos);

  // Back to the stock page, and its form.
  EXPECT_EQ(wb->GoBack(), S_OK);
  settle();
  std::vector<HWND> fields;
  for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) fields.insert(fields.begin(), c);
  ASSERT_EQ(fields.size(), 2u);
  ::SetWindowTextA(fields[0], "600036");
  ::SendMessageA(view, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), (LPARAM)fields[1]);
  settle();
  ASSERT_FALSE(owner.posts.empty());
  EXPECT_EQ(owner.urls.back(), site.url() + "/echo");
  EXPECT_EQ(owner.posts.back(), "code=600036");
  EXPECT_NE(kr::web::ShownText(view).find("code=600036"), std::string::npos);
  std::vector<HttpRequestSeen> seen = site.Seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().method, "POST");
  EXPECT_EQ(seen.back().Header("Content-Type"), " application/x-www-form-urlencoded");

  wb->Release();
  wnd.DestroyWindow();
  owner.DestroyWindow();
  CKqBrowseWnd::ResetForTests();
  kr::web::SetEngineMaker(nullptr);
}

class QuietInfo : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

class InfoOnSimulator : public clientsim::ClientFixture<QuietInfo> {
 protected:
  InfoOnSimulator()
      : ClientFixture("InfoOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          .mainRect = CRect(0, 0, 700, 500),
                                          .frameRect = CRect(0, 0, 300, 200),
                                          .maximiseFrame = false}) {}
  qsim::Market mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(InfoOnSimulator, AnF10TextAskedThroughThePageFrameShowsInTheTextView) {
  LogIn();
  ASSERT_TRUE(kr::test::PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  const qsim::Instrument& stock = mirror.Instruments()[mirror.Markets()[0].members[1]];

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "资讯", WS_POPUP | WS_VISIBLE, 0, 0, 400, 240, nullptr, nullptr));
  auto* text = new CInfoTextCtrl;
  ASSERT_TRUE(text->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 400, 240),
                           &host, 100, nullptr));
  RegisterNotifyWindow(text);

  InfoRequestPacket req{};
  req.m_nType = 0x0503;
  req.m_cIndex = GetPacketIndex(1);
  req.m_lKey = 0;  // a text view without an owner view
  req.m_code.m_marketType = (short)stock.type;
  std::memcpy(req.m_code.m_code, stock.code.data(), std::min<size_t>(6, stock.code.size()));
  req.m_nFifty = 50;
  std::strcpy(req.m_szTitle, "公司概况");
  frame->SendData(&req, (int)sizeof req, 1, 0);
  const std::string want = qsim::F10Text(stock, "公司概况");
  auto shown = [&] {
    CString s;
    text->GetWindowText(s);
    return std::string((LPCTSTR)s);
  };
  EXPECT_TRUE(kr::test::PumpUntil([&] { return shown() == want; })) << shown() << "\n" << sim.Dump();
  EXPECT_NE(want.find(stock.name), std::string::npos);
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::string dir = kr::test::CaptureDir("../integration");
  if (!dir.empty()) kr::display::CaptureWindow(host.m_hWnd, (dir + "/client_info_text.png").c_str());

  UnregisterNotifyWindow(text);
  text->DestroyWindow();
  host.DestroyWindow();
}

// Collects the F10 index answers the client hands its notify windows.
class IndexWatcher : public CWnd {
 public:
  std::vector<std::string> titles;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == g_nNotifyMessage && l) {
      CInfoIndexArray array;
      if (OnCommInfoData(80, l, &array, nullptr)) {
        titles.clear();
        for (INT_PTR i = 0; i < array.GetSize(); ++i) {
          titles.emplace_back(array[i]->m_szTitle, strnlen(array[i]->m_szTitle, sizeof array[i]->m_szTitle));
          delete array[i];
        }
      }
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

TEST_F(InfoOnSimulator, AnF10IndexAskedThroughThePageFrameListsTheStocksCategories) {
  LogIn();
  ASSERT_TRUE(kr::test::PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  const qsim::Instrument& stock = mirror.Instruments()[mirror.Markets()[0].members[1]];
  IndexWatcher watcher;
  ASSERT_TRUE(watcher.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  RegisterNotifyWindow(&watcher);

  InfoRequestPacket req{};
  req.m_nType = 0x0502;
  req.m_cIndex = GetPacketIndex(1);
  req.m_code.m_marketType = (short)stock.type;
  std::memcpy(req.m_code.m_code, stock.code.data(), std::min<size_t>(6, stock.code.size()));
  req.m_nFifty = 50;
  std::strcpy(req.m_szUnion, "%sF10资讯路径;模拟资讯;上证;infopath.ini");
  frame->SendData(&req, (int)sizeof req, 1, 0);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return !watcher.titles.empty(); })) << sim.Dump();
  EXPECT_EQ(watcher.titles, qsim::F10Categories());

  UnregisterNotifyWindow(&watcher);
  watcher.DestroyWindow();
}

}  // namespace
