/*
 * Manages the proxies stored as sections of the communication profile. CDlgProxySetting only
 * collects and checks the values of one entry; PMODlgProxyList opens it, writes the result to the
 * profile and then brings its rows up to date. The first column holds the full section name and is
 * the key for later reads and deletions, so its text must stay exactly that name. The default is
 * held as a row image and as a copy of the record in the shared information; MakeDefault is the
 * place that sets both.
 */
#include "DlgProxy.h"

#include <kr/gbk.h>

#include <cstring>

#include "CommModule.h"
#include "DialogText.h"
#include "WriteReadStandardConfig.h"

namespace {

const char kProxyWord[] = "代理";
const char kOwnPrefix[] = "代理1-";
// Entries of the market-data client's own settings.
const char kClientPrefix[] = "代理0";
const char kSettingTitle[] = "设置代理服务器";
const long long kMaxPort = 65535;

struct TypeButton {
  int nID;
  int nType;
};
// Links each radio button to the type number kept in the record. The numbers have a gap: a record
// of type 4 matches no row, so the dialog opens with no button checked and keeps the 4 until one
// is clicked.
const TypeButton kTypeButtons[] = {
    {IDC_PROXY_SOCKS4, 0}, {IDC_PROXY_HTTP_CONNECT, 1}, {IDC_PROXY_SOCKS5, 2},
    {IDC_PROXY_HTTP_GET, 3}, {IDC_PROXY_SOCKS4A, 5},
};

// Compares bytes, so the prefixes here and the names in the profile must be in the same encoding.
bool StartsWith(const CString& text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

void ProfileSections(CStringArray& names) {
  names.RemoveAll();
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, names, CommGetApp().GetProfileName());
}

// Looks through all sections of the profile, not just the proxies, and reads them afresh on each
// call, so entries written since the list was opened count too. Letter case is ignored, as Windows
// does for profile sections.
bool NameTaken(const CString& strName) {
  CStringArray sections;
  ProfileSections(sections);
  for (INT_PTR i = 0; i < sections.GetSize(); ++i)
    if (sections[i].CompareNoCase(strName) == 0) return true;
  return false;
}

// The quote-trading link window the shared information names (0: none).
DWORD LinkWindow(const DqtCommonalityInfo& info) {
  DWORD hWnd = 0;
  // Offset 1206 is not a multiple of 4, so the value is copied out bytewise instead of being read
  // through a DWORD pointer. The offset is tied to the layout of DqtCommonalityInfo: a change to
  // the fields before it must be followed here.
  memcpy(&hWnd, (const BYTE*)&info + 1206, sizeof hWnd);
  return hWnd;
}

// The trading link carries no GET tunnel: with it switched on, that type is not offered.
bool TunnelHidden() {
  // Both conditions are needed: a link window in the shared information and a nonzero switch in
  // the client profile. A switch that cannot be read counts as off.
  if (!LinkWindow(CommGetApp().GetSharedInfo())) return false;
  int nTrading = 0;
  if (!CWriteReadStandardConfig::ReadConfigInt("通讯设置-市场分类开关", "交易", nTrading,
                                               CommGetApp().GetClientProfile()))
    return false;
  return nTrading != 0;
}

}  // namespace

// ---- one proxy ---------------------------------------------------------------------------

CDlgProxySetting::CDlgProxySetting(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

CString CDlgProxySetting::EntryNameOf(const CString& strProxyName) { return kOwnPrefix + strProxyName; }

CString CDlgProxySetting::ProxyNameOf(const CString& strEntryName) {
  if (!StartsWith(strEntryName, kProxyWord)) return strEntryName;
  // "代理" and the two characters behind it, whatever their width.
  const char* p = (LPCSTR)strEntryName + strlen(kProxyWord);
  const char* end = (LPCSTR)strEntryName + strEntryName.GetLength();
  // Steps by whole characters, since one may take two bytes. "代理1-abc" gives "abc"; for "代理1" the
  // end stops the loop after one step and the result is empty.
  for (int i = 0; i < 2 && p < end; ++i) p += kr::GbkCharLen(p, end);
  return CString(p, (int)(end - p));
}

BEGIN_MESSAGE_MAP(CDlgProxySetting, CZetBaseDialog)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_PROXY_HTTP_CONNECT, IDC_PROXY_SOCKS4A, &CDlgProxySetting::OnTypeClicked)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_PROXY_SOCKS5, IDC_PROXY_SOCKS5, &CDlgProxySetting::OnTypeClicked)
END_MESSAGE_MAP()

