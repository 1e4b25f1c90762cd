// The web browser stand-in and the compiled-help storage: pages reduced to text, links
// resolved, events in order through event sink maps, history, printing; objects of a
// compiled-help file read through CoCreateInstance.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "afxdisp.h"
#include "afxwin.h"
#include "exdisp.h"
#include "kr/paths.h"
#include "kr/test/chm_builder.h"
#include "kr/test/pump.h"
#include "kr/webpage.h"

namespace {

std::string Home() { return kr::ProgramFolder(); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<OLECHAR> Wide(const std::string& s) {
  std::vector<OLECHAR> w(s.begin(), s.end());
  w.push_back(0);
  return w;
}

TEST(WebPage, HtmlBecomesReadableLines) {
  struct Case {
    const char* html;
    const char* text;
    std::vector<std::string> links;
    const char* title;
  } cases[] = {
      {"<html><head><title> Quotes </title><style>p{color:red}</style></head>"
       "<body><h1>Help</h1><p>First   line<br>second</p></body></html>",
       "Help\nFirst line\nsecond", {}, "Quotes"},
      {"<ul><li>one<li>two</ul><p>after", "* one\n* two\nafter", {}, ""},
      {"<table><tr><td>a</td><td>b</td></tr></table>", "a\nb", {}, ""},
      {"See <a href='t2.htm#x'>topic &amp; more</a>.", "See topic & more.", {"t2.htm#x"}, ""},
      {"<img src=x.gif alt=\"Chart\"> <img src=y.gif>", "[Chart]", {}, ""},
      {"<script>document.write('<p>no')</script>kept<!-- <p>hidden -->", "kept", {}, ""},
      {"a &lt;b&gt; &#65;&#x42; &bogus; &", "a <b> AB &bogus; &", {}, ""},
      {"cut <p unfinished", "cut", {}, ""},
  };
  for (const auto& c : cases) {
    kr::web::Page p = kr::web::ParseHtml(c.html);
    EXPECT_EQ(p.PlainText(), c.text) << c.html;
    EXPECT_EQ(p.links, c.links) << c.html;
    EXPECT_EQ(p.title, c.title) << c.html;
  }
  // A heading is bold; a link's run carries its index, and the space before it is not
  // part of it (it would be underlined).
  kr::web::Page p = kr::web::ParseHtml("<h2>Head</h2>see <a href=x>go</a>");
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_TRUE(p.lines[0].runs[0].bold);
  ASSERT_EQ(p.lines[1].runs.size(), 2u);
  EXPECT_EQ(p.lines[1].runs[0].text, "see ");
  EXPECT_EQ(p.lines[1].runs[1].text, "go");
  EXPECT_EQ(p.lines[1].runs[1].link, 0);
}

TEST(WebPage, LinksResolveAgainstTheirPage) {
  struct Case {
    const char* base;
    const char* href;
    const char* want;
  } cases[] = {
      {"its:/h/a.chm::/dir/t1.htm", "t2.htm", "its:/h/a.chm::/dir/t2.htm"},
      {"its:/h/a.chm::/dir/t1.htm", "../top.htm#part", "its:/h/a.chm::/top.htm"},
      {"its:/h/a.chm::t1.htm", "/x/y.htm", "its:/h/a.chm::/x/y.htm"},
      {"/srv/help/index.htm", "sub\\page.htm", "/srv/help/sub/page.htm"},
      {"file:///srv/help/index.htm", "./b.htm", "file:///srv/help/b.htm"},
      {"/srv/help/index.htm", "http://example.org/x", "http://example.org/x"},
      {"/srv/help/index.htm", "#top", "/srv/help/index.htm"},
  };
  for (const auto& c : cases) EXPECT_EQ(kr::web::ResolveUrl(c.base, c.href), c.want) << c.base << " + " << c.href;
}

TEST(WebPage, LongLinesWrapWithinTheWidth) {
  kr::web::Page p = kr::web::ParseHtml("<p>aaa bbb ccc ddd</p>");
  int height = 0;
  // Every character 10 pixels: "aaa " is 40; a column of 100 (92 after margins) holds two words.
  auto boxes = kr::web::Layout(p, 100, 18, [](const std::string& s, bool) { return (int)s.size() * 10; }, &height);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "aaa bbb ");
  EXPECT_EQ(boxes[1].text, "ccc ddd");
  EXPECT_GT(boxes[1].y, boxes[0].y);
}

class CompiledHelpStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = Home() + "storage.chm";
    kr::test::ChmBuilder b;
    b.Add("/#IVB", kr::test::ChmBuilder::ContextTable({{10, 0}, {20, 7}}))
        .Add("/#STRINGS", std::string("a.htm\0\0b.htm\0", 13))
        .Add("/a.htm", "<p>A</p>");
    WriteFile(path_, b.Build());
  }
  std::string path_;
};

