// The sites of one market: rows from the profile's sections of the market, every change
// written to the profile at once, the default site and the main login market kept in the
// library's shared record.
#include "PropertyPageAddress.h"

#include "CommModule.h"
#include "PageWindow.h"
#include "WriteReadStandardConfig.h"
#include "dialogs/DlgAddFeedhost.h"
#include "res/pages_res.h"
#include "srvtest/SrvTest.h"

using namespace commpages;

IMPLEMENT_DYNAMIC(CPropertyPageAddress, CPropertyPage)

BEGIN_MESSAGE_MAP(CPropertyPageAddress, CPropertyPage)
  ON_BN_CLICKED(IDC_ADDRESS_ADD, &CPropertyPageAddress::OnAdd)
  ON_BN_CLICKED(IDC_ADDRESS_CHANGE, &CPropertyPageAddress::OnChange)
  ON_BN_CLICKED(IDC_ADDRESS_DELETE, &CPropertyPageAddress::OnDelete)
  ON_BN_CLICKED(IDC_ADDRESS_DEFAULT, &CPropertyPageAddress::OnMakeDefault)
  ON_BN_CLICKED(IDC_ADDRESS_MAIN_LOGIN, &CPropertyPageAddress::OnMainLogin)
  ON_BN_CLICKED(IDC_ADDRESS_AUTO_SELECT, &CPropertyPageAddress::OnAutoSelect)
  ON_NOTIFY(LVN_ITEMACTIVATE, IDC_ADDRESS_LIST, &CPropertyPageAddress::OnItemActivate)
  ON_NOTIFY(NM_DBLCLK, IDC_ADDRESS_LIST, &CPropertyPageAddress::OnDoubleClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_ADDRESS_LIST, &CPropertyPageAddress::OnListChanged)
  ON_NOTIFY(NM_CLICK, IDC_ADDRESS_LIST, &CPropertyPageAddress::OnListChanged)
END_MESSAGE_MAP()

namespace {
int g_nLoginSheet = 0;

// The trading market is the exception throughout: its flags have fields of their own, and its
// default is kept as a row number instead of a name.
constexpr int kMarketTrading = 7;

// The live record, not a copy: a change made through it is seen by the other pages at once but
// reaches the profile only with WriteCommonalityInfo.
DqtCommonalityInfo& Shared() { return CommGetApp().GetSharedInfo(); }

// Takes markets 1 to 7 only; market 3 is index 2 of the array. Market 0, the answer for an unknown
// template, would index before the array, so callers test for it first.
BYTE& AutoSelectFlag(int nMarket) {
  DqtCommonalityInfo& info = Shared();
  return nMarket == kMarketTrading ? info.m_cAutoSelect7 : info.m_cAutoSelect[nMarket - 1];
}
// The same range applies here. A mark holds the market's number rather than 1, because the login
// window adds the marks up to find the market.
BYTE& MainLoginMark(int nMarket) {
  DqtCommonalityInfo& info = Shared();
  return nMarket == kMarketTrading ? info.m_cMainServer7 : info.m_cMainServer[nMarket - 1];
}

// What the server entry dialog gave, into the site record; sites the user adds on the
// trading page carry their mark.
void TakeEntry(DqtConnectParam& site, const CDlgAddFeedhost& dlg, int nMarket) {
  SetField(site.m_szServerName, sizeof site.m_szServerName, dlg.m_strName);
  SetField(site.m_szServerAddr, sizeof site.m_szServerAddr, dlg.m_strAddress);
  // The cast keeps the low 16 bits of the port.
  site.m_nPort = (WORD)dlg.m_nPort;
  site.m_cAccountFlag = (BYTE)(dlg.m_bSavePassword ? 1 : 0);
  SetField(site.m_szUserName, sizeof site.m_szUserName, dlg.m_strUserID);
  SetField(site.m_szPassword, sizeof site.m_szPassword, dlg.m_strPassword);
  // The record header has no name for this byte, so it is reached by its offset.
  ByteAt(site, kLineTypeOffset) = (BYTE)dlg.m_cLineType;
  // UpdateButtons reads this mark: on the trading page a site without it can be neither changed
  // nor deleted.
  if (nMarket == kMarketTrading) site.m_nUserAdded = 1;
}
}  // namespace

