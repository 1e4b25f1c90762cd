// CDialogBarBase: the base of the programs' dialog bars. It is the framework's dialog bar
// with no non-client painting: whatever border style a bar is made with, no frame of its
// own shows. Its other handlers pass the message on, so that derived bars can name this
// class when they call the base handler.
#pragma once

#include <afxext.h>

class CDialogBarBase : public CDialogBar {
  DECLARE_DYNAMIC(CDialogBarBase)

 public:
  CDialogBarBase();
  ~CDialogBarBase() override;

  using CDialogBar::Create;
  // The bar from the template of that id, with the same style and bar id.
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnNcPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
