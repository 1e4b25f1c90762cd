// The list view's report layout: header, rows and sub-item cells, scrolling by rows.
#include <algorithm>
#include <numeric>
#include <vector>

#include "ctl_internal.h"
#include "listview_internal.h"
#include "win/header_order.h"

namespace kr::ui::ctl::listview {

// Works out the geometry of the report view and paints it. Rows start below the header, whose
// height counts as zero when it is absent or switched off, and st->top and st->scrollX shift them.
// RowRect places a row, SubRect cuts a cell from it in the header's column order, and PaintList
// walks the visible rows over those rectangles, sending the parent owner-draw or custom-draw
// messages on the way. Row height feeds paging, scroll ranges and painting alike, so a change
// needs UpdateScroll and a repaint, as in MeasureOwnerRows. Outside report view, PerPage,
// UpdateScroll and PaintList hand over to other functions.
int HeaderHeight(HWND h, ListViewState* st) {
  if (!st->header || (Style(h) & LVS_NOCOLUMNHEADER) || (Style(h) & LVS_TYPEMASK) != LVS_REPORT) return 0;
  RECT r;
  GetWindowRect(st->header, &r);
  return r.bottom - r.top;
}

// An owner's measured height wins. Otherwise the font height plus 2 is cached in itemHeight, where
// zero means not yet computed, so a new font shows only once that field is zeroed.
int RowHeight(ListViewState* st) {
  if (st->measuredHeight) return st->measuredHeight;
  if (st->itemHeight) return st->itemHeight;
  st->itemHeight = FontHeight(st->font) + 2;
  return st->itemHeight;
}

int ReportRowHeight(ListViewState* st) {
  if (st->measuredHeight) return st->measuredHeight;
  return st->images[LVSIL_SMALL] ? ListRowHeight(st) : RowHeight(st);
}

// Without small images the result has no width but keeps the cell's left edge. Otherwise the icon
// is centred vertically and moved past the check box: with check boxes, a 16-pixel image in a cell
// at 0 spans 16 to 32.
RECT ReportIconRect(HWND h, ListViewState* st, int i) {
  RECT cell = st->cols.empty() ? RowRect(h, st, i) : SubRect(h, st, i, 0);
  if (!st->images[LVSIL_SMALL]) return RECT{cell.left, cell.top, cell.left, cell.bottom};
  SIZE img = ImageSize(st, LVSIL_SMALL, 16);
  LONG x = cell.left + 2 + ((st->exStyle & LVS_EX_CHECKBOXES) ? 14 : 0);
  LONG y = cell.top + (cell.bottom - cell.top - img.cy) / 2;
  return RECT{x, y, x + img.cx, y + img.cy};
}

bool OwnerDrawn(HWND h) { return Report(h) && (Style(h) & LVS_OWNERDRAWFIXED); }

// Asked at creation and whenever the window is placed: owners that change their row height
// later move the list to have it asked again.
void MeasureOwnerRows(HWND h, ListViewState* st) {
  HWND owner = GetParent(h);
  if (!OwnerDrawn(h) || !owner) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_LISTVIEW;
  mis.CtlID = (UINT)GetDlgCtrlID(h);
  // Seeded with the current height, so an owner that leaves the structure alone changes nothing.
  mis.itemHeight = (UINT)ReportRowHeight(st);
  SendMessageA(owner, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
  // At least 1, because zero in measuredHeight means not measured and PerPage divides by the row
  // height.
  int height = std::max(1, (int)mis.itemHeight);
  if (height == ReportRowHeight(st)) return;
  st->measuredHeight = height;
  UpdateScroll(h, st);
  InvalidateRect(h, nullptr, TRUE);
}

void LayoutHeader(HWND h, ListViewState* st) {
  if (!st->header) return;
  RECT rc;
  GetClientRect(h, &rc);
  WINDOWPOS wp{};
  HDLAYOUT lay{&rc, &wp};
  // The header writes the placement it wants into wp, which the move below adjusts for scrolling.
  SendMessageA(st->header, HDM_LAYOUT, 0, (LPARAM)&lay);
  bool show = (Style(h) & LVS_TYPEMASK) == LVS_REPORT && !(Style(h) & LVS_NOCOLUMNHEADER);
  // Moved left by scrollX and widened by as much, so the right edge still reaches the client edge:
  // with scrollX 300 and a width of 1900, it runs from -300 to 1900.
  SetWindowPos(st->header, nullptr, wp.x - st->scrollX, wp.y, std::max(wp.cx + st->scrollX, 2000), wp.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

int PerPage(HWND h, ListViewState* st) {
  if (!Report(h)) return ModePerPage(h, st);
  RECT rc;
  GetClientRect(h, &rc);
  // Counts whole rows only: 180 pixels below the header at 17 a row give 10. The minimum of 1
  // covers a window too small for one row.
  return std::max(1, (int)(rc.bottom - HeaderHeight(h, st)) / ReportRowHeight(st));
}

int ReportWidth(ListViewState* st) {
  int width = 0;
  for (auto& c : st->cols) width += c.cx;
  return width;
}

void UpdateScroll(HWND h, ListViewState* st) {
  if (!Report(h)) return ModeScrollInfo(h, st);
  // The range ends at the last index, not the count: 100 rows with a page of 10 give 0 to 99, and
  // the bar stops at top 90.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, LvCount(h, st) - 1), (UINT)PerPage(h, st),
                st->top, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  // Sideways only while the columns are wider than the client area.
  RECT rc;
  // Read after the vertical bar is set, since showing or hiding that bar changes the client width.
  GetClientRect(h, &rc);
  const int width = ReportWidth(st);
  // Pulls the view back when columns shrink or the window grows: 500 pixels of columns in 300
  // allow at most 200.
  st->scrollX = std::clamp(st->scrollX, 0, std::max(0, width - (int)rc.right));
  SCROLLINFO sx{sizeof sx, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, width - 1), (UINT)std::max<LONG>(0, rc.right),
                st->scrollX, 0};
  SetScrollInfo(h, SB_HORZ, &sx, TRUE);
  if (!(Style(h) & LVS_NOSCROLL)) ShowScrollBar(h, SB_HORZ, width > rc.right);
}

// Rows above st->top get positions above the header's lower edge. With a header of 20, top 5 and
// rows of 17, row 7 spans 54 to 71. The right edge reaches the wider of client area and columns.
RECT RowRect(HWND h, ListViewState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int y = HeaderHeight(h, st) + (i - st->top) * ReportRowHeight(st);
  int width = 0;
  for (auto& c : st->cols) width += c.cx;
  return RECT{-st->scrollX, y, std::max<LONG>(rc.right, width - st->scrollX), y + ReportRowHeight(st)};
}

// Element p is the index of the column shown at position p. Index order stands in unless the
// header holds as many items as st->cols and answers, as SubRect uses these values to index
// st->cols.
std::vector<int> ColumnOrder(ListViewState* st) {
  std::vector<int> order(st->cols.size());
  std::iota(order.begin(), order.end(), 0);
  if (st->header && !order.empty() &&
      (int)SendMessageA(st->header, HDM_GETITEMCOUNT, 0, 0) == (int)order.size()) {
    std::vector<int> fromHeader(order.size());
    if (SendMessageA(st->header, HDM_GETORDERARRAY, fromHeader.size(), (LPARAM)fromHeader.data()))
      order = fromHeader;
  }
  return order;
}

// Adds up the widths of the columns shown before sub. With widths 100, 50, 80 in order 2, 0, 1,
// column 1 spans 180 to 230 when unscrolled. A sub past the last column gets an empty cell after
// them all.
RECT SubRect(HWND h, ListViewState* st, int i, int sub) {
  RECT r = RowRect(h, st, i);
  int x = -st->scrollX;
  for (int k : ColumnOrder(st)) {
    if (k == sub) break;
    x += st->cols[(size_t)k].cx;
  }
  int cx = sub < (int)st->cols.size() ? st->cols[(size_t)sub].cx : 0;
  return RECT{x, r.top, x + cx, r.bottom};
}

// The text of a cell, asking the parent for callback items and owner data.
std::string CellText(HWND h, ListViewState* st, int i, int sub) {
  // OwnerData is tested first so that st->items is not indexed for such lists.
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
  // The parent may fill buf or point pszText at its own text; the bound follows whichever was
  // used, so a missing terminator in buf cannot run past it.
  return std::string(di.item.pszText, strnlen(di.item.pszText, di.item.pszText == buf ? sizeof buf : 4096));
}

// An owner-data row's small image, as its parent tells it; -1 for none.
static int OwnerImage(HWND h, int i) {
  NMLVDISPINFOA di{};
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  // Preset, so a parent that does not answer yields no image.
  di.item.iImage = -1;
  NotifyParent(h, &di.hdr, LVN_GETDISPINFOA);
  return di.item.iImage;
}

void PaintList(HWND h, HDC dc, ListViewState* st) {
  if (!Report(h)) return PaintModes(h, dc, st);
  ListPaint paint(h, dc, st);
  const RECT& rc = paint.rc;
  const LRESULT want = paint.want;
  bool focusView = st->focus || (Style(h) & LVS_SHOWSELALWAYS);
  int n = LvCount(h, st);
  int cols = std::max<int>(1, (int)st->cols.size());
  const bool ownerDrawn = OwnerDrawn(h);
  // The hot item's text is underlined (the item is hot only where underlining is asked).
  HFONT underlined = nullptr;
  if (st->hotItem >= 0 && st->hotItem < n) {
    LOGFONTA lf{};
    GetObjectA(ControlFont(st->font), sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    underlined = CreateFontIndirectA(&lf);
  }
  // Stops at the first row wholly below the client area; a partly visible last row is still drawn.
  for (int i = st->top; i < n; ++i) {
    RECT row = RowRect(h, st, i);
    if (row.top >= rc.bottom) break;
    UINT state = ItemState(h, st, i);
    bool sel = (state & LVIS_SELECTED) && focusView;
    if (ownerDrawn) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTVIEW;
      dis.CtlID = (UINT)GetDlgCtrlID(h);
      dis.itemID = (UINT)i;
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (sel ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) && st->focus ? ODS_FOCUS : 0) |
                      (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = row;
      dis.itemData = OwnerData(h) ? 0 : (ULONG_PTR)st->items[(size_t)i].param;
      if (HWND owner = GetParent(h)) SendMessageA(owner, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
      // Owner-drawn rows bypass everything below, including custom draw, grid lines and the focus
      // rectangle.
      continue;
    }
    COLORREF text = st->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : st->text;
    if (!IsWindowEnabled(h)) text = GetSysColor(COLOR_GRAYTEXT);
    COLORREF textBk = st->textBk == CLR_DEFAULT ? CLR_NONE : st->textBk;
    // Stays zero unless the parent was asked about this item, so the sub-item and post-paint
    // notifications are not sent unrequested.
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
      // Skips the whole row, its focus rectangle and post-paint notice included.
      if (itemWant & CDRF_SKIPDEFAULT) continue;
      text = icd.clrText;
      textBk = icd.clrTextBk;
    }
    for (int s = 0; s < cols; ++s) {
      RECT cell = st->cols.empty() ? row : SubRect(h, st, i, s);
      // Copied per cell, so colours the parent sets for one sub-item do not carry over to the
      // next.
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
      // The highlight replaces any custom colours in the cell, and without full-row select it
      // covers column 0 only.
      bool hl = sel && (s == 0 || (st->exStyle & LVS_EX_FULLROWSELECT));
      if (hl) {
        FillSys(dc, cell, st->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        ct = GetSysColor(st->focus ? COLOR_HIGHLIGHTTEXT : IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
      } else if (cb != CLR_NONE && cb != CLR_DEFAULT) {
        HBRUSH b = CreateSolidBrush(cb);
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
      RECT tr{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
      if (s == 0 && (st->exStyle & LVS_EX_CHECKBOXES)) {
        // An 11-pixel box, centred: in a cell from 40 to 57 it spans 43 to 54. The bottom is set
        // afterwards because it depends on the top.
        RECT box{cell.left + 2, cell.top + (cell.bottom - cell.top - 11) / 2, cell.left + 13, 0};
        box.bottom = box.top + 11;
        FillSys(dc, box, COLOR_WINDOW);
        FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
        // The state image index sits in bits 12 to 15; 2 is checked, so 0x2000 draws the mark.
        if (((state & LVIS_STATEIMAGEMASK) >> 12) == 2) {
          RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
          FillSys(dc, mark, COLOR_WINDOWTEXT);
        }
        tr.left += 14;
      }
      if (s == 0 && st->images[LVSIL_SMALL]) {
        RECT icon = ReportIconRect(h, st, i);
        int image = OwnerData(h) ? OwnerImage(h, i) : st->items[(size_t)i].image;
        if (image >= 0) ImageList_Draw(st->images[LVSIL_SMALL], image, dc, icon.left, icon.top, ILD_NORMAL);
        // Assigned rather than added, since the icon rectangle already allows for the check box.
        // The space is kept even when the item has no image, which keeps the texts aligned.
        tr.left = icon.right + 2;
      }
      SetTextColor(dc, ct);
      std::string t = CellText(h, st, i, s);
      // The leftmost column is always left-aligned, whatever its format says.
      int fmt = st->cols.empty() || s == 0 ? LVCFMT_LEFT : st->cols[(size_t)s].fmt & LVCFMT_JUSTIFYMASK;
      HGDIOBJ plain = i == st->hotItem && underlined ? SelectObject(dc, underlined) : nullptr;
      DrawTextA(dc, t.c_str(), (int)t.size(), &tr,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                    (fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT));
      if (plain) SelectObject(dc, plain);
      if (st->exStyle & LVS_EX_GRIDLINES) {
        RECT line{cell.right - 1, cell.top, cell.right, cell.bottom};
        FillSys(dc, line, COLOR_BTNFACE);
        RECT bottom{cell.left, cell.bottom - 1, cell.right, cell.bottom};
        FillSys(dc, bottom, COLOR_BTNFACE);
      }
    }
    // Drawn after the cells so that their fills do not cover it.
    if ((state & LVIS_FOCUSED) && st->focus) {
      RECT fr = (st->exStyle & LVS_EX_FULLROWSELECT) || st->cols.empty() ? row : SubRect(h, st, i, 0);
      parts::FocusRect(dc, fr);
    }
    if (itemWant & CDRF_NOTIFYPOSTPAINT) {
      // The item is drawn: the parent may draw over it.
      NMLVCUSTOMDRAW pcd{};
      pcd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
      pcd.nmcd.hdc = dc;
      pcd.nmcd.rc = row;
      pcd.nmcd.dwItemSpec = (DWORD_PTR)i;
      pcd.nmcd.lItemlParam = OwnerData(h) ? 0 : st->items[(size_t)i].param;
      NotifyParent(h, &pcd.nmcd.hdr, NM_CUSTOMDRAW);
    }
  }
  // Each cell has put the plain font back by now, so the underlined one is no longer selected and
  // can be deleted.
  if (underlined) DeleteObject(underlined);
}

}  // namespace kr::ui::ctl::listview
