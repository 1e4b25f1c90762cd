// The table window's layout as pure arithmetic.
#include "pages/tables/TableLayout.h"

#include <algorithm>

namespace kr::quote::tables {

// Splits the client area into the grid with its vertical scroll bar and, below, a strip shared by
// tab bar, handle and horizontal scroll bar; a drag's new width is limited separately.
TableLayout LayOutTable(const TableLayoutInput& in) {
  TableLayout out;
  const int cx = in.client.Width();
  const int cy = in.client.Height();
  int width = in.nHScrollWidth;
  // Outside a drag, a width over half the client falls back: 240 in 400 becomes 60.
  if (width > cx / 2 && !in.bDragging) width = 60;
  const int needed = in.bDragging ? 2 : 1;
  out.nBarHeight = in.nBarItems >= needed ? in.nBarHeight : 0;
  width = std::min(width, cx);
  out.nHScrollWidth = width;
  const int bottom = cy - out.nBarHeight;
  int barRight = cx;
  if (in.bHasGrid) {
    const int vbar = in.bVScrollVisible ? 16 : 0;
    out.grid = CRect(0, 0, cx - vbar, bottom);
    out.hscroll = CRect(cx - width, bottom, cx, cy);
    if (in.bHScrollVisible) {
      out.handle = CRect(cx - width - 5, bottom - (in.bDragging ? 2 : 1), cx - width, cy);
      barRight = out.handle.left;
    }
    out.vscroll = CRect(cx - 16, 0, cx, bottom);
  }
  out.bar = CRect(0, bottom, std::max(0, barRight), cy);
  return out;
}

int DraggedScrollWidth(int nWidth, int nLeftward, int nBarHeight, int nClientWidth) {
  int width = nWidth + nLeftward;
  width = std::min(width, nClientWidth - 50);
  // Applied last, so the minimum wins: client 60 and bar 20 give 40, not 10.
  return std::max(width, 2 * nBarHeight);
}

}  // namespace kr::quote::tables
