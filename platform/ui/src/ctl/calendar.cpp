// Calendar arithmetic for the date controls: proleptic Gregorian day numbers, week days,
// valid dates, steps by days and months.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "datetime_internal.h"
#include "win/winbase.h"

namespace kr::ui::ctl::dt {

// Converts dates to a count of days and back, so that stepping, comparing and finding the week day
// become integer arithmetic. DayNumber and FromDayNumber are inverses, and the other date
// functions build on them. Functions that return a SYSTEMTIME pass it through Tidy, which keeps
// the week day in step with the date.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : d[(m - 1) % 12];
}
// Days since 1970-01-01 of a proleptic Gregorian date.
long DayNumber(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last: January 1970 belongs to 1969.
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  // Days since 1 March; the 153 / 5 slope yields the 31 and 30 day months, so 1 January is day
  // 306.
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
void FromDayNumber(long z, SYSTEMTIME& st) {
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  // Takes out the leap days gathered so far in the 400-year era, leaving 365-day years to divide
  // by.
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  int d = (int)(doy - (153 * mp + 2) / 5 + 1);
  int m = (int)(mp < 10 ? mp + 3 : mp - 9);
  st.wYear = (WORD)(yoe + era * 400 + (m <= 2));
  st.wMonth = (WORD)m;
  st.wDay = (WORD)d;
}
long DayNumber(const SYSTEMTIME& st) { return DayNumber(st.wYear, st.wMonth, st.wDay); }
// Adding 11 keeps a negative remainder positive: day -1 gives 10 % 7 = 3, a Wednesday.
int WeekDay(long day) { return (int)(((day % 7) + 11) % 7); }  // 0 = Sunday; 1970-01-01 was a Thursday

bool ValidDate(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysIn(st.wYear, st.wMonth);
}
bool Valid(const SYSTEMTIME& st) { return ValidDate(st) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60; }
// Seconds since 1970, for comparing; milliseconds are left out, so times within one second are
// equal.
long long Key(const SYSTEMTIME& st) {
  return (long long)DayNumber(st) * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
}
long long DateKey(const SYSTEMTIME& st) { return (long long)DayNumber(st) * 86400; }
// The day of the week filled in and the milliseconds cleared, as the controls hand dates out.
SYSTEMTIME Tidy(SYSTEMTIME st) {
  st.wDayOfWeek = (WORD)WeekDay(DayNumber(st));
  st.wMilliseconds = 0;
  return st;
}
SYSTEMTIME DateOnly(SYSTEMTIME st) {
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
  return Tidy(st);
}
SYSTEMTIME AddDays(SYSTEMTIME st, long days) {
  FromDayNumber(DayNumber(st) + days, st);
  return Tidy(st);
}
// The day is cut to the new month's length: 31 January 2023 plus one month is 28 February.
SYSTEMTIME AddMonths(SYSTEMTIME st, int months) {
  int idx = st.wYear * 12 + (st.wMonth - 1) + months;
  st.wYear = (WORD)(idx / 12);
  st.wMonth = (WORD)(idx % 12 + 1);
  st.wDay = (WORD)std::min<int>(st.wDay, DaysIn(st.wYear, st.wMonth));
  return Tidy(st);
}

// Returns the font that was selected before, for the caller to select back into dc.
HFONT MeasureFont(HDC dc, HFONT f) { return (HFONT)SelectObject(dc, ControlFont(f)); }


}  // namespace kr::ui::ctl::dt
