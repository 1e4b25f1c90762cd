// "SysIPAddress32": four edit fields separated by dots, each holding 0–255 (or the range
// the program sets); typing moves from field to field as an address is written.
#include <algorithm>
#include <cstdio>

#include "ctl_internal.h"
#include "win/commctrl_datetime.h"

namespace kr::ui::ctl {

const char kIpFieldClass[] = "KrIPAddressField";

namespace {

struct IpState {
  HWND field[4] = {nullptr, nullptr, nullptr, nullptr};
  BYTE lo[4] = {0, 0, 0, 0};
  BYTE hi[4] = {255, 255, 255, 255};
  std::string entry[4];  // a field's text when it got the focus
  HFONT font = nullptr;
  bool focus = false;  // one of the fields has the focus
};

IpState* Owner(HWND field, HWND* ip, int* index) {
  HWND parent = GetParent(field);
  auto* st = parent ? State<IpState>(parent) : nullptr;
  if (!st) return nullptr;
  for (int k = 0; k < 4; ++k)
    if (st->field[k] == field) {
      *ip = parent;
      *index = k;
      return st;
    }
  return nullptr;
}

std::string FieldText(HWND f) {
  char buf[8] = {0};
  GetWindowTextA(f, buf, sizeof buf);
  return buf;
}
int FieldValue(HWND f) {
  std::string t = FieldText(f);
  return t.empty() ? -1 : atoi(t.c_str());
}
void SetFieldValue(HWND f, int v) {
  char buf[16] = "";
  if (v >= 0) snprintf(buf, sizeof buf, "%d", v);
  if (FieldText(f) != buf) SetWindowTextA(f, buf);
}

// Leaving a field: its value is held inside the field's range and, when the user changed
// it, the parent hears of it and may put another value in its place.
void Commit(HWND ip, IpState* st, int k) {
  HWND f = st->field[k];
  int v = FieldValue(f);
  if (v >= 0) v = std::clamp(v, (int)st->lo[k], (int)st->hi[k]);
  SetFieldValue(f, v);
  if (FieldText(f) == st->entry[k]) return;
  NMIPADDRESS nm{};
  nm.iField = k;
  nm.iValue = v;
  NotifyParent(ip, &nm.hdr, IPN_FIELDCHANGED);
  if (nm.iValue != v) SetFieldValue(f, nm.iValue < 0 ? -1 : std::clamp(nm.iValue, (int)st->lo[k], (int)st->hi[k]));
  st->entry[k] = FieldText(f);
}

void FocusField(IpState* st, int k, bool caretAtEnd) {
  HWND f = st->field[std::clamp(k, 0, 3)];
  SetFocus(f);
  int n = GetWindowTextLengthA(f);
  if (caretAtEnd) SendMessageA(f, EM_SETSEL, (WPARAM)n, n);
  else SendMessageA(f, EM_SETSEL, 0, -1);
}

DWORD Caret(HWND f) {
  DWORD a = 0, b = 0;
  SendMessageA(f, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  return a == b ? a : 0xFFFFFFFF;  // a selection is not a caret position
}

bool IsField(const IpState* st, HWND w) {
  for (HWND f : st->field)
    if (f && f == w) return true;
  return false;
}

// Digits fill the field and move on when it is full; a dot or a space moves on; a backspace
// at the start goes back.
LRESULT Field_OnChar(HWND h, IpState* st, int k, WPARAM w, LPARAM l) {
  char c = (char)w;
  if (c >= '0' && c <= '9') {
    LRESULT r = EditProc(h, WM_CHAR, w, l);
    if (k < 3 && GetWindowTextLengthA(h) == 3 && Caret(h) == 3) FocusField(st, k + 1, false);
    return r;
  }
  if (c == '.' || c == ' ') {
    // A dot right after a field filled itself moves nowhere: the caret is already there.
    if (k < 3 && GetWindowTextLengthA(h) > 0) FocusField(st, k + 1, false);
    return 0;
  }
  if (c == '\b') {
    if (Caret(h) == 0 && k > 0) {
      FocusField(st, k - 1, true);
      return 0;
    }
    return EditProc(h, WM_CHAR, w, l);
  }
  return 0;  // nothing else belongs in an address
}

// The arrows cross into the neighbouring field at either end of this one.
LRESULT Field_OnKeyDown(HWND h, IpState* st, int k, WPARAM w, LPARAM l) {
  if (w == VK_LEFT && Caret(h) == 0 && k > 0) {
    FocusField(st, k - 1, true);
    return 0;
  }
  if (w == VK_RIGHT && Caret(h) == (DWORD)GetWindowTextLengthA(h) && k < 3) {
    FocusField(st, k + 1, false);
    SendMessageA(st->field[k + 1], EM_SETSEL, 0, 0);
    return 0;
  }
  return EditProc(h, WM_KEYDOWN, w, l);
}

// The control as a whole gains the focus only when it comes from outside its fields.
LRESULT Field_OnSetFocus(HWND h, HWND ip, IpState* st, int k, HWND from, LPARAM l) {
  bool inside = IsField(st, from);
  st->entry[k] = FieldText(h);
  LRESULT r = EditProc(h, WM_SETFOCUS, (WPARAM)from, l);
  if (!inside && !st->focus) {
    st->focus = true;
    NotifyCommand(ip, EN_SETFOCUS);
  }
  return r;
}

LRESULT Field_OnKillFocus(HWND h, HWND ip, IpState* st, int k, HWND to, LPARAM l) {
  Commit(ip, st, k);
  LRESULT r = EditProc(h, WM_KILLFOCUS, (WPARAM)to, l);
  if (!IsField(st, to) && st->focus) {
    st->focus = false;
    NotifyCommand(ip, EN_KILLFOCUS);
  }
  return r;
}

}  // namespace

// A field is an edit whose owner is the address control: what the field does not handle
// itself is the edit's.
LRESULT CALLBACK IpFieldProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  HWND ip = nullptr;
  int k = 0;
  IpState* st = Owner(h, &ip, &k);
  if (!st) return EditProc(h, m, w, l);
  switch (m) {
    case WM_GETDLGCODE: return EditProc(h, m, w, l) | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_CHAR: return Field_OnChar(h, st, k, w, l);
    case WM_KEYDOWN: return Field_OnKeyDown(h, st, k, w, l);
    case WM_SETFOCUS: return Field_OnSetFocus(h, ip, st, k, (HWND)w, l);
    case WM_KILLFOCUS: return Field_OnKillFocus(h, ip, st, k, (HWND)w, l);
    default: return EditProc(h, m, w, l);
  }
}

namespace {

void Layout(HWND h, IpState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  int th = FontHeight(st->font);
  int dot = 6;
  int fw = std::max(1, (int)(rc.right - 3 * dot) / 4);
  int y = std::max(0, (int)(rc.bottom - th) / 2);
  for (int k = 0; k < 4; ++k)
    if (st->field[k]) MoveWindow(st->field[k], k * (fw + dot), y, fw, std::min<int>(th, rc.bottom), TRUE);
}

LRESULT Ip_OnCreate(HWND h, IpState* st) {
  for (int k = 0; k < 4; ++k) {
    st->field[k] = CreateWindowExA(0, kIpFieldClass, "", WS_CHILD | WS_VISIBLE | ES_CENTER, 0, 0, 10, 10, h,
                                   (HMENU)(INT_PTR)k, nullptr, nullptr);
    if (st->field[k]) SendMessageA(st->field[k], EM_LIMITTEXT, 3, 0);
  }
  Layout(h, st);
  return 0;
}

// The fields write in the control's font, and their height follows it.
LRESULT Ip_OnSetFont(HWND h, IpState* st, WPARAM w, LPARAM l) {
  st->font = (HFONT)w;
  for (HWND f : st->field)
    if (f) SendMessageA(f, WM_SETFONT, w, l);
  Layout(h, st);
  return 0;
}

LRESULT Ip_OnEnable(HWND h, IpState* st, BOOL enable) {
  for (HWND f : st->field)
    if (f) EnableWindow(f, enable);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// The fields' changes are the control's own.
LRESULT Ip_OnCommand(HWND h, WPARAM w) {
  if (HIWORD(w) == EN_CHANGE) NotifyCommand(h, EN_CHANGE);
  return 0;
}

LRESULT Ip_ClearAddress(IpState* st) {
  for (int k = 0; k < 4; ++k) {
    SetFieldValue(st->field[k], -1);
    st->entry[k].clear();
  }
  return 0;
}

LRESULT Ip_SetAddress(IpState* st, DWORD a) {
  int v[4] = {(int)FIRST_IPADDRESS(a), (int)SECOND_IPADDRESS(a), (int)THIRD_IPADDRESS(a), (int)FOURTH_IPADDRESS(a)};
  for (int k = 0; k < 4; ++k) {
    SetFieldValue(st->field[k], v[k]);
    st->entry[k] = FieldText(st->field[k]);
  }
  return TRUE;
}

// Answers how many fields hold a value; a blank field reads as 0.
LRESULT Ip_GetAddress(IpState* st, DWORD* out) {
  DWORD a = 0;
  int filled = 0;
  for (int k = 0; k < 4; ++k) {
    int v = FieldValue(st->field[k]);
    if (v >= 0) ++filled;
    a = (a << 8) | (DWORD)std::clamp(v, 0, 255);
  }
  if (out) *out = a;
  return filled;
}

LRESULT Ip_IsBlank(IpState* st) {
  for (HWND f : st->field)
    if (GetWindowTextLengthA(f) > 0) return FALSE;
  return TRUE;
}

LRESULT Ip_SetRange(IpState* st, WPARAM field, LPARAM range) {
  if (field > 3) return FALSE;
  BYTE lo = (BYTE)(range & 0xFF), hi = (BYTE)((range >> 8) & 0xFF);
  if (lo > hi) return FALSE;
  st->lo[field] = lo;
  st->hi[field] = hi;
  return TRUE;
}

// A field past the last goes to the first blank one.
LRESULT Ip_SetFocusField(IpState* st, WPARAM field) {
  int k = (int)field;
  if (k > 3) {
    k = 0;
    for (int i = 3; i >= 0; --i)
      if (GetWindowTextLengthA(st->field[i]) == 0) k = i;
  }
  FocusField(st, k, false);
  return 0;
}

void Ip_Paint(HWND h, HDC dc, IpState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  FillSys(dc, rc, IsWindowEnabled(h) ? COLOR_WINDOW : COLOR_BTNFACE);
  for (int k = 0; k < 3; ++k) {
    RECT fr;
    if (!st->field[k]) continue;
    GetWindowRect(st->field[k], &fr);
    POINT p{fr.right, fr.bottom};
    ScreenToClient(h, &p);
    RECT d{p.x + 2, p.y - 4, p.x + 4, p.y - 2};
    FillSys(dc, d, IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  }
}

}  // namespace

LRESULT CALLBACK IpProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<IpState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_CREATE: return Ip_OnCreate(h, st);
    case WM_SIZE: Layout(h, st); return 0;
    case WM_SETFONT: return Ip_OnSetFont(h, st, w, l);
    case WM_SETFOCUS: FocusField(st, 0, false); return 0;
    case WM_ENABLE: return Ip_OnEnable(h, st, (BOOL)w);
    case WM_COMMAND: return Ip_OnCommand(h, w);
    case IPM_CLEARADDRESS: return Ip_ClearAddress(st);
    case IPM_SETADDRESS: return Ip_SetAddress(st, (DWORD)l);
    case IPM_GETADDRESS: return Ip_GetAddress(st, (DWORD*)l);
    case IPM_ISBLANK: return Ip_IsBlank(st);
    case IPM_SETRANGE: return Ip_SetRange(st, w, l);
    case IPM_SETFOCUS: return Ip_SetFocusField(st, w);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { Ip_Paint(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

}  // namespace kr::ui::ctl
