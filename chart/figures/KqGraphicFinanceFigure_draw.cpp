// The finance bar figure's painting: frame, title strip, and each item's date, bar and
// value.
#include <afxwin.h>

#include <cmath>

#include "KqBaseDC.h"
#include "KqGraphicFinanceFigure.h"
#include "PublicData.h"

namespace {

// A filled polygon outlined in its own colour, leaving the context's pen and brush.
void FillFace(CKqBaseDC* dc, const POINT* pts, int n, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Polygon(pts, n);
  // The old objects go back before pen and brush are destroyed, since GDI must not delete an
  // object that is still selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// The remainder by 10000 is the month and day: 20231231 leaves 1231, above 700, and becomes
// "2023", while 20240331 leaves 331 and is written in full.
void DateText(CString& text, int date) {
  // A year-end date stands for its year: a row of yearly items reads as years.
  if (date % 10000 > 700)
    text.Format("%d", date / 10000);
  else
    text.Format("%8d", date);
}

CSize Measure(CDC* dc, CFont* font, const CString& text) {
  if (text.IsEmpty()) return CSize(0, 0);
  CFont* old = dc->SelectObject(font);
  CSize size = dc->GetTextExtent(text);
  dc->SelectObject(old);
  return CSize(size.cx + 3, size.cy + 3);
}

}  // namespace

// DrawItem uses just the heights, to reserve the date strip and the value strip, so the raw value
// serves for measuring although the text painted is the scaled one. An item's own font takes
// precedence over the figure's. The cast is needed because SelectObject takes a non-const font.
void CKqGraphicFinanceFigure::GetTextSize(CDC* dc, const GFFITEMEX* item, CSize& date, CSize& value) const {
  CString text;
  DateText(text, item->m_nDate);
  CFont* font = const_cast<CFont*>(&m_font);
  date = Measure(dc, item->m_pDateFont != nullptr ? item->m_pDateFont : font, text);
  text.Format("%f", item->m_dValue);
  value = Measure(dc, item->m_pValueFont != nullptr ? item->m_pValueFont : font, text);
}

// Sets m_nTitleHeight, from which GetItemRect places the items; the 8 extra pixels are spread
// above and below the centred text.
void CKqGraphicFinanceFigure::MeasureTitle(CDC* dc) {
  // Without a title the items take the whole figure.
  if (m_strTitle.IsEmpty()) {
    m_nTitleHeight = 0;
    return;
  }
  CFont* old = dc->SelectObject(&m_titleFont);
  m_nTitleHeight = dc->GetTextExtent(m_strTitle).cy + 8;
  dc->SelectObject(old);
}

void CKqGraphicFinanceFigure::Draw(CKqBaseDC* dc, CRect&) {
  if (dc == nullptr || m_rcDraw.IsRectEmpty()) return;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  const COLORREF oldBk = dc->GetBkColor();

  CBrush background(m_clBk);
  dc->FillRect(&m_rcDraw, &background);
  COLORREF side, shade;
  AdjustBarColors(m_clBorder, side, shade);
  dc->Draw3dRect(&m_rcDraw, side, shade);

  // The title comes first because it refreshes m_nTitleHeight, and the item rectangles below are
  // computed from it.
  DrawTitle(dc);
  for (int i = 0; i < (int)m_ayItem.GetSize(); ++i) {
    CRect item = GetItemRect(i);
    DrawItem(dc, i, item);
  }

  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  dc->SetBkMode(oldMode);
}

void CKqGraphicFinanceFigure::DrawTitle(CKqBaseDC* dc) {
  MeasureTitle(dc);
  if (m_nTitleHeight == 0) return;
  CRect strip(m_rcDraw.left, m_rcDraw.top, m_rcDraw.right, m_rcDraw.top + m_nTitleHeight);
  if (m_clTitleBk != m_clBk) dc->FillSolidRect(&strip, m_clTitleBk);
  CPen edge(PS_SOLID, 1, m_clBk);
  CPen* oldPen = dc->SelectObject(&edge);
  dc->MoveTo(strip.right - 1, strip.top);
  dc->LineTo(strip.right - 1, strip.bottom);
  dc->SelectObject(oldPen);

  CFont* oldFont = dc->SelectObject(&m_titleFont);
  // A title wider than the strip is left out rather than cut; the strip itself stays.
  if (dc->GetTextExtent(m_strTitle).cx <= strip.Width()) {
    dc->SetTextColor(m_clTitle);
    dc->SetBkColor(m_clTitleBk);
    dc->DrawText(m_strTitle, &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc->SelectObject(oldFont);
}

void CKqGraphicFinanceFigure::DrawItem(CKqBaseDC*, GFFITEMEX*, CRect&) {}

// Works from the outside in: the separator, then the date at the bottom, then the bar in the space
// left over, and last the value, whose place depends on the bar top that Draw3DBar reports.
void CKqGraphicFinanceFigure::DrawItem(CKqBaseDC* dc, int index, CRect& rect) {
  if (dc == nullptr || index < 0 || index >= (int)m_ayItem.GetSize()) return;
  GFFITEMEX* item = m_ayItem[index];

  // Separators stand between neighbours, so the last item has none.
  if (index != (int)m_ayItem.GetSize() - 1) {
    CPen dotted(PS_DOT, 1, m_clBorder);
    CPen* old = dc->SelectObject(&dotted);
    dc->MoveTo(rect.right - 1, rect.top);
    dc->LineTo(rect.right - 1, rect.bottom);
    dc->SelectObject(old);
  }

  CString dateText, valueText;
  DateText(dateText, item->m_nDate);
  int divisor = m_nUnit;
  if (!AutoUnit(divisor)) divisor = 1;
  StringFromDWord(valueText, item->m_dValue, m_nDecimal, divisor, m_strUnit == "%");

  CSize dateSize, valueSize;
  GetTextSize(dc, item, dateSize, valueSize);

  CFont* dateFont = item->m_pDateFont != nullptr ? item->m_pDateFont : &m_font;
  CRect dateStrip(rect.left, rect.bottom - dateSize.cy, rect.right, rect.bottom);
  CFont* oldFont = dc->SelectObject(dateFont);
  if (dc->GetTextExtent(dateText).cx <= dateStrip.Width()) {
    // Alternate dates in the opposite colour, so that neighbours read apart.
    dc->SetTextColor(index % 2 ? InverseColor(item->m_clDateText) : item->m_clDateText);
    dc->SetBkColor(item->m_clTextBk);
    dc->DrawText(dateText, &dateStrip, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc->SelectObject(oldFont);

  // The top face rises above the front by the depth; the bar area leaves room for it,
  // so that the tallest bar's face and value stay inside the item.
  const int width = rect.Width();
  const int dx = item->m_nDepthX != 0 ? item->m_nDepthX : width / 8;
  const int dy = item->m_nDepthY != 0 ? item->m_nDepthY : dx;
  // From the top down, the item holds the value strip, the depth, the bar area and the date strip.
  // With a 16 pixel value strip and a depth of 10, the bar area starts 26 pixels below the item's
  // top.
  CRect area(rect.left, rect.top + valueSize.cy + dy, rect.right, dateStrip.top - 1);
  // A missing value still shows its mark, on the base line where its bar would stand.
  int barTop = area.bottom - 1;
  // Zero skips the bar and keeps the base line position. When a nonzero value cannot be drawn, the
  // value text is left out too, but the date is already painted.
  if (item->m_dValue != 0 && !Draw3DBar(dc, index, area, barTop)) return;

  CRect valueStrip(rect.left, barTop - valueSize.cy, rect.right, barTop);
  oldFont = dc->SelectObject(item->m_pValueFont != nullptr ? item->m_pValueFont : &m_font);
  dc->SetTextColor(item->m_dValue < 0 ? RGB(255, 255, 255) : item->m_clValueText);
  dc->SetBkColor(item->m_clTextBk);
  dc->DrawText(valueText, &valueStrip, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
  dc->SelectObject(oldFont);
}

// Scales the magnitude against the largest one, so negative bars also rise from the base line and
// are told apart by their white front. In an area 120 pixels high, a value of 50 against a largest
// of 200 gets 30 pixels. On success barTop receives the lid's back edge; on a return of 0 it is
// unchanged.
int CKqGraphicFinanceFigure::Draw3DBar(CKqBaseDC* dc, int index, CRect area, int& barTop) {
  const GFFITEMEX* item = m_ayItem[index];
  if (item->m_dValue == 0) return 0;
  double largest = 0, smallest = 0;
  GetMinMaxValue(largest, smallest);
  if (largest <= 0 || area.Height() <= 0) return 0;
  int h = (int)(std::fabs(item->m_dValue) * area.Height() / largest);
  // A tiny value still gets one pixel, so that it does not look like a missing one.
  if (h < 1) h = 1;
  if (h > area.Height()) return 0;

  const CRect cell = GetItemRect(index);
  const int width = cell.Width();
  // The depth must be worked out exactly as in DrawItem, which reserved that much room above the
  // area; a larger value here would push the tallest lid into the value strip.
  const int dx = item->m_nDepthX != 0 ? item->m_nDepthX : width / 8;
  const int dy = item->m_nDepthY != 0 ? item->m_nDepthY : dx;
  const int centre = cell.left + width / 2;
  // Front and depth are centred together. For a cell 80 wide the front is 26 and the depth 10, so
  // the bar starts 18 left of the centre, at 22, and its flank ends at 58.
  const int left = centre - (width / 3 + dx) / 2;
  const int right = left + width / 3;
  const int bottom = area.bottom;
  const int top = bottom - h;

  const bool negative = item->m_dValue < 0;
  if (negative)
    CPublicData::KqDrawGradientRect(dc, CRect(left, top, right, bottom), RGB(0xD4, 0xD4, 0xD4), RGB(255, 255, 255), 1);
  else
    CPublicData::KqDrawGradientRect(dc, CRect(left, top, right, bottom), item->m_clBar, 0xFF000000, 1);

  const COLORREF front = negative ? RGB(255, 255, 255) : item->m_clBar;
  COLORREF side, topColour;
  AdjustBarColors(front, side, topColour);
  const POINT lid[4] = {{left, top}, {left + dx, top - dy}, {right + dx, top - dy}, {right, top}};
  FillFace(dc, lid, 4, topColour);
  const POINT flank[4] = {{right, bottom}, {right + dx, bottom - dy}, {right + dx, top - dy}, {right, top}};
  FillFace(dc, flank, 4, side);
  // The value text sits on the lid's back edge. For the tallest bar this is one value strip below
  // the item's top, so its text just fits.
  barTop = top - dy;
  return 1;
}
