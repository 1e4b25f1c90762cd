/*
 * Turns YYYYMMDD numbers into day counts and back, so that stepping a date or finding its weekday
 * is plain integer arithmetic. The trading-day searches build on this, and the last two functions
 * map trading minutes and seconds to clock time across the lunch break.
 */
#include "market/Calendar.h"

namespace qsim {

// Civil-date arithmetic on the proleptic Gregorian calendar, days counted from 1970-01-01.
int64_t DaysFromDate(int32_t d) {
  int64_t y = d / 10000, m = d / 100 % 100, day = d % 100;
  // Years start in March here, so a leap day falls at the year's end: 20240229 counts as year
  // 2023, day 365, and gives 19782.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int32_t DateFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  return (int32_t)(y * 10000 + m * 100 + d);
}

int32_t AddDays(int32_t d, int n) { return DateFromDays(DaysFromDate(d) + n); }

bool IsTradingDay(int32_t d) {
  // Adding 7 keeps the remainder of dates before 1970 from going negative; 0 is Sunday, 6
  // Saturday.
  const int64_t wd = ((DaysFromDate(d) % 7) + 7 + 4) % 7;  // 1970-01-01 was a Thursday
  return wd >= 1 && wd <= 5;
}

int32_t NextTradingDay(int32_t d) {
  do d = AddDays(d, 1);
  while (!IsTradingDay(d));
  return d;
}

int32_t PrevTradingDay(int32_t d) {
  do d = AddDays(d, -1);
  while (!IsTradingDay(d));
  return d;
}

int32_t TradingDayOnOrAfter(int32_t d) { return IsTradingDay(d) ? d : NextTradingDay(d); }

int ClockMinuteEnd(int m) { return m < 120 ? 9 * 60 + 30 + m + 1 : 13 * 60 + (m - 120) + 1; }

int SessionSecondAt(int s) {
  const int a0 = (9 * 60 + 30) * 60, a1 = (11 * 60 + 30) * 60, b0 = 13 * 3600, b1 = 15 * 3600;
  if (s <= a0) return 0;
  if (s <= a1) return s - a0;
  // The lunch break holds at 7200.
  if (s <= b0) return a1 - a0;
  if (s <= b1) return (a1 - a0) + (s - b0);
  return kDaySeconds;
}

}  // namespace qsim
