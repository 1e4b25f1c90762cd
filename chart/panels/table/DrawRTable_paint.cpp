// The side-panel table's painting: the frame with captions and separators, then the
// visible cells in their colours with their trend arrows and the current cell's frame.
#include <evalcore/expression.h>

#include <algorithm>

#include "DrawRTable.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "TableDC.h"

namespace {

// Draw saves the DC's font, text colour and background mode, lets DrawBorder paint the frame, then
// walks the cells from the scroll position until one has no data or no rectangle. DrawBorder goes
// first because its background fill would wipe the cells. Colours come through pointers: a line
// record with a colour of its own wins, and a null pointer means a fallback or, for cell values, a
// choice by the first character. The clip rectangle only skips cells; the frame is painted whole.
COLORREF ColourOf(const COLORREF* entry, COLORREF fallback) { return entry != nullptr ? *entry : fallback; }

// Dereferenced without a check because GetTableColour falls back to the address of the default
// black when the settings have no such entry.
COLORREF SettingsColour(short id) { return *GetTableColour(id); }

// One line in a pen of its own; style 5 (no line) draws nothing.
void Line(CKqBaseDC* dc, int style, int width, COLORREF colour, int x0, int y0, int x1, int y1) {
  if (style == PS_NULL) return;
  CPen pen(style, std::max(width, 1), colour);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  // The old pen has to go back before pen is destroyed, since GDI does not delete an object that
  // is still selected.
  dc->SelectObject(old);
}

// A bar in the brush of the given colour.
void Bar(CKqBaseDC* dc, int x, int y, int w, int h, COLORREF colour) {
  // Heights come from subtractions such as r.bottom - rowTop, which can reach zero or less in a
  // low table.
  if (w <= 0 || h <= 0) return;
  CBrush brush(colour);
  CBrush* old = dc->SelectObject(&brush);
  dc->PatBlt(x, y, w, h, PATCOPY);
  dc->SelectObject(old);
}

void Caption(CKqBaseDC* dc, const GridLine* line, CRect box, UINT format) {
  if (line == nullptr || line->m_szCaption[0] == 0 || box.IsRectEmpty()) return;
  // CLR_INVALID marks that the text colour was left alone, so only a colour replaced here is put
  // back.
  const COLORREF old = line->m_pCaptionColor != nullptr ? dc->SetTextColor(*line->m_pCaptionColor) : CLR_INVALID;
  dc->DrawText(line->m_szCaption, -1, &box, format);
  if (old != CLR_INVALID) dc->SetTextColor(old);
}

}  // namespace

void CDrawRTable::DrawBorder(CKqBaseDC* dc, CRect& rect) {
  if (dc == nullptr) return;
  const int px = m_pen.lopnWidthX, py = m_pen.lopnWidthY;
  const COLORREF hor = ColourOf(m_pen.lopnHorColor, RGB(0, 0, 0));
  const COLORREF ver = ColourOf(m_pen.lopnVerColor, RGB(0, 0, 0));
  // The borders shrink this copy; the caller's rectangle stays as it was.
  CRect r = rect;
  if (IsStyle(RT_BACKGROUND)) dc->FillSolidRect(&r, SettingsColour(4));
  // Each border line takes its width off the rectangle.
  if (IsStyle(RT_BORDER_LEFT)) {
    Line(dc, m_pen.lopnStyle, px, ver, r.left, r.top, r.left, r.bottom);
    r.left += px;
  }
  if (IsStyle(RT_BORDER_RIGHT)) {
    // The right edge of a rectangle lies one pixel outside it, hence the - 1; the bottom border
    // does the same.
    Line(dc, m_pen.lopnStyle, px, ver, r.right - 1, r.top, r.right - 1, r.bottom);
    r.right -= px;
  }
  if (IsStyle(RT_BORDER_TOP)) {
    Line(dc, m_pen.lopnStyle, py, hor, r.left, r.top, r.right + 1, r.top);
    r.top += py;
  }
  if (IsStyle(RT_BORDER_BOTTOM)) {
    Line(dc, m_pen.lopnStyle, py, hor, r.left, r.bottom - 1, r.right + 1, r.bottom - 1);
    r.bottom -= py;
  }
  // At least one group, so the division below cannot be by zero. A width of 301 in 2 groups gives
  // 150 each and leaves the last pixel over.
  const int groups = std::max(m_nGroups, 1);
  const int groupWidth = r.Width() / groups;
  // Captions start to the right of the row titles and of the px wide bar that closes them.
  const int rowTitle = IsStyle(RT_ROW_TITLES) ? m_nRowTitleWidth + px : 0;
  const UINT captionFormat = DT_VCENTER | DT_SINGLELINE;

  for (int g = 0; g < groups; ++g) {
    const int gl = r.left + g * groupWidth;
    // The bar takes the last px pixels of the group before, so the first group has none.
    if (IsStyle(RT_GROUP_BARS) && g > 0) Bar(dc, gl - px, r.top, px, r.Height(), ver);
    int x = gl + rowTitle;
    for (int c = 0; c < m_nCols; ++c) {
      GridLine* line = m_ayColLine.Get(c);
      // Get answers an index past the end with the first record, so null means an empty list or an
      // empty entry.
      if (line == nullptr) break;
      // With a title height of 0 this box is empty and Caption draws nothing.
      CRect box(x, r.top, x + line->m_nSize, r.top + m_nTitleHeight);
      Caption(dc, line, box, line->m_wFormat | captionFormat);
      x += line->m_nSize;
      if (c + 1 < m_nCols)
        Line(dc, line->m_nPenStyle, line->m_nPenWidthX, ColourOf(line->m_pColLineColor, ver), x - 1, r.top, x - 1,
             r.bottom);
    }
  }
  int rowTop = r.top;
  if (IsStyle(RT_TITLE_ROW)) {
    rowTop += m_nTitleHeight;
    if (IsStyle(RT_FILL_BARS)) Bar(dc, r.left, rowTop, r.Width(), py, hor);
    rowTop += py;
  }
  for (int g = 0; g < groups; ++g) {
    const int gl = r.left + g * groupWidth;
    if (IsStyle(RT_ROW_TITLES) && IsStyle(RT_FILL_BARS)) Bar(dc, gl + m_nRowTitleWidth, rowTop, px, r.bottom - rowTop, ver);
    int y = rowTop;
    for (int k = 0; k < m_nRows; ++k) {
      const int row = m_ptScroll.y + g * m_nRows + k;
      if (row >= m_nDataRows) break;
      // Height and line style belong to the place on the screen, while the caption below is looked
      // up by data row and so moves with the scroll.
      GridLine* line = m_ayRowLine.Get((INT_PTR)g * m_nRows + k);
      if (line == nullptr) break;
      if (IsStyle(RT_ROW_TITLES)) {
        GridLine* captionLine = m_ayRowLine.Get(row);
        CRect box(gl + 2, y, gl + m_nRowTitleWidth, y + line->m_nSize);
        Caption(dc, captionLine, box, DT_LEFT | captionFormat);
      }
      y += line->m_nSize;
      if (k + 1 < m_nRows)
        Line(dc, line->m_nPenStyle, line->m_nPenWidthY, ColourOf(line->m_pRowLineColor, hor), gl, y - 2,
             gl + groupWidth + 4, y - 2);
    }
  }
}

