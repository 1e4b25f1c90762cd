// Sessions over loopback against the scripted quote server: connect, login answer,
// requests and answers as event records, the send queue, and closing.

#include <kr/clock.h>

#include "QuotePeer.h"
#include "comm_test_support.h"
#include "kr/test/refused_port.h"

using commtest::ClientWindow;
using commtest::PumpFor;
using commtest::PumpUntil;
using kr::commtest::Frame;
using kr::commtest::LoginAnswer;
using kr::commtest::Payload;
using kr::commtest::QuotePeer;

namespace {

class Sessions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AfxSocketInit()); }

  // Connects a handle to the peer and waits until the login answer made it ready.
  std::unique_ptr<CSession> ConnectReady(ClientWindow& client, long options = COMM_OPT_INFLATE,
                                         QuotePeer* to = nullptr) {
    if (!to) to = &peer;
    auto s = std::make_unique<CSession>(client.hwnd(), commtest::NotifyMessage());
    EXPECT_NE(s->Connect("127.0.0.1", to->Port(), "user", "pw", options, nullptr, 258, nullptr), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return s->GetState() == (int)COMM_STATE_READY || s->GetState() == 0; }));
    EXPECT_EQ(s->GetState(), (int)COMM_STATE_READY);
    return s;
  }

  QuotePeer peer;
};

}  // namespace

TEST_F(Sessions, RequestAndAnswersEndToEnd) {
  peer.SetGreeting(LoginAnswer(false));
  std::string request = Payload(0x0201, 100);
  std::string small = Payload(0x0201, 60, 2);
  std::string meg = Payload(0x0202, 1 << 20, 3);
  std::string news = "\x03\x03news 2003年 ... 2003" + std::string(200, '2') + "2003";
  peer.AddAnswer(0x0201, small);
  peer.AddAnswer(0x0202, meg, /*compress=*/true);
  peer.AddAnswer(0x0203, meg, /*compress=*/false);
  peer.AddAnswer(0x0303, news);

  ClientWindow client;
  auto s = ConnectReady(client);
  ASSERT_GE(client.records.size(), 2u);
  EXPECT_EQ(client.records[0].event, (DWORD)COMM_EVENT_CONNECTING);
  EXPECT_EQ(client.records[0].size, (DWORD)COMM_RECORD_BASIC);
  EXPECT_EQ(client.records[0].handle, s->GetHandle());
  EXPECT_EQ(client.records[0].serverType, 258u);
  ASSERT_EQ(client.Of(COMM_EVENT_READY).size(), 1u);
  EXPECT_TRUE(s->IsConnect());

  ASSERT_EQ(s->Send(request.data(), (int)request.size()), 1);
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 1; }));
  EXPECT_EQ(client.Received()[0], small);
  // The send was reported queued and done with the frame header counted.
  auto queued = client.Of(COMM_EVENT_SEND, COMM_PART_START);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].total, 108u);
  EXPECT_EQ(client.Of(COMM_EVENT_SEND, COMM_PART_DONE).size(), 1u);
  EXPECT_EQ(peer.Requests(), std::vector<std::string>{request});

  std::string ask2 = Payload(0x0202, 20), ask3 = Payload(0x0203, 20), ask4 = Payload(0x0303, 20);
  s->Send(ask2.data(), (int)ask2.size());
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 2; }));
  s->Send(ask3.data(), (int)ask3.size());
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 3; }));
  s->Send(ask4.data(), (int)ask4.size());
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 4; }));
  auto got = client.Received();
  EXPECT_TRUE(got[1] == meg) << "compressed 1 MB answer";
  EXPECT_TRUE(got[2] == meg) << "plain 1 MB answer";
  EXPECT_EQ(got[3], news);
  EXPECT_TRUE(client.Of(COMM_EVENT_RECEIVE, COMM_PART_CANCEL).empty());
  // A large answer reports progress on its way in.
  EXPECT_FALSE(client.Of(COMM_EVENT_RECEIVE, COMM_PART_PROGRESS).empty());
}

TEST_F(Sessions, SplitAndCoalescedFramesFromThePeer) {
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client);
  std::vector<std::string> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(Payload(0x0400 + i, 20 + i * 11, i));
  peer.SendFrames(hundred);
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 100; }));
  peer.SetSplit(1);
  std::string one = Payload(0x0500, 40, 7);
  peer.SendFrames({one});
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 101; }));
  std::vector<std::string> expected = hundred;
  expected.push_back(one);
  EXPECT_EQ(client.Received(), expected);
}

