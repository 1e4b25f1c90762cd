// The HTML view behind the browser control: pages in their charsets laid out and drawn
// (pixels checked where the page puts its colours), links clicked, events in a browser's
// order for files, missing pages, the web, cancelled and form navigations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "afxdisp.h"
#include "afxwin.h"
#include "dom/clipboard.h"
#include "dom/html_objects.h"
#include "exdisp.h"
#include "kr/display.h"
#include "kr/html_view.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/chm_builder.h"
#include "kr/test/http_server.h"
#include "kr/test/keys.h"
#include "kr/test/pdf.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/web_document.h"
#include "kr/ui_internal.h"
#include "kr/uiscript.h"
#include "kr/webpage.h"
#include "mshtmcid.h"
#include "mshtml.h"
#include "olectl.h"

namespace {

std::string Home() { return kr::ProgramFolder(); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(HtmlText, CharsetsComeFromTheAnswerThenTheMetaThenGbk) {
  struct Case {
    std::string bytes, type, charset, utf8;
  } cases[] = {
      {"\xD6\xD0\xCE\xC4", "", "GB18030", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文 in GBK
      {"\xA4\xA4\xA4\xE5", "text/html; charset=big5", "BIG5", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"<meta charset=\"utf-8\">\xE4\xB8\xAD", "", "UTF-8", "<meta charset=\"utf-8\">\xE4\xB8\xAD"},
      {"<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">\xD6\xD0", "", "GB18030",
       "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">\xE4\xB8\xAD"},
      // The answer's charset wins over the page's.
      {"<meta charset=big5>\xD6\xD0", "text/html;charset=GBK", "GB18030", "<meta charset=big5>\xE4\xB8\xAD"},
      {"\xEF\xBB\xBFok", "text/html; charset=utf-8", "UTF-8", "ok"},
      // A damaged UTF-8 byte becomes a replacement character; the rest stays.
      {"a\xFF" "b", "text/html; charset=utf-8", "UTF-8", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    std::string cs;
    EXPECT_EQ(kr::web::PageToUtf8(c.bytes, c.type, &cs), c.utf8) << c.type;
    EXPECT_EQ(cs, c.charset) << c.type;
  }
}

TEST(HtmlText, AddressesJoinByTheirKind) {
  struct Case {
    const char* base;
    const char* href;
    const char* want;
  } cases[] = {
      {"http://h:1/a/b.htm", "c.htm", "http://h:1/a/c.htm"},
      {"http://h:1/a/b.htm?x=1", "../c.png", "http://h:1/c.png"},
      {"http://h:1/a/b.htm", "/r/./s.htm", "http://h:1/r/s.htm"},
      {"http://h:1/a/", "?q=2", "http://h:1/a/?q=2"},
      {"http://h:1", "p.htm", "http://h:1/p.htm"},
      {"https://h/a/b", "//other/x", "https://other/x"},
      {"http://h/a", "#top", "#top"},
      {"/srv/f10/index.htm", "pic/k.png", "/srv/f10/pic/k.png"},
      {"/srv/f10/index.htm", "http://h/x", "http://h/x"},
      {"/srv/f10/index.htm", "zxsite:open?1", "zxsite:open?1"},
  };
  for (const auto& c : cases) EXPECT_EQ(kr::web::JoinUrl(c.base, c.href), c.want) << c.base << " + " << c.href;
}

std::vector<std::string>* g_events = nullptr;

class CPageHost : public CWnd {
 public:
  BOOL cancelNext = FALSE;
  std::string lastPost, lastHeaders;
  void Note(const std::string& s) {
    if (g_events) g_events->push_back(s);
  }
  void OnBefore(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT* post, VARIANT* headers, BOOL* cancel) {
    Note("before " + std::string(kr::afx::TextFromBstr(url->bstrVal)));
    VARIANT* p = post->vt == (VT_BYREF | VT_VARIANT) ? post->pvarVal : post;
    lastPost.clear();
    if (p->vt == (VT_ARRAY | VT_UI1) && p->parray)
      lastPost.assign(static_cast<const char*>(p->parray->pvData), p->parray->rgsabound[0].cElements);
    VARIANT* h = headers->vt == (VT_BYREF | VT_VARIANT) ? headers->pvarVal : headers;
    lastHeaders = h->vt == VT_BSTR ? std::string(kr::afx::TextFromBstr(h->bstrVal)) : std::string();
    *cancel = cancelNext;
  }
  void OnBegin() { Note("begin"); }
  void OnNavigated(LPDISPATCH, VARIANT* url) { Note("navigated " + std::string(kr::afx::TextFromBstr(url->bstrVal))); }
  void OnError(LPDISPATCH, VARIANT*, VARIANT*, VARIANT* status, BOOL*) {
    Note("error " + std::to_string(status->lVal));
  }
  void OnCommandState(long cmd, BOOL on) { Note("command " + std::to_string(cmd) + (on ? " on" : " off")); }
  void OnTitle(LPCTSTR title) { Note(std::string("title ") + title); }
  void OnStatus(LPCTSTR text) { Note(std::string("status ") + text); }
  void OnEnd() { Note("end"); }
  void OnDocument(LPDISPATCH, VARIANT*) { Note("document"); }
  // What the owner does with a new window: open it here (nothing), cancel it, or give
  // another browser.
  BOOL cancelNewWindow = FALSE;
  IDispatch* newWindow = nullptr;
  void OnNewWindow(LPDISPATCH* disp, BOOL* cancel) {
    Note("new window");
    if (newWindow) {
      newWindow->AddRef();
      *disp = newWindow;
    }
    *cancel = cancelNewWindow;
  }
  DECLARE_DYNAMIC(CPageHost)
  DECLARE_EVENTSINK_MAP()
};
IMPLEMENT_DYNAMIC(CPageHost, CWnd)
BEGIN_EVENTSINK_MAP(CPageHost, CWnd)
  ON_EVENT(CPageHost, 7, DISPID_BEFORENAVIGATE2, OnBefore,
           VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
  ON_EVENT(CPageHost, 7, DISPID_DOWNLOADBEGIN, OnBegin, VTS_NONE)
  ON_EVENT(CPageHost, 7, DISPID_NAVIGATEERROR, OnError,
           VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
  ON_EVENT(CPageHost, 7, DISPID_NAVIGATECOMPLETE2, OnNavigated, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CPageHost, 7, DISPID_COMMANDSTATECHANGE, OnCommandState, VTS_I4 VTS_BOOL)
  ON_EVENT(CPageHost, 7, DISPID_TITLECHANGE, OnTitle, VTS_BSTR)
  ON_EVENT(CPageHost, 7, DISPID_STATUSTEXTCHANGE, OnStatus, VTS_BSTR)
  ON_EVENT(CPageHost, 7, DISPID_DOWNLOADCOMPLETE, OnEnd, VTS_NONE)
  ON_EVENT(CPageHost, 7, DISPID_DOCUMENTCOMPLETE, OnDocument, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CPageHost, 7, DISPID_NEWWINDOW2, OnNewWindow, VTS_PDISPATCH VTS_PBOOL)
END_EVENTSINK_MAP()

// A small PNG: 2 x 2 pixels of pure red (written by the test's own encoder-free bytes).
std::string RedBmp(int w, int h) {
  std::string b;
  int row = w * 3 + (4 - w * 3 % 4) % 4;
  int size = 54 + row * h;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += (char)((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    b += (char)(v & 0xFF);
    b += (char)(v >> 8);
  };
  b += "BM";
  u32(size);
  u32(0);
  u32(54);
  u32(40);
  u32(w);
  u32(h);
  u16(1);
  u16(24);
  u32(0);
  u32(row * h);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b += std::string("\x00\x00\xFF", 3);
    b += std::string((size_t)(row - w * 3), '\0');
  }
  return b;
}

class HtmlViewPage : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::web::InstallHtmlView();
    g_events = &events;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 480, 360, nullptr, nullptr));
    ASSERT_TRUE(browser.CreateControl(CLSID_WebBrowser, nullptr, WS_VISIBLE, CRect(0, 0, 480, 360), &host, 7));
    IUnknown* unk = browser.GetControlUnknown();
    ASSERT_NE(unk, nullptr);
    ASSERT_EQ(unk->QueryInterface(IID_IWebBrowser2, (void**)&wb), S_OK);
  }
  void TearDown() override {
    if (wb) wb->Release();
    browser.DestroyWindow();
    host.DestroyWindow();
    g_events = nullptr;
  }
  // Navigates and waits for the page to be in (a cancelled navigation is never busy).
  HRESULT Go(const std::string& url) {
    BSTR b = kr::afx::BstrFromText(url.c_str());
    HRESULT hr = wb->Navigate(b, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(b);
    Wait();
    return hr;
  }
  bool Busy() {
    VARIANT_BOOL b = VARIANT_FALSE;
    wb->get_Busy(&b);
    return b != VARIANT_FALSE;
  }
  void Wait() { ASSERT_TRUE(kr::test::PumpUntil([&] { return !Busy(); })); }
  std::string Url() {
    BSTR b = nullptr;
    wb->get_LocationURL(&b);
    std::string s(kr::afx::TextFromBstr(b));
    SysFreeString(b);
    return s;
  }
  std::string Title() {
    BSTR b = nullptr;
    wb->get_LocationName(&b);
    std::string s(kr::afx::TextFromBstr(b));
    SysFreeString(b);
    return s;
  }
  // The window inside the control that shows the page, found as pages look for it.
  HWND Server() {
    HWND view = ::FindWindowExA(browser.m_hWnd, nullptr, "Shell DocObject View", nullptr);
    return view ? ::FindWindowExA(view, nullptr, "Internet Explorer_Server", nullptr) : nullptr;
  }
  // Paints and reads a pixel of the browser window.
  COLORREF Pixel(int x, int y) {
    browser.UpdateWindow();
    HWND top = kr::ui::TopLevelOf(browser.m_hWnd);
    POINT p{x, y};
    ::ClientToScreen(browser.m_hWnd, &p);
    RECT wr;
    ::GetWindowRect(top, &wr);
    return kr::test::SurfacePixel(top, p.x - wr.left, p.y - wr.top);
  }
  void Capture(const std::string& name) {
    browser.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    std::string dir = kr::test::CaptureDir("web");
    if (!dir.empty()) kr::display::CaptureWindow(kr::ui::TopLevelOf(browser.m_hWnd), (dir + "/" + name + ".png").c_str());
  }
  void Click(int x, int y) {
    browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Wait();
  }
  std::vector<std::string> events;
  CPageHost host;
  CWnd browser;
  IWebBrowser2* wb = nullptr;
};

// An F10 page the way the information server writes them: GBK, body colours, a table with
// its own widths and cell colours, a picture, a link.
const char kF10Page[] =
    "<html><head><title>浦发银行 公司概况</title></head>"
    "<body bgcolor=\"#FFFFE0\" text=\"#000080\" leftmargin=0 topmargin=0>"
    "<table width=\"100%\" border=\"1\" cellspacing=0 cellpadding=2 bgcolor=\"#E0E0FF\">"
    "<tr><td width=120 bgcolor=\"#00C000\" height=30>公司名称</td><td>上海浦东发展银行股份有限公司</td></tr>"
    "<tr><td>上市日期</td><td>1999-11-10</td></tr></table>"
    "<p><img src=\"k.bmp\" width=40 height=20 alt=\"K线\"> <img src=\"none.png\" alt=\"无图\"></p>"
    "<p><font color=\"#FF0000\" size=4>最新公告</font> <a href=\"second.htm\">股本结构</a></p>"
    "<script>document.title='changed'</script>"
    "</body></html>";

TEST_F(HtmlViewPage, GbkPageWithTableColoursPictureAndLink) {
  WriteFile(Home() + "k.bmp", RedBmp(4, 4));
  WriteFile(Home() + "f10.htm", kF10Page);
  WriteFile(Home() + "second.htm", "<title>股本结构</title><p id=x>总股本");
  ASSERT_EQ(Go(Home() + "f10.htm"), S_OK);
  EXPECT_EQ(Title(), "浦发银行 公司概况");  // the script does not run
  std::string text = kr::web::ShownText(browser.m_hWnd);
  EXPECT_NE(text.find("公司名称\t上海浦东发展银行股份有限公司"), std::string::npos) << text;
  EXPECT_NE(text.find("无图"), std::string::npos) << text;  // the missing picture's words
  EXPECT_EQ(text.find("changed"), std::string::npos);
  Capture("f10_page");

  // The first cell's own colour, the table's, the body's below the table.
  EXPECT_EQ(Pixel(20, 6), RGB(0x00, 0xC0, 0x00));
  EXPECT_EQ(Pixel(300, 6), RGB(0xE0, 0xE0, 0xFF));
  EXPECT_EQ(Pixel(440, 340), RGB(0xFF, 0xFF, 0xE0));
  // The picture, stretched to 40 x 20, somewhere below the table.
  int red = 0;
  for (int y = 40; y < 95; ++y)
    for (int x = 0; x < 60; ++x) red += Pixel(x, y) == RGB(255, 0, 0);
  EXPECT_GE(red, 40 * 20 - 40);
  EXPECT_LE(red, 40 * 20 + 40);

  // The link: found by walking the page for a pixel the link's text lies on.
  int lx = -1, ly = -1;
  for (int y = 60; y < 200 && lx < 0; ++y)
    for (int x = 0; x < 300 && lx < 0; ++x) {
      browser.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      if (!events.empty() && events.back().rfind("status ", 0) == 0 && events.back().size() > 7) {
        lx = x;
        ly = y;
      }
    }
  ASSERT_GE(lx, 0);
  EXPECT_EQ(events.back(), "status " + Home() + "second.htm");
  events.clear();
  Click(lx + 2, ly + 2);
  EXPECT_EQ(Url(), Home() + "second.htm");
  std::vector<std::string> want = {"before " + Home() + "second.htm",
                                   "begin",
                                   "navigated " + Home() + "second.htm",
                                   "command 1 off",
                                   "command 2 on",
                                   "title 股本结构",
                                   "end",
                                   "document"};
  EXPECT_EQ(events, want);
  EXPECT_EQ(wb->GoBack(), S_OK);
  Wait();
  EXPECT_EQ(Url(), Home() + "f10.htm");
}

TEST_F(HtmlViewPage, Big5AndUtf8PagesShowInTheCodePage) {
  struct Case {
    std::string bytes, title;
  } cases[] = {
      {"<meta charset=big5><title>\xA4\xA4\xA4\xE5</title><p>\xA4\xA4", "中文"},
      {"<meta charset=\"utf-8\"><title>\xE8\x82\xA1\xE7\xA5\xA8</title><p>x", "股票"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><title>行情</title>", "行情"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string path = Home() + "cs" + std::to_string(n++) + ".htm";
    WriteFile(path, c.bytes);
    ASSERT_EQ(Go(path), S_OK);
    EXPECT_EQ(Title(), c.title);
  }
  Capture("big5_utf8");
}

TEST_F(HtmlViewPage, LongTableScrollsAndAnchorsJump) {
  std::string page = "<title>财务</title><a href=\"#end\">到底</a><table border=1>";
  for (int i = 0; i < 200; ++i)
    page += "<tr><td>" + std::to_string(i) + "</td><td>每股收益</td><td>0." + std::to_string(i) + "</td></tr>";
  page += "</table><a name=\"end\">完</a>";
  WriteFile(Home() + "long.htm", page);
  ASSERT_EQ(Go(Home() + "long.htm"), S_OK);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ::GetScrollInfo(Server(), SB_VERT, &si);
  EXPECT_GT(si.nMax, 2000);
  EXPECT_EQ(si.nPos, 0);
  browser.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
  ::GetScrollInfo(Server(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, (int)si.nPage);
  Capture("long_table_page2");
  browser.SendMessage(WM_KEYDOWN, VK_HOME, 0);
  Click(14, 14);  // the "#end" link, top left
  ::GetScrollInfo(Server(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, si.nMax - (int)si.nPage + 1);  // as far as the page goes
  EXPECT_EQ(Url(), Home() + "long.htm");
}

// Every kind of navigation as the events it brings, in order: a file, the web, a missing
// page and file, a cancel, back and forward, a link to another window (opened here,
// cancelled, opened in the browser the owner gives), Stop while a page is on its way, a
// refresh, another scheme.
TEST_F(HtmlViewPage, EventSequencesOfEveryKindOfNavigation) {
  kr::test::LoopbackHttpServer server;
  server.Route("/page.htm", [](int fd, const kr::test::HttpRequestSeen&) {
    kr::test::LoopbackHttpServer::Send(
        fd, kr::test::LoopbackHttpServer::Reply(200, "<title>\xA4\xA4</title><p>web",
                                                "Content-Type: text/html; charset=big5\r\n"));
  });
  server.Route("/slow.htm", [&server](int fd, const kr::test::HttpRequestSeen&) {
    server.WaitForRelease();
    kr::test::LoopbackHttpServer::Send(fd, kr::test::LoopbackHttpServer::Reply(200, "<title>slow</title>"));
  });
  const std::string web = server.url() + "/page.htm", missing = server.url() + "/missing.htm",
                    slow = server.url() + "/slow.htm", one = Home() + "one.htm", two = Home() + "two.htm",
                    nowhere = Home() + "nowhere.htm", refused = "http://127.0.0.1:1/x.htm";
  WriteFile(one, "<title>一</title><p>one");
  WriteFile(two, "<title>二</title><a href=\"one.htm\" target=\"_blank\">新窗口</a>");
  CWnd other;
  ASSERT_TRUE(other.CreateControl(CLSID_WebBrowser, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), &host, 8));
  IDispatch* otherDisp = nullptr;
  ASSERT_EQ(other.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&otherDisp), S_OK);

  // What a page brings once it is in; an error comes after the download begins.
  auto in = [](const std::string& url, const std::string& title, bool forward, bool back, int error = 0) {
    std::vector<std::string> e{"begin"};
    if (error) e.push_back("error " + std::to_string(error));
    for (std::string s : {"navigated " + url, std::string("command 1 ") + (forward ? "on" : "off"),
                          std::string("command 2 ") + (back ? "on" : "off"), "title " + title, std::string("end"), std::string("document")})
      e.push_back(s);
    return e;
  };
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  auto back = [&] {
    EXPECT_EQ(wb->GoBack(), S_OK);
    Wait();
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> want;
    std::string url;  // where the view is afterwards
  } steps[] = {
      {"file", [&] { Go(one); }, with({"before " + one}, in(one, "一", false, false)), one},
      {"web", [&] { Go(web); }, with({"before " + web}, in(web, "中", false, true)), web},
      {"404", [&] { Go(missing); }, with({"before " + missing}, in(missing, missing, false, true, 404)), missing},
      // Nobody listening: no HTTP status, the Internet API's "cannot be reached".
      {"unreachable", [&] { Go(refused); },
       with({"before " + refused}, in(refused, "Cannot be shown", false, true, (int)0x800C0004)), refused},
      {"missing file", [&] { Go(nowhere); },
       with({"before " + nowhere}, in(nowhere, "Page not found", false, true, 404)), nowhere},
      {"cancel",
       [&] {
         host.cancelNext = TRUE;
         Go(web);
         host.cancelNext = FALSE;
       },
       {"before " + web}, nowhere},
      {"back", back, with({"before " + refused}, in(refused, "Cannot be shown", true, true, (int)0x800C0004)),
       refused},
      {"back again", back, with({"before " + missing}, in(missing, missing, true, true, 404)), missing},
      {"forward",
       [&] {
         EXPECT_EQ(wb->GoForward(), S_OK);
         Wait();
       },
       with({"before " + refused}, in(refused, "Cannot be shown", true, true, (int)0x800C0004)), refused},
      {"a page with a link to a new window", [&] { Go(two); }, with({"before " + two}, in(two, "二", false, true)),
       two},
      {"new window opened here", [&] { Click(14, 14); },
       with({"new window", "before " + one}, in(one, "一", false, true)), one},
      {"new window cancelled",
       [&] {
         back();
         events.clear();
         host.cancelNewWindow = TRUE;
         Click(14, 14);
         host.cancelNewWindow = FALSE;
       },
       {"new window"}, two},
      {"new window in the owner's browser",
       [&] {
         host.newWindow = otherDisp;
         Click(14, 14);
         host.newWindow = nullptr;
         IWebBrowser2* o = nullptr;
         ASSERT_EQ(otherDisp->QueryInterface(IID_IWebBrowser2, (void**)&o), S_OK);
         ASSERT_TRUE(kr::test::PumpUntil([&] {
           VARIANT_BOOL busy = VARIANT_TRUE;
           o->get_Busy(&busy);
           return !busy;
         }));
         BSTR u = nullptr;
         o->get_LocationURL(&u);
         EXPECT_EQ(std::string(kr::afx::TextFromBstr(u)), one);
         SysFreeString(u);
         o->Release();
       },
       {"new window"}, two},
      {"stop",
       [&] {
         BSTR b = kr::afx::BstrFromText(slow.c_str());
         EXPECT_EQ(wb->Navigate(b, nullptr, nullptr, nullptr, nullptr), S_OK);
         SysFreeString(b);
         READYSTATE rs = READYSTATE_COMPLETE;
         wb->get_ReadyState(&rs);
         EXPECT_TRUE(Busy());
         EXPECT_EQ(rs, READYSTATE_LOADING);
         EXPECT_EQ(wb->Stop(), S_OK);
         wb->get_ReadyState(&rs);
         EXPECT_FALSE(Busy());
         EXPECT_EQ(rs, READYSTATE_COMPLETE);
         server.Release();
       },
       {"before " + slow}, two},
      {"after a stop the next page", [&] { Go(one); }, with({"before " + one}, in(one, "一", false, true)), one},
      {"refresh",
       [&] {
         EXPECT_EQ(wb->Refresh(), S_OK);
         EXPECT_TRUE(Busy());
         Wait();
       },
       {"begin", "end"}, one},
      {"another scheme", [&] { Go("zxsite:open?600000"); }, {"before zxsite:open?600000"}, one},
  };
  for (auto& step : steps) {
    events.clear();
    step.act();
    EXPECT_EQ(events, step.want) << step.what;
    EXPECT_EQ(Url(), step.url) << step.what;
    EXPECT_FALSE(Busy()) << step.what;
  }
  otherDisp->Release();
  other.DestroyWindow();
}

}  // namespace

namespace {

// The windows the page's fields became, in the page's order.
std::vector<HWND> Fields(HWND browser) {
  std::vector<HWND> out;
  for (HWND c = ::GetWindow(browser, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  // A new window goes on top of its siblings: the first made is the last in z-order.
  return std::vector<HWND>(out.rbegin(), out.rend());
}

TEST_F(HtmlViewPage, FormsPostAndGetInThePagesCharset) {
  kr::test::LoopbackHttpServer server;
  server.Route("/echo", [](int fd, const kr::test::HttpRequestSeen& r) {
    kr::test::LoopbackHttpServer::Send(fd, kr::test::LoopbackHttpServer::Reply(200, "<title>echo</title><p>" + r.body));
  });
  const std::string page =
      "<html><head><meta charset=gbk><title>表单</title></head><body>"
      "<form method=post action=\"" + server.url() + "/echo\">代码 <input name=code value=600000 size=8>"
      "<input type=hidden name=kind value=\"F10\"><input type=checkbox name=all checked>"
      // The source's line breaks between the options are no options.
      "<select name=cat>\n  <option value=1>公司概况</option>\n  <option value=2 selected> 股本结构 </option>\n</select>"
      "<textarea name=note rows=2 cols=10>备注</textarea>"
      "<input type=submit name=go value=\"查询\"></form>"
      "<form action=\"" + server.url() + "/echo\"><input name=q><input type=submit></form></body></html>";
  WriteFile(Home() + "form.htm", page);
  ASSERT_EQ(Go(Home() + "form.htm"), S_OK);
  std::vector<HWND> f = Fields(Server());
  ASSERT_EQ(f.size(), 7u);  // the hidden field has no window
  char cls[32];
  ::GetClassNameA(f[0], cls, sizeof cls);
  EXPECT_STRCASEEQ(cls, "Edit");
  RECT r0;
  ::GetWindowRect(f[0], &r0);
  EXPECT_EQ(r0.bottom - r0.top, 20);
  Capture("form_page");
  ASSERT_EQ(::SendMessageA(f[2], CB_GETCOUNT, 0, 0), 2);
  char shown[32] = {0};
  ::GetWindowTextA(f[2], shown, sizeof shown);
  EXPECT_STREQ(shown, "股本结构");
  ::SendMessageA(f[2], CB_GETLBTEXT, 0, (LPARAM)shown);
  EXPECT_STREQ(shown, "公司概况");
  ::SetWindowTextA(f[0], "600036");
  ::SetWindowTextA(f[3], "看好");
  events.clear();
  ::SendMessageA(browser.m_hWnd, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), (LPARAM)f[4]);
  Wait();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], "before " + server.url() + "/echo");
  const std::string body = "code=600036&kind=F10&all=on&cat=2&note=%BF%B4%BA%C3&go=%B2%E9%D1%AF";
  EXPECT_EQ(host.lastPost, body);
  EXPECT_EQ(host.lastHeaders, "Content-Type: application/x-www-form-urlencoded\r\n");
  std::vector<kr::test::HttpRequestSeen> seen = server.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, body);
  EXPECT_NE(kr::web::ShownText(browser.m_hWnd).find("code=600036"), std::string::npos) << "the answer shows";

  // The second form sends a GET with its field in the query.
  ASSERT_EQ(Go(Home() + "form.htm"), S_OK);
  f = Fields(Server());
  ASSERT_EQ(f.size(), 7u);
  ::SetWindowTextA(f[5], "浦发 银行");
  events.clear();
  ::SendMessageA(browser.m_hWnd, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), (LPARAM)f[6]);
  Wait();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], "before " + server.url() + "/echo?q=%C6%D6%B7%A2+%D2%F8%D0%D0");
  EXPECT_TRUE(host.lastPost.empty());
}

}  // namespace

