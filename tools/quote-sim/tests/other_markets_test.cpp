// The futures, gold and currency markets: off unless asked for, announced in the code table
// with their kinds, each quote with its market's record (96 bytes for futures and gold, 24
// for a currency pair), the order books of 0x0209 and the 0x0A0A pushes, the 0x060A values,
// and futures ticks carrying the open interest.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "sim_client.h"

namespace qsim::testing {
namespace {

// The simulator and the mirror are both built from these settings; a difference in the seed or the
// switch would make their quotes disagree.
Settings WithOtherMarkets() {
  Settings s = TestSettings();
  s.otherMarkets = true;
  return s;
}

// The tests take their expected values from the mirror, a second market with the same settings
// that is ticked as often as the server's. The client is declared after the simulator because it
// needs the simulator's port.
class OtherMarkets : public ::testing::Test {
 protected:
  // Reads the login answer and everything up to the greeting, so that the next frame a test reads
  // belongs to its own request. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(client.connected());
    client.SendFrame(LongLogin(258, "demo", "demo"));
    Bytes answer;
    ASSERT_TRUE(client.Next(answer));
    ASSERT_EQ(Reader(answer).u16(16), 0);
    ASSERT_TRUE(client.NextOf(0x0D04, answer)) << "the information service's greeting";
  }
  // Both markets must move by the same number of ticks, or every later comparison with the mirror
  // is off.
  void Ticks(int n) {
    sim.server().PostTicks(n);
    mirror.Tick(n);
  }
  // An unknown code records a failure and falls back to the first instrument, so the negative
  // index is never used and the test can go on.
  const Instrument& Of(uint16_t type, const char* code) {
    const int i = mirror.Find(type, code);
    EXPECT_GE(i, 0) << code;
    return mirror.Instruments()[(size_t)std::max(i, 0)];
  }
  Bytes Next() {
    Bytes a;
    EXPECT_TRUE(client.Next(a));
    return a;
  }
  // Takes the very next frame as the answer, so no push may be waiting unread when this is called.
  Bytes Ask1(const Bytes& request) {
    client.SendFrame(request);
    return Next();
  }

