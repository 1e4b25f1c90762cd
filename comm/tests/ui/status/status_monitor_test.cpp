// The monitor fed scripted records: the lines and colours of every event kind, the
// counters per direction, the options, the monitored connection and the push ages. Each
// record and each packet is exactly as large as its kind and sits right before an
// unreadable page, so a read past either crashes the test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Session.h"
#include "guarded_bytes.h"
#include "kr/clock.h"
#include "status/CommStatusMonitor.h"

using commtest::GuardedBytes;

namespace {

constexpr DWORD kStocks = 0x2001;   // a session: 股票 10.0.0.1 : 8601
constexpr DWORD kFutures = 0x2002;  // a session: 期货 10.0.0.2 : 8602
constexpr DWORD kGone = 0x2003;     // a handle without a session

const COLORREF kSS = kCommSendStartColour, kSE = kCommSendEndColour, kRS = kCommRecvStartColour,
               kRE = kCommRecvEndColour, kBlack = kCommLinkColour;

// The look-up the monitor is built with. A false return leaves *out unwritten; kGone takes that
// path, so the monitor has to word its lines without a name or an address.
bool Sessions(DWORD h, CommStatusSession* out) {
  static const std::map<DWORD, CommStatusSession> sessions = {{kStocks, {"股票", "10.0.0.1", 8601}},
                                                              {kFutures, {"期货", "10.0.0.2", 8602}}};
  auto it = sessions.find(h);
  if (it == sessions.end()) return false;
  *out = it->second;
  return true;
}

using Line = std::pair<std::string, COLORREF>;

// Clear is kept as a line of its own, so a test sees whether it came before or after the appended
// ones. Take empties the log as it reads it, so each fed record is checked against its own lines.
struct TestLog : CommStatusLog {
  std::vector<Line> lines;
  void Append(const CString& s, COLORREF c) override { lines.emplace_back((LPCSTR)s, c); }
  void Clear() override { lines.emplace_back("<clear>", 0); }
  std::vector<Line> Take() { return std::exchange(lines, {}); }
};

// A payload of the type with its index byte, zero-filled.
std::string Payload(uint16_t type, int index, size_t n, const std::string& inside = "") {
  // n must be at least 8, or replace throws for starting past the end. The inside text overwrites
  // from byte 8 on; one reaching past n would lengthen the payload.
  std::string s(n, '\0');
  s[0] = (char)(type & 0xFF);
  s[1] = (char)(type >> 8);
  s[2] = (char)index;
  s.replace(8, inside.size(), inside);
  return s;
}
// The frame adds 8 bytes, which is why a payload of 100 appears as 108 in the cases and one of 20
// as 28. Sent packets are fed framed, received ones as the bare payload.
std::string Framed(const std::string& payload) { return CommBuildFrame(payload.data(), (int)payload.size()); }

// A record in a buffer of exactly `bytes` bytes (its own size unless told).
template <class T>
std::unique_ptr<GuardedBytes> Place(const T& record, size_t bytes = sizeof(T)) {
  return std::make_unique<GuardedBytes>(&record, bytes);
}

// A Feeder keeps one monitor, so counters, label and push ages carry over from call to call; a
// test that needs them fresh makes a new one. Link feeds the connection events, Data the sends and
// receives, and both return just the lines that call produced.
struct Feeder {
  CCommStatusMonitor monitor{Sessions};
  TestLog log;
  HWND client = nullptr;

