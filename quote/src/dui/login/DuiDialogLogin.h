// The login window of the user authentication: user name and password, remembered in
// UIConfig.ini on request, handed to the authentication object, whose answers come back
// as WM_COMMAND 51000-51003 and go on to the main window.
#pragma once

#include "dui/base/BaseWindowImpl.h"

namespace kr::quote::dui {

class CDuiDialogLogin : public CBaseWindowImpl {
 public:
  LPCTSTR GetWindowClassName() const override { return "UIDialogLogin"; }
  CDuiString GetWindowTitle() const override { return "系统登录"; }
  CDuiString GetSkinFile() override { return "Popup_Login.xml"; }
  void InitWindow() override;
  void OnPrepare() override;
  bool OnNotify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Runs the window over the main window: 1 after a successful login, 2 when closed.
  static UINT Run();
  // How often one was opened in this process.
  static int Runs();

  DuiLib::CEditUI* m_pUserEdit = nullptr;
  DuiLib::CEditUI* m_pPassEdit = nullptr;
  DuiLib::COptionUI* m_pSaveCheck = nullptr;
  DuiLib::CButtonUI* m_pLoginBtn = nullptr;

 private:
  void Login();
};

}  // namespace kr::quote::dui
