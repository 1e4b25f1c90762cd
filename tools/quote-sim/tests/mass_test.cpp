// The big trades of a stock exchange: the market makes an occasional one of 400 lots and
// more, 0x0901 answers those of the asked market of today, and a client that asked is
// pushed the later ones under the key word 0x0A01.
#include <gtest/gtest.h>

#include <set>

#include "server/Responder.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// Builds the 164-byte request. The tests pair a lower bound of 4 with trades of at least 400 lots,
// so the bound counts in hundreds of lots. The market stands both in the head at 8 and in the body
// at 156.
Bytes MassAsk(uint16_t market, int16_t lower, int16_t upper, uint8_t index = 3) {
  Writer w(164);
  w.u16(0, 0x0901).u8(2, index).u32(4, 0xC0DE).u16(8, market).text(10, "600000", 6).u16(16, 18);
  w.i16(20, lower).i16(22, upper).u32(152, 1).u16(156, market);
  return w.take();
}

struct Trade {
  int32_t minute;
  uint16_t type;
  std::string code;
  int32_t price, lots, deals;
};

// Reads the count at 144 and then that many 24-byte records from 148, so two records end at byte
// 196. The caller compares the answer's size with the count itself.
std::vector<Trade> Records(const Bytes& a) {
  Reader r(a);
  std::vector<Trade> out;
  for (int32_t i = 0; i < r.i32(144); ++i) {
    const size_t at = 148 + 24 * (size_t)i;
    out.push_back({r.i32(at), r.u16(at + 4), r.text(at + 6, 6), r.i32(at + 12), r.i32(at + 16), r.i32(at + 20)});
  }
  return out;
}

// The members are built in the order they are declared: the market needs the settings, and the
// responder needs both, so the lines cannot be swapped.
class Mass : public ::testing::Test {
 protected:
  // Each call passes the same client state, which is how an earlier request decides what Pushes
  // sends later. A wrong number of answers is recorded as a failure, and with none the caller gets
  // empty bytes.
  Bytes Handle(const Bytes& request) {
    std::vector<Bytes> out;
    responder.Handle(request, client, out);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? Bytes() : out[0];
  }
  // Asking uses the pushes up: a second call without ticks in between finds nothing. Pushes of
  // other kinds made by the same call are dropped here.
  std::vector<Bytes> MassPushesNow() {
    std::vector<Bytes> out, mass;
    responder.Pushes(client, out);
    for (Bytes& b : out)
      if (Reader(b).u16(0) == 0x0A01 && Reader(b).u32(4) == 0x0A01) mass.push_back(b);
    return mass;
  }
  Settings settings = TestSettings();
  Market market{settings, kTestDay};
  Responder responder{market, settings, [](const std::string&) {}};
  ClientState client;
};

TEST_F(Mass, TheMarketMakesBigTradesNowAndThenAndTheAnswerListsThoseOfTheAskedMarket) {
  market.Tick(30 * 60);
  size_t big = 0, trades = 0;
  for (const Instrument& in : market.Instruments())
    for (const Tick& t : in.ticks) {
      ++trades;
      // 40000 shares are 400 lots of 100 shares; the ceiling below is 1400 lots.
      if (t.volume >= 40000) {
        ++big;
        EXPECT_GT(t.deals, 0);
        EXPECT_LT(t.volume, 140000u);
      } else {
        EXPECT_EQ(t.deals, 0) << "small trades are no big orders";
      }
    }
  ASSERT_GT(big, 5u) << "of " << trades;
  // Fewer than one trade in fifty may be big: 6 big ones need more than 300 trades in all.
  EXPECT_LT(big * 50, trades) << "big trades stay rare";

  const Bytes a = Handle(MassAsk(0x1101, 4, 8));
  Reader r(a);
  EXPECT_EQ(r.u16(0), 0x0901);
  EXPECT_EQ(r.u8(2), 3);
  EXPECT_EQ(r.u32(4), 0xC0DEu) << "under the request's own head";
  const std::vector<Trade> list = Records(a);
  ASSERT_EQ(a.size(), 148 + 24 * list.size());
  ASSERT_FALSE(list.empty());
  std::set<std::string> codes;
  for (size_t i = 0; i < list.size(); ++i) {
    const Trade& t = list[i];
    // The mask drops the last hex digit, the kind within the market, so 0x1101 and 0x1102 both
    // give 0x1100.
    EXPECT_EQ(t.type & 0xFFF0, 0x1100) << "Shanghai's only";
    EXPECT_GE(t.lots, 400);
    EXPECT_GE(t.deals, 1);
    if (i) { EXPECT_GE(t.minute, list[i - 1].minute) << "oldest first"; }
    const int at = market.Find(t.type, t.code);
    ASSERT_GE(at, 0);
    codes.insert(t.code);
  }
  EXPECT_GT(codes.size(), 1u) << "trades of the whole market";

  // A higher lower bound sends fewer; a Shenzhen stock's request Shenzhen's.
  EXPECT_LE(Records(Handle(MassAsk(0x1101, 10, 30000))).size(), list.size());
  for (const Trade& t : Records(Handle(MassAsk(0x1201, 4, 8)))) EXPECT_EQ(t.type & 0xFFF0, 0x1200);
}

TEST_F(Mass, AClientThatAskedIsPushedTheLaterBigTradesAndNoOtherIs) {
  market.Tick(10 * 60);
  EXPECT_TRUE(MassPushesNow().empty()) << "nothing asked, nothing pushed";
  Handle(MassAsk(0x1101, 4, 8));
  EXPECT_TRUE(MassPushesNow().empty()) << "the answer had the trades so far";
  size_t before = 0;
  for (const Instrument& in : market.Instruments()) before += in.tickSerial;
  std::vector<Bytes> pushes;
  // Big trades come at irregular times, so the clock moves a minute at a time, for at most 40
  // minutes, and stops at the first minute that brings a push.
  for (int i = 0; i < 40 && pushes.empty(); ++i) {
    market.Tick(60);
    pushes = MassPushesNow();
  }
  ASSERT_FALSE(pushes.empty());
  for (const Bytes& p : pushes) {
    Reader r(p);
    const int n = r.u16(16);
    ASSERT_GT(n, 0);
    ASSERT_EQ(p.size(), 18u + 20u * (size_t)n) << "u16 count at 16, 20-byte records from 18";
    for (int k = 0; k < n; ++k) {
      const size_t at = 18 + 20 * (size_t)k;
      EXPECT_EQ(r.u16(at) & 0xFFF0, 0x1100);
      // The push counts shares where the 0x0901 answer counts lots, so the same limit of 400 lots
      // reads 40000 here.
      EXPECT_GE(r.i32(at + 16), 40000) << "shares";
      const int found = market.Find(r.u16(at), r.text(at + 2, 6));
      ASSERT_GE(found, 0);
      EXPECT_LE(r.i16(at + 10), market.Instruments()[(size_t)found].ticks.back().minute);
    }
  }
  EXPECT_TRUE(MassPushesNow().empty()) << "each trade once";
}

}  // namespace
}  // namespace qsim::testing
