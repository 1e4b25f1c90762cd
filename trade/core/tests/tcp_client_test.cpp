/*
 * Tests TcpClient from three sides: over real loopback sockets with a scripted peer, over fake
 * sockets for the send queue, and through its server list and reconnect timer. Received bytes
 * become frames that reach the handler, which sets the logged-in state and starts the heartbeat;
 * requests go the other way through a queue that a sender pass empties. Time comes from a manual
 * clock, so timers fire when a test advances it and PumpUntil lets the events through. The login
 * state is shared with the client, so queue tests without a peer set it by hand after connecting.
 */
#include "dealboard/core/tcp_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "dealboard/wire/requests.h"
#include "exchgproto.pb.h"
#include "kr_test_support.h"
#include "kr/test/loopback.h"
#include "test_host.h"
#include "trade_peer.h"

namespace dealboard {
namespace {

// Some scripts below repeat this text literally; a change here has to be made there too, or their
// logins no longer match.
constexpr char kDigest[] = "5f4dcc3b5aa765d61d8327deb882cf99";

// What the desk application's main window does with frames: keeps them, and turns a
// successful login reply into the logged-in state with its heartbeat.
struct RecordingHandler : INetworkHandler {
  std::vector<std::pair<uint16_t, std::string>> frames;
  std::vector<int> errors;
  // Highest fill of the receive buffer, sampled after each delivered frame. It stays 0 while
  // client is null.
  size_t maxBuffered = 0;
  TcpClient* client = nullptr;
  std::function<void(uint16_t type)> onFrame;  // runs after the frame is kept
  bool OnMessage(const char* frame) override {
    uint32_t len = FrameLength(frame);
    // The payload is copied out, so it can still be checked after the client's buffer has moved
    // on. The frame length counts the 16-byte header.
    frames.emplace_back(FrameType(frame), std::string(frame + 16, len - 16));
    if (onFrame) onFrame(FrameType(frame));
    if (client) maxBuffered = std::max(maxBuffered, client->BufferedBytes());
    if (FrameType(frame) == 2) {
      exchg::RspUserLogin rsp;
      if (rsp.ParseFromString(frames.back().second) && rsp.result() == 0) {
        SetLoginState(kLoggedIn);
        // The heartbeat starts here, with the successful login, and not in the client's connect.
        DeskHost().SetTimer(kHeartbeatTimer, kHeartbeatMs);
      }
    }
    return true;
  }
  void OnError(int error) override { errors.push_back(error); }
  size_t Count(uint16_t type) const {
    size_t n = 0;
    for (auto& f : frames) n += f.first == type;
    return n;
  }
};

class TcpClientPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    ASSERT_TRUE(config.Open(kr::test::TestRoot() + "/tConfig.db"));
    ASSERT_TRUE(custom.Open(kr::test::TestRoot() + "/tCustom.db"));
    client = std::make_unique<TcpClient>(nullptr, &config, &custom);
    host.client = client.get();
    // Lets the handler sample the buffer. It holds a bare pointer, so the client must not deliver
    // frames after TearDown resets it.
    handler.client = client.get();
    client->SetHandler(&handler);
  }
  void TearDown() override {
    client->Close();
    client->StopSender();
    client.reset();
    kr::SetProcessClock(nullptr);
  }
  // Only writes the record; the client learns of it when LoadServerList is called.
  void AddServer(const char* name, int port) {
    ServerRecord r{};
    std::strcpy(r.name, name);
    std::strcpy(r.address, "127.0.0.1");
    r.port = port;
    ASSERT_TRUE(WriteServerRecord(config, r));
  }
  void LogIn(test::TradePeer& peer) {
    ASSERT_TRUE(client->Connect("127.0.0.1", peer.port(), "alice", kDigest, 1000));
    // Connect merely starts the attempt. The state changes once the login reply has come through
    // the pump to the handler.
    ASSERT_TRUE(host.PumpUntil([&] { return LoginState() == kLoggedIn; }));
  }

  kr::ManualClock clock;
  test::TestHost host{clock};
  CProfileDB config, custom;
  std::unique_ptr<TcpClient> client;
  RecordingHandler handler;
};

