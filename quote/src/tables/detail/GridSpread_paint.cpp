// The price distribution's painting: the volume columns in their fixed colours, the two
// bar columns as bars beside their numbers on one shared scale, and the separators at
// their outer edges.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ColumnCatalogue.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "StockManager.h"
#include "tables/columns/jwTableColume.h"
#include "tables/detail/GridSpread.h"
#include "tables/grid/GridPaintParts.h"

namespace {

// Paints the two bar columns as a number with a bar beside it and leaves other cells to the base
// class. DrawCell takes one scale from the whole book and hands it to PaintBarCell, which gets the
// rectangles from LayOutBarCell, has PaintCell write the number and then draws the bar. Bar
// lengths are worked out from the cell's own text, so the scale must be in the unit FillRow used
// for that text.
constexpr WORD kVolume = 11067, kSell = 11068, kShare = 11069, kBuy = 11070;
constexpr short kVolumeColour = 12;

// Falls back to a fixed cyan when the public data or its colour entry is not there.
COLORREF VolumeColour() {
  CPublicData* data = GetZetPublicData();
  ColorProperty* entry = data ? data->GetColorEntry(kVolumeColour) : nullptr;
  return entry ? entry->m_lColor : RGB(0, 196, 196);
}

// A buy or sell column without a bar style in the catalogue does not count, and DrawCell paints it
// as a plain cell.
bool IsBarColumn(WORD id) {
  if (id != kSell && id != kBuy) return false;
  const CZetTableColProperty* p = jwTableColumnBase::GetByKey(id);
  return p && (p->m_dwStyle & CGridSpread::kBarStyles) != 0;
}

}  // namespace

namespace kr::quote::detail {

// Pure geometry with margins of 3 pixels. In the right layout, a cell from 0 to 100 gives the
// number 0 to 30 and the bar the range 33 to 97, so a fraction of 0.5 draws from 65 to 97.
BarCellLayout LayOutBarCell(const CRect& cell, UINT format, double fraction) {
  BarCellLayout out;
  const int w = cell.Width();
  const int l = cell.left, t = cell.top, r = cell.right, b = cell.bottom;
  if (format & DT_CENTER) {
    out.hasText = false;
    // A quarter of the inner width stays free on both sides: a cell from 0 to 100 has a q of 23
    // and a bar from 26 to 74.
    const int q = ((r - 3) - (l + 3)) / 4;
    const int top = (int)((b - 3) - ((b - 3) - (t + 3)) * fraction);
    out.bar = CRect(l + 3 + q, top, r - 3 - q, b - 3);
  } else if (format & DT_RIGHT) {
    // The right layout: the number at the left, the bar growing leftwards from the right.
    out.text = CRect(l, t, l + (int)(0.3 * w), b);
    out.textFormat = DT_LEFT;
    const int left0 = l + (int)(0.3 * w) + 3, right0 = r - 3;
    out.bar = CRect(right0 - (int)((right0 - left0) * fraction), t + 3, right0, b - 3);
  } else {
    out.text = CRect(l + (int)(0.7 * w), t, r, b);
    out.textFormat = DT_RIGHT;
    out.bar = CRect(l + 3, t + 3, l + 3 + (int)((int)(0.7 * w) * fraction), b - 3);
  }
  // The smallest level has a fraction of 0 and still gets a bar one pixel wide.
  if (out.bar.Width() < 1) out.bar.right = out.bar.left + 1;
  return out;
}

}  // namespace kr::quote::detail

BOOL CGridSpread::DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode,
                                jwTableColume* pColumn, UINT* pFormat, CFont* pFont, CFont* pFloatFont) {
  return CGridTableDetailBase::DrawFixedCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont,
                                             pFloatFont);
}

BOOL CGridSpread::DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                           UINT* pFormat, CFont* pFont, CFont* pFloatFont, GridColorPair* pColors) {
  if (pDC == nullptr || !(m_dwGridFlags & GVF_ALLOWDRAW)) return FALSE;
  if (nRow < m_nFixedRows && IsCustomHeading()) return FALSE;
  jwTableColume* column = pColumn ? pColumn : GetColumnObject(nCol);
  if (column == nullptr || GetItemData(0, nCol) == 0) return FALSE;
  if (!IsBarColumn(column->m_nColumnID))
    return CGridTableDetailBase::DrawCell(pDC, nRow, nCol, rect, bErase, nMode, column, pFormat, pFont, pFloatFont,
                                          pColors);
  // The scale comes from the whole book and not from the visible page, so bars keep their
  // proportions when the user turns pages.
  const kr::quote::detail::BarScale scale = kr::quote::detail::SpreadBarScale(m_book.levels);
  if (scale.empty) return FALSE;
  UINT mask = 0x7B;
  GRID_ITEM item;
  item.row = nRow;
  item.col = nCol;
  item.m_pMask = &mask;
  UINT* format = pFormat ? pFormat : &column->GetCellFormat();
  if (!GetItemFromColumn(&item, column, format)) return FALSE;
  // The cell text counts lots, so the scale is converted to lots as well: a top of 50000 with a
  // lot of 100 becomes 500. The lower limit of 1 prevents a division by zero.
  const long hand = m_pStock ? std::max(CStockManager::GetStockHand(&m_pStock->m_stockCode, (short)0), 1L) : 100;
  return PaintBarCell(pDC, nRow, nCol, rect, &item, (int)(scale.top / hand), (int)(scale.bottom / hand));
}

