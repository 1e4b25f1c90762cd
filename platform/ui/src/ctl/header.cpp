// "SysHeader32": column headings, dividers dragged to resize, items dragged to another place
// (HDS_DRAGDROP), clicks and custom draw.
#include <algorithm>
#include <numeric>
#include <vector>

#include "ctl_internal.h"
#include "win/header_order.h"

namespace kr::ui::ctl {
namespace {

// Keeps the headings in a vector whose index is the item's identity, with a separate order value
// saying where each one is shown. HeaderProc finds the window's HeaderState and passes each
// message to a handler; those that insert, delete or reorder build a list of indices in display
// order, edit it and write it back as positions. A mouse press goes from ButtonDown through
// MouseMove to ButtonUp, which share the tracking, pressed and dragging fields. The parent is
// asked along the way and can refuse or alter many of the steps.
struct HdItem {
  std::string text;
  int cx = 100;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
  int image = 0;
  int order = 0;
};
// ButtonDown sets either tracking or pressed for a press, and ButtonUp puts it back to -1. Both
// hold item indices, not display positions.
struct HeaderState {
  std::vector<HdItem> items;
  HFONT font = nullptr;
  int tracking = -1;  // divider being dragged
  // Cursor x and column width when the drag began; MouseMove works out each new width from these
  // two.
  int trackStartX = 0, trackStartCx = 0;
  int pressed = -1;
  POINT pressAt{0, 0};
  bool dragging = false;  // the pressed item is being dragged to another place
};

// Item indices in display order: by their order values, which stay a permutation.
std::vector<int> DisplayOrder(const HeaderState* st) {
  std::vector<int> out(st->items.size());
  std::iota(out.begin(), out.end(), 0);
  // Items with equal order values keep their index order because the sort is stable.
  std::stable_sort(out.begin(), out.end(),
                   [&](int a, int b) { return st->items[(size_t)a].order < st->items[(size_t)b].order; });
  return out;
}

// The inverse of DisplayOrder: order[pos] names the item shown at pos. With {2,0,1}, item 2 gets
// order 0, item 0 gets 1 and item 1 gets 2.
void SetDisplayOrder(HeaderState* st, const std::vector<int>& order) {
  for (size_t pos = 0; pos < order.size(); ++pos) st->items[(size_t)order[pos]].order = (int)pos;
}

// The left edge is the sum of the widths of the items shown before this one. The index must be
// valid, as it is used unchecked.
RECT HdItemRect(HWND h, HeaderState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int x = 0;
  for (const HdItem& it : st->items)
    if (it.order < st->items[(size_t)i].order) x += it.cx;
  return RECT{x, 0, x + st->items[(size_t)i].cx, rc.bottom};
}

// pitem goes to the parent as the caller's own struct, so a handler can change a proposed width or
// position in place and the caller reads it back.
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
  for (int k : DisplayOrder(st)) {
    int right = x + st->items[(size_t)k].cx;
    // The divider is tested before the body and belongs to the item on its left. With widths 100
    // and 50, x from 97 to 103 hits the first item's divider, although 100 to 103 lie inside the
    // second item.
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
  // LPSTR_TEXTCALLBACK is a marker value, not a readable string, so it must not be dereferenced;
  // it is stored as empty text, like null.
  if (in.mask & HDI_TEXT) it.text = (in.pszText && in.pszText != LPSTR_TEXTCALLBACKA) ? in.pszText : "";
  if (in.mask & HDI_WIDTH) it.cx = std::max(0, in.cxy);
  if (in.mask & HDI_FORMAT) it.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) it.lParam = in.lParam;
  if (in.mask & HDI_IMAGE) it.image = in.iImage;
  if (in.mask & HDI_ORDER) it.order = in.iOrder;
}

// The cast to int turns a WPARAM of -1 into a negative index, which is refused.
bool Valid(const HeaderState* st, WPARAM i) { return (int)i >= 0 && (int)i < (int)st->items.size(); }

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

LRESULT InsertItem(HWND h, HeaderState* st, WPARAM at, const HDITEMA* in) {
  if (!in) return -1;
  // An index past the end appends, and a negative one inserts at the front.
  int i = std::clamp((int)(INT_PTR)at, 0, (int)st->items.size());
  HdItem it;
  CopyHdItem(it, *in);
  // A new item takes its index's place in the display order unless it names one.
  const int place = (in->mask & HDI_ORDER) ? std::clamp(in->iOrder, 0, (int)st->items.size()) : i;
  // Taken before the vector grows, so the indices still mean the old items. Inserting at index 1
  // into {2,0,1} without HDI_ORDER first raises the indices from 1 up, giving {3,0,2}, then puts 1
  // at position 1: {3,1,0,2}.
  std::vector<int> order = DisplayOrder(st);
  for (int& k : order)
    if (k >= i) ++k;
  st->items.insert(st->items.begin() + i, it);
  order.insert(order.begin() + std::min(place, (int)order.size()), i);
  SetDisplayOrder(st, order);
  Redraw(h);
  return i;
}

LRESULT DeleteItem(HWND h, HeaderState* st, WPARAM i) {
  if (!Valid(st, i)) return FALSE;
  std::vector<int> order = DisplayOrder(st);
  // The item's index must leave the list before the higher ones close the gap. Deleting item 0
  // from {2,0,1} leaves {2,1}, which becomes {1,0}.
  order.erase(std::find(order.begin(), order.end(), (int)i));
  for (int& k : order)
    if (k > (int)i) --k;
  st->items.erase(st->items.begin() + (int)i);
  SetDisplayOrder(st, order);
  Redraw(h);
  return TRUE;
}

LRESULT GetItem(const HeaderState* st, WPARAM i, HDITEMA* out) {
  if (!out || !Valid(st, i)) return FALSE;
  const HdItem& it = st->items[(size_t)i];
  // The mask chooses what is filled in; for text the caller must supply the buffer and its size.
  if (out->mask & HDI_TEXT) CopyOut(it.text, out->pszText, out->cchTextMax);
  if (out->mask & HDI_WIDTH) out->cxy = it.cx;
  if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
  if (out->mask & HDI_LPARAM) out->lParam = it.lParam;
  if (out->mask & HDI_IMAGE) out->iImage = it.image;
  if (out->mask & HDI_ORDER) out->iOrder = it.order;
  return TRUE;
}

// The parent may refuse the change (HDN_ITEMCHANGING).
LRESULT SetItem(HWND h, HeaderState* st, WPARAM i, HDITEMA* in) {
  if (!in || !Valid(st, i)) return FALSE;
  if (HdNotify(h, HDN_ITEMCHANGINGA, (int)i, in)) return FALSE;
  CopyHdItem(st->items[(size_t)i], *in);
  HdNotify(h, HDN_ITEMCHANGEDA, (int)i, in);
  Redraw(h);
  return TRUE;
}

LRESULT GetOrderArray(const HeaderState* st, WPARAM n, int* out) {
  // The count must match exactly, since the copy writes one int for each item into the caller's
  // array.
  if (!out || n != st->items.size()) return FALSE;
  std::vector<int> order = DisplayOrder(st);
  std::copy(order.begin(), order.end(), out);
  return TRUE;
}

// Refused unless it names every item once.
LRESULT SetOrderArray(HWND h, HeaderState* st, WPARAM n, const int* in) {
  if (!in || n != st->items.size()) return FALSE;
  std::vector<int> order(in, in + n), check = order;
  // Sorted, a full set of indices reads 0, 1, 2 and so on. {2,0,1} passes; {0,0,2} fails because
  // position 1 holds 0.
  std::sort(check.begin(), check.end());
  for (size_t k = 0; k < check.size(); ++k)
    if (check[k] != (int)k) return FALSE;
  SetDisplayOrder(st, order);
  Redraw(h);
  return TRUE;
}

LRESULT GetItemRect(HWND h, HeaderState* st, WPARAM i, RECT* out) {
  if (!out || !Valid(st, i)) return FALSE;
  *out = HdItemRect(h, st, (int)i);
  return TRUE;
}

// Takes the header's height off the top of the given rectangle and says where it goes.
LRESULT Layout(HWND h, HeaderState* st, HDLAYOUT* lay) {
  if (!lay || !lay->prc) return FALSE;
  int hh = (Style(h) & HDS_HIDDEN) ? 0 : FontHeight(st->font) + 6;
  // The position is filled in before prc->top moves, since y is the old top. The window itself is
  // not moved here; the caller gets the values to do it with.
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

LRESULT HitTest(HWND h, HeaderState* st, HDHITTESTINFO* hi) {
  if (!hi) return -1;
  hi->iItem = HdHit(h, st, hi->pt, &hi->flags);
  return hi->iItem;
}

// On a divider a drag resizes the column (HDN_BEGINTRACK may refuse it); elsewhere the item
// is pressed until the button comes up.
LRESULT ButtonDown(HWND h, HeaderState* st, POINT p) {
  UINT flags = 0;
  int i = HdHit(h, st, p, &flags);
  if (i < 0) return 0;
  if (flags == HHT_ONDIVIDER) {
    HDITEMA hi{};
    hi.mask = HDI_WIDTH;
    hi.cxy = st->items[(size_t)i].cx;
    // A refusal returns before any state is set or the mouse captured, so the moves that follow do
    // nothing.
    if (HdNotify(h, HDN_BEGINTRACKA, i, &hi)) return 0;
    st->tracking = i;
    st->trackStartX = p.x;
    st->trackStartCx = st->items[(size_t)i].cx;
  } else {
    st->pressed = i;
    st->pressAt = p;
    st->dragging = false;
  }
  // With the capture, moves and the release still arrive when the cursor leaves the header.
  SetCapture(h);
  Redraw(h);
  return 0;
}

LRESULT MouseMove(HWND h, HeaderState* st, POINT p) {
  if (st->tracking >= 0) {
    HDITEMA hi{};
    hi.mask = HDI_WIDTH;
    // Measured from the start of the drag, so rounding at zero does not build up. Pressed at x 200
    // with width 100, the cursor at 170 gives 70, and at 80 gives 0 instead of -20.
    hi.cxy = std::max(0, st->trackStartCx + p.x - st->trackStartX);
    // A non-zero answer keeps the last width; otherwise hi.cxy is used as the parent left it.
    if (!HdNotify(h, HDN_TRACKA, st->tracking, &hi)) {
      st->items[(size_t)st->tracking].cx = hi.cxy;
      Redraw(h);
    }
  } else if (st->pressed >= 0 && !st->dragging && (Style(h) & HDS_DRAGDROP) && std::abs(p.x - st->pressAt.x) > 4) {
    // HDN_BEGINDRAG answered non-zero keeps it a press.
    st->dragging = HdNotify(h, HDN_BEGINDRAG, st->pressed, nullptr) == 0;
  }
  return 0;
}

// The display position a drag dropped at p lands on: the item under it, the last past the end.
int DropPosition(HWND h, HeaderState* st, POINT p) {
  std::vector<int> order = DisplayOrder(st);
  int x = 0;
  for (size_t pos = 0; pos < order.size(); ++pos) {
    x += st->items[(size_t)order[pos]].cx;
    // Positions count the dragged item too. With three columns of 100, dropping the first at x 250
    // gives position 2; ButtonUp takes it out and inserts it at 2, so it ends up last.
    if (p.x < x) return (int)pos;
  }
  (void)h;
  return order.empty() ? 0 : (int)order.size() - 1;
}

LRESULT ButtonUp(HWND h, HeaderState* st, POINT p) {
  if (GetCapture() == h) ReleaseCapture();
  if (st->tracking >= 0) {
    int i = st->tracking;
    // Cleared before the parent is told, so messages it sends back from its handler find the
    // resize over. The width was already stored by MouseMove.
    st->tracking = -1;
    HDITEMA hi{};
    hi.mask = HDI_WIDTH;
    hi.cxy = st->items[(size_t)i].cx;
    HdNotify(h, HDN_ENDTRACKA, i, &hi);
    HdNotify(h, HDN_ITEMCHANGEDA, i, &hi);
  } else if (st->pressed >= 0 && st->dragging) {
    int i = st->pressed;
    st->pressed = -1;
    st->dragging = false;
    HDITEMA hi{};
    hi.mask = HDI_ORDER;
    hi.iOrder = DropPosition(h, st, p);
    if (!HdNotify(h, HDN_ENDDRAG, i, &hi)) {
      std::vector<int> order = DisplayOrder(st);
      order.erase(std::find(order.begin(), order.end(), i));
      // The parent may have changed iOrder, so it is clamped to the list, which is one shorter now
      // that the item is out.
      order.insert(order.begin() + std::clamp(hi.iOrder, 0, (int)order.size()), i);
      SetDisplayOrder(st, order);
      HdNotify(h, HDN_ITEMCHANGEDA, i, &hi);
    }
  } else if (st->pressed >= 0) {
    int i = st->pressed;
    st->pressed = -1;
    UINT flags = 0;
    // A click counts only when the button comes up over the item it went down on, and only with
    // HDS_BUTTONS.
    if (HdHit(h, st, p, &flags) == i && (Style(h) & HDS_BUTTONS)) HdNotify(h, HDN_ITEMCLICKA, i, nullptr);
  }
  Redraw(h);
  return 0;
}

LRESULT DoubleClick(HWND h, HeaderState* st, POINT p) {
  UINT flags = 0;
  int i = HdHit(h, st, p, &flags);
  if (i >= 0) HdNotify(h, flags == HHT_ONDIVIDER ? HDN_DIVIDERDBLCLICKA : HDN_ITEMDBLCLICKA, i, nullptr);
  return 0;
}

void PaintHeader(HWND h, HDC dc, HeaderState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // The whole client area is filled here because WM_ERASEBKGND is answered without erasing.
  FillSys(dc, rc, COLOR_BTNFACE);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < (int)st->items.size(); ++i) {
    RECT r = HdItemRect(h, st, i);
    parts::HeaderButton(dc, r, i == st->pressed ? parts::kPressed : 0);
    RECT tr{r.left + 4, r.top, r.right - 4, r.bottom};
    const HdItem& it = st->items[(size_t)i];
    UINT just = it.fmt & HDF_JUSTIFYMASK;
    DrawTextA(dc, it.text.c_str(), (int)it.text.size(), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                  (just == HDF_RIGHT ? DT_RIGHT : just == HDF_CENTER ? DT_CENTER : DT_LEFT));
  }
  SelectObject(dc, old);
}

// The macros keep the sign, which matters during a capture, when the cursor can be left of or
// above the header.
POINT At(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace

LRESULT CALLBACK HeaderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<HeaderState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case HDM_GETITEMCOUNT: return (LRESULT)st->items.size();
    case HDM_INSERTITEMA: return InsertItem(h, st, w, (const HDITEMA*)l);
    case HDM_DELETEITEM: return DeleteItem(h, st, w);
    case HDM_GETITEMA: return GetItem(st, w, (HDITEMA*)l);
    case HDM_SETITEMA: return SetItem(h, st, w, (HDITEMA*)l);
    case HDM_GETITEMRECT: return GetItemRect(h, st, w, (RECT*)l);
    case HDM_GETORDERARRAY: return GetOrderArray(st, w, (int*)l);
    case HDM_SETORDERARRAY: return SetOrderArray(h, st, w, (const int*)l);
    case HDM_ORDERTOINDEX: {
      std::vector<int> order = DisplayOrder(st);
      // A position outside the list is answered with itself.
      return w < order.size() ? order[w] : (LRESULT)w;
    }
    case HDM_LAYOUT: return Layout(h, st, (HDLAYOUT*)l);
    case HDM_HITTEST: return HitTest(h, st, (HDHITTESTINFO*)l);
    case WM_LBUTTONDOWN: return ButtonDown(h, st, At(l));
    case WM_MOUSEMOVE: return MouseMove(h, st, At(l));
    case WM_LBUTTONUP: return ButtonUp(h, st, At(l));
    case WM_LBUTTONDBLCLK: return DoubleClick(h, st, At(l));
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintHeader(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

}  // namespace kr::ui::ctl
