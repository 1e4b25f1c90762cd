// CZetStatusBar: the shell's status bar, on a plain white background.
#pragma once

#include <afxext.h>

class CZetStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(CZetStatusBar)

 public:
  CZetStatusBar();
  ~CZetStatusBar() override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
