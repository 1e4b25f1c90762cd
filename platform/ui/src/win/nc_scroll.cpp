// The scroll bars of any window (WS_VSCROLL, WS_HSCROLL): their data behind
// Get/SetScrollInfo and friends, their geometry, and the mouse tracking that turns clicks
// and drags into WM_VSCROLL/WM_HSCROLL.
#include <algorithm>

#include "kr/ui_internal.h"
#include "kr/uiscript.h"
#include "nc_internal.h"
#include "win/commctrl_api.h"
#include "win/wingdi.h"

namespace kr::ui::nc {
namespace {

// Keeps the scroll data of a window's two standard bars in its window record and turns it into
// pixels and messages. The Win32 calls at the end read and write that data through
// WindowScrollBar, and a stored range, page or position passes through Clamp. Geometry maps a
// position to a thumb place, and PosFromThumb maps a mouse place back. TrackScrollBar runs its own
// message loop from press to release, sending scroll messages whose handlers are expected to set
// the new position. Those handlers may change the data or destroy the window, so the loop fetches
// the data again after messages have run.
struct WindowBars {
  ScrollBarData bars[2];
};

constexpr UINT_PTR kRepeatTimer = 0xFFFB;
constexpr UINT kFirstDelay = 400;  // before an arrow or the track starts repeating
constexpr UINT kRepeatDelay = 50;

// Makes the data consistent after a change. The last position is the one that shows the final
// page: for 0..99 with a page of 10 it is 90, so a position of 95 becomes 90. A page as large as
// the range pins the position to min.
void Clamp(ScrollBarData& d) {
  if (d.max < d.min) d.max = d.min;
  UINT range = (UINT)(d.max - d.min) + 1;
  if (d.page > range) d.page = range;
  int top = d.max - (d.page ? (int)d.page - 1 : 0);
  d.pos = std::clamp(d.pos, d.min, std::max(d.min, top));
  d.trackPos = std::clamp(d.trackPos, d.min, std::max(d.min, top));
}

// Number of steps the thumb can take, matching the limit in Clamp: 0..99 with page 10 gives 90. A
// page of 0 counts as 1, giving 99. Zero means everything fits.
int Span(const ScrollBarData& d) { return (d.max - d.min + 1) - (d.page ? (int)d.page : 1); }

// The bar's rectangle on the screen.
bool BarScreenRect(HWND hwnd, int bar, RECT* out) {
  Layout l = LayoutOf(hwnd);
  RECT r = bar == SB_VERT ? l.vscroll : l.hscroll;
  RECT wr;
  // An empty rectangle in the layout means the bar is not showing, so there is nothing to track.
  if (r.right <= r.left || r.bottom <= r.top || !WindowScreenRect(hwnd, &wr)) return false;
  *out = RECT{wr.left + r.left, wr.top + r.top, wr.left + r.right, wr.top + r.bottom};
  return true;
}

void RepaintBars(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) return;
  // The bars lie outside the client area, so a client DC could not reach them.
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  PaintScrollBars(hwnd, dc, LayoutOf(hwnd));
  ReleaseDC(hwnd, dc);
}

}  // namespace

// Creates the data on first use, so it exists even for a window without the bar styles. The lock
// covers only the lookup; the pointer belongs to the window's record and must not be kept across a
// sent or dispatched message. SB_HORZ is 0 and SB_VERT is 1, which makes them usable as indexes.
ScrollBarData* WindowScrollBar(HWND hwnd, int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  auto rec = GetWindowRecord(hwnd);
  if (!rec) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto& slot = rec->ext["nc.scrollbars"];
  if (!slot) slot = std::make_shared<WindowBars>();
  return &static_cast<WindowBars*>(slot.get())->bars[bar];
}

// Works along the bar, from its top or left end. With length 200, thickness 16, range 0..99, page
// 10 and position 45, the arrows take 16 each and leave a track of 168; the thumb is 16 long and
// starts at 92.
ScrollGeometry Geometry(const ScrollBarData& d, int length, int thickness) {
  ScrollGeometry g;
  g.length = length;
  // On a very short bar the two arrows share the length and leave no track.
  g.arrow = std::min(thickness, length / 2);
  int track = length - 2 * g.arrow;
  int span = Span(d);
  int minThumb = std::min(thickness, 8);
  if (span <= 0 || track < minThumb) return g;
  int range = d.max - d.min + 1;
  int len = d.page ? (int)((long long)track * d.page / std::max(1, range)) : thickness;
  g.thumbLen = std::clamp(len, minThumb, track);
  int pos = d.tracking ? d.trackPos : d.pos;
  // The 64-bit product avoids overflow on large ranges, and adding half the span rounds to the
  // nearest pixel.
  g.thumbStart = g.arrow + (int)(((long long)(track - g.thumbLen) * (pos - d.min) + span / 2) / span);
  g.thumb = true;
  return g;
}

