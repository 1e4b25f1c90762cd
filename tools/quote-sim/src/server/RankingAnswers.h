// The composite ranking answer (0x0205): the top stocks of nine rankings at once.
#pragma once

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// The 36-byte request: the market option at 8 (a market type; one whose kind is 0 stands for
// the exchange's stocks, 0 for every stock), n at 22, the kinds wanted at 24 (bits 0x1 …
// 0x100). The answer: the request's head, the kinds answered at 16, n at 18, the minutes of
// the fast rankings at 22 (5), then for each kind in bit order n 16-byte entries (the
// stock's market type and code, i32 last price at 8, i32 value at 12), fewer when the market
// has fewer stocks. The values: the change (0x1 rise, 0x2 fall) in 1/1000 %, the change over
// the last five minutes (0x4, 0x8) and the order ratio (0x10 top, 0x20 bottom) in 1/100 %,
// the amplitude (0x40) in 1/100 %, the volume ratio (0x80) in 1/100, the amount (0x100) in
// hundreds of yuan.
Bytes CompositeRanking(const Market& market, const Reader& request);

constexpr int kFastMinutes = 5;

}  // namespace qsim
