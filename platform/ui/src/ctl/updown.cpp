// "msctls_updown32": two arrows stepping a value, optionally shown in a buddy window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

struct UpDownState {
  int lower = 100, upper = 0;  // the default range runs downwards
  int pos = 0;
  HWND buddy = nullptr;
  int base = 10;
  std::vector<UDACCEL> accel{{0, 1}};
};

int ReadBuddy(HWND h, UpDownState* st) {
  if (!st->buddy || !(Style(h) & UDS_SETBUDDYINT)) return st->pos;
  char buf[32] = {0};
  GetWindowTextA(st->buddy, buf, sizeof buf);
  std::string s;
  for (char c : std::string(buf))
    if (c != ',') s += c;
  char* end = nullptr;
  long v = strtol(s.c_str(), &end, st->base == 16 ? 16 : 10);
  if (end == s.c_str()) return st->pos;
  return (int)v;
}

void WriteBuddy(HWND h, UpDownState* st) {
  if (!st->buddy || !(Style(h) & UDS_SETBUDDYINT)) return;
  char buf[32];
  snprintf(buf, sizeof buf, st->base == 16 ? "0x%04X" : "%d", st->pos);
  SetWindowTextA(st->buddy, buf);
}

int ClampPos(UpDownState* st, int v) { return std::clamp(v, std::min(st->lower, st->upper), std::max(st->lower, st->upper)); }

void Step(HWND h, UpDownState* st, bool up) {
  st->pos = ReadBuddy(h, st);
  int dir = st->upper >= st->lower ? 1 : -1;
  int delta = (up ? 1 : -1) * dir * (int)st->accel[0].nInc;
  NMUPDOWN nm{};
  nm.iPos = st->pos;
  nm.iDelta = delta;
  if (NotifyParent(h, &nm.hdr, UDN_DELTAPOS)) return;
  int lo = std::min(st->lower, st->upper), hi = std::max(st->lower, st->upper);
  int next = st->pos + nm.iDelta;
  if (next > hi) next = (Style(h) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (Style(h) & UDS_WRAP) ? hi : lo;
  if (next == st->pos) return;
  st->pos = next;
  WriteBuddy(h, st);
  if (HWND p = GetParent(h))
    SendMessageA(p, (Style(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, (WORD)st->pos), (LPARAM)h);
}

void AttachBuddy(HWND h, UpDownState* st) {
  if (!st->buddy) return;
  DWORD style = Style(h);
  if (!(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
  RECT br;
  GetWindowRect(st->buddy, &br);
  HWND parent = GetParent(h);
  POINT p{br.left, br.top};
  if (parent) ScreenToClient(parent, &p);
  int bw = br.right - br.left, bh = br.bottom - br.top, uw = 16;
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(st->buddy, p.x, p.y, std::max(1, bw - uw), bh, TRUE);
    MoveWindow(h, p.x + bw - uw, p.y, uw, bh, TRUE);
  } else {
    MoveWindow(st->buddy, p.x + uw, p.y, std::max(1, bw - uw), bh, TRUE);
    MoveWindow(h, p.x, p.y, uw, bh, TRUE);
  }
}

LRESULT CALLBACK UpDownProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<UpDownState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_CREATE:
      if (Style(h) & UDS_AUTOBUDDY) {
        // The buddy is the window before this one in the dialog's order.
        HWND prev = GetWindow(h, GW_HWNDNEXT);
        st->buddy = prev;
        AttachBuddy(h, st);
      }
      return 0;
    case UDM_SETRANGE:
      st->upper = (short)LOWORD(l);
      st->lower = (short)HIWORD(l);
      st->pos = ClampPos(st, st->pos);
      return 0;
    case UDM_GETRANGE: return MAKELONG((WORD)st->upper, (WORD)st->lower);
    case UDM_SETRANGE32:
      st->lower = (int)w;
      st->upper = (int)l;
      st->pos = ClampPos(st, st->pos);
      return 0;
    case UDM_GETRANGE32:
      if (w) *(int*)w = st->lower;
      if (l) *(int*)l = st->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = st->pos;
      st->pos = ClampPos(st, m == UDM_SETPOS ? (short)LOWORD(l) : (int)l);
      WriteBuddy(h, st);
      return old;
    }
    case UDM_GETPOS: {
      int v = ReadBuddy(h, st);
      bool bad = v != ClampPos(st, v);
      if (!bad) st->pos = v;
      return MAKELONG((WORD)st->pos, bad ? 1 : 0);
    }
    case UDM_GETPOS32: {
      int v = ReadBuddy(h, st);
      bool bad = v != ClampPos(st, v);
      if (w) *(BOOL*)w = bad;
      if (!bad) st->pos = v;
      return st->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = st->buddy;
      st->buddy = (HWND)w;
      AttachBuddy(h, st);
      return (LRESULT)old;
    }
    case UDM_GETBUDDY: return (LRESULT)st->buddy;
    case UDM_SETBASE: {
      int old = st->base;
      if (w != 10 && w != 16) return 0;
      st->base = (int)w;
      WriteBuddy(h, st);
      return old;
    }
    case UDM_GETBASE: return st->base;
    case UDM_SETACCEL:
      if (!l || !w) return FALSE;
      st->accel.assign((UDACCEL*)l, (UDACCEL*)l + w);
      return TRUE;
    case UDM_GETACCEL: {
      size_t n = std::min<size_t>(w, st->accel.size());
      if (l) std::copy_n(st->accel.begin(), n, (UDACCEL*)l);
      return (LRESULT)st->accel.size();
    }
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: {
      RECT rc;
      GetClientRect(h, &rc);
      bool up = (Style(h) & UDS_HORZ) ? GET_X_LPARAM(l) >= rc.right / 2 : GET_Y_LPARAM(l) < rc.bottom / 2;
      Step(h, st, up);
      return 0;
    }
    case WM_KEYDOWN:
      if (w == VK_UP || w == VK_RIGHT) Step(h, st, true);
      if (w == VK_DOWN || w == VK_LEFT) Step(h, st, false);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        bool horz = (Style(h) & UDS_HORZ) != 0;
        RECT a = horz ? RECT{0, 0, rc.right / 2, rc.bottom} : RECT{0, 0, rc.right, rc.bottom / 2};
        RECT b = horz ? RECT{rc.right / 2, 0, rc.right, rc.bottom} : RECT{0, rc.bottom / 2, rc.right, rc.bottom};
        for (RECT* r : {&a, &b}) {
          FillSys(dc, *r, COLOR_BTNFACE);
          DrawEdge(dc, r, EDGE_RAISED, BF_RECT);
        }
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass("msctls_updown32", UpDownProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
