// The new block name dialog.
#include "dialogs/blocks/DlgNewBlock.h"

#include "dialogs/blocks/BlockDialogSupport.h"

// Asks for the name of one block: setup puts in a selected default text, so typing replaces it,
// and OK copies the field, cut to kMaxName, into m_strName.
CDlgNewBlock::CDlgNewBlock(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

BOOL CDlgNewBlock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Only blocks are made here: the kind is not asked.
  for (int id : {kOwnType, kBlockType})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  m_nType = 1;
  ::SendDlgItemMessageA(m_hWnd, kName, EM_LIMITTEXT, kr::quote::blocks::kMaxName, 0);
  SetDlgItemText(kName, "板块");
  ::SendDlgItemMessageA(m_hWnd, kName, EM_SETSEL, 0, -1);
  if (CWnd* edit = GetDlgItem(kName)) edit->SetFocus();
  SetWindowText("新建板块");
  // FALSE keeps the focus set above; TRUE would let Windows give it to the default control.
  return FALSE;
}

void CDlgNewBlock::OnOK() {
  GetDlgItemText(kName, m_strName);
  if (m_strName.GetLength() > kr::quote::blocks::kMaxName) m_strName = m_strName.Left(kr::quote::blocks::kMaxName);
  EndDialog(IDOK);
}
