// "SysDateTimePick32": fields edited by keyboard and mouse, an up-down or a drop-down month
// calendar.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "datetime_internal.h"
#include "win/winbase.h"

namespace kr::ui::ctl::dt {
namespace {

// ---- date and time picker ----------------------------------------------------------------
enum class Kind { Literal, Year, Month, Day, WeekDay, Hour12, Hour24, Minute, Second, AmPm };
// One run of the display format: fixed text, or a group of equal letters that ElemText turns into
// a value when needed. PickerState::field is an index into a vector of these, so parsing a format
// again must also reset that index.
struct Elem {
  Kind kind = Kind::Literal;
  // ElemText picks the plain, zero-padded, short or long form by it; literals leave it at 0.
  int width = 0;  // how many letters in the format
  std::string text;
};

// Scans the format from left to right and merges neighbouring literal pieces, so two fields never
// have more than one literal between them. For example, yyyy'年'M gives a Year of width 4, the
// literal 年 and a Month of width 1. Characters that are not format letters become literals even
// without quotes.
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
      // Inside quotes a doubled quote stands for one quote character. Text with no closing quote
      // runs to the end of the format; i then lands past the size and the outer loop ends.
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
      // Two quotes with nothing between them are an apostrophe; lit would be empty here.
      literal(i + 1 == j && j < f.size() ? std::string("'") : lit);
      i = j + 1;
      continue;
    }
    // strchr also matches the terminating NUL, so c is tested as well; otherwise a NUL byte inside
    // the string would count as a format letter.
    if (strchr("dMyhHmst", c) && c) {
      size_t j = i;
      while (j < f.size() && f[j] == (char)c) ++j;
      int n = (int)(j - i);
      Kind k = Kind::Literal;
      switch (c) {
        // d and dd are the day number, ddd and longer the name of the week day.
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
    // Both bytes of a double-byte character are taken together, because a GBK trail byte can have
    // the value of an ASCII letter such as d or M and would otherwise be parsed as a field.
    size_t n = kr::IsGbkLead(c) && i + 1 < f.size() ? 2 : 1;
    literal(f.substr(i, n));
    i += n;
  }
  return out;
}

// Gives the text of an element for time t without changing either. Painting and measuring both use
// it, so the highlight and the hit test agree with what is drawn.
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
      // For 2024, y gives 4, yy gives 24 and three or more letters give 2024.
      if (e.width == 1) return num(t.wYear % 10, false);
      if (e.width == 2) return num(t.wYear % 100, true);
      return num(t.wYear, false);
    case Kind::Month:
      if (e.width == 3) return num(t.wMonth, false) + "月";
      // Month 1 maps to index 0 and month 12 to index 11; the remainder keeps the index inside the
      // table for month 0 too.
      if (e.width >= 4) return months[(t.wMonth + 11) % 12];
      return num(t.wMonth, e.width == 2);
    case Kind::Day: return num(t.wDay, e.width >= 2);
    case Kind::WeekDay: return (e.width == 3 ? weekShort : weekLong)[WeekDay(DayNumber(t))];
    // Hours 0 and 12 both show as 12, and 13 shows as 1; the half-day is visible only if the
    // format has an AmPm element.
    case Kind::Hour12: return num(t.wHour % 12 == 0 ? 12 : t.wHour % 12, e.width >= 2);
    case Kind::Hour24: return num(t.wHour, e.width >= 2);
    case Kind::Minute: return num(t.wMinute, e.width >= 2);
    case Kind::Second: return num(t.wSecond, e.width >= 2);
    case Kind::AmPm: return e.width == 1 ? (t.wHour < 12 ? "上" : "下") : (t.wHour < 12 ? "上午" : "下午");
  }
  return {};
}