namespace {

std::string Clipboard() {
  std::string s;
  if (!::OpenClipboard(nullptr)) return s;
  if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(::GlobalLock(h))) s = p;
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return s;
}

// A drag selects from the character boundary nearest the press to the one nearest the
// release; copy puts it on the clipboard, select all takes the page's whole text.
TEST_F(HtmlViewPage, DraggingSelectsAndCopyAndSelectAllFillTheClipboard) {
  WriteFile(Home() + "sel.htm",
            "<body style=\"margin:8px\"><p style=\"margin:0\">ABCDEFGH</p>"
            "<table><tr><td>浦发银行<td>600000</table>");
  ASSERT_EQ(Go(Home() + "sel.htm"), S_OK);
  // Where the characters lie, measured the way the view measures them.
  HDC dc = ::CreateCompatibleDC(nullptr);
  HFONT font = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = ::SelectObject(dc, font);
  auto edge = [&](int chars) {
    SIZE sz{};
    ::GetTextExtentPoint32A(dc, "ABCDEFGH", chars, &sz);
    return 8 + (int)sz.cx;
  };
  int c = edge(2), f = edge(5), end = edge(8);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::DeleteDC(dc);

  EXPECT_EQ(wb->ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);  // nothing selected
  OLECMDF state{};
  wb->QueryStatusWB(OLECMDID_COPY, &state);
  EXPECT_EQ(state, OLECMDF_SUPPORTED);
  browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c + 1, 12));
  browser.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(f - 1, 14));
  browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(f - 1, 14));
  wb->QueryStatusWB(OLECMDID_COPY, &state);
  EXPECT_EQ(state, OLECMDF_SUPPORTED | OLECMDF_ENABLED);
  ASSERT_EQ(wb->ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);
  EXPECT_EQ(Clipboard(), "CDE");
  // The selection shows navy where it is, white paper where it is not.
  EXPECT_EQ(Pixel(c + 1, 9), RGB(0, 0, 128));
  EXPECT_EQ(Pixel(end + 4, 9), RGB(255, 255, 255));
  Capture("selection");

  // Ctrl+A and Ctrl+C as the keyboard gives them.
  {
    kr::test::HeldKeys ctrl{VK_CONTROL};
    browser.SendMessage(WM_KEYDOWN, 'A', 0);
    browser.SendMessage(WM_KEYDOWN, 'C', 0);
  }
  EXPECT_EQ(Clipboard(), "ABCDEFGH\n浦发银行\t600000");
  // A press somewhere else starts again with nothing selected.
  browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
  browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
  wb->QueryStatusWB(OLECMDID_COPY, &state);
  EXPECT_EQ(state, OLECMDF_SUPPORTED);
}

}  // namespace

