// The login window.
#include "dui/login/DuiDialogLogin.h"

#include <afxwin.h>

#include <KrAuthHelper.h>
#include <KqTools.h>
#include <Log.h>
#include <UIConfigKeys.h>

#include <atomic>

namespace kr::quote::dui {

namespace {

// Runs the login dialog from the skin's controls to the authentication object. InitWindow finds
// the controls, OnPrepare fills them from the saved login, and OnNotify turns Enter and clicks
// into Login, which stores the choice and starts the authentication. The answers arrive in
// HandleMessage, which passes them to the main window and closes the dialog on success. A skin may
// lack some of the controls, so their pointers can be null.
std::atomic<int> g_runs{0};

constexpr const char* kLoginClientClasses[] = {"ButtonUI", "OptionUI", "EditUI"};

HWND MainWindow() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
}

}  // namespace

void CDuiDialogLogin::InitWindow() {
  CBaseWindowImpl::InitWindow();
  // The casts check nothing by themselves, so the interface tests below must run before the fields
  // are used.
  m_pUserEdit = static_cast<DuiLib::CEditUI*>(m_pm.FindControl("edit_user"));
  m_pPassEdit = static_cast<DuiLib::CEditUI*>(m_pm.FindControl("edit_pass"));
  m_pSaveCheck = static_cast<DuiLib::COptionUI*>(m_pm.FindControl("check_save"));
  m_pLoginBtn = static_cast<DuiLib::CButtonUI*>(m_pm.FindControl("btn_login"));
  // A skin whose control of a name is of another kind leaves that field empty.
  if (m_pUserEdit && !m_pUserEdit->GetInterface("Edit")) m_pUserEdit = nullptr;
  if (m_pPassEdit && !m_pPassEdit->GetInterface("Edit")) m_pPassEdit = nullptr;
  if (m_pSaveCheck && !m_pSaveCheck->GetInterface("Option")) m_pSaveCheck = nullptr;
  if (m_pLoginBtn && !m_pLoginBtn->GetInterface("Button")) m_pLoginBtn = nullptr;
}

void CDuiDialogLogin::OnPrepare() {
  CenterWindow();
  UIConfigLogin saved = UIConfigReadLogin();
  if (!saved.bSaveUser) {
    // The record may hold a password even when it is not to be shown, so this path wipes it too.
    CKqTools::WipeText(saved.strPassword);
    return;
  }
  if (m_pUserEdit) m_pUserEdit->SetText(saved.strUser);
  if (m_pPassEdit) m_pPassEdit->SetText(saved.strPassword);
  if (m_pSaveCheck) m_pSaveCheck->Selected(true, false);
  CKqTools::WipeText(saved.strPassword);
}

bool CDuiDialogLogin::OnNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == "return") {
    // Enter in the name with no password yet goes on to the password, else logs in.
    if (msg.pSender == m_pUserEdit && m_pPassEdit && m_pPassEdit->GetText().IsEmpty()) {
      m_pm.SetFocus(m_pPassEdit);
      return true;
    }
    if (msg.pSender == m_pUserEdit || msg.pSender == m_pPassEdit) {
      Login();
      return true;
    }
    return false;
  }
  if (msg.sType != "click") return false;
  // The null test keeps a notification without a sender from matching a close button the skin does
  // not have.
  if (msg.pSender && msg.pSender == m_pCloseBtn) {
    Close(IDCANCEL);
    static const UINT directExit = ::RegisterWindowMessageA("Direct Exit");
    // Posted, not sent: the main window handles it later, outside this notification.
    if (HWND main = MainWindow()) ::PostMessageA(main, directExit, 1, 0);
    return true;
  }
  if (msg.pSender && msg.pSender == m_pLoginBtn) {
    Login();
    return true;
  }
  return false;
}

void CDuiDialogLogin::Login() {
  if (!m_pUserEdit || !m_pPassEdit) return;
  CString user = m_pUserEdit->GetText();
  CString password = m_pPassEdit->GetText();
  if (user.IsEmpty() || password.IsEmpty()) {
    CKqTools::WipeText(password);
    MessageBox("用户名和密码不能为空", "系统登录", MB_OK);
    return;
  }
  UIConfigLogin save;
  // A skin without the check box counts as unticked.
  save.bSaveUser = m_pSaveCheck && m_pSaveCheck->IsSelected();
  save.strUser = user;
  if (save.bSaveUser) save.strPassword = password;
  // Unticked, nothing of the login stays: the user, the flag and the protected password
  // are all emptied.
  if (!UIConfigWriteLogin(save)) Log::warn("the login could not be remembered");
  CKqTools::WipeText(save.strPassword);
  if (!g_authHelper.Initialize(m_hWnd)) MessageBox("认证服务器连接失败", "系统登录", MB_OK);
  g_authHelper.StartAuthority(user, password);
  CKqTools::WipeText(password);
}

LRESULT CDuiDialogLogin::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_COMMAND && wParam >= 51000 && wParam <= 51003) {
    // Sent, so the main window has dealt with the answer before the dialog closes below.
    if (HWND main = MainWindow()) ::SendMessageA(main, WM_COMMAND, wParam, lParam);
    // Only 51000 with lParam 1 ends the dialog; the other answers leave it open for another try.
    if (wParam == 51000 && lParam == 1) Close(IDOK);
    return 0;
  }
  return CBaseWindowImpl::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CDuiDialogLogin::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  bHandled = true;
  // The 3 is the length of kLoginClientClasses and must change with it.
  return HitTestCaption(lParam, kLoginClientClasses, 3);
}

UINT CDuiDialogLogin::Run() {
  ++g_runs;
  CDuiDialogLogin dialog;
  UINT result = dialog.DoModalOverMainWindow();
  // The window must not outlive the answers of a worker still running.
  if (g_authHelper.m_hMsgWnd && !::IsWindow(g_authHelper.m_hMsgWnd)) g_authHelper.SetMsgWnd(nullptr);
  return result;
}

int CDuiDialogLogin::Runs() { return g_runs; }

}  // namespace kr::quote::dui
