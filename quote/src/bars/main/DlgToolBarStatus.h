// CDlgToolBarStatus: bars 0x1003 and 0x1004 along the bottom, holding the main window's
// status line, the classic one or the DirectUI one; each reaches 3 pixels past the bar's
// top and bottom.
#pragma once

#include "bars/base/DlgToolBarBase.h"

class CKqStatusWnd;
namespace kr::quote::dui {
class CDuiStatusWnd;
}

class CDlgToolBarStatus : public CDlgToolBarBase {
  DECLARE_DYNAMIC(CDlgToolBarStatus)

 public:
  CDlgToolBarStatus();
  ~CDlgToolBarStatus() override;

  // Each remembers the caller's variable, which reads null again once the bar lets the
  // window go; null only when no window object was made.
  CKqStatusWnd* CreateClassicStatusWnd(CWnd** ppOwner);
  kr::quote::dui::CDuiStatusWnd* CreateDuiStatusWnd(kr::quote::dui::CDuiStatusWnd** ppOwner);

  void OnPaint() override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void DestroyContents() override;
  void RepositionContents() override;
  void GetDefaultSize(CSize& size) override { size = CSize(20, 20); }

  kr::quote::dui::CDuiStatusWnd* m_pDuiStatusWnd = nullptr;
  CKqStatusWnd* m_pStatusWnd = nullptr;
  CWnd** m_ppStatusWndOwner = nullptr;
  kr::quote::dui::CDuiStatusWnd** m_ppDuiStatusWndOwner = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};
