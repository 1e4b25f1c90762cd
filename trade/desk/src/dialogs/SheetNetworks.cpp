#include "dialogs/SheetNetworks.h"

#include <cstdlib>
#include <cstring>

#include "app/resource.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/text_codec.h"
#include "dialogs/ConfirmDialog.h"

namespace {
// At most size - 1 bytes, never half a character, zero-filled.
void CopyField(char* to, size_t size, const std::string& from) {
  memset(to, 0, size);
  memcpy(to, from.data(), dealboard::GbkPrefixLength(from.c_str(), size - 1));
}
}  // namespace

std::vector<HostRow> LoadHostRows() {
  std::vector<HostRow> rows;
  std::vector<std::string> keys;
  dealboard::ConfigStore().ListServerKeys(dealboard::PROFILE_HOST, keys);
  for (const std::string& k : keys) {
    dealboard::ServerRecord r{};
    if (!dealboard::ReadServerRecord(dealboard::ConfigStore(), k, r)) continue;
    r.name[sizeof r.name - 1] = r.address[sizeof r.address - 1] = '\0';
    rows.push_back({r.name, r.address, std::to_string(r.port)});
  }
  return rows;
}

bool SaveHostRows(const std::vector<HostRow>& rows) {
  dealboard::CProfileDB& db = dealboard::ConfigStore();
  bool ok = db.Begin() && db.DeleteServerSection(dealboard::PROFILE_HOST);
  for (const HostRow& row : rows) {
    if (!ok) break;
    dealboard::ServerRecord r{};
    CopyField(r.name, sizeof r.name, row.name);
    CopyField(r.address, sizeof r.address, row.address);
    r.port = (int32_t)std::strtol(row.port.c_str(), nullptr, 10);
    ok = dealboard::WriteServerRecord(db, r);
  }
  if (!ok || !db.Commit()) {
    db.Rollback();
    return false;
  }
  dealboard::TcpClient::Instance().LoadServerList();
  return true;
}

CDlgHostInfo::CDlgHostInfo(LPCSTR caption, CWnd* pParent)
    : CXTPResizeDialog(IDD_HOST_INFO, pParent), m_strCaption(caption) {}

BOOL CDlgHostInfo::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  // The record's fields: 63 and 31 bytes of text.
  SendDlgItemMessage(IDC_HOST_NAME, EM_LIMITTEXT, 63, 0);
  SendDlgItemMessage(IDC_HOST_ADDRESS, EM_LIMITTEXT, 31, 0);
  SetDlgItemText(IDC_HOST_NAME, m_row.name.c_str());
  SetDlgItemText(IDC_HOST_ADDRESS, m_row.address.c_str());
  SetDlgItemText(IDC_HOST_PORT, m_row.port.c_str());
  CenterWindow();
  return TRUE;
}

void CDlgHostInfo::OnOK() {
  CString name, address, port;
  GetDlgItemText(IDC_HOST_NAME, name);
  GetDlgItemText(IDC_HOST_ADDRESS, address);
  GetDlgItemText(IDC_HOST_PORT, port);
  m_row = {(LPCSTR)name, (LPCSTR)address, (LPCSTR)port};
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CPageHosts, CPropertyPage)
  ON_BN_CLICKED(IDC_HOSTS_ADD, &CPageHosts::OnAdd)
  ON_BN_CLICKED(IDC_HOSTS_DELETE, &CPageHosts::OnDelete)
  ON_BN_CLICKED(IDC_HOSTS_MODIFY, &CPageHosts::OnModify)
  ON_NOTIFY(NM_DBLCLK, IDC_HOSTS_LIST, &CPageHosts::OnActivate)
END_MESSAGE_MAP()

CPageHosts::CPageHosts() : CPropertyPage(IDD_PAGE_HOSTS) {}

BOOL CPageHosts::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_HOSTS_LIST, this);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.InsertColumn(0, "服务器名称", LVCFMT_LEFT, 200);
  m_list.InsertColumn(1, "服务器地址", LVCFMT_LEFT, 120);
  m_list.InsertColumn(2, "服务器端口", LVCFMT_LEFT, 80);
  for (const HostRow& r : LoadHostRows()) SetRow(m_list.InsertItem(m_list.GetItemCount(), ""), r);
  return TRUE;
}

void CPageHosts::SetRow(int i, const HostRow& r) {
  m_list.SetItemText(i, 0, r.name.c_str());
  m_list.SetItemText(i, 1, r.address.c_str());
  m_list.SetItemText(i, 2, r.port.c_str());
}

std::vector<HostRow> CPageHosts::Rows() const {
  std::vector<HostRow> rows;
  auto& list = const_cast<CListCtrl&>(m_list);
  for (int i = 0; i < list.GetItemCount(); ++i)
    rows.push_back({(LPCSTR)list.GetItemText(i, 0), (LPCSTR)list.GetItemText(i, 1), (LPCSTR)list.GetItemText(i, 2)});
  return rows;
}

void CPageHosts::OnAdd() {
  CDlgHostInfo dlg("添加服务器", this);
  if (dlg.DoModal() == IDOK) SetRow(m_list.InsertItem(m_list.GetItemCount(), ""), dlg.m_row);
}

void CPageHosts::OnModify() {
  const int i = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (i < 0) {
    ShowAlert("没有选中任何服务器", "网络设置", nullptr, this);
    return;
  }
  CDlgHostInfo dlg("修改服务器", this);
  dlg.m_row = Rows()[(size_t)i];
  if (dlg.DoModal() == IDOK) SetRow(i, dlg.m_row);
}

void CPageHosts::OnActivate(NMHDR*, LRESULT* pResult) {
  OnModify();
  *pResult = 0;
}

void CPageHosts::OnDelete() {
  const int i = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (i < 0) {
    ShowAlert("没有选中任何服务器", "网络设置", nullptr, this);
    return;
  }
  const HostRow r = Rows()[(size_t)i];
  CString q;
  q.Format("确定要删除服务器 %s[%s:%s]吗？", r.name.c_str(), r.address.c_str(), r.port.c_str());
  if (ConfirmAsk(q, "网络设置", nullptr, this) == IDOK) m_list.DeleteItem(i);
}

BOOL CPageHosts::OnApply() {
  if (!SaveHostRows(Rows())) {
    ShowAlert("服务器列表无法保存", "网络设置", nullptr, this);
    return FALSE;
  }
  return CPropertyPage::OnApply();
}

CSheetNetworks::CSheetNetworks(CWnd* pParent) : CPropertySheet("网络设置", pParent) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~(DWORD)PSH_HASHELP;
  AddPage(&m_hosts);
}
