// The index answers: the minute trends of an index with its lead, breadth, long/short and
// buy/sell values (0x0702 to 0x0706), and the index fields of its real-time record.
#pragma once

#include <cstdint>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// 1 for the request types answered here.
bool IsIndexTrendRequest(uint16_t type);
// The answer to a 28-byte index trend request: the request's head, the reference at 16,
// the day's high and low at 20 and 24, the point count (i16) at 96 and the points from 100,
// one per elapsed minute, in the layout of the request's type. An unknown code gets the
// head and no points.
Bytes IndexTrend(const Market& market, const Reader& request);
// The index fields of a real-time record beginning at record: lead (i16) at 74, stocks
// rising and falling (i16) at 76 and 78, the advance-decline line (i32) at 92.
void WriteIndexBreadth(Writer& w, size_t record, const Instrument& in);

}  // namespace qsim
