// The settings sheets' page base.
#include "ZetPropertyPage.h"

IMPLEMENT_DYNCREATE(CZetPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CZetPropertyPage, CPropertyPage)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// The page record is this system's size, not the 32-bit caller's 52 bytes.
CZetPropertyPage::CZetPropertyPage() = default;
CZetPropertyPage::CZetPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption, sizeof(PROPSHEETPAGEA)) {}
CZetPropertyPage::CZetPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CPropertyPage(lpszTemplateName, nIDCaption, sizeof(PROPSHEETPAGEA)) {}
CZetPropertyPage::~CZetPropertyPage() { m_ctrlManager.Uninstall(m_hWnd); }

// Exchanges nothing, so UpdateData moves no values unless a derived page overrides this.
void CZetPropertyPage::DoDataExchange(CDataExchange*) {}

BOOL CZetPropertyPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Comes after the base call, which has run the first data exchange by then.
  m_ctrlManager.Install(m_hWnd);
  // TRUE lets the dialog manager give the focus to the first control.
  return TRUE;
}

HBRUSH CZetPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CZetPropertyPage::OnDestroy() {
  // Has to come before the base handler, while the page's window handle is still valid.
  m_ctrlManager.Uninstall(m_hWnd);
  CPropertyPage::OnDestroy();
}
