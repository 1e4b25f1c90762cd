// CZetProgressCtrl: a progress bar that paints a colour gradient across the whole control,
// from the start colour at the left edge to the end colour at the right, up to a position
// given as a fraction of the width, and the background colour after it.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CZetProgressCtrl : public CProgressCtrl {
  DECLARE_DYNAMIC(CZetProgressCtrl)

 public:
  CZetProgressCtrl();
  ~CZetProgressCtrl() override;

  // The setters only store; the next paint shows them.
  void SetStartColor(COLORREF clr) { m_clrStart = clr; }
  void SetEndColor(COLORREF clr) { m_clrEnd = clr; }
  void SetBkColor(COLORREF clr) { m_clrBkGround = clr; }
  void SetTextColor(COLORREF clr) { m_clrText = clr; }
  void ShowPercent(BOOL bShow) { m_bShowPercent = bShow; }
  COLORREF GetStartColor() const { return m_clrStart; }
  COLORREF GetEndColor() const { return m_clrEnd; }
  COLORREF GetBkColor() const { return m_clrBkGround; }
  COLORREF GetTextColor() const { return m_clrText; }

  // 0 empty, 1 full. The control's own position gets the integer part; its previous
  // integer position is returned.
  int SetPos(float fPos);

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  // The gradient over rect in whole bands, the first band past nMaxWidth the last one.
  void DrawGradient(CPaintDC* pDC, const RECT& rect, const int& nMaxWidth);
  DECLARE_MESSAGE_MAP()

 protected:
  float m_fPos = 0;
  COLORREF m_clrStart = RGB(255, 0, 0);
  COLORREF m_clrEnd = RGB(0, 0, 255);
  COLORREF m_clrBkGround;
  COLORREF m_clrText = RGB(255, 255, 255);  // kept for callers; nothing draws text
  BOOL m_bShowPercent = TRUE;               // the same
};
