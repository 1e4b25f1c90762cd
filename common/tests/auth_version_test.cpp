/*
 * Logs in through the authentication helper against a loopback HTTP server with a fixed reply, and
 * reads version files made on the spot. A login test writes the server's port into UIConfig.ini
 * before Initialize reads it, then runs DoAuth directly or StartAuthority on a worker. The outcome
 * goes to a hidden window, when there is one, and lands in g_outcomes; message box text is looked
 * up in the script log. These three are shared between the tests, so a test must reset the ones it
 * checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include <afxwin.h>
#include <basekit/md5.h>

#include "KqFilePath.h"
#include "KrAuthHelper.h"
#include "kr/paths.h"
#include "kr/test/http_server.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "win/winuser.h"

namespace {

// The authentication server: one fixed answer, in the content type it uses.
struct AuthServer : kr::test::LoopbackHttpServer {
  explicit AuthServer(const std::string& reply) { Answer(200, reply, "Content-Type: application/json\r\n"); }
};

void WriteUiConfig(const std::string& text) {
  std::string native;
  // A failed ASSERT leaves this helper only; the calling test still goes on.
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + "UIConfig.ini", &native));
  std::ofstream(native, std::ios::binary) << text;
}

// Holds the lParam of each result command, 1 for success and 0 for failure. It is global because
// the window procedure has no other way to hand values to a test.
std::vector<LPARAM> g_outcomes;
LRESULT CALLBACK LoginWindow(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND && w == KR_AUTH_RESULT_COMMAND) {
    g_outcomes.push_back(l);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

HWND MakeLoginWindow() {
  // The class is registered once per process, since a second RegisterClass with the same name
  // fails. The flag keeps the result, so a failed attempt is repeated.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = LoginWindow;
    wc.lpszClassName = "KrAuthTestLogin";
    registered = RegisterClass(&wc) != 0;
  }
  // Emptied with each new window, so that a test can ask for exactly one outcome of its own.
  g_outcomes.clear();
  return CreateWindow("KrAuthTestLogin", "登录", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

bool LogMentions(const std::string& text) {
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string Md5(const std::string& s) {
  MD5Sum m;
  return m.Calculate(s.data(), s.size());
}

// The value of Default names the key that holds host and port. An empty file gives an empty host
// and port 0, and an empty Default falls back to the key 默认认证服务器.
TEST(KrAuthHelper, UrlComesFromTheNamedServerOfUiConfig) {
  struct Case {
    const char* ini;
    const char* url;
  } cases[] = {
      {"", "http://:0/auth"},
      {"[Auth]\r\nDefault=主站\r\n主站=10.0.0.5:8080\r\n", "http://10.0.0.5:8080/auth"},
      {"[Auth]\r\nDefault=\r\n默认认证服务器=auth.local:81\r\n", "http://auth.local:81/auth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteUiConfig(c.ini);
    CKrAuthHelper h;
    EXPECT_EQ(h.Initialize(nullptr), 1);
    EXPECT_EQ(h.m_nState, 1);
    EXPECT_STREQ(h.m_strAuthUrl, c.url);
  }
}

TEST(KrAuthHelper, OnlyAnExplicitZeroErrorIsASuccess) {
  // A reply without "error", a reply that is not JSON, a cut one and an empty one must end in the
  // same refusal. Only the reply with a nonzero error shows the server's own message.
  struct Case {
    std::string reply;
    LPARAM outcome;
    const char* shown;  // text of the message box, or nullptr
  } cases[] = {
      {R"({"error":0,"token":"tk-1","level":2})", 1, nullptr},
      // The server speaks UTF-8; the box shows the text in the narrow code page.
      {(const char*)u8R"({"error":3,"message":"密码错误"})", 0, "密码错误"},
      {R"({"token":"tk-1","level":2})", 0, "无法识别"},
      {R"(<html>busy</html>)", 0, "无法识别"},
      {R"({"error":0,"tok)", 0, "无法识别"},
      {"", 0, "无法识别"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    AuthServer server(c.reply);
    WriteUiConfig("[Auth]\r\nDefault=s\r\ns=127.0.0.1:" + std::to_string(server.port()) + "\r\n");
    // LogMentions searches the whole log, so a message left by an earlier case would satisfy this
    // one.
    kr::UiScript::ClearLog();
    HWND wnd = MakeLoginWindow();
    CKrAuthHelper h;
    h.Initialize(wnd);
    h.m_strLoginId = "zhang";
    h.m_strPassword = "secret";
    // Runs on this thread, so the outcome is already recorded when the call returns and no
    // messages need pumping.
    CKrAuthHelper::DoAuth(&h);
    ASSERT_EQ(g_outcomes.size(), 1u);
    EXPECT_EQ(g_outcomes[0], c.outcome);
    // The plain password is wiped and its digest kept whether the login succeeded or failed.
    EXPECT_TRUE(h.m_strPassword.IsEmpty());
    EXPECT_STREQ(h.m_strPasswordMd5, Md5("secret").c_str());
    if (c.outcome == 1) {
      EXPECT_EQ(h.m_nState, 3);
      EXPECT_STREQ(h.m_strToken, "tk-1");
      EXPECT_EQ(h.m_nLevel, 2);
      EXPECT_STREQ(h.m_strLoginIdMd5, Md5("zhang").c_str());
    } else {
      // A failure puts the state back to 1, the value Initialize leaves.
      EXPECT_EQ(h.m_nState, 1);
      EXPECT_TRUE(h.m_strToken.IsEmpty());
      EXPECT_EQ(h.m_nLevel, 5);
      EXPECT_TRUE(LogMentions(c.shown));
    }
    DestroyWindow(wnd);
  }
}

TEST(KrAuthHelper, LoginIdIsFormEncodedAndPasswordSentAsDigest) {
  AuthServer server(R"({"error":0,"token":"t","level":1})");
  WriteUiConfig("[Auth]\r\nDefault=s\r\ns=127.0.0.1:" + std::to_string(server.port()) + "\r\n");
  CKrAuthHelper h;
  h.Initialize(nullptr);
  // Sent unencoded, this id would add a second password field to the form. The expected body
  // carries & as %26, = as %3D and the blank as %20.
  h.m_strLoginId = "a&password=b c";
  h.m_strPassword = "pw";
  CKrAuthHelper::DoAuth(&h);
  ASSERT_EQ(server.Seen().size(), 1u);
  EXPECT_EQ(server.Seen()[0].body, "loginid=a%26password%3Db%20c&password=" + Md5("pw"));
  EXPECT_EQ(h.m_nState, 3);
}

TEST(KrAuthHelper, RefusedConnectionFailsWithLibcurlText) {
  // Nothing listens on this port, so the failure comes from the connection and not from a reply.
  WriteUiConfig("[Auth]\r\nDefault=s\r\ns=127.0.0.1:" + std::to_string(kr::test::ClosedPort()) + "\r\n");
  kr::UiScript::ClearLog();
  HWND wnd = MakeLoginWindow();
  CKrAuthHelper h;
  h.Initialize(wnd);
  h.m_strLoginId = "u";
  CKrAuthHelper::DoAuth(&h);
  ASSERT_EQ(g_outcomes.size(), 1u);
  EXPECT_EQ(g_outcomes[0], 0);
  EXPECT_EQ(h.m_nState, 1);
  EXPECT_TRUE(LogMentions("could not connect"));
  DestroyWindow(wnd);
}

TEST(KrAuthHelper, ErrorTexts) {
  EXPECT_STREQ(HttpClient::GetErrorText(0), "none");
  EXPECT_STREQ(HttpClient::GetErrorText(1), "unsupported protocol");
  EXPECT_STREQ(HttpClient::GetErrorText(7), "could not connect");
  EXPECT_STREQ(HttpClient::GetErrorText(28), "operation timeout");
  // Code 6 gets the general text, which is compared letter for letter.
  EXPECT_STREQ(HttpClient::GetErrorText(6), "unkown error");
}

TEST(KrAuthHelper, StartAuthorityRunsTheWorkerOnlyWhenInitialised) {
  // Without Initialize the state is 0, and StartAuthority must return without storing the password
  // or starting a login.
  CKrAuthHelper idle;
  idle.StartAuthority("u", "pw");
  EXPECT_EQ(idle.m_nState, 0);
  EXPECT_TRUE(idle.m_strPassword.IsEmpty());

  AuthServer server(R"({"error":0,"token":"tw","level":4})");
  WriteUiConfig("[Auth]\r\nDefault=s\r\ns=127.0.0.1:" + std::to_string(server.port()) + "\r\n");
  HWND wnd = MakeLoginWindow();
  CKrAuthHelper h;
  h.Initialize(wnd);
  h.StartAuthority("u", "pw");
  // The worker sends the outcome; it arrives while this thread pumps its messages.
  kr::test::PumpUntil([] { return !g_outcomes.empty(); });
  ASSERT_EQ(g_outcomes.size(), 1u);
  EXPECT_EQ(g_outcomes[0], 1);
  EXPECT_EQ(h.m_nState, 3);
  EXPECT_STREQ(h.m_strToken, "tw");
  DestroyWindow(wnd);
}

// Builds an image with the text at 64, the code at 112 and the number at 144. Below 160 bytes the
// arguments are ignored and the file holds zeros only.
void WriteVersionFile(size_t size, const char* text, const char* code, DWORD sub) {
  std::string image(size, '\0');
  if (size >= 160) {
    memcpy(&image[64], text, strlen(text));
    memcpy(&image[112], code, strlen(code));
    memcpy(&image[144], &sub, 4);
  }
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + "version.dat", &native));
  std::ofstream(native, std::ios::binary) << image;
}

TEST(VersionHelper, ReadsTheImageAndRefusesAShortFile) {
  CVersionHelper v;
  // Needs a folder without version.dat, the one case here in which IsLoaded stays false.
  v.loadKeyFile();
  EXPECT_FALSE(v.IsLoaded());

  WriteVersionFile(160, "{12345678-9ABC-DEF0-1122-334455667788}", "V7.20", 31);
  v.loadKeyFile();
  EXPECT_TRUE(v.IsLoaded());
  EXPECT_STREQ(v.getVersionStr(), "{12345678-9ABC-DEF0-1122-334455667788}");
  EXPECT_STREQ(v.getVersionCode(), "V7.20");
  EXPECT_EQ(v.getSubVersion(), 31u);
  EXPECT_EQ(v.getVersionID().Data1, 0x12345678u);
  EXPECT_EQ(v.getVersionID().Data3, 0xDEF0);
  EXPECT_EQ(v.getVersionID().Data4[7], 0x88);

  // The short file comes after a good load on purpose: the object still counts as loaded, but each
  // value must be cleared and not left over from the file before.
  WriteVersionFile(100, "", "", 0);
  v.loadKeyFile();
  EXPECT_TRUE(v.IsLoaded());
  EXPECT_STREQ(v.getVersionStr(), "");
  EXPECT_STREQ(v.getVersionCode(), "");
  EXPECT_EQ(v.getSubVersion(), 0u);
  GUID zero{};
  EXPECT_EQ(memcmp(&v.getVersionID(), &zero, sizeof zero), 0);
}

}  // namespace
