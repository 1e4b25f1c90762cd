// "msctls_trackbar32": a thumb dragged or stepped along a channel.
#include <algorithm>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

// Keeps a range, a position and tick marks for one trackbar window and turns its messages into
// state changes, parent notifications and paint. TrackProc fetches the window's state and hands
// each message to a handler. Key and mouse handlers change pos, invalidate and then report through
// Tell, so the parent hears the new position; the TBM_ setters send no report. Layout works out
// the geometry afresh from client size and style, and both painting and the rectangle queries use
// it, so they agree. Sizes are reckoned along and across the channel, and Turn swaps the two for a
// vertical bar.
struct TrackState {
  int min = 0, max = 100, pos = 0, page = 20, line = 1, freq = 1;
  int selStart = 0, selEnd = 0;
  // Kept in order of arrival, perhaps with repeats or with values a later range no longer covers;
  // InnerTics filters and sorts them on each read.
  std::vector<int> tics;
  // True from the press to the release; MouseMove and ButtonUp do nothing without it.
  bool drag = false;
  bool focus = false;
};

// The channel runs 6 pixels in from both ends.
constexpr int kInset = 6;

bool Vertical(HWND h) { return (Style(h) & TBS_VERT) != 0; }

int ChannelLength(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  // At least 1, because PosAt divides by it. A client area 112 pixels long gives 100.
  return std::max(1, (int)(Vertical(h) ? rc.bottom : rc.right) - 2 * kInset);
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// std::clamp needs its low bound no higher than its high one, so a range with max below min pins
// the position to min.
void ClampPos(TrackState* st) { st->pos = std::clamp(st->pos, st->min, std::max(st->min, st->max)); }

void Tell(HWND h, const TrackState* st, UINT code) {
  // The position travels in the high word and is cut to 16 bits; a parent with a larger range has
  // to ask with TBM_GETPOS.
  if (HWND p = GetParent(h)) SendMessageA(p, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)st->pos), (LPARAM)h);
}

// The position under a client point along the channel.
int PosAt(HWND h, const TrackState* st, LPARAM point) {
  int x = Vertical(h) ? GET_Y_LPARAM(point) : GET_X_LPARAM(point);
  int len = ChannelLength(h);
  // A point beyond either end counts as that end, and the product is 64-bit so that a wide range
  // cannot overflow it. With len 100 and range 0 to 50, x = 56 gives 50 * 50 / 100 = 25; fractions
  // are dropped.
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
  // The new range can leave the old position outside, so it is pulled in only after both ends are
  // stored.
  ClampPos(st);
  Redraw(h);
  return 0;
}

// Returns the previous value, which is the answer to TBM_SETPAGESIZE and TBM_SETLINESIZE.
LRESULT Swap(int& slot, int v) {
  int old = slot;
  slot = v;
  return old;
}

LRESULT SetTicFreq(HWND h, TrackState* st, int freq) {
  // InnerTics steps by this value, so a frequency of 0 would keep its loop from ending.
  st->freq = std::max(1, freq);
  Redraw(h);
  return 0;
}

LRESULT SetTic(HWND h, TrackState* st, int at) {
  // A mark on min or max is accepted but adds nothing to the picture: InnerTics drops it, and
  // PaintTics draws both ends itself.
  if (at < st->min || at > st->max) return FALSE;
  st->tics.push_back(at);
  Redraw(h);
  return TRUE;
}

LRESULT SetSel(TrackState* st, int start, int end) {
  st->selStart = start, st->selEnd = end;
  return 0;
}

LRESULT KeyDown(HWND h, TrackState* st, WPARAM vk) {
  // Marks a key that moves nothing; such a key sends the parent no message.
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
    // The steps above may overshoot: at 90 with page 20 and max 100, VK_NEXT gives 110, cut here
    // to 100. The parent is told even when the position ends up where it was.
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
  // Capture keeps the moves and the release coming here when the pointer leaves the window during
  // a drag.
  SetCapture(h);
  // A press anywhere brings the thumb to that point and starts the drag; there is no paging by
  // clicks on the channel.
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
    // Cleared before ReleaseCapture and the messages to the parent, which can run other handlers,
    // so that these find the drag over. The position stays as the last press or move left it.
    st->drag = false;
    ReleaseCapture();
    Tell(h, st, TB_THUMBPOSITION);
    Tell(h, st, TB_ENDTRACK);
    // Settings that act only once the pointer lets go wait for this.
    NotifyParentCode(h, NM_RELEASEDCAPTURE);
  }
  return 0;
}

