// The login window of the real client against the simulator's authentication: empty
// fields are refused at once, a wrong password by the server while the window stays, the
// right one closes it and the client connects; the next start fills the remembered login.
#include <gtest/gtest.h>

#include <KrAuthHelper.h>

#include <filesystem>
#include <string>
#include <vector>

#include <kr/uiscript.h>

#include "app/shell_links.h"
#include "client_sim_fixture.h"
#include "dui/caption/PzDuiCaptionWindow.h"
#include "dui/controls/CommandButtonUI.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "dui/login/DuiDialogLogin.h"
#include "dui/menus/MenuControls.h"
#include "dui/menus/MenuWnd.h"
#include "frame/menus/MainMenu.h"
#include "frame/services/MarketMenus.h"
#include "MenucaseManager.h"
#include "kr/ui_testinput.h"
#include "server/AuthListener.h"
#include "wire/Frame.h"

namespace {

using clientsim::ClientFixture;
using kr::quote::dui::CDuiDialogLogin;
namespace ti = kr::ui::testinput;

using Quiet = clientsim::QuietWindow;

class LoginRoad : public ClientFixture<Quiet> {
 protected:
  LoginRoad() : ClientFixture("login", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(auth.Listen("127.0.0.1", 0, error)) << error;
    auth.Start();
    ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
    ::WritePrivateProfileStringA("Auth", "Default", "本地模拟认证", ui);
    ::WritePrivateProfileStringA("Auth", "本地模拟认证", ("127.0.0.1:" + std::to_string(auth.Port())).c_str(), ui);
    ::WritePrivateProfileStringA("Mode", "NeedAuth", "1", ui);
    ::WritePrivateProfileStringA("Login", nullptr, nullptr, ui);
    // The skins the build packed beside the programs (the test's program folder is its own).
    kr::quote::PrepareDirectUiLayer(::GetModuleHandleA(nullptr), 0, CKqFilePath::GetPath(4) + "DefualtDuiAttr.ini");
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
  }
  void TearDown() override {
    auth.Stop();
    g_authHelper.SetMsgWnd(nullptr);
    g_authHelper.m_nState = 0;
    ::WritePrivateProfileStringA("Mode", nullptr, nullptr, ui);
    ::WritePrivateProfileStringA("Auth", nullptr, nullptr, ui);
    ::WritePrivateProfileStringA("Login", nullptr, nullptr, ui);
    ClientFixture::TearDown();
  }

