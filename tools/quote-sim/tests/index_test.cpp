// The index answers: minute trends of both exchange indexes in each of the five layouts,
// with the lead, the breadth counts, the advance-decline line and the book volumes, and the
// same values in the index's real-time record.
#include <gtest/gtest.h>

#include <cmath>

#include "market/Calendar.h"
#include "server/IndexAnswers.h"
#include "server/Responder.h"
#include "responder_support.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// Checks the index answers against values worked out again from the same in-memory market.
// IndexRequest builds the 28-byte question, the responder turns it into bytes, and a Reader picks
// those apart at fixed offsets. The fixture ticks the market 625 seconds, so minutes 0 to 10 exist
// and eleven points are expected. Tests then recompute running totals, breadth and lead from bars
// and member quotes, and compare them with the trend answer, the 112-byte record and BreadthAt.
// The type, the index byte 7 and the key must come back as sent.
Bytes IndexRequest(uint16_t type, uint16_t marketType, const char* code, uint8_t index = 7, uint32_t key = 0xBEEF) {
  Writer w(28);
  w.u16(0, type).u8(2, index).u32(4, key).u16(8, marketType).text(10, code, 6).u16(16, 1);
  w.u16(20, marketType).text(22, code, 6);
  return w.take();
}

class IndexAnswers : public ::testing::Test {
 protected:
  void SetUp() override { market.Tick(10 * 60 + 25); }  // ten minutes and into the eleventh
  Settings settings = TestSettings();
  Market market{settings, kTestDay};
};

TEST_F(IndexAnswers, FiveLayoutsCarryTheMinutesOfTheDay) {
  struct Case {
    uint16_t type;
    size_t size;
  } cases[] = {{0x0702, 16}, {0x0703, 8}, {0x0704, 12}, {0x0705, 16}, {0x0706, 16}};
  for (size_t x : {0u, 1u}) {
    const MarketInfo& mi = market.Markets()[x];
    // Member 0 of a market is the index itself; its constituents start at member 1.
    const Instrument& idx = market.Instruments()[mi.members[0]];
    ASSERT_TRUE(idx.index);
    for (const Case& c : cases) {
      // The client pads the Shenzhen code with spaces.
      const Bytes a = AnswerOf(market, IndexRequest(c.type, idx.type, x == 0 ? "1A0001" : "2A01  "));
      Reader r(a);
      SCOPED_TRACE(::testing::Message() << idx.code << " type " << std::hex << c.type);
      EXPECT_EQ(r.u16(0), c.type);
      EXPECT_EQ(r.u8(2), 7);
      EXPECT_EQ(r.u32(4), 0xBEEFu);
      EXPECT_EQ(r.i32(16), idx.reference);
      EXPECT_EQ(r.i32(20), idx.quote.high);
      EXPECT_EQ(r.i32(24), idx.quote.low);
      const int n = r.i16(96);
      ASSERT_EQ(n, 11);
      ASSERT_GE(idx.minutes.size(), (size_t)n);
      // A 100-byte head is followed by one fixed-size point per minute: type 0x0703 gives 100 + 8
      // * 11 = 188 bytes.
      ASSERT_EQ(a.size(), 100 + c.size * (size_t)n) << "bounded by its own count";
      uint32_t total = 0;
      int32_t adl = 0;
      for (int m = 0; m < n; ++m) {
        const size_t at = 100 + c.size * (size_t)m;
        const Bar& bar = idx.minutes[(size_t)m];
        // Bars hold each minute's own volume while the answer carries the day's running total, so
        // volumes of 5 and 7 must show as 5 and 12.
        total += bar.volume;
        EXPECT_EQ(r.i32(at), bar.close) << m;
        EXPECT_EQ(r.u32(at + 4), total) << m;
        const IndexPoint p = market.BreadthAt(mi.members[0], m);
        // The casts make the difference signed: 3 rising and 5 falling must lower the line by 2,
        // not wrap round.
        adl += (int)p.rising - (int)p.falling;
        EXPECT_EQ(p.adl, adl) << "the line sums each minute's rising less falling";
        switch (c.type) {
          case 0x0702:
            EXPECT_EQ(r.i16(at + 8), p.lead);
            EXPECT_EQ(r.u16(at + 10), p.rising);
            EXPECT_EQ(r.u16(at + 12), p.falling);
            break;
          case 0x0704: EXPECT_EQ(r.i32(at + 8), adl); break;
          case 0x0705:
            EXPECT_EQ(r.u16(at + 10), p.rising);
            EXPECT_EQ(r.u16(at + 12), p.falling);
            break;
          case 0x0706:
            EXPECT_EQ(r.u32(at + 8), p.buy);
            EXPECT_EQ(r.u32(at + 12), p.sell);
            EXPECT_GT(p.buy, 0u);
            break;
          default: break;
        }
      }
    }
  }
}