BOOL CDlgProxySetting::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  bool bNoTunnel = TunnelHidden();
  if (bNoTunnel)
    if (CWnd* pGet = GetDlgItem(IDC_PROXY_HTTP_GET)) pGet->ShowWindow(SW_HIDE);
  UpdateData(FALSE);
  int nChecked = 0;
  for (const TypeButton& b : kTypeButtons)
    if (b.nType == m_nType) nChecked = b.nID;
  if (nChecked == IDC_PROXY_HTTP_GET && bNoTunnel) nChecked = IDC_PROXY_HTTP_CONNECT;
  for (const TypeButton& b : kTypeButtons) CheckDlgButton(b.nID, b.nID == nChecked ? BST_CHECKED : BST_UNCHECKED);
  m_strOldName = m_strProxyName;
  if (CWnd* pName = GetDlgItem(IDC_PROXY_NAME)) {
    GotoDlgCtrl(pName);
    return FALSE;
  }
  return TRUE;
}

void CDlgProxySetting::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  // Only fills the controls. OnOK reads them itself, and the UpdateData(TRUE) made by the standard
  // OnOK must not overwrite the trimmed and checked members, so the saving direction ends here.
  if (pDX->m_bSaveAndValidate) return;
  SetDlgItemText(IDC_PROXY_ADDRESS, m_strAddress);
  SetDlgItemText(IDC_PROXY_USER, m_strUserID);
  SetDlgItemInt(IDC_PROXY_PORT, (UINT)m_nPort, TRUE);
  SetDlgItemText(IDC_PROXY_PASSWORD, m_strPassword);
  SetDlgItemText(IDC_PROXY_NAME, m_strProxyName);
}

// A control of the mapped ranges that is not in the table leaves the type unchanged.
void CDlgProxySetting::OnTypeClicked(UINT nID) {
  for (const TypeButton& b : kTypeButtons)
    if ((UINT)b.nID == nID) m_nType = b.nType;
}

void CDlgProxySetting::Refuse(LPCSTR pszText, UINT nType) {
  MessageBox(pszText, kSettingTitle, MB_OK | nType);
  // Every refusal but the address and the port one is about the name.
  GotoDlgCtrl(GetDlgItem(IDC_PROXY_NAME));
}

void CDlgProxySetting::OnOK() {
  // The members take the typed values even if a check below refuses them, so callers may use them
  // only after IDOK.
  m_strAddress = CommItemText(this, IDC_PROXY_ADDRESS);
  m_strAddress.Trim();
  m_strUserID = CommItemText(this, IDC_PROXY_USER);
  m_strPassword = CommItemText(this, IDC_PROXY_PASSWORD);
  m_strProxyName = CommItemText(this, IDC_PROXY_NAME);
  m_strProxyName.Trim();
  long long port = CommLeadingNumber(CommItemText(this, IDC_PROXY_PORT));
  // The limit is tested before narrowing to int: 70000 becomes 0 and is refused below, whereas
  // 4294967376 cast directly would pass as port 80.
  m_nPort = port > kMaxPort ? 0 : (int)port;
  if (m_strAddress.IsEmpty()) {
    MessageBox("请输入代理服务器的IP地址!", kSettingTitle, MB_OK | MB_ICONINFORMATION);
    GotoDlgCtrl(GetDlgItem(IDC_PROXY_ADDRESS));
    return;
  }
  if (m_nPort <= 0) {
    MessageBox("请输入代理服务器的端口号!", kSettingTitle, MB_OK | MB_ICONINFORMATION);
    GotoDlgCtrl(GetDlgItem(IDC_PROXY_PORT));
    return;
  }
  if (m_strProxyName.IsEmpty()) return Refuse("请输入代理服务器的代理名称!", MB_ICONINFORMATION);
  m_strEntryName = EntryNameOf(m_strProxyName);
  // An entry that keeps its name would find its own section in the search, so the search is
  // skipped; changing "abc" to "ABC" counts as keeping it. For a new entry the old name is empty
  // and the search is made.
  if (m_strOldName.CompareNoCase(m_strProxyName) == 0) return CZetBaseDialog::OnOK();
  if (NameTaken(m_strEntryName)) return Refuse("该名称已经存在!", 0);
  CZetBaseDialog::OnOK();
}

