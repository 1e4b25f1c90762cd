// The grid paints itself: the whole window into one memory DC, and single cells or rows on
// focus and content changes. Only the visible range is touched; colours, pens and fonts come
// from the chart settings at the moment of painting.
#include <algorithm>

#include "KqBaseDC.h"
#include "MemDC.h"
#include "PublicData.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/GridPaintParts.h"
#include "tables/grid/KqGridCtrl.h"
#include "kr/ui_internal.h"

namespace {

using kq::grid::GridPalette;
using kq::grid::PaletteScope;

constexpr WORD kCodeColumn = 10058;
constexpr WORD kIconColumn = 10076;
constexpr WORD kChartColumn = 10075;
constexpr int kArrowBox = 10;
constexpr int kSortArrowWidth = 12;
constexpr int kBlockInset = 5;

// The column object's address is kept in the item data of row 0, so that data must hold a column
// pointer or zero. Callers test the result for null.
jwTableColume* ColumnOf(CKqGridCtrl* grid, int col) {
  return reinterpret_cast<jwTableColume*>(grid->GetItemData(0, col));
}

// A cell without a column gets a flag value of its own rather than zero, so the text rules can
// tell the two cases apart.
DWORD ColFlagsOf(jwTableColume* column) { return column ? column->GetColFlags() : kq::grid::kColNoColumnFlags; }

bool IsPrinting(CDC* dc) { return dc->IsPrinting() != FALSE; }

bool HasOwnColour(COLORREF c) { return c != CLR_DEFAULT; }

bool IsPlaceholder(const CString& text) { return text == CPublicData::ZetGetszEmptyText(); }

// GDI leaves out the end point of a line, so callers that need the corner pixel pass one more, as
// in right + 1. The old pen goes back before the caller's pen can be destroyed.
void LineTo(CDC* dc, CPen* pen, int x0, int y0, int x1, int y1) {
  CPen* old = dc->SelectObject(pen);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  dc->SelectObject(old);
}

// Holds the four line pens for one paint. CreatePen gives dots only at a width of one, so the
// dotted pens ignore the configured width, while the solid ones take it with a minimum of 1.
struct GridPens {
  CPen hSolid, hDotted, vSolid, vDotted;
  explicit GridPens(const GridPalette& p) {
    hSolid.CreatePen(p.hLineStyle, std::max(p.hLineWidth, 1), p.hLine);
    hDotted.CreatePen(PS_DOT, 1, p.hLine);
    vSolid.CreatePen(p.vLineStyle, std::max(p.vLineWidth, 1), p.vLine);
    vDotted.CreatePen(PS_DOT, 1, p.vLine);
  }
};

bool HorzLines(DWORD flags) { return flags & (GVF_LINES_HORZ | GVF_LINES_BOTH); }
bool VertLines(DWORD flags) { return flags & (GVF_LINES_VERT | GVF_LINES_BOTH); }

void FillCell(CDC* dc, const CRect& rc, COLORREF colour) { dc->FillSolidRect(rc, colour); }

// The cell's fill reaches one pixel further on the sides without a grid line.
CRect FillRect(const CRect& rc, DWORD flags) {
  CRect r = rc;
  // Painters get cells as x to x + w - 1, which leaves the last pixel for the line. For a column
  // at 0 that is 60 wide, the fill covers 0 to 58 and the line sits at 59; without a line, pixel
  // 59 must be filled too.
  if (!VertLines(flags)) r.right += 1;
  if (!HorzLines(flags)) r.bottom += 1;
  return r;
}

// Draws a filled triangle centred on the cell's height, tip up for ascending. In a cell from 20 to
// 40 the centre is 30, so the tip is at 27 and the base at 33.
void SortArrow(CDC* dc, int x, const CRect& rc, COLORREF colour, bool ascending) {
  const int cy = (rc.top + rc.bottom) / 2;
  POINT pts[3];
  if (ascending) {
    pts[0] = {x, cy + 3};
    pts[1] = {x + kSortArrowWidth - 1, cy + 3};
    pts[2] = {x + kSortArrowWidth / 2, cy - 3};
  } else {
    pts[0] = {x, cy - 3};
    pts[1] = {x + kSortArrowWidth - 1, cy - 3};
    pts[2] = {x + kSortArrowWidth / 2, cy + 3};
  }
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Polygon(pts, 3);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Gives nullptr when there is no usable font or no public data, so the result has to be treated as
// optional.
CFont* FloatFontOf(CFont* font) {
  if (font == nullptr || font->GetSafeHandle() == nullptr) return nullptr;
  CPublicData* data = GetZetPublicData();
  return data ? data->CreateFloatFont((HFONT)font->GetSafeHandle()) : nullptr;
}

// The direction code is the reverse of the flag: down is passed as 0 and up as 1.
void ValueArrow(CDC* dc, const CRect& box, COLORREF colour, bool down) {
  CKqBaseDC base(dc);
  CPublicData::DrawArrow(&base, box, colour, down ? 0 : 1);
}

// The font of a body cell in a fixed column, the same for the whole paint and a cell
// repainted alone: the code column's own, else the fixed font.
CFont* FixedBodyFont(CKqGridCtrl* grid, int row, int col, jwTableColume* column) {
  // With the big font on, the code column loses its exception and shares the fixed columns' font.
  return column && column->m_nColumnID == kCodeColumn && !(grid->m_dwGridFlags & GVF_BIGFONT)
             ? grid->GetCellFont(row, col)
             : grid->GetGridFont(1);
}

}  // namespace

// ---- fonts ---------------------------------------------------------------------------------

CFont* CKqGridCtrl::GetGridFont(int nKind) {
  // A font set on the grid itself wins over the big font and over the palette.
  if (CFont* own = GetOwnFont()) return own;
  PaletteScope palette;
  // The big font is used only if the palette has one; otherwise the flag has no effect here and
  // the normal fonts follow.
  if ((m_dwGridFlags & GVF_BIGFONT) && palette->bigFont) return palette->bigFont;
  switch (nKind) {
    case 0: return palette->headingFont;
    case 1: return palette->fixedFont;
    default: return palette->bodyFont;
  }
}

CFont* CKqGridCtrl::GetCellFont(int nRow, int nCol) {
  if (CFont* own = GetOwnFont()) return own;
  PaletteScope palette;
  if ((m_dwGridFlags & GVF_BIGFONT) && palette->bigFont) return palette->bigFont;
  // Heading rows are tested before fixed columns, so a corner cell that is both takes the heading
  // font.
  if (nRow < m_nFixedRows) return palette->headingFont;
  if (nCol < m_nFixedCols) {
    jwTableColume* column = ColumnOf(this, nCol);
    if (column && column->m_nColumnID == kCodeColumn && palette->codeFont) return palette->codeFont;
    return palette->fixedFont;
  }
  return palette->bodyFont;
}

// ---- the whole window ----------------------------------------------------------------------

void CKqGridCtrl::OnDraw(CDC* pDC) {
  if (pDC == nullptr) return;
  PaletteScope palette;
  CMemDC mem(pDC);
  mem.SetBkMode(TRANSPARENT);
  CRect whole;
  // The base class call measures the real window. The grid's own GetClientRect, used below, gives
  // the area of one column block, and with several blocks the two differ.
  CWnd::GetClientRect(&whole);
  mem.FillSolidRect(whole, palette->background);
  CRect block;
  GetClientRect(&block);
  CRect clip;
  mem.GetClipBox(&clip);
  // The background is already filled at this point; only the work on the cells is saved when the
  // clip box misses the window.
  if (!CRect().IntersectRect(clip, whole)) return;
  // A block count of zero still paints one block. Each block starts one block width after the
  // last, so with a width of 400 the third begins at 800.
  const int blocks = std::max(m_nColumnBlocks, 1);
  for (int b = 0; b < blocks; ++b) DrawBlock(&mem, b * block.Width(), b);
}

// Paints one block in a fixed order: headings, then rows from the top down with their cells and
// horizontal lines, then the column lines and the frame. The later lines go over the fills, so
// moving them earlier would let cells cover them.
void CKqGridCtrl::DrawBlock(CDC* pDC, int nXOffset, int nBlock) {
  if (pDC == nullptr || m_nCols <= 0) return;
  PaletteScope palette;
  const int heading = GetFixedRowHeight();
  const int fixedWidth = GetFixedColumnWidth();
  const CCellID topLeft = GetTopleftNonFixedCell();
  CRect visRect;
  const CCellRange vis = GetVisibleNonFixedCellRange(&visRect);
  int rowOffset = m_nPagingMode ? std::max(topLeft.row - m_nFixedRows, 0) : 0;
  // Later blocks continue the rows of the first. With one heading row, no paging, top row 1 and
  // maxRow 20, the second block adds 20 and shows rows 21 to 40.
  if (nBlock >= 1) rowOffset += nBlock * vis.maxRow;
  const bool multiBlock = m_nColumnBlocks >= 2;
  const bool lastBlock = nBlock == m_nColumnBlocks - 1;

  CRect client;
  GetClientRect(&client);
  const int blockRight = (nBlock + 1) * client.Width();
  const int clientRight = multiBlock ? blockRight : client.right;
  // The height of a horizontal scroll bar is added so that the divider between blocks runs on past
  // the lower edge of the client area.
  const int bottom = client.bottom + ::GetSystemMetrics(SM_CYHSCROLL);
  GridPens pens(*palette);
  const DWORD flags = m_dwGridFlags;

  // The float font of the numbers is made once a block, from the body font; heading cells
  // draw no float numbers.
  CFont* headingFont = GetGridFont(0);
  CFont* bodyFont = GetGridFont(2);
  CFont* headingFloatFont = nullptr;
  CFont* bodyFloatFont = FloatFontOf(bodyFont);

  // True when the row loop below will draw nothing. The fixed heading cells then get mode 1 and
  // carry their column lines down to the bottom, which the last data row does otherwise.
  const bool noDataVisible = vis.maxRow < topLeft.row || topLeft.row >= m_nRows;

  // Heading rows.
  int y = 0;
  for (int row = 0; row < m_nFixedRows; ++row) {
    const int h = GetRowHeight(row);
    if (IsCustomHeading()) {
      CRect rc(nXOffset + 1, y, blockRight - 1, y + h - 1);
      const int textHeight = DrawCustomHeading(pDC, rc, headingFont);
      // The new height is stored for later paints. This pass still steps by the old h, which
      // agrees with the heading height read at the start and used for the first data row.
      if (textHeight > 0) SetRowHeight(row, textHeight + 5);
      y += h;
      continue;
    }
    int x = nXOffset;
    for (int col = 0; col < m_nFixedCols; ++col) {
      const int w = GetColumnWidth(col);
      jwTableColume* column = ColumnOf(this, col);
      DrawFixedCell(pDC, row, col, CRect(x, y, x + w - 1, y + h - 1), FALSE, noDataVisible ? 1 : 0, column,
                    column ? column->m_pFormat : nullptr, nullptr, nullptr);
      x += w;
    }
    x = nXOffset + fixedWidth;
    for (int col = vis.minCol; col <= vis.maxCol && col < m_nCols; ++col) {
      const int w = GetColumnWidth(col);
      jwTableColume* column = ColumnOf(this, col);
      UINT mode = (multiBlock && col == vis.maxCol) ? 2u : 0u;
      // The low word is the mode and the high word the block's right edge, which must therefore
      // fit in 16 bits. An edge of 400 with mode 2 gives 0x01900002, and DrawFixedCell takes it
      // apart again.
      mode |= (UINT)blockRight << 16;
      DrawFixedCell(pDC, row, col, CRect(x, y, x + w - 1, y + h - 1), TRUE, mode, column,
                    column ? column->m_pFormat : nullptr, headingFont, headingFloatFont);
      x += w;
    }
    y += h;
  }

  // Data rows, then body cells row by row.
  y = heading;
  int lastBottom = heading;
  // A strip paint after a line step draws only the rows its clip box meets.
  CRect clip;
  const int clipKind = pDC->GetClipBox(&clip);
  // An empty or failed clip box counts as no clipping, so the rows are drawn in full instead of
  // being skipped by a rectangle that means nothing.
  const bool clipped = clipKind != NULLREGION && clipKind != ERROR;
  for (int pos = topLeft.row; pos <= vis.maxRow && pos < m_nRows; ++pos) {
    // pos is the place on the screen and row is the data shown there. They differ in later blocks
    // and in paging mode.
    const int row = pos + rowOffset;
    if (row >= m_nRows) break;
    // The height comes from the screen position, not from the data row, so rows that stand side by
    // side in different blocks keep the same height.
    const int h = GetRowHeight(pos);
    const bool lastRow = pos == vis.maxRow;
    // The test allows one pixel on each side for the grid lines: a row at 36 that is 18 high is
    // skipped only when the clip starts at 55 or lower. The last row is never skipped, because its
    // fixed cells also draw the lines below it. A skipped row must still move y and lastBottom.
    if (clipped && !lastRow && (y + h + 1 <= clip.top || y - 1 >= clip.bottom)) {
      y += h;
      lastBottom = y;
      continue;
    }
    int x = nXOffset;
    for (int col = 0; col < m_nFixedCols; ++col) {
      const int w = GetColumnWidth(col);
      jwTableColume* column = ColumnOf(this, col);
      // No erase is asked for, since OnDraw has filled the whole background. Mode 1 on the last
      // row extends the column lines to the bottom.
      DrawFixedCell(pDC, row, col, CRect(x, y, x + w - 1, y + h - 1), FALSE, lastRow ? 1 : 0, column,
                    column ? &column->GetCellFormat() : nullptr, FixedBodyFont(this, row, col, column), nullptr);
      x += w;
    }
    x = nXOffset + fixedWidth;
    for (int col = vis.minCol; col <= vis.maxCol && col < m_nCols; ++col) {
      const int w = GetColumnWidth(col);
      jwTableColume* column = ColumnOf(this, col);
      CRect rc(x, y, x + w - 1, y + h - 1);
      UINT mode = lastRow ? 1 : 0;
      if (multiBlock && col == vis.maxCol) {
        // The last column of a block stops short of the next block.
        if (rc.right - kBlockInset <= blockRight - kBlockInset && rc.right < blockRight) {
          rc.right -= kBlockInset;
          mode = 0;
        } else {
          rc.right = blockRight - kBlockInset;
          mode = 5;
        }
        // The last block has no neighbour, so it gets back all but one pixel of the inset: 395
        // becomes 399.
        if (lastBlock) rc.right += kBlockInset - 1;
      }
      if (VertLines(flags)) LineTo(pDC, &pens.vSolid, rc.right, heading, rc.right, rc.bottom + 1);
      DrawCell(pDC, row, col, rc, FALSE, mode, column, column ? &column->GetCellFormat() : nullptr, bodyFont,
               bodyFloatFont, nullptr);
      x += w;
    }
    if (HorzLines(flags)) {
      // The solid line ends where the visible columns end, and the dotted one goes on through the
      // empty space to the block's edge. If the columns fill the block, both ends meet and the
      // dotted line has no length.
      const int right = std::min(nXOffset + (int)visRect.right, clientRight);
      LineTo(pDC, &pens.hSolid, nXOffset + fixedWidth, y + h - 1, right, y + h - 1);
      LineTo(pDC, &pens.hDotted, right, y + h - 1, clientRight, y + h - 1);
      if (pos == topLeft.row && IsCustomHeading())
        LineTo(pDC, &pens.hSolid, nXOffset, y - 1, clientRight, y - 1);
    }
    y += h;
    lastBottom = y;
  }

  // Column lines up from the last row, and the lines that frame the block.
  if (VertLines(flags)) {
    int x = nXOffset + fixedWidth;
    for (int col = vis.minCol; col <= vis.maxCol && col < m_nCols; ++col) {
      // After the step, x - 1 is the pixel that the cell rectangles leave free at the column's
      // right side, so this line covers no text. It runs up to 0 and so crosses the heading as
      // well.
      x += GetColumnWidth(col);
      LineTo(pDC, &pens.vSolid, x - 1, lastBottom, x - 1, 0);
    }
  }
  if (m_nFixedCols > 0) {
    if (!(flags & GVF_LINES_NONE)) LineTo(pDC, &pens.hSolid, nXOffset, 0, clientRight, 0);
    // The divider stands two pixels left of the block, inside the inset that the previous block
    // kept free: with an edge of 400, cells end at 395 and the divider is at 398.
    if (nBlock >= 1) LineTo(pDC, &pens.vSolid, nXOffset - 2, heading, nXOffset - 2, bottom + 3);
    if (!(flags & GVF_LINES_VERT) && !(flags & GVF_LINES_NONE))
      LineTo(pDC, &pens.hSolid, nXOffset, heading - 1, clientRight, heading - 1);
  }
}

// ---- the cell painters ---------------------------------------------------------------------

BOOL CKqGridCtrl::DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode,
                                jwTableColume* pColumn, UINT* pFormat, CFont* pFont, CFont* /*pFloatFont*/) {
  if (pDC == nullptr || !(m_dwGridFlags & GVF_ALLOWDRAW)) return FALSE;
  // A custom heading is painted as one piece by DrawCustomHeading, so its single cells are refused
  // here.
  if (nRow < m_nFixedRows && IsCustomHeading()) return FALSE;
  PaletteScope palette;
  UINT mask = 0x79;
  GRID_ITEM item;
  item.row = nRow;
  item.col = nCol;
  item.m_pMask = &mask;
  jwTableColume* column = pColumn ? pColumn : ColumnOf(this, nCol);
  // A given column or format selects the lookup through the column; with neither, the grid's own
  // item is read. If the lookup fails, the cell is left untouched.
  const BOOL filled = (pColumn || pFormat) ? GetItemFromColumn(&item, column, pFormat) : GetItem(&item);
  if (!filled) return FALSE;
  // Mode 1 extends the column lines to the bottom, 2 marks the last column of a block, and 3 fills
  // in red and leaves out the lines and the sort mark. The high word is the block's right edge,
  // with 0 for no limit.
  const UINT mode = nMode & 0xFFFF;
  const int blockLimit = (int)(nMode >> 16);
  const bool heading = nRow < m_nFixedRows;
  const bool printing = IsPrinting(pDC);
  const DWORD colFlags = ColFlagsOf(column);

  // Text colour by the kind of cell, then by the text's sign.
  COLORREF kind = heading ? palette->headingText : nCol >= m_nFixedCols ? palette->bodyText : palette->fixedText;
  if (!heading && nCol < m_nFixedCols && IsSelfStock(item.m_strText)) kind = palette->headingText;
  // A later step replaces the colour of an earlier one: kind of cell, tone of the text, the
  // column's own colour, the sorted heading, black for print, and last the highlight. Headings
  // pass no column flags, so a title is not treated as a value.
  const kq::grid::TextLook look = kq::grid::FixedTextLook(item.m_strText, heading ? 0 : colFlags);
  COLORREF text = kq::grid::ToneColour(*palette, look.tone, kind);
  if ((colFlags & kq::grid::kColOwnColour) && column && HasOwnColour(column->TextColor())) text = column->TextColor();
  const bool sortHeading = (m_dwGridFlags & GVF_SORTARROW) && heading && nCol == m_nSortColumn;
  if (sortHeading) {
    // The sorted heading is filled with this same colour further down, so its text takes the
    // inverse to stand out from it.
    ColorProperty entry(m_bSortAscending ? palette->sortAscending : palette->sortDescending, 0, 1);
    text = entry.GetInvertColor();
  }
  if (printing) text = RGB(0, 0, 0);

  if (HasOwnColour(item.BkColor())) bErase = TRUE;
  const bool selected = !heading && (item.m_nState & GVIS_SELECTED) && !printing;
  if (selected) {
    FillCell(pDC, FillRect(rect, m_dwGridFlags), palette->background);
    FillCell(pDC, FillRect(rect, m_dwGridFlags), palette->highlightBack);
    text = palette->highlightText;
  } else if (bErase && !printing) {
    FillCell(pDC, FillRect(rect, m_dwGridFlags), mode == 3 ? RGB(255, 0, 0) : palette->background);
  }
  if (sortHeading && mode != 3)
    FillCell(pDC, FillRect(rect, m_dwGridFlags), m_bSortAscending ? palette->sortAscending : palette->sortDescending);

  CFont* font = pFont ? pFont : GetCellFont(nRow, nCol);
  CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
  pDC->SetTextColor(text);
  pDC->SetBkMode(TRANSPARENT);

  // Fixed cells in the current row lose the raised edge, which sets that row apart. Headings keep
  // it even if the current row is one of them.
  if ((m_dwGridFlags & GVF_3DFIXED) && !(nRow == m_idCurrentCell.row && !heading))
    pDC->Draw3dRect(rect, ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));

  const DWORD lineFlags = m_dwGridFlags;
  if (!(lineFlags & (GVF_LINES_NONE | GVF_LINES_PLAIN | 0x8000)) && mode != 3) {
    PaletteScope p;
    GridPens pens(*p);
    CRect client;
    GetClientRect(&client);
    if (HorzLines(lineFlags)) {
      // Lines come after the fills, which would cover them otherwise. The extra pixel on the right
      // joins this line to the vertical one.
      LineTo(pDC, &pens.hSolid, rect.left, rect.bottom, rect.right + 1, rect.bottom);
      if (mode == 2) LineTo(pDC, &pens.hDotted, rect.right, rect.bottom, client.right, rect.bottom);
    }
    if (VertLines(lineFlags)) {
      LineTo(pDC, &pens.vSolid, rect.left - 1, rect.top, rect.left - 1, rect.bottom + 1);
      LineTo(pDC, &pens.vSolid, rect.right, rect.top, rect.right, rect.bottom + 1);
      if (mode == 1) {
        // With 20 or more pixels left below the cell the extension is dotted, and in a shorter gap
        // it is solid. With a client bottom of 400, a cell ending at 370 gets dots and one ending
        // at 385 a solid line.
        CPen* pen = client.bottom - rect.bottom >= 20 ? &pens.vDotted : &pens.vSolid;
        LineTo(pDC, pen, rect.left - 1, rect.bottom, rect.left - 1, client.bottom);
        LineTo(pDC, pen, rect.right, rect.bottom, rect.right, client.bottom);
      }
    }
  }

  CRect textRect = rect;
  textRect.DeflateRect(s_nCellMargin, 0);
  const UINT format = item.Format();
  CString shown = look.text;

  // A value arrow beside a signed text.
  const bool arrowText = !heading && (colFlags & kq::grid::kColArrow) && !item.m_strText.IsEmpty() &&
                         item.m_strText != " " && !IsPlaceholder(item.m_strText);
  if (arrowText) {
    // The arrow sits at the right edge in a box as wide as the text, or as wide as one letter in
    // the icon column. A text wider than the cell gets no arrow.
    const int width = column && column->m_nColumnID == kIconColumn ? pDC->GetTextExtent("B", 1).cx
                                                                   : pDC->GetTextExtent(shown).cx;
    const int cy = (rect.top + rect.bottom) / 2;
    if (width <= rect.Width())
      ValueArrow(pDC, CRect(rect.right - width, cy - kArrowBox / 2, rect.right, cy + kArrowBox / 2), text, look.down);
  }
  if (!heading && column && column->m_nColumnID == kIconColumn && !item.m_strText.IsEmpty() &&
      item.m_strText[0] != '!' && s_hIconBitmap) {
    CDC icons;
    if (icons.CreateCompatibleDC(pDC)) {
      // GDI lets a bitmap be selected into only one DC at a time, so the shared icon bitmap must
      // be taken out again before the next cell can use it.
      HGDIOBJ old = ::SelectObject(icons.m_hDC, s_hIconBitmap);
      pDC->BitBlt(rect.left, rect.top + 3, 32, 32, &icons, 0, 0, SRCCOPY);
      ::SelectObject(icons.m_hDC, old);
    }
  }

  if (sortHeading && mode != 3) {
    const int textWidth = item.m_strText.IsEmpty() ? 0 : pDC->GetTextExtent(shown).cx;
    // The arrow needs its 12 pixels plus some space beside the title; in a narrower column the
    // title is kept and the arrow dropped.
    if (textWidth + 20 <= rect.Width() + 1 && rect.Width() >= 19) {
      int x;
      // A centred title ends at the middle plus half its width. With a text area from 4 that is 92
      // wide and a title of 40, the title ends at 70 and the arrow starts at 72.
      if (format & DT_CENTER)
        x = textRect.left + (textRect.Width() + textWidth) / 2 + 2;
      else if (format & DT_RIGHT)
        x = textRect.right - kSortArrowWidth;
      else
        x = textRect.left + textWidth + 2;
      SortArrow(pDC, x, rect, text, m_bSortAscending != 0);
    }
  }

  if (heading) {
    // DrawText centres vertically only for single lines, so a wrapped title is measured first and
    // moved by hand: two lines of 26 in a cell of 40 start 7 lower. The copy is needed because
    // DT_CALCRECT changes the rectangle it is given.
    CRect calc = textRect;
    const int height = pDC->DrawText(shown, &calc, DT_CALCRECT | DT_WORDBREAK);
    textRect.top += (rect.Height() - height) / 2;
  }
  if (!OnDrawFixedCellContent(pDC, nRow, nCol, textRect, &item, column)) {
    // In the last column of a block, a title whose cell reaches the block's edge is left out
    // rather than drawn into the next block.
    if (mode != 2 || blockLimit == 0 || rect.right < blockLimit) pDC->DrawText(shown, &textRect, format);
  }
  if (oldFont) pDC->SelectObject(oldFont);
  return TRUE;
}