TEST_F(TcpClientPeerTest, LogsInOnConnectAndRoundTripsAnOrder) {
  test::TradePeer peer = test::TradePeer::FromFile(DEALBOARD_TEST_DATA "/peer_basic.scenario");
  LogIn(peer);
  auto frames = peer.Frames();
  // The login goes out without a request from the test, and nothing else precedes the order.
  ASSERT_EQ(frames.size(), 1u);
  exchg::ReqUserLogin login;
  ASSERT_TRUE(login.ParseFromString(frames[0].payload));
  EXPECT_EQ(login.user_name(), "alice");
  EXPECT_EQ(login.password(), kDigest);
  EXPECT_EQ(login.client_type(), "PC");
  EXPECT_EQ(login.client_key(), "KEY-1");

  CTradeDataCache cache;
  // The id set here has to turn up in the order frame below, since SubmitOrder is not given one.
  cache.account.set_account_id(8001);
  HttpApi http;  // not enabled
  QuoteSubscriptions quotes;
  TradeRequests requests(*client, cache, http, quotes);
  ASSERT_TRUE(requests.SubmitOrder("AG01", 0, 0, 300, 5120000, false));
  ASSERT_TRUE(host.PumpUntil([&] { return handler.Count(69) == 1; }));

  exchg::ReqOrderInsert2 sent;
  ASSERT_TRUE(sent.ParseFromString(peer.Frames().back().payload));
  EXPECT_EQ(sent.order().account_id(), 8001u);
  EXPECT_EQ(sent.time_condition(), 3);
  exchg::RspOrderInsert reply;
  ASSERT_TRUE(reply.ParseFromString(handler.frames.back().second));
  EXPECT_EQ(reply.result(), 0);
  EXPECT_EQ(reply.order_id(), "O1");
  EXPECT_EQ(reply.quantity(), 300u);
}

TEST_F(TcpClientPeerTest, SplitCoalescedAndOversizedFrames) {
  test::TradePeer peer("user alice 5f4dcc3b5aa765d61d8327deb882cf99\n");
  LogIn(peer);
  handler.frames.clear();

  exchg::RspNotify notify;
  notify.set_kind(7);
  std::string one = test::PeerBuildFrame(84, wire::SerializePayload(notify));
  // Sent one byte at a time, so header and payload both arrive in pieces and must be put together.
  peer.SendRaw(one, /*byteByByte=*/true);
  peer.SendRaw(test::PeerBuildFrame(113, "") + test::PeerBuildFrame(114, "ab") + test::PeerBuildFrame(116, "xyz"));
  // A frame over the limit is thrown away as it arrives; the one behind it still counts.
  std::string big = test::PeerBuildFrame(28, std::string(kMaxFrameLength - 16 + 1, 'q'));
  // The payload is one byte over what fits, so the frame is kMaxFrameLength + 1 long. Its bytes
  // must be counted off exactly, or the start of frame 45 would be missed.
  peer.SendRaw(big + test::PeerBuildFrame(45, "after"));
  ASSERT_TRUE(host.PumpUntil([&] { return handler.Count(45) == 1; }));

  std::vector<uint16_t> types;
  for (auto& f : handler.frames) types.push_back(f.first);
  // Type 28 is absent, and the others keep the order in which they were sent.
  EXPECT_EQ(types, (std::vector<uint16_t>{84, 113, 114, 116, 45}));
  EXPECT_EQ(handler.frames[0].second, wire::SerializePayload(notify));
  EXPECT_EQ(handler.frames.back().second, "after");
  EXPECT_LT(handler.maxBuffered, 64u * 1024) << "the big frame was buffered";
  EXPECT_EQ(LoginState(), kLoggedIn) << "the connection survives a refused frame";
}