TEST_F(CompiledHelpStorage, StreamsReadAndSeek) {
  IITStorage* its = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ITStorage, nullptr, CLSCTX_INPROC_SERVER, IID_ITStorage, (void**)&its), S_OK);
  IStorage* stg = nullptr;
  auto wpath = Wide(path_);
  ASSERT_EQ(its->StgOpenStorage(wpath.data(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg), S_OK);

  IStream* stm = nullptr;
  ASSERT_EQ(stg->OpenStream(Wide("#IVB").data(), nullptr, STGM_READ, 0, &stm), S_OK);
  unsigned char buf[32];
  ULONG got = 0;
  EXPECT_EQ(stm->Read(buf, 4, &got), S_OK);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(buf[0], 16);
  EXPECT_EQ(stm->Read(buf, sizeof buf, &got), S_FALSE);  // only the two records are left
  EXPECT_EQ(got, 16u);
  stm->Release();

  ASSERT_EQ(stg->OpenStream(Wide("#STRINGS").data(), nullptr, STGM_READ, 0, &stm), S_OK);
  LARGE_INTEGER at;
  at.QuadPart = 7;
  ULARGE_INTEGER now;
  EXPECT_EQ(stm->Seek(at, STREAM_SEEK_SET, &now), S_OK);
  EXPECT_EQ(now.QuadPart, 7u);
  EXPECT_EQ(stm->Read(buf, 6, &got), S_OK);
  EXPECT_EQ(std::string((char*)buf), "b.htm");
  stm->Release();

  EXPECT_EQ(stg->OpenStream(Wide("#TOPICS").data(), nullptr, STGM_READ, 0, &stm), STG_E_FILENOTFOUND);
  EXPECT_EQ(stm, nullptr);
  stg->Release();

  IStorage* none = nullptr;
  EXPECT_TRUE(FAILED(its->StgOpenStorage(Wide(Home() + "missing.chm").data(), nullptr, 0, nullptr, 0, &none)));
  WriteFile(Home() + "garbage.chm", "ITSF but not really");
  EXPECT_TRUE(FAILED(its->StgOpenStorage(Wide(Home() + "garbage.chm").data(), nullptr, 0, nullptr, 0, &none)));
  EXPECT_EQ(none, nullptr);
  its->Release();
}

// A container of the browser that writes down every event it is sent, in order.
std::vector<std::string>* g_events = nullptr;

