// The trading screen's layout: one DirectUI child window over the main view, built from
// "Module_Layout.xml", that hosts every trading view the skin names and switches the order
// panels.
#pragma once

#include "dealboard/core/trade_data_cache.h"
#include "layout/DuiBaseWindow.h"

class CDuiLayoutWnd : public CDuiBaseWindow, public dealboard::IBroadcastReceiver {
 public:
  CDuiLayoutWnd();
  ~CDuiLayoutWnd() override;
  // The process's layout window made last and still there; null for none.
  static CDuiLayoutWnd* Current();
  // 2141 buy panel only, 2142 sell panel only, 2143 both; other commands change nothing.
  void ShowEntrustPanel(UINT nCommand);
  void OnContractSelected(const dealboard::ContractSelection& selection) override;
  // "tab_lock" shows its lock page (item 1) or the screen (item 0).
  void ShowLockPage(bool bLocked);
  bool IsLockPageShown();

 protected:
  LPCTSTR GetWindowClassName() const override { return "UIDuiLayoutWnd"; }
  DuiLib::CDuiString GetSkinFile() override { return "Module_Layout.xml"; }
  void OnPrepare() override;
  bool OnNotify(DuiLib::TNotifyUI&) override { return false; }
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
};