// Three frames in one write, and the handler of the second closes or connects again: the
// third belongs to a connection that is gone and is never delivered.
TEST_F(TcpClientPeerTest, HandlerThatClosesOrReconnectsEndsTheOldStream) {
  for (bool reconnect : {false, true}) {
    SCOPED_TRACE(reconnect ? "connect" : "close");
    test::TradePeer peer("user alice 5f4dcc3b5aa765d61d8327deb882cf99\n");
    LogIn(peer);
    handler.frames.clear();
    // Runs inside the client's own delivery loop, so the client has to notice after the callback
    // that its connection has changed before it touches the next frame.
    handler.onFrame = [&](uint16_t type) {
      if (type != 114) return;
      if (reconnect)
        client->Connect("127.0.0.1", peer.port(), "alice", kDigest, 1000);
      else
        client->Close();
    };
    peer.SendRaw(test::PeerBuildFrame(113, "") + test::PeerBuildFrame(114, "ab") + test::PeerBuildFrame(116, "xyz"));
    ASSERT_TRUE(host.PumpUntil([&] { return handler.Count(114) == 1; }));
    // The lambda refers to peer and reconnect, which live for one round of the loop.
    handler.onFrame = nullptr;
    EXPECT_EQ(handler.Count(116), 0u);
    EXPECT_EQ(client->BufferedBytes(), 0u);
    if (reconnect) {
      // The second connection is the one opened by the handler. Count is checked again afterwards,
      // because a leftover frame 116 might have come out with the new stream.
      ASSERT_TRUE(host.PumpUntil([&] { return LoginState() == kLoggedIn && peer.Connections() == 2; }));
      EXPECT_EQ(handler.Count(116), 0u);
    } else {
      EXPECT_FALSE(client->Connected());
    }
    client->Close();
  }
}

TEST_F(TcpClientPeerTest, HeartbeatDropMidFrameAndReconnectOnTheClock) {
  test::TradePeer peer("user alice 5f4dcc3b5aa765d61d8327deb882cf99\n");
  AddServer("main", peer.port());
  // The reconnect later picks its target from this list, so it has to be loaded before the line
  // drops.
  client->LoadServerList();
  LogIn(peer);

  host.Advance(kHeartbeatMs - 1);
  // Pumps for a while so that a heartbeat sent 1 ms too early would have reached the peer; the
  // login is still its single frame.
  host.Pump(60);
  EXPECT_EQ(peer.Frames().size(), 1u);
  host.Advance(1);
  ASSERT_TRUE(peer.WaitForType(80, 1));
  host.Advance(kHeartbeatMs);
  // A second period gives a second heartbeat, so the timer repeats without being set again by the
  // test.
  ASSERT_TRUE(peer.WaitForType(80, 2));
  EXPECT_TRUE(peer.Frames().back().payload.empty());

  // Half a frame, then the line goes: nothing is delivered, the buffer starts empty again.
  size_t before = handler.frames.size();
  peer.Drop(test::PeerBuildFrame(45, std::string(40, 'z')));
  ASSERT_TRUE(host.PumpUntil([&] { return !client->Connected(); }));
  EXPECT_EQ(handler.frames.size(), before);
  EXPECT_EQ(client->BufferedBytes(), 0u);
  EXPECT_EQ(LoginState(), kLoggedOut);
  // Losing the line also stops the heartbeat; otherwise it would go on while logged out.
  EXPECT_FALSE(host.TimerPending(kHeartbeatTimer));

  // One millisecond short of the delay there must be no new connection; the next millisecond
  // brings it.
  host.Advance(kReconnectMs - 1);
  host.Pump(20);
  EXPECT_EQ(peer.Connections(), 1);
  host.Advance(1);
  ASSERT_TRUE(peer.WaitForConnections(2));
  ASSERT_TRUE(host.PumpUntil([&] { return LoginState() == kLoggedIn; }));
  auto frames = peer.Frames();
  // The last frame is a login on connection 2, so the client kept user and password and logged in
  // again by itself.
  EXPECT_EQ(frames.back().type, 1);
  EXPECT_EQ(frames.back().connection, 2);
  EXPECT_EQ(client->SendIntervalMs(), 1000);
  // The reconnect notes the name of the server it went to, which is where NextServer starts the
  // next time.
  EXPECT_EQ(config.GetValue(PROFILE_HOST, "Config", "server"), "main");
}

