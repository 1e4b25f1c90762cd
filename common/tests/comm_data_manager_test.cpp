// The communication manager against a stand-in library whose answers the test sets: the
// keep-alive stepping tick by tick, dispatch of notifications, and shutting down.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommDataManager.h"
#include "comm_manager_support.h"
#include "FakeComm.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "SysbenchMessages.h"
#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/test/pump.h"

using namespace commmgrtest;

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class ManagerOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    CApiCommunication::SetLibraryName("FakeComm.dll");
    lib_ = LoadLibrary(CKqTools::ZetGetCurrentExeBasePath() + "FakeComm.dll");
    ASSERT_NE(lib_, nullptr);
    auto get = reinterpret_cast<FakeCommControl* (*)()>(GetProcAddress(lib_, "FakeCommGetControl"));
    ASSERT_NE(get, nullptr);
    ctl_ = get();
    *ctl_ = FakeCommControl{};  // the library stays loaded between tests of one process
    DeleteFile(CKqFilePath::GetPath(4) + "Orchidra.ini");
    SetSupportMarket(-1, 0);  // clears the status words too
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = PlainProc;
      wc.lpszClassName = "CommManagerTestWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    wnd_ = CreateWindow("CommManagerTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    mgr_ = GetCommDataManager();
    mgr_->SetAutoTimer(1);
  }
  void TearDown() override {
    mgr_->SetAllThreadExit();
    DestroyWindow(wnd_);
    CApiCommunication::SetLibraryName(NULL);
    kr::SetProcessClock(nullptr);
  }
  void Tick() {
    clock_.Advance(1000);
    kr::test::PumpPending();
  }
  FakeCommSession* Session(DWORD h) {
    auto it = ctl_->sessions.find(h);
    return it == ctl_->sessions.end() ? nullptr : &it->second;
  }
  CommThreadData* Entry(short type) {
    CommThreadData* e = nullptr;
    mgr_->GetCommByID(type, &e);
    return e;
  }

  kr::ManualClock clock_;
  HMODULE lib_ = nullptr;
  FakeCommControl* ctl_ = nullptr;
  HWND wnd_ = nullptr;
  CCommDataManager* mgr_ = nullptr;
};

const std::vector<Server> kQuotes3 = {{"行情-甲", 7001}, {"行情-乙", 7002}, {"行情-丙", 7003}};

TEST_F(ManagerOnFake, InitAllCommCreatesOneConnectionPerAllowedType) {
  WriteSettings(kQuotes3, {"行情-甲"});
  std::ofstream(Native(CKqFilePath::GetPath(4) + "Orchidra.ini"), std::ios::trunc)
      << "[通讯设置-市场分类开关]\r\n外汇=0\r\n";
  mgr_->SetAutoTimer(0);
  EXPECT_EQ(mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 1, 1, 1, 1, 1, 0), 5);
  EXPECT_EQ(CCommDataManager::m_nNotifyMessage, g_nNotifyMessage);
  EXPECT_EQ(mgr_->GetCommByID(COMM_SRV_FOREX), nullptr);
  struct Row {
    short type;
    DWORD login;
  };
  for (Row r : {Row{1, 258}, Row{2, 264}, Row{3, 267}, Row{5, 263}, Row{6, 266}}) {
    CCommunicationDllConnect* conn = mgr_->GetCommByID(r.type);
    ASSERT_NE(conn, nullptr) << r.type;
    EXPECT_EQ(conn->m_sParam.m_nLoginCode, r.login);
    EXPECT_EQ(conn->m_sParam.m_nCommType, 8);
    EXPECT_EQ(conn->m_sParam.m_hNotifyWnd, (DWORD)(UINT_PTR)wnd_);
  }
  // The current quotes server is loaded; nothing is connected before the timers run.
  EXPECT_STREQ(mgr_->GetCommByID(1)->m_sParam.m_szServerName, "行情-甲");
  EXPECT_EQ(mgr_->GetCommByID(1)->m_sParam.m_nPort, 7001);
  EXPECT_TRUE(ctl_->connects.empty());

  // A second connection of a type keeps the first.
  CCommunicationDllConnect* first = mgr_->GetCommByID(1);
  EXPECT_EQ(mgr_->AddComm(1, wnd_, 999, 0, NULL), 1);
  EXPECT_EQ(mgr_->GetCommByID(1), first);
  EXPECT_EQ(mgr_->AddComm(4, NULL, 265, 0, NULL), 0);
}

