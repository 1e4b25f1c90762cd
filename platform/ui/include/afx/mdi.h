// Multiple-document frames: a client area holding child frames, one of them active.
#pragma once

#include "afx/frame.h"

class CMDIChildWnd;

#ifndef ID_WINDOW_NEW
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT 0xE135
#endif
// Commands of the child windows listed in the window menu: the first child, the second...
#ifndef AFX_IDM_FIRST_MDICHILD
#define AFX_IDM_FIRST_MDICHILD 0xFF00
#endif

// The frame's client area is an "MDIClient" window; the frame's default procedure is
// DefFrameProc, and the MDI* calls are the client's WM_MDI* messages.
class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)

 public:
  CMDIFrameWnd();
  // The "MDIClient" window that holds the child frames (the pane of the frame's client area).
  HWND m_hWndMDIClient = nullptr;
  // The frame's own menu, shown while no child with a menu of its document template is active.
  HMENU m_hMenuDefault = nullptr;

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDINext();
  void MDIPrev();
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  // MDITILE_HORIZONTAL: one above the other, full width; MDITILE_VERTICAL: side by side.
  void MDITile(int nType = MDITILE_HORIZONTAL);
  void MDICascade(int nType = 0);
  void MDIIconArrange();
  // Sets the frame's menu (when given) and the popup that lists the child windows.
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
  // The popup of hMenuBar that lists the child windows: the last one holding a window
  // command (ID_WINDOW_NEW..ID_WINDOW_NEW + 15).
  CMenu* GetWindowMenuPopup(HMENU hMenuBar);
  // The window list again (WM_MDIREFRESHMENU): one item per child, the active one checked.
  void KrRefreshWindowMenu();
  CFrameWnd* GetActiveFrame() override;
  CView* GetActiveView() const override;
  // "Frame - Document"; only the frame's own title while the child is maximised, to which the
  // MDI adds the child's in brackets.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  DECLARE_MESSAGE_MAP()
};

// A child frame is a child of the frame's "MDIClient", made by WM_MDICREATE; its default
// procedure is DefMDIChildProc.
class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  CMDIChildWnd();
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
  void MDIActivate();
  // Shown, then made the active child of its frame.
  void ActivateFrame(int nCmdShow = -1) override;
  void MDIDestroy();
  void MDIMaximize();
  void MDIRestore();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The child's title, and the main frame's when this child is the active one.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  // The menu the frame shows while this child is active: its document template's shared
  // one (not owned; none: the frame keeps its own).
  HMENU m_hMenuShared = nullptr;

 protected:
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CMDIFrameWnd* m_pMDIFrame = nullptr;
};
