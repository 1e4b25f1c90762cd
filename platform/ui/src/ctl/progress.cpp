// "msctls_progress32": a bar filled to the position within the range.
#include <algorithm>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

// Keeps a position within a range and paints it as a solid or blocked bar, level or upright.
// ProgressProc hands each message to a small function on the window's ProgressState. Position
// changes go through SetPos, which clamps to the range and repaints only when the value moved,
// while range and colour changes repaint regardless. Setters return the old value, as the messages
// expect.
struct ProgressState {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT, bk = CLR_DEFAULT;
};

// The bounds are stored as given, perhaps in reverse order, and std::clamp needs the lower one
// first.
int Lowest(const ProgressState* st) { return std::min(st->low, st->high); }
int Highest(const ProgressState* st) { return std::max(st->low, st->high); }

// Returns the old position.
int SetPos(HWND h, ProgressState* st, int v) {
  int old = st->pos;
  st->pos = std::clamp(v, Lowest(st), Highest(st));
  if (old != st->pos) InvalidateRect(h, nullptr, TRUE);
  return old;
}

// PBM_SETRANGE packs 16-bit bounds in lParam; PBM_SETRANGE32 takes them whole.
LRESULT SetRange(HWND h, ProgressState* st, int low, int high) {
  // Each old bound is cut to 16 bits to fit the reply; GetRange returns them whole.
  LRESULT old = MAKELONG((WORD)st->low, (WORD)st->high);
  st->low = low, st->high = high;
  SetPos(h, st, st->pos);
  // Needed even when the position stays put, because the same position fills a different share of
  // a new range.
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

LRESULT GetRange(const ProgressState* st, bool low, PBRANGE* range) {
  if (range) range->iLow = st->low, range->iHigh = st->high;
  return low ? st->low : st->high;
}

int SetStep(ProgressState* st, int step) {
  int old = st->step;
  st->step = step;
  return old;
}

// Stepping past the end starts again from the beginning.
int StepIt(HWND h, ProgressState* st) {
  int old = st->pos;
  int next = st->pos + st->step;
  // In a range of 0 to 100, a position of 95 with a step of 10 reaches 105 and starts again at 0 +
  // 5 = 5.
  if (next > Highest(st)) next = Lowest(st) + (next - Highest(st));
  SetPos(h, st, next);
  return old;
}

LRESULT SetColour(HWND h, COLORREF& slot, COLORREF c) {
  COLORREF old = slot;
  slot = c;
  InvalidateRect(h, nullptr, TRUE);
  return (LRESULT)old;
}

void PaintProgress(HWND h, HDC dc, const ProgressState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH bk = st->bk == CLR_DEFAULT ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(st->bk);
  FillRect(dc, &rc, bk);
  // Only a brush created here is deleted; the system colour brushes belong to the system.
  if (st->bk != CLR_DEFAULT) DeleteObject(bk);
  parts::Edge(dc, rc, BDR_SUNKENOUTER, BF_RECT);
  // At least 1, so equal bounds do not divide by zero.
  int span = std::max(1, st->high - st->low);
  bool vert = (Style(h) & PBS_VERTICAL) != 0;
  // Multiplied in 64 bits, as length times position can overflow an int. With 200 pixels inside
  // the edge and 25 of 100 done, the bar is 50 long.
  int len = (int)((long long)((vert ? rc.bottom : rc.right) - 2) * (st->pos - st->low) / span);
  RECT bar = vert ? RECT{1, rc.bottom - 1 - len, rc.right - 1, rc.bottom - 1} : RECT{1, 1, 1 + len, rc.bottom - 1};
  HBRUSH bb = st->bar == CLR_DEFAULT ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(st->bar);
  if (Style(h) & PBS_SMOOTH) {
    FillRect(dc, &bar, bb);
  } else {
    // Blocks two thirds as long as the bar is thick, with a gap of the background between;
    // the last one is drawn whole once the position reaches into it.
    const int thick = vert ? rc.right - 2 : rc.bottom - 2, block = std::max(2, thick * 2 / 3), gap = 2;
    const int room = (vert ? rc.bottom : rc.right) - 2;
    // With a thickness of 18, blocks are 12 long and start 14 apart. A length of 50 draws them at
    // 0, 14, 28 and 42, the last running on to 54 unless the edge cuts it.
    for (int at = 0; at < len; at += block + gap) {
      int end = std::min(at + block, room);
      RECT b = vert ? RECT{1, rc.bottom - 1 - end, rc.right - 1, rc.bottom - 1 - at} : RECT{1 + at, 1, 1 + end, rc.bottom - 1};
      FillRect(dc, &b, bb);
    }
  }
  if (st->bar != CLR_DEFAULT) DeleteObject(bb);
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ProgressState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    // The casts to short keep the sign, so negative bounds survive the packing.
    case PBM_SETRANGE: return SetRange(h, st, (short)LOWORD(l), (short)HIWORD(l));
    case PBM_SETRANGE32: return SetRange(h, st, (int)w, (int)l);
    case PBM_GETRANGE: return GetRange(st, w != 0, (PBRANGE*)l);
    case PBM_SETPOS: return SetPos(h, st, (int)w);
    case PBM_GETPOS: return st->pos;
    case PBM_DELTAPOS: return SetPos(h, st, st->pos + (int)w);
    case PBM_SETSTEP: return SetStep(st, (int)w);
    case PBM_STEPIT: return StepIt(h, st);
    case PBM_SETBARCOLOR: return SetColour(h, st->bar, (COLORREF)l);
    case PBM_SETBKCOLOR: return SetColour(h, st->bk, (COLORREF)l);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintProgress(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {});
  }
}

}  // namespace kr::ui::ctl
