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
#ifndef MDITILE_VERTICAL
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#endif

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)

 public:
  CMDIFrameWnd();
  // The window that holds the child frames (the pane of the frame's client area).
  HWND m_hWndMDIClient = nullptr;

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
  // The window list: one item per child in creation order, the active one checked.
  void KrRefreshWindowMenu();
  CFrameWnd* GetActiveFrame() override;
  CView* GetActiveView() const override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Used by the child frames.
  void KrChildCreated(CMDIChildWnd* pChild);
  void KrChildDestroyed(CMDIChildWnd* pChild);

 protected:
  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  afx_msg void OnWindowChild(UINT nID);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CMDIChildWnd*> m_children;  // activation order: active first
  std::vector<CMDIChildWnd*> m_created;   // creation order, as the window menu lists them
  HMENU m_hWindowMenu = nullptr;
  bool m_windowMenuSeparator = false;  // the separator before the list is ours
};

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
  void MDIDestroy();
  void MDIMaximize();
  void MDIRestore();

 protected:
  afx_msg void OnDestroy();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  CMDIFrameWnd* m_pMDIFrame = nullptr;
};
