// The DirectUI window base (hit test in the caption, the command names, Alt+F4) and the
// login window over the shipped skin: the remembered login, the unticked save, the older
// percent form of the password, the authentication's answers passed on.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <KrAuthHelper.h>
#include <UIConfigKeys.h>

#include <memory>
#include <string>
#include <vector>

#include <afxwin.h>
#include <kr/uiscript.h>

#include "dui/base/BaseWindowImpl.h"
#include "dui/controls/DefaultAttributes.h"
#include "dui/login/DuiDialogLogin.h"
#include "dui/windows/DuiDialogAbout.h"
#include "dui/windows/PzDuiToolBar.h"
#include "dui/windows/DuiStatusWnd.h"
#include "dui/controls/ScrollButtonUI.h"
#include "dui/controls/CommandButtonUI.h"
#include <KqView.h>
#include <MarketRecords.h>
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/ui_testinput.h"
#include "kr/test/pump.h"

namespace kr::quote::dui {
namespace {

// The top row is the caption, 40 high, and its controls lie side by side: label 0 to 100, button
// to 160, option to 220, text to 280, edit to 340. The hit tests probe near the middle of each at
// y = 20, so changing a width here moves their targets.
const char kCaptionSkin[] = R"(<Window size="400,100" caption="0,0,0,40" roundcorner="4,4">
  <VerticalLayout>
    <HorizontalLayout height="40">
      <Label name="lbl" width="100" text="标题" />
      <Button name="btn" width="60" />
      <Option name="opt" width="60" />
      <Text name="txt" width="60" />
      <Edit name="edit" width="60" />
      <Button name="btn_close" width="40" />
    </HorizontalLayout>
    <Control />
  </VerticalLayout>
</Window>)";

class CaptionTestWindow : public CBaseWindowImpl {
 public:
  LPCTSTR GetWindowClassName() const override { return "UIBaseTest"; }
  // The markup itself is returned in place of a file name; the kit's builder takes a string that
  // starts with < as the skin's text.
  CDuiString GetSkinFile() override { return kCaptionSkin; }
  bool OnNotify(DuiLib::TNotifyUI& msg) override {
    notes.push_back(std::string(msg.sType) + ":" + (msg.pSender ? (LPCSTR)msg.pSender->GetName() : ""));
    return false;
  }
  std::vector<std::string> notes;
};

// WM_NCHITTEST carries screen coordinates, packed as two 16-bit halves of lParam, so a client
// point has to be converted first.
LPARAM ScreenAt(HWND h, int x, int y) {
  POINT pt{x, y};
  ::ClientToScreen(h, &pt);
  return MAKELPARAM(pt.x, pt.y);
}

TEST(DuiBase, TheCaptionDragsExceptOnClickKeepingControls) {
  CaptionTestWindow w;
  ASSERT_TRUE(w.Create(nullptr, "base", WS_POPUP | WS_VISIBLE, 0, 10, 10, 400, 100));
  // The kit lays its controls out when it paints, so the pending messages must run before any
  // position can be tested.
  kr::test::PumpPending();
  const struct {
    int x, y;
    LRESULT hit;
    const char* what;
  } cases[] = {
      {50, 20, HTCAPTION, "a label"},     {130, 20, HTCLIENT, "a button"}, {190, 20, HTCLIENT, "an option"},
      {250, 20, HTCLIENT, "a text"},      {310, 20, HTCAPTION, "an edit, in the base"},
      {390, 70, HTCLIENT, "below the caption"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(::SendMessageA(w.GetHWND(), WM_NCHITTEST, 0, ScreenAt(w.GetHWND(), c.x, c.y)), c.hit) << c.what;
  EXPECT_NE(w.RoundRegion(), nullptr) << "round corners 4 x 4";
  RECT box{};
  ::GetRgnBox(w.RoundRegion(), &box);
  EXPECT_EQ(box.right, 401) << "the window and one pixel more";
  EXPECT_EQ(box.bottom, 101);
  EXPECT_EQ(::GetWindowLongA(w.GetHWND(), GWL_STYLE) & WS_CAPTION, 0) << "no system caption";
  // Maximised, it covers the work area from its corner.
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO mmi{};
  ::SendMessageA(w.GetHWND(), WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  EXPECT_EQ(mmi.ptMaxPosition.x, 0);
  EXPECT_EQ(mmi.ptMaxSize.x, work.right - work.left);
  EXPECT_EQ(mmi.ptMaxSize.y, work.bottom - work.top);
  // Alt+F4 does what the close button does: the window ends, the program goes on.
  ::SendMessageA(w.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(w.GetHWND()));
  MSG quit;
  // A WM_QUIT in the queue would mean that closing this window ends the whole program. PM_NOREMOVE
  // only looks and takes nothing out.
  EXPECT_FALSE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// The login window keeps clicks on its buttons, options and edits only: a text in its
// caption drags it, an edit does not.
TEST(DuiBase, TheLoginsCaptionKeepsClicksOfItsOwnClasses) {
  // The same skin and points as in the base test, so a different answer comes from the window
  // class alone: the text changes from HTCLIENT to HTCAPTION and the edit from HTCAPTION to
  // HTCLIENT.
  class LoginOnCaptionSkin : public CDuiDialogLogin {
    CDuiString GetSkinFile() override { return kCaptionSkin; }
  } w;
  ASSERT_TRUE(w.Create(nullptr, "login", WS_POPUP | WS_VISIBLE, 0, 10, 10, 400, 100));
  kr::test::PumpPending();
  const struct {
    int x;
    LRESULT hit;
    const char* what;
  } cases[] = {{50, HTCAPTION, "a label"}, {130, HTCLIENT, "a button"}, {190, HTCLIENT, "an option"},
               {250, HTCAPTION, "a text"}, {310, HTCLIENT, "an edit"}};
  for (const auto& c : cases)
    EXPECT_EQ(::SendMessageA(w.GetHWND(), WM_NCHITTEST, 0, ScreenAt(w.GetHWND(), c.x, 20)), c.hit) << c.what;
  ::DestroyWindow(w.GetHWND());
  kr::test::PumpPending();
}

TEST(DuiBase, NoRoundCornersNoRegion) {
  class Square : public CaptionTestWindow {
    CDuiString GetSkinFile() override { return "<Window size=\"100,50\"><VerticalLayout /></Window>"; }
  } w;
  ASSERT_TRUE(w.Create(nullptr, "square", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 50));
  kr::test::PumpPending();
  EXPECT_EQ(w.RoundRegion(), nullptr);
  ::DestroyWindow(w.GetHWND());
}

TEST(DuiBase, DefaultAttributesApplyEmptyValuesTheKitsStyleSkipsThem) {
  const CString file = CKqFilePath::GetPath(4) + "DefualtDuiAttr.ini";
  ::WritePrivateProfileStringA("TestUI", "text", "", file);
  ::WritePrivateProfileStringA("TestUI", "bkcolor", "#FF010203", file);
  DuiLib::CPaintManagerUI::SetDefaultAttrFile(file);
  // Both labels start with the text "x", so an empty value that was applied can be told from one
  // that was skipped. The colour shows that the section was read in both ways.
  DuiLib::CLabelUI byCode, byStyle;
  byCode.SetText("x");
  byStyle.SetText("x");
  ApplyDefaultAttributes(&byCode, "TestUI");
  byStyle.SetAttribute("style", "TestUI");
  EXPECT_STREQ(byCode.GetText(), "");
  EXPECT_STREQ(byStyle.GetText(), "x") << "the kit skips empty values";
  EXPECT_EQ(byCode.GetBkColor(), 0xFF010203u);
  EXPECT_EQ(byStyle.GetBkColor(), 0xFF010203u);
  // Neither a null control nor an empty section name may crash; there is no result to compare.
  ApplyDefaultAttributes(nullptr, "TestUI");
  ApplyDefaultAttributes(&byCode, "");
  ::WritePrivateProfileStringA("TestUI", nullptr, nullptr, file);
}

TEST(DuiBase, CommandNames) {
  // The table has to be filled before the first look-up. Several tests in this program fill it, so
  // a repeated call must do no harm.
  FillCommandNameTable();
  // Two names may share one command number. An unknown or null name gives (UINT)-1, which callers
  // must test for before sending anything.
  EXPECT_EQ(LookupCommandName("cmd_self_stock"), 30016u);
  EXPECT_EQ(LookupCommandName("cmd_addself"), 30016u);
  EXPECT_EQ(LookupCommandName("cmd_login"), 29997u);
  EXPECT_EQ(LookupCommandName("cmd_zoomin"), 51024u);
  EXPECT_EQ(LookupCommandName("cmd_nothing"), (UINT)-1);
  EXPECT_EQ(LookupCommandName(nullptr), (UINT)-1);
}

// The main window the login window passes the authentication's answers to.
class AnswerSink : public CFrameWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  // Each command is kept in order of arrival as wParam and lParam. TRUE marks it as handled, so
  // MFC does not route it any further.
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    commands.push_back({w, l});
    return TRUE;
  }
};

// Gives each test an application, a main window that records commands and an empty Login section.
// The modal windows find their receiver through the application's main window, so it has to be set
// before one is run.
class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    DuiLib::CPaintManagerUI::SetResourcePath(KR_SOURCE_DIR "/quote/skins/");
    DuiLib::CPaintManagerUI::SetResourceZip("");
    // Writing with a null key deletes the whole section. This is done here and again in TearDown,
    // so no test sees a login stored by an earlier one.
    ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
    ::WritePrivateProfileStringA("Login", nullptr, nullptr, ui);
    sink = new AnswerSink;
    ASSERT_TRUE(sink->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = sink;
  }
  void TearDown() override {
    ::WritePrivateProfileStringA("Login", nullptr, nullptr, ui);
    // Taken out of the application before it is destroyed, as MFC would otherwise post WM_QUIT,
    // which would end the next test's modal loop at once. The frame deletes itself, so the sink
    // pointer is dead after DestroyWindow.
    app.m_pMainWnd = nullptr;
    sink->DestroyWindow();
    // The helper is global and outlives the test; it must not keep a window that is gone as the
    // target of its messages.
    g_authHelper.SetMsgWnd(nullptr);
  }
  // Runs the login window with act on it; the modal result.
  UINT Run(std::function<void(CDuiDialogLogin&)> act) {
    // The script has to be set up before the modal call, which does not return until the window
    // has closed. If act leaves the window open, the run still ends, with IDCANCEL.
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* login = dynamic_cast<CDuiDialogLogin*>(DuiLib::CWindowWnd::FromHandle(h));
      // An ASSERT inside the lambda leaves only the lambda: act is skipped, but the test itself
      // goes on.
      ASSERT_NE(login, nullptr);
      act(*login);
    });
    return CDuiDialogLogin::Run();
  }
  // A missing key and an empty value both read as "", so a test cannot tell a deleted entry from a
  // blanked one.
  CString Read(const char* key) {
    char b[300] = "";
    ::GetPrivateProfileStringA("Login", key, "", b, sizeof b, ui);
    return b;
  }
  CWinApp app{"dui_login"};
  AnswerSink* sink = nullptr;
  CString ui;
};

