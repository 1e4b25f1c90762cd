// The chart icon list: the focus frame of style 2 around an image.
#include "ImageListEx.h"

#include <evalcore/expression.h>

#include "PublicData.h"

namespace {
constexpr short kBackColour = 4;
}  // namespace

BOOL CImageListEx::Draw(CDC* dc, int index, POINT point, UINT style, CRect frame) {
  if (dc == nullptr) return FALSE;
  // The frame is drawn before the image, so the image lies over it where they overlap. The flag is
  // cleared first and does not reach CImageList::Draw.
  if ((style & kFocusFrame) == kFocusFrame) {
    style &= ~kFocusFrame;
    // An empty frame becomes an 11 by 13 box: point (20, 30) gives (19, 30) to (30, 43).
    if (frame.IsRectEmpty()) frame.SetRect(point.x - 1, point.y, point.x + 10, point.y + 13);
    const ColorProperty* back = GetZetPublicData()->GetColorProperty(kBackColour);
    const COLORREF ink = back != nullptr ? back->GetInvertColor() : RGB(255, 255, 255);
    CPen pen(PS_DOT, 1, ink);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&frame);
    // The pen must leave the DC before its destructor runs at the end of this block.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  return CImageList::Draw(dc, index, point, style);
}

BOOL CImageListEx::DrawEx(CDC* dc, int index, POINT point, SIZE size, COLORREF background, COLORREF foreground,
                          UINT style) {
  return CImageList::DrawEx(dc, index, point, size, background, foreground, style);
}
