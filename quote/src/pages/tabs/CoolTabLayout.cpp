// The strip's geometry: widths, buttons, one paint's rectangles, the first visible tab.
#include "pages/tabs/CoolTabLayout.h"

#include <algorithm>
#include <climits>

namespace kr::quote::tabs {

namespace {

constexpr DWORD kEqualWidth = 0x2000;
constexpr DWORD kMultiRow = 0x4000;
constexpr DWORD kBitmapBack = 0x20000;
constexpr DWORD kLeftMark = 0x1;

// Fixed items never take a cell: they keep the single-row width in every mode.
int FixedWidth(const ItemText& item, DWORD mode, int margin) {
  return ItemWidth(item, mode & ~(kEqualWidth | kMultiRow), 0, margin);
}

}  // namespace

int ItemWidth(const ItemText& item, DWORD mode, int cell, int margin) {
  if (item.image) return kImageWidth;
  if (mode & kMultiRow) return std::min(item.width + (item.bytes < 9 ? 6 : 0), cell);
  if (mode & kEqualWidth) return cell;
  return item.width + 8 + ((mode & kBitmapBack) ? margin : 0);
}

int RightAreaWidth(const std::vector<ItemText>& right, int buttonTotal) {
  int sum = 0;
  for (const ItemText& item : right) sum += item.width + 12;
  return sum + buttonTotal + 4;
}

ButtonPlacement LayoutButtons(const RECT& client, DWORD mode, const std::vector<int>& widths) {
  ButtonPlacement out;
  const int inset = (mode & kBitmapBack) ? 3 : 1;
  const int top = client.top + inset, bottom = client.bottom - inset;
  int x = client.right - 2;
  for (int w : widths) {
    out.rects.push_back(RECT{x - w, top, x, bottom});
    x -= w;
    out.total += w;
  }
  return out;
}

StripGeometry LayoutStrip(const StripInput& in) {
  StripGeometry g;
  g.mode = in.mode;
  g.firstVisible = in.firstVisible;
  const int top = in.client.top + 2, bottom = in.client.bottom;
  const int n = static_cast<int>(in.tabs.size());
  g.tabs.assign(n, RECT{});

  int x = in.client.left;
  for (const ItemText& item : in.left) {
    const int w = FixedWidth(item, in.mode, in.margin);
    g.left.push_back(RECT{x, top, x + w, bottom});
    x += w;
  }
  if (in.left.empty()) x = in.client.left + 5;

  // The tabs stop before what follows them on the right: the first right item, else the
  // leftmost button, else the client's edge. Stopping only at the buttons would run the
  // tabs under the right items, and with no buttons past the window, hiding tabs that no
  // expander then offers.
  int limit = in.buttonsLeft == INT_MAX ? in.client.right : in.buttonsLeft;
  if (!in.right.empty()) limit = std::min(limit, static_cast<int>(in.client.right) - RightAreaWidth(in.right, in.buttonTotal));
  g.tabLimit = limit;

  const bool multiRow = (in.mode & kMultiRow) != 0;
  const bool equal = (in.mode & kEqualWidth) != 0;
  int lastRight = x;
  if (multiRow) {
    const int rows = std::max(1, in.rows);
    const int perRow = std::max(1, (n + 1) / rows);
    const int cell = (limit - x - 2) / perRow;
    const int rowHeight = (bottom - top) / rows;
    for (int i = 0; i < n; ++i) {
      const int row = (rows > 1 && i >= perRow) ? 1 : 0;
      const int col = i - row * perRow;
      const int w = ItemWidth(in.tabs[i], in.mode, cell, in.margin);
      const int l = x + col * cell, t = top + row * rowHeight;
      g.tabs[i] = RECT{l, t, l + w, t + rowHeight};
      lastRight = std::max(lastRight, l + w);
    }
    g.drawn = n;
  } else {
    if (g.firstVisible < 0 || equal) {
      g.mode &= ~kLeftMark;
      if (g.firstVisible < 0 && !equal) x += 2 * in.gap;
      g.firstVisible = 0;
    }
    const int cell = equal ? (limit - x) / std::max(n, 1) : 0;
    for (int i = g.firstVisible; i < n; ++i) {
      const int w = ItemWidth(in.tabs[i], in.mode, cell, in.margin);
      // Equal-width cells share out the space to the limit, so the last cell always ends
      // there: the room-left rule would drop it on every paint, and applies to free widths.
      if (!g.fits || (!equal && limit - x - w < kMinSpaceLeft)) {
        g.fits = false;
        continue;
      }
      g.tabs[i] = RECT{x, top, x + w, bottom};
      ++g.drawn;
      lastRight = x + w;
      x += w - (in.gap < 6 ? in.gap : 0);
    }
    // The expander offers the tabs that are not shown: cut off at the end, or scrolled out
    // at the start. Multi-row strips show every tab.
    if (!g.fits || g.firstVisible > 0) {
      const int ex = lastRight + 2, ey = in.client.top + 2;
      g.expander = RECT{ex, ey, ex + kExpanderSize, ey + kExpanderSize};
    }
  }

  int pos = in.client.right - RightAreaWidth(in.right, in.buttonTotal);
  for (const ItemText& item : in.right) {
    const int w = FixedWidth(item, in.mode, in.margin);
    g.right.push_back(RECT{pos + w, top, pos + 2 * w, bottom});
    pos += w;
  }
  return g;
}

int FirstVisibleFor(const EnsureInput& in) {
  const int n = static_cast<int>(in.tabWidths.size());
  if (in.index < 0 || in.index >= n) return -1;
  if (in.index < in.firstVisible) return in.index;
  int start = in.client.left + 12;
  for (int w : in.leftWidths) start += w + 12;
  start += 16;
  const int end = in.client.right - RightAreaWidth(in.right, in.buttonTotal) - 1;
  int begin = 0;
  if (in.multiRow) {
    const int rows = std::max(1, in.rows);
    const int perRow = std::max(1, (n + 1) / rows);
    if (rows > 1 && in.index >= perRow) begin = perRow;
  }
  int first = in.firstVisible;
  int used = 0;
  for (int j = in.index; j >= begin; --j) {
    used += in.tabWidths[j] + 12;
    if (start + used > end) {
      // A tab too wide for the space on its own is still shown, from its own left edge.
      first = std::min(j + 1, in.index);
      break;
    }
  }
  return std::clamp(first, 0, n - 1);
}

IdealSize ComputeIdealSize(SIZE letterA, bool multiRow, int tabCount, bool screenLess800) {
  IdealSize out;
  out.size = SIZE{letterA.cx + 1, letterA.cy + 4};
  if (!multiRow) return out;
  if (tabCount <= (screenLess800 ? 9 : 12)) {
    out.rows = 1;
    out.size.cy += out.size.cy / 4;
  } else {
    out.rows = 2;
    out.size.cy = out.size.cy * 5 / 2;
  }
  return out;
}

}  // namespace kr::quote::tabs
