/*
 * Asks for one of three radio choices and on OK writes it as a single bit into the caller's flags
 * word.
 */
#include "dialogs/InportPromptDlg.h"

#include "dialogs/dialogs_res.h"

CInportPromptDlg::CInportPromptDlg(CWnd* parent, WORD* flags)
    : CZetBaseDialog(IDD_IMPORT_PROMPT, parent), m_pFlags(flags) {}

void CInportPromptDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_IMPORT_OVERWRITE, m_nChoice);
}

void CInportPromptDlg::OnOK() {
  if (!UpdateData(TRUE) || m_nChoice < 0 || m_nChoice > 2) return;
  // Choice 1 turns low bits 5 into 2.
  if (m_pFlags) {
    *m_pFlags &= static_cast<WORD>(~7);
    *m_pFlags |= static_cast<WORD>(1 << m_nChoice);
  }
  CZetBaseDialog::OnOK();
}
