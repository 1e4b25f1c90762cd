// What the simulator's request targets share: a small generated market (20 stocks on the
// test day), made once.
#pragma once

#include "market/Market.h"

namespace simfuzz {

inline const qsim::Settings& SmallSettings() {
  static const qsim::Settings settings = [] {
    qsim::Settings s;
    s.stocks = 20;
    return s;
  }();
  return settings;
}

inline const qsim::Market& SmallMarket() {
  static const qsim::Market market(SmallSettings(), 20240603);
  return market;
}

}  // namespace simfuzz
