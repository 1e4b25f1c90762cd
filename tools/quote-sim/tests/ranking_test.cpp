// The composite ranking answer: the kinds asked, n stocks of each in bit order, each ranking
// in its order, and a request that asks for no kinds or no stocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/RankingAnswers.h"
#include "responder_support.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

Bytes Ask(uint16_t option, uint16_t n, uint16_t kinds) {
  Writer w(36);
  w.u16(0, 0x0205).u8(2, 7).u32(4, 0xBEEF).u16(8, option).u16(16, 2).u16(20, option).u16(22, n).u16(24, kinds);
  return w.take();
}

class CompositeRankingAnswer : public ::testing::Test {
 protected:
  void SetUp() override { market.Tick(30 * 60); }
  Market market{TestSettings(), kTestDay};
};

TEST_F(CompositeRankingAnswer, EveryKindAskedComesInBitOrderWithItsStocksRanked) {
  const Bytes a = AnswerOf(market, Ask(0x1101, 8, 0x1FF));
  Reader r(a);
  EXPECT_EQ(r.u16(0), 0x0205);
  EXPECT_EQ(r.u8(2), 7);
  EXPECT_EQ(r.u16(16), 0x1FF);
  EXPECT_EQ(r.u16(18), 8);
  EXPECT_EQ(r.u16(22), kFastMinutes);
  ASSERT_EQ(a.size(), 24u + 9 * 8 * 16);
  auto value = [&](int kind, int k) { return r.i32(24 + (size_t)(kind * 8 + k) * 16 + 12); };
  for (int k = 1; k < 8; ++k) {
    EXPECT_GE(value(0, k - 1), value(0, k)) << "rise, descending";
    EXPECT_LE(value(1, k - 1), value(1, k)) << "fall, ascending";
    EXPECT_GE(value(8, k - 1), value(8, k)) << "amount, descending";
  }
  // Every entry is a Shanghai A share with its last price.
  for (int e = 0; e < 9 * 8; ++e) {
    const size_t at = 24 + (size_t)e * 16;
    EXPECT_EQ(r.u16(at), 0x1101);
    const int i = market.Find(0x1101, r.text(at + 2, 6));
    ASSERT_GE(i, 0);
    const Instrument& in = market.Instruments()[(size_t)i];
    EXPECT_EQ(r.i32(at + 8), in.quote.last > 0 ? in.quote.last : in.reference);
  }
  // The top riser's change in 1/1000 %.
  const int top = market.Find(0x1101, r.text(26, 6));
  const Instrument& in = market.Instruments()[(size_t)top];
  EXPECT_NEAR(value(0, 0), (in.quote.last - in.reference) * 100.0 / in.reference * 1000.0, 1);
}

TEST_F(CompositeRankingAnswer, OnlyTheKindsAskedAndNoMoreStocksThanTheMarketHas) {
  struct Case {
    uint16_t n, kinds;
    size_t entries;
  } cases[] = {{5, 0x101, 2 * 5}, {5, 0, 0}, {0, 0x1FF, 0}, {5000, 0x1, 0}};
  for (const Case& c : cases) {
    Reader r(AnswerOf(market, Ask(0x1101, c.n, c.kinds)));
    EXPECT_EQ(r.u16(16), c.kinds);
    const size_t n = r.u16(18);
    if (c.n <= 100) { EXPECT_EQ(r.size(), 24 + c.entries * 16) << c.n << "/" << c.kinds; }
    EXPECT_LE(n, (size_t)100) << "a large n is held to 100";
  }
}

}  // namespace
}  // namespace qsim::testing