class CBrowserHost : public CWnd {
 public:
  BOOL cancelNext = FALSE;
  void Note(const std::string& s) {
    if (g_events) g_events->push_back(s);
  }
  void OnBefore(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel) {
    Note("before " + std::string(kr::afx::TextFromBstr(url->bstrVal)));
    *cancel = cancelNext;
  }
  void OnBegin() { Note("begin"); }
  void OnNavigated(LPDISPATCH, VARIANT* url) { Note("navigated " + std::string(kr::afx::TextFromBstr(url->bstrVal))); }
  void OnCommandState(long cmd, BOOL on) { Note("command " + std::to_string(cmd) + (on ? " on" : " off")); }
  void OnTitle(LPCTSTR title) { Note(std::string("title ") + title); }
  void OnEnd() { Note("end"); }
  void OnDocument(LPDISPATCH, VARIANT*) { Note("document"); }
  DECLARE_DYNAMIC(CBrowserHost)
  DECLARE_EVENTSINK_MAP()
};
IMPLEMENT_DYNAMIC(CBrowserHost, CWnd)
BEGIN_EVENTSINK_MAP(CBrowserHost, CWnd)
  ON_EVENT(CBrowserHost, 7, DISPID_BEFORENAVIGATE2, OnBefore,
           VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
  ON_EVENT(CBrowserHost, 7, DISPID_DOWNLOADBEGIN, OnBegin, VTS_NONE)
  ON_EVENT(CBrowserHost, 7, DISPID_NAVIGATECOMPLETE2, OnNavigated, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CBrowserHost, 7, DISPID_COMMANDSTATECHANGE, OnCommandState, VTS_I4 VTS_BOOL)
  ON_EVENT(CBrowserHost, 7, DISPID_TITLECHANGE, OnTitle, VTS_BSTR)
  ON_EVENT(CBrowserHost, 7, DISPID_DOWNLOADCOMPLETE, OnEnd, VTS_NONE)
  ON_EVENT(CBrowserHost, 7, DISPID_DOCUMENTCOMPLETE, OnDocument, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

class WebBrowserControl : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(browser.CreateControl(CLSID_WebBrowser, nullptr, WS_VISIBLE, CRect(0, 0, 380, 260), &host, 7));
    IUnknown* unk = browser.GetControlUnknown();
    ASSERT_NE(unk, nullptr);
    ASSERT_EQ(unk->QueryInterface(IID_IWebBrowser2, (void**)&wb), S_OK);
    first = Home() + "first.htm";
    second = Home() + "second.htm";
    WriteFile(first, "<title>First</title><a href=\"second.htm\">to second</a><p>body");
    WriteFile(second, "<title>Second</title><p>the second page");
  }
  void TearDown() override {
    if (wb) wb->Release();
    browser.DestroyWindow();
    host.DestroyWindow();
    g_events = nullptr;
  }
  HRESULT Go(const std::string& url) {
    BSTR b = kr::afx::BstrFromText(url.c_str());
    HRESULT hr = wb->Navigate(b, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(b);
    return hr;
  }
  std::string Url() {
    BSTR b = nullptr;
    wb->get_LocationURL(&b);
    std::string s(kr::afx::TextFromBstr(b));
    SysFreeString(b);
    return s;
  }
  std::vector<std::string> events;
  CBrowserHost host;
  CWnd browser;
  IWebBrowser2* wb = nullptr;
  std::string first, second;
};

TEST_F(WebBrowserControl, NavigationSendsEventsInOrderAndShowsText) {
  ASSERT_EQ(Go(first), S_OK);
  std::vector<std::string> want = {"before " + first, "begin", "navigated " + first, "command 1 off", "command 2 off",
                                   "title First", "end", "document"};
  EXPECT_EQ(events, want);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "to second\nbody");
  READYSTATE rs;
  wb->get_ReadyState(&rs);
  EXPECT_EQ(rs, READYSTATE_COMPLETE);
}

TEST_F(WebBrowserControl, ClickedLinkBackAndForward) {
  ASSERT_EQ(Go(first), S_OK);
  // The link is the first line, below the 8-pixel margin.
  browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
  EXPECT_EQ(Url(), second);
  EXPECT_NE(std::find(events.begin(), events.end(), "command 2 on"), events.end());

  events.clear();
  EXPECT_EQ(wb->GoBack(), S_OK);
  EXPECT_EQ(Url(), first);
  EXPECT_NE(std::find(events.begin(), events.end(), "command 1 on"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "command 2 off"), events.end());
  EXPECT_EQ(wb->GoBack(), E_FAIL);  // nothing further back
  EXPECT_EQ(wb->GoForward(), S_OK);
  EXPECT_EQ(Url(), second);
  EXPECT_EQ(wb->GoForward(), E_FAIL);

  // A press that is let go elsewhere follows nothing.
  ASSERT_EQ(Go(first), S_OK);
  browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
  EXPECT_EQ(Url(), first);
}