// TRUE tells DrawFixedCell not to draw the text. This version draws nothing itself; it only
// suppresses the text of the two icon columns in headings and in empty cells.
BOOL CKqGridCtrl::OnDrawFixedCellContent(CDC*, int nRow, int nCol, const CRect&, GRID_ITEM* pItem,
                                         jwTableColume* pColumn) {
  jwTableColume* column = pColumn ? pColumn : ColumnOf(this, nCol);
  if (column == nullptr) return FALSE;
  const bool iconColumn = column->m_nColumnID == kChartColumn || column->m_nColumnID == kIconColumn;
  return iconColumn && (nRow < m_nFixedRows || (pItem && pItem->m_strText.IsEmpty()));
}

// Collects the item and its format, then leaves the drawing to PaintCell. The test of the draw
// flag is made here, so code that calls PaintCell directly has to make it itself.
BOOL CKqGridCtrl::DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                           UINT* pFormat, CFont* pFont, CFont* pFloatFont, GridColorPair* pColors) {
  if (pDC == nullptr || !(m_dwGridFlags & GVF_ALLOWDRAW)) return FALSE;
  UINT mask = 0x7B;
  GRID_ITEM item;
  item.row = nRow;
  item.col = nCol;
  item.m_pMask = &mask;
  jwTableColume* column = pColumn ? pColumn : ColumnOf(this, nCol);
  UINT* format = pFormat ? pFormat : (column ? &column->GetCellFormat() : nullptr);
  const BOOL filled = column ? GetItemFromColumn(&item, column, format) : GetItem(&item);
  if (!filled) return FALSE;
  return PaintCell(pDC, nRow, nCol, rect, bErase, nMode, column, format, pFont, pFloatFont, &item, pColors);
}

