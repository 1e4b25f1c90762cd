/*
 * Converts between three notions of time: CTime's seconds since 1970 UTC, Windows structures such
 * as FILETIME and SYSTEMTIME, and OLE dates, which count days from 1899-12-30 in local time.
 * Calendar fields become an OLE date in MakeDate and come back through BreakDate, while CTime
 * relies on the C library's local time functions. Sums, differences and ordering of OLE dates
 * first go to a linear scale, because the stored form is not linear before the epoch. Bad input
 * throws in CTime's field constructor but sets an invalid status in COleDateTime. Text output runs
 * through strftime or CString's own formatting.
 */
#include "kr/civil_days.h"
#include <cmath>
#include <cstdio>
#include <string>

#include "afx.h"
#include "afx/time64.h"
#include "kr/clock.h"

namespace {

// That is 134774 days of 86400 seconds: 369 years of 365 days plus 89 leap days.
constexpr LONGLONG kFileTimeToUnix = 11644473600LL;  // seconds from 1601 to 1970
constexpr double kMinDate = -657434.0;               // 0100-01-01
constexpr double kMaxDate = 2958465.0;               // 9999-12-31

using kr::CivilFromDays;
using kr::DaysFromCivil;

// Day numbers count from 1970-01-01, which makes this -25569. Adding it turns an OLE day into a
// civil day number, and subtracting it goes back.
const LONGLONG kOleEpochDays = DaysFromCivil(1899, 12, 30);

// 2000 is a leap year, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, as it indexes the table; MakeDate tests the month before calling.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The OLE date keeps the time of day as a positive fraction even before 1899-12-30
// (-1.25 is 1899-12-29 06:00); arithmetic works on the plain linear value.
double LinearFromDate(DATE dt) {
  if (dt >= 0) return dt;
  // For -1.25, ceil gives day -1 and the fraction is 0.25, so the linear value is -0.75: a quarter
  // day after the start of day -1.
  double day = std::ceil(dt);
  return day + (day - dt);
}
DATE DateFromLinear(double lin) {
  if (lin >= 0) return lin;
  // The inverse step: -0.75 has floor -1 and fraction 0.25, which is stored as -1.25.
  double day = std::floor(lin);
  double frac = lin - day;
  return frac == 0 ? day : day - frac;
}

// Calendar fields as people write them: month, day and dayOfYear start at 1, dayOfWeek at 0 for
// Sunday.
struct Broken {
  int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

bool BreakDate(DATE dt, Broken& b) {
  // Written as a negated range so that NaN fails too. The extra day admits times during
  // 9999-12-31; the year test below rejects a value that reaches year 10000.
  if (!(dt >= kMinDate && dt <= kMaxDate + 1)) return false;
  double dayPart = std::trunc(dt);
  LONGLONG days = (LONGLONG)dayPart;
  // The fraction is a distance after midnight on both sides of the epoch, hence fabs. Rounding to
  // whole seconds hides binary error in values such as 1/24.
  LONGLONG secs = std::llround(std::fabs(dt - dayPart) * 86400.0);
  // Rounding can reach midnight, which belongs to the next day. Adding 1 is right for negative
  // days as well, since the day part is itself linear.
  if (secs >= 86400) {
    secs = 0;
    days += 1;
  }
  LONGLONG civil = days + kOleEpochDays;
  CivilFromDays(civil, b.year, b.month, b.day);
  if (b.year < 100 || b.year > 9999) return false;
  b.hour = (int)(secs / 3600);
  b.minute = (int)(secs / 60 % 60);
  b.second = (int)(secs % 60);
  // For 1899-12-30, civil is -25569 and the remainder is -1, which the next line turns into 6,
  // Saturday.
  LONGLONG wd = (civil + 4) % 7;  // 1970-01-01 was a Thursday
  b.dayOfWeek = (int)(wd < 0 ? wd + 7 : wd);
  b.dayOfYear = (int)(civil - DaysFromCivil(b.year, 1, 1)) + 1;
  return true;
}

// Returns false and leaves out alone when a field is out of range. Before the epoch the time is
// subtracted: 1899-12-29 06:00 is day -1 with fraction 0.25, giving -1.25.
bool MakeDate(int y, int mo, int d, int h, int mi, int s, DATE& out) {
  if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 ||
      mi > 59 || s < 0 || s > 59)
    return false;
  double days = (double)(DaysFromCivil(y, (unsigned)mo, (unsigned)d) - kOleEpochDays);
  double frac = (h * 3600 + mi * 60 + s) / 86400.0;
  out = days >= 0 ? days + frac : days - frac;
  return true;
}

void ToTm(const Broken& b, struct tm& t) {
  t = {};
  t.tm_year = b.year - 1900;
  t.tm_mon = b.month - 1;
  t.tm_mday = b.day;
  t.tm_hour = b.hour;
  t.tm_min = b.minute;
  t.tm_sec = b.second;
  t.tm_wday = b.dayOfWeek;
  t.tm_yday = b.dayOfYear - 1;
  // Lets mktime decide whether daylight saving time applies.
  t.tm_isdst = -1;
}

// Windows strftime codes in terms of the C library's.
std::string TranslateFormat(LPCSTR fmt) {
  std::string out;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    // A lone '%' at the end of the format is dropped.
    if (p[1] == '\0') break;
    bool alt = false;
    // '#' asks for the alternate form. Stepping over it leaves p[1] on the code letter, as in the
    // plain case.
    if (p[1] == '#') {
      alt = true;
      ++p;
      if (p[1] == '\0') break;
    }
    char c = *++p;
    switch (c) {
      // Date and time layouts are spelled out here, so they do not follow the C library's locale
      // layout.
      case 'c': out += alt ? "%A, %B %d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S"; break;
      case 'x': out += alt ? "%A, %B %d, %Y" : "%m/%d/%y"; break;
      case 'X': out += "%H:%M:%S"; break;
      case 'd': case 'H': case 'I': case 'j': case 'm': case 'M': case 'S': case 'U': case 'w': case 'W':
      case 'y': case 'Y':
        // The '-' flag is glibc's way to drop leading zeros: "%#H" becomes "%-H" and prints 9
        // rather than 09.
        out += alt ? "%-" : "%";
        out.push_back(c);
        break;
      // Other codes pass through unchanged, less a '#' if there was one.
      default:
        out.push_back('%');
        out.push_back(c);
    }
  }
  return out;
}