TEST_F(Login, ARememberedLoginFillsTheFieldsOnlyWithSaveUser) {
  // In the percent form each byte is % and two hexadecimal digits: %61%62%63 is 0x61 0x62 0x63,
  // "abc". An empty shown means that both fields stay blank and the box unticked, although the
  // file holds a user and a password.
  const struct {
    const char* save;
    const char* pwd;
    const char* user;
    const char* shown;
  } cases[] = {
      {"0", "%61%62%63", "abc", ""},  // SaveUser 0: nothing shown although LastUser is set
      {"1", "%61%62%63", "abc", "abc"},  // the older percent form
  };
  for (const auto& c : cases) {
    ::WritePrivateProfileStringA("Login", "SaveUser", c.save, ui);
    ::WritePrivateProfileStringA("Login", "LastUser", c.user, ui);
    ::WritePrivateProfileStringA("Login", "LastPwd", c.pwd, ui);
    // The values are copied out while the window is up, since its controls are gone once Run
    // returns. ticked starts as true, so the first row cannot pass by the callback not running.
    CString user, pass;
    bool ticked = true;
    EXPECT_EQ(Run([&](CDuiDialogLogin& l) {
                user = l.m_pUserEdit->GetText();
                pass = l.m_pPassEdit->GetText();
                ticked = l.m_pSaveCheck->IsSelected();
              }),
              (UINT)IDCANCEL);
    EXPECT_STREQ(user, *c.shown ? c.user : "") << c.save;
    EXPECT_STREQ(pass, c.shown) << c.save;
    EXPECT_EQ(ticked, *c.shown != 0) << c.save;
  }
}

