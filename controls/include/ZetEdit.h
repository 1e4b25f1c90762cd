// CZetEdit: an edit control whose colours are held by address, so that the caller's
// colour settings show without telling the control.
#pragma once

#include <afxwin.h>

class CZetEdit : public CEdit {
  DECLARE_DYNAMIC(CZetEdit)

 public:
  CZetEdit();
  ~CZetEdit() override;

  // The colours stay the caller's; NULL falls back to the shared edit colours.
  void SetBkColor(COLORREF* pColor) { m_pBkColor = pColor; }
  void SetFgColor(COLORREF* pColor) { m_pFgColor = pColor; }
  COLORREF GetBkColor() const;
  COLORREF GetFgColor() const;

  BOOL PreTranslateMessage(MSG* pMsg) override { return CWnd::PreTranslateMessage(pMsg); }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CWnd::PreCreateWindow(cs); }
  void PreSubclassWindow() override { CWnd::PreSubclassWindow(); }

  COLORREF* m_pBkColor = nullptr;
  COLORREF* m_pFgColor = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()
};
