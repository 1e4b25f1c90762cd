// The "ListBox" class: single, multiple and extended selection, sorting, owner draw, the
// caret item and scrolling.
#include <algorithm>
#include <functional>
#include <vector>

#include "listbox_internal.h"

namespace kr::ui::ctl {
namespace {

// Runs a list control as one window procedure that hands each message to a small handler working
// on the window's ListBoxState. Selection is a flag on each item, while the caret, the anchor and
// the top row are indexes that insertion and deletion must keep valid. Mouse and keyboard input
// that changes the selection goes through ClickSelect, which applies the style's rule, scrolls and
// then notifies. Painting and hit testing both stack item heights down from the top row, so they
// agree on where a row lies. When the state names a combo, owner-draw messages and notifications
// speak for that combo, and the picked callback ends the drop-down.
DWORD LbStyle(HWND h) { return Style(h); }
bool OwnerDraw(HWND h) { return (LbStyle(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS keeps just the caller's value in data and leaves text
// empty. InsertAt, SortedIndex, Find and the text getters branch on this.
bool HasStrings(HWND h) { return !OwnerDraw(h) || (LbStyle(h) & LBS_HASSTRINGS); }
bool MultiSel(HWND h) { return (LbStyle(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
// Signed, so that indexes such as -1 compare correctly with it; against an unsigned size, -1 would
// become a huge number.
int Count(ListBoxState* st) { return (int)st->items.size(); }

// Folds case for ASCII only; bytes from 0x80 up compare by raw value. When one string begins the
// other, the shorter sorts first, so "ab" against "ABC" gives -1.
int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The unsigned casts keep tolower's argument in its legal range and make 0xE9 sort after 'z'
    // whether or not char is signed.
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x < 0x80) x = (unsigned char)tolower(x);
    if (y < 0x80) y = (unsigned char)tolower(y);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

HWND NotifyTarget(HWND h, ListBoxState* st) { return st->combo ? st->combo : GetParent(h); }

// The combo branch comes first and skips the LBS_NOTIFY test, so a combo hears every code whatever
// the list's style. For a plain list the style holds back selection and double-click codes, while
// focus codes pass regardless.
void LbNotify(HWND h, ListBoxState* st, UINT code) {
  if (st->combo) {
    SendMessageA(st->combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), (LPARAM)h);
    return;
  }
  if ((code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL) && !(LbStyle(h) & LBS_NOTIFY)) return;
  NotifyCommand(h, code);
}

// A variable-height list prefers the item's own height. Index -1, or an item whose height is still
// 0, falls back to the shared height. A shared height of 0 means not known yet and is filled from
// the font on first use.
int ItemHeight(HWND h, ListBoxState* st, int i) {
  if ((LbStyle(h) & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < Count(st) && st->items[(size_t)i].height > 0)
    return st->items[(size_t)i].height;
  if (st->itemHeight > 0) return st->itemHeight;
  st->itemHeight = FontHeight(st->font);
  return st->itemHeight;
}

// Asks the owner for a height through WM_MEASUREITEM and stores the answer on the item for a
// variable list, or in the shared height otherwise.
void Measure(HWND h, ListBoxState* st, int i) {
  if (!OwnerDraw(h)) return;
  bool variable = (LbStyle(h) & LBS_OWNERDRAWVARIABLE) != 0;
  // A fixed-height list needs one answer for all its items, so a shared height that is already
  // known stops further questions.
  if (!variable && st->itemHeight > 0) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = st->combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mis.CtlID = (UINT)GetDlgCtrlID(st->combo ? st->combo : h);
  mis.itemID = (UINT)std::max(0, i);
  // Index -1 asks for the shared height, so an owner that leaves the field alone ends up with that
  // default.
  mis.itemHeight = (UINT)ItemHeight(h, st, -1);
  mis.itemData = i >= 0 && i < Count(st) ? st->items[(size_t)i].data : 0;
  HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
  if (target) SendMessageA(target, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
  if (variable && i >= 0 && i < Count(st)) st->items[(size_t)i].height = (int)mis.itemHeight;
  else st->itemHeight = (int)mis.itemHeight;
}

// Positions are relative to the top row, in client coordinates, and rows above it get a negative
// y. With top 3 and rows of 16 pixels, item 5 starts at 32 and item 1 at -32.
RECT ItemRect(HWND h, ListBoxState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int y = 0;
  if (i >= st->top)
    for (int k = st->top; k < i; ++k) y += ItemHeight(h, st, k);
  else
    for (int k = i; k < st->top; ++k) y -= ItemHeight(h, st, k);
  // Items are as wide as the horizontal extent when that is wider, shifted by the scroll.
  return RECT{-st->left, y, std::max<int>(rc.right, st->hExtent) - st->left, y + ItemHeight(h, st, i)};
}

// Counts whole rows from the top row down, so a last row that is partly cut off is left out: 50
// pixels of height with rows of 16 give 3. The result is at least 1, even when a single row is
// taller than the window.
int VisibleCount(HWND h, ListBoxState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  int n = 0, y = 0;
  for (int k = st->top; k < Count(st) && y + ItemHeight(h, st, k) <= rc.bottom; ++k) y += ItemHeight(h, st, k), ++n;
  return std::max(1, n);
}

// How far the list can scroll sideways: the extent past the client width, with WS_HSCROLL.
int MaxLeft(HWND h, ListBoxState* st) {
  if (!(LbStyle(h) & WS_HSCROLL)) return 0;
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(0, st->hExtent - (int)rc.right);
}

void UpdateHorzScroll(HWND h, ListBoxState* st) {
  if (!(LbStyle(h) & WS_HSCROLL)) return;
  // The width or the extent may have changed since the position was set. With an extent of 300 and
  // a position of 100, widening the client from 200 to 250 pulls the position back to 50.
  st->left = std::clamp(st->left, 0, MaxLeft(h, st));
  RECT rc;
  GetClientRect(h, &rc);
  // The range is the extent; a list no wider than its window has nothing to scroll.
  bool scrolls = st->hExtent > rc.right;
  // A scroll bar's range includes its maximum, hence the minus one. With an extent of 300 and a
  // page of 200 the range is 0 to 299, and the furthest position is 299 - 200 + 1 = 100, the same
  // as MaxLeft.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, scrolls ? st->hExtent - 1 : 0,
                scrolls ? (UINT)std::max<LONG>(1, rc.right) : 0, st->left, 0};
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
}

// The horizontal bar is updated first because the test for WS_VSCROLL returns early. The vertical
// bar counts items, not pixels, so its position is simply the top index.
void UpdateScroll(HWND h, ListBoxState* st) {
  UpdateHorzScroll(h, st);
  if (!(LbStyle(h) & WS_VSCROLL)) return;
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(st) - 1), (UINT)VisibleCount(h, st),
                st->top, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Accepts any number and clamps it to a valid index, or to 0 for an empty list. The last item may
// become the top row; callers that want a full last page limit the value themselves.
void SetTop(HWND h, ListBoxState* st, int top) {
  top = std::clamp(top, 0, std::max(0, Count(st) - 1));
  if (top == st->top) return;
  // Must be stored before UpdateScroll, which reads the top row both for the bar's position and
  // for counting the visible rows.
  st->top = top;
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

// Scrolls as little as possible: an item above the window becomes the top row, one below becomes
// the last whole row. With top 0 and 5 visible rows, item 7 moves the top to 3. A negative index
// is ignored.
void EnsureVisible(HWND h, ListBoxState* st, int i) {
  if (i < 0) return;
  if (i < st->top) SetTop(h, st, i);
  else {
    int vis = VisibleCount(h, st);
    if (i >= st->top + vis) SetTop(h, st, i - vis + 1);
  }
}

// Puts an item at the given index, or at the end when the index is negative or past the end, and
// returns where it landed. It does not sort; Lb_AddString works out the sorted place beforehand.
int InsertAt(HWND h, ListBoxState* st, int index, LPARAM l) {
  LbItem it;
  if (HasStrings(h)) it.text = l ? (const char*)l : "";
  else it.data = (ULONG_PTR)l;
  if (index < 0 || index > Count(st)) index = Count(st);
  st->items.insert(st->items.begin() + index, it);
  // The caret and the anchor stay with the items they were on, which have moved down by one. An
  // unset value of -1 is below any index and so stays unset.
  if (st->caret >= index) ++st->caret;
  if (st->anchor >= index) ++st->anchor;
  // The item must already be in the vector, since Measure reads its data and writes its height
  // there. It runs before UpdateScroll, which needs the heights to count visible rows.
  Measure(h, st, index);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return index;
}

// Binary search for the place after the last item that is not greater, so equal items keep their
// order of arrival: adding "b" to a, b, b, c gives 3. It relies on the list being in order
// already, which Lb_InsertString does not enforce.
int SortedIndex(HWND h, ListBoxState* st, LPARAM l) {
  int lo = 0, hi = Count(st);
  std::string s = HasStrings(h) && l ? (const char*)l : "";
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c;
    if (HasStrings(h)) c = CompareNoCase(st->items[(size_t)mid].text, s);
    else {
      COMPAREITEMSTRUCT cis{};
      cis.CtlType = st->combo ? ODT_COMBOBOX : ODT_LISTBOX;
      cis.CtlID = (UINT)GetDlgCtrlID(st->combo ? st->combo : h);
      cis.hwndItem = st->combo ? st->combo : h;
      cis.itemID1 = (UINT)mid;
      cis.itemData1 = st->items[(size_t)mid].data;
      // The new item has no index yet, so the owner gets -1 and has to compare by the data values.
      cis.itemID2 = (UINT)-1;
      cis.itemData2 = (ULONG_PTR)l;
      HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
      // The owner answers with the sign of the existing item against the new one. With no parent
      // to ask, every comparison counts as equal and the item goes to the end.
      c = target ? (int)SendMessageA(target, WM_COMPAREITEM, cis.CtlID, (LPARAM)&cis) : 0;
    }
    if (c <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

int Find(HWND h, ListBoxState* st, int start, LPCSTR what, bool exact) {
  int n = Count(st);
  if (n == 0) return LB_ERR;
  std::string s = what ? what : "";
  // The search begins just after start and wraps, so start itself is tested last. With 5 items and
  // a start of 3 the order is 4, 0, 1, 2, 3. A start of -1, or one out of range, begins at item 0.
  int from = (start < -1 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    const LbItem& it = st->items[(size_t)i];
    if (!HasStrings(h)) {
      if (it.data == (ULONG_PTR)what) return i;
      continue;
    }
    // A prefix search compares as many bytes as were asked for, so a shorter item cannot match and
    // an empty search string matches the first item tried. An exact search for an empty string
    // finds empty items only.
    if (exact ? CompareNoCase(it.text, s) == 0 : CompareNoCase(it.text.substr(0, s.size()), s) == 0) return i;
  }
  return LB_ERR;
}

// Single selection: the one selected item (or none). Returns true when it changed.
bool SelectOnly(HWND h, ListBoxState* st, int i) {
  bool changed = false;
  for (int k = 0; k < Count(st); ++k) {
    bool want = k == i;
    if (st->items[(size_t)k].sel != want) st->items[(size_t)k].sel = want, changed = true;
  }
  // Clearing the selection with -1 leaves the caret where it was, so the keyboard carries on from
  // the same place.
  if (i >= 0) st->caret = i;
  if (changed) InvalidateRect(h, nullptr, TRUE);
  return changed;
}

// A multiple-selection list answers with its caret, selected or not. Otherwise the flags are
// searched, and LB_ERR means that nothing is selected.
int CurSel(HWND h, ListBoxState* st) {
  if (MultiSel(h)) return st->caret;
  for (int k = 0; k < Count(st); ++k)
    if (st->items[(size_t)k].sel) return k;
  return LB_ERR;
}

// Returns a nearest index even on a miss and reports the miss through outside, which is also set
// for the blank space below the last item. An empty list gives index 0 with outside set, so
// callers must test that flag before using the index.
int ItemAt(HWND h, ListBoxState* st, POINT p, bool* outside) {
  RECT rc;
  GetClientRect(h, &rc);
  *outside = !PtInRect(&rc, p);
  int y = 0;
  for (int k = st->top; k < Count(st); ++k) {
    int ih = ItemHeight(h, st, k);
    // A point above the client area has a negative y and therefore lands on the top row.
    if (p.y < y + ih) return k;
    y += ih;
  }
  *outside = true;
  return Count(st) ? Count(st) - 1 : 0;
}

void DrawItem(HWND h, HDC dc, ListBoxState* st, int i) {
  RECT r = ItemRect(h, st, i);
  const LbItem& it = st->items[(size_t)i];
  bool focusHere = st->focus && i == st->caret;
  if (OwnerDraw(h)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = st->combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = (UINT)GetDlgCtrlID(st->combo ? st->combo : h);
    dis.itemID = (UINT)i;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (it.sel ? ODS_SELECTED : 0) | (focusHere ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    dis.hwndItem = st->combo ? st->combo : h;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = it.data;
    HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
    // The owner paints the whole item, including the selection and the focus mark, from the state
    // bits above, so nothing below may run for it.
    if (target) SendMessageA(target, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    return;
  }
  // An unselected row needs no fill, because PaintList has already painted the background.
  if (it.sel) FillSys(dc, r, COLOR_HIGHLIGHT);
  // A combo's list greys with its combo, whose own flag is the one that changes.
  bool enabled = IsWindowEnabled(h) && (!st->combo || IsWindowEnabled(st->combo));
  SetTextColor(dc, GetSysColor(it.sel ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  RECT tr = r;
  tr.left += 2;
  // DT_NOPREFIX shows an ampersand as it is instead of turning it into an underline.
  DrawTextA(dc, it.text.c_str(), (int)it.text.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
            ((LbStyle(h) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
  // Drawn last, so that neither the highlight nor the text covers it.
  if (focusHere) parts::FocusRect(dc, r);
}

void PaintList(HWND h, HDC dc, ListBoxState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  HWND notify = NotifyTarget(h, st);
  HBRUSH bg = nullptr;
  // The reply to this message is the background brush. Zero means that nobody chose one, and the
  // system window colour is used.
  if (notify) bg = (HBRUSH)SendMessageA(notify, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)h);
  FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
  // Selected before the loop, so that an owner drawing its own items also finds the list's font in
  // the device context. The old font goes back at the end because the context belongs to the
  // caller.
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  // Set after the colour message, so a handler that changed the mode cannot make the text paint
  // boxes over the highlight.
  SetBkMode(dc, TRANSPARENT);
  for (int i = st->top; i < Count(st); ++i) {
    RECT r = ItemRect(h, st, i);
    // Rows run downwards, so the first one that starts below the client area ends the painting.
    if (r.top >= rc.bottom) break;
    DrawItem(h, dc, st, i);
  }
  SelectObject(dc, old);
}

// Moves the caret by keyboard or mouse and applies the style's selection rule.
void ClickSelect(HWND h, ListBoxState* st, int i, bool ctrl, bool shift, bool toggle) {
  if (i < 0 || i >= Count(st) || (LbStyle(h) & LBS_NOSEL)) return;
  bool changed = false;
  DWORD style = LbStyle(h);
  // Tested first, so this style wins when both multiple and extended selection are set. Without
  // toggle just the caret moves.
  if (style & LBS_MULTIPLESEL) {
    if (toggle) {
      st->items[(size_t)i].sel = !st->items[(size_t)i].sel;
      changed = true;
    }
    st->caret = i;
  } else if (style & LBS_EXTENDEDSEL) {
    // Shift selects from the anchor to the item and leaves the anchor alone, so the next Shift
    // click pivots on the same place: with anchor 2, item 5 selects 2 to 5 and then item 1 selects
    // 1 to 2. With Ctrl as well, items outside the range keep their selection.
    if (shift && st->anchor >= 0) {
      int a = std::min(st->anchor, i), b = std::max(st->anchor, i);
      for (int k = 0; k < Count(st); ++k) {
        bool want = (k >= a && k <= b) || (ctrl && st->items[(size_t)k].sel);
        if (st->items[(size_t)k].sel != want) st->items[(size_t)k].sel = want, changed = true;
      }
    } else if (ctrl) {
      st->items[(size_t)i].sel = !st->items[(size_t)i].sel;
      st->anchor = i;
      changed = true;
    } else {
      changed = SelectOnly(h, st, i);
      st->anchor = i;
    }
    st->caret = i;
  } else {
    changed = SelectOnly(h, st, i);
  }
  EnsureVisible(h, st, i);
  InvalidateRect(h, nullptr, TRUE);
  // Sent last, when flags, caret and scroll position are settled, since the handler may read or
  // change the list at once. A move of the caret alone sends nothing.
  if (changed) LbNotify(h, st, LBN_SELCHANGE);
}

// The signed cast turns a WPARAM of -1 into a rejected index. Messages in which -1 means every
// item have to test for it before calling this.
bool Valid(ListBoxState* st, WPARAM i) { return (INT_PTR)i >= 0 && (INT_PTR)i < Count(st); }

LRESULT Lb_OnCreate(HWND h, ListBoxState* st) {
  // A fixed-height list is measured here, before it has any items. A variable one is measured item
  // by item in InsertAt.
  if (OwnerDraw(h) && !(LbStyle(h) & LBS_OWNERDRAWVARIABLE)) Measure(h, st, -1);
  return 0;
}

LRESULT Lb_AddString(HWND h, ListBoxState* st, LPARAM item) {
  return InsertAt(h, st, (LbStyle(h) & LBS_SORT) ? SortedIndex(h, st, item) : Count(st), item);
}

LRESULT Lb_InsertString(HWND h, ListBoxState* st, WPARAM at, LPARAM item) {
  // An index equal to the count is allowed and appends, as does -1, which passes this test and is
  // handled by InsertAt. LBS_SORT plays no part here.
  if ((INT_PTR)at > Count(st)) return LB_ERR;
  return InsertAt(h, st, (int)(INT_PTR)at, item);
}

// An owner-drawn item's owner hears of it going, to free what its data points at.
LRESULT Lb_DeleteString(HWND h, ListBoxState* st, WPARAM w) {
  if (!Valid(st, w)) return LB_ERR;
  int i = (int)w;
  if (OwnerDraw(h)) {
    // A combo box's list speaks for the combo box: its parent reflects to the combo box.
    HWND item = st->combo ? st->combo : h;
    DELETEITEMSTRUCT dis{};
    dis.CtlType = st->combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = (UINT)GetDlgCtrlID(item);
    dis.itemID = (UINT)i;
    dis.hwndItem = item;
    dis.itemData = st->items[(size_t)i].data;
    HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
    // Sent while the item is still in the list, so the index and the data in the message still
    // match it.
    if (target) SendMessageA(target, WM_DELETEITEM, dis.CtlID, (LPARAM)&dis);
  }
  st->items.erase(st->items.begin() + i);
  // Later indexes move down by one, so deleting item 2 takes a caret on 4 to 3. A caret or anchor
  // on the deleted item itself becomes unset.
  if (st->caret == i) st->caret = -1;
  else if (st->caret > i) --st->caret;
  if (st->anchor >= i) st->anchor = st->anchor == i ? -1 : st->anchor - 1;
  // Deleting at the tail can leave the top row past the end, where ItemRect would read heights
  // that no longer exist.
  if (st->top >= Count(st)) st->top = std::max(0, Count(st) - 1);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return Count(st);
}

LRESULT Lb_ResetContent(HWND h, ListBoxState* st) {
  st->items.clear();
  // These indexes must go along with the items, or they would point into an empty vector. The
  // shared height stays, as it does not depend on the items.
  st->caret = st->anchor = -1;
  st->top = 0;
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// -1 (or an index past the end) clears the selection and still answers LB_ERR.
LRESULT Lb_SetCurSel(HWND h, ListBoxState* st, WPARAM w) {
  if (MultiSel(h)) return LB_ERR;
  if ((INT_PTR)w == -1 || !Valid(st, w)) {
    SelectOnly(h, st, -1);
    return LB_ERR;
  }
  // Selecting by message sends no LBN_SELCHANGE; that notification comes from ClickSelect alone.
  SelectOnly(h, st, (int)w);
  EnsureVisible(h, st, (int)w);
  return (LRESULT)w;
}

// Item -1 is every item.
LRESULT Lb_SetSel(HWND h, ListBoxState* st, bool sel, int i) {
  if (!MultiSel(h)) return LB_ERR;
  if (i == -1) {
    for (auto& it : st->items) it.sel = sel;
  } else if (i >= 0 && i < Count(st)) {
    // Naming one item also moves the caret to it, while the form for every item leaves the caret
    // alone.
    st->items[(size_t)i].sel = sel;
    st->caret = i;
  } else return LB_ERR;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Lb_GetSelCount(HWND h, ListBoxState* st) {
  if (!MultiSel(h)) return LB_ERR;
  return (LRESULT)std::count_if(st->items.begin(), st->items.end(), [](const LbItem& i) { return i.sel; });
}

LRESULT Lb_GetSelItems(HWND h, ListBoxState* st, int cap, int* out) {
  if (!MultiSel(h)) return LB_ERR;
  int got = 0;
  // Indexes come out in ascending order and stop at the caller's capacity. A null buffer gives 0.
  for (int k = 0; k < Count(st) && got < cap && out; ++k)
    if (st->items[(size_t)k].sel) out[got++] = k;
  return got;
}

// LB_SELITEMRANGE packs the range in lParam with the state in wParam; LB_SELITEMRANGEEX
// deselects when its range runs backwards.
LRESULT Lb_SelItemRange(HWND h, ListBoxState* st, UINT m, WPARAM w, LPARAM l) {
  if (!MultiSel(h)) return LB_ERR;
  int a, b;
  bool sel = true;
  // The ends are 16-bit halves, so this form reaches item 65535 at most. A range that runs
  // backwards here changes nothing, because the loop below never starts.
  if (m == LB_SELITEMRANGE) a = LOWORD(l), b = HIWORD(l), sel = w != 0;
  else {
    // A range given as 5, 2 becomes 2 to 5 and deselects; 2, 5 selects the same items.
    a = (int)(INT_PTR)w, b = (int)(INT_PTR)l;
    if (a > b) std::swap(a, b), sel = false;
  }
  // Both ends are included and clipped to the list, so a range past the end is not an error.
  for (int k = std::max(0, a); k <= b && k < Count(st); ++k) st->items[(size_t)k].sel = sel;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// Without strings an item's text is its data.
LRESULT Lb_GetText(HWND h, ListBoxState* st, WPARAM w, LPARAM l) {
  if (!Valid(st, w)) return LB_ERR;
  if (!HasStrings(h)) {
    if (l) memcpy((void*)l, &st->items[(size_t)w].data, sizeof(ULONG_PTR));
    return sizeof(ULONG_PTR);
  }
  if (l) {
    const std::string& s = st->items[(size_t)w].text;
    // Writes the terminator too, although the returned length leaves it out. The caller's buffer
    // must hold the length from LB_GETTEXTLEN plus one byte.
    memcpy((void*)l, s.c_str(), s.size() + 1);
  }
  return (LRESULT)st->items[(size_t)w].text.size();
}

LRESULT Lb_GetTextLen(HWND h, ListBoxState* st, WPARAM w) {
  if (!Valid(st, w)) return LB_ERR;
  return HasStrings(h) ? (LRESULT)st->items[(size_t)w].text.size() : (LRESULT)sizeof(ULONG_PTR);
}

LRESULT Lb_SelectString(HWND h, ListBoxState* st, int start, LPCSTR what) {
  int i = Find(h, st, start, what, false);
  if (i == LB_ERR) return LB_ERR;
  // A multiple-selection list adds the match to what is selected, while a single-selection list
  // replaces its selection.
  if (MultiSel(h)) st->items[(size_t)i].sel = true, st->caret = i;
  else SelectOnly(h, st, i);
  EnsureVisible(h, st, i);
  InvalidateRect(h, nullptr, TRUE);
  return i;
}

// Item -1 is every item.
LRESULT Lb_SetItemData(ListBoxState* st, WPARAM w, ULONG_PTR data) {
  // Has to come before Valid, which rejects -1.
  if ((INT_PTR)w == -1) {
    for (auto& it : st->items) it.data = data;
    return 0;
  }
  if (!Valid(st, w)) return LB_ERR;
  st->items[(size_t)w].data = data;
  return 0;
}

LRESULT Lb_SetTopIndex(HWND h, ListBoxState* st, WPARAM w) {
  // An empty list accepts any index, and SetTop then clamps it to 0.
  if (Count(st) && !Valid(st, w)) return LB_ERR;
  SetTop(h, st, (int)w);
  return 0;
}

// An empty list still answers for item 0.
LRESULT Lb_GetItemRect(HWND h, ListBoxState* st, WPARAM w, RECT* out) {
  if (!out || (!Valid(st, w) && !((INT_PTR)w == 0 && Count(st) == 0))) return LB_ERR;
  *out = ItemRect(h, st, (int)w);
  return 1;
}

// A variable-height list keeps a height per item; others one for all.
LRESULT Lb_SetItemHeight(HWND h, ListBoxState* st, WPARAM w, LPARAM l) {
  // Heights from 1 to 255 are accepted. Zero is refused because ItemHeight reads it as not known
  // yet.
  if (LOWORD(l) == 0 || LOWORD(l) > 255) return LB_ERR;
  if ((LbStyle(h) & LBS_OWNERDRAWVARIABLE) && Valid(st, w)) st->items[(size_t)w].height = LOWORD(l);
  else st->itemHeight = LOWORD(l);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Lb_SetCaretIndex(HWND h, ListBoxState* st, WPARAM w) {
  if (!Valid(st, w)) return LB_ERR;
  st->caret = (int)w;
  EnsureVisible(h, st, st->caret);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Lb_SetAnchorIndex(ListBoxState* st, WPARAM w) {
  if (!Valid(st, w)) return LB_ERR;
  st->anchor = (int)w;
  return 0;
}

LRESULT Lb_ItemFromPoint(HWND h, ListBoxState* st, POINT p) {
  bool outside = false;
  int i = ItemAt(h, st, p, &outside);
  // The low word holds the index and the high word the miss flag, so a point below a last item 3
  // gives 0x00010003.
  return MAKELONG(i, outside ? 1 : 0);
}

LRESULT Lb_InitStorage(ListBoxState* st, WPARAM more) {
  int n = Count(st);
  // Reserves room without adding items. With 10 items and 50 more asked for, the answer is 60.
  st->items.reserve(st->items.size() + more);
  return (LRESULT)(n + (int)more);
}

// An owner-drawn list keeps the heights its owner measured.
LRESULT Lb_OnSetFont(HWND h, ListBoxState* st, HFONT font, bool redraw) {
  st->font = font;
  // Zero makes ItemHeight measure the new font the next time it is asked.
  if (!OwnerDraw(h)) st->itemHeight = 0;
  if (redraw) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Lb_OnSetFocus(HWND h, ListBoxState* st) {
  st->focus = true;
  // Focus arriving without a caret puts it on the selected item, or on item 0 when nothing is
  // selected, so there is a row to carry the focus mark.
  if (st->caret < 0 && Count(st)) st->caret = std::max(0, CurSel(h, st));
  InvalidateRect(h, nullptr, TRUE);
  LbNotify(h, st, LBN_SETFOCUS);
  return 0;
}

LRESULT Lb_OnKillFocus(HWND h, ListBoxState* st) {
  st->focus = false;
  InvalidateRect(h, nullptr, TRUE);
  LbNotify(h, st, LBN_KILLFOCUS);
  return 0;
}

// A combo's list leaves the focus where it is.
LRESULT Lb_OnButtonDown(HWND h, ListBoxState* st, WPARAM keys, POINT p) {
  if (!st->combo) SetFocus(h);
  if (st->picked) {
    // A dropped list has the mouse: a press outside it closes it, one on its scroll bar
    // works the bar.
    RECT client, wr;
    GetClientRect(h, &client);
    GetWindowRect(h, &wr);
    POINT sp = p;
    ClientToScreen(h, &sp);
    // With the mouse captured, presses anywhere on the screen arrive here, so the point may lie
    // outside the client area. The window rectangle also covers the scroll bar, which is how the
    // two cases are told apart.
    if (!PtInRect(&client, p)) {
      if (PtInRect(&wr, sp)) {
        // Working the bar can take the capture away from the list. The flag keeps
        // WM_CAPTURECHANGED from treating that as a reason to close.
        st->barClick = true;
        LRESULT hit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(sp.x, sp.y));
        SendMessageA(h, WM_NCLBUTTONDOWN, (WPARAM)hit, MAKELPARAM(sp.x, sp.y));
        st->barClick = false;
        // The bar's handling may have ended with the capture released, and a list that is still
        // open needs it back to notice a press outside.
        if (IsWindowVisible(h) && GetCapture() != h) SetCapture(h);
      } else {
        st->picked(false);
      }
      return 0;
    }
  }
  bool outside = false;
  int i = ItemAt(h, st, p, &outside);
  // A press on the blank space below the last item changes nothing and leaves a dropped list open.
  if (Count(st) == 0 || outside) return 0;
  ClickSelect(h, st, i, (keys & MK_CONTROL) != 0, (keys & MK_SHIFT) != 0, true);
  st->tracking = true;
  SetCapture(h);
  return 0;
}

// Dragging with the button held moves a single selection along.
LRESULT Lb_OnMouseMove(HWND h, ListBoxState* st, POINT p) {
  // A dropped list follows the pointer, as a menu does.
  bool hover = st->picked && GetCapture() == h;
  if ((st->tracking || hover) && !MultiSel(h)) {
    bool outside = false;
    int i = ItemAt(h, st, p, &outside);
    // Acting just when the item changes keeps small movements within one row from repeating the
    // work.
    if (!outside && i != CurSel(h, st)) {
      // Set around this one call, so code that runs on the notification can tell following the
      // pointer from a choice made with the button held.
      st->hovering = !st->tracking;
      ClickSelect(h, st, i, false, false, false);
      st->hovering = false;
    }
  }
  return 0;
}

LRESULT Lb_OnButtonUp(HWND h, ListBoxState* st) {
  // A release counts when the press was on an item of this list; any other release leaves a
  // dropped list open.
  if (st->tracking) {
    st->tracking = false;
    // A combo's list lets go of the mouse as it closes.
    if (st->picked) st->picked(true);
    else if (GetCapture() == h) ReleaseCapture();
  }
  return 0;
}

// A multiple-selection list moves only its caret; Space toggles the item under it.
LRESULT Lb_OnKeyDown(HWND h, ListBoxState* st, WPARAM vk) {
  int n = Count(st);
  if (n == 0) return 0;
  int cur = st->caret < 0 ? 0 : st->caret, next = cur;
  switch (vk) {
    case VK_UP: case VK_LEFT: next = cur - 1; break;
    case VK_DOWN: case VK_RIGHT: next = cur + 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    // Paging keeps one row in common between pages: with 5 visible rows, Page Down from item 2
    // goes to item 6.
    case VK_PRIOR: next = cur - VisibleCount(h, st) + 1; break;
    case VK_NEXT: next = cur + VisibleCount(h, st) - 1; break;
    case VK_SPACE:
      if (LbStyle(h) & LBS_MULTIPLESEL) ClickSelect(h, st, cur, false, false, true);
      return 0;
    case VK_RETURN:
      if (st->picked) st->picked(true);
      return 0;
    case VK_ESCAPE:
      if (st->picked) st->picked(false);
      return 0;
    default: return 0;
  }
  next = std::clamp(next, 0, n - 1);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (LbStyle(h) & LBS_MULTIPLESEL) {
    st->caret = next;
    EnsureVisible(h, st, next);
    InvalidateRect(h, nullptr, TRUE);
  } else if (next != cur || CurSel(h, st) != next) {
    // Also runs when the caret cannot move but its item is not selected yet, so Up on item 0 with
    // nothing selected selects that item.
    ClickSelect(h, st, next, false, shift, false);
  }
  return 0;
}

// A typed character selects the next item it begins.
LRESULT Lb_OnChar(HWND h, ListBoxState* st, WPARAM ch) {
  // Enter, Escape and Backspace also arrive as characters below 0x20 and must not start a search.
  if (ch < 0x20 || !HasStrings(h)) return 0;
  char prefix[2] = {(char)ch, 0};
  // Starting after the caret makes repeated presses of one letter step through the items that
  // begin with it, wrapping at the end.
  int i = Find(h, st, st->caret, prefix, false);
  if (i != LB_ERR) ClickSelect(h, st, i, false, false, false);
  return 0;
}

LRESULT Lb_OnVScroll(HWND h, ListBoxState* st, WPARAM w) {
  int n = Count(st);
  int top = st->top;
  switch (LOWORD(w)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= VisibleCount(h, st); break;
    case SB_PAGEDOWN: top += VisibleCount(h, st); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = HIWORD(w); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = n; break;
    default: break;
  }
  // The upper limit keeps the last page full: with 20 items and 5 visible the top stops at 15.
  // SetTop takes care of values below 0.
  SetTop(h, st, std::min(top, std::max(0, n - VisibleCount(h, st))));
  return 0;
}

// A line sideways is an average character of the list's font.
int AverageCharWidth(HWND h, ListBoxState* st) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The old font goes back before the context is released, so the list's font is not left selected
  // in it.
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmAveCharWidth;
}

LRESULT Lb_OnHScroll(HWND h, ListBoxState* st, WPARAM w) {
  RECT rc;
  GetClientRect(h, &rc);
  // At least one pixel, so that a line step moves the list whatever the font reports.
  int line = std::max(1, AverageCharWidth(h, st));
  int left = st->left;
  switch (LOWORD(w)) {
    case SB_LINELEFT: left -= line; break;
    case SB_LINERIGHT: left += line; break;
    case SB_PAGELEFT: left -= std::max<int>(1, rc.right); break;
    case SB_PAGERIGHT: left += std::max<int>(1, rc.right); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: left = HIWORD(w); break;
    case SB_LEFT: left = 0; break;
    case SB_RIGHT: left = MaxLeft(h, st); break;
    default: return 0;
  }
  left = std::clamp(left, 0, MaxLeft(h, st));
  if (left == st->left) return 0;
  st->left = left;
  UpdateHorzScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Lb_SetHorizontalExtent(HWND h, ListBoxState* st, WPARAM w) {
  // A negative extent becomes 0, which leaves nothing to scroll. UpdateHorzScroll then pulls the
  // position back inside the new extent.
  st->hExtent = std::max(0, (int)w);
  UpdateHorzScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// Three lines a notch.
LRESULT Lb_OnMouseWheel(HWND h, ListBoxState* st, WPARAM w) {
  // A positive delta means the wheel turned away from the user and moves the list up: 120 takes 3
  // off the top row, 240 takes 6.
  SetTop(h, st, std::min(st->top - GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA * 3, std::max(0, Count(st) - VisibleCount(h, st))));
  return 0;
}

// These macros keep the sign, so a captured mouse left of or above the window gives negative
// coordinates instead of values near 65535.
POINT At(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ListBoxState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_CREATE: return Lb_OnCreate(h, st);
    case LB_ADDSTRING: return Lb_AddString(h, st, l);
    case LB_INSERTSTRING: return Lb_InsertString(h, st, w, l);
    case LB_DELETESTRING: return Lb_DeleteString(h, st, w);
    case LB_RESETCONTENT: return Lb_ResetContent(h, st);
    case LB_GETCOUNT: return Count(st);
    case LB_SETCURSEL: return Lb_SetCurSel(h, st, w);
    case LB_GETCURSEL: return CurSel(h, st);
    case LB_SETSEL: return Lb_SetSel(h, st, w != 0, (int)(INT_PTR)l);
    case LB_GETSEL: return Valid(st, w) ? (st->items[(size_t)w].sel ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: return Lb_GetSelCount(h, st);
    case LB_GETSELITEMS: return Lb_GetSelItems(h, st, (int)w, (int*)l);
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: return Lb_SelItemRange(h, st, m, w, l);
    case LB_GETTEXT: return Lb_GetText(h, st, w, l);
    case LB_GETTEXTLEN: return Lb_GetTextLen(h, st, w);
    case LB_FINDSTRING: return Find(h, st, (int)(INT_PTR)w, (LPCSTR)l, false);
    case LB_FINDSTRINGEXACT: return Find(h, st, (int)(INT_PTR)w, (LPCSTR)l, true);
    case LB_SELECTSTRING: return Lb_SelectString(h, st, (int)(INT_PTR)w, (LPCSTR)l);
    case LB_GETITEMDATA: return Valid(st, w) ? (LRESULT)st->items[(size_t)w].data : LB_ERR;
    case LB_SETITEMDATA: return Lb_SetItemData(st, w, (ULONG_PTR)l);
    case LB_GETTOPINDEX: return st->top;
    case LB_SETTOPINDEX: return Lb_SetTopIndex(h, st, w);
    case LB_GETITEMRECT: return Lb_GetItemRect(h, st, w, (RECT*)l);
    case LB_GETITEMHEIGHT: return ItemHeight(h, st, (int)(INT_PTR)w);
    case LB_SETITEMHEIGHT: return Lb_SetItemHeight(h, st, w, l);
    case LB_GETCARETINDEX: return st->caret;
    case LB_SETCARETINDEX: return Lb_SetCaretIndex(h, st, w);
    case LB_GETANCHORINDEX: return st->anchor;
    case LB_SETANCHORINDEX: return Lb_SetAnchorIndex(st, w);
    case LB_ITEMFROMPOINT: return Lb_ItemFromPoint(h, st, At(l));
    case LB_SETHORIZONTALEXTENT: return Lb_SetHorizontalExtent(h, st, w);
    case LB_GETHORIZONTALEXTENT: return st->hExtent;
    case LB_INITSTORAGE: return Lb_InitStorage(st, w);
    case LB_SETTABSTOPS: return TRUE;
    case LB_SETCOLUMNWIDTH: return 0;
    case LB_DIR:
    case LB_ADDFILE:
    case LB_SETCOUNT: return LB_ERR;
    case WM_SETFONT: return Lb_OnSetFont(h, st, (HFONT)w, l != 0);
    case WM_SETFOCUS: return Lb_OnSetFocus(h, st);
    case WM_KILLFOCUS: return Lb_OnKillFocus(h, st);
    case WM_LBUTTONDOWN: return Lb_OnButtonDown(h, st, w, At(l));
    case WM_MOUSEMOVE: return Lb_OnMouseMove(h, st, At(l));
    case WM_LBUTTONUP: return Lb_OnButtonUp(h, st);
    case WM_CAPTURECHANGED:
      // Any change of capture ends a drag, even when no button release reached this window.
      st->tracking = false;
      // Losing the mouse to another window closes a dropped list.
      if (st->picked && !st->barClick && (HWND)l != h && IsWindowVisible(h)) st->picked(false);
      return 0;
    case WM_LBUTTONDBLCLK: LbNotify(h, st, LBN_DBLCLK); return 0;
    case WM_KEYDOWN: return Lb_OnKeyDown(h, st, w);
    case WM_CHAR: return Lb_OnChar(h, st, w);
    case WM_VSCROLL: return Lb_OnVScroll(h, st, w);
    case WM_HSCROLL: return Lb_OnHScroll(h, st, w);
    case WM_MOUSEWHEEL: return Lb_OnMouseWheel(h, st, w);
    case WM_SIZE: UpdateScroll(h, st); return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    // Answers that the background is done, because PaintList fills the whole client area itself;
    // erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintList(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font, .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

void UpdateListScroll(HWND list) {
  if (auto* st = State<ListBoxState>(list)) UpdateScroll(list, st);
}

}  // namespace kr::ui::ctl
