/*
 * Drives a date-time picker and a month calendar with window messages and simulated input, then
 * checks the date each control holds and the notifications its parent receives. DateTest puts
 * DateParent in place of the parent's window procedure; DateParent logs what it hears in the
 * shared g_notes, and the tests compare that log with the changes a user made. Dates are built by
 * Date() and compared as text from Str(). Simulated input has to be pumped before a result is
 * read, and g_notes is cleared wherever a later step counts its own notifications.
 */
#include <string>
#include <vector>

#include "afx/ctl_datetime.h"
#include "ctl_test_support.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;

namespace {

// One notification, reduced to what the tests compare. The calendar's codes store 0 in flags and
// the first selected day in st; drop-down and close-up leave st zeroed.
struct DateNote {
  UINT code;
  DWORD flags;  // DTN_DATETIMECHANGE: GDT_VALID or GDT_NONE
  SYSTEMTIME st;
};
std::vector<DateNote> g_notes;

// Copies the values out during the call, because the structure behind l belongs to the sender and
// need not outlive the message. Each WM_NOTIFY is answered with 0, including codes that are not
// logged.
LRESULT CALLBACK DateParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY) {
    auto* hdr = (NMHDR*)l;
    if (hdr->code == DTN_DATETIMECHANGE) {
      auto* nm = (NMDATETIMECHANGE*)l;
      g_notes.push_back({hdr->code, nm->dwFlags, nm->st});
    } else if (hdr->code == MCN_SELCHANGE || hdr->code == MCN_SELECT) {
      auto* nm = (NMSELCHANGE*)l;
      g_notes.push_back({hdr->code, 0, nm->stSelStart});
    } else if (hdr->code == DTN_DROPDOWN || hdr->code == DTN_CLOSEUP) {
      g_notes.push_back({hdr->code, 0, {}});
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// Fills the fields without checking them, so impossible values such as Date(2023, 2, 29) or an
// hour of 24 reach the control, which has to refuse them. wDayOfWeek stays 0.
SYSTEMTIME Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  SYSTEMTIME st{};
  st.wYear = (WORD)y;
  st.wMonth = (WORD)m;
  st.wDay = (WORD)d;
  st.wHour = (WORD)hh;
  st.wMinute = (WORD)mm;
  st.wSecond = (WORD)ss;
  return st;
}
// The first ten characters are the date alone, which is what substr(0, 10) relies on elsewhere.
// The weekday and the milliseconds are left out, so they need a check of their own.
std::string Str(const SYSTEMTIME& s) {
  char buf[48];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond);
  return buf;
}