CString FormatTm(LPCSTR pFormat, const struct tm& t) {
  if (pFormat == nullptr || *pFormat == '\0') return CString();
  std::string fmt = TranslateFormat(pFormat);
  if (fmt.empty()) return CString();
  // strftime's 0 is ambiguous (empty result or no room): grow a few times, then give up.
  std::string buf(256, '\0');
  // Six attempts, from 256 bytes up to 262144. A format whose result really is empty uses them all
  // and then returns an empty string.
  for (int i = 0; i < 6; ++i) {
    size_t n = std::strftime(buf.data(), buf.size(), fmt.c_str(), &t);
    if (n > 0) return CString(buf.data(), (int)n);
    buf.resize(buf.size() * 4);
  }
  return CString();
}

// Returns false when the C library cannot express t as local calendar time; callers must then not
// read out.
bool LocalTm(__time64_t t, struct tm& out) {
  time_t tt = (time_t)t;
  return localtime_r(&tt, &out) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + (LONGLONG)24 * lDays))) {}

// Codes that are not listed vanish together with their letter, so "%X5" gives "5". A null format
// gives an empty string.
CString CTimeSpan::Format(LPCSTR pFormat) const {
  CString out;
  if (pFormat == nullptr) return out;
  for (const char* p = pFormat; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    char c = *++p;
    if (c == '\0') break;
    CString part;
    switch (c) {
      case '%': out += '%'; break;
      case 'D': part.Format("%lld", (long long)GetDays()); out += part; break;
      case 'H': part.Format("%02ld", (long)GetHours()); out += part; break;
      case 'M': part.Format("%02ld", (long)GetMinutes()); out += part; break;
      case 'S': part.Format("%02ld", (long)GetSeconds()); out += part; break;
      default: break;
    }
  }
  return out;
}

