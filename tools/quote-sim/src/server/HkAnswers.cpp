/*
 * Builds the Hong Kong quote, the value table and the broker queues from an instrument's state.
 * The broker queues work as a subscription: HkBrokerAnswer sends the queues asked for and notes in
 * the client which instruments and versions it sent, and HkBrokerPushes later compares those
 * versions and sends what changed. Both write their items through the same helper, so an answer
 * and a push have the same layout.
 */
#include "server/HkAnswers.h"

#include <algorithm>
#include <cmath>

#include "market/Calendar.h"
#include "server/PanelAnswers.h"
#include "server/Responder.h"

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kRecord = 108;

// Returns the bytes written, 20 plus 8 for each broker slot. The callers advance by that amount,
// since items differ in length.
size_t WriteItem(Writer& w, size_t at, const Instrument& in) {
  const HkState& h = in.hk;
  w.u16(at, in.type).text(at + 2, in.code, 6).i32(at + 8, h.bid).i32(at + 12, h.ask);
  w.i32(at + 16, (int32_t)h.brokers.size());
  size_t e = at + 20;
  for (const HkBrokerSlot& b : h.brokers) {
    w.raw(e, b.number, 4).i16(e + 4, b.side).i16(e + 6, b.level);
    e += 8;
  }
  w.grow(e);
  return e - at;
}

}  // namespace

// Writes 32 bytes of identity and extra data and then the 108-byte record, and returns 140. The
// caller must pass the index of an existing instrument, as it is not checked here.
size_t WriteHkQuote(Writer& w, size_t at, const Market& market, size_t i) {
  const Instrument& in = market.Instruments()[i];
  const Quote& q = in.quote;
  const HkState& h = in.hk;
  const int second = market.SessionSecond();
  w.u16(at, in.type).text(at + 2, in.code, 6);
  // Session seconds count from 1, so second 150 is minute 2, second 29. Before the start both are
  // 0, and the minute never passes the day's last.
  w.u16(at + 8, (uint16_t)std::min(second > 0 ? (second - 1) / 60 : 0, kDayMinutes - 1));
  w.u8(at + 10, (uint8_t)(second > 0 ? (second - 1) % 60 : 0));
  // The other data of Hong Kong: the last trade's volume, the steps at the ask and the
  // bid, the day's trades and the P/E x 100.
  w.u32(at + 12, q.current).i32(at + 16, h.ask > 0 ? HkStep(h.ask) : 0).i32(at + 20, h.bid > 0 ? HkStep(h.bid) : 0);
  w.u32(at + 24, (uint32_t)std::min<uint64_t>(in.tickSerial, UINT32_MAX));
  const bool warrant = (in.type & 0xF) == 3;
  // The fifth character of the code varies the ratio between stocks: a 7 gives 1250 + 700 = 1950,
  // or 19.50. The code must have at least five characters.
  w.i32(at + 28, warrant ? 0 : 1250 + (int32_t)(in.code[4] - '0') * 100);
  const size_t p = at + 32;
  w.i32(p, q.open).i32(p + 4, q.high).i32(p + 8, q.low).i32(p + 12, q.last).u32(p + 16, q.volume);
  w.f32(p + 20, (float)q.amount).i32(p + 24, h.bid).i32(p + 28, h.ask);
  // A stock's yield, a warrant's premium: both in thousandths of a percent.
  w.i32(p + 32, warrant ? 12500 : 3250);
  for (int k = 0; k < 5; ++k) {
    w.u32(p + 36 + 4 * k, h.bidQueue[k]).u32(p + 56 + 4 * k, h.askQueue[k]);
    // The order counts go ask first, then bid, the reverse of the volumes above.
    w.u16(p + 76 + 2 * k, h.askOrders[k]).u16(p + 86 + 2 * k, h.bidOrders[k]);
  }
  w.i32(p + 96, h.iep).u32(p + 100, h.iev).i32(p + 104, h.lot).grow(p + kRecord);
  return 32 + kRecord;
}

