// The information text view on the simulator: an F10 text asked through the real page
// frame comes back from the simulator and shows in a CInfoTextCtrl signed up for answers.
// The quote login's information paths land in infopath.ini, and the client's own request
// builder asks the F10 index by them. The client's HTML view end to end: the browser
// window the information views create (CKqBrowseWnd) opens the simulator's web site's
// stock page with its price picture, follows a link by a click on its box and posts a
// form, whose answer comes back from the site's /echo.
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
#include "info/InfoPaths.h"
#include "server/InfoAnswers.h"
#include "web/WebSite.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/surface.h"
#include "kr/ui_internal.h"
#include "kr/webpage.h"

namespace {

// Each call appends one entry to all three vectors, so they stay the same length and back() of
// each describes the same navigation. A plain link still adds an empty post and maybe an empty
// header.
class COwner : public CWnd, public IKqBrowseOwner {
 public:
  std::vector<std::string> urls;
  std::vector<std::string> posts;
  std::vector<std::string> headers;
  void OnBrowseBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, const std::vector<BYTE>& post, LPCTSTR head,
                               BOOL*) override {
    urls.push_back(url);
    posts.emplace_back(post.begin(), post.end());
    // A null header is stored as an empty string, because building a std::string from a null
    // pointer is undefined.
    headers.emplace_back(head ? head : "");
  }
};

