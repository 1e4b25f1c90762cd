// What the simulator's Hong Kong instruments keep beyond a stock: prices on the exchange's
// step table, queues with their order counts, the auction's equilibrium price and volume,
// the broker queue of each side, and each trade's type character.
#pragma once

#include <cstdint>
#include <vector>

#include "market/HkListing.h"

namespace qsim {

struct Instrument;

inline bool IsHkType(uint16_t type) { return (type & 0xF000) == 0x2000; }

struct HkBrokerSlot {
  char number[4];
  int16_t side;   // 1 buy, 0 sell
  int16_t level;  // spreads from the best price
};

struct HkState {
  int32_t lot = 0;
  int32_t bid = 0, ask = 0;  // on the step table
  uint32_t bidQueue[5] = {}, askQueue[5] = {};  // shares
  uint16_t bidOrders[5] = {}, askOrders[5] = {};
  int32_t iep = 0;
  uint32_t iev = 0;
  std::vector<HkBrokerSlot> brokers;  // buy side first, by level
  uint64_t brokerVersion = 0;         // grows with every change of the broker queue
};

// The step of the exchange's table at a price (units of 1/1000 HKD); warrants trade in
// steps of their own table, the same here.
int32_t HkStep(int32_t price);
// The price on the step table at or below p.
int32_t HkSnap(int32_t p);
// A trade's volume in whole lots.
uint32_t HkVolume(const Instrument& in, uint64_t& rng);
// The book, queues, auction figures and broker queue after a trade at the quote's last price.
void HkAfterTrade(Instrument& in, bool buyer, uint64_t& rng);
// The type character of a trade: 'P' for the opening auction's, else mostly automatched.
char HkTradeType(const Instrument& in, uint64_t& rng);

}  // namespace qsim