namespace {

kr::web::WebDocument* DocumentOf(IWebBrowser2* wb) {
  IDispatch* d = nullptr;
  if (wb->get_Document(&d) != S_OK || !d) return nullptr;
  kr::web::WebDocument* doc = kr::web::DocumentOf(d);
  d->Release();
  return doc;
}

// The tree behind get_Document: nodes, attributes, texts, boxes where the page draws them,
// the element at a point, the selection in its texts; a change lays out and repaints.
TEST_F(HtmlViewPage, TheDocumentTreeKnowsItsBoxesAndAChangeLaysOutAgain) {
  WriteFile(Home() + "k.bmp", RedBmp(4, 4));
  WriteFile(Home() + "tree.htm",
            "<html><head><title>树</title></head><body style=\"margin:8px\">"
            "<p style=\"margin:0\">浦发 <b>银行</b></p>"
            "<table border=1 cellspacing=0><tr><td bgcolor=\"#00C000\" width=100 height=30>600000</td>"
            "<td>10.5</td></tr></table><img src=k.bmp width=40 height=20><img src=none.png alt=无图></body></html>");
  ASSERT_EQ(Go(Home() + "tree.htm"), S_OK);
  kr::web::WebDocument* doc = DocumentOf(wb);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Title(), "树");
  kr::web::Node root = doc->Root();
  EXPECT_EQ(root.Tag(), "html");
  ASSERT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(root.Child(1).Tag(), "body");
  EXPECT_EQ(root.Child(1).Parent(), root);