// Paints from a ready item without asking the grid for the value again. The only mode it acts on
// is 5, a cell cut at a block's edge.
BOOL CKqGridCtrl::PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                            UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair* pColors) {
  if (pDC == nullptr || pItem == nullptr) return FALSE;
  PaletteScope palette;
  const DWORD colFlags = ColFlagsOf(pColumn);
  const kq::grid::TextLook look = kq::grid::BodyTextLook(pItem->m_strText, colFlags);
  const bool printing = IsPrinting(pDC);

  COLORREF text;
  // The first colour found wins: the caller's pair, the item's own, the column's if its flags or
  // property allow it, and last the tone of the text.
  if (pColors) {
    text = pColors->crText;
  } else if (HasOwnColour(pItem->TextColor())) {
    text = pItem->TextColor();
  } else if (pColumn && HasOwnColour(pColumn->TextColor()) &&
             ((colFlags & kq::grid::kColOwnColour) ||
              (pColumn->m_pProperty && (short)(pColumn->m_pProperty->m_dwColor & 0xFFFF) > 0))) {
    text = pColumn->TextColor();
  } else {
    text = kq::grid::ToneColour(*palette, look.tone, palette->flat);
  }
  // White text would vanish on paper. Other colours are printed as they are.
  if (printing && text == RGB(255, 255, 255)) text = RGB(0, 0, 0);

  // On screen the cell is filled whatever the caller passed, so old digits never show through. On
  // paper nothing is filled.
  if (!printing) bErase = TRUE;
  const CRect fill = FillRect(rect, m_dwGridFlags);
  // Body cells are highlighted by the row focus bit, while fixed cells go by the selected bit. A
  // cell that is selected without row focus therefore looks normal here.
  if ((pItem->m_nState & GVIS_ROWFOCUS) && !printing) {
    FillCell(pDC, fill, palette->background);
    FillCell(pDC, fill, palette->highlightBack);
  } else if (bErase && !printing) {
    FillCell(pDC, fill, palette->background);
  }

  CFont* font = pFont ? pFont : GetCellFont(nRow, nCol);
  CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
  pDC->SetTextColor(text);
  pDC->SetBkMode(TRANSPARENT);

  CRect textRect = rect;
  textRect.DeflateRect(s_nCellMargin, 0);
  const UINT format = pFormat ? *pFormat : pItem->Format();
  const bool arrow = (colFlags & kq::grid::kColArrow) && !pItem->m_strText.IsEmpty() && pItem->m_strText != " " &&
                     !IsPlaceholder(pItem->m_strText);
  // Left-aligned text moves right to make room for the arrow. Right-aligned and centred text stays
  // put, and the arrow goes into the space before it.
  if (arrow && !(format & (DT_CENTER | DT_RIGHT))) textRect.left += kArrowBox;

  // Measured only for the box and the arrow: most cells need neither.
  const bool boxed = ((pItem->m_nState & GVIS_BOXED) || pColors) && (nMode & 0xFFFF) != 5;
  // A number's fraction goes in the float font without its point, so its extent is the
  // float form's: the box, the arrow and the cut test measure what is drawn.
  const bool floatNumber = (colFlags & kq::grid::kColFloatNumber) && !IsPlaceholder(pItem->m_strText);
  CFont* floatFont = floatNumber ? (pFloatFont ? pFloatFont : FloatFontOf(font)) : nullptr;
  // Must run after the cell's font is selected, because GetTextExtent measures with the font in
  // the DC.
  auto measure = [&]() {
    return floatNumber ? CPublicData::GetFloatTextExt(pDC, look.text, look.text.GetLength(), floatFont)
                       : pDC->GetTextExtent(look.text);
  };
  const bool blockMode = (nMode & 0xFFFF) == 5;
  // An extent that was not measured stays zero. The cut test and the arrow look at it only in
  // cases where it has been measured.
  const CSize extent = boxed || arrow || blockMode ? measure() : CSize(0, 0);
  if (boxed) {
    CRect box = textRect;
    // Right-aligned text of 30 pixels ending at 96 gets a box from 62 to 98; left-aligned text
    // starting at 4 gets one from 2 to 36.
    if (format & DT_RIGHT) {
      box.left = textRect.right - extent.cx - 4;
      box.right = textRect.right + 2;
    } else {
      box.left = textRect.left - 2;
      box.right = textRect.left + extent.cx + 2;
    }
    // The box is held within the cell and its bottom line, so a tall font can't make it mark the
    // rows above or below.
    box.top = std::max(rect.top, (rect.top + rect.bottom - extent.cy) / 2 - 1);
    box.bottom = std::min(rect.bottom + 1, box.top + extent.cy + 2);
    if (pColors) FillCell(pDC, box, pColors->crBack);
    CBrush frame(pColors ? pColors->crBack : RGB(255, 255, 255));
    pDC->FrameRect(box, &frame);
  }

  // A value cut short at a block's edge is left out, as its heading is: the tail of a
  // right-aligned number beside the next column's value would read as one more digit.
  const bool cutShort = blockMode && extent.cx > textRect.Width();
  if (!cutShort && floatNumber) {
    CKqBaseDC base(pDC);
    base.SetTextColor(text);
    CPublicData::DrawFloatNumber(&base, look.text, look.text.GetLength(), textRect, format, floatFont);
  } else if (!cutShort) {
    pDC->DrawText(look.text, &textRect, format);
  }

  if (arrow) {
    int textLeft;
    if (format & DT_RIGHT)
      textLeft = textRect.right - extent.cx;
    else if (format & DT_CENTER)
      textLeft = textRect.left + (textRect.Width() - extent.cx) / 2;
    else
      textLeft = textRect.left;
    // A cell cut short at a block's edge has no room for it: drawn anyway, the arrow would
    // land on the neighbour's value.
    const int cy = (rect.top + rect.bottom) / 2;
    // Right-aligned text of 30 pixels ending at 96 starts at 66, so the arrow takes 56 to 66. If
    // the cell starts after 56 there is no arrow, since it would cover the column to the left.
    if (!cutShort && textLeft - kArrowBox >= rect.left)
      ValueArrow(pDC, CRect(textLeft - kArrowBox, cy - kArrowBox / 2, textLeft, cy + kArrowBox / 2), text, look.down);
  }
  if (oldFont) pDC->SelectObject(oldFont);
  return TRUE;
}

