// The list view's icon, small-icon and list layouts: a grid of cells or columns of labels.
#include <algorithm>
#include <numeric>
#include <vector>

#include "ctl_internal.h"
#include "listview_internal.h"

namespace kr::ui::ctl::listview {

// Icon views put items on a grid of cells (rows from the top-left, or columns with
// LVS_ALIGNLEFT) unless the program moved them; the list view fills columns top to bottom.
int Mode(HWND h) { return (int)(Style(h) & LVS_TYPEMASK); }
bool Report(HWND h) { return Mode(h) == LVS_REPORT; }
bool ListMode(HWND h) { return Mode(h) == LVS_LIST; }

// An empty slot, or a list whose size can't be read, gives a square of the fallback size, so cells
// can be laid out before the program has set any images.
SIZE ImageSize(ListViewState* st, int list, int fallback) {
  int cx = 0, cy = 0;
  if (st->images[list] && ImageList_GetIconSize(st->images[list], &cx, &cy)) return SIZE{cx, cy};
  return SIZE{fallback, fallback};
}
// The small image's width in small-icon and list views: nothing without an image list.
int SmallIconWidth(ListViewState* st) { return st->images[LVSIL_SMALL] ? ImageSize(st, LVSIL_SMALL, 16).cx : 0; }
// The extra pixel matches PaintModes, which draws small images one pixel down. With a 13-pixel
// text row and 16-pixel images the row is 17 high.
int ListRowHeight(ListViewState* st) {
  int r = RowHeight(st);
  return st->images[LVSIL_SMALL] ? std::max(r, (int)ImageSize(st, LVSIL_SMALL, 16).cy + 1) : r;
}

// Measures in a memory DC, so it works outside painting too. Nothing is cached here: ItemPart
// fetches and measures the label again for each rectangle it is asked for.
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
  // A width set by the program is taken as it is, without image or padding, and only in the list
  // view; the small-icon view goes on measuring its labels.
  if (ListMode(h) && st->listColWidth > 0) return st->listColWidth;
  // Every label is measured only while the cache holds -1, which ListViewProc puts back before a
  // message that may change the widest label. An empty list caches 0, which counts as measured.
  if (st->autoColWidth < 0) {
    int widest = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
    for (int k = 0; k < LvCount(h, st); ++k) widest = std::max(widest, TextWidth(dc, CellText(h, st, k, 0)));
    SelectObject(dc, old);
    DeleteDC(dc);
    st->autoColWidth = widest;
  }
  // The cache holds text width alone, and the image is added on each call. A widest label of 50
  // with 16-pixel images gives 50 + 16 + 12 = 78; an empty list without images is raised from 12
  // to 20.
  return std::max(20, st->autoColWidth + SmallIconWidth(st) + 12);
}


// Slots, hit tests and scroll steps all divide or multiply by this size, so neither side may
// become zero. With 32-pixel images and 13-pixel text rows an icon cell is 75 by 64: the 6 covers
// 2 pixels above the image, 2 between it and the label, and 2 spare below two lines of text.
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
  // Only whole cells count, so a client 310 wide with 75-pixel cells holds 4. The minimum of 1
  // keeps Slot from dividing by zero when the window is smaller than a cell.
  return std::max(1, (int)(columns ? rc.bottom / c.cy : rc.right / c.cx));
}

// The result is in view coordinates, before scrolling. With 4 cells a line of 75 by 64, item 6
// sits at (150, 64) when rows fill first and at (75, 128) when columns do.
POINT Slot(HWND h, ListViewState* st, int i, bool columns) {
  SIZE c = Cell(h, st);
  int per = PerLine(h, st, columns);
  if (columns) return POINT{(i / per) * c.cx, (i % per) * c.cy};
  return POINT{(i % per) * c.cx, (i / per) * c.cy};
}

// A stored position counts only for an item marked as placed, in an icon view without
// LVS_AUTOARRANGE. OwnerData is tested before items is indexed, because such a list keeps only a
// count and states.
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
    // In a 75-pixel cell the room is 71, so a 67-pixel label with its 4 pixels of padding still
    // fits on one line, while a 68-pixel label takes two lines of the full 71 unless
    // LVS_NOLABELWRAP is set.
    int lines = lw + 4 > room && !(Style(h) & LVS_NOLABELWRAP) ? 2 : 1;
    int wdt = std::min(lw + 4, room);
    label = RECT{p.x + (c.cx - wdt) / 2, icon.bottom + 2, p.x + (c.cx + wdt) / 2, icon.bottom + 2 + lines * RowHeight(st)};
  } else {
    int iw = SmallIconWidth(st);
    icon = RECT{p.x, p.y, p.x + iw, p.y + c.cy};
    // The label is cut at the cell's right edge, which matters when the program has set a list
    // column narrower than its labels.
    label = RECT{icon.right, p.y, std::min<LONG>(icon.right + lw + 4, p.x + c.cx), p.y + c.cy};
  }
  switch (code) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    // UnionRect ignores an empty rectangle, so without small images the zero-wide icon adds
    // nothing and the bounds are the label's.
    default: {
      RECT u;
      UnionRect(&u, &icon, &label);
      return u;
    }
  }
}

// Above and below are tested before left and right, so a point beyond a corner reports only the
// vertical side. iItem is written only on a hit; on a miss callers must go by the returned -1.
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
    // Adding the origin turns the client point into a view point. With cells of 78 by 17, 10 to a
    // column and an origin of 78, the point (10, 40) is column 1, row 2: item 12.
    int col = (hi->pt.x + st->origin.x) / c.cx, row = (hi->pt.y + st->origin.y) / c.cy;
    int per = PerLine(h, st, true);
    int i = col * per + row;
    // Below the last whole row there may be a strip where row equals per; without this test a
    // click there would hit the top item of the next column.
    if (row < per && i < n && test(i)) return i;
    return -1;
  }
  // Later items lie above earlier ones where they overlap.
  for (int i = n - 1; i >= 0; --i)
    if (test(i)) return i;
  return -1;
}

