// The Hong Kong market beside the other markets: its kinds and sessions in the code table,
// prices on the exchange's step table, the 108-byte record with queues, order counts,
// auction figures and lot, the 0x0609 values, the 0x0A05 broker queues answered and then
// pushed on change, ticks with each trade's own volume and type character, and the 0x0805
// seat queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "market/HkMarket.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

Settings WithOtherMarkets() {
  Settings s = TestSettings();
  s.otherMarkets = true;
  return s;
}

class HkMarket : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(client.connected());
    client.SendFrame(LongLogin(258, "demo", "demo"));
    Bytes answer;
    ASSERT_TRUE(client.Next(answer));
    ASSERT_EQ(Reader(answer).u16(16), 0);
    ASSERT_TRUE(client.NextOf(0x0D04, answer));
  }
  void Ticks(int n) {
    sim.server().PostTicks(n);
    mirror.Tick(n);
  }
  const Instrument& Of(uint16_t type, const char* code) {
    const int i = mirror.Find(type, code);
    EXPECT_GE(i, 0) << code;
    return mirror.Instruments()[(size_t)std::max(i, 0)];
  }
  Bytes Ask1(const Bytes& request) {
    client.SendFrame(request);
    Bytes a;
    EXPECT_TRUE(client.Next(a));
    return a;
  }
  // What arrives after n ticks up to the answer of a second time request: the server may
  // read the first with the posted ticks and push their changes after answering it.
  std::vector<Bytes> PushesAfter(int n) {
    Ticks(n);
    std::vector<Bytes> got;
    for (int round = 0; round < 2; ++round) {
      Writer time(28);
      time.u16(0, 0x0103);
      client.SendFrame(time.take());
      Bytes p;
      while (client.Next(p) && Reader(p).u16(0) != 0x0103) got.push_back(p);
    }
    return got;
  }

  Simulator sim{WithOtherMarkets()};
  Market mirror{WithOtherMarkets(), kTestDay};
  RawClient client{sim.port()};
};

TEST_F(HkMarket, TheCodeTableAnnouncesStocksAndWarrantsWithTheirOwnSessions) {
  Writer w(24);
  w.u16(0, 0x0101).u16(20, 0);
  const Bytes a = Ask1(w.take());
  const Reader r(a);
  size_t at = 20;
  bool found = false;
  for (int b = 0; b < r.i16(16); ++b) {
    const int types = r.u16(at + 22);
    if (r.u16(at + 20) == 0x2100) {
      found = true;
      ASSERT_EQ(types, 2);
      for (int t = 0; t < types; ++t) {
        const size_t s = at + 32 + 80 * t;
        EXPECT_EQ(r.u16(s + 20), t == 0 ? 0x2101 : 0x2103);
        EXPECT_EQ(r.i16(s + 26), kPriceUnit);
        EXPECT_EQ(r.i16(s + 78), 3);
        EXPECT_EQ(r.i16(s + 32), 10 * 60);
        EXPECT_EQ(r.i16(s + 38), 16 * 60);
      }
    }
    at += 32 + 80 * (size_t)types + 4 + 32 * (size_t)r.i16(at + 32 + 80 * (size_t)types);
  }
  EXPECT_TRUE(found);
}

TEST_F(HkMarket, AQuoteIsTheHongKongRecordWithQueuesOrderCountsAuctionAndLot) {
  Ticks(1500);
  const Instrument& s = Of(0x2101, "00700");
  const Instrument& w = Of(0x2103, "17001");
  ASSERT_GT(s.quote.volume, 0u);
  const Bytes a = Ask1(Ask(0x0201, {{0x2101, "00700"}, {0x2103, "17001"}}));
  const Reader r(a);
  ASSERT_EQ(r.i32(16), 2);
  ASSERT_EQ(a.size(), 20u + 2 * (32 + 108));
  const size_t p = 20 + 32;
  EXPECT_EQ(r.i32(p + 12), s.quote.last);
  EXPECT_EQ(r.i32(p + 12) % HkStep(s.quote.last), 0) << "on the step table";
  EXPECT_EQ(r.i32(p + 24), s.hk.bid);
  EXPECT_EQ(r.i32(p + 28), s.hk.ask);
  EXPECT_EQ(r.i32(p + 28) - r.i32(p + 24), HkStep(s.quote.last));
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(r.u32(p + 36 + 4 * k) % 100, 0u) << "whole lots of 100";
    EXPECT_GT(r.u32(p + 56 + 4 * k), 0u);
    EXPECT_EQ(r.u16(p + 76 + 2 * k), s.hk.askOrders[k]);
    EXPECT_EQ(r.u16(p + 86 + 2 * k), s.hk.bidOrders[k]);
    EXPECT_GT(r.u16(p + 86 + 2 * k), 0);
  }
  EXPECT_EQ(r.i32(p + 96), s.quote.open) << "the auction settled at the open";
  EXPECT_GT(r.u32(p + 100), 0u);
  EXPECT_EQ(r.i32(p + 104), 100);
  EXPECT_EQ(r.u32(20 + 8 + 16), (uint32_t)s.tickSerial) << "trades in the other data";
  EXPECT_EQ(r.i32(20 + 140 + 32 + 104), 5000) << "the warrant's lot";
  EXPECT_EQ(w.quote.last % HkStep(w.quote.last), 0);
}

