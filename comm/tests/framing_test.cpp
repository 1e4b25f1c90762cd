// Framing, parsing, compression and keep-alive of the working session, driven in memory:
// no socket, bytes fed straight to the parser and frames taken straight off the queue.
#include <kr/clock.h>

#include "QuotePeer.h"
#include "comm_test_support.h"

using commtest::ClientWindow;
using commtest::Le32;
using kr::commtest::Compressed;
using kr::commtest::Frame;
using kr::commtest::LoginAnswer;
using kr::commtest::Payload;

namespace {

// A session on its own, ready, reporting into a test window.
struct Detached {
  explicit Detached(long options, DWORD state = COMM_STATE_READY)
      : handle(client.hwnd(), commtest::NotifyMessage()), ex(client.hwnd(), commtest::NotifyMessage(), &handle) {
    ex.SetServerType(258);
    ex.AttachDetachedForTest(options, state);
  }
  void Feed(const std::string& bytes, size_t step) {
    for (size_t i = 0; i < bytes.size(); i += step)
      ex.ParseFrames((const BYTE*)bytes.data() + i, (int)std::min(step, bytes.size() - i));
  }
  std::string TakeFrame() {
    std::vector<BYTE> out;
    if (!ex.TakeQueuedForTest(out)) return {};
    return std::string(out.begin(), out.end());
  }
  ClientWindow client;
  CSession handle;
  CExSession ex;
};

// A stream that holds the cases a parser gets wrong: leading junk, a restarted marker,
// marker bytes and zlib output inside payloads, an empty frame and a compressed frame.
std::string TrickyStream(std::vector<std::string>& expected) {
  std::string s = "xy" + Frame("ABCDE");
  expected.push_back("ABCDE");
  s += "22003" + Le32(3) + "abc";
  expected.push_back("abc");
  std::string news = "news: 2003年 2003 20032003 end";
  s += Frame(news);
  expected.push_back(news);
  s += Frame("");
  expected.push_back("");
  s += "2" + Frame("after-empty");  // the empty frame takes nothing of what follows
  expected.push_back("after-empty");
  std::string big = Payload(0x0201, 5000, 3);
  s += Frame(Compressed(big));
  expected.push_back(big);
  std::string tail(300, '2');
  tail += "2003";
  s += Frame(tail);
  expected.push_back(tail);
  return s;
}

}  // namespace

TEST(Parser, SameFramesWhateverTheSplit) {
  std::vector<std::string> expected;
  std::string stream = TrickyStream(expected);
  for (size_t step : {(size_t)1, (size_t)2, (size_t)3, (size_t)7, (size_t)1000, stream.size()}) {
    SCOPED_TRACE(step);
    Detached d(COMM_OPT_INFLATE);
    d.Feed(stream, step);
    EXPECT_EQ(d.client.Received(), expected);
    EXPECT_TRUE(d.client.Of(COMM_EVENT_RECEIVE, COMM_PART_CANCEL).empty());
    EXPECT_TRUE(d.client.Of(COMM_EVENT_FAILURE).empty());
    // Every frame reports its start with its length and nothing done yet.
    auto starts = d.client.Of(COMM_EVENT_RECEIVE, COMM_PART_START);
    ASSERT_EQ(starts.size(), expected.size());
    EXPECT_EQ(starts[0].total, 5u);
    EXPECT_EQ(starts[0].done, 0u);
  }
}

TEST(Parser, HundredCoalescedFramesEqualOneByOne) {
  std::string all;
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    expected.push_back(Payload(0x0300 + i, 10 + i * 37, i));
    all += Frame(expected.back());
  }
  Detached whole(0), bytewise(0);
  whole.Feed(all, all.size());
  bytewise.Feed(all, 1);
  EXPECT_EQ(whole.client.Received(), expected);
  EXPECT_EQ(bytewise.client.Received(), expected);
  // Progress only for reads that leave a body unfinished.
  EXPECT_TRUE(whole.client.Of(COMM_EVENT_RECEIVE, COMM_PART_PROGRESS).empty());
  EXPECT_FALSE(bytewise.client.Of(COMM_EVENT_RECEIVE, COMM_PART_PROGRESS).empty());
}

TEST(Parser, CompressedPayloadsInflateOnlyUnderTheOption) {
  std::string raw = Payload(0x0201, 4000, 9);
  std::string packed = Compressed(raw);
  Detached inflating(COMM_OPT_INFLATE), plain(0);
  inflating.Feed(Frame(packed), 64);
  plain.Feed(Frame(packed), 64);
  EXPECT_EQ(inflating.client.Received(), std::vector<std::string>{raw});
  EXPECT_EQ(plain.client.Received(), std::vector<std::string>{packed});

  // A stream that does not inflate is delivered as it came.
  std::string broken = packed;
  broken[20] ^= 0x55;
  Detached bad(COMM_OPT_INFLATE);
  bad.Feed(Frame(broken), broken.size() + 8);
  EXPECT_EQ(bad.client.Received(), std::vector<std::string>{broken});
}

