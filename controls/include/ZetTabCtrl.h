// CZetTabCtrl: the common tab control with the dialog background, its up-down child kept
// where a derived class wants it, and message handlers and item queries a derived class
// can override.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CZetTabCtrl : public CTabCtrl {
  DECLARE_DYNCREATE(CZetTabCtrl)

 public:
  CZetTabCtrl();
  ~CZetTabCtrl() override;

  virtual afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  virtual afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  virtual afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual afx_msg void OnPaint();
  virtual afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  virtual afx_msg void OnSize(UINT nType, int cx, int cy);
  virtual afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // How far right (or, negative, left) the up-down child goes past the control's place.
  virtual CSize GetSpinOffSize();
  virtual BOOL GetItemRect(int nItem, RECT* lpRect);
  virtual int HitTest(TCHITTESTINFO* pHitTestInfo);
  virtual BOOL HighlightItem(int idItem, BOOL fHighlight = TRUE);

  // Owner-drawn with at least one item: only then is the up-down child placed by this class.
  BOOL IsSpinWndVisible();
  // Narrows the "msctls_updown32" child by 8 on each side and 2 at top and bottom, and
  // shifts it right by 8 plus GetSpinOffSize().cx.
  void SetSpinPos();

 protected:
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()
};