TEST_F(Login, EmptyFieldsAreRefusedAndAnUntickedLoginLeavesNothingStored) {
  ::WritePrivateProfileStringA("Login", "SaveUser", "1", ui);
  ::WritePrivateProfileStringA("Login", "LastUser", "old", ui);
  ::WritePrivateProfileStringA("Login", "LastPwd", "%61", ui);
  // The log is shared by all tests, so it is emptied to make the searches below see this run's
  // boxes only.
  kr::UiScript::ClearLog();
  Run([&](CDuiDialogLogin& l) {
    // SaveUser is 1, so the window came up with "old" and a password filled in. Emptying the user
    // alone is enough to be refused.
    l.m_pUserEdit->SetText("");
    ::SendMessageA(l.GetHWND(), WM_COMMAND, 51001, 0);  // not ours: passed on
    // The click is handed straight to Notify, without the mouse; the window tells its buttons
    // apart by the sender. The same message serves for both attempts.
    DuiLib::TNotifyUI click;
    click.sType = "click";
    click.pSender = l.m_pLoginBtn;
    l.Notify(click);
    EXPECT_TRUE(::IsWindow(l.GetHWND()));
    l.m_pUserEdit->SetText("u");
    l.m_pPassEdit->SetText("p");
    l.m_pSaveCheck->Selected(false, false);
    // The server is nowhere: the attempt fails, the window stays for another try.
    ::WritePrivateProfileStringA("Auth", "Default", "无", ui);
    l.Notify(click);
    // The check runs on a thread of its own and its answer arrives as a window message, so the
    // test must pump while it waits. The last command is looked at because 51001 was recorded
    // earlier.
    EXPECT_TRUE(kr::test::PumpUntil([&] { return !sink->commands.empty() && sink->commands.back().first == 51000; },
                                    10000));
    EXPECT_TRUE(::IsWindow(l.GetHWND()));
    // The check's thread tells its failure in a box of its own after the window heard it:
    // the test ends only once that box is gone, not while the thread still makes it.
    EXPECT_TRUE(kr::test::PumpUntil(
        [] {
          int boxes = 0;
          for (const std::string& line : kr::UiScript::LogLines()) boxes += line.find("MessageBox") != std::string::npos;
          // Two boxes are due: the refusal of the empty user and the failure of the second
          // attempt.
          return boxes >= 2;
        },
        10000));
  });
  ::WritePrivateProfileStringA("Auth", nullptr, nullptr, ui);
  bool refused = false;
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find("用户名和密码不能为空") != std::string::npos) refused = true;
  EXPECT_TRUE(refused);
  // An ASSERT, because the lines below index the list: 51001 passed on first, the failed 51000
  // last.
  ASSERT_GE(sink->commands.size(), 2u);
  EXPECT_EQ(sink->commands[0].first, 51001u);
  EXPECT_EQ(sink->commands.back().second, 0) << "a failed attempt";
  // The section started with SaveUser 1 and a stored user and password. That they are gone after a
  // failed attempt shows that clearing them does not wait for a successful login.
  EXPECT_STREQ(Read("SaveUser"), "0");
  EXPECT_STREQ(Read("LastUser"), "");
  EXPECT_STREQ(Read("LastPwd"), "") << "no password is left behind";
}

