// "SysTabControl32": a row of tabs (scrolled by an up-down child when it overflows) or,
// with TCS_MULTILINE, rows of them; the current one raised, TCN_SELCHANGING/TCN_SELCHANGE.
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
  DWORD state = 0;  // TCIS_HIGHLIGHTED; the pressed bit is the selection's, never stored
};
struct TabState {
  std::vector<TabItem> items;
  int cur = -1, focusItem = -1;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  int fixedW = 0, fixedH = 0;
  // Room either side of a label and above and below it (TCM_SETPADDING); a tab is never
  // narrower than minW (TCM_SETMINTABWIDTH), 0 until it is set.
  int padX = 6, padY = 3;
  int minW = 0;
  int first = 0;           // one row: the first tab shown, the arrows' position
  HWND arrows = nullptr;   // one row: the "msctls_updown32" child, made when tabs overflow
};

// The arrows of a row that overflows sit at its right end, as wide as two square buttons.
const int kArrowsWidth = 40;

int TabHeight(TabState* st) { return st->fixedH ? st->fixedH : FontHeight(st->font) + 2 * st->padY + 2; }
int RowHeight(TabState* st) { return TabHeight(st) - 2; }
int ItemWidth(TabState* st, int i) {
  if (st->fixedW) return st->fixedW;
  return std::max(st->minW, FontWidth(st->font, st->items[(size_t)i].text) + 2 * st->padX);
}
bool MultiLine(HWND h) { return (Style(h) & TCS_MULTILINE) != 0; }
int ClientWidth(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc.right;
}

// Where each tab lies and how many rows they take. Multi-line: rows fill the width and are
// stretched to it, and the rows turn so that the selected tab's row meets the page. One
// row: the tabs start at the first shown one; those before it lie left of the control.
struct Layout {
  std::vector<RECT> rects;
  int rows = 1;
};

Layout Arrange(HWND h, TabState* st) {
  Layout out;
  const int n = (int)st->items.size(), rowH = RowHeight(st);
  out.rects.resize((size_t)n);
  if (!MultiLine(h)) {
    int x = 2;
    for (int k = 0; k < std::min(st->first, n); ++k) x -= ItemWidth(st, k);
    for (int i = 0; i < n; ++i) {
      int w = ItemWidth(st, i);
      out.rects[(size_t)i] = RECT{x, 2, x + w, 2 + rowH};
      x += w;
    }
    return out;
  }
  const int avail = std::max(1, ClientWidth(h) - 4);
  std::vector<int> rowOf((size_t)n);
  std::vector<std::vector<int>> rows(1);
  int used = 0;
  for (int i = 0; i < n; ++i) {
    int w = ItemWidth(st, i);
    if (!rows.back().empty() && used + w > avail) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    rowOf[(size_t)i] = (int)rows.size() - 1;
    used += w;
  }
  out.rows = (int)rows.size();
  const int selRow = st->cur >= 0 && st->cur < n ? rowOf[(size_t)st->cur] : out.rows - 1;
  for (int r = 0; r < out.rows; ++r) {
    const auto& row = rows[(size_t)r];
    int widths = 0;
    for (int i : row) widths += ItemWidth(st, i);
    // Only when there is more than one row: a single row keeps its natural widths.
    int spare = out.rows > 1 ? std::max(0, avail - widths) : 0;
    int shown = (r + out.rows - 1 - selRow) % out.rows;  // the selected row comes last
    int top = 2 + shown * rowH, x = 2;
    for (size_t k = 0; k < row.size(); ++k) {
      int extra = spare / (int)row.size() + ((int)k < spare % (int)row.size() ? 1 : 0);
      int w = ItemWidth(st, row[k]) + extra;
      out.rects[(size_t)row[k]] = RECT{x, top, x + w, top + rowH};
      x += w;
    }
  }
  return out;
}

int RowCount(HWND h, TabState* st) { return Arrange(h, st).rows; }
// Where the page starts: below every row.
int BodyTop(HWND h, TabState* st) { return 2 + RowCount(h, st) * RowHeight(st); }