CTime CTime::GetCurrentTime() {
  int64_t us = kr::ProcessClock().UnixMicros();
  // Rounds down on both sides of 1970: -1 microsecond becomes second -1, where plain division
  // would give 0.
  return CTime((__time64_t)(us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000)));
}

BOOL CTime::IsValidFILETIME(const FILETIME& ft) {
  // FILETIME counts units of 100 nanoseconds, so 10000000 of them make a second.
  ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  LONGLONG secs = (LONGLONG)(v / 10000000ULL) - kFileTimeToUnix;
  return secs >= 0 && secs < 32535215999LL;  // up to the end of year 3000
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  struct tm t = {};
  t.tm_year = nYear - 1900;
  t.tm_mon = nMonth - 1;
  t.tm_mday = nDay;
  t.tm_hour = nHour;
  t.tm_min = nMin;
  t.tm_sec = nSec;
  t.tm_isdst = nDST;
  // Checked before mktime, which would silently carry a value like month 13 into the next year.
  // Day 31 passes for short months, and there mktime does carry: 31 April becomes 1 May.
  if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 || nMin < 0 ||
      nMin > 59 || nSec < 0 || nSec > 59)
    AfxThrowInvalidArgException();
  time_t r = mktime(&t);
  // -1 is mktime's error value but also the last second before 1970 UTC. Depending on the time
  // zone that moment falls in local 1969 or 1970, so those years accept it.
  if (r == (time_t)-1 && !(nYear == 1969 || nYear == 1970)) AfxThrowInvalidArgException();
  m_time = (__time64_t)r;
}

// The date packs years since 1980, month and day into 7, 4 and 5 bits: 0x5821 is 44, 1 and 1, so
// 2024-01-01. Seconds are stored halved and come back even.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : CTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11, (wDosTime >> 5) & 0x3F,
            (wDosTime & 0x1F) * 2, nDST) {}

CTime::CTime(const SYSTEMTIME& st, int nDST) {
  // A year before 1900 gives time 0 instead of an exception; other bad fields still throw in the
  // field constructor. Milliseconds are dropped.
  if (st.wYear < 1900) {
    m_time = 0;
  } else {
    *this = CTime((int)st.wYear, (int)st.wMonth, (int)st.wDay, (int)st.wHour, (int)st.wMinute, (int)st.wSecond, nDST);
  }
}

CTime::CTime(const FILETIME& ft, int nDST) {
  (void)nDST;
  ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  // The count is UTC, as m_time is, so nDST plays no part. A value of 116444736000000000 gives
  // exactly 0.
  m_time = (__time64_t)(v / 10000000ULL) - kFileTimeToUnix;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  time_t tt = (time_t)m_time;
  return gmtime_r(&tt, ptm);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  return LocalTm(m_time, *ptm) ? ptm : nullptr;
}

// Fills st in local time, with Sunday as day 0. On failure st is left untouched.
BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm t;
  if (!LocalTm(m_time, t)) return FALSE;
  st.wYear = (WORD)(t.tm_year + 1900);
  st.wMonth = (WORD)(t.tm_mon + 1);
  st.wDayOfWeek = (WORD)t.tm_wday;
  st.wDay = (WORD)t.tm_mday;
  st.wHour = (WORD)t.tm_hour;
  st.wMinute = (WORD)t.tm_min;
  st.wSecond = (WORD)t.tm_sec;
  st.wMilliseconds = 0;
  return TRUE;
}

