// Web pages inside the client on the simulator's site: a browser page browses the site
// and another origin (the same site on a second port); the identity reaches /echo only on
// the site, the client's scheme acts only from the site's pages, a closed port shows the
// local start page, and a page asking for a new window gets a background tab.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <KrAuthHelper.h>
#include <afxwin.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/Quoteboard_res.h"
#include "app/QuoteboardApp.h"
#include "app/ModuleState.h"
#include "app/page_templates.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"
#include "html/dialog/KqHtmlDlg.h"
#include "html/ietab/KqIEView.h"
#include "html/view/KqHtmlView.h"
#include "net/InitialLoad.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "html/manview/KqHtmlManView.h"
#include "info/browser/KqDialogFavHis.h"
#include "info/browser/favhis_res.h"
#include "kr/url_history_file.h"
#include "pages/views/ViewInfo.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/refused_port.h"
#include "kr/ui_testinput.h"
#include "kr/webpage.h"
#include "market/Market.h"
#include "server/AuthListener.h"
#include "web/WebSite.h"

namespace {
using kr::quote::html::SchemeAction;

// The hooks set in SetUp are lambdas without captures, so what they write and read has to live
// outside the fixture. SetUp empties this list, so counts in a test start from zero.
std::vector<SchemeAction> g_actions;
std::string g_site;

// Two listeners serve the same WebSite object, so a page from either is identical and only the
// port tells the origins apart. Any difference a test sees between siteBase and otherBase
// therefore comes from the client, which is told of the first one only.
class WebPagesOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, so the base addresses below can be built only
    // after Listen has succeeded. A failed ASSERT leaves SetUp at once, with the page not yet
    // created.
    for (auto* l : {&site, &other}) {
      std::string error;
      ASSERT_TRUE(l->Listen("127.0.0.1", 0, error)) << error;
      qsim::ServeWebSite(*l, web, true);
      l->Start();
    }
    siteBase = "http://127.0.0.1:" + std::to_string(site.Port());
    otherBase = "http://127.0.0.1:" + std::to_string(other.Port());
    g_site = "127.0.0.1:" + std::to_string(site.Port());
    // The hook fills at most max entries and returns how many it wrote. With no room it returns 0
    // and leaves the array alone; otherwise it writes the one entry, g_site, and the second
    // listener stays off the list.
    CKqIEView::TrustedSites = [](CString* out, int max) {
      if (max < 1) return 0;
      out[0] = g_site.c_str();
      return 1;
    };
    // While this is set, an action is only recorded here, so the tests can count actions and read
    // their kind and text without a running client.
    CKqIEView::SchemeActionHook = [](const SchemeAction& a) { g_actions.push_back(a); };
    g_actions.clear();
    // What the login leaves behind.
    g_authHelper.m_strLoginId = "13800000000";
    // The echo test looks for the login id, the password digest and the token letter by letter, so
    // changing one of them here means changing it there too.
    g_authHelper.m_strLoginIdMd5 = "0f2bd6ed8cf8ef39bafc3e5c6b0c47d1";
    g_authHelper.m_strPasswordMd5 = "e14fcd72fc01736928c70c08a0328de5";
    g_authHelper.m_strToken = "sim-token";
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "资讯", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0));
    // The fixture never deletes the page itself: it is a child of host, and destroying host in
    // TearDown takes the page's window with it.
    page = new CKqHtmlManView;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 420), &host, 1, nullptr));
  }
  // The window goes first, while the hooks it may call are still set. Hooks and login values are
  // static or global and would carry over into later tests in the same process; one of those
  // asserts that SchemeActionHook is null.
  void TearDown() override {
    host.DestroyWindow();
    CKqIEView::TrustedSites = nullptr;
    CKqIEView::SchemeActionHook = nullptr;
    g_authHelper.m_strLoginId.Empty();
    g_authHelper.m_strLoginIdMd5.Empty();
    g_authHelper.m_strPasswordMd5.Empty();
    g_authHelper.m_strToken.Empty();
  }
  CKqIEView* Tab() { return page->GetActiveBrowser(); }
  // The ASSERT inside Settle ends only Settle. After a timeout the failure is recorded but the
  // calling test runs on, so its next check may report an old page.
  void Go(const std::string& url) {
    page->OpenUrl(url.c_str());
    Settle();
  }
  // Tab() is asked again on each round of the pump because the active tab can still be null, or
  // change, while the address is being opened.
  void Settle() { ASSERT_TRUE(kr::test::PumpUntil([&] { return Tab() && !Tab()->GetBusy(); })); }
  std::string Shown() { return kr::web::ShownText(Tab()->m_wndBrowser.m_hWnd); }

  // The order of these members matters: web is built from market, and since members are destroyed
  // in reverse order, both listeners go before the site they serve.
  const qsim::Market market{qsim::testing::TestSettings(), qsim::testing::kTestDay};
  const qsim::WebSite web{market, std::string()};
  qsim::AuthListener site{{}, [](const std::string&) {}};
  qsim::AuthListener other{{}, [](const std::string&) {}};
  std::string siteBase, otherBase;
  CWnd host;
  CKqHtmlManView* page = nullptr;
};

