/*
 * Edits the trading servers and the proxies on two pages of one property sheet. Each page loads
 * its rows from the settings store when it is initialised, and adding, changing or deleting
 * touches only the page until OnApply hands all rows to the matching save function. The server
 * page keeps its rows in the list control itself; the proxy page keeps them in m_rows and uses the
 * list only for display. Both save functions delete the stored section and write it anew inside
 * one transaction.
 */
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
  // The zero fill supplies the terminator, as at least one byte stays uncopied. In a 32-byte
  // field, a two-byte character starting at the 31st byte does not fit the 31 allowed, so only 30
  // bytes are copied.
  memcpy(to, from.data(), dealboard::GbkPrefixLength(from.c_str(), size - 1));
}
}  // namespace

std::vector<HostRow> LoadHostRows() {
  std::vector<HostRow> rows;
  std::vector<std::string> keys;
  dealboard::ConfigStore().ListServerKeys(dealboard::PROFILE_HOST, keys);
  for (const std::string& k : keys) {
    dealboard::ServerRecord r{};
    // A record that cannot be read is passed over and the rest still load.
    if (!dealboard::ReadServerRecord(dealboard::ConfigStore(), k, r)) continue;
    // The fields become strings on the next line, which would run past an array holding no
    // terminator.
    r.name[sizeof r.name - 1] = r.address[sizeof r.address - 1] = '\0';
    rows.push_back({r.name, r.address, std::to_string(r.port)});
  }
  return rows;
}

bool SaveHostRows(const std::vector<HostRow>& rows) {
  dealboard::CProfileDB& db = dealboard::ConfigStore();
  // Clearing the section first is what makes deleted and renamed servers disappear; the
  // transaction lets a later failure bring them back.
  bool ok = db.Begin() && db.DeleteServerSection(dealboard::PROFILE_HOST);
  for (const HostRow& row : rows) {
    if (!ok) break;
    dealboard::ServerRecord r{};
    CopyField(r.name, sizeof r.name, row.name);
    CopyField(r.address, sizeof r.address, row.address);
    // The leading digits count: "8001" gives 8001, "80x" gives 80, and an empty text gives 0.
    r.port = (int32_t)std::strtol(row.port.c_str(), nullptr, 10);
    ok = dealboard::WriteServerRecord(db, r);
  }
  // Commit is tried only when every write succeeded, and a failed commit is rolled back like a
  // failed write.
  if (!ok || !db.Commit()) {
    db.Rollback();
    return false;
  }
  // Reloaded only after the commit, so the client picks up the finished list.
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
  // A caller that modifies a server fills m_row before DoModal; for a new one the fields start
  // empty.
  SetDlgItemText(IDC_HOST_NAME, m_row.name.c_str());
  SetDlgItemText(IDC_HOST_ADDRESS, m_row.address.c_str());
  SetDlgItemText(IDC_HOST_PORT, m_row.port.c_str());
  CenterWindow();
  return TRUE;
}

// Copies the fields back as typed, port included, for the caller to read once DoModal returns
// IDOK; after a cancel m_row is unchanged.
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
  // SetRow gets the index InsertItem returns, which is where the row really landed.
  for (const HostRow& r : LoadHostRows()) SetRow(m_list.InsertItem(m_list.GetItemCount(), ""), r);
  return TRUE;
}

void CPageHosts::SetRow(int i, const HostRow& r) {
  m_list.SetItemText(i, 0, r.name.c_str());
  m_list.SetItemText(i, 1, r.address.c_str());
  m_list.SetItemText(i, 2, r.port.c_str());
}

// The control's cells are the page's only copy of the servers, so the rows are read back from
// them. Before OnInitDialog there is no list to read.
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
  // Starting from -1 finds the first selected row; the result is -1 when none is selected.
  const int i = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (i < 0) {
    ShowAlert("没有选中任何服务器", "网络设置", nullptr, this);
    return;
  }
  CDlgHostInfo dlg("修改服务器", this);
  // The dialog works on a copy, so cancelling leaves the row alone.
  dlg.m_row = Rows()[(size_t)i];
  if (dlg.DoModal() == IDOK) SetRow(i, dlg.m_row);
}

// A double click takes the same way as the modify button, including the alert when nothing is
// selected.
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
  // Only the list loses the row here; the stored record stays until OnApply saves.
  if (ConfirmAsk(q, "网络设置", nullptr, this) == IDOK) m_list.DeleteItem(i);
}

BOOL CPageHosts::OnApply() {
  // Returning FALSE refuses the apply, so the sheet stays open with the edited rows still in it.
  if (!SaveHostRows(Rows())) {
    ShowAlert("服务器列表无法保存", "网络设置", nullptr, this);
    return FALSE;
  }
  return CPropertyPage::OnApply();
}

CSheetNetworks::CSheetNetworks(CWnd* pParent) : CPropertySheet("网络设置", pParent) {
  // Without an Apply button, the pages' OnApply runs when the user presses OK. The sheet keeps
  // pointers to the two pages, which are its members and live as long as it does.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~(DWORD)PSH_HASHELP;
  AddPage(&m_hosts);
  AddPage(&m_proxy);
}

