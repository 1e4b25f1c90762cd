/*
 * Ranks one set of stocks by up to nine measures in a single answer. CompositeRanking selects the
 * stocks by market option once; then, for each kind whose bit is set, it has Value compute the
 * figures and the direction, sorts, and appends the leading entries. Each block holds the same
 * number of entries, so a block's place follows from the count in the head.
 */
#include "server/RankingAnswers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr int kKinds = 9;

bool InOption(const Instrument& in, uint16_t option) {
  if (in.index) return false;
  if (option == 0) return (in.type & 0xF000) == 0x1000;
  // An option with zero low bits takes in all kinds of its exchange: 0x1100 matches 0x1101, while
  // the option 0x1101 matches only itself.
  if ((option & 0xF) == 0) return (in.type & 0xFFF0) == option;
  return in.type == option;
}

// A kind's value of a stock, and whether the ranking takes the largest first.
double Value(const Market& market, size_t i, int kind, bool& descending) {
  const Instrument& in = market.Instruments()[i];
  const Quote& q = in.quote;
  // A missing reference becomes 1 so that the divisions below stay defined.
  const double ref = in.reference > 0 ? in.reference : 1;
  descending = true;
  switch (kind) {
    case 0:
    case 1: {
      descending = kind == 0;
      // Kinds 0 and 1 share this value and differ only in direction. From 1000 to 1025 is 2.5 %,
      // given as 2500; a stock without a price counts as 0.
      return q.last > 0 ? (q.last - in.reference) * 100.0 / ref * 1000.0 : 0;
    }
    case 2:
    case 3: {
      descending = kind == 2;
      const size_t m = in.minutes.size();
      if (q.last <= 0 || m == 0) return 0;
      // The last minute is the current one, so with 10 minutes the comparison is with index 4;
      // with five or fewer it is with the reference.
      const int32_t before = m > (size_t)kFastMinutes ? in.minutes[m - 1 - kFastMinutes].close : in.reference;
      return before > 0 ? (q.last - before) * 100.0 / before * 100.0 : 0;
    }
    case 4:
    case 5: {
      descending = kind == 4;
      double bid = 0, ask = 0;
      for (int k = 0; k < 5; ++k) {
        bid += q.bidVolume[k];
        ask += q.askVolume[k];
      }
      // Volumes of 300 bid and 100 asked give 50 %, written as 5000; an empty book gives 0.
      return bid + ask > 0 ? (bid - ask) * 100.0 / (bid + ask) * 100.0 : 0;
    }
    case 6: return q.last > 0 ? (q.high - q.low) * 100.0 / ref * 100.0 : 0;
    case 7: {
      const uint32_t fiveDay = market.FiveDayVolume(i);
      // Shares are turned into lots first: 500,000 shares against a five-day figure of 4000 give
      // 125.
      return fiveDay > 0 ? (double)q.volume / 100.0 / fiveDay * 100.0 : 0;
    }
    default: return q.amount / 100.0;
  }
}

}  // namespace

Bytes CompositeRanking(const Market& market, const Reader& r) {
  Writer w(24);
  w.raw(0, r.data(), std::min(kHead, r.size()));
  w.grow(24);
  // Fields beyond the end of a short request count as 0; without kinds the answer is just the
  // head.
  const uint16_t option = r.size() >= 10 ? r.u16(8) : 0;
  const size_t n = r.size() >= 24 ? std::min<size_t>(r.u16(22), 100) : 0;
  const uint16_t kinds = (r.size() >= 26 ? r.u16(24) : 0) & 0x1FF;
  std::vector<size_t> stocks;
  for (size_t i = 0; i < market.Instruments().size(); ++i)
    if (InOption(market.Instruments()[i], option)) stocks.push_back(i);
  const size_t count = std::min(n, stocks.size());
  size_t at = 24;
  for (int kind = 0; kind < kKinds; ++kind) {
    if (!(kinds & (1u << kind))) continue;
    std::vector<std::pair<double, size_t>> ranked;
    bool descending = true;
    for (size_t i : stocks) ranked.emplace_back(Value(market, i, kind, descending), i);
    // Ties keep the code order, so the answer is the same for the same market.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
      return descending ? a.first > b.first : a.first < b.first;
    });
    for (size_t k = 0; k < count; ++k) {
      const Instrument& in = market.Instruments()[ranked[k].second];
      w.u16(at, in.type).text(at + 2, in.code, 6).i32(at + 8, in.quote.last > 0 ? in.quote.last : in.reference);
      // The clamp keeps the rounded value within the range of an i32.
      w.i32(at + 12, (int32_t)std::lround(std::clamp(ranked[k].first, -2e9, 2e9)));
      w.grow(at + 16);
      at += 16;
    }
  }
  w.u16(16, kinds).u16(18, (uint16_t)count).u16(22, kFastMinutes);
  return w.take();
}

}  // namespace qsim