class DateTest : public CtlTest {
 protected:
  void SetUp() override {
    // The base comes first, since the next line already uses parent_. The log is a global that
    // outlives a test, so it is emptied here for each one.
    CtlTest::SetUp();
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)DateParent);
    g_notes.clear();
  }
  void TearDown() override {
    // Put back before the base tears down, so that messages sent during the teardown no longer
    // reach DateParent.
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    CtlTest::TearDown();
  }
  // The text alone does not tell whether a date is set: a cleared picker still yields its last
  // date, and only the result (GDT_VALID or GDT_NONE) shows the difference.
  static std::string Get(HWND dtp, LRESULT* result = nullptr) {
    SYSTEMTIME st{};
    LRESULT r = SendMessageA(dtp, DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
    if (result) *result = r;
    return Str(st);
  }
  static BOOL Set(HWND dtp, SYSTEMTIME st) { return (BOOL)SendMessageA(dtp, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st); }
  // lo goes into element 0 and hi into element 1; flags decide which of the two ends counts.
  static BOOL SetRange(HWND h, UINT msg, DWORD flags, SYSTEMTIME lo, SYSTEMTIME hi) {
    SYSTEMTIME r[2] = {lo, hi};
    return (BOOL)SendMessageA(h, msg, flags, (LPARAM)r);
  }
  static std::string CalSel(HWND cal) {
    SYSTEMTIME st{};
    SendMessageA(cal, MCM_GETCURSEL, 0, (LPARAM)&st);
    return Str(st).substr(0, 10);
  }
  // The client point of a day shown in the calendar, found through its hit test.
  static POINT DayPoint(HWND cal, SYSTEMTIME day) {
    // Scans the client area on a 2-pixel grid, row by row, so the first hit lies at the upper left
    // of the day's cell. The 3 pixels added on return move the point off the cell's edge.
    RECT rc;
    GetClientRect(cal, &rc);
    for (int y = 0; y < rc.bottom; y += 2)
      for (int x = 0; x < rc.right; x += 2) {
        MCHITTESTINFO hi{sizeof hi, {x, y}, 0, {}};
        UINT hit = (UINT)SendMessageA(cal, MCM_HITTEST, 0, (LPARAM)&hi);
        // The mask test ignores the extra bits for days of the previous or next month, so those
        // are found too. The low word must be exactly 1, which turns away codes such as the week
        // number's, whose low word 3 also contains that bit.
        if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && (hit & 0xFFFF) == 1 && hi.st.wYear == day.wYear &&
            hi.st.wMonth == day.wMonth && hi.st.wDay == day.wDay)
          return POINT{x + 3, y + 3};
      }
    // Records a failure without ending the test, so a caller goes on with the point (0, 0).
    ADD_FAILURE() << "day not shown: " << Str(day);
    return POINT{0, 0};
  }
  // Unlike DayPoint this compares the whole hit code, so extra flag bits make a spot count as a
  // miss.
  static POINT HitPoint(HWND cal, UINT want) {
    RECT rc;
    GetClientRect(cal, &rc);
    for (int y = 0; y < rc.bottom; y += 2)
      for (int x = 0; x < rc.right; x += 2) {
        MCHITTESTINFO hi{sizeof hi, {x, y}, 0, {}};
        if ((UINT)SendMessageA(cal, MCM_HITTEST, 0, (LPARAM)&hi) == want) return POINT{x + 1, y + 1};
      }
    ADD_FAILURE() << "nothing hits " << want;
    return POINT{0, 0};
  }
};