// ---- the list ----------------------------------------------------------------------------

namespace {
enum Column { kColName, kColAddress, kColPort, kColUser };
// Image of the default row; the others show none.
const int kDefaultImage = 0;
const int kNoImage = -1;

ProxyInfoEx RecordOf(const CDlgProxySetting& d) {
  // Zeroed first so that unused bytes are equal in equal records; the list compares whole records
  // with memcmp.
  ProxyInfoEx proxy{};
  CommPutField(proxy.m_szUser, sizeof proxy.m_szUser, d.m_strUserID);
  CommPutField(proxy.m_szPwd, sizeof proxy.m_szPwd, d.m_strPassword);
  CommPutField(proxy.m_szAddr, sizeof proxy.m_szAddr, d.m_strAddress);
  proxy.m_nPort = d.m_nPort;
  proxy.m_nType = d.m_nType;
  return proxy;
}

// Reads into a local record, so a failed read leaves the caller's one untouched.
bool ReadProxy(const CString& strName, ProxyInfoEx& proxy) {
  ProxyInfoEx read{};
  if (!CommGetApp().GetCommProxyInfo(strName, read)) return false;
  proxy = read;
  return true;
}
}  // namespace

PMODlgProxyList::PMODlgProxyList(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

PMODlgProxyList::~PMODlgProxyList() = default;

BEGIN_MESSAGE_MAP(PMODlgProxyList, CZetBaseDialog)
  ON_BN_CLICKED(IDC_PROXY_ADD, &PMODlgProxyList::OnAdd)
  ON_BN_CLICKED(IDC_PROXY_CHANGE, &PMODlgProxyList::OnChange)
  ON_BN_CLICKED(IDC_PROXY_DELETE, &PMODlgProxyList::OnDelete)
  ON_BN_CLICKED(IDC_PROXY_DEFAULT, &PMODlgProxyList::OnMakeDefault)
  ON_NOTIFY(NM_DBLCLK, IDC_PROXY_LIST, &PMODlgProxyList::OnListDoubleClick)
  ON_NOTIFY(NM_CLICK, IDC_PROXY_LIST, &PMODlgProxyList::OnListClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_PROXY_LIST, &PMODlgProxyList::OnListChanged)
END_MESSAGE_MAP()

void PMODlgProxyList::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROXY_LIST, m_list);
}

BOOL PMODlgProxyList::OnInitDialog() {
  // Attaches m_list through DoDataExchange, so it must precede every use of the list.
  CZetBaseDialog::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (m_images.Create(IDB_PROXY_MARKS, 16, 1, RGB(255, 255, 255))) m_list.SetImageList(&m_images, LVSIL_SMALL);
  m_list.InsertColumn(kColName, "服务器名称", LVCFMT_LEFT, 128);
  m_list.InsertColumn(kColAddress, "服务器地址", LVCFMT_LEFT, 104);
  m_list.InsertColumn(kColPort, "端口", LVCFMT_LEFT, 36);
  m_list.InsertColumn(kColUser, "登录用户", LVCFMT_LEFT, 62);

  const ProxyInfoEx& shared = CommGetApp().GetSharedInfo().m_proxy;
  CStringArray sections;
  ProfileSections(sections);
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    ProxyInfoEx proxy;
    if (!ReadProxy(sections[i], proxy)) continue;
    int nRow = m_list.GetItemCount();
    AddRow(nRow, sections[i], proxy);
    // The shared copy carries no name, so its row is found by comparing whole records. If several
    // entries are equal, the last one ends up with the mark; MakeDefault then sees nothing to
    // store.
    if (memcmp(&proxy, &shared, sizeof proxy) == 0) {
      Select(nRow);
      MakeDefault(nRow);
    }
  }
  // A default proxy from before the list existed becomes its first entry.
  CString strShared = CommFieldText(shared.m_szAddr, sizeof shared.m_szAddr);
  if (m_list.GetItemCount() == 0 && !strShared.IsEmpty()) {
    CString strName = CDlgProxySetting::EntryNameOf(strShared);
    ProxyInfoEx proxy = shared;
    // Written to the profile before MakeDefault, which reads the record back by its row name.
    if (CommGetApp().WriteCommProxyInfo(strName, proxy)) {
      AddRow(0, strName, shared);
      Select(0);
      MakeDefault(0);
    }
  }
  UpdateButtons();
  return TRUE;
}