// ---- layout: along the channel and across it, turned for TBS_VERT ----------------------

constexpr int kThumbAlong = 11;  // the thumb's width along the channel
constexpr int kThumbMax = 21;    // its length across, at most
// Each side with marks takes 3 + 2 = 5 pixels across.
constexpr int kTicLen = 3, kTicGap = 2;

// Worked out in along/across terms; the From/To pairs are half-open, like the edges of a RECT.
struct TrackLayout {
  bool vert = false;
  bool ticsBefore = false, ticsAfter = false;  // above/left of the thumb, below/right of it
  int thumbFrom = 0, thumbTo = 0;              // across
  int chanFrom = 0, chanTo = 0;                // across
  int len = 1;                                 // the positions' run along the channel
};

// The thumb points at the tick marks when they are on one side only.
bool PointsBefore(const TrackLayout& l) { return l.ticsBefore && !l.ticsAfter; }
bool PointsAfter(const TrackLayout& l) { return l.ticsAfter && !l.ticsBefore; }

TrackLayout Layout(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  DWORD style = Style(h);
  TrackLayout l;
  l.vert = (style & TBS_VERT) != 0;
  bool tics = !(style & TBS_NOTICKS);
  l.ticsBefore = tics && (style & (TBS_TOP | TBS_BOTH));
  // Without TBS_TOP or TBS_BOTH the marks go below or to the right; TBS_TOP alone moves them to
  // the other side, and TBS_BOTH gives both.
  l.ticsAfter = tics && (!(style & TBS_TOP) || (style & TBS_BOTH));
  int across = l.vert ? rc.right : rc.bottom;
  int ticRoom = (kTicLen + kTicGap) * ((l.ticsBefore ? 1 : 0) + (l.ticsAfter ? 1 : 0));
  // With marks below only and 30 pixels across, ticRoom is 5 and the thumb 21. It then runs from
  // (30 - 21 - 5) / 2 = 2 to 23, its square part is 16 deep, and the channel lies from 8 to 12.
  int thumb = std::clamp(across - 4 - ticRoom, 8, kThumbMax);
  l.thumbFrom = (across - thumb - ticRoom) / 2 + (l.ticsBefore ? kTicLen + kTicGap : 0);
  l.thumbTo = l.thumbFrom + thumb;
  // The channel runs through the middle of the thumb's square part, not its point.
  int body = thumb - (PointsBefore(l) || PointsAfter(l) ? kThumbAlong / 2 : 0);
  // Measured from the square end, which is thumbTo when the point faces the marks above or left.
  int mid = PointsBefore(l) ? l.thumbTo - body / 2 : l.thumbFrom + body / 2;
  l.chanFrom = mid - 2, l.chanTo = mid + 2;
  l.len = ChannelLength(h);
  return l;
}

RECT Turn(const TrackLayout& l, int along0, int across0, int along1, int across1) {
  return l.vert ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
}

// The reverse of PosAt, apart from rounding: min lands on kInset and max on kInset + len. An empty
// range divides by 1 instead of 0.
int TicAt(const TrackState* st, const TrackLayout& l, int value) {
  return kInset + (int)((long long)l.len * (value - st->min) / std::max(1, st->max - st->min));
}

