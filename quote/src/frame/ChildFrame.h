// CChildFrame: the frame class of every page template: the page id from the view class,
// the split search page, a frame always shown maximised, its own menu, the page's stock
// linked to the trading client.
#pragma once

#include "frame/KqChildFrame.h"

#include <ZetMenu.h>

class CChildFrame : public CKqChildFrame {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  CChildFrame();
  ~CChildFrame() override;

  BOOL DestroyWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  CDocument* GetActiveDocument() override;
  // Eleven u32: length, flags, show command, min x y, max x y, normal l t r b; read back
  // kept on an 800 x 600 or 1024 x 768 screen.
  void Serialize(CArchive& ar) override;
  // Pages fill the workspace: shown maximised whatever was asked.
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The menu the main frame shows for this page: the alternative one, the template's, else
  // the own menu; called from the MDI activation.
  virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);

  long ForgetFrame() override;
  int LinkTradeStock(StockUserInfo* pStock) override;
  void UpdateFrameMenu(int nFlag) override;
  void OnPageCreated(PageViewInfo* pInfo, int nFlag) override;

  // The frame's page name, the answer to message 0x80EA.
  static constexpr UINT kPageNameMessage = 0x80EA;
  CZetMenu& GetOwnMenu() { return m_menu; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnPageName(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CZetMenu m_menu;
};

namespace kr::quote {
// The page id of a page whose view is of that class: the first row of the table whose class
// the view class derives from; -1 for any other class (a quote page).
int PageIdForViewClass(const CRuntimeClass* pViewClass);
// The link kind of an information-menu entry ("url" 1, "urlie" 2, "txt" 3, "xiadan" 4;
// without case), else 0.
int GetLinkType(LPCTSTR lpszKind);
}  // namespace kr::quote