  Simulator sim{WithOtherMarkets()};
  Market mirror{WithOtherMarkets(), kTestDay};
  RawClient client{sim.port()};
};

TEST(OtherMarketsSetting, OffByDefaultAndReadFromTheFile) {
  Market plain(TestSettings(), kTestDay);
  // The first hex digit is the market group: 0x1101 and 0x1201 both give 0x1000, the stock
  // exchanges.
  for (const Instrument& in : plain.Instruments()) EXPECT_EQ(in.type & 0xF000, 0x1000) << in.code;
  Settings s;
  std::string error;
  ASSERT_TRUE(ParseSettings("[Market]\nOtherMarkets=1\n", s, error)) << error;
  EXPECT_TRUE(s.otherMarkets);
  EXPECT_FALSE(ParseSettings("[Market]\nOtherMarkets=2\n", s, error));
  // The message must name the key that was refused.
  EXPECT_NE(error.find("OtherMarkets"), std::string::npos) << error;
}

TEST_F(OtherMarkets, TheCodeTableAnnouncesEachMarketsKindsAndMembers) {
  Writer w(24);
  w.u16(0, 0x0101).u16(20, 0);
  client.SendFrame(w.take());
  const Bytes a = Next();
  const Reader r(a);
  std::set<uint16_t> kinds;
  // Walks the blocks by their computed sizes: a 32-byte head, 80 bytes for each kind, 4 bytes that
  // begin with the member count, and 32 bytes for each member. Two kinds and three members make 32
  // + 160 + 4 + 96 = 292 bytes.
  size_t at = 20;
  for (int b = 0; b < r.i16(16); ++b) {
    const uint16_t market = r.u16(at + 20);
    const int types = r.u16(at + 22);
    int listed = 0;
    for (int t = 0; t < types; ++t) {
      const size_t s = at + 32 + 80 * t;
      kinds.insert(r.u16(s + 20));
      // Each kind names the position of its first member: after a first kind of 5 members, the
      // second must start at 5.
      EXPECT_EQ(r.i16(s + 24), listed) << "kinds list their members in order";
      listed += r.i16(s + 22);
      EXPECT_EQ(r.i16(s + 26), kPriceUnit);
      EXPECT_EQ(r.i16(s + 78), (market & 0xF000) == 0x2000 ? 3 : 2) << "Hong Kong prices have three decimals";
    }
    const size_t records = at + 32 + 80 * (size_t)types + 4;
    const int count = r.i16(records - 4);
    EXPECT_EQ(count, listed) << std::hex << market;
    for (int k = 0; k < count; ++k) EXPECT_EQ(r.u16(records + 32 * k + 16) & 0xFFF0, market) << std::hex << market;
    at = records + 32 * (size_t)count;
  }
  // The walk must end exactly at the last byte, which shows that no block was longer or shorter
  // than its counts say.
  EXPECT_EQ(at, a.size());
  for (uint16_t t : {0x4501, 0x4101, 0x5201, 0x8101, 0x2101, 0x2103}) EXPECT_TRUE(kinds.count(t)) << std::hex << t;
}

TEST_F(OtherMarkets, EachQuoteCarriesItsMarketsRecord) {
  Ticks(1200);
  const Instrument& f = Of(0x4501, "IF2601");
  const Instrument& g = Of(0x5201, "AU9999");
  const Instrument& x = Of(0x8101, "USDJPY");
  const Bytes a = Ask1(Ask(0x0201, {{f.type, "IF2601"}, {g.type, "AU9999"}, {x.type, "USDJPY"}}));
  const Reader r(a);
  ASSERT_EQ(r.i32(16), 3);
  ASSERT_EQ(a.size(), 20u + (32 + 96) + (32 + 96) + (32 + 24));
  // The market's own record follows the 20-byte answer head and the 32 bytes common to each quote.
  const size_t p = 20 + 32;
  EXPECT_EQ(r.i32(p + 12), f.quote.last);
  EXPECT_EQ(r.u32(p + 20), f.quote.interest);
  EXPECT_EQ(r.i32(p + 24), f.quote.bid[0]);
  EXPECT_EQ(r.i32(p + 32), f.quote.ask[0]);
  EXPECT_EQ(r.i32(p + 40), f.reference) << "the previous settlement";
  EXPECT_EQ(r.i32(p + 60), f.limitUp);
  EXPECT_EQ(r.i16(p + 68), 1);
  EXPECT_EQ(r.u32(p + 72), f.prevInterest);
  EXPECT_EQ(r.u32(p + 76), f.quote.longOpen);
  EXPECT_EQ(r.u32(20 + 8 + 16), f.quote.longOpen + f.quote.shortOpen) << "opened today in the other data";
  // Open interest grows by what was opened and shrinks by what was closed; the closed part stands
  // on the left so nothing is subtracted. From 1000, with 50 opened and 25 closed, it is 1025, and
  // 1025 + 25 = 1000 + 50.
  EXPECT_EQ(f.quote.interest + f.quote.longClose + f.quote.shortClose,
            f.prevInterest + f.quote.longOpen + f.quote.shortOpen);
  // The first two quotes take 32 + 96 = 128 bytes each, so the second starts at 148 and the third
  // at 276.
  const size_t q = 20 + 128 + 32;
  EXPECT_EQ(r.i32(q + 12), g.quote.last);
  EXPECT_EQ(r.i32(q + 40), g.reference);
  const size_t c = 20 + 256 + 32;
  EXPECT_EQ(r.i32(c + 12), x.quote.last);
  EXPECT_EQ(r.i32(c + 16), x.quote.bid[0]);
  EXPECT_EQ(r.i32(c + 20), x.quote.ask[0]);
}

TEST_F(OtherMarkets, OrderBooksAnswerAndPushOnlyForFuturesWithLevels) {
  Ticks(600);
  const Instrument& f = Of(0x4501, "IF2601");
  const Bytes a = Ask1(Ask(0x0209, {{0x4501, "IF2601"}, {0x4101, "CU2601"}}));
  const Reader r(a);
  ASSERT_EQ(r.i32(16), 1) << "a contract of no levels has no book";
  ASSERT_EQ(a.size(), 20u + 88);
  EXPECT_EQ(r.text(22, 6), "IF2601");
  // Price and volume alternate, 8 bytes a level. Five bid levels fill 28 to 67, so the asks start
  // at 68 and end with the answer at 108.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(r.i32(28 + 8 * k), f.quote.bid[k]);
    EXPECT_EQ(r.u32(32 + 8 * k), f.quote.bidVolume[k]);
    EXPECT_EQ(r.i32(68 + 8 * k), f.quote.ask[k]);
  }

