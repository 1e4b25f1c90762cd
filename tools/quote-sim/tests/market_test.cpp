// The generated market: the same seed gives the same bytes, and the facts every reader
// relies on hold over many trading days run tick by tick.
#include <gtest/gtest.h>

#include "market/Calendar.h"
#include "server/Responder.h"
#include "server/Server.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

Bytes CodeTableBytes(const Market& m) {
  Settings s = TestSettings();
  Writer request(28);
  request.u16(0, 0x0101);
  return Responder(m, s, [](const std::string&) {}).CodeTable(Reader(request.bytes()), false);
}

Bytes BarBytes(const Market& m, size_t i, int16_t unit) {
  Settings s = TestSettings();
  const Instrument& in = m.Instruments()[i];
  Writer w(44);
  w.u16(0, 0x0414).u16(16, 3).i32(24, 0).u16(28, 60000).i16(30, unit).u16(32, in.type).text(34, in.code, 6);
  std::vector<Bytes> out;
  ClientState client;
  Responder(m, s, [](const std::string&) {}).Handle(w.take(), client, out);
  return out.at(0);
}

TEST(Market, OneSeedOneMarket) {
  Settings s = TestSettings();
  Market a(s, kTestDay), b(s, kTestDay);
  a.Tick(500);
  b.Tick(500);
  s.seed = 2;
  Market c(s, kTestDay);
  c.Tick(500);
  EXPECT_EQ(CodeTableBytes(a), CodeTableBytes(b));
  EXPECT_NE(CodeTableBytes(a), CodeTableBytes(c));
  for (size_t i : {0, 1, 5}) {
    for (int16_t unit : {16, 192}) {
      EXPECT_EQ(BarBytes(a, i, unit), BarBytes(b, i, unit)) << i << " " << unit;
      EXPECT_NE(BarBytes(a, i, unit), BarBytes(c, i, unit)) << i << " " << unit;
    }
  }
}

void ExpectSaneBar(const Bar& b, const char* what, size_t k) {
  EXPECT_TRUE(b.low > 0 && b.low <= b.open && b.low <= b.close && b.open <= b.high && b.close <= b.high)
      << what << " bar " << k << " at " << b.date << ": " << b.open << " " << b.high << " " << b.low << " " << b.close;
}

TEST(Market, FactsOverManyTradingDays) {
  Settings s = TestSettings();
  Market m(s, kTestDay);
  const auto& all = m.Instruments();
  for (int t = 0; t < 100000; ++t) {
    m.Tick(1);
    for (const Instrument& in : all) {
      const Quote& q = in.quote;
      if (q.last <= 0) continue;
      ASSERT_TRUE(q.low >= in.limitDown && q.high <= in.limitUp && q.low <= q.last && q.last <= q.high)
          << in.code << " at tick " << t;
    }
  }
  ASSERT_GE(m.NewDays(), 6);
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].code);
    const std::vector<Bar> days = m.DayBars(i);
    for (size_t k = 0; k < days.size(); ++k) {
      ExpectSaneBar(days[k], "day", k);
      EXPECT_TRUE(IsTradingDay((int32_t)days[k].date)) << days[k].date;
      if (k) {
        EXPECT_GT(days[k].date, days[k - 1].date);
      }
    }
    // Today's bar is the live quote.
    const Bar& today = days.back();
    const Quote& q = all[i].quote;
    EXPECT_EQ(today.date, (uint32_t)m.Today());
    EXPECT_EQ(std::vector<int32_t>({today.open, today.high, today.low, today.close}),
              std::vector<int32_t>({q.open, q.high, q.low, q.last}));
    EXPECT_EQ(today.volume, q.volume);
    // The minute bars of every closed day with minutes make up its day bar, whether the
    // day was generated or run live.
    const size_t closed = all[i].days.size();
    for (size_t d = closed - kHistoryMinuteDays; d < closed; ++d) {
      const std::vector<Bar> minutes = m.MinutesOfDay(i, d);
      ASSERT_FALSE(minutes.empty());
      const Bar& day = all[i].days[d];
      int32_t high = 0, low = INT32_MAX;
      uint64_t volume = 0;
      for (size_t k = 0; k < minutes.size(); ++k) {
        ExpectSaneBar(minutes[k], "minute", k);
        EXPECT_EQ(minutes[k].date / 10000 % 10000, (uint32_t)day.date % 10000);
        high = std::max(high, minutes[k].high);
        low = std::min(low, minutes[k].low);
        volume += minutes[k].volume;
      }
      EXPECT_EQ(minutes.front().open, day.open) << day.date;
      EXPECT_EQ(minutes.back().close, day.close) << day.date;
      EXPECT_EQ(high, day.high) << day.date;
      EXPECT_EQ(low, day.low) << day.date;
      EXPECT_EQ(volume, day.volume) << day.date;
    }
  }
}