CommAddressPageMap& CommAddressPages() {
  // Built on the first call, so it does not depend on the order in which static objects are set
  // up. The map does not own the pages; each one removes itself in its destructor.
  static CommAddressPageMap pages;
  return pages;
}
int CommIsLoginSheet() { return g_nLoginSheet; }
void CommSetLoginSheet(int nLoginSheet) { g_nLoginSheet = nLoginSheet; }

CString SetDefaultSite(int nMarket, int nMode, LPCSTR pszName) {
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  // There is no stored name for other markets, yet the record is still saved. MakeDefault relies
  // on this for the trading market, whose default row is already in the record by then.
  if (nMarket < 1 || nMarket > 6) {
    app.WriteCommonalityInfo(info);
    return CString();
  }
  char* field = info.m_szCurServer[nMarket - 1];
  // Any mode but 0 is a question: the stored name is returned and nothing is written.
  if (nMode != 0) return FieldText(field, sizeof info.m_szCurServer[0]);
  // The stored form is the full section name built from market and site, so callers pass the bare
  // site name. A null name is treated as an empty one.
  SetField(field, sizeof info.m_szCurServer[0], CKqConfigBase::GetSectionName((char)nMarket, pszName ? pszName : ""));
  app.WriteCommonalityInfo(info);
  return CString();
}

CPropertyPageAddress::CPropertyPageAddress(UINT nIDTemplate)
    : CPropertyPage(nIDTemplate), m_nTemplate(nIDTemplate), m_nMarket(MarketOfTemplate(nIDTemplate)) {}

CPropertyPageAddress::~CPropertyPageAddress() {
  // A page that goes leaves no pointer behind for the others.
  auto& pages = CommAddressPages();
  // Searched by page rather than by key, so every entry that points here goes. erase returns the
  // next valid iterator, which the loop has to continue from.
  for (auto it = pages.begin(); it != pages.end();) it = it->second == this ? pages.erase(it) : std::next(it);
}

int CPropertyPageAddress::MarketOfTemplate(UINT nIDTemplate) {
  // These market numbers are not the page numbers of CommSheetSwitches: futures is market 2 but
  // page 3, and information is market 3 but page 2.
  switch (nIDTemplate) {
    case IDD_ADDRESS_QUOTES: return 1;
    case IDD_ADDRESS_FUTURES: return 2;
    case IDD_ADDRESS_INFORMATION: return 3;
    case IDD_ADDRESS_FOREX: return 4;
    case IDD_ADDRESS_HONGKONG: return 5;
    case IDD_ADDRESS_FOREIGN: return 6;
    case IDD_ADDRESS_TRADING: return 7;
    default: return 0;
  }
}

BOOL CPropertyPageAddress::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  return CreatePageWindow(*this, lpszTemplateName, pParentWnd);
}

void CPropertyPageAddress::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ADDRESS_LIST, m_listSites);
}

BOOL CPropertyPageAddress::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_listSites.SetExtendedStyle(m_listSites.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // Columns are added only to a list without any, so they cannot appear twice.
  if (m_listSites.GetHeaderCtrl()->GetItemCount() == 0) {
    m_listSites.InsertColumn(0, "服务器名称", LVCFMT_LEFT, 128);
    m_listSites.InsertColumn(1, "服务器地址", LVCFMT_LEFT, 104);
    m_listSites.InsertColumn(2, "端口", LVCFMT_LEFT, 48);
  }
  if (!m_images.GetSafeHandle()) m_images.Create(IDB_ADDRESS_MARKS, 16, 0, RGB(255, 255, 255));
  m_listSites.SetImageList(&m_images, LVSIL_SMALL);
  m_listSites.SetImageList(&m_images, LVSIL_NORMAL);

  // The sheet read the shared record as it opened. Reading it again here would drop what
  // the pages shown before this one changed and not yet saved (main login, auto-select,
  // the advanced settings).
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, app.GetProfileName());
  // For markets 1 to 6 this is compared with the name in each record; the trading market replaces
  // that comparison with the row number below.
  const CString defaultSite = GetDefaultSiteName(info, m_nMarket);
  int chosen = -1;
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    DqtConnectParam site{};
    // The profile lists the sections of all markets; the lookup leaves out those that are not of
    // this page's market.
    if (m_nMarket < 1 || !app.GetDqtConnectParam(sections[i], site, (char)m_nMarket)) continue;
    // Taken before the site is appended, so it is the row the site is about to get.
    int row = m_listSites.GetItemCount();
    AppendSite(site);
    bool isDefault = FieldText(site.m_szServerName, sizeof site.m_szServerName).CompareNoCase(defaultSite) == 0;
    // The saved number counts only rows that were added, not sections: if the third section read
    // is the second accepted one, it is row 1.
    if (m_nMarket == kMarketTrading) isDefault = row == (int)ByteAt(info, kDefaultRow7Offset);
    if (chosen < 0 && isDefault) chosen = row;
  }
  // When no site matches the stored default, the first one takes its place. An empty list has no
  // default.
  if (chosen < 0 && m_listSites.GetItemCount() > 0) chosen = 0;
  if (chosen >= 0) {
    SelectRow(chosen);
    // Besides drawing the mark this saves the shared record, so opening the page already writes to
    // the profile.
    MakeDefault(chosen);
  }

  m_listSites.SetFocus();
  if (m_nMarket >= 1) {
    CheckDlgButton(IDC_ADDRESS_AUTO_SELECT, AutoSelectFlag(m_nMarket) ? BST_CHECKED : BST_UNCHECKED);
    bool mainLogin = MainLoginMark(m_nMarket) != 0;
    CheckDlgButton(IDC_ADDRESS_MAIN_LOGIN, mainLogin ? BST_CHECKED : BST_UNCHECKED);
    // The main login market's box starts locked, so the role is moved by ticking another market's
    // box; that page then frees this one through ReleaseMainLogin.
    GetDlgItem(IDC_ADDRESS_MAIN_LOGIN)->EnableWindow(!mainLogin);
  }
  UpdateButtons();
  return FALSE;
}