int CTime::GetYear() const {
  struct tm t;
  // Year, month, day and day of week return 0 on failure, as 0 is no real value for them. Hour,
  // minute and second return -1, because 0 is a valid reading there.
  return LocalTm(m_time, t) ? t.tm_year + 1900 : 0;
}
int CTime::GetMonth() const {
  struct tm t;
  return LocalTm(m_time, t) ? t.tm_mon + 1 : 0;
}
int CTime::GetDay() const {
  struct tm t;
  return LocalTm(m_time, t) ? t.tm_mday : 0;
}
int CTime::GetHour() const {
  struct tm t;
  return LocalTm(m_time, t) ? t.tm_hour : -1;
}
int CTime::GetMinute() const {
  struct tm t;
  return LocalTm(m_time, t) ? t.tm_min : -1;
}
int CTime::GetSecond() const {
  struct tm t;
  return LocalTm(m_time, t) ? t.tm_sec : -1;
}
int CTime::GetDayOfWeek() const {
  struct tm t;
  // Sunday is 1 here, while struct tm counts it as 0.
  return LocalTm(m_time, t) ? t.tm_wday + 1 : 0;
}

CString CTime::Format(LPCSTR pFormat) const {
  struct tm t;
  if (!LocalTm(m_time, t)) AfxThrowInvalidArgException();
  return FormatTm(pFormat, t);
}

CString CTime::FormatGmt(LPCSTR pFormat) const {
  struct tm t;
  if (GetGmtTm(&t) == nullptr) AfxThrowInvalidArgException();
  return FormatTm(pFormat, t);
}

// ---------------------------------------------------------------------------------------

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
  SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

// Adds up the parts as fractions of a day without range checks: 1 day and 6 hours give 1.25, and
// so do 30 hours.
void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
  m_span = lDays + nHours / 24.0 + nMins / (24.0 * 60) + nSecs / (24.0 * 60 * 60);
  m_status = valid;
}

namespace {
// Whole seconds of a span, rounded so that 1/24 day counts as one hour exactly.
LONGLONG SpanSeconds(double span) { return std::llround(span * 86400.0); }
}  // namespace

// The parts truncate towards zero, so those of a negative span are negative or zero: -1.25 is
// -108000 seconds, giving -1 day and -6 hours.
LONG COleDateTimeSpan::GetDays() const { return (LONG)(SpanSeconds(m_span) / 86400); }
LONG COleDateTimeSpan::GetHours() const { return (LONG)(SpanSeconds(m_span) / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return (LONG)(SpanSeconds(m_span) / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return (LONG)(SpanSeconds(m_span) % 60); }

CString COleDateTimeSpan::Format(LPCSTR pFormat) const {
  if (m_status == null) return CString();
  return CTimeSpan(GetDays(), GetHours(), GetMinutes(), GetSeconds()).Format(pFormat);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(CTime::GetCurrentTime().GetTime()); }

COleDateTime::COleDateTime(__time64_t timeSrc) { *this = timeSrc; }
COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc) { *this = systimeSrc; }
COleDateTime::COleDateTime(const FILETIME& filetimeSrc) { *this = filetimeSrc; }
COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}
// Same packing as in CTime, but an impossible date yields an invalid status instead of an
// exception.
COleDateTime::COleDateTime(WORD wDosDate, WORD wDosTime) {
  SetDateTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11,
              (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2);
}

// Takes the value unchecked and marks it valid; range errors surface later, when BreakDate refuses
// it.
COleDateTime& COleDateTime::operator=(DATE dtSrc) {
  m_dt = dtSrc;
  m_status = valid;
  return *this;
}

