// The order-book cells' painter.
#include "tables/detail/BookCellPainter.h"

#include "KqBaseDC.h"
#include "PublicData.h"

namespace kr::quote::detail {

namespace {

// Paints a multi-line cell from top to bottom. Each line's first character chooses its colour and
// arrow before it may be stripped, so that order must stay. The column flags then decide between
// plain text and number drawing.
constexpr int kArrowBox = 10;

bool StripsMarker(DWORD flags) { return (flags & 0x300) || ((flags & 0x400) && !(flags & 0x800)); }

}  // namespace

// Printing beats the cell's own colour, which beats the marker; an empty line counts as a blank
// and gets the level colour.
COLORREF BookLineColour(const CString& line, const BookCellLook& look) {
  if (look.printing) return RGB(0, 0, 0);
  if (look.own != CLR_DEFAULT) return look.own;
  const char c = line.IsEmpty() ? ' ' : line[0];
  switch (c) {
    case '+': return look.rise;
    case '-': return look.fall;
    case '?': return look.volume;
    default: return look.level;
  }
}

int PaintBookCell(CDC* pDC, const CRect& rect, const CString& text, const BookCellLook& look, CFont* pFloatFont) {
  if (pDC == nullptr) return 0;
  if (!look.printing) pDC->FillSolidRect(rect, look.background);
  pDC->SetBkMode(TRANSPARENT);
  const CString empty = CPublicData::ZetGetszEmptyText();
  CString all = text.IsEmpty() ? empty : text;
  const int band = pDC->GetTextExtent("A").cy;
  const bool arrows = (look.colFlags & 0x200) && !text.IsEmpty() && text != empty && text != " ";
  bool down = false;
  int y = rect.top + 2;
  int drawn = 0;
  int start = 0;
  while (start <= all.GetLength()) {
    int end = all.Find("\r\n", start);
    if (end < 0) end = all.GetLength();
    CString line = all.Mid(start, end - start);
    start = end + 2;
    // With a top of 0 and a band of 14 the lines start at 2, 16, 30 and 44, so the fourth needs a
    // bottom of at least 58.
    if (y + band > rect.bottom) break;
    const COLORREF colour = BookLineColour(line, look);
    // Once set, this stays set: the lines below a '-' line get the down arrow too.
    if (!line.IsEmpty() && line[0] == '-') down = true;
    if (StripsMarker(look.colFlags) && !line.IsEmpty() && (line[0] == '+' || line[0] == '-' || line[0] == '?' || line[0] == ' '))
      line = line.Mid(1);
    CRect lineRect(rect.left + 2, y, rect.right - 2, y + band);
    if (arrows) {
      const CRect box(lineRect.left, y, lineRect.left + kArrowBox, y + band);
      CKqBaseDC base(pDC);
      CPublicData::DrawArrow(&base, box, colour, down ? 0 : 1);
      if (!(look.format & (DT_CENTER | DT_RIGHT))) lineRect.left += kArrowBox;
    }
    pDC->SetTextColor(colour);
    // Only the alignment bits are kept, because DT_VCENTER works only with DT_SINGLELINE and a
    // word-break bit would not suit one band.
    const UINT format = (look.format & (DT_LEFT | DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_VCENTER;
    if ((look.colFlags & 0x400) && line != empty && pFloatFont) {
      CKqBaseDC base(pDC);
      base.SetTextColor(colour);
      CPublicData::DrawFloatNumber(&base, line, line.GetLength(), lineRect, format, pFloatFont);
    } else {
      pDC->DrawText(line, &lineRect, format);
    }
    ++drawn;
    y += band;
    if (end >= all.GetLength()) break;
  }
  return drawn;
}

}  // namespace kr::quote::detail