TEST_F(Login, EnterAndTabWalkTheFieldsAndEnterInThePasswordLogsIn) {
  namespace ti = kr::ui::testinput;
  ::WritePrivateProfileStringA("Auth", "Default", "无", ui);
  kr::UiScript::ClearLog();
  Run([&](CDuiDialogLogin& l) {
    // Focus moves through messages, so the helper pumps until the control has it instead of
    // checking once.
    auto focusIs = [&](DuiLib::CControlUI* c) {
      return kr::test::PumpUntil([&] { return l.GetManager().GetFocus() == c; }, 10000);
    };
    l.GetManager().SetFocus(l.m_pUserEdit);
    // The kit makes a real edit window for a focused edit; without it the typed keys would have
    // nowhere to go.
    ASSERT_NE(l.m_pUserEdit->GetEditWindow(), nullptr);
    ti::Type("demo");
    ti::PressKey(VK_RETURN);  // no password yet: on to the password field
    ASSERT_TRUE(focusIs(l.m_pPassEdit));
    EXPECT_STREQ(l.m_pUserEdit->GetText(), "demo");
    // Shift with Tab walks backwards. It has to be released before the next Tab, which is meant to
    // go forwards again.
    ti::KeyDown(VK_SHIFT);
    ti::PressKey(VK_TAB);
    ti::KeyUp(VK_SHIFT);
    ASSERT_TRUE(focusIs(l.m_pUserEdit));
    ti::PressKey(VK_TAB);
    ASSERT_TRUE(focusIs(l.m_pPassEdit));
    ti::Type("pw");
    ti::PressKey(VK_RETURN);
    EXPECT_TRUE(kr::test::PumpUntil([&] { return !sink->commands.empty() && sink->commands.back().first == 51000; },
                                    10000))
        << "Enter in the password started the check";
    EXPECT_STREQ(l.m_pPassEdit->GetText(), "pw") << "a key that ends the edit adds no character";
    EXPECT_TRUE(kr::test::PumpUntil(
        [] {
          // One box is enough here, where the previous test waits for two: both fields are filled,
          // so only the failed check shows one. Waiting for it keeps the test from ending while
          // the thread is still at work.
          for (const std::string& line : kr::UiScript::LogLines())
            if (line.find("MessageBox") != std::string::npos) return true;
          return false;
        },
        10000));
  });
  ::WritePrivateProfileStringA("Auth", nullptr, nullptr, ui);
  for (const std::string& line : kr::UiScript::LogLines())
    EXPECT_EQ(line.find("用户名和密码不能为空"), std::string::npos) << "both fields were filled";
}