TEST_F(Sessions, TenMegabytesQueuedArriveInOrderAtASlowReader) {
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client, COMM_OPT_NOCOMPRESS);
  peer.SetSlowRead(64 * 1024, 1);
  std::vector<std::string> sent;
  for (int i = 0; i < 10; ++i) {
    sent.push_back(Payload(0x0600 + i, 1 << 20, 100 + i));
    ASSERT_EQ(s->Send(sent.back().data(), (int)sent.back().size()), 1);
  }
  ASSERT_TRUE(PumpUntil([&] { return peer.Requests().size() == 10; }, 120000));
  EXPECT_TRUE(peer.Requests() == sent);
  EXPECT_EQ(client.Of(COMM_EVENT_SEND, COMM_PART_DONE).size(), 10u);
  // Chunks of at most 1,024 bytes, each reported as progress.
  auto progress = client.Of(COMM_EVENT_SEND, COMM_PART_PROGRESS);
  ASSERT_FALSE(progress.empty());
  for (size_t i = 1; i < progress.size(); ++i)
    if (progress[i].total == progress[i - 1].total && progress[i].done > progress[i - 1].done) {
      EXPECT_LE(progress[i].done - progress[i - 1].done, 1024u);
    }
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_READY);
}

TEST_F(Sessions, CloseInsideANotificationWaitsForItToReturn) {
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client);
  int deferred = -1;
  int stateDuring = -1;
  client.onRecord = [&](const CommNotifyRecord* r) -> LRESULT {
    if (r->m_dwEvent == COMM_EVENT_RECEIVE && ((const CommNotifyData*)r)->m_dwSubKind == COMM_PART_DONE) {
      deferred = s->Disconnect();
      stateDuring = s->GetState();
      // The payload stays readable until the handler returns.
      char b[4] = {};
      EXPECT_EQ(s->ReadData(b, 4), 4);
      EXPECT_EQ(std::string(b, 4), "\x07\x07zz");
    }
    return 0;
  };
  peer.SendFrames({"\x07\x07zzzz", "\x07\x07second"});
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  client.onRecord = nullptr;
  EXPECT_EQ(deferred, 1);
  EXPECT_EQ(stateDuring, (int)COMM_STATE_READY);
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_CLOSED);
  auto closed = client.Of(COMM_EVENT_CLOSED);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].sub, 0u);
  EXPECT_EQ(closed[0].handle, s->GetHandle());
  // The frame after the one whose handler closed is not delivered.
  EXPECT_EQ(client.Received().size(), 1u);
}

// A handler that runs a message loop of its own (a modal dialog, a progress loop) while
// the next answer's read event arrives: the read waits for the handler, then happens.
TEST_F(Sessions, ReadEventDuringANestedLoopIsTakenUpAfterIt) {
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client);
  std::string first = Payload(0x0801, 30, 1), second = Payload(0x0802, 40, 2);
  bool nestedRan = false;
  client.onRecord = [&](const CommNotifyRecord* r) -> LRESULT {
    if (r->m_dwEvent != COMM_EVENT_RECEIVE || ((const CommNotifyData*)r)->m_dwSubKind != COMM_PART_DONE ||
        nestedRan)
      return 0;
    nestedRan = true;
    peer.SendFrames({second});
    // The nested loop waits for the socket's read event, then handles it.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG m;
    while (!(PeekMessageA(&m, nullptr, WM_SOCKET_NOTIFY, WM_SOCKET_NOTIFY, PM_NOREMOVE) &&
             WSAGETSELECTEVENT(m.lParam) == FD_READ)) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "no read event";
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(client.Received().size(), 1u) << "the frame being handled stays the only one";
    return 0;
  };
  peer.SendFrames({first});
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 2; }, 10000));
  client.onRecord = nullptr;
  EXPECT_TRUE(nestedRan);
  EXPECT_EQ(client.Received(), (std::vector<std::string>{first, second}));
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_READY);
}