TEST_F(ManagerOnFake, LibraryThatDoesNotInitialiseLeavesTheTypeWithoutConnection) {
  WriteSettings(kQuotes3, {"行情-甲"});
  ctl_->initResult = 0;
  EXPECT_EQ(mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(mgr_->GetCommByID(1), nullptr);
  EXPECT_EQ(mgr_->GetCommByID(3), nullptr);
}

TEST_F(ManagerOnFake, ConnectionParametersOfTheCallerReplaceTheServer) {
  WriteSettings(kQuotes3, {"行情-甲"});
  UsedHQCommDllParam use{};
  strcpy(use.m_szUserName, "own");
  strcpy(use.m_szServerAddr, "10.1.2.3");
  use.m_nPort = 9100;
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0, &use);
  ASSERT_NE(mgr_->GetCommByID(1), nullptr);
  const DqtConnectParam& rec = mgr_->GetCommByID(1)->m_sParam;
  EXPECT_STREQ(rec.m_szServerAddr, "10.1.2.3");
  EXPECT_EQ(rec.m_nPort, 9100);
  EXPECT_STREQ(rec.m_szUserName, "own");
  EXPECT_STREQ(rec.m_szPassword, "");
}

// One line per tick on which the library was asked something: "<tick>:" then C<port> for
// a connect, P for a probe, D for a disconnect.
class Stepping : public ManagerOnFake {
 protected:
  std::string Run(int ticks, const std::function<void(int)>& before = nullptr) {
    std::string log;
    for (int t = 1; t <= ticks; ++t) {
      if (before) before(t);
      size_t connects = ctl_->connects.size(), disconnects = ctl_->disconnects.size();
      int probes = ctl_->probes;
      Tick();
      std::string what;
      for (size_t i = disconnects; i < ctl_->disconnects.size(); ++i) what += "D";
      if (ctl_->probes > probes) what += "P";
      for (size_t i = connects; i < ctl_->connects.size(); ++i) what += "C" + std::to_string(ctl_->connects[i].port);
      if (!what.empty()) log += std::to_string(t) + ":" + what + " ";
    }
    return log;
  }
  DWORD LastHandle() { return ctl_->connects.empty() ? 0 : ctl_->connects.back().handle; }
};

TEST_F(Stepping, ProbeEveryEleventhTickAndStepThroughTheServers) {
  WriteSettings(kQuotes3, {"行情-甲"});
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0);
  std::string log = Run(60, [&](int t) {
    if (t == 13) {  // the second server answers after a while
      Session(LastHandle())->state = 3;
      Session(LastHandle())->connected = true;
    }
    if (t == 35) ctl_->probeResult = 0;  // the server stops answering
    if (t >= 36)                          // and no server answers any more
      for (auto& s : ctl_->sessions) s.second = FakeCommSession{0, false, 0};
  });
  // 1: dead, next server after the current one; 12: still being connected, wait; 13, 24:
  // probes; 35: the probe fails, so disconnect and go on to the next server at once; then
  // ten ticks per server, wrapping to the first.
  EXPECT_EQ(log, "1:C7002 13:P 24:P 35:DPC7003 46:C7001 57:C7002 ");
  EXPECT_EQ(Entry(1)->m_bPromptWin, 0);
  EXPECT_STREQ(Entry(1)->m_strCurServer, "行情-乙");
  EXPECT_EQ(IsConnectStatus(1), 0);
  // Each step is written as the type's current server.
  DqtConnectParam cur{};
  CKqConfigBase cfg;
  ASSERT_EQ(cfg.GetDefaultSrv(cur, 1, NULL, SettingFile()), 1);
  EXPECT_STREQ(cur.m_szServerName, "行情-乙");
}