RECT TabRect(HWND h, TabState* st, int i) { return Arrange(h, st).rects[(size_t)i]; }

int TabHit(HWND h, TabState* st, POINT p) {
  if (st->arrows && IsWindowVisible(st->arrows)) {
    RECT ar;
    GetWindowRect(st->arrows, &ar);
    MapWindowPoints(nullptr, h, (POINT*)&ar, 2);
    if (PtInRect(&ar, p)) return -1;
  }
  Layout l = Arrange(h, st);
  for (int i = 0; i < (int)l.rects.size(); ++i)
    if (PtInRect(&l.rects[(size_t)i], p)) return i;
  return -1;
}

// One row: whether the tabs are wider than the control, and the last useful first tab,
// the one from which the rest fit beside the arrows.
bool Overflows(HWND h, TabState* st) {
  int total = 2;
  for (int i = 0; i < (int)st->items.size(); ++i) total += ItemWidth(st, i);
  return !MultiLine(h) && total > ClientWidth(h);
}
int LastFirst(HWND h, TabState* st) {
  const int room = ClientWidth(h) - kArrowsWidth - 2;
  int k = (int)st->items.size(), tail = 0;
  while (k > 0 && tail + ItemWidth(st, k - 1) <= room) tail += ItemWidth(st, --k);
  return std::min(k, std::max(0, (int)st->items.size() - 1));
}

