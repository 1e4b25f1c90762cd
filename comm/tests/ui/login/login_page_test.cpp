// The login window against a loopback authentication server and the scripted quote
// server: signing in and the site copied for the opener, a refusal and a second try, the
// site choice and its refusals, the site list's label, the forwarded commands, cancel
// ending the program, and what the registration button hands to the shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <afxwin.h>
#include <basekit/md5.h>
#include <kr/display.h>

#include "CommApi.h"
#include "CommModule.h"
#include "CommunicationDllConnect.h"
#include "ConfigHelper.h"
#include "KqFilePath.h"
#include "KrAuthHelper.h"
#include "DelayPeer.h"
#include "QuotePeer.h"
#include "../../comm_test_support.h"
#include "kr/test/files.h"
#include "kr/test/http_server.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "login/LoginNeighbours.h"
#include "login/PropertyPageLogin.h"
#include "srvtest/SpeedTest.h"
#include "res/login_res.h"

namespace fs = std::filesystem;
namespace ti = kr::ui::testinput;
using kr::commtest::DelayPeer;
using kr::commtest::LoginAnswer;
using kr::commtest::QuotePeer;

namespace {

struct Site {
  const char* section;
  const char* address;
  int port;
  const char* user;
  const char* password;
};

void WriteSite(const Site& s) {
  DqtConnectParam r{};
  strncpy(r.m_szServerName, s.section, sizeof r.m_szServerName - 1);
  strncpy(r.m_szServerAddr, s.address, sizeof r.m_szServerAddr - 1);
  r.m_nPort = (WORD)s.port;
  strncpy(r.m_szUserName, s.user, sizeof r.m_szUserName - 1);
  strncpy(r.m_szPassword, s.password, sizeof r.m_szPassword - 1);
  ASSERT_TRUE(CommGetApp().WriteDqtConnectParam(s.section, r));
}

std::string Text(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

bool LogMentions(const std::string& text) {
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// A top-level window standing for the library's host window: keeps the commands it gets.
struct HostWindow {
  static std::vector<std::pair<WPARAM, LPARAM>>& Commands() {
    static std::vector<std::pair<WPARAM, LPARAM>> c;
    return c;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) Commands().push_back({w, l});
    return DefWindowProcA(h, m, w, l);
  }
  HostWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "LoginTestHost";
    RegisterClassA(&wc);
    hwnd = CreateWindowA("LoginTestHost", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~HostWindow() { DestroyWindow(hwnd); }
  HWND hwnd;
};

// The library as the login finds it: the authentication server named in UIConfig.ini,
// quote sites of market 1 with "备用" the default, and market 1 the main login market.
class LoginPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Linked into the tests, the library has a handle (and so its resources) once loaded
    // by name, as the system services load it. An earlier test of the process may have
    // bound it under another name first: point the module state at this handle.
    HMODULE lib = LoadLibraryA("Commlink.dll");
    ASSERT_TRUE(lib);
    CommModuleState()->m_hCurrentResourceHandle = lib;
    CommModuleState()->m_hCurrentInstanceHandle = lib;
    // The library's own resources and windows, as under its exports.
    previous_ = AfxSetModuleState(CommModuleState());
    // The program folder's profile, wherever an earlier call moved the settings.
    ASSERT_EQ(ZetCommInit(CKqFilePath::GetPath(4) + "Communication.ini", nullptr), 1);
    CLoginAutoTest::NewRun();
    WriteUiConfig("");
    DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
    memset(&info, 0, sizeof info);
    info.m_cMainServer[0] = 1;
    strcpy(info.m_szCurServer[0], "行情-备用");
    strcpy(info.m_szCommonUser, "shared");
    strcpy(info.m_szCommonPwd, "sharedpw");
    ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(info));
    WriteSite({"行情-主站", "127.0.0.1", peer.Port(), "siteuser", "sitepw"});
    WriteSite({"行情-备用", "10.0.0.9", 7709, "spare", "sparepw"});
    WriteSite({"期货-北京", "10.0.1.1", 7000, "fut", "futpw"});
  }
  void TearDown() override {
    CommGetCommunication().ReleaseAll();
    if (previous_) AfxSetModuleState(previous_);
  }

