/*
 * Answers requests for detail tables from the ticks and minutes the market keeps for one
 * instrument. Each answer starts with the request's head copied back, looks the instrument up,
 * chooses a range of records and writes them one after another. The record count goes in after the
 * range is settled, and an unknown instrument leaves it at zero. The two order-book answers share
 * the same skip-and-take arithmetic over the ticks.
 */
#include "server/DetailAnswers.h"

#include <algorithm>
#include <string>

#include "market/Calendar.h"

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kSnapshot = 96;
constexpr uint16_t kDateForm = 0xFFF0;

// A request shorter than the head gives only the bytes it has.
Writer AnswerOf(const Reader& r, size_t size) {
  Writer w(size);
  w.raw(0, r.data(), std::min(kHead, r.size()));
  return w;
}

// Codes may come padded with spaces; the market's are not.
int FindAt(const Market& market, const Reader& r, size_t at) {
  std::string code = r.text(at + 2, 6);
  while (!code.empty() && code.back() == ' ') code.pop_back();
  return market.Find(r.u16(at), code);
}

// The instrument named in the request's body at 20 wins; the one in its head at 8 serves when the
// first is not found.
int InstrumentAsked(const Market& market, const Reader& r) {
  const int i = FindAt(market, r, 20);
  return i >= 0 ? i : FindAt(market, r, 8);
}

// Five bid levels of price and volume start at 16 and five ask levels at 56, 8 bytes a level. Lots
// become shares by the factor 100, and a level whose price is 0 gets volume 0 whatever the tick
// holds. The level prices are worked out from the trade price by BookPrice; only the volumes are
// stored in the tick.
void WriteSnapshot(Writer& w, size_t at, const qsim::Instrument& in, const Tick& t) {
  w.i16(at, t.minute).i16(at + 2, 100).u32(at + 4, t.total).i32(at + 8, t.price).i32(at + 12, in.reference);
  for (int k = 0; k < 5; ++k) {
    const int32_t bid = BookPrice(in, t.price, t.buyer, k, false), ask = BookPrice(in, t.price, t.buyer, k, true);
    w.i32(at + 16 + 8 * k, bid).u32(at + 20 + 8 * k, bid ? t.bookLots[k] * 100u : 0);
    w.i32(at + 56 + 8 * k, ask).u32(at + 60 + 8 * k, ask ? t.bookLots[5 + k] * 100u : 0);
  }
  w.grow(at + kSnapshot);
}

}  // namespace

Bytes OrderBookSnapshots(const Market& market, const Reader& r) {
  Writer w = AnswerOf(r, 28);
  const int i = InstrumentAsked(market, r);
  size_t first = 0, last = 0;  // the kept ticks [first, last)
  uint32_t date = 0;
  if (i >= 0) {
    const qsim::Instrument& in = market.Instruments()[(size_t)i];
    last = in.ticks.size();
    if (r.u16(16) == kDateForm) {
      const uint32_t asked = r.u32(32);
      // Another day keeps no ticks here: its date is echoed and the empty range makes the loop
      // below write nothing. Date 0 and today's own date both leave the full range and answer with
      // date 0.
      if (asked != 0 && asked != (uint32_t)market.Today()) {
        date = asked;
        last = 0;
      }
    } else {
      const int skip = std::max<int>(r.i16(28), 0), n = r.i16(30);
      // With 10 ticks, skip 3 and n 4, last becomes 7 and first 3, so ticks 3 to 6 go out, oldest
      // first. A skip of 10 or more leaves nothing, and a negative one counts as 0.
      last = last > (size_t)skip ? last - (size_t)skip : 0;
      first = n < 1 || (size_t)n >= last ? 0 : last - (size_t)n;
    }
    // Records are placed by k - first, so the first one kept always sits at 28.
    for (size_t k = first; k < last; ++k) WriteSnapshot(w, 28 + kSnapshot * (k - first), in, in.ticks[k]);
  }
  w.u32(16, 0).u32(20, date).i32(24, (int32_t)(last - first));
  return w.take();
}

