// "SysTreeView32": the window procedure and its message handlers.
#include <algorithm>
#include <cstring>

#include "treeview_internal.h"

namespace kr::ui::ctl::tree {
namespace {

// The root (or no item) empties the tree; an item goes with everything under it, and the
// caret with it when it was among them.
LRESULT Tree_DeleteItem(HWND h, TreeState* st, HTREEITEM i) {
  if (i == TVI_ROOT || !i) {
    DeleteTree(h, st, Root());
    st->caret = nullptr;
    st->top = 0;
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  if (!Valid(st, i)) return FALSE;
  bool hadCaret = false;
  // This walk up from the caret has to run before DeleteTree, because it reads the parent links of
  // nodes that may be about to go. It starts at the caret itself, so deleting the caret counts
  // too. With the caret on C, under B, under A, deleting A visits C, B, A and sets hadCaret. A
  // null handle, the root's, ends the loop.
  for (HTREEITEM p = st->caret; p; p = st->nodes[p].parent) hadCaret |= p == i;
  DeleteTree(h, st, i);
  if (hadCaret) st->caret = nullptr;
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// Besides the caret, TVM_SELECTITEM sets the drop target or the first visible row.
LRESULT Tree_SelectItem(HWND h, TreeState* st, WPARAM which, HTREEITEM i) {
  // Only the low byte picks the action, so flag bits above it in wParam do not matter.
  if ((which & 0xFF) == TVGN_DROPHILITE) {
    st->dropHilite = i;
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  if ((which & 0xFF) == TVGN_FIRSTVISIBLE) {
    // A negative row means the item has no row that could stand at the top; the scroll position is
    // then left as it was.
    int r = RowOf(st, i);
    if (r < 0) return FALSE;
    st->top = r;
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  return Select(h, st, i, TVC_UNKNOWN);
}

LRESULT Tree_GetItem(HWND h, TreeState* st, TVITEMA* it) {
  if (!it || !Valid(st, it->hItem)) return FALSE;
  TvNode& n = st->nodes[it->hItem];
  // ItemText is asked rather than n.text, since an item with callbackText set stores an empty
  // string.
  if (it->mask & TVIF_TEXT) CopyOut(ItemText(h, st, it->hItem), it->pszText, it->cchTextMax);
  if (it->mask & TVIF_IMAGE) it->iImage = n.image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n.selImage;
  if (it->mask & TVIF_PARAM) it->lParam = n.param;
  // A zero stateMask asks for all the low 16 bits. A state of 0x2020 is returned whole with mask
  // 0, and as 0x2000 with mask 0xF000.
  if (it->mask & TVIF_STATE) it->state = n.state & (it->stateMask ? it->stateMask : 0xFFFF);
  // Real children outweigh the hint. Without any, every nonzero hint, I_CHILDRENCALLBACK included,
  // is reported as 1.
  if (it->mask & TVIF_CHILDREN) it->cChildren = n.children.empty() ? (n.cChildren ? 1 : 0) : 1;
  return TRUE;
}

// The selected state is the caret's: TVM_SELECTITEM moves it, TVM_SETITEM does not.
LRESULT Tree_SetItem(HWND h, TreeState* st, const TVITEMA* it) {
  // Valid comes before the lookup because operator[] would add an entry for an unknown handle, and
  // TVM_GETCOUNT counts entries.
  if (!it || !Valid(st, it->hItem)) return FALSE;
  TvNode& n = st->nodes[it->hItem];
  if (it->mask & TVIF_TEXT) {
    // LPSTR_TEXTCALLBACKA is a marker value, not a string, so it must be recognised before pszText
    // is read as text. A null pointer stores an empty text.
    n.callbackText = it->pszText == LPSTR_TEXTCALLBACKA;
    n.text = (!n.callbackText && it->pszText) ? it->pszText : "";
    // Marks the parent's child list as possibly out of order; without it a sorted insert would go
    // on halving a list that is no longer sorted.
    TextChanged(st, it->hItem);
  }
  if (it->mask & TVIF_IMAGE) n.image = it->iImage;
  if (it->mask & TVIF_SELECTEDIMAGE) n.selImage = it->iSelectedImage;
  if (it->mask & TVIF_PARAM) n.param = it->lParam;
  if (it->mask & TVIF_CHILDREN) n.cChildren = it->cChildren;
  if (it->mask & TVIF_STATE) {
    // Bits outside the mask keep their value. A state of 0x1020 set with stateMask 0xF000 and
    // state 0x2000 becomes 0x2020: the state image changes from 1 to 2 and TVIS_EXPANDED stays.
    // Taking TVIS_SELECTED out of the mask makes both halves of the next line ignore it.
    UINT mask = it->stateMask & ~TVIS_SELECTED;
    n.state = (n.state & ~mask) | (it->state & mask);
  }
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT Tree_GetItemState(TreeState* st, HTREEITEM i, UINT mask) {
  return Valid(st, i) ? (LRESULT)(st->nodes[i].state & mask) : 0;
}

// Zero or less goes back to the font's height.
LRESULT Tree_SetItemHeight(HWND h, TreeState* st, WPARAM height) {
  // Read before the change, because the message returns the former height.
  int old = RowH(st);
  // The cast through INT_PTR keeps the sign: a wParam of -1 is seen as negative and stores 0.
  st->itemHeight = (int)(INT_PTR)height > 0 ? (int)height : 0;
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

LRESULT Tree_GetVisibleCount(HWND h, TreeState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // Integer division counts whole rows only: 100 pixels with rows of 18 give 5.
  return rc.bottom / RowH(st);
}

LRESULT Tree_SetImageList(TreeState* st, WPARAM which, HIMAGELIST images) {
  // images has three slots, 0 to 2. The list being replaced is handed back and not destroyed here,
  // so it remains the caller's to release.
  if (which > 2) return 0;
  HIMAGELIST old = st->images[which];
  st->images[which] = images;
  return (LRESULT)old;
}

// The caller passes the item in the rectangle; wParam asks for the label's alone.
LRESULT Tree_GetItemRect(HWND h, TreeState* st, bool labelOnly, RECT* r) {
  if (!r) return FALSE;
  HTREEITEM i;
  // The handle lies in the first bytes of the caller's RECT. It is copied out because a RECT need
  // not be aligned for a pointer, and this must happen before *r is overwritten with the result.
  memcpy(&i, r, sizeof i);
  int row = RowOf(st, i);
  if (row < 0) return FALSE;
  RECT rc;
  GetClientRect(h, &rc);
  // Rows scrolled off above get a negative y: row 3 with top 5 and a height of 18 gives -36. The
  // call still succeeds for them.
  int y = (row - st->top) * RowH(st);
  // The text is measured in a memory DC with the tree's own font, which is selected out again
  // before the DC is deleted. The label's rectangle starts 2 pixels after LabelX and is 4 wider
  // than the text: x 40 and a width of 50 give 42 to 96.
  if (labelOnly) {
    int x = LabelX(h, st, Depth(st, i));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
    int tw = TextWidth(dc, ItemText(h, st, i));
    SelectObject(dc, old);
    DeleteDC(dc);
    *r = RECT{x + 2, y, x + 6 + tw, y + RowH(st)};
  } else {
    *r = RECT{0, y, rc.right, y + RowH(st)};
  }
  return TRUE;
}

LRESULT Tree_SortChildrenCb(HWND h, TreeState* st, bool recurse, const TVSORTCB* sc) {
  if (!sc) return FALSE;
  SortChildren(h, st, Norm(sc->hParent), recurse, sc->lpfnCompare, sc->lParam);
  return TRUE;
}

LRESULT Tree_SetColor(HWND h, COLORREF& slot, COLORREF c) {
  // slot is st->bk or st->text itself, so the old colour must be taken before the assignment.
  COLORREF old = slot;
  slot = c;
  InvalidateRect(h, nullptr, TRUE);
  return (LRESULT)old;
}

LRESULT Tree_OnTimer(HWND h, TreeState* st, WPARAM id, LPARAM l) {
  if (id != kEditTimer) return DefWindowProcA(h, WM_TIMER, id, l);
  // A window timer repeats until it is killed, so it is stopped before the edit begins.
  KillTimer(h, kEditTimer);
  // Both conditions are tested again here, since the caret or the style may have changed while the
  // timer was running.
  if (st->caret && (Style(h) & TVS_EDITLABELS)) BeginEdit(h, st, st->caret);
  return 0;
}

// The tip window, made on first use: one tracked tool over the whole tree.
HWND InfoTipWindow(HWND h, TreeState* st) {
  // The handle may outlast its window, so IsWindow is asked too and a vanished tip is made again.
  if (st->tip && IsWindow(st->tip)) return st->tip;
  st->tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, h, nullptr, nullptr, nullptr);
  if (!st->tip) return nullptr;
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  // A tracked tool shows and moves only when told to by the TTM_TRACK messages, and TTF_ABSOLUTE
  // puts it exactly at the given point.
  ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  ti.hwnd = h;
  // hwnd and uId together identify the tool. HideInfoTip and TrackInfoTip must pass the same pair,
  // or their messages find no tool.
  ti.uId = 1;
  ti.lpszText = const_cast<LPSTR>("");
  SendMessageA(st->tip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  return st->tip;
}

void HideInfoTip(HWND h, TreeState* st) {
  if (!st->tip || !IsWindow(st->tip)) return;
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = h;
  ti.uId = 1;
  SendMessageA(st->tip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
}

// A new item under the pointer asks the parent for its tip; the text it leaves shows.
void TrackInfoTip(HWND h, TreeState* st, POINT pt) {
  if (!(Style(h) & TVS_INFOTIP)) return;
  TVHITTESTINFO hi{};
  hi.pt = pt;
  HTREEITEM i = Hit(h, st, &hi);
  // The indent, the expand button and the space beside the label do not count as the item, so the
  // tip goes away there.
  if (i && !(hi.flags & TVHT_ONITEM)) i = nullptr;
  // Mouse moves arrive in a stream; this return makes the parent hear once per item entered, not
  // once per move.
  if (i == st->tipItem) return;
  st->tipItem = i;
  // The old tip is hidden before the parent is asked, so it does not linger when the new item has
  // no text.
  HideInfoTip(h, st);
  if (!i) return;
  char text[1024] = {};
  NMTVGETINFOTIPA tip{};
  tip.pszText = text;
  tip.cchTextMax = (int)sizeof text;
  tip.hItem = i;
  auto node = st->nodes.find(i);
  tip.lParam = node != st->nodes.end() ? node->second.param : 0;
  NotifyParent(h, &tip.hdr, TVN_GETINFOTIPA);
  // Ends the text even if the parent filled the whole buffer without a terminator.
  text[sizeof text - 1] = 0;
  if (!text[0]) return;
  HWND window = InfoTipWindow(h, st);
  if (!window) return;
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = h;
  ti.uId = 1;
  ti.lpszText = text;
  SendMessageA(window, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
  // Offset so that the tip does not lie under the pointer, then turned into screen coordinates,
  // which TTM_TRACKPOSITION expects. Text and position are set before activation, so the tip does
  // not appear with old ones.
  POINT at{pt.x + 12, pt.y + 16};
  ClientToScreen(h, &at);
  SendMessageA(window, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  SendMessageA(window, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
}

LRESULT Tree_OnDestroy(HWND h, TreeState* st) {
  KillTimer(h, kEditTimer);
  if (st->tip && IsWindow(st->tip)) DestroyWindow(st->tip);
  st->tip = nullptr;
  st->tipItem = nullptr;
  st->edit = nullptr;
  st->editItem = nullptr;
  return 0;
}

// Rows are measured in the font, so a new one measures them again.
LRESULT Tree_OnSetFont(HWND h, TreeState* st, HFONT font, bool redraw) {
  st->font = font;
  // This also drops a height set earlier by TVM_SETITEMHEIGHT.
  st->itemHeight = 0;
  if (redraw) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Tree_OnButtonDown(HWND h, TreeState* st, UINT m, POINT pt) {
  // Asked before SetFocus, which would make the answer true every time. A click that merely brings
  // the focus to the tree must not start an edit.
  bool hadFocus = GetFocus() == h;
  SetFocus(h);
  TVHITTESTINFO hi{};
  hi.pt = pt;
  HTREEITEM i = Hit(h, st, &hi);
  // A second click on the selected label edits it, once no double click follows.
  KillTimer(h, kEditTimer);
  // The caret is compared before the Select below can move it, so the click that first selects an
  // item does not start the edit timer.
  if (m == WM_LBUTTONDOWN && hadFocus && i && i == st->caret && (hi.flags & TVHT_ONITEMLABEL) &&
      (Style(h) & TVS_EDITLABELS))
    SetTimer(h, kEditTimer, GetDoubleClickTime(), nullptr);
  // A press on the expand button toggles the item without selecting it. A right press does
  // neither.
  if (m == WM_LBUTTONDOWN && i && hi.flags == TVHT_ONITEMBUTTON) Expand(h, st, i, TVE_TOGGLE, TVC_BYMOUSE);
  else if (m == WM_LBUTTONDOWN && i && (hi.flags & TVHT_ONITEMLABEL)) Select(h, st, i, TVC_BYMOUSE);
  ArmDrag(h, st, i, hi.flags, m == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, hi.pt);
  // The click notice runs the parent's code, which may delete the item, hence the Valid test
  // before the box is toggled.
  if (m == WM_LBUTTONDOWN) {
    // The parent hears of the click before the box changes, and may keep it unchanged.
    if (!NotifyParentCode(h, NM_CLICK) && i && hi.flags == TVHT_ONITEMSTATEICON && Checks(h) && Valid(st, i))
      ToggleCheck(h, st, i);
  } else if (!NotifyParentCode(h, NM_RCLICK)) {
    // Unless the parent answered NM_RCLICK with nonzero, it is sent the context menu request, in
    // screen coordinates as that message requires.
    HWND parent = GetParent(h);
    POINT sp = hi.pt;
    ClientToScreen(h, &sp);
    if (parent) SendMessageA(parent, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(sp.x, sp.y));
  }
  return 0;
}

LRESULT Tree_OnButtonUp(TreeState* st, UINT button) {
  // Only the button that armed the drag disarms it; releasing the other leaves it pending.
  if (st->dragButton == button) st->dragButton = 0;
  return 0;
}

LRESULT Tree_OnDoubleClick(HWND h, TreeState* st, POINT pt) {
  // The first press of the pair may have started the edit timer and armed a drag; a double click
  // calls off both.
  KillTimer(h, kEditTimer);
  st->dragButton = 0;
  TVHITTESTINFO hi{};
  hi.pt = pt;
  HTREEITEM i = Hit(h, st, &hi);
  if (NotifyParentCode(h, NM_DBLCLK) || !i) return 0;
  if (hi.flags & TVHT_ONITEMLABEL) Expand(h, st, i, TVE_TOGGLE, TVC_BYMOUSE);
  // The second press of a quick pair on a box flips it again, as a press of its own.
  else if (hi.flags == TVHT_ONITEMSTATEICON && Checks(h)) ToggleCheck(h, st, i);
  return 0;
}

// The parent hears of every key first; without a caret any key puts it on the first row.
LRESULT Tree_OnKeyDown(HWND h, TreeState* st, WPARAM vk) {
  NMTVKEYDOWN kd{};
  kd.wVKey = (WORD)vk;
  NotifyParent(h, &kd.hdr, TVN_KEYDOWN);
  // Caret and rows are read after the notification, so changes the parent made while handling it
  // are taken into account.
  HTREEITEM cur = st->caret;
  auto rows = Rows(st);
  if (rows.empty()) return 0;
  if (!cur) {
    Select(h, st, rows.front().first, TVC_BYKEYBOARD);
    return 0;
  }
  switch (vk) {
    case VK_UP:
      if (HTREEITEM p = Next(st, cur, TVGN_PREVIOUSVISIBLE)) Select(h, st, p, TVC_BYKEYBOARD);
      break;
    case VK_DOWN:
      if (HTREEITEM n = Next(st, cur, TVGN_NEXTVISIBLE)) Select(h, st, n, TVC_BYKEYBOARD);
      break;
    case VK_HOME: Select(h, st, rows.front().first, TVC_BYKEYBOARD); break;
    case VK_END: Select(h, st, rows.back().first, TVC_BYKEYBOARD); break;
    case VK_LEFT:
      // Left closes an open item first, and a further press goes to its parent. A top-level item
      // has a null parent, so the caret stays.
      if (st->nodes[cur].state & TVIS_EXPANDED) Expand(h, st, cur, TVE_COLLAPSE, TVC_BYKEYBOARD);
      else if (st->nodes[cur].parent) Select(h, st, st->nodes[cur].parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      // The mirror of left: the first press opens the item, the next one enters its first child.
      if (!(st->nodes[cur].state & TVIS_EXPANDED)) Expand(h, st, cur, TVE_EXPAND, TVC_BYKEYBOARD);
      else if (!st->nodes[cur].children.empty()) Select(h, st, st->nodes[cur].children.front(), TVC_BYKEYBOARD);
      break;
    case VK_ADD: Expand(h, st, cur, TVE_EXPAND, TVC_BYKEYBOARD); break;
    case VK_SUBTRACT: Expand(h, st, cur, TVE_COLLAPSE, TVC_BYKEYBOARD); break;
    case VK_RETURN: NotifyParentCode(h, NM_RETURN); break;
    case VK_SPACE:
      if (Checks(h)) ToggleCheck(h, st, cur);
      break;
    default: break;
  }
  return 0;
}

LRESULT Tree_OnVScroll(HWND h, TreeState* st, WPARAM w) {
  int n = (int)Rows(st).size();
  switch (LOWORD(w)) {
    case SB_LINEUP: st->top = std::max(0, st->top - 1); break;
    // The inner max keeps the limit at 0 for an empty tree. With 10 rows, top stops at 9.
    case SB_LINEDOWN: st->top = std::min(std::max(0, n - 1), st->top + 1); break;
    case SB_TOP: st->top = 0; break;
    default: break;
  }
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// A taller window shows rows the scroll hid: the first row shown goes up as far as the
// rows below it still fill the window.
LRESULT Tree_OnSize(HWND h, TreeState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // At least one row, even when the window is lower than a row.
  const int page = std::max(1, (int)rc.bottom / RowH(st));
  const int n = (int)Rows(st).size();
  // With 30 rows and room for 10, most is 20: a top of 25 drops to 20, while 12 stays. When all
  // rows fit, it is 0.
  const int most = std::max(0, n - page);
  if (st->top > most) {
    st->top = most;
    InvalidateRect(h, nullptr, TRUE);
  }
  return 0;
}

// These macros keep the sign, which matters when the pointer is left of or above the client area:
// -5 would read as 65531 through LOWORD.
POINT At(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

// Many inserts, the window invalidated once when any went in; how many did.
UINT Tree_InsertItems(HWND h, TreeState* st, const TVINSERTSTRUCTA* items, HTREEITEM* inserted, UINT count) {
  if (!items) return 0;
  UINT done = 0;
  const bool checkBoxes = Checks(h);
  for (UINT k = 0; k < count; ++k) {
    HTREEITEM item = Insert(h, st, items[k], checkBoxes);
    // A failed insert writes null in its place, so inserted[k] matches items[k]. If the second of
    // three fails, the caller gets a handle, null and a handle, and a count of 2.
    if (inserted) inserted[k] = item;
    if (item) ++done;
  }
  if (done) InvalidateRect(h, nullptr, TRUE);
  return done;
}

}  // namespace
}  // namespace kr::ui::ctl::tree

namespace kr::ui::ctl {

LRESULT CALLBACK TreeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  using namespace tree;
  auto* st = ControlState<TreeState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  // The root's entry, under the null handle, holds the top-level items. It is ensured on every
  // message, so the handlers can rely on it.
  if (!st->nodes.count(Root())) st->nodes[Root()] = TvNode{};
  switch (m) {
    case TVM_INSERTITEMA: {
      HTREEITEM item = l ? Insert(h, st, *(const TVINSERTSTRUCTA*)l, Checks(h)) : nullptr;
      if (item) InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)item;
    }
    case TVM_KR_INSERTITEMS: {
      const auto* batch = (const TVKRINSERT*)l;
      return batch ? (LRESULT)Tree_InsertItems(h, st, batch->items, batch->inserted, batch->count) : 0;
    }
    case TVM_KR_GETITEMS: {
      HTREEITEM from = Norm((HTREEITEM)w);
      // Null is accepted here as the root, though Valid rejects it; hence the separate test.
      if (from && !Valid(st, from)) return 0;
      return (LRESULT)Descendants(st, from, l ? *(const TVKRITEMS*)l : TVKRITEMS{});
    }
    case TVM_DELETEITEM: return Tree_DeleteItem(h, st, (HTREEITEM)l);
    case TVM_EXPAND: return Expand(h, st, (HTREEITEM)l, (UINT)w, TVC_UNKNOWN);
    case TVM_GETNEXTITEM: return (LRESULT)Next(st, (HTREEITEM)l, (UINT)w);
    case TVM_SELECTITEM: return Tree_SelectItem(h, st, w, (HTREEITEM)l);
    case TVM_GETITEMA: return Tree_GetItem(h, st, (TVITEMA*)l);
    case TVM_SETITEMA: return Tree_SetItem(h, st, (const TVITEMA*)l);
    case TVM_GETITEMSTATE: return Tree_GetItemState(st, (HTREEITEM)w, (UINT)l);
    // The root's own entry is not an item, so it is taken off.
    case TVM_GETCOUNT: return (LRESULT)st->nodes.size() - 1;
    case TVM_GETINDENT: return st->indent;
    case TVM_SETINDENT: st->indent = std::max(8, (int)w); InvalidateRect(h, nullptr, TRUE); return 0;
    case TVM_GETITEMHEIGHT: return RowH(st);
    case TVM_SETITEMHEIGHT: return Tree_SetItemHeight(h, st, w);
    case TVM_GETVISIBLECOUNT: return Tree_GetVisibleCount(h, st);
    case TVM_SETIMAGELIST: return Tree_SetImageList(st, w, (HIMAGELIST)l);
    case TVM_GETIMAGELIST: return w <= 2 ? (LRESULT)st->images[w] : 0;
    case TVM_HITTEST: return l ? (LRESULT)Hit(h, st, (TVHITTESTINFO*)l) : 0;
    case TVM_GETITEMRECT: return Tree_GetItemRect(h, st, w != 0, (RECT*)l);
    case TVM_SORTCHILDREN: SortChildren(h, st, Norm((HTREEITEM)l), w != 0, nullptr, 0); return TRUE;
    case TVM_SORTCHILDRENCB: return Tree_SortChildrenCb(h, st, w != 0, (const TVSORTCB*)l);
    case TVM_ENSUREVISIBLE: EnsureVisible(h, st, (HTREEITEM)l); return TRUE;
    case TVM_SETBKCOLOR: return Tree_SetColor(h, st->bk, (COLORREF)l);
    case TVM_GETBKCOLOR: return (LRESULT)st->bk;
    case TVM_SETTEXTCOLOR: return Tree_SetColor(h, st->text, (COLORREF)l);
    case TVM_GETTEXTCOLOR: return (LRESULT)st->text;
    case TVM_CREATEDRAGIMAGE: return (LRESULT)DragImage(h, st, (HTREEITEM)l);
    case TVM_EDITLABELA: return (LRESULT)BeginEdit(h, st, (HTREEITEM)l);
    case TVM_GETEDITCONTROL: return (LRESULT)st->edit;
    case TVM_ENDEDITLABELNOW: return EndEdit(h, st, w != 0);
    case kEndLabelEdit: EndEdit(h, st, w != 0); return 0;
    case WM_TIMER: return Tree_OnTimer(h, st, w, l);
    case WM_SIZE: return Tree_OnSize(h, st);
    case WM_DESTROY: return Tree_OnDestroy(h, st);
    case WM_SETFONT: return Tree_OnSetFont(h, st, (HFONT)w, l != 0);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return Tree_OnButtonDown(h, st, m, At(l));
    case WM_MOUSEMOVE:
      TrackDragStart(h, st, w, At(l));
      TrackInfoTip(h, st, At(l));
      return 0;
    case WM_LBUTTONUP: return Tree_OnButtonUp(st, MK_LBUTTON);
    case WM_RBUTTONUP: return Tree_OnButtonUp(st, MK_RBUTTON);
    case WM_LBUTTONDBLCLK: return Tree_OnDoubleClick(h, st, At(l));
    case WM_KEYDOWN: return Tree_OnKeyDown(h, st, w);
    case WM_VSCROLL: return Tree_OnVScroll(h, st, w);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    // Reports the background as dealt with, so nothing is erased ahead of WM_PAINT and the tree
    // does not flicker.
    case WM_ERASEBKGND: return 1;
    // w is passed on because WM_PRINTCLIENT brings the DC to draw into there.
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintTree(h, dc, st); });
    default:
      // DLGC_WANTARROWS makes a dialog leave the arrow keys to the tree instead of moving the
      // focus with them.
      return SharedMessage(h, m, w, l,
                           {.font = &st->font, .focus = &st->focus, .tell = Shared::Tell::Notify,
                            .dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS});
  }
}

}  // namespace kr::ui::ctl