TEST_F(Login, SuccessClosesTheWindowWithOneAfterTheMainWindowHeardIt) {
  // Each of the three commands is passed on to the main window, but only 51000 with lParam 1 ends
  // the dialog, with IDOK. With lParam 0, as in the failed attempts above, it stays open.
  EXPECT_EQ(Run([&](CDuiDialogLogin& l) {
              ::SendMessageA(l.GetHWND(), WM_COMMAND, 51002, 5);
              ::SendMessageA(l.GetHWND(), WM_COMMAND, 51003, 0);
              EXPECT_TRUE(::IsWindow(l.GetHWND()));
              ::SendMessageA(l.GetHWND(), WM_COMMAND, 51000, 1);
            }),
            (UINT)IDOK);
  ASSERT_EQ(sink->commands.size(), 3u);
  EXPECT_EQ(sink->commands[0], std::make_pair(WPARAM(51002), LPARAM(5)));
  EXPECT_EQ(sink->commands[2], std::make_pair(WPARAM(51000), LPARAM(1)));
}

TEST_F(Login, TheAboutBoxClosesOnAClickButNotOnItsText) {
  // The flags live outside the script because ShowAboutDialog blocks while the script clicks; they
  // are checked once it has returned.
  bool keptOnText = false, closedOnLogo = false;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    auto* about = dynamic_cast<CDuiDialogAbout*>(DuiLib::CWindowWnd::FromHandle(h));
    ASSERT_NE(about, nullptr);
    // Turns a control's name into the screen point of its middle. A name the skin lacks gives an
    // empty rectangle and so the window's corner.
    auto centre = [&](const char* name) {
      DuiLib::CControlUI* c = about->GetManager().FindControl(name);
      const RECT r = c ? c->GetPos() : RECT{};
      return kr::ui::testinput::ClientPoint(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // Pictures are taken only when a capture directory is set. They are for looking at; nothing
    // compares them.
    const std::string dir = kr::test::CaptureDir("../quote");
    if (!dir.empty()) kr::display::CaptureWindow(h, (dir + "/about_box.png").c_str());
    kr::ui::testinput::Click(centre("txt_about"));
    kr::test::PumpPending();
    // Read before the second click, which is expected to destroy the window.
    keptOnText = ::IsWindow(h);
    kr::ui::testinput::Click(centre("lbl_logo"));
    kr::test::PumpPending();
    closedOnLogo = !::IsWindow(h);
  });
  EXPECT_EQ(ShowAboutDialog(), (UINT)IDOK);
  EXPECT_TRUE(keptOnText);
  EXPECT_TRUE(closedOnLogo);
}