void CDrawRTable::Draw(CKqBaseDC* dc, CRect& clip) {
  if (dc == nullptr) return;
  CFont* captionFont = rtable::FontOf(m_pFont);
  CFont* oldFont = captionFont != nullptr ? dc->SelectObject(captionFont) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  CRect frame = m_rect;
  DrawBorder(dc, frame);

  const int start = PointToIndex(m_ptScroll);
  if (m_nDataRows > 0 && start >= 0) {
    const CString empty = CPublicData::ZetGetszEmptyText();
    const COLORREF background = SettingsColour(4);
    for (int i = start; i < m_ayCell.GetSize(); ++i) {
      const CPoint cell = IndexToPoint(i);
      CRect rect;
      if (cell.y >= m_nDataRows || !GetCellRect(cell, rect)) break;
      // Filled before the clip test and short of the cell's edges, which spares the row
      // separators: a cell from 100 to 120 is filled from 102 up to 116.
      dc->FillSolidRect(CRect(rect.left, rect.top + 2, rect.right, rect.bottom - 4), background);
      CRect box = rect;
      CalcInsideCellRect(box, i, dc);
      CRect meet;
      if (!meet.IntersectRect(&box, &clip)) continue;
      GridLine* line = GoverningLine(i);
      if (line == nullptr || !line->Is(GL_COLOURED)) continue;
      const CString& text = m_ayCell[i];
      // Read from the stored text, because DrawnText later removes the colour character. An empty
      // cell gives 0 and takes the last colour of the chain.
      const char first = text.IsEmpty() ? 0 : text[0];
      COLORREF colour;
      if (line->m_pValueColor != nullptr) colour = *line->m_pValueColor;
      else if (first == '+') colour = SettingsColour(9);
      else if (first == '-') colour = SettingsColour(10);
      else if (first == '~') colour = SettingsColour(136);
      else if (first == '`') colour = SettingsColour(137);
      else if (first == '^') colour = SettingsColour(138);
      else colour = SettingsColour(11);
      dc->SetTextColor(colour);
      if (line->Is(GL_ARROW_BEFORE) && text != empty) {
        const int mid = (box.top + box.bottom) / 2;
        // Eight pixels square, ending two pixels left of the text: a box from 20 to 40 has its
        // middle at 30 and the arrow from 26 to 34.
        CPublicData::DrawArrow(dc, CRect(box.left - 10, mid - 4, box.left - 2, mid + 4), colour, first == '-' ? 0 : 1);
      }
      CString shown = rtable::DrawnText(text, line->Is(GL_KEEP_SIGN));
      // A left-aligned value too wide for its cell gives up its leading blanks before its
      // last characters: a narrow column of codes shows them whole.
      if ((line->m_wFormat & (DT_CENTER | DT_RIGHT)) == 0 && !shown.IsEmpty() && shown[0] == ' ' &&
          dc->GetTextExtent(shown).cx > box.Width())
        shown.TrimLeft(' ');
      dc->DrawText(shown, -1, &box, line->m_wFormat | DT_SINGLELINE);
      if (line->Is(GL_ARROW_AFTER) && first != ' ' && first != 0) {
        CRect arrow(box.right + 2, box.top + 2, box.right + 12, first == '-' ? box.top + 12 : box.bottom - 1);
        if (first == '+') CPublicData::DrawArrow(dc, arrow, SettingsColour(9), 1);
        else if (first == '-') CPublicData::DrawArrow(dc, arrow, SettingsColour(10), 0);
        else CPublicData::DrawArrow(dc, arrow, SettingsColour(11), 0x40001);
      }
      // Reached only by cells inside the clip whose line is coloured, so a current cell outside
      // them gets no frame.
      if (IsStyle(RT_SELECTABLE) && cell == m_ptCur) {
        CRect mark = box;
        mark.InflateRect(1, 1);
        CBrush red(RGB(255, 0, 0));
        dc->FrameRect(&mark, &red);
      }
    }
  }
  // The DC belongs to the caller and goes back with its former text colour, mode and font.
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}