  std::vector<kr::web::Node> td = doc->ElementsByTag("TD");
  ASSERT_EQ(td.size(), 2u);
  EXPECT_EQ(td[0].Text(), "600000");
  EXPECT_EQ(td[0].Attribute("BGCOLOR"), "#00C000");
  EXPECT_TRUE(td[0].HasAttribute("height"));
  EXPECT_FALSE(td[0].HasAttribute("nowrap"));
  EXPECT_EQ(td[0].Attributes().size(), 3u);
  kr::web::PageRect cell = td[0].Box();
  EXPECT_GE(cell.right - cell.left, 100);
  EXPECT_GE(cell.bottom - cell.top, 30);
  int cx = (cell.left + cell.right) / 2, cy = cell.top + 4;
  EXPECT_EQ(Pixel(cx, cy), RGB(0, 0xC0, 0));
  EXPECT_EQ(doc->ElementAt(cx, cy), td[0]);

  // A paragraph's text and bold words, side by side on its line.
  kr::web::Node p = doc->ElementsByTag("p")[0];
  ASSERT_EQ(p.ChildCount(), 2);
  kr::web::Node words = p.Child(0), bold = p.Child(1);
  EXPECT_TRUE(words.IsText());
  EXPECT_EQ(words.Text(), "浦发 ");
  EXPECT_EQ(bold.Text(), "银行");
  EXPECT_EQ(words.Box().top, 8);
  EXPECT_EQ(words.Box().left, 8);
  EXPECT_GE(bold.Box().left, words.Box().right - 1);
  EXPECT_EQ(bold.Box().top, words.Box().top);
  std::vector<kr::web::Node> img = doc->ElementsByTag("img");
  ASSERT_EQ(img.size(), 2u);
  EXPECT_EQ(img[0].Box().right - img[0].Box().left, 40);
  EXPECT_EQ(img[0].Box().bottom - img[0].Box().top, 20);
  EXPECT_FALSE(img[1].Box().Empty()) << "the alternative text stands for the picture";

  // A drag over the paragraph: the selection from its first text to the end of the bold.
  browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 12));
  browser.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bold.Box().right + 5, 12));
  browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(bold.Box().right + 5, 12));
  kr::web::PageSelection sel = doc->Selection();
  EXPECT_EQ(sel.text, "浦发 银行");
  EXPECT_EQ(sel.start, words);
  EXPECT_EQ(sel.startOffset, 0);
  EXPECT_EQ(sel.end, bold.Child(0));
  EXPECT_EQ(sel.endOffset, 4);

  // Changes: a colour and a text, laid out and drawn again.
  int layouts = doc->Layouts();
  td[0].SetAttribute("bgcolor", "#FF0000");
  td[1].SetText("11.20");
  EXPECT_GT(doc->Layouts(), layouts);
  EXPECT_EQ(Pixel(cx, cy), RGB(0xFF, 0, 0));
  EXPECT_EQ(td[1].Text(), "11.20");
  EXPECT_NE(kr::web::ShownText(browser.m_hWnd).find("600000\t11.20"), std::string::npos);
  EXPECT_FALSE(td[1].Box().Empty());
  Capture("tree_changed");
}

// The page's scripting document is the view's tree: an element's HTML set through it is
// laid out and shown, and the page's elements stay readable after the page is gone.
TEST_F(HtmlViewPage, TheScriptingDocumentEditsTheTreeTheViewLaysOut) {
  WriteFile(Home() + "edit.htm", "<html><body><p>一</p><table border=1><tr><td>600000</td></tr></table></body></html>");
  ASSERT_EQ(Go(Home() + "edit.htm"), S_OK);
  IDispatch* d = nullptr;
  ASSERT_EQ(wb->get_Document(&d), S_OK);
  IHTMLDocument2* doc = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IHTMLDocument2, (void**)&doc), S_OK);
  kr::web::WebDocument* tree = kr::web::DocumentOf(d);
  d->Release();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(kr::web::DocumentOf(doc), tree);
  IHTMLDocument3* doc3 = nullptr;
  ASSERT_EQ(doc->QueryInterface(IID_IHTMLDocument3, (void**)&doc3), S_OK);
  IHTMLElementCollection* cells = nullptr;
  BSTR td = kr::afx::BstrFromText("TD");
  ASSERT_EQ(doc3->getElementsByTagName(td, &cells), S_OK);
  SysFreeString(td);
  VARIANT first, none;
  VariantInit(&first);
  VariantInit(&none);
  first.vt = VT_I4;
  first.lVal = 0;
  IDispatch* cell = nullptr;
  ASSERT_EQ(cells->item(first, none, &cell), S_OK);
  ASSERT_NE(cell, nullptr);
  IHTMLElement* e = nullptr;
  ASSERT_EQ(cell->QueryInterface(IID_IHTMLElement, (void**)&e), S_OK);
  int layouts = tree->Layouts();
  BSTR html = kr::afx::BstrFromText("<b>浦发</b>");
  ASSERT_EQ(e->put_innerHTML(html), S_OK);
  SysFreeString(html);
  EXPECT_GT(tree->Layouts(), layouts);
  EXPECT_NE(kr::web::ShownText(browser.m_hWnd).find("浦发"), std::string::npos);
  EXPECT_FALSE(tree->ElementsByTag("b")[0].Box().Empty());
  // Another page: the element still reads, laid out nowhere.
  WriteFile(Home() + "other.htm", "<p>二</p>");
  ASSERT_EQ(Go(Home() + "other.htm"), S_OK);
  BSTR out = nullptr;
  ASSERT_EQ(e->get_outerHTML(&out), S_OK);
  EXPECT_EQ(std::string(kr::afx::TextFromBstr(out)), "<TD><B>浦发</B></TD>");
  SysFreeString(out);
  e->Release();
  cell->Release();
  cells->Release();
  doc3->Release();
  doc->Release();
}