TEST_F(DateTest, PickerMessagesAndRanges) {
  HWND dtp = Make(DATETIMEPICK_CLASS, "", 0, 301, 10, 10, 160, 24);
  HWND none = Make(DATETIMEPICK_CLASS, "", DTS_SHOWNONE, 302, 10, 40, 160, 24);
  ASSERT_TRUE(dtp && none);
  // The rows run in order on two live pickers, and each starts from what the rows before it left.
  // Moving or removing one changes what later rows must expect.
  struct Case {
    const char* what;
    HWND h;
    UINT msg;
    WPARAM w;
    SYSTEMTIME a, b;
    LRESULT result;
    const char* after;  // DTM_GETSYSTEMTIME afterwards
    LRESULT getResult;
  } cases[] = {
      {"plain set", dtp, DTM_SETSYSTEMTIME, GDT_VALID, Date(2024, 2, 29, 9, 30, 5), {}, TRUE, "2024-02-29 09:30:05", GDT_VALID},
      {"no such day", dtp, DTM_SETSYSTEMTIME, GDT_VALID, Date(2023, 2, 29), {}, FALSE, "2024-02-29 09:30:05", GDT_VALID},
      {"bad hour", dtp, DTM_SETSYSTEMTIME, GDT_VALID, Date(2023, 2, 1, 24), {}, FALSE, "2024-02-29 09:30:05", GDT_VALID},
      {"none needs the style", dtp, DTM_SETSYSTEMTIME, GDT_NONE, {}, {}, FALSE, "2024-02-29 09:30:05", GDT_VALID},
      {"range clamps the value", dtp, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, Date(2024, 3, 1), Date(2024, 12, 31), TRUE,
       "2024-03-01 00:00:00", GDT_VALID},
      {"outside the range refused", dtp, DTM_SETSYSTEMTIME, GDT_VALID, Date(2025, 1, 1), {}, FALSE,
       "2024-03-01 00:00:00", GDT_VALID},
      {"inside the range", dtp, DTM_SETSYSTEMTIME, GDT_VALID, Date(2024, 12, 31), {}, TRUE, "2024-12-31 00:00:00",
       GDT_VALID},
      {"reversed range refused", dtp, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, Date(2025, 1, 1), Date(2024, 1, 1), FALSE,
       "2024-12-31 00:00:00", GDT_VALID},
      {"max only clamps", dtp, DTM_SETRANGE, GDTR_MAX, {}, Date(2024, 6, 30, 12), TRUE, "2024-06-30 12:00:00", GDT_VALID},
      {"set with show-none", none, DTM_SETSYSTEMTIME, GDT_VALID, Date(2020, 5, 6), {}, TRUE, "2020-05-06 00:00:00",
       GDT_VALID},
      {"cleared", none, DTM_SETSYSTEMTIME, GDT_NONE, {}, {}, TRUE, "2020-05-06 00:00:00", GDT_NONE},
  };
  // A refused message must leave the old value standing. An accepted range may move it: with 1
  // March to 31 December, 29 February 09:30:05 becomes 1 March 00:00:00, taking the limit's time
  // of day as well.
  for (const Case& c : cases) {
    SYSTEMTIME pair[2] = {c.a, c.b};
    EXPECT_EQ(SendMessageA(c.h, c.msg, c.w, (LPARAM)pair), c.result) << c.what;
    LRESULT r = 0;
    EXPECT_EQ(Get(c.h, &r), c.after) << c.what;
    EXPECT_EQ(r, c.getResult) << c.what;
  }
  SYSTEMTIME got[2] = {};
  // The last accepted range gave only a maximum, and that dropped the earlier minimum of 1 March.
  // The refused reversed range left no trace.
  EXPECT_EQ(SendMessageA(dtp, DTM_GETRANGE, 0, (LPARAM)got), GDTR_MAX);
  EXPECT_EQ(Str(got[1]), "2024-06-30 12:00:00");
  SYSTEMTIME st{};
  SendMessageA(dtp, DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
  EXPECT_EQ(st.wDayOfWeek, 0);  // 30 June 2024 was a Sunday
  // Nothing the program sets is announced.
  EXPECT_TRUE(g_notes.empty());
}

TEST_F(DateTest, KeyboardEditsFieldsWithinTheRange) {
  HWND dtp = Make(DATETIMEPICK_CLASS, "", 0, 303, 10, 10, 160, 24);
  Set(dtp, Date(2024, 1, 31, 10, 0, 0));
  SetFocus(dtp);
  Pump();
  // Fields of "yyyy/M/d": year, month, day. A month stepped into February keeps a valid day.
  struct Step {
    UINT key;  // 0: type text instead
    const char* text;
    const char* expect;
  } steps[] = {
      {VK_RIGHT, nullptr, "2024-01-31 10:00:00"}, {VK_UP, nullptr, "2024-02-29 10:00:00"},
      {VK_DOWN, nullptr, "2024-01-29 10:00:00"},  {VK_DOWN, nullptr, "2024-12-29 10:00:00"},  // months turn round
      {VK_RIGHT, nullptr, "2024-12-29 10:00:00"}, {0, "5", "2024-12-05 10:00:00"},
      {0, "17", "2024-12-17 10:00:00"},            {VK_HOME, nullptr, "2024-12-01 10:00:00"},
      {VK_END, nullptr, "2024-12-31 10:00:00"},   {VK_LEFT, nullptr, "2024-12-31 10:00:00"},
      {VK_LEFT, nullptr, "2024-12-31 10:00:00"},  {0, "20", "2024-12-31 10:00:00"},  // a year waits for 4 digits
      {0, "23", "2023-12-31 10:00:00"},           {0, "/2", "2023-02-28 10:00:00"},  // '/' moves to the month
  };
  // Each step continues from the date and the field the previous one left. Typed digits may also
  // span steps: "20" leaves the year alone, and "23" completes it to 2023. Then "/2" turns 31
  // December into 28 February, the last valid day.
  for (const Step& s : steps) {
    if (s.key) ti::PressKey(s.key);
    else ti::Type(s.text);
    Pump();
    EXPECT_EQ(Get(dtp), s.expect) << (s.text ? s.text : "key");
  }
  // Every change came with its notification carrying the new value.
  std::vector<std::string> seen;
  for (auto& n : g_notes) {
    EXPECT_EQ(n.code, DTN_DATETIMECHANGE);
    EXPECT_EQ(n.flags, (DWORD)GDT_VALID);
    seen.push_back(Str(n.st));
  }
  // Ten entries for fourteen steps: moving between fields and the unfinished year add nothing,
  // while "17" adds two, since its first digit already sets day 1.
  std::vector<std::string> want = {"2024-02-29 10:00:00", "2024-01-29 10:00:00", "2024-12-29 10:00:00",
                                   "2024-12-05 10:00:00", "2024-12-01 10:00:00", "2024-12-17 10:00:00",
                                   "2024-12-01 10:00:00", "2024-12-31 10:00:00", "2023-12-31 10:00:00",
                                   "2023-02-28 10:00:00"};
  EXPECT_EQ(seen, want);

  // A change that leaves the range stops at its edge.
  SetRange(dtp, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, Date(2023, 1, 10), Date(2023, 3, 20, 23, 59, 59));
  // The month field is still active after "/2". One month up from 15 March would be 15 April, past
  // the maximum, so the value stops at 20 March 23:59:59.
  Set(dtp, Date(2023, 3, 15));
  g_notes.clear();
  ti::PressKey(VK_UP);  // month
  Pump();
  EXPECT_EQ(Get(dtp), "2023-03-20 23:59:59");
  ti::PressKey(VK_UP);  // already at the edge: no change, no notification
  Pump();
  EXPECT_EQ(Get(dtp), "2023-03-20 23:59:59");
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(Str(g_notes[0].st), "2023-03-20 23:59:59");
}

TEST_F(DateTest, CustomFormatAndTimeWithItsUpDown) {
  HWND dtp = Make(DATETIMEPICK_CLASS, "", DTS_TIMEFORMAT, 304, 10, 10, 160, 24);
  // The time format has an up-down as its first child.
  HWND ud = GetWindow(dtp, GW_CHILD);
  ASSERT_TRUE(ud);
  char cls[32] = {0};
  GetClassNameA(ud, cls, sizeof cls);
  EXPECT_STREQ(cls, "msctls_updown32");
  // 23 hours is the highest value, so a single step up shows the wrap to 0. The day must stay 6
  // May, as no carry goes into the date.
  Set(dtp, Date(2024, 5, 6, 23, 59, 58));
  SetFocus(dtp);
  Pump();
  RECT ur;
  GetClientRect(ud, &ur);
  ti::Click(ti::ClientPoint(ud, ur.right / 2, 2));  // upper arrow: hours turn round to 0
  Pump();
  EXPECT_EQ(Get(dtp), "2024-05-06 00:59:58");
  ti::Click(ti::ClientPoint(ud, ur.right / 2, ur.bottom - 2));
  Pump();
  EXPECT_EQ(Get(dtp), "2024-05-06 23:59:58");

  // Quoted parts of the format are literal text. Typing such a separator ends the current field,
  // so single digits are enough: "3-" gives March. The new format has no seconds field, and the 58
  // set earlier survives.
  ASSERT_TRUE(SendMessageA(dtp, DTM_SETFORMATA, 0, (LPARAM)"yyyy'-'MM'-'dd HH':'mm"));
  ti::Type("2021-3-4 7:5");
  Pump();
  EXPECT_EQ(Get(dtp), "2021-03-04 07:05:58");
}

TEST_F(DateTest, ShowNoneCheckBox) {
  HWND dtp = Make(DATETIMEPICK_CLASS, "", DTS_SHOWNONE, 305, 10, 10, 160, 24);
  Set(dtp, Date(2022, 8, 1));
  ti::Click(ti::ClientPoint(dtp, 9, 12));  // the check box
  Pump();
  LRESULT r = 0;
  Get(dtp, &r);
  EXPECT_EQ(r, GDT_NONE);
  // The Up key must leave no mark: the date read after Space is still 1 August, and only the two
  // changes of the check box are logged.
  ti::PressKey(VK_UP);  // fields do not change while unchecked
  ti::PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(Get(dtp, &r), "2022-08-01 00:00:00");
  EXPECT_EQ(r, GDT_VALID);
  ASSERT_EQ(g_notes.size(), 2u);
  EXPECT_EQ(g_notes[0].flags, (DWORD)GDT_NONE);
  EXPECT_EQ(g_notes[1].flags, (DWORD)GDT_VALID);
}

TEST_F(DateTest, DropDownCalendarPicksADay) {
  HWND dtp = Make(DATETIMEPICK_CLASS, "", 0, 306, 10, 10, 160, 24);
  Set(dtp, Date(2024, 9, 10, 14, 15, 0));
  // The button sits at the right end of the 160-pixel picker, so x = 150 falls on it.
  ti::Click(ti::ClientPoint(dtp, 150, 12));  // the drop-down button
  Pump();
  HWND cal = (HWND)SendMessageA(dtp, DTM_GETMONTHCAL, 0, 0);
  ASSERT_TRUE(cal);
  EXPECT_EQ(CalSel(cal), "2024-09-10");
  POINT p = DayPoint(cal, Date(2024, 9, 21));
  ti::Click(ti::ClientPoint(cal, p.x, p.y));
  Pump();
  EXPECT_EQ(Get(dtp), "2024-09-21 14:15:00");  // the time of day stays
  // Picking a day also closes the calendar: the picker no longer reports one, and the window
  // itself is gone.
  EXPECT_FALSE(SendMessageA(dtp, DTM_GETMONTHCAL, 0, 0));
  EXPECT_FALSE(IsWindow(cal));
  std::vector<UINT> codes;
  for (auto& n : g_notes) codes.push_back(n.code);
  // The change is announced between opening and closing, so the parent learns the new date before
  // it hears DTN_CLOSEUP.
  EXPECT_EQ(codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));

  // Escape closes it without a change.
  g_notes.clear();
  // Simulated keys go to the window with the focus, so the picker needs it before F4 can open the
  // calendar.
  SetFocus(dtp);
  ti::PressKey(VK_F4);
  Pump();
  ASSERT_TRUE(SendMessageA(dtp, DTM_GETMONTHCAL, 0, 0));
  ti::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(SendMessageA(dtp, DTM_GETMONTHCAL, 0, 0));
  EXPECT_EQ(Get(dtp), "2024-09-21 14:15:00");
  // Two entries leave no room for a DTN_DATETIMECHANGE between opening and closing.
  ASSERT_EQ(g_notes.size(), 2u);
  EXPECT_EQ(g_notes[1].code, DTN_CLOSEUP);

  // A click away from it puts it away too; the month buttons inside do not.
  ti::Click(ti::ClientPoint(dtp, 150, 12));
  Pump();
  cal = (HWND)SendMessageA(dtp, DTM_GETMONTHCAL, 0, 0);
  ASSERT_TRUE(cal);
  POINT next = HitPoint(cal, MCHT_TITLEBTNNEXT);
  // Turning the page moves the calendar's own selection from 21 September to 21 October, but the
  // picker takes nothing over. After the click outside it still holds 21 September.
  ti::Click(ti::ClientPoint(cal, next.x, next.y));
  Pump();
  EXPECT_EQ(CalSel(cal), "2024-10-21");
  ti::Click(ti::ClientPoint(parent_, 400, 300));
  Pump();
  EXPECT_FALSE(SendMessageA(dtp, DTM_GETMONTHCAL, 0, 0));
  EXPECT_FALSE(IsWindow(cal));
  EXPECT_EQ(Get(dtp), "2024-09-21 14:15:00");
}