// The names between dollar signs are placeholders the client fills in before the request goes out.
// The page shows the query as it arrived, so its text tells what really left the client.
const char kEcho[] = "/echo?ent=$ENTGUID$&u5=$MD5USER$&p5=$MD5PWD$&user=$USER$&token=$TOKEN$&host=$HTTPHOST$";

TEST_F(WebPagesOnSimulator, TheIdentityReachesTheSiteAndNotAnotherOrigin) {
  Go(siteBase + "/client/links.htm");
  EXPECT_EQ(std::string(Tab()->GetTitleText()), "本地模拟资讯客户端页面链接测试");
  EXPECT_NE(Shown().find("浦发银行走势"), std::string::npos) << Shown();
  // The information page shows the bar again over its browser page.
  page->ShowToolBar(1);
  EXPECT_TRUE(page->m_wndToolBar.IsWindowVisible());
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("../integration");
  // Without a capture folder the picture is skipped and the test still counts; only the checks
  // decide the result.
  if (!dir.empty()) kr::display::CaptureWindow(host.m_hWnd, (dir + "/browser_page.png").c_str());

  Go(siteBase + kEcho);
  std::string echoed = Shown();
  EXPECT_NE(echoed.find("user=13800000000"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("p5=e14fcd72fc01736928c70c08a0328de5"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("token=sim-token"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("host=" + g_site), std::string::npos) << echoed;

  // Same path and placeholders, different port. "user=&" means the placeholder was replaced by
  // nothing, the & being the start of the next parameter. The two searches for npos also rule out
  // that a value slipped in under some other parameter.
  Go(otherBase + kEcho);
  echoed = Shown();
  EXPECT_NE(echoed.find("user=&"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("p5=&"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("13800000000"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("sim-token"), std::string::npos) << echoed;
}

TEST_F(WebPagesOnSimulator, TheSchemeActsFromTheSiteOnlyAndNeverLoads) {
  Go(siteBase + "/client/links.htm");
  // The scheme address is opened from the page already shown, so that page's origin decides. The
  // location must still be links.htm afterwards, and the list holds exactly one action, an
  // instrument with text 600000.
  Go("pelion://instrument=600000");
  EXPECT_EQ(std::string(Tab()->GetLocationURL()), siteBase + "/client/links.htm");
  ASSERT_EQ(g_actions.size(), 1u);
  EXPECT_EQ(g_actions[0].kind, SchemeAction::kInstrument);
  EXPECT_EQ(std::string(g_actions[0].text), "600000");

  Go(otherBase + "/client/links.htm");
  Go("pelion://instrument=600000");
  EXPECT_EQ(std::string(Tab()->GetLocationURL()), otherBase + "/client/links.htm");
  // The count is still the one from the first half of the test: a second entry would mean that the
  // page of the other port had been obeyed.
  EXPECT_EQ(g_actions.size(), 1u) << "nothing from another origin";
}

TEST_F(WebPagesOnSimulator, AClosedPortShowsTheLocalStartPageANewWindowABackgroundTab) {
  const CString start = CKqFilePath::GetPath(4) + "default.htm";
  std::string native;
  ASSERT_TRUE(kr::ResolvePath((LPCTSTR)start, &native));
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  std::ofstream(native, std::ios::binary) << "<title>资讯首页</title><p>资讯站点暂时无法连接";
  kr::test::RefusedPort closed;
  Go("http://127.0.0.1:" + std::to_string(closed.Port()) + "/client/links.htm");
  // The start page is a second navigation that follows the failed one, so Go may return between
  // the two. Waiting for the address first and settling again makes sure that the title read below
  // belongs to default.htm.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return Tab()->GetLocationURL().Find("default.htm") >= 0; }));
  Settle();
  EXPECT_EQ(std::string(Tab()->GetTitleText()), "资讯首页");
  CString box;
  page->m_wndAddress.GetWindowText(box);
  EXPECT_EQ(std::string(box).find("default.htm"), std::string::npos) << "the start page stays out of the box";

  Go(siteBase + "/client/links.htm");
  CKqIEView* shown = Tab();
  // Command 16 switches the setting and is run only when new tabs would come to the front, so the
  // test gets background tabs whichever way the setting stood.
  if (page->IsActiveNewWnd()) page->RunTabMenuCommand(16);
  // The message returns the new tab's view as its result. It only makes the tab; loading an
  // address into it is left to the sender, as the next lines do.
  auto* made = reinterpret_cast<CKqIEView*>(page->SendMessage(CKqIEView::kNewWindow, 0, 0));
  ASSERT_NE(made, nullptr);
  made->Navigate2((siteBase + "/index.htm").c_str());
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !made->GetBusy(); }));
  // Comparing the pointer with the one taken before the message proves that loading the new page
  // did not bring its tab forward either.
  EXPECT_EQ(Tab(), shown) << "the new tab waits behind";
  EXPECT_EQ(page->GetTabCount(), 2);
}

// The client's own page templates on the simulator: the menu page (主菜单) is an HTML view
// of SelfMenu/webmenu.htm, and its links open the client's chart and report pages.
using QuietAnswers = clientsim::QuietWindow;

// Runs the whole client with its page templates, not a lone browser page. SetUp leaves it logged
// in, with start-up finished and webmenu.htm written, so a test can open pages right away.
class MenuPageOnSimulator : public clientsim::ClientFixture<QuietAnswers, CKqChildFrame, CKqControlApp> {
 protected:
  MenuPageOnSimulator() : ClientFixture("MenuPageOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    LogIn();
    // Waiting for start-up to settle and then draining the queue keeps start-up's own page work
    // from mixing with the pages a test opens.
    ASSERT_TRUE(kr::test::PumpUntil([] { return clientsim::StartUpSettled(); }));
    kr::test::PumpPending();
    // The menu page of the program folder.
    std::string native;
    ASSERT_TRUE(kr::ResolvePath((LPCTSTR)(CKqFilePath::GetPath(6) + "webmenu.htm"), &native));
    std::filesystem::create_directories(std::filesystem::path(native).parent_path());
    // The part after the question mark names the page: "17" is a page type alone, "80;7" a type
    // followed by an option. The tests navigate to the same addresses instead of clicking the
    // links.
    std::ofstream(native, std::ios::binary)
        << "<title>主菜单</title><a href=\"webmenu.htm?17\">上证指数</a> <a href=\"webmenu.htm?80;7\">分类报价</a>";
  }
  // The closing flag is global, so it is set just around the base TearDown and put back for the
  // next test. The resource handle is released last, once the base class has finished with the
  // windows.
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
};

TEST_F(MenuPageOnSimulator, TheMenuPageShowsWebmenuAndItsLinksOpenTheirPages) {
  auto* menuFrame = dynamic_cast<CFrameWnd*>(OpenPageFrame(30114, 1, nullptr, nullptr, 0));
  ASSERT_NE(menuFrame, nullptr);
  auto* menu = dynamic_cast<CKqHtmlView*>(menuFrame->GetActiveView());
  ASSERT_NE(menu, nullptr) << "the menu page's view";
  // GetBusy alone is not enough, since it can be false before loading has begun; the address shows
  // that the right page arrived.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !menu->GetBusy() && menu->GetLocationURL().Find("webmenu.htm") >= 0; }))
      << (LPCTSTR)menu->GetLocationURL() << " home " << menu->m_bHomeShown << " " << (LPCTSTR)CKqHtmlView::s_strHomeUrl;
  EXPECT_EQ(menu->m_bHomeShown, 1);
  // Read back from the view instead of built from the path, so the links and the later comparison
  // use the browser's own spelling of the address.
  const CString home = menu->GetLocationURL();
  EXPECT_NE(kr::web::ShownText(menu->m_pBrowseWnd->m_wndBrowser.m_hWnd).find("上证指数"), std::string::npos);

  // A link of the page: the shell's hook opens the quote page with the index of type 17.
  menu->Navigate2(home + "?17");
  kr::test::PumpPending();
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !menu->GetBusy(); }));
  EXPECT_EQ(menu->GetLocationURL(), home) << "the link opens a page, not the file";
  EXPECT_EQ(menu->m_pageInfo.m_nPageType, 17);
  EXPECT_EQ(std::string(menu->m_pageInfo.GetCode()), "1A0001");
  // Called with -1 the function serves here as a question for the frame in front, which after the
  // link must be the quote page's frame.
  auto* quote = dynamic_cast<CKqChildFrame*>(OpenPageFrame(-1, 0, nullptr, nullptr, 0));
  ASSERT_NE(quote, nullptr);
  ASSERT_NE(quote->GetActiveCutPageView(), nullptr);
  EXPECT_EQ(quote->GetActiveCutPageView()->CKqView::GetPageInfo()->m_nPageType, 17);

  menu->Navigate2(home + "?80;7");
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !menu->GetBusy(); }));
  EXPECT_EQ(menu->m_pageInfo.m_nPageType, 80);
  // "80;7" is split at the semicolon: 80 becomes the page type and 7 the options.
  EXPECT_EQ(menu->m_pageInfo.m_nOptions, 7);
  kr::test::PumpPending();
}

