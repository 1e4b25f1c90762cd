// The "ScrollBar" class. The scroll bars of any window (Get/SetScrollInfo with SB_VERT and
// SB_HORZ) belong to the non-client area; SB_CTL reaches this control through its messages.
#include <algorithm>

#include "ctl_internal.h"
#include "../win/nc_internal.h"

namespace kr::ui::ctl {
namespace {

// Keeps the range, page and position of a scroll bar and turns mouse and key input into WM_HSCROLL
// or WM_VSCROLL messages for the parent. ScrollBarProc fetches the window's state and hands it to
// small handlers; what the range, position and info setters write goes through Clamp. Input leaves
// pos as it is, so the bar moves for good when the parent sets a new position in answer. A drag
// runs from ButtonDown through MouseMove to ButtonUp: dragOffset marks it as live and trackPos
// holds the value the mouse has reached.
struct ScrollData {
  int min = 0, max = 100, pos = 0, trackPos = 0;
  UINT page = 0;
  bool shown = true;
  UINT arrows = ESB_ENABLE_BOTH;
};
// Order matters: the range is settled first, then the page is cut to the range, then pos to what
// the page leaves. An inverted range collapses to min.
void Clamp(ScrollData& d) {
  if (d.max < d.min) d.max = d.min;
  UINT range = (UINT)(d.max - d.min) + 1;
  if (d.page > range) d.page = range;
  // The last position still shows a full page: with 0 to 100 and a page of 10 it is 91, so 91 to
  // 100 are in view. A page of 0 lets pos reach max itself.
  int top = d.max - (d.page ? (int)d.page - 1 : 0);
  d.pos = std::clamp(d.pos, d.min, std::max(d.min, top));
}

// Clamps once, after every masked field is in, so a new position is judged by the range and page
// that came with it and not by the old ones.
void Apply(ScrollData& d, const SCROLLINFO& si) {
  if (si.fMask & SIF_RANGE) {
    d.min = si.nMin;
    d.max = si.nMax;
  }
  if (si.fMask & SIF_PAGE) d.page = si.nPage;
  if (si.fMask & SIF_POS) d.pos = si.nPos;
  if (si.fMask & SIF_TRACKPOS) d.trackPos = si.nTrackPos;
  Clamp(d);
}

void Fill(const ScrollData& d, SCROLLINFO& si) {
  if (si.fMask & SIF_RANGE) {
    si.nMin = d.min;
    si.nMax = d.max;
  }
  if (si.fMask & SIF_PAGE) si.nPage = d.page;
  if (si.fMask & SIF_POS) si.nPos = d.pos;
  if (si.fMask & SIF_TRACKPOS) si.nTrackPos = d.trackPos;
}

// ---- the ScrollBar control ---------------------------------------------------------------
struct ScrollBarState {
  ScrollData d;
  // Distance in pixels from the thumb's start to the press; -1 when no drag is on.
  int dragOffset = -1;  // thumb drag in progress
};

bool Vertical(HWND h) { return (Style(h) & SBS_VERT) != 0; }

// Arrow size, thumb start and thumb length along the bar, in client pixels: the painter's
// geometry, so a click lands on the part it sees.
void ThumbGeometry(HWND h, const ScrollData& d, int& arrow, int& start, int& len, int& length) {
  RECT rc;
  GetClientRect(h, &rc);
  bool v = Vertical(h);
  nc::ScrollBarData bar{.min = d.min, .max = d.max, .pos = d.pos, .page = d.page};
  nc::ScrollGeometry g = nc::Geometry(bar, v ? rc.bottom : rc.right, v ? rc.right : rc.bottom);
  arrow = g.arrow;
  length = g.length;
  // Without a thumb the start falls back to the end of the first arrow, so the hit tests still
  // have a boundary.
  start = g.thumb ? g.thumbStart : arrow;
  len = g.thumbLen;
}

void ScrollToParent(HWND h, UINT code, int pos) {
  HWND parent = GetParent(h);
  if (!parent) return;
  // The message has room for 16 bits of position: 70000 arrives as 4464. The full value of a drag
  // can be read with SBM_GETSCROLLINFO and SIF_TRACKPOS.
  SendMessageA(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)pos), (LPARAM)h);
}

// A step both ways tells the parent twice: the step, then SB_ENDSCROLL.
void Step(HWND h, UINT code) {
  ScrollToParent(h, code, 0);
  ScrollToParent(h, SB_ENDSCROLL, 0);
}

// The coordinates are signed, since a captured mouse can lie left of or above the bar.
int Along(HWND h, LPARAM l) { return Vertical(h) ? GET_Y_LPARAM(l) : GET_X_LPARAM(l); }

LRESULT SetPos(HWND h, ScrollData& d, int pos, bool redraw) {
  int old = d.pos;
  d.pos = pos;
  Clamp(d);
  if (redraw) InvalidateRect(h, nullptr, TRUE);
  return old;
}

