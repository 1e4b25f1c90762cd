/*
 * Collects an old and a new password and ends with IDOK only when the checks pass. In forced mode
 * OnInitDialog locks the type list and the cancel button, while OnCancel and OnSysCommand refuse
 * Escape and the close command. The typed texts and the type stay in public members, to be read
 * after DoModal.
 */
#include "dialogs/DialogModPwd.h"

#include "app/AppContext.h"
#include "app/resource.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DlgLogin.h"

BEGIN_MESSAGE_MAP(CDialogModPwd, CXTPResizeDialog)
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CDialogModPwd::CDialogModPwd(int preset, bool forced, CWnd* pParent)
    : CXTPResizeDialog(IDD_MODPWD, pParent), m_nPreset(preset), m_bForced(forced) {}

BOOL CDialogModPwd::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  auto* type = (CComboBox*)GetDlgItem(IDC_MODPWD_TYPE);
  type->AddString("交易密码");
  type->AddString("资金密码");
  type->SetCurSel(m_nPreset == 2 ? 1 : 0);
  if (m_bForced) {
    type->EnableWindow(FALSE);
    ModifyStyle(WS_SYSMENU, 0);
    GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
  }
  CenterWindow();
  return TRUE;
}

void CDialogModPwd::OnOK() {
  GetDlgItemText(IDC_MODPWD_OLD, m_strOld);
  GetDlgItemText(IDC_MODPWD_NEW, m_strNew);
  GetDlgItemText(IDC_MODPWD_REPEAT, m_strRepeat);
  m_nType = ((CComboBox*)GetDlgItem(IDC_MODPWD_TYPE))->GetCurSel() == 1 ? 1 : 0;
  const AppContext& c = GetAppContext();
  // The old trade password is hashed the same way as at login and compared with the hash kept
  // then. A fund password has no such copy here, so its old value passes unchecked.
  if (m_nType == 0 && LoginPasswordHash(c.m_strUserName, m_strOld) != c.m_strPasswordHash) {
    ShowAlert("你输入的旧的密码不正确！", "修改密码", nullptr, this);
    return;
  }
  if (m_strNew != m_strRepeat) {
    ShowAlert("你两次输入的新的密码不一致！", "修改密码", nullptr, this);
    return;
  }
  if (m_strNew.GetLength() < 8) {
    ShowAlert("密码长度不能低于8位！", "修改密码", nullptr, this);
    return;
  }
  EndDialog(IDOK);
}

// Escape and the cancel command end only a free change.
void CDialogModPwd::OnCancel() {
  if (!m_bForced) CXTPResizeDialog::OnCancel();
}

void CDialogModPwd::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off before the
  // comparison.
  if (m_bForced && (nID & 0xFFF0) == SC_CLOSE) return;
  CXTPResizeDialog::OnSysCommand(nID, lParam);
}