// A pelion://instrument link of a program-folder page, in the real client: the client's
// own action (no test hook) opens the instrument's chart, as the user's click does.
TEST_F(MenuPageOnSimulator, AnInstrumentLinkOpensItsChartInTheClient) {
  // A hook left over from another test would only record the action, and the wait for the chart
  // below would run out.
  ASSERT_EQ(CKqIEView::SchemeActionHook, nullptr);
  std::string native;
  ASSERT_TRUE(kr::ResolvePath((LPCTSTR)(CKqFilePath::GetPath(6) + "instrument.htm"), &native));
  std::ofstream(native, std::ios::binary) << "<title>个股</title><a href=\"pelion://instrument=600000\">浦发银行走势</a>";
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "资讯", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0));
  auto* page = new CKqHtmlManView;
  ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 420), &host, 1, nullptr));
  page->OpenUrl((LPCTSTR)(CKqFilePath::GetPath(6) + "instrument.htm"));
  CKqIEView* tab = page->GetActiveBrowser();
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !tab->GetBusy() && tab->GetLocationURL().Find("instrument.htm") >= 0; }));
  const CString from = tab->GetLocationURL();

  // True when the page in front is a CViewQuote showing 600000. A missing frame or view gives
  // false instead of a crash, so it can be polled while pages are still being opened. The class is
  // compared by its runtime name, which needs no header of the view.
  auto chartOf600000 = [&] {
    auto* front = dynamic_cast<CKqChildFrame*>(OpenPageFrame(-1, 0, nullptr, nullptr, 0));
    CViewCutPage* cut = front ? front->GetActiveCutPageView() : nullptr;
    return cut && std::string(cut->GetRuntimeClass()->m_lpszClassName) == "CViewQuote" &&
           std::string(cut->CKqView::GetPageInfo()->GetCode()) == "600000";
  };
  // Without this check a chart already open would satisfy the wait below even if the link did
  // nothing.
  ASSERT_FALSE(chartOf600000()) << "not shown before the link";
  tab->Navigate2("pelion://instrument=600000");
  ASSERT_TRUE(kr::test::PumpUntil(chartOf600000)) << "the chart of 600000";
  EXPECT_EQ(tab->GetLocationURL(), from) << "the scheme address never loads";
  host.DestroyWindow();
  kr::test::PumpPending();
}