  static CDuiDialogLogin* LoginOf(HWND h) { return dynamic_cast<CDuiDialogLogin*>(DuiLib::CWindowWnd::FromHandle(h)); }
  static void Press(HWND h, DuiLib::CControlUI* c) {
    const RECT r = c->GetPos();
    ti::Click(ti::ClientPoint(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    kr::test::PumpPending();
  }
  static bool Logged(const std::string& part) {
    for (const std::string& l : kr::UiScript::LogLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> authLog;
  std::mutex authLock;
  qsim::AuthListener auth{{{"demo", qsim::Md5Text("demo")}}, [this](const std::string& l) {
                            std::lock_guard<std::mutex> g(authLock);
                            authLog.push_back(l);
                          }};
  CString ui;
};

TEST_F(LoginRoad, RefusalsKeepTheWindowTheRightPasswordConnectsAndIsRemembered) {
  kr::UiScript::ClearLog();
  bool closedBySuccess = false;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      CDuiDialogLogin* login = LoginOf(h);
      ASSERT_NE(login, nullptr);
      ASSERT_NE(login->m_pUserEdit, nullptr) << "the skin holds the login's controls";
      ASSERT_NE(login->m_pLoginBtn, nullptr);
      EXPECT_FALSE(login->m_pSaveCheck->IsSelected()) << "nothing remembered yet";
      char title[64] = "";
      ::GetWindowTextA(h, title, sizeof title);
      EXPECT_STREQ(title, "系统登录");
      clientsim::CaptureAsIs(h, "login_window.png");

      // Empty fields: refused on the spot, nothing asked of the server.
      Press(h, login->m_pLoginBtn);
      EXPECT_TRUE(Logged("用户名和密码不能为空"));
      EXPECT_TRUE(::IsWindow(h));

      // A wrong password: the server's refusal, the window stays for another try.
      login->m_pUserEdit->SetText("demo");
      login->m_pPassEdit->SetText("wrong");
      Press(h, login->m_pLoginBtn);
      EXPECT_TRUE(kr::test::PumpUntil([] { return Logged("用户名或密码错误"); }, 10000));
      kr::test::PumpPending();
      EXPECT_TRUE(::IsWindow(h));

      // The right one, remembered: the window closes with success.
      login->m_pPassEdit->SetText("demo");
      Press(h, login->m_pSaveCheck);
      EXPECT_TRUE(login->m_pSaveCheck->IsSelected());
      Press(h, login->m_pLoginBtn);
      closedBySuccess = kr::test::PumpUntil([&] { return !::IsWindow(h); }, 10000);
    });
    frame->SendMessage(WM_COMMAND, 30039, 0);
  }
  EXPECT_TRUE(closedBySuccess);
  {
    std::lock_guard<std::mutex> g(authLock);
    ASSERT_EQ(authLog.size(), 2u);
    EXPECT_NE(authLog[0].find("refused"), std::string::npos);
    EXPECT_NE(authLog[1].find("accepted"), std::string::npos);
  }
  // The main frame connected every server: the simulator sees the client's login.
  EXPECT_TRUE(kr::test::PumpUntil([&] { return sim.Count("login of demo accepted") > 0; }, 15000)) << sim.Dump();

  // The next start fills the fields; leaving it unanswered cancels it without ending
  // the program.
  CString user, password;
  bool ticked = false;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      CDuiDialogLogin* login = LoginOf(h);
      ASSERT_NE(login, nullptr);
      user = login->m_pUserEdit->GetText();
      password = login->m_pPassEdit->GetText();
      ticked = login->m_pSaveCheck->IsSelected();
    });
    EXPECT_EQ(CDuiDialogLogin::Run(), (UINT)IDCANCEL);
  }
  EXPECT_STREQ(user, "demo");
  EXPECT_STREQ(password, "demo");
  EXPECT_TRUE(ticked);
  char stored[300] = "";
  ::GetPrivateProfileStringA("Login", "LastPwd", "", stored, sizeof stored, ui);
  EXPECT_NE(std::string(stored).find("demo"), 0u) << "the password is stored protected";
  EXPECT_TRUE(::IsWindow(main->GetSafeHwnd()));
}

