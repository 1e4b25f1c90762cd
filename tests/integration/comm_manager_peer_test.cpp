// The communication manager over the real communication library, talking to scripted
// quote-server peers on the loopback; keep-alive timers on the manual clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "CommDataManager.h"
#include "QuotePeer.h"
#include "SysbenchMessages.h"
#include "comm_manager_support.h"
#include "kr/clock.h"
#include "kr/test/pump.h"

using namespace commmgrtest;
using kr::commtest::LoginAnswer;
using kr::commtest::QuotePeer;
using kr::test::PumpUntil;

namespace {

CCommDataManager* g_manager = nullptr;
Sink* g_sink = nullptr;

// The client frame's part: every notification goes to the manager with the frame's sink.
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == g_nNotifyMessage && g_manager) return g_manager->OnCommNotify(g_sink, (UINT)w, l);
  return DefWindowProc(h, m, w, l);
}

class ManagerOnPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    CApiCommunication::SetLibraryName(NULL);
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "CommManagerPeerFrame";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    wnd_ = CreateWindow("CommManagerPeerFrame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (QuotePeer* p : {&quotesA_, &quotesB_, &info_}) p->SetLoginAnswer(LoginAnswer(true));
    WriteSettings({{"行情-甲", quotesA_.Port()}, {"行情-乙", quotesB_.Port()}, {"资讯-甲", info_.Port()}},
                  {"行情-甲", "", "资讯-甲"});
    mgr_ = GetCommDataManager();
    g_manager = mgr_;
    g_sink = &sink_;
    SetSupportMarket(-1, 0);
    // As the client starts: no timers until the first connects are under way.
    mgr_->SetAutoTimer(0);
    ASSERT_EQ(mgr_->InitAllComm(wnd_, g_nNotifyMessage, 1, 1, 0, 0, 0, 0, 0), 2);
    ASSERT_EQ(CApiCommunication::IsFullyBound(), 1);
  }
  void TearDown() override {
    mgr_->SetAllThreadExit();
    g_manager = nullptr;
    g_sink = nullptr;
    DestroyWindow(wnd_);
    kr::SetProcessClock(nullptr);
  }
  // Connects both types to their current servers, then starts their timers.
  void ConnectAll() {
    AutoConnectServer(mgr_, COMM_SRV_QUOTES, 1, 0, NULL, 0);
    AutoConnectServer(mgr_, COMM_SRV_INFO, 1, 0, NULL, 0);
    mgr_->SetForceAllAuto(1, -1, 0);
    ASSERT_TRUE(PumpUntil([] { return IsConnectStatus(COMM_SRV_QUOTES) && IsConnectStatus(COMM_SRV_INFO); }));
  }
  void Tick() {
    clock_.Advance(1000);
    kr::test::PumpPending();
  }
  CommThreadData* Entry(short type) {
    CommThreadData* e = nullptr;
    mgr_->GetCommByID(type, &e);
    return e;
  }

  kr::ManualClock clock_;
  QuotePeer quotesA_, quotesB_, info_;
  HWND wnd_ = nullptr;
  CCommDataManager* mgr_ = nullptr;
  Sink sink_;
};

TEST_F(ManagerOnPeer, ConnectsProbesAndMovesToTheNextServerWhenThePeerDrops) {
  ConnectAll();
  CCommunicationDllConnect* quotes = mgr_->GetCommByID(COMM_SRV_QUOTES);
  EXPECT_EQ(quotes->m_sParam.m_nPort, quotesA_.Port());
  EXPECT_EQ(mgr_->GetAllConnectCount(), 2);

  // The connect left three ticks to wait; the fourth probes, then every eleventh.
  for (int t = 1; t <= 3; ++t) Tick();
  EXPECT_TRUE(quotesA_.Requests().empty());
  Tick();
  ASSERT_TRUE(PumpUntil([&] { return quotesA_.Requests().size() == 1; }));
  EXPECT_EQ(kr::commtest::TypeOf(quotesA_.Requests()[0]), 0x0905);
  for (int t = 1; t <= 10; ++t) Tick();
  EXPECT_EQ(Entry(COMM_SRV_QUOTES)->m_cMaxTry, 0);
  EXPECT_EQ(quotesA_.Requests().size(), 1u);
  Tick();
  ASSERT_TRUE(PumpUntil([&] { return quotesA_.Requests().size() == 2; }));
  EXPECT_EQ(IsConnectStatus(COMM_SRV_QUOTES), 1);

  // The server goes away: the closed record releases the session.
  quotesA_.Drop();
  ASSERT_TRUE(PumpUntil([&] { return quotes->m_hConnect == 0; }));
  EXPECT_EQ(mgr_->GetNotConnectID(), COMM_SRV_QUOTES);
  // The reconnect waits out the probe's ten ticks, then takes the next server.
  const int wait = Entry(COMM_SRV_QUOTES)->m_cMaxTry;
  EXPECT_EQ(wait, 10);
  int ticks = 0;
  while (quotes->m_hConnect == 0 && ticks < 30) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, wait + 1);
  // No check that the status is still 0 here: the loopback peer can accept within the same
  // tick's pumping, so the status may already be up.
  EXPECT_EQ(quotes->m_sParam.m_nPort, quotesB_.Port());
  EXPECT_STREQ(Entry(COMM_SRV_QUOTES)->m_strCurServer, "行情-乙");
  ASSERT_TRUE(PumpUntil([&] { return IsConnectStatus(COMM_SRV_QUOTES) == 1; }));
  EXPECT_EQ(quotesB_.Accepted(), 1);
  EXPECT_EQ(mgr_->IsPromptWin((short)COMM_SRV_QUOTES), 0);
  // The information connection was not disturbed.
  EXPECT_EQ(info_.Accepted(), 1);
  EXPECT_EQ(IsConnectStatus(COMM_SRV_INFO), 1);
}