// Command 29804 of the client opens the HTML dialog with the account form; a browser tab's
// menu as the user sees it. Both looked at.
TEST_F(MenuPageOnSimulator, TheAccountDialogOnItsCommandAndATabsMenu) {
  frame->SendMessage(WM_COMMAND, 29804, 0);
  kr::test::PumpPending();
  ASSERT_NE(g_pHtmlDlg, nullptr);
  CKqHtmlView* form = g_pHtmlDlg->m_pHtmlView;
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !form->GetBusy() && form->GetLocationURL().Right(6) == "/10045"; }));
  EXPECT_EQ(std::string(form->GetLocationName()), "添加账户");
  g_pHtmlDlg->SetWindowPos(nullptr, 0, 0, 520, 380, SWP_NOMOVE | SWP_NOZORDER);
  g_pHtmlDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("../integration");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(g_pHtmlDlg->m_hWnd, (dir + "/html_dialog_account.png").c_str()));
  // The same view pointer as before shows that the second command reused the dialog and did not
  // build a new one.
  frame->SendMessage(WM_COMMAND, 29804, 0);
  EXPECT_EQ(form, g_pHtmlDlg->m_pHtmlView) << "the one dialog shown again";
  g_pHtmlDlg->DestroyWindow();

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "资讯", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0));
  auto* page = new CKqHtmlManView;
  ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 420), &host, 1, nullptr));
  page->OpenUrl((LPCTSTR)(CKqFilePath::GetPath(6) + "webmenu.htm"));
  ASSERT_TRUE(kr::test::PumpUntil([&] { return page->GetActiveBrowser() && !page->GetActiveBrowser()->GetBusy(); }));
  CMenu menu, zoom;
  ASSERT_TRUE(page->BuildTabMenu(menu, zoom));
  kr::menu::PopupImage shown;
  // TrackExtPopupMenu returns only when the menu closes, so the hook must be in place before the
  // call and must press Escape itself. It keeps the first image and ignores later ones. It holds a
  // reference to the local shown, so it is removed right after the call.
  kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& img) {
    if (shown.menu) return;
    shown = img;
    kr::ui::testinput::PressKey(VK_ESCAPE);
  });
  TrackExtPopupMenu(page, &menu, 40, 40, 0xE81, 1);
  kr::menu::SetPopupShownHook(nullptr);
  ASSERT_NE(shown.menu, nullptr);
  EXPECT_EQ(shown.items.size(), 13u);
  // The surface only points at shown's pixels, so shown must outlive it. A row takes four bytes a
  // pixel: a menu 200 pixels wide has a stride of 800.
  kr::display::Surface out{reinterpret_cast<uint8_t*>(shown.pixels.data()), shown.width, shown.height, shown.width * 4};
  EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/browser_tab_menu.png").c_str()));
  host.DestroyWindow();
  kr::test::PumpPending();
}

