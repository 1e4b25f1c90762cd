// CKqStatusBarMsgWnd: a small pop-up that slides out of the taskbar's edge at the corner of
// the screen, stays for a while, slides back and deletes itself. Its text, centred in a
// given rectangle, is underlined while the mouse is over it. A click or Enter closes it at
// once and hands the data block to the owner with CKqStatusBarMsgWnd_Send_Parent (wParam the
// data's length); sliding back in after the time-out sends the same with wParam 0. The
// data copy is freed right after the message returns.
#pragma once

#include <afxwin.h>

#include "WidgetryMessages.h"

class CKqStatusBarMsgWnd : public CFrameWnd {
 public:
  // A new object on the heap, not yet shown; it deletes itself when it is done.
  static CKqStatusBarMsgWnd* CreateObject(CString strMsg, UINT nWndWidth, UINT nWndHeight, UINT nMsgTimeOut,
                                          UINT nMsgWndCreationDelay, CRect rectMsgRect, CWnd* pWndParent);
  // Keeps a copy of nLen bytes; no data or a non-positive length keeps what is held.
  void SetData(char* pData, int nLen);
  // Finds the taskbar's edge from the work area and starts sliding out there.
  void PopMsg();

  // The taskbar's edges.
  enum { StatusBarBottom = 200, StatusBarTop = 201, StatusBarRight = 202, StatusBarLeft = 203 };
  enum { TimerSlideOut = 100, TimerSlideBack = 101, TimerStay = 102 };

 protected:
  ~CKqStatusBarMsgWnd() override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  CKqStatusBarMsgWnd(CString strMsg, UINT nWndWidth, UINT nWndHeight, UINT nMsgTimeOut, UINT nMsgWndCreationDelay,
                     CRect rectMsgRect, CWnd* pWndParent);

  BOOL CheckIfStatusBarBottom();
  BOOL CheckIfStatusBarTop();
  BOOL CheckIfStatusBarLeft();
  BOOL CheckIfStatusBarRight();
  void PopWndForBottomStatusBar();
  void PopWndForTopStatusBar();
  void PopWndForLeftStatusBar();
  void PopWndForRightStatusBar();
  void CreatePopup(BOOL bVisible);
  void Place();
  void DrawMsg(CDC* pDC);
  // Tells the owner (if any) and deletes the object; nothing of it may be touched after.
  void Finish(WPARAM wParam);

  UINT m_nWndWidth;
  UINT m_nWndHeight;
  UINT m_nMsgTimeOut;
  UINT m_nMsgWndCreationDelay;
  int m_nWndLeft = 0;
  int m_nWndTop = 0;
  int m_nWndRight = 0;
  int m_nWndBottom = 0;
  int m_nWndSize = 0;
  int m_nTaskBarPos = 0;
  CString m_strMsg;
  CWnd* m_pWndParent;
  RECT m_rectMsgRect;
  CFont m_fontUnderline;
  CFont m_fontNormal;
  BOOL m_bMouseOver = FALSE;
  HCURSOR m_hCursor = nullptr;
  BYTE* m_pData = nullptr;
  int m_nDataLen = 0;
};
