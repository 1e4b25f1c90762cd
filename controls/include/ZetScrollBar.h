// The owner-notifying scroll bar. So far only the two messages it sends its owner when the
// left button comes up on a vertical or horizontal bar; the library registers them at load.
#pragma once

#include <afxwin.h>

class CZetScrollBar : public CScrollBar {
 public:
  static UINT zet_vertscroll_lbuttonup;  // "ZET_VERTSCROLL_LBUTTONUP"
  static UINT zet_horzscroll_lbuttonup;  // "ZET_HORZSCROLL_LBUTTONUP"
};
