/*
 * Builds the answers to three chart requests: buy and sell force by minute, the minute trend of
 * one day, and the tick chart. Each starts with Answer, which echoes the request's head, and then
 * looks the instrument up with Find; an unknown instrument still gets the fixed part, without
 * points. A day index of -1 stands for today, whose minutes are live and end at Elapsed, while
 * closed days are rebuilt through MinutesOfDay. For an index, DayTrend adds the UnweightedOffsets
 * of its exchange.
 */
#include "server/TrendAnswers.h"

#include <algorithm>

#include "market/Calendar.h"
#include "server/Responder.h"

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kQuoteRecord = 112;
constexpr size_t kDayHead = 124;
constexpr size_t kDayPoint = 20;
constexpr size_t kTick = 24;

Writer Answer(const Reader& request, size_t size) {
  Writer w(size);
  // A request shorter than the head is copied only as far as it goes.
  w.raw(0, request.data(), std::min<size_t>(kHead, request.size()));
  return w;
}

// The instrument at 20 is tried first; the one in the head at 8 serves when that is not found.
int Find(const Market& market, const Reader& r) {
  int i = market.Find(r.u16(20), r.text(22, 6));
  if (i < 0) i = market.Find(r.u16(8), r.text(10, 6));
  return i;
}

// The minute in progress counts as one: second 60 gives 1 and second 61 gives 2, up to
// kDayMinutes.
int Elapsed(const Market& market) {
  const int second = market.SessionSecond();
  return second > 0 ? std::min((second - 1) / 60 + 1, kDayMinutes) : 0;
}

// The day of a closed date among an instrument's days, -1 when it has none.
int DayOf(const Instrument& in, int32_t date) {
  auto it = std::lower_bound(in.days.begin(), in.days.end(), date,
                             [](const Bar& b, int32_t d) { return (int32_t)b.date < d; });
  return it != in.days.end() && (int32_t)it->date == date ? (int)(it - in.days.begin()) : -1;
}

}  // namespace

// The plain mean of the stocks' changes against their reference prices, in ten-thousandths: one
// stock up 1% and one unchanged give 50.
std::vector<float> UnweightedOffsets(const Market& market, size_t index, int day) {
  const auto& all = market.Instruments();
  const Instrument& idx = all[index];
  const int32_t date = day >= 0 ? (int32_t)idx.days[(size_t)day].date : market.Today();
  const size_t points = day >= 0 ? kDayMinutes : (size_t)Elapsed(market);
  std::vector<double> sum(points, 0.0);
  size_t members = 0;
  for (size_t m : market.Markets()[idx.exchange].members) {
    const Instrument& s = all[m];
    if (s.index) continue;
    // Counted before the day lookup, so a stock without that day still weighs in the mean as
    // unchanged.
    ++members;
    int32_t reference = s.reference;
    std::vector<Bar> minutes = s.minutes;
    if (day >= 0) {
      const int d = DayOf(s, date);
      if (d < 0) continue;  // not traded that day: no change
      reference = s.references[(size_t)d];
      minutes = market.MinutesOfDay(m, (size_t)d);
    }
    int32_t price = reference;
    for (size_t k = 0; k < points; ++k) {
      // A minute without a price repeats the last one; before the first price the reference
      // stands, a change of 0.
      if (k < minutes.size() && minutes[k].close > 0) price = minutes[k].close;
      sum[k] += reference > 0 ? (double)price / reference - 1.0 : 0.0;
    }
  }
  std::vector<float> out(points, 0.0f);
  if (members > 0)
    for (size_t k = 0; k < points; ++k) out[k] = (float)(sum[k] / (double)members * 10000.0);
  return out;
}

Bytes BuySellForce(const Market& market, const Reader& r) {
  Writer w = Answer(r, 20);
  const int i = Find(market, r);
  int n = 0;
  if (i >= 0) {
    const auto& book = market.Instruments()[(size_t)i].book;
    // Limited by both the elapsed minutes and the book, so the loop stays within the stored pairs.
    n = std::min<int>(Elapsed(market), (int)book.size());
    for (int m = 0; m < n; ++m) w.u32(20 + 8 * (size_t)m, book[(size_t)m].first).u32(24 + 8 * (size_t)m, book[(size_t)m].second);
  }
  w.i16(16, (int16_t)n);
  return w.take();
}

