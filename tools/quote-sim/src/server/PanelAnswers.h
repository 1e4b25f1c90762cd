// What the panel beside a chart reads of the simulator: the latest ticks (0x0603), the
// cumulative trade count of every record, the status marks of a stock with the file that
// explains them, and an index record's stock count.
#pragma once

#include <cstdint>
#include <string>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// The cumulative trade count of tick k of the instrument's kept ticks.
uint32_t TickTradeCount(const Instrument& in, size_t k);
// One 24-byte tick record at the offset: tick k of the instrument's kept ticks.
void WriteTick(Writer& w, size_t at, const Instrument& in, size_t k);
// The fields of a quote record the panel adds: the trade count at other-data 16 and the
// status word at other-data 20 (entry offsets 24 and 28); for an index the stock count at
// 28 and 58 of its body and the amount in hundreds of yuan. body is the offset of the
// market's record, members the count of stocks of the index's exchange.
void WritePanelFields(Writer& w, size_t entry, size_t body, const Instrument& in, size_t instrument, size_t members);
// The four status characters of the instrument at that position of the market.
std::string StatusMarks(const Instrument& in, size_t instrument);
// The answer to 0x0603: the request's head, an i32 count at 16 and the latest n ticks from
// 20, n being the request's i16 at 28 (all kept ticks for n below 1).
Bytes LatestTicks(const Reader& request, const Market& market, int instrument);
// The status file the title strip explains marks from, in GBK.
std::string StatusFile();
// The 0x0505 answer for the status file when the request names it; false otherwise.
bool StatusFileAnswer(const Reader& request, Bytes& out);

}  // namespace qsim
