// CCutBase: the exclusive-or cross-hair over the region's figures and the time texts of a
// horizontal cell over the market's session table.
#include <algorithm>

#include "CutBase.h"
#include "DrawTechKLine.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "PublicData.h"

namespace {
// Draws the cross-hair of a page region and turns a horizontal cell number into a time text. The
// vertical line runs from the top figure's drawing area to the bottom one's, the horizontal line
// across the current figure only. Lines are combined with the screen by exclusive-or, so a second
// identical call removes them, provided position and figures have not changed in between.
constexpr short kCursorLineColour = 55;

// The figure's rectangle less the margins its axes keep for labels and titles.
CRect DrawingArea(CDrawTechKLine* figure) {
  CRect r = figure->GetRect();
  if (const CGraphics* axes = figure->GetLinear()) {
    const CRect m = axes->GetMargin();
    r.left += m.left;
    r.top += m.top;
    r.right -= m.right;
    r.bottom -= m.bottom;
  }
  return r;
}
}  // namespace

// Also changes the caller's pt: y is clamped into the drawing area even when the region is
// inactive and nothing gets drawn.
void CCutBase::DrawCursorLine(CDC* dc, CPoint& pt, int horizontal) {
  if (dc == nullptr) return;
  const int pos = GetHorzCursorPos();
  CDrawTechKLine* top = GetTopFigure();
  CDrawTechKLine* bottom = GetBottomFigure();
  CDrawTechKLine* current = GetCurrentFigure();
  if (current == nullptr) current = FigureFromPoint(pt);
  if (current == nullptr || top == nullptr || bottom == nullptr) return;

  const int yTop = DrawingArea(top).top;
  const int yBottom = DrawingArea(bottom).bottom;
  const CRect across = DrawingArea(current);
  // The last usable row is yBottom - 1, so with 20 and 300 a y of 350 becomes 299. The inner max
  // keeps the upper bound from falling below the lower one when the area has no height, since
  // std::clamp is undefined for such bounds.
  pt.y = std::clamp(static_cast<int>(pt.y), yTop, std::max(yTop, yBottom - 1));
  if (m_nActive == 0) return;

  // Intraday figures snap the vertical line to the x of the cell at pos; others follow the
  // pointer.
  const int x = current->IsKLineDrawType(KLINE_DRAW_INTRADAY) ? static_cast<int>(current->GetMinutePos(pos)) : pt.x;
  const ColorProperty* colour = GetZetPublicData()->GetColorEntry(kCursorLineColour);
  CPen pen(colour != nullptr ? colour->m_nPenStyle : PS_SOLID, colour != nullptr ? colour->m_nWidth : 1,
           colour != nullptr ? colour->m_lColor : RGB(128, 128, 128));
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  dc->MoveTo(x, yTop);
  dc->LineTo(x, yBottom);
  if (horizontal) {
    dc->MoveTo(across.left, pt.y);
    dc->LineTo(across.right, pt.y);
  }
  // The old pen must be selected back before the local one is destroyed at the end of the
  // function, and the drawing mode reset so that later output is not inverted.
  dc->SetROP2(oldRop);
  dc->SelectObject(oldPen);
  m_ptLastCursor = CPoint(pt.x, pt.y);
}

// The text is returned and also left in the parameter; it is empty for a negative pos, no stock,
// an unknown market or a cell without a time. For 5 March 09:30, kind 1 gives 03/05-09:30 and the
// default gives 03050930, while kinds 3 and 4 give 09:30, followed by a slash and the end time if
// there is one.
CString CCutBase::GetTimeByPos(int pos, CString& text, int kind) {
  text.Empty();
  const StockUserInfo* stock = GetStock();
  if (pos < 0 || stock == nullptr) return text;
  const short type = stock->m_stockCode.m_marketType;
  // The market is looked up without the low four bits, for example 0x1234 as 0x1230, while
  // GetTimer below receives the full type.
  if (CKqBourseInfo::GetMarketByID(static_cast<short>(type & 0xFFF0)) == nullptr) return text;

  CTime start;
  const int found = CKqBourseInfo::GetTimer(start, type, pos, kind == 4 ? 1 : 0, 0);
  if (found == 0) return text;
  if (kind == 1) {
    text.Format("%02d/%02d-%02d:%02d", start.GetMonth(), start.GetDay(), start.GetHour(), start.GetMinute());
  } else if (kind == 3 || kind == 4) {
    CTime end;
    // An end time is requested only if the first call answered 2; if that second lookup fails, the
    // start stands alone.
    if (found == 2 && CKqBourseInfo::GetTimer(end, type, pos, kind == 4 ? 1 : 0, 1) != 0)
      text.Format("%02d:%02d/%02d:%02d", start.GetHour(), start.GetMinute(), end.GetHour(), end.GetMinute());
    else
      text.Format("%02d:%02d", start.GetHour(), start.GetMinute());
  } else {
    text.Format("%02d%02d%02d%02d", start.GetMonth(), start.GetDay(), start.GetHour(), start.GetMinute());
  }
  return text;
}