TEST_F(Stepping, AProbeThatSucceedsMarksTheTypeUp) {
  WriteSettings(kQuotes3, {"行情-甲"});
  ctl_->connectAtOnce = true;
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Run(12), "1:C7002 12:P ");
  EXPECT_EQ(IsConnectStatus(1), 1);
  EXPECT_EQ(mgr_->GetAllConnectCount(), 1);
}

TEST_F(Stepping, OneAutomaticChoiceThenTheList) {
  struct Case {
    BYTE autoSelect;
    std::set<int> firstPorts;
  };
  for (const Case& c : {Case{0, {7001}}, Case{1, {7001, 7002, 7003}}}) {
    SCOPED_TRACE(c.autoSelect);
    WriteSettings(kQuotes3, {"行情-甲"}, 1, c.autoSelect);
    ctl_->connects.clear();
    ctl_->sessions.clear();
    mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0);
    // Every attempt fails at once: the waits alone space the steps.
    auto fail = [&](int) {
      for (auto& s : ctl_->sessions) s.second.state = 0;
    };
    ASSERT_EQ(Run(1, fail).substr(0, 3), "1:C");
    ASSERT_EQ(ctl_->connects.size(), 1u);
    EXPECT_EQ(c.firstPorts.count(ctl_->connects[0].port), 1u);
    // The choice is the type's current server now.
    DqtConnectParam cur{};
    CKqConfigBase cfg;
    ASSERT_EQ(cfg.GetDefaultSrv(cur, 1, NULL, SettingFile()), 1);
    EXPECT_EQ(cur.m_nPort, ctl_->connects[0].port);
    // Three ticks after the automatic choice, then ten after each step on from the site
    // that choice tried.
    auto after = [](int port) { return std::to_string(port == 7003 ? 7001 : port + 1); };
    const int first = ctl_->connects[0].port;
    EXPECT_EQ(Run(15, fail), "4:C" + after(first) + " 15:C" + after(std::stoi(after(first))) + " ");
    mgr_->SetAllThreadExit();
  }
}

// Before any login the shared record may name no current site (nothing loaded it yet):
// the stepping starts from the site the first attempt tried, so a dead first site is not
// tried for ever.
TEST_F(Stepping, TheFirstFailureStepsOnBeforeAnyLogin) {
  WriteSettings(kQuotes3, {"行情-甲"});
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0);
  g_DqtCommonalityInfo = DqtCommonalityInfo{};
  auto fail = [&](int) {
    for (auto& s : ctl_->sessions) s.second.state = 0;
  };
  EXPECT_EQ(Run(23, fail), "1:C7002 12:C7003 23:C7001 ");
}

// A server that takes the connection and never answers the login holds the attempt one
// keep-alive period (eleven ticks) after its wait ran out; then the next site is tried.
TEST_F(Stepping, ASilentServerIsGivenUpAfterOneKeepAlivePeriod) {
  WriteSettings(kQuotes3, {"行情-甲"});
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0);
  // Every connection stays connected without a login answer.
  auto silent = [&](int) {
    for (auto& s : ctl_->sessions) s.second = FakeCommSession{1, false, 0};
  };
  EXPECT_EQ(Run(45, silent), "1:C7002 22:DC7003 43:DC7001 ");
  // An answer in time keeps the attempt.
  Entry(1)->SetMaxTry(0);
  std::string log = Run(30, [&](int t) {
    for (auto& s : ctl_->sessions) s.second = FakeCommSession{t < 10 ? 1 : 3, t >= 10, 0};
  });
  EXPECT_EQ(log.find('D'), std::string::npos) << log;
}

