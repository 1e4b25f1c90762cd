// The four-line cells of the order-book detail: each line in a band one text height high
// from 2 pixels below the cell's top, coloured by its first character ('+' rise, '-' fall,
// '?' the volume colour, else the level colour), the lines that do not fit left out.
#pragma once

#include <afxwin.h>

namespace kr::quote::detail {

struct BookCellLook {
  COLORREF rise = 0, fall = 0, volume = 0, level = 0;
  COLORREF own = CLR_DEFAULT;  // a cell's own text colour wins over the markers
  COLORREF background = 0;
  DWORD colFlags = 0;          // 0x100/0x200 strip the marker, 0x400 numbers (0x800 keeps it), 0x200 arrows
  UINT format = DT_RIGHT;
  bool printing = false;
};

// The colour of one line by its marker.
COLORREF BookLineColour(const CString& line, const BookCellLook& look);
// Paints the cell's lines with the DC's font; the number of lines drawn.
int PaintBookCell(CDC* pDC, const CRect& rect, const CString& text, const BookCellLook& look, CFont* pFloatFont);

}  // namespace kr::quote::detail