TEST_F(TcpClientPeerTest, BrokenStreamIsDroppedAndResynchronisedByReconnecting) {
  test::TradePeer peer("user alice 5f4dcc3b5aa765d61d8327deb882cf99\n");
  AddServer("main", peer.port());
  client->LoadServerList();
  // Both samples hold at least a full 16-byte header, so they are rejected for their content. The
  // second has the marker FF FF and type 2 but a length of 8, less than the header itself.
  // Explicit lengths keep the zero bytes in the strings.
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"bad marker", std::string("\x12\x34", 2) + std::string(20, '\0')},
      {"length below the header", std::string("\xFF\xFF\x02\x00\x08\x00\x00\x00", 8) + std::string(12, '\0')},
  };
  // Each case uses two connections, its own login and the reconnect: 1 and 2 for the first case, 3
  // and 4 for the second.
  int connections = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogIn(peer);
    ++connections;
    // A good frame follows the broken bytes. It must be lost with them: the client does not search
    // for the next marker but starts over on a new connection.
    peer.SendRaw(c.bytes + test::PeerBuildFrame(45, "lost"));
    ASSERT_TRUE(host.PumpUntil([&] { return !client->Connected(); }));
    EXPECT_EQ(client->BufferedBytes(), 0u);
    EXPECT_EQ(handler.Count(45), 0u);
    EXPECT_TRUE(host.TimerPending(kReconnectTimer));
    host.Advance(kReconnectMs);
    ASSERT_TRUE(peer.WaitForConnections(connections + 1));
    ASSERT_TRUE(host.PumpUntil([&] { return LoginState() == kLoggedIn; }));
    ++connections;
    // Without this the next LogIn would start on a live connection.
    client->Close();
    ASSERT_TRUE(host.PumpUntil([&] { return !client->Connected(); }));
  }
}

TEST_F(TcpClientPeerTest, FailedAttemptIsReportedAndRetriedUntilClose) {
  int closed = kr::test::ClosedPort();
  AddServer("A", closed);
  client->LoadServerList();
  ASSERT_TRUE(client->Connect("127.0.0.1", closed, "alice", kDigest, 1000));
  ASSERT_TRUE(host.PumpUntil([&] { return !handler.errors.empty(); }));
  EXPECT_EQ(handler.errors[0], kConnRefused);
  EXPECT_EQ(LoginState(), kLoggedOut);
  EXPECT_TRUE(host.TimerPending(kReconnectTimer));
  host.Advance(kReconnectMs);
  // The second error comes from the retry, which takes the same closed port from the server list.
  ASSERT_TRUE(host.PumpUntil([&] { return handler.errors.size() == 2; }));
  client->Close();
  // Close also cancels the retry that the second failure had scheduled.
  EXPECT_FALSE(host.TimerPending(kReconnectTimer));
}

// A socket that records every write and takes at most `accept` bytes of each.
struct FakeSocket : ITradeSocket {
  // Both pointers lead into the factory. The writes survive a socket that is replaced, and a test
  // can change the limit while the socket is in use.
  std::vector<std::string>* writes;
  size_t* accept;
  int error = 0;
  void SetReceiveBuffer(int) override {}
  bool Connect(const std::string&, int) override { return true; }
  // With a limit of 7, a longer write is cut to 7 bytes and reports 7. A limit of 0 behaves like a
  // full socket buffer: -1 with kWouldBlock, and nothing is recorded.
  int Send(const void* data, int length) override {
    size_t n = std::min(static_cast<size_t>(length), *accept);
    if (n == 0) {
      error = kWouldBlock;
      return -1;
    }
    writes->emplace_back(static_cast<const char*>(data), n);
    return static_cast<int>(n);
  }
  int Receive(void*, int) override {
    error = kWouldBlock;
    return -1;
  }
  int LastError() const override { return error; }
};
struct FakeFactory : ISocketFactory {
  std::vector<std::string> writes;
  // SIZE_MAX means no limit, so writes are taken whole unless a test lowers it.
  size_t accept = SIZE_MAX;
  std::unique_ptr<ITradeSocket> Create(ISocketEvents&, const ProxyRecord*) override {
    auto s = std::make_unique<FakeSocket>();
    s->writes = &writes;
    s->accept = &accept;
    return s;
  }
};

class TcpClientQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    // Must come before Connect. Without the thread, queued frames leave only when a test calls
    // RunSenderPass, so the writes can be compared exactly.
    client.SetSenderThreadEnabled(false);
    ASSERT_TRUE(client.Connect("127.0.0.1", 1, "alice", kDigest, 1000));
    // The fake socket raises no events, so the test reports the successful connect itself.
    client.OnConnect(0);
    ASSERT_TRUE(client.RunSenderPass());  // the login
    factory.writes.clear();
    // There is no peer to answer the login, and Send refuses requests while logged out.
    SetLoginState(kLoggedIn);
  }
  void TearDown() override { kr::SetProcessClock(nullptr); }
  static std::string Frame(uint16_t type, const std::string& payload) {
    std::string f;
    BuildFrame(f, type, payload);
    return f;
  }
  // The message body is the same for every type; the type alone decides how the queue treats the
  // frame.
  bool Queue(uint16_t type, const std::string& code) {
    exchg::ReqQueryHq q;
    q.add_codes(code);
    return client.Send(q, type);
  }
  static std::string Payload(const std::string& code) {
    exchg::ReqQueryHq q;
    q.add_codes(code);
    return wire::SerializePayload(q);
  }

  kr::ManualClock clock;
  test::TestHost host{clock};
  FakeFactory factory;
  CProfileDB closedStore;
  // Declared last and so destroyed first, while the factory and the store it points to still
  // exist.
  TcpClient client{&factory, &closedStore, &closedStore};
};

TEST_F(TcpClientQueueTest, NewestOnlyOncePerPeriodAndAppendedFramesTogether) {
  Queue(27, "A");
  Queue(27, "B");
  Queue(68, "o1");
  Queue(68, "o2");
  ASSERT_TRUE(client.RunSenderPass());
  // Type 27 keeps just the newest request, so "A" is replaced by "B" before it is sent. Type 68
  // keeps both orders, joined into one write.
  ASSERT_EQ(factory.writes.size(), 2u);
  EXPECT_EQ(factory.writes[0], Frame(27, Payload("B")));
  EXPECT_EQ(factory.writes[1], Frame(68, Payload("o1")) + Frame(68, Payload("o2")));

  Queue(27, "C");
  clock.Advance(999);
  // "B" went out at time 0 and the period is 1000 ms: at 999 "C" still waits, at 1000 it is sent.
  EXPECT_FALSE(client.RunSenderPass());
  clock.Advance(1);
  ASSERT_TRUE(client.RunSenderPass());
  EXPECT_EQ(factory.writes.back(), Frame(27, Payload("C")));
  // Spells out the header: marker FF FF, type 80 as 50 00, length 16 as 10 00 00 00, both low byte
  // first, then eight zero bytes.
  EXPECT_EQ(Frame(80, ""), std::string("\xFF\xFF\x50\x00\x10\x00\x00\x00\0\0\0\0\0\0\0\0", 16));
}

TEST_F(TcpClientQueueTest, PartialWritesKeepTheStreamWhole) {
  factory.accept = 7;
  Queue(27, "A");
  Queue(68, "order-1");
  std::string expected = Frame(27, Payload("A")) + Frame(68, Payload("order-1"));
  // Each pass gets at most 7 bytes out, so frames are cut in the middle. The loop ends when a pass
  // has nothing left to send, after 20 passes at the latest.
  for (int i = 0; i < 20 && client.RunSenderPass(); ++i) clock.Advance(50);
  factory.accept = 0;  // would block: nothing is lost either
  Queue(29, "cancel");
  EXPECT_FALSE(client.RunSenderPass());
  factory.accept = SIZE_MAX;
  client.RunSenderPass();
  std::string stream;
  for (auto& w : factory.writes) stream += w;
  // Joined together, the pieces must give the frames in order, with no byte lost, repeated or
  // mixed into another frame.
  EXPECT_EQ(stream, expected + Frame(29, Payload("cancel")));
}

TEST_F(TcpClientQueueTest, LoggedOutRequestsAreRefusedAndNeverCarriedOver) {
  // Queued while logged in but not sent, since no sender pass runs before Close.
  Queue(68, "early");
  client.Close();
  EXPECT_FALSE(Queue(68, "late")) << "refused while logged out";
  auto balloons = host.Balloons();
  ASSERT_FALSE(balloons.empty());
  EXPECT_EQ(balloons.back(), "您还没有登录，请先登录……");
  // A refused request also asks the host to open the login, besides showing the balloon.
  EXPECT_EQ(host.Commands().back(), kLoginCommand);

  CTradeDataCache cache;
  HttpApi http;
  QuoteSubscriptions quotes;
  TradeRequests requests(client, cache, http, quotes);
  EXPECT_FALSE(requests.SubmitOrder("AG01", 0, 0, 100, 1000, false));
  EXPECT_FALSE(requests.LastError().empty());

  // The next session starts with nothing from the last one.
  ASSERT_TRUE(client.Connect("127.0.0.1", 1, "alice", kDigest, 1000));
  client.OnConnect(0);
  // Set before the pass, so an order left over from the last session would be free to go out and
  // would be noticed.
  SetLoginState(kLoggedIn);
  factory.writes.clear();
  client.RunSenderPass();
  ASSERT_EQ(factory.writes.size(), 1u);
  // One write, and it is the login: "early" was dropped by Close.
  EXPECT_EQ(FrameType(factory.writes[0].data()), 1);
}

