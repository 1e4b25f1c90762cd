/*
 * Puts a question or a message to the user in a modal box and remembers, per key, when the box is
 * no longer wanted. ConfirmAsk and ShowAlert both go through Run, which reads the stored flag
 * first and returns IDOK without making a window when it is 0. Otherwise the dialog runs, and OnOK
 * writes the flag back under the same section and key.
 */
#include "dialogs/ConfirmDialog.h"

#include "app/resource.h"
#include "dealboard/core/profile_db.h"
#include "views/TradeOptions.h"

ConfirmDialog::ConfirmDialog(UINT nIDTemplate, LPCSTR title, LPCSTR message, LPCSTR key, LPCSTR section,
                             CWnd* pParent)
    : CXTPResizeDialog(nIDTemplate, pParent),
      m_strTitle(title ? title : ""),
      m_strMessage(message ? message : ""),
      m_strKey(key ? key : ""),
      m_strSection(section ? section : "") {}

ConfirmDialog::~ConfirmDialog() = default;

BOOL ConfirmDialog::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  m_edit.SubclassDlgItem(IDC_CONFIRM_TEXT, this);
  m_ok.SubclassDlgItem(IDOK, this);
  m_cancel.SubclassDlgItem(IDCANCEL, this);
  m_check.SubclassDlgItem(IDC_CONFIRM_CHECK, this);
  const int theme = GetTradeOptions().m_nControlTheme;
  m_edit.SetTheme(theme);
  m_ok.SetTheme(theme);
  m_cancel.SetTheme(theme);
  m_check.SetTheme(theme);
  if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
  if (!m_strMessage.IsEmpty()) m_edit.SetWindowText(m_strMessage);
  if (m_strKey.IsEmpty()) m_check.ShowWindow(SW_HIDE);
  return TRUE;
}

void ConfirmDialog::OnOK() {
  // Written only on OK, so cancelling leaves the stored answer as it was. A ticked box stores 0,
  // which Run takes as permission to skip the question next time.
  if (!m_strKey.IsEmpty())
    dealboard::UserStore().SetInt(dealboard::PROFILE_COMMON, (LPCSTR)m_strSection, (LPCSTR)m_strKey,
                                  m_check.GetCheck() == BST_CHECKED ? 0 : 1);
  EndDialog(IDOK);
}

namespace {

int Run(UINT nIDTemplate, LPCSTR section, LPCSTR message, LPCSTR title, LPCSTR key, CWnd* pParent) {
  // The default of 1 means a key that was never stored still gets its box.
  if (key && *key && dealboard::UserStore().GetInt(dealboard::PROFILE_COMMON, section, key, 1) == 0) return IDOK;
  ConfirmDialog dlg(nIDTemplate, title, message, key, section, pParent ? pParent : AfxGetMainWnd());
  return (int)dlg.DoModal();
}

}  // namespace

int ConfirmAsk(LPCSTR message, LPCSTR title, LPCSTR key, CWnd* pParent) {
  return Run(IDD_CONFIRM_ASK, "sec_trade_control", message, title, key, pParent);
}

int ShowAlert(LPCSTR message, LPCSTR title, LPCSTR key, CWnd* pParent) {
  return Run(IDD_CONFIRM_ALERT, "sec_message_alert", message, title, key, pParent);
}
