// CToolBarXP: the page tool bar in the XP look. It paints every button itself (light
// background, tinted hot and checked buttons, raised images with a shadow, flat
// separators, split drop-down buttons) and, while it is docked upright, tells its own
// layout that the places of embedded controls are hidden.
#pragma once

#include "bars/toolbar/ToolBarEx.h"

class CToolBarXP : public CKqCJToolBar {
 public:
  CToolBarXP() = default;

  BOOL LoadToolBar(UINT nIDResource);
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;

  // 0 outside a layout, 1 in one for upright docking, 2 in any other.
  BYTE m_nLayoutMode = 0;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg void OnXPDropDown(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
