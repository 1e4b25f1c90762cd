// Reconnecting a session from a page frame: the options, a changed window style applied on
// the frame, the shared server information and the automatic connection; and the login
// command's dialog.
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <PublicData.h>

#include <string>
#include <vector>

#include "../frame/mainframe_fixture.h"
#include "net/CommSend.h"
#include "dui/login/DuiDialogLogin.h"
#include "standins/ShellStandIns.h"

namespace kr::quote::test {
namespace {

// The library side of one connection: what was asked of it and what it answers. Each call
// leaves a session in the connection's field, as a half-made connection would; a failed
// call must not leave it there.
class ScriptedApi : public CApiCommunication {
 public:
  ScriptedApi(std::vector<std::string>* log, DWORD* session) : m_log(log), m_session(session) {}
  int ZetConnect(DqtConnectParam*) override {
    m_log->push_back("connect");
    *m_session = 0x77;
    return connectResult;
  }
  int ZetSetCommOptions(DWORD, DqtConnectParam*, DWORD, int option, DqtConnectParam*) override {
    m_log->push_back("options " + std::to_string(option));
    *m_session = 0x77;
    return optionsResult;
  }
  int ZetDisconnect(DWORD) override { return 1; }
  int connectResult = 1;
  int optionsResult = 1;

 private:
  std::vector<std::string>* m_log;
  DWORD* m_session;
};

// A page frame that records the automatic connections asked of it.
class ReconnectFrame : public CKqChildFrame {
 public:
  explicit ReconnectFrame(std::vector<std::string>* log) : m_log(log) {}
  void AutoConnectServer(int type, int unused, int disconnectAll) override {
    m_log->push_back("auto " + std::to_string(type) + " " + std::to_string(unused) + " " +
                     std::to_string(disconnectAll));
  }
  bool Make(CMainFrame* main) {
    return Create(nullptr, "重连页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main) != 0;
  }

 private:
  std::vector<std::string>* m_log;
};

class Reconnect : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    app.m_pMainWnd = frame;
    commFile = CKqFilePath::GetPath(4) + "Communication.ini";
    styleFile = CKqFilePath::GetPath(4) + "windowstyle.ini";
    ::DeleteFileA(commFile);
    ::DeleteFileA(styleFile);
    delete connection.m_pApi;
    connection.m_pApi = api = new ScriptedApi(&log, &connection.m_hConnect);
    if (CPublicData* settings = GetZetPublicData()) styleBefore = *settings->GetWindowStyle();
    page = new ReconnectFrame(&log);
    ASSERT_TRUE(page->Make(frame));
    kr::test::PumpPending();
  }
  void TearDown() override {
    ::DeleteFileA(commFile);
    ::DeleteFileA(styleFile);
    // The chart settings are the process's: a style chosen here must not reach later tests.
    if (CPublicData* settings = GetZetPublicData()) *settings->GetWindowStyle() = styleBefore;
    app.m_pMainWnd = nullptr;
    MainFrameTest::TearDown();
  }
  void WriteMainServer(BYTE type) {
    DqtCommonalityInfo info{};
    info.m_cMainServer[1] = type;
    CKqConfigBase config;
    ASSERT_GT(config.WriteCommonalityInfo(info), 0);
  }
  // A style other than the one in use; its page is none, so no page opens for it.
  void ChooseAnotherStyle() {
    static int n = 0;
    const CString name = "重连风格" + CString(std::to_string(++n).c_str());
    ::WritePrivateProfileStringA("页面风格", "当前风格", name, styleFile);
    ::WritePrivateProfileStringA(name, "风格ID", "7", styleFile);
    ::WritePrivateProfileStringA(name, "默认页面", "", styleFile);
  }

  CWinApp app{"Reconnect"};
  std::vector<std::string> log;
  CCommunicationDllConnect connection;
  ScriptedApi* api = nullptr;
  ReconnectFrame* page = nullptr;
  CString commFile, styleFile;
  WindowStyle styleBefore;
};

TEST_F(Reconnect, OptionsServerInformationAndConnectInTheirOrder) {
  struct Case {
    const char* name;
    int all;
    int options, connect;
    BYTE mainServer;  // 0: no shared server information
    std::vector<std::string> expected;
    bool keepsSession;
  } cases[] = {
      {"connect", 0, 1, 1, 0, {"connect"}, true},
      {"connect fails", 0, 1, 0, 0, {"connect"}, false},
      {"options refused", 1, 0, 1, 2, {"options 1"}, false},
      {"no server information: connect", 1, 1, 1, 0, {"options 1", "connect"}, true},
      {"no server information, connect fails", 1, 1, 0, 0, {"options 1", "connect"}, false},
      {"main server type 2 connected automatically", 1, 1, 1, 2, {"options 1", "auto 2 1 1"}, true},
  };
  for (const Case& c : cases) {
    log.clear();
    ::DeleteFileA(commFile);
    if (c.mainServer) WriteMainServer(c.mainServer);
    api->optionsResult = c.options;
    api->connectResult = c.connect;
    connection.m_hConnect = 0;
    page->ReconnectSession(c.all, &connection);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_EQ(connection.m_hConnect, c.keepsSession ? 0x77u : 0u) << c.name;
  }
  // A connection with a session is left alone.
  log.clear();
  connection.m_hConnect = 0x55;
  page->ReconnectSession(1, &connection);
  EXPECT_TRUE(log.empty());
  connection.m_hConnect = 0;
}

// A changed style is applied on the reconnecting frame before the automatic connection:
// the other frames close, the state word is 5, and the frame itself asks for the
// connection while no other one shows the style's page.
TEST_F(Reconnect, AChangedWindowStyleIsAppliedOnTheFrameFirst) {
  RecordingChild* other = AddChild();
  ASSERT_NE(other, nullptr);
  const HWND otherWnd = other->m_hWnd, pageWnd = page->m_hWnd;
  WriteMainServer(1);
  ChooseAnotherStyle();
  page->ReconnectSession(1, &connection);
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(otherWnd));
  EXPECT_TRUE(::IsWindow(pageWnd));
  EXPECT_EQ(frame->GetFrameState(), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"options 1", "auto 1 1 1"}));

  // The same style again is no change: nothing is closed and the state word stays.
  frame->SetFrameState(0);
  RecordingChild* third = AddChild();
  ASSERT_NE(third, nullptr);
  const HWND thirdWnd = third->m_hWnd;
  log.clear();
  connection.m_hConnect = 0;
  page->ReconnectSession(1, &connection);
  kr::test::PumpPending();
  EXPECT_TRUE(::IsWindow(thirdWnd));
  EXPECT_EQ(frame->GetFrameState(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"options 1", "auto 1 1 1"}));
}

TEST_F(Reconnect, TheLoginCommandShowsTheLoginDialog) {
  const int before = kr::quote::dui::CDuiDialogLogin::Runs();
  page->SendMessage(WM_COMMAND, 30039, 0);
  EXPECT_EQ(kr::quote::dui::CDuiDialogLogin::Runs(), before + 1);
  EXPECT_EQ(page->ShowLoginDialog(), IDCANCEL) << "nobody answered it headless: cancelled";
  EXPECT_EQ(kr::quote::dui::CDuiDialogLogin::Runs(), before + 2);
  EXPECT_TRUE(::IsWindow(hwnd())) << "a cancel is no close button: the program goes on";
}

}  // namespace
}  // namespace kr::quote::test
