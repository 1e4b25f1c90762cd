// The detail tables' answers: today's order-book snapshots of a stock in both request
// forms, an earlier date answered empty, and an index's minute records of the day.
#include <gtest/gtest.h>

#include "market/Calendar.h"
#include "server/DetailAnswers.h"
#include "server/Responder.h"
#include "responder_support.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// Byte 2 and the u32 at 4 hold arbitrary marks that the tests look for again in the answer. The
// last field is the wanted date as a yyyymmdd number, with 0 standing for today.
Bytes BookRequest(const Instrument& in, uint32_t date) {
  Writer w(36);
  w.u16(0, 0x0602).u8(2, 9).u32(4, 0xCAFE).u16(8, in.type).text(10, in.code, 6).u16(16, 0xFFF0);
  w.u16(20, in.type).text(22, in.code, 6).u16(28, 0xFFFF).u32(32, date);
  return w.take();
}

// Members are initialised in declaration order, so settings has to stay above market, which is
// built from it.
class DetailAnswers : public ::testing::Test {
 protected:
  // 330 ticks are five and a half minutes of market time, which leaves a sixth minute begun but
  // unfinished; the index test counts on exactly that.
  void SetUp() override { market.Tick(5 * 60 + 30); }
  // A market's members are positions in Instruments(), not instruments themselves. Position 0 of
  // the first market is its index and position 1 a stock.
  const Instrument& Stock() const { return market.Instruments()[market.Markets()[0].members[1]]; }
  const Instrument& Index() const { return market.Instruments()[market.Markets()[0].members[0]]; }
  Settings settings = TestSettings();
  Market market{settings, kTestDay};
};

TEST_F(DetailAnswers, TodaysSnapshotsAreOnePerTradeWithTheBookAfterIt) {
  const Instrument& in = Stock();
  ASSERT_GT(in.ticks.size(), 10u);
  // Date 0 and today's own date have to give the same answer, including a zero in the date field
  // at 20.
  for (uint32_t date : {0u, (uint32_t)market.Today()}) {
    const Bytes a = AnswerOf(market, BookRequest(in, date));
    Reader r(a);
    EXPECT_EQ(r.u16(0), 0x0602);
    EXPECT_EQ(r.u8(2), 9);
    EXPECT_EQ(r.u32(4), 0xCAFEu);
    EXPECT_EQ(r.u32(20), 0u) << "today's answer names no date";
    const int n = r.i32(24);
    // Fatal on purpose: the loop below uses n both to index in.ticks and to compute offsets into
    // the answer.
    ASSERT_EQ((size_t)n, in.ticks.size());
    ASSERT_EQ(a.size(), 28u + 96u * (size_t)n);
    for (int k = 0; k < n; ++k) {
      const Tick& t = in.ticks[(size_t)k];
      // A 28-byte head, then 96 bytes per snapshot, so snapshot 2 starts at 28 + 192 = 220.
      const size_t at = 28 + 96 * (size_t)k;
      EXPECT_EQ(r.i16(at), t.minute);
      EXPECT_EQ(r.i16(at + 2), 100);
      EXPECT_EQ(r.u32(at + 4), t.total);
      EXPECT_EQ(r.i32(at + 8), t.price);
      EXPECT_EQ(r.i32(at + 12), in.reference);
      // Five bid levels start at 16 and five ask levels at 56, each a 4-byte price and a 4-byte
      // volume: 16 + 5 × 8 = 56, and 56 + 40 fills the 96 bytes.
      EXPECT_EQ(r.i32(at + 16), t.bid) << "the best bid is the tick's";
      EXPECT_EQ(r.i32(at + 56), t.ask) << "the best ask is the tick's";
      // The tick keeps its book in lots of 100, the record in shares. Entry 0 is the best bid's
      // and entry 9 the fifth ask's.
      EXPECT_EQ(r.u32(at + 20), t.bookLots[0] * 100u);
      // The fifth ask has its price at 88 and its volume at 92. A level without a price must show
      // no volume, whatever the tick's lots say.
      EXPECT_EQ(r.u32(at + 60 + 8 * 4), r.i32(at + 56 + 8 * 4) ? t.bookLots[9] * 100u : 0u);
    }
  }
  // The last snapshot is the live book.
  const Bytes a = AnswerOf(market, BookRequest(in, 0));
  Reader r(a);
  const size_t last = 28 + 96 * (size_t)(r.i32(24) - 1);
  // Here all five levels of both sides are compared, where the loop over the ticks looks only at
  // the outer ones.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(r.i32(last + 16 + 8 * k), in.quote.bid[k]);
    EXPECT_EQ(r.u32(last + 20 + 8 * k), in.quote.bidVolume[k]);
    EXPECT_EQ(r.i32(last + 56 + 8 * k), in.quote.ask[k]);
    EXPECT_EQ(r.u32(last + 60 + 8 * k), in.quote.askVolume[k]);
  }
}

