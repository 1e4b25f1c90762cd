// What the month calendar and the date and time picker share: calendar arithmetic on
// SYSTEMTIME records, the allowed range, the calendar's state (the picker drops one down)
// and the font both measure in.
#pragma once

#include "ctl_internal.h"
#include "win/commctrl_datetime.h"

namespace kr::ui::ctl::dt {

bool IsLeap(int y);
int DaysIn(int y, int m);
long DayNumber(int y, int m, int d);
void FromDayNumber(long z, SYSTEMTIME& st);
long DayNumber(const SYSTEMTIME& st);
int WeekDay(long day);
bool ValidDate(const SYSTEMTIME& st);
bool Valid(const SYSTEMTIME& st);
long long Key(const SYSTEMTIME& st);
long long DateKey(const SYSTEMTIME& st);
SYSTEMTIME Tidy(SYSTEMTIME st);
SYSTEMTIME DateOnly(SYSTEMTIME st);
SYSTEMTIME AddDays(SYSTEMTIME st, long days);
SYSTEMTIME AddMonths(SYSTEMTIME st, int months);

struct Range {
  DWORD flags = 0;
  SYSTEMTIME lo{}, hi{};

  // GDTR_* flags and two records, as DTM_SETRANGE and MCM_SETRANGE take them.
  bool Set(WPARAM w, const SYSTEMTIME* st) {
    DWORD f = (DWORD)w & (GDTR_MIN | GDTR_MAX);
    if (f && !st) return false;
    if ((f & GDTR_MIN) && !Valid(st[0])) return false;
    if ((f & GDTR_MAX) && !Valid(st[1])) return false;
    if (f == (GDTR_MIN | GDTR_MAX) && Key(st[0]) > Key(st[1])) return false;
    flags = f;
    if (f & GDTR_MIN) lo = Tidy(st[0]);
    if (f & GDTR_MAX) hi = Tidy(st[1]);
    return true;
  }
  DWORD Get(SYSTEMTIME* st) const {
    if (!st) return flags;
    st[0] = (flags & GDTR_MIN) ? lo : SYSTEMTIME{};
    st[1] = (flags & GDTR_MAX) ? hi : SYSTEMTIME{};
    return flags;
  }
  bool Contains(const SYSTEMTIME& st, bool dates) const {
    auto k = dates ? DateKey : Key;
    if ((flags & GDTR_MIN) && k(st) < k(lo)) return false;
    if ((flags & GDTR_MAX) && k(st) > k(hi)) return false;
    return true;
  }
  SYSTEMTIME Clamp(const SYSTEMTIME& st, bool dates) const {
    auto k = dates ? DateKey : Key;
    if ((flags & GDTR_MIN) && k(st) < k(lo)) return dates ? DateOnly(lo) : lo;
    if ((flags & GDTR_MAX) && k(st) > k(hi)) return dates ? DateOnly(hi) : hi;
    return st;
  }
};

HFONT MeasureFont(HDC dc, HFONT f);



struct CalState {
  SYSTEMTIME sel{};
  SYSTEMTIME today{};
  bool todaySet = false;
  int firstDay = 6;  // 0 = Monday … 6 = Sunday
  bool firstDayChanged = false;
  int year = 0, month = 0;  // the month shown
  Range range;
  int delta = 0;
  COLORREF colors[6] = {CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT};
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;  // a day was pressed; MCN_SELECT comes with the release
  HWND dropOwner = nullptr;
};

const UINT kCloseUp = WM_USER + 0x7A1;  // from a dropped-down calendar to its picker

}  // namespace kr::ui::ctl::dt
