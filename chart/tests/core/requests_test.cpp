// The request path without a network: the packets a host frame is handed, the answer
// tests and the walks over pushed records.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "CommRealTimeData.h"
#include "KqAnswer.h"
#include "KqBase.h"
#include "TestFrame.h"
#include "kr/clock.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"

using charttest::Code;
using charttest::Stock;
using kr::test::GetLe16;
using kr::test::GetLe32;

namespace {

std::string Request(uint16_t type, size_t size, uint8_t routing, uint8_t fill = 0x5A) {
  std::string r(size, (char)fill);
  kr::test::PutLe16(r, 0, type);
  r[3] = (char)routing;
  return r;
}

// Hands copies of the requests to SendCompData, as callers do.
int Send(const std::vector<std::string>& requests, int flags, CArray<StockUserInfo*, StockUserInfo*>* stocks = nullptr) {
  CArray<char*, char*> bufs;
  CArray<short, short> lens;
  for (const std::string& r : requests) {
    char* b = new char[r.size()];
    std::memcpy(b, r.data(), r.size());
    bufs.Add(b);
    lens.Add((short)r.size());
  }
  CArray<StockUserInfo*, StockUserInfo*> none;
  return CKqBase::SendCompData(7, bufs, lens, stocks != nullptr ? *stocks : none, flags);
}

// The members of a composite packet, as laid out in it.
std::vector<std::string> Members(const std::string& packet) {
  std::vector<std::string> out;
  const size_t m = GetLe16(packet, 16);
  size_t at = 18 + 2 * m;
  for (size_t i = 0; i < m; ++i) {
    const size_t len = GetLe16(packet, 18 + 2 * i);
    out.push_back(packet.substr(at, len));
    at += len;
  }
  EXPECT_EQ(at, packet.size());
  return out;
}

class Requests : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    CKqBaseMainFrame::m_bUsedMultiSrv = 1;
  }
  void TearDown() override {
    g_cIsUseTestRequest = 0;
    kr::SetProcessClock(nullptr);
  }
  void Advance(int ms) {
    clock_.Advance(ms);
    kr::test::PumpPending();
  }
  kr::ManualClock clock_;
  CTestFrame frame_;
};

}  // namespace

