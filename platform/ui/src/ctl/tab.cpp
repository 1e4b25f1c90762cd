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

bool Valid(const TabState* st, WPARAM i) { return (int)i >= 0 && (int)i < (int)st->items.size(); }

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

void ReadItem(TabItem& t, const TCITEMA& it) {
  if (it.mask & TCIF_TEXT) t.text = it.pszText ? it.pszText : "";
  if (it.mask & TCIF_IMAGE) t.image = it.iImage;
  if (it.mask & TCIF_PARAM) t.param = it.lParam;
}

LRESULT InsertItem(HWND h, TabState* st, int at, const TCITEMA* it) {
  if (!it) return -1;
  TabItem t;
  ReadItem(t, *it);
  int i = std::clamp(at, 0, (int)st->items.size());
  st->items.insert(st->items.begin() + i, t);
  if (st->cur >= i) ++st->cur;
  if (st->cur < 0) st->cur = 0;
  Redraw(h);
  return i;
}

LRESULT GetItem(TabState* st, WPARAM i, TCITEMA* it) {
  if (!it || !Valid(st, i)) return FALSE;
  const TabItem& t = st->items[(size_t)i];
  if (it->mask & TCIF_TEXT) CopyOut(t.text, it->pszText, it->cchTextMax);
  if (it->mask & TCIF_IMAGE) it->iImage = t.image;
  if (it->mask & TCIF_PARAM) it->lParam = t.param;
  if (it->mask & TCIF_STATE) it->dwState = t.state & it->dwStateMask;
  return TRUE;
}

LRESULT SetItem(HWND h, TabState* st, WPARAM i, const TCITEMA* it) {
  if (!it || !Valid(st, i)) return FALSE;
  TabItem& t = st->items[(size_t)i];
  ReadItem(t, *it);
  if (it->mask & TCIF_STATE) t.state = (t.state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
  Redraw(h);
  return TRUE;
}

LRESULT DeleteItem(HWND h, TabState* st, WPARAM i) {
  if (!Valid(st, i)) return FALSE;
  st->items.erase(st->items.begin() + (int)i);
  if (st->cur == (int)i) st->cur = -1;
  else if (st->cur > (int)i) --st->cur;
  Redraw(h);
  return TRUE;
}

LRESULT DeleteAll(HWND h, TabState* st) {
  st->items.clear();
  st->cur = st->focusItem = -1;
  Redraw(h);
  return TRUE;
}

LRESULT SetCurSel(HWND h, TabState* st, WPARAM i) {
  if (!Valid(st, i)) return -1;
  int old = st->cur;
  st->cur = st->focusItem = (int)i;
  Redraw(h);
  return old;
}

LRESULT GetItemRect(TabState* st, WPARAM i, RECT* r) {
  if (!r || !Valid(st, i)) return FALSE;
  *r = TabRect(st, (int)i);
  return TRUE;
}

LRESULT HitTest(TabState* st, TCHITTESTINFO* hi) {
  if (!hi) return -1;
  int i = TabHit(st, hi->pt);
  hi->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
  return i;
}

// larger: the window rectangle around a display area; otherwise the display area of a window.
LRESULT AdjustRect(TabState* st, bool larger, RECT* r) {
  if (!r) return 0;
  int th = TabHeight(st);
  if (larger) {
    r->top -= th;
    InflateRect(r, 2, 2);
  } else {
    r->top += th;
    InflateRect(r, -2, -2);
  }
  return 0;
}

LRESULT SetItemSize(HWND h, TabState* st, LPARAM size) {
  LRESULT old = MAKELONG(st->fixedW, TabHeight(st));
  st->fixedW = (Style(h) & TCS_FIXEDWIDTH) ? LOWORD(size) : 0;
  st->fixedH = HIWORD(size);
  Redraw(h);
  return old;
}

LRESULT SetImageList(TabState* st, HIMAGELIST images) {
  HIMAGELIST old = st->images;
  st->images = images;
  return (LRESULT)old;
}

LRESULT ButtonDown(HWND h, TabState* st, POINT p) {
  int i = TabHit(st, p);
  if (i >= 0) {
    NotifyParentCode(h, NM_CLICK);
    TabChange(h, st, i);
    if (!(Style(h) & TCS_FOCUSNEVER)) SetFocus(h);
  }
  return 0;
}

LRESULT KeyDown(HWND h, TabState* st, WPARAM vk) {
  NMHDR hdr{};
  NotifyParent(h, &hdr, TCN_KEYDOWN);
  if (vk == VK_LEFT && st->cur > 0) TabChange(h, st, st->cur - 1);
  if (vk == VK_RIGHT && st->cur + 1 < (int)st->items.size()) TabChange(h, st, st->cur + 1);
  return 0;
}

void PaintTabs(HWND h, HDC dc, TabState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  FillSys(dc, rc, COLOR_BTNFACE);
  RECT body{rc.left, TabHeight(st), rc.right, rc.bottom};
  parts::Edge(dc, body, EDGE_RAISED, BF_RECT);
  for (int i = 0; i < (int)st->items.size(); ++i) {
    RECT r = TabRect(st, i);
    if (i == st->cur) InflateRect(&r, 2, 2);
    parts::Edge(dc, r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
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
      DrawLabel(dc, st->font, st->items[(size_t)i].text, r, DT_CENTER | DT_VCENTER,
                IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    }
  }
}

}  // namespace

LRESULT CALLBACK TabProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<TabState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case TCM_INSERTITEMA: return InsertItem(h, st, (int)w, (const TCITEMA*)l);
    case TCM_GETITEMA: return GetItem(st, w, (TCITEMA*)l);
    case TCM_SETITEMA: return SetItem(h, st, w, (const TCITEMA*)l);
    case TCM_DELETEITEM: return DeleteItem(h, st, w);
    case TCM_DELETEALLITEMS: return DeleteAll(h, st);
    case TCM_GETITEMCOUNT: return (LRESULT)st->items.size();
    case TCM_GETCURSEL: return st->cur;
    case TCM_SETCURSEL: return SetCurSel(h, st, w);
    case TCM_GETCURFOCUS: return st->focusItem;
    case TCM_SETCURFOCUS: TabChange(h, st, (int)w); return 0;
    case TCM_GETITEMRECT: return GetItemRect(st, w, (RECT*)l);
    case TCM_HITTEST: return HitTest(st, (TCHITTESTINFO*)l);
    case TCM_ADJUSTRECT: return AdjustRect(st, w != 0, (RECT*)l);
    case TCM_SETITEMSIZE: return SetItemSize(h, st, l);
    case TCM_GETROWCOUNT: return 1;
    case TCM_SETIMAGELIST: return SetImageList(st, (HIMAGELIST)l);
    case TCM_GETIMAGELIST: return (LRESULT)st->images;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: return ButtonDown(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    case WM_KEYDOWN: return KeyDown(h, st, w);
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintTabs(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font, .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl
