// CTime/CTimeSpan (seconds since 1970, local time through the C library's time zone) and
// COleDateTime/COleDateTimeSpan (days since 1899-12-30 as a double). The current time
// comes from the process clock, so a manual clock drives both.
#pragma once

#include <ctime>

#include "afx/cstring.h"
#include "win/wintypes.h"

// Holds moments and durations in two forms. CTime and CTimeSpan wrap a 64-bit count of whole
// seconds and carry no status, so their operators are plain integer arithmetic. COleDateTime and
// COleDateTimeSpan pair a double counting days with a status that callers should check, since the
// number can be read whatever the status says. In both families the difference of two moments is a
// span, and a moment plus a span is a moment. The operators at the end move all four types through
// a CArchive.
class CArchive;

typedef int64_t __time64_t;
// The whole part counts days and the fraction is the time of day: 2.75 is 1900-01-01 18:00.
typedef double DATE;

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(__time64_t time) : m_timeSpan(time) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

  // The GetTotal methods divide the whole span, and the others subtract the next larger unit from
  // that. For 93784 seconds the totals are 1 day, 26 hours and 1563 minutes, so the parts are 1
  // day, 26 - 24 = 2 hours, 1563 - 1560 = 3 minutes and 4 seconds. Division truncates toward zero,
  // so the parts of a negative span are zero or negative: -90000 seconds gives -1 day and -1 hour.
  LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return (LONG)(GetTotalSeconds() - GetTotalMinutes() * 60); }
  __time64_t GetTimeSpan() const { return m_timeSpan; }

  // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
  CString Format(LPCSTR pFormat) const;

  CTimeSpan operator+(CTimeSpan span) const { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan span) const { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan span) {
    m_timeSpan += span.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan span) {
    m_timeSpan -= span.m_timeSpan;
    return *this;
  }
  bool operator==(CTimeSpan span) const { return m_timeSpan == span.m_timeSpan; }
  bool operator!=(CTimeSpan span) const { return m_timeSpan != span.m_timeSpan; }
  bool operator<(CTimeSpan span) const { return m_timeSpan < span.m_timeSpan; }
  bool operator>(CTimeSpan span) const { return m_timeSpan > span.m_timeSpan; }
  bool operator<=(CTimeSpan span) const { return m_timeSpan <= span.m_timeSpan; }
  bool operator>=(CTimeSpan span) const { return m_timeSpan >= span.m_timeSpan; }

 private:
  __time64_t m_timeSpan = 0;
};

class CTime {
 public:
  static CTime GetCurrentTime();
  static BOOL IsValidFILETIME(const FILETIME& ft);

  CTime() = default;
  CTime(__time64_t time) : m_time(time) {}
  // Local time; nDST -1 lets the C library decide whether summer time applies.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
  CTime(const SYSTEMTIME& st, int nDST = -1);
  // A FILETIME counts 100-nanosecond units, but m_time holds whole seconds, so the fraction of a
  // second is lost.
  CTime(const FILETIME& ft, int nDST = -1);

  CTime& operator=(__time64_t time) {
    m_time = time;
    return *this;
  }

  struct tm* GetGmtTm(struct tm* ptm) const;
  struct tm* GetLocalTm(struct tm* ptm) const;
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;
  __time64_t GetTime() const { return m_time; }

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday

  // strftime codes with the Windows meanings: %c, %x and %X in the C locale's
  // "%m/%d/%y %H:%M:%S" forms, '#' removes leading zeros (%#d, %#m, %#H ...).
  CString Format(LPCSTR pFormat) const;
  CString FormatGmt(LPCSTR pFormat) const;

  // A span is a fixed number of seconds: adding one day adds 86400, so the local hour can shift
  // when summer time starts or ends in between.
  CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
  CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
  // An integer converts to CTime as readily as to CTimeSpan, so "time - 60" is ambiguous and the
  // operand has to be given its type; "time + 60" compiles, since only a span can be added.
  CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  bool operator==(CTime time) const { return m_time == time.m_time; }
  bool operator!=(CTime time) const { return m_time != time.m_time; }
  bool operator<(CTime time) const { return m_time < time.m_time; }
  bool operator>(CTime time) const { return m_time > time.m_time; }
  bool operator<=(CTime time) const { return m_time <= time.m_time; }
  bool operator>=(CTime time) const { return m_time >= time.m_time; }

