// "SysMonthCal32": one month, day selection, month stepping, a range.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "datetime_internal.h"
#include "win/winbase.h"

namespace kr::ui::ctl::dt {
namespace {

// Shows one month as a six-week grid and turns messages, clicks and keys into a selected day.
// MonthCalProc fetches the CalState, starts it on today's date and passes each message to a
// handler. Painting and hit testing share Geometry and FirstCell, so a click lands on the day that
// was drawn there. User selections go through CalSelect or CalStep, which hold the date to the
// range, store it, repaint and then report through CalNotify. When dropOwner is set the same code
// serves as a picker's popup, and its notifications and close requests go to that window.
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

// Measures with the control's font on each call and keeps nothing, so a new font or window size
// needs no cache to be refreshed. Heights are built from the text line: title, day names and today
// line are each a cell's height plus a little.
CalGeom Geometry(HWND h, CalState* st) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = MeasureFont(dc, st->font);
  CalGeom g{};
  g.cw = TextWidth(dc, "00") + 10;
  g.ch = LineHeight(dc) + 4;
  // The old font goes back first; a DC should not be deleted with another object still selected
  // into it.
  SelectObject(dc, old);
  DeleteDC(dc);
  g.titleH = g.ch + 8;
  g.namesH = g.ch + 2;
  // Zero height doubles as the sign that there is no today line; CalHit and PaintCal both test it.
  g.todayH = (Style(h) & MCS_NOTODAY) ? 0 : g.ch + 4;
  RECT rc;
  GetClientRect(h, &rc);
  // Centres the seven columns and pins them to the left edge when the window is too narrow. A
  // client width of 200 with cells of 24 gives (200 - 168) / 2 = 16.
  g.x0 = std::max(0, (int)(rc.right - 7 * g.cw) / 2);
  // The buttons are squares as high as a cell, which leaves 4 pixels above and below them in the
  // title.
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
  // Adding 7 keeps the value from going negative, since % keeps the sign in C++. A first on Sunday
  // (0) with Monday (1) in the first column gives (0 - 1 + 7) % 7 = 6 days back.
  int offset = (WeekDay(first) - FirstColumnDay(st) + 7) % 7;
  // Even with a full week in front, the longest month ends at cell 7 + 31 = 38, inside the 42
  // cells of the grid.
  if (offset == 0) offset = 7;
  return first - offset;
}

RECT CellRect(const CalGeom& g, int row, int col) {
  int x = g.x0 + col * g.cw, y = g.GridTop() + row * g.ch;
  return RECT{x, y, x + g.cw, y + g.ch};
}

// Turns the page only: the selection stays as it is and nothing is repainted, so a caller changing
// a visible calendar must invalidate it.
void Show(CalState* st, const SYSTEMTIME& d) {
  st->year = d.wYear;
  st->month = d.wMonth;
}

// Works down the window from title to names, grid and today line, each test relying on the ones
// before it to have ruled out what lies above. The date is written only when a day cell is hit.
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
  // Whole division gives the row: with the grid starting at 46 and cells 20 high, y = 90 gives 44
  // / 20 = 2, the third row.
  int row = (p.y - g.GridTop()) / g.ch;
  if (row < 6) {
    int col = (p.x - g.x0) / g.cw;
    SYSTEMTIME d{};
    // The same sum as in PaintCal; the two must change together or clicks would pick a different
    // day from the one drawn.
    FromDayNumber(FirstCell(st) + row * 7 + col, d);
    d = DateOnly(d);
    if (date) *date = d;
    if (d.wMonth != st->month) {
      // Counting in months keeps the order right over a new year: December 2023 is 24288 and
      // January 2024 is 24289, so December counts as before.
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
  // One day is selected at a time, so both ends of the reported span are the same.
  nm.stSelStart = st->sel;
  nm.stSelEnd = st->sel;
  if (!st->dropOwner) {
    NotifyParent(h, &nm.nmhdr, code);
    return;
  }
  // A dropped-down calendar is owned by the picker's top-level window; it answers the picker.
  nm.nmhdr.hwndFrom = h;
  nm.nmhdr.code = code;
  // Sent, not posted: nm lives on this stack frame and must still exist while the owner reads it.
  SendMessageA(st->dropOwner, WM_NOTIFY, 0, (LPARAM)&nm);
}

// Moves the selection to day d (shown with its month); false when the range refuses it.
bool CalSelect(HWND h, CalState* st, SYSTEMTIME d, bool notify) {
  d = DateOnly(d);
  if (!st->range.Contains(d, true)) return false;
  // Must be worked out before the new day is stored. Choosing the day already selected still
  // brings its month back into view, but sends no MCN_SELCHANGE.
  bool changed = DayNumber(d) != DayNumber(st->sel);
  st->sel = d;
  Show(st, d);
  InvalidateRect(h, nullptr, TRUE);
  if (changed && notify) CalNotify(h, st, MCN_SELCHANGE);
  return true;
}

// Next/previous month: the page turns and the selection follows by as many months.
void CalStep(HWND h, CalState* st, int months) {
  // The page is stepped from the first of the shown month, a day that exists in each month, and
  // apart from the selection, which may lie in another month.
  SYSTEMTIME first{};
  first.wYear = (WORD)st->year;
  first.wMonth = (WORD)st->month;
  first.wDay = 1;
  SYSTEMTIME shown = AddMonths(first, months);
  // The month's last day is what is held against the lower limit: with a range starting on 15
  // March, March can still be shown because the 31st reaches into it, but February cannot.
  SYSTEMTIME last = shown;
  last.wDay = (WORD)DaysIn(shown.wYear, shown.wMonth);
  // A month wholly outside the range is not turned to.
  if ((st->range.flags & GDTR_MIN) && DateKey(last) < DateKey(st->range.lo)) return;
  // Here the first day counts: an upper limit of 10 March lets March show, while 1 April is past
  // it and the step does nothing.
  if ((st->range.flags & GDTR_MAX) && DateKey(shown) > DateKey(st->range.hi)) return;
  // The month may be only partly in range. With a lower limit of 15 March, stepping back from 10
  // April gives 10 March, which is pulled up to the 15th.
  SYSTEMTIME sel = st->range.Clamp(AddMonths(st->sel, months), true);
  bool changed = DayNumber(sel) != DayNumber(st->sel);
  st->sel = sel;
  st->year = shown.wYear;
  st->month = shown.wMonth;
  InvalidateRect(h, nullptr, TRUE);
  // Comes last, so a parent that asks for the selection while handling it gets the new day.
  if (changed) CalNotify(h, st, MCN_SELCHANGE);
}

// A stored delta of zero stands for the default step of one month.
int MonthStep(const CalState* st) { return st->delta > 0 ? st->delta : 1; }

// Paints from back to front: background, title with its buttons, day names, cells, today line.
// Later steps rely on covering earlier ones.
void PaintCal(HWND h, HDC dc, CalState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // System colours are looked up at each paint, so a slot left at CLR_DEFAULT follows a change of
  // the system colours.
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
    parts::Frame3D(dc, *r, false);
  }
  parts::ArrowHead(dc, g.prev, parts::Arrow::Left);
  parts::ArrowHead(dc, g.next, parts::Arrow::Right);
  char buf[64];
  snprintf(buf, sizeof buf, "%d年%d月", st->year, st->month);
  SetTextColor(dc, color(MCSC_TITLETEXT, COLOR_CAPTIONTEXT));
  DrawTextA(dc, buf, -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Sunday comes first to match FirstColumnDay. A firstDay of 0 makes that 1, so Monday's name
  // heads the first column.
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
      // Overrides the month colours: days outside the range, or a whole disabled calendar, are
      // grey.
      if (!st->range.Contains(d, true) || !IsWindowEnabled(h)) text = GetSysColor(COLOR_GRAYTEXT);
      if (day == sel) {
        // A dropped-down calendar counts as focused, because a click on it does not take the
        // focus.
        FillSys(dc, cell, st->focus || st->dropOwner ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        if (st->focus || st->dropOwner) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      // Drawn after the selection's fill, which would otherwise cover the frame when today is the
      // selected day.
      if (day == today && !(Style(h) & MCS_NOTODAYCIRCLE)) FrameRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, text);
      snprintf(buf, sizeof buf, "%d", d.wDay);
      DrawTextA(dc, buf, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  if (g.todayH) {
    SYSTEMTIME t = Today(st);
    snprintf(buf, sizeof buf, "今天: %d/%d/%d", t.wYear, t.wMonth, t.wDay);
    RECT r{g.x0 + 4, g.GridTop() + 6 * g.ch, g.x0 + 7 * g.cw, g.GridTop() + 6 * g.ch + g.todayH};
    SetTextColor(dc, IsWindowEnabled(h) ? color(MCSC_TEXT, COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, buf, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  // The DC belongs to the caller and must get its own font back.
  SelectObject(dc, old);
}

LRESULT Cal_GetCurSel(CalState* st, SYSTEMTIME* out) {
  if (!out) return FALSE;
  *out = st->sel;
  return TRUE;
}

// Sends no notification, as the program made the change itself. An invalid or out-of-range date
// returns FALSE and leaves the selection alone.
LRESULT Cal_SetCurSel(HWND h, CalState* st, const SYSTEMTIME* in) {
  if (!in || !ValidDate(*in)) return FALSE;
  return CalSelect(h, st, *in, false);
}

// The selection is pulled inside a new range and shown.
LRESULT Cal_SetRange(HWND h, CalState* st, WPARAM flags, const SYSTEMTIME* limits) {
  if (!st->range.Set(flags, limits)) return FALSE;
  st->sel = st->range.Clamp(st->sel, true);
  Show(st, st->sel);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// An invalid or missing date goes back to the clock's today.
LRESULT Cal_SetToday(HWND h, CalState* st, const SYSTEMTIME* today) {
  st->todaySet = today && ValidDate(*today);
  if (st->todaySet) st->today = DateOnly(*today);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Cal_GetToday(CalState* st, SYSTEMTIME* out) {
  if (!out) return FALSE;
  *out = Today(st);
  return TRUE;
}

LRESULT Cal_HitTest(HWND h, CalState* st, MCHITTESTINFO* hi) {
  if (!hi) return -1;
  // Cleared first, so a hit on anything but a day cell returns an empty date and not what the
  // caller had there.
  hi->st = SYSTEMTIME{};
  hi->uHit = CalHit(h, st, hi->pt, &hi->st);
  return (LRESULT)hi->uHit;
}

LRESULT Cal_SetFirstDayOfWeek(HWND h, CalState* st, LPARAM day) {
  // The low word is the old first day, the high word tells whether a program has set one. A day
  // outside 0 to 6 changes nothing but still gets this answer.
  LRESULT old = MAKELONG(st->firstDay, st->firstDayChanged);
  if (day >= 0 && day <= 6) {
    st->firstDay = (int)day;
    st->firstDayChanged = true;
    InvalidateRect(h, nullptr, TRUE);
  }
  return old;
}

LRESULT Cal_SetMonthDelta(CalState* st, WPARAM delta) {
  int old = st->delta;
  // A negative delta is stored as zero, which MonthStep reads as one month.
  st->delta = std::max(0, (int)delta);
  return old;
}

LRESULT Cal_SetColor(HWND h, CalState* st, WPARAM which, COLORREF c) {
  // There are six slots, 0 to 5. WPARAM is unsigned, so a negative index is refused here as well.
  if (which > 5) return (LRESULT)-1;
  COLORREF old = st->colors[which];
  st->colors[which] = c;
  InvalidateRect(h, nullptr, TRUE);
  return (LRESULT)old;
}

// Counts six rows whatever the month, so the size asked for does not change as pages turn.
LRESULT Cal_GetMinReqRect(HWND h, CalState* st, RECT* r) {
  if (!r) return FALSE;
  CalGeom g = Geometry(h, st);
  *r = RECT{0, 0, 7 * g.cw + 4, g.GridTop() + 6 * g.ch + g.todayH + 2};
  return TRUE;
}

// A dropped-down calendar losing the focus puts itself away.
LRESULT Cal_OnFocus(HWND h, CalState* st, bool gained) {
  st->focus = gained;
  InvalidateRect(h, nullptr, TRUE);
  // Posted, so this focus change is finished before the picker acts on it.
  if (!gained && st->dropOwner) PostMessageA(st->dropOwner, kCloseUp, 0, 0);
  return 0;
}

LRESULT Cal_OnButtonDown(HWND h, CalState* st, POINT p) {
  if (!st->dropOwner) SetFocus(h);
  if (st->dropOwner) {
    // A dropped-down calendar holds the mouse: a click anywhere else puts it away.
    RECT rc;
    GetClientRect(h, &rc);
    // With the mouse captured, clicks outside the window arrive here too, with coordinates beyond
    // the client area.
    if (!PtInRect(&rc, p)) {
      PostMessageA(st->dropOwner, kCloseUp, 0, 0);
      return 0;
    }
  }
  SYSTEMTIME d{};
  UINT hit = CalHit(h, st, p, &d);
  if (hit == MCHT_TITLEBTNPREV) CalStep(h, st, -MonthStep(st));
  else if (hit == MCHT_TITLEBTNNEXT) CalStep(h, st, MonthStep(st));
  else if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && (hit & 0xFFFF) == 1) {
    // Days of the neighbouring months come here as well, and selecting one turns to its month.
    // Only an accepted day starts tracking, so releasing the button after a refused one reports
    // nothing.
    if (CalSelect(h, st, d, true)) {
      st->tracking = true;
      SetCapture(h);
    }
  } else if (hit == MCHT_TODAYLINK) {
    // No tracking is started here, so MCN_SELECT is sent at once and not on button up.
    if (CalSelect(h, st, Today(st), true)) CalNotify(h, st, MCN_SELECT);
  }
  return 0;
}

LRESULT Cal_OnButtonUp(HWND h, CalState* st) {
  if (st->tracking) {
    st->tracking = false;
    // A dropped-down calendar keeps the capture, since it needs it to notice clicks elsewhere.
    if (GetCapture() == h && !st->dropOwner) ReleaseCapture();
    CalNotify(h, st, MCN_SELECT);
  }
  return 0;
}

LRESULT Cal_OnKeyDown(HWND h, CalState* st, WPARAM vk) {
  SYSTEMTIME d = st->sel;
  switch (vk) {
    case VK_LEFT: d = AddDays(d, -1); break;
    case VK_RIGHT: d = AddDays(d, 1); break;
    case VK_UP: d = AddDays(d, -7); break;
    case VK_DOWN: d = AddDays(d, 7); break;
    // Page keys return at once: CalStep has already moved and reported the selection.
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
  // Clamping first makes a key stop at the limit where CalSelect would refuse the move. With an
  // upper limit of 20 March, Down on the 18th asks for the 25th and lands on the 20th.
  CalSelect(h, st, st->range.Clamp(DateOnly(d), true), true);
  return 0;
}

}  // namespace

LRESULT CALLBACK MonthCalProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<CalState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  // A year of zero marks a state not yet started, so the first message to arrive puts it on today.
  if (!st->year) {
    st->sel = Today(st);
    Show(st, st->sel);
  }
  switch (m) {
    case MCM_GETCURSEL: return Cal_GetCurSel(st, (SYSTEMTIME*)l);
    case MCM_SETCURSEL: return Cal_SetCurSel(h, st, (const SYSTEMTIME*)l);
    case MCM_SETRANGE: return Cal_SetRange(h, st, w, (const SYSTEMTIME*)l);
    case MCM_GETRANGE: return st->range.Get((SYSTEMTIME*)l);
    case MCM_SETTODAY: return Cal_SetToday(h, st, (const SYSTEMTIME*)l);
    case MCM_GETTODAY: return Cal_GetToday(st, (SYSTEMTIME*)l);
    case MCM_HITTEST: return Cal_HitTest(h, st, (MCHITTESTINFO*)l);
    case MCM_SETFIRSTDAYOFWEEK: return Cal_SetFirstDayOfWeek(h, st, l);
    case MCM_GETFIRSTDAYOFWEEK: return MAKELONG(st->firstDay, st->firstDayChanged);
    case MCM_SETMONTHDELTA: return Cal_SetMonthDelta(st, w);
    case MCM_GETMONTHDELTA: return MonthStep(st);
    case MCM_SETCOLOR: return Cal_SetColor(h, st, w, (COLORREF)l);
    case MCM_GETCOLOR: return w <= 5 ? (LRESULT)st->colors[w] : (LRESULT)-1;
    case MCM_GETMINREQRECT: return Cal_GetMinReqRect(h, st, (RECT*)l);
    case WM_SETFOCUS: return Cal_OnFocus(h, st, true);
    case WM_KILLFOCUS: return Cal_OnFocus(h, st, false);
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treating it as a press lets fast
    // clicks on the month buttons all count.
    case WM_LBUTTONDBLCLK: return Cal_OnButtonDown(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    case WM_LBUTTONUP: return Cal_OnButtonUp(h, st);
    case WM_KEYDOWN: return Cal_OnKeyDown(h, st, w);
    // PaintCal fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintCal(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font, .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl::dt
