/*
 * Checks the CTime and COleDateTime families: conversions, field access, formatting, parsing and
 * arithmetic. The tests share a fixture that switches the process to a fixed UTC+8 zone and
 * afterwards restores the old zone and removes the test clock, so local results do not depend on
 * the machine. CTime counts seconds since 1970, while COleDateTime stores days since 30 December
 * 1899 as a double, and many checks convert one moment between these and the Windows formats.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "afx.h"
#include "kr/clock.h"

namespace {

// China Standard Time without daylight saving; a POSIX rule, so no zone database is needed.
class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadTz_ = old != nullptr;
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    if (hadTz_) oldTz_ = old;
    // POSIX writes the offset as hours to add to local time to reach UTC, so -8 means eight hours
    // ahead. The C library takes up the new value at the tzset call.
    setenv("TZ", "CST-8", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    // A test may have installed a clock that is one of its own locals, so the pointer must not
    // outlive that test.
    kr::SetProcessClock(nullptr);
  }
  // Tells an unset TZ from an empty one, since the two are restored differently.
  bool hadTz_ = false;
  std::string oldTz_;
};

// 2026-01-01 09:30:15 in UTC+8.
constexpr __time64_t kNewYear = 1767231015;

// FILETIME counts 100-nanosecond steps since 1601. The constant is the number of seconds from then
// to 1970, and the result is split into low and high 32-bit halves.
FILETIME FileTimeOf(__time64_t t) {
  ULONGLONG v = (ULONGLONG)(t + 11644473600LL) * 10000000ULL;
  return FILETIME{(DWORD)v, (DWORD)(v >> 32)};
}

}  // namespace

using CTimeTest = LocalZone;
using COleDateTimeTest = LocalZone;

TEST_F(CTimeTest, CurrentTimeFollowsTheManualClock) {
  // The wall time is given in microseconds, set to the last one of the second, so rounding instead
  // of truncating would show 16 seconds and not 15.
  kr::ManualClock clock(1000, kNewYear * 1000000LL + 999999);
  kr::SetProcessClock(&clock);
  EXPECT_EQ(CTime::GetCurrentTime().GetTime(), kNewYear);
  clock.Advance(60 * 1000);
  CTime now = CTime::GetCurrentTime();
  EXPECT_EQ(now.GetTime(), kNewYear + 60);
  EXPECT_EQ(now.GetMinute(), 31);
  COleDateTime ole = COleDateTime::GetCurrentTime();
  EXPECT_EQ(ole.GetHour(), 9);
  EXPECT_EQ(ole.GetMinute(), 31);
  EXPECT_EQ(ole.GetSecond(), 15);
}

TEST_F(CTimeTest, LocalFieldsAndConversions) {
  CTime t(2026, 1, 1, 9, 30, 15);
  EXPECT_EQ(t.GetTime(), kNewYear);
  EXPECT_EQ(t.GetYear(), 2026);
  EXPECT_EQ(t.GetMonth(), 1);
  EXPECT_EQ(t.GetDay(), 1);
  EXPECT_EQ(t.GetHour(), 9);
  EXPECT_EQ(t.GetMinute(), 30);
  EXPECT_EQ(t.GetSecond(), 15);
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday; 1 is Sunday

  SYSTEMTIME st{};
  ASSERT_TRUE(t.GetAsSystemTime(st));
  EXPECT_EQ(st.wHour, 9);
  // SYSTEMTIME numbers Sunday as 0 and CTime numbers it as 1, so Thursday is 4 here and 5 above.
  EXPECT_EQ(st.wDayOfWeek, 4);
  EXPECT_EQ(CTime(st).GetTime(), kNewYear);
  EXPECT_EQ(CTime(FileTimeOf(kNewYear)).GetTime(), kNewYear);  // FILETIME counts UTC
  // DOS date and time: 2026-01-01 09:30:14 (two-second steps).
  WORD dosDate = (WORD)(((2026 - 1980) << 9) | (1 << 5) | 1);
  // Hours start at bit 11, minutes at bit 5, and the low bits hold seconds divided by two: 7
  // stands for 14, one second before kNewYear.
  WORD dosTime = (WORD)((9 << 11) | (30 << 5) | 7);
  EXPECT_EQ(CTime(dosDate, dosTime).GetTime(), kNewYear - 1);

  bool thrown = false;
  try {
    CTime bad(2026, 13, 1, 0, 0, 0);
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST_F(CTimeTest, FormatCodes) {
  // Month, day and hour have one digit, so the table shows the zero padding and how '#' removes
  // it. The day of the year is 31 + 28 + 5 = 64.
  CTime t(2026, 3, 5, 7, 8, 9);
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"%Y-%m-%d %H:%M:%S", "2026-03-05 07:08:09"},
      {"%Y年%m月%d日", "2026年03月05日"},
      {"%#m/%#d %#H:%M", "3/5 7:08"},
      {"%c", "03/05/26 07:08:09"},
      {"%x|%X", "03/05/26|07:08:09"},
      {"%A %a %B %b", "Thursday Thu March Mar"},
      {"%j %y %p %I", "064 26 AM 07"},
      {"100%%", "100%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(t.Format(c.format), c.expected);
  }
  // 07:08 in UTC+8 is 23:08 of the previous day in UTC.
  EXPECT_EQ(t.FormatGmt("%H"), "23");
}

TEST_F(CTimeTest, SpansAndArithmetic) {
  CTimeSpan span(1, 2, 3, 4);
  // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784. GetHours gives the part left after whole days, 2, while
  // GetTotalHours counts the day as well, 26.
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  EXPECT_EQ(span.GetTotalHours(), 26);
  EXPECT_EQ(span.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
  CTime a(2026, 1, 1, 0, 0, 0);
  CTime b = a + span;
  EXPECT_EQ(b.Format("%Y-%m-%d %H:%M:%S"), "2026-01-02 02:03:04");
  EXPECT_EQ(b - a, span);
  EXPECT_TRUE(a < b);
  b -= CTimeSpan(1, 0, 0, 0);
  EXPECT_EQ(b.GetDay(), 1);
}

TEST_F(COleDateTimeTest, DaysSince1899) {
  struct Case {
    int y, mo, d, h, mi, s;
    // The whole part counts days and the fraction is the time of day, with the sign covering both.
    // 29 December 1899 at 06:00 is day -1 plus a quarter day, stored as -1.25 and not -0.75.
    double dt;
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},
      {1899, 12, 30, 12, 0, 0, 0.5},
      {1899, 12, 29, 6, 0, 0, -1.25},  // the time stays a positive fraction before the epoch
      {1900, 1, 1, 0, 0, 0, 2.0},
      {2026, 1, 1, 12, 0, 0, 46023.5},
      {100, 1, 1, 0, 0, 0, -657434.0},
      {9999, 12, 31, 0, 0, 0, 2958465.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(t.m_dt, c.dt);
    // Converts the other way too, so the fields must come back from the stored number alone.
    COleDateTime back(c.dt);
    EXPECT_EQ(back.GetYear(), c.y);
    EXPECT_EQ(back.GetMonth(), c.mo);
    EXPECT_EQ(back.GetDay(), c.d);
    EXPECT_EQ(back.GetHour(), c.h);
    EXPECT_EQ(back.GetMinute(), c.mi);
    EXPECT_EQ(back.GetSecond(), c.s);
  }
  COleDateTime t(2026, 1, 1, 0, 0, 0);
  EXPECT_EQ(t.GetDayOfWeek(), 5);
  EXPECT_EQ(COleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
  // Just under a second rounds up.
  COleDateTime nearly(46023.0 + 59.9999 / 86400.0);
  // The 59.9999 seconds round to 60, which must carry into the minute instead of showing as second
  // 60.
  EXPECT_EQ(nearly.GetMinute(), 1);
  EXPECT_EQ(nearly.GetSecond(), 0);
}

TEST_F(COleDateTimeTest, InvalidDates) {
  COleDateTime t;
  // SetDate returns 0 on success and 1 for a date that does not exist, such as 29 February in a
  // common year. A later valid SetDate clears the invalid status.
  EXPECT_EQ(t.SetDate(2025, 2, 29), 1);
  EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(t.GetYear(), AFX_OLE_DATETIME_ERROR);
  EXPECT_EQ(t.SetDate(2024, 2, 29), 0);
  EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(COleDateTime(2026, 1, 1, 24, 0, 0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(99, 1, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
  // The value lies beyond 2958465, the day number of 31 December 9999, so the getters report the
  // error value.
  EXPECT_EQ(COleDateTime(3e6).GetYear(), AFX_OLE_DATETIME_ERROR);
}

TEST_F(COleDateTimeTest, ParseDateTime) {
  struct Case {
    const char* text;
    bool ok;
    const char* formatted;
  };
  const Case cases[] = {
      {"2026-01-02 03:04:05", true, "2026-01-02 03:04:05"},
      {"2026/01/02", true, "2026-01-02 00:00:00"},
      {" 2026-1-2 ", true, "2026-01-02 00:00:00"},
      {"2026.12.31 23:59", true, "2026-12-31 23:59:00"},
      {"12:30:45", true, "1899-12-30 12:30:45"},
      {"", false, nullptr},
      {"abc", false, nullptr},
      {"2026-13-01", false, nullptr},
      {"2026-02-30", false, nullptr},
      {"2026-01-02 25:00", false, nullptr},
      {"2026-01-02 junk", false, nullptr},
      {"2026-01/02", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts from a valid date, so a failed parse has to mark the object invalid and a successful
    // one has to replace the value. Text holding a time alone lands on day zero, 30 December 1899.
    COleDateTime t(46000.0);
    EXPECT_EQ(t.ParseDateTime(c.text) != FALSE, c.ok);
    if (c.ok) {
      EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
      EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), c.formatted);
    } else {
      EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    }
  }
  COleDateTime t;
  ASSERT_TRUE(t.ParseDateTime("2026-01-02 03:04:05", VAR_DATEVALUEONLY));
  EXPECT_EQ(t.GetHour(), 0);
}

TEST_F(COleDateTimeTest, FormatAndArithmetic) {
  COleDateTime t(2026, 1, 2, 3, 4, 5);
  // The default format does not pad month, day or hour. It leaves out the time at midnight and the
  // date on day zero, so 0.75 prints as "18:00:00".
  EXPECT_EQ(t.Format(), "2026/1/2 3:04:05");
  EXPECT_EQ(t.Format(VAR_DATEVALUEONLY), "2026/1/2");
  EXPECT_EQ(COleDateTime(2026, 1, 2, 0, 0, 0).Format(), "2026/1/2");
  EXPECT_EQ(COleDateTime(0.75).Format(), "18:00:00");
  COleDateTime bad;
  bad.SetStatus(COleDateTime::null);
  EXPECT_EQ(bad.Format("%Y"), "");

  COleDateTimeSpan span(1, 12, 0, 0);
  // One day and twelve hours is 36 hours, which moves 03:04:05 on the 2nd to 15:04:05 on the 3rd.
  EXPECT_EQ((t + span).Format("%Y-%m-%d %H:%M:%S"), "2026-01-03 15:04:05");
  EXPECT_EQ(((t + span) - t).GetTotalHours(), 36.0);
  // Across the epoch, where the stored value changes its sign convention.
  COleDateTime epoch(1899, 12, 30, 0, 0, 0);
  COleDateTime before = epoch - COleDateTimeSpan(0, 18, 0, 0);
  EXPECT_DOUBLE_EQ(before.m_dt, -1.25);
  EXPECT_TRUE(before < epoch);
  // Subtracting the stored numbers directly would give 1.25 days, or 30 hours. The negative value
  // must first be put on a continuous scale to give 18.
  EXPECT_DOUBLE_EQ((epoch - before).GetTotalHours(), 18.0);

  // One twenty-fourth of a day has no exact binary form, so truncating instead of rounding could
  // read it as 0 hours and 59 minutes.
  COleDateTimeSpan hour(0, 1, 0, 0);
  EXPECT_EQ(hour.GetHours(), 1);
  EXPECT_EQ(hour.GetMinutes(), 0);
  EXPECT_EQ(COleDateTimeSpan(2, 3, 4, 5).Format("%D %H:%M:%S"), "2 03:04:05");

  EXPECT_EQ(COleDateTime(FileTimeOf(kNewYear)).Format("%H:%M:%S"), "09:30:15");
  __time64_t back = 0;
  ASSERT_TRUE(COleDateTime(kNewYear).GetAsTime(back));
  EXPECT_EQ(back, kNewYear);
}
