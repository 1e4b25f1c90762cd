/*
 * Checks conversions between packed decimal dates, calendar times and texts, together with
 * work-day stepping, calendar rules and time slices. A manual clock replaces the process clock
 * during a test, so results that borrow the current year, day or time of day do not depend on when
 * the test runs. Expected times are built in local time, as the clock's own setting is.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "HQTimeMan.h"
#include "KqTools.h"
#include "kr/clock.h"

namespace {

CTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return CTime(y, mo, d, h, mi, s); }

// Dates are computed against a manual clock standing at 2013-06-20 14:30:45 local time.
class Dates : public testing::Test {
 protected:
  void SetUp() override {
    clock_.SetUnixMicros(Local(2013, 6, 20, 14, 30, 45).GetTime() * 1000000LL);
    kr::SetProcessClock(&clock_);
  }
  // The process clock points at a member of this fixture, so it must be detached before the
  // fixture is destroyed.
  void TearDown() override { kr::SetProcessClock(nullptr); }
  kr::ManualClock clock_;
};

TEST_F(Dates, LongToDate) {
  // A positive value is a packed date or a month-day-hour-minute stamp; zero or a negative value
  // steps over weekdays from the base. From Monday 20130415, -5 passes the 12th, 11th, 10th and
  // 9th and lands on the 8th. An impossible day or month in a date becomes 1, but an impossible
  // hour, minute or base gives time 0.
  struct Case {
    long value, base;
    CTime expected;
  } cases[] = {
      {20130415, 0, Local(2013, 4, 15)},
      {4150930, 0, Local(2013, 4, 15, 9, 30)},         // minute stamp: the current year
      {20130432, 0, Local(2013, 4, 1)},                // day out of range
      {20131315, 0, Local(2013, 1, 15)},               // month out of range
      {0, 20130415, Local(2013, 4, 15)},               // a Monday
      {-1, 20130415, Local(2013, 4, 12)},
      {-5, 20130415, Local(2013, 4, 8)},
      {0, 20130414, Local(2013, 4, 12)},               // Sunday back to Friday
      {-1, 20130101, Local(2012, 12, 31)},             // across the year end
      {-2, 20130101, Local(2012, 12, 28)},
      {120130415, 0, Local(2013, 4, 15)},              // last eight digits
      {20400101, 0, Local(2040, 1, 1)},                // past 2038: the real date
      {20991231, 0, Local(2099, 12, 31)},
      {4152430, 0, CTime(0)},                          // hour 24
      {4150960, 0, CTime(0)},                          // minute 60
      {0, 18991231, CTime(0)},                         // base before 1900
      {-1, 20131301, CTime(0)},                        // bad base month
  };
  for (const Case& c : cases)
    EXPECT_EQ(CKqTools::LongToDate(c.value, c.base).GetTime(), c.expected.GetTime()) << c.value << " " << c.base;
  EXPECT_EQ(CKqTools::LongToDate(20130415UL, 0L).GetTime(), Local(2013, 4, 15).GetTime());
  EXPECT_EQ(CKqTools::LongToDate(4150930UL, 0L).GetTime(), Local(2013, 4, 15, 9, 30).GetTime());
  // Weekdays before now keep the time of day.
  EXPECT_EQ(CKqTools::CompToAbs(1, 0).GetTime(), Local(2013, 6, 19, 14, 30, 45).GetTime());
  // From Thursday the 20th, four weekdays back are the 19th, 18th, 17th and, across the weekend,
  // the 14th. The sign does not set the direction, as 1 above also goes back. With a base date the
  // result is midnight.
  EXPECT_EQ(CKqTools::CompToAbs(-4, 20130620).GetTime(), Local(2013, 6, 14).GetTime());
}

TEST_F(Dates, PreviousWorkDayAndPackedForms) {
  // Monday, Sunday and Saturday all step back to the same Friday, 20130412. Invalid dates give -1
  // here and are not corrected: day 0 is refused.
  struct Case {
    long date, expected;
  } cases[] = {
      {20130415, 20130412}, {20130414, 20130412}, {20130413, 20130412}, {20130416, 20130415},
      {20130101, 20121231}, {20120102, 20111230}, {20131301, -1},       {18991231, -1},
      {20130400, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CKqTools::GetPreWorkDay(c.date), c.expected) << c.date;

  EXPECT_EQ(CKqTools::TimeToLong(Local(2013, 4, 15, 23, 59)), 20130415);
  EXPECT_EQ(CKqTools::TimeToLong(Local(2013, 4, 15)), 20130415);
  EXPECT_EQ(CKqTools::GetCurDateToLong(), 20130620);
  EXPECT_EQ(CKqTools::GetCurTimeToLong(), 143045);

  EXPECT_STREQ(CKqTools::GetDateString(20130415, 0), "2013年4月15日");
  EXPECT_STREQ(CKqTools::GetDateString(20130415, 93015), "2013年4月15日9时30分15秒");
  // Parts out of range become 1 and do not wrap: 99 seconds would leave 39 as a remainder.
  EXPECT_STREQ(CKqTools::GetDateString(19000101, 256199), "1900年1月1日1时1分1秒");
  // A minute stamp brings its own time and takes the year from the clock, so the second argument
  // does not show in the text.
  EXPECT_STREQ(CKqTools::GetDateString(4150930, 1), "2013年4月15日9时30分0秒");
}

TEST_F(Dates, TimeManCalendar) {
  // Both a bare year and a full packed date are accepted.
  EXPECT_EQ(CHQTimeMan::IsLeapyear(2000), 1);
  EXPECT_EQ(CHQTimeMan::IsLeapyear(20000229), 1);
  EXPECT_EQ(CHQTimeMan::IsLeapyear(1900), 0);
  EXPECT_EQ(CHQTimeMan::IsLeapyear(2013), 0);
  // Months count from 0, so month 1 is February and 11 is December. Month 12 is past the end and
  // gets 30.
  EXPECT_EQ(CHQTimeMan::GetDaynumOfMon(2012, 1), 29);
  EXPECT_EQ(CHQTimeMan::GetDaynumOfMon(2012, 12), 30);
  EXPECT_EQ(CHQTimeMan::GetDaynumOfMon(2013, 8), 30);
  EXPECT_EQ(CHQTimeMan::GetDaynumOfMon(2013, 11), 31);

  // Weeks count from the month's first Monday and may run past its end: December 2013 starts at
  // the 2nd, so week 4 is the 30th and week 5 is 6 January 2014. A year or month out of range
  // gives 0.
  struct Monday {
    long year, month0;
    int week;
    long expected;
  } mondays[] = {
      {2013, 3, 0, 20130401}, {2013, 8, 0, 20130902}, {2013, 8, 1, 20130909},
      {2013, 11, 4, 20131230}, {2013, 11, 5, 20140106}, {2040, 1, 0, 20400206},
      {1899, 0, 0, 0},        {2013, 12, 0, 0},
  };
  for (const Monday& m : mondays) EXPECT_EQ(CHQTimeMan::GetMondayOfMon(m.year, m.month0, m.week), m.expected);

  // A date must exist in the calendar and not lie after the clock's day: 20130620 is today and
  // passes, 20130621 fails. Dates in 1970 are refused as well.
  struct Legal {
    long date;
    int expected;
  } legal[] = {{20130229, 0}, {20120229, 1}, {19700615, 0}, {20390101, 0},
               {20130621, 0}, {20130620, 1}, {20131301, 0}, {20130431, 0}};
  for (const Legal& l : legal) EXPECT_EQ(CHQTimeMan::DateIsLegality(l.date), l.expected) << l.date;
  EXPECT_EQ(CHQTimeMan::TransDate(20120229L).GetTime(), Local(2012, 2, 29).GetTime());
  EXPECT_EQ(CHQTimeMan::TransDate(20130621L).GetTime(), 0);
  EXPECT_EQ(CHQTimeMan::TransDate(Local(2013, 4, 15, 23, 59)), 20130415);

  // The result is the quarter counted from 0, or -1 for other days, so 0 means a match. The time
  // of day plays no part.
  EXPECT_EQ(CHQTimeMan::IsQuarterLastDay(Local(2013, 3, 31, 15)), 0);
  EXPECT_EQ(CHQTimeMan::IsQuarterLastDay(Local(2013, 12, 31)), 3);
  EXPECT_EQ(CHQTimeMan::IsQuarterLastDay(Local(2013, 4, 1)), -1);
  // The month and day stay, and the year comes from the clock.
  EXPECT_EQ(CHQTimeMan::SetCurrentYear(20000415), 20130415);
  EXPECT_EQ(CHQTimeMan::TransVxStockDayDate(4150930), 20130415);
  EXPECT_EQ(CHQTimeMan::YearIsAvail(1970), 0);
  EXPECT_EQ(CHQTimeMan::YearIsAvail(2038), 1);
}

TEST_F(Dates, TimeManTexts) {
  EXPECT_STREQ(CHQTimeMan::TransTime(20130415L, 93015L), "2013年04月15日09:30:15");
  // The date 19710101 is left out of the text, and a time of -1 leaves out the time.
  EXPECT_STREQ(CHQTimeMan::TransTime(19710101L, 0L), "00:00:00");
  EXPECT_STREQ(CHQTimeMan::TransTime(20130415L, -1L), "2013年04月15日");
  EXPECT_STREQ(CHQTimeMan::TransTime(Local(2013, 4, 15, 9, 5, 7)), "09:05:07");
  // A text holding just a time is placed on the clock's day.
  EXPECT_EQ(CHQTimeMan::TransTime(CString("9:30:15")).GetTime(), Local(2013, 6, 20, 9, 30, 15).GetTime());
  for (const char* bad : {"24:00:00", "10:60:00", "10:00:60", "-1:00:00"})
    EXPECT_EQ(CHQTimeMan::TransTime(CString(bad)).GetTime(), 0) << bad;
}

TEST_F(Dates, TimeSlices) {
  auto at = [](int h, int m) { return Local(2013, 6, 20, h, m, 30); };
  // Both ends belong to the slice. An end earlier than the start wraps past midnight, so 21:00 to
  // 2:30 holds 23:15 and 1:00 but not 12:00. Equal ends cover the whole day.
  struct Case {
    int bh, bm, eh, em, th, tm, expected;
  } cases[] = {
      {9, 30, 11, 30, 9, 30, 1},  {9, 30, 11, 30, 11, 30, 1}, {9, 30, 11, 30, 11, 31, 0},
      {21, 0, 2, 30, 23, 15, 1},  {21, 0, 2, 30, 1, 0, 1},    {21, 0, 2, 30, 0, 0, 1},
      {21, 0, 2, 30, 12, 0, 0},   {21, 0, 2, 30, 2, 31, 0},   {21, 0, 0, 0, 0, 0, 1},
      {8, 0, 8, 0, 0, 0, 1},      {8, 0, 8, 0, 17, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CHQTimeMan::TimeInTimeslice(at(c.th, c.tm), at(c.bh, c.bm), at(c.eh, c.em)), c.expected)
        << c.bh << ":" << c.bm << "-" << c.eh << ":" << c.em << " at " << c.th << ":" << c.tm;
  // Time slices ignore the date; date slices compare whole instants.
  EXPECT_EQ(CHQTimeMan::TimeInTimeslice(Local(2001, 1, 1, 10, 0), at(9, 30), Local(2030, 5, 5, 11, 30)), 1);
  EXPECT_EQ(CHQTimeMan::DataInDateslice(at(10, 0), at(9, 0), at(10, 0)), 1);
  // A date slice does not wrap, so a start after its end contains nothing here.
  EXPECT_EQ(CHQTimeMan::DataInDateslice(at(10, 0), at(11, 0), at(9, 0)), 0);
}

}  // namespace
