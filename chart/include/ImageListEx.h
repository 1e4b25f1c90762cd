// CImageListEx: the image list of the chart's icons. Style 2 draws a dotted focus frame
// in the inverse of the chart background around the image.
#pragma once

#include <afxwin.h>

class CImageListEx : public CImageList {
 public:
  // The style value that asks for the focus frame; it is not passed on to the image list.
  static constexpr UINT kFocusFrame = 2;

  CImageListEx() = default;
  ~CImageListEx() override = default;

  // An empty frame means (x - 1, y, x + 10, y + 13).
  BOOL Draw(CDC* dc, int index, POINT point, UINT style, CRect frame = CRect(0, 0, 0, 0));
  BOOL DrawEx(CDC* dc, int index, POINT point, SIZE size, COLORREF background, COLORREF foreground, UINT style);
};
