// Defaults of the stand-ins: nothing to apply, the shortcut file only looked for.
#include "standins/ShellStandIns.h"

#include "standins/login_prompt_res.h"

#include "KqFilePath.h"

#include <Log.h>


void ReleaseXPStyleHooks() {}
void ReleaseResourceLibraries() {}

namespace {
class CLoginPrompt : public CDialog {
 public:
  CLoginPrompt(CSitePasswordPrompt& login, CWnd* owner) : CDialog(IDD_LOGIN_PROMPT, owner), m_login(login) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_LOGIN_SITE, "请重新输入服务器 " + m_login.m_strSite + " 的密码");
    SetDlgItemText(IDC_LOGIN_USER, m_login.m_strUser);
    if (CWnd* password = GetDlgItem(IDC_LOGIN_PASSWORD)) GotoDlgCtrl(password);
    return FALSE;
  }
  void OnOK() override {
    GetDlgItemText(IDC_LOGIN_USER, m_login.m_strUser);
    GetDlgItemText(IDC_LOGIN_PASSWORD, m_login.m_strPassword);
    CDialog::OnOK();
  }

 private:
  CSitePasswordPrompt& m_login;
};
}  // namespace

INT_PTR CSitePasswordPrompt::DoModal(CWnd* pOwner) {
  if (m_strSite.IsEmpty()) return IDCANCEL;
  m_strPassword.Empty();
  CLoginPrompt prompt(*this, pOwner);
  INT_PTR answer = prompt.DoModal();
  // An empty password is no answer: the login would only be refused again.
  if (answer != IDOK || m_strPassword.IsEmpty()) {
    m_strPassword.Empty();
    return IDCANCEL;
  }
  return IDOK;
}