TEST_F(HkMarket, ValuesBrokerQueuesAndTicks) {
  Ticks(1500);
  const Instrument& s = Of(0x2101, "00700");
  const Bytes v = Ask1(Ask(0x0609, {{0x2101, "00700"}}));
  const Reader vr(v);
  ASSERT_EQ(v.size(), 80u);
  EXPECT_EQ(vr.u32(20), s.quote.volume);
  EXPECT_EQ(vr.i32(28), s.reference);
  EXPECT_EQ(vr.u32(32), (uint32_t)s.tickSerial);
  EXPECT_GT(vr.i32(48), 0) << "10-day average";
  EXPECT_GE(vr.i32(68), vr.i32(60)) << "the 52-week high is at least the month's";

  // The queue now, each entry a side and level, buy side first.
  const Bytes b = Ask1(Ask(0x0A05, {{0x2101, "00700"}}));
  const Reader br(b);
  ASSERT_EQ(br.u16(0), 0x0A05);
  ASSERT_EQ(br.i32(16), 1);
  EXPECT_EQ(br.text(22, 6), "00700");
  const int n = br.i32(36);
  ASSERT_EQ(n, (int)s.hk.brokers.size());
  ASSERT_GT(n, 0);
  ASSERT_EQ(b.size(), 40u + 8 * (size_t)n);
  EXPECT_EQ(br.i16(40 + 4), 1);
  EXPECT_EQ(br.i16(40 + 8 * (n - 1) + 4), 0);

  // A changed queue is pushed.
  const uint64_t version = s.hk.brokerVersion;
  bool pushed = false;
  for (int round = 0; round < 20 && !pushed; ++round) {
    for (const Bytes& p : PushesAfter(60)) {
      const Reader pr(p);
      if (pr.u16(0) != 0x0A05) continue;
      pushed = true;
      EXPECT_EQ(pr.text(22, 6), "00700");
    }
  }
  EXPECT_TRUE(pushed) << "no 0x0A05 push";
  EXPECT_NE(Of(0x2101, "00700").hk.brokerVersion, version);

  Writer t(36);
  t.u16(0, 0x0603).u16(16, 1).u16(20, 0x2101).text(22, "00700", 6).i16(28, 5);
  const Bytes ticks = Ask1(t.take());
  const Reader tr(ticks);
  const int k = tr.i32(16);
  ASSERT_GT(k, 0);
  const Instrument& now = Of(0x2101, "00700");
  const Tick& last = now.ticks.back();
  EXPECT_EQ(tr.u32(20 + 24 * (k - 1) + 8), last.volume) << "the trade's own volume";
  const uint8_t type = tr.u8(20 + 24 * (k - 1) + 20);
  EXPECT_TRUE(type == 'A' || type == 'D' || type == 'M') << (int)type;
  ASSERT_EQ(now.tickSerial, now.ticks.size()) << "the day's trades are all kept";
  EXPECT_EQ(now.ticks.front().type, 'P') << "the opening auction's trade";
}

TEST_F(HkMarket, SeatQueuesAreWhereTheSeatStandsInEachBrokerQueue) {
  Ticks(1500);
  const Instrument& s = Of(0x2101, "00700");
  ASSERT_FALSE(s.hk.brokers.empty());
  const std::string seat(s.hk.brokers[0].number, 4);
  Writer w(28);
  w.u16(0, 0x0805).u8(2, 7).u32(4, 0xABCD).u16(16, 2).text(20, seat, 4).text(24, "9999", 4);
  const Bytes a = Ask1(w.take());
  const Reader r(a);
  ASSERT_EQ(r.u16(0), 0x0805);
  EXPECT_EQ(r.u8(2), 7);
  EXPECT_EQ(r.u32(4), 0xABCDu) << "the head echoed";
  ASSERT_EQ(r.i32(16), 2);
  EXPECT_EQ(r.text(20, 4), seat);
  const int m = r.i32(24);
  ASSERT_GT(m, 0);
  // 00700's entries: each side the mirror's count of the seat and its nearest level.
  int found = 0;
  for (int e = 0; e < m; ++e) {
    const size_t at = 28 + 12 * (size_t)e;
    if (r.u16(at) != 0x2101 || r.text(at + 2, 6) != "00700") continue;
    const int side = r.u8(at + 8);
    int count = 0, best = 100;
    for (const HkBrokerSlot& b : s.hk.brokers)
      if (b.side == side && std::string(b.number, 4) == seat) ++count, best = std::min<int>(best, b.level);
    EXPECT_EQ(r.u8(at + 10), count) << "side " << side;
    EXPECT_EQ(r.u8(at + 9), best + 1) << "side " << side;
    ++found;
  }
  EXPECT_GE(found, 1);
  // The unknown seat: its group without entries, and nothing after it.
  const size_t second = 28 + 12 * (size_t)m;
  EXPECT_EQ(r.text(second, 4), "9999");
  EXPECT_EQ(r.i32(second + 4), 0);
  EXPECT_EQ(a.size(), second + 8);
}

}  // namespace
}  // namespace qsim::testing
