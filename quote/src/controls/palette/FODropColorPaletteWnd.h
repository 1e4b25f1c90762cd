// The window that hosts one colour palette control: it passes its mouse, key and paint
// messages to the control and posts the control's outcomes on to the target window.
#pragma once

#include <afxwin.h>

class CFODropColorPaletteControl;

class CFODropColorPaletteWnd : public CWnd {
 public:
  CFODropColorPaletteWnd() = default;
  ~CFODropColorPaletteWnd() override;

  // FALSE, and no control, when the window cannot be made.
  BOOL Create(DWORD dwStyle, RECT rect, CWnd* pTarget, UINT nID, COLORREF crInitial, BOOL bDropDown);
  void ShowLineStyleButton(BOOL bShow, BOOL bRedraw);
  CFODropColorPaletteControl* GetControl() const { return m_pControl; }

  CFODropColorPaletteControl* m_pControl = nullptr;
  CWnd* m_pNotifyWnd = nullptr;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg LRESULT OnMiddleButton(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPaletteNotice(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
