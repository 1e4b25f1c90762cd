// CDockBarEx: a frame edge's dock bar that lays flat tool bars edge to edge (others overlap
// their neighbours by 2 pixels as the platform's do) and draws only thin border lines.
#pragma once

#include <afxwin.h>
#include <afxext.h>

class CDockBarEx : public CDockBar {
  DECLARE_DYNAMIC(CDockBarEx)

 public:
  CDockBarEx() = default;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Button-face lines on the bordered sides (the horizontal ones again in shadow); rect
  // shrinks 2 pixels per bordered side.
  void DrawBorders(CDC* pDC, CRect& rect);
  // How much a bar overlaps its neighbours: 0 for a flat client tool bar, else 2.
  static int OverlapOf(CControlBar* pBar);

 protected:
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  DECLARE_MESSAGE_MAP()
};
