/*
 * Answers an index's minute trend and fills the breadth fields of its real-time record. IndexTrend
 * finds the instrument, walks the elapsed session minutes and appends one point for each, with
 * price and running volume first and the fields of the request's type after them. PointSize sets
 * the stride, so it must stay in step with the offsets written in the switch.
 */
#include "server/IndexAnswers.h"

#include <algorithm>
#include <string>

#include "market/Calendar.h"

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kPoints = 100;

size_t PointSize(uint16_t type) {
  switch (type) {
    case 0x0703: return 8;
    case 0x0704: return 12;
    default: return 16;
  }
}

// Codes of the request may come padded with spaces; the market's are not.
int Find(const Market& market, const Reader& r, size_t at) {
  std::string code = r.text(at + 2, 6);
  while (!code.empty() && code.back() == ' ') code.pop_back();
  return market.Find(r.u16(at), code);
}

}  // namespace

bool IsIndexTrendRequest(uint16_t type) { return type >= 0x0702 && type <= 0x0706; }

Bytes IndexTrend(const Market& market, const Reader& r) {
  Writer w(kPoints);
  w.raw(0, r.data(), std::min(kHead, r.size()));
  // The code at 20 is tried first; the one at 8 counts only when that lookup fails.
  int i = Find(market, r, 20);
  if (i < 0) i = Find(market, r, 8);
  if (i < 0) return w.take();
  const uint16_t type = r.u16(0);
  const Instrument& in = market.Instruments()[(size_t)i];
  w.i32(16, in.reference).i32(20, in.quote.high).i32(24, in.quote.low);
  const int second = market.SessionSecond();
  // Seconds 1 to 60 give one point, second 61 gives two, and before the session there are none.
  const int points = second > 0 ? std::min((second - 1) / 60 + 1, kDayMinutes) : 0;
  const size_t size = PointSize(type);
  int32_t price = in.reference;
  uint32_t total = 0;
  for (int m = 0; m < points; ++m) {
    // A minute without trades repeats the last close, or the reference before any trade, and
    // leaves the total as it was.
    if (m < (int)in.minutes.size() && in.minutes[(size_t)m].open > 0) {
      price = in.minutes[(size_t)m].close;
      total += in.minutes[(size_t)m].volume;
    }
    const size_t at = kPoints + size * (size_t)m;
    w.i32(at, price).u32(at + 4, total).grow(at + size);
    const IndexPoint p = market.BreadthAt((size_t)i, m);
    switch (type) {
      case 0x0704: w.i32(at + 8, p.adl); break;
      case 0x0705: w.u16(at + 10, p.rising).u16(at + 12, p.falling); break;
      case 0x0706: w.u32(at + 8, p.buy).u32(at + 12, p.sell); break;
      case 0x0702: w.i16(at + 8, p.lead).u16(at + 10, p.rising).u16(at + 12, p.falling); break;
      default: break;
    }
  }
  w.i16(96, (int16_t)points);
  return w.take();
}

void WriteIndexBreadth(Writer& w, size_t record, const Instrument& in) {
  const Quote& q = in.quote;
  w.i16(record + 74, q.lead).u16(record + 76, (uint16_t)q.rising).u16(record + 78, (uint16_t)q.falling);
  w.i32(record + 92, q.adl);
}

}  // namespace qsim