  void WriteUiConfig(const std::string& extra) {
    kr::test::PutFile(CKqFilePath::GetPath(4) + "UIConfig.ini",
                      "[Auth]\r\nDefault=s\r\ns=127.0.0.1:" + std::to_string(auth.port()) + "\r\n" + extra);
  }

  // Only these quote sites, the first the default, with the fastest-site flag set and the
  // given wait for one server.
  void FastestSiteProfile(const std::vector<Site>& sites, int wait) {
    kr::test::PutFile(CommGetApp().GetProfileName(), "");
    for (const Site& s : sites) WriteSite(s);
    DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
    strcpy(info.m_szCurServer[0], sites[0].section);
    info.m_cFastest = 1;
    ASSERT_TRUE(CommGetApp().WriteCommonalityInfo(info));
    kr::test::PutFile(CKqFilePath::GetPath(4) + "Orchidra.ini",
                      "[通讯测试时间]\r\n自动连接测试最长等待时间=" + std::to_string(wait) + "\r\n");
  }

  // Keys reach the dialog's keyboard handling only through a loop that translates them
  // as the modal loop does.
  static void PumpAsTheDialogLoop() {
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE))
      if (!AfxPumpMessage()) break;
  }

  static void Type(HWND dialog, int id, const std::string& text) {
    ::SetFocus(::GetDlgItem(dialog, id));
    ti::Type(text);
    kr::test::PumpPending();
  }
  static void Press(HWND dialog, int id) {
    RECT r;
    HWND button = ::GetDlgItem(dialog, id);
    ::GetClientRect(button, &r);
    ti::Click(ti::ClientPoint(button, r.right / 2, r.bottom / 2));
    kr::test::PumpPending();
  }
  static CString Selected(HWND dialog) {
    HWND list = ::GetDlgItem(dialog, IDC_LOGIN_SITES);
    int sel = (int)::SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (sel < 0) return "<none>";
    char buf[256] = {};
    ::SendMessageA(list, CB_GETLBTEXT, sel, (LPARAM)buf);
    return buf;
  }

  AFX_MODULE_STATE* previous_ = nullptr;
  QuotePeer peer;
  kr::test::LoopbackHttpServer auth;
};

}  // namespace

