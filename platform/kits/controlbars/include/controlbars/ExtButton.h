// CExtButton: the kit's push button. It draws its own classic face (raised, sunk while held
// with the mouse over it), an optional icon left of its caption, and an optional drop-down
// part at its right edge that is pressed apart from the rest. Press, release and move are
// its own: a press captures the mouse, a release over the pressed part sends the parent
// WM_COMMAND (id, BN_CLICKED); leaving the button while holding raises the face again.
#pragma once

#include <afxwin.h>

class CExtButton : public CButton {
  DECLARE_DYNAMIC(CExtButton)

 public:
  // Width of the drop-down part, its arrow and the line that separates it.
  static constexpr int kDropDownWidth = 12;

  CExtButton();
  ~CExtButton() override;

  // The button takes the icon and destroys it with itself or the next icon; null: none.
  void SetIcon(HICON hIcon);
  HICON GetIcon() const { return m_hIcon; }
  // With a separated drop-down part, the right kDropDownWidth pixels are a part of their own.
  void SetSeparatedDropDown(bool bSeparated = true);
  bool GetSeparatedDropDown() const { return m_bSeparatedDropDown; }
  // The drop-down part in client coordinates; empty without one.
  CRect GetDropDownRect() const;
  // Whether the last click went to the drop-down part (read it in the BN_CLICKED handler).
  bool WasDropDownClicked() const { return m_bDropDownClicked; }

  bool IsPushed() const { return m_bPushTracking && m_bPushedLook; }
  bool IsHovered() const { return m_bHover; }

 protected:
  // The face, as a function of the state; a derived button may draw its own.
  virtual void PaintFace(CDC& dc, const CRect& rcClient);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnEnable(BOOL bEnable);
  DECLARE_MESSAGE_MAP()

 protected:
  // The press in progress: which part, and whether the mouse is over that part.
  bool m_bPushTracking = false;
  bool m_bPushedLook = false;
  bool m_bPressOnDropDown = false;

 private:
  bool HitsPressedPart(CPoint point) const;

  HICON m_hIcon = nullptr;
  bool m_bSeparatedDropDown = false;
  bool m_bDropDownClicked = false;
  bool m_bHover = false;
};