std::vector<ProxyRow> LoadProxyRows() {
  std::vector<ProxyRow> rows;
  std::vector<std::string> keys;
  dealboard::ConfigStore().ListServerKeys(dealboard::PROFILE_PROXY, keys);
  // The records lie in ConfigStore, but the choice among them is a single name in CustomStore.
  const std::string inUse = dealboard::CustomStore().GetValue(dealboard::PROFILE_PROXY, "Config", "Default", "");
  for (const std::string& k : keys) {
    ProxyRow row;
    if (!dealboard::ReadProxyRecord(dealboard::ConfigStore(), k, row.record)) continue;
    // The test for an empty name keeps a nameless proxy from being marked when none is in use.
    row.inUse = !inUse.empty() && row.record.name == inUse;
    rows.push_back(row);
  }
  return rows;
}

bool SaveProxyRows(const std::vector<ProxyRow>& rows) {
  dealboard::CProfileDB& db = dealboard::ConfigStore();
  bool ok = db.Begin() && db.DeleteServerSection(dealboard::PROFILE_PROXY);
  std::string inUse;
  for (const ProxyRow& r : rows) {
    if (!ok) break;
    ok = dealboard::WriteProxyRecord(db, r.record);
    if (r.inUse) inUse = r.record.name;
  }
  if (!ok || !db.Commit()) {
    db.Rollback();
    return false;
  }
  // With no row marked the name written is empty, which LoadProxyRows reads back as no proxy in
  // use.
  return dealboard::CustomStore().SetValue(dealboard::PROFILE_PROXY, "Config", "Default", inUse);
}

CDlgProxyInfo::CDlgProxyInfo(LPCSTR caption, CWnd* pParent)
    : CXTPResizeDialog(IDD_PROXY_INFO, pParent), m_strCaption(caption) {}

BOOL CDlgProxyInfo::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  SendDlgItemMessage(IDC_HOST_NAME, EM_LIMITTEXT, 63, 0);
  SendDlgItemMessage(IDC_HOST_ADDRESS, EM_LIMITTEXT, 31, 0);
  SendDlgItemMessage(IDC_PROXY_USER, EM_LIMITTEXT, 63, 0);
  SendDlgItemMessage(IDC_PROXY_PASSWORD, EM_LIMITTEXT, 63, 0);
  SetDlgItemText(IDC_HOST_NAME, m_record.name);
  SetDlgItemText(IDC_HOST_ADDRESS, m_record.host);
  CString port;
  port.Format("%d", m_record.port);
  SetDlgItemText(IDC_HOST_PORT, port);
  SetDlgItemText(IDC_PROXY_USER, m_record.user);
  SetDlgItemText(IDC_PROXY_PASSWORD, m_record.password);
  auto* type = (CComboBox*)GetDlgItem(IDC_PROXY_TYPE);
  // The entries go in by type from 1 to 4, so the index is the type less one: type 3 selects index
  // 2. This holds only while the combo box does not sort. A type outside the range selects the
  // first entry.
  for (int t = 1; t <= 4; ++t) type->AddString(dealboard::ProxyTypeName(t));
  type->SetCurSel(m_record.type >= 1 && m_record.type <= 4 ? m_record.type - 1 : 0);
  CenterWindow();
  return TRUE;
}

void CDlgProxyInfo::OnOK() {
  CString name, host, port, user, password;
  GetDlgItemText(IDC_HOST_NAME, name);
  GetDlgItemText(IDC_HOST_ADDRESS, host);
  GetDlgItemText(IDC_HOST_PORT, port);
  GetDlgItemText(IDC_PROXY_USER, user);
  GetDlgItemText(IDC_PROXY_PASSWORD, password);
  // Filled in a zeroed local record that replaces m_record as a whole, so no bytes of a longer old
  // text remain behind a shorter new one.
  dealboard::ProxyRecord r{};
  CopyField(r.name, sizeof r.name, (LPCSTR)name);
  CopyField(r.host, sizeof r.host, (LPCSTR)host);
  CopyField(r.user, sizeof r.user, (LPCSTR)user);
  CopyField(r.password, sizeof r.password, (LPCSTR)password);
  r.port = (int32_t)std::strtol(port, nullptr, 10);
  // Turns the index back into a type, the reverse of the selection made in OnInitDialog.
  r.type = ((CComboBox*)GetDlgItem(IDC_PROXY_TYPE))->GetCurSel() + 1;
  m_record = r;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CPageProxy, CPropertyPage)
  ON_BN_CLICKED(IDC_HOSTS_ADD, &CPageProxy::OnAdd)
  ON_BN_CLICKED(IDC_HOSTS_DELETE, &CPageProxy::OnDelete)
  ON_BN_CLICKED(IDC_HOSTS_MODIFY, &CPageProxy::OnModify)
  ON_NOTIFY(NM_DBLCLK, IDC_HOSTS_LIST, &CPageProxy::OnActivate)
  ON_NOTIFY(NM_RCLICK, IDC_HOSTS_LIST, &CPageProxy::OnRightClick)