TEST_F(LoginPage, SigningInCopiesTheChosenSiteForTheOpenerAndItsLoginReachesTheServer) {
  auth.Answer(200, R"({"error":0,"token":"t","level":1})", "Content-Type: application/json\r\n");
  DqtConnectParam record{};
  record.m_nLoginCode = 258;
  HostWindow owner;
  kr::UiScript script;
  CString shownAtOpening, labelAtOpening;
  script.Dialog([&](HWND h) {
    auto* page = dynamic_cast<CPropertyPageLogin*>(CWnd::FromHandlePermanent(h));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetTemplateId(), kLoginTemplateFull);
    shownAtOpening = Selected(h);
    char label[64] = {};
    ::GetDlgItemTextA(h, IDC_LOGIN_SITE_LABEL, label, sizeof label);
    labelAtOpening = label;
    // Only the sites of the main login market; the default one is selected.
    EXPECT_EQ(::SendDlgItemMessageA(h, IDC_LOGIN_SITES, CB_GETCOUNT, 0, 0), 2);
    ::SetFocus(::GetDlgItem(h, IDC_LOGIN_SITES));
    ti::PressKey(VK_UP);
    kr::test::PumpPending();
    ::SetDlgItemTextA(h, IDC_LOGIN_USER, "");
    Type(h, IDC_LOGIN_USER, "zhang");
    Type(h, IDC_LOGIN_PASSWORD, "secret");
    Press(h, IDOK);
    EXPECT_TRUE(kr::test::PumpUntil([&] { return !page->ContinueModal(); }));
  });
  // The login option of the library's options call opens the page through the login sheet.
  ASSERT_EQ(ZetSetCommOptions(1, nullptr, (DWORD)(UINT_PTR)owner.hwnd, 1, &record), 1);
  EXPECT_EQ(shownAtOpening, "备用");
  EXPECT_EQ(labelAtOpening, "行情站点：");
  // The authenticator's result went on to the library's host window, the options call's.
  EXPECT_EQ(HostWindow::Commands(), (std::vector<std::pair<WPARAM, LPARAM>>{{51000, 1}}));

  // The authenticator got what the user typed, the password only as its digest.
  ASSERT_EQ(auth.Seen().size(), 1u);
  MD5Sum md5;
  EXPECT_EQ(auth.Seen()[0].body, "loginid=zhang&password=" + std::string(md5.Calculate("secret", 6)));

  // The chosen site, with its own account (no unified login), and nothing else touched.
  EXPECT_EQ(Text(record.m_szServerName, 128), "行情-主站");
  EXPECT_EQ(Text(record.m_szServerAddr, 128), "127.0.0.1");
  EXPECT_EQ(record.m_nPort, peer.Port());
  EXPECT_EQ(Text(record.m_szUserName, 64), "siteuser");
  EXPECT_EQ(Text(record.m_szPassword, 64), "sitepw");
  EXPECT_EQ(record.m_nLoginCode, 258u);

  // The choice became the market's default, stored at once; the typed name is the shared
  // user name, the typed password is nowhere.
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  EXPECT_EQ(Text(info.m_szCurServer[0], 128), "行情-主站");
  EXPECT_EQ(Text(info.m_szCommonUser, 64), "zhang");
  EXPECT_EQ(Text(info.m_szCommonPwd, 64), "sharedpw");
  DqtCommonalityInfo stored{};
  ASSERT_TRUE(CommGetApp().GetCommonalityInfo(stored));
  EXPECT_EQ(Text(stored.m_szCurServer[0], 128), "行情-主站");
  EXPECT_EQ(kr::test::FileText(CommGetApp().GetProfileName()).find("secret"), std::string::npos);

  // The record connects and logs in to the chosen server with the site's account.
  commtest::ClientWindow client;
  DWORD handle = 0;
  record.m_hNotifyWnd = (DWORD)(UINT_PTR)client.hwnd();
  record.m_dwHandleSlot = DqtAddressToId(&handle);
  record.m_nCommType = COMM_OPT_OWNUSER;
  peer.SetLoginAnswer(LoginAnswer(false));
  ASSERT_EQ(ZetConnect(&record), 1);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return ZetIsConnect(handle) == 1; }));
  ASSERT_EQ(peer.Logins().size(), 1u);
  EXPECT_EQ(peer.Logins()[0].substr(20, 9), std::string("siteuser\0", 9));
  DqtReleaseAddressId(record.m_dwHandleSlot);
}

TEST_F(LoginPage, ARefusalKeepsThePageOpenWithTheReasonAndASecondTryWorks) {
  auth.Answer(200, (const char*)u8R"({"error":3,"message":"密码错误"})", "Content-Type: application/json\r\n");
  DqtConnectParam record{};
  CPropertyPageLogin page(kLoginTemplateFull);
  page.SetConnectParam(&record);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    kr::UiScript::ClearLog();
    Type(h, IDC_LOGIN_PASSWORD, "wrong");
    Press(h, IDOK);
    // "登录" waits for the answer, then comes back; the page stays.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDOK)));
    ASSERT_TRUE(kr::test::PumpUntil([&] { return LogMentions("密码错误") && ::IsWindowEnabled(::GetDlgItem(h, IDOK)); }));
    EXPECT_TRUE(page.ContinueModal());
    EXPECT_TRUE(::IsWindowVisible(h));
    EXPECT_EQ(Text(record.m_szServerName, 128), "");

    auth.Answer(200, R"({"error":0,"token":"t","level":1})", "Content-Type: application/json\r\n");
    Press(h, IDOK);
    EXPECT_TRUE(kr::test::PumpUntil([&] { return !page.ContinueModal(); }));
  });
  EXPECT_EQ(page.DoModal(), IDOK);
  EXPECT_EQ(auth.Seen().size(), 2u);
  EXPECT_EQ(Text(record.m_szServerName, 128), "行情-备用");
}