TEST(InnerToolBar, TheDockPageFollowsThePageKindAndTheInstrument) {
  // An exchange stock: class 0x1000, an exchange, kind 0 or 14.
  EXPECT_EQ(DockPageForPageKind(96, 0x1100), 2);
  // 0x110E splits into class 0x1000, exchange 0x100 and kind 0xE, which is 14, so it counts as a
  // stock. 0x1103 below has kind 3 and falls back to page 0.
  EXPECT_EQ(DockPageForPageKind(96, 0x110E), 2);
  EXPECT_EQ(DockPageForPageKind(96, 0x1103), 0) << "an index of the exchange";
  EXPECT_EQ(DockPageForPageKind(96, 0x1000), 0) << "no exchange part";
  // For page kind 105 the instrument's market type picks the page, so the same kind gives three
  // different answers here.
  EXPECT_EQ(DockPageForPageKind(105, 0x1200), 3);
  EXPECT_EQ(DockPageForPageKind(105, 0x1402), 5);
  EXPECT_EQ(DockPageForPageKind(105, 0x4100), 1);
  // Kinds 18 and 36 get their page even with market type 0.
  EXPECT_EQ(DockPageForPageKind(18, 0), 2);
  EXPECT_EQ(DockPageForPageKind(27, 0x4100), 2);
  EXPECT_EQ(DockPageForPageKind(36, 0), 3);
  // -1 is not a page: it says that this page kind leaves the dock as it is, which the tool bar
  // test below relies on.
  EXPECT_EQ(DockPageForPageKind(1, 0x1100), -1);
}

class FakeChartView : public CKqView {
 public:
  // Hands out the address of its own member, so a test can change view.stock and the bar sees the
  // new type at its next SelectDockTab.
  StockUserInfo* GetStock() override { return &stock; }
  HWND GethWnd() override { return wnd; }
  StockUserInfo stock;
  HWND wnd = nullptr;
};