// A page read in from a stream over the one shown, while it is edited, is what the window
// paints next.
TEST_F(HtmlViewPage, APageReadFromAStreamIsShownInPlaceOfTheOldOne) {
  WriteFile(Home() + "old.htm", "<html><body style=\"margin:0\"><p>old</p></body></html>");
  ASSERT_EQ(Go(Home() + "old.htm"), S_OK);
  EXPECT_EQ(Pixel(10, 10), RGB(255, 255, 255));
  IDispatch* d = nullptr;
  ASSERT_EQ(wb->get_Document(&d), S_OK);
  IPersistStreamInit* persist = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IPersistStreamInit, (void**)&persist), S_OK);
  IHTMLDocument2* doc = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IHTMLDocument2, (void**)&doc), S_OK);
  d->Release();
  BSTR on = kr::afx::BstrFromText("On");
  doc->put_designMode(on);
  SysFreeString(on);
  doc->Release();
  const char page[] =
      "<html><body style=\"margin:0\"><div style=\"background:#000;height:50px\">new</div></body></html>";
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof page - 1);
  std::memcpy(::GlobalLock(mem), page, sizeof page - 1);
  ::GlobalUnlock(mem);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(mem, TRUE, &stream), S_OK);
  ASSERT_EQ(persist->Load(stream), S_OK);
  stream->Release();
  persist->Release();
  kr::test::PumpPending();
  EXPECT_EQ(Pixel(10, 10), RGB(0, 0, 0));
  EXPECT_NE(kr::web::ShownText(browser.m_hWnd).find("new"), std::string::npos);
}

// In design mode a click puts the caret in the text, and keys edit the tree the view
// lays out: Chinese typed as GBK bytes, Enter splits the paragraph, Backspace joins it
// again; a click on a rule chooses it whole and Delete takes it away.
TEST_F(HtmlViewPage, KeysInDesignModeEditTheTreeAtTheCaret) {
  WriteFile(Home() + "design.htm", "<body style=\"margin:0\"><p style=\"margin:0\">AB</p><hr></body>");
  ASSERT_EQ(Go(Home() + "design.htm"), S_OK);
  IDispatch* d = nullptr;
  ASSERT_EQ(wb->get_Document(&d), S_OK);
  IHTMLDocument2* doc = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IHTMLDocument2, (void**)&doc), S_OK);
  d->Release();
  BSTR on = kr::afx::BstrFromText("On");
  ASSERT_EQ(doc->put_designMode(on), S_OK);
  SysFreeString(on);
  IHTMLDocument3* doc3 = nullptr;
  ASSERT_EQ(doc->QueryInterface(IID_IHTMLDocument3, (void**)&doc3), S_OK);
  IHTMLElementCollection* bodies = nullptr;
  BSTR tag = kr::afx::BstrFromText("BODY");
  ASSERT_EQ(doc3->getElementsByTagName(tag, &bodies), S_OK);
  SysFreeString(tag);
  doc3->Release();
  VARIANT first, none;
  VariantInit(&first);
  VariantInit(&none);
  first.vt = VT_I4;
  first.lVal = 0;
  IDispatch* b = nullptr;
  ASSERT_EQ(bodies->item(first, none, &b), S_OK);
  bodies->Release();
  IHTMLElement* body = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IHTMLElement, (void**)&body), S_OK);
  b->Release();
  auto inner = [&] {
    BSTR out = nullptr;
    EXPECT_EQ(body->get_innerHTML(&out), S_OK);
    std::string s(kr::afx::TextFromBstr(out));
    SysFreeString(out);
    return s;
  };
  auto chars = [&](const std::string& gbk) {
    for (unsigned char c : gbk) browser.SendMessage(WM_CHAR, c, 0);
  };
  Click(1, 4);  // before "A"
  chars("中");  // the test is built with GBK strings: its two bytes
  EXPECT_EQ(inner(), "<P style=\"margin: 0\">中AB</P><HR>");
  chars("\r");
  EXPECT_EQ(inner(), "<P style=\"margin: 0\">中</P><P style=\"margin: 0\">AB</P><HR>");
  Capture("html_edit_caret");
  chars("\b");
  EXPECT_EQ(inner(), "<P style=\"margin: 0\">中AB</P><HR>");
  browser.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(inner(), "<P style=\"margin: 0\">中B</P><HR>");
  kr::web::WebDocument* tree = kr::web::DocumentOf(doc);
  ASSERT_NE(tree, nullptr);
  kr::web::PageRect rule = tree->ElementsByTag("hr")[0].Box();
  ASSERT_FALSE(rule.Empty());
  Click((rule.left + rule.right) / 2, (rule.top + rule.bottom) / 2);
  chars("x");  // a chosen rule is not typed over
  EXPECT_EQ(inner(), "<P style=\"margin: 0\">中B</P><HR>");
  browser.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(inner(), "<P style=\"margin: 0\">中B</P>");
  body->Release();
  doc->Release();
}