// Runs as one chain: open the page, click its link, go back, post its form. Each step starts from
// the page the previous one left, so their order matters.
TEST(ClientInfoPages, TheSimulatorsStockPageItsPictureALinkAndAFormPost) {
  // The simulator's own web site on a port of the test's.
  const qsim::Market market(qsim::testing::TestSettings(), qsim::testing::kTestDay);
  const qsim::WebSite site(market, std::string());
  qsim::AuthListener listener({}, [](const std::string&) {});
  std::string error;
  // Port 0 lets the system pick a free port, so the base address can only be put together after
  // Listen succeeds, from listener.Port().
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, error)) << error;
  qsim::ServeWebSite(listener, site, true);
  listener.Start();
  const std::string base = "http://127.0.0.1:" + std::to_string(listener.Port());
  const qsim::WebStock* stock = site.Stock("600000");
  ASSERT_NE(stock, nullptr);

  CKqBrowseWnd::ResetForTests();
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "资讯", WS_POPUP | WS_VISIBLE, 0, 0, 480, 320, nullptr, nullptr));
  CKqBrowseWnd wnd;
  ASSERT_TRUE(wnd.CreateBrowser(&owner, CRect(0, 0, 480, 320)));
  IWebBrowser2* wb = nullptr;
  // QueryInterface adds a reference to the browser, which the test gives back with Release before
  // it destroys the window.
  ASSERT_EQ(wnd.m_wndBrowser.GetControlUnknown()->QueryInterface(IID_IWebBrowser2, (void**)&wb), S_OK);
  HWND view = wnd.m_wndBrowser.m_hWnd;
  // Pages come in on the window's thread after Navigate returns.
  auto settle = [&] {
    // Pumps messages until the browser is no longer busy. The flag starts as false on every poll,
    // so a failed get_Busy ends the wait. A timeout is recorded as a failure but the test goes on.
    EXPECT_TRUE(kr::test::PumpUntil([&] {
      VARIANT_BOOL busy = VARIANT_FALSE;
      wb->get_Busy(&busy);
      return !busy;
    }));
  };
  auto go = [&](const std::string& url) {
    BSTR b = kr::afx::BstrFromText(url.c_str());
    wb->Navigate(b, nullptr, nullptr, nullptr, nullptr);
    // Navigate does not take over the string, so the caller frees it as soon as the call returns.
    SysFreeString(b);
    settle();
  };
  // Takes a point in the view's client area and reads it from the owner's surface: first to screen
  // coordinates, then relative to the owner window's top left corner.
  auto pixel = [&](int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(view, &p);
    RECT wr;
    ::GetWindowRect(owner.m_hWnd, &wr);
    return kr::test::SurfacePixel(owner.m_hWnd, p.x - wr.left, p.y - wr.top);
  };

  go(base + "/stock/600000.htm");
  EXPECT_TRUE(owner.urls.empty()) << "the first navigation is nobody's";
  std::string text = kr::web::ShownText(view);
  EXPECT_NE(text.find("600000 " + stock->name), std::string::npos) << text;
  // The price picture comes from the site after the page (the page is laid out again for
  // it), in its 240 x 120 box under the heading: its grey frame, the closes in red and green.
  int grey = 0, red = 0, green = 0;
  // Repaints the view at once and counts exact colours in x 0 to 299, y 20 to 199. The counters
  // live outside the lambda and restart at each poll, so after the wait they hold the last poll's
  // counts for the checks below.
  auto pictureShown = [&] {
    ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    grey = red = green = 0;
    for (int y = 20; y < 200; ++y)
      for (int x = 0; x < 300; ++x) {
        const COLORREF c = pixel(x, y);
        grey += c == RGB(0x80, 0x80, 0x80);
        red += c == RGB(0xE0, 0, 0);
        green += c == RGB(0, 0xA0, 0);
      }
    // A frame one pixel wide around 240 x 120 has 2 * 240 + 2 * 118 = 716 pixels, the corners
    // counted once. The limit is 720 - 8 = 712, which leaves four to spare.
    return grey >= 2 * (240 + 120) - 8 && red > 20 && green > 20;
  };
  EXPECT_TRUE(kr::test::PumpUntil(pictureShown)) << grey << " " << red << " " << green;
  EXPECT_GE(grey, 2 * (240 + 120) - 8) << "the picture's frame";
  // The upper limit of 760 catches grey that is not the frame, such as a second box or a filled
  // area.
  EXPECT_LT(grey, 2 * (240 + 120) + 40);
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);
  // An empty directory name means no pictures are kept; the checks run either way.
  std::string dir = kr::test::CaptureDir("../integration");
  if (!dir.empty()) kr::display::CaptureWindow(owner.m_hWnd, (dir + "/client_info_page.png").c_str());

  // The link: a press and release on its words.
  int lx = -1, ly = -1;
  // Tries every second pixel in both directions. Both loops also test lx, so the first point that
  // navigates ends the whole scan and no later click lands on the newly opened page.
  for (int y = 150; y < 260 && lx < 0; y += 2)
    for (int x = 0; x < 200 && lx < 0; x += 2) {
      ::SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
      // Counted between press and release, so only a navigation reported while the release is
      // being handled marks this point as the link.
      size_t before = owner.urls.size();
      ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
      if (owner.urls.size() > before) {
        lx = x;
        ly = y;
      }
    }
  settle();
  // Must stop the test here: without a hit, urls may be empty and back() on the next line would be
  // undefined.
  ASSERT_GE(lx, 0) << "no link found on the page";
  EXPECT_EQ(owner.urls.back(), base + "/finance/600000.htm");
  EXPECT_NE(kr::web::ShownText(view).find("每股收益"), std::string::npos);
  ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (!dir.empty()) kr::display::CaptureWindow(owner.m_hWnd, (dir + "/client_info_finance.png").c_str());

  // Back to the stock page, and its form.
  EXPECT_EQ(wb->GoBack(), S_OK);
  // The stock page has to be back before its field windows are looked up.
  settle();
  // The fields are windows of the page's own window inside the control.
  HWND page = ::FindWindowExA(::FindWindowExA(view, nullptr, "Shell DocObject View", nullptr), nullptr,
                              "Internet Explorer_Server", nullptr);
  ASSERT_NE(page, nullptr);
  std::vector<HWND> fields;
  // The walk runs from the top of the Z order down, and inserting at the front reverses it:
  // windows met as A, B end up as B, A. The text field is then fields[0] and the button fields[1].
  for (HWND c = ::GetWindow(page, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) fields.insert(fields.begin(), c);
  // Exactly two windows are required, since both are used by index below.
  ASSERT_EQ(fields.size(), 2u);
  ::SetWindowTextA(fields[0], "600036");
  ::SendMessageA(view, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), (LPARAM)fields[1]);
  settle();
  ASSERT_FALSE(owner.posts.empty());
  EXPECT_EQ(owner.urls.back(), base + "/echo");
  EXPECT_EQ(owner.posts.back(), "code=600036");
  EXPECT_EQ(owner.headers.back(), "Content-Type: application/x-www-form-urlencoded\r\n");
  const std::string echoed = kr::web::ShownText(view);
  EXPECT_NE(echoed.find("POST"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("code=600036"), std::string::npos) << echoed;
  ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (!dir.empty()) kr::display::CaptureWindow(owner.m_hWnd, (dir + "/client_info_echo.png").c_str());

  // Taken down from the inside out: the interface, the browser window, its owner, and last the
  // listener, which can answer until the browser is gone.
  wb->Release();
  wnd.DestroyWindow();
  owner.DestroyWindow();
  CKqBrowseWnd::ResetForTests();
  listener.Stop();
}

using QuietInfo = clientsim::QuietWindow;

