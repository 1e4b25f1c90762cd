// Packed dates and times of CKqTools. Dates of any year a CTime holds are made as they
// are; every conversion that fails gives its failure value and never throws.
#include "KqTools.h"
#include "sysbench_internal.h"

namespace {

// The failure value 0 lies below 1900, so MakeFromParts turns it into CTime(0).
int CurrentLocalYear() {
  struct tm t;
  if (!sysbench::LocalParts(CTime::GetCurrentTime(), &t)) return 0;
  return t.tm_year + 1900;
}

// Parts of a positive value read as YYYYMMDD (leading part >= limit) or MMDDHHMM.
struct DateParts {
  long year, month, day, hour, minute;
};

// The leading four digits tell the two forms apart, since MMDD is at most 1231 and stays below
// either limit in use. 20240315 leads with 2024 and is a date; 3151430 leads with 315 and means 15
// March, 14:30, of the current year.
template <class V>
DateParts SplitValue(V v, V limit) {
  DateParts p;
  if (v / 10000 >= limit) {
    p.year = (long)(v / 10000);
    p.month = (long)(v / 100 % 100);
    p.day = (long)(v % 100);
    p.hour = 0;
    p.minute = 0;
  } else {
    p.year = CurrentLocalYear();
    p.month = (long)(v / 1000000);
    p.day = (long)(v / 10000 % 100);
    p.hour = (long)(v / 100 % 100);
    p.minute = (long)(v % 100);
  }
  return p;
}

// A bad day or month is replaced by 1, whereas a bad year, hour or minute makes the whole value
// fail with CTime(0).
CTime MakeFromParts(DateParts p) {
  if (p.day < 1 || p.day > 31) p.day = 1;
  if (p.month < 1 || p.month > 12) p.month = 1;
  if (p.year < 1900 || p.hour > 23 || p.minute > 59) return CTime(0);
  CTime t;
  if (!sysbench::MakeLocalTime((int)p.year, (int)p.month, (int)p.day, (int)p.hour, (int)p.minute, 0, &t)) return CTime(0);
  return t;
}

// Tests ranges only, not the length of the month: 20230231 passes.
bool ValidDateParts(long date, int* y, int* m, int* d) {
  *y = (int)(date / 10000);
  *m = (int)(date / 100 % 100);
  *d = (int)(date % 100);
  return *y >= 1900 && *m >= 1 && *m <= 12 && *d >= 1 && *d <= 31;
}

// The same local time of day, days earlier on the calendar.
// false below year 1900, where no valid date lies.
bool StepBackDay(struct tm* t) {
  // Day 0 is allowed here: mktime turns it into the last day of the month before and also
  // refreshes the weekday. The -1 lets it work out daylight saving anew for that day.
  t->tm_mday -= 1;
  t->tm_isdst = -1;
  mktime(t);
  return t->tm_year >= 0;
}

bool IsWeekday(const struct tm& t) { return t.tm_wday >= 1 && t.tm_wday <= 5; }

}  // namespace

CTime CKqTools::LongToDate(long lValue, long lBaseDate) {
  lValue %= 100000000L;
  lBaseDate %= 100000000L;
  // Zero and negative values are a number of weekdays back from lBaseDate. The remainder above
  // keeps the sign and leaves at most eight digits, so the negation cannot overflow.
  if (lValue <= 0) return CompToAbs(-lValue, lBaseDate);
  return MakeFromParts(SplitValue<long>(lValue, 1970));
}

// An unsigned value has no relative form. Zero is split as MMDDHHMM, and the repaired day and
// month make it 1 January of the current year.
CTime CKqTools::LongToDate(unsigned long ulValue, long /*lUnused*/) {
  ulValue %= 100000000UL;
  return MakeFromParts(SplitValue<unsigned long>(ulValue, 1970));
}