COleDateTime& COleDateTime::operator=(__time64_t timeSrc) {
  struct tm t;
  if (!LocalTm(timeSrc, t)) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  // A leap second of 60 is held at 59, since MakeDate would reject it.
  SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec);
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
  SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& ft) {
  // FILETIME counts UTC; the date shows it in local time.
  ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  return *this = (__time64_t)((LONGLONG)(v / 10000000ULL) - kFileTimeToUnix);
}

// Returns 0 on success and 1 on failure, the reverse of a BOOL. A failure resets the value to 0
// and marks the date invalid.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  DATE dt = 0;
  if (!MakeDate(nYear, nMonth, nDay, nHour, nMin, nSec, dt)) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  m_dt = dt;
  m_status = valid;
  return 0;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  Broken b;
  if (m_status != valid || !BreakDate(m_dt, b)) return FALSE;
  st.wYear = (WORD)b.year;
  st.wMonth = (WORD)b.month;
  st.wDayOfWeek = (WORD)b.dayOfWeek;
  st.wDay = (WORD)b.day;
  st.wHour = (WORD)b.hour;
  st.wMinute = (WORD)b.minute;
  st.wSecond = (WORD)b.second;
  st.wMilliseconds = 0;
  return TRUE;
}

BOOL COleDateTime::GetAsTime(__time64_t& timeDest) const {
  Broken b;
  // The order matters: b.year is read after BreakDate has filled b.
  if (m_status != valid || !BreakDate(m_dt, b) || b.year < 1970) return FALSE;
  struct tm t;
  ToTm(b, t);
  // Reads the fields as local time, matching how a __time64_t is turned into a date.
  time_t r = mktime(&t);
  if (r == (time_t)-1) return FALSE;
  timeDest = (__time64_t)r;
  return TRUE;
}

// Serves as the whole body of a getter. expr names the local b, which is filled before it is
// evaluated; a date that is not valid or out of range returns the error value.
#define KR_OLE_PART(expr)                                           \
  Broken b;                                                         \
  if (m_status != valid || !BreakDate(m_dt, b)) return AFX_OLE_DATETIME_ERROR; \
  return (expr);

int COleDateTime::GetYear() const { KR_OLE_PART(b.year) }
int COleDateTime::GetMonth() const { KR_OLE_PART(b.month) }
int COleDateTime::GetDay() const { KR_OLE_PART(b.day) }
int COleDateTime::GetHour() const { KR_OLE_PART(b.hour) }
int COleDateTime::GetMinute() const { KR_OLE_PART(b.minute) }
int COleDateTime::GetSecond() const { KR_OLE_PART(b.second) }
int COleDateTime::GetDayOfWeek() const { KR_OLE_PART(b.dayOfWeek + 1) }
int COleDateTime::GetDayOfYear() const { KR_OLE_PART(b.dayOfYear) }
#undef KR_OLE_PART