  // The size chooses which struct is built and the event does not, so a case can pair an event
  // with a record that lacks the fields it would use. The text goes into the text record and
  // byPeer into the closed one; bytes cuts a basic record short.
  std::vector<Line> Link(DWORD size, DWORD h, DWORD event, const char* text = nullptr, DWORD byPeer = 0,
                         size_t bytes = 0) {
    std::unique_ptr<GuardedBytes> rec;
    if (size == COMM_RECORD_TEXT) {
      CommNotifyText t{};
      t.m_pData = text;
      rec = Place(t);
    } else if (size == COMM_RECORD_CLOSED) {
      CommNotifyClosed c{};
      c.m_bClosedByPeer = byPeer;
      rec = Place(c);
    } else {
      rec = Place(CommNotifyRecord{}, bytes ? bytes : sizeof(CommNotifyRecord));
    }
    auto* r = rec->as<CommNotifyRecord>();
    r->m_dwSize = size;
    // A record cut to 4 bytes has room for the size alone; writing the other fields would already
    // hit the unreadable page.
    if (rec->size() >= sizeof(CommNotifyRecord)) {
      r->m_hHandle = h;
      r->m_dwEvent = event;
      r->m_dwServerType = 258;
    }
    monitor.OnRecord(r, client, log);
    return log.Take();
  }

  // A send or receive record; the packet bytes exactly as long as `data` (none when
  // noData).
  std::vector<Line> Data(DWORD event, DWORD h, DWORD sub, DWORD total, DWORD done, const std::string& data,
                         DWORD extra = 0, bool noData = false) {
    // These bytes are unmapped when Data returns, so the monitor has to be done with the packet by
    // the end of OnRecord. The unreadable page follows the bytes passed, not the total: a receive
    // of 100 out of 300 faults if the monitor reads as far as the total.
    GuardedBytes bytes(data);
    CommNotifyData d{};
    d.m_dwSize = COMM_RECORD_DATA;
    d.m_hHandle = h;
    d.m_dwEvent = event;
    d.m_dwServerType = 258;
    d.m_dwSubKind = sub;
    d.m_dwExtra = extra;
    d.m_dwTotal = total;
    d.m_dwDone = done;
    d.m_pData = noData ? nullptr : bytes.data();
    auto rec = Place(d);
    monitor.OnRecord(rec->as<CommNotifyRecord>(), client, log);
    return log.Take();
  }
};

}  // namespace

TEST(StatusMonitor, ConnectionEventsAreLoggedInBlackWhateverIsMonitored) {
  // An event is logged with as much as its record holds: event 2 in a 16-byte record loses its
  // text, and event 8 without the flag counts as closed by the client. A missing session silences
  // event 1, while events 2, 4 and 256 are still logged without the address.
  struct Case {
    const char* name;
    DWORD size, handle, event;
    const char* text;
    DWORD byPeer;
    const char* line;  // null: nothing logged
    size_t bytes = 0;  // a basic record cut to this many bytes
  } cases[] = {
      {"connecting", 16, kStocks, 1, nullptr, 0, "开始连接(股票) 10.0.0.1 : 8601\r\n"},
      {"connecting without a session", 16, kGone, 1, nullptr, 0, nullptr},
      {"failed", 24, kStocks, 2, "连接站点失败", 0, "连接失败(10.0.0.1 : 8601):连接站点失败\r\n"},
      {"failed without a text", 24, kStocks, 2, nullptr, 0, "连接失败(10.0.0.1 : 8601)\r\n"},
      {"failed without a session", 24, kGone, 2, "无法连接SOCKS代理服务器。", 0,
       "连接失败():无法连接SOCKS代理服务器。\r\n"},
      {"failed, but the record has no text field", 16, kStocks, 2, nullptr, 0, "连接失败(10.0.0.1 : 8601)\r\n"},
      {"ready", 24, kFutures, 4, nullptr, 0, "连接成功(期货 10.0.0.2 : 8602)\r\n"},
      {"ready without a session", 24, kGone, 4, nullptr, 0, "连接成功()\r\n"},
      {"closed by the server", 20, kStocks, 8, nullptr, 1, "连接断开(10.0.0.1 : 8601):服务器端主动\r\n"},
      {"closed by the client", 20, kStocks, 8, nullptr, 0, "连接断开(10.0.0.1 : 8601):客户端主动\r\n"},
      {"closed, the record without its flag", 16, kStocks, 8, nullptr, 0, "连接断开(10.0.0.1 : 8601):客户端主动\r\n"},
      {"hint", 24, kStocks, 256, "线路繁忙", 0, "连接提示(股票 10.0.0.1 : 8601):线路繁忙 \r\n"},
      {"hint without a session", 24, kGone, 256, "线路繁忙", 0, "连接提示:线路繁忙\r\n"},
      {"hint without a text", 24, kStocks, 256, nullptr, 0, nullptr},
      {"another event", 16, kStocks, 128, nullptr, 0, nullptr},
      {"a send event in a basic record", 16, kStocks, 64, nullptr, 0, nullptr},
      {"a record that is only its size field", 16, kStocks, 1, nullptr, 0, nullptr, 4},
  };
  // The second pass monitors kFutures while nearly all cases use kStocks or kGone, so an event
  // filtered by connection would show up as a missing line.
  for (DWORD monitored : {0u, kFutures}) {
    Feeder f;
    f.monitor.Monitor(monitored);
    for (auto& c : cases) {
      // The cut record claims 8 bytes, short of the basic 16, and has 4. The monitor has to turn
      // it away by its size field, since whatever follows that field is unreadable.
      auto lines = f.Link(c.bytes ? 8 : c.size, c.handle, c.event, c.text, c.byPeer, c.bytes);
      if (!c.line) {
        EXPECT_TRUE(lines.empty()) << c.name;
        continue;
      }
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_EQ(lines[0].first, c.line) << c.name;
      EXPECT_EQ(lines[0].second, kBlack) << c.name;
    }
    EXPECT_EQ(f.monitor.PacketsSent() + f.monitor.PacketsReceived(), 0u);
    EXPECT_EQ(f.monitor.MonitoredConnection(), monitored) << "a connection start changes only the label";
  }
  Feeder f;
  EXPECT_STREQ(f.monitor.Label(), "所有服务器");
  // A connection start puts the address in the label with spaces around the colon; Monitor writes
  // it without them.
  f.Link(16, kFutures, 1);
  EXPECT_STREQ(f.monitor.Label(), "10.0.0.2 : 8602");
}