TEST_F(Stepping, ARecordWithoutServerIsLeftAlone) {
  WriteSettings(kQuotes3, {"行情-甲"});
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0);
  SetConnectStatus(1, 1);
  Entry(1)->SetMaxTry(5);
  Tick();
  EXPECT_EQ(Entry(1)->m_cMaxTry, 4);  // a waiting tick only counts down
  Entry(1)->SetMaxTry(0);
  mgr_->GetCommByID(1)->m_sParam.m_nPort = 0;
  EXPECT_EQ(Run(12), "");
  mgr_->GetCommByID(1)->m_sParam.m_nPort = 7001;
  mgr_->GetCommByID(1)->m_sParam.m_szServerAddr[0] = 0;
  EXPECT_EQ(Run(12), "");
  EXPECT_EQ(IsConnectStatus(1), 1);  // not even the status changes
}

TEST_F(Stepping, TimersWaitForSetForceAllAuto) {
  WriteSettings(kQuotes3, {"行情-甲"});
  mgr_->SetAutoTimer(0);
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Run(3), "");
  mgr_->SetForceAllAuto(1, -1, 0);
  EXPECT_EQ(Run(1), "1:C7002 ");
  mgr_->SetForceAllAuto(0, COMM_LOGIN_QUOTES, 1);
  EXPECT_EQ(Run(30), "");
}

const std::vector<Server> kEveryType = {{"行情-甲", 7001}, {"期货-甲", 7101}, {"资讯-甲", 7201},
                                        {"外汇-甲", 7301}, {"港股-甲", 7401}, {"外盘-甲", 7501}};

class Dispatch : public ManagerOnFake {
 protected:
  void SetUp() override {
    ManagerOnFake::SetUp();
    WriteSettings(kEveryType, {"行情-甲", "期货-甲", "资讯-甲", "外汇-甲", "港股-甲", "外盘-甲"});
    ctl_->connectAtOnce = true;
    mgr_->SetAutoTimer(0);
    ASSERT_EQ(mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 1, 1, 1, 1, 1, 0), 6);
    for (short t = 1; t <= 6; ++t) ASSERT_EQ(mgr_->GetCommByID(t)->DqtConnect(), 1);
  }
  DWORD Handle(short type) { return mgr_->GetCommByID(type)->m_hConnect; }
  long Notify(Notice n) { return mgr_->OnCommNotify(&sink_, 0, (LPARAM)&n); }
  Sink sink_;
};

TEST_F(Dispatch, ByServerType) {
  struct Row {
    short type;
    const char* calls;
    long result;
  };
  for (Row r : {Row{1, "H", 7}, Row{2, "H", 7}, Row{3, "Z", 8}, Row{4, "H", 7}, Row{5, "H", 7}, Row{6, "H", 7}}) {
    sink_.calls.clear();
    EXPECT_EQ(Notify({24, Handle(r.type), 32, 0, 0}), r.result) << r.type;
    EXPECT_EQ(sink_.calls, r.calls) << r.type;
  }
  // An unknown handle reaches both handlers and answers 0.
  sink_.calls.clear();
  EXPECT_EQ(Notify({24, 4242, 32, 0, 0}), 0);
  EXPECT_EQ(sink_.calls, "HZ");
  EXPECT_EQ(mgr_->OnCommNotify(&sink_, 0, 0), 0);
  Notice known{24, Handle(1), 32, 0, 0};
  EXPECT_EQ(mgr_->OnCommNotify(nullptr, 0, (LPARAM)&known), 0);

  // The connected event marks the type up.
  EXPECT_EQ(IsConnectStatus(5), 0);
  Notify({24, Handle(5), 4, 263, 0});
  EXPECT_EQ(IsConnectStatus(5), 1);
}

TEST_F(Dispatch, CallsFromAnotherThreadAreIgnored) {
  long result = -1;
  Notice n{24, Handle(1), 32, 0, 0};
  std::thread([&] { result = mgr_->OnCommNotify(&sink_, 0, (LPARAM)&n); }).join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sink_.calls, "");
}

