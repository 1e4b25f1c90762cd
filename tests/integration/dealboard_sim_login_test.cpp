// The trading client's frame against the built trading-server simulator: the simulator runs
// as a child on free ports with a manual clock, the frame is made as start-up makes it and
// every dialog is answered by a script that reads what it shows.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dealboard_sim_fixture.h"
#include "trade_sim_process.h"
#include "dialogs/DialogLog.h"
#include "kr/clock.h"
#include "kr/ui_desktop.h"
#include "kr/webpage.h"
#include "kr/uiscript.h"
#include "kr/webpage.h"

namespace {

// The one digest behind both accounts and demo's funds. The tests type demo as the password that
// goes with it, so the digest and those literals change together.
const char kMd5Demo[] = "fe01ce2a7fbac8fafaed7c982a04e229";


// One answered dialog. For the login, the password change and the fund password the text is a
// marker (login, modpwd, input); for any other box it is what control 1051 shows.
struct Seen {
  std::string caption, text;
};

void SetText(HWND d, int id, const char* text) { ::SetDlgItemTextA(d, id, text); }
std::string Text(HWND d, int id) {
  char buf[512] = {};
  ::GetDlgItemTextA(d, id, buf, sizeof buf);
  return buf;
}

// Tests fill the logins and passwords queues, Answer takes the front entry whenever a matching
// dialog shows, and the assertions read what it left in seen.
class DealboardSimTest : public dealboard::test::DealboardSimFixture {
 protected:
  // The order matters: the keys exist before the simulator is started with their path, and the
  // base URL needs the HTTP port, which is known only once it runs. Answer is registered 64 times,
  // once for each dialog it may have to handle.
  void SetUp() override {
    MakeFolder("dbsim-");
    WriteKeys();
    ASSERT_TRUE(sim.Start(folder, "[Server]\nPort=0\nHttpPort=0\nKeyFile=" + folder + "/sim.key\n[Accounts]\ndemo=" +
                                      kMd5Demo + "\nnewbie=" + kMd5Demo + "\n[FirstLogin]\nnewbie=1\n[Funds]\ndemo=" +
                                      kMd5Demo + "\n[Market]\nSeed=5\nContracts=20\nClock=manual\n"));
    kr::SetProcessClock(&clock);
    ASSERT_NO_FATAL_FAILURE(ServeFromSimulator());
    dealboard::HttpApi::Instance().SetBaseUrl("http://127.0.0.1:" + std::to_string(sim.httpPort));
    // Every modal window goes through one answer that reads it and acts by what it is.
    for (int i = 0; i < 64; ++i) script.Dialog([this](HWND d) { Answer(d); });
  }
  // The frame closes first, then pending messages and HTTP requests drain, and only then do the
  // clock and the folder go, so late work still finds both.
  void TearDown() override {
    if (HasFailure())
      for (const Seen& x : seen) fprintf(stderr, "shown: %s | %s\n", x.caption.c_str(), x.text.c_str());
    // The window may be gone already: the first test ends with the server closing the program.
    if (::IsWindow(hwnd)) {
      closing = true;
      ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    }
    kr::test::PumpPending();
    dealboard::HttpApi::Instance().WaitIdle();
    kr::SetProcessClock(nullptr);
    std::filesystem::remove_all(folder);
  }

  // One fresh RSA pair is split between the two sides: the private half goes where the simulator's
  // KeyFile points, the public half under the client's directory. Both must come from the same
  // call to match.
  void WriteKeys() {
    EVP_PKEY* key = EVP_RSA_gen(1024);
    ASSERT_NE(key, nullptr);
    FILE* f = fopen((folder + "/sim.key").c_str(), "w");
    // With no cipher and no passphrase the PEM is written unencrypted, so it can be read without a
    // prompt.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    fclose(f);
    f = fopen((LPCSTR)(GetAppDir(2) + "jwz_pub.key"), "w");
    PEM_write_PUBKEY(f, key);
    fclose(f);
    EVP_PKEY_free(key);
  }