Bytes HkValues(const Market& market, const Reader& r) {
  Writer w(80);
  w.raw(0, r.data(), std::min<size_t>(kHead, r.size()));
  int i = market.Find(r.u16(20), r.text(22, 6));
  // As a fallback, the instrument in the request's head is tried.
  if (i < 0) i = market.Find(r.u16(8), r.text(10, 6));
  // An instrument of another market is treated like an unknown one: the answer carries just the
  // head.
  if (i < 0 || !IsHkType(market.Instruments()[(size_t)i].type)) return w.take();
  const Instrument& in = market.Instruments()[(size_t)i];
  const std::vector<Bar> days = market.DayBars((size_t)i);
  auto average = [&](size_t n) -> int32_t {
    if (days.empty()) return 0;
    const size_t from = days.size() > n ? days.size() - n : 0;
    double sum = 0;
    for (size_t k = from; k < days.size(); ++k) sum += days[k].close;
    return (int32_t)std::lround(sum / (double)(days.size() - from));
  };
  auto extreme = [&](size_t n, bool high) -> int32_t {
    if (days.empty()) return 0;
    const size_t from = days.size() > n ? days.size() - n : 0;
    // Starting from a real bar instead of 0 lets the same loop find a low as well as a high.
    int32_t v = high ? days[from].high : days[from].low;
    for (size_t k = from; k < days.size(); ++k) v = high ? std::max(v, days[k].high) : std::min(v, days[k].low);
    return v;
  };
  // The yearly standard deviation of the daily log changes over the last 60 days.
  double sum = 0, squares = 0;
  int n = 0;
  // A change needs the close before it, so the loop never starts below 1. Up to 61 bars all
  // changes are used; with 100 bars it starts at 40 and takes the last 60.
  for (size_t k = days.size() > 61 ? days.size() - 60 : 1; k < days.size(); ++k) {
    // The logarithm needs two positive closes; a skipped pair is not counted in n either.
    if (days[k - 1].close <= 0 || days[k].close <= 0) continue;
    const double c = std::log((double)days[k].close / days[k - 1].close);
    sum += c, squares += c * c, ++n;
  }
  // The sample variance divides by n - 1, so it takes two changes. The floor at 0 keeps a tiny
  // negative rounding error out of the square root.
  const double sd = n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : 0;
  const int second = market.SessionSecond();
  const bool warrant = (in.type & 0xF) == 3;
  w.u32(16, (uint32_t)std::min(second / 60, kDayMinutes)).u32(20, in.quote.volume).f32(24, (float)in.quote.amount);
  w.i32(28, in.reference).u32(32, (uint32_t)std::min<uint64_t>(in.tickSerial, UINT32_MAX));
  w.i32(36, warrant ? 0 : 15800).i32(40, warrant ? 4500 : 3400).i32(44, warrant ? 2100 : 1200);
  w.i32(48, average(10)).i32(52, average(20)).i32(56, average(50));
  w.i32(60, extreme(22, true)).i32(64, extreme(22, false)).i32(68, extreme(250, true)).i32(72, extreme(250, false));
  // A year is taken as 250 trading days and the result is in thousandths of a percent: a daily
  // deviation of 0.01 gives about 15811, or 15.811 percent.
  w.i32(76, (int32_t)std::lround(sd * std::sqrt(250.0) * 100 * 1000));
  return w.take();
}

Bytes HkBrokerAnswer(const Market& market, const Reader& r, ClientState& client) {
  Writer w(20);
  w.raw(0, r.data(), std::min<size_t>(kHead, r.size()));
  // The command word is set over the head just copied, so an answer carries the same command as a
  // push.
  w.u16(0, 0x0A05);
  size_t at = 20, items = 0;
  const size_t count = r.u16(16);
  for (size_t k = 0; k < count; ++k) {
    const int i = market.Find(r.u16(20 + 8 * k), r.text(22 + 8 * k, 6));
    // Unknown and foreign codes are dropped, so the count written at the end can be lower than the
    // one asked for.
    if (i < 0 || !IsHkType(market.Instruments()[(size_t)i].type)) continue;
    const Instrument& in = market.Instruments()[(size_t)i];
    at += WriteItem(w, at, in);
    ++items;
    client.brokers.insert((size_t)i);
    // Noting the version sent keeps the next push from repeating this queue.
    client.sentBrokers[(size_t)i] = in.hk.brokerVersion;
  }
  w.i32(16, (int32_t)items);
  return w.take();
}

void HkBrokerPushes(const Market& market, ClientState& client, std::vector<Bytes>& out) {
  Writer w(20);
  w.u16(0, 0x0A05);
  size_t at = 20, items = 0;
  for (size_t i : client.brokers) {
    const Instrument& in = market.Instruments()[i];
    // A reference, so the new version is stored in the client. Several changes between two calls
    // go out as one item with the latest state.
    uint64_t& sent = client.sentBrokers[i];
    if (sent == in.hk.brokerVersion) continue;
    sent = in.hk.brokerVersion;
    at += WriteItem(w, at, in);
    ++items;
  }
  // With no queue changed, no packet is sent.
  if (items == 0) return;
  w.i32(16, (int32_t)items);
  out.push_back(w.take());
}

}  // namespace qsim