TEST(StatusMonitor, SendsAndReceivesAsLinesAndCounters) {
  const std::string request = Framed(Payload(0x0301, 0, 100));
  const std::string small = Framed(Payload(0x0602, 4, 20));
  const std::string login = Framed(Payload(0x0102, 0, 48, "trader\0\0secretpw"));
  const std::string answer = Payload(0x0301, 9, 300);
  const std::string tail = Payload(0x0602, 1, 10);
  // The steps run in order on one monitor and each row's counters are running totals, so moving or
  // dropping a row changes what later ones must expect. The sub value is 1 for queued, 2 for under
  // way, 4 for done and 16 for cancelled.
  struct Step {
    const char* name;
    DWORD event, handle, sub, total, done;
    std::string data;
    DWORD extra;
    std::vector<Line> lines;
    // Progress on one packet replaces its earlier byte count: 108 queued, 50 under way, 108 sent,
    // then 108 + 28 = 136 with the next packet. The cancelled 50 raise the received total from 300
    // to 350, and the next packet makes it 300 + 10 = 310. With an extra of 3, a send adds its 300
    // bytes but no packet and no new progress, while a receive is counted as a packet and shown:
    // 310 + 200 = 510.
    DWORD sent, received, bytesSent, bytesReceived;
    const char* progress;
    bool noData = false;
  } steps[] = {
      {"queued", 64, kStocks, 1, 108, 108, request, 0, {{"发送开始\t(0)(0x301) \"分时走势\"\r\n", kSS}}, 1, 0, 108, 0,
       "发送:108/108"},
      {"sending", 64, kStocks, 2, 108, 50, request, 0, {}, 1, 0, 50, 0, "发送:50/108"},
      {"sent", 64, kStocks, 4, 108, 108, request, 0, {{"发送完成\t108\t108。\r\n", kSE}}, 1, 0, 108, 0, "发送:108/108"},
      {"queued and sent in one", 64, kStocks, 4, 28, 28, small, 0,
       {{"发送开始\t(4)(0x602) \"个股买卖盘\"\r\n", kSS}, {"发送完成\t28\t28。\r\n", kSE}}, 2, 0, 136, 0, "发送:28/28"},
      {"a login with its password", 64, kStocks, 4, 56, 56, login, 0,
       {{"发送开始\t(0)(0x102) \"客户端登录\"\r\n", kSS}, {"发送完成\t56\t56。\r\n", kSE}}, 3, 0, 192, 0, "发送:56/56"},
      {"through the tunnel", 64, kStocks, 1, 300, 300, std::string(300, 'x'), 3,
       {{"<HTTP<Get>>发送开始\t300\r\n", kSS}}, 3, 0, 492, 0, "发送:56/56"},
      {"receiving", 32, kStocks, 2, 300, 100, answer.substr(0, 100), 0, {{"接收开始\t300\t100\r\n", kRS}}, 3, 1, 492, 100,
       "接收:100/300"},
      {"received", 32, kStocks, 4, 300, 300, answer, 0, {{"接收完成\t(9)(0x301) \"分时走势\"\r\n", kRE}}, 3, 1, 492, 300,
       "接收:300/300"},
      {"cancelled", 32, kStocks, 16, 50, 50, answer.substr(0, 50), 0,
       {{"接收开始\t50\t50\r\n", kRS}, {"接收取消\t50\t50。\r\n", kRE}}, 3, 2, 492, 350, "接收:50/50"},
      // A cancelled packet's bytes are shown while it lasts but not kept in the total.
      {"after a cancel a new packet", 32, kStocks, 4, 10, 10, tail, 0,
       {{"接收开始\t10\t10\r\n", kRS}, {"接收完成\t(1)(0x602) \"个股买卖盘\"\r\n", kRE}}, 3, 3, 492, 310, "接收:10/10"},
      {"real-time push", 32, kStocks, 4, 40, 40, Payload(0x0A01, 0, 40), 0, {}, 3, 3, 492, 310, "接收:10/10"},
      {"finance push", 32, kStocks, 4, 40, 40, Payload(0x0B01, 0, 40), 0, {}, 3, 3, 492, 310, "接收:10/10"},
      {"one byte done", 32, kStocks, 2, 40, 1, std::string(1, '\x01'), 0, {}, 3, 3, 492, 310, "接收:10/10"},
      {"no bytes", 32, kStocks, 4, 40, 40, "", 0, {}, 3, 3, 492, 310, "接收:10/10", true},
      {"no connection", 32, 0, 4, 10, 10, tail, 0, {}, 3, 3, 492, 310, "接收:10/10"},
      {"tunnel progress", 32, kStocks, 2, 500, 200, answer.substr(0, 200), 3,
       {{"接收开始\t500\t200\r\n", kRS}, {"HTTP<Get>接收:200/500\r\n", kRS}}, 3, 4, 492, 510, "接收:200/500"},
  };
  Feeder f;
  f.client = nullptr;
  std::string everything;
  // Rows without lines are checks too: the two pushes, a receive of one byte, null data and handle
  // 0 must leave the counters and the progress text as they were.
  for (auto& s : steps) {
    auto lines = f.Data(s.event, s.handle, s.sub, s.total, s.done, s.data, s.extra, s.noData);
    EXPECT_EQ(lines, s.lines) << s.name;
    EXPECT_EQ(f.monitor.PacketsSent(), s.sent) << s.name;
    EXPECT_EQ(f.monitor.PacketsReceived(), s.received) << s.name;
    EXPECT_EQ(f.monitor.BytesSent(), s.bytesSent) << s.name;
    EXPECT_EQ(f.monitor.BytesReceived(), s.bytesReceived) << s.name;
    EXPECT_STREQ(f.monitor.Progress(), s.progress) << s.name;
    for (auto& l : lines) everything += l.first;
  }
  EXPECT_EQ(everything.find("secretpw"), std::string::npos);
  EXPECT_EQ(everything.find("trader"), std::string::npos);
}

