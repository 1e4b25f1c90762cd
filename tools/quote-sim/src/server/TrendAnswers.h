// The trend page's answers: buy and sell force per minute (0x0303), day trends of today or
// of a closed day (0x0304, and 0x0309 for the indexes' pages), the tick chart (0x0305).
#pragma once

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

class Responder;

// Per minute so far: the summed five bid volumes and the summed five ask volumes.
Bytes BuySellForce(const Market& market, const Reader& request);
// The day of the request's int32 at 28: 0 today, -k the k-th trading day before, else a
// date. A day the market does not hold is answered with no points.
Bytes DayTrend(const Market& market, const Responder& quotes, const Reader& request);
// Today's kept trades: time (the minute of the day), price, the day's volume after it.
Bytes TickChart(const Market& market, const Responder& quotes, const Reader& request);

// The equal-weighted change of an exchange's stocks at the end of each minute of a closed
// day (day index into the index's days) or of today (day -1), in 1/10000.
std::vector<float> UnweightedOffsets(const Market& market, size_t index, int day);

}  // namespace qsim
