// Where the items of popups and menu bars go: pure functions of the items, the menu font
// and the space given, shared by painting, hit testing and GetMenuItemRect.
#include <algorithm>

#include "kr/gdi_raster.h"
#include "menu_internal.h"
#include "menu_metrics.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::menu {

// Measures menu items and turns them into rectangles, one per item and in item order. Both layouts
// work on a Snapshot, so the menu lock is not held while WM_MEASUREITEM goes to the owner. Text is
// measured on a per-thread DC that has the menu font selected, and code that selects another font
// there must put the old one back. Popups are measured column by column and then placed; bars are
// measured first and then wrapped into rows.
HFONT MenuFont() { return (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

// Made once from the menu font and shared from then on, so callers must not delete it.
HFONT DefaultItemFont() {
  static HFONT bold = [] {
    LOGFONTA lf{};
    GetObjectA(MenuFont(), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&lf);
  }();
  return bold;
}

HDC MeasureDC() {
  // One pixel is enough: only text extents are asked of it.
  thread_local uint32_t pixel = 0;
  // Made on a thread's first use and then kept. The raster points at the pixel above, which must
  // therefore outlive this call and belong to the same thread.
  thread_local HDC dc = [] {
    kr::gdi::Raster r{reinterpret_cast<uint8_t*>(&pixel), 1, 1, 4};
    HDC d = kr::gdi::CreateDCOnRaster(r);
    SelectObject(d, MenuFont());
    return d;
  }();
  return dc;
}

namespace {

SIZE Extent(const std::string& s) {
  SIZE sz{0, 0};
  if (!s.empty()) GetTextExtentPoint32A(MeasureDC(), s.c_str(), (int)s.size(), &sz);
  return sz;
}

// System values such as -1 are not real handles, so they are sorted out before GetObjectA. They,
// null and failures give 0 by 0.
SIZE BitmapSize(HBITMAP bm) {
  BITMAP b{};
  if (!IsSystemBitmap(bm) && bm && GetObjectA(bm, sizeof b, &b)) return SIZE{b.bmWidth, b.bmHeight};
  return SIZE{0, 0};
}

int TextItemHeight() {
  TEXTMETRICA tm{};
  GetTextMetricsA(MeasureDC(), &tm);
  // A font 16 pixels high asks for 22, unless the minimum is larger.
  return std::max(kItemMinHeight, (int)tm.tmHeight + 6);
}

}  // namespace

bool IsSystemBitmap(HBITMAP bm) {
  auto v = (intptr_t)bm;
  return v == -1 || (v >= 1 && v <= 11);
}

// Without a tab, find gives npos and substr returns the whole text. A plain byte search is enough,
// as no GBK trail byte has the value of a tab.
std::string Label(const std::string& text) { return text.substr(0, text.find('\t')); }

std::string Accelerator(const std::string& text) {
  size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

PopupLayout MeasurePopup(HMENU menu, HWND owner) {
  PopupLayout l;
  std::vector<Item> items = Snapshot(menu);
  int textH = TextItemHeight();
  // Items are measured a column at a time: MFT_MENUBREAK and MFT_MENUBARBREAK start one.
  struct Column {
    size_t first = 0, end = 0;
    int widestLabel = 0, widestAcc = 0, widestOther = 0;
  };
  std::vector<Column> columns(1);
  std::vector<int> heights;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    // A break on the very first item is ignored, or it would leave an empty column before it.
    if (i > 0 && (it.type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
      columns.back().end = i;
      columns.push_back(Column{i, i});
    }
    Column& c = columns.back();
    int h = textH;
    if (it.type & MFT_OWNERDRAW) {
      // An owner-drawn separator is measured by its owner too; an item that opens a
      // submenu is named by the submenu's handle.
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.sub ? (UINT)(uintptr_t)it.sub : it.id, 0, 0, it.data};
      // Without an owner the sizes stay 0, and the item takes no room.
      if (owner) SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&mis);
      h = (int)mis.itemHeight;
      c.widestOther = std::max(c.widestOther, (int)mis.itemWidth);
    } else if (it.type & MFT_SEPARATOR) {
      h = kSeparatorHeight;
    } else if (it.type & MFT_BITMAP) {
      SIZE b = IsSystemBitmap(it.bitmap) ? SIZE{kGlyphCell, kGlyphCell} : BitmapSize(it.bitmap);
      h = std::max(h, (int)b.cy + 2);
      c.widestOther = std::max(c.widestOther, (int)b.cx);
    } else {
      // The default item is measured in bold, as it is wider. The normal font is restored before
      // the accelerator is measured and before the shared DC is used again.
      HGDIOBJ old = (it.state & MFS_DEFAULT) ? SelectObject(MeasureDC(), DefaultItemFont()) : nullptr;
      c.widestLabel = std::max(c.widestLabel, (int)Extent(Caption(Label(it.text))).cx);
      if (old) SelectObject(MeasureDC(), old);
      c.widestAcc = std::max(c.widestAcc, (int)Extent(Accelerator(it.text)).cx);
      // A bitmap beside text can raise the row but does not widen the column.
      if (it.bitmap && !IsSystemBitmap(it.bitmap)) h = std::max(h, (int)BitmapSize(it.bitmap).cy + 2);
    }
    heights.push_back(h);
  }
  // Closes the last column, which the loop leaves open. With no items it is the sole column and
  // empty, giving a popup of two frame widths in height.
  columns.back().end = items.size();
  l.rects.resize(items.size());
  l.accelLeft.resize(items.size());
  int x = kPopupFrame, bottom = kPopupFrame;
  for (size_t k = 0; k < columns.size(); ++k) {
    const Column& c = columns[k];
    if (k > 0) x += kColumnGap;
    // Labels and accelerators form two sub-columns, so their widest values add up even when they
    // come from different items: 80 and 40 need 120 plus the gap. The gap is left out when no item
    // has an accelerator.
    int content = std::max(c.widestOther, c.widestLabel + (c.widestAcc ? kAccelGap + c.widestAcc : 0));
    int width = std::max(kPopupMinWidth, kTextLeft + content + kArrowRoom);
    int y = kPopupFrame;
    for (size_t i = c.first; i < c.end; ++i) {
      l.rects[i] = RECT{x, y, x + width, y + heights[i]};
      // Based on the column's widest label, so that accelerators line up.
      l.accelLeft[i] = kTextLeft + c.widestLabel + kAccelGap;
      y += heights[i];
    }
    // The tallest column sets the height of the popup.
    bottom = std::max(bottom, y);
    x += width;
  }
  l.width = x + kPopupFrame;
  l.height = bottom + kPopupFrame;
  return l;
}

int BarRowHeight() { return GetSystemMetrics(SM_CYMENU); }

std::vector<RECT> LayoutBar(HMENU menu, HWND owner, const RECT& bar, int* rows) {
  std::vector<Item> items = Snapshot(menu);
  std::vector<int> widths;
  int rowH = BarRowHeight();
  for (const Item& it : items) {
    int w;
    if (it.type & MFT_OWNERDRAW) {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.sub ? (UINT)(uintptr_t)it.sub : it.id, 0, 0, it.data};
      if (owner) SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&mis);
      w = (int)mis.itemWidth + 2 * kBarPad;
    } else if (it.type & MFT_BITMAP || (it.bitmap && it.text.empty())) {
      w = IsSystemBitmap(it.bitmap) ? GetSystemMetrics(SM_CXMENUSIZE) : (int)BitmapSize(it.bitmap).cx + 2 * kBarPad;
    } else {
      w = (int)Extent(Caption(it.text)).cx + 2 * kBarPad;
    }
    widths.push_back(w);
  }
  std::vector<RECT> out(items.size());
  int x = bar.left, row = 0;
  size_t right = items.size();
  // Splits the items at the first right-justified one; with none, right stays at the item count
  // and the tail is empty.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].type & MFT_RIGHTJUSTIFY) {
      right = i;
      break;
    }
  // Reads row by reference, so row must be advanced before an item is placed.
  auto place = [&](size_t i, int left) {
    out[i] = RECT{left, bar.top + row * rowH, left + widths[i], bar.top + (row + 1) * rowH};
  };
  for (size_t i = 0; i < right; ++i) {
    bool brk = items[i].type & (MFT_MENUBREAK | MFT_MENUBARBREAK);
    // Wraps only when the row already holds something, so an item wider than the bar gets a row
    // without an empty one before it. With a bar from 0 to 200 and widths 90, 90 and 50, the third
    // would end at 230 and moves to the second row.
    if (x > bar.left && (brk || x + widths[i] > bar.right)) {
      ++row;
      x = bar.left;
    }
    place(i, x);
    x += widths[i];
  }
  // The items from the first right-justified one on sit together at the right end.
  int tail = 0;
  for (size_t i = right; i < items.size(); ++i) tail += widths[i];
  if (right < items.size()) {
    // The tail moves down as a whole if it does not fit beside the others. In a bar 200 wide, a
    // tail of 60 starts at 140, or on a new row if the left items reach 150.
    if (x > bar.left && x + tail > bar.right) ++row;
    // A tail wider than the bar starts at the left edge and runs over the right one.
    int left = std::max(bar.left, (int)bar.right - tail);
    for (size_t i = right; i < items.size(); ++i) {
      place(i, left);
      left += widths[i];
    }
  }
  // An empty menu still counts as one row.
  if (rows) *rows = items.empty() ? 1 : row + 1;
  return out;
}

}  // namespace kr::menu
