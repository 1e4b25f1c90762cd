// "msctls_progress32": a bar filled to the position within the range.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

struct ProgressState {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT, bk = CLR_DEFAULT;
};

LRESULT CALLBACK ProgressProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<ProgressState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  auto setPos = [&](int v) {
    int old = st->pos;
    st->pos = std::clamp(v, std::min(st->low, st->high), std::max(st->low, st->high));
    if (old != st->pos) InvalidateRect(h, nullptr, TRUE);
    return old;
  };
  switch (m) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT old = MAKELONG((WORD)st->low, (WORD)st->high);
      if (m == PBM_SETRANGE) st->low = (short)LOWORD(l), st->high = (short)HIWORD(l);
      else st->low = (int)w, st->high = (int)l;
      setPos(st->pos);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case PBM_GETRANGE:
      if (l) ((PBRANGE*)l)->iLow = st->low, ((PBRANGE*)l)->iHigh = st->high;
      return w ? st->low : st->high;
    case PBM_SETPOS: return setPos((int)w);
    case PBM_GETPOS: return st->pos;
    case PBM_DELTAPOS: return setPos(st->pos + (int)w);
    case PBM_SETSTEP: {
      int old = st->step;
      st->step = (int)w;
      return old;
    }
    case PBM_STEPIT: {
      int old = st->pos;
      int next = st->pos + st->step;
      // Stepping past the end starts again from the beginning.
      if (next > std::max(st->low, st->high)) next = std::min(st->low, st->high) + (next - std::max(st->low, st->high));
      setPos(next);
      return old;
    }
    case PBM_SETBARCOLOR: {
      COLORREF old = st->bar;
      st->bar = (COLORREF)l;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = st->bk;
      st->bk = (COLORREF)l;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        HBRUSH bk = st->bk == CLR_DEFAULT ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(st->bk);
        FillRect(dc, &rc, bk);
        if (st->bk != CLR_DEFAULT) DeleteObject(bk);
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
        int span = std::max(1, st->high - st->low);
        bool vert = (Style(h) & PBS_VERTICAL) != 0;
        int len = (int)((long long)((vert ? rc.bottom : rc.right) - 2) * (st->pos - st->low) / span);
        RECT bar = vert ? RECT{1, rc.bottom - 1 - len, rc.right - 1, rc.bottom - 1} : RECT{1, 1, 1 + len, rc.bottom - 1};
        HBRUSH bb = st->bar == CLR_DEFAULT ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(st->bar);
        FillRect(dc, &bar, bb);
        if (st->bar != CLR_DEFAULT) DeleteObject(bb);
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass("msctls_progress32", ProgressProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
