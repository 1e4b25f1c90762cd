// "msctls_updown32": two arrows stepping a value, optionally shown in a buddy window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
// Keeps a number inside a range and moves it one step per mouse press or arrow key. Window
// messages reach UpDownProc, which hands them to small handlers sharing one UpDownState per
// window. When the style asks for it, the buddy's text counts as the newest value: Step and the
// position getters read it first, and changes are written back to it. A step then goes through the
// parent, which may veto or alter it, before the position, the buddy and the scroll message
// follow.
void WatchBuddyArrowKeys(HWND updown, HWND buddy);  // updown_arrowkeys.cpp
namespace {

struct UpDownState {
  int lower = 100, upper = 0;  // the default range runs downwards
  int pos = 0;
  HWND buddy = nullptr;
  int base = 10;
  std::vector<UDACCEL> accel{{0, 1}};
  int held = 0;  // the arrow the mouse holds down: +1 up (or right), -1 down (or left)
};

// Commas are dropped before parsing, so "1,234" reads as 1234. Text that does not start with a
// number gives the stored position, so an empty buddy does not count as zero.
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
  // In base 16 a position of 255 shows as 0x00FF, and ReadBuddy can take that back because strtol
  // accepts the 0x prefix in base 16.
  snprintf(buf, sizeof buf, st->base == 16 ? "0x%04X" : "%d", st->pos);
  SetWindowTextA(st->buddy, buf);
}

// The range may run downwards, and std::clamp needs its low bound first, hence the min and max.
int ClampPos(UpDownState* st, int v) { return std::clamp(v, std::min(st->lower, st->upper), std::max(st->lower, st->upper)); }

void Step(HWND h, UpDownState* st, bool up) {
  st->pos = ReadBuddy(h, st);
  // "Up" means towards upper, not towards larger numbers. With the default range of 100 down to 0,
  // dir is -1, so an up step from 50 gives 49.
  int dir = st->upper >= st->lower ? 1 : -1;
  int delta = (up ? 1 : -1) * dir * (int)st->accel[0].nInc;
  NMUPDOWN nm{};
  nm.iPos = st->pos;
  nm.iDelta = delta;
  // A nonzero answer cancels the step. Otherwise nm.iDelta is read again below, because the parent
  // may have changed it.
  if (NotifyParent(h, &nm.hdr, UDN_DELTAPOS)) return;
  int lo = std::min(st->lower, st->upper), hi = std::max(st->lower, st->upper);
  int next = st->pos + nm.iDelta;
  // Wrapping jumps to the other end and drops the excess: in 0 to 100 with a step of 5, 98 goes to
  // 0, or to 100 without UDS_WRAP.
  if (next > hi) next = (Style(h) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (Style(h) & UDS_WRAP) ? hi : lo;
  if (next == st->pos) return;
  st->pos = next;
  WriteBuddy(h, st);
  // Sent last, so a handler that asks for the position or reads the buddy finds the new value. The
  // message carries just the low 16 bits of the position.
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
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child relative to its
  // parent's client area.
  if (parent) ScreenToClient(parent, &p);
  int bw = br.right - br.left, bh = br.bottom - br.top, uw = 16;
  // The arrows take their 16 pixels out of the buddy's width. A buddy 100 wide at x 10 becomes 84
  // wide, with the arrows at x 94.
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(st->buddy, p.x, p.y, std::max(1, bw - uw), bh, TRUE);
    MoveWindow(h, p.x + bw - uw, p.y, uw, bh, TRUE);
  } else {
    MoveWindow(st->buddy, p.x + uw, p.y, std::max(1, bw - uw), bh, TRUE);
    MoveWindow(h, p.x, p.y, uw, bh, TRUE);
  }
}

// With UDS_AUTOBUDDY the buddy is the control made just before this one: the one above it
// in a dialog, whose controls link in bottom-most; the one below it for a window created
// on its own, which comes in on top.
LRESULT Create(HWND h, UpDownState* st) {
  if (Style(h) & UDS_AUTOBUDDY) {
    st->buddy = GetWindow(h, GW_HWNDPREV);
    if (!st->buddy) st->buddy = GetWindow(h, GW_HWNDNEXT);
    AttachBuddy(h, st);
    WatchBuddyArrowKeys(h, st->buddy);
  }
  return 0;
}

LRESULT SetRange(UpDownState* st, int lower, int upper) {
  st->lower = lower;
  st->upper = upper;
  // The new limits must be stored first, since ClampPos reads them from the state.
  st->pos = ClampPos(st, st->pos);
  return 0;
}

LRESULT GetRange32(const UpDownState* st, int* lower, int* upper) {
  if (lower) *lower = st->lower;
  if (upper) *upper = st->upper;
  return 0;
}

LRESULT SetPos(HWND h, UpDownState* st, int pos) {
  int old = st->pos;
  st->pos = ClampPos(st, pos);
  WriteBuddy(h, st);
  return old;
}

// The buddy's number when it is in range (and then the position), and whether it was not.
bool ReadPos(HWND h, UpDownState* st) {
  int v = ReadBuddy(h, st);
  bool bad = v != ClampPos(st, v);
  if (!bad) st->pos = v;
  return bad;
}

LRESULT GetPos(HWND h, UpDownState* st) {
  bool bad = ReadPos(h, st);
  return MAKELONG((WORD)st->pos, bad ? 1 : 0);
}