TEST(Parser, KeepAliveAnswerIsNotDelivered) {
  Detached d(0);
  d.Feed(Frame(std::string("\x05\x09\x00\x00", 4)) + Frame(std::string("\x05\x09\x00\x00\x00", 5)), 100);
  ASSERT_EQ(d.client.Received().size(), 1u);
  EXPECT_EQ(d.client.Received()[0].size(), 5u);
}

// What a peer announces is bounded before anything of that size is allocated. A head that
// cannot be taken costs its frame only: the parser seeks the next marker. A payload that
// would inflate past the limit ends the connection as a protocol error (not a refusal).
TEST(Parser, AnnouncedSizesAreBoundedBeforeAllocation) {
  enum Outcome { kDropped, kTaken, kClosed };
  struct Case {
    const char* name;
    std::string bytes;
    DWORD frameLimit;  // 0: the default
    Outcome outcome;
  };
  std::string hugeInflate = Compressed("tiny payload, huge claim............................................");
  hugeInflate.replace(8, 4, Le32(200u << 20));
  const Case cases[] = {
      {"200 MB frame", "2003" + Le32(200u << 20) + "abc", 0, kDropped},
      {"negative length", "2003" + Le32(0xFFFFFFF0u) + "abc", 0, kDropped},
      {"one past the protocol's limit", "2003" + Le32(COMM_PROTOCOL_MAX_FRAME) + "abc", 0, kDropped},
      {"the protocol's limit itself", "2003" + Le32(COMM_PROTOCOL_MAX_FRAME - 1) + "abc", 0, kTaken},
      {"17 MB frame", "2003" + Le32(17u << 20) + "abc", 0, kTaken},
      {"17 MB frame over a lowered limit", "2003" + Le32(17u << 20) + "abc", 16u << 20, kDropped},
      {"200 MB inflation", Frame(hugeInflate), 0, kClosed},
  };
  const CommLimits defaults = CommGetLimits();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.frameLimit) {
      CommLimits l = defaults;
      l.dwMaxFrame = c.frameLimit;
      CommSetLimits(l);
    }
    Detached d(COMM_OPT_INFLATE);
    commtest::TrackAllocations(true);
    d.Feed(c.bytes + Frame("next"), 1 << 20);
    commtest::TrackAllocations(false);
    CommSetLimits(defaults);
    EXPECT_LT(commtest::LargestAllocation(), (size_t)1 << 20);
    auto failures = d.client.Of(COMM_EVENT_FAILURE);
    switch (c.outcome) {
      case kDropped:
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(d.client.Received(), std::vector<std::string>{"next"});
        EXPECT_EQ(d.ex.GetState(), (int)COMM_STATE_READY);
        break;
      case kTaken:
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(d.client.Of(COMM_EVENT_RECEIVE, COMM_PART_START).size(), 1u);
        break;
      case kClosed:
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].sub, (DWORD)COMM_FAIL_PROTOCOL);
        EXPECT_FALSE(failures[0].bytes.empty());
        // Nothing after the failure is taken from that connection.
        EXPECT_TRUE(d.client.Received().empty());
        EXPECT_EQ(d.ex.GetState(), (int)COMM_STATE_CLOSED);
        break;
    }
  }
  // The protocol's ceiling stays the ceiling.
  CommLimits l;
  l.dwMaxFrame = 0xFFFFFFFFu;
  CommSetLimits(l);
  EXPECT_LT(CommGetLimits().dwMaxFrame, COMM_PROTOCOL_MAX_FRAME);
  CommSetLimits(defaults);
}

TEST(Framing, CompressionThresholdAndOptions) {
  std::string incompressible(149, '\0');
  uint32_t x = 99;
  for (auto& ch : incompressible) ch = (char)((x = x * 1103515245u + 12345u) >> 24);
  struct Case {
    const char* name;
    std::string payload;
    long options;
    bool compressed;
  };
  const Case cases[] = {
      {"148 bytes", Payload(0x0201, 148), 0, false},
      {"149 bytes", Payload(0x0201, 149), 0, true},
      {"149 bytes, compression off", Payload(0x0201, 149), COMM_OPT_NOCOMPRESS, false},
      {"149 bytes that do not shrink", incompressible, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detached d(c.options);
    ASSERT_EQ(d.ex.SendFrame(c.payload.data(), (int)c.payload.size(), 0), 1);
    std::string frame = d.TakeFrame();
    ASSERT_GE(frame.size(), 8u);
    EXPECT_EQ(frame.substr(0, 4), "2003");
    std::string body = frame.substr(8);
    EXPECT_EQ(frame.substr(4, 4), Le32((uint32_t)body.size()));
    if (c.compressed) {
      EXPECT_EQ(kr::commtest::TypeOf(body), 0x8001);
      uint32_t comp = (uint8_t)body[4] | ((uint8_t)body[5] << 8);
      EXPECT_EQ(body.size(), comp + 13u);
      EXPECT_EQ(kr::commtest::Inflated(body), c.payload);
    } else {
      EXPECT_EQ(body, c.payload);
    }
    // The queued record carries the frame, header included.
    auto queued = d.client.Of(COMM_EVENT_SEND, COMM_PART_START);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].total, frame.size());
    EXPECT_EQ(queued[0].bytes, frame);
  }
  Detached d(0);
  EXPECT_EQ(d.ex.SendFrame(nullptr, 5, 0), 0);
  EXPECT_EQ(d.ex.SendFrame("x", 0, 0), 0);
  EXPECT_EQ(d.ex.QueuedItems(), 0u);
}

