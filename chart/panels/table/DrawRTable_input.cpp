// The side-panel table's input: the arrow keys on the current cell, the hit tests, the
// mouse over a cell, and the double click and right-button release on an active cell.
#include <evalcore/expression.h>

#include <cstdlib>
#include <cstring>

#include "DrawRTable.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "TableDC.h"

namespace {
// Turns keys and mouse events into moves of the current cell and into a message to the main frame.
// Both hit tests start at the scroll position, trim each cell to its drawn text and return the
// index plus one. HitTest looks at the first cell of each row and reports a miss as 0, while
// HitTestEx looks at single cells governed by a GL_COLOURED record and reports -1. The mouse
// handlers build on HitTestEx and do nothing on a table with RT_HISTORY.
constexpr UINT kCellNumberMessage = 3344;  // the host frame's "number of a table cell"

#pragma pack(push, 1)
// The frame is handed just the address, so field order, types and packing are all part of the
// message.
struct CellNumberRecord {
  int32_t m_nFlag;  // 0 for call type 2, else 1
  StockUserInfo m_stock;
  long m_lValue;
};
#pragma pack(pop)
}  // namespace

// Returns 1 when the key was handled, even if the row stayed the same, and 0 when the table has no
// use for it. The old cell is marked for repaint before the row changes, while its position is
// still known.
int CDrawRTable::OnChar(UINT key, UINT, UINT, CKqView* view) {
  if (m_ayCell.GetSize() == 0 || m_nDataRows <= 0 || PointToIndex(m_ptCur) < 0) return 0;
  CRect old;
  if (GetCellRect(m_ptCur, old)) {
    m_rcInvalid = old;
    if (view != nullptr) view->InvalObject(this);
  }
  int row = m_ptCur.y;
  switch (key) {
    case VK_LEFT:
      // Left and right move between groups by a group's worth of rows, so a table with one group
      // does not take them.
      if (m_nGroups < 2) return 0;
      if (row - m_nRows >= 0) row -= m_nRows;
      break;
    case VK_UP:
      if (row == 0) return 0;
      --row;
      break;
    case VK_RIGHT:
      if (m_nGroups < 2) return 0;
      row += m_nRows;
      // Past the last data row the move wraps to the same line of the first group: with 10 rows a
      // group and 25 data rows, row 18 goes to 28 and then to 8.
      if (row >= m_nDataRows) row %= m_nRows;
      break;
    case VK_DOWN: {
      // Only while more data rows lie below than the table shows.
      CRect past;
      const bool pastShown = GetCellRect(CPoint(m_ptCur.x, m_nDataRows), past) && m_rect.PtInRect(past.TopLeft()) &&
                             past.bottom <= m_rect.bottom;
      if (pastShown || row + 1 >= m_nDataRows) return 0;
      ++row;
      break;
    }
    default: return 0;
  }
  m_ptCur.y = row;
  CRect now;
  if (GetCellRect(m_ptCur, now) && view != nullptr) view->MakeRectVisible(now);
  // Scroll just far enough that the current row is shown.
  CPoint scroll = m_ptScroll;
  // With 10 rows in one group and no scrolling, moving to row 10 scrolls to 10 - 10 + 1 = 1.
  if (row < scroll.y) scroll.y = row;
  else if (row >= scroll.y + m_nRows * m_nGroups) scroll.y = row - m_nRows * m_nGroups + 1;
  ScrollTo(view, scroll);
  return 1;
}

int CDrawRTable::HitTest(CPoint point, CKqView* view, int select, UINT) {
  if (!IsStyle(RT_SELECTABLE) || m_nCols <= 0) return 0;
  rtable::MeasureDC measure(view, rtable::FontOf(m_pFont));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  for (int row = m_ptScroll.y; row < m_nDataRows; ++row) {
    const int index = PointToIndex(CPoint(0, row));
    CRect box;
    // The first row without a rectangle ends the search, since the rows after it are not shown
    // either.
    if (index < 0 || !GetCellRect(index, box)) break;
    CalcInsideCellRect(box, index, dc);
    if (!box.PtInRect(point)) continue;
    // With select set, the row is chosen through SetCurSel; otherwise the current cell just
    // follows the pointer, and nothing is repainted while it stays on the same row.
    if (select) {
      SetCurSel(index, view);
    } else if (PointToIndex(m_ptCur) != index) {
      CRect old;
      if (GetCellRect(m_ptCur, old)) {
        m_rcInvalid = old;
        if (view != nullptr) view->InvalObject(this);
      }
      m_ptCur = CPoint(0, row);
      m_rcInvalid = box;
      if (view != nullptr) view->InvalObject(this);
    }
    return index + 1;
  }
  return 0;
}