namespace {

// A read position in NUL-terminated text. Copying it saves the position, which lets the parsers
// below back out of a failed attempt.
struct Cursor {
  const char* p;
  void SkipSpaces() {
    while (*p == ' ' || *p == '\t') ++p;
  }
  // 1 to maxDigits digits; false when none.
  bool Number(int maxDigits, int& value, int* digits = nullptr) {
    int n = 0;
    value = 0;
    while (*p >= '0' && *p <= '9' && n < maxDigits) {
      value = value * 10 + (*p - '0');
      ++p;
      ++n;
    }
    if (digits != nullptr) *digits = n;
    // A digit left over means the number was too long, so "12345" fails with a limit of 4. The
    // position has moved by then, and callers restore it.
    return n > 0 && !(*p >= '0' && *p <= '9');
  }
};

// Accepts a four-digit year, then month and day with the same separator twice: "2024-1-5" passes,
// "2024-1/5" does not. On failure the cursor and outputs stay as they were, so "12:30" can still
// be tried as a time.
bool ParseDatePart(Cursor& c, int& yOut, int& mOut, int& dOut) {
  Cursor save = c;
  int y = 0, m = 0, d = 0;
  int digits = 0;
  if (!c.Number(4, y, &digits) || digits != 4) {
    c = save;
    return false;
  }
  char sep = *c.p;
  if (sep != '-' && sep != '/' && sep != '.') {
    c = save;
    return false;
  }
  ++c.p;
  if (!c.Number(2, m) || *c.p != sep) {
    c = save;
    return false;
  }
  ++c.p;
  if (!c.Number(2, d)) {
    c = save;
    return false;
  }
  yOut = y;
  mOut = m;
  dOut = d;
  return true;
}

// Seconds are optional: "9:05" gives 9, 5 and 0. Ranges are left to MakeDate, so "25:00" parses
// here and is refused later.
bool ParseTimePart(Cursor& c, int& hOut, int& miOut, int& sOut) {
  Cursor save = c;
  int h = 0, mi = 0, s = 0;
  if (!c.Number(2, h) || *c.p != ':') {
    c = save;
    return false;
  }
  ++c.p;
  if (!c.Number(2, mi)) {
    c = save;
    return false;
  }
  if (*c.p == ':') {
    ++c.p;
    if (!c.Number(2, s)) {
      c = save;
      return false;
    }
  }
  hOut = h;
  miOut = mi;
  sOut = s;
  return true;
}

}  // namespace

BOOL COleDateTime::ParseDateTime(LPCSTR lpszDate, DWORD dwFlags, LCID lcid) {
  (void)lcid;
  if (lpszDate == nullptr) {
    m_dt = 0;
    m_status = invalid;
    return FALSE;
  }
  Cursor c{lpszDate};
  c.SkipSpaces();
  // Defaults to the OLE epoch at midnight, so text with just a time yields a bare fraction:
  // "06:00" becomes 0.25.
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  bool haveDate = ParseDatePart(c, y, mo, d);
  if (haveDate) {
    if (*c.p == 'T') ++c.p;
    c.SkipSpaces();
  }
  bool haveTime = ParseTimePart(c, h, mi, s);
  c.SkipSpaces();
  // Needs at least one part and nothing after it; trailing text makes the whole date invalid.
  if ((!haveDate && !haveTime) || *c.p != '\0') {
    m_dt = 0;
    m_status = invalid;
    return FALSE;
  }
  // Applied before the range check, so "2024-01-05 25:00" is accepted when the date alone is
  // wanted.
  if (dwFlags & VAR_DATEVALUEONLY) h = mi = s = 0;
  if (dwFlags & VAR_TIMEVALUEONLY) {
    y = 1899;
    mo = 12;
    d = 30;
  }
  return SetDateTime(y, mo, d, h, mi, s) == 0;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const {
  (void)lcid;
  if (m_status == null) return CString();
  Broken b;
  if (m_status != valid || !BreakDate(m_dt, b)) return CString("Invalid DateTime");
  // Without flags the value picks the layout: day 1899-12-30 shows the time alone, midnight on
  // other days shows the date alone. A value of 0 meets both tests and prints "0:00:00", as the
  // time is decided first.
  bool timeOnly = (dwFlags & VAR_TIMEVALUEONLY) || (!(dwFlags & VAR_DATEVALUEONLY) && b.year == 1899 && b.month == 12 && b.day == 30);
  bool dateOnly = (dwFlags & VAR_DATEVALUEONLY) || (!timeOnly && b.hour == 0 && b.minute == 0 && b.second == 0);
  CString out;
  if (timeOnly) {
    out.Format("%d:%02d:%02d", b.hour, b.minute, b.second);
  } else if (dateOnly) {
    out.Format("%d/%d/%d", b.year, b.month, b.day);
  } else {
    out.Format("%d/%d/%d %d:%02d:%02d", b.year, b.month, b.day, b.hour, b.minute, b.second);
  }
  return out;
}

CString COleDateTime::Format(LPCSTR lpszFormat) const {
  if (m_status == null) return CString();
  Broken b;
  if (m_status != valid || !BreakDate(m_dt, b)) return CString("Invalid DateTime");
  struct tm t;
  ToTm(b, t);
  return FormatTm(lpszFormat, t);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime r;
  // Null outranks invalid when the operands differ. On success the status is not set here, so a
  // default-constructed COleDateTime has to start out valid.
  if (m_status == null || span.GetStatus() == COleDateTimeSpan::null) {
    r.m_status = null;
  } else if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
    r.m_status = invalid;
  } else {
    // Adding to the stored form would go wrong before the epoch. -1.25 plus half a day is -0.75 +
    // 0.5 = -0.25 on the linear scale, stored as -1.75, which is 18:00 on the same day.
    r.m_dt = DateFromLinear(LinearFromDate(m_dt) + span.m_span);
    if (!(r.m_dt >= kMinDate && r.m_dt <= kMaxDate + 1)) r.m_status = invalid;
  }
  return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
  COleDateTimeSpan neg = -span;
  return *this + neg;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
  COleDateTimeSpan r;
  if (m_status == null || date.m_status == null) {
    r.SetStatus(COleDateTimeSpan::null);
  } else if (m_status != valid || date.m_status != valid) {
    r.SetStatus(COleDateTimeSpan::invalid);
  } else {
    // From -1.25 to 0.25 is 0.25 - (-0.75) = 1 day; subtracting the stored values would give 1.5.
    r.m_span = LinearFromDate(m_dt) - LinearFromDate(date.m_dt);
  }
  return r;
}

