// "SysTabControl32": one row of tabs, the current one raised, TCN_SELCHANGING/TCN_SELCHANGE.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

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

const bool g_registered = [] {
  RegisterControlClass("SysTabControl32", TabProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