// DrawBlock changes the row height only for a result above zero, so this default leaves the
// heading as it is.
int CKqGridCtrl::DrawCustomHeading(CDC*, const CRect&, CFont*) { return 0; }

BOOL CKqGridCtrl::IsCustomHeading() { return FALSE; }

// ---- single cells and rows -----------------------------------------------------------------

namespace {

// The last column of the last block is cut as the full paint cuts it.
void ClipToBlock(CKqGridCtrl* grid, int col, CRect& rc) {
  if (grid->m_nColumnBlocks < 2) return;
  const CCellRange vis = grid->GetVisibleNonFixedCellRange();
  if (col != vis.maxCol) return;
  CRect client;
  grid->GetClientRect(&client);
  const int blockRight = grid->m_nColumnBlocks * client.Width();
  // One pixel short of the edge is where the full paint also ends a cut column in the last block.
  rc.right = std::min(rc.right, blockRight - 1);
}

// Fills rc and tells whether the cell can be painted. A cell that is partly visible counts as
// shown, and fixed cells skip the test against the last visible column.
bool CellShown(CKqGridCtrl* grid, int row, int col, CRect& rc) {
  if (!(grid->m_dwGridFlags & GVF_ALLOWDRAW) || !grid->IsValid(row, col)) return false;
  if (!grid->GetCellRect(row, col, &rc)) return false;
  if (row >= grid->m_nFixedRows && col >= grid->m_nFixedCols) {
    const CCellRange vis = grid->GetVisibleNonFixedCellRange();
    if (col > vis.maxCol) return false;
  }
  CRect client;
  // The whole window is needed here; the grid's own GetClientRect covers a single block.
  grid->CWnd::GetClientRect(&client);
  return rc.top < client.bottom && rc.left < client.right;
}

// Picks the painter for the cell and then restores its right and bottom lines, as the fill and the
// text may have touched them. extra reaches DrawCell as the mode and is ignored for fixed cells.
void PaintOne(CKqGridCtrl* grid, CDC* dc, int row, int col, const CRect& rc, LPARAM extra) {
  jwTableColume* column = ColumnOf(grid, col);
  if (row < grid->m_nFixedRows) {
    grid->DrawFixedCell(dc, row, col, rc, TRUE, 0, column, nullptr, nullptr, nullptr);
  } else if (col < grid->m_nFixedCols) {
    // A code or name repainted after a push looks as the whole paint drew it.
    grid->DrawFixedCell(dc, row, col, rc, TRUE, 0, column, column ? &column->GetCellFormat() : nullptr,
                        FixedBodyFont(grid, row, col, column), nullptr);
  } else {
    grid->DrawCell(dc, row, col, rc, TRUE, (UINT)extra, column, nullptr, nullptr, nullptr, nullptr);
  }
  const DWORD flags = grid->m_dwGridFlags;
  if (flags & GVF_LINES_NONE) return;
  PaletteScope palette;
  GridPens pens(*palette);
  if (HorzLines(flags)) LineTo(dc, &pens.hSolid, rc.left, rc.bottom, rc.right + 1, rc.bottom);
  if (VertLines(flags)) LineTo(dc, &pens.vSolid, rc.right, rc.top, rc.right, rc.bottom + 1);
}

}  // namespace

void CKqGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC, LPARAM lExtra) {
  CRect rc;
  if (!CellShown(this, nRow, nCol, rc)) return;
  // With several blocks, or a heading drawn as one piece, a cell can't be drawn alone, so its area
  // is left to the next full paint.
  if (m_nColumnBlocks >= 2 || (nRow < m_nFixedRows && IsCustomHeading())) {
    InvalidateRect(rc, FALSE);
    return;
  }
  PaletteScope palette;
  // A DC from the caller is used and stays the caller's. One from GetCellDC has to go back through
  // DoneWithCellDC.
  CDC* dc = pDC ? pDC : GetCellDC();
  if (dc == nullptr) return;
  dc->SetBkMode(TRANSPARENT);
  PaintOne(this, dc, nRow, nCol, rc, lExtra);
  if (pDC == nullptr) DoneWithCellDC(dc);
}

CDC* CKqGridCtrl::GetCellDC() {
  // A cell repainted alone (a cursor, a box, one changed value) draws on the window's kept
  // DC, placed afresh, rather than on a DC made and freed for that one cell.
  if (m_nCellBatch == 0) return GetKeptDC();
  // Within a batch one DC is fetched at the first cell and reused until EndCellBatch lets it go.
  if (m_pCellBatchDC == nullptr) m_pCellBatchDC = GetDC();
  return m_pCellBatchDC;
}

