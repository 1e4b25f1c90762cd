// "msctls_trackbar32": a thumb dragged or stepped along a channel.
#include <algorithm>
#include <cstring>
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

LRESULT CALLBACK TrackProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<TrackState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  bool vert = (Style(h) & TBS_VERT) != 0;
  auto clampPos = [&] { st->pos = std::clamp(st->pos, st->min, std::max(st->min, st->max)); };
  auto notify = [&](UINT code) {
    if (HWND p = GetParent(h)) SendMessageA(p, vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)st->pos), (LPARAM)h);
  };
  auto fromX = [&](int x) {
    RECT rc;
    GetClientRect(h, &rc);
    int len = std::max(1, (int)(vert ? rc.bottom : rc.right) - 12);
    return st->min + (int)((long long)std::clamp(x - 6, 0, len) * (st->max - st->min) / len);
  };
  switch (m) {
    case TBM_GETPOS: return st->pos;
    case TBM_SETPOS:
      st->pos = (int)l;
      clampPos();
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN: return st->min;
    case TBM_GETRANGEMAX: return st->max;
    case TBM_SETRANGE:
      st->min = (short)LOWORD(l);
      st->max = (short)HIWORD(l);
      clampPos();
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN: st->min = (int)l; clampPos(); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_SETRANGEMAX: st->max = (int)l; clampPos(); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_SETPAGESIZE: {
      int old = st->page;
      st->page = (int)l;
      return old;
    }
    case TBM_GETPAGESIZE: return st->page;
    case TBM_SETLINESIZE: {
      int old = st->line;
      st->line = (int)l;
      return old;
    }
    case TBM_GETLINESIZE: return st->line;
    case TBM_SETTICFREQ: st->freq = std::max(1, (int)w); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_SETTIC:
      if ((int)l < st->min || (int)l > st->max) return FALSE;
      st->tics.push_back((int)l);
      return TRUE;
    case TBM_CLEARTICS: st->tics.clear(); return 0;
    case TBM_GETNUMTICS: return (LRESULT)st->tics.size() + 2;
    case TBM_SETSEL: st->selStart = (short)LOWORD(l), st->selEnd = (short)HIWORD(l); return 0;
    case TBM_SETSELSTART: st->selStart = (int)l; return 0;
    case TBM_SETSELEND: st->selEnd = (int)l; return 0;
    case TBM_GETSELSTART: return st->selStart;
    case TBM_GETSELEND: return st->selEnd;
    case TBM_CLEARSEL: st->selStart = st->selEnd = 0; return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      UINT code = 0xFFFF;
      switch (w) {
        case VK_LEFT: case VK_UP: st->pos -= st->line; code = TB_LINEUP; break;
        case VK_RIGHT: case VK_DOWN: st->pos += st->line; code = TB_LINEDOWN; break;
        case VK_PRIOR: st->pos -= st->page; code = TB_PAGEUP; break;
        case VK_NEXT: st->pos += st->page; code = TB_PAGEDOWN; break;
        case VK_HOME: st->pos = st->min; code = TB_TOP; break;
        case VK_END: st->pos = st->max; code = TB_BOTTOM; break;
        default: break;
      }
      if (code != 0xFFFF) {
        clampPos();
        InvalidateRect(h, nullptr, TRUE);
        notify(code);
        notify(TB_ENDTRACK);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
      SetFocus(h);
      st->drag = true;
      SetCapture(h);
      st->pos = fromX(vert ? GET_Y_LPARAM(l) : GET_X_LPARAM(l));
      InvalidateRect(h, nullptr, TRUE);
      notify(TB_THUMBTRACK);
      return 0;
    case WM_MOUSEMOVE:
      if (st->drag) {
        st->pos = fromX(vert ? GET_Y_LPARAM(l) : GET_X_LPARAM(l));
        InvalidateRect(h, nullptr, TRUE);
        notify(TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->drag) {
        st->drag = false;
        ReleaseCapture();
        notify(TB_THUMBPOSITION);
        notify(TB_ENDTRACK);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        FillSys(dc, rc, COLOR_BTNFACE);
        int len = std::max(1, (int)(vert ? rc.bottom : rc.right) - 12);
        int mid = (vert ? rc.right : rc.bottom) / 2;
        RECT chan = vert ? RECT{mid - 2, 6, mid + 2, 6 + len} : RECT{6, mid - 2, 6 + len, mid + 2};
        DrawEdge(dc, &chan, EDGE_SUNKEN, BF_RECT);
        int at = 6 + (int)((long long)len * (st->pos - st->min) / std::max(1, st->max - st->min));
        RECT thumb = vert ? RECT{mid - 8, at - 4, mid + 8, at + 4} : RECT{at - 4, mid - 8, at + 4, mid + 8};
        FillSys(dc, thumb, COLOR_BTNFACE);
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass("msctls_trackbar32", TrackProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
