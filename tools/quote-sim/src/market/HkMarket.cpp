#include "market/HkMarket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "market/Market.h"

namespace qsim {

namespace {

// Upper bounds (HKD) and their steps.
constexpr struct {
  double upTo;
  int32_t step;  // 1/1000 HKD
} kSteps[] = {{0.25, 1}, {0.5, 5}, {2, 10}, {5, 25}, {30, 50}, {50, 100}, {100, 250}, {200, 500}, {1000, 1000},
              {9995, 2500}};

}  // namespace

int32_t HkStep(int32_t price) {
  const double hkd = price / (double)kPriceUnit;
  for (const auto& s : kSteps)
    if (hkd <= s.upTo) return s.step;
  return 2500;
}

int32_t HkSnap(int32_t p) {
  const int32_t step = HkStep(p);
  return std::max(step, p / step * step);
}

uint32_t HkVolume(const Instrument& in, uint64_t& rng) {
  const uint32_t lot = in.hk.lot > 0 ? (uint32_t)in.hk.lot : 100;
  return (uint32_t)(1 + Uniform(rng) * 12) * lot;
}

char HkTradeType(const Instrument& in, uint64_t& rng) {
  if (in.tickSerial == 0) return 'P';  // the opening auction's trade
  const double u = Uniform(rng);
  return u < 0.9 ? 'A' : u < 0.95 ? 'D' : 'M';
}

void Market::BuildHkMarket() {
  MarketInfo mi{hk::kMarket, "模拟港股", {}, {{hk::kStock, "港股", kPriceUnit, hk::kDecimals},
                                              {hk::kWarrant, "窝轮", kPriceUnit, hk::kDecimals}}};
  // Kinds list their members in order: the stocks, then the warrants.
  for (uint16_t kind : {hk::kStock, hk::kWarrant}) {
    for (const hk::Listing& l : hk::kListings) {
      if (l.type != kind) continue;
      Instrument in;
      in.type = l.type;
      in.code = l.code;
      in.name = l.name;
      in.exchange = (int)m_markets.size();
      in.sector = -1;
      in.hk.lot = l.lot;
      mi.members.push_back(m_instruments.size());
      m_instruments.push_back(in);
      m_basePrice.push_back(l.base);
    }
  }
  m_markets.push_back(mi);
}

void HkAfterTrade(Instrument& in, bool buyer, uint64_t& rng) {
  HkState& h = in.hk;
  const int32_t last = in.quote.last;
  const int32_t step = HkStep(last);
  // A buyer took the ask, which stays at the price; a seller hit the bid.
  h.ask = buyer ? last : last + step;
  h.bid = buyer ? last - HkStep(last - 1) : last;
  if (h.bid <= 0) h.bid = 0;
  in.quote.bid[0] = h.bid;
  in.quote.ask[0] = h.ask;
  const uint32_t lot = h.lot > 0 ? (uint32_t)h.lot : 100;
  for (int k = 0; k < 5; ++k) {
    h.bidOrders[k] = (uint16_t)(1 + Uniform(rng) * 20);
    h.askOrders[k] = (uint16_t)(1 + Uniform(rng) * 20);
    h.bidQueue[k] = (uint32_t)(h.bidOrders[k] * (1 + Uniform(rng) * 8)) * lot;
    h.askQueue[k] = (uint32_t)(h.askOrders[k] * (1 + Uniform(rng) * 8)) * lot;
  }
  if (h.iep == 0) {
    // The opening auction settles at the first trade.
    h.iep = last;
    h.iev = in.quote.volume;
  }
  // A third of the trades move the broker queue: one to three brokers a level, two
  // levels a side.
  if (!h.brokers.empty() && Uniform(rng) > 0.34) return;
  h.brokers.clear();
  constexpr size_t kBrokerCount = sizeof(hk::kBrokers) / sizeof(hk::kBrokers[0]);
  for (int16_t side : {(int16_t)1, (int16_t)0}) {
    for (int16_t level = 0; level < 2; ++level) {
      const int n = 1 + (int)(Uniform(rng) * 3);
      for (int k = 0; k < n; ++k) {
        const hk::Broker& b = hk::kBrokers[(size_t)(Uniform(rng) * kBrokerCount) % kBrokerCount];
        const int seat = b.first + (int)(Uniform(rng) * (b.last - b.first + 1));
        HkBrokerSlot slot{};
        char text[16];
        std::snprintf(text, sizeof text, "%04d", std::min(seat, 9999));
        std::memcpy(slot.number, text, 4);
        slot.side = side;
        slot.level = level;
        h.brokers.push_back(slot);
      }
    }
  }
  ++h.brokerVersion;
}

}  // namespace qsim