int CDrawRTable::HitTestEx(CPoint point, CKqView* view, unsigned short* code, CString* text) {
  if (m_pFont == nullptr || m_nDataRows <= 0) return -1;
  rtable::MeasureDC measure(view != nullptr ? view : m_pParentView, rtable::FontOf(m_pFont));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  const int start = PointToIndex(m_ptScroll);
  if (start < 0) return -1;
  for (int i = start; i < m_ayCell.GetSize(); ++i) {
    const CPoint cell = IndexToPoint(i);
    CRect box;
    if (cell.y >= m_nDataRows || !GetCellRect(cell, box)) break;
    CalcInsideCellRect(box, i, dc);
    if (!box.PtInRect(point)) continue;
    GridLine* line = GoverningLine(i);
    // The search goes on past a cell that is not active, even though the point lies in it.
    if (line == nullptr || !line->Is(GL_COLOURED)) continue;
    // The cell's value as shown, for whoever acts on it.
    if (text != nullptr) *text = rtable::DrawnText(m_ayCell[i], line->Is(GL_KEEP_SIGN));
    if (code != nullptr) *code = line->m_cTag;
    return i + 1;
  }
  return -1;
}

int CDrawRTable::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }

int CDrawRTable::MouseMove(UINT, CPoint pt, jwRefMouseMsg*) {
  CKqView* view = m_pParentView;
  if (IsStyle(RT_HISTORY) || view == nullptr) return 0;
  // Converts in place, because the cell rectangles are in document coordinates.
  view->ClientToDoc(pt);
  const int hit = HitTestEx(pt, view, nullptr, nullptr);
  if (hit < 0) {
    // Leaving the active cells repaints the table once; entering one just records its index.
    if (m_nHover != -1) {
      m_nHover = -1;
      m_rcInvalid = m_rect;
      view->InvalObject(this);
    }
  } else {
    m_nHover = hit - 1;
  }
  return 0;
}

int CDrawRTable::MouseDBDown(UINT, CPoint pt, jwRefMouseMsg* msg) {
  CKqView* view = GetView();
  if (IsStyle(RT_HISTORY)) return 0;
  const int type = msg != nullptr ? msg->m_cCode : 0;
  CString text;
  int hit;
  // These two call types act on the current cell whatever the pointer's position, by testing the
  // centre of its rectangle.
  if (type == 2 || type == 3) {
    CRect rect;
    const int index = PointToIndex(m_ptCur);
    if (index < 0 || !GetCellRect(index, rect)) return 0;
    hit = HitTestEx(rect.CenterPoint(), view, nullptr, &text);
  } else {
    hit = HitTestEx(pt, view, nullptr, &text);
  }
  if (hit < 0) return 0;
  CKqBaseMainFrame* frame = ::GetMainWnd(view);
  StockUserInfo* stock = GetStock();
  // The click did hit a cell, so it counts as handled although nothing can be sent.
  if (frame == nullptr || stock == nullptr) return 1;
  CellNumberRecord record{};
  record.m_nFlag = type == 2 ? 0 : 1;
  record.m_stock = *stock;
  // Sign and fraction are dropped: "-12.7" is sent as 12.
  record.m_lValue = std::labs((long)std::atof(text.TrimLeft()));
  // The record lives on this stack frame, so the receiver must copy what it wants to keep before
  // SendMsg returns.
  frame->SendMsg(kCellNumberMessage, (long)(INT_PTR)&record);
  return 1;
}

int CDrawRTable::RButtonUp(UINT, CPoint pt, CKqView* view, jwRefMouseMsg*) {
  if (IsStyle(RT_HISTORY)) return 0;
  const int hit = HitTestEx(pt, view, nullptr, nullptr);
  if (hit < 0) return 0;
  // Makes the cell under the pointer current without requesting a repaint.
  m_ptCur = IndexToPoint(hit - 1);
  return 1;
}
