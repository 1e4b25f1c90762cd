// The status bar window the status tool bar embeds: the connection and time buttons and
// the news scroller, which a window timer moves along while its skin asks it to scroll.
#pragma once

#include "dui/base/BaseWindowImpl.h"

namespace kr::quote::dui {

class CScrollButtonUI;

class CDuiStatusWnd : public CBaseWindowImpl {
 public:
  LPCTSTR GetWindowClassName() const override { return "UIStatusBarWindow"; }
  CDuiString GetSkinFile() override { return "Child_StatusBar.xml"; }
  ~CDuiStatusWnd() override = default;
  void OnPrepare() override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

  CScrollButtonUI* GetNewsScroller() const { return m_pNews; }
  // The id of the scroller's timer: the window object's address.
  UINT_PTR TimerId() const { return (UINT_PTR)this; }

 private:
  DuiLib::CControlUI* m_pConn = nullptr;
  DuiLib::CControlUI* m_pTime = nullptr;
  CScrollButtonUI* m_pNews = nullptr;
};

}  // namespace kr::quote::dui