// The caret and the selection in design mode, from the mouse and the keys: a drag over
// known text selects it (drawn, and copied), a click between two characters puts the
// caret on their boundary, typing is one undo step, Ctrl+B at a caret holds for what is
// typed next, Shift+Enter breaks the line, Shift+arrows select, Ctrl+X and Ctrl+V move
// text through the clipboard, a double click takes a word.
TEST_F(HtmlViewPage, TheCaretAndTheSelectionFollowTheMouseAndTheKeys) {
  WriteFile(Home() + "caret.htm",
            "<body style=\"margin:0\"><p style=\"margin:0\">0011</p><p style=\"margin:0\">ab cd</p></body>");
  ASSERT_EQ(Go(Home() + "caret.htm"), S_OK);
  ASSERT_NE(Server(), nullptr) << "the control's windows, as pages look for them";
  IDispatch* d = nullptr;
  ASSERT_EQ(wb->get_Document(&d), S_OK);
  IHTMLDocument2* doc = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IHTMLDocument2, (void**)&doc), S_OK);
  IOleCommandTarget* commands = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IOleCommandTarget, (void**)&commands), S_OK);
  d->Release();
  BSTR on = kr::afx::BstrFromText("On");
  ASSERT_EQ(doc->put_designMode(on), S_OK);
  SysFreeString(on);
  kr::web::WebDocument* tree = kr::web::DocumentOf(doc);
  ASSERT_NE(tree, nullptr);
  auto body = [&] {
    std::string html;
    IHTMLElement* el = nullptr;
    IHTMLElementCollection* all = nullptr;
    IHTMLDocument3* doc3 = nullptr;
    doc->QueryInterface(IID_IHTMLDocument3, (void**)&doc3);
    BSTR tag = kr::afx::BstrFromText("BODY");
    doc3->getElementsByTagName(tag, &all);
    SysFreeString(tag);
    VARIANT first, none;
    VariantInit(&first);
    VariantInit(&none);
    first.vt = VT_I4;
    IDispatch* item = nullptr;
    all->item(first, none, &item);
    item->QueryInterface(IID_IHTMLElement, (void**)&el);
    BSTR out = nullptr;
    el->get_innerHTML(&out);
    html = kr::afx::TextFromBstr(out);
    SysFreeString(out);
    el->Release();
    item->Release();
    all->Release();
    doc3->Release();
    return html;
  };
  auto chars = [&](const std::string& gbk) {
    for (unsigned char c : gbk) browser.SendMessage(WM_CHAR, c, 0);
  };
  auto key = [&](UINT vk, std::initializer_list<UINT> held) {
    kr::test::HeldKeys keys(held);
    browser.SendMessage(WM_KEYDOWN, vk, 0);
  };
  auto exec = [&](DWORD cmd) { return commands->Exec(&CGID_MSHTML, cmd, 0, nullptr, nullptr); };
  const std::string p0 = "<P style=\"margin: 0\">", p1 = "</P><P style=\"margin: 0\">ab cd</P>";

  // Four digits of one width: the boundary after the second is the text's middle.
  kr::web::PageRect digits = tree->ElementsByTag("p")[0].Child(0).Box();
  ASSERT_FALSE(digits.Empty());
  int mid = (digits.left + digits.right) / 2, y = (digits.top + digits.bottom) / 2;
  browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(digits.left, y));
  browser.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(mid, y));
  browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(mid, y));
  EXPECT_NE(Pixel(digits.left + 2, y), Pixel(mid + 4, y)) << "the selection is drawn";
  Capture("html_edit_selection");
  key('C', {VK_CONTROL});
  EXPECT_EQ(Clipboard(), "00");

  Click(mid, y);
  POINT caret{};
  ASSERT_TRUE(::GetCaretPos(&caret));
  EXPECT_NEAR(caret.x, mid, 1) << "the caret between the two pairs";
  // The page's window owns the caret while it has the focus.
  EXPECT_TRUE(::HideCaret(Server()));
  ::ShowCaret(Server());
  ::SetFocus(host.m_hWnd);
  EXPECT_FALSE(::HideCaret(Server())) << "no caret without the focus";
  Click(mid, y);
  chars("xy");
  EXPECT_EQ(body(), p0 + "00xy11" + p1);
  ASSERT_EQ(exec(IDM_UNDO), S_OK);
  EXPECT_EQ(body(), p0 + "0011" + p1) << "typing is one step";
  ASSERT_EQ(exec(IDM_REDO), S_OK);
  EXPECT_EQ(body(), p0 + "00xy11" + p1);

  Click(mid, y);  // between "00" and "xy" again
  key('B', {VK_CONTROL});
  chars("中");
  EXPECT_EQ(body(), p0 + "00<STRONG>中</STRONG>xy11" + p1);
  {
    kr::test::HeldKeys shift({VK_SHIFT});
    chars("\r");
  }
  EXPECT_EQ(body(), p0 + "00<STRONG>中<BR></STRONG>xy11" + p1) << "the break is typed in bold too";
  key(VK_RIGHT, {});
  key(VK_RIGHT, {VK_SHIFT});
  key(VK_RIGHT, {VK_SHIFT});
  key('X', {VK_CONTROL});
  EXPECT_EQ(body(), p0 + "00<STRONG>中<BR></STRONG>x1" + p1);
  EXPECT_EQ(Clipboard(), "y1");
  key(VK_HOME, {});
  key('V', {VK_CONTROL});
  EXPECT_EQ(body(), p0 + "00<STRONG>中<BR></STRONG>y1x1" + p1);

  kr::web::PageRect words = tree->ElementsByTag("p")[1].Child(0).Box();
  browser.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(words.right - 2, (words.top + words.bottom) / 2));
  key('I', {VK_CONTROL});
  EXPECT_EQ(body().substr(body().find("</P>")), "</P><P style=\"margin: 0\">ab <EM>cd</EM></P>");
  commands->Release();
  doc->Release();
}

// Text put at a caret inside a word changes that word where it is laid out; the page then
// reads and lays out as the same page loaded afresh would, and so does every change the
// words cannot take in place (a space, an element, a new word).
TEST(HtmlEditInPlace, TextTypedIntoAWordLaysOutAsThePageLoadedAfresh) {
  struct Case {
    const char* paste;
    int offset;
  } cases[] = {{"x", 3}, {"中文", 0}, {"yz", 9}, {" ", 4}, {"<b>b</b>", 2}, {"q", 10}};
  const std::string page = "<html><body style=\"margin:0\"><p>abcdefghi jkl</p><p>二</p></body></html>";
  HDC dc = ::CreateCompatibleDC(nullptr);
  for (const auto& c : cases) {
    std::unique_ptr<kr::web::Engine> edited{kr::web::NewHtmlView()}, fresh{kr::web::NewHtmlView()};
    edited->Load(page, "text/html; charset=gbk", "/t/a.htm");
    edited->Layout(dc, 400);
    IUnknown* unk = edited->DocumentObject();
    IHTMLDocument2* doc = nullptr;
    unk->QueryInterface(IID_IHTMLDocument2, (void**)&doc);
    unk->Release();
    kr::web::WebDocument* tree = kr::web::DocumentOf(doc);
    kr::web::Node text = tree->ElementsByTag("p")[0].Child(0);
    tree->SetEditSelection(text, c.offset, text, c.offset);
    IHTMLSelectionObject* sel = nullptr;
    doc->get_selection(&sel);
    IDispatch* r = nullptr;
    sel->createRange(&r);
    IHTMLTxtRange* range = nullptr;
    r->QueryInterface(IID_IHTMLTxtRange, (void**)&range);
    BSTR what = kr::afx::BstrFromText(c.paste);
    ASSERT_EQ(range->pasteHTML(what), S_OK);
    SysFreeString(what);
    range->Release();
    r->Release();
    sel->Release();
    edited->Layout(dc, 400);
    // The same page as its own text says, loaded into another view.
    IHTMLDocument3* doc3 = nullptr;
    doc->QueryInterface(IID_IHTMLDocument3, (void**)&doc3);
    IHTMLElementCollection* all = nullptr;
    BSTR tag = kr::afx::BstrFromText("HTML");
    doc3->getElementsByTagName(tag, &all);
    SysFreeString(tag);
    VARIANT first, none;
    VariantInit(&first);
    VariantInit(&none);
    first.vt = VT_I4;
    IDispatch* item = nullptr;
    all->item(first, none, &item);
    IHTMLElement* root = nullptr;
    item->QueryInterface(IID_IHTMLElement, (void**)&root);
    BSTR out = nullptr;
    root->get_outerHTML(&out);
    fresh->Load(std::string(kr::afx::TextFromBstr(out)), "text/html; charset=gbk", "/t/a.htm");
    SysFreeString(out);
    fresh->Layout(dc, 400);
    IUnknown* funk = fresh->DocumentObject();
    kr::web::WebDocument* again = kr::web::DocumentOf(funk);
    EXPECT_EQ(edited->Text(), fresh->Text()) << c.paste;
    for (int p = 0; p < 2; ++p) {
      kr::web::PageRect x = tree->ElementsByTag("p")[(size_t)p].Box(), y = again->ElementsByTag("p")[(size_t)p].Box();
      EXPECT_EQ(std::vector<int>({x.left, x.top, x.right, x.bottom}), std::vector<int>({y.left, y.top, y.right, y.bottom}))
          << c.paste << " paragraph " << p;
    }
    kr::web::PageRect x = tree->ElementsByTag("p")[0].Child(0).Box(), y = again->ElementsByTag("p")[0].Child(0).Box();
    EXPECT_EQ(x.right - x.left, y.right - y.left) << c.paste << ": the first text as wide";
    funk->Release();
    root->Release();
    item->Release();
    all->Release();
    doc3->Release();
    doc->Release();
  }
  ::DeleteDC(dc);
}

// Every box of two page trees, element by element and text by text, in the page's order.
std::vector<std::vector<int>> AllBoxes(const kr::web::Node& n) {
  std::vector<std::vector<int>> out;
  kr::web::PageRect r = n.Box();
  out.push_back({r.left, r.top, r.right, r.bottom});
  for (int i = 0; i < n.ChildCount(); ++i)
    for (auto& b : AllBoxes(n.Child(i))) out.push_back(b);
  return out;
}

