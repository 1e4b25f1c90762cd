// "SysListView32" (report view first: columns, items, sub-items, states, sorting, owner
// data) and its "SysHeader32".
#include <algorithm>
#include <numeric>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

// ---- header ------------------------------------------------------------------------------
struct HdItem {
  std::string text;
  int cx = 100;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
  int image = 0;
  int order = 0;
};
struct HeaderState {
  std::vector<HdItem> items;
  HFONT font = nullptr;
  int tracking = -1;  // divider being dragged
  int trackStartX = 0, trackStartCx = 0;
  int pressed = -1;
};

RECT HdItemRect(HWND h, HeaderState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int x = 0;
  for (int k = 0; k < i; ++k) x += st->items[(size_t)k].cx;
  return RECT{x, 0, x + st->items[(size_t)i].cx, rc.bottom};
}

LRESULT HdNotify(HWND h, UINT code, int item, HDITEMA* pitem) {
  NMHEADERA nm{};
  nm.iItem = item;
  nm.pitem = pitem;
  return NotifyParent(h, &nm.hdr, code);
}

int HdHit(HWND h, HeaderState* st, POINT p, UINT* flags) {
  RECT rc;
  GetClientRect(h, &rc);
  if (!PtInRect(&rc, p)) {
    *flags = HHT_NOWHERE;
    return -1;
  }
  int x = 0;
  for (int k = 0; k < (int)st->items.size(); ++k) {
    int right = x + st->items[(size_t)k].cx;
    if (std::abs(p.x - right) <= 3) {
      *flags = HHT_ONDIVIDER;
      return k;
    }
    if (p.x >= x && p.x < right) {
      *flags = HHT_ONHEADER;
      return k;
    }
    x = right;
  }
  *flags = HHT_NOWHERE;
  return -1;
}

void CopyHdItem(HdItem& it, const HDITEMA& in) {
  if (in.mask & HDI_TEXT) it.text = (in.pszText && in.pszText != LPSTR_TEXTCALLBACKA) ? in.pszText : "";
  if (in.mask & HDI_WIDTH) it.cx = std::max(0, in.cxy);
  if (in.mask & HDI_FORMAT) it.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) it.lParam = in.lParam;
  if (in.mask & HDI_IMAGE) it.image = in.iImage;
  if (in.mask & HDI_ORDER) it.order = in.iOrder;
}

