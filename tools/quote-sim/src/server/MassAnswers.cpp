/*
 * Finds a market's big trades, first as one complete answer and then as pushes of what came later.
 * The two share the client's MassWatch: MassAnswer sets market, bound and each instrument's
 * tickSerial, and MassPushes compares those serials with the current ones and moves them on. Until
 * an answer has set the market, nothing is pushed.
 */
#include "server/MassAnswers.h"

#include <algorithm>
#include <tuple>

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kCountAt = 144;
constexpr size_t kRecordsAt = 148;
constexpr size_t kRecordSize = 24;
constexpr size_t kPushRecordsAt = 18;
constexpr size_t kPushRecordSize = 20;
constexpr uint16_t kPush = 0x0A01;
// A push carries at most this many trades; more go in the next.
constexpr size_t kPushMost = 2000;

bool InMarket(const Instrument& in, int market) { return !in.index && (int)(in.type & 0xFFF0) == market; }

// Volumes are in shares, 100 to the lot, rounded down: 49,999 shares are 499 lots and miss a bound
// of 500.
bool IsBig(const Tick& t, uint32_t leastLots) { return t.deals > 0 && t.volume / 100 >= leastLots; }

}  // namespace

Bytes MassAnswer(const Market& market, const Reader& request, MassWatch& watch) {
  Writer w(kRecordsAt);
  w.raw(0, request.data(), std::min(kHead, request.size()));
  const int lower = request.i16(20);
  watch.market = request.u16(156) & 0xFFF0;
  // The request counts hundreds of lots: 10 becomes 1000 lots, while 2 is raised to 4 and becomes
  // 400.
  watch.leastLots = (uint32_t)std::max(lower, 4) * 100;
  watch.sent.clear();
  // Oldest first over the whole market: by minute, second, then the instrument's order.
  std::vector<std::tuple<int, int, size_t, size_t>> found;
  const auto& all = market.Instruments();
  for (size_t i = 0; i < all.size(); ++i) {
    const Instrument& in = all[i];
    if (!InMarket(in, watch.market)) continue;
    // Every trade up to now counts as sent, big or not, so pushes begin with the next one.
    watch.sent[i] = in.tickSerial;
    for (size_t k = 0; k < in.ticks.size(); ++k)
      if (IsBig(in.ticks[k], watch.leastLots)) found.emplace_back(in.ticks[k].minute, in.ticks[k].second, i, k);
  }
  // The tick's position comes last in the key, so trades of one instrument in the same second keep
  // their order.
  std::sort(found.begin(), found.end());
  size_t at = kRecordsAt;
  for (const auto& [minute, second, i, k] : found) {
    const Instrument& in = all[i];
    const Tick& t = in.ticks[k];
    w.i32(at, t.minute).u16(at + 4, in.type).text(at + 6, in.code, 6);
    w.i32(at + 12, t.price).i32(at + 16, (int32_t)(t.volume / 100)).i32(at + 20, t.deals);
    at += kRecordSize;
  }
  // The state block: the server's own; this one counts what it sent.
  w.u32(kHead, (uint32_t)found.size());
  w.i32(kCountAt, (int32_t)found.size());
  return w.take();
}

void MassPushes(const Market& market, MassWatch& watch, std::vector<Bytes>& out) {
  if (watch.market < 0) return;
  const auto& all = market.Instruments();
  Writer w(kPushRecordsAt);
  size_t n = 0;
  // Closes the batch once its count is known and starts a new writer; an empty batch sends
  // nothing.
  auto flush = [&] {
    if (n == 0) return;
    w.u16(0, kPush).u32(4, kPush).u16(16, (uint16_t)n);
    out.push_back(w.take());
    w = Writer(kPushRecordsAt);
    n = 0;
  };
  for (size_t i = 0; i < all.size(); ++i) {
    const Instrument& in = all[i];
    if (!InMarket(in, watch.market)) continue;
    uint64_t& sent = watch.sent[i];
    if (sent > in.tickSerial) sent = 0;  // a new day began
    // Only kept ticks can be pushed: with 100 sent, a serial of 130 and 20 ticks kept, the last 20
    // are looked at and the 10 before them are passed over.
    const size_t fresh = (size_t)std::min<uint64_t>(in.tickSerial - sent, in.ticks.size());
    sent = in.tickSerial;
    for (size_t k = in.ticks.size() - fresh; k < in.ticks.size(); ++k) {
      const Tick& t = in.ticks[k];
      if (!IsBig(t, watch.leastLots)) continue;
      const size_t at = kPushRecordsAt + kPushRecordSize * n;
      w.u16(at, in.type).text(at + 2, in.code, 6).i16(at + 10, t.minute).i32(at + 12, t.price).i32(at + 16, (int32_t)t.volume);
      if (++n == kPushMost) flush();
    }
  }
  flush();
}

}  // namespace qsim
