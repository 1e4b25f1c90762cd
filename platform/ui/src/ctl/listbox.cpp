// The "ListBox" and "ComboBox" classes. A combo box keeps its items in a list box of its
// own: a child for the simple style, a pop-up shown by CB_SHOWDROPDOWN (or a click, F4,
// Alt+Down) for the drop-down styles, and an "Edit" child unless it is a drop-down list.
#include <algorithm>
#include <functional>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

struct LbItem {
  std::string text;
  ULONG_PTR data = 0;
  bool sel = false;
  int height = 0;
};

struct ListBoxState {
  std::vector<LbItem> items;
  int caret = -1;   // focus item
  int anchor = -1;  // extended selection anchor
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;
  int hExtent = 0;
  // A combo box's list: notifications go to the combo, and a click ends the drop-down.
  HWND combo = nullptr;
  std::function<void(bool ok)> picked;
};

DWORD LbStyle(HWND h) { return Style(h); }
bool OwnerDraw(HWND h) { return (LbStyle(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool HasStrings(HWND h) { return !OwnerDraw(h) || (LbStyle(h) & LBS_HASSTRINGS); }
bool MultiSel(HWND h) { return (LbStyle(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(ListBoxState* st) { return (int)st->items.size(); }

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x < 0x80) x = (unsigned char)tolower(x);
    if (y < 0x80) y = (unsigned char)tolower(y);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

HWND NotifyTarget(HWND h, ListBoxState* st) { return st->combo ? st->combo : GetParent(h); }

void LbNotify(HWND h, ListBoxState* st, UINT code) {
  if (st->combo) {
    SendMessageA(st->combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), (LPARAM)h);
    return;
  }
  if ((code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL) && !(LbStyle(h) & LBS_NOTIFY)) return;
  NotifyCommand(h, code);
}

int ItemHeight(HWND h, ListBoxState* st, int i) {
  if ((LbStyle(h) & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < Count(st) && st->items[(size_t)i].height > 0)
    return st->items[(size_t)i].height;
  if (st->itemHeight > 0) return st->itemHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  st->itemHeight = LineHeight(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return st->itemHeight;
}

void Measure(HWND h, ListBoxState* st, int i) {
  if (!OwnerDraw(h)) return;
  bool variable = (LbStyle(h) & LBS_OWNERDRAWVARIABLE) != 0;
  if (!variable && st->itemHeight > 0) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = st->combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mis.CtlID = (UINT)GetDlgCtrlID(st->combo ? st->combo : h);
  mis.itemID = (UINT)std::max(0, i);
  mis.itemHeight = (UINT)ItemHeight(h, st, -1);
  mis.itemData = i >= 0 && i < Count(st) ? st->items[(size_t)i].data : 0;
  HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
  if (target) SendMessageA(target, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
  if (variable && i >= 0 && i < Count(st)) st->items[(size_t)i].height = (int)mis.itemHeight;
  else st->itemHeight = (int)mis.itemHeight;
}

RECT ItemRect(HWND h, ListBoxState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int y = 0;
  if (i >= st->top)
    for (int k = st->top; k < i; ++k) y += ItemHeight(h, st, k);
  else
    for (int k = i; k < st->top; ++k) y -= ItemHeight(h, st, k);
  return RECT{0, y, rc.right, y + ItemHeight(h, st, i)};
}

int VisibleCount(HWND h, ListBoxState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  int n = 0, y = 0;
  for (int k = st->top; k < Count(st) && y + ItemHeight(h, st, k) <= rc.bottom; ++k) y += ItemHeight(h, st, k), ++n;
  return std::max(1, n);
}

void UpdateScroll(HWND h, ListBoxState* st) {
  if (!(LbStyle(h) & WS_VSCROLL)) return;
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(st) - 1), (UINT)VisibleCount(h, st),
                st->top, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void SetTop(HWND h, ListBoxState* st, int top) {
  top = std::clamp(top, 0, std::max(0, Count(st) - 1));
  if (top == st->top) return;
  st->top = top;
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

void EnsureVisible(HWND h, ListBoxState* st, int i) {
  if (i < 0) return;
  if (i < st->top) SetTop(h, st, i);
  else {
    int vis = VisibleCount(h, st);
    if (i >= st->top + vis) SetTop(h, st, i - vis + 1);
  }
}

int InsertAt(HWND h, ListBoxState* st, int index, LPARAM l) {
  LbItem it;
  if (HasStrings(h)) it.text = l ? (const char*)l : "";
  else it.data = (ULONG_PTR)l;
  if (index < 0 || index > Count(st)) index = Count(st);
  st->items.insert(st->items.begin() + index, it);
  if (st->caret >= index) ++st->caret;
  if (st->anchor >= index) ++st->anchor;
  Measure(h, st, index);
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return index;
}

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
      cis.CtlID = (UINT)GetDlgCtrlID(h);
      cis.hwndItem = h;
      cis.itemID1 = (UINT)mid;
      cis.itemData1 = st->items[(size_t)mid].data;
      cis.itemID2 = (UINT)-1;
      cis.itemData2 = (ULONG_PTR)l;
      HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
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
  int from = (start < -1 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    const LbItem& it = st->items[(size_t)i];
    if (!HasStrings(h)) {
      if (it.data == (ULONG_PTR)what) return i;
      continue;
    }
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
  if (i >= 0) st->caret = i;
  if (changed) InvalidateRect(h, nullptr, TRUE);
  return changed;
}

int CurSel(HWND h, ListBoxState* st) {
  if (MultiSel(h)) return st->caret;
  for (int k = 0; k < Count(st); ++k)
    if (st->items[(size_t)k].sel) return k;
  return LB_ERR;
}

int ItemAt(HWND h, ListBoxState* st, POINT p, bool* outside) {
  RECT rc;
  GetClientRect(h, &rc);
  *outside = !PtInRect(&rc, p);
  int y = 0;
  for (int k = st->top; k < Count(st); ++k) {
    int ih = ItemHeight(h, st, k);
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
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = it.data;
    HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
    if (target) SendMessageA(target, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    return;
  }
  if (it.sel) FillSys(dc, r, COLOR_HIGHLIGHT);
  SetTextColor(dc, GetSysColor(it.sel ? COLOR_HIGHLIGHTTEXT : IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  RECT tr = r;
  tr.left += 2;
  DrawTextA(dc, it.text.c_str(), (int)it.text.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
            ((LbStyle(h) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
  if (focusHere) DrawFocusRect(dc, &r);
}

void PaintList(HWND h, HDC dc, ListBoxState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  HWND notify = NotifyTarget(h, st);
  HBRUSH bg = nullptr;
  if (notify) bg = (HBRUSH)SendMessageA(notify, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)h);
  FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  SetBkMode(dc, TRANSPARENT);
  for (int i = st->top; i < Count(st); ++i) {
    RECT r = ItemRect(h, st, i);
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
  if (style & LBS_MULTIPLESEL) {
    if (toggle) {
      st->items[(size_t)i].sel = !st->items[(size_t)i].sel;
      changed = true;
    }
    st->caret = i;
  } else if (style & LBS_EXTENDEDSEL) {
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
  if (changed) LbNotify(h, st, LBN_SELCHANGE);
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<ListBoxState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = Count(st);
  auto valid = [&](WPARAM i) { return (INT_PTR)i >= 0 && (INT_PTR)i < n; };
  switch (m) {
    case WM_CREATE:
      if (OwnerDraw(h) && !(LbStyle(h) & LBS_OWNERDRAWVARIABLE)) Measure(h, st, -1);
      return 0;
    case LB_ADDSTRING:
      return InsertAt(h, st, (LbStyle(h) & LBS_SORT) ? SortedIndex(h, st, l) : n, l);
    case LB_INSERTSTRING:
      if ((INT_PTR)w > n) return LB_ERR;
      return InsertAt(h, st, (int)(INT_PTR)w, l);
    case LB_DELETESTRING: {
      if (!valid(w)) return LB_ERR;
      int i = (int)w;
      if (OwnerDraw(h)) {
        DELETEITEMSTRUCT dis{};
        dis.CtlType = st->combo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = (UINT)GetDlgCtrlID(h);
        dis.itemID = (UINT)i;
        dis.hwndItem = h;
        dis.itemData = st->items[(size_t)i].data;
        HWND target = st->combo ? GetParent(st->combo) : GetParent(h);
        if (target) SendMessageA(target, WM_DELETEITEM, dis.CtlID, (LPARAM)&dis);
      }
      st->items.erase(st->items.begin() + i);
      if (st->caret == i) st->caret = -1;
      else if (st->caret > i) --st->caret;
      if (st->anchor >= i) st->anchor = st->anchor == i ? -1 : st->anchor - 1;
      if (st->top >= Count(st)) st->top = std::max(0, Count(st) - 1);
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return Count(st);
    }
    case LB_RESETCONTENT:
      st->items.clear();
      st->caret = st->anchor = -1;
      st->top = 0;
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT: return n;
    case LB_SETCURSEL:
      if (MultiSel(h)) return LB_ERR;
      if ((INT_PTR)w == -1 || !valid(w)) {
        SelectOnly(h, st, -1);
        return LB_ERR;
      }
      SelectOnly(h, st, (int)w);
      EnsureVisible(h, st, (int)w);
      return (LRESULT)w;
    case LB_GETCURSEL: return CurSel(h, st);
    case LB_SETSEL: {
      if (!MultiSel(h)) return LB_ERR;
      int i = (int)(INT_PTR)l;
      if (i == -1) {
        for (auto& it : st->items) it.sel = w != 0;
      } else if (i >= 0 && i < n) {
        st->items[(size_t)i].sel = w != 0;
        st->caret = i;
      } else return LB_ERR;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_GETSEL: return valid(w) ? (st->items[(size_t)w].sel ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
      if (!MultiSel(h)) return LB_ERR;
      return (LRESULT)std::count_if(st->items.begin(), st->items.end(), [](const LbItem& i) { return i.sel; });
    case LB_GETSELITEMS: {
      if (!MultiSel(h)) return LB_ERR;
      int* out = (int*)l;
      int got = 0;
      for (int k = 0; k < n && got < (int)w && out; ++k)
        if (st->items[(size_t)k].sel) out[got++] = k;
      return got;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(h)) return LB_ERR;
      int a, b;
      bool sel = true;
      if (m == LB_SELITEMRANGE) a = LOWORD(l), b = HIWORD(l), sel = w != 0;
      else {
        a = (int)(INT_PTR)w, b = (int)(INT_PTR)l;
        if (a > b) std::swap(a, b), sel = false;
      }
      for (int k = std::max(0, a); k <= b && k < n; ++k) st->items[(size_t)k].sel = sel;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_GETTEXT:
      if (!valid(w)) return LB_ERR;
      if (!HasStrings(h)) {
        if (l) memcpy((void*)l, &st->items[(size_t)w].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
      }
      if (l) {
        const std::string& s = st->items[(size_t)w].text;
        memcpy((void*)l, s.c_str(), s.size() + 1);
      }
      return (LRESULT)st->items[(size_t)w].text.size();
    case LB_GETTEXTLEN:
      if (!valid(w)) return LB_ERR;
      return HasStrings(h) ? (LRESULT)st->items[(size_t)w].text.size() : (LRESULT)sizeof(ULONG_PTR);
    case LB_FINDSTRING: return Find(h, st, (int)(INT_PTR)w, (LPCSTR)l, false);
    case LB_FINDSTRINGEXACT: return Find(h, st, (int)(INT_PTR)w, (LPCSTR)l, true);
    case LB_SELECTSTRING: {
      int i = Find(h, st, (int)(INT_PTR)w, (LPCSTR)l, false);
      if (i == LB_ERR) return LB_ERR;
      if (MultiSel(h)) st->items[(size_t)i].sel = true, st->caret = i;
      else SelectOnly(h, st, i);
      EnsureVisible(h, st, i);
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case LB_GETITEMDATA: return valid(w) ? (LRESULT)st->items[(size_t)w].data : LB_ERR;
    case LB_SETITEMDATA:
      if ((INT_PTR)w == -1) {
        for (auto& it : st->items) it.data = (ULONG_PTR)l;
        return 0;
      }
      if (!valid(w)) return LB_ERR;
      st->items[(size_t)w].data = (ULONG_PTR)l;
      return 0;
    case LB_GETTOPINDEX: return st->top;
    case LB_SETTOPINDEX:
      if (n && !valid(w)) return LB_ERR;
      SetTop(h, st, (int)w);
      return 0;
    case LB_GETITEMRECT:
      if (!l || (!valid(w) && !((INT_PTR)w == 0 && n == 0))) return LB_ERR;
      *(RECT*)l = ItemRect(h, st, (int)w);
      return 1;
    case LB_GETITEMHEIGHT: return ItemHeight(h, st, (int)(INT_PTR)w);
    case LB_SETITEMHEIGHT:
      if (LOWORD(l) == 0 || LOWORD(l) > 255) return LB_ERR;
      if ((LbStyle(h) & LBS_OWNERDRAWVARIABLE) && valid(w)) st->items[(size_t)w].height = LOWORD(l);
      else st->itemHeight = LOWORD(l);
      UpdateScroll(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETCARETINDEX: return st->caret;
    case LB_SETCARETINDEX:
      if (!valid(w)) return LB_ERR;
      st->caret = (int)w;
      EnsureVisible(h, st, st->caret);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETANCHORINDEX: return st->anchor;
    case LB_SETANCHORINDEX:
      if (!valid(w)) return LB_ERR;
      st->anchor = (int)w;
      return 0;
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int i = ItemAt(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &outside);
      return MAKELONG(i, outside ? 1 : 0);
    }
    case LB_SETHORIZONTALEXTENT: st->hExtent = (int)w; return 0;
    case LB_GETHORIZONTALEXTENT: return st->hExtent;
    case LB_INITSTORAGE: st->items.reserve(st->items.size() + w); return (LRESULT)(n + (int)w);
    case LB_SETTABSTOPS: return TRUE;
    case LB_SETCOLUMNWIDTH: return 0;
    case LB_DIR:
    case LB_ADDFILE:
    case LB_SETCOUNT: return LB_ERR;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      st->font = (HFONT)w;
      if (!OwnerDraw(h)) st->itemHeight = 0;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_SETFOCUS:
      st->focus = true;
      if (st->caret < 0 && n) st->caret = std::max(0, CurSel(h, st));
      InvalidateRect(h, nullptr, TRUE);
      LbNotify(h, st, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      InvalidateRect(h, nullptr, TRUE);
      LbNotify(h, st, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!st->combo) SetFocus(h);
      bool outside = false;
      int i = ItemAt(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &outside);
      if (n == 0 || outside) return 0;
      ClickSelect(h, st, i, (w & MK_CONTROL) != 0, (w & MK_SHIFT) != 0, true);
      st->tracking = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->tracking && !MultiSel(h)) {
        bool outside = false;
        int i = ItemAt(h, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &outside);
        if (!outside && i != CurSel(h, st)) ClickSelect(h, st, i, false, false, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->tracking) {
        st->tracking = false;
        if (GetCapture() == h) ReleaseCapture();
        if (st->picked) st->picked(true);
      }
      return 0;
    case WM_CAPTURECHANGED: st->tracking = false; return 0;
    case WM_LBUTTONDBLCLK: LbNotify(h, st, LBN_DBLCLK); return 0;
    case WM_KEYDOWN: {
      if (n == 0) return 0;
      int cur = st->caret < 0 ? 0 : st->caret, next = cur;
      switch (w) {
        case VK_UP: case VK_LEFT: next = cur - 1; break;
        case VK_DOWN: case VK_RIGHT: next = cur + 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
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
        ClickSelect(h, st, next, false, shift, false);
      }
      return 0;
    }
    case WM_CHAR: {
      if (w < 0x20 || !HasStrings(h)) return 0;
      char prefix[2] = {(char)w, 0};
      int i = Find(h, st, st->caret, prefix, false);
      if (i != LB_ERR) ClickSelect(h, st, i, false, false, false);
      return 0;
    }
    case WM_VSCROLL: {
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
      SetTop(h, st, std::min(top, std::max(0, n - VisibleCount(h, st))));
      return 0;
    }
    case WM_MOUSEWHEEL:
      SetTop(h, st, std::min(st->top - GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA * 3, std::max(0, n - VisibleCount(h, st))));
      return 0;
    case WM_SIZE: UpdateScroll(h, st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintList(h, dc, st); });
    default: return DefWindowProcA(h, m, w, l);
  }
}

namespace {

// ---- ComboBox ----------------------------------------------------------------------------
constexpr int kComboEditId = 1001;
constexpr int kComboListId = 1000;

struct ComboState {
  HWND edit = nullptr;
  HWND list = nullptr;
  bool dropped = false;
  int dropHeight = 100;
  int droppedWidth = 0;
  int editHeight = 0;
  bool extendedUI = false;
  HFONT font = nullptr;
  bool focus = false;
  int selAtDrop = -1;
};

UINT ComboKind(HWND h) { return Style(h) & 3; }

int EditHeight(ComboState* cs) {
  if (cs->editHeight) return cs->editHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(cs->font));
  cs->editHeight = LineHeight(dc) + 6;
  SelectObject(dc, old);
  DeleteDC(dc);
  return cs->editHeight;
}

LRESULT ToList(ComboState* cs, UINT m, WPARAM w, LPARAM l) { return cs->list ? SendMessageA(cs->list, m, w, l) : CB_ERR; }

std::string ItemText(ComboState* cs, int i) {
  LRESULT n = ToList(cs, LB_GETTEXTLEN, (WPARAM)i, 0);
  if (n < 0) return {};
  std::string s((size_t)n + 1, '\0');
  ToList(cs, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data());
  s.resize((size_t)n);
  return s;
}

void SyncEdit(HWND h, ComboState* cs) {
  int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  if (cs->edit) {
    SetWindowTextA(cs->edit, sel >= 0 ? ItemText(cs, sel).c_str() : "");
    SendMessageA(cs->edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(h, nullptr, TRUE);
}

void CloseUp(HWND h, ComboState* cs, bool ok) {
  if (!cs->dropped) return;
  cs->dropped = false;
  int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  NotifyCommand(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (ComboKind(h) != CBS_SIMPLE) ShowWindow(cs->list, SW_HIDE);
  if (GetCapture() == cs->list) ReleaseCapture();
  NotifyCommand(h, CBN_CLOSEUP);
  if (ok && sel != cs->selAtDrop) {
    SyncEdit(h, cs);
    NotifyCommand(h, CBN_SELCHANGE);
  }
  if (!ok && sel != cs->selAtDrop) {
    ToList(cs, LB_SETCURSEL, (WPARAM)cs->selAtDrop, 0);
    SyncEdit(h, cs);
  }
  InvalidateRect(h, nullptr, TRUE);
}

void DropDown(HWND h, ComboState* cs) {
  if (cs->dropped || ComboKind(h) == CBS_SIMPLE) return;
  NotifyCommand(h, CBN_DROPDOWN);
  cs->dropped = true;
  cs->selAtDrop = (int)ToList(cs, LB_GETCURSEL, 0, 0);
  RECT wr;
  GetWindowRect(h, &wr);
  int width = std::max<int>(cs->droppedWidth, wr.right - wr.left);
  SetWindowPos(cs->list, HWND_TOP, wr.left, wr.bottom, width, std::max(cs->dropHeight - EditHeight(cs), 20), SWP_NOACTIVATE);
  ShowWindow(cs->list, SW_SHOWNA);
  InvalidateRect(h, nullptr, TRUE);
}

void PaintCombo(HWND h, HDC dc, ComboState* cs) {
  RECT rc;
  GetClientRect(h, &rc);
  if (ComboKind(h) == CBS_SIMPLE) {
    FillSys(dc, rc, COLOR_BTNFACE);
    return;
  }
  RECT field{rc.left, rc.top, rc.right, std::min<LONG>(rc.bottom, EditHeight(cs))};
  FillRect(dc, &field, ParentBrush(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
  DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT);
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  RECT btn{field.right - 2 - bw, field.top + 2, field.right - 2, field.bottom - 2};
  FillSys(dc, btn, COLOR_BTNFACE);
  DrawEdge(dc, &btn, cs->dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The arrow on the button.
  int cx = (btn.left + btn.right) / 2, cy = (btn.top + btn.bottom) / 2;
  for (int k = 0; k < 4; ++k) {
    RECT line{cx - 3 + k, cy - 1 + k, cx + 4 - k, cy + k};
    FillSys(dc, line, COLOR_BTNTEXT);
  }
  if (ComboKind(h) == CBS_DROPDOWNLIST) {
    int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
    RECT tr{field.left + 3, field.top + 2, btn.left - 1, field.bottom - 2};
    if (cs->focus && !cs->dropped) {
      FillSys(dc, tr, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    if (sel >= 0) {
      HGDIOBJ old = SelectObject(dc, ControlFont(cs->font));
      SetBkMode(dc, TRANSPARENT);
      std::string s = ItemText(cs, sel);
      DrawTextA(dc, s.c_str(), (int)s.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SelectObject(dc, old);
    }
    if (cs->focus && !cs->dropped) DrawFocusRect(dc, &tr);
  }
}

LRESULT CALLBACK ComboProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* cs = State<ComboState>(h);
  if (!cs) return DefWindowProcA(h, m, w, l);
  UINT kind = ComboKind(h);
  switch (m) {
    case WM_CREATE: {
      auto* c = (CREATESTRUCTA*)l;
      cs->dropHeight = c ? c->cy : 100;
      DWORD style = Style(h);
      int eh = EditHeight(cs);
      DWORD lbStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS;
      if (style & CBS_SORT) lbStyle |= LBS_SORT;
      if (style & CBS_OWNERDRAWFIXED) lbStyle |= LBS_OWNERDRAWFIXED;
      if (style & CBS_OWNERDRAWVARIABLE) lbStyle |= LBS_OWNERDRAWVARIABLE;
      if (!(style & CBS_HASSTRINGS) && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) lbStyle &= ~LBS_HASSTRINGS;
      int width = c ? c->cx : 100;
      if (kind == CBS_SIMPLE)
        cs->list = CreateWindowExA(0, "ListBox", "", lbStyle | WS_CHILD | WS_VISIBLE, 0, eh, width,
                                   std::max(cs->dropHeight - eh, eh), h, (HMENU)(INT_PTR)kComboListId, nullptr, nullptr);
      else
        cs->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ListBox", "", lbStyle | WS_POPUP, 0, 0, width,
                                   cs->dropHeight, h, nullptr, nullptr, nullptr);
      if (cs->list) {
        auto* ls = State<ListBoxState>(cs->list);
        ls->combo = h;
        if (kind != CBS_SIMPLE) ls->picked = [h, cs](bool ok) { CloseUp(h, cs, ok); };
      }
      if (kind != CBS_DROPDOWNLIST) {
        int bw = kind == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL) + 2;
        DWORD es = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        if (style & CBS_UPPERCASE) es |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE) es |= ES_LOWERCASE;
        cs->edit = CreateWindowExA(0, "Edit", c && c->lpszName ? c->lpszName : "", es, 2, 2, std::max(1, width - 4 - bw),
                                   eh - 4, h, (HMENU)(INT_PTR)kComboEditId, nullptr, nullptr);
      }
      if (kind != CBS_SIMPLE) SetWindowPos(h, nullptr, 0, 0, width, eh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      if (cs->list && kind != CBS_SIMPLE) DestroyWindow(cs->list);
      cs->list = nullptr;
      return 0;
    case WM_COMMAND: {
      HWND from = (HWND)l;
      UINT code = HIWORD(w);
      if (from && from == cs->edit) {
        if (code == EN_CHANGE) NotifyCommand(h, CBN_EDITCHANGE);
        else if (code == EN_UPDATE) NotifyCommand(h, CBN_EDITUPDATE);
        else if (code == EN_SETFOCUS && !cs->focus) cs->focus = true, NotifyCommand(h, CBN_SETFOCUS);
        else if (code == EN_KILLFOCUS && GetFocus() != h) {
          cs->focus = false;
          CloseUp(h, cs, false);
          NotifyCommand(h, CBN_KILLFOCUS);
        }
        return 0;
      }
      if (from && from == cs->list) {
        if (code == LBN_SELCHANGE) {
          if (cs->dropped) {
            if (cs->edit) SyncEdit(h, cs);
          } else {
            SyncEdit(h, cs);
            NotifyCommand(h, CBN_SELCHANGE);
          }
        } else if (code == LBN_DBLCLK) NotifyCommand(h, CBN_DBLCLK);
        return 0;
      }
      return 0;
    }
    case CB_ADDSTRING: return ToList(cs, LB_ADDSTRING, w, l);
    case CB_INSERTSTRING: return ToList(cs, LB_INSERTSTRING, w, l);
    case CB_DELETESTRING: return ToList(cs, LB_DELETESTRING, w, l);
    case CB_GETCOUNT: return ToList(cs, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(cs, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return ToList(cs, LB_GETTEXT, w, l);
    case CB_GETLBTEXTLEN: return ToList(cs, LB_GETTEXTLEN, w, l);
    case CB_FINDSTRING: return ToList(cs, LB_FINDSTRING, w, l);
    case CB_FINDSTRINGEXACT: return ToList(cs, LB_FINDSTRINGEXACT, w, l);
    case CB_GETITEMDATA: return ToList(cs, LB_GETITEMDATA, w, l);
    case CB_SETITEMDATA: return ToList(cs, LB_SETITEMDATA, w, l);
    case CB_GETTOPINDEX: return ToList(cs, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(cs, LB_SETTOPINDEX, w, 0);
    case CB_INITSTORAGE: return ToList(cs, LB_INITSTORAGE, w, l);
    case CB_GETITEMHEIGHT:
      if ((INT_PTR)w == -1) return EditHeight(cs);
      return ToList(cs, LB_GETITEMHEIGHT, w, 0);
    case CB_SETITEMHEIGHT:
      if ((INT_PTR)w == -1) {
        cs->editHeight = LOWORD(l);
        return 0;
      }
      return ToList(cs, LB_SETITEMHEIGHT, w, l);
    case CB_RESETCONTENT:
      ToList(cs, LB_RESETCONTENT, 0, 0);
      if (cs->edit) SetWindowTextA(cs->edit, "");
      InvalidateRect(h, nullptr, TRUE);
      return CB_OKAY;
    case CB_SETCURSEL: {
      LRESULT r = ToList(cs, LB_SETCURSEL, w, 0);
      SyncEdit(h, cs);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = ToList(cs, LB_SELECTSTRING, w, l);
      if (r != CB_ERR) SyncEdit(h, cs);
      return r;
    }
    case CB_SHOWDROPDOWN:
      if (w) DropDown(h, cs);
      else CloseUp(h, cs, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return cs->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!l) return CB_ERR;
      RECT wr;
      GetWindowRect(h, &wr);
      wr.right = wr.left + std::max<int>(cs->droppedWidth, wr.right - wr.left);
      wr.bottom = wr.top + std::max(cs->dropHeight, EditHeight(cs));
      *(RECT*)l = wr;
      return TRUE;
    }
    case CB_SETDROPPEDWIDTH: cs->droppedWidth = (int)w; return cs->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(h, &wr);
      return std::max<int>(cs->droppedWidth, wr.right - wr.left);
    }
    case CB_SETEXTENDEDUI: cs->extendedUI = w != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return cs->extendedUI;
    case CB_LIMITTEXT: return cs->edit ? SendMessageA(cs->edit, EM_LIMITTEXT, w, 0) : CB_ERR;
    case CB_GETEDITSEL: return cs->edit ? SendMessageA(cs->edit, EM_GETSEL, w, l) : CB_ERR;
    case CB_SETEDITSEL: return cs->edit ? (SendMessageA(cs->edit, EM_SETSEL, (WPARAM)(SHORT)LOWORD(l), (LPARAM)(SHORT)HIWORD(l)), TRUE) : CB_ERR;
    case CB_DIR: return CB_ERR;
    case WM_SETTEXT:
      if (cs->edit) {
        DefWindowProcA(h, m, w, l);
        return SendMessageA(cs->edit, WM_SETTEXT, w, l);
      }
      {
        int i = (int)ToList(cs, LB_FINDSTRINGEXACT, (WPARAM)-1, l);
        if (i == CB_ERR) return CB_ERR;
        ToList(cs, LB_SETCURSEL, (WPARAM)i, 0);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
    case WM_GETTEXT:
      if (cs->edit) return SendMessageA(cs->edit, WM_GETTEXT, w, l);
      {
        int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
        return CopyOut(sel >= 0 ? ItemText(cs, sel) : std::string(), (LPSTR)l, (int)w);
      }
    case WM_GETTEXTLENGTH:
      if (cs->edit) return SendMessageA(cs->edit, WM_GETTEXTLENGTH, 0, 0);
      {
        int sel = (int)ToList(cs, LB_GETCURSEL, 0, 0);
        return sel >= 0 ? (LRESULT)ItemText(cs, sel).size() : 0;
      }
    case WM_SETFONT:
      cs->font = (HFONT)w;
      cs->editHeight = 0;
      if (cs->edit) SendMessageA(cs->edit, WM_SETFONT, w, l);
      if (cs->list) SendMessageA(cs->list, WM_SETFONT, w, l);
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)cs->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      if (cs->edit) {
        SetFocus(cs->edit);
        SendMessageA(cs->edit, EM_SETSEL, 0, -1);
      } else {
        cs->focus = true;
        InvalidateRect(h, nullptr, TRUE);
        NotifyCommand(h, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!cs->edit || (HWND)w != cs->edit) {
        if (cs->edit && (HWND)w == h) return 0;
        cs->focus = false;
        CloseUp(h, cs, false);
        InvalidateRect(h, nullptr, TRUE);
        if (!cs->edit) NotifyCommand(h, CBN_KILLFOCUS);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (kind == CBS_SIMPLE) return 0;
      if (!cs->edit) SetFocus(h);
      else SetFocus(cs->edit);
      if (cs->dropped) CloseUp(h, cs, true);
      else DropDown(h, cs);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      bool alt = m == WM_SYSKEYDOWN;
      if ((w == VK_F4 && !alt) || (alt && (w == VK_DOWN || w == VK_UP))) {
        if (cs->dropped) CloseUp(h, cs, true);
        else DropDown(h, cs);
        return 0;
      }
      if (m == WM_SYSKEYDOWN) return DefWindowProcA(h, m, w, l);
      if (cs->dropped) {
        if (w == VK_RETURN) return CloseUp(h, cs, true), 0;
        if (w == VK_ESCAPE) return CloseUp(h, cs, false), 0;
        return SendMessageA(cs->list, WM_KEYDOWN, w, l);
      }
      if (w == VK_UP || w == VK_DOWN || w == VK_HOME || w == VK_END || w == VK_PRIOR || w == VK_NEXT) {
        if (cs->extendedUI && w == VK_DOWN) return DropDown(h, cs), 0;
        SendMessageA(cs->list, WM_KEYDOWN, w, l);
      }
      return 0;
    }
    case WM_CHAR:
      if (!cs->edit && cs->list) SendMessageA(cs->list, WM_CHAR, w, l);
      return 0;
    case WM_SIZE:
      if (kind == CBS_SIMPLE && cs->list) {
        int eh = EditHeight(cs);
        MoveWindow(cs->list, 0, eh, LOWORD(l), std::max<int>(HIWORD(l) - eh, 0), TRUE);
        if (cs->edit) MoveWindow(cs->edit, 2, 2, std::max(1, LOWORD(l) - 4), eh - 4, TRUE);
      }
      return 0;
    case WM_ENABLE:
      if (cs->edit) EnableWindow(cs->edit, (BOOL)w);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintCombo(h, dc, cs); });
    default:
      if (m == WM_CTLCOLOREDIT || m == WM_CTLCOLORLISTBOX || m == WM_DRAWITEM || m == WM_MEASUREITEM ||
          m == WM_COMPAREITEM || m == WM_DELETEITEM) {
        HWND parent = GetParent(h);
        return parent ? SendMessageA(parent, m, w, l) : 0;
      }
      return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass("ListBox", ListBoxProc);
  RegisterControlClass("ComboBox", ComboProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
