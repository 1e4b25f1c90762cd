// "SysListView32": the window procedure and its message handlers.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "ctl_internal.h"
#include "listview_internal.h"
#include "win/header_order.h"

namespace kr::ui::ctl::listview {
namespace {

// The cast to int comes first, so a WPARAM of -1 turns negative and is refused rather than
// compared as a huge index.
bool ValidItem(HWND h, ListViewState* st, WPARAM i) { return (int)i >= 0 && (int)i < LvCount(h, st); }

// The header lets its items be dragged while the list asks for it.
void SyncHeaderDrag(ListViewState* st) {
  // Extended styles can be set before the header exists; they stay in exStyle, and Lv_OnCreate
  // calls this again once the header is there.
  if (!st->header) return;
  LONG style = GetWindowLongA(st->header, GWL_STYLE);
  LONG want = (st->exStyle & LVS_EX_HEADERDRAGDROP) ? (style | HDS_DRAGDROP) : (style & ~HDS_DRAGDROP);
  if (want != style) SetWindowLongA(st->header, GWL_STYLE, want);
}

// The header keeps the order, so both messages go to it with their count and array unchanged. Only
// an accepted new order repaints the list.
LRESULT Lv_ColumnOrder(HWND h, ListViewState* st, UINT m, WPARAM n, LPARAM order) {
  if (!st->header) return FALSE;
  LRESULT ok = SendMessageA(st->header, m == LVM_GETCOLUMNORDERARRAY ? HDM_GETORDERARRAY : HDM_SETORDERARRAY, n, order);
  if (ok && m == LVM_SETCOLUMNORDERARRAY) InvalidateRect(h, nullptr, TRUE);
  return ok;
}

LRESULT Lv_OnCreate(HWND h, ListViewState* st) {
  // The size given here is provisional, as LayoutHeader runs next. The header must exist before
  // SyncHeaderDrag, which does nothing without one.
  st->header = CreateWindowExA(0, "SysHeader32", "", WS_CHILD | HDS_BUTTONS | HDS_HORZ, 0, 0, 100, 20, h,
                               (HMENU)0, nullptr, nullptr);
  SyncHeaderDrag(st);
  LayoutHeader(h, st);
  MeasureOwnerRows(h, st);
  return 0;
}

LRESULT Lv_OnSize(HWND h, ListViewState* st) {
  LayoutHeader(h, st);
  UpdateScroll(h, st);
  return 0;
}

// Another view starts again from the top left, with its own scroll bars.
LRESULT Lv_OnStyleChanged(HWND h, ListViewState* st, WPARAM which, const STYLESTRUCT* ss) {
  // The exclusive or leaves the bits that changed, so the view goes back to its start only when
  // the view type is among them; other style changes keep the scroll position.
  if (which == (WPARAM)GWL_STYLE && ss && ((ss->styleOld ^ ss->styleNew) & LVS_TYPEMASK)) {
    st->origin = POINT{0, 0};
    ShowScrollBar(h, SB_BOTH, FALSE);
  }
  LayoutHeader(h, st);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// A header click is a column click; a header width is the column's.
LRESULT Lv_OnNotify(HWND h, ListViewState* st, WPARAM w, NMHDR* hdr) {
  // A notice from any other child window ends here with 0 and is not passed on.
  if (!hdr || hdr->hwndFrom != st->header) return 0;
  auto* nh = (NMHEADERA*)hdr;
  if (hdr->code == HDN_ITEMCLICKA && !(Style(h) & LVS_NOSORTHEADER)) {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = nh->iItem;
    NotifyParent(h, &nm.hdr, LVN_COLUMNCLICK);
  } else if ((hdr->code == HDN_ITEMCHANGEDA || hdr->code == HDN_TRACKA) && nh->pitem &&
             (nh->pitem->mask & HDI_WIDTH) && nh->iItem >= 0 && nh->iItem < (int)st->cols.size()) {
    // Widths are taken during the drag as well as after it, so the report follows the divider
    // while it moves. Nothing is sent back to the header, which has the width already.
    st->cols[(size_t)nh->iItem].cx = nh->pitem->cxy;
    InvalidateRect(h, nullptr, TRUE);
  } else if (hdr->code == HDN_ITEMCHANGEDA && nh->pitem && (nh->pitem->mask & HDI_ORDER)) {
    InvalidateRect(h, nullptr, TRUE);
  }
  // The header's notifications reach the list view's parent too.
  HWND parent = GetParent(h);
  // The parent's answer becomes the header's answer; without a parent it is 0.
  return parent ? SendMessageA(parent, WM_NOTIFY, w, (LPARAM)hdr) : 0;
}

// Items whose texts reach past the new column move their sub-items along.
LRESULT Lv_InsertColumn(HWND h, ListViewState* st, WPARAM at, const LVCOLUMNA* c) {
  if (!c) return -1;
  // A field the mask leaves out keeps the default from LvColumn: left-aligned, 100 wide, no title.
  LvColumn col;
  if (c->mask & LVCF_FMT) col.fmt = c->fmt;
  if (c->mask & LVCF_WIDTH) col.cx = c->cx;
  if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
  // Without LVCF_SUBITEM the column takes the number of columns before this insertion as its
  // sub-item.
  col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : (int)st->cols.size();
  // An index past the end appends and a negative one inserts at the front. The caller gets back
  // the index really used.
  int i = std::clamp((int)(INT_PTR)at, 0, (int)st->cols.size());
  st->cols.insert(st->cols.begin() + i, col);
  // An insertion at 0 leaves the texts alone, so each item keeps its label. At 1, the texts a, b
  // become a, empty, b; an item with too few texts to reach the new column needs no change.
  for (auto& it : st->items)
    if (i > 0 && (int)it.text.size() > i) it.text.insert(it.text.begin() + i, std::string());
  ColumnToHeader(st, i, col, true);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return i;
}

LRESULT Lv_GetColumn(ListViewState* st, WPARAM w, LVCOLUMNA* c) {
  int i = (int)(INT_PTR)w;
  if (!c || i < 0 || i >= (int)st->cols.size()) return FALSE;
  // Only the fields named in the mask are written; the rest of the caller's structure stays as it
  // was.
  const LvColumn& col = st->cols[(size_t)i];
  if (c->mask & LVCF_FMT) c->fmt = col.fmt;
  if (c->mask & LVCF_WIDTH) c->cx = col.cx;
  if (c->mask & LVCF_TEXT) CopyOut(col.text, c->pszText, c->cchTextMax);
  if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
  if (c->mask & LVCF_ORDER) c->iOrder = i;
  return TRUE;
}

LRESULT Lv_SetColumn(HWND h, ListViewState* st, WPARAM w, const LVCOLUMNA* c) {
  int i = (int)(INT_PTR)w;
  if (!c || i < 0 || i >= (int)st->cols.size()) return FALSE;
  LvColumn& col = st->cols[(size_t)i];
  if (c->mask & LVCF_FMT) col.fmt = c->fmt;
  if (c->mask & LVCF_WIDTH) col.cx = c->cx;
  // LVCF_TEXT with a null pointer clears the title.
  if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
  ColumnToHeader(st, i, col, false);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT Lv_DeleteColumn(HWND h, ListViewState* st, WPARAM w) {
  int i = (int)(INT_PTR)w;
  if (i < 0 || i >= (int)st->cols.size()) return FALSE;
  st->cols.erase(st->cols.begin() + i);
  // The text goes with its column, so a, b, c becomes a, c when column 1 is deleted. Text 0 is the
  // item's label and stays even when column 0 goes.
  for (auto& it : st->items)
    if ((int)it.text.size() > i && i > 0) it.text.erase(it.text.begin() + i);
  // The header item is removed under the same index, which keeps cols and the header's items in
  // step.
  if (st->header) SendMessageA(st->header, HDM_DELETEITEM, (WPARAM)i, 0);
  UpdateScroll(h, st);
  LayoutHeader(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT Lv_GetColumnWidth(HWND h, ListViewState* st, WPARAM w) {
  // In the list view the index is ignored, because all its columns share one width; elsewhere an
  // index out of range gives 0.
  if (ListMode(h)) return CellWidth(h, st);
  return (int)w >= 0 && (int)w < (int)st->cols.size() ? st->cols[(size_t)w].cx : 0;
}

// The list view has one width for all its columns; the auto sizes measure the cells (and
// the header's text).
LRESULT Lv_SetColumnWidth(HWND h, ListViewState* st, WPARAM w, LPARAM l) {
  int i = (int)(INT_PTR)w;
  if (ListMode(h)) {
    if (i != 0) return FALSE;
    // The minimum of 1 keeps Cell's width usable as a divisor, and also above the 0 that means no
    // width was set.
    st->listColWidth = std::max(1, (int)(short)LOWORD(l));
    UpdateScroll(h, st);
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  if (i < 0 || i >= (int)st->cols.size()) return FALSE;
  // The width is read as a signed 16-bit number, because the two auto-size codes are negative.
  int cx = (int)(short)LOWORD(l);
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
    int n = LvCount(h, st);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
    // With a title 60 wide and cells up to 48, LVSCW_AUTOSIZE_USEHEADER gives 72 and plain
    // LVSCW_AUTOSIZE gives 60, both with 12 pixels of padding. A plain auto size of a list without
    // items gives 0.
    int best = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(dc, st->cols[(size_t)i].text) + 12 : 0;
    for (int k = 0; k < n; ++k) best = std::max(best, TextWidth(dc, CellText(h, st, k, i)) + 12);
    SelectObject(dc, old);
    DeleteDC(dc);
    cx = best;
  }
  st->cols[(size_t)i].cx = cx;
  ColumnToHeader(st, i, st->cols[(size_t)i], false);
  UpdateScroll(h, st);
  LayoutHeader(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT Lv_SetItemText(HWND h, ListViewState* st, WPARAM item, const LVITEMA* in) {
  if (!in) return FALSE;
  // Works on a copy because the item index comes from wParam, and only the text may change
  // whatever mask the caller left in the structure.
  LVITEMA it = *in;
  it.iItem = (int)(INT_PTR)item;
  it.mask = LVIF_TEXT;
  return SetItem(h, st, it);
}

LRESULT Lv_GetItemText(HWND h, ListViewState* st, WPARAM item, LVITEMA* it) {
  if (!it || !ValidItem(h, st, item)) return 0;
  return CopyOut(CellText(h, st, (int)item, it->iSubItem), it->pszText, it->cchTextMax);
}

// The parent may answer LVN_DELETEALLITEMS to be spared one LVN_DELETEITEM an item.
LRESULT Lv_DeleteAllItems(HWND h, ListViewState* st) {
  // An open label edit is cancelled first, while its item still exists.
  EndEdit(h, st, true);
  if (!OwnerData(h)) {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    bool quiet = NotifyParent(h, &nm.hdr, LVN_DELETEALLITEMS) != 0;
    if (!quiet)
      for (auto& it : st->items) {
        // Each notice names item 0, as if the items went one by one from the front, so lParam is
        // what tells them apart. The items are cleared only after the loop, which still reads
        // their parameters.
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

// An owner-data list takes the count as its size; others only reserve room.
LRESULT Lv_SetItemCount(HWND h, ListViewState* st, WPARAM count) {
  if (OwnerData(h)) {
    st->ownerCount = std::max(0, (int)count);
    // Items that remain keep their state when the count changes; new ones start with none.
    st->ownerState.resize((size_t)st->ownerCount, 0);
    UpdateScroll(h, st);
    InvalidateRect(h, nullptr, TRUE);
  } else st->items.reserve(count);
  return TRUE;
}

// Item -1 is every item; selecting one makes it the selection mark.
LRESULT Lv_SetItemState(HWND h, ListViewState* st, WPARAM w, const LVITEMA* it) {
  if (!it) return FALSE;
  // Setting every item's state leaves the selection mark where it is.
  if ((INT_PTR)w == -1) {
    SetAllStates(h, st, it->state, it->stateMask);
    return TRUE;
  }
  if (!ValidItem(h, st, w)) return FALSE;
  // The mark moves before SetState runs, whatever that returns.
  if ((it->stateMask & LVIS_SELECTED) && (it->state & LVIS_SELECTED)) st->selectionMark = (int)w;
  return SetState(h, st, (int)w, it->state, it->stateMask);
}

LRESULT Lv_GetItemState(HWND h, ListViewState* st, WPARAM w, UINT mask) {
  return ValidItem(h, st, w) ? (LRESULT)(ItemState(h, st, (int)w) & mask) : 0;
}

LRESULT Lv_GetSelectedCount(HWND h, ListViewState* st) {
  int c = 0, n = LvCount(h, st);
  // Nothing keeps a running count, so each call walks the whole list.
  for (int k = 0; k < n; ++k) c += (ItemState(h, st, k) & LVIS_SELECTED) ? 1 : 0;
  return c;
}

// The report view scrolls by whole rows.
LRESULT Lv_Scroll(HWND h, ListViewState* st, int dx, int dy) {
  if (!Report(h)) {
    ScrollView(h, st, dx, dy);
    return TRUE;
  }
  // dy is in pixels and is cut to whole rows toward zero: with 17-pixel rows, 40 scrolls two rows
  // and 10 scrolls none.
  st->top = std::clamp(st->top + dy / ReportRowHeight(st), 0, std::max(0, LvCount(h, st) - 1));
  st->scrollX = std::max(0, st->scrollX + dx);
  LayoutHeader(h, st);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// LVM_SORTITEMS compares the items' parameters, LVM_SORTITEMSEX their indexes; the
// selection mark stays on its item.
LRESULT Lv_SortItems(HWND h, ListViewState* st, UINT m, LPARAM data, PFNLVCOMPARE fn) {
  if (!fn || OwnerData(h)) return FALSE;
  std::vector<size_t> idx(st->items.size());
  std::iota(idx.begin(), idx.end(), 0);
  // The comparison and the final move both read this copy, so parameters and indexes keep their
  // old meaning while items is overwritten.
  std::vector<LvItem> copy = st->items;
  // idx ends up holding, for each new place, the item's old index. The sort is stable, so items
  // the callback calls equal keep their order.
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    LPARAM x = m == LVM_SORTITEMS ? copy[a].param : (LPARAM)a;
    LPARAM y = m == LVM_SORTITEMS ? copy[b].param : (LPARAM)b;
    return fn(x, y, data) < 0;
  });
  int mark = st->selectionMark;
  for (size_t k = 0; k < idx.size(); ++k) {
    st->items[k] = copy[idx[k]];
    // If idx comes out as 2, 0, 1 and the mark was on item 0, the mark moves to 1, where that item
    // now is.
    if ((int)idx[k] == mark) st->selectionMark = (int)k;
  }
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// A zero mask changes every style.
LRESULT Lv_SetExtendedStyle(HWND h, ListViewState* st, WPARAM w, LPARAM l) {
  DWORD old = st->exStyle;
  DWORD mask = w ? (DWORD)w : 0xFFFFFFFF;
  // Bits outside the mask survive: with style 0x21, mask 0x20 and value 0, the result is 0x01.
  st->exStyle = (st->exStyle & ~mask) | ((DWORD)l & mask);
  if ((old ^ st->exStyle) & LVS_EX_FLATSB) SetFlatScrollBars(h, (st->exStyle & LVS_EX_FLATSB) != 0);
  SyncHeaderDrag(st);
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

LRESULT Lv_SetImageList(ListViewState* st, WPARAM which, HIMAGELIST images) {
  if (which > 2) return 0;
  // The previous list is handed back and not destroyed here, so it remains the caller's to deal
  // with.
  HIMAGELIST old = st->images[which];
  st->images[which] = images;
  return (LRESULT)old;
}

// The part asked for is in the rectangle's left.
LRESULT Lv_GetItemRect(HWND h, ListViewState* st, WPARAM w, RECT* r) {
  if (!r || !ValidItem(h, st, w)) return FALSE;
  // The rectangle carries both the question and the answer, so the part must be read before
  // anything is written to it.
  int code = r->left;
  if (!Report(h)) {
    *r = ItemPart(h, st, (int)w, code);
    return TRUE;
  }
  RECT row = RowRect(h, st, (int)w);
  // Label and icon belong to the first column's cell, while other parts mean the whole row.
  // Without columns there is no cell to ask for, and the row stands in.
  if (code == LVIR_LABEL || code == LVIR_ICON) row = st->cols.empty() ? row : SubRect(h, st, (int)w, 0);
  RECT icon = ReportIconRect(h, st, (int)w);
  if (code == LVIR_ICON) row = icon;
  // The label begins where the small image ends.
  if (code == LVIR_LABEL && st->images[LVSIL_SMALL]) row.left = icon.right;
  *r = row;
  return TRUE;
}

// The sub-item is in the rectangle's top, the part in its left.
LRESULT Lv_GetSubItemRect(HWND h, ListViewState* st, WPARAM w, RECT* r) {
  if (!r || !ValidItem(h, st, w)) return FALSE;
  int sub = r->top;
  // Sub-item 0 is accepted even when the list has no columns. Below, its bounds are the whole row,
  // while its other parts give only the first cell.
  if (sub < 0 || sub >= std::max<int>(1, (int)st->cols.size())) return FALSE;
  *r = sub == 0 && r->left == LVIR_BOUNDS ? RowRect(h, st, (int)w) : SubRect(h, st, (int)w, sub);
  return TRUE;
}

LRESULT Lv_GetTopIndex(HWND h, ListViewState* st) {
  // Columns scrolled past times items in a column: an origin of 156 with 78-pixel columns of 10
  // gives item 20. The item count caps the result.
  if (ListMode(h)) return std::min(LvCount(h, st), (int)(st->origin.x / Cell(h, st).cx) * PerLine(h, st, true));
  return Report(h) ? st->top : 0;
}

LRESULT Lv_Arrange(HWND h, ListViewState* st, UINT code) {
  if (Mode(h) != LVS_ICON && Mode(h) != LVS_SMALLICON) return FALSE;
  // An owner-data list stores no positions, so it answers TRUE and nothing moves.
  if (!OwnerData(h)) Arrange(h, st, code);
  return TRUE;
}

LRESULT Lv_GetItemPosition(HWND h, ListViewState* st, WPARAM w, POINT* p) {
  if (!p || !ValidItem(h, st, w)) return FALSE;
  // The report view answers with the row's corner. The other views answer in view coordinates,
  // which don't change as the view scrolls.
  if (Report(h)) {
    RECT r = RowRect(h, st, (int)w);
    *p = POINT{r.left, r.top};
  } else {
    *p = ViewPos(h, st, (int)w);
  }
  return TRUE;
}

// Only the icon views place items; LVM_SETITEMPOSITION packs the point, the 32-bit form
// points at one.
LRESULT Lv_SetItemPosition(HWND h, ListViewState* st, UINT m, WPARAM w, LPARAM l) {
  if (!ValidItem(h, st, w) || OwnerData(h)) return FALSE;
  if (Mode(h) != LVS_ICON && Mode(h) != LVS_SMALLICON) return FALSE;
  POINT p;
  // The casts to short keep negative coordinates negative when they come packed in lParam.
  if (m == LVM_SETITEMPOSITION) p = POINT{(short)LOWORD(l), (short)HIWORD(l)};
  else if (l) p = *(const POINT*)l;
  else return FALSE;
  LvItem& it = st->items[(size_t)w];
  it.pos = p;
  it.placed = true;
  // With LVS_AUTOARRANGE the position just stored is replaced at once: Arrange puts every item
  // back in the slot of its index.
  if (Style(h) & LVS_AUTOARRANGE) Arrange(h, st, LVA_DEFAULT);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// wParam asks for the small-icon spacing.
LRESULT Lv_GetItemSpacing(HWND h, ListViewState* st, bool small) {
  SIZE c;
  // The caller chooses the view by wParam, so the sizes are worked out here without regard to the
  // current one. Both formulas must stay the same as those in Cell.
  if (small) c = SIZE{CellWidth(h, st), ListRowHeight(st)};
  else {
    SIZE ic = ImageSize(st, LVSIL_NORMAL, 32);
    c = SIZE{std::max(kIconSpacingX, (int)ic.cx + 8), ic.cy + 6 + 2 * RowHeight(st)};
  }
  return MAKELONG(c.cx, c.cy);
}

// Item -1 ends an edit in progress.
LRESULT Lv_EditLabel(HWND h, ListViewState* st, WPARAM item) {
  if ((INT_PTR)item == -1) {
    // The flag means cancel.
    EndEdit(h, st, true);
    return 0;
  }
  return (LRESULT)BeginEdit(h, st, (int)(INT_PTR)item);
}

LRESULT Lv_OnTimer(HWND h, ListViewState* st, WPARAM id, LPARAM l) {
  if (id != kEditTimer) return DefWindowProcA(h, WM_TIMER, id, l);
  // A window timer repeats until it is killed, and this one should fire once for each click.
  KillTimer(h, kEditTimer);
  // The item edited is the one focused when the timer fires, which need not be the one clicked.
  // LVS_EDITLABELS is tested again because the style can change during the wait.
  int f = NextItem(h, st, -1, LVNI_FOCUSED);
  if (f >= 0 && (Style(h) & LVS_EDITLABELS)) BeginEdit(h, st, f);
  return 0;
}

LRESULT Lv_OnDestroy(HWND h, ListViewState* st) {
  // A click may have left the edit timer pending, and the edit window's handle must not be used
  // once the control is going away.
  KillTimer(h, kEditTimer);
  st->edit = nullptr;
  st->editItem = -1;
  return 0;
}

// The report view has no origin.
LRESULT Lv_GetOrigin(HWND h, ListViewState* st, POINT* out) {
  if (!out || Report(h)) return FALSE;
  *out = st->origin;
  return TRUE;
}

// slot refers to one of the colour fields in the control's state, so one handler serves
// background, text and text background.
LRESULT Lv_SetColor(HWND h, COLORREF& slot, COLORREF c) {
  slot = c;
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT Lv_SetSelectionMark(ListViewState* st, int mark) {
  int old = st->selectionMark;
  st->selectionMark = mark;
  return old;
}

LRESULT Lv_GetStringWidth(ListViewState* st, LPCSTR s) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  int wdt = s ? TextWidth(dc, s) : 0;
  SelectObject(dc, old);
  DeleteDC(dc);
  return wdt;
}

// The search starts after item start and may wrap to the top; labels match without case.
LRESULT Lv_FindItem(HWND h, ListViewState* st, WPARAM w, const LVFINDINFOA* fi) {
  int n = LvCount(h, st);
  if (!fi || n == 0) return -1;
  int start = (int)(INT_PTR)w;
  for (int k = 0; k < n; ++k) {
    // A start of -1 begins at item 0. With LVFI_WRAP, 5 items and a start of 3, the order is 4, 0,
    // 1, 2, 3, so the start item is tried last; without it the search ends after 4.
    int i = start + 1 + k;
    if (i >= n) {
      if (!(fi->flags & LVFI_WRAP)) break;
      i -= n;
    }
    // A search by parameter ignores any text given as well, and it finds nothing in an owner-data
    // list, which stores no parameters.
    if (fi->flags & LVFI_PARAM) {
      if (!OwnerData(h) && st->items[(size_t)i].param == fi->lParam) return i;
    } else if (fi->psz) {
      std::string t = CellText(h, st, i, 0);
      size_t len = strlen(fi->psz);
      // A partial search compares only as many characters as were given, so "ab" finds "Abc" but
      // not "cab".
      bool match = (fi->flags & LVFI_PARTIAL) ? strncasecmp(t.c_str(), fi->psz, len) == 0
                                              : strcasecmp(t.c_str(), fi->psz) == 0;
      if (match) return i;
    }
  }
  return -1;
}

// Rows are measured in the font, and the header takes it too.
LRESULT Lv_OnSetFont(HWND h, ListViewState* st, WPARAM w, LPARAM l) {
  st->font = (HFONT)w;
  st->itemHeight = 0;
  // The cached label width needs no reset here, because ListViewProc has already dropped it for
  // WM_SETFONT.
  if (st->header) SendMessageA(st->header, WM_SETFONT, w, l);
  LayoutHeader(h, st);
  if (l) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

void ToggleCheck(HWND h, ListViewState* st, int i) {
  // The state image index sits above the low 12 bits of the state. Index 2 goes to 1, and anything
  // else, an item with no state image included, goes to 2: 0x2000 becomes 0x1000 and back.
  UINT img = (ItemState(h, st, i) & LVIS_STATEIMAGEMASK) >> 12;
  SetState(h, st, i, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// A right press keeps a selection it lands in; a left press captures the mouse until the
// release reports the click.
LRESULT Lv_OnButtonDown(HWND h, ListViewState* st, UINT m, WPARAM keys, POINT pt) {
  // Read before SetFocus, because the click that brings the focus to the list must not also start
  // a label edit.
  bool hadFocus = GetFocus() == h;
  SetFocus(h);
  LVHITTESTINFO hi{};
  hi.pt = pt;
  int i = HitTest(h, st, &hi, false);
  // A second click on the focused item's label edits it, once no double click follows.
  KillTimer(h, kEditTimer);
  // The item must be focused and selected already, so this has to be tested before Click changes
  // the state. Otherwise the first click on an item would start the timer too.
  if (m == WM_LBUTTONDOWN && hadFocus && i >= 0 && hi.flags == LVHT_ONITEMLABEL && !(keys & (MK_SHIFT | MK_CONTROL)) &&
      (Style(h) & LVS_EDITLABELS) && (ItemState(h, st, i) & (LVIS_FOCUSED | LVIS_SELECTED)) == (LVIS_FOCUSED | LVIS_SELECTED))
    SetTimer(h, kEditTimer, GetDoubleClickTime(), nullptr);
  if (m == WM_LBUTTONDOWN && i >= 0 && hi.flags == LVHT_ONITEMSTATEICON) ToggleCheck(h, st, i);
  // With two-click activation a plain press on an item already selected activates it.
  const bool activate = m == WM_LBUTTONDOWN && i >= 0 && (st->exStyle & LVS_EX_TWOCLICKACTIVATE) &&
                        !(keys & (MK_SHIFT | MK_CONTROL)) && (ItemState(h, st, i) & LVIS_SELECTED);
  // A left press always goes to Click. A right press does so only on an unselected item or on
  // none, so a menu can act on the whole selection.
  if (m == WM_LBUTTONDOWN || i < 0 || !(ItemState(h, st, i) & LVIS_SELECTED)) Click(h, st, i, keys);
  LVHITTESTINFO sub{};
  sub.pt = hi.pt;
  HitTest(h, st, &sub, true);
  // activate was decided before Click ran, so the press that first selects an item doesn't
  // activate it as well.
  if (activate) ItemNotify(h, LVN_ITEMACTIVATE, i, sub.iSubItem, hi.pt);
  if (m == WM_RBUTTONDOWN) ItemNotify(h, NM_RCLICK, i, sub.iSubItem, hi.pt);
  else {
    // The release reports this item, whatever lies under the mouse by then.
    st->clickItem = i;
    SetCapture(h);
  }
  return 0;
}

// With LVS_EX_UNDERLINEHOT an item that one or two clicks activate is underlined while the
// mouse is over it; leaving the control ends that.
void Lv_TrackHot(HWND h, ListViewState* st, bool over, POINT pt) {
  int hot = -1;
  if (over && (st->exStyle & LVS_EX_UNDERLINEHOT) &&
      (st->exStyle & (LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE))) {
    LVHITTESTINFO hi{};
    hi.pt = pt;
    hot = HitTest(h, st, &hi, false);
    if (!(hi.flags & LVHT_ONITEM)) hot = -1;
  }
  // While the mouse stays on one item each move costs only a hit test, not a repaint.
  if (hot == st->hotItem) return;
  st->hotItem = hot;
  InvalidateRect(h, nullptr, FALSE);
  if (hot >= 0) {
    // A leave request is used up when its message arrives, so it is made again each time an item
    // becomes hot.
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, h, 0};
    TrackMouseEvent(&t);
  }
}

LRESULT Lv_OnButtonUp(HWND h, ListViewState* st, POINT pt) {
  if (GetCapture() == h) ReleaseCapture();
  LVHITTESTINFO sub{};
  sub.pt = pt;
  HitTest(h, st, &sub, true);
  // The item is the one pressed, while the sub-item and the point come from the release.
  ItemNotify(h, NM_CLICK, st->clickItem, sub.iSubItem, sub.pt);
  st->clickItem = -1;
  return 0;
}

LRESULT Lv_OnDoubleClick(HWND h, ListViewState* st, POINT pt) {
  // Stops the label edit that the first click of the pair may have scheduled.
  KillTimer(h, kEditTimer);
  LVHITTESTINFO sub{};
  sub.pt = pt;
  int i = HitTest(h, st, &sub, true);
  ItemNotify(h, NM_DBLCLK, i, sub.iSubItem, sub.pt);
  // Activation follows the double-click notice, and only on an item; the notice itself is sent for
  // empty space too, with item -1.
  if (i >= 0) ItemNotify(h, LVN_ITEMACTIVATE, i, sub.iSubItem, sub.pt);
  return 0;
}

// The parent hears of every key first. The icon views move by the layout's neighbours, the
// report and list views by rows.
LRESULT Lv_OnKeyDown(HWND h, ListViewState* st, WPARAM vk) {
  NMLVKEYDOWN kd{};
  kd.wVKey = (WORD)vk;
  NotifyParent(h, &kd.hdr, LVN_KEYDOWN);
  // Counted after the notice, since the parent may add or delete items while it handles the key.
  int n = LvCount(h, st);
  if (n == 0) return 0;
  int cur = NextItem(h, st, -1, LVNI_FOCUSED);
  int next = cur;
  if (!Report(h) && cur >= 0 && (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT)) {
    // The keyboard takes the same path as a mouse press, with Shift passed on as if it were held
    // during a click.
    Click(h, st, Neighbour(h, st, cur, (UINT)vk), GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
    return 0;
  }
  switch (vk) {
    // With no focused item, up and down both begin at item 0, and the page keys count from there.
    case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: next = cur < 0 ? 0 : cur + 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    case VK_PRIOR: next = (cur < 0 ? 0 : cur) - PerPage(h, st); break;
    case VK_NEXT: next = (cur < 0 ? 0 : cur) + PerPage(h, st); break;
    case VK_RETURN:
      if (cur >= 0) ItemNotify(h, LVN_ITEMACTIVATE, cur, 0, POINT{0, 0});
      // The parent hears of Enter even when no item has the focus to be activated.
      NotifyParentCode(h, NM_RETURN);
      return 0;
    case 'A':
      if (GetKeyState(VK_CONTROL) < 0 && !(Style(h) & LVS_SINGLESEL)) SetAllStates(h, st, LVIS_SELECTED, LVIS_SELECTED);
      return 0;
    case VK_SPACE:
      if (cur >= 0 && (st->exStyle & LVS_EX_CHECKBOXES)) ToggleCheck(h, st, cur);
      return 0;
    default: return 0;
  }
  // The steps above can run off either end, such as -1 going up from item 0. The list isn't empty
  // here, so the range is valid.
  next = std::clamp(next, 0, n - 1);
  Click(h, st, next, GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
  return 0;
}

int TrackPos(HWND h, int bar) {
  // Scroll messages carry only 16 bits of the thumb's position; asking the scroll bar gives all
  // 32, which long lists need.
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(h, bar, &si);
  return si.nTrackPos;
}

// The icon and list views scroll by pixels, a cell a line.
void ScrollIcons(HWND h, ListViewState* st, bool horz, WPARAM w) {
  RECT rc;
  GetClientRect(h, &rc);
  SIZE c = Cell(h, st);
  int line = horz ? c.cx : c.cy, page = horz ? rc.right : rc.bottom;
  LONG cur = horz ? st->origin.x : st->origin.y, to = cur;
  // The horizontal codes have the same values as the vertical ones, so one switch serves both
  // bars.
  switch (LOWORD(w)) {
    case SB_LINEUP: to -= line; break;
    case SB_LINEDOWN: to += line; break;
    case SB_PAGEUP: to -= page; break;
    case SB_PAGEDOWN: to += page; break;
    case SB_TOP: to = 0; break;
    // A position beyond the end will do, because ModeScrollInfo brings it back to the last page.
    // It is well below the 32-bit limit, which leaves room for the rounding ScrollView adds.
    case SB_BOTTOM: to = 0x3FFFFFFF; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = TrackPos(h, horz ? SB_HORZ : SB_VERT); break;
    default: break;
  }
  // ScrollView takes a step rather than a position. In the list view a vertical step becomes one
  // column sideways.
  ScrollView(h, st, horz ? to - cur : 0, horz ? 0 : to - cur);
}

// The report view scrolls by rows, and sideways by pixels when its columns are wider than it.
LRESULT Lv_OnScroll(HWND h, ListViewState* st, UINT m, WPARAM w) {
  // An open edit is ended, not cancelled, before its item moves away beneath it.
  EndEdit(h, st, false);
  if (!Report(h)) {
    ScrollIcons(h, st, m == WM_HSCROLL, w);
    return 0;
  }
  if (m == WM_HSCROLL) {
    RECT rc;
    GetClientRect(h, &rc);
    int x = st->scrollX;
    switch (LOWORD(w)) {
      case SB_LINELEFT: x -= 20; break;
      case SB_LINERIGHT: x += 20; break;
      case SB_PAGELEFT: x -= rc.right; break;
      case SB_PAGERIGHT: x += rc.right; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: x = TrackPos(h, SB_HORZ); break;
      case SB_LEFT: x = 0; break;
      case SB_RIGHT: x = 0x3FFFFFFF; break;
      default: break;
    }
    // With columns 700 wide in a client of 500 the limit is 200; when the columns fit it is 0,
    // which also brings back a view left scrolled.
    x = std::clamp(x, 0, std::max(0, ReportWidth(st) - (int)rc.right));
    if (x != st->scrollX) {
      st->scrollX = x;
      LayoutHeader(h, st);
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
    }
    return 0;
  }
  int n = LvCount(h, st);
  int top = st->top;
  switch (LOWORD(w)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= PerPage(h, st); break;
    case SB_PAGEDOWN: top += PerPage(h, st); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = TrackPos(h, SB_VERT); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = n; break;
    default: break;
  }
  // The last page stays full: 50 rows at 12 a page stop at row 38, and a list shorter than a page
  // stays at 0. SB_BOTTOM relies on this to bring its n down.
  top = std::clamp(top, 0, std::max(0, n - PerPage(h, st)));
  if (top != st->top) {
    st->top = top;
    UpdateScroll(h, st);
    InvalidateRect(h, nullptr, TRUE);
  }
  return 0;
}

// Three lines a notch.
LRESULT Lv_OnMouseWheel(HWND h, WPARAM w) {
  // Only the direction counts, not the size of the turn. Going through WM_VSCROLL gives each view
  // its own line step, so in the list view a notch turns up to three columns.
  WPARAM code = GET_WHEEL_DELTA_WPARAM(w) > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (int k = 0; k < 3; ++k) SendMessageA(h, WM_VSCROLL, code, 0);
  return 0;
}

// Labels that may change the widest one.
bool ChangesLabels(UINT m) {
  // A new message that can alter a label, the font or the item count must be added here, or
  // CellWidth goes on using the old width.
  return m == LVM_INSERTITEMA || m == LVM_SETITEMA || m == LVM_SETITEMTEXTA || m == LVM_DELETEITEM ||
         m == LVM_DELETEALLITEMS || m == WM_SETFONT || m == LVM_SETIMAGELIST || m == LVM_SETITEMCOUNT;
}

// The coordinates are signed: while the mouse is captured it can be left of or above the client.
POINT At(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace

LRESULT CALLBACK ListViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ListViewState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  // This comes before the switch because the handlers return straight out of it, and any layout
  // they start must measure anew.
  if (ChangesLabels(m)) st->autoColWidth = -1;
  if (m == WM_MOUSEMOVE) Lv_TrackHot(h, st, true, At(l));  // and on to the default handling
  switch (m) {
    case WM_CREATE: return Lv_OnCreate(h, st);
    case WM_SIZE: return Lv_OnSize(h, st);
    case WM_STYLECHANGED: return Lv_OnStyleChanged(h, st, w, (const STYLESTRUCT*)l);
    case WM_NOTIFY: return Lv_OnNotify(h, st, w, (NMHDR*)l);
    case LVM_INSERTCOLUMNA: return Lv_InsertColumn(h, st, w, (const LVCOLUMNA*)l);
    case LVM_SETCOLUMNA: return Lv_SetColumn(h, st, w, (const LVCOLUMNA*)l);
    case LVM_GETCOLUMNA: return Lv_GetColumn(st, w, (LVCOLUMNA*)l);
    case LVM_DELETECOLUMN: return Lv_DeleteColumn(h, st, w);
    case LVM_GETCOLUMNWIDTH: return Lv_GetColumnWidth(h, st, w);
    case LVM_SETCOLUMNWIDTH: return Lv_SetColumnWidth(h, st, w, l);
    case LVM_GETHEADER: return (LRESULT)st->header;
    case LVM_GETCOLUMNORDERARRAY:
    case LVM_SETCOLUMNORDERARRAY: return Lv_ColumnOrder(h, st, m, w, l);
    case LVM_INSERTITEMA: return l ? InsertItem(h, st, *(LVITEMA*)l) : -1;
    // The test for null comes first, so an empty lParam answers FALSE without being dereferenced.
    case LVM_SETITEMA: return l && SetItem(h, st, *(LVITEMA*)l);
    case LVM_GETITEMA: return l && GetItem(h, st, *(LVITEMA*)l);
    case LVM_SETITEMTEXTA: return Lv_SetItemText(h, st, w, (const LVITEMA*)l);
    case LVM_GETITEMTEXTA: return Lv_GetItemText(h, st, w, (LVITEMA*)l);
    case LVM_DELETEITEM: return DeleteItem(h, st, (int)(INT_PTR)w);
    case LVM_DELETEALLITEMS: return Lv_DeleteAllItems(h, st);
    case LVM_GETITEMCOUNT: return LvCount(h, st);
    case LVM_SETITEMCOUNT: return Lv_SetItemCount(h, st, w);
    case LVM_GETNEXTITEM: return NextItem(h, st, (int)(INT_PTR)w, (UINT)l);
    case LVM_SETITEMSTATE: return Lv_SetItemState(h, st, w, (const LVITEMA*)l);
    case LVM_GETITEMSTATE: return Lv_GetItemState(h, st, w, (UINT)l);
    case LVM_GETSELECTEDCOUNT: return Lv_GetSelectedCount(h, st);
    case LVM_ENSUREVISIBLE: Ensure(h, st, (int)(INT_PTR)w); return TRUE;
    case LVM_SCROLL: return Lv_Scroll(h, st, (int)w, (int)l);
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: return Lv_SortItems(h, st, m, (LPARAM)w, (PFNLVCOMPARE)l);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return Lv_SetExtendedStyle(h, st, w, l);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return st->exStyle;
    case LVM_SETIMAGELIST: return Lv_SetImageList(st, w, (HIMAGELIST)l);
    case LVM_GETIMAGELIST: return w <= 2 ? (LRESULT)st->images[w] : 0;
    case LVM_HITTEST: return l ? HitTest(h, st, (LVHITTESTINFO*)l, false) : -1;
    case LVM_SUBITEMHITTEST: return l ? HitTest(h, st, (LVHITTESTINFO*)l, true) : -1;
    case LVM_GETITEMRECT: return Lv_GetItemRect(h, st, w, (RECT*)l);
    case LVM_GETSUBITEMRECT: return Lv_GetSubItemRect(h, st, w, (RECT*)l);
    case LVM_GETTOPINDEX: return Lv_GetTopIndex(h, st);
    case LVM_ARRANGE: return Lv_Arrange(h, st, (UINT)w);
    case LVM_GETITEMPOSITION: return Lv_GetItemPosition(h, st, w, (POINT*)l);
    case LVM_SETITEMPOSITION:
    case LVM_SETITEMPOSITION32: return Lv_SetItemPosition(h, st, m, w, l);
    case LVM_GETITEMSPACING: return Lv_GetItemSpacing(h, st, w != 0);
    case LVM_EDITLABELA: return Lv_EditLabel(h, st, w);
    case LVM_GETEDITCONTROL: return (LRESULT)st->edit;
    case LVM_CANCELEDITLABEL: EndEdit(h, st, true); return 0;
    // Here wParam says whether to cancel the edit, unlike LVM_CANCELEDITLABEL above, which always
    // cancels.
    case kEndLabelEdit: EndEdit(h, st, w != 0); return 0;
    case WM_TIMER: return Lv_OnTimer(h, st, w, l);
    case WM_DESTROY: return Lv_OnDestroy(h, st);
    case LVM_GETORIGIN: return Lv_GetOrigin(h, st, (POINT*)l);
    case LVM_GETCOUNTPERPAGE: return PerPage(h, st);
    case LVM_SETBKCOLOR: return Lv_SetColor(h, st->bk, (COLORREF)l);
    case LVM_GETBKCOLOR: return st->bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : st->bk;
    case LVM_SETTEXTCOLOR: return Lv_SetColor(h, st->text, (COLORREF)l);
    case LVM_GETTEXTCOLOR: return st->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : st->text;
    case LVM_SETTEXTBKCOLOR: return Lv_SetColor(h, st->textBk, (COLORREF)l);
    case LVM_GETTEXTBKCOLOR: return st->textBk;
    case LVM_GETSELECTIONMARK: return st->selectionMark;
    case LVM_SETSELECTIONMARK: return Lv_SetSelectionMark(st, (int)l);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETSTRINGWIDTHA: return Lv_GetStringWidth(st, (LPCSTR)l);
    case LVM_FINDITEMA: return Lv_FindItem(h, st, w, (const LVFINDINFOA*)l);
    // Handled here rather than left to SharedMessage, because the header and the row height must
    // follow the font.
    case WM_SETFONT: return Lv_OnSetFont(h, st, w, l);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return Lv_OnButtonDown(h, st, m, w, At(l));
    case WM_LBUTTONUP: return Lv_OnButtonUp(h, st, At(l));
    case LVM_GETHOTITEM: return st->hotItem;
    case WM_MOUSELEAVE: Lv_TrackHot(h, st, false, {}); return 0;
    case WM_LBUTTONDBLCLK: return Lv_OnDoubleClick(h, st, At(l));
    case WM_KEYDOWN: return Lv_OnKeyDown(h, st, w);
    case WM_HSCROLL:
    case WM_VSCROLL: return Lv_OnScroll(h, st, m, w);
    case WM_MOUSEWHEEL: return Lv_OnMouseWheel(h, w);
    // Painting fills the whole client through ListPaint, so a separate erase would only add
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintList(h, dc, st); });
    case WM_WINDOWPOSCHANGED:
      // The owner is asked for its row height again here, and the message then falls through so
      // that the shared handling still gets it.
      MeasureOwnerRows(h, st);
      [[fallthrough]];
    default:
      // The font and focus fields go by address, which ties the shared handling to this control's
      // own state. WM_MOUSEMOVE arrives here too, after Lv_TrackHot has seen it.
      return SharedMessage(h, m, w, l,
                           {.font = &st->font, .focus = &st->focus, .tell = Shared::Tell::Notify,
                            .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl::listview