TEST_F(LoginPage, AnAuthenticatorThatNeverAnswersGivesTheButtonBackOnTheTimer) {
  std::atomic<bool> arrived{false};
  auth.Route("/auth", [&](int fd, const kr::test::HttpRequestSeen&) {
    arrived = true;
    auth.WaitForRelease();
    kr::test::LoopbackHttpServer::Send(
        fd, kr::test::LoopbackHttpServer::Reply(200, (const char*)u8R"({"error":1,"message":"迟到的回答"})"));
  });
  CPropertyPageLogin page(kLoginTemplateFull);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    // The name is remembered: the password box has the focus.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, IDC_LOGIN_PASSWORD));
    ti::Type("pw");
    ti::PressKey(VK_RETURN);
    PumpAsTheDialogLoop();
    ASSERT_TRUE(kr::test::PumpUntil([&] { return arrived.load(); }));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDOK)));
    ::SendMessageA(h, WM_TIMER, kLoginRetryTimer, 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDOK)));
    EXPECT_TRUE(page.ContinueModal());
  });
  EXPECT_EQ(page.DoModal(), IDCANCEL);
  // The answer that comes after the page has gone reaches no window.
  kr::UiScript::ClearLog();
  auth.Release();
  EXPECT_TRUE(kr::test::PumpUntil([] { return LogMentions("迟到的回答"); }));
}

TEST_F(LoginPage, SiteChoiceAndItsRefusals) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;  // the list as it stands (empty: as filled)
    int select;                        // -1: no selection, -2: as filled
    BYTE unified;
    int result;
    const char* message;  // shown, or nullptr
    const char* site;     // the record's site name afterwards
    const char* user;
  } cases[] = {
      {"the default as filled", {}, -2, 0, 1, nullptr, "行情-备用", "spare"},
      {"another site", {}, 0, 0, 1, nullptr, "行情-主站", "siteuser"},
      {"unified login takes the shared account", {}, -2, 1, 1, nullptr, "行情-备用", "shared"},
      {"an entry of the preferred-site test", {"主站(127.0.0.1:7709)"}, 0, 0, 1, nullptr, "行情-主站", "siteuser"},
      {"nothing in the list", {"-"}, -1, 0, 0, "必须添加一个地址！", "", ""},
      {"sites but no selection", {}, -1, 0, 0, "必须选择一个地址！", "", ""},
      {"a name without a section", {"消失的站"}, 0, 0, 0, "必须添加一个地址！", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommGetApp().GetSharedInfo().m_cCommonAccount = c.unified;
    CommGetApp().GetSharedInfo().m_cCommonAccountFlag = c.unified;
    DqtConnectParam record{};
    CPropertyPageLogin page(kLoginTemplateFull);
    page.SetConnectParam(&record);
    ASSERT_TRUE(page.Create(kLoginTemplateFull));
    HWND list = ::GetDlgItem(page.m_hWnd, IDC_LOGIN_SITES);
    if (!c.entries.empty()) {
      ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
      for (const std::string& e : c.entries)
        if (e != "-") ::SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)e.c_str());
    }
    if (c.select != -2) ::SendMessageA(list, CB_SETCURSEL, (WPARAM)c.select, 0);
    kr::UiScript::ClearLog();
    EXPECT_EQ(page.TakeSiteChoice(), c.result);
    EXPECT_EQ(c.message != nullptr, !kr::UiScript::LogLines().empty());
    if (c.message) {
      EXPECT_TRUE(LogMentions(c.message));
    }
    EXPECT_EQ(Text(record.m_szServerName, 128), c.site);
    EXPECT_EQ(Text(record.m_szUserName, 64), c.user);
    EXPECT_EQ(record.m_cAccountFlag, c.result ? c.unified : 0);
    page.DestroyWindow();
  }
  // Without a record there is nothing to copy, and nothing to refuse.
  CPropertyPageLogin bare(kLoginTemplateFull);
  ASSERT_TRUE(bare.Create(kLoginTemplateFull));
  ::SendDlgItemMessageA(bare.m_hWnd, IDC_LOGIN_SITES, CB_SETCURSEL, (WPARAM)-1, 0);
  EXPECT_EQ(bare.TakeSiteChoice(), 1);
  bare.DestroyWindow();
}