TEST_F(Login, TheInnerToolBarSelectsItsDockPageAndSendsItsCommandsToTheMainWindow) {
  // The bar's buttons are known by command names, which can be turned into numbers only once the
  // table is filled.
  FillCommandNameTable();
  CPzDuiToolBar bar;
  ASSERT_TRUE(bar.Create(sink->GetSafeHwnd(), "DuiToolBar", WS_CHILD | WS_VISIBLE, 0, 0, 0, 800, 26));
  kr::test::PumpPending();
  // The cast picks the bar's IDuiMenuHandler base, whose address may differ from that of the bar
  // itself, so the pointers are compared as that type.
  EXPECT_EQ(bar.GetManager().m_pMenuHandler, static_cast<IDuiMenuHandler*>(&bar));
  bar.SelectDockTab(105);
  EXPECT_EQ(bar.GetDockPage(), 0) << "no owner view, nothing selected";
  FakeChartView view;
  view.stock.m_stockCode.m_marketType = 0x1402;
  bar.SetOwnerView(&view);
  // Page kind 105 with market type 0x1402 gives dock page 5, as in the table test above.
  bar.SelectDockTab(105);
  EXPECT_EQ(bar.GetDockPage(), 5);
  DuiLib::CControlUI* dock = bar.GetManager().FindControl("tab_dockbar");
  ASSERT_NE(dock, nullptr);
  EXPECT_STREQ(dock->GetClass(), "DynTabLayoutUI");
  EXPECT_EQ(dock->GetFixedWidth(), 120) << "as wide as the page's two buttons";
  ASSERT_NE(bar.GetSelfOptionButton(), nullptr);
  EXPECT_TRUE(bar.GetSelfOptionButton()->IsVisible());
  bar.SelectDockTab(-1);
  bar.SelectDockTab(7);
  EXPECT_EQ(bar.GetDockPage(), 5) << "other kinds leave the page";
  // The type is changed in the view only; the bar is not told. Selecting for kind 96 with 0x1100
  // must read it afresh and give page 2, with the dock's width following the new page.
  view.stock.m_stockCode.m_marketType = 0x1100;
  bar.SelectDockTab(96);
  EXPECT_EQ(bar.GetDockPage(), 2);
  EXPECT_EQ(dock->GetFixedWidth(), 96);

  DuiLib::TNotifyUI click;
  click.sType = "click";
  click.pSender = bar.GetManager().FindControl("cmd_trade");
  ASSERT_NE(click.pSender, nullptr);
  EXPECT_TRUE(bar.OnNotify(click));
  // The self-option button is asked for again after the page change, because each dock page may
  // have its own. Its click must give 30016, the number behind cmd_self_stock.
  click.pSender = bar.GetSelfOptionButton();
  EXPECT_TRUE(bar.OnNotify(click));
  ASSERT_EQ(sink->commands.size(), 2u);
  EXPECT_EQ(sink->commands[0].first, 50110u);
  EXPECT_EQ(sink->commands[0].second, (LPARAM)bar.GetHWND()) << "lParam is the bar's window";
  EXPECT_EQ(sink->commands[1].first, 30016u) << "the page's own self-option button";
  const std::string dir = kr::test::CaptureDir("../quote");
  kr::test::PumpPending();
  if (!dir.empty()) kr::display::CaptureWindow(sink->GetSafeHwnd(), (dir + "/inner_tool_bar.png").c_str());
  ::DestroyWindow(bar.GetHWND());
}


// Differs from a scrolling skin in the scroll value: "False" must leave the news still and start
// no timer.
const char kQuietStatusSkin[] = R"(<Window size="400,24">
  <HorizontalLayout>
    <Button name="btn_conn" width="80" />
    <ScrollButton name="scroll_news" scroll="False" text="news" />
  </HorizontalLayout>
</Window>)";

class QuietStatusWnd : public CDuiStatusWnd {
 public:
  CDuiString GetSkinFile() override { return kQuietStatusSkin; }
};