// The date comes back only for a day other than today, and the answer is then the bare 28-byte
// head.
TEST_F(DetailAnswers, AnEarlierDateIsAnsweredWithItsDateAndNoSnapshots) {
  const Bytes a = AnswerOf(market, BookRequest(Stock(), 20200102));
  Reader r(a);
  EXPECT_EQ(r.u32(20), 20200102u);
  EXPECT_EQ(r.i32(24), 0);
  EXPECT_EQ(a.size(), 28u);
}

// This form has 2 at offset 16 and, in place of the date, a start of 0 and a count of 5. The count
// ends at byte 32, so grow(36) brings the request to full length.
TEST_F(DetailAnswers, TheRightHandFormAsksTheNewestSnapshots) {
  const Instrument& in = Stock();
  Writer w(36);
  w.u16(0, 0x0602).u16(8, in.type).text(10, in.code, 6).u16(16, 2).u16(20, in.type).text(22, in.code, 6);
  w.i16(28, 0).i16(30, 5).grow(36);
  const Bytes a = AnswerOf(market, w.take());
  Reader r(a);
  ASSERT_EQ(r.i32(24), 5);
  // Records run from oldest to newest even when only the newest are asked for: record 4 is the
  // last trade and record 0 the fifth from the end.
  EXPECT_EQ(r.u32(28 + 96 * 4 + 4), in.ticks.back().total);
  EXPECT_EQ(r.u32(28 + 4), in.ticks[in.ticks.size() - 5].total);
}

TEST_F(DetailAnswers, AnIndexsMinutesAreKeptFromTheFirstMinute) {
  const Instrument& idx = Index();
  Writer w(28);
  w.u16(0, 0x0605).u16(8, idx.type).text(10, idx.code, 6).u16(16, 1).u16(20, idx.type).text(22, idx.code, 6);
  const Bytes a = AnswerOf(market, w.take());
  Reader r(a);
  const int n = r.i16(16);
  ASSERT_EQ(n, 6) << "five whole minutes and the sixth begun";
  ASSERT_EQ(a.size(), 20u + 16u * 6);
  // The market keeps each minute's own volume and amount, while the answer carries running totals.
  // Minutes of 10, 20 and 5 must read 10, 30 and 35.
  uint32_t total = 0;
  double amount = 0;
  for (int m = 0; m < n; ++m) {
    const size_t at = 20 + 16 * (size_t)m;
    total += idx.minutes[(size_t)m].volume;
    amount += idx.minutes[(size_t)m].amount;
    EXPECT_EQ(r.i32(at), idx.minutes[(size_t)m].close);
    EXPECT_EQ(r.u32(at + 4), total);
    // The sum stays a double in the market's unit and is divided by 100 and narrowed to float only
    // for the comparison.
    EXPECT_FLOAT_EQ(r.f32(at + 8), (float)(amount / 100.0));
    const IndexPoint p = market.BreadthAt(market.Markets()[0].members[0], m);
    EXPECT_EQ(r.i16(at + 12), (int16_t)p.rising);
    EXPECT_EQ(r.i16(at + 14), (int16_t)p.falling);
  }
  EXPECT_EQ(total, idx.quote.volume) << "the last minute's total is the quote's";
}

}  // namespace
}  // namespace qsim::testing

