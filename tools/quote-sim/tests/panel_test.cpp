// What the panel beside a chart reads of the simulator: the latest ticks with their trade
// counts, the trade count and status marks of the quote records, the index record's stock
// count and amount unit, and the status file answered by name.
#include <gtest/gtest.h>

#include "server/PanelAnswers.h"
#include "logged_in_test.h"

namespace qsim::testing {
namespace {

class Panel : public LoggedInTest {
 protected:
  // The 2 at offset 16 asks for the latest n ticks, and n goes at 28. The head's own marks, 5 and
  // 0xBEEF, are there to be found again in the answer.
  static Bytes LatestAsk(const Instrument& in, int16_t n) {
    Writer w(36);
    w.u16(0, 0x0603).u8(2, 5).u32(4, 0xBEEF).u16(8, in.type).text(10, in.code, 6);
    w.u16(16, 2).u16(20, in.type).text(22, in.code, 6).i16(28, n);
    return w.take();
  }
};

TEST_F(Panel, LatestTicksCarryTheirCumulativeTradeCount) {
  Ticks(1800);
  const Instrument& in = mirror.Instruments()[1];
  ASSERT_GT(in.ticks.size(), 20u);
  struct Case {
    int16_t asked;
    size_t expected;
  } cases[] = {{18, 18}, {1, 1}, {0, in.ticks.size()}, {30000, in.ticks.size()}};
  // Zero asks for the whole day, and a number beyond the day's ticks gives just those there are.
  for (const Case& c : cases) {
    Bytes a = Ask1(LatestAsk(in, c.asked));
    Reader r(a);
    ASSERT_EQ(r.u16(0), 0x0603);
    EXPECT_EQ(r.u32(4), 0xBEEFu) << "under the request's own head";
    ASSERT_EQ(r.i32(16), (int32_t)c.expected) << c.asked;
    ASSERT_EQ(a.size(), 20 + 24 * c.expected);
    const size_t last = 20 + 24 * (c.expected - 1);
    EXPECT_EQ(r.i32(last + 4), in.quote.last);
    // The count belongs to the day, not to the list: with 500 trades so far and 18 asked for, the
    // records run from 483 to 500.
    EXPECT_EQ(r.u32(last + 20), (uint32_t)in.tickSerial) << "the last tick counts every trade of the day";
    for (size_t k = 1; k < c.expected; ++k)
      EXPECT_EQ(r.u32(20 + 24 * k + 20), r.u32(20 + 24 * (k - 1) + 20) + 1);
  }
  // The whole day's list carries the same counts.
  Bytes all = Ask1(Ask(0x0601, {{in.type, in.code.c_str()}}));
  Reader t(all);
  EXPECT_EQ(t.u32(20 + 24 * (in.ticks.size() - 1) + 20), (uint32_t)in.tickSerial);
}

TEST_F(Panel, QuoteRecordsCarryTradeCountStatusAndIndexStockCount) {
  Ticks(900);
  const auto& all = mirror.Instruments();
  const Instrument& index = all[0];
  // SIZE_MAX stands for none found yet and also ends the search at the first marked stock. The
  // search starts at 1 because the first instrument is the index.
  size_t marked = SIZE_MAX;
  for (size_t i = 1; i < all.size() && marked == SIZE_MAX; ++i)
    if (StatusMarks(all[i], i) != "....") marked = i;
  ASSERT_NE(marked, SIZE_MAX) << "some stock carries a mark";
  const Instrument& stock = all[marked];
  // The stock after the marked one serves as the counterexample: its marks must read as four dots.
  const Instrument& plain = all[marked + 1];
  Bytes a = Ask1(Ask(0x0201, {{stock.type, stock.code.c_str()}, {plain.type, plain.code.c_str()},
                              {index.type, index.code.c_str()}}));
  Reader r(a);
  ASSERT_EQ(r.i32(16), 3);
  EXPECT_EQ(r.u32(20 + 24), (uint32_t)stock.tickSerial);
  EXPECT_EQ(r.text(20 + 28, 4), "R...");
  // A stock's quote takes 32 + 112 = 144 bytes, so the second starts at 164 and the index at 308;
  // the index's shorter record of 80 ends the answer at 420.
  const size_t second = 20 + 32 + 112;
  EXPECT_EQ(r.text(second + 28, 4), "....");
  const size_t third = second + 32 + 112;
  ASSERT_EQ(a.size(), third + 32 + 80);
  size_t stocks = 0;
  // Adds one for each instrument of the index's exchange that is not itself an index.
  for (const Instrument& in : all) stocks += !in.index && in.exchange == index.exchange;
  EXPECT_EQ(r.u16(third + 32 + 28), stocks);
  EXPECT_EQ(r.u16(third + 32 + 58), stocks);
  EXPECT_FLOAT_EQ(r.f32(third + 32 + 20), (float)(index.quote.amount / 100.0)) << "hundreds of yuan";
  EXPECT_FLOAT_EQ(r.f32(20 + 32 + 20), (float)stock.quote.amount) << "a stock's stays in yuan";
}

TEST_F(Panel, StatusFileAnsweredByName) {
  Writer w(436);
  w.u16(0, 0x0505).u16(16, 51).text(228, "Setting\\tvqwel.ini", 192);
  Bytes a = Ask1(w.take());
  Reader r(a);
  ASSERT_EQ(r.u16(0), 0x0505);
  // The request names the file with its folder, but the answer gives the bare file name. The
  // length of the text is at 416 and the text starts at 420.
  EXPECT_EQ(r.text(224, 192), "tvqwel.ini");
  const std::string text = r.text(420, (size_t)r.i32(416));
  EXPECT_EQ(text, StatusFile());
  for (const char* section : {"[第一位]", "[第二位]", "[第三位]", "[第四位]", "R="})
    EXPECT_NE(text.find(section), std::string::npos) << section;
}

TEST_F(Panel, PushedTicksCarryTradeCounts) {
  const Instrument& in = mirror.Instruments()[2];
  client.SendFrame(Ask(0x0A06, {{in.type, in.code.c_str()}}));
  Writer time(28);
  time.u16(0, 0x0103);
  // Waiting for this answer matters: ticks posted before the server had read the registration
  // could pass without a push.
  ASSERT_EQ(Reader(Ask1(time.take())).u16(0), 0x0103) << "the registration is in before the clock moves";
  Ticks(300);
  Bytes p;
  ASSERT_TRUE(client.NextOf(0x0A06, p));
  Reader r(p);
  // The push has its count at 28 and its records from 32, 8 and 12 bytes further on than in the
  // 0x0603 answer.
  const int n = r.i32(28);
  ASSERT_GT(n, 0);
  EXPECT_EQ(r.u32(32 + 24 * (n - 1) + 20), (uint32_t)in.tickSerial);
}

}  // namespace
}  // namespace qsim::testing
