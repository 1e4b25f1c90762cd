// The big trades of a stock exchange's market: the 0x0901 answer (the head back, a 128-byte
// state block, the count at 144 and 24-byte records from 148: minute, code, price, lots,
// deals) and the big-order push of the trades that came after it (type and key 0x0A01,
// u16 count at 16, 20-byte records from 18: code, two spare bytes, minute, price, shares).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// What a client asked of the big trades: the market (its type without the kind bits, -1
// none), the least size in lots and, per instrument, the trades it has been sent.
struct MassWatch {
  int market = -1;
  uint32_t leastLots = kBigTradeLots;
  std::map<size_t, uint64_t> sent;
};

// The kept trades of the request's market (its u16 at 156) of at least the request's lower
// bound (i16 at 20, hundreds of lots; below 4 taken as 4), oldest first; the client's watch
// is set to push what comes after them.
Bytes MassAnswer(const Market& market, const Reader& request, MassWatch& watch);
// The big trades of the watched market since the last answer or push; none when the client
// asked nothing or nothing came.
void MassPushes(const Market& market, MassWatch& watch, std::vector<Bytes>& out);

}  // namespace qsim