TEST_F(ManagerOnPeer, AServerSilentForFiftySecondsIsLeftForTheNextInTheSameTick) {
  ConnectAll();
  CCommunicationDllConnect* quotes = mgr_->GetCommByID(COMM_SRV_QUOTES);
  const DWORD before = quotes->m_hConnect;
  for (int t = 1; t <= 3; ++t) Tick();
  // The server says nothing while the clock moves on: the probe is refused, and the same
  // tick connects to the next server.
  clock_.Advance(51000);
  kr::test::PumpPending();
  EXPECT_NE(quotes->m_hConnect, 0u);
  EXPECT_NE(quotes->m_hConnect, before);
  EXPECT_EQ(quotes->m_sParam.m_nPort, quotesB_.Port());
  EXPECT_EQ(Entry(COMM_SRV_QUOTES)->m_cMaxTry, 10);
  ASSERT_TRUE(PumpUntil([&] { return quotesA_.PeerClosed() && IsConnectStatus(COMM_SRV_QUOTES) == 1; }));
  EXPECT_EQ(quotesB_.Accepted(), 1);
}

TEST_F(ManagerOnPeer, NotificationsGoToTheHandlerOfTheirServerType) {
  ConnectAll();
  const DWORD quotes = mgr_->GetCommByID(COMM_SRV_QUOTES)->m_hConnect;
  const DWORD info = mgr_->GetCommByID(COMM_SRV_INFO)->m_hConnect;
  quotesA_.SendFrames({std::string("\x07\x07", 2) + "quotes"});
  info_.SendFrames({std::string("\x09\x09", 2) + "news"});
  auto received = [](const std::vector<Notice>& v, DWORD h) {
    for (const Notice& n : v)
      if (n.handle == h && n.event == 32) return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil([&] { return received(sink_.hq, quotes) && received(sink_.info, info); }));
  // Each side saw only its own connection, every event of it.
  for (const Notice& n : sink_.hq) EXPECT_EQ(n.handle, quotes);
  for (const Notice& n : sink_.info) EXPECT_EQ(n.handle, info);
  auto ready = [](const std::vector<Notice>& v) {
    for (const Notice& n : v)
      if (n.event == 4) return true;
    return false;
  };
  EXPECT_TRUE(ready(sink_.hq));
  EXPECT_TRUE(ready(sink_.info));
}

TEST_F(ManagerOnPeer, AConnectionTheManagerDoesNotKnowReachesBothHandlers) {
  QuotePeer other;
  other.SetLoginAnswer(LoginAnswer(true));
  CCommunicationDllConnect outside;
  DqtConnectParam& rec = outside.m_sParam;
  strcpy(rec.m_szServerAddr, "127.0.0.1");
  rec.m_nPort = other.Port();
  rec.m_nCommType = 8;
  rec.m_nLoginCode = 258;
  rec.m_hNotifyWnd = (DWORD)(UINT_PTR)wnd_;
  ASSERT_EQ(outside.DqtConnect(), 1);
  const DWORD h = outside.m_hConnect;
  ASSERT_TRUE(PumpUntil([&] { return outside.DqtIsConnect() == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return !sink_.hq.empty(); }));
  // Every record of it went to both handlers, in pairs.
  ASSERT_EQ(sink_.hq.size(), sink_.info.size());
  for (size_t i = 0; i < sink_.hq.size(); ++i) {
    EXPECT_EQ(sink_.hq[i].handle, h);
    EXPECT_EQ(sink_.info[i].handle, h);
  }
  EXPECT_EQ(sink_.calls.substr(0, 2), "HZ");
  EXPECT_EQ(IsConnectStatus(COMM_SRV_QUOTES), 0);  // not the quotes connection's event
  outside.DqtDisconnect();
}

TEST_F(ManagerOnPeer, SetAllThreadExitClosesEveryConnection) {
  ConnectAll();
  const DWORD quotes = mgr_->GetCommByID(COMM_SRV_QUOTES)->m_hConnect;
  const DWORD info = mgr_->GetCommByID(COMM_SRV_INFO)->m_hConnect;
  mgr_->SetAllThreadExit();
  EXPECT_EQ(mgr_->m_mapComm.GetCount(), 0);
  EXPECT_EQ(mgr_->GetCommByID(COMM_SRV_QUOTES), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return quotesA_.PeerClosed() && info_.PeerClosed(); }));
  CApiCommunication api;
  EXPECT_EQ(api.ZetGetConnectStatus(quotes, 0), -1);
  EXPECT_EQ(api.ZetGetConnectStatus(info, 0), -1);
  // No timer is left: nothing connects again.
  for (int t = 0; t < 25; ++t) Tick();
  EXPECT_EQ(quotesA_.Accepted() + quotesB_.Accepted() + info_.Accepted(), 2);
}

}  // namespace
