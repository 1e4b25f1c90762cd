// CKqMiniFrameWnd: the floating page tool window. Its one row of buttons (bitmap 28598, the
// main tool bar's pictures) prints, previews, closes and saves the active page or runs a
// tool command for it; it follows the mouse when dragged, hides once the pointer has left
// it for a second or it loses the focus, and hands a key to the active page.
#pragma once

#include <afxwin.h>

#include "controls/MainToolBar.h"

class CKqMiniFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CKqMiniFrameWnd)

 public:
  static constexpr UINT kBitmapId = 28598;
  static constexpr UINT kToolBarId = 28598;
  static constexpr DWORD kToolBarStyle = 0x50800300;
  static constexpr UINT kHideTicks = 1000;
  // The buttons' commands, in button order (button i shows image i).
  static const UINT kCommands[14];

  CKqMiniFrameWnd() = default;
  ~CKqMiniFrameWnd() override;

  CMainToolBar& GetToolBar() { return m_wndToolBar; }
  // The window's place when the last drag ended.
  const CRect& GetLastRect() const { return m_rcLast; }
  UINT_PTR TimerId() const { return (UINT_PTR)this; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  // The window follows the mouse until the left button goes up, the right one goes down or
  // Esc is pressed.
  void FollowMouse(CPoint start);

  CMainToolBar m_wndToolBar;
  CRect m_rcLast;
};