CString CPropertyPageAddress::SectionOfRow(int nRow) const {
  // Column 0 shows the bare name, so the market has to be put back to get the section's name.
  return CKqConfigBase::GetSectionName((char)m_nMarket, m_listSites.GetItemText(nRow, 0));
}

void CPropertyPageAddress::AppendSite(const DqtConnectParam& site, int nAt) {
  // A negative position means the end of the list; OnChange passes a row to put a renamed site
  // back where it was.
  int row = nAt < 0 ? m_listSites.GetItemCount() : nAt;
  CString name = CKqConfigBase::GetSectionSrcName(FieldText(site.m_szServerName, sizeof site.m_szServerName));
  CString port;
  port.Format("%d", (int)site.m_nPort);
  // New rows carry no image, because image 0 is what IsDefaultRow takes for the default. The
  // returned row is used from here on, as the control decides where the item lands.
  row = m_listSites.InsertItem(LVIF_TEXT | LVIF_IMAGE, row, name, 0, 0, I_IMAGENONE, 0);
  m_listSites.SetItemText(row, 1, FieldText(site.m_szServerAddr, sizeof site.m_szServerAddr));
  m_listSites.SetItemText(row, 2, port);
}

void CPropertyPageAddress::SelectRow(int nRow) {
  m_listSites.EnsureVisible(nRow, FALSE);
  m_listSites.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The selection mark is separate from the selected state and does not follow it. OnChange and
  // OnMakeDefault read the mark, so it has to be moved as well.
  m_listSites.SetSelectionMark(nRow);
}

int CPropertyPageAddress::IsDefaultRow(int nRow) const {
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = nRow;
  // The list itself records the default: image 0 marks it, and any other image, or a row that
  // cannot be read, counts as not default.
  return m_listSites.GetItem(&item) && item.iImage == 0 ? 1 : 0;
}

void CPropertyPageAddress::MakeDefault(int nRow) {
  // Also catches the -1 that the selection mark gives when no row has been chosen.
  if (nRow < 0 || nRow >= m_listSites.GetItemCount()) return;
  // Every row is set, not just the new one, so that the former default loses its mark and one row
  // at most carries it.
  for (int i = 0; i < m_listSites.GetItemCount(); ++i)
    m_listSites.SetItem(i, 0, LVIF_IMAGE, nullptr, i == nRow ? 0 : I_IMAGENONE, 0, 0, 0);
  // The trading market keeps its default as a row, saved with the next save of the record.
  if (m_nMarket == kMarketTrading) ByteAt(Shared(), kDefaultRow7Offset) = (BYTE)nRow;
  // For markets 1 to 6 this stores the name; for the trading market it only saves the record, so
  // the row number has to be in it before this call.
  SetDefaultSite(m_nMarket, 0, m_listSites.GetItemText(nRow, 0));
}

void CPropertyPageAddress::OnMakeDefault() {
  MakeDefault(m_listSites.GetSelectionMark());
  UpdateButtons();
}