TEST_F(LoginPage, TheListShowsTheMainLoginMarketsSitesUnderItsWord) {
  WriteSite({"外盘-纽约", "10.0.2.1", 7100, "o", "p"});
  struct Case {
    int market;  // the one main-login mark set; 0 none (reads as market 1)
    const char* label;
    int count;
  } cases[] = {{1, "行情站点：", 2}, {2, "期货站点：", 1}, {6, "站点：", 1}, {0, "行情站点：", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.market);
    DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
    memset(info.m_cMainServer, 0, sizeof info.m_cMainServer);
    if (c.market) info.m_cMainServer[c.market - 1] = (BYTE)c.market;
    CommGetApp().WriteCommonalityInfo(info);
    CommGetApp().ReloadSharedInfo();
    CPropertyPageLogin page(kLoginTemplateFull);
    ASSERT_TRUE(page.Create(kLoginTemplateFull));
    char label[64] = {};
    ::GetDlgItemTextA(page.m_hWnd, IDC_LOGIN_SITE_LABEL, label, sizeof label);
    EXPECT_STREQ(label, c.label);
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_LOGIN_SITES, CB_GETCOUNT, 0, 0), c.count);
    page.DestroyWindow();
  }
}

TEST_F(LoginPage, CommandsGoOnToTheHostWindowAndTheAuthenticatorReportsThereAfterwards) {
  HostWindow host;
  // The options call remembers its window as the library's host.
  CommWindowHooks hooks;
  hooks.pfnLoginSheet = [](HWND, DqtConnectParam*) { return 0; };
  CKqCommunication::SetWindowHooks(hooks);
  DqtConnectParam dummy{};
  ZetSetCommOptions(1, nullptr, (DWORD)(UINT_PTR)host.hwnd, 1, &dummy);
  CKqCommunication::SetWindowHooks(CommDefaultWindowHooks());
  ASSERT_EQ(CommGetCommunication().GetRememberedWindow(), host.hwnd);

  DqtConnectParam record{};
  CPropertyPageLogin page(kLoginTemplateFull);
  page.SetConnectParam(&record);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    HostWindow::Commands().clear();
    for (WPARAM id : {51001, 51002, 51003}) EXPECT_EQ(::SendMessageA(h, WM_COMMAND, id, 7), TRUE);
    EXPECT_TRUE(page.ContinueModal());
    ::SendMessageA(h, WM_COMMAND, 51000, 0);  // a failure: the page stays
    EXPECT_TRUE(page.ContinueModal());
    ::SendMessageA(h, WM_COMMAND, 51000, 1);
    EXPECT_FALSE(page.ContinueModal());
  });
  EXPECT_EQ(page.DoModal(), IDOK);
  std::vector<std::pair<WPARAM, LPARAM>> want = {{51001, 7}, {51002, 7}, {51003, 7}, {51000, 0}, {51000, 1}};
  EXPECT_EQ(HostWindow::Commands(), want);
  EXPECT_EQ(g_authHelper.m_hMsgWnd, host.hwnd);
  EXPECT_EQ(Text(record.m_szServerName, 128), "行情-备用");
}