END_MESSAGE_MAP()

CPageProxy::CPageProxy() : CPropertyPage(IDD_PAGE_PROXY) {}

BOOL CPageProxy::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_HOSTS_LIST, this);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* columns[] = {"名称", "地址", "端口", "类型", "帐号", "密码"};
  const int widths[] = {80, 100, 40, 60, 60, 60};
  // The two arrays run in parallel, so a new column needs an entry in both, a higher bound here
  // and a cell in ShowRow.
  for (int c = 0; c < 6; ++c) m_list.InsertColumn(c, columns[c], LVCFMT_LEFT, widths[c]);
  // From here on list row i shows m_rows[i]; every method that adds or removes a row must do so in
  // both at the same index.
  m_rows = LoadProxyRows();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    m_list.InsertItem((int)i, "");
    ShowRow((int)i);
  }
  return TRUE;
}

// The proxy in use is marked before its name; the password itself is never shown.
void CPageProxy::ShowRow(int i) {
  const ProxyRow& r = m_rows[(size_t)i];
  // The mark is part of the displayed text only, so a name must be taken from m_rows, never from
  // the list.
  CString name = r.inUse ? CString("√ ") + r.record.name : CString(r.record.name), port;
  port.Format("%d", r.record.port);
  m_list.SetItemText(i, 0, name);
  m_list.SetItemText(i, 1, r.record.host);
  m_list.SetItemText(i, 2, port);
  m_list.SetItemText(i, 3, dealboard::ProxyTypeName(r.record.type));
  m_list.SetItemText(i, 4, r.record.user);
  // The mask has one length whatever the password's, and an empty cell means that none is set.
  m_list.SetItemText(i, 5, r.record.password[0] ? "********" : "");
}

// Leaves at most one row marked. Every row is redrawn, so that the previous one loses its mark on
// screen too; -1 matches no index and clears them all.
void CPageProxy::UseProxy(int row) {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    m_rows[i].inUse = (int)i == row;
    ShowRow((int)i);
  }
}

void CPageProxy::OnAdd() {
  CDlgProxyInfo dlg("添加代理", this);
  if (dlg.DoModal() != IDOK) return;
  // A new proxy starts unmarked, and it must be in m_rows before ShowRow reads it.
  m_rows.push_back({dlg.m_record, false});
  m_list.InsertItem((int)m_rows.size() - 1, "");
  ShowRow((int)m_rows.size() - 1);
}

void CPageProxy::OnModify() {
  const int i = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (i < 0 || i >= (int)m_rows.size()) {
    ShowAlert("没有选中任何服务器", "代理设置", nullptr, this);
    return;
  }
  CDlgProxyInfo dlg("修改代理", this);
  dlg.m_record = m_rows[(size_t)i].record;
  if (dlg.DoModal() != IDOK) return;
  // Only the record is replaced, so a proxy in use keeps its mark and the next save stores its new
  // name.
  m_rows[(size_t)i].record = dlg.m_record;
  ShowRow(i);
}

void CPageProxy::OnActivate(NMHDR*, LRESULT* pResult) {
  OnModify();
  *pResult = 0;
}

void CPageProxy::OnDelete() {
  const int i = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (i < 0 || i >= (int)m_rows.size()) {
    ShowAlert("没有选中任何服务器", "代理设置", nullptr, this);
    return;
  }
  // A reference into m_rows, good only until the erase below.
  const dealboard::ProxyRecord& r = m_rows[(size_t)i].record;
  CString q;
  q.Format("确定要删除代理服务器 %s[%s:%d]吗？", r.name, r.host, r.port);
  if (ConfirmAsk(q, "代理设置", nullptr, this) != IDOK) return;
  // Deleting the marked row takes the mark with it, and the next save then records no proxy in
  // use.
  m_rows.erase(m_rows.begin() + i);
  m_list.DeleteItem(i);
}

void CPageProxy::OnRightClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CPoint pt;
  ::GetCursorPos(&pt);
  CPoint client = pt;
  m_list.ScreenToClient(&client);
  const int row = m_list.HitTest(client);
  CMenu menu;
  menu.CreatePopupMenu();
  // Off the rows HitTest gives -1 and the menu offers only the cancelling entry, so UseProxy never
  // gets -1 through ID_PROXY_USE.
  if (row >= 0) menu.AppendMenu(MF_STRING, ID_PROXY_USE, "使用代理");
  menu.AppendMenu(MF_STRING, ID_PROXY_NONE, "取消代理");
  const UINT chosen = (UINT)menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, this);
  if (chosen == ID_PROXY_USE) UseProxy(row);
  else if (chosen == ID_PROXY_NONE) UseProxy(-1);
}

// Relies on OnInitDialog having loaded m_rows: saving an unloaded page would replace the stored
// proxies with none.
BOOL CPageProxy::OnApply() {
  if (!SaveProxyRows(m_rows)) {
    ShowAlert("代理列表无法保存", "代理设置", nullptr, this);
    return FALSE;
  }
  return CPropertyPage::OnApply();
}
