#include "PropertyPageSetting.h"

IMPLEMENT_DYNAMIC(CPropertyPageSetting, CPropertyPage)

BEGIN_MESSAGE_MAP(CPropertyPageSetting, CPropertyPage)
END_MESSAGE_MAP()

CPropertyPageSetting::CPropertyPageSetting() : CPropertyPage(11002) {}
CPropertyPageSetting::~CPropertyPageSetting() = default;
BOOL CPropertyPageSetting::Create(LPCTSTR t, CWnd* p) { return CPropertyPage::Create(t, p); }
void CPropertyPageSetting::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }
BOOL CPropertyPageSetting::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CPropertyPageSetting::OnApply() { return CPropertyPage::OnApply(); }
void CPropertyPageSetting::OnBrowserSettings() {}
void CPropertyPageSetting::OnUseDial() {}
void CPropertyPageSetting::OnUseProxy() {}
void CPropertyPageSetting::OnReconnect() {}
void CPropertyPageSetting::OnFastest() {}
void CPropertyPageSetting::OnUnifiedLogin() {}
void CPropertyPageSetting::OnProxyList() {}
void CPropertyPageSetting::OnSpeedTest() {}
void CPropertyPageSetting::ApplyBrowserSettings() {}
