// The HTML views of the framework on real pages: CHtmlView's virtuals in the order the
// control's events come, a cancelled navigation, a new window opened in a second view, a
// page from the program's resources; CHtmlEditView's page made editable once in, its
// commands and states, and the host's notices after an edit and a right click.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "afxhtml.h"
#include "afxwin.h"
#include "data/html_views_res.h"
#include "kr/html_view.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/web_document.h"
#include "mshtmcid.h"
#include "mshtml.h"

namespace {

std::string Home() { return kr::ProgramFolder(); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

template <class Base>
class Recorder : public Base {
 public:
  std::vector<std::string> log;
  CHtmlView* openIn = nullptr;  // where a new window's page goes
  int updates = 0, menus = 0;
  long ambientAsked = 0;

  void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* cancel) override {
    log.push_back("before " + Name(url));
    *cancel = std::string(url).find("cancel") != std::string::npos;
  }
  void OnNavigateComplete2(LPCTSTR url) override { log.push_back("navigated " + Name(url)); }
  void OnDocumentComplete(LPCTSTR url) override { log.push_back("complete " + Name(url)); }
  void OnDownloadBegin() override { log.push_back("begin"); }
  void OnDownloadComplete() override { log.push_back("end"); }
  void OnTitleChange(LPCTSTR text) override { log.push_back(std::string("title ") + text); }
  void OnCommandStateChange(long cmd, BOOL on) override {
    log.push_back("command " + std::to_string(cmd) + (on ? " on" : " off"));
  }
  void OnNewWindow2(LPDISPATCH* ppDisp, BOOL*) override {
    log.push_back("new window");
    if (openIn) *ppDisp = openIn->GetApplication();
  }
  HRESULT OnShowContextMenu(DWORD, LPPOINT, IUnknown*, LPDISPATCH) override {
    ++menus;
    return S_OK;
  }
  HRESULT OnUpdateUI() override {
    ++updates;
    return S_OK;
  }
  BOOL OnAmbientProperty(COleControlSite*, DISPID dispid, VARIANT* pvar) override {
    ambientAsked = dispid;
    pvar->vt = VT_I4;
    pvar->lVal = 0x10;
    return TRUE;
  }
  // Members of the test, not a frame's views.
  void PostNcDestroy() override {}

 private:
  static std::string Name(const std::string& url) { return url.substr(url.find_last_of("/\\") + 1); }
};

class HtmlViews : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::web::InstallHtmlView();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 360, nullptr, nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
  template <class V>
  void Make(V& view, int x) {
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, 0, x + 320, 360), &host, 100 + x));
    ASSERT_NE(view.m_pBrowserApp, nullptr);
    ASSERT_EQ(view.m_wndBrowser.GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  }
  static void Wait(CHtmlView& v) { ASSERT_TRUE(kr::test::PumpUntil([&] { return !v.GetBusy(); })); }
  CWnd host;
};

TEST_F(HtmlViews, EventsReachTheViewsVirtualsInOrder) {
  WriteFile(Home() + "first.htm",
            "<html><head><title>First</title></head><body style=\"margin:0\">"
            "<a href=\"second.htm\" target=\"_blank\">next</a></body></html>");
  WriteFile(Home() + "second.htm", "<html><head><title>Second</title></head><body>2</body></html>");
  Recorder<CHtmlView> view, other;
  Make(view, 0);
  Make(other, 320);
  EXPECT_EQ(view.ambientAsked, DISPID_AMBIENT_DLCONTROL);
  EXPECT_EQ(view.m_lDownloadControl, 0x10);

  view.Navigate2((Home() + "first.htm").c_str());
  Wait(view);
  EXPECT_EQ(view.log, (std::vector<std::string>{"before first.htm", "begin", "navigated first.htm", "command 1 off",
                                                "command 2 off", "title First", "end", "complete first.htm"}));
  EXPECT_EQ(view.GetLocationURL(), CString((Home() + "first.htm").c_str()));
  EXPECT_EQ(view.GetLocationName(), CString("First"));
  IDispatch* doc = view.GetHtmlDocument();
  ASSERT_NE(doc, nullptr);
  IHTMLDocument2* html = nullptr;
  EXPECT_EQ(doc->QueryInterface(IID_IHTMLDocument2, (void**)&html), S_OK);
  if (html) html->Release();
  doc->Release();

  // A cancel stops the navigation at its first event; the page stays.
  view.log.clear();
  view.Navigate2((Home() + "cancel.htm").c_str());
  Wait(view);
  EXPECT_EQ(view.log, std::vector<std::string>{"before cancel.htm"});
  EXPECT_EQ(view.GetLocationName(), CString("First"));

  // A link for a new window opens in the view the first one hands back.
  view.log.clear();
  view.openIn = &other;
  view.m_wndBrowser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 6));
  view.m_wndBrowser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 6));
  Wait(other);
  EXPECT_EQ(view.log, std::vector<std::string>{"new window"});
  EXPECT_EQ(other.GetLocationName(), CString("Second"));
  EXPECT_EQ(view.GetLocationName(), CString("First"));

  // The program's own page, by its resource number.
  view.log.clear();
  ASSERT_TRUE(view.LoadFromResource(IDR_WELCOME_PAGE));
  Wait(view);
  EXPECT_EQ(view.GetLocationName(), CString("Welcome"));
  EXPECT_EQ(view.GetLocationURL().Left(6), CString("res://"));
  EXPECT_EQ(view.log.back(), "complete " + std::to_string(IDR_WELCOME_PAGE));
  EXPECT_FALSE(view.LoadFromResource(999)) << "no such resource";
  view.DestroyWindow();
  other.DestroyWindow();
}