CTime CKqTools::CompToAbs(long lCount, long lBaseDate) {
  struct tm t;
  // Without a base date counting starts now and keeps the time of day; with one it starts at
  // midnight of that date.
  if (lBaseDate == 0) {
    if (!sysbench::LocalParts(CTime::GetCurrentTime(), &t)) return CTime(0);
  } else {
    int y, m, d;
    if (!ValidDateParts(lBaseDate, &y, &m, &d)) return CTime(0);
    CTime start;
    if (!sysbench::MakeLocalTime(y, m, d, 0, 0, 0, &start) || !sysbench::LocalParts(start, &t)) return CTime(0);
  }
  if (lCount < 0) lCount = -lCount;
  // A count of zero means the start day itself, or the Friday before if it falls on a weekend.
  if (lCount == 0) {
    while (!IsWeekday(t))
      if (!StepBackDay(&t)) return CTime(0);
  } else {
    // Weekend days are stepped over without being counted: one day back from Monday 20240318
    // passes Sunday and Saturday and ends on 20240315. Holidays are not considered.
    for (long counted = 0; counted < lCount;) {
      if (!StepBackDay(&t)) return CTime(0);
      if (IsWeekday(t)) ++counted;
    }
  }
  t.tm_isdst = -1;
  time_t v = mktime(&t);
  return v == (time_t)-1 ? CTime(0) : CTime((__time64_t)v);
}

// Returns -1 for a malformed date and 0 when the conversion fails.
long CKqTools::GetPreWorkDay(long lDate) {
  int y, m, d;
  if (!ValidDateParts(lDate, &y, &m, &d)) return -1;
  CTime start;
  struct tm t;
  if (!sysbench::MakeLocalTime(y, m, d, 0, 0, 0, &start) || !sysbench::LocalParts(start, &t)) return 0;
  // Sunday goes back two days and Monday three, both to Friday; the other days, Saturday included,
  // go back one.
  int back = t.tm_wday == 0 ? 2 : t.tm_wday == 1 ? 3 : 1;
  for (int i = 0; i < back; ++i)
    if (!StepBackDay(&t)) return 0;
  return (long)(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

long CKqTools::TimeToLong(CTime tm) {
  struct tm t;
  if (!sysbench::LocalParts(tm, &t)) return 0;
  return (long)(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

long CKqTools::GetCurDateToLong() { return TimeToLong(CTime::GetCurrentTime()); }

long CKqTools::GetCurTimeToLong() {
  struct tm t;
  if (!sysbench::LocalParts(CTime::GetCurrentTime(), &t)) return 0;
  // Packed as HHMMSS without leading zeros: 09:05:07 gives 90507. Midnight gives 0, the same as a
  // failure.
  return (long)t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec;
}

CString CKqTools::GetDateString(long lDate, long lTime) {
  DateParts p = SplitValue<long>(lDate % 100000000L, 1900);
  long second = 0;
  // Only a full date takes its time from lTime. With the MMDDHHMM form hour and minute are already
  // in lDate, and lTime merely decides whether they are printed.
  if (lDate % 100000000L / 10000 >= 1900) {
    p.hour = lTime / 10000;
    p.minute = lTime / 100 % 100;
    second = lTime % 100;
  }
  if (p.day < 1 || p.day > 31) p.day = 1;
  if (p.month < 1 || p.month > 12) p.month = 1;
  if (p.hour < 0 || p.hour > 23) p.hour = 1;
  if (p.minute < 0 || p.minute > 59) p.minute = 1;
  if (second < 0 || second > 59) second = 1;
  CString text;
  // Zero means that no time was given, so midnight shows the date alone. 20240315 with 93005 gives
  // 2024年3月15日9时30分5秒.
  if (lTime == 0)
    text.Format("%d年%d月%d日", (int)p.year, (int)p.month, (int)p.day);
  else
    text.Format("%d年%d月%d日%d时%d分%d秒", (int)p.year, (int)p.month, (int)p.day, (int)p.hour, (int)p.minute, (int)second);
  return text;
}