// The list has no window before the dialog opens or after it closes; the count is then 0.
int PMODlgProxyList::GetRowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }

CString PMODlgProxyList::GetRowName(int nRow) const {
  return m_list.m_hWnd ? m_list.GetItemText(nRow, kColName) : CString();
}

int PMODlgProxyList::GetDefaultRow() const {
  for (int i = 0; i < GetRowCount(); ++i) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    if (m_list.GetItem(&item) && item.iImage == kDefaultImage) return i;
  }
  return -1;
}

void PMODlgProxyList::AddRow(int nAt, const CString& strName, const ProxyInfoEx& proxy) {
  // Callers go on using the index they asked for, not the one returned here, so the list control
  // must not sort its rows.
  int nRow = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, nAt, strName, 0, 0, kNoImage, 0);
  ShowRow(nRow, strName, proxy);
}

void PMODlgProxyList::ShowRow(int nRow, const CString& strName, const ProxyInfoEx& proxy) {
  CString port;
  port.Format("%i", proxy.m_nPort);
  m_list.SetItemText(nRow, kColName, strName);
  m_list.SetItemText(nRow, kColAddress, CommFieldText(proxy.m_szAddr, sizeof proxy.m_szAddr));
  m_list.SetItemText(nRow, kColPort, port);
  // The password is never shown.
  m_list.SetItemText(nRow, kColUser, CommFieldText(proxy.m_szUser, sizeof proxy.m_szUser));
}

void PMODlgProxyList::Select(int nRow) {
  if (nRow < 0 || nRow >= m_list.GetItemCount()) return;
  m_list.EnsureVisible(nRow, FALSE);
  m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // OnChange and OnMakeDefault take their row from the selection mark, not from the selected
  // state, so both must be set together.
  m_list.SetSelectionMark(nRow);
}

int PMODlgProxyList::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

// A mark that lies beyond the present rows counts as none.
int PMODlgProxyList::MarkedRow() const {
  int nRow = m_list.GetSelectionMark();
  return nRow >= 0 && nRow < m_list.GetItemCount() ? nRow : -1;
}

bool PMODlgProxyList::IsClientEntry(const CString& strName) { return StartsWith(strName, kClientPrefix); }

void PMODlgProxyList::MakeDefault(int nRow) {
  if (nRow < 0) return;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    m_list.SetItem(i, 0, LVIF_IMAGE, nullptr, i == nRow ? kDefaultImage : kNoImage, 0, 0, 0);
  // Read from the profile because the row shows neither the password nor the type. If that fails,
  // the shared information stays as it was.
  ProxyInfoEx proxy;
  if (!ReadProxy(GetRowName(nRow), proxy)) return;
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  // Already the default as stored: nothing to write.
  if (memcmp(&info.m_proxy, &proxy, sizeof proxy) == 0) return;
  info.m_proxy = proxy;
  // Said moved, or the next read would put the older proxy field over this one.
  info.m_nProxyMoved = 1;
  CommGetApp().WriteCommonalityInfo(info);
}

void PMODlgProxyList::UpdateButtons() {
  int nSelected = SelectedRow();
  int nMarked = MarkedRow();
  BOOL bEditable = nSelected >= 0 && !(nMarked >= 0 && IsClientEntry(GetRowName(nMarked)));
  GetDlgItem(IDC_PROXY_CHANGE)->EnableWindow(bEditable);
  GetDlgItem(IDC_PROXY_DELETE)->EnableWindow(bEditable);
  // Greyed only while the first selected row is already the default.
  GetDlgItem(IDC_PROXY_DEFAULT)->EnableWindow(nSelected < 0 || nSelected != GetDefaultRow());
}

void PMODlgProxyList::OnMakeDefault() {
  MakeDefault(MarkedRow());
  UpdateButtons();
}

// The row comes from the selection mark, not from the notification, so button and double click
// share one path.
void PMODlgProxyList::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
  OnMakeDefault();
  if (pResult) *pResult = 0;
}

void PMODlgProxyList::OnListChanged(NMHDR*, LRESULT* pResult) {
  // Also runs when the code itself selects or changes rows, since the control sends the
  // notification then too. The three buttons must therefore exist in the template from the start.
  UpdateButtons();
  if (pResult) *pResult = 0;
}

