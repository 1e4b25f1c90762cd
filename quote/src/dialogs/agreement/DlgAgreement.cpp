// The agreement dialog: caption and text set before it runs; the text wraps at words.
#include "dialogs/agreement/DlgAgreement.h"

#include "dialogs/agreement/agreement_res.h"

// Shows a caller's text in a rich edit and returns how the user closed it. ShowAgreement stores
// the strings before DoModal, because OnInitDialog copies them into the window.
IMPLEMENT_DYNAMIC(CDlgAgreement, CZetBaseDialog)

CDlgAgreement::CDlgAgreement(CWnd* pParent) : CZetBaseDialog(IDD_AGREEMENT, pParent) {}

INT_PTR CDlgAgreement::ShowAgreement(LPCSTR caption, LPCSTR body) {
  if (caption) m_strCaption.Format("%s", caption);
  if (body) m_strBody.Format("%s", body);
  return DoModal();
}

void CDlgAgreement::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AGREEMENT_TEXT, m_edit);
  // Only when loading, once m_edit is attached.
  if (!pDX->m_bSaveAndValidate) m_edit.SetWordWrapMode(WBF_WORDBREAK);
}

BOOL CDlgAgreement::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  m_edit.SetWindowText(m_strBody);
  m_edit.SetFocus();
  // FALSE keeps the focus set above.
  return FALSE;
}