TEST_F(Dispatch, AnAbnormalCloseReleasesTheSessionOnce) {
  const DWORD h = Handle(2);
  Notify({20, h, 8, 264, 0});  // closed in order
  EXPECT_TRUE(ctl_->releases.empty());
  EXPECT_EQ(Handle(2), h);
  EXPECT_EQ(mgr_->GetNotConnectID(), -1);

  EXPECT_EQ(Notify({20, h, 8, 264, 1}), 7);
  EXPECT_EQ(ctl_->releases, std::vector<DWORD>{h});
  EXPECT_EQ(Handle(2), 0u);
  EXPECT_NE(mgr_->GetCommByID(2), nullptr);  // the entry stays for the timer
  EXPECT_EQ(mgr_->GetNotConnectID(), 2);
  EXPECT_EQ(mgr_->GetNotConnectID(), -1);
}

TEST_F(Dispatch, CommandsOnABinding) {
  CCommunicationDllConnect* conn = mgr_->GetCommByID(1);
  EXPECT_EQ(mgr_->OnCommNotify(&sink_, COMM_CMD_IS_CONNECTED, (LPARAM)conn), 1);
  EXPECT_EQ(mgr_->OnCommNotify(&sink_, COMM_CMD_DISCONNECT, (LPARAM)conn), 0);
  EXPECT_EQ(conn->m_hConnect, 0u);
  EXPECT_EQ(mgr_->OnCommNotify(&sink_, COMM_CMD_IS_CONNECTED, (LPARAM)conn), 0);
  EXPECT_EQ(mgr_->OnCommNotify(&sink_, COMM_CMD_CONNECT, (LPARAM)conn), 1);
  EXPECT_NE(conn->m_hConnect, 0u);
  EXPECT_EQ(sink_.calls, "");
}

TEST_F(Dispatch, ARecordMarkedForSavingIsStoredOnceItAnswers) {
  CCommunicationDllConnect* conn = mgr_->GetCommByID(1);
  strcpy(conn->m_sParam.m_szServerName, "行情-新");
  conn->m_sParam.m_nSaveMark = 100;
  Notify({24, conn->m_hConnect, 32, 258, 0});
  EXPECT_EQ(conn->m_sParam.m_nSaveMark, 0);
  DqtConnectParam stored{};
  CKqConfigBase cfg;
  ASSERT_EQ(cfg.GetDqtConnectParam("行情-新", stored, 1, SettingFile()), 1);
  EXPECT_EQ(stored.m_nPort, 7001);
}

TEST_F(Dispatch, ConnectedByIdLendsALiveServerThatAnnouncedTheMarket) {
  EXPECT_EQ(mgr_->GetConnectedByID(2), mgr_->GetCommByID(2));
  mgr_->GetCommByID(2)->DqtDisconnect();
  EXPECT_EQ(mgr_->GetConnectedByID(2), nullptr);
  Entry(1)->m_nSupportMarket = 0x08;
  CommThreadData* lent = nullptr;
  EXPECT_EQ(mgr_->GetConnectedByID(2, &lent), mgr_->GetCommByID(1));
  EXPECT_EQ(lent, Entry(1));
  mgr_->GetCommByID(1)->DqtDisconnect();
  EXPECT_EQ(mgr_->GetConnectedByID(2), nullptr);
}