// Shows the arrows when the row overflows (making them the first time), hides them and
// scrolls back to the start when it does not, and keeps their range and position. place:
// the layout changed, so they go back to the row's end, wherever the owner had put them.
void SyncArrows(HWND h, TabState* st, bool place = true) {
  if (!Overflows(h, st)) {
    st->first = 0;
    if (st->arrows) ShowWindow(st->arrows, SW_HIDE);
    return;
  }
  const int last = LastFirst(h, st);
  st->first = std::clamp(st->first, 0, last);
  RECT at{ClientWidth(h) - kArrowsWidth, 2, ClientWidth(h), 2 + RowHeight(st)};
  if (!st->arrows) {
    st->arrows = CreateWindowExA(0, "msctls_updown32", "", WS_CHILD | UDS_HORZ, at.left, at.top, kArrowsWidth,
                                 at.bottom - at.top, h, (HMENU)1, nullptr, nullptr);
    place = true;
  }
  if (!st->arrows) return;
  SendMessageA(st->arrows, UDM_SETRANGE32, 0, last);
  SendMessageA(st->arrows, UDM_SETPOS32, 0, st->first);
  if (place || !IsWindowVisible(st->arrows))
    SetWindowPos(st->arrows, HWND_TOP, at.left, at.top, kArrowsWidth, at.bottom - at.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// One row: scrolls so that tab i lies between the control's left edge and the arrows.
void ShowTab(HWND h, TabState* st, int i) {
  if (MultiLine(h) || !Overflows(h, st) || i < 0 || i >= (int)st->items.size()) return;
  if (i < st->first) {
    st->first = i;
  } else {
    const int room = ClientWidth(h) - kArrowsWidth;
    while (st->first < i && TabRect(h, st, i).right > room) ++st->first;
  }
  SyncArrows(h, st, false);
}

void Relayout(HWND h, TabState* st) {
  SyncArrows(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

bool TabChange(HWND h, TabState* st, int i) {
  if (i == st->cur || i < 0 || i >= (int)st->items.size()) return false;
  if (NotifyParentCode(h, TCN_SELCHANGING)) return false;
  st->cur = st->focusItem = i;
  ShowTab(h, st, i);
  InvalidateRect(h, nullptr, TRUE);
  NotifyParentCode(h, TCN_SELCHANGE);
  return true;
}

bool Valid(const TabState* st, WPARAM i) { return (int)i >= 0 && (int)i < (int)st->items.size(); }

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
  Relayout(h, st);
  return i;
}

LRESULT GetItem(TabState* st, WPARAM i, TCITEMA* it) {
  if (!it || !Valid(st, i)) return FALSE;
  const TabItem& t = st->items[(size_t)i];
  if (it->mask & TCIF_TEXT) CopyOut(t.text, it->pszText, it->cchTextMax);
  if (it->mask & TCIF_IMAGE) it->iImage = t.image;
  if (it->mask & TCIF_PARAM) it->lParam = t.param;
  if (it->mask & TCIF_STATE) {
    DWORD state = t.state | ((int)i == st->cur ? TCIS_BUTTONPRESSED : 0);
    it->dwState = state & it->dwStateMask;
  }
  return TRUE;
}

LRESULT SetItem(HWND h, TabState* st, WPARAM i, const TCITEMA* it) {
  if (!it || !Valid(st, i)) return FALSE;
  TabItem& t = st->items[(size_t)i];
  ReadItem(t, *it);
  if (it->mask & TCIF_STATE) {
    DWORD mask = it->dwStateMask & TCIS_HIGHLIGHTED;
    t.state = (t.state & ~mask) | (it->dwState & mask);
  }
  Relayout(h, st);
  return TRUE;
}

LRESULT HighlightItem(HWND h, TabState* st, WPARAM i, BOOL on) {
  if (!Valid(st, i)) return FALSE;
  DWORD& state = st->items[(size_t)i].state;
  state = on ? state | TCIS_HIGHLIGHTED : state & ~(DWORD)TCIS_HIGHLIGHTED;
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT DeleteItem(HWND h, TabState* st, WPARAM i) {
  if (!Valid(st, i)) return FALSE;
  st->items.erase(st->items.begin() + (int)i);
  if (st->cur == (int)i) st->cur = -1;
  else if (st->cur > (int)i) --st->cur;
  Relayout(h, st);
  return TRUE;
}

LRESULT DeleteAll(HWND h, TabState* st) {
  st->items.clear();
  st->cur = st->focusItem = -1;
  Relayout(h, st);
  return TRUE;
}

LRESULT SetCurSel(HWND h, TabState* st, WPARAM i) {
  if (!Valid(st, i)) return -1;
  int old = st->cur;
  st->cur = st->focusItem = (int)i;
  ShowTab(h, st, (int)i);
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

LRESULT GetItemRect(HWND h, TabState* st, WPARAM i, RECT* r) {
  if (!r || !Valid(st, i)) return FALSE;
  *r = TabRect(h, st, (int)i);
  return TRUE;
}

LRESULT HitTest(HWND h, TabState* st, TCHITTESTINFO* hi) {
  if (!hi) return -1;
  int i = TabHit(h, st, hi->pt);
  hi->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
  return i;
}

// larger: the window rectangle around a display area; otherwise the display area of a window.
LRESULT AdjustRect(HWND h, TabState* st, bool larger, RECT* r) {
  if (!r) return 0;
  int th = BodyTop(h, st);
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
  Relayout(h, st);
  return old;
}

void SetPadding(HWND h, TabState* st, LPARAM size) {
  st->padX = LOWORD(size);
  st->padY = HIWORD(size);
  Relayout(h, st);
}

// -1 puts the default back; the answer is the width before.
LRESULT SetMinTabWidth(HWND h, TabState* st, LPARAM width) {
  const int old = st->minW;
  st->minW = (int)width < 0 ? 0 : (int)width;
  Relayout(h, st);
  return old;
}

LRESULT SetImageList(TabState* st, HIMAGELIST images) {
  HIMAGELIST old = st->images;
  st->images = images;
  return (LRESULT)old;
}

// The arrows tell their parent, this control, the first tab to show.
LRESULT Scrolled(HWND h, TabState* st, WPARAM w, HWND from) {
  if (!st->arrows || from != st->arrows || LOWORD(w) != SB_THUMBPOSITION) return 0;
  int first = std::clamp((int)(short)HIWORD(w), 0, LastFirst(h, st));
  if (first != st->first) {
    st->first = first;
    InvalidateRect(h, nullptr, TRUE);
  }
  return 0;
}

LRESULT ButtonDown(HWND h, TabState* st, POINT p) {
  int i = TabHit(h, st, p);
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

void PaintTab(HWND h, HDC dc, TabState* st, int i, RECT r) {
  const TabItem& t = st->items[(size_t)i];
  if (i == st->cur) InflateRect(&r, 2, 2);
  if (t.state & TCIS_HIGHLIGHTED) {
    RECT face{r.left + 2, r.top + 2, r.right - 2, r.bottom};
    FillSys(dc, face, COLOR_HIGHLIGHT);
  } else if (i == st->cur) {
    RECT face{r.left + 2, r.top + 2, r.right - 2, r.bottom + 1};
    FillSys(dc, face, COLOR_BTNFACE);
  }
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
    dis.itemData = (ULONG_PTR)t.param;
    if (HWND p = GetParent(h)) SendMessageA(p, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
  } else {
    int colour = !IsWindowEnabled(h) ? COLOR_GRAYTEXT : (t.state & TCIS_HIGHLIGHTED) ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
    DrawLabel(dc, st->font, t.text, r, DT_CENTER | DT_VCENTER, colour);
  }
}

void PaintTabs(HWND h, HDC dc, TabState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // The background is the erase's (WM_ERASEBKGND): a control that paints its own colour
  // there keeps it under the tabs' row.
  Layout l = Arrange(h, st);
  RECT body{rc.left, 2 + l.rows * RowHeight(st), rc.right, rc.bottom};
  parts::Edge(dc, body, EDGE_RAISED, BF_RECT);
  // The selected tab last, so that its raised edges lie over its neighbours'.
  for (int i = 0; i < (int)l.rects.size(); ++i)
    if (i != st->cur && l.rects[(size_t)i].right > rc.left) PaintTab(h, dc, st, i, l.rects[(size_t)i]);
  if (st->cur >= 0 && st->cur < (int)l.rects.size()) PaintTab(h, dc, st, st->cur, l.rects[(size_t)st->cur]);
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
    case TCM_GETITEMRECT: return GetItemRect(h, st, w, (RECT*)l);
    case TCM_HITTEST: return HitTest(h, st, (TCHITTESTINFO*)l);
    case TCM_HIGHLIGHTITEM: return HighlightItem(h, st, w, LOWORD(l) != 0);
    case TCM_ADJUSTRECT: return AdjustRect(h, st, w != 0, (RECT*)l);
    case TCM_SETITEMSIZE: return SetItemSize(h, st, l);
    case TCM_SETPADDING: SetPadding(h, st, l); return 0;
    case TCM_SETMINTABWIDTH: return SetMinTabWidth(h, st, l);
    case TCM_GETROWCOUNT: return RowCount(h, st);
    case TCM_SETIMAGELIST: return SetImageList(st, (HIMAGELIST)l);
    case TCM_GETIMAGELIST: return (LRESULT)st->images;
    case WM_HSCROLL: return Scrolled(h, st, w, (HWND)l);
    case WM_SIZE: Relayout(h, st); return 0;
    case WM_STYLECHANGED: Relayout(h, st); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: return ButtonDown(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    case WM_KEYDOWN: return KeyDown(h, st, w);
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(h, &rc);
      FillSys((HDC)w, rc, COLOR_BTNFACE);
      return 1;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PRINTCLIENT: SendMessageA(h, WM_ERASEBKGND, w, 0); return Paint(h, w, [&](HDC dc) { PaintTabs(h, dc, st); });
    case WM_PAINT: return Paint(h, w, [&](HDC dc) { PaintTabs(h, dc, st); });
    case WM_SETFONT: {
      LRESULT r = SharedMessage(h, m, w, l, {.font = &st->font});
      SyncArrows(h, st);
      return r;
    }
    default: return SharedMessage(h, m, w, l, {.font = &st->font, .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl
