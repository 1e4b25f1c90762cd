// CTabDrawCtrlEx: the drawn tab strip in the chart scheme's colours and tab font, read at
// every paint, so a scheme change shows at the next drawing without a notice. Its keys go to
// the page the user works in. The page views' bottom strip and the information-browse strip
// derive from it.
#pragma once

#include "ZetDrawTabCtrl.h"

class CTabDrawCtrlEx : public CZetDrawTabCtrl {
  DECLARE_DYNCREATE(CTabDrawCtrlEx)

 public:
  CTabDrawCtrlEx() = default;

  // The addresses of the scheme's colours: tab text 49, tab background 48, the page
  // background 4, active text 51, active background 50, tab border 52.
  COLORREF* GetTextFgColor() override;
  COLORREF* GetTextBkColor() override;
  COLORREF* GetPageBkColor() override;
  COLORREF* GetActiveTextFgColor() override;
  COLORREF* GetActiveTextBkColor() override;
  COLORREF* GetGridColor() override;
  // A new pen of the border entry's style, width and colour (nothing without a pen).
  void GetGridPen(CPen* pPen) override;
  // The scheme's tab font (2008).
  CFont* GetTextFont() override;
  // The scheme keeps no tab images.
  CImageList* GetImages() override { return nullptr; }

  // The scheme's tab font, no minimum tab width, and 4 pixels either side of a label on the
  // newer systems (2 on the older).
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The key to the active page view, made its frame's active view again.
  static void KeyToPage(UINT nChar);
  DECLARE_MESSAGE_MAP()
};

// The bottom strip of a page view: its presses go to the plain tab control's handling.
class CTabBottom : public CTabDrawCtrlEx {
  DECLARE_DYNCREATE(CTabBottom)

 public:
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
};

// The information-browse strip: the page's background behind its tabs; a new selection
// tells the parent the chosen tab's data word (g_nNotifyMessage, wParam the strip).
class CTabInfoBrowse : public CTabDrawCtrlEx {
  DECLARE_DYNCREATE(CTabInfoBrowse)

 public:
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnTcnSelchange(NMHDR* pNMHDR, LRESULT* pResult) override;
};
