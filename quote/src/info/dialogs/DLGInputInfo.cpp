/*
 * Runs a modal dialog around one text box, with file import and export. ShowInputInfo stores the
 * caller's values in members, OnInitDialog copies them into the controls, and OnOK copies the text
 * back. Import and export work on the text box itself, so m_strText keeps its old value until OK
 * and a cancelled dialog leaves it as it was.
 */
#include "info/dialogs/DLGInputInfo.h"

#include <ZetFileDialogBase.h>

#include <fstream>
#include <sstream>
#include <string>

#include "info/dialogs/info_dialogs_res.h"
#include "kr/paths.h"

CDLGInputInfo::CDLGInputInfo(CWnd* pParent) : CZetBaseDialog(IDD_INPUT_INFO, pParent) {}

BEGIN_MESSAGE_MAP(CDLGInputInfo, CZetBaseDialog)
  ON_BN_CLICKED(IDC_INPUT_INFO_EXPORT, &CDLGInputInfo::ExportInputText)
  ON_BN_CLICKED(IDC_INPUT_INFO_IMPORT, &CDLGInputInfo::ImportInputText)
END_MESSAGE_MAP()

INT_PTR CDLGInputInfo::ShowInputInfo(LPCTSTR lpszCaption, LPCTSTR lpszLabel, LPCTSTR lpszText, DWORD dwEditExStyle) {
  // A null argument keeps the member's earlier value. Going through "%s" means percent signs in
  // the caller's text stay literal.
  if (lpszCaption) m_strCaption.Format("%s", lpszCaption);
  if (lpszLabel) m_strLabel.Format("%s", lpszLabel);
  if (lpszText) m_strText.Format("%s", lpszText);
  m_dwEditExStyle = dwEditExStyle;
  return DoModal();
}

BOOL CDLGInputInfo::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  if (!m_strLabel.IsEmpty()) SetDlgItemText(IDC_INPUT_INFO_LABEL, m_strLabel);
  if (CWnd* edit = GetDlgItem(IDC_INPUT_INFO_TEXT)) {
    edit->ModifyStyleEx(0, m_dwEditExStyle);
    edit->SetFocus();
    edit->SetWindowText(m_strText);
    // Selects the whole text, so the first key typed replaces it.
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(EM_SCROLLCARET, 0, 0);
  }
  return TRUE;
}

void CDLGInputInfo::OnOK() {
  // The text is read while the control still exists; DoModal destroys the window after EndDialog.
  GetDlgItemText(IDC_INPUT_INFO_TEXT, m_strText);
  EndDialog(IDOK);
}

void CDLGInputInfo::ExportInputText() {
  CZetFileDialogBase dlg(FALSE, "txt", m_strLabel, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Windows txt files(*.txt)|*.txt|All files(*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  CString text;
  // Exports what the box holds now, including edits not yet confirmed with OK.
  GetDlgItemText(IDC_INPUT_INFO_TEXT, text);
  std::string native;
  if (!kr::ResolvePath(dlg.GetPathName(), &native)) return;
  kr::WriteFileAtomically(native, std::string((LPCTSTR)text, (size_t)text.GetLength()));
}

void CDLGInputInfo::ImportInputText() {
  CZetFileDialogBase dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All files(*.*)|*.*|", this);
  if (dlg.DoModal() != IDOK) return;
  std::string native;
  if (!kr::ResolvePath(dlg.GetPathName(), &native)) return;
  // Read only: a read-only file imports as well as any other.
  std::ifstream in(native, std::ios::binary);
  if (!in) return;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string data = bytes.str();
  // An empty file changes neither the label nor the text.
  if (data.empty()) return;
  // The control takes a zero-terminated string, so the data ends at the first zero byte: "ab",
  // zero, "cd" imports as "ab". A file that begins with a zero byte clears the box.
  size_t zero = data.find('\0');
  if (zero != std::string::npos) data.erase(zero);
  // The text becomes the caller's only with OK; the label names the next export.
  m_strLabel = dlg.GetFileTitle();
  SetDlgItemText(IDC_INPUT_INFO_LABEL, m_strLabel);
  SetDlgItemText(IDC_INPUT_INFO_TEXT, data.c_str());
}