TEST_F(ManagerOnFake, ExternModeTakesTheSessionFromTheConnectedEvent) {
  WriteSettings(kEveryType, {"行情-甲"});
  const int inits = ctl_->inits;
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 1, 0, 1);
  EXPECT_EQ(ctl_->inits, inits);  // the outside module initialises the library
  ASSERT_NE(mgr_->GetCommByID(5), nullptr);
  EXPECT_EQ(Entry(5)->m_nTimerID, 0u);
  Sink sink;
  Notice n{24, 555, 4, 5, 0};  // the type in the login field
  long result = -1;
  std::thread([&] { result = mgr_->OnCommNotify(&sink, 0, (LPARAM)&n); }).join();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(sink.calls, "H");
  EXPECT_EQ(n.login, 263u);
  EXPECT_EQ(mgr_->GetCommByID(5)->m_hConnect, 555u);
  Notice unknown{24, 556, 4, 4, 0};
  EXPECT_EQ(mgr_->OnCommNotify(&sink, 0, (LPARAM)&unknown), 0);
  EXPECT_EQ(sink.calls, "H");
  mgr_->GetCommByID(5)->m_hConnect = 0;
}

TEST_F(ManagerOnFake, SetAllThreadExitClosesEveryConnection) {
  WriteSettings(kEveryType, {"行情-甲", "", "资讯-甲"});
  ctl_->connectAtOnce = true;
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 1, 0, 0, 0, 0, 0);
  ASSERT_EQ(mgr_->GetCommByID(1)->DqtConnect(), 1);
  ASSERT_EQ(mgr_->GetCommByID(3)->DqtConnect(), 1);
  std::set<DWORD> live = {mgr_->GetCommByID(1)->m_hConnect, mgr_->GetCommByID(3)->m_hConnect};
  // The library cannot close one of them at once: reported by server name, no account.
  ctl_->disconnectResult = 1;
  mgr_->SetAllThreadExit();
  EXPECT_EQ(mgr_->m_mapComm.GetCount(), 0);
  EXPECT_EQ(mgr_->m_ayDelete.GetSize(), 0);
  EXPECT_EQ(std::set<DWORD>(ctl_->disconnects.begin(), ctl_->disconnects.end()), live);
  std::string runlog = FileText(CKqFilePath::GetPath(4) + "runlog.dat");
  EXPECT_NE(runlog.find("行情-甲"), std::string::npos);
  EXPECT_EQ(runlog.find("秘密口令"), std::string::npos);
  // No timer is left behind.
  size_t connects = ctl_->connects.size();
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_EQ(ctl_->connects.size(), connects);
}

TEST_F(ManagerOnFake, DisConnectSwitchesServerOrToggles) {
  WriteSettings({{"行情-甲", 7001}, {"港股-甲", 7401}, {"港股-乙", 7402}}, {"行情-甲", "", "", "", "港股-甲"});
  ctl_->connectAtOnce = true;
  mgr_->SetAutoTimer(0);
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 0, 0, 0, 1, 0, 0);
  // A menu command of type 5 naming another server: switch to it and connect.
  CString other = "港股-乙";
  mgr_->DisConnect(0x1015, &other);
  ASSERT_EQ(ctl_->connects.size(), 1u);
  EXPECT_EQ(ctl_->connects[0].port, 7402);
  EXPECT_STREQ(Entry(5)->m_strCurServer, "港股-乙");
  EXPECT_NE(Entry(5)->m_nTimerID, 0u);
  EXPECT_EQ(Entry(5)->m_cMaxTry, 3);
  DqtConnectParam cur{};
  CKqConfigBase cfg;
  ASSERT_EQ(cfg.GetDefaultSrv(cur, 5, NULL, SettingFile()), 1);
  EXPECT_STREQ(cur.m_szServerName, "港股-乙");
  // The item of the current server carries its name: only the toggle runs, and on a live
  // connection that disconnects.
  CString item = "断开港股-乙";
  Entry(5)->m_nSupportMarket = 2;
  mgr_->DisConnect(5, &item);
  EXPECT_EQ(ctl_->connects.size(), 1u);
  EXPECT_EQ(mgr_->GetCommByID(5)->m_hConnect, 0u);
  EXPECT_EQ(Entry(5)->m_nSupportMarket, 0);
  EXPECT_EQ(IsConnectStatus(5), 0);
  mgr_->DisConnect(0x0F, NULL);  // no type 15: nothing
  EXPECT_EQ(ctl_->connects.size(), 1u);
}