// Lends the item a text colour chosen by column and clears its box state for the call to the grid,
// then puts both back. A placeholder written over empty text stays in the item.
BOOL CGridSpread::PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                            UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair*) {
  if (pItem == nullptr || GetItemData(0, nCol) == 0) return FALSE;
  COLORREF colour = CLR_DEFAULT;
  kq::grid::PaletteScope palette;
  const WORD id = pColumn ? pColumn->m_nColumnID : 0;
  if (id == kSell) colour = palette->fall;
  else if (id == kBuy) colour = palette->rise;
  else if (id == kVolume || id == kShare) colour = VolumeColour();
  if (pItem->m_strText.IsEmpty()) pItem->m_strText = CPublicData::ZetGetszEmptyText();
  COLORREF* before = pItem->m_pTextColor;
  // The item points at a local variable from here on, so the old pointer must be restored before
  // returning.
  if (colour != CLR_DEFAULT) pItem->m_pTextColor = &colour;
  // No box: the pushes of this table mark no cells.
  const UINT state = pItem->m_nState;
  pItem->m_nState &= ~(UINT)GVIS_BOXED;
  CKqGridCtrl::PaintCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont, pItem, nullptr);
  pItem->m_nState = state;
  pItem->m_pTextColor = before;
  return TRUE;
}

BOOL CGridSpread::PaintBarCell(CDC* pDC, int nRow, int nCol, const CRect& rect, GRID_ITEM* pItem, int nTop,
                               int nBottom) {
  if (pDC == nullptr || pItem == nullptr) return FALSE;
  jwTableColume* column = GetColumnObject(nCol);
  if (column == nullptr) return FALSE;
  // The number is read back from the displayed text, which is why the limits passed in are in
  // lots.
  const double x = std::fabs(std::atof(pItem->m_strText));
  if (pItem->m_strText.IsEmpty() || x > nTop) return FALSE;
  kq::grid::PaletteScope palette;
  const bool sell = column->m_nColumnID == kSell;
  const COLORREF bar = sell ? palette->fall : palette->rise;
  // Buy stands left of sell, so its bar starts at the right edge and the sell bar at the left
  // edge, and they grow apart from the common border.
  UINT format = sell ? (UINT)DT_LEFT : (UINT)DT_RIGHT;
  const bool sorted = m_nSortColumn == nCol && (m_dwGridFlags & GVF_SORTARROW);
  const bool highlighted = (pItem->m_nState & GVIS_ROWFOCUS) != 0 || sorted;
  pDC->FillSolidRect(rect, highlighted ? palette->highlightBack : palette->background);
  const double span = (double)nTop - nBottom;
  // With limits of 500 and 100 a cell of 300 gets (300 - 100) / 400, or 0.5. If the two limits are
  // equal the fraction is 0, and the layout still yields its one-pixel bar.
  const double fraction = span > 0 ? (x - nBottom) / span : 0.0;
  const kr::quote::detail::BarCellLayout layout = kr::quote::detail::LayOutBarCell(rect, format, fraction);
  if (layout.hasText) {
    UINT textFormat = layout.textFormat | DT_SINGLELINE | DT_VCENTER;
    const UINT state = pItem->m_nState;
    // The highlight already fills the whole cell, so the focus state is taken off while the number
    // is painted in its part of it, and put back afterwards.
    pItem->m_nState &= ~(UINT)GVIS_ROWFOCUS;
    PaintCell(pDC, nRow, nCol, layout.text, FALSE, 0, column, &textFormat, nullptr, nullptr, pItem, nullptr);
    pItem->m_nState = state;
  }
  // A cell that shows the placeholder has no figure and gets no bar.
  if (pItem->m_strText.CompareNoCase(CPublicData::ZetGetszEmptyText()) != 0) {
    CKqBaseDC base(pDC);
    CPublicData::DrawFromTo(&base, layout.bar, 0, 128.0f, bar);
  }
  // Without vertical grid lines the pair gets its own separators, right of sell and left of buy.
  // They run from the heading to the bottom of the client area, beyond the last row.
  if (!(m_dwGridFlags & GVF_LINES_VERT)) {
    CPen pen(PS_SOLID, std::max(palette->hLineWidth, 1), palette->hLine);
    CPen* old = pDC->SelectObject(&pen);
    CRect client;
    GetClientRect(&client);
    const int lineX = sell ? rect.right + 1 : rect.left;
    pDC->MoveTo(lineX, GetHeadingAreaHeight());
    pDC->LineTo(lineX, client.bottom);
    // The old pen goes back before the local pen is destroyed, as a selected pen must not be
    // deleted.
    pDC->SelectObject(old);
  }
  return TRUE;
}

void CGridSpread::DrawBlock(CDC* pDC, int, int) { DrawSpread(pDC); }

void CGridSpread::DrawSpread(CDC* pDC) {
  if (pDC == nullptr) return;
  CRect client, clip;
  GetClientRect(&client);
  pDC->GetClipBox(&clip);
  // Nothing is painted when the clip box lies outside the client area.
  if (!CRect().IntersectRect(client, clip)) return;
  pDC->SetBkMode(TRANSPARENT);
  // The call names the base class because the virtual DrawBlock would lead straight back here.
  CGridTableDetailBase::DrawBlock(pDC, 0, 0);
}