void CPropertyPageAddress::OnDoubleClick(NMHDR*, LRESULT* pResult) {
  OnMakeDefault();
  if (pResult) *pResult = 0;
}

void CPropertyPageAddress::OnAdd() {
  const DqtCommonalityInfo& info = Shared();
  CDlgAddFeedhost dlg(this, CDlgAddFeedhost::kModeNew, (char)m_nMarket);
  dlg.m_nPort = 9988;
  dlg.m_strUserID = FieldText(info.m_szCommonUser, sizeof info.m_szCommonUser);
  dlg.m_bSavePassword = info.m_cCommonAccountFlag;
  // The common password is offered only when it is marked as saved; otherwise the box starts
  // empty.
  if (info.m_cCommonAccountFlag) dlg.m_strPassword = FieldText(info.m_szCommonPwd, sizeof info.m_szCommonPwd);
  dlg.m_cLineType = 0;
  if (dlg.DoModal() != IDOK) return;

  DqtConnectParam site{};
  TakeEntry(site, dlg, m_nMarket);
  // The profile comes first: if the write fails, no row appears for a site that was not stored.
  if (!CommGetApp().WriteDqtConnectParam(dlg.m_strName, site)) return;

  AppendSite(site);
  int row = m_listSites.GetItemCount() - 1;
  m_listSites.SetSelectionMark(row);
  // A newly added site becomes the default without being asked for.
  MakeDefault(row);
  UpdateButtons();
}

void CPropertyPageAddress::OnItemActivate(NMHDR*, LRESULT* pResult) {
  OnChange();
  if (pResult) *pResult = 0;
}

void CPropertyPageAddress::OnChange() {
  int row = m_listSites.GetSelectionMark();
  // The mark can be -1, or lie beyond the end after rows were removed.
  if (row < 0 || row >= m_listSites.GetItemCount()) return;
  CCommunicationDllApp& app = CommGetApp();
  CString section = SectionOfRow(row);
  // Read from the profile because the list shows only name, address and port. TakeEntry later
  // replaces just the fields the dialog edits, so the rest of the record survives the change.
  DqtConnectParam site{};
  if (!app.GetDqtConnectParam(section, site, 20)) return;

  CString bare = m_listSites.GetItemText(row, 0);
  CDlgAddFeedhost dlg(this, CDlgAddFeedhost::kModeChange, (char)m_nMarket);
  dlg.m_strName = bare;
  dlg.m_strOldName = bare;
  dlg.m_strAddress = FieldText(site.m_szServerAddr, sizeof site.m_szServerAddr);
  dlg.m_nPort = site.m_nPort;
  dlg.m_strUserID = FieldText(site.m_szUserName, sizeof site.m_szUserName);
  dlg.m_bSavePassword = site.m_cAccountFlag;
  if (site.m_cAccountFlag) dlg.m_strPassword = FieldText(site.m_szPassword, sizeof site.m_szPassword);
  dlg.m_cLineType = (signed char)ByteAt(site, kLineTypeOffset);
  if (dlg.DoModal() != IDOK) return;

  CString oldName = FieldText(site.m_szServerName, sizeof site.m_szServerName);
  bool renamed = dlg.m_strName.CompareNoCase(oldName) != 0;
  bool wasDefault = false;
  if (renamed) {
    // The section is named after the site, so a new name means a new section. Null key and value
    // remove the old one with all its entries.
    app.ZetWriteProfileString(section, nullptr, nullptr);
    // Has to be asked before the row is deleted, as the mark disappears with it.
    wasDefault = IsDefaultRow(row) != 0;
    m_listSites.DeleteItem(row);
  }
  TakeEntry(site, dlg, m_nMarket);
  app.WriteDqtConnectParam(dlg.m_strName, site);

  if (renamed) {
    // Put back at the same row, which keeps the order on screen and the trading market's row
    // number valid.
    AppendSite(site, row);
  } else {
    CString port;
    port.Format("%d", (int)site.m_nPort);
    m_listSites.SetItemText(row, 1, FieldText(site.m_szServerAddr, sizeof site.m_szServerAddr));
    m_listSites.SetItemText(row, 2, port);
  }
  SelectRow(row);
  m_listSites.SetFocus();
  // The row was inserted without a mark, and for markets 1 to 6 the record still holds the old
  // name; this puts both right.
  if (wasDefault) MakeDefault(row);
  UpdateButtons();
}