TEST(StatusMonitor, OnlyTheMonitoredConnectionsTrafficIsShown) {
  const std::string request = Framed(Payload(0x0301, 0, 20));
  Feeder f;
  f.monitor.Monitor(kStocks);
  EXPECT_STREQ(f.monitor.Label(), "10.0.0.1:8601");
  EXPECT_TRUE(f.Data(64, kFutures, 4, 28, 28, request).empty());
  EXPECT_TRUE(f.Data(32, kFutures, 4, 20, 20, Payload(0x0301, 0, 20)).empty());
  // One record gives two lines: a packet reported done with no queued or under-way record before
  // it logs its start and its end together.
  EXPECT_EQ(f.Data(64, kStocks, 4, 28, 28, request).size(), 2u);
  EXPECT_EQ(f.Data(32, kStocks, 4, 20, 20, Payload(0x0301, 0, 20)).size(), 2u);
  EXPECT_EQ(f.Link(24, kFutures, 4).size(), 1u) << "connection events of the others still show";
  // A push of another connection is not this one's traffic either.
  f.Data(32, kFutures, 4, 20, 20, Payload(0x0A03, 0, 20));
  int ages[kPushStreams];
  f.monitor.TickAges(ages);
  f.monitor.TickAges(ages);
  EXPECT_EQ(ages[kPushAlert], 1);
  f.monitor.Monitor(0);
  EXPECT_STREQ(f.monitor.Label(), "所有服务器");
  EXPECT_EQ(f.Data(64, kFutures, 4, 28, 28, request).size(), 2u);
  // One send of kStocks, and one of kFutures after the filter was lifted. The filtered kFutures
  // send is not counted, and changing the monitored connection does not reset the counter.
  EXPECT_EQ(f.monitor.PacketsSent(), 2u);
}

