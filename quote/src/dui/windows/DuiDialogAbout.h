// The about box of the DirectUI family: the product, its version and its text; a click
// anywhere but on the caption or the text closes it.
#pragma once

#include "dui/base/BaseWindowImpl.h"

namespace kr::quote::dui {

class CDuiDialogAbout : public CBaseWindowImpl {
 public:
  LPCTSTR GetWindowClassName() const override { return "UIDialogAbout"; }
  CDuiString GetSkinFile() override { return "Popup_About.xml"; }
  void OnPrepare() override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};

// Opens the about box modally over the main window; its result (1 when a click closed it).
UINT ShowAboutDialog();

}  // namespace kr::quote::dui