// The browser page's favourites and history panel as a trader reaches it: the information
// page shows a page and then another under its tool bar; the bar's 菜单 button (enabled
// while the page's own browser tab is the frame's active view) opens the page menu, its
// "收藏与历史..." the panel; its history holds both pages, and the first chosen opens again in
// the information page.
TEST_F(MenuPageOnSimulator, TheBrowserPagesPanelOpensAVisitedPageInTheInformationPage) {
  kr::quote::html::InstallInfoPageBrowser();  // as the program's start-up does
  // Starts from an empty history, so rows found in the panel later come from this run. A store
  // that does not exist is no error here.
  std::filesystem::remove(kr::urlhistory::StorePath());
  // The installation shows the information page's tool bar.
  ::WritePrivateProfileStringA("IE", "ShowAddressBar", "1", CKqFilePath::GetTestConfig());
  const CString first = CKqFilePath::GetPath(6) + "visited.htm", second = CKqFilePath::GetPath(6) + "later.htm";
  for (const auto& [path, text] : {std::pair{first, "<title>来过的页</title><p>历史里的页"},
                                   std::pair{second, "<title>后来的页</title><p>后来的页"}}) {
    std::string native;
    ASSERT_TRUE(kr::ResolvePath((LPCTSTR)path, &native));
    std::ofstream(native, std::ios::binary) << text;
  }
  // An address for the information page, as the information tree hands it to the frame.
  auto openInInfoPage = [&](const CString& address) {
    KqCurKeyInfo key;
    key.Copy((LPCSTR)address);
    // The key lives on the stack and is passed by address; that works because SendMessage returns
    // only after the frame has handled it.
    frame->SendMessage(JW_USER_DRAGDATA, 4105, (LPARAM)&key);
  };
  CKqHtmlManView* browser = nullptr;
  // Besides answering, each call sets browser anew from the frame in front, to null when that page
  // is not in browser mode. After a successful wait, browser is thus the view that shows the named
  // page.
  auto shows = [&](const char* name) {
    CKqChildFrame* infoFrame = GetActiveChildFrame();
    CView* active = infoFrame ? infoFrame->GetActivePageView() : nullptr;
    auto* info = active ? dynamic_cast<CViewInfo*>(active->GetParent()) : nullptr;
    browser = info && info->IsBrowserMode() ? dynamic_cast<CKqHtmlManView*>(active) : nullptr;
    CKqIEView* tab = browser ? browser->GetActiveBrowser() : nullptr;
    return tab && !tab->GetBusy() && tab->GetLocationURL().Find(name) >= 0;
  };
  openInInfoPage(first);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return shows("visited.htm"); }));
  // Sent only after the first page has finished loading, so both visits can reach the history and
  // the first is no longer the one shown.
  openInInfoPage(second);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return shows("later.htm"); }));
  CExtToolControlBar& bar = browser->m_wndToolBar;
  EXPECT_TRUE(bar.IsWindowVisible()) << "the tool bar stays after the pages";

  // The trader clicked into the page: its tab is the frame's active view. The bar's idle
  // update asks the frame.
  CKqChildFrame* infoFrame = GetActiveChildFrame();
  infoFrame->SetActiveView(browser->GetActiveBrowser(), FALSE);
  // TRUE asks MFC to disable buttons for which no handler is found, so an enabled button proves
  // that the command was routed through the active view. Sending the message directly avoids
  // waiting for an idle moment.
  bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  const int menuButton = bar.CommandToIndex(CKqHtmlManView::kCmdMenu);
  ASSERT_GE(menuButton, 0);
  EXPECT_EQ(bar.GetButtonStyle(menuButton) & TBBS_DISABLED, 0u) << "菜单 is enabled";
  static std::string s_items;
  s_items.clear();
  // Stands in for the popup: it notes the texts and returns the command a user would have picked.
  // A separator has an empty text, so the three entries 返回, separator and 收藏与历史 give the double
  // bar in the string expected below.
  CKqHtmlManView::TrackMenu = [](CWnd*, CMenu* m) -> UINT {
    for (int i = 0; i < m->GetMenuItemCount(); ++i) {
      CString text;
      m->GetMenuString(i, text, MF_BYPOSITION);
      s_items += std::string(text) + "|";
    }
    return CKqHtmlManView::kCmdFavoritesDialog;
  };
  // ButtonRect's centre is used as the mouse position in the bar, so the press and release hit the
  // button wherever the layout puts it.
  const CPoint at = bar.ButtonRect(menuButton).CenterPoint();
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  CKqHtmlManView::TrackMenu = nullptr;
  EXPECT_EQ(s_items, "返回\tEsc||收藏与历史...|");
  CKqDialogFavHis* panel = g_pDialogFavHis;
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(::IsWindow(panel->m_hWnd));
  EXPECT_TRUE(panel->IsWindowVisible());

  panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FAV_HISTORY_HISTORY, BN_CLICKED),
                     (LPARAM)::GetDlgItem(panel->m_hWnd, IDC_FAV_HISTORY_HISTORY));
  CKqDirTreeCtrl& tree = panel->m_wndTree;
  std::vector<std::string> rows;
  HTREEITEM visited = nullptr;
  // Walks the top-level rows only; entries below a row would not be seen.
  for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
    rows.emplace_back(tree.GetItemText(i));
    if (rows.back() == "来过的页") visited = i;
  }
  EXPECT_NE(std::find(rows.begin(), rows.end(), "后来的页"), rows.end());
  ASSERT_NE(visited, nullptr);
  tree.SelectItem(visited);
  // Selecting the row is enough to open it. Until then later.htm is shown, so this wait can end
  // only with the chosen page.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return shows("visited.htm"); })) << "the chosen page in the information page";
  EXPECT_TRUE(browser->m_wndToolBar.IsWindowVisible());

  CWnd* main = infoFrame->GetTopLevelParent();
  main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("../integration");
  if (!dir.empty()) {
    EXPECT_TRUE(kr::display::CaptureWindow(main->m_hWnd, (dir + "/info_page_browser.png").c_str()));
    EXPECT_TRUE(kr::display::CaptureWindow(panel->m_hWnd, (dir + "/browser_fav_history.png").c_str()));
  }
  // The test ends the panel itself: window first, then the object, then the global pointer, which
  // would otherwise still point at the deleted panel when a later test or the client's shutdown
  // looks at it.
  panel->DestroyWindow();
  delete panel;
  g_pDialogFavHis = nullptr;
  kr::test::PumpPending();
}

}  // namespace