TEST_F(DateTest, DateTimeCtrlWrapper) {
  CWnd parent;
  // Only borrows the fixture's window. Detach at the end gives the handle up again, because a CWnd
  // that still holds one destroys the window in its destructor.
  parent.Attach(parent_);
  CDateTimeCtrl c;
  ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(0, 0, 150, 24), &parent, 307));
  CTime t(2023, 4, 5, 6, 7, 8);
  EXPECT_TRUE(c.SetTime(&t));
  CTime back;
  EXPECT_EQ(c.GetTime(back), (DWORD)GDT_VALID);
  EXPECT_TRUE(back == t);
  CTime lo(2023, 5, 1, 0, 0, 0), hi(2023, 6, 1, 0, 0, 0);
  // The time set above, 5 April, lies before the new minimum, so the control moves it to 1 May,
  // which the next read shows.
  EXPECT_TRUE(c.SetRange(&lo, &hi));
  c.GetTime(back);
  EXPECT_TRUE(back == lo);
  CTime a, b;
  EXPECT_EQ(c.GetRange(&a, &b), (DWORD)(GDTR_MIN | GDTR_MAX));
  EXPECT_TRUE(a == lo && b == hi);
  // The cast picks one overload, as a bare nullptr could fit several. A null time clears the
  // picker, which works here because it was created with DTS_SHOWNONE.
  EXPECT_TRUE(c.SetTime((const CTime*)nullptr));
  EXPECT_EQ(c.GetTime(back), (DWORD)GDT_NONE);
  c.DestroyWindow();
  parent.Detach();
}

