// The side-panel table's layout: the content rectangle inside the borders, title row and
// row-title column, the sizes of the column and row records, and the cell rectangles.
#include <algorithm>

#include "DrawRTable.h"
#include "PublicData.h"
#include "TableDC.h"

// Works out where the table and its cells lie. MoveTo reduces the given rectangle to the content
// of one group with CalcInsideRect, has ResetGridLine size the records and report the space they
// need, and widens that with CalcOutsideRect, so the final size follows the records and may differ
// from the one asked for. GetCellRect then adds up the stored sizes, and CalcInsideCellRect trims
// a cell to its text. The two border conversions mirror each other, so a change in one needs its
// counterpart in the other.
void CDrawRTable::CalcInsideRect(CRect& rect) {
  const int px = m_pen.lopnWidthX, py = m_pen.lopnWidthY;
  if (IsStyle(RT_BORDER_LEFT)) rect.left += px;
  if (IsStyle(RT_BORDER_TOP)) rect.top += py;
  if (IsStyle(RT_BORDER_RIGHT)) rect.right -= px;
  if (IsStyle(RT_BORDER_BOTTOM)) rect.bottom -= py;
  if (IsStyle(RT_TITLE_ROW)) rect.top += py + m_nTitleHeight;
  // Narrows to the first group: 201 pixels in 2 groups with a pen of 1 leave 201 / 2 - 1 = 99. Row
  // titles are taken off afterwards because each group has its own.
  rect.right = rect.left + (rect.right - rect.left) / std::max(m_nGroups, 1) - px;
  if (IsStyle(RT_ROW_TITLES)) rect.left += m_nRowTitleWidth + px;
}

// Undoes the steps of CalcInsideRect in reverse order. The widening to all groups must come after
// the row titles are added back and before the side borders.
void CDrawRTable::CalcOutsideRect(CRect& rect) {
  const int px = m_pen.lopnWidthX, py = m_pen.lopnWidthY;
  if (IsStyle(RT_ROW_TITLES)) rect.left -= m_nRowTitleWidth + px;
  rect.right = rect.left + (rect.right - rect.left + px) * std::max(m_nGroups, 1);
  if (IsStyle(RT_TITLE_ROW)) rect.top -= py + m_nTitleHeight;
  if (IsStyle(RT_BORDER_BOTTOM)) rect.bottom += py;
  if (IsStyle(RT_BORDER_RIGHT)) rect.right += px;
  if (IsStyle(RT_BORDER_TOP)) rect.top -= py;
  if (IsStyle(RT_BORDER_LEFT)) rect.left -= px;
}

namespace {

// A percentage or share size replaces the record's only when its minimum is smaller; a
// share below its minimum takes the minimum.
void SizeBy(GridLine* line, int available, int parts) {
  if (line->Is(GL_SHARE)) {
    // With 300 pixels for 4 parts the share is 75; a minimum of 80 would win over it.
    const int share = available / std::max(parts, 1);
    line->m_nSize = line->m_nMin < share ? share : line->m_nMin;
  } else if (line->Is(GL_PERCENT)) {
    // 20 percent of 300 is 60; with a minimum of 80 the record keeps the size it had.
    const int part = available * line->Percent() / 100;
    if (line->m_nMin < part) line->m_nSize = part;
  }
}

}  // namespace

// On entry size is the room available, on return the space the records need, which can be larger.
void CDrawRTable::ResetGridLine(CSize& size) {
  const int h = size.cy, w = size.cx;
  int needH = 0;
  const INT_PTR nRowLines = m_ayRowLine.GetSize();
  if (nRowLines == 1 && !IsStyle(RT_ROWS_GIVEN)) {
    GridLine* line = m_ayRowLine[0];
    const int height = std::max(line->m_nSize, 1);
    const int former = m_nRows;
    // A last row that lacks up to 10 pixels still counts: 95 pixels with rows of 21 give 105 / 21
    // = 5 rows, and the needed height then grows to 105.
    m_nRows = std::max(1, (h + 10) / height);
    if (m_nRows > former) AddRow((m_nRows - std::max(former, m_nDataRows)) * m_nGroups);
    needH = std::max(h, height * m_nRows);
  } else if (nRowLines == 1) {
    GridLine* line = m_ayRowLine[0];
    if (line->Is(GL_PERCENT) && !line->Is(GL_SHARE)) line->m_nSize = h / std::max(m_nRows, 1);
    needH = line->m_nSize * m_nRows;
  } else if (nRowLines > 1) {
    for (int g = 0; g < m_nGroups; ++g) {
      int sum = 0;
      for (int k = 0; k < m_nRows; ++k) {
        const INT_PTR i = (INT_PTR)g * m_nRows + k;
        // The last group may have fewer records than rows.
        if (i >= nRowLines) break;
        GridLine* line = m_ayRowLine[i];
        if (line->Is(GL_FILL)) continue;
        SizeBy(line, h, m_nRows);
        sum += line->m_nSize;
      }
      // Groups stand side by side, so the tallest decides the height.
      needH = std::max(needH, sum);
    }
  }
  // A table sized smaller than its rows still holds a cell for each.
  const INT_PTR cells = (INT_PTR)m_nRows * m_nGroups * m_nCols;
  // The array only grows here, so texts already set survive a resize.
  if (m_ayCell.GetSize() < cells) m_ayCell.SetSize(cells);

  int needW = 0;
  GridLine* fill = nullptr;
  for (INT_PTR i = 0; i < m_ayColLine.GetSize(); ++i)
    if (m_ayColLine[i]->Is(GL_FILL)) fill = m_ayColLine[i];
  for (INT_PTR i = 0; i < m_ayColLine.GetSize(); ++i) {
    GridLine* line = m_ayColLine[i];
    if (line == fill) continue;
    SizeBy(line, w, m_nCols);
    needW += line->m_nSize;
  }
  if (fill != nullptr) {
    // Comes after all other columns are sized: with 300 available and 220 used it gets 80, or its
    // minimum if that is larger, which makes the table wider than asked.
    fill->m_nSize = std::max(w - needW, fill->m_nMin);
    needW += fill->m_nSize;
  }
  size = CSize(needW, needH);
}