// Everything one picker keeps between messages. The calendar's font, colours and range are stored
// here because its window exists only while dropped down; OpenDrop copies them into each new one.
struct PickerState {
  SYSTEMTIME cur{};
  bool checked = true;
  Range range;
  std::string format;  // empty: the style's own
  bool custom = false;
  std::vector<Elem> elems;
  // Index in elems of the field that keys act on; -1 when the format has no editable element,
  // which handlers must check before indexing.
  int field = -1;
  // While not empty it is shown in place of the field's value, so it must be cleared whenever the
  // field or the time is replaced.
  std::string typed;  // digits typed into the field so far
  HFONT font = nullptr;
  bool focus = false;
  HWND updown = nullptr;
  // Not null exactly while a calendar is open; keys, clicks and painting branch on it.
  HWND drop = nullptr;
  bool inited = false;
  COLORREF mcColors[6] = {CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT, CLR_DEFAULT};
  HFONT mcFont = nullptr;
};

// The style constant has more than one bit and shares one with DTS_UPDOWN, so the whole mask is
// compared; a test for non-zero would take an up-down date picker for a time picker.
bool TimeFormat(HWND h) { return (Style(h) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
bool UpDownStyle(HWND h) { return (Style(h) & DTS_UPDOWN) != 0; }
bool ShowNone(HWND h) { return (Style(h) & DTS_SHOWNONE) != 0; }

std::string StyleFormat(HWND h) {
  if (TimeFormat(h)) return "H:mm:ss";
  // This comes before the long-date test because the century style contains the DTS_LONGDATEFORMAT
  // bit.
  if ((Style(h) & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) return "yyyy/M/d";
  if (Style(h) & DTS_LONGDATEFORMAT) return "yyyy'年'M'月'd'日'";
  return "yyyy/M/d";
}

bool Editable(const Elem& e) { return e.kind != Kind::Literal; }

// Rebuilds the elements from the custom format or the style, selects the first editable one and
// drops half-typed digits, since the old index and digits may not fit the new list.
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
  // A memory DC is enough for measuring, so hit testing works outside WM_PAINT as well.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = MeasureFont(dc, st->font);
  std::vector<std::pair<int, int>> spans;
  int x = CheckWidth(h) + 3;
  for (size_t i = 0; i < st->elems.size(); ++i) {
    // The digits being typed are measured instead of the value, so the following elements shift
    // while typing just as they do on screen.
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
  // Clamping works on date and time together, so on the day of a limit the time of day can be
  // moved as well.
  t = Tidy(st->range.Clamp(t, false));
  // An unchanged time sends nothing, but the redraw is still needed to replace typed digits with
  // the value.
  if (Key(t) == Key(st->cur)) {
    InvalidateRect(h, nullptr, TRUE);
    return;
  }
  // The time is stored before the parent is told, so a parent that asks for the time in its
  // handler gets the new one.
  st->cur = t;
  InvalidateRect(h, nullptr, TRUE);
  NMDATETIMECHANGE nm{};
  nm.dwFlags = GDT_VALID;
  nm.st = st->cur;
  NotifyParent(h, &nm.nmhdr, DTN_DATETIMECHANGE);
}

// Announces a change of the check box. It bypasses UserSet, which would stay silent because the
// time itself has not changed; the record carries the time even when the flag is GDT_NONE.
void NotifyCheck(HWND h, PickerState* st) {
  NMDATETIMECHANGE nm{};
  nm.dwFlags = st->checked ? GDT_VALID : GDT_NONE;
  nm.st = st->cur;
  NotifyParent(h, &nm.nmhdr, DTN_DATETIMECHANGE);
}

// Brings v into lo..hi by going round. With limits 1 and 12, 13 becomes 1 and 0 becomes 12; n is
// added before the second remainder because C++ gives a negative remainder for a negative value.
int Wrap(int v, int lo, int hi) {
  int n = hi - lo + 1;
  return lo + (((v - lo) % n) + n) % n;
}

// Up and down on a field: each field turns round within its own limits.
SYSTEMTIME Stepped(const Elem& e, SYSTEMTIME t, int delta) {
  switch (e.kind) {
    // The year stops at its ends instead of turning round; the sum is an int, so it is clamped
    // before it is narrowed to WORD.
    case Kind::Year: t.wYear = (WORD)std::clamp(t.wYear + delta, 1601, 9999); break;
    case Kind::Month: t.wMonth = (WORD)Wrap(t.wMonth + delta, 1, 12); break;
    case Kind::Day: t.wDay = (WORD)Wrap(t.wDay + delta, 1, DaysIn(t.wYear, t.wMonth)); break;
    // Stepping the week day moves the whole date by days, so month and year may change with it.
    case Kind::WeekDay: return AddDays(t, delta);
    case Kind::Hour12:
    case Kind::Hour24: t.wHour = (WORD)Wrap(t.wHour + delta, 0, 23); break;
    case Kind::Minute: t.wMinute = (WORD)Wrap(t.wMinute + delta, 0, 59); break;
    case Kind::Second: t.wSecond = (WORD)Wrap(t.wSecond + delta, 0, 59); break;
    // Both directions give the same result, as twelve hours either way only switch the half-day.
    case Kind::AmPm: t.wHour = (WORD)((t.wHour + 12) % 24); break;
    case Kind::Literal: break;
  }
  // A new month or year can be too short for the day: a step up from 31 January gives 28 or 29
  // February.
  t.wDay = (WORD)std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth));
  return t;
}

// The lowest and highest value digits may give a field.
void Limits(const Elem& e, const SYSTEMTIME& t, int& lo, int& hi) {
  // These defaults are the limits of minutes and seconds, which have no case of their own.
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

// Puts v into the element's part of the time. Nothing is checked here, so callers pass a value
// already within the field's limits; the day is then cut to the month's length, so month 2 on the
// 31st gives the 28th or 29th.
SYSTEMTIME WithValue(const Elem& e, SYSTEMTIME t, int v) {
  switch (e.kind) {
    case Kind::Year: t.wYear = (WORD)v; break;
    case Kind::Month: t.wMonth = (WORD)v; break;
    case Kind::Day: t.wDay = (WORD)v; break;
    // The half-day is kept: 12 typed in the morning gives hour 0 and in the afternoon hour 12,
    // while 3 in the afternoon gives 15.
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
  // Callers run this before they leave or step a field, so a partly typed year is not lost.
  if (st->typed.empty() || st->field < 0) return;
  const Elem& e = st->elems[(size_t)st->field];
  int v = atoi(st->typed.c_str());
  // Cleared before UserSet, whose notification may lead the parent to move the focus; the commit
  // on losing the focus then finds nothing to do twice.
  st->typed.clear();
  // In the other fields TypeDigit has already applied each acceptable value, so there the digits
  // are just dropped. In the year, 25 becomes 2025, 45 becomes 1945 and 123 is raised to 1601.
  if (e.kind == Kind::Year) {
    if (v < 100) v += v < 30 ? 2000 : 1900;
    v = std::clamp(v, 1601, 9999);
    UserSet(h, st, WithValue(e, st->cur, v));
  }
  InvalidateRect(h, nullptr, TRUE);
}

// Adds a digit to the current field. Years wait for all their digits, or for CommitTyped; other
// fields take effect with each digit that gives a value within limits, so the parent may hear of
// January before December when 12 is typed.
void TypeDigit(HWND h, PickerState* st, char c) {
  if (st->field < 0 || !st->checked) return;
  const Elem& e = st->elems[(size_t)st->field];
  if (e.kind == Kind::WeekDay || e.kind == Kind::AmPm) return;
  st->typed += c;
  if (e.kind == Kind::Year) {
    // y and yy take two digits and then choose the century, 29 giving 2029 and 30 giving 1930;
    // longer forms take four.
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
  // The number is complete when no further digit could fit. In a month field 5 is complete at
  // once, since 50 exceeds 12, while 1 waits for a second digit; 1 then 5 makes 15, which is too
  // high, so it restarts as 5.
  bool full = st->typed.size() >= 2 || v * 10 > hi;
  // A leading 0 in a month or day is below the lower limit: it stays in typed and changes nothing
  // until the next digit, so 0 then 5 gives 5.
  if (v >= lo && v <= hi) UserSet(h, st, WithValue(e, st->cur, v));
  if (full) st->typed.clear();
  InvalidateRect(h, nullptr, TRUE);
}

// Moves to the next editable element in direction dir (-1 or 1), passing over literals. At either
// end the field stays where it is.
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
  // A half-typed year counts first: 25 followed by Up gives 2026.
  CommitTyped(h, st);
  UserSet(h, st, Stepped(st->elems[(size_t)st->field], st->cur, delta));
}

// Closes the calendar and tells the parent; does nothing when none is open, so the several paths
// that end here need no check.
void CloseDrop(HWND h, PickerState* st) {
  if (!st->drop) return;
  HWND d = st->drop;
  // Cleared first, because releasing the capture and destroying the window can send messages back
  // to the picker; a nested call then returns at once and DTN_CLOSEUP goes out only once.
  st->drop = nullptr;
  if (GetCapture() == d) ReleaseCapture();
  DestroyWindow(d);
  NotifyParentCode(h, DTN_CLOSEUP);
  InvalidateRect(h, nullptr, TRUE);
}

void OpenDrop(HWND h, PickerState* st) {
  if (st->drop || UpDownStyle(h)) return;
  // Sent before the calendar is made, so a font, colours or range that the parent sets in its
  // handler are still copied below.
  NotifyParentCode(h, DTN_DROPDOWN);
  RECT wr;
  GetWindowRect(h, &wr);
  HWND cal = CreateWindowExA(0, MONTHCAL_CLASSA, "", WS_POPUP | WS_BORDER, wr.left, wr.bottom, 200, 160, h, nullptr,
                             nullptr, nullptr);
  if (!cal) return;
  // Links the calendar back to this picker; the type check of State makes this do nothing if the
  // window holds another kind of state.
  if (auto* cs = State<CalState>(cal)) cs->dropOwner = h;
  if (st->mcFont) SendMessageA(cal, WM_SETFONT, (WPARAM)st->mcFont, 0);
  for (int k = 0; k < 6; ++k)
    if (st->mcColors[k] != CLR_DEFAULT) SendMessageA(cal, MCM_SETCOLOR, (WPARAM)k, (LPARAM)st->mcColors[k]);
  SYSTEMTIME r[2];
  SendMessageA(cal, MCM_SETRANGE, st->range.Get(r), (LPARAM)r);
  SendMessageA(cal, MCM_SETCURSEL, 0, (LPARAM)&st->cur);
  // The size passed at creation is provisional. The one needed is asked for after the font is set,
  // and two pixels are added for the border on both sides.
  RECT need{};
  SendMessageA(cal, MCM_GETMINREQRECT, 0, (LPARAM)&need);
  SetWindowPos(cal, nullptr, wr.left, wr.bottom, need.right + 2, need.bottom + 2, SWP_NOZORDER | SWP_NOACTIVATE);
  st->drop = cal;
  // Shown without activation, so the focus stays with the picker, which passes its keys on; the
  // capture sends mouse input to the calendar, even from outside it.
  ShowWindow(cal, SW_SHOWNA);
  SetCapture(cal);
  InvalidateRect(h, nullptr, TRUE);
}

// Draws the whole client area from the state alone: background, check box, elements, then the
// drop-down button. An up-down is a child window and draws itself.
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
    parts::Frame3D(dc, box, true);
    if (st->checked)
      for (int k = 0; k < 3; ++k) {
        // The tick is made of six bars, one pixel wide and three high: three stepping down to the
        // right, then three stepping up.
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
    // The highlight marks where keys will act, so it is left out without the focus, with the box
    // unchecked, or while the calendar takes the keys.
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
    parts::Frame3D(dc, b, st->drop != nullptr);
    parts::ArrowHead(dc, b, parts::Arrow::Down);
  }
  SelectObject(dc, old);
}

// Only the up-down style needs a child window from the start; the calendar is made on demand by
// OpenDrop.
LRESULT Picker_OnCreate(HWND h, PickerState* st) {
  if (UpDownStyle(h)) {
    RECT b = ButtonRect(h);
    st->updown = CreateWindowExA(0, "msctls_updown32", "", WS_CHILD | WS_VISIBLE, b.left, b.top, b.right - b.left,
                                 b.bottom - b.top, h, (HMENU)1, nullptr, nullptr);
    // A range running upwards, so the upper arrow steps the field up.
    if (st->updown) SendMessageA(st->updown, UDM_SETRANGE, 0, MAKELONG(2, 0));
  }
  return 0;
}

LRESULT Picker_OnSize(HWND h, PickerState* st) {
  if (st->updown) {
    RECT b = ButtonRect(h);
    MoveWindow(st->updown, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
  }
  return 0;
}

// A custom format outlasts style changes; otherwise the elements are parsed again from the new
// style.
LRESULT Picker_OnStyleChanged(HWND h, PickerState* st) {
  if (!st->custom) Reformat(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// From the up-down: a step of the field. From the dropped calendar: the day picked, with the
// time of day kept.
LRESULT Picker_OnNotify(HWND h, PickerState* st, NMHDR* hdr) {
  if (hdr && hdr->hwndFrom == st->updown && hdr->code == UDN_DELTAPOS) {
    auto* nm = (NMUPDOWN*)hdr;
    if (GetFocus() != h) SetFocus(h);
    // Only the sign of the delta is used, so an accelerated up-down still moves the field one step
    // per notification.
    StepField(h, st, nm->iDelta > 0 ? 1 : -1);
    return TRUE;  // the up-down keeps its own position
  }
  if (hdr && hdr->hwndFrom == st->drop && hdr->code == MCN_SELECT) {
    auto* nm = (NMSELCHANGE*)hdr;
    SYSTEMTIME t = st->cur;
    t.wYear = nm->stSelStart.wYear;
    t.wMonth = nm->stSelStart.wMonth;
    t.wDay = nm->stSelStart.wDay;
    bool wasChecked = st->checked;
    st->checked = true;
    // Picking a day also checks the box, and that is announced first, with the old time. If the
    // day picked is the current one, UserSet sends nothing and this is the only change message.
    if (!wasChecked) NotifyCheck(h, st);
    UserSet(h, st, t);
    // Closed after UserSet, so the parent hears of the new date before DTN_CLOSEUP.
    CloseDrop(h, st);
    SetFocus(h);
    return 0;
  }
  return 0;
}

// The record is filled even when the box is unchecked; the return value tells the caller whether
// the time counts.
LRESULT Picker_GetSystemTime(PickerState* st, SYSTEMTIME* out) {
  if (!out) return GDT_ERROR;
  *out = st->cur;
  return st->checked ? GDT_VALID : GDT_NONE;
}

// GDT_NONE clears the check box of a control that has one; a time outside the range is refused.
LRESULT Picker_SetSystemTime(HWND h, PickerState* st, WPARAM flag, const SYSTEMTIME* in) {
  if (flag == GDT_NONE) {
    if (!ShowNone(h)) return FALSE;
    st->checked = false;
    st->typed.clear();
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  // The time is refused, not clamped as in UserSet, and no DTN_DATETIMECHANGE follows a change
  // made by the program.
  if (flag != GDT_VALID || !in || !Valid(*in) || !st->range.Contains(*in, false)) return FALSE;
  st->cur = Tidy(*in);
  st->checked = true;
  st->typed.clear();
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// A refused range leaves the old one and the time as they were. An accepted one may move the
// current time to its nearer limit, without a notification.
LRESULT Picker_SetRange(HWND h, PickerState* st, WPARAM flags, const SYSTEMTIME* limits) {
  if (!st->range.Set(flags, limits)) return FALSE;
  st->cur = Tidy(st->range.Clamp(st->cur, false));
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// Null goes back to the style's format. Either way Reformat drops typed digits and selects the
// first field.
LRESULT Picker_SetFormat(HWND h, PickerState* st, LPCSTR format) {
  st->custom = format != nullptr;
  st->format = format ? format : "";
  Reformat(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// Returns the previous colour, or -1 for an index outside 0 to 5. The colour is kept for the next
// calendar opened; one already down is not told.
LRESULT Picker_SetMcColor(PickerState* st, WPARAM which, COLORREF c) {
  if (which > 5) return (LRESULT)-1;
  COLORREF old = st->mcColors[which];
  st->mcColors[which] = c;
  return (LRESULT)old;
}

LRESULT Picker_OnSetFocus(HWND h, PickerState* st) {
  st->focus = true;
  InvalidateRect(h, nullptr, TRUE);
  NotifyParentCode(h, NM_SETFOCUS);
  return 0;
}

// Leaving takes what was typed, and puts the calendar away unless the focus went into it.
LRESULT Picker_OnKillFocus(HWND h, PickerState* st, HWND to) {
  // Done first, so a change from typed digits reaches the parent before NM_KILLFOCUS.
  CommitTyped(h, st);
  if (st->drop && to != st->drop) CloseDrop(h, st);
  st->focus = false;
  InvalidateRect(h, nullptr, TRUE);
  NotifyParentCode(h, NM_KILLFOCUS);
  return 0;
}

LRESULT Picker_OnButtonDown(HWND h, PickerState* st, POINT p) {
  // While the calendar is down a click on the picker only closes it, so pressing the button again
  // does not reopen it.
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
  // Must come before measuring, because typed digits and the committed value can differ in width.
  CommitTyped(h, st);
  // The field under the point, else the nearest one to its left.
  auto spans = ElemSpans(h, st);
  // The first editable element is taken even if it starts right of the point, then each later one
  // that starts at or before it. In 2024/5/17 a click on the first slash picks the year.
  int best = -1;
  for (size_t i = 0; i < st->elems.size(); ++i)
    if (Editable(st->elems[i]) && (best < 0 || spans[i].first <= p.x)) best = (int)i;
  if (best >= 0) st->field = best;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// Home and End put the field at its lowest and highest value (the year, week day and
// half-day have no such ends).
void Picker_FieldToEnd(HWND h, PickerState* st, bool home) {
  if (st->field < 0 || !st->checked) return;
  const Elem& e = st->elems[(size_t)st->field];
  int lo, hi;
  // Taken before CommitTyped, which is sound because for the fields handled below it only drops
  // digits and leaves the time alone. End on the day in February 2024 gives 29.
  Limits(e, st->cur, lo, hi);
  if (e.kind != Kind::Year && e.kind != Kind::WeekDay && e.kind != Kind::AmPm) {
    CommitTyped(h, st);
    UserSet(h, st, WithValue(e, st->cur, home ? (e.kind == Kind::Hour12 ? 12 : lo) : hi));
  }
}

LRESULT Picker_OnKeyDown(HWND h, PickerState* st, WPARAM vk, LPARAM l) {
  // While the calendar is down the keys are its own.
  if (st->drop) {
    if (vk == VK_ESCAPE || vk == VK_F4) CloseDrop(h, st);
    else SendMessageA(st->drop, WM_KEYDOWN, vk, l);
    return 0;
  }
  switch (vk) {
    case VK_LEFT: MoveField(h, st, -1); break;
    case VK_RIGHT: MoveField(h, st, 1); break;
    case VK_UP: StepField(h, st, 1); break;
    case VK_DOWN:
      if (GetKeyState(VK_MENU) < 0) OpenDrop(h, st);
      else StepField(h, st, -1);
      break;
    case VK_F4: OpenDrop(h, st); break;
    case VK_HOME:
    case VK_END: Picker_FieldToEnd(h, st, vk == VK_HOME); break;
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
}

// Handles characters; arrows and other keys come through Picker_OnKeyDown. Characters that are
// neither digits nor a matching separator are ignored.
LRESULT Picker_OnChar(HWND h, PickerState* st, char c) {
  if (c >= '0' && c <= '9') {
    TypeDigit(h, st, c);
    return 0;
  }
  // A separator moves on to the field after it.
  if (st->field >= 0 && !(c == ' ' && ShowNone(h)))
    for (size_t i = (size_t)st->field + 1; i < st->elems.size(); ++i) {
      // Only the literal before the next field is searched: in yyyy/M/d a slash typed in the year
      // moves to the month, while a dash does nothing.
      if (Editable(st->elems[i])) break;
      if (st->elems[i].text.find(c) != std::string::npos) {
        MoveField(h, st, 1);
        break;
      }
    }
  return 0;
}

// The calendar is destroyed directly, without CloseDrop's DTN_CLOSEUP and redraw for a window that
// is going away.
LRESULT Picker_OnDestroy(PickerState* st) {
  if (st->drop) DestroyWindow(st->drop);
  st->drop = nullptr;
  return 0;
}

}  // namespace

LRESULT CALLBACK PickerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<PickerState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  // Runs on the first message that has a state, WM_NCCREATE, so the time and the elements are
  // ready before any handler below uses them.
  if (!st->inited) {
    st->inited = true;
    GetLocalTime(&st->cur);
    st->cur = Tidy(st->cur);
    Reformat(h, st);
  }
  switch (m) {
    case WM_NCCREATE:
      // A picker always sits in a sunken field, whatever its creator asked for.
      SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
      return DefWindowProcA(h, m, w, l);
    case WM_CREATE: return Picker_OnCreate(h, st);
    case WM_SIZE: return Picker_OnSize(h, st);
    case WM_STYLECHANGED: return Picker_OnStyleChanged(h, st);
    case WM_NOTIFY: return Picker_OnNotify(h, st, (NMHDR*)l);
    case kCloseUp: CloseDrop(h, st); return 0;
    case WM_VSCROLL: return 0;  // the up-down's position change, already handled
    case DTM_GETSYSTEMTIME: return Picker_GetSystemTime(st, (SYSTEMTIME*)l);
    case DTM_SETSYSTEMTIME: return Picker_SetSystemTime(h, st, w, (const SYSTEMTIME*)l);
    case DTM_SETRANGE: return Picker_SetRange(h, st, w, (const SYSTEMTIME*)l);
    case DTM_GETRANGE: return st->range.Get((SYSTEMTIME*)l);
    case DTM_SETFORMATA: return Picker_SetFormat(h, st, (LPCSTR)l);
    case DTM_GETMONTHCAL: return (LRESULT)st->drop;
    case DTM_SETMCCOLOR: return Picker_SetMcColor(st, w, (COLORREF)l);
    case DTM_GETMCCOLOR: return w <= 5 ? (LRESULT)st->mcColors[w] : (LRESULT)-1;
    // Stored only; OpenDrop hands it to the next calendar.
    case DTM_SETMCFONT: st->mcFont = (HFONT)w; return 0;
    case DTM_GETMCFONT: return (LRESULT)st->mcFont;
    case WM_SETFOCUS: return Picker_OnSetFocus(h, st);
    case WM_KILLFOCUS: return Picker_OnKillFocus(h, st, (HWND)w);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN: return Picker_OnButtonDown(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    case WM_KEYDOWN: return Picker_OnKeyDown(h, st, w, l);
    case WM_CHAR: return Picker_OnChar(h, st, (char)w);
    case WM_DESTROY: return Picker_OnDestroy(st);
    // PaintPicker fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintPicker(h, dc, st); });
    // The focus pointer is left out because the focus messages have their own cases above, which
    // also commit digits and close the calendar. The dialog code keeps arrow keys and characters
    // from being used up by a dialog.
    default: return SharedMessage(h, m, w, l, {.font = &st->font, .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl::dt
