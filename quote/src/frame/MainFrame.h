// Stand-in of the main frame: as much as start-up and the end of the program need. The
// whole frame replaces it (quote/README.md lists the stand-ins).
#pragma once

#include <afxwin.h>

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  // The window class other programs find the client by.
  static constexpr const char* kClassName = "CKqMainFrame";
  static constexpr UINT kMenuId = 24101;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // The close without a question: settings saved, then the process ends.
  void DoClose();

 protected:
  afx_msg void OnClose();
  afx_msg LRESULT OnDirectExit(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
