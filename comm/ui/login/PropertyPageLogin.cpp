// The login window.
#include "PropertyPageLogin.h"

CPropertyPageLogin::CPropertyPageLogin(UINT nIDTemplate, CWnd* pParent)
    : CZetBaseDialog(nIDTemplate, pParent), m_nTemplate(nIDTemplate) {}

CPropertyPageLogin::~CPropertyPageLogin() = default;

BEGIN_MESSAGE_MAP(CPropertyPageLogin, CZetBaseDialog)
END_MESSAGE_MAP()

BOOL CPropertyPageLogin::PreTranslateMessage(MSG* pMsg) { return CZetBaseDialog::PreTranslateMessage(pMsg); }
BOOL CPropertyPageLogin::OnInitDialog() { return CZetBaseDialog::OnInitDialog(); }
int CPropertyPageLogin::TakeSiteChoice() { return 1; }
int CPropertyPageLogin::MainLoginMarket(const DqtCommonalityInfo&) { return 0; }
CString CPropertyPageLogin::EntryName(const CString& s) { return s; }
bool CPropertyPageLogin::IsRegisterUrl(const CString&) { return false; }
CSpeedTestDlg* CPropertyPageLogin::GetAutoTestWindow() { return nullptr; }
bool CPropertyPageLogin::IsAutoTestStarted() { return false; }
void CPropertyPageLogin::ResetAutoTest() {}
BOOL CPropertyPageLogin::OnCommand(WPARAM w, LPARAM l) { return CZetBaseDialog::OnCommand(w, l); }
void CPropertyPageLogin::DoDataExchange(CDataExchange* pDX) { CZetBaseDialog::DoDataExchange(pDX); }
void CPropertyPageLogin::OnCancel() { CZetBaseDialog::OnCancel(); }
void CPropertyPageLogin::OnOK() {}
LRESULT CPropertyPageLogin::OnAuthResult(WPARAM, LPARAM) { return 0; }
void CPropertyPageLogin::OnTimer(UINT_PTR) {}
void CPropertyPageLogin::OnPaint() {}
BOOL CPropertyPageLogin::OnEraseBkgnd(CDC*) { return TRUE; }
HBRUSH CPropertyPageLogin::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT n) { return CZetBaseDialog::OnCtlColor(pDC, pWnd, n); }
void CPropertyPageLogin::OnSiteChanged() {}
void CPropertyPageLogin::OnLogin() {}
void CPropertyPageLogin::OnRegister() {}
void CPropertyPageLogin::OnAutoLogin() {}
void CPropertyPageLogin::OnUnifiedLogin() {}
void CPropertyPageLogin::OnSettings() {}
void CPropertyPageLogin::OnPreferredSite() {}
void CPropertyPageLogin::StartAutoTest() {}
void CPropertyPageLogin::FillSiteList() {}
void CPropertyPageLogin::SyncChecks() {}
void CPropertyPageLogin::CloseAutoTest() {}