// The list view rounds its columns up, so 25 items at 10 a column need 3. Icon views must look at
// each item's cell, since a placed item can lie outside the grid; with no items the size is zero.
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
  // pos and other are references into the origin, so clamping them moves the view itself. This is
  // what brings the view back when the content shrinks or the window grows.
  LONG& pos = horz ? st->origin.x : st->origin.y;
  pos = std::clamp<LONG>(pos, 0, std::max(0, extent - page));
  LONG& other = horz ? st->origin.y : st->origin.x;
  other = std::clamp<LONG>(other, 0, std::max<LONG>(0, (horz ? sz.cy - rc.bottom : sz.cx - rc.right)));
  // The scroll bar's maximum is inclusive, hence extent - 1. With an extent of 500 and a page of
  // 200 the thumb stops at 300, the same limit the clamp above uses.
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
  // Only the lower limit is applied here; ModeScrollInfo applies the upper one after the snap
  // below.
  st->origin.x = std::max<LONG>(0, st->origin.x + dx);
  st->origin.y = std::max<LONG>(0, st->origin.y + dy);
  if (ListMode(h)) {
    int cw = Cell(h, st).cx;
    // The list view stops on column edges in the direction of travel. With 78-pixel columns, 10 to
    // the right from 0 goes to 78, and 10 to the left from 78 goes back to 0.
    st->origin.x = (st->origin.x + (dx > 0 ? cw - 1 : 0)) / cw * cw;
  }
  ModeScrollInfo(h, st);
  if (old.x != st->origin.x || old.y != st->origin.y) InvalidateRect(h, nullptr, TRUE);
}

// Scrolls by the least that shows the item. The step is capped at the item's near edge, so one
// larger than the client shows its start: in a client 200 wide, an item from 150 to 400 moves 150,
// not 200.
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
      // Right moves only if a later column exists, and lands on the last item when that column is
      // shorter. With 25 items at 10 a column, 17 goes to 24 and 22 stays.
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
    // Items are compared by position, not index, because placed ones follow no index order. A
    // candidate must lie less than half a cell off the line through cur; then the shortest
    // distance forward wins, and a tie keeps the lower index.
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
      // Rounds to the nearest cell corner: with 75-pixel cells an x of 40 goes to 75 and 30 goes
      // to 0. Items not placed are in their grid cell already.
      if (it.placed) it.pos = POINT{(it.pos.x + c.cx / 2) / c.cx * c.cx, (it.pos.y + c.cy / 2) / c.cy * c.cy};
      continue;
    }
    it.pos = Slot(h, st, i, code == LVA_ALIGNLEFT || (code == LVA_DEFAULT && AlignLeft(h)));
    // From here on ViewPos uses the stored position, so a later resize doesn't reflow the items
    // unless LVS_AUTOARRANGE is set.
    it.placed = true;
  }
  ModeScrollInfo(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

void PaintModes(HWND h, HDC dc, ListViewState* st) {
  // The constructor paints the background and sends the first custom-draw notice, and the
  // destructor sends the last one and restores the font, so this object must outlive the item
  // loop.
  ListPaint paint(h, dc, st);
  const RECT& rc = paint.rc;
  const LRESULT want = paint.want;
  bool focusView = st->focus || (Style(h) & LVS_SHOWSELALWAYS);
  bool big = Mode(h) == LVS_ICON;
  HIMAGELIST il = st->images[big ? LVSIL_NORMAL : LVSIL_SMALL];
  for (int i = 0; i < LvCount(h, st); ++i) {
    RECT bounds = ItemPart(h, st, i, LVIR_BOUNDS), clip;
    // Items outside the client are skipped before the parent is asked, so it gets no draw notice
    // for them.
    if (!IntersectRect(&clip, &bounds, &rc)) continue;
    UINT state = ItemState(h, st, i);
    bool sel = (state & LVIS_SELECTED) && focusView;
    COLORREF text = st->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : st->text;
    if (!IsWindowEnabled(h)) text = GetSysColor(COLOR_GRAYTEXT);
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
      // The parent's text colour holds for unselected items; a selected one takes the system
      // colours below.
      text = icd.clrText;
    }
    RECT icon = ItemPart(h, st, i, LVIR_ICON), label = ItemPart(h, st, i, LVIR_LABEL);
    int image = OwnerData(h) ? 0 : st->items[(size_t)i].image;
    if (il && image >= 0) ImageList_Draw(il, image, dc, icon.left, icon.top + (big ? 0 : 1), sel ? ILD_SELECTED : ILD_NORMAL);
    if (sel) {
      FillSys(dc, label, st->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
      text = GetSysColor(st->focus ? COLOR_HIGHLIGHTTEXT : IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    }
    SetTextColor(dc, text);
    std::string t = CellText(h, st, i, 0);
    RECT tr{label.left + 2, label.top, label.right - 2, label.bottom};
    // A big label taller than one text row is ItemPart's two-line case, and only that one breaks
    // between words.
    UINT fmt = DT_NOPREFIX | DT_END_ELLIPSIS |
               (big ? DT_CENTER | (label.bottom - label.top > RowHeight(st) ? DT_WORDBREAK : DT_SINGLELINE)
                    : DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    DrawTextA(dc, t.c_str(), (int)t.size(), &tr, fmt);
    if ((state & LVIS_FOCUSED) && st->focus) parts::FocusRect(dc, label);
  }
}

}  // namespace kr::ui::ctl::listview
