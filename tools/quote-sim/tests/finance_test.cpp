// The finance summary's answers: a stock's limits as floats, and its trading summary from
// the day's trades and the day bars; an unknown code answered with zeros.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/FinanceAnswers.h"
#include "server/Responder.h"
#include "responder_support.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// The 5 in byte 2 and 0xBEEF at 4 are marks to be found again in the answer's head.
Bytes Ask(uint16_t type, const Instrument& in) {
  Writer w(28);
  w.u16(0, type).u8(2, 5).u32(4, 0xBEEF).u16(8, in.type).text(10, in.code, 6).u16(16, 1);
  w.u16(20, in.type).text(22, in.code, 6);
  return w.take();
}

class FinanceAnswers : public ::testing::Test {
 protected:
  // 1830 ticks are 30 minutes and a half; the half shows that the summary counts whole minutes
  // only.
  void SetUp() override { market.Tick(30 * 60 + 30); }
  // The position is needed as well as the instrument, because DayBars is asked by position.
  size_t StockAt() const { return market.Markets()[0].members[1]; }
  const Instrument& Stock() const { return market.Instruments()[StockAt()]; }
  // Two years of history give more day bars than the year's span needs. The lambda runs at once,
  // so the changed settings are ready when market, declared below, is built from them.
  Settings settings = [] {
    Settings s = TestSettings();
    s.years = 2;
    return s;
  }();
  Market market{settings, kTestDay};
};

TEST_F(FinanceAnswers, TheLimitsAreTheStocksOfToday) {
  const Instrument& in = Stock();
  const Bytes a = AnswerOf(market, Ask(0x0207, in));
  // The 28-byte head is followed by just two floats, the upper limit at 28 and the lower at 32.
  ASSERT_EQ(a.size(), 36u);
  Reader r(a);
  EXPECT_EQ(r.u16(0), 0x0207);
  EXPECT_EQ(r.u8(2), 5);
  EXPECT_EQ(r.u32(4), 0xBEEFu);
  ASSERT_GT(in.limitUp, in.limitDown);
  EXPECT_EQ(r.f32(28), (float)in.limitUp);
  EXPECT_EQ(r.f32(32), (float)in.limitDown);
}

TEST_F(FinanceAnswers, TheSummaryComesFromTheTradesAndTheDayBars) {
  const Instrument& in = Stock();
  const Bytes a = AnswerOf(market, Ask(0x0606, in));
  ASSERT_EQ(a.size(), 68u);
  Reader r(a);
  EXPECT_EQ(r.u16(0), 0x0606);
  EXPECT_EQ(r.u32(4), 0xBEEFu);
  EXPECT_EQ(r.i32(16), 30) << "whole minutes of the session so far";
  EXPECT_EQ(r.u32(20), in.quote.volume);
  EXPECT_FLOAT_EQ(r.f32(24), (float)in.quote.amount);
  EXPECT_EQ(r.i32(28), in.quote.last);
  EXPECT_EQ((uint64_t)r.i32(32), in.tickSerial);
  ASSERT_GT(in.tickSerial, 10u);
  const std::vector<Bar> days = market.DayBars(StockAt());
  // The loops below start at days.size() - n, an unsigned difference that would wrap round to a
  // huge index if there were too few bars.
  ASSERT_GT(days.size(), kYearDays);
  ASSERT_EQ(days.back().date, (uint32_t)market.Today()) << "today's bar counts";
  struct {
    // Each row pairs a number of days with the offset of its average in the answer.
    size_t n, at;
  } averages[] = {{10, 36}, {20, 40}, {50, 44}};
  for (const auto& avg : averages) {
    double sum = 0;
    for (size_t k = days.size() - avg.n; k < days.size(); ++k) sum += days[k].close;
    // The answer holds whole price units, so half a unit is allowed for rounding: a mean of 1000.4
    // must come back as 1000.
    EXPECT_NEAR(r.i32(avg.at), sum / (double)avg.n, 0.5) << avg.n << " days";
  }
  struct {
    size_t n, at;
  } spans[] = {{kMonthDays, 48}, {kYearDays, 56}};
  for (const auto& span : spans) {
    // The starting values lie beyond any real price, so the first bar replaces both.
    int32_t high = 0, low = INT32_MAX;
    for (size_t k = days.size() - span.n; k < days.size(); ++k) {
      high = std::max(high, days[k].high);
      low = std::min(low, days[k].low);
    }
    EXPECT_EQ(r.i32(span.at), high) << span.n << " days";
    EXPECT_EQ(r.i32(span.at + 4), low) << span.n << " days";
  }
  // The month's days are the last of the year's, so the wider span can only reach as far or
  // further in both directions.
  EXPECT_GE(r.i32(56), r.i32(48)) << "the year's high is at least the month's";
  EXPECT_LE(r.i32(60), r.i32(52));
}

