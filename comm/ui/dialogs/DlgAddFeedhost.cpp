#include "DlgAddFeedhost.h"

#include "CommModule.h"
#include "DialogText.h"
#include "WriteReadStandardConfig.h"

namespace {
const char* const kLineTypes[] = {"电信宽带", "网通宽带", "其他"};
const char kTitle[] = "提示";
// Ports are 16 bits on the wire and in the site record.
const long long kMaxPort = 65535;
}  // namespace

CDlgAddFeedhost::CDlgAddFeedhost(CWnd* pParent, int nMode, char cServerType)
    : CZetBaseDialog(IDD, pParent), m_nMode(nMode), m_cServerType(cServerType) {}

BOOL CDlgAddFeedhost::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CComboBox* pLines = (CComboBox*)GetDlgItem(IDC_FEEDHOST_LINE);
  if (pLines) {
    for (const char* line : kLineTypes) pLines->AddString(line);
    if (m_cLineType < 0 || m_cLineType >= pLines->GetCount()) m_cLineType = 0;
    pLines->SetCurSel(m_cLineType);
  }
  UpdateData(FALSE);
  return TRUE;
}

void CDlgAddFeedhost::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  // Only ever shown: OnOK takes the values in itself, in the order its checks need.
  if (pDX->m_bSaveAndValidate) return;
  SetDlgItemText(IDC_FEEDHOST_NAME, m_strName);
  SetDlgItemText(IDC_FEEDHOST_ADDRESS, m_strAddress);
  SetDlgItemInt(IDC_FEEDHOST_PORT, (UINT)m_nPort, TRUE);
  SetDlgItemText(IDC_FEEDHOST_USER, m_strUserID);
  SetDlgItemText(IDC_FEEDHOST_PASSWORD, m_strPassword);
  CheckDlgButton(IDC_FEEDHOST_SAVE_PASSWORD, m_bSavePassword ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgAddFeedhost::Refuse(LPCSTR pszText, int nControl, UINT nIcon) {
  MessageBox(pszText, kTitle, MB_OK | nIcon);
  if (CWnd* pControl = GetDlgItem(nControl)) pControl->SetFocus();
}

void CDlgAddFeedhost::ProfileSections(CStringArray& names) {
  names.RemoveAll();
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, names, CommGetApp().GetProfileName());
}

void CDlgAddFeedhost::OnOK() {
  long long port = CommLeadingNumber(CommItemText(this, IDC_FEEDHOST_PORT));
  if (port < 1 || port > kMaxPort) return Refuse("请输入端口!", IDC_FEEDHOST_PORT, MB_ICONINFORMATION);

  // Blanks around a name or an address mean nothing, and the profile drops them from
  // section names when it reads them back.
  CString name = CommItemText(this, IDC_FEEDHOST_NAME);
  name.Trim();
  CString address = CommItemText(this, IDC_FEEDHOST_ADDRESS);
  address.Trim();
  m_nPort = (int)port;
  m_strName = CommCutText(name, kMaxName);
  m_strAddress = address;
  m_strUserID = CommItemText(this, IDC_FEEDHOST_USER);
  m_strPassword = CommItemText(this, IDC_FEEDHOST_PASSWORD);
  m_bSavePassword = IsDlgButtonChecked(IDC_FEEDHOST_SAVE_PASSWORD) == BST_CHECKED;
  if (m_strName.IsEmpty()) return Refuse("请输入名称!", IDC_FEEDHOST_NAME, MB_ICONINFORMATION);
  m_strName = CKqConfigBase::GetSectionName(m_cServerType, m_strName);
  if (m_strAddress.IsEmpty()) return Refuse("请输入地址!", IDC_FEEDHOST_ADDRESS, MB_ICONINFORMATION);
  CComboBox* pLines = (CComboBox*)GetDlgItem(IDC_FEEDHOST_LINE);
  int line = pLines ? pLines->GetCurSel() : CB_ERR;
  m_cLineType = (signed char)(line == CB_ERR ? 0 : line);

  if (m_nMode == kModeChange &&
      CKqConfigBase::GetSectionName(m_cServerType, m_strOldName).CompareNoCase(m_strName) == 0)
    return CZetBaseDialog::OnOK();
  CStringArray sections;
  ProfileSections(sections);
  for (INT_PTR i = 0; i < sections.GetSize(); ++i)
    if (sections[i].CompareNoCase(m_strName) == 0) return Refuse("名称已经存在!", IDC_FEEDHOST_NAME, MB_ICONWARNING);
  CZetBaseDialog::OnOK();
}