void CKqGridCtrl::DoneWithCellDC(CDC* pDC) {
  if (pDC == nullptr) return;
  // The batch DC stays open for the next cell, so its drawing is only reported; any other DC is
  // released.
  if (pDC == m_pCellBatchDC)
    kr::ui::NoteDrawnSoFar(pDC->GetSafeHdc());
  else
    ReleaseDC(pDC);
}

// Batches can be nested: a count of 2 drops to 1 and keeps the DC, and the step to 0 releases it.
// A call without an open batch does nothing.
void CKqGridCtrl::EndCellBatch() {
  if (m_nCellBatch > 0 && --m_nCellBatch == 0 && m_pCellBatchDC != nullptr) {
    ReleaseDC(m_pCellBatchDC);
    m_pCellBatchDC = nullptr;
  }
}

void CKqGridCtrl::RedrawRow(int nRow) {
  PaletteScope palette;
  // One DC serves the whole row. Passing it on keeps RedrawCell from getting one for each cell.
  CDC* dc = GetDC();
  if (dc == nullptr) return;
  for (int col = 0; col < m_nCols; ++col) RedrawCell(nRow, col, dc);
  ReleaseDC(dc);
}

// Starts at the first body row in view, so headings are not included; RedrawHeadingRows paints
// those. FALSE means that no DC could be had.
BOOL CKqGridCtrl::RedrawVisibleCells() {
  PaletteScope palette;
  CDC* dc = GetDC();
  if (dc == nullptr) return FALSE;
  const CCellRange vis = GetVisibleNonFixedCellRange();
  for (int row = GetTopleftNonFixedCell().row; row <= vis.maxRow; ++row)
    for (int col = 0; col <= vis.maxCol; ++col) RedrawCell(row, col, dc);
  ReleaseDC(dc);
  return TRUE;
}

