/*
 * Runs one text field as a name prompt or a password check; OnOK refuses a wrong entry and leaves
 * the dialog open for another try.
 */
#include "dialogs/InputPassPwD.h"

#include <evalcore/expression.h>

#include "dialogs/dialogs_res.h"

CInputPassPwD::CInputPassPwD(CWnd* parent, const CString& caption, const CString& prompt, BYTE mode)
    : CZetBaseDialog(IDD_INPUT_PASSWORD, parent), m_strCaption(caption), m_strPrompt(prompt), m_cMode(mode) {}

void CInputPassPwD::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_INPUT_TEXT, m_strText);
}

BOOL CInputPassPwD::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (m_cMode == kModeName)
    if (CWnd* edit = GetDlgItem(IDC_INPUT_TEXT)) edit->SendMessage(EM_SETPASSWORDCHAR, 0);
  SetWindowText(m_strCaption);
  SetDlgItemText(IDC_INPUT_PROMPT, m_strPrompt);
  return TRUE;
}

// Returns nothing, so OnOK can refuse and leave in one return statement.
void CInputPassPwD::Refuse(const char* text) {
  MessageBox(text, " 提示 ", MB_OK);
  if (CWnd* edit = GetDlgItem(IDC_INPUT_TEXT)) edit->SetFocus();
}

void CInputPassPwD::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_cMode == kModeName) {
    if (m_strText.IsEmpty()) return Refuse(" 名称不能为空，请重新输入... ");
  } else if (!m_strConfirm.IsEmpty()) {
    if (m_strText != m_strConfirm) return Refuse(" 确认密码输入错误，请重新输入... ");
  } else if (!m_pExpression || !m_pExpression->IsValidPWD(m_strText)) {
    return Refuse(" 密码输入不对，请重新输入... ");
  }
  CZetBaseDialog::OnOK();
}