Bytes DayTrend(const Market& market, const Responder& quotes, const Reader& r) {
  Writer w = Answer(r, kHead + kDayHead);
  const int i = Find(market, r);
  const int32_t asked = r.i32(28);
  // The early returns leave the asked value here; once a day is found, its real date replaces it.
  w.i32(16, asked);
  if (i < 0) return w.take();
  const Instrument& in = market.Instruments()[(size_t)i];
  int day = -1;  // today, else a closed day
  // Negative values count back from the newest closed day: with 250 days, -1 gives day 249 and
  // -250 gives day 0. Zero or today's date keeps day at -1.
  if (asked < 0) {
    // Widened before negating, since the lowest int32 has no positive counterpart.
    if ((size_t)-(int64_t)asked > in.days.size()) return w.take();
    day = (int)in.days.size() + asked;
  } else if (asked > 0 && asked != market.Today()) {
    day = DayOf(in, asked);
    if (day < 0) return w.take();
  }

  std::vector<Bar> minutes;
  size_t points = 0;
  int32_t reference = in.reference;
  if (day == -1) {
    minutes = in.minutes;
    points = (size_t)Elapsed(market);
    Writer record;
    quotes.WriteQuote(record, 0, (size_t)i);
    // The quote record's first 32 bytes are left out. The 112 bytes from 24 end at 136, where the
    // point count goes; the points start at 140.
    w.i32(16, market.Today()).raw(24, record.bytes().data() + 32, std::min(kQuoteRecord, record.size() - 32));
  } else {
    const Bar& d = in.days[(size_t)day];
    minutes = market.MinutesOfDay((size_t)i, (size_t)day);
    points = minutes.size();
    reference = in.references[(size_t)day];
    w.i32(16, (int32_t)d.date).i32(24, d.open).i32(28, d.high).i32(32, d.low).i32(36, d.close).u32(40, d.volume);
    w.f32(44, (float)d.amount).i32(24 + 104, in.index ? 0 : 100);
  }
  w.i32(20, reference);
  const std::vector<float> offsets = in.index ? UnweightedOffsets(market, (size_t)i, day) : std::vector<float>();
  int32_t price = reference;
  uint32_t total = 0;
  for (size_t m = 0; m < points; ++m) {
    // Minutes without trades repeat the last price, and total is the day's running volume rather
    // than the minute's own.
    if (m < minutes.size() && minutes[m].open > 0) {
      price = minutes[m].close;
      total += minutes[m].volume;
    }
    const size_t at = kHead + kDayHead + kDayPoint * m;
    w.i32(at, price).u32(at + 4, total).f32(at + 8, m < offsets.size() ? offsets[m] : 0.0f).grow(at + kDayPoint);
  }
  w.i16(kHead + 120, (int16_t)points);
  return w.take();
}

Bytes TickChart(const Market& market, const Responder& quotes, const Reader& r) {
  Writer w = Answer(r, 156);
  const int i = Find(market, r);
  size_t n = 0;
  if (i >= 0) {
    Writer record;
    quotes.WriteQuote(record, 0, (size_t)i);
    // The two pieces fill 16 to 39 and 40 to 151, which leaves 152 for the tick count and 156 for
    // the first tick.
    w.raw(16, record.bytes().data() + 8, 24).raw(40, record.bytes().data() + 32, std::min(kQuoteRecord, record.size() - 32));
    for (const Tick& t : market.Instruments()[(size_t)i].ticks) {
      const size_t at = 156 + kTick * n++;
      w.i32(at, t.minute).i32(at + 4, t.price).u32(at + 8, t.total).grow(at + kTick);
    }
  }
  // Written last because n grows with the loop; it is 0 for an unknown instrument.
  w.i32(152, (int32_t)n);
  return w.take();
}

}  // namespace qsim