bool COleDateTime::operator<(const COleDateTime& date) const {
  // Stored values sort wrongly within a day before the epoch: -1.25 is 06:00 yet smaller than
  // -1.0, which is midnight. The status is not considered.
  return LinearFromDate(m_dt) < LinearFromDate(date.m_dt);
}

// ---------------------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, CTime time) { return ar << (LONGLONG)time.GetTime(); }
CArchive& operator>>(CArchive& ar, CTime& rtime) {
  // Read through the same LONGLONG type the writer uses, so the sizes in the archive agree.
  LONGLONG t = 0;
  ar >> t;
  rtime = CTime((__time64_t)t);
  return ar;
}
CArchive& operator<<(CArchive& ar, CTimeSpan span) { return ar << (LONGLONG)span.GetTimeSpan(); }
CArchive& operator>>(CArchive& ar, CTimeSpan& rspan) {
  LONGLONG t = 0;
  ar >> t;
  rspan = CTimeSpan((__time64_t)t);
  return ar;
}
// Status first, as a fixed 32-bit value, then the day count. The reader below depends on this
// order and these sizes, so changing either breaks stored archives.
CArchive& operator<<(CArchive& ar, COleDateTime dateSrc) { return ar << (int32_t)dateSrc.m_status << dateSrc.m_dt; }
CArchive& operator>>(CArchive& ar, COleDateTime& dateSrc) {
  int32_t status = 0;
  ar >> status >> dateSrc.m_dt;
  dateSrc.m_status = (COleDateTime::DateTimeStatus)status;
  return ar;
}
CArchive& operator<<(CArchive& ar, COleDateTimeSpan spanSrc) {
  return ar << (int32_t)spanSrc.m_status << spanSrc.m_span;
}
// Mirrors the writer above: 32-bit status, then the span.
CArchive& operator>>(CArchive& ar, COleDateTimeSpan& spanSrc) {
  int32_t status = 0;
  ar >> status >> spanSrc.m_span;
  spanSrc.m_status = (COleDateTimeSpan::DateTimeSpanStatus)status;
  return ar;
}

// Follows the usual time() contract, with timer allowed to be null, but takes the time from
// CTime's clock so that both agree.
__time64_t _time64(__time64_t* timer) {
  const __time64_t now = CTime::GetCurrentTime().GetTime();
  if (timer) *timer = now;
  return now;
}
