// "SysListView32": the item model (items, sub-items, states, owner data, label editing);
// the layouts are in listview_report.cpp and listview_icons.cpp, the window procedure in
// listview_proc.cpp.
#include <algorithm>
#include <vector>

#include "ctl_internal.h"
#include "listview_internal.h"

namespace kr::ui::ctl::listview {

// Keeps the items of a list view and carries out what changes them: state bits, insertion,
// deletion, clicks and in-place label editing. In owner-data mode the control holds just a count
// and a state word per item, otherwise the items vector is the model, and LvCount and ItemState
// hide the difference. Selection and focus changes pass through SetState, which tells the parent
// and keeps the focus on one item. BeginEdit and EndEdit share the edit window and the index of
// its item, which DeleteItem must close or shift as items go.
bool OwnerData(HWND h) { return (Style(h) & LVS_OWNERDATA) != 0; }
int LvCount(HWND h, ListViewState* st) { return OwnerData(h) ? st->ownerCount : (int)st->items.size(); }
// The index must be valid. In owner-data mode the state vector grows to the item count on first
// use, and growing can move it, so a returned reference must not be kept across calls that can
// change the items.
UINT& ItemState(HWND h, ListViewState* st, int i) {
  if (OwnerData(h)) {
    if ((int)st->ownerState.size() < st->ownerCount) st->ownerState.resize((size_t)st->ownerCount, 0);
    return st->ownerState[(size_t)i];
  }
  return st->items[(size_t)i].state;
}

// Builds both notifications. The result matters for the one sent before the change, where a
// nonzero answer from the parent refuses it.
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
  // Bits outside the mask keep their old value: with old bits 3, state 0 and mask 2, the result is
  // 1.
  UINT now = (old & ~mask) | (state & mask);
  // A request that changes nothing counts as success and sends no notification.
  if (now == old) return true;
  // The parent may refuse the change here, before anything is stored. Owner-data lists skip the
  // question and hear of the change afterwards.
  if (!OwnerData(h) && StateChanging(h, st, i, now, old, LVIF_STATE, true)) return false;
  // Only one item has the focus, and a single-selection view selects one item.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int k = 0; k < LvCount(h, st); ++k)
      if (k != i && (ItemState(h, st, k) & LVIS_FOCUSED)) SetState(h, st, k, 0, LVIS_FOCUSED);
  // Other items are cleared before this one is written, so the parent hears of the deselection
  // before the new selection. The inner calls just clear bits, so they go no deeper than one
  // level.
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
  // Scrolls as little as possible: with top 0 and 10 rows to a page, item 12 moves the top to 3.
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
  // The result starts as a miss, so the early returns below need to set nothing but the flags.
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
  // With top 5, a header of 20 and rows of 16, a y of 60 gives 5 + 40 / 16 = item 7.
  int i = st->top + (hi->pt.y - hh) / ReportRowHeight(st);
  if (i < 0 || i >= LvCount(h, st)) {
    hi->flags = LVHT_NOWHERE;
    return -1;
  }
  int x = -st->scrollX, total = 0;
  for (auto& c : st->cols) total += c.cx;
  // Right of the last column is a miss unless whole rows are selectable. A view without columns
  // skips this test.
  if (hi->pt.x >= total - st->scrollX && !st->cols.empty()) {
    hi->flags = LVHT_NOWHERE;
    if (!(st->exStyle & LVS_EX_FULLROWSELECT)) return -1;
  }
  // Columns are walked in display order, but k is the column's own index, so the sub-item stays
  // right after columns have been rearranged.
  for (int k : ColumnOrder(st)) {
    if (hi->pt.x >= x && hi->pt.x < x + st->cols[(size_t)k].cx) hi->iSubItem = k;
    x += st->cols[(size_t)k].cx;
  }
  // Without full-row selection a plain hit test accepts column 0 only; callers that want sub-items
  // pass sub.
  if (!sub && hi->iSubItem != 0 && !(st->exStyle & LVS_EX_FULLROWSELECT)) {
    hi->flags = LVHT_NOWHERE;
    return -1;
  }
  hi->flags = (st->exStyle & LVS_EX_CHECKBOXES) && hi->pt.x - (-st->scrollX) < 16 ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
  if (hi->flags == LVHT_ONITEMLABEL && hi->iSubItem == 0 && st->images[LVSIL_SMALL]) {
    RECT icon = ReportIconRect(h, st, i);
    if (hi->pt.x >= icon.left && hi->pt.x < icon.right) hi->flags = LVHT_ONITEMICON;
  }
  hi->iItem = i;
  return i;
}