TEST(StatusMonitor, OptionsShapeTheLines) {
  kr::ManualClock clock(5000);
  kr::SetProcessClock(&clock);
  const std::string request = Framed(Payload(0x0602, 4, 20));
  // The two bytes are type 0x0905 in little-endian order. Framed they make 10 bytes, the largest
  // send that must not clear the log.
  const std::string linkTest = Framed(std::string("\x05\x09", 2));
  const std::string answer = Payload(0x0602, 1, 10);
  // With both prefixes on, the kind comes before the tick count. The line for a cancel keeps the
  // tick count but has no kind, though the start line before it has both; a connection without a
  // session gets no kind at all.
  struct Case {
    const char* name;
    bool tick, kind, clear;
    DWORD handle;
    std::vector<std::string> lines;  // a sent packet, a received one, a cancelled receive
  } cases[] = {
      {"tick count", true, false, false, kStocks,
       {"(5000)发送开始\t(4)(0x602) \"个股买卖盘\"\r\n", "(5000)发送完成\t28\t28。\r\n", "(5000)接收开始\t10\t10\r\n",
        "(5000)接收完成\t(1)(0x602) \"个股买卖盘\"\r\n", "(5000)接收开始\t50\t50\r\n", "(5000)接收取消\t50\t50。\r\n"}},
      {"server kind, cancels without it", false, true, false, kStocks,
       {"(股票) 发送开始\t(4)(0x602) \"个股买卖盘\"\r\n", "(股票) 发送完成\t28\t28。\r\n", "(股票) 接收开始\t10\t10\r\n",
        "(股票) 接收完成\t(1)(0x602) \"个股买卖盘\"\r\n", "(股票) 接收开始\t50\t50\r\n", "接收取消\t50\t50。\r\n"}},
      {"both", true, true, false, kFutures,
       {"(期货) (5000)发送开始\t(4)(0x602) \"个股买卖盘\"\r\n", "(期货) (5000)发送完成\t28\t28。\r\n",
        "(期货) (5000)接收开始\t10\t10\r\n", "(期货) (5000)接收完成\t(1)(0x602) \"个股买卖盘\"\r\n",
        "(期货) (5000)接收开始\t50\t50\r\n", "(5000)接收取消\t50\t50。\r\n"}},
      {"server kind of a connection without a session", false, true, false, kGone,
       {"发送开始\t(4)(0x602) \"个股买卖盘\"\r\n", "发送完成\t28\t28。\r\n", "接收开始\t10\t10\r\n",
        "接收完成\t(1)(0x602) \"个股买卖盘\"\r\n", "接收开始\t50\t50\r\n", "接收取消\t50\t50。\r\n"}},
      {"clear at each send over ten bytes", false, false, true, kStocks,
       {"<clear>", "发送开始\t(4)(0x602) \"个股买卖盘\"\r\n", "发送完成\t28\t28。\r\n", "接收开始\t10\t10\r\n",
        "接收完成\t(1)(0x602) \"个股买卖盘\"\r\n", "接收开始\t50\t50\r\n", "接收取消\t50\t50。\r\n"}},
  };
  for (auto& c : cases) {
    Feeder f;
    f.monitor.options.bTickPrefix = c.tick;
    f.monitor.options.bKindPrefix = c.kind;
    f.monitor.options.bClearOnSend = c.clear;
    std::vector<std::string> lines;
    // One record each for a send, a receive and a cancelled receive gives the six lines. With
    // clearing on, the send alone puts <clear> in front of its start line; the receives clear
    // nothing.
    for (auto& l : f.Data(64, c.handle, 4, 28, 28, request)) lines.push_back(l.first);
    for (auto& l : f.Data(32, c.handle, 4, 10, 10, answer)) lines.push_back(l.first);
    for (auto& l : f.Data(32, c.handle, 16, 50, 50, std::string(50, '\x01'))) lines.push_back(l.first);
    EXPECT_EQ(lines, c.lines) << c.name;
    if (c.clear) {
      auto tiny = f.Data(64, c.handle, 4, 10, 10, linkTest);
      ASSERT_EQ(tiny.size(), 2u) << "ten bytes clear nothing";
      EXPECT_EQ(tiny[0].first, "发送开始\t通讯测试数据包\r\n");
    }
  }
  kr::SetProcessClock(nullptr);
}