// The inverse of Geometry: in its example a thumb start of 92 is 76 pixels into 152 of room, which
// gives position 45 again. Places beyond the track are held to its ends.
int PosFromThumb(const ScrollBarData& d, const ScrollGeometry& g, int at) {
  int room = g.length - 2 * g.arrow - g.thumbLen;
  int span = Span(d);
  if (room <= 0 || span <= 0) return d.min;
  int off = std::clamp(at - g.arrow, 0, room);
  return d.min + (int)(((long long)off * span + room / 2) / room);
}

POINT MessageScreenPoint(const MSG& m) {
  // Where the mouse was when the message was made: client coordinates would be read
  // against where the window is now, which a move in progress has changed.
  if (m.pt.x || m.pt.y) return m.pt;
  POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  // Non-client mouse messages already carry screen coordinates.
  if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK) return p;
  ClientToScreen(m.hwnd, &p);
  return p;
}

bool NextTrackingMessage(MSG* m) {
  for (;;) {
    if (PeekMessageA(m, nullptr, 0, 0, PM_REMOVE)) {
      if (m->message == WM_QUIT) {
        // The quit message has been taken from the queue here, so it is posted again for the outer
        // message loop to end on.
        PostQuitMessage((int)m->wParam);
        return false;
      }
      return true;
    }
    // Nobody will move the mouse on a headless display: the gesture ends here.
    if (kr::UiScript::Headless()) return false;
    WaitMessage();
  }
}

void TrackScrollBar(HWND hwnd, int bar, POINT screen) {
  ScrollBarData* d = WindowScrollBar(hwnd, bar);
  RECT r;
  if (!d || !BarScreenRect(hwnd, bar, &r) || !IsWindowEnabled(hwnd)) return;
  bool v = bar == SB_VERT;
  auto along = [&](POINT p) { return v ? p.y - r.top : p.x - r.left; };
  int thick = v ? r.right - r.left : r.bottom - r.top;
  ScrollGeometry g = Geometry(*d, v ? r.bottom - r.top : r.right - r.left, thick);
  if (!g.thumb) return;
  // Parts run along the bar: 1 first arrow, 2 track before the thumb, 3 thumb, 4 track after it, 5
  // last arrow. kCodes is indexed by these numbers.
  auto partAt = [&](int at) {
    if (at < g.arrow) return 1;
    if (at >= g.length - g.arrow) return 5;
    if (at < g.thumbStart) return 2;
    if (at >= g.thumbStart + g.thumbLen) return 4;
    return 3;
  };
  int part = partAt(along(screen));
  if ((part == 1 && (d->arrows & ESB_DISABLE_UP)) || (part == 5 && (d->arrows & ESB_DISABLE_DOWN))) return;
  UINT msg = v ? WM_VSCROLL : WM_HSCROLL;
  // The message has room for only 16 bits of position; a handler with a larger range reads the
  // full value with SIF_TRACKPOS.
  auto tell = [&](UINT code, int pos) { SendMessageA(hwnd, msg, MAKEWPARAM(code, (WORD)pos), 0); };
  static const UINT kCodes[6] = {0, SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK, SB_PAGEDOWN, SB_LINEDOWN};
  // Where in the thumb the mouse took hold, so that the thumb does not jump to the pointer.
  int grab = along(screen) - g.thumbStart;
  SetCapture(hwnd);
  d->pressed = part;
  if (part == 3) {
    // From here Geometry draws the thumb from trackPos, whether or not the window updates pos
    // during the drag.
    d->tracking = true;
    d->trackPos = d->pos;
  }
  RepaintBars(hwnd);
  // The wait runs from before the window handles the step, so a slow handler does not
  // slow the repeats.
  if (part != 3) {
    SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
    tell(kCodes[part], 0);
  }
  // The part keeps repeating while the mouse stays over it; a page part ends where the
  // thumb has come to the mouse.
  bool over = true;
  POINT last = screen;
  MSG m;
  while (GetCapture() == hwnd && NextTrackingMessage(&m)) {
    d = WindowScrollBar(hwnd, bar);
    if (!d) return;
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      POINT p = MessageScreenPoint(m);
      last = p;
      if (part == 3) {
        int pos = PosFromThumb(*d, g, along(p) - grab);
        if (pos != d->trackPos) {
          // Stored before the message goes out, so a handler asking for SIF_TRACKPOS gets the new
          // value.
          d->trackPos = pos;
          tell(SB_THUMBTRACK, pos);
          RepaintBars(hwnd);
        }
      } else {
        g = Geometry(*d, g.length, thick);
        bool now = partAt(along(p)) == part;
        if (now != over) {
          over = now;
          d->pressed = over ? part : 0;
          RepaintBars(hwnd);
        }
      }
      continue;
    }
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
      // Setting the same timer id again replaces the long first delay with the short one.
      SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
      if (over) {
        tell(kCodes[part], 0);
        if (!(d = WindowScrollBar(hwnd, bar))) return;
        g = Geometry(*d, g.length, thick);
        // The thumb may have moved under a mouse that stays still, so the last known point is
        // tested again.
        if (partAt(along(last)) != part) {
          over = false;
          d->pressed = 0;
          RepaintBars(hwnd);
        }
      }
      continue;
    }
    // Other mouse and key input is dropped during the gesture, while paints, timers and the rest
    // are dispatched as usual.
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
      continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  d = WindowScrollBar(hwnd, bar);
  if (!d || !IsWindow(hwnd)) return;
  d->pressed = 0;
  if (part == 3) {
    int pos = d->trackPos;
    // Tracking is still on while the handler runs, so SIF_TRACKPOS answers with the dropped
    // position. Afterwards the thumb is drawn from pos, and goes back if the handler did not set
    // it.
    tell(SB_THUMBPOSITION, pos);
    if ((d = WindowScrollBar(hwnd, bar))) d->tracking = false;
  }
  tell(SB_ENDSCROLL, 0);
  RepaintBars(hwnd);
}

}  // namespace kr::ui::nc

