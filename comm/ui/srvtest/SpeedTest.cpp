#include "SpeedTest.h"

int SpeedTestFastest(const CArray<tagConnectParam, tagConnectParam&>&, int) { return -1; }
void SpeedTestSaveOrder(const CArray<tagConnectParam, tagConnectParam&>&, CArray<int, int>& order) { order.RemoveAll(); }

BEGIN_MESSAGE_MAP(CSpeedTestDlg, CZetBaseDialog)
END_MESSAGE_MAP()

CSpeedTestDlg::CSpeedTestDlg(CWnd* pParent, CSpeedTestDlg** ppOwnerSlot)
    : CZetBaseDialog(IDD, pParent), m_ppOwnerSlot(ppOwnerSlot) {}
CSpeedTestDlg::~CSpeedTestDlg() = default;
int CSpeedTestDlg::SetAutoTest(int) { return 0; }
void CSpeedTestDlg::StartAutoTest() {}
int CSpeedTestDlg::IsTestDone() { return 1; }
void CSpeedTestDlg::CloseTest() {}
void CSpeedTestDlg::OnTestTimer(UINT_PTR) {}
void CSpeedTestDlg::DoDataExchange(CDataExchange* pDX) { CZetBaseDialog::DoDataExchange(pDX); }
BOOL CSpeedTestDlg::OnInitDialog() { return CZetBaseDialog::OnInitDialog(); }
void CSpeedTestDlg::OnCancel() { CZetBaseDialog::OnCancel(); }
LRESULT CSpeedTestDlg::OnCommNotify(WPARAM, LPARAM) { return 0; }
void CSpeedTestDlg::OnTestButton() {}
void CSpeedTestDlg::OnTimer(UINT_PTR) {}
HBRUSH CSpeedTestDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT n) { return CZetBaseDialog::OnCtlColor(pDC, pWnd, n); }
