// The answers of the finance summary beside a chart: a stock's price limits of today
// (0x0207) and its trading summary (0x0606).
#pragma once

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

// 0x0207: the request's head, then the upper and lower limits as f32 price units at 28
// and 32 (36 bytes; zero for an unknown code).
Bytes LimitPrices(const Market& market, const Reader& request);
// 0x0606: the request's head, then i32 whole minutes of the session so far at 16, u32 volume
// (shares) at 20, f32 amount at 24, i32 last price at 28, i32 trades of today at 32, the
// averages of the last 10, 20 and 50 day closes at 36, 40, 44, the high and low of the last
// 22 days at 48 and 52 and of the last 250 at 56 and 60 (today's bar among them once it
// traded); 68 bytes, zero after the head for an unknown code.
Bytes TradingSummary(const Market& market, const Reader& request);

// 0x0802: the request's head, then the stock's reports over its history as i16 count at 16
// and 160-byte records from 20 (i32 report date, then the 39 figures as f32, figure k at
// 4 × k): a half-year and a year-end report for each of the years before today's, and the
// reports of this year already published. No reports for an index or an unknown code.
Bytes FinanceHistory(const Market& market, const Reader& request);
// How many years the history reaches back before today's year.
constexpr int kFinanceYears = 6;

// The days the month and the year reach back over.
constexpr size_t kMonthDays = 22;
constexpr size_t kYearDays = 250;

}  // namespace qsim
