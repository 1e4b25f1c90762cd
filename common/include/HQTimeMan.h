// Conversions between packed dates (YYYYMMDD) and times (HHMMSS), CTime values and
// display texts. Nothing here throws: a conversion that cannot be made returns its
// failure value (CTime 0, 0 or -1 as noted).
#pragma once

#include <afx.h>

class CHQTimeMan {
 public:
  CHQTimeMan() {}
  CHQTimeMan(const CHQTimeMan&) {}
  CHQTimeMan& operator=(const CHQTimeMan&) { return *this; }
  virtual ~CHQTimeMan() {}

  static int YearIsAvail(int year);
  static int GetYear(long date);
  static int GetMonth(long date);
  static int GetDay(long date);
  static int IsLeapyear(long year);
  static int GetDaynumOfMon(long year, unsigned month0);
  // YYYYMMDD of the Monday of week nWeek (0: the first Monday) of the month; 0 when the
  // year is below 1900 or month0 above 11.
  static long GetMondayOfMon(long year, long month0, int nWeek);
  static CString TransTime(long date, long time);
  static CString TransTime(CTime t);
  // Today at "h:m:s"; CTime 0 for parts out of range.
  static CTime TransTime(CString text);
  static long TransDate(CTime t);
  static CTime TransDate(long date);
  static int DateIsLegality(long date);
  static int DataInDateslice(CTime t, CTime begin, CTime end);
  // Hours and minutes only. A slice whose begin is not before its end runs past
  // midnight and includes 00:00.
  static int TimeInTimeslice(CTime t, CTime begin, CTime end);
  static int IsQuarterLastDay(CTime t);
  static long SetCurrentYear(long date);
  static int GetCurrentYear();
  static long TransVxStockDayDate(long value);
};