int InsertItem(HWND h, ListViewState* st, const LVITEMA& in) {
  // An owner-data list stores no items to insert into, and sub-item texts are set through SetItem
  // once the item exists.
  if (OwnerData(h) || in.iSubItem != 0) return -1;
  LvItem it;
  // There is at least one text even without columns, so text[0] can be read without a test, as the
  // sort below does.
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
  // An index past the end appends and a negative one goes to the front. A sorted view ignores this
  // place and finds its own.
  int i = std::clamp(in.iItem, 0, n);
  DWORD style = Style(h);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool asc = (style & LVS_SORTASCENDING) != 0;
    i = 0;
    while (i < n) {
      int c = strcasecmp(st->items[(size_t)i].text[0].c_str(), it.text[0].c_str());
      // Stops at the first item that must follow the new one, so equal texts keep their order of
      // arrival: "b" into a, b, c gives 2 when ascending.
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
  // Applied once the item is in place and announced, so SetState can notify about a valid index
  // and clear the focus or selection elsewhere.
  if (state) SetState(h, st, i, state, in.stateMask);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return i;
}

bool SetItem(HWND h, ListViewState* st, const LVITEMA& in) {
  if (in.iItem < 0 || in.iItem >= LvCount(h, st)) return false;
  // State is the one thing kept here for owner data. Other fields are accepted and ignored.
  if (OwnerData(h)) {
    if (in.mask & LVIF_STATE) SetState(h, st, in.iItem, in.state, in.stateMask);
    return true;
  }
  LvItem& it = st->items[(size_t)in.iItem];
  if (in.iSubItem < 0 || (in.iSubItem > 0 && in.iSubItem >= (int)std::max<size_t>(1, st->cols.size()))) return false;
  if (in.mask & LVIF_TEXT) {
    // The item may have been added when there were fewer columns, so its texts grow as needed.
    if ((int)it.text.size() <= in.iSubItem) it.text.resize((size_t)in.iSubItem + 1);
    if (in.pszText == LPSTR_TEXTCALLBACKA) {
      if (in.iSubItem == 0) it.callbackText = true;
    } else {
      it.text[(size_t)in.iSubItem] = in.pszText ? in.pszText : "";
      if (in.iSubItem == 0) it.callbackText = false;
    }
  }
  // Param, image, indent and state belong to the item as a whole, so they are taken with sub-item
  // 0 only.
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
  // For owner data just the text and the state are filled in; the other fields are left as the
  // caller set them.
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
  // The edit is cancelled while the index still names its item. An edit on a later item shifts
  // down with it.
  if (i == st->editItem) EndEdit(h, st, true);
  else if (st->editItem > i) --st->editItem;
  if (OwnerData(h)) {
    --st->ownerCount;
    // The state vector grows on demand, so it may not reach this item yet.
    if ((int)st->ownerState.size() > i) st->ownerState.erase(st->ownerState.begin() + i);
  } else {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.lParam = st->items[(size_t)i].param;
    // Sent before the item is erased, so the parent can still read it and free what its param
    // refers to.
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
  // All requested bits must be set. With none requested every item matches, and the search simply
  // gives the neighbour. The start item is never tested, so -1 begins at item 0.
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
  // Any alignment other than right or centre goes to the header as left.
  hi.fmt = HDF_STRING | ((c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? HDF_RIGHT
                         : (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER : HDF_LEFT);
  SendMessageA(st->header, insert ? HDM_INSERTITEMA : HDM_SETITEMA, (WPARAM)i, (LPARAM)&hi);
}

void Click(HWND h, ListViewState* st, int i, WPARAM keys) {
  bool single = (Style(h) & LVS_SINGLESEL) != 0;
  if (i < 0) {
    // A click on empty space clears the selection unless Ctrl or Shift is held, which protects a
    // selection being built up.
    if (!(keys & (MK_CONTROL | MK_SHIFT))) SetAllStates(h, st, 0, LVIS_SELECTED);
    return;
  }
  // Shift selects from the mark to the item, clears the rest and leaves the mark alone: with mark
  // 3, item 6 selects 3 to 6 and then item 1 selects 1 to 3.
  if ((keys & MK_SHIFT) && !single && st->selectionMark >= 0) {
    int a = std::min(st->selectionMark, i), b = std::max(st->selectionMark, i);
    for (int k = 0; k < LvCount(h, st); ++k) SetState(h, st, k, (k >= a && k <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
  } else if ((keys & MK_CONTROL) && !single) {
    SetState(h, st, i, ItemState(h, st, i) ^ LVIS_SELECTED, LVIS_SELECTED);
    st->selectionMark = i;
  } else {
    // The clicked item is skipped, so one that is already selected is not deselected and selected
    // again with needless notifications.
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
  // An edit that is still open is committed, not cancelled, before the next one starts.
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
  // A nonzero answer from the parent refuses the edit.
  if (NotifyParent(h, &di.hdr, LVN_BEGINLABELEDITA)) return nullptr;
  // Tested again because the parent's handler may have removed items during the notification.
  if (i >= LvCount(h, st)) return nullptr;
  RECT r = Report(h) ? (st->cols.empty() ? RowRect(h, st, i) : SubRect(h, st, i, 0)) : ItemPart(h, st, i, LVIR_LABEL);
  if (Report(h)) r.left += 2;
  // Keeps at least 60 pixels to type in, however short the label or narrow the column.
  r.right = std::max<LONG>(r.right, r.left + 60);
  if (Mode(h) == LVS_ICON) r.bottom = r.top + RowHeight(st) + 2;
  st->editItem = i;
  st->edit = CreateLabelEdit(h, r, CellText(h, st, i, 0), st->font);
  if (!st->edit) st->editItem = -1;
  return st->edit;
}

bool EndEdit(HWND h, ListViewState* st, bool cancel) {
  // The notification, the focus change and the destruction below can all lead back here. The
  // ending flag makes such an inner call return at once.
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
    // A null text tells the parent that the edit was cancelled.
    di.item.pszText = cancel ? nullptr : typed.data();
    di.item.cchTextMax = cancel ? 0 : (int)typed.size();
    LRESULT accept = NotifyParent(h, &di.hdr, LVN_ENDLABELEDITA);
    // Callback and owner-data texts are the parent's to keep; a stored label takes a yes.
    if (!cancel && accept && !OwnerData(h) && i < LvCount(h, st) && !st->items[(size_t)i].callbackText) {
      st->items[(size_t)i].text[0] = typed.data();
      st->autoColWidth = -1;
    }
  }
  // Asked before the window is destroyed. The list takes the focus back only from its own edit, so
  // a click into another window keeps the focus there.
  bool hadFocus = GetFocus() == edit;
  // Cleared before SetFocus and DestroyWindow, so code that they trigger finds no open edit.
  st->edit = nullptr;
  st->editItem = -1;
  if (hadFocus) SetFocus(h);
  DestroyWindow(edit);
  st->ending = false;
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

}  // namespace kr::ui::ctl::listview