void CPropertyPageAddress::OnDelete() {
  // The rows are collected before anything is removed, since each deletion would shift the indexes
  // the search continues from.
  std::vector<int> rows;
  for (int i = m_listSites.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_listSites.GetNextItem(i, LVNI_SELECTED))
    rows.push_back(i);
  if (rows.empty()) return;
  if (MessageBox("您真的确定删除选中项？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;

  bool lastWasDefault = false;
  int lastRow = -1;
  // From the bottom up, so the rows still to go keep their numbers: with rows 1 and 4 chosen,
  // deleting 4 first leaves 1 in place, while the other order would turn 4 into 3.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    // The section's name is made from the row's text, so this has to come before the row is
    // deleted.
    CommGetApp().ZetWriteProfileString(SectionOfRow(*it), nullptr, nullptr);
    lastWasDefault = IsDefaultRow(*it) != 0;
    lastRow = *it;
    m_listSites.DeleteItem(*it);
  }
  int count = m_listSites.GetItemCount();
  if (lastWasDefault && count > 0) {
    // The row that moved up takes over, or the new last one: deleting row 3 of four leaves three
    // rows, and min(3, 2) selects row 2.
    int row = std::min(lastRow, count - 1);
    SelectRow(row);
    MakeDefault(row);
  }
  UpdateButtons();
}

void CPropertyPageAddress::OnMainLogin() {
  bool checked = IsDlgButtonChecked(IDC_ADDRESS_MAIN_LOGIN) == BST_CHECKED;
  // What the trading page's box should store is open: it only releases the other pages.
  if (m_nMarket >= 1 && m_nMarket <= 6) {
    DqtCommonalityInfo& info = Shared();
    // All marks are cleared before one is set, which keeps at most one nonzero. For market 3 the
    // array ends as {0,0,3,0,0,0}; with the box cleared it is all zero and there is no main login
    // market.
    for (int m = 1; m <= 6; ++m) info.m_cMainServer[m - 1] = 0;
    info.m_cMainServer7 = 0;
    info.m_cMainServer[m_nMarket - 1] = (BYTE)(checked ? m_nMarket : 0);
  }
  for (auto& [market, page] : CommAddressPages())
    if (page != this) page->ReleaseMainLogin();
}

void CPropertyPageAddress::ReleaseMainLogin() {
  // A page in the map may have no window yet. It needs no release, because its OnInitDialog reads
  // the mark from the shared record.
  if (!m_hWnd) return;
  CheckDlgButton(IDC_ADDRESS_MAIN_LOGIN, BST_UNCHECKED);
  GetDlgItem(IDC_ADDRESS_MAIN_LOGIN)->EnableWindow(TRUE);
}

void CPropertyPageAddress::OnAutoSelect() {
  if (m_nMarket < 1) return;
  // Changed in memory only; it is stored with the next save of the shared record.
  AutoSelectFlag(m_nMarket) = (BYTE)(IsDlgButtonChecked(IDC_ADDRESS_AUTO_SELECT) == BST_CHECKED ? 1 : 0);
}

void CPropertyPageAddress::OnListChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  if (pResult) *pResult = 0;
}

void CPropertyPageAddress::UpdateButtons() {
  if (!m_hWnd) return;
  // The first selected row alone decides whether change and delete are offered.
  int selected = m_listSites.GetNextItem(-1, LVNI_SELECTED);
  bool editable = selected >= 0;
  if (editable && m_nMarket == kMarketTrading) {
    // Sites the trading client wrote itself are not the user's to change.
    DqtConnectParam site{};
    // Read from the profile each time, as the list does not hold the mark. A site that can no
    // longer be read counts as not editable.
    editable = CommGetApp().GetDqtConnectParam(SectionOfRow(selected), site, 20) && site.m_nUserAdded != 0;
  }
  GetDlgItem(IDC_ADDRESS_CHANGE)->EnableWindow(editable);
  GetDlgItem(IDC_ADDRESS_DELETE)->EnableWindow(editable);
  bool anyDefault = false;
  // Looks through the whole selection: one row that is already the default is enough to turn the
  // button off.
  for (int i = selected; i >= 0; i = m_listSites.GetNextItem(i, LVNI_SELECTED)) anyDefault = anyDefault || IsDefaultRow(i);
  GetDlgItem(IDC_ADDRESS_DEFAULT)->EnableWindow(!anyDefault);
}
