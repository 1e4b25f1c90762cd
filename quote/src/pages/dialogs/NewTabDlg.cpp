/*
 * Exchanges the edit field with m_strName and starts with the focus there, returning FALSE so that
 * the dialog leaves that focus alone.
 */
#include "pages/dialogs/NewTabDlg.h"

#include "pages/dialogs/tab_dialogs_res.h"

CNewTabDlg::CNewTabDlg(CWnd* pParent) : CZetBaseDialog(IDD_NEW_TAB, pParent) {}

void CNewTabDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NEW_TAB_NAME, m_strName);
}

BOOL CNewTabDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (CWnd* edit = GetDlgItem(IDC_NEW_TAB_NAME)) GotoDlgCtrl(edit);
  return FALSE;
}