void CKqGridCtrl::RedrawHeadingRows() {
  PaletteScope palette;
  CDC* dc = GetDC();
  if (dc == nullptr) return;
  const CCellRange vis = GetVisibleNonFixedCellRange();
  for (int row = 0; row < m_nFixedRows; ++row)
    for (int col = 0; col <= vis.maxCol; ++col) RedrawCell(row, col, dc);
  ReleaseDC(dc);
}

void CKqGridCtrl::InvalidateCellRect(const CCellID& cell) {
  CRect rc;
  if (!CellShown(this, cell.row, cell.col, rc)) return;
  // The cell rectangle stops before its grid lines, and InvalidateRect leaves out the right and
  // bottom edge, so one more pixel brings the lines into the repaint.
  rc.right += 1;
  rc.bottom += 1;
  InvalidateRect(rc, FALSE);
}

void CKqGridCtrl::SetRowFocus(CDC* pDC, int nFirstRow, int nLastRow, BOOL bFocus, UINT nFlags) {
  // Heading rows can't take the focus, and rows past the end are cut off. A range that is empty
  // after this changes nothing.
  nFirstRow = std::max(nFirstRow, m_nFixedRows);
  nLastRow = std::min(nLastRow, m_nRows - 1);
  if (nFirstRow > nLastRow) return;
  PaletteScope palette;
  CDC* dc = nullptr;
  bool own = false;
  for (int row = nFirstRow; row <= nLastRow; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      UINT* state = GetItemStatePtr(row, col);
      if (state == nullptr) continue;
      const ULONGLONG key = GridCellKey(row, col);
      // The state bits and the map of selected cells have to change together. Taking the focus
      // sets both bits and adds the cell to the map; losing it clears both, unless Ctrl is held,
      // when the cell stays selected and gives up only the row focus.
      if (bFocus) {
        if (!(*state & GVIS_SELECTED)) m_SelectedCellMap.SetAt(key, CCellID(row, col));
        *state |= GVIS_SELECTED | GVIS_ROWFOCUS;
      } else if (!(nFlags & MK_CONTROL)) {
        m_SelectedCellMap.RemoveKey(key);
        *state &= ~(GVIS_SELECTED | GVIS_ROWFOCUS);
      } else {
        *state &= ~GVIS_ROWFOCUS;
      }
      CRect rc;
      // The state has already changed for cells out of view, so they look right when they are
      // scrolled in.
      if (!CellShown(this, row, col, rc)) continue;
      if (m_nColumnBlocks >= 2) {
        ClipToBlock(this, col, rc);
        InvalidateRect(rc, FALSE);
        continue;
      }
      // The DC is fetched at the first cell that needs painting, so a change that is wholly out of
      // view costs none. Only a DC fetched here is released at the end.
      if (dc == nullptr) {
        dc = pDC ? pDC : GetDC();
        own = pDC == nullptr;
        if (dc == nullptr) return;
        dc->SetBkMode(TRANSPARENT);
      }
      PaintOne(this, dc, row, col, rc, 0);
    }
  }
  if (own && dc) ReleaseDC(dc);
}

// The box is drawn by PaintCell from this state bit, so it survives later repaints. A cell without
// stored state is ignored.
void CKqGridCtrl::SetCellBoxed(int nRow, int nCol, BOOL bClear) {
  UINT* state = GetItemStatePtr(nRow, nCol);
  if (state == nullptr) return;
  if (bClear)
    *state &= ~GVIS_BOXED;
  else
    *state |= GVIS_BOXED;
  RedrawCell(nRow, nCol);
}

