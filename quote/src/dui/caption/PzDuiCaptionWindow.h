// The main frame's caption: logo and menu buttons, the strip of recently shown stocks, the
// user's own blocks, trading and the system buttons. Clicks become commands of the main
// window; a drag on the caption moves the main window, a double click maximises it.
#pragma once

#include <map>

#include "dui/base/BaseWindowImpl.h"

class CMenu;
class StockUserInfo;

namespace kr::quote::dui {

// The process-wide menus the caption shows: the main frame's (the global main menu, empty
// until it is assembled) and the strategy menu.
CMenu& MainFrameMenu();
CMenu& StrategyMenu();

// The page file of a quick link (its folder below the web pages), "" for a name that is no
// quick link or that the installation's sub-version does not offer (1: none, 4: one).
CString QuickLinkPage(LPCSTR pszName, DWORD nSubVersion);
// Opens a link button's address: in the information page, or a web address or a harmless
// file of the program folder through the shell.
void OpenLinkAddress(LPCSTR pszUrl, bool bInside);

class CPzDuiCaptionWindow : public CBaseWindowImpl, public IDuiMenuHandler {
 public:
  CPzDuiCaptionWindow();
  LPCTSTR GetWindowClassName() const override { return "UICaptionWindow"; }
  CDuiString GetSkinFile() override { return "Module_CaptionBar.xml"; }
  void OnPrepare() override;
  bool OnNotify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, bool& bHandled) override {
    bHandled = true;
    return HTCLIENT;
  }
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // The page shown in the workspace changed: its name and its stock (null for none).
  void OnPageChanged(LPCSTR pszPageName, const StockUserInfo* pStock, int nPageKind);
  void AddStockHistoryTab(const StockUserInfo* pStock, int nPageKind);
  void RefreshSelfStockButtons();
  // Shows the quick link of that name in the information page.
  void OpenQuickLink(LPCSTR pszName);
  int GetCaptionHeight();
  // The history strip's stocks, newest first.
  int HistoryCount() const { return (int)m_history.size(); }
  const StockUserInfo* HistoryAt(int i) const;

  void OnMenuCommand(UINT nCommand) override;
  void OnMenuItemCreated(CMenuElementUI* pItem) override;
  DuiLib::CPaintManagerUI* GetPaintManager() override { return &m_pm; }

 private:
  void ShowButtonMenu(DuiLib::CControlUI* button);
  void OnStockTabClick(DuiLib::CControlUI* button);
  static void ShowChartKind(const CString& page);
  void ResizeHistory();
  // Widths of the history strip and the own-block row within what the caption leaves them.
  void FitCaptionRow();
  bool KeepsClick(POINT pt);

  DuiLib::CContainerUI* m_pHistory = nullptr;
  DuiLib::CControlUI* m_pTabSwitch = nullptr;
  std::map<const StockUserInfo*, DuiLib::CControlUI*> m_history;
};

}  // namespace kr::quote::dui
