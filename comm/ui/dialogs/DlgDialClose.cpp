#include "DlgDialClose.h"

CDlgDialClose::CDlgDialClose(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

BOOL CDlgDialClose::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // "否" is the default, so a hurried Enter keeps the connection.
  if (CWnd* pNo = GetDlgItem(IDCANCEL)) {
    GotoDlgCtrl(pNo);
    return FALSE;
  }
  return TRUE;
}