// Returns a new image list that the caller must delete, or nullptr if there is no current cell to
// show or a GDI step fails.
CImageList* CKqGridCtrl::CreateDragImage(CPoint* pHotSpot) {
  CRect rc;
  if (!GetCellRect(m_idCurrentCell.row, m_idCurrentCell.col, &rc)) return nullptr;
  CDC* dc = GetDC();
  if (dc == nullptr) return nullptr;
  PaletteScope palette;
  // One more pixel each way makes up for the line that the cell rectangle leaves out; DrawCell is
  // given the size without it.
  const CSize size(rc.Width() + 1, rc.Height() + 1);
  auto* list = new CImageList;
  CDC mem;
  CBitmap bitmap;
  BOOL ok = list->Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 1, 1) && mem.CreateCompatibleDC(dc) &&
            bitmap.CreateCompatibleBitmap(dc, size.cx, size.cy);
  if (ok) {
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, size.cx, size.cy, palette->background);
    mem.SetBkMode(TRANSPARENT);
    DrawCell(&mem, m_idCurrentCell.row, m_idCurrentCell.col, CRect(0, 0, size.cx - 1, size.cy - 1), TRUE, 0,
             nullptr, nullptr, nullptr, nullptr, nullptr);
    // A bitmap must be out of its DC before the image list can copy it.
    mem.SelectObject(old);
    // The background colour serves as the mask, so only the text and other marks show while
    // dragging.
    ok = list->Add(&bitmap, palette->background) >= 0;
  }
  ReleaseDC(dc);
  if (!ok) {
    delete list;
    return nullptr;
  }
  if (pHotSpot) *pHotSpot = CPoint(size.cx, size.cy);
  return list;
}

// ---- column widths and the big font --------------------------------------------------------

namespace {

int AverageWidth(CKqGridCtrl* grid, CDC* dc, CFont* font) {
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  TEXTMETRIC tm;
  grid->GetTextMetricsEx(dc, &tm);
  if (old) dc->SelectObject(old);
  // The fallback of 8 keeps columns from shrinking to nothing if the font reports no width.
  return tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}

}  // namespace

void CKqGridCtrl::AutoSizeColumnsFromCatalogue() {
  CDC* dc = GetDC();
  if (dc == nullptr) return;
  const int fixed = AverageWidth(this, dc, GetGridFont(1));
  const int body = AverageWidth(this, dc, GetGridFont(2));
  for (int col = 0; col < m_nCols; ++col) {
    jwTableColume* column = ColumnOf(this, col);
    // Catalogue widths are in characters: 10 characters at an average of 7 pixels give 70. A
    // column without a catalogue entry gets seven characters of the fixed font.
    const int width = column ? column->GetColWidth() * (col < m_nFixedCols ? fixed : body) : 7 * fixed;
    SetColumnWidth(col, width);
  }
  for (int row = 0; row < m_nFixedRows; ++row) SetRowHeight(row, m_nHeaderHeight);
  // All heading rows first get the standard height, then row 0 is replaced by the measured one. A
  // result of 0 means there was no title to measure, and the standard height stays.
  const int tallest = GetHeadingTextHeight(0, dc);
  if (tallest != 0 && m_nFixedRows > 0) SetRowHeight(0, tallest);
  ReleaseDC(dc);
}

int CKqGridCtrl::GetHeadingTextHeight(int nRow, CDC* pDC) {
  if (pDC == nullptr || nRow < 0 || nRow >= m_nRows) return 0;
  CFont* font = GetGridFont(0);
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  int tallest = 0;
  for (int col = 0; col < m_nCols; ++col) {
    jwTableColume* column = ColumnOf(this, col);
    if (column == nullptr) continue;
    const CString title = column->m_strText;
    const CSize line = pDC->GetTextExtent(title);
    // The rectangle is as wide as the title on one line, so only line breaks within the title add
    // height, not the present column width.
    CRect rc(0, 0, line.cx + 1, 0);
    tallest = std::max(tallest, pDC->DrawText(title, &rc, DT_CALCRECT | DT_WORDBREAK));
  }
  if (old) pDC->SelectObject(old);
  return tallest > 0 ? tallest + 4 : 0;
}

void CKqGridCtrl::AutoSizeColumns(BOOL bRedraw) {
  CDC* dc = GetDC();
  if (dc == nullptr) return;
  const CCellRange vis = GetVisibleNonFixedCellRange();
  for (int col = 0; col < m_nCols; ++col) {
    CFont* headingFont = GetGridFont(0);
    CFont* old = headingFont ? dc->SelectObject(headingFont) : nullptr;
    int width = m_nFixedRows > 0 ? dc->GetTextExtent(GetItemText(0, col)).cx + 4 : 0;
    if (old) dc->SelectObject(old);
    CFont* bodyFont = GetGridFont(2);
    old = bodyFont ? dc->SelectObject(bodyFont) : nullptr;
    int widest = 0;
    // Only rows in view are measured, which keeps the cost low on long tables. A wider value
    // further down does not count.
    for (int row = std::max(vis.minRow, m_nFixedRows); row <= vis.maxRow && row < m_nRows; ++row)
      widest = std::max(widest, (int)dc->GetTextExtent(GetItemText(row, col)).cx + 4);
    if (old) dc->SelectObject(old);
    // The widest of heading, values and default is taken: with 44 for the heading, 66 for the
    // values and a default of 50, the column gets 66.
    if (widest > width) width = widest;
    if (width < m_nDefColWidth) width = m_nDefColWidth;
    SetColumnWidth(col, width);
  }
  ReleaseDC(dc);
  if (bRedraw) ResetScrollBars();
}

void CKqGridCtrl::ToggleBigFont() {
  // The flag must change first, because GetGridFont reads it when the new row height and column
  // widths are measured below.
  m_dwGridFlags ^= GVF_BIGFONT;
  // A stored -1 reads as off; 0 would only read the option.
  IsBigFontOption((m_dwGridFlags & GVF_BIGFONT) ? GVF_BIGFONT : -1);
  CDC* dc = GetDC();
  if (dc) {
    CFont* font = GetGridFont(2);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    // The row height follows the font now in force, with 4 pixels of space: a letter 16 high gives
    // rows of 20. Without a DC the old default stays.
    m_nDefRowHeight = dc->GetTextExtent("A", 1).cy + 4;
    if (old) dc->SelectObject(old);
    ReleaseDC(dc);
  }
  SetRowHeights(m_nDefRowHeight, -1, -1);
  AutoSizeColumnsFromCatalogue();
  if (m_nPagingMode) {
    const PAGEINFO* page = GetPage(m_nCurPage);
    // Pages are rebuilt once the new sizes are set, starting from the first row of the current
    // page so the user keeps their place; -1 is passed when there is no page.
    RebuildPages(m_nDataRows, page ? page->nFirstRow : -1, 0);
    RefreshPage(0, 0);
  }
  // Comes last, as the scroll ranges depend on the row heights and column widths set above.
  ResetScrollBars();
}
