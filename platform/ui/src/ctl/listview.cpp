// "SysListView32": the item model (items, sub-items, states, owner data, sorting, label
// editing) and the window procedure; the layouts are in listview_report.cpp and
// listview_icons.cpp.
#include <algorithm>
#include <numeric>
#include <vector>

#include "ctl_internal.h"
#include "listview_internal.h"

namespace kr::ui::ctl::listview {

bool OwnerData(HWND h) { return (Style(h) & LVS_OWNERDATA) != 0; }
int LvCount(HWND h, ListViewState* st) { return OwnerData(h) ? st->ownerCount : (int)st->items.size(); }
UINT& ItemState(HWND h, ListViewState* st, int i) {
  if (OwnerData(h)) {
    if ((int)st->ownerState.size() < st->ownerCount) st->ownerState.resize((size_t)st->ownerCount, 0);
    return st->ownerState[(size_t)i];
  }
  return st->items[(size_t)i].state;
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
  auto* st = ControlState<ListViewState>(h, m);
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
    default: return SharedMessage(h, m, w, l, {.focus = &st->focus, .tell = Shared::Tell::Notify, .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl::listview