TEST_F(LoginPage, TheSettingsSheetsOkRefillsTheListAndTheChecks) {
  WriteUiConfig("[Env]\r\nConnSet=1\r\n");
  ConfigHelper::singleton().loadConfig(nullptr);
  CPropertyPageLogin page(kLoginTemplateFull);
  ASSERT_TRUE(page.Create(kLoginTemplateFull));
  page.ShowWindow(SW_SHOW);
  ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, IDC_LOGIN_SETTINGS)));
  kr::UiScript script;
  for (UINT answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    // What the sheet's pages would have done: a new site, the auto-login and unified flags.
    script.Dialog([&](HWND sheet) {
      WriteSite({"行情-新站", "10.0.0.7", 7709, "n", "p"});
      CommGetApp().GetSharedInfo().m_cAutoLogin = 1;
      CommGetApp().GetSharedInfo().m_cCommonAccount = 1;
      ::PostMessageA(sheet, WM_COMMAND, answer, 0);
      PumpAsTheDialogLoop();
    });
    Press(page.m_hWnd, IDC_LOGIN_SETTINGS);
    EXPECT_EQ(script.Pending(), 0u);
    bool accepted = answer == IDOK;
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_LOGIN_SITES, CB_GETCOUNT, 0, 0), accepted ? 3 : 2);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_LOGIN_AUTO), accepted ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_LOGIN_UNIFIED), accepted ? BST_CHECKED : BST_UNCHECKED);
  }
  page.DestroyWindow();
}

TEST_F(LoginPage, CancelEndsTheProgram) {
  CPropertyPageLogin page(kLoginTemplateFull);
  kr::UiScript script;
  script.Dialog([&](HWND) { ti::PressKey(VK_ESCAPE); });
  EXPECT_EQ(page.DoModal(), IDCANCEL);
  MSG msg;
  EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(auth.Seen().size(), 0u);
}

TEST_F(LoginPage, TheCheckBoxesFollowAndStoreTheirFlags) {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  info.m_cAutoLogin = 1;
  info.m_cCommonAccount = 1;
  CPropertyPageLogin compact(kLoginTemplateCompact);
  ASSERT_TRUE(compact.Create(kLoginTemplateCompact));
  compact.ShowWindow(SW_SHOW);
  EXPECT_EQ(compact.IsDlgButtonChecked(IDC_LOGIN_UNIFIED_SHORT), BST_CHECKED);
  Press(compact.m_hWnd, IDC_LOGIN_UNIFIED_SHORT);
  EXPECT_EQ(info.m_cCommonAccount, 0);
  compact.DestroyWindow();

  CPropertyPageLogin full(kLoginTemplateFull);
  ASSERT_TRUE(full.Create(kLoginTemplateFull));
  EXPECT_EQ(full.IsDlgButtonChecked(IDC_LOGIN_AUTO), BST_CHECKED);
  // The auto-login switch is hidden in the layout; its click is stored at once.
  full.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_AUTO, BN_CLICKED), (LPARAM)::GetDlgItem(full.m_hWnd, IDC_LOGIN_AUTO));
  EXPECT_EQ(info.m_cAutoLogin, 0);
  DqtCommonalityInfo stored{};
  ASSERT_TRUE(CommGetApp().GetCommonalityInfo(stored));
  EXPECT_EQ(stored.m_cAutoLogin, 0);
  full.DestroyWindow();
}