 private:
  __time64_t m_time = 0;
};

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}
  COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

  void SetStatus(DateTimeSpanStatus status) { m_status = status; }
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

  double GetTotalDays() const { return m_span; }
  // The totals are not rounded: a span of 1.5 days gives 36.0 hours and 2160.0 minutes.
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
  LONG GetDays() const;
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;
  // Hands out the number without the status, so a null or invalid span converts like a valid one;
  // check GetStatus first.
  operator double() const { return m_span; }

  CString Format(LPCSTR pFormat) const;

  COleDateTimeSpan operator+(const COleDateTimeSpan& s) const { return Combine(m_span + s.m_span, s); }
  COleDateTimeSpan operator-(const COleDateTimeSpan& s) const { return Combine(m_span - s.m_span, s); }
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& s) { return *this = *this + s; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& s) { return *this = *this - s; }
  COleDateTimeSpan operator-() const { return Combine(-m_span, *this); }
  // Equality includes the status but the ordering operators compare m_span alone, so a null span
  // of 0 differs from a valid span of 0 although neither is less than the other.
  bool operator==(const COleDateTimeSpan& s) const { return m_status == s.m_status && m_span == s.m_span; }
  bool operator!=(const COleDateTimeSpan& s) const { return !(*this == s); }
  bool operator<(const COleDateTimeSpan& s) const { return m_span < s.m_span; }
  bool operator>(const COleDateTimeSpan& s) const { return m_span > s.m_span; }
  bool operator<=(const COleDateTimeSpan& s) const { return m_span <= s.m_span; }
  bool operator>=(const COleDateTimeSpan& s) const { return m_span >= s.m_span; }

  double m_span = 0;
  DateTimeSpanStatus m_status = valid;

 private:
  // The result starts out valid and takes a worse status from either operand, with null winning
  // over invalid: valid with invalid gives invalid, invalid with null gives null. The number is
  // computed in every case.
  COleDateTimeSpan Combine(double span, const COleDateTimeSpan& other) const {
    COleDateTimeSpan r(span);
    if (m_status != valid || other.m_status != valid)
      r.m_status = (m_status == null || other.m_status == null) ? null : invalid;
    return r;
  }
};

#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LANG_USER_DEFAULT 0x0400
#define AFX_OLE_DATETIME_ERROR (-1)

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  static COleDateTime GetCurrentTime();

  COleDateTime() = default;
  // The argument type chooses the unit: a double is days since 1899-12-30, a __time64_t is seconds
  // since 1970. A plain int fits both equally and does not compile without a cast. No range is
  // checked here and the status stays valid.
  COleDateTime(DATE dtSrc) : m_dt(dtSrc) {}
  COleDateTime(__time64_t timeSrc);
  COleDateTime(const SYSTEMTIME& systimeSrc);
  COleDateTime(const FILETIME& filetimeSrc);
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  COleDateTime(WORD wDosDate, WORD wDosTime);

  COleDateTime& operator=(DATE dtSrc);
  COleDateTime& operator=(__time64_t timeSrc);
  COleDateTime& operator=(const SYSTEMTIME& systimeSrc);
  COleDateTime& operator=(const FILETIME& filetimeSrc);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  BOOL GetAsSystemTime(SYSTEMTIME& sysTime) const;
  // Local time in seconds since 1970 (FALSE before 1970 or when not valid).
  BOOL GetAsTime(__time64_t& timeDest) const;

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = January 1st

  // 0 when the value is valid; otherwise the status becomes invalid and 1 is returned.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  // 1899-12-30 is day zero, so the result is just the fraction of a day: 18:00:00 gives 0.75.
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  // Reads "YYYY-MM-DD hh:mm:ss", "YYYY/MM/DD", "YYYY-MM-DD", "YYYY.MM.DD", "hh:mm[:ss]"
  // and a date followed by a time. FALSE (and status invalid) for anything else.
  BOOL ParseDateTime(LPCSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

  // The locale form "YYYY/M/D H:MM:SS"; the time is left out at midnight and the date on
  // 1899-12-30 (or as VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY ask).
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
  // A literal 0 matches this overload as well as the one taking flags, so call Format() or cast
  // the argument.
  CString Format(LPCSTR lpszFormat) const;

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
  COleDateTimeSpan operator-(const COleDateTime& date) const;

  bool operator==(const COleDateTime& date) const { return m_status == date.m_status && m_dt == date.m_dt; }
  bool operator!=(const COleDateTime& date) const { return !(*this == date); }
  bool operator<(const COleDateTime& date) const;
  bool operator>(const COleDateTime& date) const { return date < *this; }
  // Defined by negating operator<, as is >=, so both hold whenever neither value is less than the
  // other.
  bool operator<=(const COleDateTime& date) const { return !(date < *this); }
  bool operator>=(const COleDateTime& date) const { return !(*this < date); }
  operator DATE() const { return m_dt; }

  // Public and independent of m_status: writing the number directly leaves the old status in
  // place.
  DATE m_dt = 0;
  DateTimeStatus m_status = valid;
};

// Values must be read back in the order and with the types they were stored; each operator returns
// the archive so that calls can be chained.
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& rtime);
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& rspan);
CArchive& operator<<(CArchive& ar, COleDateTime dateSrc);
CArchive& operator>>(CArchive& ar, COleDateTime& dateSrc);
CArchive& operator<<(CArchive& ar, COleDateTimeSpan spanSrc);
CArchive& operator>>(CArchive& ar, COleDateTimeSpan& spanSrc);
