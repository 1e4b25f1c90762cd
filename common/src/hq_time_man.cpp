// Date and time conversions of CHQTimeMan. Where a part is out of range the result is
// the failure value of the operation; nothing is thrown.
#include "HQTimeMan.h"

#include <cstdlib>

#include "sysbench_internal.h"

namespace {
bool LocalOf(CTime t, struct tm* out) { return sysbench::LocalParts(t, out); }
}  // namespace

// 1970 itself is excluded; the accepted years run from 1971 to 2038.
int CHQTimeMan::YearIsAvail(int year) { return (year > 1970 && year <= 2038) ? 1 : 0; }
int CHQTimeMan::GetYear(long date) { return (int)(date / 10000); }
// Dates are decimal yyyymmdd: 20240315 % 10000 leaves 315, and 315 / 100 is 3.
int CHQTimeMan::GetMonth(long date) { return (int)(date % 10000 / 100); }
int CHQTimeMan::GetDay(long date) { return (int)(date % 10000 % 100); }

int CHQTimeMan::IsLeapyear(long year) {
  // Accepts a full yyyymmdd date as well as a year: 20240229 is reduced to 2024.
  if (year > 9999) year /= 10000;
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

// month0 counts from 0, so 1 is February. It is unsigned, so a negative month turns into a large
// number and takes the 30-day fallback.
int CHQTimeMan::GetDaynumOfMon(long year, unsigned month0) {
  if (month0 > 11) return 30;
  if (month0 == 1) return 28 + IsLeapyear(year);
  if (month0 == 3 || month0 == 5 || month0 == 8 || month0 == 10) return 30;
  return 31;
}

long CHQTimeMan::GetMondayOfMon(long year, long month0, int nWeek) {
  if (year < 1900 || month0 < 0 || month0 > 11) return 0;
  CTime first;
  struct tm t;
  if (!sysbench::MakeLocalTime((int)year, (int)month0 + 1, 1, 0, 0, 0, &first) || !LocalOf(first, &t)) return 0;
  int d = t.tm_wday + 1;  // 1 = Sunday
  // Whole calendar days, so a change of summer time on the way cannot shift the date.
  t.tm_mday += (9 - d) % 7 + nWeek * 7;
  t.tm_isdst = -1;
  mktime(&t);
  return (long)(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

// time is decimal hhmmss, so 93005 becomes 09:30:05. A date up to and including 19710101 or a
// negative time is left out of the text, and without either the text is empty.
CString CHQTimeMan::TransTime(long date, long time) {
  CString text;
  if (date > 19710101) text.Format("%04d年%02d月%02d日", (int)(date / 10000), (int)(date / 100 % 100), (int)(date % 100));
  if (time >= 0) text.AppendFormat("%02d:%02d:%02d", (int)(time / 10000), (int)(time / 100 % 100), (int)(time % 100));
  return text;
}

CString CHQTimeMan::TransTime(CTime t) { return t.Format("%H:%M:%S"); }

// Puts the time on today's local date. Missing parts count as 0, so "9:30" means 09:30:00; a part
// out of range gives CTime(0).
CTime CHQTimeMan::TransTime(CString text) {
  int c1 = text.Find(':');
  int c2 = c1 < 0 ? -1 : text.Find(':', c1 + 1);
  int hour = atoi(c1 < 0 ? (LPCSTR)text : (LPCSTR)text.Left(c1));
  int minute = c1 < 0 ? 0 : atoi(c2 < 0 ? text.Mid(c1 + 1) : text.Mid(c1 + 1, c2 - c1 - 1));
  int second = c2 < 0 ? 0 : atoi(text.Mid(c2 + 1));
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return CTime(0);
  struct tm now;
  if (!LocalOf(CTime::GetCurrentTime(), &now)) return CTime(0);
  CTime result;
  if (!sysbench::MakeLocalTime(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, hour, minute, second, &result))
    return CTime(0);
  return result;
}

long CHQTimeMan::TransDate(CTime t) {
  struct tm parts;
  if (!LocalOf(t, &parts)) return 0;
  return (long)(parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

CTime CHQTimeMan::TransDate(long date) {
  if (!DateIsLegality(date)) return CTime(0);
  CTime t;
  if (!sysbench::MakeLocalTime(GetYear(date), GetMonth(date), GetDay(date), 0, 0, 0, &t)) return CTime(0);
  return t;
}

// The year and month are tested before GetDaynumOfMon is asked. Today passes because its midnight
// is not after the current time, while tomorrow fails; TransDate refuses future dates for this
// reason.
int CHQTimeMan::DateIsLegality(long date) {
  int y = GetYear(date), m = GetMonth(date), d = GetDay(date);
  if (y < 1971 || y > 2038 || m < 1 || m > 12 || d < 1 || d > GetDaynumOfMon(y, (unsigned)(m - 1))) return 0;
  CTime midnight;
  if (!sysbench::MakeLocalTime(y, m, d, 0, 0, 0, &midnight)) return 0;
  return midnight <= CTime::GetCurrentTime() ? 1 : 0;
}

int CHQTimeMan::DataInDateslice(CTime t, CTime begin, CTime end) { return (begin <= t && t <= end) ? 1 : 0; }

// Compares the local time of day in whole minutes, ignoring dates and seconds, so the end minute
// counts in full. From 22:00 to 02:00 the bounds are 1320 and 120: 23:30 (1410) is inside, 12:00
// (720) is not.
int CHQTimeMan::TimeInTimeslice(CTime t, CTime begin, CTime end) {
  struct tm pt, pb, pe;
  if (!LocalOf(t, &pt) || !LocalOf(begin, &pb) || !LocalOf(end, &pe)) return 0;
  const int mt = pt.tm_hour * 60 + pt.tm_min;
  const int mb = pb.tm_hour * 60 + pb.tm_min;
  const int me = pe.tm_hour * 60 + pe.tm_min;
  if (mb < me) return (mb <= mt && mt <= me) ? 1 : 0;
  // Past midnight (or round the clock when begin equals end): midnight itself included.
  return (mt >= mb || mt <= me) ? 1 : 0;
}

// Returns the quarter counted from 0, so 0 is a match for 31 March; test for -1 to find other
// days.
int CHQTimeMan::IsQuarterLastDay(CTime t) {
  struct tm p;
  if (!LocalOf(t, &p)) return -1;
  const int m = p.tm_mon + 1, d = p.tm_mday;
  if (m == 3 && d == 31) return 0;
  if (m == 6 && d == 30) return 1;
  if (m == 9 && d == 30) return 2;
  if (m == 12 && d == 31) return 3;
  return -1;
}

long CHQTimeMan::SetCurrentYear(long date) { return (long)GetCurrentYear() * 10000 + date % 10000; }

int CHQTimeMan::GetCurrentYear() {
  struct tm p;
  if (!LocalOf(CTime::GetCurrentTime(), &p)) return 0;
  return p.tm_year + 1900;
}

// Drops the last four digits and puts the current year before the rest: 3150930 gives 315, that is
// 15 March of this year.
long CHQTimeMan::TransVxStockDayDate(long value) { return (long)GetCurrentYear() * 10000 + value / 10000; }
