// CZetScrollBar: a scroll-bar control that hands its scroll codes to an owner window of the
// caller's choosing instead of leaving them with its parent, and whose position and range
// calls are virtual so that a derived bar can redirect them.
#pragma once

#include <afxwin.h>

class CZetScrollBar : public CScrollBar {
 public:
  CZetScrollBar();
  ~CZetScrollBar() override;

  // Registered by the library at load; nothing in the library sends or handles them.
  static UINT zet_vertscroll_lbuttonup;  // "ZET_VERTSCROLL_LBUTTONUP"
  static UINT zet_horzscroll_lbuttonup;  // "ZET_HORZSCROLL_LBUTTONUP"

  // NULL stops the forwarding.
  void SetOnerWnd(HWND hWnd) { m_hOnerWnd = hWnd; }
  HWND GetOnerWnd() const { return m_hOnerWnd; }

  // Reached when the parent reflects the bar's WM_HSCROLL / WM_VSCROLL: the owner gets the
  // same message with this object's address (not its window) in lParam.
  void HScroll(UINT nSBCode, UINT nPos);
  void VScroll(UINT nSBCode, UINT nPos);

  // After the control's own tracking of a press has ended; nothing here.
  virtual void OnLButton(UINT nFlags, CPoint point);
  // On the bar's own control (SB_CTL), never on a window's scroll bars.
  virtual int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  virtual void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  virtual void ShowScrollBar(BOOL bShow = TRUE);
  virtual BOOL SetScrollInfo(SCROLLINFO* lpScrollInfo, BOOL bRedraw = TRUE);
  virtual BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 protected:
  HWND m_hOnerWnd = nullptr;

 private:
  void Forward(UINT message, UINT nSBCode, UINT nPos);
};
