// The one-field input dialog and the shell's call of it.
#include "dialogs/input/DlgPublicInput.h"

#include "dialogs/input/input_res.h"
#include "frame/services/ShellServices.h"

CDlgPublicInput::CDlgPublicInput(CWnd* pParent) : CZetBaseDialog(IDD_PUBLIC_INPUT, pParent) {}

// Null or empty texts leave the members as they are. The style is kept because OnInitDialog
// applies it to the edit and OnOK checks by it; pNames is not copied and must outlive the call.
INT_PTR CDlgPublicInput::Run(LPCTSTR lpszCaption, LPCTSTR lpszPrompt, LPCTSTR lpszText, const CStringArray* pNames,
                             DWORD dwStyle) {
  if (lpszCaption && *lpszCaption) m_strCaption = lpszCaption;
  if (lpszPrompt && *lpszPrompt) m_strPrompt = lpszPrompt;
  if (lpszText && *lpszText) m_strText = lpszText;
  m_pNames = pNames;
  m_dwStyle = dwStyle;
  return DoModal();
}

BOOL CDlgPublicInput::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  if (!m_strPrompt.IsEmpty()) SetDlgItemText(IDC_INPUT_PROMPT, m_strPrompt);
  CEdit* edit = (CEdit*)GetDlgItem(IDC_INPUT_TEXT);
  if (edit) {
    edit->ModifyStyle(0, m_dwStyle);
    // The limit holds for what the user enters; a longer initial text set below is not cut. 0
    // leaves the control's own limit.
    if (m_nMaxLength > 0) edit->SetLimitText((UINT)m_nMaxLength);
    edit->SetWindowText(m_strText);
    GotoDlgCtrl(edit);
    edit->SetSel(0, -1);
  }
  // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the first
  // control.
  return FALSE;
}

void CDlgPublicInput::OnOK() {
  GetDlgItemText(IDC_INPUT_TEXT, m_strText);
  CEdit* edit = (CEdit*)GetDlgItem(IDC_INPUT_TEXT);
  // ES_NUMBER blocks typed letters but not pasted ones. For "12a" SpanIncluding returns "12",
  // which differs from the text, so it is refused.
  if ((m_dwStyle & ES_NUMBER) && !m_strText.IsEmpty() && m_strText.SpanIncluding("0123456789") != m_strText) {
    MessageBox("请输入数字", "错误", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (m_strText.IsEmpty()) {
    MessageBox("不允许空字符串", "错误", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Without a name list the loop does not run. A taken name keeps the dialog open with the text
  // selected for retyping.
  for (INT_PTR i = 0; m_pNames && i < m_pNames->GetSize(); ++i) {
    const bool same = m_bIgnoreCase ? m_pNames->GetAt(i).CompareNoCase(m_strText) == 0 : m_pNames->GetAt(i) == m_strText;
    if (!same) continue;
    MessageBox("该命名已经存在，请重新输入", "错误", MB_OK | MB_ICONINFORMATION);
    if (edit) {
      GotoDlgCtrl(edit);
      edit->SetSel(0, -1);
    }
    return;
  }
  CZetBaseDialog::OnOK();
}

// An empty result means cancelled, as OnOK does not accept an empty text.
CString DoPublicInputDialog(LPCSTR lpszCaption, LPCSTR lpszPrompt, LPCSTR lpszText, const CStringArray* pTaken,
                            DWORD dwStyle, CWnd* pParent, int nMaxLength) {
  CDlgPublicInput dlg(pParent);
  dlg.m_nMaxLength = nMaxLength;
  return dlg.Run(lpszCaption, lpszPrompt, lpszText, pTaken, dwStyle) == IDOK ? dlg.m_strText : CString();
}