// The price table splits each trade by the side of the book it traded at, and folds the
// whole day: every trade is kept, and each stands at the ask when bought actively and at
// the bid when sold actively, both kinds occurring.
TEST(Market, TheDaysTradesAreKeptEachAtTheSideThatTookIt) {
  Settings s = TestSettings();
  Market m(s, kTestDay);
  m.RunTo(kDaySeconds);
  size_t bought = 0, sold = 0;
  for (const Instrument& in : m.Instruments()) {
    if (in.index) continue;
    SCOPED_TRACE(in.code);
    ASSERT_EQ(in.ticks.size(), in.tickSerial) << "a trade of the day was dropped";
    ASSERT_GT(in.ticks.size(), 2000u);
    uint32_t total = 0;
    for (const Tick& t : in.ticks) {
      total += t.volume;
      ASSERT_EQ(t.total, total);
      if (t.buyer) {
        ++bought;
        ASSERT_EQ(t.ask, t.price);
        ASSERT_TRUE(t.bid == 0 || t.bid == t.price - kPriceStep);
      } else {
        ++sold;
        ASSERT_EQ(t.bid, t.price);
        ASSERT_TRUE(t.ask == 0 || t.ask == t.price + kPriceStep);
      }
    }
    EXPECT_EQ(in.quote.outer + in.quote.inner, in.quote.volume);
  }
  EXPECT_GT(bought, 0u);
  EXPECT_GT(sold, 0u);
}

TEST(Market, ExRightsDatesShowTheirGap) {
  Settings s = TestSettings();
  s.years = 3;
  Market m(s, kTestDay);
  int seen = 0;
  const auto& all = m.Instruments();
  for (size_t i = 0; i < all.size(); ++i) {
    const Instrument& in = all[i];
    for (const ExRight& e : m.ExRightsToDate(i)) {
      auto it = std::find_if(in.days.begin(), in.days.end(), [&](const Bar& b) { return b.date == (uint32_t)e.date; });
      if (it == in.days.end() || it == in.days.begin()) continue;
      const size_t k = (size_t)(it - in.days.begin());
      const int32_t before = in.days[k - 1].close;
      const int32_t reference = in.references[k];
      EXPECT_EQ(reference, Market::AdjustedReference(before, &e));
      EXPECT_LT(reference, before) << in.code << " " << e.date;
      EXPECT_LE(it->high, m.LimitOf(reference, 1)) << "the ex-date trades around the adjusted price";
      ++seen;
    }
  }
  EXPECT_GT(seen, 5);
}

}  // namespace
}  // namespace qsim::testing

namespace qsim::testing {
namespace {

TEST(Market, RealClockFindsTheTradingDayAndSecond) {
  Settings s = TestSettings();
  const int64_t monday = DaysFromDate(kTestDay) * 86400 - 8 * 3600;  // exchange midnight
  const struct {
    int64_t utc;
    int32_t day;
    int second;
  } cases[] = {
      {monday + 5 * 3600, 20240531, kDaySeconds},              // before the day's start: Friday closed
      {monday + 9 * 3600, kTestDay, 0},                        // before the open
      {monday + 10 * 3600, kTestDay, 1800},                    // morning session
      {monday + 12 * 3600, kTestDay, 7200},                    // lunch
      {monday + 14 * 3600, kTestDay, 10800},                   // afternoon session
      {monday + 16 * 3600, kTestDay, kDaySeconds},             // closed
      {monday - 86400 + 10 * 3600, 20240531, kDaySeconds},     // Sunday: Friday's session
  };
  for (const auto& c : cases) {
    const Market m = MarketAt(s, c.utc);
    EXPECT_EQ(m.Today(), c.day) << c.utc;
    EXPECT_EQ(m.SessionSecond(), c.second) << c.utc;
  }
  Market m = MarketAt(s, monday - 86400);
  m.NextDay();
  EXPECT_EQ(m.Today(), kTestDay);
  EXPECT_EQ(m.SessionSecond(), 0);
  EXPECT_EQ(m.DayBars(1).back().date, 20240531u) << "Friday closed, Monday not traded yet";
}

}  // namespace
}  // namespace qsim::testing

namespace qsim::testing {
namespace {

// Each sector block has its index under 0x120E, named as the block, which moves with its
// members' circulating-weighted change and with no other stock; the exchange's own index
// leaves the sector indexes out.
TEST(Market, EachSectorHasAnIndexThatFollowsItsMembers) {
  Settings s = TestSettings();
  Market m(s, kTestDay);
  m.Tick(3600);
  const auto& all = m.Instruments();
  const auto sectors = m.Sectors();
  std::vector<size_t> indexes;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].type == kSectorIndexType) indexes.push_back(i);
  ASSERT_EQ(indexes.size(), sectors.size());
  for (size_t k = 0; k < indexes.size(); ++k) {
    const Instrument& idx = all[indexes[k]];
    EXPECT_TRUE(idx.index);
    EXPECT_EQ(idx.name, sectors[k].first);
    double weighted = 0, weights = 0;
    for (size_t member : sectors[k].second) {
      const Instrument& st = all[member];
      weighted += (st.quote.last > 0 ? (double)st.quote.last / st.reference : 1.0) * st.circulating;
      weights += st.circulating;
    }
    ASSERT_GT(idx.quote.last, 0) << idx.name;
    EXPECT_NEAR((double)idx.quote.last / idx.reference, weighted / weights, 0.0002) << idx.name;
  }
  // The second exchange's index counts only its A-shares among the rising and falling.
  const MarketInfo& sz = m.Markets()[1];
  int rising = 0;
  for (size_t member : sz.members)
    if (!all[member].index && all[member].quote.last > all[member].reference) ++rising;
  EXPECT_EQ(all[sz.members[0]].quote.rising, rising);
}

}  // namespace
}  // namespace qsim::testing
