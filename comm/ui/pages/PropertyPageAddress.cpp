#include "PropertyPageAddress.h"

IMPLEMENT_DYNAMIC(CPropertyPageAddress, CPropertyPage)

BEGIN_MESSAGE_MAP(CPropertyPageAddress, CPropertyPage)
END_MESSAGE_MAP()

namespace {
int g_nLoginSheet = 0;
}

CommAddressPageMap& CommAddressPages() {
  static CommAddressPageMap pages;
  return pages;
}
int CommIsLoginSheet() { return g_nLoginSheet; }
void CommSetLoginSheet(int n) { g_nLoginSheet = n; }
CString SetDefaultSite(int, int, LPCSTR) { return CString(); }

CPropertyPageAddress::CPropertyPageAddress(UINT nIDTemplate)
    : CPropertyPage(nIDTemplate), m_nTemplate(nIDTemplate), m_nMarket(MarketOfTemplate(nIDTemplate)) {}
CPropertyPageAddress::~CPropertyPageAddress() = default;
int CPropertyPageAddress::MarketOfTemplate(UINT) { return 0; }
BOOL CPropertyPageAddress::Create(LPCTSTR t, CWnd* p) { return CPropertyPage::Create(t, p); }
void CPropertyPageAddress::ReleaseMainLogin() {}
void CPropertyPageAddress::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }
BOOL CPropertyPageAddress::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
void CPropertyPageAddress::OnAdd() {}
void CPropertyPageAddress::OnChange() {}
void CPropertyPageAddress::OnDelete() {}
void CPropertyPageAddress::OnMakeDefault() {}
void CPropertyPageAddress::OnMainLogin() {}
void CPropertyPageAddress::OnAutoSelect() {}
void CPropertyPageAddress::OnItemActivate(NMHDR*, LRESULT*) {}
void CPropertyPageAddress::OnDoubleClick(NMHDR*, LRESULT*) {}
void CPropertyPageAddress::OnListChanged(NMHDR*, LRESULT*) {}
CString CPropertyPageAddress::SectionOfRow(int) const { return CString(); }
void CPropertyPageAddress::AppendSite(const DqtConnectParam&, int) {}
void CPropertyPageAddress::SelectRow(int) {}
void CPropertyPageAddress::MakeDefault(int) {}
int CPropertyPageAddress::IsDefaultRow(int) const { return 0; }
void CPropertyPageAddress::UpdateButtons() {}