TEST(TcpClientServersTest, NextServerStepsThroughTheListAndReportsAnEmptyOne) {
  CProfileDB config;
  ASSERT_TRUE(config.Open(kr::test::TestRoot() + "/servers.db"));
  TcpClient client(nullptr, &config, &config);
  TcpClient::ServerEntry e;
  EXPECT_FALSE(client.NextServer(e));
  for (const char* n : {"C", "A", "B"}) {
    ServerRecord r{};
    std::strcpy(r.name, n);
    std::strcpy(r.address, "127.0.0.1");
    // Takes the letter's character code as the port, which gives each server a different one.
    r.port = n[0];
    WriteServerRecord(config, r);
  }
  client.LoadServerList();
  ASSERT_EQ(client.ServerList().size(), 3u);
  struct {
    const char* current;
    const char* next;
  } cases[] = {{"", "A"}, {"A", "B"}, {"C", "A"}, {"nowhere", "A"}};
  for (const auto& c : cases) {
    config.SetValue(PROFILE_HOST, "Config", "server", c.current);
    ASSERT_TRUE(client.NextServer(e));
    EXPECT_EQ(e.name, c.next) << c.current;
  }
  config.DeleteServerSection(PROFILE_HOST);
  client.LoadServerList();
  // Loading from an emptied section leaves the three entries in memory, so a reconnect still has
  // somewhere to go.
  EXPECT_EQ(client.ServerList().size(), 3u) << "no stored servers keeps the list";
}

// A reconnect that cannot go on ends the loop, and says so instead of going quiet.
TEST(TcpClientServersTest, ReconnectLoopThatCannotContinueIsReported) {
  struct NoSockets : ISocketFactory {
    std::unique_ptr<ITradeSocket> Create(ISocketEvents&, const ProxyRecord*) override { return nullptr; }
  } noSockets;
  struct {
    const char* name;
    bool withServer;
    const char* balloon;
  } cases[] = {
      {"no servers configured", false, "没有可用的交易服务器，自动重连已停止"},
      {"no socket can be made", true, "无法连接交易服务器，自动重连已停止"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kr::ManualClock clock;
    test::TestHost host{clock};
    CProfileDB config;
    // The flag becomes 0 or 1 in the file name, so the case without servers does not see the
    // record of the other.
    ASSERT_TRUE(config.Open(kr::test::TestRoot() + "/loop-" + std::to_string(c.withServer) + ".db"));
    if (c.withServer) {
      ServerRecord r{};
      std::strcpy(r.name, "A");
      std::strcpy(r.address, "127.0.0.1");
      r.port = 1;
      ASSERT_TRUE(WriteServerRecord(config, r));
    }
    TcpClient client(&noSockets, &config, &config);
    client.LoadServerList();
    host.SetTimer(kReconnectTimer, kReconnectMs);
    // Called directly with the timer set, as if the delay had just run out. The first case fails
    // for want of a server, the second because the factory returns null.
    client.TcpTimerProc(kReconnectTimer);
    auto balloons = host.Balloons();
    ASSERT_FALSE(balloons.empty());
    EXPECT_EQ(balloons.back(), c.balloon);
    // With the timer gone no further attempt would follow, so the balloon is the user's one sign
    // that the loop has ended.
    EXPECT_FALSE(host.TimerPending(kReconnectTimer));
  }
}

TEST(TcpClientNamesTest, ProxyTypeNames) {
  // The round trip also proves the four names distinct; two equal names would map back to a single
  // number.
  for (int t = 1; t <= 4; ++t) EXPECT_EQ(ProxyTypeFromName(ProxyTypeName(t)), t);
  EXPECT_STREQ(ProxyTypeName(5), "");
  // Names are matched with their case: "Socks5" is known, "socks5" gives 0.
  EXPECT_EQ(ProxyTypeFromName("socks5"), 0);
}

}  // namespace
}  // namespace dealboard