// The client's idle pass inside a notification pumps one message at a time, without a
// status window: two frames that come meanwhile both arrive once it returns, in order, and
// the session goes on answering afterwards.
TEST_F(Sessions, FramesDuringAnIdlePassArriveAfterItAndTheSessionGoesOn) {
  ASSERT_EQ(CommStatusWindow(), nullptr);
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client);
  const std::string first = Payload(0x0801, 30, 1), second = Payload(0x0802, 40, 2), third = Payload(0x0803, 50, 3),
                    later = Payload(0x0804, 60, 4);
  bool passRan = false;
  client.onRecord = [&](const CommNotifyRecord* r) -> LRESULT {
    if (r->m_dwEvent != COMM_EVENT_RECEIVE || ((const CommNotifyData*)r)->m_dwSubKind != COMM_PART_DONE || passRan)
      return 0;
    passRan = true;
    peer.SendFrames({second});
    peer.SendFrames({third});
    // Like the idle pass: look without removing, then pump a single message, until the
    // socket's read event has been handled inside the pass.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool readPumped = false;
    MSG m;
    while (!readPumped) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "no read event";
        return 0;
      }
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
      readPumped = m.message == WM_SOCKET_NOTIFY && WSAGETSELECTEVENT(m.lParam) == FD_READ;
      DispatchMessageA(&m);
    }
    EXPECT_EQ(client.Received().size(), 1u) << "nothing is delivered inside the pass";
    return 0;
  };
  peer.SendFrames({first});
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 3; }, 10000));
  client.onRecord = nullptr;
  EXPECT_TRUE(passRan);
  EXPECT_EQ(client.Received(), (std::vector<std::string>{first, second, third}));
  peer.SendFrames({later});
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 4; }, 10000));
  EXPECT_EQ(client.Received().back(), later);
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_READY);
}

TEST_F(Sessions, PeerCloseGivesOneClosedRecordEach) {
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client);
  peer.Drop();
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  PumpFor(100);
  auto closed = client.Of(COMM_EVENT_CLOSED);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].sub, 1u);
  EXPECT_EQ(closed[0].size, (DWORD)COMM_RECORD_CLOSED);
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_CLOSED);
  // Releasing a closed handle posts nothing more.
  s.reset();
  PumpFor(50);
  EXPECT_EQ(client.Of(COMM_EVENT_CLOSED).size(), 1u);

  // Closes in quick succession, all posted before any is handled: each keeps its own.
  ClientWindow second;
  QuotePeer peers[3];
  std::vector<std::unique_ptr<CSession>> sessions;
  for (auto& p : peers) {
    p.SetGreeting(LoginAnswer(false));
    sessions.push_back(ConnectReady(second, COMM_OPT_INFLATE, &p));
  }
  std::vector<DWORD> handles;
  for (auto& x : sessions) {
    handles.push_back(x->GetHandle());
    EXPECT_EQ(x->Disconnect(), 0);
  }
  ASSERT_TRUE(PumpUntil([&] { return second.Of(COMM_EVENT_CLOSED).size() == 3; }));
  std::vector<DWORD> seen;
  for (auto& r : second.Of(COMM_EVENT_CLOSED)) {
    seen.push_back(r.handle);
    EXPECT_EQ(r.sub, 0u);
  }
  EXPECT_EQ(seen, handles);
}

// A head announcing more than any frame may hold costs that frame only: the session seeks
// the next marker and stays logged in.
TEST_F(Sessions, AnnouncedHugeFrameIsDroppedAndTheSessionGoesOn) {
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client);
  commtest::TrackAllocations(true);
  peer.SendRaw("2003" + commtest::Le32(200u << 20) + std::string(5000, 'x') + Frame("after"));
  ASSERT_TRUE(PumpUntil([&] { return !client.Received().empty() || !client.Of(COMM_EVENT_CLOSED).empty(); }));
  commtest::TrackAllocations(false);
  EXPECT_LT(commtest::LargestAllocation(), (size_t)1 << 20);
  EXPECT_EQ(client.Received(), std::vector<std::string>{"after"});
  EXPECT_TRUE(client.Of(COMM_EVENT_FAILURE).empty());
  EXPECT_TRUE(client.Of(COMM_EVENT_CLOSED).empty());
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_READY);
}