void PMODlgProxyList::OnListClick(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  if (pResult) *pResult = 0;
}

void PMODlgProxyList::OnAdd() {
  CDlgProxySetting dlg(this);
  if (dlg.DoModal() != IDOK) return;
  ProxyInfoEx proxy = RecordOf(dlg);
  // After IDOK the section name is known to be free, so this creates an entry and overwrites none.
  if (!CommGetApp().WriteCommProxyInfo(dlg.m_strEntryName, proxy)) {
    MessageBox("代理服务器无法保存!", kSettingTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  int nRow = m_list.GetItemCount();
  AddRow(nRow, dlg.m_strEntryName, proxy);
  Select(nRow);
  // A new proxy becomes the default at once.
  MakeDefault(nRow);
  UpdateButtons();
}

void PMODlgProxyList::OnChange() {
  int nRow = MarkedRow();
  if (nRow < 0 || SelectedRow() < 0) return;
  CString strOld = GetRowName(nRow);
  if (IsClientEntry(strOld)) return;
  ProxyInfoEx old;
  // The dialog is filled from the stored record, as the row lacks the password and the type.
  if (!ReadProxy(strOld, old)) return;

  CDlgProxySetting dlg(this);
  dlg.m_strAddress = CommFieldText(old.m_szAddr, sizeof old.m_szAddr);
  dlg.m_strUserID = CommFieldText(old.m_szUser, sizeof old.m_szUser);
  dlg.m_nPort = old.m_nPort;
  dlg.m_strPassword = CommFieldText(old.m_szPwd, sizeof old.m_szPwd);
  dlg.m_nType = old.m_nType;
  dlg.m_strProxyName = CDlgProxySetting::ProxyNameOf(strOld);
  if (dlg.DoModal() != IDOK) return;

  ProxyInfoEx proxy = RecordOf(dlg);
  // The new entry is written before the old one goes, so that a failed write loses
  // nothing.
  if (!CommGetApp().WriteCommProxyInfo(dlg.m_strEntryName, proxy)) {
    MessageBox("代理服务器无法保存!", kSettingTitle, MB_OK | MB_ICONWARNING);
    return;
  }
  // A change of letter case alone still means the same section: deleting the old name would then
  // delete the entry just written, so only the row is redrawn.
  bool bRenamed = dlg.m_strEntryName.CompareNoCase(strOld) != 0;
  bool bWasDefault = false;
  if (bRenamed) {
    CommGetApp().ZetWriteProfileString(strOld, nullptr, nullptr);
    // Asked before the row is deleted, because the mark disappears with it.
    bWasDefault = GetDefaultRow() == nRow;
    m_list.DeleteItem(nRow);
    AddRow(nRow, dlg.m_strEntryName, proxy);
  } else {
    ShowRow(nRow, dlg.m_strEntryName, proxy);
  }
  Select(nRow);
  m_list.SetFocus();
  if (bWasDefault) MakeDefault(nRow);
  UpdateButtons();
}

void PMODlgProxyList::OnDelete() {
  int nSelected = SelectedRow();
  if (nSelected < 0) return;
  if (IsClientEntry(GetRowName(nSelected))) return;
  if (MessageBox("您真的确定删除选中项？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Must be read before the deletions, which shift the rows and may remove the marked one.
  int nDefault = GetDefaultRow();
  // From the last selected row to the first; the first decides what follows.
  CArray<int, int> rows;
  for (int i = nSelected; i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) rows.Add(i);
  // Going backwards keeps the collected indices valid. With rows 1 and 3 selected, deleting 1
  // first would move the old row 3 to 2.
  for (INT_PTR k = rows.GetSize() - 1; k >= 0; --k) {
    // The section name is the row's text, so the profile entry goes before the row.
    CommGetApp().ZetWriteProfileString(GetRowName(rows[k]), nullptr, nullptr);
    m_list.DeleteItem(rows[k]);
  }
  if (nSelected == nDefault && m_list.GetItemCount() > 0) {
    // The row after the deleted one has moved up to the same index. If the last of 4 rows was
    // deleted, index 3 no longer exists and row 2 is taken.
    int nNext = nSelected < m_list.GetItemCount() ? nSelected : m_list.GetItemCount() - 1;
    Select(nNext);
    MakeDefault(nNext);
  }
  UpdateButtons();
}