  // Dialogs are told apart by a control only they have, tested in order, and anything unmatched
  // counts as a message box. Each is recorded before its command is sent: the send returns only
  // after the handler has run, so a box opened by that handler is listed later.
  void Answer(HWND d) {
    char buf[256] = {};
    ::GetWindowTextA(d, buf, sizeof buf);
    Seen s{buf, ""};
    if (::GetDlgItem(d, 1032)) {  // the login dialog
      s.text = "login";
      // Recorded before the queue is checked, so a cancelled login counts too; the wrong-password
      // test relies on this to reach two.
      seen.push_back(s);
      if (!capturedLogin) {
        capturedLogin = true;
        dealboard::test::Capture(d, "sim_login_dialog");
      }
      if (logins.empty()) return;  // cancelled
      SetText(d, 1028, logins.front().first.c_str());
      SetText(d, 1030, logins.front().second.c_str());
      // Popped before the command is sent, so a login dialog opened while it is handled gets the
      // next entry, not this one again.
      logins.pop_front();
      ::SendMessage(d, WM_COMMAND, 1032, 0);
      return;
    }
    if (::GetDlgItem(d, 1092)) {  // the password change
      s.text = "modpwd";
      seen.push_back(s);
      if (passwords.empty()) return;
      // A reference into the queue, so every field must be used before the pop below.
      const auto& p = passwords.front();
      ::SendDlgItemMessage(d, 1092, CB_SETCURSEL, p.type, 0);
      SetText(d, 1048, p.oldPwd.c_str());
      SetText(d, 1049, p.newPwd.c_str());
      SetText(d, 1093, p.newPwd.c_str());
      passwords.pop_front();
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
      return;
    }
    // Matched by caption, because its edit field 1048 also exists in the password change dialog.
    if (std::string(buf) == "请输入资金密码") {
      s.text = "input";
      seen.push_back(s);
      SetText(d, 1048, fundPassword.c_str());
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
      return;
    }
    s.text = Text(d, 1051);
    seen.push_back(s);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  }

  // Compares the whole text and searches everything since the test began, so a message that was
  // shown earlier satisfies a later wait at once.
  bool SawText(const std::string& text) const {
    for (const Seen& s : seen)
      if (s.text == text) return true;
    return false;
  }
  CString Pane(UINT id) { return frame->StatusBar().FindPane(id)->GetText(); }

  // The credentials are queued before the frame is made, since a login dialog that finds the queue
  // empty is cancelled.
  void LogInAs(const std::string& user, const std::string& password) {
    logins.push_back({user, password});
    frame = dealboard::test::MakeFrame();
    ASSERT_NE(frame, nullptr);
    hwnd = frame->m_hWnd;
  }

  struct PasswordAnswer {
    // Index selected in the dialog's combo box: 0 changes the login password, 1 the fund password.
    int type;
    std::string oldPwd, newPwd;
  };
  std::deque<std::pair<std::string, std::string>> logins;
  std::deque<PasswordAnswer> passwords;
  std::string fundPassword = "demo";
  std::vector<Seen> seen;
  CMainFrame* frame = nullptr;
  HWND hwnd = nullptr;
  bool closing = false;
  bool capturedLogin = false;
};

TEST_F(DealboardSimTest, DemoLogsInWithItsNameClockTrayTipContractsNoticesAndQuotes) {
  // The spaces around the name are deliberate: the status pane and the stored profile must both
  // show it without them.
  LogInAs("  demo ", "demo");
  ASSERT_TRUE(Until([&] { return InLog("合约列表已加载"); }));
  EXPECT_EQ(Pane(52005), "demo 已登录");
  EXPECT_EQ(dealboard::CustomStore().GetValue(dealboard::PROFILE_USER, "LastSuccess", "username"), "demo")
      << "the account is stored trimmed";
  ASSERT_TRUE(Until([&] { return Pane(52006) == "当前用户：张三"; }));
  EXPECT_EQ(frame->ClockText().Left(10), "2026.01.05") << "the server's clock";
  auto icons = kr::ui::desktop::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, "demo @ 本地模拟交易");
  const auto& contracts = dealboard::CTradeDataCache::Instance().ContractsInOrder();
  EXPECT_FALSE(contracts.empty());
  for (const auto& c : contracts) EXPECT_LT(c.state(), 4) << c.code();
  // The first account reply asks for the notices; both of the user's arrive.
  ASSERT_TRUE(Until([&] { return dealboard::CTradeDataCache::Instance().notices.notices_size() == 2; }));
  EXPECT_TRUE(std::filesystem::exists((LPCSTR)(GetUserDataDir() + "NotifyMessage.dat")));
  // The quote timer asks the web API; the answer takes the frame's own reply path.
  const int before = frame->QuoteReplies();
  // The manual clock moves one second and its listeners are told. Comparing with the count taken
  // before makes the wait need a new reply.
  clock.Advance(1000);
  kr::NotifyClockListeners();
  ASSERT_TRUE(Until([&] { return frame->QuoteReplies() > before; }));
  dealboard::test::Capture(hwnd, "sim_logged_in");