TEST(LoginRegisterUrl, OnlyHttpAndHttpsPagesGoToTheShell) {
  struct Case {
    const char* value;
    bool open;
  } cases[] = {
      {"http://reg.example.cn/new", true},
      {"HTTPS://reg.example.cn/new?from=login&x=1", true},
      {"  https://reg.example.cn  ", true},
      {"", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"ftp://reg.example.cn/", false},
      {"C:\\Windows\\calc.exe", false},
      {"/bin/sh", false},
      {"httpx://reg.example.cn", false},
      {"http://reg.example.cn/ --new-window", false},
      {"http://reg.example.cn/\"a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CPropertyPageLogin::IsRegisterUrl(c.value), c.open) << c.value;
}

TEST_F(LoginPage, RegisterOpensOnlyAWebPageThroughTheShell) {
  // Stand-ins on the path record what the shell is given, and a program the value names
  // would leave a mark when run.
  const std::string bin = kr::test::TestRoot() + "/bin", opened = kr::test::TestRoot() + "/opened.txt",
                    ran = kr::test::TestRoot() + "/ran.txt";
  fs::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
  chmod((bin + "/xdg-open").c_str(), 0755);
  std::ofstream(bin + "/register") << "#!/bin/sh\ntouch '" << ran << "'\n";
  chmod((bin + "/register").c_str(), 0755);
  setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);

  CPropertyPageLogin page(kLoginTemplateFull);
  ASSERT_TRUE(page.Create(kLoginTemplateFull));
  page.ShowWindow(SW_SHOW);
  for (const char* value : {"register", "file:///etc/passwd", "", "https://reg.example.cn/new"}) {
    WriteUiConfig(std::string("[Login]\r\nRegisterSite=") + value + "\r\n");
    Press(page.m_hWnd, IDC_LOGIN_REGISTER);
  }
  // The stand-in has written its whole line.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return kr::test::FileText(opened.c_str()).find('\n') != std::string::npos; }));
  EXPECT_EQ(kr::test::FileText(opened.c_str()), "https://reg.example.cn/new\n");
  EXPECT_FALSE(fs::exists(ran));
  page.DestroyWindow();
}

TEST_F(LoginPage, EveryLayoutStandsOnThePictureAndIsCaptured) {
  std::string folder = (fs::path(kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "comm").string();
  fs::create_directories(folder);
  WriteUiConfig("[Env]\r\nConnSet=1\r\n");
  ConfigHelper::singleton().loadConfig(nullptr);
  struct Case {
    UINT id;
    const char* name;
    std::vector<int> shown, hidden;
  } cases[] = {
      {kLoginTemplateFull, "login_11009",
       {IDC_LOGIN_USER, IDC_LOGIN_PASSWORD, IDOK, IDC_LOGIN_SITES, IDC_LOGIN_SITE_LABEL, IDC_LOGIN_PREFERRED,
        IDC_LOGIN_REGISTER, IDCANCEL, IDC_LOGIN_SETTINGS},
       {IDC_LOGIN_AUTO, IDC_LOGIN_UNIFIED, IDC_LOGIN_STYLES}},
      {kLoginTemplatePlain, "login_11028", {IDC_LOGIN_USER, IDC_LOGIN_PASSWORD, IDOK, IDC_LOGIN_SITES, IDCANCEL},
       {IDC_LOGIN_REGISTER, IDC_LOGIN_SITE_LABEL, IDC_LOGIN_USER_LABEL, IDC_LOGIN_AUTO}},
      {kLoginTemplateCompact, "login_11029", {IDC_LOGIN_USER, IDC_LOGIN_PASSWORD, IDOK, IDCANCEL, IDC_LOGIN_UNIFIED_SHORT},
       {IDC_LOGIN_SITES, IDC_LOGIN_SITE_LABEL, IDC_LOGIN_PREFERRED, IDC_LOGIN_REGISTER}},
      {kLoginTemplateNarrow, "login_11030", {IDC_LOGIN_USER, IDC_LOGIN_PASSWORD, IDOK, IDCANCEL, IDC_LOGIN_SITES},
       {IDC_LOGIN_REGISTER}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPropertyPageLogin page(c.id);
    ASSERT_TRUE(page.Create(c.id));
    page.ShowWindow(SW_SHOW);
    HWND h = page.m_hWnd;
    for (int id : c.shown) EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, id))) << id;
    for (int id : c.hidden) {
      EXPECT_TRUE(::GetDlgItem(h, id)) << id;
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, id))) << id;
    }
    EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(h, IDC_LOGIN_PASSWORD), GWL_STYLE) & ES_PASSWORD);
    // The window is the picture's size, with no frame of its own.
    RECT r;
    ::GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 597);
    EXPECT_EQ(r.bottom - r.top, 343);
    EXPECT_FALSE(::GetWindowLongA(h, GWL_STYLE) & WS_CAPTION);
    if (c.id == kLoginTemplateFull) {
      ::SetDlgItemTextA(h, IDC_LOGIN_USER, "zhang");
      ::SetDlgItemTextA(h, IDC_LOGIN_PASSWORD, "secret");
      EXPECT_NE(::SendDlgItemMessageA(h, IDC_LOGIN_PASSWORD, EM_GETPASSWORDCHAR, 0, 0), 0);
    }
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::string path = folder + "/" + c.name + ".png";
    EXPECT_TRUE(kr::display::CaptureWindow(h, path.c_str()));
    page.DestroyWindow();
  }
}