LRESULT SetRange(HWND h, ScrollData& d, int min, int max) {
  int old = d.pos;
  d.min = min;
  d.max = max;
  Clamp(d);
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

LRESULT GetRange(const ScrollData& d, LPINT min, LPINT max) {
  if (min) *min = d.min;
  if (max) *max = d.max;
  return 0;
}

LRESULT SetInfo(HWND h, ScrollData& d, bool redraw, LPCSCROLLINFO si) {
  if (!si) return 0;
  Apply(d, *si);
  if (redraw) InvalidateRect(h, nullptr, TRUE);
  // The answer is the position after clamping, which can differ from the one asked for.
  return d.pos;
}

LRESULT GetInfo(const ScrollData& d, LPSCROLLINFO si) {
  if (!si) return FALSE;
  Fill(d, *si);
  return TRUE;
}

// The arrows step by lines, the track beside the thumb by pages; the thumb is dragged.
LRESULT ButtonDown(HWND h, ScrollBarState* st, int at) {
  ScrollData& d = st->d;
  int arrow, start, len, length;
  ThumbGeometry(h, d, arrow, start, len, length);
  UINT code;
  // The tests run from one end to the other, each relying on those before it; what remains is the
  // thumb.
  if (at < arrow) code = SB_LINEUP;
  else if (at >= length - arrow) code = SB_LINEDOWN;
  else if (at < start) code = SB_PAGEUP;
  else if (at >= start + len) code = SB_PAGEDOWN;
  else {
    st->dragOffset = at - start;
    // A release without any move then reports the present position and not one left from an
    // earlier drag.
    d.trackPos = d.pos;
    SetCapture(h);
    return 0;
  }
  Step(h, code);
  return 0;
}

LRESULT MouseMove(HWND h, ScrollBarState* st, int at) {
  if (st->dragOffset < 0) return 0;
  ScrollData& d = st->d;
  int arrow, start, len, length;
  ThumbGeometry(h, d, arrow, start, len, length);
  at -= st->dragOffset;
  // Pixels the thumb can travel, at least 1 because it is the divisor below.
  int track = std::max(1, length - 2 * arrow - len);
  int span = (d.max - d.min + 1) - (d.page ? (int)d.page : 1);
  // With 0 to 100, page 10, arrows of 16, a thumb of 20 and a length of 200, track is 148 and span
  // 91; a thumb start 74 past the arrow gives 74 * 91 / 148 = 45. The product is taken in 64 bits
  // so that a wide range does not overflow.
  d.trackPos = d.min + (int)((long long)std::clamp(at - arrow, 0, track) * std::max(0, span) / track);
  ScrollToParent(h, SB_THUMBTRACK, d.trackPos);
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT ButtonUp(HWND h, ScrollBarState* st) {
  if (st->dragOffset >= 0) {
    // Cleared before the capture goes and the parent is told, so a move handled meanwhile no
    // longer counts as a drag.
    st->dragOffset = -1;
    ReleaseCapture();
    ScrollToParent(h, SB_THUMBPOSITION, st->d.trackPos);
    ScrollToParent(h, SB_ENDSCROLL, 0);
  }
  return 0;
}

LRESULT KeyDown(HWND h, WPARAM vk) {
  // Marks a key without a scroll code; 0 would not do, as it is SB_LINEUP.
  UINT code = 0xFFFF;
  switch (vk) {
    case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: break;
  }
  if (code != 0xFFFF) Step(h, code);
  return 0;
}

// Drawn by the same painter as the window scroll bars so both look alike, disabled included.
void PaintBar(HWND h, HDC dc, const ScrollBarState& st) {
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, ParentBrush(h, dc, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR));
  const ScrollData& d = st.d;
  nc::ScrollBarData bar{.min = d.min, .max = d.max, .pos = d.pos, .trackPos = d.trackPos, .page = d.page,
                        .arrows = d.arrows, .tracking = st.dragOffset >= 0};
  nc::PaintScrollBar(dc, rc, Vertical(h), bar, IsWindowEnabled(h));
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ScrollBarState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  ScrollData& d = st->d;
  switch (m) {
    case SBM_SETPOS: return SetPos(h, d, (int)w, l != 0);
    case SBM_GETPOS: return d.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: return SetRange(h, d, (int)w, (int)l);
    case SBM_GETRANGE: return GetRange(d, (LPINT)w, (LPINT)l);
    case SBM_ENABLE_ARROWS:
      d.arrows = (UINT)w;
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case SBM_SETSCROLLINFO: return SetInfo(h, d, w != 0, (LPCSCROLLINFO)l);
    case SBM_GETSCROLLINFO: return GetInfo(d, (LPSCROLLINFO)l);
    // The second press of a quick pair comes as a double click; taking it as a press keeps fast
    // clicking on an arrow from losing steps.
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: return ButtonDown(h, st, Along(h, l));
    case WM_MOUSEMOVE: return MouseMove(h, st, Along(h, l));
    case WM_LBUTTONUP: return ButtonUp(h, st);
    case WM_KEYDOWN: return KeyDown(h, w);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintBar(h, dc, *st); });
    // PaintBar fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    default: return SharedMessage(h, m, w, l, {.dlgCode = 0});
  }
}

}  // namespace kr::ui::ctl
