// The text of an owner-drawn list cell cut to its column.
#pragma once

#include <afxwin.h>

#include <algorithm>

#include "text/gbk_head.h"

namespace kr::widgetry::listctrl {

// The text cut so it fits avail pixels: the longest head that fits, its last three bytes
// (widened to whole characters) given up for "...".
inline CString FitText(CDC* pDC, const CString& text, int avail) {
  if (pDC->GetTextExtent(text).cx <= avail) return text;
  int fit = 0;
  for (int at = 0; at < text.GetLength();) {
    int next = at + ((IsDBCSLeadByte((BYTE)text[at]) && at + 1 < text.GetLength()) ? 2 : 1);
    if (pDC->GetTextExtent(text.Left(next)).cx > avail) break;
    fit = at = next;
  }
  int keep = kr::widgetry::text::HeadOnBoundary(text, fit, std::max(0, fit - 3));
  return text.Left(keep) + "...";
}

}  // namespace kr::widgetry::listctrl