TEST_F(WebBrowserControl, CancelledOrUnshowableAddresses) {
  ASSERT_EQ(Go(first), S_OK);
  host.cancelNext = TRUE;
  events.clear();
  ASSERT_EQ(Go(second), S_OK);
  EXPECT_EQ(Url(), first);  // the page stays
  EXPECT_EQ(events.size(), 1u);
  host.cancelNext = FALSE;

  struct Case {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://example.org/", "This address cannot be shown here: http://example.org/"},
      {"javascript:alert(1)", "This address cannot be shown here: javascript:alert(1)"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Go(c.url), S_OK);
    EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), c.shown);
  }
  ASSERT_EQ(Go(Home() + "nowhere.htm"), S_OK);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "The page cannot be found: " + Home() + "nowhere.htm");
}

TEST_F(WebBrowserControl, WebAddressesLoadThroughTheProgramsFetcher) {
  std::vector<std::string> asked;
  kr::web::SetHttpFetcher([&](const std::string& url, std::string* body) {
    asked.push_back(url);
    if (url.find("down") != std::string::npos) return false;
    *body = "<p>statement</p>";
    return true;
  });
  ASSERT_EQ(Go("https://h/r?a=1"), S_OK);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "statement");
  EXPECT_EQ(Url(), "https://h/r?a=1");
  ASSERT_EQ(Go("http://down/"), S_OK);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "The page cannot be loaded: http://down/");
  EXPECT_EQ(asked, (std::vector<std::string>{"https://h/r?a=1", "http://down/"}));
  kr::web::SetHttpFetcher(nullptr);
  ASSERT_EQ(Go("http://h/"), S_OK);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "This address cannot be shown here: http://h/");
}

TEST_F(WebBrowserControl, CompiledHelpTopicsAndTheirLinks) {
  kr::test::ChmBuilder b;
  b.Add("/t1.htm", "<title>One</title><a href=\"sub/t2.htm\">next</a>").Add("/sub/t2.htm", "<p>two</p>");
  std::string chm = Home() + "pages.chm";
  WriteFile(chm, b.Build());
  ASSERT_EQ(Go("its:" + chm + "::/t1.htm"), S_OK);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "next");
  browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
  EXPECT_EQ(Url(), "its:" + chm + "::/sub/t2.htm");
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "two");
  ASSERT_EQ(Go("its:" + chm + "::/missing.htm"), S_OK);
  EXPECT_EQ(kr::web::ShownText(browser.m_hWnd), "The page cannot be found: its:" + chm + "::/missing.htm");
}

TEST_F(WebBrowserControl, DocumentPrintsToAPdf) {
  IDispatch* doc = nullptr;
  EXPECT_EQ(wb->get_Document(&doc), S_OK);
  EXPECT_EQ(doc, nullptr);  // no page yet
  ASSERT_EQ(Go(first), S_OK);
  ASSERT_EQ(wb->get_Document(&doc), S_OK);
  ASSERT_NE(doc, nullptr);
  IOleCommandTarget* target = nullptr;
  ASSERT_EQ(doc->QueryInterface(IID_IOleCommandTarget, (void**)&target), S_OK);
  EXPECT_EQ(target->Exec(nullptr, OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);
  target->Release();
  doc->Release();
  std::string pdf = kr::web::LastPrintedFile();
  ASSERT_FALSE(pdf.empty());
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

TEST_F(WebBrowserControl, PropertiesKeepTheirValues) {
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

TEST(WebBrowserControlMade, OnlyForTheBrowsersClass) {
  CWnd host, ctl;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  EXPECT_FALSE(ctl.CreateControl(CLSID_ITStorage, nullptr, 0, CRect(0, 0, 10, 10), &host, 1));
  EXPECT_EQ(ctl.GetControlUnknown(), nullptr);
  EXPECT_EQ(host.GetControlUnknown(), nullptr);
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IWebBrowser2, &p),
            REGDB_E_CLASSNOTREG);
  host.DestroyWindow();
}

TEST(WindowsDirectory, IsTheProgramFolder) {
  char buf[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
  std::string want = Home();
  want.pop_back();  // no trailing separator
  EXPECT_EQ(std::string(buf, n), want);
  EXPECT_EQ(GetWindowsDirectoryA(buf, 2), want.size() + 1);
}

}  // namespace