class InfoOnSimulator : public clientsim::ClientFixture<QuietInfo> {
 protected:
  InfoOnSimulator()
      : ClientFixture("InfoOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          .mainRect = CRect(0, 0, 700, 500),
                                          .frameRect = CRect(0, 0, 300, 200),
                                          .maximiseFrame = false}) {}
  // A market built here from the test settings and day. The expected texts and stock codes come
  // from it, so it must agree with the one the simulator answers from.
  qsim::Market mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(InfoOnSimulator, AnF10TextAskedThroughThePageFrameShowsInTheTextView) {
  LogIn();
  ASSERT_TRUE(kr::test::PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  // Market members are indexes into Instruments(), not instruments themselves, hence the double
  // lookup.
  const qsim::Instrument& stock = mirror.Instruments()[mirror.Markets()[0].members[1]];

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "资讯", WS_POPUP | WS_VISIBLE, 0, 0, 400, 240, nullptr, nullptr));
  auto* text = new CInfoTextCtrl;
  ASSERT_TRUE(text->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 400, 240),
                           &host, 100, nullptr));
  // Registered before the request is sent, so the answer cannot arrive unheard; unregistered again
  // before the window is destroyed.
  RegisterNotifyWindow(text);

  InfoRequestPacket req{};
  req.m_nType = 0x0503;
  req.m_cIndex = GetPacketIndex(1);
  req.m_lKey = 0;  // a text view without an owner view
  req.m_code.m_marketType = (short)stock.type;
  // Copies at most six bytes and no terminator. The request was zeroed above, so a shorter code is
  // followed by zeros.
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
  // Waits for the whole text to match, so a partly shown answer keeps the wait going.
  EXPECT_TRUE(kr::test::PumpUntil([&] { return shown() == want; })) << shown() << "\n" << sim.Dump();
  // Makes sure the expected text names this stock, so the match above cannot pass on an empty or
  // general text.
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
      // On success the array holds pointers that this handler must delete, which it does once each
      // title is copied.
      if (OnCommInfoData(80, l, &array, nullptr)) {
        // A later answer replaces the list instead of adding to it, so a repeated answer does not
        // double the categories.
        titles.clear();
        for (INT_PTR i = 0; i < array.GetSize(); ++i) {
          // The length is bounded by the field's size, as a title may fill it without a
          // terminating zero.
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
  // Here the path's parts are written out by hand in one string; the next test lets the client's
  // own builder work out the file from infopath.ini.
  std::strcpy(req.m_szUnion, "%sF10资讯路径;模拟资讯;上证;infopath.ini");
  frame->SendData(&req, (int)sizeof req, 1, 0);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return !watcher.titles.empty(); })) << sim.Dump();
  // Compares the number and order of the categories as well as their names.
  EXPECT_EQ(watcher.titles, qsim::F10Categories());

  UnregisterNotifyWindow(&watcher);
  watcher.DestroyWindow();
}

TEST_F(InfoOnSimulator, TheLoginsInformationPathsLeadTheClientsOwnIndexRequest) {
  // The file is deleted before logging in, so the paths read below can only have been written
  // since then, not left by an earlier run.
  const CString file = CKqFilePath::GetPath(4) + "infopath.ini";
  ::DeleteFileA(file);
  LogIn();
  ASSERT_TRUE(kr::test::PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  for (const auto& [key, value] : qsim::InfoPaths()) {
    // A missing key reads as the empty default, so it shows up as a mismatch under its name.
    char got[256] = "";
    ::GetPrivateProfileStringA(qsim::kInfoProvider, key.c_str(), "", got, sizeof got, file);
    EXPECT_EQ(std::string(got), value) << key;
  }

  // The request as the information views build it: by the provider and infopath.ini.
  const qsim::Instrument& stock = mirror.Instruments()[mirror.Markets()[0].members[1]];
  IndexWatcher watcher;
  ASSERT_TRUE(watcher.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  RegisterNotifyWindow(&watcher);
  CodeInfo code{};
  code.m_marketType = (short)stock.type;
  std::memcpy(code.m_code, stock.code.data(), std::min<size_t>(6, stock.code.size()));
  short length = 0;
  // Returns a buffer the caller owns and sets length through its reference; SendData needs that
  // length, and the buffer is freed with delete[] after sending.
  char* req = GetInfoRequestData(&code, GetPacketIndex(1), length, 0x0502, "%sF10资讯路径", 0, nullptr,
                                 qsim::kInfoProvider, "", "infopath.ini");
  ASSERT_NE(req, nullptr);
  // Checks the path the builder resolved before anything is sent: code 600000 would give
  // f10/shase600000.idx.
  EXPECT_STREQ(reinterpret_cast<InfoRequestPacket*>(req)->m_szFile, ("f10/shase" + stock.code + ".idx").c_str());
  frame->SendData(req, length, 1, 0);
  delete[] req;
  EXPECT_TRUE(kr::test::PumpUntil([&] { return !watcher.titles.empty(); })) << sim.Dump();
  EXPECT_EQ(watcher.titles, qsim::F10Categories());
  UnregisterNotifyWindow(&watcher);
  watcher.DestroyWindow();
}

}  // namespace
