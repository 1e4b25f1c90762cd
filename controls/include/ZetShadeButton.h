// CZetShadeButton: a small owner-drawn push button with a plain framed face whose fill
// tells its state (normal, under the mouse, focused), optional 3-D edges and centred text
// in the stock GUI font. Derived classes paint their own face through Draw.
#pragma once

#include <afxwin.h>

class CZetShadeButton : public CButton {
  DECLARE_DYNAMIC(CZetShadeButton)

 public:
  // The states Draw is asked for.
  enum { FaceNormal = 0, FaceHover = 1, FaceFocus = 2 };

  CZetShadeButton();
  ~CZetShadeButton() override;

  BOOL m_bDrawEdges = FALSE;  // derived classes set it for 3-D edges

  COLORREF SetTextColor(COLORREF clr);  // the previous colour; no repaint
  void SetToolTipText(CString text) { m_strToolTip = text; }
  // Adds the owner-draw type, which the dialog's template does not carry.
  BOOL SubclassWindow(HWND hWnd);
  HWND UnsubclassWindow() { return CButton::UnsubclassWindow(); }
  void RelayEvent(UINT, WPARAM, LPARAM) {}
  BOOL OnClicked();

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  // FALSE for a NULL DC.
  virtual LRESULT Draw(HDC hDC, CRect rect, int nState);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 protected:
  bool m_bHover = false;
  bool m_bButtonDown = false;
  CString m_strToolTip;
  COLORREF m_clrText;
};
