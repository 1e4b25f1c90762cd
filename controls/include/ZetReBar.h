// CZetReBar: a rebar bar that paints nothing of its own (no band background, grippers or
// borders), so that only the windows in its bands show.
#pragma once

#include <afxext.h>

class CZetReBar : public CReBar {
  DECLARE_DYNAMIC(CZetReBar)

 public:
  CZetReBar();
  ~CZetReBar() override;

  // Public: the shell's toolbar frame passes its size changes on by calling it.
  afx_msg void OnSize(UINT nType, int cx, int cy);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
