// CTabDrawCtrlEx: the drawn tab strip in the chart scheme's colours and tab font, read at
// every paint, so a scheme change shows at the next drawing without a notice. The page
// views' bottom strip and the information-browse strip derive from it.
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
};
