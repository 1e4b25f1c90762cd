// The answers of the one-stock detail tables: today's order-book snapshots of a stock
// (0x0602) and an index's minute records of today (0x0605).
#pragma once

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// 0x0602. The date form (0xFFF0 at 16, the date at 32: 0 for today) answers every kept
// snapshot of today, one per trade, and an earlier date with that date and no records;
// the right-hand form (count 2 at 16) the newest n (the i16 at 30; all for n below 1),
// skipping the newest k (the i16 at 28). Head, 0 at 16, the date at 20 (0 for today), i32
// count at 24, 96-byte snapshots from 28.
Bytes OrderBookSnapshots(const Market& market, const Reader& request);
// 0x0607 (Hong Kong) and 0x0608 (futures), the order book beside a chart: the newest n
// trades (the i16 at 30; all for n below 1), skipping the newest k (the i16 at 28), each with
// the book after it. Head, the date 0 at 20, i16 count at 24, from 28 84-byte Hong Kong
// records (time, lot, total, price, reference, best bid and ask, five bid and five ask
// volumes in shares) or 58-byte futures records (time, total, price, reference, open
// interest, best bid, its lots, best ask, its lots, the day's first open interest, the
// positions opened and closed by side).
Bytes SideOrderBooks(const Market& market, const Reader& request);
// 0x0605: head, i16 count at 16, from 20 one 16-byte record per minute from the day's
// first: value, the day's volume so far (lots for an index), its amount so far (hundreds of
// yuan), rising and falling stocks.
Bytes IndexMinutes(const Market& market, const Reader& request);

}  // namespace qsim