// The login answer decides the keep-alive kind; the 0x0905 kind gives up after 50
// seconds without anything from the server.
TEST(KeepAlive, KindFollowsTheLoginAnswer) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  for (bool probe : {false, true}) {
    SCOPED_TRACE(probe);
    Detached d(0, COMM_STATE_CONNECTED);
    d.Feed(Frame(LoginAnswer(probe)), 1000);
    ASSERT_EQ(d.ex.GetState(), (int)COMM_STATE_READY);
    ASSERT_EQ(d.client.Of(COMM_EVENT_READY).size(), 1u);
    EXPECT_EQ(d.ex.GetKeepAliveKind(), probe ? 1 : 0);
    const std::string expected = Frame(probe ? std::string("\x05\x09\0\0", 4) : std::string(4, '\0'));

    clock.Advance(50000);
    EXPECT_EQ(d.ex.SendFrame(nullptr, -1, 0), 1);
    EXPECT_EQ(d.TakeFrame(), expected);

    // Something queued: the probe is not needed.
    d.ex.SendFrame("abcd", 4, 0);
    EXPECT_EQ(d.ex.SendFrame(nullptr, -1, 0), 1);
    EXPECT_EQ(d.ex.QueuedItems(), 1u);
    d.TakeFrame();

    clock.Advance(1000);  // 51 s since the login answer
    EXPECT_EQ(d.ex.SendFrame(nullptr, -1, 0), probe ? 0 : 1);
    EXPECT_EQ(d.ex.QueuedItems(), probe ? 0u : 1u);
    d.TakeFrame();

    // A keep-alive answer restarts the wait.
    d.Feed(Frame(std::string("\x05\x09\0\0", 4)), 100);
    clock.Advance(50000);
    EXPECT_EQ(d.ex.SendFrame(nullptr, -1, 0), 1);
  }
  kr::SetProcessClock(nullptr);
}

TEST(Login, AnswersThatAcceptRefuseOrWait) {
  std::string accepted = LoginAnswer(false);
  struct Case {
    const char* name;
    std::string answer;
    DWORD state;
    const char* refusal;
  };
  std::string refusal0104(24, '\0');
  refusal0104[0] = 0x04;
  refusal0104[1] = 0x01;
  refusal0104.replace(20, 4, "bad!");
  refusal0104 += std::string(1, '\0');
  const Case cases[] = {
      {"24 bytes wait", accepted.substr(0, 24), COMM_STATE_CONNECTED, nullptr},
      {"25 bytes accept", accepted.substr(0, 25), COMM_STATE_READY, nullptr},
      {"compressed answer accepted inflated", Compressed(accepted + std::string(60, '\0')), COMM_STATE_READY, nullptr},
      {"0x0104 refuses with its text", refusal0104, COMM_STATE_CLOSED, "bad!"},
      {"result code refuses with the text at 24", kr::commtest::LoginRefusal("用户名错误"), COMM_STATE_CLOSED,
       "用户名错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detached d(0, COMM_STATE_CONNECTED);
    d.Feed(Frame(c.answer) + Frame("after"), 1000);
    EXPECT_EQ(d.ex.GetState(), (int)c.state);
    // The answer itself is no data; what follows an accepted one is.
    EXPECT_EQ(d.client.Received(),
              c.state == COMM_STATE_READY ? std::vector<std::string>{"after"} : std::vector<std::string>{});
    if (c.refusal) {
      auto f = d.client.Of(COMM_EVENT_FAILURE, COMM_FAIL_REFUSED);
      ASSERT_EQ(f.size(), 1u);
      EXPECT_EQ(f[0].bytes, c.refusal);
    }
    if (c.state == COMM_STATE_READY) {
      auto ready = d.client.Of(COMM_EVENT_READY);
      ASSERT_EQ(ready.size(), 1u);
      EXPECT_EQ(ready[0].handle, d.handle.GetHandle());
    }
  }
  // A client that cannot read the answer ends the session, as a protocol error: no refusal.
  Detached d(0, COMM_STATE_CONNECTED);
  d.client.onRecord = [](const CommNotifyRecord* r) -> LRESULT { return r->m_dwEvent == COMM_EVENT_READY ? -1 : 0; };
  d.Feed(Frame(accepted), 1000);
  auto f = d.client.Of(COMM_EVENT_FAILURE, COMM_FAIL_PROTOCOL);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].bytes, "发现错误的登录应答信息");
}
