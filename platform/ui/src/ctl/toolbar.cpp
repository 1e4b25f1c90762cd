// The smaller common controls: "SysTabControl32", "msctls_updown32", "msctls_progress32",
// "msctls_trackbar32", "msctls_statusbar32", "ToolbarWindow32" and "tooltips_class32".
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"
#include "dlg/dlg_template.h"
#include "win/codepage.h"
#include "win/registry.h"

namespace kr::ui::ctl {
namespace {

int FontHeight(HFONT f) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(f));
  int h = LineHeight(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return h;
}
int FontWidth(HFONT f, const std::string& s) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(f));
  int w = TextWidth(dc, s);
  SelectObject(dc, old);
  DeleteDC(dc);
  return w;
}
void DrawLabel(HDC dc, HFONT f, const std::string& s, RECT r, UINT fmt, int color) {
  HGDIOBJ old = SelectObject(dc, ControlFont(f));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(color));
  DrawTextA(dc, s.c_str(), (int)s.size(), &r, fmt | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

// ---- tab control -------------------------------------------------------------------------
struct TabItem {
  std::string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};
struct TabState {
  std::vector<TabItem> items;
  int cur = -1, focusItem = -1;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  int fixedW = 0, fixedH = 0;
};

int TabHeight(TabState* st) { return st->fixedH ? st->fixedH : FontHeight(st->font) + 8; }

RECT TabRect(TabState* st, int i) {
  int x = 2;
  for (int k = 0; k < i; ++k) x += st->fixedW ? st->fixedW : FontWidth(st->font, st->items[(size_t)k].text) + 12;
  int w = st->fixedW ? st->fixedW : FontWidth(st->font, st->items[(size_t)i].text) + 12;
  return RECT{x, 2, x + w, TabHeight(st)};
}

int TabHit(TabState* st, POINT p) {
  for (int i = 0; i < (int)st->items.size(); ++i) {
    RECT r = TabRect(st, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

bool TabChange(HWND h, TabState* st, int i) {
  if (i == st->cur || i < 0 || i >= (int)st->items.size()) return false;
  if (NotifyParentCode(h, TCN_SELCHANGING)) return false;
  st->cur = st->focusItem = i;
  InvalidateRect(h, nullptr, TRUE);
  NotifyParentCode(h, TCN_SELCHANGE);
  return true;
}

LRESULT CALLBACK TabProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<TabState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = (int)st->items.size();
  auto valid = [&](WPARAM i) { return (int)i >= 0 && (int)i < n; };
  switch (m) {
    case TCM_INSERTITEMA: {
      auto* it = (TCITEMA*)l;
      if (!it) return -1;
      TabItem t;
      if ((it->mask & TCIF_TEXT) && it->pszText) t.text = it->pszText;
      if (it->mask & TCIF_IMAGE) t.image = it->iImage;
      if (it->mask & TCIF_PARAM) t.param = it->lParam;
      int i = std::clamp((int)w, 0, n);
      st->items.insert(st->items.begin() + i, t);
      if (st->cur >= i) ++st->cur;
      if (st->cur < 0) st->cur = 0;
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
      auto* it = (TCITEMA*)l;
      if (!it || !valid(w)) return FALSE;
      TabItem& t = st->items[(size_t)w];
      if (m == TCM_GETITEMA) {
        if (it->mask & TCIF_TEXT) CopyOut(t.text, it->pszText, it->cchTextMax);
        if (it->mask & TCIF_IMAGE) it->iImage = t.image;
        if (it->mask & TCIF_PARAM) it->lParam = t.param;
        if (it->mask & TCIF_STATE) it->dwState = t.state & it->dwStateMask;
        return TRUE;
      }
      if (it->mask & TCIF_TEXT) t.text = it->pszText ? it->pszText : "";
      if (it->mask & TCIF_IMAGE) t.image = it->iImage;
      if (it->mask & TCIF_PARAM) t.param = it->lParam;
      if (it->mask & TCIF_STATE) t.state = (t.state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (!valid(w)) return FALSE;
      st->items.erase(st->items.begin() + (int)w);
      if (st->cur == (int)w) st->cur = -1;
      else if (st->cur > (int)w) --st->cur;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      st->items.clear();
      st->cur = st->focusItem = -1;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMCOUNT: return n;
    case TCM_GETCURSEL: return st->cur;
    case TCM_SETCURSEL: {
      if (!valid(w)) return -1;
      int old = st->cur;
      st->cur = st->focusItem = (int)w;
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS: return st->focusItem;
    case TCM_SETCURFOCUS: TabChange(h, st, (int)w); return 0;
    case TCM_GETITEMRECT:
      if (!l || !valid(w)) return FALSE;
      *(RECT*)l = TabRect(st, (int)w);
      return TRUE;
    case TCM_HITTEST: {
      auto* hi = (TCHITTESTINFO*)l;
      if (!hi) return -1;
      int i = TabHit(st, hi->pt);
      hi->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
      return i;
    }
    case TCM_ADJUSTRECT: {
      auto* r = (RECT*)l;
      if (!r) return 0;
      int th = TabHeight(st);
      if (w) {
        r->top -= th;
        InflateRect(r, 2, 2);
      } else {
        r->top += th;
        InflateRect(r, -2, -2);
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      LRESULT old = MAKELONG(st->fixedW, TabHeight(st));
      st->fixedW = (Style(h) & TCS_FIXEDWIDTH) ? LOWORD(l) : 0;
      st->fixedH = HIWORD(l);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETROWCOUNT: return 1;
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = st->images;
      st->images = (HIMAGELIST)l;
      return (LRESULT)old;
    }
    case TCM_GETIMAGELIST: return (LRESULT)st->images;
    case WM_SETFONT: st->font = (HFONT)w; return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: {
      int i = TabHit(st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (i >= 0) {
        NotifyParentCode(h, NM_CLICK);
        TabChange(h, st, i);
        if (!(Style(h) & TCS_FOCUSNEVER)) SetFocus(h);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      NMHDR hdr{};
      NotifyParent(h, &hdr, TCN_KEYDOWN);
      if (w == VK_LEFT && st->cur > 0) TabChange(h, st, st->cur - 1);
      if (w == VK_RIGHT && st->cur + 1 < n) TabChange(h, st, st->cur + 1);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        FillSys(dc, rc, COLOR_BTNFACE);
        RECT body{rc.left, TabHeight(st), rc.right, rc.bottom};
        DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
        for (int i = 0; i < n; ++i) {
          RECT r = TabRect(st, i);
          if (i == st->cur) InflateRect(&r, 2, 2);
          DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
          if (Style(h) & TCS_OWNERDRAWFIXED) {
            DRAWITEMSTRUCT dis{};
            dis.CtlID = (UINT)GetDlgCtrlID(h);
            dis.itemID = (UINT)i;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = i == st->cur ? ODS_SELECTED : 0;
            dis.hwndItem = h;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = (ULONG_PTR)st->items[(size_t)i].param;
            if (HWND p = GetParent(h)) SendMessageA(p, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
          } else {
            DrawLabel(dc, st->font, st->items[(size_t)i].text, r, DT_CENTER | DT_VCENTER, COLOR_BTNTEXT);
          }
        }
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

// ---- up-down -----------------------------------------------------------------------------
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

// ---- progress ----------------------------------------------------------------------------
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

// ---- trackbar ----------------------------------------------------------------------------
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

// ---- status bar --------------------------------------------------------------------------
struct StatusPart {
  int right = -1;
  std::string text;
  UINT type = 0;
  std::string tip;
};
struct StatusState {
  std::vector<StatusPart> parts{StatusPart{}};
  bool simple = false;
  StatusPart simplePart;
  HFONT font = nullptr;
  int minHeight = 0;
};

RECT PartRect(HWND h, StatusState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  if (st->simple) return RECT{0, 2, rc.right, rc.bottom};
  int left = i == 0 ? 0 : st->parts[(size_t)i - 1].right;
  int right = st->parts[(size_t)i].right < 0 ? rc.right : st->parts[(size_t)i].right;
  return RECT{left + (i ? 2 : 0), 2, right, rc.bottom};
}

void PlaceStatus(HWND h, StatusState* st) {
  HWND parent = GetParent(h);
  if (!parent || (Style(h) & CCS_NOPARENTALIGN)) return;
  RECT pc;
  GetClientRect(parent, &pc);
  int height = std::max(st->minHeight, FontHeight(st->font) + 8);
  bool top = (Style(h) & 3) == CCS_TOP;
  SetWindowPos(h, nullptr, 0, top ? 0 : pc.bottom - height, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK StatusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<StatusState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = (int)st->parts.size();
  switch (m) {
    case WM_CREATE: PlaceStatus(h, st); return 0;
    case WM_SIZE: PlaceStatus(h, st); return 0;
    case SB_SETPARTS: {
      if (!l || w == 0 || w > 256) return FALSE;
      std::vector<StatusPart> parts(w);
      for (size_t i = 0; i < w; ++i) {
        parts[i].right = ((const int*)l)[i];
        if (i < st->parts.size()) parts[i].text = st->parts[i].text, parts[i].type = st->parts[i].type;
      }
      st->parts = parts;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      int* out = (int*)l;
      for (int i = 0; out && i < std::min<int>((int)w, n); ++i) out[i] = st->parts[(size_t)i].right;
      return n;
    }
    case SB_SETTEXTA: {
      int part = (int)(w & 0xFF);
      StatusPart* p = part == SB_SIMPLEID ? &st->simplePart : part < n ? &st->parts[(size_t)part] : nullptr;
      if (!p) return FALSE;
      p->type = (UINT)(w & 0xFF00);
      p->text = (p->type & SBT_OWNERDRAW) ? std::string() : (l ? (const char*)l : "");
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      int part = (int)(w & 0xFF);
      const StatusPart* p = part == SB_SIMPLEID ? &st->simplePart : part < n ? &st->parts[(size_t)part] : nullptr;
      if (!p) return 0;
      if (m == SB_GETTEXTA && l) memcpy((void*)l, p->text.c_str(), p->text.size() + 1);
      return MAKELONG((WORD)p->text.size(), (WORD)p->type);
    }
    case SB_SETTIPTEXTA:
      if ((int)w < n) st->parts[(size_t)w].tip = l ? (const char*)l : "";
      return 0;
    case SB_GETTIPTEXTA:
      if (LOWORD(w) < n && l) CopyOut(st->parts[LOWORD(w)].tip, (LPSTR)l, HIWORD(w));
      return 0;
    case SB_GETRECT:
      if (!l || (int)w < 0 || (int)w >= n) return FALSE;
      *(RECT*)l = PartRect(h, st, (int)w);
      return TRUE;
    case SB_GETBORDERS:
      if (l) ((int*)l)[0] = 0, ((int*)l)[1] = 2, ((int*)l)[2] = 2;
      return TRUE;
    case SB_SETMINHEIGHT: st->minHeight = (int)w; return 0;
    case SB_SIMPLE: st->simple = w != 0; InvalidateRect(h, nullptr, TRUE); return 0;
    case SB_ISSIMPLE: return st->simple;
    case SB_SETICON: return TRUE;
    case SB_SETBKCOLOR: return (LRESULT)CLR_DEFAULT;
    case WM_SETTEXT:
      st->parts[0].text = l ? (const char*)l : "";
      InvalidateRect(h, nullptr, TRUE);
      return DefWindowProcA(h, m, w, l);
    case WM_SETFONT: st->font = (HFONT)w; return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_LBUTTONDOWN: NotifyParentCode(h, NM_CLICK); return 0;
    case WM_LBUTTONDBLCLK: NotifyParentCode(h, NM_DBLCLK); return 0;
    case WM_RBUTTONDOWN: NotifyParentCode(h, NM_RCLICK); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        FillSys(dc, rc, COLOR_BTNFACE);
        int count = st->simple ? 1 : n;
        for (int i = 0; i < count; ++i) {
          const StatusPart& p = st->simple ? st->simplePart : st->parts[(size_t)i];
          RECT r = PartRect(h, st, i);
          if (!(p.type & SBT_NOBORDERS)) DrawEdge(dc, &r, (p.type & SBT_POPOUT) ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
          if (p.type & SBT_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlID = (UINT)GetDlgCtrlID(h);
            dis.itemID = (UINT)i;
            dis.hwndItem = h;
            dis.hDC = dc;
            dis.rcItem = r;
            if (HWND par = GetParent(h)) SendMessageA(par, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
            continue;
          }
          // Tabs split a pane's text into left, centred and right parts.
          std::string parts[3];
          size_t k = 0;
          for (char c : p.text) {
            if (c == '\t' && k < 2) ++k;
            else parts[k] += c;
          }
          RECT tr{r.left + 3, r.top, r.right - 3, r.bottom};
          const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
          for (int a = 0; a < 3; ++a)
            if (!parts[a].empty()) DrawLabel(dc, st->font, parts[a], tr, align[a] | DT_VCENTER, COLOR_BTNTEXT);
        }
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

// ---- tool bar ----------------------------------------------------------------------------
// ---- standard button images ----------------------------------------------------------------
// Drawn here in a plain style, on the button face: each a cell of size x size pixels in
// one strip. Shapes are laid out on a 16 x 16 grid and scaled.
struct Pictogram {
  HDC dc;
  int x0, size;
  int P(int v) const { return v * size / 16; }
  POINT Pt(int x, int y) const { return POINT{x0 + P(x), P(y)}; }
  void Box(int l, int t, int r, int b, COLORREF fill) const {
    HBRUSH br = CreateSolidBrush(fill);
    HGDIOBJ ob = SelectObject(dc, br);
    Rectangle(dc, x0 + P(l), P(t), x0 + P(r), P(b));
    SelectObject(dc, ob);
    DeleteObject(br);
  }
  void Round(int l, int t, int r, int b, COLORREF fill) const {
    HBRUSH br = CreateSolidBrush(fill);
    HGDIOBJ ob = SelectObject(dc, br);
    Ellipse(dc, x0 + P(l), P(t), x0 + P(r), P(b));
    SelectObject(dc, ob);
    DeleteObject(br);
  }
  void Shape(std::initializer_list<std::pair<int, int>> pts, COLORREF fill) const {
    std::vector<POINT> v;
    for (auto& p : pts) v.push_back(Pt(p.first, p.second));
    HBRUSH br = CreateSolidBrush(fill);
    HGDIOBJ ob = SelectObject(dc, br);
    Polygon(dc, v.data(), (int)v.size());
    SelectObject(dc, ob);
    DeleteObject(br);
  }
  void Line(int x1, int y1, int x2, int y2, COLORREF c, int width = 1) const {
    HPEN pen = CreatePen(PS_SOLID, std::max(1, width * size / 16), c);
    HGDIOBJ op = SelectObject(dc, pen);
    MoveToEx(dc, x0 + P(x1), P(y1), nullptr);
    LineTo(dc, x0 + P(x2), P(y2));
    SelectObject(dc, op);
    DeleteObject(pen);
  }
  void Letter(const char* t) const {
    RECT r{x0, 0, x0 + size, size};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    DrawTextA(dc, t, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // A page with a folded corner, a folder, an arrow.
  void Page(int l, int t, int r, int b) const { Shape({{l, t}, {r - 3, t}, {r, t + 3}, {r, b}, {l, b}}, RGB(255, 255, 255)); }
  void Folder() const { Shape({{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}, RGB(255, 215, 64)); }
  void Arrow(bool left, int y) const {
    COLORREF c = RGB(0, 96, 0);
    if (left) Shape({{2, y}, {7, y - 4}, {7, y - 2}, {13, y - 2}, {13, y + 2}, {7, y + 2}, {7, y + 4}}, c);
    else Shape({{14, y}, {9, y - 4}, {9, y - 2}, {3, y - 2}, {3, y + 2}, {9, y + 2}, {9, y + 4}}, c);
  }
  void Magnifier(int cx, int cy) const {
    Round(cx - 4, cy - 4, cx + 3, cy + 3, RGB(192, 224, 255));
    Line(cx + 2, cy + 2, cx + 6, cy + 6, RGB(0, 0, 0), 2);
  }
};

void DrawStandard(const Pictogram& g, int i) {
  const COLORREF black = RGB(0, 0, 0);
  switch (i) {
    case STD_CUT:
      g.Line(4, 1, 10, 10, black);
      g.Line(11, 1, 5, 10, black);
      g.Round(2, 9, 7, 14, RGB(255, 255, 255));
      g.Round(8, 9, 13, 14, RGB(255, 255, 255));
      break;
    case STD_COPY: g.Page(1, 1, 9, 11); g.Page(6, 5, 14, 15); break;
    case STD_PASTE: g.Box(2, 2, 12, 15, RGB(160, 112, 48)); g.Box(5, 1, 9, 4, RGB(192, 192, 192)); g.Page(7, 6, 15, 15); break;
    case STD_UNDO: g.Arrow(true, 8); break;
    case STD_REDOW: g.Arrow(false, 8); break;
    case STD_DELETE: g.Line(3, 3, 13, 13, RGB(192, 0, 0), 3); g.Line(13, 3, 3, 13, RGB(192, 0, 0), 3); break;
    case STD_FILENEW: g.Page(3, 1, 13, 15); break;
    case STD_FILEOPEN: g.Folder(); g.Shape({{3, 8}, {15, 8}, {13, 13}, {1, 13}}, RGB(255, 240, 160)); break;
    case STD_FILESAVE: g.Box(1, 1, 15, 15, RGB(0, 64, 160)); g.Box(4, 1, 12, 7, RGB(255, 255, 255)); g.Box(5, 10, 11, 15, RGB(192, 192, 192)); break;
    case STD_PRINTPRE: g.Page(1, 1, 11, 15); g.Magnifier(10, 9); break;
    case STD_PROPERTIES:
      g.Page(2, 1, 13, 15);
      for (int y = 5; y <= 11; y += 3) g.Line(4, y, 11, y, black);
      break;
    case STD_HELP: g.Letter("?"); break;
    case STD_FIND: g.Magnifier(7, 7); break;
    case STD_REPLACE: g.Page(1, 1, 8, 9); g.Page(8, 7, 15, 15); g.Line(5, 11, 9, 4, RGB(0, 96, 0), 2); break;
    case STD_PRINT: g.Page(4, 1, 12, 7); g.Box(1, 6, 15, 13, RGB(192, 192, 192)); g.Box(4, 10, 12, 15, RGB(255, 255, 255)); break;
    default: break;
  }
}

void DrawView(const Pictogram& g, int i) {
  const COLORREF blue = RGB(0, 64, 160), black = RGB(0, 0, 0);
  switch (i) {
    case VIEW_LARGEICONS:
      for (int y : {1, 9})
        for (int x : {1, 9}) g.Box(x, y, x + 6, y + 6, blue);
      break;
    case VIEW_SMALLICONS:
      for (int y : {2, 7, 12})
        for (int x : {1, 6, 11}) g.Box(x, y, x + 3, y + 3, blue);
      break;
    case VIEW_LIST:
      for (int y : {2, 7, 12}) {
        g.Box(1, y, 4, y + 3, blue);
        g.Line(5, y + 1, 8, y + 1, black);
        g.Box(9, y, 12, y + 3, blue);
        g.Line(13, y + 1, 15, y + 1, black);
      }
      break;
    case VIEW_DETAILS:
      for (int y : {2, 6, 10, 14}) g.Line(1, y, 15, y, black);
      g.Line(6, 1, 6, 15, black);
      break;
    case VIEW_SORTNAME: g.Letter("A"); break;
    case VIEW_SORTSIZE: g.Letter("S"); break;
    case VIEW_SORTDATE: g.Letter("D"); break;
    case VIEW_SORTTYPE: g.Letter("T"); break;
    case VIEW_PARENTFOLDER: g.Folder(); g.Line(8, 12, 8, 7, RGB(0, 96, 0), 2); g.Line(5, 9, 8, 6, RGB(0, 96, 0), 2); g.Line(11, 9, 8, 6, RGB(0, 96, 0), 2); break;
    case VIEW_NETCONNECT: g.Folder(); g.Line(8, 13, 8, 16, black, 2); g.Line(3, 15, 13, 15, black); break;
    case VIEW_NETDISCONNECT: g.Folder(); g.Line(4, 6, 12, 13, RGB(192, 0, 0), 2); g.Line(12, 6, 4, 13, RGB(192, 0, 0), 2); break;
    case VIEW_NEWFOLDER: g.Folder(); g.Line(11, 0, 11, 6, RGB(255, 128, 0), 2); g.Line(8, 3, 14, 3, RGB(255, 128, 0), 2); break;
    default: break;
  }
}

void DrawHistory(const Pictogram& g, int i) {
  const COLORREF gold = RGB(255, 200, 0);
  switch (i) {
    case HIST_BACK: g.Arrow(true, 8); break;
    case HIST_FORWARD: g.Arrow(false, 8); break;
    case HIST_FAVORITES:
    case HIST_ADDTOFAVORITES:
      g.Shape({{8, 1}, {10, 6}, {15, 6}, {11, 9}, {13, 15}, {8, 11}, {3, 15}, {5, 9}, {1, 6}, {6, 6}}, gold);
      if (i == HIST_ADDTOFAVORITES) g.Line(12, 10, 12, 16, RGB(0, 96, 0), 2), g.Line(9, 13, 15, 13, RGB(0, 96, 0), 2);
      break;
    case HIST_VIEWTREE:
      g.Line(3, 2, 3, 13, RGB(0, 0, 0));
      for (int y : {4, 8, 12}) g.Line(3, y, 7, y, RGB(0, 0, 0)), g.Box(7, y - 2, 12, y + 2, RGB(255, 215, 64));
      break;
    default: break;
  }
}

}  // namespace

// The images of a standard bitmap id: a new strip (the caller owns it), its image count
// and cell size; nullptr for ids that have none.
HBITMAP StandardToolImages(UINT id, int* count, int* size) {
  int n = 0;
  void (*draw)(const Pictogram&, int) = nullptr;
  switch (id) {
    case IDB_STD_SMALL_COLOR:
    case IDB_STD_LARGE_COLOR: n = 15, draw = DrawStandard; break;
    case IDB_VIEW_SMALL_COLOR:
    case IDB_VIEW_LARGE_COLOR: n = 12, draw = DrawView; break;
    case IDB_HIST_SMALL_COLOR:
    case IDB_HIST_LARGE_COLOR: n = 5, draw = DrawHistory; break;
    default: return nullptr;
  }
  int cell = (id & 1) ? 24 : 16;
  HBITMAP bmp = CreateBitmap(cell * n, cell, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, cell * n, cell};
  FillSys(dc, all, COLOR_BTNFACE);
  for (int i = 0; i < n; ++i) draw(Pictogram{dc, i * cell, cell}, i);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (count) *count = n;
  if (size) *size = cell;
  return bmp;
}

namespace {

struct ToolState {
  std::vector<TBBUTTON> buttons;
  std::vector<std::string> strings;
  std::vector<std::pair<HBITMAP, int>> bitmaps;  // strip and its image count
  std::vector<HBITMAP> owned;                     // the standard strips made for this bar
  int imageCount = 0;
  int bw = 24, bh = 22, bmw = 16, bmh = 15;
  HIMAGELIST images = nullptr;
  HWND tooltips = nullptr;
  HWND notify = nullptr;
  int pressed = -1;
  int indent = 0;
  DWORD exStyle = 0;
  HFONT font = nullptr;
};

HWND ToolTarget(HWND h, ToolState* st) { return st->notify ? st->notify : GetParent(h); }

int IndexOf(ToolState* st, int id) {
  for (size_t i = 0; i < st->buttons.size(); ++i)
    if (st->buttons[i].idCommand == id && !(st->buttons[i].fsStyle & TBSTYLE_SEP)) return (int)i;
  return -1;
}

RECT ButtonRect(ToolState* st, int i) {
  int x = st->indent;
  for (int k = 0; k < i; ++k) {
    const TBBUTTON& b = st->buttons[(size_t)k];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    x += (b.fsStyle & TBSTYLE_SEP) ? (b.iBitmap > 0 ? b.iBitmap : 8) : st->bw;
  }
  const TBBUTTON& b = st->buttons[(size_t)i];
  int w = (b.fsState & TBSTATE_HIDDEN) ? 0 : (b.fsStyle & TBSTYLE_SEP) ? (b.iBitmap > 0 ? b.iBitmap : 8) : st->bw;
  return RECT{x, 2, x + w, 2 + st->bh};
}

int ToolHit(ToolState* st, POINT p) {
  for (int i = 0; i < (int)st->buttons.size(); ++i) {
    RECT r = ButtonRect(st, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void SetBit(HWND h, ToolState* st, int id, BYTE bit, bool on) {
  int i = IndexOf(st, id);
  if (i < 0) return;
  BYTE& s = st->buttons[(size_t)i].fsState;
  s = on ? (BYTE)(s | bit) : (BYTE)(s & ~bit);
  InvalidateRect(h, nullptr, TRUE);
}

void ToolClick(HWND h, ToolState* st, int i) {
  TBBUTTON& b = st->buttons[(size_t)i];
  if (b.fsStyle & TBSTYLE_CHECK) {
    if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
      // A check group: this one down, the rest of the run of group buttons up.
      int a = i, z = i;
      while (a > 0 && (st->buttons[(size_t)a - 1].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) --a;
      while (z + 1 < (int)st->buttons.size() && (st->buttons[(size_t)z + 1].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) ++z;
      for (int k = a; k <= z; ++k) st->buttons[(size_t)k].fsState &= (BYTE)~TBSTATE_CHECKED;
      b.fsState |= TBSTATE_CHECKED;
    } else {
      b.fsState ^= TBSTATE_CHECKED;
    }
  }
  InvalidateRect(h, nullptr, TRUE);
  if (HWND t = ToolTarget(h, st)) SendMessageA(t, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED), (LPARAM)h);
}

void PaintToolbar(HWND h, HDC dc, ToolState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  FillSys(dc, rc, COLOR_BTNFACE);
  for (int i = 0; i < (int)st->buttons.size(); ++i) {
    const TBBUTTON& b = st->buttons[(size_t)i];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    RECT r = ButtonRect(st, i);
    if (b.fsStyle & TBSTYLE_SEP) {
      RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      continue;
    }
    bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || i == st->pressed;
    if (down || !(Style(h) & TBSTYLE_FLAT)) DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    // The image from the bitmap strips added with TB_ADDBITMAP.
    int idx = b.iBitmap;
    for (auto& strip : st->bitmaps) {
      if (idx < strip.second) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, strip.first);
        int x = r.left + (st->bw - st->bmw) / 2 + (down ? 1 : 0), y = r.top + (st->bh - st->bmh) / 2 + (down ? 1 : 0);
        BitBlt(dc, x, y, st->bmw, st->bmh, mem, idx * st->bmw, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        break;
      }
      idx -= strip.second;
    }
  }
}

// ---- saving the buttons in the registry store ---------------------------------------------
// One binary value: "KRTB", a format number and a count, then per button its image index,
// command id, state, style and two zero bytes, all little-endian. Button data and strings are
// pointers or indexes of this run, so they are not kept: a restored button takes them from
// a button of the same command on the bar before the restore.
constexpr char kSaveMagic[4] = {'K', 'R', 'T', 'B'};
constexpr DWORD kSaveVersion = 1;
constexpr size_t kSaveHeader = 12, kSaveRecord = 12;
constexpr size_t kSaveMaxButtons = 4096;

void PutLe(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back((BYTE)(v >> (8 * i)));
}
DWORD GetLe(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }

BOOL SaveButtons(ToolState* st, const TBSAVEPARAMSA& p) {
  if (st->buttons.size() > kSaveMaxButtons) return FALSE;
  std::vector<BYTE> v(kSaveMagic, kSaveMagic + 4);
  PutLe(v, kSaveVersion);
  PutLe(v, (DWORD)st->buttons.size());
  for (const TBBUTTON& b : st->buttons) {
    PutLe(v, (DWORD)b.iBitmap);
    PutLe(v, (DWORD)b.idCommand);
    v.insert(v.end(), {b.fsState, b.fsStyle, 0, 0});
  }
  HKEY key = nullptr;
  if (RegCreateKeyEx(p.hkr, p.pszSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return FALSE;
  LSTATUS r = RegSetValueEx(key, p.pszValueName, 0, REG_BINARY, v.data(), (DWORD)v.size());
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// Reads and checks the whole value before touching the bar, so a missing, foreign or
// damaged value leaves the buttons as they are.
BOOL RestoreButtons(HWND h, ToolState* st, const TBSAVEPARAMSA& p) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(p.hkr, p.pszSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0, size = 0;
  std::vector<BYTE> v;
  LSTATUS r = RegQueryValueEx(key, p.pszValueName, nullptr, &type, nullptr, &size);
  if (r == ERROR_SUCCESS && type == REG_BINARY && size >= kSaveHeader &&
      size <= kSaveHeader + kSaveMaxButtons * kSaveRecord) {
    v.resize(size);
    r = RegQueryValueEx(key, p.pszValueName, nullptr, &type, v.data(), &size);
    v.resize(std::min<size_t>(size, v.size()));
  } else {
    r = ERROR_INVALID_DATA;
  }
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || v.size() < kSaveHeader || memcmp(v.data(), kSaveMagic, 4) != 0 ||
      GetLe(&v[4]) != kSaveVersion)
    return FALSE;
  size_t count = GetLe(&v[8]);
  if (count > kSaveMaxButtons || v.size() != kSaveHeader + count * kSaveRecord) return FALSE;
  std::vector<TBBUTTON> buttons(count);
  for (size_t i = 0; i < count; ++i) {
    const BYTE* rec = &v[kSaveHeader + i * kSaveRecord];
    TBBUTTON& b = buttons[i];
    b.iBitmap = (int)GetLe(rec);
    b.idCommand = (int)GetLe(rec + 4);
    b.fsState = rec[8];
    b.fsStyle = rec[9];
    if (b.fsStyle & TBSTYLE_SEP) continue;
    for (const TBBUTTON& old : st->buttons)
      if (old.idCommand == b.idCommand && !(old.fsStyle & TBSTYLE_SEP)) {
        b.dwData = old.dwData;
        b.iString = old.iString;
        break;
      }
  }
  st->buttons = std::move(buttons);
  st->pressed = -1;
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// ---- the customise dialog -----------------------------------------------------------------
constexpr WORD kAvailList = 201, kCurrentList = 202, kAddButton = 203, kRemoveButton = 204, kResetButton = 205;
constexpr size_t kMaxOffered = 4096;

struct Offered {
  TBBUTTON button;
  std::string text;
};

struct CustomizeRun {
  HWND bar;
  std::vector<Offered> offered;  // what the owner offers (TBN_GETBUTTONINFOA), in its order
};

LRESULT NotifyOwner(HWND bar, NMTOOLBARA* nm, UINT code) {
  nm->hdr.hwndFrom = bar;
  nm->hdr.idFrom = (UINT_PTR)GetDlgCtrlID(bar);
  nm->hdr.code = code;
  HWND t = ToolTarget(bar, State<ToolState>(bar));
  return t ? SendMessageA(t, WM_NOTIFY, nm->hdr.idFrom, (LPARAM)nm) : 0;
}

const char kSeparatorText[] = "分隔符";

std::string ButtonText(const CustomizeRun& run, const TBBUTTON& b) {
  if (b.fsStyle & TBSTYLE_SEP) return kSeparatorText;
  for (const Offered& o : run.offered)
    if (o.button.idCommand == b.idCommand && !(o.button.fsStyle & TBSTYLE_SEP) && !o.text.empty()) return o.text;
  return "命令 " + std::to_string(b.idCommand);
}

std::vector<TBBUTTON> BarButtons(HWND bar) {
  std::vector<TBBUTTON> v((size_t)std::max<LRESULT>(0, SendMessageA(bar, TB_BUTTONCOUNT, 0, 0)));
  for (size_t i = 0; i < v.size(); ++i) SendMessageA(bar, TB_GETBUTTON, i, (LPARAM)&v[i]);
  return v;
}

bool SameButtons(const std::vector<TBBUTTON>& a, const std::vector<TBBUTTON>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TBBUTTON& x, const TBBUTTON& y) {
    return x.idCommand == y.idCommand && x.iBitmap == y.iBitmap && x.fsState == y.fsState && x.fsStyle == y.fsStyle;
  });
}

// The available list: a separator first, then each offered button not on the bar. Item data
// is the index into run.offered, -1 for the separator.
void FillLists(HWND dlg, CustomizeRun* run) {
  HWND avail = GetDlgItem(dlg, kAvailList), cur = GetDlgItem(dlg, kCurrentList);
  std::vector<TBBUTTON> now = BarButtons(run->bar);
  SendMessageA(avail, LB_RESETCONTENT, 0, 0);
  LRESULT at = SendMessageA(avail, LB_ADDSTRING, 0, (LPARAM)kSeparatorText);
  SendMessageA(avail, LB_SETITEMDATA, (WPARAM)at, (LPARAM)-1);
  for (size_t i = 0; i < run->offered.size(); ++i) {
    const TBBUTTON& o = run->offered[i].button;
    if (o.fsStyle & TBSTYLE_SEP) continue;
    bool shown = std::any_of(now.begin(), now.end(), [&](const TBBUTTON& b) {
      return b.idCommand == o.idCommand && !(b.fsStyle & TBSTYLE_SEP);
    });
    if (shown) continue;
    at = SendMessageA(avail, LB_ADDSTRING, 0, (LPARAM)ButtonText(*run, o).c_str());
    SendMessageA(avail, LB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
  }
  SendMessageA(cur, LB_RESETCONTENT, 0, 0);
  for (const TBBUTTON& b : now) SendMessageA(cur, LB_ADDSTRING, 0, (LPARAM)ButtonText(*run, b).c_str());
}

void AddChosen(HWND dlg, CustomizeRun* run) {
  HWND avail = GetDlgItem(dlg, kAvailList), cur = GetDlgItem(dlg, kCurrentList);
  LRESULT sel = SendMessageA(avail, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  LRESULT which = SendMessageA(avail, LB_GETITEMDATA, (WPARAM)sel, 0);
  TBBUTTON b{};
  if (which < 0 || (size_t)which >= run->offered.size()) {
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = TBSTYLE_SEP;
  } else {
    b = run->offered[(size_t)which].button;
  }
  // The new button goes before the chosen one of the bar, or at its end.
  int count = (int)SendMessageA(run->bar, TB_BUTTONCOUNT, 0, 0);
  LRESULT before = SendMessageA(cur, LB_GETCURSEL, 0, 0);
  int index = before >= 0 && before < count ? (int)before : count;
  NMTOOLBARA nm{};
  nm.iItem = index;
  nm.tbButton = b;
  if (!NotifyOwner(run->bar, &nm, TBN_QUERYINSERT)) return;
  SendMessageA(run->bar, TB_INSERTBUTTONA, (WPARAM)index, (LPARAM)&b);
  NMTOOLBARA change{};
  NotifyOwner(run->bar, &change, TBN_TOOLBARCHANGE);
  FillLists(dlg, run);
  SendMessageA(cur, LB_SETCURSEL, (WPARAM)index, 0);
}

void RemoveChosen(HWND dlg, CustomizeRun* run) {
  LRESULT sel = SendMessageA(GetDlgItem(dlg, kCurrentList), LB_GETCURSEL, 0, 0);
  NMTOOLBARA nm{};
  if (sel < 0 || !SendMessageA(run->bar, TB_GETBUTTON, (WPARAM)sel, (LPARAM)&nm.tbButton)) return;
  nm.iItem = (int)sel;
  if (!NotifyOwner(run->bar, &nm, TBN_QUERYDELETE)) return;
  SendMessageA(run->bar, TB_DELETEBUTTON, (WPARAM)sel, 0);
  NMTOOLBARA change{};
  NotifyOwner(run->bar, &change, TBN_TOOLBARCHANGE);
  FillLists(dlg, run);
}

void ResetBar(HWND dlg, CustomizeRun* run) {
  std::vector<TBBUTTON> before = BarButtons(run->bar);
  NMTOOLBARA nm{};
  NotifyOwner(run->bar, &nm, TBN_RESET);
  if (!SameButtons(before, BarButtons(run->bar))) {
    NMTOOLBARA change{};
    NotifyOwner(run->bar, &change, TBN_TOOLBARCHANGE);
  }
  FillLists(dlg, run);
}

INT_PTR CALLBACK CustomizeProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  auto* run = (CustomizeRun*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (m) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, l);
      FillLists(dlg, (CustomizeRun*)l);
      return TRUE;
    case WM_COMMAND:
      if (!run) return FALSE;
      switch (LOWORD(w)) {
        case kAddButton: AddChosen(dlg, run); return TRUE;
        case kRemoveButton: RemoveChosen(dlg, run); return TRUE;
        case kResetButton: ResetBar(dlg, run); return TRUE;
        case kAvailList:
          if (HIWORD(w) == LBN_DBLCLK) AddChosen(dlg, run);
          return TRUE;
        case kCurrentList:
          if (HIWORD(w) == LBN_DBLCLK) RemoveChosen(dlg, run);
          return TRUE;
        case IDOK:
        case IDCANCEL: EndDialog(dlg, LOWORD(w)); return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// Changes are made to the bar as they are chosen; closing the dialog keeps them.
void Customize(HWND bar) {
  CustomizeRun run{bar, {}};
  NMTOOLBARA begin{};
  NotifyOwner(bar, &begin, TBN_BEGINADJUST);
  for (size_t i = 0; i < kMaxOffered && IsWindow(bar); ++i) {
    char text[260] = "";
    NMTOOLBARA nm{};
    nm.iItem = (int)i;
    nm.pszText = text;
    nm.cchText = (int)sizeof text;
    if (!NotifyOwner(bar, &nm, TBN_GETBUTTONINFOA)) break;
    text[sizeof text - 1] = 0;
    run.offered.push_back({nm.tbButton, text});
  }
  if (!IsWindow(bar)) return;
  TemplateBuilder t("自定义工具栏", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 250, 130);
  t.Item("Static", "可用按钮(&V):", 0xFFFF, SS_LEFT, 7, 7, 90, 8);
  t.Item("ListBox", "", kAvailList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 17, 90, 106);
  t.Item("Button", "添加(&A) ->", kAddButton, BS_PUSHBUTTON | WS_TABSTOP, 101, 30, 48, 14);
  t.Item("Button", "<- 删除(&R)", kRemoveButton, BS_PUSHBUTTON | WS_TABSTOP, 101, 50, 48, 14);
  t.Item("Static", "当前按钮(&T):", 0xFFFF, SS_LEFT, 153, 7, 90, 8);
  t.Item("ListBox", "", kCurrentList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 153, 17, 90, 86);
  t.Item("Button", "重置(&E)", kResetButton, BS_PUSHBUTTON | WS_TABSTOP, 153, 109, 42, 14);
  t.Item("Button", "关闭", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 201, 109, 42, 14);
  HWND owner = GetAncestor(bar, GA_ROOT);
  DialogBoxIndirectParamA(nullptr, t.Get(), owner, CustomizeProc, (LPARAM)&run);
  if (!IsWindow(bar)) return;
  NMTOOLBARA end{};
  NotifyOwner(bar, &end, TBN_ENDADJUST);
}

LRESULT CALLBACK ToolbarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<ToolState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = (int)st->buttons.size();
  switch (m) {
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
      if (!l) return FALSE;
      const TBBUTTON* in = (const TBBUTTON*)l;
      if (m == TB_ADDBUTTONSA) st->buttons.insert(st->buttons.end(), in, in + w);
      else st->buttons.insert(st->buttons.begin() + std::clamp((int)w, 0, n), *in);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_DELETEBUTTON:
      if ((int)w < 0 || (int)w >= n) return FALSE;
      st->buttons.erase(st->buttons.begin() + (int)w);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TB_BUTTONCOUNT: return n;
    case TB_GETBUTTON:
      if (!l || (int)w < 0 || (int)w >= n) return FALSE;
      *(TBBUTTON*)l = st->buttons[(size_t)w];
      return TRUE;
    case TB_COMMANDTOINDEX: return IndexOf(st, (int)w);
    case TB_ENABLEBUTTON: SetBit(h, st, (int)w, TBSTATE_ENABLED, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_CHECKBUTTON: SetBit(h, st, (int)w, TBSTATE_CHECKED, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_PRESSBUTTON: SetBit(h, st, (int)w, TBSTATE_PRESSED, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_HIDEBUTTON: SetBit(h, st, (int)w, TBSTATE_HIDDEN, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_INDETERMINATE: SetBit(h, st, (int)w, TBSTATE_INDETERMINATE, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return FALSE;
      BYTE bit = m == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : m == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                 : m == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED : TBSTATE_HIDDEN;
      return (st->buttons[(size_t)i].fsState & bit) != 0;
    }
    case TB_GETSTATE: {
      int i = IndexOf(st, (int)w);
      return i < 0 ? -1 : st->buttons[(size_t)i].fsState;
    }
    case TB_SETSTATE: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return FALSE;
      st->buttons[(size_t)i].fsState = (BYTE)LOWORD(l);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_ADDBITMAP: {
      auto* ab = (TBADDBITMAP*)l;
      if (!ab || w == 0) return -1;
      HBITMAP bmp = nullptr;
      if (ab->hInst == HINST_COMMCTRL) {
        if ((bmp = StandardToolImages((UINT)ab->nID, nullptr, nullptr))) st->owned.push_back(bmp);
      } else if (ab->hInst) {
        bmp = LoadBitmapA(ab->hInst, MAKEINTRESOURCEA(ab->nID));
      }
      else bmp = (HBITMAP)ab->nID;
      int first = st->imageCount;
      st->bitmaps.push_back({bmp, (int)w});
      st->imageCount += (int)w;
      return first;
    }
    case TB_ADDSTRINGA: {
      int first = (int)st->strings.size();
      if (!w && l) {
        // Double-NUL list of strings.
        for (const char* p = (const char*)l; *p; p += strlen(p) + 1) st->strings.push_back(p);
      } else if (w && !IS_INTRESOURCE((LPCSTR)l)) {
        return -1;
      } else if (w) {
        char buf[512];
        if (LoadStringA((HINSTANCE)w, (UINT)l, buf, sizeof buf) > 0) st->strings.push_back(buf);
      }
      return first;
    }
    case TB_GETBUTTONTEXTA: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return -1;
      INT_PTR s = st->buttons[(size_t)i].iString;
      std::string t = s >= 0 && s < (INT_PTR)st->strings.size() ? st->strings[(size_t)s]
                      : (s > 0xFFFF ? std::string((const char*)s) : std::string());
      if (l) memcpy((void*)l, t.c_str(), t.size() + 1);
      return (LRESULT)t.size();
    }
    case TB_SETBUTTONSIZE:
      st->bw = std::max(1, (int)LOWORD(l));
      st->bh = std::max(1, (int)HIWORD(l));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(st->bw, st->bh);
    case TB_SETBITMAPSIZE:
      st->bmw = LOWORD(l);
      st->bmh = HIWORD(l);
      if (st->bw < st->bmw + 7) st->bw = st->bmw + 7;
      if (st->bh < st->bmh + 7) st->bh = st->bmh + 7;
      return TRUE;
    case TB_GETITEMRECT:
      if (!l || (int)w < 0 || (int)w >= n) return FALSE;
      *(RECT*)l = ButtonRect(st, (int)w);
      return TRUE;
    case TB_GETRECT: {
      int i = IndexOf(st, (int)w);
      if (!l || i < 0) return FALSE;
      *(RECT*)l = ButtonRect(st, i);
      return TRUE;
    }
    case TB_HITTEST: {
      if (!l) return -1;
      int i = ToolHit(st, *(POINT*)l);
      return i < 0 ? -1 - n : i;
    }
    case TB_AUTOSIZE: {
      HWND parent = GetParent(h);
      if (!parent || (Style(h) & CCS_NORESIZE)) return 0;
      RECT pc;
      GetClientRect(parent, &pc);
      SetWindowPos(h, nullptr, 0, 0, pc.right, st->bh + 6, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
      return 0;
    }
    case TB_SETIMAGELIST: {
      HIMAGELIST old = st->images;
      st->images = (HIMAGELIST)l;
      return (LRESULT)old;
    }
    case TB_GETIMAGELIST: return (LRESULT)st->images;
    case TB_SETTOOLTIPS: st->tooltips = (HWND)w; return 0;
    case TB_GETTOOLTIPS: return (LRESULT)st->tooltips;
    case TB_SETPARENT: {
      HWND old = ToolTarget(h, st);
      st->notify = (HWND)w;
      return (LRESULT)old;
    }
    case TB_SETINDENT: st->indent = (int)w; InvalidateRect(h, nullptr, TRUE); return TRUE;
    case TB_SETEXTENDEDSTYLE: {
      DWORD old = st->exStyle;
      st->exStyle = (DWORD)l;
      return old;
    }
    case TB_GETEXTENDEDSTYLE: return st->exStyle;
    case TB_SETSTYLE: SetWindowLongA(h, GWL_STYLE, (LONG)l); return 0;
    case TB_GETSTYLE: return Style(h);
    case TB_GETROWS: return 1;
    case TB_SETROWS: return 0;
    case TB_SETCMDID:
      if ((int)w < 0 || (int)w >= n) return FALSE;
      st->buttons[(size_t)w].idCommand = (int)l;
      return TRUE;
    case TB_CHANGEBITMAP: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return FALSE;
      st->buttons[(size_t)i].iBitmap = (int)l;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_GETBITMAP: {
      int i = IndexOf(st, (int)w);
      return i < 0 ? 0 : st->buttons[(size_t)i].iBitmap;
    }
    case TB_LOADIMAGES: {
      // The standard images go after those the bar has; the answer is how many it has now.
      if ((HINSTANCE)l != HINST_COMMCTRL) return st->imageCount;
      int count = 0, size = 0;
      HBITMAP bmp = StandardToolImages((UINT)w, &count, &size);
      if (!bmp) return st->imageCount;
      st->owned.push_back(bmp);
      if (st->bitmaps.empty()) {
        st->bmw = st->bmh = size;
        st->bw = std::max(st->bw, size + 7);
        st->bh = std::max(st->bh, size + 7);
      }
      st->bitmaps.push_back({bmp, count});
      st->imageCount += count;
      InvalidateRect(h, nullptr, TRUE);
      return st->imageCount;
    }
    case WM_NCDESTROY:
      for (HBITMAP b : st->owned) DeleteObject(b);
      st->owned.clear();
      st->bitmaps.clear();
      return DefWindowProcA(h, m, w, l);
    case TB_SAVERESTOREA:
      if (!l) return FALSE;
      return w ? SaveButtons(st, *(const TBSAVEPARAMSA*)l) : RestoreButtons(h, st, *(const TBSAVEPARAMSA*)l);
    case TB_CUSTOMIZE: Customize(h); return 0;
    case WM_SETFONT: st->font = (HFONT)w; return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: {
      int i = ToolHit(st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (i < 0 || (st->buttons[(size_t)i].fsStyle & TBSTYLE_SEP) || !(st->buttons[(size_t)i].fsState & TBSTATE_ENABLED))
        return 0;
      if (st->buttons[(size_t)i].fsStyle & TBSTYLE_DROPDOWN) {
        NMTOOLBARA nm{};
        nm.iItem = st->buttons[(size_t)i].idCommand;
        nm.rcButton = ButtonRect(st, i);
        NotifyParent(h, &nm.hdr, TBN_DROPDOWN);
        return 0;
      }
      st->pressed = i;
      SetCapture(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONUP: {
      int was = st->pressed;
      st->pressed = -1;
      if (GetCapture() == h) ReleaseCapture();
      InvalidateRect(h, nullptr, TRUE);
      if (was >= 0 && ToolHit(st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}) == was) ToolClick(h, st, was);
      return 0;
    }
    case WM_RBUTTONDOWN: NotifyParentCode(h, NM_RCLICK); return 0;
    case WM_MOUSEMOVE:
      if (st->tooltips) {
        MSG msg{h, m, w, l, 0, {0, 0}};
        SendMessageA(st->tooltips, TTM_RELAYEVENT, 0, (LPARAM)&msg);
      }
      return 0;
    case WM_SIZE: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintToolbar(h, dc, st); });
    default: return DefWindowProcA(h, m, w, l);
  }
}

// ---- tool tips ---------------------------------------------------------------------------
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;

struct Tool {
  TTTOOLINFOA info{};
  std::string text;
};
struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;    // the tool under the mouse
  bool shown = false;
  int initial = 500, autopop = 5000, reshow = 100;
  int maxWidth = -1;
  std::string showing;
  COLORREF bk = CLR_DEFAULT, fg = CLR_DEFAULT;
  bool tracking = false;
  HFONT font = nullptr;
};

int FindTool(TipState* st, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < st->tools.size(); ++i)
    if (st->tools[i].info.hwnd == hwnd && st->tools[i].info.uId == id) return (int)i;
  return -1;
}

int ToolAt(TipState* st, HWND hwnd, POINT client) {
  for (size_t i = 0; i < st->tools.size(); ++i) {
    const TTTOOLINFOA& t = st->tools[i].info;
    if (t.uFlags & TTF_IDISHWND) {
      if ((HWND)t.uId == hwnd) return (int)i;
    } else if (t.hwnd == hwnd && PtInRect(&t.rect, client)) {
      return (int)i;
    }
  }
  return -1;
}

std::string TipText(HWND h, TipState* st, int i) {
  Tool& t = st->tools[(size_t)i];
  if (t.info.lpszText != LPSTR_TEXTCALLBACKA) return t.text;
  NMTTDISPINFOA di{};
  di.hdr.hwndFrom = h;
  di.hdr.idFrom = t.info.uId;
  di.hdr.code = TTN_GETDISPINFOA;
  di.lpszText = di.szText;
  di.uFlags = t.info.uFlags;
  di.lParam = t.info.lParam;
  HWND target = t.info.hwnd;
  if (target) SendMessageA(target, WM_NOTIFY, t.info.uId, (LPARAM)&di);
  if (!di.lpszText) return {};
  if (di.hinst && IS_INTRESOURCE(di.lpszText)) {
    char buf[512];
    return LoadStringA(di.hinst, (UINT)(UINT_PTR)di.lpszText, buf, sizeof buf) > 0 ? std::string(buf) : std::string();
  }
  return di.lpszText == di.szText ? std::string(di.szText, strnlen(di.szText, sizeof di.szText)) : std::string(di.lpszText);
}

void Pop(HWND h, TipState* st) {
  KillTimer(h, kShowTimer);
  KillTimer(h, kPopTimer);
  if (!st->shown) return;
  st->shown = false;
  ShowWindow(h, SW_HIDE);
  if (st->current >= 0 && st->current < (int)st->tools.size()) {
    NMHDR hdr{h, st->tools[(size_t)st->current].info.uId, TTN_POP};
    if (HWND t = st->tools[(size_t)st->current].info.hwnd) SendMessageA(t, WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
  }
}

void Show(HWND h, TipState* st, POINT at) {
  if (st->current < 0 || !st->active) return;
  st->showing = TipText(h, st, st->current);
  if (st->showing.empty()) return;
  int w = FontWidth(st->font, st->showing) + 8, ht = FontHeight(st->font) + 4;
  if (st->maxWidth > 0) w = std::min(w, st->maxWidth);
  SetWindowPos(h, HWND_TOPMOST, at.x, at.y + 20, w, ht, SWP_NOACTIVATE);
  NMHDR hdr{h, st->tools[(size_t)st->current].info.uId, TTN_SHOW};
  if (HWND t = st->tools[(size_t)st->current].info.hwnd) SendMessageA(t, WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
  ShowWindow(h, SW_SHOWNA);
  st->shown = true;
  InvalidateRect(h, nullptr, TRUE);
  SetTimer(h, kPopTimer, (UINT)st->autopop, nullptr);
}

LRESULT CALLBACK TipProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<TipState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case TTM_ADDTOOLA: {
      auto* ti = (TTTOOLINFOA*)l;
      if (!ti) return FALSE;
      Tool t;
      memcpy(&t.info, ti, std::min<size_t>(ti->cbSize ? ti->cbSize : sizeof(TTTOOLINFOA), sizeof(TTTOOLINFOA)));
      if (ti->lpszText != LPSTR_TEXTCALLBACKA) {
        if (ti->lpszText && IS_INTRESOURCE(ti->lpszText) && ti->hinst) {
          char buf[512];
          if (LoadStringA(ti->hinst, (UINT)(UINT_PTR)ti->lpszText, buf, sizeof buf) > 0) t.text = buf;
        } else if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText)) {
          t.text = ti->lpszText;
        }
        t.info.lpszText = nullptr;
      }
      int old = FindTool(st, ti->hwnd, ti->uId);
      if (old >= 0) st->tools[(size_t)old] = t;
      else st->tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      auto* ti = (TTTOOLINFOA*)l;
      if (!ti) return 0;
      int i = FindTool(st, ti->hwnd, ti->uId);
      if (i >= 0) {
        if (i == st->current) Pop(h, st), st->current = -1;
        else if (i < st->current) --st->current;
        st->tools.erase(st->tools.begin() + i);
      }
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      auto* ti = (TTTOOLINFOA*)l;
      int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (i < 0) return 0;
      Tool& t = st->tools[(size_t)i];
      if (ti->lpszText == LPSTR_TEXTCALLBACKA) t.info.lpszText = LPSTR_TEXTCALLBACKA;
      else {
        t.info.lpszText = nullptr;
        t.text = ti->lpszText && !IS_INTRESOURCE(ti->lpszText) ? ti->lpszText : "";
      }
      if (i == st->current && st->shown) {
        st->showing = TipText(h, st, i);
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      auto* ti = (TTTOOLINFOA*)l;
      int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (i >= 0) st->tools[(size_t)i].info.rect = ti->rect;
      return 0;
    }
    case TTM_GETTOOLINFOA:
    case TTM_SETTOOLINFOA: {
      auto* ti = (TTTOOLINFOA*)l;
      int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (i < 0) return FALSE;
      if (m == TTM_SETTOOLINFOA) {
        st->tools[(size_t)i].info.uFlags = ti->uFlags;
        st->tools[(size_t)i].info.rect = ti->rect;
        st->tools[(size_t)i].info.lParam = ti->lParam;
        return TRUE;
      }
      LPSTR buf = ti->lpszText;
      *ti = st->tools[(size_t)i].info;
      ti->lpszText = buf;
      if (buf && !IS_INTRESOURCE(buf) && st->tools[(size_t)i].info.lpszText != LPSTR_TEXTCALLBACKA)
        strcpy(buf, st->tools[(size_t)i].text.substr(0, 79).c_str());
      return TRUE;
    }
    case TTM_GETTEXTA: {
      auto* ti = (TTTOOLINFOA*)l;
      int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (i < 0 || !ti->lpszText) return 0;
      CopyOut(TipText(h, st, i), ti->lpszText, w ? (int)w : 80);
      return 0;
    }
    case TTM_GETTOOLCOUNT: return (LRESULT)st->tools.size();
    case TTM_ACTIVATE:
      st->active = w != 0;
      if (!st->active) Pop(h, st);
      return 0;
    case TTM_SETDELAYTIME: {
      int v = (int)(short)LOWORD(l);
      switch (w) {
        case TTDT_INITIAL: st->initial = v < 0 ? 500 : v; break;
        case TTDT_AUTOPOP: st->autopop = v < 0 ? 5000 : v; break;
        case TTDT_RESHOW: st->reshow = v < 0 ? 100 : v; break;
        case TTDT_AUTOMATIC:
          st->initial = v < 0 ? 500 : v;
          st->autopop = st->initial * 10;
          st->reshow = st->initial / 5;
          break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return w == TTDT_INITIAL ? st->initial : w == TTDT_AUTOPOP ? st->autopop : w == TTDT_RESHOW ? st->reshow : 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = st->maxWidth;
      st->maxWidth = (int)l;
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return st->maxWidth;
    case TTM_SETTIPBKCOLOR: st->bk = (COLORREF)w; return 0;
    case TTM_SETTIPTEXTCOLOR: st->fg = (COLORREF)w; return 0;
    case TTM_POP: Pop(h, st); return 0;
    case TTM_UPDATE: InvalidateRect(h, nullptr, TRUE); return 0;
    case TTM_GETCURRENTTOOLA: {
      if (st->current < 0 || !st->shown) return FALSE;
      if (auto* ti = (TTTOOLINFOA*)l) {
        LPSTR buf = ti->lpszText;
        *ti = st->tools[(size_t)st->current].info;
        ti->lpszText = buf;
      }
      return TRUE;
    }
    case TTM_HITTESTA: return FALSE;
    case TTM_TRACKACTIVATE: {
      auto* ti = (TTTOOLINFOA*)l;
      if (!w) {
        st->tracking = false;
        Pop(h, st);
        return 0;
      }
      int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (i < 0) return 0;
      st->current = i;
      st->tracking = true;
      POINT p;
      GetCursorPos(&p);
      Show(h, st, p);
      KillTimer(h, kPopTimer);
      return 0;
    }
    case TTM_TRACKPOSITION:
      if (st->shown) SetWindowPos(h, HWND_TOPMOST, (short)LOWORD(l), (short)HIWORD(l), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    case TTM_RELAYEVENT: {
      auto* msg = (MSG*)l;
      if (!msg || st->tracking) return 0;
      if (msg->message == WM_MOUSEMOVE) {
        POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        int i = ToolAt(st, msg->hwnd, p);
        if (i != st->current) {
          bool wasShown = st->shown;
          Pop(h, st);
          st->current = i;
          if (i >= 0 && st->active) SetTimer(h, kShowTimer, (UINT)(wasShown ? st->reshow : st->initial), nullptr);
        }
      } else if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_MBUTTONDOWN) {
        Pop(h, st);
      }
      return 0;
    }
    case WM_TIMER:
      if (w == kShowTimer) {
        KillTimer(h, kShowTimer);
        POINT p;
        GetCursorPos(&p);
        Show(h, st, p);
      } else if (w == kPopTimer) {
        Pop(h, st);
      }
      return 0;
    case WM_SETFONT: st->font = (HFONT)w; return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        HBRUSH b = st->bk == CLR_DEFAULT ? GetSysColorBrush(COLOR_INFOBK) : CreateSolidBrush(st->bk);
        FillRect(dc, &rc, b);
        if (st->bk != CLR_DEFAULT) DeleteObject(b);
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_INFOTEXT));
        HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, st->fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : st->fg);
        RECT tr{rc.left + 4, rc.top + 2, rc.right - 4, rc.bottom - 2};
        DrawTextA(dc, st->showing.c_str(), (int)st->showing.size(), &tr, DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass("SysTabControl32", TabProc);
  RegisterControlClass("msctls_updown32", UpDownProc);
  RegisterControlClass("msctls_progress32", ProgressProc);
  RegisterControlClass("msctls_trackbar32", TrackProc);
  RegisterControlClass("msctls_statusbar32", StatusProc);
  RegisterControlClass("ToolbarWindow32", ToolbarProc);
  RegisterControlClass("tooltips_class32", TipProc, CS_SAVEBITS);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