TEST_F(FinanceAnswers, AnUnknownCodeGetsZeros) {
  // Only the code is changed. The type stays valid, so it is the code that cannot be found.
  Instrument none = Stock();
  none.code = "999999";
  for (uint16_t type : {0x0207, 0x0606}) {
    const Bytes a = AnswerOf(market, Ask(type, none));
    ASSERT_GE(a.size(), 36u);
    Reader r(a);
    EXPECT_EQ(r.u16(0), type);
    // The check starts at 16, behind the echoed head, and runs to the end, so not even the asked
    // type and code may appear there.
    for (size_t at = 16; at < a.size(); at += 4) EXPECT_EQ(r.u32(at), 0u) << type << " at " << at;
  }
}

TEST_F(FinanceAnswers, TheHistoryHasTwoReportsAYearAndThisYearsFirstQuarter) {
  const Instrument& in = Stock();
  const Bytes a = AnswerOf(market, Ask(0x0802, in));
  Reader r(a);
  EXPECT_EQ(r.u16(0), 0x0802);
  EXPECT_EQ(r.u8(2), 5);
  // The count is a 16-bit field at 16 and the records follow from 20, each of 40 four-byte
  // figures.
  const int n = r.i16(16);
  ASSERT_EQ(a.size(), 20u + 160u * (size_t)n);
  // 2024-06-03: the first quarter is out, the half year is not.
  std::vector<int32_t> dates;
  for (int k = 0; k < n; ++k) dates.push_back(r.i32(20 + 160 * (size_t)k));
  // Two reports a year from mid-2018 to the end of 2023 make 12, and the first quarter of 2024 is
  // the thirteenth.
  ASSERT_EQ(n, 2 * kFinanceYears + 1);
  EXPECT_EQ(dates.front(), 20180630);
  EXPECT_EQ(dates[dates.size() - 2], 20231231);
  EXPECT_EQ(dates.back(), 20240331);
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
  // Figure k at 4 × k: capital (3), circulating A shares (9); the last year-end's earnings
  // per share (35) are the stock's, a year earlier a tenth smaller.
  const size_t last = 20 + 160 * (size_t)(n - 2), before = last - 320;
  // The newest record is the first quarter, so the last year-end is the one before it, n - 2.
  // Going back 320 bytes, two records, reaches the year-end before that.
  EXPECT_FLOAT_EQ(r.f32(last + 12), in.capital);
  EXPECT_FLOAT_EQ(r.f32(last + 36), in.circulating);
  EXPECT_NEAR(r.f32(last + 140), in.earnings, 1e-4);
  // Earnings of 0.55 at the last year-end mean 0.50 a year earlier, as 0.50 × 1.1 = 0.55.
  EXPECT_NEAR(r.f32(before + 140) * 1.1, in.earnings, 1e-4);
  // An index has no reports.
  const Instrument& index = market.Instruments()[market.Markets()[0].members[0]];
  ASSERT_TRUE(index.index);
  // The index is a known instrument, yet its answer has a count of zero.
  EXPECT_EQ(Reader(AnswerOf(market, Ask(0x0802, index))).i16(16), 0);
}

}  // namespace
}  // namespace qsim::testing