void kr::ui::SetFlatScrollBars(HWND hwnd, bool flat) {
  for (int bar : {SB_HORZ, SB_VERT})
    if (nc::ScrollBarData* d = nc::WindowScrollBar(hwnd, bar)) d->flat = flat;
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

using namespace kr::ui;
using namespace kr::ui::nc;

extern "C" {

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO si, BOOL redraw) {
  if (!si || !IsWindow(hwnd)) return 0;
  if (nBar == SB_CTL) return (int)SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, (LPARAM)si);
  ScrollBarData* d = WindowScrollBar(hwnd, nBar);
  if (!d) return 0;
  if (si->fMask & SIF_RANGE) {
    d->min = si->nMin;
    d->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) d->page = si->nPage;
  if (si->fMask & SIF_POS) d->pos = si->nPos;
  // Runs after all the fields are in, so a new position is judged against the new range and page.
  // A changed range alone can also move the old position.
  Clamp(*d);
  if (redraw) RepaintBars(hwnd);
  return d->pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO si) {
  if (!si || !IsWindow(hwnd)) return FALSE;
  if (nBar == SB_CTL) return (BOOL)SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, (LPARAM)si);
  ScrollBarData* d = WindowScrollBar(hwnd, nBar);
  if (!d) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = d->min;
    si->nMax = d->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = d->page;
  if (si->fMask & SIF_POS) si->nPos = d->pos;
  // Outside a thumb drag the tracking position is simply the current one.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = d->tracking ? d->trackPos : d->pos;
  return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &si)) return 0;
  int old = si.nPos;
  si.nPos = nPos;
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  // Returns the position before the change, unlike SetScrollInfo, which returns the new one after
  // clamping.
  return old;
}

int GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  if (!IsWindow(hWnd)) return FALSE;
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!IsWindow(hWnd)) return FALSE;
  if (wBar == SB_CTL) return ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
  DWORD style = (DWORD)GetWindowLongA(hWnd, GWL_STYLE), want = style;
  if (wBar == SB_HORZ || wBar == SB_BOTH) want = bShow ? (want | WS_HSCROLL) : (want & ~WS_HSCROLL);
  if (wBar == SB_VERT || wBar == SB_BOTH) want = bShow ? (want | WS_VSCROLL) : (want & ~WS_VSCROLL);
  if (want != style) {
    SetWindowLongA(hWnd, GWL_STYLE, (LONG)want);
    // SWP_FRAMECHANGED has the frame worked out again, so the client area gains or gives up the
    // bar's space. The scroll data itself is untouched by hiding.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  if (!IsWindow(hWnd)) return FALSE;
  if (wSBflags == SB_CTL) return (BOOL)SendMessageA(hWnd, SBM_ENABLE_ARROWS, wArrows, 0);
  // The flags replace the earlier ones, so 0 enables both arrows again. TrackScrollBar ignores a
  // press on a disabled arrow, but the track and thumb still respond.
  for (int bar = 0; bar < 2; ++bar)
    if ((int)wSBflags == bar || wSBflags == SB_BOTH)
      if (ScrollBarData* d = WindowScrollBar(hWnd, bar)) d->arrows = wArrows;
  RepaintBars(hWnd);
  return TRUE;
}

}  // extern "C"