int CDrawRTable::MoveTo(const CRect& rect, CKqView* view) {
  CRect inside = rect;
  CalcInsideRect(inside);
  // A rectangle smaller than its borders would give negative sizes, so they stop at zero.
  CSize size(std::max(0, inside.Width()), std::max(0, inside.Height()));
  ResetGridLine(size);
  CRect content(inside.TopLeft(), size);
  CalcOutsideRect(content);
  // Whatever size came out, the table keeps the requested top left corner.
  content.OffsetRect(rect.TopLeft() - content.TopLeft());
  return CKqDrawObj::MoveTo(content, view);
}

// Gives the rectangle of a cell in view. Otherwise it returns 0 and leaves rect empty, which
// SetCellText relies on.
int CDrawRTable::GetCellRect(CPoint cell, CRect& rect) {
  rect.SetRectEmpty();
  if (cell.x < 0 || cell.x >= m_nCols || m_nRows <= 0) return 0;
  const int n = cell.y - m_ptScroll.y;
  if (n < 0 || n >= m_nRows * m_nGroups) return 0;
  const int group = n / m_nRows, k = n % m_nRows;
  CRect inside = m_rect;
  CalcInsideRect(inside);
  int left = inside.left + group * (m_rect.Width() / std::max(m_nGroups, 1));
  for (int c = 0; c < cell.x; ++c) left += m_ayColLine.Get(c) != nullptr ? m_ayColLine.Get(c)->m_nSize : 0;
  int top = inside.top;
  for (int r = 0; r < k; ++r) {
    GridLine* line = m_ayRowLine.Get((INT_PTR)group * m_nRows + r);
    top += line != nullptr ? line->m_nSize : 0;
  }
  GridLine* column = m_ayColLine.Get(cell.x);
  GridLine* row = m_ayRowLine.Get((INT_PTR)group * m_nRows + k);
  if (column == nullptr || row == nullptr) return 0;
  rect = CRect(left, top, left + column->m_nSize, top + row->m_nSize);
  return 1;
}

int CDrawRTable::GetCellRect(int index, CRect& rect) {
  const CPoint cell = IndexToPoint(index);
  if (cell.x < 0) {
    rect.SetRectEmpty();
    return 0;
  }
  return GetCellRect(cell, rect);
}

// Shrinks a cell's rectangle to the text drawn in it. An empty cell is first given the standard
// empty text, so even a hit test can change the stored cells.
void CDrawRTable::CalcInsideCellRect(CRect& rect, int index, CDC* dc) {
  if (index < 0 || index >= m_ayCell.GetSize()) return;
  if (m_ayCell[index].IsEmpty()) m_ayCell[index] = CPublicData::ZetGetszEmptyText();
  GridLine* line = GoverningLine(index);
  if (line == nullptr) return;
  const CString text = rtable::DrawnText(m_ayCell[index], line->Is(GL_KEEP_SIGN));
  // Without a context the size is estimated at 8 pixels a character and 16 in height.
  const CSize ext = dc != nullptr ? dc->GetTextExtent(text) : CSize(8 * text.GetLength(), 16);
  const UINT align = line->m_wFormat & (DT_CENTER | DT_RIGHT);
  // Left-aligned text keeps the full cell width. Right-aligned text ends at the edge or 10 pixels
  // before it when an arrow follows: 30 pixels of text in a cell ending at 100 then cover 60 to
  // 90.
  if (align & DT_RIGHT) {
    const int right = rect.right - (line->Is(GL_ARROW_AFTER) ? 10 : 0);
    rect.left = right - ext.cx;
    rect.right = right;
  } else if (align & DT_CENTER) {
    const int left = rect.left + (rect.Width() - ext.cx) / 2;
    rect.left = left;
    rect.right = left + ext.cx;
  }
  const int top = rect.top + (rect.Height() - ext.cy) / 2 + 1;
  rect.top = top;
  rect.bottom = top + ext.cy;
}

// Keeps the present position and width and allows one font height for each row, or 20 pixels when
// the font cannot be measured.
CRect CDrawRTable::GetMinPosition() {
  CRect rect = GetPosition();
  int height = 20;
  CKqView* view = m_pParentView;
  if (view != nullptr) {
    rtable::MeasureDC measure(view, rtable::FontOf(m_pFont));
    TEXTMETRIC tm{};
    if (measure.ok() && measure.dc()->GetTextMetrics(&tm)) height = tm.tmHeight;
  }
  rect.bottom = rect.top + m_nRows * height;
  return rect;
}