namespace qsim::testing {
namespace {

// The order book beside a chart for Hong Kong (0x0607, 84-byte records) and futures (0x0608,
// 58-byte records): the newest n trades with the best prices after each.
class SideBooks : public ::testing::Test {
 protected:
  // Past Hong Kong's opening, so that its stocks have traded.
  void SetUp() override { market.Tick(45 * 60); }
  // The request goes straight to a Responder with a fresh client state, without a connection. A
  // gtest ASSERT cannot be used in a function that returns a value, so a wrong answer count is
  // reported by EXPECT and an empty packet returned.
  Bytes Ask(uint16_t type, const Instrument& in, int16_t n) const {
    Writer w(36);
    w.u16(0, type).u16(8, in.type).text(10, in.code, 6).u16(16, 2).u16(20, in.type).text(22, in.code, 6);
    w.i16(28, 0).i16(30, n).grow(36);
    std::vector<Bytes> out;
    ClientState client;
    Responder(market, settings, [](const std::string&) {}).Handle(w.take(), client, out);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? Bytes() : out[0];
  }
  // The top four bits of a type name its group, so 0x2101 belongs to 0x2000. More than five ticks
  // are required so that a request for five can be filled; the caller must check for null.
  const Instrument* First(uint16_t group) const {
    for (const Instrument& in : market.Instruments())
      if ((in.type & 0xF000) == group && !in.index && in.ticks.size() > 5) return &in;
    return nullptr;
  }
  // Static because it runs in a member initialiser, before the fixture is complete.
  static Settings WithOtherMarkets() {
    Settings s = TestSettings();
    s.otherMarkets = true;
    return s;
  }
  Settings settings = WithOtherMarkets();
  Market market{settings, kTestDay};
};

TEST_F(SideBooks, HongKongAndFuturesAnswerTheNewestTradesInTheirOwnRecords) {
  struct Case {
    uint16_t group, type;
    size_t size;
  } cases[] = {{0x2000, 0x0607, 84}, {0x4000, 0x0608, 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Instrument* in = First(c.group);
    ASSERT_NE(in, nullptr);
    const Bytes a = Ask(c.type, *in, 5);
    Reader r(a);
    ASSERT_EQ(r.u16(0), c.type);
    ASSERT_EQ(r.i16(24), 5);
    // Five records make 28 + 420 = 448 bytes for Hong Kong and 28 + 290 = 318 for futures.
    ASSERT_EQ(a.size(), 28 + c.size * 5);
    const Tick& newest = in->ticks.back();
    const size_t last = 28 + c.size * 4;
    if (c.group == 0x2000) {
      EXPECT_EQ(r.u32(last + 4), newest.total);
      EXPECT_EQ(r.i32(last + 8), newest.price);
      EXPECT_GT(r.i32(last + 20), r.i32(last + 16)) << "the best ask above the best bid";
      EXPECT_EQ(r.i32(last + 16), newest.bid);
      EXPECT_EQ(r.u32(last + 24), newest.bookLots[0] * 100u) << "shares";
    } else {
      // The futures record has its total at 2 rather than 4, so its 4-byte fields do not lie on
      // 4-byte boundaries.
      EXPECT_EQ(r.u32(last + 2), newest.total);
      EXPECT_EQ(r.i32(last + 6), newest.price);
      EXPECT_EQ(r.u32(last + 18), newest.interest);
      EXPECT_EQ(r.i32(last + 22), newest.bid);
    }
    // A count of 0 asks for all the day's trades. The answer's count is a signed 16-bit field,
    // hence the cap at 32767.
    const Bytes all = Ask(c.type, *in, 0);
    EXPECT_EQ(Reader(all).i16(24), (int16_t)std::min<size_t>(in->ticks.size(), 0x7FFF));
  }
}

}  // namespace
}  // namespace qsim::testing
