// CImageListEx: the image list the chart settings keep their formula icons in. The
// focus-frame drawing comes with the drawing helpers; until then it draws as its base.
#pragma once

#include <afxwin.h>

class CImageListEx : public CImageList {
 public:
  CImageListEx() = default;
  ~CImageListEx() override = default;
};