TEST_F(IndexAnswers, LeadIsThePlainMeanChangeAndTheRecordCarriesTheBreadth) {
  const MarketInfo& mi = market.Markets()[0];
  const Instrument& idx = market.Instruments()[mi.members[0]];
  double plain = 0;
  int rising = 0, falling = 0;
  uint32_t buy = 0;
  for (size_t k = 1; k < mi.members.size(); ++k) {
    const Instrument& s = market.Instruments()[mi.members[k]];
    // A constituent without a last price counts as unchanged (1.0) here and as neither rising nor
    // falling below.
    plain += s.quote.last > 0 ? (double)s.quote.last / s.reference : 1.0;
    rising += s.quote.last > 0 && s.quote.last > s.reference;
    falling += s.quote.last > 0 && s.quote.last < s.reference;
    // Each book level is divided by 100 before it is added, so 250 and 270 give 2 + 2 = 4, not 5.
    for (uint32_t v : s.quote.bidVolume) buy += v / 100;
  }
  // The index itself is left out of the divisor. Ratios of 1.02 and 1.00 average 1.01, which makes
  // a lead of 100, in ten-thousandths.
  plain /= (double)(mi.members.size() - 1);
  EXPECT_EQ(idx.quote.lead, (int16_t)std::lround((plain - 1) * 10000));

  Writer w;
  Responder(market, settings, [](const std::string&) {}).WriteQuote(w, 0, mi.members[0]);
  Reader rec(w.bytes());
  ASSERT_EQ(w.size(), 112u);
  EXPECT_EQ(rec.i16(74), idx.quote.lead);
  EXPECT_EQ(rec.i16(76), rising);
  EXPECT_EQ(rec.i16(78), falling);
  // Minute 10 is the eleventh and current one, so the record must agree with the newest trend
  // point.
  EXPECT_EQ(rec.i32(92), market.BreadthAt(mi.members[0], 10).adl);
  EXPECT_EQ(rec.u32(64), buy);
}

TEST_F(IndexAnswers, QuietMinutesCarryTheLastStateOnAndAnUnknownCodeGetsNoPoints) {
  const size_t i = market.Markets()[1].members[0];
  const std::vector<IndexPoint>& kept = market.Instruments()[i].breadth;
  ASSERT_FALSE(kept.empty());
  const IndexPoint last = kept.back();
  // The last kept minute is size - 1, so size + 2 lies three minutes past it. With 8 rising and 5
  // falling in that last state, the line must gain 3 * 3 = 9.
  const int after = (int)kept.size() + 2;
  const IndexPoint p = market.BreadthAt(i, after);
  EXPECT_EQ(p.lead, last.lead);
  EXPECT_EQ(p.adl, last.adl + 3 * ((int)last.rising - (int)last.falling));

  const Bytes a = AnswerOf(market, IndexRequest(0x0703, 0x1100, "9Z9999"));
  // An unknown code still gets the whole 100-byte head, with a count of zero.
  EXPECT_EQ(Reader(a).i16(96), 0);
  EXPECT_EQ(a.size(), 100u);
}

// The client sizes an index's day by the kind's last position: 240 minutes, the last 239.
TEST_F(IndexAnswers, TheCodeTableGivesEachKindItsLastMinute) {
  Writer request(28);
  request.u16(0, 0x0101);
  const Bytes table = Responder(market, settings, [](const std::string&) {}).CodeTable(Reader(request.bytes()), false);
  Reader r(table);
  ASSERT_EQ(r.i16(16), 2);
  // Kind entries are 80 bytes long, so this field sits at offset 80 for the first kind and 160 for
  // the second.
  for (int kind = 0; kind < 2; ++kind) EXPECT_EQ(r.i16(20 + 32 + 80 * kind + 28), kDayMinutes - 1) << kind;
}

}  // namespace
}  // namespace qsim::testing