TEST(StatusMonitor, StoppedItIgnoresEverythingAndTheAgesGrow) {
  Feeder f;
  int ages[kPushStreams];
  // TickAges hands out the ages and then raises them by one, so a fresh monitor gives 0 on the
  // first call and 1 on the second. On the third, after the pushes, the two streams that were
  // pushed are back at 0 and the other three stand at 2; type 0x0A08 resets none.
  f.monitor.TickAges(ages);
  EXPECT_EQ(std::vector<int>(ages, ages + kPushStreams), std::vector<int>(kPushStreams, 0));
  f.monitor.TickAges(ages);
  f.Data(32, kStocks, 4, 20, 20, Payload(0x0A02, 0, 20));  // index bar
  f.Data(32, kStocks, 4, 20, 20, Payload(0x0A06, 0, 20));  // tick
  f.Data(32, kStocks, 4, 20, 20, Payload(0x0A08, 0, 20));  // a push of no stream of its own
  f.monitor.TickAges(ages);
  EXPECT_EQ(std::vector<int>(ages, ages + kPushStreams), (std::vector<int>{0, 2, 2, 2, 0}));

  f.monitor.options.bStopLogging = true;
  EXPECT_TRUE(f.Link(16, kStocks, 1).empty());
  EXPECT_TRUE(f.Link(24, kStocks, 2, "x").empty());
  EXPECT_TRUE(f.Data(64, kStocks, 4, 28, 28, Framed(Payload(0x0301, 0, 20))).empty());
  EXPECT_TRUE(f.Data(32, kStocks, 4, 20, 20, Payload(0x0301, 0, 20)).empty());
  f.Data(32, kStocks, 4, 20, 20, Payload(0x0A01, 0, 20));
  // The three pushes fed before the stop fall under this sum too: they reset ages but are not
  // counted as traffic.
  EXPECT_EQ(f.monitor.PacketsSent() + f.monitor.PacketsReceived() + f.monitor.BytesSent() + f.monitor.BytesReceived(),
            0u);
  // This is the fourth call, so a stream without a push stands at 3: the ages go on growing while
  // logging is stopped. Had the 0x0A01 push been taken, its age would be 0 here.
  f.monitor.TickAges(ages);
  EXPECT_EQ(ages[kPushRealTime], 3) << "a push while stopped resets nothing";
}
