// "SysDateTimePick32" (fields edited by keyboard and mouse, an up-down or a drop-down month
// calendar) and "SysMonthCal32" (one month, day selection, month stepping, a range).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ctl_internal.h"
#include "win/commctrl_datetime.h"
#include "win/winbase.h"

namespace kr::ui::ctl {
namespace {

// ---- calendar arithmetic -----------------------------------------------------------------
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : d[(m - 1) % 12];
}
// Days since 1970-01-01 of a proleptic Gregorian date.
long DayNumber(int y, int m, int d) {
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
void FromDayNumber(long z, SYSTEMTIME& st) {
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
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
int WeekDay(long day) { return (int)(((day % 7) + 11) % 7); }  // 0 = Sunday; 1970-01-01 was a Thursday

bool ValidDate(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysIn(st.wYear, st.wMonth);
}
bool Valid(const SYSTEMTIME& st) { return ValidDate(st) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60; }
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
SYSTEMTIME AddMonths(SYSTEMTIME st, int months) {
  int idx = st.wYear * 12 + (st.wMonth - 1) + months;
  st.wYear = (WORD)(idx / 12);
  st.wMonth = (WORD)(idx % 12 + 1);
  st.wDay = (WORD)std::min<int>(st.wDay, DaysIn(st.wYear, st.wMonth));
  return Tidy(st);
}

// A minimum and maximum, either of which may be absent.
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

HFONT MeasureFont(HDC dc, HFONT f) { return (HFONT)SelectObject(dc, ControlFont(f)); }

enum class Arrow { Down, Left, Right };

// A small solid triangle centred in r, drawn as rows or columns of pixels.
void DrawArrow(HDC dc, const RECT& r, Arrow a) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH b = GetSysColorBrush(COLOR_BTNTEXT);
  for (int k = 0; k < 4; ++k) {
    RECT part = a == Arrow::Down   ? RECT{cx - 3 + k, cy - 1 + k, cx + 4 - k, cy + k}
                : a == Arrow::Left ? RECT{cx - 2 + k, cy - k, cx - 1 + k, cy + k + 1}
                                   : RECT{cx + 1 - k, cy - k, cx + 2 - k, cy + k + 1};
    FillRect(dc, &part, b);
  }
}

// ---- month calendar ----------------------------------------------------------------------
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

SYSTEMTIME Today(const CalState* st) {
  if (st->todaySet) return st->today;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return DateOnly(t);
}

struct CalGeom {
  int x0, cw, ch, titleH, namesH, todayH;
  RECT prev, next;
  int GridTop() const { return titleH + namesH; }
};

CalGeom Geometry(HWND h, CalState* st) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = MeasureFont(dc, st->font);
  CalGeom g{};
  g.cw = TextWidth(dc, "00") + 10;
  g.ch = LineHeight(dc) + 4;
  SelectObject(dc, old);
  DeleteDC(dc);
  g.titleH = g.ch + 8;
  g.namesH = g.ch + 2;
  g.todayH = (Style(h) & MCS_NOTODAY) ? 0 : g.ch + 4;
  RECT rc;
  GetClientRect(h, &rc);
  g.x0 = std::max(0, (int)(rc.right - 7 * g.cw) / 2);
  int b = g.titleH - 8;
  g.prev = RECT{g.x0 + 4, 4, g.x0 + 4 + b, 4 + b};
  g.next = RECT{g.x0 + 7 * g.cw - 4 - b, 4, g.x0 + 7 * g.cw - 4, 4 + b};
  return g;
}

// Sunday-based week day of the first column.
int FirstColumnDay(const CalState* st) { return (st->firstDay + 1) % 7; }

// The day shown in the first cell: the first of the month moved back to the first column,
// a whole week back when the first falls on it, so some days of the month before show.
long FirstCell(const CalState* st) {
  long first = DayNumber(st->year, st->month, 1);
  int offset = (WeekDay(first) - FirstColumnDay(st) + 7) % 7;
  if (offset == 0) offset = 7;
  return first - offset;
}

RECT CellRect(const CalGeom& g, int row, int col) {
  int x = g.x0 + col * g.cw, y = g.GridTop() + row * g.ch;
  return RECT{x, y, x + g.cw, y + g.ch};
}

void Show(CalState* st, const SYSTEMTIME& d) {
  st->year = d.wYear;
  st->month = d.wMonth;
}

UINT CalHit(HWND h, CalState* st, POINT p, SYSTEMTIME* date) {
  CalGeom g = Geometry(h, st);
  RECT rc;
  GetClientRect(h, &rc);
  if (!PtInRect(&rc, p)) return MCHT_NOWHERE;
  if (p.y < g.titleH) {
    if (PtInRect(&g.prev, p)) return MCHT_TITLEBTNPREV;
    if (PtInRect(&g.next, p)) return MCHT_TITLEBTNNEXT;
    return MCHT_TITLEBK;
  }
  if (p.x < g.x0 || p.x >= g.x0 + 7 * g.cw) return MCHT_NOWHERE;
  if (p.y < g.GridTop()) return MCHT_CALENDARDAY;
  int row = (p.y - g.GridTop()) / g.ch;
  if (row < 6) {
    int col = (p.x - g.x0) / g.cw;
    SYSTEMTIME d{};
    FromDayNumber(FirstCell(st) + row * 7 + col, d);
    d = DateOnly(d);
    if (date) *date = d;
    if (d.wMonth != st->month) {
      bool before = d.wYear * 12 + d.wMonth < st->year * 12 + st->month;
      return MCHT_CALENDARDATE | (before ? MCHT_PREV : MCHT_NEXT);
    }
    return MCHT_CALENDARDATE;
  }
  if (g.todayH && p.y < g.GridTop() + 6 * g.ch + g.todayH) return MCHT_TODAYLINK;
  return MCHT_NOWHERE;
}

void CalNotify(HWND h, CalState* st, UINT code) {
  NMSELCHANGE nm{};
  nm.stSelStart = st->sel;
  nm.stSelEnd = st->sel;
  if (!st->dropOwner) {
    NotifyParent(h, &nm.nmhdr, code);
    return;
  }
  // A dropped-down calendar is owned by the picker's top-level window; it answers the picker.
  nm.nmhdr.hwndFrom = h;
  nm.nmhdr.code = code;
  SendMessageA(st->dropOwner, WM_NOTIFY, 0, (LPARAM)&nm);
}

// Moves the selection to day d (shown with its month); false when the range refuses it.
bool CalSelect(HWND h, CalState* st, SYSTEMTIME d, bool notify) {
  d = DateOnly(d);
  if (!st->range.Contains(d, true)) return false;
  bool changed = DayNumber(d) != DayNumber(st->sel);
  st->sel = d;
  Show(st, d);
  InvalidateRect(h, nullptr, TRUE);
  if (changed && notify) CalNotify(h, st, MCN_SELCHANGE);
  return true;
}

// Next/previous month: the page turns and the selection follows by as many months.
void CalStep(HWND h, CalState* st, int months) {
  SYSTEMTIME first{};
  first.wYear = (WORD)st->year;
  first.wMonth = (WORD)st->month;
  first.wDay = 1;
  SYSTEMTIME shown = AddMonths(first, months);
  SYSTEMTIME last = shown;
  last.wDay = (WORD)DaysIn(shown.wYear, shown.wMonth);
  // A month wholly outside the range is not turned to.
  if ((st->range.flags & GDTR_MIN) && DateKey(last) < DateKey(st->range.lo)) return;
  if ((st->range.flags & GDTR_MAX) && DateKey(shown) > DateKey(st->range.hi)) return;
  SYSTEMTIME sel = st->range.Clamp(AddMonths(st->sel, months), true);
  bool changed = DayNumber(sel) != DayNumber(st->sel);
  st->sel = sel;
  st->year = shown.wYear;
  st->month = shown.wMonth;
  InvalidateRect(h, nullptr, TRUE);
  if (changed) CalNotify(h, st, MCN_SELCHANGE);
}

int MonthStep(const CalState* st) { return st->delta > 0 ? st->delta : 1; }

void PaintCal(HWND h, HDC dc, CalState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  auto color = [&](int idx, int sys) { return st->colors[idx] == CLR_DEFAULT ? GetSysColor(sys) : st->colors[idx]; };
  HBRUSH bk = CreateSolidBrush(color(MCSC_MONTHBK, COLOR_WINDOW));
  FillRect(dc, &rc, bk);
  DeleteObject(bk);
  CalGeom g = Geometry(h, st);
  HGDIOBJ old = MeasureFont(dc, st->font);
  SetBkMode(dc, TRANSPARENT);
  RECT title{g.x0, 0, g.x0 + 7 * g.cw, g.titleH};
  HBRUSH tb = CreateSolidBrush(color(MCSC_TITLEBK, COLOR_ACTIVECAPTION));
  FillRect(dc, &title, tb);
  DeleteObject(tb);
  for (const RECT* r : {&g.prev, &g.next}) {
    FillSys(dc, *r, COLOR_BTNFACE);
    Frame3D(dc, *r, false);
  }
  DrawArrow(dc, g.prev, Arrow::Left);
  DrawArrow(dc, g.next, Arrow::Right);
  char buf[64];
  snprintf(buf, sizeof buf, "%d年%d月", st->year, st->month);
  SetTextColor(dc, color(MCSC_TITLETEXT, COLOR_CAPTIONTEXT));
  DrawTextA(dc, buf, -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  static const char* names[] = {"日", "一", "二", "三", "四", "五", "六"};
  SetTextColor(dc, color(MCSC_TITLEBK, COLOR_ACTIVECAPTION));
  for (int c = 0; c < 7; ++c) {
    RECT r{g.x0 + c * g.cw, g.titleH, g.x0 + (c + 1) * g.cw, g.titleH + g.namesH - 2};
    DrawTextA(dc, names[(FirstColumnDay(st) + c) % 7], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  RECT line{g.x0, g.titleH + g.namesH - 2, g.x0 + 7 * g.cw, g.titleH + g.namesH - 1};
  FillSys(dc, line, COLOR_BTNSHADOW);
  long first = FirstCell(st);
  long today = DayNumber(Today(st)), sel = DayNumber(st->sel);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) {
      SYSTEMTIME d{};
      long day = first + r * 7 + c;
      FromDayNumber(day, d);
      RECT cell = CellRect(g, r, c);
      bool in = d.wMonth == st->month;
      COLORREF text = in ? color(MCSC_TEXT, COLOR_WINDOWTEXT) : color(MCSC_TRAILINGTEXT, COLOR_GRAYTEXT);
      if (!st->range.Contains(d, true)) text = GetSysColor(COLOR_GRAYTEXT);
      if (day == sel) {
        FillSys(dc, cell, st->focus || st->dropOwner ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        if (st->focus || st->dropOwner) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      if (day == today && !(Style(h) & MCS_NOTODAYCIRCLE)) FrameRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, text);
      snprintf(buf, sizeof buf, "%d", d.wDay);
      DrawTextA(dc, buf, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  if (g.todayH) {
    SYSTEMTIME t = Today(st);
    snprintf(buf, sizeof buf, "今天: %d/%d/%d", t.wYear, t.wMonth, t.wDay);
    RECT r{g.x0 + 4, g.GridTop() + 6 * g.ch, g.x0 + 7 * g.cw, g.GridTop() + 6 * g.ch + g.todayH};
    SetTextColor(dc, color(MCSC_TEXT, COLOR_WINDOWTEXT));
    DrawTextA(dc, buf, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

LRESULT CALLBACK MonthCalProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<CalState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  if (!st->year) {
    st->sel = Today(st);
    Show(st, st->sel);
  }
  switch (m) {
    case MCM_GETCURSEL:
      if (!l) return FALSE;
      *(SYSTEMTIME*)l = st->sel;
      return TRUE;
    case MCM_SETCURSEL: {
      auto* in = (const SYSTEMTIME*)l;
      if (!in || !ValidDate(*in)) return FALSE;
      return CalSelect(h, st, *in, false);
    }
    case MCM_SETRANGE: {
      if (!st->range.Set(w, (const SYSTEMTIME*)l)) return FALSE;
      st->sel = st->range.Clamp(st->sel, true);
      Show(st, st->sel);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case MCM_GETRANGE: return st->range.Get((SYSTEMTIME*)l);
    case MCM_SETTODAY:
      st->todaySet = l && ValidDate(*(const SYSTEMTIME*)l);
      if (st->todaySet) st->today = DateOnly(*(const SYSTEMTIME*)l);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case MCM_GETTODAY:
      if (!l) return FALSE;
      *(SYSTEMTIME*)l = Today(st);
      return TRUE;
    case MCM_HITTEST: {
      auto* hi = (MCHITTESTINFO*)l;
      if (!hi) return -1;
      hi->st = SYSTEMTIME{};
      hi->uHit = CalHit(h, st, hi->pt, &hi->st);
      return (LRESULT)hi->uHit;
    }
    case MCM_SETFIRSTDAYOFWEEK: {
      LRESULT old = MAKELONG(st->firstDay, st->firstDayChanged);
      if (l >= 0 && l <= 6) {
        st->firstDay = (int)l;
        st->firstDayChanged = true;
        InvalidateRect(h, nullptr, TRUE);
      }
      return old;
    }
    case MCM_GETFIRSTDAYOFWEEK: return MAKELONG(st->firstDay, st->firstDayChanged);
    case MCM_SETMONTHDELTA: {
      int old = st->delta;
      st->delta = std::max(0, (int)w);
      return old;
    }
    case MCM_GETMONTHDELTA: return MonthStep(st);
    case MCM_SETCOLOR: {
      if (w > 5) return (LRESULT)-1;
      COLORREF old = st->colors[w];
      st->colors[w] = (COLORREF)l;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case MCM_GETCOLOR: return w <= 5 ? (LRESULT)st->colors[w] : (LRESULT)-1;
    case MCM_GETMINREQRECT: {
      auto* r = (RECT*)l;
      if (!r) return FALSE;
      CalGeom g = Geometry(h, st);
      *r = RECT{0, 0, 7 * g.cw + 4, g.GridTop() + 6 * g.ch + g.todayH + 2};
      return TRUE;
    }
    case WM_SETFONT:
      st->font = (HFONT)w;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      st->focus = m == WM_SETFOCUS;
      InvalidateRect(h, nullptr, TRUE);
      if (m == WM_KILLFOCUS && st->dropOwner) PostMessageA(st->dropOwner, kCloseUp, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!st->dropOwner) SetFocus(h);
      if (st->dropOwner) {
        // A dropped-down calendar holds the mouse: a click anywhere else puts it away.
        RECT rc;
        GetClientRect(h, &rc);
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (!PtInRect(&rc, p)) {
          PostMessageA(st->dropOwner, kCloseUp, 0, 0);
          return 0;
        }
      }
      SYSTEMTIME d{};
      UINT hit = CalHit(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &d);
      if (hit == MCHT_TITLEBTNPREV) CalStep(h, st, -MonthStep(st));
      else if (hit == MCHT_TITLEBTNNEXT) CalStep(h, st, MonthStep(st));
      else if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && (hit & 0xFFFF) == 1) {
        if (CalSelect(h, st, d, true)) {
          st->tracking = true;
          SetCapture(h);
        }
      } else if (hit == MCHT_TODAYLINK) {
        if (CalSelect(h, st, Today(st), true)) CalNotify(h, st, MCN_SELECT);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (st->tracking) {
        st->tracking = false;
        if (GetCapture() == h && !st->dropOwner) ReleaseCapture();
        CalNotify(h, st, MCN_SELECT);
      }
      return 0;
    case WM_KEYDOWN: {
      SYSTEMTIME d = st->sel;
      switch (w) {
        case VK_LEFT: d = AddDays(d, -1); break;
        case VK_RIGHT: d = AddDays(d, 1); break;
        case VK_UP: d = AddDays(d, -7); break;
        case VK_DOWN: d = AddDays(d, 7); break;
        case VK_PRIOR: CalStep(h, st, -MonthStep(st)); return 0;
        case VK_NEXT: CalStep(h, st, MonthStep(st)); return 0;
        case VK_HOME: d.wDay = 1; break;
        case VK_END: d.wDay = (WORD)DaysIn(d.wYear, d.wMonth); break;
        case VK_RETURN: CalNotify(h, st, MCN_SELECT); return 0;
        case VK_ESCAPE:
          if (st->dropOwner) PostMessageA(st->dropOwner, kCloseUp, 0, 0);
          return 0;
        default: return 0;
      }
      CalSelect(h, st, st->range.Clamp(DateOnly(d), true), true);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintCal(h, dc, st); });
    default: return DefWindowProcA(h, m, w, l);
  }
}

// ---- date and time picker ----------------------------------------------------------------
enum class Kind { Literal, Year, Month, Day, WeekDay, Hour12, Hour24, Minute, Second, AmPm };
struct Elem {
  Kind kind = Kind::Literal;
  int width = 0;  // how many letters in the format
  std::string text;
};

std::vector<Elem> ParseFormat(const std::string& f) {
  std::vector<Elem> out;
  auto literal = [&](const std::string& s) {
    if (!out.empty() && out.back().kind == Kind::Literal) out.back().text += s;
    else out.push_back(Elem{Kind::Literal, 0, s});
  };
  for (size_t i = 0; i < f.size();) {
    unsigned char c = (unsigned char)f[i];
    if (c == '\'') {
      std::string lit;
      size_t j = i + 1;
      for (; j < f.size(); ++j) {
        if (f[j] == '\'') {
          if (j + 1 < f.size() && f[j + 1] == '\'') {
            lit += '\'';
            ++j;
            continue;
          }
          break;
        }
        lit += f[j];
      }
      literal(i + 1 == j && j < f.size() ? std::string("'") : lit);
      i = j + 1;
      continue;
    }
    if (strchr("dMyhHmst", c) && c) {
      size_t j = i;
      while (j < f.size() && f[j] == (char)c) ++j;
      int n = (int)(j - i);
      Kind k = Kind::Literal;
      switch (c) {
        case 'd': k = n >= 3 ? Kind::WeekDay : Kind::Day; break;
        case 'M': k = Kind::Month; break;
        case 'y': k = Kind::Year; break;
        case 'h': k = Kind::Hour12; break;
        case 'H': k = Kind::Hour24; break;
        case 'm': k = Kind::Minute; break;
        case 's': k = Kind::Second; break;
        default: k = Kind::AmPm; break;
      }
      out.push_back(Elem{k, n, {}});
      i = j;
      continue;
    }
    size_t n = kr::IsGbkLead(c) && i + 1 < f.size() ? 2 : 1;
    literal(f.substr(i, n));
    i += n;
  }
  return out;
}

std::string ElemText(const Elem& e, const SYSTEMTIME& t) {
  static const char* weekShort[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
  static const char* weekLong[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  static const char* months[] = {"一月", "二月", "三月", "四月",   "五月",   "六月",
                                 "七月", "八月", "九月", "十月", "十一月", "十二月"};
  char buf[32];
  auto num = [&](int v, bool two) {
    snprintf(buf, sizeof buf, two ? "%02d" : "%d", v);
    return std::string(buf);
  };
  switch (e.kind) {
    case Kind::Literal: return e.text;
    case Kind::Year:
      if (e.width == 1) return num(t.wYear % 10, false);
      if (e.width == 2) return num(t.wYear % 100, true);
      return num(t.wYear, false);
    case Kind::Month:
      if (e.width == 3) return num(t.wMonth, false) + "月";
      if (e.width >= 4) return months[(t.wMonth + 11) % 12];
      return num(t.wMonth, e.width == 2);
    case Kind::Day: return num(t.wDay, e.width >= 2);
    case Kind::WeekDay: return (e.width == 3 ? weekShort : weekLong)[WeekDay(DayNumber(t))];
    case Kind::Hour12: return num(t.wHour % 12 == 0 ? 12 : t.wHour % 12, e.width >= 2);
    case Kind::Hour24: return num(t.wHour, e.width >= 2);
    case Kind::Minute: return num(t.wMinute, e.width >= 2);
    case Kind::Second: return num(t.wSecond, e.width >= 2);
    case Kind::AmPm: return e.width == 1 ? (t.wHour < 12 ? "上" : "下") : (t.wHour < 12 ? "上午" : "下午");
  }
  return {};
}

struct PickerState {
  SYSTEMTIME cur{};
  bool checked = true;
  Range range;
  std::string format;  // empty: the style's own
  bool custom = false;
  std::vector<Elem> elems;
  int field = -1;
  std::string typed;  // digits typed into the field so far
  HFONT font = nullptr;
  bool focus = false;
  HWND updown = nullptr;
  HWND drop = nullptr;
  bool inited = false;
  COLORREF mcColors[6] = {CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT};
  HFONT mcFont = nullptr;
};

bool TimeFormat(HWND h) { return (Style(h) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
bool UpDownStyle(HWND h) { return (Style(h) & DTS_UPDOWN) != 0; }
bool ShowNone(HWND h) { return (Style(h) & DTS_SHOWNONE) != 0; }

std::string StyleFormat(HWND h) {
  if (TimeFormat(h)) return "H:mm:ss";
  if ((Style(h) & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) return "yyyy/M/d";
  if (Style(h) & DTS_LONGDATEFORMAT) return "yyyy'年'M'月'd'日'";
  return "yyyy/M/d";
}

bool Editable(const Elem& e) { return e.kind != Kind::Literal; }

void Reformat(HWND h, PickerState* st) {
  st->elems = ParseFormat(st->custom ? st->format : StyleFormat(h));
  st->field = -1;
  for (size_t i = 0; i < st->elems.size(); ++i)
    if (Editable(st->elems[i])) {
      st->field = (int)i;
      break;
    }
  st->typed.clear();
}

int CheckWidth(HWND h) { return ShowNone(h) ? 18 : 0; }
int ButtonWidth(HWND h) { return UpDownStyle(h) ? 16 : GetSystemMetrics(SM_CXVSCROLL); }
RECT ButtonRect(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return RECT{rc.right - ButtonWidth(h), 0, rc.right, rc.bottom};
}

// The x extent of every element on one line starting after the check box.
std::vector<std::pair<int, int>> ElemSpans(HWND h, PickerState* st) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = MeasureFont(dc, st->font);
  std::vector<std::pair<int, int>> spans;
  int x = CheckWidth(h) + 3;
  for (size_t i = 0; i < st->elems.size(); ++i) {
    std::string t = (int)i == st->field && !st->typed.empty() ? st->typed : ElemText(st->elems[i], st->cur);
    int wdt = TextWidth(dc, t);
    spans.push_back({x, x + wdt});
    x += wdt;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return spans;
}

// A change made by the user: clamped into the range, then announced when it differs.
void UserSet(HWND h, PickerState* st, SYSTEMTIME t) {
  t = Tidy(st->range.Clamp(t, false));
  if (Key(t) == Key(st->cur)) {
    InvalidateRect(h, nullptr, TRUE);
    return;
  }
  st->cur = t;
  InvalidateRect(h, nullptr, TRUE);
  NMDATETIMECHANGE nm{};
  nm.dwFlags = GDT_VALID;
  nm.st = st->cur;
  NotifyParent(h, &nm.nmhdr, DTN_DATETIMECHANGE);
}

void NotifyCheck(HWND h, PickerState* st) {
  NMDATETIMECHANGE nm{};
  nm.dwFlags = st->checked ? GDT_VALID : GDT_NONE;
  nm.st = st->cur;
  NotifyParent(h, &nm.nmhdr, DTN_DATETIMECHANGE);
}

int Wrap(int v, int lo, int hi) {
  int n = hi - lo + 1;
  return lo + (((v - lo) % n) + n) % n;
}

// Up and down on a field: each field turns round within its own limits.
SYSTEMTIME Stepped(const Elem& e, SYSTEMTIME t, int delta) {
  switch (e.kind) {
    case Kind::Year: t.wYear = (WORD)std::clamp(t.wYear + delta, 1601, 9999); break;
    case Kind::Month: t.wMonth = (WORD)Wrap(t.wMonth + delta, 1, 12); break;
    case Kind::Day: t.wDay = (WORD)Wrap(t.wDay + delta, 1, DaysIn(t.wYear, t.wMonth)); break;
    case Kind::WeekDay: return AddDays(t, delta);
    case Kind::Hour12:
    case Kind::Hour24: t.wHour = (WORD)Wrap(t.wHour + delta, 0, 23); break;
    case Kind::Minute: t.wMinute = (WORD)Wrap(t.wMinute + delta, 0, 59); break;
    case Kind::Second: t.wSecond = (WORD)Wrap(t.wSecond + delta, 0, 59); break;
    case Kind::AmPm: t.wHour = (WORD)((t.wHour + 12) % 24); break;
    case Kind::Literal: break;
  }
  t.wDay = (WORD)std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth));
  return t;
}

// The lowest and highest value digits may give a field.
void Limits(const Elem& e, const SYSTEMTIME& t, int& lo, int& hi) {
  lo = 0;
  hi = 59;
  switch (e.kind) {
    case Kind::Month: lo = 1, hi = 12; break;
    case Kind::Day: lo = 1, hi = DaysIn(t.wYear, t.wMonth); break;
    case Kind::Hour12: lo = 1, hi = 12; break;
    case Kind::Hour24: hi = 23; break;
    case Kind::Year: lo = 0, hi = 9999; break;
    default: break;
  }
}

SYSTEMTIME WithValue(const Elem& e, SYSTEMTIME t, int v) {
  switch (e.kind) {
    case Kind::Year: t.wYear = (WORD)v; break;
    case Kind::Month: t.wMonth = (WORD)v; break;
    case Kind::Day: t.wDay = (WORD)v; break;
    case Kind::Hour12: t.wHour = (WORD)(v % 12 + (t.wHour >= 12 ? 12 : 0)); break;
    case Kind::Hour24: t.wHour = (WORD)v; break;
    case Kind::Minute: t.wMinute = (WORD)v; break;
    case Kind::Second: t.wSecond = (WORD)v; break;
    default: break;
  }
  t.wDay = (WORD)std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth));
  return t;
}

// Digits typed into the year field; fewer than three are a year of 1930–2029.
void CommitTyped(HWND h, PickerState* st) {
  if (st->typed.empty() || st->field < 0) return;
  const Elem& e = st->elems[(size_t)st->field];
  int v = atoi(st->typed.c_str());
  st->typed.clear();
  if (e.kind == Kind::Year) {
    if (v < 100) v += v < 30 ? 2000 : 1900;
    v = std::clamp(v, 1601, 9999);
    UserSet(h, st, WithValue(e, st->cur, v));
  }
  InvalidateRect(h, nullptr, TRUE);
}

void TypeDigit(HWND h, PickerState* st, char c) {
  if (st->field < 0 || !st->checked) return;
  const Elem& e = st->elems[(size_t)st->field];
  if (e.kind == Kind::WeekDay || e.kind == Kind::AmPm) return;
  st->typed += c;
  if (e.kind == Kind::Year) {
    size_t digits = e.width <= 2 ? 2 : 4;
    if (st->typed.size() >= digits) {
      int v = atoi(st->typed.c_str());
      if (digits == 2) v += v < 30 ? 2000 : 1900;
      st->typed.clear();
      UserSet(h, st, WithValue(e, st->cur, std::clamp(v, 1601, 9999)));
    }
    InvalidateRect(h, nullptr, TRUE);
    return;
  }
  int lo, hi;
  Limits(e, st->cur, lo, hi);
  int v = atoi(st->typed.c_str());
  if (v > hi) {  // the new digit starts the number again
    st->typed = std::string(1, c);
    v = c - '0';
  }
  bool full = st->typed.size() >= 2 || v * 10 > hi;
  if (v >= lo && v <= hi) UserSet(h, st, WithValue(e, st->cur, v));
  if (full) st->typed.clear();
  InvalidateRect(h, nullptr, TRUE);
}

void MoveField(HWND h, PickerState* st, int dir) {
  CommitTyped(h, st);
  for (int i = st->field + dir; i >= 0 && i < (int)st->elems.size(); i += dir)
    if (Editable(st->elems[(size_t)i])) {
      st->field = i;
      break;
    }
  InvalidateRect(h, nullptr, TRUE);
}

void StepField(HWND h, PickerState* st, int delta) {
  if (st->field < 0 || !st->checked) return;
  CommitTyped(h, st);
  UserSet(h, st, Stepped(st->elems[(size_t)st->field], st->cur, delta));
}

void CloseDrop(HWND h, PickerState* st) {
  if (!st->drop) return;
  HWND d = st->drop;
  st->drop = nullptr;
  if (GetCapture() == d) ReleaseCapture();
  DestroyWindow(d);
  NotifyParentCode(h, DTN_CLOSEUP);
  InvalidateRect(h, nullptr, TRUE);
}

void OpenDrop(HWND h, PickerState* st) {
  if (st->drop || UpDownStyle(h)) return;
  NotifyParentCode(h, DTN_DROPDOWN);
  RECT wr;
  GetWindowRect(h, &wr);
  HWND cal = CreateWindowExA(0, MONTHCAL_CLASSA, "", WS_POPUP | WS_BORDER, wr.left, wr.bottom, 200, 160, h, nullptr,
                             nullptr, nullptr);
  if (!cal) return;
  if (auto* cs = State<CalState>(cal)) cs->dropOwner = h;
  if (st->mcFont) SendMessageA(cal, WM_SETFONT, (WPARAM)st->mcFont, 0);
  for (int k = 0; k < 6; ++k)
    if (st->mcColors[k] != CLR_DEFAULT) SendMessageA(cal, MCM_SETCOLOR, (WPARAM)k, (LPARAM)st->mcColors[k]);
  SYSTEMTIME r[2];
  SendMessageA(cal, MCM_SETRANGE, st->range.Get(r), (LPARAM)r);
  SendMessageA(cal, MCM_SETCURSEL, 0, (LPARAM)&st->cur);
  RECT need{};
  SendMessageA(cal, MCM_GETMINREQRECT, 0, (LPARAM)&need);
  SetWindowPos(cal, nullptr, wr.left, wr.bottom, need.right + 2, need.bottom + 2, SWP_NOZORDER | SWP_NOACTIVATE);
  st->drop = cal;
  ShowWindow(cal, SW_SHOWNA);
  SetCapture(cal);
  InvalidateRect(h, nullptr, TRUE);
}

void PaintPicker(HWND h, HDC dc, PickerState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  FillSys(dc, rc, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  HGDIOBJ old = MeasureFont(dc, st->font);
  SetBkMode(dc, TRANSPARENT);
  if (ShowNone(h)) {
    RECT box{3, (rc.bottom - 13) / 2, 16, (rc.bottom - 13) / 2 + 13};
    FillSys(dc, box, COLOR_WINDOW);
    Frame3D(dc, box, true);
    if (st->checked)
      for (int k = 0; k < 3; ++k) {
        RECT tick{box.left + 3 + k, box.top + 5 + k, box.left + 4 + k, box.top + 8 + k};
        FillSys(dc, tick, COLOR_WINDOWTEXT);
        RECT up{box.left + 6 + k, box.top + 7 - k, box.left + 7 + k, box.top + 10 - k};
        FillSys(dc, up, COLOR_WINDOWTEXT);
      }
  }
  auto spans = ElemSpans(h, st);
  int th = LineHeight(dc);
  int y = (rc.bottom - th) / 2;
  COLORREF text = GetSysColor(enabled && st->checked ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  for (size_t i = 0; i < st->elems.size(); ++i) {
    std::string t = (int)i == st->field && !st->typed.empty() ? st->typed : ElemText(st->elems[i], st->cur);
    SetTextColor(dc, text);
    if ((int)i == st->field && st->focus && st->checked && !st->drop) {
      RECT hl{spans[i].first, y, spans[i].second, y + th};
      FillSys(dc, hl, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    TextOutA(dc, spans[i].first, y, t.c_str(), (int)t.size());
  }
  if (!UpDownStyle(h)) {
    RECT b = ButtonRect(h);
    FillSys(dc, b, COLOR_BTNFACE);
    Frame3D(dc, b, st->drop != nullptr);
    DrawArrow(dc, b, Arrow::Down);
  }
  SelectObject(dc, old);
}

LRESULT CALLBACK PickerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<PickerState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  if (!st->inited) {
    st->inited = true;
    GetLocalTime(&st->cur);
    st->cur = Tidy(st->cur);
    Reformat(h, st);
  }
  switch (m) {
    case WM_CREATE:
      if (UpDownStyle(h)) {
        RECT b = ButtonRect(h);
        st->updown = CreateWindowExA(0, "msctls_updown32", "", WS_CHILD | WS_VISIBLE, b.left, b.top, b.right - b.left,
                                     b.bottom - b.top, h, (HMENU)1, nullptr, nullptr);
        // A range running upwards, so the upper arrow steps the field up.
        if (st->updown) SendMessageA(st->updown, UDM_SETRANGE, 0, MAKELONG(2, 0));
      }
      return 0;
    case WM_SIZE:
      if (st->updown) {
        RECT b = ButtonRect(h);
        MoveWindow(st->updown, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
      }
      return 0;
    case WM_STYLECHANGED:
      if (!st->custom) Reformat(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_NOTIFY: {
      auto* hdr = (NMHDR*)l;
      if (hdr && hdr->hwndFrom == st->updown && hdr->code == UDN_DELTAPOS) {
        auto* nm = (NMUPDOWN*)l;
        if (GetFocus() != h) SetFocus(h);
        StepField(h, st, nm->iDelta > 0 ? 1 : -1);
        return TRUE;  // the up-down keeps its own position
      }
      if (hdr && hdr->hwndFrom == st->drop && hdr->code == MCN_SELECT) {
        auto* nm = (NMSELCHANGE*)l;
        SYSTEMTIME t = st->cur;
        t.wYear = nm->stSelStart.wYear;
        t.wMonth = nm->stSelStart.wMonth;
        t.wDay = nm->stSelStart.wDay;
        bool wasChecked = st->checked;
        st->checked = true;
        if (!wasChecked) NotifyCheck(h, st);
        UserSet(h, st, t);
        CloseDrop(h, st);
        SetFocus(h);
        return 0;
      }
      return 0;
    }
    case kCloseUp: CloseDrop(h, st); return 0;
    case WM_VSCROLL: return 0;  // the up-down's position change, already handled
    case DTM_GETSYSTEMTIME:
      if (!l) return GDT_ERROR;
      *(SYSTEMTIME*)l = st->cur;
      return st->checked ? GDT_VALID : GDT_NONE;
    case DTM_SETSYSTEMTIME: {
      if (w == GDT_NONE) {
        if (!ShowNone(h)) return FALSE;
        st->checked = false;
        st->typed.clear();
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
      auto* in = (const SYSTEMTIME*)l;
      if (w != GDT_VALID || !in || !Valid(*in) || !st->range.Contains(*in, false)) return FALSE;
      st->cur = Tidy(*in);
      st->checked = true;
      st->typed.clear();
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case DTM_SETRANGE:
      if (!st->range.Set(w, (const SYSTEMTIME*)l)) return FALSE;
      st->cur = Tidy(st->range.Clamp(st->cur, false));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case DTM_GETRANGE: return st->range.Get((SYSTEMTIME*)l);
    case DTM_SETFORMATA:
      st->custom = l != 0;
      st->format = l ? (LPCSTR)l : "";
      Reformat(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case DTM_GETMONTHCAL: return (LRESULT)st->drop;
    case DTM_SETMCCOLOR: {
      if (w > 5) return (LRESULT)-1;
      COLORREF old = st->mcColors[w];
      st->mcColors[w] = (COLORREF)l;
      return (LRESULT)old;
    }
    case DTM_GETMCCOLOR: return w <= 5 ? (LRESULT)st->mcColors[w] : (LRESULT)-1;
    case DTM_SETMCFONT: st->mcFont = (HFONT)w; return 0;
    case DTM_GETMCFONT: return (LRESULT)st->mcFont;
    case WM_SETFONT:
      st->font = (HFONT)w;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      st->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParentCode(h, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      CommitTyped(h, st);
      if (st->drop && (HWND)w != st->drop) CloseDrop(h, st);
      st->focus = false;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParentCode(h, NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      if (st->drop) {
        CloseDrop(h, st);
        return 0;
      }
      SetFocus(h);
      if (ShowNone(h) && p.x < CheckWidth(h)) {
        st->checked = !st->checked;
        InvalidateRect(h, nullptr, TRUE);
        NotifyCheck(h, st);
        return 0;
      }
      RECT b = ButtonRect(h);
      if (!UpDownStyle(h) && PtInRect(&b, p)) {
        OpenDrop(h, st);
        return 0;
      }
      CommitTyped(h, st);
      // The field under the point, else the nearest one to its left.
      auto spans = ElemSpans(h, st);
      int best = -1;
      for (size_t i = 0; i < st->elems.size(); ++i)
        if (Editable(st->elems[i]) && (best < 0 || spans[i].first <= p.x)) best = (int)i;
      if (best >= 0) st->field = best;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_KEYDOWN:
      // While the calendar is down the keys are its own.
      if (st->drop) {
        if (w == VK_ESCAPE || w == VK_F4) CloseDrop(h, st);
        else SendMessageA(st->drop, WM_KEYDOWN, w, l);
        return 0;
      }
      switch (w) {
        case VK_LEFT: MoveField(h, st, -1); break;
        case VK_RIGHT: MoveField(h, st, 1); break;
        case VK_UP: StepField(h, st, 1); break;
        case VK_DOWN:
          if (GetKeyState(VK_MENU) < 0) OpenDrop(h, st);
          else StepField(h, st, -1);
          break;
        case VK_F4: OpenDrop(h, st); break;
        case VK_HOME:
        case VK_END:
          if (st->field >= 0 && st->checked) {
            const Elem& e = st->elems[(size_t)st->field];
            int lo, hi;
            Limits(e, st->cur, lo, hi);
            if (e.kind != Kind::Year && e.kind != Kind::WeekDay && e.kind != Kind::AmPm) {
              CommitTyped(h, st);
              UserSet(h, st, WithValue(e, st->cur, w == VK_HOME ? (e.kind == Kind::Hour12 ? 12 : lo) : hi));
            }
          }
          break;
        case VK_SPACE:
          if (ShowNone(h)) {
            st->checked = !st->checked;
            InvalidateRect(h, nullptr, TRUE);
            NotifyCheck(h, st);
          }
          break;
        default: break;
      }
      return 0;
    case WM_CHAR: {
      char c = (char)w;
      if (c >= '0' && c <= '9') {
        TypeDigit(h, st, c);
        return 0;
      }
      // A separator moves on to the field after it.
      if (st->field >= 0 && !(c == ' ' && ShowNone(h)))
        for (size_t i = (size_t)st->field + 1; i < st->elems.size(); ++i) {
          if (Editable(st->elems[i])) break;
          if (st->elems[i].text.find(c) != std::string::npos) {
            MoveField(h, st, 1);
            break;
          }
        }
      return 0;
    }
    case WM_DESTROY:
      if (st->drop) DestroyWindow(st->drop);
      st->drop = nullptr;
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintPicker(h, dc, st); });
    default: return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass(DATETIMEPICK_CLASSA, PickerProc);
  RegisterControlClass(MONTHCAL_CLASSA, MonthCalProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