  // The password change goes out with the login's digests and the server takes it.
  passwords.push_back({0, "demo", "demo1234"});
  // Posted rather than sent, so the call returns at once and the modal dialog runs while Until
  // waits. The answer must already be queued by then.
  frame->PostMessage(WM_COMMAND, 2125, 0);
  ASSERT_TRUE(Until([&] { return SawText("您的密码已修改成功，下次请使用新密码"); }));
  // Not signed: money needs signing first; the first signing asks for a fund password.
  frame->PostMessage(WM_COMMAND, 2128, 0);
  ASSERT_TRUE(Until([&] { return SawText("您的账户尚未签约，请先签约"); }));
  passwords.push_back({1, "", "fund5678"});
  frame->PostMessage(WM_COMMAND, 2127, 0);
  ASSERT_TRUE(Until([&] { return SawText("您是首次签约，请修改资金密码"); }));
  // The success text is already in seen from the first change, so the emptied queue is what makes
  // this wait for the second dialog.
  ASSERT_TRUE(Until([&] { return passwords.empty() && SawText("您的密码已修改成功，下次请使用新密码"); }));
  // The report window shows the server's statement page in its own view.
  dealboard::ConfigStore().SetValue(dealboard::PROFILE_CFG, "report", "url",
                                    "http://127.0.0.1:" + std::to_string(sim.httpPort) +
                                        "/report?account=$ACCOUNT$&from=$FROM$&to=$TO$&r=$RAND$");
  frame->PostMessage(WM_COMMAND, 2134, 0);
  ASSERT_TRUE(Until([&] { return ::FindWindowA(nullptr, "账户报表") != nullptr; }));
  HWND report = ::FindWindowA(nullptr, "账户报表");
  ::PostMessage(report, WM_COMMAND, 1058, 0);
  // Taken from the cached account, so the page has to show the same account the client holds.
  const std::string account = std::to_string(dealboard::CTradeDataCache::Instance().account.account_id());
  ASSERT_TRUE(Until([&] {
    return kr::web::ShownText(::GetDlgItem(report, 1111)).find("资金账号 " + account) != std::string::npos;
  })) << kr::web::ShownText(::GetDlgItem(report, 1111));
  dealboard::test::Capture(report, "sim_report");
  frame->PostMessage(WM_COMMAND, 2138, 0);
  ASSERT_TRUE(Until([&] { return SawText("没有配置综合业务"); }));

  // The server ends the session: the alert, then the program's end.
  EXPECT_EQ(sim.Say("kick demo 维护"), "ok\n");
  ASSERT_TRUE(Until([&] { return !::IsWindow(hwnd); }));
  // The reason given to the kick command must come through at the end of the alert.
  EXPECT_TRUE(SawText("服务器无法获取您的相关信息，原因：维护"));
}

TEST_F(DealboardSimTest, AWrongPasswordReopensTheLoginAndTheReportNeedsALogin) {
  // Only one login is queued, so the dialog that reopens after the failure is cancelled.
  logins.push_back({"demo", "wrong"});
  frame = dealboard::test::MakeFrame();
  ASSERT_NE(frame, nullptr);
  hwnd = frame->m_hWnd;
  ASSERT_TRUE(Until([&] { return SawText("demo 登录失败 - 密码错误"); }));
  EXPECT_EQ(Pane(52005), "demo 登录失败");
  // The box's follow-up opens the login dialog again (cancelled: nothing left to type).
  ASSERT_TRUE(Until([&] {
    int n = 0;
    for (const Seen& s : seen) n += s.text == "login";
    return n == 2;
  }));
  EXPECT_EQ(AppContext::LoginState(), 0);
  // The count before the command lets the test demand exactly one more dialog; the later pump
  // gives an unwanted login dialog the chance to appear before the count is checked again.
  const size_t shown = seen.size();
  frame->PostMessage(WM_COMMAND, 2134, 0);
  ASSERT_TRUE(Until([&] { return seen.size() == shown + 1; }));
  EXPECT_EQ(seen.back().caption, "账户报表");
  EXPECT_EQ(seen.back().text, "您还没有登录交易终端，请先登录");
  kr::test::PumpPending();
  EXPECT_EQ(seen.size(), shown + 1) << "no login dialog after the report's alert";
}

TEST_F(DealboardSimTest, AFirstLoginMustChangeThePasswordAndLogInAgain) {
  passwords.push_back({0, "demo", "newpass99"});
  logins.push_back({"newbie", "demo"});
  // Used by the second login dialog. The final wait also needs this queue empty, so the pane's
  // text from the first login cannot satisfy it.
  logins.push_back({"newbie", "newpass99"});
  frame = dealboard::test::MakeFrame();
  ASSERT_NE(frame, nullptr);
  hwnd = frame->m_hWnd;
  ASSERT_TRUE(Until([&] { return SawText("您是首次登录，请修改交易密码"); }));
  ASSERT_TRUE(Until([&] { return SawText("您的密码已修改成功，请重新登录"); }));
  // Logged out, then in again with the new password.
  ASSERT_TRUE(Until([&] { return logins.empty() && Pane(52005) == "newbie 已登录"; }));
  EXPECT_EQ(GetAppContext().m_bFirstLogin, 0);
}

}  // namespace