TEST_F(Sessions, RefusedConnectionAndTestMode) {
  kr::test::RefusedPort refused;
  ASSERT_NE(refused.Port(), 0);

  for (long options : {0L, (long)COMM_OPT_TESTMODE}) {
    SCOPED_TRACE(options);
    ClientWindow client;
    CSession s(client.hwnd(), commtest::NotifyMessage());
    ASSERT_NE(s.Connect("127.0.0.1", refused.Port(), "", "", options, nullptr, 264, nullptr), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
    PumpFor(50);
    if (options & COMM_OPT_TESTMODE) {
      // Only the closed record reaches the client.
      ASSERT_EQ(client.records.size(), 1u);
    } else {
      auto f = client.Of(COMM_EVENT_FAILURE, COMM_FAIL_CONNECT);
      ASSERT_EQ(f.size(), 1u);
      EXPECT_EQ(f[0].bytes, "连接站点失败");
      EXPECT_EQ(client.records.size(), 3u);  // connecting, failure, closed
    }
    auto closed = client.Of(COMM_EVENT_CLOSED);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].sub, 0u);
    EXPECT_EQ(closed[0].serverType, 264u);
    EXPECT_FALSE(s.IsConnect());
  }
}

TEST_F(Sessions, ConnectionTestAndRawMode) {
  // A connection test closes as soon as the TCP connection stands.
  {
    ClientWindow client;
    CSession s(client.hwnd(), commtest::NotifyMessage());
    ASSERT_NE(s.Connect("127.0.0.1", peer.Port(), "", "", COMM_OPT_CONNECTTEST, nullptr, 258, nullptr), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
    EXPECT_EQ(client.Of(COMM_EVENT_CLOSED)[0].sub, 0u);
    EXPECT_TRUE(client.Of(COMM_EVENT_READY).empty());
    EXPECT_EQ(s.GetState(), (int)COMM_STATE_CLOSED);
  }
  // Raw mode is ready at once, sends the initial data unframed and signals the client
  // without a record.
  ClientWindow client;
  int signals = 0;
  client.onRecord = nullptr;
  CSession s(client.hwnd(), commtest::NotifyMessage());
  s.SetInitialData("HELLO", 5);
  ASSERT_NE(s.Connect("127.0.0.1", peer.Port(), "", "", COMM_OPT_RAW | COMM_OPT_INITDATA, nullptr, 267, nullptr),
            nullptr);
  ASSERT_TRUE(PumpUntil([&] { return s.GetState() == (int)COMM_STATE_READY; }));
  ASSERT_TRUE(PumpUntil([&] { return peer.BytesReceived() == 5; }));
  EXPECT_EQ(peer.RawReceived(), "HELLO");
  for (auto& r : client.records) signals += r.event == COMM_EVENT_READY;
  EXPECT_EQ(signals, 0);
  EXPECT_TRUE(s.IsConnect());
}

// A peer that stops reading: a send that makes no progress is tolerated for 20 seconds,
// then the queue is dropped and the session closes.
TEST_F(Sessions, SendBlockedForMoreThanTwentySecondsCloses) {
  peer.SetGreeting(LoginAnswer(false));
  ClientWindow client;
  auto s = ConnectReady(client, COMM_OPT_NOCOMPRESS);
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  peer.SetStall(true);
  std::string block = Payload(0x0700, 1 << 20, 5);
  for (int i = 0; i < 32; ++i) s->Send(block.data(), (int)block.size());
  // Waits until the socket takes no more; the number of chunks that went out.
  auto settle = [&] {
    size_t last = client.Of(COMM_EVENT_SEND, COMM_PART_PROGRESS).size();
    for (int quiet = 0; quiet < 100;) {
      PumpFor(5);
      size_t now = client.Of(COMM_EVENT_SEND, COMM_PART_PROGRESS).size();
      quiet = now == last ? quiet + 1 : 0;
      last = now;
    }
    return last;
  };
  size_t sent = settle();
  // The 20 seconds count from the last chunk that went out. A loaded machine can let the
  // socket take more after it looked full (its buffers grow): then count from there.
  for (int round = 0; round < 20; ++round) {
    clock.Advance(15000);
    EXPECT_EQ(s->Send("ping", 4), 1);
    PumpFor(20);
    EXPECT_TRUE(client.Of(COMM_EVENT_CLOSED).empty()) << "within 20 seconds the block is tolerated";
    size_t now = settle();
    if (now == sent) break;
    sent = now;
  }
  clock.Advance(6000);
  EXPECT_EQ(s->Send("ping", 4), 0);
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  kr::SetProcessClock(nullptr);
  EXPECT_EQ(client.Of(COMM_EVENT_CLOSED)[0].sub, 0u);
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_CLOSED);
  EXPECT_EQ(static_cast<CExSession*>(s->GetWorkingSession())->QueuedItems(), 0u);
  peer.SetStall(false);
}
