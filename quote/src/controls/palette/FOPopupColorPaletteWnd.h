// The colour palette as a pop-up next to an anchor rectangle (screen co-ordinates): it
// drops down under the anchor, or opens beside it, inside the work area, and commits the
// current colour when it loses activation. The target deletes it.
#pragma once

#include "controls/palette/FODropColorPaletteWnd.h"

class CFOPopupColorPaletteWnd : public CFODropColorPaletteWnd {
 public:
  CFOPopupColorPaletteWnd() = default;

  // Bit 0 of the style: drop down under the anchor, aligned with it (set) or open beside it
  // (clear). The reserved argument is not read. TRUE with the focus on the palette.
  virtual BOOL CreatePopup(DWORD dwStyle, const RECT* pAnchor, CWnd* pTarget, COLORREF crInitial, int nWidth,
                           int nHeight, int nReserved);
  // Where the pop-up of that window size goes beside the anchor in the work area.
  static CPoint PlacePopup(DWORD dwStyle, const RECT& anchor, const RECT& work, CSize size);

 protected:
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  DECLARE_MESSAGE_MAP()
};