LRESULT CALLBACK HeaderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<HeaderState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = (int)st->items.size();
  switch (m) {
    case HDM_GETITEMCOUNT: return n;
    case HDM_INSERTITEMA: {
      auto* in = (HDITEMA*)l;
      if (!in) return -1;
      int i = std::clamp((int)(INT_PTR)w, 0, n);
      HdItem it;
      CopyHdItem(it, *in);
      st->items.insert(st->items.begin() + i, it);
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case HDM_DELETEITEM:
      if ((int)w < 0 || (int)w >= n) return FALSE;
      st->items.erase(st->items.begin() + (int)w);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMA: {
      auto* out = (HDITEMA*)l;
      if (!out || (int)w < 0 || (int)w >= n) return FALSE;
      const HdItem& it = st->items[(size_t)w];
      if (out->mask & HDI_TEXT) CopyOut(it.text, out->pszText, out->cchTextMax);
      if (out->mask & HDI_WIDTH) out->cxy = it.cx;
      if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
      if (out->mask & HDI_LPARAM) out->lParam = it.lParam;
      if (out->mask & HDI_IMAGE) out->iImage = it.image;
      if (out->mask & HDI_ORDER) out->iOrder = it.order;
      return TRUE;
    }
    case HDM_SETITEMA: {
      auto* in = (HDITEMA*)l;
      if (!in || (int)w < 0 || (int)w >= n) return FALSE;
      if (HdNotify(h, HDN_ITEMCHANGINGA, (int)w, in)) return FALSE;
      CopyHdItem(st->items[(size_t)w], *in);
      HdNotify(h, HDN_ITEMCHANGEDA, (int)w, in);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMRECT:
      if (!l || (int)w < 0 || (int)w >= n) return FALSE;
      *(RECT*)l = HdItemRect(h, st, (int)w);
      return TRUE;
    case HDM_LAYOUT: {
      auto* lay = (HDLAYOUT*)l;
      if (!lay || !lay->prc) return FALSE;
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
      int hh = (Style(h) & HDS_HIDDEN) ? 0 : LineHeight(dc) + 6;
      SelectObject(dc, old);
      DeleteDC(dc);
      if (lay->pwpos) {
        lay->pwpos->hwnd = h;
        lay->pwpos->x = lay->prc->left;
        lay->pwpos->y = lay->prc->top;
        lay->pwpos->cx = lay->prc->right - lay->prc->left;
        lay->pwpos->cy = hh;
        lay->pwpos->flags = 0;
      }
      lay->prc->top += hh;
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* hi = (HDHITTESTINFO*)l;
      if (!hi) return -1;
      hi->iItem = HdHit(h, st, hi->pt, &hi->flags);
      return hi->iItem;
    }
    case WM_SETFONT: st->font = (HFONT)w; return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_LBUTTONDOWN: {
      UINT flags = 0;
      int i = HdHit(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &flags);
      if (i < 0) return 0;
      if (flags == HHT_ONDIVIDER) {
        HDITEMA hi{};
        hi.mask = HDI_WIDTH;
        hi.cxy = st->items[(size_t)i].cx;
        if (HdNotify(h, HDN_BEGINTRACKA, i, &hi)) return 0;
        st->tracking = i;
        st->trackStartX = GET_X_LPARAM(l);
        st->trackStartCx = st->items[(size_t)i].cx;
      } else {
        st->pressed = i;
      }
      SetCapture(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->tracking >= 0) {
        HDITEMA hi{};
        hi.mask = HDI_WIDTH;
        hi.cxy = std::max(0, st->trackStartCx + GET_X_LPARAM(l) - st->trackStartX);
        if (!HdNotify(h, HDN_TRACKA, st->tracking, &hi)) {
          st->items[(size_t)st->tracking].cx = hi.cxy;
          InvalidateRect(h, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() == h) ReleaseCapture();
      if (st->tracking >= 0) {
        int i = st->tracking;
        st->tracking = -1;
        HDITEMA hi{};
        hi.mask = HDI_WIDTH;
        hi.cxy = st->items[(size_t)i].cx;
        HdNotify(h, HDN_ENDTRACKA, i, &hi);
        HdNotify(h, HDN_ITEMCHANGEDA, i, &hi);
      } else if (st->pressed >= 0) {
        int i = st->pressed;
        st->pressed = -1;
        UINT flags = 0;
        if (HdHit(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &flags) == i && (Style(h) & HDS_BUTTONS))
          HdNotify(h, HDN_ITEMCLICKA, i, nullptr);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      int i = HdHit(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &flags);
      if (i >= 0) HdNotify(h, flags == HHT_ONDIVIDER ? HDN_DIVIDERDBLCLICKA : HDN_ITEMDBLCLICKA, i, nullptr);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        FillSys(dc, rc, COLOR_BTNFACE);
        HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        for (int i = 0; i < n; ++i) {
          RECT r = HdItemRect(h, st, i);
          DrawEdge(dc, &r, i == st->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
          RECT tr{r.left + 4, r.top, r.right - 4, r.bottom};
          const HdItem& it = st->items[(size_t)i];
          UINT just = it.fmt & HDF_JUSTIFYMASK;
          DrawTextA(dc, it.text.c_str(), (int)it.text.size(), &tr,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                        (just == HDF_RIGHT ? DT_RIGHT : just == HDF_CENTER ? DT_CENTER : DT_LEFT));
        }
        SelectObject(dc, old);
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

// ---- list view ---------------------------------------------------------------------------
struct LvItem {
  std::vector<std::string> text;  // by sub-item
  bool callbackText = false;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
  int indent = 0;
  POINT pos{0, 0};      // icon views: where the item was put, in view coordinates
  bool placed = false;  // otherwise it sits in the grid cell of its index
};
struct LvColumn {
  int fmt = LVCFMT_LEFT;
  int cx = 100;
  std::string text;
  int subItem = 0;
  int image = 0;
  int order = 0;
};
struct ListViewState {
  std::vector<LvColumn> cols;
  std::vector<LvItem> items;
  int ownerCount = 0;  // LVS_OWNERDATA
  std::vector<UINT> ownerState;
  HWND header = nullptr;
  DWORD exStyle = 0;
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  COLORREF bk = CLR_NONE, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  int selectionMark = -1;
  bool focus = false;
  int clickItem = -1;
  int scrollX = 0;
  POINT origin{0, 0};     // icon, small-icon and list views: the view point at the client's corner
  int listColWidth = 0;   // list view: set by the program, else the widest label's
  int autoColWidth = -1;  // that widest width, -1 until measured again
  HWND edit = nullptr;    // the label being edited
  int editItem = -1;
  bool ending = false;
};

const UINT_PTR kEditTimer = 0x4C45;
bool EndEdit(HWND h, ListViewState* st, bool cancel);

bool Report(HWND h);
int ModePerPage(HWND h, ListViewState* st);
void ModeScrollInfo(HWND h, ListViewState* st);
void ModeEnsure(HWND h, ListViewState* st, int i);
int ModeHit(HWND h, ListViewState* st, LVHITTESTINFO* hi);
void PaintModes(HWND h, HDC dc, ListViewState* st);

bool OwnerData(HWND h) { return (Style(h) & LVS_OWNERDATA) != 0; }
int LvCount(HWND h, ListViewState* st) { return OwnerData(h) ? st->ownerCount : (int)st->items.size(); }
UINT& ItemState(HWND h, ListViewState* st, int i) {
  if (OwnerData(h)) {
    if ((int)st->ownerState.size() < st->ownerCount) st->ownerState.resize((size_t)st->ownerCount, 0);
    return st->ownerState[(size_t)i];
  }
  return st->items[(size_t)i].state;
}

int HeaderHeight(HWND h, ListViewState* st) {
  if (!st->header || (Style(h) & LVS_NOCOLUMNHEADER) || (Style(h) & LVS_TYPEMASK) != LVS_REPORT) return 0;
  RECT r;
  GetWindowRect(st->header, &r);
  return r.bottom - r.top;
}

int RowHeight(ListViewState* st) {
  if (st->itemHeight) return st->itemHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  st->itemHeight = LineHeight(dc) + 2;
  SelectObject(dc, old);
  DeleteDC(dc);
  return st->itemHeight;
}

void LayoutHeader(HWND h, ListViewState* st) {
  if (!st->header) return;
  RECT rc;
  GetClientRect(h, &rc);
  WINDOWPOS wp{};
  HDLAYOUT lay{&rc, &wp};
  SendMessageA(st->header, HDM_LAYOUT, 0, (LPARAM)&lay);
  bool show = (Style(h) & LVS_TYPEMASK) == LVS_REPORT && !(Style(h) & LVS_NOCOLUMNHEADER);
  SetWindowPos(st->header, nullptr, wp.x - st->scrollX, wp.y, std::max(wp.cx + st->scrollX, 2000), wp.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

int PerPage(HWND h, ListViewState* st) {
  if (!Report(h)) return ModePerPage(h, st);
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(1, (int)(rc.bottom - HeaderHeight(h, st)) / RowHeight(st));
}

void UpdateScroll(HWND h, ListViewState* st) {
  if (!Report(h)) return ModeScrollInfo(h, st);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, LvCount(h, st) - 1), (UINT)PerPage(h, st),
                st->top, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

RECT RowRect(HWND h, ListViewState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int y = HeaderHeight(h, st) + (i - st->top) * RowHeight(st);
  int width = 0;
  for (auto& c : st->cols) width += c.cx;
  return RECT{-st->scrollX, y, std::max<LONG>(rc.right, width - st->scrollX), y + RowHeight(st)};
}

RECT SubRect(HWND h, ListViewState* st, int i, int sub) {
  RECT r = RowRect(h, st, i);
  int x = -st->scrollX;
  for (int k = 0; k < sub && k < (int)st->cols.size(); ++k) x += st->cols[(size_t)k].cx;
  int cx = sub < (int)st->cols.size() ? st->cols[(size_t)sub].cx : 0;
  return RECT{x, r.top, x + cx, r.bottom};
}

// The text of a cell, asking the parent for callback items and owner data.
std::string CellText(HWND h, ListViewState* st, int i, int sub) {
  if (!OwnerData(h) && !(st->items[(size_t)i].callbackText && sub == 0)) {
    const auto& t = st->items[(size_t)i].text;
    return sub < (int)t.size() ? t[(size_t)sub] : std::string();
  }
  char buf[260] = {0};
  NMLVDISPINFOA di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = i;
  di.item.iSubItem = sub;
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  di.item.lParam = OwnerData(h) ? 0 : st->items[(size_t)i].param;
  NotifyParent(h, &di.hdr, LVN_GETDISPINFOA);
  if (!di.item.pszText) return {};
  return std::string(di.item.pszText, strnlen(di.item.pszText, di.item.pszText == buf ? sizeof buf : 4096));
}

// ---- icon, small-icon and list views -----------------------------------------------------
// Icon views put items on a grid of cells (rows from the top-left, or columns with
// LVS_ALIGNLEFT) unless the program moved them; the list view fills columns top to bottom.
int Mode(HWND h) { return (int)(Style(h) & LVS_TYPEMASK); }
bool Report(HWND h) { return Mode(h) == LVS_REPORT; }
bool ListMode(HWND h) { return Mode(h) == LVS_LIST; }

SIZE ImageSize(ListViewState* st, int list, int fallback) {
  int cx = 0, cy = 0;
  if (st->images[list] && ImageList_GetIconSize(st->images[list], &cx, &cy)) return SIZE{cx, cy};
  return SIZE{fallback, fallback};
}
// The small image's width in small-icon and list views: nothing without an image list.
int SmallIconWidth(ListViewState* st) { return st->images[LVSIL_SMALL] ? ImageSize(st, LVSIL_SMALL, 16).cx : 0; }
int ListRowHeight(ListViewState* st) {
  int r = RowHeight(st);
  return st->images[LVSIL_SMALL] ? std::max(r, (int)ImageSize(st, LVSIL_SMALL, 16).cy + 1) : r;
}

int LabelWidth(HWND h, ListViewState* st, int i) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  int wdt = TextWidth(dc, CellText(h, st, i, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  return wdt;
}

// Small-icon and list cells are as wide as the widest label with its image.
int CellWidth(HWND h, ListViewState* st) {
  if (ListMode(h) && st->listColWidth > 0) return st->listColWidth;
  if (st->autoColWidth < 0) {
    int widest = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
    for (int k = 0; k < LvCount(h, st); ++k) widest = std::max(widest, TextWidth(dc, CellText(h, st, k, 0)));
    SelectObject(dc, old);
    DeleteDC(dc);
    st->autoColWidth = widest;
  }
  return std::max(20, st->autoColWidth + SmallIconWidth(st) + 12);
}

const int kIconSpacingX = 75;

SIZE Cell(HWND h, ListViewState* st) {
  if (Mode(h) == LVS_ICON) {
    SIZE ic = ImageSize(st, LVSIL_NORMAL, 32);
    return SIZE{std::max(kIconSpacingX, (int)ic.cx + 8), ic.cy + 6 + 2 * RowHeight(st)};
  }
  return SIZE{CellWidth(h, st), ListRowHeight(st)};
}

bool AlignLeft(HWND h) { return (Style(h) & LVS_ALIGNMASK) == LVS_ALIGNLEFT; }

// How many cells fit along the line the view fills first.
int PerLine(HWND h, ListViewState* st, bool columns) {
  RECT rc;
  GetClientRect(h, &rc);
  SIZE c = Cell(h, st);
  return std::max(1, (int)(columns ? rc.bottom / c.cy : rc.right / c.cx));
}

POINT Slot(HWND h, ListViewState* st, int i, bool columns) {
  SIZE c = Cell(h, st);
  int per = PerLine(h, st, columns);
  if (columns) return POINT{(i / per) * c.cx, (i % per) * c.cy};
  return POINT{(i % per) * c.cx, (i / per) * c.cy};
}

POINT ViewPos(HWND h, ListViewState* st, int i) {
  if (ListMode(h)) return Slot(h, st, i, true);
  if (OwnerData(h) || (Style(h) & LVS_AUTOARRANGE) || !st->items[(size_t)i].placed) return Slot(h, st, i, AlignLeft(h));
  return st->items[(size_t)i].pos;
}

// One part of an item (LVIR_*) in client coordinates.
RECT ItemPart(HWND h, ListViewState* st, int i, int code) {
  POINT p = ViewPos(h, st, i);
  p.x -= st->origin.x;
  p.y -= st->origin.y;
  SIZE c = Cell(h, st);
  int lw = LabelWidth(h, st, i);
  RECT icon, label;
  if (Mode(h) == LVS_ICON) {
    SIZE ic = ImageSize(st, LVSIL_NORMAL, 32);
    icon = RECT{p.x + (c.cx - ic.cx) / 2, p.y + 2, p.x + (c.cx + ic.cx) / 2, p.y + 2 + ic.cy};
    int room = c.cx - 4;
    int lines = lw + 4 > room && !(Style(h) & LVS_NOLABELWRAP) ? 2 : 1;
    int wdt = std::min(lw + 4, room);
    label = RECT{p.x + (c.cx - wdt) / 2, icon.bottom + 2, p.x + (c.cx + wdt) / 2, icon.bottom + 2 + lines * RowHeight(st)};
  } else {
    int iw = SmallIconWidth(st);
    icon = RECT{p.x, p.y, p.x + iw, p.y + c.cy};
    label = RECT{icon.right, p.y, std::min<LONG>(icon.right + lw + 4, p.x + c.cx), p.y + c.cy};
  }
  switch (code) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    default: {
      RECT u;
      UnionRect(&u, &icon, &label);
      return u;
    }
  }
}

int ModeHit(HWND h, ListViewState* st, LVHITTESTINFO* hi) {
  RECT rc;
  GetClientRect(h, &rc);
  hi->flags = LVHT_NOWHERE;
  if (hi->pt.y < 0) hi->flags = LVHT_ABOVE;
  else if (hi->pt.y >= rc.bottom) hi->flags = LVHT_BELOW;
  else if (hi->pt.x < 0) hi->flags = LVHT_TOLEFT;
  else if (hi->pt.x >= rc.right) hi->flags = LVHT_TORIGHT;
  if (hi->flags != LVHT_NOWHERE) return -1;
  int n = LvCount(h, st);
  auto test = [&](int i) {
    RECT icon = ItemPart(h, st, i, LVIR_ICON), label = ItemPart(h, st, i, LVIR_LABEL);
    if (PtInRect(&icon, hi->pt)) hi->flags = LVHT_ONITEMICON;
    else if (PtInRect(&label, hi->pt)) hi->flags = LVHT_ONITEMLABEL;
    else return false;
    hi->iItem = i;
    return true;
  };
  if (ListMode(h)) {
    // The cell under the point decides; only its image and label are the item.
    SIZE c = Cell(h, st);
    int col = (hi->pt.x + st->origin.x) / c.cx, row = (hi->pt.y + st->origin.y) / c.cy;
    int per = PerLine(h, st, true);
    int i = col * per + row;
    if (row < per && i < n && test(i)) return i;
    return -1;
  }
  // Later items lie above earlier ones where they overlap.
  for (int i = n - 1; i >= 0; --i)
    if (test(i)) return i;
  return -1;
}

SIZE ContentSize(HWND h, ListViewState* st) {
  int n = LvCount(h, st);
  SIZE c = Cell(h, st);
  if (ListMode(h)) {
    int per = PerLine(h, st, true);
    return SIZE{((n + per - 1) / per) * c.cx, per * c.cy};
  }
  SIZE sz{0, 0};
  for (int i = 0; i < n; ++i) {
    POINT p = ViewPos(h, st, i);
    sz.cx = std::max<LONG>(sz.cx, p.x + c.cx);
    sz.cy = std::max<LONG>(sz.cy, p.y + c.cy);
  }
  return sz;
}

void ModeScrollInfo(HWND h, ListViewState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  SIZE sz = ContentSize(h, st);
  // The list view scrolls sideways by columns, icon views up and down.
  bool horz = ListMode(h) || AlignLeft(h);
  int extent = horz ? sz.cx : sz.cy, page = horz ? rc.right : rc.bottom;
  LONG& pos = horz ? st->origin.x : st->origin.y;
  pos = std::clamp<LONG>(pos, 0, std::max(0, extent - page));
  LONG& other = horz ? st->origin.y : st->origin.x;
  other = std::clamp<LONG>(other, 0, std::max<LONG>(0, (horz ? sz.cy - rc.bottom : sz.cx - rc.right)));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, extent - 1), (UINT)std::max(0, page), (int)pos, 0};
  SetScrollInfo(h, horz ? SB_HORZ : SB_VERT, &si, TRUE);
}

void ScrollView(HWND h, ListViewState* st, int dx, int dy) {
  POINT old = st->origin;
  if (ListMode(h) && !dx) {
    // The list only scrolls sideways: a wheel or vertical step turns a column.
    dx = dy > 0 ? Cell(h, st).cx : dy < 0 ? -Cell(h, st).cx : 0;
    dy = 0;
  }
  st->origin.x = std::max<LONG>(0, st->origin.x + dx);
  st->origin.y = std::max<LONG>(0, st->origin.y + dy);
  if (ListMode(h)) {
    int cw = Cell(h, st).cx;
    st->origin.x = (st->origin.x + (dx > 0 ? cw - 1 : 0)) / cw * cw;
  }
  ModeScrollInfo(h, st);
  if (old.x != st->origin.x || old.y != st->origin.y) InvalidateRect(h, nullptr, TRUE);
}

void ModeEnsure(HWND h, ListViewState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  RECT b = ItemPart(h, st, i, LVIR_BOUNDS);
  int dx = 0, dy = 0;
  if (b.left < 0) dx = b.left;
  else if (b.right > rc.right) dx = std::min<LONG>(b.right - rc.right, b.left);
  if (b.top < 0) dy = b.top;
  else if (b.bottom > rc.bottom) dy = std::min<LONG>(b.bottom - rc.bottom, b.top);
  if (dx || dy) ScrollView(h, st, dx, dy);
}

int ModePerPage(HWND h, ListViewState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  SIZE c = Cell(h, st);
  int across = std::max(1, (int)rc.right / (int)c.cx), down = std::max(1, (int)rc.bottom / (int)c.cy);
  return across * down;
}

// The item next to cur in the direction of an arrow key, or cur when there is none.
int Neighbour(HWND h, ListViewState* st, int cur, UINT vk) {
  int n = LvCount(h, st);
  if (ListMode(h)) {
    int per = PerLine(h, st, true);
    switch (vk) {
      case VK_UP: return std::max(0, cur - 1);
      case VK_DOWN: return std::min(n - 1, cur + 1);
      case VK_LEFT: return cur - per >= 0 ? cur - per : cur;
      case VK_RIGHT: return cur / per < (n - 1) / per ? std::min(n - 1, cur + per) : cur;
      default: return cur;
    }
  }
  SIZE c = Cell(h, st);
  POINT p0 = ViewPos(h, st, cur);
  int best = cur;
  long bestDist = 0;
  for (int i = 0; i < n; ++i) {
    if (i == cur) continue;
    POINT p = ViewPos(h, st, i);
    long dx = p.x - p0.x, dy = p.y - p0.y;
    bool along = vk == VK_UP || vk == VK_DOWN ? std::labs(dx) < c.cx / 2 : std::labs(dy) < c.cy / 2;
    long d = vk == VK_UP ? -dy : vk == VK_DOWN ? dy : vk == VK_LEFT ? -dx : dx;
    if (!along || d <= 0) continue;
    if (best == cur || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

void Arrange(HWND h, ListViewState* st, UINT code) {
  SIZE c = Cell(h, st);
  for (int i = 0; i < (int)st->items.size(); ++i) {
    LvItem& it = st->items[(size_t)i];
    if (code == LVA_SNAPTOGRID) {
      if (it.placed) it.pos = POINT{(it.pos.x + c.cx / 2) / c.cx * c.cx, (it.pos.y + c.cy / 2) / c.cy * c.cy};
      continue;
    }
    it.pos = Slot(h, st, i, code == LVA_ALIGNLEFT || (code == LVA_DEFAULT && AlignLeft(h)));
    it.placed = true;
  }
  ModeScrollInfo(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

// What every layout's paint shares: the background, the control's font, and the
// custom-draw notices before and after the items.
struct ListPaint {
  ListPaint(HWND h, HDC dc, ListViewState* st) : h(h), dc(dc) {
    GetClientRect(h, &rc);
    COLORREF bk = st->bk == CLR_NONE || st->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : st->bk;
    HBRUSH bb = CreateSolidBrush(bk);
    FillRect(dc, &rc, bb);
    DeleteObject(bb);
    oldFont = SelectObject(dc, ControlFont(st->font));
    SetBkMode(dc, TRANSPARENT);
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rc;
    want = NotifyParent(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
  ~ListPaint() {
    if (want & CDRF_NOTIFYPOSTPAINT) {
      cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
      NotifyParent(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
    SelectObject(dc, oldFont);
  }
  ListPaint(const ListPaint&) = delete;
  ListPaint& operator=(const ListPaint&) = delete;

  HWND h;
  HDC dc;
  RECT rc{};
  HGDIOBJ oldFont = nullptr;
  NMLVCUSTOMDRAW cd{};
  LRESULT want = 0;
};

void PaintModes(HWND h, HDC dc, ListViewState* st) {
  ListPaint paint(h, dc, st);
  const RECT& rc = paint.rc;
  const LRESULT want = paint.want;
  bool focusView = st->focus || (Style(h) & LVS_SHOWSELALWAYS);
  bool big = Mode(h) == LVS_ICON;
  HIMAGELIST il = st->images[big ? LVSIL_NORMAL : LVSIL_SMALL];
  for (int i = 0; i < LvCount(h, st); ++i) {
    RECT bounds = ItemPart(h, st, i, LVIR_BOUNDS), clip;
    if (!IntersectRect(&clip, &bounds, &rc)) continue;
    UINT state = ItemState(h, st, i);
    bool sel = (state & LVIS_SELECTED) && focusView;
    COLORREF text = st->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : st->text;
    if (want & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW icd{};
      icd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      icd.nmcd.hdc = dc;
      icd.nmcd.rc = bounds;
      icd.nmcd.dwItemSpec = (DWORD_PTR)i;
      icd.nmcd.uItemState = sel ? CDIS_SELECTED : 0;
      icd.nmcd.lItemlParam = OwnerData(h) ? 0 : st->items[(size_t)i].param;
      icd.clrText = text;
      icd.clrTextBk = CLR_NONE;
      if (NotifyParent(h, &icd.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_SKIPDEFAULT) continue;
      text = icd.clrText;
    }
    RECT icon = ItemPart(h, st, i, LVIR_ICON), label = ItemPart(h, st, i, LVIR_LABEL);
    int image = OwnerData(h) ? 0 : st->items[(size_t)i].image;
    if (il && image >= 0) ImageList_Draw(il, image, dc, icon.left, icon.top + (big ? 0 : 1), sel ? ILD_SELECTED : ILD_NORMAL);
    if (sel) {
      FillSys(dc, label, st->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
      text = GetSysColor(st->focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    }
    SetTextColor(dc, text);
    std::string t = CellText(h, st, i, 0);
    RECT tr{label.left + 2, label.top, label.right - 2, label.bottom};
    UINT fmt = DT_NOPREFIX | DT_END_ELLIPSIS |
               (big ? DT_CENTER | (label.bottom - label.top > RowHeight(st) ? DT_WORDBREAK : DT_SINGLELINE)
                    : DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    DrawTextA(dc, t.c_str(), (int)t.size(), &tr, fmt);
    if ((state & LVIS_FOCUSED) && st->focus) DrawFocusRect(dc, &label);
  }
}

bool StateChanging(HWND h, ListViewState* st, int i, UINT newState, UINT oldState, UINT changed, bool before) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = (!OwnerData(h) && i >= 0) ? st->items[(size_t)i].param : 0;
  return NotifyParent(h, &nm.hdr, before ? LVN_ITEMCHANGING : LVN_ITEMCHANGED) != 0;
}

// Sets the state bits of item i under mask, with the changing/changed notifications.
bool SetState(HWND h, ListViewState* st, int i, UINT state, UINT mask) {
  UINT old = ItemState(h, st, i);
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  if (!OwnerData(h) && StateChanging(h, st, i, now, old, LVIF_STATE, true)) return false;
  // Only one item has the focus, and a single-selection view selects one item.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int k = 0; k < LvCount(h, st); ++k)
      if (k != i && (ItemState(h, st, k) & LVIS_FOCUSED)) SetState(h, st, k, 0, LVIS_FOCUSED);
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (Style(h) & LVS_SINGLESEL))
    for (int k = 0; k < LvCount(h, st); ++k)
      if (k != i && (ItemState(h, st, k) & LVIS_SELECTED)) SetState(h, st, k, 0, LVIS_SELECTED);
  ItemState(h, st, i) = now;
  if (OwnerData(h)) StateChanging(h, st, i, now, old, LVIF_STATE, false);
  else StateChanging(h, st, i, now, old, LVIF_STATE, false);
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

void SetAllStates(HWND h, ListViewState* st, UINT state, UINT mask) {
  for (int k = 0; k < LvCount(h, st); ++k) SetState(h, st, k, state, mask);
}

void Ensure(HWND h, ListViewState* st, int i) {
  if (i < 0) return;
  if (!Report(h)) return ModeEnsure(h, st, i);
  int page = PerPage(h, st);
  int top = st->top;
  if (i < top) top = i;
  else if (i >= top + page) top = i - page + 1;
  if (top != st->top) {
    st->top = std::max(0, top);
    UpdateScroll(h, st);
    InvalidateRect(h, nullptr, TRUE);
  }
}

int HitTest(HWND h, ListViewState* st, LVHITTESTINFO* hi, bool sub) {
  hi->iItem = -1;
  hi->iSubItem = 0;
  if (!Report(h)) return ModeHit(h, st, hi);
  RECT rc;
  GetClientRect(h, &rc);
  int hh = HeaderHeight(h, st);
  if (hi->pt.y < hh) {
    hi->flags = hi->pt.y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
    return -1;
  }
  if (hi->pt.y >= rc.bottom) hi->flags = LVHT_BELOW;
  int i = st->top + (hi->pt.y - hh) / RowHeight(st);
  if (i < 0 || i >= LvCount(h, st)) {
    hi->flags = LVHT_NOWHERE;
    return -1;
  }
  int x = -st->scrollX, total = 0;
  for (auto& c : st->cols) total += c.cx;
  if (hi->pt.x >= total - st->scrollX && !st->cols.empty()) {
    hi->flags = LVHT_NOWHERE;
    if (!(st->exStyle & LVS_EX_FULLROWSELECT)) return -1;
  }
  for (int k = 0; k < (int)st->cols.size(); ++k) {
    if (hi->pt.x >= x && hi->pt.x < x + st->cols[(size_t)k].cx) hi->iSubItem = k;
    x += st->cols[(size_t)k].cx;
  }
  if (!sub && hi->iSubItem != 0 && !(st->exStyle & LVS_EX_FULLROWSELECT)) {
    hi->flags = LVHT_NOWHERE;
    return -1;
  }
  hi->flags = (st->exStyle & LVS_EX_CHECKBOXES) && hi->pt.x - (-st->scrollX) < 16 ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
  hi->iItem = i;
  return i;
}

int InsertItem(HWND h, ListViewState* st, const LVITEMA& in) {
  if (OwnerData(h) || in.iSubItem != 0) return -1;
  LvItem it;
  it.text.resize(std::max<size_t>(1, st->cols.size()));
  if (in.mask & LVIF_TEXT) {
    if (in.pszText == LPSTR_TEXTCALLBACKA) it.callbackText = true;
    else if (in.pszText) it.text[0] = in.pszText;
  }
  if (in.mask & LVIF_PARAM) it.param = in.lParam;
  if (in.mask & LVIF_IMAGE) it.image = in.iImage;
  if (in.mask & LVIF_INDENT) it.indent = in.iIndent;
  UINT state = (in.mask & LVIF_STATE) ? (in.state & in.stateMask) : 0;
  int n = (int)st->items.size();
  int i = std::clamp(in.iItem, 0, n);
  DWORD style = Style(h);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool asc = (style & LVS_SORTASCENDING) != 0;
    i = 0;
    while (i < n) {
      int c = strcasecmp(st->items[(size_t)i].text[0].c_str(), it.text[0].c_str());
      if (asc ? c > 0 : c < 0) break;
      ++i;
    }
  }
  st->items.insert(st->items.begin() + i, it);
  if (st->selectionMark >= i) ++st->selectionMark;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.lParam = it.param;
  NotifyParent(h, &nm.hdr, LVN_INSERTITEM);
  if (state) SetState(h, st, i, state, in.stateMask);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return i;
}

bool SetItem(HWND h, ListViewState* st, const LVITEMA& in) {
  if (in.iItem < 0 || in.iItem >= LvCount(h, st)) return false;
  if (OwnerData(h)) {
    if (in.mask & LVIF_STATE) SetState(h, st, in.iItem, in.state, in.stateMask);
    return true;
  }
  LvItem& it = st->items[(size_t)in.iItem];
  if (in.iSubItem < 0 || (in.iSubItem > 0 && in.iSubItem >= (int)std::max<size_t>(1, st->cols.size()))) return false;
  if (in.mask & LVIF_TEXT) {
    if ((int)it.text.size() <= in.iSubItem) it.text.resize((size_t)in.iSubItem + 1);
    if (in.pszText == LPSTR_TEXTCALLBACKA) {
      if (in.iSubItem == 0) it.callbackText = true;
    } else {
      it.text[(size_t)in.iSubItem] = in.pszText ? in.pszText : "";
      if (in.iSubItem == 0) it.callbackText = false;
    }
  }
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_PARAM) it.param = in.lParam;
    if (in.mask & LVIF_IMAGE) it.image = in.iImage;
    if (in.mask & LVIF_INDENT) it.indent = in.iIndent;
    if (in.mask & LVIF_STATE) SetState(h, st, in.iItem, in.state, in.stateMask);
  }
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

bool GetItem(HWND h, ListViewState* st, LVITEMA& out) {
  if (out.iItem < 0 || out.iItem >= LvCount(h, st)) return false;
  if (out.mask & LVIF_TEXT) CopyOut(CellText(h, st, out.iItem, out.iSubItem), out.pszText, out.cchTextMax);
  if (out.mask & LVIF_STATE) out.state = ItemState(h, st, out.iItem) & out.stateMask;
  if (!OwnerData(h)) {
    const LvItem& it = st->items[(size_t)out.iItem];
    if (out.mask & LVIF_PARAM) out.lParam = it.param;
    if (out.mask & LVIF_IMAGE) out.iImage = it.image;
    if (out.mask & LVIF_INDENT) out.iIndent = it.indent;
  }
  return true;
}

bool DeleteItem(HWND h, ListViewState* st, int i) {
  if (i < 0 || i >= LvCount(h, st)) return false;
  if (i == st->editItem) EndEdit(h, st, true);
  else if (st->editItem > i) --st->editItem;
  if (OwnerData(h)) {
    --st->ownerCount;
    if ((int)st->ownerState.size() > i) st->ownerState.erase(st->ownerState.begin() + i);
  } else {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.lParam = st->items[(size_t)i].param;
    NotifyParent(h, &nm.hdr, LVN_DELETEITEM);
    st->items.erase(st->items.begin() + i);
  }
  if (st->selectionMark == i) st->selectionMark = -1;
  else if (st->selectionMark > i) --st->selectionMark;
  st->top = std::clamp(st->top, 0, std::max(0, LvCount(h, st) - 1));
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

int NextItem(HWND h, ListViewState* st, int start, UINT flags) {
  int n = LvCount(h, st);
  UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED);
  auto ok = [&](int k) { return (ItemState(h, st, k) & want) == want; };
  int step = (flags & LVNI_ABOVE) ? -1 : 1;
  if (flags & (LVNI_ABOVE | LVNI_BELOW)) {
    for (int k = start + step; k >= 0 && k < n; k += step)
      if (ok(k)) return k;
    return -1;
  }
  for (int k = start + 1; k < n; ++k)
    if (ok(k)) return k;
  return -1;
}

struct SortCtx {
  PFNLVCOMPARE fn;
  LPARAM data;
};

void ColumnToHeader(ListViewState* st, int i, const LvColumn& c, bool insert) {
  if (!st->header) return;
  HDITEMA hi{};
  hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  hi.pszText = (LPSTR)c.text.c_str();
  hi.cxy = c.cx;
  hi.fmt = HDF_STRING | ((c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? HDF_RIGHT
                         : (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER : HDF_LEFT);
  SendMessageA(st->header, insert ? HDM_INSERTITEMA : HDM_SETITEMA, (WPARAM)i, (LPARAM)&hi);
}

void Click(HWND h, ListViewState* st, int i, WPARAM keys) {
  bool single = (Style(h) & LVS_SINGLESEL) != 0;
  if (i < 0) {
    if (!(keys & (MK_CONTROL | MK_SHIFT))) SetAllStates(h, st, 0, LVIS_SELECTED);
    return;
  }
  if ((keys & MK_SHIFT) && !single && st->selectionMark >= 0) {
    int a = std::min(st->selectionMark, i), b = std::max(st->selectionMark, i);
    for (int k = 0; k < LvCount(h, st); ++k) SetState(h, st, k, (k >= a && k <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
  } else if ((keys & MK_CONTROL) && !single) {
    SetState(h, st, i, ItemState(h, st, i) ^ LVIS_SELECTED, LVIS_SELECTED);
    st->selectionMark = i;
  } else {
    for (int k = 0; k < LvCount(h, st); ++k)
      if (k != i && (ItemState(h, st, k) & LVIS_SELECTED)) SetState(h, st, k, 0, LVIS_SELECTED);
    SetState(h, st, i, LVIS_SELECTED, LVIS_SELECTED);
    st->selectionMark = i;
  }
  SetState(h, st, i, LVIS_FOCUSED, LVIS_FOCUSED);
  Ensure(h, st, i);
}

void ItemNotify(HWND h, UINT code, int item, int sub, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.ptAction = pt;
  NotifyParent(h, &nm.hdr, code);
}

void PaintList(HWND h, HDC dc, ListViewState* st) {
  if (!Report(h)) return PaintModes(h, dc, st);
  ListPaint paint(h, dc, st);
  const RECT& rc = paint.rc;
  const LRESULT want = paint.want;
  bool focusView = st->focus || (Style(h) & LVS_SHOWSELALWAYS);
  int n = LvCount(h, st);
  int cols = std::max<int>(1, (int)st->cols.size());
  for (int i = st->top; i < n; ++i) {
    RECT row = RowRect(h, st, i);
    if (row.top >= rc.bottom) break;
    UINT state = ItemState(h, st, i);
    bool sel = (state & LVIS_SELECTED) && focusView;
    COLORREF text = st->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : st->text;
    COLORREF textBk = st->textBk == CLR_DEFAULT ? CLR_NONE : st->textBk;
    LRESULT itemWant = 0;
    if (want & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW icd{};
      icd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      icd.nmcd.hdc = dc;
      icd.nmcd.rc = row;
      icd.nmcd.dwItemSpec = (DWORD_PTR)i;
      icd.nmcd.uItemState = (sel ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) && st->focus ? CDIS_FOCUS : 0);
      icd.nmcd.lItemlParam = OwnerData(h) ? 0 : st->items[(size_t)i].param;
      icd.clrText = text;
      icd.clrTextBk = textBk;
      itemWant = NotifyParent(h, &icd.nmcd.hdr, NM_CUSTOMDRAW);
      if (itemWant & CDRF_SKIPDEFAULT) continue;
      text = icd.clrText;
      textBk = icd.clrTextBk;
    }
    for (int s = 0; s < cols; ++s) {
      RECT cell = st->cols.empty() ? row : SubRect(h, st, i, s);
      COLORREF ct = text, cb = textBk;
      if (itemWant & CDRF_NOTIFYSUBITEMDRAW) {
        NMLVCUSTOMDRAW scd{};
        scd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        scd.nmcd.hdc = dc;
        scd.nmcd.rc = cell;
        scd.nmcd.dwItemSpec = (DWORD_PTR)i;
        scd.iSubItem = s;
        scd.clrText = ct;
        scd.clrTextBk = cb;
        LRESULT r = NotifyParent(h, &scd.nmcd.hdr, NM_CUSTOMDRAW);
        if (r & CDRF_SKIPDEFAULT) continue;
        ct = scd.clrText;
        cb = scd.clrTextBk;
      }
      bool hl = sel && (s == 0 || (st->exStyle & LVS_EX_FULLROWSELECT));
      if (hl) {
        FillSys(dc, cell, st->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        ct = GetSysColor(st->focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
      } else if (cb != CLR_NONE && cb != CLR_DEFAULT) {
        HBRUSH b = CreateSolidBrush(cb);
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
      RECT tr{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
      if (s == 0 && (st->exStyle & LVS_EX_CHECKBOXES)) {
        RECT box{cell.left + 2, cell.top + (cell.bottom - cell.top - 11) / 2, cell.left + 13, 0};
        box.bottom = box.top + 11;
        FillSys(dc, box, COLOR_WINDOW);
        FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
        if (((state & LVIS_STATEIMAGEMASK) >> 12) == 2) {
          RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
          FillSys(dc, mark, COLOR_WINDOWTEXT);
        }
        tr.left += 14;
      }
      SetTextColor(dc, ct);
      std::string t = CellText(h, st, i, s);
      int fmt = st->cols.empty() ? LVCFMT_LEFT : st->cols[(size_t)s].fmt & LVCFMT_JUSTIFYMASK;
      DrawTextA(dc, t.c_str(), (int)t.size(), &tr,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                    (fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT));
      if (st->exStyle & LVS_EX_GRIDLINES) {
        RECT line{cell.right - 1, cell.top, cell.right, cell.bottom};
        FillSys(dc, line, COLOR_BTNFACE);
        RECT bottom{cell.left, cell.bottom - 1, cell.right, cell.bottom};
        FillSys(dc, bottom, COLOR_BTNFACE);
      }
    }
    if ((state & LVIS_FOCUSED) && st->focus) {
      RECT fr = (st->exStyle & LVS_EX_FULLROWSELECT) || st->cols.empty() ? row : SubRect(h, st, i, 0);
      DrawFocusRect(dc, &fr);
    }
  }
}

void FillDispInfo(HWND h, ListViewState* st, int i, NMLVDISPINFOA& di) {
  di.item.mask = LVIF_TEXT | LVIF_STATE | LVIF_PARAM;
  di.item.iItem = i;
  di.item.state = ItemState(h, st, i);
  di.item.stateMask = 0xFFFF;
  di.item.lParam = OwnerData(h) ? 0 : st->items[(size_t)i].param;
}

HWND BeginEdit(HWND h, ListViewState* st, int i) {
  if (st->edit) EndEdit(h, st, false);
  KillTimer(h, kEditTimer);
  if (i < 0 || i >= LvCount(h, st)) return nullptr;
  if (GetFocus() != h) SetFocus(h);
  Ensure(h, st, i);
  char buf[260];
  CopyOut(CellText(h, st, i, 0), buf, sizeof buf);
  NMLVDISPINFOA di{};
  FillDispInfo(h, st, i, di);
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  if (NotifyParent(h, &di.hdr, LVN_BEGINLABELEDITA)) return nullptr;
  if (i >= LvCount(h, st)) return nullptr;
  RECT r = Report(h) ? (st->cols.empty() ? RowRect(h, st, i) : SubRect(h, st, i, 0)) : ItemPart(h, st, i, LVIR_LABEL);
  if (Report(h)) r.left += 2;
  r.right = std::max<LONG>(r.right, r.left + 60);
  if (Mode(h) == LVS_ICON) r.bottom = r.top + RowHeight(st) + 2;
  st->editItem = i;
  st->edit = CreateLabelEdit(h, r, CellText(h, st, i, 0), st->font);
  if (!st->edit) st->editItem = -1;
  return st->edit;
}

bool EndEdit(HWND h, ListViewState* st, bool cancel) {
  if (!st->edit || st->ending) return false;
  st->ending = true;
  HWND edit = st->edit;
  int i = st->editItem;
  int len = GetWindowTextLengthA(edit);
  std::vector<char> typed((size_t)len + 1, 0);
  GetWindowTextA(edit, typed.data(), len + 1);
  if (i >= 0 && i < LvCount(h, st)) {
    NMLVDISPINFOA di{};
    FillDispInfo(h, st, i, di);
    di.item.pszText = cancel ? nullptr : typed.data();
    di.item.cchTextMax = cancel ? 0 : (int)typed.size();
    LRESULT accept = NotifyParent(h, &di.hdr, LVN_ENDLABELEDITA);
    // Callback and owner-data texts are the parent's to keep; a stored label takes a yes.
    if (!cancel && accept && !OwnerData(h) && i < LvCount(h, st) && !st->items[(size_t)i].callbackText) {
      st->items[(size_t)i].text[0] = typed.data();
      st->autoColWidth = -1;
    }
  }
  bool hadFocus = GetFocus() == edit;
  st->edit = nullptr;
  st->editItem = -1;
  if (hadFocus) SetFocus(h);
  DestroyWindow(edit);
  st->ending = false;
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

LRESULT CALLBACK ListViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<ListViewState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = LvCount(h, st);
  // Labels that may change the widest one.
  if (m == LVM_INSERTITEMA || m == LVM_SETITEMA || m == LVM_SETITEMTEXTA || m == LVM_DELETEITEM ||
      m == LVM_DELETEALLITEMS || m == WM_SETFONT || m == LVM_SETIMAGELIST || m == LVM_SETITEMCOUNT)
    st->autoColWidth = -1;
  switch (m) {
    case WM_CREATE:
      st->header = CreateWindowExA(0, "SysHeader32", "", WS_CHILD | HDS_BUTTONS | HDS_HORZ, 0, 0, 100, 20, h,
                                   (HMENU)0, nullptr, nullptr);
      LayoutHeader(h, st);
      return 0;
    case WM_SIZE:
      LayoutHeader(h, st);
      UpdateScroll(h, st);
      return 0;
    case WM_STYLECHANGED:
      if (w == (WPARAM)GWL_STYLE && l &&
          ((((STYLESTRUCT*)l)->styleOld ^ ((STYLESTRUCT*)l)->styleNew) & LVS_TYPEMASK)) {
        st->origin = POINT{0, 0};
        ShowScrollBar(h, SB_BOTH, FALSE);
      }
      LayoutHeader(h, st);
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_NOTIFY: {
      auto* hdr = (NMHDR*)l;
      if (hdr && hdr->hwndFrom == st->header) {
        auto* nh = (NMHEADERA*)l;
        if (hdr->code == HDN_ITEMCLICKA && !(Style(h) & LVS_NOSORTHEADER)) {
          NMLISTVIEW nm{};
          nm.iItem = -1;
          nm.iSubItem = nh->iItem;
          NotifyParent(h, &nm.hdr, LVN_COLUMNCLICK);
        } else if ((hdr->code == HDN_ITEMCHANGEDA || hdr->code == HDN_TRACKA) && nh->pitem &&
                   (nh->pitem->mask & HDI_WIDTH) && nh->iItem >= 0 && nh->iItem < (int)st->cols.size()) {
          st->cols[(size_t)nh->iItem].cx = nh->pitem->cxy;
          InvalidateRect(h, nullptr, TRUE);
        }
        // The header's notifications reach the list view's parent too.
        HWND parent = GetParent(h);
        return parent ? SendMessageA(parent, WM_NOTIFY, w, l) : 0;
      }
      return 0;
    }
    case LVM_INSERTCOLUMNA: {
      auto* c = (LVCOLUMNA*)l;
      if (!c) return -1;
      LvColumn col;
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      if (c->mask & LVCF_WIDTH) col.cx = c->cx;
      if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
      col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : (int)st->cols.size();
      int i = std::clamp((int)(INT_PTR)w, 0, (int)st->cols.size());
      st->cols.insert(st->cols.begin() + i, col);
      for (auto& it : st->items)
        if (i > 0 && (int)it.text.size() > i) it.text.insert(it.text.begin() + i, std::string());
      ColumnToHeader(st, i, col, true);
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case LVM_SETCOLUMNA:
    case LVM_GETCOLUMNA: {
      auto* c = (LVCOLUMNA*)l;
      int i = (int)(INT_PTR)w;
      if (!c || i < 0 || i >= (int)st->cols.size()) return FALSE;
      LvColumn& col = st->cols[(size_t)i];
      if (m == LVM_GETCOLUMNA) {
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.cx;
        if (c->mask & LVCF_TEXT) CopyOut(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
        if (c->mask & LVCF_ORDER) c->iOrder = i;
        return TRUE;
      }
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      if (c->mask & LVCF_WIDTH) col.cx = c->cx;
      if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
      ColumnToHeader(st, i, col, false);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETECOLUMN: {
      int i = (int)(INT_PTR)w;
      if (i < 0 || i >= (int)st->cols.size()) return FALSE;
      st->cols.erase(st->cols.begin() + i);
      for (auto& it : st->items)
        if ((int)it.text.size() > i && i > 0) it.text.erase(it.text.begin() + i);
      if (st->header) SendMessageA(st->header, HDM_DELETEITEM, (WPARAM)i, 0);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      if (ListMode(h)) return CellWidth(h, st);
      return (int)w >= 0 && (int)w < (int)st->cols.size() ? st->cols[(size_t)w].cx : 0;
    case LVM_SETCOLUMNWIDTH: {
      int i = (int)(INT_PTR)w;
      if (ListMode(h)) {
        // One width for every column of the list.
        if (i != 0) return FALSE;
        st->listColWidth = std::max(1, (int)(short)LOWORD(l));
        UpdateScroll(h, st);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
      if (i < 0 || i >= (int)st->cols.size()) return FALSE;
      int cx = (int)(short)LOWORD(l);
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
        int best = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(dc, st->cols[(size_t)i].text) + 12 : 0;
        for (int k = 0; k < n; ++k) best = std::max(best, TextWidth(dc, CellText(h, st, k, i)) + 12);
        SelectObject(dc, old);
        DeleteDC(dc);
        cx = best;
      }
      st->cols[(size_t)i].cx = cx;
      ColumnToHeader(st, i, st->cols[(size_t)i], false);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETHEADER: return (LRESULT)st->header;
    case LVM_INSERTITEMA: return l ? InsertItem(h, st, *(LVITEMA*)l) : -1;
    case LVM_SETITEMA: return l && SetItem(h, st, *(LVITEMA*)l);
    case LVM_GETITEMA: return l && GetItem(h, st, *(LVITEMA*)l);
    case LVM_SETITEMTEXTA: {
      if (!l) return FALSE;
      LVITEMA it = *(LVITEMA*)l;
      it.iItem = (int)(INT_PTR)w;
      it.mask = LVIF_TEXT;
      return SetItem(h, st, it);
    }
    case LVM_GETITEMTEXTA: {
      auto* it = (LVITEMA*)l;
      if (!it || (int)w < 0 || (int)w >= n) return 0;
      return CopyOut(CellText(h, st, (int)w, it->iSubItem), it->pszText, it->cchTextMax);
    }
    case LVM_DELETEITEM: return DeleteItem(h, st, (int)(INT_PTR)w);
    case LVM_DELETEALLITEMS: {
      EndEdit(h, st, true);
      if (!OwnerData(h)) {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        bool quiet = NotifyParent(h, &nm.hdr, LVN_DELETEALLITEMS) != 0;
        if (!quiet)
          for (auto& it : st->items) {
            NMLISTVIEW d{};
            d.iItem = 0;
            d.lParam = it.param;
            NotifyParent(h, &d.hdr, LVN_DELETEITEM);
          }
      }
      st->items.clear();
      st->ownerCount = 0;
      st->ownerState.clear();
      st->top = 0;
      st->selectionMark = -1;
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMCOUNT: return n;
    case LVM_SETITEMCOUNT:
      if (OwnerData(h)) {
        st->ownerCount = std::max(0, (int)w);
        st->ownerState.resize((size_t)st->ownerCount, 0);
        UpdateScroll(h, st);
        InvalidateRect(h, nullptr, TRUE);
      } else st->items.reserve(w);
      return TRUE;
    case LVM_GETNEXTITEM: return NextItem(h, st, (int)(INT_PTR)w, (UINT)l);
    case LVM_SETITEMSTATE: {
      auto* it = (LVITEMA*)l;
      if (!it) return FALSE;
      if ((INT_PTR)w == -1) {
        SetAllStates(h, st, it->state, it->stateMask);
        return TRUE;
      }
      if ((int)w < 0 || (int)w >= n) return FALSE;
      if ((it->stateMask & LVIS_SELECTED) && (it->state & LVIS_SELECTED)) st->selectionMark = (int)w;
      return SetState(h, st, (int)w, it->state, it->stateMask);
    }
    case LVM_GETITEMSTATE: return (int)w >= 0 && (int)w < n ? (LRESULT)(ItemState(h, st, (int)w) & (UINT)l) : 0;
    case LVM_GETSELECTEDCOUNT: {
      int c = 0;
      for (int k = 0; k < n; ++k) c += (ItemState(h, st, k) & LVIS_SELECTED) ? 1 : 0;
      return c;
    }
    case LVM_ENSUREVISIBLE: Ensure(h, st, (int)(INT_PTR)w); return TRUE;
    case LVM_SCROLL:
      if (!Report(h)) {
        ScrollView(h, st, (int)w, (int)l);
        return TRUE;
      }
      st->top = std::clamp(st->top + (int)l / RowHeight(st), 0, std::max(0, n - 1));
      st->scrollX = std::max(0, st->scrollX + (int)w);
      LayoutHeader(h, st);
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
      auto fn = (PFNLVCOMPARE)l;
      if (!fn || OwnerData(h)) return FALSE;
      std::vector<size_t> idx(st->items.size());
      std::iota(idx.begin(), idx.end(), 0);
      std::vector<LvItem> copy = st->items;
      std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        LPARAM x = m == LVM_SORTITEMS ? copy[a].param : (LPARAM)a;
        LPARAM y = m == LVM_SORTITEMS ? copy[b].param : (LPARAM)b;
        return fn(x, y, (LPARAM)w) < 0;
      });
      int mark = st->selectionMark;
      for (size_t k = 0; k < idx.size(); ++k) {
        st->items[k] = copy[idx[k]];
        if ((int)idx[k] == mark) st->selectionMark = (int)k;
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = st->exStyle;
      DWORD mask = w ? (DWORD)w : 0xFFFFFFFF;
      st->exStyle = (st->exStyle & ~mask) | ((DWORD)l & mask);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return st->exStyle;
    case LVM_SETIMAGELIST: {
      if (w > 2) return 0;
      HIMAGELIST old = st->images[w];
      st->images[w] = (HIMAGELIST)l;
      return (LRESULT)old;
    }
    case LVM_GETIMAGELIST: return w <= 2 ? (LRESULT)st->images[w] : 0;
    case LVM_HITTEST: return l ? HitTest(h, st, (LVHITTESTINFO*)l, false) : -1;
    case LVM_SUBITEMHITTEST: return l ? HitTest(h, st, (LVHITTESTINFO*)l, true) : -1;
    case LVM_GETITEMRECT: {
      auto* r = (RECT*)l;
      if (!r || (int)w < 0 || (int)w >= n) return FALSE;
      int code = r->left;
      if (!Report(h)) {
        *r = ItemPart(h, st, (int)w, code);
        return TRUE;
      }
      RECT row = RowRect(h, st, (int)w);
      if (code == LVIR_LABEL || code == LVIR_ICON) row = st->cols.empty() ? row : SubRect(h, st, (int)w, 0);
      if (code == LVIR_ICON) row.right = row.left;
      *r = row;
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = (RECT*)l;
      if (!r || (int)w < 0 || (int)w >= n) return FALSE;
      int sub = r->top;
      if (sub < 0 || sub >= std::max<int>(1, (int)st->cols.size())) return FALSE;
      *r = sub == 0 && r->left == LVIR_BOUNDS ? RowRect(h, st, (int)w) : SubRect(h, st, (int)w, sub);
      return TRUE;
    }
    case LVM_GETTOPINDEX:
      if (ListMode(h)) return std::min(n, (int)(st->origin.x / Cell(h, st).cx) * PerLine(h, st, true));
      return Report(h) ? st->top : 0;
    case LVM_ARRANGE:
      if (Mode(h) != LVS_ICON && Mode(h) != LVS_SMALLICON) return FALSE;
      if (!OwnerData(h)) Arrange(h, st, (UINT)w);
      return TRUE;
    case LVM_GETITEMPOSITION: {
      auto* p = (POINT*)l;
      if (!p || (int)w < 0 || (int)w >= n) return FALSE;
      if (Report(h)) {
        RECT r = RowRect(h, st, (int)w);
        *p = POINT{r.left, r.top};
      } else {
        *p = ViewPos(h, st, (int)w);
      }
      return TRUE;
    }
    case LVM_SETITEMPOSITION:
    case LVM_SETITEMPOSITION32: {
      if ((int)w < 0 || (int)w >= n || OwnerData(h)) return FALSE;
      if (Mode(h) != LVS_ICON && Mode(h) != LVS_SMALLICON) return FALSE;
      POINT p;
      if (m == LVM_SETITEMPOSITION) p = POINT{(short)LOWORD(l), (short)HIWORD(l)};
      else if (l) p = *(const POINT*)l;
      else return FALSE;
      LvItem& it = st->items[(size_t)w];
      it.pos = p;
      it.placed = true;
      if (Style(h) & LVS_AUTOARRANGE) Arrange(h, st, LVA_DEFAULT);
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMSPACING: {
      SIZE c;
      if (w) c = SIZE{CellWidth(h, st), ListRowHeight(st)};
      else {
        SIZE ic = ImageSize(st, LVSIL_NORMAL, 32);
        c = SIZE{std::max(kIconSpacingX, (int)ic.cx + 8), ic.cy + 6 + 2 * RowHeight(st)};
      }
      return MAKELONG(c.cx, c.cy);
    }
    case LVM_EDITLABELA:
      if ((INT_PTR)w == -1) {
        EndEdit(h, st, true);
        return 0;
      }
      return (LRESULT)BeginEdit(h, st, (int)(INT_PTR)w);
    case LVM_GETEDITCONTROL: return (LRESULT)st->edit;
    case LVM_CANCELEDITLABEL: EndEdit(h, st, true); return 0;
    case kEndLabelEdit: EndEdit(h, st, w != 0); return 0;
    case WM_TIMER:
      if (w == kEditTimer) {
        KillTimer(h, kEditTimer);
        int f = NextItem(h, st, -1, LVNI_FOCUSED);
        if (f >= 0 && (Style(h) & LVS_EDITLABELS)) BeginEdit(h, st, f);
        return 0;
      }
      return DefWindowProcA(h, m, w, l);
    case WM_DESTROY:
      KillTimer(h, kEditTimer);
      st->edit = nullptr;
      st->editItem = -1;
      return 0;
    case LVM_GETORIGIN:
      if (!l || Report(h)) return FALSE;
      *(POINT*)l = st->origin;
      return TRUE;
    case LVM_GETCOUNTPERPAGE: return PerPage(h, st);
    case LVM_SETBKCOLOR: st->bk = (COLORREF)l; InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETBKCOLOR: return st->bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : st->bk;
    case LVM_SETTEXTCOLOR: st->text = (COLORREF)l; InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR: return st->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : st->text;
    case LVM_SETTEXTBKCOLOR: st->textBk = (COLORREF)l; InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTBKCOLOR: return st->textBk;
    case LVM_GETSELECTIONMARK: return st->selectionMark;
    case LVM_SETSELECTIONMARK: {
      int old = st->selectionMark;
      st->selectionMark = (int)l;
      return old;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETSTRINGWIDTHA: {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
      int wdt = l ? TextWidth(dc, (LPCSTR)l) : 0;
      SelectObject(dc, old);
      DeleteDC(dc);
      return wdt;
    }
    case LVM_FINDITEMA: {
      auto* fi = (LVFINDINFOA*)l;
      if (!fi || n == 0) return -1;
      int start = (int)(INT_PTR)w;
      for (int k = 0; k < n; ++k) {
        int i = start + 1 + k;
        if (i >= n) {
          if (!(fi->flags & LVFI_WRAP)) break;
          i -= n;
        }
        if (fi->flags & LVFI_PARAM) {
          if (!OwnerData(h) && st->items[(size_t)i].param == fi->lParam) return i;
        } else if (fi->psz) {
          std::string t = CellText(h, st, i, 0);
          size_t len = strlen(fi->psz);
          bool match = (fi->flags & LVFI_PARTIAL) ? strncasecmp(t.c_str(), fi->psz, len) == 0
                                                  : strcasecmp(t.c_str(), fi->psz) == 0;
          if (match) return i;
        }
      }
      return -1;
    }
    case WM_SETFONT:
      st->font = (HFONT)w;
      st->itemHeight = 0;
      if (st->header) SendMessageA(st->header, WM_SETFONT, w, l);
      LayoutHeader(h, st);
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      st->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParentCode(h, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParentCode(h, NM_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      bool hadFocus = GetFocus() == h;
      SetFocus(h);
      LVHITTESTINFO hi{};
      hi.pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      int i = HitTest(h, st, &hi, false);
      // A second click on the focused item's label edits it, once no double click follows.
      KillTimer(h, kEditTimer);
      if (m == WM_LBUTTONDOWN && hadFocus && i >= 0 && hi.flags == LVHT_ONITEMLABEL && !(w & (MK_SHIFT | MK_CONTROL)) &&
          (Style(h) & LVS_EDITLABELS) && (ItemState(h, st, i) & (LVIS_FOCUSED | LVIS_SELECTED)) == (LVIS_FOCUSED | LVIS_SELECTED))
        SetTimer(h, kEditTimer, GetDoubleClickTime(), nullptr);
      if (m == WM_LBUTTONDOWN && i >= 0 && hi.flags == LVHT_ONITEMSTATEICON) {
        UINT img = (ItemState(h, st, i) & LVIS_STATEIMAGEMASK) >> 12;
        SetState(h, st, i, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
      }
      if (m == WM_LBUTTONDOWN || i < 0 || !(ItemState(h, st, i) & LVIS_SELECTED)) Click(h, st, i, w);
      LVHITTESTINFO sub{};
      sub.pt = hi.pt;
      HitTest(h, st, &sub, true);
      if (m == WM_RBUTTONDOWN) ItemNotify(h, NM_RCLICK, i, sub.iSubItem, hi.pt);
      else {
        st->clickItem = i;
        SetCapture(h);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (GetCapture() == h) ReleaseCapture();
      LVHITTESTINFO sub{};
      sub.pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      HitTest(h, st, &sub, true);
      ItemNotify(h, NM_CLICK, st->clickItem, sub.iSubItem, sub.pt);
      st->clickItem = -1;
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      KillTimer(h, kEditTimer);
      LVHITTESTINFO sub{};
      sub.pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      int i = HitTest(h, st, &sub, true);
      ItemNotify(h, NM_DBLCLK, i, sub.iSubItem, sub.pt);
      if (i >= 0) ItemNotify(h, LVN_ITEMACTIVATE, i, sub.iSubItem, sub.pt);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = (WORD)w;
      NotifyParent(h, &kd.hdr, LVN_KEYDOWN);
      if (n == 0) return 0;
      int cur = NextItem(h, st, -1, LVNI_FOCUSED);
      int next = cur;
      if (!Report(h) && cur >= 0 && (w == VK_UP || w == VK_DOWN || w == VK_LEFT || w == VK_RIGHT)) {
        Click(h, st, Neighbour(h, st, cur, (UINT)w), GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
        return 0;
      }
      switch (w) {
        case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
        case VK_DOWN: next = cur < 0 ? 0 : cur + 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        case VK_PRIOR: next = (cur < 0 ? 0 : cur) - PerPage(h, st); break;
        case VK_NEXT: next = (cur < 0 ? 0 : cur) + PerPage(h, st); break;
        case VK_RETURN:
          if (cur >= 0) ItemNotify(h, LVN_ITEMACTIVATE, cur, 0, POINT{0, 0});
          NotifyParentCode(h, NM_RETURN);
          return 0;
        case 'A':
          if (GetKeyState(VK_CONTROL) < 0 && !(Style(h) & LVS_SINGLESEL)) SetAllStates(h, st, LVIS_SELECTED, LVIS_SELECTED);
          return 0;
        case VK_SPACE:
          if (cur >= 0 && (st->exStyle & LVS_EX_CHECKBOXES)) {
            UINT img = (ItemState(h, st, cur) & LVIS_STATEIMAGEMASK) >> 12;
            SetState(h, st, cur, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
          }
          return 0;
        default: return 0;
      }
      next = std::clamp(next, 0, n - 1);
      Click(h, st, next, GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      EndEdit(h, st, false);
      if (!Report(h)) {
        RECT rc;
        GetClientRect(h, &rc);
        SIZE c = Cell(h, st);
        bool horz = m == WM_HSCROLL;
        int line = horz ? c.cx : c.cy, page = horz ? rc.right : rc.bottom;
        LONG cur = horz ? st->origin.x : st->origin.y, to = cur;
        switch (LOWORD(w)) {
          case SB_LINEUP: to -= line; break;
          case SB_LINEDOWN: to += line; break;
          case SB_PAGEUP: to -= page; break;
          case SB_PAGEDOWN: to += page; break;
          case SB_TOP: to = 0; break;
          case SB_BOTTOM: to = 0x3FFFFFFF; break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: {
            SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(h, horz ? SB_HORZ : SB_VERT, &si);
            to = si.nTrackPos;
            break;
          }
          default: break;
        }
        ScrollView(h, st, horz ? to - cur : 0, horz ? 0 : to - cur);
        return 0;
      }
      if (m == WM_HSCROLL) return 0;
      int top = st->top;
      switch (LOWORD(w)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= PerPage(h, st); break;
        case SB_PAGEDOWN: top += PerPage(h, st); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
          GetScrollInfo(h, SB_VERT, &si);
          top = si.nTrackPos;
          break;
        }
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = n; break;
        default: break;
      }
      top = std::clamp(top, 0, std::max(0, n - PerPage(h, st)));
      if (top != st->top) {
        st->top = top;
        UpdateScroll(h, st);
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      SendMessageA(h, WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(w) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      SendMessageA(h, WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(w) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      SendMessageA(h, WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(w) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintList(h, dc, st); });
    default: return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass("SysHeader32", HeaderProc);
  RegisterControlClass("SysListView32", ListViewProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