TEST_F(DateTest, MonthCalendarMessages) {
  HWND cal = Make(MONTHCAL_CLASS, "", 0, 310, 10, 10, 240, 200);
  SYSTEMTIME today = Date(2024, 9, 10);
  // Pins the control's idea of today, so the result does not depend on the machine's clock.
  SendMessageA(cal, MCM_SETTODAY, 0, (LPARAM)&today);
  struct Case {
    const char* what;
    UINT msg;
    WPARAM w;
    SYSTEMTIME a, b;
    LRESULT result;
    const char* sel;
  } cases[] = {
      {"select", MCM_SETCURSEL, 0, Date(2024, 9, 15), {}, TRUE, "2024-09-15"},
      {"no such day", MCM_SETCURSEL, 0, Date(2024, 9, 31), {}, FALSE, "2024-09-15"},
      {"range clamps", MCM_SETRANGE, GDTR_MIN | GDTR_MAX, Date(2024, 10, 3), Date(2025, 1, 31), TRUE, "2024-10-03"},
      {"before the range", MCM_SETCURSEL, 0, Date(2024, 10, 2), {}, FALSE, "2024-10-03"},
      {"last day of the range", MCM_SETCURSEL, 0, Date(2025, 1, 31), {}, TRUE, "2025-01-31"},
      {"reversed range", MCM_SETRANGE, GDTR_MIN | GDTR_MAX, Date(2025, 1, 31), Date(2024, 1, 1), FALSE, "2025-01-31"},
  };
  // As with the picker, the rows build on each other: the range starting on 3 October pulls the
  // selection up from 15 September, and later days are judged against that range.
  for (const Case& c : cases) {
    SYSTEMTIME pair[2] = {c.a, c.b};
    EXPECT_EQ(SendMessageA(cal, c.msg, c.w, (LPARAM)(c.msg == MCM_SETCURSEL ? &pair[0] : pair)), c.result) << c.what;
    EXPECT_EQ(CalSel(cal), c.sel) << c.what;
  }
  SYSTEMTIME got[2] = {};
  // Both ends are still set, and the lower one is 3 October, so the reversed range changed
  // nothing.
  EXPECT_EQ(SendMessageA(cal, MCM_GETRANGE, 0, (LPARAM)got), GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(Str(got[0]).substr(0, 10), "2024-10-03");
  SYSTEMTIME t{};
  EXPECT_TRUE(SendMessageA(cal, MCM_GETTODAY, 0, (LPARAM)&t));
  EXPECT_EQ(Str(t).substr(0, 10), "2024-09-10");
  // The low word counts days from Monday as 0, so 6 is Sunday. The high word tells whether the day
  // was set apart from the locale's. Setting returns the previous value, hence (6, 0) once more
  // before (0, 1) shows up.
  EXPECT_EQ(SendMessageA(cal, MCM_GETFIRSTDAYOFWEEK, 0, 0), MAKELONG(6, 0));
  EXPECT_EQ(SendMessageA(cal, MCM_SETFIRSTDAYOFWEEK, 0, 0), MAKELONG(6, 0));
  EXPECT_EQ(SendMessageA(cal, MCM_GETFIRSTDAYOFWEEK, 0, 0), MAKELONG(0, 1));
  EXPECT_TRUE(g_notes.empty());
}

TEST_F(DateTest, MonthCalendarMouseAndKeyboard) {
  HWND cal = Make(MONTHCAL_CLASS, "", 0, 311, 10, 10, 240, 200);
  SYSTEMTIME sel = Date(2024, 9, 10);
  SendMessageA(cal, MCM_SETCURSEL, 0, (LPARAM)&sel);
  // 1 September 2024 is a Sunday, the first column: the first row is the week before.
  MCHITTESTINFO first{sizeof first, {}, 0, {}};
  first.pt = DayPoint(cal, Date(2024, 8, 25));
  EXPECT_EQ(SendMessageA(cal, MCM_HITTEST, 0, (LPARAM)&first), (LRESULT)MCHT_CALENDARDATEPREV);
  // Eight pixels up from a point near the top of the first row leaves the day cells and lands on
  // the weekday names.
  MCHITTESTINFO above{sizeof above, {first.pt.x, first.pt.y - 8}, 0, {}};
  EXPECT_EQ(SendMessageA(cal, MCM_HITTEST, 0, (LPARAM)&above), (LRESULT)MCHT_CALENDARDAY);
  POINT p = DayPoint(cal, Date(2024, 9, 1));
  EXPECT_GT(p.y, first.pt.y);
  // Both days are Sundays and share a column; the tolerance equals one step of DayPoint's scan.
  EXPECT_NEAR(p.x, first.pt.x, 2);

  p = DayPoint(cal, Date(2024, 9, 18));
  ti::Click(ti::ClientPoint(cal, p.x, p.y));
  Pump();
  EXPECT_EQ(CalSel(cal), "2024-09-18");
  // A trailing day of the next month selects it and turns the page.
  p = DayPoint(cal, Date(2024, 10, 2));
  ti::Click(ti::ClientPoint(cal, p.x, p.y));
  Pump();
  EXPECT_EQ(CalSel(cal), "2024-10-02");
  p = HitPoint(cal, MCHT_TITLEBTNPREV);
  ti::Click(ti::ClientPoint(cal, p.x, p.y));
  Pump();
  EXPECT_EQ(CalSel(cal), "2024-09-02");
  // Called for its check alone: it fails the test if the day is not on view, and the point is
  // ignored.
  DayPoint(cal, Date(2024, 9, 30));  // September is shown again
  struct Want {
    UINT code;
    const char* day;
  } want[] = {{MCN_SELCHANGE, "2024-09-18"}, {MCN_SELECT, "2024-09-18"}, {MCN_SELCHANGE, "2024-10-02"},
              {MCN_SELECT, "2024-10-02"},    {MCN_SELCHANGE, "2024-09-02"}};
  // A click on a day sends MCN_SELCHANGE and then MCN_SELECT. The title button moves the selection
  // as well, but sends only MCN_SELCHANGE.
  ASSERT_EQ(g_notes.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(g_notes[i].code, want[i].code) << i;
    EXPECT_EQ(Str(g_notes[i].st).substr(0, 10), want[i].day) << i;
  }

  SYSTEMTIME range[2] = {Date(2024, 8, 28), Date(2024, 9, 30)};
  SendMessageA(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, (LPARAM)range);
  struct Key {
    UINT vk;
    const char* sel;
  } keys[] = {{VK_RIGHT, "2024-09-03"}, {VK_DOWN, "2024-09-10"}, {VK_UP, "2024-09-03"},  {VK_END, "2024-09-30"},
              {VK_HOME, "2024-09-01"},  {VK_PRIOR, "2024-08-28"}, {VK_LEFT, "2024-08-28"}, {VK_NEXT, "2024-09-28"},
              {VK_NEXT, "2024-09-28"}};  // October lies outside the range
  SetFocus(cal);
  // Starts from 2 September. Page Up from 1 September would reach 1 August and stops at the
  // minimum, 28 August. Page Down from 28 September would reach 28 October, and there the
  // selection stays put instead of moving to 30 September.
  for (const Key& k : keys) {
    ti::PressKey(k.vk);
    Pump();
    EXPECT_EQ(CalSel(cal), k.sel) << k.vk;
  }
}

}  // namespace
