#include "DlgProxy.h"

CDlgProxySetting::CDlgProxySetting(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}
CString CDlgProxySetting::EntryNameOf(const CString& strProxyName) { return "代理1-" + strProxyName; }
CString CDlgProxySetting::ProxyNameOf(const CString& strEntryName) { return strEntryName; }
BOOL CDlgProxySetting::OnInitDialog() { return CZetBaseDialog::OnInitDialog(); }
void CDlgProxySetting::DoDataExchange(CDataExchange* pDX) { CZetBaseDialog::DoDataExchange(pDX); }
void CDlgProxySetting::OnOK() { CZetBaseDialog::OnOK(); }
void CDlgProxySetting::OnTypeClicked(UINT) {}
void CDlgProxySetting::Refuse(LPCSTR, UINT) {}
BEGIN_MESSAGE_MAP(CDlgProxySetting, CZetBaseDialog)
END_MESSAGE_MAP()

PMODlgProxyList::PMODlgProxyList(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}
PMODlgProxyList::~PMODlgProxyList() = default;
int PMODlgProxyList::GetRowCount() const { return 0; }
CString PMODlgProxyList::GetRowName(int) const { return CString(); }
int PMODlgProxyList::GetDefaultRow() const { return -1; }
BOOL PMODlgProxyList::OnInitDialog() { return CZetBaseDialog::OnInitDialog(); }
void PMODlgProxyList::DoDataExchange(CDataExchange* pDX) { CZetBaseDialog::DoDataExchange(pDX); }
void PMODlgProxyList::OnAdd() {}
void PMODlgProxyList::OnChange() {}
void PMODlgProxyList::OnDelete() {}
void PMODlgProxyList::OnMakeDefault() {}
void PMODlgProxyList::OnListDoubleClick(NMHDR*, LRESULT*) {}
void PMODlgProxyList::OnListChanged(NMHDR*, LRESULT*) {}
void PMODlgProxyList::OnListClick(NMHDR*, LRESULT*) {}
void PMODlgProxyList::AddRow(int, const CString&, const ProxyInfoEx&) {}
void PMODlgProxyList::ShowRow(int, const CString&, const ProxyInfoEx&) {}
void PMODlgProxyList::Select(int) {}
void PMODlgProxyList::MakeDefault(int) {}
void PMODlgProxyList::UpdateButtons() {}
int PMODlgProxyList::SelectedRow() const { return -1; }
int PMODlgProxyList::MarkedRow() const { return -1; }
bool PMODlgProxyList::IsClientEntry(const CString&) { return false; }
BEGIN_MESSAGE_MAP(PMODlgProxyList, CZetBaseDialog)
END_MESSAGE_MAP()
