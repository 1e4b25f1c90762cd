// The login window's ways into the library's other windows.
#include "LoginNeighbours.h"

#include "pages/CommSheets.h"
#include "pages/PropertyPageAddress.h"
#include "srvtest/SpeedTest.h"
#include "srvtest/SrvTest.h"

namespace {

// Library-wide: the window outlives the page that made it, and the test starts at most
// once in a run of the program, whichever page opens.
CSpeedTestDlg* g_pAutoTest = nullptr;
bool g_bStarted = false;

}  // namespace

CString LoginDefaultSiteName(const DqtCommonalityInfo& info, int nMarket) {
  return GetDefaultSiteName(info, nMarket);
}

void LoginSetDefaultSite(int nMarket, const CString& strName) { SetDefaultSite(nMarket, 0, strName); }

void LoginRunPreferredSiteTest(CWnd* pPage) { RunServerTest(pPage, nullptr, 0, nullptr); }

int LoginOpenSettings(CWnd* pPage, DqtConnectParam* pRecord) {
  return CommRunSettingsSheet(pPage, pRecord, CommSheetSwitches());
}

int CLoginAutoTest::Prepare(CWnd* pPage, int nServerWait) {
  if (g_pAutoTest) return 0;
  // The window clears the slot itself when it closes.
  auto* pTest = new CSpeedTestDlg(pPage, &g_pAutoTest);
  if (!::IsWindow(pTest->m_hWnd)) {
    delete pTest;
    return 0;
  }
  g_pAutoTest = pTest;
  pTest->CenterWindow(pPage);
  return pTest->SetAutoTest(nServerWait);
}

void CLoginAutoTest::Start(int nTotalWait) {
  if (!g_pAutoTest) return;
  g_pAutoTest->SetTotalWait(nTotalWait);
  g_pAutoTest->StartAutoTest();
}

bool CLoginAutoTest::Exists() { return g_pAutoTest && ::IsWindow(g_pAutoTest->m_hWnd); }

bool CLoginAutoTest::IsDone() { return !g_pAutoTest || g_pAutoTest->IsTestDone(); }

void CLoginAutoTest::Discard() {
  CSpeedTestDlg* pTest = g_pAutoTest;
  g_pAutoTest = nullptr;
  // Destroying the window deletes the object.
  if (pTest) pTest->DestroyWindow();
}

void CLoginAutoTest::Close() {
  if (g_pAutoTest) g_pAutoTest->CloseTest();
  // A window that did not go on its cancel goes now.
  Discard();
}

CSpeedTestDlg* CLoginAutoTest::Window() { return g_pAutoTest; }

bool CLoginAutoTest::Started() { return g_bStarted; }

void CLoginAutoTest::MarkStarted() { g_bStarted = true; }

void CLoginAutoTest::NewRun() {
  Close();
  g_bStarted = false;
}