Bytes SideOrderBooks(const Market& market, const Reader& r) {
  // The command word at the front of the request decides the record form and its size; what is not
  // 0x0607 is answered as futures.
  const bool hk = r.u16(0) == 0x0607;
  const size_t size = hk ? 84 : 58;
  Writer w = AnswerOf(r, 28);
  const int i = InstrumentAsked(market, r);
  size_t first = 0, last = 0;
  if (i >= 0) {
    const qsim::Instrument& in = market.Instruments()[(size_t)i];
    last = in.ticks.size();
    const int skip = std::max<int>(r.i16(28), 0), n = r.i16(30);
    last = last > (size_t)skip ? last - (size_t)skip : 0;
    first = n < 1 || (size_t)n >= last ? 0 : last - (size_t)n;
    // An i16 count: at most what it holds.
    if (last - first > 0x7FFF) first = last - 0x7FFF;
    for (size_t k = first; k < last; ++k) {
      const Tick& t = in.ticks[k];
      const size_t at = 28 + size * (k - first);
      const int32_t bid = t.bid, ask = t.ask;
      if (hk) {
        // The lot is capped at 0x7FFF because its field is an i16.
        w.i16(at, t.minute).i16(at + 2, (int16_t)std::min<int32_t>(in.hk.lot, 0x7FFF)).u32(at + 4, t.total);
        w.i32(at + 8, t.price).i32(at + 12, in.reference).i32(at + 16, bid).i32(at + 20, ask);
        for (int l = 0; l < 5; ++l) {
          w.u32(at + 24 + 4 * (size_t)l, t.bookLots[l] * 100u);
          w.u32(at + 44 + 4 * (size_t)l, t.bookLots[5 + l] * 100u);
        }
      } else {
        w.i16(at, t.minute).u32(at + 2, t.total).i32(at + 6, t.price).i32(at + 10, in.reference);
        // Unlike the Hong Kong volumes, these stay in lots, and a side without a price shows none.
        w.u32(at + 18, t.interest).i32(at + 22, bid).u32(at + 26, bid ? t.bookLots[0] : 0u);
        w.i32(at + 30, ask).u32(at + 34, ask ? t.bookLots[5] : 0u).u32(at + 38, in.prevInterest);
        w.u32(at + 42, in.quote.longOpen).u32(at + 46, in.quote.longClose).u32(at + 50, in.quote.shortOpen);
        w.u32(at + 54, in.quote.shortClose);
      }
      w.grow(at + size);
    }
  }
  w.u32(16, 0).u32(20, 0).i16(24, (int16_t)(last - first)).i16(26, 0);
  return w.take();
}

Bytes IndexMinutes(const Market& market, const Reader& r) {
  Writer w = AnswerOf(r, 20);
  const int i = InstrumentAsked(market, r);
  int points = 0;
  if (i >= 0) {
    const qsim::Instrument& in = market.Instruments()[(size_t)i];
    const int second = market.SessionSecond();
    // Seconds 1 to 60 give one point and second 61 the second one, up to the length of the day;
    // before the session starts there are none.
    points = second > 0 ? std::min((second - 1) / 60 + 1, kDayMinutes) : 0;
    int32_t value = in.reference;
    uint32_t total = 0;
    double amount = 0;
    for (int m = 0; m < points; ++m) {
      // A minute without a trade has open 0 and repeats the value before it, or the reference when
      // nothing traded yet. The totals carry on unchanged, so every minute still gets a record.
      if (m < (int)in.minutes.size() && in.minutes[(size_t)m].open > 0) {
        value = in.minutes[(size_t)m].close;
        total += in.minutes[(size_t)m].volume;
        amount += in.minutes[(size_t)m].amount;
      }
      const IndexPoint p = market.BreadthAt((size_t)i, m);
      const size_t at = 20 + 16 * (size_t)m;
      // The running amount is kept as a double and narrowed only on writing, so small minutes are
      // not lost from a large sum.
      w.i32(at, value).u32(at + 4, total).f32(at + 8, (float)(amount / 100.0));
      w.i16(at + 12, (int16_t)p.rising).i16(at + 14, (int16_t)p.falling).grow(at + 16);
    }
  }
  w.i16(16, (int16_t)points);
  return w.take();
}

}  // namespace qsim
