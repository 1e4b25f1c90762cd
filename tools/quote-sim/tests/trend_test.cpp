// The trend page's answers on a raw socket: buy and sell force per minute, day trends of
// today and of closed days (with the indexes' unweighted line), the tick chart, and pushed
// trades that carry their own volume.
#include <gtest/gtest.h>

#include "server/TrendAnswers.h"
#include "logged_in_test.h"

namespace qsim::testing {
namespace {

class Trend : public LoggedInTest {
 protected:
  Bytes Day(uint16_t type, const Instrument& in, int32_t day) {
    const Bytes one = Ask(type, {{in.type, in.code.c_str()}});
    Writer w(40);
    w.raw(0, one.data(), one.size()).u16(16, 2).i32(28, day);
    return Ask1(w.take());
  }
};

TEST_F(Trend, BuySellForceIsTheBookOfEveryMinuteSoFar) {
  Ticks(10 * 60 + 30);
  const Instrument& stock = mirror.Instruments()[1];
  const Instrument& index = mirror.Instruments()[0];
  for (const Instrument* in : {&stock, &index}) {
    const Bytes a = Ask1(Ask(0x0303, {{in->type, in->code.c_str()}}));
    Reader r(a);
    ASSERT_EQ(r.i16(16), 11) << in->code;
    ASSERT_EQ(a.size(), 20u + 8 * 11);
    uint32_t last = 0;
    for (int m = 0; m < 11; ++m) {
      EXPECT_EQ(r.u32(20 + 8 * m), in->book[(size_t)m].first);
      EXPECT_EQ(r.u32(24 + 8 * m), in->book[(size_t)m].second);
      last = r.u32(20 + 8 * m) ? r.u32(20 + 8 * m) : last;
    }
    EXPECT_GT(last, 0u) << "the book is there";
  }
  // The stock's last minute is its book now.
  uint32_t bid = 0;
  for (uint32_t v : stock.quote.bidVolume) bid += v;
  EXPECT_EQ(stock.book.back().first, bid);
}

TEST_F(Trend, DayTrendsOfTodayAndOfClosedDays) {
  Ticks(30 * 60);
  const Instrument& stock = mirror.Instruments()[1];
  const size_t n = stock.days.size();
  ASSERT_GE(n, 3u);
  struct Case {
    int32_t asked;
    int32_t date, reference;
    size_t points;
    int32_t lastPrice;
    uint32_t lastTotal;
  };
  const Bar& y = stock.days[n - 1];
  const Bar& older = stock.days[n - 2];
  const Case cases[] = {
      {0, kTestDay, stock.reference, 30, stock.quote.last, stock.quote.volume},
      {kTestDay, kTestDay, stock.reference, 30, stock.quote.last, stock.quote.volume},
      {-1, (int32_t)y.date, stock.references[n - 1], 240, y.close, y.volume},
      {-2, (int32_t)older.date, stock.references[n - 2], 240, older.close, older.volume},
      {(int32_t)older.date, (int32_t)older.date, stock.references[n - 2], 240, older.close, older.volume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const Bytes a = Day(0x0304, stock, c.asked);
    Reader r(a);
    EXPECT_EQ(r.u16(0), 0x0304);
    EXPECT_EQ(r.i32(16), c.date);
    EXPECT_EQ(r.i32(20), c.reference);
    ASSERT_EQ(r.i16(136), (int16_t)c.points);
    ASSERT_EQ(a.size(), 140u + 20 * c.points);
    const size_t last = 140 + 20 * (c.points - 1);
    EXPECT_EQ(r.i32(last), c.lastPrice);
    EXPECT_EQ(r.u32(last + 4), c.lastTotal);
    EXPECT_EQ(r.f32(last + 8), 0.0f) << "a stock has no unweighted line";
    EXPECT_GT(r.i32(24 + 12), 0) << "the day's quote record";
    for (size_t m = 1; m < c.points; ++m) EXPECT_GE(r.u32(140 + 20 * m + 4), r.u32(140 + 20 * (m - 1) + 4));
  }
  // Beyond the history and on a date that is not a trading day: no points.
  for (int32_t asked : {-(int32_t)n - 1, 20240602}) {
    const Bytes a = Day(0x0304, stock, asked);
    EXPECT_EQ(Reader(a).i16(136), 0);
    EXPECT_EQ(a.size(), 140u);
  }
}

TEST_F(Trend, AnIndexsDayTrendCarriesTheEqualWeightedChangeOfItsStocks) {
  Ticks(20 * 60);
  const Instrument& index = mirror.Instruments()[0];
  ASSERT_TRUE(index.index);
  for (int32_t asked : {0, -1}) {
    SCOPED_TRACE(asked);
    const Bytes a = Day(0x0309, index, asked);
    Reader r(a);
    EXPECT_EQ(r.u16(0), 0x0309);
    const int points = r.i16(136);
    ASSERT_GT(points, 0);
    const std::vector<float> want = UnweightedOffsets(mirror, 0, asked == 0 ? -1 : (int)index.days.size() - 1);
    ASSERT_EQ(want.size(), (size_t)points);
    bool moved = false;
    for (int m = 0; m < points; ++m) {
      EXPECT_FLOAT_EQ(r.f32(140 + 20 * (size_t)m + 8), want[(size_t)m]);
      moved |= want[(size_t)m] != 0.0f;
    }
    EXPECT_TRUE(moved);
  }
  // Today's last offset is the mean change of the stocks now.
  double sum = 0;
  int members = 0;
  for (size_t m : mirror.Markets()[index.exchange].members) {
    const Instrument& s = mirror.Instruments()[m];
    if (s.index) continue;
    ++members;
    sum += (double)(s.quote.last > 0 ? s.quote.last : s.reference) / s.reference - 1.0;
  }
  EXPECT_NEAR(UnweightedOffsets(mirror, 0, -1).back(), sum / members * 10000.0, 0.01);
}

TEST_F(Trend, TickChartAndPushedTicksCarryTotalsAndOwnVolumes) {
  const Instrument& stock = mirror.Instruments()[2];
  client.SendFrame(Ask(0x0A06, {{stock.type, stock.code.c_str()}}));
  Writer time(28);
  time.u16(0, 0x0103);
  const Bytes timeAsk = time.take();
  Bytes p;
  ASSERT_TRUE(client.NextOf(0x0103, (client.SendFrame(timeAsk), p)));  // the registration is in
  Ticks(300);

  // The pushes of the trades: each with its own volume, which adds up to the total.
  std::vector<uint32_t> pushed;
  // Two rounds: the second time answer comes after whatever the ticks pushed.
  for (int round = 0; round < 2; ++round) {
    client.SendFrame(timeAsk);
    while (client.Next(p) && Reader(p).u16(0) != 0x0103) {
      Reader r(p);
      if (r.u16(0) != 0x0A06) continue;
      for (int k = 0; k < r.i32(28); ++k) pushed.push_back(r.u32(32 + 24 * (size_t)k + 8));
    }
  }
  const size_t n = stock.ticks.size();
  ASSERT_GT(n, 10u);
  ASSERT_EQ(pushed.size(), n);
  uint32_t total = 0;
  for (size_t k = 0; k < n; ++k) {
    EXPECT_EQ(pushed[k], stock.ticks[k].total - (k ? stock.ticks[k - 1].total : 0));
    total += pushed[k];
  }
  EXPECT_EQ(total, stock.quote.volume);

  // The tick chart: the minute of the day, the price and the day's total after each trade.
  const Bytes chart = Ask1(Ask(0x0305, {{stock.type, stock.code.c_str()}}));
  Reader c(chart);
  ASSERT_EQ(c.i32(152), (int32_t)n);
  ASSERT_EQ(chart.size(), 156u + 24 * n);
  EXPECT_EQ(c.i32(40 + 12), stock.quote.last) << "the quote record";
  EXPECT_EQ(c.i32(40), stock.quote.open);
  for (size_t k = 0; k < n; ++k) {
    const Tick& t = stock.ticks[k];
    EXPECT_EQ(c.i32(156 + 24 * k), t.minute);
    EXPECT_EQ(c.i32(160 + 24 * k), t.price);
    EXPECT_EQ(c.u32(164 + 24 * k), t.total);
  }

  // The detail answer keeps the day's total after each trade.
  const Bytes detail = Ask1(Ask(0x0601, {{stock.type, stock.code.c_str()}}));
  EXPECT_EQ(Reader(detail).u32(20 + 24 * (n - 1) + 8), stock.quote.volume);
}

}  // namespace
}  // namespace qsim::testing