// The marks between the ends: those set one by one, and with TBS_AUTOTICKS one every
// frequency steps from the minimum.
std::vector<int> InnerTics(HWND h, const TrackState* st) {
  std::vector<int> v;
  if (Style(h) & TBS_NOTICKS) return v;
  for (int t : st->tics)
    if (t > st->min && t < st->max) v.push_back(t);
  // The counter is 64-bit so that stepping past a max near the top of int cannot overflow. Range 0
  // to 10 with frequency 3 gives 3, 6 and 9.
  if (Style(h) & TBS_AUTOTICKS)
    for (long long t = (long long)st->min + st->freq; t < st->max; t += st->freq) v.push_back((int)t);
  // std::unique drops only neighbouring repeats, so the sort comes first; a mark both set by hand
  // and automatic then counts once.
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

RECT ChannelRect(HWND h, const TrackLayout& l) {
  RECT rc;
  GetClientRect(h, &rc);
  int along = l.vert ? rc.bottom : rc.right;
  // The groove is drawn from 2 pixels inside each end, so it reaches 4 pixels beyond the first and
  // last positions. The floor of 3 keeps it at least a pixel long.
  return Turn(l, 2, l.chanFrom, std::max(3, along - 2), l.chanTo);
}

RECT ThumbRect(const TrackState* st, const TrackLayout& l) {
  int at = TicAt(st, l, st->pos);
  // Five pixels either side of the centre one: a centre at 100 gives 95 to 106.
  return Turn(l, at - kThumbAlong / 2, l.thumbFrom, at + kThumbAlong / 2 + 1, l.thumbTo);
}

// ---- paint --------------------------------------------------------------------------

// The thumb as a shape on a pixel grid: a square end, and a point toward the tick marks.
// Edges facing up or left are lit, those facing down or right shaded, two pixels deep as
// on a raised button. A disabled thumb has a checkered face, light over the button face.
void PaintThumb(HDC dc, const TrackState* st, const TrackLayout& l, bool disabled) {
  const int w = kThumbAlong, a = l.thumbTo - l.thumbFrom, half = w / 2;
  const int at = TicAt(st, l, st->pos) - half;
  // inside(i, j): i along, j across from the thumb's corner.
  auto inside = [&](int i, int j) {
    if (i < 0 || i >= w || j < 0 || j >= a) return false;
    int off = std::abs(i - half);
    // The point narrows by one pixel a row. With a = 21 the middle column reaches j = 20, and the
    // outermost, 5 away, stops at 15.
    if (PointsAfter(l)) return j <= a - 1 - off;
    if (PointsBefore(l)) return j >= off;
    return true;
  };
  // Screen directions: up/left come first along whichever axis is which.
  auto out = [&](int i, int j, int dx, int dy) { return l.vert ? !inside(i + dy, j + dx) : !inside(i + dx, j + dy); };
  // How deep the pixel lies from the edge in one screen direction: 1 on the edge, 2 just behind
  // it, 0 further in. The result indexes lit and dark.
  auto depth = [&](int i, int j, int dx, int dy) {
    if (out(i, j, dx, dy)) return 1;
    return out(i + (l.vert ? dy : dx), j + (l.vert ? dx : dy), dx, dy) ? 2 : 0;
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF lit[3] = {face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DLIGHT)};
  const COLORREF dark[3] = {face, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNSHADOW)};
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < a; ++j) {
      if (!inside(i, j)) continue;
      // Horizontal bars look left/right first, vertical ones up/down: the point's slopes
      // then take the light of the side they face.
      int first[2][2] = {{-1, 0}, {1, 0}}, second[2][2] = {{0, -1}, {0, 1}};
      if (l.vert) std::swap(first, second);
      COLORREF c = face;
      // 3 stands for a pixel on no edge. The smallest depth wins, and on a tie the direction tried
      // first keeps its colour.
      int best = 3;
      for (auto* dirs : {first, second})
        for (int k = 0; k < 2; ++k) {
          int d = depth(i, j, dirs[k][0], dirs[k][1]);
          if (d && d < best) best = d, c = (k == 0 ? lit : dark)[d];
        }
      int x = l.vert ? l.thumbFrom + j : at + i, y = l.vert ? at + i : l.thumbFrom + j;
      if (disabled && best == 3 && ((x + y) & 1)) c = lit[1];
      SetPixelV(dc, x, y, c);
    }
}