TEST_F(LoginPage, TheAutomaticSpeedTestRunsOnceAndTheLoginWaitsForItsEnd) {
  DelayPeer first{DelayPeer::Mode::Answer}, second{DelayPeer::Mode::Answer};
  FastestSiteProfile({{"行情-甲", "127.0.0.1", first.Port(), "u", "p"}, {"行情-乙", "127.0.0.1", second.Port(), "u", "p"}},
                     5);
  DqtConnectParam record{};
  CPropertyPageLogin page(kLoginTemplateFull);
  page.SetConnectParam(&record);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    ASSERT_TRUE(CLoginAutoTest::Window());
    EXPECT_FALSE(::IsWindowVisible(CLoginAutoTest::Window()->m_hWnd));
    EXPECT_TRUE(CPropertyPageLogin::IsAutoTestStarted());
    // Authenticated: the page closes, but the call comes back only once the test is over
    // and its window gone.
    ::SendMessageA(h, WM_COMMAND, 51000, 1);
    EXPECT_FALSE(page.ContinueModal());
    EXPECT_EQ(CLoginAutoTest::Window(), nullptr);
    EXPECT_EQ(first.Logins(), 1);
    EXPECT_EQ(second.Logins(), 1);
  });
  EXPECT_EQ(page.DoModal(), IDOK);
  EXPECT_EQ(Text(record.m_szServerName, 128), "行情-甲");

  // Once in a run: the next login page starts none.
  CPropertyPageLogin again(kLoginTemplateFull);
  ASSERT_TRUE(again.Create(kLoginTemplateFull));
  EXPECT_EQ(CLoginAutoTest::Window(), nullptr);
  again.DestroyWindow();
  EXPECT_EQ(first.Logins(), 1);
}

TEST_F(LoginPage, CancelClosesASpeedTestStillRunning) {
  DelayPeer answers{DelayPeer::Mode::Answer}, silent{DelayPeer::Mode::Silent};
  FastestSiteProfile({{"行情-静", "127.0.0.1", silent.Port(), "u", "p"}, {"行情-答", "127.0.0.1", answers.Port(), "u", "p"}},
                     5);
  CPropertyPageLogin page(kLoginTemplateFull);
  kr::UiScript script;
  script.Dialog([&](HWND) {
    ASSERT_TRUE(CLoginAutoTest::Window());
    EXPECT_TRUE(kr::test::PumpUntil([&] { return silent.Holding() == 1; }));
    ti::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(page.DoModal(), IDCANCEL);
  EXPECT_EQ(CLoginAutoTest::Window(), nullptr);
  // Every connection of the test was let go.
  EXPECT_TRUE(kr::test::PumpUntil([&] { return silent.Holding() == 0; }));
  EXPECT_EQ(answers.Logins(), 0);
}

TEST_F(LoginPage, NoSpeedTestWhenNoMarketHasTwoSites) {
  FastestSiteProfile({{"行情-甲", "127.0.0.1", peer.Port(), "u", "p"}, {"期货-乙", "127.0.0.1", peer.Port(), "u", "p"}}, 5);
  CPropertyPageLogin page(kLoginTemplateFull);
  ASSERT_TRUE(page.Create(kLoginTemplateFull));
  EXPECT_TRUE(CPropertyPageLogin::IsAutoTestStarted());
  EXPECT_EQ(CLoginAutoTest::Window(), nullptr);
  EXPECT_EQ(peer.Accepted(), 0);
  page.DestroyWindow();
}
