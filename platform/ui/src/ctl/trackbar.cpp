// "msctls_trackbar32": a thumb dragged or stepped along a channel.
#include <algorithm>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

struct TrackState {
  int min = 0, max = 100, pos = 0, page = 20, line = 1, freq = 1;
  int selStart = 0, selEnd = 0;
  std::vector<int> tics;
  bool drag = false;
};

// The channel runs 6 pixels in from both ends.
constexpr int kInset = 6;

bool Vertical(HWND h) { return (Style(h) & TBS_VERT) != 0; }

int ChannelLength(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(1, (int)(Vertical(h) ? rc.bottom : rc.right) - 2 * kInset);
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

void ClampPos(TrackState* st) { st->pos = std::clamp(st->pos, st->min, std::max(st->min, st->max)); }

void Tell(HWND h, const TrackState* st, UINT code) {
  if (HWND p = GetParent(h)) SendMessageA(p, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)st->pos), (LPARAM)h);
}

// The position under a client point along the channel.
int PosAt(HWND h, const TrackState* st, LPARAM point) {
  int x = Vertical(h) ? GET_Y_LPARAM(point) : GET_X_LPARAM(point);
  int len = ChannelLength(h);
  return st->min + (int)((long long)std::clamp(x - kInset, 0, len) * (st->max - st->min) / len);
}

LRESULT SetPos(HWND h, TrackState* st, int pos) {
  st->pos = pos;
  ClampPos(st);
  Redraw(h);
  return 0;
}

LRESULT SetRange(HWND h, TrackState* st, int min, int max) {
  st->min = min;
  st->max = max;
  ClampPos(st);
  Redraw(h);
  return 0;
}

LRESULT Swap(int& slot, int v) {
  int old = slot;
  slot = v;
  return old;
}

LRESULT SetTicFreq(HWND h, TrackState* st, int freq) {
  st->freq = std::max(1, freq);
  Redraw(h);
  return 0;
}

LRESULT SetTic(TrackState* st, int at) {
  if (at < st->min || at > st->max) return FALSE;
  st->tics.push_back(at);
  return TRUE;
}

LRESULT SetSel(TrackState* st, int start, int end) {
  st->selStart = start, st->selEnd = end;
  return 0;
}

LRESULT KeyDown(HWND h, TrackState* st, WPARAM vk) {
  UINT code = 0xFFFF;
  switch (vk) {
    case VK_LEFT: case VK_UP: st->pos -= st->line; code = TB_LINEUP; break;
    case VK_RIGHT: case VK_DOWN: st->pos += st->line; code = TB_LINEDOWN; break;
    case VK_PRIOR: st->pos -= st->page; code = TB_PAGEUP; break;
    case VK_NEXT: st->pos += st->page; code = TB_PAGEDOWN; break;
    case VK_HOME: st->pos = st->min; code = TB_TOP; break;
    case VK_END: st->pos = st->max; code = TB_BOTTOM; break;
    default: break;
  }
  if (code != 0xFFFF) {
    ClampPos(st);
    Redraw(h);
    Tell(h, st, code);
    Tell(h, st, TB_ENDTRACK);
  }
  return 0;
}

LRESULT ButtonDown(HWND h, TrackState* st, LPARAM point) {
  SetFocus(h);
  st->drag = true;
  SetCapture(h);
  st->pos = PosAt(h, st, point);
  Redraw(h);
  Tell(h, st, TB_THUMBTRACK);
  return 0;
}

LRESULT MouseMove(HWND h, TrackState* st, LPARAM point) {
  if (st->drag) {
    st->pos = PosAt(h, st, point);
    Redraw(h);
    Tell(h, st, TB_THUMBTRACK);
  }
  return 0;
}

LRESULT ButtonUp(HWND h, TrackState* st) {
  if (st->drag) {
    st->drag = false;
    ReleaseCapture();
    Tell(h, st, TB_THUMBPOSITION);
    Tell(h, st, TB_ENDTRACK);
  }
  return 0;
}

void PaintTrack(HWND h, HDC dc, const TrackState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  FillSys(dc, rc, COLOR_BTNFACE);
  bool vert = Vertical(h);
  int len = ChannelLength(h);
  int mid = (vert ? rc.right : rc.bottom) / 2;
  RECT chan = vert ? RECT{mid - 2, kInset, mid + 2, kInset + len} : RECT{kInset, mid - 2, kInset + len, mid + 2};
  parts::Edge(dc, chan, EDGE_SUNKEN, BF_RECT);
  int at = kInset + (int)((long long)len * (st->pos - st->min) / std::max(1, st->max - st->min));
  RECT thumb = vert ? RECT{mid - 8, at - 4, mid + 8, at + 4} : RECT{at - 4, mid - 8, at + 4, mid + 8};
  FillSys(dc, thumb, COLOR_BTNFACE);
  parts::Edge(dc, thumb, EDGE_RAISED, BF_RECT);
}

}  // namespace

LRESULT CALLBACK TrackProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<TrackState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case TBM_GETPOS: return st->pos;
    case TBM_SETPOS: return SetPos(h, st, (int)l);
    case TBM_GETRANGEMIN: return st->min;
    case TBM_GETRANGEMAX: return st->max;
    case TBM_SETRANGE: return SetRange(h, st, (short)LOWORD(l), (short)HIWORD(l));
    case TBM_SETRANGEMIN: return SetRange(h, st, (int)l, st->max);
    case TBM_SETRANGEMAX: return SetRange(h, st, st->min, (int)l);
    case TBM_SETPAGESIZE: return Swap(st->page, (int)l);
    case TBM_GETPAGESIZE: return st->page;
    case TBM_SETLINESIZE: return Swap(st->line, (int)l);
    case TBM_GETLINESIZE: return st->line;
    case TBM_SETTICFREQ: return SetTicFreq(h, st, (int)w);
    case TBM_SETTIC: return SetTic(st, (int)l);
    case TBM_CLEARTICS: st->tics.clear(); return 0;
    case TBM_GETNUMTICS: return (LRESULT)st->tics.size() + 2;
    case TBM_SETSEL: return SetSel(st, (short)LOWORD(l), (short)HIWORD(l));
    case TBM_SETSELSTART: return SetSel(st, (int)l, st->selEnd);
    case TBM_SETSELEND: return SetSel(st, st->selStart, (int)l);
    case TBM_GETSELSTART: return st->selStart;
    case TBM_GETSELEND: return st->selEnd;
    case TBM_CLEARSEL: return SetSel(st, 0, 0);
    case WM_KEYDOWN: return KeyDown(h, st, w);
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: return ButtonDown(h, st, l);
    case WM_MOUSEMOVE: return MouseMove(h, st, l);
    case WM_LBUTTONUP: return ButtonUp(h, st);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintTrack(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.dlgCode = DLGC_WANTARROWS});
  }
}

}  // namespace kr::ui::ctl