TEST_F(HtmlViews, TheEditViewEditsItsPageAndTellsTheView) {
  WriteFile(Home() + "edit.htm", "<body style=\"margin:0\"><p style=\"margin:0\">AB</p></body>");
  Recorder<CHtmlEditView> view;
  Make(view, 0);
  EXPECT_EQ(view.QueryStatus(IDM_BOLD), 0) << "no page yet";
  view.Navigate2((Home() + "edit.htm").c_str());
  Wait(view);
  // In design mode once loaded: the commands are enabled.
  EXPECT_EQ(view.QueryStatus(IDM_BOLD), OLECMDF_SUPPORTED | OLECMDF_ENABLED);
  int before = view.updates;
  CWnd& page = view.m_wndBrowser;
  page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 4));
  page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 4));
  page.SendMessage(WM_CHAR, 'x', 0);
  EXPECT_GT(view.updates, before) << "an edit tells the view";
  // Select what is there and make it bold: the state latches inside.
  IDispatch* d = view.GetHtmlDocument();
  ASSERT_NE(d, nullptr);
  kr::web::WebDocument* tree = kr::web::DocumentOf(d);
  ASSERT_NE(tree, nullptr);
  kr::web::Node text = tree->ElementsByTag("p")[0].Child(0);
  ASSERT_TRUE(text.IsText());
  tree->SetEditSelection(text, 0, text, 3);
  EXPECT_EQ(view.ExecCommand(IDM_BOLD, OLECMDEXECOPT_DODEFAULT), S_OK);
  EXPECT_EQ(view.QueryStatus(IDM_BOLD), OLECMDF_SUPPORTED | OLECMDF_ENABLED | OLECMDF_LATCHED);
  EXPECT_EQ(tree->ElementsByTag("strong").size(), 1u);
  EXPECT_EQ(tree->ElementsByTag("strong")[0].Child(0).Text(), "xAB");
  EXPECT_EQ(view.ExecCommand(99999, OLECMDEXECOPT_DODEFAULT), OLECMDERR_E_NOTSUPPORTED);
  // The view's Copy takes the editing selection.
  view.SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE clip = ::GetClipboardData(CF_TEXT);
  EXPECT_STREQ(clip ? static_cast<const char*>(::GlobalLock(clip)) : "", "xAB");
  if (clip) ::GlobalUnlock(clip);
  ::CloseClipboard();
  // A move of the caret tells the view too.
  before = view.updates;
  page.SendMessage(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_GT(view.updates, before);
  d->Release();
  // Out of design mode the commands are off again.
  EXPECT_EQ(view.SetDesignMode(FALSE), S_OK);
  EXPECT_EQ(view.QueryStatus(IDM_BOLD) & OLECMDF_ENABLED, 0);
  // A right click asks the view, which shows no menu of the page's.
  page.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  page.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(view.menus, 1);
  view.DestroyWindow();
}

}  // namespace