TEST(PacketIndex, TwoHundredFiftySixStepsComeBackWithoutSkipping) {
  const BYTE start = GetPacketIndex(0);
  std::vector<bool> seen(256, false);
  for (int i = 0; i < 256; ++i) seen[GetPacketIndex(1)] = true;
  EXPECT_EQ(GetPacketIndex(0), start);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

TEST(AnswerTests, PushAndGenerationsAndCodes) {
  const BYTE now = GetPacketIndex(1);
  struct {
    uint16_t type;
    BYTE index;
    int last, push, tick, broker, realTime;
  } cases[] = {
      {0x0A06, (BYTE)(now + 9), 1, 1, 1, 0, 0},
      {0x0A05, now, 1, 1, 0, 1, 0},
      {0x0A01, (BYTE)(now - 1), 1, 1, 0, 0, 1},
      {0x0201, now, 1, 0, 0, 0, 0},
      {0x0201, (BYTE)(now - 1), 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    DataHead h{};
    h.m_type = c.type;
    h.m_index = c.index;
    EXPECT_EQ(CKqBase::IsLastIndex(&h), c.last) << std::hex << c.type;
    EXPECT_EQ(CKqBase::IsEveryTime(&h), c.push) << std::hex << c.type;
    EXPECT_EQ(CKqBase::IsEveryTimeTickData(&h), c.tick);
    EXPECT_EQ(CKqBase::IsEveryTimeBorkerData(&h), c.broker);
    EXPECT_EQ(CKqBase::IsEveryTimeData(&h), c.realTime);
    EXPECT_EQ(CKqBase::IsEveryTimeData(&h, c.type), 1);
  }
  EXPECT_EQ(CKqBase::IsLastIndex(nullptr), 0);
  EXPECT_EQ(CKqBase::IsEveryTime(nullptr), 0);

  CodeInfo full{};
  full.m_marketType = 0x1101;
  std::memcpy(full.m_code, "600000", 6);
  struct {
    CodeInfo a, b;
    int same;
  } codes[] = {
      {Code(0x1101, "600000"), full, 1},
      {Code(0x2000, "hsi"), Code(0x2000, "HSI"), 1},
      {Code(0x1101, "600000"), Code(0x1201, "600000"), 0},
      {Code(0x1101, "60000"), full, 0},
      {Code(0x1101, ""), Code(0x1101, ""), 1},
  };
  for (const auto& c : codes) EXPECT_EQ(ZetCompareCode(&c.a, &c.b), c.same) << c.a.GetCode() << "/" << c.b.GetCode();
  EXPECT_EQ(ZetCompareCode(&full, nullptr), 0);
}

TEST_F(Requests, TestModeWrapsEveryMember) {
  g_cIsUseTestRequest = 1;
  CKqBaseMainFrame::m_bUsedMultiSrv = 0;
  const DWORD tick = ::GetTickCount();
  Send({Request(0x0201, 40, 0x14), Request(0x0202, 60, 0x03)}, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR);
  ASSERT_EQ(frame_.m_sent.size(), 1u);
  const std::string& p = frame_.m_sent[0].packet;
  EXPECT_EQ(frame_.m_sent[0].server, 1);
  ASSERT_EQ(p.size(), 154u);
  EXPECT_EQ(GetLe16(p, 0), 0x8FFE);
  EXPECT_EQ((BYTE)p[3], 0);  // no operation byte in test mode
  EXPECT_EQ(GetLe16(p, 16), 2);
  EXPECT_EQ(GetLe16(p, 18), 56);
  EXPECT_EQ(GetLe16(p, 20), 76);
  const std::vector<std::string> m = Members(p);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(GetLe16(m[0], 0), 0x0904);
  EXPECT_EQ(GetLe32(m[0], 4), 40u);
  EXPECT_EQ(GetLe32(m[0], 8), tick);
  EXPECT_EQ(GetLe16(m[1].substr(16), 0), 0x0202);
  // Only the operation field stays in the routing byte: 0x14 has none, 0x03 is -1.
  EXPECT_EQ((BYTE)m[0][16 + 3], 0x00);
  EXPECT_EQ((BYTE)m[1][16 + 3], 0xFF);
}

TEST_F(Requests, OperationByteAndFlagsThatTravel) {
  CKqBaseMainFrame::m_bUsedMultiSrv = 0;
  Send({Request(0x0201, 30, 0x01)}, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR | KQ_SEND_NO_PUSH | 0x4);
  Send({Request(0x0201, 30, 0x00)}, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR | KQ_SEND_NO_PUSH | KQ_SEND_OPERATION_1);
  ASSERT_EQ(frame_.m_sent.size(), 2u);
  EXPECT_EQ((BYTE)frame_.m_sent[0].packet[3], 1);
  EXPECT_EQ(frame_.m_sent[0].flags, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR | KQ_SEND_NO_PUSH | 0x4);
  EXPECT_EQ((BYTE)frame_.m_sent[1].packet[3], 1);
  // Without the push flags the five clearing packets go first, and the packet ends with
  // the two push requests.
  frame_.m_sent.clear();
  Send({Request(0x0201, 30, 0x00)}, KQ_SEND_NOW);
  ASSERT_EQ(frame_.m_sent.size(), 6u);
  const std::vector<std::string> m = Members(frame_.m_sent[5].packet);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(GetLe16(m[1], 0), 0x0A01);
  EXPECT_EQ(GetLe16(m[2], 0), 0x0A0A);
  EXPECT_EQ(m[1].size(), 28u);
  // A request without a server, an empty one and a null one are dropped.
  frame_.m_sent.clear();
  CKqBaseMainFrame::m_bUsedMultiSrv = 1;
  CArray<char*, char*> bufs;
  CArray<short, short> lens;
  bufs.Add(new char[8]{});
  lens.Add(8);
  bufs.Add(new char[4]{});
  lens.Add(0);
  bufs.Add(nullptr);
  lens.Add(20);
  CArray<StockUserInfo*, StockUserInfo*> none;
  EXPECT_EQ(CKqBase::SendCompData(0, bufs, lens, none, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR), 1);
  EXPECT_TRUE(frame_.m_sent.empty());
}

TEST_F(Requests, ImmediateSendLeavesThePendingBatch) {
  Send({Request(0x0201, 30, 0x04)}, KQ_SEND_NO_PUSH_CLEAR);
  Send({Request(0x0202, 30, 0x04)}, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR);
  ASSERT_EQ(frame_.m_sent.size(), 1u);
  EXPECT_EQ(GetLe16(Members(frame_.m_sent[0].packet)[0], 0), 0x0202);
  Advance(149);
  EXPECT_EQ(frame_.m_sent.size(), 1u);
  Advance(1);
  ASSERT_EQ(frame_.m_sent.size(), 2u);
  EXPECT_EQ(GetLe16(Members(frame_.m_sent[1].packet)[0], 0), 0x0201);
}

// A request of one requester (its key at offset 4) under a packet index.
std::string Keyed(uint16_t type, uint32_t key, uint8_t index, uint8_t routing) {
  std::string r = Request(type, 28, routing);
  r[2] = (char)index;
  kr::test::PutLe32(r, 4, key);
  return r;
}

TEST_F(Requests, ARefreshReplacesOnlyThePendingRecordsOfItsOwnRequesters) {
  // A table (key 11) asks for two things on two servers and a page (key 22) for one; the
  // page refreshes within the delay with another record.
  Send({Keyed(0x0201, 11, 5, 0x04), Keyed(0x0202, 11, 5, 0x14), Keyed(0x0301, 22, 5, 0x04)}, KQ_SEND_NO_PUSH_CLEAR);
  Advance(100);
  Send({Keyed(0x0303, 22, 6, 0x04)}, KQ_SEND_NO_PUSH_CLEAR);
  Advance(149);
  EXPECT_TRUE(frame_.m_sent.empty());
  Advance(1);
  ASSERT_EQ(frame_.m_sent.size(), 2u);
  std::vector<std::string> one, five;
  for (const auto& sent : frame_.m_sent) (sent.server == 5 ? five : one) = Members(sent.packet);
  // Server 1: the table's record first, under its own index, then the page's newer one;
  // the page's older record is gone. Server 5 came only from the older batch.
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(GetLe16(one[0], 0), 0x0201);
  EXPECT_EQ((BYTE)one[0][2], 5);
  EXPECT_EQ(GetLe16(one[1], 0), 0x0303);
  EXPECT_EQ((BYTE)one[1][2], 6);
  ASSERT_EQ(five.size(), 1u);
  EXPECT_EQ(GetLe16(five[0], 0), 0x0202);
  Advance(1000);
  EXPECT_EQ(frame_.m_sent.size(), 2u);
}

// A page's refresh (which cleared the pushes) replaced within the delay by a request that asks
// for no pushes of its own (a K-line's extra history): the page's instruments are still asked
// for when the batch leaves.
TEST_F(Requests, ARefreshReplacedByOneWithoutPushesStillAsksThePushes) {
  CKqBaseMainFrame::m_bUsedMultiSrv = 0;
  StockUserInfo a = Stock(0x1101, "600000");
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  stocks.Add(&a);
  Send({Keyed(0x0301, 22, 5, 0x04)}, 1, &stocks);
  const size_t clearing = frame_.m_sent.size();
  Advance(100);
  CArray<StockUserInfo*, StockUserInfo*> same;
  same.Add(&a);
  Send({Keyed(0x0402, 33, 6, 0x04)}, KQ_SEND_NO_PUSH_CLEAR | 1, &same);
  EXPECT_EQ(frame_.m_sent.size(), clearing) << "the second sends no clearing packets";
  Advance(150);
  ASSERT_EQ(frame_.m_sent.size(), clearing + 1);
  const std::vector<std::string> m = Members(frame_.m_sent.back().packet);
  bool asked = false;
  for (const std::string& r : m)
    asked |= GetLe16(r, 0) == 0x0A01 && GetLe16(r, 16) == 1 &&
             r.substr(20, 8) == std::string(reinterpret_cast<char*>(&a.m_stockCode), 8);
  EXPECT_TRUE(asked) << "the stock's pushes go out with the batch";
}

TEST_F(Requests, PushOnlyRefreshGoesAtOnceToEveryPushServer) {
  CKqBaseMainFrame::m_bUsedMultiSrv = 0;
  StockUserInfo a = Stock(0x1101, "600000");
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  stocks.Add(&a);
  Send({}, 0, &stocks);
  ASSERT_EQ(frame_.m_sent.size(), 5u);
  const long servers[] = {1, 2, 4, 5, 6};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(frame_.m_sent[i].server, servers[i]);
    const std::vector<std::string> m = Members(frame_.m_sent[i].packet);
    ASSERT_EQ(m.size(), 2u);
    // Every server takes the stock while requests are not routed.
    EXPECT_EQ(GetLe16(m[0], 16), 1);
    EXPECT_EQ(m[0].substr(20, 8), std::string(reinterpret_cast<char*>(&a.m_stockCode), 8));
    EXPECT_EQ((BYTE)m[0][3], servers[i] << 2);
    EXPECT_EQ(GetLe16(m[1], 16), 0);
  }
}

namespace {

std::string TickRecord(const CodeInfo& c, int k) {
  std::string r(reinterpret_cast<const char*>(&c), 8);
  r += kr::test::Le32((uint32_t)k);
  r += std::string(24 * (size_t)k, '\x11');
  return r;
}

std::string PushAnswer(uint16_t type, const std::vector<std::string>& records, uint32_t count) {
  std::string a(16, '\0');
  kr::test::PutLe16(a, 0, type);
  a += kr::test::Le32(count);
  for (const std::string& r : records) a += r;
  return a;
}

// An event record of an arrived answer, as the communication library sends it.
struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

}  // namespace

TEST(PushWalks, FindTheRecordInsideTheAnswerOnly) {
  const CodeInfo a = Code(0x1101, "600000"), b = Code(0x1101, "600001"), c = Code(0x1101, "600002");
  const std::string first = TickRecord(a, 2);
  std::string ticks = PushAnswer(0x0A06, {first, TickRecord(b, 1), TickRecord(c, 0)}, 3);
  EXPECT_EQ(FindPushRecord(ticks.data(), (int)ticks.size(), 0, &b), (int)first.size());
  EXPECT_EQ(FindPushRecord(ticks.data(), (int)ticks.size(), 0, &a), 0);
  // The count claims more than arrived, or the answer is cut inside the second record.
  std::string claims = PushAnswer(0x0A06, {first}, 50);
  EXPECT_EQ(FindPushRecord(claims.data(), (int)claims.size(), 0, &b), -1);
  EXPECT_EQ(FindPushRecord(ticks.data(), (int)(20 + first.size() + 20), 0, &b), -1);
  EXPECT_EQ(FindPushRecord(ticks.data(), 12, 0, &a), -1);
  // Without its length an answer is not walked, whatever its count says.
  EXPECT_EQ(FindPushRecord(ticks.data(), -1, 0, &a), -1);
  EXPECT_EQ(FindPushRecord(ticks.data(), -1, 1, &a), -1);

  // The element's form reads the length from the event record that delivered it.
  StockUserInfo sb = Stock(0x1101, "600001");
  CKqBase element;
  Arrived rec;
  rec.data = ticks.data();
  rec.total = (DWORD)(20 + first.size() + 10);
  int len = 0;
  ASSERT_NE(GetAnswerData(&rec, &len), nullptr);
  EXPECT_EQ(len, (int)rec.total);
  EXPECT_EQ(element.IsMyEverytimeData(reinterpret_cast<AnsAutoTick*>(ticks.data()), &sb), -1);
  rec.total = (DWORD)ticks.size();
  GetAnswerData(&rec);
  EXPECT_EQ(element.IsMyEverytimeData(reinterpret_cast<AnsAutoTick*>(ticks.data()), &sb), (int)first.size());
}

TEST(PushWalks, RealTimeRecordsStepByMarketAndStopAtAnUnknownOne) {
  struct {
    short market;
    int size;
  } sizes[] = {{(short)0x8100, 56}, {0x1101, 144}, {0x1100, 112}, {0x2000, 140}, {0x4000, 128}, {0x5001, 128},
               {0x3000, 0}};
  for (const auto& s : sizes) {
    std::string r(200, '\0');
    const CodeInfo c = Code(s.market, "1");
    std::memcpy(r.data(), &c, 8);
    auto* rec = reinterpret_cast<CommRealTimeData*>(r.data());
    EXPECT_EQ(rec->GetSize(), s.size) << std::hex << s.market;
    EXPECT_EQ(reinterpret_cast<char*>(rec->GetNext()) - r.data(), s.size);
  }

  const CodeInfo a = Code(0x1101, "600000"), odd = Code(0x3000, "X"), b = Code(0x1101, "600001");
  auto record = [](const CodeInfo& c, size_t body) {
    return std::string(reinterpret_cast<const char*>(&c), 8) + std::string(24 + body, '\0');
  };
  std::string answer = PushAnswer(0x0A01, {record(a, 112), record(odd, 0), record(b, 112)}, 3);
  Arrived rec;
  rec.data = answer.data();
  rec.total = (DWORD)answer.size();
  GetAnswerData(&rec);
  CKqBase element;
  StockUserInfo sa = Stock(0x1101, "600000"), sb = Stock(0x1101, "600001");
  CommRealTimeData* found = nullptr;
  auto* ans = reinterpret_cast<AnsKqAutoPushData*>(answer.data());
  EXPECT_EQ(element.IsMyEverytimeData(ans, &found, &sa, nullptr, nullptr), 0);
  EXPECT_EQ(reinterpret_cast<char*>(found), answer.data() + 20);
  // The record after an unknown one cannot be found: the walk ends there.
  found = nullptr;
  EXPECT_EQ(element.IsMyEverytimeData(ans, &found, &sb, nullptr, nullptr), -1);
  EXPECT_EQ(found, nullptr);
  CArray<CommRealTimeData*, CommRealTimeData*> all;
  EXPECT_EQ(element.IsMyEverytimeData(ans, &found, &sa, &all, nullptr), 1);
  // A copy of the answer never came with a length: it is not walked.
  std::string copy = answer;
  found = nullptr;
  EXPECT_EQ(element.IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(copy.data()), &found, &sa, nullptr, nullptr),
            -1);
  EXPECT_EQ(found, nullptr);
}
