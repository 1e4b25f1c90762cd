// Dates as YYYYMMDD numbers and the trading calendar: every weekday is a trading day.
#pragma once

#include <cstdint>

namespace qsim {

int64_t DaysFromDate(int32_t yyyymmdd);
int32_t DateFromDays(int64_t days);
int32_t AddDays(int32_t yyyymmdd, int n);
bool IsTradingDay(int32_t yyyymmdd);
int32_t NextTradingDay(int32_t yyyymmdd);  // strictly after
int32_t PrevTradingDay(int32_t yyyymmdd);  // strictly before
int32_t TradingDayOnOrAfter(int32_t yyyymmdd);

// Minutes of the trading day: 9:30-11:30 and 13:00-15:00, 240 in all.
constexpr int kDayMinutes = 240;
constexpr int kDaySeconds = kDayMinutes * 60;
// Clock minute (after midnight) at the end of trading minute m (0-based): 9:31 for 0.
int ClockMinuteEnd(int m);
// Trading seconds elapsed at a clock time of the exchange's day (seconds after midnight).
int SessionSecondAt(int secondsOfDay);

}  // namespace qsim