// The caption over the simulator's markets: the exchange menu lists the stored markets, the
// history strip keeps four stocks, newest first, and goes when its last tab is closed.
TEST_F(LoginRoad, TheCaptionShowsMarketsAndTheStocksOfRecentPages) {
  ASSERT_TRUE(kr::quote::CreateCaptionBar(main, CMainFrame::kCaptionBarId, 0x50002800));
  main->RecalcLayout();
  kr::test::PumpPending();
  kr::quote::dui::CPzDuiCaptionWindow* caption = kr::quote::FrameCaptionBar().GetCaptionWindow();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(kr::quote::FrameCaptionBar().GetBarHeight(), 30);
  CRect strip;
  ::GetWindowRect(caption->GetHWND(), &strip);
  CRect mainClient;
  main->GetClientRect(&mainClient);
  EXPECT_EQ(strip.Width(), mainClient.Width()) << "the caption fills its bar";
  LogIn();
  ASSERT_TRUE(kr::test::PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }, 30000))
      << sim.Dump();
  kr::test::PumpPending();
  CMenu& exchanges = kr::quote::CaptionMenuOf(kr::quote::CaptionMenu::ExchangeMarkets);
  ASSERT_GT(exchanges.GetMenuItemCount(), 0);
  const UINT firstId = exchanges.GetMenuItemID(0);
  EXPECT_GT(firstId, 501u) << "a market's command";
  // Its button shows the menu and the choice goes to the main window.
  DuiLib::CControlUI* sumrank = caption->GetManager().FindControl("mbtn_sumrank");
  ASSERT_NE(sumrank, nullptr);
  {
    kr::UiScript script;
    script.DismissMenu();
    const RECT r = sumrank->GetPos();
    ti::Click(ti::ClientPoint(caption->GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u) << "the menu was shown";
  }
  // The system menu from the menu library: "全屏显示" can be chosen and takes the frame's
  // caption and edges away, a second time gives them back.
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  ASSERT_EQ(g_ResManager.SetResFile((bin + "/Menucase.dll").c_str()), 1);
  // The window button shows the main menu's window pop-up (the main menu is built as a page
  // frame is activated), the logo button the whole main menu.
  ASSERT_EQ(kr::quote::RebuildMainMenu(), 1);
  for (const auto& press : {std::pair<const char*, std::vector<std::string>>{"mbtn_window", {"跑马灯"}},
                            {"btn_logo", {"窗口页面", "跑马灯"}}}) {
    DuiLib::CControlUI* button = caption->GetManager().FindControl(press.first);
    ASSERT_NE(button, nullptr) << press.first;
    kr::UiScript::ClearLog();
    kr::UiScript script;
    script.PopupMenuPath(press.second);
    const RECT r = button->GetPos();
    ti::Click(ti::ClientPoint(caption->GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u) << press.first << ": no menu was shown";
    bool chosen = false;
    for (const std::string& line : kr::UiScript::LogLines()) chosen |= line.find("-> 29791") != std::string::npos;
    EXPECT_TRUE(chosen) << press.first << ": 跑马灯 was not on its menu";
  }
  DuiLib::CControlUI* system = caption->GetManager().FindControl("mbtn_system");
  ASSERT_NE(system, nullptr);
  // The menu is drawn by the caption's own menu window, which holds the focus while it shows.
  for (int round = 0; round < 2; ++round) {
    const RECT r = system->GetPos();
    ti::Click(ti::ClientPoint(caption->GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    kr::test::PumpPending();
    auto* drawn = dynamic_cast<kr::quote::dui::CBaseMenuWnd*>(DuiLib::CWindowWnd::FromHandle(::GetFocus()));
    ASSERT_NE(drawn, nullptr) << round;
    const HWND menuWnd = drawn->GetHWND();
    auto* list = static_cast<DuiLib::CContainerUI*>(drawn->GetManager().FindControl("menu_list_def"));
    ASSERT_NE(list, nullptr);
    DuiLib::CControlUI* item = nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* e = static_cast<kr::quote::dui::CMenuElementUI*>(list->GetItemAt(i)->GetInterface("MenuElement"));
      if (e && e->GetItemText() == "全屏显示") item = e;
    }
    ASSERT_NE(item, nullptr);
    if (round == 0) clientsim::CaptureAsIs(menuWnd, "caption_system_menu.png");
    const RECT ir = item->GetPos();
    ti::Click(ti::ClientPoint(menuWnd, (ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2));
    kr::test::PumpPending();
    EXPECT_FALSE(::IsWindow(menuWnd));
    EXPECT_EQ((main->GetStyle() & WS_CAPTION) == 0, round == 0) << round;
  }
  g_ResManager.ReleaseResHandle();
  // A double click on the caption's free space maximises or restores the frame, one on a
  // button does neither.
  DuiLib::CControlUI* klineOption = caption->GetManager().FindControl("技术分析");
  DuiLib::CControlUI* trade = caption->GetManager().FindControl("btn_trade");
  ASSERT_NE(klineOption, nullptr);
  ASSERT_NE(trade, nullptr);
  // Just left of the page options, wherever the caption's width put them.
  auto freeSpace = [&] {
    const RECT optionRect = caption->GetManager().FindControl("股票分时")->GetPos();
    return POINT{optionRect.left - 3, (optionRect.top + optionRect.bottom) / 2};
  };
  POINT free = freeSpace();
  ASSERT_NE(caption->GetManager().FindControl(free), nullptr);
  ASSERT_STREQ(caption->GetManager().FindControl(free)->GetClass(), "ControlUI") << "free space left of the options";
  const bool zoomed = ::IsZoomed(main->m_hWnd) != FALSE;
  ::SendMessageA(caption->GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(free.x, free.y));
  kr::test::PumpPending();
  EXPECT_NE(::IsZoomed(main->m_hWnd) != FALSE, zoomed);
  const RECT tr = trade->GetPos();
  ::SendMessageA(caption->GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM((tr.left + tr.right) / 2, 15));
  kr::test::PumpPending();
  EXPECT_NE(::IsZoomed(main->m_hWnd) != FALSE, zoomed) << "a button keeps its double click";
  free = freeSpace();
  ASSERT_STREQ(caption->GetManager().FindControl(free)->GetClass(), "ControlUI") << "free space in the new width";
  ::SendMessageA(caption->GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(free.x, free.y));
  kr::test::PumpPending();
  EXPECT_EQ(::IsZoomed(main->m_hWnd) != FALSE, zoomed);
  // The own-block row: the self block and each user block, their commands from 27491 on.
  ::WritePrivateProfileStringA("自定义板块", "我的板块", "1", CKqFilePath::GetPath(0) + "UsrDefblock.def");
  caption->RefreshSelfStockButtons();
  auto* blocks = static_cast<DuiLib::CContainerUI*>(caption->GetManager().FindControl("layout_selfstock"));
  ASSERT_NE(blocks, nullptr);
  ASSERT_EQ(blocks->GetCount(), 2);
  const char* const names[] = {"自选板块", "我的板块"};
  for (int i = 0; i < 2; ++i) {
    auto* button = dynamic_cast<kr::quote::dui::CCommandButtonUI*>(blocks->GetItemAt(i));
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->GetText(), CString(names[i]));
    EXPECT_EQ(button->GetCommand(), 27491u + i);
  }
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  ASSERT_GE(market->GetStockCount(), 6);
  for (int i = 0; i < 5; ++i) caption->OnPageChanged("技术分析", market->GetAt(i), 96);
  ASSERT_EQ(caption->HistoryCount(), 4);
  EXPECT_EQ(caption->HistoryAt(0), market->GetAt(4)) << "newest first";
  EXPECT_EQ(caption->HistoryAt(3), market->GetAt(1));
  caption->OnPageChanged("技术分析", market->GetAt(3), 96);
  EXPECT_EQ(caption->HistoryCount(), 4) << "a stock already there adds none";
  caption->OnPageChanged("报价列表", market->GetAt(5), 0);
  EXPECT_EQ(caption->HistoryCount(), 4) << "other pages add nothing";
  EXPECT_EQ(caption->HistoryAt(0), market->GetAt(4));
  caption->OnPageChanged("明细表", market->GetAt(5), 0);
  EXPECT_EQ(caption->HistoryAt(0), market->GetAt(5)) << "the detail page adds its stock";
  EXPECT_EQ(caption->HistoryCount(), 4);
  main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  clientsim::CaptureAsIs(main->m_hWnd, "caption_history.png");
  // With a full strip the system buttons still lie inside the caption.
  DuiLib::CControlUI* closeButton = caption->GetManager().FindControl("btn_close");
  ASSERT_NE(closeButton, nullptr);
  CRect captionClient;
  ::GetClientRect(caption->GetHWND(), &captionClient);
  EXPECT_LE(closeButton->GetPos().right, captionClient.right);
  EXPECT_GT(closeButton->GetPos().right, closeButton->GetPos().left);
  DuiLib::CControlUI* history = caption->GetManager().FindControl("layout_stock_history");
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->IsVisible());
  // What does not fit is left out whole, never cut through a name.
  auto* historyRow = static_cast<DuiLib::CContainerUI*>(history);
  for (DuiLib::CContainerUI* c : {historyRow, blocks})
    for (int i = 0; i < c->GetCount(); ++i)
      if (c->GetItemAt(i)->IsVisible()) { EXPECT_LE(c->GetItemAt(i)->GetPos().right, c->GetPos().right) << i; }
  while (caption->HistoryCount() > 0) {
    auto* tab = static_cast<DuiLib::CContainerUI*>(static_cast<DuiLib::CContainerUI*>(history)->GetItemAt(1));
    DuiLib::TNotifyUI click;
    click.sType = "click";
    click.pSender = tab->FindSubControl("btn_stock_close");
    caption->Notify(click);
  }
  EXPECT_FALSE(history->IsVisible()) << "closing the last tab hides the strip";
}

}  // namespace