// Edits that are no text inside a word (a space, Enter, Backspace and Delete over a
// block's edge, a line break, formatting, a table pasted into a paragraph) lay out again
// only the blocks they changed, among their own ancestors' styles, and the page is then
// laid out box for box as the same page loaded afresh; a page style that looks at
// siblings, a picture or a change in the head make the page again whole.
TEST(HtmlEditInPlace, ChangedBlocksLayOutAsThePageLoadedAfresh) {
  using kr::web::KeyEdit;
  const std::string plain =
      "<html><head><title>t</title><style>div p { color: red } .big b { font-size: 18px }</style></head>"
      "<body style=\"margin:0\"><h1>标题</h1><div class=big style=\"font-size:20px\"><p>ab cd<b>ef</b> gh</p>"
      "<p>ij</p></div><ul><li>one</li><li>two</li></ul><table border=1><tr><td>c1 d</td><td>c2</td></tr></table>"
      "<p>kl mn</p></body></html>";
  const std::string sibling = "<html><head><style>p + p { margin-left: 30px }</style></head><body><p>ab</p><p>cd</p></body></html>";
  const std::string picture = "<html><body><p>ab<img src=\"none.gif\" alt=\"图\"> cd</p></body></html>";
  struct Case {
    const std::string* page;
    const char* tag;  // the edit's text is in the first text of the tag's n-th element
    int nth, offset;
    int edit;  // a KeyEdit, or -1 bold over the character at offset, -2 a table pasted
    const char* text;
    bool whole;  // the page is made again whole
  } cases[] = {
      {&plain, "p", 0, 2, (int)KeyEdit::kText, " ", false},
      {&plain, "p", 0, 1, (int)KeyEdit::kText, "，", false},
      {&plain, "p", 0, 2, (int)KeyEdit::kEnter, "", false},
      {&plain, "p", 1, 0, (int)KeyEdit::kBackspace, "", false},
      {&plain, "p", 0, 5, (int)KeyEdit::kLineBreak, "", false},
      {&plain, "li", 0, 3, (int)KeyEdit::kDelete, "", false},
      {&plain, "li", 1, 0, (int)KeyEdit::kEnter, "", false},
      {&plain, "td", 0, 2, (int)KeyEdit::kText, " ", false},
      {&plain, "h1", 0, 1, -1, "", false},
      {&plain, "p", 2, 2, -2, "", false},
      {&plain, "title", 0, 1, (int)KeyEdit::kText, " ", true},
      {&sibling, "p", 0, 1, (int)KeyEdit::kEnter, "", true},
      {&picture, "p", 0, 1, (int)KeyEdit::kText, " ", false},
      {&picture, "p", 0, 2, (int)KeyEdit::kEnter, "", true},
  };
  HDC dc = ::CreateCompatibleDC(nullptr);
  for (const auto& c : cases) {
    std::string what = std::string(c.tag) + " " + std::to_string(c.nth) + " edit " + std::to_string(c.edit);
    std::unique_ptr<kr::web::Engine> edited{kr::web::NewHtmlView()}, fresh{kr::web::NewHtmlView()};
    edited->Load(*c.page, "text/html; charset=gbk", "/t/a.htm");
    edited->Layout(dc, 400);
    IUnknown* unk = edited->DocumentObject();
    IHTMLDocument2* doc = nullptr;
    unk->QueryInterface(IID_IHTMLDocument2, (void**)&doc);
    unk->Release();
    kr::web::WebDocument* tree = kr::web::DocumentOf(doc);
    BSTR on = kr::afx::BstrFromText("On");
    doc->put_designMode(on);
    SysFreeString(on);
    kr::web::Node text = tree->ElementsByTag(c.tag)[(size_t)c.nth];
    while (text && !text.IsText()) text = text.Child(0);
    ASSERT_TRUE(text) << what;
    int made = tree->PagesMade();
    if (c.edit >= 0) {
      tree->SetEditSelection(text, c.offset, text, c.offset);
      ASSERT_TRUE(kr::web::EditFromKey(doc, (KeyEdit)c.edit, kr::GbkToUtf8(c.text))) << what;
    } else if (c.edit == -1) {
      tree->SetEditSelection(text, c.offset, text, c.offset + 1);
      ASSERT_EQ(kr::web::ExecPageCommand(doc, IDM_BOLD), S_OK) << what;
    } else {
      tree->SetEditSelection(text, c.offset, text, c.offset);
      ASSERT_TRUE(kr::web::dom::PutOnClipboard("<table><tr><td>t</td></tr></table>", "t"));
      ASSERT_EQ(kr::web::ExecPageCommand(doc, IDM_PASTE), S_OK) << what;
    }
    edited->Layout(dc, 400);
    EXPECT_EQ(tree->PagesMade(), made + (c.whole ? 1 : 0)) << what;
    // The same page as its own text says, loaded into another view.
    IHTMLDocument3* doc3 = nullptr;
    doc->QueryInterface(IID_IHTMLDocument3, (void**)&doc3);
    IHTMLElementCollection* all = nullptr;
    BSTR tag = kr::afx::BstrFromText("HTML");
    doc3->getElementsByTagName(tag, &all);
    SysFreeString(tag);
    VARIANT first, none;
    VariantInit(&first);
    VariantInit(&none);
    first.vt = VT_I4;
    IDispatch* item = nullptr;
    all->item(first, none, &item);
    IHTMLElement* root = nullptr;
    item->QueryInterface(IID_IHTMLElement, (void**)&root);
    BSTR out = nullptr;
    root->get_outerHTML(&out);
    std::string html(kr::afx::TextFromBstr(out));
    SysFreeString(out);
    fresh->Load(html, "text/html; charset=gbk", "/t/a.htm");
    fresh->Layout(dc, 400);
    IUnknown* funk = fresh->DocumentObject();
    kr::web::WebDocument* again = kr::web::DocumentOf(funk);
    EXPECT_EQ(edited->Text(), fresh->Text()) << what;
    EXPECT_EQ(AllBoxes(tree->Root()), AllBoxes(again->Root())) << what << ": " << html;
    // The words are the page's words: the selection and the caret find them.
    EXPECT_EQ(kr::GbkToUtf8(tree->Root().Text()), kr::GbkToUtf8(again->Root().Text())) << what;
    funk->Release();
    root->Release();
    item->Release();
    all->Release();
    doc3->Release();
    doc->Release();
  }
  ::DeleteDC(dc);
}

// A web picture comes in after the page: the page is laid out once more for it; one that
// cannot be had leaves its alternative text. The page's script changes nothing.
TEST_F(HtmlViewPage, AWebPictureThatComesLateLaysThePageOutOnceMore) {
  kr::test::LoopbackHttpServer server;
  server.Route("/late.htm", [](int fd, const kr::test::HttpRequestSeen&) {
    kr::test::LoopbackHttpServer::Send(
        fd, kr::test::LoopbackHttpServer::Reply(
                200,
                "<title>迟</title><script>document.title='changed';document.write('x')</script>"
                "<body style=\"margin:0\"><p style=\"margin:0\"><img src=\"/k.bmp\"></p><p style=\"margin:0\">下文"
                "<img src=\"/gone.bmp\" alt=\"没有\"></p>",
                "Content-Type: text/html; charset=gbk\r\n"));
  });
  server.Route("/k.bmp", [&server](int fd, const kr::test::HttpRequestSeen&) {
    server.WaitForRelease();
    kr::test::LoopbackHttpServer::Send(fd, kr::test::LoopbackHttpServer::Reply(200, RedBmp(30, 20)));
  });
  ASSERT_EQ(Go(server.url() + "/late.htm"), S_OK);
  EXPECT_EQ(Title(), "迟");
  kr::web::WebDocument* doc = DocumentOf(wb);
  ASSERT_NE(doc, nullptr);
  // The missing one first: its words come instead.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return kr::web::ShownText(browser.m_hWnd).find("没有") != std::string::npos; }));
  browser.UpdateWindow();
  std::vector<kr::web::Node> img = doc->ElementsByTag("img");
  ASSERT_EQ(img.size(), 2u);
  EXPECT_EQ(img[0].Box().bottom - img[0].Box().top, 0) << "not in yet";
  int layouts = doc->Layouts();
  server.Release();
  ASSERT_TRUE(kr::test::PumpUntil([&] { return doc->Layouts() > layouts; }));
  EXPECT_EQ(doc->Layouts(), layouts + 1);
  EXPECT_EQ(img[0].Box().right - img[0].Box().left, 30);
  EXPECT_EQ(img[0].Box().bottom - img[0].Box().top, 20);
  EXPECT_EQ(Pixel(15, 10), RGB(255, 0, 0));
  EXPECT_GE(doc->ElementsByTag("p")[1].Box().top, 20);
  EXPECT_EQ(Title(), "迟");
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd).find("changed"), std::string::npos);
  Capture("late_picture");
}

}  // namespace

namespace {

// Printing lays the page out for the paper and cuts it into pages; the window's own
// layout comes back afterwards.
TEST_F(HtmlViewPage, PrintingLaysThePageOutForThePaper) {
  std::string page = "<title>打印</title><table border=1>";
  for (int i = 0; i < 300; ++i) page += "<tr><td>" + std::to_string(i) + "</td><td>每股收益</td></tr>";
  WriteFile(Home() + "print.htm", page + "</table>");
  ASSERT_EQ(Go(Home() + "print.htm"), S_OK);
  SCROLLINFO before{sizeof before, SIF_ALL};
  ::GetScrollInfo(Server(), SB_VERT, &before);
  std::string last = kr::web::LastPrintedFile();
  ASSERT_EQ(wb->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr), S_OK);
  std::string pdf = kr::web::LastPrintedFile();
  ASSERT_NE(pdf, last);
  EXPECT_GT(kr::test::PdfPageCount(pdf), 1);
  browser.UpdateWindow();
  SCROLLINFO after{sizeof after, SIF_ALL};
  ::GetScrollInfo(Server(), SB_VERT, &after);
  EXPECT_EQ(after.nMax, before.nMax);
}

