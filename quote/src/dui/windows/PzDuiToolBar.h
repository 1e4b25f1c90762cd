// The inner tool bar of chart pages: dock tabs that follow the page and its instrument,
// command buttons that reach the main window, and the menu handler of its period and
// price-adjustment menus.
#pragma once

#include "dui/base/BaseWindowImpl.h"

class CKqView;

namespace kr::quote::dui {

// The dock page that suits a page kind for an instrument of the market type; -1 when the
// kind leaves the dock tabs as they are.
int DockPageForPageKind(int nPageKind, unsigned short nMarketType);

class CPzDuiToolBar : public CBaseWindowImpl, public IDuiMenuHandler {
 public:
  CPzDuiToolBar() { m_pm.m_pMenuHandler = this; }

  LPCTSTR GetWindowClassName() const override { return "UIToolbarWindow"; }
  CDuiString GetSkinFile() override { return "Child_InnerToolBar.xml"; }
  void OnPrepare() override;
  bool OnNotify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

  // The chart view that embeds the bar; its instrument decides the dock page.
  void SetOwnerView(CKqView* pView) { m_pOwnerView = pView; }
  CKqView* GetOwnerView() const { return m_pOwnerView; }
  // Shows the dock page that suits the page kind (-1 does nothing).
  void SelectDockTab(int nPageKind);
  DuiLib::CControlUI* GetSelfOptionButton() const { return m_pSelfOption; }
  int GetDockPage() const;

  void OnMenuCommand(UINT nCommand) override;
  void OnMenuItemCreated(CMenuElementUI* pItem) override;
  DuiLib::CPaintManagerUI* GetPaintManager() override { return &m_pm; }

 private:
  DuiLib::CControlUI* m_pSelfOption = nullptr;
  DuiLib::CTabLayoutUI* m_pDockTab = nullptr;
  CKqView* m_pOwnerView = nullptr;
};

}  // namespace kr::quote::dui