TEST_F(Login, TheStatusWindowScrollsItsNewsOnlyWhenTheSkinAsks) {
  CDuiStatusWnd status;
  ASSERT_TRUE(status.Create(sink->GetSafeHwnd(), "DuiStatusWnd", 0x56000000, 0, 0, 0, 800, 572));
  ::MoveWindow(status.GetHWND(), 0, 0, 780, 24, TRUE);
  kr::test::PumpPending();
  CScrollButtonUI* news = status.GetNewsScroller();
  ASSERT_NE(news, nullptr) << "ScrollButton comes from the client's callback";
  // With the shipped skin the scroller runs: a timer period of 60 and a speed of 2 for each tick.
  EXPECT_TRUE(news->IsScroll());
  EXPECT_EQ(news->GetTimerPeriod(), 60u);
  EXPECT_EQ(news->GetSpeed(), 2u);
  ::SendMessageA(status.GetHWND(), WM_TIMER, status.TimerId(), 0);
  ::SendMessageA(status.GetHWND(), WM_TIMER, status.TimerId(), 0);
  // Two ticks at speed 2 move the text 4 to the left. They are sent directly, with no pumping in
  // between, so no real timer tick can slip in and change the sum.
  EXPECT_EQ(news->GetOffset(), -4);
  ::SendMessageA(status.GetHWND(), WM_TIMER, status.TimerId() + 1, 0);
  EXPECT_EQ(news->GetOffset(), -4) << "another timer is not the scroller's";
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  if (!dir.empty()) kr::display::CaptureWindow(sink->GetSafeHwnd(), (dir + "/status_window.png").c_str());
  // The window's own timer ends with it: a later tick reaches no one.
  ::DestroyWindow(status.GetHWND());
  EXPECT_FALSE(::KillTimer(status.GetHWND(), status.TimerId()));

  QuietStatusWnd quiet;
  ASSERT_TRUE(quiet.Create(sink->GetSafeHwnd(), "DuiStatusWnd", 0x56000000, 0, 0, 0, 400, 24));
  kr::test::PumpPending();
  ASSERT_NE(quiet.GetNewsScroller(), nullptr);
  EXPECT_FALSE(quiet.GetNewsScroller()->IsScroll()) << "only \"true\" (any case) scrolls";
  // KillTimer serves as a probe: it succeeds only for a timer that exists, so a false result shows
  // that none was started.
  EXPECT_FALSE(::KillTimer(quiet.GetHWND(), quiet.TimerId())) << "no timer without scrolling";
  ::DestroyWindow(quiet.GetHWND());
}


TEST(DuiControls, ACommandButtonNamesItsCommandOrGivesItsValue) {
  FillCommandNameTable();
  CDialogBuilderCallbackEx callback;
  // The control is never added to a manager or a container, so the unique_ptr is its only owner.
  std::unique_ptr<DuiLib::CControlUI> made(callback.CreateControl("commandbutton"));
  auto* named = dynamic_cast<CCommandButtonUI*>(made.get());
  ASSERT_NE(named, nullptr) << "the tag is matched without regard to case";
  EXPECT_STREQ(named->GetClass(), "CommandButtonUI");
  EXPECT_EQ(named->GetControlUI(), named);
  EXPECT_EQ(named->GetCommand(), (UINT)-1) << "neither a name nor a value";
  // The value is given as decimal text and counts as long as no command name is set.
  named->SetAttribute("cmdvalue", "29874");
  EXPECT_EQ(named->GetCommand(), 29874u);
  named->SetAttribute("command", "cmd_trade");
  EXPECT_EQ(named->GetCommand(), 50110u) << "a name wins over the value";
  // The cmdvalue of 29874 is still set, but an unknown name does not fall back to it, so a
  // misspelt name cannot send some other command.
  named->SetAttribute("command", "cmd_nothing");
  EXPECT_EQ(named->GetCommand(), (UINT)-1) << "an unknown name sends nothing";
  named->SetAttribute("text", "交易");
  EXPECT_STREQ(named->GetText(), "交易") << "kit attributes still apply";
}

}  // namespace
}  // namespace kr::quote::dui
