#include "SrvTest.h"

CString SrvTestSpeedClass(int) { return CString(); }
int SrvTestCompare(const SrvTestRecord*, const SrvTestRecord*) { return 0; }
CString GetDefaultSiteName(const DqtCommonalityInfo&, int) { return CString(); }
int RunServerTest(CWnd*, LPCSTR, DWORD, HWND*) { return 0; }

BEGIN_MESSAGE_MAP(CSrvTest, CZetBaseDialog)
END_MESSAGE_MAP()

CSrvTest::CSrvTest(CWnd** ppMainWnd, CWnd* pParent) : CZetBaseDialog(IDD, pParent), m_ppMainWnd(ppMainWnd) {}
CSrvTest::~CSrvTest() = default;
int CSrvTest::GetRowCount() const { return 0; }
CString CSrvTest::GetRowStatus(int) const { return CString(); }
const SrvTestRecord* CSrvTest::GetRowRecord(int) const { return nullptr; }
void CSrvTest::DoDataExchange(CDataExchange* pDX) { CZetBaseDialog::DoDataExchange(pDX); }
void CSrvTest::PostNcDestroy() { CZetBaseDialog::PostNcDestroy(); }
BOOL CSrvTest::OnInitDialog() { return CZetBaseDialog::OnInitDialog(); }
void CSrvTest::OnOK() {}
void CSrvTest::OnCancel() { CZetBaseDialog::OnCancel(); }
LRESULT CSrvTest::OnCommNotify(WPARAM, LPARAM) { return 0; }
void CSrvTest::OnTimer(UINT_PTR) {}
void CSrvTest::OnLimitCheck() {}
LRESULT CSrvTest::OnProbeConnected(WPARAM, LPARAM) { return 0; }