// A table's border attribute lines each of its cells; without one, or where the page's own
// styles give a cell its border, that line is not drawn.
TEST_F(HtmlViewPage, TableBordersLineTheCellsUnlessThePageSaysOtherwise) {
  WriteFile(Home() + "borders.htm",
            "<html><head><style>td.own { border: 2px solid #FF0000 }</style></head><body>"
            "<table border=1 cellspacing=0><tr><td bgcolor=\"#00C000\" width=60 height=20>a</td></tr></table>"
            "<table border=0 cellspacing=0><tr><td bgcolor=\"#00C000\" width=60 height=20>b</td></tr></table>"
            "<table border=1 cellspacing=0><tr><td class=own bgcolor=\"#00C000\" width=60 height=20>c</td></tr>"
            "</table></body></html>");
  ASSERT_EQ(Go(Home() + "borders.htm"), S_OK);
  kr::web::WebDocument* doc = DocumentOf(wb);
  ASSERT_NE(doc, nullptr);
  std::vector<kr::web::Node> td = doc->ElementsByTag("td");
  ASSERT_EQ(td.size(), 3u);
  const COLORREF green = RGB(0x00, 0xC0, 0x00);
  struct Case {
    const char* what;
    bool lined;       // the cell's first column is a line, not its colour
    COLORREF colour;  // the line's colour, when the page gives it
  } cases[] = {
      {"border=1", true, CLR_INVALID},
      {"border=0", false, CLR_INVALID},
      {"the page's own border", true, RGB(0xFF, 0, 0)},
  };
  for (size_t i = 0; i < 3; ++i) {
    kr::web::PageRect box = td[i].Box();
    const int y = (box.top + box.bottom) / 2;
    const COLORREF edge = Pixel(box.left, y), inside = Pixel(box.right - 6, y);  // right of the letter
    EXPECT_EQ(inside, green) << cases[i].what;
    EXPECT_EQ(edge != green, cases[i].lined) << cases[i].what << std::hex << " " << edge;
    if (cases[i].colour != CLR_INVALID) EXPECT_EQ(edge, cases[i].colour) << cases[i].what;
    else if (cases[i].lined) EXPECT_NE(edge, RGB(255, 255, 255)) << cases[i].what;
  }
}

// Compiled-help topics load like files, and their links stay inside the help file.
TEST_F(HtmlViewPage, CompiledHelpTopicsAndTheirLinks) {
  IDispatch* doc = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(wb->get_Document(&doc), S_OK);
  EXPECT_EQ(doc, nullptr);  // no page yet
  kr::test::ChmBuilder b;
  b.Add("/t1.htm", "<title>One</title><a href=\"sub/t2.htm\">next</a>").Add("/sub/t2.htm", "<p>two</p>");
  std::string chm = Home() + "pages.chm";
  WriteFile(chm, b.Build());
  ASSERT_EQ(Go("its:" + chm + "::/t1.htm"), S_OK);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "next");
  EXPECT_EQ(Title(), "One");
  Click(12, 12);
  EXPECT_EQ(Url(), "its:" + chm + "::/sub/t2.htm");
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "two");
  events.clear();
  ASSERT_EQ(Go("its:" + chm + "::/missing.htm"), S_OK);
  EXPECT_NE(std::find(events.begin(), events.end(), "error 404"), events.end());
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "The page cannot be found: its:" + chm + "::/missing.htm");
}

TEST_F(HtmlViewPage, PropertiesKeepTheirValues) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 42;
  BSTR name = kr::afx::BstrFromText("answer");
  EXPECT_EQ(wb->PutProperty(name, v), S_OK);
  VARIANT arg, out;
  VariantInit(&arg);
  VariantInit(&out);
  arg.vt = VT_BSTR;
  arg.bstrVal = name;
  DISPPARAMS p{&arg, nullptr, 1, 0};
  EXPECT_EQ(wb->Invoke(DISPID_GETPROPERTY, IID_IUnknown, 0, DISPATCH_METHOD, &p, &out, nullptr, nullptr), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 42);
  SysFreeString(name);

  IDispatch* app = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(wb->get_Application(&app), S_OK);
  EXPECT_EQ(app, nullptr);
  LONG left = -1;
  EXPECT_EQ(wb->put_Left(15), S_OK);
  wb->get_Left(&left);
  EXPECT_EQ(left, 15);
}

}  // namespace

namespace {

// The text size levels lay the page out in five sizes: the page grows from the smallest to
// the largest, level 2 is the page as written, a form field keeps what was typed.
TEST_F(HtmlViewPage, TextSizeLevelsLayThePageOutInTheirSizes) {
  std::string body;
  for (int i = 0; i < 12; ++i) body += "<p>浦发银行 600000 公司资料 最新公告 行业研究 个股点评 市场综述</p>";
  WriteFile(Home() + "zoom.htm", "<html><body>" + body + "<input name=q value=\"\"></body></html>");
  ASSERT_EQ(Go(Home() + "zoom.htm"), S_OK);
  auto height = [&] {
    browser.UpdateWindow();
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(Server(), SB_VERT, &si);
    return si.nMax;
  };
  const int written = height();
  HWND field = ::FindWindowExA(Server(), nullptr, "Edit", nullptr);
  ASSERT_NE(field, nullptr);
  ::SetWindowTextA(field, "600000");
  int sizes[5] = {0};
  for (int level : {0, 1, 2, 3, 4}) {
    VARIANT in;
    ::VariantInit(&in);
    in.vt = VT_I4;
    in.lVal = level;
    ASSERT_EQ(wb->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr), S_OK);
    sizes[level] = height();
    VARIANT out;
    ::VariantInit(&out);
    wb->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out);
    EXPECT_EQ(out.lVal, level);
  }
  for (int level = 1; level <= 4; ++level) EXPECT_GT(sizes[level], sizes[level - 1]) << level;
  EXPECT_EQ(sizes[2], written);
  EXPECT_GT(sizes[4], written * 13 / 10);
  HWND still = ::FindWindowExA(Server(), nullptr, "Edit", nullptr);
  ASSERT_NE(still, nullptr);
  char typed[32] = {0};
  ::GetWindowTextA(still, typed, sizeof typed);
  EXPECT_STREQ(typed, "600000");
  // The level stays with the browser for the next page.
  ASSERT_EQ(Go(Home() + "zoom.htm"), S_OK);
  EXPECT_EQ(height(), sizes[4]);
  Capture("text_size_largest");
}

}  // namespace

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saving keeps the page's bytes as they came; the name offered is the title made safe, so a
// title cannot put the file into another folder; a cancel or a folder that is not there
// writes nothing.
TEST_F(HtmlViewPage, SaveAsWritesThePageAsItCameUnderASafeName) {
  const std::string page = "<html><head><title>../..\\公告:2026</title></head><body><p>浦发银行</p></body></html>";
  WriteFile(Home() + "saveme.htm", page);
  ASSERT_EQ(Go(Home() + "saveme.htm"), S_OK);
  OLECMDF state{};
  wb->QueryStatusWB(OLECMDID_SAVEAS, &state);
  EXPECT_EQ(state, OLECMDF_SUPPORTED | OLECMDF_ENABLED);

  // The dialog offers the title as a name in the program folder; taken as offered.
  std::string offered;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      char name[MAX_PATH] = {0};
      ::GetDlgItemTextA(dlg, 0x480, name, sizeof name);
      offered = name;
      ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(wb->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);
  }
  EXPECT_EQ(offered, "_.._公告_2026.htm");
  EXPECT_EQ(ReadAll(Home() + offered), page);

  // A name typed in the dialog; a cancel; a path of the program's own.
  {
    kr::UiScript script;
    script.FilePath("typed.htm");
    EXPECT_EQ(wb->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);
  }
  EXPECT_EQ(ReadAll(Home() + "typed.htm"), page);
  {
    kr::UiScript script;
    script.FilePath("");
    EXPECT_EQ(wb->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), OLECMDERR_E_CANCELED);
  }
  VARIANT path;
  ::VariantInit(&path);
  path.vt = VT_BSTR;
  path.bstrVal = kr::afx::BstrFromText((Home() + "given.htm").c_str());
  EXPECT_EQ(wb->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DONTPROMPTUSER, &path, nullptr), S_OK);
  ::VariantClear(&path);
  EXPECT_EQ(ReadAll(Home() + "given.htm"), page);
  path.vt = VT_BSTR;
  path.bstrVal = kr::afx::BstrFromText((Home() + "no/such/folder/x.htm").c_str());
  EXPECT_NE(wb->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DONTPROMPTUSER, &path, nullptr), S_OK);
  ::VariantClear(&path);
  EXPECT_EQ(wb->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