  client.SendFrame(Ask(0x0A0A, {{0x4501, "IF2601"}, {0x4101, "CU2601"}}, 0, 0));
  Ticks(60);
  // Pushes of the posted ticks come before the answers to the time requests that follow.
  std::vector<Bytes> got;
  // The time answer marks the end of each round; whatever arrives before it is kept.
  for (int round = 0; round < 2; ++round) {
    Writer time(28);
    time.u16(0, 0x0103);
    client.SendFrame(time.take());
    Bytes p;
    while (client.Next(p) && Reader(p).u16(0) != 0x0103) got.push_back(p);
  }
  bool book = false;
  for (const Bytes& p : got) {
    const Reader pr(p);
    if (pr.u16(0) != 0x0A0A) continue;
    book = true;
    ASSERT_EQ(pr.i32(16), 1);
    ASSERT_EQ(p.size(), 20u + 88);
    EXPECT_EQ(pr.text(22, 6), "IF2601");
    // The mirror already stands after all 60 ticks, so a push must hold the book of the last tick
    // and not of one on the way.
    EXPECT_EQ(pr.i32(28), Of(0x4501, "IF2601").quote.bid[0]);
  }
  EXPECT_TRUE(book) << "no 0x0A0A push";
}

TEST_F(OtherMarkets, ValuesComeFromTheDayHistoryAndTicksCarryTheInterest) {
  Ticks(900);
  const Instrument& f = Of(0x4501, "IF2601");
  const Bytes v = Ask1(Ask(0x060A, {{0x4501, "IF2601"}}));
  const Reader r(v);
  ASSERT_GE(v.size(), 80u);
  EXPECT_EQ(r.i32(28), f.reference);
  const std::vector<Bar> days = mirror.DayBars((size_t)mirror.Find(0x4501, "IF2601"));
  ASSERT_GE(days.size(), 10u);
  double sum = 0;
  // The ten days include today, whose bar is the last and closes at the live price. The mean is
  // rounded to the nearest whole unit: a sum of 10005 gives 1001.
  for (size_t k = days.size() - 10; k < days.size(); ++k) sum += days[k].close;
  EXPECT_EQ(r.i32(52), (int32_t)std::lround(sum / 10));
  EXPECT_GE(r.i32(72), r.i32(64)) << "the 52-week high is at least the month's";

  Writer t(36);
  t.u16(0, 0x0603).u16(16, 1).u16(20, 0x4501).text(22, "IF2601", 6).i16(28, 5);
  const Bytes ticks = Ask1(t.take());
  const Reader tr(ticks);
  ASSERT_GT(tr.i32(16), 0);
  const int n = tr.i32(16);
  // The last 4 bytes of a 24-byte tick record hold the open interest for futures; for stocks the
  // same place holds the trade count.
  EXPECT_EQ(tr.u32(20 + 24 * (n - 1) + 20), f.ticks.back().interest);
  EXPECT_EQ(f.ticks.back().interest, f.quote.interest);
}

}  // namespace
}  // namespace qsim::testing
