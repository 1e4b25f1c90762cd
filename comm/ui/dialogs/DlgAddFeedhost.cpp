#include "DlgAddFeedhost.h"

#include "CommModule.h"
#include "DialogText.h"
#include "WriteReadStandardConfig.h"

namespace {
const char* const kLineTypes[] = {"电信宽带", "网通宽带", "其他"};
const char kTitle[] = "提示";
// Ports are 16 bits on the wire and in the site record.
const long long kMaxPort = 65535;
// The site record keeps an address of at most this many bytes and its terminating zero.
const int kMaxAddress = 127;

// The port as typed: decimal digits only (blanks around them aside), else -1. "-1" or
// "0x1F" would otherwise read as some other port than the user meant.
long long PortOf(CString text) {
  text.Trim();
  if (text.IsEmpty() || text.GetLength() > 6) return -1;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return -1;
  return CommLeadingNumber(text);
}

// A name the communication profile can keep as a section and a key and read back:
// brackets end a section name, '=' ends a key and ';' starts a comment there.
bool IsStorableName(const CString& name) {
  for (int i = 0; i < name.GetLength(); ++i) {
    const unsigned char c = (unsigned char)name[i];
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.GetLength()) {
      ++i;  // a double-byte character: its trail byte may look like any of them
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '=' || c == ';') return false;
  }
  return true;
}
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
  long long port = PortOf(CommItemText(this, IDC_FEEDHOST_PORT));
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
  // Refused, not cut or mended: what is stored is what the user typed, or nothing.
  if (!IsStorableName(m_strName))
    return Refuse("名称中不能含有[、]、=、;或控制字符!", IDC_FEEDHOST_NAME, MB_ICONINFORMATION);
  m_strName = CKqConfigBase::GetSectionName(m_cServerType, m_strName);
  if (m_strAddress.IsEmpty()) return Refuse("请输入地址!", IDC_FEEDHOST_ADDRESS, MB_ICONINFORMATION);
  if (m_strAddress.GetLength() > kMaxAddress)
    return Refuse("地址太长,最多127个字符!", IDC_FEEDHOST_ADDRESS, MB_ICONINFORMATION);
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