void PaintTics(HWND h, HDC dc, const TrackState* st, const TrackLayout& l) {
  if (Style(h) & TBS_NOTICKS) return;
  std::vector<int> values = InnerTics(h, st);
  // InnerTics leaves out both ends, so they are added here; NumTics adds 2 for the same reason.
  values.insert(values.begin(), st->min);
  values.push_back(st->max);
  // System brushes belong to the system and are not deleted here.
  HBRUSH ink = GetSysColorBrush(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  for (int v : values) {
    int at = TicAt(st, l, v);
    if (l.ticsBefore) {
      RECT r = Turn(l, at, l.thumbFrom - kTicGap - kTicLen, at + 1, l.thumbFrom - kTicGap);
      FillRect(dc, &r, ink);
    }
    if (l.ticsAfter) {
      RECT r = Turn(l, at, l.thumbTo + kTicGap, at + 1, l.thumbTo + kTicGap + kTicLen);
      FillRect(dc, &r, ink);
    }
  }
}

void PaintTrack(HWND h, HDC dc, const TrackState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // Painted from back to front: background, channel, marks, thumb over the channel, and the focus
  // rectangle last.
  FillRect(dc, &rc, ParentBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
  TrackLayout l = Layout(h);
  RECT chan = ChannelRect(h, l);
  FillSys(dc, chan, COLOR_WINDOW);
  parts::Edge(dc, chan, EDGE_SUNKEN, BF_RECT);
  PaintTics(h, dc, st, l);
  if (!(Style(h) & TBS_NOTHUMB)) PaintThumb(dc, st, l, !IsWindowEnabled(h));
  if (st->focus) parts::FocusRect(dc, rc);
}

LRESULT GetTicPos(HWND h, const TrackState* st, WPARAM index) {
  std::vector<int> v = InnerTics(h, st);
  // The index counts the inner marks only, from 0; the marks at min and max have none.
  if (index >= v.size()) return -1;
  return TicAt(st, Layout(h), v[index]);
}

LRESULT GetTic(HWND h, const TrackState* st, WPARAM index) {
  std::vector<int> v = InnerTics(h, st);
  return index < v.size() ? v[index] : -1;
}

LRESULT NumTics(HWND h, const TrackState* st) {
  return (Style(h) & TBS_NOTICKS) ? 0 : (LRESULT)InnerTics(h, st).size() + 2;
}

LRESULT GetRect(RECT* out, RECT r) {
  if (out) *out = r;
  return 0;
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
    // TBM_SETRANGE packs both ends as signed 16-bit words, hence the casts through short; the two
    // messages below take a full int each.
    case TBM_SETRANGE: return SetRange(h, st, (short)LOWORD(l), (short)HIWORD(l));
    case TBM_SETRANGEMIN: return SetRange(h, st, (int)l, st->max);
    case TBM_SETRANGEMAX: return SetRange(h, st, st->min, (int)l);
    case TBM_SETPAGESIZE: return Swap(st->page, (int)l);
    case TBM_GETPAGESIZE: return st->page;
    case TBM_SETLINESIZE: return Swap(st->line, (int)l);
    case TBM_GETLINESIZE: return st->line;
    case TBM_SETTICFREQ: return SetTicFreq(h, st, (int)w);
    case TBM_SETTIC: return SetTic(h, st, (int)l);
    // wParam says whether to repaint now.
    case TBM_CLEARTICS: st->tics.clear(); if (w) Redraw(h); return 0;
    case TBM_GETNUMTICS: return NumTics(h, st);
    case TBM_GETTIC: return GetTic(h, st, w);
    case TBM_GETTICPOS: return GetTicPos(h, st, w);
    case TBM_GETTHUMBRECT: return GetRect((RECT*)l, ThumbRect(st, Layout(h)));
    case TBM_GETCHANNELRECT: return GetRect((RECT*)l, ChannelRect(h, Layout(h)));
    case TBM_SETSEL: return SetSel(st, (short)LOWORD(l), (short)HIWORD(l));
    case TBM_SETSELSTART: return SetSel(st, (int)l, st->selEnd);
    case TBM_SETSELEND: return SetSel(st, st->selStart, (int)l);
    case TBM_GETSELSTART: return st->selStart;
    case TBM_GETSELEND: return st->selEnd;
    case TBM_CLEARSEL: return SetSel(st, 0, 0);
    case WM_KEYDOWN: return KeyDown(h, st, w);
    // The second press of a double click arrives as its own message and has to start a drag like
    // any other press.
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: return ButtonDown(h, st, l);
    case WM_MOUSEMOVE: return MouseMove(h, st, l);
    case WM_LBUTTONUP: return ButtonUp(h, st);
    // PaintTrack fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintTrack(h, dc, st); });
    // DLGC_WANTARROWS keeps a dialog from using the arrow keys to move the focus, so that they
    // reach KeyDown.
    default: return SharedMessage(h, m, w, l, {.focus = &st->focus, .dlgCode = DLGC_WANTARROWS});
  }
}

}  // namespace kr::ui::ctl