LRESULT GetPos32(HWND h, UpDownState* st, BOOL* error) {
  bool bad = ReadPos(h, st);
  if (error) *error = bad;
  return st->pos;
}

LRESULT SetBuddy(HWND h, UpDownState* st, HWND buddy) {
  HWND old = st->buddy;
  st->buddy = buddy;
  AttachBuddy(h, st);
  WatchBuddyArrowKeys(h, buddy);
  return (LRESULT)old;
}

LRESULT SetBase(HWND h, UpDownState* st, WPARAM base) {
  int old = st->base;
  if (base != 10 && base != 16) return 0;
  st->base = (int)base;
  WriteBuddy(h, st);
  return old;
}

LRESULT SetAccel(UpDownState* st, WPARAM n, const UDACCEL* accel) {
  // Refusing an empty table keeps at least one entry in accel, which Step relies on when it reads
  // accel[0].
  if (!accel || !n) return FALSE;
  st->accel.assign(accel, accel + n);
  return TRUE;
}

LRESULT GetAccel(const UpDownState* st, WPARAM cap, UDACCEL* out) {
  size_t n = std::min<size_t>(cap, st->accel.size());
  if (out) std::copy_n(st->accel.begin(), n, out);
  // Returns the full count even when cap is smaller, so a caller can learn how large its array
  // must be.
  return (LRESULT)st->accel.size();
}

LRESULT ButtonDown(HWND h, UpDownState* st, POINT p) {
  if (!IsWindowEnabled(h)) return 0;
  RECT rc;
  GetClientRect(h, &rc);
  // The split matches the halves drawn by PaintArrows; in a horizontal control the right half
  // counts as up.
  bool up = (Style(h) & UDS_HORZ) ? p.x >= rc.right / 2 : p.y < rc.bottom / 2;
  st->held = up ? 1 : -1;
  SetCapture(h);
  InvalidateRect(h, nullptr, FALSE);
  Step(h, st, up);
  return 0;
}

LRESULT Release(HWND h, UpDownState* st) {
  if (!st->held) return 0;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so enters Release again; the
  // check above then ends that second call.
  st->held = 0;
  if (GetCapture() == h) ReleaseCapture();
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT KeyDown(HWND h, UpDownState* st, WPARAM vk) {
  if (vk == VK_UP || vk == VK_RIGHT) Step(h, st, true);
  if (vk == VK_DOWN || vk == VK_LEFT) Step(h, st, false);
  return 0;
}

void PaintArrows(HWND h, HDC dc, const UpDownState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  bool horz = (Style(h) & UDS_HORZ) != 0;
  UINT off = IsWindowEnabled(h) ? 0 : parts::kDisabled;
  // The decrementing arrow is the left (or lower) one.
  RECT dec = horz ? RECT{0, 0, rc.right / 2, rc.bottom} : RECT{0, rc.bottom / 2, rc.right, rc.bottom};
  RECT inc = horz ? RECT{rc.right / 2, 0, rc.right, rc.bottom} : RECT{0, 0, rc.right, rc.bottom / 2};
  parts::ArrowButton(dc, inc, horz ? parts::Arrow::Right : parts::Arrow::Up, off | (st->held > 0 ? parts::kPressed : 0));
  parts::ArrowButton(dc, dec, horz ? parts::Arrow::Left : parts::Arrow::Down, off | (st->held < 0 ? parts::kPressed : 0));
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<UpDownState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_CREATE: return Create(h, st);
    // The 16-bit form packs upper in the low word and lower in the high word. The casts to short
    // keep negative limits negative.
    case UDM_SETRANGE: return SetRange(st, (short)HIWORD(l), (short)LOWORD(l));
    case UDM_GETRANGE: return MAKELONG((WORD)st->upper, (WORD)st->lower);
    case UDM_SETRANGE32: return SetRange(st, (int)w, (int)l);
    case UDM_GETRANGE32: return GetRange32(st, (int*)w, (int*)l);
    case UDM_SETPOS: return SetPos(h, st, (short)LOWORD(l));
    case UDM_SETPOS32: return SetPos(h, st, (int)l);
    case UDM_GETPOS: return GetPos(h, st);
    case UDM_GETPOS32: return GetPos32(h, st, (BOOL*)w);
    case UDM_SETBUDDY: return SetBuddy(h, st, (HWND)w);
    case UDM_GETBUDDY: return (LRESULT)st->buddy;
    case UDM_SETBASE: return SetBase(h, st, w);
    case UDM_GETBASE: return st->base;
    case UDM_SETACCEL: return SetAccel(st, w, (const UDACCEL*)l);
    case UDM_GETACCEL: return GetAccel(st, w, (UDACCEL*)l);
    // The second press of a quick pair can arrive as a double-click, and it has to step like the
    // first.
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: return ButtonDown(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    case WM_LBUTTONUP: return Release(h, st);
    // Taking the capture again while already holding it names this window as the new owner, and
    // the arrow must then stay pressed.
    case WM_CAPTURECHANGED: return (HWND)l == h ? 0 : Release(h, st);
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_KEYDOWN: return KeyDown(h, st, w);
    // The two arrows cover the whole client area, so erasing first would just add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintArrows(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {});
  }
}

}  // namespace kr::ui::ctl
