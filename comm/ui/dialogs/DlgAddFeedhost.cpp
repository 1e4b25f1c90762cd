#include "DlgAddFeedhost.h"

CDlgAddFeedhost::CDlgAddFeedhost(CWnd* pParent, int nMode, char cServerType)
    : CZetBaseDialog(IDD, pParent), m_nMode(nMode), m_cServerType(cServerType) {}

BOOL CDlgAddFeedhost::OnInitDialog() { return CZetBaseDialog::OnInitDialog(); }
void CDlgAddFeedhost::DoDataExchange(CDataExchange* pDX) { CZetBaseDialog::DoDataExchange(pDX); }
void CDlgAddFeedhost::OnOK() { CZetBaseDialog::OnOK(); }
void CDlgAddFeedhost::Refuse(LPCSTR, int, UINT) {}
void CDlgAddFeedhost::ProfileSections(CStringArray& names) { names.RemoveAll(); }