TEST_F(ManagerOnFake, ConnectMenuAndStatusText) {
  WriteSettings({{"行情-甲", 7001}, {"行情-乙", 7002}, {"行情-丙", 7003}, {"资讯-甲", 7201}},
                {"行情-乙", "", "资讯-甲"});
  ctl_->connectAtOnce = true;
  mgr_->SetAutoTimer(0);
  mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 1, 0, 0, 0, 0, 0);
  ASSERT_EQ(mgr_->GetCommByID(1)->DqtConnect(), 1);
  mgr_->GetCommByID(1)->m_sParam.m_nLoginNumber = 12;
  Entry(3)->m_strStatus = "连接失败";

  CMenu menu;
  mgr_->GetConnectMenu(&menu, NULL, 1);
  // Map order decides the rows; find each by its kind.
  HMENU quotes = NULL;
  UINT infoId = 0;
  CString text;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    CMenu* sub = menu.GetSubMenu(i);
    menu.GetMenuString(i, text, MF_BYPOSITION);
    if (sub) {
      quotes = sub->m_hMenu;
      EXPECT_STREQ(text, "行情-乙 已连接");
    } else if (text == "连接资讯-甲") {
      infoId = menu.GetMenuItemID(i);
    }
  }
  ASSERT_NE(quotes, nullptr);
  EXPECT_EQ(infoId, 3u);
  ASSERT_EQ(GetMenuItemCount(quotes), 3);
  const UINT ids[] = {0x1001, 0x1011, 0x1021};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(GetMenuItemID(quotes, k), ids[k]);
  EXPECT_TRUE(GetMenuState(quotes, 0x1011, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(quotes, 0x1001, MF_BYCOMMAND) & MF_CHECKED);
  char item[64] = {};
  GetMenuString(quotes, 0x1011, item, sizeof item, MF_BYCOMMAND);
  EXPECT_STREQ(item, "断开行情-乙");
  // One connection up: no "disconnect all"; the reconnect command always.
  EXPECT_EQ(menu.GetMenuState(100, MF_BYCOMMAND), (UINT)-1);
  EXPECT_NE(menu.GetMenuState(200, MF_BYCOMMAND), (UINT)-1);

  CString info = mgr_->GetAllConnectInfo();
  EXPECT_NE(info.Find("行情-乙：连接 12"), -1) << (LPCSTR)info;
  EXPECT_NE(info.Find("资讯-甲：连接失败"), -1) << (LPCSTR)info;
  EXPECT_NE(info.Find("\r\n"), -1);
}

TEST(CommTables, StatusAndSupportWords) {
  EXPECT_EQ(SetConnectStatus(9, 1), 0);
  EXPECT_EQ(IsConnectStatus(9), 0);
  EXPECT_EQ(SetConnectStatus(2, 1), 1);
  EXPECT_EQ(SetSupportMarket(1, 0x0F), 0x0F);
  EXPECT_EQ(SetSupportMarket(3, 0xFF), 0xFF);
  EXPECT_EQ(IsSupportMarket(1), 0x01);  // the type's own bit of its own word
  EXPECT_EQ(IsSupportMarket(3), 0);
  EXPECT_EQ(SetSupportMarket(-1, 0), 0);
  EXPECT_EQ(IsSupportMarket(1), 0);
  EXPECT_EQ(IsConnectStatus(2), 0);
}

TEST(CommTables, MainServerTypeIsOneWithoutSettings) {
  DeleteFile(SettingFile());
  EXPECT_EQ(GetCurMainSrvType(), 1);
  CKqConfigBase cfg;
  DqtCommonalityInfo info{};
  info.m_cMainServer[4] = 5;
  std::ofstream(Native(SettingFile()), std::ios::trunc);
  cfg.WriteCommonalityInfo(info, SettingFile());
  EXPECT_EQ(GetCurMainSrvType(), 5);
}

}  // namespace
